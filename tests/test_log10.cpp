// Decimal logarithm, single and double, every accuracy: tables, special
// values, reports, denormals-are-zero, flags, and accuracy against MPFR.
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

// A11 carries about 11 correct bits (its worst results sit just below a
// power of two, where the unit halves); A21 a few units.
const UnaryVariant<float> kLog10_32[] = {
    {"A11", vyrsLog10_32f_A11, 4096.0},
    {"A21", vyrsLog10_32f_A21, 4.0},
    {"A24", vyrsLog10_32f_A24, 1.0},
};
// A26: no ulp bound (0), bounded in relative error by 2^-26 instead.
const UnaryVariant<double> kLog10_64[] = {
    {"A26", vyrsLog10_64f_A26, 0.0},
    {"A50", vyrsLog10_64f_A50, 2.0},
    {"A53", vyrsLog10_64f_A53, 1.0},
};

// ------------------------------------------------------------ tables
TEST(Log10Tables, SampleRows) {
    // The six accuracies hold separate copies of one table, so the same sample rows are checked
    // through a pointer to each. A value changed in one copy only fails here.
    for (const tab::SpecialEntry* t : {tab::log10SpecialTable_32f_A11, tab::log10SpecialTable_32f_A21,
                                       tab::log10SpecialTable_32f_A24, tab::log10SpecialTable_64f_A26,
                                       tab::log10SpecialTable_64f_A50, tab::log10SpecialTable_64f_A53}) {
        // Row 0 starts at 111/256, close to log10(e), so the factor that turns a natural logarithm
        // into a decimal one is already inside r. The logarithms are relative to this row, hence
        // hi and lo of exactly zero.
        EXPECT_EQ(t[0].r, 0.43359375);
        EXPECT_EQ(t[0].hi, 0.0);
        EXPECT_EQ(t[0].lo, 0.0);
        EXPECT_EQ(bits(t[1].r), 0x3FDB510000000000u);
        EXPECT_EQ(bits(t[1].hi), 0x3F7C03A80B000000u);
        EXPECT_EQ(bits(t[1].lo), 0xBD7A1FAC7D2AE08Eu);
        // This r is 111/512, half of row 0, so hi + lo here is log10 2, about 0.30103: hi is
        // rounded slightly up and the negative lo takes the excess back.
        EXPECT_EQ(bits(t[64].r), 0x3FCBC00000000000u);
        EXPECT_EQ(bits(t[64].hi), 0x3FD34413509F8000u);
        EXPECT_EQ(bits(t[64].lo), 0xBD380433B83B532Au);
        for (int j = 0; j <= 64; ++j) {
            // Scaling by 2^42 is exact, so a value that nearbyint leaves alone is a whole multiple
            // of 2^-42. For t[64].hi that leaves at least the twelve lowest significand bits zero.
            EXPECT_EQ(ldexp(t[j].hi, 42), nearbyint(ldexp(t[j].hi, 42))) << j;
            // The bound is wider than half a grid step (2^-43) because hi is not the nearest grid
            // point in each row: t[1].lo is about -1.63 * 2^-40.
            EXPECT_LE(fabs(t[j].lo), ldexp(1.0, -39)) << j;
            // Neighbours that share c_j share the entry.
            if (j > 0 && t[j].r == t[j - 1].r) {
                EXPECT_EQ(t[j].hi, t[j - 1].hi) << j;
                EXPECT_EQ(t[j].lo, t[j - 1].lo) << j;
            }
        }
    }
    // Indexed by R - 512 for R from 512 to 1024. Both ends are powers of two, so both entries are
    // zero.
    for (const double* t : {tab::log10Table_64f_A26, tab::log10Table_64f_A50}) {
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t[512], 0.0);
        // The sign flips between these neighbours. R = 724 holds -log10(724/512), about -0.1505,
        // while R = 725 holds log10(1024/725), about 0.1500. Switching near sqrt(2) keeps the two
        // magnitudes near half of log10 2.
        EXPECT_EQ(bits(t[724 - 512]), 0xBFC3428E2540096Du);
        EXPECT_EQ(bits(t[725 - 512]), 0x3FC331F403985097u);
    }
    // Slots at bits(R) >> 40: R = 222 first, R = 223 two slots on, R = 444 last.
    EXPECT_EQ(bits(tab::log10Table_64f_A53[0].hi), 0xC0733A7146F6B080u);
    // The shift gives a byte offset into 16-byte pairs. From 222 to 256 one step of R is 32 bytes,
    // two slots, and above 256 it is 16 bytes, one slot: 34 * 2 + 188 = 256, the last slot. The
    // exponent bias is inside the entries: slot 0 is about -1022 log10 2 and slot 256 about -1023
    // log10 2.
    EXPECT_EQ(bits(tab::log10Table_64f_A53[0].lo), 0xBE1E707CE619C200u);
    EXPECT_EQ(bits(tab::log10Table_64f_A53[2].hi), 0xC0733A7945AACB70u);
    EXPECT_EQ(bits(tab::log10Table_64f_A53[2].lo), 0xBE1E78E225FAD29Cu);
    EXPECT_EQ(bits(tab::log10Table_64f_A53[256].hi), 0xC0733F424BCAD840u);
    EXPECT_EQ(bits(tab::log10Table_64f_A53[256].lo), 0xBE1E781CD54AE100u);
    // Slots at bits(R) >> 13: R = 111 first, R = 128 at slot 34, R = 222 last.
    EXPECT_EQ(bits(tab::log10Table_32f_A24[0].hi), 0xC217B87Cu);
    // The same arithmetic with 8-byte pairs: two slots per R below 128 and one above, so R = 128
    // is at 17 * 2 = 34 and R = 222 at 34 + 94 = 128. Slot 0 adds up to -37.93016 + 0.00038 =
    // -37.92978, which is -126 log10 2.
    EXPECT_EQ(bits(tab::log10Table_32f_A24[0].lo), 0x39C7CA28u);
    EXPECT_EQ(bits(tab::log10Table_32f_A24[34].hi), 0xC217F7DEu);
    EXPECT_EQ(bits(tab::log10Table_32f_A24[34].lo), 0x39CD2EDAu);
    EXPECT_EQ(bits(tab::log10Table_32f_A24[128].hi), 0xC218ECBEu);
    EXPECT_EQ(bits(tab::log10Table_32f_A24[128].lo), 0x39C96014u);
}

// Every slot of the A24 table by its rule: the leading part on the 2^-14
// grid, the trailing part with the bias taken off and rounded once.
TEST(Log10Tables, A24SlotsFollowTheirRule) {
    // 111 is the R of the first slot. The two constants are log10 2 in two parts, 0.30103302 -
    // 0.00000302. The leading one ends in eight zero bits, so its product with an integer of up to
    // eight bits is exact in single.
    explog::expectA24SlotsFollowTheirRule(true, 111.0f, f32(0x3E9A2100), f32(0xB64AF600), tab::log10Table_32f_A24);
}

// Compares addresses to show that the tables are distinct objects, then bytes to show that they
// agree. memcmp is stricter than comparing values, since it tells 0.0 from -0.0.
TEST(Log10Tables, EachImplementationOwnsItsCopy) {
    EXPECT_NE(static_cast<const void*>(tab::log10Table_64f_A26), static_cast<const void*>(tab::log10Table_64f_A50));
    EXPECT_EQ(memcmp(tab::log10Table_64f_A26, tab::log10Table_64f_A50, 513 * sizeof(double)), 0);
    EXPECT_NE(static_cast<const void*>(tab::log10SpecialTable_32f_A24),
              static_cast<const void*>(tab::log10SpecialTable_64f_A26));
    // sizeof covers the whole table because the name is an array. Through a pointer, such as t in
    // SampleRows, it would give only the pointer's size.
    EXPECT_EQ(memcmp(tab::log10SpecialTable_32f_A24, tab::log10SpecialTable_64f_A26,
                     sizeof tab::log10SpecialTable_32f_A24),
              0);
}

// ------------------------------------------------------------ special values
TEST(Log10_32, Cases) {
    // The sign bit alone does not decide the outcome: -0.0 is a pole, a negative subnormal is a
    // domain error, and a negative NaN passes through with status ok. Quieting sets only the top
    // fraction bit, 0x7F812345 to 0x7FC12345. The smallest subnormal is 2^-149, and -149 log10 2 =
    // -44.85347.
    const std::vector<Case1<float>> cases = {
        {1.0f, 0.0f, vyrOk},
        {0.0f, kNegInf32, vyrWarnPole},
        {-0.0f, kNegInf32, vyrWarnPole},
        {-1.0f, kNan32, vyrWarnDomain},
        {-5.0f, kNan32, vyrWarnDomain},
        {f32(0x80000001), kNan32, vyrWarnDomain},
        {kNegInf32, kNan32, vyrWarnDomain},
        {f32(0x7F800000), f32(0x7F800000), vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},
        {f32(0xFFC00001), f32(0xFFC00001), vyrOk},
        {f32(0x00000001), -44.8534698f, vyrOk},  // through the special routine
        {f32(0x007FFFFF), -37.9297791f, vyrOk},
    };
    for (const auto& f : kLog10_32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

TEST(Log10_64, Cases) {
    // The two subnormal results check by hand: 2^-1074 gives -1074 log10 2 = -323.306, and the
    // largest subnormal, just under 2^-1022, gives -307.653.
    const std::vector<Case1<double>> cases = {
        {1.0, 0.0, vyrOk},
        {0.0, kNegInf64, vyrWarnPole},
        {-0.0, kNegInf64, vyrWarnPole},
        {-1.0, kNan64, vyrWarnDomain},
        {f64(0x8000000000000001), kNan64, vyrWarnDomain},
        {kNegInf64, kNan64, vyrWarnDomain},
        {f64(0x7FF0000000000000), f64(0x7FF0000000000000), vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF8000000000001), f64(0xFFF8000000000001), vyrOk},
        {f64(0x0000000000000001), -323.3062153431158, vyrOk},
        {f64(0x000FFFFFFFFFFFFF), -307.6526555685888, vyrOk},
    };
    for (const auto& f : kLog10_64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

// Flags and status are separate: a signalling NaN raises invalid although Cases expects status ok
// for it. Only invalid and divide-by-zero are compared, because an ordinary logarithm may well
// raise inexact.
TEST(Log10, FlagsStayWithTheCaller) {
    MxcsrScope scope(kDefaultMxcsr);
    struct In {
        uint64_t b64;
        uint32_t b32;
        uint32_t flags;
    };
    const In ins[] = {
        {0x3FF8000000000000, 0x3FC00000, 0},
        {0x7FF8000000000000, 0x7FC00000, 0},
        {0x0000000000000000, 0x00000000, kDivZero},
        {0xBFF0000000000000, 0xBF800000, kInvalid},
        {0x7FF0000000000001, 0x7F800001, kInvalid},
    };
    for (const In& in : ins)
        for (int len : {1, 20}) {
            std::vector<float> s32(size_t(len), 1.5f), d32(size_t(len), 0.0f);
            std::vector<double> s64(size_t(len), 1.5), d64(size_t(len), 0.0);
            // The special value goes last, alone for length 1 and behind 19 ordinary elements for
            // length 20, so the end of the array is tested as well as a single element.
            s32[size_t(len - 1)] = f32(in.b32);
            s64[size_t(len - 1)] = f64(in.b64);
            for (const auto& f : kLog10_32) {
                // MXCSR flags are sticky. Without clearing before each call, the divide-by-zero of
                // the pole row would still be set when the domain row is checked.
                clearMxcsrFlags();
                f.fn(s32.data(), d32.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s32.back());
            }
            for (const auto& f : kLog10_64) {
                clearMxcsrFlags();
                f.fn(s64.data(), d64.data(), len);
                EXPECT_EQ(mxcsrFlags() & (kInvalid | kDivZero), in.flags) << f.name << " " << hex(s64.back());
            }
        }
}

// The same inputs give finite results with status ok in the Cases tests; only the caller's mode
// differs. r starts at 0, so the -Inf has to come from the call.
TEST(Log10, DenormalsAreZeroMakesSubnormalsPoles) {
    MxcsrScope scope(kDefaultMxcsr | kDaz);
    for (const auto& f : kLog10_32) {
        float x = f32(0x00000001), r = 0;
        EXPECT_EQ(f.fn(&x, &r, 1), vyrWarnPole) << f.name;
        EXPECT_EQ(bits(r), 0xFF800000u) << f.name;
    }
    for (const auto& f : kLog10_64) {
        double x = f64(0x000FFFFFFFFFFFFF), r = 0;
        EXPECT_EQ(f.fn(&x, &r, 1), vyrWarnPole) << f.name;
        EXPECT_EQ(bits(r), 0xFFF0000000000000ull) << f.name;
    }
}

// ------------------------------------------------------------ reports
TEST(Log10, ReportsInOrderWithReadBack) {
    // Gathers one context per implementation from both loops, for the pairwise comparison at the
    // end.
    std::vector<void*> ctx;
    for (const auto& f : kLog10_32) {
        std::vector<float> a(8, 3.0f);
        a[2] = 0.0f;
        a[6] = -5.0f;
        // Pairs are status and index. The return value is that of the last report, not of the
        // first or the worst: 18 then 19 returns the domain warning, and the next case, 19 then
        // 18, returns the pole. The NaN at index 4 there is not reported.
        expectReports(f.fn, a, {{18, 2}, {19, 6}}, vyrWarnDomain, f.name);
        std::vector<float> b(9, 3.0f);
        b[1] = -1.0f;
        b[4] = f32(0x7FC00000);
        b[8] = 0.0f;
        expectReports(f.fn, b, {{19, 1}, {18, 8}}, vyrWarnPole, f.name);
        // What the hook leaves is what the caller gets.
        std::vector<float> c(12, 3.0f), out(12, 0.0f);
        c[5] = 0.0f;
        c[10] = -1.0f;
        ReportRecorder rec;
        // Writes the element's own index as its result, so 5.0 and 10.0 cannot be mistaken for the
        // -Inf and NaN they replace, and a swapped or shifted index shows. The index counts from
        // the start of the destination.
        rec.onReport = [](const Report& r) { static_cast<float*>(r.dst1)[r.index] = float(r.index); };
        f.fn(c.data(), out.data(), 12);
        EXPECT_EQ(out[5], 5.0f) << f.name;
        EXPECT_EQ(out[10], 10.0f) << f.name;
        // Must be fatal: the next line reads the first report, which would be out of range if none
        // had arrived.
        ASSERT_EQ(rec.reports().size(), 2u);
        ctx.push_back(rec.reports()[0].context);
    }
    for (const auto& f : kLog10_64) {
        std::vector<double> a(8, 3.0);
        a[1] = -0.0;
        a[3] = f64(0x7FF8000000000000);
        expectReports(f.fn, a, {{18, 1}}, vyrWarnPole, f.name);
        // Reports from the very first and very last element, with the later one deciding the
        // return value.
        std::vector<double> b(9, 3.0);
        b[0] = -1.0;
        b[8] = 0.0;
        expectReports(f.fn, b, {{19, 0}, {18, 8}}, vyrWarnPole, f.name);
        std::vector<double> c(12, 3.0), out(12, 0.0);
        c[5] = 0.0;
        c[10] = -1.0;
        ReportRecorder rec;
        rec.onReport = [](const Report& r) { static_cast<double*>(r.dst1)[r.index] = double(r.index); };
        f.fn(c.data(), out.data(), 12);
        EXPECT_EQ(out[5], 5.0) << f.name;
        EXPECT_EQ(out[10], 10.0) << f.name;
        ASSERT_EQ(rec.reports().size(), 2u);
        ctx.push_back(rec.reports()[0].context);
    }
    // Each implementation reports with its own context word.
    for (size_t i = 0; i < ctx.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ctx[i], ctx[j]);
}

// ------------------------------------------------------------ accuracy
const Ref1 kLog10 = mpfr1(mpfr_log10);

TEST(Log10_32, Accuracy) {
    std::vector<float> powers;
    // Repeated multiplication in single drifts, so these points are near powers of ten rather than
    // the closest singles to them. They start above the smallest normal, and the loop condition
    // keeps an overflow to infinity out of the list.
    for (float p = 1e-37f; p < 1e38f; p *= 10.0f) powers.push_back(p);
    const std::vector<float> xs =
        sampleBits(f32(0x00800000), f32(0x7F7FFFFF), 150000, 1) +
        sampleUniform(0.5f, 2.0f, 50000, 2) +
        allFloats(0x3F7F0000, 0x3F810000, 2) +         // every other single within 2^-8 of 1
        allFloats(0x3F2AA000, 0x3F2AB000) +            // around the split at 2/3
        std::vector<float>{f32(0x00800000), f32(0x7F7FFFFF)} + powers;
    for (const auto& f : kLog10_32) {
        UlpReport rep = measureUnary(f.fn, xs, kLog10);
        std::cout << "Log10_32f_" << f.name << ": " << rep << "\n";
        EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
}

// The special routine computes in double: the subnormal singles get their
// correctly rounded logarithm.  A double logarithm decides correct rounding
// wherever the exact value is not within a few double units of a rounding
// boundary; the rest, and a sample, go through the MPFR checker.
TEST(Log10_32, SubnormalsCorrectlyRounded) {
    const std::vector<float> xs = allFloats(0x00000001, 0x007FFFFF);
    for (const auto& f : kLog10_32) {
        std::vector<float> out(xs.size(), 0.0f);
        // Subnormals are ordinary inputs here, so the whole run of 2^23 - 1 elements must return
        // ok without a warning.
        ASSERT_EQ(f.fn(xs.data(), out.data(), int32_t(xs.size())), vyrOk);
        std::vector<float> undecided;
        size_t wrong = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double l = log10(double(xs[i]));
            const double y = out[i];
            // The results run from about -44.85 to -37.93, where a single's unit is 2^-18. The
            // margin of 2^-44 is eight double units at that size, which covers the error of the
            // double logarithm.
            const double half = ldexp(1.0, -19);  // half an ulp of a single in [32, 64)
            const double margin = ldexp(1.0, -44);
            const double d = fabs(l - y);
            // A NaN result fails both comparisons and so lands in undecided, where the MPFR check
            // still sees it.
            if (d < half - margin) continue;
            if (d > half + margin) ++wrong;
            else undecided.push_back(xs[i]);
        }
        EXPECT_EQ(wrong, 0u) << f.name;
        UlpReport rep = measureUnary(f.fn, sampleBits(f32(0x00000001), f32(0x007FFFFF), 20000, 3) + undecided, kLog10);
        EXPECT_EQ(rep.incorrect, 0u) << f.name << ": " << rep;
    }
}

TEST(Log10_64, Accuracy) {
    // Significands 1.412 (R = 725) and 1.414 (R = 724) and around them.
    std::vector<double> around724;
    // R is about 1024 / x: 1.4118 gives 725.3 and 1.4162 gives 723.1, so each batch crosses the
    // table's sign change near sqrt(2). Scaling by 2^e is exact and repeats that crossing over 41
    // exponents, with a different seed for each.
    for (int e = -1000; e <= 1000; e += 50)
        for (double x : sampleUniform(1.4118, 1.4162, 400, 10 + e)) around724.push_back(ldexp(x, e));
    std::vector<double> powers;
    // Each power is parsed from its own decimal text, so no error builds up as it would by
    // repeated multiplication. Exponents -307 to 308 stay within the normal range.
    for (int p = -307; p <= 308; ++p) powers.push_back(strtod(("1e" + std::to_string(p)).c_str(), nullptr));
    const std::vector<double> xs =
        sampleBits(f64(0x0010000000000000), f64(0x7FEFFFFFFFFFFFFF), 150000, 1) +
        sampleUniform(0.5, 2.0, 50000, 2) +
        sampleBits(1.0 - 0x1p-12, 1.0, 20000, 3) +
        sampleBits(1.0, 1.0 + 0x1p-12, 20000, 4) +
        std::vector<double>{f64(0x0010000000000000), f64(0x7FEFFFFFFFFFFFFF), 1.414, 1.412} + around724 + powers;
    explog::expectLogAccuracy(kLog10_64, xs, kLog10, "Log10_64f_");
}

TEST(Log10_64, SubnormalsThroughTheSpecialRoutine) {
    const std::vector<double> xs = sampleBits(f64(0x0000000000000001), f64(0x000FFFFFFFFFFFFF), 20000, 5);
    // One bound serves all three variants, even A26 and A50 with their looser limits elsewhere,
    // because subnormals take the special routine.
    explog::expectAllWithinUlp(kLog10_64, xs, kLog10, "Log10_64f_", "subnormals", 1.0);
}

}  // namespace

namespace {

// Every vector-path result carries the method's bits in each rounding mode:
// both sides of the 2/3 split and of each power of two, the ends of the
// normal range, the slots of the A24 table where R changes (significands
// 222/R +- half a step), and a wide sample.
TEST(Log10_32, MethodPinnedBitForBit) {
    std::vector<float> xs = {f32(0x00800000), f32(0x00800001), f32(0x7F7FFFFF), f32(0x7F7FFFFE), 1.0f,
                             f32(0x3F2AAAAA), f32(0x3F2AAAAB), f32(0x3F2AAAAC), f32(0x3FAAAAAA), f32(0x3FAAAAAB),
                             f32(0x3FAAAAAC), f32(0x3F7FFFFF), f32(0x3F800001), 2.0f, f32(0x3FFFFFFF), 10.0f,
                             0.1f, 1000.0f, 1e-30f, 1e30f};
    // 222 / (R + d) lands where the rounded R changes: R = 111 with d = 0.5 gives 222 / 111.5,
    // about 1.991. Neighbouring R share a boundary, so most points appear twice, which does no
    // harm.
    for (int R = 111; R <= 222; ++R)
        for (float d : {-0.5f, 0.5f}) xs.push_back(222.0f / (float(R) + d));
    xs = xs + sampleBits(f32(0x00800000), f32(0x7F7FFFFF), 20000, 41) + sampleUniform(1.0f, 2.0f, 20000, 42) +
         sampleBits(f32(0x3F7F0000), f32(0x3F810000), 4000, 43);
    // fns, acc and kLog10_32 are all indexed by v and must keep the same order, or a variant is
    // compared with another accuracy's model.
    const decltype(&vyrsLog10_32f_A11) fns[] = {vyrsLog10_32f_A11, vyrsLog10_32f_A21, vyrsLog10_32f_A24};
    const int acc[] = {11, 21, 24};
    for (uint32_t rc = 0; rc < 4; ++rc) {
        // Bits 13 and 14 of MXCSR select the rounding: 0 nearest, 1 down, 2 up, 3 toward zero. The
        // OR relies on both being clear in the default. The scope spans the comparison, so the
        // routine and the model run in the same mode.
        MxcsrScope mode(kDefaultMxcsr | (rc << 13));
        for (int v = 0; v < 3; ++v)
            explog::expectModelBits<float>(fns[v], xs, [&](float x) { return pins::log10Vector32(acc[v], x); },
                                           kLog10_32[v].name);
    }
}

}  // namespace
