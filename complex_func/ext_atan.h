// Real arctangent and inverse hyperbolic tangent of one extended value,
// accurate far beyond double precision; the complex inverse tangent
// kernels round them to double only at the end.  x87 arithmetic under the
// control word the entries set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_ATAN_H
#define VYR_CFUNC_EXT_ATAN_H

namespace vyr {

// Odd, result in [-pi/2, pi/2]; +-infinity gives +-pi/2, NaN its quiet form.
long double extAtan(long double x);
// Odd; +-1 gives +-infinity (divide-by-zero), |x| > 1 the default NaN.
long double extAtanh(long double x);

}  // namespace vyr

#endif
