// One element of the single complex exponential through the double kernel,
// and the narrowing of a double-complex result to singles with the signal
// of a subnormal part.
#include "complex_func/cfunc_common.h"
#include "complex_func/cplx_kernels.h"

namespace vyr {

Vyr32fc narrowToVyr32fc(Vyr64fc r) {
    // Under the caller's MXCSR: its rounding, flush-to-zero and DAZ apply.
    const Vyr32fc n = {float(r.re), float(r.im)};
    auto subnormal = [](float v) { return (bitsOf(v) & 0x7F800000u) == 0 && (bitsOf(v) & 0x007FFFFFu) != 0; };
    if (subnormal(n.re) || subnormal(n.im)) {
        volatile float m = f32bits(0x00800000u);
        volatile float sq = m * m;  // underflow and inexact
        (void)sq;
    }
    return n;
}

Vyr32fc expElem_32fc(Vyr32fc z) {
    const Vyr64fc w = {double(z.re), double(z.im)};  // exact; a signalling NaN is quieted
    return narrowToVyr32fc(cplxExp(w));
}

}  // namespace vyr
