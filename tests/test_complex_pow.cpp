// Complex power a^b of singles and doubles, two arrays and array with a
// scalar exponent: accuracy against MPC, the special values that follow
// from e^(b ln a) without any screening, the caller's MXCSR rounding in the
// product, the x87 control word, argument checks and in-place calls.
#include <math.h>

#include <vector>

#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
Vyr64fc cplxPow(Vyr64fc a, Vyr64fc b);
}

namespace {

using Pow32 = VyrStatus (*)(const Vyr32fc*, const Vyr32fc*, Vyr32fc*, int32_t);
using Pow64 = VyrStatus (*)(const Vyr64fc*, const Vyr64fc*, Vyr64fc*, int32_t);

template <class C>
std::vector<C> sampleBox(double lo, double hi, size_t n, uint64_t seed) {
    using T = typename PartOf<C>::T;
    std::vector<double> x = sampleUniform(lo, hi, n, seed), y = sampleUniform(lo, hi, n, seed + 7);
    std::vector<C> z(n);
    for (size_t i = 0; i < n; ++i) z[i] = {T(x[i]), T(y[i])};
    return z;
}

// Normwise errors of r[i] against a[i]^b[i] in ulps of the modulus (results
// outside the normal range left out), per part over parts less than 20
// binades below the modulus.
template <class C>
ComplexUlpReport measurePow(const std::vector<C>& a, const std::vector<C>& b, const std::vector<C>& r) {
    using T = typename PartOf<C>::T;
    ComplexErrors e(ComplexNorm::kModulus, 20, double(std::numeric_limits<T>::min()),
                    double(std::numeric_limits<T>::max()));
    mpc_t x, y, q;
    mpc_init2(x, 64);
    mpc_init2(y, 64);
    mpc_init2(q, 256);
    for (size_t i = 0; i < a.size(); ++i) {
        mpc_set_d_d(x, double(a[i].re), double(a[i].im), MPC_RNDNN);
        mpc_set_d_d(y, double(b[i].re), double(b[i].im), MPC_RNDNN);
        mpc_pow(q, x, y, MPC_RNDNN);
        e.add(q, r[i].re, r[i].im, [&] { return hex(a[i]) + " ^ " + hex(b[i]); });
    }
    mpc_clear(x);
    mpc_clear(y);
    mpc_clear(q);
    return e.report();
}

template <class C, class Fn>
std::vector<C> runPow(Fn fn, const std::vector<C>& a, const std::vector<C>& b) {
    std::vector<C> r(a.size());
    noteEvaluated(reinterpret_cast<const void*>(fn));
    EXPECT_EQ(fn(a.data(), b.data(), r.data(), int32_t(a.size())), vyrOk);
    return r;
}

bool sameOrNan(double g, double w) { return (isnan(g) && isnan(w)) || bits(g) == bits(w); }

TEST(CpowAccuracy, Singles) {
    // Narrowing dominates: the double kernel's error is far below a single ulp.
    const std::vector<Vyr32fc> a = sampleBox<Vyr32fc>(-4, 4, 100000, 1), b = sampleBox<Vyr32fc>(-6, 6, 100000, 2);
    const ComplexUlpReport e = measurePow(a, b, runPow(vyrsPow_32fc_A11, a, b));
    std::cout << "cpow32: " << e.normUlp << " ulp of |a^b|, parts " << e.partUlp << " ulp, at " << e.worstNorm << "\n";
    EXPECT_LE(e.normUlp, 0.6);
    EXPECT_LE(e.partUlp, 1.0);
}

TEST(CpowAccuracy, Doubles) {
    // The product b ln a is rounded to double, so e^W carries an absolute
    // error of about |W| 2^-53 in W: the error grows with |b ln a|.
    struct Range {
        const char* name;
        double alo, ahi, blo, bhi, bound;
    };
    const Range ranges[] = {{"|W| <~ 3", 0.5, 1.5, -0.5, 0.5, 4.0}, {"|W| <~ 40", -4, 4, -6, 6, 48.0}};
    for (const Range& g : ranges) {
        const std::vector<Vyr64fc> a = sampleBox<Vyr64fc>(g.alo, g.ahi, 50000, 3);
        const std::vector<Vyr64fc> b = sampleBox<Vyr64fc>(g.blo, g.bhi, 50000, 4);
        const ComplexUlpReport e = measurePow(a, b, runPow(vyrsPow_64fc_A53, a, b));
        std::cout << "cpow64 " << g.name << ": " << e.normUlp << " ulp of |a^b|, parts " << e.partUlp
                  << " ulp, at " << e.worstNorm << "\n";
        EXPECT_LE(e.normUlp, g.bound) << g.name;
    }
}

TEST(CpowNames, SameCodeForEveryAccuracy) {
    const std::vector<Vyr32fc> a = sampleBox<Vyr32fc>(-3, 3, 2000, 5), b = sampleBox<Vyr32fc>(-3, 3, 2000, 6);
    const std::vector<Vyr64fc> c = sampleBox<Vyr64fc>(-3, 3, 2000, 7), d = sampleBox<Vyr64fc>(-3, 3, 2000, 8);
    const std::vector<Vyr32fc> r32 = runPow(vyrsPow_32fc_A11, a, b);
    const std::vector<Vyr64fc> r64 = runPow(vyrsPow_64fc_A53, c, d);
    for (Pow32 fn : {vyrsPow_32fc_A21, vyrsPow_32fc_A24}) {
        const std::vector<Vyr32fc> r = runPow(fn, a, b);
        for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(sameBits(r[i], r32[i])) << i;
    }
    for (Pow64 fn : {vyrsPow_64fc_A26, vyrsPow_64fc_A50}) {
        const std::vector<Vyr64fc> r = runPow(fn, c, d);
        for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(sameBits(r[i], r64[i])) << i;
    }
}

// Special operands go through the logarithm, the product and the
// exponential unscreened.
TEST(CpowSpecial, Values) {
    struct Case {
        Vyr64fc a, b, want;
    };
    const double inf = INFINITY;
    const Case cases[] = {
        {{0, 0}, {0, 0}, {NAN, NAN}},   // ln 0 = (-inf, +0); 0 * -inf is NaN
        {{0, 0}, {2, 0}, {0, 0}},       // W = (-inf, NaN): e^(-inf + i NaN) = (+0, +0)
        {{2, 0}, {1, 0}, {2, 0}},
        {{1, 0}, {0, 0}, {1, 0}},
        {{-1, 0}, {0.5, 0}, {0x1.1a62633145c07p-54, 1}},  // i: cos(pi/2 rounded) = 6.123e-17
        {{2, 0}, {-1, 0}, {0.5, 0}},     // Wi = -1 * 0 + 0 * ln 2 = -0 + 0 = +0
        {{inf, 0}, {1, 0}, {inf, NAN}},  // Wi = 1 * 0 + 0 * inf is NaN: e^(inf + i NaN)
        {{NAN, 0}, {1, 0}, {NAN, NAN}},
        {{2, 0}, {2000, 0}, {inf, 0}},
    };
    for (const Case& c : cases) {
        const Vyr64fc a[2] = {c.a, c.a}, b[2] = {c.b, c.b};
        Vyr64fc r[2];
        ASSERT_EQ(vyrsPow_64fc_A53(a, b, r, 2), vyrOk);
        EXPECT_TRUE(sameOrNan(r[1].re, c.want.re) && sameOrNan(r[1].im, c.want.im))
            << hex(c.a) << " ^ " << hex(c.b) << " got " << hex(r[1]) << " want " << hex(c.want);
        Vyr32fc a32[1] = {{float(c.a.re), float(c.a.im)}}, b32[1] = {{float(c.b.re), float(c.b.im)}}, r32[1];
        ASSERT_EQ(vyrsPow_32fc_A24(a32, b32, r32, 1), vyrOk);
        EXPECT_TRUE(sameOrNan(r32[0].re, float(c.want.re)) && sameOrNan(r32[0].im, float(c.want.im)))
            << hex(c.a) << " ^ " << hex(c.b) << " got " << hex(r32[0]);
    }
}

// The double entries form b ln a rounded to nearest whatever the caller's
// rounding: e^W would turn a directed rounding of W into thousands of ulps
// (4e6 units of 2^-53 at (-2e-303 - 18.27i)^(0.00043 - 0.506i) rounding
// down) or a part of the wrong size next to a zero of cos W or sin W (a
// relative error near 4 at (2.04e-306 - 0.99999999999999989i)^(3 - 2i)
// rounding up).  So every directed mode gives the round-to-nearest bits; the
// single entries still narrow under the caller's rounding.  The x87 steps
// round to nearest whatever the caller's control word, which is restored.
TEST(CpowModes, MxcsrRoundingAndX87) {
    std::vector<Vyr64fc> a = sampleBox<Vyr64fc>(-3, 3, 500, 9), b = sampleBox<Vyr64fc>(-3, 3, 500, 10);
    const Vyr64fc hard[][2] = {
        {{f64(0x8115FA81783ABBE0), f64(0xC03245F6EF5E5260)}, {f64(0x3F3C089136BB2F20), f64(0xBFE032FD9AFB8AD6)}},
        {{f64(0x4059FE3680000002), f64(0xFEFE37346EB714A7)}, {f64(0xBFBFE1F2A6AA32EF), f64(0x40207FEA511F6BA8)}},
        {{f64(0x01F3E926A32D4B59), f64(0x8115EA97BE27EC1A)}, {f64(0x3FDCE33EB11E08B4), f64(0xBF4B1BAB4339DB66)}},
        {{f64(0x0076ED8BF9D79977), f64(0xBFEFFFFFFFFFFFFF)}, {3, -2}},
        {{f64(0xC00FFE0F6B81592A), f64(0x0053407DA31F0824)}, {-1.5, 0.25}},
        {{f64(0xB0917F3BEA86D841), f64(0x0494CCF7CCB23244)}, {3, -2}},
    };
    for (const auto& h : hard) {
        a.push_back(h[0]);
        b.push_back(h[1]);
    }
    const std::vector<Vyr64fc> nearest = runPow(vyrsPow_64fc_A53, a, b);
    const ComplexUlpReport e = measurePow(std::vector<Vyr64fc>(a.end() - 6, a.end()),
                                          std::vector<Vyr64fc>(b.end() - 6, b.end()),
                                          std::vector<Vyr64fc>(nearest.end() - 6, nearest.end()));
    EXPECT_LE(e.normUlp, 2048.0) << e.worstNorm;  // |W| up to 700: e^W carries |W| ulps
    const std::vector<Vyr32fc> a32 = sampleBox<Vyr32fc>(-3, 3, 500, 9), b32 = sampleBox<Vyr32fc>(-3, 3, 500, 10);
    const std::vector<Vyr32fc> nearest32 = runPow(vyrsPow_32fc_A24, a32, b32);
    for (uint32_t m : {uint32_t(kRoundDown), uint32_t(kRoundUp), uint32_t(kRoundZero), uint32_t(kRoundUp | kFtz)}) {
        std::vector<Vyr64fc> r(a.size()), rx(a.size());
        std::vector<Vyr32fc> r32;
        {
            MxcsrScope ms(0x1F80u | m);
            ASSERT_EQ(vyrsPow_64fc_A26(a.data(), b.data(), r.data(), int32_t(a.size())), vyrOk);
            for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(vyrsPowx_64fc_A50(&a[i], b[i], &rx[i], 1), vyrOk);
            r32 = runPow(vyrsPow_32fc_A24, a32, b32);
        }
        size_t changed32 = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(sameBits(r[i], nearest[i])) << m << " " << hex(a[i]) << " ^ " << hex(b[i]) << " " << hex(r[i]);
            EXPECT_TRUE(sameBits(rx[i], nearest[i])) << m << " " << hex(a[i]) << " ^ " << hex(b[i]) << " " << hex(rx[i]);
        }
        for (size_t i = 0; i < a32.size(); ++i) changed32 += !sameBits(r32[i], nearest32[i]);
        EXPECT_GT(changed32, 0u) << m;
    }
    for (uint16_t cw : {uint16_t(0x0C7F), uint16_t(0x027F), uint16_t(0x047F)}) {
        X87Scope x(cw);
        const std::vector<Vyr64fc> r = runPow(vyrsPow_64fc_A53, a, b);
        EXPECT_EQ(x87cw(), cw);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(sameBits(r[i], nearest[i])) << cw << " " << i;
    }
}

TEST(CpowEntry, ChecksAndInPlace) {
    Vyr64fc a[1] = {{1, 1}}, r[1];
    EXPECT_EQ(vyrsPow_64fc_A53(a, a, r, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsPow_64fc_A53(nullptr, nullptr, nullptr, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsPow_64fc_A53(nullptr, a, r, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsPow_64fc_A53(a, nullptr, r, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsPow_64fc_A53(a, a, nullptr, 1), vyrErrNullPointer);
    Vyr32fc s[1] = {{1, 1}}, t[1];
    EXPECT_EQ(vyrsPow_32fc_A11(s, s, t, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsPow_32fc_A11(s, nullptr, t, 1), vyrErrNullPointer);
    // In place over either operand gives the out-of-place values.
    std::vector<Vyr32fc> x = sampleBox<Vyr32fc>(-2, 2, 37, 11), y = sampleBox<Vyr32fc>(-2, 2, 37, 12);
    const std::vector<Vyr32fc> want = runPow(vyrsPow_32fc_A21, x, y);
    std::vector<Vyr32fc> x1 = x, y1 = y;
    ASSERT_EQ(vyrsPow_32fc_A21(x1.data(), y.data(), x1.data(), 37), vyrOk);
    ASSERT_EQ(vyrsPow_32fc_A21(x.data(), y1.data(), y1.data(), 37), vyrOk);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(sameBits(x1[i], want[i]) && sameBits(y1[i], want[i])) << i;
}

// A scalar exponent gives the two-array values with that exponent in
// every element, for every name of a type.
TEST(CpowxEntry, MatchesPowWithRepeatedExponent) {
    const std::vector<Vyr32fc> a = sampleBox<Vyr32fc>(-3, 3, 1000, 13);
    const std::vector<Vyr64fc> c = sampleBox<Vyr64fc>(-3, 3, 1000, 14);
    const Vyr32fc v32 = {1.25f, -0.75f};
    const Vyr64fc v64 = {-0.6, 2.3};
    const std::vector<Vyr32fc> w32 = runPow(vyrsPow_32fc_A24, a, std::vector<Vyr32fc>(a.size(), v32));
    const std::vector<Vyr64fc> w64 = runPow(vyrsPow_64fc_A53, c, std::vector<Vyr64fc>(c.size(), v64));
    using Powx32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc, Vyr32fc*, int32_t);
    using Powx64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc, Vyr64fc*, int32_t);
    for (Powx32 fn : {vyrsPowx_32fc_A11, vyrsPowx_32fc_A21, vyrsPowx_32fc_A24}) {
        std::vector<Vyr32fc> r(a.size());
        ASSERT_EQ(fn(a.data(), v32, r.data(), int32_t(a.size())), vyrOk);
        for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(sameBits(r[i], w32[i])) << i;
        // In place.
        std::vector<Vyr32fc> x = a;
        ASSERT_EQ(fn(x.data(), v32, x.data(), int32_t(x.size())), vyrOk);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(sameBits(x[i], w32[i])) << i;
    }
    for (Powx64 fn : {vyrsPowx_64fc_A26, vyrsPowx_64fc_A50, vyrsPowx_64fc_A53}) {
        std::vector<Vyr64fc> r(c.size());
        ASSERT_EQ(fn(c.data(), v64, r.data(), int32_t(c.size())), vyrOk);
        for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(sameBits(r[i], w64[i])) << i;
    }
    Vyr64fc z[1] = {{1, 1}}, r[1];
    EXPECT_EQ(vyrsPowx_64fc_A53(z, v64, r, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsPowx_64fc_A53(nullptr, v64, r, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsPowx_64fc_A53(z, v64, nullptr, 1), vyrErrNullPointer);
    Vyr32fc s[1] = {{1, 1}}, t[1];
    EXPECT_EQ(vyrsPowx_32fc_A11(s, v32, t, -3), vyrErrBadLength);
    EXPECT_EQ(vyrsPowx_32fc_A11(s, v32, nullptr, 1), vyrErrNullPointer);
}

// Squares: close to a * a in single; 2^70 squared leaves the single range
// on narrowing and gives (+inf, +0).
TEST(CpowxSpecial, SquaresOfSingles) {
    std::vector<Vyr32fc> a = sampleBox<Vyr32fc>(-100, 100, 20000, 15);
    a.push_back({0x1p70f, 0});
    std::vector<Vyr32fc> r(a.size());
    noteEvaluated(reinterpret_cast<const void*>(vyrsPowx_32fc_A24));
    ASSERT_EQ(vyrsPowx_32fc_A24(a.data(), Vyr32fc{2, 0}, r.data(), int32_t(a.size())), vyrOk);
    const std::vector<Vyr32fc> two(a.size() - 1, Vyr32fc{2, 0});
    const ComplexUlpReport e = measurePow(std::vector<Vyr32fc>(a.begin(), a.end() - 1), two,
                                          std::vector<Vyr32fc>(r.begin(), r.end() - 1));
    std::cout << "cpowx32 squares: " << e.normUlp << " ulp of |a^2|, at " << e.worstNorm << "\n";
    EXPECT_LE(e.normUlp, 0.6);
    EXPECT_EQ(bits(r.back().re), 0x7F800000u);
    EXPECT_EQ(bits(r.back().im), 0u);
}

}  // namespace

namespace {

// A caller's flush-to-zero or denormals-are-zero must not take the tiny
// part of w ln z as zero: (DBL_MAX + 0.735i)^2 overflows in both parts (its
// logarithm has a subnormal imaginary part), and a product of a tiny
// exponent with a tiny logarithm keeps its size.
TEST(CpowModes, FlushModesKeepTinyExponentProducts) {
    const Vyr64fc z{f64(0x7FEFFFFFFFFFFFFF), 0.73504778891488165}, w{2, 0};
    for (uint32_t m : {0u, uint32_t(kFtz), uint32_t(kDaz), uint32_t(kFtz | kDaz | kRoundDown)}) {
        MxcsrScope scope(0x1F80u | m);
        Vyr64fc r;
        ASSERT_EQ(vyrsPowx_64fc_A53(&z, w, &r, 1), vyrOk);
        EXPECT_TRUE(std::isinf(r.re) && r.re > 0) << m << " " << hex(r.re);
        EXPECT_TRUE(std::isinf(r.im) && r.im > 0) << m << " " << hex(r.im);
        ASSERT_EQ(vyrsPow_64fc_A26(&z, &w, &r, 1), vyrOk);
        EXPECT_TRUE(std::isinf(r.im) && r.im > 0) << m << " " << hex(r.im);
    }
    // Without the flush modes the second pass changes nothing.
    const Vyr64fc a{f64(0x01B0000000000001), f64(0x3FF0000000000002)};
    Vyr64fc plain, ftz;
    ASSERT_EQ(vyrsPow_64fc_A53(&a, &a, &plain, 1), vyrOk);
    {
        MxcsrScope scope(0x1F80u | kFtz);
        ASSERT_EQ(vyrsPow_64fc_A53(&a, &a, &ftz, 1), vyrOk);
    }
    EXPECT_EQ(bits(plain.re), bits(ftz.re));
    EXPECT_EQ(bits(plain.im), bits(ftz.im));
}

}  // namespace
