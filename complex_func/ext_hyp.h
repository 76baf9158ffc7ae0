// Hyperbolic sine and cosine of one extended value, together or singly,
// accurate well beyond double precision.  x87 arithmetic under the control
// word the entries set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_HYP_H
#define VYR_CFUNC_EXT_HYP_H

namespace vyr {

// sinh x into *sh, then cosh x into *ch; for finite nonzero |x| < 2048.
void extSinhCosh(long double x, long double* sh, long double* ch);
// sinh x and cosh x for every extended x (zeros, infinities, NaNs included).
long double extSinh(long double x);
long double extCosh(long double x);

}  // namespace vyr

#endif
