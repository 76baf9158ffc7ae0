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
    const V d = x - g1 * g1;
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

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = rootFormula(x[0][0], Acc{});
        const I32x8 t = bits(x[0][0]) - I32x8(screen::kBias32);
        if constexpr (NoSubnormals)
            return moveMask(cmpGt(t, I32x8(screen::kBound32)) | cmpLt(t, I32x8(screen::kLow32NoSubnormals)));
        else
            return moveMask(cmpGt(t, I32x8(screen::kBound32)));
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        r[0] = rootFormula(x[0], Acc{});
        const int32_t t = int32_t(bitsOf(x[0]) - uint32_t(screen::kBias32));
        return t > screen::kBound32 || (NoSubnormals && t < screen::kLow32NoSubnormals);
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
