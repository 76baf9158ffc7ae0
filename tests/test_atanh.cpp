// Inverse hyperbolic tangent, single and double, every accuracy: poles
// (status 18) and domain errors (status 19), NaNs unreported, the report
// order of blocks, tails and the pipeline, what the hook leaves, the
// guards, and accuracy against MPFR.
#include <math.h>

#include <iostream>

#include "support/hyper_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

const bool kWatchdog = (hyptest::installWatchdog(90), true);

// 0: bounded by the relative error of its bits
using Fn32 = UnaryVariant<float>;
using Fn64 = UnaryVariant<double>;

const Fn32 kAtanh32[] = HYPTEST_ACCURACIES_32F("", vyrsAtanh_32f);
const Fn64 kAtanh64[] = HYPTEST_ACCURACIES_64F("", vyrsAtanh_64f);

TEST(Atanh32, Cases) {
    const float dom = f32(0xFFC00000);
    const std::vector<Case1<float>> cases = {
        {0.0f, 0.0f, vyrOk},
        {-0.0f, -0.0f, vyrOk},
        {f32(0x00000001), f32(0x00000001), vyrOk},
        {f32(0x807FFFFF), f32(0x807FFFFF), vyrOk},
        {1.0f, kInf32, vyrWarnPole},
        {-1.0f, -kInf32, vyrWarnPole},
        {f32(0x3F800001), dom, vyrWarnDomain},
        {2.0f, dom, vyrWarnDomain},
        {-2.0f, dom, vyrWarnDomain},
        {kInf32, dom, vyrWarnDomain},
        {-kInf32, dom, vyrWarnDomain},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7F812345), vyrOk},  // still signalling
        {f32(0xFFC00001), f32(0xFFC00001), vyrOk},
    };
    for (const auto& f : kAtanh32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases, 0.25f);
    }
    // The largest single below 1: the ratio is 2^25 exactly in A21 and A24.
    for (auto fn : {vyrsAtanh_32f_A21, vyrsAtanh_32f_A24})
        checkCasesUnary(fn, {{f32(0x3F7FFFFF), 8.66434002f, vyrOk}, {f32(0xBF7FFFFF), -8.66434002f, vyrOk}}, 0.25f);
}

TEST(Atanh64, Cases) {
    for (const auto& f : kAtanh64) {
        SCOPED_TRACE(f.name);
        const bool a53 = f.fn == vyrsAtanh_64f_A53;
        const double domPos = f64(a53 ? 0x7FFFFFFFFFFFFFFF : 0xFFF8000000000000);
        const double domNeg = f64(a53 ? 0xFFFFFFFFFFFFFFFF : 0xFFF8000000000000);
        const std::vector<Case1<double>> cases = {
            {0.0, 0.0, vyrOk},
            {-0.0, -0.0, vyrOk},
            {f64(1), f64(1), vyrOk},
            {f64(0x800FFFFFFFFFFFFF), f64(0x800FFFFFFFFFFFFF), vyrOk},
            {f64(0x3FEFFFFFFFFFFFFF), 18.714973875118524, vyrOk},
            {f64(0xBFEFFFFFFFFFFFFF), -18.714973875118524, vyrOk},
            {1.0, kInf64, vyrWarnPole},
            {-1.0, -kInf64, vyrWarnPole},
            {f64(0x3FF0000000000001), domPos, vyrWarnDomain},
            {-2.0, domNeg, vyrWarnDomain},
            {kInf64, domPos, vyrWarnDomain},
            {-kInf64, domNeg, vyrWarnDomain},
            {f64(0x7FF8000000012345), a53 ? domPos : f64(0x7FF8000000012345), vyrOk},
            {f64(0x7FF0000000012345), a53 ? domPos : f64(0x7FF0000000012345), vyrOk},
            {f64(0xFFF8000000000001), a53 ? domNeg : f64(0xFFF8000000000001), vyrOk},
        };
        checkCasesUnary(f.fn, cases, 0.25);
    }
}

// Both sides of the branch points: accurate, the same in a block and alone.
TEST(Atanh, BranchPoints) {
    const uint32_t p32[] = {0x3F000000, 0x3EFFFFFF, 0x3F19999A, 0x3F19999B, 0x3F400000, 0x3F3FFFFF,
                            0x3E800000, 0x3F7FFFFE};
    for (const auto& f : kAtanh32)
        for (uint32_t p : p32)
            for (uint32_t s : {0u, 0x80000000u}) {
                const float x = f32(p | s);
                std::vector<float> blk(8, x), rb(8);
                float ra;
                f.fn(blk.data(), rb.data(), 8);
                f.fn(&x, &ra, 1);
                mpfr_t a, r;
                mpfr_inits2(200, a, r, (mpfr_ptr)0);
                mpfr_set_flt(a, x, MPFR_RNDN);
                mpfr_atanh(r, a, MPFR_RNDN);
                const double want = mpfr_get_d(r, MPFR_RNDN);
                mpfr_clears(a, r, (mpfr_ptr)0);
                const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(fabs(want), -23) : fabs(want) * f.maxRel;
                EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " " << hex(x);
                EXPECT_EQ(bits(ra), bits(rb[0])) << f.name << " " << hex(x);
            }
    const double p64[] = {0.5, f64(0x3FDFFFFFFFFFFFFF), ldexp(1.0, -8), f64(0x3F6FFFFFFFFFFFFF), 0.99, 1e-300};
    for (const auto& f : kAtanh64)
        for (double p : p64)
            for (double x : {p, -p}) {
                std::vector<double> blk(8, x), rb(8);
                f.fn(blk.data(), rb.data(), 8);
                mpfr_t a, r;
                mpfr_inits2(200, a, r, (mpfr_ptr)0);
                mpfr_set_d(a, x, MPFR_RNDN);
                mpfr_atanh(r, a, MPFR_RNDN);
                const double want = mpfr_get_d(r, MPFR_RNDN);
                mpfr_clears(a, r, (mpfr_ptr)0);
                const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(fabs(want), -52) : fabs(want) * f.maxRel;
                EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " " << hex(x);
            }
}

// ------------------------------------------------------------ reports
TEST(Atanh32, ReportOrder) {
    for (const auto& f : kAtanh32) {
        // In a block every domain error before every pole.
        std::vector<float> a(10, 0.25f);
        a[0] = 1.0f;
        a[1] = 2.0f;
        expectReports(f.fn, a, {{19, 1}, {18, 0}}, vyrWarnPole, f.name);
        // The same two in the tail: index order.
        std::vector<float> b(10, 0.25f);
        b[8] = 1.0f;
        b[9] = 2.0f;
        expectReports(f.fn, b, {{18, 8}, {19, 9}}, vyrWarnDomain, f.name);
        // Only NaNs: nothing reported, status 0.
        std::vector<float> c(16, f32(0x7FC00000));
        c[3] = f32(0xFF800001);
        expectReports(f.fn, c, {}, vyrOk, f.name);
        std::vector<float> d(17, 0.5f);
        d[2] = -1.0f;
        d[5] = f32(0x7FC00000);
        d[12] = -kInf32;
        d[16] = 1.0f;
        expectReports(f.fn, d, {{18, 2}, {19, 12}, {18, 16}}, vyrWarnPole, f.name);
    }
}

TEST(Atanh64, ReportOrder) {
    const std::vector<double> four = {1.0, 0.25, 2.0, 0.25};
    expectReports(vyrsAtanh_64f_A26, four, {{19, 2}, {18, 0}}, vyrWarnPole, "A26");
    expectReports(vyrsAtanh_64f_A50, four, {{19, 2}, {18, 0}}, vyrWarnPole, "A50");
    expectReports(vyrsAtanh_64f_A53, four, {{18, 0}, {19, 2}}, vyrWarnDomain, "A53");
    for (const auto& f : kAtanh64) {
        std::vector<double> a(7, 0.5);
        a[5] = f64(0x7FF8000000000000);
        expectReports(f.fn, a, {}, vyrOk, f.name);
        a[6] = -3.0;  // the tail, or the odd last element
        expectReports(f.fn, a, {{19, 6}}, vyrWarnDomain, f.name);
    }
    // A53: a NaN partner sends an element through the scalar path, where its
    // reciprocal is formed with itself; its last bit may then differ.
    double pair[2] = {-0.30721044542385434, 0.19118513749160593}, r[2];
    vyrsAtanh_64f_A53(pair, r, 2);
    EXPECT_EQ(r[0], -0.3174622173687626);
    pair[1] = f64(0x7FF8000000000000);
    vyrsAtanh_64f_A53(pair, r, 2);
    EXPECT_EQ(r[0], -0.3174622173687627);
    EXPECT_EQ(bits(r[1]), 0x7FFFFFFFFFFFFFFFull);
}

TEST(Atanh, WhatTheHookLeaves) {
    auto check = [](auto fn, auto bad, int len, int at, const char* name) {
        expectHookValueKept(fn, decltype(bad)(0.5), bad, len, at, name);
    };
    for (const auto& f : kAtanh32)
        for (int at : {3, 18})
            for (float bad : {1.0f, -5.0f}) check(f.fn, bad, 19, at, f.name);
    for (const auto& f : kAtanh64)
        for (int at : {0, 3, 130, 200})
            for (double bad : {-1.0, 5.0}) check(f.fn, bad, 201, at, f.name);
}

// Denormals-are-zero: the 26- and 50-bit double variants give a subnormal
// the zero of its sign, the extended series gives x; the singles give the
// zero of its sign.
TEST(Atanh, DenormalsAreZero) {
    MxcsrScope s(kDefaultMxcsr | kDaz);
    for (uint64_t b : {0x0000000000000001ull, 0x800FFFFFFFFFFFFFull}) {
        const double x = f64(b);
        double r;
        vyrsAtanh_64f_A26(&x, &r, 1);
        EXPECT_EQ(bits(r), b & 0x8000000000000000ull);
        vyrsAtanh_64f_A53(&x, &r, 1);
        EXPECT_EQ(bits(r), b);
    }
    for (const auto& f : kAtanh32) {
        const float x = f32(0x80000005);
        float r;
        f.fn(&x, &r, 1);
        EXPECT_EQ(bits(r), 0x80000000u) << f.name;
    }
}

TEST(Atanh, ModesUnderTheGuard) {
    std::vector<float> xs = sampleUniform(-0.999f, 0.999f, 4099, 3);
    std::vector<double> ys = sampleUniform(-0.9999, 0.9999, 4099, 3) + sampleUniform(-0.01, 0.01, 100, 5);
    for (const auto& f : kAtanh32) {
        std::vector<float> a(xs.size()), b(xs.size());
        f.fn(xs.data(), a.data(), int32_t(xs.size()));
        {
            MxcsrScope s(kDefaultMxcsr | kRoundDown | kFtz);
            f.fn(xs.data(), b.data(), int32_t(xs.size()));
            EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundDown | kFtz);
        }
        EXPECT_EQ(memcmp(a.data(), b.data(), 4 * xs.size()), 0) << f.name;
        float x[2] = {0.5f, 1.0f}, r[2];
        MxcsrScope s(kDefaultMxcsr);
        EXPECT_EQ(f.fn(x, r, 2), vyrWarnPole);
        EXPECT_NE(mxcsrFlags() & kDivZero, 0u) << f.name;
    }
    for (const auto& f : kAtanh64) {
        std::vector<double> a(ys.size()), b(ys.size());
        f.fn(ys.data(), a.data(), int32_t(ys.size()));
        {
            MxcsrScope s(kDefaultMxcsr | kRoundUp);
            X87Scope c(0x0A7F);  // 53-bit precision, round up
            f.fn(ys.data(), b.data(), int32_t(ys.size()));
            EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundUp);
            EXPECT_EQ(x87cw(), 0x0A7F);
        }
        EXPECT_EQ(memcmp(a.data(), b.data(), 8 * ys.size()), 0) << f.name;
        double x[2] = {0.5, -1.0}, r[2];
        MxcsrScope s(kDefaultMxcsr);
        EXPECT_EQ(f.fn(x, r, 2), vyrWarnPole);
        EXPECT_NE(mxcsrFlags() & kDivZero, 0u) << f.name;
    }
    std::vector<double> ra(ys.size()), rb(ys.size());
    vyrsAtanh_64f_A26(ys.data(), ra.data(), int32_t(ys.size()));
    vyrsAtanh_64f_A50(ys.data(), rb.data(), int32_t(ys.size()));
    EXPECT_EQ(memcmp(ra.data(), rb.data(), 8 * ys.size()), 0);
}

// ------------------------------------------------------------ accuracy
TEST(Atanh32, Accuracy) {
    const std::vector<float> pos = sampleBits(f32(0x00000001), f32(0x3F7FFFFF), 80000, 1) +
                                   sampleUniform(0.0f, 1.0f, 80000, 2) + allFloats(0x3F700000, 0x3F7FFFFF, 13);
    const std::vector<float> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_atanh);  // shared by the three accuracies
    for (const auto& f : kAtanh32) expectVariantAccuracy(f, xs, ref.ref(), "Atanh_32f_");
}

TEST(Atanh64, Accuracy) {
    const std::vector<double> pos = sampleBits(f64(1), f64(0x3FEFFFFFFFFFFFFF), 100000, 1) +
                                    sampleUniform(0.0, 1.0, 100000, 2) + sampleUniform(0.999, 1.0, 20000, 3);
    const std::vector<double> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_atanh);  // shared by the three accuracies
    for (const auto& f : kAtanh64) expectVariantAccuracy(f, xs, ref.ref(), "Atanh_64f_");
}

}  // namespace

// ------------------------------------------------------------ method pins
namespace {

// A53 bit for bit against its scalar model of the pipeline: pairs share
// one division, a special element sends its partner through the scalar
// path (which pairs the partner with itself), an odd last element takes
// the scalar path; each side of 2^-8 and of 1.
TEST(Atanh64, A53FollowsItsMethod) {
    // The partner rule: the same element paired with an ordinary one and
    // with a NaN differs in its last bit.
    {
        const double x[4] = {-0.30721044542385434, 0.19118513749160593, -0.30721044542385434, f64(0x7FF8000000000000)};
        double r[4];
        vyrsAtanh_64f_A53(x, r, 4);
        EXPECT_EQ(r[0], -0.3174622173687626);
        EXPECT_EQ(r[2], -0.3174622173687627);
    }
    std::vector<double> pins;
    for (uint64_t b : {0x3F70000000000000ull, 0x3F6FFFFFFFFFFFFFull, 0x3F70000000000001ull, 0x3FEFFFFFFFFFFFFFull,
                       0x3FF0000000000000ull, 0x3FF0000000000001ull, 0x3FE0000000000000ull, 0x0000000000000001ull,
                       0x0000000000000000ull, 0x7FF0000000000000ull, 0x7FF8000000000001ull, 0x4000000000000000ull,
                       0x3E50000000000000ull})
        pins.push_back(f64(b));
    std::vector<double> more = sampleBits(0x1p-9, 1.0, 30000, 41);
    for (double v : sampleUniform(0.0, 1.0, 20000, 42)) more.push_back(v);
    for (double v : sampleBits(1e-300, 0x1p-8, 4000, 43)) more.push_back(v);
    for (size_t k = 1; k < more.size(); k += 3) more[k] = -more[k];
    const std::vector<double> in = hyptest::mixed(pins, more);
    std::vector<double> out(in.size());
    vyrsAtanh_64f_A53(in.data(), out.data(), int32_t(in.size()));
    const std::vector<double> want = hypmodel::atanh64A53(in);
    int diffs = 0;
    for (size_t i = 0; i < in.size(); ++i)
        if (bits(out[i]) != bits(want[i]) && diffs++ < 4)
            ADD_FAILURE() << i << " x=" << hex(in[i]) << " got " << hex(out[i]) << " want " << hex(want[i]);
    EXPECT_EQ(diffs, 0);
}

}  // namespace
