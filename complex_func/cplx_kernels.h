// The double-complex kernels of the complex functions and the extended
// primitives they are built from.  All compute on the x87 unit and expect
// its control word at 64-bit precision with rounding to nearest (the entry
// frames set it); none changes a control word or reports a status.
#ifndef VYR_CFUNC_CPLX_KERNELS_H
#define VYR_CFUNC_CPLX_KERNELS_H

#include <stdint.h>

#include "vyr_types.h"

namespace vyr {

// e^x over the whole extended range.
long double extExp(long double x);

// Sine, cosine, both (sine stored first), and the reduction modulo pi/4 of
// x >= 2^30 (returns k; out[0] + out[1] is the remainder).
long double extSin(long double x);
long double extCos(long double x);
void extSinCos(long double x, long double* s, long double* c);
int32_t extReducePio4(long double x, double* out);

// e^z with the special values of the C99 rules for cexp.
Vyr64fc cplxExp(Vyr64fc z);

extern const double exp2Table256[257][2];
extern const long double fourOverPiChunks80[537];

}  // namespace vyr

#endif
