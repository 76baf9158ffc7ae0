// Hyperbolic tangent, single and double, every accuracy: tables, special
// values, symmetry, the mode guard of the 24-bit variant, and accuracy
// against MPFR.
#include <math.h>

#include <iostream>

#include "hyperbolic/hyp_tables.h"
#include "support/hyper_model.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::hyptab;

namespace {

// The comma expression discards what installWatchdog returns and keeps true, so the call runs
// while the globals are initialised, before the first TEST body starts.
const bool kWatchdog = (hyptest::installWatchdog(120), true);

using Fn32 = UnaryVariant<float>;
// 0: bounded by the relative error 2^-26 instead
using Fn64 = UnaryVariant<double>;

// The third value is the largest error, in units of the last place, that the Accuracy test accepts
// for the variant.
const Fn32 kTanh32[] = {
    {"A11", vyrsTanh_32f_A11, 4.0},  // the method of A21
    {"A21", vyrsTanh_32f_A21, 4.0},
    {"A24", vyrsTanh_32f_A24, 1.0},
};
// The 0.0 of A26 is a switch and not a limit of zero: Tanh64 Accuracy tests maxUlp > 0 and takes
// the relative bound for this entry.
const Fn64 kTanh64[] = {
    {"A26", vyrsTanh_64f_A26, 0.0},
    {"A50", vyrsTanh_64f_A50, 4.0},
    {"A53", vyrsTanh_64f_A53, 1.0},
};

// ------------------------------------------------------------ tables
// The rows given for each table are in it exactly (compared by encoding);
// the copies of each table are equal and distinct.
TEST(TanhTables, GivenRowsAreExact) {
    // Comparing encodings tells -0 from +0 and admits no tolerance. Only as many fields as the
    // list holds are compared, so a short list leaves the rest of the record untested. The field
    // number in the message counts from the pointer passed in, which matters for the tail check
    // below, where field 0 is field 13 of the record.
    auto expectRow = [](const char* table, int k, const double* ours, std::initializer_list<double> given) {
        int f = 0;
        for (double g : given) {
            EXPECT_EQ(bits(ours[f]), bits(g)) << table << " record " << k << " field " << f;
            ++f;
        }
    };
    // This compares the addresses of the two tables and the next line their contents: A11 and A21
    // must own separate copies of 134 records of four doubles, 4288 bytes each.
    EXPECT_NE(tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21);
    EXPECT_EQ(memcmp(tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21, sizeof(double[134][4])), 0);
    for (const double(*t)[4] : {tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21}) {
        // Record 0 shows the field order, ascending powers of x: 0, about 1, about 0 and about
        // -1/3, the start of the series x - x^3/3.
        expectRow("cubic", 0, t[0], {0, 1.0000000080972835, -3.8282289125186144e-06, -0.33309708258468135});
        expectRow("cubic", 1, t[1],
                  {-1.8473839563304073e-08, 1.0000021512359671, -8.9060316132629438e-05, -0.33195076126442213});
        expectRow("cubic", 65, t[65],
                  {-0.011511449029576034, 1.0870595674131109, -0.23759291968477239, -0.084023589396289525});
        expectRow("cubic", 132, t[132],
                  {0.99998998351648494, 2.9174104711285036e-06, -2.8394934003075231e-07, 9.2331927454019049e-09});
        // The last record is the constant 1, so whatever argument is put into its polynomial comes
        // out as 1.
        expectRow("cubic", 133, t[133], {1, 0, 0, 0});
    }

    const double(*p32)[7] = tab::tanhPieceTable_32f();
    expectRow("piece32", 0, p32[0],
              {0, 1.0000000000965834, -5.5761989111658212e-08, -0.33332811536435064, -0.00017871682066632896,
               0.13610485446766843, -0.019881317678173079});
    expectRow("piece32", 13, p32[13],
              {0.010129890425879345, 0.91979929744439415, 0.27090066831866394, -0.83506904327505127,
               0.53405197356917644, -0.15668473304807845, 0.018466102503395459});
    expectRow("piece32", 25, p32[25],
              {0.99758203214635166, 0.0015078285922746656, -0.0003930435469050952, 5.4795559491202845e-05,
               -4.307563496220413e-06, 1.809828683198534e-07, -3.1741788757216728e-09});
    // As in the cubic table, the last record is the constant 1.
    expectRow("piece32", 26, p32[26], {1, 0, 0, 0, 0, 0, 0});

    for (const double(*t)[16] : {tab::tanhPieceTable_64f_A26, tab::tanhPieceTable_64f_A50, tab::tanhPieceTable_64f_A53}) {
        // On the first pass this compares the A26 table with itself; the other two passes show
        // that A50 and A53 hold the same 60 records of 16 doubles.
        EXPECT_EQ(memcmp(t, tab::tanhPieceTable_64f_A26, sizeof(double[60][16])), 0);
        expectRow("piece64", 0, t[0],
                  {0, 0, 1, -2.2641324065961031e-14, -0.33333333332733495, -6.1657913857114935e-10,
                   0.13333336553530611, -9.6680215638798597e-07, -0.053950559160515929, -0.00020089404395508289,
                   0.023253339490596985, -0.0053200028115862903, 0});
        // Fields 1 and 12 belong together: field 12 is the negated centre of the piece and field 1
        // is tanh there. Here the centre is 0.1328125 and tanh of it is 0.132037. Field 0 holds
        // the part of that value too small for field 1, and field 2 the slope 1 - tanh^2, about
        // 0.98257. Changing one of these alone breaks the piece.
        expectRow("piece64", 1, t[1],
                  {1.2486633753371638e-18, 0.13203707039220292, 0.98256621204224448, -0.12973516410442201,
                   -0.31039221968554859, 0.084228334061286894, 0.11417761546709672, -0.046034792851159481,
                   -0.040958016017993704, 0.022899219705835677, 0.014030516357845817, -0.01071246110873285,
                   -0.1328125});
        expectRow("piece64", 30, t[30],
                  {1.8272491354538344e-17, 0.93382804322259172, 0.12796518569106533, -0.11949747895450315,
                   0.068935035045090687, -0.024540975900801058, 0.0027823772881166481, 0.0029265638291633427,
                   -0.0023993059830619222, 0.00097256690690952167, -0.00016455450822125157,
                   -7.8515279846699121e-05, -1.6875});
        expectRow("piece64", 58, t[58],
                  {6.1570692644619891e-17, 0.99999999999999978, 3.2094782472250759e-16, -3.2094782471034977e-16,
                   2.1396520500284237e-16, -1.0698260284680292e-16, 4.2793269043350788e-17,
                   -1.4264419580749163e-17, 4.0737000299658215e-18, -1.0184389399752018e-18,
                   2.3287912461042189e-19, -4.6556039649086543e-20, -18.530773732699249});
        // With centre 0 and zero coefficients this record also yields 1 for any finite argument.
        expectRow("piece64", 59, t[59], {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Every record ends in 1.0 and two zeros.
        for (int k = 0; k < 60; ++k) expectRow("piece64 tail", k, t[k] + 13, {1, 0, 0});
    }
}

// ------------------------------------------------------------ special values
TEST(Tanh32, Cases) {
    // Subnormals come back unchanged because the x^3/3 term vanishes next to x. At 10 the distance
    // from 1 is about 2e^-20 = 4.1e-9, less than half a step below 1 (2^-25 = 3.0e-8), so the
    // result is exactly 1. A signalling NaN gets its quiet bit and keeps sign and payload:
    // 0x7F812345 becomes 0x7FC12345. Infinities and NaNs still return vyrOk.
    const std::vector<Case1<float>> cases = {
        {0.0f, 0.0f, vyrOk},
        {-0.0f, -0.0f, vyrOk},
        {f32(0x00000001), f32(0x00000001), vyrOk},
        {f32(0x807FFFFF), f32(0x807FFFFF), vyrOk},
        {10.0f, 1.0f, vyrOk},
        {-10.0f, -1.0f, vyrOk},
        {1e30f, 1.0f, vyrOk},
        {f32(0x7F7FFFFF), 1.0f, vyrOk},
        {-f32(0x7F7FFFFF), -1.0f, vyrOk},
        {f32(0x7F800000), 1.0f, vyrOk},
        {f32(0xFF800000), -1.0f, vyrOk},
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},
        {f32(0xFF812345), f32(0xFFC12345), vyrOk},
    };
    for (const auto& f : kTanh32) {
        // The trace adds the variant's name to failures raised inside checkCasesUnary, which is
        // not given the name.
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, -0.5f);
    }
}

TEST(Tanh64, Cases) {
    // The same reasoning in double: at 20 the distance from 1 is about 2e^-40 = 8.5e-18, below
    // half a step (2^-54 = 5.6e-17), so 1.0 is exact. For 1e-200 the cube underflows and x itself
    // is the result. The quiet bit of a double NaN is 0x0008000000000000, as the last two rows
    // show.
    const std::vector<Case1<double>> cases = {
        {0.0, 0.0, vyrOk},
        {-0.0, -0.0, vyrOk},
        {f64(1), f64(1), vyrOk},
        {f64(0x800FFFFFFFFFFFFF), f64(0x800FFFFFFFFFFFFF), vyrOk},
        {1e-200, 1e-200, vyrOk},
        {20.0, 1.0, vyrOk},
        {-20.0, -1.0, vyrOk},
        {1e300, 1.0, vyrOk},
        {f64(0x7FEFFFFFFFFFFFFF), 1.0, vyrOk},
        {f64(0xFFE0000000000000), -1.0, vyrOk},
        {f64(0x7FF0000000000000), 1.0, vyrOk},
        {f64(0xFFF0000000000000), -1.0, vyrOk},
        {f64(0x7FF8000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0x7FF0000000012345), f64(0x7FF8000000012345), vyrOk},
        {f64(0xFFF0000000000001), f64(0xFFF8000000000001), vyrOk},
    };
    for (const auto& f : kTanh64) {
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
    }
}

// Under rounding to nearest -x gives exactly the negation of the result for
// x; the equal names give equal bits.
TEST(Tanh, OddAndEqualNames) {
    std::vector<float> xs = sampleBits(1e-30f, 30.0f, 60000, 5);
    std::vector<float> nx(xs.size());
    // Negating in place order keeps index i of both inputs on the same magnitude, which the
    // comparison by index below depends on.
    for (size_t i = 0; i < xs.size(); ++i) nx[i] = -xs[i];
    for (const auto& f : kTanh32) {
        std::vector<float> a(xs.size()), b(xs.size());
        f.fn(xs.data(), a.data(), int32_t(xs.size()));
        f.fn(nx.data(), b.data(), int32_t(xs.size()));
        // The XOR flips the sign bit only, so the other 31 bits must agree exactly. An ASSERT
        // leaves the whole test at the first mismatch, and the comparison of the equal names
        // further down then does not run.
        for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(a[i]) ^ 0x80000000u, bits(b[i])) << f.name << hex(xs[i]);
    }
    std::vector<double> ys = sampleBits(1e-300, 40.0, 60000, 6);
    std::vector<double> ny(ys.size());
    for (size_t i = 0; i < ys.size(); ++i) ny[i] = -ys[i];
    for (const auto& f : kTanh64) {
        std::vector<double> a(ys.size()), b(ys.size());
        f.fn(ys.data(), a.data(), int32_t(ys.size()));
        f.fn(ny.data(), b.data(), int32_t(ys.size()));
        for (size_t i = 0; i < ys.size(); ++i)
            ASSERT_EQ(bits(a[i]) ^ 0x8000000000000000ull, bits(b[i])) << f.name << hex(ys[i]);
    }
    // A11 and A21 must agree in each bit over the whole sample. A24 is left out here, since its
    // method differs and it promises 1 unit instead of 4.
    std::vector<float> a(xs.size()), b(xs.size());
    vyrsTanh_32f_A11(xs.data(), a.data(), int32_t(xs.size()));
    vyrsTanh_32f_A21(xs.data(), b.data(), int32_t(xs.size()));
    EXPECT_EQ(memcmp(a.data(), b.data(), xs.size() * 4), 0);
    // A26 and A50 share one method too, although kTanh64 holds them to different bounds; a change
    // to only one of them fails here.
    std::vector<double> c(ys.size()), d(ys.size());
    vyrsTanh_64f_A26(ys.data(), c.data(), int32_t(ys.size()));
    vyrsTanh_64f_A50(ys.data(), d.data(), int32_t(ys.size()));
    EXPECT_EQ(memcmp(c.data(), d.data(), ys.size() * 8), 0);
}

// A24: a NaN or an infinity in a block of four leaves the other three
// results as they are without it.
TEST(Tanh32, A24SpecialBlockKeepsTheOthers) {
    // Eight values make two blocks of four, so a special value can be placed in each lane of
    // either block.
    const float base[8] = {0.3f, -1.7f, 5.0f, 9.99f, 0.01f, -0.2f, 2.5f, -7.0f};
    float ref[8];
    // The reference run has no special value in it and is the yardstick for the 32 runs below.
    ASSERT_EQ(vyrsTanh_32f_A24(base, ref, 8), vyrOk);
    // A quiet NaN, a signalling NaN and both infinities, each tried in all eight lanes.
    for (uint32_t sp : {0x7FC00000u, 0x7F800001u, 0xFF800000u, 0x7F800000u})
        for (int lane = 0; lane < 8; ++lane) {
            float in[8], out[8];
            memcpy(in, base, sizeof in);
            in[lane] = f32(sp);
            ASSERT_EQ(vyrsTanh_32f_A24(in, out, 8), vyrOk);
            // The lane that holds the special value is skipped; what it must return is covered by
            // the Cases test.
            for (int k = 0; k < 8; ++k)
                if (k != lane) EXPECT_EQ(bits(out[k]), bits(ref[k])) << hex(f32(sp)) << " lane " << lane;
        }
}

// The 24-bit single variant computes under rounding to nearest whatever
// the caller set and gives back the caller's MXCSR; the others follow the
// caller's rounding.
TEST(Tanh, ModeGuardOfA24Only) {
    // The ranges end just before the results become exactly 1, so rounding has something to act
    // on. At 9 the distance from 1 is about 3.05e-8, slightly over the half step 2^-25 = 2.98e-8.
    // For doubles at 19 it is about 6.3e-17 against 5.55e-17.
    std::vector<float> xs = sampleUniform(-9.0f, 9.0f, 4096, 8);
    std::vector<double> ys = sampleUniform(-19.0, 19.0, 4096, 8);
    for (const auto& f : kTanh32) {
        std::vector<float> near(xs.size()), zero(xs.size());
        f.fn(xs.data(), near.data(), int32_t(xs.size()));
        uint32_t after;
        {
            // The inexact flag is set in advance along with the rounding and flush bits, so a
            // guard that dropped any of them would show up in the comparison of the whole
            // register.
            MxcsrScope rz(kDefaultMxcsr | kRoundZero | kFtz | kInexact);
            f.fn(xs.data(), zero.data(), int32_t(xs.size()));
            // The register has to be read while the scope is still alive; after the closing brace
            // it would no longer show what the call left behind.
            after = mxcsr();
        }
        int differ = 0;
        for (size_t i = 0; i < xs.size(); ++i) differ += bits(near[i]) != bits(zero[i]);
        // The variant is recognised by its function pointer, so renaming the label in kTanh32 does
        // not affect this branch.
        if (f.fn == vyrsTanh_32f_A24) {
            EXPECT_EQ(differ, 0);
            EXPECT_EQ(after, kDefaultMxcsr | kRoundZero | kFtz | kInexact);
        } else {
            // One differing result is enough. It also proves that the sample can reveal a change
            // of rounding, without which the zero demanded of A24 would mean little.
            EXPECT_GT(differ, 0) << f.name;
        }
    }
    for (const auto& f : kTanh64) {
        std::vector<double> near(ys.size()), zero(ys.size());
        f.fn(ys.data(), near.data(), int32_t(ys.size()));
        {
            // None of the double variants has a guard, so the register afterwards is not examined
            // here, only that the results move with the rounding.
            MxcsrScope rz(kDefaultMxcsr | kRoundZero);
            f.fn(ys.data(), zero.data(), int32_t(ys.size()));
        }
        int differ = 0;
        for (size_t i = 0; i < ys.size(); ++i) differ += bits(near[i]) != bits(zero[i]);
        EXPECT_GT(differ, 0) << f.name;
    }
}

TEST(Tanh, NeverReports) {
    // Nine elements are two blocks of four and one left over, so A24 meets special values both in
    // a full block and next to ordinary ones.
    std::vector<float> a = {0.0f, f32(0x7F800000), f32(0x7FC00000), 1e38f, -3.0f, f32(0x00000001), 12.0f, 0.5f, 2.0f};
    std::vector<double> b = {0.0, f64(0x7FF0000000000000), f64(0x7FF8000000000000), 1e308, -3.0, f64(1), 30.0, 0.5, 2.0};
    // The recorder has to exist before the calls it is meant to observe.
    ReportRecorder rec;
    std::vector<float> ra(a.size());
    std::vector<double> rb(b.size());
    for (const auto& f : kTanh32) EXPECT_EQ(f.fn(a.data(), ra.data(), int32_t(a.size())), vyrOk);
    for (const auto& f : kTanh64) EXPECT_EQ(f.fn(b.data(), rb.data(), int32_t(b.size())), vyrOk);
    // This is checked ahead of the three calls with bad arguments, so it speaks for the numeric
    // runs alone.
    EXPECT_TRUE(rec.reports().empty());
    // The source is null and the length is 0, and the length error wins: the length is tested
    // before the pointers. The next two calls use length 1 to reach the pointer test for source
    // and destination in turn.
    EXPECT_EQ(vyrsTanh_32f_A24(nullptr, ra.data(), 0), vyrErrBadLength);
    EXPECT_EQ(vyrsTanh_32f_A24(nullptr, ra.data(), 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsTanh_32f_A24(a.data(), nullptr, 1), vyrErrNullPointer);
}

// ------------------------------------------------------------ accuracy
TEST(Tanh32, Accuracy) {
    // The sample starts at the smallest subnormal and ends past 10, where the result is 1. The
    // extra range runs from about 0.0293 to 0.0352, on both sides of 0.03125 (0x3D000000).
    const std::vector<float> pos = sampleBits(f32(0x00000001), 10.5f, 100000, 1) +
                                   sampleUniform(0.0f, 10.5f, 100000, 2) +
                                   allFloats(0x3CF00000, 0x3D100000, 61);  // around the first boundary
    const std::vector<float> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_tanh);  // shared by the three accuracies
    for (const auto& f : kTanh32) {
        UlpReport rep = measureUnary(f.fn, xs, ref.ref());
        std::cout << "Tanh_32f_" << f.name << ": " << rep << "\n";
        EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
}

TEST(Tanh64, Accuracy) {
    // The third sample adds density below 0.2, where the boundaries at 0.125 and 0.140625 lie and
    // where tanh x is still close to x.
    const std::vector<double> pos = sampleBits(f64(1), 21.0, 150000, 1) + sampleUniform(0.0, 21.0, 150000, 2) +
                                    sampleUniform(0.0, 0.2, 30000, 3);
    const std::vector<double> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_tanh);  // shared by the three accuracies
    for (const auto& f : kTanh64) {
        UlpReport rep = measureUnary(f.fn, xs, ref.ref());
        std::cout << "Tanh_64f_" << f.name << ": " << rep << "\n";
        // A limit of 0 selects the relative bound 2^-26, about 1.5e-8, in place of units of the
        // last place.
        if (f.maxUlp > 0) EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
        else EXPECT_LE(rep.maxRel, ldexp(1.0, -26)) << f.name << ": " << rep;
    }
}

}  // namespace

// ------------------------------------------------------------ method pins
namespace {

// All four roundings with subnormals kept, then nearest and upward again with flushing of results
// and inputs, which changes what tiny arguments give.
const uint32_t kModes[] = {kDefaultMxcsr, kDefaultMxcsr | kRoundUp, kDefaultMxcsr | kRoundDown,
                           kDefaultMxcsr | kRoundZero, kDefaultMxcsr | kFtz | kDaz,
                           kDefaultMxcsr | kRoundUp | kFtz | kDaz};

// The double methods bit for bit against their scalar models, in the
// caller's modes (no guard): each side of the screen bounds 2^-512 and
// 1.125 2^1023 (the tiny side differs between the two paths under directed
// rounding), each side of record boundaries, and wide samples.
TEST(Tanh64, FollowsItsMethod) {
    std::vector<double> pins;
    // Most values are a boundary with its neighbour, such as 0.125, 0.140625, 16 and 20.
    // 0x1FF0000000000000 is 2^-512 and 0x7FE2000000000000 is 1.125 * 2^1023. Subnormals, infinity,
    // both kinds of NaN and zero complete the list.
    for (uint64_t b : {0x1FF0000000000000ull, 0x1FEFFFFFFFFFFFFFull, 0x1FF0000000000001ull, 0x2000000000000000ull,
                       0x0010000000000000ull, 0x000FFFFFFFFFFFFFull, 0x0000000000000001ull, 0x3FC0000000000000ull,
                       0x3FBFFFFFFFFFFFFFull, 0x3FC2000000000000ull, 0x3FC1FFFFFFFFFFFFull, 0x4030000000000000ull,
                       0x402FFFFFFFFFFFFFull, 0x4032000000000000ull, 0x4033FFFFFFFFFFFFull, 0x4034000000000000ull,
                       0x7FE0000000000000ull, 0x7FE1FFFFFFFFFFFFull, 0x7FE2000000000000ull, 0x7FDFFFFFFFFFFFFFull,
                       0x7FEFFFFFFFFFFFFFull, 0x7FF0000000000000ull, 0x7FF8000000000001ull, 0x7FF0000000000001ull,
                       0x4032888AAC4D7E7Aull, 0x0000000000000000ull})
        pins.push_back(f64(b));
    std::vector<double> more = sampleBits(1e-160, 25.0, 40000, 31);
    for (double v : sampleUniform(0.0, 20.0, 20000, 32)) more.push_back(v);
    // Indices 1, 4, 7 and so on turn negative, so neighbouring elements carry different signs and
    // blocks are mixed.
    for (size_t k = 1; k < more.size(); k += 3) more[k] = -more[k];
    const std::vector<double> in = hyptest::mixed(pins, more);
    // comp goes straight to the scalar model and is true only for A53; T is the table of the entry
    // under test, so each model run reads the same copy as its entry.
    struct V {
        const char* name;
        VyrStatus (*fn)(const double*, double*, int32_t);
        bool comp;
        const double (*T)[16];
    };
    const V vs[] = {{"A26", vyrsTanh_64f_A26, false, tab::tanhPieceTable_64f_A26},
                    {"A50", vyrsTanh_64f_A50, false, tab::tanhPieceTable_64f_A50},
                    {"A53", vyrsTanh_64f_A53, true, tab::tanhPieceTable_64f_A53}};
    for (uint32_t mode : kModes)
        for (const V& v : vs) {
            // The scope covers the entry and the model alike, because bitDifferences runs both
            // inside it. The model therefore has to round in the caller's mode too, and must not
            // be evaluated beforehand.
            MxcsrScope scope(mode);
            std::string what;
            const int n = hyptest::bitDifferences(
                v.fn, in, [&](double x) { return hypmodel::tanh64(x, v.comp, v.T); }, &what);
            EXPECT_EQ(n, 0) << v.name << " mxcsr 0x" << std::hex << mode << what;
        }
}

TEST(Tanh32, A11FollowsItsMethod) {
    std::vector<float> pins;
    // In single precision the boundaries are 0.03125, 0.033203125, 8 and 10, and at the upper end
    // 2^127 and 1.0625 * 2^127, most of them with the value just below.
    for (uint32_t b : {0x3D000000u, 0x3CFFFFFFu, 0x3D080000u, 0x3D07FFFFu, 0x41000000u, 0x40FFFFFFu, 0x41200000u,
                       0x411FFFFFu, 0x7F000000u, 0x7F07FFFFu, 0x7F080000u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00001u,
                       0x7F800001u, 0x00000001u, 0x00800000u, 0x00000000u})
        pins.push_back(f32(b));
    std::vector<float> more = sampleBits(1e-30f, 12.0f, 40000, 33);
    for (float v : sampleUniform(0.0f, 10.0f, 20000, 34)) more.push_back(v);
    for (size_t k = 1; k < more.size(); k += 3) more[k] = -more[k];
    const std::vector<float> in = hyptest::mixed(pins, more);
    for (uint32_t mode : kModes)
        for (auto fn : {vyrsTanh_32f_A11, vyrsTanh_32f_A21}) {
            MxcsrScope scope(mode);
            std::string what;
            EXPECT_EQ(hyptest::bitDifferences(fn, in, hypmodel::tanh32A11, &what), 0)
                << "mxcsr 0x" << std::hex << mode << what;
        }
}

}  // namespace
