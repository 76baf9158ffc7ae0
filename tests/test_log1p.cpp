// Logarithm of one plus x, single and double, every accuracy: tables,
// special values, the screens' thresholds, reports, flags, and accuracy
// against MPFR near 0, near -1 and over the whole range.
#include <math.h>

#include <iostream>

#include "explog/log_tables.h"
#include "support/explog_checks.h"
#include "support/explog_model.h"
#include "support/pins_log.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::logtab;

namespace {

const UnaryVariant<float> kLog1p32[] = {
    {"A11", vyrsLog1p_32f_A11, 4096.0},
    {"A21", vyrsLog1p_32f_A21, 4.0},
    {"A24", vyrsLog1p_32f_A24, 1.0},
};
// A26: no ulp bound (0), bounded in relative error by 2^-26 instead.
const UnaryVariant<double> kLog1p64[] = {
    {"A26", vyrsLog1p_64f_A26, 0.0},
    {"A50", vyrsLog1p_64f_A50, 2.0},
    {"A53", vyrsLog1p_64f_A53, 1.0},
};

// ------------------------------------------------------------ tables
TEST(Log1pTables, SampleRows) {
    for (const tab::SpecialEntry* t : {tab::log1pSpecialTable_32f_A11, tab::log1pSpecialTable_32f_A21,
                                       tab::log1pSpecialTable_32f_A24, tab::log1pSpecialTable_64f_A26,
                                       tab::log1pSpecialTable_64f_A50, tab::log1pSpecialTable_64f_A53}) {
        EXPECT_EQ(t[0].r, 1.0);
        EXPECT_EQ(t[0].hi, 0.0);
        EXPECT_EQ(t[0].lo, 0.0);
        EXPECT_EQ(bits(t[1].r), 0x3FEF800000000000u);
        EXPECT_EQ(bits(t[1].hi), 0x3F90205658A00000u);
        EXPECT_EQ(bits(t[1].lo), 0xBD894F716C1B8BDFu);
        EXPECT_EQ(bits(t[64].r), 0x3FE0000000000000u);
        EXPECT_EQ(bits(t[64].hi), 0x3FE62E42FEFA3800u);
        EXPECT_EQ(bits(t[64].lo), 0x3D2EF35793C76730u);
    }
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[0].hi), 0xC2AEAC38u);  // R = 128
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[0].lo), 0xB93CBF08u);
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[1].hi), 0xC2AEB034u);  // R = 129
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[1].lo), 0xB93CE972u);
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[128].hi), 0xC2B00F1Cu);  // R = 256
    EXPECT_EQ(bits(tab::log1pTable_32f_A24[128].lo), 0xB93E3E84u);
    for (const double* t : {tab::log1pTable_64f_A26, tab::log1pTable_64f_A50}) {
        EXPECT_EQ(bits(t[724 - 512]), 0xBFD62C82F2B9C795u);
        EXPECT_EQ(bits(t[725 - 512]), 0x3FD61965CDB02C1Fu);
    }
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[0].hi), 0xC086232BDD7A8300u);
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[0].lo), 0xBE1CE91EEF3FB100u);
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[1].hi), 0xC086232FDC7AD828u);
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[1].lo), 0xBE1CEFCFFDA73B6Au);
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[512].hi), 0xC08628B76E3A4180u);
    EXPECT_EQ(bits(tab::log1pTable_64f_A53[512].lo), 0xBE1CF05CD5EED880u);
}

// The tables that hold the values of Ln's are separate objects with the
// same contents.
// Every slot of the A24 table by its rule: the leading part on the 2^-14
// grid, the trailing part with the bias taken off and rounded once.
TEST(Log1pTables, A24SlotsFollowTheirRule) {
    explog::expectA24SlotsFollowTheirRule(false, 128.0f, f32(0x3F317200), f32(0x35BFBE00), tab::log1pTable_32f_A24);
}

TEST(Log1pTables, SameValuesAsLnInObjectsOfTheirOwn) {
    EXPECT_NE(static_cast<const void*>(tab::log1pSpecialTable_64f_A53),
              static_cast<const void*>(tab::lnSpecialTable_64f_A53));
    EXPECT_EQ(memcmp(tab::log1pSpecialTable_32f_A11, tab::lnSpecialTable_32f_A11, sizeof tab::lnSpecialTable_32f_A11),
              0);
    EXPECT_NE(static_cast<const void*>(tab::log1pTable_64f_A26), static_cast<const void*>(tab::log1pTable_64f_A50));
    EXPECT_EQ(memcmp(tab::log1pTable_64f_A26, tab::lnRecipLogTable_64f_A26, 513 * sizeof(double)), 0);
    EXPECT_EQ(memcmp(tab::log1pTable_64f_A50, tab::lnRecipLogTable_64f_A50, 513 * sizeof(double)), 0);
    EXPECT_EQ(memcmp(tab::log1pTable_64f_A53, tab::lnRecipLogPairs_64f, sizeof tab::lnRecipLogPairs_64f), 0);
}

// ------------------------------------------------------------ special values
TEST(Log1p32, Cases) {
    const std::vector<Case1<float>> cases = {
        {0.0f, 0.0f, vyrOk},
        {-0.0f, 0.0f, vyrOk},
        {1e-30f, 1e-30f, vyrOk},
        {-1e-30f, -1e-30f, vyrOk},
        {f32(0x00000001), f32(0x00000001), vyrOk},
        {1.0f, f32(0x3F317218), vyrOk},
        {-1.0f, kNegInf32, vyrWarnPole},
        {f32(0xBF800001), kNan32, vyrWarnDomain},
        {-2.0f, kNan32, vyrWarnDomain},
        {kNegInf32, kNan32, vyrWarnDomain},
        {f32(0x7F800000), f32(0x7F800000), vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},
        {f32(0xFFC00001), f32(0xFFC00001), vyrOk},
        {f32(0x7F000000), 88.0296936f, vyrOk},       // 2^127, flagged in every variant
        {f32(0x7F7FFFFF), f32(0x42B17218), vyrOk},   // 88.7228394
    };
    for (const auto& f : kLog1p32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

TEST(Log1p64, Cases) {
    const std::vector<Case1<double>> cases = {
        {0.0, 0.0, vyrOk},
        {-0.0, 0.0, vyrOk},
        {1e-300, 1e-300, vyrOk},
        {-1e-300, -1e-300, vyrOk},
        {f64(0x0000000000000001), f64(0x0000000000000001), vyrOk},
        {1.0, f64(0x3FE62E42FEFA39EF), vyrOk},
        {-1.0, kNegInf64, vyrWarnPole},
        {-1.0000000000000002, kNan64, vyrWarnDomain},
        {-2.0, kNan64, vyrWarnDomain},
        {kNegInf64, kNan64, vyrWarnDomain},
        {f64(0x7FF0000000000000), f64(0x7FF0000000000000), vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF8000000000001), f64(0xFFF8000000000001), vyrOk},
        {f64(0x7FEFFFFFFFFFFFFF), 709.782712893384, vyrOk},
    };
    for (const auto& f : kLog1p64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

// The screens' upper thresholds: the last input on the vector path and the
// first one after it (through the special routine) both get their
// logarithm, and neither is reported.
TEST(Log1p, AroundTheUpperThresholds) {
    const Ref1 ref = mpfr1(mpfr_log1p);
    std::vector<float> xs32;
    for (uint32_t b : {0x7A7FFFFFu, 0x7A800000u, 0x7A800001u, 0x7EFFFFFFu, 0x7F000000u, 0x7F000001u})
        for (int i = 0; i < 20; ++i) xs32.push_back(f32(b));
    for (const auto& f : kLog1p32) {
        UlpReport rep = measureUnary(f.fn, xs32, ref);
        EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
    std::vector<double> xs64;
    for (uint64_t b : {0x7F3FFFFFFFFFEFFFull, 0x7F3FFFFFFFFFF000ull, 0x7F3FFFFFFFFFF001ull, 0x7FEFFFFFFFFFFFFFull})
        for (int i = 0; i < 20; ++i) xs64.push_back(f64(b));
    explog::expectLogAccuracy(kLog1p64, xs64, ref, "Log1p_64f_edges_");
}

TEST(Log1p, FlagsStayWithTheCaller) {
    MxcsrScope scope(kDefaultMxcsr);
    struct In {
        uint64_t b64;
        uint32_t b32;
        uint32_t flags;
    };
    const In ins[] = {
        {0x3FF8000000000000, 0x3FC00000, 0},
        // A quiet NaN raises invalid too: the max/min pair that forms 1 + x
        // compares it (the NaN still comes back with status 0).
        {0x7FF8000000000000, 0x7FC00000, kInvalid},
        {0xBFF0000000000000, 0xBF800000, kDivZero},   // -1: pole
        {0xC000000000000000, 0xC0000000, kInvalid},   // -2: domain
        {0x7FF0000000000001, 0x7F800001, kInvalid},   // signalling NaN, status 0
    };
    for (const In& in : ins)
        for (int len : {1, 40}) {
            std::vector<float> s32(size_t(len), 1.5f), d32(size_t(len), 0.0f);
            std::vector<double> s64(size_t(len), 1.5), d64(size_t(len), 0.0);
            s32[size_t(len - 1)] = f32(in.b32);
            s64[size_t(len - 1)] = f64(in.b64);
            for (const auto& f : kLog1p32) {
                clearMxcsrFlags();
                f.fn(s32.data(), d32.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s32.back());
            }
            for (const auto& f : kLog1p64) {
                clearMxcsrFlags();
                f.fn(s64.data(), d64.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s64.back());
            }
        }
}

// ------------------------------------------------------------ reports
TEST(Log1p, ReportsInOrderWithReadBack) {
    std::vector<void*> ctx;
    for (const auto& f : kLog1p32) {
        std::vector<float> a(16, 3.0f);
        a[4] = -1.0f;
        a[9] = -3.0f;
        expectReports(f.fn, a, {{18, 4}, {19, 9}}, vyrWarnDomain, f.name);
        std::vector<float> b(17, 3.0f);
        b[2] = f32(0x7F000000);  // flagged, not reported
        b[16] = -1.0f;
        expectReports(f.fn, b, {{18, 16}}, vyrWarnPole, f.name);
        std::vector<float> c(20, 3.0f), out(20, 0.0f);
        c[5] = -1.0f;
        c[18] = -2.0f;
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<float*>(r.dst1)[r.index] = float(r.index); };
        f.fn(c.data(), out.data(), 20);
        EXPECT_EQ(out[5], 5.0f) << f.name;
        EXPECT_EQ(out[18], 18.0f) << f.name;
        ASSERT_EQ(rec.reports().size(), 2u);
        ctx.push_back(rec.reports()[0].context);
    }
    for (const auto& f : kLog1p64) {
        std::vector<double> a(8, 3.0);
        a[0] = -1.0;
        a[5] = f64(0x7FF8000000000000);
        expectReports(f.fn, a, {{18, 0}}, vyrWarnPole, f.name);
        std::vector<double> b(9, 3.0);
        b[3] = -7.0;
        b[8] = -1.0;
        expectReports(f.fn, b, {{19, 3}, {18, 8}}, vyrWarnPole, f.name);
        std::vector<double> c(12, 3.0), out(12, 0.0);
        c[5] = -1.0;
        c[10] = -2.0;
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<double*>(r.dst1)[r.index] = double(r.index); };
        f.fn(c.data(), out.data(), 12);
        EXPECT_EQ(out[5], 5.0) << f.name;
        EXPECT_EQ(out[10], 10.0) << f.name;
        ASSERT_EQ(rec.reports().size(), 2u);
        ctx.push_back(rec.reports()[0].context);
    }
    for (size_t i = 0; i < ctx.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ctx[i], ctx[j]);
}

// ------------------------------------------------------------ accuracy
const Ref1 kLog1p = mpfr1(mpfr_log1p);

TEST(Log1p32, Accuracy) {
    const std::vector<float> xs =
        sampleBits(1e-38f, 1e-3f, 60000, 1) +                   // tiny and small, both signs
        sampleBits(-1e-38f, -1e-3f, 60000, 2) +
        sampleUniform(-1e-3f, 1e-3f, 20000, 3) +
        sampleBits(f32(0x39000000), f32(0x3A000000), 20000, 4) +  // around the cut at 2^-12
        sampleBits(f32(0xB9000000), f32(0xBA000000), 20000, 5) +
        sampleUniform(-0.5f, 2.0f, 100000, 6) +
        sampleBits(-0.5f, f32(0xBF7FFFFF), 60000, 7) +           // towards -1
        allFloats(0xBF7F0000, 0xBF7FFFFF) +                       // the last 65536 before -1
        sampleBits(2.0f, f32(0x7F7FFFFF), 100000, 8) +
        std::vector<float>{f32(0xBF7FFFFF), f32(0x7A800000), f32(0x7F7FFFFF)};
    for (const auto& f : kLog1p32) {
        UlpReport rep = measureUnary(f.fn, xs, kLog1p);
        std::cout << "Log1p_32f_" << f.name << ": " << rep << "\n";
        EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
}

TEST(Log1p64, Accuracy) {
    std::vector<double> around724;
    for (int e = -20; e <= 1000; e += 40)
        for (double x : sampleUniform(1.4118, 1.4162, 300, 10 + e)) around724.push_back(ldexp(x, e) - 1.0);
    const std::vector<double> xs =
        sampleBits(1e-300, 1e-3, 60000, 1) +
        sampleBits(-1e-300, -1e-3, 60000, 2) +
        sampleUniform(-1e-3, 1e-3, 20000, 3) +
        sampleBits(f64(0x3DF0000000000000), f64(0x3E10000000000000), 20000, 4) +  // around the cut at 2^-31
        sampleBits(f64(0xBDF0000000000000), f64(0xBE10000000000000), 20000, 5) +
        sampleUniform(-0.5, 2.0, 100000, 6) +
        sampleBits(-0.5, f64(0xBFEFFFFFFFFFFFFF), 60000, 7) +
        sampleBits(2.0, f64(0x7FEFFFFFFFFFFFFF), 100000, 8) +
        std::vector<double>{f64(0xBFEFFFFFFFFFFFFF), f64(0x7F3FFFFFFFFFF000)} + around724;
    const double last = f64(0x7F3FFFFFFFFFF000);  // the last input of the vector path
    explog::expectLogAccuracy(kLog1p64, xs, kLog1p, "Log1p_64f_", [last](double x) { return x > last; });
}

// Above 8.77779851006591e+304 the per-element routine computes ln(1 + x)
// = ln x.  Its final sum adds the small terms one by one to the large
// k ln 2 part, four roundings at the result's magnitude (702 to 710): up to
// 2 ulp, in every variant.
TEST(Log1p64, HugeThroughTheSpecialRoutine) {
    const std::vector<double> xs = sampleBits(f64(0x7F3FFFFFFFFFF001), f64(0x7FEFFFFFFFFFFFFF), 20000, 9);
    explog::expectAllWithinUlp(kLog1p64, xs, kLog1p, "Log1p_64f_", "huge", 2.0);
}

}  // namespace

namespace {

// Every vector-path result carries the method's bits in each rounding mode:
// both sides of the 2^-12 cut, of the 2^-25 bound below which 1 + x is
// taken as (1, x) in every rounding mode, of -1 and of each screen bound, the 2/3 split
// of 1 + x, the A24 slots where R changes (1 + x = 256/R +- half a step),
// and a wide sample.
TEST(Log1p32, MethodPinnedBitForBit) {
    std::vector<float> shared = {f32(0xBF7FFFFF), f32(0xBF7FFFFE), f32(0x397FFFFF), f32(0x39800000),
                                 f32(0x39800001), f32(0xB97FFFFF), f32(0xB9800000), f32(0xB9800001),
                                 f32(0xBEAAAAAA), f32(0xBEAAAAAB), f32(0xBEAAAAAC), f32(0x3EAAAAAA),
                                 f32(0x3EAAAAAB), f32(0x3EAAAAAC), 0.0f, -0.0f, f32(0x00000001), f32(0x80000001),
                                 f32(0x33800000), f32(0x33800001), f32(0xB3800000), f32(0x32FFFFFF), f32(0x33000000),
                                 f32(0xB2FFFFFF), f32(0xB3000000), f32(0x33000001), 1.0f, -0.5f, f32(0x7A800000),
                                 f32(0x7A7FFFFF), 1e20f, 3.0f};
    for (int R = 128; R <= 256; ++R)
        for (float d : {-0.5f, 0.5f}) shared.push_back(256.0f / (float(R) + d) - 1.0f);
    shared = shared + sampleBits(f32(0x00000001), f32(0x7A800000), 16000, 51) +
             sampleBits(f32(0x80000001), f32(0xBF7FFFFF), 16000, 52) + sampleUniform(-0.5f, 1.0f, 16000, 53);
    const std::vector<float> wide = shared + std::vector<float>{f32(0x7EFFFFFF), f32(0x7EFFFFFE), 1e38f};
    const decltype(&vyrsLog1p_32f_A11) fns[] = {vyrsLog1p_32f_A11, vyrsLog1p_32f_A21, vyrsLog1p_32f_A24};
    const int acc[] = {11, 21, 24};
    for (uint32_t rc = 0; rc < 4; ++rc) {
        MxcsrScope mode(kDefaultMxcsr | (rc << 13));
        for (int v = 0; v < 3; ++v)
            explog::expectModelBits<float>(fns[v], v == 2 ? shared : wide,
                                           [&](float x) { return pins::log1pVector32(acc[v], x); },
                                           kLog1p32[v].name);
    }
}

}  // namespace
