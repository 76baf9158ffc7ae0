// One copy of each table per implementation, from the generated values.
#include "hyperbolic/hyp_tables.h"

#include "hyperbolic/hyp_table_data.h"

namespace vyr::hyptab {

// Defines the lookup tables as constant objects, each name with its own storage even where one
// macro fills several. A namespace-scope const is local to its file by default; the extern
// declarations in the included header give these external linkage, so each name and its extents
// must match there.
alignas(64) const double exp2Table64_64f_Sinh32A11[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Sinh32A21[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Sinh32A24[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh32A11[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh32A21[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh32A24[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Sinh64A26[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Sinh64A50[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Sinh64A53[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh64A26[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh64A50[65][2] = VYR_HYP_EXP2_TABLE64;
alignas(64) const double exp2Table64_64f_Cosh64A53[65][2] = VYR_HYP_EXP2_TABLE64;

// A row is four floats, 16 bytes, so the table's alignment puts each row on the 16-byte boundary
// that the aligned loads of gatherRows4x8 need.
alignas(64) const float sinhPieceTable_32f[256][4] = VYR_HYP_SINH_PIECE_32F;
alignas(64) const float coshPieceTable_32f[256][4] = VYR_HYP_COSH_PIECE_32F;

alignas(64) const double sinhSplitTable_64f_A26[128][2] = VYR_HYP_SINH_SPLIT_64F;
alignas(64) const double sinhSplitTable_64f_A50[128][2] = VYR_HYP_SINH_SPLIT_64F;
// The extra entry is the closing endpoint: i = 256 gives 0.5 * 2 = 1.0.
alignas(64) const double coshHalfExpTable_64f_A26[257] = VYR_HYP_COSH_HALFEXP_64F;
alignas(64) const double coshHalfExpTable_64f_A50[257] = VYR_HYP_COSH_HALFEXP_64F;
// Rows of 24 bytes do not tile a 64-byte block: row 2 covers bytes 48 to 71.
alignas(64) const double coshExpTable_64f[128][3] = VYR_HYP_COSH_EXP_64F;
// Eight doubles fill 64 bytes, so each row starts on a 64-byte boundary.
alignas(64) const double sinhPieceTable_64f[256][8] = VYR_HYP_SINH_PIECE_64F;

alignas(64) const double tanhCubicTable_32f_A11[134][4] = VYR_HYP_TANH_CUBIC_32F;
alignas(64) const double tanhCubicTable_32f_A21[134][4] = VYR_HYP_TANH_CUBIC_32F;
// Sixteen doubles make a 128-byte record, which keeps each record 64-byte aligned.
alignas(64) const double tanhPieceTable_64f_A26[60][16] = VYR_HYP_TANH_PIECE_64F;
alignas(64) const double tanhPieceTable_64f_A50[60][16] = VYR_HYP_TANH_PIECE_64F;
alignas(64) const double tanhPieceTable_64f_A53[60][16] = VYR_HYP_TANH_PIECE_64F;

}  // namespace vyr::hyptab
