// CdfNormInv, single and double, every accuracy: p = 1/2, the poles at 0
// and 1, domain errors, NaN, the table limit and the tail kernel, report
// order, the remainder groups for every leftover count, and accuracy
// against MPFR (Newton steps on erfc at high precision).
#include <math.h>

#include "special/inverf_core.h"
#include "support/special_inverse_ref.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

// Every test but the accuracy ones loops over these tables, so special values, statuses and
// reports must be the same at every accuracy.
const F32Fn kInv32[] = {vyrsCdfNormInv_32f_A11, vyrsCdfNormInv_32f_A21, vyrsCdfNormInv_32f_A24};
const F64Fn kInv64[] = {vyrsCdfNormInv_64f_A26, vyrsCdfNormInv_64f_A50, vyrsCdfNormInv_64f_A53};

// The inverse normal value of p: -sqrt(2) erfcinv(2p), from `got`.
void cdfInvRef(mpfr_t r, double p, double got) {
    const int steps = 3;
    mpfr_t v, s2;
    // 1100 bits hold 2p, 1 - 2p and 2 - 2p without rounding, so the only error in the reference
    // comes from the solve and the final scaling.
    mpfr_init2(v, 1100);
    mpfr_init2(s2, kInverseRefPrec);
    mpfr_sqrt_ui(s2, 2, MPFR_RNDN);
    // The tested result itself is the Newton start: for p = 0.025, got is about -1.96 and y0 about
    // 1.386.
    double y0 = -got / sqrt(2.0);  // erfcinv(2p)
    mpfr_set_d(v, p, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);  // 2p, exact
    // The three ranges keep the solved argument small where the result is sensitive to it: 2p in
    // the lower tail, 1 - 2p around the zero at p = 1/2, 2 - 2p in the upper tail.
    if (p < 0.25) {
        erfcInvNewton(r, v, y0, steps);
    } else if (p < 0.75) {  // erfcinv(2p) = erfinv(1 - 2p)
        mpfr_ui_sub(v, 1, v, MPFR_RNDN);
        erfInvNewton(r, v, y0, steps);
    } else {  // erfcinv(2p) = -erfcinv(2 - 2p)
        // For p = 0.975 this is 0.05, whose root 1.386 is positive while y0 is negative, hence -y0
        // as the start. The negation afterwards restores erfcinv(2p) = -1.386, and the scaling
        // below gives 1.96.
        mpfr_ui_sub(v, 2, v, MPFR_RNDN);
        erfcInvNewton(r, v, -y0, steps);
        mpfr_neg(r, r, MPFR_RNDN);
    }
    mpfr_mul(r, r, s2, MPFR_RNDN);
    mpfr_neg(r, r, MPFR_RNDN);
    mpfr_clear(v);
    mpfr_clear(s2);
}

template <class T>
UlpReport measureCdfInv(UnaryFn<T> fn, const std::vector<T>& ps) {
    // The predicate singles out p = 1/2, where the exact result is zero and a relative error has
    // no denominator.
    return measureFromResult<T>(
        fn, ps, "p", [](T p) { return p == T(0.5); }, [](mpfr_t e, double p, double got) { cdfInvRef(e, p, got); });
}

TEST(CdfNormInv, SpecialValues) {
    // Domain errors give this quiet NaN with the sign set. A NaN argument instead keeps its own
    // sign and payload, gains the quiet bit and has status 0. -0 counts as the pole at 0, while
    // the smallest negative subnormal is already a domain error.
    const float nanF = f32(0xFFC00000);
    for (F32Fn fn : kInv32)
        checkCasesUnary(fn, {{0.5f, 0.0f, 0},
                             {0.0f, -kInf32, 18},
                             {-0.0f, -kInf32, 18},
                             {1.0f, kInf32, 18},
                             {2.0f, nanF, 19},
                             {-1.0f, nanF, 19},
                             {f32(0x80000001), nanF, 19},
                             {f32(0x3F800001), nanF, 19},
                             {kInf32, nanF, 19},
                             {-kInf32, nanF, 19},
                             {f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA12345), f32(0xFFE12345), 0}},
                        0.25f);
    const double nanD = f64(0xFFF8000000000000);
    for (F64Fn fn : kInv64)
        checkCasesUnary(fn, {{0.5, 0.0, 0},
                             {0.0, -kInf64, 18},
                             {-0.0, -kInf64, 18},
                             {1.0, kInf64, 18},
                             {f64(0x3FF0000000000001), nanD, 19},
                             {2.0, nanD, 19},
                             {-1.0, nanD, 19},
                             {kInf64, nanD, 19},
                             {-kInf64, nanD, 19},
                             {f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0}},
                        0.25);
}

TEST(CdfNormInv, Limits) {
    for (F32Fn fn : kInv32) {
        // 2^-25 and the float just below it straddle a limit, and both must give the same value
        // within the tolerance. Next come the smallest subnormal, 2^-149, and the neighbours of
        // 1/2 and 1. One step of 2^-24 above 1/2 gives about 2^-24 sqrt(2 pi) = 1.5e-7, hence the
        // bounds 0 and 1e-6.
        float p[5] = {0x1p-25f, f32(0x32FFFFFF), f32(1), f32(0x3F000001), f32(0x3F7FFFFF)}, r[5];
        ASSERT_EQ(fn(p, r, 5), 0);
        EXPECT_NEAR(r[0], -5.4199f, 2e-3f);
        EXPECT_NEAR(r[1], -5.4199f, 2e-3f);
        EXPECT_NEAR(r[2], -14.1214f, 2e-3f);
        EXPECT_GT(r[3], 0.0f);
        EXPECT_LT(r[3], 1e-6f);
        EXPECT_NEAR(r[4], 5.2939f, 2e-3f);
    }
    for (F64Fn fn : kInv64) {
        // The same straddle at 2^-54, then two subnormal arguments, 2^-1074 and 2^-1030.
        double p[4] = {0x1p-54, f64(0x3C8FFFFFFFFFFFFF), f64(1), 0x1p-1030}, r[4];
        ASSERT_EQ(fn(p, r, 4), 0);
        EXPECT_NEAR(r[0], -8.2924, 1e-3);
        EXPECT_NEAR(r[1], -8.2924, 1e-3);
        EXPECT_NEAR(r[2], -38.4674, 1e-4);
        EXPECT_LT(r[3], -37.0);
    }
}

TEST(CdfNormInv, ReportOrder) {
    for (F32Fn fn : kInv32) {
        float a[2] = {1.0f, 2.0f}, b[2] = {2.0f, 1.0f}, r[2];
        ReportRecorder rec;
        // The call returns the status of the last reported element, not the first: pole then
        // domain error gives 19, the reverse 18. One recorder spans both calls, so reports 2 and 3
        // belong to the second.
        EXPECT_EQ(fn(a, r, 2), 19);
        EXPECT_EQ(fn(b, r, 2), 18);
        ASSERT_EQ(rec.reports().size(), 4u);
        EXPECT_EQ(rec.reports()[0].index, 0);
        EXPECT_EQ(rec.reports()[1].index, 1);
        EXPECT_EQ(rec.reports()[2].status, 19);
        EXPECT_EQ(rec.reports()[3].status, 18);
    }
    for (F64Fn fn : kInv64) {
        std::vector<double> src = {0.1, 1.0, 0.3, 0.0, 0.7, 3.0, 0.2}, dst(7);
        ReportRecorder rec;
        // The handler overwrites the result through the report. The 5.0 must survive, so no store
        // of a computed value may follow an element's report.
        rec.onReport = [&](const Report& r) {
            double* d = static_cast<double*>(r.dst1);
            d[r.index] = 5.0;
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 7), 19);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 1);
        EXPECT_EQ(rec.reports()[1].index, 3);
        EXPECT_EQ(rec.reports()[2].index, 5);
        EXPECT_EQ(dst[1], 5.0);
        EXPECT_EQ(dst[5], 5.0);
    }
}

// Every leftover count (groups of 4, 2 and 1; 2 and 1 in double): each
// element as in a full block, reports with their indices.
TEST(CdfNormInv, RemainderGroups) {
    // 15 elements reach the groups of 4, 2 and 1 after a full block of 8, with poles, domain
    // errors and tail values mixed among ordinary ones.
    const std::vector<float> pf = {0.3f, 0.0f, 1e-30f, 0.5f, 1.0f, 0.999f, 2.0f, 0.01f, f32(1), 0.6f, 0.4f, 0.2f, 0.7f, -0.5f, 0.05f};
    for (F32Fn fn : kInv32)
        for (int32_t len = 1; len <= 15; ++len) {
            std::vector<float> out(len);
            std::vector<Report> seen;
            {
                // The recorder lives only for the call under test, so the single-value calls below
                // add nothing to what was seen.
                ReportRecorder rec;
                fn(pf.data(), out.data(), len);
                seen = rec.reports();
            }
            size_t n = 0;
            for (int i = 0; i < len; ++i) {
                float tmp[8];
                std::vector<float> in(8, pf[i]);
                fn(in.data(), tmp, 8);
                // Bits are compared because the domain errors yield NaN, which never equals
                // itself.
                ASSERT_EQ(bits(out[i]), bits(tmp[0])) << len << " " << i;
                bool rep = pf[i] == 0.0f || pf[i] == 1.0f || pf[i] < 0.0f || pf[i] > 1.0f;
                if (rep) {
                    // Reports must come in index order with none missing. For len = 7 the elements
                    // 1, 4 and 6 report, so n ends at 3, and the count after the loop rules out
                    // extra ones.
                    ASSERT_LT(n, seen.size());
                    EXPECT_EQ(seen[n].index, i);
                    ++n;
                }
            }
            EXPECT_EQ(n, seen.size());
        }
    // A full block is 4 doubles, so lengths up to 7 cover each remainder. Only the results are
    // compared here.
    const std::vector<double> pd = {0.3, 0.0, 1e-300, 0.5, 1.0, 0.999, 2.0};
    for (F64Fn fn : kInv64)
        for (int32_t len = 1; len <= 7; ++len) {
            std::vector<double> out(len);
            fn(pd.data(), out.data(), len);
            for (int i = 0; i < len; ++i) {
                double tmp[4];
                std::vector<double> in(4, pd[i]);
                fn(in.data(), tmp, 4);
                ASSERT_EQ(bits(out[i]), bits(tmp[0])) << len << " " << i;
            }
        }
}

// The length is checked before the pointers: null pointers with length 0 give -6, and -8 needs a
// positive length.
TEST(CdfNormInv, Checks) {
    float f[3] = {};
    double d[3] = {};
    for (F32Fn fn : kInv32) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, f, 1), -8);
        EXPECT_EQ(fn(f, nullptr, 3), -8);
    }
    for (F64Fn fn : kInv64) {
        EXPECT_EQ(fn(nullptr, nullptr, -5), -6);
        EXPECT_EQ(fn(d, nullptr, 3), -8);
    }
}

TEST(CdfNormInvAccuracy, Single) {
    // Sampling by bit pattern spreads over the exponents and so favours tiny p, with few values in
    // [0.5, 1), which is a single binade. The uniform sample fills in the middle and the upper
    // half.
    std::vector<float> ps = sampleBits(f32(1), f32(0x3F7FFFFF), 8000, 11) + sampleUniform(0.0f, 1.0f, 20000, 12);
    UlpReport a11 = measureCdfInv<float>(vyrsCdfNormInv_32f_A11, ps);
    // The lowest accuracy is held to a relative error, the other two to ulps.
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureCdfInv<float>(vyrsCdfNormInv_32f_A21, ps);
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureCdfInv<float>(vyrsCdfNormInv_32f_A24, ps);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    std::cout << "A11 " << a11 << "\nA21 " << a21 << "\nA24 " << a24 << "\n";
}

TEST(CdfNormInvAccuracy, Double) {
    // The range runs from the smallest subnormal to 1 - 2^-53, leaving out both poles.
    std::vector<double> ps = sampleBits(f64(1), f64(0x3FEFFFFFFFFFFFFF), 5000, 13) + sampleUniform(0.0, 1.0, 15000, 14);
    UlpReport a26 = measureCdfInv<double>(vyrsCdfNormInv_64f_A26, ps);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureCdfInv<double>(vyrsCdfNormInv_64f_A50, ps);
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureCdfInv<double>(vyrsCdfNormInv_64f_A53, ps);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    std::cout << "A26 " << a26 << "\nA50 " << a50 << "\nA53 " << a53 << "\n";
}

}  // namespace
