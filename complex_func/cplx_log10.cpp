// log10 z = ln z * log10 e on the x87 unit.  ln|z| and arg z are those of
// the natural logarithm, the same inline code (lnmod::lnModulusArg).
// Special operands are sorted out first, two zeros among them.
#include <stdint.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/cplx_ln_body.h"
#include "complex_func/cplx_log10.h"
#include "complex_func/ext80.h"
#include "kernel/simd.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kOneHalf3 = ld80(0x3FFF, 0xC000000000000000ull);  // 1.5
constexpr long double kLog10e = ld80(0x3FFD, 0xDE5BD8A937287195ull);   // log10 e
constexpr ext80::X80 kLog10eX = ext80::x80(kLog10e);
constexpr long double kQpi = ld80(0x3FFE, 0xAEA3E26597DD0587ull);      // (pi/2) log10 e

using cbits::isInf;
using cbits::isNan;
using cbits::isZero;
using cbits::withSignOf;

Vyr64fc special(double x, double y) {
    if (isNan(x)) return isInf(y) ? Vyr64fc{y * opaque(y), x * opaque(x)} : Vyr64fc{x * opaque(y), x * opaque(y)};
    if (isNan(y)) return isInf(x) ? Vyr64fc{x * opaque(x), y * opaque(y)} : Vyr64fc{y * opaque(y), y * opaque(y)};
    if (isInf(y)) {
        const double s = withSignOf(1.0, x);
        const long double q = isInf(x) ? (x < 0 ? kQpi * kOneHalf3 : kQpi * kHalf) : kQpi;
        return {y * opaque(y) + x * opaque(s), double(q * (long double)withSignOf(1.0, y))};
    }
    if (isInf(x)) {
        const double re = x * opaque(x) + y;
        return {re, x > 0 ? withSignOf(0.0, y) : withSignOf(double(kQpi * kTwo), y)};
    }
    // Two zeros: the pole, divide-by-zero raised in SSE.
    const double re = -1.0 / opaque(0.0);
    return {re, bitsOf(x) >> 63 ? withSignOf(double(kQpi * kTwo), y) : y};
}

}  // namespace

Vyr64fc cplxLog10(Vyr64fc z) {
    const double x = z.re, y = z.im;
    if (isNan(x) || isNan(y) || isInf(x) || isInf(y) || (isZero(x) && isZero(y))) return cbits::raiseUnderflowIfSubnormal(special(x, y));
    const __complex__ long double p = lnmod::lnModulusArg(x, y);
    return cbits::raiseUnderflowIfSubnormal({double(kLog10eX * __real__ p), double(kLog10eX * __imag__ p)});
}

}  // namespace vyr
