/*
 * Draws reproducible extended-precision arguments and measures a real kernel's worst error over
 * them: a caller can hand the result of extSample to worstExtUlp, which compares each f(x) with a
 * 256-bit MPFR value.
 */
#include "support/cxinv_ext_check.h"

#include <math.h>

#include "support/cx_elem_check.h"

namespace vyrtest {

std::vector<long double> extSample(long double lo, long double hi, size_t n, uint64_t seed, uint64_t lowSeed,
                                   bool bothSigns) {
    const std::vector<double> u = sampleUniform(0.0, 1.0, n, seed);
    const std::vector<double> v = sampleUniform(0.0, 1.0, n, lowSeed);
    std::vector<long double> xs(n);
    for (size_t i = 0; i < n; ++i) {
        long double x = lo * expl(logl(hi / lo) * (long double)u[i]);
        x = x * (1.0L + (long double)v[i] * 0x1p-54L);
        // Rounding or the low-bit factor can lift x to hi, which the half-open range excludes, so
        // such a point becomes lo.
        if (x >= hi) x = lo;
        xs[i] = bothSigns && (i & 1) ? -x : x;
    }
    return xs;
}

double worstExtUlp(long double (*f)(long double), int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t),
                   const std::vector<long double>& xs, long double* worstAt) {
    X87Scope x87(0x037F);  // 64-bit precision, rounding to nearest, all masked
    mpfr_t a, r;
    mpfr_inits2(256, a, r, (mpfr_ptr)0);
    double worst = 0;
    for (long double x : xs) {
        const long double got = f(x);
        mpfr_set_ld(a, x, MPFR_RNDN);
        ref(r, a, MPFR_RNDN);
        if (mpfr_zero_p(r)) continue;
        const double u = ulp80(got, r);
        // *worstAt is written only once an error exceeds zero; if every result is exact it keeps
        // the caller's value.
        if (u > worst) { worst = u; *worstAt = x; }
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    return worst;
}

}  // namespace vyrtest
