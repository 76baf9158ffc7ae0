// The square and fourth power of an extended x as head-and-tail sums, for
// the odd series of the arc sine and inverse hyperbolic sine below 0.5.
#ifndef VYR_CFUNC_EXT_SQUARE_SPLIT_H
#define VYR_CFUNC_EXT_SQUARE_SPLIT_H

#include "complex_func/ext80.h"

namespace vyr {

// x = xh + xl with xh cut by the shifter k (1.5 * 2^n: xh keeps 64 - n
// bits), so xh * xh is exact; x^2 = h2 + d with d = (x + xh) * xl, z the
// rounded x^2, and x^4 = h4 + d4, w the rounded x^4.
struct SquareSplit {
    long double xh, xl, d, h2, z, h4, d4, w;
};
__attribute__((always_inline)) inline SquareSplit squareSplit(long double x, const ext80::X80& k) {
    SquareSplit s;
    const long double pm = k * x;
    s.xh = (x + pm) - pm;
    s.xl = x - s.xh;
    s.d = (x + s.xh) * s.xl;
    s.h2 = s.xh * s.xh;
    s.z = s.d + s.h2;
    s.h4 = s.h2 * s.h2;
    s.d4 = (s.z + s.h2) * s.d;
    s.w = s.d4 + s.h4;
    return s;
}

}  // namespace vyr

#endif
