// Complex exponential of singles (vector path and the double-kernel
// fallback) and of the double kernel itself: accuracy against MPC, the
// C99 special values in a block, in the tail and in place, the screen
// boundaries, the x87 control word, identical names.
#include <math.h>

#include <vector>

#include "support/cxhyp_modes.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
extern const double expTable_64fc[64][2];
extern const double sinCosTable_64fc[64][4];
extern const float expTable_32fc[128][2];
Vyr64fc cplxExp(Vyr64fc z);
Vyr32fc expElem_32fc(Vyr32fc z);
long double extExp(long double x);
long double extSin(long double x);
long double extCos(long double x);
void extSinCos(long double x, long double* s, long double* c);
}  // namespace vyr

namespace {

using Fn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);
using Fn64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);

// Errors of e^z: normwise in ulps of |e^z| (elements whose modulus leaves
// the normal range left out), per part over the parts less than 20
// binades below the modulus.
template <class T>
ComplexErrors cexpErrors() {
    if (sizeof(T) == 4) return ComplexErrors(ComplexNorm::kModulus, 20, 1.2e-38, 3.4e38);
    return ComplexErrors(ComplexNorm::kModulus, 20, 2.3e-308, 1.7e308);
}

// The errors of r[i] against e^z[i].
template <class C>
ComplexUlpReport measureCexp(const std::vector<C>& z, const std::vector<C>& r) {
    MpcFunction ref(mpc_exp);
    ComplexErrors e = cexpErrors<typename PartOf<C>::T>();
    for (size_t i = 0; i < z.size(); ++i) e.add(ref(z[i].re, z[i].im), r[i].re, r[i].im, [&] { return hex(z[i]); });
    return e.report();
}

std::vector<Vyr32fc> samples32(float xlo, float xhi, float ylo, float yhi, size_t n, uint64_t seed) {
    std::vector<float> x = sampleUniform(xlo, xhi, n, seed), y = sampleUniform(ylo, yhi, n, seed + 100);
    std::vector<Vyr32fc> z(n);
    for (size_t i = 0; i < n; ++i) z[i] = {x[i], y[i]};
    return z;
}

ComplexUlpReport measure32(Fn32 fn, const std::vector<Vyr32fc>& z) { return measureCexp(z, evaluateOk(fn, z)); }

TEST(CexpAccuracy, SinglesVectorPath) {
    const std::vector<std::pair<const char*, std::vector<Vyr32fc>>> ranges = {
        {"|x| <= 87, |y| <= 10000", samples32(-87.3f, 87.3f, -1e4f, 1e4f, 100000, 1)},
        {"|x| <= 2, |y| <= 4", samples32(-2, 2, -4, 4, 100000, 2)},
    };
    for (Fn32 fn : {vyrsExp_32fc_A11})  // A21 is the same code (checked bit for bit below)
        for (const auto& r : ranges) {
            const ComplexUlpReport e = measure32(fn, r.second);
            std::cout << "cexp32 " << r.first << ": " << e.normUlp << " ulp of |e^z|, parts " << e.partUlp
                      << " ulp, at " << e.worstNorm << "\n";
            EXPECT_LE(e.normUlp, 4.0) << r.first;
        }
}

TEST(CexpAccuracy, Singles24) {
    const std::vector<std::pair<const char*, std::vector<Vyr32fc>>> ranges = {
        {"|x|, |y| < 512", samples32(-511.9f, 511.9f, -511.9f, 511.9f, 100000, 31)},
        {"|x| <= 88, |y| <= 4", samples32(-88, 88, -4, 4, 100000, 32)},
        {"|x| <= 2, |y| <= 4", samples32(-2, 2, -4, 4, 100000, 33)},
        {"fallback", samples32(-5, 5, 512, 1e20f, 20000, 34) + samples32(512, 600, -3, 3, 20000, 35)},
    };
    for (const auto& r : ranges) {
        const ComplexUlpReport e = measure32(vyrsExp_32fc_A24, r.second);
        std::cout << "cexp32 A24 " << r.first << ": " << e.normUlp << " ulp of |e^z|, parts " << e.partUlp
                  << " ulp, at " << e.worstNorm << "\n";
        EXPECT_LE(e.normUlp, 1.0) << r.first;
        EXPECT_LE(e.partUlp, 1.0) << r.first;
    }
}

std::vector<Vyr64fc> samples64(double xlo, double xhi, double ylo, double yhi, size_t n, uint64_t seed) {
    std::vector<double> x = sampleUniform(xlo, xhi, n, seed), y = sampleUniform(ylo, yhi, n, seed + 100);
    std::vector<Vyr64fc> z(n);
    for (size_t i = 0; i < n; ++i) z[i] = {x[i], y[i]};
    return z;
}

TEST(CexpAccuracy, Doubles) {
    std::vector<Vyr64fc> tinyY = samples64(-700, 700, 0, 1, 20000, 44);
    const std::vector<double> ty = bothSigns(sampleBits(1e-310, 1e-5, 20000, 45));
    for (size_t i = 0; i < tinyY.size(); ++i) tinyY[i].im = ty[i];
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> ranges = {
        {"|x|, |y| < 512", samples64(-511.9, 511.9, -511.9, 511.9, 100000, 41)},
        {"|x| <= 2, |y| <= 4", samples64(-2, 2, -4, 4, 100000, 42)},
        {"tiny y", tinyY},
        {"fallback", samples64(-5, 5, 512, 1e200, 20000, 43) + samples64(512, 700, -3, 3, 20000, 46)},
    };
    for (const auto& r : ranges) {
        std::vector<Vyr64fc> out(r.second.size());
        noteEvaluated(reinterpret_cast<const void*>(vyrsExp_64fc_A53));
        ASSERT_EQ(vyrsExp_64fc_A53(r.second.data(), out.data(), int32_t(out.size())), vyrOk);
        const ComplexUlpReport e = measureCexp(r.second, out);
        std::cout << "cexp64 " << r.first << ": " << e.normUlp << " ulp of |e^z|, parts " << e.partUlp
                  << " ulp, at " << e.worstNorm << "\n";
        EXPECT_LE(e.normUlp, 1.0) << r.first;
        EXPECT_LE(e.partUlp, 1.0) << r.first;
    }
}

TEST(CexpTables, SampleRows) {
    EXPECT_EQ(bits(vyr::expTable_32fc[1][0]), 0x3F80B1EDu);
    EXPECT_EQ(bits(vyr::expTable_32fc[1][1]), 0x331ED669u);
    EXPECT_EQ(bits(vyr::expTable_32fc[127][0]), 0x3FFE9E11u);
    EXPECT_EQ(bits(vyr::expTable_32fc[127][1]), 0x32B9F83Cu);
    EXPECT_EQ(bits(vyr::expTable_64fc[1][0]), 0x3FF02C9A3E778061ull);
    EXPECT_EQ(bits(vyr::expTable_64fc[1][1]), 0xBC7160139CD8DC5Dull);
    EXPECT_EQ(bits(vyr::expTable_64fc[32][0]), 0x3FF6A09E667F3BCDull);
    EXPECT_EQ(bits(vyr::expTable_64fc[32][1]), 0xBC93B3EFBF5E2228ull);
    EXPECT_EQ(bits(vyr::expTable_64fc[63][0]), 0x3FFFA7C1819E90D8ull);
    EXPECT_EQ(bits(vyr::expTable_64fc[63][1]), 0x3C77893B4D91CD9Dull);
    const uint64_t r0[4] = {0, 0x8000000000000000ull, 0x8000000000000000ull, 0x3FF0000000000000ull};
    const uint64_t r16[4] = {0, 0x3FF0000000000000ull, 0x8000000000000000ull, 0x8000000000000000ull};
    const uint64_t r32[4] = {0, 0x8000000000000000ull, 0x8000000000000000ull, 0xBFF0000000000000ull};
    const uint64_t r48[4] = {0, 0xBFF0000000000000ull, 0x8000000000000000ull, 0x8000000000000000ull};
    const uint64_t r1[4] = {0xBF73B92E176D6D31ull, 0x3FB917A6BC29B42Cull, 0xBC3E2718E0000000ull, 0x3FF0000000000000ull};
    const uint64_t r8[4] = {0x3FCA827999FCEF32ull, 0x3FE6A09E667F3BCDull, 0xBC8BDD3420000000ull, 0x3FE0000000000000ull};
    const std::pair<int, const uint64_t*> rows[] = {{0, r0}, {16, r16}, {32, r32}, {48, r48}, {1, r1}, {8, r8}};
    for (const auto& row : rows)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(bits(vyr::sinCosTable_64fc[row.first][k]), row.second[k]) << row.first << " " << k;
}

TEST(CexpAccuracy, SinglesFallback) {
    // Every element flagged: the double kernel narrowed, about half an ulp.
    const std::vector<std::pair<const char*, std::vector<Vyr32fc>>> ranges = {
        {"87.4 <= |x| <= 110", samples32(87.34f, 110, -3, 3, 30000, 3) + samples32(-110, -87.34f, -3, 3, 30000, 4)},
        {"|y| > 10000", samples32(-5, 5, 1e4f, 1e9f, 30000, 5) + samples32(-5, 5, -1e30f, -1.001e4f, 30000, 6)},
    };
    for (const auto& r : ranges) {
        const ComplexUlpReport e = measure32(vyrsExp_32fc_A11, r.second);
        std::cout << "cexp32 fallback " << r.first << ": parts " << e.partUlp << " ulp, " << e.normUlp
                  << " ulp of |e^z|\n";
        EXPECT_LE(e.partUlp, 1.0) << r.first;
    }
}

TEST(CexpAccuracy, DoubleKernel) {
    // The reduction's -ln2/256 has 64 bits, so e^x carries about |x| 2^-64
    // of relative error before the rounding to double: half an ulp and a
    // little for small x, up to about 0.85 ulp near the overflow threshold.
    struct Range { const char* name; std::vector<double> x, y; double bound; };
    const std::vector<Range> ranges = {
        {"|x| <= 2", sampleUniform(-2.0, 2.0, 40000, 8) + bothSigns(sampleBits(1e-300, 1.0, 20000, 9)),
         sampleUniform(-10.0, 10.0, 40000, 10) + bothSigns(sampleBits(1e-300, 1e300, 20000, 11)), 0.52},
        {"|x| <= 709", sampleUniform(-709.0, 709.0, 40000, 7), bothSigns(sampleBits(1e-300, 1e300, 40000, 12)), 0.9},
    };
    MpcFunction ref(mpc_exp);
    for (const Range& r : ranges) {
        ComplexErrors errors = cexpErrors<double>();
        for (size_t i = 0; i < r.x.size(); ++i) {
            const Vyr64fc v = vyr::cplxExp({r.x[i], r.y[i]});
            errors.add(ref(r.x[i], r.y[i]), v.re, v.im, [&] { return hex(Vyr64fc{r.x[i], r.y[i]}); });
        }
        const ComplexUlpReport& e = errors.report();
        std::cout << "cplxExp " << r.name << ": parts " << e.partUlp << " ulp, " << e.normUlp
                  << " ulp of |e^z| at " << e.worstNorm << "\n";
        EXPECT_LE(e.partUlp, r.bound + 0.1) << r.name;
        EXPECT_LE(e.normUlp, r.bound) << r.name;
    }
}

TEST(CexpKernel, ExtendedPrimitives) {
    EXPECT_EQ(vyr::extExp(0.0L), 1.0L);
    EXPECT_EQ(vyr::extExp(-0.0L), 1.0L);
    const long double e1 = vyr::extExp(1.0L);
    EXPECT_LT(fabsl(e1 - 2.71828182845904523536L), 3e-19L);
    EXPECT_EQ(vyr::extExp(-INFINITY), 0.0L);
    EXPECT_TRUE(isinf(vyr::extExp(INFINITY)));
    EXPECT_TRUE(isinf(vyr::extExp(11356.6L)));
    EXPECT_EQ(vyr::extExp(-11500.0L), 0.0L);
    const long double sub = vyr::extExp(-11360.0L);
    EXPECT_GT(sub, 0.0L);
    EXPECT_LT(sub, 3.4e-4932L);
    // Odd and even by bits, and the joint form agrees in value.
    for (long double v : {0.7L, 3.0L, 1e5L, 1e9L, 1e20L, 1e300L, 0.03L, 1e-3L, 1e-7L}) {
        EXPECT_EQ(vyr::extSin(-v), -vyr::extSin(v)) << double(v);
        EXPECT_EQ(vyr::extCos(-v), vyr::extCos(v)) << double(v);
        long double s, c;
        vyr::extSinCos(v, &s, &c);
        EXPECT_LT(fabsl(s - vyr::extSin(v)), 1e-18L) << double(v);
        EXPECT_LT(fabsl(c - vyr::extCos(v)), 1e-18L) << double(v);
    }
    long double s, c;
    vyr::extSinCos(-0.0L, &s, &c);
    EXPECT_TRUE(signbit(s));
    EXPECT_EQ(c, 1.0L);
}

// ------------------------------------------------------------ special values
struct Case { uint32_t xr, xi, re, im; };
constexpr uint32_t kAnyNan = 0x7FC0FFFF;  // expected: some NaN

bool sameOrNan(float got, uint32_t want) {
    if (want == kAnyNan) return isnan(got);
    return bits(got) == want;
}

const std::vector<Case> kCases = {
    {0x00000000, 0x00000000, 0x3F800000, 0x00000000},  // (+0, +0) -> (1, +0)
    {0x00000000, 0x80000000, 0x3F800000, 0x80000000},  // (+0, -0) -> (1, -0)
    {0x80000000, 0x00000000, 0x3F800000, 0x00000000},
    {0x3F800000, 0x80000000, 0x402DF854, 0x80000000},  // (1, -0) -> (e, -0)
    {0x7F800000, 0x00000000, 0x7F800000, 0x00000000},  // (+inf, +0)
    {0x7F800000, 0x80000000, 0x7F800000, 0x80000000},
    {0xFF800000, 0x00000000, 0x00000000, 0x00000000},  // (-inf, +0) -> (+0, +0)
    {0x7FC00000, 0x00000000, kAnyNan, 0x00000000},     // (NaN, +0) -> (NaN, +0)
    {0x7FC00000, 0x80000000, kAnyNan, 0x80000000},
    {0xFF800000, 0x3F800000, 0x00000000, 0x00000000},  // (-inf, 1): cos 1, sin 1 > 0
    {0xFF800000, 0x40000000, 0x80000000, 0x00000000},  // (-inf, 2): cos 2 < 0
    {0xFF800000, 0xC0000000, 0x80000000, 0x80000000},  // (-inf, -2)
    {0x7F800000, 0x3F800000, 0x7F800000, 0x7F800000},  // (+inf, 1)
    {0x7F800000, 0x40400000, 0xFF800000, 0x7F800000},  // (+inf, 3)
    {0x3F800000, 0x7F800000, kAnyNan, kAnyNan},        // (1, +inf)
    {0x3F800000, 0x7FC00000, kAnyNan, kAnyNan},        // (1, NaN)
    {0x00000000, 0xFF800000, kAnyNan, kAnyNan},        // (0, -inf)
    {0x7F800000, 0x7F800000, 0x7F800000, kAnyNan},     // (+inf, +inf) -> (+inf, NaN)
    {0x7F800000, 0x7FC00000, 0x7F800000, kAnyNan},     // (+inf, NaN)
    {0xFF800000, 0x7F800000, 0x00000000, 0x00000000},  // (-inf, +inf) -> (+0, +0)
    {0xFF800000, 0xFF800000, 0x00000000, 0x80000000},  // (-inf, -inf) -> (+0, -0)
    {0xFF800000, 0x7FC00000, 0x00000000, 0x00000000},  // (-inf, NaN) -> (+0, +0)
    {0xFF800000, 0xFFC00000, 0x00000000, 0x00000000},
    {0x7FC00000, 0x3F800000, kAnyNan, kAnyNan},        // (NaN, 1)
    {0x7FC00000, 0x7F800000, kAnyNan, kAnyNan},
    {0x42C80000, 0x00000000, 0x7F800000, 0x00000000},  // (100, 0) -> (+inf, 0)
    {0x42C80000, 0x3F800000, 0x7F800000, 0x7F800000},  // (100, 1) overflows both
};

void runCases(Fn32 fn) {
    for (const Case& c : kCases) {
        const Vyr32fc z = {f32(c.xr), f32(c.xi)};
        for (int where = 0; where < 4; ++where) {
            // 0: block lane 2 of 8; 1: tail of 3 (index 1); 2: len 1; 3: in place, block
            const int n = where == 0 || where == 3 ? 8 : where == 1 ? 7 : 1;
            const int at = where == 0 || where == 3 ? 2 : where == 1 ? 5 : 0;
            std::vector<Vyr32fc> src(n, Vyr32fc{0.5f, 0.25f}), dst(n);
            src[at] = z;
            Vyr32fc* out = where == 3 ? src.data() : dst.data();
            ASSERT_EQ(fn(src.data(), out, n), vyrOk);
            EXPECT_TRUE(sameOrNan(out[at].re, c.re) && sameOrNan(out[at].im, c.im))
                << hex(z.re) << " " << hex(z.im) << " where " << where << ": got " << hex(out[at].re) << " "
                << hex(out[at].im);
        }
    }
}

TEST(CexpSpecial, Singles) {
    runCases(vyrsExp_32fc_A11);
    runCases(vyrsExp_32fc_A21);
    runCases(vyrsExp_32fc_A24);
}

// The same cases on doubles where the expected value carries over (zeros,
// infinities, NaNs, one); e^100 and e are checked by accuracy instead.
TEST(CexpSpecial, Doubles) {
    for (Fn64 fn : {vyrsExp_64fc_A26, vyrsExp_64fc_A50, vyrsExp_64fc_A53})
        for (const Case& c : kCases) {
            if (c.xr == 0x42C80000 || c.xr == 0x3F800000) continue;
            const Vyr64fc z = {double(f32(c.xr)), double(f32(c.xi))};
            auto want = [](uint32_t b) { return b == kAnyNan ? NAN : double(f32(b)); };
            for (int where = 0; where < 3; ++where) {
                const int n = where == 1 ? 6 : 4, at = where == 1 ? 5 : 1;
                std::vector<Vyr64fc> src(n, Vyr64fc{0.5, 0.25}), dst(n);
                src[at] = z;
                Vyr64fc* out = where == 2 ? src.data() : dst.data();
                ASSERT_EQ(fn(src.data(), out, n), vyrOk);
                const double wr = want(c.re), wi = want(c.im);
                EXPECT_TRUE(((isnan(wr) && isnan(out[at].re)) || bits(wr) == bits(out[at].re)) &&
                            ((isnan(wi) && isnan(out[at].im)) || bits(wi) == bits(out[at].im)))
                    << hex(z.re) << " " << hex(z.im) << " where " << where << ": got " << hex(out[at].re) << " "
                    << hex(out[at].im);
            }
        }
}

TEST(CexpSpecial, VectorPathValues) {
    MxcsrScope m(kDefaultMxcsr);
    // A24: (-100, 0) is on the vector path: the narrowed subnormal 27*2^-149.
    Vyr32fc z[3] = {{-100.0f, 0.0f}, {-104.0f, 0.0f}, {100.0f, 0.0f}}, r[3];
    clearMxcsrFlags();
    ASSERT_EQ(vyrsExp_32fc_A24(z, r, 3), vyrOk);
    EXPECT_EQ(bits(r[0].re), 27u);
    EXPECT_EQ(bits(r[1].re), 0u);
    EXPECT_EQ(bits(r[2].re), 0x7F800000u);
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kOverflow), kUnderflow | kOverflow);
    // Doubles: a subnormal y gives the real part of a zero y; the largest
    // parts below 512 stay finite on the vector path.
    const double below = f64(0x407FFFFFFFFFFFFFull);
    Vyr64fc d[4] = {{0.75, 0.0}, {0.75, f64(3)}, {below, below}, {-below, -below}}, q[4];
    ASSERT_EQ(vyrsExp_64fc_A26(d, q, 4), vyrOk);
    EXPECT_EQ(bits(q[0].re), bits(q[1].re));
    EXPECT_TRUE(isfinite(q[2].re) && isfinite(q[2].im) && q[2].re != 0);
    EXPECT_TRUE(isfinite(q[3].re) && q[3].re != 0);
    // A NaN part leaves invalid set (signalling screen compare).
    clearMxcsrFlags();
    Vyr64fc n[1] = {{NAN, 1.0}};
    ASSERT_EQ(vyrsExp_64fc_A50(n, q, 1), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

TEST(CexpScreen, DoublesAt512) {
    // Exactly 512 goes to the kernel (bit-exact); a flagged element does not
    // change its neighbours.
    const std::vector<Vyr64fc> base = samples64(-3, 3, -3, 3, 4, 51);
    std::vector<Vyr64fc> want(4);
    ASSERT_EQ(vyrsExp_64fc_A26(base.data(), want.data(), 4), vyrOk);
    for (Vyr64fc f : {Vyr64fc{512.0, 0.5}, Vyr64fc{-512.0, 0.5}, Vyr64fc{0.5, 512.0}, Vyr64fc{0.5, -512.0},
                      Vyr64fc{INFINITY, 0.5}}) {
        for (int at = 0; at < 4; ++at) {
            std::vector<Vyr64fc> src = base, dst(4);
            src[at] = f;
            ASSERT_EQ(vyrsExp_64fc_A53(src.data(), dst.data(), 4), vyrOk);
            const Vyr64fc k = vyr::cplxExp(f);
            EXPECT_TRUE(bits(dst[at].re) == bits(k.re) && bits(dst[at].im) == bits(k.im)) << at;
            for (int i = 0; i < 4; ++i)
                if (i != at) EXPECT_TRUE(bits(dst[i].re) == bits(want[i].re) && bits(dst[i].im) == bits(want[i].im)) << at << " " << i;
        }
    }
    // Singles at 24 bits: 512 goes to the element routine, 511.99997 does not.
    Vyr32fc z[2] = {{512.0f, 0.25f}, {0.25f, f32(0x43FFFFFF)}}, r[2];
    ASSERT_EQ(vyrsExp_32fc_A24(z, r, 2), vyrOk);
    const Vyr32fc k = vyr::expElem_32fc(z[0]);
    EXPECT_EQ(bits(r[0].re), bits(k.re));
    EXPECT_TRUE(isfinite(r[1].re));
}

TEST(CexpSpecial, SubnormalResultSignal) {
    MxcsrScope m(kDefaultMxcsr);
    Vyr32fc z[1] = {{-100.0f, 0.0f}}, r[1];
    clearMxcsrFlags();
    ASSERT_EQ(vyrsExp_32fc_A11(z, r, 1), vyrOk);
    EXPECT_EQ(r[0].re, float(exp(-100.0)));
    EXPECT_TRUE((bits(r[0].re) & 0x7F800000u) == 0 && r[0].re != 0);
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), kUnderflow | kInexact);
}

TEST(CexpScreen, Boundaries) {
    // One above each limit goes to the element routine (bit-exact); the
    // limits themselves stay on the vector path within its accuracy.
    const float reLim = f32(0x42AEAC50), reNext = f32(0x42AEAC51), imLim = f32(0x461C4000), imNext = f32(0x461C4001);
    const std::vector<Vyr32fc> flagged = {{reNext, 0.5f}, {-reNext, 0.5f}, {0.5f, imNext}, {0.5f, -imNext}};
    for (const Vyr32fc& z : flagged) {
        std::vector<Vyr32fc> src(5, Vyr32fc{0.1f, 0.2f}), dst(5);
        src[1] = z;
        src[4] = z;
        ASSERT_EQ(vyrsExp_32fc_A21(src.data(), dst.data(), 5), vyrOk);
        const Vyr32fc want = vyr::expElem_32fc(z);
        for (int i : {1, 4}) {
            EXPECT_EQ(bits(dst[i].re), bits(want.re)) << hex(z.re) << " " << hex(z.im);
            EXPECT_EQ(bits(dst[i].im), bits(want.im)) << hex(z.re) << " " << hex(z.im);
        }
    }
    // The limits themselves stay on the vector path: among elements with a
    // part at the limit some get values that the element routine does not
    // give (the single-precision method differs from the kernel in the last
    // bits), which a handed-over element would not show.
    auto vectorOnly32 = [](Fn32 fn, const std::vector<Vyr32fc>& z) {
        std::vector<Vyr32fc> r(z.size());
        EXPECT_EQ(fn(z.data(), r.data(), int32_t(z.size())), vyrOk);
        int n = 0;
        for (size_t i = 0; i < z.size(); ++i) n += !sameBits(r[i], vyr::expElem_32fc(z[i]));
        return n;
    };
    const std::vector<float> partners = sampleUniform(-3.0f, 3.0f, 4096, 5);
    // 511.99997 is below the 512 of the 24-bit screen; as a real part its
    // results overflow or vanish on both paths, so only the imaginary part
    // tells them apart (the double method and the kernel round apart in
    // rare cases).
    const float lim24 = f32(0x43FFFFFF);
    for (float lim : {reLim, -reLim, imLim, -imLim, lim24, -lim24}) {
        std::vector<Vyr32fc> re, im;
        for (float p : partners) {
            re.push_back({lim, p});
            im.push_back({p, lim});
        }
        const Fn32 fn = fabsf(lim) == lim24 ? vyrsExp_32fc_A24 : vyrsExp_32fc_A11;
        if (fabsf(lim) == fabsf(reLim)) EXPECT_GT(vectorOnly32(fn, re), 0) << hex(lim);
        if (fabsf(lim) != fabsf(reLim)) EXPECT_GT(vectorOnly32(fn, im), 0) << hex(lim);
    }
    const double lim64 = f64(0x407FFFFFFFFFFFFFull);  // 511.99999999999994
    for (double lim : {lim64, -lim64}) {
        std::vector<Vyr64fc> z;
        for (float p : partners) {
            z.push_back({lim, double(p)});
            z.push_back({double(p), lim});
        }
        std::vector<Vyr64fc> r(z.size());
        ASSERT_EQ(vyrsExp_64fc_A53(z.data(), r.data(), int32_t(z.size())), vyrOk);
        int n = 0;
        for (size_t i = 0; i < z.size(); ++i) n += !sameBits(r[i], vyr::cplxExp(z[i]));
        EXPECT_GT(n, 0) << lim;
    }
}

TEST(CexpFrame, ChecksModesPathsAndNames) {
    Vyr32fc a[1] = {{1, 1}}, b[1];
    for (Fn32 fn : {vyrsExp_32fc_A11, vyrsExp_32fc_A21, vyrsExp_32fc_A24}) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(a, b, -3), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, b, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(a, nullptr, 1), vyrErrNullPointer);
    }
    // Every length from 1 to 21 gives each element the same bits (block,
    // pass of two blocks, tail), with flagged elements mixed in; the x87
    // word comes back, MXCSR's controls are never touched.
    std::vector<Vyr32fc> z = samples32(-90, 90, -1.2e4f, 1.2e4f, 21, 21);
    z[3] = {INFINITY, 1};
    z[18] = {NAN, 0};
    std::vector<Vyr32fc> want(21), want24(21);
    ASSERT_EQ(vyrsExp_32fc_A11(z.data(), want.data(), 21), vyrOk);
    ASSERT_EQ(vyrsExp_32fc_A24(z.data(), want24.data(), 21), vyrOk);
    std::vector<Vyr64fc> zd(21), wantd(21);
    for (int i = 0; i < 21; ++i) zd[i] = {double(z[i].re) * 7, double(z[i].im) * 0.07};
    ASSERT_EQ(vyrsExp_64fc_A26(zd.data(), wantd.data(), 21), vyrOk);
    for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0C7F)}) {
        X87Scope x(cw);
        for (int len = 1; len <= 21; ++len) {
            for (Fn64 fn : {vyrsExp_64fc_A26, vyrsExp_64fc_A50, vyrsExp_64fc_A53}) {
                std::vector<Vyr64fc> r(len + 1, Vyr64fc{-7, -7});
                ASSERT_EQ(fn(zd.data(), r.data(), len), vyrOk);
                EXPECT_EQ(x87cw(), cw);
                for (int i = 0; i < len; ++i)
                    EXPECT_TRUE((bits(r[i].re) == bits(wantd[i].re) || (isnan(r[i].re) && isnan(wantd[i].re))) &&
                                (bits(r[i].im) == bits(wantd[i].im) || (isnan(r[i].im) && isnan(wantd[i].im))))
                        << len << " " << i;
                EXPECT_EQ(r[len].re, -7.0);
            }
            {
                std::vector<Vyr32fc> r(len + 1, Vyr32fc{-7, -7});
                ASSERT_EQ(vyrsExp_32fc_A24(z.data(), r.data(), len), vyrOk);
                for (int i = 0; i < len; ++i)
                    EXPECT_TRUE((bits(r[i].re) == bits(want24[i].re) || (isnan(r[i].re) && isnan(want24[i].re))) &&
                                (bits(r[i].im) == bits(want24[i].im) || (isnan(r[i].im) && isnan(want24[i].im))))
                        << len << " " << i;
                EXPECT_EQ(r[len].re, -7.0f);
            }
        }
        for (int len = 1; len <= 21; ++len)
            for (Fn32 fn : {vyrsExp_32fc_A11, vyrsExp_32fc_A21}) {
                std::vector<Vyr32fc> r(len + 1, Vyr32fc{-7, -7});
                ASSERT_EQ(fn(z.data(), r.data(), len), vyrOk);
                EXPECT_EQ(x87cw(), cw);
                for (int i = 0; i < len; ++i) {
                    EXPECT_TRUE(bits(r[i].re) == bits(want[i].re) || (isnan(r[i].re) && isnan(want[i].re))) << len << " " << i;
                    EXPECT_TRUE(bits(r[i].im) == bits(want[i].im) || (isnan(r[i].im) && isnan(want[i].im))) << len << " " << i;
                }
                EXPECT_EQ(r[len].re, -7.0f);
            }
    }
    {
        MxcsrScope m(0x1F80u | kRoundZero | kFtz);
        std::vector<Vyr32fc> r(21);
        ASSERT_EQ(vyrsExp_32fc_A11(z.data(), r.data(), 21), vyrOk);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), 0x1F80u | kRoundZero | kFtz);
        // Toward zero the vector path truncates its quadrant and its index,
        // so its remainders reach the whole interval: coarser, still close.
        for (int i = 0; i < 21; ++i)
            if (isfinite(want[i].re) && fabsf(want[i].re) > 1e-30f)
                EXPECT_LT(fabsf(r[i].re - want[i].re), ldexpf(fabsf(want[i].re) + fabsf(want[i].im), -10)) << i;
    }
}

// Every caller MXCSR mode: the reduction integers of the vector paths must
// not lose a result (a zero scale), flip the sign of a tiny part or leave a
// difference of nearly equal values where the part is small.
TEST(CexpModes, EveryCallerMode) {
    const std::vector<double> land = {87.3365478515625, 87.33655548095703, 10000.0, 512.0, 511.99999999999994, 2048.0,
                                      709.78, 745.1, 88.7, 103.9, 1e-30, 1e-300, 1.5707963267948966,
                                      3.141592653589793, 0.40546510810816433, 0.0490873852123405};
    checkModes(ModeFamily{"exp", mpc_exp, false, land},
               std::vector<ModeExport32>{{"Exp_32fc_A11", vyrsExp_32fc_A11, 11}, {"Exp_32fc_A21", vyrsExp_32fc_A21, 21},
                                         {"Exp_32fc_A24", vyrsExp_32fc_A24, 24}});
    checkModes(ModeFamily{"exp", mpc_exp, false, land},
               std::vector<ModeExport64>{{"Exp_64fc_A26", vyrsExp_64fc_A26, 26}, {"Exp_64fc_A53", vyrsExp_64fc_A53, 53}});
}

}  // namespace
