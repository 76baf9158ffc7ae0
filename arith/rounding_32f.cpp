// Rounding functions over singles: Ceil, Floor, Trunc, Rint, NearbyInt,
// Round.  Exact, under the caller's MXCSR; nothing is reported.
#include "arith/rounding.h"

namespace vyr::arith_round {
namespace {

namespace round32 {
const uint32_t kSign = 0x80000000u;
const float kC = 0x1p23f;   // 8388608: every single of magnitude >= C is an integer
const float kHalf = 0x1p-1f;
const float kOne = 0x1p0f;
}  // namespace round32

// t = (a + C) - C of the method, for 0 <= a < C the integer nearest a with
// ties to even, under every caller rounding mode: the sum a + C is formed as
// the method forms it, for its flags (inexact when a is not an integer or
// the sum rounds, invalid for a signalling NaN), while the integer itself
// comes from the rounding instruction with round-to-nearest fixed and
// exceptions suppressed.  Under round-to-nearest both give the same value;
// under the other modes (a + C) - C would be a rounded the caller's way
// (Round(1.2) = 2 rounding up, Round(-0.98) = -0 rounding down).
VYR_INLINE F32x8 nearestOf(F32x8 a, F32x8 c) {
    __m256 sum = a;
    __asm__ volatile("vaddps %1, %0, %0" : "+x"(sum) : "x"(c.v));
    (void)sum;
    return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
VYR_INLINE float nearestOf(float a, float c) {
    __m128 sum = _mm_set_ss(a);
    __asm__ volatile("vaddss %1, %0, %0" : "+x"(sum) : "x"(_mm_set_ss(c)));
    (void)sum;
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(a), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Halves away from zero.  Under round to nearest (a + C) - C is a rounded
// to an integer with ties to even; a tie that went down is moved up.
struct Round32 : FrameDefaults<Round32> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F32x8 sign = F32x8::fromBits(round32::kSign), c(round32::kC);
        const F32x8 a = andNot(sign, x[0][0]);
        const F32x8 s = x[0][0] & sign;
        const uint32_t mask = moveMask(cmpGtOQ(a, c));
        F32x8 t = nearestOf(a, c);
        const F32x8 tie = cmpEqOQ(a - t, F32x8(round32::kHalf));
        t = t + (tie & F32x8(round32::kOne));  // adds 0 elsewhere: exact
        r[0][0] = t | s;
        return mask;
    }
    // A leftover element: the same steps; its test a > C is signalling.
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const uint32_t b = bitsOf(x[0]);
        const float a = f32bits(b & ~round32::kSign);
        float t = nearestOf(a, round32::kC);
        if (a - t == round32::kHalf) t = t + round32::kOne;
        r[0] = f32bits(bitsOf(t) | (b & round32::kSign));
        return (_mm_movemask_ps(_mm_cmp_ss(_mm_set_ss(a), _mm_set_ss(round32::kC), _CMP_GT_OS)) & 1) != 0;
    }
    // Above C the element is already integral: copied bit for bit.
    static VyrStatus special(const TS* x, TD* r) {
        r[0] = x[0];
        return vyrOk;
    }
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<Round32>&, uint32_t mask, int32_t, TSx (*in)[Bx], TDx (*out)[Bx]) {
        for (int k = 0; k < Bx; ++k)
            if (mask >> k & 1u) out[0][k] = in[0][k];
    }
};

}  // namespace
}  // namespace vyr::arith_round

using namespace vyr::arith_round;

VYR_IMPL(Ceil_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<float, kCeil, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Floor_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<float, kFloor, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Trunc_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<float, kTrunc, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Rint_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<float, kRint, 8>>(pSrc, pDst, len);
}
VYR_IMPL(NearbyInt_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<float, kNearbyInt, 8>>(pSrc, pDst, len);
}
VYR_IMPL(Round_32f)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Round32>(pSrc, pDst, len);
}
