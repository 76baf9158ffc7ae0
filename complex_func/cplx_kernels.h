// The double-complex kernels of the complex functions and the extended
// primitives they are built from.  All compute on the x87 unit and expect
// its control word at 64-bit precision with rounding to nearest (the entry
// frames set it); none changes a control word or reports a status.
#ifndef VYR_CFUNC_CPLX_KERNELS_H
#define VYR_CFUNC_CPLX_KERNELS_H

#include <stdint.h>

#include "kernel/fpflags.h"
#include "vyr_types.h"

namespace vyr {

// e^x over the whole extended range.
long double extExp(long double x);
// The same of (long double)d, its exponent read from the bits of d.
long double extExpD(double d);

// Sine, cosine, both (sine stored first), and the reduction modulo pi/4 of
// x >= 2^30 (returns k; out[0] + out[1] is the remainder).
long double extSin(long double x);
long double extCos(long double x);
void extSinCos(long double x, long double* s, long double* c);
// The same as one value, the sine the real part and the cosine the
// imaginary: it comes back in two x87 registers, with no 80-bit store and
// reload.
__complex__ long double extSinCosPair(long double x);
// The same of (long double)d, its fields read from the bits of d.
__complex__ long double extSinCosPairD(double d);
inline void sinCosOf(long double x, long double& s, long double& c) {
    const __complex__ long double r = extSinCosPair(x);
    s = __real__ r;
    c = __imag__ r;
}
inline void sinCosOf(double d, long double& s, long double& c) {
    const __complex__ long double r = extSinCosPairD(d);
    s = __real__ r;
    c = __imag__ r;
}
int32_t extReducePio4(long double x, double* out);

// Logarithms and the two-argument arctangent (y first).
long double absToExt(double d);
// |x| as x * (+-1): a NaN comes back quieted with its sign cleared.  The
// class and sign are read with fxam on the x87 register (no flag, and no
// 80-bit value makes a round trip through memory); a NaN takes the
// out-of-line way.
long double extAbsNan(long double x);
inline long double extAbs(long double x) {
    uint16_t sw;
    __asm__("fxam\n\tfnstsw %0" : "=a"(sw) : "t"(x));
    if (__builtin_expect((sw & 0x4500u) == 0x0100u, 0)) return extAbsNan(x);  // C3 C2 C0 = 0 0 1: NaN
    return fp::mul(x, (sw & 0x0200u) ? -1.0L : 1.0L);                       // C1: the sign
}
long double extLn(long double x);
long double extLog1p(long double x);
long double extAtan2(long double y, long double x);
// The same of (long double)y and (long double)x, their fields read from the
// bits of the doubles.
long double extAtan2D(double y, double x);

// ln z with the special values of the C99 rules for clog.
Vyr64fc cplxLn(Vyr64fc z);
// ln|z| and arg z of finite parts, shared by the natural and decimal
// logarithms, are inline code: cplx_ln_body.h.

// e^z with the special values of the C99 rules for cexp.
Vyr64fc cplxExp(Vyr64fc z);

extern const double exp2Table256[257][2];
extern const long double fourOverPiChunks80[537];
extern const float lnRecipTable[256];
extern const double lnTable[256][2];
extern const double atanTable128[513][2];

}  // namespace vyr

#endif
