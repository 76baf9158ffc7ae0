// Complex argument, single and double precision: accuracy of each level
// against MPFR's atan2, the x87 fallback's special values, the block and
// element screens, the chunks of the 24-bit single variant, the mode
// guard, and the generated constants.
#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "complex_arith/carith_tables.h"
#include "support/cxarith_models.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

#define EXPECT_SAME(got, want) EXPECT_TRUE(sameBits(got, want)) << hex(got) << " want " << hex(want)

namespace {

using Arg32 = VyrStatus (*)(const Vyr32fc*, float*, int32_t);
using Arg64 = VyrStatus (*)(const Vyr64fc*, double*, int32_t);
// The relative error each level keeps (of normal results).
struct Named32 { const char* name; Arg32 fn; double rel; };
struct Named64 { const char* name; Arg64 fn; double rel; };
const Named32 kArg32[] = {{"A11", vyrsArg_32fc_A11, 0x1p-11}, {"A21", vyrsArg_32fc_A21, 0x1p-21},
                          {"A24", vyrsArg_32fc_A24, 0x1p-23}};
const Named64 kArg64[] = {{"A26", vyrsArg_64fc_A26, 0x1p-50}, {"A50", vyrsArg_64fc_A50, 0x1p-50},
                          {"A53", vyrsArg_64fc_A53, 0x1p-52}};

template <class T>
T roundTo(const mpfr_t v) {
    return sizeof(T) == 4 ? T(mpfr_get_flt(v, MPFR_RNDN)) : T(mpfr_get_d(v, MPFR_RNDN));
}

// The correctly rounded atan2(im, re).
template <class T>
T atan2Ref(T re, T im) {
    mpfr_t x, y;
    mpfr_inits2(256, x, y, (mpfr_ptr)0);
    mpfr_set_d(x, double(re), MPFR_RNDN);
    mpfr_set_d(y, double(im), MPFR_RNDN);
    mpfr_atan2(y, y, x, MPFR_RNDN);
    const T r = roundTo<T>(y);
    mpfr_clears(x, y, (mpfr_ptr)0);
    return r;
}

// Worst errors in ulps (normal results, and subnormal ones in units of
// the subnormal spacing) and relative (normal results).
struct Errors {
    double ulp = 0, subUlp = 0, rel = 0;
    std::string worst, worstSub;
};

template <class C>
Errors measure(VyrStatus (*fn)(const C*, typename PartOf<C>::T*, int32_t), const std::vector<C>& z) {
    using T = typename PartOf<C>::T;
    const std::vector<T> r = evaluateOk(fn, z);
    Errors e;
    mpfr_t x, y, d;
    mpfr_inits2(128, x, y, d, (mpfr_ptr)0);
    for (size_t i = 0; i < z.size(); ++i) {
        mpfr_set_d(x, double(z[i].re), MPFR_RNDN);
        mpfr_set_d(y, double(z[i].im), MPFR_RNDN);
        mpfr_atan2(y, y, x, MPFR_RNDN);
        const double u = ulpError(r[i], y);
        const T want = roundTo<T>(y);
        const std::string what = "(" + hex(z[i].re) + ", " + hex(z[i].im) + ") got " + hex(r[i]) + " want " + hex(want);
        if (std::abs(want) < std::numeric_limits<T>::min()) {
            if (u > e.subUlp) {
                e.subUlp = u;
                e.worstSub = what;
            }
            continue;
        }
        mpfr_set_d(d, double(r[i]), MPFR_RNDN);
        mpfr_sub(d, d, y, MPFR_RNDN);
        mpfr_div(d, d, y, MPFR_RNDN);
        const double rel = fabs(mpfr_get_d(d, MPFR_RNDN));
        if (rel > e.rel) e.rel = rel;
        if (u > e.ulp) {
            e.ulp = u;
            e.worst = what;
        }
    }
    mpfr_clears(x, y, d, (mpfr_ptr)0);
    logAccuracy(reinterpret_cast<const void*>(fn), e.ulp, z.size(), e.worst);
    return e;
}

// Parts drawn by bit pattern from [lo, hi] with random signs; every other
// element has parts of similar size (ratios near the folding boundaries).
template <class C>
std::vector<C> sample(typename PartOf<C>::T lo, typename PartOf<C>::T hi, size_t n, uint64_t seed) {
    using T = typename PartOf<C>::T;
    std::vector<T> a = sampleBits(lo, hi, n, seed), b = sampleBits(lo, hi, n, seed + 1);
    std::vector<T> c = sampleUniform(T(0.3), T(3.3), n, seed + 2);
    std::vector<C> z(n);
    for (size_t i = 0; i < n; ++i) {
        const T y = i % 2 ? a[i] * c[i] : b[i];
        z[i] = {i % 4 < 2 ? -a[i] : a[i], (i / 3) % 2 ? -y : y};
    }
    return z;
}

// Bounds: ulps and relative error of normal results, and the error of
// subnormal results in units of the subnormal spacing.
struct Bounds {
    double ulp, rel, subUlp;
};

template <class C>
void checkLevel(VyrStatus (*fn)(const C*, typename PartOf<C>::T*, int32_t), const char* name, Bounds b) {
    using T = typename PartOf<C>::T;
    const bool single = sizeof(T) == 4;
    const std::vector<std::pair<const char*, std::vector<C>>> sets = {
        {"moderate", sample<C>(T(0.01), T(100), 60000, 1)},
        {"wide", single ? sample<C>(T(0x1p-100), T(0x1p100), 40000, 5) : sample<C>(T(0x1p-900), T(0x1p900), 40000, 5)},
        {"full range", sample<C>(std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max(), 20000, 9)},
    };
    for (const auto& s : sets) {
        const Errors e = measure(fn, s.second);
        printf("  %s %-10s worst %.3f ulp, relative %.3g, subnormal results %.3f ulp\n", name, s.first, e.ulp,
               e.rel, e.subUlp);
        EXPECT_LE(e.ulp, b.ulp) << name << " " << s.first << ": " << e.worst;
        EXPECT_LE(e.rel, b.rel) << name << " " << s.first << ": " << e.worst;
        EXPECT_LE(e.subUlp, b.subUlp) << name << " " << s.first << ": " << e.worstSub;
    }
}

const Bounds kBoundA11 = {8192, 0x1p-11, 8192}, kBoundA21 = {4, 0x1p-21, 4}, kBoundA24 = {1, 0x1p-23, 1};
const Bounds kBoundA50 = {4.5, 0x1p-50, 4.5}, kBoundA53 = {1, 0x1p-52, 1.5};

TEST(ComplexArg, ArgumentChecks) {
    Vyr32fc f[1] = {{1, 1}};
    float fd[1] = {7};
    Vyr64fc d[1] = {{1, 1}};
    double dd[1] = {7};
    for (const auto& a : kArg32) {
        EXPECT_EQ(a.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(a.fn(nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(a.fn(f, nullptr, 1), vyrErrNullPointer);
    }
    for (const auto& a : kArg64) {
        EXPECT_EQ(a.fn(nullptr, nullptr, -1), vyrErrBadLength);
        EXPECT_EQ(a.fn(d, nullptr, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(fd[0], 7.0f);
    EXPECT_EQ(dd[0], 7.0);
}

TEST(ComplexArg, AccuracySingle) {
    checkLevel<Vyr32fc>(vyrsArg_32fc_A11, "A11", kBoundA11);
    checkLevel<Vyr32fc>(vyrsArg_32fc_A21, "A21", kBoundA21);
    checkLevel<Vyr32fc>(vyrsArg_32fc_A24, "A24", kBoundA24);
}

TEST(ComplexArg, AccuracyDouble) {
    checkLevel<Vyr64fc>(vyrsArg_64fc_A26, "A26", kBoundA50);
    checkLevel<Vyr64fc>(vyrsArg_64fc_A53, "A53", kBoundA53);
    // A26 and A50 are one computation.
    const std::vector<Vyr64fc> z = sample<Vyr64fc>(0x1p-300, 0x1p300, 100000, 3) +
                                   sample<Vyr64fc>(f64(1), 0x1p1023, 20000, 4);
    const std::vector<double> a = evaluateOk(vyrsArg_64fc_A26, z), b = evaluateOk(vyrsArg_64fc_A50, z);
    for (size_t i = 0; i < z.size(); ++i) ASSERT_TRUE(sameBits(a[i], b[i])) << i;
}

// The special values of the fallback: those of C99 atan2.  Each case alone,
// in a block of ordinary elements and at the end of an array.
template <class T>
double relErr(T got, T want) {
    return std::abs((double(got) - double(want)) / double(want));
}

template <class C>
void checkSpecials(VyrStatus (*fn)(const C*, typename PartOf<C>::T*, int32_t), const char* name, double rel) {
    using T = typename PartOf<C>::T;
    const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
    const C cases[] = {
        {1, 1}, {-1, 1}, {1, -1}, {-2, -2}, {-1, 0}, {-1, -T(0)}, {0, 0}, {-T(0), 0}, {0, -T(0)},
        {-T(0), -T(0)}, {0, 5}, {0, -5}, {inf, inf}, {-inf, inf}, {inf, -inf}, {-inf, -inf}, {-inf, -1},
        {-inf, 1}, {inf, -3}, {3, inf}, {-3, -inf}, {-0.5, 0}, {T(1e-30), 0}, {-T(0), T(1e-30)},
        {3, 3}, {-3, 3}, {16, 7}, {16, 11}, {1, T(0x1p-30)}, {T(0x1p-30), 1},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(std::string(name) + " (" + hex(c.re) + ", " + hex(c.im) + ")");
        const T want = atan2Ref(c.re, c.im);
        T r = 0;
        ASSERT_EQ(fn(&c, &r, 1), vyrOk);
        std::vector<C> z(40, C{T(0.7), T(-0.2)});
        z[3] = z[21] = z[39] = c;
        const std::vector<T> out = evaluateOk(fn, z);
        const bool exact = !(c.re != 0 && c.im != 0 && c.re == c.re && std::abs(c.re) != inf && std::abs(c.im) != inf);
        if (exact) {  // a zero or infinite part: the fallback's value rounded once
            EXPECT_SAME(r, want);
            EXPECT_SAME(out[3], want);
            EXPECT_SAME(out[21], want);
            EXPECT_SAME(out[39], want);
        } else {  // the level's accuracy (the rounded reference is within half an ulp)
            const double tol = rel + std::numeric_limits<T>::epsilon() / 2;
            EXPECT_LE(relErr(r, want), tol) << hex(r);
            EXPECT_LE(relErr(out[21], want), tol) << hex(out[21]);
        }
    }
    // NaNs: the NaN part made quiet.
    const C nanCases[] = {{5, nan}, {nan, 5}, {nan, inf}, {-inf, nan}, {nan, 0}};
    for (const C& c : nanCases) {
        std::vector<C> z(17, C{T(1), T(2)});
        z[0] = z[9] = z[16] = c;
        const std::vector<T> out = evaluateOk(fn, z);
        EXPECT_TRUE(out[0] != out[0] && out[9] != out[9] && out[16] != out[16]) << name;
    }
}

TEST(ComplexArg, SpecialValues) {
    for (const auto& a : kArg32) checkSpecials<Vyr32fc>(a.fn, a.name, a.rel);
    for (const auto& a : kArg64) checkSpecials<Vyr64fc>(a.fn, a.name, a.rel);
    // The NaN of the part, quieted and narrowed: payload and sign kept.
    const Vyr32fc s[1] = {{1, f32(0xFF800123)}};
    float r;
    for (const auto& a : kArg32) {
        ASSERT_EQ(a.fn(s, &r, 1), vyrOk);
        EXPECT_EQ(bits(r), 0xFFC00123u) << a.name;
    }
    const Vyr64fc d[1] = {{f64(0x7FF8000000000456ull), 1}};
    double rd;
    for (const auto& a : kArg64) {
        ASSERT_EQ(a.fn(d, &rd, 1), vyrOk);
        EXPECT_EQ(bits(rd), 0x7FF8000000000456ull) << a.name;
    }
}

// A block of ordinary elements with one zero part: every element of the
// block comes from the fallback, accurate all the same.  Blocks whose
// screens fail for other reasons likewise.
TEST(ComplexArg, FallbackBlocks) {
    std::vector<Vyr32fc> z = sample<Vyr32fc>(0.1f, 10.0f, 64, 41);
    z[2] = {0, 1};                                                         // block 0
    for (int k = 8; k < 12; ++k) z[size_t(k)] = {0x1p40f * (k - 7), -0x1p41f};  // A21: product overflows
    z[20] = {f32(0x00000010), 1};                                          // subnormal part
    z[30] = {0x1p124f, 1};                                                 // above 2^123
    for (const auto& a : kArg32) {
        const Errors e = measure(a.fn, z);
        EXPECT_LE(e.rel, a.rel) << a.name << ": " << e.worst;
    }
    std::vector<Vyr64fc> w = sample<Vyr64fc>(0.1, 10.0, 64, 42);
    w[1] = {1e-80, 1e-80};  // A26, A50: below 2^-256
    w[17] = {1.2e77, 1};    // A26, A50: at or above the upper bound
    w[35] = {1, 0x1p993};   // A53: at 2^993
    w[50] = {f64(5), 2};    // subnormal
    for (const auto& a : kArg64) {
        const Errors e = measure(a.fn, w);
        EXPECT_LE(e.rel, a.rel) << a.name << ": " << e.worst;
    }
    // Blocks at the bounds of A26 and A50: (1e-77, 1e-77) and (1e77, 1e77)
    // through q = 1 on the vector path, (1e-80, 1e-80) through the x87
    // unit; each within an ulp of pi/4.
    const double quarterPi = atan2Ref(1.0, 1.0);
    for (const Vyr64fc z : {Vyr64fc{1e-77, 1e-77}, Vyr64fc{1e77, 1e77}, Vyr64fc{1e-80, 1e-80}})
        for (double r : evaluateOk(vyrsArg_64fc_A26, std::vector<Vyr64fc>(8, z))) EXPECT_LE(relErr(r, quarterPi), 0x1p-52) << hex(r);
}

// 24-bit single: chunks of 128, blocks of 8 and leftovers within them.
TEST(ComplexArg, ChunksSingle) {
    for (int32_t len : {1, 7, 8, 9, 127, 128, 129, 135, 136, 300, 1000}) {
        const std::vector<Vyr32fc> z = sample<Vyr32fc>(0x1p-20f, 0x1p20f, size_t(len), uint64_t(len));
        const Errors e = measure(vyrsArg_32fc_A24, z);
        EXPECT_LE(e.ulp, 1.0) << len << ": " << e.worst;
        EXPECT_LE(e.subUlp, 1.0) << len << ": " << e.worstSub;
        // Each element alone gives the same bits (no part is near a screen bound).
        const std::vector<float> all = evaluateOk(vyrsArg_32fc_A24, z);
        for (int32_t i = 0; i < len; i += 7) {
            float r;
            ASSERT_EQ(vyrsArg_32fc_A24(&z[size_t(i)], &r, 1), vyrOk);
            EXPECT_SAME(r, all[size_t(i)]);
        }
    }
    // Parts of exactly 2^-125 pass the element screen but not the block
    // screen; both ways give pi/4.
    const Vyr32fc edge = {0x1p-125f, 0x1p-125f};
    const std::vector<Vyr32fc> block(8, edge);
    const float quarterPi = atan2Ref(1.0f, 1.0f);
    float r;
    ASSERT_EQ(vyrsArg_32fc_A24(&edge, &r, 1), vyrOk);
    EXPECT_SAME(r, quarterPi);
    for (float v : evaluateOk(vyrsArg_32fc_A24, block)) EXPECT_SAME(v, quarterPi);
}

TEST(ComplexArg, InPlace) {
    const std::vector<Vyr32fc> z = sample<Vyr32fc>(1e-3f, 1e3f, 301, 51);
    for (const auto& a : kArg32) {
        const std::vector<float> want = evaluateOk(a.fn, z);
        std::vector<Vyr32fc> buf = z;
        ASSERT_EQ(a.fn(buf.data(), reinterpret_cast<float*>(buf.data()), int32_t(buf.size())), vyrOk);
        for (size_t i = 0; i < z.size(); ++i)
            ASSERT_TRUE(sameBits(reinterpret_cast<const float*>(buf.data())[i], want[i])) << a.name << " " << i;
    }
    std::vector<Vyr64fc> w = sample<Vyr64fc>(1e-3, 1e3, 301, 52);
    w[100] = {0, 1};
    for (const auto& a : kArg64) {
        const std::vector<double> want = evaluateOk(a.fn, w);
        std::vector<Vyr64fc> buf = w;
        ASSERT_EQ(a.fn(buf.data(), reinterpret_cast<double*>(buf.data()), int32_t(buf.size())), vyrOk);
        for (size_t i = 0; i < w.size(); ++i)
            ASSERT_TRUE(sameBits(reinterpret_cast<const double*>(buf.data())[i], want[i])) << a.name << " " << i;
    }
}

// The MXCSR guard (all) and the x87 guard (A53): results as under the
// defaults, modes given back as found.
TEST(ComplexArg, ModeGuards) {
    std::vector<Vyr32fc> z = sample<Vyr32fc>(1e-3f, 1e3f, 100, 61);
    std::vector<Vyr64fc> w = sample<Vyr64fc>(1e-3, 1e3, 100, 62);
    z[3] = {0, -1};
    w[3] = {-1, 0};
    w[40] = {f64(3), 1};
    std::vector<std::vector<float>> r32;
    std::vector<std::vector<double>> r64;
    for (const auto& a : kArg32) r32.push_back(evaluateOk(a.fn, z));
    for (const auto& a : kArg64) r64.push_back(evaluateOk(a.fn, w));
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundUp | kFtz);
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(evaluateOk(kArg32[k].fn, z), r32[k]) << kArg32[k].name;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(evaluateOk(kArg64[k].fn, w), r64[k]) << kArg64[k].name;
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundUp | kFtz);
    }
    // A53 forces 64-bit precision for its fallback; the others keep the
    // caller's control word, which here still rounds the fallback to within
    // an ulp of the double result.
    X87Scope x87(0x027F);
    EXPECT_EQ(evaluateOk(vyrsArg_64fc_A53, w), r64[2]);
    EXPECT_EQ(x87cw(), 0x027F);
    const Errors e = measure(vyrsArg_64fc_A26, w);
    EXPECT_LE(e.rel, 0x1p-50) << e.worst;
}

// Under the caller's denormals-are-zero: a block of (1e-77, 1e-77) has a
// product of four denominators below the normal range (the Part's edge of
// the A26 screen) and an A53 quotient of tiny over small parts has a low
// numerator part in the subnormal range; the guard clears the setting for
// the call, so both keep the results of a caller without it.
TEST(ComplexArg, DenormalsAreZeroKeepsTheTails) {
    std::vector<Vyr64fc> w(8, Vyr64fc{1e-77, 1e-77});
    for (int k = 0; k < 16; ++k) w.push_back({f64(0x11A461F6CDE15B52ull), f64(0x00955128BFB6C462ull) + k});
    const auto more = sample<Vyr64fc>(1e-300, 1e-200, 200, 63);
    w.insert(w.end(), more.begin(), more.end());
    for (const auto& a : kArg64) {
        const std::vector<double> want = evaluateOk(a.fn, w);
        EXPECT_NEAR(want[0], 0.78539816339744831, 2e-16) << a.name;  // pi/4
        MxcsrScope scope(kDefaultMxcsr | kDaz);
        EXPECT_EQ(evaluateOk(a.fn, w), want) << a.name;
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kDaz);
    }
}

// The generated constants against the values listed for them.
TEST(ComplexArg, GeneratedConstants) {
    const uint32_t hi32[] = {VYR_ARG32_BASE_HI}, lo32[] = {VYR_ARG32_BASE_LO};
    const uint32_t wantHi32[] = {0x3EED6338u, 0x3F490FD8u, 0x3F8DB710u, 0x3FC90FD8u};
    const uint32_t wantLo32[] = {0x31AC3768u, 0x34288858u, 0xB4DA2880u, 0x34A88858u};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hi32[i], wantHi32[i]) << i;
        EXPECT_EQ(lo32[i], wantLo32[i]) << i;
    }
    EXPECT_EQ(uint32_t(VYR_ARG32_PI_HI), 0x40490FE0u);
    EXPECT_EQ(uint32_t(VYR_ARG32_PI_LO), 0xB5ABBBD3u);
    const uint64_t hi64[] = {VYR_ARG64_BASE_HI}, lo64[] = {VYR_ARG64_BASE_LO};
    const uint64_t wantHi64[] = {0x3FF921FB54442D18ull, 0x3FEF730BD281F69Bull, 0x3FE921FB54442D18ull,
                                 0x3FDDAC670561BB4Full, 0};
    const uint64_t wantLo64[] = {0x3C91A62633145C07ull, 0x3C7007887AF0CBBDull, 0x3C81A62633145C07ull,
                                 0x3C7A2B7F222F65E2ull, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hi64[i], wantHi64[i]) << i;
        EXPECT_EQ(lo64[i], wantLo64[i]) << i;
    }
    const double binom[] = {VYR_ABS64_BINOMIAL};
    const double wantBinom[] = {-0.5, 0.375, -0.3125, 0.2734375, -0.24609375};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(binom[i], wantBinom[i]) << i;
}

// No element at or beyond len is read or written.
TEST(ComplexArg, NothingPastTheEnd) {
    for (int32_t len : {1, 2, 7, 8, 9, 15, 16, 17, 127, 128, 129, 135}) {
        PageEnd<Vyr32fc> a{size_t(len)};
        PageEnd<float> d{size_t(len)};
        PageEnd<Vyr64fc> x{size_t(len)};
        PageEnd<double> z{size_t(len)};
        for (int32_t i = 0; i < len; ++i) {
            a.get()[i] = {3, float(i)};
            x.get()[i] = {3, double(i)};
        }
        for (const auto& v : kArg32) ASSERT_EQ(v.fn(a.get(), d.get(), len), vyrOk) << v.name;
        for (const auto& v : kArg64) ASSERT_EQ(v.fn(x.get(), z.get(), len), vyrOk) << v.name;
        EXPECT_EQ(d.get()[0], 0.0f);
    }
}

}  // namespace

// The double methods step by step, bit for bit against scalar models: the
// batched reciprocal of A26/A50 (one division per four elements of a
// block, per element in the leftover ones), the swap at equal magnitudes,
// each side of the screens, and the A53 intervals with ratios on and
// around their breakpoints (ties of high words included).
TEST(ComplexArg, MethodPinsDouble) {
    std::mt19937_64 rng(93);
    auto part = [&](int lo, int hi) {
        const double m = 1 + double(rng() >> 11) * 0x1p-53;
        const double v = std::ldexp(m, lo + int(rng() % uint64_t(hi - lo + 1)));
        return rng() & 1 ? -v : v;
    };
    std::vector<Vyr64fc> z;
    for (int k = 0; k < 3000; ++k) z.push_back({part(-30, 30), part(-30, 30)});
    for (int k = 0; k < 2000; ++k) {  // ratios near 1 and near each breakpoint
        const double x = part(-20, 20);
        const double r = std::vector<double>{1.0, 7.0 / 16, 11.0 / 16, 19.0 / 16, 39.0 / 16}[rng() % 5];
        double y = std::fabs(x) * r;
        const int64_t step = int64_t(rng() % 2001) - 1000;
        y = f64(uint64_t(int64_t(bits(y)) + step * int64_t(rng() % 2 ? 1 : 1 << 20)));
        z.push_back({x, rng() & 1 ? -y : y});
    }
    for (int k = 0; k < 300; ++k) z.push_back({part(-250, -250), part(-256, -240)});  // screens of A26
    for (int k = 0; k < 300; ++k) z.push_back({part(240, 255), part(240, 256)});
    for (int k = 0; k < 300; ++k) z.push_back({part(-1022, -1018), part(-1021, 0)});   // screens of A53
    for (int k = 0; k < 300; ++k) z.push_back({part(990, 993), part(0, 993)});
    z.push_back({3, 3});
    z.push_back({16, 7});
    z.push_back({16, 11});
    z.push_back({-1, 0.0});
    z.push_back({0, -5});
    for (size_t len : {z.size(), z.size() - 5, size_t(20), size_t(15), size_t(9)}) {
        const std::vector<Vyr64fc> in(z.begin(), z.begin() + long(len));
        const std::vector<double> w26 = cxmodel::arg64Batched(in), w53 = cxmodel::arg64A53(in);
        for (const auto& a : kArg64) {
            const std::vector<double> got = evaluateOk(a.fn, in);
            const std::vector<double>& want = a.fn == vyrsArg_64fc_A53 ? w53 : w26;
            size_t bad = 0;
            for (size_t i = 0; i < len; ++i)
                if (!sameBits(got[i], want[i]) && bad++ < 4)
                    ADD_FAILURE() << a.name << " " << hex(in[i]) << " got " << hex(got[i]) << " want " << hex(want[i]);
            EXPECT_EQ(bad, 0u) << a.name << " len " << len;
        }
    }
}

// The single methods step by step, bit for bit against scalar models: the
// folding at equal magnitudes, each level's screen, ratios at and around
// the A24 breakpoints, the chunks of A24.
TEST(ComplexArg, MethodPinsSingle) {
    std::mt19937_64 rng(95);
    auto part = [&](int lo, int hi) {
        const float m = 1 + float(rng() >> 40) * 0x1p-24f;
        const float v = std::ldexp(m, lo + int(rng() % uint64_t(hi - lo + 1)));
        return rng() & 1 ? -v : v;
    };
    std::vector<Vyr32fc> z;
    for (int k = 0; k < 3000; ++k) z.push_back({part(-20, 20), part(-20, 20)});
    for (int k = 0; k < 2000; ++k) {
        const float x = part(-10, 10);
        const float b = std::vector<float>{1.0f, 0.375f, 0.72f, 1.75f, 2.6875f}[rng() % 5];
        const float y = f32(uint32_t(int32_t(bits(std::fabs(x) * b)) + int32_t(rng() % 41) - 20));
        z.push_back({x, rng() & 1 ? -y : y});
    }
    for (int k = 0; k < 300; ++k) z.push_back({part(-126, -124), part(-125, 0)});
    for (int k = 0; k < 300; ++k) z.push_back({part(120, 123), part(0, 123)});
    for (int k = 0; k < 200; ++k) z.push_back({part(36, 42), part(36, 42)});
    z.push_back({3, 3});
    z.push_back({0x1p-125f, 0x1p-125f});
    z.push_back({-2, -2});
    for (size_t len : {z.size(), size_t(135), size_t(129), size_t(7)}) {
        const std::vector<Vyr32fc> in(z.begin(), z.begin() + long(len));
        const std::vector<float> want[3] = {cxmodel::arg32A11(in), cxmodel::arg32A21(in), cxmodel::arg32A24(in)};
        for (int v = 0; v < 3; ++v) {
            const std::vector<float> got = evaluateOk(kArg32[v].fn, in);
            size_t bad = 0;
            for (size_t i = 0; i < len; ++i)
                if (!sameBits(got[i], want[v][i]) && bad++ < 4)
                    ADD_FAILURE() << kArg32[v].name << " " << hex(in[i]) << " got " << hex(got[i]) << " want "
                                  << hex(want[v][i]);
            EXPECT_EQ(bad, 0u) << kArg32[v].name << " len " << len;
        }
    }
}
