// Complex Tan and Tanh of singles and doubles and the extended tangent
// under them: accuracy against MPC and MPFR, the tables at j pi/64, the C99
// special values with their signs, the large-argument path and its flags,
// and the entries (identical accuracy names, in place).
#include <math.h>
#include <mpc.h>
#include <string.h>

#include <vector>

#include "support/cx_elem_check.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
// The tests call these kernels and read these tables directly, beside the public entries, so the
// declarations must keep matching the library's own definitions in type and array shape.
Vyr64fc cplxTanh(Vyr64fc z);
Vyr64fc cplxTan(Vyr64fc z);
long double extTan(long double x);
// Row j + 16 belongs to j pi/64 for j from -16 to 16, so the middle row, 16, is j = 0. Column 0 is
// the head and column 1 the tail.
extern const double tanPi64Table[33][2];
extern const double negCotPi64Table[33][2];
extern const double tanPlusCotPi64Table[33][2];
}  // namespace vyr

namespace {

// Built once on the first call and then shared by the tanh and tan accuracy tests. Each x range is
// symmetric about zero, which the tan test relies on when it swaps the parts without negating one.
// The last range sits beside the pole of tanh at i pi/2, where the result grows large.
const std::vector<std::pair<const char*, std::vector<Vyr64fc>>>& ranges64() {
    static const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> r = {
        {"|x| < 1, |y| < 4", grid(U(-1, 1, 20000, 1), U(-4, 4, 20000, 2))},
        {"tiny and small |x|", grid(bothSigns(sampleBits(1e-310, 0.5, 10000, 3)), U(-10, 10, 20000, 4))},
        {"1 <= |x| < 512", grid(bothSigns(U(1, 512, 10000, 5)), U(-7, 7, 20000, 6))},
        {"large |y|", grid(U(-3, 3, 20000, 7), bothSigns(sampleBits(10.0, 1.7e308, 20000, 8)))},
        {"tiny |y|", grid(U(-3, 3, 20000, 9), bothSigns(sampleBits(4.9e-324, 1e-3, 20000, 10)))},
        {"y near pi/2", grid(bothSigns(sampleBits(1e-20, 1e-3, 20000, 11)), U(1.5707963, 1.5707964, 20000, 12))},
    };
    return r;
}

TEST(CtanhAccuracy, Doubles) {
    for (const auto& rg : ranges64()) {
        const PartErr e = measure<double>(vyrsTanh_64fc_A53, mpc_tanh, rg.second);
        std::cout << rg.first << ": tanh " << e.ulp << " ulp at (" << e.re << ", " << e.im << ")\n";
        // Correct rounding would give at most 0.5 ulp, so 0.002 ulp is all that the error before
        // the final rounding may add.
        EXPECT_LE(e.ulp, 0.502) << rg.first;
    }
}

TEST(CtanhAccuracy, Singles) {
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|x| < 2, |y| < 4", grid(U(-2, 2, 20000, 21), U(-4, 4, 20000, 22))},
        {"|x| < 90, |y| < 1e4", grid(U(-90, 90, 20000, 23), U(-1e4, 1e4, 20000, 24))},
        {"small |x|", grid(bothSigns(sampleBits(1e-40, 0.5, 10000, 25)), U(-10, 10, 20000, 26))},
    };
    for (const auto& rg : rs) {
        const PartErr e = measure<float>(vyrsTanh_32fc_A11, mpc_tanh, rg.second);
        std::cout << rg.first << " (single): tanh " << e.ulp << " ulp\n";
        // A single result is the double result rounded once more, as CtanhFrame checks, and a
        // double's error is tiny beside a single ulp. The bound can therefore sit much closer to
        // 0.5 than the one for doubles.
        EXPECT_LE(e.ulp, 0.5001) << rg.first;
    }
}

// The extended tangent, every range and both kernels, well inside the
// 2^11 ulps of 64 bits that one rounding to double spends.
TEST(ExtTan, AgainstMpfrEveryRange) {
    X87Extended x87;
    std::vector<double> xs = bothSigns(sampleBits(4.9e-324, 0x1p-10, 20000, 31)) +
                             bothSigns(U(0x1p-10, 0.8, 20000, 32)) + bothSigns(U(0.8, 1e5, 20000, 33)) +
                             bothSigns(sampleBits(1e5, 0x1p30, 20000, 34)) +
                             bothSigns(sampleBits(0x1p30, 1.7e308, 20000, 35));
    // Near odd multiples of pi/2 (the -cot branch at its largest) and of pi/4.
    for (int k = 1; k < 2000; k += 2)
        for (double d : {-2e-16, 0.0, 2e-16}) {
            // 1 + d rounds to 1 or to 1 plus or minus 2^-52, so these points are the rounded
            // multiple and neighbours an ulp or two away on each side. Odd multiples of pi/4
            // matter because 16 pi/64 is the last row of the tables.
            xs.push_back(k * 1.5707963267948966 * (1 + d));
            xs.push_back(k * 0.78539816339744831 * (1 + d));
        }
    // MPFR takes each double exactly and rounds the tangent correctly at 320 bits, even for
    // arguments near 1.7e308, so the reference needs no separate argument reduction. The null
    // pointer cast to mpfr_ptr ends the variadic list and cannot be dropped.
    mpfr_t a, t;
    mpfr_inits2(320, a, t, (mpfr_ptr)0);
    double worst = 0, at = 0;
    for (double x : xs) {
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_tan(t, a, MPFR_RNDN);
        const double u = ulp80(vyr::extTan(x), t);
        if (u > worst) worst = u, at = x;
    }
    mpfr_clears(a, t, (mpfr_ptr)0);
    std::cout << "extTan " << worst << " ulp of 64 bits at " << at << "\n";
    // An ulp of a double is 2^11 ulps of 64 bits, so 8 of them come to 1/256 of a double ulp.
    EXPECT_LE(worst, 8.0);  // large arguments carry the ~2^-100 error of the reduction to doubles
}

TEST(ExtTan, BoundariesSymmetryAndInfinity) {
    X87Extended x87;
    mpfr_t a, t;
    mpfr_inits2(320, a, t, (mpfr_ptr)0);
    // Pi/64, pi/4 and the largest double are among these values.
    const double bounds[] = {0x1p-75, 0x1p-19, 0x1p-12, 0x1p-10, 0.049087385212340517, 0.78539816339744828,
                             0x1p17, 0x1p30, 1.7976931348623157e308};
    for (double b : bounds)
        for (long double x : {(long double)b, nextafterl(b, 0), nextafterl(b, 1e400L)}) {
            mpfr_set_ld(a, x, MPFR_RNDN);
            mpfr_tan(t, a, MPFR_RNDN);
            const long double r = vyr::extTan(x), m = vyr::extTan(-x);
            EXPECT_LE(ulp80(r, t), 4.0) << double(x);
            long double negr = -r;
            // An 80-bit long double has ten bytes of value followed by padding with unspecified
            // content, so the comparison stops at ten. Comparing bytes also checks the sign of a
            // zero, which == would miss.
            EXPECT_EQ(memcmp(&m, &negr, 10), 0) << "odd at " << double(x);
        }
    mpfr_clears(a, t, (mpfr_ptr)0);
    // The smallest subnormal comes back unchanged, with inexact.
    clearX87Flags();
    EXPECT_TRUE(vyr::extTan(4.9406564584124654e-324L) == 4.9406564584124654e-324L);
    EXPECT_TRUE(x87sw() & 0x20);
    clearMxcsrFlags();
    const long double n = vyr::extTan((long double)INFINITY);
    EXPECT_TRUE(isnan(n));
    // The x87 status word is not consulted here: the invalid flag for an infinite argument has to
    // appear in MXCSR, whereas the inexact flag above is read from the x87 side.
    EXPECT_TRUE(mxcsrFlags() & 0x01) << "invalid";
    clearMxcsrFlags();
}

// Sample rows of the tables at j pi/64: 24-bit heads, head + tail within
// 2^-72 of the value, odd in j, row 0 zero.
TEST(ExtTan, TablesAtPiOver64) {
    mpfr_t v, s, pi, d;
    mpfr_inits2(256, v, s, pi, d, (mpfr_ptr)0);
    mpfr_const_pi(pi, MPFR_RNDN);
    // j = 0 is left out because the cotangent is infinite there and the relative error would
    // divide by a zero tangent. Negative j is covered by the mirror check against row 16 - j.
    for (int j = 1; j <= 16; ++j) {
        mpfr_mul_si(v, pi, j, MPFR_RNDN);
        mpfr_div_ui(v, v, 64, MPFR_RNDN);
        mpfr_t want[3];
        for (auto& w : want) mpfr_init2(w, 256);
        mpfr_tan(want[0], v, MPFR_RNDN);
        mpfr_cot(want[1], v, MPFR_RNDN);
        mpfr_neg(want[1], want[1], MPFR_RNDN);
        // Subtracting the negated cotangent gives tan + cot. For j = 1 that is about 0.049 +
        // 20.356 = 20.405.
        mpfr_sub(want[2], want[0], want[1], MPFR_RNDN);
        const double(*tabs[3])[2] = {vyr::tanPi64Table, vyr::negCotPi64Table, vyr::tanPlusCotPi64Table};
        for (int t = 0; t < 3; ++t) {
            const double hi = tabs[t][j + 16][0], lo = tabs[t][j + 16][1];
            // The low 29 of the 52 fraction bits must be clear, which leaves 23 stored bits plus
            // the implied one, 24 in all. The product of two such heads fits a double exactly.
            EXPECT_EQ(bits(hi) & 0x1FFFFFFFull, 0u) << t << " " << j;
            mpfr_set_d(s, hi, MPFR_RNDN);
            // The sum is formed in MPFR at 256 bits because adding head and tail as doubles would
            // round away most of the tail.
            mpfr_add_d(s, s, lo, MPFR_RNDN);
            mpfr_sub(d, s, want[t], MPFR_RNDN);
            mpfr_div(d, d, want[t], MPFR_RNDN);
            EXPECT_LT(fabs(mpfr_get_d(d, MPFR_RNDN)), 0x1p-72) << t << " " << j;
            EXPECT_TRUE(sameBits(tabs[t][16 - j][0], -hi) && sameBits(tabs[t][16 - j][1], -lo)) << t << " " << j;
            // The row for j = 0 holds zero in all three tables, even the two whose function is
            // infinite at zero.
            EXPECT_TRUE(tabs[t][16][0] == 0 && tabs[t][16][1] == 0);
        }
        for (auto& w : want) mpfr_clear(w);
    }
    // Row 17 is j = 1. Pinning its heads bit for bit catches a regenerated table that still meets
    // the tolerance but splits head and tail differently.
    EXPECT_EQ(bits(vyr::tanPi64Table[17][0]), 0x3FA9272780000000ull);
    EXPECT_EQ(bits(vyr::negCotPi64Table[17][0]), 0xC0345B0000000000ull);
    EXPECT_EQ(bits(vyr::tanPlusCotPi64Table[17][0]), 0x4034679380000000ull);
    mpfr_clears(v, s, pi, d, (mpfr_ptr)0);
}

// Bits of the special values: +-0, +-1, NaN (any) and a few exact ones.
constexpr uint64_t P0 = 0, N0 = 0x8000000000000000ull, ONE = 0x3FF0000000000000ull, MONE = 0xBFF0000000000000ull,
                   NA = ~0ull;
// The all-ones pattern is itself a NaN, so it cannot collide with a numeric expectation; it
// accepts a NaN of any sign or payload. Other expectations are compared by bits, which keeps +0
// and -0 apart.
bool matches(double got, uint64_t want) { return want == NA ? bool(isnan(got)) : bits(got) == want; }

// A flag listed in neither mask is left unchecked, as underflow is for the row at pi/2.
struct Case {
    double x, y;
    uint64_t re, im;
    uint32_t must, mustNot;  // MXCSR | x87 flags
};
// Invalid, underflow and inexact have the same bit positions in MXCSR and in the x87 status word,
// which is what allows the two to be ORed and tested with one mask.
constexpr uint32_t IE = 0x01, UE = 0x10, PE = 0x20;

TEST(CtanhSpecial, C99ValuesAndFlags) {
    const double inf = INFINITY, nan = NAN;
    // For large |x| the imaginary part is close to 2 sin(2y) e^(-2|x|). At x = 600 the exponential
    // is about 1e-521, far below the smallest subnormal, so only a zero with the sign of sin(2y)
    // is left, along with underflow. With y = 0 the imaginary part is an exact zero and underflow
    // must stay clear. In the last row x is tiny, so the real part is x / cos(y)^2, about
    // 1.3e-310, which is subnormal and must raise underflow.
    const std::vector<Case> cases = {
        {+0.0, +0.0, P0, P0, 0, IE | UE | PE},
        {-0.0, -0.0, N0, N0, 0, IE | UE | PE},
        {-0.0, +0.0, N0, P0, 0, IE | UE | PE},
        {+0.0, 1.5707963267948966, P0, bits(1.633123935319537e16), PE, IE},
        {-0.0, -1.0, N0, bits(-1.5574077246549023), PE, IE},
        {600, 0.0, ONE, P0, PE, UE | IE},
        {600, 1.0, ONE, P0, PE | UE, IE},
        {-600, -2.0, MONE, P0, PE | UE, IE},  // sin(-4) > 0
        {600, -1e-310, ONE, N0, PE | UE, IE},
        {-512, 3.0, MONE, N0, PE | UE, IE},   // sin 6 < 0
        {inf, 3.0, ONE, N0, 0, IE},
        {inf, 0.5, ONE, P0, 0, IE},
        {-inf, -0.5, MONE, N0, 0, IE},
        {inf, -0.0, ONE, N0, 0, IE},
        {inf, nan, ONE, P0, 0, 0},
        {-inf, -inf, MONE, N0, 0, IE},
        {-inf, inf, MONE, P0, 0, IE},
        {1.0, inf, NA, NA, IE, 0},
        {0.0, -inf, NA, NA, IE, 0},
        {1.0, nan, NA, NA, 0, 0},
        {0.0, nan, NA, NA, 0, 0},
        {nan, 0.0, NA, P0, 0, 0},
        {nan, -0.0, NA, N0, 0, 0},
        {nan, 1.0, NA, NA, 0, 0},
        {nan, inf, NA, NA, 0, 0},
        {nan, nan, NA, NA, 0, 0},
        {1e-310, 0.5, bits(1e-310 / (cos(0.5) * cos(0.5))), bits(tan(0.5)), UE, IE},
    };
    for (const Case& c : cases) {
        const Vyr64fc z = {c.x, c.y};
        Vyr64fc r;
        // Exception flags are sticky, so both sets are cleared just before the call and read
        // straight after it, ahead of the comparisons and formatting that could raise more.
        clearMxcsrFlags();
        clearX87Flags();
        ASSERT_EQ(vyrsTanh_64fc_A26(&z, &r, 1), vyrOk);
        const uint32_t fl = mxcsrFlags() | (x87sw() & 0x3F);
        EXPECT_TRUE(matches(r.re, c.re) && matches(r.im, c.im))
            << "tanh(" << hex(c.x) << ", " << hex(c.y) << ") = " << hex(r);
        EXPECT_EQ(fl & c.must, c.must) << "tanh(" << c.x << ", " << c.y << ") flags " << fl;
        EXPECT_EQ(fl & c.mustNot, 0u) << "tanh(" << c.x << ", " << c.y << ") flags " << fl;
    }
    clearMxcsrFlags();
    // The general quotient right below the threshold: the imaginary part
    // rounds to zero or a subnormal.
    const Vyr64fc z = {511, 1};
    Vyr64fc r;
    ASSERT_EQ(vyrsTanh_64fc_A50(&z, &r, 1), vyrOk);
    EXPECT_TRUE(r.re == 1.0 && r.im >= 0 && r.im < 2.3e-308);
    // A NaN input comes back quiet.
    const Vyr64fc s = {__builtin_bit_cast(double, 0x7FF0000000000001ull), 1.0};
    ASSERT_EQ(vyrsTanh_64fc_A50(&s, &r, 1), vyrOk);
    EXPECT_TRUE(isnan(r.re) && (bits(r.re) & 0x0008000000000000ull));
    clearMxcsrFlags();
}

// One list serves both precisions: ordinary values, infinities, NaNs and signed zeros. 3e-39 is
// subnormal as a float but normal as a double.
template <class C>
std::vector<C> mixed() {
    using T = decltype(C{}.re);
    const T inf = INFINITY, nan = NAN;
    std::vector<C> z = {{0.5, 1}, {-3, 0.25}, {20, 7}, {T(1e-30), 1.5}, {700, -2}, {inf, 3}, {nan, 0}, {1, inf},
                        {-0.0, 0.0}, {T(0.1), T(-2e4)}, {-1, nan}, {T(3e-39), 2}};
    return z;
}

TEST(CtanhFrame, NamesAgreeAndInPlace) {
    X87Extended keep;
    const std::vector<Vyr64fc> z = mixed<Vyr64fc>();
    const int32_t n = int32_t(z.size());
    std::vector<Vyr64fc> a(z.size()), b(z.size()), c = z;
    ASSERT_EQ(vyrsTanh_64fc_A26(z.data(), a.data(), n), vyrOk);
    ASSERT_EQ(vyrsTanh_64fc_A53(z.data(), b.data(), n), vyrOk);
    // Source and destination are the same array, so an element written before it has been read
    // would show up as a mismatch with a.
    ASSERT_EQ(vyrsTanh_64fc_A50(c.data(), c.data(), n), vyrOk);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(sameBits(a[i], b[i]) && sameBits(a[i], c[i])) << i;
        EXPECT_TRUE(sameBits(a[i], vyr::cplxTanh(z[i]))) << i;
    }
    const std::vector<Vyr32fc> w = mixed<Vyr32fc>();
    std::vector<Vyr32fc> p(w.size()), q(w.size()), s = w;
    // n was counted from the double list; it is valid here because mixed() returns the same number
    // of elements for either type.
    ASSERT_EQ(vyrsTanh_32fc_A11(w.data(), p.data(), n), vyrOk);
    ASSERT_EQ(vyrsTanh_32fc_A21(w.data(), q.data(), n), vyrOk);
    ASSERT_EQ(vyrsTanh_32fc_A24(s.data(), s.data(), n), vyrOk);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(sameBits(p[i], q[i]) && sameBits(p[i], s[i])) << i;
        // Widening a float to double is exact, so this requires the single entry to equal the
        // double kernel's result rounded once to float.
        const Vyr64fc d = vyr::cplxTanh({double(w[i].re), double(w[i].im)});
        EXPECT_TRUE(sameBits(p[i].re, float(d.re)) && sameBits(p[i].im, float(d.im))) << i;
    }
    EXPECT_EQ(vyrsTanh_64fc_A26(nullptr, a.data(), 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsTanh_32fc_A11(w.data(), p.data(), 0), vyrErrBadLength);
    clearMxcsrFlags();
}

TEST(CtanAccuracy, DoublesAndSingles) {
    // tan(x + iy) = -i tanh(-y + ix): the ranges of tanh with the parts swapped.
    for (const auto& rg : ranges64()) {
        std::vector<Vyr64fc> z(rg.second.size());
        // The exact mapping also negates one part, but the x ranges are symmetric in sign, so a
        // plain swap covers the same region. The range near pi/2 becomes the real part, next to a
        // pole of tan.
        for (size_t i = 0; i < z.size(); ++i) z[i] = {rg.second[i].im, rg.second[i].re};
        const PartErr e = measure<double>(vyrsTan_64fc_A50, mpc_tan, z);
        std::cout << rg.first << " (swapped): tan " << e.ulp << " ulp at (" << e.re << ", " << e.im << ")\n";
        EXPECT_LE(e.ulp, 0.502) << rg.first;
    }
    const PartErr e = measure<float>(vyrsTan_32fc_A21, mpc_tan, grid(U(-1e4, 1e4, 20000, 41), U(-90, 90, 20000, 42)));
    std::cout << "single: tan " << e.ulp << " ulp\n";
    EXPECT_LE(e.ulp, 0.5001);
}

// tan(x + iy) is (v, -u) for (u, v) = tanh(-y + ix), bit for bit, with the
// sign flips skipping NaNs; the entries of one type give the same bits.
TEST(CtanFrame, QuarterTurnOfTanhAndNames) {
    X87Extended keep;
    const double inf = INFINITY, nan = NAN;
    std::vector<Vyr64fc> z = mixed<Vyr64fc>();
    // These 9 by 8 combinations add 72 points to the mixed list, pairing signed zeros, subnormals,
    // saturating values, infinities and NaNs in both parts.
    for (double a : {0.0, -0.0, 1.0, -2.5, 600.0, 1e-310, inf, -inf, nan})
        for (double b : {0.0, -0.0, 0.75, -3.0, -700.0, 5e-324, inf, nan}) z.push_back({a, b});
    const int32_t n = int32_t(z.size());
    std::vector<Vyr64fc> a(z.size()), b(z.size()), c = z;
    ASSERT_EQ(vyrsTan_64fc_A26(z.data(), a.data(), n), vyrOk);
    ASSERT_EQ(vyrsTan_64fc_A53(z.data(), b.data(), n), vyrOk);
    ASSERT_EQ(vyrsTan_64fc_A50(c.data(), c.data(), n), vyrOk);
    for (int32_t i = 0; i < n; ++i) {
        // Unary minus would flip the sign bit of a NaN and break the bitwise comparison, so NaNs
        // pass through unchanged here and in the result below.
        const double ny = isnan(z[i].im) ? z[i].im : -z[i].im;
        const Vyr64fc u = vyr::cplxTanh({ny, z[i].re});
        // For z = (0.5, +0) the call is tanh(-0 + 0.5i), which gives (-0, tan 0.5); turning it
        // back yields (tan 0.5, +0).
        const Vyr64fc want = {u.im, isnan(u.re) ? u.re : -u.re};
        EXPECT_TRUE(sameBits(a[i], want)) << hex(z[i]) << " -> " << hex(a[i]) << " want " << hex(want);
        EXPECT_TRUE(sameBits(a[i], b[i]) && sameBits(a[i], c[i])) << i;
    }
    const std::vector<Vyr32fc> w = mixed<Vyr32fc>();
    const int32_t m = int32_t(w.size());
    std::vector<Vyr32fc> p(w.size()), q(w.size()), s = w;
    ASSERT_EQ(vyrsTan_32fc_A11(w.data(), p.data(), m), vyrOk);
    ASSERT_EQ(vyrsTan_32fc_A21(w.data(), q.data(), m), vyrOk);
    ASSERT_EQ(vyrsTan_32fc_A24(s.data(), s.data(), m), vyrOk);
    for (int32_t i = 0; i < m; ++i) {
        EXPECT_TRUE(sameBits(p[i], q[i]) && sameBits(p[i], s[i])) << i;
        const Vyr64fc d = vyr::cplxTan({double(w[i].re), double(w[i].im)});
        EXPECT_TRUE(sameBits(p[i].re, float(d.re)) && sameBits(p[i].im, float(d.im))) << i;
    }
    // tan(x + i0) is real; tan(i y) = i tanh y.
    const Vyr64fc r1 = vyr::cplxTan({0.5, 0.0}), r2 = vyr::cplxTan({0.0, 2.0});
    // A bit pattern of 0 demands +0, so -0 fails. Doubles between 0.5 and 1 are about 1.1e-16
    // apart, so the 1e-16 tolerance accepts only the double nearest the literal, here and on the
    // next line.
    EXPECT_TRUE(bits(r1.im) == 0 && fabs(r1.re - 0.54630248984379051) < 1e-16);
    EXPECT_TRUE(bits(r2.re) == 0 && fabs(r2.im - 0.9640275800758169) < 1e-16);
    EXPECT_EQ(vyrsTan_64fc_A26(z.data(), nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsTan_32fc_A11(w.data(), p.data(), -1), vyrErrBadLength);
    clearMxcsrFlags();
}

// Every caller MXCSR mode: the +-1 of the large real parts never exceeds 1,
// nor does any part whose true value does not.
TEST(CtanhModes, EveryCallerMode) {
    // 512 is paired with the double just below it, so both sides of that threshold are exercised.
    // The same values serve tan, which is tanh with its parts exchanged and a sign changed.
    const std::vector<double> land = {512.0, 511.99999999999994, 600.0, 19.0, 22.2, 0.5, 0x1p-5, 0x1p-75, 1.5707963267948966, 0.7853981633974483, 0x1p30, 1e4};
    checkFamilyModes(ModeFamily{"tanh", mpc_tanh, true, land}, "Tanh",
                     {vyrsTanh_32fc_A11, vyrsTanh_32fc_A24, vyrsTanh_64fc_A26, vyrsTanh_64fc_A53});
    checkFamilyModes(ModeFamily{"tan", mpc_tan, true, land}, "Tan",
                     {vyrsTan_32fc_A11, vyrsTan_32fc_A24, vyrsTan_64fc_A26, vyrsTan_64fc_A53});
}

}  // namespace
