// Hypotenuse, single precision: vyrsHypot_32f_A11, _A21 (the same
// computation, each with its own constants) and _A24.
//
// Blocks of eight: the sum of squares S (A24: as an exact high part and a
// low part from split arguments), the reciprocal-square-root estimate of S,
// one Goldschmidt step and one correction.  Elements whose S lies outside
// [1.375 2^-67, 1.25 2^66] (zero, tiny or huge sums, infinities, NaNs) are
// recomputed by the element step in double with scaling.  Runs under the
// caller's MXCSR; nothing is reported.
#include "arith/hypot_common.h"

namespace vyr::hypot {

struct HypotBlock32 {
    uint32_t splitMask;     // 0xFFF80000: sign, exponent, 4 leading fraction bits (A24)
    uint32_t resSplitMask;  // 0xFFFFE000: 10 leading fraction bits (A24)
    uint32_t absMask;       // 0x7FFFFFFF (A24)
    uint32_t half;          // 0.5
    uint32_t gap;           // 0x02000000: more than 4 binades apart (A24)
    uint32_t lowBound;      // 0x1E300000 (1.375 2^-67)
    uint32_t highBound;     // 0x60A00000 (1.25 2^66)
    HypotElemBlock elem;
};

namespace {

constexpr HypotBlock32 kA11 = {0, 0, 0, 0x3F000000u, 0, 0x1E300000u, 0x60A00000u, VYR_HYPOT_ELEM_BLOCK};
constexpr HypotBlock32 kA21 = {0, 0, 0, 0x3F000000u, 0, 0x1E300000u, 0x60A00000u, VYR_HYPOT_ELEM_BLOCK};
constexpr HypotBlock32 kA24 = {0xFFF80000u, 0xFFFFE000u, 0x7FFFFFFFu, 0x3F000000u, 0x02000000u,
                               0x1E300000u, 0x60A00000u, VYR_HYPOT_ELEM_BLOCK};

}  // namespace

const HypotBlock32* hypotBlock32A11() { return &kA11; }
const HypotBlock32* hypotBlock32A21() { return &kA21; }
const HypotBlock32* hypotBlock32A24() { return &kA24; }

namespace {

VYR_INLINE F32x8 bc(uint32_t b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(b))); }
VYR_INLINE I32x8 ibc(uint32_t b) { return I32x8(int32_t(b)); }

// The bit pattern of S below lowBound or above highBound as signed
// integers.  S is a sum of squares, so it is +0, positive or a NaN, and for
// those the float compares below flag exactly the same lanes (a NaN of
// either sign is unordered); they run on all eight lanes at once.
VYR_INLINE F32x8 screen(F32x8 S, const HypotBlock32& c) {
    F32x8 below = _mm256_cmp_ps(S, bc(c.lowBound), _CMP_NGE_UQ);
    F32x8 above = _mm256_cmp_ps(S, bc(c.highBound), _CMP_NLE_UQ);
    return below | above;
}

// The lanes the element step recomputes go through the iteration with S
// and the estimate both +0: every product and sum is then an exact zero, so
// such a lane raises nothing there (S = 0 would otherwise give 0 inf, an
// infinite S inf 0).  Their results are replaced anyway.
VYR_INLINE F32x8 quietEstimate(F32x8 out, F32x8& S) {
    S = andNot(out, S);
    return andNot(out, rsqrtEstimate(S));
}

// A11, A21: S = x^2 + y^2; g1 ~ sqrt(S), h1 ~ 1/(2 sqrt(S)) after one
// Goldschmidt step; one correction with the residual g1^2 - S.
// A block without a lane for the element step (the usual one) takes the
// estimate of S as it is: the stand-ins would change nothing there.
VYR_INLINE uint32_t plain(F32x8 x, F32x8 y, F32x8* r, const HypotBlock32& c) {
    F32x8 half = bc(c.half);
    F32x8 S = x * x + y * y;
    const F32x8 out = screen(S, c);
    F32x8 y0;
    if (__builtin_expect(_mm256_testz_ps(out.v, out.v), 1)) y0 = rsqrtEstimate(S);
    else y0 = quietEstimate(out, S);
    F32x8 g = S * y0;
    F32x8 h = half * y0;
    F32x8 rr = half - g * h;
    F32x8 h1 = rr * h + h;
    F32x8 g1 = g * rr + g;
    *r = g1 - h1 * (g1 * g1 - S);
    return moveMask(out);
}

// A24: S = Shi + Slo from the larger magnitude M and the smaller m, each
// cut after 4 fraction bits (m's high part is 0 when the two are more than
// 4 binades apart), so that Shi is exact; the correction uses the residual
// g1^2 - S with g1 split at 10 fraction bits.  The larger and smaller are
// chosen by one compare, so a NaN part always reaches S and the screen.
VYR_INLINE uint32_t split(F32x8 x, F32x8 y, F32x8* r, const HypotBlock32& c) {
    F32x8 abs = bc(c.absMask), cut = bc(c.splitMask);
    F32x8 ax = x & abs, ay = y & abs;
    F32x8 xBigger = cmpNleUQ(ax, ay);
    F32x8 M = blend(xBigger, ax, ay);
    F32x8 m = blend(xBigger, ay, ax);
    F32x8 Mh = M & cut;
    F32x8 Ml = M - Mh;
    I32x8 apart = cmpGt(bits(M) - bits(m), ibc(c.gap));
    F32x8 mh = andNot(fromBits(apart), m & cut);
    F32x8 ml = m - mh;
    F32x8 Shi = mh * mh + Mh * Mh;  // exact
    F32x8 Slo = ml * mh + (ml * m + (M + Mh) * Ml);
    F32x8 S = Shi + Slo;
    F32x8 half = bc(c.half);
    const F32x8 out = screen(S, c);
    Shi = andNot(out, Shi);
    Slo = andNot(out, Slo);
    F32x8 y0 = quietEstimate(out, S);
    F32x8 g = S * y0;
    F32x8 h = half * y0;
    F32x8 rr = half - g * h;
    F32x8 h1 = rr * h + h;
    F32x8 g1 = g * rr + g;
    F32x8 gh = g1 & bc(c.resSplitMask);
    F32x8 gl = g1 - gh;
    F32x8 d = (g1 * gl + (gh * gl + (gh * gh - Shi))) - Slo;
    *r = g1 - h1 * d;
    return moveMask(out);
}

template <const HypotBlock32* (*Blk)(), bool Split>
struct Hypot32Kernel : FrameDefaults<Hypot32Kernel<Blk, Split>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t one(F32x8 x, F32x8 y, F32x8* r) {
        if constexpr (Split) return split(x, y, r, *Blk());
        else return plain(x, y, r, *Blk());
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return one(x[0][0], x[1][0], &r[0][0]); }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        F32x8 v;
        uint32_t flagged = one(F32x8(x[0]), F32x8(x[1]), &v) & 1u;
        *r = _mm256_cvtss_f32(v);
        return flagged != 0;
    }
    static VyrStatus special(const float* x, const float* y, float* r) {
        *r = float(hypotElem<true>(double(*x), double(*y), Blk()->elem));
        return vyrOk;
    }
};

using HypotA11 = Hypot32Kernel<hypotBlock32A11, false>;
using HypotA21 = Hypot32Kernel<hypotBlock32A21, false>;
using HypotA24 = Hypot32Kernel<hypotBlock32A24, true>;

}  // namespace
}  // namespace vyr::hypot

VYR_IMPL(Hypot_32f_A11)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA11>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Hypot_32f_A21)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA21>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Hypot_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<vyr::hypot::HypotA24>(pSrc1, pSrc2, pDst, len);
}
