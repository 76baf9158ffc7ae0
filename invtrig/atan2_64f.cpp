// Two-argument arc tangent of doubles: vyrsAtan2_64f_A26/_A50/_A53, y from
// pSrc1 and x from pSrc2.
//
// Blocks of 8 (two vectors of four), four of them computed side by side
// (frame_paired.h), element-loop tail, no mode guard.  The
// screen sets aside pairs with |y| or |x| outside [2^-1020, 2^993) for
// atan2Elem_64f, which never reports.
//
// Every formula gives a >= 0 near atan(|y|/|x|); then a = pi - a for a
// negative x, and the result takes the sign of y.
//
// A26: |t| <= 1 as num/den (base 0 or pi/2) from a reciprocal seed (the
//   single estimate of 1 + the top 20 fraction bits, rebuilt as a double by
//   integer steps on the high word) refined to second order; P of degree 9
//   in t^2.
// A50: a true division; P of degree 19 in t^2 as four Horner chains in t^8.
// A53: five intervals about c = 0, 1/2, 1, 3/2 and infinity (base pi/2),
//   t = (|y| - c|x|)/(|x| + c|y|) with numerator and denominator as
//   double-doubles from 26-bit heads (c has at most two significant bits,
//   so the products are exact) and the seed refined to sixth order; the
//   low parts of atan(c), of the quotient and of pi go in first.
#include "invtrig/atan2_elem.h"
#include "invtrig/invtrig_common.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace atan2_64 {

using namespace invtrig;

constexpr double kPiHi = f64c(0x400921FB54442D18);       // 3.1415926535897931
constexpr double kPiOver2Hi = f64c(0x3FF921FB54442D18);  // 1.5707963267948966

// A26: P = p0 + p1 s + ... + p9 s^9.
constexpr const double (&kP26)[10] = kAtanA26;
// A50: P = 1 + p1 s + ... + p19 s^19 (index 0 unused).
constexpr double kP50[20] = {
    1.0,
    f64c(0xBFD55555555553C5),  // -0.33333333333331111
    f64c(0x3FC999999997EE34),  // 0.19999999999696316
    f64c(0xBFC2492491EE55C7),  // -0.14285714269196445
    f64c(0x3FBC71C707F7D5B5),  // 0.11111110634359174
    f64c(0xBFB745D009BADA94),  // -0.090909006476844134
    f64c(0x3FB3B12A49295651),  // 0.076922076093375993
    f64c(0xBFB11084009435E0),  // -0.06665825857290697
    f64c(0x3FAE1749BD612DCF),  // 0.058771423690440742
    f64c(0xBFAAD261EAA09954),  // -0.052386340991051356
    f64c(0x3FA7EC0FBC50683B),  // 0.046722881066856257
    f64c(0xBFA4EFA2E563C1BC),  // -0.040890779973668384
    f64c(0x3FA169980CB6AD4F),  // 0.034008742858839917
    f64c(0xBF9A5E83B081F69C),  // -0.025751168869183702
    f64c(0x3F914F4C661116A5),  // 0.016904062013301985
    f64c(0xBF82B2EC618E4BAD),  // -0.0091303317329101911
    f64c(0x3F6F5A1DAE82AFB3),  // 0.0038271503181785626
    f64c(0xBF52E67C93954C23),  // -0.0011535851065971401
    f64c(0x3F2CED0A36665209),  // 0.00022068738617221664
    f64c(0xBEF4FDB537ABC7A3),  // -2.0018621834823021e-05
};
// A53: atan(t) = t + t p, p = q1 s + ... + q12 s^12 (index 0 unused).
constexpr double kQ53[13] = {
    0.0,
    f64c(0xBFD5555555555552),  // -0.33333333333333315
    f64c(0x3FC9999999998F43),  // 0.19999999999992654
    f64c(0xBFC2492492441A21),  // -0.14285714284797371
    f64c(0x3FBC71C719F99F96),  // 0.11111111053617004
    f64c(0xBFB745D119677A4F),  // -0.09090906973094913
    f64c(0x3FB3B132B731E73A),  // 0.07692257854969578
    f64c(0xBFB1108D326C68ED),  // -0.066658806620043712
    f64c(0x3FAE12F1EDF7C393),  // 0.058738289164359213
    f64c(0xBFAA9E755CA13D23),  // -0.051990191991189393
    f64c(0x3FA6AD5558FE19C9),  // 0.044291178811409156
    f64c(0xBFA04CD71F92185E),  // -0.031836245158999729
    f64c(0x3F8BE4FBE6733718),  // 0.013620346040990536
};

// atan2Intervals_64f: {c, atanHi, atanLo} of rows 0..4 (row 0 is the swap,
// mask zero; the other rows have mask all ones).
struct IntervalRow {
    double c, hi, lo;
};
constexpr IntervalRow kRows[5] = {
    {1.0, f64c(0x3FF921FB54442D18), f64c(0x3C91A62633145C07)},  // pi/2 = 1.5707963267948966
    {1.5, f64c(0x3FEF730BD281F69B), f64c(0x3C7007887AF0CBBD)},  // atan(1.5) = 0.98279372324732905
    {1.0, f64c(0x3FE921FB54442D18), f64c(0x3C81A62633145C07)},  // pi/4 = 0.78539816339744828
    {0.5, f64c(0x3FDDAC670561BB4F), f64c(0x3C7A2B7F222F65E2)},  // atan(0.5) = 0.46364760900080609
    {0.0, 0.0, 0.0},
};
// The bounds of the intervals as multiples of |x|: 7/16, 11/16, 19/16, 39/16.
constexpr double kBound[4] = {0.4375, 0.6875, 1.1875, 2.4375};
// A53's low part of pi, short: -L for a negative x.
constexpr double kMinusPiLo53 = f64c(0xBCA1A64000000000);  // -1.2246741164581576e-16
constexpr uint64_t kClear27 = 0xFFFFFFFFF8000000ull;       // 26 significant bits

enum class Acc { A26, A50, A53 };

// |y| or |x| outside [2^-1020, 2^993): the high word less 0x80300000, as a
// signed integer, at least 0xFDD00000.
// All ones on those lanes.
VYR_INLINE F64x4 screen(F64x4 y, F64x4 x) {
    return widenMask(_mm_or_si128(outsideRange<0x80300000u, 0xFDD00000u>(absHighWords(y)),
                                  outsideRange<0x80300000u, 0xFDD00000u>(absHighWords(x))));
}

// Negative x: a becomes -a and piHi is added; then the sign of y.
VYR_INLINE F64x4 signStep(F64x4 a, F64x4 y, F64x4 x, bool flip) {
    const F64x4 negX = negativeMask(x);
    const F64x4 minusA = flip ? a ^ F64x4::fromBits(kSign64) : a | F64x4::fromBits(kSign64);
    const F64x4 shifted = minusA + F64x4(kPiHi);
    return absOf(select(negX, shifted, a)) | signOf(y);
}

// A26 and A50 on N pairs of vectors at once, each step applied to every
// vector before the next, so that the independent chains overlap; every
// lane gets the operations of formula() below in their order.
template <Acc A, int N>
VYR_INLINE void formulaN(const F64x4* y, const F64x4* x, F64x4* out) {
#define VYR_EACH _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g)
    static_assert(A != Acc::A53, "A26 and A50");
    F64x4 t[N], s[N], base[N];
    if constexpr (A == Acc::A26) {
        F64x4 num[N], den[N], r[N];
        VYR_EACH {
            const F64x4 ay = absOf(y[g]), ax = absOf(x[g]);
            const F64x4 m = cmpLeOQ(ay, ax);  // a tie takes the first branch
            num[g] = select(m, ay, ax ^ F64x4::fromBits(kSign64));
            den[g] = select(m, ax, ay);
            base[g] = andNot(m, F64x4(kPiOver2Hi));
        }
        VYR_EACH r[g] = reciprocalSeed(den[g]);
        VYR_EACH {
            const F64x4 w = den[g] * r[g] - F64x4(1.0);
            r[g] = r[g] + ((w - F64x4(1.0)) * w) * r[g];  // r0 (1 + e + e^2)
        }
        VYR_EACH {
            t[g] = num[g] * r[g];
            s[g] = t[g] * t[g];
        }
        F64x4 s2[N], E[N], O[N];
        VYR_EACH {
            s2[g] = s[g] * s[g];
            E[g] = F64x4(kP26[8]) * s2[g] + F64x4(kP26[6]);
            O[g] = F64x4(kP26[9]) * s2[g] + F64x4(kP26[7]);
        }
        _Pragma("GCC unroll 4") for (int k = 4; k >= 0; k -= 2) VYR_EACH {
            E[g] = E[g] * s2[g] + F64x4(kP26[k]);
            O[g] = O[g] * s2[g] + F64x4(kP26[k + 1]);
        }
        VYR_EACH {
            const F64x4 P = O[g] * s[g] + E[g];
            out[g] = signStep(P * t[g] + base[g], y[g], x[g], false);
        }
    } else {
        VYR_EACH {
            const F64x4 ay = absOf(y[g]), ax = absOf(x[g]);
            const F64x4 m = cmpLtOQ(ay, ax);  // a tie takes the second branch
            const F64x4 num = select(m, ay, ax ^ F64x4::fromBits(kSign64));
            const F64x4 den = select(m, ax, ay);
            base[g] = andNot(m, F64x4(kPiOver2Hi));
            t[g] = num / den;
        }
        F64x4 s2[N], s4[N], Ac[N], Bc[N], Cc[N], Dc[N];
        VYR_EACH {
            s[g] = t[g] * t[g];
            s2[g] = s[g] * s[g];
            s4[g] = s2[g] * s2[g];
        }
        auto p = [](int k) { return F64x4(kP50[k]); };
        VYR_EACH {
            Ac[g] = p(19) * s4[g] + p(15);
            Bc[g] = p(18) * s4[g] + p(14);
            Cc[g] = p(17) * s4[g] + p(13);
            Dc[g] = p(16) * s4[g] + p(12);
        }
        _Pragma("GCC unroll 4") for (int k = 11; k >= 7; k -= 4) VYR_EACH {
            Ac[g] = Ac[g] * s4[g] + p(k);
            Bc[g] = Bc[g] * s4[g] + p(k - 1);
            Cc[g] = Cc[g] * s4[g] + p(k - 2);
            Dc[g] = Dc[g] * s4[g] + p(k - 3);
        }
        VYR_EACH {
            Ac[g] = Ac[g] * s4[g] + p(3);
            Bc[g] = Bc[g] * s4[g] + p(2);
            Cc[g] = Cc[g] * s4[g] + p(1);
            Dc[g] = Dc[g] * s4[g] + F64x4(1.0);
        }
        VYR_EACH {
            const F64x4 P = (s2[g] * Bc[g] + (s2[g] * Ac[g]) * s[g]) + (Cc[g] * s[g] + Dc[g]);
            out[g] = signStep(P * t[g] + base[g], y[g], x[g], false);
        }
    }
#undef VYR_EACH
}

// A53 on N pairs of vectors at once, as formulaN above: every lane gets the
// operations of formula() below in their order.
template <int N>
VYR_INLINE void formula53N(const F64x4* y, const F64x4* x, F64x4* out) {
#define VYR_EACH _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g)
    const F64x4 clear = F64x4::fromBits(kClear27);
    const F64x4 one(1.0);
    F64x4 atanHi[N], atanLo[N], Nh[N], Nl[N], Dh[N], Dl[N];
    VYR_EACH {
        const F64x4 ay = absOf(y[g]), ax = absOf(x[g]);
        const F64x4 yh = ay & clear, yl = ay - yh;
        const F64x4 xh = ax & clear, xl = ax - xh;
        const __m128i hy = highWords(ay);
        auto below = [&](double b) { return widenMask(_mm_cmplt_epi32(highWords(F64x4(b) * ax), hy)); };
        const F64x4 n1 = below(kBound[0]), n2 = below(kBound[1]), n3 = below(kBound[2]), n4 = below(kBound[3]);
        auto pick = [&](double IntervalRow::*f) {
            F64x4 v = select(n1, F64x4(kRows[3].*f), F64x4(kRows[4].*f));
            v = select(n2, F64x4(kRows[2].*f), v);
            v = select(n3, F64x4(kRows[1].*f), v);
            return select(n4, F64x4(kRows[0].*f), v);
        };
        const F64x4 c = pick(&IntervalRow::c);
        atanHi[g] = pick(&IntervalRow::hi);
        atanLo[g] = pick(&IntervalRow::lo);
        const F64x4 mask = _mm256_xor_pd(n4, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));  // zero in row 0
        const F64x4 U1 = (mask & yh) - c * xh;
        const F64x4 U2 = (mask & yl) - c * xl;
        const F64x4 S = U1 + U2;
        Nh[g] = S & clear;
        Nl[g] = (S - Nh[g]) + (U2 - (S - U1));
        const F64x4 V1 = (mask & xh) + c * yh;
        const F64x4 V2 = (mask & xl) + c * yl;
        const F64x4 Sd = V1 + V2;
        Dh[g] = Sd & clear;
        Dl[g] = (V2 + (V1 - Sd)) + (Sd - Dh[g]);
    }
    F64x4 r0[N], w[N];
    VYR_EACH r0[g] = reciprocalSeed(Dh[g]);
    VYR_EACH w[g] = (Dh[g] * r0[g] - one) + Dl[g] * r0[g];
    F64x4 t[N], Th[N], Tl[N];
    VYR_EACH {
        const F64x4 Q = (((((w[g] - one) * w[g] + one) * w[g] - one) * w[g] + one) * w[g] - one) * w[g];
        const F64x4 rc = Q * r0[g];
        Th[g] = r0[g] * Nh[g];  // exact: 21 by 26 significant bits
        Tl[g] = (rc * Nh[g] + rc * Nl[g]) + r0[g] * Nl[g];
        t[g] = Tl[g] + Th[g];
    }
    F64x4 s[N], s2[N], Ev[N], Ov[N];
    auto q = [](int k) { return F64x4(kQ53[k]); };
    VYR_EACH {
        s[g] = t[g] * t[g];
        s2[g] = s[g] * s[g];
        Ev[g] = q(12) * s2[g] + q(10);
        Ov[g] = q(11) * s2[g] + q(9);
    }
    _Pragma("GCC unroll 4") for (int k = 8; k >= 2; k -= 2) VYR_EACH {
        Ev[g] = Ev[g] * s2[g] + q(k);
        Ov[g] = Ov[g] * s2[g] + q(k - 1);
    }
    VYR_EACH {
        const F64x4 p = Ev[g] * s2[g] + Ov[g] * s[g];
        const F64x4 L = negativeMask(x[g]) & F64x4(kMinusPiLo53);
        const F64x4 a = atanHi[g] + (Th[g] + (p * t[g] + ((Tl[g] + atanLo[g]) + L)));
        out[g] = signStep(a, y[g], x[g], true);
    }
#undef VYR_EACH
}

template <Acc A>
VYR_INLINE F64x4 formula(F64x4 y, F64x4 x) {
    const F64x4 ay = absOf(y), ax = absOf(x);
    if constexpr (A == Acc::A26) {
        const F64x4 m = cmpLeOQ(ay, ax);  // a tie takes the first branch
        const F64x4 num = select(m, ay, ax ^ F64x4::fromBits(kSign64));
        const F64x4 den = select(m, ax, ay);
        const F64x4 base = andNot(m, F64x4(kPiOver2Hi));
        const F64x4 r0 = reciprocalSeed(den);
        const F64x4 w = den * r0 - F64x4(1.0);
        const F64x4 r = r0 + ((w - F64x4(1.0)) * w) * r0;  // r0 (1 + e + e^2)
        const F64x4 t = num * r;
        const F64x4 s = t * t;
        const F64x4 s2 = s * s;
        const F64x4 E = (((F64x4(kP26[8]) * s2 + F64x4(kP26[6])) * s2 + F64x4(kP26[4])) * s2 + F64x4(kP26[2])) * s2 +
                        F64x4(kP26[0]);
        const F64x4 O = (((F64x4(kP26[9]) * s2 + F64x4(kP26[7])) * s2 + F64x4(kP26[5])) * s2 + F64x4(kP26[3])) * s2 +
                        F64x4(kP26[1]);
        const F64x4 P = O * s + E;
        return signStep(P * t + base, y, x, false);
    } else if constexpr (A == Acc::A50) {
        const F64x4 m = cmpLtOQ(ay, ax);  // a tie takes the second branch
        const F64x4 num = select(m, ay, ax ^ F64x4::fromBits(kSign64));
        const F64x4 den = select(m, ax, ay);
        const F64x4 base = andNot(m, F64x4(kPiOver2Hi));
        const F64x4 t = num / den;
        const F64x4 s = t * t;
        const F64x4 s2 = s * s;
        const F64x4 s4 = s2 * s2;
        auto p = [](int k) { return F64x4(kP50[k]); };
        const F64x4 Ac = (((p(19) * s4 + p(15)) * s4 + p(11)) * s4 + p(7)) * s4 + p(3);
        const F64x4 Bc = (((p(18) * s4 + p(14)) * s4 + p(10)) * s4 + p(6)) * s4 + p(2);
        const F64x4 Cc = (((p(17) * s4 + p(13)) * s4 + p(9)) * s4 + p(5)) * s4 + p(1);
        const F64x4 Dc = (((p(16) * s4 + p(12)) * s4 + p(8)) * s4 + p(4)) * s4 + F64x4(1.0);
        const F64x4 P = (s2 * Bc + (s2 * Ac) * s) + (Cc * s + Dc);
        return signStep(P * t + base, y, x, false);
    } else {
        const F64x4 clear = F64x4::fromBits(kClear27);
        const F64x4 yh = ay & clear, yl = ay - yh;
        const F64x4 xh = ax & clear, xl = ax - xh;
        // n = how many of 7/16, 11/16, 19/16, 39/16 times |x| have a high
        // word below that of |y| (signed); the row is k = 4 - n.
        const __m128i hy = highWords(ay);
        auto below = [&](double b) { return widenMask(_mm_cmplt_epi32(highWords(F64x4(b) * ax), hy)); };
        const F64x4 n1 = below(kBound[0]), n2 = below(kBound[1]), n3 = below(kBound[2]), n4 = below(kBound[3]);
        auto pick = [&](double IntervalRow::*f) {
            F64x4 v = select(n1, F64x4(kRows[3].*f), F64x4(kRows[4].*f));
            v = select(n2, F64x4(kRows[2].*f), v);
            v = select(n3, F64x4(kRows[1].*f), v);
            return select(n4, F64x4(kRows[0].*f), v);
        };
        const F64x4 c = pick(&IntervalRow::c);
        const F64x4 atanHi = pick(&IntervalRow::hi);
        const F64x4 atanLo = pick(&IntervalRow::lo);
        const F64x4 mask = _mm256_xor_pd(n4, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));  // zero in row 0
        // Numerator and denominator as double-doubles (products exact).
        const F64x4 U1 = (mask & yh) - c * xh;
        const F64x4 U2 = (mask & yl) - c * xl;
        const F64x4 S = U1 + U2;
        const F64x4 Nh = S & clear;
        const F64x4 Nl = (S - Nh) + (U2 - (S - U1));
        const F64x4 V1 = (mask & xh) + c * yh;
        const F64x4 V2 = (mask & xl) + c * yl;
        const F64x4 Sd = V1 + V2;
        const F64x4 Dh = Sd & clear;
        const F64x4 Dl = (V2 + (V1 - Sd)) + (Sd - Dh);
        // Reciprocal: r0 (1 + e + ... + e^6), e = -w the error of r0.
        const F64x4 r0 = reciprocalSeed(Dh);
        const F64x4 one(1.0);
        const F64x4 w = (Dh * r0 - one) + Dl * r0;
        const F64x4 Q = (((((w - one) * w + one) * w - one) * w + one) * w - one) * w;
        const F64x4 rc = Q * r0;
        const F64x4 Th = r0 * Nh;  // exact: 21 by 26 significant bits
        const F64x4 Tl = (rc * Nh + rc * Nl) + r0 * Nl;
        const F64x4 t = Tl + Th;
        const F64x4 s = t * t;
        const F64x4 s2 = s * s;
        auto q = [](int k) { return F64x4(kQ53[k]); };
        const F64x4 Ev = ((((q(12) * s2 + q(10)) * s2 + q(8)) * s2 + q(6)) * s2 + q(4)) * s2 + q(2);
        const F64x4 Ov = ((((q(11) * s2 + q(9)) * s2 + q(7)) * s2 + q(5)) * s2 + q(3)) * s2 + q(1);
        const F64x4 p = Ev * s2 + Ov * s;
        const F64x4 L = negativeMask(x) & F64x4(kMinusPiLo53);
        const F64x4 a = atanHi + (Th + (p * t + ((Tl + atanLo) + L)));
        return signStep(a, y, x, true);
    }
}

// A53 under flush-to-zero or denormals-are-zero.  The low parts of A53's
// double-doubles lie up to 2^-53 below their operands, so for |y| or |x|
// below 2^-968 they may fall under the smallest normal, and flushed (or
// read as zero) they take up to 2^-26 of the quotient with them.  Such a
// pair is scaled by 2^60 first when both stay below 2^1020 (|y|, |x| below
// 2^960): atan2 is unchanged, every step of the formula scales exactly, and
// the low parts stay normal.  With a larger partner the quotient is below
// 2^-1928 or above 2^1928 and its low parts do not count.
//   The same holds for the low part of a quotient below 2^-965 (x > 0: the
// result is the quotient to the last bit, and atan t = t there): y is
// scaled by 2^64 and the result by 2^-64 after, exact unless the result is
// itself subnormal.  For x < 0 the result is pi and the quotient's low part
// does not count.  Round-to-nearest with gradual underflow keeps the
// formula on the pair as given.
VYR_INLINE bool flushing() { return (_mm_getcsr() & 0x8040u) != 0; }
// Returns the lanes whose result is to be scaled by 2^-64.
VYR_INLINE F64x4 keepLowPartsNormal(F64x4& y, F64x4& x) {
    F64x4 ay = absOf(y), ax = absOf(x);
    // Only pairs inside the screen: the others get their results from the
    // element routine, and their lanes of the formula stay as they were.
    const F64x4 inside = cmpGeOQ(ay, F64x4(0x1p-1020)) & cmpGeOQ(ax, F64x4(0x1p-1020));
    const F64x4 small = cmpLtOQ(ay, F64x4(0x1p-968)) | cmpLtOQ(ax, F64x4(0x1p-968));
    const F64x4 m = inside & small & cmpLtOQ(ay, F64x4(0x1p960)) & cmpLtOQ(ax, F64x4(0x1p960));
    // The other lanes multiply zeros, so nothing raises a flag: the scaled
    // pairs are normal.
    y = select(m, (y & m) * F64x4(0x1p60), y);
    x = select(m, (x & m) * F64x4(0x1p60), x);
    ay = absOf(y);
    ax = absOf(x);
    // |y| < |x| 2^-966 by the exponent fields (integer steps, no flags),
    // with x > 0 finite: its high word, signed, in [966*2^20, 0x7FF00000).
    const __m128i hy = highWords(ay), hx = highWords(x);
    const __m128i tiny = _mm_cmplt_epi32(hy, _mm_sub_epi32(hx, _mm_set1_epi32(966 << 20)));
    const __m128i xOk = _mm_and_si128(_mm_cmpgt_epi32(hx, _mm_set1_epi32((966 << 20) - 1)),
                                      _mm_cmplt_epi32(hx, _mm_set1_epi32(0x7FF00000)));
    const F64x4 q = inside & widenMask(_mm_and_si128(tiny, xOk));
    y = select(q, (y & q) * F64x4(0x1p64), y);
    return q;
}
VYR_INLINE F64x4 unscale(F64x4 q, F64x4 r) { return select(q, (r & q) * F64x4(0x1p-64), r); }

template <Acc A>
struct Kernel : FrameDefaults<Kernel<A>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The screened pairs take their result from the element routine; the
    // formula sees a pair of quiet NaNs there, which every step passes on
    // without a flag, so that the quotients and seeds of zeros, infinities
    // and extreme magnitudes raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* in, VD* r) {
        const F64x4 nan = quietNaN64();
        const F64x4 m0 = screen(in[0][0], in[1][0]), m1 = screen(in[0][1], in[1][1]);
        F64x4 y0 = select(m0, nan, in[0][0]), x0 = select(m0, nan, in[1][0]);
        F64x4 y1 = select(m1, nan, in[0][1]), x1 = select(m1, nan, in[1][1]);
        if (A == Acc::A53 && __builtin_expect(flushing(), 0)) {
            const F64x4 q0 = keepLowPartsNormal(y0, x0);
            const F64x4 q1 = keepLowPartsNormal(y1, x1);
            r[0][0] = unscale(q0, formula<A>(y0, x0));
            r[0][1] = unscale(q1, formula<A>(y1, x1));
        } else {
            r[0][0] = formula<A>(y0, x0);
            r[0][1] = formula<A>(y1, x1);
        }
        return moveMask(m0) | moveMask(m1) << 4;
    }
    // kGroup blocks side by side (frame_paired.h), each as compute() gives
    // it, with their chains interleaved (A53 under flush-to-zero or
    // denormals-are-zero block by block, with its scaling).
    static constexpr int kGroup = 4;
    static VYR_INLINE void computeGroup(const VS (*in)[2], VD* r, uint32_t* m) {
        if (A == Acc::A53 && __builtin_expect(flushing(), 0)) {
            _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) m[g] = compute(in[g], &r[g]);
        } else {
            const F64x4 nan = quietNaN64();
            F64x4 y[2 * kGroup], x[2 * kGroup], o[2 * kGroup];
            _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) {
                const F64x4 m0 = screen(in[g][0][0], in[g][1][0]), m1 = screen(in[g][0][1], in[g][1][1]);
                y[2 * g] = select(m0, nan, in[g][0][0]);
                x[2 * g] = select(m0, nan, in[g][1][0]);
                y[2 * g + 1] = select(m1, nan, in[g][0][1]);
                x[2 * g + 1] = select(m1, nan, in[g][1][1]);
                m[g] = moveMask(m0) | moveMask(m1) << 4;
            }
            if constexpr (A == Acc::A53) formula53N<2 * kGroup>(y, x, o);
            else formulaN<A, 2 * kGroup>(y, x, o);
            _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) {
                r[g][0] = o[2 * g];
                r[g][1] = o[2 * g + 1];
            }
        }
    }
    static VYR_INLINE bool scalar(const double* in, double* r) {
        const F64x4 nan = quietNaN64();
        const F64x4 m = screen(F64x4(in[0]), F64x4(in[1]));
        F64x4 y = select(m, nan, F64x4(in[0])), x = select(m, nan, F64x4(in[1]));
        if (A == Acc::A53 && flushing()) {
            const F64x4 q = keepLowPartsNormal(y, x);
            r[0] = lane0(unscale(q, formula<A>(y, x)));
        } else {
            r[0] = lane0(formula<A>(y, x));
        }
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const double* y, const double* x, double* r) {
        return atan2Elem_64f(y, x, r);
    }
};

}  // namespace atan2_64

VYR_IMPL(Atan2_64f_A26)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinaryPaired<atan2_64::Kernel<atan2_64::Acc::A26>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Atan2_64f_A50)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinaryPaired<atan2_64::Kernel<atan2_64::Acc::A50>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Atan2_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinaryPaired<atan2_64::Kernel<atan2_64::Acc::A53>>(pSrc1, pSrc2, pDst, len);
}

}  // namespace vyr
