// The complex inverse functions against a model of their kernels' outer
// steps: the special-value tables (signs of zeros, which NaN comes back,
// the double constants), the routing of a zero part, the region formulas
// of the main paths and the rotation that builds the circular functions
// from the hyperbolic ones.  The model's real primitives are correctly
// rounded extended values; parts whose extended value lies too near a
// rounding boundary are left out (a handful in thousands).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "support/cxfunc_models.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;
using namespace vyrtest::cxmodel;

namespace {

struct Family {
    Inv f;
    UnaryFn<Vyr32fc> f32[3];
    UnaryFn<Vyr64fc> f64[3];
};

const Family kFamilies[] = {
    {Inv::Acos, {vyrsAcos_32fc_A11, vyrsAcos_32fc_A21, vyrsAcos_32fc_A24},
     {vyrsAcos_64fc_A26, vyrsAcos_64fc_A50, vyrsAcos_64fc_A53}},
    {Inv::Acosh, {vyrsAcosh_32fc_A11, vyrsAcosh_32fc_A21, vyrsAcosh_32fc_A24},
     {vyrsAcosh_64fc_A26, vyrsAcosh_64fc_A50, vyrsAcosh_64fc_A53}},
    {Inv::Asin, {vyrsAsin_32fc_A11, vyrsAsin_32fc_A21, vyrsAsin_32fc_A24},
     {vyrsAsin_64fc_A26, vyrsAsin_64fc_A50, vyrsAsin_64fc_A53}},
    {Inv::Asinh, {vyrsAsinh_32fc_A11, vyrsAsinh_32fc_A21, vyrsAsinh_32fc_A24},
     {vyrsAsinh_64fc_A26, vyrsAsinh_64fc_A50, vyrsAsinh_64fc_A53}},
    {Inv::Atan, {vyrsAtan_32fc_A11, vyrsAtan_32fc_A21, vyrsAtan_32fc_A24},
     {vyrsAtan_64fc_A26, vyrsAtan_64fc_A50, vyrsAtan_64fc_A53}},
    {Inv::Atanh, {vyrsAtanh_32fc_A11, vyrsAtanh_32fc_A21, vyrsAtanh_32fc_A24},
     {vyrsAtanh_64fc_A26, vyrsAtanh_64fc_A50, vyrsAtanh_64fc_A53}},
};

// Special operands in every pairing: signed zeros, +-1 (the branch points),
// parts just inside and outside the unit interval (the exponent test of a
// zero part), subnormals, huge parts, infinities and NaNs with payloads.
std::vector<double> specialParts() {
    const double v[] = {0.0, 1.0, 0.5, 2.0, std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0),
                        5e-324, 1e-310, 1e300, DBL_MAX, kInf64, f64(0x7FF8000000012345ull),
                        f64(0x7FF0000000000777ull), 0.25, 3.0};
    std::vector<double> out;
    for (double d : v) {
        out.push_back(d);
        out.push_back(-d);
    }
    return out;
}

// Points on both sides of the region bounds of the main paths: 0.6417 A
// against X and 0.9 A against X (the angle formulas), A against 1.5 (the
// logarithmic part), X against 1, |1 - |z|^2| against 0.03 and
// |Num - Den| against 0.03 Den (the inverse tangent's two forms), with the
// same points swapped for the functions that take the parts the other way.
std::vector<Vyr64fc> regionPoints() {
    std::vector<Vyr64fc> v = {
        {0.5, 0.5}, {1, 1e-300}, {1e300, 1e300}, {0.5, 1e-310}, {0.6, 0.8}, {1, 1}, {0.3, 0.2},
        {0.1, 3}, {1e-10, 1}, {5e-324, 5e-324}, {1e-300, 1e-300}, {2, 0}, {-2, 0}, {0, 2},
    };
    const double smalls[] = {1e-3, 1e-8, 0.05, 0.3};
    for (double y : smalls) {
        for (double x0 : {0.6417, 0.9, 1.0, 1.5}) {
            double x = x0;
            for (int k = 0; k < 4; ++k) x = std::nextafter(x, 0.0);
            for (int k = 0; k < 9; ++k, x = std::nextafter(x, 2.0)) v.push_back({x, y});
            for (double d : {-0.01, -0.003, 0.003, 0.01}) v.push_back({x0 + d, y});
        }
    }
    // Near the unit circle: |z|^2 - 1 from -0.04 to 0.04.
    for (int i = -8; i <= 8; ++i) {
        const double r = std::sqrt(1 + 0.005 * i);
        for (double a : {0.3, 0.9, 1.4}) v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // Close to +-1, where 1 - x^2 - y^2 cancels: only the near-circle form
    // of the inverse tangent keeps the angle there.
    for (int e : {-20, -30, -40})
        for (double m : {1.37, 0.61}) v.push_back({1 - std::ldexp(m, e), std::ldexp(1.1, e)});
    // 4X against 0.03 ((X - 1)^2 + Y^2): X = 1, Y near sqrt(400/3).
    for (double y : {11.0, 11.5, 11.547, 11.548, 11.6, 12.0}) v.push_back({1, y});
    for (double x : {0.01, 0.1}) v.push_back({x, std::sqrt(4 * x / 0.03)});
    std::vector<Vyr64fc> out;
    for (const Vyr64fc& z : v)
        for (int s = 0; s < 4; ++s) {
            const double re = s & 1 ? -z.re : z.re, im = s & 2 ? -z.im : z.im;
            out.push_back({re, im});
            out.push_back({im, re});
        }
    return out;
}

std::vector<Vyr64fc> cases64() {
    std::vector<Vyr64fc> v;
    const std::vector<double> sp = specialParts();
    for (double a : sp)
        for (double b : sp) v.push_back({a, b});
    v = v + regionPoints();
    std::mt19937_64 g(9);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 1500; ++i) v.push_back({u(g), u(g)});
    for (int i = 0; i < 1500; ++i) {
        const uint64_t r1 = g(), r2 = g();
        // Exponents from 2^-1000 to 2^1000 on both parts.
        auto part = [](uint64_t r) {
            return f64((((r >> 52) % 2000 + 23) << 52) | (r & 0xFFFFFFFFFFFFFull) | (r & (1ull << 63)));
        };
        v.push_back({part(r1), part(r2)});
    }
    return v;
}

std::vector<Vyr32fc> cases32() {
    std::vector<Vyr32fc> v;
    const float sp[] = {0.0f, 1.0f, 0.5f, 2.0f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
                        1e-45f, 1e-40f, 1e38f, FLT_MAX, kInf32, f32(0x7FC01234), f32(0x7F800777), 3.0f};
    for (float a : sp)
        for (float b : sp)
            for (int s = 0; s < 4; ++s) v.push_back({s & 1 ? -a : a, s & 2 ? -b : b});
    for (const Vyr64fc& z : regionPoints()) v.push_back({float(z.re), float(z.im)});
    std::mt19937_64 g(10);
    std::uniform_real_distribution<float> u(-3, 3);
    for (int i = 0; i < 1000; ++i) v.push_back({u(g), u(g)});
    for (int i = 0; i < 1000; ++i) {
        const uint64_t r = g();
        v.push_back({f32(uint32_t(r) % 0x7F000000u | uint32_t(r & 0x80000000u)),
                     f32(uint32_t(r >> 32) % 0x7F000000u | uint32_t((r >> 32) & 0x80000000u))});
    }
    return v;
}

template <class C, class Want>
void compare(const char* what, const std::vector<C>& xs, const std::vector<C>& got, Want want,
             size_t* unsure) {
    int shown = 0;
    size_t bad = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        bool sure = true;
        const C w = want(i, &sure);
        if (!sure) {
            ++*unsure;
            continue;
        }
        if (samePart(got[i].re, w.re) && samePart(got[i].im, w.im)) continue;
        ++bad;
        if (shown++ < 5)
            ADD_FAILURE() << what << " z=" << hex(xs[i]) << "\n got  " << hex(got[i]) << "\n want " << hex(w);
    }
    EXPECT_EQ(bad, 0u) << what << ": " << bad << " of " << xs.size() << " differ";
}

}  // namespace

TEST(CxPinsInverse, DoubleEntriesFollowTheKernelSteps) {
    const std::vector<Vyr64fc> xs = cases64();
    for (const Family& fam : kFamilies) {
        std::vector<Vyr64fc> got[3];
        for (int k = 0; k < 3; ++k) got[k] = evaluateOk(fam.f64[k], xs);
        ModelFpScope fp;
        std::vector<Expect64> want(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) want[i] = inverseModel(fam.f, xs[i]);
        for (int k = 0; k < 3; ++k) {
            size_t unsure = 0;
            const std::string what = std::string(invName(fam.f)) + "_64fc #" + std::to_string(k);
            compare(what.c_str(), xs, got[k],
                    [&](size_t i, bool* sure) {
                        *sure = want[i].re.sure && want[i].im.sure;
                        return Vyr64fc{want[i].re.v, want[i].im.v};
                    },
                    &unsure);
            EXPECT_LT(unsure, xs.size() / 25) << what;
        }
    }
}

TEST(CxPinsInverse, SingleEntriesNarrowTheKernelResult) {
    const std::vector<Vyr32fc> xs = cases32();
    for (const Family& fam : kFamilies) {
        ModelFpScope fp;
        std::vector<Expect32> want(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) want[i] = inverseModel32(fam.f, xs[i]);
        for (int k = 0; k < 3; ++k) {
            const std::vector<Vyr32fc> got = evaluateOk(fam.f32[k], xs);
            size_t unsure = 0;
            const std::string what = std::string(invName(fam.f)) + "_32fc #" + std::to_string(k);
            compare(what.c_str(), xs, got,
                    [&](size_t i, bool* sure) {
                        *sure = want[i].sure;
                        return Vyr32fc{want[i].re, want[i].im};
                    },
                    &unsure);
            EXPECT_LT(unsure, xs.size() / 25) << what;
        }
    }
}
