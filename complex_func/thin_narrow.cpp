// The narrowing step of the single-complex thin entries (and of the element
// routines that work through a double-complex kernel): each part converted
// to single under the MXCSR in force, a subnormal part signalled.
#include "complex_func/cfunc_common.h"
#include "kernel/fpflags.h"

namespace vyr {

Vyr32fc narrowToVyr32fc(Vyr64fc r) {
    // Under the caller's MXCSR: its rounding, flush-to-zero and DAZ apply.
    const Vyr32fc n = {float(r.re), float(r.im)};
    auto subnormal = [](float v) { return (bitsOf(v) & 0x7F800000u) == 0 && (bitsOf(v) & 0x007FFFFFu) != 0; };
    // The real part is tested first; at most one square per element.
    if (subnormal(n.re) || subnormal(n.im)) {
        const float m = f32bits(0x00800000u);
        (void)fp::mul(m, m);  // underflow and inexact
    }
    return n;
}

}  // namespace vyr
