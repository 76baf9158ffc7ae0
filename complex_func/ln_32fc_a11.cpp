// Complex logarithm of singles at 11 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle from
//   the exponent and the top 20 mantissa bits of s with a degree-5
//   polynomial, near it (|s - 1| <= 0.03) from s - 1 formed in double with a
//   quadratic;
//   arg z from a degree-7 odd polynomial in min/max (reciprocal estimate and
//   one Newton step) and the octant.
// Elements with a part that is zero, below 2^-125, 2^123 or more, infinite
// or NaN are recomputed by the double-complex kernel.  Runs under the
// modes the entry sets: x87 at 64 bits, MXCSR to nearest without flushing.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/ln_32fc_body.h"
#include "complex_func/cplx_kernels.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f64c;

using ln32::kOneD;
constexpr uint32_t kK1 = 0x3F8004ED;  // 1.0001503229141235
constexpr uint32_t kK2 = 0xBF0009DB;  // -0.5001503825187683
constexpr uint32_t kC1 = 0x3F7FFD83;  // 0.9999620318412781
constexpr uint32_t kC2 = 0xBEFFACF8;  // -0.49936652183532715
constexpr uint32_t kC3 = 0x3EAC4F2A;  // 0.33654147386550903
constexpr uint32_t kC4 = 0xBE8B912B;  // -0.2725919187068939
constexpr uint32_t kC5 = 0x3E3623C0;  // 0.1778707504272461
constexpr uint32_t kLn2 = 0x3F317218;  // 0.6931471824645996
constexpr uint32_t kSplitAdd = 0x00095F61;
constexpr uint32_t kBiasShifter = 0x4B0003FF;  // 2^23 + 1023
constexpr uint32_t kB1 = 0x3F7FF145;  // 0.999775230884552
constexpr uint32_t kB3 = 0xBEA6A8A3;  // -0.3255053460597992
constexpr uint32_t kB5 = 0x3E1E481B;  // 0.15457193553447723
constexpr uint32_t kB7 = 0xBD324820;  // -0.0435258150100708
constexpr uint32_t kPi2 = 0x3FC90FDB;
constexpr uint32_t kPi = 0x40490FDB;
constexpr uint32_t kTwo = 0x40000000;
constexpr uint32_t kOneF = 0x3F800000;

VYR_INLINE F32x8 cf(uint32_t b) { return F32x8::fromBits(b); }

// Far formula on one half (four lanes of s as doubles).
VYR_INLINE __m128 farHalfA11(F64x4 s) {
    const __m128i h = highWords(s);
    const __m128i F = _mm_and_si128(h, _mm_set1_epi32(0x000FFFFF));
    const __m128i C = _mm_and_si128(_mm_add_epi32(F, _mm_set1_epi32(kSplitAdd)), _mm_set1_epi32(0x00100000));
    const __m128 m = _mm_castsi128_ps(_mm_slli_epi32(_mm_or_si128(F, _mm_xor_si128(C, _mm_set1_epi32(0x07F00000))), 3));
    const __m128i eb = _mm_or_si128(
        _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(h, _mm_set1_epi32(int32_t(0xFFF00000u))), C), 20),
        _mm_set1_epi32(0x4B000000));
    const __m128 e = _mm_sub_ps(_mm_castsi128_ps(eb), _mm_castsi128_ps(_mm_set1_epi32(kBiasShifter)));
    const __m128 r = _mm_sub_ps(m, _mm_castsi128_ps(_mm_set1_epi32(kOneF)));
    auto k = [](uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); };
    __m128 p = _mm_add_ps(_mm_mul_ps(k(kC5), r), k(kC4));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC3));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC2));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC1));
    p = _mm_mul_ps(p, r);
    return _mm_add_ps(p, _mm_mul_ps(e, k(kLn2)));
}

// Near formula on one half.
VYR_INLINE __m128 nearHalfA11(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const __m128 t = _mm256_cvtpd_ps((M - F64x4(kOneD)) + N);
    auto k = [](uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); };
    return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kK2), t), k(kK1)), t);
}

// arg z on eight lanes.
VYR_INLINE F32x8 argLanesA11(F32x8 x, F32x8 y) {
    const F32x8 sign = F32x8::fromBits(0x80000000u);
    const F32x8 ax = andNot(sign, x), ay = andNot(sign, y);
    const F32x8 yMajor = cmpGtOQ(ay, ax);  // not (ay <= ax)
    const F32x8 p = select(yMajor, ax ^ sign, ay);
    const F32x8 q = select(yMajor, ay, ax);
    const F32x8 b = select(yMajor, cf(kPi2), F32x8(0.0f));
    F32x8 R = rcpEstimate(q);
    R = (cf(kTwo) - q * R) * R;
    const F32x8 t = p * R;
    const F32x8 w = t * t, u = w * w;
    const F32x8 A = ((cf(kB7) * u + cf(kB3)) * w) + (cf(kB5) * u + cf(kB1));
    F32x8 th = A * t + b;
    const F32x8 xNeg = fromBits(shiftRightArith<31>(bits(x)));
    th = select(xNeg, (th ^ sign) + cf(kPi), th);
    return th | (y & sign);
}

using LevelA11 = ln32::Level<false, farHalfA11, nearHalfA11, argLanesA11>;

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A11)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ln32::LnKernel32<vyr::LevelA11>>(pSrc, pDst, len); }
