// The complex square roots bit for bit against independent scalar models:
// the single-precision screen and both vector formulas, the extended exact
// path behind them, the double-precision element routine with its three
// paths and scalings, and the double-precision vector method with its
// subnormal quotient.  Cases sit on both sides of every screen bound and
// path threshold; random elements cover the rest.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

#include "support/cxfunc_models.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;
using namespace vyrtest::cxmodel;

namespace {

Vyr32fc c32(uint32_t re, uint32_t im) { return Vyr32fc{f32(re), f32(im)}; }
Vyr64fc c64(double re, double im) { return Vyr64fc{re, im}; }

// Both signs of both parts of every element.
template <class C>
std::vector<C> allSigns(const std::vector<C>& v) {
    std::vector<C> out;
    for (const C& z : v) {
        out.push_back(z);
        out.push_back(C{-z.re, z.im});
        out.push_back(C{z.re, -z.im});
        out.push_back(C{-z.re, -z.im});
    }
    return out;
}

std::vector<Vyr32fc> random32(size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<Vyr32fc> v;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t r = g();
        if (i % 2) {  // near one another in magnitude
            const uint32_t e = uint32_t(r >> 40) % 250 + 2;
            const uint32_t re = (e << 23) | uint32_t(r & 0x7FFFFF);
            const uint32_t im = ((e + uint32_t(r >> 56) % 9 - 4) << 23) | uint32_t((r >> 23) & 0x7FFFFF);
            v.push_back(c32(re | uint32_t(r >> 63) << 31, im | uint32_t((r >> 62) & 1) << 31));
        } else {
            v.push_back(c32(uint32_t(r), uint32_t(r >> 32)));
        }
    }
    return v;
}

std::vector<Vyr64fc> random64(size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<Vyr64fc> v;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t r1 = g(), r2 = g();
        if (i % 2) {
            const uint64_t e = (r1 >> 52) % 2040 + 4;
            const uint64_t e2 = std::min<uint64_t>(2046, std::max<uint64_t>(1, e + (r2 >> 56) % 129 - 64));
            v.push_back(c64(f64((e << 52) | (r1 & 0xFFFFFFFFFFFFFull) | (r2 >> 63) << 63),
                            f64((e2 << 52) | (r2 & 0xFFFFFFFFFFFFFull) | ((r1 >> 62) & 1) << 63)));
        } else {
            v.push_back(c64(f64(r1), f64(r2)));
        }
    }
    return v;
}

template <class C, class Model>
void expectModel(VyrStatus (*fn)(const C*, C*, int32_t), const char* name, const std::vector<C>& xs,
                 Model model, size_t* unsure = nullptr) {
    const std::vector<C> got = evaluateOk(fn, xs);
    ModelFpScope fp;
    int shown = 0;
    size_t bad = 0, skipped = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        bool sure = true;
        const C want = model(xs[i], &sure);
        if (!sure) {
            ++skipped;
            continue;
        }
        if (samePart(got[i].re, want.re) && samePart(got[i].im, want.im)) continue;
        ++bad;
        if (shown++ < 6)
            ADD_FAILURE() << name << " z=" << hex(xs[i]) << "\n got  " << hex(got[i]) << "\n want "
                          << hex(want);
    }
    EXPECT_EQ(bad, 0u) << name << ": " << bad << " of " << xs.size() << " differ";
    if (unsure) *unsure += skipped;
}

// Screen bounds of the single-precision entries: 2^-126 and subnormals go
// to the exact path in every variant, zeros only in A24, 2^127 only in
// A11/A21; the part gap of 30 binades beyond which the smaller part is
// left out of the modulus; odd and even reference exponents; negative
// zeros, which the single formulas count as negative.
std::vector<Vyr32fc> sqrt32Cases() {
    const uint32_t parts[] = {
        0x00000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x00800001, 0x00800002,
        0x3F800000, 0x40000000, 0x40800000, 0x3F000000, 0x3FFFFFFF, 0x4EFFFFFF,
        0x4F000000, 0x4F000001, 0x7EFFFFFF, 0x7F000000, 0x7F000001, 0x7F7FFFFF,
        0x7F800000, 0x7FC00000, 0x7F800001, 0x7FC12345, 0x0D800000, 0x30000000,
    };
    std::vector<Vyr32fc> v;
    for (uint32_t a : parts)
        for (uint32_t b : parts) v.push_back(c32(a, b));
    // Exponent gaps 29, 30, 31 and 32 around the drop rule, each way.
    for (uint32_t gap = 29; gap <= 32; ++gap) {
        v.push_back(c32(0x3F800000 + (gap << 23), 0x3F800000));
        v.push_back(c32(0x3F800000 + (gap << 23), 0x3FFFFFFF));
        v.push_back(c32(0x3F800000, 0x3F800000 + (gap << 23)));
        v.push_back(c32(0x3FC00000, 0x3F800000 + (gap << 23)));
    }
    // A zero real part: the two formulas give different last bits here, so
    // a -0 taken as non-negative shows.
    v.push_back(c32(0x00000000, 0x008090AC));
    v.push_back(c32(0x00000000, 0x008272E6));
    // (3, 4), (1.5e38, 1.5e38), (1e-30, 1e30), (1, 1e-38).
    v.push_back(Vyr32fc{3, 4});
    v.push_back(Vyr32fc{1.5e38f, 1.5e38f});
    v.push_back(Vyr32fc{1e-30f, 1e30f});
    v.push_back(Vyr32fc{1e30f, 1e-30f});
    v.push_back(Vyr32fc{1, 1e-38f});
    return allSigns(v);
}

}  // namespace

TEST(CxPinsSqrt, SingleEntriesFollowTheirScreenAndFormulas) {
    struct {
        const char* name;
        UnaryFn<Vyr32fc> fn;
        int acc;
    } variants[] = {{"A11", vyrsSqrt_32fc_A11, 21}, {"A21", vyrsSqrt_32fc_A21, 21},
                    {"A24", vyrsSqrt_32fc_A24, 24}};
    const std::vector<Vyr32fc> xs = sqrt32Cases() + random32(6000, 18);
    for (const auto& var : variants) {
        size_t unsure = 0;
        expectModel(var.fn, var.name, xs,
                    [&](Vyr32fc z, bool* sure) {
                        const Expect32 e = sqrt32Entry(var.acc, z);
                        *sure = e.sure;
                        return Vyr32fc{e.re, e.im};
                    },
                    &unsure);
        EXPECT_LT(unsure, xs.size() / 200) << var.name;
    }
}

TEST(CxPinsSqrt, SingleScreenBoundsShowWhichPathRan) {
    // Elements on each side of a screen bound whose vector and exact-path
    // results differ, so the stored bits tell which path ran.
    struct {
        const char* name;
        UnaryFn<Vyr32fc> fn;
        int acc;
        Vyr32fc z;
        bool vector;
    } cases[] = {
        {"A21", vyrsSqrt_32fc_A21, 21, c32(0x00800000, 0x40400000), false},
        {"A21", vyrsSqrt_32fc_A21, 21, c32(0x00800001, 0x40400000), true},
        {"A21", vyrsSqrt_32fc_A21, 21, c32(0x00000000, 0x40400000), true},
        {"A21", vyrsSqrt_32fc_A21, 21, c32(0x80000000, 0x40400000), true},
        {"A11", vyrsSqrt_32fc_A11, 21, c32(0x00800000, 0x00800000), false},
        {"A11", vyrsSqrt_32fc_A11, 21, c32(0x7F000000, 0x7F000000), false},
        {"A11", vyrsSqrt_32fc_A11, 21, c32(0x7E800000, 0x40400000), true},
        {"A24", vyrsSqrt_32fc_A24, 24, c32(0x00800000, 0x3F814095), false},
        {"A24", vyrsSqrt_32fc_A24, 24, c32(0x00000000, 0x3F817232), false},
        {"A24", vyrsSqrt_32fc_A24, 24, c32(0x00800001, 0x3F814095), true},
    };
    for (const auto& c : cases) {
        std::vector<Vyr32fc> got = evaluateOk(c.fn, std::vector<Vyr32fc>(3, c.z));
        ModelFpScope fp;
        const Vyr32fc vec = sqrt32Vector(c.acc, c.z);
        const Expect32 ex = sqrt32Exact(c.z);
        ASSERT_TRUE(ex.sure);
        ASSERT_FALSE(sameBits(vec, Vyr32fc{ex.re, ex.im})) << c.name << " " << hex(c.z);
        const Vyr32fc want = c.vector ? vec : Vyr32fc{ex.re, ex.im};
        for (const Vyr32fc& g : got) EXPECT_TRUE(sameBits(g, want)) << c.name << " " << hex(c.z) << " got " << hex(g) << " want " << hex(want);
    }
}

namespace {

// The element routine's thresholds: both parts inside [2^-459, 2^511) or
// not, the dominance difference 0x3A00000 of the high words (equal takes
// the main path), the scaled main path below and above 1, the quotient's
// normal-range rule and its two-part subnormal recomputation, the tiny
// y-dominant scaling below 2^-1021.
std::vector<Vyr64fc> sqrt64Cases() {
    const double lo = 0x1p-459, hi = 0x1p511;
    std::vector<Vyr64fc> v = {
        c64(3, 4), c64(2, 0), c64(0, 2), c64(0, 0), c64(1e300, 1e300), c64(1e-300, 1e-300),
        c64(1e20, 1e-30), c64(4, 1e-310), c64(1e-30, 1e20), c64(DBL_MAX, DBL_MAX),
        c64(5e-324, 5e-324), c64(5e-324, 0), c64(1, 5e-324), c64(5e-324, 1),
        c64(lo, 1), c64(std::nextafter(lo, 0.0), 1), c64(1, lo), c64(1, std::nextafter(lo, 0.0)),
        c64(hi, 1), c64(std::nextafter(hi, 0.0), 1), c64(1, hi), c64(1, std::nextafter(hi, 0.0)),
        c64(0x1p58, 1), c64(0x1p58 * (1 + 0x1p-20), 1), c64(0x1p58 * (1 - 0x1p-20), 1),
        c64(1, 0x1p58), c64(1, 0x1p58 * (1 + 0x1p-20)), c64(1, 0x1p58 * (1 - 0x1p-20)),
        c64(0x1p-700, 0x1p-720), c64(std::nextafter(1.0, 0.0), 0x1p-600), c64(1, 0x1p-600),
        c64(0x1p-500, 0x1p-500), c64(0x1p600, 0x1p600), c64(0x1p1000, 0x1p990),
        c64(0x1p100, 0x1p-968), c64(0x1p100, std::nextafter(0x1p-968, 0.0)),
        c64(0x1p80, 0x1p-940), c64(0x1p80, 0x1p-1000), c64(0x1p90, 0x1p-1020), c64(0x1p60, 3e-308),
        c64(16, 0x1p-1030), c64(16, 0x1p-1060), c64(16, 0x1p-1074), c64(1e10, 0x1p-1060),
        c64(0x1p-1060, 0x1p-1021), c64(0x1p-1060, std::nextafter(0x1p-1021, 0.0)),
        c64(0, 0x1p-1022), c64(0, 0x1p-1074), c64(0, DBL_MAX),
        c64(kInf64, 5), c64(kInf64, kNan64), c64(kNan64, 5), c64(kNan64, kInf64), c64(5, kNan64),
        c64(kNan64, kNan64), c64(f64(0x7FF0000000000123ull), 1), c64(1, f64(0x7FF0000000000123ull)),
        c64(kInf64, kInf64), c64(kInf64, 0), c64(0, kInf64), c64(f64(0x7FF8000000000456ull), kInf64),
        c64(kInf64, f64(0x7FF0000000000789ull)),
    };
    // Elements next to a threshold whose two neighbouring paths round
    // differently: high-word difference 0x3A00001 (x-dominant, not main)
    // and -0x3A00000 (main, not y-dominant); |y| just above 2^-968 (the
    // direct quotient); a scaled quotient just above the two-part bound;
    // a vector quotient in [2^-1023, 2^-1022), corrected by its low part.
    const Vyr64fc split[] = {
        {0x1.1e0c44b007efdp+58, 0x1.1e0c382fa35afp+0}, {0x1.87718275e8a3ep+58, 0x1.877176a27a0e3p+0},
        {0x1.bd1b478833635p+0, 0x1.bd1b41bf14b09p+58}, {0x1.a5aeaf4466fa3p+0, 0x1.a5aea8056c4eep+58},
        {0x1.c8410ff99a94cp+101, 0x1.58c239e64c841p-968}, {0x1.4bf305485ad55p+100, 0x1.e204c7e634bf3p-968},
        {0x1.07ad06736ef6ep+6, 0x0.04cc4620507aep-1022}, {0x1.2cf0031a75fep+6, 0x0.07d2ab3052cf1p-1022},
        {0x1.c6a7ef9db22d1p+2, 0x1.6331b16e6678dp-1021}, {0x1.46e978d4fdf3cp+2, 0x1.45a63ca26a1a8p-1021},
    };
    v.insert(v.end(), std::begin(split), std::end(split));
    // The vector method: exponent gaps of 70 between the parts, results at
    // the normal and subnormal limits.
    for (int gap = 68; gap <= 73; ++gap) {
        v.push_back(c64(1.5, std::ldexp(1.25, -gap)));
        v.push_back(c64(std::ldexp(1.25, -gap), 1.5));
        v.push_back(c64(3.75, std::ldexp(1.0, -gap)));
    }
    for (int e = -1040; e >= -1080; e -= 2) {
        v.push_back(c64(4, std::ldexp(1.0, e + 2)));
        v.push_back(c64(4, std::ldexp(1.7, e + 2)));
        v.push_back(c64(0x1p200, std::ldexp(1.3, e + 102)));
    }
    return allSigns(v);
}

}  // namespace

TEST(CxPinsSqrt, DoubleEntriesFollowTheirMethods) {
    const std::vector<Vyr64fc> xs = sqrt64Cases() + random64(6000, 64);
    expectModel(vyrsSqrt_64fc_A26, "A26", xs, [](Vyr64fc z, bool*) { return sqrt64Elem(z); });
    expectModel(vyrsSqrt_64fc_A50, "A50", xs, [](Vyr64fc z, bool*) { return sqrt64Elem(z); });
    expectModel(vyrsSqrt_64fc_A53, "A53", xs, [](Vyr64fc z, bool*) { return sqrt64Vector(z); });
}
