// Reciprocal square root over singles, A11, A21, A24.
//
// A11 returns the processor's reciprocal-square-root estimate, A21 adds one
// Newton step, A24 cuts the estimate to 9 bits (so y*y is exact) and
// corrects it by the cubic Taylor polynomial of (1 + t)^(-1/2) in
// t = x*y*y - 1.  All run in round to nearest with flush-to-zero off.
#include <type_traits>

#include "arith/elementwise_common.h"
#include "kernel/frame_groups.h"

namespace vyr::arith_invsqrt {
namespace {

struct A11 {};
struct A21 {};

namespace lanes32 {
const float kMinusHalf = -0x1p-1f;          // -0.5
constexpr float kThree = 0x1.8p1f;              // 3.0: Newton constant and group filler
const int32_t kScreenBias = 0x7F800000;
const int32_t kScreenBound = int32_t(0xFEFFF001u);  // signed -16781311
const int32_t kNormalBound = 0x007FFFFF;     // above: positive normal, +Inf, +NaN
const float kTwo126 = 0x1p126f;
const float kTwo63 = 0x1p63f;
const float kOne = 0x1p0f;
const uint32_t kInf = 0x7F800000u;
const uint32_t kSign = 0x80000000u;
const uint32_t kQuietNaN = 0x7FC00000u;  // the stand-in of a flagged lane
}  // namespace lanes32

VYR_INLINE __m128 formula(__m128 x, A11) { return _mm_rsqrt_ps(x); }
// One Newton step: y' = (y * -0.5) * ((x * y) * y - 3).
VYR_INLINE __m128 formula(__m128 x, A21) {
    const __m128 y = _mm_rsqrt_ps(x);
    return _mm_mul_ps(_mm_mul_ps(y, _mm_set1_ps(lanes32::kMinusHalf)),
                      _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(x, y), y), _mm_set1_ps(lanes32::kThree)));
}

template <class Acc>
struct InvSqrtLanes32 {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1;
    using Guard = VyrFpModeGuard<0x0000, 0x0200>;
    static constexpr bool readBack = false;
    static constexpr float kFiller = lanes32::kThree;

    // A flagged group is recomputed by the group routine; a quiet NaN in a
    // flagged lane's place carries the formula through without a flag (the
    // Newton step of a zero would meet 0 * Inf and signal invalid).
    VYR_INLINE static __m128 vector(__m128 x) {
        if constexpr (std::is_same<Acc, A11>::value) return formula(x, Acc{});  // the estimate raises nothing
        const __m128 m = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_add_epi32(_mm_castps_si128(x), _mm_set1_epi32(lanes32::kScreenBias)),
                                                          _mm_set1_epi32(lanes32::kScreenBound)));
        return formula(_mm_blendv_ps(x, _mm_castsi128_ps(_mm_set1_epi32(int32_t(lanes32::kQuietNaN))), m), Acc{});
    }
    // Flags every pattern outside [0x00800000, 0x7F7FF001]: the estimate
    // is not taken for the 4094 largest normals either (the group routine
    // gives them the same value).
    VYR_INLINE static uint32_t screen(__m128 x) {
        const __m128i t = _mm_add_epi32(_mm_castps_si128(x), _mm_set1_epi32(lanes32::kScreenBias));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(t, _mm_set1_epi32(lanes32::kScreenBound)))));
    }
    // invSqrtSpecialLanes_32f: subnormals of either sign are lifted by 2^126
    // (and the result scaled by 2^63); zeros give an infinity of their sign
    // (pole), +Inf gives +0, negatives the estimate's default NaN (domain).
    static void groupRoutine(__m128 x, float* r, VyrStatus* s) {
        const __m128 m = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_castps_si128(x), _mm_set1_epi32(lanes32::kNormalBound)));
        const __m128 one = _mm_set1_ps(lanes32::kOne);
        const __m128 s1 = _mm_blendv_ps(_mm_set1_ps(lanes32::kTwo126), one, m);
        const __m128 s2 = _mm_blendv_ps(_mm_set1_ps(lanes32::kTwo63), one, m);
        const __m128 xs = _mm_mul_ps(x, s1);
        const __m128 inf = _mm_castsi128_ps(_mm_set1_epi32(int32_t(lanes32::kInf)));
        const __m128 isZero = _mm_cmpeq_ps(xs, _mm_setzero_ps());
        const __m128 isInf = _mm_cmpeq_ps(xs, inf);
        // The zero and +Inf lanes take fixed results: a quiet NaN in their
        // place keeps the Newton step from signalling invalid on 0 * Inf.
        const __m128 fixed = _mm_or_ps(isZero, isInf);
        const __m128 xf = _mm_blendv_ps(xs, _mm_castsi128_ps(_mm_set1_epi32(int32_t(lanes32::kQuietNaN))), fixed);
        __m128 res = _mm_mul_ps(formula(xf, Acc{}), s2);
        const __m128 signedInf = _mm_or_ps(inf, _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(int32_t(lanes32::kSign)))));
        res = _mm_blendv_ps(res, signedInf, isZero);
        res = _mm_blendv_ps(res, _mm_setzero_ps(), isInf);
        const uint32_t neg = uint32_t(_mm_movemask_ps(_mm_cmplt_ps(xs, _mm_setzero_ps())));  // signalling
        const uint32_t zero = uint32_t(_mm_movemask_ps(isZero));
        _mm_store_ps(r, res);
        for (int k = 0; k < 4; ++k)
            s[k] = (neg >> k & 1u) ? vyrWarnDomain : (zero >> k & 1u) ? vyrWarnPole : vyrOk;
    }
};

namespace a24 {
const int32_t kScreenBias = int32_t(0x80800000u);
const int32_t kScreenBound = int32_t(0xFEFFFFFFu);  // -16777217
// Under the caller's denormals-are-zero the singles from 2^125 up are
// flagged too: y*y falls below the smallest normal there, and would be read
// as zero by the next multiplication.
const int32_t kScreenBoundDaz = int32_t(0xFD7FFFFFu);  // b from 0x7E000000 up
const uint32_t kEstMask = 0xFFFF8000u;               // the estimate cut to 9 bits
const float kC3 = -0x1.4p-2f;  // -0.3125
const float kOne = 0x1p0f;
const float kC2 = 0x1.8p-2f;   // 0.375
const float kC1 = -0x1p-1f;    // -0.5
const uint32_t kInf = 0x7F800000u;
const uint32_t kSign = 0x80000000u;
const uint32_t kQuietNaN = 0x7FC00000u;  // the stand-in of a flagged lane
}  // namespace a24

template <class V>
VYR_INLINE V cutEstimate(V x);
template <>
VYR_INLINE F32x8 cutEstimate(F32x8 x) { return rsqrtEstimate(x) & F32x8::fromBits(a24::kEstMask); }
template <>
VYR_INLINE float cutEstimate(float x) { return f32bits(bitsOf(rsqrtEstimate(x)) & a24::kEstMask); }

template <class V>
VYR_INLINE V formulaA24(V x) {
    const V y = cutEstimate(x);
    const V t = x * (y * y) - V(a24::kOne);
    const V p = ((V(a24::kC3) * t + V(a24::kC2)) * t + V(a24::kC1)) * t;
    return p * y + y;
}

// The recomputation of a flagged block or element: sqrt(z)/z in double,
// rounded to single; zeros give an infinity of their sign, +Inf gives +0.
VYR_INLINE __m128 recompute4(__m128 x) {
    const __m256d z = _mm256_cvtps_pd(x);
    const __m128 q = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sqrt_pd(z), z));
    const __m128 inf = _mm_castsi128_ps(_mm_set1_epi32(int32_t(a24::kInf)));
    const __m128 signedInf = _mm_or_ps(inf, _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(int32_t(a24::kSign)))));
    __m128 r = _mm_blendv_ps(q, signedInf, _mm_cmpeq_ps(x, _mm_setzero_ps()));
    return _mm_blendv_ps(r, _mm_setzero_ps(), _mm_cmpeq_ps(x, inf));
}

template <bool Daz>
struct InvSqrt32A24 : FrameDefaults<InvSqrt32A24<Daz>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    // The results are stored before the reports and not read back; the
    // frame stores the block buffer again after onMarked, so reading back
    // is what leaves in place a value the hook wrote.
    static constexpr bool readBack = true;
    static constexpr int32_t kBound = Daz ? a24::kScreenBoundDaz : a24::kScreenBound;

    // A flagged block is recomputed whole; a quiet NaN in a flagged lane's
    // place carries the formula through without a flag (for a zero or a
    // subnormal the estimate is infinite and t * Inf - Inf signals invalid).
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const I32x8 m = cmpGt(bits(x[0][0]) - I32x8(a24::kScreenBias), I32x8(kBound));
        r[0][0] = formulaA24(select(fromBits(m), F32x8::fromBits(a24::kQuietNaN), x[0][0]));
        return moveMask(m);
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const bool flagged = int32_t(bitsOf(x[0]) - uint32_t(a24::kScreenBias)) > kBound;
        r[0] = formulaA24(select(flagged, f32bits(a24::kQuietNaN), x[0]));
        return flagged;
    }
    // A flagged leftover element.
    static VyrStatus special(const TS* x, TD* r) {
        r[0] = _mm_cvtss_f32(recompute4(_mm_set1_ps(x[0])));
        if (x[0] == 0.0f) return vyrWarnPole;
        if (_mm_movemask_ps(_mm_cmp_ss(_mm_set_ss(x[0]), _mm_setzero_ps(), _CMP_LT_OS)) & 1) return vyrWarnDomain;  // signalling
        return vyrOk;
    }
    // A flagged block is recomputed whole and stored; then every pole of the
    // block is reported, then every domain error, each in element order.
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<InvSqrt32A24>& c, uint32_t, int32_t start, TSx (*in)[Bx], TDx (*out)[Bx]) {
        const __m256 x = _mm256_load_ps(in[0]);
        const __m128 lo = _mm256_castps256_ps128(x), hi = _mm256_extractf128_ps(x, 1);
        _mm_store_ps(out[0], recompute4(lo));
        _mm_store_ps(out[0] + 4, recompute4(hi));
        for (int k = 0; k < 8; ++k) c.dst[0][start + k] = out[0][k];
        const uint32_t zero = moveMask(cmpEqOQ(F32x8(x), F32x8(0.0f)));
        const uint32_t neg = uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OS)));
        for (int k = 0; k < 8; ++k)
            if (zero >> k & 1u) reportStep<InvSqrt32A24>(c, vyrWarnPole, start + k, &out[0][k]);
        for (int k = 0; k < 8; ++k)
            if (neg >> k & 1u) reportStep<InvSqrt32A24>(c, vyrWarnDomain, start + k, &out[0][k]);
    }
};

}  // namespace
}  // namespace vyr::arith_invsqrt

using namespace vyr::arith_invsqrt;

VYR_IMPL(InvSqrt_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runGroupsUnary<InvSqrtLanes32<A11>>(pSrc, pDst, len);
}
VYR_IMPL(InvSqrt_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runGroupsUnary<InvSqrtLanes32<A21>>(pSrc, pDst, len);
}
VYR_IMPL(InvSqrt_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::arith::runUnaryGuardedAgainst<InvSqrt32A24<false>, InvSqrt32A24<true>>(vyr::arith::kMxcsrDaz,
                                                                                      pSrc, pDst, len);
}
