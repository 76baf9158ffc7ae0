// The double-complex power a^b = e^(b ln a), the kernel of the complex
// Pow and Powx entries.
#ifndef VYR_CFUNC_CPOW_H
#define VYR_CFUNC_CPOW_H

#include "vyr_types.h"

namespace vyr {

// a raised to b: the logarithm of a rounded to double, the product with b
// in SSE double precision rounded to nearest (the caller's flush-to-zero
// and denormals-are-zero aside), then the extended exponential.  Expects
// the x87 control word at 64-bit precision with rounding to nearest.
Vyr64fc cplxPow(Vyr64fc a, Vyr64fc b);

}  // namespace vyr

#endif
