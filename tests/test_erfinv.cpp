// ErfInv and ErfcInv, single and double, every accuracy, and the pieces they
// share with CdfNormInv (interval tables, the logarithm table, the tail
// kernel): poles, domain errors, NaN, the limits of the tables and of the
// tail kernel, report order and read-back, the remainder groups of ErfcInv,
// and accuracy against MPFR (Newton steps on erf/erfc at high precision).
#include <math.h>

#include "special/inverf_core.h"
#include "support/special_inverse_ref.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

// In each of these arrays the levels go from the lowest accuracy to the highest. checkLevels
// relies on that order when it picks the bound and the label for an index.
const F32Fn kErfInv32[] = {vyrsErfInv_32f_A11, vyrsErfInv_32f_A21, vyrsErfInv_32f_A24};
const F64Fn kErfInv64[] = {vyrsErfInv_64f_A26, vyrsErfInv_64f_A50, vyrsErfInv_64f_A53};
const F32Fn kErfcInv32[] = {vyrsErfcInv_32f_A11, vyrsErfcInv_32f_A21, vyrsErfcInv_32f_A24};
const F64Fn kErfcInv64[] = {vyrsErfcInv_64f_A26, vyrsErfcInv_64f_A50, vyrsErfcInv_64f_A53};

// Selects the function that inverseRef solves for, and whether measureInverse singles out the
// argument 1.
enum class Inv { ErfInv, ErfcInv };

// erfinv(x) or erfcinv(x) exactly enough, starting from `got`.
void inverseRef(mpfr_t r, Inv which, double x, double got) {
    // Newton's method converges fast only from a start near the root, which is why the result
    // under test is used as the start and a few steps are enough.
    const int steps = 3;
    mpfr_t v;
    mpfr_init2(v, 1100);  // 1 - x and 2 - x exact for every double x
    // A zero, infinite or NaN result cannot serve as a start, so 0.5 takes its place.
    double start = isfinite(got) && got != 0 ? got : 0.5;
    if (which == Inv::ErfInv) {
        // Near 0 erf is solved directly. From 0.5 on, erf flattens towards 1, so the equation is
        // rewritten for erfc of the distance to 1, where small differences still count.
        if (fabs(x) < 0.5) {
            mpfr_set_d(v, x, MPFR_RNDN);
            erfInvNewton(r, v, start, steps);
        } else {
            // Works on the magnitude and restores the sign at the end. For x = -0.75, v becomes
            // 0.25, the solution is erfcinv(0.25), and negating it gives erfinv(-0.75).
            mpfr_set_d(v, fabs(x), MPFR_RNDN);
            mpfr_ui_sub(v, 1, v, MPFR_RNDN);
            erfcInvNewton(r, v, fabs(start), steps);
            if (x < 0) mpfr_neg(r, r, MPFR_RNDN);
        }
    } else if (x < 1) {
        // Up to 0.5 the argument goes to the erfc equation unchanged, which keeps tiny arguments
        // at their full relative precision.
        mpfr_set_d(v, x, MPFR_RNDN);
        if (x > 0.5) {  // erfcinv(x) = erfinv(1 - x), small
            mpfr_ui_sub(v, 1, v, MPFR_RNDN);
            erfInvNewton(r, v, start, steps);
        } else {
            erfcInvNewton(r, v, start, steps);
        }
    } else {
        // Uses erfcinv(x) = -erfcinv(2 - x). For x = 1.75, v is 0.25 and erfc is solved; for x =
        // 1.25, v is first 0.75, then 0.25, and erf is solved. Both solutions are positive, so the
        // start is negated on the way in and the result on the way out.
        mpfr_set_d(v, x, MPFR_RNDN);
        mpfr_ui_sub(v, 2, v, MPFR_RNDN);
        if (x < 1.5) {
            mpfr_ui_sub(v, 1, v, MPFR_RNDN);
            erfInvNewton(r, v, -start, steps);
        } else {
            erfcInvNewton(r, v, -start, steps);
        }
        mpfr_neg(r, r, MPFR_RNDN);
    }
    mpfr_clear(v);
}

// The reference depends on the function's own result, which inverseRef receives as its Newton
// start, so it is computed per result and not from x alone. The predicate picks out x = 1 for
// ErfcInv, where the exact value is zero and a relative error has no meaning.
template <class T>
UlpReport measureInverse(UnaryFn<T> fn, const std::vector<T>& xs, Inv which) {
    return measureFromResult<T>(
        fn, xs, "x", [which](T x) { return which == Inv::ErfcInv && x == T(1); },
        [which](mpfr_t e, double x, double got) { inverseRef(e, which, x, got); });
}

// ------------------------------------------------------------ tables
TEST(InvErfTables, Rows) {
    using namespace vyr::special;
    // The leading coefficients of the first records lie close to sqrt(pi)/2 = 0.886227, the slope
    // of erfinv at 0. The tolerances widen for the low accuracy levels and for the last records,
    // next to the pole.
    EXPECT_NEAR(erfInvPieceTable_32f_A11[0][0], 0.886311948f, 2e-6f);
    EXPECT_NEAR(erfInvPieceTable_32f_A11[1][0], 0.886765897f, 2e-6f);
    EXPECT_NEAR(erfInvPieceTable_32f_A11[383][0], 3.82864356f, 2e-4f);
    EXPECT_NEAR(erfInvPieceTable_32f_A21[0][0], 0.886453629f, 1e-7f);
    // The A24 layout keeps this coefficient in field 6, where the A11 and A21 rows have it in
    // field 0.
    EXPECT_NEAR(erfInvPieceTable_32f_A24[0][6], 0.886453629f, 1e-7f);
    EXPECT_NEAR(erfInvPieceTable_32f_A24[0][7], -0.0072593689f, 4e-6f);
    EXPECT_NEAR(erfInvPieceTable_64f_A26[0][0], 0.88628357606557673, 1e-8);
    EXPECT_NEAR(erfInvPieceTable_64f_A26[847][0], 5.8609968327244379, 1e-5);
    EXPECT_NEAR(erfInvPieceTable_64f_A50[0][0], 0.88713518036451233, 1e-14);
    // This constant is stored in two parts, fields 15 and 0, so only their sum can be compared
    // with the fitted value.
    EXPECT_NEAR(erfInvPieceTable_64f_A53[0][15] + erfInvPieceTable_64f_A53[0][0], 0.88713518036451233, 1e-14);
    EXPECT_NEAR(cdfNormInvPieceTable_32f_A11[0][0], 1.2534343f, 3e-6f);
    EXPECT_NEAR(cdfNormInvPieceTable_32f_A11[383][1], -0.173571721f, 1e-3f);
    // Split rules: A24 c1hi of 12 bits, A53 c0hi and c1hi of 26 bits.
    for (auto* t : {erfInvPieceTable_32f_A24, erfcInvPieceTable_32f_A24, cdfNormInvPieceTable_32f_A24})
        for (int k = 0; k < 192; ++k) EXPECT_EQ(bits(t[k][7]) & 0xFFFu, 0u) << k;
    // 27 clear low bits out of a 53-bit significand leave 26 significant bits; in the single
    // tables above, 12 clear bits out of 24 leave 12. A product of a high part with another factor
    // that short is then exact.
    for (auto* t : {erfInvPieceTable_64f_A53, erfcInvPieceTable_64f_A53, cdfNormInvPieceTable_64f_A53})
        for (int k = 0; k < 212; ++k) {
            EXPECT_EQ(bits(t[k][15]) & 0x7FFFFFFull, 0u) << k;
            EXPECT_EQ(bits(t[k][16]) & 0x7FFFFFFull, 0u) << k;
        }
    // ErfcInv: the ErfInv tables negated; CdfNormInv: times sqrt(2).
    for (int k = 0; k < 212; ++k)
        for (int f = 0; f < 17; ++f) {
            // Comparing encodings also checks the sign of zero fields: a 0.0 in one table must be
            // a -0.0 in the other.
            EXPECT_EQ(bits(erfcInvPieceTable_64f_A53[k][f]), bits(-erfInvPieceTable_64f_A53[k][f]));
            // The A50 comparison stops after field 11, while the loop runs over the 17 fields
            // checked for A53.
            if (f < 12) EXPECT_EQ(bits(erfcInvPieceTable_64f_A50[k][f]), bits(-erfInvPieceTable_64f_A50[k][f]));
        }
    // The parameters are references to arrays, so sizeof yields the true number of records and
    // fields. Passing pointers instead would break both loop bounds.
    auto negated = [](const auto& a, const auto& b, const char* name) {
        for (size_t k = 0; k < sizeof a / sizeof a[0]; ++k)
            for (size_t f = 0; f < sizeof a[0] / sizeof a[0][0]; ++f)
                EXPECT_EQ(bits(a[k][f]), bits(-b[k][f])) << name << " record " << k << " field " << f;
    };
    negated(erfcInvPieceTable_32f_A11, erfInvPieceTable_32f_A11, "32f A11");
    negated(erfcInvPieceTable_32f_A21, erfInvPieceTable_32f_A21, "32f A21");
    negated(erfcInvPieceTable_32f_A24, erfInvPieceTable_32f_A24, "32f A24");
    negated(erfcInvPieceTable_64f_A26, erfInvPieceTable_64f_A26, "64f A26");
    // The tolerance scales with the coefficient, as the values grow towards the last records. This
    // works only while that coefficient is positive, since a negative tolerance can never be met.
    for (int k = 0; k < 384; ++k)
        EXPECT_NEAR(cdfNormInvPieceTable_32f_A11[k][0], erfInvPieceTable_32f_A11[k][0] * 1.41421356f,
                    4e-7f * cdfNormInvPieceTable_32f_A11[k][0]);
    // The logarithm table.
    for (auto* t : {erfcInvTailLog_64f, cdfNormInvTailLog_64f}) {
        EXPECT_EQ(f64(uint64_t(t[0].rhiHigh) << 32), 0.998046875);
        EXPECT_EQ(f64(uint64_t(t[0].lnhiHigh) << 32), 0.0019550342112779617);
        EXPECT_EQ(t[0].lnlo, 6.2452538882667041e-10);
        EXPECT_EQ(f64(uint64_t(t[255].rhiHigh) << 32), 0.50048828125);
        EXPECT_EQ(f64(uint64_t(t[255].lnhiHigh) << 32), 0.69217061996459961);
        EXPECT_EQ(t[255].lnlo, 4.7462229024114625e-07);
    }
    // The tail tables: records 0 to 3 zero; record 4 and 31 as fitted.
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 16; ++f) {
            EXPECT_EQ(erfcInvTailTable_64f[k][f], 0.0);
            EXPECT_EQ(cdfNormInvTailTable_64f[k][f], 0.0);
        }
    EXPECT_NEAR(erfcInvTailTable_64f[4][13], -0.9980316162109375, 1e-5);
    EXPECT_NEAR(erfcInvTailTable_64f[4][14], 0.11069869995117188, 1e-4);
    EXPECT_NEAR(erfcInvTailTable_64f[31][13], -0.940765380859375, 1e-5);
    EXPECT_NEAR(cdfNormInvTailTable_64f[4][13], 1.41143798828125, 4e-5);
    EXPECT_NEAR(cdfNormInvTailTable_64f[31][14], -0.525604248046875, 1e-4);
    // 36 clear low bits leave 17 significant bits. The short coefficient is in field 13 of the
    // ErfcInv table but in field 14 of the CdfNormInv table.
    for (int k = 4; k < 32; ++k) {
        EXPECT_EQ(bits(erfcInvTailTable_64f[k][13]) & ((1ull << 36) - 1), 0u) << k;
        EXPECT_EQ(bits(cdfNormInvTailTable_64f[k][14]) & ((1ull << 36) - 1), 0u) << k;
    }
}

// The tail kernel at its ends, on the rescaling path and off it.
TEST(InvErfTail, Kernel) {
    using vyr::special::erfcInvTail_64f;
    // The arguments go down from 2^-24 through 2^-149, the smallest single, to 2^-1074, the
    // smallest double. The CdfNormInv kernel returns the lower quantile, hence its negative sign.
    EXPECT_NEAR(erfcInvTail_64f(0x1p-24), 3.8325, 1e-4);
    EXPECT_NEAR(erfcInvTail_64f(0x1p-149), 10.0198, 1e-4);
    EXPECT_NEAR(erfcInvTail_64f(f64(1)), 27.2133, 1e-4);
    EXPECT_NEAR(vyr::special::cdfNormInvTail_64f(f64(1)), -38.4674, 1e-4);
    std::vector<double> ps = sampleBits(f64(1), 0x1p-53, 20000, 3);
    // Gives the scalar kernel the shape of an array function.
    auto fn = [](const double* x, double* r, int32_t n) {
        for (int32_t i = 0; i < n; ++i) r[i] = vyr::special::erfcInvTail_64f(x[i]);
    };
    std::vector<double> out(ps.size());
    fn(ps.data(), out.data(), int32_t(ps.size()));
    mpfr_t e;
    mpfr_init2(e, kInverseRefPrec);
    double worst = 0;
    // Takes every eighth sample, because each reference costs several Newton steps at high
    // precision. All samples are at most 2^-53, so inverseRef always takes its direct erfc branch
    // here.
    for (size_t i = 0; i < ps.size(); i += 8) {
        inverseRef(e, Inv::ErfcInv, ps[i], out[i]);
        worst = fmax(worst, ulpError(out[i], e));
    }
    mpfr_clear(e);
    EXPECT_LE(worst, 1.0);
}

// ------------------------------------------------------------ ErfInv
TEST(ErfInv, SpecialValues) {
    // A domain error yields this NaN whatever the sign of the input. A NaN input is different: it
    // keeps its sign and payload, only becomes quiet, and is not reported, as with 0x7F800001
    // giving 0x7FC00001.
    const float nanF = f32(0xFFC00000);
    // Subnormals must be rounded correctly as well: the smallest one times 0.886 rounds back to
    // itself, and the product for 0x00400000 is formed in double and rounded to single once.
    for (F32Fn fn : kErfInv32)
        checkCasesUnary(fn, {{0.0f, 0.0f, 0},
                             {-0.0f, -0.0f, 0},
                             {f32(1), f32(1), 0},
                             {f32(0x80000001), f32(0x80000001), 0},
                             {f32(0x00400000), float(double(f32(0x00400000)) * 0.88622692545275805), 0},
                             {1.0f, kInf32, 18},
                             {-1.0f, -kInf32, 18},
                             {1.5f, nanF, 19},
                             {kInf32, nanF, 19},
                             {-kInf32, nanF, 19},
                             {f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA12345), f32(0xFFE12345), 0}},
                        0.5f);
    const double nanD = f64(0xFFF8000000000000);
    for (F64Fn fn : kErfInv64)
        checkCasesUnary(fn, {{0.0, 0.0, 0},
                             {-0.0, -0.0, 0},
                             {f64(1), f64(1), 0},
                             {f64(0x8000000000000001), f64(0x8000000000000001), 0},
                             {1.0, kInf64, 18},
                             {-1.0, -kInf64, 18},
                             {1.5, nanD, 19},
                             {kInf64, nanD, 19},
                             {-kInf64, nanD, 19},
                             {f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0},
                             {f64(0xFFF4000000000123), f64(0xFFFC000000000123), 0}},
                        0.5);
}

// The edges of the table and of the tiny product.
TEST(ErfInv, Limits) {
    // 0x1p-24f has the encoding 0x33800000, so the first two inputs are neighbours on either side
    // of that limit and both must follow the slope at 0. The last two are the singles next to 1
    // and -1.
    for (F32Fn fn : kErfInv32) {
        float x[4] = {0x1p-24f, f32(0x33800001), f32(0x3F7FFFFF), f32(0xBF7FFFFF)}, r[4];
        ASSERT_EQ(fn(x, r, 4), 0);
        EXPECT_NEAR(r[0] / (x[0] * 0.886226925f), 1.0f, 2e-3f);
        EXPECT_NEAR(r[1] / (x[1] * 0.886226925f), 1.0f, 2e-3f);
        // The argument is 1 - 2^-24, so the value matches erfcinv(2^-24), which the tail kernel
        // test expects as well.
        EXPECT_NEAR(r[2], 3.8325f, 2e-3f);
        EXPECT_EQ(bits(r[3]), bits(-r[2]));
    }
    // High word 0x3CA00000 takes the tiny product, rounded once; the next
    // high word takes the table.
    for (F64Fn fn : kErfInv64) {
        // The last input is a subnormal with an empty high word and the top bit of its low word
        // set. It takes part only in the check that nothing is reported.
        double x[4] = {f64(0x3CA0000023456789), f64(0x3CA0000100000000), f64(0x3FEFFFFFFFFFFFFF), f64(0x0000000080000001)};
        double r[4];
        ASSERT_EQ(fn(x, r, 4), 0);
        // The tolerances tell the two paths apart: about one rounding for the product, but 1e-7
        // for the table, which has to admit the A26 level.
        EXPECT_NEAR(r[0] / (x[0] * 0.88622692545275805), 1.0, 3e-16) << hex(r[0]);
        EXPECT_NEAR(r[1] / (x[1] * 0.88622692545275805), 1.0, 1e-7);
        EXPECT_NEAR(r[2], 5.8636, 1e-4);
    }
    // Tiny doubles, subnormal products included, agree with MPFR.
    std::vector<double> tiny = sampleBits(f64(1), f64(0x3CA0000000000000), 20000, 5);
    for (F64Fn fn : kErfInv64) {
        // One rounding of a product carried well beyond double precision.
        UlpReport rep = measureInverse<double>(fn, tiny, Inv::ErfInv);
        // A correctly rounded result is off by at most 0.5 ulp. The extra 0.001 and the few
        // incorrect results allowed below leave room for products that fall almost halfway between
        // two doubles.
        EXPECT_LE(rep.maxUlp, 0.501) << rep;
        EXPECT_LE(rep.incorrect, 5u) << rep;
    }
}

TEST(ErfInv, ReportsAndStatus) {
    for (F32Fn fn : kErfInv32) {
        // The status belongs to the last reported element, not to the most severe one or the
        // first: a pole after a domain error gives 18, the reverse order gives 19.
        float a[2] = {2.0f, 1.0f}, b[2] = {1.0f, 2.0f}, r[2];
        EXPECT_EQ(fn(a, r, 2), 18);
        EXPECT_EQ(fn(b, r, 2), 19);
    }
    for (F64Fn fn : kErfInv64) {
        double a[2] = {2.0, 1.0}, b[2] = {1.0, 2.0}, r[2];
        EXPECT_EQ(fn(a, r, 2), 18);
        EXPECT_EQ(fn(b, r, 2), 19);
    }
    // Order, indices, store before and read-back after the hook, in a
    // block and in the tail.
    for (F32Fn fn : kErfInv32) {
        // Indices 3 and 9 hold a pole and a domain error, 17 a negative pole, and 18 a NaN that
        // must neither report nor change the status.
        std::vector<float> src(19, 0.25f), dst(19, 0.0f);
        src[3] = 1.0f;
        src[9] = -3.0f;
        src[17] = -1.0f;
        src[18] = f32(0x7FC00000);
        ReportRecorder rec;
        // Index 3 is read before it is overwritten, which shows that the result was stored before
        // the hook ran. The 7.0 written afterwards must survive until the function returns.
        rec.onReport = [&](const Report& r) {
            float* d = static_cast<float*>(r.dst1);
            if (r.index == 3) EXPECT_EQ(d[3], kInf32);
            d[r.index] = 7.0f;
        };
        // 18 comes from the pole at index 17, the last report; the domain error at index 9 was
        // reported earlier.
        EXPECT_EQ(fn(src.data(), dst.data(), 19), 18);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 3);
        EXPECT_EQ(rec.reports()[1].index, 9);
        EXPECT_EQ(rec.reports()[1].status, 19);
        EXPECT_EQ(rec.reports()[2].index, 17);
        EXPECT_EQ(dst[3], 7.0f);
        EXPECT_EQ(dst[9], 7.0f);
        EXPECT_EQ(dst[17], 7.0f);
        EXPECT_TRUE(isnan(dst[18]));
    }
}

// Checks that a result depends only on its argument. The same inputs run as one array, in place,
// and one element at a time, and the bits must agree, so block code and tail code cannot drift
// apart.
template <class T, class Fn>
void positionFree(Fn fn, const std::vector<T>& xs) {
    // The copy is both source and destination of the second call, so xs stays intact for the
    // single calls and the messages.
    std::vector<T> whole(xs.size()), place(xs);
    fn(xs.data(), whole.data(), int32_t(xs.size()));
    fn(place.data(), place.data(), int32_t(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i) {
        T r;
        fn(&xs[i], &r, 1);
        ASSERT_EQ(bits(r), bits(whole[i])) << hex(xs[i]);
        ASSERT_EQ(bits(place[i]), bits(whole[i])) << hex(xs[i]);
    }
}

TEST(ErfInv, PositionFreeAndOdd) {
    std::vector<float> xf = sampleUniform(-1.0f, 1.0f, 2001, 6) + sampleBits(f32(0), f32(0x3F800000), 2001, 7);
    for (F32Fn fn : kErfInv32) positionFree<float>(fn, xf);
    std::vector<double> xd = sampleUniform(-1.0, 1.0, 2001, 8) + sampleBits(f64(0), 1.0, 2001, 9);
    for (F64Fn fn : kErfInv64) {
        positionFree<double>(fn, xd);
        // Checks that the function is odd, bit for bit. Zeros are covered too, since negation
        // flips their sign and the result must follow.
        std::vector<double> neg(xd), a(xd.size()), b(xd.size());
        for (auto& v : neg) v = -v;
        fn(xd.data(), a.data(), int32_t(xd.size()));
        fn(neg.data(), b.data(), int32_t(xd.size()));
        for (size_t i = 0; i < xd.size(); ++i) ASSERT_EQ(bits(b[i]), bits(-a[i]));
    }
}

// ------------------------------------------------------------ ErfcInv
TEST(ErfcInv, SpecialValues) {
    // The domain is 0 to 2 with a pole at each end. Both zeros count as the pole at 0, while
    // 0x80000001, the negative value closest to zero, is already a domain error.
    const float nanF = f32(0xFFC00000);
    for (F32Fn fn : kErfcInv32)
        checkCasesUnary(fn, {{1.0f, -0.0f, 0},
                             {0.0f, kInf32, 18},
                             {-0.0f, kInf32, 18},
                             {2.0f, -kInf32, 18},
                             {f32(0x80000001), nanF, 19},
                             {2.5f, nanF, 19},
                             {kInf32, nanF, 19},
                             {-kInf32, nanF, 19},
                             {f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA12345), f32(0xFFE12345), 0}},
                        0.5f);
    // 0x4000000000000001 is the first double above 2, so the upper end of the domain is checked to
    // the last bit.
    const double nanD = f64(0xFFF8000000000000);
    for (F64Fn fn : kErfcInv64)
        checkCasesUnary(fn, {{1.0, -0.0, 0},
                             {0.0, kInf64, 18},
                             {-0.0, kInf64, 18},
                             {2.0, -kInf64, 18},
                             {f64(0x8000000000000001), nanD, 19},
                             {f64(0x4000000000000001), nanD, 19},
                             {2.5, nanD, 19},
                             {kInf64, nanD, 19},
                             {-kInf64, nanD, 19},
                             {f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0}},
                        0.5);
}

TEST(ErfcInv, Limits) {
    for (F32Fn fn : kErfcInv32) {
        // The first two inputs are neighbours around 2^-24 and must give nearly equal results if
        // the two sides of the limit join. The fourth is 2 - 2^-23; its distance to the pole is
        // twice 2^-24, so its magnitude is 3.7439 and not 3.8325.
        float x[5] = {0x1p-24f, f32(0x337FFFFF), f32(1), f32(0x3FFFFFFF), f32(0x3F800001)}, r[5];
        ASSERT_EQ(fn(x, r, 5), 0);
        EXPECT_NEAR(r[0], 3.8325f, 1e-3f);
        EXPECT_NEAR(r[1], 3.8325f, 1e-3f);
        EXPECT_NEAR(r[2], 10.0198f, 1e-3f);
        EXPECT_NEAR(r[3], -3.7439f, 1e-3f);
        EXPECT_LT(r[4], 0.0f);
    }
    for (F64Fn fn : kErfcInv64) {
        // The same pattern in double: neighbours around 2^-53, the smallest subnormal, 2 - 2^-52,
        // and the first value above 1.
        double x[5] = {0x1p-53, f64(0x3C9FFFFFFFFFFFFF), f64(1), f64(0x3FFFFFFFFFFFFFFF), f64(0x3FF0000000000001)}, r[5];
        ASSERT_EQ(fn(x, r, 5), 0);
        EXPECT_NEAR(r[0], 5.8636, 1e-4);
        EXPECT_NEAR(r[1], 5.8636, 1e-4);
        EXPECT_NEAR(r[2], 27.2133, 1e-4);
        EXPECT_NEAR(r[3], -5.8050, 1e-4);
        // Just above 1: ordinary, a small negative result, not -0.
        EXPECT_LT(r[4], 0.0);
        EXPECT_NE(r[4], 0.0);
    }
    // Above 1 the results are the negatives of those at 2 - x.
    std::vector<float> xf = sampleUniform(0.0f, 1.0f, 5000, 10);
    for (F32Fn fn : kErfcInv32) {
        std::vector<float> mirror(xf), a(xf.size()), b(xf.size());
        // The subtraction can round, because singles from 1 to 2 are 2^-23 apart. 0.3f is not a
        // multiple of 2^-23, so its mirror maps back to another value and the comparison below
        // leaves it out. Zero does map back, but the lower bound excludes it.
        for (auto& v : mirror) v = 2.0f - v;
        fn(xf.data(), a.data(), int32_t(xf.size()));
        fn(mirror.data(), b.data(), int32_t(xf.size()));
        for (size_t i = 0; i < xf.size(); ++i)
            if (2.0f - mirror[i] == xf[i] && xf[i] >= 0x1p-24f) ASSERT_EQ(bits(b[i]), bits(-a[i])) << hex(xf[i]);
    }
}

// Every leftover count runs the groups of 4, 2 and 1 (2 and 1 in double)
// through the block code: each element as inside a block, reports with
// the index over the whole array, in order.
TEST(ErfcInv, RemainderGroups) {
    // Mixes ordinary values, tail arguments, poles and domain errors so that they fall into
    // different leftover groups as the length changes. A length of 15 is a block of 8 and then
    // groups of 4, 2 and 1.
    std::vector<float> base = {0.3f, 0.0f, 1e-30f, 1.7f, -1.0f, 1.0f, 2.0f, 0.9f, 3.0f, 1e-9f, 0.1f, 1.99f, 0.5f, 2.0f, 0.7f};
    for (F32Fn fn : kErfcInv32) {
        std::vector<float> ref(base.size());
        // The single element results are taken before a recorder exists, so their reports do not
        // mix with those counted below.
        for (size_t i = 0; i < base.size(); ++i) fn(&base[i], &ref[i], 1);
        for (int32_t len = 1; len <= 15; ++len) {
            std::vector<float> out(len);
            ReportRecorder rec;
            VyrStatus st = fn(base.data(), out.data(), len);
            std::vector<int> want;
            // Follows the rule that the last report sets the status. For length 5 the reports are
            // 1 and 4 and the status is 19; for length 7 index 6 is added, a pole, and the status
            // is 18.
            VyrStatus wantSt = 0;
            for (int i = 0; i < len; ++i) {
                float x = base[i];
                if (x == 0.0f || x == 2.0f) { want.push_back(i); wantSt = 18; }
                else if (x < 0.0f || x > 2.0f) { want.push_back(i); wantSt = 19; }
            }
            EXPECT_EQ(st, wantSt) << len;
            ASSERT_EQ(rec.reports().size(), want.size()) << len;
            for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(rec.reports()[k].index, want[k]) << len;
            // Each element equals the same element inside a block of 8.
            std::vector<float> block(base.begin(), base.end());
            std::vector<float> bo(block.size());
            // These calls meet the poles and domain errors again, so the recorder has to be
            // checked before this loop.
            for (int i = 0; i < len; ++i) {
                float tmp[8];
                std::vector<float> in(8, base[i]);
                fn(in.data(), tmp, 8);
                ASSERT_EQ(bits(out[i]), bits(tmp[0])) << len << " " << i;
                ASSERT_EQ(bits(out[i]), bits(ref[i])) << len << " " << i;
            }
        }
    }
    // In double the leftovers are at most 3: a length of 7 is a block of 4 and then groups of 2
    // and 1.
    std::vector<double> bd = {0.3, 0.0, 1e-300, 1.7, -1.0, 1.0, 2.0, 0.9};
    for (F64Fn fn : kErfcInv64) {
        for (int32_t len = 1; len <= 7; ++len) {
            std::vector<double> out(len);
            std::vector<Report> seen;
            {
                // The inner scope ends the recorder before the comparison calls below, and the
                // copy of its reports outlives it.
                ReportRecorder rec;
                fn(bd.data(), out.data(), len);
                seen = rec.reports();
            }
            for (const Report& r : seen) EXPECT_LT(r.index, len);
            for (int i = 0; i < len; ++i) {
                double tmp[4];
                std::vector<double> in(4, bd[i]);
                fn(in.data(), tmp, 4);
                ASSERT_EQ(bits(out[i]), bits(tmp[0])) << len << " " << i;
            }
        }
    }
}

TEST(ErfcInv, ReadBack) {
    for (F64Fn fn : kErfcInv64) {
        // Six elements put the poles at 1 and 3 into the block and the domain error at 5 into the
        // leftover group. The value written by the hook must stay in both places, and the last
        // report makes the status 19.
        std::vector<double> src = {0.5, 2.0, 0.25, 0.0, 1.5, -1.0}, dst(6);
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) {
            double* d = static_cast<double*>(r.dst1);
            d[r.index] = -9.0;
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 6), 19);
        EXPECT_EQ(dst[1], -9.0);
        EXPECT_EQ(dst[3], -9.0);
        EXPECT_EQ(dst[5], -9.0);
    }
}

TEST(InvErf, Checks) {
    float f[3] = {};
    double d[3] = {};
    // The length is checked before the pointers: null pointers with length 0 give -6, while a
    // valid length with either pointer null gives -8.
    for (F32Fn fn : {vyrsErfInv_32f_A11, vyrsErfInv_32f_A24, vyrsErfcInv_32f_A11, vyrsErfcInv_32f_A24}) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, f, 1), -8);
        EXPECT_EQ(fn(f, nullptr, 3), -8);
    }
    for (F64Fn fn : {vyrsErfInv_64f_A26, vyrsErfInv_64f_A53, vyrsErfcInv_64f_A26, vyrsErfcInv_64f_A53}) {
        EXPECT_EQ(fn(nullptr, nullptr, -5), -6);
        EXPECT_EQ(fn(d, nullptr, 3), -8);
    }
}

// ------------------------------------------------------------ accuracy
// The three levels of one function: the low level by its relative error,
// the others within 4 and 1 ulp.
template <typename T>
void checkLevels(const UnaryFn<T> (&fns)[3], const std::vector<T>& xs, Inv which) {
    // The size of T selects the labels and the bound of the low level, so one routine serves both
    // precisions.
    const bool single = sizeof(T) == 4;
    const char* const names[3] = {single ? "A11" : "A26", single ? "A21" : "A50", single ? "A24" : "A53"};
    UlpReport rep[3];
    for (int i = 0; i < 3; ++i) rep[i] = measureInverse<T>(fns[i], xs, which);
    // The low level is held to a relative error of 2^-11 in single and 2^-26 in double, about half
    // the bits of the format.
    EXPECT_LE(rep[0].maxRel, single ? 0x1p-11 : 0x1p-26) << names[0] << " " << rep[0];
    EXPECT_LE(rep[1].maxUlp, 4.0) << names[1] << " " << rep[1];
    EXPECT_LE(rep[2].maxUlp, 1.0) << names[2] << " " << rep[2];
    std::cout << names[0] << " " << rep[0] << "\n" << names[1] << " " << rep[1] << "\n" << names[2] << " " << rep[2]
              << "\n";
}

TEST(InvErfAccuracy, ErfInvSingle) {
    // The sampled encodings start just above 2^-24, after the range of the tiny product. The last
    // range runs from 0.99609375 to the largest single below 1, where erfinv is steepest, and the
    // uniform samples add negative arguments.
    std::vector<float> xs = sampleBits(f32(0x33800001), f32(0x3F7FFFFF), 15000, 11) +
                            sampleUniform(-0.999f, 0.999f, 15000, 12) + allFloats(0x3F7F0000, 0x3F7FFFFF, 5);
    checkLevels(kErfInv32, xs, Inv::ErfInv);
}

TEST(InvErfAccuracy, ErfInvDouble) {
    // Starts at the first high word that uses the table; the range below it is measured in the
    // Limits test against a much tighter bound.
    std::vector<double> xs = sampleBits(f64(0x3CA0000100000000), f64(0x3FEFFFFFFFFFFFFF), 15000, 13) +
                             sampleUniform(-0.9999, 0.9999, 15000, 14);
    checkLevels(kErfInv64, xs, Inv::ErfInv);
}

TEST(InvErfAccuracy, ErfcInvSingle) {
    // Samples taken by encoding reach deep into the subnormals and the tail near 0, while the
    // uniform ones cover the middle and the side above 1.
    std::vector<float> xs = sampleBits(f32(1), f32(0x3FFFFFFF), 4000, 15) + sampleUniform(0.0f, 2.0f, 15000, 16);
    checkLevels(kErfcInv32, xs, Inv::ErfcInv);
}

TEST(InvErfAccuracy, ErfcInvDouble) {
    // The sampled encodings run from the smallest subnormal to the last double below 2, so both
    // poles stay outside the range while their nearest neighbours are its ends.
    std::vector<double> xs = sampleBits(f64(1), f64(0x3FFFFFFFFFFFFFFF), 4000, 17) + sampleUniform(0.0, 2.0, 15000, 18);
    checkLevels(kErfcInv64, xs, Inv::ErfcInv);
}

}  // namespace
