// Power three-halves, single precision: vyrsPow3o2_32f_A11, _A21, _A24.
//
// All three start from the processor's reciprocal-square-root estimate y of x
// and use no division and no square root:
//   A11: one Newton step to s = sqrt(x), result s s s (within 2^-11);
//   A21: y cut to 9 bits, x cut into xh + xl, y (1 + p(eps)) with the cubic
//        series of (1 + eps)^(-1/2), s = sqrt(x) summed from its parts, s x;
//   A24: y cut to 8 bits, the same series, result m^2 x^(-1/2) for the
//        significand m from split products, scaled twice by the power of two
//        of x (within 1 ulp).
// A negative argument (-Inf and negative subnormals included) gives the
// default NaN and is reported with status 19.
#include "arith/pow3o2_common.h"

namespace vyr::pow3o2 {

struct Pow3o2BlockA11 {
    uint32_t one;          // 1.0 (quiets a NaN)
    uint32_t subScale;     // 2^26
    uint32_t subUnscale;   // 2^-13
    uint32_t screenBound;  // 0x7F7FFFFF
    uint32_t absMask;      // 0x7FFFFFFF
    uint32_t zero;         // 0.0
    uint32_t minusHalf;    // -0.5
    uint32_t three;        // 3.0
};

// A21 (split 0xFFFF8000, sign mask) and A24 (split 0xFFFF0000, fraction and
// exponent masks; no sign mask).
struct Pow3o2BlockSplit {
    uint32_t subScale;     // 2^26
    uint32_t subUnscale;   // 2^-13
    uint32_t screenBound;  // 0x7F7FFFFF
    uint32_t absMask;      // 0x7FFFFFFF
    uint32_t zero;         // 0.0
    uint32_t splitMask;    // A21 0xFFFF8000, A24 0xFFFF0000
    uint32_t c3;           // -0.3125 = -5/16
    uint32_t one;          // 1.0
    uint32_t c2;           // 0.375 = 3/8
    uint32_t c1;           // -0.5
    uint32_t signMask;     // 0x80000000 (A21)
    uint32_t fracMask;     // 0x007FFFFF (A24)
    uint32_t expMask;      // 0x7F800000 (A24)
};

namespace {

constexpr Pow3o2BlockA11 kA11 = {0x3F800000u, 0x4C800000u, 0x39000000u, 0x7F7FFFFFu,
                                 0x7FFFFFFFu, 0x00000000u, 0xBF000000u, 0x40400000u};
constexpr Pow3o2BlockSplit kA21 = {0x4C800000u, 0x39000000u, 0x7F7FFFFFu, 0x7FFFFFFFu, 0x00000000u,
                                   0xFFFF8000u, 0xBEA00000u, 0x3F800000u, 0x3EC00000u, 0xBF000000u,
                                   0x80000000u, 0,           0};
constexpr Pow3o2BlockSplit kA24 = {0x4C800000u, 0x39000000u, 0x7F7FFFFFu, 0x7FFFFFFFu, 0x00000000u,
                                   0xFFFF0000u, 0xBEA00000u, 0x3F800000u, 0x3EC00000u, 0xBF000000u,
                                   0,           0x007FFFFFu, 0x7F800000u};

}  // namespace

const Pow3o2BlockA11* pow3o2Block32A11() { return &kA11; }
const Pow3o2BlockSplit* pow3o2Block32A21() { return &kA21; }
const Pow3o2BlockSplit* pow3o2Block32A24() { return &kA24; }

namespace {

VYR_INLINE F32x8 bc(uint32_t b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(b))); }
VYR_INLINE I32x8 ibc(uint32_t b) { return I32x8(int32_t(b)); }

// The lanes whose screening value v is infinite or NaN.
VYR_INLINE uint32_t flagged(F32x8 v, uint32_t absMask, uint32_t bound) {
    return moveMask(cmpGt(bits(v) & ibc(absMask), ibc(bound)));
}

// The estimate, replaced by 0 where x is a zero, optionally cut by a mask.
VYR_INLINE F32x8 estimate(F32x8 x, uint32_t zero) {
    return andNot(cmpEqOQ(x, bc(zero)), rsqrtEstimate(x));
}

VYR_INLINE bool positiveNormal32(float x) { return int32_t(bitsOf(x) - 0x80800000u) <= -16777217; }

// pow3o2SpecialElem_32f for an element that is not a positive normal.
VYR_INLINE VyrStatus elem32(float x, float* r, uint32_t one) {
    uint32_t b = bitsOf(x);
    uint32_t a = b & 0x7FFFFFFFu;
    if (a == 0) { *r = x; return vyrOk; }
    if (b == 0x7F800000u) { *r = x; return vyrOk; }
    if (a > 0x7F800000u) { *r = x * opaque(f32bits(one)); return vyrOk; }  // the NaN made quiet
    if (b & 0x80000000u) { *r = f32bits(0xFFC00000u); return vyrWarnDomain; }  // -Inf too
    *r = 0.0f;  // a positive subnormal: the power lies below 2^-189
    return vyrOk;
}

// The scalar members every single kernel shares: one element through the
// block, and the per-element step with the block's 1.
template <class Self, auto Blk>
struct Scalar32 {
    using T = float;
    using V = F32x8;
    static bool positiveNormal(float x) { return positiveNormal32(x); }
    static float one(float x) {
        F32x8 r;
        Self::block(F32x8(x), &r);
        return _mm256_cvtss_f32(r);
    }
    static VyrStatus elem(float x, float* r) { return elem32(x, r, Blk()->one); }
};

template <const Pow3o2BlockA11* (*Blk)()>
struct ImplA11 : Scalar32<ImplA11<Blk>, Blk> {
    static constexpr int N = 2;
    VYR_INLINE static uint32_t block(F32x8 x, F32x8* r) {
        const Pow3o2BlockA11& c = *Blk();
        F32x8 y = estimate(x, c.zero);
        F32x8 g = x * y;
        F32x8 w = y * g;
        F32x8 s = (w - bc(c.three)) * (g * bc(c.minusHalf));  // sqrt(x), one Newton step
        *r = (s * s) * s;
        return flagged(g, c.absMask, c.screenBound);
    }
};

template <const Pow3o2BlockSplit* (*Blk)()>
struct ImplA21 : Scalar32<ImplA21<Blk>, Blk> {
    static constexpr int N = 1;
    VYR_INLINE static uint32_t block(F32x8 x, F32x8* r) {
        const Pow3o2BlockSplit& c = *Blk();
        F32x8 cut = bc(c.splitMask);
        F32x8 y = estimate(x, c.zero) & cut;  // 9 significant bits
        F32x8 xh = x & cut;
        F32x8 xl = x - xh;  // exact
        F32x8 w = y * y;    // exact
        F32x8 eps = w * xl + (xh * w - bc(c.one));  // x y^2 - 1
        F32x8 p = ((bc(c.c3) * eps + bc(c.c2)) * eps + bc(c.c1)) * eps;
        F32x8 s = (((p * y) * x) + xl * y) + xh * y;  // sqrt(x) = x y (1 + p)
        s = s | (x & bc(c.signMask));
        *r = s * x;
        return flagged(xh * y, c.absMask, c.screenBound);
    }
};

template <const Pow3o2BlockSplit* (*Blk)()>
struct ImplA24 : Scalar32<ImplA24<Blk>, Blk> {
    static constexpr int N = 1;
    VYR_INLINE static uint32_t block(F32x8 x, F32x8* r) {
        const Pow3o2BlockSplit& c = *Blk();
        F32x8 cut = bc(c.splitMask);
        F32x8 y = estimate(x, c.zero) & cut;  // 8 significant bits
        F32x8 xh = x & cut;
        F32x8 xl = x - xh;
        F32x8 w = y * y;
        F32x8 wxl = w * xl;
        F32x8 eps = wxl + (xh * w - bc(c.one));
        F32x8 p = ((bc(c.c3) * eps + bc(c.c2)) * eps + bc(c.c1)) * eps;
        F32x8 t = p * y;
        F32x8 m = (x & bc(c.fracMask)) | bc(c.one);  // significand in [1, 2)
        F32x8 P = x & bc(c.expMask);                 // power of two of x
        F32x8 mh = m & cut;
        F32x8 ml = m - mh;
        // y (1 + p) m^2, with m^2 = mh^2 + mh ml + m ml, low terms first.
        F32x8 a = (t * m) * m;
        a = a + (y * m) * ml;
        a = a + (ml * mh) * y;
        a = a + y * (mh * mh);
        *r = (a * P) * P;
        return flagged(wxl, c.absMask, c.screenBound);
    }
};

using Pow3o2A11 = Pow3o2Kernel<ImplA11<pow3o2Block32A11>>;
using Pow3o2A21 = Pow3o2Kernel<ImplA21<pow3o2Block32A21>>;
using Pow3o2A24 = Pow3o2Kernel<ImplA24<pow3o2Block32A24>>;

}  // namespace
}  // namespace vyr::pow3o2

VYR_IMPL(Pow3o2_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A11>(pSrc, pDst, len);
}
VYR_IMPL(Pow3o2_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A21>(pSrc, pDst, len);
}
VYR_IMPL(Pow3o2_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A24>(pSrc, pDst, len);
}
