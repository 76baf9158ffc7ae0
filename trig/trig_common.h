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

// Integer constants of every lane, read from memory.  (Left alone, the
// compiler builds each one in a general register and moves it over, three
// instructions a constant; the empty asm keeps the load, which folds into
// the operation that uses it.)
template <uint32_t V>
struct Splat32 {
    alignas(16) static constexpr uint32_t v[4] = {V, V, V, V};
};
template <uint64_t V>
struct Splat64 {
    alignas(16) static constexpr uint64_t v[2] = {V, V};
};
template <uint32_t V>
VYR_INLINE __m128i splat32() {
    const uint32_t* p = Splat32<V>::v;
    __asm__("" : "+r"(p));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
template <uint64_t V>
VYR_INLINE __m128i splat64() {
    const uint64_t* p = Splat64<V>::v;
    __asm__("" : "+r"(p));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

template <uint32_t V>
VYR_INLINE I32x8 splatI32x8() {
    const __m128i v = splat32<V>();
    return I32x8(v, v);
}

VYR_INLINE F32x8 absBits(F32x8 x) { return x & F32x8::fromBits(0x7FFFFFFFu); }
VYR_INLINE F64x4 absBits(F64x4 x) { return x & F64x4::fromBits(0x7FFFFFFFFFFFFFFFull); }

// The lowest bit of each lane's pattern moved to the sign position.
VYR_INLINE F32x8 lowBitToSign(F32x8 t) { return fromBits(shiftLeft<31>(bits(t))); }
VYR_INLINE F64x4 lowBitToSign(F64x4 t) { return fromBits(shiftLeft<63>(bits(t))); }

// Lanes whose exponent field is all ones (infinities and NaNs), as a mask.
VYR_INLINE uint32_t allOnesExponent(F32x8 x) {
    const I32x8 e = bits(x) & splatI32x8<0x7F800000u>();
    return moveMask(cmpEq(e, splatI32x8<0x7F800000u>()));
}
VYR_INLINE uint32_t allOnesExponent(F64x4 x) {
    // The high word of each double holds its exponent field.
    __m128i hi = highWords(x);
    const __m128i e = _mm_and_si128(hi, splat32<0x7FF00000u>());
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(e, splat32<0x7FF00000u>()))));
}

// Lane 0 of a vector.
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

}  // namespace trigsimd
}  // namespace vyr

#endif
