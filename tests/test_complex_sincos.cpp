// Complex Sin and Cos of singles and doubles: accuracy against MPC, the
// quarter-turn relation to Sinh and Cosh bit for bit (signs of zeros and
// infinities, NaN payloads), C99 special values, identical accuracy names
// and the entry checks.
#include <math.h>
#include <mpc.h>

#include <vector>

#include "support/cx_elem_check.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

// Checks complex sine and cosine through their link to the hyperbolic pair: with iz = -y + ix, sin
// z is sinh(iz) divided by i and cos z is cosh(iz). Random ranges are held to error bounds against
// a multiprecision reference, then the rotation test ties the results to Sinh and Cosh exactly,
// and a table fixes the special values. A check usually calls a single accuracy name of a
// function. The frame test shows that the three names agree, which is what lets one of them speak
// for the others.
TEST(CsincosAccuracy, DoublesAndSingles) {
    // The ranges strain different factors of sin z = sin x cosh y + i cos x sinh y. Large x needs
    // an accurate reduction by multiples of pi/2, tiny y needs sinh y to keep its relative
    // accuracy, and |y| < 700 keeps cosh y, about 5e303 at the edge, inside the double range.
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|x| < 4, |y| < 2", grid(U(-4, 4, 60000, 1), U(-2, 2, 60000, 2))},
        {"|x| < 1e4, |y| < 700", grid(U(-1e4, 1e4, 60000, 3), U(-700, 700, 60000, 4))},
        {"tiny y", grid(U(-10, 10, 40000, 5), bothSigns(sampleBits(1e-300, 0.5, 20000, 6)))},
        {"large x", grid(bothSigns(sampleBits(1e6, 1e300, 20000, 7)), U(-3, 3, 40000, 8))},
    };
    for (const auto& rg : rs) {
        const double s = measure<double>(vyrsSin_64fc_A53, mpc_sin, rg.second).ulp;
        const double c = measure<double>(vyrsCos_64fc_A26, mpc_cos, rg.second).ulp;
        std::cout << rg.first << ": sin " << s << " ulp, cos " << c << " ulp\n";
        // A correctly rounded part is off by at most 0.5 ulp, so this bound leaves 0.002 ulp for
        // everything that happens before the final rounding.
        EXPECT_LE(s, 0.502) << rg.first;
        EXPECT_LE(c, 0.502) << rg.first;
    }
    // |y| < 90 reaches slightly past 89.4, where cosh y alone leaves the range of a single.
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs32 = {
        {"|x| < 4, |y| < 2", grid(U(-4, 4, 60000, 11), U(-2, 2, 60000, 12))},
        {"|x| < 1e6, |y| < 90", grid(U(-1e6, 1e6, 60000, 13), U(-90, 90, 60000, 14))},
    };
    for (const auto& rg : rs32) {
        const double s = measure<float>(vyrsSin_32fc_A11, mpc_sin, rg.second).ulp;
        const double c = measure<float>(vyrsCos_32fc_A24, mpc_cos, rg.second).ulp;
        std::cout << rg.first << " (single): sin " << s << " ulp, cos " << c << " ulp\n";
        EXPECT_LE(s, 0.5001) << rg.first;
        EXPECT_LE(c, 0.5001) << rg.first;
    }
}

// Changes the sign of numbers, zeros and infinities, but hands a NaN back untouched, so its sign
// and payload survive the rotation.
double flip(double d) { return isnan(d) ? d : f64(bits(d) ^ 0x8000000000000000ull); }

TEST(CsincosRotation, MatchesHyperbolicBitForBit) {
    const double inf = INFINITY;
    const double nanA = f64(0x7FF8000000000123ull), nanB = f64(0xFFF80000000ABCDEull);
    std::vector<Vyr64fc> z = grid(U(-30, 30, 3000, 21), U(-800, 800, 3000, 22));
    // Pairing the eleven values with each other adds 121 points, so signed zeros, infinities and
    // two distinct NaNs meet in both parts.
    const double sp[] = {0.0, -0.0, 1.0, -2.0, 5e-324, 3000.0, -1e300, inf, -inf, nanA, nanB};
    for (double a : sp)
        for (double b : sp) z.push_back({a, b});
    const size_t n = z.size();
    std::vector<Vyr64fc> rot(n), s(n), c(n), sh(n), ch(n);
    // Multiplies by i: 1 + 2i becomes -2 + 1i.
    for (size_t i = 0; i < n; ++i) rot[i] = {flip(z[i].im), z[i].re};
    ASSERT_EQ(vyrsSin_64fc_A50(z.data(), s.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsCos_64fc_A53(z.data(), c.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsSinh_64fc_A53(rot.data(), sh.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsCosh_64fc_A53(rot.data(), ch.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) {
        // Bit patterns are compared because == takes -0 for +0 and fails on equal NaNs.
        EXPECT_EQ(bits(s[i].re), bits(sh[i].im)) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(s[i].im), bits(flip(sh[i].re))) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(c[i].re), bits(ch[i].re)) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(c[i].im), bits(ch[i].im)) << hex(z[i].re) << " " << hex(z[i].im);
    }
    // A NaN part keeps its payload through the rotation.
    const Vyr64fc q = {0.0, nanA};
    Vyr64fc r;
    vyrsSin_64fc_A26(&q, &r, 1);
    // The real part is sin 0 times cosh y and has to stay an exact +0 although y is NaN.
    EXPECT_EQ(bits(r.re), 0u);
    EXPECT_EQ(bits(r.im), bits(nanA));
}

TEST(CsincosSpecial, C99Values) {
    const double inf = INFINITY, nan = NAN;
    struct K {
        double x, y;
        bool cosine;
        uint64_t re, im;  // a NaN pattern matches any NaN
    };
    const uint64_t P0 = 0, N0 = 0x8000000000000000ull, PI_ = 0x7FF0000000000000ull, NI = 0xFFF0000000000000ull,
                   NA = 0x7FF8000000000000ull, ONE = 0x3FF0000000000000ull;
    // Signs follow the factors: for sin(2 + i inf), sin 2 > 0 and cos 2 < 0 give (+inf, -inf).
    const std::vector<K> ks = {
        {+0.0, +0.0, false, P0, P0},  {-0.0, +0.0, false, N0, P0}, {+0.0, -0.0, false, P0, N0},
        {+0.0, +0.0, true, ONE, N0},  {-0.0, +0.0, true, ONE, P0}, {+0.0, nan, false, P0, NA},
        {nan, 0.0, true, NA, P0},     {nan, -0.0, true, NA, N0},    {+0.0, inf, false, P0, PI_},
        {+0.0, inf, true, PI_, N0},   {+0.0, -inf, true, PI_, P0},  {inf, 0.0, false, NA, P0},
        {inf, 0.0, true, NA, N0},     {1.0, inf, true, PI_, NI},    {2.0, inf, false, PI_, NI},
        {nan, inf, false, NA, PI_},   {nan, 1.0, false, NA, NA},    {1.0, 800, true, PI_, NI},
        {0.5, 2048, false, PI_, PI_},
    };
    for (const K& k : ks) {
        const Vyr64fc z = {k.x, k.y};
        Vyr64fc r;
        ASSERT_EQ((k.cosine ? vyrsCos_64fc_A50 : vyrsSin_64fc_A26)(&z, &r, 1), vyrOk);
        auto same = [](double g, uint64_t w) { return isnan(f64(w)) ? isnan(g) : bits(g) == w; };
        EXPECT_TRUE(same(r.re, k.re) && same(r.im, k.im)) << (k.cosine ? "cos(" : "sin(") << hex(k.x) << ", "
                                                          << hex(k.y) << ") = (" << hex(r.re) << ", " << hex(r.im)
                                                          << ")";
    }
}

TEST(CsincosFrame, ChecksAndIdenticalNames) {
    Vyr64fc d64[2];
    Vyr32fc d32[2];
    for (CxFn64 f : {vyrsSin_64fc_A26, vyrsCos_64fc_A53}) {
        // Length is judged before the pointers, so two null pointers with length 0 still report
        // the bad length.
        EXPECT_EQ(f(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f(nullptr, d64, 2), vyrErrNullPointer);
    }
    for (CxFn32 f : {vyrsSin_32fc_A24, vyrsCos_32fc_A11}) {
        EXPECT_EQ(f(nullptr, d32, -3), vyrErrBadLength);
        EXPECT_EQ(f(reinterpret_cast<const Vyr32fc*>(d64), nullptr, 2), vyrErrNullPointer);
    }
    const std::vector<Vyr64fc> z = grid(U(-100, 100, 2000, 31), U(-40, 40, 2000, 32));
    std::vector<Vyr32fc> z32(z.size());
    for (size_t i = 0; i < z.size(); ++i) z32[i] = {float(z[i].re), float(z[i].im)};
    for (auto g : {std::vector<CxFn64>{vyrsSin_64fc_A26, vyrsSin_64fc_A50, vyrsSin_64fc_A53},
                   std::vector<CxFn64>{vyrsCos_64fc_A26, vyrsCos_64fc_A50, vyrsCos_64fc_A53}})
        expectNamesAgree(g, z);
    for (auto g : {std::vector<CxFn32>{vyrsSin_32fc_A11, vyrsSin_32fc_A21, vyrsSin_32fc_A24},
                   std::vector<CxFn32>{vyrsCos_32fc_A11, vyrsCos_32fc_A21, vyrsCos_32fc_A24}}) {
        const std::vector<Vyr32fc> a = expectNamesAgree(g, z32);
        std::vector<Vyr32fc> ip = z32;
        // Source and destination are the same array here; working on a copy keeps z32 intact for
        // the next group.
        g[2](ip.data(), ip.data(), int32_t(ip.size()));
        EXPECT_EQ(memcmp(a.data(), ip.data(), a.size() * sizeof(Vyr32fc)), 0);
    }
}

// Every caller MXCSR mode, through the rotation onto the hyperbolic kernels.
TEST(CsincosModes, EveryCallerMode) {
    // A21 and A50 are not run here; they rest on the name agreement shown in the frame test.
    checkFamilyModes(ModeFamily{"sin", mpc_sin, false, hypLandmarks()}, "Sin",
                     {vyrsSin_32fc_A11, vyrsSin_32fc_A24, vyrsSin_64fc_A26, vyrsSin_64fc_A53});
    checkFamilyModes(ModeFamily{"cos", mpc_cos, false, hypLandmarks()}, "Cos",
                     {vyrsCos_32fc_A11, vyrsCos_32fc_A24, vyrsCos_64fc_A26, vyrsCos_64fc_A53});
}

}  // namespace
