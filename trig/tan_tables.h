// Record tables of the tangent (generated into trig/tan_tables.cpp by
// tools/gen_tan_tables.cpp).
#ifndef VYR_TRIG_TAN_TABLES_H
#define VYR_TRIG_TAN_TABLES_H

#include <stdint.h>

namespace vyr {

// One record of the scalar tangent, about a_j = j*pi/32 (160 bytes).  The
// coefficients are g^(n)(a_j)/n! of g = tan (plain records) or of
// g = tan(x) + 1/(x - pi/2) (pole records, j = 9..23); the field order
// interleaves high and low orders as the two evaluations read them.
struct TanRecord {
    double c8, c9, c10, c2, c11, c3, c12, c4, c13, c5, c14, c6, c15, c7;
    double c0Hi, c0Lo, c1Hi, c1Lo;
    double poleScale;   // 1 in pole records, 0 in plain ones
    uint64_t poleMask;  // keeps sign, exponent and 17 fraction bits, or nothing
};
static_assert(sizeof(TanRecord) == 160, "record size");

// One record of the fine table, about a_j = j*pi/256 (104 bytes):
// dHi + dLo = pi/2 - a_j, the expansion g(a_j + s) = c0 + c1 s + ... + c7 s^7
// with c0 and c1 each in two parts, pole records j = 64..191.
struct TanFineRecord {
    double dHi, dLo, poleScale, c0Hi, c0Lo, c1Hi, c1Lo, c2, c3, c4, c5, c6, c7;
};
static_assert(sizeof(TanFineRecord) == 104, "record size");

extern const TanRecord tanRecordTable_64f[32];
extern const TanFineRecord tanFineTable_64f[256];

}  // namespace vyr

#endif
