// Cosine, single and double, every accuracy: known values on both paths,
// the whole-block hand-over to the large-argument path, infinities and
// NaNs, the report protocol, flags, and accuracy against MPFR.
#include <float.h>
#include <math.h>

#include <iostream>

#include "support/pins_trig.h"
#include "support/trig_modes.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

// A11 and A26 are bounded by their correct bits (relative error below 2^-11
// and 2^-26 over their fast paths; the large-argument path is far better):
// no ulp bound (0), their relative bound instead.
const UnaryVariant<float> kCos32[] = {
    {"A11", vyrsCos_32f_A11, 0.0, 0x1p-11},
    {"A21", vyrsCos_32f_A21, 4.0, 0},
    {"A24", vyrsCos_32f_A24, 1.0, 0},
};
const UnaryVariant<double> kCos64[] = {
    {"A26", vyrsCos_64f_A26, 0.0, 0x1p-26},
    {"A50", vyrsCos_64f_A50, 4.0, 0},
    {"A53", vyrsCos_64f_A53, 1.0, 0},
};

// The correctly rounded cosine.
double mpfrCos(double x) { return correctlyRounded(mpfr1(mpfr_cos), x); }

}  // namespace

// ------------------------------------------------------------ known values

TEST(Cos32, KnownValues) {
    const uint32_t zeroTiny[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF};
    const uint32_t atZero[] = {0x3F800473, 0x3F800000, 0x3F800000};
    const uint32_t atOne[] = {0x3F0A555F, 0x3F0A5140, 0x3F0A5141};
    for (int v = 0; v < 3; ++v) {
        std::vector<Case1<float>> cases;
        for (uint32_t z : zeroTiny) cases.push_back({f32(z), f32(atZero[v]), 0});
        cases.push_back({1.0f, f32(atOne[v]), 0});
        cases.push_back({-1.0f, f32(atOne[v]), 0});
        // Beyond 10000 the large-argument path, the same in every variant.
        cases.push_back({f32(0x461C4001), f32(0xBF73ACDD), 0});
        cases.push_back({f32(0xC61C4001), f32(0xBF73ACDD), 0});
        cases.push_back({f32(0x7F7FFFFF), f32(0x3F5A5F96), 0});
        cases.push_back({f32(0xFF7FFFFF), f32(0x3F5A5F96), 0});
        cases.push_back({INFINITY, kNan32, vyrWarnDomain});
        cases.push_back({-INFINITY, kNan32, vyrWarnDomain});
        SCOPED_TRACE(kCos32[v].name);
        checkCasesUnary(kCos32[v].fn, cases);
    }
}

TEST(Cos64, KnownValues) {
    const double dmax = DBL_MAX;
    // A26
    checkCasesUnary(vyrsCos_64f_A26, {
        {0.0, f64(0x3FF0000001A004D0ull), 0},
        {-0.0, f64(0x3FF0000001A004D0ull), 0},
        {f64(1), f64(0x3FF0000001A004D0ull), 0},
        {1.0, f64(0x3FE14A2810FD8EA0ull), 0},
        {f64(0x400921FB54442D18ull), f64(0xBFF0000001A004D0ull), 0},
        // x + pi/2 rounds to 2^23: the fast path; the next double is flagged.
        {f64(0x415FFFFF9B7812AFull), f64(0x3FDBA9F45FDC77CAull), 0},
        {f64(0x415FFFFF9B7812B0ull), f64(0x3FDBA9F45C26BE20ull), 0},
        {1e22, f64(0x3FE0BE2CEF01C8F3ull), 0},
        {dmax, f64(0xBFEFFFE62ECFAB74ull), 0},
        {-dmax, f64(0xBFEFFFE62ECFAB74ull), 0},
        {INFINITY, kNan64, vyrWarnDomain},
        {-INFINITY, kNan64, vyrWarnDomain},
    });
    // A50
    checkCasesUnary(vyrsCos_64f_A50, {
        {0.0, 1.0, 0},
        {f64(0x000FFFFFFFFFFFFFull), 1.0, 0},
        {1.0, f64(0x3FE14A280FB5068Bull), 0},
        {1e22, f64(0x3FE0BE2CEF01C8F4ull), 0},
        {dmax, f64(0xBFEFFFE62ECFAB75ull), 0},
        {-dmax, f64(0xBFEFFFE62ECFAB75ull), 0},
        {INFINITY, kNan64, vyrWarnDomain},
        {-INFINITY, kNan64, vyrWarnDomain},
    });
    // A53
    checkCasesUnary(vyrsCos_64f_A53, {
        {0.0, 1.0, 0},
        {-0.0, 1.0, 0},
        {f64(1), 1.0, 0},
        {1.0, f64(0x3FE14A280FB5068Cull), 0},
        {1e22, f64(0x3FE0BE2CEF01C8F4ull), 0},
        {dmax, f64(0xBFEFFFE62ECFAB75ull), 0},
        {-dmax, f64(0xBFEFFFE62ECFAB75ull), 0},
        {INFINITY, kNan64, vyrWarnDomain},
        {-INFINITY, kNan64, vyrWarnDomain},
    });
}

// Between 2^16 and 65568 the product k*U1 of the table path is no longer
// exact, and that path would lose about 13 bits (65568 would give
// 0xBFEF7B3F2A56DB91, about 2^13 ulp off).  Those arguments take the
// large-argument path, which gives the true values.
TEST(Cos64, A53AboveTwoToTheSixteenIsAccurate) {
    const double x65568 = f64(0x40F0020000000000ull);
    const double want65568 = mpfrCos(x65568);
    EXPECT_EQ(bits(want65568), 0xBFEF7B3F2A56ADABull) << hex(want65568);  // -0.98379476804023136
    const double next = nextafter(x65568, INFINITY);
    checkCasesUnary(vyrsCos_64f_A53, {
        {x65568, want65568, 0},
        {-x65568, want65568, 0},
        {next, f64(0xBFEF7B3F2A570978ull), 0},
        {65536.0, mpfrCos(65536.0), 0},
        {nextafter(65536.0, INFINITY), mpfrCos(nextafter(65536.0, INFINITY)), 0},
    });
    std::vector<double> xs = sampleBits(65536.0, 65600.0, 20000, 7) + sampleBits(-65600.0, -65536.0, 20000, 8) +
                             sampleBits(32768.0, 65536.0, 20000, 9);
    UlpReport rep = measureUnary(vyrsCos_64f_A53, xs, mpfr1(mpfr_cos));
    EXPECT_LE(rep.maxUlp, 1.0) << rep.worst;
    // Alone (the element tail) as well.
    for (size_t i = 0; i < 2000; ++i) {
        double got;
        vyrsCos_64f_A53(&xs[i], &got, 1);
        ASSERT_EQ(bits(got), bits(evaluate(vyrsCos_64f_A53, std::vector<double>(8, xs[i]))[0])) << hex(xs[i]);
    }
}

// ------------------------------------------------------------ whole-block hand-over

TEST(Cos32, LargeElementSendsItsWholeBlockThroughTheLargePath) {
    for (const auto& f : kCos32) {
        SCOPED_TRACE(f.name);
        std::vector<float> xs(40, 1.0f);
        xs[3] = 1.0f;
        xs[5] = f32(0x461C4000);  // 10000: not flagged itself
        xs[6] = 0x1p-21f;         // below 2^-20: r = x, j = 0
        xs[7] = -0.0f;
        xs[9] = f32(0x461C4001);  // flags block 0
        xs[33] = 20000.0f;        // a tail element: only itself goes the large way
        const std::vector<float> out = evaluate(f.fn, xs);
        EXPECT_EQ(bits(out[3]), 0x3F0A5140u) << hex(out[3]);
        EXPECT_EQ(bits(out[6]), 0x3F800000u);
        EXPECT_EQ(bits(out[7]), 0x3F800000u);
        EXPECT_EQ(bits(out[9]), 0xBF73ACDDu);
        // 10000 inside a flagged block is the large path's value; alone it is
        // the fast path's.
        float alone;
        f.fn(&xs[5], &alone, 1);
        EXPECT_NEAR(out[5], alone, 1e-3);
        EXPECT_LE(fabs(double(out[5]) - mpfrCos(10000.0)), 6e-8);
        // Block 1 has no large element: its 1.0 takes the fast path.
        float fast1;
        const float one = 1.0f;
        f.fn(&one, &fast1, 1);
        EXPECT_EQ(bits(out[20]), bits(fast1));
        // The tail element beside the large one keeps the fast path.
        EXPECT_EQ(bits(out[32]), bits(fast1));
        EXPECT_EQ(out[33], float(mpfrCos(20000.0)));
    }
    // The large path is one method in all three variants.
    const std::vector<float> xs = sampleBits(10000.001f, FLT_MAX, 4096, 3) + sampleBits(-1e4f, 1e4f, 1, 4);
    std::vector<float> mixed;
    for (size_t i = 0; i < 4096; ++i) {
        mixed.push_back(i % 16 == 0 ? xs[i] : float(i) * 0.37f);
    }
    const std::vector<float> a = evaluate(vyrsCos_32f_A11, mixed), b = evaluate(vyrsCos_32f_A21, mixed),
                             c = evaluate(vyrsCos_32f_A24, mixed);
    for (size_t i = 0; i < mixed.size(); ++i) {
        ASSERT_EQ(bits(a[i]), bits(b[i])) << hex(mixed[i]);
        ASSERT_EQ(bits(a[i]), bits(c[i])) << hex(mixed[i]);
    }
}

TEST(Cos64, LargeElementHandOver) {
    // A50 and A53: the whole block takes the large path.
    for (auto fn : {vyrsCos_64f_A50, vyrsCos_64f_A53}) {
        std::vector<double> xs(20, 1.0);
        xs[6] = 0x1p-20;
        xs[7] = 1e22;
        const std::vector<double> out = evaluate(fn, xs);
        EXPECT_EQ(bits(out[0]), 0x3FE14A280FB5068Cull);
        EXPECT_EQ(bits(out[6]), 0x3FEFFFFFFFFFF000ull);
        EXPECT_EQ(bits(out[7]), 0x3FE0BE2CEF01C8F4ull);
    }
    // A50's screen is on x + pi/2.
    {
        std::vector<double> xs(16, 1.0);
        xs[15] = nextafter(f64(0x415FFFFF9B7812AFull), INFINITY);
        EXPECT_EQ(bits(evaluate(vyrsCos_64f_A50, xs)[0]), 0x3FE14A280FB5068Cull);
        xs[15] = f64(0x415FFFFF9B7812AFull);
        EXPECT_EQ(bits(evaluate(vyrsCos_64f_A50, xs)[0]), 0x3FE14A280FB5068Bull);
    }
    // The large path is one method in A50 and A53 (every block of 8 here
    // holds a large element).
    std::vector<double> mixed;
    const std::vector<double> big = sampleBits(1e5, DBL_MAX, 512, 5);
    for (size_t i = 0; i < 4096; ++i) mixed.push_back(i % 8 == 3 ? big[i / 8 % big.size()] : double(i) * 0.37);
    const std::vector<double> a = evaluate(vyrsCos_64f_A50, mixed), b = evaluate(vyrsCos_64f_A53, mixed);
    for (size_t i = 0; i < mixed.size(); ++i) ASSERT_EQ(bits(a[i]), bits(b[i])) << hex(mixed[i]);
    // A26 recomputes only the flagged lanes: the 1.0 beside 1e22 keeps its
    // fast value.
    std::vector<double> xs(16, 1.0);
    xs[4] = 1e22;
    const std::vector<double> out = evaluate(vyrsCos_64f_A26, xs);
    EXPECT_EQ(bits(out[0]), 0x3FE14A2810FD8EA0ull);
    EXPECT_EQ(bits(out[4]), 0x3FE0BE2CEF01C8F3ull);
}

// ------------------------------------------------------------ NaNs, flags, reports

namespace {

template <class T, class Fn>
void checkNanPassing(Fn fn, const char* name, T qnan, T snan, T qOfS, bool large) {
    SCOPED_TRACE(name);
    using U = decltype(bits(T()));
    const U mag = sizeof(T) == 4 ? U(0x7FFFFFFF) : U(0x7FFFFFFFFFFFFFFFull);
    const T big = sizeof(T) == 4 ? T(3e38) : T(1e300);
    for (int len : {1, 7, 16, 40}) {
        for (int pos : {0, len / 2, len - 1}) {
            std::vector<T> xs(size_t(len), T(0.5));
            if (large) xs[size_t(len - 1 - pos)] = big;
            for (auto [in, want] : {std::pair<T, T>{qnan, qnan}, std::pair<T, T>{snan, qOfS}}) {
                xs[size_t(pos)] = in;
                ReportRecorder rec;
                VyrStatus st;
                std::vector<T> out = evaluate<T>(fn, xs, &st);
                EXPECT_EQ(st, 0);
                EXPECT_TRUE(rec.reports().empty());
                // A quiet NaN with the input's payload (its sign may change
                // on the fast paths).
                EXPECT_EQ(bits(out[size_t(pos)]) & mag, bits(want) & mag)
                    << "len " << len << " pos " << pos << " got " << hex(out[size_t(pos)]);
            }
        }
    }
}

}  // namespace

TEST(CosSpecial, NaNsPassWithoutReport) {
    for (bool large : {false, true}) {
        for (const auto& f : kCos32) checkNanPassing<float>(f.fn, f.name, f32(0x7FC12345), f32(0xFF812345), f32(0xFFC12345), large);
        for (const auto& f : kCos64)
            checkNanPassing<double>(f.fn, f.name, f64(0x7FF8000000012345ull), f64(0xFFF0000000012345ull),
                                    f64(0xFFF8000000012345ull), large);
    }
    // In a block sent through the large path, the NaN comes from the special
    // step (x*x): sign and payload exactly kept.
    for (const auto& f : kCos32) {
        std::vector<float> xs(16, 3e38f);
        xs[2] = f32(0xFFC12345);
        EXPECT_EQ(bits(evaluate(f.fn, xs)[2]), 0xFFC12345u) << f.name;
    }
    for (auto fn : {vyrsCos_64f_A50, vyrsCos_64f_A53}) {
        std::vector<double> xs(16, 1e300);
        xs[2] = f64(0xFFF8000000012345ull);
        EXPECT_EQ(bits(evaluate(fn, xs)[2]), 0xFFF8000000012345ull);
    }
}

TEST(CosSpecial, QuietNanRaisesInvalidOnlyInTheTail) {
    auto check = [](auto fn, auto qnan, const char* name) {
        using T = decltype(qnan);
        SCOPED_TRACE(name);
        std::vector<T> xs(16, T(0.5)), out(16);
        xs[3] = qnan;
        clearMxcsrFlags();
        fn(xs.data(), out.data(), 16);  // one full block: quiet screen
        EXPECT_FALSE(mxcsrFlags() & kInvalid);
        clearMxcsrFlags();
        fn(xs.data() + 3, out.data(), 1);  // the tail: signalling compare
        EXPECT_TRUE(mxcsrFlags() & kInvalid);
        clearMxcsrFlags();
    };
    for (const auto& f : kCos32) check(f.fn, f32(0x7FC00000), f.name);
    for (const auto& f : kCos64) check(f.fn, f64(0x7FF8000000000000ull), f.name);
}

namespace {

// Infinities at `where` (indices) of an array of len elements: every one is
// reported once with status 19 and its own index, in order; when the hook
// runs the element already holds the default NaN and later elements of
// its block are unwritten; what the hook leaves there is the final value.
template <class T>
void checkReports(UnaryFn<T> fn, const char* name, int len, std::vector<int> where, int block, T fill) {
    SCOPED_TRACE(std::string(name) + " len " + std::to_string(len));
    std::vector<T> xs(size_t(len), fill), out(size_t(len), T(-7));
    for (size_t k = 0; k < where.size(); ++k) xs[size_t(where[k])] = k % 2 ? T(-INFINITY) : T(INFINITY);
    const T dnan = sizeof(T) == 4 ? T(kNan32) : T(kNan64);
    ReportRecorder rec;
    std::vector<bool> sawNan, laterUnwritten;
    rec.onReport = [&](const Report& r) {
        T* d = static_cast<T*>(r.dst1);
        sawNan.push_back(bits(d[r.index]) == bits(dnan));
        const int end = r.index >= len / block * block ? r.index + 1 : (r.index / block + 1) * block;
        bool unwritten = true;
        for (int i = r.index + 1; i < end; ++i) unwritten = unwritten && d[i] == T(-7);
        laterUnwritten.push_back(unwritten);
        d[r.index] = T(42);
    };
    const VyrStatus st = fn(xs.data(), out.data(), len);
    EXPECT_EQ(st, vyrWarnDomain);
    ASSERT_EQ(rec.reports().size(), where.size());
    for (size_t k = 0; k < where.size(); ++k) {
        const Report& r = rec.reports()[k];
        EXPECT_EQ(r.status, vyrWarnDomain);
        EXPECT_EQ(r.index, where[k]);
        EXPECT_EQ(r.src1, xs.data());
        EXPECT_EQ(r.src2, xs.data());
        EXPECT_EQ(r.dst1, out.data());
        EXPECT_EQ(r.dst2, out.data());
        EXPECT_NE(r.context, nullptr);
        EXPECT_TRUE(sawNan[k]) << "index " << where[k];
        EXPECT_TRUE(laterUnwritten[k]) << "index " << where[k];
        EXPECT_EQ(out[size_t(where[k])], T(42)) << "read back at " << where[k];
    }
}

}  // namespace

TEST(CosSpecial, InfinitiesAreReportedInOrderAndReadBack) {
    for (const auto& f : kCos32) {
        checkReports<float>(f.fn, f.name, 40, {2, 9, 17, 35}, 16, 0.75f);
        checkReports<float>(f.fn, f.name, 5, {0, 4}, 16, 0.75f);
    }
    checkReports<double>(vyrsCos_64f_A26, "A26", 40, {2, 9, 17, 35}, 16, 0.75);
    checkReports<double>(vyrsCos_64f_A50, "A50", 40, {2, 9, 17, 35}, 16, 0.75);
    checkReports<double>(vyrsCos_64f_A53, "A53", 21, {2, 5, 9, 17, 20}, 8, 0.75);
    // The call goes on after an infinity: a later ordinary element still
    // gets its value and the status stays 19.
    std::vector<double> xs = {INFINITY, 1.0, 2.0};
    std::vector<double> out(3);
    EXPECT_EQ(vyrsCos_64f_A53(xs.data(), out.data(), 3), vyrWarnDomain);
    EXPECT_EQ(out[2], mpfrCos(2.0));
}

TEST(CosSpecial, InPlaceAndArgumentChecks) {
    for (const auto& f : kCos32) {
        std::vector<float> xs = sampleUniform(-2e4f, 2e4f, 37, 9);
        xs[4] = INFINITY;
        const std::vector<float> want = evaluate(f.fn, xs);
        std::vector<float> io = xs;
        EXPECT_EQ(f.fn(io.data(), io.data(), 37), vyrWarnDomain);
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(bits(io[i]), bits(want[i])) << i;
        float a = 1, b = 0;
        EXPECT_EQ(f.fn(&a, &b, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, nullptr, -1), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, &b, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(&a, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(b, 0.0f);
    }
    for (const auto& f : kCos64) {
        std::vector<double> xs = sampleUniform(-1e7, 1e7, 37, 9);
        xs[4] = -INFINITY;
        xs[20] = 1e200;
        const std::vector<double> want = evaluate(f.fn, xs);
        std::vector<double> io = xs;
        EXPECT_EQ(f.fn(io.data(), io.data(), 37), vyrWarnDomain);
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(bits(io[i]), bits(want[i])) << i;
        double a = 1, b = 0;
        EXPECT_EQ(f.fn(&a, &b, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, &b, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(&a, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(b, 0.0);
    }
}

// ------------------------------------------------------------ accuracy

namespace {

template <class F, class T>
void checkAccuracy(const F& f, const std::vector<T>& xs, const char* range) {
    const UlpReport rep = measureUnary(f.fn, xs, mpfr1(mpfr_cos));
    std::cout << "cos " << f.name << " " << range << ": " << rep << "\n";
    if (f.maxUlp > 0) EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << " " << range << ": " << rep.worst;
    if (f.maxRel > 0) EXPECT_LE(rep.maxRel, f.maxRel) << f.name << " " << range << ": " << rep.worst;
}

}  // namespace

TEST(CosAccuracy, Single) {
    const std::vector<float> small = sampleUniform(-1e4f, 1e4f, 300000, 1) + sampleBits(1e-30f, 4.0f, 30000, 2) +
                                     sampleBits(-4.0f, -1e-30f, 30000, 3);
    const std::vector<float> mid = sampleBits(1e4f, 1e22f, 100000, 4) + sampleBits(-1e22f, -1e4f, 50000, 5);
    const std::vector<float> huge = sampleBits(1e22f, FLT_MAX, 50000, 6) + sampleBits(-FLT_MAX, -1e22f, 20000, 7);
    for (const auto& f : kCos32) {
        checkAccuracy(f, small, "|x|<=1e4");
        checkAccuracy(f, mid, "1e4..1e22");
        checkAccuracy(f, huge, "1e22..max");
    }
}

TEST(CosAccuracy, Double) {
    const std::vector<double> small = sampleUniform(-1e4, 1e4, 300000, 11) + sampleBits(1e-300, 4.0, 30000, 12) +
                                      sampleBits(-4.0, -1e-300, 30000, 13);
    const std::vector<double> mid = sampleBits(1e4, 1e22, 100000, 14) + sampleBits(-1e22, -1e4, 50000, 15);
    const std::vector<double> huge = sampleBits(1e22, DBL_MAX, 50000, 16) + sampleBits(-DBL_MAX, -1e22, 20000, 17);
    for (const auto& f : kCos64) {
        checkAccuracy(f, small, "|x|<=1e4");
        checkAccuracy(f, mid, "1e4..1e22");
        checkAccuracy(f, huge, "1e22..max");
    }
}

// Under the caller's directed rounding (and flush-to-zero / DAZ) the
// reduction integer was once the sum with a large constant rounded the
// caller's way: the reduced argument left the polynomial's interval (cos
// 0.463 gave 0.9026 at A11 rounding down), a tiny argument got a count of
// one, huge arguments lost their index.  Each case must stay within twice
// its level's relative bound in every one of the sixteen modes.
TEST(CosModes, PlainlyRightUnderEveryCallerMode) {
    using namespace trigmodes;
    const ModeCase<float> c32[] = {
        {"A11", vyrsCos_32f_A11, 11, 0x3EED18F0u}, {"A11", vyrsCos_32f_A11, 11, 0xBEED18F0u},
        {"A21", vyrsCos_32f_A21, 21, 0x3EED18F0u}, {"A24", vyrsCos_32f_A24, 24, 0x3EED18F0u},
        {"A24", vyrsCos_32f_A24, 24, 0x0DA24260u}, {"A21", vyrsCos_32f_A21, 21, 0x461C3C00u},
    };
    expectWithinUnderModes(c32, mpfr_cos);
    const ModeCase<double> c64[] = {
        {"A26", vyrsCos_64f_A26, 26, 0x3FC32B56E200EA08ull}, {"A50", vyrsCos_64f_A50, 50, 0x3FBF2C9453372805ull},
        {"A53", vyrsCos_64f_A53, 53, 0x3FBF2C9453372805ull}, {"A53", vyrsCos_64f_A53, 53, 0x591D019C219E90C6ull},
        {"A53", vyrsCos_64f_A53, 53, 0xD91D019C219E90C6ull}, {"A50", vyrsCos_64f_A50, 50, 0x591D019C219E90C6ull},
    };
    expectWithinUnderModes(c64, mpfr_cos);
}

namespace {

// Every fast-path result carries the method's bits under round-to-nearest:
// the screen bound 10000 and its neighbour below, the points where n
// changes (odd multiples of pi/2 and one unit either side), zeros of both
// signs, and a wide sample over the fast range. Blocks hold only fast-path
// inputs, so no lane is sent the large-argument way.
TEST(Cos_32, FastPathPinnedBitForBit) {
    std::vector<float> xs = {0.0f, -0.0f, f32(0x00000001), f32(0x80800000), 1.0f, -1.0f, 10000.0f, -10000.0f,
                             f32(0x461C3FFF), f32(0xC61C3FFF), 3.14159274f, -3.14159274f};
    for (int k = -6367; k <= 6367; k += 97) {
        const float c = float((k + 0.5) * 3.14159265358979323846);
        if (!(fabsf(c) <= 10000.0f)) continue;
        for (int d = -1; d <= 1; ++d) xs.push_back(f32(bits(c) + uint32_t(d)));
    }
    xs = xs + sampleUniform(-10000.0f, 10000.0f, 20000, 61) + sampleBits(f32(0x00000001), 10000.0f, 20000, 62) +
         sampleBits(f32(0x80000001), -10000.0f, 8000, 63);
    const decltype(&vyrsCos_32f_A11) fns[] = {vyrsCos_32f_A11, vyrsCos_32f_A21, vyrsCos_32f_A24};
    const int acc[] = {11, 21, 24};
    MxcsrScope mode(kDefaultMxcsr);
    for (int v = 0; v < 3; ++v) {
        std::vector<float> got(xs.size());
        fns[v](xs.data(), got.data(), int32_t(xs.size()));
        int bad = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const float want = pins::cosFast32(acc[v], xs[i]);
            if (bits(got[i]) == bits(want)) continue;
            if (++bad <= 5)
                ADD_FAILURE() << kCos32[v].name << " x = " << hex(xs[i]) << ": got " << hex(got[i])
                              << ", the method gives " << hex(want);
        }
        EXPECT_EQ(bad, 0) << kCos32[v].name << ": results off the method among " << xs.size();
    }
}

}  // namespace
