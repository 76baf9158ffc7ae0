// Pieces of the compensated double complex products and quotients: their
// block shape, the pair screen and de-interleave straight from the loaded
// vectors, and two blocks computed side by side.
//
// Their per-block chains (splits, slice products, error sums, corrections)
// are long and dependent; one block alone leaves the processor waiting on
// them.  F64x4x2 holds one vector of each of two blocks, and each of its
// operations is the same operation on the first block's vector and then
// on the second's, so the two chains interleave in the instruction stream
// and every lane still runs exactly the operations of one block.  The
// paired frame for two sources (kernel/frame_paired.h) runs such a kernel.
#ifndef VYR_COMPLEX_ARITH_CARITH_TWOBLOCKS_H
#define VYR_COMPLEX_ARITH_CARITH_TWOBLOCKS_H

#include "complex_arith/carith_common.h"
#include "kernel/frame.h"

namespace vyr::carith {

// One vector of each of two blocks; from one vector, that vector in both.
struct F64x4x2 {
    F64x4 a, b;
    VYR_INLINE F64x4x2() = default;
    VYR_INLINE F64x4x2(F64x4 v) : a(v), b(v) {}
    VYR_INLINE F64x4x2(F64x4 x, F64x4 y) : a(x), b(y) {}
};
#define VYR_CARITH_PAIR_OP(op) \
    VYR_INLINE F64x4x2 operator op(F64x4x2 x, F64x4x2 y) { return {x.a op y.a, x.b op y.b}; }
VYR_CARITH_PAIR_OP(+)
VYR_CARITH_PAIR_OP(-)
VYR_CARITH_PAIR_OP(*)
VYR_CARITH_PAIR_OP(/)
VYR_CARITH_PAIR_OP(&)
VYR_CARITH_PAIR_OP(|)
#undef VYR_CARITH_PAIR_OP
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

// The block shape of the compensated kernels: blocks of four elements from
// two sources, the padded last block, and the guard that makes MXCSR
// round to nearest and sets the x87 control word to 64-bit precision.
struct HiBlockShape {
    using TS = Vyr64fc;
    using TD = Vyr64fc;
    static constexpr int NS = 2, ND = 1, B = 4;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0300>;
    static constexpr Tail tail = Tail::PaddedBlock;
};

// A block as loaded (x[0] from the first source, x[1] from the second):
// its pair screen, and its parts in the lane order e0 e2 e1 e3.
VYR_INLINE uint32_t screenSplit(const Lanes<F64x4, 2>* x, uint32_t off, uint32_t lim, __m256d* ar, __m256d* ai,
                                __m256d* br, __m256d* bi) {
    const uint32_t out = pairScreenLoaded(x[0][0], x[0][1], x[1][0], x[1][1], off, lim);
    deinterleave(x[0][0], x[0][1], ar, ai);
    deinterleave(x[1][0], x[1][1], br, bi);
    return out;
}

}  // namespace vyr::carith

#endif
