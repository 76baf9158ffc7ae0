// CIS (cos x + i sin x) of singles and doubles: both parts against MPFR over
// the vector range and beyond; zeros, infinities and NaNs in a block and in
// the tail; the hand-over of a whole block to the element routine; the
// screen boundaries; the forced modes; identical names.
#include <math.h>

#include <algorithm>
#include <vector>

#include "support/cxhyp_modes.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
void sinCos_64f(double x, double* s, double* c);
}

namespace {

const CisFn32 k32[] = {vyrsCIS_32fc_A11, vyrsCIS_32fc_A21, vyrsCIS_32fc_A24};
const CisFn64 k64[] = {vyrsCIS_64fc_A26, vyrsCIS_64fc_A50, vyrsCIS_64fc_A53};

// Both parts of fn(x) against cos x and sin x.
template <class T, class C>
ComplexUlpReport measureCis(VyrStatus (*fn)(const T*, C*, int32_t), const std::vector<T>& xs) {
    mpfr_t x;
    mpfr_init2(x, 200);
    const ComplexUlpReport e = measureComplex<C>(
        evaluateOk(fn, xs),
        [&](size_t i, mpc_ptr q) {
            mpfr_set_d(x, double(xs[i]), MPFR_RNDN);
            mpfr_sin_cos(mpc_imagref(q), mpc_realref(q), x, MPFR_RNDN);
            return true;
        },
        [&](size_t i) { return "x=" + hex(xs[i]); });
    mpfr_clear(x);
    return e;
}

TEST(CisAccuracy, Singles) {
    const float kMax = f32(0x7F7FFFFF);
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4f, 1e4f, 200000, 1) + bothSigns(sampleBits(1e-30f, 1e4f, 100000, 2))},
        {"tiny", bothSigns(sampleBits(f32(0x00000001), 1e-30f, 20000, 3))},
        {"1e4 < |x| <= max", bothSigns(sampleBits(1e4f, kMax, 50000, 4))},
    };
    for (const auto& r : ranges) {
        const ComplexUlpReport e = measureCis(k32[0], r.second);
        std::cout << "cis32 " << r.first << ": " << e.partUlp << " ulp at " << e.worstPart << "\n";
        EXPECT_LE(e.partUlp, 1.0) << r.first << " at " << e.worstPart;
    }
}

TEST(CisAccuracy, Doubles) {
    const double kMax = f64(0x7FEFFFFFFFFFFFFFull);
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"|x| < 90112", sampleUniform(-90111.0, 90111.0, 200000, 1) + bothSigns(sampleBits(1e-300, 90111.0, 100000, 2))},
        {"tiny", bothSigns(sampleBits(f64(1), 1e-300, 20000, 3))},
        {"90112 <= |x| < 2^17", bothSigns(sampleUniform(90112.0, 131072.0, 20000, 4))},
        {"2^17 <= |x| <= max", bothSigns(sampleBits(131072.0, kMax, 50000, 5))},
    };
    for (const auto& r : ranges) {
        const ComplexUlpReport e = measureCis(k64[0], r.second);
        std::cout << "cis64 " << r.first << ": " << e.partUlp << " ulp at " << e.worstPart << "\n";
        EXPECT_LE(e.partUlp, 1.0) << r.first << " at " << e.worstPart;
    }
}

// ------------------------------------------------------------ special values
struct Case32 { uint32_t x, re, im; };
struct Case64 { uint64_t x, re, im; };

// Each case as a tail element (len 3, middle), inside an ordinary block (the
// other lanes 0.5) and, for results that differ by path, as noted.
void runCase32(const Case32& c, bool inBlock) {
    const int n = inBlock ? 8 : 3;
    const int at = inBlock ? 5 : 1;
    for (CisFn32 fn : k32) {
        std::vector<float> x(n, 0.5f);
        x[at] = f32(c.x);
        std::vector<Vyr32fc> r(n);
        ASSERT_EQ(fn(x.data(), r.data(), n), vyrOk);
        EXPECT_EQ(bits(r[at].re), c.re) << hex(f32(c.x)) << (inBlock ? " block" : " tail");
        EXPECT_EQ(bits(r[at].im), c.im) << hex(f32(c.x)) << (inBlock ? " block" : " tail");
    }
}

TEST(CisSpecial, Singles) {
    const std::vector<Case32> both = {
        {0x00000000, 0x3F800000, 0x00000000},  // +0 -> (1, +0)
        {0x80000000, 0x3F800000, 0x80000000},  // -0 -> (1, -0)
        {0x7F800000, 0xFFC00000, 0xFFC00000},  // +inf
        {0xFF800000, 0xFFC00000, 0xFFC00000},  // -inf
        {0x7FC00001, 0x7FC00001, 0x7FC00001},  // quiet NaN passes
        {0x7F800001, 0x7FC00001, 0x7FC00001},  // signalling NaN quieted
        {0xFFC12345, 0xFFC12345, 0xFFC12345},
        {0x00000001, 0x3F800000, 0x00000001},  // subnormal: sin x = x
    };
    for (const auto& c : both) {
        runCase32(c, false);
        runCase32(c, true);
    }
}

void runCase64(const Case64& c, bool inBlock, uint64_t wantIm) {
    const int n = inBlock ? 4 : 3;
    const int at = inBlock ? 2 : 1;
    for (CisFn64 fn : k64) {
        std::vector<double> x(n, 0.5);
        x[at] = f64(c.x);
        std::vector<Vyr64fc> r(n);
        ASSERT_EQ(fn(x.data(), r.data(), n), vyrOk);
        EXPECT_EQ(bits(r[at].re), c.re) << hex(f64(c.x)) << (inBlock ? " block" : " tail");
        EXPECT_EQ(bits(r[at].im), wantIm) << hex(f64(c.x)) << (inBlock ? " block" : " tail");
    }
}

TEST(CisSpecial, Doubles) {
    const std::vector<Case64> cases = {
        {0x7FF0000000000000ull, 0xFFF8000000000000ull, 0xFFF8000000000000ull},
        {0xFFF0000000000000ull, 0xFFF8000000000000ull, 0xFFF8000000000000ull},
        {0x7FF8000000000123ull, 0x7FF8000000000123ull, 0x7FF8000000000123ull},
        {0xFFF0000000000123ull, 0xFFF8000000000123ull, 0xFFF8000000000123ull},
    };
    for (const auto& c : cases) {
        runCase64(c, false, c.im);
        runCase64(c, true, c.im);
    }
    // A zero on the fast path gives +0 for the sine whatever its sign.
    runCase64({0x8000000000000000ull, 0x3FF0000000000000ull, 0}, false, 0);
    runCase64({0x8000000000000000ull, 0x3FF0000000000000ull, 0}, true, 0);
    runCase64({0x0000000000000000ull, 0x3FF0000000000000ull, 0}, true, 0);
    // Handed to the element routine (next to an infinity), -0 keeps its sign.
    for (CisFn64 fn : k64) {
        double x[4] = {-0.0, 0.5, kInf64, 0.25};
        Vyr64fc r[4];
        ASSERT_EQ(fn(x, r, 4), vyrOk);
        EXPECT_EQ(bits(r[0].re), 0x3FF0000000000000ull);
        EXPECT_EQ(bits(r[0].im), 0x8000000000000000ull);
    }
}

// ------------------------------------------------------------ screens and hand-over
// The element routine's values: sinCos_64f of the double, narrowed for singles.
Vyr32fc elem32(float x) {
    double s, c;
    vyr::sinCos_64f(double(x), &s, &c);
    return {float(c), float(s)};
}
Vyr64fc elem64(double x) {
    double s, c;
    vyr::sinCos_64f(x, &s, &c);
    return {c, s};
}

TEST(CisScreen, SinglesWholeBlockToElementRoutine) {
    // Find ordinary arguments where the polynomial and the element routine
    // differ, so the test sees which path produced the block.
    std::vector<float> xs = sampleUniform(-1e4f, 1e4f, 20000, 7);
    std::vector<Vyr32fc> fast(xs.size());
    ASSERT_EQ(vyrsCIS_32fc_A11(xs.data(), fast.data(), int32_t(xs.size())), vyrOk);
    std::vector<float> differ;
    for (size_t i = 0; i < xs.size() && differ.size() < 7; ++i) {
        const Vyr32fc e = elem32(xs[i]);
        if (bits(e.re) != bits(fast[i].re) || bits(e.im) != bits(fast[i].im)) differ.push_back(xs[i]);
    }
    ASSERT_EQ(differ.size(), 7u);
    for (uint32_t flagged : {0x461C4001u, 0x7F800000u, 0x7FC00000u, 0xC61C4001u}) {
        std::vector<float> x = differ;
        x.insert(x.begin() + 3, f32(flagged));
        x.push_back(differ[0]);  // a tail element keeps the polynomial
        std::vector<Vyr32fc> r(9);
        ASSERT_EQ(vyrsCIS_32fc_A24(x.data(), r.data(), 9), vyrOk);
        for (int i = 0; i < 8; ++i) {
            if (i == 3 && (flagged & 0x7F800000u) == 0x7F800000u) continue;
            const Vyr32fc e = elem32(x[i]);
            EXPECT_EQ(bits(r[i].re), bits(e.re)) << i << " " << hex(f32(flagged));
            EXPECT_EQ(bits(r[i].im), bits(e.im)) << i << " " << hex(f32(flagged));
        }
        EXPECT_EQ(bits(r[8].re), bits(fast[std::find(xs.begin(), xs.end(), differ[0]) - xs.begin()].re));
    }
    // 10000 itself (and -10000) is on the vector path: in a block with seven
    // arguments whose polynomial values differ from the element routine's,
    // those seven keep the polynomial values, which a handed-over block
    // would not give them.
    for (uint32_t limit : {0x461C4000u, 0xC61C4000u}) {
        std::vector<float> x(differ.begin(), differ.end());
        x.insert(x.begin() + 5, f32(limit));
        std::vector<Vyr32fc> r(8);
        ASSERT_EQ(vyrsCIS_32fc_A11(x.data(), r.data(), 8), vyrOk);
        for (int i = 0; i < 8; ++i) {
            if (i == 5) continue;
            const Vyr32fc f = fast[std::find(xs.begin(), xs.end(), x[i]) - xs.begin()];
            EXPECT_EQ(bits(r[i].re), bits(f.re)) << i << " " << hex(f32(limit));
            EXPECT_EQ(bits(r[i].im), bits(f.im)) << i << " " << hex(f32(limit));
        }
    }
}

TEST(CisScreen, DoublesWholeBlockToElementRoutine) {
    std::vector<double> xs = sampleUniform(-9e4, 9e4, 400000, 8);
    std::vector<Vyr64fc> fast(xs.size());
    ASSERT_EQ(vyrsCIS_64fc_A26(xs.data(), fast.data(), int32_t(xs.size())), vyrOk);
    std::vector<double> differ;
    for (size_t i = 0; i < xs.size() && differ.size() < 5; ++i) {
        const Vyr64fc e = elem64(xs[i]);
        if (bits(e.re) != bits(fast[i].re) || bits(e.im) != bits(fast[i].im)) differ.push_back(xs[i]);
    }
    ASSERT_EQ(differ.size(), 5u);
    const double below = f64(0x40F5FFFFFFFFFFFFull);  // 90111.99999999999
    for (uint64_t flagged : {0x40F6000000000000ull, 0xFFF0000000000000ull, 0x7FF8000000000000ull}) {
        // Block 0: three differing values and the flagged one; block 1
        // ordinary; tail: a differing value, the flagged one, another.
        std::vector<double> x = {differ[0], differ[1], f64(flagged), differ[2],
                                 differ[3], differ[4], differ[0], below,
                                 differ[1], f64(flagged), differ[2]};
        std::vector<Vyr64fc> r(x.size());
        ASSERT_EQ(vyrsCIS_64fc_A53(x.data(), r.data(), int32_t(x.size())), vyrOk);
        for (int i : {0, 1, 3}) {
            EXPECT_EQ(bits(r[i].re), bits(elem64(x[i]).re)) << i;
            EXPECT_EQ(bits(r[i].im), bits(elem64(x[i]).im)) << i;
        }
        for (int i : {4, 5, 6, 8, 10}) {
            EXPECT_NE(bits(r[i].re) == bits(elem64(x[i]).re) && bits(r[i].im) == bits(elem64(x[i]).im), true) << i;
        }
    }
}

TEST(CisScreen, LargeArgumentsReduced) {
    double x[5] = {1e300, -1e300, 1e22, f64(0x40F6000000000000ull), 131072.0};
    Vyr64fc r[5];
    ASSERT_EQ(vyrsCIS_64fc_A26(x, r, 5), vyrOk);
    float wx;
    (void)wx;
    mpfr_t m, s, c;
    mpfr_inits2(200, m, s, c, (mpfr_ptr)0);
    for (int i = 0; i < 5; ++i) {
        mpfr_set_d(m, x[i], MPFR_RNDN);
        mpfr_sin_cos(s, c, m, MPFR_RNDN);
        EXPECT_LE(ulpError(r[i].re, c), 1.0) << hex(x[i]);
        EXPECT_LE(ulpError(r[i].im, s), 1.0) << hex(x[i]);
    }
    mpfr_clears(m, s, c, (mpfr_ptr)0);
}

// sinCos_64f on its own: the zero, tiny and range boundaries.
TEST(CisElement, SinCosRanges) {
    double s, c;
    vyr::sinCos_64f(-0.0, &s, &c);
    EXPECT_EQ(bits(s), 0x8000000000000000ull);
    EXPECT_EQ(c, 1.0);
    {
        MxcsrScope m(kDefaultMxcsr);
        clearMxcsrFlags();
        const double t = f64(0x2FE0000000000001ull);  // just below 2^-252... above
        vyr::sinCos_64f(f64(0x2FB0000000000000ull), &s, &c);  // 2^-260
        EXPECT_EQ(bits(s), 0x2FB0000000000000ull);
        EXPECT_EQ(c, 1.0);
        EXPECT_TRUE(mxcsrFlags() & kInexact);
        clearMxcsrFlags();
        vyr::sinCos_64f(f64(1), &s, &c);  // the scaled steps are exact at the end
        EXPECT_EQ(bits(s), 1u);
        EXPECT_TRUE(mxcsrFlags() & kInexact);
        vyr::sinCos_64f(t, &s, &c);
        EXPECT_EQ(s, t);
        clearMxcsrFlags();
        vyr::sinCos_64f(kInf64, &s, &c);
        EXPECT_EQ(bits(s), 0xFFF8000000000000ull);
        EXPECT_EQ(bits(c), 0xFFF8000000000000ull);
        EXPECT_TRUE(mxcsrFlags() & kInvalid);
    }
    // Both outputs into one place leaves the cosine there.
    double both;
    vyr::sinCos_64f(0.5, &both, &both);
    EXPECT_EQ(both, elem64(0.5).re);
}

// ------------------------------------------------------------ frame
TEST(CisFrame, ChecksModesAndNames) {
    float xf[1] = {1};
    Vyr32fc rf[1];
    double xd[1] = {1};
    Vyr64fc rd[1];
    for (CisFn32 fn : k32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(xf, rf, -1), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, rf, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(xf, nullptr, 1), vyrErrNullPointer);
    }
    for (CisFn64 fn : k64) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, rd, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(xd, nullptr, 1), vyrErrNullPointer);
    }
    // Lengths 1..19 and every mode: the values of round-to-nearest, the
    // caller's MXCSR and x87 word back bit for bit, names identical.
    std::vector<float> xs = sampleUniform(-2e4f, 2e4f, 19, 11);
    xs[13] = 1e-40f;
    std::vector<double> xd2 = sampleUniform(-1e5, 1e5, 19, 12);
    std::vector<Vyr32fc> want32(19);
    std::vector<Vyr64fc> want64(19);
    ASSERT_EQ(vyrsCIS_32fc_A11(xs.data(), want32.data(), 19), vyrOk);
    ASSERT_EQ(vyrsCIS_64fc_A26(xd2.data(), want64.data(), 19), vyrOk);
    for (uint32_t csr : {0x1F80u | kRoundZero | kFtz | kInexact, 0x1F80u | kRoundUp | kDaz, 0x1F80u}) {
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0F7F)}) {
            MxcsrScope m(csr);
            X87Scope x(cw);
            // Restored exactly where the guard changed it; else the flags may grow.
            const uint32_t keep = (csr & 0xE000u) ? ~0u : ~uint32_t(kAllFlags);
            for (int len = 1; len <= 19; ++len) {
                for (CisFn32 fn : k32) {
                    std::vector<Vyr32fc> r(len);
                    ASSERT_EQ(fn(xs.data(), r.data(), len), vyrOk);
                    EXPECT_EQ(mxcsr() & keep, csr & keep);
                    EXPECT_EQ(x87cw(), cw);
                    if (csr & kDaz) continue;  // the subnormal input reads as zero
                    for (int i = 0; i < len; ++i) {
                        // A block computed alone may differ only if its path
                        // differs; lengths keep the same blocks except the tail.
                        if (i >= len - len % 8) continue;
                        EXPECT_EQ(bits(r[i].re), bits(want32[i].re)) << len << " " << i;
                        EXPECT_EQ(bits(r[i].im), bits(want32[i].im)) << len << " " << i;
                    }
                }
                for (CisFn64 fn : k64) {
                    std::vector<Vyr64fc> r(len);
                    ASSERT_EQ(fn(xd2.data(), r.data(), len), vyrOk);
                    EXPECT_EQ(mxcsr() & keep, csr & keep);
                    EXPECT_EQ(x87cw(), cw);
                    for (int i = 0; i < len; ++i) {
                        if (i >= len - len % 4) continue;
                        EXPECT_EQ(bits(r[i].re), bits(want64[i].re)) << len << " " << i;
                        EXPECT_EQ(bits(r[i].im), bits(want64[i].im)) << len << " " << i;
                    }
                }
            }
        }
    }
}

TEST(CisFrame, InvalidFromBlockInfinityOnly) {
    MxcsrScope m(kDefaultMxcsr);
    std::vector<float> x(9, 1.0f);
    std::vector<Vyr32fc> r(9);
    x[2] = kInf32;
    clearMxcsrFlags();
    ASSERT_EQ(vyrsCIS_32fc_A21(x.data(), r.data(), 9), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
    x[2] = 1.0f;
    x[8] = kInf32;
    clearMxcsrFlags();
    ASSERT_EQ(vyrsCIS_32fc_A21(x.data(), r.data(), 9), vyrOk);
    EXPECT_FALSE(mxcsrFlags() & kInvalid);
    EXPECT_EQ(bits(r[8].re), 0xFFC00000u);
}

// Every caller MXCSR mode: CIS runs under its own rounding, so only
// denormals-are-zero (left as the caller set it) may touch the inputs.
TEST(CisModes, EveryCallerMode) {
    const std::vector<double> land = {10000.0, 90112.0, 0x1p17, 0x1p30, 1e300, 1.5707963267948966, 3.141592653589793, 0x1p-252};
    checkModes(land, std::vector<ModeCis32>{{"CIS_32fc_A11", vyrsCIS_32fc_A11, 11}, {"CIS_32fc_A24", vyrsCIS_32fc_A24, 24}});
    checkModes(land, std::vector<ModeCis64>{{"CIS_64fc_A26", vyrsCIS_64fc_A26, 26}, {"CIS_64fc_A53", vyrsCIS_64fc_A53, 53}});
}

}  // namespace
