// Helpers of the sine, joint sine-cosine and tangent kernels beyond the
// shared SIMD layer and trig_common.h.
#ifndef VYR_TRIG_SIN_COMMON_H
#define VYR_TRIG_SIN_COMMON_H

#include <immintrin.h>

#include "kernel/simd.h"
#include "trig/fixed_order.h"

namespace vyr {
namespace trigsimd {

// a*b and a+b with a as the first source operand (fixed_order.h).
using fixedorder::addFirst;
using fixedorder::mulFirst;

// The sign bit of each lane (all other bits clear).
VYR_INLINE F32x8 signOf(F32x8 x) { return x & F32x8::fromBits(0x80000000u); }
VYR_INLINE F64x4 signOf(F64x4 x) { return x & F64x4::fromBits(0x8000000000000000ull); }

}  // namespace trigsimd
}  // namespace vyr

#endif
