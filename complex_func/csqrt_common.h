// Element routines of the complex square root shared between its entries
// and the tests.
#ifndef VYR_CFUNC_CSQRT_COMMON_H
#define VYR_CFUNC_CSQRT_COMMON_H

#include "vyr_types.h"

namespace vyr {

// The C99 square root of an element with an infinite or NaN part, stored
// into *res (real part first).
void sqrtSpecialElem_64fc(Vyr64fc* res, double x, double y);

// sqrt z on the x87 (control word at 64-bit precision, rounding to
// nearest), each part rounded once to double, C99 special values; a
// subnormal part raises underflow and inexact.
Vyr64fc cplxSqrt(Vyr64fc z);

// One single complex through cplxSqrt: widened, narrowed under the MXCSR.
Vyr32fc sqrtElem_32fc(Vyr32fc z);

}  // namespace vyr

#endif
