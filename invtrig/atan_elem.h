// The per-element routines of the arc tangents that run the block frame:
// the elements their screens set aside are the tiny (below 2^-125 in single,
// 2^-1020 in double: zeros and subnormals too), the huge (from 2^123 or
// 2^993 up), the infinities and the NaNs.  Tiny arguments give x itself,
// huge ones and the infinities pi/2 with the sign of x, NaNs come back
// quiet.  They never report.
#ifndef VYR_INVTRIG_ATAN_ELEM_H
#define VYR_INVTRIG_ATAN_ELEM_H

#include "invtrig/invtrig_common.h"
#include "kernel/status.h"

namespace vyr {
namespace invtrig {

namespace atanelem {
constexpr double kPiOver2Hi = f64c(0x3FF921FB54442D18);  // 1.5707963267948966
constexpr double kPiOver2Lo = f64c(0x3C91A62633145C07);  // 6.123233995736766e-17
constexpr double kHuge = f64c(0x4350000000000000);       // 2^54
constexpr double kTiny = f64c(0x3CA0000000000000);       // 2^-53

VYR_INLINE double withSignOf(double v, uint64_t signBit) { return f64bits((bitsOf(v) & ~kSign64) | signBit); }
// pi/2 as its two parts summed at run time (rounds to the high part under
// rounding to nearest and raises inexact).
VYR_INLINE double piOver2() { return opaque(kPiOver2Hi) + kPiOver2Lo; }
}  // namespace atanelem

VYR_INLINE VyrStatus atanElem_64f(const double* px, double* pr) {
    using namespace atanelem;
    const double x = *px;
    const uint64_t b = bitsOf(x);
    const uint64_t sign = b & kSign64;
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
        if ((b & 0x000FFFFFFFFFFFFFull) == 0) *pr = withSignOf(piOver2(), sign);
        else *pr = addFirst(x, x);  // quiet, sign and payload kept
        return vyrOk;
    }
    const double X = f64bits(b & ~kSign64);
    if (X >= kHuge) {
        *pr = withSignOf(piOver2(), sign);
    } else if (X < kTiny) {
        // X itself under rounding to nearest: the first form raises inexact,
        // the second underflow too for a subnormal and nothing for zero.
        const double r = (b & 0x7FF0000000000000ull) != 0 ? (1.0 + X) * X : X * X + X;
        *pr = withSignOf(r, sign);
    }
    // Nothing else reaches the routine; the slot keeps the formula's result.
    return vyrOk;
}

VYR_INLINE VyrStatus atanElem_32f(const float* px, float* pr) {
    using namespace atanelem;
    const float x = *px;
    const uint32_t b = bitsOf(x);
    const uint64_t sign = uint64_t(b & kSign32) << 32;
    if ((b & 0x7F800000u) == 0x7F800000u) {
        if ((b & 0x007FFFFFu) == 0) *pr = float(withSignOf(piOver2(), sign));
        else *pr = addFirst(x, x);
        return vyrOk;
    }
    const float ax = f32bits(b & 0x7FFFFFFFu);
    const double X = double(ax);
    if (X >= kHuge) {
        *pr = float(withSignOf(piOver2(), sign));
    } else if (X < kTiny) {
        const double r = (b & 0x7F800000u) != 0 ? (1.0 + X) * X : double(opaque(x) * x) + X;
        *pr = float(withSignOf(r, sign));
    }
    return vyrOk;
}

}  // namespace invtrig
}  // namespace vyr

#endif
