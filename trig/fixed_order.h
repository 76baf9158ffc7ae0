// a*b and a+b with a as the first source operand.  When both operands are
// NaN the processor returns the first one; where a method says which NaN
// comes back (its sign or payload), the operation is written here so that
// the compiler cannot commute the operands.
#ifndef VYR_TRIG_FIXED_ORDER_H
#define VYR_TRIG_FIXED_ORDER_H

#include <immintrin.h>

#include "kernel/simd.h"

namespace vyr {
namespace fixedorder {

VYR_INLINE F32x8 mulFirst(F32x8 a, F32x8 b) {
    __m256 r;
    __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v));
    return r;
}
VYR_INLINE F32x8 addFirst(F32x8 a, F32x8 b) {
    __m256 r;
    __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v));
    return r;
}
VYR_INLINE F64x4 mulFirst(F64x4 a, F64x4 b) {
    __m256d r;
    __asm__("vmulpd %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v));
    return r;
}
VYR_INLINE F64x4 addFirst(F64x4 a, F64x4 b) {
    __m256d r;
    __asm__("vaddpd %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v));
    return r;
}

}  // namespace fixedorder
}  // namespace vyr

#endif
