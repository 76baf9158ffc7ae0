// Complex inverse hyperbolic tangent and arc tangent of one double
// complex, computed in x87 extended precision and rounded to double once
// per part, with the special values of the C99 rules for catanh and catan.
// The x87 control word must be at 64-bit precision, rounding to nearest.
#ifndef VYR_CFUNC_CATAN_H
#define VYR_CFUNC_CATAN_H

#include "vyr_types.h"

namespace vyr {

Vyr64fc cplxAtanh(Vyr64fc z);
// atan z = -i atanh(iz), the quarter turns done on the bits.
Vyr64fc cplxAtan(Vyr64fc z);

}  // namespace vyr

#endif
