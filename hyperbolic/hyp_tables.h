// The tables of the hyperbolic functions that run the common frame (Sinh,
// Cosh and the unguarded Tanh): one copy per implementation, each its own
// object with the generated values (hyperbolic/hyp_table_data.h).
#ifndef VYR_HYPERBOLIC_HYP_TABLES_H
#define VYR_HYPERBOLIC_HYP_TABLES_H

namespace vyr::hyptab {

// {hi_j, lo_j}: 2^(j/64) = hi_j + lo_j, j = 0 .. 64 (the special routines
// of Sinh and Cosh read pairs 0 .. 63).
extern const double exp2Table64_64f_Sinh32A11[65][2];
extern const double exp2Table64_64f_Sinh32A21[65][2];
extern const double exp2Table64_64f_Sinh32A24[65][2];
extern const double exp2Table64_64f_Cosh32A11[65][2];
extern const double exp2Table64_64f_Cosh32A21[65][2];
extern const double exp2Table64_64f_Cosh32A24[65][2];
extern const double exp2Table64_64f_Sinh64A26[65][2];
extern const double exp2Table64_64f_Sinh64A50[65][2];
extern const double exp2Table64_64f_Sinh64A53[65][2];
extern const double exp2Table64_64f_Cosh64A26[65][2];
extern const double exp2Table64_64f_Cosh64A50[65][2];
extern const double exp2Table64_64f_Cosh64A53[65][2];

// Cubic pieces {f0, f1, f2, f3} about j ln2/16 (Sinh and Cosh A24, singles).
extern const float sinhPieceTable_32f[256][4];
extern const float coshPieceTable_32f[256][4];

// {sinh(j ln2/128), 0.5 * 2^(-j/128)} (Sinh A26 and A50).
extern const double sinhSplitTable_64f_A26[128][2];
extern const double sinhSplitTable_64f_A50[128][2];
// 0.5 * 2^(i/256), i = 0 .. 256 (Cosh A26 and A50).
extern const double coshHalfExpTable_64f_A26[257];
extern const double coshHalfExpTable_64f_A50[257];
// {0.5 * 2^(j/128) in two parts, 0.5 * 2^(-j/128)} (Cosh A53).
extern const double coshExpTable_64f[128][3];
// Degree-7 pieces {f0, ..., f7} about j ln2/8 (Sinh A53).
extern const double sinhPieceTable_64f[256][8];

// Cubics {c0, c1, c2, c3} of tanh in |x| on 134 intervals (Tanh A11, A21).
extern const double tanhCubicTable_32f_A11[134][4];
extern const double tanhCubicTable_32f_A21[134][4];
// Records {tlo, d0, d1 .. d10, -centre, 1, 0, 0} of tanh on 60 intervals
// (Tanh A26, A50, A53).
extern const double tanhPieceTable_64f_A26[60][16];
extern const double tanhPieceTable_64f_A50[60][16];
extern const double tanhPieceTable_64f_A53[60][16];

// The lookup tables held inside the constant tables of the guarded members
// and of the logarithm pipeline (for the tests of their rows).
const double (*tanhPieceTable_32f())[7];            // Tanh A24: {c0, ..., c6}
const double (*lnCubicTable_32f_Acosh())[4];        // Acosh A24: {d0, d1, d2, d3}
const double (*lnCubicTable_32f_Asinh())[4];        // Asinh A24
const double (*logRecords_64f_Acosh(int bits))[3];  // {hi_j, lo_j, rho_j}: bits 26, 50, 53
const double (*logRecords_64f_Acosh2650(int bits))[3];
const double (*logRecords_64f_Asinh53())[3];
const double (*logRecords_64f_Atanh53())[3];
const double (*asinhRcpTable_64f(int bits))[4];     // {r_j, r_j, hi_j, lo_j}: bits 26, 50

}  // namespace vyr::hyptab

#endif
