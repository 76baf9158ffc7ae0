// Pieces shared by the square-root functions of both types.
#ifndef VYR_ARITH_SQRT_COMMON_H
#define VYR_ARITH_SQRT_COMMON_H

#include "arith/elementwise_common.h"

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
// Under flush-to-zero or denormals-are-zero, where the vector path would
// lose a subnormal intermediate, these are flagged too:
//  - doubles with high words from 0x7FC00000 up (x >= 2^1021): y*y of the
//    seed is at or near the smallest normal;
//  - doubles below 2^-970 in A53: the low part xl = x - xh can be subnormal;
//  - singles below 2^-101 in A24: the residual x - g1*g1 can be subnormal
//    while it still matters to the last bit.
const int32_t kBound64NoSubnormals = int32_t(0xFFAFFFFFu);  // -5242881
const int32_t kLow64NoSubnormals = int32_t(0x03500000u - 0x80100000u);  // h below 0x03500000
const int32_t kLow32NoSubnormals = int32_t(0x0D000000u - 0x80800000u);  // b below 0x0D000000
}  // namespace screen

using arith::runUnaryAs;

// Flush-to-zero or denormals-are-zero in the caller's MXCSR.
VYR_INLINE bool subnormalsLost() { return arith::mxcsrHas(arith::kMxcsrFtz | arith::kMxcsrDaz); }

}  // namespace vyr::arith_sqrt

#endif
