// Arc cosine of one extended real, in [0, pi], accurate well beyond double
// precision.  x87 arithmetic under the control word the entries set
// (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_ACOS_H
#define VYR_CFUNC_EXT_ACOS_H

namespace vyr {

long double extAcos(long double x);

}  // namespace vyr

#endif
