// The entries of an extended kernel that yields two values at once (sine and
// cosine, sinh and cosh): one body, reached from an extended argument or
// from a double whose fields are read from its bits, and returned as one
// complex value so that both parts come back in x87 registers.
#ifndef VYR_CFUNC_EXT_PAIR_BODY_H
#define VYR_CFUNC_EXT_PAIR_BODY_H

#include "complex_func/ext80.h"

namespace vyr {
namespace ext80 {

using PairBody = void (*)(long double, const Head&, long double&, long double&);

template <PairBody Body>
__attribute__((always_inline)) inline __complex__ long double pairFromBody(long double x) {
    long double a, b;
    Body(x, headOf(x), a, b);
    return pairOf(a, b);
}

template <PairBody Body>
__attribute__((always_inline)) inline __complex__ long double pairFromBody(double d) {
    long double a, b;
    Body((long double)d, headOf(d), a, b);
    return pairOf(a, b);
}

// The two parts of a pair into *a and *b, in that order.
inline void storePair(__complex__ long double r, long double* a, long double* b) {
    *a = __real__ r;
    *b = __imag__ r;
}

}  // namespace ext80
}  // namespace vyr

#endif
