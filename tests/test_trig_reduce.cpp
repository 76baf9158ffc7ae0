// The trigonometric reductions, large-argument paths, element routines and
// tables, checked against MPFR and against known values.
#include <float.h>

#include "support/vyrtest.h"
#include "support/trig_models.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"
#include "trig/trig_reduce.h"
#include "trig/trig_tables.h"

using namespace vyrtest;

namespace {

// x mod pi/2 with MPFR: the quadrant q = N mod 4 and the remainder
// x - N*pi/2 for the nearest integer N, at `prec` bits.
struct ExactReduction {
    // Kept in 0 to 3 for negative x as well, so it can be compared directly with what the
    // reduction routines return.
    int q;
    // Initialised by the constructor at the requested precision and released by the destructor.
    mpfr_t r;
    explicit ExactReduction(double x, mpfr_prec_t prec = 256) {
        mpfr_init2(r, prec);
        mpfr_t pi2, xx, n;
        // The extra 1100 bits pay for cancellation. Near DBL_MAX both x and N*pi/2 are close to
        // 2^1024, and their difference is at most about 0.79. With 1356 bits the product is off by
        // about 2^(1024-1356) = 2^-332, far below the remainder's leading bits. The null pointer
        // ends the variable argument list and needs the cast, since a plain 0 would be passed as
        // an int.
        mpfr_inits2(prec + 1100, pi2, xx, n, (mpfr_ptr)0);
        mpfr_const_pi(pi2, MPFR_RNDN);
        mpfr_div_2ui(pi2, pi2, 1, MPFR_RNDN);
        mpfr_set_d(xx, x, MPFR_RNDN);
        mpfr_div(n, xx, pi2, MPFR_RNDN);
        // N has about as many bits as the exponent of x; the working precision holds it exactly,
        // so both its last two bits and the product below can be relied on.
        mpfr_rint(n, n, MPFR_RNDN);
        mpfr_t four;
        mpfr_init2(four, prec + 1100);
        // The quadrant must be taken here, because n is overwritten by N*pi/2 a few lines further
        // down.
        mpfr_fmod_ui(four, n, 4, MPFR_RNDN);
        q = int(mpfr_get_si(four, MPFR_RNDN));
        // The remainder of fmod carries the sign of N, so -3 becomes 1 and -1 becomes 3. For
        // example 131072 has quadrant 3 and -131072 has quadrant 1.
        if (q < 0) q += 4;
        mpfr_mul(n, n, pi2, MPFR_RNDN);
        // The only rounding to the caller's precision happens here, after the cancellation.
        mpfr_sub(r, xx, n, MPFR_RNDN);
        mpfr_clears(pi2, xx, n, four, (mpfr_ptr)0);
    }
    ~ExactReduction() { mpfr_clear(r); }
};

// |hi + lo - exact| in units of 2^-k relative to |exact|: returns log2 of the
// relative error (very negative when accurate).
double log2RelError(double hi, double lo, const mpfr_t exact) {
    // 512 bits let hi and lo be added without losing the low word, which a double sum would round
    // away.
    mpfr_t d;
    mpfr_init2(d, 512);
    mpfr_set_d(d, hi, MPFR_RNDN);
    mpfr_add_d(d, d, lo, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    // The exact value is the divisor, so callers must not pass a zero remainder.
    mpfr_div(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    // An exact match has no logarithm; -1000 ranks it below any real error when a caller keeps the
    // maximum.
    double v = mpfr_zero_p(d) ? -1000.0 : mpfr_get_d(d, MPFR_RNDN);
    mpfr_clear(d);
    // This passes the -1000 through and also catches a difference so small that it became zero as
    // a double.
    return v <= 0 ? -1000.0 : log2(v);
}

// x - 2pi*m for the nearest multiple, at 256 bits.
void reduceTwoPi(mpfr_t out, double x) {
    // The caller initialises out, and the subtraction at the end rounds to its precision. The 1400
    // working bits leave an error near 2^(1024-1400) = 2^-376 for the largest doubles. The result
    // lies between -pi and pi.
    mpfr_t tp, xx, n;
    mpfr_inits2(1400, tp, xx, n, (mpfr_ptr)0);
    mpfr_const_pi(tp, MPFR_RNDN);
    mpfr_mul_2ui(tp, tp, 1, MPFR_RNDN);
    mpfr_set_d(xx, x, MPFR_RNDN);
    mpfr_div(n, xx, tp, MPFR_RNDN);
    mpfr_rint(n, n, MPFR_RNDN);
    mpfr_mul(n, n, tp, MPFR_RNDN);
    mpfr_sub(out, xx, n, MPFR_RNDN);
    mpfr_clears(tp, xx, n, (mpfr_ptr)0);
}

}  // namespace

// ---------------------------------------------------------------- tables

TEST(TrigTables, SampleRows) {
    using vyr::fourOverPiChunks;
    // Entry 0 and the last two are zero padding around the chunks. Chunk 1 holds the leading
    // digits 0x1.45F306 of 4/pi scaled by 2^200 (biased exponent 0x4C7 = 1223). The nonzero chunks
    // sampled here end in at least 28 zero bits, so they have at most 25 significant bits.
    EXPECT_EQ(bits(fourOverPiChunks[0]), 0u);
    EXPECT_EQ(bits(fourOverPiChunks[1]), 0x4C745F3060000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[2]), 0x4AEB939100000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[3]), 0x494529FC20000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[10]), 0x3E67AEF150000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[47]), 0x046580CC00000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[49]), 0x016AEAFC20000000ull);
    EXPECT_EQ(bits(fourOverPiChunks[50]), 0u);
    EXPECT_EQ(bits(fourOverPiChunks[51]), 0u);

    // The row number is the biased exponent of the argument, and the three words are read with the
    // most significant first.
    auto row64 = [](int e) {
        const uint64_t* r = vyr::oneOverPiBits_64f[e];
        return std::vector<uint64_t>{r[0], r[1], r[2]};
    };
    // The window slides by one bit for each exponent. In row 1023 the top set bit stands 137
    // places above the lowest, so it enters at row 1023 - 137 = 886 and the rows up to 885 are
    // zero.
    for (int e : {0, 500, 885}) EXPECT_EQ(row64(e), (std::vector<uint64_t>{0, 0, 0})) << e;
    EXPECT_EQ(row64(886), (std::vector<uint64_t>{0, 0, 1}));
    EXPECT_EQ(row64(1023), (std::vector<uint64_t>{0x28B, 0xE60DB9391054A7F0ull, 0x9D5F47D4D377036Dull}));
    // Row 1075 is row 1023 moved up by 52 bits: 0x28B followed by the top 13 hex digits of the
    // second word gives 0x28BE60DB9391054A.
    EXPECT_EQ(row64(1075), (std::vector<uint64_t>{0x28BE60DB9391054Aull, 0x7F09D5F47D4D3770ull,
                                                  0x36D8A5664F10E410ull}));
    // 2046 is the largest biased exponent of a finite double.
    EXPECT_EQ(row64(2046), (std::vector<uint64_t>{0x4F758FD7CBE2F67Aull, 0x0E73EF14A525D4D7ull,
                                                  0xF6BF623F1ABA10ACull}));

    // The same layout with 32-bit words and the biased exponent of a single.
    auto row32 = [](int e) {
        const uint32_t* r = vyr::twoOverPiBits_32f[e];
        return std::vector<uint32_t>{r[0], r[1], r[2]};
    };
    EXPECT_EQ(row32(56), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(row32(57), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(row32(58), (std::vector<uint32_t>{0, 0, 2}));
    EXPECT_EQ(row32(100), (std::vector<uint32_t>{0, 0xA2F, 0x9836E4E4}));
    EXPECT_EQ(row32(127), (std::vector<uint32_t>{0x51, 0x7CC1B727, 0x220A94FE}));
    // From row 127 to row 150 the window moves by 23 bits: 0x51 shifted up and joined by the top
    // 23 bits of 0x7CC1B727 gives 0x28BE60DB.
    EXPECT_EQ(row32(150), (std::vector<uint32_t>{0x28BE60DB, 0x9391054A, 0x7F09D5F4}));
    EXPECT_EQ(row32(254), (std::vector<uint32_t>{0x4D377036, 0xD8A5664F, 0x10E4107F}));
    // Exponent 255 belongs to infinities and NaNs. The row exists and continues the pattern, being
    // row 254 moved by one more bit.
    EXPECT_EQ(row32(255), (std::vector<uint32_t>{0x9A6EE06D, 0xB14ACC9E, 0x21C820FF}));
}

TEST(TrigTables, AngleTableRows) {
    // The expected fields are encodings, so the sign of a zero is part of the check.
    struct Row64 {
        const double (*table)[4];
        int j;
        uint64_t f[4];
    };
    const double n0 = -0.0;
    // The cosine is split into a power of two and a rest that add up to it. At j = 8, which is
    // pi/4, the power is 0.5 and the rest 0.2071, together 0.7071. At a zero of the cosine the
    // power is a signed zero, and the sign of the rest depends on how the zeros were subtracted.
    const Row64 rows64[] = {
        // {cosRest, sinHi, sinLo, cosPow2} at j*pi/32 (both names)
        {vyr::sinCosPiOver32Table_64f, 0, {0, 0, 0, 0x3FF0000000000000ull}},
        {vyr::sinCosPiOver32Table_64f, 1, {0xBF73B92E176D6D31ull, 0x3FB917A6BC29B42Cull, 0xBC3E2718E0000000ull, 0x3FF0000000000000ull}},
        {vyr::cosElemTable_64f, 8, {0x3FCA827999FCEF32ull, 0x3FE6A09E667F3BCDull, 0xBC8BDD3420000000ull, 0x3FE0000000000000ull}},
        {vyr::cosElemTable_64f, 16, {0, 0x3FF0000000000000ull, 0, bits(n0)}},
        {vyr::sinCosPiOver32Table_64f, 32, {0, 0, 0, 0xBFF0000000000000ull}},
        // cosRest = cos - cosPow2 = 0 - (-0) = +0 at both cosine zeros here.
        {vyr::sinCosPiOver32Table_64f, 16, {0, 0x3FF0000000000000ull, 0, bits(n0)}},
        {vyr::sinCosPiOver32Table_64f, 48, {0, 0xBFF0000000000000ull, 0, bits(n0)}},
        {vyr::cosElemTable_64f, 48, {bits(n0), 0xBFF0000000000000ull, 0, bits(n0)}},
        // {cosRest, cosPow2, sinHi, sinLo} at j*pi/256
        {vyr::sinCosPiOver256Table_64f, 0, {0, 0x3FF0000000000000ull, 0, 0}},
        {vyr::sinCosPiOver256Table_64f, 64, {0x3FCA827999FCEF32ull, 0x3FE0000000000000ull, 0x3FE6A09E667F3BCDull, 0xBC8BDD3400000000ull}},
        {vyr::sinCosPiOver256Table_64f, 128, {0, 0, 0x3FF0000000000000ull, 0}},
        {vyr::sinCosPiOver256Table_64f, 256, {0, 0xBFF0000000000000ull, 0, 0}},
        // the cosine's table: {-sin A - F1, pow2(-sin A), cos A, rest of cos A}
        {vyr::cosAngleTable_64f, 0, {0, 0, 0x3FF0000000000000ull, 0}},
        {vyr::cosAngleTable_64f, 1, {0x3F6B78B80C84E1EEull, 0xBF90000000000000ull, 0x3FEFFF62169B92DBull, 0x3C85DDA3C0000000ull}},
        {vyr::cosAngleTable_64f, 64, {0xBFCA827999FCEF32ull, 0xBFE0000000000000ull, 0x3FE6A09E667F3BCDull, 0xBC8BDD3400000000ull}},
        {vyr::cosAngleTable_64f, 128, {0, 0xBFF0000000000000ull, 0, 0}},
        {vyr::cosAngleTable_64f, 256, {0, 0, 0xBFF0000000000000ull, 0}},
        {vyr::cosAngleTable_64f, 511, {0xBF6B78B80C84E1EEull, 0x3F90000000000000ull, 0x3FEFFF62169B92DBull, 0x3C85DDA3C0000000ull}},
    };
    for (const auto& r : rows64)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(bits(r.table[r.j][k]), r.f[k]) << "j=" << r.j << " field " << k;
    // Values given in decimal.
    EXPECT_EQ(vyr::sinCosPiOver256Table_64f[1][0], -7.5298160855459076e-05);
    // This is sin(pi/256); the next line holds the part of it that does not fit in the high word.
    EXPECT_EQ(vyr::sinCosPiOver256Table_64f[1][2], 0.012271538285719925);
    EXPECT_EQ(vyr::sinCosPiOver256Table_64f[1][3], 6.9197902710578928e-19);
    // cos(127*pi/256) is about 0.01227, and the power of two stored for it is 2^-6.
    EXPECT_EQ(vyr::sinCosPiOver256Table_64f[127][1], 0.015625);
    // Together with field 3 this gives cos(15*pi/32): 0.125 - 0.02698286 = 0.09801714.
    EXPECT_EQ(vyr::sinCosPiOver32Table_64f[15][0], -0.026982859670439396);
    EXPECT_EQ(vyr::sinCosPiOver32Table_64f[15][2], -4.2486914553924588e-17);
    EXPECT_EQ(vyr::sinCosPiOver32Table_64f[15][3], 0.125);
    // Record 17 lies just past pi/2, where the cosine and so its power of two are negative.
    EXPECT_EQ(vyr::cosElemTable_64f[17][3], -0.125);
    // The two tables at j*pi/32 agree except in the sign of the zero
    // cosRest at j = 48.
    for (int j = 0; j < 64; ++j)
        for (int k = 0; k < 4; ++k)
            if (j != 48 || k != 0)
                EXPECT_EQ(bits(vyr::sinCosPiOver32Table_64f[j][k]), bits(vyr::cosElemTable_64f[j][k])) << j;

    struct Row32 {
        const float (*table)[4];
        int j;
        uint32_t f[4];
    };
    // The step here is 2*pi/256, so record 64 is pi/2 and record 128 is pi. Between records 32 and
    // 33 the power drops from 1 to 0.5 and the rest jumps from -0.2929 to 0.1895. Record 1 of the
    // cosine's table equals record 65 of the first, since -sin A and cos A are the cosine and sine
    // of A + pi/2.
    const Row32 rows32[] = {
        {vyr::sinCosTable_32f, 0, {0, 0, 0, 0x3F800000}},
        {vyr::sinCosTable_32f, 1, {0xB99DE7DF, 0x3CC90AB0, 0xB005C998, 0x3F800000}},
        {vyr::sinCosTable_32f, 32, {0xBE95F61A, 0x3F3504F3, 0x324FE77A, 0x3F800000}},
        {vyr::sinCosTable_32f, 33, {0x3E4216EB, 0x3F396842, 0xB2810007, 0x3F000000}},
        {vyr::sinCosTable_32f, 50, {0x3DB1F34F, 0x3F710908, 0x321ED0DD, 0x3E800000}},
        {vyr::sinCosTable_32f, 63, {0xBBDBD541, 0x3F7FEC43, 0x3084CD0D, 0x3D000000}},
        {vyr::sinCosTable_32f, 64, {0, 0x3F800000, 0, 0}},
        {vyr::sinCosTable_32f, 65, {0x3BDBD541, 0x3F7FEC43, 0x3084CD0D, 0xBD000000}},
        {vyr::sinCosTable_32f, 128, {0, 0, 0, 0xBF800000}},
        {vyr::sinCosTable_32f, 255, {0xB99DE7DF, 0xBCC90AB0, 0x3005C998, 0x3F800000}},
        // the cosine's table: {-sin A - F3, cos A, rest of cos A, pow2(-sin A)}
        {vyr::cosAngleTable_32f, 0, {0, 0x3F800000, 0, 0}},
        {vyr::cosAngleTable_32f, 1, {0x3BDBD541, 0x3F7FEC43, 0x3084CD0D, 0xBD000000}},
        {vyr::cosAngleTable_32f, 64, {0, 0, 0, 0xBF800000}},
        {vyr::cosAngleTable_32f, 128, {0, 0xBF800000, 0, 0}},
    };
    for (const auto& r : rows32)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(bits(r.table[r.j][k]), r.f[k]) << "j=" << r.j << " field " << k;
}

// ---------------------------------------------------------------- reduction

struct ReduceCase {
    double x;
    int q;
    uint64_t hi;      // 0: checked against MPFR only
    // The short and the full form may differ in the low word, so each has its own expected value.
    // A zero loShort demands +0 for both signs of x.
    uint64_t loShort, loFull;
    // False leaves both low words unchecked for the case.
    bool checkLo;
};

TEST(TrigReduce, KnownValues) {
    // The cases spread over the magnitudes that the reduction treats differently, from 2^17 up to
    // the largest double.
    const ReduceCase cases[] = {
        {131072.0, 3, 0x3FA58E8EC12C0AA8ull, 0, 0x3C495C955AFD3E7Bull, true},
        {8388608.0, 2, 0xBFDC9B6498C1137Full, 0, 0, false},
        {1073741824.0, 0, 0xBFE54A767D1830EEull, 0xBC8C66F200000000ull, 0xBC8C66F200000000ull, true},
        {1e22, 3, 0x3FE19EAB99633CD8ull, 0xBC6269E100000000ull, 0xBC6269E100000000ull, true},
        {DBL_MAX, 2, 0xBF7453020FF06B39ull, 0xBC1AFAD140000000ull, 0xBC1AFAD140000000ull, true},
    };
    for (const auto& c : cases) {
        for (int sgn : {1, -1}) {
            const double x = sgn * c.x;
            double s[2], f[2];
            const int qs = vyr::trigReduceShort_64f(x, s);
            const int qf = vyr::trigReduce_64f(x, f);
            // Negating x negates N, and the mask brings it back to 0 to 3: 3 becomes 1, while 0
            // and 2 stay.
            const int q = sgn > 0 ? c.q : (-c.q) & 3;
            EXPECT_EQ(qs, q) << hex(x);
            EXPECT_EQ(qf, q) << hex(x);
            EXPECT_EQ(s[0], sgn * f64(c.hi)) << hex(x) << " got " << hex(s[0]);
            EXPECT_EQ(f[0], s[0]) << hex(x);
            if (c.checkLo) {
                // The zero is handled apart because sgn * 0.0 would be -0 for negative x, and the
                // bit comparison expects +0 there.
                EXPECT_EQ(bits(s[1]), c.loShort == 0 ? 0 : bits(sgn * f64(c.loShort))) << hex(x) << " got " << hex(s[1]);
                EXPECT_EQ(bits(f[1]), bits(sgn * f64(c.loFull))) << hex(x) << " got " << hex(f[1]);
            }
        }
    }
    // Values given in decimal.
    double r[2];
    // 12800 / (pi/2) is about 8148.73, so N is 8149 and the quadrant 1. The remainder is negative
    // because N was rounded up. For 1e6, N is 636620, a multiple of 4, hence quadrant 0.
    EXPECT_EQ(vyr::trigReduceShort_64f(12800.0, r), 1);
    EXPECT_NEAR(r[0], -0.4192670516125501, 1e-16);
    EXPECT_EQ(vyr::trigReduceShort_64f(1e6, r), 0);
    EXPECT_NEAR(r[0], -0.357564167085735, 1e-15);
}

// Both forms against MPFR: the quadrant exactly, the full form's pair to far
// beyond double precision, the short form's high part within one rounding.
TEST(TrigReduce, AgainstMpfrInEveryRegime) {
    std::vector<double> xs = sampleBits(12800.0, 8388607.0, 3000, 11) +        // regime A
                             sampleBits(8388608.0, 1073741823.0, 3000, 12) +   // regime B
                             sampleBits(1073741824.0, DBL_MAX, 6000, 13);      // table-driven
    // Regime and chunk boundaries.
    for (double b : {8388608.0, 1073741824.0, 0x1p+25, 0x1p+26, 0x1p+50, 0x1p+51, 0x1p+1000}) {
        // The boundary itself and the doubles directly below and above it, so a comparison that is
        // off by one value changes at least one of the three.
        xs.push_back(b);
        xs.push_back(nextafter(b, 0.0));
        xs.push_back(nextafter(b, INFINITY));
    }
    // The quadrant for a reduced product between 2 and 4, where reading the
    // integer part from the raw bit pattern goes wrong (true quadrant 2).
    xs.push_back(f64(0x57B107574002E1F6ull));
    // The maxima start at the value log2RelError gives for an exact match.
    double worstFull = -1000, worstShort = -1000;
    std::string worstAt;
    for (double x0 : xs) {
        for (double x : {x0, -x0}) {
            ExactReduction ex(x);
            double f[2], s[2];
            const int qf = vyr::trigReduce_64f(x, f);
            const int qs = vyr::trigReduceShort_64f(x, s);
            // The quadrants are asserted first: with a different N the remainders would differ by
            // a multiple of pi/2 and their comparison would say nothing.
            ASSERT_EQ(qf, ex.q) << hex(x);
            ASSERT_EQ(qs, ex.q) << hex(x);
            // The low word must vanish when added to the high one, so the high word alone is
            // already the rounded remainder.
            EXPECT_EQ(f[0] + f[1], f[0]) << "not normalised at " << hex(x);
            // Both forms share the high word; they may differ only in what they return beneath it.
            EXPECT_EQ(s[0], f[0]) << hex(x);
            const double ef = log2RelError(f[0], f[1], ex.r);
            // Only the high word is judged here, as the short form's low word can be zero.
            const double es = log2RelError(s[0], 0.0, ex.r);
            if (ef > worstFull) { worstFull = ef; worstAt = hex(x); }
            worstShort = std::max(worstShort, es);
            // Biased exponent 1052 covers magnitudes below 2^30. There the short form returns a
            // low word of +0; from 2^30 on it must return the same low word as the full form. The
            // mask removes the sign bit, so negative x is classed by magnitude.
            if ((bits(x) >> 52 & 0x7FF) <= 1052) EXPECT_EQ(bits(s[1]), 0u) << hex(x);
            else EXPECT_EQ(bits(s[1]), bits(f[1])) << hex(x);
        }
    }
    // Relative error of the remainder: the full pair well beyond 2^-53, the
    // high part alone within about one rounding.
    EXPECT_LT(worstFull, -70) << worstAt;
    // Rounding to nearest alone gives a relative error of at most 2^-53, so half a bit is allowed
    // on top.
    EXPECT_LT(worstShort, -52.5);
    RecordProperty("worstFullLog2", std::to_string(worstFull));
    std::printf("reduction: worst relative error full 2^%.1f, high part 2^%.1f\n", worstFull, worstShort);
}

TEST(TrigReduce, QuadrantFixForSmallIntegerPart) {
    // Here the reduced product's integer part is 2: quadrant 2, remainder
    // giving sin x = 0.02717..., not quadrant 1 (sin about 0.9996).
    const double x = f64(0x57B107574002E1F6ull);
    double r[2];
    EXPECT_EQ(vyr::trigReduce_64f(x, r), 2);
    mpfr_t s, xx;
    // MPFR reduces the argument itself, so this reference does not depend on ExactReduction.
    mpfr_inits2(256, s, xx, (mpfr_ptr)0);
    mpfr_set_d(xx, x, MPFR_RNDN);
    mpfr_sin(s, xx, MPFR_RNDN);
    // sin x = -sin(r) in quadrant 2
    EXPECT_NEAR(-sin(r[0]), mpfr_get_d(s, MPFR_RNDN), 1e-15);
    // This checks the reference and not the library: it fixes the sine that separates quadrant 2
    // from quadrant 1.
    EXPECT_NEAR(mpfr_get_d(s, MPFR_RNDN), 0.02717, 1e-5);
    mpfr_clears(s, xx, (mpfr_ptr)0);
}

// ---------------------------------------------------------------- large paths, doubles

TEST(LargeReduce64, RemainderAgainstMpfr) {
    // All arguments are positive; the sign is the business of the callers of largeReduce_64f.
    std::vector<double> xs = sampleBits(0x1p-19, DBL_MAX, 20000, 21) + sampleBits(0x1p-30, 0x1p-19, 200, 22);
    xs.push_back(1e22);
    xs.push_back(1e300);
    xs.push_back(DBL_MAX);
    double worst = -1000;
    std::string worstAt;
    // Both numbers are reused for each lane, and want is overwritten several times within one
    // pass.
    mpfr_t ex, want;
    mpfr_inits2(256, ex, want, (mpfr_ptr)0);
    for (size_t i = 0; i < xs.size(); i += 4) {
        double in[4];
        // The last block is filled up by repeating the final value when the count is not a
        // multiple of four.
        for (int k = 0; k < 4; ++k) in[k] = xs[std::min(i + k, xs.size() - 1)];
        __m128i j;
        vyr::F64x4 hi, lo;
        vyr::largeReduce_64f(_mm256_loadu_pd(in), j, hi, lo);
        alignas(32) double h[4], l[4];
        alignas(16) int32_t jj[4];
        _mm256_store_pd(h, hi);
        _mm256_store_pd(l, lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(jj), j);
        for (int k = 0; k < 4; ++k) {
            // The index counts steps of pi/256 around the full circle, so it must lie in 0 to 511
            // before it can select a table record.
            ASSERT_GE(jj[k], 0);
            ASSERT_LT(jj[k], 512);
            // Rounding to the nearest step leaves at most half of one, pi/512 or about 0.00614;
            // the factor allows for rounding at the edge.
            EXPECT_LE(fabs(h[k]), 3.1415926535897931 / 512 * 1.0001) << hex(in[k]);
            // in - j*pi/256 reduced modulo 2pi must equal hi + lo.
            reduceTwoPi(ex, in[k]);
            // Removes the angle the index stands for, which leaves what hi + lo should be, up to a
            // full turn.
            mpfr_const_pi(want, MPFR_RNDN);
            mpfr_mul_si(want, want, jj[k], MPFR_RNDN);
            mpfr_div_ui(want, want, 256, MPFR_RNDN);
            mpfr_sub(ex, ex, want, MPFR_RNDN);
            // bring into (-pi, pi]
            mpfr_const_pi(want, MPFR_RNDN);
            // Doubling want turns pi into 2*pi, which is then subtracted. As this changes want, it
            // has to be computed afresh for the test at the lower end.
            if (mpfr_cmp(ex, want) > 0) { mpfr_mul_2ui(want, want, 1, MPFR_RNDN); mpfr_sub(ex, ex, want, MPFR_RNDN); }
            mpfr_const_pi(want, MPFR_RNDN);
            mpfr_neg(want, want, MPFR_RNDN);
            // Here want is -pi, and subtracting its double adds a full turn. This happens for
            // instance with index 511 and an angle just below zero: -0.006 - 6.271 is about -6.277
            // and comes back to about 0.006.
            if (mpfr_cmp(ex, want) <= 0) { mpfr_mul_2ui(want, want, 1, MPFR_RNDN); mpfr_sub(ex, ex, want, MPFR_RNDN); }
            // Measured relative to the remainder, so arguments close to a multiple of pi/256 are
            // the hardest ones.
            const double e = log2RelError(h[k], l[k], ex);
            if (e > worst) { worst = e; worstAt = hex(in[k]); }
        }
    }
    mpfr_clears(ex, want, (mpfr_ptr)0);
    EXPECT_LT(worst, -60) << worstAt;
    std::printf("largeReduce_64f: worst relative error of the remainder 2^%.1f at %s\n", worst, worstAt.c_str());
}

namespace {

// Reduces the magnitude only and puts the sign back at the end, as the sine is odd. Using signbit
// in place of a comparison with zero makes -0.0 return -0.0.
double sinLarge64(double x) {
    __m128i j;
    vyr::F64x4 hi, lo;
    const vyr::F64x4 a(fabs(x));
    vyr::largeReduce_64f(a, j, hi, lo);
    const double s = vyr::trigsimd::lane0(vyr::sinTableEval_64f(j, hi, lo));
    return std::signbit(x) ? -s : s;
}

// Returns the table index that the reduction chose for lane 0.
int index64(double a) {
    __m128i j;
    vyr::F64x4 hi, lo;
    vyr::largeReduce_64f(vyr::F64x4(a), j, hi, lo);
    return _mm_cvtsi128_si32(j);
}

}  // namespace

TEST(LargeReduce64, SineKnownValues) {
    // The index already locates the result: 334 stands for 334*pi/256, about 4.099, whose sine is
    // about -0.818, close to the value expected for 1e300 below.
    EXPECT_EQ(index64(1e300), 334);
    EXPECT_EQ(index64(1e22), 429);
    EXPECT_EQ(index64(DBL_MAX), 256);
    {
        __m128i j;
        vyr::F64x4 hi, lo;
        vyr::largeReduce_64f(vyr::F64x4(DBL_MAX), j, hi, lo);
        // For DBL_MAX the index 256 stands for pi, and sin(pi + r) = -sin r, so this negative
        // remainder leads to the positive sine 0.00496 checked further down.
        EXPECT_EQ(vyr::trigsimd::lane0(hi), -0.004961975150787273);
        // An argument below half a step gets index 0 and must come through the reduction
        // unchanged.
        vyr::largeReduce_64f(vyr::F64x4(0x1p-19), j, hi, lo);
        EXPECT_EQ(_mm_cvtsi128_si32(j), 0);
        EXPECT_EQ(vyr::trigsimd::lane0(hi), 0x1p-19);
    }
    // These are exact comparisons of doubles, so a change in the order of operations that moves
    // the last bit fails here.
    EXPECT_EQ(sinLarge64(1e300), -0.8178819121159085);
    EXPECT_EQ(sinLarge64(1e22), -0.8522008497671888);
    EXPECT_EQ(sinLarge64(DBL_MAX), 0.004961954789184062);
    EXPECT_EQ(sinLarge64(1e-5), 9.999999999833334e-06);
    EXPECT_EQ(bits(sinLarge64(0.0)), 0u);
    // The sign of this zero comes from sinLarge64, which hands only the magnitude to the
    // reduction.
    EXPECT_EQ(bits(sinLarge64(-0.0)), bits(-0.0));
}

TEST(LargeReduce64, CosineKnownValuesAndSymmetry) {
    using vyr::cosLargeArg_64f;
    EXPECT_EQ(bits(cosLargeArg_64f(1.0)), 0x3FE14A280FB5068Cull);
    EXPECT_EQ(bits(cosLargeArg_64f(1e22)), 0x3FE0BE2CEF01C8F4ull);
    EXPECT_EQ(bits(cosLargeArg_64f(DBL_MAX)), 0xBFEFFFE62ECFAB75ull);
    // cos(2^-20) is about 1 - 2^-41. The step below 1 is 2^-53, so this lies 2^12 steps down,
    // which gives the ending F000.
    EXPECT_EQ(bits(cosLargeArg_64f(0x1p-20)), 0x3FEFFFFFFFFFF000ull);
    EXPECT_EQ(bits(cosLargeArg_64f(0.0)), 0x3FF0000000000000ull);
    EXPECT_EQ(bits(cosLargeArg_64f(f64(1))), 0x3FF0000000000000ull);
    // Unlike the sine helper above, cosLargeArg_64f receives the signed argument and has to ignore
    // the sign itself.
    for (double x : sampleBits(0x1p-30, DBL_MAX, 5000, 31))
        ASSERT_EQ(bits(cosLargeArg_64f(-x)), bits(cosLargeArg_64f(x))) << hex(x);
}

TEST(LargeReduce64, AccuracyOfSineAndCosine) {
    const std::vector<double> xs = sampleBits(0x1p-30, DBL_MAX, 60000, 41);
    // measureWith expects a routine over arrays, so the lambda applies the element form to one
    // value at a time.
    UlpReport s = measureWith([](const double* in, double* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = sinLarge64(in[i]);
    }, xs, mpfr1(mpfr_sin));
    UlpReport c = measureWith([](const double* in, double* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = vyr::cosLargeArg_64f(in[i]);
    }, xs, mpfr1(mpfr_cos));
    std::cout << "large sin64: " << s << "\nlarge cos64: " << c << "\n";
    EXPECT_LE(s.maxUlp, 1.0) << s.worst;
    EXPECT_LE(c.maxUlp, 1.0) << c.worst;
}

TEST(LargeReduce64, BlockAndElementFormsAgree) {
    const std::vector<double> xs = sampleBits(0x1p-25, DBL_MAX, 4000, 51);
    for (size_t i = 0; i + 4 <= xs.size(); i += 4) {
        // The result of a value must not depend on the form that computed it or on the lane it was
        // in; both are compared by encoding.
        alignas(32) double out[4];
        _mm256_store_pd(out, vyr::cosLargeArg_64f(vyr::F64x4(_mm256_loadu_pd(&xs[i]))));
        for (int k = 0; k < 4; ++k) ASSERT_EQ(bits(out[k]), bits(vyr::cosLargeArg_64f(xs[i + k]))) << hex(xs[i + k]);
    }
}

// ---------------------------------------------------------------- large paths, singles

namespace {
// Passes the signed value on without restoring the sign afterwards, in contrast to sinLarge64,
// which explains the +0 expected for -0.0f below.
float sinLarge32(float x) { return vyr::sinLargeArg_32f(x); }
}

TEST(LargeReduce32, KnownValues) {
    EXPECT_EQ(bits(sinLarge32(f32(0x7F7FFFFF))), 0xBF0599B3u);
    EXPECT_EQ(bits(sinLarge32(1e10f)), 0xBEF99A64u);
    // Differs from the line above in the sign bit only, so the reduction treats both signs alike.
    EXPECT_EQ(bits(sinLarge32(-1e10f)), 0x3EF99A64u);
    EXPECT_EQ(bits(sinLarge32(10000.0f)), 0xBE9C797Du);
    EXPECT_EQ(bits(sinLarge32(0.0f)), 0u);
    EXPECT_EQ(bits(sinLarge32(-0.0f)), 0u);  // j = 0, r = -0, and the sum gives +0
    // A subnormal must survive the scaling and table steps without being rounded or flushed.
    EXPECT_EQ(bits(sinLarge32(f32(0x00000005))), 0x00000005u);
    EXPECT_EQ(bits(sinLarge32(1e-7f)), bits(1e-7f));

    using vyr::cosLargeArg_32f;
    EXPECT_EQ(bits(cosLargeArg_32f(1.0f)), 0x3F0A5140u);
    EXPECT_EQ(bits(cosLargeArg_32f(f32(0x461C4001))), 0xBF73ACDDu);
    EXPECT_EQ(bits(cosLargeArg_32f(f32(0x7F7FFFFF))), 0x3F5A5F96u);
    EXPECT_EQ(bits(cosLargeArg_32f(1e-7f)), 0x3F800000u);
    for (float x : sampleBits(1e-30f, FLT_MAX, 20000, 61))
        ASSERT_EQ(bits(cosLargeArg_32f(-x)), bits(cosLargeArg_32f(x))) << hex(x);
}

TEST(LargeReduce32, IndexAndRemainder) {
    // j and r for lanes of every exponent against MPFR: x = 2pi*j/256 + r + rLo.
    const std::vector<float> xs = sampleBits(1e-6f, FLT_MAX, 4000, 71);
    mpfr_t ex, p;
    mpfr_inits2(256, ex, p, (mpfr_ptr)0);
    double worst = 0;
    // Only full blocks of eight are processed; a shorter rest would be skipped.
    for (size_t i = 0; i + 8 <= xs.size(); i += 8) {
        vyr::I32x8 j;
        vyr::F32x8 r, rLo;
        vyr::trig32::largeReduce_32f(_mm256_loadu_ps(&xs[i]), j, r, rLo);
        alignas(32) int32_t jj[8];
        alignas(32) float rr[8], ll[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(jj), j.raw());
        _mm256_store_ps(rr, r);
        _mm256_store_ps(ll, rLo);
        for (int k = 0; k < 8; ++k) {
            // A full turn has 256 steps in single precision, twice as coarse as the 512 of the
            // double form.
            ASSERT_GE(jj[k], 0);
            ASSERT_LT(jj[k], 256);
            // Half a step is pi/256, about 0.01227.
            EXPECT_LE(fabsf(rr[k]), 0.0123f) << hex(xs[i + k]);
            // The conversion to double is exact, so the reference sees precisely the single that
            // was reduced.
            reduceTwoPi(ex, double(xs[i + k]));
            mpfr_const_pi(p, MPFR_RNDN);
            // The factor 2 turns the step 2*pi/256 into a multiple of pi, which the division by
            // 256 completes.
            mpfr_mul_si(p, p, 2 * jj[k], MPFR_RNDN);
            mpfr_div_ui(p, p, 256, MPFR_RNDN);
            mpfr_sub(ex, ex, p, MPFR_RNDN);
            mpfr_const_pi(p, MPFR_RNDN);
            // The wrap into (-pi, pi] works as in the double test, with p recomputed each time
            // because it is doubled when a wrap occurs.
            if (mpfr_cmp(ex, p) > 0) { mpfr_mul_2ui(p, p, 1, MPFR_RNDN); mpfr_sub(ex, ex, p, MPFR_RNDN); }
            mpfr_const_pi(p, MPFR_RNDN);
            mpfr_neg(p, p, MPFR_RNDN);
            if (mpfr_cmp(ex, p) <= 0) { mpfr_mul_2ui(p, p, 1, MPFR_RNDN); mpfr_sub(ex, ex, p, MPFR_RNDN); }
            // absolute error of r + rLo, in units of 2^-40
            mpfr_sub_d(ex, ex, double(rr[k]), MPFR_RNDN);
            // The two words are subtracted one after the other from the 256-bit value; added as
            // singles first, the low word would be lost.
            mpfr_sub_d(ex, ex, double(ll[k]), MPFR_RNDN);
            // This error is absolute, since a single-precision result near a zero of the sine
            // depends on how far down the remainder is carried.
            worst = std::max(worst, fabs(mpfr_get_d(ex, MPFR_RNDN)));
        }
    }
    mpfr_clears(ex, p, (mpfr_ptr)0);
    // The remainder is carried to about 2^-45 absolute (far below the
    // 2^-24 * |r| that a single would give).
    EXPECT_LT(worst, 0x1p-40);
    std::printf("largeReduce_32f: worst absolute error of the remainder %g\n", worst);
}

TEST(LargeReduce32, AccuracyOfSineAndCosine) {
    const std::vector<float> xs = sampleBits(1e-30f, FLT_MAX, 200000, 81);
    UlpReport s = measureWith([](const float* in, float* out, int32_t n) {
        int32_t i = 0;
        // Full groups of eight go through the vector form and what remains through the element
        // form. The next test shows that both give equal bits, so the mixture does not blur the
        // measurement.
        for (; i + 8 <= n; i += 8) _mm256_storeu_ps(out + i, vyr::sinLargeArg_32f(vyr::F32x8(_mm256_loadu_ps(in + i))));
        for (; i < n; ++i) out[i] = vyr::sinLargeArg_32f(in[i]);
    }, xs, mpfr1(mpfr_sin));
    UlpReport c = measureWith([](const float* in, float* out, int32_t n) {
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) _mm256_storeu_ps(out + i, vyr::cosLargeArg_32f(vyr::F32x8(_mm256_loadu_ps(in + i))));
        for (; i < n; ++i) out[i] = vyr::cosLargeArg_32f(in[i]);
    }, xs, mpfr1(mpfr_cos));
    std::cout << "large sin32: " << s << "\nlarge cos32: " << c << "\n";
    EXPECT_LE(s.maxUlp, 1.0) << s.worst;
    EXPECT_LE(c.maxUlp, 1.0) << c.worst;
}

TEST(LargeReduce32, BlockAndElementFormsAgree) {
    const std::vector<float> xs = sampleBits(1e-10f, FLT_MAX, 8000, 91);
    for (size_t i = 0; i + 8 <= xs.size(); i += 8) {
        alignas(32) float s[8], c[8];
        // One loaded vector feeds both functions, and each lane is then compared with the element
        // form for the same value.
        const vyr::F32x8 v = _mm256_loadu_ps(&xs[i]);
        _mm256_store_ps(s, vyr::sinLargeArg_32f(v));
        _mm256_store_ps(c, vyr::cosLargeArg_32f(v));
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(bits(s[k]), bits(vyr::sinLargeArg_32f(xs[i + k]))) << hex(xs[i + k]);
            ASSERT_EQ(bits(c[k]), bits(vyr::cosLargeArg_32f(xs[i + k]))) << hex(xs[i + k]);
        }
    }
}

// ---------------------------------------------------------------- element routines

TEST(TrigElem, SpecialValues) {
    // Holds the argument, the expected result and the expected status, with both numbers given as
    // encodings.
    struct C32 {
        uint32_t x, want;
        VyrStatus st;
    };
    // An infinity of either sign gives the same negative quiet NaN and status 19. A NaN gives
    // status 0 and keeps its sign and payload with the quiet bit set: 0xFF800001 becomes
    // 0xFFC00001.
    for (const C32& c : {C32{0x7F800000, 0xFFC00000, 19}, C32{0xFF800000, 0xFFC00000, 19},
                         C32{0x7FC00001, 0x7FC00001, 0}, C32{0xFF800001, 0xFFC00001, 0}}) {
        // The slots start at 5 so that a routine that failed to write its result would be noticed.
        float x = f32(c.x), r = 5.0f, s = 5.0f, co = 5.0f;
        EXPECT_EQ(vyr::trigSpecialElem_32f(&x, &r), c.st) << std::hex << c.x;
        EXPECT_EQ(bits(r), c.want) << std::hex << c.x;
        EXPECT_EQ(vyr::sinCosElem_32f(&x, &s, &co), c.st);
        EXPECT_EQ(bits(s), c.want);
        EXPECT_EQ(bits(co), c.want);
    }
    struct C64 {
        uint64_t x, want;
        VyrStatus st;
    };
    for (const C64& c : {C64{0x7FF0000000000000ull, 0xFFF8000000000000ull, 19},
                         C64{0xFFF0000000000000ull, 0xFFF8000000000000ull, 19},
                         C64{0x7FF8000000000123ull, 0x7FF8000000000123ull, 0},
                         C64{0xFFF0000000000001ull, 0xFFF8000000000001ull, 0}}) {
        double x = f64(c.x), r = 5, s = 5, co = 5, si = 5;
        EXPECT_EQ(vyr::trigSpecialElem_64f(&x, &r), c.st);
        EXPECT_EQ(bits(r), c.want);
        EXPECT_EQ(vyr::sinCosElem_64f(&x, &s, &co), c.st);
        EXPECT_EQ(bits(s), c.want);
        EXPECT_EQ(bits(co), c.want);
        EXPECT_EQ(vyr::sinElem_64f(&x, &si), c.st);
        EXPECT_EQ(bits(si), c.want);
    }
    double inf = INFINITY, r = 0;
    // The infinity case for cosElem_64f, which the loop above does not call.
    EXPECT_EQ(vyr::cosElem_64f(&inf, &r), 19);
    EXPECT_EQ(bits(r), 0xFFF8000000000000ull);
    // Finite arguments: status 0, the slot untouched.
    for (float x : {0.0f, 1.0f, -3e38f}) {
        // The 7 must still be there afterwards: status 0 with an untouched slot is how
        // trigSpecialElem_32f leaves a finite argument to its caller.
        float r32 = 7.0f;
        EXPECT_EQ(vyr::trigSpecialElem_32f(&x, &r32), 0);
        EXPECT_EQ(r32, 7.0f);
    }
    for (double x : {0.0, 1e300}) {
        double r64 = 7.0;
        EXPECT_EQ(vyr::trigSpecialElem_64f(&x, &r64), 0);
        EXPECT_EQ(r64, 7.0);
    }
    // The infinity's NaN raises invalid.
    clearMxcsrFlags();
    // The flags are sticky and the infinities above have raised invalid already, so without the
    // clearing just before this the check would prove nothing.
    float fi = INFINITY, fr;
    vyr::trigSpecialElem_32f(&fi, &fr);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

TEST(TrigElem, AccuracyForSetAsideArguments) {
    const std::vector<double> xs = sampleBits(8388608.0, DBL_MAX, 30000, 101) +
                                   sampleBits(-DBL_MAX, -8388608.0, 10000, 102) +
                                   sampleBits(131072.0, 8388608.0, 5000, 103);
    // Turns a routine with two outputs into the one-output form that measureWith needs; which
    // selects the sine (0) or the cosine. The inner lambda copies f and which, because it outlives
    // the call of run.
    auto run = [](VyrStatus (*f)(const double*, double*, double*), int which) {
        return [f, which](const double* in, double* out, int32_t n) {
            for (int32_t i = 0; i < n; ++i) {
                double s, c;
                f(&in[i], &s, &c);
                out[i] = which == 0 ? s : c;
            }
        };
    };
    UlpReport s = measureWith(run(vyr::sinCosElem_64f, 0), xs, mpfr1(mpfr_sin));
    UlpReport c = measureWith(run(vyr::sinCosElem_64f, 1), xs, mpfr1(mpfr_cos));
    // The single-result routines are measured on the same arguments, so the four reports can be
    // compared with one another.
    UlpReport s1 = measureWith([](const double* in, double* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i) vyr::sinElem_64f(&in[i], &out[i]);
    }, xs, mpfr1(mpfr_sin));
    UlpReport c1 = measureWith([](const double* in, double* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i) vyr::cosElem_64f(&in[i], &out[i]);
    }, xs, mpfr1(mpfr_cos));
    std::cout << "sinCosElem_64f sin: " << s << "\nsinCosElem_64f cos: " << c << "\nsinElem_64f: " << s1
              << "\ncosElem_64f: " << c1 << "\n";
    // These routines serve the 26-bit entries and the set-aside elements;
    // the joint routine's reconstruction keeps about a bit more than the
    // single-result order, whose last steps round twice more.
    EXPECT_LE(s.maxUlp, 2.0) << s.worst;
    EXPECT_LE(c.maxUlp, 2.0) << c.worst;
    EXPECT_LE(s1.maxUlp, 8.0) << s1.worst;
    EXPECT_LE(c1.maxUlp, 8.0) << c1.worst;

    // Singles from 10000 up; between 10000 and 2^17 without the outer reduction.
    const std::vector<float> fs = sampleBits(10000.0f, FLT_MAX, 40000, 104) + sampleBits(-FLT_MAX, -10000.0f, 10000, 105);
    // The same adapter for singles, with the routine fixed and only the output selectable.
    auto run32 = [](int which) {
        return [which](const float* in, float* out, int32_t n) {
            for (int32_t i = 0; i < n; ++i) {
                float s, c;
                vyr::sinCosElem_32f(&in[i], &s, &c);
                out[i] = which == 0 ? s : c;
            }
        };
    };
    UlpReport fs1 = measureWith(run32(0), fs, mpfr1(mpfr_sin));
    UlpReport fc1 = measureWith(run32(1), fs, mpfr1(mpfr_cos));
    std::cout << "sinCosElem_32f sin: " << fs1 << "\nsinCosElem_32f cos: " << fc1 << "\n";
    EXPECT_LE(fs1.maxUlp, 1.0) << fs1.worst;
    EXPECT_LE(fc1.maxUlp, 1.0) << fc1.worst;

    // x and -x: opposite sines, equal cosines.
    for (double x : sampleBits(8388608.0, DBL_MAX, 2000, 106)) {
        double sp, cp, sn, cn, ce1, ce2;
        const double nx = -x;
        vyr::sinCosElem_64f(&x, &sp, &cp);
        vyr::sinCosElem_64f(&nx, &sn, &cn);
        vyr::cosElem_64f(&x, &ce1);
        vyr::cosElem_64f(&nx, &ce2);
        // Compared by value, so a zero of either sign would be accepted. The cosine of the joint
        // routine and that of cosElem_64f are each compared with themselves at -x, not with each
        // other.
        ASSERT_EQ(sp, -sn) << hex(x);
        ASSERT_EQ(cp, cn) << hex(x);
        ASSERT_EQ(ce1, ce2) << hex(x);
    }
}

// ------------------------------------------------------------------ method pins
// Both forms of the reduction in the Cody-Waite regimes against a scalar
// model, every exponent from 12800 up to 2^30, denser where the four-part
// regime hands over to the five-part one (biased exponent 1045 | 1046).
TEST(TrigReduce, CodyWaiteBitsOfTheModel) {
    // The second sample lies around 2^23, whose biased exponent is 1046, and so on both sides of
    // the handover.
    std::vector<double> xs = sampleBits(12800.0, 1073741823.0, 4000, 81) + sampleBits(0x1p22, 0x1p24, 2000, 82);
    for (double x : {0x1p22, nextafter(0x1p22, 0.0), 0x1p23, nextafter(0x1p23, 0.0), nextafter(0x1p30, 0.0),
                     12800.0, 131072.0, 1e6})
        xs.push_back(x);
    // The count is fixed before the loop because the loop appends to the same vector; reading the
    // size in the condition would never let it end.
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
    // differ counts inputs where the library departs from the model, telling those where the place
    // of the handover changes the model's own result.
    int differ = 0, telling = 0;
    for (double x : xs) {
        double want[2], full[2], shrt[2], near[2];
        const int q = trigmodel::reduceCodyWaite(x, want);
        const int qFull = vyr::trigReduce_64f(x, full);
        const int qShort = vyr::trigReduceShort_64f(x, shrt);
        // The full form must match the model in both words. The short form must match in the high
        // word and return a low word of exactly +0.
        const bool same = q == qFull && bits(want[0]) == bits(full[0]) && bits(want[1]) == bits(full[1]) &&
                          q == qShort && bits(want[0]) == bits(shrt[0]) && bits(shrt[1]) == 0;
        // The counter advances for every mismatch, but only the first four are reported one by
        // one.
        if (!same && differ++ < 4) ADD_FAILURE() << "x=" << hex(x) << " q " << qFull << " want " << q;
        // Runs the model again with 1046 as its third argument and compares it with the run above,
        // independently of the library.
        const int qNear = trigmodel::reduceCodyWaite(x, near, 1046);
        telling += qNear != q || bits(near[0]) != bits(want[0]) || bits(near[1]) != bits(want[1]);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(telling, 20);  // the regime boundary shows in these inputs
}
