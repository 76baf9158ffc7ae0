// atanh z = 0.5*ln((1 + z)/(1 - z)) by parts: the real part is
// 0.25*ln(|1 + z|^2/|1 - z|^2), or 0.5*atanh(2x/(1 + |z|^2)) where that
// ratio is near 1; the imaginary part is half the angle of
// (1 - |z|^2, 2y), or half the difference of the angles of 1 + z and
// 1 - z near the unit circle where 1 - |z|^2 cancels.  Every square of a
// double fits the extended exponent range, so nothing needs scaling.
#include "complex_func/catan.h"

#include <stdint.h>
#include <string.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_cmp.h"
#include "complex_func/ext_atan.h"
#include "complex_func/ext_atan2_table.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kQuarter = ld80(0x3FFD, 0x8000000000000000ull);
constexpr double kPio2 = __builtin_bit_cast(double, 0x3FF921FB54442D18ull);  // pi/2 rounded
constexpr double kDblMin = __builtin_bit_cast(double, 0x0010000000000000ull);
constexpr double kHalfD = 0.5;

using cbits::isInf;
using cbits::isNan;
using cbits::isSubnormal;
using cbits::isZero;
inline double copySign(double a, double s) { return cbits::withSignOf(a, s); }
// The sign bit inverted unless d is a NaN.
// A sum formed only to raise its IEEE conditions.
inline void raiseInexactWith(double a, double b) { (void)fp::add(a, b); }

// 0.25*ln(Num/Den) or 0.5*atanh((Num - Den)/(Num + Den)) by the size of
// Num - Den against Den.
// The argument w of that logarithm (Num/Den) or inverse hyperbolic tangent
// is formed first, apart from the call, so that a caller can form it before
// other calls and hold only w across them (the x87 registers are
// caller-saved: every extended value live across a call is stored and
// reloaded as 80 bits).
struct RealArg {
    long double w;
    bool viaLn;
};
__attribute__((always_inline)) inline RealArg realArg(long double X, long double X2, long double Y2) {
    const long double P = kOne + X, M = X - kOne;
    const long double num = P * P + Y2, den = M * M + Y2;
    if (absForCompare(num - den) > ext80::mulByDouble(den, kNear003)) return {num / den, true};
    return {kTwo * X / ((kOne + X2) + Y2), false};
}
inline long double realOf(const RealArg& a) { return a.viaLn ? kQuarter * extLn(a.w) : kHalf * extAtanh(a.w); }
long double realPart(long double X, long double X2, long double Y2) { return realOf(realArg(X, X2, Y2)); }

}  // namespace

Vyr64fc cplxAtanh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    Vyr64fc r;
    if (isZero(x)) {
        r = {x, double(extAtan(y))};
    } else if (isNan(x)) {
        if (isInf(y)) {
            r = {0.0, copySign(kPio2, y)};
            raiseInexactWith(kPio2, kDblMin);
        } else if (isNan(y)) {
            r = {(x * x) * (x * x), y * y};
        } else {
            const double q = (x * x) * (x * x);
            r = {q, q};
        }
    } else if (isInf(x)) {
        if (isInf(y) || isNan(y)) {
            r = {copySign(0.0, x), double(extAtan(y))};
        } else {
            if (isSubnormal(y)) raiseInexactWith(kHalfD, y);
            r = {copySign(0.0, x), copySign(kPio2, y)};
            raiseInexactWith(kPio2, kDblMin);
        }
    } else if (isInf(y)) {  // x finite, not zero
        if (isSubnormal(x)) raiseInexactWith(kHalfD, x);
        r = {copySign(0.0, x), double(extAtan(y))};
    } else if (isNan(y)) {
        const double q = y * y;
        r = {q, q};
    } else if (isZero(y)) {
        const long double X = x;
        if (extAbs(X) <= kOne) {
            r = {double(extAtanh(X)), y};
        } else {
            r = {double(realPart(X, X * X, 0.0L)), copySign(kPio2, y)};
            raiseInexactWith(kPio2, kDblMin);
        }
    } else {
        const long double X = x, Y = y;
        const long double X2 = X * X, Y2 = Y * Y;
        const long double t = (kOne - X2) - Y2;
        const RealArg ra = realArg(X, X2, Y2);
        const bool nearCircle = absForCompare(t) < loadDouble(kNear003);
        if (ra.viaLn && !nearCircle) {
            // The logarithm and the angle in one call, their chains side
            // by side.
            // The fields of 2Y from those of the double y (widening and
            // doubling are exact; the exponent goes up by one).
            const ext80::Head hy = ext80::headOf(y);
            const __complex__ long double p =
                atan2tab::lnAtan2(ra.w, kTwo * Y, ext80::Head{hy.se + 1, hy.sig}, t, ext80::headOf(t));
            r.im = double(kHalf * __imag__ p);
            r.re = double(kQuarter * __real__ p);
        } else {
            // The imaginary part is rounded before the real part's call, so
            // that a double is held across it.
            if (nearCircle)
                r.im = double(kHalf * (extAtan2(Y, kOne + X) - extAtan2(-Y, kOne - X)));
            else
                r.im = double(kHalf * extAtan2(kTwo * Y, t));
            r.re = double(realOf(ra));
        }
    }
    return cbits::raiseUnderflowIfSubnormal(r);
}

Vyr64fc cplxAtan(Vyr64fc z) {
    const Vyr64fc w = {cbits::flipSignUnlessNan(z.im), z.re};
    const Vyr64fc u = cplxAtanh(w);
    return {u.im, cbits::flipSignUnlessNan(u.re)};
}

}  // namespace vyr
