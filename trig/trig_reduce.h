// Reduction of one double modulo pi/2, for the element routines of the
// sine, cosine and tangent of doubles and for the complex functions.
//
//   q = trigReduce_64f(x, out):  x = (4M + q)*pi/2 + out[0] + out[1]
//
// for some integer M, with q in 0..3 and |out[0]| at most about pi/4; the
// remainder carries the sign of x, and -x gives (-q) & 3 with the exact
// negations of both parts.  The pair is normalised (out[0] is the rounded
// sum).  x is read whole before out is written, so out may alias x.
//
// Three regimes by the biased exponent e of x:
//   e <= 1045 (|x| < 2^23)          pi/4 in four parts (Cody-Waite)
//   1046 <= e <= 1052 (|x| < 2^30)  pi/4 in five parts
//   e >= 1053                       4/pi in 25-bit chunks (Payne-Hanek)
//
// The short form stores +0.0 as the low part in the first two regimes; in
// the third both forms store the same pair.
//
// Precondition: x finite and fl(|x| * 4/pi) >= 1; callers pass |x| >= 12800.
// Uses the caller's MXCSR as it is; the values assume rounding to nearest.
#ifndef VYR_TRIG_REDUCE_H
#define VYR_TRIG_REDUCE_H

#include <stdint.h>

namespace vyr {

int32_t trigReduce_64f(double x, double* out);
int32_t trigReduceShort_64f(double x, double* out);

}  // namespace vyr

#endif
