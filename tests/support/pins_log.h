// Scalar models of the single-precision decimal logarithm and log(1 + x)
// vector methods, step by step in the methods' own order (not read from the
// library's kernels), for tests that pin every bit: each operation is one
// IEEE operation under the caller's MXCSR, the reciprocal estimate is the
// processor's own instruction, and the A24 tables are rebuilt with MPFR.
#ifndef VYRTEST_PINS_LOG_H
#define VYRTEST_PINS_LOG_H

namespace vyrtest {
namespace pins {

// log10 x for a positive normal finite single; acc is 11, 21 or 24.
float log10Vector32(int acc, float x);

// ln(1 + x) by the vector methods; acc 11 or 21 for 1 + x a positive normal
// below 2^127, acc 24 for -0.99999994 <= x <= 2^118.
float log1pVector32(int acc, float x);

}  // namespace pins
}  // namespace vyrtest

#endif
