// Complex Atanh (and Atan) of singles and doubles and the extended
// arctangent and inverse hyperbolic tangent under them: accuracy against
// MPFR and MPC, the range boundaries of the extended primitives, the C99
// special values with their signs and flags, and the entries (identical
// accuracy names, in place).
#include <fenv.h>
#include <math.h>
#include <mpc.h>
#include <string.h>

#include <vector>

#include "support/cx_elem_check.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
Vyr64fc cplxAtanh(Vyr64fc z);
long double extAtan(long double x);
long double extAtanh(long double x);
}  // namespace vyr

namespace {

// Reads the x87 status word, whose low bits are sticky exception flags: 0x01 invalid, 0x04 divide
// by zero, 0x10 underflow. The asm has no inputs, so without volatile the compiler could merge two
// reads and miss a flag raised between them.
uint16_t x87Status() {
    uint16_t s;
    __asm__ volatile("fnstsw %0" : "=m"(s));
    return s;
}
// The flags stay set until cleared, so this has to run before a call whose flags are checked;
// otherwise an earlier call could satisfy the check.
void x87Clear() { __asm__ volatile("fnclex"); }

// Extended arguments over every range of both primitives, with the
// boundaries of the ranges and their neighbours.
std::vector<long double> extArgs() {
    // The random samples start as doubles. Even 4.9e-324, subnormal as a double, is a normal long
    // double because of the wider exponent range, so subnormal long doubles are left to
    // SpecialArgumentsAndBoundaries.
    std::vector<long double> xs;
    for (double x : bothSigns(sampleBits(0x1p-16000 > 0 ? 4.9e-324 : 4.9e-324, 0x1p-7, 30000, 41))) xs.push_back(x);
    for (double x : bothSigns(U(0x1p-7, 1.0, 30000, 42))) xs.push_back(x);
    for (double x : bothSigns(sampleBits(1.0, 0x1p80, 30000, 43))) xs.push_back(x);
    // Low bits beyond double precision: the extended split matters.
    for (size_t i = 0; i < xs.size(); i += 3) xs[i] *= 1.0L + 0x1p-60L;
    // The exponents run past the power-of-two boundaries from 2^-75 to 2^25 that the next test
    // checks one by one. These points are positive only; both signs come from the samples above.
    for (int e = -80; e <= 70; ++e)
        for (long double d : {-0x1p-63L, 0.0L, 0x1p-64L}) xs.push_back(ldexpl(1.0L, e) * (1.0L + d));
    return xs;
}

TEST(ExtAtan, AgainstMpfrEveryRange) {
    X87Extended x87;
    mpfr_t a, t;
    // 320 bits are five times the 64-bit significand, so the reference's own rounding does not
    // count in the measured error. The list is variadic and ends at a null pointer, which needs
    // the cast: a plain 0 would be passed as an int.
    mpfr_inits2(320, a, t, (mpfr_ptr)0);
    double worstAtan = 0, worstAtanh = 0;
    long double atAtan = 0, atAtanh = 0;
    for (long double x : extArgs()) {
        // The conversion is exact, 64 bits into 320, so both sides work on the same argument.
        mpfr_set_ld(a, x, MPFR_RNDN);
        mpfr_atan(t, a, MPFR_RNDN);
        double u = ulp80(vyr::extAtan(x), t);
        // The comma keeps both assignments under the one if, so the remembered argument belongs to
        // the worst error.
        if (u > worstAtan) worstAtan = u, atAtan = x;
        // atanh is infinite at 1 and -1 and NaN beyond, where an error in ulps means nothing;
        // those arguments are in the next test.
        if (fabsl(x) < 1) {
            mpfr_atanh(t, a, MPFR_RNDN);
            u = ulp80(vyr::extAtanh(x), t);
            if (u > worstAtanh) worstAtanh = u, atAtanh = x;
        }
    }
    // Close to 1 from below, where the logarithm path cancels least well.
    for (int k = 1; k < 64; ++k) {
        // The points close in on 1 by halves, from 0.315 at k = 1. At k = 63 the distance is 2.74
        // units of 2^-64 and rounds to 3 of them, so x stays below 1 and the reference stays
        // finite.
        const long double x = 1.0L - ldexpl(1.0L, -k) * 1.37L;
        mpfr_set_ld(a, x, MPFR_RNDN);
        mpfr_atanh(t, a, MPFR_RNDN);
        const double u = ulp80(vyr::extAtanh(x), t);
        if (u > worstAtanh) worstAtanh = u, atAtanh = x;
    }
    mpfr_clears(a, t, (mpfr_ptr)0);
    // The cast drops the low 11 bits of the argument, so a printed place is approximate; one very
    // close to 1 prints as 1.
    std::cout << "extAtan " << worstAtan << " ulp of 64 bits at " << (double)atAtan << "; extAtanh " << worstAtanh
              << " at " << (double)atAtanh << "\n";
    EXPECT_LE(worstAtan, 4.0);
    EXPECT_LE(worstAtanh, 8.0);  // the logarithm path near 0.35 spends a few ulps of 64 bits
}

TEST(ExtAtan, SpecialArgumentsAndBoundaries) {
    X87Extended x87;
    // ld takes the sign and exponent word, then the significand with its explicit integer bit.
    // 0x3FFF is the exponent of 1, and 0xC90FDAA22168C235 / 2^63 = 1.5708. With 0x3FFE the same
    // digits are pi/4.
    const long double pio2 = ld(0x3FFF, 0xC90FDAA22168C235ull);
    const long double inf = __builtin_infl();
    EXPECT_TRUE(sameLd(vyr::extAtan(0.0L), 0.0L));
    EXPECT_TRUE(sameLd(vyr::extAtan(-0.0L), -0.0L));
    EXPECT_TRUE(sameLd(vyr::extAtan(inf), pio2));
    EXPECT_TRUE(sameLd(vyr::extAtan(-inf), -pio2));
    // atan(2^70) falls short of pi/2 by 2^-70, which is 1/128 of the last place of pi/2 (2^-63),
    // too little to change the rounded result.
    EXPECT_TRUE(sameLd(vyr::extAtan(-0x1p70L), -pio2));
    // atan 1 is the table's pi/4 with a zero quotient.
    EXPECT_TRUE(sameLd(vyr::extAtan(1.0L), ld(0x3FFE, 0xC90FDAA22168C235ull)));
    const long double nan = ld(0x7FFF, 0xA000000000000001ull);  // signalling
    // Quieting sets bit 62 and keeps the payload: 0xA000000000000001 | 0x4000000000000000 =
    // 0xE000000000000001. A NaN compares unequal even to itself, so the significand is compared
    // instead.
    EXPECT_EQ(sigOf(vyr::extAtan(nan)), 0xE000000000000001ull);
    EXPECT_EQ(sigOf(vyr::extAtanh(nan)), 0xE000000000000001ull);
    // Subnormal arguments come back unchanged, with underflow raised.
    for (long double s : {ld(0x0000, 0x0000000000000001ull), ld(0x8000, 0x4000000000000000ull)}) {
        x87Clear();
        EXPECT_TRUE(sameLd(vyr::extAtan(s), s));
        // 0x10 is the underflow flag. It is cleared again before extAtanh so that each primitive
        // has to raise it itself.
        EXPECT_TRUE(x87Status() & 0x10);
        x87Clear();
        EXPECT_TRUE(sameLd(vyr::extAtanh(s), s));
        EXPECT_TRUE(x87Status() & 0x10);
    }
    // atanh(+-1) is a signed infinity with divide-by-zero; beyond 1 the
    // default NaN with invalid.
    x87Clear();
    EXPECT_TRUE(sameLd(vyr::extAtanh(1.0L), inf));
    EXPECT_TRUE(x87Status() & 0x04);
    EXPECT_TRUE(sameLd(vyr::extAtanh(-1.0L), -inf));
    // The first argument is the closest long double above 1, so the invalid range has to begin
    // right after 1.
    for (long double x : {ld(0x3FFF, 0x8000000000000001ull), -inf, 2.0L, -1e300L}) {
        x87Clear();
        const long double r = vyr::extAtanh(x);
        // The default NaN has its sign bit set, hence 0xFFFF rather than 0x7FFF. That and the bare
        // quiet bit in the significand tell it from a NaN passed through.
        EXPECT_EQ(seOf(r), 0xFFFF);
        EXPECT_EQ(sigOf(r), 0xC000000000000000ull);
        EXPECT_TRUE(x87Status() & 0x01);
    }
    // Both sides of each range boundary against MPFR.
    mpfr_t a, t;
    mpfr_inits2(320, a, t, (mpfr_ptr)0);
    // An all-ones significand is the last value below a power of two. 0x4009 is 0x3FFF + 10, so
    // the first lies just under 2^11; 0x3FF7 is 0x3FFF - 8, so the second lies just under 2^-7.
    const long double below2p11 = ld(0x4009, 0xFFFFFFFFFFFFFFFFull), below7 = ld(0x3FF7, 0xFFFFFFFFFFFFFFFFull);
    for (long double x : {0x1p11L, below2p11, 0x1p15L, 0x1p25L, 0x1p-7L, below7, 0x1p-12L, 0x1p-18L, 0x1p-75L}) {
        mpfr_set_ld(a, x, MPFR_RNDN);
        mpfr_atan(t, a, MPFR_RNDN);
        EXPECT_LE(ulp80(vyr::extAtan(x), t), 2.0) << (double)x;
        // Oddness is asked for exactly, not within an error, so the sign must not affect the
        // rounding.
        EXPECT_TRUE(sameLd(vyr::extAtan(-x), -vyr::extAtan(x))) << (double)x;
    }
    const long double below025 = ld(0x3FFC, 0xFFFFFFFFFFFFFFFFull);
    // The last argument is 1 - 2^-64, the largest below 1. There (1 + x) / (1 - x) is about 2^65,
    // so atanh is about 32.5 ln 2 = 22.53, still finite.
    for (long double x : {0.25L, below025, 0x1p-7L, below7, ld(0x3FFE, 0xFFFFFFFFFFFFFFFFull)}) {
        mpfr_set_ld(a, x, MPFR_RNDN);
        mpfr_atanh(t, a, MPFR_RNDN);
        EXPECT_LE(ulp80(vyr::extAtanh(x), t), 2.0) << (double)x;
        EXPECT_TRUE(sameLd(vyr::extAtanh(-x), -vyr::extAtanh(x)));
    }
    mpfr_clears(a, t, (mpfr_ptr)0);
}

const std::vector<std::pair<const char*, std::vector<Vyr64fc>>>& ranges64() {
    // The list is built on the first call and shared by reference afterwards. Its last entry takes
    // both signs of a zero imaginary part, because beyond 1 and -1 the real axis is a branch cut
    // and that sign decides between pi/2 and -pi/2.
    static const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> r = {
        {"unit disk", grid(U(-1, 1, 10000, 1), U(-1, 1, 10000, 2))},
        {"|z| < 8", grid(U(-8, 8, 10000, 3), U(-8, 8, 10000, 4))},
        {"tiny y", grid(U(-3, 3, 20000, 5), bothSigns(sampleBits(4.9e-324, 1e-3, 20000, 6)))},
        {"tiny x", grid(bothSigns(sampleBits(4.9e-324, 1e-3, 20000, 7)), U(-3, 3, 20000, 8))},
        {"any magnitude", sampleComplexBits<Vyr64fc>(4.9e-324, 1.7e308, 20000, 9)},
        {"large parts", sampleComplexBits<Vyr64fc>(1e10, 1.7e308, 20000, 10)},
        {"zero imaginary", grid(bothSigns(sampleBits(1e-300, 1e300, 20000, 11)), {0.0, -0.0})},
    };
    return r;
}

// Points close to the unit circle and to +-1, where 1 - |z|^2 and
// |1 - z| cancel.
std::vector<Vyr64fc> nearCircle() {
    std::vector<Vyr64fc> z;
    const std::vector<double> th = U(-3.14159, 3.14159, 10000, 12), d = bothSigns(sampleBits(1e-17, 0.05, 10000, 13));
    for (size_t i = 0; i < th.size(); ++i) {
        // Offsets near 1e-17 are lost in the sum and leave rr at exactly 1, so some points lie on
        // the circle up to the rounding of cos and sin. The largest offsets put them 5 percent off
        // it.
        const double rr = 1 + d[i];
        z.push_back({rr * cos(th[i]), rr * sin(th[i])});
    }
    // These values serve as imaginary parts and, taken seven places further on and scaled by 1e-3,
    // as real offsets of at most 1e-6. The shift keeps the two parts of a point from being tied to
    // each other.
    const std::vector<double> e = bothSigns(sampleBits(4.9e-324, 1e-3, 10000, 14));
    for (size_t i = 0; i < e.size(); ++i) z.push_back({i & 2 ? -1.0 : 1.0 + e[(i + 7) % e.size()] * 1e-3, e[i]});
    return z;
}

TEST(CatanhAccuracy, Doubles) {
    // auto drops the reference, so this is a copy; the push_back below does not touch the shared
    // static list.
    auto rs = ranges64();
    rs.push_back({"near the unit circle and +-1", nearCircle()});
    for (const auto& rg : rs) {
        const PartErr e = measure<double>(vyrsAtanh_64fc_A53, mpc_atanh, rg.second);
        std::cout << rg.first << ": atanh " << e.ulp << " ulp at (" << e.re << ", " << e.im << ")\n";
        // Correct rounding alone can cost 0.5 ulp, so 0.02 ulp is left for everything before the
        // final rounding. That is about 41 units of the extended format, whose last place is 2048
        // times finer.
        EXPECT_LE(e.ulp, 0.52) << rg.first;
    }
}

TEST(CatanhAccuracy, Singles) {
    // The samples are doubles here too, which lets nearCircle serve both precisions. The
    // magnitudes of the second range run from the smallest subnormal single, 1.4e-45, to just
    // under the largest finite one.
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|z| < 4", grid(U(-4, 4, 20000, 21), U(-4, 4, 20000, 22))},
        {"any magnitude", sampleComplexBits<Vyr64fc>(1.4e-45, 3.4e38, 20000, 23)},
        {"near the unit circle and +-1", nearCircle()},
    };
    for (const auto& rg : rs) {
        const PartErr e = measure<float>(vyrsAtanh_32fc_A11, mpc_atanh, rg.second);
        std::cout << rg.first << " (single): atanh " << e.ulp << " ulp\n";
        EXPECT_LE(e.ulp, 0.5001) << rg.first;
    }
}

// The C99 special values, bit for bit.
const double kInf = INFINITY;
const double kNan = __builtin_nan("");
const double kPio2 = 1.5707963267948966;

struct Case {
    Vyr64fc in, want;
};

// Runs all cases in one call, so out[i] belongs to cs[i]. A failed ASSERT leaves only this helper;
// the calling test goes on.
void expectCases(VyrStatus (*fn)(const Vyr64fc*, Vyr64fc*, int32_t), const std::vector<Case>& cs, const char* name) {
    std::vector<Vyr64fc> in, out(cs.size());
    for (const Case& c : cs) in.push_back(c.in);
    ASSERT_EQ(fn(in.data(), out.data(), int32_t(in.size())), vyrOk);
    for (size_t i = 0; i < cs.size(); ++i) {
        const Vyr64fc& w = cs[i].want;
        // A wanted NaN accepts any NaN, whatever its sign or payload. Other values must match in
        // every bit, which separates +0 from -0.
        const bool ok = (isnan(w.re) ? isnan(out[i].re) : sameBits(w.re, out[i].re)) &&
                        (isnan(w.im) ? isnan(out[i].im) : sameBits(w.im, out[i].im));
        EXPECT_TRUE(ok) << name << hex(cs[i].in) << " gave " << hex(out[i]) << " want " << hex(w);
    }
}

TEST(CatanhSpecial, C99Values) {
    const double half_ln3 = 0.54930614433405489;  // atanh(0.5) = 0.5 ln 3
    // 2 and 0.5 share the real part 0.5 ln 3, since (1 + x) / (1 - x) is -3 for one and 3 for the
    // other. The negative quotient adds the pi/2, with the sign of the zero imaginary part.
    const std::vector<Case> cs = {
        {{0.0, 0.0}, {0.0, 0.0}},         {{-0.0, -0.0}, {-0.0, -0.0}},     {{0.0, kInf}, {0.0, kPio2}},
        {{-0.0, -kInf}, {-0.0, -kPio2}},  {{0.0, kNan}, {0.0, kNan}},       {{-0.0, kNan}, {-0.0, kNan}},
        {{0.0, 2.0}, {0.0, 1.1071487177940904}},
        {{3.0, kInf}, {0.0, kPio2}},      {{-3.0, -kInf}, {-0.0, -kPio2}},  {{5e-324, kInf}, {0.0, kPio2}},
        {{3.0, kNan}, {kNan, kNan}},      {{kInf, 2.0}, {0.0, kPio2}},      {{-kInf, -0.0}, {-0.0, -kPio2}},
        {{kInf, 5e-324}, {0.0, kPio2}},   {{kInf, kInf}, {0.0, kPio2}},     {{-kInf, -kInf}, {-0.0, -kPio2}},
        {{kInf, kNan}, {0.0, kNan}},      {{-kInf, kNan}, {-0.0, kNan}},    {{kNan, 1.0}, {kNan, kNan}},
        {{kNan, 0.0}, {kNan, kNan}},      {{kNan, kInf}, {0.0, kPio2}},     {{kNan, -kInf}, {0.0, -kPio2}},
        {{kNan, kNan}, {kNan, kNan}},     {{1.0, 0.0}, {kInf, 0.0}},        {{-1.0, -0.0}, {-kInf, -0.0}},
        {{2.0, 0.0}, {half_ln3, kPio2}},  {{2.0, -0.0}, {half_ln3, -kPio2}}, {{-2.0, 0.0}, {-half_ln3, kPio2}},
        {{0.5, 0.0}, {half_ln3, 0.0}},    {{-0.5, -0.0}, {-half_ln3, -0.0}},
    };
    expectCases(vyrsAtanh_64fc_A53, cs, "atanh");
}

TEST(CatanhSpecial, FlagsAndExtremes) {
    // cplxAtanh is called directly in this test, not through an entry, so the test sets the
    // extended precision itself.
    X87Extended x87;
    // No overflow for huge parts; the real part about 5e-301.
    Vyr64fc r = vyr::cplxAtanh({1e300, 1e300});
    // For large z, atanh z approaches 1/z plus or minus i pi/2. The real part of 1/z is x / (x^2 +
    // y^2) = 1e300 / 2e600 = 5e-301, though the squares themselves do not fit in a double.
    EXPECT_NEAR(r.re, 5e-301, 1e-315);
    EXPECT_TRUE(sameBits(r.im, kPio2));
    // Subnormal result raises underflow in MXCSR.
    feclearexcept(FE_ALL_EXCEPT);
    r = vyr::cplxAtanh({5e-324, 5e-324});
    // For tiny z the result is z itself, so the smallest subnormal has to survive the narrowing in
    // both parts and not become zero.
    EXPECT_TRUE(sameBits(r.re, 5e-324));
    EXPECT_TRUE(sameBits(r.im, 5e-324));
    EXPECT_TRUE(fetestexcept(FE_UNDERFLOW));
    // Quiet forms of the NaN parts and the signs the C99 rules leave open.
    const double snan = __builtin_nans("");
    r = vyr::cplxAtanh({snan, 1.0});
    // The mask covers the exponent and the quiet bit, so the check asks for a quiet NaN and leaves
    // sign and payload open.
    EXPECT_EQ(bits(r.re) & 0x7FF8000000000000ull, 0x7FF8000000000000ull);
    r = vyr::cplxAtanh({kNan, kInf});
    EXPECT_TRUE(sameBits(r.re, 0.0));
    // The pi/2 of an infinite part is rounded, so inexact is raised.
    feclearexcept(FE_ALL_EXCEPT);
    // The result is dropped on purpose: only the flag it leaves behind matters.
    vyr::cplxAtanh({kInf, 1.0});
    EXPECT_TRUE(fetestexcept(FE_INEXACT));
    // (0.6 + 0.8i) on the unit circle and (0.5 + 0.5i) off it.
    const PartErr e = measure<double>(vyrsAtanh_64fc_A53, mpc_atanh, {{0.6, 0.8}, {0.5, 0.5}, {-0.6, 0.8}});
    EXPECT_LE(e.ulp, 0.51);
}

TEST(CatanhEntries, NamesAgreeInPlaceAndArguments) {
    const std::vector<Vyr64fc> z = sampleComplexBits<Vyr64fc>(1e-5, 1e5, 500, 51);
    // p is a copy of z because it serves as source and destination at once; z stays intact as the
    // input of the other calls.
    std::vector<Vyr64fc> a(z.size()), b(z.size()), c(z.size()), p = z;
    ASSERT_EQ(vyrsAtanh_64fc_A26(z.data(), a.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAtanh_64fc_A50(z.data(), b.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAtanh_64fc_A53(z.data(), c.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAtanh_64fc_A53(p.data(), p.data(), int32_t(p.size())), vyrOk);
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_TRUE(sameBits(a[i], c[i]) && sameBits(b[i], c[i]) && sameBits(p[i], c[i])) << hex(z[i]);
    }
    std::vector<Vyr32fc> s(z.size()), s1(z.size()), s2(z.size());
    // Parts between 1e-5 and 1e5 narrow to normal singles, so no input turns into zero or
    // infinity.
    for (size_t i = 0; i < z.size(); ++i) s[i] = {float(z[i].re), float(z[i].im)};
    ASSERT_EQ(vyrsAtanh_32fc_A11(s.data(), s1.data(), int32_t(s.size())), vyrOk);
    ASSERT_EQ(vyrsAtanh_32fc_A24(s.data(), s2.data(), int32_t(s.size())), vyrOk);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_TRUE(sameBits(s1[i], s2[i]));
    // With a zero length and null pointers the length error wins, so the length has to be tested
    // before the pointers.
    EXPECT_EQ(vyrsAtanh_64fc_A53(nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsAtanh_32fc_A21(s.data(), nullptr, 1), vyrErrNullPointer);
    // The x87 control word of the caller comes back.
    X87Scope cw(0x027F);
    // 0x027F limits x87 results to 53 bits. The entry must set its own precision and then restore
    // this word: a is overwritten here and has to equal c, which was computed before the change.
    ASSERT_EQ(vyrsAtanh_64fc_A53(z.data(), a.data(), int32_t(z.size())), vyrOk);
    EXPECT_EQ(x87cw(), 0x027F);
    for (size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(a[i], c[i]));
}

TEST(CatanAccuracy, DoublesAndSingles) {
    // The last range surrounds i and -i, where atan is singular, just as nearCircle surrounds 1
    // and -1 for atanh.
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|z| < 4", grid(U(-4, 4, 10000, 61), U(-4, 4, 10000, 62))},
        {"any magnitude", sampleComplexBits<Vyr64fc>(4.9e-324, 1.7e308, 10000, 63)},
        {"near +-i", grid(bothSigns(sampleBits(4.9e-324, 1e-3, 10000, 64)), bothSigns(U(0.999, 1.001, 10000, 65)))},
    };
    for (const auto& rg : rs) {
        const PartErr e = measure<double>(vyrsAtan_64fc_A53, mpc_atan, rg.second);
        std::cout << rg.first << ": atan " << e.ulp << " ulp at (" << e.re << ", " << e.im << ")\n";
        EXPECT_LE(e.ulp, 0.52) << rg.first;
        const PartErr f = measure<float>(vyrsAtan_32fc_A11, mpc_atan, rg.second);
        std::cout << rg.first << " (single): atan " << f.ulp << " ulp\n";
        EXPECT_LE(f.ulp, 0.5001) << rg.first;
    }
}

// atan z = -i atanh(iz): the quarter turns keep NaN signs and flip zeros;
// atan(inf + i NaN) gets -0 from the +0 real part of atanh(NaN + i inf)
// (C99 leaves that sign open).
TEST(CatanSpecial, C99Values) {
    const double half_ln3 = 0.54930614433405489;
    // For example z = i turns into iz = (-1, 0), whose atanh is (-inf, 0). Turning back takes the
    // imaginary part first and the negated real part second, which gives (0, inf).
    const std::vector<Case> cs = {
        {{0.0, 2.0}, {kPio2, half_ln3}},     {{-0.0, -2.0}, {-kPio2, -half_ln3}}, {{kNan, 0.0}, {kNan, 0.0}},
        {{kNan, -0.0}, {kNan, -0.0}},        {{0.0, 0.0}, {0.0, 0.0}},            {{-0.0, 0.0}, {-0.0, 0.0}},
        {{0.0, 1.0}, {0.0, kInf}},           {{0.0, -1.0}, {0.0, -kInf}},         {{kInf, 3.0}, {kPio2, 0.0}},
        {{-kInf, -3.0}, {-kPio2, -0.0}},     {{kInf, kNan}, {kPio2, -0.0}},       {{kNan, kInf}, {kNan, 0.0}},
        {{3.0, kInf}, {kPio2, 0.0}},         {{kNan, kNan}, {kNan, kNan}},        {{kNan, 2.0}, {kNan, kNan}},
        {{2.0, 0.0}, {1.1071487177940904, 0.0}},
    };
    expectCases(vyrsAtan_64fc_A53, cs, "atan");
    // The result of each element is that of Atanh turned by a quarter.
    const std::vector<Vyr64fc> z = sampleComplexBits<Vyr64fc>(1e-3, 1e3, 200, 66);
    std::vector<Vyr64fc> iz(z.size()), a(z.size()), h(z.size());
    // i(x + iy) = -y + ix, so the parts swap and the new real part changes sign.
    for (size_t i = 0; i < z.size(); ++i) iz[i] = {-z[i].im, z[i].re};
    ASSERT_EQ(vyrsAtan_64fc_A26(z.data(), a.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAtanh_64fc_A26(iz.data(), h.data(), int32_t(z.size())), vyrOk);
    // Multiplying by -i sends (re, im) to (im, -re). Swapping and negating are exact, so the two
    // functions must agree in every bit, not just closely.
    for (size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(a[i], Vyr64fc{h[i].im, -h[i].re})) << hex(z[i]);
    // The three names of each type agree, in place too.
    std::vector<Vyr64fc> b(z.size()), p = z;
    ASSERT_EQ(vyrsAtan_64fc_A50(z.data(), b.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAtan_64fc_A53(p.data(), p.data(), int32_t(p.size())), vyrOk);
    for (size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(a[i], b[i]) && sameBits(a[i], p[i]));
    std::vector<Vyr32fc> s(z.size()), s1(z.size()), s2(z.size());
    for (size_t i = 0; i < z.size(); ++i) s[i] = {float(z[i].re), float(z[i].im)};
    ASSERT_EQ(vyrsAtan_32fc_A21(s.data(), s1.data(), int32_t(s.size())), vyrOk);
    ASSERT_EQ(vyrsAtan_32fc_A24(s.data(), s2.data(), int32_t(s.size())), vyrOk);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_TRUE(sameBits(s1[i], s2[i]));
    EXPECT_EQ(vyrsAtan_32fc_A11(s.data(), s1.data(), -1), vyrErrBadLength);
    // The length is valid here, so the null source alone has to cause the error.
    EXPECT_EQ(vyrsAtan_64fc_A26(nullptr, b.data(), 1), vyrErrNullPointer);
}

}  // namespace
