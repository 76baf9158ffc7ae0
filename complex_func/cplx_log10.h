// The double-complex decimal logarithm log10 z = (ln|z| + i arg z) log10 e
// in extended precision, each part rounded once to double, with the values
// of the C99 rules for the special operands.  Expects the x87 control word
// at 64-bit precision with rounding to nearest.
#ifndef VYR_CFUNC_CPLX_LOG10_H
#define VYR_CFUNC_CPLX_LOG10_H

#include "vyr_types.h"

namespace vyr {

Vyr64fc cplxLog10(Vyr64fc z);

}  // namespace vyr

#endif
