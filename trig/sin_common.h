// Helpers of the sine, joint sine-cosine and tangent kernels beyond the
// shared SIMD layer and trig_common.h.
#ifndef VYR_TRIG_SIN_COMMON_H
#define VYR_TRIG_SIN_COMMON_H

#include <immintrin.h>

#include "kernel/simd.h"

namespace vyr {
namespace trigsimd {

// a*b and a+b with a as the first source operand.  When both operands are
// NaN the processor returns the first one; where a method says which NaN
// comes back (its sign), the operation is written here so that the compiler
// cannot commute the operands.
VYR_INLINE F32x8 mulFirst(F32x8 a, F32x8 b) {
    __m256 r;
    __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v));
    return r;
}
VYR_INLINE F32x8 addFirst(F32x8 a, F32x8 b) {
    __m256 r;
    __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v));
    return r;
}
VYR_INLINE F64x4 mulFirst(F64x4 a, F64x4 b) {
    __m256d r;
    __asm__("vmulpd %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v));
    return r;
}
VYR_INLINE F64x4 addFirst(F64x4 a, F64x4 b) {
    __m256d r;
    __asm__("vaddpd %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v));
    return r;
}

// The sign bit of each lane (all other bits clear).
VYR_INLINE F32x8 signOf(F32x8 x) { return x & F32x8::fromBits(0x80000000u); }
VYR_INLINE F64x4 signOf(F64x4 x) { return x & F64x4::fromBits(0x8000000000000000ull); }

}  // namespace trigsimd
}  // namespace vyr

#endif
