// Complex square root: accuracy of every entry against MPC, the C99 special
// values and the scaling paths as bit patterns checked in a block, in the
// tail and in place, argument checks, the modes left to the caller.
#include <mpc.h>

#include <functional>
#include <random>
#include <vector>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using Fn64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
using Fn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);

const Fn64 kAll64[] = {vyrsSqrt_64fc_A26, vyrsSqrt_64fc_A50, vyrsSqrt_64fc_A53};
const char* const kNames64[] = {"A26", "A50", "A53"};

// Worst error of each part in its own ulps against MPC at 256 bits.
struct PartErr {
    double ulp = 0;
    std::string worst;
};

struct MpcSqrt {
    mpc_t z, r;
    MpcSqrt() {
        mpc_init2(z, 256);
        mpc_init2(r, 256);
    }
    ~MpcSqrt() {
        mpc_clear(z);
        mpc_clear(r);
    }
    template <class T>
    void check(double x, double y, T gre, T gim, PartErr& e) {
        mpc_set_d_d(z, x, y, MPC_RNDNN);
        mpc_sqrt(r, z, MPC_RNDNN);
        const double u0 = ulpError(gre, mpc_realref(r));
        const double u1 = ulpError(gim, mpc_imagref(r));
        const double u = u0 > u1 ? u0 : u1;
        if (u > e.ulp) {
            e.ulp = u;
            e.worst = "x=" + hex(x) + " y=" + hex(y) + " got=" + hex(gre) + "," + hex(gim);
        }
    }
};

// Pairs over the whole finite range: independent random bits (mostly far
// apart in size), and pairs within a few binades of each other.
std::vector<Vyr64fc> samplePairs64(size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<Vyr64fc> v;
    v.reserve(n);
    while (v.size() < n) {
        uint64_t bx = g(), by = g();
        if (v.size() % 2) {
            const int64_t ex = int64_t(bx >> 52 & 0x7FF) + int64_t(g() % 9) - 4;
            by = (by & 0x800FFFFFFFFFFFFFull) | (uint64_t(ex < 1 ? 1 : ex > 2046 ? 2046 : ex) << 52);
        }
        const double x = f64(bx), y = f64(by);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        v.push_back({x, y});
    }
    return v;
}

PartErr measure64(Fn64 fn, const std::vector<Vyr64fc>& in) {
    std::vector<Vyr64fc> out(in.size());
    EXPECT_EQ(fn(in.data(), out.data(), int32_t(in.size())), vyrOk);
    MpcSqrt ref;
    PartErr e;
    for (size_t i = 0; i < in.size(); ++i) ref.check(in[i].re, in[i].im, out[i].re, out[i].im, e);
    return e;
}

TEST(ComplexSqrt64, AccuracyAgainstMpc) {
    const double bound[] = {2.0, 2.0, 1.0};
    std::vector<Vyr64fc> in = samplePairs64(200000, 7);
    // Near the edges of the unscaled range, the dominance thresholds and
    // the subnormal quotients.
    for (double x : {0x1p-459, 0x1p511, 0x1p-1074, 0x1p-1022, 0x1.8p-1000, 3.0, 0x1p1023})
        for (double y : {0x1p-459, 0x1p511, 0x1p-1074, 0x1p-1020, 0x1p-970, 0x1p-57, 0x1p-59, 1.0, 0x1.fffffffffffffp1023})
            for (double sx : {1.0, -1.0})
                for (double sy : {1.0, -1.0}) {
                    in.push_back({sx * x, sy * y});
                    in.push_back({sy * y, sx * x});
                }
    for (int i = 0; i < 3; ++i) {
        const PartErr e = measure64(kAll64[i], in);
        EXPECT_LE(e.ulp, bound[i]) << kNames64[i] << " " << e.worst;
        RecordProperty(std::string("worst_ulp_") + kNames64[i], std::to_string(e.ulp));
        printf("Sqrt_64fc_%s worst %.3f ulp  %s\n", kNames64[i], e.ulp, e.worst.c_str());
    }
}

struct Case64 {
    double x, y;
    uint64_t re, im;  // expected bits; kAnyNan accepts any NaN
};
constexpr uint64_t kAnyNan = 1;

bool sameBits(double got, uint64_t want) {
    if (want == kAnyNan) return std::isnan(got);
    return bits(got) == want;
}

// Each case as element 0..6 of arrays of 1..7 (so in a block and in every
// tail slot, next to ordinary neighbours), and in place.
void checkCases64(Fn64 fn, const char* name, const std::vector<Case64>& cases) {
    for (const Case64& c : cases) {
        for (int len = 1; len <= 7; ++len)
            for (int pos = 0; pos < len; ++pos) {
                std::vector<Vyr64fc> in(len, Vyr64fc{1.5, -2.25}), out(len);
                in[pos] = {c.x, c.y};
                ASSERT_EQ(fn(in.data(), out.data(), len), vyrOk);
                EXPECT_TRUE(sameBits(out[pos].re, c.re) && sameBits(out[pos].im, c.im))
                    << name << " x=" << hex(c.x) << " y=" << hex(c.y) << " len=" << len << " pos=" << pos
                    << " got " << hex(out[pos].re) << ", " << hex(out[pos].im);
                Vyr64fc neighbour;
                Vyr64fc one{1.5, -2.25};
                ASSERT_EQ(fn(&one, &neighbour, 1), vyrOk);
                for (int j = 0; j < len; ++j)
                    if (j != pos)
                        EXPECT_TRUE(bits(out[j].re) == bits(neighbour.re) && bits(out[j].im) == bits(neighbour.im))
                            << name << " neighbour " << j << " of " << hex(c.x) << "," << hex(c.y);
                ASSERT_EQ(fn(in.data(), in.data(), len), vyrOk);
                EXPECT_TRUE(bits(in[pos].re) == bits(out[pos].re) || (std::isnan(in[pos].re) && std::isnan(out[pos].re)));
                EXPECT_TRUE(bits(in[pos].im) == bits(out[pos].im) || (std::isnan(in[pos].im) && std::isnan(out[pos].im)));
            }
    }
}

const uint64_t kPInf = 0x7FF0000000000000ull, kMInf = 0xFFF0000000000000ull;
const uint64_t kP0 = 0, kM0 = 0x8000000000000000ull;

std::vector<Case64> specialCases64() {
    const double inf = kInf64, nan = f64(0x7FF8000000000123ull);
    const uint64_t sqrt2 = bits(0x1.6a09e667f3bcdp+0);
    return {
        {3, 4, bits(2.0), bits(1.0)},
        {-3, 4, bits(1.0), bits(2.0)},
        {-3, -4, bits(1.0), bits(-2.0)},
        {2, 0.0, sqrt2, kP0},
        {-2, -0.0, kP0, sqrt2 | kM0},
        {0.0, -2, bits(1.0), bits(-1.0)},
        {-0.0, 0.0, kP0, kP0},
        {0.0, -0.0, kP0, kM0},
        {-0.0, -8, bits(2.0), bits(-2.0)},
        {inf, 5, kPInf, kP0},
        {inf, -5, kPInf, kM0},
        {-inf, -5, kP0, kMInf},
        {-inf, 2, kP0, kPInf},
        {-inf, -0.0, kP0, kMInf},
        {nan, inf, kPInf, kPInf},
        {nan, -inf, kPInf, kMInf},
        {1, -inf, kPInf, kMInf},
        {-inf, inf, kPInf, kPInf},
        {inf, -inf, kPInf, kMInf},
        {-inf, nan, kAnyNan, kPInf},
        {inf, nan, kPInf, kAnyNan},
        {5, nan, kAnyNan, kAnyNan},
        {nan, 5, kAnyNan, kAnyNan},
        {nan, nan, kAnyNan, kAnyNan},
        // x-dominant with a quotient far in the subnormal range, and the
        // y-dominant path.
        {1e20, 1e-30, bits(1e10), bits(5.000000000000001e-41)},
        {4, 1e-310, bits(2.0), bits(2.5e-311)},
        {1e-30, 1e20, bits(7071067811.865476), bits(7071067811.865476)},
        // Subnormal parts.
        {0x1p-1074, 0.0, bits(0x1p-537), kP0},
        {-0x1p-1074, 0.0, kP0, bits(0x1p-537)},
    };
}

TEST(ComplexSqrt64, SpecialValuesAndPaths) {
    const std::vector<Case64> cases = specialCases64();
    for (int i = 0; i < 3; ++i) checkCases64(kAll64[i], kNames64[i], cases);
}

TEST(ComplexSqrt64, LargeAndTinyPartsAreScaled) {
    MpcSqrt ref;
    for (Fn64 fn : kAll64) {
        const Vyr64fc in[] = {{1e308, 1e308}, {5e-324, 5e-324}, {1e300, 1e300}, {1e-300, 1e-300},
                              {-1e300, 1e-300}, {0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023}};
        Vyr64fc out[6];
        ASSERT_EQ(fn(in, out, 6), vyrOk);
        PartErr e;
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(std::isfinite(out[i].re) && std::isfinite(out[i].im));
            ref.check(in[i].re, in[i].im, out[i].re, out[i].im, e);
        }
        EXPECT_LE(e.ulp, 1.0) << e.worst;
    }
}

TEST(ComplexSqrt64, SubnormalQuotientRaisesUnderflow) {
    for (Fn64 fn : kAll64) {
        MxcsrScope scope(0x1F80);
        clearMxcsrFlags();
        const Vyr64fc in{4, 1e-310};
        Vyr64fc out;
        ASSERT_EQ(fn(&in, &out, 1), vyrOk);
        EXPECT_EQ(bits(out.im), bits(2.5e-311));
        EXPECT_TRUE(mxcsr() & 0x10) << "underflow";
    }
}

TEST(ComplexSqrt64, ArgumentChecks) {
    Vyr64fc buf[2] = {{7, 7}, {7, 7}};
    for (Fn64 fn : kAll64) {
        EXPECT_EQ(fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(buf, buf + 1, -3), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, buf + 1, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(buf, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(bits(buf[1].re), bits(7.0));
    }
}

TEST(ComplexSqrt64, ModesOfTheCaller) {
    // The element entries change no mode; the vector entry sets the x87 to
    // 53-bit precision for the call only; MXCSR is never touched.
    std::vector<Vyr64fc> in = samplePairs64(13, 3), out(13);
    for (Fn64 fn : kAll64)
        for (uint16_t cw : {uint16_t(0x037F), uint16_t(0x027F), uint16_t(0x0F7F)}) {
            X87Scope xs(cw);
            MxcsrScope ms(0x7F80);  // round toward zero, no flush
            ASSERT_EQ(fn(in.data(), out.data(), 13), vyrOk);
            EXPECT_EQ(x87cw(), cw);
            EXPECT_EQ(mxcsr() & 0xFFC0u, 0x7F80u);
        }
}

}  // namespace
