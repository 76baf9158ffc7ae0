// Helpers shared by the hyperbolic family: constants from bit patterns,
// 16-byte constant rows, lane-by-lane table reads, and the x87 steps of the
// extended-precision paths.
#ifndef VYR_HYPERBOLIC_HYP_COMMON_H
#define VYR_HYPERBOLIC_HYP_COMMON_H

#include <stdint.h>
#include <string.h>

#include "kernel/simd.h"
#include "kernel/table_index.h"

namespace vyr {
namespace hyp {

// Compile-time constants written from their bit patterns.
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

// ------------------------------------------------------------ constant rows
// A constant stored once per lane of a 128-bit vector (four singles or two
// doubles), the form of the guarded members' tables; a 256-bit operand is
// the row loaded into both halves.
struct alignas(16) Row32 {
    uint32_t v[4];
};
struct alignas(16) Row64 {
    uint64_t v[2];
};
constexpr Row32 row32(uint32_t b) { return Row32{{b, b, b, b}}; }
constexpr Row64 row64(uint64_t b) { return Row64{{b, b}}; }

VYR_INLINE F32x8 bc(const Row32& r) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(r.v)); }
VYR_INLINE F64x4 bc(const Row64& r) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(r.v)); }
VYR_INLINE I32x8 bci(const Row32& r) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(r.v));
    return I32x8(v, v);
}
VYR_INLINE __m128i bci128(const Row32& r) { return _mm_load_si128(reinterpret_cast<const __m128i*>(r.v)); }
VYR_INLINE I64x4 bci(const Row64& r) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(r.v));
    return I64x4(v, v);
}

// The correctly rounded square root of one double (the instruction).
VYR_INLINE double sqrtd(double x) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(x), _mm_set_sd(x))); }

// ------------------------------------------------------------ lanes
// A block of four singles (the blocks of the guarded single-precision
// tangent, computed as four doubles).
struct F32x4 {
    __m128 v;
    VYR_INLINE F32x4() = default;
    VYR_INLINE F32x4(__m128 x) : v(x) {}
    VYR_INLINE explicit F32x4(float x) : v(_mm_set1_ps(x)) {}
    VYR_INLINE static F32x4 load(const float* p) { return _mm_loadu_ps(p); }
    VYR_INLINE void store(float* p) const { _mm_storeu_ps(p, v); }
    VYR_INLINE float firstLane() const { return _mm_cvtss_f32(v); }
    VYR_INLINE operator __m128() const { return v; }
};

VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

// Rows of four floats, fields 0..3 of eight lanes (one 16-byte load per
// lane, then a transpose), from a table of Rows records; the indices come
// out of the registers as 64-bit words.
template <int Rows>
VYR_INLINE void gatherRows4x8(const float (&table)[Rows][4], I32x8 idx, F32x8 f[4]) {
    const uint64_t w0 = uint64_t(_mm_cvtsi128_si64(idx.lo)), w1 = uint64_t(_mm_extract_epi64(idx.lo, 1));
    const uint64_t w2 = uint64_t(_mm_cvtsi128_si64(idx.hi)), w3 = uint64_t(_mm_extract_epi64(idx.hi, 1));
    const uint32_t i[8] = {checkedIndex<Rows>(uint32_t(w0)), checkedIndex<Rows>(uint32_t(w0 >> 32)),
                           checkedIndex<Rows>(uint32_t(w1)), checkedIndex<Rows>(uint32_t(w1 >> 32)),
                           checkedIndex<Rows>(uint32_t(w2)), checkedIndex<Rows>(uint32_t(w2 >> 32)),
                           checkedIndex<Rows>(uint32_t(w3)), checkedIndex<Rows>(uint32_t(w3 >> 32))};
    __m256 r[8];
    for (int k = 0; k < 4; ++k) {
        __m128 lo = _mm_load_ps(table[i[k]]), hi = _mm_load_ps(table[i[k + 4]]);
        r[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    }
    __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    f[0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    f[1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    f[2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    f[3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// The rows of four lanes' record indices in a table of Rows records of N
// doubles.  The indices come out of the register as two 64-bit words, not
// through memory.
template <int Rows, int N>
VYR_INLINE void rowsOf(const double (*table)[N], __m128i idx, const double* row[4]) {
    const uint64_t lo = uint64_t(_mm_cvtsi128_si64(idx)), hi = uint64_t(_mm_extract_epi64(idx, 1));
    row[0] = table[checkedIndex<Rows>(uint32_t(lo))];
    row[1] = table[checkedIndex<Rows>(uint32_t(lo >> 32))];
    row[2] = table[checkedIndex<Rows>(uint32_t(hi))];
    row[3] = table[checkedIndex<Rows>(uint32_t(hi >> 32))];
}

// The same rows from the lanes' offsets in doubles (index times N,
// formed in the register), so that each read addresses the table with one
// scaled register and no shift on the integer side.
template <int Rows, int N>
VYR_INLINE void rowsAt(const double (*table)[N], __m128i off, const double* row[4]) {
    const uint64_t lo = uint64_t(_mm_cvtsi128_si64(off)), hi = uint64_t(_mm_extract_epi64(off, 1));
    const uint32_t o[4] = {uint32_t(lo), uint32_t(lo >> 32), uint32_t(hi), uint32_t(hi >> 32)};
    _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
        if (o[k] % N != 0) __builtin_trap();
        (void)checkedIndex<Rows>(o[k] / N);
#endif
        row[k] = &table[0][0] + o[k];
    }
}

// Four consecutive doubles from each of four rows (at `row[k] + offset`),
// transposed: f[c] holds field offset + c of the four lanes.
VYR_INLINE void gatherQuad(const double* const row[4], int offset, F64x4 f[4]) {
    __m256d r0 = _mm256_loadu_pd(row[0] + offset), r1 = _mm256_loadu_pd(row[1] + offset);
    __m256d r2 = _mm256_loadu_pd(row[2] + offset), r3 = _mm256_loadu_pd(row[3] + offset);
    transpose4(r0, r1, r2, r3, f);
}

// The same four fields by halves: fields 0, 1 of rows 0 and 2 in one
// register, of rows 1 and 3 in another (a 128-bit load and a load into the
// upper half each), one unpack per field; no lane crossing after the loads.
VYR_INLINE void gatherQuadByHalves(const double* const row[4], int offset, F64x4 f[4]) {
    _Pragma("GCC unroll 2") for (int h = 0; h < 4; h += 2) {
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(row[0] + offset + h)),
                                               _mm_loadu_pd(row[2] + offset + h), 1);
        const __m256d y = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(row[1] + offset + h)),
                                               _mm_loadu_pd(row[3] + offset + h), 1);
        f[h] = _mm256_unpacklo_pd(x, y);
        f[h + 1] = _mm256_unpackhi_pd(x, y);
    }
}

// Two consecutive doubles from each of four rows.
VYR_INLINE void gatherPair(const double* const row[4], int offset, F64x4& a, F64x4& b) {
    __m128d e0 = _mm_loadu_pd(row[0] + offset), e1 = _mm_loadu_pd(row[1] + offset);
    __m128d e2 = _mm_loadu_pd(row[2] + offset), e3 = _mm_loadu_pd(row[3] + offset);
    __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(e0), e2, 1);
    __m256d y = _mm256_insertf128_pd(_mm256_castpd128_pd256(e1), e3, 1);
    a = _mm256_unpacklo_pd(x, y);
    b = _mm256_unpackhi_pd(x, y);
}

// The second of two consecutive doubles from each of four rows.
VYR_INLINE F64x4 gatherPair2nd(const double* const row[4], int offset) {
    __m128d e0 = _mm_loadu_pd(row[0] + offset), e1 = _mm_loadu_pd(row[1] + offset);
    __m128d e2 = _mm_loadu_pd(row[2] + offset), e3 = _mm_loadu_pd(row[3] + offset);
    __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(e0), e2, 1);
    __m256d y = _mm256_insertf128_pd(_mm256_castpd128_pd256(e1), e3, 1);
    return _mm256_unpackhi_pd(x, y);
}

// One double from each of four rows.
VYR_INLINE F64x4 gatherOne(const double* const row[4], int offset) {
    return _mm256_setr_pd(row[0][offset], row[1][offset], row[2][offset], row[3][offset]);
}

// Four 32-bit lanes widened to 64-bit lanes (signed), as two halves.
VYR_INLINE I64x4 widen(__m128i v) {
    return I64x4(_mm_cvtepi32_epi64(v), _mm_cvtepi32_epi64(_mm_unpackhi_epi64(v, v)));
}
// The low 32-bit words of four 64-bit lanes.
VYR_INLINE __m128i lowWords(I64x4 v) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(v.lo), _mm_castsi128_ps(v.hi), _MM_SHUFFLE(2, 0, 2, 0)));
}
VYR_INLINE __m128i highWords(I64x4 v) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(v.lo), _mm_castsi128_ps(v.hi), _MM_SHUFFLE(3, 1, 3, 1)));
}
VYR_INLINE I64x4 xor64(I64x4 a, I64x4 b) { return {_mm_xor_si128(a.lo, b.lo), _mm_xor_si128(a.hi, b.hi)}; }


// ------------------------------------------------------------ x87
// The extended format: 64-bit significand, 15-bit exponent.  Arithmetic on
// `long double` is done by the x87 unit, each operation rounded to the
// precision the control word sets.
using ext = long double;

// The processor's own ln 2, rounded by the control word (nearest).
VYR_INLINE ext x87Ln2() {
    ext r;
    __asm__("fldln2" : "=t"(r));
    return r;
}
VYR_INLINE ext x87Sqrt(ext x) {
    __asm__("fsqrt" : "+t"(x));
    return x;
}
// A double loaded into the x87 and stored back: an infinity stays, a
// signalling NaN comes out quiet.
VYR_INLINE double x87PassThrough(double x) {
    double r;
    __asm__ volatile("fldl %1\n\tfstpl %0" : "=m"(r) : "m"(x));
    return r;
}
// The one rounding to double of an extended value (x87 store).
VYR_INLINE double x87StoreDouble(ext x) {
    double r;
    __asm__ volatile("fstpl %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

// Significand and sign-exponent word of an extended value.
VYR_INLINE uint64_t extSignificand(ext x) {
    uint64_t s;
    memcpy(&s, &x, 8);
    return s;
}
VYR_INLINE uint32_t extSignExp(ext x) {
    uint16_t e;
    memcpy(&e, reinterpret_cast<const char*>(&x) + 8, 2);
    return e;
}
VYR_INLINE ext extFromParts(uint64_t significand, uint32_t signExp) {
    ext x = 0;
    const uint16_t e = uint16_t(signExp);
    memcpy(&x, &significand, 8);
    memcpy(reinterpret_cast<char*>(&x) + 8, &e, 2);
    return x;
}

}  // namespace hyp
}  // namespace vyr

#endif
