// The constant tables of the exponential (generated into exp_table.cpp by
// tools/gen_exp_tables.cpp).
#ifndef VYR_EXPLOG_EXP_TABLES_H
#define VYR_EXPLOG_EXP_TABLES_H

namespace vyr {
namespace exp {

struct PairF {
    float hi, lo;
};
struct PairD {
    double hi, lo;
};

// 2^(j/512) rounded to single, j = 0 .. 511.
extern const float expTable_32f_A21[512];
// hi = RN(2^(j/128)), lo = RN(2^(j/128) - hi), singles, j = 0 .. 127.
extern const PairF expTable_32f_A24[128];
// RN(2^(j/64) * T0), T0 = 5.864894205916309e-05 (0x3F0EBFBA4E01A90D).
extern const double expTable_64f_A26[64];
// RN(2^(j/1024) * T0), T0 = 0.1666666673964371 (0x3FC5555556E68764).
extern const double expTable_64f_A50[1024];
// hi = RN(2^(j/64)), lo = RN(2^(j/64) - hi), j = 0 .. 63.
extern const PairD expTable_64f_A53[64];
// hi = RN(2^(j/64)), lo = RN((2^(j/64) - hi) / hi): the relative error.
extern const PairD expSpecialTable[64];

}  // namespace exp
}  // namespace vyr

#endif
