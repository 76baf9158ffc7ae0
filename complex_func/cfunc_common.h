// Shared pieces of the complex elementary functions: constants from their
// bit patterns and the scalar routines the vector paths hand elements to.
#ifndef VYR_CFUNC_COMMON_H
#define VYR_CFUNC_COMMON_H

#include <stdint.h>

#include "kernel/simd.h"
#include "vyr_types.h"

namespace vyr {
namespace cfunc {

// Constants from their bit patterns, usable in constant expressions.
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

}  // namespace cfunc

// Sine and cosine of one double over the whole range, SSE double only:
// the sine is stored first into *s, then the cosine into *c.
void sinCos_64f(double x, double* s, double* c);

// One element of CIS: dst[i] = (cos src[i], sin src[i]), for the elements a
// vector path does not take (large, infinite or NaN).
void cisSpecialElem_32fc(int32_t i, const float* src, Vyr32fc* dst);
void cisSpecialElem_64fc(int32_t i, const double* src, Vyr64fc* dst);

// A double-complex result as singles: each part converted under the MXCSR
// in force; a subnormal part (the real one tested first) raises underflow
// and inexact through the square of the smallest normal single.
Vyr32fc narrowToVyr32fc(Vyr64fc r);

// e^z of one single complex through the double kernel (x87 control word
// already at 64-bit precision, rounding to nearest).
Vyr32fc expElem_32fc(Vyr32fc z);

// The flagged lanes of a block of the single complex logarithm through the
// double kernel, narrowed.
void lnSpecialLanes_32fc(const uint32_t* laneMask, int32_t laneCount, const Vyr32fc* laneSrc, Vyr32fc* laneDst);

}  // namespace vyr

#endif
