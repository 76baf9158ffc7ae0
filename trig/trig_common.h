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

// Integer constants of every lane, read from memory.  Left alone, g++
// builds each integer splat in a general register and moves it over (three
// instructions a constant, and a register held), even when written as a
// load from a constant array.  These tables are weak, so that g++ cannot
// take their contents for granted (a definition elsewhere could replace
// them at link time) and reads each constant where the instruction using
// it stands.  Every lane of a row holds the same value.
#define VYR_TRIG_LANE32(X) \
    X(0x000001FFu) X(0x0000FFFFu) X(0x0003FFFFu) X(0x007FFFFFu) X(0x00800000u) X(0x7F800000u) X(0x7FF00000u)
#define VYR_TRIG_LANE64(X) X(0x00000000FFFFFFFFull) X(0x0000000000000FFFull) X(0x0000000000FFFFFFull)
#define VYR_TRIG_VALUE(v) v,
#define VYR_TRIG_ROW32(v) {v, v, v, v},
#define VYR_TRIG_ROW64(v) {v, v},
constexpr uint32_t kLaneValues32[] = {VYR_TRIG_LANE32(VYR_TRIG_VALUE)};
constexpr uint64_t kLaneValues64[] = {VYR_TRIG_LANE64(VYR_TRIG_VALUE)};
constexpr int kLaneCount32 = int(sizeof kLaneValues32 / sizeof kLaneValues32[0]);
constexpr int kLaneCount64 = int(sizeof kLaneValues64 / sizeof kLaneValues64[0]);
alignas(16) __attribute__((weak)) extern const uint32_t laneConsts32[kLaneCount32][4] = {VYR_TRIG_LANE32(VYR_TRIG_ROW32)};
alignas(16) __attribute__((weak)) extern const uint64_t laneConsts64[kLaneCount64][2] = {VYR_TRIG_LANE64(VYR_TRIG_ROW64)};
#undef VYR_TRIG_VALUE
#undef VYR_TRIG_ROW32
#undef VYR_TRIG_ROW64

template <class T, int N>
constexpr int laneRow(const T (&values)[N], T v) {
    for (int i = 0; i < N; ++i)
        if (values[i] == v) return i;
    return -1;
}

template <uint32_t V>
VYR_INLINE __m128i splat32() {
    constexpr int row = laneRow(kLaneValues32, V);
    static_assert(row >= 0, "constant missing from VYR_TRIG_LANE32");
    return _mm_load_si128(reinterpret_cast<const __m128i*>(laneConsts32[row]));
}
template <uint64_t V>
VYR_INLINE __m128i splat64() {
    constexpr int row = laneRow(kLaneValues64, V);
    static_assert(row >= 0, "constant missing from VYR_TRIG_LANE64");
    return _mm_load_si128(reinterpret_cast<const __m128i*>(laneConsts64[row]));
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

// Lanes of b where the mask lane's sign bit is set, else a, as one blend
// instruction.  (Written as the intrinsic, g++ turns the blend of a compare
// result into a lane-by-lane test and branch on AVX without AVX2.)
VYR_INLINE F32x8 blend(F32x8 mask, F32x8 b, F32x8 a) {
    __m256 r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v), "x"(mask.v));
    return r;
}
VYR_INLINE F64x4 blend(F64x4 mask, F64x4 b, F64x4 a) {
    __m256d r;
    __asm__("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v), "x"(mask.v));
    return r;
}

// Lane 0 of a vector.
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

}  // namespace trigsimd
}  // namespace vyr

#endif
