// The element frame (and the guarded slow-path frame) with two blocks
// computed side by side (Tanh, Sinh, Cosh, Acosh, Atan, Atan2): their long chains are independent, and interleaving
// them fills the latency of each step.  Each block is still a block of its
// own: its marked lanes go through the per-element step in ascending order
// and its results are stored before the next block's are, and the elements
// after the last full block are done one at a time.
//
// Loading the second block before the first is stored is the same as
// loading it afterwards unless the destination overlaps the source without
// being equal to it; such calls run the plain frame, block after block.
// After a marked block (whose special step may report) the blocks of its
// group that follow it are loaded and computed again.
#ifndef VYR_KERNEL_FRAME_PAIRED_H
#define VYR_KERNEL_FRAME_PAIRED_H

#include <stdint.h>
#include <string.h>

#include "kernel/frame.h"
#include "kernel/frame_batched.h"
#include "kernel/frame_guarded.h"

namespace vyr {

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
    if (detail::overlapsApart(pSrc, pDst, len)) return runUnary<K>(pSrc, pDst, len);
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
        // A marked block is finished (special step, reports, read-back)
        // before the blocks after it are loaded again and computed anew, as
        // the plain frame orders them.
        int g = 0;
        for (; g < G; ++g) {
            storeBlock<K>(c, start + g * B, x[g], r[g], m[g]);
            if (m[g] != 0) break;
        }
        if (g < G - 1) b -= G - 1 - g;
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


// The guarded slow-path frame with two blocks computed side by side: the
// vector paths of two consecutive blocks are independent, and computing
// them together fills the latency of their long chains.  Observably it is
// the plain frame: a block whose screen flags anything is finished by
// slow(), stored and reported before anything after it is stored; when the
// first block of a pair is flagged, the second is loaded and computed again
// after those reports, as the first block of the next pair.  Calls whose
// destination overlaps the source without being equal to it run the plain
// frame.
template <class K>
VyrStatus runGuardedSlowPaired(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    static_assert(K::shape == GuardedShape::SlowPath, "the slow-path shape");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    if (detail::overlapsApart(pSrc, pDst, len)) return runGuarded<K>(pSrc, pDst, len);
    using V = typename K::V;
    constexpr int B = K::B;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    SseGuard guard;
    (void)guard;
    const typename K::Table& T = *K::tableAccessor();
    int32_t i = 0;
    while (len - i >= 2 * B) {
        const V x0 = V::load(pSrc + i), x1 = V::load(pSrc + i + B);
        V r0, r1;
        const uint32_t f0 = K::fast(T, x0, r0);
        const uint32_t f1 = K::fast(T, x1, r1);
        if (__builtin_expect((f0 | f1) == 0, 1)) {
            r0.store(pDst + i);
            r1.store(pDst + i + B);
            i += 2 * B;
            continue;
        }
        uint32_t masks[K::kStatusCount > 0 ? K::kStatusCount : 1] = {};
        if (f0 != 0) {
            K::slow(T, x0, r0, masks, false);
            r0.store(pDst + i);
            detail::slowReports<K>(c, masks, i);
            i += B;
            continue;
        }
        r0.store(pDst + i);
        K::slow(T, x1, r1, masks, false);
        r1.store(pDst + i + B);
        detail::slowReports<K>(c, masks, i + B);
        i += 2 * B;
    }
    for (; len - i >= B; i += B) {
        const V x = V::load(pSrc + i);
        V r;
        if (__builtin_expect(K::fast(T, x, r) == 0, 1)) {
            r.store(pDst + i);
            continue;
        }
        uint32_t masks[K::kStatusCount > 0 ? K::kStatusCount : 1] = {};
        K::slow(T, x, r, masks, false);
        r.store(pDst + i);
        detail::slowReports<K>(c, masks, i);
    }
    for (; i < len; ++i) {
        const V x(pSrc[i]);
        V r;
        uint32_t masks[K::kStatusCount > 0 ? K::kStatusCount : 1] = {};
        const bool flagged = K::fast(T, x, r) & 1u;
        if (flagged) K::slow(T, x, r, masks, true);
        pDst[i] = detail::firstLane(r);
        if (flagged)
            for (int st = 0; st < K::kStatusCount; ++st)
                if (masks[st] & 1u) {
                    c.status = K::kStatuses[st];
                    guardedReport<K>(c, K::kStatuses[st], i);
                }
    }
    return c.status;
}

// The paired element frame for two sources (Pow, Atan2; the compensated
// complex quotients, with a padded last block): a block's lanes come from
// both arrays, and a destination that overlaps either source without being
// equal to it runs the plain frame.  Otherwise as runUnaryPaired: each
// block is finished (special step, reports, store) before the next one is
// stored, and the blocks of a group after a marked block are loaded and
// computed again.  K's computeGroup(x, r, m) takes kGroup blocks of NS
// sources each.
template <class K>
VYR_INLINE void storeBlockN(Call<K>& c, int32_t start, const typename K::VS* x, const typename K::VD* r,
                            uint32_t mask) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    if (__builtin_expect(mask == 0, 1)) {
        for (int k = 0; k < K::ND; ++k) r[k].store(c.dst[k] + start);
        return;
    }
    alignas(32) TS in[K::NS][B];
    alignas(32) TD out[K::ND][B];
    for (int k = 0; k < K::NS; ++k) x[k].store(in[k]);
    for (int k = 0; k < K::ND; ++k) r[k].store(out[k]);
    K::template onMarked<TS, TD, B>(c, mask, start, in, out);
    for (int k = 0; k < K::ND; ++k) memcpy(c.dst[k] + start, out[k], sizeof out[k]);
}

template <class K>
VyrStatus runBinaryPaired(const typename K::TS* pSrc1, const typename K::TS* pSrc2, typename K::TD* pDst,
                          int32_t len) {
    static_assert(K::NS == 2 && K::ND == 1 && (K::tail == Tail::ElementLoop || K::tail == Tail::PaddedBlock),
                  "two sources, element-loop or padded tail");
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    if (detail::overlapsApart(pSrc1, pDst, len) || detail::overlapsApart(pSrc2, pDst, len))
        return runBinary<K>(pSrc1, pSrc2, pDst, len);
    Call<K> c{{pSrc1, pSrc2}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;
    constexpr int B = K::B, G = K::kGroup;
    const int32_t nblocks = len / B;
    int32_t b = 0;
    for (; b + G <= nblocks; b += G) {
        const int32_t start = b * B;
        typename K::VS x[G][2];
        typename K::VD r[G];
        uint32_t m[G];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            x[g][0] = K::VS::load(pSrc1 + start + g * B);
            x[g][1] = K::VS::load(pSrc2 + start + g * B);
        }
        K::computeGroup(x, r, m);
        int g = 0;
        for (; g < G; ++g) {
            storeBlockN<K>(c, start + g * B, x[g], &r[g], m[g]);
            if (m[g] != 0) break;
        }
        if (g < G - 1) b -= G - 1 - g;
    }
    for (; b < nblocks; ++b) {
        const int32_t start = b * B;
        typename K::VS x[2] = {K::VS::load(pSrc1 + start), K::VS::load(pSrc2 + start)};
        typename K::VD r[1];
        const uint32_t m = K::compute(x, r);
        storeBlockN<K>(c, start, x, r, m);
    }
    if constexpr (K::tail == Tail::ElementLoop)
        detail::elementTail<K>(c, nblocks * B, len);
    else
        detail::paddedTail<K>(c, nblocks * B, len);
    return c.status;
}

}  // namespace vyr

#endif
