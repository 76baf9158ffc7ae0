// Arc tangent of doubles: vyrsAtan_64f_A26, _A50, _A53.
//
// A26, A50: blocks of 8 (two independent vectors of four), element-loop
//   tail, no mode guard.  The screen sets aside |x| outside
//   [2^-1020, 2^993) for atanElem_64f, which never reports.  t = |x| (base
//   0) up to 1, else t = -1/|x| (base pi/2), with the reciprocal (of 1.0
//   too) from a seed built on the single estimate of 1 + the top 20
//   fraction bits, refined to second (A26) or fourth order (A50, with the
//   divisor split in halves); atan(t) = t P(t^2), P in even and odd halves
//   in t^4.
// A53: no screen and no report, under the SSE part of the mode guard;
//   blocks of 4, then one element at a time.  Five rows about c = 0, 1/2,
//   1, 3/2 and infinity chosen on the high word of |x|, t = (|x| - c)/(1 + c|x|)
//   by a true division, atan(c) added back in two parts.
#include "invtrig/atan_elem.h"
#include "invtrig/invtrig_common.h"
#include "kernel/frame.h"

namespace vyr {
namespace atan64 {

using namespace invtrig;

constexpr double kPiOver2 = f64c(0x3FF921FB54442D18);  // 1.5707963267948966

constexpr double kA26[10] = {
    f64c(0x3FEFFFFFFEB5A845),  // 0.99999999759644054
    f64c(0xBFD55553391CE4C9),  // -0.33333283021381682
    f64c(0x3FC999069C08617C),  // 0.19998247736726771
    f64c(0xBFC2414862594647),  // -0.14261727144416822
    f64c(0x3FBC0236E7018BA7),  // 0.10940879001422719
    f64c(0xBFB56FCD7489159A),  // -0.083737221671148637
    f64c(0x3FAD6EE2DACE07AF),  // 0.05748661919552888
    f64c(0xBF9F791909CB44C4),  // -0.030735388968257352
    f64c(0x3F85E36A8CED7474),  // 0.010687668252723471
    f64c(0xBF5C95B5AB286A02),  // -0.001744677935340833
};
constexpr double kA50[22] = {
    f64c(0x3FF0000000000000),  // 1.0
    f64c(0xBFD5555555555544),  // -0.33333333333333237
    f64c(0x3FC99999999983A5),  // 0.199999999999844
    f64c(0xBFC2492492439D20),  // -0.14285714284708551
    f64c(0x3FBC71C71AF6E0EA),  // 0.11111111076650429
    f64c(0xBFB745D1552C494F),  // -0.090909083646953479
    f64c(0x3FB3B1395A5F2E27),  // 0.076922974170138589
    f64c(0xBFB110FFB64DF596),  // -0.066665632255498458
    f64c(0x3FAE1D1B2D92FE4D),  // 0.058815812409645042
    f64c(0xBFAAECC3D206C0FE),  // -0.052587623012529491
    f64c(0x3FA847E55255F2A8),  // 0.047423521328686491
    f64c(0xBFA5E82C323DAC77),  // -0.042786961682247097
    f64c(0x3FA3789339B37893),  // 0.038029290002428294
    f64c(0xBFA09D5CE4441758),  // -0.032450583328723581
    f64c(0x3F9A477637B489E4),  // 0.025663230085351332
    f64c(0xBF927D6A3E012D8A),  // -0.01805654529043247
    f64c(0x3F862BA3681DFBBD),  // 0.010825420966055316
    f64c(0xBF75A415D6F36C3B),  // -0.0052834370719337343
    f64c(0x3F604EFB91FB5959),  // 0.0019907868844299234
    f64c(0xBF41A6D1C4A099AD),  // -0.00053868525106253384
    f64c(0x3F18472E14E48A9C),  // 9.261339912262429e-05
    f64c(0xBEDFBF0A01116E8E),  // -7.5688949588665818e-06
};

// |x| outside [2^-1020, 2^993): the high word less 0x80300000, as a signed
// integer, at least 0xFDD00000.  All ones on those lanes.
VYR_INLINE F64x4 screen(F64x4 x) { return widenMask(outsideRange<0x80300000u, 0xFDD00000u>(absHighWords(x))); }

template <bool Fine>
VYR_INLINE F64x4 formula(F64x4 x) {
    const F64x4 one(1.0);
    const F64x4 a = absOf(x);
    const F64x4 m = cmpLeOQ(a, one);
    const F64x4 n = select(m, a, F64x4(-1.0));
    const F64x4 d = select(m, one, a);
    const F64x4 b = andNot(m, F64x4(kPiOver2));
    const F64x4 y0 = reciprocalSeed(d);
    F64x4 r;
    if constexpr (!Fine) {
        const F64x4 e = d * y0 - one;
        r = y0 + ((e - one) * e) * y0;
    } else {
        const F64x4 dHi = d & F64x4::fromBits(0xFFFFFFFF00000000ull);
        const F64x4 dLo = d - dHi;
        const F64x4 e = (dHi * y0 - one) + dLo * y0;
        r = y0 + ((((e - one) * e + one) * e - one) * e) * y0;
    }
    const F64x4 t = n * r;
    const F64x4 s = t * t;
    const F64x4 q = s * s;
    F64x4 E, O;
    if constexpr (!Fine) {
        auto c = [](int k) { return F64x4(kA26[k]); };
        E = (((c(8) * q + c(6)) * q + c(4)) * q + c(2)) * q + c(0);
        O = (((c(9) * q + c(7)) * q + c(5)) * q + c(3)) * q + c(1);
    } else {
        // Written out so that the two chains (and the block's two vectors)
        // interleave.
        auto c = [](int k) { return F64x4(kA50[k]); };
        E = (((((((((c(20) * q + c(18)) * q + c(16)) * q + c(14)) * q + c(12)) * q + c(10)) * q + c(8)) * q + c(6)) *
                   q + c(4)) * q + c(2)) * q + c(0);
        O = (((((((((c(21) * q + c(19)) * q + c(17)) * q + c(15)) * q + c(13)) * q + c(11)) * q + c(9)) * q + c(7)) *
                   q + c(5)) * q + c(3)) * q + c(1);
    }
    const F64x4 P = O * s + E;
    return (P * t + b) | signOf(x);
}

template <bool Fine>
struct Kernel : FrameDefaults<Kernel<Fine>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The screened lanes take their result from the element step; the
    // formula sees a quiet NaN there, which every step passes on without a
    // flag, so that the seed of a huge or infinite divisor and the powers
    // of a tiny argument raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F64x4 m0 = screen(x[0][0]), m1 = screen(x[0][1]);
        r[0][0] = formula<Fine>(select(m0, quietNaN64(), x[0][0]));
        r[0][1] = formula<Fine>(select(m1, quietNaN64(), x[0][1]));
        return moveMask(m0) | moveMask(m1) << 4;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const F64x4 v0(x[0]);
        const F64x4 m = screen(v0);
        r[0] = lane0(formula<Fine>(select(m, quietNaN64(), v0)));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return atanElem_64f(x, r); }
};

// ------------------------------------------------------------------ A53
namespace a53 {
// atanIntervals_64f: {c, atan(c) high, low}; row 0 (the swap, mask zero)
// gives n = -1, d = |x|; rows 1..3 n = |x| - c, d = c|x| + 1; row 4 n = |x|,
// d = 1.
struct Row {
    double c, hi, lo;
};
constexpr Row kRows[5] = {
    {1.0, f64c(0x3FF921FB54442D18), f64c(0x3C91A62633145C07)},  // pi/2 = 1.5707963267948966
    {1.5, f64c(0x3FEF730BD281F69B), f64c(0x3C7007887AF0CBBD)},  // atan(1.5) = 0.98279372324732905
    {1.0, f64c(0x3FE921FB54442D18), f64c(0x3C81A62633145C07)},  // pi/4 = 0.78539816339744828
    {0.5, f64c(0x3FDDAC670561BB4F), f64c(0x3C7A2B7F222F65E2)},  // atan(0.5) = 0.46364760900080609
    {0.0, 0.0, 0.0},
};
// Thresholds on the high word of |x|: those of 0.4375, 0.6875, 1.1875, 2.4375.
constexpr int32_t kThreshold[4] = {0x3FDC0000, 0x3FE60000, 0x3FF30000, 0x40038000};
// w = s (d0 + d1 s + ... + d10 s^10).
constexpr double kD[11] = {
    f64c(0xBFD5555555555509),  // -0.3333333333333291
    f64c(0x3FC999999998E492),  // 0.19999999999871371
    f64c(0xBFC2492491FDFC9C),  // -0.1428571427204347
    f64c(0x3FBC71C6FD40E520),  // 0.11111110384890255
    f64c(0xBFB745CDAE905490),  // -0.090908866041291114
    f64c(0x3FB3B0F1459B9FD4),  // 0.076918677801244784
    f64c(0xBFB10D58403897A0),  // -0.066609874419184312
    f64c(0x3FADDD7216B6A1B8),  // 0.058330121300346816
    f64c(0xBFA9785816AC714D),  // -0.049746277587675004
    f64c(0x3FA2AD8F0C29B3CB),  // 0.03648039840195557
    f64c(0xBF90A0140B247B6E),  // -0.016235650234303227
};

VYR_INLINE F64x4 formula(F64x4 x) {
    const F64x4 sgn = signOf(x);
    const F64x4 a = absOf(x);
    const __m128i h = highWords(a);
    auto over = [&](int32_t t) { return widenMask(_mm_cmpgt_epi32(h, _mm_set1_epi32(t))); };
    const F64x4 above[4] = {over(kThreshold[0]), over(kThreshold[1]), over(kThreshold[2]), over(kThreshold[3])};
    auto pick = [&](double Row::*f) {
        F64x4 v = select(above[0], F64x4(kRows[3].*f), F64x4(kRows[4].*f));
        v = select(above[1], F64x4(kRows[2].*f), v);
        v = select(above[2], F64x4(kRows[1].*f), v);
        return select(above[3], F64x4(kRows[0].*f), v);
    };
    const F64x4 c = pick(&Row::c), hi = pick(&Row::hi), lo = pick(&Row::lo);
    const F64x4 mask = _mm256_xor_pd(above[3], _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));  // zero in row 0
    const F64x4 n = (a & mask) - c;
    const F64x4 d = c * a + (mask & F64x4(1.0));
    const F64x4 t = n / d;
    const F64x4 s = t * t;
    const F64x4 q = s * s;
    auto k = [](int i) { return F64x4(kD[i]); };
    const F64x4 A = ((((k(10) * q + k(8)) * q + k(6)) * q + k(4)) * q + k(2)) * q + k(0);
    const F64x4 B = ((((k(9) * q + k(7)) * q + k(5)) * q + k(3)) * q + k(1)) * q;
    const F64x4 w = A * s + B;
    return (((w * t + lo) + t) + hi) | sgn;
}

struct Kernel : FrameDefaults<Kernel> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = Lanes<F64x4, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // No screen: every element comes out of the formula.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        r[0][0] = formula(x[0][0]);
        return 0;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        r[0] = lane0(formula(F64x4(x[0])));
        return false;
    }
    static VYR_INLINE VyrStatus special(const double*, double*) { return vyrOk; }  // never called
};
}  // namespace a53

}  // namespace atan64

VYR_IMPL(Atan_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<atan64::Kernel<false>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<atan64::Kernel<true>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<atan64::a53::Kernel>(pSrc, pDst, len);
}

}  // namespace vyr
