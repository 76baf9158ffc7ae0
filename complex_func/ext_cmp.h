// |x| for a comparison in the extended kernels.
#ifndef VYR_CFUNC_EXT_CMP_H
#define VYR_CFUNC_EXT_CMP_H

#include "kernel/fpflags.h"

namespace vyr {

// |x| where only a comparison reads it, with the flags of extAbs(x): the
// product x * 1 raises what x * (+-1) raises (denormal operand, invalid for
// a signalling NaN; the sign of the factor changes neither) and its value
// is dropped, while fabs gives the magnitude.  A comparison of it comes out
// as one of extAbs(x) does, a NaN included (unordered either way), without
// reading the x87 status word: fnstsw waits for every x87 operation before
// it, which stops the next operations from overlapping the ones in flight.
inline long double absForCompare(long double x) {
    (void)fp::mul(x, 1.0L);
    return __builtin_fabsl(x);
}

}  // namespace vyr

#endif
