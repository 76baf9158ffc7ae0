// Constant tables of the trigonometric family (generated into
// trig/trig_tables.cpp by tools/gen_trig_tables.cpp).
#ifndef VYR_TRIG_TABLES_H
#define VYR_TRIG_TABLES_H

#include <stdint.h>

namespace vyr {

// 4/pi in 25-bit groups scaled by 2^200, for the scalar reduction modulo pi/2.
extern const double fourOverPiChunks[52];

// Windows of 1/pi per biased double exponent (192 bits each), for the
// reduction of doubles modulo pi/256.
extern const uint64_t oneOverPiBits_64f[2048][3];

// Windows of 2/pi per biased single exponent (96 bits each), for the
// reduction of singles modulo 2pi/256.
extern const uint32_t twoOverPiBits_32f[256][3];

// sin and cos at j*pi/32: {cosRest, sinHi, sinLo, cosPow2}.  The two names
// hold the same values (the element routines of the sine and of the cosine).
extern const double sinCosPiOver32Table_64f[64][4];
extern const double cosElemTable_64f[64][4];

// sin and cos at j*pi/256: {cosRest, cosPow2, sinHi, sinLo}; the cosine's
// table holds the same fields at j*pi/256 + pi/2.
extern const double sinCosPiOver256Table_64f[512][4];
extern const double cosAngleTable_64f[512][4];

// sin and cos at 2pi*j/256: {cosRest, sinHi, sinLo, cosPow2}; the cosine's
// table holds the same fields at 2pi*j/256 + pi/2.
extern const float sinCosTable_32f[256][4];
extern const float cosAngleTable_32f[256][4];

}  // namespace vyr

#endif
