// The hypotenuse and power three-halves against scalar models of their
// methods, bit for bit.  Doubles: the hypotenuse's screen on both sides of its
// bounds on the sum of squares (2^-67 and 2^66 (1 + 2^-20)), A53's split
// of the smaller part when the two are 6 binades apart or more, the element
// step's two scalings and its seed intervals; the power's three refinements
// over the binades and around the seed's cuts.
#include <cmath>
#include <vector>

#include "support/arith_models.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace am = vyrtest::arith_models;

namespace {

// x^(3/2) = sqrt(x) x at the working precision (256 bits).
void refPow3o2(mpfr_t r, const mpfr_t x) {
    mpfr_t s;
    mpfr_init2(s, mpfr_get_prec(r));
    mpfr_sqrt(s, x, MPFR_RNDN);
    mpfr_mul(r, s, x, MPFR_RNDN);
    mpfr_clear(s);
}

TEST(HypotPins, DoubleMethodsBitForBit) {
    std::vector<double> x, y;
    auto add = [&](double a, double b) {
        x.push_back(a);
        y.push_back(b);
    };
    // S = x^2 at the screen's ends: 2^-67 (x = 2^-33.5) and 2^66 (1 + 2^-20).
    const double lowEdge = std::sqrt(0x1p-67), highEdge = std::sqrt(0x1p66 * (1 + 0x1p-20));
    for (int k = -3; k <= 3; ++k) {
        add(stepBits(lowEdge, k), 0.0);
        add(stepBits(highEdge, k), 0.0);
        add(stepBits(highEdge, k), 1e-3);
    }
    // Binade gaps of 5, 6 and 7 around A53's split rule, both orders.
    for (int gap : {5, 6, 7, 30})
        for (double m : {1.0, 1.7, 1.9999999999999998}) {
            add(m, std::ldexp(1.3, -gap));
            add(-std::ldexp(1.3, -gap), m);
        }
    // High words 6 to 7 binades apart, where A53 keeps or drops the smaller
    // part's head.
    const auto ms = sampleUniform(1.0, 2.0, 400, 67), ns = sampleUniform(1.0, 2.0, 400, 68);
    for (size_t i = 0; i < ms.size(); ++i) {
        add(ms[i], std::ldexp(ns[i], -6));
        add(std::ldexp(ns[i], -7), ms[i]);
    }
    // The element step: huge, tiny and subnormal arguments, one much larger.
    for (double a : {3e200, 0x1p511, 1e300, 1e-300, 0x1p-1000, f64(3), 0x1p-1022})
        for (double b : {4e200, 1.0, 1e-300, f64(1), 0.0, a}) add(a, b);
    const auto xs = sampleBits(0x1p-600, 0x1p600, 3000, 61), ys = sampleBits(0x1p-600, 0x1p600, 3000, 62);
    const auto us = sampleUniform(-4.0, 4.0, 3000, 63), vs = sampleUniform(-4.0, 4.0, 3000, 64);
    for (size_t i = 0; i < xs.size(); ++i) add(xs[i], ys[i]);
    for (size_t i = 0; i < us.size(); ++i) add(us[i], vs[i]);

    struct Row { const char* name; BinaryFn<double> fn; int acc; };
    const Row rows[] = {{"Hypot_64f_A26", vyrsHypot_64f_A26, 26},
                        {"Hypot_64f_A50", vyrsHypot_64f_A50, 50},
                        {"Hypot_64f_A53", vyrsHypot_64f_A53, 53}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<double> got(x.size()), one(1);
        r.fn(x.data(), y.data(), got.data(), int32_t(x.size()));
        int bad = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double want = am::hypot64(r.acc, x[i], y[i]);
            r.fn(&x[i], &y[i], one.data(), 1);
            if ((bits(got[i]) != bits(want) || bits(one[0]) != bits(want)) && ++bad <= 5)
                ADD_FAILURE() << r.name << " (" << hex(x[i]) << ", " << hex(y[i]) << "): block " << hex(got[i])
                              << ", alone " << hex(one[0]) << ", the method gives " << hex(want);
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << x.size();
    }
}

TEST(Pow3o2Pins, DoubleMethodsBitForBit) {
    std::vector<double> xs;
    for (double a : {0x1p-1022, 0x1p-1021, 1.0, 2.0, 4.0, 0x1.8p0, 0x1p100, 0x1p681, 3.185e205, 0x1p1000})
        for (int k = a == 0x1p-1022 ? 0 : -3; k <= 3; ++k) xs.push_back(stepBits(a, k));  // positive normals
    // Either side of the seed's 23-bit cut and of the 32-bit split of x.
    for (uint64_t b : {0x3FF0000020000000ull, 0x3FF0000100000000ull, 0x4000000020000000ull})
        for (int k = -2; k <= 2; ++k) xs.push_back(f64(b + uint64_t(int64_t(k))));
    xs = xs + sampleBits(0x1p-1022, 0x1p680, 6000, 65) + sampleUniform(1.0, 4.0, 3000, 66);
    struct Row { const char* name; UnaryFn<double> fn; int acc; };
    const Row rows[] = {{"Pow3o2_64f_A26", vyrsPow3o2_64f_A26, 26},
                        {"Pow3o2_64f_A50", vyrsPow3o2_64f_A50, 50},
                        {"Pow3o2_64f_A53", vyrsPow3o2_64f_A53, 53}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<double> got(xs.size());
        r.fn(xs.data(), got.data(), int32_t(xs.size()));
        int bad = 0, offRounded = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double want = am::pow3o2_64(r.acc, xs[i]);
            if (bits(got[i]) != bits(want) && ++bad <= 5)
                ADD_FAILURE() << r.name << " x = " << hex(xs[i]) << ": got " << hex(got[i]) << ", the method gives "
                              << hex(want);
            offRounded += bits(want) != bits(correctlyRounded(Ref1(refPow3o2), xs[i]));
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << xs.size();
        EXPECT_GT(offRounded, 0) << r.name << ": no input tells the method from the rounded power";
    }
}

// The single hypotenuse: the screen's bounds 1.375 2^-67 and 1.25 2^66 on
// the rounded sum of squares, A24's split of the smaller part on both sides
// of 4 binades (a pattern difference of 0x02000000), ties, and the element
// step's exponent gap of 6 between the scaled parts.
TEST(HypotPins, SingleMethodsBitForBit) {
    std::vector<float> x, y;
    auto add = [&](float a, float b) {
        x.push_back(a);
        y.push_back(b);
    };
    const float lowEdge = std::sqrt(1.375f * 0x1p-67f), highEdge = std::sqrt(1.25f * 0x1p66f);
    for (int k = -3; k <= 3; ++k) {
        add(stepBits(lowEdge, k), 0.0f);
        add(0.0f, stepBits(lowEdge, k));
        add(stepBits(highEdge, k), 0.0f);
        add(stepBits(highEdge, k), 1e3f);
        add(stepBits(0x1p33f, k), 0.0f);
        add(stepBits(1.125f * 0x1p33f, k), 0.0f);
    }
    // Sums of squares on the screen's bound patterns and a few steps either
    // side: 2^66 + y^2 around 1.25 2^66, 9 2^-70 + y^2 around 1.375 2^-67.
    for (int k = -24; k <= 24; ++k) {
        add(0x1p33f, 0x1p32f + float(k) * 0x1p9f);
        add(3 * 0x1p-35f, stepBits(std::sqrt(2.0f) * 0x1p-35f, 8 * k));
    }
    // Points on the circles whose squared radii are the bound patterns and
    // one step either side, so that many rounded sums land on each.
    const auto angles = sampleUniform(0.0, 1.5707963267948966, 150, 70);
    for (uint32_t bound : {0x60A00000u, 0x1E300000u})
        for (int k = -1; k <= 2; ++k) {
            const double r = std::sqrt(double(f32(bound + uint32_t(k))));
            for (double t : angles) add(float(r * std::cos(t)), float(r * std::sin(t)));
        }
    // Patterns 0x02000000 apart and one step either side, both orders.
    for (float m : {1.0f, 1.5f, 1.99999988f, 3e10f, 1e-9f})
        for (int k = -1; k <= 1; ++k)
            for (int gap : {3, 4, 5}) {
                add(m, stepBits(std::ldexp(m, -gap), k));
                add(-stepBits(std::ldexp(m, -gap), k), m);
            }
    const auto ms = sampleUniform(1.0f, 2.0f, 400, 71), ns = sampleUniform(1.0f, 2.0f, 400, 72);
    for (size_t i = 0; i < ms.size(); ++i) {
        add(ms[i], std::ldexp(ns[i], -4));
        add(std::ldexp(ns[i], -5), -ms[i]);
        add(ms[i], ms[i]);
        add(ms[i], std::ldexp(ms[i], -4));
    }
    // The element step: sums that overflow or underflow single, subnormal
    // parts, the scaled parts 6 and 7 binades apart, specials.
    for (float a : {3e30f, 3.4e38f, 1.5e30f, 1e-30f, 0x1p-126f, f32(1), f32(0x007FFFFF)})
        for (float b : {4e30f, 1.0f, 1e-30f, f32(3), 0.0f, -a, std::ldexp(a, -6), std::ldexp(a, -7),
                        stepBits(std::ldexp(a, -6), 1), stepBits(std::ldexp(a, -7), -1)})
            add(a, b);
    for (float a : {kInf32, kNegInf32, kNan32, f32(0x7FA00001), 0.0f, -0.0f, 1.0f})
        for (float b : {kInf32, kNan32, f32(0xFFC00042), -0.0f, 2.0f}) add(a, b);
    const auto xs = sampleBits(0x1p-80f, 0x1p80f, 3000, 73), ys = sampleBits(0x1p-80f, 0x1p80f, 3000, 74);
    const auto us = sampleUniform(-4.0f, 4.0f, 3000, 75), vs = sampleUniform(-4.0f, 4.0f, 3000, 76);
    const auto ws = sampleBits(f32(1), 3.4e38f, 1000, 77), zs = sampleBits(f32(1), 3.4e38f, 1000, 78);
    for (size_t i = 0; i < xs.size(); ++i) add(xs[i], ys[i]);
    for (size_t i = 0; i < us.size(); ++i) add(us[i], vs[i]);
    for (size_t i = 0; i < ws.size(); ++i) add(ws[i], zs[i]);

    struct Row { const char* name; BinaryFn<float> fn; int acc; };
    const Row rows[] = {{"Hypot_32f_A11", vyrsHypot_32f_A11, 11},
                        {"Hypot_32f_A21", vyrsHypot_32f_A21, 11},
                        {"Hypot_32f_A24", vyrsHypot_32f_A24, 24}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<float> got(x.size()), one(1);
        r.fn(x.data(), y.data(), got.data(), int32_t(x.size()));
        int bad = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const float want = am::hypot32(r.acc, x[i], y[i]);
            r.fn(&x[i], &y[i], one.data(), 1);
            if ((bits(got[i]) != bits(want) || bits(one[0]) != bits(want)) && ++bad <= 5)
                ADD_FAILURE() << r.name << " (" << hex(x[i]) << ", " << hex(y[i]) << "): block " << hex(got[i])
                              << ", alone " << hex(one[0]) << ", the method gives " << hex(want);
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << x.size();
    }
}

// The single power three-halves over the binades, near the overflow bound,
// and on both sides of the cuts of the estimate and of x (9 and 8 leading
// bits), in a block and alone (the element routine's formula).
TEST(Pow3o2Pins, SingleMethodsBitForBit) {
    std::vector<float> xs;
    for (float a : {0x1p-126f, 1.0f, 2.0f, 4.0f, 1.5f, 0x1p60f, 4.874e25f, 0x1p-80f})
        for (int k = a == 0x1p-126f ? 0 : -3; k <= 3; ++k) xs.push_back(stepBits(a, k));
    for (uint32_t b : {0x3F808000u, 0x3F810000u, 0x40008000u, 0x40010000u, 0x3FFF8000u})
        for (int k = -2; k <= 2; ++k) xs.push_back(f32(b + uint32_t(k)));
    // The one significand (of all) where A21's cubic term decides the last bit.
    xs.push_back(f32(0x3FDCC007u));
    xs = xs + sampleBits(0x1p-126f, 4.8e25f, 6000, 79) + sampleUniform(1.0f, 4.0f, 3000, 80);
    struct Row { const char* name; UnaryFn<float> fn; int acc; };
    const Row rows[] = {{"Pow3o2_32f_A11", vyrsPow3o2_32f_A11, 11},
                        {"Pow3o2_32f_A21", vyrsPow3o2_32f_A21, 21},
                        {"Pow3o2_32f_A24", vyrsPow3o2_32f_A24, 24}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<float> got(xs.size()), one(1);
        r.fn(xs.data(), got.data(), int32_t(xs.size()));
        int bad = 0, offRounded = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const float want = am::pow3o2_32(r.acc, xs[i]);
            r.fn(&xs[i], one.data(), 1);
            if ((bits(got[i]) != bits(want) || bits(one[0]) != bits(want)) && ++bad <= 5)
                ADD_FAILURE() << r.name << " x = " << hex(xs[i]) << ": block " << hex(got[i]) << ", alone "
                              << hex(one[0]) << ", the method gives " << hex(want);
            offRounded += bits(want) != bits(correctlyRounded(Ref1(refPow3o2), xs[i]));
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << xs.size();
        EXPECT_GT(offRounded, 0) << r.name << ": no input tells the method from the rounded power";
    }
}

}  // namespace
