// The element frame of the unguarded Tanh variants with two blocks computed
// side by side: their long Horner chains are independent, and interleaving
// them fills the latency of each step.  Each block is still a block of its
// own: its marked lanes go through the per-element step in ascending order
// and its results are stored before the next block's are, and the elements
// after the last full block are done one at a time.
//
// Loading the second block before the first is stored is the same as
// loading it afterwards unless the destination overlaps the source without
// being equal to it; such calls run the plain frame, block after block.
#ifndef VYR_HYPERBOLIC_HYP_PAIRED_H
#define VYR_HYPERBOLIC_HYP_PAIRED_H

#include <stdint.h>
#include <string.h>

#include "kernel/frame.h"

namespace vyr {
namespace hyp {

template <class K>
VYR_INLINE void storeBlock(Call<K>& c, int32_t start, const typename K::VS& x, const typename K::VD& r,
                           uint32_t mask) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    if (__builtin_expect(mask == 0, 1)) {
        r.store(c.dst[0] + start);
        return;
    }
    alignas(32) TS in[1][B];
    alignas(32) TD out[1][B];
    x.store(in[0]);
    r.store(out[0]);
    K::template onMarked<TS, TD, B>(c, mask, start, in, out);
    memcpy(c.dst[0] + start, out[0], sizeof out[0]);
}

// K supplies kGroup (blocks computed side by side) and computeGroup(x, r,
// m): the vector results and the marks of kGroup blocks, each exactly as
// compute() gives them for its block alone.
template <class K>
VyrStatus runUnaryPaired(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    const uintptr_t s = reinterpret_cast<uintptr_t>(pSrc), d = reinterpret_cast<uintptr_t>(pDst);
    const uintptr_t bytes = uintptr_t(len) * sizeof(typename K::TS);
    if (s != d && s < d + bytes && d < s + bytes) return runUnary<K>(pSrc, pDst, len);
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    constexpr int B = K::B, G = K::kGroup;
    const int32_t nblocks = len / B;
    int32_t b = 0;
    for (; b + G <= nblocks; b += G) {
        const int32_t start = b * B;
        typename K::VS x[G];
        typename K::VD r[G];
        uint32_t m[G];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) x[g] = K::VS::load(pSrc + start + g * B);
        K::computeGroup(x, r, m);
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) storeBlock<K>(c, start + g * B, x[g], r[g], m[g]);
    }
    for (; b < nblocks; ++b) {
        const int32_t start = b * B;
        const typename K::VS x = K::VS::load(pSrc + start);
        typename K::VD r;
        const uint32_t m = K::compute(&x, &r);
        storeBlock<K>(c, start, x, r, m);
    }
    detail::elementTail<K>(c, nblocks * B, len);
    return c.status;
}

}  // namespace hyp
}  // namespace vyr

#endif
