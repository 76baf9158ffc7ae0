// Inverse hyperbolic sine, single and double, every accuracy: tables,
// special values, the branch and block boundaries, the mode guards (MXCSR
// and, for the extended-precision variant, the x87 control word), and
// accuracy against MPFR.
#include <math.h>

#include <iostream>

#include "hyperbolic/hyp_tables.h"
#include "support/hyper_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::hyptab;

namespace {

const bool kWatchdog = (hyptest::installWatchdog(90), true);

// 0: bounded by the relative error of its bits
using Fn32 = UnaryVariant<float>;
using Fn64 = UnaryVariant<double>;

const Fn32 kAsinh32[] = HYPTEST_ACCURACIES_32F("", vyrsAsinh_32f);
const Fn64 kAsinh64[] = HYPTEST_ACCURACIES_64F("", vyrsAsinh_64f);


// ------------------------------------------------------------ tables
TEST(AsinhTables, Rows) {
    // The reciprocal table: r_j on the 2^-12 grid, hi_j on the 2^-43 grid.
    for (int bitsOfAcc : {26, 50}) {
        const double(*t)[4] = tab::asinhRcpTable_64f(bitsOfAcc);
        EXPECT_EQ(t[0][0], 1.0);
        EXPECT_EQ(t[0][2], 0.0);
        EXPECT_EQ(t[0][3], 0.0);
        EXPECT_EQ(t[1][0], 0.984619140625);
        EXPECT_EQ(t[1][2], 0.015500371845973859);
        EXPECT_EQ(t[1][3], 1.7089530858329223e-15);
        EXPECT_EQ(t[64][0], 0.5);
        EXPECT_EQ(bits(t[64][2]), 0x3FE62E42FEFA3800u);
        EXPECT_EQ(bits(t[64][3]), 0x3D2EF35793C76730u);
        for (int j = 0; j <= 64; ++j) {
            EXPECT_EQ(t[j][0], t[j][1]) << j;
            EXPECT_EQ(ldexp(t[j][0], 12), nearbyint(ldexp(t[j][0], 12))) << j;
            EXPECT_EQ(ldexp(t[j][2], 43), nearbyint(ldexp(t[j][2], 43))) << j;
        }
    }
    EXPECT_NE(tab::asinhRcpTable_64f(26), tab::asinhRcpTable_64f(50));
    // The cubic table: records 0 and 255 as given, record 1 and 128 close
    // to the given fits on their intervals.
    const double(*c)[4] = tab::lnCubicTable_32f_Asinh();
    EXPECT_EQ(c[0][0], -11.0 / 6);
    EXPECT_EQ(c[0][1], 3.0);
    EXPECT_EQ(c[0][2], -1.5);
    EXPECT_EQ(c[0][3], 1.0 / 3);
    EXPECT_EQ(c[255][0], -1.1401861527733881);
    EXPECT_EQ(c[255][1], 1.5);
    EXPECT_EQ(c[255][2], -0.375);
    EXPECT_EQ(c[255][3], 0.041666666666666664);
    const double r1[4] = {-1.8275761931406556, 2.9827772605822109, -1.4828257624682419, 0.32762469526931781};
    const double r128[4] = {-1.4265684385807409, 1.9974018339547466, -0.66493549364471016, 0.098380935246658391};
    for (auto [j, g] : {std::pair<int, const double*>{1, r1}, {128, r128}})
        for (int i = 0; i <= 16; ++i) {
            const double m = 1 + (j + i / 16.0) / 256;
            const double ours = ((c[j][3] * m + c[j][2]) * m + c[j][1]) * m + c[j][0];
            const double theirs = ((g[3] * m + g[2]) * m + g[1]) * m + g[0];
            EXPECT_LE(fabs(ours - theirs), 1.5e-12) << j << " " << m;
            EXPECT_LE(fabs(ours - log(m)), 1e-12) << j << " " << m;
        }
    EXPECT_NE(c, tab::lnCubicTable_32f_Acosh());
    EXPECT_EQ(memcmp(c, tab::lnCubicTable_32f_Acosh(), sizeof(double[256][4])), 0);
    // The pipeline's log records.
    const double(*l)[3] = tab::logRecords_64f_Asinh53();
    EXPECT_EQ(l[0][0], 0.0);
    EXPECT_EQ(l[0][1], 0.0);
    EXPECT_EQ(l[0][2], 1.0);
    EXPECT_EQ(l[128][2], 256.0 / 384);
    EXPECT_LE(l[128][0], log(1.5));
}

// ------------------------------------------------------------ special values
TEST(Asinh32, Cases) {
    const std::vector<Case1<float>> cases = {
        {0.0f, 0.0f, vyrOk},
        {-0.0f, -0.0f, vyrOk},
        {f32(0x00000001), f32(0x00000001), vyrOk},
        {f32(0x807FFFFF), f32(0x807FFFFF), vyrOk},
        {f32(0x7F800000), f32(0x7F800000), vyrOk},
        {f32(0xFF800000), f32(0xFF800000), vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7F812345), vyrOk},  // a signalling NaN stays signalling
        {f32(0xFF812345), f32(0xFF812345), vyrOk},
    };
    for (const auto& f : kAsinh32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, 7.0f);  // in blocks of the float path (A24)
    }
    // A24 copies every |x| below 2^-27.
    checkCasesUnary(vyrsAsinh_32f_A24, {{f32(0x31FFFFFF), f32(0x31FFFFFF), vyrOk},
                                        {f32(0xB1FFFFFF), f32(0xB1FFFFFF), vyrOk}});
}

TEST(Asinh64, Cases) {
    const std::vector<Case1<double>> cases = {
        {0.0, 0.0, vyrOk},
        {-0.0, -0.0, vyrOk},
        {f64(1), f64(1), vyrOk},
        {f64(0x800FFFFFFFFFFFFF), f64(0x800FFFFFFFFFFFFF), vyrOk},
        {f64(0x7FF0000000000000), f64(0x7FF0000000000000), vyrOk},
        {f64(0xFFF0000000000000), f64(0xFFF0000000000000), vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},  // quieted
        {f64(0xFFF0000000000001), f64(0xFFF8000000000001), vyrOk},
    };
    for (const auto& f : kAsinh64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, 3.0);
    }
}

// Results around each branch point and block rule: accurate on both sides,
// equal in a block and alone wherever the method says so.
TEST(Asinh32, BranchPointsAndBlocks) {
    const uint32_t points[] = {0x3F99999A, 0x3F99999B, 0x3F800000, 0x3F800001, 0x5F7FFFFE, 0x5F7FFFFF,
                               0x5F800000, 0x5F0AC723, 0x5F0AC724, 0x40800000, 0x407FFFFF, 0x32000000,
                               0x31FFFFFF, 0x7F7FFFFF};
    for (const auto& f : kAsinh32)
        for (uint32_t p : points)
            for (uint32_t s : {0u, 0x80000000u}) {
                const float x = f32(p | s);
                std::vector<float> blk(8, x), alone(1, x), rb(8), ra(1);
                f.fn(blk.data(), rb.data(), 8);
                f.fn(alone.data(), ra.data(), 1);
                const double want = correctlyRounded(mpfr1(mpfr_asinh), x);
                const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(fabs(want), -23) : fabs(want) * f.maxRel;
                EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " block " << hex(x);
                EXPECT_LE(fabs(ra[0] - want), tol) << f.name << " alone " << hex(x);
                // Only A11 at 2^64 - 2^40 and A24 (float path in a block of
                // [4, Inf), the estimate's last bit) may differ.
                if (f.fn == vyrsAsinh_32f_A21) EXPECT_EQ(bits(rb[0]), bits(ra[0])) << hex(x);
            }
    // A24: 4.0 in a block of [4, Inf) takes the float path, in any other
    // block the double path; both accurate.
    std::vector<float> allBig(8, 4.0f), mixed(8, 4.0f), r1(8), r2(8);
    mixed[7] = 1.0f;
    vyrsAsinh_32f_A24(allBig.data(), r1.data(), 8);
    vyrsAsinh_32f_A24(mixed.data(), r2.data(), 8);
    EXPECT_LE(fabs(r1[0] - correctlyRounded(mpfr1(mpfr_asinh), 4.0f)), ldexp(2.0, -23));
    EXPECT_EQ(bits(r2[0]), bits(correctlyRounded(mpfr1(mpfr_asinh), 4.0f)));
    // A NaN in a block leaves the other seven as they are.
    for (const auto& f : kAsinh32) {
        std::vector<float> a = {0.3f, -2.0f, 5.0f, 1e20f, 0.001f, -7.5f, 1.1f, 3.0f}, ra(8), rn(8);
        f.fn(a.data(), ra.data(), 8);
        a[5] = f32(0x7FC00000);
        f.fn(a.data(), rn.data(), 8);
        for (int k = 0; k < 8; ++k)
            if (k != 5) EXPECT_EQ(bits(ra[k]), bits(rn[k])) << f.name << " " << k;
    }
}

TEST(Asinh64, BranchPointsAndBlocks) {
    // A26: 0.5625 takes the logarithm, the double below the rational; 1e154
    // takes ln|x| + ln 2.  A53: 2^-9 the pipeline, below it the series.
    const double points[] = {f64(0x7FEFFFFFFFFFFFFF), 0.5625, f64(0x3FE1FFFFFFFFFFFF), 1e154, f64(0x5FE7DDDF6B095FF0),
                             ldexp(1.0, -9), f64(0x3F5FFFFFFFFFFFFF), 1.0, 2.0, 1e-5, 1e300};
    for (const auto& f : kAsinh64)
        for (double p : points)
            for (double x : {p, -p}) {
                std::vector<double> blk(8, x), rb(8);
                double ra;
                f.fn(blk.data(), rb.data(), 8);
                f.fn(&x, &ra, 1);
                const double want = correctlyRounded(mpfr1(mpfr_asinh), x);
                const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(fabs(want), -52) : fabs(want) * f.maxRel;
                EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " " << hex(x);
                EXPECT_EQ(bits(rb[0]), bits(ra)) << f.name << " " << hex(x);
                for (int k = 1; k < 8; ++k) EXPECT_EQ(bits(rb[k]), bits(rb[0])) << f.name << hex(x);
            }
    // A26: [0.1, 2, 2, 2, 2, 2]: two elements one by one, then a block of
    // four; every 2.0 gets the same result.
    for (auto fn : {vyrsAsinh_64f_A26, vyrsAsinh_64f_A50, vyrsAsinh_64f_A53}) {
        std::vector<double> a = {0.1, 2, 2, 2, 2, 2}, r(6);
        fn(a.data(), r.data(), 6);
        for (int k = 2; k < 6; ++k) EXPECT_EQ(bits(r[k]), bits(r[1]));
        EXPECT_LE(fabs(r[0] - correctlyRounded(mpfr1(mpfr_asinh), 0.1)), 1e-16);
    }
    // A53: a pair of one series element and one ordinary element goes
    // through the scalar path, and the ordinary one keeps its pipeline
    // result; an odd last element likewise.
    std::vector<double> xs = sampleUniform(0.002, 50.0, 2001, 4);
    std::vector<double> ref(xs.size());
    vyrsAsinh_64f_A53(xs.data(), ref.data(), int32_t(xs.size()));
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        double pair[2] = {xs[k], 1e-6}, r[2];
        vyrsAsinh_64f_A53(pair, r, 2);
        EXPECT_EQ(bits(r[0]), bits(ref[k])) << hex(xs[k]);
        double one = xs[k + 1], r1;
        vyrsAsinh_64f_A53(&one, &r1, 1);
        EXPECT_EQ(bits(r1), bits(ref[k + 1])) << hex(xs[k + 1]);
    }
}

// The guards: MXCSR (every variant), and the x87 control word (A53).
TEST(Asinh, ModeGuards) {
    std::vector<float> xs = sampleUniform(-50.0f, 50.0f, 4099, 3);
    std::vector<double> ys = sampleUniform(-1e5, 1e5, 4099, 3) + sampleUniform(-0.6, 0.6, 1000, 4);
    for (const auto& f : kAsinh32) {
        std::vector<float> a(xs.size()), b(xs.size());
        f.fn(xs.data(), a.data(), int32_t(xs.size()));
        uint32_t after;
        {
            MxcsrScope s(kDefaultMxcsr | kRoundUp | kFtz);
            f.fn(xs.data(), b.data(), int32_t(xs.size()));
            after = mxcsr();
        }
        EXPECT_EQ(after, kDefaultMxcsr | kRoundUp | kFtz) << f.name;
        EXPECT_EQ(memcmp(a.data(), b.data(), 4 * xs.size()), 0) << f.name;
    }
    for (const auto& f : kAsinh64) {
        std::vector<double> a(ys.size()), b(ys.size()), c(ys.size());
        f.fn(ys.data(), a.data(), int32_t(ys.size()));
        uint32_t after;
        uint16_t cw;
        {
            MxcsrScope s(kDefaultMxcsr | kRoundZero);
            X87Scope x(0x0E7F);  // 24-bit precision, round toward zero
            f.fn(ys.data(), b.data(), int32_t(ys.size()));
            after = mxcsr();
            cw = x87cw();
        }
        {
            X87Scope x(0x027F);  // 53-bit precision
            f.fn(ys.data(), c.data(), int32_t(ys.size()));
            EXPECT_EQ(x87cw(), 0x027F) << f.name;
        }
        EXPECT_EQ(after, kDefaultMxcsr | kRoundZero) << f.name;
        EXPECT_EQ(cw, 0x0E7F) << f.name;
        EXPECT_EQ(memcmp(a.data(), b.data(), 8 * ys.size()), 0) << f.name;
        EXPECT_EQ(memcmp(a.data(), c.data(), 8 * ys.size()), 0) << f.name;
    }
}

TEST(Asinh, NeverReportsAndChecksArguments) {
    std::vector<float> a = {0.0f, f32(0x7F800000), f32(0x7FC00000), 1e38f, -3.0f, f32(0x00000001), -0.0f, 0.5f, 2.0f};
    std::vector<double> b = {0.0, f64(0x7FF0000000000000), f64(0x7FF8000000000000), 1e308, -3.0, f64(1), -0.0, 0.5, 2.0};
    ReportRecorder rec;
    std::vector<float> ra(a.size());
    std::vector<double> rb(b.size());
    for (const auto& f : kAsinh32) {
        EXPECT_EQ(f.fn(a.data(), ra.data(), int32_t(a.size())), vyrOk);
        EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, ra.data(), 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(a.data(), nullptr, 1), vyrErrNullPointer);
    }
    for (const auto& f : kAsinh64) {
        EXPECT_EQ(f.fn(b.data(), rb.data(), int32_t(b.size())), vyrOk);
        EXPECT_EQ(f.fn(nullptr, nullptr, -1), vyrErrBadLength);
        EXPECT_EQ(f.fn(b.data(), nullptr, 1), vyrErrNullPointer);
    }
    EXPECT_TRUE(rec.reports().empty());
}

TEST(Asinh64, A50IsA26) {
    std::vector<double> xs = sampleBits(1e-300, 1e300, 40000, 9) + sampleBits(-1e-300, -1e300, 40000, 10);
    std::vector<double> ra(xs.size()), rb(xs.size());
    vyrsAsinh_64f_A26(xs.data(), ra.data(), int32_t(xs.size()));
    vyrsAsinh_64f_A50(xs.data(), rb.data(), int32_t(xs.size()));
    EXPECT_EQ(memcmp(ra.data(), rb.data(), xs.size() * sizeof(double)), 0);
}

// ------------------------------------------------------------ accuracy
TEST(Asinh32, Accuracy) {
    const std::vector<float> pos = sampleBits(f32(0x00000001), f32(0x7F7FFFFF), 60000, 1) +
                                   sampleUniform(0.0f, 5.0f, 60000, 2) + sampleBits(1e-9f, 1e-3f, 20000, 3);
    const std::vector<float> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_asinh);  // shared by the three accuracies
    for (const auto& f : kAsinh32) expectVariantAccuracy(f, xs, ref.ref(), "Asinh_32f_");
}

TEST(Asinh64, Accuracy) {
    const std::vector<double> pos = sampleBits(f64(1), f64(0x7FEFFFFFFFFFFFFF), 70000, 1) +
                                    sampleUniform(0.0, 4.0, 70000, 2) + sampleBits(1e-6, 0.7, 30000, 3);
    const std::vector<double> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_asinh);  // shared by the three accuracies
    for (const auto& f : kAsinh64) expectVariantAccuracy(f, xs, ref.ref(), "Asinh_64f_");
}

}  // namespace

// ------------------------------------------------------------ method pins
namespace {

// The A21 method bit for bit against its scalar model: each side of the
// branch w = x*x > 1 and of the screen 2^64 - 2^40, the specials, and wide
// samples (which pin every coefficient), in blocks with and without
// flagged elements and in the tail.
TEST(Asinh32, A21FollowsItsMethod) {
    std::vector<float> pins;
    for (uint32_t b : {0x3F800000u, 0x3F7FFFFFu, 0x3F800001u, 0x3F3504F3u, 0x3F3504F4u, 0x5F7FFFFEu, 0x5F7FFFFFu,
                       0x5F800000u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00001u, 0x7F800001u, 0x00000001u, 0x00800000u,
                       0x00000000u, 0x3DCCCCCDu, 0x40000000u})
        pins.push_back(f32(b));
    std::vector<float> more = sampleBits(1e-12f, 3e19f, 40000, 21);
    for (float v : sampleUniform(0.0f, 4.0f, 20000, 22)) more.push_back(v);
    for (size_t k = 1; k < more.size(); k += 3) more[k] = -more[k];
    const std::vector<float> in = hyptest::mixed(pins, more);
    std::string what;
    EXPECT_EQ(hyptest::bitDifferences(vyrsAsinh_32f_A21, in, hypmodel::asinh32A21, &what), 0) << what;
    for (float p : pins) {
        for (float x : {p, -p}) {
            float r;
            vyrsAsinh_32f_A21(&x, &r, 1);
            EXPECT_EQ(bits(r), bits(hypmodel::asinh32A21(x))) << "alone " << hex(x);
        }
    }
    // Every element of a length below one block, and after the last block,
    // is written (the tail loop runs).
    for (int32_t len : {1, 7, 9, 17}) {
        std::vector<float> x(size_t(len), 0.75f), r(size_t(len), f32(0x7FC0DEAD));
        EXPECT_EQ(vyrsAsinh_32f_A21(x.data(), r.data(), len), vyrOk);
        for (int32_t i = 0; i < len; ++i) EXPECT_EQ(bits(r[size_t(i)]), bits(hypmodel::asinh32A21(0.75f))) << len << " " << i;
    }
}

}  // namespace
