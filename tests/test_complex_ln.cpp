// Complex logarithm: the double-complex kernel and its real primitives
// against MPC / MPFR, the C99 special values, the single-precision entry at
// 11 bits (vector path and flagged lanes), the entry frame's modes.
#include <math.h>

#include <vector>

#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace vyr {
// The extent has to agree with the table's definition, since TableRows indexes as far as row 64,
// the last of 65.
extern const float lnTable_32fc_A21[65][3];
extern const double lnTable_64fc[257][2];
Vyr64fc cplxLn(Vyr64fc z);
long double extLn(long double x);
long double extLog1p(long double x);
long double extAtan2(long double y, long double x);
}  // namespace vyr

namespace {

using Fn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);

// The errors of r[i] against ln z[i]: per part in ulps of the part, and
// relative to |ln z| (in units of 2^-p) for parts that cancel.
template <class C>
ComplexUlpReport measureClog(const std::vector<C>& z, const std::vector<C>& r) {
    // The reference is evaluated on the very parts handed to the routine, so rounding in how the
    // samples were made adds no error to the report. The label goes in as a callable, so no text
    // is built at this call for elements that need none.
    MpcFunction ref(mpc_log);
    ComplexErrors e(ComplexNorm::kRelative);
    for (size_t i = 0; i < z.size(); ++i) e.add(ref(z[i].re, z[i].im), r[i].re, r[i].im, [&] { return hex(z[i]); });
    return e.report();
}

// The double kernel over pairs of parts.
ComplexUlpReport measureKernel(const std::vector<double>& x, const std::vector<double>& y) {
    // The loop runs over x and indexes y alongside it, so y must be at least as long as x. The
    // inputs are kept in z because the reference needs them again after the kernel has run.
    std::vector<Vyr64fc> z(x.size()), r(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        z[i] = {x[i], y[i]};
        r[i] = vyr::cplxLn(z[i]);
    }
    return measureClog(z, r);
}

TEST(ClogKernel, AgainstMpc) {
    // a and b are built by the same expressions with different seeds: the lengths agree, as
    // measureKernel needs, while the two parts of an element are unrelated.
    const std::vector<double> a = bothSigns(sampleBits(1e-300, 1e300, 60000, 1)) + sampleUniform(-2.0, 2.0, 60000, 2);
    const std::vector<double> b = bothSigns(sampleBits(1e-300, 1e300, 60000, 3)) + sampleUniform(-2.0, 2.0, 60000, 4);
    // Near the unit circle.
    std::vector<double> cx = sampleUniform(-1.0, 1.0, 30000, 5), cy(cx.size());
    const std::vector<double> d = sampleUniform(-0.02, 0.02, cx.size(), 6);
    // Solves x^2 + y^2 = 1 + d for y, with the sign alternating by index. With x = 0.6 and d =
    // 0.01, y is sqrt(0.65), about 0.806, and the real part is 0.5 ln(1.01), about 0.005. There
    // x^2 and y^2 nearly cancel against 1, which is the hard case for the real part.
    for (size_t i = 0; i < cx.size(); ++i) cy[i] = sqrt(1.0 + d[i] - cx[i] * cx[i]) * (i & 1 ? -1 : 1);
    const ComplexUlpReport e = measureKernel(a, b), ec = measureKernel(cx, cy);
    std::cout << "cplxLn: parts " << e.partUlp << " ulp at " << e.worstPart << "; near circle " << ec.partUlp
              << " ulp at " << ec.worstPart << "\n";
    // Rounding to double alone can cost 0.5 ulp, so this bound leaves the kernel about 0.01 ulp of
    // error of its own, on each part separately and also where the real part cancels.
    EXPECT_LE(e.partUlp, 0.51);
    EXPECT_LE(ec.partUlp, 0.51);
}

TEST(ClogKernel, RealPrimitives) {
    EXPECT_EQ(vyr::extLn(1.0L), 0.0L);
    EXPECT_TRUE(isinf(vyr::extLn(0.0L)) && vyr::extLn(0.0L) < 0);
    EXPECT_TRUE(isnan(vyr::extLn(-1.0L)));
    // The comparison treats -0 and +0 as equal, so the sign of the zero needs the separate signbit
    // check that follows.
    EXPECT_EQ(vyr::extLog1p(-0.0L), 0.0L);
    EXPECT_TRUE(signbit(vyr::extLog1p(-0.0L)));
    EXPECT_TRUE(isinf(vyr::extLog1p(-1.0L)));
    // log1p(x) is x - x^2/2 + ..., and here the second term is 2^-161, a factor 2^-81 below the
    // first. That is beyond a 64-bit significand, so the argument itself is the correctly rounded
    // result.
    EXPECT_EQ(vyr::extLog1p(0x1p-80L), 0x1p-80L);
    mpfr_t m, r;
    // 64 bits is the significand width of the x87 long double, so values pass between long double
    // and MPFR in both directions without a second rounding.
    mpfr_init2(m, 64);
    mpfr_init2(r, 64);
    double worstLn = 0, worstL1p = 0, worstAt = 0;
    // The second sample crowds around 1, where ln goes through zero and a small absolute error
    // becomes a large relative one.
    const std::vector<double> xs = sampleBits(1e-300, 1e300, 20000, 9) + sampleUniform(0.9, 1.1, 20000, 10);
    for (double x : xs) {
        long double v = x;
        mpfr_set_ld(m, v, MPFR_RNDN);
        mpfr_log(r, m, MPFR_RNDN);
        long double got = vyr::extLn(v), want = mpfr_get_ld(r, MPFR_RNDN);
        // A reference of zero, as at x = 1, has no relative error and would divide by zero. The
        // exact zeros are covered by the direct checks at the top of the test.
        if (want != 0) worstLn = fmax(worstLn, double(fabsl((got - want) / want)));
        // For x between 0.5 and 2 this subtraction is exact, so the samples near 1 give small t of
        // both signs. For a tiny x such as 1e-300 it rounds to -1, the pole of log1p, and the
        // guard below skips the element.
        long double t = x - 1.0;
        if (t > -1) {
            mpfr_set_ld(m, t, MPFR_RNDN);
            mpfr_log1p(r, m, MPFR_RNDN);
            got = vyr::extLog1p(t);
            want = mpfr_get_ld(r, MPFR_RNDN);
            if (want != 0) worstL1p = fmax(worstL1p, double(fabsl((got - want) / want)));
        }
        mpfr_t yy;
        mpfr_init2(yy, 64);
        // y falls as x grows, so the ratio y / x sweeps a huge range: x = 1e-300 gives y = 2 and
        // an angle next to pi/2, while x = 1e300 gives y near 1e-300 and an angle near 1e-600,
        // which long double still holds. The quotient is rounded to double first and then fits 64
        // bits exactly.
        mpfr_set_d(yy, 1.0 / (x + 0.5), MPFR_RNDN);
        mpfr_set_ld(m, v, MPFR_RNDN);
        mpfr_atan2(r, yy, m, MPFR_RNDN);
        got = vyr::extAtan2(mpfr_get_ld(yy, MPFR_RNDN), v);
        want = mpfr_get_ld(r, MPFR_RNDN);
        if (want != 0) worstAt = fmax(worstAt, double(fabsl((got - want) / want)));
        mpfr_clear(yy);
    }
    mpfr_clear(m);
    mpfr_clear(r);
    std::cout << "extLn rel " << worstLn << ", extLog1p rel " << worstL1p << ", extAtan2 rel " << worstAt << "\n";
    EXPECT_LT(worstLn, 0x1p-57);  // a few units of the 64th bit: far below a double ulp
    EXPECT_LT(worstL1p, 0x1p-57);
    // This limit is 16 times tighter than the two above, so extAtan2 may be off by at most 8 units
    // of 2^-64 relative to the result.
    EXPECT_LT(worstAt, 0x1p-61);
}


// ------------------------------------------------------------ singles, 11 bits
std::vector<Vyr32fc> samples32(float lo, float hi, size_t n, uint64_t seed, bool bitsLike) {
    // With bitsLike set, lo and hi bound the magnitude and bothSigns supplies the signs; otherwise
    // they are the signed ends of a uniform range. The imaginary parts use seed + 50, so two calls
    // whose seeds differ by 50 would share a stream.
    std::vector<float> x = bitsLike ? bothSigns(sampleBits(lo, hi, n, seed)) : sampleUniform(lo, hi, n, seed);
    std::vector<float> y = bitsLike ? bothSigns(sampleBits(lo, hi, n, seed + 50)) : sampleUniform(lo, hi, n, seed + 50);
    // Flipping every third imaginary part keeps the signs of y from simply following those of x
    // through the array.
    for (size_t i = 0; i < y.size(); i += 3) y[i] = -y[i];
    std::vector<Vyr32fc> z(n);
    for (size_t i = 0; i < n; ++i) z[i] = {x[i], y[i]};
    return z;
}

// bound limits the error relative to |ln z| and partBound the error of each part in its own ulps.
// 8192 is 2^13, and 2^13 * 2^-24 = 2^-11, hence 11 bits; 8 gives 2^-21 in the same way. An
// infinite partBound switches the per-part check off, because a part that cancels may lose its own
// relative accuracy while the whole stays within bound.
struct Variant { const char* name; Fn32 fn; double bound; double partBound; };
// Bounds in units of 2^-24 relative to |ln z|: 11 and 21 bits.
const Variant kVariants[] = {{"A11", vyrsLn_32fc_A11, 8192.0, INFINITY},
                             {"A21", vyrsLn_32fc_A21, 8.0, INFINITY},
                             {"A24", vyrsLn_32fc_A24, 2.0, 1.0}};

TEST(ClogSingles, Values24) {
    // Near circle keeps y^2: 1 + i 2^-60 -> 2^-121 + i 2^-60; intervals; -1 +- i tiny.
    struct V { float x, y, re, im; };
    // The real part is 0.5 ln(1 + 2^-120), which is 2^-121. Adding y^2 to 1 in double would lose
    // it and return 0, so these rows fail unless x^2 - 1 and y^2 are combined with care. For x =
    // -1 the angle is pi - 2^-60 in size, which rounds to the single nearest pi with the sign of
    // y.
    const V vals[] = {{1.0f, 0x1p-60f, 0x1p-121f, 0x1p-60f},
                      {-1.0f, 0x1p-60f, 0x1p-121f, f32(0x40490FDB)},
                      {-1.0f, -0x1p-60f, 0x1p-121f, f32(0xC0490FDB)}};
    for (const V& v : vals) {
        Vyr32fc z[1] = {{v.x, v.y}}, r[1];
        ASSERT_EQ(vyrsLn_32fc_A24(z, r, 1), vyrOk);
        EXPECT_EQ(bits(r[0].re), bits(v.re)) << v.x << " " << v.y;
        EXPECT_EQ(bits(r[0].im), bits(v.im)) << v.x << " " << v.y;
    }
    // Interval boundaries and symmetric inputs: real parts depend on x^2, y^2 only.
    std::vector<Vyr32fc> z = {{3, 4}, {8, 3}, {4, 7}, {16, 43}, {16, 43.00001f}, {-3, 4}, {3, -4}, {4, 3}};
    std::vector<Vyr32fc> r(z.size());
    ASSERT_EQ(vyrsLn_32fc_A24(z.data(), r.data(), int32_t(z.size())), vyrOk);
    EXPECT_LE(measureClog(z, r).partUlp, 1.0);
    // Elements 5, 6 and 7 are (-3, 4), (3, -4) and (4, 3), all with the squares 9 and 16 of
    // element 0, so their real parts must match it in every bit and not just within the error
    // bound.
    EXPECT_EQ(bits(r[0].re), bits(r[5].re));
    EXPECT_EQ(bits(r[0].re), bits(r[6].re));
    EXPECT_EQ(bits(r[0].re), bits(r[7].re));
    // Conjugating the input must only flip the sign bit of the imaginary part, which the exclusive
    // or expresses exactly.
    EXPECT_EQ(bits(r[6].im), bits(r[0].im) ^ 0x80000000u);
}

TEST(ClogSingles, Accuracy) {
    std::vector<Vyr32fc> circle(60000);
    {
        const std::vector<float> ang = sampleUniform(-3.14f, 3.14f, circle.size(), 21);
        // Radii within 1.5 percent of 1 keep the real part between about -0.015 and 0.015. The
        // points are formed in double and rounded once to single, so they scatter around the
        // circle instead of lying on it.
        const std::vector<float> rad = sampleUniform(0.985f, 1.015f, circle.size(), 22);
        for (size_t i = 0; i < circle.size(); ++i)
            circle[i] = {float(rad[i] * cos(double(ang[i]))), float(rad[i] * sin(double(ang[i])))};
    }
    const std::vector<std::pair<const char*, std::vector<Vyr32fc>>> ranges = {
        {"wide", samples32(1e-37f, 1e37f, 100000, 11, true)},
        {"|x|, |y| <= 4", samples32(-4, 4, 100000, 12, false)},
        {"near the unit circle", circle},
    };
    for (const Variant& v : kVariants)
        for (const auto& r : ranges) {
            std::vector<Vyr32fc> out(r.second.size());
            noteEvaluated(reinterpret_cast<const void*>(v.fn));
            ASSERT_EQ(v.fn(r.second.data(), out.data(), int32_t(out.size())), vyrOk);
            const ComplexUlpReport e = measureClog(r.second, out);
            std::cout << "clog32 " << v.name << " " << r.first << ": " << e.normUlp << " ulp of |ln z| (2^-24), parts "
                      << e.partUlp << " ulp at " << e.worstPart << "\n";
            EXPECT_LE(e.normUlp, v.bound) << v.name << " " << r.first;
            EXPECT_LE(e.partUlp, v.partBound) << v.name << " " << r.first;
        }
}

// Inputs and expected parts are bit patterns, so that signed zeros, infinities and NaN can be
// written down and compared without loss.
struct Case { uint32_t xr, xi, re, im; };
// A marker in the expected columns, not a value to be matched: any NaN is accepted in its place,
// whatever its payload or sign.
constexpr uint32_t kAnyNan = 0x7FC0FFFF;
// Comparing bits tells -0 from +0, which == would not, and the sign of a zero is part of what the
// table specifies.
bool sameOrNan(float got, uint32_t want) { return want == kAnyNan ? isnan(got) : bits(got) == want; }

TEST(ClogSingles, SpecialValues) {
    const std::vector<Case> cases = {
        {0x00000000, 0x00000000, 0xFF800000, 0x00000000},  // (+0, +0) -> (-inf, +0)
        {0x80000000, 0x00000000, 0xFF800000, 0x40490FDB},  // (-0, +0) -> (-inf, pi)
        {0x80000000, 0x80000000, 0xFF800000, 0xC0490FDB},  // (-0, -0) -> (-inf, -pi)
        {0x00000000, 0x80000000, 0xFF800000, 0x80000000},  // (+0, -0) -> (-inf, -0)
        {0x3F800000, 0x00000000, 0x00000000, 0x00000000},  // (1, +0) -> (+0, +0)
        {0x3F800000, 0x80000000, 0x00000000, 0x80000000},  // (1, -0) -> (+0, -0)
        {0xBF800000, 0x00000000, 0x00000000, 0x40490FDB},  // (-1, +0) -> (+0, pi)
        {0x3F800000, 0x7F800000, 0x7F800000, 0x3FC90FDB},  // (1, +inf) -> (+inf, pi/2)
        {0xFF800000, 0x3F800000, 0x7F800000, 0x40490FDB},  // (-inf, 1) -> (+inf, pi)
        {0x7F800000, 0xBF800000, 0x7F800000, 0x80000000},  // (+inf, -1) -> (+inf, -0)
        {0x7F800000, 0x7F800000, 0x7F800000, 0x3F490FDB},  // (+inf, +inf) -> (+inf, pi/4)
        {0xFF800000, 0xFF800000, 0x7F800000, 0xC016CBE4},  // (-inf, -inf) -> (+inf, -3pi/4)
        {0x7F800000, 0x7FC00000, 0x7F800000, kAnyNan},     // (+inf, NaN)
        {0x7FC00000, 0xFF800000, 0x7F800000, kAnyNan},     // (NaN, -inf) -> (+inf, NaN)
        {0x7FC00000, 0x3F800000, kAnyNan, kAnyNan},
        {0x3F800000, 0x7FC00000, kAnyNan, kAnyNan},
        {0x3F800000, 0x3F800000, 0x3EB17218, 0x3F490FDB},  // (1, 1): vector path, 0.5 ln 2 exactly
    };
    for (const Variant& v : kVariants)
    for (const Case& c : cases)
        for (int where = 0; where < 3; ++where) {
            // Three placements per case: 0 puts it at lane 6 of a full block with a separate
            // output, 1 at index 1 of a length-3 call, which is too short for a block, and 2 at
            // lane 6 again but in place.
            const int n = where == 1 ? 3 : 8, at = where == 1 ? 1 : 6;
            // The filler 0.5 + 2i is an ordinary input, so in a block the special element sits
            // among lanes that need no special treatment.
            std::vector<Vyr32fc> src(n, Vyr32fc{0.5f, 2.0f}), dst(n);
            src[at] = {f32(c.xr), f32(c.xi)};
            Vyr32fc* out = where == 2 ? src.data() : dst.data();
            ASSERT_EQ(v.fn(src.data(), out, n), vyrOk);
            // Only (1, 1) is an ordinary value here, and its imaginary part carries the variant's
            // own error. At 11 bits that is up to about 0.86 * 2^-11 = 4.2e-4, hence the 1e-3
            // tolerance. Its real part and all the other rows must match exactly or be NaN as
            // marked.
            EXPECT_TRUE(sameOrNan(out[at].re, c.re) && (c.xr == 0x3F800000 && c.xi == 0x3F800000 ? fabsf(out[at].im - f32(c.im)) < 1e-3f : sameOrNan(out[at].im, c.im)))
                << v.name << " " << hex(f32(c.xr)) << " " << hex(f32(c.xi)) << " where " << where << ": " << hex(out[at].re) << " "
                << hex(out[at].im);
        }
}

// Widening single to double is exact, so the only loss is the final rounding of each part to
// single. This is the value a flagged lane has to reproduce bit for bit.
Vyr32fc kernelValue(Vyr32fc z) {
    const Vyr64fc r = vyr::cplxLn({double(z.re), double(z.im)});
    return {float(r.re), float(r.im)};
}

TEST(ClogSingles, ScreenAndFlaggedLanes) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Fn32 fn = v.fn;
    // Just inside the screen: vector path (differs from the kernel in the
    // last bits); just outside: the kernel's value bit for bit.  A flagged
    // lane leaves the other seven as they are.
    std::vector<Vyr32fc> base(8);
    // Real parts run from 0.3 to 3.1 and imaginary parts from 1.7 down to -0.4 without touching
    // zero, so none of the eight lanes is flagged in the baseline run.
    for (int i = 0; i < 8; ++i) base[i] = {0.3f + 0.4f * float(i), 1.7f - 0.3f * float(i)};
    std::vector<Vyr32fc> want(8);
    ASSERT_EQ(fn(base.data(), want.data(), 8), vyrOk);
    // The first two are the nearest singles outside the screen: 0x00FFFFFF is one step below
    // 2^-125 and 0x7D000000 is 2^123, one step above 0x7CFFFFFF. The rest are infinity, NaN, zero
    // and the smallest negative subnormal.
    for (uint32_t part : {0x00FFFFFFu, 0x7D000000u, 0x7F800000u, 0x7FC00000u, 0x00000000u, 0x80000001u}) {
        for (int which = 0; which < 2; ++which) {
            std::vector<Vyr32fc> src = base, dst(8);
            (which ? src[5].im : src[5].re) = f32(part);
            ASSERT_EQ(fn(src.data(), dst.data(), 8), vyrOk);
            // NaN results are matched as NaN only, while everything else has to agree in bits,
            // including the sign of zero.
            const Vyr32fc k = kernelValue(src[5]);
            EXPECT_TRUE((bits(dst[5].re) == bits(k.re) || (isnan(k.re) && isnan(dst[5].re))) &&
                        (bits(dst[5].im) == bits(k.im) || (isnan(k.im) && isnan(dst[5].im))))
                << hex(f32(part)) << " " << which;
            for (int i = 0; i < 8; ++i)
                if (i != 5) EXPECT_TRUE(bits(dst[i].re) == bits(want[i].re) && bits(dst[i].im) == bits(want[i].im)) << i;
        }
    }
    // Inside: parts from 2^-125 up to 0x7CFFFFFF are computed by the vector
    // path.  Its arg depends only on the ratio of the parts (every step of
    // it is exact under a power-of-two scale), so an element scaled to the
    // screen's limits has the imaginary part of the unscaled one, bit for
    // bit; the kernel's value differs for some of these elements, so the
    // test tells the paths apart.
    int told = 0;
    // v runs from 1 to about 1.863, so it stays inside [1, 2) as the scaling below requires.
    // Changing the step or the count must keep it under 2.
    for (int t = 0; t < 64; ++t) {
        // Parts in [1, 2), so that the scales 2^-125 and 2^122 are exact and
        // put a part on each limit: 1 * 2^-125 = 2^-125 and
        // (2 - 2^-23) * 2^122 = 0x7CFFFFFF.
        const float v = 1.0f + 0.0137f * float(t);
        const Vyr32fc zs[] = {{1.0f, v}, {v, 1.0f}, {f32(0x3FFFFFFF), v}, {v, f32(0x3FFFFFFF)}};
        for (const Vyr32fc& z0 : zs)
            for (int e : {-125, 122}) {
                const Vyr32fc z[1] = {z0}, zsc[1] = {{ldexpf(z0.re, e), ldexpf(z0.im, e)}};
                Vyr32fc r[1], rs[1];
                ASSERT_EQ(fn(z, r, 1), vyrOk);
                ASSERT_EQ(fn(zsc, rs, 1), vyrOk);
                EXPECT_EQ(bits(rs[0].im), bits(r[0].im)) << hex(zsc[0]);
                // Counts the inputs for which the comparison above really proves something: if the
                // kernel gave the same bits, a match would not show which path was taken.
                if (bits(kernelValue(zsc[0]).im) != bits(r[0].im)) ++told;
            }
    }
    EXPECT_GT(told, 0) << "no element tells the vector path from the kernel";
    // A kernel result with a subnormal single part is stored with the signal.
    MxcsrScope m(kDefaultMxcsr);
    // The exception flags are sticky, so they are cleared before each call; otherwise the second
    // check could pass on flags left by the first.
    clearMxcsrFlags();
    // In the tail and in a block (the lane routine).
    std::vector<Vyr32fc> z(9, Vyr32fc{1.0f, 1e-38f}), r(9);
    ASSERT_EQ(fn(z.data(), r.data(), 1), vyrOk);
    // 1e-38 lies below 2^-126, about 1.18e-38, so it is subnormal in single. It must survive as it
    // is, not be flushed to zero, and both flags must be raised as well.
    EXPECT_EQ(r[0].im, 1e-38f);
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), kUnderflow | kInexact);
    clearMxcsrFlags();
    ASSERT_EQ(fn(z.data(), r.data(), 8), vyrOk);
    EXPECT_EQ(r[3].im, 1e-38f);
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), kUnderflow | kInexact);
  }
}

TEST(ClogSingles, TableRows) {
    // The first number of an entry selects the row and the other three are the bits expected in
    // its columns, hence the k + 1 below. Rows 0 and 64 are the two ends of the table.
    const uint32_t rows[][4] = {{0, 0x00000000, 0x00000000, 0x3F800000}, {1, 0x3C810000, 0x35ACB127, 0x3F7C0000},
                                {2, 0x3D020000, 0x372EC4F4, 0x3F780000}, {32, 0x3ECE9800, 0x372FA858, 0x3F2B0000},
                                {63, 0x3F2F7400, 0x35AA8906, 0x3F010000}, {64, 0x3F317000, 0x3805FDF4, 0x3F000000}};
    for (const auto& r : rows)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(bits(vyr::lnTable_32fc_A21[r[0]][k]), r[k + 1]) << r[0] << " " << k;
}

TEST(ClogSingles, FrameModes) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Fn32 vyrsLn = v.fn;
    Vyr32fc a[1] = {{1, 1}}, b[1];
    // The length is judged before the pointers: with both pointers null and length 0 the answer is
    // still the length error.
    EXPECT_EQ(vyrsLn(nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsLn(a, b, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsLn(nullptr, b, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsLn(a, nullptr, 1), vyrErrNullPointer);
    // 19 elements make two blocks of eight and a remainder of three. The zero at index 2 falls in
    // a block for long calls and in the remainder for lengths 3 to 7; the NaN at index 17 falls in
    // the remainder.
    std::vector<Vyr32fc> z = samples32(-3, 3, 19, 31, false);
    z[2] = {0, 0};
    z[17] = {NAN, 1};
    // The expected values are taken before any mode is changed, so every later run is held to the
    // results of the surrounding default state.
    std::vector<Vyr32fc> want(19);
    ASSERT_EQ(vyrsLn(z.data(), want.data(), 19), vyrOk);
    for (uint32_t csr : {0x1F80u | kRoundZero | kFtz, 0x1F80u | kRoundUp, 0x1F80u})
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F)}) {
            MxcsrScope m(csr);
            X87Scope x(cw);
            for (int len = 1; len <= 19; ++len) {
                // The extra element is a guard: it must still hold -7 after the call, which shows
                // that nothing was stored past len.
                std::vector<Vyr32fc> r(len + 1, Vyr32fc{-7, -7});
                ASSERT_EQ(vyrsLn(z.data(), r.data(), len), vyrOk);
                EXPECT_EQ(x87cw(), cw);
                // 0xE000 covers the rounding-control and flush-to-zero bits of MXCSR. If the
                // caller had any of them set, the whole register must return unchanged, flags
                // included. In the default state the call may leave exception flags behind, so
                // those are masked out of the comparison.
                const uint32_t keep = (csr & 0xE000u) ? ~0u : ~uint32_t(kAllFlags);
                EXPECT_EQ(mxcsr() & keep, csr & keep);
                for (int i = 0; i < len; ++i)
                    EXPECT_TRUE((bits(r[i].re) == bits(want[i].re) || (isnan(r[i].re) && isnan(want[i].re))) &&
                                (bits(r[i].im) == bits(want[i].im) || (isnan(r[i].im) && isnan(want[i].im))))
                        << len << " " << i;
                EXPECT_EQ(r[len].re, -7.0f);
            }
        }
    // Denormals-are-zero stays the caller's: 1e-39 reads as zero.
    MxcsrScope m(0x1F80u | kDaz);
    // With denormals read as zero the element becomes (0, 0) and the real part is -inf. If the
    // entry dropped the caller's bit, the result would be ln(1e-39), about -89.8.
    Vyr32fc d[1] = {{1e-39f, 0.0f}}, r[1];
    ASSERT_EQ(vyrsLn(d, r, 1), vyrOk);
    EXPECT_TRUE(isinf(r[0].re) && r[0].re < 0);
  }
}

// ------------------------------------------------------------ doubles, 26 bits
TEST(ClogDoubles, Accuracy26) {
    std::vector<Vyr64fc> z;
    // Magnitudes between 1e-150 and 1e150 keep the squares between 1e-300 and 1e300, inside the
    // range of normal doubles.
    const std::vector<double> a = bothSigns(sampleBits(1e-150, 1e150, 80000, 61)), b = bothSigns(sampleBits(1e-150, 1e150, 80000, 62));
    for (size_t i = 0; i < a.size(); ++i) z.push_back({a[i], i % 3 ? b[i] : -b[i]});
    const std::vector<double> u = sampleUniform(-3.0, 3.0, 80000, 63), v = sampleUniform(-3.0, 3.0, 80000, 64);
    for (size_t i = 0; i < u.size(); ++i) z.push_back({u[i], v[i]});
    const std::vector<double> ang = sampleUniform(-3.14, 3.14, 40000, 65), rad = sampleUniform(0.97, 1.03, 40000, 66);
    for (size_t i = 0; i < ang.size(); ++i) z.push_back({rad[i] * cos(ang[i]), rad[i] * sin(ang[i])});
    std::vector<Vyr64fc> r(z.size());
    noteEvaluated(reinterpret_cast<const void*>(vyrsLn_64fc_A26));
    ASSERT_EQ(vyrsLn_64fc_A26(z.data(), r.data(), int32_t(z.size())), vyrOk);
    const ComplexUlpReport e = measureClog(z, r);
    std::cout << "clog64 A26: " << e.normUlp << " ulp of |ln z|, parts " << e.partUlp << " ulp at " << e.worstPart
              << "\n";
    // An ulp here is 2^-53, so 2^27 of them make 2^-26 of |ln z|. The per-part error is printed
    // but not bounded, since a cancelling real part may exceed it by far.
    EXPECT_LE(e.normUlp, 0x1p27);  // 26 bits relative to |ln z|
}

TEST(ClogDoubles, Values) {
    struct V { double x, y, re; };
    // Each of these is tested together with the next double up. The expected real parts of such a
    // pair differ by about 1.7e-11, far more than a step of 1e-16 in the input explains, so the
    // exact values pin down which side of a change of method each input falls on.
    const double rlo = f64(0x3FE5E8ADD236A58Full), rhi = f64(0x3FF07E0F66AFED07ull);
    const V vals[] = {
        {-3, 4, 1.6094379124341003},
        {0.8, 0.6, 2.2204460492503132e-17},
        {0.75, 0.6614378277661477, 2.0780637102549416e-17},
        {-1, 1e-100, 5e-201},
        {f64(0x20B0000000000000ull), 1, 4.6663180925160944e-302},
        {rlo, rlo, -0.032269260568785596},
        {nextafter(rlo, 2.0), nextafter(rlo, 2.0), -0.032269260552001994},
        {rhi, 1e-10, 0.030312310891937273},
        {nextafter(rhi, 2.0), 1e-10, 0.030312310908217628},
        {nextafter(0x1p500, 0.0), 1, 346.5735902799726},
    };
    // Length 1 goes through the remainder and length 8 through a block filled with the same value.
    // Reading the last element and comparing exactly requires both paths to give identical real
    // parts.
    for (const V& v : vals)
        for (int len : {1, 8}) {
            std::vector<Vyr64fc> z(len, Vyr64fc{v.x, v.y}), r(len);
            ASSERT_EQ(vyrsLn_64fc_A26(z.data(), r.data(), len), vyrOk);
            EXPECT_EQ(r[len - 1].re, v.re) << v.x << " " << v.y << " len " << len;
        }
    Vyr64fc z[3] = {{-1, 1e-100}, {-1, -1e-100}, {1, 1}}, r[3];
    ASSERT_EQ(vyrsLn_64fc_A26(z, r, 3), vyrOk);
    EXPECT_EQ(r[0].im, 3.141592653589793);
    EXPECT_EQ(r[1].im, -3.141592653589793);
    // Ordinary imaginary parts are only good to 26 bits, here about 1.2e-8. The two values above
    // can be exact because 1e-100 is far too small to move the angle off the double nearest pi.
    EXPECT_LT(fabs(r[2].im - M_PI_4), ldexp(M_PI_4, -26));
}

TEST(ClogDoubles, FlaggedLanesAndFrame) {
    // Out-of-screen elements take the kernel's value bit for bit, in a block
    // at lanes 0 and 7 and in the remainder; the others keep theirs.
    const double below500 = f64(0x20AFFFFFFFFFFFFFull);
    // Eleven elements are a block of eight and a remainder of three, so positions 0, 7 and 9 used
    // below hit the first lane, the last lane and the remainder.
    std::vector<Vyr64fc> base(11);
    for (int i = 0; i < 11; ++i) base[i] = {0.3 + 0.37 * i, 1.9 - 0.41 * i};
    std::vector<Vyr64fc> want(11);
    ASSERT_EQ(vyrsLn_64fc_A26(base.data(), want.data(), 11), vyrOk);
    // Besides zeros, NaN and infinity this holds the limits of the screen: below500 is one step
    // under 2^-500, and 2^500 itself is already outside, while the double just below it is among
    // the inputs of the Values test. For 1e300 the squares would overflow.
    const Vyr64fc specials[] = {{1, 0}, {-2, 0}, {0, 0}, {-0.0, -0.0}, {NAN, 1}, {INFINITY, -1}, {below500, 1}, {0x1p500, 1}, {1e300, 1e300}};
    for (const Vyr64fc& sp : specials)
        for (int at : {0, 7, 9}) {
            std::vector<Vyr64fc> src = base, dst(11);
            src[at] = sp;
            ASSERT_EQ(vyrsLn_64fc_A26(src.data(), dst.data(), 11), vyrOk);
            const Vyr64fc k = vyr::cplxLn(sp);
            EXPECT_TRUE((bits(dst[at].re) == bits(k.re) || (isnan(k.re) && isnan(dst[at].re))) &&
                        (bits(dst[at].im) == bits(k.im) || (isnan(k.im) && isnan(dst[at].im))))
                << hex(sp.re) << " " << hex(sp.im) << " at " << at;
            for (int i = 0; i < 11; ++i)
                if (i != at) EXPECT_TRUE(bits(dst[i].re) == bits(want[i].re) && bits(dst[i].im) == bits(want[i].im)) << i;
        }
    // Lengths, in place, modes.
    Vyr64fc a[1] = {{1, 1}}, b[1];
    EXPECT_EQ(vyrsLn_64fc_A26(nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsLn_64fc_A26(nullptr, b, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsLn_64fc_A26(a, nullptr, 1), vyrErrNullPointer);
    for (uint32_t csr : {0x1F80u | kRoundZero | kFtz, 0x1F80u})
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F)}) {
            MxcsrScope m(csr);
            X87Scope x(cw);
            for (int len = 1; len <= 11; ++len) {
                // A fresh copy of the inputs is needed for each length, because the in-place call
                // overwrites them with results.
                std::vector<Vyr64fc> r(base.begin(), base.begin() + len);
                ASSERT_EQ(vyrsLn_64fc_A26(r.data(), r.data(), len), vyrOk);  // in place
                EXPECT_EQ(x87cw(), cw);
                const uint32_t keep = (csr & 0xE000u) ? ~0u : ~uint32_t(kAllFlags);
                EXPECT_EQ(mxcsr() & keep, csr & keep);
                for (int i = 0; i < len; ++i)
                    EXPECT_TRUE(bits(r[i].re) == bits(want[i].re) && bits(r[i].im) == bits(want[i].im)) << len << " " << i;
            }
        }
}

}  // namespace
