// Complex Acos and Acosh of singles and doubles and the extended arc cosine,
// inverse hyperbolic sine and cosine under them: accuracy against MPFR and
// MPC, the region boundaries, the C99 special values with their signs, and
// the entries (identical accuracy names, in place).
#include <math.h>
#include <mpc.h>
#include <mpfr.h>
#include <fenv.h>
#include <string.h>

#include <functional>
#include <vector>

#include "support/cxinv_ext_check.h"
#include "support/cxinv_pairs.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
// These declarations are written out by hand, so they must follow the definitions: a changed
// parameter list shows up only at link time, and a changed return type may not show up at all.
long double extAcos(long double x);
long double extSqrt(long double x);
// The complex return type only carries two independent real results out of one call; neither these
// results nor the arguments form a complex number.
__complex__ long double extSqrtPair(long double a, long double b);
__complex__ long double extAcosAndSqrt(long double x, long double w);
long double extAsinh(long double x);
long double extAcosh(long double x);
Vyr64fc cplxAcos(Vyr64fc z);
Vyr64fc cplxAcosh(Vyr64fc z);
}  // namespace vyr

namespace {

constexpr uint16_t kX87Ext = 0x037F;  // 64-bit precision, rounding to nearest, all masked

TEST(ExtAcos, AccurateOverEveryRegion) {
    // Each range starts where the last one ends, so the magnitudes from 2^-90 to 1 are covered
    // without a gap and a failure names the region it belongs to.
    const struct { long double lo, hi; } ranges[] = {
        {0x1p-90L, 0x1p-75L}, {0x1p-75L, 0x1p-18L}, {0x1p-18L, 0x1p-12L}, {0x1p-12L, 0x1p-7L},
        {0x1p-7L, 0.25L},     {0.25L, 0.5L},         {0.5L, 0.75L},       {0.75L, 1.0L},
    };
    for (const auto& r : ranges) {
        long double at = 0;
        const double u = worstExtUlp(vyr::extAcos, mpfr_acos, extSample(r.lo, r.hi, 20000, 11, 18, true), &at);
        // The bounds and the argument are narrowed to double for printing, so the location shown
        // may differ from the failing extended value in its last bits.
        EXPECT_LT(u, 4.0) << "range [" << (double)r.lo << ", " << (double)r.hi << ") at " << (double)at;
    }
}

TEST(ExtAcos, ExactPointsAndDomain) {
    // The significand checks below need 64-bit precision: rounding to 53 bits would clear the low
    // 11 bits, and the 0x235 they hold in the expected pattern would be lost.
    X87Scope x87(kX87Ext);
    const long double pio2 = vyr::extAcos(0.0L);
    uint64_t sig;
    // The first 8 bytes of an x87 extended value are its significand. Sign and exponent follow in
    // the next two bytes and are not compared here.
    memcpy(&sig, &pio2, 8);
    EXPECT_EQ(sig, 0xC90FDAA22168C235ull);
    EXPECT_EQ(vyr::extAcos(-0.0L), pio2);
    const long double one = vyr::extAcos(1.0L);
    EXPECT_EQ(one, 0.0L);
    // The comparison with 0 above also accepts -0, so the sign needs its own check.
    EXPECT_FALSE(signbit(one));
    const long double pi = vyr::extAcos(-1.0L);
    memcpy(&sig, &pi, 8);
    // pi and pi/2 differ only in the exponent, hence the same significand as for acos(0).
    EXPECT_EQ(sig, 0xC90FDAA22168C235ull);  // pi - 2^-10000 rounds back to pi, inexact
    // The next value above 1 is 1 + 2^-63, the smallest argument outside the domain on that side.
    EXPECT_TRUE(isnan(vyr::extAcos(nextafterl(1.0L, 2.0L))));
    EXPECT_TRUE(isnan(vyr::extAcos(-INFINITY)));
    EXPECT_TRUE(isnan(vyr::extAcos(NAN)));
    // acos(x) + acos(-x) = pi on the square-root path
    for (long double x : extSample(0.5L, 1.0L, 2000, 5, 12, false)) {
        // Extended values in [2, 4) are 2^-62 apart, so the bound of 2^-61 allows the two results
        // and the rounding of their sum two units in the last place together.
        const long double s = vyr::extAcos(x) + vyr::extAcos(-x);
        EXPECT_LE(fabsl(s - 3.14159265358979323846264L), 0x1p-61L) << (double)x;
    }
}

// Two square roots side by side, and the arc cosine with a square root
// beside it, give each result and the x87 flags of separate calls: on both
// sides of the exponent limits of the side-by-side path, for zeros,
// subnormals, negative values, infinities and NaNs, and for arc cosine
// arguments in every region, at 0.5 and 1 and outside the domain.
TEST(ExtAcos, PairedRootsMatchSeparateCalls) {
    X87Scope x87(kX87Ext);
    const std::vector<long double> roots = sqrtPairArguments();
    expectPairedAsSeparate(roots, roots, vyr::extSqrtPair, vyr::extSqrt, vyr::extSqrt);
    const std::vector<long double> xs = {0.0L, -0.0L, 0x1p-80L, 1e-6L, -0.01L, 0.3L, -0.49L, 0.5L, -0.55L, 0.6417L,
                                         0.7L, -0.999L, 0.99999999L, 1.0L, -1.0L, 1.5L, (long double)INFINITY,
                                         (long double)NAN};
    expectPairedAsSeparate(xs, roots, vyr::extAcosAndSqrt, vyr::extAcos, vyr::extSqrt);
}

TEST(ExtAsinhAcosh, AccurateOverEveryRegion) {
    const struct { long double lo, hi; } sr[] = {
        {0x1p-75L, 0x1p-18L}, {0x1p-18L, 0x1p-12L}, {0x1p-12L, 0x1p-7L}, {0x1p-7L, 0.5L},     {0.5L, 32.0L},
        {32.0L, 0x1p11L},     {0x1p11L, 0x1p18L},   {0x1p18L, 0x1p38L},  {0x1p38L, 0x1p16000L},
    };
    for (const auto& r : sr) {
        long double at = 0;
        const double u = worstExtUlp(vyr::extAsinh, mpfr_asinh, extSample(r.lo, r.hi, 20000, 21, 28, true), &at);
        // The last range ends at 2^16000, far above the largest double, so its upper bound prints
        // as inf, and so may the argument.
        EXPECT_LT(u, 4.0) << "asinh [" << (double)r.lo << ", " << (double)r.hi << ") at " << (double)at;
    }
    // acosh is sensitive to the distance from 1, so the first range starts only 8 extended steps
    // above it, at 1 + 2^-60. That bound prints as 1 after narrowing; exactly 1 is tested
    // separately below.
    const struct { long double lo, hi; } cr[] = {
        {1.0L + 0x1p-60L, 1.0L + 0x1p-9L}, {1.0L + 0x1p-9L, 1.25L}, {1.25L, 32.0L},       {32.0L, 0x1p11L},
        {0x1p11L, 0x1p18L},                {0x1p18L, 0x1p34L},      {0x1p34L, 0x1p16000L},
    };
    for (const auto& r : cr) {
        long double at = 0;
        const double u = worstExtUlp(vyr::extAcosh, mpfr_acosh, extSample(r.lo, r.hi, 20000, 31, 38, false), &at);
        EXPECT_LT(u, 4.0) << "acosh [" << (double)r.lo << ", " << (double)r.hi << ") at " << (double)at;
    }
}

TEST(ExtAsinhAcosh, SpecialsOddnessAndDomain) {
    X87Scope x87(kX87Ext);
    for (long double x : extSample(0x1p-80L, 0x1p100L, 5000, 3, 10, false)) {
        const long double a = vyr::extAsinh(x), b = vyr::extAsinh(-x);
        // Only 10 bytes of a long double hold the value; the rest is padding that may differ
        // between equal values. The cast to a const reference gives the temporary -b an address.
        // Comparing bytes also catches a wrong sign of zero.
        EXPECT_EQ(memcmp(&a, &(const long double&)(-b), 10), 0) << (double)x;
    }
    EXPECT_EQ(vyr::extAcosh(1.0L), 0.0L);
    EXPECT_FALSE(signbit(vyr::extAcosh(1.0L)));
    for (long double x : {0.5L, -0.0L, -2.0L, (long double)-INFINITY}) EXPECT_TRUE(isnan(vyr::extAcosh(x))) << (double)x;
    EXPECT_EQ(vyr::extAcosh(INFINITY), (long double)INFINITY);
    EXPECT_EQ(vyr::extAsinh(-INFINITY), (long double)-INFINITY);
    EXPECT_TRUE(signbit(vyr::extAsinh(-0.0L)));
    const long double sub = 0x1p-16440L;
    // 2^-16440 is subnormal, and asinh(x) = x - x^3/6 + ... differs from x by far less than one
    // subnormal step, so the argument itself must come back.
    EXPECT_EQ(vyr::extAsinh(sub), sub);
    // near the top of the extended range: ln 3 + 16383 ln 2, no overflow
    const long double big = vyr::extAsinh(0x1.8p16383L);
    // For large x, asinh(x) is ln(2x), but here 2x = 3 * 2^16383 is already past the extended
    // range, so doubling x first would give infinity instead of about 11356.93.
    EXPECT_NEAR((double)big, 1.0986122886681098 + 16383 * 0.6931471805599453, 1e-9);
}

// ---- complex kernels against MPC ----

std::vector<Vyr64fc> grid64(double lo, double hi, size_t n, uint64_t seed) {
    return sampleComplexBits<Vyr64fc>(lo, hi, n, seed);
}

TEST(ComplexAcos, DoubleAccuracyAgainstMpc) {
    // In the 1e-300 to 1e300 range the square of a part can overflow or vanish in double. In the
    // last range acos(z) is close to pi/2 - z, so a tiny imaginary part stands beside a large real
    // one and still has to be accurate.
    const struct { double lo, hi; } ranges[] = {{1e-3, 4.0}, {0.25, 2.0}, {1e-300, 1e300}, {1e-20, 1e-5}};
    for (const auto& r : ranges) {
        const auto z = grid64(r.lo, r.hi, 6000, 101);
        const ComplexUlpReport a = measureAgainstMpc<Vyr64fc>(vyrsAcos_64fc_A53, mpc_acos, z);
        EXPECT_LT(a.partUlp, 1.0) << a.worstPart;
        const ComplexUlpReport h = measureAgainstMpc<Vyr64fc>(vyrsAcosh_64fc_A53, mpc_acosh, z);
        EXPECT_LT(h.partUlp, 1.0) << h.worstPart;
    }
    // near the cut and near +-1, where the formulas change
    std::vector<Vyr64fc> z;
    // On the real axis beyond +-1 the sign of y selects the side of the cut, so y = 1e-300 lands
    // almost on the cut yet clearly above it.
    for (double x : sampleUniform(-1.5, 1.5, 1500, 7))
        for (double y : {1e-300, 1e-17, 1e-8, -1e-3, 0.3}) z.push_back({x, y});
    const ComplexUlpReport a = measureAgainstMpc<Vyr64fc>(vyrsAcos_64fc_A26, mpc_acos, z);
    EXPECT_LT(a.partUlp, 1.0) << a.worstPart;
    const ComplexUlpReport h = measureAgainstMpc<Vyr64fc>(vyrsAcosh_64fc_A50, mpc_acosh, z);
    EXPECT_LT(h.partUlp, 1.0) << h.worstPart;
}

TEST(ComplexAcos, SingleAccuracyAgainstMpc) {
    const auto z = sampleComplexBits<Vyr32fc>(1e-30f, 1e30f, 30000, 55);
    const ComplexUlpReport a = measureAgainstMpc<Vyr32fc>(vyrsAcos_32fc_A11, mpc_acos, z);
    // Correct rounding alone can cost 0.5 ulp, so this leaves a tenth of an ulp for the
    // computation, for the A11 entry too.
    EXPECT_LT(a.partUlp, 0.6) << a.worstPart;
    const ComplexUlpReport h = measureAgainstMpc<Vyr32fc>(vyrsAcosh_32fc_A24, mpc_acosh, z);
    EXPECT_LT(h.partUlp, 0.6) << h.worstPart;
}

TEST(ComplexAcos, SpecialValues) {
    const double inf = INFINITY, nan = NAN, pio2 = M_PI_2, pi = M_PI, pio4 = M_PI_4, p34 = 3 * M_PI_4;
    // Each row holds the argument's real and imaginary part, then the expected ones. The rows for
    // 2 + 0i and 2 - 0i differ only in the sign of zero, which flips the imaginary result between
    // -acosh(2) and +acosh(2).
    checkElementSpecials(vyr::cplxAcos,
                  {
                      {0.0, 0.0, pio2, -0.0},        {-0.0, -0.0, pio2, 0.0},   {0.0, nan, pio2, nan},
                      {-0.0, inf, pio2, -inf},       {1.0, 0.0, 0.0, -0.0},     {-1.0, 0.0, pi, -0.0},
                      {2.0, 0.0, 0.0, -1.3169578969248167}, {2.0, -0.0, 0.0, 1.3169578969248167},
                      {0.5, -0.0, 1.0471975511965979, 0.0}, {3.0, inf, pio2, -inf}, {3.0, nan, nan, nan},
                      {-inf, 2.0, pi, -inf},         {inf, -2.0, 0.0, inf},     {-inf, inf, p34, -inf},
                      {inf, -inf, pio4, inf},        {inf, nan, nan, inf},      {nan, 0.0, nan, nan},
                      {nan, inf, nan, -inf},         {nan, nan, nan, nan},      {inf, 0.0, 0.0, -inf},
                      {-inf, -0.0, pi, inf},
                  },
                  "acos");
    // acosh(z) is acos(z) times i or -i, chosen so that the real part is not negative. The parts
    // therefore swap: 2 + 0i gives (0, -1.3169...) above and (1.3169..., 0) here.
    checkElementSpecials(vyr::cplxAcosh,
                  {
                      {0.0, 0.0, 0.0, pio2},        {0.0, -0.0, 0.0, -pio2},     {-inf, 1.0, inf, pi},
                      {nan, inf, inf, nan},         {0.0, -2.0, 1.4436354751788103, -pio2},
                      {2.0, 0.0, 1.3169578969248167, 0.0}, {-2.0, -0.0, 1.3169578969248167, -pi},
                      {3.0, -inf, inf, -pio2},      {inf, 1.0, inf, 0.0},        {inf, inf, inf, pio4},
                      {-inf, -inf, inf, -p34},      {inf, nan, inf, nan},        {nan, 1.0, nan, nan},
                      {1.0, nan, nan, nan},         {0.0, inf, inf, pio2},
                  },
                  "acosh");
}

TEST(ComplexAcos, DocumentedPoints) {
    X87Scope x87(kX87Ext);
    Vyr64fc r = vyr::cplxAcos({0.5, 0.5});
    EXPECT_DOUBLE_EQ(r.re, 1.1185178796437059);
    EXPECT_DOUBLE_EQ(r.im, -0.5306375309525178);
    // Near 1, acos(1 + w) is about sqrt(-2w). With w = 1e-300 i this is sqrt(1e-300) * (1 - i), so
    // both parts have magnitude 1e-150, although 1 + |w| rounds to 1.
    r = vyr::cplxAcos({1.0, 1e-300});
    EXPECT_DOUBLE_EQ(r.re, 1e-150);
    EXPECT_DOUBLE_EQ(r.im, -1e-150);
    r = vyr::cplxAcos({1e300, 1e300});
    EXPECT_DOUBLE_EQ(r.re, M_PI_4);
    // The magnitude is ln(2|z|) = ln(2.828e300), about 691.815; forming |z|^2 in double would
    // overflow.
    EXPECT_NEAR(r.im, -691.8152, 1e-3);
    // The default MXCSR has flush-to-zero off; with it on, a subnormal result could become zero.
    MxcsrScope m(0x1F80);
    // Exception flags are sticky, so earlier calls could have left underflow set.
    feclearexcept(FE_ALL_EXCEPT);
    r = vyr::cplxAcos({0.5, 1e-310});
    EXPECT_TRUE(fetestexcept(FE_UNDERFLOW));
    // The imaginary part is about -1e-310 / sqrt(1 - 0.25) = -1.155e-310, below the smallest
    // normal double.
    EXPECT_EQ(fpclassify(r.im), FP_SUBNORMAL);
}

TEST(ComplexAcos, EntriesAgreeAndWorkInPlace) {
    // An odd length leaves a remainder for every even block size, so leftover elements are
    // compared as well.
    const auto z = grid64(1e-5, 1e5, 999, 9);
    std::vector<Vyr64fc> a(z.size()), b(z.size()), c = z;
    ASSERT_EQ(vyrsAcos_64fc_A26(z.data(), a.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAcos_64fc_A53(z.data(), b.data(), int32_t(z.size())), vyrOk);
    ASSERT_EQ(vyrsAcos_64fc_A50(c.data(), c.data(), int32_t(c.size())), vyrOk);
    // The out-of-place A26 result is the reference: b shows that another accuracy name gives the
    // same bits, c that overwriting the input does no harm.
    for (size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(a[i], b[i]) && sameBits(a[i], c[i])) << i;
    const auto w = sampleComplexBits<Vyr32fc>(1e-5f, 1e5f, 999, 10);
    std::vector<Vyr32fc> p(w.size()), q = w;
    ASSERT_EQ(vyrsAcosh_32fc_A21(w.data(), p.data(), int32_t(w.size())), vyrOk);
    ASSERT_EQ(vyrsAcosh_32fc_A11(q.data(), q.data(), int32_t(q.size())), vyrOk);
    // This one comparison covers both a different accuracy name and in-place use, so a mismatch
    // may come from either.
    for (size_t i = 0; i < w.size(); ++i) EXPECT_TRUE(sameBits(p[i], q[i])) << i;
    EXPECT_EQ(vyrsAcos_64fc_A26(nullptr, a.data(), 1), vyrErrNullPointer);
    // A length of zero is reported as an error, not accepted as an empty call.
    EXPECT_EQ(vyrsAcosh_32fc_A11(w.data(), p.data(), 0), vyrErrBadLength);
}

}  // namespace
