// Tables of the complex exponential, logarithm and CIS families, generated
// into complex_func/cfunc_tables.cpp by tools/gen_cfunc6_tables.cpp.
#ifndef VYR_CFUNC_TABLES_H
#define VYR_CFUNC_TABLES_H

#include <stdint.h>

#include "complex_func/cfunc_common.h"

namespace vyr {

// sin and cos at m*pi/32, {K, H, L, P}: cos a = P + K with P a power of two
// (0 where cos a is 0), sin a = H + L with L to 24 bits.  Every zero is +0.
extern const double cisTable_64fc[64][4];

// The same points as {C, SH, SL, D} for the scalar sine-cosine: D is -0 at
// the zeros of the cosine.
extern const double sinCosPi32Table[64][4];

// 2^(j/128), j = 0..127: {hi rounded toward zero, lo = (2^(j/128) - hi)/hi}.
extern const float expTable_32fc[128][2];

// 2^(j/64), j = 0..63: {hi, rel = (2^(j/64) - hi)/hi}.
extern const double expTable_64fc[64][2];
// sin and cos at j*pi/32: {A = cos - D, B = sin, C = sin - B (24 bits), D}.
extern const double sinCosTable_64fc[64][4];

// {lnHi, lnLo, recip} at j/64 for the single complex logarithm.
extern const float lnTable_32fc_A21[65][3];
extern const float lnTable_32fc_A24[65][3];  // the same values

// {ln(1 + j/256), 1/(1 + j/256)}, j = 0..256.
extern const double lnTable_64fc[257][2];

}  // namespace vyr

#endif
