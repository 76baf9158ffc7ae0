// Hyperbolic sine and cosine of one extended value, together or singly,
// accurate well beyond double precision.  x87 arithmetic under the control
// word the entries set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_HYP_H
#define VYR_CFUNC_EXT_HYP_H

namespace vyr {

// sinh x into *sh, then cosh x into *ch; for finite nonzero |x| < 2048.
void extSinhCosh(long double x, long double* sh, long double* ch);
// The same as one value, sinh x the real part and cosh x the imaginary: it
// comes back in two x87 registers, with no 80-bit store and reload.
__complex__ long double extSinhCoshPair(long double x);
// The same of (long double)d, its fields read from the bits of d.
__complex__ long double extSinhCoshPairD(double d);
inline void sinhCoshOf(long double x, long double& sh, long double& ch) {
    const __complex__ long double r = extSinhCoshPair(x);
    sh = __real__ r;
    ch = __imag__ r;
}
inline void sinhCoshOf(double d, long double& sh, long double& ch) {
    const __complex__ long double r = extSinhCoshPairD(d);
    sh = __real__ r;
    ch = __imag__ r;
}
// sinh x and cosh x for every extended x (zeros, infinities, NaNs included).
long double extSinh(long double x);
long double extCosh(long double x);

}  // namespace vyr

#endif
