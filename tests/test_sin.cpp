// Sine of singles and doubles: accuracy against MPFR over the fast range,
// up to 1e22 and up to the largest finite value; special values in blocks
// and in the tail; the whole-block hand-over to the large-argument path and
// its observable effects; the screens' bounds; reports and read-back.
#include <math.h>

#include "support/trig_modes.h"
#include "support/vyrtest.h"
#include "support/trig_models.h"

using namespace vyrtest;

namespace {

// Bounds: 24 and 53 bits within 1 ulp, 21 and 50 within 4 ulp; 11 bits is
// 2^13 ulp of a single and 26 bits 2^27 ulp of a double (relative error
// 2^-11 and 2^-26 as well, checked apart).
const UnaryVariant<float> k32[] = {
    {"A11", vyrsSin_32f_A11, 8192},
    {"A21", vyrsSin_32f_A21, 4},
    {"A24", vyrsSin_32f_A24, 1},
};
const UnaryVariant<double> k64[] = {
    {"A26", vyrsSin_64f_A26, 134217728.0},
    {"A50", vyrsSin_64f_A50, 4},
    {"A53", vyrsSin_64f_A53, 1},
};

// ------------------------------------------------------------------ accuracy
TEST(SinAccuracy, Singles) {
    const float kMax = f32(0x7F7FFFFF);
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4f, 1e4f, 200000, 1) + bothSigns(sampleBits(1e-30f, 1e4f, 100000, 2))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4f, 1e22f, 100000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22f, kMax, 50000, 4))},
    };
    for (const auto& e : k32)
        for (const auto& r : ranges) {
            UlpReport rep = measureUnary(e.fn, r.second, mpfr1(mpfr_sin));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4) EXPECT_LT(rep.maxRel, ldexp(1.0, -11)) << e.name << " " << r.first << ": " << rep;
            std::cout << "sin32 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

TEST(SinAccuracy, Doubles) {
    const double kMax = f64(0x7FEFFFFFFFFFFFFF);
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4, 1e4, 200000, 1) + bothSigns(sampleBits(1e-300, 1e4, 100000, 2))},
        // Either side of the A53 bound, where the fast path's product k*P1
        // stops being exact.
        {"4e4 < |x| <= 7e4", bothSigns(sampleUniform(4e4, 7e4, 100000, 5))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4, 1e22, 100000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22, kMax, 50000, 4))},
    };
    for (const auto& e : k64)
        for (const auto& r : ranges) {
            UlpReport rep = measureUnary(e.fn, r.second, mpfr1(mpfr_sin));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4) EXPECT_LT(rep.maxRel, ldexp(1.0, -26)) << e.name << " " << r.first << ": " << rep;
            std::cout << "sin64 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

// The arguments just above 2^16 that a fast path up to 65568 would have
// reduced with a rounded k*P1: they take the large path and are accurate.
TEST(SinAccuracy, A53JustAbove2To16) {
    std::vector<double> xs;
    for (double x = 65536.0; xs.size() < 4000; x = nextafter(x, 1e6)) xs.push_back(x);
    for (int i = 0; i <= 1000; ++i) xs.push_back(65536.0 + 32.0 * i / 1000.0);
    xs.push_back(65568.0);
    UlpReport rep = measureUnary(vyrsSin_64f_A53, xs, mpfr1(mpfr_sin));
    EXPECT_LE(rep.maxUlp, 1) << rep;
}

// ------------------------------------------------------------------ special values
TEST(SinSpecial, Doubles) {
    const double inf = INFINITY;
    const uint64_t kDefaultNan = 0xFFF8000000000000ull;
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, {
            {0.0, 0.0, vyrOk},
            {-0.0, -0.0, vyrOk},
            {inf, f64(kDefaultNan), vyrWarnDomain},
            {-inf, f64(kDefaultNan), vyrWarnDomain},
            {f64(0x7FF8000000000000), f64(0x7FF8000000000000), vyrOk},
            {f64(0xFFF0000000000001), f64(0xFFF8000000000001), vyrOk},  // signalling -> quiet
            {f64(0x7FF4000000000123), f64(0x7FFC000000000123), vyrOk},
            {f64(0x0000000000000001), f64(0x0000000000000001), vyrOk},
            {-1e-5, -9.999999999833334e-06, vyrOk},
        });
        // The same NaNs and zeros in a block that takes the large path.
        std::vector<double> src(8, 1e300), dst(8);
        src[1] = -0.0;
        src[2] = 0.0;
        src[3] = f64(0xFFF0000000000001);
        src[4] = f64(0x7FF8000000000123);
        ASSERT_EQ(e.fn(src.data(), dst.data(), 8), vyrOk);
        EXPECT_EQ(bits(dst[1]), bits(-0.0));
        EXPECT_EQ(bits(dst[2]), bits(0.0));
        EXPECT_EQ(bits(dst[3]), 0xFFF8000000000001ull);
        EXPECT_EQ(bits(dst[4]), 0x7FF8000000000123ull);
    }
}

TEST(SinSpecial, Singles) {
    const float inf = INFINITY;
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, {
            {0.0f, 0.0f, vyrOk},
            {-0.0f, -0.0f, vyrOk},
            {inf, f32(0xFFC00000), vyrWarnDomain},
            {-inf, f32(0xFFC00000), vyrWarnDomain},
            {f32(0x7FC00000), f32(0x7FC00000), vyrOk},
            {f32(0x40490FDB), f32(0xB3BBBD2E), vyrOk},  // the single nearest pi
            {f32(0xC0490FDB), f32(0x33BBBD2E), vyrOk},
            {f32(0x7F7FFFFF), f32(0xBF0599B3), vyrOk},  // large path
            {f32(0x501502F9), f32(0xBEF99A64), vyrOk},  // 1e10
            {f32(0xD01502F9), f32(0x3EF99A64), vyrOk},
            {f32(0x00000001), f32(0x00000001), vyrOk},
        });
        // A zero in a block that takes the large path is +0.
        std::vector<float> src(16, 1e10f), dst(16);
        src[5] = -0.0f;
        src[6] = 0.0f;
        ASSERT_EQ(e.fn(src.data(), dst.data(), 16), vyrOk);
        EXPECT_EQ(bits(dst[5]), 0u);
        EXPECT_EQ(bits(dst[6]), 0u);
    }
}

// The sign of a NaN's result: A11 and A21 keep the sign of x everywhere; A24
// applies the parity taken from the NaN's own pattern on the fast path.
TEST(SinSpecial, NanSignsOfSingles) {
    struct Row { uint32_t x, fastA24, other; };
    const Row rows[] = {
        {0x7FC00001, 0xFFC00001, 0x7FC00001},
        {0xFFC00001, 0x7FC00001, 0xFFC00001},
        {0x7F800001, 0xFFC00001, 0x7FC00001},
        {0x7FC00000, 0x7FC00000, 0x7FC00000},
    };
    for (const auto& e : k32)
        for (const Row& r : rows) {
            const bool a24 = e.fn == vyrsSin_32f_A24;
            std::vector<float> fastBlock(16, 1.0f), largeBlock(16, 1e10f), out(16);
            fastBlock[7] = largeBlock[7] = f32(r.x);
            float tail = f32(r.x), tailOut;
            ASSERT_EQ(e.fn(fastBlock.data(), out.data(), 16), vyrOk);
            EXPECT_EQ(bits(out[7]), a24 ? r.fastA24 : r.other) << e.name << " fast block " << std::hex << r.x;
            ASSERT_EQ(e.fn(&tail, &tailOut, 1), vyrOk);
            EXPECT_EQ(bits(tailOut), a24 ? r.fastA24 : r.other) << e.name << " tail " << std::hex << r.x;
            ASSERT_EQ(e.fn(largeBlock.data(), out.data(), 16), vyrOk);
            EXPECT_EQ(bits(out[7]), r.other) << e.name << " large block " << std::hex << r.x;
        }
}

// Telling values of the fast paths and of the large path of singles.
TEST(SinValues, Singles) {
    struct Row { UnaryFn<float> fn; uint32_t x, fast, large; };
    const Row rows[] = {
        {vyrsSin_32f_A11, 0x3F800000, 0x3F576E56, 0x3F576AA4},  // x = 1
        {vyrsSin_32f_A21, 0x3F800000, 0x3F576AA4, 0x3F576AA4},
        {vyrsSin_32f_A24, 0x3F800000, 0x3F576AA4, 0x3F576AA4},
        {vyrsSin_32f_A11, 0x461C4000, 0xBE9C7B5A, 0xBE9C797D},  // x = 10000
        {vyrsSin_32f_A11, 0x3FC90FDB, 0x3F800473, 0},           // the single nearest pi/2
        {vyrsSin_32f_A21, 0x3FC90FDB, 0x3F800000, 0},
        {vyrsSin_32f_A24, 0x3FC90FDB, 0x3F800000, 0},
    };
    for (const Row& r : rows) {
        std::vector<float> src(16, 0.5f), dst(16);
        src[2] = f32(r.x);
        ASSERT_EQ(r.fn(src.data(), dst.data(), 16), vyrOk);
        EXPECT_EQ(bits(dst[2]), r.fast) << std::hex << r.x;
        if (r.large) {
            src[9] = 1e10f;  // sends the block to the large path
            ASSERT_EQ(r.fn(src.data(), dst.data(), 16), vyrOk);
            EXPECT_EQ(bits(dst[2]), r.large) << std::hex << r.x;
        }
    }
}

TEST(SinValues, DoublesA50Road) {
    const double nan = f64(0x7FF8000000000000);
    std::vector<double> src = {1, 2, 1e10, 3, -1e10, 0.5, 1e300, -2, 1e10, INFINITY, nan};
    const double want[] = {0.8414709848078965, 0.9092974268256817, -0.4875060250875107,
                           0.1411200080598672, 0.4875060250875107, 0.479425538604203,
                           -0.8178819121159085, -0.9092974268256817, -0.4875060250875107};
    for (UnaryFn<double> fn : {vyrsSin_64f_A50, vyrsSin_64f_A53}) {
        std::vector<double> dst(src.size());
        ReportRecorder rec;
        ASSERT_EQ(fn(src.data(), dst.data(), int32_t(src.size())), vyrWarnDomain);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(dst[size_t(i)], want[i], 2e-16) << i;
        EXPECT_EQ(bits(dst[9]), 0xFFF8000000000000ull);
        EXPECT_EQ(bits(dst[10]), bits(nan));
        ASSERT_EQ(rec.reports().size(), 1u);
        const Report& r = rec.reports()[0];
        EXPECT_EQ(r.status, vyrWarnDomain);
        EXPECT_EQ(r.index, 9);
        EXPECT_EQ(r.src1, src.data());
        EXPECT_EQ(r.src2, src.data());
        EXPECT_EQ(r.dst1, dst.data());
        EXPECT_EQ(r.dst2, dst.data());
        EXPECT_NE(r.context, nullptr);
    }
    // The large path's values: sin(1e22) and sin of the largest double.
    double x[2] = {1e22, f64(0x7FEFFFFFFFFFFFFF)}, y[2];
    ASSERT_EQ(vyrsSin_64f_A53(x, y, 2), vyrOk);
    EXPECT_NEAR(y[0], -0.8522008497671888, 2e-16);
    EXPECT_NEAR(y[1], 0.004961954789184062, 1e-18);
}

// ------------------------------------------------------------------ the block hand-over
// A witness: an argument whose fast-path result differs from its
// large-path result, found among ordinary arguments.
template <class T, class Fn>
bool findWitness(Fn fn, int B, T big, T& w) {
    const size_t n = size_t(B);
    std::vector<T> a(n), b(n), ra(n), rb(n);
    for (int i = 1; i < 20000; ++i) {
        T x = T(0.37) * T(i) * T(1 + i / 2000.0);
        std::fill(a.begin(), a.end(), x);
        b = a;
        b[size_t(B - 1)] = big;
        fn(a.data(), ra.data(), B);
        fn(b.data(), rb.data(), B);
        if (bits(ra[0]) != bits(rb[0])) {
            w = x;
            return true;
        }
    }
    return false;
}

// The bound itself stays on the fast path; the next value up sends the whole
// block (including an ordinary neighbour) to the large path.
template <class T, class Fn>
void checkBound(Fn fn, int B, T bound, T big, const char* name) {
    T w;
    ASSERT_TRUE(findWitness<T>(fn, B, big, w)) << name;
    const size_t n = size_t(B);
    std::vector<T> src(n, w), dst(n), ref(n);
    fn(src.data(), ref.data(), B);  // fast-path value of w
    src[1] = bound;
    fn(src.data(), dst.data(), B);
    EXPECT_EQ(bits(dst[0]), bits(ref[0])) << name << ": the bound is flagged";
    src[1] = nextafter(bound, T(INFINITY));
    fn(src.data(), dst.data(), B);
    EXPECT_NE(bits(dst[0]), bits(ref[0])) << name << ": above the bound is not flagged";
    src[1] = -nextafter(bound, T(INFINITY));
    fn(src.data(), dst.data(), B);
    EXPECT_NE(bits(dst[0]), bits(ref[0])) << name << ": below minus the bound is not flagged";
}

TEST(SinBlocks, BoundsAndHandOver) {
    checkBound<double>(vyrsSin_64f_A50, 8, 16777216.0, 1e300, "A50");
    checkBound<double>(vyrsSin_64f_A53, 8, 65536.0, 1e300, "A53");
    for (const auto& e : k32) checkBound<float>(e.fn, 16, 10000.0f, 1e10f, e.name);
    // A26 keeps the fast result of the ordinary lanes beside a flagged one.
    std::vector<double> src(8, 0.7), dst(8), ref(8);
    vyrsSin_64f_A26(src.data(), ref.data(), 8);
    src[3] = 1e300;
    vyrsSin_64f_A26(src.data(), dst.data(), 8);
    EXPECT_EQ(bits(dst[0]), bits(ref[0]));
    EXPECT_NEAR(dst[3], -0.8178819121159085, 2e-16);
}

// A tail element beyond the bound takes the same large path alone, with the
// same bits as inside a block.
TEST(SinBlocks, TailMatchesBlock) {
    std::vector<double> xs = bothSigns(sampleBits(2e7, 1e300, 64, 9));  // beyond every bound
    for (UnaryFn<double> fn : {vyrsSin_64f_A50, vyrsSin_64f_A53}) {
        std::vector<double> blk(xs.size());
        fn(xs.data(), blk.data(), int32_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            double y;
            fn(&xs[i], &y, 1);
            EXPECT_EQ(bits(y), bits(blk[i])) << hex(xs[i]);
        }
    }
    std::vector<float> fs = bothSigns(sampleBits(1e5f, 3e38f, 64, 9));
    for (const auto& e : k32) {
        std::vector<float> blk(fs.size());
        e.fn(fs.data(), blk.data(), int32_t(fs.size()));
        for (size_t i = 0; i < fs.size(); ++i) {
            float y;
            e.fn(&fs[i], &y, 1);
            EXPECT_EQ(bits(y), bits(blk[i])) << e.name << " " << hex(fs[i]);
        }
    }
}

// ------------------------------------------------------------------ reports
TEST(SinReports, OrderIndicesReadBackAndInPlace) {
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        // In place, infinities in lanes 3 and 9 of one block and at 37 (tail).
        std::vector<float> a(40, 0.25f);
        a[3] = INFINITY;
        a[9] = -INFINITY;
        a[20] = NAN;
        a[37] = INFINITY;
        const std::vector<float> in = a;
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) {
            if (r.index == 9) static_cast<float*>(r.dst1)[9] = 42.0f;  // the hook's value stands
        };
        ASSERT_EQ(e.fn(a.data(), a.data(), 40), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 3);
        EXPECT_EQ(rec.reports()[1].index, 9);
        EXPECT_EQ(rec.reports()[2].index, 37);
        EXPECT_EQ(bits(a[3]), 0xFFC00000u);
        EXPECT_EQ(a[9], 42.0f);
        EXPECT_EQ(bits(a[37]), 0xFFC00000u);
        EXPECT_TRUE(isnan(a[20]));
        std::vector<float> apart(40);
        rec.onReport = nullptr;
        e.fn(in.data(), apart.data(), 40);
        for (int i : {0, 10, 20, 38}) EXPECT_EQ(bits(a[size_t(i)]), bits(apart[size_t(i)])) << i;
        // Only NaNs: no report, status 0.
        std::vector<float> n(20, NAN), out(20);
        EXPECT_EQ(e.fn(n.data(), out.data(), 20), vyrOk);
    }
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        std::vector<double> a(13, 0.25), out(13);
        a[2] = -INFINITY;
        a[11] = INFINITY;
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) { static_cast<double*>(r.dst1)[r.index] = 7.0; };
        ASSERT_EQ(e.fn(a.data(), out.data(), 13), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        EXPECT_EQ(rec.reports()[1].index, 11);
        EXPECT_EQ(out[2], 7.0);
        EXPECT_EQ(out[11], 7.0);
    }
}

TEST(SinReports, Checks) {
    float f = 1.0f, g;
    double d = 1.0, h;
    for (const auto& e : k32) {
        EXPECT_EQ(e.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(e.fn(&f, &g, -1), vyrErrBadLength);
        EXPECT_EQ(e.fn(&f, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(e.fn(nullptr, &g, 1), vyrErrNullPointer);
    }
    for (const auto& e : k64) {
        EXPECT_EQ(e.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(e.fn(&d, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(e.fn(nullptr, &h, 1), vyrErrNullPointer);
    }
}

// The tail screens with a signalling comparison, the block with a quiet
// one; there is no mode guard, so the flag stays raised.
TEST(SinReports, TailComparisonSignals) {
    for (const auto& e : k32) {
        std::vector<float> a(16, NAN), out(16);
        clearMxcsrFlags();
        e.fn(a.data(), out.data(), 16);
        EXPECT_EQ(mxcsrFlags() & kInvalid, 0u) << e.name << " block";
        clearMxcsrFlags();
        e.fn(a.data(), out.data(), 1);
        EXPECT_NE(mxcsrFlags() & kInvalid, 0u) << e.name << " tail";
    }
}

}  // namespace

// ------------------------------------------------------------------ method pins
// The fast path of Sin_64f_A26 against a scalar model of its steps, over
// arguments up to the screen bound 2^24 (which stays on the fast path):
// small and large quotients, both parities, near multiples of pi/2.
TEST(SinMethod, FastPathA26BitsOfTheModel) {
    std::vector<double> xs = sampleBits(1e-8, 16777216.0, 3000, 71) + sampleUniform(-8.0, 8.0, 3000, 72);
    for (int k = 1; k <= 64; ++k) {
        const double m = k * 1.5707963267948966;
        xs.push_back(m);
        xs.push_back(nextafter(m, 0.0));
        xs.push_back(-nextafter(m, 1e300));
    }
    for (double x : {16777216.0, nextafter(16777216.0, 0.0), -16777216.0, 0.5 * 3.141592653589793,
                     1.0, 0x1p-30, -0x1p-1022})
        xs.push_back(x);
    trigmodel::expectModelBits<double>(vyrsSin_64f_A26, xs, [](double x) { return trigmodel::sin64A26(x); },
                                       "Sin_64f_A26");
    // The inputs tell c2 from c2 with its last bit changed.
    EXPECT_GT(trigmodel::countTelling<double>(
                  xs, [](double x) { return trigmodel::sin64A26(x); },
                  [](double x) { return trigmodel::sin64A26(x, 0x3F8110ED3804CA97ull); }),
              20);
}

// Under the caller's directed rounding (and flush-to-zero / DAZ) the
// reduction integer was once the sum with a large constant rounded the
// caller's way: the reduced argument left the polynomial's interval (cos
// 0.463 gave 0.9026 at A11 rounding down), a tiny argument got a count of
// one, huge arguments lost their index.  Each case must stay within twice
// its level's relative bound in every one of the sixteen modes.
TEST(SinModes, PlainlyRightUnderEveryCallerMode) {
    using namespace trigmodes;
    const ModeCase<float> c32[] = {
        {"A11", vyrsSin_32f_A11, 11, 0x0DA24260u}, {"A11", vyrsSin_32f_A11, 11, 0x8DA24260u},
        {"A21", vyrsSin_32f_A21, 21, 0x322BCC77u}, {"A24", vyrsSin_32f_A24, 24, 0xB22BCC77u},
        {"A11", vyrsSin_32f_A11, 11, 0x3EED18F0u}, {"A24", vyrsSin_32f_A24, 24, 0x3EED18F0u},
    };
    expectWithinUnderModes(c32, mpfr_sin);
    const ModeCase<double> c64[] = {
        {"A26", vyrsSin_64f_A26, 26, 0x3E45798EE2308C3Aull}, {"A50", vyrsSin_64f_A50, 50, 0xBE45798EE2308C3Aull},
        {"A53", vyrsSin_64f_A53, 53, 0x39B4484BFEEBC2A0ull}, {"A50", vyrsSin_64f_A50, 50, 0x3F2FFFFFFFFFFFFEull},
        {"A53", vyrsSin_64f_A53, 53, 0xE7C847EF769AA993ull}, {"A53", vyrsSin_64f_A53, 53, 0xCDDAAF668B8DC980ull},
    };
    expectWithinUnderModes(c64, mpfr_sin);
}
