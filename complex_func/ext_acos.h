// Arc cosine of one extended real, in [0, pi], accurate well beyond double
// precision.  x87 arithmetic under the control word the entries set
// (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_ACOS_H
#define VYR_CFUNC_EXT_ACOS_H

namespace vyr {

long double extAcos(long double x);
// acos x and sqrt w (w for the caller's own use) in one call, real and
// imaginary part: their square roots side by side where acos takes one.
__complex__ long double extAcosAndSqrt(long double x, long double w);

}  // namespace vyr

#endif
