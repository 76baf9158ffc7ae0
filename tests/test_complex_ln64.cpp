// Complex logarithm of doubles at 50 and 53 bits: accuracy against MPC, the
// reduction tables, the values that fix the table index, the near-circle
// band and the interval of the argument, lanes handed to the kernel, block
// versus remainder, lengths, pointers, in place and the caller's modes.
#include <math.h>

#include <algorithm>
#include <mpc.h>

#include <vector>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace vyr {
extern const double lnTable_64fc_A50[65][3];
extern const double lnTable_64fc_A53[65][3];
Vyr64fc cplxLn(Vyr64fc z);
}  // namespace vyr

namespace {

using Fn = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
struct Entry { const char* name; Fn fn; };
const Entry kEntries[] = {{"A50", vyrsLn_64fc_A50}, {"A53", vyrsLn_64fc_A53}};

bool same(double a, double b) { return bits(a) == bits(b) || (isnan(a) && isnan(b)); }
bool same(Vyr64fc a, Vyr64fc b) { return same(a.re, b.re) && same(a.im, b.im); }
bool isSubnormalPart(Vyr64fc r) {
    return (r.re != 0 && fabs(r.re) < 0x1p-1022) || (r.im != 0 && fabs(r.im) < 0x1p-1022);
}

// Worst error of each part in ulps of that part.
struct Worst {
    double re = 0, im = 0;
    Vyr64fc atRe{}, atIm{};
};

void measure(Fn fn, const std::vector<Vyr64fc>& z, Worst& w) {
    std::vector<Vyr64fc> r(z.size());
    ASSERT_EQ(fn(z.data(), r.data(), int32_t(z.size())), vyrOk);
    mpc_t a, l;
    mpc_init2(a, 53);
    mpc_init2(l, 200);
    for (size_t i = 0; i < z.size(); ++i) {
        mpc_set_d_d(a, z[i].re, z[i].im, MPC_RNDNN);
        mpc_log(l, a, MPC_RNDNN);
        const double ur = ulpError(r[i].re, mpc_realref(l)), ui = ulpError(r[i].im, mpc_imagref(l));
        if (ur > w.re) { w.re = ur; w.atRe = z[i]; }
        if (ui > w.im) { w.im = ui; w.atIm = z[i]; }
    }
    mpc_clear(a);
    mpc_clear(l);
    logAccuracy(reinterpret_cast<const void*>(fn), fmax(w.re, w.im), z.size(), "(" + hex(w.re >= w.im ? w.atRe.re : w.atIm.re) + ", " + hex(w.re >= w.im ? w.atRe.im : w.atIm.im) + ")", "part");
}

std::vector<Vyr64fc> accuracySet() {
    std::vector<Vyr64fc> z;
    const std::vector<double> a = bothSigns(sampleBits(1e-150, 1e150, 60000, 11)), b = bothSigns(sampleBits(1e-150, 1e150, 60000, 12));
    for (size_t i = 0; i < a.size(); ++i) z.push_back({a[i], i % 3 ? b[i] : -b[i]});
    const std::vector<double> u = sampleUniform(-3.0, 3.0, 60000, 13), v = sampleUniform(-3.0, 3.0, 60000, 14);
    for (size_t i = 0; i < u.size(); ++i) z.push_back({u[i], v[i]});
    // About the unit circle, where x^2 + y^2 - 1 cancels, and across the band.
    const std::vector<double> ang = sampleUniform(-3.1415, 3.1415, 60000, 15), rad = sampleUniform(0.999999, 1.000001, 30000, 16),
                              rw = sampleUniform(0.6, 1.1, 30000, 17);
    for (size_t i = 0; i < ang.size(); ++i) {
        const double rr = i < rad.size() ? rad[i] : rw[i - rad.size()];
        z.push_back({rr * cos(ang[i]), rr * sin(ang[i])});
    }
    // Ratios about the argument's breakpoints, both quadrants.
    const std::vector<double> t = sampleUniform(0.4, 2.6, 40000, 18), s = sampleBits(1e-100, 1e100, 40000, 19);
    for (size_t i = 0; i < t.size(); ++i) z.push_back({(i & 1 ? -1 : 1) * s[i], (i & 2 ? -1 : 1) * s[i] * t[i]});
    return z;
}

TEST(ClogDoubles5x, Accuracy) {
    const std::vector<Vyr64fc> z = accuracySet();
    for (const Entry& e : kEntries) {
        Worst w;
        measure(e.fn, z, w);
        std::cout << "clog64 " << e.name << ": re " << w.re << " ulp at (" << hex(w.atRe.re) << ", " << hex(w.atRe.im) << "), im "
                  << w.im << " ulp at (" << hex(w.atIm.re) << ", " << hex(w.atIm.im) << ")\n";
        // 50 bits: within 8 ulps; 53 bits: within one ulp.
        const double bound = e.fn == vyrsLn_64fc_A50 ? 8.0 : 1.0;
        EXPECT_LE(w.re, bound) << e.name;
        EXPECT_LE(w.im, bound) << e.name;
    }
}

TEST(ClogDoubles5x, TableRows) {
    struct Row { int j; double c, hi, lo; };
    const Row rows[] = {
        {0, 1, 0, 0},
        {1, 0.984375, 0.01574835697101662, -2.877450746936954e-12},
        {2, 0.9697265625, 0.030741141556063667, -1.7831649472762745e-12},
        {32, 0.66650390625, 0.4057092785401437, 1.9458238115225784e-13},
        {63, 0.50390625, 0.6853650401178584, 3.19898201408802e-14},
        {64, 0.5, 0.6931471805598903, 5.497923018708371e-14},
    };
    for (const double (*t)[3] : {vyr::lnTable_64fc_A50, vyr::lnTable_64fc_A53})
        for (const Row& r : rows) {
            EXPECT_EQ(t[r.j][0], r.c) << r.j;
            EXPECT_EQ(t[r.j][1], r.hi) << r.j;
            EXPECT_EQ(t[r.j][2], r.lo) << r.j;
        }
    for (int j = 0; j <= 64; ++j) {
        EXPECT_EQ(fmod(vyr::lnTable_64fc_A50[j][1], 0x1p-42), 0.0) << j;
        EXPECT_EQ(bits(vyr::lnTable_64fc_A50[j][1]), bits(vyr::lnTable_64fc_A53[j][1])) << j;
    }
}

// Values fixed by the method, in one element (the remainder) and in a block.
void expectValue(Fn fn, Vyr64fc z, double re, double im, const char* what) {
    for (int len : {1, 8, 9}) {
        std::vector<Vyr64fc> src(len, Vyr64fc{0.3, -2.5}), dst(len);
        src[len - 1] = z;
        if (len == 8) src[3] = z;
        ASSERT_EQ(fn(src.data(), dst.data(), len), vyrOk);
        for (int i : {len - 1, len == 8 ? 3 : len - 1}) {
            if (!isnan(re)) EXPECT_EQ(dst[i].re, re) << what << " " << hex(z.re) << " " << hex(z.im) << " len " << len;
            if (!isnan(im)) EXPECT_EQ(dst[i].im, im) << what << " " << hex(z.re) << " " << hex(z.im) << " len " << len;
        }
    }
}

TEST(ClogDoubles5x, Values) {
    const double p500 = 0x1p-500;
    for (const Entry& e : kEntries) {
        expectValue(e.fn, {1, 1}, 0.34657359027997264, NAN, e.name);
        expectValue(e.fn, {3, -4}, 1.6094379124341003, NAN, e.name);
        expectValue(e.fn, {0.6, 0.8}, 2.2204460492503132e-17, NAN, e.name);
        expectValue(e.fn, {2, 2}, 1.0397207708399179, NAN, e.name);  // 8 = 2^3: row 0, r = 0
        expectValue(e.fn, {-1, 1e-100}, NAN, 3.141592653589793, e.name);
        expectValue(e.fn, {-1, -1e-100}, NAN, -3.141592653589793, e.name);
        expectValue(e.fn, {1, p500}, 0x1p-1001, p500, e.name);
        expectValue(e.fn, {1e100, 1e-100}, 230.25850929940458, 1e-200, e.name);
        expectValue(e.fn, {p500, p500}, -346.2270166896927, NAN, e.name);
    }
    Fn f = vyrsLn_64fc_A53;
    expectValue(f, {3, 4}, 1.6094379124341003, 0.9272952180016122, "A53");
    expectValue(f, {-3, -4}, 1.6094379124341003, -2.214297435588181, "A53");
    expectValue(f, {-2, 1}, NAN, 2.677945044588987, "A53");
    expectValue(f, {1, 1}, NAN, 0.7853981633974483, "A53");
    expectValue(f, {-1, 1}, NAN, 2.356194490192345, "A53");
    expectValue(f, {1, -1}, NAN, -0.7853981633974483, "A53");
    expectValue(f, {2, 1}, NAN, 0.4636476090008061, "A53");
    expectValue(f, {1, 1.5}, NAN, 0.982793723247329, "A53");
    expectValue(f, {1e-100, 1}, NAN, 1.5707963267948966, "A53");
    expectValue(f, {11, 4}, 2.4599904629140625, NAN, "A53");  // 137: index tie to j = 4
    expectValue(f, {16, 7}, NAN, 0.4124104415973873, "A53");
    expectValue(f, {1, 0.25}, 0.03031231090821742, NAN, "A53");  // near circle, sum test exactly 1/16
    expectValue(f, {1, 0.25000000000000006}, 0.030312310908217434, NAN, "A53");
}

// Near 2: f close to 2 takes the last row (c = 1/2); a wrong row would be far off.
TEST(ClogDoubles5x, LastTableRow) {
    for (const Entry& e : kEntries) {
        std::vector<Vyr64fc> z;
        for (int k = 1; k < 400; ++k) {
            const double s = 2.0 - k * 0x1p-16;  // x^2 + y^2 = s * 2^n, f in [2 - 1/128, 2)
            z.push_back({sqrt(s * 4.0), 1e-3});
            z.push_back({sqrt(s * 0.25) * 0.6, sqrt(s * 0.25) * 0.8});
        }
        Worst w;
        measure(e.fn, z, w);
        EXPECT_LE(w.re, e.fn == vyrsLn_64fc_A50 ? 8.0 : 1.0) << e.name << " " << hex(w.atRe.re) << " " << hex(w.atRe.im);
    }
}

TEST(ClogDoubles5x, ScreenAndNearCircleBounds) {
    const double rlo = f64(0x3FE5E8ADD236A58Full), rhi = f64(0x3FF07E0F66AFED07ull);
    const double below500 = f64(0x20AFFFFFFFFFFFFFull), top500 = f64(0x5F2FFFFFFFFFFFFFull);
    for (const Entry& e : kEntries) {
        // In screen: the vector value, not the kernel's (it differs on purpose
        // for none of these, so check bit-identity with the remainder path
        // and the accuracy instead); out of screen: the kernel's bits.
        const Vyr64fc out[] = {{1, 0}, {-2, 0}, {-2, -0.0}, {0, 0}, {-0.0, 1}, {NAN, 1}, {1, NAN}, {INFINITY, -1}, {-INFINITY, NAN},
                               {below500, 1}, {1, -below500}, {0x1p500, 1}, {1, -0x1p500}, {1e300, 1e300}, {4e-320, 1}};
        for (const Vyr64fc& sp : out) {
            const Vyr64fc k = vyr::cplxLn(sp);
            for (int len : {1, 8, 9}) {
                std::vector<Vyr64fc> src(len, Vyr64fc{1.5, 0.5}), dst(len);
                src[len - 1] = sp;
                ASSERT_EQ(e.fn(src.data(), dst.data(), len), vyrOk);
                EXPECT_TRUE(same(dst[len - 1], k)) << e.name << " " << hex(sp.re) << " " << hex(sp.im) << " len " << len;
            }
        }
        const Vyr64fc in[] = {{0x1p-500, 1}, {1, -0x1p-500}, {top500, 1}, {-1, top500}, {rhi, 1e-10}, {rlo, 0.1}};
        Worst w;
        std::vector<Vyr64fc> z(std::begin(in), std::end(in));
        measure(e.fn, z, w);
        EXPECT_LE(w.re, e.fn == vyrsLn_64fc_A50 ? 8.0 : 1.0) << e.name;
        EXPECT_LE(w.im, e.fn == vyrsLn_64fc_A50 ? 8.0 : 1.0) << e.name;
    }
}

// A scalar transcription of the 50-bit near-circle method: v = x^2 + y^2 - 1
// from three-way splits of M = max and m = min of |x| and |y| (26-bit
// heads), summed with error terms, then ln(1 + v) by the degree-10
// polynomial; the real part is half of it.
double split26(double v) { return f64(bits(v) & 0xFFFFFFFFF8000000ull); }
void twoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double d = a - s, bk = s + d;
    e = (b + d) + (a - bk);
}
double nearRe50(double M, double m) {
    const double M1 = split26(M), M2 = split26(M - M1), M3 = (M - M1) - M2;
    const double m1 = split26(m), m2 = split26(m - m1), m3 = (m - m1) - m2;
    const double A0 = M1 * M1, A1 = 2.0 * (M1 * M2), A2 = 2.0 * (M1 * M3) + M2 * M2, A3 = 2.0 * (M2 * M3) + M3 * M3;
    const double B0 = m1 * m1, B1 = 2.0 * (m1 * m2), B2 = 2.0 * (m1 * m3) + m2 * m2, B3 = 2.0 * (m2 * m3) + m3 * m3;
    const double s1 = A0 + B0, e1 = B0 - (s1 - A0), t = s1 - 1.0;
    const double s2 = A1 + A2, e2 = (A2 - (s2 - A1)) + A3;
    const double u2 = B1 + B2, f2 = (B2 - (u2 - B1)) + B3;
    double p1, q1, p2, q2, V, q3;
    twoSum(t, e1, p1, q1);
    twoSum(p1, s2, p2, q2);
    twoSum(p2, u2, V, q3);
    const double low = (((q1 + q2) + q3) + e2) + f2;
    const uint64_t k[] = {0xBFB9D43EE94FE2FCull, 0x3FBCAC65688071E1ull, 0xBFBFFFC5BB8BC335ull,
                          0x3FC2490AD3E330CBull, 0xBFC5555561F1E3E6ull, 0x3FC99999A2D22D18ull,
                          0xBFCFFFFFFFFDC885ull, 0x3FD555555554C16Cull, 0xBFE0000000000007ull};
    double u = f64(k[0]);
    for (int i = 1; i < 9; ++i) u = u * V + f64(k[i]);
    return 0.5 * (V + (low + u * (V * V)));
}

// The near-circle band is closed: |x^2 + y^2 - 1| = 1/16 exactly (as the
// screen computes it) and M = sqrt(17/16) (the double) take the near method,
// bit for bit the model's value; so do points just inside the lower bound
// sqrt(15/32), which is open.
TEST(ClogDoubles5x, NearCircleBandIsClosedAtItsBounds) {
    const double rlo = f64(0x3FE5E8ADD236A58Full), rhi = f64(0x3FF07E0F66AFED07ull);
    const Vyr64fc on[] = {{1, 0.25}, {-0.25, 1}, {1, -0.25}, {rhi, 1e-9}, {-1e-9, rhi}, {f64(bits(rlo) + 1), f64(bits(rlo) + 1)}, {f64(bits(rlo) + 2), -f64(bits(rlo) + 1)}};
    for (const Vyr64fc& z : on) {
        const double M = std::max(fabs(z.re), fabs(z.im)), m = std::min(fabs(z.re), fabs(z.im));
        ASSERT_LE(fabs((M * M - 1.0) + m * m), 0.0625) << hex(z.re);
        Vyr64fc r;
        ASSERT_EQ(vyrsLn_64fc_A50(&z, &r, 1), vyrOk);
        EXPECT_EQ(bits(r.re), bits(nearRe50(M, m))) << hex(z.re) << " " << hex(z.im);
    }
    // Across the band the real part is the model's, bit for bit, so every
    // coefficient and step that can move a bit is pinned.
    const std::vector<double> ang = sampleUniform(0.0, 0.78, 4000, 41), rad = sampleUniform(0.9695, 1.0305, 4000, 42);
    std::vector<Vyr64fc> z;
    for (size_t i = 0; i < ang.size(); ++i) z.push_back({rad[i] * cos(ang[i]), rad[i] * sin(ang[i])});
    std::vector<Vyr64fc> r(z.size());
    ASSERT_EQ(vyrsLn_64fc_A50(z.data(), r.data(), int32_t(z.size())), vyrOk);
    int checked = 0, wrong = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        const double M = std::max(fabs(z[i].re), fabs(z[i].im)), m = std::min(fabs(z[i].re), fabs(z[i].im));
        if (!(fabs((M * M - 1.0) + m * m) <= 0.0625 && M > rlo && M <= rhi)) continue;
        ++checked;
        if (bits(r[i].re) != bits(nearRe50(M, m)) && wrong++ < 3) ADD_FAILURE() << hex(z[i].re) << " " << hex(z[i].im);
    }
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(wrong, 0);
}

// The kernel's results with a subnormal part are stored with underflow and
// inexact raised: the imaginary part (arg of (1, 1e-310)) and the real
// part (half ln(1 + 1e-320)) each on their own.
TEST(ClogDoubles5x, SubnormalPartsSignalUnderflow) {
    for (const Entry& e : kEntries)
        for (const Vyr64fc& z : {Vyr64fc{1, 1e-310}, Vyr64fc{3, -1e-315}, Vyr64fc{1, 1e-160}}) {
            MxcsrScope m(kDefaultMxcsr);
            clearMxcsrFlags();
            Vyr64fc r;
            ASSERT_EQ(e.fn(&z, &r, 1), vyrOk);
            EXPECT_TRUE(isSubnormalPart(r)) << e.name;
            EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), kUnderflow | kInexact) << e.name << " " << hex(z.im);
        }
}

// Every element gets the same bits in any lane of a block with any
// neighbours (none, some, all near-circle; out-of-screen lanes) and alone.
TEST(ClogDoubles5x, BlockLaneIndependence) {
    const std::vector<Vyr64fc> pool = {{0.6, 0.8},   {3, -4},     {-0.7, 0.7},   {1e-200, 2}, {-5e100, -3e99}, {0.99, 0.1},
                                       {-0.2, -0.9}, {NAN, 0},    {0, -1},       {2, 1e-300}, {1, 0.25},       {-16, 7},
                                       {0.5, 0.01},  {-1.01, 0.}, {0.7, -0.713}, {1e5, 1e5}};
    for (const Entry& e : kEntries) {
        std::vector<Vyr64fc> alone(pool.size());
        for (size_t i = 0; i < pool.size(); ++i) ASSERT_EQ(e.fn(&pool[i], &alone[i], 1), vyrOk);
        uint64_t state = 7;
        for (int rep = 0; rep < 300; ++rep) {
            std::vector<int> pick(24);
            std::vector<Vyr64fc> src(24), dst(24);
            for (int i = 0; i < 24; ++i) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                pick[i] = int((state >> 33) % pool.size());
                src[i] = pool[pick[i]];
            }
            const int len = 17 + rep % 8;
            ASSERT_EQ(e.fn(src.data(), dst.data(), len), vyrOk);
            for (int i = 0; i < len; ++i)
                ASSERT_TRUE(same(dst[i], alone[pick[i]])) << e.name << " lane " << i << " of " << len << ": " << hex(src[i].re) << " "
                                                          << hex(src[i].im);
        }
    }
}

TEST(ClogDoubles5x, FrameArgumentsInPlaceAndModes) {
    // 19 inputs and one more element that serves as the guard after the
    // longest call.
    std::vector<Vyr64fc> base(20);
    for (int i = 0; i < 20; ++i) base[i] = {0.3 + 0.37 * i * (i & 1 ? -1 : 1), 1.9 - 0.41 * i};
    base[4] = {0.8, -0.6};
    base[12] = {0, -0.0};
    for (const Entry& e : kEntries) {
        Vyr64fc a[1] = {{1, 1}}, b[1] = {{7, 7}};
        EXPECT_EQ(e.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(e.fn(a, b, -3), vyrErrBadLength);
        EXPECT_EQ(e.fn(nullptr, b, 1), vyrErrNullPointer);
        EXPECT_EQ(e.fn(a, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(b[0].re, 7.0);
        std::vector<Vyr64fc> want(19);
        ASSERT_EQ(e.fn(base.data(), want.data(), 19), vyrOk);
        for (uint32_t csr : {0x1F80u | kRoundZero | kFtz, 0x1F80u | kRoundUp, 0x1F80u})
            for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x0C7F), uint16_t(0x027F)}) {
                MxcsrScope m(csr);
                X87Scope x(cw);
                for (int len = 1; len <= 19; ++len) {
                    std::vector<Vyr64fc> r(base.begin(), base.begin() + len + 1);
                    const Vyr64fc guard = r[len];
                    ASSERT_EQ(e.fn(r.data(), r.data(), len), vyrOk);  // in place
                    EXPECT_EQ(x87cw(), cw);
                    const uint32_t keep = (csr & 0xE000u) ? ~0u : ~uint32_t(kAllFlags);
                    EXPECT_EQ(mxcsr() & keep, csr & keep);
                    EXPECT_TRUE(same(r[len], guard)) << "wrote past the end";
                    for (int i = 0; i < len; ++i) EXPECT_TRUE(same(r[i], want[i])) << e.name << " " << len << " " << i;
                }
            }
    }
}

}  // namespace
