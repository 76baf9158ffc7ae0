// Complex inverse hyperbolic sine and arc sine of one double complex.
// x87 arithmetic under the control word the entries set.
#ifndef VYR_CFUNC_CASIN_H
#define VYR_CFUNC_CASIN_H

#include "vyr_types.h"

namespace vyr {

Vyr64fc cplxAsinh(Vyr64fc z);
Vyr64fc cplxAsin(Vyr64fc z);  // -i asinh(iz)

}  // namespace vyr

#endif
