// Helpers of the special functions: constants from bit patterns, record
// reads with transposition (AVX has no gather), exact splits, and the
// operations that produce special results together with their flags.
#ifndef VYR_SPECIAL_SPECIAL_COMMON_H
#define VYR_SPECIAL_SPECIAL_COMMON_H

#include <stdint.h>

#include "kernel/fpflags.h"
#include "kernel/frame.h"
#include "kernel/table_index.h"
#include "special/special_tables.h"

namespace vyr {
namespace special {

constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

// ------------------------------------------------------------ lanes
// Mask bits of 32-bit integer lanes (all ones where true).
VYR_INLINE uint32_t maskOf(__m128i v) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(v))); }

// Four doubles whose high words are `hi` and whose low words are zero.
VYR_INLINE F64x4 doublesFromHigh(__m128i hi) {
    __m128i z = _mm_setzero_si128();
    return fromBits(I64x4(_mm_unpacklo_epi32(z, hi), _mm_unpackhi_epi32(z, hi)));
}
// Four int32 lanes widened to int64 (sign-extended).
VYR_INLINE I64x4 widen64(__m128i v) {
    return I64x4(_mm_cvtepi32_epi64(v), _mm_cvtepi32_epi64(_mm_unpackhi_epi64(v, v)));
}
// The 64-bit lanes of a mask of four 32-bit lanes.
VYR_INLINE F64x4 maskToF64(__m128i m) { return fromBits(widen64(m)); }

// a > b on signed 32-bit lanes as the one instruction: the compiler forms a
// compare against a constant as a minimum and an equality otherwise.
VYR_INLINE __m128i cmpGtWords(__m128i a, __m128i b) {
    __m128i r;
    __asm__("vpcmpgtd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

// ------------------------------------------------------------ constants
// Four equal 32-bit words, read from memory by a load the compiler cannot
// see through: a known constant would otherwise be built again from
// immediates in every iteration of a loop that runs short of registers.
template <int32_t V>
struct Words4 {
    alignas(16) static constexpr int32_t w[4] = {V, V, V, V};
};
template <int32_t V>
VYR_INLINE __m128i words4() {
    __m128i r;
    __asm__("vmovdqa %1, %0" : "=x"(r) : "m"(Words4<V>::w));
    return r;
}

// ------------------------------------------------------------ record reads
// Fields f0 .. f0+3 of the four records row(idx[k]) (stride doubles per
// record), transposed into out[0..3] (one vector per field).
VYR_INLINE void gather4x4(const double* base, int stride, int f0, const int32_t idx[4], F64x4 out[4]) {
    __m256d r0 = _mm256_loadu_pd(base + idx[0] * stride + f0);
    __m256d r1 = _mm256_loadu_pd(base + idx[1] * stride + f0);
    __m256d r2 = _mm256_loadu_pd(base + idx[2] * stride + f0);
    __m256d r3 = _mm256_loadu_pd(base + idx[3] * stride + f0);
    transpose4(r0, r1, r2, r3, out);
}
// Fields f0 .. f0+n-1 (n <= 16) of four records, one vector per field.
template <int N>
VYR_INLINE void gatherFields(const double* base, int stride, int f0, const int32_t idx[4], F64x4 out[N]) {
    for (int q = 0; q + 4 <= N; q += 4) gather4x4(base, stride, f0 + q, idx, out + q);
    if constexpr (N % 4 != 0) {
        constexpr int q = N - N % 4;
        for (int k = 0; k < N % 4; ++k)
            out[q + k] = _mm256_setr_pd(base[idx[0] * stride + f0 + q + k], base[idx[1] * stride + f0 + q + k],
                                        base[idx[2] * stride + f0 + q + k], base[idx[3] * stride + f0 + q + k]);
    }
}
// The four 32-bit lanes of v (offsets in elements of records of Rows
// records, shift the record's size), read out two at a time.
template <int Rows, int Shift>
VYR_INLINE void rowOffsets4(__m128i v, uint32_t off[4]) {
    const uint64_t q0 = uint64_t(_mm_cvtsi128_si64(v)), q1 = uint64_t(_mm_extract_epi64(v, 1));
    off[0] = uint32_t(q0), off[1] = uint32_t(q0 >> 32), off[2] = uint32_t(q1), off[3] = uint32_t(q1 >> 32);
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
    for (int i = 0; i < 4; ++i) checkedIndex<Rows>(off[i] >> Shift);
#endif
}
// Four consecutive doubles at base + off[k] of four records, transposed
// into out[0..3] (one vector per field).
VYR_INLINE void gatherRows4x4(const double* base, const uint32_t off[4], F64x4 out[4]) {
    __m256d r0 = _mm256_loadu_pd(base + off[0]);
    __m256d r1 = _mm256_loadu_pd(base + off[1]);
    __m256d r2 = _mm256_loadu_pd(base + off[2]);
    __m256d r3 = _mm256_loadu_pd(base + off[3]);
    transpose4(r0, r1, r2, r3, out);
}
// One double per lane.
VYR_INLINE F64x4 gather1(const double* base, const int32_t idx[4]) {
    return _mm256_setr_pd(base[idx[0]], base[idx[1]], base[idx[2]], base[idx[3]]);
}
// Eight records of four singles (16 bytes each), transposed.
VYR_INLINE void gather8x4(const float* base, int stride, const int32_t idx[8], F32x8 out[4]) {
    auto row = [&](int k) { return _mm_loadu_ps(base + idx[k] * stride); };
    __m256 r0 = _mm256_insertf128_ps(_mm256_castps128_ps256(row(0)), row(4), 1);
    __m256 r1 = _mm256_insertf128_ps(_mm256_castps128_ps256(row(1)), row(5), 1);
    __m256 r2 = _mm256_insertf128_ps(_mm256_castps128_ps256(row(2)), row(6), 1);
    __m256 r3 = _mm256_insertf128_ps(_mm256_castps128_ps256(row(3)), row(7), 1);
    __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    out[0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    out[1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    out[2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    out[3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}
// Eight records of eight singles (32 bytes each), transposed: the two
// halves of the records as two transposes of four fields.
VYR_INLINE void gather8x8(const float* base, int stride, const int32_t idx[8], F32x8 out[8]) {
    gather8x4(base, stride, idx, out);
    gather8x4(base + 4, stride, idx, out + 4);
}
// The eight 32-bit lanes of v (each an offset in elements, 4 * row for a
// row of Rows records of 4 or 8 elements, shift the row's size) read out
// two at a time through 64-bit moves: fewer steps than one extraction per
// lane.
template <int Rows, int Shift>
VYR_INLINE void rowOffsets8(I32x8 v, uint32_t off[8]) {
    const uint64_t q0 = uint64_t(_mm_cvtsi128_si64(v.lo)), q1 = uint64_t(_mm_extract_epi64(v.lo, 1));
    const uint64_t q2 = uint64_t(_mm_cvtsi128_si64(v.hi)), q3 = uint64_t(_mm_extract_epi64(v.hi, 1));
    off[0] = uint32_t(q0), off[1] = uint32_t(q0 >> 32), off[2] = uint32_t(q1), off[3] = uint32_t(q1 >> 32);
    off[4] = uint32_t(q2), off[5] = uint32_t(q2 >> 32), off[6] = uint32_t(q3), off[7] = uint32_t(q3 >> 32);
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
    for (int i = 0; i < 8; ++i) checkedIndex<Rows>(off[i] >> Shift);
#endif
}
// Eight records of eight singles at base + off[k], transposed.  The upper
// record of each pair comes in through a broadcast load and a blend: both
// run outside the two shuffle pipes, which the transposition fills.
VYR_INLINE __m256 rowPair(const float* lo, const float* hi) {
    __m256 a = _mm256_castps128_ps256(_mm_loadu_ps(lo));
    __m256 b;
    __asm__("vbroadcastf128 %1, %0" : "=x"(b) : "m"(*reinterpret_cast<const __m128*>(hi)));
    return _mm256_blend_ps(a, b, 0xF0);
}
VYR_INLINE void gatherRows8x8(const float* base, const uint32_t off[8], F32x8 out[8]) {
    _Pragma("GCC unroll 2") for (int h = 0; h < 8; h += 4) {
        auto row = [&](int k) { return base + off[k] + h; };
        __m256 r0 = rowPair(row(0), row(4));
        __m256 r1 = rowPair(row(1), row(5));
        __m256 r2 = rowPair(row(2), row(6));
        __m256 r3 = rowPair(row(3), row(7));
        __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
        __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
        out[h + 0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
        out[h + 1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
        out[h + 2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
        out[h + 3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    }
}
// Eight records of two singles (8 bytes each), transposed.
VYR_INLINE void gather8x2(const float* base, const int32_t idx[8], F32x8& a, F32x8& b) {
    auto e = [&](int k) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(base + 2 * idx[k]))); };
    __m128 e01 = _mm_movelh_ps(e(0), e(1)), e23 = _mm_movelh_ps(e(2), e(3));
    __m128 e45 = _mm_movelh_ps(e(4), e(5)), e67 = _mm_movelh_ps(e(6), e(7));
    __m256 x = _mm256_insertf128_ps(_mm256_castps128_ps256(e01), e45, 1);
    __m256 y = _mm256_insertf128_ps(_mm256_castps128_ps256(e23), e67, 1);
    a = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
    b = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
}

// ------------------------------------------------------------ bit steps
VYR_INLINE double withBits(double d, uint64_t andMask) { return f64bits(bitsOf(d) & andMask); }
VYR_INLINE float withBits(float f, uint32_t andMask) { return f32bits(bitsOf(f) & andMask); }
VYR_INLINE F64x4 withBits(F64x4 d, uint64_t andMask) { return d & F64x4::fromBits(andMask); }
VYR_INLINE F32x8 withBits(F32x8 f, uint32_t andMask) { return f & F32x8::fromBits(andMask); }

// The exact split of a into hi + lo, hi of at most 17 significant bits:
// a * (1.5*2^36 + 1) - a * 1.5*2^36 rounds a at bit 36 of the larger
// product, leaving 17 bits.
constexpr double kSplit17a = f64c(0x4238000000010000);  // 103079215105
constexpr double kSplit17b = f64c(0x4238000000000000);  // 103079215104
VYR_INLINE double split17hi(double a) { return a * kSplit17a - a * kSplit17b; }

// Veltkamp's split by 2^27 + 1: hi of at most 26 significant bits.
constexpr double kVeltkamp = f64c(0x41A0000002000000);  // 134217729
VYR_INLINE void veltkamp(double v, double& hi, double& lo) {
    double p = v * kVeltkamp;
    hi = p - (p - v);
    lo = v - hi;
}

// ------------------------------------------------------------ special results
// The IEEE operations that define the special results, each one volatile
// asm instruction (kernel/fpflags.h): evaluated at run time, in the branch
// that asks for it, so that it raises its flags for exactly that element
// and never for a neighbour the compiler hoisted it past.
VYR_INLINE double divD(double a, double b) { return fp::div(a, b); }
VYR_INLINE float divF(float a, float b) { return fp::div(a, b); }
VYR_INLINE double mulD(double a, double b) { return fp::mul(a, b); }
VYR_INLINE float mulF(float a, float b) { return fp::mul(a, b); }
VYR_INLINE double addD(double a, double b) { return fp::add(a, b); }
VYR_INLINE float addF(float a, float b) { return fp::add(a, b); }
VYR_INLINE double kInfD() { return f64c(0x7FF0000000000000); }
VYR_INLINE float kInfF() { return f32c(0x7F800000); }
// +Inf * 0.0: the default NaN, raising invalid.
VYR_INLINE double domainNaND() { return mulD(kInfD(), 0.0); }
VYR_INLINE float domainNaNF() { return mulF(kInfF(), 0.0f); }
// The smallest normal double plus one unit, squared: +0 with underflow and
// inexact raised.
VYR_INLINE double underflowZeroD() {
    const double t = f64c(0x0010000000000001);  // 2.2250738585072019e-308
    return mulD(t, t);
}

}  // namespace special
}  // namespace vyr

#endif
