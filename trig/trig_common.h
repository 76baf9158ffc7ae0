// Small helpers of the trigonometric family: constants written as bit
// patterns, and the few SIMD steps its kernels need beyond the shared layer.
#ifndef VYR_TRIG_COMMON_H
#define VYR_TRIG_COMMON_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"

namespace vyr {

// Constants from their bit patterns, usable in constant expressions.
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

namespace trigsimd {

// Ordered, signalling "a > b" on one element: raises invalid for any NaN
// operand, as the element tails' screens do (comiss / comisd).
VYR_INLINE bool greaterSignalling(float a, float b) { return _mm_comigt_ss(_mm_set_ss(a), _mm_set_ss(b)) != 0; }
VYR_INLINE bool greaterSignalling(double a, double b) { return _mm_comigt_sd(_mm_set_sd(a), _mm_set_sd(b)) != 0; }

VYR_INLINE F32x8 absBits(F32x8 x) { return x & F32x8::fromBits(0x7FFFFFFFu); }
VYR_INLINE F64x4 absBits(F64x4 x) { return x & F64x4::fromBits(0x7FFFFFFFFFFFFFFFull); }

// The lowest bit of each lane's pattern moved to the sign position.
VYR_INLINE F32x8 lowBitToSign(F32x8 t) { return fromBits(shiftLeft<31>(bits(t))); }
VYR_INLINE F64x4 lowBitToSign(F64x4 t) { return fromBits(shiftLeft<63>(bits(t))); }

// Lanes whose exponent field is all ones (infinities and NaNs), as a mask.
VYR_INLINE uint32_t allOnesExponent(F32x8 x) {
    I32x8 e = bits(x) & I32x8(0x7F800000);
    return moveMask(cmpEq(e, I32x8(0x7F800000)));
}
VYR_INLINE uint32_t allOnesExponent(F64x4 x) {
    // The high word of each double holds its exponent field.
    __m128i hi = highWords(x);
    __m128i e = _mm_and_si128(hi, _mm_set1_epi32(0x7FF00000));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(e, _mm_set1_epi32(0x7FF00000)))));
}

// Lane 0 of a vector.
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

}  // namespace trigsimd
}  // namespace vyr

#endif
