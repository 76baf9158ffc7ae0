// Complex hyperbolic and circular tangent of one double complex, computed
// in x87 extended precision and rounded to double once per part, with the
// special values of the C99 rules for ctanh and ctan.  The x87 control word
// must be at 64-bit precision, rounding to nearest.
#ifndef VYR_CFUNC_CTAN_H
#define VYR_CFUNC_CTAN_H

#include "vyr_types.h"

namespace vyr {

Vyr64fc cplxTanh(Vyr64fc z);
// tan z = -i tanh(iz), the quarter turns done on the bits.
Vyr64fc cplxTan(Vyr64fc z);

}  // namespace vyr

#endif
