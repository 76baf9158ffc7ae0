// Independent scalar models of the exponential, logarithm and power methods,
// written step by step from the methods' descriptions (not from the library's
// kernels), for tests that pin a method's exact bits: each operation is one
// IEEE operation in the method's order, under the caller's MXCSR; the tables
// they read are computed here with MPFR by each table's own rule.
#ifndef VYRTEST_EXPLOG_MODEL_H
#define VYRTEST_EXPLOG_MODEL_H

#include <stdint.h>

namespace vyrtest {
namespace explog {

// A slot (hi, lo) of a single-precision A24 logarithm table for the
// integer R in [rLo, 2 rLo]: h0 = log(2 rLo / R) on the 2^-14 grid,
// l0 = log(2 rLo / R) - h0 exact, hi = h0 - 127 l2hi, lo = l0 - 127 l2lo
// rounded once to single; for R = rLo, (h0, l0) = (l2hi, l2lo).
// ten selects log10, otherwise ln.
void a24Slot(bool ten, float rLo, float l2hi, float l2lo, float R, float* hi, float* lo);

// Ln of a positive normal single, the table-free method; acc is 11, 21 or 24.
float lnVector32(int acc, float x);

// e^x by the single vector methods (acc 11, 21, 24), for |x| <= 87.33654.
float expVector32(int acc, float x);

// e^x by the 26-bit double vector method, for |x| < 698.650390625.
double expVector64A26(double x);

// e^x - 1: the element routine (status 0 or 12), the double vector path of
// the 26/50-bit variants (0.3 <= |x| < 709.7822265625) and the single
// vector path (2^-8 <= |x| <= 88.72283, rounded to single under MXCSR).
double expm1Elem64(double x, int32_t* status);
double expm1Vector64(double x);
float expm1Vector32(float x);

// The table-driven power kernel x^y for a positive normal x and finite y
// with |y ln x| in range (rounded reciprocal index, 513-entry logarithm
// table, 2048-entry power table with a linear correction).
double powTableKernel(double x, double y);

}  // namespace explog
}  // namespace vyrtest

#endif
