// Two frame variants of the complex arithmetic:
//
// Aligned run (complex Add and Sub over reals, the interleaved complex
// products over elements), which screens and reports nothing:
//
//   checks -> mode guard -> for a run of m units whose destination is at
//   address d:  d not a multiple of the unit size, or m below peel + V:
//   every unit alone in ascending order;  otherwise the peel of single
//   units up to the next 32-byte boundary of d, steps of V units, then the
//   rest alone.
//
// Unlike the real elementwise variant (frame_aligned.h) it makes no overlap
// test and has no short-array pair path: only a destination identical to a
// source is supported, and every path gives the same bits.  The real view
// of a complex array has 2 len reals; when that count would not fit a
// signed 32-bit integer (len >= 2^30) it is done as two runs of len reals,
// each with its own peel.
//
// A kernel K provides:
//
//   using T;                          the unit: a real or a complex element
//   using Guard;                      NoGuard or a VyrFpModeGuard<...>
//   static constexpr uintptr_t V;     units per step
//   static void one(const T* a, const T* b, T* d);   one unit
//   static void step(const T* a, const T* b, T* d);  V units, d 32-byte aligned
//
// Chunked passes (the single-precision complex argument at 24 bits):
//
//   checks -> mode guard -> chunks of C elements (the last one shorter)
//   -> K::reduce(count, src, buffer) then K::finish(count, src, dst,
//   buffer) on each chunk.
//
// The buffer lives in the call's frame; nothing is allocated.  A kernel
// provides TS, TD, Guard, C, a Buffer type and the two passes.
#ifndef VYR_KERNEL_FRAME_COMPLEX_H
#define VYR_KERNEL_FRAME_COMPLEX_H

#include <stddef.h>
#include <stdint.h>

#include "kernel/fpguard.h"
#include "kernel/simd.h"
#include "kernel/status.h"

namespace vyr {

namespace detail {

template <class K>
VYR_INLINE void alignedRun(const typename K::T* a, const typename K::T* b, typename K::T* d,
                           uintptr_t m) {
    using T = typename K::T;
    constexpr uintptr_t V = K::V;
    const uintptr_t addr = reinterpret_cast<uintptr_t>(d);
    uintptr_t i = 0;
    if (addr % sizeof(T) == 0) {
        const uintptr_t r = addr % 32;
        const uintptr_t p = r == 0 ? 0 : (32 - r) / sizeof(T);
        if (m >= p + V) {
            for (; i < p; ++i) K::one(a + i, b + i, d + i);
            const uintptr_t e = m - (m - p) % V;
            for (; i < e; i += V) K::step(a + i, b + i, d + i);
        }
    }
    for (; i < m; ++i) K::one(a + i, b + i, d + i);
}

}  // namespace detail

// Complex arrays taken as 2 len reals (K::T is the real type).
template <class K, class C>
VyrStatus runAlignedReals(const C* pSrc1, const C* pSrc2, C* pDst, int32_t len) {
    using T = typename K::T;
    static_assert(sizeof(C) == 2 * sizeof(T), "a complex element is two reals");
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    typename K::Guard guard;
    (void)guard;
    const T* a = reinterpret_cast<const T*>(pSrc1);
    const T* b = reinterpret_cast<const T*>(pSrc2);
    T* d = reinterpret_cast<T*>(pDst);
    const uintptr_t n = uintptr_t(len);
    if (len < (int32_t(1) << 30)) {
        detail::alignedRun<K>(a, b, d, 2 * n);
    } else {
        detail::alignedRun<K>(a, b, d, n);
        detail::alignedRun<K>(a + n, b + n, d + n, n);
    }
    return vyrOk;
}

// Complex arrays taken element by element (K::T is the complex type).
template <class K>
VyrStatus runAlignedElements(const typename K::T* pSrc1, const typename K::T* pSrc2,
                             typename K::T* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    typename K::Guard guard;
    (void)guard;
    detail::alignedRun<K>(pSrc1, pSrc2, pDst, uintptr_t(len));
    return vyrOk;
}

template <class K>
VyrStatus runChunkedUnary(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    typename K::Guard guard;
    (void)guard;
    typename K::Buffer buffer;
    for (int64_t start = 0; start < len; start += K::C) {
        const int32_t count = len - start < K::C ? int32_t(len - start) : K::C;
        K::reduce(count, pSrc + start, &buffer);
        K::finish(count, pSrc + start, pDst + start, &buffer);
    }
    return vyrOk;
}

}  // namespace vyr

#endif
