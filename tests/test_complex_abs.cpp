// Complex magnitude, single and double precision.  The three entries of a
// type are one computation; the family runs under the MXCSR guard and
// reports nothing.
#include <float.h>

#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "support/cxarith_models.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

#define EXPECT_SAME(got, want) EXPECT_TRUE(sameBits(got, want)) << hex(got) << " want " << hex(want)

namespace {

using Abs32 = VyrStatus (*)(const Vyr32fc*, float*, int32_t);
using Abs64 = VyrStatus (*)(const Vyr64fc*, double*, int32_t);
const Abs32 kAbs32[] = {vyrsAbs_32fc_A11, vyrsAbs_32fc_A21, vyrsAbs_32fc_A24};
const Abs64 kAbs64[] = {vyrsAbs_64fc_A26, vyrsAbs_64fc_A50, vyrsAbs_64fc_A53};

// Complex elements whose parts are drawn by bit pattern from [lo, hi] with
// random signs; every third element has its second part near the first or
// far below it.
template <class C>
std::vector<C> sample(typename PartOf<C>::T lo, typename PartOf<C>::T hi, size_t n, uint64_t seed) {
    using T = typename PartOf<C>::T;
    std::vector<T> a = sampleBits(lo, hi, n, seed), b = sampleBits(lo, hi, n, seed + 1);
    std::vector<T> c = sampleUniform(T(0.25), T(4), n, seed + 2);
    std::vector<C> z(n);
    for (size_t i = 0; i < n; ++i) {
        T y = b[i];
        if (i % 3 == 1) y = a[i] * c[i];
        z[i] = {i % 2 ? -a[i] : a[i], i % 5 < 2 ? -y : y};
    }
    return z;
}

// Worst ulp error of fn over z against the correctly rounded hypotenuse.
template <class C>
double worstUlp(VyrStatus (*fn)(const C*, typename PartOf<C>::T*, int32_t), const std::vector<C>& z,
                std::string* worst) {
    using T = typename PartOf<C>::T;
    const std::vector<T> r = evaluateOk(fn, z);
    mpfr_t x, y, h;
    mpfr_inits2(256, x, y, h, (mpfr_ptr)0);
    double maxUlp = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        mpfr_set_d(x, double(z[i].re), MPFR_RNDN);
        mpfr_set_d(y, double(z[i].im), MPFR_RNDN);
        mpfr_hypot(h, x, y, MPFR_RNDN);
        const double u = ulpError(r[i], h);
        if (u > maxUlp) {
            maxUlp = u;
            *worst = "(" + hex(z[i].re) + ", " + hex(z[i].im) + ") got " + hex(r[i]);
        }
    }
    mpfr_clears(x, y, h, (mpfr_ptr)0);
    logAccuracy(reinterpret_cast<const void*>(fn), maxUlp, z.size(), *worst);
    return maxUlp;
}

template <class C, size_t N>
void checkAccuracy(VyrStatus (*const (&fns)[N])(const C*, typename PartOf<C>::T*, int32_t),
                   const std::vector<C>& z, double bound, const char* what) {
    using T = typename PartOf<C>::T;
    std::string worst;
    const double u = worstUlp(fns[0], z, &worst);
    ::testing::Test::RecordProperty(what, std::to_string(u));
    printf("  %-28s worst %.3f ulp\n", what, u);
    EXPECT_LE(u, bound) << what << ": " << worst;
    const std::vector<T> r0 = evaluateOk(fns[0], z);
    for (size_t k = 1; k < N; ++k) {
        const std::vector<T> rk = evaluateOk(fns[k], z);
        for (size_t i = 0; i < z.size(); ++i)
            ASSERT_TRUE(sameBits(rk[i], r0[i])) << what << ": entry " << k << " differs at " << i;
    }
}

TEST(ComplexAbs, ArgumentChecks) {
    Vyr32fc f[1] = {{3, 4}};
    float fd[1] = {7};
    Vyr64fc d[1] = {{3, 4}};
    double dd[1] = {7};
    for (auto fn : kAbs32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(f, nullptr, 1), vyrErrNullPointer);
    }
    for (auto fn : kAbs64) {
        EXPECT_EQ(fn(nullptr, nullptr, -2), vyrErrBadLength);
        EXPECT_EQ(fn(d, nullptr, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(fd[0], 7.0f);
    EXPECT_EQ(dd[0], 7.0);
}

TEST(ComplexAbs, AccuracySingle) {
    checkAccuracy(kAbs32, sample<Vyr32fc>(0x1p-60f, 0x1p60f, 200000, 1), 1.0, "single vector path");
    checkAccuracy(kAbs32, sample<Vyr32fc>(f32(0x00000001), f32(0x7F7FFFFF), 200000, 5), 1.0, "single full range");
    checkAccuracy(kAbs32, sample<Vyr32fc>(0x1p-75f, 0x1p-55f, 50000, 9), 1.0, "single tiny");
    checkAccuracy(kAbs32, sample<Vyr32fc>(0x1p58f, 0x1p70f, 50000, 13), 1.0, "single huge");
}

TEST(ComplexAbs, AccuracyDouble) {
    checkAccuracy(kAbs64, sample<Vyr64fc>(0x1p-490, 0x1p500, 200000, 2), 1.0, "double vector path");
    checkAccuracy(kAbs64, sample<Vyr64fc>(f64(1), f64(0x7FEFFFFFFFFFFFFFull), 200000, 6), 1.0, "double full range");
    checkAccuracy(kAbs64, sample<Vyr64fc>(f64(1), 0x1p-1000, 50000, 10), 1.0, "double subnormal and tiny");
    checkAccuracy(kAbs64, sample<Vyr64fc>(0x1p1000, f64(0x7FEFFFFFFFFFFFFFull), 50000, 14), 1.0, "double huge");
}

// The correctly rounded hypotenuse.
template <class T>
T hyp(T a, T b) {
    mpfr_t x, y;
    mpfr_inits2(256, x, y, (mpfr_ptr)0);
    mpfr_set_d(x, double(a), MPFR_RNDN);
    mpfr_set_d(y, double(b), MPFR_RNDN);
    mpfr_hypot(x, x, y, MPFR_RNDN);
    const T r = sizeof(T) == 4 ? T(mpfr_get_flt(x, MPFR_RNDN)) : T(mpfr_get_d(x, MPFR_RNDN));
    mpfr_clears(x, y, (mpfr_ptr)0);
    return r;
}

template <class C>
struct AbsCase {
    C z;
    typename PartOf<C>::T want;
};

// Each case alone (the element routine), in a block of ordinary elements
// (the whole block goes to the element routine) and in place.
template <class C, size_t N>
void checkCases(VyrStatus (*const (&fns)[N])(const C*, typename PartOf<C>::T*, int32_t),
                const std::vector<AbsCase<C>>& cases) {
    using T = typename PartOf<C>::T;
    for (auto fn : fns)
        for (const auto& c : cases) {
            SCOPED_TRACE("(" + hex(c.z.re) + ", " + hex(c.z.im) + ")");
            T r = 0;
            ASSERT_EQ(fn(&c.z, &r, 1), vyrOk);
            EXPECT_SAME(r, c.want) << hex(r);
            std::vector<C> z(19, C{T(3), T(-4)});
            z[2] = z[13] = c.z;
            const std::vector<T> out = evaluateOk(fn, z);
            EXPECT_SAME(out[2], c.want);
            EXPECT_SAME(out[13], c.want);
            EXPECT_EQ(out[0], T(5));
            EXPECT_EQ(out[9], T(5));
            std::vector<C> inPlace = z;
            ASSERT_EQ(fn(inPlace.data(), reinterpret_cast<T*>(inPlace.data()), int32_t(z.size())), vyrOk);
            for (size_t i = 0; i < z.size(); ++i)
                EXPECT_SAME(reinterpret_cast<const T*>(inPlace.data())[i], out[i]);
        }
}

TEST(ComplexAbs, SpecialValuesSingle) {
    const float nanNeg = f32(0xFFC01234), nanPos = f32(0x7FC05678), snan = f32(0xFF800042);
    const float big = f32(0x7F7FFFFF);
    checkCases<Vyr32fc>(kAbs32, {
        {{-7, 0}, 7},
        {{0, -0.0f}, 0},
        {{-0.0f, -0.0f}, 0},
        {{-0.0f, -3}, 3},
        {{INFINITY, nanPos}, INFINITY},
        {{nanNeg, -INFINITY}, INFINITY},
        {{-INFINITY, 2}, INFINITY},
        {{nanNeg, 1}, f32(0x7FC01234)},        // quiet, sign cleared
        {{1, nanNeg}, f32(0x7FC01234)},
        {{nanPos, nanNeg}, nanPos},            // two NaNs: the real part's
        {{snan, 1}, f32(0x7FC00042)},
        {{0x1p70f, 0x1p70f}, f32(0x62B504F3)}, // 2^70 sqrt(2) by the x87 fallback
        {{big, big}, INFINITY},
        {{big, 0}, big},
        {{f32(1), f32(1)}, f32(1)},            // 2^-149 sqrt(2) rounds to 2^-149
        {{3e-40f, 4e-40f}, hyp(3e-40f, 4e-40f)},
        {{0x1p-63f, 0x1p-63f}, f32(0x203504F3)},
        {{0x1p-62f, 0x1p63f}, 0x1p63f},
    });
}

TEST(ComplexAbs, SpecialValuesDouble) {
    const double nanNeg = f64(0xFFF8000000001234ull), nanPos = f64(0x7FF8000000005678ull);
    checkCases<Vyr64fc>(kAbs64, {
        {{-7, 0}, 7},
        {{0, -0.0}, 0},
        {{INFINITY, nanPos}, INFINITY},
        {{nanNeg, -INFINITY}, INFINITY},
        {{nanNeg, 1}, nanNeg},                 // sign kept in double precision
        {{f64(0x7FF0000000000042ull), 1}, f64(0x7FF8000000000042ull)},
        {{1, nanPos}, nanPos},
        {{nanPos, nanNeg}, nanPos},
        {{3e300, 4e300}, hyp(3e300, 4e300)},
        {{-1e-300, 1e-310}, hyp(-1e-300, 1e-310)},
        {{DBL_MAX, DBL_MAX}, INFINITY},
        {{DBL_MAX, 1}, DBL_MAX},
        {{f64(1), f64(1)}, f64(1)},
        {{-3e-310, 4e-310}, hyp(-3e-310, 4e-310)},
        {{0x1p1023, 0x1p1023}, 0x1.6a09e667f3bcdp+1023},
    });
}

// A block with one special element goes to the element routine, whose
// formulas inside the safe range give the vector path's bits.
TEST(ComplexAbs, BlockWithSpecialElement) {
    std::vector<Vyr32fc> z = sample<Vyr32fc>(0x1p-30f, 0x1p30f, 64, 21);
    const std::vector<float> clean = evaluateOk(vyrsAbs_32fc_A24, z);
    z[5].im = f32(0x7FC00000);
    z[40].re = 0;
    const std::vector<float> marked = evaluateOk(vyrsAbs_32fc_A24, z);
    for (size_t i = 0; i < z.size(); ++i)
        if (i != 5 && i != 40) EXPECT_SAME(marked[i], clean[i]) << i;
    std::vector<Vyr64fc> w = sample<Vyr64fc>(0x1p-300, 0x1p300, 64, 22);
    const std::vector<double> cleanD = evaluateOk(vyrsAbs_64fc_A53, w);
    w[6].re = INFINITY;
    const std::vector<double> markedD = evaluateOk(vyrsAbs_64fc_A53, w);
    for (size_t i = 0; i < w.size(); ++i)
        if (i != 6) EXPECT_SAME(markedD[i], cleanD[i]) << i;
}

// The guard computes under rounding to nearest without flush and gives the
// caller's MXCSR back, flags included.
TEST(ComplexAbs, ModeGuard) {
    std::vector<Vyr32fc> z = sample<Vyr32fc>(0x1p-60f, 0x1p60f, 1000, 31);
    std::vector<Vyr64fc> w = sample<Vyr64fc>(0x1p-400, 0x1p400, 1000, 32);
    const std::vector<float> r32 = evaluateOk(vyrsAbs_32fc_A21, z);
    const std::vector<double> r64 = evaluateOk(vyrsAbs_64fc_A50, w);
    for (uint32_t mode : {uint32_t(kRoundZero), uint32_t(kRoundUp | kFtz)}) {
        MxcsrScope scope(kDefaultMxcsr | mode);
        EXPECT_EQ(evaluateOk(vyrsAbs_32fc_A21, z), r32);
        EXPECT_EQ(evaluateOk(vyrsAbs_64fc_A50, w), r64);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | mode);
    }
}

// Under the caller's denormals-are-zero the residual of the single root
// and the split tails of the double sums can be subnormal for normal
// parts; the guard clears it for the call, so the results are those of a
// caller without it (and the caller's MXCSR is back afterwards).
TEST(ComplexAbs, DenormalsAreZeroKeepsTheTails) {
    std::vector<Vyr32fc> z(9, Vyr32fc{f32(0x0F6D632E), f32(0x21B83A1A)});
    std::vector<Vyr64fc> w(5, Vyr64fc{f64(0x5FECA27EB11F0A59ull), f64(0x009744889FD21A04ull)});
    z[8] = {3e-20f, 4e-20f};
    w[4] = {3e-160, 4e-160};
    const auto more32 = sample<Vyr32fc>(0x1p-64f, 0x1p-40f, 2000, 33);
    const auto more64 = sample<Vyr64fc>(0x1p-540, 0x1p-480, 2000, 34);
    z.insert(z.end(), more32.begin(), more32.end());
    w.insert(w.end(), more64.begin(), more64.end());
    const std::vector<float> r32 = evaluateOk(vyrsAbs_32fc_A24, z);
    const std::vector<double> r64 = evaluateOk(vyrsAbs_64fc_A53, w);
    for (uint32_t mode : {uint32_t(kDaz), uint32_t(kDaz | kFtz | kRoundDown)}) {
        MxcsrScope scope(kDefaultMxcsr | mode);
        EXPECT_EQ(evaluateOk(vyrsAbs_32fc_A24, z), r32);
        EXPECT_EQ(evaluateOk(vyrsAbs_64fc_A53, w), r64);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | mode);
    }
}

// No element at or beyond len is read or written.
TEST(ComplexAbs, NothingPastTheEnd) {
    for (int32_t len = 1; len <= 19; ++len) {
        PageEnd<Vyr32fc> a{size_t(len)};
        PageEnd<float> d{size_t(len)};
        PageEnd<Vyr64fc> x{size_t(len)};
        PageEnd<double> z{size_t(len)};
        for (int32_t i = 0; i < len; ++i) {
            a.get()[i] = {3, float(i)};
            x.get()[i] = {3, double(i)};
        }
        for (auto fn : kAbs32) ASSERT_EQ(fn(a.get(), d.get(), len), vyrOk);
        for (auto fn : kAbs64) ASSERT_EQ(fn(x.get(), z.get(), len), vyrOk);
        EXPECT_EQ(d.get()[0], 3.0f);
    }
}

}  // namespace

// The double method step by step, bit for bit against a scalar model:
// parts whose exponents lie on each side of the head-dropping gap (the
// difference of the patterns' high words at 0x00600000), each side of the
// safe range of the element path, the rescaled extremes, and blocks that
// a special sum sends element by element.
TEST(ComplexAbs, MethodPinsDouble) {
    std::mt19937_64 rng(91);
    std::vector<Vyr64fc> z;
    // Pairs whose high-word gap is exactly 0x00600000 (head kept) or
    // 0x00600001 (head dropped) and whose result depends on that choice.
    const uint64_t onGap[][2] = {
        {0x3EDBA173F44FC69Bull, 0x3E7BA17345538444ull}, {0x4104AD38D2ECFBBAull, 0x40A4AD38151EA36Cull},
        {0x3F6A2347B47954E6ull, 0x3F0A2347743A6501ull}, {0x3F12F5BDCD966904ull, 0x3EB2F5BCF5F5560Aull},
        {0x400829C6BA9F1C00ull, 0x3FA829C5180D2B9Full}, {0x3ECDAAC787F93E5Eull, 0x3E6DAAC599ADEB69ull},
        {0x3FCA648ED6F4CD9Cull, 0x3F6A648CE9AF18BFull}, {0x4016D97CD0EF50E0ull, 0x3FB6D97B388377F9ull}};
    for (const auto& g : onGap) {
        z.push_back({f64(g[0]), f64(g[1])});
        z.push_back({-f64(g[1]), f64(g[0])});
    }
    auto part = [&](int e) {
        const double m = 1 + double(rng() >> 11) * 0x1p-53;
        return rng() & 1 ? -std::ldexp(m, e) : std::ldexp(m, e);
    };
    for (int k = 0; k < 4000; ++k) {
        const int e = int(rng() % 200) - 100;
        // M and m about 6 binades apart: the high-word gap of their patterns
        // just below, at or just above 0x00600000.
        const double M = part(e);
        const uint64_t gap = (uint64_t(0x00600000u) << 32) + (uint64_t(int(rng() % 5) - 2) << 32) + (rng() % 3) - 1;
        const double m = f64((bits(std::fabs(M)) - gap) | (rng() & 1 ? 0x8000000000000000ull : 0));
        z.push_back(rng() & 1 ? Vyr64fc{M, m} : Vyr64fc{m, M});
    }
    for (int k = 0; k < 2000; ++k) z.push_back({part(int(rng() % 80) - 40), part(int(rng() % 80) - 40)});
    for (int k = 0; k < 1000; ++k) {  // across the safe range and the scalings
        const int e = int(rng() % 2) ? 500 + int(rng() % 524) : -(480 + int(rng() % 540));
        z.push_back({part(e), part(e - int(rng() % 30))});
    }
    z.push_back({0x1p-1074, 0x1p-1074});
    z.push_back({3e300, 4e300});
    z.push_back({f64(0x5FE0000000000000ull), 1});
    z.push_back({f64(0x5FDFFFFFFFFFFFFFull), 1});
    z.push_back({f64(0x20B0000000000001ull), 1});
    z.push_back({f64(0x20B0000000000000ull), 1});
    for (size_t len : {z.size(), z.size() - 3}) {
        const std::vector<Vyr64fc> in(z.begin(), z.begin() + long(len));
        const std::vector<double> want = cxmodel::abs64(in);
        for (auto fn : {vyrsAbs_64fc_A26, vyrsAbs_64fc_A50, vyrsAbs_64fc_A53}) {
            const std::vector<double> got = evaluateOk(fn, in);
            size_t bad = 0;
            for (size_t i = 0; i < len; ++i)
                if (!sameBits(got[i], want[i]) && bad++ < 4)
                    ADD_FAILURE() << hex(in[i]) << " got " << hex(got[i]) << " want " << hex(want[i]);
            EXPECT_EQ(bad, 0u);
        }
    }
}

// The single method step by step, bit for bit against a scalar model:
// parts either side of the head-dropping gap (patterns 0x02000000 apart),
// of the element path's safe range, blocks sent element by element by one
// special sum, and the x87 fallback.
TEST(ComplexAbs, MethodPinsSingle) {
    std::mt19937_64 rng(97);
    auto part = [&](int e) {
        const float m = 1 + float(rng() >> 40) * 0x1p-24f;
        return rng() & 1 ? -std::ldexp(m, e) : std::ldexp(m, e);
    };
    std::vector<Vyr32fc> z;
    // Pairs whose patterns lie exactly 0x02000000 apart (head kept) or one
    // more (head dropped) and whose result depends on that choice.
    const uint32_t onGap[][2] = {{0x4927CCF2u, 0x4727CCF2u}, {0x40620769u, 0x3E620769u},
                                 {0x36B57C44u, 0x34B57C44u}, {0x3C87AAEDu, 0x3A87AAEDu},
                                 {0x40620769u, 0x3E620768u}, {0x36B57C44u, 0x34B57C43u},
                                 {0x3C87AAEDu, 0x3A87AAECu}, {0x3FBA818Cu, 0x3DBA818Bu}};
    for (const auto& g : onGap) {
        z.push_back({f32(g[0]), f32(g[1])});
        z.push_back({-f32(g[1]), -f32(g[0])});
    }
    for (int k = 0; k < 4000; ++k) {
        const float M = part(int(rng() % 60) - 30);
        const uint32_t gap = 0x02000000u + uint32_t(int(rng() % 9) - 4);
        const float m = f32(bits(std::fabs(M)) - gap);
        z.push_back(rng() & 1 ? Vyr32fc{M, m} : Vyr32fc{-m, M});
    }
    for (int k = 0; k < 2000; ++k) z.push_back({part(int(rng() % 40) - 20), part(int(rng() % 40) - 20)});
    for (int k = 0; k < 600; ++k) {
        const int e = rng() % 2 ? 60 + int(rng() % 68) : -(60 + int(rng() % 66));
        z.push_back({part(e), part(e - int(rng() % 20))});
    }
    z.push_back({0x1p70f, 0x1p70f});
    z.push_back({f32(0x7F7FFFFF), f32(0x7F7FFFFF)});
    z.push_back({f32(0x5F000000), 1});
    z.push_back({f32(0x5EFFFFFF), 1});
    z.push_back({f32(0x20800001), 1});
    z.push_back({f32(0x20800000), 1});
    z.push_back({f32(0xFFC00123), 1});
    z.push_back({-7, 0});
    for (size_t len : {z.size(), z.size() - 5}) {
        const std::vector<Vyr32fc> in(z.begin(), z.begin() + long(len));
        const std::vector<float> want = cxmodel::abs32(in);
        for (auto fn : {vyrsAbs_32fc_A11, vyrsAbs_32fc_A21, vyrsAbs_32fc_A24}) {
            const std::vector<float> got = evaluateOk(fn, in);
            size_t bad = 0;
            for (size_t i = 0; i < len; ++i)
                if (!sameBits(got[i], want[i]) && bad++ < 4)
                    ADD_FAILURE() << hex(in[i]) << " got " << hex(got[i]) << " want " << hex(want[i]);
            EXPECT_EQ(bad, 0u);
        }
    }
}
