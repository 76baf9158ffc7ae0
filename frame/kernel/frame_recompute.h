// The recompute variant of the frame, for entries whose flagged blocks are
// handed element by element to a routine that stores its own result,
// reports its own special value and writes the call's status itself:
//
//   checks -> mode guard -> full blocks of B (block formula and test; a
//   flagged block is discarded and every one of its elements goes through
//   K::recompute in order) -> the rest one at a time (formula and test; a
//   flagged element through K::recompute) -> call status.
//
// A kernel K provides:
//
//   using T;                           element type (source and destination)
//   static constexpr int B;            block size
//   using Guard;                       NoGuard or a VyrFpModeGuard<...>
//   static bool block(const T* src, T* out);
//       the formula for B elements at src into out[0..B); true if any
//       element is flagged (out is then discarded)
//   static bool element(T x, T* out);
//       the same for one element; true if flagged
//   static void recompute(int32_t i, const T* pSrc, T* pDst, VyrStatus* status);
//       computes and stores pDst[i] itself, reports itself, and sets
//       *status when it reports
//
// Each block is read whole before anything of it is stored, and recompute
// reads only pSrc[i] before storing pDst[i], so pDst may equal pSrc.
#ifndef VYR_KERNEL_FRAME_RECOMPUTE_H
#define VYR_KERNEL_FRAME_RECOMPUTE_H

#include <stdint.h>
#include <string.h>

#include "kernel/fpguard.h"
#include "kernel/status.h"

namespace vyr {

template <class K>
VyrStatus runRecomputeUnary(const typename K::T* pSrc, typename K::T* pDst, int32_t len) {
    using T = typename K::T;
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    VyrStatus status = vyrOk;
    typename K::Guard guard;
    (void)guard;
    constexpr int B = K::B;
    const int32_t nblocks = len / B;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * B;
        alignas(32) T out[B];
        if (__builtin_expect(!K::block(pSrc + start, out), 1)) {
            memcpy(pDst + start, out, sizeof out);
            continue;
        }
        for (int k = 0; k < B; ++k) K::recompute(start + k, pSrc, pDst, &status);
    }
    for (int32_t i = nblocks * B; i < len; ++i) {
        T r;
        if (K::element(pSrc[i], &r))
            K::recompute(i, pSrc, pDst, &status);
        else
            pDst[i] = r;
    }
    return status;
}

}  // namespace vyr

#endif
