// The double-complex logarithm ln z = ln|z| + i arg z in extended precision,
// each part rounded once to double, with the values of the C99 rules for the
// special operands.  Near the unit circle x^2 + y^2 - 1 is formed from exact
// partial products with one final rounding and handed to ln(1 + D).
#include <stdint.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/cplx_ln_body.h"
#include "kernel/simd.h"

namespace vyr {
namespace {

using cbits::isInf;
using cbits::isNan;

}  // namespace

Vyr64fc cplxLn(Vyr64fc z) {
    const double x = z.re, y = z.im;
    Vyr64fc r;
    if (isNan(x)) {
        r = isInf(y) ? Vyr64fc{y * opaque(y), x * opaque(x)} : Vyr64fc{x * opaque(y), x * opaque(x)};
    } else if (isInf(x)) {
        r = isNan(y) ? Vyr64fc{x * opaque(x), y * opaque(y)}
                     : Vyr64fc{__builtin_inf(), double(extAtan2((long double)y, (long double)x))};
    } else if (isNan(y)) {
        r = {y * opaque(y), y * opaque(y)};
    } else if (isInf(y)) {
        r = {__builtin_inf(), double(extAtan2((long double)y, (long double)x))};
    } else {
        const __complex__ long double p = lnmod::lnModulusArg(x, y);
        r = {double(__real__ p), double(__imag__ p)};
    }
    return cbits::raiseUnderflowIfSubnormal(r);
}

}  // namespace vyr
