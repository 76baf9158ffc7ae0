// Scalar models of the single-precision cosine's fast path (|x| <= 10000)
// and of the single tangent's double-precision block formula,
// step by step in the method's own order, for tests that pin every bit
// under round-to-nearest: one IEEE operation per step, single or double as
// the method says.
#ifndef VYRTEST_PINS_TRIG_H
#define VYRTEST_PINS_TRIG_H

namespace vyrtest {
namespace pins {

// cos x for a finite |x| <= 10000; acc is 11, 21 or 24.
float cosFast32(int acc, float x);

// tan x of the single A24 block formula, |x| <= 10000, computed in double
// under round-to-nearest whatever the caller's rounding and flush-to-zero
// (the entry sets them); the caller's denormals-are-zero applies.
float tanBlock32A24(float x);

}  // namespace pins
}  // namespace vyrtest

#endif
