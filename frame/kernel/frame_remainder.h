// The remainder-group variant of the frame, for methods whose leftovers run
// the block code on fewer lanes:
//
//   checks -> mode guard -> full blocks of B (vector path + screen mask,
//   marked lanes through K::onMarked, then the block stored) -> one group of
//   B/2 elements if that bit of the leftover count is set, then B/4, ...,
//   then one element -> call status.
//
// A group copies its elements into a local block whose other lanes hold
// copies of the group's first element, runs K::compute on it, keeps only
// the group's lanes of the screen mask, sends the marked ones through
// K::onMarked with their indices over the whole call (report step of the
// frame: store, hook, read-back), and stores the group's results.  So an
// element's result is that of the same block code wherever it stands.
//
// The kernel is that of the common frame (frame.h) with NS = ND = 1; its
// `tail` member is not used.
#ifndef VYR_KERNEL_FRAME_REMAINDER_H
#define VYR_KERNEL_FRAME_REMAINDER_H

#include "kernel/frame.h"

namespace vyr {

namespace detail {

template <class K>
VYR_INLINE void remainderGroup(Call<K>& c, int32_t from, int count) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    alignas(32) TS in[1][B];
    alignas(32) TD out[1][B];
    for (int j = 0; j < B; ++j) in[0][j] = c.src[0][from + (j < count ? j : 0)];
    typename K::VS x[1] = {K::VS::load(in[0])};
    typename K::VD r[1];
    uint32_t mask = K::compute(x, r) & ((1u << count) - 1u);
    r[0].store(out[0]);
    if (mask != 0) K::template onMarked<TS, TD, B>(c, mask, from, in, out);
    for (int j = 0; j < count; ++j) c.dst[0][from + j] = out[0][j];
}

}  // namespace detail

template <class K>
VyrStatus runRemainderUnary(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1, "one source, one destination");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;
    const int32_t nblocks = len / K::B;
    detail::fullBlocks<K>(c, nblocks);
    int32_t i = nblocks * K::B;
    const int32_t rest = len - i;
    for (int g = K::B / 2; g >= 1; g /= 2) {
        if (rest & g) {
            detail::remainderGroup<K>(c, i, g);
            i += g;
        }
    }
    return c.status;
}

}  // namespace vyr

#endif
