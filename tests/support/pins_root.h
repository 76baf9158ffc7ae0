// Scalar models of the single-precision reciprocal square root's vector
// formulas, one IEEE single operation per step in the formulas' order, the
// estimate taken from the processor's own instruction, for tests that pin
// every bit.
#ifndef VYRTEST_PINS_ROOT_H
#define VYRTEST_PINS_ROOT_H

namespace vyrtest {
namespace pins {

// 1/sqrt(x) for a positive normal x by the A11, A21 or A24 vector formula.
float invSqrtVector32(int acc, float x);

}  // namespace pins
}  // namespace vyrtest

#endif
