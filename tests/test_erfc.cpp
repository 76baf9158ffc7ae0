// Erfc, single and double, every accuracy: underflow thresholds bit for bit,
// the fixes of the special path against the fast path, NaN and infinities,
// report order and indices (after the block's store), the tail, in place,
// the mode guard, and accuracy against MPFR.
#include <math.h>
#include <sys/mman.h>
#include <unistd.h>

#include "special/special_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

const F32Fn kErfc32[] = {vyrsErfc_32f_A11, vyrsErfc_32f_A21, vyrsErfc_32f_A24};
const F64Fn kErfc64[] = {vyrsErfc_64f_A26, vyrsErfc_64f_A50, vyrsErfc_64f_A53};



TEST(ErfcTables, Rows) {
    using namespace vyr::special;
    // Record 0 of the cubics: the Taylor polynomial at 0.
    EXPECT_EQ(erfcCubicTable_32f[0][0], 1.0);
    EXPECT_EQ(erfcCubicTable_32f[0][1], -1.1283791670955126);
    EXPECT_EQ(erfcCubicTable_32f[0][2], 1.0);
    EXPECT_EQ(erfcCubicTable_32f[0][3], -0.7522527780636751);
    // Fitted rows close to the reference fits.
    // Fitted rows: the monomial coefficients of a cubic in |x| far from 0
    // are ill-determined, so the rows are compared by value in the middle
    // of their intervals.
    auto cubic = [](const double* c, double a) { return ((c[3] * a + c[2]) * a + c[1]) * a + c[0]; };
    const double row1[4] = {0.99999996760245113, -1.1283711014034654, 0.9992458812535514, -0.72079376223925884};
    const double row100[4] = {0.89919343467830226, -0.72428878747024739, 0.30568928845502674, -0.053068313522790282};
    const double row149[4] = {0.2196924877116222, -0.032468309737283783, 0.0021430482996551941, -5.3173227560831067e-05};
    EXPECT_NEAR(cubic(erfcCubicTable_32f[1], 0.0161), cubic(row1, 0.0161), 1e-7);
    EXPECT_NEAR(cubic(erfcCubicTable_32f[100], 0.33), cubic(row100, 0.33), 1e-7);
    EXPECT_NEAR(cubic(erfcCubicTable_32f[149], 10.25), cubic(row149, 10.25), 1e-7);
    EXPECT_EQ(erfcPieceTable_32f[0][7], 0.0);
    EXPECT_EQ(erfcPieceTable_32f[1][7], 0.25);
    EXPECT_EQ(erfcPieceTable_32f[22][7], 10.0);
    EXPECT_NEAR(erfcPieceTable_32f[1][0], 0.77034654773098454, 1e-9);
    EXPECT_NEAR(erfcPieceTable_32f[22][1], -0.0055593102738597643, 1e-9);
    const double ends[] = {0, 0.25, 0.3125, 0.375, 0.4375, 0.5, 0.625, 0.75, 0.875, 1, 1.25, 1.5, 1.75, 2, 2.5,
                           3, 3.5, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28};
    for (int k = 0; k < 29; ++k) {
        EXPECT_EQ(erfcEnds_64f_A26[k], ends[k]);
        EXPECT_EQ(erfcEnds_64f_A53[k], ends[k]);
    }
    EXPECT_EQ(erfcPieceTable_64f_A26[0][0], 1.0);
    EXPECT_NEAR(erfcPieceTable_64f_A26[0][1], -1.1283791670955123, 1e-13);
    EXPECT_NEAR(erfcPieceTable_64f_A26[1][0], 0.77034654773099676, 1e-15);
    EXPECT_NEAR(erfcPieceTable_64f_A26[27][1], -0.00097695603874582747, 1e-13);
    // A53: c0hi + c0lo = 1 at 0, c0hi and c1hi of at most 20 bits.
    EXPECT_EQ(erfcSplitTable_64f[0][1] + erfcSplitTable_64f[0][0], 1.0);
    EXPECT_NEAR(erfcSplitTable_64f[1][1] + erfcSplitTable_64f[1][0], 0.77034654773099676, 1e-15);
    for (int k = 0; k < 28; ++k) {
        EXPECT_EQ(bits(erfcSplitTable_64f[k][1]) & ((1ull << 33) - 1), 0u) << k;
        EXPECT_EQ(bits(erfcSplitTable_64f[k][3]) & ((1ull << 33) - 1), 0u) << k;
    }
    // 2^(j/128), correctly rounded; the split's high part of 26 bits.
    EXPECT_EQ(bits(erfcExp2Table_32f_A21[0]), 0x3FF0000000000000ull);
    EXPECT_EQ(bits(erfcExp2Table_64f_A26[1]), 0x3FF0163DA9FB3335ull);
    EXPECT_EQ(bits(erfcExp2Table_64f_A50[64]), 0x3FF6A09E667F3BCDull);
    for (int j = 0; j < 128; ++j) {
        EXPECT_EQ(bits(erfcExp2Split_64f[j][0]) & ((1ull << 27) - 1), 0u) << j;
        EXPECT_NEAR(erfcExp2Split_64f[j][0] + erfcExp2Split_64f[j][1], erfcExp2Table_64f_A26[j], 1e-16);
        EXPECT_EQ(erfcExp2Table_32f_A24[j], erfcExp2Table_64f_A50[j]);
    }
}

// ------------------------------------------------------------ single
TEST(ErfcSingle, ZerosAndTiny) {
    checkCasesUnary(vyrsErfc_32f_A11, {{0.0f, f32(0x3F7FF277), 0},  // 0.999793470
                                       {-0.0f, f32(0x3F8006C4), 0}, // 1.00020647
                                       {f32(0x00000001), f32(0x3F7FF277), 0},
                                       {f32(0x80400000), f32(0x3F8006C4), 0}});
    for (F32Fn fn : {vyrsErfc_32f_A21, vyrsErfc_32f_A24})
        checkCasesUnary(fn, {{0.0f, 1.0f, 0}, {-0.0f, 1.0f, 0}, {f32(0x31FFFFFF), 1.0f, 0},
                             {f32(0xB1FFFFFF), 1.0f, 0}, {f32(0x00000001), 1.0f, 0}});
}

TEST(ErfcSingle, UnderflowThresholds) {
    const uint32_t first = 0x41131CE0;  // 9.19454956: the first reported input
    for (F32Fn fn : kErfc32) {
        checkCasesUnary(fn, {{f32(0x4120DDFD), 0.0f, 17},
                             {f32(0x7F7FFFFF), 0.0f, 17},
                             {1e30f, 0.0f, 17},
                             {kInf32, 0.0f, 0},
                             {-kInf32, 2.0f, 0},
                             {-10.5f, 2.0f, 0},
                             {-1e30f, 2.0f, 0}});
    }
    // The value at the first reported input: A11 a normal result (the test
    // reads the input), A21 and A24 a subnormal.
    checkCasesUnary(vyrsErfc_32f_A11, {{f32(first), f32(0x008003C4), 17}, {f32(0x4120DDFC), f32(1), 17}});
    for (F32Fn fn : {vyrsErfc_32f_A21, vyrsErfc_32f_A24}) {
        float x = f32(first), r;
        EXPECT_EQ(fn(&x, &r, 1), 17);
        EXPECT_LT(bits(r), 0x00800000u);
        EXPECT_GT(bits(r), 0x00700000u);
        checkCasesUnary(fn, {{f32(0x4120DDFC), 0.0f, 17}});
    }
    // 9.19454861 is not reported.
    for (F32Fn fn : kErfc32) {
        float x = f32(first - 1), r;
        EXPECT_EQ(fn(&x, &r, 1), 0);
        EXPECT_GE(bits(r), 0x00800000u);
    }
}

TEST(ErfcSingle, NaN) {
    // A11 returns the input untouched, a signalling NaN included; A21 and
    // A24 the input made quiet.  Never reported.
    checkCasesUnary(vyrsErfc_32f_A11, {{f32(0x7F800001), f32(0x7F800001), 0},
                                       {f32(0xFFA00001), f32(0xFFA00001), 0},
                                       {f32(0x7FC12345), f32(0x7FC12345), 0}});
    for (F32Fn fn : {vyrsErfc_32f_A21, vyrsErfc_32f_A24})
        checkCasesUnary(fn, {{f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA00001), f32(0xFFE00001), 0},
                             {f32(0x7FC12345), f32(0x7FC12345), 0}});
}

// x = -3.83250666 gives 2.0 through the fixes (a block with a screened
// element, and the tail) and the largest single below 2 in a fast block.
TEST(ErfcSingle, FixAgainstFastPath) {
    const float x = f32(0xC07547CA);
    for (F32Fn fn : {vyrsErfc_32f_A21, vyrsErfc_32f_A24}) {
        float fast[4] = {x, 1.0f, 1.0f, 1.0f}, special[4] = {x, 1.0f, 1.0f, 20.0f}, r[4];
        EXPECT_EQ(fn(fast, r, 4), 0);
        EXPECT_EQ(bits(r[0]), 0x3FFFFFFFu);
        EXPECT_EQ(fn(special, r, 4), 17);
        EXPECT_EQ(r[0], 2.0f);
        EXPECT_EQ(r[1], fast[1] == 1.0f ? r[1] : 0);
        EXPECT_EQ(fn(&x, r, 1), 0);
        EXPECT_EQ(r[0], 2.0f);
        // The unflagged lanes of a special block equal those of a fast block.
        float r2[4];
        fn(fast, r2, 4);
        EXPECT_EQ(bits(r[1]), bits(r2[1]));
    }
}

// Reports come after the block is stored, in ascending order, with the
// index over the whole array; the status stays 17 when later blocks are
// clean; the hook's value stays in the destination.
TEST(ErfcSingle, ReportOrderAndStore) {
    for (F32Fn fn : kErfc32) {
        std::vector<float> src(21, 0.5f), dst(21, -1.0f);
        src[5] = 9.5f;
        src[2] = 30.0f;   // a screened element in the first block
        src[19] = 9.3f;   // the tail
        ReportRecorder rec;
        std::vector<std::vector<float>> seen;
        rec.onReport = [&](const Report& r) {
            float* d = static_cast<float*>(r.dst1);
            seen.emplace_back(d, d + 8);
            if (r.index == 19) d[19] = 42.0f;
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 21), 17);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        EXPECT_EQ(rec.reports()[1].index, 5);
        EXPECT_EQ(rec.reports()[2].index, 19);
        for (const Report& r : rec.reports()) {
            EXPECT_EQ(r.status, 17);
            EXPECT_EQ(r.src1, src.data());
            EXPECT_EQ(r.src2, src.data());
            EXPECT_EQ(r.dst1, dst.data());
            EXPECT_EQ(r.dst2, dst.data());
        }
        // At the first report the whole first block is stored.
        const int B = fn == vyrsErfc_32f_A11 ? 8 : 4;
        for (int k = 0; k < B; ++k) EXPECT_NE(seen[0][k], -1.0f) << k;
        EXPECT_EQ(dst[2], 0.0f);
        EXPECT_EQ(dst[19], 42.0f);
        // A clean array afterwards: 0.
        std::vector<float> clean(9, 0.25f);
        EXPECT_EQ(fn(clean.data(), dst.data(), 9), 0);
    }
}

TEST(ErfcSingle, TailEqualsBlockAndInPlace) {
    std::vector<float> xs = sampleUniform(-11.0f, 11.0f, 4003, 3) + sampleBits(f32(0), f32(0x41200000), 4003, 4);
    for (F32Fn fn : kErfc32) {
        // Every element as a one-element call (tail) against the array.
        std::vector<float> whole(xs.size()), place(xs);
        fn(xs.data(), whole.data(), int32_t(xs.size()));
        fn(place.data(), place.data(), int32_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            float r;
            fn(&xs[i], &r, 1);
            // The tail always applies the fixes; away from the fix ranges
            // the paths agree.
            if (xs[i] > -3.8f) ASSERT_EQ(bits(r), bits(whole[i])) << hex(xs[i]);
            ASSERT_EQ(bits(place[i]), bits(whole[i]));
        }
    }
}

TEST(ErfcSingle, ModeGuard) {
    std::vector<float> xs = sampleUniform(-4.0f, 9.5f, 1000, 5);
    for (F32Fn fn : kErfc32) {
        std::vector<float> ref(xs.size()), got(xs.size());
        fn(xs.data(), ref.data(), int32_t(xs.size()));
        {
            MxcsrScope s(kDefaultMxcsr | kRoundUp | kFtz);
            clearMxcsrFlags();
            fn(xs.data(), got.data(), int32_t(xs.size()));
            EXPECT_EQ(mxcsr(), uint32_t(kDefaultMxcsr | kRoundUp | kFtz));
        }
        for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(got[i]), bits(ref[i]));
        // Under the default mode the underflow report's flags stay.
        MxcsrScope s(kDefaultMxcsr);
        float x = 50.0f, r;
        EXPECT_EQ(fn(&x, &r, 1), 17);
        EXPECT_TRUE(mxcsrFlags() & kUnderflow);
    }
}

TEST(Erfc, Checks) {
    float f[3] = {};
    double d[3] = {};
    for (F32Fn fn : kErfc32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, nullptr, -5), -6);
        EXPECT_EQ(fn(f, nullptr, 3), -8);
        EXPECT_EQ(fn(nullptr, f, 3), -8);
    }
    for (F64Fn fn : kErfc64) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(d, nullptr, 3), -8);
    }
}

// ------------------------------------------------------------ double
TEST(ErfcDouble, ZerosAndTiny) {
    for (F64Fn fn : kErfc64)
        checkCasesUnary(fn, {{0.0, 1.0, 0}, {-0.0, 1.0, 0}, {f64(0x3C7FFFFFFFFFFFFF), 1.0, 0},
                             {f64(0xBC7FFFFFFFFFFFFF), 1.0, 0}, {f64(1), 1.0, 0}});
}

TEST(ErfcDouble, UnderflowThresholds) {
    const double edge = f64(0x403A8B12FC6E4891);  // 26.543258454250978
    const double bound = f64(0x403B39DC41E48BFD); // 27.226017111108366
    for (F64Fn fn : kErfc64) {
        checkCasesUnary(fn, {{edge, f64(0x0010000000000332), 0},
                             {f64(0x403B39DC41E48BFC), f64(1), 17},
                             {bound, 0.0, 17},
                             {27.226028442382812, 0.0, 17},
                             {1e300, 0.0, 17},
                             {f64(0x7FEFFFFFFFFFFFFF), 0.0, 17},
                             {kInf64, 0.0, 0},
                             {-kInf64, 2.0, 0},
                             {-27.22601318359375, 2.0, 0},
                             {-1e300, 2.0, 0}});
        double x = f64(0x403A8B12FC6E4892), r;
        EXPECT_EQ(fn(&x, &r, 1), 17);
        EXPECT_LT(bits(r), 0x0010000000000000ull);
        EXPECT_GT(bits(r), 0x000F000000000000ull);
    }
}

TEST(ErfcDouble, NaN) {
    for (F64Fn fn : {vyrsErfc_64f_A26, vyrsErfc_64f_A50})
        checkCasesUnary(fn, {{f64(0x7FF0000000000001), f64(0x7FF0000000000001), 0},
                             {f64(0xFFF4000000000000), f64(0xFFF4000000000000), 0},
                             {f64(0x7FF8000000000123), f64(0x7FF8000000000123), 0}});
    checkCasesUnary(vyrsErfc_64f_A53, {{f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0},
                                       {f64(0xFFF4000000000000), f64(0xFFFC000000000000), 0},
                                       {f64(0x7FF8000000000123), f64(0x7FF8000000000123), 0}});
}

TEST(ErfcDouble, ReportInBlock) {
    for (F64Fn fn : kErfc64) {
        std::vector<double> src = {0.5, 1.0, 26.6, -2.0, 0.1, 3.0}, dst(6, -1.0);
        ReportRecorder rec;
        std::vector<double> seen;
        rec.onReport = [&](const Report& r) {
            const double* d = static_cast<const double*>(r.dst1);
            seen.assign(d, d + 4);
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 6), 17);
        ASSERT_EQ(rec.reports().size(), 1u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        for (double v : seen) EXPECT_NE(v, -1.0);
    }
}

TEST(ErfcDouble, A50EqualsA26) {
    std::vector<double> xs = sampleUniform(-30.0, 30.0, 50000, 7) + sampleBits(f64(0), f64(0x7FFFFFFFFFFFFFFF), 50000, 8) +
                             sampleBits(f64(0x8000000000000000), f64(0xFFFFFFFFFFFFFFFF), 50000, 9);
    std::vector<double> a(xs.size()), b(xs.size());
    EXPECT_EQ(vyrsErfc_64f_A26(xs.data(), a.data(), int32_t(xs.size())),
              vyrsErfc_64f_A50(xs.data(), b.data(), int32_t(xs.size())));
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(a[i]), bits(b[i])) << hex(xs[i]);
}

TEST(ErfcDouble, TailEqualsBlock) {
    std::vector<double> xs = sampleUniform(-6.0, 27.3, 4001, 10);
    for (F64Fn fn : kErfc64) {
        std::vector<double> whole(xs.size());
        fn(xs.data(), whole.data(), int32_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            double r;
            fn(&xs[i], &r, 1);
            ASSERT_EQ(bits(r), bits(whole[i])) << hex(xs[i]);
        }
    }
}

// A block of four that holds NaN, infinities and huge magnitudes, with the
// arrays ending where unmapped memory begins: the results of the fixes, the
// underflow status for the huge positive input, and no read beyond the
// arrays or the tables (the special path's index is clamped and the fast
// formula never runs on such a block).
TEST(ErfcDouble, SpecialBlockNextToUnmappedMemory) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(map) + page, page, PROT_NONE), 0);
    double* src = reinterpret_cast<double*>(static_cast<char*>(map) + page) - 8;
    double* dst = src + 4;
    struct Case {
        uint64_t x, a26, a53;  // results: A26 and A50, A53
        VyrStatus status;
    };
    const Case cases[] = {
        {0x7FF8000000000000ull, 0x7FF8000000000000ull, 0x7FF8000000000000ull, vyrOk},
        {0x7FF0000000000001ull, 0x7FF0000000000001ull, 0x7FF8000000000001ull, vyrOk},  // signalling
        {0x7FF0000000000000ull, 0, 0, vyrOk},                                            // +Inf
        {0xFFF0000000000000ull, bits(2.0), bits(2.0), vyrOk},                          // -Inf
        {bits(1e300), 0, 0, vyrWarnUnderflow},
        {bits(-1e300), bits(2.0), bits(2.0), vyrOk},
        {bits(1e295), 0, 0, vyrWarnUnderflow},
    };
    for (const Case& c : cases) {
        const F64Fn fns[] = {vyrsErfc_64f_A26, vyrsErfc_64f_A50, vyrsErfc_64f_A53};
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 4; ++k) src[k] = k == 2 ? f64(c.x) : 0.5;
            EXPECT_EQ(fns[v](src, dst, 4), c.status) << hex(f64(c.x));
            EXPECT_EQ(bits(dst[2]), v == 2 ? c.a53 : c.a26) << v << " " << hex(f64(c.x));
            EXPECT_EQ(bits(dst[0]), bits(dst[1]));
        }
    }
    munmap(map, 2 * page);
}

// ------------------------------------------------------------ accuracy
TEST(ErfcAccuracy, Single) {
    const std::vector<float> xs = sampleUniform(-4.5f, 4.0f, 40000, 11) + sampleBits(f32(0x30000000), f32(0x40800000), 30000, 12) +
                             sampleBits(f32(0xB0000000), f32(0xC0800000), 15000, 13) + sampleUniform(4.0f, 10.06f, 4000, 17);
    CachingRef1 exact(mpfr_erfc);
    const Ref1 ref = exact.ref();
    auto subnormalOut = [](float x) { return x > 9.19f; };
    UlpReport a11 = measureUnary(vyrsErfc_32f_A11, xs, ref, subnormalOut);
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(vyrsErfc_32f_A21, xs, ref);
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(vyrsErfc_32f_A24, xs, ref);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    std::cout << "A11 " << a11 << "\nA21 " << a21 << "\nA24 " << a24 << "\n";
}

TEST(ErfcAccuracy, Double) {
    const std::vector<double> xs = sampleUniform(-6.0, 4.0, 40000, 14) + sampleBits(f64(0x3C00000000000000), f64(0x4010000000000000), 30000, 15) +
                              sampleUniform(4.0, 27.3, 4000, 16) + sampleUniform(26.4, 27.23, 1000, 18);
    CachingRef1 exact(mpfr_erfc);
    const Ref1 ref = exact.ref();
    auto subnormalOut = [](double x) { return x > 26.5; };
    UlpReport a26 = measureUnary(vyrsErfc_64f_A26, xs, ref, subnormalOut);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureUnary(vyrsErfc_64f_A50, xs, ref);
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureUnary(vyrsErfc_64f_A53, xs, ref);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    std::cout << "A26 " << a26 << "\nA50 " << a50 << "\nA53 " << a53 << "\n";
}

}  // namespace
