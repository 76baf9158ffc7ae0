// Square root of an extended real without the square-root instruction or a
// division: a short reciprocal root from a table, a degree-7 correction in
// the residual, the exponent rebuilt on the exponent field.  Expects the
// x87 at 64-bit precision with rounding to nearest.
#ifndef VYR_CFUNC_EXT_SQRT_H
#define VYR_CFUNC_EXT_SQRT_H

namespace vyr {

long double extSqrt(long double x);

// 1/sqrt(y(j)) to a multiple of 2^-11 (11 significant bits, so its square
// is exact), y(j) = 1 + j/256 for j <= 256 and 2 + (j - 256)/128 above.
extern const double extSqrtTable[513];

}  // namespace vyr

#endif
