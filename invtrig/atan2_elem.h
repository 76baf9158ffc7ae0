// The per-element routines of the two-argument arc tangent: the C99 values
// for NaNs, infinities and signed zeros, and for finite nonzero operands
// atan(|y|/|x|) in double-double arithmetic from the 114-point table, the
// base pi added for a negative x and the sign of y given to the result.
// They always return vyrOk: no element of an Atan2 call is reported.
#ifndef VYR_INVTRIG_ATAN2_ELEM_H
#define VYR_INVTRIG_ATAN2_ELEM_H

#include "kernel/status.h"

namespace vyr {

VyrStatus atan2Elem_32f(const float* y, const float* x, float* r);
VyrStatus atan2Elem_64f(const double* y, const double* x, double* r);

}  // namespace vyr

#endif
