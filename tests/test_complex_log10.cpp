// Complex decimal logarithm: the double kernel against MPC, its special
// operands, the single and double entries (one result for the three
// accuracy names, narrowing and underflow, overlap, arguments, modes).
#include <math.h>
#include <mpc.h>

#include <vector>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace vyr {
// The kernel is declared here by hand so that the tests can call it directly and hold each entry's
// output against it bit for bit.
Vyr64fc cplxLog10(Vyr64fc z);
}  // namespace vyr

namespace {

// Comparing bits tells -0 from +0, which == would not, and the sign of a zero imaginary part
// matters below. Two NaNs match whatever their sign or payload.
bool same(double a, double b) { return bits(a) == bits(b) || (isnan(a) && isnan(b)); }
bool same(float a, float b) { return bits(a) == bits(b) || (isnan(a) && isnan(b)); }

// This is the imaginary part for a negative real operand, whose argument is pi: 3.14159... times
// 0.43429... gives 1.36437...
const double kPiLog10e = 1.3643763538418414;  // pi log10 e rounded

TEST(Clog10, KernelAgainstMpc) {
    std::vector<Vyr64fc> z;
    // The two lists use different seeds, so the parts of an element can lie hundreds of decades
    // apart and either one can dominate the modulus.
    const std::vector<double> a = bothSigns(sampleBits(1e-300, 1e300, 50000, 1)), b = bothSigns(sampleBits(1e-300, 1e300, 50000, 2));
    for (size_t i = 0; i < a.size(); ++i) z.push_back({a[i], i % 3 ? b[i] : -b[i]});
    // Near the unit circle the real part passes through zero, so a small absolute error becomes
    // many ulps: at modulus 1.0001 the result is only about 4.3e-5.
    const std::vector<double> ang = sampleUniform(-3.1415, 3.1415, 40000, 3), rad = sampleUniform(0.98, 1.02, 40000, 4);
    for (size_t i = 0; i < ang.size(); ++i) z.push_back({rad[i] * cos(ang[i]), rad[i] * sin(ang[i])});
    // As doubles, 0.6 and 0.8 miss the unit circle only by their own rounding, which leaves a real
    // part of about 1e-17.
    z.push_back({0.6, 0.8});
    // The squares of these parts overflow a double, and the square of the smallest subnormal,
    // added next, underflows to zero. Both results are still finite, so the modulus needs more
    // range than double offers.
    z.push_back({f64(0x7FEFFFFFFFFFFFFFull), f64(0x7FEFFFFFFFFFFFFFull)});
    z.push_back({4.9e-324, 0});
    std::vector<Vyr64fc> r(z.size());
    ASSERT_EQ(vyrsLog10_64fc_A53(z.data(), r.data(), int32_t(z.size())), vyrOk);
    mpc_t x, l;
    mpc_init2(x, 53);
    // The operand needs only 53 bits to be held exactly. The 200-bit result makes the reference's
    // own rounding negligible in the ulp counts.
    mpc_init2(l, 200);
    double wre = 0, wim = 0;
    Vyr64fc at{};
    for (size_t i = 0; i < z.size(); ++i) {
        mpc_set_d_d(x, z[i].re, z[i].im, MPC_RNDNN);
        mpc_log10(l, x, MPC_RNDNN);
        const double ur = ulpError(r[i].re, mpc_realref(l)), ui = ulpError(r[i].im, mpc_imagref(l));
        // Only the worst real part has its operand recorded, which is why the accuracy log below
        // passes an empty position when the imaginary part is the worse one.
        if (ur > wre) { wre = ur; at = z[i]; }
        wim = fmax(wim, ui);
    }
    mpc_clear(x);
    mpc_clear(l);
    logAccuracy(reinterpret_cast<const void*>(vyrsLog10_64fc_A53), fmax(wre, wim), z.size(), wre >= wim ? "(" + hex(at.re) + ", " + hex(at.im) + ")" : std::string(), "part");
    std::cout << "clog10 64fc: re " << wre << " ulp at (" << hex(at.re) << ", " << hex(at.im) << "), im " << wim << " ulp\n";
    // Each part is rounded once from extended precision (the scaling by
    // log10 e included): a little above half an ulp at worst.
    EXPECT_LE(wre, 0.6);
    EXPECT_LE(wim, 0.6);
}

TEST(Clog10, SpecialOperands) {
    const double inf = kInf64, nan = kNan64, qpi = 0.68218817692092071;  // (pi/2) log10 e
    struct C { double x, y, re, im; bool divZero; };
    // The rows follow atan2 for the imaginary part: a negative zero x counts as the negative side
    // (pi log10 e), and the sign of y, zero included, carries over. An infinite part makes the
    // real result +inf even beside a NaN, while the imaginary part is then NaN.
    const C cases[] = {
        {10, 0, 1.0, 0, false},
        {10, -0.0, 1.0, -0.0, false},
        {0, 0, -inf, 0, true},
        {0, -0.0, -inf, -0.0, true},
        {-0.0, 0, -inf, kPiLog10e, true},
        {-0.0, -0.0, -inf, -kPiLog10e, true},
        {-inf, inf, inf, 1.0232822653813811, false},  // 3pi/4 log10 e
        {inf, -inf, inf, -0.34109408846046035, false},
        {2, inf, inf, qpi, false},
        {-2, -inf, inf, -qpi, false},
        {inf, 3, inf, 0, false},
        {inf, -3, inf, -0.0, false},
        {-inf, 3, inf, kPiLog10e, false},
        {-inf, -0.0, inf, -kPiLog10e, false},
        {nan, inf, inf, nan, false},
        {nan, -inf, inf, nan, false},
        {nan, 1, nan, nan, false},
        {inf, nan, inf, nan, false},
        {-inf, nan, inf, nan, false},
        {1, nan, nan, nan, false},
        {nan, nan, nan, nan, false},
    };
    for (const C& c : cases) {
        // MXCSR flags are sticky, so without this the divide-by-zero raised by a zero operand
        // would still be set in the rows after it.
        clearMxcsrFlags();
        const Vyr64fc r = vyr::cplxLog10({c.x, c.y});
        EXPECT_TRUE(same(r.re, c.re) && same(r.im, c.im))
            << hex(c.x) << " " << hex(c.y) << " -> " << hex(r.re) << " " << hex(r.im);
        // The flag is checked in both directions: the four zero operands must raise it and every
        // other row must leave it clear.
        EXPECT_EQ((mxcsrFlags() & kDivZero) != 0, c.divZero) << hex(c.x) << " " << hex(c.y);
    }
    // A subnormal real part raises underflow.
    clearMxcsrFlags();
    // Here the real part is half of ln(1 + 2^-1040), about 2^-1041, times log10 e, so about
    // 2^-1042: below the normal limit 2^-1022 but not zero.
    const Vyr64fc r = vyr::cplxLog10({1, 0x1p-520});
    EXPECT_TRUE(r.re != 0 && fabs(r.re) < 0x1p-1022);
    EXPECT_TRUE(mxcsrFlags() & kUnderflow);
}

TEST(Clog10, Entries) {
    using F64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
    using F32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);
    // Index 0 of each table is the reference: it is compared with the kernel first, then the other
    // two names are compared with it, which ties all three to the kernel.
    const F64 d[] = {vyrsLog10_64fc_A26, vyrsLog10_64fc_A50, vyrsLog10_64fc_A53};
    const F32 s[] = {vyrsLog10_32fc_A11, vyrsLog10_32fc_A21, vyrsLog10_32fc_A24};
    std::vector<Vyr64fc> zd;
    std::vector<Vyr32fc> zs;
    const std::vector<double> u = sampleUniform(-5.0, 5.0, 2000, 7), v = sampleBits(1e-30, 1e30, 2000, 8);
    for (size_t i = 0; i < u.size(); ++i) {
        zd.push_back({u[i], i & 1 ? v[i] : -v[i]});
        zs.push_back({float(u[i]), float(i & 1 ? v[i] : -v[i])});
    }
    std::vector<Vyr64fc> rd0(zd.size()), rd(zd.size());
    std::vector<Vyr32fc> rs0(zs.size()), rs(zs.size());
    ASSERT_EQ(d[0](zd.data(), rd0.data(), int32_t(zd.size())), vyrOk);
    ASSERT_EQ(s[0](zs.data(), rs0.data(), int32_t(zs.size())), vyrOk);
    for (size_t i = 0; i < zd.size(); ++i) {
        const Vyr64fc k = vyr::cplxLog10(zd[i]);
        ASSERT_TRUE(same(rd0[i].re, k.re) && same(rd0[i].im, k.im)) << i;
        // The single entry must equal the kernel run on the widened operand, with each part then
        // rounded to float once.
        const Vyr64fc ks = vyr::cplxLog10({double(zs[i].re), double(zs[i].im)});
        ASSERT_TRUE(same(rs0[i].re, float(ks.re)) && same(rs0[i].im, float(ks.im))) << i;
    }
    for (int k = 1; k < 3; ++k) {
        ASSERT_EQ(d[k](zd.data(), rd.data(), int32_t(zd.size())), vyrOk);
        ASSERT_EQ(s[k](zs.data(), rs.data(), int32_t(zs.size())), vyrOk);
        for (size_t i = 0; i < zd.size(); ++i) {
            ASSERT_TRUE(same(rd[i].re, rd0[i].re) && same(rd[i].im, rd0[i].im)) << k << " " << i;
            ASSERT_TRUE(same(rs[i].re, rs0[i].re) && same(rs[i].im, rs0[i].im)) << k << " " << i;
        }
    }
    // Arguments.
    Vyr64fc a[1] = {{1, 1}}, b[1] = {{7, 7}};
    Vyr32fc a32[1] = {{1, 1}}, b32[1] = {{7, 7}};
    // Null pointers with a bad length must report the length, so the length check comes before the
    // pointer checks.
    EXPECT_EQ(vyrsLog10_64fc_A50(nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsLog10_32fc_A21(nullptr, nullptr, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsLog10_64fc_A50(nullptr, b, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsLog10_64fc_A50(a, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsLog10_32fc_A21(a32, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsLog10_32fc_A21(nullptr, b32, 1), vyrErrNullPointer);
    // The sevens show that a rejected call has not written to its destination.
    EXPECT_EQ(b[0].re, 7.0);
    EXPECT_EQ(b32[0].re, 7.0f);
    // A destination one element after the source chains the results.
    std::vector<Vyr64fc> chain = {{100, 0}, {0, 0}, {0, 0}, {0, 0}};
    // Each result is the next element's operand: 100 gives 2, 2 gives 0.30103, and that gives
    // about -0.521. This holds only if elements are stored one at a time in ascending order;
    // loading several ahead would pick up the initial zeros and yield -inf.
    ASSERT_EQ(vyrsLog10_64fc_A26(chain.data(), chain.data() + 1, 3), vyrOk);
    Vyr64fc want = {100, 0};
    for (int i = 1; i < 4; ++i) {
        want = vyr::cplxLog10(want);
        EXPECT_TRUE(same(chain[i].re, want.re) && same(chain[i].im, want.im)) << i;
    }
    EXPECT_EQ(chain[1].re, 2.0);
}

TEST(Clog10, Modes) {
    const Vyr64fc zd[2] = {{3, 4}, {-0.25, 7}};
    const Vyr32fc zs[2] = {{3, 4}, {-0.25f, 7}};
    Vyr64fc want[2];
    Vyr32fc near32[2];
    // The expected values are taken before any mode is changed. They come from other accuracy
    // names than the calls in the loop, which works because the names share one result.
    ASSERT_EQ(vyrsLog10_64fc_A53(zd, want, 2), vyrOk);
    ASSERT_EQ(vyrsLog10_32fc_A24(zs, near32, 2), vyrOk);
    for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0F7F)})
        for (uint32_t csr : {0x1F80u, 0x1F80u | kRoundZero | kFtz}) {
            MxcsrScope m(csr);
            X87Scope x(cw);
            Vyr64fc r[2];
            Vyr32fc r32[2];
            ASSERT_EQ(vyrsLog10_64fc_A26(zd, r, 2), vyrOk);
            ASSERT_EQ(vyrsLog10_32fc_A11(zs, r32, 2), vyrOk);
            EXPECT_EQ(x87cw(), cw);
            // The flag bits are masked out because the computation may raise inexact; the
            // rounding, flush and mask bits must come back as the caller set them.
            EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), csr & ~uint32_t(kAllFlags));
            for (int i = 0; i < 2; ++i) {
                // Double results must keep the same bits under every rounding, flush and x87
                // setting tried here.
                EXPECT_TRUE(same(r[i].re, want[i].re) && same(r[i].im, want[i].im)) << cw << " " << csr;
                // Single results narrow under the caller's rounding.
                const Vyr64fc k = want[i];
                const float tr = (csr & kRoundZero) ? nextafterf(float(k.re), 0.0f) : float(k.re);
                if ((csr & kRoundZero) && double(float(k.re)) != k.re && fabs(double(float(k.re))) > fabs(k.re))
                    EXPECT_EQ(r32[i].re, tr) << i;
                else if (!(csr & kRoundZero))
                    EXPECT_EQ(r32[i].re, near32[i].re) << i;
            }
        }
    // A single result whose real part narrows to a subnormal raises underflow.
    clearMxcsrFlags();
    // The real part is about 2^-129 times log10 e, or 2^-130. That is an ordinary double but lies
    // below the smallest normal single, 2^-126, so the underflow comes from the narrowing and not
    // from the kernel.
    const Vyr32fc tiny[1] = {{1, 0x1p-64f}};
    Vyr32fc out[1];
    ASSERT_EQ(vyrsLog10_32fc_A21(tiny, out, 1), vyrOk);
    EXPECT_TRUE(out[0].re != 0 && fabsf(out[0].re) < 0x1p-126f) << hex(out[0].re);
    EXPECT_TRUE(mxcsrFlags() & kUnderflow);
}

}  // namespace
