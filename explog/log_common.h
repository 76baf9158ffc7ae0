// Helpers of the logarithm family (Ln, Log10, Log1p): table reads at byte
// offsets taken from the bit pattern of an integer-valued R, the
// special-value operations of the per-element steps, and quiet scalar
// compares.
#ifndef VYR_EXPLOG_LOG_COMMON_H
#define VYR_EXPLOG_LOG_COMMON_H

#include <stdint.h>

#include "explog/log_tables.h"
#include "kernel/frame.h"
#include "kernel/simd.h"
#include "kernel/table_index.h"

namespace vyr::logc {

// ------------------------------------------------------------ special values
// 0/0 and -1/0 evaluated at run time, so that they raise invalid and
// divide-by-zero in MXCSR as the results of a special element must.
VYR_INLINE double zeroOverZero() {
    double z = opaque(0.0);
    return z / z;  // the default NaN, 0xFFF8000000000000
}
VYR_INLINE double minusOneOverZero() {
    double z = opaque(0.0);
    return (z - 1.0) / z;  // -Inf
}

// ------------------------------------------------------------ quiet compares
// The scalar forms of the block screens' ordered quiet compares: false for
// a NaN, and no invalid flag for a quiet NaN.
VYR_INLINE bool lessQ(double a, double b) { return __builtin_isless(a, b); }
VYR_INLINE bool lessQ(float a, float b) { return __builtin_isless(a, b); }

// ------------------------------------------------------------ table reads
// The offsets come from the bits of R, an integer in its table's range for
// any input (its reciprocal estimate is of a significand in [1, 2)); the
// checked build verifies that each read of Size bytes lies inside the table.
template <class T, int Rows, int Size>
VYR_INLINE void checkOffsets(__m128i off) {
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
    int32_t k[4];
    storeIdx<int(Rows * sizeof(T)) - Size + 1>(off, k);
#else
    (void)off;
#endif
}

// Four doubles at the byte offsets off[0..3] from the table's start.
template <class T, int Rows>
VYR_INLINE F64x4 gatherAt(const T (&table)[Rows], __m128i off) {
    checkOffsets<T, Rows, 8>(off);
    const char* b = reinterpret_cast<const char*>(table);
    const int o0 = _mm_cvtsi128_si32(off), o1 = _mm_extract_epi32(off, 1);
    const int o2 = _mm_extract_epi32(off, 2), o3 = _mm_extract_epi32(off, 3);
    __m128d lo = _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(b + o0)),
                              reinterpret_cast<const double*>(b + o1));
    __m128d hi = _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(b + o2)),
                              reinterpret_cast<const double*>(b + o3));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}

// Four (hi, lo) pairs of doubles at the byte offsets off[0..3].
template <class T, int Rows>
VYR_INLINE void gatherPairsAt(const T (&table)[Rows], __m128i off, F64x4& hi, F64x4& lo) {
    checkOffsets<T, Rows, 16>(off);
    const char* b = reinterpret_cast<const char*>(table);
    const int o0 = _mm_cvtsi128_si32(off), o1 = _mm_extract_epi32(off, 1);
    const int o2 = _mm_extract_epi32(off, 2), o3 = _mm_extract_epi32(off, 3);
    __m128d p0 = _mm_loadu_pd(reinterpret_cast<const double*>(b + o0));
    __m128d p1 = _mm_loadu_pd(reinterpret_cast<const double*>(b + o1));
    __m128d p2 = _mm_loadu_pd(reinterpret_cast<const double*>(b + o2));
    __m128d p3 = _mm_loadu_pd(reinterpret_cast<const double*>(b + o3));
    __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p2, 1);  // h0 l0 | h2 l2
    __m256d c = _mm256_insertf128_pd(_mm256_castpd128_pd256(p1), p3, 1);  // h1 l1 | h3 l3
    hi = _mm256_unpacklo_pd(a, c);
    lo = _mm256_unpackhi_pd(a, c);
}

// Eight (hi, lo) pairs of singles at the byte offsets off[0..7].
template <class T, int Rows>
VYR_INLINE void gatherPairsAt(const T (&table)[Rows], I32x8 off, F32x8& hi, F32x8& lo) {
    checkOffsets<T, Rows, 8>(off.lo);
    checkOffsets<T, Rows, 8>(off.hi);
    const char* b = reinterpret_cast<const char*>(table);
    auto pair = [b](int o) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(b + o))); };
    auto four = [&](__m128i o, __m128* h, __m128* l) {
        __m128 p0 = pair(_mm_cvtsi128_si32(o)), p1 = pair(_mm_extract_epi32(o, 1));
        __m128 p2 = pair(_mm_extract_epi32(o, 2)), p3 = pair(_mm_extract_epi32(o, 3));
        __m128 a = _mm_movelh_ps(p0, p1);  // h0 l0 h1 l1
        __m128 c = _mm_movelh_ps(p2, p3);  // h2 l2 h3 l3
        *h = _mm_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0));
        *l = _mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1));
    };
    __m128 h0, l0, h1, l1;
    four(off.lo, &h0, &l0);
    four(off.hi, &h1, &l1);
    hi = _mm256_insertf128_ps(_mm256_castps128_ps256(h0), h1, 1);
    lo = _mm256_insertf128_ps(_mm256_castps128_ps256(l0), l1, 1);
}

// Lanes of `yes` where the compare mask is all ones, else `no`, by bit
// operations (the blend instruction with constant operands is turned into
// branches on each lane by the compiler).
VYR_INLINE F64x4 pick(F64x4 mask, F64x4 yes, F64x4 no) { return (mask & yes) | andNot(mask, no); }
VYR_INLINE F32x8 pick(F32x8 mask, F32x8 yes, F32x8 no) { return (mask & yes) | andNot(mask, no); }

// max(one, x) and min(one, x) that give x for both when x is a NaN: the
// SSE instructions return their second operand when either is a NaN.
VYR_INLINE F32x8 maxOr(F32x8 one, F32x8 x) { return _mm256_max_ps(one, x); }
VYR_INLINE F32x8 minOr(F32x8 one, F32x8 x) { return _mm256_min_ps(one, x); }
VYR_INLINE F64x4 maxOr(F64x4 one, F64x4 x) { return _mm256_max_pd(one, x); }
VYR_INLINE F64x4 minOr(F64x4 one, F64x4 x) { return _mm256_min_pd(one, x); }

// Round to the nearest integer, ties to even, whatever the MXCSR mode.
constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// The reciprocal estimate of the double tables: m rounded to single, the
// processor's single-precision estimate of 1/m, widened to double.
VYR_INLINE F64x4 recipEstimate(F64x4 m) { return toF64(_mm_rcp_ps(toF32(m))); }

// The four biased exponent fields of positive doubles (the sign bit, when
// set, shows as 2048 and up), as doubles.
VYR_INLINE F64x4 exponentField(F64x4 x) { return toF64(_mm_srli_epi32(highWords(x), 20)); }

// The high words of integer-valued doubles R shifted right by n (the bit
// pattern of R shifted right by 32 + n), less that of `first`: the byte
// offsets of R's slots in a table that starts at R = first.
template <int N>
VYR_INLINE __m128i slotOffsets(F64x4 R, uint32_t firstHigh) {
    return _mm_sub_epi32(_mm_srli_epi32(highWords(R), N), _mm_set1_epi32(int32_t(firstHigh >> N)));
}

// The frame's defaults for a kernel K whose static method(V, uint32_t*)
// computes one half-block: a block is both halves through it, the second
// half's screen bits above the first's; the tail is the same operations on
// one element in every lane of a half-block, lane 0 kept.
template <class K>
struct HalfBlockFrame : FrameDefaults<K> {
    template <class VS, class VD>
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        constexpr int lanes = int(32 / sizeof(typename K::TS));
        uint32_t lo, hi;
        r[0][0] = K::method(x[0][0], &lo);
        r[0][1] = K::method(x[0][1], &hi);
        return lo | hi << lanes;
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        uint32_t marked;
        *r = _mm256_cvtsd_f64(K::method(F64x4(*x), &marked));
        return marked & 1u;
    }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        uint32_t marked;
        *r = _mm256_cvtss_f32(K::method(F32x8(*x), &marked));
        return marked & 1u;
    }

    // A block with marked lanes: each marked lane in ascending order through
    // the per-element step, reported with its index over the whole call, as
    // in the frame's default.  The loop visits the marked lanes only (lowest
    // set bit first), so its branches follow how many lanes a block marks
    // instead of testing every lane: with a few specials scattered over the
    // data, one unpredictable exit per block in place of one per special.
    template <class TS, class TD, int B>
    static void onMarked(Call<K>& c, uint32_t mask, int32_t start, TS (*in)[B], TD (*out)[B]) {
        for (; mask != 0; mask &= mask - 1) {
            const int lane = __builtin_ctz(mask);
            const TS* x[K::NS];
            TD* r[K::ND];
            for (int k = 0; k < K::NS; ++k) x[k] = &in[k][lane];
            for (int k = 0; k < K::ND; ++k) r[k] = &out[k][lane];
            VyrStatus s = callSpecial<K>(x, r);
            if (s != vyrOk) reportStep<K>(c, s, start + lane, r[0], r[K::ND - 1]);
        }
    }
};

}  // namespace vyr::logc

#endif
