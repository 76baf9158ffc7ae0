// Status codes, the report hook and the argument checks of every
// implementation.
#ifndef VYR_KERNEL_STATUS_H
#define VYR_KERNEL_STATUS_H

#include <stdint.h>
#include "vyr_types.h"

extern "C" {
// The special-value report hook: raises the IEEE flag that stands for
// `status` in MXCSR and returns `status`.  Only `status` is read.
int32_t reportSpecialValue(int32_t status, int32_t index, const void* pSrc1,
                           const void* pSrc2, void* pDst1, void* pDst2,
                           void* pContext);
}

namespace vyr {

// The SSE operations that raise each warning's flags.  They are asm so that
// the compiler can neither fold them at build time nor drop them as dead.
inline void raiseStatusFlags(int32_t status) {
    double a, b;
    uint64_t ab, bb;
    switch (status) {
    case vyrWarnDomain: ab = 0; bb = 0; break;                       // 0/0
    case vyrWarnPole: ab = 0x3FF0000000000000ull; bb = 0; break;     // 1/0
    case vyrWarnOverflow: ab = bb = 0x7FEFFFFFFFFFFFFFull; break;    // M*M
    case vyrWarnUnderflow: ab = bb = 0x0010000000000001ull; break;   // t*t
    default: return;
    }
    __builtin_memcpy(&a, &ab, 8);
    __builtin_memcpy(&b, &bb, 8);
    if (status == vyrWarnDomain || status == vyrWarnPole)
        __asm__ volatile("vdivsd %1, %0, %0" : "+x"(a) : "x"(b));
    else
        __asm__ volatile("vmulsd %1, %0, %0" : "+x"(a) : "x"(b));
}

// Argument checks in argument order: a count below 1 first, then the first
// null pointer.  Nothing is read or written before they pass.
template <class... P>
inline VyrStatus checkArgs(int32_t len, P... ptrs) {
    if (len < 1) return vyrErrBadLength;
    bool anyNull = false;
    ((anyNull = anyNull || ptrs == nullptr), ...);
    return anyNull ? vyrErrNullPointer : vyrOk;
}

// One report context word per reporting routine; only its address is used.
template <class Owner>
struct ReportContext {
    static inline int32_t word = 0;
    static void* addr() { return &word; }
};

}  // namespace vyr

#endif
