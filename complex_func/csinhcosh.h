// Complex hyperbolic and circular sine and cosine of one double complex,
// computed in x87 extended precision and rounded to double once per part,
// with the special values of the C99 rules for csinh, ccosh, csin, ccos.
// The x87 control word must be at 64-bit precision, rounding to nearest.
#ifndef VYR_CFUNC_CSINHCOSH_H
#define VYR_CFUNC_CSINHCOSH_H

#include "vyr_types.h"

namespace vyr {

Vyr64fc cplxSinh(Vyr64fc z);
Vyr64fc cplxCosh(Vyr64fc z);
// sin z = -i sinh(iz), cos z = cosh(iz), the quarter turns done on the bits.
Vyr64fc cplxSin(Vyr64fc z);
Vyr64fc cplxCos(Vyr64fc z);

}  // namespace vyr

#endif
