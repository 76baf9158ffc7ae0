// Complex Asin and Asinh of singles and doubles and the extended arc sine
// under them: accuracy against MPFR and MPC, the region boundaries, the C99
// special values with their signs, and the entries.
#include <math.h>
#include <mpc.h>
#include <mpfr.h>
#include <string.h>

#include <vector>

#include "complex_func/ext_asinh.h"
#include "support/cxinv_ext_check.h"
#include "support/cxinv_pairs.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
// These prototypes are written out by hand and must follow the library. The return type of an
// ordinary function is not part of its mangled name, so a mismatch there would still link and show
// up only at run time.
long double extAsin(long double x);
long double extSqrt(long double x);
// Both results come back in one complex value; WithRootMatchesSeparateCalls holds them against
// extAsin and extSqrt.
__complex__ long double extAsinAndSqrt(long double x, long double w);
Vyr64fc cplxAsinh(Vyr64fc z);
Vyr64fc cplxAsin(Vyr64fc z);
}  // namespace vyr

namespace {

// An x87 control word with a 64-bit significand, rounding to nearest and all six exceptions
// masked, so NaN and out-of-domain arguments set flags instead of trapping.
constexpr uint16_t kX87Ext = 0x037F;

TEST(ExtAsin, AccurateOverEveryRegionAndOdd) {
    X87Scope x87(kX87Ext);
    // Neighbouring ranges share an endpoint, so no stretch between 2^-90 and 1 is left out. Each
    // is measured on its own, and a failure names the range by its lower end.
    const struct { long double lo, hi; } ranges[] = {
        {0x1p-90L, 0x1p-75L}, {0x1p-75L, 0x1p-18L}, {0x1p-18L, 0x1p-12L}, {0x1p-12L, 0x1p-7L},
        {0x1p-7L, 0.25L},     {0.25L, 0.5L},         {0.5L, 0.875L},      {0.875L, 1.0L},
    };
    for (const auto& rg : ranges) {
        const std::vector<long double> xs = extSample(rg.lo, rg.hi, 20000, 3, 4, false);
        for (long double x : xs) {
            const long double neg = vyr::extAsin(-x);
            const long double want = -vyr::extAsin(x);
            // Ten bytes hold the value of an x87 long double. The rest of its storage is padding
            // with unspecified content, so a longer compare could fail on equal values.
            ASSERT_EQ(memcmp(&neg, &want, 10), 0) << (double)x;
        }
        long double at = 0;
        EXPECT_LT(worstExtUlp(vyr::extAsin, mpfr_asin, xs, &at), 4.0) << (double)rg.lo << " at " << (double)at;
    }
    const long double p = vyr::extAsin(1.0L);
    uint64_t sig;
    memcpy(&sig, &p, 8);
    EXPECT_EQ(sig, 0xC90FDAA22168C235ull);
    EXPECT_EQ(vyr::extAsin(-1.0L), -p);
    // This is the first long double above 1, so the domain has to end exactly at 1.
    EXPECT_TRUE(isnan(vyr::extAsin(1.0L + 0x1p-63L)));
    EXPECT_TRUE(isnan(vyr::extAsin(INFINITY)));
    // -0 compares equal to +0, so only the sign bit can show that the sign was kept.
    EXPECT_TRUE(signbit(vyr::extAsin(-0.0L)));
    // The argument is subnormal, below 2^-16382. The next term of the series, x^3/6, is far under
    // its last place, so the result is x itself.
    EXPECT_EQ(vyr::extAsin(0x1p-16440L), 0x1p-16440L);
}

// The arc sine with a square root beside it gives each result and the x87
// flags of separate calls, for arguments in every region, at 0.5 and 1,
// outside the domain, and square-root arguments of every kind.
TEST(ExtAsin, WithRootMatchesSeparateCalls) {
    X87Scope x87(kX87Ext);
    const std::vector<long double> xs = {0.0L, -0.0L, ld(1, 0x8000000000000000ull), 0x1p-80L, 1e-6L, -0.01L,
                                         0.3L, -0.49L, 0.5L, -0.55L, 0.7L, -0.9L, 0.99999999L, 1.0L, -1.0L, 1.5L,
                                         (long double)INFINITY, (long double)NAN};
    expectPairedAsSeparate(xs, sqrtPairArguments(), vyr::extAsinAndSqrt, vyr::extAsin, vyr::extSqrt);
}

TEST(ComplexAsin, DoubleAndSingleAccuracyAgainstMpc) {
    // The third range reaches parts whose squares leave the range of double, 1e600 for instance,
    // so a |z|^2 formed in double would show up here.
    const struct { double lo, hi; } ranges[] = {{1e-3, 4.0}, {0.25, 2.0}, {1e-300, 1e300}, {1e-20, 1e-5}};
    for (const auto& r : ranges) {
        const auto z = sampleComplexBits<Vyr64fc>(r.lo, r.hi, 6000, 201);
        const ComplexUlpReport a = measureAgainstMpc<Vyr64fc>(vyrsAsin_64fc_A53, mpc_asin, z);
        EXPECT_LT(a.partUlp, 1.0) << a.worstPart;
        const ComplexUlpReport h = measureAgainstMpc<Vyr64fc>(vyrsAsinh_64fc_A26, mpc_asinh, z);
        EXPECT_LT(h.partUlp, 1.0) << h.worstPart;
    }
    std::vector<Vyr64fc> z;
    // The small value is the real part and x the imaginary one, which puts the points beside the
    // imaginary axis. Between -i and i the real part of asinh is about y / sqrt(1 - x^2): y =
    // 1e-300 with x = 0.6 gives 1.25e-300, which must not be lost beside the imaginary part.
    for (double x : sampleUniform(-1.5, 1.5, 1500, 8))
        for (double y : {1e-300, 1e-17, 1e-8, -1e-3, 0.3}) z.push_back({y, x});
    const ComplexUlpReport h = measureAgainstMpc<Vyr64fc>(vyrsAsinh_64fc_A50, mpc_asinh, z);
    EXPECT_LT(h.partUlp, 1.0) << h.worstPart;
    const auto w = sampleComplexBits<Vyr32fc>(1e-30f, 1e30f, 30000, 56);
    const ComplexUlpReport s = measureAgainstMpc<Vyr32fc>(vyrsAsin_32fc_A21, mpc_asin, w);
    EXPECT_LT(s.partUlp, 0.6) << s.worstPart;
    const ComplexUlpReport t = measureAgainstMpc<Vyr32fc>(vyrsAsinh_32fc_A11, mpc_asinh, w);
    EXPECT_LT(t.partUlp, 0.6) << t.worstPart;
}

TEST(ComplexAsin, SpecialValuesAndDocumentedPoints) {
    const double inf = INFINITY, nan = NAN, pio2 = M_PI_2, pio4 = M_PI_4;
    // Each row is the argument's real and imaginary part, then the wanted ones. For example
    // asinh(0.5i) = i asin(0.5) = i pi/6, hence 0.5235987755982989.
    checkElementSpecials(vyr::cplxAsinh,
                  {
                      {0.0, 0.0, 0.0, 0.0},           {-0.0, -0.0, -0.0, -0.0},     {nan, 0.0, nan, 0.0},
                      {nan, -0.0, nan, -0.0},         {inf, nan, inf, nan},         {0.0, 0.5, 0.0, 0.5235987755982989},
                      {0.0, 1.0, 0.0, pio2},          {-0.0, -inf, -inf, -pio2},    {2.0, -inf, inf, -pio2},
                      {-inf, 1.0, -inf, 0.0},         {inf, -inf, inf, -pio4},      {nan, inf, inf, nan},
                      {nan, 2.0, nan, nan},           {3.0, nan, nan, nan},         {0.0, nan, nan, nan},
                  },
                  "asinh");
    // These rows agree with asin z = -i asinh(iz). For -inf + 0i, iz is (-0, -inf), the table
    // above gives (-inf, -pi/2), and the turn back yields (-pi/2, inf).
    checkElementSpecials(vyr::cplxAsin, {{nan, 0.0, nan, nan}, {0.0, inf, 0.0, inf}, {-inf, 0.0, -pio2, inf}}, "asin");
    X87Scope x87(kX87Ext);
    // The first two points lie on the branch cut above i, where the sign of the zero real part
    // picks the side. The last is close to the branch point i: an offset of 1e-10 moves both parts
    // by about its square root, 1e-5.
    const struct { double x, y, re, im; } pts[] = {
        {0.0, 2.0, 1.3169578969248167, pio2},         {-0.0, 2.0, -1.3169578969248167, pio2},
        {1.0, 1.0, 1.0612750619050357, 0.6662394324925153}, {0.3, 0.2, 0.30107353944664245, 0.19245144716045315},
        {0.1, 3.0, 1.763409543539737, 1.535458462580241},   {1e-10, 1.0, 1.0000000000083335e-05, 1.5707863267948967},
    };
    for (const auto& p : pts) {
        const Vyr64fc r = vyr::cplxAsinh({p.x, p.y});
        EXPECT_DOUBLE_EQ(r.re, p.re) << p.x << " " << p.y;
        EXPECT_DOUBLE_EQ(r.im, p.im) << p.x << " " << p.y;
    }
    const Vyr64fc r = vyr::cplxAsin({0.0, 2.0});
    EXPECT_TRUE(sameBits(r.re, 0.0));
    EXPECT_DOUBLE_EQ(r.im, 1.4436354751788103);
    const Vyr64fc b = vyr::cplxAsinh({1e300, 1e300});
    EXPECT_DOUBLE_EQ(b.im, pio4);
    // For large z the real part tends to ln(2|z|), here ln(2 sqrt(2) 1e300) = 690.7755 + 1.0397 =
    // 691.8152.
    EXPECT_NEAR(b.re, 691.8152, 1e-3);
}

TEST(ComplexAsin, EntriesAgreeAndWorkInPlace) {
    const auto z = sampleComplexBits<Vyr64fc>(1e-5, 1e5, 999, 9);
    // c starts as a copy of z because the second call overwrites its own input.
    std::vector<Vyr64fc> a(z.size()), c = z;
    ASSERT_EQ(vyrsAsin_64fc_A26(z.data(), a.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAsin_64fc_A50(c.data(), c.data(), int32_t(c.size())), vyrOk);
    for (size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(a[i], c[i])) << i;
    const auto w = sampleComplexBits<Vyr32fc>(1e-5f, 1e5f, 999, 10);
    std::vector<Vyr32fc> p(w.size()), q = w;
    ASSERT_EQ(vyrsAsinh_32fc_A21(w.data(), p.data(), int32_t(w.size())), vyrOk);
    ASSERT_EQ(vyrsAsinh_32fc_A24(q.data(), q.data(), int32_t(q.size())), vyrOk);
    for (size_t i = 0; i < w.size(); ++i) EXPECT_TRUE(sameBits(p[i], q[i])) << i;
    EXPECT_EQ(vyrsAsin_32fc_A11(w.data(), p.data(), -1), vyrErrBadLength);
}

}  // namespace

// The asinh logarithm table is generated (tools/gen_asinh_tables.cpp); its
// first and last rows as published.
TEST(AsinhLnTable, SampleRows) {
    // The literals carry enough digits to name one double each, so the compare is exact. Checking
    // both ends of the table also catches rows shifted by one.
    EXPECT_EQ(vyr::asinhLnTable[0][0], 6.245253888266704e-10);
    EXPECT_EQ(vyr::asinhLnTable[0][1], 0.0019550342112779617);
    EXPECT_EQ(vyr::asinhLnTable[255][0], 4.7462229024114625e-07);
    EXPECT_EQ(vyr::asinhLnTable[255][1], 0.6921706199645996);
}
