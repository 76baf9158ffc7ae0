// Tangent of singles and doubles: accuracy against MPFR over the fast
// ranges, up to 1e22 and up to the largest finite value, and beside the
// poles; the scalar routines and their tables; special values, signed zeros,
// bounds, the whole-block hand-over, reports, and the mode guard of A24.
#include <math.h>

#include <algorithm>
#include <random>

#include "support/pins_trig.h"
#include "support/trig_models.h"
#include "support/trig_modes.h"
#include "support/vyrtest.h"
#include "trig/tan_elem.h"
#include "trig/tan_tables.h"
#include "trig/trig_large.h"

using namespace vyrtest;

namespace {

// 11 bits: 2^13 ulp of a single; 26 bits: 2^27 ulp of a double (and the
// relative errors 2^-11 and 2^-26, checked apart).
const UnaryVariant<float> k32[] = {
    {"A11", vyrsTan_32f_A11, 8192},
    {"A21", vyrsTan_32f_A21, 4},
    {"A24", vyrsTan_32f_A24, 1},
};
// A50's large path evaluates the fine table in its short form (one-double
// offset, no low parts of the pole distance and of c0): its error reaches
// just over 4 ulp in rare cases (4.04 seen) while staying below 2^-50
// relative, which is checked apart.
const UnaryVariant<double> k64[] = {
    {"A26", vyrsTan_64f_A26, 134217728.0},
    {"A50", vyrsTan_64f_A50, 4.25},
    {"A53", vyrsTan_64f_A53, 1},
};

// Arguments beside odd multiples of pi/2: the doubles (or singles) nearest
// (2m+1) pi/2 for m spread over the range up to `top`, and their neighbours
// up to `spread` units in the last place away.
template <class T>
std::vector<T> nearPoles(double top, int count, int spread) {
    std::vector<T> out;
    mpfr_t p;
    mpfr_init2(p, 2048);
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) ms.push_back(floor(pow(top / 1.6, double(i) / (count - 1))));
    for (double m : ms) {
        mpfr_const_pi(p, MPFR_RNDN);
        mpfr_mul_d(p, p, 2 * m + 1, MPFR_RNDN);
        mpfr_div_2ui(p, p, 1, MPFR_RNDN);
        T x = sizeof(T) == 4 ? T(mpfr_get_flt(p, MPFR_RNDN)) : T(mpfr_get_d(p, MPFR_RNDN));
        T lo = x, hi = x;
        out.push_back(x);
        for (int k = 0; k < spread; ++k) {
            lo = nextafter(lo, T(0));
            hi = nextafter(hi, T(INFINITY));
            out.push_back(lo);
            out.push_back(hi);
        }
    }
    mpfr_clear(p);
    return bothSigns(out);
}

// ------------------------------------------------------------------ accuracy
TEST(TanAccuracy, Singles) {
    const float kMax = f32(0x7F7FFFFF);
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4f, 1e4f, 150000, 1) + bothSigns(sampleBits(1e-30f, 1e4f, 60000, 2))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4f, 1e22f, 50000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22f, kMax, 20000, 4))},
        {"poles below 1e4", nearPoles<float>(1e4, 300, 40)},
        {"poles up to 1e22", nearPoles<float>(1e22, 200, 4)},
        // every single in [1, 2] and around the A11/A21 bound
        {"[1, 2]", allFloats(0x3F800000, 0x40000000, 7)},
        {"8000..8600", sampleUniform(8000.0f, 8600.0f, 20000, 6)},
    };
    for (const auto& e : k32)
        for (const auto& r : ranges) {
            UlpReport rep = measureUnary(e.fn, r.second, mpfr1(mpfr_tan));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4) EXPECT_LT(rep.maxRel, ldexp(1.0, -11)) << e.name << " " << r.first << ": " << rep;
            std::cout << "tan32 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

TEST(TanAccuracy, Doubles) {
    const double kMax = f64(0x7FEFFFFFFFFFFFFF);
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4, 1e4, 150000, 1) + bothSigns(sampleBits(1e-300, 1e4, 60000, 2))},
        {"4e4 < |x| <= 1.4e5", bothSigns(sampleUniform(4e4, 1.4e5, 60000, 5))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4, 1e22, 50000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22, kMax, 20000, 4))},
        {"poles below 1e5", nearPoles<double>(1e5, 300, 40)},
        {"poles up to 1e22", nearPoles<double>(1e22, 200, 4)},
    };
    for (const auto& e : k64)
        for (const auto& r : ranges) {
            UlpReport rep = measureUnary(e.fn, r.second, mpfr1(mpfr_tan));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4.25) EXPECT_LT(rep.maxRel, ldexp(1.0, -26)) << e.name << " " << r.first << ": " << rep;
            else if (e.maxUlp > 1) EXPECT_LT(rep.maxRel, ldexp(1.0, -50)) << e.name << " " << r.first << ": " << rep;
            std::cout << "tan64 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

// The scalar routines on their own, through the tail of a one-element call
// and directly.
TEST(TanAccuracy, ScalarRoutines) {
    std::vector<double> xs = sampleUniform(-2e4, 2e4, 40000, 7) + bothSigns(sampleBits(1e4, 1e300, 40000, 8)) +
                             nearPoles<double>(1e15, 200, 8);
    UlpReport elem = measureWith(
        [](const double* x, double* y, int32_t n) {
            for (int32_t i = 0; i < n; ++i) vyr::tanElem_64f(&x[i], &y[i]);
        },
        xs, mpfr1(mpfr_tan));
    // From 12800 up the short reduction drops the low part of the remainder
    // (the entries call this routine only for infinities and NaNs).
    EXPECT_LE(elem.maxUlp, 2) << "tanElem_64f: " << elem;
    UlpReport core = measureWith(
        [](const double* x, double* y, int32_t n) {
            for (int32_t i = 0; i < n; ++i) y[i] = vyr::tanCore_64f(x[i]);
        },
        xs, mpfr1(mpfr_tan));
    EXPECT_LE(core.maxUlp, 1) << "tanCore_64f: " << core;
    std::vector<float> fs = sampleUniform(-2e4f, 2e4f, 40000, 7) + bothSigns(sampleBits(1e4f, 3e38f, 40000, 8));
    UlpReport e32 = measureWith(
        [](const float* x, float* y, int32_t n) {
            for (int32_t i = 0; i < n; ++i) vyr::tanElem_32f(&x[i], &y[i]);
        },
        fs, mpfr1(mpfr_tan));
    EXPECT_LE(e32.maxUlp, 0.5000001) << "tanElem_32f: " << e32;  // a double result rounded once
    std::cout << "tanElem_64f " << elem.maxUlp << " ulp, tanCore_64f " << core.maxUlp << " ulp, tanElem_32f "
              << e32.maxUlp << " ulp\n";
}

// ------------------------------------------------------------------ scalar routines
TEST(TanElem, SpecialValues) {
    using vyr::tanCore_64f;
    using vyr::tanElem_32f;
    using vyr::tanElem_64f;
    double r;
    float rf;
    struct Row { uint64_t x, want; VyrStatus st; };
    const Row rows[] = {
        {0x0000000000000000, 0x0000000000000000, vyrOk},
        {0x8000000000000000, 0x8000000000000000, vyrOk},
        {0x7FF0000000000000, 0xFFF8000000000000, vyrWarnDomain},
        {0xFFF0000000000000, 0xFFF8000000000000, vyrWarnDomain},
        {0xFFF0000000000001, 0xFFF8000000000001, vyrOk},
        {0x7FF8000000000005, 0x7FF8000000000005, vyrOk},
        {0x0000000000000001, 0x0000000000000001, vyrOk},  // below 2^-252: x itself
        {0x82F0000000000001, 0x82F0000000000001, vyrOk},
    };
    for (const Row& w : rows) {
        const double x = f64(w.x);
        EXPECT_EQ(tanElem_64f(&x, &r), w.st) << hex(x);
        EXPECT_EQ(bits(r), w.want) << hex(x);
        EXPECT_EQ(bits(tanCore_64f(x)), w.want) << hex(x);
    }
    // The tiny path raises inexact.
    const double tiny = f64(0x0010000000000001);
    clearMxcsrFlags();
    EXPECT_EQ(bits(tanCore_64f(tiny)), bits(tiny));
    EXPECT_NE(mxcsrFlags() & kInexact, 0u);
    // Singles: the double result rounded once.
    struct RowF { uint32_t x, want; VyrStatus st; };
    const RowF rowsF[] = {
        {0x00000000, 0x00000000, vyrOk},
        {0x80000000, 0x80000000, vyrOk},
        {0x7F800000, 0xFFC00000, vyrWarnDomain},
        {0xFF800000, 0xFFC00000, vyrWarnDomain},
        {0x7F800001, 0x7FC00001, vyrOk},
        {0x3FC90FDB, 0xCBAE8A4A, vyrOk},  // the single nearest pi/2: -22877332
    };
    for (const RowF& w : rowsF) {
        const float x = f32(w.x);
        EXPECT_EQ(tanElem_32f(&x, &rf), w.st) << hex(x);
        EXPECT_EQ(bits(rf), w.want) << hex(x);
    }
    EXPECT_EQ(f32(0xCBAE8A4A), -22877332.0f);
}

// 12800 goes through the reduction, the double below it does not; both are
// accurate, and beside odd multiples of pi/2 the results are large, finite
// and of the right sign.
TEST(TanElem, ReductionBoundAndPoles) {
    mpfr_t m, r;
    mpfr_init2(m, 256);
    mpfr_init2(r, 256);
    std::vector<double> xs = {12800.0, nextafter(12800.0, 0.0), -12800.0};
    for (double k : {1.0, 3.0, 8191.0, 8193.0, 1e6 + 1, 3e15 + 1}) {
        mpfr_const_pi(m, MPFR_RNDN);
        mpfr_mul_d(m, m, k / 2, MPFR_RNDN);
        double p = mpfr_get_d(m, MPFR_RNDN);
        xs.push_back(p);
        xs.push_back(nextafter(p, 0.0));
        xs.push_back(nextafter(p, INFINITY));
    }
    for (double x : xs) {
        double y;
        ASSERT_EQ(vyr::tanElem_64f(&x, &y), vyrOk);
        mpfr_set_d(m, x, MPFR_RNDN);
        mpfr_tan(r, m, MPFR_RNDN);
        EXPECT_LE(ulpError(y, r), 1.0) << hex(x) << " got " << hex(y);
        EXPECT_LE(ulpError(vyr::tanCore_64f(x), r), 1.0) << hex(x);
        EXPECT_TRUE(isfinite(y));
    }
    mpfr_clear(m);
    mpfr_clear(r);
}

TEST(TanElem, SpecialElem32) {
    std::vector<float> src = {1.0f, INFINITY, f32(0x7F800001), -0.0f, 12800.0f, -INFINITY};
    std::vector<float> dst(src.size(), 9.0f);
    VyrStatus st = vyrOk;
    ReportRecorder rec;
    rec.onReport = [&](const Report& r) { static_cast<float*>(r.dst1)[r.index] = 2.5f; };
    const uint16_t cw = 0x037F;  // the caller's 64-bit precision
    X87Scope x87(cw);
    for (int i = 0; i < 5; ++i) vyr::tanSpecialElem_32f(i, src.data(), dst.data(), &st);
    EXPECT_EQ(st, vyrWarnDomain);
    EXPECT_EQ(x87cw(), cw);
    ASSERT_EQ(rec.reports().size(), 1u);
    const Report& r = rec.reports()[0];
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.src1, src.data());
    EXPECT_EQ(r.dst2, dst.data());
    EXPECT_STREQ(static_cast<const char*>(r.context), "sTan_HA");
    EXPECT_EQ(dst[1], 2.5f);  // not read back: the hook's value stays
    EXPECT_EQ(bits(dst[2]), 0x7FC00001u);
    EXPECT_EQ(bits(dst[3]), 0x80000000u);
    float want;
    vyr::tanElem_32f(&src[0], &want);
    EXPECT_EQ(bits(dst[0]), bits(want));
    vyr::tanElem_32f(&src[4], &want);
    EXPECT_EQ(bits(dst[4]), bits(want));
    // A status word with another value is left alone by finite elements.
    st = vyrOk;
    vyr::tanSpecialElem_32f(0, src.data(), dst.data(), &st);
    EXPECT_EQ(st, vyrOk);
}

// ------------------------------------------------------------------ tables
TEST(TanTables, RecordTableRows) {
    const vyr::TanRecord& r0 = vyr::tanRecordTable_64f[0];
    const double tanSeries[8] = {1.0, 1.0 / 3, 2.0 / 15, 17.0 / 315, 62.0 / 2835, 1382.0 / 155925,
                                 21844.0 / 6081075, 929569.0 / 638512875};
    const double odd0[8] = {r0.c1Hi, r0.c3, r0.c5, r0.c7, r0.c9, r0.c11, r0.c13, r0.c15};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(odd0[k], tanSeries[k]) << k;
    for (double v : {r0.c0Hi, r0.c0Lo, r0.c1Lo, r0.c2, r0.c4, r0.c6, r0.c8, r0.c10, r0.c12, r0.c14})
        EXPECT_EQ(v, 0.0);
    const vyr::TanRecord& r16 = vyr::tanRecordTable_64f[16];
    const double cotSeries[8] = {1.0 / 3, 1.0 / 45, 2.0 / 945, 1.0 / 4725, 2.0 / 93555, 1382.0 / 638512875,
                                 4.0 / 18243225, 3617.0 / 162820783125.0};
    const double odd16[8] = {r16.c1Lo, r16.c3, r16.c5, r16.c7, r16.c9, r16.c11, r16.c13, r16.c15};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(odd16[k], cotSeries[k], 1e-16 * cotSeries[k]) << k;
    EXPECT_EQ(r16.c0Hi, 0.0);
    EXPECT_EQ(r16.c1Hi, 0.0);
    EXPECT_EQ(bits(vyr::tanRecordTable_64f[15].c0Hi), 0xBFA0C4146ECAC000ull);
    EXPECT_EQ(vyr::tanRecordTable_64f[15].c1Lo, 0.33397687006357984);
    for (int j = 0; j < 32; ++j) {
        const vyr::TanRecord& r = vyr::tanRecordTable_64f[j];
        const bool pole = j >= 9 && j <= 23;
        EXPECT_EQ(r.poleScale, pole ? 1.0 : 0.0) << j;
        EXPECT_EQ(r.poleMask, pole ? 0xFFFFFFF800000000ull : 0ull) << j;
        if (pole) EXPECT_EQ(bits(r.c0Hi) & 0x1FFF, 0u) << j;  // 40 significant bits
        else EXPECT_EQ(r.c1Hi, (j >= 7 && j <= 8) || (j >= 24 && j <= 25) ? 2.0 : 1.0) << j;
        if (j >= 1 && j <= 15) {  // mirror images
            const vyr::TanRecord& m = vyr::tanRecordTable_64f[32 - j];
            EXPECT_EQ(m.c0Hi, -r.c0Hi) << j;
            EXPECT_EQ(m.c2, -r.c2) << j;
            EXPECT_EQ(m.c3, r.c3) << j;
            EXPECT_EQ(m.c14, -r.c14) << j;
            EXPECT_EQ(m.c15, r.c15) << j;
        }
    }
}

TEST(TanTables, FineTableRows) {
    const vyr::TanFineRecord* t = vyr::tanFineTable_64f;
    // Records 0, 64 and 128 as given, field by field and bit for bit; in 0
    // and 128 every coefficient is given (odd orders, even orders +0).
    struct Given {
        int j;
        uint64_t dHi, dLo, poleScale, c0Hi, c0Lo, c1Hi, c1Lo, c[6];
    };
    const Given given[] = {
        {0, 0x3FF921FB54442D18, bits(6.123233995736766e-17), 0, 0, 0, bits(1.0), 0,
         {0, 0x3FD5555555555559, 0, 0x3FC1111110FE825D, 0, 0x3FABA1EEC0271523}},
        {128, 0, 0, bits(1.0), 0, 0, bits(0.25), bits(0.083333333333333329),
         {0, 0x3F96C16C16C4A87E, 0, 0x3F615658C88FB22B, 0, 0x3F45FEB9DABEDDC8}},
    };
    for (const Given& g : given) {
        const vyr::TanFineRecord& r = t[g.j];
        SCOPED_TRACE(g.j);
        EXPECT_EQ(bits(r.dHi), g.dHi);
        EXPECT_EQ(bits(r.dLo), g.dLo);
        EXPECT_EQ(bits(r.poleScale), g.poleScale);
        EXPECT_EQ(bits(r.c0Hi), g.c0Hi);
        EXPECT_EQ(bits(r.c0Lo), g.c0Lo);
        EXPECT_EQ(bits(r.c1Hi), g.c1Hi);
        EXPECT_EQ(bits(r.c1Lo), g.c1Lo);
        const double c[6] = {r.c2, r.c3, r.c4, r.c5, r.c6, r.c7};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(bits(c[k]), g.c[k]) << "c" << k + 2;
    }
    EXPECT_EQ(bits(t[64].dHi), bits(0.78539816339744828));
    EXPECT_EQ(bits(t[64].poleScale), bits(1.0));
    EXPECT_EQ(bits(t[64].c0Hi), 0xBFD17CC1B727220Bull);  // 1 - 4/pi
    EXPECT_EQ(bits(t[64].c1Hi), bits(0.5));
    EXPECT_EQ(bits(t[64].c1Lo), bits(-0.12113893827740434));
    for (int j = 0; j < 256; ++j) {
        const bool pole = j >= 64 && j <= 191;
        EXPECT_EQ(t[j].poleScale, pole ? 1.0 : 0.0) << j;
        const double c1Hi = (j <= 50 || j >= 206) ? 1.0 : (j <= 63 || j >= 192) ? 2.0 : (j <= 66 || j >= 190) ? 0.5 : 0.25;
        EXPECT_EQ(t[j].c1Hi, c1Hi) << j;
        if ((j >= 1 && j <= 63) || (j >= 65 && j <= 127)) {
            const vyr::TanFineRecord& m = t[256 - j];
            EXPECT_EQ(m.dHi, -t[j].dHi) << j;
            EXPECT_EQ(m.c0Hi, -t[j].c0Hi) << j;
            EXPECT_EQ(m.c1Lo, t[j].c1Lo) << j;
            EXPECT_EQ(m.c2, -t[j].c2) << j;
            EXPECT_EQ(m.c7, t[j].c7) << j;
        }
    }
}

// ------------------------------------------------------------------ entries
TEST(TanEntries, SpecialValues) {
    const uint32_t nan32 = 0xFFC00000;
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        const bool a24 = e.fn == vyrsTan_32f_A24;
        checkCasesUnary(e.fn, {
            {0.0f, 0.0f, vyrOk},
            {-0.0f, a24 ? 0.0f : -0.0f, vyrOk},
            {INFINITY, f32(nan32), vyrWarnDomain},
            {-INFINITY, f32(nan32), vyrWarnDomain},
            {f32(0x7FC00000), f32(0x7FC00000), vyrOk, true},
            {f32(0x7F800001), f32(0x7FC00001), vyrOk, true},
        });
    }
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        const bool a53 = e.fn == vyrsTan_64f_A53;
        checkCasesUnary(e.fn, {
            {0.0, 0.0, vyrOk},
            {-0.0, a53 ? 0.0 : -0.0, vyrOk},
            {INFINITY, f64(0xFFF8000000000000), vyrWarnDomain},
            {-INFINITY, f64(0xFFF8000000000000), vyrWarnDomain},
            {f64(0x7FF8000000000000), f64(0x7FF8000000000000), vyrOk, true},
            {f64(0xFFF0000000000001), f64(0xFFF8000000000001), vyrOk, true},
        });
        // In a block that takes the large path: both zeros give +0, NaNs
        // come back quiet with their pattern.
        std::vector<double> src(8, 1e300), dst(8);
        src[1] = -0.0;
        src[2] = f64(0xFFF0000000000001);
        ASSERT_EQ(e.fn(src.data(), dst.data(), 8), vyrOk);
        EXPECT_EQ(bits(dst[1]), 0ull);
        EXPECT_EQ(bits(dst[2]), 0xFFF8000000000001ull);
    }
}

// The tail of len 1..7 (1..3 for A24) gives the block's results.
TEST(TanEntries, TailMatchesBlock) {
    std::vector<float> fs = bothSigns(sampleUniform(0.0f, 8000.0f, 64, 3));
    for (const auto& e : k32) {
        std::vector<float> blk(fs.size());
        e.fn(fs.data(), blk.data(), int32_t(fs.size()));
        for (size_t i = 0; i < fs.size(); ++i) {
            float y;
            e.fn(&fs[i], &y, 1);
            EXPECT_EQ(bits(y), bits(blk[i])) << e.name << " " << hex(fs[i]);
        }
    }
    for (double lo : {0.0, 2e5}) {
        std::vector<double> xs = bothSigns(sampleUniform(lo, lo + 6e4, 64, 3));
        for (const auto& e : k64) {
            std::vector<double> blk(xs.size());
            e.fn(xs.data(), blk.data(), int32_t(xs.size()));
            for (size_t i = 0; i < xs.size(); ++i) {
                double y;
                e.fn(&xs[i], &y, 1);
                EXPECT_EQ(bits(y), bits(blk[i])) << e.name << " " << hex(xs[i]);
            }
        }
    }
}

// Bounds: the bound itself stays on the block formula; the next value up is
// flagged.  A witness shows which path an ordinary neighbour took.
template <class T, class Fn>
void checkBound(Fn fn, int B, T bound, const char* name, double wLo = 0.1, double wHi = 5000.0) {
    const size_t n = size_t(B);
    T w = 0;
    bool found = false;
    std::vector<T> a(n), b(n), ra(n), rb(n);
    std::vector<T> tries = sampleUniform(T(wLo), T(wHi), 400000, 11);
    for (size_t i = 0; i < tries.size() && !found; ++i) {
        const T x = tries[i];
        std::fill(a.begin(), a.end(), x);
        b = a;
        b[n - 1] = T(INFINITY);
        fn(a.data(), ra.data(), B);
        fn(b.data(), rb.data(), B);
        if (bits(ra[0]) != bits(rb[0])) {
            w = x;
            found = true;
        }
    }
    ASSERT_TRUE(found) << name;
    std::vector<T> src(n, w), dst(n), ref(n);
    fn(src.data(), ref.data(), B);
    src[1] = bound;
    fn(src.data(), dst.data(), B);
    EXPECT_EQ(bits(dst[0]), bits(ref[0])) << name << ": the bound is flagged";
    src[1] = -nextafter(bound, T(INFINITY));
    fn(src.data(), dst.data(), B);
    EXPECT_NE(bits(dst[0]), bits(ref[0])) << name << ": beyond the bound is not flagged";
}

TEST(TanEntries, BoundsAndHandOver) {
    checkBound<float>(vyrsTan_32f_A24, 4, 10000.0f, "32f A24");
    checkBound<double>(vyrsTan_64f_A26, 8, 128000.0, "64f A26");
    checkBound<double>(vyrsTan_64f_A50, 8, 128000.0, "64f A50");
    // The fast and large paths of A53 rarely differ: look near the top.
    checkBound<double>(vyrsTan_64f_A53, 8, 65536.0, "64f A53", 6e4, 65536.0);
    // A11 and A21: a flagged element is recomputed alone; 8256 is not flagged.
    for (UnaryFn<float> fn : {vyrsTan_32f_A11, vyrsTan_32f_A21}) {
        std::vector<float> src(8, 8256.0f), dst(8);
        src[3] = nextafter(8256.0f, 1e9f);
        fn(src.data(), dst.data(), 8);
        float want;
        vyr::tanElem_32f(&src[3], &want);
        EXPECT_EQ(bits(dst[3]), bits(want));
        float x = 8256.0f, y;
        fn(&x, &y, 1);
        EXPECT_EQ(bits(dst[0]), bits(y));
    }
}

TEST(TanEntries, ReportsAndReadBack) {
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        const bool a24 = e.fn == vyrsTan_32f_A24;
        std::vector<float> a(19, 0.5f);
        a[2] = INFINITY;
        a[10] = -INFINITY;
        a[11] = NAN;
        a[18] = INFINITY;
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) {
            if (r.index == 10) static_cast<float*>(r.dst1)[10] = 4.0f;
        };
        ASSERT_EQ(e.fn(a.data(), a.data(), 19), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        EXPECT_EQ(rec.reports()[1].index, 10);
        EXPECT_EQ(rec.reports()[2].index, 18);
        if (a24) EXPECT_STREQ(static_cast<const char*>(rec.reports()[0].context), "sTan_HA");
        else EXPECT_NE(rec.reports()[0].context, nullptr);
        EXPECT_EQ(a[10], 4.0f);
        EXPECT_EQ(bits(a[2]), 0xFFC00000u);
        EXPECT_TRUE(isnan(a[11]));
        float x = 0.5f, y;
        e.fn(&x, &y, 1);
        if (!a24) EXPECT_EQ(bits(a[0]), bits(y));
        EXPECT_EQ(e.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(e.fn(&x, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(e.fn(nullptr, &y, 1), vyrErrNullPointer);
    }
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        std::vector<double> a(13, 0.5), out(13);
        a[6] = -INFINITY;
        a[7] = NAN;
        a[12] = INFINITY;
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) { static_cast<double*>(r.dst1)[r.index] = 8.0; };
        ASSERT_EQ(e.fn(a.data(), out.data(), 13), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 6);
        EXPECT_EQ(rec.reports()[1].index, 12);
        EXPECT_EQ(rec.reports()[0].src1, a.data());
        EXPECT_EQ(rec.reports()[0].dst2, out.data());
        EXPECT_EQ(out[6], 8.0);
        EXPECT_EQ(out[12], 8.0);
        EXPECT_TRUE(isnan(out[7]));
        double x = 1.0, y;
        EXPECT_EQ(e.fn(nullptr, nullptr, -3), vyrErrBadLength);
        EXPECT_EQ(e.fn(nullptr, &y, 1), vyrErrNullPointer);
        EXPECT_EQ(e.fn(&x, nullptr, 1), vyrErrNullPointer);
    }
}

// A24 forces MXCSR to nearest without flush and the x87 to 53 bits, and
// puts back only what it changed.
TEST(TanEntries, A24ModeGuard) {
    std::vector<float> src = {0.5f, 1.0f, 2.0f, 3.0f, 100.0f, INFINITY, 0.25f, 7.0f, 9000.0f};
    std::vector<float> ref(src.size()), got(src.size());
    ASSERT_EQ(vyrsTan_32f_A24(src.data(), ref.data(), 9), vyrWarnDomain);
    for (uint32_t csr : {uint32_t(kDefaultMxcsr | kRoundUp), uint32_t(kDefaultMxcsr | kRoundZero | kFtz)}) {
        X87Scope x87(0x0F7F);  // 64-bit precision, toward zero
        MxcsrScope m(csr);
        ASSERT_EQ(vyrsTan_32f_A24(src.data(), got.data(), 9), vyrWarnDomain);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), csr) << std::hex << csr;
        EXPECT_EQ(mxcsr() & kAllFlags, 0u) << "flags of the call are discarded";
        EXPECT_EQ(x87cw(), 0x0F7F);
        for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(bits(got[i]), bits(ref[i])) << i;
    }
    // Nothing to change: the flags raised during the call stay.
    {
        X87Scope x87(0x027F);
        MxcsrScope m(kDefaultMxcsr);
        ASSERT_EQ(vyrsTan_32f_A24(src.data(), got.data(), 9), vyrWarnDomain);
        EXPECT_NE(mxcsr() & kInvalid, 0u);
        EXPECT_EQ(x87cw(), 0x027F);
    }
}

}  // namespace

// The element routine of the single entries on eight (and four) lanes at
// once gives every lane the bits and the flags of the routine alone, over
// every binade from 8256 to the largest single (each reduction regime, and
// groups that mix them), in each rounding mode.
TEST(TanElem, LanesAgreeWithTheElementRoutine) {
    std::vector<float> xs = sampleBits(8256.5f, 3.4e38f, 40000, 131);
    for (uint32_t b : {0x46010001u, 0x4647FFFFu, 0x46480000u, 0x4AFFFFFFu, 0x4B000000u, 0x4E7FFFFFu, 0x4E800000u,
                       0x7F7FFFFFu, 0x5F000000u, 0x5EFFFFFFu})
        xs.push_back(f32(b));
    std::mt19937 rng(132);
    for (float& x : xs)
        if (rng() & 1) x = -x;
    std::shuffle(xs.begin(), xs.end(), rng);
    while (xs.size() % 8) xs.push_back(xs[0]);
    for (uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
        MxcsrScope scope(mode);
        int differ = 0;
        for (size_t i = 0; i < xs.size(); i += 8) {
            float want[8], got8[8], got4[8];
            clearMxcsrFlags();
            for (int k = 0; k < 8; ++k) ASSERT_EQ(vyr::tanElem_32f(&xs[i + k], &want[k]), vyrOk);
            const uint32_t flagsOne = mxcsrFlags();
            clearMxcsrFlags();
            vyr::tanElem8_32f(&xs[i], got8);
            const uint32_t flags8 = mxcsrFlags();
            clearMxcsrFlags();
            vyr::tanElem4_32f(&xs[i], got4);
            vyr::tanElem4_32f(&xs[i + 4], got4 + 4);
            const uint32_t flags4 = mxcsrFlags();
            EXPECT_EQ(flags8, flagsOne) << hex(xs[i]);
            EXPECT_EQ(flags4, flagsOne) << hex(xs[i]);
            for (int k = 0; k < 8; ++k)
                if ((bits(got8[k]) != bits(want[k]) || bits(got4[k]) != bits(want[k])) && differ++ < 4)
                    ADD_FAILURE() << "mode " << std::hex << mode << " x=" << hex(xs[i + k]) << " got " << hex(got8[k])
                                  << " / " << hex(got4[k]) << " want " << hex(want[k]);
        }
        EXPECT_EQ(differ, 0) << std::hex << mode;
    }
}

// The 24-bit entry's element step on vector lanes: batches of one regime
// (every length, poles and the regime bounds among them) must give the
// element calls' bits, MXCSR flags and x87 flags, and leave the x87 control
// word as they found it; the core's doubles must match too, in those
// batches and in blocks of four that mix the regimes.
TEST(TanElem, SpecialBatchesAgreeWithTheElementStep) {
    const uint32_t bounds[] = {0x00800000u, 0x46480000u, 0x4B000000u, 0x4E800000u, 0x7F800000u};
    std::mt19937 rng(142);
    std::vector<std::vector<float>> groups;
    std::vector<float> all;
    for (int regime = 0; regime < 4; ++regime) {
        const float lo = f32(bounds[regime]), hi = f32(bounds[regime + 1] - 1);
        std::vector<float> xs = sampleBits(lo, hi, 3000, 143 + regime);
        for (float x : {lo, hi, f32(0x3FC90FDBu), f32(0x40490FDBu), f32(0x4016CBE4u), f32(0x461C4001u)})
            if (x >= lo && x <= hi) xs.push_back(x);
        for (float& x : xs)
            if (rng() & 1) x = -x;
        std::shuffle(xs.begin(), xs.end(), rng);
        all.insert(all.end(), xs.begin(), xs.end());
        groups.push_back(std::move(xs));
    }
    std::shuffle(all.begin(), all.end(), rng);
    while (all.size() % 4) all.push_back(all[0]);
    const uint16_t cw = 0x037F;  // the caller's 64-bit precision
    X87Scope x87(cw);
    for (uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x9FC0u}) {
        MxcsrScope scope(mode);
        int differ = 0;
        auto expectSame = [&](const char* what, auto x, auto got, auto want) {
            if (bits(got) != bits(want) && differ++ < 4)
                ADD_FAILURE() << what << " mode " << std::hex << mode << " x=" << hex(x) << " got " << hex(got)
                              << " want " << hex(want);
        };
        for (const std::vector<float>& xs : groups) {
            for (size_t i = 0; i < xs.size();) {
                const int n = int(std::min<size_t>(1 + rng() % 16, xs.size() - i));
                float want[16], got[16];
                VyrStatus st = vyrOk;
                clearMxcsrFlags();
                __asm__ volatile("fnclex");
                for (int k = 0; k < n; ++k) vyr::tanSpecialElem_32f(k, &xs[i], want, &st);
                const uint32_t flagsOne = mxcsrFlags();
                const uint16_t x87One = uint16_t(x87sw() & 0x3F);
                clearMxcsrFlags();
                __asm__ volatile("fnclex");
                vyr::tanSpecialRegimeBatch_32f(&xs[i], got, n);
                EXPECT_EQ(st, vyrOk);
                EXPECT_EQ(mxcsrFlags(), flagsOne) << hex(xs[i]);
                EXPECT_EQ(uint16_t(x87sw() & 0x3F), x87One) << hex(xs[i]);
                EXPECT_EQ(x87cw(), cw);
                for (int k = 0; k < n; ++k) expectSame("batch", xs[i + k], got[k], want[k]);
                // The core's doubles themselves, before the rounding to single.
                double xd[16], wantD[16], gotD[16];
                for (int k = 0; k < n; ++k) xd[k] = double(xs[i + k]), wantD[k] = vyr::tanCore_64f(xd[k]);
                vyr::tanCoreRegimeBatch_64f(xd, gotD, n);
                for (int k = 0; k < n; ++k) expectSame("core batch", xd[k], gotD[k], wantD[k]);
                i += size_t(n);
            }
        }
        for (size_t i = 0; i < all.size(); i += 4) {
            double xd[4], wantD[4], gotD[4];
            for (int k = 0; k < 4; ++k) xd[k] = double(all[i + k]), wantD[k] = vyr::tanCore_64f(xd[k]);
            vyr::tanCore4_64f(xd, gotD);
            for (int k = 0; k < 4; ++k) expectSame("mixed core", xd[k], gotD[k], wantD[k]);
        }
        EXPECT_EQ(differ, 0) << std::hex << mode;
    }
}

// The batches of one reduction regime run only that regime's steps: each
// element must still get the element routine's bits and flags, for every
// batch length, at the regime bounds too.
TEST(TanElem, RegimeBatchesAgreeWithTheElementRoutine) {
    const uint32_t bounds[] = {0x46010001u, 0x46480000u, 0x4B000000u, 0x4E800000u, 0x7F800000u};
    std::mt19937 rng(133);
    for (int regime = 0; regime < 4; ++regime) {
        const float lo = f32(bounds[regime]), hi = f32(bounds[regime + 1] - 1);
        std::vector<float> xs = sampleBits(lo, hi, 3000, 134 + regime);
        xs.push_back(lo);
        xs.push_back(hi);
        for (float& x : xs)
            if (rng() & 1) x = -x;
        for (uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
            MxcsrScope scope(mode);
            int differ = 0;
            for (size_t i = 0; i < xs.size();) {
                const int n = int(std::min<size_t>(1 + rng() % 16, xs.size() - i));
                float want[16], got[16];
                clearMxcsrFlags();
                for (int k = 0; k < n; ++k) ASSERT_EQ(vyr::tanElem_32f(&xs[i + k], &want[k]), vyrOk);
                const uint32_t flagsOne = mxcsrFlags();
                clearMxcsrFlags();
                vyr::tanElemRegimeBatch_32f(&xs[i], got, n);
                EXPECT_EQ(mxcsrFlags(), flagsOne) << "regime " << regime << " x=" << hex(xs[i]);
                for (int k = 0; k < n; ++k)
                    if (bits(got[k]) != bits(want[k]) && differ++ < 4)
                        ADD_FAILURE() << "regime " << regime << " mode " << std::hex << mode << " x=" << hex(xs[i + k])
                                      << " got " << hex(got[k]) << " want " << hex(want[k]);
                i += size_t(n);
            }
            EXPECT_EQ(differ, 0) << std::hex << mode;
        }
    }
}

// Under the caller's directed rounding (and flush-to-zero / DAZ) the
// reduction integer was once the sum with a large constant rounded the
// caller's way: the reduced argument left the polynomial's interval (cos
// 0.463 gave 0.9026 at A11 rounding down), a tiny argument got a count of
// one, huge arguments lost their index.  Each case must stay within twice
// its level's relative bound in every one of the sixteen modes.
TEST(TanModes, PlainlyRightUnderEveryCallerMode) {
    using namespace trigmodes;
    const ModeCase<float> c32[] = {
        {"A21", vyrsTan_32f_A21, 21, 0xBFC41206u}, {"A11", vyrsTan_32f_A11, 11, 0xBFC41206u},
        {"A11", vyrsTan_32f_A11, 11, 0xC7CE99B2u}, {"A21", vyrsTan_32f_A21, 21, 0x47CE99B2u},
        {"A11", vyrsTan_32f_A11, 11, 0x0DA24260u}, {"A21", vyrsTan_32f_A21, 21, 0x8DA24260u},
    };
    expectWithinUnderModes(c32, mpfr_tan);
    const ModeCase<double> c64[] = {
        {"A53", vyrsTan_64f_A53, 53, 0x3DDB7CDFD9D7BDBBull}, {"A53", vyrsTan_64f_A53, 53, 0xB9B4484BFEEBC2A0ull},
        {"A26", vyrsTan_64f_A26, 26, 0x3DDB7CDFD9D7BDBBull}, {"A50", vyrsTan_64f_A50, 50, 0xBFF88240B780346Eull},
        {"A53", vyrsTan_64f_A53, 53, 0xC788FE7A861FA250ull}, {"A53", vyrsTan_64f_A53, 53, 0x70EB6A38E2727238ull},
    };
    expectWithinUnderModes(c64, mpfr_tan);
}

namespace {

// The single A24 block formula pins every bit in each of the caller's 16
// modes (the entry computes under its own): the range limit 10000 and the
// single below it, the points where n changes (odd multiples of pi/4 and one
// unit either side, where n is odd on one side), zeros, and a wide sample.
TEST(Tan_32, A24BlockFormulaPinnedBitForBit) {
    std::vector<float> xs = {0.0f, -0.0f, f32(0x00000001), f32(0x80800000), 1.0f, -1.0f, 10000.0f, -10000.0f,
                             f32(0x461C3FFF), f32(0xC61C3FFF), 0.785398185f, 1.57079637f, -1.57079637f};
    for (int k = -12731; k <= 12731; k += 2 * 97) {
        const float c = float(k * 0.78539816339744830962);
        if (!(fabsf(c) <= 10000.0f)) continue;
        for (int d = -1; d <= 1; ++d) xs.push_back(f32(bits(c) + uint32_t(d)));
    }
    xs = xs + sampleUniform(-10000.0f, 10000.0f, 16000, 71) + sampleBits(f32(0x00000001), 10000.0f, 16000, 72) +
         sampleBits(f32(0x80000001), -10000.0f, 8000, 73);
    // Blocks that hold the limit itself with three others: were the limit
    // flagged, the scalar routine would redo these blocks, and it differs
    // from the formula in the last bit for some of them.
    const std::vector<float> more = sampleUniform(-3.0f, 3.0f, 6000, 74);
    for (size_t i = 0; i + 3 <= more.size(); i += 3) {
        while (xs.size() % 4) xs.push_back(1.0f);
        xs.push_back(i % 2 ? 10000.0f : -10000.0f);
        xs.insert(xs.end(), more.begin() + long(i), more.begin() + long(i) + 3);
    }
    for (uint32_t m = 0; m < 16; ++m) {
        MxcsrScope mode(kDefaultMxcsr | (m & 3) << 13 | (m & 4 ? 0x8000u : 0) | (m & 8 ? 0x40u : 0));
        std::vector<float> got(xs.size());
        vyrsTan_32f_A24(xs.data(), got.data(), int32_t(xs.size()));
        int bad = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const float want = pins::tanBlock32A24(xs[i]);
            if (bits(got[i]) == bits(want)) continue;
            if (++bad <= 5)
                ADD_FAILURE() << "mode " << m << " x = " << hex(xs[i]) << ": got " << hex(got[i])
                              << ", the method gives " << hex(want);
        }
        EXPECT_EQ(bad, 0) << "Tan_32f_A24 mode " << m << ": results off the method among " << xs.size();
    }
}

// ------------------------------------------------------------------ method pins, doubles
//
// Every bit of the three double entries against a scalar model of their
// steps (tests/support/trig_models.cpp): the fast formulas, and the table
// evaluations after the large-argument reduction, which is the library's
// own and tested apart.  A call is cut as the entries cut it: blocks of 8,
// a block with any |x| beyond the bound goes whole through the large path,
// the rest one by one.

using trigmodel::TanMiss;

const trigmodel::TanFineRow* fineRows() {
    static_assert(sizeof(vyr::TanFineRecord) == sizeof(trigmodel::TanFineRow), "record layout");
    return reinterpret_cast<const trigmodel::TanFineRow*>(vyr::tanFineTable_64f);
}

struct Tan64Level {
    const char* name;
    UnaryFn<double> fn;
    double bound;
    int level;  // 26, 50 or 53
};
const Tan64Level kTan64Levels[] = {
    {"A26", vyrsTan_64f_A26, 128000.0, 26},
    {"A50", vyrsTan_64f_A50, 128000.0, 50},
    {"A53", vyrsTan_64f_A53, 65536.0, 53},
};

double tan64Fast(const Tan64Level& L, double x, TanMiss miss) {
    if (L.level == 53) return trigmodel::tan64A53(x, fineRows(), miss);
    return trigmodel::tan64HalfPi(x, L.level == 50, miss);
}
double tan64Large(const Tan64Level& L, double x, TanMiss miss) {
    __m128i j;
    vyr::F64x4 hi, lo;
    vyr::largeReduce_64f(vyr::F64x4(x), j, hi, lo);
    const int k = _mm_cvtsi128_si32(j) & 0xFF;
    const double sHi = _mm256_cvtsd_f64(hi), sLo = _mm256_cvtsd_f64(lo);
    const trigmodel::TanFineRow& R = fineRows()[k];
    return L.level == 53 ? trigmodel::tanFineFull(R, sHi, sLo, miss) : trigmodel::tanFineShort(R, sHi, sLo, miss);
}
// The model's results for one call over xs (finite inputs).
std::vector<double> tan64Model(const Tan64Level& L, const std::vector<double>& xs, TanMiss miss = TanMiss::None) {
    std::vector<double> out(xs.size());
    const size_t full = xs.size() / 8 * 8;
    for (size_t b = 0; b < full; b += 8) {
        bool large = false;
        for (size_t i = b; i < b + 8; ++i) large |= fabs(xs[i]) > L.bound;
        for (size_t i = b; i < b + 8; ++i) out[i] = large ? tan64Large(L, xs[i], miss) : tan64Fast(L, xs[i], miss);
    }
    for (size_t i = full; i < xs.size(); ++i)
        out[i] = fabs(xs[i]) > L.bound ? tan64Large(L, xs[i], miss) : tan64Fast(L, xs[i], miss);
    return out;
}

// The inputs: both sides of each bound (alone in a tail and inside blocks),
// the points where the quotient turns over (odd multiples of pi/4) and where
// the record changes (half steps of pi/256, on both sides of each record
// boundary, the pole records 64..191 among them), next to the poles, zeros,
// tiny values on both sides of 2^-20 in large blocks, and a wide sample.
std::vector<double> tan64Pins(const Tan64Level& L) {
    std::vector<double> xs;
    auto around = [&](double c, int spread) {
        double lo = c, hi = c;
        xs.push_back(c);
        for (int k = 0; k < spread; ++k) {
            lo = nextafter(lo, -INFINITY);
            hi = nextafter(hi, INFINITY);
            xs.push_back(lo);
            xs.push_back(hi);
        }
    };
    const double pi = 3.14159265358979323846;
    for (int m = 1; m < 40000; m = m * 3 + 1) around(m * pi / 4, 2);  // turns of the quotient
    for (int j : {0, 1, 62, 63, 64, 65, 66, 67, 127, 128, 129, 189, 190, 191, 192, 205, 206, 255, 256, 257, 511, 512}) {
        around((j - 0.5) * pi / 256, 2);  // the rounding of k
        around(j * pi / 256, 1);
    }
    for (int m = 0; m < 60; ++m) around((2 * m + 1) * pi / 2 * (1 + m * 37), 2);  // beside poles
    for (double x : {0x1p-20, 0x1p-30, 0x1p-1022, 0x1p-1074, 1.0, 0.5}) around(x, 1);
    xs = bothSigns(xs);
    xs.push_back(0.0);
    xs.push_back(-0.0);
    xs = xs + sampleUniform(-L.bound, L.bound, 6000, 81) + sampleBits(0x1p-40, L.bound, 6000, 82);
    // Remainders near +-pi/4, where the highest powers of u weigh most.
    xs = xs + sampleUniform(0.55, 1.0, 6000, 83) + sampleUniform(2.2, 2.6, 3000, 84);
    // Keep everything inside the bound so far (a block of these takes the
    // fast path), in whole blocks.
    std::vector<double> in;
    for (double x : xs)
        if (fabs(x) <= L.bound) in.push_back(x);
    while (in.size() % 8) in.push_back(1.0);
    // Blocks sent to the large path by one element just beyond the bound
    // (or far beyond): the other seven come from the table there.
    const std::vector<double> beyond = {nextafter(L.bound, INFINITY), -nextafter(L.bound, INFINITY), 65568.0,
                                        1e6, 1e22, -3e300};
    const size_t n = in.size();
    for (size_t i = 0; i + 7 <= n; i += 7) {
        in.push_back(beyond[(i / 7) % beyond.size()]);
        in.insert(in.end(), in.begin() + long(i), in.begin() + long(i) + 7);
    }
    // The bounds themselves in blocks (fast) and in the tail, with the next
    // doubles up in the tail (the per-element large path).
    for (double b : {L.bound, -L.bound}) in.insert(in.end(), {b, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    in.insert(in.end(), {L.bound, -nextafter(L.bound, INFINITY), 0x1p-21, -0.0, 1e300});
    return in;
}

TEST(Tan_64, MethodPinnedBitForBit) {
    for (const Tan64Level& L : kTan64Levels) {
        const std::vector<double> xs = tan64Pins(L);
        const std::vector<double> want = tan64Model(L, xs);
        std::vector<double> got(xs.size());
        ASSERT_EQ(L.fn(xs.data(), got.data(), int32_t(xs.size())), 0) << L.name;
        int bad = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            if (bits(got[i]) == bits(want[i])) continue;
            if (++bad <= 5)
                ADD_FAILURE() << "Tan_64f_" << L.name << " x = " << hex(xs[i]) << " (element " << i << "): got "
                              << hex(got[i]) << ", the method gives " << hex(want[i]);
        }
        EXPECT_EQ(bad, 0) << "Tan_64f_" << L.name << ": results off the method among " << xs.size();
        // The inputs' worth: each near miss of the method is told apart.
        std::vector<TanMiss> misses;
        if (L.level == 53) misses = {TanMiss::UntruncatedPole, TanMiss::RegroupedSum};
        else misses = {TanMiss::OddByBits, TanMiss::ShortWithLow};
        if (L.level == 50) misses.push_back(TanMiss::FourPartSquare);
        for (TanMiss miss : misses) {
            const std::vector<double> near = tan64Model(L, xs, miss);
            int telling = 0;
            for (size_t i = 0; i < xs.size(); ++i) telling += bits(near[i]) != bits(want[i]);
            EXPECT_GT(telling, 3) << "Tan_64f_" << L.name << ": near miss " << int(miss) << " not told apart";
        }
    }
}

}  // namespace
