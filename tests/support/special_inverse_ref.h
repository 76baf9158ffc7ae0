// High-precision references for the inverse error functions: Newton steps
// in MPFR from a starting point close to the root (usually the function's
// own result), at kInverseRefPrec bits.
#ifndef VYRTEST_SPECIAL_INVERSE_REF_H
#define VYRTEST_SPECIAL_INVERSE_REF_H

#include <mpfr.h>

namespace vyrtest {

constexpr mpfr_prec_t kInverseRefPrec = 160;

// y with erfc(y) = v for 0 < v < 1, by Newton steps on ln erfc.
void erfcInvNewton(mpfr_t y, const mpfr_t v, double start, int steps);
// y with erf(y) = z for |z| < 1/2, Newton on erf.
void erfInvNewton(mpfr_t y, const mpfr_t z, double start, int steps);

}  // namespace vyrtest

#endif
