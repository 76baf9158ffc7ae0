// Straightforward scalar transcriptions of the special functions' methods,
// step by step in the order the methods give, for tests that pin the
// method rather than its accuracy: each returns the bits the method gives
// for one element.  `fast` selects the formula of a fast block (no input
// replacement, no fixes, no upper index clamp); otherwise the special path
// and the tail's operations.  The tables are the library's (their given
// rows are checked elsewhere); every constant of the method is written here
// from its value.
#ifndef VYRTEST_SPECIAL_MODELS_H
#define VYRTEST_SPECIAL_MODELS_H

#include <stdint.h>

namespace vyrtest {
namespace models {

float erfc32A11(float x, bool fast);
float erfc32A21(float x, bool fast);
float erfc32A24(float x, bool fast);
double erfc64A26(double x, bool fast);  // A50 has the same method
// CdfNorm: the vector formula for x >= L, the per-element result below.
float cdfNorm32(int level, float x);  // level 11, 21 or 24
double cdfNorm64A26(double x);

// Erf: the whole result of each method, special elements included.
float erf32A11(float x);
float erf32A21(float x);  // A24 has the same method
double erf64A26(double x);  // A50 has the same method
double erf64A53(double x);

// ErfInv at level 11, 21, 24 (single) or 26, 50, 53 (double): the table
// path of the interval approximation, and the per-element step.
float erfInv32(int level, float x);
double erfInv64(int level, double x);
// ErfcInv and CdfNormInv likewise, the tail kernels included.
float erfcInv32(int level, float x);
double erfcInv64(int level, double x);
float cdfNormInv32(int level, float p);
double cdfNormInv64(int level, double p);

}  // namespace models
}  // namespace vyrtest

#endif
