// The special-part classification and the flag-only operations shared by
// the complex inverse cosine and sine families of one double complex.
#ifndef VYR_CFUNC_CINV_SPECIAL_H
#define VYR_CFUNC_CINV_SPECIAL_H

#include <stdint.h>

#include "complex_func/cfunc_bits.h"
#include "kernel/fpflags.h"
#include "vyr_types.h"

namespace vyr {
namespace cinv {

enum Kind { kZero, kFinite, kInf, kNan };
inline Kind kindOf(double v) {
    const uint64_t b = bitsOf(v) & 0x7FFFFFFFFFFFFFFFull;
    if (b == 0) return kZero;
    if (b < 0x7FF0000000000000ull) return kFinite;
    return b == 0x7FF0000000000000ull ? kInf : kNan;
}

// A sum formed only for its flags (inexact by default).
inline void scratch(double a, double b) { (void)fp::add(a, b); }
inline Vyr64fc raiseUnderflowFlag(Vyr64fc r) { return cbits::raiseUnderflowIfSubnormal(r); }
inline double dmul(double a, double b) { return fp::mul(a, b); }
inline double dadd(double a, double b) { return fp::add(a, b); }

// x NaN and y not infinite: both parts quieted NaNs, y's own where y is a
// NaN too (invalid for a signaling operand).
inline Vyr64fc quietNanParts(double x, double y, Kind ky) {
    if (ky == kNan) return {dmul(x, x), dmul(y, y)};
    const double q = dmul(x, x);
    return {q, q};
}

}  // namespace cinv
}  // namespace vyr

#endif
