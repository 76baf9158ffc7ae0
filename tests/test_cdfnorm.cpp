// CdfNorm, single and double, every accuracy: the bounds L and U bit for
// bit, the subnormal range of the double element routine, NaN and the
// infinities, reports (stored before the hook, read back after, the rest of
// the block stored after all reports), the tail, and accuracy against MPFR.
#include <math.h>

#include "special/special_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32Fn = UnaryFn<float>;
using F64Fn = UnaryFn<double>;

// Loops over these two arrays assert what all accuracy levels share. Where the levels differ, as
// in exact bits or error bounds, a test names the routine directly.
const F32Fn kCdf32[] = {vyrsCdfNorm_32f_A11, vyrsCdfNorm_32f_A21, vyrsCdfNorm_32f_A24};
const F64Fn kCdf64[] = {vyrsCdfNorm_64f_A26, vyrsCdfNorm_64f_A50, vyrsCdfNorm_64f_A53};

// Phi(x) = erfc(-x / sqrt 2) / 2.
int mpfrPhi(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) {
    // The scratch value has 32 bits more than the result because erfc magnifies an error in its
    // argument. At x = -38 the argument is 26.87 and the relative error grows about 2 * 26.87^2 =
    // 1444 times, some 11 bits, which the spare bits absorb.
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(r) + 32);
    mpfr_sqrt_ui(t, 2, MPFR_RNDN);
    mpfr_div(t, x, t, MPFR_RNDN);
    mpfr_neg(t, t, MPFR_RNDN);
    // For negative x the argument is positive, so the small tail comes straight from erfc; forming
    // 1 - erf would cancel nearly all its digits.
    mpfr_erfc(t, t, MPFR_RNDN);
    // Halving is exact, so this step does the rounding to r's precision, to nearest whatever mode
    // was passed in.
    mpfr_div_2ui(r, t, 1, MPFR_RNDN);
    mpfr_clear(t);
    return 0;
}



// Spot checks of the tables' layout and values, so that a shifted row, a swapped column or a
// mistyped constant shows up here before it shows as a lost bit in a result.
TEST(CdfNormTables, Rows) {
    using namespace vyr::special;
    for (auto* t : {cdfNormExp2Table_32f_A11, cdfNormExp2Table_32f_A24, cdfNormExp2Table_64f_A50}) {
        // The checked entries fit 2^(j/128): entry 64 is the square root of 2, and entry 128
        // closes the range at 2.
        EXPECT_EQ(t[0], 1.0);
        EXPECT_EQ(bits(t[64]), 0x3FF6A09E667F3BCDull);
        EXPECT_EQ(t[128], 2.0);
    }
    // Column 0 holds the centre c of a row's interval. Column 1 is close to exp(c^2/2) * Phi(-c),
    // and column 2 to its slope: at c = 1.1875 that is 2.0240 * 0.11752 = 0.23785.
    EXPECT_EQ(cdfNormCubicTable_32f_A11[0][0], 0.0);
    EXPECT_EQ(cdfNormCubicTable_32f_A21[1][0], 0.015625);
    EXPECT_EQ(cdfNormCubicTable_32f_A21[100][0], 1.1875);
    EXPECT_EQ(cdfNormCubicTable_32f_A21[157][0], 14.0);
    // The coefficients are fitted, so the constant term at centre 0 misses 0.5 by about 2.4e-11.
    EXPECT_NEAR(cdfNormCubicTable_32f_A21[0][1], 0.49999999997562178, 1e-9);
    EXPECT_NEAR(cdfNormCubicTable_32f_A21[100][1], 0.23785138587536833, 1e-8);
    EXPECT_NEAR(cdfNormCubicTable_32f_A21[157][2], -0.0020050129104656174, 1e-7);
    EXPECT_NEAR(cdfNormPieceTable_32f[1][1], 0.41403210294773468, 1e-9);
    EXPECT_NEAR(cdfNormPieceTable_32f[24][1], 0.028352660525103286, 1e-10);
    // The double degree-6 table starts with the single one.
    for (int k = 0; k < 25; ++k)
        for (int f = 0; f < 8; ++f) EXPECT_EQ(cdfNormPieceTable_64f[k][f], cdfNormPieceTable_32f[k][f]);
    // The double table runs on to centre 32 because double results stay above zero down to x =
    // -38.48, whereas single ones end near -14.17.
    EXPECT_EQ(cdfNormPieceTable_64f[29][0], 32.0);
    EXPECT_NEAR(cdfNormPieceTable_64f[29][1], 0.012454806965151105, 1e-12);
    EXPECT_EQ(cdfNormLongPieceTable_64f[0][1], 0.5);
    // The long table's constant term is the accurate one; the degree-6 fit at the same centre,
    // checked above, differs from it by about 4e-11.
    EXPECT_NEAR(cdfNormLongPieceTable_64f[29][1], 0.012454807005573594, 1e-15);
    // A split coefficient is stored low part first, high part second, and the two must add up to
    // the full value.
    EXPECT_EQ(cdfNormSplitTable_64f[0][1] + cdfNormSplitTable_64f[0][0], 0.5);
    EXPECT_EQ(cdfNormSplitCentres_64f[29], 32.0);
    for (int k = 0; k < 30; ++k) {
        // With the low 33 stored bits clear, a high part has at most 20 significant bits, so its
        // product with a 26-bit factor needs at most 46 bits and is exact in double.
        EXPECT_EQ(bits(cdfNormSplitTable_64f[k][1]) & ((1ull << 33) - 1), 0u) << k;
        EXPECT_EQ(bits(cdfNormSplitTable_64f[k][3]) & ((1ull << 33) - 1), 0u) << k;
    }
    for (int j = 0; j < 128; ++j) {
        EXPECT_EQ(bits(cdfNormExp2SplitTable_64f[j][0]) & ((1ull << 27) - 1), 0u);
        // Doubles from 1 up to 2 are 2.2e-16 apart, so this tolerance in effect demands that the
        // two parts add up to exactly the unsplit entry.
        EXPECT_NEAR(cdfNormExp2SplitTable_64f[j][0] + cdfNormExp2SplitTable_64f[j][1], cdfNormExp2Table_64f_A26[j], 1e-16);
    }
    // The tail routine's pairs: 2^(j/64) truncated to 26 bits.
    for (auto* t : {cdfNormTailExp_64f_A26, cdfNormTailExp_64f_A53})
        for (int j = 0; j < 64; ++j) {
            double v = exp2(j / 64.0);
            // Truncation goes downwards, so the high part never exceeds the power and the low part
            // makes up the rest.
            EXPECT_LE(t[j][0], v);
            EXPECT_EQ(bits(t[j][0]) & ((1ull << 27) - 1), 0u);
            // Here the tolerance admits one step of 2.2e-16, which leaves room for the library's
            // exp2 to round differently from the table.
            EXPECT_NEAR(t[j][0] + t[j][1], v, 4e-16);
        }
}

// ------------------------------------------------------------ single
TEST(CdfNormSingle, SpecialValues) {
    // At L, about -14.17, Phi is close to 2^-150, half the smallest subnormal; one step lower the
    // result is 0 with status 17. U, about 5.42, is the last input whose result is below 1.
    const float L = f32(0xC162B914), U = f32(0x40AD7080);
    for (F32Fn fn : kCdf32) {
        // Results are spaced 2^-25 apart just below 0.5. Phi(-2^-24) lies 0.8 of a step under 0.5
        // and rounds to 0x3EFFFFFF, while Phi(-2^-25) lies 0.4 of a step under and rounds back to
        // 0.5. Minus infinity gives an exact 0, hence status 0, unlike finite inputs below L.
        checkCasesUnary(fn, {{0.0f, 0.5f, 0},
                             {-0.0f, 0.5f, 0},
                             {f32(0x33000000), 0.5f, 0},
                             {f32(0xB3000000), 0.5f, 0},
                             {f32(0x00000001), 0.5f, 0},
                             {-0x1p-24f, f32(0x3EFFFFFF), 0},
                             {U, f32(0x3F7FFFFF), 0},
                             {f32(0x40AD7081), 1.0f, 0},
                             {1e30f, 1.0f, 0},
                             {kInf32, 1.0f, 0},
                             {-kInf32, 0.0f, 0},
                             {f32(0xC162B915), 0.0f, 17},
                             {-1e30f, 0.0f, 17},
                             {f32(0xFF7FFFFF), 0.0f, 17},
                             // NaN: quiet, sign cleared, payload kept.
                             {f32(0x7F800001), f32(0x7FC00001), 0},
                             {f32(0xFFA12345), f32(0x7FE12345), 0},
                             {f32(0xFFC00000), f32(0x7FC00000), 0}},
                        0.25f);
        (void)L;
    }
    // These bits are asked of A24 alone, since A21 is allowed 4 ulp and A11 a relative error of
    // 2^-11 in the accuracy test. L itself must still give the smallest subnormal, without a
    // report.
    checkCasesUnary(vyrsCdfNorm_32f_A24, {{1.0f, f32(0x3F57625F), 0},   // 0.841344774
                                          {-1.0f, f32(0x3E227686), 0},  // 0.158655256
                                          {L, f32(0x00000001), 0},
                                          {-13.0f, f32(0x00429C2A), 0}});
}

// Lanes 2 and 5 below L: reported in that order, each zero in the
// destination when its hook runs, the other lanes stored only after both.
TEST(CdfNormSingle, ReportOrderInBlock) {
    for (F32Fn fn : kCdf32) {
        // Eleven elements make one block of eight and a tail of three. No probability is -7, so a
        // lane that still holds it has not been stored.
        std::vector<float> src(11, 0.5f), dst(11, -7.0f);
        src[2] = -20.0f;
        src[5] = -1e10f;
        src[9] = -15.0f;  // the tail
        ReportRecorder rec;
        int calls = 0;
        rec.onReport = [&](const Report& r) {
            float* d = static_cast<float*>(r.dst1);
            EXPECT_EQ(bits(d[r.index]), 0u);
            if (r.index < 8) {
                for (int k = 0; k < 8; ++k)
                    if (k != 2 && k != 5) EXPECT_EQ(d[k], -7.0f) << k;
            }
            // The hook replaces the zero in the destination; the routine's later store of the
            // whole block must keep this value, which the check on dst[5] confirms.
            if (r.index == 5) d[5] = 123.0f;  // read back
            ++calls;
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 11), 17);
        ASSERT_EQ(rec.reports().size(), 3u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        EXPECT_EQ(rec.reports()[1].index, 5);
        EXPECT_EQ(rec.reports()[2].index, 9);
        // A report carries the start of the arrays, not the element's address, so a hook has to
        // add the index itself, as the one above does.
        EXPECT_EQ(rec.reports()[0].src1, src.data());
        EXPECT_EQ(rec.reports()[0].dst2, dst.data());
        EXPECT_EQ(dst[5], 123.0f);
        EXPECT_NEAR(dst[0], 0.691462f, 1e-6f);  // Phi(0.5)
        EXPECT_EQ(calls, 3);
    }
}

// Runs the same inputs as one array, in place and one at a time, and demands equal bits. An
// element's result may therefore not depend on its position or neighbours, and a block must be
// read before it is overwritten.
template <class T, class Fn>
void tailEqualsBlock(Fn fn, const std::vector<T>& xs) {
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

TEST(CdfNorm, TailEqualsBlockAndInPlace) {
    // The ranges reach past both bounds, so underflowing and saturated lanes are mixed with
    // ordinary ones. The length 3001 is odd, which leaves an element over after blocks of 2, 4 or
    // 8.
    for (F32Fn fn : kCdf32) tailEqualsBlock<float>(fn, sampleUniform(-15.0f, 6.0f, 3001, 3));
    for (F64Fn fn : kCdf64) tailEqualsBlock<double>(fn, sampleUniform(-39.0, 9.0, 3001, 4));
}

// No mode guard: the caller's rounding applies and MXCSR is not touched.
TEST(CdfNorm, NoGuard) {
    float x = 0.3f, up, down;
    {
        MxcsrScope s(kDefaultMxcsr | kRoundUp);
        vyrsCdfNorm_32f_A21(&x, &up, 1);
        // The sticky exception flags are masked out because the computation may raise them; the
        // rounding and mask bits must be as they were set.
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), uint32_t(kDefaultMxcsr | kRoundUp));
    }
    {
        MxcsrScope s(kDefaultMxcsr | kRoundDown);
        vyrsCdfNorm_32f_A21(&x, &down, 1);
    }
    // A routine that switched to its own rounding mode would return equal values here, so the
    // comparison is strict.
    EXPECT_GT(up, down);
}

TEST(CdfNorm, Checks) {
    float f[3] = {};
    double d[3] = {};
    for (F32Fn fn : kCdf32) {
        // The length is checked before the pointers: null arrays with length 0 give -6, not -8.
        EXPECT_EQ(fn(nullptr, nullptr, 0), -6);
        EXPECT_EQ(fn(nullptr, nullptr, -5), -6);
        EXPECT_EQ(fn(f, nullptr, 3), -8);
    }
    for (F64Fn fn : kCdf64) {
        EXPECT_EQ(fn(nullptr, nullptr, -5), -6);
        EXPECT_EQ(fn(d, nullptr, 3), -8);
        EXPECT_EQ(fn(nullptr, d, 3), -8);
    }
}

// ------------------------------------------------------------ double
TEST(CdfNormDouble, SpecialValues) {
    // Unlike in single, L, about -37.52, is not where underflow is reported but where results stop
    // being normal. Between L and B0, about -38.49, they are subnormal with status 0; one step
    // below B0 the result is 0 with status 17.
    const double L = f64(0xC042C27B05BF1A0A), U = f64(0x402095B059D67C4C);
    const double B0 = f64(0xC0433E21DC3F3BD7);
    for (F64Fn fn : kCdf64) {
        checkCasesUnary(fn, {{f64(0x402095B059D67C4D), 1.0, 0},
                             {1e300, 1.0, 0},
                             {kInf64, 1.0, 0},
                             {-kInf64, 0.0, 0},
                             {f64(0xC042C27B05BF1A0B), f64(0x000FFFFFFFFFFF8B), 0},  // 2.2250738585071436e-308
                             {B0, f64(1), 0},
                             {f64(0xC0433E21DC3F3BD8), 0.0, 17},
                             {-1e300, 0.0, 17},
                             {f64(0xFFEFFFFFFFFFFFFF), 0.0, 17}},
                        0.25);
    }
    for (F64Fn fn : {vyrsCdfNorm_64f_A50, vyrsCdfNorm_64f_A53})
        checkCasesUnary(fn, {{0.0, 0.5, 0},
                             {-0.0, 0.5, 0},
                             {f64(0x3C8FFFFFFFFFFFFF), 0.5, 0},
                             {f64(1), 0.5, 0},
                             {1.0, f64(0x3FEAEC4BD120D37D), 0},   // 0.8413447460685429
                             {-1.0, f64(0x3FC44ED0BB7CB20B), 0},  // 0.15865525393145705
                             {U, f64(0x3FEFFFFFFFFFFFFF), 0}});
    checkCasesUnary(vyrsCdfNorm_64f_A53, {{L, f64(0x001000000000043C), 0}});  // 2.225073858507737e-308
    // A26: 1 - c0 and c0 of record 0 for tiny magnitudes.
    const double c0 = vyr::special::cdfNormPieceTable_64f[0][1];
    // The sign bit picks the formula, so the two zeros differ: +0 gives 1 - c0 and -0 gives c0. As
    // c0 is a fitted coefficient, the expected values are read from the table and not written as
    // 0.5.
    checkCasesUnary(vyrsCdfNorm_64f_A26, {{0.0, 1.0 - c0, 0}, {-0.0, c0, 0}, {f64(0x8000000000000001), c0, 0}});
    // NaN: A26 and A50 keep the payload, A53 clears its 27 lowest bits.
    for (F64Fn fn : {vyrsCdfNorm_64f_A26, vyrsCdfNorm_64f_A50})
        checkCasesUnary(fn, {{f64(0x7FF0000000000001), f64(0x7FF8000000000001), 0},
                             {f64(0xFFF4000012345678), f64(0x7FFC000012345678), 0}});
    // For example, the low word 0x12345678 loses 0x02345678 and leaves 0x10000000, and a payload
    // of 1 vanishes altogether.
    checkCasesUnary(vyrsCdfNorm_64f_A53, {{f64(0x7FF0000000000001), f64(0x7FF8000000000000), 0},
                                          {f64(0xFFF4000012345678), f64(0x7FFC000010000000), 0},
                                          {f64(0x7FF8000000000000), f64(0x7FF8000000000000), 0}});
}

// The element routine's subnormal results, each the double nearest Phi(x).
TEST(CdfNormDouble, SubnormalRange) {
    std::vector<double> xs = {-38.4, -38.0, f64(0xC042DEC104973DDC), -37.6, f64(0xC0433E21DC3F3BD7),
                              f64(0xC042C27B05BF1A0B)};
    // The samples span the whole subnormal range, from B0 up to L.
    xs = xs + sampleUniform(-38.4854, -37.5194, 400, 5);
    for (F64Fn fn : kCdf64) {
        UlpReport rep = measureUnary(fn, xs, mpfr1(mpfrPhi));
        EXPECT_LE(rep.maxUlp, 1.0) << rep;
    }
    double x[4] = {-38.4, -38.0, f64(0xC042DEC104973DDC), -37.6}, r[4];
    vyrsCdfNorm_64f_A53(x, r, 4);
    // At -38.4 the result is just 13 units of the smallest subnormal, so it is compared exactly.
    // The tolerances below shrink as precision returns: at -38 one unit of 4.94e-324 is 1.7e-8 of
    // the result, at -37.6 about 5e-15.
    EXPECT_EQ(bits(r[0]), 0xDull);
    EXPECT_NEAR(r[1] / 2.88542835e-316, 1.0, 1e-8);
    EXPECT_NEAR(r[2] / 5.432309224866e-312, 1.0, 1e-12);
    EXPECT_NEAR(r[3] / 1.074811249587044e-309, 1.0, 1e-14);
}

// From L up, the results are normal but the low part of A53's product is
// not: flush-to-zero and denormals-are-zero must not take it (or, at L, the
// whole result) away.  Each mode keeps 16 times the level's bound; from
// -36.5 up the flush modes give the bits of plain rounding to nearest.
TEST(CdfNormDouble, NearSmallestNormalUnderFlushModes) {
    const double L = f64(0xC042C27B05BF1A0A);
    std::vector<double> xs = {L, nextafter(L, 0.0), -37.5, -37.0, nextafter(-36.5, -40.0), -36.5};
    xs = xs + sampleUniform(-37.519379, -36.5, 400, 21);
    const std::vector<double> above = sampleUniform(-36.5, -30.0, 400, 22);
    const Ref1 ref = mpfr1(mpfrPhi);
    std::vector<double> want;
    // The references, and the plain results after them, are computed before any flush mode is set,
    // so they are unaffected by it.
    for (double x : xs) want.push_back(correctlyRounded(ref, x));
    const std::vector<double> plain = evaluate(vyrsCdfNorm_64f_A53, above);
    for (uint32_t round : {kRoundNearest, kRoundDown, kRoundUp, kRoundZero})
        for (uint32_t flush : {uint32_t(kFtz), uint32_t(kDaz), uint32_t(kFtz | kDaz)}) {
            const uint32_t csr = kDefaultMxcsr | round | flush;
            std::vector<double> got, high;
            {
                // The mode covers the calls alone. Near L the differences compared afterwards are
                // subnormal, and under flush-to-zero they would become 0 and hide an error.
                MxcsrScope mode(csr);
                got = evaluate(vyrsCdfNorm_64f_A53, xs);
                high = evaluate(vyrsCdfNorm_64f_A53, above);
            }
            for (size_t i = 0; i < xs.size(); ++i)
                EXPECT_LE(fabs(got[i] - want[i]) / want[i], 16 * 0x1p-53)
                    << "x=" << xs[i] << " got " << got[i] << " want " << want[i] << " MXCSR 0x" << std::hex << csr;
            // Directed rounding may legitimately change last bits, so equality with the plain
            // results is asked of rounding to nearest only.
            if (round == kRoundNearest)
                for (size_t i = 0; i < above.size(); ++i)
                    EXPECT_EQ(bits(high[i]), bits(plain[i])) << "x=" << above[i] << " MXCSR 0x" << std::hex << csr;
        }
}

// When all lanes underflow, the reports must still come one per element in ascending order, and
// the hook's replacement values must all survive the final store.
TEST(CdfNormDouble, BlockOfUnderflows) {
    for (F64Fn fn : kCdf64) {
        std::vector<double> src(8, -40.0), dst(8, 1.0);
        ReportRecorder rec;
        rec.onReport = [&](const Report& r) {
            double* d = static_cast<double*>(r.dst1);
            EXPECT_EQ(d[r.index], 0.0);
            d[r.index] = double(r.index);
        };
        EXPECT_EQ(fn(src.data(), dst.data(), 8), 17);
        ASSERT_EQ(rec.reports().size(), 8u);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(rec.reports()[k].index, k);
            EXPECT_EQ(dst[k], double(k));
        }
    }
}

// ------------------------------------------------------------ accuracy
TEST(CdfNormAccuracy, Single) {
    // Uniform samples rarely come near zero, so the second set is drawn over bit patterns from
    // 2^-31 to 5.5, and the third covers the left tail down to just above the underflow bound.
    const std::vector<float> xs = sampleUniform(-6.0f, 5.5f, 50000, 11) + sampleBits(f32(0x30000000), f32(0x40B00000), 20000, 12) +
                             sampleUniform(-14.18f, -6.0f, 6000, 13);
    CachingRef1 exact(mpfrPhi);
    const Ref1 ref = exact.ref();
    // Subnormal results have too few bits for a relative bound: at L the result is one unit for a
    // true value of about half a unit. A21 and A24 are measured in ulp and need no such exclusion.
    auto subnormalOut = [](float x) { return x < -12.9f; };
    UlpReport a11 = measureUnary(vyrsCdfNorm_32f_A11, xs, ref, subnormalOut);
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(vyrsCdfNorm_32f_A21, xs, ref);
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(vyrsCdfNorm_32f_A24, xs, ref);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    std::cout << "A11 " << a11 << "\nA21 " << a21 << "\nA24 " << a24 << "\n";
}

TEST(CdfNormAccuracy, Double) {
    // The left tail ends about where results turn subnormal, so nearly full precision is available
    // throughout and A26's relative bound needs no exclusion.
    const std::vector<double> xs = sampleUniform(-8.0, 8.3, 40000, 14) + sampleBits(f64(0x3C00000000000000), f64(0x4020000000000000), 20000, 15) +
                              sampleUniform(-37.52, -8.0, 6000, 16);
    CachingRef1 exact(mpfrPhi);
    const Ref1 ref = exact.ref();
    UlpReport a26 = measureUnary(vyrsCdfNorm_64f_A26, xs, ref);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureUnary(vyrsCdfNorm_64f_A50, xs, ref);
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureUnary(vyrsCdfNorm_64f_A53, xs, ref);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    std::cout << "A26 " << a26 << "\nA50 " << a50 << "\nA53 " << a53 << "\n";
}

}  // namespace
