// Complex magnitude, single precision: vyrsAbs_32fc_A11, _A21 and _A24, the
// same computation, each entry with its own constants.
//
// |z| = sqrt(re^2 + im^2) with the sum of squares carried as an exact high
// part and a low part: the larger magnitude M and the smaller m are cut
// after 4 fraction bits (m's head is dropped when the two are more than 4
// binades apart), so the squares of the heads are exact, and the root
// comes from the reciprocal-square-root estimate, one Goldschmidt step and
// a correction with the residual g1^2 - S (g1 cut after 10 fraction bits).
// A block of eight in which any sum is zero, subnormal, infinite or NaN is
// computed element by element; the element routine decides the special
// values and takes parts outside (2^-62, 2^63) to the x87 unit.  Runs under
// the MXCSR guard (nearest, no flush, and denormals-are-zero off so that
// subnormal tails count); nothing is reported.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"

namespace vyr::carith {

struct AbsConsts32 {
    uint32_t absMask;    // 0x7FFFFFFF
    uint32_t splitMask;  // 0xFFF80000: sign, exponent, 4 leading fraction bits
    uint32_t gap;        // 0x02000000: M more than 4 binades above m
    uint32_t expMask;    // 0x7F800000
    uint32_t half;       // 0x3F000000: 0.5
    uint32_t resSplit;   // 0xFFFFE000: 10 leading fraction bits
    uint32_t one;        // 0x3F800000: 1.0
};

namespace {

#define VYR_ABS32_CONSTS {0x7FFFFFFFu, 0xFFF80000u, 0x02000000u, 0x7F800000u, 0x3F000000u, 0xFFFFE000u, 0x3F800000u}
const AbsConsts32 kAbsA11 = VYR_ABS32_CONSTS;
const AbsConsts32 kAbsA21 = VYR_ABS32_CONSTS;
const AbsConsts32 kAbsA24 = VYR_ABS32_CONSTS;
#undef VYR_ABS32_CONSTS

}  // namespace

const AbsConsts32* absConsts_32fc_A11() { return &kAbsA11; }
const AbsConsts32* absConsts_32fc_A21() { return &kAbsA21; }
const AbsConsts32* absConsts_32fc_A24() { return &kAbsA24; }

namespace {

// The magnitudes of eight elements from their parts; the mask of the lanes
// whose sum of squares has an exponent field of all zeros or all ones.
VYR_INLINE uint32_t absVector(__m256 re, __m256 im, __m256* out, const AbsConsts32& c) {
    const F32x8 absMask = bc32(c.absMask), cut = bc32(c.splitMask);
    const F32x8 x = absMask & F32x8(re), y = absMask & F32x8(im);
    // M = max, m = min; unordered counts as x larger, so a NaN part always
    // reaches S (as M, or through m's split).
    const F32x8 xBigger = cmpNleUQ(x, y);
    const F32x8 M = select(xBigger, x, y);
    const F32x8 m = select(xBigger, y, x);
    const F32x8 Mh = M & cut;
    const F32x8 Ml = M - Mh;
    const I32x8 apart = cmpGt(bits(M) - bits(m), I32x8(int32_t(c.gap)));
    const F32x8 mh = andNot(fromBits(apart), m & cut);
    const F32x8 ml = m - mh;
    const F32x8 Shi = Mh * Mh + mh * mh;  // exact: 5-bit heads
    const F32x8 Slo = Ml * (M + Mh) + ml * (m + mh);
    const F32x8 S0 = Slo + Shi;
    const I32x8 e = bits(S0) & I32x8(int32_t(c.expMask));
    const I32x8 bad = cmpEq(e, I32x8(0)) | cmpEq(e, I32x8(int32_t(c.expMask)));
    // A lane whose sum is zero, subnormal, infinite or NaN is decided by the
    // element routine; its root runs on 1.0, so that 0 * rsqrt(0) or
    // Inf * rsqrt(Inf) raises no invalid for a result thrown away anyway.
    const F32x8 S = select(fromBits(bad), bc32(c.one), S0);

    const F32x8 half = bc32(c.half);
    const F32x8 y0 = rsqrtEstimate(S);
    const F32x8 g0 = S * y0;
    const F32x8 h0 = half * y0;
    const F32x8 r = half - h0 * g0;
    const F32x8 h1 = h0 + h0 * r;
    const F32x8 g1 = g0 + r * g0;
    const F32x8 gh = g1 & bc32(c.resSplit);
    const F32x8 gl = g1 - gh;
    const F32x8 d = (((gh * gh - Shi) + gh * gl) - Slo) + gl * g1;
    *out = g1 - d * h1;
    return moveMask(bad);
}

// A NaN part made quiet, with its sign bit cleared.
VYR_INLINE float quietPositive(float v) { return f32bits((bitsOf(v) | 0x00400000u) & 0x7FFFFFFFu); }

// The element routine: the vector formulas inside (2^-62, 2^63), else the
// first matching rule.
VYR_INLINE float absElem_32fc(const Vyr32fc& z, const AbsConsts32& c) {
    const uint32_t ar = bitsOf(z.re) & c.absMask, ai = bitsOf(z.im) & c.absMask;
    if (ar > 0x20800000u && ar < 0x5F000000u && ai > 0x20800000u && ai < 0x5F000000u) {
        __m256 r;
        absVector(_mm256_set1_ps(z.re), _mm256_set1_ps(z.im), &r, c);
        return _mm256_cvtss_f32(r);
    }
    const uint32_t inf = c.expMask;
    if (ai == inf) return f32bits(inf);                 // im infinite
    if (ai > inf) {                                     // im NaN
        if (ar == inf) return f32bits(inf);
        return quietPositive(ar > inf ? z.re : z.im);
    }
    if (ar == inf) return f32bits(inf);                 // re infinite
    if (ar > inf) return quietPositive(z.re);           // re NaN
    if (ai == 0) return f32bits(ar);                    // im = +-0: |re|
    if (ar == 0) return f32bits(ai);                    // re = +-0: |im|
    return x87Modulus(z.re, z.im);
}

template <const AbsConsts32* (*Consts)()>
struct Abs32Kernel : FrameDefaults<Abs32Kernel<Consts>> {
    using TS = Vyr32fc;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 1>;
    using Guard = ExactTailGuard<>;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        __m256 re, im, out;
        split8(x[0][0], x[0][1], &re, &im);
        const uint32_t mask = absVector(re, im, &out, *Consts());
        r[0][0] = out;
        return mask != 0 ? 0xFFu : 0u;  // a special sum sends the whole block
    }
    // Every leftover element goes through the element routine.
    VYR_INLINE static bool scalar(const TS*, TD*) { return true; }
    VYR_INLINE static VyrStatus special(const TS* x, TD* r) {
        *r = absElem_32fc(*x, *Consts());
        return vyrOk;
    }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Abs_32fc_A11)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs32Kernel<vyr::carith::absConsts_32fc_A11>>(pSrc, pDst, len);
}
VYR_IMPL(Abs_32fc_A21)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs32Kernel<vyr::carith::absConsts_32fc_A21>>(pSrc, pDst, len);
}
VYR_IMPL(Abs_32fc_A24)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs32Kernel<vyr::carith::absConsts_32fc_A24>>(pSrc, pDst, len);
}
