// High-precision references for the inverse error functions: Newton steps
// in MPFR from a starting point close to the root (usually the function's
// own result), at kInverseRefPrec bits.
#ifndef VYRTEST_SPECIAL_INVERSE_REF_H
#define VYRTEST_SPECIAL_INVERSE_REF_H

#include <math.h>
#include <mpfr.h>

#include <string>
#include <vector>

#include "vyrtest.h"

namespace vyrtest {

constexpr mpfr_prec_t kInverseRefPrec = 160;

// y with erfc(y) = v for 0 < v < 1, by Newton steps on ln erfc.
void erfcInvNewton(mpfr_t y, const mpfr_t v, double start, int steps);
// y with erf(y) = z for |z| < 1/2, Newton on erf.
void erfInvNewton(mpfr_t y, const mpfr_t z, double start, int steps);

// Measures fn over xs against ref(e, x, got), a reference found from the
// function's own result got; elements whose result is not finite or for
// which skip(x) holds are left out.  The worst case is named "<name>=x".
template <class T, class Skip, class Ref>
UlpReport measureFromResult(UnaryFn<T> fn, const std::vector<T>& xs, const std::string& name, Skip skip,
                            Ref ref) {
    std::vector<T> out(xs.size());
    fn(xs.data(), out.data(), int32_t(xs.size()));
    UlpReport rep;
    mpfr_t e, d;
    mpfr_init2(e, kInverseRefPrec);
    mpfr_init2(d, kInverseRefPrec);
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!isfinite(out[i]) || skip(xs[i])) continue;
        ref(e, double(xs[i]), double(out[i]));
        double u = ulpError(out[i], e);
        mpfr_set_d(d, double(out[i]), MPFR_RNDN);
        mpfr_sub(d, d, e, MPFR_RNDN);
        mpfr_div(d, d, e, MPFR_RNDN);
        double rel = fabs(mpfr_get_d(d, MPFR_RNDN));
        rep.count++;
        if (u != 0) rep.incorrect++;
        if (rel > rep.maxRel) rep.maxRel = rel;
        if (u > rep.maxUlp) {
            rep.maxUlp = u;
            rep.worst = name + "=" + hex(xs[i]) + " got=" + hex(out[i]);
        }
    }
    mpfr_clear(e);
    mpfr_clear(d);
    logAccuracy(reinterpret_cast<const void*>(fn), rep.maxUlp, rep.count, rep.worst);
    return rep;
}

}  // namespace vyrtest

#endif
