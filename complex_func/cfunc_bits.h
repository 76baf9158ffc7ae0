// Bit-level tests and sign operations on the parts of complex elements,
// shared by the complex kernels and entries.
#ifndef VYR_CFUNC_BITS_H
#define VYR_CFUNC_BITS_H

#include <stdint.h>

#include "kernel/fpflags.h"
#include "kernel/simd.h"
#include "vyr_types.h"

namespace vyr {
namespace cbits {

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kExpMask = 0x7FF0000000000000ull;

inline uint32_t expField(double v) { return uint32_t(bitsOf(v) >> 52) & 0x7FFu; }
inline bool signOf(double v) { return (bitsOf(v) >> 63) != 0; }
inline bool isZero(double v) { return (bitsOf(v) << 1) == 0; }
inline bool isNan(double v) { return (bitsOf(v) << 1) > (kExpMask << 1); }
inline bool isInf(double v) { return (bitsOf(v) << 1) == (kExpMask << 1); }
inline bool isFinite(double v) { return (bitsOf(v) & kExpMask) != kExpMask; }
inline bool isSubnormal(double v) { return (bitsOf(v) & kExpMask) == 0 && (bitsOf(v) << 1) != 0; }
inline double withSign(double mag, bool neg) { return f64bits((bitsOf(mag) & ~kSign) | (uint64_t(neg) << 63)); }
inline double withSignOf(double mag, double s) { return f64bits((bitsOf(mag) & ~kSign) | (bitsOf(s) & kSign)); }
inline double flipSign(double v) { return f64bits(bitsOf(v) ^ kSign); }
// -v, except that a NaN keeps its sign.
inline double flipSignUnlessNan(double v) { return isNan(v) ? v : flipSign(v); }

// Underflow and inexact when a part of the result is subnormal (the square
// of the smallest normal double); the result passes through unchanged.
inline Vyr64fc raiseUnderflowIfSubnormal(Vyr64fc r) {
    if (isSubnormal(r.re) || isSubnormal(r.im)) fp::raiseUnderflow();
    return r;
}

}  // namespace cbits
}  // namespace vyr

#endif
