// One element of the single complex exponential through the double kernel.
#include "complex_func/cfunc_common.h"
#include "complex_func/cplx_kernels.h"

namespace vyr {

Vyr32fc expElem_32fc(Vyr32fc z) {
    const Vyr64fc w = {double(z.re), double(z.im)};  // exact; a signalling NaN is quieted
    return narrowToVyr32fc(cplxExp(w));
}

}  // namespace vyr
