// The aligned-middle variant of the frame, for the exact elementwise
// functions that screen nothing and report nothing:
//
//   checks -> (len <= 6 or the destination overlaps a source: pair path)
//          -> (alignment address not a multiple of the element size:
//              one element at a time)
//          -> peel single elements up to the next 32-byte boundary of the
//             alignment address -> steps of S elements -> the rest one at
//             a time.
//
// The overlap test makes a destination that overlaps a source at another
// starting address give the results of a plain sequential loop: each
// element's inputs are read after every lower element's result is stored.
//
// A kernel K provides:
//
//   using T;                           element type
//   static constexpr int NS;           1 (Sqr) or 2 (Add, Sub, Mul)
//   static constexpr int S;            elements per step
//   static constexpr bool alignOnSource;
//       peel to a 32-byte boundary of the first source instead of the
//       destination
//   static T op(T a [, T b]);          the operation on one element
//   static void step(const T* const* src, T* dst);
//       one step of S elements at src[k], dst (one of them 32-byte aligned)
//
// All address arithmetic is done in pointer-sized unsigned integers, so
// `len` times the element size cannot wrap and distances between arrays
// anywhere in the address space compare correctly.
#ifndef VYR_KERNEL_FRAME_ALIGNED_H
#define VYR_KERNEL_FRAME_ALIGNED_H

#include <stddef.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "kernel/status.h"

namespace vyr {

namespace detail {

template <class K>
VYR_INLINE void alignedOne(const typename K::T* const* src, typename K::T* dst, uintptr_t i) {
    if constexpr (K::NS == 1) dst[i] = K::op(src[0][i]);
    else dst[i] = K::op(src[0][i], src[1][i]);
}

// One element at a time in ascending order, each stored before the next
// is loaded.
template <class K>
VYR_INLINE void alignedSequential(const typename K::T* const* src, typename K::T* dst,
                                  uintptr_t from, uintptr_t to) {
    for (uintptr_t i = from; i < to; ++i) alignedOne<K>(src, dst, i);
}

// Byte distance between two addresses, whichever is higher.
VYR_INLINE uintptr_t addressDistance(const void* a, const void* b) {
    const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x > y ? x - y : y - x;
}

}  // namespace detail

// Runs the variant over arrays that passed the checks.
template <class K>
VyrStatus runAlignedChecked(const typename K::T* const* srcIn, typename K::T* dst, int32_t len) {
    using T = typename K::T;
    // A local copy, so that stores to the destination cannot be taken to
    // change the source pointers (they stay in registers in the loops).
    const T* src[K::NS];
    for (int k = 0; k < K::NS; ++k) src[k] = srcIn[k];
    const uintptr_t n = uintptr_t(len);  // len >= 1 here
    const uintptr_t bytes = n * sizeof(T);

    bool pairPath = len <= 6;
    if (!pairPath)
        for (int k = 0; k < K::NS; ++k)
            if (detail::addressDistance(dst, src[k]) < bytes) pairPath = true;
    if (pairPath) {
        // Two elements per pass, element 2j then 2j + 1, then the last one
        // alone when len is odd.
        uintptr_t i = 0;
        for (; i + 1 < n; i += 2) {
            detail::alignedOne<K>(src, dst, i);
            detail::alignedOne<K>(src, dst, i + 1);
        }
        if (i < n) detail::alignedOne<K>(src, dst, i);
        return vyrOk;
    }

    const uintptr_t a = reinterpret_cast<uintptr_t>(K::alignOnSource ? static_cast<const void*>(src[0])
                                                                      : static_cast<const void*>(dst));
    if (a % sizeof(T) != 0) {
        detail::alignedSequential<K>(src, dst, 0, n);
        return vyrOk;
    }
    const uintptr_t p = a % 32 == 0 ? 0 : (32 - a % 32) / sizeof(T);
    if (n < p + uintptr_t(K::S)) {
        detail::alignedSequential<K>(src, dst, 0, n);
        return vyrOk;
    }
    detail::alignedSequential<K>(src, dst, 0, p);
    const uintptr_t e = n - (n - p) % uintptr_t(K::S);
    for (uintptr_t i = p; i < e; i += uintptr_t(K::S)) {
        const T* s[K::NS];
        for (int k = 0; k < K::NS; ++k) s[k] = src[k] + i;
        K::step(s, dst + i);
    }
    detail::alignedSequential<K>(src, dst, e, n);
    return vyrOk;
}

template <class K>
VyrStatus runAlignedUnary(const typename K::T* pSrc, typename K::T* pDst, int32_t len) {
    static_assert(K::NS == 1, "unary kernel");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    const typename K::T* src[1] = {pSrc};
    return runAlignedChecked<K>(src, pDst, len);
}

template <class K>
VyrStatus runAlignedBinary(const typename K::T* pSrc1, const typename K::T* pSrc2,
                           typename K::T* pDst, int32_t len) {
    static_assert(K::NS == 2, "binary kernel");
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    const typename K::T* src[2] = {pSrc1, pSrc2};
    return runAlignedChecked<K>(src, pDst, len);
}

}  // namespace vyr

#endif
