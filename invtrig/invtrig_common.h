// Small helpers of the inverse trigonometric family: constants from their
// bit patterns, sign and magnitude bits, operations whose operand order is
// fixed, the seeds built from the processor's estimates, and the lane-0
// read-out that lets a kernel's element tail run the block formula itself.
#ifndef VYR_INVTRIG_COMMON_H
#define VYR_INVTRIG_COMMON_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "kernel/table_index.h"
#include "trig/fixed_order.h"

namespace vyr {
namespace invtrig {

// Constants from their bit patterns, usable in constant expressions.
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

constexpr uint32_t kSign32 = 0x80000000u;
constexpr uint64_t kSign64 = 0x8000000000000000ull;

// The A26 polynomial of the double arctangent in the square s of the
// reduced argument, p0 + p1 s + ... + p9 s^9 (the plain and the
// two-argument forms share it).
inline constexpr double kAtanA26[10] = {
    f64c(0x3FEFFFFFFEB5A845),  // 0.99999999759644054
    f64c(0xBFD55553391CE4C9),  // -0.33333283021381682
    f64c(0x3FC999069C08617C),  // 0.19998247736726771
    f64c(0xBFC2414862594647),  // -0.14261727144416822
    f64c(0x3FBC0236E7018BA7),  // 0.10940879001422719
    f64c(0xBFB56FCD7489159A),  // -0.083737221671148637
    f64c(0x3FAD6EE2DACE07AF),  // 0.05748661919552888
    f64c(0xBF9F791909CB44C4),  // -0.030735388968257352
    f64c(0x3F85E36A8CED7474),  // 0.010687668252723471
    f64c(0xBF5C95B5AB286A02),  // -0.001744677935340833
};

// ------------------------------------------------------------ sign bits
// The default quiet NaN, fed to the formulas on the lanes the screen
// hands to the element routines: no arithmetic step raises a flag on it.
VYR_INLINE F32x8 quietNaN32() { return F32x8::fromBits(0x7FC00000u); }
VYR_INLINE F64x4 quietNaN64() { return F64x4::fromBits(0x7FF8000000000000ull); }

VYR_INLINE F32x8 signOf(F32x8 x) { return x & F32x8::fromBits(kSign32); }
VYR_INLINE F64x4 signOf(F64x4 x) { return x & F64x4::fromBits(kSign64); }
VYR_INLINE F32x8 absOf(F32x8 x) { return x & F32x8::fromBits(0x7FFFFFFFu); }
VYR_INLINE F64x4 absOf(F64x4 x) { return x & F64x4::fromBits(0x7FFFFFFFFFFFFFFFull); }
VYR_INLINE F32x8 negAbs(F32x8 x) { return x | F32x8::fromBits(kSign32); }
VYR_INLINE F64x4 negAbs(F64x4 x) { return x | F64x4::fromBits(kSign64); }
// All-ones lanes where the sign bit of x is set.
VYR_INLINE F32x8 negativeMask(F32x8 x) { return fromBits(shiftRightArith<31>(bits(x))); }
VYR_INLINE F64x4 negativeMask(F64x4 x) {
    const __m128i h = highWords(x);
    const __m128i m = _mm_srai_epi32(h, 31);
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(m, m)),
                                                       _mm_unpackhi_epi32(m, m), 1));
}

// ------------------------------------------------------------ fixed order
// a*b and a+b with a as the first source operand (fixed_order.h).
using fixedorder::addFirst;
using fixedorder::mulFirst;
VYR_INLINE float addFirst(float a, float b) {
    float r;
    __asm__("vaddss %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));
    return r;
}
VYR_INLINE double addFirst(double a, double b) {
    double r;
    __asm__("vaddsd %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));
    return r;
}

// ------------------------------------------------------------ lane 0
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

// ------------------------------------------------------------ doubles
// Doubles whose high words are h (four lanes) and whose low words are zero.
VYR_INLINE F64x4 fromHighWords(__m128i h) {
    const __m128i z = _mm_setzero_si128();
    return _mm256_castsi256_pd(
        _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, h)), _mm_unpackhi_epi32(z, h), 1));
}

// The reciprocal seed of four positive doubles d from the single-precision
// estimate: f = 1 + the first 20 fraction bits of d, g = rcp(f), and the
// seed is the double whose high word is
//     (bits(g) >> 3) - 0x07F00000 + (0x7FE00000 - (h AND 0xFFF00000))
// (wrapping 32-bit arithmetic, h the high word of d) and whose low word is
// zero: g's fraction cut to 20 bits, times 2^(1023 - E(d)).
VYR_INLINE F64x4 reciprocalSeed(F64x4 d) {
    const __m128i h = highWords(d);
    const __m128i f = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(h, 3), _mm_set1_epi32(0x007FFFFF)),
                                   _mm_set1_epi32(0x3F800000));
    const __m128i g = _mm_castps_si128(_mm_rcp_ps(_mm_castsi128_ps(f)));
    const __m128i e = _mm_sub_epi32(_mm_set1_epi32(0x7FE00000), _mm_and_si128(h, _mm_set1_epi32(int32_t(0xFFF00000u))));
    const __m128i r = _mm_add_epi32(_mm_sub_epi32(_mm_srli_epi32(g, 3), _mm_set1_epi32(0x07F00000)), e);
    return fromHighWords(r);
}

// The single-precision reciprocal-square-root estimate of four doubles,
// each first rounded to single, widened back to double.
VYR_INLINE F64x4 rsqrtSeed(F64x4 z) { return toF64(_mm_rsqrt_ps(toF32(z))); }

// Lanes whose bit pattern (sign cleared) lies outside [lo, 2^31) as the
// screens of the arc tangents test it: (u - offset) as a signed integer at
// least `bound`, written as a greater-than against bound - 1.
template <uint32_t Offset, uint32_t Bound>
VYR_INLINE __m128i outsideRange(__m128i u) {
    return _mm_cmpgt_epi32(_mm_sub_epi32(u, _mm_set1_epi32(int32_t(Offset))), _mm_set1_epi32(int32_t(Bound - 1)));
}
template <uint32_t Offset, uint32_t Bound>
VYR_INLINE I32x8 outsideRange(I32x8 u) {
    return {outsideRange<Offset, Bound>(u.lo), outsideRange<Offset, Bound>(u.hi)};
}
// The high words of |x| for four doubles.
VYR_INLINE __m128i absHighWords(F64x4 x) { return _mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFFFFFF)); }

}  // namespace invtrig
}  // namespace vyr

#endif
