// The point table of the two-argument arc tangent's element routines
// (generated into invtrig/atan2_table.cpp by tools/gen_invtrig_tables.cpp).
#ifndef VYR_INVTRIG_ATAN2_TABLE_H
#define VYR_INVTRIG_ATAN2_TABLE_H

namespace vyr {

// atan(b_k) = hi + lo; hi has at most 26 significant bits.
struct Atan2Point {
    double hi, lo;
};

extern const Atan2Point atan2PointTable_64f[114];

}  // namespace vyr

#endif
