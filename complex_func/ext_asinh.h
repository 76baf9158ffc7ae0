// Inverse hyperbolic sine and cosine of one extended real, to about the
// last bit of the 64-bit significand.  x87 arithmetic under the control word
// the entries set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_ASINH_H
#define VYR_CFUNC_EXT_ASINH_H

namespace vyr {

long double extAsinh(long double x);
long double extAcosh(long double x);

// -ln F[j] of the logarithm breakpoints as {low part, head of 21 bits}
// (complex_func/asinh_table.cpp, from tools/gen_asinh_tables.cpp).
extern const double asinhLnTable[256][2];

}  // namespace vyr

#endif
