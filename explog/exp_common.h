// Helpers shared by the exponential family (Exp and Expm1): constants from
// bit patterns, table reads lane by lane, and the special-element routines
// of Exp.
#ifndef VYR_EXPLOG_EXP_COMMON_H
#define VYR_EXPLOG_EXP_COMMON_H

#include <stdint.h>

#include "explog/exp_tables.h"
#include "kernel/frame.h"
#include "kernel/table_index.h"

namespace vyr {
namespace exp {

// Compile-time constants written from their bit patterns.
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

// ------------------------------------------------------------ table reads
// AVX has no gather: each lane's entry is loaded on its own and the lanes
// are put together.  Every index is the masked low bits of a rounded sum,
// inside its table for any input; the checked build verifies it.

// table[idx[k]] for the eight lanes.
template <int Rows>
VYR_INLINE F32x8 gather8(const float (&table)[Rows], I32x8 idx) {
    alignas(16) int32_t i[8];
    storeIdx<Rows>(idx, i);
    return _mm256_setr_ps(table[i[0]], table[i[1]], table[i[2]], table[i[3]], table[i[4]],
                          table[i[5]], table[i[6]], table[i[7]]);
}

// table[idx[k]] for four lanes of double.
template <int Rows>
VYR_INLINE F64x4 gather4(const double (&table)[Rows], __m128i idx) {
    alignas(16) int32_t i[4];
    storeIdx<Rows>(idx, i);
    return _mm256_setr_pd(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
}

// The offset of row k of a table whose rows are Scale units long: a signed
// index is scaled in 32 bits, an unsigned one after widening.
template <int Scale>
VYR_INLINE int32_t rowOffset(int32_t k) { return Scale * k; }
template <int Scale>
VYR_INLINE size_t rowOffset(uint32_t k) { return Scale * size_t(k); }

// Eight 8-byte entries of two singles at the rows i[0..7] of `t`: `first`
// and `second` by lane.
template <class Index>
VYR_INLINE void pairs8At(const char* t, const Index (&i)[8], F32x8& first, F32x8& second) {
    // Each entry is moved as one 64-bit unit: e01 = (e0, e1), ...
    auto entry = [t](Index k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + rowOffset<8>(k))); };
    __m128d e01 = _mm_castsi128_pd(_mm_unpacklo_epi64(entry(i[0]), entry(i[1])));
    __m128d e23 = _mm_castsi128_pd(_mm_unpacklo_epi64(entry(i[2]), entry(i[3])));
    __m128d e45 = _mm_castsi128_pd(_mm_unpacklo_epi64(entry(i[4]), entry(i[5])));
    __m128d e67 = _mm_castsi128_pd(_mm_unpacklo_epi64(entry(i[6]), entry(i[7])));
    __m256 a = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(e01), e45, 1));
    __m256 b = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(e23), e67, 1));
    first = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    second = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// Four 16-byte entries of two doubles at the rows i[0..3] of `t`: `first`
// and `second` by lane.
template <class Index>
VYR_INLINE void pairs4At(const double* t, const Index (&i)[4], F64x4& first, F64x4& second) {
    __m128d e0 = _mm_loadu_pd(t + rowOffset<2>(i[0])), e1 = _mm_loadu_pd(t + rowOffset<2>(i[1]));
    __m128d e2 = _mm_loadu_pd(t + rowOffset<2>(i[2])), e3 = _mm_loadu_pd(t + rowOffset<2>(i[3]));
    __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(e0), e2, 1);
    __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(e1), e3, 1);
    first = _mm256_unpacklo_pd(a, b);
    second = _mm256_unpackhi_pd(a, b);
}

// Eight 8-byte entries of two singles: `first` and `second` by lane.
template <class Entry, int Rows>
VYR_INLINE void gatherPairs8(const Entry (&table)[Rows], I32x8 idx, F32x8& first, F32x8& second) {
    static_assert(sizeof(Entry) == 8, "two singles per entry");
    alignas(16) int32_t i[8];
    storeIdx<Rows>(idx, i);
    pairs8At(reinterpret_cast<const char*>(table), i, first, second);
}

// Four 16-byte entries of two doubles: `first` and `second` by lane.
template <class Entry, int Rows>
VYR_INLINE void gatherPairs4(const Entry (&table)[Rows], __m128i idx, F64x4& first, F64x4& second) {
    static_assert(sizeof(Entry) == 16, "two doubles per entry");
    alignas(16) int32_t i[4];
    storeIdx<Rows>(idx, i);
    pairs4At(reinterpret_cast<const double*>(table), i, first, second);
}

// The same reads with the indices taken from the low bits of the 32-bit
// lanes of `bits` (bits AND mask, mask + 1 a power of two no larger than
// Rows): the lanes leave the vector unit in pairs as 64-bit words and are
// cut in the integer unit, which takes fewer vector operations than moving
// them out one by one.

// The low and high 32-bit halves of a 64-bit word, each AND mask.  The
// shift is asm: left to the compiler, the cuts are vectorized back and go
// through memory.
template <int Rows>
VYR_INLINE void cutPair(uint64_t w, uint32_t mask, uint32_t& low, uint32_t& high) {
    uint64_t upper;
    __asm__("shrq $32, %0" : "=r"(upper) : "0"(w));
    low = checkedIndex<Rows>(uint32_t(w) & mask);
    high = checkedIndex<Rows>(uint32_t(upper) & mask);
}

template <int Rows>
VYR_INLINE void lowIndices8(I32x8 bits, uint32_t mask, uint32_t (&i)[8]) {
    cutPair<Rows>(uint64_t(_mm_cvtsi128_si64(bits.lo)), mask, i[0], i[1]);
    cutPair<Rows>(uint64_t(_mm_extract_epi64(bits.lo, 1)), mask, i[2], i[3]);
    cutPair<Rows>(uint64_t(_mm_cvtsi128_si64(bits.hi)), mask, i[4], i[5]);
    cutPair<Rows>(uint64_t(_mm_extract_epi64(bits.hi, 1)), mask, i[6], i[7]);
}

template <int Rows>
VYR_INLINE void lowIndices4(__m128i bits, uint32_t mask, uint32_t (&i)[4]) {
    cutPair<Rows>(uint64_t(_mm_cvtsi128_si64(bits)), mask, i[0], i[1]);
    cutPair<Rows>(uint64_t(_mm_extract_epi64(bits, 1)), mask, i[2], i[3]);
}

template <int Rows>
VYR_INLINE F32x8 gather8Low(const float (&table)[Rows], I32x8 bits, uint32_t mask) {
    uint32_t i[8];
    lowIndices8<Rows>(bits, mask, i);
    return _mm256_setr_ps(table[i[0]], table[i[1]], table[i[2]], table[i[3]], table[i[4]],
                          table[i[5]], table[i[6]], table[i[7]]);
}

template <class Entry, int Rows>
VYR_INLINE void gatherPairs8Low(const Entry (&table)[Rows], I32x8 bits, uint32_t mask, F32x8& first,
                                F32x8& second) {
    static_assert(sizeof(Entry) == 8, "two singles per entry");
    uint32_t i[8];
    lowIndices8<Rows>(bits, mask, i);
    pairs8At(reinterpret_cast<const char*>(table), i, first, second);
}

template <class Entry, int Rows>
VYR_INLINE void gatherPairs4Low(const Entry (&table)[Rows], __m128i bits, uint32_t mask, F64x4& first,
                                F64x4& second) {
    static_assert(sizeof(Entry) == 16, "two doubles per entry");
    uint32_t i[4];
    lowIndices4<Rows>(bits, mask, i);
    pairs4At(reinterpret_cast<const double*>(table), i, first, second);
}

// ------------------------------------------------------------ 64-bit lanes
// Four int32 lanes widened to int64, as two SSE2 halves.
VYR_INLINE I64x4 widen(__m128i v) {
    return I64x4(_mm_cvtepi32_epi64(v), _mm_cvtepi32_epi64(_mm_unpackhi_epi64(v, v)));
}

// Four doubles whose high words are the int32 lanes of `hi` and whose low
// words are zero (a power of two from its exponent field).
VYR_INLINE F64x4 fromHighWords(__m128i hi) {
    __m128i z = _mm_setzero_si128();
    return fromBits(I64x4(_mm_unpacklo_epi32(z, hi), _mm_unpackhi_epi32(z, hi)));
}

// ------------------------------------------------------------ special elements
// The per-element steps of Exp for the lanes the screens mark: large
// magnitudes, infinities and NaN.  They write the result and return 0, 12
// (overflow) or 17 (underflow); they neither report nor touch the modes.
VyrStatus expSpecialElem_32f(const float* x, float* r);
VyrStatus expSpecialElem_64f(const double* x, double* r);

// A block with marked lanes, for the Exp kernels: the per-element steps of
// all its marked lanes run first, in ascending order, then the report steps
// of those that returned a status, in the same order.  A step reads only the
// block's copy of its input and writes only its lane of the result buffer,
// so the steps do not depend on one another or on the hook, and the
// processor overlaps their scalar chains.
template <class K, class TS, class TD, int B>
VYR_INLINE void markedInBatch(Call<K>& c, uint32_t mask, int32_t start, TS (*in)[B], TD (*out)[B]) {
    VyrStatus st[B];
    uint32_t reported = 0;
    for (uint32_t m = mask & ((1u << B) - 1u); m; m &= m - 1) {
        const int lane = __builtin_ctz(m);
        st[lane] = K::special(&in[0][lane], &out[0][lane]);
        if (st[lane] != vyrOk) reported |= 1u << lane;
    }
    for (uint32_t m = reported; m; m &= m - 1) {
        const int lane = __builtin_ctz(m);
        reportStep<K>(c, st[lane], start + lane, &out[0][lane]);
    }
}

}  // namespace exp
}  // namespace vyr

#endif
