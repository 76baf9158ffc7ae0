// Complex logarithm of singles at 24 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle the
//   mantissa of s, split into an 8-bit head and a tail, is reduced by a
//   table of 65 reciprocals with two-part logarithms and a cubic finishes;
//   near it (|s - 1| <= 0.03) a quartic in s - 1, all in double;
//   arg z reduced to one of five intervals of |y|/|x| (centres 0, 1/2, 1, 2,
//   infinity), the quotient from a refined reciprocal estimate in double,
//   split into two singles, and a degree-9 odd polynomial.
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

using cfunc::f64c;

using ln32::kOneD;
constexpr double kN1 = f64c(0x3FEFFFFFF513801B);  // 0.9999999796527875
constexpr double kN2 = f64c(0xBFDFFFFFD7F0886A);  // -0.4999999626908279
constexpr double kN3 = f64c(0x3FD5584A45EEEF6F);  // 0.3335138018553527
constexpr double kN4 = f64c(0xBFD002F5040E29D7);  // -0.25018048664119646
constexpr uint32_t kOneF = 0x3F800000;
constexpr uint32_t kHalf = 0x3F000000;
// Interval limits of |y|/|x|.
constexpr uint32_t kLim0 = 0x3EC00000;  // 0.375
constexpr uint32_t kLim1 = 0x3F3851EC;  // 0.72000003
constexpr uint32_t kLim2 = 0x3FE00000;  // 1.75
constexpr uint32_t kLim3 = 0x402C0000;  // 2.6875
// Base angles, high and low.
constexpr uint32_t kAtanHalfHi = 0x3EED6338, kAtanHalfLo = 0x31AC3768;  // atan(1/2)
constexpr uint32_t kPi4Hi = 0x3F490FD8, kPi4Lo = 0x34288858;            // pi/4
constexpr uint32_t kAtan2Hi = 0x3F8DB710, kAtan2Lo = 0xB4DA2880;        // atan 2
constexpr uint32_t kPi2Hi = 0x3FC90FD8, kPi2Lo = 0x34A88858;            // pi/2
constexpr uint32_t kPiHi = 0x40490FE0, kPiLoNeg = 0x35ABBBD3;           // pi, minus its low part (-1.2795157e-6)
constexpr uint32_t kT3 = 0xBEAAAA6C;  // -0.33333147
constexpr uint32_t kT5 = 0x3E4CAA3B;  // 0.19986813
constexpr uint32_t kT7 = 0xBE0F4E4E;  // -0.13994715
constexpr uint32_t kT9 = 0x3DAE1329;  // 0.084997483

VYR_INLINE F32x8 cf(uint32_t b) { return F32x8::fromBits(b); }
VYR_INLINE __m128 k(uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); }

// Far formula on one half (four lanes of s as doubles).
VYR_INLINE __m128 farHalfA24(F64x4 s) { return ln32::farHalfTable(s, lnTable_32fc_A24); }

// Near formula on one half, in double: t = s - 1 with one rounding.
VYR_INLINE __m128 nearHalfA24(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const F64x4 t = (M - F64x4(kOneD)) + N;
    const F64x4 L = (((F64x4(kN4) * t + F64x4(kN3)) * t + F64x4(kN2)) * t + F64x4(kN1)) * t;
    return _mm256_cvtpd_ps(L);
}

// arg z on one half (four lanes).
VYR_INLINE __m128 argHalf(__m128 x, __m128 y) {
    const __m128 sign = k(0x80000000u);
    const __m128 ax = _mm_andnot_ps(sign, x), ay = _mm_andnot_ps(sign, y);
    const __m128 ge0 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim0), ax));
    const __m128 ge1 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim1), ax));
    const __m128 ge2 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim2), ax));
    const __m128 gt3 = _mm_cmpgt_ps(ay, _mm_mul_ps(k(kLim3), ax));
    const __m128 half = k(kHalf), two = _mm_add_ps(k(kOneF), k(kOneF));
    // Interval by interval, later ones overriding: num, den, base angle.
    __m128 num = ay, den = ax, bh = _mm_setzero_ps(), bl = _mm_setzero_ps();
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, _mm_mul_ps(half, ax)), ge0);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, _mm_mul_ps(half, ay)), ge0);
    bh = _mm_blendv_ps(bh, k(kAtanHalfHi), ge0);
    bl = _mm_blendv_ps(bl, k(kAtanHalfLo), ge0);
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, ax), ge1);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, ay), ge1);
    bh = _mm_blendv_ps(bh, k(kPi4Hi), ge1);
    bl = _mm_blendv_ps(bl, k(kPi4Lo), ge1);
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, _mm_mul_ps(two, ax)), ge2);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, _mm_mul_ps(two, ay)), ge2);
    bh = _mm_blendv_ps(bh, k(kAtan2Hi), ge2);
    bl = _mm_blendv_ps(bl, k(kAtan2Lo), ge2);
    num = _mm_blendv_ps(num, _mm_xor_ps(ax, sign), gt3);
    den = _mm_blendv_ps(den, ay, gt3);
    bh = _mm_blendv_ps(bh, k(kPi2Hi), gt3);
    bl = _mm_blendv_ps(bl, k(kPi2Lo), gt3);
    // Quotient: r0 (1 + e)(1 + e^2) with e = 1 - r0 den, in double.
    const F64x4 r0 = _mm256_cvtps_pd(_mm_rcp_ps(den));
    const F64x4 denD = _mm256_cvtps_pd(den);
    const F64x4 d = r0 * denD;
    const F64x4 twoD(2.0);
    const F64x4 r = ((((twoD - d) - d) + d * d) * (twoD - d)) * r0;
    const F64x4 q = r * F64x4(_mm256_cvtps_pd(num));
    const F64x4 qh = q & F64x4::fromBits(0xFFFFFFFFE0000000ull);
    const __m128 QH = _mm256_cvtpd_ps(qh), QL = _mm256_cvtpd_ps(q - qh);
    const __m128 w = _mm_mul_ps(QH, QH), w2 = _mm_mul_ps(w, w);
    const __m128 A = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kT9), w2), k(kT5)), w2),
                                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kT7), w2), k(kT3)), w));
    const __m128 xNeg = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
    const __m128 kk = _mm_and_ps(xNeg, k(kPiLoNeg));
    const __m128 s1 = _mm_add_ps(kk, _mm_add_ps(bl, QL));
    const __m128 s2 = _mm_add_ps(s1, _mm_mul_ps(A, QH));
    const __m128 s3 = _mm_add_ps(s2, QH);
    const __m128 s4 = _mm_add_ps(s3, bh);
    const __m128 th = _mm_blendv_ps(s4, _mm_add_ps(_mm_xor_ps(s4, sign), k(kPiHi)), xNeg);
    return _mm_or_ps(th, _mm_and_ps(y, sign));
}

VYR_INLINE F32x8 argLanesA24(F32x8 x, F32x8 y) {
    const __m128 lo = argHalf(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y));
    const __m128 hi = argHalf(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

using LevelA24 = ln32::Level<true, farHalfA24, nearHalfA24, argLanesA24>;

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A24)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ln32::LnKernel32<vyr::LevelA24>>(pSrc, pDst, len); }
