// Real quotients and reciprocals over singles: Div and Inv, A11, A21, A24.
//
// A11 multiplies by the processor's reciprocal estimate, A21 refines the
// estimate by one Newton step, A24 divides.  The screen sends each divisor
// the method does not handle to the correctly rounded quotient; a divisor
// that compares equal to zero is reported as a pole.
#include <type_traits>

#include "arith/div_common.h"

namespace vyr::arith_div {
namespace {

namespace est32 {
// ((b - 2^-126 pattern) & magnitude) > bound holds for |y| below 2^-126 or
// above 1.999267578125 * 2^125 (pattern 0x7DFFE800 + 0x00800000), Inf and
// NaN included: every other divisor has a normal reciprocal estimate.
const int32_t kExpStep = 0x00800000;
const int32_t kMagMask = 0x7FFFFFFF;
const int32_t kBound = 0x7DFFE800;
const float kOne = 0x1p0f;
const uint32_t kQuietNaN = 0x7FC00000u;  // the stand-in of a flagged divisor
}  // namespace est32

VYR_INLINE I32x8 estScreen(F32x8 y) {
    const I32x8 m = (bits(y) - I32x8(est32::kExpStep)) & I32x8(est32::kMagMask);
    return cmpGt(m, I32x8(est32::kBound));
}
VYR_INLINE bool estScreen(float y) {
    const uint32_t m = (bitsOf(y) - uint32_t(est32::kExpStep)) & uint32_t(est32::kMagMask);
    return m > uint32_t(est32::kBound);
}

// The reciprocal of the method: the estimate (A11) or the estimate after
// one Newton step r' = (r + r) - ((y * r) * r) (A21).
template <class Acc, class V>
VYR_INLINE V estReciprocal(V y) {
    const V r = rcpEstimate(y);
    if constexpr (std::is_same<Acc, A11>::value) return r;
    else return (r + r) - ((y * r) * r);
}

template <class Acc, bool IsInv>
struct Div32 : FrameDefaults<Div32<Acc, IsInv>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = IsInv ? 1 : 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static constexpr bool kDivides = std::is_same<Acc, A24>::value;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F32x8 y = x[NS - 1][0];
        if constexpr (kDivides) {
            r[0][0] = IsInv ? F32x8(est32::kOne) / y : x[0][0] / y;
            return moveMask(cmpEqOQ(y, F32x8(0.0f)));
        } else {
            // A flagged divisor's quotient is recomputed; a quiet NaN in its
            // place carries the method through without a flag (the estimate
            // of a zero or a subnormal is infinite, and x * Inf or y * Inf
            // with a zero signals invalid).
            const I32x8 m = estScreen(y);
            const F32x8 q = estReciprocal<Acc>(select(fromBits(m), F32x8::fromBits(est32::kQuietNaN), y));
            r[0][0] = IsInv ? q : x[0][0] * q;
            return moveMask(m);
        }
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const float y = x[NS - 1];
        if constexpr (kDivides) {
            r[0] = IsInv ? est32::kOne / y : x[0] / y;
            return y == 0.0f;
        } else {
            const bool flagged = estScreen(y);
            const float q = estReciprocal<Acc>(select(flagged, f32bits(est32::kQuietNaN), y));
            r[0] = IsInv ? q : x[0] * q;
            return flagged;
        }
    }
    // A flagged divisor: the correctly rounded quotient; a zero is a pole.
    static VyrStatus special(const TS* x, TD* r) {
        r[0] = est32::kOne / x[0];
        return x[0] == 0.0f ? vyrWarnPole : vyrOk;
    }
    static VyrStatus special(const TS* x, const TS* y, TD* r) {
        r[0] = x[0] / y[0];
        return y[0] == 0.0f ? vyrWarnPole : vyrOk;
    }
};

}  // namespace
}  // namespace vyr::arith_div

using namespace vyr::arith_div;

VYR_IMPL(Div_32f_A11)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<Div32<A11, false>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_32f_A21)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<Div32<A21, false>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runBinary<Div32<A24, false>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Inv_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Div32<A11, true>>(pSrc, pDst, len);
}
VYR_IMPL(Inv_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Div32<A21, true>>(pSrc, pDst, len);
}
VYR_IMPL(Inv_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Div32<A24, true>>(pSrc, pDst, len);
}
