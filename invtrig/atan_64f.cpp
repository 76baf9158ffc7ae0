// Arc tangent of doubles: vyrsAtan_64f_A26, _A50, _A53.
//
// A26, A50: blocks of 8 (two independent vectors of four), four blocks
//   computed side by side (frame_paired.h), element-loop tail, no mode
//   guard.  The screen sets aside |x| outside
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
#include "invtrig/invtrig_multi.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace atan64 {

using namespace invtrig;

constexpr double kPiOver2 = f64c(0x3FF921FB54442D18);  // 1.5707963267948966

constexpr const double (&kA26)[10] = kAtanA26;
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

// The formula on N vectors at once, each step applied to every vector
// before the next, so that the independent chains of the vectors overlap;
// every lane gets the operations of the one-vector form in their order.
template <bool Fine, int N>
VYR_INLINE void formulaN(const F64x4* x, F64x4* out) {
#define VYR_EACH _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g)
    const F64x4 one(1.0);
    F64x4 t[N], s[N], q[N];
    {
        F64x4 n[N], d[N], r[N];
        VYR_EACH {
            const F64x4 a = absOf(x[g]);
            const F64x4 m = cmpLeOQ(a, one);
            n[g] = select(m, a, F64x4(-1.0));
            d[g] = select(m, one, a);
            out[g] = andNot(m, F64x4(kPiOver2));  // the base b, for now
        }
        VYR_EACH r[g] = reciprocalSeed(d[g]);
        if constexpr (!Fine) {
            VYR_EACH {
                const F64x4 e = d[g] * r[g] - one;
                r[g] = r[g] + ((e - one) * e) * r[g];
            }
        } else {
            F64x4 e[N];
            VYR_EACH {
                const F64x4 dHi = d[g] & F64x4::fromBits(0xFFFFFFFF00000000ull);
                const F64x4 dLo = d[g] - dHi;
                e[g] = (dHi * r[g] - one) + dLo * r[g];
            }
            VYR_EACH r[g] = r[g] + ((((e[g] - one) * e[g] + one) * e[g] - one) * e[g]) * r[g];
        }
        VYR_EACH {
            t[g] = n[g] * r[g];
            s[g] = t[g] * t[g];
            q[g] = s[g] * s[g];
        }
    }
    F64x4 E[N], O[N];
    if constexpr (!Fine) {
        VYR_EACH {
            E[g] = F64x4(kA26[8]) * q[g] + F64x4(kA26[6]);
            O[g] = F64x4(kA26[9]) * q[g] + F64x4(kA26[7]);
        }
        _Pragma("GCC unroll 4") for (int k = 4; k >= 0; k -= 2) VYR_EACH {
            E[g] = E[g] * q[g] + F64x4(kA26[k]);
            O[g] = O[g] * q[g] + F64x4(kA26[k + 1]);
        }
    } else {
        VYR_EACH {
            E[g] = F64x4(kA50[20]) * q[g] + F64x4(kA50[18]);
            O[g] = F64x4(kA50[21]) * q[g] + F64x4(kA50[19]);
        }
        _Pragma("GCC unroll 10") for (int k = 16; k >= 0; k -= 2) VYR_EACH {
            E[g] = E[g] * q[g] + F64x4(kA50[k]);
            O[g] = O[g] * q[g] + F64x4(kA50[k + 1]);
        }
    }
    VYR_EACH {
        const F64x4 P = O[g] * s[g] + E[g];
        out[g] = (P * t[g] + out[g]) | signOf(x[g]);
    }
#undef VYR_EACH
}

template <bool Fine>
VYR_INLINE F64x4 formula(F64x4 x) {
    F64x4 r;
    formulaN<Fine, 1>(&x, &r);
    return r;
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
        return computeAlone<Kernel>(x, r);
    }
    // kGroup blocks side by side (frame_paired.h), each as compute() gives it.
    static constexpr int kGroup = 4;
    template <int G>
    static VYR_INLINE void computeGroupOf(const VS* x, VD* r, uint32_t* m) {
        F64x4 v[2 * G], y[2 * G];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            const F64x4 m0 = screen(x[g][0]), m1 = screen(x[g][1]);
            v[2 * g] = select(m0, quietNaN64(), x[g][0]);
            v[2 * g + 1] = select(m1, quietNaN64(), x[g][1]);
            m[g] = moveMask(m0) | moveMask(m1) << 4;
        }
        formulaN<Fine, 2 * G>(v, y);
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            r[g][0] = y[2 * g];
            r[g][1] = y[2 * g + 1];
        }
    }
    static VYR_INLINE void computeGroup(const VS* x, VD* r, uint32_t* m) { computeGroupOf<kGroup>(x, r, m); }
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
    return runUnaryPaired<atan64::Kernel<false>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<atan64::Kernel<true>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<atan64::a53::Kernel>(pSrc, pDst, len);
}

}  // namespace vyr
