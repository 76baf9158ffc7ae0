// Cube root and reciprocal cube root, single and double precision.
#include <math.h>

#include "arith/cbrt_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32 = UnaryFn<float>;
using F64 = UnaryFn<double>;

// Each row gives only a name and a function. The error limits are written in the accuracy tests
// below, so a limit is changed there and not in these tables.
const UnaryVariant<float> kCbrt32[] = {{"A11", vyrsCbrt_32f_A11}, {"A21", vyrsCbrt_32f_A21}, {"A24", vyrsCbrt_32f_A24}};
const UnaryVariant<double> kCbrt64[] = {{"A26", vyrsCbrt_64f_A26}, {"A50", vyrsCbrt_64f_A50}, {"A53", vyrsCbrt_64f_A53}};
const UnaryVariant<float> kInv32[] = {{"A11", vyrsInvCbrt_32f_A11}, {"A21", vyrsInvCbrt_32f_A21}, {"A24", vyrsInvCbrt_32f_A24}};
const UnaryVariant<double> kInv64[] = {{"A26", vyrsInvCbrt_64f_A26}, {"A50", vyrsInvCbrt_64f_A50}, {"A53", vyrsInvCbrt_64f_A53}};

void refCbrt(mpfr_t r, const mpfr_t x) { mpfr_cbrt(r, x, MPFR_RNDN); }
// One call with root index -3 rounds once, where a cube root followed by a division would round
// twice. The odd index keeps the sign, so -8 gives -0.5.
void refInvCbrt(mpfr_t r, const mpfr_t x) { mpfr_rootn_si(r, x, -3, MPFR_RNDN); }

// The value of 2^-1074 .. as exact patterns.
const float kMinSub32 = f32(0x00000001);
// 1074 = 3 * 358, so the cube root of this value is exactly 2^-358 and the tests can write it as a
// literal. The single 2^-149 has no such root, as 149 is not a multiple of 3.
const double kMinSub64 = f64(0x0000000000000001ull);


// ------------------------------------------------------------ tables

TEST(CbrtTables, SampleRowsAndFactors) {
    using namespace vyr::rootsTables;
    // Remainder factors 2^(2/3), 1, 2^(1/3).
    EXPECT_EQ(kLaneFactors32.row[0][0], 0x3FCB2FF5u);
    EXPECT_EQ(kLaneFactors32.row[1][0], 0x3F800000u);
    EXPECT_EQ(kLaneFactors32.row[2][0], 0x3FA14518u);
    // A pair row is indexed by r0 + 4 r1: row 0 is digits 0,0, row 5 is digits 1,1 and row 10 is
    // digits 2,2, which is why column 1 of those rows reads 1 and 2^(1/3).
    EXPECT_EQ(kPairFactors32.row[0][0], 0x3FF965FEA53D6E3Dull);
    EXPECT_EQ(kPairFactors32.row[5][1], 0x3FF0000000000000ull);
    EXPECT_EQ(kPairFactors32.row[10][1], 0x3FF428A2F98D728Bull);
    // Every row i = r0 + 4 r1 + 16 r2 + 64 r3 holds f(r0) .. f(r3); rows
    // with a digit 3 are zero.
    const uint32_t f[3] = {0x3FCB2FF5u, 0x3F800000u, 0x3FA14518u};
    // The largest row without a digit 3 is 2 + 8 + 32 + 128 = 170, hence 171 rows.
    for (int i = 0; i < 171; ++i)
        for (int k = 0; k < 4; ++k) {
            // Base-4 digit k of the row number. Row 6 has the digits 2,1,0,0 and so holds f(2),
            // f(1), f(0), f(0).
            int d = (i >> (2 * k)) & 3;
            // A single digit 3 clears the whole row, not just its own lane: row 7 has the digits
            // 3,1,0,0 and must be four zeros. The test also keeps f[d] from being read at d = 3,
            // past its end.
            bool used = ((i & 3) < 3) && ((i >> 2 & 3) < 3) && ((i >> 4 & 3) < 3) && ((i >> 6 & 3) < 3);
            EXPECT_EQ(kLaneFactors32.row[i][k], used ? f[d] : 0u) << i << " " << k;
        }
    // Rows 3 and 7 have r0 = 3, so both columns are zero there, as in the table for four lanes.
    EXPECT_EQ(kPairFactors32.row[3][0], 0u);
    EXPECT_EQ(kPairFactors32.row[7][1], 0u);

    // Entry j is -64 / (2j + 65), the negated reciprocal of the midpoint of subinterval j of [1,
    // 2): -64/65, -64/67 and, for j = 31, -64/127.
    EXPECT_EQ(f64(kRecip64.v[0]), -0.9846153846153847);
    EXPECT_EQ(f64(kRecip64.v[1]), -0.9552238805970149);
    EXPECT_EQ(f64(kRecip64.v[31]), -0.5039370078740157);
    // Entry [r][j] is the cube root of 2^r * (2j + 65) / 64. For r = 2 and j = 31 that is the root
    // of 7.9375, just below 2.
    EXPECT_EQ(f64(kCbrtValue64.v[0][0]), 1.0051814396472645);
    EXPECT_EQ(f64(kCbrtValue64.v[1][0]), 1.2664492547752215);
    EXPECT_EQ(f64(kCbrtValue64.v[2][0]), 1.5956260747149769);
    EXPECT_EQ(f64(kCbrtValue64.v[2][31]), 1.9947780441214504);
    EXPECT_EQ(kInvCbrtValue64.v[0][0], 0x3FEFD5C5BF0441DAull);
    EXPECT_EQ(f64(kInvCbrtValue64.v[0][1]), 0.9848461475960543);
    // The reciprocal table uses the same row and column meaning, so each value here is about one
    // over its partner above: 1 / 1.26645 = 0.78961.
    EXPECT_EQ(f64(kInvCbrtValue64.v[1][0]), 0.7896092134994284);
    EXPECT_EQ(f64(kInvCbrtValue64.v[2][0]), 0.6267132480763876);
    EXPECT_EQ(f64(kInvCbrtValue64.v[2][31]), 0.501308906495622);
    EXPECT_EQ(kInvCbrtValueLo64.v[0][0], 0x3C5333601309B626ull);
    // The low part of the cube-root table is the exactly rounded rest; the
    // published sample row (1.9889060768381057e-17) agrees with it to the
    // required 64 bits of the root.
    EXPECT_NEAR(f64(kCbrtValueLo64.v[0][0]), 1.9889060768381057e-17, 1.0051814396472645 * 0x1p-64);
}

// Each pair hi + lo gives the root to better than 64 bits (2^-105 for the
// reciprocal); hi is rounded toward zero and lo is below one ulp of hi.
TEST(CbrtTables, HighAndLowParts) {
    using namespace vyr::rootsTables;
    mpfr_t c, v, s;
    // 300 bits put the rounding of the reference far below the tightest limit of 2^-105, so the
    // error measured is that of the table.
    mpfr_inits2(300, c, v, s, (mpfr_ptr)0);
    for (int inverse = 0; inverse < 2; ++inverse)
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 32; ++j) {
                const Table3x32& hi = inverse ? kInvCbrtValue64 : kCbrtValue64;
                const Table3x32& lo = inverse ? kInvCbrtValueLo64 : kCbrtValueLo64;
                double h = f64(hi.v[r][j]), l = f64(lo.v[r][j]);
                // Builds c = 2^r * (2j + 65) / 64, the point the entry belongs to. It runs from
                // 65/64 at r = 0, j = 0 to 127/16 at r = 2, j = 31. Both steps are exact.
                mpfr_set_ui(c, unsigned(2 * j + 65), MPFR_RNDN);
                mpfr_mul_2si(c, c, r - 6, MPFR_RNDN);
                mpfr_rootn_si(v, c, inverse ? -3 : 3, MPFR_RNDN);
                mpfr_set_d(s, h, MPFR_RNDN);
                // Adding the parts in MPFR matters: in double precision a low part under one ulp
                // of h would be mostly rounded away.
                mpfr_add_d(s, s, l, MPFR_RNDN);
                mpfr_sub(s, s, v, MPFR_RNDN);
                mpfr_div(s, s, v, MPFR_RNDN);
                EXPECT_LT(fabs(mpfr_get_d(s, MPFR_RNDN)), inverse ? 0x1p-105 : 0x1p-64) << r << " " << j;
                // With the high part truncated, the rest can't be negative and stays under one
                // ulp. A negative low part would mean that the high part was rounded up.
                EXPECT_GE(l, 0.0);
                // The roots are all below 2, so stepping toward 4.0 goes upward and the difference
                // is one ulp of h.
                EXPECT_LT(l, nextafter(h, 4.0) - h);
                EXPECT_GE(mpfr_cmp_d(v, h), 0);  // rounded toward zero
            }
    mpfr_clears(c, v, s, (mpfr_ptr)0);
}

// ------------------------------------------------------------ checks

TEST(CbrtFamily, ArgumentChecks) {
    // The sevens mark the destinations. They must survive the rejected calls, which shows that
    // nothing is written before the arguments are checked.
    float fs[2] = {1, 2}, fd[2] = {7, 7};
    double ds[2] = {1, 2}, dd[2] = {7, 7};
    // In this braced list the arrays decay to pointers, so the length is lost and the bound of 3
    // below has to match the tables by hand.
    for (const auto& set : {kCbrt32, kInv32})
        for (int k = 0; k < 3; ++k) {
            F32 fn = set[k].fn;
            // The length is checked before the pointers: with both wrong, the bad length is the
            // status returned.
            EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
            EXPECT_EQ(fn(nullptr, nullptr, -1), vyrErrBadLength);
            EXPECT_EQ(fn(nullptr, fd, 1), vyrErrNullPointer);
            EXPECT_EQ(fn(fs, nullptr, 1), vyrErrNullPointer);
            EXPECT_EQ(fd[0], 7.0f);
        }
    for (const auto& set : {kCbrt64, kInv64})
        for (int k = 0; k < 3; ++k) {
            F64 fn = set[k].fn;
            EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
            EXPECT_EQ(fn(nullptr, dd, 1), vyrErrNullPointer);
            EXPECT_EQ(fn(ds, nullptr, 1), vyrErrNullPointer);
            EXPECT_EQ(dd[0], 7.0);
        }
}

// ------------------------------------------------------------ cube root

TEST(Cbrt32, SpecialValues) {
    // The signalling NaN must come back quiet with its payload kept: 0x7F800123 gains bit 22 and
    // becomes 0x7FC00123. The quiet ones return unchanged, sign included.
    const float nan = f32(0x7FC12345), negNan = f32(0xFFC00001), sNan = f32(0x7F800123);
    // The root of 2^-149 isn't a power of two, so the expected value is rounded from MPFR rather
    // than written out.
    float sub = correctlyRounded(refCbrt, kMinSub32);
    for (const auto& f : kCbrt32) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {
            {0.0f, 0.0f, vyrOk},
            {-0.0f, -0.0f, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-INFINITY, -INFINITY, vyrOk},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {sNan, f32(0x7FC00123), vyrOk},
            {kMinSub32, sub, vyrOk},
            {-kMinSub32, -sub, vyrOk},
        });
    }
}

// A11 is pinned to its own inexact results, while A21 and A24 must hit the exact roots. A change
// to the fast formula shows here even when it stays within the accuracy limit.
TEST(Cbrt32, PerfectCubes) {
    // About 1.0000507, a relative error near 2^-14.3 and so well inside the 2^-11 allowed for A11.
    // Since 8 is 2^3, its root has the same error scaled by 2.
    const float fast1 = 1.0f + 425 * 0x1p-23f;
    checkCasesUnary(vyrsCbrt_32f_A11, {{1.0f, fast1, vyrOk},
                                       {8.0f, 2.0f * fast1, vyrOk},
                                       {27.0f, 3.0f - 259 * 0x1p-22f, vyrOk}},
                    2.0f);
    for (F32 fn : {vyrsCbrt_32f_A21, vyrsCbrt_32f_A24})
        checkCasesUnary(fn, {{1.0f, 1.0f, vyrOk}, {8.0f, 2.0f, vyrOk}, {27.0f, 3.0f, vyrOk}}, 2.0f);
}

// A11 and A21: a block of eight with a special element is done by the
// careful formula; a leftover ordinary element by the fast one.
TEST(Cbrt32, BlockWithSpecialUsesCarefulFormula) {
    const float fast1 = 1.0f + 425 * 0x1p-23f;
    // Eleven elements make one block of eight and three leftovers. The input 1.0 gives exactly 1.0
    // by the careful formula and fast1 by the fast one, so the result tells which path ran.
    std::vector<float> x(11, 1.0f);
    x[3] = 0.0f;
    std::vector<float> r = evaluate(vyrsCbrt_32f_A11, x);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bits(r[i]), bits(i == 3 ? 0.0f : 1.0f)) << i;
    for (int i = 8; i < 11; ++i) EXPECT_EQ(r[i], fast1) << i;
    // A21: every element of a special block equals the A24 (careful) result.
    std::vector<float> y = sampleUniform(0.5f, 100.0f, 16, 9);
    // A subnormal in the second block, elements 8 to 15. Only that block is compared, because the
    // first one has no special element and may take the fast formula.
    y[12] = f32(0x00000400);
    std::vector<float> a = evaluate(vyrsCbrt_32f_A21, y), c = evaluate(vyrsCbrt_32f_A24, y);
    for (int i = 8; i < 16; ++i) EXPECT_EQ(bits(a[i]), bits(c[i])) << i;
}

// Negating the input keeps every element in its place and in its class, so both runs take the same
// paths and only the sign bit may differ.
TEST(Cbrt32, OddSymmetryAndInPlace) {
    std::vector<float> x = sampleWide32(3);
    // 100003 is 12500 blocks of eight and three leftovers, so both paths are covered.
    x.resize(100003);
    for (const auto& f : kCbrt32) {
        SCOPED_TRACE(f.name);
        std::vector<float> p = evaluate(f.fn, x), n = evaluate(f.fn, negated(x));
        size_t bad = 0;
        for (size_t i = 0; i < x.size(); ++i) bad += bits(n[i]) != (bits(p[i]) ^ 0x80000000u);
        EXPECT_EQ(bad, 0u);
        // Source and destination are the same buffer here. Writing a result before its input has
        // been read would make the bytes differ from p.
        std::vector<float> in = x;
        EXPECT_EQ(f.fn(in.data(), in.data(), int32_t(in.size())), vyrOk);
        EXPECT_EQ(memcmp(in.data(), p.data(), 4 * in.size()), 0);
    }
}

// The three single levels of one function over x: A11 by its relative
// error, A21 and A24 within 4 and 1 ulp.
void expectSingleLevels(const char* name, UnaryFn<float> a11fn, UnaryFn<float> a21fn, UnaryFn<float> a24fn,
                        const std::vector<float>& x, const Ref1& ref) {
    UlpReport a11 = measureUnary(a11fn, x, ref);
    // A11 is held to a relative error because its error spans many ulp: 2^-11 is 4096 ulp of a
    // single at 1.0.
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(a21fn, x, ref);
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(a24fn, x, ref);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    // The negated log2 turns the error into correct bits: an error of exactly 2^-11 prints as
    // 11.00.
    printf("%s A11 rel %.3g (%.2f bits)  A21 %.3f ulp  A24 %.3f ulp\n", name, a11.maxRel, -log2(a11.maxRel),
           a21.maxUlp, a24.maxUlp);
}

TEST(Cbrt32, Accuracy) {
    std::vector<float> x = sampleWide32(11);
    x = x + negated(sampleBits(1e-30f, 1e30f, 50000, 12));
    expectSingleLevels("Cbrt_32f", vyrsCbrt_32f_A11, vyrsCbrt_32f_A21, vyrsCbrt_32f_A24, x, refCbrt);
}

TEST(Cbrt32, GuardedAgainstCallerModes) {
    // 38 elements: four blocks of eight and six leftovers, the subnormal being the last of these.
    std::vector<float> x = sampleUniform(0.1f, 1000.0f, 37, 5) + std::vector<float>{f32(0x00000007)};
    for (const auto& f : kCbrt32) {
        SCOPED_TRACE(f.name);
        // The reference run has to come before the scope below changes the mode. The scope ends
        // with each pass, so the second mode doesn't build on the first.
        std::vector<float> want = evaluate(f.fn, x);
        for (uint32_t mode : {kRoundZero | kDefaultMxcsr, kFtz | kDefaultMxcsr | kRoundUp}) {
            MxcsrScope scope(mode);
            std::vector<float> got = evaluate(f.fn, x);
            EXPECT_EQ(mxcsr(), mode);
            // The comparison is by bytes: a result rounded in the caller's direction instead of
            // the function's own would fail even when it is only one ulp off.
            EXPECT_EQ(memcmp(got.data(), want.data(), 4 * x.size()), 0) << std::hex << mode;
        }
    }
}

TEST(Cbrt64, SpecialValues) {
    const double nan = f64(0x7FF8000000012345ull), negNan = f64(0xFFF8000000000001ull);
    const double sNan = f64(0x7FF0000000000123ull);
    for (const auto& f : kCbrt64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, {
            {0.0, 0.0, vyrOk},
            {-0.0, -0.0, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-INFINITY, -INFINITY, vyrOk},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {sNan, f64(0x7FF8000000000123ull), vyrOk},
            {kMinSub64, 0x1p-358, vyrOk},
            {-kMinSub64, -0x1p-358, vyrOk},
        });
    }
}

TEST(Cbrt64, PerfectCubes) {
    // 3 - 2^-51 is one ulp below 3, which the 4 ulp limit of A50 permits. A53 must return 3
    // itself.
    for (F64 fn : {vyrsCbrt_64f_A26, vyrsCbrt_64f_A50})
        checkCasesUnary(fn, {{27.0, 3.0 - 0x1p-51, vyrOk}, {8.0, 2.0, vyrOk}, {-8.0, -2.0, vyrOk}}, 2.0);
    checkCasesUnary(vyrsCbrt_64f_A53, {{27.0, 3.0, vyrOk}, {8.0, 2.0, vyrOk}, {-27.0, -3.0, vyrOk}}, 2.0);
}

TEST(Cbrt64, PositionIndependentAndOdd) {
    std::vector<double> x = sampleWide64(4);
    // The length is odd, so with blocks of any even size a last element is left over.
    x.resize(50001);
    x[7] = 0.0;  // a special element among ordinary ones
    x[50000] = 3.0;
    for (const auto& f : kCbrt64) {
        SCOPED_TRACE(f.name);
        std::vector<double> all = evaluate(f.fn, x), n = evaluate(f.fn, negated(x));
        size_t bad = 0;
        // The stride is odd, so the samples fall on even and odd positions alike. The comparison
        // is with the value from the long run, which must not depend on position.
        for (size_t i = 0; i < x.size(); i += 97) {
            double one;
            f.fn(&x[i], &one, 1);  // the element routine alone
            bad += bits(one) != bits(all[i]);
        }
        for (size_t i = 0; i < x.size(); ++i) bad += bits(n[i]) != (bits(all[i]) ^ (1ull << 63));
        EXPECT_EQ(bad, 0u);
        std::vector<double> in = x;
        f.fn(in.data(), in.data(), int32_t(in.size()));
        EXPECT_EQ(memcmp(in.data(), all.data(), 8 * in.size()), 0);
    }
    // A26 and A50 must agree in every bit. The accuracy test relies on this when it prints one ulp
    // figure for both.
    EXPECT_EQ(memcmp(evaluate(vyrsCbrt_64f_A26, x).data(), evaluate(vyrsCbrt_64f_A50, x).data(), 8 * x.size()), 0);
}

TEST(Cbrt64, Accuracy) {
    std::vector<double> x = sampleWide64(21) + negated(sampleBits(1e-300, 1e300, 50000, 22));
    UlpReport a26 = measureUnary(vyrsCbrt_64f_A26, x, refCbrt);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureUnary(vyrsCbrt_64f_A50, x, refCbrt);
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureUnary(vyrsCbrt_64f_A53, x, refCbrt);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    printf("Cbrt_64f A26/A50 %.3f ulp  A53 %.3f ulp\n", a50.maxUlp, a53.maxUlp);
}

// ------------------------------------------------------------ reciprocal

TEST(InvCbrt32, SpecialValues) {
    // This signalling NaN is negative, so the quieted form must keep the sign as well as the
    // payload.
    const float nan = f32(0x7FC12345), negNan = f32(0xFFC00001), sNan = f32(0xFF800123);
    for (const auto& f : kInv32) {
        SCOPED_TRACE(f.name);
        const bool quiets = f.fn == vyrsInvCbrt_32f_A24;
        checkCasesUnary(f.fn, {
            {0.0f, INFINITY, vyrWarnPole},
            {-0.0f, -INFINITY, vyrWarnPole},
            {INFINITY, 0.0f, vyrOk},
            {-INFINITY, -0.0f, vyrOk},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            // A11 and A21 give a NaN back bit for bit, A24 makes it quiet.
            {sNan, quiets ? f32(0xFFC00123) : sNan, vyrOk},
        });
    }
}

TEST(InvCbrt32, ExactValuesAndSubnormals) {
    // These arguments are cubes of powers of two, so their reciprocal roots are exact in binary
    // and no rounding slack is needed.
    for (F32 fn : {vyrsInvCbrt_32f_A21, vyrsInvCbrt_32f_A24})
        checkCasesUnary(fn, {{1.0f, 1.0f, vyrOk}, {8.0f, 0.5f, vyrOk}, {-8.0f, -0.5f, vyrOk},
                             {0.125f, 2.0f, vyrOk}}, 3.0f);
    // Subnormals of either sign, in blocks and alone, against MPFR.
    std::vector<float> x = sampleBits(f32(0x00000001), f32(0x007FFFFF), 20000, 31);
    x = x + negated(x);
    // The results are ordinary numbers although the arguments are subnormal: 2^-149 gives about
    // 2^49.7. The usual limits therefore apply unchanged.
    UlpReport a11 = measureUnary(vyrsInvCbrt_32f_A11, x, refInvCbrt);
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(vyrsInvCbrt_32f_A21, x, refInvCbrt);
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(vyrsInvCbrt_32f_A24, x, refInvCbrt);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
}

TEST(InvCbrt32, Accuracy) {
    std::vector<float> x = sampleWide32(41) + negated(sampleBits(1e-30f, 1e30f, 50000, 42));
    expectSingleLevels("InvCbrt_32f", vyrsInvCbrt_32f_A11, vyrsInvCbrt_32f_A21, vyrsInvCbrt_32f_A24, x,
                       refInvCbrt);
}

// Zeros are reported in ascending order, block by block, each after the
// results are stored; what the hook leaves in the destination stays.
TEST(InvCbrt32, ReportsZerosInOrder) {
    for (const auto& f : kInv32) {
        SCOPED_TRACE(f.name);
        std::vector<float> x = {2.0f, 3.0f, 0.0f, 5.0f, 6.0f, 7.0f, -0.0f, 9.0f};
        // 42 marks an element that hasn't been stored yet; no argument above has it as a result.
        std::vector<float> r(8, 42.0f);
        ReportRecorder rec;
        std::vector<float> seenAtReport;
        // Runs inside the call under test. It must read the element before overwriting it, since
        // the first read proves that the pole result was already there.
        rec.onReport = [&](const Report& rp) {
            float* d = static_cast<float*>(rp.dst1);
            seenAtReport.push_back(d[rp.index]);
            if (rp.index == 6) seenAtReport.push_back(d[7]);  // already stored
            d[rp.index] = 123.0f;
        };
        EXPECT_EQ(f.fn(x.data(), r.data(), 8), vyrWarnPole);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 2);
        EXPECT_EQ(rec.reports()[1].index, 6);
        for (const Report& rp : rec.reports()) {
            EXPECT_EQ(rp.status, vyrWarnPole);
            // A function of one argument passes its source in both source fields and its
            // destination in both destination fields.
            EXPECT_EQ(rp.src1, x.data());
            EXPECT_EQ(rp.src2, x.data());
            EXPECT_EQ(rp.dst1, r.data());
            EXPECT_EQ(rp.dst2, r.data());
            EXPECT_NE(rp.context, nullptr);
        }
        // Three values: the element at index 2, the one at index 6, and element 7 as seen during
        // the second report.
        ASSERT_EQ(seenAtReport.size(), 3u);
        EXPECT_EQ(seenAtReport[0], INFINITY);
        EXPECT_EQ(seenAtReport[1], -INFINITY);
        // Element 7 comes after the zero at index 6, yet it no longer holds the marker, so the
        // whole block was stored before the hook ran.
        EXPECT_NE(seenAtReport[2], 42.0f);
        EXPECT_EQ(r[2], 123.0f);
        EXPECT_EQ(r[6], 123.0f);

        // len 9: the ninth element alone, reported with its own index.
        std::vector<float> y(9, 4.0f);
        y[8] = -0.0f;
        std::vector<float> s(9);
        rec.clear();
        // clear() drops the recorded reports but not the callback. Left in place, it would put 123
        // into s[8] and the check for -INFINITY below would fail.
        rec.onReport = nullptr;
        EXPECT_EQ(f.fn(y.data(), s.data(), 9), vyrWarnPole);
        ASSERT_EQ(rec.reports().size(), 1u);
        EXPECT_EQ(rec.reports()[0].index, 8);
        EXPECT_EQ(s[8], -INFINITY);

        // NaN, subnormal and +Inf without a zero: no report, status 0.
        std::vector<float> z = {1.0f, f32(0x7FA00000), 2.0f, f32(0x00000123), INFINITY, 3.0f, 4.0f, 5.0f};
        rec.clear();
        // The infinity gives a zero result here, which is exact and raises no warning.
        EXPECT_EQ(f.fn(z.data(), s.data(), 8), vyrOk);
        EXPECT_TRUE(rec.reports().empty());
    }
}

// The ordinary elements of a block with a special element keep the value of
// the formula (the fix-up changes only the special lanes).
TEST(InvCbrt32, FixupKeepsOrdinaryLanes) {
    std::vector<float> x = sampleUniform(0.01f, 1000.0f, 8, 51);
    for (const auto& f : kInv32) {
        std::vector<float> plain = evaluate(f.fn, x);
        std::vector<float> y = x;
        // One subnormal and one zero go into the single block of eight; the other six lanes keep
        // the inputs of the plain run. This differs from the cube root, where a special element
        // moves its whole block to another formula.
        y[5] = f32(0x00012345);
        y[1] = -0.0f;
        std::vector<float> mixed = evaluate(f.fn, y);
        for (int i = 0; i < 8; ++i)
            if (i != 5 && i != 1) EXPECT_EQ(bits(mixed[i]), bits(plain[i])) << f.name << " " << i;
    }
}

// Every element gets the same value alone (the leftover loop) as in a block,
// whatever its neighbours: zeros, subnormals, infinities and NaNs included.
TEST(InvCbrt32, PositionIndependent) {
    std::vector<float> x = sampleBits(1e-30f, 1e30f, 4000, 71) +
                           sampleBits(f32(0x00000001), f32(0x007FFFFF), 1000, 72);
    // Every 17th element becomes special, in the cycle zero, infinity, NaN: index 0, 17, 34, then
    // zero again at 51.
    for (size_t i = 0; i < x.size(); i += 17) x[i] = (i / 17) % 3 == 0 ? 0.0f : (i / 17) % 3 == 1 ? INFINITY : f32(0x7FC00011);
    // This must follow the line above so that the special values get both signs: index 0 becomes
    // -0 while the zero at 51 stays positive.
    for (size_t i = 0; i < x.size(); i += 2) x[i] = -x[i];
    for (const auto& f : kInv32) {
        std::vector<float> all = evaluate(f.fn, x);
        size_t bad = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            float one;
            f.fn(&x[i], &one, 1);
            // Bits are compared because == would accept a zero of the wrong sign and reject equal
            // NaNs.
            bad += bits(one) != bits(all[i]);
        }
        EXPECT_EQ(bad, 0u) << f.name;
    }
}

// The pole's divide-by-zero flag reaches a caller whose MXCSR the guard
// leaves alone; a caller in another mode gets its MXCSR back, flags included.
TEST(InvCbrt, PoleFlagAndGuard) {
    float x = -0.0f, r;
    double xd = 0.0, rd;
    {
        MxcsrScope scope(kDefaultMxcsr);
        EXPECT_EQ(vyrsInvCbrt_32f_A21(&x, &r, 1), vyrWarnPole);
        EXPECT_TRUE(mxcsrFlags() & kDivZero);
        // Flags are sticky. Without this, the flag raised by the single precision call would let
        // the double precision check pass by itself.
        clearMxcsrFlags();
        EXPECT_EQ(vyrsInvCbrt_64f_A53(&xd, &rd, 1), vyrWarnPole);
        EXPECT_TRUE(mxcsrFlags() & kDivZero);
    }
    {
        // A caller rounding toward zero is not in the default mode, so the guard acts. The poles
        // must still be reported, and the mode must be back afterwards.
        MxcsrScope scope(kDefaultMxcsr | kRoundZero);
        EXPECT_EQ(vyrsInvCbrt_32f_A11(&x, &r, 1), vyrWarnPole);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundZero);
        EXPECT_EQ(vyrsInvCbrt_64f_A26(&xd, &rd, 1), vyrWarnPole);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundZero);
    }
    // r and rd were last written under the guard, by A11 and A26, so these lines check the signed
    // infinities of that second part.
    EXPECT_EQ(r, -INFINITY);
    EXPECT_EQ(rd, INFINITY);
}

TEST(InvCbrt32, ContextPerFunction) {
    float x = 0.0f, r;
    std::vector<void*> ctx;
    for (const auto& f : kInv32) {
        // A new recorder for each accuracy starts with an empty list. The context pointers outlive
        // it in ctx, where they are compared but not followed.
        ReportRecorder rec;
        f.fn(&x, &r, 1);
        ASSERT_EQ(rec.reports().size(), 1u);
        ctx.push_back(rec.reports()[0].context);
    }
    EXPECT_NE(ctx[0], ctx[1]);
    EXPECT_NE(ctx[1], ctx[2]);
    EXPECT_NE(ctx[0], ctx[2]);
}

TEST(InvCbrt64, SpecialValues) {
    const double nan = f64(0x7FF8000000012345ull), sNan = f64(0xFFF0000000000123ull);
    for (const auto& f : kInv64) {
        SCOPED_TRACE(f.name);
        // Unlike the single precision set, one table serves all three variants, since each of them
        // makes a signalling NaN quiet. The smallest subnormal gives exactly 2^358, because 1074 /
        // 3 = 358.
        checkCasesUnary(f.fn, {
            {0.0, INFINITY, vyrWarnPole},
            {-0.0, -INFINITY, vyrWarnPole},
            {INFINITY, 0.0, vyrOk},
            {-INFINITY, -0.0, vyrOk},
            {nan, nan, vyrOk},
            {sNan, f64(0xFFF8000000000123ull), vyrOk},
            {kMinSub64, 0x1p358, vyrOk},
            {-kMinSub64, -0x1p358, vyrOk},
            {1.0, 1.0, vyrOk},
            {8.0, 0.5, vyrOk},
            {-8.0, -0.5, vyrOk},
            {0.125, 2.0, vyrOk},
            {-27.0, -0.3333333333333333, vyrOk},
            {1e300, 1e-100, vyrOk},
        });
    }
}

// (0.0, 1.0): one report (18, 0); the element is read back after the hook.
TEST(InvCbrt64, ReportAndReadBack) {
    for (const auto& f : kInv64) {
        SCOPED_TRACE(f.name);
        double x[5] = {0.0, 1.0, 8.0, -0.0, 27.0}, r[5];
        ReportRecorder rec;
        rec.onReport = [](const Report& rp) { static_cast<double*>(rp.dst1)[rp.index] = 77.0; };
        // Only the first two of the five elements are used here; the second call takes all five
        // and meets the zeros at 0 and 3.
        EXPECT_EQ(f.fn(x, r, 2), vyrWarnPole);
        ASSERT_EQ(rec.reports().size(), 1u);
        EXPECT_EQ(rec.reports()[0].index, 0);
        EXPECT_EQ(r[0], 77.0);
        EXPECT_EQ(r[1], 1.0);
        rec.clear();
        EXPECT_EQ(f.fn(x, r, 5), vyrWarnPole);
        // The callback is still installed after clear(), which is why element 3 holds 77 below
        // instead of -INFINITY.
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 0);
        EXPECT_EQ(rec.reports()[1].index, 3);
        EXPECT_EQ(r[3], 77.0);
        EXPECT_EQ(r[2], 0.5);
    }
}

TEST(InvCbrt64, AccuracyAndEqualVariants) {
    std::vector<double> x = sampleWide64(61) + negated(sampleBits(1e-300, 1e300, 50000, 62));
    // Only A53 is measured against MPFR. The byte comparisons below carry its 1 ulp limit over to
    // A26 and A50.
    UlpReport a53 = measureUnary(vyrsInvCbrt_64f_A53, x, refInvCbrt);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    printf("InvCbrt_64f A26/A50/A53 %.3f ulp\n", a53.maxUlp);
    std::vector<double> a = evaluate(vyrsInvCbrt_64f_A26, x), b = evaluate(vyrsInvCbrt_64f_A50, x),
                        c = evaluate(vyrsInvCbrt_64f_A53, x);
    EXPECT_EQ(memcmp(a.data(), c.data(), 8 * x.size()), 0);
    EXPECT_EQ(memcmp(b.data(), c.data(), 8 * x.size()), 0);
    // Odd symmetry, and the element routine alone gives the block's value.
    std::vector<double> n = evaluate(vyrsInvCbrt_64f_A53, negated(x));
    size_t bad = 0;
    // Flipping bit 63 is an exact negation, so a difference in the last place counts as a mismatch
    // too.
    for (size_t i = 0; i < x.size(); ++i) bad += bits(n[i]) != (bits(c[i]) ^ (1ull << 63));
    for (size_t i = 0; i < x.size(); i += 101) {
        double one;
        vyrsInvCbrt_64f_A53(&x[i], &one, 1);
        bad += bits(one) != bits(c[i]);
    }
    EXPECT_EQ(bad, 0u);
}

}  // namespace
