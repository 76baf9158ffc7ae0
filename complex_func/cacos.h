// Complex arc cosine and inverse hyperbolic cosine of one double complex,
// and the inverse-cosine core they share with the inverse hyperbolic sine.
// x87 arithmetic under the control word the entries set.
#ifndef VYR_CFUNC_CACOS_H
#define VYR_CFUNC_CACOS_H

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_sqrt.h"
#include "vyr_types.h"

namespace vyr {

// For X >= 0 and Y > 0 finite: the distances R, S from X + iY to -1 and +1,
// A = (R + S)/2, T = S - (X - 1), and w with eta = acosh A = ln w (or
// ln(1 + w) when log1p is set) formed without cancellation, as wBase +
// sqrt(wArg).  Expanded in the caller, which forms the argument of its
// angle before the logarithm is called, so that only that argument (not the
// values of the core) is held across the call: the x87 registers are
// caller-saved, and every extended value live across a call is stored and
// reloaded as 80 bits.  R and S are independent, and so are the square root
// of w and the one of the angle's argument: each pair is taken side by side.
struct AcosParts {
    long double p, m, y2, r, s, a, t, wBase, wArg, w;
    bool log1p;
};
__attribute__((always_inline)) inline AcosParts acosParts(double Xd, long double Y) {
    constexpr long double kOneHalf = ext80::ld80(0x3FFF, 0xC000000000000000ull);  // 1.5
    constexpr long double kOne = ext80::ld80(0x3FFF, 0x8000000000000000ull);
    constexpr long double kHalf = ext80::ld80(0x3FFE, 0x8000000000000000ull);
    AcosParts c;
    const long double X = Xd;
    c.p = X + kOne;
    c.m = X - kOne;
    c.y2 = Y * Y;
    const SqrtPair rs = extSqrtPairInline(c.p * c.p + c.y2, c.m * c.m + c.y2);
    c.r = rs.a;
    c.s = rs.b;
    c.a = (c.r + c.s) * kHalf;
    c.t = c.s - c.m;
    if (!(c.a <= kOneHalf)) {
        c.wBase = c.a;
        c.wArg = c.a * c.a - kOne;
        c.log1p = false;
    } else {
        const long double u = c.y2 / (c.r + c.p);
        const long double am1 = X < kOne ? kHalf * (u + c.y2 / c.t) : kHalf * (u + (c.m + c.s));
        c.wBase = am1;
        c.wArg = am1 * (c.a + kOne);
        c.log1p = true;
    }
    return c;
}
// w (the caller forms it beside the angle from the quotient X/A otherwise),
// and the argument v of the angle's arctangent (atan2(v, X) or, with the
// parts swapped, atan2(X, v)) with its square root beside the one of w.
__attribute__((always_inline)) inline long double acosWAndV(AcosParts& c, long double X, long double Y) {
    constexpr long double kOne = ext80::ld80(0x3FFF, 0x8000000000000000ull);
    constexpr long double kHalf = ext80::ld80(0x3FFE, 0x8000000000000000ull);
    const bool below = !(X > kOne);
    const long double vArg = below ? kHalf * (X + c.a) * (c.y2 / (c.p + c.r) + c.t)
                                   : kHalf * ((X + c.a) / (c.p + c.r) + (X + c.a) / (c.m + c.s));
    const SqrtPair wv = extSqrtPairInline(c.wArg, vArg);
    c.w = c.wBase + wv.a;
    return below ? wv.b : Y * wv.b;
}
inline long double acosEta(const AcosParts& c) { return c.log1p ? extLog1p(c.w) : extLn(c.w); }

Vyr64fc cplxAcos(Vyr64fc z);
Vyr64fc cplxAcosh(Vyr64fc z);

}  // namespace vyr

#endif
