// Hypotenuse, double precision: vyrsHypot_64f_A26, _A50, _A53.
//
// Blocks of eight as two vectors of four: the sum of squares S (A53: an
// exact high part and a low part from split arguments), the single-precision
// reciprocal-square-root estimate r of S, and the binomial series of
// (1 + e)^(-1/2) in e = S r^2 - 1, of degree 2 (A26), 4 (A50) or 5 (A53).
// Elements whose S lies outside [2^-67, 2^66 (1 + 2^-20)) are recomputed by
// the element step with scaling.  Runs under the caller's MXCSR; nothing is
// reported.
#include "arith/hypot_common.h"

namespace vyr::hypot {

struct HypotBlock64 {
    uint64_t splitMask;  // 0xFFFFC00000000000: sign, exponent, 6 leading fraction bits (A53)
    uint64_t absMask;    // 0x7FFFFFFFFFFFFFFF (A53)
    uint64_t one;        // 1.0
    uint64_t c[5];       // -63/256 (A53), 35/128, -5/16 (A50, A53), 3/8, -1/2
    uint32_t gap;        // 0x00600000: more than 6 binades apart, in high words (A53)
    uint32_t lowBound;   // 0x3BC00000 (2^-67), high word
    uint32_t highBound;  // 0x44100000 (2^66 (1 + 2^-20)), high word
    HypotElemBlock elem;
};

namespace {

#define VYR_HYPOT64_C 0xBFCF800000000000ull, 0x3FD1800000000000ull, 0xBFD4000000000000ull, \
                      0x3FD8000000000000ull, 0xBFE0000000000000ull

constexpr HypotBlock64 kA26 = {0, 0, 0x3FF0000000000000ull, {0, 0, 0, 0x3FD8000000000000ull, 0xBFE0000000000000ull},
                               0, 0x3BC00000u, 0x44100000u, VYR_HYPOT_ELEM_BLOCK};
constexpr HypotBlock64 kA50 = {0, 0, 0x3FF0000000000000ull,
                               {0, 0x3FD1800000000000ull, 0xBFD4000000000000ull, 0x3FD8000000000000ull,
                                0xBFE0000000000000ull},
                               0, 0x3BC00000u, 0x44100000u, VYR_HYPOT_ELEM_BLOCK};
constexpr HypotBlock64 kA53 = {0xFFFFC00000000000ull, 0x7FFFFFFFFFFFFFFFull, 0x3FF0000000000000ull,
                               {VYR_HYPOT64_C}, 0x00600000u, 0x3BC00000u, 0x44100000u, VYR_HYPOT_ELEM_BLOCK};

}  // namespace

const HypotBlock64* hypotBlock64A26() { return &kA26; }
const HypotBlock64* hypotBlock64A50() { return &kA50; }
const HypotBlock64* hypotBlock64A53() { return &kA53; }

namespace {

VYR_INLINE F64x4 bc(uint64_t b) { return _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(b))); }
VYR_INLINE __m128i w32(uint32_t b) { return _mm_set1_epi32(int32_t(b)); }

// The high word of S below lowBound or above highBound as signed integers,
// that is S < 2^-67 or S >= 0x4410000100000000 (2^66 (1 + 2^-20)).  S is a
// sum of squares, so it is +0, positive or a NaN, and for those the double
// compares below flag exactly the same lanes (a NaN of either sign is
// unordered).
VYR_INLINE F64x4 screen(F64x4 S, const HypotBlock64& c) {
    F64x4 lo = bc(uint64_t(c.lowBound) << 32), hi = bc((uint64_t(c.highBound) + 1) << 32);
    F64x4 below = _mm256_cmp_pd(S, lo, _CMP_NGE_UQ);
    F64x4 above = _mm256_cmp_pd(S, hi, _CMP_NLT_UQ);
    return below | above;
}

// The estimate of S rounded to single, widened exactly.
VYR_INLINE F64x4 estimate(F64x4 S) { return toF64(_mm_rsqrt_ps(toF32(S))); }

// The lanes the element step recomputes go through the series with S = 1
// and the estimate 1: the residual e is then an exact 0 and so is every
// term, so such a lane raises nothing there (S = 0 would otherwise give
// 0 inf, a huge S an overflow in its conversion to single).  Their results
// are replaced anyway.
VYR_INLINE F64x4 quietEstimate(F64x4 out, F64x4& S) {
    const F64x4 one(1.0);
    S = blend(out, one, S);
    return blend(out, one, estimate(S));
}

// A26, A50: S = x^2 + y^2; result S r + (q r) S, from the estimate r of S.
template <int Deg>
VYR_INLINE F64x4 series(F64x4 S, F64x4 r, const HypotBlock64& c) {
    F64x4 e = S * (r * r) - bc(c.one);
    F64x4 q;
    if constexpr (Deg == 2) {
        q = (bc(c.c[3]) * e + bc(c.c[4])) * e;
    } else {
        q = bc(c.c[1]) * e + bc(c.c[2]);
        q = q * e + bc(c.c[3]);
        q = q * e + bc(c.c[4]);
        q = q * e;
    }
    return S * r + (q * r) * S;
}
template <int Deg>
VYR_INLINE uint32_t plain(F64x4 x, F64x4 y, F64x4* res, const HypotBlock64& c) {
    F64x4 S = x * x + y * y;
    const F64x4 out = screen(S, c);
    F64x4 r = quietEstimate(out, S);
    *res = series<Deg>(S, r, c);
    return moveMask(out);
}
// Two vectors: when neither has a lane for the element step (the usual
// block), the stand-ins of quietEstimate would change nothing, so the
// estimate is taken of S as it is.
template <int Deg>
VYR_INLINE uint32_t plainPair(const F64x4* x, const F64x4* y, F64x4* res, const HypotBlock64& c) {
    F64x4 S0 = x[0] * x[0] + y[0] * y[0];
    F64x4 S1 = x[1] * x[1] + y[1] * y[1];
    const F64x4 out0 = screen(S0, c), out1 = screen(S1, c);
    const F64x4 out = out0 | out1;
    if (__builtin_expect(_mm256_testz_pd(out.v, out.v), 1)) {
        res[0] = series<Deg>(S0, estimate(S0), c);
        res[1] = series<Deg>(S1, estimate(S1), c);
        return 0;
    }
    F64x4 r0 = quietEstimate(out0, S0);
    res[0] = series<Deg>(S0, r0, c);
    F64x4 r1 = quietEstimate(out1, S1);
    res[1] = series<Deg>(S1, r1, c);
    return moveMask(out0) | moveMask(out1) << 4;
}

// A53: S = Shi + Slo from the larger magnitude M and the smaller m cut after
// 6 fraction bits (m's high part 0 when more than 6 binades apart); the
// series of degree 5 on both parts.  One compare picks M and m, so a NaN
// part always reaches S and the screen.
VYR_INLINE uint32_t split(F64x4 x, F64x4 y, F64x4* res, const HypotBlock64& c) {
    F64x4 abs = bc(c.absMask), cut = bc(c.splitMask);
    F64x4 ax = x & abs, ay = y & abs;
    F64x4 xBigger = cmpNleUQ(ax, ay);
    F64x4 M = blend(xBigger, ax, ay);
    F64x4 m = blend(xBigger, ay, ax);
    F64x4 Mh = M & cut;
    F64x4 Ml = M - Mh;
    __m128i apart = _mm_cmpgt_epi32(_mm_sub_epi32(highWords(M), highWords(m)), w32(c.gap));
    F64x4 mh = andNot(widenMask(apart), m & cut);
    F64x4 ml = m - mh;
    F64x4 Shi = mh * mh + Mh * Mh;  // exact
    F64x4 Slo = ml * mh + (ml * m + (M + Mh) * Ml);
    F64x4 S = Shi + Slo;
    const F64x4 out = screen(S, c);
    Shi = blend(out, F64x4(1.0), Shi);
    Slo = andNot(out, Slo);
    F64x4 r = quietEstimate(out, S);
    F64x4 r2 = r * r;  // exact
    F64x4 e = r2 * Slo + (Shi * r2 - bc(c.one));
    F64x4 q = bc(c.c[0]);
    q = bc(c.c[1]) + e * q;
    q = bc(c.c[2]) + e * q;
    q = bc(c.c[3]) + e * q;
    q = bc(c.c[4]) + e * q;
    q = e * q;
    *res = Shi * r + (Slo * r + (q * r) * S);
    return moveMask(out);
}

template <const HypotBlock64* (*Blk)(), int Acc>
struct Hypot64Kernel : FrameDefaults<Hypot64Kernel<Blk, Acc>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t one(F64x4 x, F64x4 y, F64x4* r) {
        if constexpr (Acc == 26) return plain<2>(x, y, r, *Blk());
        else if constexpr (Acc == 50) return plain<4>(x, y, r, *Blk());
        else return split(x, y, r, *Blk());
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        if constexpr (Acc != 53) {
            const F64x4 xs[2] = {x[0][0], x[0][1]}, ys[2] = {x[1][0], x[1][1]};
            F64x4 rs[2];
            const uint32_t m = plainPair<Acc == 26 ? 2 : 4>(xs, ys, rs, *Blk());
            r[0][0] = rs[0];
            r[0][1] = rs[1];
            return m;
        }
        uint32_t m0 = one(x[0][0], x[1][0], &r[0][0]);
        uint32_t m1 = one(x[0][1], x[1][1], &r[0][1]);
        return m0 | m1 << 4;
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        F64x4 v;
        uint32_t flagged = one(F64x4(x[0]), F64x4(x[1]), &v) & 1u;
        *r = _mm256_cvtsd_f64(v);
        return flagged != 0;
    }
    static VyrStatus special(const double* x, const double* y, double* r) {
        *r = hypotElem<false>(*x, *y, Blk()->elem);
        return vyrOk;
    }
};

using HypotA26 = Hypot64Kernel<hypotBlock64A26, 26>;
using HypotA50 = Hypot64Kernel<hypotBlock64A50, 50>;
using HypotA53 = Hypot64Kernel<hypotBlock64A53, 53>;

}  // namespace
}  // namespace vyr::hypot

VYR_IMPL(Hypot_64f_A26)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA26>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Hypot_64f_A50)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA50>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Hypot_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA53>(pSrc1, pSrc2, pDst, len);
}
