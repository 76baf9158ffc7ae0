// Erf, single and double, every accuracy: the tables' fixed rows, special
// values through the block, the tail and in place, the paths at their
// limits, oddness, equal variants, status 0 for every input, and accuracy
// against MPFR.
#include <math.h>

#include "special/special_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

const F32Fn kErf32[] = {vyrsErf_32f_A11, vyrsErf_32f_A21, vyrsErf_32f_A24};
const F64Fn kErf64[] = {vyrsErf_64f_A26, vyrsErf_64f_A50, vyrsErf_64f_A53};

TEST(ErfTables, FixedRowsAndLayout) {
    using namespace vyr::special;
    for (auto* t : {erfPieceTable_32f_A21, erfPieceTable_32f_A24}) {
        // Record 0: centre 0, no constant term; record 113: exactly 1.
        EXPECT_EQ(t[0][0], 0.0f);
        EXPECT_EQ(t[0][1], 0.0f);
        EXPECT_EQ(t[0][2], 0.0f);
        EXPECT_NEAR(t[0][3], 1.12841797f, 1e-6);
        EXPECT_NEAR(t[0][6], -0.376264244f, 1e-4);
        EXPECT_EQ(t[113][1], 1.0f);
        for (int k = 0; k < 8; ++k)
            if (k != 1) EXPECT_EQ(t[113][k], 0.0f);
        // Sample rows: centres exact, coefficients close to the fit's.
        EXPECT_EQ(t[1][0], 0.0322265625f);
        EXPECT_NEAR(t[1][1], 0.0363511965f, 1e-9);
        EXPECT_EQ(t[1][3], 1.12744141f);
        EXPECT_EQ(t[65][0], 0.515625f);
        EXPECT_NEAR(t[65][1], 0.534123063f, 1e-8);
        EXPECT_EQ(t[65][3], 0.864990234f);
        EXPECT_NEAR(t[65][5], -0.445988357f, 1e-5);
        // c1hi has at most 12 significant bits.
        for (int k = 0; k < 114; ++k) EXPECT_EQ(bits(t[k][3]) & 0xFFFu, 0u) << k;
    }
    for (auto* t : {erfPieceTable_64f_A26, erfPieceTable_64f_A50, erfPieceTable_64f_A53}) {
        EXPECT_EQ(t[0][0], 0.0);
        EXPECT_EQ(t[0][1], 0.0);
        EXPECT_EQ(bits(t[0][2]), 0x3FF20DD750429B6Dull);  // 2/sqrt(pi)
        EXPECT_EQ(t[0][3], 0.0);
        EXPECT_NEAR(t[0][4], -0.37612638903165796, 1e-12);
        EXPECT_EQ(t[0][12], 0.0);
        EXPECT_EQ(t[1][12], -0.1328125);
        EXPECT_NEAR(t[1][1], 0.14898634979440628, 1e-15);
        EXPECT_NEAR(t[1][2], 1.1086500205789021, 1e-14);
        EXPECT_EQ(t[44][12], -5.7107935978972542);
        EXPECT_EQ(t[45][1], 1.0);
        for (int k = 0; k < 16; ++k)
            if (k != 1) EXPECT_EQ(t[45][k], 0.0);
    }
}

TEST(ErfSingle, SpecialValues) {
    const float inf = f32(0x7F800000);
    // Every variant: signed zeros, infinities, NaN quieted with sign and payload.
    for (F32Fn fn : kErf32) {
        checkCasesUnary(fn, {{0.0f, 0.0f, 0},
                             {-0.0f, -0.0f, 0},
                             {inf, 1.0f, 0},
                             {-inf, -1.0f, 0},
                             {f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA12345), f32(0xFFE12345), 0},
                             {f32(0x7F7FFFFF), 1.0f, 0},
                             {-4.0f, -1.0f, 0}},
                        0.5f);
    }
    // A11: 3 is the last unflagged magnitude, the next single saturates.
    checkCasesUnary(vyrsErf_32f_A11, {{f32(0x40400001), 1.0f, 0},
                                      {f32(0xC0400001), -1.0f, 0}});
    // A21/A24: 2^-62 takes the table, below it the double product; the
    // smallest subnormal stays itself (1.128 steps round to one).
    for (F32Fn fn : {vyrsErf_32f_A21, vyrsErf_32f_A24}) {
        float below = f32(0x207FFFFF);
        checkCasesUnary(fn, {{below, float(double(below) * 1.1283791670955126), 0},
                             {f32(0x00000001), f32(0x00000001), 0},
                             {f32(0x80000001), f32(0x80000001), 0},
                             {f32(0x00400000), float(double(f32(0x00400000)) * 1.1283791670955126), 0}});
    }
}

TEST(ErfSingle, A11ValueAtThree) {
    float x = 3.0f, r;
    ASSERT_EQ(vyrsErf_32f_A11(&x, &r, 1), 0);
    EXPECT_NEAR(r, 0.999875665f, 2e-7f);
}

TEST(ErfDouble, SpecialValues) {
    const double inf = f64(0x7FF0000000000000);
    for (F64Fn fn : kErf64) {
        checkCasesUnary(fn, {{0.0, 0.0, 0},
                             {-0.0, -0.0, 0},
                             {inf, 1.0, 0},
                             {-inf, -1.0, 0},
                             {f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0},
                             {f64(0xFFF4000000000123), f64(0xFFFC000000000123), 0},
                             {f64(0x7FEFFFFFFFFFFFFF), 1.0, 0},
                             {-6.0, -1.0, 0},
                             // The smallest subnormal stays itself; 2^-1034
                             // and 1.971920364530142e-308 by the split product.
                             {f64(1), f64(1), 0},
                             {f64(0x8000000000000001), f64(0x8000000000000001), 0}},
                        0.5);
    }
}

// The tiny-argument paths of the element routine agree with MPFR to within
// one rounding, across the deep subnormals, the split product and the
// normal range below 2^-512.
TEST(ErfDouble, TinyArgumentsRoundOnce) {
    std::vector<double> xs = sampleBits(f64(1), f64(0x1FF0000000000000), 100000, 3) +
                             sampleBits(f64(0x0000010000000000), f64(0x000E2DFC48DA77B5), 50000, 4);
    for (F64Fn fn : kErf64) {
        UlpReport rep = measureUnary(fn, xs, mpfr1(mpfr_erf));
        EXPECT_LE(rep.maxUlp, 1.0) << rep;
    }
}

TEST(ErfDouble, PathLimits) {
    // 2^-512 takes the table (record 0), the next smaller magnitude the
    // routine; 0.125 record 1 and the double below it record 0; both give
    // close results either side.
    for (F64Fn fn : kErf64) {
        double xs[4] = {f64(0x1FF0000000000000), f64(0x1FEFFFFFFFFFFFFF), 0.125, f64(0x3FBFFFFFFFFFFFFF)};
        double r[4];
        ASSERT_EQ(fn(xs, r, 4), 0);
        EXPECT_NEAR(r[0] / (xs[0] * 1.1283791670955126), 1.0, 1e-15);
        EXPECT_NEAR(r[1] / (xs[1] * 1.1283791670955126), 1.0, 1e-15);
        EXPECT_NEAR(r[2], r[3], 1e-15);
    }
}

// Odd: erf(-x) is -erf(x) bit for bit, and the result of an element does
// not depend on its position (block or tail); equal variants agree.
template <class T, class Fn>
void oddAndPositionFree(Fn fn, const std::vector<T>& xs) {
    const int32_t n = int32_t(xs.size());
    std::vector<T> neg(xs), r(xs.size()), rn(xs.size());
    for (auto& v : neg) v = -v;
    ASSERT_EQ(fn(xs.data(), r.data(), n), 0);
    ASSERT_EQ(fn(neg.data(), rn.data(), n), 0);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(bits(rn[i]), bits(-r[i])) << hex(xs[i]);
    // Shifted by one: every element moves between block lanes and the tail.
    std::vector<T> r1(xs.size());
    ASSERT_EQ(fn(xs.data() + 1, r1.data(), n - 1), 0);
    for (int32_t i = 1; i < n; ++i) ASSERT_EQ(bits(r1[i - 1]), bits(r[i])) << hex(xs[i]);
    std::vector<T> inPlace(xs);
    ASSERT_EQ(fn(inPlace.data(), inPlace.data(), n), 0);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(bits(inPlace[i]), bits(r[i]));
}

TEST(Erf, OddPositionFreeInPlace) {
    std::vector<float> xf = sampleBits(f32(0x00000001), f32(0x7F800000), 20001, 5) +
                            sampleUniform(0.0f, 6.0f, 20001, 6);
    for (F32Fn fn : kErf32) oddAndPositionFree<float>(fn, xf);
    std::vector<double> xd = sampleBits(f64(1), f64(0x7FF0000000000000), 20001, 7) +
                             sampleUniform(0.0, 7.0, 20001, 8);
    for (F64Fn fn : kErf64) oddAndPositionFree<double>(fn, xd);
}

TEST(Erf, EqualVariantsAgree) {
    std::vector<float> xf = sampleBits(f32(0x80000000), f32(0xFFFFFFFF), 100000, 9) +
                            sampleBits(f32(0x00000000), f32(0x7FFFFFFF), 100000, 10);
    std::vector<float> a(xf.size()), b(xf.size());
    vyrsErf_32f_A21(xf.data(), a.data(), int32_t(xf.size()));
    vyrsErf_32f_A24(xf.data(), b.data(), int32_t(xf.size()));
    for (size_t i = 0; i < xf.size(); ++i) ASSERT_EQ(bits(a[i]), bits(b[i])) << hex(xf[i]);
    std::vector<double> xd = sampleBits(f64(0), f64(0x7FFFFFFFFFFFFFFF), 100000, 11) +
                             sampleUniform(-6.5, 6.5, 100000, 12);
    std::vector<double> c(xd.size()), d(xd.size());
    vyrsErf_64f_A26(xd.data(), c.data(), int32_t(xd.size()));
    vyrsErf_64f_A50(xd.data(), d.data(), int32_t(xd.size()));
    for (size_t i = 0; i < xd.size(); ++i) ASSERT_EQ(bits(c[i]), bits(d[i])) << hex(xd[i]);
}

// A11 runs under round to nearest whatever the caller's mode and gives the
// caller's MXCSR back; A21/A24 and the double variants follow the caller.
TEST(Erf, ModeGuard) {
    std::vector<float> xs = sampleUniform(-3.0f, 3.0f, 1000, 13);
    std::vector<float> ref(xs.size()), got(xs.size());
    vyrsErf_32f_A11(xs.data(), ref.data(), int32_t(xs.size()));
    {
        MxcsrScope s(kDefaultMxcsr | kRoundZero | kFtz);
        vyrsErf_32f_A11(xs.data(), got.data(), int32_t(xs.size()));
        EXPECT_EQ(mxcsr(), uint32_t(kDefaultMxcsr | kRoundZero | kFtz));
    }
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(got[i]), bits(ref[i]));
    // The unguarded table method still keeps the sign under directed rounding.
    {
        MxcsrScope s(kDefaultMxcsr | kRoundDown);
        float x[2] = {0.7f, -0.7f}, r[2];
        vyrsErf_32f_A24(x, r, 2);
        EXPECT_EQ(bits(r[1]), bits(-r[0]));
    }
}

TEST(Erf, Checks) {
    float f = 0;
    double d = 0;
    for (F32Fn fn : kErf32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(&f, nullptr, -5), -6);
        EXPECT_EQ(fn(nullptr, &f, 1), -8);
        EXPECT_EQ(fn(&f, nullptr, 1), -8);
    }
    for (F64Fn fn : kErf64) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, &d, 1), -8);
        EXPECT_EQ(fn(&d, nullptr, 3), -8);
    }
}

// ------------------------------------------------------------ accuracy
TEST(ErfAccuracy, Single) {
    std::vector<float> xs = sampleBits(f32(0x20800000), f32(0x40800000), 60000, 21) +
                            sampleUniform(0.0f, 4.5f, 60000, 22) +
                            allFloats(0x3CF00000, 0x3D080000, 31);
    UlpReport a11 = measureUnary(vyrsErf_32f_A11, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(vyrsErf_32f_A21, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(vyrsErf_32f_A24, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    RecordProperty("A11", std::to_string(a11.maxUlp));
    RecordProperty("A24", std::to_string(a24.maxUlp));
    std::cout << "A11 " << a11 << "\nA21 " << a21 << "\nA24 " << a24 << "\n";
}

TEST(ErfAccuracy, Double) {
    std::vector<double> xs = sampleBits(f64(0x1FF0000000000000), f64(0x4018000000000000), 60000, 23) +
                             sampleUniform(0.0, 6.2, 60000, 24);
    UlpReport a26 = measureUnary(vyrsErf_64f_A26, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureUnary(vyrsErf_64f_A50, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureUnary(vyrsErf_64f_A53, xs, mpfr1(mpfr_erf));
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    std::cout << "A26 " << a26 << "\nA50 " << a50 << "\nA53 " << a53 << "\n";
}

}  // namespace
