// The scalar-operand frame (kernel/frame_scalar.h) with several blocks
// computed side by side, for the Powx kernels: the vector paths of
// consecutive blocks are independent, and computing them together fills the
// latency of their long chains.  Observably it is the plain frame: every block is
// still a block of its own, stored (or handed to K::onMarked) before the
// next one is; after a marked block, whose element routine may report, the
// blocks after it are loaded and computed again, as the plain frame orders
// them.  A destination that overlaps the source without being equal to it
// takes the blocks one at a time (a later block would be loaded before an
// earlier one is stored).
//
// K supplies, besides what runScalarOperand needs, kGroup and
//   static void computeGroup(const VS (&x)[kGroup], VD (&r)[kGroup], uint32_t (&m)[kGroup], const Param& p);
// the results and marks of kGroup consecutive blocks, each exactly as
// compute() gives them for its block alone.
#ifndef VYR_EXPLOG_POW_FRAME_H
#define VYR_EXPLOG_POW_FRAME_H

#include <stdint.h>

#include "kernel/frame_batched.h"
#include "kernel/frame_scalar.h"

namespace vyr {
namespace powc {

template <class K>
VYR_INLINE void scalarGeneralPaired(Call<K>& c, int32_t len, typename K::TS val, bool paired) {
    constexpr int B = K::B;
    const int32_t nblocks = len / B;
    if constexpr (K::tail == ScalarTail::ElementRoutine) {
        // No block: the operand's split (whose flags the plain frame raises
        // only where a block uses it) is never made.
        if (nblocks == 0) {
            for (int32_t i = 0; i < len; ++i) K::elem(c.src[0], val, c.dst[0], i, &c.status);
            return;
        }
    }
    const typename K::Param p = K::prepare(val);
    int32_t b = 0;
    constexpr int G = K::kGroup;
    while (paired && b + G <= nblocks) {
        typename K::VS x[G];
        typename K::VD r[G];
        uint32_t m[G];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) x[g] = K::VS::load(c.src[0] + (b + g) * B);
        K::computeGroup(x, r, m, p);
        int g = 0;
        for (; g < G; ++g) {
            const int32_t start = (b + g) * B;
            if (__builtin_expect(m[g] == 0, 1)) {
                r[g].store(c.dst[0] + start);
                continue;
            }
            K::onMarked(c, m[g], start, r[g], val);
            break;
        }
        // After a marked block the blocks after it are loaded and computed
        // again, after its reports.
        b += g < G ? g + 1 : G;
    }
    for (; b < nblocks; ++b) {
        const int32_t start = b * B;
        const typename K::VS x = K::VS::load(c.src[0] + start);
        typename K::VD r;
        const uint32_t mask = K::compute(x, r, p);
        if (__builtin_expect(mask == 0, 1)) {
            r.store(c.dst[0] + start);
            continue;
        }
        K::onMarked(c, mask, start, r, val);
    }
    for (int32_t i = nblocks * B; i < len; ++i) {
        if constexpr (K::tail == ScalarTail::ElementRoutine) {
            K::elem(c.src[0], val, c.dst[0], i, &c.status);
        } else {
            typename K::TD r;
            if (K::scalar(c.src[0][i], r, p)) K::elem(c.src[0], val, c.dst[0], i, &c.status);
            else c.dst[0][i] = r;
        }
    }
}

// Entry point: runScalarOperand's steps, the general loop paired.
template <class K>
VyrStatus runScalarOperandPaired(const typename K::TS* pSrc, typename K::TS val, typename K::TD* pDst,
                                 int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1, "one source, one destination");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    const bool paired = !vyr::detail::overlapsApart(pSrc, pDst, len);
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;
    switch (K::fastPath(val)) {
    case 1: vyr::detail::scalarFastLoop<K, 1>(c, len); return c.status;
    case 2: vyr::detail::scalarFastLoop<K, 2>(c, len); return c.status;
    case 3: vyr::detail::scalarFastLoop<K, 3>(c, len); return c.status;
    default: break;
    }
    if (K::allThroughElem(val)) {
        for (int32_t i = 0; i < len; ++i) K::elem(c.src[0], val, c.dst[0], i, &c.status);
        return c.status;
    }
    scalarGeneralPaired<K>(c, len, val, paired);
    return c.status;
}

}  // namespace powc
}  // namespace vyr

#endif
