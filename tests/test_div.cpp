// Real division and reciprocal, single and double, every accuracy: accuracy
// against MPFR, the estimate-based methods bit for bit against the same
// instruction, the batched reciprocals against a reference of the batch,
// special values through the block, the tail and in place, pole reports
// (order, arguments, read-back), the mode guard of Inv A50, and the
// divisors of the top binade under flush-to-zero.
#include <immintrin.h>

#include <cmath>
#include <random>

#include "support/explog_arith.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {


// The name travels with the function pointer so that a failure inside a loop over a table says
// which method failed.
struct DivF { const char* name; BinaryFn<float> fn; };
struct DivD { const char* name; BinaryFn<double> fn; };
struct InvF { const char* name; UnaryFn<float> fn; };
struct InvD { const char* name; UnaryFn<double> fn; };
// The order of these tables matters. Tests index the Div and Inv tables with the same v as their
// bounds, take entries 0 and 1 as the estimate methods and entry 2 as the plain division, and
// PoleReportsOrderArgumentsReadBack expects Div64 A26 to be the fourth function it visits.
const DivF kDivF[] = {{"Div32 A11", vyrsDiv_32f_A11}, {"Div32 A21", vyrsDiv_32f_A21}, {"Div32 A24", vyrsDiv_32f_A24}};
const DivD kDivD[] = {{"Div64 A26", vyrsDiv_64f_A26}, {"Div64 A50", vyrsDiv_64f_A50}, {"Div64 A53", vyrsDiv_64f_A53}};
const InvF kInvF[] = {{"Inv32 A11", vyrsInv_32f_A11}, {"Inv32 A21", vyrsInv_32f_A21}, {"Inv32 A24", vyrsInv_32f_A24}};
const InvD kInvD[] = {{"Inv64 A26", vyrsInv_64f_A26}, {"Inv64 A50", vyrsInv_64f_A50}, {"Inv64 A53", vyrsInv_64f_A53}};

// Adapts the reciprocal to the one-argument reference that measureUnary takes; the result is
// rounded once, to nearest, at the precision of r.
void mpfrInv(mpfr_t r, const mpfr_t x) { mpfr_ui_div(r, 1, x, MPFR_RNDN); }

// ------------------------------------------------------------ accuracy
TEST(Div, AccuracySingle) {
    const size_t n = 300000;
    // Divisors over the whole range the methods take (the screen sends the
    // rest to the division), quotients normal.
    const auto ys = withRandomSigns(sampleBits(0x1p-125f, 0x1p125f, n, 11), 12);
    // Dividends between 0.5 and 2 keep the quotient normal at both ends of ys: 0.5 / 2^125 is
    // 2^-126, the smallest normal float, and 2 / 2^-125 is 2^126, still finite.
    const auto xs = withRandomSigns(sampleBits(0x1p-1f, 0x1p1f, n, 13), 14);
    // A zero here means that the method is judged in ulps by the next array instead. Only A11 has
    // a relative bound, since its error is many ulps wide.
    const double bound[3] = {0x1p-11, 0, 0};
    const double ulps[3] = {0, 4, 1};
    for (int v = 0; v < 3; ++v) {
        UlpReport r = measureBinary(kDivF[v].fn, xs, ys, mpfr2(mpfr_div));
        UlpReport q = measureUnary(kInvF[v].fn, ys, mpfrInv);
        if (bound[v] > 0) {
            EXPECT_LE(r.maxRel, bound[v]) << kDivF[v].name << " " << r;
            EXPECT_LE(q.maxRel, bound[v]) << kInvF[v].name << " " << q;
        } else {
            EXPECT_LE(r.maxUlp, ulps[v]) << kDivF[v].name << " " << r;
            EXPECT_LE(q.maxUlp, ulps[v]) << kInvF[v].name << " " << q;
        }
        printf("%s worst %.3f ulp (rel %.3g); %s worst %.3f ulp (rel %.3g)\n", kDivF[v].name,
               r.maxUlp, r.maxRel, kInvF[v].name, q.maxUlp, q.maxRel);
    }
}

TEST(Div, AccuracyDouble) {
    const size_t n = 200000;
    // The upper end stays at 2^1000 so that reciprocals are no smaller than 2^-1000 and a relative
    // bound makes sense; yTop covers the divisors whose reciprocals are subnormal.
    const auto ys = withRandomSigns(sampleBits(0x1p-1021, 0x1p1000, n, 21), 22);
    const auto xs = withRandomSigns(sampleBits(0x1p-1, 0x1p1, n, 23), 24);
    // The top unflagged binade (biased exponent 2045) with quotients normal,
    // and its reciprocals, subnormal (judged in ulps of the subnormal).
    const auto yTop = withRandomSigns(sampleBits(0x1p1022, 0x1.fffffffffffffp1022, n / 4, 25), 26);
    // Large dividends bring the quotients back to about 2^-923 to 2^-921, well inside the normal
    // range, although 1 / yTop alone is subnormal.
    const auto xTop = withRandomSigns(sampleBits(0x1p100, 0x1p101, n / 4, 27), 28);
    // A26: 26 bits.  A50: 50 bits; the batch of four reciprocals rounds six
    // times, which reaches 4.8 ulp where the quotient's significand is near
    // 2 (relative error below 2^-50.5).  A53: the division.
    const double rel[3] = {0x1p-26, 0x1p-50, 0x1p-53};
    for (int v = 0; v < 3; ++v) {
        UlpReport r = measureBinary(kDivD[v].fn, xs, ys, mpfr2(mpfr_div));
        UlpReport t = measureBinary(kDivD[v].fn, xTop, yTop, mpfr2(mpfr_div));
        UlpReport q = measureUnary(kInvD[v].fn, ys, mpfrInv);
        // qt is left out of the relative check below. Its results lie between 2^-1023 and 2^-1022,
        // where the spacing is fixed at 2^-1074, so even correct rounding can be off by 2^-1075 /
        // 2^-1023 = 2^-52, more than the 2^-53 allowed to A53.
        UlpReport qt = measureUnary(kInvD[v].fn, yTop, mpfrInv);
        for (const UlpReport* p : {&r, &t}) EXPECT_LE(p->maxRel, rel[v]) << kDivD[v].name << " " << *p;
        EXPECT_LE(q.maxRel, rel[v]) << kInvD[v].name << " " << q;
        // The division must be correctly rounded, hence half an ulp, and this holds for the
        // subnormal reciprocals too.
        if (v == 2) {
            for (const UlpReport* p : {&r, &t, &q, &qt}) EXPECT_LE(p->maxUlp, 0.5) << *p;
        } else {
            EXPECT_LE(qt.maxUlp, 4.0) << kInvD[v].name << " " << qt;
        }
        printf("%s worst %.3f ulp (rel %.3g), top binade %.3f ulp; %s worst %.3f ulp (rel %.3g), "
               "subnormal results %.3f ulp\n",
               kDivD[v].name, r.maxUlp, r.maxRel, t.maxUlp, kInvD[v].name, q.maxUlp, q.maxRel, qt.maxUlp);
    }
}

// ------------------------------------------------------------ methods
// A11 and A21 follow the processor's estimate bit for bit.
TEST(Div, EstimateMethodsBitExact) {
    // 10007 is 16 * 625 + 7, so a tail is left over whether the blocks hold 4, 8 or 16 elements.
    const size_t n = 10007;
    // The range ends at the upper screen bound, so the divisors stay on the estimate path; one
    // sent to the division would not match the formulas below.
    const auto ys = withRandomSigns(sampleBits(0x1p-126f, 0x1.ffdp125f, n, 31), 32);
    const auto xs = withRandomSigns(sampleBits(0x1p-20f, 0x1p20f, n, 33), 34);
    std::vector<float> d11(n), d21(n), i11(n), i21(n);
    ASSERT_EQ(vyrsDiv_32f_A11(xs.data(), ys.data(), d11.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsDiv_32f_A21(xs.data(), ys.data(), d21.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsInv_32f_A11(ys.data(), i11.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsInv_32f_A21(ys.data(), i21.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) {
        const float y = ys[i], r = rcpEstimate(y);
        // One Newton step for 1/y. If r is (1 - e)/y, then 2r - y*r*r is (1 - e*e)/y, so an error
        // of 2^-11 shrinks to 2^-22. The grouping is part of the expectation: y * (r * r) could
        // round differently and break the bit comparison.
        const float r1 = (r + r) - ((y * r) * r);
        ASSERT_EQ(bits(i11[i]), bits(r)) << i << " " << hex(y);
        // The quotient is the dividend times the finished reciprocal, with no correction of the
        // quotient itself. A21 does the same with the refined r1.
        ASSERT_EQ(bits(d11[i]), bits(xs[i] * r)) << i << " " << hex(y);
        ASSERT_EQ(bits(i21[i]), bits(r1)) << i << " " << hex(y);
        ASSERT_EQ(bits(d21[i]), bits(xs[i] * r1)) << i << " " << hex(y);
    }
}

// Screen bounds of A11 and A21: 2^126 and everything above
// 1.999267578125 * 2^125 get the division, that value itself the estimate.
TEST(Div, EstimateScreenBounds) {
    // Adding 0x00800000 raises the exponent field by one, which doubles the value: 0x7DFFE800 is
    // 1.999267578125 * 2^124, and the sum 0x7E7FE800 is the same significand times 2^125.
    const float edge = f32(0x7DFFE800u + 0x00800000u);  // 1.999267578125 * 2^125
    ASSERT_EQ(edge, 0x1.ffdp125f);
    // For a positive finite float, adding one to the bits gives the next larger value, so this is
    // the first divisor beyond the bound.
    const float above = f32(bits(edge) + 1);
    for (const auto& d : {kDivF[0], kDivF[1]}) {
        const bool a21 = d.fn == vyrsDiv_32f_A21;
        const float r = rcpEstimate(edge);
        // The edge case has to come out of the estimate formula of the method under test, so the
        // expected value is built with the same operations, not with 3.0f / edge.
        const float q = a21 ? 3.0f * ((r + r) - ((edge * r) * r)) : 3.0f * r;
        // The case of 2^-127 checks the low side, a subnormal divisor. Its quotient 3 * 2^127
        // exceeds the float range, so the expected value is infinity, and the status is still
        // vyrOk because the divisor is not zero.
        checkCasesBinary(d.fn, {{3.0f, 0x1p126f, 3.0f / 0x1p126f, vyrOk},
                                {3.0f, above, 3.0f / above, vyrOk},
                                {3.0f, 0x1p-127f, 3.0f / 0x1p-127f, vyrOk},
                                {3.0f, edge, q, vyrOk}});
    }
}

// Reference of the batched reciprocal of the A26/A50 double methods: lane
// groups j, j+4, j+8, j+12 of each block of 16, the leftovers one by one;
// flagged divisors divide.
double refMantissa(double y) { return f64((bits(y) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull); }
// Builds the power of two that undoes the exponent of y: biased exponent e becomes 2046 - e, that
// is 2^(1023 - e). For y = 8, e is 1026 and the scale is 2^-3. The sign is dropped here because
// refMantissa keeps it. At e = 2045 the scale is 2^-1022, so its product with a reciprocal below 1
// is subnormal.
double refScale(double y) {
    const uint32_t h = uint32_t(bits(y) >> 32);
    return f64(uint64_t((0x7FE00000u - (h & 0x7FF00000u)) & 0x7FF00000u) << 32);
}
// Flags biased exponents 0, 1, 2046 and 2047 with one compare. Subtracting 2 from the field wraps
// 0 and 1 round to 2046 and 2047, while 2 to 2045 become 0 to 2043, and 0x7FB is 2043. The mask
// discards the sign and any borrow into it.
bool refFlag(double y) {
    const uint32_t h = uint32_t(bits(y) >> 32);
    return ((h - 0x00200000u) & 0x7FF00000u) > 0x7FB00000u;
}
// Fixes the order of operations as well as the formula, since callers compare bits. With inv set,
// x is not read and the reciprocals themselves are returned.
std::vector<double> refBatch(const std::vector<double>& x, const std::vector<double>& y, bool inv) {
    const size_t n = y.size();
    std::vector<double> r(n);
    size_t b = 0;
    for (; b + 16 <= n; b += 16) {
        for (int j = 0; j < 4; ++j) {
            double m[4];
            for (int k = 0; k < 4; ++k) m[k] = refMantissa(y[b + j + 4 * k]);
            // One division serves four reciprocals: rp is 1/(m0*m1*m2*m3), and multiplying it by
            // the other three mantissas leaves the reciprocal of the fourth. With 1.5, 1, 1.25, 1,
            // p is 1.875 and rp * (1.25 * 1) is 0.6667, which is 1/1.5. Mantissas have magnitudes
            // from 1 to below 2, so p stays below 16 in magnitude and cannot overflow.
            const double a = m[0] * m[1], bb = m[2] * m[3], p = a * bb, rp = 1.0 / p;
            const double iv[4] = {rp * (bb * m[1]), rp * (bb * m[0]), rp * (a * m[3]), rp * (a * m[2])};
            for (int k = 0; k < 4; ++k) {
                const size_t i = b + j + 4 * k;
                // The scale goes in before the dividend. For biased exponent 2045 this
                // intermediate is usually subnormal and loses a bit, which x[i] * iv[k] scaled
                // afterwards would not.
                const double q = refScale(y[i]) * iv[k];
                r[i] = inv ? q : q * x[i];
            }
        }
    }
    // A leftover element acts as a group of four equal lanes: 1/m^4 times m^3. For y = 3, m is
    // 1.5, (1 / 5.0625) * 3.375 is 0.6667, and the scale 0.5 gives 0.3333.
    for (size_t i = b; i < n; ++i) {
        const double m = refMantissa(y[i]), m2 = m * m, m3 = m2 * m, m4 = m2 * m2;
        const double q = refScale(y[i]) * ((1.0 / m4) * m3);
        r[i] = inv ? q : q * x[i];
    }
    // Runs last because a flagged divisor still takes part in its group's product through its
    // mantissa and so affects the rounding of its neighbours. Even zero, infinity or NaN yields a
    // finite nonzero mantissa, so it cannot spoil them; only its own result is replaced.
    for (size_t i = 0; i < n; ++i)
        if (refFlag(y[i])) r[i] = inv ? 1.0 / y[i] : x[i] / y[i];
    return r;
}

TEST(Div, BatchedReciprocalMethod) {
    // 300 whole blocks and a tail of 11, so both formulas of refBatch are exercised.
    const size_t n = 16 * 300 + 11;
    const auto ys = withRandomSigns(sampleBits(0x1p-1023, 0x1p1023, n, 41), 42);
    const auto xs = withRandomSigns(sampleBits(0x1p-30, 0x1p30, n, 43), 44);
    const auto wantDiv = refBatch(xs, ys, false), wantInv = refBatch(xs, ys, true);
    std::vector<double> a(n), b(n), c(n);
    ASSERT_EQ(vyrsDiv_64f_A26(xs.data(), ys.data(), a.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsDiv_64f_A50(xs.data(), ys.data(), b.data(), int32_t(n)), vyrOk);
    ASSERT_EQ(vyrsInv_64f_A26(ys.data(), c.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(bits(a[i]), bits(wantDiv[i])) << i << " y=" << hex(ys[i]);
        // Div A50 is held to the very bits of A26, not merely to its own accuracy bound.
        ASSERT_EQ(bits(b[i]), bits(a[i])) << i;
        ASSERT_EQ(bits(c[i]), bits(wantInv[i])) << i << " y=" << hex(ys[i]);
    }
    // Biased exponent 1 is flagged (exact), exponent 2 takes the batch.
    checkCasesBinary(vyrsDiv_64f_A26, {{1.0, 0x1p-1022, 0x1p1022, vyrOk},
                                       {1.0, 0x1p-1021, 0x1p1021, vyrOk}});
    // For 2^-1021 the biased exponent is 2, so the scale has biased exponent 2044, which is
    // 2^1021.
    checkCasesUnary(vyrsInv_64f_A26, {{0x1p-1022, 0x1p1022, vyrOk}, {0x1p-1021, 0x1p1021, vyrOk}});
}

// Under flush-to-zero (or denormals-are-zero) divisors of biased exponent
// 2045 would have their subnormal scale * reciprocal flushed: they get the
// division instead, while the default mode keeps the batch results.
TEST(Div, TopBinadeDivisorsUnderFlushToZero) {
    const size_t n = 16 * 20 + 7;
    const auto ys = withRandomSigns(sampleBits(0x1p1022, 0x1.fffffffffffffp1022, n, 51), 52);
    // Dividends near 2^60 make the final quotients normal, about 2^-963 to 2^-961. A flushed
    // intermediate would therefore show as zero where a normal number is expected.
    const auto xs = withRandomSigns(sampleBits(0x1p60, 0x1p61, n, 53), 54);
    // Must be computed before any MxcsrScope below, as the reference itself relies on subnormal
    // intermediates.
    const auto want = refBatch(xs, ys, false);
    for (auto fn : {vyrsDiv_64f_A26, vyrsDiv_64f_A50}) {
        std::vector<double> d(n);
        ASSERT_EQ(fn(xs.data(), ys.data(), d.data(), int32_t(n)), vyrOk);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(bits(d[i]), bits(want[i])) << i;
        // The two bits are tried separately because either is enough to lose the intermediate:
        // flush-to-zero clears it as a result, denormals-are-zero as an operand of the next
        // multiplication.
        for (uint32_t mode : {kDefaultMxcsr | kFtz, kDefaultMxcsr | kDaz, kDefaultMxcsr | kFtz | kDaz}) {
            MxcsrScope scope(mode);
            ASSERT_EQ(fn(xs.data(), ys.data(), d.data(), int32_t(n)), vyrOk);
            for (size_t i = 0; i < n; ++i) {
                // Computed in the same mode as the call. Operands and quotient are normal, so
                // neither bit changes it.
                const double q = xs[i] / ys[i];
                ASSERT_EQ(bits(d[i]), bits(q)) << std::hex << mode << " " << i << " y=" << hex(ys[i]);
            }
        }
    }
    // Inv: a normal reciprocal (of 2^1022 exactly) is kept, the others are
    // subnormal and flushed like the division's own.
    std::vector<double> y(n, 0x1p1022), r(n);
    // The scale for 2^1022 is 2^-1022, the smallest normal double, and the mantissa is 1, so the
    // product just escapes flushing.
    MxcsrScope scope(kDefaultMxcsr | kFtz);
    ASSERT_EQ(vyrsInv_64f_A26(y.data(), r.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(r[i], 0x1p-1022) << i;
}

// ------------------------------------------------------------ specials
TEST(Div, SpecialValuesSingle) {
    // The payloads show which operand came through. Quieting sn sets its top fraction bit and
    // gives exactly qn, which is why qn is the expected result for it; qn2 differs in sign and
    // payload.
    const float qn = f32(0x7FC00001u), sn = f32(0x7F800001u), qn2 = f32(0xFFC00002u);
    // The pole status follows the divisor alone: 0/0 and NaN/0 report it although the result is
    // NaN, while 1 / 2^-149 overflows to infinity with vyrOk. When both operands are NaN, the
    // dividend's is returned.
    const std::vector<Case2<float>> cases = {
        {1.0f, 0.0f, kInf32, vyrWarnPole},
        {1.0f, -0.0f, -kInf32, vyrWarnPole},
        {-2.0f, 0.0f, -kInf32, vyrWarnPole},
        {kInf32, -0.0f, -kInf32, vyrWarnPole},
        {0.0f, 0.0f, kNan32, vyrWarnPole},
        {qn, 0.0f, qn, vyrWarnPole},
        {sn, -0.0f, qn, vyrWarnPole},
        {1.0f, kInf32, 0.0f, vyrOk},
        {-1.0f, kInf32, -0.0f, vyrOk},
        {kInf32, -kInf32, kNan32, vyrOk},
        {1.0f, qn2, qn2, vyrOk},
        {qn, qn2, qn, vyrOk},
        {qn, 2.0f, qn, vyrOk},
        {1.0f, f32(1u), kInf32, vyrOk},
        {0x1p-20f, 0x1p-140f, 0x1p120f, vyrOk},
    };
    for (const auto& d : kDivF) {
        SCOPED_TRACE(d.name);
        checkCasesBinary(d.fn, cases);
    }
    for (const auto& d : kInvF) {
        SCOPED_TRACE(d.name);
        // Of the two subnormals, 2^-140 has a reciprocal beyond the float range and gives
        // infinity, while that of 2^-127 is 2^127 and still fits; neither is a pole.
        checkCasesUnary(d.fn, {{0.0f, kInf32, vyrWarnPole},
                               {-0.0f, -kInf32, vyrWarnPole},
                               {kInf32, 0.0f, vyrOk},
                               {-kInf32, -0.0f, vyrOk},
                               {qn2, qn2, vyrOk},
                               {sn, qn, vyrOk},
                               {0x1p-140f, kInf32, vyrOk},
                               {0x1p-127f, 0x1p127f, vyrOk}});
    }
}

TEST(Div, SpecialValuesDouble) {
    const double qn = f64(0x7FF8000000000001ull), sn = f64(0x7FF0000000000001ull);
    const double qn2 = f64(0xFFF8000000000002ull);
    // The last case has a divisor of biased exponent 2046, for which the batch's scale would be
    // zero; dividing gives the exact 2^-1022.
    const std::vector<Case2<double>> cases = {
        {1.0, 0.0, kInf64, vyrWarnPole},
        {1.0, -0.0, -kInf64, vyrWarnPole},
        {-kInf64, 0.0, -kInf64, vyrWarnPole},
        {0.0, -0.0, kNan64, vyrWarnPole},
        {qn, 0.0, qn, vyrWarnPole},
        {sn, 0.0, qn, vyrWarnPole},
        {1.0, kInf64, 0.0, vyrOk},
        {-1.0, kInf64, -0.0, vyrOk},
        {kInf64, kInf64, kNan64, vyrOk},
        {1.0, qn2, qn2, vyrOk},
        {qn, qn2, qn, vyrOk},
        {qn, 3.0, qn, vyrOk},
        {1.0, f64(1ull), kInf64, vyrOk},
        {0x1p-100, 0x1p-1050, 0x1p950, vyrOk},
        {3.0, 0x1.8p1023, 0x1p-1022, vyrOk},
    };
    for (const auto& d : kDivD) {
        SCOPED_TRACE(d.name);
        checkCasesBinary(d.fn, cases);
    }
    for (const auto& d : kInvD) {
        SCOPED_TRACE(d.name);
        checkCasesUnary(d.fn, {{0.0, kInf64, vyrWarnPole},
                               {-0.0, -kInf64, vyrWarnPole},
                               {kInf64, 0.0, vyrOk},
                               {-kInf64, -0.0, vyrOk},
                               {qn2, qn2, vyrOk},
                               {sn, qn, vyrOk},
                               {f64(1ull), kInf64, vyrOk},
                               {0x1p-1030, kInf64, vyrOk},
                               {0x1p-1023, 0x1p1023, vyrOk}});
    }
}

// ------------------------------------------------------------ reports
template <class T, class Fn>
void checkPoleReports(const char* name, Fn call, bool binary) {
    // Thirty elements are a block of 16 and a tail of 14, so for the batch of 16 the zero at index
    // 3 falls in the block and the one at 20 in the tail.
    std::vector<T> x(30, T(2)), y(30, T(4)), d(30, T(0));
    y[3] = T(0);
    y[20] = -T(0);
    ReportRecorder rec;
    // Overwrites the result from inside the hook. The checks on d[3] and d[20] fail if a function
    // stores its own value after reporting.
    rec.onReport = [&](const Report& r) { static_cast<T*>(r.dst1)[r.index] = T(42); };
    const VyrStatus st = call(x.data(), y.data(), d.data());
    EXPECT_EQ(st, vyrWarnPole) << name;
    ASSERT_EQ(rec.reports().size(), 2u) << name;
    // Both source pointers of a report hold the function's first argument. For a division that is
    // the dividend array, even though the zero is in y.
    const void* src = binary ? static_cast<const void*>(x.data()) : static_cast<const void*>(y.data());
    for (size_t k = 0; k < 2; ++k) {
        const Report& r = rec.reports()[k];
        EXPECT_EQ(r.status, vyrWarnPole) << name;
        EXPECT_EQ(r.index, k == 0 ? 3 : 20) << name;
        EXPECT_EQ(r.src1, src) << name;
        EXPECT_EQ(r.src2, src) << name;
        EXPECT_EQ(r.dst1, d.data()) << name;
        EXPECT_EQ(r.dst2, d.data()) << name;
        EXPECT_NE(r.context, nullptr) << name;
    }
    // The value the hook left is the result.
    EXPECT_EQ(d[3], T(42)) << name;
    EXPECT_EQ(d[20], T(42)) << name;
    // The neighbour of a pole in the same block keeps its ordinary value; the tolerance is wide
    // enough for A11.
    EXPECT_NEAR(double(d[4]), binary ? 0.5 : 0.25, 0x1p-11) << name;
}

TEST(Div, PoleReportsOrderArgumentsReadBack) {
    // Filled in the order of the loops below, three entries per table, so index 3 is Div64 A26.
    // Adding or moving a function before it changes that index.
    std::vector<void*> contexts;
    auto ctx = [&](auto call) {
        ReportRecorder rec;
        call();
        ASSERT_FALSE(rec.reports().empty());
        contexts.push_back(rec.reports()[0].context);
    };
    for (const auto& f : kDivF) {
        checkPoleReports<float>(f.name, [&](float* x, float* y, float* d) { return f.fn(x, y, d, 30); }, true);
        // A single zero divisor goes through the leftover path, and its context joins the list
        // that is compared pairwise below.
        ctx([&] { float x[1] = {1}, y[1] = {0}, d[1]; f.fn(x, y, d, 1); });
    }
    for (const auto& f : kDivD) {
        checkPoleReports<double>(f.name, [&](double* x, double* y, double* d) { return f.fn(x, y, d, 30); }, true);
        ctx([&] { double x[1] = {1}, y[1] = {0}, d[1]; f.fn(x, y, d, 1); });
    }
    for (const auto& f : kInvF) {
        checkPoleReports<float>(f.name, [&](float*, float* y, float* d) { return f.fn(y, d, 30); }, false);
        ctx([&] { float y[1] = {0}, d[1]; f.fn(y, d, 1); });
    }
    for (const auto& f : kInvD) {
        checkPoleReports<double>(f.name, [&](double*, double* y, double* d) { return f.fn(y, d, 30); }, false);
        ctx([&] { double y[1] = {0}, d[1]; f.fn(y, d, 1); });
    }
    // One context word per implementation, the same at every call.
    for (size_t i = 0; i < contexts.size(); ++i)
        for (size_t j = i + 1; j < contexts.size(); ++j) EXPECT_NE(contexts[i], contexts[j]) << i << " " << j;
    {
        ReportRecorder rec;
        // Element 0 is 1 and the other 19 are zero, with the same array as dividend and divisor,
        // so there are 15 poles in the block and 4 in the tail.
        double y[20] = {}, d[20];
        y[0] = 1;
        vyrsDiv_64f_A26(y, y, d, 20);  // block of 16 and a tail
        for (const Report& r : rec.reports()) EXPECT_EQ(r.context, contexts[3]);
        MxcsrScope ftz(kDefaultMxcsr | kFtz);
        // Drops the reports of the first call, so the count of 19 belongs to the flush-to-zero
        // call alone.
        rec.clear();
        vyrsDiv_64f_A26(y, y, d, 20);
        for (const Report& r : rec.reports()) EXPECT_EQ(r.context, contexts[3]);
        EXPECT_EQ(rec.reports().size(), 19u);
    }
}

// The hook raises divide-by-zero in the caller's MXCSR.
TEST(Div, PoleRaisesDivideByZero) {
    for (const auto& f : kDivF) {
        // MXCSR flags are sticky; without clearing them, the flag raised for one function would
        // satisfy the check for the next.
        clearMxcsrFlags();
        float x[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1}, y[9] = {1, 1, 0, 1, 1, 1, 1, 1, 1}, d[9];
        EXPECT_EQ(f.fn(x, y, d, 9), vyrWarnPole);
        EXPECT_TRUE(mxcsrFlags() & kDivZero) << f.name;
    }
    // With the caller's denormals-are-zero, a subnormal divisor is a zero
    // for the compare of every function but Inv A50, whose test is on bits.
    MxcsrScope daz(kDefaultMxcsr | kDaz);
    // 5 * 2^-149 is subnormal. Its reciprocal overflows to infinity without denormals-are-zero as
    // well, so the status, not the value, shows that it was taken as a zero.
    float x[1] = {1}, y[1] = {f32(5u)}, d[1];
    ReportRecorder rec;
    EXPECT_EQ(vyrsDiv_32f_A24(x, y, d, 1), vyrWarnPole);
    EXPECT_EQ(d[0], kInf32);
    double dy[10], dd[10];
    for (double& v : dy) v = f64(5ull);
    rec.clear();
    EXPECT_EQ(vyrsInv_64f_A53(dy, dd, 10), vyrWarnPole);
    EXPECT_EQ(rec.reports().size(), 10u);
    rec.clear();
    // The result is infinity here too, by overflow or by a zero operand, so the vyrOk and the
    // empty record are what separate this function from A53.
    EXPECT_EQ(vyrsInv_64f_A50(dy, dd, 10), vyrOk);
    EXPECT_TRUE(rec.reports().empty());
    EXPECT_EQ(dd[9], kInf64);
}

// ------------------------------------------------------------ Inv A50
TEST(Div, InvA50BlockAndElementRoutine) {
    // In range: the batch of four per lane pair; out of range anywhere in a
    // block of eight: every element of it as ((1/x^4) * x^2) * x or 1/x.
    std::vector<double> x(21);
    for (int i = 0; i < 21; ++i) x[i] = 1.0 + i * 0.37;
    // Lies in the second block, elements 8 to 15. Its fourth power, 1e-320, is subnormal, and the
    // reciprocal of that would overflow.
    x[10] = 1.0e-80;
    std::vector<double> r(21);
    ASSERT_EQ(vyrsInv_64f_A50(x.data(), r.data(), 21), vyrOk);
    // The bounds on the high word keep v^4 finite and normal: the lower one is about 1.4142 *
    // 2^-256, whose fourth power is about 2^-1022, and the upper one lies just below 2^256. The
    // grouping differs from the tail of refBatch, which forms the cube first, so the two are not
    // interchangeable bit for bit.
    auto elem = [](double v) {
        const double h = bits(v) >> 32 & 0x7FFFFFFF;
        if (h >= 0x2FF6A09F && h < 0x4FEFFFFF) {
            const double v2 = v * v, v4 = v2 * v2;
            return ((1.0 / v4) * v2) * v;
        }
        return 1.0 / v;
    };
    // Elements 8 to 15 take the element routine because of x[10], and 16 to 20 because they are
    // the tail.
    for (int i = 8; i < 21; ++i) EXPECT_EQ(bits(r[i]), bits(elem(x[i]))) << i;
    for (int j = 0; j < 2; ++j) {
        const double a = x[j], b = x[j + 2], c = x[j + 4], d = x[j + 6];
        // Splits the shared reciprocal in two stages: cd * rp is 1/(a*b), and multiplying by b
        // leaves 1/a. For j = 0 the lanes are 1, 1.74, 2.48 and 3.22, so p is about 13.895, iab
        // about 0.5747, and a * iab is 1/1.74.
        const double ab = a * b, cd = c * d, p = ab * cd, rp = 1.0 / p;
        const double iab = cd * rp, icd = ab * rp;
        EXPECT_EQ(bits(r[j]), bits(b * iab)) << j;
        EXPECT_EQ(bits(r[j + 2]), bits(a * iab)) << j;
        EXPECT_EQ(bits(r[j + 4]), bits(d * icd)) << j;
        EXPECT_EQ(bits(r[j + 6]), bits(c * icd)) << j;
    }
}

TEST(Div, InvA50ModeGuard) {
    std::vector<double> x(19), want(19), got(19);
    // Thirds have inexact reciprocals, so a call that rounded in the caller's mode would differ
    // from want. The zero at 17 falls in the tail of three.
    for (int i = 0; i < 19; ++i) x[i] = 1.0 / 3.0 + i;
    x[17] = 0.0;
    ASSERT_EQ(vyrsInv_64f_A50(x.data(), want.data(), 19), vyrWarnPole);
    for (uint32_t mode : {kRoundZero | 0x1F80u, kRoundUp | 0x1F80u | kFtz}) {
        // Underflow is set beforehand to check that the caller's own flags survive along with the
        // rounding bits, while the divide-by-zero raised by the hook does not appear.
        const uint32_t entry = mode | kUnderflow;
        {
            MxcsrScope scope(entry);
            ASSERT_EQ(vyrsInv_64f_A50(x.data(), got.data(), 19), vyrWarnPole);
            EXPECT_EQ(mxcsr(), entry) << "flags raised in the call are discarded";
        }
        for (int i = 0; i < 19; ++i) EXPECT_EQ(bits(got[i]), bits(want[i])) << i;
    }
    // Without a change, the hook's divide-by-zero stays.
    MxcsrScope scope(kDefaultMxcsr);
    ASSERT_EQ(vyrsInv_64f_A50(x.data(), got.data(), 19), vyrWarnPole);
    EXPECT_TRUE(mxcsrFlags() & kDivZero);
}

// The unguarded functions round in the caller's mode.
TEST(Div, FollowsCallerMode) {
    float x[9], y[9], d[9];
    for (int i = 0; i < 9; ++i) { x[i] = 1.0f; y[i] = 3.0f; }
    MxcsrScope scope(kDefaultMxcsr | kRoundZero);
    ASSERT_EQ(vyrsDiv_32f_A24(x, y, d, 9), vyrOk);
    // 1/3 rounds to 0x3EAAAAAB to nearest and to 0x3EAAAAAA toward zero, so the last bit reveals
    // the mode. Nine elements cover a block of eight and one leftover.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bits(d[i]), 0x3EAAAAAAu) << i;
}

TEST(Div, Checks) {
    // The length is tested before the pointers: with both wrong, the length error is returned.
    // Zero counts as a bad length, just as a negative one does.
    for (const auto& f : kDivF) EXPECT_EQ(f.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
    for (const auto& f : kInvD) EXPECT_EQ(f.fn(nullptr, nullptr, -1), vyrErrBadLength);
    // The fives are there to show that a rejected call leaves the destination untouched.
    float x[2] = {1, 1}, d[2] = {5, 5};
    EXPECT_EQ(vyrsDiv_32f_A24(x, nullptr, d, 2), vyrErrNullPointer);
    EXPECT_EQ(vyrsInv_32f_A11(x, nullptr, 2), vyrErrNullPointer);
    double dx[2] = {1, 1};
    EXPECT_EQ(vyrsInv_64f_A50(nullptr, dx, 2), vyrErrNullPointer);
    EXPECT_EQ(d[0], 5.0f);
    EXPECT_EQ(dx[0], 1.0);
}

}  // namespace
