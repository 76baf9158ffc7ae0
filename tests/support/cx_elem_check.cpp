/*
 * Measures complex elementary functions against MPC at 320 bits and supplies helpers that their
 * tests share. The accuracy path runs the function once over a narrowed copy of the inputs, then
 * checks the real and imaginary parts of each result separately and keeps the worst error with its
 * input. The other helpers convert between an x87 extended and its bit fields, run a family's
 * exports in the caller modes, and compare an element routine with a table of special values.
 */
#include "support/cx_elem_check.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "support/docs_accuracy_log.h"
#include "support/vyrtest_complex.h"

namespace vyrtest {

std::vector<double> U(double lo, double hi, size_t n, uint64_t seed) { return sampleUniform(lo, hi, n, seed); }

// y is reused cyclically: five x with two y pair as y0, y1, y0, y1, y0. y must not be empty unless
// x is, since the index is taken modulo its size.
std::vector<Vyr64fc> grid(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<Vyr64fc> z(x.size());
    for (size_t i = 0; i < z.size(); ++i) z[i] = {x[i], y[i % y.size()]};
    return z;
}

namespace {

template <class T, class C>
PartErr measureParts(VyrStatus (*fn)(const C*, C*, int32_t), CxMpcFn ref, const std::vector<Vyr64fc>& z) {
    const double top = sizeof(T) == 4 ? 3.4e38 : 1.79e308, bottom = sizeof(T) == 4 ? 1.2e-38 : 2.3e-308;
    std::vector<C> in(z.size()), out(z.size());
    for (size_t i = 0; i < z.size(); ++i) in[i] = {T(z[i].re), T(z[i].im)};
    EXPECT_EQ(fn(in.data(), out.data(), int32_t(in.size())), vyrOk);
    mpc_t a, r;
    mpc_init2(a, 320);
    mpc_init2(r, 320);
    PartErr e;
    for (size_t i = 0; i < in.size(); ++i) {
        // The reference takes the narrowed input that fn saw, not the double in z, so rounding to
        // T is not counted as an error of fn.
        mpc_set_d_d(a, double(in[i].re), double(in[i].im), MPC_RNDNN);
        ref(r, a, MPC_RNDNN);
        const T got[2] = {out[i].re, out[i].im};
        for (int k = 0; k < 2; ++k) {
            mpfr_srcptr part = k == 0 ? mpc_realref(r) : mpc_imagref(r);
            if (!mpfr_regular_p(part)) continue;
            const double m = fabs(mpfr_get_d(part, MPFR_RNDN));
            if (m > top || m < bottom) continue;
            const double u = ulpError(got[k], part);
            if (u > e.ulp) e = {u, double(in[i].re), double(in[i].im)};
        }
    }
    mpc_clear(a);
    mpc_clear(r);
    logAccuracy(reinterpret_cast<const void*>(fn), e.ulp, in.size(), "(" + hex(e.re) + ", " + hex(e.im) + ")", "part");
    return e;
}

}  // namespace

PartErr measure32(CxFn32 fn, CxMpcFn ref, const std::vector<Vyr64fc>& z) { return measureParts<float>(fn, ref, z); }
PartErr measure64(CxFn64 fn, CxMpcFn ref, const std::vector<Vyr64fc>& z) { return measureParts<double>(fn, ref, z); }

double ulp80(long double got, mpfr_t exact) {
    mpfr_t g;
    mpfr_init2(g, 320);
    mpfr_set_ld(g, got, MPFR_RNDN);
    mpfr_sub(g, g, exact, MPFR_RNDN);
    mpfr_abs(g, g, MPFR_RNDN);
    // For exact = 1 the MPFR exponent is 1, so the factor is 2^63 and a difference of 2^-63 counts
    // as one ulp. exact must be finite and nonzero to have an exponent.
    mpfr_mul_2si(g, g, 64 - mpfr_get_exp(exact), MPFR_RNDN);  // exact in [2^(e-1), 2^e)
    const double u = mpfr_get_d(g, MPFR_RNDU);
    mpfr_clear(g);
    return u;
}

// The significand, with its explicit integer bit, fills the low 8 bytes and the sign and exponent
// the next 2: ld(0x3FFF, 0x8000000000000000) is 1.0.
long double ld(uint16_t se, uint64_t sig) {
    long double x = 0;
    memcpy(&x, &sig, 8);
    memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
    return x;
}
uint16_t seOf(long double x) {
    uint16_t se;
    memcpy(&se, reinterpret_cast<char*>(&x) + 8, 2);
    return se;
}
uint64_t sigOf(long double x) {
    uint64_t s;
    memcpy(&s, &x, 8);
    return s;
}

const std::vector<double>& hypLandmarks() {
    static const std::vector<double> land = {2048.0, 2047.9999999999998, 710.5, 709.78, 11356.5, 26.166015625,
                                             0.5, 0x1p-5, 0x1p-75, 1.5707963267948966, 3.141592653589793,
                                             0x1p17, 0x1p30, 1e4, 88.7, 89.5};
    return land;
}

void checkFamilyModes(const ModeFamily& fam, const char* name, const CxFamilyExports& e) {
    const std::string n = name;
    // These strings must outlive both checkModes calls, because the entries are built from their
    // c_str pointers.
    const std::string n11 = n + "_32fc_A11", n24 = n + "_32fc_A24", n26 = n + "_64fc_A26", n53 = n + "_64fc_A53";
    checkModes(fam, std::vector<ModeExport32>{{n11.c_str(), e.a11, 11}, {n24.c_str(), e.a24, 24}});
    checkModes(fam, std::vector<ModeExport64>{{n26.c_str(), e.a26, 26}, {n53.c_str(), e.a53, 53}});
}

void checkElementSpecials(Vyr64fc (*k)(Vyr64fc), const std::vector<CxSpecialCase>& cases, const char* name) {
    X87Scope x87(0x037F);
    for (const auto& c : cases) {
        const Vyr64fc r = k({c.x, c.y});
        const bool reOk = std::isnan(c.re) ? bool(std::isnan(r.re)) : sameBits(r.re, c.re);
        const bool imOk = std::isnan(c.im) ? bool(std::isnan(r.im)) : sameBits(r.im, c.im);
        EXPECT_TRUE(reOk && imOk) << name << hex(Vyr64fc{c.x, c.y}) << " got " << hex(r);
    }
}

}  // namespace vyrtest
