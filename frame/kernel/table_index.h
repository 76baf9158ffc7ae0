// Table indices formed from input bits.  A read outside a table, even one
// whose result is then thrown away, is a fault: it may touch memory beyond
// the library image.  Every record index is therefore formed in range for
// every input bit pattern (clamped, or screened before the lookup).  A build
// with VYR_CHECK_TABLES (the sanitizer build) checks each index against its
// table's count of records and stops at the first one outside.
#ifndef VYR_KERNEL_TABLE_INDEX_H
#define VYR_KERNEL_TABLE_INDEX_H

#include <stdint.h>

#include "kernel/simd.h"

namespace vyr {

// N stored indices checked against a table of Rows records.
template <int Rows, int N>
VYR_INLINE void checkIndices(const int32_t* k) {
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
    for (int i = 0; i < N; ++i)
        if (uint32_t(k[i]) >= uint32_t(Rows)) __builtin_trap();
#else
    (void)k;
#endif
}
// One index into a table of Rows records, checked, returned unchanged.
template <int Rows, class Int>
VYR_INLINE Int checkedIndex(Int k) {
#if defined(VYR_CHECK_TABLES) && VYR_CHECK_TABLES
    if (uint64_t(int64_t(k)) >= uint64_t(Rows)) __builtin_trap();
#endif
    return k;
}
// The record indices of eight or four lanes, stored for the per-lane reads
// of a table of Rows records.
template <int Rows>
VYR_INLINE void storeIdx(I32x8 v, int32_t out[8]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v.lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), v.hi);
    checkIndices<Rows, 8>(out);
}
template <int Rows>
VYR_INLINE void storeIdx(__m128i v, int32_t out[4]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    checkIndices<Rows, 4>(out);
}

}  // namespace vyr

#endif
