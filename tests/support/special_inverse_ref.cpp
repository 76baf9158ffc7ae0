/*
 * Inverts erfc and erf by a fixed number of Newton steps in MPFR, with no convergence test,
 * dividing each residual by a slope from erfSlope and storing each iterate in y, which the caller
 * has initialised and whose precision limits the result.
 */
#include "special_inverse_ref.h"

namespace vyrtest {

namespace {

// g = erf'(y) = 2 exp(-y^2) / sqrt(pi), with sqrtPi = sqrt(pi).
void erfSlope(mpfr_t g, const mpfr_t y, const mpfr_t sqrtPi) {
    mpfr_sqr(g, y, MPFR_RNDN);
    mpfr_neg(g, g, MPFR_RNDN);
    mpfr_exp(g, g, MPFR_RNDN);
    mpfr_mul_ui(g, g, 2, MPFR_RNDN);
    mpfr_div(g, g, sqrtPi, MPFR_RNDN);
}

}  // namespace

void erfcInvNewton(mpfr_t y, const mpfr_t v, double start, int steps) {
    mpfr_t f, g, lv, c, pi;
    mpfr_inits2(kInverseRefPrec, f, g, lv, c, pi, (mpfr_ptr)0);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_sqrt(pi, pi, MPFR_RNDN);
    // Working on logarithms keeps the residual relative, so a tiny v still steers the step. From
    // here on pi holds sqrt(pi).
    mpfr_log(lv, v, MPFR_RNDN);
    mpfr_set_d(y, start, MPFR_RNDN);
    for (int i = 0; i < steps; ++i) {
        mpfr_erfc(c, y, MPFR_RNDN);
        mpfr_log(f, c, MPFR_RNDN);
        mpfr_sub(f, f, lv, MPFR_RNDN);
        erfSlope(g, y, pi);
        mpfr_div(g, g, c, MPFR_RNDN);  // -(d/dy) ln erfc
        mpfr_div(f, f, g, MPFR_RNDN);
        mpfr_add(y, y, f, MPFR_RNDN);
    }
    mpfr_clears(f, g, lv, c, pi, (mpfr_ptr)0);
}

void erfInvNewton(mpfr_t y, const mpfr_t z, double start, int steps) {
    mpfr_t f, g, pi;
    mpfr_inits2(kInverseRefPrec, f, g, pi, (mpfr_ptr)0);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_sqrt(pi, pi, MPFR_RNDN);
    mpfr_set_d(y, start, MPFR_RNDN);
    for (int i = 0; i < steps; ++i) {
        mpfr_erf(f, y, MPFR_RNDN);
        // z is read in each step after y has changed, so y and z must be different variables.
        mpfr_sub(f, f, z, MPFR_RNDN);
        erfSlope(g, y, pi);
        mpfr_div(f, f, g, MPFR_RNDN);
        mpfr_sub(y, y, f, MPFR_RNDN);
    }
    mpfr_clears(f, g, pi, (mpfr_ptr)0);
}

}  // namespace vyrtest
