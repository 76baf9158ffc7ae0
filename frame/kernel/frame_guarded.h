// The guarded block variant of the frame, for members that read their
// constants from a table of their own and whose flagged blocks are finished
// by a slow path, by a per-element routine, or element by element up to a
// block boundary:
//
//   checks -> SSE part of the mode guard (target 0) -> the member's table
//   through its tableAccessor -> blocks of B -> the leftovers one at a
//   time -> call status.
//
// Shapes (K::shape):
//   SlowPath        K::fast(T, x, r) gives the block's results and its
//                   screen mask; a flagged block gets K::slow(T, x, r, masks,
//                   inTail)
//                   (selects on the results, one report mask per status in
//                   K::kStatuses order), is stored, then reported lane by
//                   lane, status by status.  Nothing is read back.  The
//                   leftovers are blocks of one element (the element in
//                   every lane; only lane 0 is stored and reported).
//   ElementRoutine  K::rangeOk(T, x) tests the whole block; a block that
//                   passes takes K::fast(T, x), any other hands each of its
//                   elements to K::elem, which stores and reports it itself.
//                   A leftover takes the same test as a block of one.
//   ElementPath     K::screen(T, x) is nonzero for a flagged block, which
//                   sends its elements to K::elem one by one until the count
//                   left is a multiple of B; then blocks resume.  Leftovers
//                   go through K::elem.
//
// Reports go through the member's reportThunk, which adds the member's own
// context word; single-precision slow-path members call it through their
// reportAdapter (K::kViaAdapter).
#ifndef VYR_KERNEL_FRAME_GUARDED_H
#define VYR_KERNEL_FRAME_GUARDED_H

#include <stdint.h>

#include "kernel/frame.h"

namespace vyr {

enum class GuardedShape { SlowPath, ElementRoutine, ElementPath };

// The report hook with the member's own context word.
template <class K>
__attribute__((noinline)) int32_t reportThunk(int32_t status, int32_t index, const void* pSrc1,
                                              const void* pSrc2, void* pDst1, void* pDst2) {
    return reportSpecialValue(status, index, pSrc1, pSrc2, pDst1, pDst2, ReportContext<K>::addr());
}

// The report entry of the single-precision slow-path loops: the thunk with
// each array passed twice, its result dropped.
template <class K>
__attribute__((noinline)) void reportAdapter(int32_t status, int32_t index, const void* pSrc, void* pDst) {
    (void)reportThunk<K>(status, index, pSrc, pSrc, pDst, pDst);
}

template <class K>
VYR_INLINE void guardedReport(Call<K>& c, VyrStatus s, int32_t i) {
    if constexpr (K::kViaAdapter)
        reportAdapter<K>(s, i, c.src[0], c.dst[0]);
    else
        (void)reportThunk<K>(s, i, c.src[0], c.src[0], c.dst[0], c.dst[0]);
}

namespace detail {

// Lane 0 of a block of one element.
VYR_INLINE float firstLane(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double firstLane(F64x4 v) { return _mm256_cvtsd_f64(v); }
template <class V>
VYR_INLINE auto firstLane(const V& v) -> decltype(v.firstLane()) {
    return v.firstLane();
}

// Reports of a stored slow-path block: each status's lanes in ascending
// order, the statuses in the member's order.
template <class K>
VYR_INLINE void slowReports(Call<K>& c, const uint32_t* masks, int32_t start) {
    for (int s = 0; s < K::kStatusCount; ++s) {
        uint32_t m = masks[s];
        if (m == 0) continue;
        c.status = K::kStatuses[s];
        for (int lane = 0; lane < K::B; ++lane)
            if (m >> lane & 1u) guardedReport<K>(c, K::kStatuses[s], start + lane);
    }
}

template <class K>
VYR_INLINE void guardedSlowPath(Call<K>& c, const typename K::Table& T, int32_t len) {
    using V = typename K::V;
    constexpr int B = K::B;
    int32_t i = 0;
    for (; len - i >= B; i += B) {
        const V x = V::load(c.src[0] + i);
        V r;
        if (__builtin_expect(K::fast(T, x, r) == 0, 1)) {
            r.store(c.dst[0] + i);
            continue;
        }
        uint32_t masks[K::kStatusCount > 0 ? K::kStatusCount : 1] = {};
        K::slow(T, x, r, masks, false);
        r.store(c.dst[0] + i);
        slowReports<K>(c, masks, i);
    }
    for (; i < len; ++i) {
        const V x(c.src[0][i]);
        V r;
        uint32_t masks[K::kStatusCount > 0 ? K::kStatusCount : 1] = {};
        const bool flagged = K::fast(T, x, r) & 1u;
        if (flagged) K::slow(T, x, r, masks, true);
        c.dst[0][i] = firstLane(r);
        if (flagged)
            for (int s = 0; s < K::kStatusCount; ++s)
                if (masks[s] & 1u) {
                    c.status = K::kStatuses[s];
                    guardedReport<K>(c, K::kStatuses[s], i);
                }
    }
}

template <class K>
VYR_INLINE void guardedElementRoutine(Call<K>& c, const typename K::Table& T, int32_t len) {
    using V = typename K::V;
    constexpr int B = K::B;
    int32_t i = 0;
    for (; len - i >= B; i += B) {
        const V x = V::load(c.src[0] + i);
        if (__builtin_expect(K::rangeOk(T, x), 1)) {
            K::fast(T, x).store(c.dst[0] + i);
            continue;
        }
        for (int k = 0; k < B; ++k) K::elem(T, c, i + k);
    }
    for (; i < len; ++i) {
        const V x(c.src[0][i]);
        if (K::rangeOk(T, x)) c.dst[0][i] = firstLane(K::fast(T, x));
        else K::elem(T, c, i);
    }
}

template <class K>
VYR_INLINE void guardedElementPath(Call<K>& c, const typename K::Table& T, int32_t len) {
    using V = typename K::V;
    constexpr int B = K::B;
    int32_t i = 0;
    while (len - i >= B) {
        const V x = V::load(c.src[0] + i);
        if (__builtin_expect(K::screen(T, x) == 0, 1)) {
            K::fast(T, x).store(c.dst[0] + i);
            i += B;
            continue;
        }
        do {
            K::elem(T, c, i);
            ++i;
        } while ((len - i) % B != 0);
    }
    for (; i < len; ++i) K::elem(T, c, i);
}

}  // namespace detail

// Entry point of the variant: (pSrc, pDst, len).
template <class K>
VyrStatus runGuarded(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1, "one source, one destination");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    SseGuard guard;
    (void)guard;
    const typename K::Table& T = *K::tableAccessor();
    if constexpr (K::shape == GuardedShape::SlowPath) detail::guardedSlowPath<K>(c, T, len);
    else if constexpr (K::shape == GuardedShape::ElementRoutine) detail::guardedElementRoutine<K>(c, T, len);
    else detail::guardedElementPath<K>(c, T, len);
    return c.status;
}

}  // namespace vyr

#endif
