// Two blocks of four double complex elements computed side by side, for the
// compensated products and quotients.
//
// Their per-block chains (splits, slice products, error sums, corrections)
// are long and dependent; one block alone leaves the processor waiting on
// them.  F64x4x2 holds one vector of each of two blocks, and each of its
// operations is the same operation on the first block's vector and then
// on the second's, so the two chains interleave in the instruction stream
// and every lane still runs exactly the operations of one block.
//
// runTwoBlocks is the frame's loop for such a kernel: full blocks two at a
// time (both read before either is written), a last single block, the
// padded tail.  Reading the second block before the first one's results
// are stored changes nothing when the destination is a source itself or
// lies apart from both; a destination that overlaps a source elsewhere
// takes the frame's own loop, one block after the other.
#ifndef VYR_COMPLEX_ARITH_CARITH_TWOBLOCKS_H
#define VYR_COMPLEX_ARITH_CARITH_TWOBLOCKS_H

#include "kernel/frame.h"

namespace vyr::carith {

struct F64x4x2 {
    F64x4 a, b;
};
VYR_INLINE F64x4x2 operator+(F64x4x2 x, F64x4x2 y) { return {x.a + y.a, x.b + y.b}; }
VYR_INLINE F64x4x2 operator-(F64x4x2 x, F64x4x2 y) { return {x.a - y.a, x.b - y.b}; }
VYR_INLINE F64x4x2 operator*(F64x4x2 x, F64x4x2 y) { return {x.a * y.a, x.b * y.b}; }
VYR_INLINE F64x4x2 operator/(F64x4x2 x, F64x4x2 y) { return {x.a / y.a, x.b / y.b}; }
VYR_INLINE F64x4x2 operator&(F64x4x2 x, F64x4x2 y) { return {x.a & y.a, x.b & y.b}; }
VYR_INLINE F64x4x2 select(F64x4x2 m, F64x4x2 y, F64x4x2 x) { return {select(m.a, y.a, x.a), select(m.b, y.b, x.b)}; }
VYR_INLINE F64x4x2 cmpGeOQ(F64x4x2 x, F64x4x2 y) { return {cmpGeOQ(x.a, y.a), cmpGeOQ(x.b, y.b)}; }
// maxpd / minpd with the operand order of the intrinsics.
VYR_INLINE F64x4 maxOf(F64x4 x, F64x4 y) { return _mm256_max_pd(x, y); }
VYR_INLINE F64x4 minOf(F64x4 x, F64x4 y) { return _mm256_min_pd(x, y); }
VYR_INLINE F64x4x2 maxOf(F64x4x2 x, F64x4x2 y) { return {maxOf(x.a, y.a), maxOf(x.b, y.b)}; }
VYR_INLINE F64x4x2 minOf(F64x4x2 x, F64x4x2 y) { return {minOf(x.a, y.a), minOf(x.b, y.b)}; }

// A 64-bit pattern in every lane.
template <class V>
VYR_INLINE V bcast(uint64_t b);
template <>
VYR_INLINE F64x4 bcast<F64x4>(uint64_t b) { return F64x4::fromBits(b); }
template <>
VYR_INLINE F64x4x2 bcast<F64x4x2>(uint64_t b) { return {F64x4::fromBits(b), F64x4::fromBits(b)}; }

// Four double complex elements as loaded (e0 e1 | e2 e3 and the same of
// the other source half) into real and imaginary parts with the lanes in
// the order e0 e2 e1 e3, one unpack each; every step of the kernels is
// lanewise, and the inverse unpack restores the memory order.
VYR_INLINE void deinterleave(__m256d v0, __m256d v1, __m256d* re, __m256d* im) {
    *re = _mm256_unpacklo_pd(v0, v1);
    *im = _mm256_unpackhi_pd(v0, v1);
}
VYR_INLINE void interleave(__m256d re, __m256d im, __m256d* v0, __m256d* v1) {
    *v0 = _mm256_unpacklo_pd(re, im);
    *v1 = _mm256_unpackhi_pd(re, im);
}
// Lane bits of a mask in the lane order e0 e2 e1 e3 back to element bits.
VYR_INLINE uint32_t elementBits(uint32_t lanes) {
    return (lanes & 1u) | (lanes >> 1 & 2u) | (lanes << 1 & 4u) | (lanes & 8u);
}

// The pair screen of a block straight from the loaded vectors a0, a1 (the
// four elements of the first source) and b0, b1 (second source): a part
// is out when the upper word h of its magnitude has (h - off) > lim as
// signed 32-bit integers.  Returns the frame mask, 3 for the pair (e0, e1),
// 12 for (e2, e3).  One shuffle gathers the upper words of four parts: the
// low half holds those of e0 and e2, the high half those of e1 and e3, so
// joining the two halves' flags joins each pair.
VYR_INLINE uint32_t pairScreenLoaded(__m256d a0, __m256d a1, __m256d b0, __m256d b1, uint32_t off, uint32_t lim) {
    const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 ha = _mm256_and_ps(_mm256_shuffle_ps(_mm256_castpd_ps(a0), _mm256_castpd_ps(a1), _MM_SHUFFLE(3, 1, 3, 1)), abs);
    const __m256 hb = _mm256_and_ps(_mm256_shuffle_ps(_mm256_castpd_ps(b0), _mm256_castpd_ps(b1), _MM_SHUFFLE(3, 1, 3, 1)), abs);
    const __m128i o = _mm_set1_epi32(int32_t(off)), l = _mm_set1_epi32(int32_t(lim));
    auto bad = [&](__m128 h) { return _mm_cmpgt_epi32(_mm_sub_epi32(_mm_castps_si128(h), o), l); };
    const __m128i lo = _mm_or_si128(bad(_mm256_castps256_ps128(ha)), bad(_mm256_castps256_ps128(hb)));
    const __m128i hi = _mm_or_si128(bad(_mm256_extractf128_ps(ha, 1)), bad(_mm256_extractf128_ps(hb, 1)));
    // Words: e0.re, e0.im, e2.re, e2.im joined with e1's and e3's.
    const uint32_t w = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(lo, hi))));
    return (w & 3u ? 3u : 0u) | (w & 12u ? 12u : 0u);
}

// A block's results: stored as they are, or with the marked elements
// through the per-element step first, from the block's own copy of its
// inputs (read before any result was written), as the frame does.
template <class K>
VYR_INLINE void finishBlock(Call<K>& c, int32_t start, const typename K::VS* x, const typename K::VD& r,
                            uint32_t mask) {
    if (__builtin_expect(mask == 0, 1)) {
        r.store(c.dst[0] + start);
        return;
    }
    alignas(32) typename K::TS in[2][4];
    alignas(32) typename K::TD out[1][4];
    x[0].store(in[0]);
    x[1].store(in[1]);
    r.store(out[0]);
    K::template onMarked<typename K::TS, typename K::TD, 4>(c, mask, start, in, out);
    memcpy(c.dst[0] + start, out[0], sizeof out[0]);
}

// K: a binary kernel of the frame with blocks of four and a padded tail,
// plus computeTwo(x[4], r[2]) for two blocks (x[0], x[1] -> r[0] and
// x[2], x[3] -> r[1]) returning the first block's mask in bits 0-3 and the
// second's in bits 4-7.
template <class K>
VyrStatus runTwoBlocks(const typename K::TS* pSrc1, const typename K::TS* pSrc2, typename K::TD* pDst,
                       int32_t len) {
    static_assert(K::B == 4 && K::NS == 2 && K::ND == 1 && K::tail == Tail::PaddedBlock, "two blocks of four");
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    Call<K> c{{pSrc1, pSrc2}, {pDst}, vyrOk, ReportContext<K>::addr()};
    const uintptr_t d = reinterpret_cast<uintptr_t>(pDst), bytes = uintptr_t(len) * sizeof(typename K::TD);
    const auto apart = [&](const void* p) {
        const uintptr_t s = reinterpret_cast<uintptr_t>(p);
        return s == d || s >= d + bytes || d >= s + bytes;
    };
    if (!apart(pSrc1) || !apart(pSrc2)) return runChecked<K>(c, len);
    typename K::Guard guard;
    (void)guard;
    const int32_t nblocks = len / 4;
    int32_t b = 0;
    for (; b + 2 <= nblocks; b += 2) {
        const int32_t start = b * 4;
        typename K::VS x[4] = {K::VS::load(pSrc1 + start), K::VS::load(pSrc2 + start), K::VS::load(pSrc1 + start + 4),
                               K::VS::load(pSrc2 + start + 4)};
        typename K::VD r[2];
        const uint32_t mask = K::computeTwo(x, r);
        finishBlock<K>(c, start, x, r[0], mask & 15u);
        finishBlock<K>(c, start + 4, x + 2, r[1], mask >> 4);
    }
    for (; b < nblocks; ++b) {
        const int32_t start = b * 4;
        typename K::VS x[2] = {K::VS::load(pSrc1 + start), K::VS::load(pSrc2 + start)};
        typename K::VD r[1];
        const uint32_t mask = K::compute(x, r);
        finishBlock<K>(c, start, x, r[0], mask);
    }
    detail::paddedTail<K>(c, nblocks * 4, len);
    return c.status;
}

}  // namespace vyr::carith

#endif
