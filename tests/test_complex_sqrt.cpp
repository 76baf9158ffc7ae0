// Complex square root: accuracy of every entry against MPC, the C99 special
// values and the scaling paths as bit patterns checked in a block, in the
// tail and in place, argument checks, the modes left to the caller.
#include <mpc.h>

#include <functional>
#include <random>
#include <vector>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace vyr {
long double extSqrt(long double x);
extern const double extSqrtTable[513];
Vyr64fc cplxSqrt(Vyr64fc z);
Vyr32fc sqrtElem_32fc(Vyr32fc z);
}  // namespace vyr

namespace {

using Fn64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
using Fn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);

const Fn64 kAll64[] = {vyrsSqrt_64fc_A26, vyrsSqrt_64fc_A50, vyrsSqrt_64fc_A53};
const char* const kNames64[] = {"A26", "A50", "A53"};

// Worst error of each part in its own ulps against MPC at 256 bits.
struct PartErr {
    double ulp = 0;
    std::string worst;
};

struct MpcSqrt {
    mpc_t z, r;
    MpcSqrt() {
        mpc_init2(z, 256);
        mpc_init2(r, 256);
    }
    ~MpcSqrt() {
        mpc_clear(z);
        mpc_clear(r);
    }
    template <class T>
    void check(double x, double y, T gre, T gim, PartErr& e) {
        mpc_set_d_d(z, x, y, MPC_RNDNN);
        mpc_sqrt(r, z, MPC_RNDNN);
        const double u0 = ulpError(gre, mpc_realref(r));
        const double u1 = ulpError(gim, mpc_imagref(r));
        const double u = u0 > u1 ? u0 : u1;
        if (u > e.ulp) {
            e.ulp = u;
            e.worst = "x=" + hex(x) + " y=" + hex(y) + " got=" + hex(gre) + "," + hex(gim);
        }
    }
};

// Pairs over the whole finite range: independent random bits (mostly far
// apart in size), and pairs within a few binades of each other.
std::vector<Vyr64fc> samplePairs64(size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<Vyr64fc> v;
    v.reserve(n);
    while (v.size() < n) {
        uint64_t bx = g(), by = g();
        if (v.size() % 2) {
            const int64_t ex = int64_t(bx >> 52 & 0x7FF) + int64_t(g() % 9) - 4;
            by = (by & 0x800FFFFFFFFFFFFFull) | (uint64_t(ex < 1 ? 1 : ex > 2046 ? 2046 : ex) << 52);
        }
        const double x = f64(bx), y = f64(by);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        v.push_back({x, y});
    }
    return v;
}

PartErr measure64(Fn64 fn, const std::vector<Vyr64fc>& in) {
    std::vector<Vyr64fc> out(in.size());
    EXPECT_EQ(fn(in.data(), out.data(), int32_t(in.size())), vyrOk);
    MpcSqrt ref;
    PartErr e;
    for (size_t i = 0; i < in.size(); ++i) ref.check(in[i].re, in[i].im, out[i].re, out[i].im, e);
    logAccuracy(reinterpret_cast<const void*>(fn), e.ulp, in.size(), e.worst, "part");
    return e;
}

TEST(ComplexSqrt64, AccuracyAgainstMpc) {
    const double bound[] = {2.0, 2.0, 1.0};
    std::vector<Vyr64fc> in = samplePairs64(200000, 7);
    // Near the edges of the unscaled range, the dominance thresholds and
    // the subnormal quotients.
    for (double x : {0x1p-459, 0x1p511, 0x1p-1074, 0x1p-1022, 0x1.8p-1000, 3.0, 0x1p1023})
        for (double y : {0x1p-459, 0x1p511, 0x1p-1074, 0x1p-1020, 0x1p-970, 0x1p-57, 0x1p-59, 1.0, 0x1.fffffffffffffp1023})
            for (double sx : {1.0, -1.0})
                for (double sy : {1.0, -1.0}) {
                    in.push_back({sx * x, sy * y});
                    in.push_back({sy * y, sx * x});
                }
    for (int i = 0; i < 3; ++i) {
        const PartErr e = measure64(kAll64[i], in);
        EXPECT_LE(e.ulp, bound[i]) << kNames64[i] << " " << e.worst;
        RecordProperty(std::string("worst_ulp_") + kNames64[i], std::to_string(e.ulp));
        printf("Sqrt_64fc_%s worst %.3f ulp  %s\n", kNames64[i], e.ulp, e.worst.c_str());
    }
}

struct Case64 {
    double x, y;
    uint64_t re, im;  // expected bits; kAnyNan accepts any NaN
};
constexpr uint64_t kAnyNan = 1;

bool sameBits(double got, uint64_t want) {
    if (want == kAnyNan) return std::isnan(got);
    return bits(got) == want;
}

// Each case as element 0..6 of arrays of 1..7 (so in a block and in every
// tail slot, next to ordinary neighbours), and in place.
void checkCases64(Fn64 fn, const char* name, const std::vector<Case64>& cases) {
    for (const Case64& c : cases) {
        for (int len = 1; len <= 7; ++len)
            for (int pos = 0; pos < len; ++pos) {
                std::vector<Vyr64fc> in(len, Vyr64fc{1.5, -2.25}), out(len);
                in[pos] = {c.x, c.y};
                ASSERT_EQ(fn(in.data(), out.data(), len), vyrOk);
                EXPECT_TRUE(sameBits(out[pos].re, c.re) && sameBits(out[pos].im, c.im))
                    << name << " x=" << hex(c.x) << " y=" << hex(c.y) << " len=" << len << " pos=" << pos
                    << " got " << hex(out[pos].re) << ", " << hex(out[pos].im);
                Vyr64fc neighbour;
                Vyr64fc one{1.5, -2.25};
                ASSERT_EQ(fn(&one, &neighbour, 1), vyrOk);
                for (int j = 0; j < len; ++j)
                    if (j != pos)
                        EXPECT_TRUE(bits(out[j].re) == bits(neighbour.re) && bits(out[j].im) == bits(neighbour.im))
                            << name << " neighbour " << j << " of " << hex(c.x) << "," << hex(c.y);
                ASSERT_EQ(fn(in.data(), in.data(), len), vyrOk);
                EXPECT_TRUE(bits(in[pos].re) == bits(out[pos].re) || (std::isnan(in[pos].re) && std::isnan(out[pos].re)));
                EXPECT_TRUE(bits(in[pos].im) == bits(out[pos].im) || (std::isnan(in[pos].im) && std::isnan(out[pos].im)));
            }
    }
}

const uint64_t kPInf = 0x7FF0000000000000ull, kMInf = 0xFFF0000000000000ull;
const uint64_t kP0 = 0, kM0 = 0x8000000000000000ull;

std::vector<Case64> specialCases64() {
    const double inf = kInf64, nan = f64(0x7FF8000000000123ull);
    const uint64_t sqrt2 = bits(0x1.6a09e667f3bcdp+0);
    return {
        {3, 4, bits(2.0), bits(1.0)},
        {-3, 4, bits(1.0), bits(2.0)},
        {-3, -4, bits(1.0), bits(-2.0)},
        {2, 0.0, sqrt2, kP0},
        {-2, -0.0, kP0, sqrt2 | kM0},
        {0.0, -2, bits(1.0), bits(-1.0)},
        {-0.0, 0.0, kP0, kP0},
        {0.0, -0.0, kP0, kM0},
        {-0.0, -8, bits(2.0), bits(-2.0)},
        {inf, 5, kPInf, kP0},
        {inf, -5, kPInf, kM0},
        {-inf, -5, kP0, kMInf},
        {-inf, 2, kP0, kPInf},
        {-inf, -0.0, kP0, kMInf},
        {nan, inf, kPInf, kPInf},
        {nan, -inf, kPInf, kMInf},
        {1, -inf, kPInf, kMInf},
        {-inf, inf, kPInf, kPInf},
        {inf, -inf, kPInf, kMInf},
        {-inf, nan, kAnyNan, kPInf},
        {inf, nan, kPInf, kAnyNan},
        {5, nan, kAnyNan, kAnyNan},
        {nan, 5, kAnyNan, kAnyNan},
        {nan, nan, kAnyNan, kAnyNan},
        // x-dominant with a quotient far in the subnormal range, and the
        // y-dominant path.
        {1e20, 1e-30, bits(1e10), bits(5.000000000000001e-41)},
        {4, 1e-310, bits(2.0), bits(2.5e-311)},
        {1e-30, 1e20, bits(7071067811.865476), bits(7071067811.865476)},
        // Subnormal parts.
        {0x1p-1074, 0.0, bits(0x1p-537), kP0},
        {-0x1p-1074, 0.0, kP0, bits(0x1p-537)},
    };
}

TEST(ComplexSqrt64, SpecialValuesAndPaths) {
    const std::vector<Case64> cases = specialCases64();
    for (int i = 0; i < 3; ++i) checkCases64(kAll64[i], kNames64[i], cases);
}

TEST(ComplexSqrt64, LargeAndTinyPartsAreScaled) {
    MpcSqrt ref;
    for (Fn64 fn : kAll64) {
        const Vyr64fc in[] = {{1e308, 1e308}, {5e-324, 5e-324}, {1e300, 1e300}, {1e-300, 1e-300},
                              {-1e300, 1e-300}, {0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023}};
        Vyr64fc out[6];
        ASSERT_EQ(fn(in, out, 6), vyrOk);
        PartErr e;
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(std::isfinite(out[i].re) && std::isfinite(out[i].im));
            ref.check(in[i].re, in[i].im, out[i].re, out[i].im, e);
        }
        EXPECT_LE(e.ulp, 1.0) << e.worst;
    }
}

TEST(ComplexSqrt64, SubnormalQuotientRaisesUnderflow) {
    for (Fn64 fn : kAll64) {
        MxcsrScope scope(0x1F80);
        clearMxcsrFlags();
        const Vyr64fc in{4, 1e-310};
        Vyr64fc out;
        ASSERT_EQ(fn(&in, &out, 1), vyrOk);
        EXPECT_EQ(bits(out.im), bits(2.5e-311));
        EXPECT_TRUE(mxcsr() & 0x10) << "underflow";
    }
}

// Under the caller's directed rounding and flush modes the roots keep their
// size: the A53 quotient whose correction cancels exactly (to -0 rounding
// down) and the x-dominant root at the top of the range, whose r0 * r0 is
// subnormal (flushed or read as zero), both once gave results hundreds of
// binades off.  An x-dominant quotient a few binades above the smallest
// normal, or a y near the bottom of the range, has subnormal correction
// terms (or a subnormal tail of y) that flush-to-zero drops: a relative
// error of up to 2^-12 until such quotients took the scaled path.
TEST(ComplexSqrt64, CallerModesKeepTheRoots) {
    const Vyr64fc cases[] = {{-5.13e107, 2.9e-165}, {5.13e107, -2.9e-165}, {f64(0x7FD0000000000000), 5e-324},
                             {-f64(0x7FEFFFFFFFFFFFFF), 1e-300}, {f64(0x7FE0000000000000), -1e-20},
                             {f64(0x6D8F217F2A2CCC3E), f64(0x9712B22A7FEF83E5)},   // 5.49e219 - 1.56e-197 i
                             {-f64(0x452FAA443DAADC52), f64(0x84164A8871BD2AC7)},  // -1.91e25 - 5.72e-289 i
                             {1e-250, 0x1.23456789abcdep-1000},
                             {0x1p1000, 0x1.fedcba9876543p-980}};
    for (Fn64 fn : kAll64)
        for (const Vyr64fc& z : cases) {
            Vyr64fc want;
            ASSERT_EQ(fn(&z, &want, 1), vyrOk);
            for (uint32_t m : {uint32_t(kRoundDown), uint32_t(kRoundUp), uint32_t(kRoundZero), uint32_t(kFtz), uint32_t(kDaz),
                               uint32_t(kRoundDown | kFtz | kDaz)}) {
                Vyr64fc got;
                {
                    MxcsrScope scope(0x1F80u | m);
                    ASSERT_EQ(fn(&z, &got, 1), vyrOk);
                }
                // Compared under the default modes: a flush-to-zero would
                // take a difference near the smallest normal as zero.
                const double lim[2] = {std::max(std::abs(want.re) * 1e-14, 1e-323), std::max(std::abs(want.im) * 1e-14, 1e-323)};
                const bool subRe = std::abs(want.re) < 0x1p-1022 && (m & kFtz);
                EXPECT_TRUE(std::abs(got.re - want.re) <= lim[0] || subRe) << hex(z.re) << " mode " << m << " re " << hex(got.re);
                EXPECT_TRUE(std::abs(got.im - want.im) <= lim[1]) << hex(z.re) << " mode " << m << " im " << hex(got.im);
            }
        }
}

TEST(ComplexSqrt64, ArgumentChecks) {
    Vyr64fc buf[2] = {{7, 7}, {7, 7}};
    for (Fn64 fn : kAll64) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(buf, buf + 1, -3), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, buf + 1, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(buf, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(bits(buf[1].re), bits(7.0));
    }
}

TEST(ComplexSqrt64, ModesOfTheCaller) {
    // The element entries change no mode; the vector entry sets the x87 to
    // 53-bit precision for the call only; MXCSR is never touched.
    std::vector<Vyr64fc> in = samplePairs64(13, 3), out(13);
    for (Fn64 fn : kAll64)
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0F7F)}) {
            X87Scope xs(cw);
            MxcsrScope ms(0x7F80);  // round toward zero, no flush
            ASSERT_EQ(fn(in.data(), out.data(), 13), vyrOk);
            EXPECT_EQ(x87cw(), cw);
            EXPECT_EQ(mxcsr() & 0xFFC0u, 0x7F80u);
        }
}

// ------------------------------------------------------------ extended root

long double ld(uint16_t se, uint64_t sig) {
    long double v = 0;
    memcpy(&v, &sig, 8);
    memcpy(reinterpret_cast<char*>(&v) + 8, &se, 2);
    return v;
}
uint16_t seOf(long double v) { uint16_t se; memcpy(&se, reinterpret_cast<char*>(&v) + 8, 2); return se; }
uint64_t sigOf(long double v) { uint64_t s; memcpy(&s, &v, 8); return s; }

// Error of got against sqrt x in units of the 64-bit significand.
double extUlp(long double x, long double got) {
    mpfr_t a, r, g;
    mpfr_inits2(256, a, r, g, (mpfr_ptr)0);
    mpfr_set_ld(a, x, MPFR_RNDN);
    mpfr_sqrt(r, a, MPFR_RNDN);
    mpfr_set_ld(g, got, MPFR_RNDN);
    mpfr_sub(g, g, r, MPFR_RNDN);
    mpfr_abs(g, g, MPFR_RNDN);
    mpfr_mul_2si(g, g, 63 - mpfr_get_exp(r) + 1, MPFR_RNDN);
    const double u = mpfr_get_d(g, MPFR_RNDN);
    mpfr_clears(a, r, g, (mpfr_ptr)0);
    return u;
}

TEST(ExtSqrt, TableRows) {
    const std::pair<int, double> rows[] = {{0, 1.0}, {1, 0.998046875}, {255, 0.7080078125}, {256, 0.70703125},
                                           {257, 0.70556640625}, {511, 0.50048828125}, {512, 0.5}};
    for (auto [j, v] : rows) EXPECT_EQ(vyr::extSqrtTable[j], v) << j;
}

TEST(ExtSqrt, ExactPowersAndSpecials) {
    X87Scope xs(0x037F);
    EXPECT_EQ(vyr::extSqrt(1.0L), 1.0L);
    for (int n = -8000; n <= 8000; n += 97) {
        const long double x = ld(uint16_t(16383 + 2 * n), 0x8000000000000000ull);
        const long double r = vyr::extSqrt(x);
        EXPECT_EQ(seOf(r), 16383 + n) << n;
        EXPECT_EQ(sigOf(r), 0x8000000000000000ull) << n;
    }
    // 2^-16400 is an extended subnormal.
    const long double sub = ld(0, 1ull << 45);
    const long double rs = vyr::extSqrt(sub);
    EXPECT_EQ(seOf(rs), 16383 - 8200);
    EXPECT_EQ(sigOf(rs), 0x8000000000000000ull);
    // 2 takes entry 256, 2 (2 - 2^-63) entry 512.
    EXPECT_LE(extUlp(2.0L, vyr::extSqrt(2.0L)), 0.51);
    const long double top = ld(0x4000, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_LE(extUlp(top, vyr::extSqrt(top)), 0.51);

    EXPECT_EQ(seOf(vyr::extSqrt(-0.0L)), 0x8000);
    EXPECT_EQ(sigOf(vyr::extSqrt(-0.0L)), 0u);
    EXPECT_EQ(vyr::extSqrt(ld(0x7FFF, 0x8000000000000000ull)), ld(0x7FFF, 0x8000000000000000ull));
    for (long double neg : {-2.0L, ld(0x8000, 1), ld(0xFFFF, 0x8000000000000000ull)}) {
        clearX87Flags();
        const long double r = vyr::extSqrt(neg);
        EXPECT_EQ(seOf(r), 0xFFFF);
        EXPECT_EQ(sigOf(r), 0xC000000000000000ull);  // the default NaN
        EXPECT_TRUE(x87sw() & 1) << "invalid";
    }
    const long double snan = ld(0x7FFF, 0xA000000000000001ull);
    clearX87Flags();
    const long double q = vyr::extSqrt(snan);
    EXPECT_EQ(sigOf(q), 0xE000000000000001ull);
    EXPECT_TRUE(x87sw() & 1);
    clearX87Flags();
}

TEST(ExtSqrt, AccuracyOverTheRange) {
    X87Scope xs(0x037F);
    std::mt19937_64 g(11);
    double worst = 0;
    uint16_t worstSe = 0;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t sig = g() | 0x8000000000000000ull;
        const uint16_t se = uint16_t(1 + g() % 32766);
        const long double x = ld(se, i % 50 == 0 ? sig >> (1 + g() % 62) : sig);
        const long double xx = i % 50 == 0 ? ld(0, sig >> (1 + g() % 62)) : x;
        const double u = extUlp(xx, vyr::extSqrt(xx));
        if (u > worst) {
            worst = u;
            worstSe = seOf(xx);
        }
    }
    printf("extSqrt worst %.3f ulp of 64 bits (exponent word %04X)\n", worst, worstSe);
    // Two roundings of the final sum and product, each up to half a unit,
    // on top of the residual's: about one and a half units at worst.
    EXPECT_LE(worst, 1.6);
}

// ------------------------------------------------------------ double kernel

TEST(ComplexSqrtKernel, SpecialValuesAndSigns) {
    X87Scope xs(0x037F);
    const double inf = kInf64, nan = kNan64;
    const Case64 cases[] = {
        {3, 4, bits(2.0), bits(1.0)},
        {-3, 4, bits(1.0), bits(2.0)},
        {-3, -4, bits(1.0), bits(-2.0)},
        {-4, 0.0, kP0, bits(2.0)},
        {-4, -0.0, kP0, bits(-2.0)},
        {4, -0.0, bits(2.0), kM0},
        {0.0, 0.0, kP0, kP0},
        {-0.0, -0.0, kP0, kM0},
        {0.0, 2, bits(1.0), bits(1.0)},
        {-0.0, -8, bits(2.0), bits(-2.0)},
        {nan, inf, kPInf, kPInf},
        {nan, -inf, kPInf, kMInf},
        {inf, -inf, kPInf, kMInf},
        {-inf, inf, kPInf, kPInf},
        {7, -inf, kPInf, kMInf},
        {-inf, 2, kP0, kPInf},
        {-inf, -0.0, kP0, kMInf},
        {inf, -2, kPInf, kM0},
        {-inf, nan, kAnyNan, kPInf},
        {inf, nan, kPInf, kAnyNan},
        {nan, 1, kAnyNan, kAnyNan},
        {1, nan, kAnyNan, kAnyNan},
        {0x1p-1074, 0.0, bits(0x1p-537), kP0},
    };
    for (const Case64& c : cases) {
        const Vyr64fc r = vyr::cplxSqrt({c.x, c.y});
        EXPECT_TRUE(sameBits(r.re, c.re) && sameBits(r.im, c.im))
            << hex(c.x) << "," << hex(c.y) << " got " << hex(r.re) << "," << hex(r.im);
    }
    const double big = 0x1.fffffffffffffp1023;
    const Vyr64fc r = vyr::cplxSqrt({big, big});
    EXPECT_NEAR(r.re / 1.4731e154, 1.0, 1e-4);
    EXPECT_NEAR(r.im / 6.1018e153, 1.0, 1e-4);
}

TEST(ComplexSqrtKernel, AccuracyAndUnderflow) {
    X87Scope xs(0x037F);
    const std::vector<Vyr64fc> in = samplePairs64(100000, 5);
    MpcSqrt ref;
    PartErr e;
    for (const Vyr64fc& z : in) {
        const Vyr64fc r = vyr::cplxSqrt(z);
        ref.check(z.re, z.im, r.re, r.im, e);
    }
    printf("cplxSqrt worst %.3f ulp  %s\n", e.ulp, e.worst.c_str());
    EXPECT_LE(e.ulp, 0.51) << e.worst;

    MxcsrScope ms(0x1F80);
    clearMxcsrFlags();
    const Vyr64fc u = vyr::cplxSqrt({1, 1e-310});
    EXPECT_EQ(bits(u.im), bits(5e-311));
    EXPECT_TRUE(mxcsr() & 0x10);
    clearMxcsrFlags();
    const Vyr32fc f = vyr::sqrtElem_32fc({1.0f, 1e-38f});
    EXPECT_EQ(bits(f.im), bits(5e-39f));
    EXPECT_TRUE(mxcsr() & 0x10);
    const Vyr32fc g = vyr::sqrtElem_32fc({-1.0f, -0.0f});
    EXPECT_EQ(bits(g.re), 0u);
    EXPECT_EQ(bits(g.im), bits(-1.0f));
}

// ------------------------------------------------------------ single entries

const Fn32 kAll32[] = {vyrsSqrt_32fc_A11, vyrsSqrt_32fc_A21, vyrsSqrt_32fc_A24};
const char* const kNames32[] = {"A11", "A21", "A24"};

std::vector<Vyr32fc> samplePairs32(size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<Vyr32fc> v;
    v.reserve(n);
    while (v.size() < n) {
        const uint64_t r = g();
        uint32_t bx = uint32_t(r), by = uint32_t(r >> 32);
        if (v.size() % 2) {
            const int32_t ex = int32_t(bx >> 23 & 0xFF) + int32_t(g() % 9) - 4;
            by = (by & 0x807FFFFFu) | (uint32_t(ex < 1 ? 1 : ex > 254 ? 254 : ex) << 23);
        }
        const float x = f32(bx), y = f32(by);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        v.push_back({x, y});
    }
    return v;
}

TEST(ComplexSqrt32, AccuracyAgainstMpc) {
    const double bound[] = {8.0, 8.0, 1.0};
    std::vector<Vyr32fc> in = samplePairs32(200000, 9);
    for (float x : {0x1p-126f, 0x1.000002p-126f, 0x1p127f, 0x1.fffffep126f, 0x1p-149f, 1.0f, 0x1p-30f, 0x1p30f})
        for (float y : {0x1p-126f, 0x1.000002p-126f, 0x1p127f, 0x1.fffffep126f, 0x1p-149f, 1.0f, 0x1p-31f, 0.0f})
            for (float sx : {1.0f, -1.0f})
                for (float sy : {1.0f, -1.0f}) {
                    in.push_back({sx * x, sy * y});
                    in.push_back({sy * y, sx * x});
                }
    for (int i = 0; i < 3; ++i) {
        std::vector<Vyr32fc> out(in.size());
        ASSERT_EQ(kAll32[i](in.data(), out.data(), int32_t(in.size())), vyrOk);
        MpcSqrt ref;
        PartErr e;
        for (size_t j = 0; j < in.size(); ++j) ref.check(in[j].re, in[j].im, out[j].re, out[j].im, e);
        logAccuracy(reinterpret_cast<const void*>(kAll32[i]), e.ulp, in.size(), e.worst, "part");
        printf("Sqrt_32fc_%s worst %.3f ulp  %s\n", kNames32[i], e.ulp, e.worst.c_str());
        EXPECT_LE(e.ulp, bound[i]) << kNames32[i] << " " << e.worst;
    }
}

struct Case32 {
    float x, y;
    uint32_t re, im;  // kAnyNan32 accepts any NaN
};
constexpr uint32_t kAnyNan32 = 1;
// Exact for NaN, infinite and zero expectations; within tol units of the
// last place for other values (the 21-bit entries are not exact for them).
bool sameBits32(float got, uint32_t want, uint32_t tol = 0) {
    if (want == kAnyNan32) return std::isnan(got);
    if ((want & 0x7FFFFFFFu) == 0 || (want & 0x7F800000u) == 0x7F800000u || tol == 0) return bits(got) == want;
    const uint32_t g = bits(got);
    if ((g ^ want) >> 31) return false;
    return (g > want ? g - want : want - g) <= tol;
}

// Each case at positions 0..18 of arrays of 1..19 elements (block, both
// halves, tail) among ordinary neighbours, and in place.
void checkCases32(Fn32 fn, const char* name, const std::vector<Case32>& cases, uint32_t tol) {
    const Vyr32fc filler{1.5f, -2.25f};
    Vyr32fc fref;
    ASSERT_EQ(fn(&filler, &fref, 1), vyrOk);
    for (const Case32& c : cases)
        for (int len : {1, 2, 3, 16, 17, 19})
            for (int pos = 0; pos < len; ++pos) {
                std::vector<Vyr32fc> in(len, filler), out(len);
                in[pos] = {c.x, c.y};
                ASSERT_EQ(fn(in.data(), out.data(), len), vyrOk);
                EXPECT_TRUE(sameBits32(out[pos].re, c.re, tol) && sameBits32(out[pos].im, c.im, tol))
                    << name << " x=" << hex(c.x) << " y=" << hex(c.y) << " len=" << len << " pos=" << pos
                    << " got " << hex(out[pos].re) << ", " << hex(out[pos].im);
                for (int j = 0; j < len; ++j)
                    if (j != pos) EXPECT_TRUE(bits(out[j].re) == bits(fref.re) && bits(out[j].im) == bits(fref.im)) << name;
                ASSERT_EQ(fn(in.data(), in.data(), len), vyrOk);
                EXPECT_TRUE(bits(in[pos].re) == bits(out[pos].re) || (std::isnan(in[pos].re) && std::isnan(out[pos].re)));
                EXPECT_TRUE(bits(in[pos].im) == bits(out[pos].im) || (std::isnan(in[pos].im) && std::isnan(out[pos].im)));
            }
}

TEST(ComplexSqrt32, SpecialValuesInBlockTailAndInPlace) {
    const float inf = kInf32, nan = f32(0x7FC00123);
    const uint32_t pinf = 0x7F800000, minf = 0xFF800000, p0 = 0, m0 = 0x80000000;
    const std::vector<Case32> cases = {
        {3, 4, bits(2.0f), bits(1.0f)},
        {-3, -4, bits(1.0f), bits(-2.0f)},
        {0.0f, 0.0f, p0, p0},
        {-0.0f, -0.0f, p0, m0},
        {-4, -0.0f, p0, bits(-2.0f)},
        {4, -0.0f, bits(2.0f), m0},
        {0.0f, -2, bits(1.0f), bits(-1.0f)},
        {nan, inf, pinf, pinf},
        {-inf, 1, p0, pinf},
        {inf, -1, pinf, m0},
        {-inf, nan, kAnyNan32, pinf},
        {inf, nan, pinf, kAnyNan32},
        {nan, 1, kAnyNan32, kAnyNan32},
        {1, nan, kAnyNan32, kAnyNan32},
        {5, -inf, pinf, minf},
        {1.0f, 1e-38f, bits(1.0f), bits(5e-39f)},
        {-1.0f, -0.0f, p0, bits(-1.0f)},
    };
    for (int i = 0; i < 3; ++i) checkCases32(kAll32[i], kNames32[i], cases, i < 2 ? 8 : 0);
}

TEST(ComplexSqrt32, ScreenBoundariesAgreeWithTheExactPath) {
    // A rejected element gets exactly the kernel's value; the boundary
    // parts of each variant are listed with whether the screen takes them.
    X87Scope xs(0x037F);
    struct B {
        float v;
        bool a21, a24;  // accepted by A11/A21, by A24
    };
    const B parts[] = {{0x1p127f, false, true}, {0x1.fffffep126f, true, true}, {0x1p-126f, false, false},
                       {0x1.000002p-126f, true, true}, {0x1p-140f, false, false}, {0.0f, true, false}};
    for (const B& p : parts)
        for (float other : {1.5f, -0x1p100f}) {
            const Vyr32fc zs[] = {{p.v, other}, {other, p.v}, {-p.v, other}};
            for (const Vyr32fc& z : zs) {
                const Vyr32fc want = vyr::sqrtElem_32fc(z);
                for (int i = 0; i < 3; ++i) {
                    const bool accepted = i < 2 ? p.a21 : p.a24;
                    Vyr32fc got;
                    ASSERT_EQ(kAll32[i](&z, &got, 1), vyrOk);
                    if (!accepted)
                        EXPECT_TRUE(bits(got.re) == bits(want.re) && bits(got.im) == bits(want.im))
                            << kNames32[i] << " " << hex(z.re) << "," << hex(z.im);
                    EXPECT_TRUE(std::isfinite(got.re) && std::isfinite(got.im));
                }
            }
        }
    // Far apart parts are accepted and keep both scales.
    for (Fn32 fn : kAll32) {
        const Vyr32fc in[] = {{1e-30f, 1e30f}, {1e30f, 1e-30f}, {1.5e38f, 1.5e38f}, {-1.5e38f, 1.5e38f}};
        Vyr32fc out[4];
        ASSERT_EQ(fn(in, out, 4), vyrOk);
        EXPECT_NEAR(out[0].re / 7.0711e14f, 1.0f, 1e-4f);
        EXPECT_NEAR(out[0].im / 7.0711e14f, 1.0f, 1e-4f);
        EXPECT_NEAR(out[1].re / 1e15f, 1.0f, 1e-4f);
        EXPECT_LT(out[1].im, 1e-40f);
        EXPECT_NEAR(out[2].re / 1.3456e19f, 1.0f, 1e-4f);
        EXPECT_NEAR(out[2].im / 5.5737e18f, 1.0f, 1e-4f);
        EXPECT_NEAR(out[3].re / 5.5737e18f, 1.0f, 1e-4f);
        EXPECT_NEAR(out[3].im / 1.3456e19f, 1.0f, 1e-4f);
    }
}

TEST(ComplexSqrt32, NamesChecksAndModes) {
    const std::vector<Vyr32fc> in = samplePairs32(37, 4);
    std::vector<Vyr32fc> a(37), b(37);
    ASSERT_EQ(vyrsSqrt_32fc_A11(in.data(), a.data(), 37), vyrOk);
    ASSERT_EQ(vyrsSqrt_32fc_A21(in.data(), b.data(), 37), vyrOk);
    EXPECT_EQ(memcmp(a.data(), b.data(), sizeof(Vyr32fc) * 37), 0);
    Vyr32fc buf[2] = {{7, 7}, {7, 7}};
    for (Fn32 fn : kAll32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, buf + 1, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(buf, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(bits(buf[1].re), bits(7.0f));
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0C7F)}) {
            X87Scope xs(cw);
            MxcsrScope ms(0x7F80);
            ASSERT_EQ(fn(in.data(), a.data(), 37), vyrOk);
            EXPECT_EQ(x87cw(), cw);
            EXPECT_EQ(mxcsr() & 0xFFC0u, 0x7F80u);
        }
    }
}

TEST(ComplexSqrt, WritesNothingPastTheLastElement) {
    // Tails computed in padded local blocks (A11/A21: 16, A24: pairs,
    // A53: 4) store only the real elements.
    const std::vector<Vyr32fc> s32 = samplePairs32(40, 2);
    const std::vector<Vyr64fc> s64 = samplePairs64(40, 2);
    for (int len : {1, 2, 3, 5, 7, 15, 17, 31, 33}) {
        for (Fn32 fn : kAll32) {
            std::vector<Vyr32fc> out(len + 3, Vyr32fc{-7.0f, -7.0f});
            ASSERT_EQ(fn(s32.data(), out.data(), len), vyrOk);
            for (int j = len; j < len + 3; ++j) EXPECT_EQ(bits(out[j].re), bits(-7.0f)) << len;
        }
        for (Fn64 fn : kAll64) {
            std::vector<Vyr64fc> out(len + 3, Vyr64fc{-7.0, -7.0});
            ASSERT_EQ(fn(s64.data(), out.data(), len), vyrOk);
            for (int j = len; j < len + 3; ++j) EXPECT_EQ(bits(out[j].im), bits(-7.0)) << len;
        }
    }
}

}  // namespace

namespace {

// A26 and A50 take four elements at once where all four lie on the
// unscaled main path, element by element otherwise; A53 runs blocks of four
// two at a time and recomputes infinite and NaN elements afterwards.  A
// whole-array call must give each element the bits of a call on that
// element alone, wherever the element sits in its block and whatever its
// neighbours are; and a destination that overlaps the source one element
// off must see the results of a loop over the elements in ascending order
// (A26, A50) or over the blocks of four in ascending order (A53).
TEST(ComplexSqrt64, BlocksAgreeWithSingleElementsAndOverlapKeepsOrder) {
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    const Vyr64fc odd[] = {{1e20, 1e-30}, {1e-30, 1e20}, {0.0, -2.0}, {-2.0, -0.0}, {1e300, 1e300},
                           {f64(0x7FF8000000000000ull), 1.0}, {-INFINITY, 3.0}, {1e-300, 4e-300}};
    std::vector<Vyr64fc> in(203);
    for (size_t i = 0; i < in.size(); ++i) in[i] = {u(g), u(g)};
    for (size_t i = 0; i < 8; ++i) in[13 + 23 * i] = odd[i];  // every lane position of a block
    for (int f = 0; f < 3; ++f) {
        const Fn64 fn = kAll64[f];
        const int32_t step = f == 2 ? 4 : 1;
        std::vector<Vyr64fc> all(in.size()), one(in.size());
        ASSERT_EQ(fn(in.data(), all.data(), int32_t(in.size())), vyrOk);
        for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(fn(&in[i], &one[i], 1), vyrOk);
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_EQ(bits(all[i].re), bits(one[i].re)) << kNames64[f] << " element " << i;
            EXPECT_EQ(bits(all[i].im), bits(one[i].im)) << kNames64[f] << " element " << i;
        }
        const int32_t n = 40;
        for (int shift : {1, -1}) {
            std::vector<Vyr64fc> buf(in.begin(), in.begin() + n + 1), ref = buf;
            Vyr64fc* src = buf.data() + (shift < 0 ? 1 : 0);
            ASSERT_EQ(fn(src, src + shift, n), vyrOk);
            Vyr64fc* rs = ref.data() + (shift < 0 ? 1 : 0);
            for (int32_t i = 0; i < n; i += step) ASSERT_EQ(fn(rs + i, rs + i + shift, step), vyrOk);
            for (int32_t i = 0; i <= n; ++i) {
                EXPECT_EQ(bits(buf[i].re), bits(ref[i].re)) << kNames64[f] << " shift " << shift << " at " << i;
                EXPECT_EQ(bits(buf[i].im), bits(ref[i].im)) << kNames64[f] << " shift " << shift << " at " << i;
            }
        }
    }
}

}  // namespace
