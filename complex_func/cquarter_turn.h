// The circular functions from the hyperbolic ones by quarter turns:
// f(z) = -i g(iz) for an odd g (sin from sinh, tan from tanh).  iz and
// -i w swap the parts and flip the sign of one of them; a NaN part keeps
// its bits, as the C99 rules for csin and ctan ask.
#ifndef VYR_CFUNC_CQUARTER_TURN_H
#define VYR_CFUNC_CQUARTER_TURN_H

#include "complex_func/cfunc_bits.h"
#include "vyr_types.h"

namespace vyr {

template <Vyr64fc (*G)(Vyr64fc)>
inline Vyr64fc circularOfOddHyperbolic(Vyr64fc z) {
    const Vyr64fc u = G({cbits::flipSignUnlessNan(z.im), z.re});
    return {u.im, cbits::flipSignUnlessNan(u.re)};
}

}  // namespace vyr

#endif
