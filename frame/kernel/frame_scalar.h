// The scalar-operand variant of the frame, for functions of the shape
// (pSrc, val, pDst, len) whose per-element routine stores its own result
// and reports through the call's status word:
//
//   checks -> mode guard -> either an operand-specific fast path (blocks of
//   B products, then the rest one by one; no screen, no report), or blocks
//   of B with the vector path and its screen mask (a marked block through
//   K::onMarked) -> tail -> the status word.
//
// The per-element routine takes the caller's array bases and the element's
// index, stores the result into pDst[index] itself and, for a warning,
// writes the status word through pStatus and calls the report hook
// (reportStored below).  Nothing is read back after a report.
//
// A kernel K provides, besides TS, TD, NS = ND = 1, B, VS, VD, Guard of the
// frame (frame.h):
//
//   using Param; static Param prepare(TS val);
//       per-call state derived from the operand (broadcasts, splits)
//   static uint32_t compute(const VS& x, VD& r, const Param& p);
//       vector path of one block; the screen mask
//   static bool scalar(TS x, TD& r, const Param& p);
//       the same method on one element (ScalarTail::ElementLoop); true if
//       the element is marked
//   static void elem(const TS* pSrc, TS val, TD* pDst, int32_t index, VyrStatus* pStatus);
//       the per-element routine
//   static constexpr ScalarTail tail;
//
// and may override the defaults of ScalarFrameDefaults<K>: fastPath (which
// of K::fast<1..3> an operand selects, 0 for none), allThroughElem (an
// operand for which every element goes to the element routine), onMarked
// (a block with marked lanes; the default sends the marked lanes to the
// element routine and keeps the vector results of the others; the named
// alternative handOverBlock sends the whole block).
#ifndef VYR_KERNEL_FRAME_SCALAR_H
#define VYR_KERNEL_FRAME_SCALAR_H

#include <stdint.h>

#include "kernel/frame.h"

namespace vyr {

enum class ScalarTail {
    ElementLoop,     // leftovers one by one through K::scalar, marked ones through K::elem
    ElementRoutine,  // every leftover through K::elem
};

// Report step of a routine that has stored its element already: the status
// word first, then the hook with the owner's context word; no read-back.
template <class K, class TS, class TD>
VYR_INLINE void reportStored(VyrStatus s, int32_t index, const TS* pSrc, TD* pDst, VyrStatus* pStatus) {
    *pStatus = s;
    reportSpecialValue(s, index, pSrc, pSrc, pDst, pDst, ReportContext<K>::addr());
}

// Every element of the block at `start`, in ascending order, through the
// element routine; nothing of the vector results is stored.
template <class K>
VYR_INLINE void handOverBlock(Call<K>& c, int32_t start, typename K::TS val) {
    for (int lane = 0; lane < K::B; ++lane) K::elem(c.src[0], val, c.dst[0], start + lane, &c.status);
}

template <class K>
struct ScalarFrameDefaults {
    template <class TS>
    static int fastPath(TS) { return 0; }
    template <class TS>
    static bool allThroughElem(TS) { return false; }

    // The unmarked lanes keep their vector results; the marked ones go
    // through the element routine in ascending order.
    template <class VD, class TS>
    static void onMarked(Call<K>& c, uint32_t mask, int32_t start, const VD& r, TS val) {
        alignas(32) typename K::TD out[K::B];
        r.store(out);
        for (int lane = 0; lane < K::B; ++lane)
            if (!(mask >> lane & 1u)) c.dst[0][start + lane] = out[lane];
        for (int lane = 0; lane < K::B; ++lane)
            if (mask >> lane & 1u) K::elem(c.src[0], val, c.dst[0], start + lane, &c.status);
    }
};

namespace detail {

template <class K, int Id>
VYR_INLINE void scalarFastLoop(Call<K>& c, int32_t len) {
    const int32_t nblocks = len / K::B;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * K::B;
        const typename K::VS x = K::VS::load(c.src[0] + start);
        K::template fast<Id>(x).store(c.dst[0] + start);
    }
    for (int32_t i = nblocks * K::B; i < len; ++i) c.dst[0][i] = K::template fast<Id>(c.src[0][i]);
}

template <class K>
VYR_INLINE void scalarGeneral(Call<K>& c, int32_t len, typename K::TS val) {
    const typename K::Param p = K::prepare(val);
    const int32_t nblocks = len / K::B;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * K::B;
        const typename K::VS x = K::VS::load(c.src[0] + start);
        typename K::VD r;
        const uint32_t mask = K::compute(x, r, p);
        if (__builtin_expect(mask == 0, 1)) {
            r.store(c.dst[0] + start);
            continue;
        }
        K::onMarked(c, mask, start, r, val);
    }
    for (int32_t i = nblocks * K::B; i < len; ++i) {
        if constexpr (K::tail == ScalarTail::ElementRoutine) {
            K::elem(c.src[0], val, c.dst[0], i, &c.status);
        } else {
            typename K::TD r;
            if (K::scalar(c.src[0][i], r, p)) K::elem(c.src[0], val, c.dst[0], i, &c.status);
            else c.dst[0][i] = r;
        }
    }
}

}  // namespace detail

// Entry point of the variant.
template <class K>
VyrStatus runScalarOperand(const typename K::TS* pSrc, typename K::TS val, typename K::TD* pDst,
                           int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1, "one source, one destination");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;
    switch (K::fastPath(val)) {
    case 1: detail::scalarFastLoop<K, 1>(c, len); return c.status;
    case 2: detail::scalarFastLoop<K, 2>(c, len); return c.status;
    case 3: detail::scalarFastLoop<K, 3>(c, len); return c.status;
    default: break;
    }
    if (K::allThroughElem(val)) {
        for (int32_t i = 0; i < len; ++i) K::elem(c.src[0], val, c.dst[0], i, &c.status);
        return c.status;
    }
    detail::scalarGeneral<K>(c, len, val);
    return c.status;
}

}  // namespace vyr

#endif
