// Inverse hyperbolic cosine, single and double, every accuracy: special
// values and the domain status 19, report order and what the hook leaves,
// flags under the guard, the x87 control word, and accuracy against MPFR.
#include <math.h>

#include <iostream>

#include "hyperbolic/hyp_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::hyptab;

namespace {

struct Fn32 {
    const char* name;
    UnaryFn<float> fn;
    double maxUlp;  // 0: bounded by the relative error of its bits
    double maxRel;
    uint32_t domainResult;
};
struct Fn64 {
    const char* name;
    UnaryFn<double> fn;
    double maxUlp;
    double maxRel;
    uint64_t domainResult;
};

const Fn32 kAcosh32[] = {
    {"A11", vyrsAcosh_32f_A11, 0, ldexp(1.0, -11), 0xFFC00000},
    {"A21", vyrsAcosh_32f_A21, 4.0, 0, 0xFFC00000},
    {"A24", vyrsAcosh_32f_A24, 1.0, 0, 0x7FFFFFFF},
};
const Fn64 kAcosh64[] = {
    {"A26", vyrsAcosh_64f_A26, 0, ldexp(1.0, -26), 0xFFF8000000000000},
    {"A50", vyrsAcosh_64f_A50, 4.0, 0, 0xFFF8000000000000},
    {"A53", vyrsAcosh_64f_A53, 1.0, 0, 0x7FFFFFFFFFFFFFFF},
};


TEST(AcoshTables, Rows) {
    for (int b : {26, 50, 53}) {
        const double(*t)[3] = tab::logRecords_64f_Acosh(b);
        EXPECT_EQ(t[0][0], 0.0);
        EXPECT_EQ(t[0][1], 0.0);
        EXPECT_EQ(t[0][2], 1.0);
        for (int j = 0; j < 256; ++j) {
            // hi_j never above ln(1 + j/256); hi + lo within 1e-30 of it.
            const long double l = logl(1.0L + j / 256.0L);
            EXPECT_LE((long double)t[j][0], l) << j;
            EXPECT_LE(fabsl((long double)t[j][0] + t[j][1] - l), 1e-18L * l + 1e-30L) << j;
            EXPECT_EQ(t[j][2], 256.0 / (256 + j)) << j;
        }
        EXPECT_EQ(memcmp(t, tab::logRecords_64f_Asinh53(), sizeof(double[256][3])), 0);
    }
    EXPECT_NE(tab::logRecords_64f_Acosh(26), tab::logRecords_64f_Acosh(50));
    EXPECT_NE(tab::logRecords_64f_Acosh(53), tab::logRecords_64f_Atanh53());
}

TEST(Acosh32, Cases) {
    for (const auto& f : kAcosh32) {
        SCOPED_TRACE(f.name);
        const float dom = f32(f.domainResult);
        std::vector<Case1<float>> cases = {
            {1.0f, 0.0f, vyrOk},
            {0.0f, dom, vyrWarnDomain},
            {-0.0f, dom, vyrWarnDomain},
            {f32(0x00000001), dom, vyrWarnDomain},
            {0.5f, dom, vyrWarnDomain},
            {f32(0x3F7FFFFF), dom, vyrWarnDomain},
            {-1.0f, dom, vyrWarnDomain},
            {-3.0f, dom, vyrWarnDomain},
            {f32(0xFF800000), dom, vyrWarnDomain},
            {f32(0x7F800000), f32(0x7F800000), vyrOk},
            {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
            {f32(0x7F812345), f32(0x7F812345), vyrOk},  // still signalling
            {f32(0xFF812345), f32(f.fn == vyrsAcosh_32f_A24 ? 0xFF812345 : 0xFFC12345), vyrOk},
        };
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, 5.0f);
    }
    // An array of ones gives +0 everywhere and status 0.
    for (const auto& f : kAcosh32) {
        std::vector<float> a(21, 1.0f), r(21);
        EXPECT_EQ(f.fn(a.data(), r.data(), 21), vyrOk);
        for (float v : r) EXPECT_EQ(bits(v), 0u) << f.name;
    }
}

TEST(Acosh64, Cases) {
    for (const auto& f : kAcosh64) {
        SCOPED_TRACE(f.name);
        const double dom = f64(f.domainResult);
        const bool a53 = f.fn == vyrsAcosh_64f_A53;
        std::vector<Case1<double>> cases = {
            {1.0, 0.0, vyrOk},
            {0.0, dom, vyrWarnDomain},
            {-0.0, dom, vyrWarnDomain},
            {f64(1), dom, vyrWarnDomain},
            {f64(0x3FEFFFFFFFFFFFFF), dom, vyrWarnDomain},
            {-2.0, dom, vyrWarnDomain},
            {f64(0xFFF0000000000000), dom, vyrWarnDomain},
            {f64(0x7FF0000000000000), f64(0x7FF0000000000000), vyrOk},
            {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
            {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
            {f64(0xFFF0000000012345), a53 ? dom : f64(0xFFF8000000012345), vyrOk},
            {f64(0xFFF8000000000000), a53 ? dom : f64(0xFFF8000000000000), vyrOk},
        };
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, 5.0);
    }
}

// Both sides of each branch point, in a block and alone.
TEST(Acosh, BranchPoints) {
    const uint32_t p32[] = {0x3F800001, 0x3FBFFFFF, 0x3FC00000, 0x3FC00001, 0x5F7FFFFF, 0x5F800000,
                            0x5F0AC723, 0x5F0AC724, 0x40800000, 0x40800001, 0x407FFFFF, 0x7F7FFFFF};
    for (const auto& f : kAcosh32)
        for (uint32_t p : p32) {
            const float x = f32(p);
            std::vector<float> blk(8, x), rb(8);
            float ra;
            EXPECT_EQ(f.fn(blk.data(), rb.data(), 8), vyrOk);
            EXPECT_EQ(f.fn(&x, &ra, 1), vyrOk);
            const double want = correctlyRounded(mpfr1(mpfr_acosh), double(x));
            const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(want, -23) : want * f.maxRel;
            EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " " << hex(x);
            EXPECT_LE(fabs(ra - want), tol) << f.name << " " << hex(x);
        }
    const double p64[] = {f64(0x3FF0000000000001), f64(0x3FF001FFFFFFFFFF), f64(0x3FF0020000000000), 1.13001,
                          f64(0x3FF214855DA27285), f64(0x5FEFFFFFFFFFFFFF), ldexp(1.0, 512),
                          f64(0x7FEFFFFFFFFFFFFF), 1.5, 1e10};
    for (const auto& f : kAcosh64)
        for (double x : p64) {
            std::vector<double> blk(8, x), rb(8);
            double ra;
            EXPECT_EQ(f.fn(blk.data(), rb.data(), 8), vyrOk);
            EXPECT_EQ(f.fn(&x, &ra, 1), vyrOk);
            const double want = correctlyRounded(mpfr1(mpfr_acosh), x);
            const double tol = f.maxUlp > 0 ? f.maxUlp * ldexp(want, -52) : want * f.maxRel;
            EXPECT_LE(fabs(rb[0] - want), tol) << f.name << " " << hex(x);
            EXPECT_EQ(bits(ra), bits(rb[0])) << f.name << " " << hex(x);
        }
}

// ------------------------------------------------------------ reports
// Every report a domain error, at the indices `want` in order.
template <class T, class F>
void expectDomainReports(F fn, std::vector<T> src, const std::vector<int32_t>& want, const char* name) {
    std::vector<std::pair<int32_t, int32_t>> reports;
    for (int32_t i : want) reports.push_back({vyrWarnDomain, i});
    expectReports(fn, std::move(src), reports, want.empty() ? vyrOk : vyrWarnDomain, name);
}

TEST(Acosh, ReportOrder) {
    for (const auto& f : kAcosh32) {
        std::vector<float> a(19, 2.0f);
        a[2] = -1.0f;
        a[6] = 0.5f;
        a[9] = f32(0x7FC00000);  // NaN: not reported
        a[11] = f32(0x7F800000);
        a[17] = 0.0f;            // tail
        expectDomainReports(f.fn, a, {2, 6, 17}, f.name);
        expectDomainReports(f.fn, std::vector<float>(8, f32(0xFFC00000)), {}, f.name);
    }
    for (const auto& f : kAcosh64) {
        std::vector<double> a(11, 2.0);
        a[1] = -0.0;
        a[3] = 0.999;
        a[5] = f64(0xFFF8000000000000);
        a[10] = -7.0;  // the tail, or the odd last element
        expectDomainReports(f.fn, a, {1, 3, 10}, f.name);
        // Blocks of four computed two at a time: reports in both blocks of
        // a pair, in the second only, in a lone last block and in the tail;
        // every other element as a call of its own gives it.
        std::vector<double> b(23), r(23);
        for (int i = 0; i < 23; ++i) b[i] = 1.0 + 0.375 * i;
        for (int i : {1, 5, 13, 17, 21}) b[i] = -double(i);
        expectDomainReports(f.fn, b, {1, 5, 13, 17, 21}, f.name);
        f.fn(b.data(), r.data(), 23);
        for (int i = 0; i < 23; ++i) {
            double one;
            f.fn(&b[i], &one, 1);
            EXPECT_EQ(bits(r[i]), bits(one)) << f.name << " element " << i;
        }
    }
    // The pair (1.5, -2) in the pipeline: both through the scalar path, one
    // report, and 1.5 gets what the pipeline gives it.
    double pair[2] = {1.5, -2.0}, r[2], ref[2] = {1.5, 1.5}, rr[2];
    ReportRecorder rec;
    EXPECT_EQ(vyrsAcosh_64f_A53(pair, r, 2), vyrWarnDomain);
    ASSERT_EQ(rec.reports().size(), 1u);
    EXPECT_EQ(rec.reports()[0].index, 1);
    vyrsAcosh_64f_A53(ref, rr, 2);
    EXPECT_EQ(bits(r[0]), bits(rr[0]));
}

// The value the hook leaves in the destination is the final output: read
// back by the pipeline, never stored over by the others.
TEST(Acosh, WhatTheHookLeaves) {
    auto check = [](auto fn, auto bad, int len, int at, const char* name) {
        using T = decltype(bad);
        std::vector<T> dst;
        expectHookValueKept(fn, T(3), bad, len, at, name, &dst);
        EXPECT_EQ(dst[size_t(at == 0 ? 1 : 0)], dst[size_t(at == 0 ? 2 : 1)]) << name;
    };
    for (const auto& f : kAcosh32)
        for (int at : {3, 18}) check(f.fn, -1.0f, 19, at, f.name);
    for (const auto& f : kAcosh64)
        for (int at : {0, 3, 130, 200}) check(f.fn, -1.0, 201, at, f.name);
}

TEST(Acosh, OwnReportContextPerImplementation) {
    std::vector<void*> ctx;
    auto contextOf = [&](auto fn, auto x) { ctx.push_back(reportContextOf(fn, x)); };
    for (const auto& f : kAcosh32) contextOf(f.fn, -1.0f);
    for (const auto& f : kAcosh64) contextOf(f.fn, -1.0);
    expectAllDifferent(ctx);
}

// Under the guard: a caller already in rounding to nearest keeps the
// invalid flag of a domain report; a caller in another mode gets its MXCSR
// back exactly, flags included.  A53 restores the x87 control word.
TEST(Acosh, FlagsAndModesUnderTheGuard) {
    for (const auto& f : kAcosh32) {
        float x[3] = {2.0f, -1.0f, 3.0f}, r[3];
        {
            MxcsrScope s(kDefaultMxcsr);
            EXPECT_EQ(f.fn(x, r, 3), vyrWarnDomain);
            EXPECT_NE(mxcsrFlags() & kInvalid, 0u) << f.name;
        }
        {
            MxcsrScope s(kDefaultMxcsr | kRoundDown);
            EXPECT_EQ(f.fn(x, r, 3), vyrWarnDomain);
            EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundDown) << f.name;
        }
    }
    for (const auto& f : kAcosh64) {
        double x[3] = {2.0, -1.0, 3.0}, r[3];
        {
            MxcsrScope s(kDefaultMxcsr);
            EXPECT_EQ(f.fn(x, r, 3), vyrWarnDomain);
            EXPECT_NE(mxcsrFlags() & kInvalid, 0u) << f.name;
        }
        {
            MxcsrScope s(kDefaultMxcsr | kFtz | kRoundUp);
            X87Scope c(0x0C7F);
            EXPECT_EQ(f.fn(x, r, 3), vyrWarnDomain);
            EXPECT_EQ(mxcsr(), kDefaultMxcsr | kFtz | kRoundUp) << f.name;
            EXPECT_EQ(x87cw(), 0x0C7F) << f.name;
        }
    }
    // The same results whatever the caller's modes.
    std::vector<double> xs = sampleBits(1.0, 1e300, 3001, 5);
    std::vector<double> a(xs.size()), b(xs.size());
    vyrsAcosh_64f_A53(xs.data(), a.data(), int32_t(xs.size()));
    {
        MxcsrScope s(kDefaultMxcsr | kRoundZero);
        X87Scope c(0x067F);  // 53-bit precision, round down
        vyrsAcosh_64f_A53(xs.data(), b.data(), int32_t(xs.size()));
    }
    EXPECT_EQ(memcmp(a.data(), b.data(), 8 * xs.size()), 0);
}

TEST(Acosh64, A50IsA26) {
    std::vector<double> xs = sampleBits(1.0, 1e308, 40000, 9) + sampleUniform(-2.0, 2.0, 1000, 3);
    std::vector<double> ra(xs.size()), rb(xs.size());
    EXPECT_EQ(vyrsAcosh_64f_A26(xs.data(), ra.data(), int32_t(xs.size())),
              vyrsAcosh_64f_A50(xs.data(), rb.data(), int32_t(xs.size())));
    EXPECT_EQ(memcmp(ra.data(), rb.data(), xs.size() * sizeof(double)), 0);
}

// ------------------------------------------------------------ accuracy
TEST(Acosh32, Accuracy) {
    const std::vector<float> xs = sampleBits(1.0f, f32(0x7F7FFFFF), 80000, 1) +
                                  sampleUniform(1.0f, 5.0f, 80000, 2) + allFloats(0x3F800000, 0x3F810000, 3);
    CachingRef1 ref(mpfr_acosh);  // shared by the three accuracies
    for (const auto& f : kAcosh32) expectVariantAccuracy(f, xs, ref.ref(), "Acosh_32f_");
}

TEST(Acosh64, Accuracy) {
    const std::vector<double> xs = sampleBits(1.0, f64(0x7FEFFFFFFFFFFFFF), 100000, 1) +
                                   sampleUniform(1.0, 1.2, 60000, 2) + sampleBits(1.0, 1.001, 30000, 3) +
                                   sampleUniform(1.0, 20.0, 60000, 4);
    CachingRef1 ref(mpfr_acosh);  // shared by the three accuracies
    for (const auto& f : kAcosh64) expectVariantAccuracy(f, xs, ref.ref(), "Acosh_64f_");
}

}  // namespace
