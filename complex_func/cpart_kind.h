// The class of one double part of a complex argument, read from its bits,
// for the special-value branches of the complex hyperbolic functions.
#ifndef VYR_CFUNC_CPART_KIND_H
#define VYR_CFUNC_CPART_KIND_H

#include <stdint.h>

#include "complex_func/cfunc_bits.h"

namespace vyr {
namespace cpart {

enum Kind { kZero, kSubnormal, kNormal, kInf, kNaN };

inline uint32_t expOf(double d) { return cbits::expField(d); }
inline Kind kindOf(double d) {
    const uint32_t e = expOf(d);
    const uint64_t f = bitsOf(d) & 0x000FFFFFFFFFFFFFull;
    if (e == 0) return f == 0 ? kZero : kSubnormal;
    if (e == 0x7FF) return f == 0 ? kInf : kNaN;
    return kNormal;
}
inline bool finiteNonzero(Kind k) { return k == kSubnormal || k == kNormal; }
inline double signedZero(bool neg) { return cbits::withSign(0.0, neg); }

}  // namespace cpart
}  // namespace vyr

#endif
