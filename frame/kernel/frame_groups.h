// The four-lane group variant of the frame, for methods whose special path
// works on a group of four singles at a time:
//
//   checks -> mode guard -> blocks of eight as two groups of four with one
//   combined screen mask -> one group of four when four or more elements
//   remain -> the last one to three elements in a group whose other lanes
//   hold a constant filler that the screen never flags -> call status.
//
// A block or group without a flagged lane stores the vector results.
// Otherwise each of its groups in turn goes through the family's group
// routine, which gives all four results and a status per lane; the group's
// results are stored, then its lanes with a nonzero status are reported in
// ascending order (report step of the frame), before the next group.
//
// A kernel K provides, besides the frame's TS, TD, NS = ND = 1, Guard and
// readBack:
//
//   static const float kFiller;                the filler of a partial group
//   static __m128 vector(__m128 x);            the vector path of a group
//   static uint32_t screen(__m128 x);          four mask bits
//   static void groupRoutine(__m128 x, float r[4], VyrStatus s[4]);
#ifndef VYR_KERNEL_FRAME_GROUPS_H
#define VYR_KERNEL_FRAME_GROUPS_H

#include "kernel/frame.h"

namespace vyr {

namespace detail {

// A group with a flagged lane: the group routine, the group's `count`
// results stored, then the reports.
template <class K>
VYR_INLINE void flaggedGroup(Call<K>& c, __m128 x, int32_t start, int count) {
    alignas(16) float r[4];
    VyrStatus s[4];
    K::groupRoutine(x, r, s);
    for (int k = 0; k < count; ++k) c.dst[0][start + k] = r[k];
    for (int k = 0; k < count; ++k)
        if (s[k] != vyrOk) reportStep<K>(c, s[k], start + k, &r[k]);
}

}  // namespace detail

template <class K>
VyrStatus runGroupsUnary(const float* pSrc, float* pDst, int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1, "one source, one destination");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;

    int32_t i = 0;
    for (; len - i >= 8; i += 8) {
        const __m128 x0 = _mm_loadu_ps(pSrc + i), x1 = _mm_loadu_ps(pSrc + i + 4);
        const __m128 r0 = K::vector(x0), r1 = K::vector(x1);
        const uint32_t mask = K::screen(x0) | K::screen(x1) << 4;
        if (__builtin_expect(mask == 0, 1)) {
            _mm_storeu_ps(pDst + i, r0);
            _mm_storeu_ps(pDst + i + 4, r1);
            continue;
        }
        detail::flaggedGroup<K>(c, x0, i, 4);
        detail::flaggedGroup<K>(c, x1, i + 4, 4);
    }
    if (len - i >= 4) {
        const __m128 x = _mm_loadu_ps(pSrc + i);
        const __m128 r = K::vector(x);
        if (K::screen(x) == 0) _mm_storeu_ps(pDst + i, r);
        else detail::flaggedGroup<K>(c, x, i, 4);
        i += 4;
    }
    if (len - i > 0) {
        const int count = len - i;
        alignas(16) float in[4] = {K::kFiller, K::kFiller, K::kFiller, K::kFiller};
        for (int k = 0; k < count; ++k) in[k] = pSrc[i + k];
        const __m128 x = _mm_load_ps(in);
        const __m128 rv = K::vector(x);
        if (K::screen(x) == 0) {
            alignas(16) float r[4];
            _mm_store_ps(r, rv);
            for (int k = 0; k < count; ++k) pDst[i + k] = r[k];
        } else {
            detail::flaggedGroup<K>(c, x, i, count);
        }
    }
    return c.status;
}

}  // namespace vyr

#endif
