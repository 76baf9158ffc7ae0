// ln|z| and arg z of finite x, y, not both zero, in extended precision as
// inline code, shared by the natural and the decimal logarithm: the squares
// of doubles neither overflow nor underflow there; near the unit circle
// x^2 + y^2 - 1 is formed from exact partial products with one final
// rounding and handed to ln(1 + D).
#ifndef VYR_CFUNC_CPLX_LN_BODY_H
#define VYR_CFUNC_CPLX_LN_BODY_H

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_atan2_table.h"
#include "complex_func/ext_cmp.h"
#include "kernel/simd.h"

namespace vyr {
namespace lnmod {

using ext80::ld80;

constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kSplit = ld80(0x4020, 0x8000000040000000ull);  // 2^33 + 1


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
    // |x| and |y| widened by fldl (absToExt inline): as x87 values the
    // compiler cannot turn the comparisons below into SSE ones on the
    // doubles, which would raise the SSE denormal flag for a subnormal part.
    const double ax = f64bits(bitsOf(x) & 0x7FFFFFFFFFFFFFFFull), ay = f64bits(bitsOf(y) & 0x7FFFFFFFFFFFFFFFull);
    const long double a = loadDouble(ax), b = loadDouble(ay);
    const long double M = a > b ? a : b;
    const long double m = b > a ? a : b;
    const long double P = M * M, Q = m * m;
    const long double S = P + Q;
    if (absForCompare(S - kOne) > loadDouble(kNear003)) return {S, false};
    const long double EM = squareError(M, P), Em = squareError(m, Q);
    const long double S2 = P + Q;
    const long double v = S2 - P;
    const long double e = (P - (S2 - v)) + (Q - v);
    return {(S2 - kOne) + ((EM + Em) + e), true};
}

// ln|z| (the real part) and atan2(y, x) (the imaginary part): the values and
// flags of 0.5 ln(x^2 + y^2) (extLog1p of the exact x^2 + y^2 - 1 near the
// unit circle, else extLn) and extAtan2D(y, x), the logarithm's and the
// angle's table steps side by side where both take them.
__attribute__((always_inline)) inline __complex__ long double lnModulusArg(double x, double y) {
    const ModulusArg s = modulusArg(x, y);
    if (s.near) {
        const long double L = kHalf * extLog1p(s.S);
        return ext80::pairOf(L, extAtan2D(y, x));
    }
    // Both widened on every path, as extAtan2D does.
    const long double Y = y, X = x;
    __asm__ volatile("" : : "f"(Y), "f"(X));
    const __complex__ long double p = atan2tab::lnAtan2(s.S, Y, ext80::headOf(y), X, ext80::headOf(x));
    return ext80::pairOf(kHalf * __real__ p, __imag__ p);
}

}  // namespace lnmod
}  // namespace vyr

#endif
