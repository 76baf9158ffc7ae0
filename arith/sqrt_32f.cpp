// Square root over singles, A11, A21, A24.
//
// Positive normal x: y = est(x), the processor's reciprocal-square-root
// estimate; g = x*y ~ sqrt(x) and h = y/2 ~ 1/(2 sqrt(x)) are refined by
// multiply-add steps (no division, no square-root instruction).  Every other
// element goes through the element routine.
#include "arith/sqrt_common.h"

namespace vyr::arith_sqrt {
namespace {

struct A11 {};
struct A21 {};
struct A24 {};

namespace sqrt32 {
const float kHalf = 0x1p-1f;  // 0.5
const uint32_t kQuietNaN = 0x7FC00000u;  // the stand-in of a flagged lane
}

// d = x - g1^2.  From 2^64 on it is formed a quarter at a time,
// (x/4 - (g1/2)^2) * 4, which scales every step by a power of two and so
// rounds alike, but cannot overflow: g1 is rounded the caller's way, and
// rounded up at the largest singles g1^2 would reach +inf (and d -inf).
VYR_INLINE F32x8 residual(F32x8 x, F32x8 g1) {
    const F32x8 q(0x1p-2f), hf(0x1p-1f), four(0x1p2f), one(0x1p0f);
    const F32x8 big = cmpGeOQ(x, F32x8(0x1p64f));
    // The other lanes scale 1 instead, so they raise no flag of their own.
    const F32x8 xb = (big & x) | andNot(big, one), gb = (big & g1) | andNot(big, one);
    const F32x8 gh = gb * hf;
    const F32x8 dq = (xb * q - gh * gh) * four;
    return (big & dq) | andNot(big, x - g1 * g1);
}
VYR_INLINE float residual(float x, float g1) {
    if (bitsOf(x) - 0x5F800000u < 0x7F800000u - 0x5F800000u) {  // 2^64 <= x < inf, no compare flag
        const float gh = g1 * 0x1p-1f;
        return (x * 0x1p-2f - gh * gh) * 0x1p2f;
    }
    return x - g1 * g1;
}

template <class V>
VYR_INLINE V rootFormula(V x, A11) {
    return x * rsqrtEstimate(x);
}
template <class V>
VYR_INLINE V rootFormula(V x, A21) {
    const V y = rsqrtEstimate(x);
    const V g = x * y;
    const V h = V(sqrt32::kHalf) * y;
    const V e = V(sqrt32::kHalf) - g * h;
    return g * e + g;
}
template <class V>
VYR_INLINE V rootFormula(V x, A24) {
    const V y = rsqrtEstimate(x);
    const V g = x * y;
    const V h = V(sqrt32::kHalf) * y;
    const V e = V(sqrt32::kHalf) - g * h;
    const V g1 = g * e + g;
    const V h1 = h * e + h;
    const V d = residual(x, g1);
    return h1 * d + g1;
}

// NoSubnormals: the caller flushes subnormals; A24 then also flags the
// singles whose residual could be flushed (see screen::kLow32NoSubnormals).
template <class Acc, bool NoSubnormals>
struct Sqrt32 : FrameDefaults<Sqrt32<Acc, NoSubnormals>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // A flagged lane's result comes from the element routine; a quiet NaN
    // in its place carries the formula through without a flag (a zero or a
    // subnormal would meet 0 * Inf there and signal invalid).
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const I32x8 t = bits(x[0][0]) - I32x8(screen::kBias32);
        I32x8 m = cmpGt(t, I32x8(screen::kBound32));
        if constexpr (NoSubnormals) m = m | cmpLt(t, I32x8(screen::kLow32NoSubnormals));
        r[0][0] = rootFormula(select(fromBits(m), F32x8::fromBits(sqrt32::kQuietNaN), x[0][0]), Acc{});
        return moveMask(m);
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const int32_t t = int32_t(bitsOf(x[0]) - uint32_t(screen::kBias32));
        const bool flagged = t > screen::kBound32 || (NoSubnormals && t < screen::kLow32NoSubnormals);
        r[0] = rootFormula(select(flagged, f32bits(sqrt32::kQuietNaN), x[0]), Acc{});
        return flagged;
    }
    static VyrStatus special(const TS* x, TD* r) { return sqrtSpecialElem_32f(x, r); }
};

}  // namespace
}  // namespace vyr::arith_sqrt

using namespace vyr::arith_sqrt;

VYR_IMPL(Sqrt_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Sqrt32<A11, false>>(pSrc, pDst, len);
}
VYR_IMPL(Sqrt_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Sqrt32<A21, false>>(pSrc, pDst, len);
}
VYR_IMPL(Sqrt_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::arith::runUnaryGuardedAgainst<Sqrt32<A24, false>, Sqrt32<A24, true>>(
        vyr::arith::kMxcsrFtz | vyr::arith::kMxcsrDaz, pSrc, pDst, len);
}
