// Joint sine and cosine of singles and doubles: both outputs against MPFR
// over the fast range, up to 1e22 and up to the largest finite value; the
// telling values of each path; zeros and NaN signs; the whole-block
// hand-over; reports with both destinations and read-back of both.
#include <immintrin.h>
#include <math.h>

#include <algorithm>
#include <functional>
#include <random>
#include <type_traits>

#include "support/trig_modes.h"
#include "support/vyrtest.h"
#include "trig/trig_elem.h"

using namespace vyrtest;

namespace {

// 11 bits: 2^13 ulp of a single; 26 bits: 2^27 ulp of a double.
const TwoOutVariant<float> k32[] = {
    {"A11", vyrsSinCos_32f_A11, 8192},
    {"A21", vyrsSinCos_32f_A21, 4},
    {"A24", vyrsSinCos_32f_A24, 1},
};
const TwoOutVariant<double> k64[] = {
    {"A26", vyrsSinCos_64f_A26, 134217728.0},
    {"A50", vyrsSinCos_64f_A50, 4},
    {"A53", vyrsSinCos_64f_A53, 1},
};

// ------------------------------------------------------------------ accuracy
TEST(SinCosAccuracy, Singles) {
    const float kMax = f32(0x7F7FFFFF);
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4f, 1e4f, 150000, 1) + bothSigns(sampleBits(1e-30f, 1e4f, 50000, 2))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4f, 1e22f, 60000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22f, kMax, 30000, 4))},
    };
    for (const auto& e : k32)
        for (const auto& r : ranges) {
            UlpReport rep = measureTwoOut(e.fn, r.second, mpfr1(mpfr_sin), mpfr1(mpfr_cos));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4) EXPECT_LT(rep.maxRel, ldexp(1.0, -11)) << e.name << " " << r.first << ": " << rep;
            std::cout << "sincos32 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

TEST(SinCosAccuracy, Doubles) {
    const double kMax = f64(0x7FEFFFFFFFFFFFFF);
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"|x| <= 1e4", sampleUniform(-1e4, 1e4, 150000, 1) + bothSigns(sampleBits(1e-300, 1e4, 50000, 2))},
        {"4e4 < |x| <= 7e4", bothSigns(sampleUniform(4e4, 7e4, 60000, 5))},
        {"1e4 < |x| <= 1e22", bothSigns(sampleBits(1e4, 1e22, 60000, 3))},
        {"1e22 < |x| <= max", bothSigns(sampleBits(1e22, kMax, 30000, 4))},
    };
    for (const auto& e : k64)
        for (const auto& r : ranges) {
            UlpReport rep = measureTwoOut(e.fn, r.second, mpfr1(mpfr_sin), mpfr1(mpfr_cos));
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxUlp > 4) EXPECT_LT(rep.maxRel, ldexp(1.0, -26)) << e.name << " " << r.first << ": " << rep;
            std::cout << "sincos64 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp\n";
        }
}

// A fast path up to 65568 would give 0x3FC6F33E8B9BC724 and
// 0xBFEF7B3F2A56DB91 for 65568, about 2^14 ulp off; beyond 2^16 the large
// path gives the true values.
TEST(SinCosAccuracy, A53JustAbove2To16) {
    std::vector<double> xs;
    for (double x = 65536.0; xs.size() < 3000; x = nextafter(x, 1e6)) xs.push_back(x);
    for (int i = 0; i <= 1000; ++i) xs.push_back(65536.0 + 32.0 * i / 1000.0);
    UlpReport rep = measureTwoOut(vyrsSinCos_64f_A53, xs, mpfr1(mpfr_sin), mpfr1(mpfr_cos));
    EXPECT_LE(rep.maxUlp, 1) << rep;
    double x = 65568.0, s, c;
    ASSERT_EQ(vyrsSinCos_64f_A53(&x, &s, &c, 1), vyrOk);
    EXPECT_NE(bits(s), 0x3FC6F33E8B9BC724ull);
    EXPECT_NE(bits(c), 0xBFEF7B3F2A56DB91ull);
}

// ------------------------------------------------------------------ values
TEST(SinCosValues, Singles) {
    const uint32_t one = 0x3F800000;
    checkCasesTwoOut(vyrsSinCos_32f_A11, {
        {f32(one), f32(0x3F576E56), f32(0x3F0A555F), vyrOk},
        {0.0f, 0.0f, f32(0x3F800473), vyrOk},
        {-0.0f, 0.0f, f32(0x3F800473), vyrOk},
    }, 0.5f);
    checkCasesTwoOut(vyrsSinCos_32f_A21, {
        {f32(one), f32(0x3F576AA4), f32(0x3F0A5140), vyrOk},
        {0.0f, 0.0f, 1.0f, vyrOk},
        {-0.0f, 0.0f, 1.0f, vyrOk},
    }, 0.5f);
    checkCasesTwoOut(vyrsSinCos_32f_A24, {
        {f32(one), f32(0x3F576AA4), f32(0x3F0A5141), vyrOk},
        {0.0f, 0.0f, 1.0f, vyrOk},
        {-0.0f, 0.0f, 1.0f, vyrOk},
    }, 0.5f);
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        checkCasesTwoOut(e.fn, {
            {f32(0x501502F9), f32(0xBEF99A64), f32(0x3F5F84C5), vyrOk},  // 1e10
            {f32(0xD01502F9), f32(0x3EF99A64), f32(0x3F5F84C5), vyrOk},
            {f32(0x7F7FFFFF), f32(0xBF0599B3), f32(0x3F5A5F96), vyrOk},
            {INFINITY, f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
            {-INFINITY, f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
        });
    }
}

TEST(SinCosValues, Doubles) {
    checkCasesTwoOut(vyrsSinCos_64f_A26, {
        {1.0, f64(0x3FEAED548CB812E8), f64(0x3FE14A2810FD8EA0), vyrOk},
        {-1.0, f64(0xBFEAED548CB812E8), f64(0x3FE14A2810FD8EA0), vyrOk},
        {0.0, 0.0, f64(0x3FF0000001A004D0), vyrOk},
        {-0.0, 0.0, f64(0x3FF0000001A004D0), vyrOk},
    }, 0.5);
    checkCasesTwoOut(vyrsSinCos_64f_A50, {
        {1.0, f64(0x3FEAED548F090CEE), f64(0x3FE14A280FB5068B), vyrOk},
        {-1.0, f64(0xBFEAED548F090CEE), f64(0x3FE14A280FB5068B), vyrOk},
        {0.0, 0.0, f64(0x3FEFFFFFFFFFFFFF), vyrOk},
        {-0.0, 0.0, f64(0x3FEFFFFFFFFFFFFF), vyrOk},
    }, 0.5);
    checkCasesTwoOut(vyrsSinCos_64f_A53, {
        {1.0, f64(0x3FEAED548F090CEE), f64(0x3FE14A280FB5068C), vyrOk},
        {-1.0, f64(0xBFEAED548F090CEE), f64(0x3FE14A280FB5068C), vyrOk},
        {0.0, 0.0, 1.0, vyrOk},
        {-0.0, 0.0, 1.0, vyrOk},
    }, 0.5);
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        std::vector<CaseTwoOut<double>> cases = {
            {INFINITY, f64(0xFFF8000000000000), f64(0xFFF8000000000000), vyrWarnDomain},
            {-INFINITY, f64(0xFFF8000000000000), f64(0xFFF8000000000000), vyrWarnDomain},
        };
        if (e.fn != vyrsSinCos_64f_A26) {  // the large path's own values
            cases.push_back({1e10, f64(0xBFDF334C7896A4E3), f64(0x3FEBF098901C931A), vyrOk});
            cases.push_back({-1e10, f64(0x3FDF334C7896A4E3), f64(0x3FEBF098901C931A), vyrOk});
            cases.push_back({1e300, f64(0xBFEA2C16B010E385), f64(0xBFE2699022ADC4C1), vyrOk});
            cases.push_back({f64(0x7FEFFFFFFFFFFFFF), f64(0x3F7452FC98B34E97), f64(0xBFEFFFE62ECFAB75), vyrOk});
        }
        checkCasesTwoOut(e.fn, cases);
    }
}

// NaN signs: on the fast path of the polynomial methods the sine has the
// sign of x flipped when the lowest fraction bit is 1 and the cosine has its
// sign set when that bit is 0; the table method and any large block keep
// the input's pattern.
template <class T, class Fn>
void nanRow(Fn fn, int B, T big, T x, T fastS, T fastC, T largeS, T largeC, const char* name) {
    const size_t n = size_t(2 * B);
    std::vector<T> src(n, T(0.5)), s(n), c(n);
    src[1] = x;
    fn(src.data(), s.data(), c.data(), int32_t(n));
    EXPECT_EQ(bits(s[1]), bits(fastS)) << name << " fast sine " << hex(x);
    EXPECT_EQ(bits(c[1]), bits(fastC)) << name << " fast cosine " << hex(x);
    T ts, tc;
    fn(&x, &ts, &tc, 1);
    EXPECT_EQ(bits(ts), bits(fastS)) << name << " tail sine " << hex(x);
    EXPECT_EQ(bits(tc), bits(fastC)) << name << " tail cosine " << hex(x);
    src[2] = big;
    fn(src.data(), s.data(), c.data(), int32_t(n));
    EXPECT_EQ(bits(s[1]), bits(largeS)) << name << " large-block sine " << hex(x);
    EXPECT_EQ(bits(c[1]), bits(largeC)) << name << " large-block cosine " << hex(x);
}

TEST(SinCosSpecial, NanSigns) {
    const float a = f32(0x7FC00123), b = f32(0xFFC00122);
    // A11, A21 and A26 keep the fast path for a NaN beside a large element.
    nanRow<float>(vyrsSinCos_32f_A11, 8, 1e10f, a, f32(0xFFC00123), a, f32(0xFFC00123), a, "32f A11");
    nanRow<float>(vyrsSinCos_32f_A21, 8, 1e10f, b, b, b, b, b, "32f A21");
    nanRow<float>(vyrsSinCos_32f_A24, 8, 1e10f, a, f32(0xFFC00123), a, a, a, "32f A24");
    nanRow<float>(vyrsSinCos_32f_A24, 8, 1e10f, b, b, b, b, b, "32f A24");
    const double c = f64(0x7FF8000000000123), d = f64(0xFFF8000000000122);
    nanRow<double>(vyrsSinCos_64f_A26, 8, 1e300, c, f64(0xFFF8000000000123), c, f64(0xFFF8000000000123), c, "64f A26");
    nanRow<double>(vyrsSinCos_64f_A50, 8, 1e300, c, f64(0xFFF8000000000123), c, c, c, "64f A50");
    nanRow<double>(vyrsSinCos_64f_A50, 8, 1e300, d, d, d, d, d, "64f A50");
    nanRow<double>(vyrsSinCos_64f_A53, 4, 1e300, c, c, c, c, c, "64f A53");
    nanRow<double>(vyrsSinCos_64f_A53, 4, 1e300, d, d, d, d, d, "64f A53");
    // A signalling NaN comes back quiet in both outputs.
    for (const auto& e : k64) {
        double x = f64(0x7FF0000000000001), s, co;
        e.fn(&x, &s, &co, 1);
        EXPECT_TRUE(isnan(s) && isnan(co)) << e.name;
        EXPECT_NE(bits(s) & 0x0008000000000000ull, 0u) << e.name;
    }
}

// ------------------------------------------------------------------ the block hand-over
// The A24/A50/A53 whole-block large path: an ordinary element's results
// follow its block.
TEST(SinCosBlocks, HandOver) {
    {
        std::vector<float> src(8, 0.5f), s(8), c(8);
        src[0] = 1.0f;
        vyrsSinCos_32f_A24(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(c[0]), 0x3F0A5141u);
        src[5] = 1e10f;
        vyrsSinCos_32f_A24(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(s[0]), 0x3F576AA4u);
        EXPECT_EQ(bits(c[0]), 0x3F0A5140u);
        // 10000 stays in the fast range; the next single up does not.
        src[5] = 10000.0f;
        vyrsSinCos_32f_A24(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(c[0]), 0x3F0A5141u);
        src[5] = f32(0x461C4001);
        vyrsSinCos_32f_A24(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(c[0]), 0x3F0A5140u);
    }
    {
        std::vector<double> src(8, 0.5), s(8), c(8);
        src[0] = 1.0;
        for (double big : {1e10, double(INFINITY), nextafter(8388608.0, 1e300)}) {
            src[6] = big;
            vyrsSinCos_64f_A50(src.data(), s.data(), c.data(), 8);
            EXPECT_EQ(bits(c[0]), 0x3FE14A280FB5068Cull) << big;
        }
        src[6] = 8388608.0;
        vyrsSinCos_64f_A50(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(c[0]), 0x3FE14A280FB5068Bull);
        // A26 keeps the fast results beside a flagged element.
        src[6] = 1e10;
        vyrsSinCos_64f_A26(src.data(), s.data(), c.data(), 8);
        EXPECT_EQ(bits(c[0]), 0x3FE14A2810FD8EA0ull);
    }
}

TEST(SinCosBlocks, TailMatchesBlock) {
    std::vector<double> xs = bothSigns(sampleBits(2e7, 1e300, 64, 9));  // beyond every bound
    for (const auto& e : k64) {
        std::vector<double> s(xs.size()), c(xs.size());
        e.fn(xs.data(), s.data(), c.data(), int32_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            double ts, tc;
            e.fn(&xs[i], &ts, &tc, 1);
            EXPECT_EQ(bits(ts), bits(s[i])) << e.name << " " << hex(xs[i]);
            EXPECT_EQ(bits(tc), bits(c[i])) << e.name << " " << hex(xs[i]);
        }
    }
    std::vector<float> fs = bothSigns(sampleBits(1e5f, 3e38f, 64, 9));
    for (const auto& e : k32) {
        std::vector<float> s(fs.size()), c(fs.size());
        e.fn(fs.data(), s.data(), c.data(), int32_t(fs.size()));
        for (size_t i = 0; i < fs.size(); ++i) {
            float ts, tc;
            e.fn(&fs[i], &ts, &tc, 1);
            EXPECT_EQ(bits(ts), bits(s[i])) << e.name << " " << hex(fs[i]);
            EXPECT_EQ(bits(tc), bits(c[i])) << e.name << " " << hex(fs[i]);
        }
    }
}

// ------------------------------------------------------------------ reports
template <class T, class Fn>
void checkReports(Fn fn, const char* name) {
    SCOPED_TRACE(name);
    const int n = 19;
    const size_t un = size_t(n);
    std::vector<T> src(un, T(0.25)), s(un), c(un);
    src[1] = T(INFINITY);
    src[4] = -T(INFINITY);
    src[6] = T(NAN);
    src[17] = T(INFINITY);  // the tail of every block size
    src[18] = T(NAN);
    ReportRecorder rec;
    rec.onReport = [&](const Report& r) {
        if (r.index == 4) {
            static_cast<T*>(r.dst1)[4] = T(3);
            static_cast<T*>(r.dst2)[4] = T(5);
        }
    };
    ASSERT_EQ(fn(src.data(), s.data(), c.data(), n), vyrWarnDomain);
    ASSERT_EQ(rec.reports().size(), 3u);
    const int want[] = {1, 4, 17};
    for (int k = 0; k < 3; ++k) {
        const Report& r = rec.reports()[size_t(k)];
        EXPECT_EQ(r.status, vyrWarnDomain);
        EXPECT_EQ(r.index, want[k]);
        EXPECT_EQ(r.src1, src.data());
        EXPECT_EQ(r.src2, src.data());
        EXPECT_EQ(r.dst1, s.data());
        EXPECT_EQ(r.dst2, c.data());
    }
    EXPECT_EQ(s[4], T(3));
    EXPECT_EQ(c[4], T(5));
    EXPECT_TRUE(isnan(s[17]) && isnan(c[17]));
    // In place over the sine output: the same results.
    std::vector<T> in = src, c2(un);
    rec.onReport = nullptr;
    ASSERT_EQ(fn(in.data(), in.data(), c2.data(), n), vyrWarnDomain);
    for (int i = 0; i < n; ++i)
        if (i != 4) EXPECT_EQ(bits(in[size_t(i)]), bits(s[size_t(i)])) << i;
    // Checks: count first, then the pointers in order.
    T x = T(1), y, z;
    EXPECT_EQ(fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(fn(&x, &y, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(fn(&x, nullptr, &z, 1), vyrErrNullPointer);
    EXPECT_EQ(fn(nullptr, &y, &z, 1), vyrErrNullPointer);
    // The tail's comparison signals on a NaN, the block's does not.
    std::vector<T> nans(8, T(NAN)), o1(8), o2(8);
    clearMxcsrFlags();
    fn(nans.data(), o1.data(), o2.data(), 4);  // a block of A53, a tail elsewhere
    fn(nans.data(), o1.data(), o2.data(), 1);
    EXPECT_NE(mxcsrFlags() & kInvalid, 0u);
    clearMxcsrFlags();
    fn(nans.data(), o1.data(), o2.data(), 8);
    EXPECT_EQ(mxcsrFlags() & kInvalid, 0u);
}

TEST(SinCosReports, All) {
    for (const auto& e : k32) checkReports<float>(e.fn, e.name);
    for (const auto& e : k64) checkReports<double>(e.fn, e.name);
}

// Huge arguments of every reduction regime, shuffled, with infinities among
// them: when an infinity is reported, every element of the blocks of 8
// before its own already holds its result (the lanes held back for a batch
// were finished first), and every element ends with the result it gets
// alone.
TEST(SinCosReports, HeldBackLanesAreFinalAtEachReport) {
    std::vector<float> src;
    for (float x : {1.5e4f, 9e4f, 2e5f, 7e6f, 9e6f, 3e8f, 2e9f, 5e12f, 1e20f, 1e38f})
        for (int k = 0; k < 6; ++k) src.push_back((k & 1 ? -x : x) * (1.0f + 0.125f * float(k)));
    std::mt19937 rng(151);
    std::shuffle(src.begin(), src.end(), rng);
    src[23] = INFINITY;
    src[44] = -INFINITY;
    const size_t n = src.size();
    std::vector<float> ws(n), wc(n);
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        {
            ReportRecorder alone;
            for (size_t i = 0; i < n; ++i) e.fn(&src[i], &ws[i], &wc[i], 1);
        }
        std::vector<float> s(n), c(n);
        ReportRecorder rec;
        int bad = 0;
        rec.onReport = [&](const Report& r) {
            for (int32_t i = 0; i < r.index - r.index % 8; ++i)
                bad += bits(s[size_t(i)]) != bits(ws[size_t(i)]) || bits(c[size_t(i)]) != bits(wc[size_t(i)]);
        };
        ASSERT_EQ(e.fn(src.data(), s.data(), c.data(), int32_t(n)), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(bad, 0);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(bits(s[i]), bits(ws[i])) << hex(src[i]);
            EXPECT_EQ(bits(c[i]), bits(wc[i])) << hex(src[i]);
        }
    }
}

}  // namespace

// The joint element routine of singles on eight (and four) lanes at once
// gives every lane the bits and the flags of the routine alone, over every
// binade from 10000 to the largest single (both sides of 2^17, each
// reduction regime, groups that mix them), in each rounding mode.
TEST(SinCosElem, LanesAgreeWithTheElementRoutine) {
    std::vector<float> xs = sampleBits(10000.5f, 3.4e38f, 40000, 141);
    for (uint32_t b : {0x461C4001u, 0x47FFFFFFu, 0x48000000u, 0x4AFFFFFFu, 0x4B000000u, 0x4E7FFFFFu, 0x4E800000u,
                       0x7F7FFFFFu})
        xs.push_back(f32(b));
    std::mt19937 rng(142);
    for (float& x : xs)
        if (rng() & 1) x = -x;
    std::shuffle(xs.begin(), xs.end(), rng);
    while (xs.size() % 8) xs.push_back(xs[0]);
    for (uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
        MxcsrScope scope(mode);
        int differ = 0;
        for (size_t i = 0; i < xs.size(); i += 8) {
            float ws[8], wc[8], s8[8], c8[8], s4[8], c4[8];
            clearMxcsrFlags();
            for (int k = 0; k < 8; ++k) ASSERT_EQ(vyr::sinCosElem_32f(&xs[i + k], &ws[k], &wc[k]), vyrOk);
            const uint32_t flagsOne = mxcsrFlags();
            clearMxcsrFlags();
            vyr::sinCosElem8_32f(&xs[i], s8, c8);
            const uint32_t flags8 = mxcsrFlags();
            clearMxcsrFlags();
            vyr::sinCosElem4_32f(&xs[i], s4, c4);
            vyr::sinCosElem4_32f(&xs[i + 4], s4 + 4, c4 + 4);
            const uint32_t flags4 = mxcsrFlags();
            clearMxcsrFlags();
            __m256 sv, cv;
            vyr::sinCosElemBlock_32f(_mm256_loadu_ps(&xs[i]), &sv, &cv);
            const uint32_t flagsV = mxcsrFlags();
            float sb[8], cb[8];
            _mm256_storeu_ps(sb, sv);
            _mm256_storeu_ps(cb, cv);
            EXPECT_EQ(flags8, flagsOne) << hex(xs[i]);
            EXPECT_EQ(flags4, flagsOne) << hex(xs[i]);
            EXPECT_EQ(flagsV, flagsOne) << hex(xs[i]);
            for (int k = 0; k < 8; ++k)
                if ((bits(s8[k]) != bits(ws[k]) || bits(c8[k]) != bits(wc[k]) || bits(s4[k]) != bits(ws[k]) ||
                     bits(c4[k]) != bits(wc[k]) || bits(sb[k]) != bits(ws[k]) || bits(cb[k]) != bits(wc[k])) &&
                    differ++ < 4)
                    ADD_FAILURE() << "mode " << std::hex << mode << " x=" << hex(xs[i + k]) << " sin " << hex(s8[k])
                                  << " cos " << hex(c8[k]) << " want " << hex(ws[k]) << ", " << hex(wc[k]);
        }
        EXPECT_EQ(differ, 0) << std::hex << mode;
    }
}

// The element routines of doubles on eight lanes at once give every lane
// the bits and the flags of the routine alone, over every binade from 2^17
// to the largest double (every chunk of the table-driven reduction), groups
// that mix the regimes, in each rounding mode and with FTZ and DAZ.
TEST(SinCosElem, DoubleLanesAgreeWithTheElementRoutines) {
    std::vector<double> xs = sampleBits(0x1p17, 1.7e308, 30000, 143);
    for (uint64_t b : {0x4100000000000000ull, 0x415FFFFFFFFFFFFFull, 0x4160000000000000ull, 0x4170000000000001ull,
                       0x41CFFFFFFFFFFFFFull, 0x41D0000000000000ull, 0x7FEFFFFFFFFFFFFFull})
        xs.push_back(f64(b));
    std::mt19937 rng(144);
    for (double& x : xs)
        if (rng() & 1) x = -x;
    std::shuffle(xs.begin(), xs.end(), rng);
    while (xs.size() % 8) xs.push_back(xs[0]);
    // Each routine alone and on lanes, with its number of results.
    struct Routine {
        const char* name;
        int results;
        std::function<void(const double*, double*, double*)> alone;
        std::function<void(const __m256d*, __m256d*, __m256d*)> lanes;
    };
    const Routine routines[] = {
        {"sincos", 2, [](const double* x, double* s, double* c) { vyr::sinCosElem_64f(x, s, c); },
         [](const __m256d* x, __m256d* s, __m256d* c) { vyr::sinCosElemLanes_64f(x, s, c); }},
        {"sin", 1, [](const double* x, double* s, double*) { vyr::sinElem_64f(x, s); },
         [](const __m256d* x, __m256d* s, __m256d*) { vyr::sinElemLanes_64f(x, s); }},
        {"cos", 1, [](const double* x, double* s, double*) { vyr::cosElem_64f(x, s); },
         [](const __m256d* x, __m256d* s, __m256d*) { vyr::cosElemLanes_64f(x, s); }},
    };
    for (const Routine& f : routines)
        for (uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
            MxcsrScope scope(mode);
            int differ = 0;
            for (size_t i = 0; i < xs.size(); i += 8) {
                double w[2][8] = {}, o[2][8] = {};
                clearMxcsrFlags();
                for (int k = 0; k < 8; ++k) f.alone(&xs[i + k], &w[0][k], &w[1][k]);
                const uint32_t flagsOne = mxcsrFlags();
                const __m256d xv[2] = {_mm256_loadu_pd(&xs[i]), _mm256_loadu_pd(&xs[i + 4])};
                __m256d rv[2][2] = {};
                clearMxcsrFlags();
                f.lanes(xv, rv[0], rv[1]);
                const uint32_t flags = mxcsrFlags();
                for (int j = 0; j < f.results; ++j) {
                    _mm256_storeu_pd(o[j], rv[j][0]);
                    _mm256_storeu_pd(o[j] + 4, rv[j][1]);
                }
                EXPECT_EQ(flags, flagsOne) << f.name << " " << hex(xs[i]);
                for (int j = 0; j < f.results; ++j)
                    for (int k = 0; k < 8; ++k)
                        if (bits(o[j][k]) != bits(w[j][k]) && differ++ < 4)
                            ADD_FAILURE() << f.name << " mode " << std::hex << mode << " x=" << hex(xs[i + k])
                                          << " result " << j << " " << hex(o[j][k]) << " want " << hex(w[j][k]);
            }
            EXPECT_EQ(differ, 0) << f.name << " " << std::hex << mode;
        }
}

// The levels that recompute the lanes beyond the fast range lane by lane
// (the others send the whole block through the large path): in a block
// mixing ordinary arguments, huge ones of each reduction regime, infinities
// and NaNs every element gets the bits it gets alone (the element tail),
// and the infinities are reported in order.
TEST(SinCosBlocks, MixedHugeLanesMatchTheElementsAlone) {
    const float xs32[] = {1.5f, 12345.0f, 2e5f, -9e6f, INFINITY, 3e9f, NAN, -1e30f,
                          -4.0f, 3.4e38f, -INFINITY, 1e20f, 7e4f, 0.0f, -2e7f, 1e38f};
    const double xs64[] = {1.5, 1.2e7, 3e7, -9e8, INFINITY, 3e12, NAN, -1e300,
                           -4.0, 1.7e308, -INFINITY, 1e20, 7e5, 0.0, -2e9, 1e100};
    // Each joint variant on its block: the 16 results against each element
    // alone, and the two infinities reported in order.
    auto check = [](const auto& f, const auto* xs) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(xs)>>;
        T s[16], c[16];
        ReportRecorder rec;
        EXPECT_EQ(f.fn(xs, s, c, 16), vyrWarnDomain) << f.name;
        ASSERT_EQ(rec.reports().size(), 2u) << f.name;
        EXPECT_EQ(rec.reports()[0].index, 4);
        EXPECT_EQ(rec.reports()[1].index, 10);
        for (int k = 0; k < 16; ++k) {
            T s1, c1;
            f.fn(&xs[k], &s1, &c1, 1);
            EXPECT_EQ(bits(s[k]), bits(s1)) << f.name << " " << k;
            EXPECT_EQ(bits(c[k]), bits(c1)) << f.name << " " << k;
        }
    };
    check(k32[0], xs32);
    check(k32[1], xs32);
    check(k64[0], xs64);
    // The sine and the cosine of doubles alone at the same level (the
    // cosine's blocks are of 16).
    for (auto fn : {vyrsSin_64f_A26, vyrsCos_64f_A26}) {
        double r[16];
        ReportRecorder rec;
        EXPECT_EQ(fn(xs64, r, 16), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 4);
        EXPECT_EQ(rec.reports()[1].index, 10);
        for (int k = 0; k < 16; ++k) {
            double r1;
            fn(&xs64[k], &r1, 1);
            EXPECT_EQ(bits(r[k]), bits(r1)) << (fn == vyrsSin_64f_A26 ? "sin " : "cos ") << k;
        }
    }
}

// Under the caller's directed rounding the reduction integer was once the
// sum with a large constant rounded the caller's way: the sine of a tiny
// argument came out as -0.33 (A11, rounding down) and huge arguments lost
// their table index.  Both results stay within twice the level's relative
// bound in every one of the sixteen modes.

TEST(SinCosModes, PlainlyRightUnderEveryCallerMode) {
    using namespace trigmodes;
    auto check = [](const char* name, auto fn, auto x, int bits) {
        using T = decltype(x);
        const int n = 19;
        for (uint32_t mode : allModes()) {
            std::vector<T> in(n, x), s(n), c(n);
            uint32_t saved;
            __asm__ volatile("stmxcsr %0" : "=m"(saved));
            __asm__ volatile("ldmxcsr %0" : : "m"(mode));
            fn(in.data(), s.data(), c.data(), n);
            __asm__ volatile("ldmxcsr %0" : : "m"(saved));
            for (int k = 0; k < n; ++k) {
                EXPECT_LE(relErrorSinCos(0, double(x), double(s[k]), sizeof(T) == 4), 2 * std::ldexp(1.0, -bits))
                    << name << " sin " << std::hexfloat << x << " " << modeName(mode);
                EXPECT_LE(relErrorSinCos(1, double(x), double(c[k]), sizeof(T) == 4), 2 * std::ldexp(1.0, -bits))
                    << name << " cos " << std::hexfloat << x << " " << modeName(mode);
            }
        }
    };
    check("A11", vyrsSinCos_32f_A11, f32of(0x0DA24260u), 11);
    check("A11", vyrsSinCos_32f_A11, f32of(0x8DA24260u), 11);
    check("A21", vyrsSinCos_32f_A21, f32of(0xB22BCC77u), 21);
    check("A24", vyrsSinCos_32f_A24, f32of(0x3EED18F0u), 24);
    check("A26", vyrsSinCos_64f_A26, f64of(0x3E45798EE2308C3Aull), 26);
    check("A50", vyrsSinCos_64f_A50, f64of(0xBF2FFFFFFFFFFFFEull), 50);
    check("A53", vyrsSinCos_64f_A53, f64of(0xB9B4484BFEEBC2A0ull), 53);
    check("A53", vyrsSinCos_64f_A53, f64of(0xCDDAAF668B8DC980ull), 53);
}
