// Accuracy checks shared by the complex inverse cosine and sine tests: the
// extended real kernels under them against MPFR, and the entries against
// MPC.
#ifndef VYRTEST_CXINV_EXT_CHECK_H
#define VYRTEST_CXINV_EXT_CHECK_H

#include <mpc.h>
#include <mpfr.h>
#include <stdint.h>

#include <vector>

#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

namespace vyrtest {

// n extended arguments log-uniform over [lo, hi), each scaled by
// 1 + v 2^-54 (v uniform from lowSeed) so that the whole 64-bit significand
// varies; every odd one negated when bothSigns.
std::vector<long double> extSample(long double lo, long double hi, size_t n, uint64_t seed, uint64_t lowSeed,
                                   bool bothSigns);

// The worst error of f over xs in units of the 64th bit of the exact value
// (exact zeros skipped), with 64-bit precision and rounding to nearest;
// *worstAt is the argument where it occurs.
double worstExtUlp(long double (*f)(long double), int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t),
                   const std::vector<long double>& xs, long double* worstAt);

// An entry over z (status ok) measured part by part against MPC.
template <class C>
ComplexUlpReport measureAgainstMpc(VyrStatus (*fn)(const C*, C*, int32_t), int (*f)(mpc_ptr, mpc_srcptr, mpc_rnd_t),
                                   const std::vector<C>& z) {
    std::vector<C> got(z.size());
    noteEvaluated(reinterpret_cast<const void*>(fn));
    EXPECT_EQ(fn(z.data(), got.data(), int32_t(z.size())), vyrOk);
    MpcFunction ref(f, 320);
    return measureComplex<C>(
        got,
        [&](size_t i, mpc_ptr q) {
            mpc_set(q, ref(double(z[i].re), double(z[i].im)), MPC_RNDNN);
            return true;
        },
        [&](size_t i) { return hex(z[i]); });
}

}  // namespace vyrtest

#endif
