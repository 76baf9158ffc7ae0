// Complex division, single and double precision: accuracy against MPC
// (each part in ulps for the levels that keep every part, normwise in ulps
// of |a/b| for the plain formulas), the special values of the formulas,
// the range the low levels keep, the paths of the high-accuracy double
// division, tails, in-place calls and the mode guards.
#include "support/cxarith_models.h"
#include "support/cxarith_blocks.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

#define EXPECT_SAME(got, want) EXPECT_TRUE(sameBits(got, want)) << hex(got) << " want " << hex(want)

namespace {

template <class C>
using Fn = VyrStatus (*)(const C*, const C*, C*, int32_t);

struct Named32 { const char* name; Fn<Vyr32fc> fn; };
struct Named64 { const char* name; Fn<Vyr64fc> fn; };
const Named32 kDiv32[] = {{"A11", vyrsDiv_32fc_A11}, {"A21", vyrsDiv_32fc_A21}, {"A24", vyrsDiv_32fc_A24}};
const Named64 kDiv64[] = {{"A26", vyrsDiv_64fc_A26}, {"A50", vyrsDiv_64fc_A50}, {"A53", vyrsDiv_64fc_A53}};

// The parts to check and their bounds: per part (levels that round each
// part) or normwise (the plain formulas, whose parts cancel).
struct Bound {
    double part, norm;
};

template <class C>
void checkSet(Fn<C> fn, const char* name, const char* set, const std::vector<C>& a, const std::vector<C>& b,
              Bound bound) {
    // Elements whose exact quotient has a part beyond the range are left out.
    const ComplexUlpReport e = measureComplexBinary(evaluateOk(fn, a, b), a, b, mpc_div, "/", false, 160);
    printf("  %s %-22s worst %.3f ulp per part, %.3f ulp normwise\n", name, set, e.partUlp, e.normUlp);
    EXPECT_LE(e.partUlp, bound.part) << name << " " << set << ": " << e.worstPart;
    EXPECT_LE(e.normUlp, bound.norm) << name << " " << set << ": " << e.worstNorm;
}

TEST(ComplexDiv, ArgumentChecks) {
    Vyr32fc f[1] = {{1, 2}}, fd[1] = {{7, 7}};
    Vyr64fc d[1] = {{1, 2}}, dd[1] = {{7, 7}};
    for (const auto& v : kDiv32) {
        EXPECT_EQ(v.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(v.fn(f, nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(v.fn(nullptr, f, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(v.fn(f, f, nullptr, 1), vyrErrNullPointer);
    }
    const uint16_t cw = x87cw();
    for (const auto& v : kDiv64) {
        EXPECT_EQ(v.fn(nullptr, nullptr, nullptr, -4), vyrErrBadLength);
        EXPECT_EQ(v.fn(d, nullptr, dd, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(x87cw(), cw);
    EXPECT_EQ(fd[0].re, 7.0f);
    EXPECT_EQ(dd[0].re, 7.0);
}

TEST(ComplexDiv, AccuracySingle) {
    const auto a = sampleComplexBits<Vyr32fc>(0x1p-20f, 0x1p20f, 100000, 1), b = sampleComplexBits<Vyr32fc>(0x1p-20f, 0x1p20f, 100000, 3);
    const auto wa = sampleComplexBits<Vyr32fc>(0x1p-140f, 0x1p120f, 50000, 5), wb = sampleComplexBits<Vyr32fc>(0x1p-140f, 0x1p120f, 50000, 7);
    // A11 normwise: a few ulps of the plain single formula.
    checkSet(vyrsDiv_32fc_A11, "A11", "moderate", a, b, {INFINITY, 4});
    checkSet(vyrsDiv_32fc_A11, "A11", "wide (kept in range)", wa, wb, {INFINITY, 4});
    for (auto fn : {vyrsDiv_32fc_A21, vyrsDiv_32fc_A24}) {
        checkSet(fn, fn == vyrsDiv_32fc_A21 ? "A21" : "A24", "moderate", a, b, {1, 1});
        checkSet(fn, fn == vyrsDiv_32fc_A21 ? "A21" : "A24", "wide", wa, wb, {1, 1});
    }
    const auto r21 = evaluateOk(vyrsDiv_32fc_A21, wa, wb), r24 = evaluateOk(vyrsDiv_32fc_A24, wa, wb);
    for (size_t i = 0; i < wa.size(); ++i) {
        ASSERT_TRUE(sameBits(r21[i].re, r24[i].re) && sameBits(r21[i].im, r24[i].im)) << i;
    }
}

TEST(ComplexDiv, AccuracyDouble) {
    const auto a = sampleComplexBits<Vyr64fc>(0x1p-20, 0x1p20, 100000, 11), b = sampleComplexBits<Vyr64fc>(0x1p-20, 0x1p20, 100000, 13);
    const auto wa = sampleComplexBits<Vyr64fc>(0x1p-1000, 0x1p1000, 50000, 15), wb = sampleComplexBits<Vyr64fc>(0x1p-1000, 0x1p1000, 50000, 17);
    const auto ta = sampleComplexBits<Vyr64fc>(f64(1), 0x1p-1000, 20000, 19), tb = sampleComplexBits<Vyr64fc>(0x1p-600, 0x1p600, 20000, 21);
    checkSet(vyrsDiv_64fc_A26, "A26", "moderate", a, b, {INFINITY, 4});
    checkSet(vyrsDiv_64fc_A26, "A26", "wide (kept in range)", wa, wb, {INFINITY, 4});
    for (auto fn : {vyrsDiv_64fc_A50, vyrsDiv_64fc_A53}) {
        const char* name = fn == vyrsDiv_64fc_A50 ? "A50" : "A53";
        checkSet(fn, name, "moderate", a, b, {1, 1});
        checkSet(fn, name, "wide", wa, wb, {1, 1});
        checkSet(fn, name, "subnormal dividends", ta, tb, {1, 1});
    }
    const auto r50 = evaluateOk(vyrsDiv_64fc_A50, wa, wb), r53 = evaluateOk(vyrsDiv_64fc_A53, wa, wb);
    for (size_t i = 0; i < wa.size(); ++i)
        ASSERT_TRUE(sameBits(r50[i].re, r53[i].re) && sameBits(r50[i].im, r53[i].im)) << i;
}

// One quotient alone, inside a block of ordinary elements and in the tail,
// with expected bits (a NaN part: any NaN).
template <class C>
struct Case {
    C a, b, want;
};

template <class T>
bool matches(T got, T want) {
    return want != want ? got != got : sameBits(got, want);
}

template <class C>
void checkCases(Fn<C> fn, const char* name, const std::vector<Case<C>>& cases) {
    using T = typename PartOf<C>::T;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name) + " (" + hex(c.a.re) + ", " + hex(c.a.im) + ") / (" + hex(c.b.re) + ", " +
                     hex(c.b.im) + ")");
        std::vector<C> a(11, C{T(1), T(2)}), b(11, C{T(3), T(4)});
        a[1] = a[10] = c.a;
        b[1] = b[10] = c.b;
        const std::vector<C> r = evaluateOk(fn, a, b);
        for (size_t i : {size_t(1), size_t(10)}) {
            EXPECT_TRUE(matches(r[i].re, c.want.re)) << i << " re " << hex(r[i].re) << " want " << hex(c.want.re);
            EXPECT_TRUE(matches(r[i].im, c.want.im)) << i << " im " << hex(r[i].im) << " want " << hex(c.want.im);
        }
    }
}

// The correctly rounded quotient.
template <class C>
C quotient(C a, C b) {
    using T = typename PartOf<C>::T;
    mpc_t x, y, q;
    mpc_init2(x, 64);
    mpc_init2(y, 64);
    mpc_init2(q, 2000);
    mpc_set_d_d(x, double(a.re), double(a.im), MPC_RNDNN);
    mpc_set_d_d(y, double(b.re), double(b.im), MPC_RNDNN);
    mpc_div(q, x, y, MPC_RNDNN);
    C r;
    if (sizeof(T) == 4) r = C{T(mpfr_get_flt(mpc_realref(q), MPFR_RNDN)), T(mpfr_get_flt(mpc_imagref(q), MPFR_RNDN))};
    else r = C{T(mpfr_get_d(mpc_realref(q), MPFR_RNDN)), T(mpfr_get_d(mpc_imagref(q), MPFR_RNDN))};
    mpc_clear(x);
    mpc_clear(y);
    mpc_clear(q);
    return r;
}

TEST(ComplexDiv, SpecialValuesSingle) {
    const float inf = INFINITY, nan = NAN;
    for (const auto& v : kDiv32) {
        checkCases<Vyr32fc>(v.fn, v.name, {
            {{1, 2}, {0, 0}, {nan, nan}},
            {{0, 0}, {0, 0}, {nan, nan}},
            {{1, 0}, {-0.0f, 0}, {nan, nan}},
            {{1, 2}, {inf, 0}, {nan, nan}},
            {{inf, 0}, {1, 0}, {inf, nan}},
            {{inf, 0}, {2, 1}, {inf, -inf}},
            {{inf, inf}, {1, 1}, {inf, nan}},
            {{nan, 1}, {1, 1}, {nan, nan}},
            {{1, 1}, {1, nan}, {nan, nan}},
            // Quotients the plain single formula would lose: A11 computes
            // them from the widened parts (q would be 0 or infinite).
            {{1, 1}, {1e20f, 0}, quotient(Vyr32fc{1, 1}, Vyr32fc{1e20f, 0})},
            {{1, 0}, {1e-30f, 0}, quotient(Vyr32fc{1, 0}, Vyr32fc{1e-30f, 0})},
            {{1e30f, 1e30f}, {1e10f, 1e10f}, {1e20f, 0}},
            {{0x1p-133f, 0x1p-133f}, {0x1p-7f, 0}, {0x1p-126f, 0x1p-126f}},
        });
    }
    for (auto fn : {vyrsDiv_32fc_A21, vyrsDiv_32fc_A24})
        checkCases<Vyr32fc>(fn, "A21/A24", {
            {{1, 2}, {3, 4}, quotient(Vyr32fc{1, 2}, Vyr32fc{3, 4})},
            {{3e38f, 0}, {1e-38f, 0}, {inf, 0}},
            {{1, 0}, {3e38f, 0}, quotient(Vyr32fc{1, 0}, Vyr32fc{3e38f, 0})},
            // The sign mask flips a NaN in ar in the imaginary part.
            {{f32(0x7FC00123), 1}, {1, 1}, {f32(0x7FC00123), f32(0xFFC00123)}},
        });
    // A11 imaginary numerator ai br - ar bi keeps the NaN's sign.
    checkCases<Vyr32fc>(vyrsDiv_32fc_A11, "A11", {{{f32(0x7FC00123), 1}, {1, 1}, {f32(0x7FC00123), f32(0x7FC00123)}}});
}

TEST(ComplexDiv, SpecialValuesDouble) {
    const double inf = INFINITY, nan = NAN;
    for (const auto& v : kDiv64)
        checkCases<Vyr64fc>(v.fn, v.name, {
            {{1, 2}, {0, 0}, {nan, nan}},
            {{0, 0}, {0, 0}, {nan, nan}},
            {{inf, 1}, {0, 0}, {nan, nan}},
            {{1, 2}, {inf, 0}, {nan, nan}},
            {{inf, 1}, {1, 2}, {inf, -inf}},
            {{inf, 0}, {2, 1}, {inf, -inf}},
            {{inf, 1}, {1, 0}, {inf, nan}},
            {{inf, inf}, {1, 1}, {inf, nan}},
            {{1, nan}, {1, 1}, {nan, nan}},
            {{1, 1}, {1, 1}, {1, 0}},
            {{1, 1}, {1e160, 0}, quotient(Vyr64fc{1, 1}, Vyr64fc{1e160, 0})},
            {{1, 0}, {1e-170, 0}, quotient(Vyr64fc{1, 0}, Vyr64fc{1e-170, 0})},
            {{1e300, 1e300}, {1e300, 1e300}, {1, 0}},
            {{1e300, 1e300}, {1e-300, 1e-300}, {inf, 0}},
        });
    for (auto fn : {vyrsDiv_64fc_A50, vyrsDiv_64fc_A53})
        checkCases<Vyr64fc>(fn, "A50/A53", {
            {{1, 2}, {3, 4}, {0.44, 0.08}},
            {{-inf, 1}, {2, 3}, {-inf, inf}},
            {{inf, 1}, {0, 1}, {nan, -inf}},
            {{0, 1}, {1, 1}, {0.5, 0.5}},
            {{0, 0}, {1, 2}, {0, 0}},
            {{0, -0.0}, {1, 2}, {0, -0.0}},
            {{0, 0}, {-1, 2}, {0, -0.0}},
            // Cancellation, kept by the error-free numerators.
            {{1 + 0x1p-30, 1 + 0x1p-29 + 0x1p-30}, {1 + 0x1p-29, -1}, {8.673617363728164e-19, 1.0000000009313226}},
            {{463.2373046875, 886.5205078125}, {573.20703125, 877.427734375}, {0.9498772061250549, 0.09258766905214627}},
            {{1e-310, 3e-310}, {2e-310, 1e-320}, {0.5000000000749991, 1.4999999999750002}},
            {{0x1p-484, 1}, {1, 0x1p-484}, quotient(Vyr64fc{0x1p-484, 1}, Vyr64fc{1, 0x1p-484})},
        });
}

// A26 forms -ar by its sign bit in blocks and as 0 - ar in the leftover
// elements: (+0, -0) / (1, 1) has the imaginary part -0 in a block and +0
// alone; a NaN in ar has its sign flipped in a block only.
TEST(ComplexDiv, LowDoubleLeftoverNegation) {
    std::vector<Vyr64fc> a(6, Vyr64fc{1, 2}), b(6, Vyr64fc{3, 4});
    a[1] = a[4] = {0, -0.0};
    b[1] = b[4] = {1, 1};
    a[2] = a[5] = {f64(0x7FF8000000000123ull), 1};
    const std::vector<Vyr64fc> r = evaluateOk(vyrsDiv_64fc_A26, a, b);
    EXPECT_SAME(r[1].re, 0.0);
    EXPECT_SAME(r[1].im, -0.0);
    EXPECT_SAME(r[4].im, 0.0);
    EXPECT_EQ(bits(r[2].im), 0xFFF8000000000123ull);
    EXPECT_EQ(bits(r[5].im), 0x7FF8000000000123ull);
}

// The pair screen of A50 and A53 and the element step.
TEST(ComplexDiv, HighDoublePaths) {
    // A pair partner outside the screen sends an in-range element through
    // the element step, which finishes in extended precision.
    const Vyr64fc a0 = {570.044921875, 707.556640625}, b0 = {815.90625, 940.392578125};
    for (auto fn : {vyrsDiv_64fc_A50, vyrsDiv_64fc_A53}) {
        std::vector<Vyr64fc> a(7, a0), b(7, b0);
        std::vector<Vyr64fc> r = evaluateOk(fn, a, b);
        for (const auto& z : r) {
            EXPECT_EQ(z.re, 0.7293252726775133);
            EXPECT_EQ(z.im, 0.026601790536688076);
        }
        a[4] = {0, 1};  // len 7: the local group is (4, 5, 6, 4): element 6 pairs with 4
        a[1] = {1e-320, 1};
        r = evaluateOk(fn, a, b);
        for (size_t i : {size_t(0), size_t(5), size_t(6)}) {
            EXPECT_EQ(r[i].re, 0.7293252726775132) << i;
            EXPECT_EQ(r[i].im, 0.026601790536688076) << i;
        }
        for (size_t i : {size_t(2), size_t(3)}) EXPECT_EQ(r[i].re, 0.7293252726775133) << i;
        // Screen bounds.
        const double lo = 0x1p-484, loBelow = f64(bits(lo) - 1);
        const double hi = f64(bits(0x1.00001p511) - 1), hiAbove = 0x1.00001p511;
        std::vector<Vyr64fc> x(4, a0), y(4, b0);
        x[0].re = lo;
        x[2].im = hi;
        r = evaluateOk(fn, x, y);
        EXPECT_EQ(r[1].re, 0.7293252726775133) << "in bounds: vector path";
        EXPECT_EQ(r[3].re, 0.7293252726775133);
        x[0].re = loBelow;
        x[2].im = hiAbove;
        r = evaluateOk(fn, x, y);
        EXPECT_EQ(r[1].re, 0.7293252726775132) << "out of bounds: element step";
        EXPECT_EQ(r[3].re, 0.7293252726775132);
        const Vyr64fc q0 = quotient(x[0], y[0]), q2 = quotient(x[2], y[2]);
        EXPECT_EQ(r[0].re, q0.re);
        EXPECT_EQ(r[0].im, q0.im);
        EXPECT_EQ(r[2].re, q2.re);
        EXPECT_EQ(r[2].im, q2.im);
    }
}

// The caller's x87 control word with 53-bit precision gives the same
// results and is given back.
TEST(ComplexDiv, HighDoubleX87Guard) {
    auto a = sampleComplexBits<Vyr64fc>(f64(1), 0x1p1023, 3000, 31), b = sampleComplexBits<Vyr64fc>(f64(1), 0x1p1023, 3000, 33);
    a[7] = {0, INFINITY};
    const auto want = evaluateOk(vyrsDiv_64fc_A53, a, b);
    for (uint16_t cw : {uint16_t(0x027F), uint16_t(0x0E7F), uint16_t(0x037F)}) {
        X87Scope scope(cw);
        for (auto fn : {vyrsDiv_64fc_A50, vyrsDiv_64fc_A53}) {
            const auto got = evaluateOk(fn, a, b);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_TRUE(matches(got[i].re, want[i].re) && matches(got[i].im, want[i].im)) << cw << " " << i;
            EXPECT_EQ(x87cw(), cw);
        }
    }
}

// A50, A53, A21 and A24 compute under the caller's MXCSR (rounding toward
// zero changes some results); A11 and A26 under the guard.
TEST(ComplexDiv, MxcsrModes) {
    const auto a = sampleComplexBits<Vyr64fc>(0.1, 10.0, 200, 41), b = sampleComplexBits<Vyr64fc>(0.1, 10.0, 200, 43);
    const auto c = sampleComplexBits<Vyr32fc>(0.1f, 10.0f, 200, 45), d = sampleComplexBits<Vyr32fc>(0.1f, 10.0f, 200, 47);
    auto differs = [](const auto& x, const auto& y) {
        size_t n = 0;
        for (size_t i = 0; i < x.size(); ++i) n += !sameBits(x[i].re, y[i].re) || !sameBits(x[i].im, y[i].im);
        return n;
    };
    std::vector<std::vector<Vyr64fc>> rn64;
    std::vector<std::vector<Vyr32fc>> rn32;
    for (const auto& v : kDiv64) rn64.push_back(evaluateOk(v.fn, a, b));
    for (const auto& v : kDiv32) rn32.push_back(evaluateOk(v.fn, c, d));
    MxcsrScope rz(kDefaultMxcsr | kRoundZero);
    EXPECT_EQ(differs(evaluateOk(vyrsDiv_64fc_A26, a, b), rn64[0]), 0u);
    EXPECT_GT(differs(evaluateOk(vyrsDiv_64fc_A50, a, b), rn64[1]), 0u);
    EXPECT_GT(differs(evaluateOk(vyrsDiv_64fc_A53, a, b), rn64[2]), 0u);
    EXPECT_EQ(differs(evaluateOk(vyrsDiv_32fc_A11, c, d), rn32[0]), 0u);
    EXPECT_GT(differs(evaluateOk(vyrsDiv_32fc_A21, c, d), rn32[1]), 0u);
    EXPECT_GT(differs(evaluateOk(vyrsDiv_32fc_A24, c, d), rn32[2]), 0u);
    EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), kDefaultMxcsr | kRoundZero);
}

// Under the caller's flush-to-zero or denormals-are-zero, divisors with
// |b|^2 >= 2^960 (whose reciprocal or its low part is subnormal) still get
// their quotient, within an ulp; other elements keep their bits.
TEST(ComplexDiv, HighDoubleFlushModes) {
    auto a = sampleComplexBits<Vyr64fc>(0x1p-400, 0x1p500, 4000, 71), b = sampleComplexBits<Vyr64fc>(0x1p470, 0x1p511, 4000, 73);
    const auto c = sampleComplexBits<Vyr64fc>(0.5, 2.0, 4000, 75), d = sampleComplexBits<Vyr64fc>(0.5, 2.0, 4000, 77);
    a[0] = {1, 1};
    b[0] = {0x1.8p510, 0x1.8p510};
    for (auto fn : {vyrsDiv_64fc_A50, vyrsDiv_64fc_A53}) {
        const auto plain = evaluateOk(fn, c, d);
        for (uint32_t mode : {uint32_t(kFtz), uint32_t(kDaz), uint32_t(kFtz | kDaz)}) {
            ComplexUlpReport e;
            std::vector<Vyr64fc> same;
            {
                MxcsrScope scope(kDefaultMxcsr | mode);
                e = measureComplexBinary(evaluateOk(fn, a, b), a, b, mpc_div, "/", false, 160);
                same = evaluateOk(fn, c, d);
            }
            EXPECT_LE(e.partUlp, 1.0) << mode << ": " << e.worstPart;
            for (size_t i = 0; i < c.size(); ++i)
                ASSERT_TRUE(sameBits(same[i].re, plain[i].re) && sameBits(same[i].im, plain[i].im)) << i;
        }
    }
}

// Every length through blocks and tails, in place against either source;
// nothing written past len.
TEST(ComplexDiv, TailsAndInPlace) {
    for (int32_t len = 1; len <= 19; ++len) {
        const auto a32 = sampleComplexBits<Vyr32fc>(0.1f, 10.0f, size_t(len), uint64_t(len)), b32 = sampleComplexBits<Vyr32fc>(0.1f, 10.0f, size_t(len), uint64_t(len) + 50);
        auto a64 = sampleComplexBits<Vyr64fc>(0.1, 10.0, size_t(len), uint64_t(len)), b64 = sampleComplexBits<Vyr64fc>(0.1, 10.0, size_t(len), uint64_t(len) + 50);
        if (len > 5) a64[5] = {0, 1};  // a pair through the element step
        for (const auto& v : kDiv32) {
            std::vector<Vyr32fc> out(size_t(len) + 1, Vyr32fc{7, 7});
            ASSERT_EQ(v.fn(a32.data(), b32.data(), out.data(), len), vyrOk);
            EXPECT_EQ(out[size_t(len)].re, 7.0f) << v.name << " wrote past len " << len;
            for (int which = 0; which < 2; ++which) {
                std::vector<Vyr32fc> x = a32, y = b32;
                Vyr32fc* d = which ? y.data() : x.data();
                ASSERT_EQ(v.fn(x.data(), y.data(), d, len), vyrOk);
                for (int32_t i = 0; i < len; ++i)
                    ASSERT_TRUE(sameBits(d[i].re, out[size_t(i)].re) && sameBits(d[i].im, out[size_t(i)].im))
                        << v.name << " in place " << which << " len " << len << " at " << i;
            }
        }
        for (const auto& v : kDiv64) {
            std::vector<Vyr64fc> out(size_t(len) + 1, Vyr64fc{7, 7});
            ASSERT_EQ(v.fn(a64.data(), b64.data(), out.data(), len), vyrOk);
            EXPECT_EQ(out[size_t(len)].re, 7.0) << v.name << " wrote past len " << len;
            for (int which = 0; which < 2; ++which) {
                std::vector<Vyr64fc> x = a64, y = b64;
                Vyr64fc* d = which ? y.data() : x.data();
                ASSERT_EQ(v.fn(x.data(), y.data(), d, len), vyrOk);
                for (int32_t i = 0; i < len; ++i)
                    ASSERT_TRUE(sameBits(d[i].re, out[size_t(i)].re) && sameBits(d[i].im, out[size_t(i)].im))
                        << v.name << " in place " << which << " len " << len << " at " << i;
            }
        }
    }
}

// No element at or beyond len is read or written (the sources and the
// destination end at a page boundary).
TEST(ComplexDiv, NothingPastTheEnd) {
    for (int32_t len = 1; len <= 19; ++len) {
        PageEnd<Vyr32fc> a{size_t(len)}, b{size_t(len)}, d{size_t(len)};
        PageEnd<Vyr64fc> x{size_t(len)}, y{size_t(len)}, z{size_t(len)};
        for (int32_t i = 0; i < len; ++i) {
            a.get()[i] = b.get()[i] = {1, float(i)};
            x.get()[i] = y.get()[i] = {1, double(i)};
        }
        for (const auto& v : kDiv32) ASSERT_EQ(v.fn(a.get(), b.get(), d.get(), len), vyrOk) << v.name;
        for (const auto& v : kDiv64) ASSERT_EQ(v.fn(x.get(), y.get(), z.get(), len), vyrOk) << v.name;
        EXPECT_EQ(z.get()[len - 1].re, 1.0);
    }
}

}  // namespace

// ---- A11 and A26: the formula's bits wherever the formula keeps the
// quotient; the widened recomputation only where it loses it.

namespace {

// Elements whose numerators are tiny (below 2^-100 or 2^-960) while every
// product, |b|^2 and 1/|b|^2 is a normal number: the parts of a by bit
// pattern from 2^ea, of b from 2^eb, kept when the model says so.
template <class C, class Keep>
std::vector<std::pair<C, C>> drawPairs(size_t n, int eaLo, int eaHi, int ebLo, int ebHi, uint64_t seed, Keep keep) {
    using T = typename PartOf<C>::T;
    std::mt19937_64 rng(seed);
    auto part = [&](int lo, int hi) {
        const int e = lo + int(rng() % uint64_t(hi - lo + 1));
        const T m = T(1) + T(rng() >> 11) * T(0x1p-53);
        const T v = std::ldexp(m, e);
        return rng() & 1 ? -v : v;
    };
    std::vector<std::pair<C, C>> out;
    while (out.size() < n) {
        const C a = {part(eaLo, eaHi), part(eaLo, eaHi)}, b = {part(ebLo, ebHi), part(ebLo, ebHi)};
        if (keep(a, b)) out.push_back({a, b});
    }
    return out;
}

template <class T>
bool normalOrZero(T v) {
    return v == 0 || (std::abs(v) >= std::numeric_limits<T>::min() && std::abs(v) <= std::numeric_limits<T>::max());
}

bool tinyButNormal32(Vyr32fc a, Vyr32fc b) {
    const float p[4] = {a.re * b.re, a.im * b.im, a.im * b.re, a.re * b.im};
    for (float v : p) if (!normalOrZero(v)) return false;
    const float d = b.re * b.re + b.im * b.im;
    return normalOrZero(d) && normalOrZero(1.0f / d) && std::abs(p[0] + p[1]) < 0x1p-100f &&
           std::abs(p[2] - p[3]) < 0x1p-100f && !cxmodel::divFormulaFails32(a, b);
}
bool tinyButNormal64(Vyr64fc a, Vyr64fc b) {
    const double p[4] = {a.re * b.re, a.im * b.im, a.im * b.re, a.re * b.im};
    for (double v : p) if (!normalOrZero(v)) return false;
    const double d = b.re * b.re + b.im * b.im;
    return normalOrZero(d) && normalOrZero(1.0 / d) && std::abs(p[0] + p[1]) < 0x1p-960 &&
           std::abs(p[3] - p[2]) < 0x1p-960 && !cxmodel::divFormulaFails64(a, b, false);
}

template <class C, class Want>
void expectAll(Fn<C> fn, const char* name, const std::vector<std::pair<C, C>>& cases, Want want) {
    // One call over all of them: blocks and, for the last len mod B, the tail.
    std::vector<C> a, b;
    for (const auto& c : cases) a.push_back(c.first), b.push_back(c.second);
    const std::vector<C> r = evaluateOk(fn, a, b);
    size_t bad = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const C w = want(a[i], b[i], i >= r.size() - r.size() % 4);
        if (!sameBits(r[i], w) && bad++ < 5)
            ADD_FAILURE() << name << " " << hex(a[i]) << " / " << hex(b[i]) << " gives " << hex(r[i]) << " want "
                          << hex(w);
    }
    EXPECT_EQ(bad, 0u) << name << " over " << r.size() << " elements";
}

}  // namespace

TEST(ComplexDiv, LowLevelsRecomputeOnlyWhatTheFormulaLoses) {
    using cxmodel::divFormula32;
    using cxmodel::divWide32;
    // Both sides of each trigger.  Formula: the issue's tiny-numerator
    // element and (1, 2) / (3, 4); a product in the subnormal range beside
    // a large numerator.  Recomputed: |b|^2 overflows ((1, 1) / (1e20, 0)),
    // underflows ((1, 0) / (1e-30, 0)), 1/|b|^2 is subnormal (|b|^2 = 1e38)
    // but not at |b|^2 just below 2^126, products underflow with both
    // numerators tiny.
    const Vyr32fc issueA = {f32(0x9D9F20EE), f32(0x9EC543A1)}, issueB = {f32(0xACC0DD7A), f32(0x2BEA6785)};
    const Vyr32fc issueQ = {f32(0xAFC3F055), f32(0x317E65AC)};
    EXPECT_TRUE(sameBits(divFormula32(issueA, issueB), issueQ));
    checkCases<Vyr32fc>(vyrsDiv_32fc_A11, "A11 formula", {
        {issueA, issueB, issueQ},
        {{1, 2}, {3, 4}, divFormula32({1, 2}, {3, 4})},
        {{0x1p-140f, 1}, {1, 0x1p-20f}, divFormula32({0x1p-140f, 1}, {1, 0x1p-20f})},
        {{1, 1}, {0x1.fffffep62f, 0}, divFormula32({1, 1}, {0x1.fffffep62f, 0})},
        {{0x1p-70f, 0x1.8p-71f}, {0x1p-45f, 0x1.4p-46f}, divFormula32({0x1p-70f, 0x1.8p-71f}, {0x1p-45f, 0x1.4p-46f})},
    });
    checkCases<Vyr32fc>(vyrsDiv_32fc_A11, "A11 recomputed", {
        {{1, 1}, {1e20f, 0}, divWide32({1, 1}, {1e20f, 0})},
        {{1, 0}, {1e-30f, 0}, divWide32({1, 0}, {1e-30f, 0})},
        {{1, 1}, {1e19f, 0}, divWide32({1, 1}, {1e19f, 0})},
        {{1e-30f, 3e-30f}, {1e-10f, 2e-10f}, divWide32({1e-30f, 3e-30f}, {1e-10f, 2e-10f})},
    });
    EXPECT_FALSE(sameBits(divWide32({1e-30f, 3e-30f}, {1e-10f, 2e-10f}), divFormula32({1e-30f, 3e-30f}, {1e-10f, 2e-10f})));

    using cxmodel::divFormula64;
    using cxmodel::divWide64;
    checkCases<Vyr64fc>(vyrsDiv_64fc_A26, "A26 formula", {
        {{1, 2}, {3, 4}, divFormula64({1, 2}, {3, 4}, false)},
        {{0x1p-1070, 1}, {1, 0x1p-60}, divFormula64({0x1p-1070, 1}, {1, 0x1p-60}, false)},
        {{0x1p-530, 0x1.8p-531}, {0x1p-445, 0x1.4p-446}, divFormula64({0x1p-530, 0x1.8p-531}, {0x1p-445, 0x1.4p-446}, false)},
    });
    checkCases<Vyr64fc>(vyrsDiv_64fc_A26, "A26 recomputed", {
        {{1, 1}, {1e160, 0}, divWide64({1, 1}, {1e160, 0}, false)},
        {{1, 0}, {1e-170, 0}, divWide64({1, 0}, {1e-170, 0}, false)},
        {{1, 1}, {1e154, 0}, divWide64({1, 1}, {1e154, 0}, false)},
        {{1e-300, 3e-300}, {1e-20, 2e-20}, divWide64({1e-300, 3e-300}, {1e-20, 2e-20}, false)},
    });

    // 10^5 tiny-numerator elements whose intermediates all stay normal:
    // the formula's bits, in the blocks and the tail.
    const auto s = drawPairs<Vyr32fc>(100003, -75, -45, -50, -40, 41, tinyButNormal32);
    expectAll<Vyr32fc>(vyrsDiv_32fc_A11, "A11", s, [](Vyr32fc a, Vyr32fc b, bool) { return divFormula32(a, b); });
    const auto d = drawPairs<Vyr64fc>(100003, -560, -500, -470, -440, 43, tinyButNormal64);
    expectAll<Vyr64fc>(vyrsDiv_64fc_A26, "A26", d, [](Vyr64fc a, Vyr64fc b, bool tail) { return divFormula64(a, b, tail); });
    // And where products fall into the subnormal range with both numerators
    // tiny, the recomputation (which differs from the formula in most of them).
    const auto su = drawPairs<Vyr32fc>(20003, -90, -60, -50, -40, 45, cxmodel::divFormulaFails32);
    expectAll<Vyr32fc>(vyrsDiv_32fc_A11, "A11 lost", su, [](Vyr32fc a, Vyr32fc b, bool) { return divWide32(a, b); });
    const auto du = drawPairs<Vyr64fc>(20003, -600, -560, -470, -440, 47,
                                       [](Vyr64fc a, Vyr64fc b) { return cxmodel::divFormulaFails64(a, b, false); });
    expectAll<Vyr64fc>(vyrsDiv_64fc_A26, "A26 lost", du, [](Vyr64fc a, Vyr64fc b, bool tail) { return divWide64(a, b, tail); });
}

namespace {

// The A50 and A53 quotients run their blocks two at a time; a destination
// that overlaps a source one element off keeps one block after the other.
TEST(ComplexDiv, HighDoublePartialOverlap) {
    auto a = sampleComplexBits<Vyr64fc>(0.25, 4.0, 45, 81), b = sampleComplexBits<Vyr64fc>(0.25, 4.0, 45, 83);
    a[9] = {1e-320, 1};
    b[22] = {0x1p600, 2};
    vyrtest::checkPartialOverlap(vyrsDiv_64fc_A50, "A50", a, b);
    vyrtest::checkPartialOverlap(vyrsDiv_64fc_A53, "A53", a, b);
}

}  // namespace
