// Natural logarithm, single and double, every accuracy: tables, special
// values, report order and read-back, the caller's MXCSR, and accuracy
// against MPFR.
#include <math.h>

#include <iostream>

#include "explog/log_tables.h"
#include "support/explog_checks.h"
#include "support/explog_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::logtab;

namespace {

// "Within about 2^13 ulp" for A11: its worst results (relative error about
// 2^-10.5) sit just below a power of two, where the unit halves, and reach
// a little over 2^13 there.
const UnaryVariant<float> kLn32[] = {
    {"A11", vyrsLn_32f_A11, 1.05 * 8192.0},
    {"A21", vyrsLn_32f_A21, 4.0},
    {"A24", vyrsLn_32f_A24, 1.0},
};
// A26 is bounded in relative error (below 2^-26) instead; A50 is "about
// 1.5 ulp" (1.52 seen).
const UnaryVariant<double> kLn64[] = {
    {"A26", vyrsLn_64f_A26, 0.0},
    {"A50", vyrsLn_64f_A50, 1.6},
    {"A53", vyrsLn_64f_A53, 1.0},
};

// ------------------------------------------------------------ tables
TEST(LnTables, SampleRows) {
    for (const tab::SpecialEntry* t : {tab::lnSpecialTable_32f_A11, tab::lnSpecialTable_32f_A21,
                                       tab::lnSpecialTable_32f_A24, tab::lnSpecialTable_64f_A26,
                                       tab::lnSpecialTable_64f_A50, tab::lnSpecialTable_64f_A53}) {
        EXPECT_EQ(t[0].r, 1.0);
        EXPECT_EQ(t[0].hi, 0.0);
        EXPECT_EQ(t[0].lo, 0.0);
        EXPECT_EQ(t[1].r, 0.984375);
        EXPECT_EQ(t[2].r, 0.9697265625);
        EXPECT_EQ(bits(t[1].hi), 0x3F90205658A00000u);
        EXPECT_EQ(t[1].lo, -2.8774507469369539e-12);
        EXPECT_EQ(t[64].r, 0.5);
        EXPECT_EQ(bits(t[64].hi), 0x3FE62E42FEFA3800u);  // LN2_HI of the routine
        EXPECT_EQ(bits(t[64].lo), 0x3D2EF35793C76730u);  // LN2_LO
        for (int j = 0; j <= 64; ++j) {
            // hi on the 2^-42 grid and within 2^-38 of -ln r_j.
            EXPECT_EQ(ldexp(t[j].hi, 42), nearbyint(ldexp(t[j].hi, 42))) << j;
            EXPECT_LE(fabs(t[j].lo), ldexp(1.0, -38)) << j;
        }
    }
    for (const double* t : {tab::lnRecipLogTable_64f_A26, tab::lnRecipLogTable_64f_A50}) {
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t[512], 0.0);
        EXPECT_EQ(t[513 - 512], -0.0019512201312617493);
        EXPECT_EQ(t[724 - 512], -0.34646676734620857);
        EXPECT_EQ(t[725 - 512], 0.34530015074477832);
        EXPECT_EQ(t[1023 - 512], 0.00097703964782661274);
    }
    const double ln2Hi = f64(0x3FE62E42FEFA0000), ln2Lo = f64(0x3D7CF79ABC9E0000);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[1].hi, -708.39836975071103);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[1].lo, -1.684341546977394e-09);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[512].hi, -1023 * ln2Hi);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[512].lo, -1023 * ln2Lo);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[0].hi, -1022 * ln2Hi);
    EXPECT_EQ(tab::lnRecipLogPairs_64f[0].lo, -1022 * ln2Lo);
}

// The copies are separate objects with equal contents.
TEST(LnTables, EachImplementationOwnsItsCopy) {
    EXPECT_NE(static_cast<const void*>(tab::lnRecipLogTable_64f_A26),
              static_cast<const void*>(tab::lnRecipLogTable_64f_A50));
    EXPECT_EQ(memcmp(tab::lnRecipLogTable_64f_A26, tab::lnRecipLogTable_64f_A50, 513 * sizeof(double)), 0);
    EXPECT_NE(static_cast<const void*>(tab::lnSpecialTable_32f_A11),
              static_cast<const void*>(tab::lnSpecialTable_64f_A53));
    EXPECT_EQ(memcmp(tab::lnSpecialTable_32f_A11, tab::lnSpecialTable_64f_A53, sizeof tab::lnSpecialTable_32f_A11),
              0);
}

// ------------------------------------------------------------ special values
TEST(Ln32, Cases) {
    const std::vector<Case1<float>> cases = {
        {1.0f, 0.0f, vyrOk},
        {2.0f, f32(0x3F317218), vyrOk},
        {0.5f, f32(0xBF317218), vyrOk},
        {f32(0x7F7FFFFF), f32(0x42B17218), vyrOk},   // largest finite: 88.7228394
        {f32(0x00800000), f32(0xC2AEAC50), vyrOk},   // smallest normal: -87.3365479
        {f32(0x00000001), f32(0xC2CE8ED0), vyrOk},   // smallest subnormal: -103.278931
        {f32(0x007FFFFF), f32(0xC2AEAC50), vyrOk},   // largest subnormal
        {0.0f, kNegInf32, vyrWarnPole},
        {-0.0f, kNegInf32, vyrWarnPole},
        {-1.0f, kNan32, vyrWarnDomain},
        {f32(0x80000001), kNan32, vyrWarnDomain},    // negative subnormal
        {f32(0xFF7FFFFF), kNan32, vyrWarnDomain},
        {kNegInf32, kNan32, vyrWarnDomain},
        {f32(0x7F800000), f32(0x7F800000), vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},   // quiet NaN as it is
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},   // signalling NaN quieted
        {f32(0xFFC00001), f32(0xFFC00001), vyrOk},   // negative NaN keeps its sign
    };
    for (const auto& f : kLn32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

TEST(Ln64, Cases) {
    const std::vector<Case1<double>> cases = {
        {1.0, 0.0, vyrOk},
        {2.0, f64(0x3FE62E42FEFA39EF), vyrOk},
        {f64(0x7FEFFFFFFFFFFFFF), 709.78271289338397, vyrOk},
        {f64(0x0010000000000000), -708.39641853226408, vyrOk},
        {f64(0x0000000000000001), f64(0xC0874385446D71C3), vyrOk},  // -744.44007192138122
        {0.0, kNegInf64, vyrWarnPole},
        {-0.0, kNegInf64, vyrWarnPole},
        {-1.0, kNan64, vyrWarnDomain},
        {f64(0x8000000000000001), kNan64, vyrWarnDomain},
        {kNegInf64, kNan64, vyrWarnDomain},
        {f64(0x7FF0000000000000), f64(0x7FF0000000000000), vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF8000000000001), f64(0xFFF8000000000001), vyrOk},
    };
    for (const auto& f : kLn64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

// The special results come from the operations that raise their flags, and
// no variant raises invalid or divide-by-zero for ordinary or quiet-NaN
// inputs (the screens compare quietly).  Nothing is guarded, so the flags
// stay in the caller's MXCSR.
TEST(Ln, FlagsStayWithTheCaller) {
    MxcsrScope scope(kDefaultMxcsr);
    struct In {
        uint64_t b64;
        uint32_t b32;
        uint32_t flags;
    };
    const In ins[] = {
        {0x3FF8000000000000, 0x3FC00000, 0},              // 1.5
        {0x7FF8000000000000, 0x7FC00000, 0},              // quiet NaN
        {0x0000000000000000, 0x00000000, kDivZero},       // pole
        {0xBFF0000000000000, 0xBF800000, kInvalid},       // domain
        {0x7FF0000000000001, 0x7F800001, kInvalid},       // signalling NaN, status 0
    };
    for (const In& in : ins) {
        for (int len : {1, 40}) {
            std::vector<float> s32(len, 1.5f), d32(len);
            std::vector<double> s64(len, 1.5), d64(len);
            s32[len - 1] = f32(in.b32);
            s64[len - 1] = f64(in.b64);
            for (const auto& f : kLn32) {
                clearMxcsrFlags();
                f.fn(s32.data(), d32.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s32[len - 1]);
            }
            for (const auto& f : kLn64) {
                clearMxcsrFlags();
                f.fn(s64.data(), d64.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s64[len - 1]);
            }
        }
    }
}

// Denormals-are-zero set by the caller turns a subnormal into a zero: the
// pole, -Inf with status 18.
TEST(Ln, DenormalsAreZeroMakesSubnormalsPoles) {
    MxcsrScope scope(kDefaultMxcsr | kDaz);
    for (const auto& f : kLn32)
        for (uint32_t b : {0x00000001u, 0x007FFFFFu, 0x80000001u}) {
            float x = f32(b), r = 0;
            EXPECT_EQ(f.fn(&x, &r, 1), vyrWarnPole) << f.name << " " << hex(x);
            EXPECT_EQ(bits(r), 0xFF800000u) << f.name << " " << hex(x);
        }
    for (const auto& f : kLn64)
        for (uint64_t b : {0x0000000000000001ull, 0x000FFFFFFFFFFFFFull, 0x8000000000000001ull}) {
            double x = f64(b), r = 0;
            EXPECT_EQ(f.fn(&x, &r, 1), vyrWarnPole) << f.name << " " << hex(x);
            EXPECT_EQ(bits(r), 0xFFF0000000000000ull) << f.name << " " << hex(x);
        }
}

// ------------------------------------------------------------ reports
TEST(Ln32, ReportOrderWithinABlockAndTail) {
    for (const auto& f : kLn32) {
        std::vector<float> a(16, 3.0f);
        a[3] = -1.0f;
        a[7] = 0.0f;
        expectReports(f.fn, a, {{19, 3}, {18, 7}}, vyrWarnPole, f.name);
        std::swap(a[3], a[7]);
        expectReports(f.fn, a, {{18, 3}, {19, 7}}, vyrWarnDomain, f.name);
        std::vector<float> b(17, 3.0f);
        b[16] = 0.0f;
        expectReports(f.fn, b, {{18, 16}}, vyrWarnPole, f.name);
        // A later ordinary element keeps the earlier warning; NaN, +Inf and
        // subnormals are not reported.
        std::vector<float> c(40, 3.0f);
        c[1] = -2.0f;
        c[5] = f32(0x7FC00000);
        c[20] = f32(0x7F800000);
        c[38] = f32(0x00000005);
        expectReports(f.fn, c, {{19, 1}}, vyrWarnDomain, f.name);

        // The results of a block holding both.
        std::vector<float> d(16, 3.0f), out(16);
        d[3] = -1.0f;
        d[7] = 0.0f;
        f.fn(d.data(), out.data(), 16);
        EXPECT_EQ(bits(out[3]), 0xFFC00000u) << f.name;
        EXPECT_EQ(bits(out[7]), 0xFF800000u) << f.name;
    }
}

TEST(Ln64, ReportOrderWithinABlockAndTail) {
    for (const auto& f : kLn64) {
        std::vector<double> a(8, 3.0);
        a[2] = kNegInf64;
        a[5] = -0.0;
        expectReports(f.fn, a, {{19, 2}, {18, 5}}, vyrWarnPole, f.name);
        std::vector<double> out(8);
        f.fn(a.data(), out.data(), 8);
        EXPECT_EQ(bits(out[2]), 0xFFF8000000000000ull) << f.name;
        EXPECT_EQ(bits(out[5]), 0xFFF0000000000000ull) << f.name;
        // Nine elements: one block, one tail element holding a NaN.
        std::vector<double> b(9, 3.0);
        b[8] = f64(0x7FF4000000000000);
        expectReports(f.fn, b, {}, vyrOk, f.name);
        std::vector<double> outB(9);
        f.fn(b.data(), outB.data(), 9);
        EXPECT_EQ(bits(outB[8]), 0x7FFC000000000000ull) << f.name;
        std::vector<double> c(21, 3.0);
        c[17] = -5.0;
        c[20] = 0.0;
        expectReports(f.fn, c, {{19, 17}, {18, 20}}, vyrWarnPole, f.name);
    }
}

// What the hook leaves in the destination is what the caller gets, in a
// block and in the tail.
template <class T, class F>
void expectReadBack(F fn, T special, T replacement, int32_t len, int32_t at, const char* name) {
    std::vector<T> src(size_t(len), T(3));
    std::vector<T> dst(size_t(len), T(0));
    src[size_t(at)] = special;
    ReportRecorder rec;
    rec.onReport = [&](const Report& r) { static_cast<T*>(r.dst1)[r.index] = replacement; };
    fn(src.data(), dst.data(), len);
    ASSERT_EQ(rec.reports().size(), 1u) << name;
    EXPECT_EQ(bits(dst[size_t(at)]), bits(replacement)) << name << " at " << at;
}

TEST(Ln, ReadBackAfterTheHook) {
    for (const auto& f : kLn32) {
        expectReadBack<float>(f.fn, 0.0f, 42.0f, 35, 4, f.name);
        expectReadBack<float>(f.fn, -1.0f, 43.0f, 35, 33, f.name);
    }
    for (const auto& f : kLn64) {
        expectReadBack<double>(f.fn, 0.0, 42.0, 13, 6, f.name);
        expectReadBack<double>(f.fn, -1.0, 43.0, 13, 11, f.name);
    }
}

// Each implementation reports with its own context word.
TEST(Ln, OwnReportContextPerImplementation) {
    std::vector<void*> ctx;
    auto contextOf = [&](auto fn, auto zero) {
        decltype(zero) x = zero, r;
        ReportRecorder rec;
        fn(&x, &r, 1);
        EXPECT_EQ(rec.reports().size(), 1u);
        if (!rec.reports().empty()) ctx.push_back(rec.reports()[0].context);
    };
    for (const auto& f : kLn32) contextOf(f.fn, 0.0f);
    for (const auto& f : kLn64) contextOf(f.fn, 0.0);
    ASSERT_EQ(ctx.size(), 6u);
    for (size_t i = 0; i < ctx.size(); ++i) {
        EXPECT_NE(ctx[i], nullptr);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ctx[i], ctx[j]);
    }
}

// The arithmetic follows the caller's rounding mode (no guard): under
// rounding toward zero some results change, and none moves far.
TEST(Ln, FollowsTheCallersRounding) {
    std::vector<float> xs = sampleBits(1e-30f, 1e30f, 4096, 7);
    std::vector<double> ys = sampleBits(1e-300, 1e300, 4096, 7);
    for (const auto& f : kLn32) {
        std::vector<float> near(xs.size()), zero(xs.size());
        f.fn(xs.data(), near.data(), int32_t(xs.size()));
        {
            MxcsrScope scope(kDefaultMxcsr | kRoundZero);
            f.fn(xs.data(), zero.data(), int32_t(xs.size()));
        }
        int differ = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            differ += bits(near[i]) != bits(zero[i]);
            EXPECT_LE(fabsf(near[i] - zero[i]), 1e-3f * fabsf(near[i]) + 1e-6f) << f.name;
        }
        EXPECT_GT(differ, 0) << f.name;
    }
    for (const auto& f : kLn64) {
        std::vector<double> near(ys.size()), zero(ys.size());
        f.fn(ys.data(), near.data(), int32_t(ys.size()));
        {
            MxcsrScope scope(kDefaultMxcsr | kRoundZero);
            f.fn(ys.data(), zero.data(), int32_t(ys.size()));
        }
        int differ = 0;
        for (size_t i = 0; i < ys.size(); ++i) {
            differ += bits(near[i]) != bits(zero[i]);
            EXPECT_LE(fabs(near[i] - zero[i]), 1e-12 * fabs(near[i]) + 1e-15) << f.name;
        }
        EXPECT_GT(differ, 0) << f.name;
    }
}

// ------------------------------------------------------------ method
// The single method, operation for operation: every single of the reduced
// interval [2/3, 4/3) (k = 0: the final sum rounds finest there, so a change
// in the upper coefficients shows, which at most a few dozen of these
// singles reveal), random positive normals, the split at 2/3 and the ends
// of the range.
TEST(Ln32, FollowsTheMethodBitForBit) {
    const std::vector<float> xs =
        allFloats(0x3F2AAAAB, 0x3FAAAAAA) + sampleBits(f32(0x00800000), f32(0x7F7FFFFF), 3000, 11) +
        std::vector<float>{f32(0x3F2AAAAA), f32(0x3F2AAAAB), f32(0x3FAAAAAA), f32(0x3FAAAAAB), f32(0x00800000),
                           f32(0x7F7FFFFF), f32(0x3F7FFFFF), f32(0x3F800001), 2.0f, 0.5f, 1e-30f, 1e30f};
    const int acc[] = {11, 21, 24};
    for (int v = 0; v < 3; ++v)
        explog::expectModelBits<float>(kLn32[v].fn, xs, [&](float x) { return explog::lnVector32(acc[v], x); },
                                       kLn32[v].name);
}

// ------------------------------------------------------------ accuracy
const Ref1 kLog = mpfr1(mpfr_log);

TEST(Ln32, AccuracyOverThePositiveNormals) {
    const std::vector<float> xs =
        sampleBits(f32(0x00800000), f32(0x7F7FFFFF), 300000, 1) +
        sampleUniform(0.5f, 2.0f, 100000, 2) +
        allFloats(0x3F7F0000, 0x3F810000) +           // each single within 2^-8 of 1
        allFloats(0x3F2AA000, 0x3F2AB000) +           // around the split at 2/3
        allFloats(0x3FAAA000, 0x3FAAB000);            // and at 4/3
    for (const auto& f : kLn32) {
        UlpReport rep = measureUnary(f.fn, xs, kLog);
        RecordProperty(std::string("maxUlp_") + f.name, std::to_string(rep.maxUlp));
        std::cout << "Ln_32f_" << f.name << ": " << rep << "\n";
        EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
}

// Every positive subnormal single gets its correctly rounded logarithm.
// The 2^23 results are compared with a double-precision logarithm first;
// that decides correct rounding wherever the exact value is not within a
// few double units of a rounding boundary, and the few elements it cannot
// decide (plus a random sample) go through the MPFR checker.
TEST(Ln32, EverySubnormalCorrectlyRounded) {
    const std::vector<float> xs = allFloats(0x00000001, 0x007FFFFF);
    for (const auto& f : kLn32) {
        std::vector<float> out(xs.size());
        ASSERT_EQ(f.fn(xs.data(), out.data(), int32_t(xs.size())), vyrOk);
        std::vector<float> undecided;
        size_t wrong = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double l = log(double(xs[i]));  // error below 1 double ulp
            const double y = out[i];
            const double half = ldexp(1.0, -18);  // half an ulp of a single in [64, 128)
            const double margin = ldexp(1.0, -44);
            const double d = fabs(l - y);
            if (d < half - margin) continue;               // y is the nearest single
            if (d > half + margin) ++wrong;                // y is not
            else undecided.push_back(xs[i]);
        }
        EXPECT_EQ(wrong, 0u) << f.name;
        const std::vector<float> sample = sampleBits(f32(0x00000001), f32(0x007FFFFF), 20000, 3) + undecided;
        UlpReport rep = measureUnary(f.fn, sample, kLog);
        EXPECT_EQ(rep.incorrect, 0u) << f.name << ": " << rep;
    }
}

TEST(Ln64, AccuracyOverThePositiveNormals) {
    // Inputs whose significands give R = 724 and 725 sit around sqrt(2).
    std::vector<double> around724;
    for (int e = -1000; e <= 1000; e += 50)
        for (double x : sampleUniform(1.4118, 1.4162, 400, 10 + e)) around724.push_back(ldexp(x, e));
    const std::vector<double> xs =
        sampleBits(f64(0x0010000000000000), f64(0x7FEFFFFFFFFFFFFF), 300000, 1) +
        sampleUniform(0.5, 2.0, 100000, 2) +
        sampleBits(1.0 - 0x1p-12, 1.0, 20000, 3) +    // just below 1: R = 512, e = 1022
        sampleBits(1.0, 1.0 + 0x1p-12, 20000, 4) +    // just above 1: R = 1024, e = 1023
        around724;
    explog::expectLogAccuracy(kLn64, xs, kLog, "Ln_64f_");
}

// Subnormal doubles go through the special routine's table method.  Its
// final sum adds the small terms one by one to the large k ln 2 part, four
// roundings at the result's magnitude: up to 2 ulp for these results
// (-708 to -745), far within what the single routine needs.
TEST(Ln64, SubnormalsThroughTheSpecialRoutine) {
    const std::vector<double> xs = sampleBits(f64(0x0000000000000001), f64(0x000FFFFFFFFFFFFF), 20000, 5);
    explog::expectAllWithinUlp(kLn64, xs, kLog, "Ln_64f_", "subnormals", 2.0);
}

}  // namespace
