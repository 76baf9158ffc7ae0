// Arc sine of one extended real, to about the last bit of the 64-bit
// significand.  x87 arithmetic under the control word the entries set.
#ifndef VYR_CFUNC_EXT_ASIN_H
#define VYR_CFUNC_EXT_ASIN_H

namespace vyr {

long double extAsin(long double x);
// asin x and sqrt w (w for the caller's own use) in one call, real and
// imaginary part: their square roots side by side where asin takes one.
__complex__ long double extAsinAndSqrt(long double x, long double w);

}  // namespace vyr

#endif
