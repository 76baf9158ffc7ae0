// Square root and reciprocal square root, single and double, every
// accuracy: the seed table, accuracy against MPFR (normal and subnormal
// inputs), the estimate-based results against the same instruction, special
// values through the block, the tail and in place, report order per family,
// padded groups, the whole-block recomputation, the mode guard, and the top
// binades of the double square root under flush-to-zero.
#include <immintrin.h>

#include <cmath>

#include "arith/sqrt_table.h"
#include "support/explog_arith.h"
#include "support/pins_root.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {


struct F32 { const char* name; UnaryFn<float> fn; };
struct F64 { const char* name; UnaryFn<double> fn; };
const F32 kSqrtF[] = {{"Sqrt32 A11", vyrsSqrt_32f_A11}, {"Sqrt32 A21", vyrsSqrt_32f_A21}, {"Sqrt32 A24", vyrsSqrt_32f_A24}};
const F64 kSqrtD[] = {{"Sqrt64 A26", vyrsSqrt_64f_A26}, {"Sqrt64 A50", vyrsSqrt_64f_A50}, {"Sqrt64 A53", vyrsSqrt_64f_A53}};
const F32 kRsqF[] = {{"InvSqrt32 A11", vyrsInvSqrt_32f_A11}, {"InvSqrt32 A21", vyrsInvSqrt_32f_A21},
                     {"InvSqrt32 A24", vyrsInvSqrt_32f_A24}};
const F64 kRsqD[] = {{"InvSqrt64 A26", vyrsInvSqrt_64f_A26}, {"InvSqrt64 A50", vyrsInvSqrt_64f_A50},
                     {"InvSqrt64 A53", vyrsInvSqrt_64f_A53}};

void mpfrRecSqrt(mpfr_t r, const mpfr_t x) { mpfr_rec_sqrt(r, x, MPFR_RNDN); }

// The bound of each accuracy: a relative error for A11 and A26, ulps for
// the others.
struct Bound { double rel, ulp; };
const Bound kBoundF[3] = {{0x1p-11, 0}, {0, 4}, {0, 1}};
const Bound kBoundD[3] = {{0x1p-26, 0}, {0, 4}, {0, 1}};

void expectWithin(const UlpReport& r, Bound b, const std::string& what) {
    if (b.rel > 0) EXPECT_LE(r.maxRel, b.rel) << what << " " << r;
    else EXPECT_LE(r.maxUlp, b.ulp) << what << " " << r;
    printf("%-28s worst %.3f ulp (rel %.3g)\n", what.c_str(), r.maxUlp, r.maxRel);
}

// ------------------------------------------------------------ table
TEST(Sqrt, SeedTableSampleRows) {
    using vyr::arith_sqrt::sqrtSeedTable;
    const struct { int j; double v; } rows[] = {{0, 1.0},          {1, 0.998046875},   {255, 0.7080078125},
                                                {256, 0.70703125}, {257, 0.70556640625}, {511, 0.50048828125}};
    for (const auto& r : rows) EXPECT_EQ(sqrtSeedTable[r.j], r.v) << r.j;
}

// ------------------------------------------------------------ accuracy
TEST(Sqrt, AccuracySingle) {
    const auto normals = sampleBits(f32(0x00800000u), kMax32, 600000, 1) + sampleBits(1.0f, 4.0f, 200000, 2);
    const auto subnormals = sampleBits(f32(1u), f32(0x007FFFFFu), 100000, 3);
    for (int v = 0; v < 3; ++v) {
        expectWithin(measureUnary(kSqrtF[v].fn, normals, mpfr1(mpfr_sqrt)), kBoundF[v], kSqrtF[v].name);
        // Subnormals go through the element routine: correctly rounded.
        UlpReport s = measureUnary(kSqrtF[v].fn, subnormals, mpfr1(mpfr_sqrt));
        EXPECT_EQ(s.incorrect, 0u) << kSqrtF[v].name << " " << s;
        expectWithin(measureUnary(kRsqF[v].fn, normals, mpfrRecSqrt), kBoundF[v], kRsqF[v].name);
        expectWithin(measureUnary(kRsqF[v].fn, subnormals, mpfrRecSqrt), kBoundF[v],
                     std::string(kRsqF[v].name) + " subnormal");
    }
}

TEST(Sqrt, AccuracyDouble) {
    const auto normals = sampleBits(f64(0x0010000000000000ull), kMax64, 400000, 4) + sampleBits(1.0, 4.0, 200000, 5);
    const auto subnormals = sampleBits(f64(1ull), f64(0x000FFFFFFFFFFFFFull), 100000, 6);
    for (int v = 0; v < 3; ++v) {
        expectWithin(measureUnary(kSqrtD[v].fn, normals, mpfr1(mpfr_sqrt)), kBoundD[v], kSqrtD[v].name);
        expectWithin(measureUnary(kSqrtD[v].fn, subnormals, mpfr1(mpfr_sqrt)), Bound{0, 1},
                     std::string(kSqrtD[v].name) + " subnormal");
        expectWithin(measureUnary(kRsqD[v].fn, normals, mpfrRecSqrt), kBoundD[v], kRsqD[v].name);
        expectWithin(measureUnary(kRsqD[v].fn, subnormals, mpfrRecSqrt), kBoundD[v],
                     std::string(kRsqD[v].name) + " subnormal");
    }
}

// The vector paths have intermediates at or below the smallest normal near
// the ends of the range (y*y of the seed for the largest inputs, the low
// part of the split x in A53, the residual of Sqrt A24 for the smallest).
// Exact under gradual underflow; under the caller's flush-to-zero (Sqrt) or
// denormals-are-zero (both) those elements take the element routines, so no
// result is lost, and the default mode keeps the vector paths.
TEST(Sqrt, EndsOfTheRangeUnderFlushModes) {
    const auto xd = sampleBits(0x1p1020, kMax64, 50000, 7) + sampleBits(0x1p-1022, 0x1p-960, 50000, 8) +
                    std::vector<double>{kMax64, 0x1p1022, 0x1p1021, 0x1p-1022, 0x1.fffffffffffffp-971};
    const auto xf = sampleBits(0x1p124f, kMax32, 50000, 9) + sampleBits(0x1p-126f, 0x1p-95f, 50000, 10) +
                    std::vector<float>{kMax32, 0x1p-126f, 0x1p125f};
    for (uint32_t mode : {uint32_t(kDefaultMxcsr), kDefaultMxcsr | kFtz, kDefaultMxcsr | kDaz,
                          kDefaultMxcsr | kFtz | kDaz}) {
        MxcsrScope scope(mode);
        char what[64];
        for (int v = 0; v < 3; ++v) {
            snprintf(what, sizeof what, "%s mxcsr %04X", kSqrtD[v].name, mode);
            expectWithin(measureUnary(kSqrtD[v].fn, xd, mpfr1(mpfr_sqrt)), kBoundD[v], what);
            snprintf(what, sizeof what, "%s mxcsr %04X", kRsqD[v].name, mode);
            expectWithin(measureUnary(kRsqD[v].fn, xd, mpfrRecSqrt), kBoundD[v], what);
            snprintf(what, sizeof what, "%s mxcsr %04X", kSqrtF[v].name, mode);
            expectWithin(measureUnary(kSqrtF[v].fn, xf, mpfr1(mpfr_sqrt)), kBoundF[v], what);
            snprintf(what, sizeof what, "%s mxcsr %04X", kRsqF[v].name, mode);
            expectWithin(measureUnary(kRsqF[v].fn, xf, mpfrRecSqrt), kBoundF[v], what);
        }
    }
    // The largest double goes through the vector path in the default mode:
    // the same value in a block and alone.
    const double tolerance[3] = {0x1p-26, 0x1p-50, 0x1p-52};
    for (int v = 0; v < 3; ++v) {
        const auto& f = kSqrtD[v];
        double x[9], r[9], one;
        for (double& e : x) e = kMax64;
        ASSERT_EQ(f.fn(x, r, 9), vyrOk);
        ASSERT_EQ(f.fn(x, &one, 1), vyrOk);
        EXPECT_EQ(bits(r[0]), bits(one)) << f.name;
        EXPECT_NEAR(r[0], 1.3407807929942596e154, 1.3407807929942596e154 * tolerance[v]) << f.name;
    }
}

// A position never changes a value: blocks and leftovers agree.
template <class T>
void checkPositionIndependent(const char* name, UnaryFn<T> fn, const std::vector<T>& xs) {
    std::vector<T> all(xs.size());
    ASSERT_EQ(fn(xs.data(), all.data(), int32_t(xs.size())), vyrOk);
    for (size_t i = 0; i < xs.size(); i += 37) {
        T one;
        ASSERT_EQ(fn(&xs[i], &one, 1), vyrOk);
        ASSERT_EQ(bits(one), bits(all[i])) << name << " " << hex(xs[i]);
    }
}

TEST(Sqrt, BlocksAndLeftoversAgree) {
    const auto xf = sampleBits(f32(0x00800000u), kMax32, 20003, 8);
    const auto xd = sampleBits(f64(0x0010000000000000ull), kMax64, 20003, 9);
    for (const auto& f : kSqrtF) checkPositionIndependent(f.name, f.fn, xf);
    for (const auto& f : kSqrtD) checkPositionIndependent(f.name, f.fn, xd);
    for (const auto& f : kRsqF) checkPositionIndependent(f.name, f.fn, xf);
    for (const auto& f : kRsqD) checkPositionIndependent(f.name, f.fn, xd);
}

// ------------------------------------------------------------ estimates
TEST(Sqrt, FollowsTheProcessorEstimate) {
    // Sqrt A11 is x * est(x); InvSqrt A11 is est(x); A21 one Newton step.
    const auto xs = sampleBits(f32(0x00800000u), f32(0x7F7FF001u), 9999, 10);
    std::vector<float> s11(xs.size()), r11(xs.size()), r21(xs.size());
    ASSERT_EQ(vyrsSqrt_32f_A11(xs.data(), s11.data(), int32_t(xs.size())), vyrOk);
    ASSERT_EQ(vyrsInvSqrt_32f_A11(xs.data(), r11.data(), int32_t(xs.size())), vyrOk);
    ASSERT_EQ(vyrsInvSqrt_32f_A21(xs.data(), r21.data(), int32_t(xs.size())), vyrOk);
    for (size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i], y = rsqrtEstimate(x);
        ASSERT_EQ(bits(s11[i]), bits(x * y)) << hex(x);
        ASSERT_EQ(bits(r11[i]), bits(y)) << hex(x);
        ASSERT_EQ(bits(r21[i]), bits((y * -0.5f) * ((x * y) * y - 3.0f))) << hex(x);
    }
    checkCasesUnary(vyrsSqrt_32f_A11, {{4.0f, 4.0f * rsqrtEstimate(4.0f), vyrOk}});
    // The 4094 largest singles are flagged by the InvSqrt A11/A21 screen;
    // the group routine gives them the vector path's value.
    checkCasesUnary(vyrsInvSqrt_32f_A11, {{kMax32, rsqrtEstimate(kMax32), vyrOk}});
    const float y = rsqrtEstimate(kMax32);
    checkCasesUnary(vyrsInvSqrt_32f_A21, {{kMax32, (y * -0.5f) * ((kMax32 * y) * y - 3.0f), vyrOk}});
    // The smallest subnormal: est(2^-23) * 2^63.
    checkCasesUnary(vyrsInvSqrt_32f_A11, {{f32(1u), rsqrtEstimate(0x1p-23f) * 0x1p63f, vyrOk}});
}

// ------------------------------------------------------------ specials
TEST(Sqrt, SpecialValues) {
    const float qn = f32(0xFFC00123u), sn = f32(0x7F800123u);
    const double dqn = f64(0xFFF8000000000123ull), dsn = f64(0x7FF0000000000123ull);
    for (const auto& f : kSqrtF) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {{0.0f, 0.0f, vyrOk},
                               {-0.0f, -0.0f, vyrOk},
                               {kInf32, kInf32, vyrOk},
                               {-kInf32, kNan32, vyrWarnDomain},
                               {-1.0f, kNan32, vyrWarnDomain},
                               {f32(0x80000001u), kNan32, vyrWarnDomain},
                               {qn, qn, vyrOk},
                               {sn, f32(0x7FC00123u), vyrOk},
                               {f32(1u), 0x1.6a09e6p-75f, vyrOk}});  // nearest to 2^-74.5
    }
    for (const auto& f : kSqrtD) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {{0.0, 0.0, vyrOk},
                               {-0.0, -0.0, vyrOk},
                               {kInf64, kInf64, vyrOk},
                               {-kInf64, kNan64, vyrWarnDomain},
                               {-2.0, kNan64, vyrWarnDomain},
                               {f64(0x8000000000000001ull), kNan64, vyrWarnDomain},
                               {dqn, dqn, vyrOk},
                               {dsn, f64(0x7FF8000000000123ull), vyrOk},
                               {f64(1ull), 0x1p-537, vyrOk}});
    }
    for (const auto& f : kRsqF) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {{0.0f, kInf32, vyrWarnPole},
                               {-0.0f, -kInf32, vyrWarnPole},
                               {kInf32, 0.0f, vyrOk},
                               {-kInf32, kNan32, vyrWarnDomain},
                               {-2.0f, kNan32, vyrWarnDomain},
                               {f32(0x80000001u), kNan32, vyrWarnDomain},
                               {qn, qn, vyrOk},
                               {sn, f32(0x7FC00123u), vyrOk}});
    }
    for (const auto& f : kRsqD) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {{0.0, kInf64, vyrWarnPole},
                               {-0.0, -kInf64, vyrWarnPole},
                               {kInf64, 0.0, vyrOk},
                               {-kInf64, kNan64, vyrWarnDomain},
                               {-2.0, kNan64, vyrWarnDomain},
                               {f64(0x8000000000000001ull), kNan64, vyrWarnDomain},
                               {dqn, dqn, vyrOk},
                               {dsn, f64(0x7FF8000000000123ull), vyrOk}});
    }
    // The smallest subnormal single: InvSqrt A24 gives the single nearest
    // to 2^74.5.
    checkCasesUnary(vyrsInvSqrt_32f_A24, {{f32(1u), 0x1.6a09e6p74f, vyrOk}});
}

// ------------------------------------------------------------ reports
struct Seen { int32_t status, index; };

template <class T>
std::vector<Seen> reportsOf(UnaryFn<T> fn, std::vector<T> x, VyrStatus* st, std::vector<T>* out = nullptr) {
    std::vector<T> d(x.size());
    ReportRecorder rec;
    *st = fn(x.data(), d.data(), int32_t(x.size()));
    std::vector<Seen> s;
    for (const Report& r : rec.reports()) {
        EXPECT_EQ(r.src1, x.data());
        EXPECT_EQ(r.src2, x.data());
        EXPECT_EQ(r.dst1, d.data());
        EXPECT_EQ(r.dst2, d.data());
        s.push_back({r.status, r.index});
    }
    if (out) *out = d;
    return s;
}

bool operator==(const Seen& a, const Seen& b) { return a.status == b.status && a.index == b.index; }
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << "(" << s.status << "," << s.index << ")"; }

TEST(Sqrt, SqrtReportsNegativesInOrder) {
    std::vector<float> x(16, 2.0f);
    x[5] = -1.0f;
    x[12] = -kInf32;
    for (const auto& f : kSqrtF) {
        VyrStatus st;
        std::vector<float> d;
        auto s = reportsOf(f.fn, x, &st, &d);
        EXPECT_EQ(st, vyrWarnDomain) << f.name;
        EXPECT_EQ(s, (std::vector<Seen>{{19, 5}, {19, 12}})) << f.name;
        EXPECT_EQ(bits(d[5]), 0xFFC00000u);
        EXPECT_EQ(bits(d[12]), 0xFFC00000u);
    }
    std::vector<double> y(13, 2.0);
    y[2] = -1.0;
    y[11] = -0.5;
    for (const auto& f : kSqrtD) {
        VyrStatus st;
        auto s = reportsOf(f.fn, y, &st);
        EXPECT_EQ(st, vyrWarnDomain) << f.name;
        EXPECT_EQ(s, (std::vector<Seen>{{19, 2}, {19, 11}})) << f.name;
    }
    // The invalid flag is raised; the value the hook leaves is the result.
    for (const auto& f : kSqrtF) {
        clearMxcsrFlags();
        std::vector<float> d(16);
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<float*>(r.dst1)[r.index] = 42.0f; };
        EXPECT_EQ(f.fn(x.data(), d.data(), 16), vyrWarnDomain);
        EXPECT_TRUE(mxcsrFlags() & kInvalid);
        EXPECT_EQ(d[5], 42.0f) << f.name;
        EXPECT_EQ(d[12], 42.0f) << f.name;
    }
}

// Within a block: InvSqrt A11/A21 report lane by lane, A24 all poles then
// all domain errors; the double variants element by element.
TEST(Sqrt, InvSqrtReportOrders) {
    std::vector<float> x(8, 2.0f);
    x[1] = -1.0f;
    x[5] = 0.0f;
    VyrStatus st;
    for (auto fn : {vyrsInvSqrt_32f_A11, vyrsInvSqrt_32f_A21}) {
        EXPECT_EQ(reportsOf(fn, x, &st), (std::vector<Seen>{{19, 1}, {18, 5}}));
        EXPECT_EQ(st, vyrWarnPole);
    }
    EXPECT_EQ(reportsOf(vyrsInvSqrt_32f_A24, x, &st), (std::vector<Seen>{{18, 5}, {19, 1}}));
    EXPECT_EQ(st, vyrWarnDomain);
    std::vector<double> y(8, 2.0);
    y[1] = -1.0;
    y[5] = 0.0;
    for (const auto& f : kRsqD) {
        EXPECT_EQ(reportsOf(f.fn, y, &st), (std::vector<Seen>{{19, 1}, {18, 5}})) << f.name;
        EXPECT_EQ(st, vyrWarnPole) << f.name;
    }
    // In the tails: one element at a time, every variant.
    std::vector<float> t(8 + 3, 2.0f);
    t[9] = 0.0f;
    t[10] = -3.0f;
    for (const auto& f : kRsqF) {
        EXPECT_EQ(reportsOf(f.fn, t, &st), (std::vector<Seen>{{18, 9}, {19, 10}})) << f.name;
        EXPECT_EQ(st, vyrWarnDomain) << f.name;
    }
    // The value the hook leaves is the result.
    for (const auto& f : kRsqF) {
        std::vector<float> d(8);
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<float*>(r.dst1)[r.index] = 42.0f; };
        f.fn(x.data(), d.data(), 8);
        EXPECT_EQ(d[1], 42.0f) << f.name;
        EXPECT_EQ(d[5], 42.0f) << f.name;
    }
    for (const auto& f : kRsqD) {
        std::vector<double> d(8);
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<double*>(r.dst1)[r.index] = 42.0; };
        f.fn(y.data(), d.data(), 8);
        EXPECT_EQ(d[1], 42.0) << f.name;
        EXPECT_EQ(d[5], 42.0) << f.name;
    }
}

// Groups of four after the blocks; the last one to three elements in a
// group padded with 3.0, which is never written nor reported.
TEST(Sqrt, InvSqrtPaddedGroups) {
    for (auto fn : {vyrsInvSqrt_32f_A11, vyrsInvSqrt_32f_A21}) {
        for (int len : {1, 2, 3, 5, 7, 11, 15}) {
            std::vector<float> x(len + 4, 0.0f), d(len + 4, 7.0f);
            for (int i = 0; i < len; ++i) x[i] = 4.0f + float(i);
            x[len - 1] = -0.0f;
            ReportRecorder rec;
            EXPECT_EQ(fn(x.data(), d.data(), len), vyrWarnPole);
            ASSERT_EQ(rec.reports().size(), 1u) << len;
            EXPECT_EQ(rec.reports()[0].index, len - 1);
            EXPECT_EQ(d[len - 1], -kInf32);
            for (int i = len; i < len + 4; ++i) EXPECT_EQ(d[i], 7.0f) << len;
            for (int i = 0; i + 1 < len; ++i) EXPECT_NEAR(d[i], 1.0 / std::sqrt(4.0 + i), 1e-3) << len;
        }
    }
}

// A24: a flagged block is recomputed in double, so 4.0 there is exactly
// 0.5; elsewhere it gets the vector formula.
TEST(Sqrt, InvSqrtA24WholeBlockRecompute) {
    const float y = f32(bits(rsqrtEstimate(4.0f)) & 0xFFFF8000u);
    const float t = 4.0f * (y * y) - 1.0f;
    const float p = ((-0.3125f * t + 0.375f) * t - 0.5f) * t;
    const float formula = p * y + y;
    std::vector<float> x(8, 4.0f), d(8);
    ASSERT_EQ(vyrsInvSqrt_32f_A24(x.data(), d.data(), 8), vyrOk);
    for (float v : d) EXPECT_EQ(bits(v), bits(formula));
    ASSERT_EQ(vyrsInvSqrt_32f_A24(x.data(), d.data(), 3), vyrOk);
    EXPECT_EQ(bits(d[2]), bits(formula));
    x[6] = 0.0f;
    ASSERT_EQ(vyrsInvSqrt_32f_A24(x.data(), d.data(), 8), vyrWarnPole);
    EXPECT_EQ(d[0], 0.5f);
    EXPECT_EQ(d[7], 0.5f);
    EXPECT_EQ(d[6], kInf32);
}

TEST(Sqrt, InvSqrtA26AndA50Identical) {
    const auto xs = sampleBits(f64(1ull), kMax64, 50001, 11);
    std::vector<double> a(xs.size()), b(xs.size());
    ASSERT_EQ(vyrsInvSqrt_64f_A26(xs.data(), a.data(), int32_t(xs.size())), vyrOk);
    ASSERT_EQ(vyrsInvSqrt_64f_A50(xs.data(), b.data(), int32_t(xs.size())), vyrOk);
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(a[i]), bits(b[i])) << i;
}

// ------------------------------------------------------------ modes
// InvSqrt computes in round to nearest whatever the caller set, and gives
// back the caller's MXCSR (flags included) and x87 control word; Sqrt runs
// under the caller's mode.
TEST(Sqrt, ModeGuardAndCallerMode) {
    const auto xf = sampleBits(0x1p-10f, 0x1p10f, 1001, 12) + std::vector<float>{0.0f, -1.0f};
    const auto xd = sampleBits(0x1p-10, 0x1p10, 1001, 13) + std::vector<double>{0.0, -1.0};
    std::vector<std::vector<float>> wantF;
    std::vector<std::vector<double>> wantD;
    for (const auto& f : kRsqF) {
        std::vector<float> d(xf.size());
        f.fn(xf.data(), d.data(), int32_t(xf.size()));
        wantF.push_back(d);
    }
    for (const auto& f : kRsqD) {
        std::vector<double> d(xd.size());
        f.fn(xd.data(), d.data(), int32_t(xd.size()));
        wantD.push_back(d);
    }
    for (uint32_t mode : {0x1F80u | kRoundZero, 0x1F80u | kRoundUp | kFtz, 0x1F80u | kRoundDown}) {
        const uint32_t entry = mode | kOverflow;
        X87Scope x87(0x037F);
        for (int v = 0; v < 3; ++v) {
            std::vector<float> d(xf.size());
            std::vector<double> e(xd.size());
            {
                MxcsrScope scope(entry);
                EXPECT_EQ(kRsqF[v].fn(xf.data(), d.data(), int32_t(xf.size())), vyrWarnDomain);
                EXPECT_EQ(mxcsr(), entry) << kRsqF[v].name;
                EXPECT_EQ(kRsqD[v].fn(xd.data(), e.data(), int32_t(xd.size())), vyrWarnDomain);
                EXPECT_EQ(mxcsr(), entry) << kRsqD[v].name;
                EXPECT_EQ(x87cw(), 0x037F);
            }
            for (size_t i = 0; i < xf.size(); ++i) ASSERT_EQ(bits(d[i]), bits(wantF[v][i])) << kRsqF[v].name;
            for (size_t i = 0; i < xd.size(); ++i) ASSERT_EQ(bits(e[i]), bits(wantD[v][i])) << kRsqD[v].name;
        }
    }
    // Already in the target mode: the hook's flags stay.
    {
        MxcsrScope scope(kDefaultMxcsr);
        std::vector<double> e(xd.size());
        kRsqD[0].fn(xd.data(), e.data(), int32_t(xd.size()));
        EXPECT_TRUE(mxcsrFlags() & kDivZero);
        EXPECT_TRUE(mxcsrFlags() & kInvalid);
    }
    // Sqrt is unguarded: round up and round down differ somewhere.
    std::vector<float> up(xf.size()), down(xf.size());
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundUp);
        vyrsSqrt_32f_A24(xf.data(), up.data(), int32_t(xf.size()));
    }
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundDown);
        vyrsSqrt_32f_A24(xf.data(), down.data(), int32_t(xf.size()));
    }
    int differ = 0;
    for (size_t i = 0; i + 2 < xf.size(); ++i) differ += bits(up[i]) != bits(down[i]);
    EXPECT_GT(differ, 0);
}

TEST(Sqrt, Checks) {
    for (const auto& f : kSqrtF) EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
    for (const auto& f : kRsqD) EXPECT_EQ(f.fn(nullptr, nullptr, -1), vyrErrBadLength);
    float x[4] = {1, 1, 1, 1};
    double d[4] = {5, 5, 5, 5};
    EXPECT_EQ(vyrsSqrt_32f_A24(nullptr, x, 3), vyrErrNullPointer);
    EXPECT_EQ(vyrsInvSqrt_32f_A11(x, nullptr, 4), vyrErrNullPointer);
    EXPECT_EQ(vyrsInvSqrt_64f_A53(d, nullptr, 4), vyrErrNullPointer);
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(d[0], 5.0);
}

}  // namespace

// The largest doubles under every caller rounding: the product x p is formed
// at a quarter of x, so rounding up cannot take it to +inf.
TEST(Sqrt, LargestDoublesUnderEveryRounding) {
    const uint64_t xs[] = {0x7FEFFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFEull, 0x7FE0000000000001ull};
    const uint32_t modes[] = {kRoundNearest, kRoundDown, kRoundUp, kRoundZero};
    const int bits[] = {26, 50, 53};
    for (int k = 0; k < 3; ++k)
        for (uint64_t xb : xs)
            for (uint32_t mode : modes) {
                double x[9], r[9];
                for (double& v : x) v = f64(xb);
                {
                    MxcsrScope scope(kDefaultMxcsr | mode);
                    ASSERT_EQ(kSqrtD[k].fn(x, r, 9), vyrOk);
                }
                const long double want = sqrtl((long double)x[0]);
                for (int i = 0; i < 9; ++i) {
                    ASSERT_TRUE(std::isfinite(r[i])) << kSqrtD[k].name << " mode " << mode << " lane " << i;
                    EXPECT_LE(fabsl((r[i] - want) / want), 4 * ldexpl(1.0L, -bits[k]))
                        << kSqrtD[k].name << " mode " << mode << " lane " << i;
                }
            }
}

namespace {

// The single reciprocal square root's vector formulas pin every bit under
// round-to-nearest: both ends of the screened range (A11 and A21 stop at
// 0x7F7FF001; A24 takes every positive normal), powers of two and their
// neighbours where the estimate's table turns over, and a wide sample. A
// block holds only unflagged inputs.
TEST(InvSqrt_32, VectorFormulasPinnedBitForBit) {
    std::vector<float> xs = {f32(0x00800000), f32(0x00800001), f32(0x7F7FF001), f32(0x7F7FF000), 1.0f, 4.0f,
                             2.0f, 0.25f, f32(0x3F7FFFFF), f32(0x3F800001), f32(0x407FFFFF), f32(0x40800001)};
    xs = xs + sampleBits(f32(0x00800000), f32(0x7F7FF001), 24000, 81) + sampleUniform(0.25f, 4.0f, 16000, 82);
    std::vector<float> top = xs;
    for (uint32_t b = 0x7F7FF002; b <= 0x7F7FFFFF; b += 13) top.push_back(f32(b));
    top.push_back(f32(0x7F7FFFFF));
    while (top.size() % 8) top.push_back(1.0f);
    const decltype(&vyrsInvSqrt_32f_A11) fns[] = {vyrsInvSqrt_32f_A11, vyrsInvSqrt_32f_A21, vyrsInvSqrt_32f_A24};
    const int acc[] = {11, 21, 24};
    const char* names[] = {"InvSqrt_32f_A11", "InvSqrt_32f_A21", "InvSqrt_32f_A24"};
    {
        MxcsrScope mode(kDefaultMxcsr);
        for (int v = 0; v < 3; ++v) {
            const std::vector<float>& in = v == 2 ? top : xs;
            std::vector<float> got(in.size());
            fns[v](in.data(), got.data(), int32_t(in.size()));
            int bad = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                const float want = pins::invSqrtVector32(acc[v], in[i]);
                if (bits(got[i]) == bits(want)) continue;
                if (++bad <= 5)
                    ADD_FAILURE() << names[v] << " x = " << hex(in[i]) << ": got " << hex(got[i])
                                  << ", the method gives " << hex(want);
            }
            EXPECT_EQ(bad, 0) << names[v] << ": results off the method among " << in.size();
        }
    }
}

}  // namespace
