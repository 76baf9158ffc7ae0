// sqrt x of an extended real, x = m * 2^e with m in [1, 2):
//   y = m * 2^(e & 1) in [1, 4); r = 1/sqrt(y) from extSqrtTable at the
//   nearest of 256 steps per binade (r has 11 bits, so r * r is exact);
//   eps = y * r^2 - 1 with |eps| < 0.00259; sqrt y = y * r * (1 + eps)^(-1/2)
//   from the binomial series to eps^7 (omitted term below 2^-70), the
//   correction added to the low part of y first; 2^((e - (e & 1))/2) put in
//   by an exact multiplication with a power built on the exponent field.
// Accurate to about one unit of the 64-bit significand.
#include "complex_func/ext_sqrt.h"

namespace vyr {

long double extSqrt(long double x) { return extSqrtInline(x); }

__complex__ long double extSqrtPair(long double a, long double b) {
    const SqrtPair r = extSqrtPairInline(a, b);
    return ext80::pairOf(r.a, r.b);
}

}  // namespace vyr
