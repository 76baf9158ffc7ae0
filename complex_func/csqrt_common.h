// Element routines of the complex square root shared between its entries
// and the tests.
#ifndef VYR_CFUNC_CSQRT_COMMON_H
#define VYR_CFUNC_CSQRT_COMMON_H

#include "vyr_types.h"

namespace vyr {

// The C99 square root of an element with an infinite or NaN part, stored
// into *res (real part first).
void sqrtSpecialElem_64fc(Vyr64fc* res, double x, double y);

}  // namespace vyr

#endif
