// Arc sine of one extended real, to about the last bit of the 64-bit
// significand.  x87 arithmetic under the control word the entries set.
#ifndef VYR_CFUNC_EXT_ASIN_H
#define VYR_CFUNC_EXT_ASIN_H

namespace vyr {

long double extAsin(long double x);

}  // namespace vyr

#endif
