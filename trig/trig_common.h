// Small helpers of the trigonometric family: constants written as bit
// patterns, and the few SIMD steps its kernels need beyond the shared layer.
#ifndef VYR_TRIG_COMMON_H
#define VYR_TRIG_COMMON_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "kernel/table_index.h"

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

// u + S for a shifter S whose unit in the last place is one (1.5*2^23 in
// single, 1.5*2^52 in double): the integer nearest u, ties to even, carried
// as its sum with S so that the integer's low bits are the pattern's low
// bits.  Under round-to-nearest this is u + S itself (S is even, so a tie of
// the sum goes to the even integer, as the rounding instruction's does).
// Formed as a plain sum under the caller's rounding instead, u + S could be
// the integer on the far side of u, leaving the reduced argument outside the
// interval its polynomial is fitted on (and a tiny argument with a count of
// one).  The sum u + S is still formed, for its flags alone (inexact,
// denormal operand, invalid for a signalling NaN); the integer comes from
// the rounding instruction with its exceptions suppressed, and its sum with
// S is exact, raising nothing.
VYR_INLINE F32x8 nearestPlus(F32x8 u, F32x8 s) {
    __m256 sum = u.v;
    __asm__ volatile("vaddps %1, %0, %0" : "+x"(sum) : "x"(s.v));
    return F32x8(_mm256_round_ps(u.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)) + s;
}
VYR_INLINE F64x4 nearestPlus(F64x4 u, F64x4 s) {
    __m256d sum = u.v;
    __asm__ volatile("vaddpd %1, %0, %0" : "+x"(sum) : "x"(s.v));
    return F64x4(_mm256_round_pd(u.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)) + s;
}
VYR_INLINE __m128d nearestPlus(__m128d u, __m128d s) {
    __m128d sum = u;
    __asm__ volatile("vaddpd %1, %0, %0" : "+x"(sum) : "x"(s));
    return _mm_add_pd(_mm_round_pd(u, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), s);
}
VYR_INLINE double nearestPlus(double u, double s) {
    __m128d sum = _mm_set_sd(u);
    __asm__ volatile("vaddsd %1, %0, %0" : "+x"(sum) : "x"(_mm_set_sd(s)));
    const __m128d n = _mm_round_sd(_mm_setzero_pd(), _mm_set_sd(u), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm_cvtsd_f64(n) + s;
}

// top + S for a shifter S whose unit in the last place is 1/scale, with
// 1 <= |top| < 2: top rounded to the nearest multiple of 1/scale (ties to
// even) whatever the caller's rounding, as round-to-nearest forms the sum.
// The scalings by powers of two and the final sum are exact; the plain sum
// is formed for its flags, as in nearestPlus.
VYR_INLINE F32x8 nearestMultiplePlus(F32x8 top, F32x8 scale, F32x8 unit, F32x8 s) {
    __m256 sum = top.v;
    __asm__ volatile("vaddps %1, %0, %0" : "+x"(sum) : "x"(s.v));
    const F32x8 n = _mm256_round_ps((top * scale).v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return n * unit + s;
}
VYR_INLINE F64x4 nearestMultiplePlus(F64x4 top, F64x4 scale, F64x4 unit, F64x4 s) {
    __m256d sum = top.v;
    __asm__ volatile("vaddpd %1, %0, %0" : "+x"(sum) : "x"(s.v));
    const F64x4 n = _mm256_round_pd((top * scale).v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return n * unit + s;
}

// Lane 0 of a vector.
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

}  // namespace trigsimd
}  // namespace vyr

#endif
