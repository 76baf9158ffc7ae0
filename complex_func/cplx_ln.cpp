// The double-complex logarithm ln z = ln|z| + i arg z in extended precision,
// each part rounded once to double, with the values of the C99 rules for the
// special operands.  Near the unit circle x^2 + y^2 - 1 is formed from exact
// partial products with one final rounding and handed to ln(1 + D).
#include <stdint.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_cmp.h"
#include "kernel/simd.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kNear = ld80(0x3FF9, 0xF5C28F5C28F5C000ull);   // 0.03 as a double, widened
constexpr long double kSplit = ld80(0x4020, 0x8000000040000000ull);  // 2^33 + 1

using cbits::isInf;
using cbits::isNan;

// The exact difference v^2 - V for V = v*v rounded, by Dekker's split.
inline long double squareError(long double v, long double V) {
    const long double t = kSplit * v;
    const long double h = t - (t - v);
    const long double l = v - h;
    return ((h * h - V) + (l * kTwo) * h) + l * l;
}

// x^2 + y^2 of |x|, |y| and, near the unit circle, the exact difference
// x^2 + y^2 - 1 rounded once (then near is set).
struct ModulusArg {
    long double S;
    bool near;
};
__attribute__((always_inline)) inline ModulusArg modulusArg(double x, double y) {
    const long double a = absToExt(x), b = absToExt(y);
    const long double M = a > b ? a : b;
    const long double m = b > a ? a : b;
    const long double P = M * M, Q = m * m;
    const long double S = P + Q;
    if (absForCompare(S - kOne) > kNear) return {S, false};
    const long double EM = squareError(M, P), Em = squareError(m, Q);
    const long double S2 = P + Q;
    const long double v = S2 - P;
    const long double e = (P - (S2 - v)) + (Q - v);
    return {(S2 - kOne) + ((EM + Em) + e), true};
}

}  // namespace

long double extLnModulus(double x, double y) {
    const ModulusArg s = modulusArg(x, y);
    return kHalf * (s.near ? extLog1p(s.S) : extLn(s.S));
}

__complex__ long double extLnModulusArg(double x, double y) {
    const ModulusArg s = modulusArg(x, y);
    if (s.near) {
        const long double L = kHalf * extLog1p(s.S);
        return ext80::pairOf(L, extAtan2D(y, x));
    }
    const __complex__ long double p = extLnAtan2D(s.S, y, x);
    return ext80::pairOf(kHalf * __real__ p, __imag__ p);
}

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
        const __complex__ long double p = extLnModulusArg(x, y);
        r = {double(__real__ p), double(__imag__ p)};
    }
    return cbits::raiseUnderflowIfSubnormal(r);
}

}  // namespace vyr
