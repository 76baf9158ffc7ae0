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

// The double d widened (exact, fldl from memory): a constant written as
// (long double)d would be folded back into an 80-bit load.
inline long double loadDouble(const double& d) {
    long double r;
    __asm__("fldl %1" : "=t"(r) : "m"(d));
    return r;
}

// The double nearest 0.03: how near 1 a ratio or a squared modulus counts
// as close.
constexpr double kNear003 = __builtin_bit_cast(double, 0x3F9EB851EB851EB8ull);

}  // namespace vyr

#endif
