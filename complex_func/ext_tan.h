// Tangent of one extended value over the whole extended range, accurate
// well beyond double precision.  x87 arithmetic under the control word the
// entries set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT_TAN_H
#define VYR_CFUNC_EXT_TAN_H

namespace vyr {

// tan x for finite nonzero x and for infinities (a NaN with invalid raised).
long double extTan(long double x);

// tan(j pi/64), -cot(j pi/64) and tan + cot = 2/sin(j pi/32) for j = -16..16
// (row j + 16), each as a 24-bit head and a tail; row 16 holds zeros.
extern const double tanPi64Table[33][2];
extern const double negCotPi64Table[33][2];
extern const double tanPlusCotPi64Table[33][2];

}  // namespace vyr

#endif
