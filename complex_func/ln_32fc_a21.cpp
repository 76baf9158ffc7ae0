// Complex logarithm of singles at 21 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle the
//   mantissa of s, split into an 8-bit head and a tail, is reduced by a
//   table of 65 reciprocals with two-part logarithms and a cubic finishes;
//   near it (|s - 1| <= 0.03) a quartic in s - 1 formed in double;
//   arg z from a degree-17 odd polynomial in min/max after a true division.
// Elements with a part that is zero, below 2^-125, 2^123 or more, infinite
// or NaN are recomputed by the double-complex kernel.  Runs under the
// modes the entry sets: x87 at 64 bits, MXCSR to nearest without flushing.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/ln_32fc_body.h"
#include "complex_func/cfunc_tables.h"
#include "complex_func/cplx_kernels.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using ln32::kOneD;
constexpr uint32_t kK1 = 0x3F800000;     // 1.0
constexpr uint32_t kK2 = 0xBEFFFFFF;     // -0.4999999701976776
constexpr uint32_t kK3 = 0x3EAAC252;     // 0.3335137963294983
constexpr uint32_t kK4 = 0xBE8017A8;     // -0.2501804828643799
constexpr uint32_t kA1 = 0x3F800000;   // 1.0
constexpr uint32_t kA3 = 0xBEAAAA49;   // -0.3333304226398468
constexpr uint32_t kA5 = 0x3E4CB79F;   // 0.1999192088842392
constexpr uint32_t kA7 = 0xBE1161F8;   // -0.1419752836227417
constexpr uint32_t kA9 = 0x3DD96474;   // 0.1061486303806305
constexpr uint32_t kA11 = 0xBD987629;  // -0.07444412261247635
constexpr uint32_t kA13 = 0x3D2BC384;  // 0.041934505105018616
constexpr uint32_t kA15 = 0xBC7F2631;  // -0.015573070384562016
constexpr uint32_t kA17 = 0x3B322CC0;  // 0.0027187317609786987
constexpr uint32_t kPi2 = 0x3FC90FDB;
constexpr uint32_t kPi = 0x40490FDB;

VYR_INLINE F32x8 cf(uint32_t b) { return F32x8::fromBits(b); }
VYR_INLINE __m128 k(uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); }

// Far formula on one half (four lanes of s as doubles).
VYR_INLINE __m128 farHalfA21(F64x4 s) { return ln32::farHalfTable(s, lnTable_32fc_A21); }

// Near formula on one half.
VYR_INLINE __m128 nearHalfA21(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const __m128 t = _mm256_cvtpd_ps((M - F64x4(kOneD)) + N);
    __m128 L = _mm_add_ps(_mm_mul_ps(k(kK4), t), k(kK3));
    L = _mm_add_ps(_mm_mul_ps(L, t), k(kK2));
    L = _mm_add_ps(_mm_mul_ps(L, t), k(kK1));
    return _mm_mul_ps(L, t);
}

// arg z on eight lanes.
VYR_INLINE F32x8 argLanesA21(F32x8 x, F32x8 y) {
    const F32x8 sign = F32x8::fromBits(0x80000000u);
    const F32x8 ax = andNot(sign, x), ay = andNot(sign, y);
    const F32x8 yMajor = cmpGtOQ(ay, ax);  // not (ay <= ax)
    const F32x8 p = select(yMajor, ax ^ sign, ay);
    const F32x8 q = select(yMajor, ay, ax);
    const F32x8 b = select(yMajor, cf(kPi2), F32x8(0.0f));
    const F32x8 t = p / q;
    const F32x8 w = t * t, u = w * w;
    const F32x8 A = ((cf(kA17) * u + cf(kA13)) * u + cf(kA9)) * u + cf(kA5);
    const F32x8 Bv = ((cf(kA15) * u + cf(kA11)) * u + cf(kA7)) * u + cf(kA3);
    F32x8 th = (((Bv * w) + (A * u + cf(kA1))) * t) + b;
    const F32x8 xNeg = fromBits(shiftRightArith<31>(bits(x)));
    th = select(xNeg, (th ^ sign) + cf(kPi), th);
    return th | (y & sign);
}

}  // namespace

// Flagged lanes of a block: lane i (bit i of *laneMask) gets the narrowed
// kernel value of laneSrc[i]; other slots are not touched.
void lnSpecialLanes_32fc(const uint32_t* laneMask, int32_t laneCount, const Vyr32fc* laneSrc, Vyr32fc* laneDst) {
    for (int32_t i = 0; i < laneCount; ++i)
        if (*laneMask >> i & 1u) laneDst[i] = ln32::lnElem(laneSrc[i]);
}

namespace {

using LevelA21 = ln32::Level<false, farHalfA21, nearHalfA21, argLanesA21>;

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A21)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ln32::LnKernel32<vyr::LevelA21>>(pSrc, pDst, len); }
