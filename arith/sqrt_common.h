// Pieces shared by the square-root functions of both types.
#ifndef VYR_ARITH_SQRT_COMMON_H
#define VYR_ARITH_SQRT_COMMON_H

#include "kernel/frame.h"

namespace vyr::arith_sqrt {

// The element routines of every element the vector path does not take:
// zeros, subnormals, negatives, infinities and NaNs (and, under flush-to-
// zero or denormals-are-zero, the doubles of the top binades).  They write
// the result slot and return 0 or vyrWarnDomain; the caller reports.
VyrStatus sqrtSpecialElem_32f(const float* x, float* r);
VyrStatus sqrtSpecialElem_64f(const double* x, double* r);

// Positive-normal screen: b - 0x80800000 (0x80100000 on the high word of a
// double), read as signed, is above the bound for every pattern outside
// [0x00800000, 0x7F7FFFFF] ([0x00100000, 0x7FEFFFFF]).
namespace screen {
const int32_t kBias32 = int32_t(0x80800000u);
const int32_t kBound32 = int32_t(0xFEFFFFFFu);  // -16777217
const int32_t kBias64 = int32_t(0x80100000u);
const int32_t kBound64 = int32_t(0xFFDFFFFFu);  // -2097153
// Also flags high words from 0x7FC00000 up (x >= 2^1021): there y*y of the
// double seed is at or near the smallest normal and would be lost to
// flush-to-zero or denormals-are-zero.
const int32_t kBound64NoSubnormals = int32_t(0xFFAFFFFFu);  // -5242881
}  // namespace screen

// Runs kernel K with the report context word of Owner (see runBatch in
// the quotient family for the same need).
template <class K, class Owner>
VyrStatus runUnaryAs(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<Owner>::addr()};
    return runChecked<K>(c, len);
}

// Flush-to-zero or denormals-are-zero in the caller's MXCSR.
VYR_INLINE bool subnormalsLost() { return (_mm_getcsr() & 0x8040u) != 0; }

}  // namespace vyr::arith_sqrt

#endif
