/*
 * Builds the control words to test under and measures how far a result lies from a high-precision
 * reference. Both relError forms evaluate the MPFR function at 256 bits and hand the value to
 * compare, which screens out NaN, infinities, zeros and wrong signs before it divides.
 * relErrorSinCos only picks the function.
 */
#include "support/trig_modes.h"

#include <cfloat>
#include <cmath>

namespace trigmodes {

std::vector<uint32_t> allModes() {
    std::vector<uint32_t> m;
    for (uint32_t rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u})
        for (uint32_t fz : {0u, 0x8000u})
            for (uint32_t dz : {0u, 0x0040u}) m.push_back(0x1F80u | rc | fz | dz);
    return m;
}

std::string modeName(uint32_t mode) {
    static const char* const rc[4] = {"near", "down", "up", "zero"};
    std::string s = rc[(mode >> 13) & 3];
    if (mode & 0x8000u) s += "+ftz";
    if (mode & 0x0040u) s += "+daz";
    return s;
}

namespace {

double compare(mpfr_t e, double got, bool single) {
    const double minT = single ? FLT_MIN : DBL_MIN;
    if (mpfr_nan_p(e)) return std::isnan(got) ? 0 : INFINITY;
    if (!std::isfinite(got)) return INFINITY;
    const long double E = mpfr_get_ld(e, MPFR_RNDN);
    // Accepts results flushed to zero, whatever their sign.
    if (got == 0 && std::fabs(E) < 4 * minT) return 0;
    if (got != 0 && E != 0 && std::signbit(got) != std::signbit(E)) return INFINITY;
    const long double d = std::fabs((long double)got - E);
    // The floor keeps tiny values from inflating the error: for E = minT / 4 and got = minT / 2 it
    // is 0.25, not 1.
    return double(d / std::max(std::fabs(E), (long double)minT));
}

}  // namespace

double relError(Mpfr1 f, double x, double got, bool single) {
    mpfr_t a, r;
    // The null pointer ends the variadic list and needs its cast.
    mpfr_inits2(256, a, r, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    f(r, a, MPFR_RNDN);
    const double e = compare(r, got, single);
    mpfr_clears(a, r, (mpfr_ptr)0);
    return e;
}

double relError(Mpfr2 f, double y, double x, double got, bool single) {
    mpfr_t a, b, r;
    mpfr_inits2(256, a, b, r, (mpfr_ptr)0);
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_set_d(b, x, MPFR_RNDN);
    f(r, a, b, MPFR_RNDN);
    const double e = compare(r, got, single);
    mpfr_clears(a, b, r, (mpfr_ptr)0);
    return e;
}

double relErrorSinCos(int sel, double x, double got, bool single) {
    return relError(sel == 0 ? mpfr_sin : mpfr_cos, x, got, single);
}

}  // namespace trigmodes
