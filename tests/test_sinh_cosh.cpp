// Hyperbolic sine and cosine, single and double, every accuracy: tables,
// special values and overflow thresholds, report order and read-back, the
// caller's MXCSR, and accuracy against MPFR.
#include <math.h>

#include <iostream>
#include <limits>

#include "hyperbolic/hyp_tables.h"
#include "support/hyper_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::hyptab;

namespace {

const bool kWatchdog = (hyptest::installWatchdog(90), true);

// 0: bounded by the relative error of its bits instead
using Fn32 = UnaryVariant<float>;
using Fn64 = UnaryVariant<double>;

const Fn32 kSinh32[] = HYPTEST_ACCURACIES_32F("Sinh ", vyrsSinh_32f);
const Fn32 kCosh32[] = HYPTEST_ACCURACIES_32F("Cosh ", vyrsCosh_32f);
const Fn64 kSinh64[] = HYPTEST_ACCURACIES_64F("Sinh ", vyrsSinh_64f);
const Fn64 kCosh64[] = HYPTEST_ACCURACIES_64F("Cosh ", vyrsCosh_64f);

// ------------------------------------------------------------ tables
TEST(SinhCoshTables, FormulaTables) {
    const double(*exp2[])[2] = {tab::exp2Table64_64f_Sinh32A11, tab::exp2Table64_64f_Sinh32A21,
                                tab::exp2Table64_64f_Sinh32A24, tab::exp2Table64_64f_Cosh32A11,
                                tab::exp2Table64_64f_Cosh32A21, tab::exp2Table64_64f_Cosh32A24,
                                tab::exp2Table64_64f_Sinh64A26, tab::exp2Table64_64f_Sinh64A50,
                                tab::exp2Table64_64f_Sinh64A53, tab::exp2Table64_64f_Cosh64A26,
                                tab::exp2Table64_64f_Cosh64A50, tab::exp2Table64_64f_Cosh64A53};
    for (size_t c = 0; c < 12; ++c) {
        EXPECT_EQ(exp2[c][0][0], 1.0);
        EXPECT_EQ(exp2[c][0][1], 0.0);
        EXPECT_EQ(exp2[c][64][0], 2.0);
        EXPECT_EQ(exp2[c][64][1], 0.0);
        EXPECT_EQ(exp2[c][32][0], sqrt(2.0));
        for (size_t d = 0; d < c; ++d) EXPECT_NE(exp2[c], exp2[d]);  // own copies
        EXPECT_EQ(memcmp(exp2[c], exp2[0], sizeof(double[65][2])), 0);
    }
    // sinh(j ln2/128) and 2^(-j/128)/2: j = 0 and j = 64.
    EXPECT_EQ(tab::sinhSplitTable_64f_A26[0][0], 0.0);
    EXPECT_EQ(tab::sinhSplitTable_64f_A26[0][1], 0.5);
    // sinh(ln2/2) = 2^-1.5 = 2^(-64/128)/2 = sqrt(1/8), correctly rounded by sqrt.
    EXPECT_EQ(tab::sinhSplitTable_64f_A26[64][1], sqrt(0.125));
    EXPECT_EQ(tab::sinhSplitTable_64f_A26[64][0], sqrt(0.125));
    EXPECT_NE(tab::sinhSplitTable_64f_A26, tab::sinhSplitTable_64f_A50);
    EXPECT_EQ(memcmp(tab::sinhSplitTable_64f_A26, tab::sinhSplitTable_64f_A50, sizeof(double[128][2])), 0);
    EXPECT_EQ(tab::coshHalfExpTable_64f_A26[0], 0.5);
    EXPECT_EQ(tab::coshHalfExpTable_64f_A26[128], sqrt(2.0) / 2);
    EXPECT_EQ(tab::coshHalfExpTable_64f_A26[256], 1.0);
    EXPECT_EQ(memcmp(tab::coshHalfExpTable_64f_A26, tab::coshHalfExpTable_64f_A50, sizeof(double[257])), 0);
    EXPECT_EQ(tab::coshExpTable_64f[0][0], 0.5);
    EXPECT_EQ(tab::coshExpTable_64f[0][1], 0.0);
    EXPECT_EQ(tab::coshExpTable_64f[0][2], 0.5);
    EXPECT_EQ(tab::coshExpTable_64f[64][0], sqrt(2.0) / 2);
    EXPECT_EQ(tab::coshExpTable_64f[64][2], sqrt(0.125));
    // R0 + R1 is 2^(j/128)/2 beyond double precision: R1 within half an ulp of R0.
    for (int j = 0; j < 128; ++j)
        EXPECT_LE(fabs(tab::coshExpTable_64f[j][1]), ldexp(tab::coshExpTable_64f[j][0], -53)) << j;
}

// The rows given for the fitted tables are in them bit for bit (each field
// compared by its encoding, so that -0 against +0 or one unit off fails).
TEST(SinhCoshTables, GivenRowsAreExact) {
    struct Row32 {
        int j;
        bool sinh;
        uint32_t f[4];
    };
    const Row32 rows32[] = {
        {0, true, {0x00000000, 0x2900542E, 0xADC1203E, 0x3E2AAB2E}},
        {1, true, {0x37635DB6, 0x3A760862, 0x3CB181AA, 0x3E2ACD5A}},
        {32, true, {0xB899C128, 0x40080000, 0x3F700267, 0x3EB5560B}},
        {240, true, {0xBF24023B, 0x46800000, 0x46000148, 0x452AABF5}},
        {0, false, {0x384CFFEC, 0x33E35AA1, 0x3EFFFCCC, 0x3AEC9983}},
        {32, false, {0xB8AE014D, 0x3FF00000, 0x3F88015C, 0x3EA0009E}},
        {255, false, {0xBF9CFBA1, 0x46F5257D, 0x467527F1, 0x45A37219}},
    };
    for (const Row32& r : rows32) {
        const float* ours = r.sinh ? tab::sinhPieceTable_32f[r.j] : tab::coshPieceTable_32f[r.j];
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(bits(ours[f]), r.f[f]) << (r.sinh ? "sinh" : "cosh") << " row " << r.j << " f" << f;
    }
    const uint64_t rows64[][9] = {
        {0, 0x0000000000000000, 0x3FF0000000000000, 0x3FC5555555555555, 0x3F81111111111F3E,
         0x3F2A01A016B6DD67, 0x3EC71E3C853D177F, 0x3E522E9439E95D3D, 0x3E84B525531B70DC},
        {1, 0x3B792ED7A4EB7F9F, 0x3FF0000000000000, 0x3FC5555555555555, 0x3F81111111111A4D,
         0x3F2A01A01850BE39, 0x3EC71E0AE7094157, 0x3E576DDF40AC3213, 0x3E6E9ECFE4C85D2F},
        {8, 0x3FE8000000000000, 0x3FF4000000000000, 0x3FD800000000019F, 0x3FCAAAAAAAAAA78D,
         0x3F9FFFFFFEBBF632, 0x3F855555563EEB8E, 0x3F51115958C0B333, 0x3F3040FC45CDD907},
        {248, 0x41D0000000000000, 0x41D0000000000000, 0x41C000000000010C, 0x41A55555555552DD,
         0x41855555547F987E, 0x4161111111CD829C, 0x4136C1CC1EA05232, 0x410A0192A844AE5D},
    };
    for (const auto& r : rows64)
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(bits(tab::sinhPieceTable_64f[r[0]][f]), r[f + 1]) << "sinh64 row " << r[0] << " f" << f;
}

// ------------------------------------------------------------ special values
TEST(SinhCosh32, Cases) {
    const float big = f32(0x42B2D4FD);   // 89.4159927: the first single whose results overflow
    const float below = f32(0x42B2D4FC); // 89.4159851
    const std::vector<Case1<float>> sinhCases = {
        {0.0f, 0.0f, vyrOk},
        {-0.0f, -0.0f, vyrOk},
        {kInf32, kInf32, vyrOk},
        {-kInf32, -kInf32, vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},  // signalling NaN quieted
        {f32(0xFFC00001), f32(0xFFC00001), vyrOk},
        {big, kInf32, vyrWarnOverflow},
        {-big, -kInf32, vyrWarnOverflow},
        {-89.5f, -kInf32, vyrWarnOverflow},
        {f32(0x7F7FFFFF), kInf32, vyrWarnOverflow},
        {below, correctlyRounded(mpfr1(mpfr_sinh), below), vyrOk},
        {-below, -correctlyRounded(mpfr1(mpfr_sinh), below), vyrOk},
    };
    const std::vector<Case1<float>> coshCases = {
        {0.0f, 1.0f, vyrOk},
        {-0.0f, 1.0f, vyrOk},
        {kInf32, kInf32, vyrOk},
        {-kInf32, kInf32, vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0xFF812345), f32(0xFFC12345), vyrOk},
        {big, kInf32, vyrWarnOverflow},
        {-89.5f, kInf32, vyrWarnOverflow},
        {below, correctlyRounded(mpfr1(mpfr_cosh), below), vyrOk},
        {-below, correctlyRounded(mpfr1(mpfr_cosh), below), vyrOk},
    };
    for (const auto& f : kSinh32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, sinhCases);
    }
    for (const auto& f : kCosh32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, coshCases);
    }
    // The 11-bit sine scales tiny arguments by its leading coefficient;
    // the others return them unchanged.
    const float tiny = 1e-30f;
    checkCasesUnary(vyrsSinh_32f_A11, {{tiny, tiny * f32(0x3F7FFBC9), vyrOk}});
    checkCasesUnary(vyrsSinh_32f_A21, {{tiny, tiny, vyrOk}, {f32(0x80000001), f32(0x80000001), vyrOk}});
    checkCasesUnary(vyrsSinh_32f_A24, {{tiny, tiny, vyrOk}, {f32(0x00000001), f32(0x00000001), vyrOk}});
}

TEST(SinhCosh64, Cases) {
    const double top = f64(0x408633CE8FB9F87E);     // 710.47586007394398: the first overflow
    const double below = f64(0x408633CE8FB9F87D);   // 710.47586007394386
    const std::vector<Case1<double>> sinhCases = {
        {0.0, 0.0, vyrOk},
        {-0.0, -0.0, vyrOk},
        {f64(1), f64(1), vyrOk},                          // 5e-324
        {f64(0x8000000000000001), f64(0x8000000000000001), vyrOk},
        {kInf64, kInf64, vyrOk},
        {-kInf64, -kInf64, vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF8000000000001), f64(0xFFF8000000000001), vyrOk},
        {top, kInf64, vyrWarnOverflow},
        {-top, -kInf64, vyrWarnOverflow},
        {f64(0x7FEFFFFFFFFFFFFF), kInf64, vyrWarnOverflow},
        {below, correctlyRounded(mpfr1(mpfr_sinh), below), vyrOk},  // 1.7976931348621744e308
        {-below, -correctlyRounded(mpfr1(mpfr_sinh), below), vyrOk},
    };
    const std::vector<Case1<double>> coshCases = {
        {0.0, 1.0, vyrOk},
        {-0.0, 1.0, vyrOk},
        {f64(1), 1.0, vyrOk},
        {kInf64, kInf64, vyrOk},
        {-kInf64, kInf64, vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF8000000000001), f64(0xFFF8000000000001), vyrOk},
        {top, kInf64, vyrWarnOverflow},
        {-top, kInf64, vyrWarnOverflow},
        {below, correctlyRounded(mpfr1(mpfr_cosh), below), vyrOk},
    };
    for (const auto& f : kSinh64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, sinhCases);
    }
    for (const auto& f : kCosh64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, coshCases);
    }
}

// Both sides of every screen bound and of the doubled-scale case: finite,
// accurate, no report.
TEST(SinhCosh, ScreenBoundsAndDoubledScale) {
    const float s32[] = {f32(0x42AEAC4D), f32(0x42AEAC4E), f32(0x42AEAC4F), f32(0x42B166FF),
                         f32(0x42B16700), f32(0x42B16701), 88.0f, 89.0f};
    for (float x : s32)
        for (float sx : {x, -x}) {
            for (const auto& f : kSinh32) {
                float r;
                std::vector<float> a(20, sx), d(20);
                EXPECT_EQ(f.fn(a.data(), d.data(), 20), vyrOk) << f.name << " " << hex(sx);
                EXPECT_EQ(f.fn(&sx, &r, 1), vyrOk) << f.name;
                const float want = correctlyRounded(mpfr1(mpfr_sinh), sx);
                EXPECT_LE(fabs(double(r) - want), 8 * fabs(double(want)) * ldexp(1.0, -24)) << f.name << hex(sx);
                EXPECT_EQ(bits(d[3]), bits(r)) << f.name;
            }
            for (const auto& f : kCosh32) {
                float r;
                EXPECT_EQ(f.fn(&sx, &r, 1), vyrOk) << f.name;
                const float want = correctlyRounded(mpfr1(mpfr_cosh), sx);
                EXPECT_LE(fabs(double(r) - want), 8 * double(want) * ldexp(1.0, -24)) << f.name << hex(sx);
            }
        }
    const double s64[] = {f64(0x40861D98FFFFFFFF), 707.7001953125, f64(0x40862DE8FFFFFFFF),
                          709.7392578125, 710.4705, 710.0};
    for (double x : s64)
        for (double sx : {x, -x}) {
            for (const auto& f : kSinh64) {
                double r;
                EXPECT_EQ(f.fn(&sx, &r, 1), vyrOk) << f.name << " " << hex(sx);
                const double want = correctlyRounded(mpfr1(mpfr_sinh), sx);
                EXPECT_LE(fabs(r - want), 8 * fabs(want) * ldexp(1.0, -53)) << f.name << hex(sx);
            }
            for (const auto& f : kCosh64) {
                double r;
                EXPECT_EQ(f.fn(&sx, &r, 1), vyrOk) << f.name << " " << hex(sx);
                const double want = correctlyRounded(mpfr1(mpfr_cosh), sx);
                EXPECT_LE(fabs(r - want), 8 * want * ldexp(1.0, -53)) << f.name << hex(sx);
            }
        }
}

// ------------------------------------------------------------ reports
// Every report an overflow, at the indices `want` in order, each leaving an
// infinity.
template <class T, class F>
void expectOverflowReports(F fn, std::vector<T> src, const std::vector<int32_t>& want, const char* name) {
    std::vector<std::pair<int32_t, int32_t>> reports;
    for (int32_t i : want) reports.push_back({vyrWarnOverflow, i});
    expectReports(fn, std::move(src), reports, want.empty() ? vyrOk : vyrWarnOverflow, name,
                  [&](const std::vector<T>& dst) {
                      for (int32_t i : want) EXPECT_TRUE(isinf(dst[size_t(i)])) << name;
                  });
}

TEST(SinhCosh, ReportOrderAndIndices) {
    for (const auto* set : {kSinh32, kCosh32})
        for (int v = 0; v < 3; ++v) {
            const auto& f = set[v];
            std::vector<float> a(40, 1.5f);
            a[3] = 100.0f;
            a[20] = -95.0f;
            a[39] = 90.0f;                 // the tail of every block size
            a[5] = f32(0x7FC00000);        // not reported
            a[6] = kInf32;                 // not reported
            expectOverflowReports(f.fn, a, {3, 20, 39}, f.name);
            expectOverflowReports(f.fn, std::vector<float>(16, f32(0x7FC00000)), {}, f.name);
        }
    for (const auto* set : {kSinh64, kCosh64})
        for (int v = 0; v < 3; ++v) {
            const auto& f = set[v];
            std::vector<double> a(21, 1.5);
            a[2] = 800.0;
            a[7] = -1e300;
            a[18] = 711.0;
            a[4] = -kInf64;
            expectOverflowReports(f.fn, a, {2, 7, 18}, f.name);
        }
    // Blocks computed two at a time: reports in both blocks of a pair, in
    // the second block only and in the tail, in element order; every other
    // element as a call of its own gives it.
    for (const auto* set : {kSinh64, kCosh64})
        for (int v = 0; v < 3; ++v) {
            const auto& f = set[v];
            std::vector<double> a(45), r(45);
            for (int i = 0; i < 45; ++i) a[i] = 0.25 * i - 5.0;
            for (int i : {3, 9, 30, 44}) a[i] = i % 2 ? -800.0 : 711.0;
            expectOverflowReports(f.fn, a, {3, 9, 30, 44}, f.name);
            f.fn(a.data(), r.data(), 45);
            for (int i = 0; i < 45; ++i) {
                double one;
                f.fn(&a[i], &one, 1);
                EXPECT_EQ(bits(r[i]), bits(one)) << f.name << " element " << i;
            }
        }
}

// What the hook leaves in the destination is what the caller gets, in a
// block and in the tail.
TEST(SinhCosh, ReadBackAfterTheHook) {
    for (const auto* set : {kSinh32, kCosh32})
        for (int v = 0; v < 3; ++v) {
            expectHookValueKept<float>(set[v].fn, 2.0f, 1000.0f, 35, 4, set[v].name);
            expectHookValueKept<float>(set[v].fn, 2.0f, -1000.0f, 35, 33, set[v].name);
        }
    for (const auto* set : {kSinh64, kCosh64})
        for (int v = 0; v < 3; ++v) {
            expectHookValueKept<double>(set[v].fn, 2.0, 1000.0, 13, 6, set[v].name);
            expectHookValueKept<double>(set[v].fn, 2.0, -1000.0, 13, 11, set[v].name);
        }
}

TEST(SinhCosh, OwnReportContextPerImplementation) {
    std::vector<void*> ctx;
    auto contextOf = [&](auto fn, auto x) { ctx.push_back(reportContextOf(fn, x)); };
    for (const auto* set : {kSinh32, kCosh32})
        for (int v = 0; v < 3; ++v) contextOf(set[v].fn, 1000.0f);
    for (const auto* set : {kSinh64, kCosh64})
        for (int v = 0; v < 3; ++v) contextOf(set[v].fn, 1000.0);
    ASSERT_EQ(ctx.size(), 12u);
    expectAllDifferent(ctx);
}

// No guard: overflow raises its flags in the caller's MXCSR, and the
// results follow the caller's rounding mode.
TEST(SinhCosh, UnguardedFlagsAndRounding) {
    MxcsrScope scope(kDefaultMxcsr);
    for (const auto* set : {kSinh32, kCosh32})
        for (int v = 0; v < 3; ++v) {
            float x[2] = {1.0f, 100.0f}, r[2];
            clearMxcsrFlags();
            EXPECT_EQ(set[v].fn(x, r, 1), vyrOk);
            EXPECT_EQ(mxcsrFlags() & kOverflow, 0u) << set[v].name;
            EXPECT_EQ(set[v].fn(x, r, 2), vyrWarnOverflow);
            EXPECT_NE(mxcsrFlags() & kOverflow, 0u) << set[v].name;
        }
    std::vector<float> xs = sampleUniform(-80.0f, 80.0f, 4096, 3);
    std::vector<double> ys = sampleUniform(-700.0, 700.0, 4096, 3);
    for (const auto* set : {kSinh32, kCosh32})
        for (int v = 0; v < 3; ++v) {
            std::vector<float> near(xs.size()), zero(xs.size());
            set[v].fn(xs.data(), near.data(), int32_t(xs.size()));
            {
                MxcsrScope rz(kDefaultMxcsr | kRoundZero);
                set[v].fn(xs.data(), zero.data(), int32_t(xs.size()));
            }
            int differ = 0;
            for (size_t i = 0; i < xs.size(); ++i) {
                differ += bits(near[i]) != bits(zero[i]);
                EXPECT_LE(fabsf(near[i] - zero[i]), 1e-3f * fabsf(near[i])) << set[v].name;
            }
            EXPECT_GT(differ, 0) << set[v].name;
        }
    for (const auto* set : {kSinh64, kCosh64})
        for (int v = 0; v < 3; ++v) {
            std::vector<double> near(ys.size()), zero(ys.size());
            set[v].fn(ys.data(), near.data(), int32_t(ys.size()));
            {
                MxcsrScope rz(kDefaultMxcsr | kRoundZero);
                set[v].fn(ys.data(), zero.data(), int32_t(ys.size()));
            }
            int differ = 0;
            for (size_t i = 0; i < ys.size(); ++i) differ += bits(near[i]) != bits(zero[i]);
            EXPECT_GT(differ, 0) << set[v].name;
        }
}

// A50 is A26 under another name: the same bits for every input.
TEST(SinhCosh64, A50IsA26) {
    std::vector<double> xs = sampleBits(1e-300, 720.0, 50000, 9) + sampleBits(-1e-300, -720.0, 50000, 10);
    for (auto [a, b] : {std::pair{&vyrsSinh_64f_A26, &vyrsSinh_64f_A50}, {&vyrsCosh_64f_A26, &vyrsCosh_64f_A50}}) {
        std::vector<double> ra(xs.size()), rb(xs.size());
        EXPECT_EQ(a(xs.data(), ra.data(), int32_t(xs.size())), b(xs.data(), rb.data(), int32_t(xs.size())));
        EXPECT_EQ(memcmp(ra.data(), rb.data(), xs.size() * sizeof(double)), 0);
    }
}

// ------------------------------------------------------------ accuracy
template <class T>
void expectAccuracy(const UnaryVariant<T>& f, const std::vector<T>& xs, const Ref1& ref, const char* fam) {
    const UlpReport rep = expectVariantAccuracy(f, xs, ref, std::string(fam) + " ");
    ::testing::Test::RecordProperty(std::string("maxUlp_") + f.name, std::to_string(rep.maxUlp));
}

TEST(SinhCosh32, Accuracy) {
    const std::vector<float> pos = sampleBits(f32(0x00000001), 89.41f, 120000, 1) +
                                   sampleUniform(0.0f, 89.41f, 120000, 2) +
                                   allFloats(0x42AEA000, 0x42B2D4FC, 7);  // around both screens
    const std::vector<float> xs = pos + negated(pos);
    CachingRef1 sinhRef(mpfr_sinh), coshRef(mpfr_cosh);  // shared by the three accuracies
    for (const auto& f : kSinh32) expectAccuracy(f, xs, sinhRef.ref(), "sinh32");
    for (const auto& f : kCosh32) expectAccuracy(f, xs, coshRef.ref(), "cosh32");
}

TEST(SinhCosh64, Accuracy) {
    const std::vector<double> pos = sampleBits(f64(1), 710.475, 100000, 1) +
                                    sampleUniform(0.0, 710.475, 100000, 2) + sampleUniform(0.0, 0.2, 30000, 3) +
                                    sampleUniform(707.0, 710.4758600739439, 20000, 4);
    const std::vector<double> xs = pos + negated(pos);
    CachingRef1 sinhRef(mpfr_sinh), coshRef(mpfr_cosh);  // shared by the three accuracies
    for (const auto& f : kSinh64) expectAccuracy(f, xs, sinhRef.ref(), "sinh64");
    for (const auto& f : kCosh64) expectAccuracy(f, xs, coshRef.ref(), "cosh64");
}

}  // namespace

// ------------------------------------------------------------ method pins
namespace {

// The single A21 vector path bit for bit against its scalar model over the
// unflagged range, and the screens on each side of 87.3365326 (Cosh flags
// the bound itself, Sinh only what lies above it).
TEST(SinhCosh32, A21FollowsItsMethod) {
    std::vector<float> pins;
    for (uint32_t b : {0x42AEAC4Du, 0x42AEAC4Eu, 0x3F317218u, 0x3F317217u, 0x3EB17218u, 0x3EB17217u, 0x00000001u,
                       0x00000000u, 0x3F800000u, 0x42AEAC4Cu})
        pins.push_back(f32(b));
    std::vector<float> more = sampleBits(1e-30f, 87.3365326f, 40000, 51);
    for (float v : sampleUniform(0.0f, 12.0f, 20000, 52)) more.push_back(v);
    for (size_t k = 1; k < more.size(); k += 3) more[k] = -more[k];
    std::vector<float> in = hyptest::mixed(pins, more);
    // The element at the Cosh bound is flagged there; keep it out of this
    // comparison (its special result is checked below).
    std::vector<float> sinhIn = in, coshIn;
    for (float x : in)
        if (!hypmodel::cosh32A21Flagged(x)) coshIn.push_back(x);
    std::string what;
    EXPECT_EQ(hyptest::bitDifferences(vyrsSinh_32f_A21, sinhIn, hypmodel::sinh32A21, &what), 0) << what;
    EXPECT_EQ(hyptest::bitDifferences(vyrsCosh_32f_A21, coshIn, hypmodel::cosh32A21, &what), 0) << what;
    // Just above the Sinh bound the special routine gives e^x / 2 computed
    // in double and rounded once.
    for (uint32_t b : {0x42AEAC4Fu, 0x42AEAC50u, 0x42AEB000u}) {
        const float x = f32(b);
        float r;
        vyrsSinh_32f_A21(&x, &r, 1);
        EXPECT_EQ(bits(r), bits(correctlyRounded(mpfr1(mpfr_sinh), x))) << hex(x);
    }
}

}  // namespace

// ------------------------------------------------------------ directed rounding
namespace {

long double exactHyp(bool isCosh, double x) {
    mpfr_t v;
    mpfr_init2(v, 128);
    mpfr_set_d(v, x, MPFR_RNDN);
    if (isCosh) mpfr_cosh(v, v, MPFR_RNDN);
    else mpfr_sinh(v, v, MPFR_RNDN);
    const long double r = mpfr_get_ld(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

// The arguments where a reduction integer taken in the caller's rounding
// mode lands on the far side: tiny magnitudes (rounding up gives n = 1),
// a few ulps either side of multiples of the reduction step and of its
// halves, and the cases first seen wrong (sinh(-1.37e-38) was -8.3e-4 at
// A11 rounding up, sinh 0.693147063 29 times the A21 bound rounding down,
// sinh -0.762 557 times the A53 bound, cosh 0.693147242 30 times the A21
// bound rounding up).  Every mode must keep the class and sign and stay
// within a few times the level's bound.
template <class T>
std::vector<T> directedCases(std::initializer_list<double> steps, std::initializer_list<uint64_t> pinned) {
    std::vector<T> xs;
    for (uint64_t b : pinned) {
        T v;
        memcpy(&v, &b, sizeof v);
        xs.push_back(v);
    }
    for (double t : {1e-30, 3e-20, 1e-10, 2.0e-38, 1.37e-38, 1e-300, 2.6e-308})
        if (T(t) != 0 && std::fabs(T(t)) >= std::numeric_limits<T>::min()) xs.push_back(T(t)), xs.push_back(-T(t));
    for (double st : steps)
        for (int n = 1; n < 400; n += (n < 40 ? 1 : 37))
            for (double c : {n * st, (n + 0.5) * st}) {
                const T m = T(c);
                T lo = m, hi = m;
                for (int k = 0; k < 3; ++k) {
                    lo = std::nextafter(lo, T(0));
                    hi = std::nextafter(hi, T(1e10));
                }
                for (T v : {lo, m, hi})
                    if (v < (sizeof(T) == 4 ? T(88) : T(709))) xs.push_back(v), xs.push_back(-v);
            }
    return xs;
}

template <class T>
void expectDirectedRight(const UnaryVariant<T>& f, bool isCosh, const std::vector<T>& xs, int bitsOfLevel) {
    const uint32_t modes[] = {kRoundDown, kRoundUp, kRoundZero, kRoundUp | kFtz | kDaz, kRoundDown | kFtz};
    std::vector<T> r(xs.size());
    for (uint32_t m : modes) {
        {
            MxcsrScope scope(kDefaultMxcsr | m);
            ASSERT_EQ(f.fn(xs.data(), r.data(), int32_t(xs.size())), vyrOk) << f.name;
        }
        double worst = 0;
        size_t at = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const long double ex = exactHyp(isCosh, double(xs[i]));
            ASSERT_TRUE(std::isfinite(r[i])) << f.name << " " << hex(xs[i]);
            ASSERT_EQ(std::signbit(r[i]), std::signbit(ex)) << f.name << " " << hex(xs[i]) << " mode " << m;
            const double e = double(std::fabs((r[i] - ex) / ex) * std::ldexp(1.0L, bitsOfLevel));
            if (e > worst) worst = e, at = i;
        }
        // Rounding the caller's way costs the last bits: allow 4 times the
        // level's bound (the worst seen is about 2).
        EXPECT_LE(worst, 4.0) << f.name << " mode " << m << " at " << hex(xs[at]) << " got " << hex(r[at]);
    }
}

TEST(SinhCosh32, DirectedRoundingKeepsTheReduction) {
    const double ln2 = 0.69314718055994531;
    const std::vector<float> xs = directedCases<float>({ln2, ln2 / 16}, {0x80953616u, 0x3F317216u, 0x3F317219u, 0x3F317218u});
    const int lvl[3] = {11, 21, 24};
    for (int v = 0; v < 3; ++v) {
        expectDirectedRight(kSinh32[v], false, xs, lvl[v]);
        expectDirectedRight(kCosh32[v], true, xs, lvl[v]);
    }
}

TEST(SinhCosh64, DirectedRoundingKeepsTheReduction) {
    const double ln2 = 0.69314718055994531;
    const std::vector<double> xs = directedCases<double>(
        {ln2 / 8, ln2 / 128, ln2 / 256}, {0x8012A6C2CAF278DCull, 0xBFE8658E4C60391Cull, 0x3FE62E42FEFA39EFull});
    const int lvl[3] = {26, 50, 53};
    for (int v = 0; v < 3; ++v) {
        expectDirectedRight(kSinh64[v], false, xs, lvl[v]);
        expectDirectedRight(kCosh64[v], true, xs, lvl[v]);
    }
}

}  // namespace
