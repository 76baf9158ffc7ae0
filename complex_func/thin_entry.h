// The thin entry frame of the complex functions that have no vector method:
// argument checks, the x87 part of the mode guard (64-bit precision,
// rounding to nearest; MXCSR is left as the caller set it), then one
// double-complex kernel call per element in ascending order.  Each element
// is read whole before anything of it is written, so a destination that
// overlaps the source sees earlier results as later inputs.  Single-complex
// elements are widened exactly and the result narrowed under the caller's
// MXCSR, a subnormal part raising underflow.  No status but 0, -6, -8.
#ifndef VYR_CFUNC_THIN_ENTRY_H
#define VYR_CFUNC_THIN_ENTRY_H

#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "kernel/fpguard.h"
#include "kernel/status.h"
#include "vyr_types.h"

namespace vyr {

using ThinGuard = VyrFpModeGuard<kNoSse, 0x0300>;

inline Vyr64fc widen(Vyr32fc z) { return {double(z.re), double(z.im)}; }

template <Vyr64fc (*Kernel)(Vyr64fc)>
VyrStatus thinUnary_64fc(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    for (int32_t i = 0; i < len; ++i) {
        const Vyr64fc z = pSrc[i];
        pDst[i] = Kernel(z);
    }
    return vyrOk;
}

template <Vyr64fc (*Kernel)(Vyr64fc)>
VyrStatus thinUnary_32fc(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    for (int32_t i = 0; i < len; ++i) {
        const Vyr32fc z = pSrc[i];
        pDst[i] = narrowToVyr32fc(Kernel(widen(z)));
    }
    return vyrOk;
}

// Two arrays: the first operand is the base, the second the exponent.
template <Vyr64fc (*Kernel)(Vyr64fc, Vyr64fc)>
VyrStatus thinBinary_64fc(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc1, pSrc2, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    for (int32_t i = 0; i < len; ++i) {
        const Vyr64fc a = pSrc1[i], b = pSrc2[i];
        pDst[i] = Kernel(a, b);
    }
    return vyrOk;
}

template <Vyr64fc (*Kernel)(Vyr64fc, Vyr64fc)>
VyrStatus thinBinary_32fc(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc1, pSrc2, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    for (int32_t i = 0; i < len; ++i) {
        const Vyr32fc a = pSrc1[i], b = pSrc2[i];
        pDst[i] = narrowToVyr32fc(Kernel(widen(a), widen(b)));
    }
    return vyrOk;
}

// Array with a scalar exponent (not tested for anything).
template <Vyr64fc (*Kernel)(Vyr64fc, Vyr64fc)>
VyrStatus thinScalar_64fc(const Vyr64fc* pSrc, Vyr64fc val, Vyr64fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    for (int32_t i = 0; i < len; ++i) {
        const Vyr64fc a = pSrc[i];
        pDst[i] = Kernel(a, val);
    }
    return vyrOk;
}

template <Vyr64fc (*Kernel)(Vyr64fc, Vyr64fc)>
VyrStatus thinScalar_32fc(const Vyr32fc* pSrc, Vyr32fc val, Vyr32fc* pDst, int32_t len) {
    const VyrStatus st = checkArgs(len, pSrc, pDst);
    if (st != vyrOk) return st;
    ThinGuard guard;
    const Vyr64fc v = widen(val);  // widening is exact: once for all elements
    for (int32_t i = 0; i < len; ++i) {
        const Vyr32fc a = pSrc[i];
        pDst[i] = narrowToVyr32fc(Kernel(widen(a), v));
    }
    return vyrOk;
}

}  // namespace vyr

#endif
