// Pow, single and double precision, every accuracy: the C99 special values
// with their statuses and NaN choice, the edge cases of the vector methods,
// the screen and report protocol, the tables' known rows, and accuracy
// against MPFR (with large |y ln x|).
#include <gtest/gtest.h>
#include <math.h>

#include <limits>
#include <random>

#include "explog/pow_special.h"
#include "explog/pow_table.h"
#include "support/explog_model.h"
#include "support/vyrtest.h"
#include "vyrmtk4.h"

using namespace vyrtest;

namespace {

using Fn32 = BinaryFn<float>;
using Fn64 = BinaryFn<double>;

const BinaryVariant<float> kAll32[] = {{"A11", vyrsPow_32f_A11}, {"A21", vyrsPow_32f_A21}, {"A24", vyrsPow_32f_A24}};
const BinaryVariant<double> kAll64[] = {{"A26", vyrsPow_64f_A26}, {"A50", vyrsPow_64f_A50}, {"A53", vyrsPow_64f_A53}};

// ------------------------------------------------------------ C99 special values
// The rows of C99 F.9.4.4 (plus the NaN choice), for one element type.
template <class T>
std::vector<Case2<T>> c99Cases() {
    using std::numeric_limits;
    const T inf = numeric_limits<T>::infinity();
    const T z = T(0), nz = -T(0);
    const VyrStatus D = vyrWarnDomain;
    // NaNs: a quiet one with a payload, a signalling one, a negative quiet one.
    T qnan, snan, nqnan, qsnan, qnan2;
    if constexpr (sizeof(T) == 4) {
        qnan = f32(0x7FC00123), snan = f32(0x7F800123), nqnan = f32(0xFFC00456);
        qsnan = f32(0x7FC00123), qnan2 = f32(0x7FC00777);
    } else {
        qnan = f64(0x7FF8000000000123ull), snan = f64(0x7FF0000000000123ull);
        nqnan = f64(0xFFF8000000000456ull), qsnan = f64(0x7FF8000000000123ull);
        qnan2 = f64(0x7FF8000000000777ull);
    }
    const T dnan = sizeof(T) == 4 ? T(kNan32) : T(kNan64);
    return {
        // pow(+-0, y), y < 0 odd integer: +-inf, domain
        {z, T(-3), inf, D}, {nz, T(-3), -inf, D}, {nz, T(-1), -inf, D},
        // y < 0 and not an odd integer (finite or -inf): +inf, domain
        {z, T(-2), inf, D}, {nz, T(-2), inf, D}, {z, T(-0.5), inf, D}, {nz, T(-0.5), inf, D},
        {z, -inf, inf, D}, {nz, -inf, inf, D}, {nz, T(-1e30), inf, D},
        // y > 0 odd integer: +-0; otherwise +0
        {z, T(3), z, 0}, {nz, T(3), nz, 0}, {nz, T(1), nz, 0},
        {z, T(2), z, 0}, {nz, T(2), z, 0}, {nz, T(0.5), z, 0}, {z, inf, z, 0}, {nz, inf, z, 0},
        // pow(-1, +-inf) = 1; pow(+1, y) = 1 for any y; pow(x, +-0) = 1 for any x
        {T(-1), inf, T(1), 0}, {T(-1), -inf, T(1), 0},
        {T(1), T(3), T(1), 0}, {T(1), T(-0.5), T(1), 0}, {T(1), inf, T(1), 0}, {T(1), -inf, T(1), 0},
        {T(1), qnan, T(1), 0}, {T(1), snan, T(1), 0}, {T(1), nqnan, T(1), 0},
        {T(5), z, T(1), 0}, {T(5), nz, T(1), 0}, {T(-5), z, T(1), 0}, {inf, z, T(1), 0},
        {-inf, nz, T(1), 0}, {z, z, T(1), 0}, {qnan, z, T(1), 0}, {snan, nz, T(1), 0},
        // pow(x < 0 finite, y finite non-integer): the default NaN, domain
        {T(-2), T(0.5), dnan, D}, {T(-1), T(0.5), dnan, D}, {T(-8), T(1) / T(3), dnan, D},
        {T(-0.25), T(-2.5), dnan, D},
        // pow(x, -inf): +inf for |x| < 1, +0 for |x| > 1; pow(x, +inf) the other way
        {T(0.5), -inf, inf, 0}, {T(-0.5), -inf, inf, 0}, {T(2), -inf, z, 0}, {T(-2), -inf, z, 0},
        {T(0.5), inf, z, 0}, {T(-0.5), inf, z, 0}, {T(2), inf, inf, 0}, {T(-2), inf, inf, 0},
        // pow(-inf, y)
        {-inf, T(-3), nz, 0}, {-inf, T(-2), z, 0}, {-inf, T(-0.5), z, 0},
        {-inf, T(3), -inf, 0}, {-inf, T(2), inf, 0}, {-inf, T(2.5), inf, 0},
        // pow(+inf, y)
        {inf, T(-1), z, 0}, {inf, T(-0.5), z, 0}, {inf, T(0.5), inf, 0}, {inf, T(3), inf, 0},
        // NaN operands: x's NaN when x is one, else y's, quietened
        {qnan, T(2), qnan, 0}, {snan, T(2), qsnan, 0}, {nqnan, T(-1), nqnan, 0},
        {T(2), qnan2, qnan2, 0}, {T(2), snan, qsnan, 0}, {T(-1), nqnan, nqnan, 0},
        {z, qnan, qnan, 0}, {inf, qnan2, qnan2, 0},
        {qnan, qnan2, qnan, 0}, {qnan2, nqnan, qnan2, 0}, {snan, qnan2, qsnan, 0}, {qnan2, snan, qnan2, 0},
        // negative bases with integer exponents
        {T(-2), T(3), T(-8), 0}, {T(-2), T(2), T(4), 0}, {T(-1), T(3), T(-1), 0}, {T(-1), T(4), T(1), 0},
        {T(-0.5), T(-3), T(-8), 0},
    };
}

TEST(Pow, C99SpecialValues32) {
    for (const auto& f : kAll32) {
        SCOPED_TRACE(f.name);
        checkCasesBinary(f.fn, c99Cases<float>(), 2.0f, 0.5f);
    }
}
TEST(Pow, C99SpecialValues64) {
    for (const auto& f : kAll64) {
        SCOPED_TRACE(f.name);
        checkCasesBinary(f.fn, c99Cases<double>(), 2.0, 0.5);
    }
}

// ------------------------------------------------------------ edge cases
TEST(Pow, ArgumentChecks) {
    float a[4] = {1, 2, 3, 4}, d[4] = {9, 9, 9, 9};
    double da[4] = {1, 2, 3, 4}, dd[4] = {9, 9, 9, 9};
    for (const auto& f : kAll32) {
        EXPECT_EQ(f.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(a, a, d, -1), vyrErrBadLength);
        EXPECT_EQ(f.fn(a, nullptr, d, 3), vyrErrNullPointer);
        EXPECT_EQ(f.fn(a, a, nullptr, 3), vyrErrNullPointer);
        EXPECT_EQ(d[0], 9.0f);
    }
    for (const auto& f : kAll64) {
        EXPECT_EQ(f.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, da, dd, 3), vyrErrNullPointer);
        EXPECT_EQ(f.fn(da, da, nullptr, 3), vyrErrNullPointer);
        EXPECT_EQ(dd[0], 9.0);
    }
}

// Values of the vector methods.  A zero exponent and a unit base are
// screened out, so they get the exact 1 of the C99 table above.
TEST(Pow, VectorMethodValues32) {
    const std::vector<Case2<float>> a11 = {{2.0f, 1.0f, f32(0x3FFFFB0D), 0}, {2.0f, 0.0f, 1.0f, 0},
                                           {1.0f, 3.0f, 1.0f, 0}};
    const std::vector<Case2<float>> a21 = {{2.0f, 1.0f, f32(0x40000001), 0}, {2.0f, 0.0f, 1.0f, 0},
                                           {1.0f, -7.0f, 1.0f, 0}};
    const std::vector<Case2<float>> a24 = {{2.0f, 0.0f, 1.0f, 0}, {1.0f, 3.0f, 1.0f, 0}, {2.0f, 1.0f, 2.0f, 0},
                                           {2.0f, 127.0f, f32(0x7F000000), 0}, {2.0f, 128.0f, kInf32, 0},
                                           {10.0f, 39.0f, kInf32, 0}};
    checkCasesBinary(vyrsPow_32f_A11, a11, 3.0f, 0.25f);
    checkCasesBinary(vyrsPow_32f_A21, a21, 3.0f, 0.25f);
    checkCasesBinary(vyrsPow_32f_A24, a24, 3.0f, 0.25f);
}

TEST(Pow, VectorMethodValues64) {
    const std::vector<Case2<double>> a26 = {
        {2.0, 0.0, 1.0, 0}, {1.0, 5.0, 1.0, 0}, {2.0, 1.0, 1.999999985678961, 0},
        {2.0, 0.5, 1.4142135522465913, 0}, {f64(0x0010000000000000ull), -0.5, 6.7039039169678634e+153, 0}};
    checkCasesBinary(vyrsPow_64f_A26, a26, 3.0, 0.25);
    for (Fn64 fn : {vyrsPow_64f_A50, vyrsPow_64f_A53}) {
        const std::vector<Case2<double>> a50 = {{2.0, 0.0, 1.0, 0}, {1.0, 5.0, 1.0, 0}, {2.0, 1.0, 2.0, 0},
                                                {2.0, 0.5, 1.4142135623730951, 0}, {10.0, 2.0, 100.0, 0}};
        checkCasesBinary(fn, a50, 3.0, 0.25);
    }
    double x[1] = {10.0}, y[1] = {2.0}, r[1];
    vyrsPow_64f_A26(x, y, r, 1);
    EXPECT_NEAR(r[0], 100.0, 100.0 * 1.5e-8);
    x[0] = 10.0, y[0] = 300.0;
    vyrsPow_64f_A26(x, y, r, 1);
    EXPECT_NEAR(r[0] / 1e300, 1.0, 1.5e-8);
}

// The table-driven kernel, operation for operation: the 26-bit double
// export on its own, the 24-bit single export on widened singles rounded
// back.  Bases over many binades, on both sides of the split point 724, at
// the ends of the reciprocal range and near 1; exponents chosen so that
// |y ln x| comes near the screen bound, where the last bits of ln x reach
// the result (the linear correction of the power table hides them at
// small |y ln x|).
TEST(Pow, TableKernelFollowsTheMethodBitForBit) {
    std::vector<double> x = sampleBits(1e-3, 1e3, 3000, 51) + sampleUniform(0.7, 1.42, 1000, 52) +
                            sampleUniform(0.999, 1.001, 1000, 54);
    std::vector<double> y = sampleUniform(-20.0, 20.0, x.size(), 53);
    const std::vector<double> u = sampleUniform(-1.0, 1.0, x.size(), 55);
    for (size_t i = 0, n = x.size(); i < n; ++i) {
        if (x[i] == 1.0) continue;
        x.push_back(x[i]);
        y.push_back(u[i] * 700.0 / fabs(log(x[i])));
    }
    // A unit base and a zero exponent are left out: this library gives them
    // the exact 1 through the scalar routine.
    for (double b : {2.0, 0.5, f64(0x3FF6A00000000000), f64(0x3FF6A09E667F3BCD), f64(0x3FEFFFFFFFFFFFFF),
                     f64(0x3FF0000000000001), 1.4140625, 1.4150390625})
        for (double e : {1.0, -1.0, 0.5, 3.25, -7.5}) x.push_back(b), y.push_back(e);
    std::vector<double> got(x.size());
    vyrsPow_64f_A26(x.data(), y.data(), got.data(), int32_t(x.size()));
    int bad = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double want = explog::powTableKernel(x[i], y[i]);
        if (bits(got[i]) != bits(want) && ++bad <= 5)
            ADD_FAILURE() << "Pow_64f_A26 " << hex(x[i]) << " ^ " << hex(y[i]) << ": got " << hex(got[i])
                          << ", the method gives " << hex(want);
    }
    EXPECT_EQ(bad, 0);

    std::vector<float> xf, yf;
    for (size_t i = 0; i < x.size(); ++i)
        if (fabs(y[i] * log(x[i])) < 700.0) xf.push_back(float(x[i])), yf.push_back(float(y[i] * (80.0 / 700.0)));
    std::vector<float> gotf(xf.size());
    vyrsPow_32f_A24(xf.data(), yf.data(), gotf.data(), int32_t(xf.size()));
    bad = 0;
    for (size_t i = 0; i < xf.size(); ++i) {
        const float want = float(explog::powTableKernel(xf[i], yf[i]));
        if (bits(gotf[i]) != bits(want) && ++bad <= 5)
            ADD_FAILURE() << "Pow_32f_A24 " << hex(xf[i]) << " ^ " << hex(yf[i]) << ": got " << hex(gotf[i])
                          << ", the method gives " << hex(want);
    }
    EXPECT_EQ(bad, 0);
}

// Cases every export decides through its scalar routine, exactly.
TEST(Pow, FlaggedEdgeCases) {
    const float maxF = f32(0x7F7FFFFF);
    const std::vector<Case2<float>> c32 = {
        {maxF, 1.0f, maxF, 0},          {2.0f, -149.0f, f32(0x00000001), 0}, {10.0f, 39.0f, kInf32, 0},
        {2.0f, 128.0f, kInf32, 0},       {2.0f, 127.0f, f32(0x7F000000), 0}, {-1.5f, 0.5f, f32(0xFFC00000), 19},
        {1.0f, f32(0x7FC00000), 1.0f, 0}, {0.5f, kInf32, 0.0f, 0},          {f32(0x00000001), 0.5f, f32(0x1A3504F3), 0},
        {-0.0f, -1.0f, -kInf32, 19},
    };
    for (const auto& f : kAll32) {
        SCOPED_TRACE(f.name);
        checkCasesBinary(f.fn, c32, 3.0f, 0.25f);
    }
    const double tiny = f64(1);
    const std::vector<Case2<double>> c64 = {
        {1.0, 2e306, 1.0, 0},               {2.0, 1023.0, f64(0x7FE0000000000000ull), 0},
        {2.0, 1024.0, kInf64, 0},             {10.0, 400.0, kInf64, 0},
        {2.0, -1074.0, tiny, 0},            {2.0, -1080.0, 0.0, 0},
        {2.0, -1022.0, f64(0x0010000000000000ull), 0}, {tiny, 0.5, f64(0x1E60000000000000ull), 0},
        {-2.0, 3.0, -8.0, 0},
        {-1.0, f64(0x43B0000000000000ull), 1.0, 0},    {-8.0, 1.0 / 3.0, f64(0xFFF8000000000000ull), 19},
        {0.0, -1.0, kInf64, 19},              {-2.0, 0.5, f64(0xFFF8000000000000ull), 19},
        {2.0, -1070.0, f64(0x0000000000000010ull), 0},
    };
    for (const auto& f : kAll64) {
        SCOPED_TRACE(f.name);
        checkCasesBinary(f.fn, c64, 3.0, 0.25);
    }
    // Exact through the double-double methods (the 26-bit kernel is not).
    const std::vector<Case2<double>> exact = {
        {2.0, 3.0, 8.0, 0}, {9.0, 0.5, 3.0, 0}, {10.0, 2.0, 100.0, 0}, {f64(0x3FF0000000000001ull), 1e-10, 1.0, 0}};
    checkCasesBinary(vyrsPow_64f_A50, exact, 3.0, 0.25);
    checkCasesBinary(vyrsPow_64f_A53, exact, 3.0, 0.25);
    // The largest finite double passes the screen.
    for (const auto& f : kAll64) {
        if (std::string(f.name) == "A26") continue;
        std::vector<double> x(8, f64(0x7FEFFFFFFFFFFFFFull)), y(8, 0.5), r(8);
        EXPECT_EQ(f.fn(x.data(), y.data(), r.data(), 8), 0);
        EXPECT_NEAR(r[0], 1.3407807929942596e+154, 1.3407807929942596e+154 * 2.3e-16) << f.name;
    }
}

// A flagged lane is handed to the scalar routine and reported with its
// index over the whole call; the other lanes keep their vector results.
TEST(Pow, ReportsAndReadBack) {
    for (const auto& f : kAll32) {
        SCOPED_TRACE(f.name);
        std::vector<float> x(23), y(23), ref(23), r(23);
        for (int i = 0; i < 23; ++i) x[i] = 1.25f + 0.37f * float(i), y[i] = -1.5f + 0.21f * float(i);
        f.fn(x.data(), y.data(), ref.data(), 23);
        x[13] = 0.0f, y[13] = -1.0f;  // block 1, lane 5
        x[20] = -2.0f, y[20] = 0.5f;  // tail
        ReportRecorder rec;
        rec.onReport = [&](const Report& rp) { r[size_t(rp.index)] = 42.0f; };
        EXPECT_EQ(f.fn(x.data(), y.data(), r.data(), 23), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 13);
        EXPECT_EQ(rec.reports()[1].index, 20);
        for (const Report& rp : rec.reports()) {
            EXPECT_EQ(rp.status, vyrWarnDomain);
            EXPECT_EQ(rp.src1, x.data());
            EXPECT_EQ(rp.src2, x.data());
            EXPECT_EQ(rp.dst1, r.data());
            EXPECT_EQ(rp.dst2, r.data());
        }
        EXPECT_NE(rec.reports()[0].context, nullptr);
        // The values the hook left are read back and kept.
        EXPECT_EQ(r[13], 42.0f);
        EXPECT_EQ(r[20], 42.0f);
        for (int i = 0; i < 23; ++i)
            if (i != 13 && i != 20) EXPECT_TRUE(sameBits(r[i], ref[i])) << i;
    }
    for (const auto& f : kAll64) {
        SCOPED_TRACE(f.name);
        std::vector<double> x(11), y(11), r(11);
        for (int i = 0; i < 11; ++i) x[i] = 1.5 + i, y[i] = 0.5;
        x[3] = -3.0;
        x[9] = -0.0, y[9] = -3.0;
        ReportRecorder rec;
        EXPECT_EQ(f.fn(x.data(), y.data(), r.data(), 11), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 3);
        EXPECT_EQ(rec.reports()[1].index, 9);
        EXPECT_TRUE(std::isnan(r[3]));
        EXPECT_EQ(r[9], -kInf64);
    }
}

// Zero to a negative power raises divide-by-zero (the routine's own 1/0)
// and invalid (the report); there is no mode guard, so both stay set.
TEST(Pow, FlagsStaySet) {
    MxcsrScope scope(kDefaultMxcsr);
    float x[1] = {0.0f}, y[1] = {-1.0f}, r[1];
    clearMxcsrFlags();
    EXPECT_EQ(vyrsPow_32f_A21(x, y, r, 1), vyrWarnDomain);
    EXPECT_EQ(mxcsrFlags() & (kDivZero | kInvalid), kDivZero | kInvalid);
    double dx[1] = {2.0}, dy[1] = {1024.0}, dr[1];
    clearMxcsrFlags();
    EXPECT_EQ(vyrsPow_64f_A53(dx, dy, dr, 1), vyrOk);
    EXPECT_EQ(dr[0], kInf64);
    EXPECT_TRUE(mxcsrFlags() & kOverflow);
}

// Block and tail compute an element alike; in place equals out of place.
TEST(Pow, BlockTailAndInPlaceAgree) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> ux(0.01, 50.0), uy(-8.0, 8.0);
    for (const auto& f : kAll32) {
        std::vector<float> x(8), y(8), a(8), b(8);
        for (int i = 0; i < 8; ++i) x[i] = float(ux(rng)), y[i] = float(uy(rng));
        f.fn(x.data(), y.data(), a.data(), 8);
        f.fn(x.data(), y.data(), b.data(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(sameBits(a[i], b[i])) << f.name << " " << i;
        std::vector<float> xi = x, yi = y;
        f.fn(xi.data(), y.data(), xi.data(), 8);
        f.fn(x.data(), yi.data(), yi.data(), 8);
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(sameBits(xi[i], a[i]) && sameBits(yi[i], a[i])) << f.name;
    }
    for (const auto& f : kAll64) {
        std::vector<double> x(8), y(8), a(8), b(8);
        for (int i = 0; i < 8; ++i) x[i] = ux(rng), y[i] = uy(rng);
        f.fn(x.data(), y.data(), a.data(), 8);
        f.fn(x.data(), y.data(), b.data(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(sameBits(a[i], b[i])) << f.name << " " << i;
        std::vector<double> xi = x;
        f.fn(xi.data(), y.data(), xi.data(), 8);
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(sameBits(xi[i], a[i])) << f.name;
    }
}

// However many blocks the frame computes at once, a call is its blocks of 8
// one after the other: the same bits, status and reports, in order, as
// calling the function on each block and then on each tail element, with
// the destination apart, in place of either source, or one element below or
// above either (each block then reads what the one before it stored).
// Zero bases with negative exponents mark their blocks and report; they sit
// in the first and the second block of a pair, alone and together, and in
// the tail, and the last two blocks are clean.
template <class T>
void checkBlockByBlock(const BinaryVariant<T>& f) {
    SCOPED_TRACE(f.name);
    constexpr int B = 8, kLen = 8 * B + 3, kPad = kLen + 2;
    std::vector<T> xs(kPad), ys(kPad);
    for (int i = 0; i < kPad; ++i) xs[size_t(i)] = T(0.3) + T(0.61) * T(i % 17), ys[size_t(i)] = T(-1.5) + T(0.37) * T(i % 11);
    for (int z : {1, B + 2, 3 * B + 1, 4 * B, 5 * B - 1, 8 * B + 1}) xs[size_t(z) + 1] = T(0), ys[size_t(z) + 1] = T(-2);
    // Sources at offset 1 of their buffers; the destination apart, or in
    // one of them at offset 0, 1 or 2.
    struct Layout { int buf, off; };  // buf: 0 apart, 1 bases, 2 exponents
    const Layout layouts[] = {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 2}};
    for (const Layout& lay : layouts) {
        SCOPED_TRACE(std::to_string(lay.buf) + "/" + std::to_string(lay.off));
        auto run = [&](bool whole, std::vector<T>& bx, std::vector<T>& by, std::vector<T>& bd, std::vector<int>& idx) {
            bx = xs, by = ys, bd.assign(size_t(kPad), T(-7));
            const T* x = bx.data() + 1;
            const T* y = by.data() + 1;
            T* d = (lay.buf == 0 ? bd.data() : lay.buf == 1 ? bx.data() : by.data()) + lay.off;
            ReportRecorder rec;
            VyrStatus st = vyrOk;
            if (whole) {
                st = f.fn(x, y, d, kLen);
                for (const Report& r : rec.reports()) idx.push_back(r.index);
                return st;
            }
            for (int at = 0; at < kLen;) {
                const int n = at + B <= kLen ? B : 1;
                const size_t before = rec.reports().size();
                if (VyrStatus sk = f.fn(x + at, y + at, d + at, n)) st = sk;
                for (size_t r = before; r < rec.reports().size(); ++r) idx.push_back(at + rec.reports()[r].index);
                at += n;
            }
            return st;
        };
        std::vector<T> gx, gy, gd, wx, wy, wd;
        std::vector<int> gi, wi;
        const VyrStatus gs = run(true, gx, gy, gd, gi), ws = run(false, wx, wy, wd, wi);
        EXPECT_EQ(gs, ws);
        EXPECT_EQ(gi, wi);
        for (int i = 0; i < kPad; ++i) {
            EXPECT_TRUE(sameBits(gx[size_t(i)], wx[size_t(i)])) << "bases at " << i;
            EXPECT_TRUE(sameBits(gy[size_t(i)], wy[size_t(i)])) << "exponents at " << i;
            EXPECT_TRUE(sameBits(gd[size_t(i)], wd[size_t(i)])) << "results at " << i;
        }
        if (lay.buf == 0) EXPECT_EQ(gi.size(), 6u);
    }
}

TEST(Pow, BlocksOneAfterTheOther) {
    for (const auto& f : kAll32) checkBlockByBlock(f);
    for (const auto& f : kAll64) checkBlockByBlock(f);
}

// A report is made before anything after its element is read: a hook that
// rewrites a later base of an in-place call (dst is the base array) finds
// that element computed from the new value, whether it sits in the next
// block or further on, and the reports keep their order.
TEST(Pow, HookSeesLaterElementsUnread) {
    auto check = [](const auto& variants, auto one) {
        using T = decltype(one);
        for (const auto& f : variants) {
            SCOPED_TRACE(f.name);
            const int n = 37;  // blocks of 8, then a tail
            std::vector<T> x(n), y(n), alone(1), want(1);
            for (int i = 0; i < n; ++i) x[i] = T(1.25) + T(0.125) * T(i), y[i] = T(1.5);
            x[3] = T(0), y[3] = T(-1);    // block 0: reported
            x[20] = T(-2), y[20] = T(0.5);  // block 2: reported
            const T base9 = T(3.5), base29 = T(0.75);
            T in[1] = {base9}, ex[1] = {T(1.5)};
            f.fn(in, ex, want.data(), 1);
            ReportRecorder rec;
            rec.onReport = [&](const Report& rp) {
                if (rp.index == 3) x[9] = base9;    // the next block
                if (rp.index == 20) x[29] = base29;  // a later block
            };
            EXPECT_EQ(f.fn(x.data(), y.data(), x.data(), n), vyrWarnDomain);
            ASSERT_EQ(rec.reports().size(), 2u);
            EXPECT_EQ(rec.reports()[0].index, 3);
            EXPECT_EQ(rec.reports()[1].index, 20);
            EXPECT_TRUE(sameBits(x[9], want[0]));
            in[0] = base29;
            f.fn(in, ex, alone.data(), 1);
            EXPECT_TRUE(sameBits(x[29], alone[0]));
        }
    };
    check(kAll32, 0.0f);
    check(kAll64, 0.0);
}

// ------------------------------------------------------------ tables
TEST(Pow, TableRows) {
    using namespace vyr::powtab;
    EXPECT_EQ(bits(kIh), 0x3FF7154740000000ull);
    EXPECT_EQ(bits(stage1Rcp[1]), 0x3FEF07C000000000ull);
    EXPECT_EQ(bits(stage1Log[1].hi), 0x3FA6BB01A01F0000ull);
    EXPECT_EQ(bits(stage1Log[1].lo), 0x3D3C995E7439DB71ull);
    EXPECT_EQ(bits(stage1Rcp[16]), 0x3FE5554000000000ull);
    EXPECT_EQ(bits(stage1Log[16].hi), 0xBFDA8F9D1C354000ull);
    EXPECT_EQ(bits(stage1Log[16].lo), 0xBD4604F54F4F9854ull);
    EXPECT_EQ(stage1Rcp[0], 1.0);
    EXPECT_EQ(stage1Rcp[32], 0.5);
    EXPECT_EQ(bits(stage2Rcp[1]), 0x3FEFF00000000000ull);
    EXPECT_EQ(bits(stage2Rcp[15]), 0x3FF0454000000000ull);
    EXPECT_EQ(stage2Rcp[32], 1.0);
    EXPECT_EQ(bits(stage3Rcp[1]), 0x3FF7151900000000ull);
    EXPECT_EQ(bits(stage3Rcp[61]), 0x3FF71B5380000000ull);
    EXPECT_EQ(stage3Rcp[0], kIh);
    EXPECT_EQ(stage3Rcp[128], kIh);
    EXPECT_EQ(bits(exp2Table[1].hi), 0x3FF0163DA9FB3335ull);
    EXPECT_EQ(bits(exp2Table[1].lo), 0x3C9B61299AB8CDB7ull);
    EXPECT_EQ(bits(exp2Table[64].hi), 0x3FF6A09E667F3BCDull);
    // The low parts are the correctly rounded remainders; the usually quoted
    // value of this one is a unit lower.
    EXPECT_LE(bits(exp2Table[64].lo) - 0xBC9BDD3413B26455ull, 1u);
    EXPECT_EQ(bits(kernelLnTable[0]), 0x8000000000000000ull);
    EXPECT_EQ(bits(kernelLnTable[1]), 0xBF5FF802A9AB10E6ull);
    EXPECT_EQ(bits(kernelLnTable[212]), 0xBFD62C82F2B9C795ull);
    EXPECT_EQ(bits(kernelLnTable[213]), 0x3FD61965CDB02C1Full);
    EXPECT_EQ(bits(kernelLnTable[511]), 0x3F50020055655889ull);
    EXPECT_EQ(bits(kernelLnTable[512]), 0ull);
    EXPECT_EQ(bits(kernelExpTable[0]), 0x3FEFFFFFFC27DD9Eull);
    EXPECT_EQ(bits(kernelExpTable[1]), 0x3FF00162F1A4047Dull);
    EXPECT_EQ(bits(kernelExpTable[1024]), 0x3FF6A09E63C75876ull);
    EXPECT_EQ(bits(kernelExpTable[2047]), 0x3FFFFD3A52872E44ull);
    EXPECT_EQ(bits(log2Rcp1024[1]), 0x3FF70F8340000000ull);
    EXPECT_EQ(bits(log2Log1024[1].hi), 0x3F5712E100000000ull);
    EXPECT_EQ(bits(log2Log1024[1].lo), 0x3E0EE8A22F7C5987ull);
    EXPECT_EQ(bits(log2Rcp1024[512]), 0x3FEEC709C0000000ull);
    EXPECT_EQ(bits(log2Log1024[512].hi), 0xBFDA8FF900000000ull);
    EXPECT_EQ(bits(log2Log1024[512].lo), 0xBE86302155DF0DE3ull);
    EXPECT_EQ(bits(log2Rcp1024[1024]), 0x3FE7154740000000ull);
    EXPECT_EQ(log2Log1024[0].hi, 0.0);
    EXPECT_EQ(log2Log1024[1024].hi, 0.0);
    EXPECT_EQ(bits(log2Rcp64[1]), 0x3FF6BA5DC0000000ull);
    EXPECT_EQ(bits(log2Rcp64[32]), 0x3FEEC709C0000000ull);
    EXPECT_EQ(bits(log2Log64[1].hi), 0x3F96E79800000000ull);
    EXPECT_EQ(bits(log2Log64[1].lo), 0x3E48B85AC72B0200ull);
    EXPECT_EQ(bits(log2Log64[32].hi), 0xBFDA8FF900000000ull);
    EXPECT_EQ(bits(lnTable32[1].lnHi), 0x3C810000u);
    EXPECT_EQ(bits(lnTable32[1].lnLo), 0x35ACB127u);
    EXPECT_EQ(bits(lnTable32[1].rcp), 0x3F7C0000u);
    EXPECT_EQ(bits(lnTable32[32].lnHi), 0x3ECE9800u);
    EXPECT_EQ(bits(lnTable32[32].lnLo), 0x372FA858u);
    EXPECT_EQ(bits(lnTable32[32].rcp), 0x3F2B0000u);
    EXPECT_EQ(bits(lnTable32[64].lnHi), 0x3F317000u);
    EXPECT_EQ(bits(lnTable32[64].lnLo), 0x3805FDF4u);
    EXPECT_EQ(bits(lnTable32[64].rcp), 0x3F000000u);
    // Every reciprocal of the three stages keeps within its bit budget, so
    // any product of one entry of each is exact.
    for (int i = 0; i <= 32; ++i) {
        EXPECT_EQ(bits(stage1Rcp[i]) & ((1ull << 38) - 1), 0u) << i;
        EXPECT_EQ(bits(stage2Rcp[i]) & ((1ull << 38) - 1), 0u) << i;
    }
    for (int i = 0; i <= 128; ++i) EXPECT_EQ(bits(stage3Rcp[i]) & ((1ull << 30) - 1), 0u) << i;
    for (int i = 0; i <= 1024; ++i) EXPECT_EQ(bits(log2Log1024[i].hi) & 0xFFFFFFFFull, 0u) << i;
}

// ------------------------------------------------------------ accuracy
// Bases over every positive normal, exponents chosen so that z = y ln x
// covers [zlo, zhi] (results within the format), then the screens' edges,
// bases near one with huge exponents, and negative bases with integers.
template <class T>
void powSamples(double zlo, double zhi, size_t n, uint64_t seed, std::vector<T>& xs, std::vector<T>& ys) {
    using L = std::numeric_limits<T>;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uz(zlo, zhi);
    auto addZ = [&](const std::vector<T>& bases, double lo, double hi) {
        std::uniform_real_distribution<double> u(lo, hi);
        for (T x : bases) {
            const double l = std::log(double(x));
            if (l == 0) continue;
            const T y = T(u(rng) / l);
            if (!std::isfinite(double(y))) continue;
            xs.push_back(x), ys.push_back(y);
        }
    };
    addZ(sampleBits(L::min(), L::max(), n, seed), zlo, zhi);
    addZ(sampleUniform(T(0.25), T(4), n / 2, seed + 1), zlo, zhi);
    addZ(sampleBits(L::min(), L::max(), n / 4, seed + 2), zhi * 0.9, zhi);  // near overflow
    addZ(sampleBits(L::min(), L::max(), n / 4, seed + 3), zlo, zlo * 0.9);  // near and into underflow
    addZ(sampleUniform(T(1) - T(1) / 1024, T(1) + T(1) / 1024, n / 4, seed + 4), zlo * 0.5, zhi * 0.5);
    // small exponents
    {
        const std::vector<T> b = sampleBits(L::min(), L::max(), n / 4, seed + 5);
        std::uniform_real_distribution<double> u(-4, 4);
        for (T x : b) {
            const T y = T(u(rng));
            const double z = double(y) * std::log(double(x));
            if (z > zlo && z < zhi) xs.push_back(x), ys.push_back(y);
        }
    }
    // negative bases, integer exponents
    {
        std::uniform_real_distribution<double> ux(-12, -0.05);
        std::uniform_int_distribution<int> uy(-30, 30);
        for (size_t i = 0; i < n / 8; ++i) {
            const T x = T(ux(rng));
            const T y = T(uy(rng));
            const double z = double(y) * std::log(-double(x));
            if (z > zlo && z < zhi) xs.push_back(x), ys.push_back(y);
        }
    }
}

const Ref2 kPowRef = mpfr2(mpfr_pow);

struct Bound32 {
    Fn32 fn;
    const char* name;
    double ulps;
};
struct Bound64 {
    Fn64 fn;
    const char* name;
    double ulps;
};

TEST(Pow, Accuracy32) {
    std::vector<float> xs, ys;
    powSamples<float>(-103.0, 88.6, 100000, 11, xs, ys);
    // 11 correct bits: within 2^13 units of the last place.  The A21 method
    // reduces e^z by N = round(P/ln 2) from the head P alone, so the tail
    // Plo (up to 2^-12 |P|) can take the reduced argument past ln 2/2,
    // where its quintic loses accuracy: about 20 bits for |z| near 87.
    for (const Bound32& b : {Bound32{vyrsPow_32f_A11, "A11", 8192.0}, Bound32{vyrsPow_32f_A21, "A21", 16.0},
                             Bound32{vyrsPow_32f_A24, "A24", 1.0}}) {
        UlpReport r = measureBinary(b.fn, xs, ys, kPowRef);
        printf("Pow_32f_%s: %s\n", b.name, ::testing::PrintToString(r.maxUlp).c_str());
        EXPECT_LE(r.maxUlp, b.ulps) << b.name << ": " << r;
    }
}

TEST(Pow, Accuracy64) {
    std::vector<double> xs, ys;
    powSamples<double>(-744.0, 709.7, 100000, 21, xs, ys);
    // 50 correct bits: within 2^3 units of the last place.
    for (const Bound64& b : {Bound64{vyrsPow_64f_A50, "A50", 8.0}, Bound64{vyrsPow_64f_A53, "A53", 1.0}}) {
        UlpReport r = measureBinary(b.fn, xs, ys, kPowRef);
        printf("Pow_64f_%s: %s\n", b.name, ::testing::PrintToString(r.maxUlp).c_str());
        EXPECT_LE(r.maxUlp, b.ulps) << b.name << ": " << r;
    }
    // A26: 26 bits (2^27 ulps) while |ln x| >= 0.1.  Nearer one the
    // kernel's ln x, a cubic in one double, errs by up to r^4/4 ~ 2^-38
    // absolutely, which |y| up to 708/|ln x| magnifies: about 21 bits there.
    std::vector<double> fx, fy, nx, ny;
    for (size_t i = 0; i < xs.size(); ++i) {
        const bool far = std::fabs(std::log(std::fabs(xs[i]))) >= 0.1;
        (far ? fx : nx).push_back(xs[i]);
        (far ? fy : ny).push_back(ys[i]);
    }
    UlpReport far = measureBinary(vyrsPow_64f_A26, fx, fy, kPowRef);
    UlpReport near = measureBinary(vyrsPow_64f_A26, nx, ny, kPowRef);
    printf("Pow_64f_A26: %s (|ln x| >= 0.1), %s (nearer one)\n", ::testing::PrintToString(far.maxUlp).c_str(),
           ::testing::PrintToString(near.maxUlp).c_str());
    EXPECT_LE(far.maxUlp, 134217728.0) << far;
    EXPECT_LE(near.maxUlp, 2147483648.0) << near;
}

// The scalar routine alone, over ordinary inputs, subnormal bases and
// subnormal results: about one ulp of a double.
TEST(Pow, ScalarRoutineAccuracy) {
    std::vector<double> xs, ys;
    powSamples<double>(-744.0, 709.7, 50000, 31, xs, ys);
    const std::vector<double> sub = sampleBits(f64(1), f64(0x000FFFFFFFFFFFFFull), 20000, 32);
    std::mt19937_64 rng(33);
    std::uniform_real_distribution<double> u(-0.99, 0.95);
    for (double x : sub) xs.push_back(x), ys.push_back(u(rng));
    auto viaRoutine = [](const double* a, const double* b, double* r, int32_t n) -> VyrStatus {
        for (int32_t i = 0; i < n; ++i) vyr::powspec::powSpecialElem_64f(a + i, b + i, r + i);
        return vyrOk;
    };
    UlpReport r = measureBinary(viaRoutine, xs, ys, kPowRef);
    printf("powSpecialElem_64f: %s\n", ::testing::PrintToString(r.maxUlp).c_str());
    EXPECT_LE(r.maxUlp, 1.0) << r;
}

}  // namespace

// A tiny base to a tiny power, rounded the caller's way: the reduction
// integer of e^(y ln x) stays the nearest one, so the result keeps the
// level's accuracy (rounding up once gave N = 1 and an error of 26 times the
// A11 bound; rounding down, 117 times the A21 bound).
TEST(Pow, TinyPowersUnderDirectedRounding) {
    struct Case { uint32_t x, y; };
    const Case cases[] = {{0x01306321u, 0xB9B60802u}, {0x00953616u, 0x3A28CC0Au}};
    const uint32_t modes[] = {kRoundDown, kRoundUp, kRoundZero, kRoundUp | kFtz | kDaz};
    struct Fn { VyrStatus (*f)(const float*, const float*, float*, int32_t); int bits; };
    const Fn fns[] = {{vyrsPow_32f_A11, 11}, {vyrsPow_32f_A21, 21}};
    for (const Case& c : cases)
        for (const Fn& fn : fns)
            for (uint32_t mode : modes) {
                float x[9], y[9], r[9];
                for (int i = 0; i < 9; ++i) { x[i] = f32(c.x); y[i] = f32(c.y); }
                {
                    MxcsrScope scope(kDefaultMxcsr | mode);
                    ASSERT_EQ(fn.f(x, y, r, 9), vyrOk);
                }
                const long double want = powl((long double)x[0], (long double)y[0]);
                for (int i = 0; i < 9; ++i) {  // eight in a block, one after it
                    const long double rel = fabsl((r[i] - want) / want);
                    EXPECT_LE(rel, 2 * ldexpl(1.0L, -fn.bits))
                        << std::hex << c.x << " ^ " << c.y << " mode " << mode << " lane " << i;
                }
            }
}
