// Hyperbolic tangent, single and double, every accuracy: tables, special
// values, symmetry, the mode guard of the 24-bit variant, and accuracy
// against MPFR.
#include <math.h>

#include <iostream>

#include "hyperbolic/hyp_tables.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace tab = vyr::hyptab;

namespace {

using Fn32 = UnaryVariant<float>;
// 0: bounded by the relative error 2^-26 instead
using Fn64 = UnaryVariant<double>;

const Fn32 kTanh32[] = {
    {"A11", vyrsTanh_32f_A11, 4.0},  // the method of A21
    {"A21", vyrsTanh_32f_A21, 4.0},
    {"A24", vyrsTanh_32f_A24, 1.0},
};
const Fn64 kTanh64[] = {
    {"A26", vyrsTanh_64f_A26, 0.0},
    {"A50", vyrsTanh_64f_A50, 4.0},
    {"A53", vyrsTanh_64f_A53, 1.0},
};

// ------------------------------------------------------------ tables
// The last records are exactly 1; the rows given for each table agree with
// ours as functions on their intervals (each row is a fit of its own).
TEST(TanhTables, Rows) {
    for (const double(*t)[4] : {tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21}) {
        EXPECT_EQ(t[133][0], 1.0);
        EXPECT_EQ(t[133][1], 0.0);
        EXPECT_EQ(t[133][2], 0.0);
        EXPECT_EQ(t[133][3], 0.0);
        EXPECT_EQ(t[0][0], 0.0);
    }
    EXPECT_NE(tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21);
    EXPECT_EQ(memcmp(tab::tanhCubicTable_32f_A11, tab::tanhCubicTable_32f_A21, sizeof(double[134][4])), 0);
    struct Cubic {
        int k;
        double lo, hi, c[4];
    };
    const Cubic given[] = {
        {0, 0, 0.03125, {0, 1.0000000080972835, -3.8282289125186144e-06, -0.33309708258468135}},
        {1, 0.03125, 0.033203125, {-1.8473839563304073e-08, 1.0000021512359671, -8.9060316132629438e-05, -0.33195076126442213}},
        {65, 0.5, 0.53125, {-0.011511449029576034, 1.0870595674131109, -0.23759291968477239, -0.084023589396289525}},
        {132, 9.5, 10, {0.99998998351648494, 2.9174104711285036e-06, -2.8394934003075231e-07, 9.2331927454019049e-09}},
    };
    for (const Cubic& g : given)
        for (int i = 0; i <= 16; ++i) {
            const double a = g.lo + (g.hi - g.lo) * i / 16;
            const double* o = tab::tanhCubicTable_32f_A11[g.k];
            const double ours = ((o[3] * a + o[2]) * a + o[1]) * a + o[0];
            const double theirs = ((g.c[3] * a + g.c[2]) * a + g.c[1]) * a + g.c[0];
            EXPECT_LE(fabs(ours - theirs), 1.5e-7 * tanh(a) + 1e-300) << g.k << " " << a;
        }

    const double(*p32)[7] = tab::tanhPieceTable_32f();
    EXPECT_EQ(p32[26][0], 1.0);
    for (int k = 1; k < 7; ++k) EXPECT_EQ(p32[26][k], 0.0);
    EXPECT_EQ(p32[0][0], 0.0);
    struct Piece {
        int k;
        double lo, hi, c[7];
    };
    const Piece pieces[] = {
        {0, 0, 0.125, {0, 1.0000000000965834, -5.5761989111658212e-08, -0.33332811536435064, -0.00017871682066632896, 0.13610485446766843, -0.019881317678173079}},
        {13, 1, 1.25, {0.010129890425879345, 0.91979929744439415, 0.27090066831866394, -0.83506904327505127, 0.53405197356917644, -0.15668473304807845, 0.018466102503395459}},
        {25, 8, 10, {0.99758203214635166, 0.0015078285922746656, -0.0003930435469050952, 5.4795559491202845e-05, -4.307563496220413e-06, 1.809828683198534e-07, -3.1741788757216728e-09}},
    };
    for (const Piece& g : pieces)
        for (int i = 0; i <= 16; ++i) {
            const double a = g.lo + (g.hi - g.lo) * i / 16;
            double ours = 0, theirs = 0;
            for (int k = 6; k >= 0; --k) {
                ours = ours * a + p32[g.k][k];
                theirs = theirs * a + g.c[k];
            }
            EXPECT_LE(fabs(ours - theirs), 2e-8 * tanh(a)) << g.k << " " << a;
        }

    for (const double(*t)[16] : {tab::tanhPieceTable_64f_A26, tab::tanhPieceTable_64f_A50, tab::tanhPieceTable_64f_A53}) {
        EXPECT_EQ(memcmp(t, tab::tanhPieceTable_64f_A26, sizeof(double[60][16])), 0);
        EXPECT_EQ(t[59][1], 1.0);
        for (int f = 2; f <= 12; ++f) EXPECT_EQ(t[59][f], 0.0);
        EXPECT_EQ(t[0][1], 0.0);
        EXPECT_EQ(t[0][2], 1.0);
        EXPECT_EQ(t[1][12], -0.1328125);
        EXPECT_EQ(t[30][12], -1.6875);
        EXPECT_EQ(t[58][12], -18.530773732699249);
        for (int k = 0; k < 60; ++k) {
            EXPECT_EQ(t[k][13], 1.0);
            EXPECT_EQ(t[k][14], 0.0);
            EXPECT_EQ(t[k][15], 0.0);
        }
    }
    // The given constant terms: d0 as given, tlo within 1e-20 of the given.
    const double(*t)[16] = tab::tanhPieceTable_64f_A53;
    EXPECT_EQ(t[1][1], 0.13203707039220292);
    EXPECT_EQ(t[1][2], 0.98256621204224448);
    EXPECT_EQ(t[30][1], 0.93382804322259172);
    EXPECT_EQ(t[30][2], 0.12796518569106533);
    // d0 + tlo is tanh(centre) within about 2e-19 of it, ours and the given.
    EXPECT_NEAR(t[1][0], 1.2486633753371638e-18, 2e-19 * 0.132);
    EXPECT_NEAR(t[30][0], 1.8272491354538344e-17, 2e-19 * 0.934);
    EXPECT_NEAR(t[58][1] + t[58][0], 0.99999999999999978 + 6.1570692644619891e-17, 2e-19);
}

// ------------------------------------------------------------ special values
TEST(Tanh32, Cases) {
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
        SCOPED_TRACE(f.name);
        checkCasesUnary(f.fn, cases);
        checkCasesUnary(f.fn, cases, -0.5f);
    }
}

TEST(Tanh64, Cases) {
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
    for (size_t i = 0; i < xs.size(); ++i) nx[i] = -xs[i];
    for (const auto& f : kTanh32) {
        std::vector<float> a(xs.size()), b(xs.size());
        f.fn(xs.data(), a.data(), int32_t(xs.size()));
        f.fn(nx.data(), b.data(), int32_t(xs.size()));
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
    std::vector<float> a(xs.size()), b(xs.size());
    vyrsTanh_32f_A11(xs.data(), a.data(), int32_t(xs.size()));
    vyrsTanh_32f_A21(xs.data(), b.data(), int32_t(xs.size()));
    EXPECT_EQ(memcmp(a.data(), b.data(), xs.size() * 4), 0);
    std::vector<double> c(ys.size()), d(ys.size());
    vyrsTanh_64f_A26(ys.data(), c.data(), int32_t(ys.size()));
    vyrsTanh_64f_A50(ys.data(), d.data(), int32_t(ys.size()));
    EXPECT_EQ(memcmp(c.data(), d.data(), ys.size() * 8), 0);
}

// A24: a NaN or an infinity in a block of four leaves the other three
// results as they are without it.
TEST(Tanh32, A24SpecialBlockKeepsTheOthers) {
    const float base[8] = {0.3f, -1.7f, 5.0f, 9.99f, 0.01f, -0.2f, 2.5f, -7.0f};
    float ref[8];
    ASSERT_EQ(vyrsTanh_32f_A24(base, ref, 8), vyrOk);
    for (uint32_t sp : {0x7FC00000u, 0x7F800001u, 0xFF800000u, 0x7F800000u})
        for (int lane = 0; lane < 8; ++lane) {
            float in[8], out[8];
            memcpy(in, base, sizeof in);
            in[lane] = f32(sp);
            ASSERT_EQ(vyrsTanh_32f_A24(in, out, 8), vyrOk);
            for (int k = 0; k < 8; ++k)
                if (k != lane) EXPECT_EQ(bits(out[k]), bits(ref[k])) << hex(f32(sp)) << " lane " << lane;
        }
}

// The 24-bit single variant computes under rounding to nearest whatever
// the caller set and gives back the caller's MXCSR; the others follow the
// caller's rounding.
TEST(Tanh, ModeGuardOfA24Only) {
    std::vector<float> xs = sampleUniform(-9.0f, 9.0f, 4096, 8);
    std::vector<double> ys = sampleUniform(-19.0, 19.0, 4096, 8);
    for (const auto& f : kTanh32) {
        std::vector<float> near(xs.size()), zero(xs.size());
        f.fn(xs.data(), near.data(), int32_t(xs.size()));
        uint32_t after;
        {
            MxcsrScope rz(kDefaultMxcsr | kRoundZero | kFtz | kInexact);
            f.fn(xs.data(), zero.data(), int32_t(xs.size()));
            after = mxcsr();
        }
        int differ = 0;
        for (size_t i = 0; i < xs.size(); ++i) differ += bits(near[i]) != bits(zero[i]);
        if (f.fn == vyrsTanh_32f_A24) {
            EXPECT_EQ(differ, 0);
            EXPECT_EQ(after, kDefaultMxcsr | kRoundZero | kFtz | kInexact);
        } else {
            EXPECT_GT(differ, 0) << f.name;
        }
    }
    for (const auto& f : kTanh64) {
        std::vector<double> near(ys.size()), zero(ys.size());
        f.fn(ys.data(), near.data(), int32_t(ys.size()));
        {
            MxcsrScope rz(kDefaultMxcsr | kRoundZero);
            f.fn(ys.data(), zero.data(), int32_t(ys.size()));
        }
        int differ = 0;
        for (size_t i = 0; i < ys.size(); ++i) differ += bits(near[i]) != bits(zero[i]);
        EXPECT_GT(differ, 0) << f.name;
    }
}

TEST(Tanh, NeverReports) {
    std::vector<float> a = {0.0f, f32(0x7F800000), f32(0x7FC00000), 1e38f, -3.0f, f32(0x00000001), 12.0f, 0.5f, 2.0f};
    std::vector<double> b = {0.0, f64(0x7FF0000000000000), f64(0x7FF8000000000000), 1e308, -3.0, f64(1), 30.0, 0.5, 2.0};
    ReportRecorder rec;
    std::vector<float> ra(a.size());
    std::vector<double> rb(b.size());
    for (const auto& f : kTanh32) EXPECT_EQ(f.fn(a.data(), ra.data(), int32_t(a.size())), vyrOk);
    for (const auto& f : kTanh64) EXPECT_EQ(f.fn(b.data(), rb.data(), int32_t(b.size())), vyrOk);
    EXPECT_TRUE(rec.reports().empty());
    EXPECT_EQ(vyrsTanh_32f_A24(nullptr, ra.data(), 0), vyrErrBadLength);
    EXPECT_EQ(vyrsTanh_32f_A24(nullptr, ra.data(), 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsTanh_32f_A24(a.data(), nullptr, 1), vyrErrNullPointer);
}

// ------------------------------------------------------------ accuracy
TEST(Tanh32, Accuracy) {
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
    const std::vector<double> pos = sampleBits(f64(1), 21.0, 150000, 1) + sampleUniform(0.0, 21.0, 150000, 2) +
                                    sampleUniform(0.0, 0.2, 30000, 3);
    const std::vector<double> xs = pos + negated(pos);
    CachingRef1 ref(mpfr_tanh);  // shared by the three accuracies
    for (const auto& f : kTanh64) {
        UlpReport rep = measureUnary(f.fn, xs, ref.ref());
        std::cout << "Tanh_64f_" << f.name << ": " << rep << "\n";
        if (f.maxUlp > 0) EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
        else EXPECT_LE(rep.maxRel, ldexp(1.0, -26)) << f.name << ": " << rep;
    }
}

}  // namespace
