// Complex Sin and Cos of singles and doubles: accuracy against MPC, the
// quarter-turn relation to Sinh and Cosh bit for bit (signs of zeros and
// infinities, NaN payloads), C99 special values, identical accuracy names
// and the entry checks.
#include <math.h>
#include <mpc.h>

#include <vector>

#include "support/cxhyp_modes.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using Fn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);
using Fn64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
using MpcFn = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

std::vector<double> U(double lo, double hi, size_t n, uint64_t seed) { return sampleUniform(lo, hi, n, seed); }

std::vector<Vyr64fc> grid(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<Vyr64fc> z(x.size());
    for (size_t i = 0; i < z.size(); ++i) z[i] = {x[i], y[i % y.size()]};
    return z;
}

// Worst ulp of a part against MPC at 320 bits; parts outside the normal
// range of the type are left to the value tables.
template <class T, class C>
double measure(VyrStatus (*fn)(const C*, C*, int32_t), MpcFn ref, const std::vector<Vyr64fc>& z) {
    std::vector<C> in(z.size()), out(z.size());
    for (size_t i = 0; i < z.size(); ++i) in[i] = {T(z[i].re), T(z[i].im)};
    EXPECT_EQ(fn(in.data(), out.data(), int32_t(in.size())), vyrOk);
    mpc_t a, r;
    mpc_init2(a, 320);
    mpc_init2(r, 320);
    double worst = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        mpc_set_d_d(a, double(in[i].re), double(in[i].im), MPC_RNDNN);
        ref(r, a, MPC_RNDNN);
        const T got[2] = {out[i].re, out[i].im};
        for (int k = 0; k < 2; ++k) {
            mpfr_srcptr part = k == 0 ? mpc_realref(r) : mpc_imagref(r);
            if (!mpfr_regular_p(part)) continue;
            const double m = fabs(mpfr_get_d(part, MPFR_RNDN));
            if (m > (sizeof(T) == 4 ? 3.4e38 : 1.79e308) || m < (sizeof(T) == 4 ? 1.2e-38 : 2.3e-308)) continue;
            worst = std::max(worst, ulpError(got[k], part));
        }
    }
    mpc_clear(a);
    mpc_clear(r);
    logAccuracy(reinterpret_cast<const void*>(fn), worst, in.size(), "", "part");
    return worst;
}

TEST(CsincosAccuracy, DoublesAndSingles) {
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|x| < 4, |y| < 2", grid(U(-4, 4, 60000, 1), U(-2, 2, 60000, 2))},
        {"|x| < 1e4, |y| < 700", grid(U(-1e4, 1e4, 60000, 3), U(-700, 700, 60000, 4))},
        {"tiny y", grid(U(-10, 10, 40000, 5), bothSigns(sampleBits(1e-300, 0.5, 20000, 6)))},
        {"large x", grid(bothSigns(sampleBits(1e6, 1e300, 20000, 7)), U(-3, 3, 40000, 8))},
    };
    for (const auto& rg : rs) {
        const double s = measure<double>(vyrsSin_64fc_A53, mpc_sin, rg.second);
        const double c = measure<double>(vyrsCos_64fc_A26, mpc_cos, rg.second);
        std::cout << rg.first << ": sin " << s << " ulp, cos " << c << " ulp\n";
        EXPECT_LE(s, 0.502) << rg.first;
        EXPECT_LE(c, 0.502) << rg.first;
    }
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs32 = {
        {"|x| < 4, |y| < 2", grid(U(-4, 4, 60000, 11), U(-2, 2, 60000, 12))},
        {"|x| < 1e6, |y| < 90", grid(U(-1e6, 1e6, 60000, 13), U(-90, 90, 60000, 14))},
    };
    for (const auto& rg : rs32) {
        const double s = measure<float>(vyrsSin_32fc_A11, mpc_sin, rg.second);
        const double c = measure<float>(vyrsCos_32fc_A24, mpc_cos, rg.second);
        std::cout << rg.first << " (single): sin " << s << " ulp, cos " << c << " ulp\n";
        EXPECT_LE(s, 0.5001) << rg.first;
        EXPECT_LE(c, 0.5001) << rg.first;
    }
}

double flip(double d) { return isnan(d) ? d : f64(bits(d) ^ 0x8000000000000000ull); }

TEST(CsincosRotation, MatchesHyperbolicBitForBit) {
    const double inf = INFINITY;
    const double nanA = f64(0x7FF8000000000123ull), nanB = f64(0xFFF80000000ABCDEull);
    std::vector<Vyr64fc> z = grid(U(-30, 30, 3000, 21), U(-800, 800, 3000, 22));
    const double sp[] = {0.0, -0.0, 1.0, -2.0, 5e-324, 3000.0, -1e300, inf, -inf, nanA, nanB};
    for (double a : sp)
        for (double b : sp) z.push_back({a, b});
    const size_t n = z.size();
    std::vector<Vyr64fc> rot(n), s(n), c(n), sh(n), ch(n);
    for (size_t i = 0; i < n; ++i) rot[i] = {flip(z[i].im), z[i].re};
    ASSERT_EQ(vyrsSin_64fc_A50(z.data(), s.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsCos_64fc_A53(z.data(), c.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsSinh_64fc_A53(rot.data(), sh.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsCosh_64fc_A53(rot.data(), ch.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(bits(s[i].re), bits(sh[i].im)) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(s[i].im), bits(flip(sh[i].re))) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(c[i].re), bits(ch[i].re)) << hex(z[i].re) << " " << hex(z[i].im);
        EXPECT_EQ(bits(c[i].im), bits(ch[i].im)) << hex(z[i].re) << " " << hex(z[i].im);
    }
    // A NaN part keeps its payload through the rotation.
    const Vyr64fc q = {0.0, nanA};
    Vyr64fc r;
    vyrsSin_64fc_A26(&q, &r, 1);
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
    for (Fn64 f : {vyrsSin_64fc_A26, vyrsCos_64fc_A53}) {
        EXPECT_EQ(f(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f(nullptr, d64, 2), vyrErrNullPointer);
    }
    for (Fn32 f : {vyrsSin_32fc_A24, vyrsCos_32fc_A11}) {
        EXPECT_EQ(f(nullptr, d32, -3), vyrErrBadLength);
        EXPECT_EQ(f(reinterpret_cast<const Vyr32fc*>(d64), nullptr, 2), vyrErrNullPointer);
    }
    const std::vector<Vyr64fc> z = grid(U(-100, 100, 2000, 31), U(-40, 40, 2000, 32));
    std::vector<Vyr32fc> z32(z.size());
    for (size_t i = 0; i < z.size(); ++i) z32[i] = {float(z[i].re), float(z[i].im)};
    for (auto g : {std::vector<Fn64>{vyrsSin_64fc_A26, vyrsSin_64fc_A50, vyrsSin_64fc_A53},
                   std::vector<Fn64>{vyrsCos_64fc_A26, vyrsCos_64fc_A50, vyrsCos_64fc_A53}}) {
        std::vector<Vyr64fc> a(z.size()), b(z.size());
        g[0](z.data(), a.data(), int32_t(z.size()));
        for (Fn64 f : g) {
            f(z.data(), b.data(), int32_t(z.size()));
            EXPECT_EQ(memcmp(a.data(), b.data(), a.size() * sizeof(Vyr64fc)), 0);
        }
    }
    for (auto g : {std::vector<Fn32>{vyrsSin_32fc_A11, vyrsSin_32fc_A21, vyrsSin_32fc_A24},
                   std::vector<Fn32>{vyrsCos_32fc_A11, vyrsCos_32fc_A21, vyrsCos_32fc_A24}}) {
        std::vector<Vyr32fc> a(z.size()), b(z.size());
        g[0](z32.data(), a.data(), int32_t(z.size()));
        for (Fn32 f : g) {
            f(z32.data(), b.data(), int32_t(z.size()));
            EXPECT_EQ(memcmp(a.data(), b.data(), a.size() * sizeof(Vyr32fc)), 0);
        }
        std::vector<Vyr32fc> ip = z32;
        g[2](ip.data(), ip.data(), int32_t(ip.size()));
        EXPECT_EQ(memcmp(a.data(), ip.data(), a.size() * sizeof(Vyr32fc)), 0);
    }
}

// Every caller MXCSR mode, through the rotation onto the hyperbolic kernels.
TEST(CsincosModes, EveryCallerMode) {
    const std::vector<double> land = {2048.0, 2047.9999999999998, 710.5, 709.78, 11356.5, 26.166015625, 0.5, 0x1p-5, 0x1p-75, 1.5707963267948966, 3.141592653589793, 0x1p17, 0x1p30, 1e4, 88.7, 89.5};
    checkModes(ModeFamily{"sin", mpc_sin, false, land},
               std::vector<ModeExport32>{{"Sin_32fc_A11", vyrsSin_32fc_A11, 11}, {"Sin_32fc_A24", vyrsSin_32fc_A24, 24}});
    checkModes(ModeFamily{"sin", mpc_sin, false, land},
               std::vector<ModeExport64>{{"Sin_64fc_A26", vyrsSin_64fc_A26, 26}, {"Sin_64fc_A53", vyrsSin_64fc_A53, 53}});
    checkModes(ModeFamily{"cos", mpc_cos, false, land},
               std::vector<ModeExport32>{{"Cos_32fc_A11", vyrsCos_32fc_A11, 11}, {"Cos_32fc_A24", vyrsCos_32fc_A24, 24}});
    checkModes(ModeFamily{"cos", mpc_cos, false, land},
               std::vector<ModeExport64>{{"Cos_64fc_A26", vyrsCos_64fc_A26, 26}, {"Cos_64fc_A53", vyrsCos_64fc_A53, 53}});
}

}  // namespace
