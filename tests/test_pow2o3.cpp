// Power two-thirds, single and double precision.
#include <math.h>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32 = UnaryFn<float>;
using F64 = UnaryFn<double>;

// The name tag goes into failure messages, so a loop over all accuracies still says which one
// failed. Tests whose expected bits differ by accuracy call the functions directly instead of
// using these tables.
const UnaryVariant<float> kPow32[] = {{"A11", vyrsPow2o3_32f_A11}, {"A21", vyrsPow2o3_32f_A21}, {"A24", vyrsPow2o3_32f_A24}};
const UnaryVariant<double> kPow64[] = {{"A26", vyrsPow2o3_64f_A26}, {"A50", vyrsPow2o3_64f_A50}, {"A53", vyrsPow2o3_64f_A53}};

// Takes the cube root first, then squares it in place at the precision of r. The real cube root
// exists for negative x and squaring drops its sign, so -27 goes to -3 and then to 9, and the
// reference covers both halves of the axis.
void refPow2o3(mpfr_t r, const mpfr_t x) {
    mpfr_cbrt(r, x, MPFR_RNDN);
    mpfr_sqr(r, r, MPFR_RNDN);
}

// Null pointers together with a length of 0 or -3 must yield the length error, which fixes the
// order of the checks: length before pointers. The destinations start at 7 so that a write made by
// a rejected call shows up at the end.
TEST(Pow2o3, ArgumentChecks) {
    float fs = 1, fd = 7;
    double ds = 1, dd = 7;
    for (const auto& f : kPow32) {
        EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, &fd, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(&fs, nullptr, 1), vyrErrNullPointer);
    }
    for (const auto& f : kPow64) {
        EXPECT_EQ(f.fn(nullptr, nullptr, -3), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, &dd, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(&ds, nullptr, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(fd, 7.0f);
    EXPECT_EQ(dd, 7.0);
}

TEST(Pow2o3_32f, SpecialValues) {
    const float nan = f32(0x7FC12345), negNan = f32(0xFFC00042);
    for (const auto& f : kPow32) {
        SCOPED_TRACE(f.name);
        // Both zeros give +0, since squaring removes the sign, but a NaN is not treated as even:
        // it keeps its own sign and payload. The signalling case gains only bit 0x00400000,
        // turning 0x7F800042 into 0x7FC00042.
        checkCasesUnary(f.fn, {
            {0.0f, 0.0f, vyrOk},
            {-0.0f, 0.0f, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-INFINITY, INFINITY, vyrOk},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {f32(0x7F800042), f32(0x7FC00042), vyrOk},  // signalling NaN made quiet
        });
    }
}

// The smallest subnormal: A11 and A21 square the single cube root; A24
// rounds 2^-100 2^(2/3) once, one ulp below.
TEST(Pow2o3_32f, SmallestSubnormal) {
    const float tiny = f32(0x00000001);
    float root;
    vyrsCbrt_32f_A24(&tiny, &root, 1);
    // This product rounds a second time, after the root was already rounded, which is why it can
    // differ from the singly rounded value below.
    const float squared = root * root;
    mpfr_t v;
    mpfr_init2(v, 200);
    // The argument is 2^-149, so its square is exactly 2^-298. Squaring before the root keeps the
    // 200-bit value close enough that the conversion to float is the only rounding that matters.
    mpfr_set_ui_2exp(v, 1, -298, MPFR_RNDN);
    mpfr_cbrt(v, v, MPFR_RNDN);  // 2^-100 2^(2/3)
    const float once = mpfr_get_flt(v, MPFR_RNDN);
    mpfr_clear(v);
    // Adjacent positive floats have consecutive bit patterns, so adding 1 to the bits means
    // exactly one ulp up.
    EXPECT_EQ(bits(once) + 1, bits(squared));
    for (F32 fn : {vyrsPow2o3_32f_A11, vyrsPow2o3_32f_A21})
        checkCasesUnary(fn, {{tiny, squared, vyrOk}, {-tiny, squared, vyrOk}});
    checkCasesUnary(vyrsPow2o3_32f_A24, {{tiny, once, vyrOk}, {-tiny, once, vyrOk}});
}

TEST(Pow2o3_32f, PerfectCubes) {
    // A11 is pinned to its exact approximate results. Floats just above 1 are 2^-23 apart, so the
    // first is 850 steps high, about 1.0e-4 relative and within 2^-11. Going from 1 to 8 doubles
    // the root and multiplies the square by 4, so the same relative error returns.
    checkCasesUnary(vyrsPow2o3_32f_A11, {{1.0f, 1.0f + 850 * 0x1p-23f, vyrOk},
                                         {8.0f, 4.0f * (1.0f + 850 * 0x1p-23f), vyrOk},
                                         {27.0f, 9.0f - 388 * 0x1p-20f, vyrOk}},
                    2.0f);
    for (F32 fn : {vyrsPow2o3_32f_A21, vyrsPow2o3_32f_A24})
        checkCasesUnary(fn, {{1.0f, 1.0f, vyrOk}, {8.0f, 4.0f, vyrOk}, {27.0f, 9.0f, vyrOk},
                             {-27.0f, 9.0f, vyrOk}}, 2.0f);
}

// A11 and A21 are the cube root of the same accuracy with each stored root
// squared: in blocks with and without special elements and in the tail.
TEST(Pow2o3_32f, SquareOfTheCubeRoot) {
    std::vector<float> x = sampleBits(1e-20f, 1e20f, 4003, 7);
    // The step of 29 is odd, so the indices alternate between even and odd: 0 gets -0, 29 a
    // subnormal, 58 -0 again. The gaps leave room for blocks with no special element.
    for (size_t i = 0; i < x.size(); i += 29) x[i] = i % 2 ? f32(0x00001234) : -0.0f;
    const std::pair<F32, F32> pairs[] = {{vyrsPow2o3_32f_A11, vyrsCbrt_32f_A11},
                                         {vyrsPow2o3_32f_A21, vyrsCbrt_32f_A21}};
    for (const auto& p : pairs) {
        std::vector<float> pw = evaluateOk(p.first, x), rt = evaluateOk(p.second, x);
        size_t bad = 0;
        // Comparing bits also checks the sign of zero: a root of -0 must square to +0. Mismatches
        // are counted so that a broken routine gives one failure, not thousands.
        for (size_t i = 0; i < x.size(); ++i) bad += bits(pw[i]) != bits(rt[i] * rt[i]);
        EXPECT_EQ(bad, 0u);
    }
}

TEST(Pow2o3_32f, EvenAndInPlace) {
    std::vector<float> x = sampleWide32(13);
    // 80005 is 5 more than a multiple of 16, so a remainder is left over after blocks of 4, 8 or
    // 16 elements.
    x.resize(80005);
    for (const auto& f : kPow32) {
        SCOPED_TRACE(f.name);
        std::vector<float> p = evaluateOk(f.fn, x), n = evaluateOk(f.fn, negated(x));
        EXPECT_EQ(memcmp(p.data(), n.data(), 4 * x.size()), 0);
        std::vector<float> in = x;
        // Source and destination are the same array, so an element overwritten before it is read
        // would make the result differ from p.
        f.fn(in.data(), in.data(), int32_t(in.size()));
        EXPECT_EQ(memcmp(in.data(), p.data(), 4 * x.size()), 0);
    }
}

TEST(Pow2o3_32f, Accuracy) {
    std::vector<float> x = sampleWide32(17) + negated(sampleBits(1e-30f, 1e30f, 50000, 18));
    UlpReport a11 = measureUnary(vyrsPow2o3_32f_A11, x, refPow2o3);
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    // The square of the A21 root doubles its relative error: 21 correct
    // bits hold (about 4.8 ulp at the bottom of a binade).
    UlpReport a21 = measureUnary(vyrsPow2o3_32f_A21, x, refPow2o3);
    EXPECT_LE(a21.maxRel, 0x1p-21) << a21;
    EXPECT_LE(a21.maxUlp, 5.0) << a21;
    UlpReport a24 = measureUnary(vyrsPow2o3_32f_A24, x, refPow2o3);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    // The negative base-2 logarithm turns the relative error into correct bits: an error of 2^-11
    // prints as 11.00.
    printf("Pow2o3_32f A11 rel %.3g (%.2f bits)  A21 %.3f ulp  A24 %.3f ulp\n", a11.maxRel,
           -log2(a11.maxRel), a21.maxUlp, a24.maxUlp);
}

TEST(Pow2o3_32f, GuardedAgainstCallerModes) {
    std::vector<float> x = sampleUniform(0.1f, 1000.0f, 21, 5) + std::vector<float>{f32(0x00000009)};
    for (const auto& f : kPow32) {
        std::vector<float> want = evaluateOk(f.fn, x);
        // The reference is computed before this line changes the mode. Rounding down would disturb
        // last bits if the routine computed in the caller's mode, and the check after the call
        // requires the caller's settings to be back in place.
        MxcsrScope scope(kDefaultMxcsr | kRoundDown | kFtz);
        std::vector<float> got = evaluateOk(f.fn, x);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundDown | kFtz);
        EXPECT_EQ(memcmp(got.data(), want.data(), 4 * x.size()), 0) << f.name;
    }
}

TEST(Pow2o3_64f, SpecialValues) {
    const double nan = f64(0x7FF8000000012345ull), negNan = f64(0xFFF8000000000042ull);
    for (const auto& f : kPow64) {
        SCOPED_TRACE(f.name);
        // The smallest subnormal is 2^-1074, and 1074 is divisible by 3: the root is 2^-358 and
        // its square 2^-716 exactly. All three accuracies can therefore share one expected value,
        // unlike in single precision, where the exponent is -149.
        checkCasesUnary(f.fn, {
            {0.0, 0.0, vyrOk},
            {-0.0, 0.0, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-INFINITY, INFINITY, vyrOk},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {f64(0x7FF0000000000042ull), f64(0x7FF8000000000042ull), vyrOk},
            {f64(1), 0x1p-716, vyrOk},
            {-f64(1), 0x1p-716, vyrOk},
        });
    }
}

TEST(Pow2o3_64f, PerfectCubes) {
    // Doubles between 8 and 16 are 2^-49 apart, so A26 lands exactly one ulp below 9.
    checkCasesUnary(vyrsPow2o3_64f_A26, {{27.0, 9.0 - 0x1p-49, vyrOk}, {8.0, 4.0, vyrOk}}, 2.0);
    for (F64 fn : {vyrsPow2o3_64f_A50, vyrsPow2o3_64f_A53})
        checkCasesUnary(fn, {{27.0, 9.0, vyrOk}, {8.0, 4.0, vyrOk}, {-27.0, 9.0, vyrOk}}, 2.0);
}

// A26 is the A26 cube root squared; every element's value is independent
// of its position (pairs, special pairs, an odd last element).
TEST(Pow2o3_64f, SquareAndPositionIndependence) {
    std::vector<double> x = sampleWide64(23);
    x.resize(20001);
    // The odd step puts -0 at even indices and a subnormal at odd ones, so special values fall in
    // both halves of a pair.
    for (size_t i = 0; i < x.size(); i += 31) x[i] = i % 2 ? f64(0x0000000012345678ull) : -0.0;
    std::vector<double> pw = evaluateOk(vyrsPow2o3_64f_A26, x), rt = evaluateOk(vyrsCbrt_64f_A26, x);
    size_t bad = 0;
    for (size_t i = 0; i < x.size(); ++i) bad += bits(pw[i]) != bits(rt[i] * rt[i]);
    EXPECT_EQ(bad, 0u);
    for (const auto& f : kPow64) {
        std::vector<double> all = evaluateOk(f.fn, x), n = evaluateOk(f.fn, negated(x));
        size_t diff = memcmp(all.data(), n.data(), 8 * x.size()) != 0;
        for (size_t i = 0; i < x.size(); i += 89) {
            double one;
            // A call of length 1 takes the path of an odd last element, and its result must match
            // the bits the same value got inside the array.
            f.fn(&x[i], &one, 1);
            diff += bits(one) != bits(all[i]);
        }
        EXPECT_EQ(diff, 0u) << f.name;
    }
    // A50 and A53 must agree bit for bit. The temporary vectors live until the end of the full
    // expression, so both pointers stay valid during the comparison.
    EXPECT_EQ(memcmp(evaluateOk(vyrsPow2o3_64f_A50, x).data(), evaluateOk(vyrsPow2o3_64f_A53, x).data(), 8 * x.size()),
              0);
}

TEST(Pow2o3_64f, Accuracy) {
    std::vector<double> x = sampleWide64(27) + negated(sampleBits(1e-300, 1e300, 50000, 28));
    UlpReport a26 = measureUnary(vyrsPow2o3_64f_A26, x, refPow2o3);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    // A50 needs no measurement of its own because the preceding test holds it to the bits of A53.
    UlpReport a53 = measureUnary(vyrsPow2o3_64f_A53, x, refPow2o3);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    printf("Pow2o3_64f A26 %.3f ulp  A50/A53 %.3f ulp\n", a26.maxUlp, a53.maxUlp);
}

}  // namespace
