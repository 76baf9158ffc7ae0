// Hypotenuse, single and double precision.  The family runs under the
// caller's MXCSR and reports nothing.
#include <float.h>
#include <math.h>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32 = BinaryFn<float>;
using F64 = BinaryFn<double>;
// The argument, special-value, boundary and tail tests loop over these two tables, so a variant
// added here joins them; the accuracy, identity and caller-mode tests name their functions
// directly and must be extended by hand.
const BinaryVariant<float> kHyp32[] = {{"A11", vyrsHypot_32f_A11}, {"A21", vyrsHypot_32f_A21}, {"A24", vyrsHypot_32f_A24}};
const BinaryVariant<double> kHyp64[] = {{"A26", vyrsHypot_64f_A26}, {"A50", vyrsHypot_64f_A50}, {"A53", vyrsHypot_64f_A53}};

// Serves both correctlyRounded and measureBinary as the reference; the value is rounded to nearest
// at whatever precision r was initialized with.
void refHypot(mpfr_t r, const mpfr_t x, const mpfr_t y) { mpfr_hypot(r, x, y, MPFR_RNDN); }

// The correctly rounded hypotenuse.
float hyp32(float x, float y) { return correctlyRounded(refHypot, x, y); }

// Pairs with random signs over the given magnitude ranges; every few pairs
// the second magnitude is taken near the first, far below it, or zero.
template <class T>
void pairs(std::vector<T>* xs, std::vector<T>* ys, T lo, T hi, size_t n, uint64_t seed) {
    // One call draws on three consecutive seeds: seed for x, seed + 1 for y and seed + 2 for the
    // ratios.
    std::vector<T> a = sampleBits(lo, hi, n, seed), b = sampleBits(lo, hi, n, seed + 1);
    std::vector<T> c = sampleUniform(T(0.5), T(2), n, seed + 2);
    for (size_t i = 0; i < n; ++i) {
        T y = b[i];
        // The ratio of 0.5 to 2 keeps the two magnitudes within a binade or so. With hi at the
        // largest finite value the product can overflow, so y may be infinite.
        if (i % 4 == 1) y = a[i] * c[i];
        // This must follow the ratio step, since both can apply: i = 5 meets both conditions and
        // ends as zero.
        if (i % 97 == 5) y = 0;
        // Negating after the zero is set also gives negative zeros, as at i = 102. With x flipped
        // on odd i, the four flip combinations all occur within six indices: 0 flips y alone, 1
        // flips x alone, 2 neither, 3 both.
        if (i % 3 == 0) y = -y;
        // Results are appended, so a caller can join several ranges in one pair of vectors, as the
        // accuracy tests do.
        xs->push_back(i % 2 ? -a[i] : a[i]);
        ys->push_back(y);
    }
}

TEST(Hypot, ArgumentChecks) {
    float f[1] = {1}, fd[1] = {7};
    double d[1] = {1}, dd[1] = {7};
    for (const auto& h : kHyp32) {
        // Null pointers together with a bad length must report the length, which fixes the order
        // of the two checks.
        EXPECT_EQ(h.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(h.fn(nullptr, nullptr, nullptr, -5), vyrErrBadLength);
        EXPECT_EQ(h.fn(f, nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(h.fn(nullptr, f, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(h.fn(f, f, nullptr, 1), vyrErrNullPointer);
    }
    for (const auto& h : kHyp64) {
        EXPECT_EQ(h.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(h.fn(d, nullptr, dd, 1), vyrErrNullPointer);
        EXPECT_EQ(h.fn(d, d, nullptr, 1), vyrErrNullPointer);
    }
    // The outputs still hold their initial 7, so none of the rejected calls wrote to them.
    EXPECT_EQ(fd[0], 7.0f);
    EXPECT_EQ(dd[0], 7.0);
}

TEST(Hypot_32f, SpecialValues) {
    // The payloads differ so that the result shows which operand's NaN was passed on. The third
    // pattern is signaling; quieting sets bit 22 and turns 0xFF800042 into 0xFFC00042.
    const float nx = f32(0xFFC01234), ny = f32(0x7FC05678), snx = f32(0xFF800042);
    for (const auto& h : kHyp32) {
        SCOPED_TRACE(h.name);
        // Infinity wins over a NaN in either position, and of two NaNs the first argument's is
        // returned. A result past the largest finite value becomes infinity with status vyrOk
        // still. Patterns 3, 4 and 5 are multiples of 2^-149, so that subnormal triangle is exact.
        checkCasesBinary(h.fn, {
            {INFINITY, ny, INFINITY, vyrOk},
            {nx, -INFINITY, INFINITY, vyrOk},
            {-INFINITY, 1.0f, INFINITY, vyrOk},
            {2.0f, -INFINITY, INFINITY, vyrOk},
            {nx, 1.0f, nx, vyrOk},
            {snx, 1.0f, f32(0xFFC00042), vyrOk},
            {1.0f, ny, ny, vyrOk},
            {nx, ny, nx, vyrOk},
            {ny, nx, ny, vyrOk},
            {-0.0f, 0.0f, 0.0f, vyrOk},
            {0.0f, -0.0f, 0.0f, vyrOk},
            {-0.0f, -0.0f, 0.0f, vyrOk},
            {3.0f, -4.0f, 5.0f, vyrOk},
            {3e30f, 4e30f, 5e30f, vyrOk},
            {3.4e38f, 3.4e38f, INFINITY, vyrOk},
            {-3.4e38f, 1.0f, 3.4e38f, vyrOk},
            {f32(0x00000001), 0.0f, f32(0x00000001), vyrOk},
            {f32(0x00000003), f32(0x00000004), f32(0x00000005), vyrOk},
            {1e-30f, 1e-30f, hyp32(1e-30f, 1e-30f), vyrOk},
        });
    }
}

TEST(Hypot_64f, SpecialValues) {
    const double nx = f64(0xFFF8000000001234ull), ny = f64(0x7FF8000000005678ull);
    for (const auto& h : kHyp64) {
        SCOPED_TRACE(h.name);
        // The squares of 3e200 overflow and those of 3e-200 underflow to zero in double, so these
        // rows fail unless the arguments are scaled first.
        checkCasesBinary(h.fn, {
            {INFINITY, ny, INFINITY, vyrOk},
            {nx, -INFINITY, INFINITY, vyrOk},
            {nx, 1.0, nx, vyrOk},
            {f64(0x7FF0000000000042ull), 1.0, f64(0x7FF8000000000042ull), vyrOk},
            {1.0, ny, ny, vyrOk},
            {nx, ny, nx, vyrOk},
            {-0.0, 0.0, 0.0, vyrOk},
            {0.0, -0.0, 0.0, vyrOk},
            {3e200, 4e200, 5e200, vyrOk},
            {-3e-200, 4e-200, 5e-200, vyrOk},
            {f64(1), 0.0, f64(1), vyrOk},
            {DBL_MAX, DBL_MAX, INFINITY, vyrOk},
            {DBL_MAX, 1.0, DBL_MAX, vyrOk},
        });
    }
}

// The screen bound of the single-precision entries: S = 2^66 stays on the
// vector path, 1.265625 2^66 goes to the element step; both are accurate.
TEST(Hypot_32f, ScreenBoundary) {
    // With y = 0 the sum is x^2 alone: 2^33 gives exactly 2^66, and 1.125^2 = 1.265625 gives the
    // value past the bound. The ordinary elements share the call with them.
    std::vector<float> x = {0x1p33f, 1.125f * 0x1p33f, 0x1p33f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    std::vector<float> y(8, 0.0f);
    // Adding 1 to 2^66 is lost in single precision, so the rounded sum stays at 2^66.
    y[2] = 1.0f;
    for (const auto& h : kHyp32) {
        std::vector<float> r = evaluateOk(h.fn, x, y);
        EXPECT_EQ(r[1], 1.125f * 0x1p33f) << h.name;
        // The tolerance is relative: 2^-21 of the result is 4 to 8 ulp, depending on its
        // significand.
        for (int i = 0; i < 8; ++i) EXPECT_LE(fabs(r[i] - hyp32(x[i], y[i])), hyp32(x[i], y[i]) * 0x1p-21) << i;
    }
}

TEST(Hypot, TailAndInPlace) {
    std::vector<float> fx, fy;
    // 2005 leaves a tail of 5 after blocks of 8 or 16, and squares of magnitudes up to 1e25 exceed
    // the single range.
    pairs<float>(&fx, &fy, 1e-25f, 1e25f, 2005, 3);
    for (const auto& h : kHyp32) {
        std::vector<float> all = evaluateOk(h.fn, fx, fy);
        size_t bad = 0;
        // A stride of 13 is coprime to 8 and 16, so the samples fall on every position within such
        // a block.
        for (size_t i = 0; i < fx.size(); i += 13) {
            float one;
            h.fn(&fx[i], &fy[i], &one, 1);
            // Comparing bits makes a result depend on its arguments alone, not on its place in the
            // array or the length of the call.
            bad += bits(one) != bits(all[i]);
        }
        std::vector<float> a = fx, b = fy;
        // The output overwrites x here and y in the next call, each on its own copy, so the inputs
        // stay intact for the comparison.
        h.fn(a.data(), fy.data(), a.data(), int32_t(a.size()));
        h.fn(fx.data(), b.data(), b.data(), int32_t(b.size()));
        bad += memcmp(a.data(), all.data(), 4 * a.size()) != 0;
        bad += memcmp(b.data(), all.data(), 4 * b.size()) != 0;
        EXPECT_EQ(bad, 0u) << h.name;
    }
    std::vector<double> dx, dy;
    pairs<double>(&dx, &dy, 1e-200, 1e200, 2005, 4);
    for (const auto& h : kHyp64) {
        std::vector<double> all = evaluateOk(h.fn, dx, dy);
        size_t bad = 0;
        for (size_t i = 0; i < dx.size(); i += 13) {
            double one;
            h.fn(&dx[i], &dy[i], &one, 1);
            bad += bits(one) != bits(all[i]);
        }
        std::vector<double> a = dx;
        h.fn(a.data(), dy.data(), a.data(), int32_t(a.size()));
        bad += memcmp(a.data(), all.data(), 8 * a.size()) != 0;
        EXPECT_EQ(bad, 0u) << h.name;
    }
}

TEST(Hypot_32f, A11AndA21Identical) {
    std::vector<float> x, y;
    // The range runs from the smallest subnormal to the largest finite single.
    pairs<float>(&x, &y, f32(0x00000001), f32(0x7F7FFFFF), 100000, 5);
    std::vector<float> a = evaluateOk(vyrsHypot_32f_A11, x, y), b = evaluateOk(vyrsHypot_32f_A21, x, y);
    EXPECT_EQ(memcmp(a.data(), b.data(), 4 * a.size()), 0);
}

TEST(Hypot_32f, Accuracy) {
    std::vector<float> x, y;
    pairs<float>(&x, &y, 1e-19f, 1e19f, 200000, 6);   // the vector path
    pairs<float>(&x, &y, f32(0x00000001), f32(0x7F7FFFFF), 200000, 7);  // everything
    // A21 is not measured: the bitwise identity test above carries A11's figure over to it.
    UlpReport a11 = measureBinary(vyrsHypot_32f_A11, x, y, refHypot);
    UlpReport a24 = measureBinary(vyrsHypot_32f_A24, x, y, refHypot);
    EXPECT_LE(a11.maxUlp, 4.0) << a11;
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    printf("Hypot_32f A11/A21 %.3f ulp  A24 %.3f ulp\n", a11.maxUlp, a24.maxUlp);
}

TEST(Hypot_64f, Accuracy) {
    std::vector<double> x, y;
    pairs<double>(&x, &y, 1e-19, 1e19, 200000, 8);
    pairs<double>(&x, &y, f64(1), f64(0x7FEFFFFFFFFFFFFFull), 200000, 9);
    UlpReport a26 = measureBinary(vyrsHypot_64f_A26, x, y, refHypot);
    UlpReport a50 = measureBinary(vyrsHypot_64f_A50, x, y, refHypot);
    UlpReport a53 = measureBinary(vyrsHypot_64f_A53, x, y, refHypot);
    // A26 is held to a relative error because 2^-26 is on the order of 2^26 double ulps, where an
    // ulp count says little.
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    printf("Hypot_64f A26 rel %.3g (%.2f bits)  A50 %.3f ulp  A53 %.3f ulp\n", a26.maxRel,
           -log2(a26.maxRel), a50.maxUlp, a53.maxUlp);
}

// No mode guard: the caller's MXCSR stays as it is and the flags raised by
// the arithmetic stay set; under round toward zero no result exceeds the
// one under round to nearest.
TEST(Hypot, RunsUnderCallerMode) {
    std::vector<double> x = sampleUniform(1.0, 100.0, 64, 10), y = sampleUniform(1.0, 100.0, 64, 11);
    std::vector<double> nearest = evaluateOk(vyrsHypot_64f_A53, x, y);
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundZero);
        std::vector<double> down = evaluateOk(vyrsHypot_64f_A53, x, y);
        // The status flags are masked off since the arithmetic may set them; the rounding and mask
        // bits must come back unchanged.
        EXPECT_EQ(mxcsr() & ~kAllFlags, kDefaultMxcsr | kRoundZero);
        EXPECT_TRUE(mxcsrFlags() & kInexact);
        size_t above = 0, differ = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            above += down[i] > nearest[i];
            differ += down[i] != nearest[i];
        }
        EXPECT_EQ(above, 0u);
        // Without this the check above would also pass if the call ignored the caller's rounding
        // mode and gave identical results.
        EXPECT_GT(differ, 0u);
    }
}

}  // namespace
