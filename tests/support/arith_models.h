// Scalar models of the roots, reciprocals, quotients and hypotenuse: each
// step of a method as one IEEE operation in the method's order, written
// apart from the library's kernels, with the processor's own estimate
// instructions and the seed table computed here with MPFR.  They give the
// bits the library must give in round to nearest with no flushing, so the
// tests can tell the method from a near miss that meets the same bound.
#ifndef VYRTEST_ARITH_MODELS_H
#define VYRTEST_ARITH_MODELS_H

#include <stdint.h>

namespace vyrtest {
namespace arith_models {

// 1/sqrt((1 + i/256) 2^p) rounded to 11 significant bits, j = 256 p + i.
double sqrtSeed(int j);

// Square root: the vector formula for a positive normal x, the element
// routine (table seed, three coupled steps, split residual) otherwise.
float sqrt32(int acc, float x);    // acc 11, 21, 24
double sqrt64(int acc, double x);  // acc 26, 50, 53

// Reciprocal square root over doubles for a positive x (normal or
// subnormal): the rebuilt seed and the Taylor correction.
double invSqrt64(int acc, double x);  // acc 26 (= 50), 53

// Single quotient x / y (Inv: x = 1) by the screen and the estimate method.
float div32(int acc, float x, float y);  // acc 11, 21

// Double quotients of a whole array: the batch of four reciprocals per block
// of 16 with the per-element tail (Div A26/A50, Inv A26; x null for Inv),
// and the batch of 8 of Inv A50.
void recip4Batch(const double* x, const double* y, double* r, int len);
void invBatch8(const double* y, double* r, int len);

// Hypotenuse over doubles: the vector path of the accuracy where the screen
// passes the sum of squares, the element step otherwise.
double hypot64(int acc, double x, double y);  // acc 26, 50, 53
double hypotElem64(double x, double y);

// x^(3/2) over doubles for x positive normal or a zero in a whole block.
double pow3o2_64(int acc, double x);  // acc 26, 50, 53

// Hypotenuse over singles: the vector path of the accuracy where the
// screen passes the sum of squares, the element step (in double, rounded
// to single once) otherwise.
float hypot32(int acc, float x, float y);  // acc 11 (= 21), 24
float hypotElem32(float x, float y);

// x^(3/2) over singles for a positive normal x.
float pow3o2_32(int acc, float x);  // acc 11, 21, 24

// Single cube root of a whole array: the fast formula of A11 or A21 in
// blocks of eight with no special element and on ordinary leftovers, the
// careful formula elsewhere and everywhere in A24.
void cbrt32(int acc, const float* x, float* r, int len);  // acc 11, 21, 24

// Single x^(2/3) of a whole array: the cube root's frame and formulas with
// the root squared in single (A11, A21); A24 its own polynomial, the root
// and its square in double, one rounding to single.
void pow2o3_32(int acc, const float* x, float* r, int len);  // acc 11, 21, 24

// Single 1/cbrt(x) of a whole array: the fast formula (A11, with a Newton
// step A21) or the careful one (A24), and the fix-up or special path of
// the zeros, subnormals, infinities and NaNs, which leaves the ordinary
// lanes their formula's value, so every element is computed alone.
void invCbrt32(int acc, const float* x, float* r, int len);  // acc 11, 21, 24

// Double cube root and x^(2/3) of one element, the kernel for an exponent
// field 1 to 2046 and the element routine otherwise (every element gets
// the same value in a pair and alone); the tables of the roots at the 32
// centres are computed here with MPFR.
double cbrt64(int acc, double x);    // acc 26 (= 50), 53
double pow2o3_64(int acc, double x); // acc 26, 50 (= 53)

// Double 1/cbrt(x) of one element (A26, A50 and A53 are one method): the
// kernel with its two-part table, or the element routine's rules.
double invCbrt64(double x);

}  // namespace arith_models
}  // namespace vyrtest

#endif
