// Exp, single and double, every accuracy: tables, the special-element
// routines at their limits, results and statuses through the block, the tail
// and in place, report order and read-back, and accuracy against MPFR.
#include <math.h>

#include "explog/exp_common.h"
#include "support/explog_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

// ------------------------------------------------------------ tables
TEST(ExpTables, SampleRows) {
    using namespace vyr::exp;
    EXPECT_EQ(bits(expTable_32f_A21[0]), 0x3F800000u);
    EXPECT_EQ(bits(expTable_32f_A21[1]), 0x3F802C64u);
    EXPECT_EQ(bits(expTable_32f_A21[256]), 0x3FB504F3u);
    EXPECT_EQ(bits(expTable_32f_A21[511]), 0x3FFFA756u);

    struct RowF { int j; uint32_t hi, lo; };
    for (RowF r : {RowF{0, 0x3F800000, 0}, RowF{1, 0x3F80B1ED, 0x331FB333},
                   RowF{2, 0x3F8164D2, 0xB1C43FD0}, RowF{64, 0x3FB504F3, 0x32CFE77A},
                   RowF{127, 0x3FFE9E11, 0x3338F71F}}) {
        EXPECT_EQ(bits(expTable_32f_A24[r.j].hi), r.hi) << r.j;
        EXPECT_EQ(bits(expTable_32f_A24[r.j].lo), r.lo) << r.j;
    }

    EXPECT_EQ(bits(expTable_64f_A26[0]), 0x3F0EBFBA4E01A90Dull);
    EXPECT_EQ(bits(expTable_64f_A26[1]), 0x3F0F1571FBC5F70Eull);
    EXPECT_EQ(bits(expTable_64f_A26[32]), 0x3F15BE26EE4C71E8ull);
    EXPECT_EQ(bits(expTable_64f_A26[63]), 0x3F1E6AEF00C19FCAull);

    EXPECT_EQ(bits(expTable_64f_A50[0]), 0x3FC5555556E68764ull);
    EXPECT_EQ(bits(expTable_64f_A50[1]), 0x3FC55908096AAE03ull);
    EXPECT_EQ(bits(expTable_64f_A50[512]), 0x3FCE2B7DE0365AB3ull);
    EXPECT_EQ(bits(expTable_64f_A50[1023]), 0x3FD551A348610137ull);

    struct RowD { int j; uint64_t hi, lo; };
    for (RowD r : {RowD{0, 0x3FF0000000000000, 0}, RowD{1, 0x3FF02C9A3E778061, 0xBC719083535B085D},
                   RowD{32, 0x3FF6A09E667F3BCD, 0xBC9BDD3413B26456},
                   RowD{63, 0x3FFFA7C1819E90D8, 0x3C874853F3A5931E}}) {
        EXPECT_EQ(bits(expTable_64f_A53[r.j].hi), r.hi) << r.j;
        EXPECT_EQ(bits(expTable_64f_A53[r.j].lo), r.lo) << r.j;
    }
    for (RowD r : {RowD{0, 0x3FF0000000000000, 0}, RowD{1, 0x3FF02C9A3E778061, 0xBC7160139CD8DC5D},
                   RowD{32, 0x3FF6A09E667F3BCD, 0xBC93B3EFBF5E2228},
                   RowD{63, 0x3FFFA7C1819E90D8, 0x3C77893B4D91CD9D}}) {
        EXPECT_EQ(bits(expSpecialTable[r.j].hi), r.hi) << r.j;
        EXPECT_EQ(bits(expSpecialTable[r.j].lo), r.lo) << r.j;
    }
}

// ------------------------------------------------------------ special routines
struct ElemF { uint32_t x, want; VyrStatus status; };
struct ElemD { uint64_t x, want; VyrStatus status; };

TEST(ExpSpecialElem, SingleLimits) {
    const ElemF cases[] = {
        {0x42B17217, 0x7F7FFF84, 0},    // 88.72283172607422: the largest finite result
        {0x42B17218, 0x7F800000, 12},   // next single: overflow
        {0x42AF0000, 0x7E96BAB3, 0},    // 87.5
        {0xC2AEAC50, 0x007FFFE6, 17},   // just below the subnormal limit
        {0xC2B40000, 0x0008EC28, 17},   // -90
        {0xC2CFF1B4, 0x00000001, 17},   // zero limit: smallest subnormal
        {0xC2CFF1B5, 0x00000000, 17},   // below: +0
        {0x7F800000, 0x7F800000, 0},    // +inf
        {0xFF800000, 0x00000000, 0},    // -inf
        {0x7149F2CA, 0x7F800000, 12},   // 1e30
        {0xF149F2CA, 0x00000000, 17},   // -1e30
    };
    for (const ElemF& c : cases) {
        float x = f32(c.x), r = -1;
        EXPECT_EQ(vyr::exp::expSpecialElem_32f(&x, &r), c.status) << hex(x);
        EXPECT_EQ(bits(r), c.want) << hex(x) << " got " << hex(r);
    }
    float nan = f32(0x7FC00001), r = 0;
    EXPECT_EQ(vyr::exp::expSpecialElem_32f(&nan, &r), 0);
    EXPECT_TRUE(isnan(r));
}

TEST(ExpSpecialElem, DoubleLimits) {
    const ElemD cases[] = {
        {0x40862E42FEFA39EF, 0x7FEFFFFFFFFFFF2A, 0},   // overflow limit, two-step scaling
        {0x40862E42FEFA39F0, 0x7FF0000000000000, 12},  // next double: overflow
        {0x4085E00000000000, 0x7F0D945DF4F8EC8E, 0},   // 700
        {0xC086232BDD7ABCD2, 0x001000000000007C, 0},   // subnormal limit: still normal
        {0xC086232BDD7ABCD3, 0x000FFFFFFFFFFE7C, 17},  // next below: subnormal
        {0xC086800000000000, 0x0000000993B4DC95, 17},  // -720
        {0xC0874910D52D3051, 0x0000000000000001, 17},  // zero limit
        {0xC0874910D52D3052, 0x0000000000000000, 17},  // below: +0
        {0x7FF0000000000000, 0x7FF0000000000000, 0},
        {0xFFF0000000000000, 0x0000000000000000, 0},
    };
    for (const ElemD& c : cases) {
        double x = f64(c.x), r = -1;
        EXPECT_EQ(vyr::exp::expSpecialElem_64f(&x, &r), c.status) << hex(x);
        EXPECT_EQ(bits(r), c.want) << hex(x) << " got " << hex(r);
    }
    double nan = f64(0x7FF8000000000001), r = 0;
    EXPECT_EQ(vyr::exp::expSpecialElem_64f(&nan, &r), 0);
    EXPECT_TRUE(isnan(r));
}

// The deep-subnormal branch (result below 2^-1033) and the branch above it
// agree with MPFR to within one rounding.
TEST(ExpSpecialElem, GradualUnderflowRoundsOnce) {
    std::vector<double> xs = sampleUniform(-745.13, -708.4, 200000, 7);
    auto fn = [](const double* x, double* r, int32_t n) {
        for (int32_t i = 0; i < n; ++i) vyr::exp::expSpecialElem_64f(&x[i], &r[i]);
    };
    UlpReport rep = measureWith(fn, xs, mpfr1(mpfr_exp));
    EXPECT_LE(rep.maxUlp, 1.0) << rep;
    std::vector<float> xf = sampleUniform(-103.98f, -87.34f, 200000, 8);
    auto fnf = [](const float* x, float* r, int32_t n) {
        for (int32_t i = 0; i < n; ++i) vyr::exp::expSpecialElem_32f(&x[i], &r[i]);
    };
    UlpReport repf = measureWith(fnf, xf, mpfr1(mpfr_exp));
    EXPECT_LE(repf.maxUlp, 1.0) << repf;
}

// ------------------------------------------------------------ results by export
// The same cases through the block, the tail and in place.
std::vector<Case1<float>> commonF() {
    return {
        {f32(0x42AF0000), f32(0x7E96BAB3), 0},     // 87.5: marked, normal
        {f32(0x42B17217), f32(0x7F7FFF84), 0},     // largest finite result
        {f32(0x42B17218), kInf32, 12},              // overflow
        {f32(0x7149F2CA), kInf32, 12},              // 1e30
        {f32(0xC2AEAC50), f32(0x007FFFE6), 17},    // first marked below
        {f32(0xC2B40000), f32(0x0008EC28), 17},    // -90
        {f32(0xC2CFF1B4), f32(0x00000001), 17},
        {f32(0xC2CFF1B5), 0.0f, 17},
        {f32(0xF149F2CA), 0.0f, 17},               // -1e30
        {kInf32, kInf32, 0},
        {-kInf32, 0.0f, 0},
        {f32(0x7FC00000), f32(0x7FC00000), 0, true},
        {f32(0xFFC12345), f32(0x7FC00000), 0, true},
    };
}

TEST(Exp32f, Cases) {
    struct V { F32Fn fn; const char* name; uint32_t zero, one, minusOne, atLimit, atMinusLimit; };
    const V vs[] = {
        {vyrsExp_32f_A11, "A11", 0x3F7FFB49, 0x402DF91A, 0x3EBC5C66, 0x7E7FFAF0, 0x007FFBA2},
        {vyrsExp_32f_A21, "A21", 0x3F800001, 0x402DF855, 0x3EBC5AB2, 0x7E7FFFB6, 0x00800027},
        {vyrsExp_32f_A24, "A24", 0x3F800000, 0x402DF854, 0x3EBC5AB2, 0x7E7FFFB4, 0x00800026},
    };
    for (const V& v : vs) {
        SCOPED_TRACE(v.name);
        std::vector<Case1<float>> cases = commonF();
        cases.push_back({0.0f, f32(v.zero), 0});
        cases.push_back({-0.0f, f32(v.zero), 0});
        cases.push_back({1e-30f, f32(v.zero), 0});
        cases.push_back({f32(0x00000001), f32(v.zero), 0});  // subnormal argument
        cases.push_back({1.0f, f32(v.one), 0});
        cases.push_back({-1.0f, f32(v.minusOne), 0});
        cases.push_back({f32(0x42AEAC4F), f32(v.atLimit), 0});       // 87.33654: not marked
        cases.push_back({f32(0xC2AEAC4F), f32(v.atMinusLimit), 0});  // -87.33654: not marked
        checkCasesUnary(v.fn, cases);
    }
}

std::vector<Case1<double>> commonD() {
    return {
        {f64(0x40862E42FEFA39EF), f64(0x7FEFFFFFFFFFFF2A), 0},
        {f64(0x40862E42FEFA39F0), kInf64, 12},
        {1e300, kInf64, 12},
        {f64(0xC086232BDD7ABCD2), f64(0x001000000000007C), 0},
        {f64(0xC086232BDD7ABCD3), f64(0x000FFFFFFFFFFE7C), 17},
        {-720.0, f64(0x0000000993B4DC95), 17},
        {f64(0xC0874910D52D3051), f64(0x0000000000000001), 17},
        {f64(0xC0874910D52D3052), 0.0, 17},
        {-1000.0, 0.0, 17},
        {kInf64, kInf64, 0},
        {-kInf64, 0.0, 0},
        {f64(0x7FF8000000000000), f64(0x7FF8000000000000), 0, true},
        {f64(0xFFF0000000000001), f64(0x7FF8000000000000), 0, true},
    };
}

TEST(Exp64f, Cases) {
    struct V {
        F64Fn fn; const char* name;
        uint64_t zero, one, minusOne, below, belowNeg, at700, atNegLimit;
    };
    const V vs[] = {
        {vyrsExp_64f_A26, "A26", 0x3FF000000001D8C0, 0x4005BF0A8D0D3F22, 0x3FD78B563407F3BE,
         0x7EEEAF5148EF2038, 0x00F0AF8E71B7F16B, 0x7F0D945DF4F8EC8E, 0},
        {vyrsExp_64f_A50, "A50", 0x3FEFFFFFFFFFFFFF, 0x4005BF0A8B145769, 0x3FD78B56362CEF38,
         0x7EEEAF514694F470, 0x00F0AF8E72FCAF00, 0x7F0D945DF4F8EC8D, 0x001001BB0D6E2826},
        {vyrsExp_64f_A53, "A53", 0x3FF0000000000000, 0x4005BF0A8B145769, 0x3FD78B56362CEF38,
         0x7EEEAF514694F470, 0x00F0AF8E72FCAF00, 0x7F0D945DF4F8EC8E, 0x001001BB0D6E2826},
    };
    for (const V& v : vs) {
        SCOPED_TRACE(v.name);
        std::vector<Case1<double>> cases = commonD();
        cases.push_back({0.0, f64(v.zero), 0});
        cases.push_back({-0.0, f64(v.zero), 0});
        cases.push_back({1e-300, f64(v.zero), 0});
        cases.push_back({f64(1), f64(v.zero), 0});
        cases.push_back({1.0, f64(v.one), 0});
        cases.push_back({-1.0, f64(v.minusOne), 0});
        cases.push_back({f64(0x4085D533FFFFFFFF), f64(v.below), 0});     // 698.6503906249999
        cases.push_back({f64(0xC085D533FFFFFFFF), f64(v.belowNeg), 0});
        cases.push_back({700.0, f64(v.at700), 0});  // marked only in A26
        if (v.atNegLimit)  // -708.3959960937499: not marked in A50 and A53
            cases.push_back({f64(0xC086232AFFFFFFFF), f64(v.atNegLimit), 0});
        checkCasesUnary(v.fn, cases);
    }
}

// The screen limits: the last unmarked and the first marked argument give
// the vector method's and the routine's results, both close to e^x.
TEST(Exp64f, ScreenLimitsAreSeamless) {
    struct L { F64Fn fn; uint64_t limitBits; };
    for (L l : {L{vyrsExp_64f_A26, 0x4085D53400000000}, L{vyrsExp_64f_A50, 0x4086232B00000000},
                L{vyrsExp_64f_A53, 0x4086232B00000000}}) {
        for (double sign : {1.0, -1.0}) {
            double x[2] = {sign * f64(l.limitBits - 1), sign * f64(l.limitBits)};
            double y[2];
            EXPECT_EQ(l.fn(x, y, 2), 0);
            double rel = fabs(y[1] / y[0] - exp(x[1] - x[0]));
            EXPECT_LT(rel, 1e-7) << hex(x[0]);
        }
    }
}

// ------------------------------------------------------------ reports
template <class T>
void expectReports(UnaryFn<T> fn, std::vector<T> src, const std::vector<std::pair<int, int>>& want,
                   VyrStatus wantStatus) {
    std::vector<T> dst(src.size());
    ReportRecorder rec;
    EXPECT_EQ(fn(src.data(), dst.data(), int32_t(src.size())), wantStatus);
    ASSERT_EQ(rec.reports().size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const Report& r = rec.reports()[k];
        EXPECT_EQ(r.status, want[k].first) << k;
        EXPECT_EQ(r.index, want[k].second) << k;
        EXPECT_EQ(r.src1, src.data());
        EXPECT_EQ(r.src2, src.data());
        EXPECT_EQ(r.dst1, dst.data());
        EXPECT_EQ(r.dst2, dst.data());
        EXPECT_NE(r.context, nullptr);
    }
}

// The vector methods, operation for operation, over the unmarked range and
// at its ends, and every single of [0.5, 1) (a change in the 24-bit
// method's one coefficient shows in about one result in a million); the
// 26-bit double screen at its limit: the last unmarked
// high word keeps the vector method, the first marked one takes the element
// routine (whose result there is the correctly rounded one, which the vector
// method misses).
TEST(ExpMethod, FollowTheMethodsBitForBit) {
    const float lim = f32(0x42AEAC4F);
    const std::vector<float> xs = allFloats(0x3F000000, 0x3F7FFFFF) + sampleUniform(-lim, lim, 3000, 21) +
                                  sampleUniform(-1.0f, 1.0f, 1000, 22) +
                                  sampleBits(1e-30f, 1.0f, 500, 23) + negated(sampleBits(1e-30f, 1.0f, 500, 24)) +
                                  std::vector<float>{lim, -lim, 0.0f, -0.0f, 1.0f, -1.0f, f32(0x42AEAC4E)};
    const F32Fn fns[] = {vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24};
    const int acc[] = {11, 21, 24};
    for (int v = 0; v < 3; ++v)
        explog::expectModelBits<float>(fns[v], xs, [&](float x) { return explog::expVector32(acc[v], x); },
                                       ("Exp_32f A" + std::to_string(acc[v])).c_str());

    const double lim64 = f64(0x4085D533FFFFFFFF);
    const std::vector<double> ds = sampleUniform(-lim64, lim64, 3000, 25) + sampleUniform(-2.0, 2.0, 1000, 26) +
                                   std::vector<double>{lim64, -lim64, f64(0x4085D53300000000), 0.0, 1.0, -1.0};
    explog::expectModelBits<double>(vyrsExp_64f_A26, ds, explog::expVector64A26, "Exp_64f_A26");

    const Ref1 ref = mpfr1(mpfr_exp);
    for (double x : {f64(0x4085D533FFFFFFFF), f64(0x4085D533FFFFFFF0), -f64(0x4085D533FFFFFFFF)}) {
        double y;
        vyrsExp_64f_A26(&x, &y, 1);
        EXPECT_EQ(bits(y), bits(explog::expVector64A26(x))) << hex(x);
        EXPECT_NE(bits(y), bits(correctlyRounded(ref, x))) << hex(x) << " cannot tell the paths apart";
    }
    for (double x : {f64(0x4085D53400000000), f64(0x4085D53400000010), -f64(0x4085D53400000000)}) {
        double y;
        vyrsExp_64f_A26(&x, &y, 1);
        EXPECT_EQ(bits(y), bits(correctlyRounded(ref, x))) << hex(x);
        EXPECT_NE(bits(y), bits(explog::expVector64A26(x))) << hex(x) << " cannot tell the paths apart";
    }
}

TEST(ExpReports, OrderAndLastStatus) {
    for (F32Fn fn : {vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24}) {
        std::vector<float> a(20, 0.5f);
        a[3] = 100;    // block
        a[17] = -100;  // tail
        expectReports(fn, a, {{12, 3}, {17, 17}}, 17);
        std::swap(a[3], a[17]);
        expectReports(fn, a, {{17, 3}, {12, 17}}, 12);
        // Within a block, lane order whatever the status; a later element with
        // status 0 (+inf) keeps the earlier warning.
        std::vector<float> b(16, 1.0f);
        b[1] = -200; b[2] = 200; b[9] = -150; b[12] = kInf32;
        expectReports(fn, b, {{17, 1}, {12, 2}, {17, 9}}, 17);
    }
    for (F64Fn fn : {vyrsExp_64f_A26, vyrsExp_64f_A50, vyrsExp_64f_A53}) {
        std::vector<double> a(11, 0.5);
        a[1] = 1000;   // block
        a[6] = -1000;  // block, other half
        a[9] = 800;    // tail
        expectReports(fn, a, {{12, 1}, {17, 6}, {12, 9}}, 12);
    }
}

// Each implementation reports with a context word of its own.
TEST(ExpReports, ContextPerImplementation) {
    std::vector<void*> seen;
    float xf = 100;
    double xd = 1000;
    float yf;
    double yd;
    for (F32Fn fn : {vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24}) {
        ReportRecorder rec;
        fn(&xf, &yf, 1);
        ASSERT_EQ(rec.reports().size(), 1u);
        seen.push_back(rec.reports()[0].context);
    }
    for (F64Fn fn : {vyrsExp_64f_A26, vyrsExp_64f_A50, vyrsExp_64f_A53}) {
        ReportRecorder rec;
        fn(&xd, &yd, 1);
        ASSERT_EQ(rec.reports().size(), 1u);
        seen.push_back(rec.reports()[0].context);
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

// The result is stored before the hook runs and read back after it: a value
// the hook leaves in the destination is what the caller gets, in a block and
// in the tail.
TEST(ExpReports, ReadBack) {
    std::vector<float> src(19, 2.0f), dst(19);
    src[4] = 100;
    src[18] = -200;
    ReportRecorder rec;
    std::vector<uint32_t> seenBefore;
    rec.onReport = [&](const Report& r) {
        float* d = static_cast<float*>(r.dst1);
        seenBefore.push_back(bits(d[r.index]));
        d[r.index] = 42.0f;
    };
    EXPECT_EQ(vyrsExp_32f_A21(src.data(), dst.data(), 19), 17);
    ASSERT_EQ(seenBefore.size(), 2u);
    EXPECT_EQ(seenBefore[0], 0x7F800000u);
    EXPECT_EQ(seenBefore[1], 0u);
    EXPECT_EQ(dst[4], 42.0f);
    EXPECT_EQ(dst[18], 42.0f);

    std::vector<double> sd(9, 2.0), dd(9);
    sd[2] = 1000;
    sd[8] = -1000;
    rec.onReport = [](const Report& r) { static_cast<double*>(r.dst1)[r.index] = 7.0; };
    EXPECT_EQ(vyrsExp_64f_A50(sd.data(), dd.data(), 9), 17);
    EXPECT_EQ(dd[2], 7.0);
    EXPECT_EQ(dd[8], 7.0);
}

// No mode guard: the flags raised by the reports stay set, and the
// arithmetic follows the caller's rounding.
TEST(ExpModes, Unguarded) {
    MxcsrScope scope(kDefaultMxcsr);
    float x[2] = {100.0f, -100.0f}, y[2];
    clearMxcsrFlags();
    EXPECT_EQ(vyrsExp_32f_A24(x, y, 2), 17);
    EXPECT_EQ(mxcsrFlags() & (kOverflow | kUnderflow), kOverflow | kUnderflow);
    EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), kDefaultMxcsr);

    // Under rounding toward zero the results move (by at most a few ulps).
    std::vector<double> a = sampleUniform(-10.0, 10.0, 64, 3), nearest(64), zero(64);
    vyrsExp_64f_A53(a.data(), nearest.data(), 64);
    {
        MxcsrScope rz(kDefaultMxcsr | kRoundZero);
        vyrsExp_64f_A53(a.data(), zero.data(), 64);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), kDefaultMxcsr | kRoundZero);
    }
    int moved = 0;
    for (int i = 0; i < 64; ++i) {
        moved += bits(nearest[i]) != bits(zero[i]);
        EXPECT_LT(fabs(zero[i] / nearest[i] - 1), 1e-14);
    }
    EXPECT_GT(moved, 0);
}

TEST(ExpChecks, Arguments) {
    float f = 1;
    double d = 1;
    for (F32Fn fn : {vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24}) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(&f, nullptr, -1), -6);
        EXPECT_EQ(fn(nullptr, &f, 1), -8);
        EXPECT_EQ(fn(&f, nullptr, 1), -8);
    }
    for (F64Fn fn : {vyrsExp_64f_A26, vyrsExp_64f_A50, vyrsExp_64f_A53}) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, &d, 1), -8);
        EXPECT_EQ(fn(&d, nullptr, 1), -8);
    }
}

// ------------------------------------------------------------ accuracy
// Over the whole domain with a finite nonzero result: the normal range by
// relative error against the accuracy in bits, the subnormal range (always
// through the special routine) to within one ulp.
struct AccF { F32Fn fn; const char* name; int bits; double maxUlp; };
struct AccD { F64Fn fn; const char* name; int bits; double maxUlp; };

TEST(ExpAccuracy, Single) {
    const auto ref = mpfr1(mpfr_exp);
    std::vector<float> normal = sampleBits(0.0f, 88.8f, 300000, 11) +
                                sampleBits(-0.0f, -87.34f, 300000, 12) +
                                sampleUniform(-87.34f, 88.8f, 300000, 13);
    std::vector<float> sub = sampleUniform(-104.0f, -87.3f, 200000, 14);
    for (AccF a : {AccF{vyrsExp_32f_A11, "A11", 11, 0}, AccF{vyrsExp_32f_A21, "A21", 21, 0},
                   AccF{vyrsExp_32f_A24, "A24", 24, 1.0}}) {
        UlpReport n = measureUnary(a.fn, normal, ref, [](float x) { return x < -87.33654f; });
        std::cout << "Exp_32f_" << a.name << " normal: " << n << "\n";
        if (a.maxUlp)
            EXPECT_LE(n.maxUlp, a.maxUlp) << a.name << ": " << n;
        else
            EXPECT_LE(n.maxRel, ldexp(1.0, -a.bits)) << a.name << ": " << n;
        UlpReport s = measureUnary(a.fn, sub, ref, [](float x) { return x >= -87.33654f; });
        std::cout << "Exp_32f_" << a.name << " subnormal: " << s << "\n";
        EXPECT_LE(s.maxUlp, 1.0) << a.name << ": " << s;
    }
}

TEST(ExpAccuracy, Double) {
    const auto ref = mpfr1(mpfr_exp);
    std::vector<double> normal = sampleBits(0.0, 709.8, 200000, 21) +
                                 sampleBits(-0.0, -708.39, 200000, 22) +
                                 sampleUniform(-708.39, 709.8, 200000, 23) +
                                 sampleUniform(-1.0, 1.0, 100000, 24);
    std::vector<double> sub = sampleUniform(-745.2, -708.39, 100000, 25);
    for (AccD a : {AccD{vyrsExp_64f_A26, "A26", 26, 0}, AccD{vyrsExp_64f_A50, "A50", 50, 0},
                   AccD{vyrsExp_64f_A53, "A53", 53, 1.0}}) {
        UlpReport n = measureUnary(a.fn, normal, ref, [](double x) { return x < -708.3964185322641; });
        std::cout << "Exp_64f_" << a.name << " normal: " << n << "\n";
        if (a.maxUlp)
            EXPECT_LE(n.maxUlp, a.maxUlp) << a.name << ": " << n;
        else
            EXPECT_LE(n.maxRel, ldexp(1.0, -a.bits)) << a.name << ": " << n;
        UlpReport s = measureUnary(a.fn, sub, ref, [](double x) { return x >= -708.3964185322641; });
        std::cout << "Exp_64f_" << a.name << " subnormal: " << s << "\n";
        EXPECT_LE(s.maxUlp, 1.0) << a.name << ": " << s;
    }
}

}  // namespace

// Just below the smallest normal result, with the caller's flush modes: the
// result is formed at 2^60 and scaled down as a head and a tail, and the sum
// of the two must not lose the tail to denormals-are-zero (the smallest
// normal came out) nor keep the smallest normal where flush-to-zero flushes
// the subnormal result.
TEST(Exp, JustBelowTheSmallestNormalUnderFlushModes) {
    const double x0 = f64(0xC086232BDD7ABCD3ull);  // e^x0 a few hundred ulps below 2^-1022
    const long double want = expl((long double)x0);
    ASSERT_LT(want, 0x1p-1022L);
    const uint64_t nearest = bits(double(want));
    struct Fn { const char* name; VyrStatus (*f)(const double*, double*, int32_t); };
    const Fn fns[] = {{"A26", vyrsExp_64f_A26}, {"A50", vyrsExp_64f_A50}, {"A53", vyrsExp_64f_A53}};
    const uint32_t roundings[] = {kRoundNearest, kRoundDown, kRoundUp, kRoundZero};
    for (const Fn& fn : fns)
        for (uint32_t rnd : roundings)
            for (uint32_t flush : {uint32_t(kDaz), uint32_t(kFtz), uint32_t(kFtz | kDaz)}) {
                double x[9], r[9];
                for (double& v : x) v = x0;
                {
                    MxcsrScope scope(kDefaultMxcsr | rnd | flush);
                    fn.f(x, r, 9);
                }
                for (int i = 0; i < 9; ++i) {
                    const uint64_t b = bits(r[i]);
                    if (flush & kFtz) {
                        EXPECT_EQ(b, 0u) << fn.name << " mode " << (rnd | flush) << " lane " << i;
                    } else {
                        EXPECT_LT(b, 0x0010000000000000ull) << fn.name << " mode " << rnd << " lane " << i;
                        EXPECT_LE(b > nearest ? b - nearest : nearest - b, 1u)
                            << fn.name << " mode " << rnd << " lane " << i;
                    }
                }
            }
}
