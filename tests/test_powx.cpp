// Powx, single and double precision, every accuracy: the exponent fast
// paths, the special-value table with its exact NaNs (signalling ones pass
// unchanged), reports written by the element routines, the whole-block
// hand-over, the mode guard, and accuracy against MPFR.
#include <gtest/gtest.h>
#include <math.h>

#include <limits>
#include <random>

#include "support/vyrtest.h"
#include "vyrmtk4.h"

using namespace vyrtest;

namespace {

template <class T>
using PowxFn = VyrStatus (*)(const T*, T, T*, int32_t);

template <class T>
struct Export {
    const char* name;
    PowxFn<T> fn;
    bool fast34;  // 3.0 and 4.0 are plain products too
};
const Export<float> kAll32[] = {
    {"A11", vyrsPowx_32f_A11, true}, {"A21", vyrsPowx_32f_A21, true}, {"A24", vyrsPowx_32f_A24, false}};
const Export<double> kAll64[] = {
    {"A26", vyrsPowx_64f_A26, true}, {"A50", vyrsPowx_64f_A50, true}, {"A53", vyrsPowx_64f_A53, false}};

template <class T>
struct XCase {
    T x, val, want;
    VyrStatus status;
};

// Each case alone (the tail), at index 3 of 37 (a block) and at index 36
// (the tail after the blocks), out of place and in place; fillers are 1.5.
template <class T>
void checkCases(PowxFn<T> fn, const std::vector<XCase<T>>& cases) {
    constexpr int kLen = 37;
    for (const auto& c : cases) {
        for (int len : {1, kLen})
            for (int pos : {3, kLen - 1})
                for (bool inPlace : {false, true}) {
                    if (len == 1 && pos != 3) continue;
                    const int p = len == 1 ? 0 : pos;
                    std::vector<T> src(len, T(1.5)), dst(len, T(0));
                    src[p] = c.x;
                    const VyrStatus st = inPlace ? fn(src.data(), c.val, src.data(), len)
                                                 : fn(src.data(), c.val, dst.data(), len);
                    const T got = inPlace ? src[p] : dst[p];
                    const std::string where = "x=" + hex(c.x) + " val=" + hex(c.val) + " len=" +
                                              std::to_string(len) + " at " + std::to_string(p) +
                                              (inPlace ? " in place" : "");
                    EXPECT_TRUE(sameBits(got, c.want)) << where << ": got " << hex(got) << " want " << hex(c.want);
                    EXPECT_EQ(st, c.status) << where;
                }
    }
}

// The table of special operands (none of them uses a fast-path exponent).
template <class T>
std::vector<XCase<T>> specialCases() {
    const T inf = std::numeric_limits<T>::infinity();
    const T z = T(0), nz = -T(0);
    const VyrStatus D = vyrWarnDomain;
    T qnan, snan, nqnan, vnan, vsnan, dnan;
    if constexpr (sizeof(T) == 4) {
        qnan = f32(0x7FC00123), snan = f32(0x7F800123), nqnan = f32(0xFFC00456);
        vnan = f32(0x7FC00777), vsnan = f32(0xFF800999), dnan = f32(0xFFC00000);
    } else {
        qnan = f64(0x7FF8000000000123ull), snan = f64(0x7FF0000000000123ull);
        nqnan = f64(0xFFF8000000000456ull), vnan = f64(0x7FF8000000000777ull);
        vsnan = f64(0xFFF0000000000999ull), dnan = f64(0xFFF8000000000000ull);
    }
    const T tiny = std::numeric_limits<T>::denorm_min();
    return {
        // val = +-0: 1 for every base
        {qnan, z, T(1), 0}, {snan, nz, T(1), 0}, {z, z, T(1), 0}, {-inf, nz, T(1), 0}, {T(-3), z, T(1), 0},
        // +1 to anything, -1 to +-inf
        {T(1), vnan, T(1), 0}, {T(1), vsnan, T(1), 0}, {T(1), -inf, T(1), 0}, {T(1), T(-7.5), T(1), 0},
        {T(-1), inf, T(1), 0}, {T(-1), -inf, T(1), 0},
        // NaN operands come back bit for bit, the base's first
        {qnan, T(2.5), qnan, 0}, {snan, T(-1), snan, 0}, {nqnan, -inf, nqnan, 0}, {snan, vnan, snan, 0},
        {qnan, vsnan, qnan, 0}, {T(2), vnan, vnan, 0}, {T(-1), vnan, vnan, 0}, {z, vsnan, vsnan, 0},
        {inf, vsnan, vsnan, 0},
        // zero to -inf: +inf, domain
        {z, -inf, inf, D}, {nz, -inf, inf, D},
        // infinite exponents
        {T(2), inf, inf, 0}, {T(-2), inf, inf, 0}, {-inf, inf, inf, 0}, {T(0.5), inf, z, 0},
        {T(-0.5), inf, z, 0}, {nz, inf, z, 0}, {T(2), -inf, z, 0}, {-inf, -inf, z, 0},
        {T(0.5), -inf, inf, 0}, {T(-0.5), -inf, inf, 0}, {tiny, -inf, inf, 0},
        // infinite bases
        {inf, T(2.5), inf, 0}, {inf, T(-2.5), z, 0}, {-inf, T(5), -inf, 0}, {-inf, T(6), inf, 0},
        {-inf, T(0.5), inf, 0}, {-inf, T(-5), nz, 0}, {-inf, T(-6), z, 0}, {-inf, T(-0.5), z, 0},
        // zero bases; a negative exponent is a domain warning
        {z, T(2.5), z, 0}, {z, T(-2.5), inf, D}, {z, T(-1), inf, D}, {nz, T(5), nz, 0}, {nz, T(2.5), z, 0},
        {nz, T(-5), -inf, D}, {nz, T(-1), -inf, D}, {nz, T(-6), inf, D}, {nz, T(-0.5), inf, D},
        // negative base, non-integer exponent: the default NaN
        {T(-2), T(0.5), dnan, D}, {T(-2), T(-0.5), dnan, D}, {T(-8), T(1) / T(3), dnan, D},
        {T(-2), tiny, dnan, D}, {-tiny, T(0.5), dnan, D},
    };
}

TEST(Powx, SpecialValues32) {
    for (const auto& e : kAll32) {
        SCOPED_TRACE(e.name);
        checkCases<float>(e.fn, specialCases<float>());
    }
}
TEST(Powx, SpecialValues64) {
    for (const auto& e : kAll64) {
        SCOPED_TRACE(e.name);
        checkCases<double>(e.fn, specialCases<double>());
    }
}

TEST(Powx, ArgumentChecks) {
    float a[5] = {1, 2, 3, 4, 5}, d[5] = {9, 9, 9, 9, 9};
    double da[5] = {1, 2, 3, 4, 5}, dd[5] = {9, 9, 9, 9, 9};
    for (const auto& e : kAll32) {
        EXPECT_EQ(e.fn(nullptr, 2.0f, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(e.fn(a, 0.5f, nullptr, 5), vyrErrNullPointer);
        EXPECT_EQ(e.fn(nullptr, 0.5f, d, 5), vyrErrNullPointer);
        EXPECT_EQ(d[0], 9.0f);
    }
    for (const auto& e : kAll64) {
        EXPECT_EQ(e.fn(nullptr, 2.0, nullptr, -3), vyrErrBadLength);
        EXPECT_EQ(e.fn(da, 0.5, nullptr, 5), vyrErrNullPointer);
        EXPECT_EQ(dd[0], 9.0);
    }
}

// 2 (and 3, 4 where the export has them) are IEEE products: no screen,
// no report, NaNs quietened like any product.
TEST(Powx, FastPaths) {
    for (const auto& e : kAll32) {
        SCOPED_TRACE(e.name);
        checkCases<float>(e.fn, {{-3.0f, 2.0f, 9.0f, 0},
                                 {-0.0f, 2.0f, 0.0f, 0},
                                 {f32(0x7F800123), 2.0f, f32(0x7FC00123), 0},
                                 {1e20f, 2.0f, kInf32, 0},
                                 {f32(0x1F800000), 2.0f, f32(0x00200000), 0}});  // 2^-128, subnormal
        if (e.fast34) {
            checkCases<float>(e.fn, {{0.0f, 3.0f, 0.0f, 0},
                                     {-0.0f, -0.0f, 1.0f, 0},
                                     {f32(0x7F800123), 3.0f, f32(0x7FC00123), 0},
                                     {-2.0f, 3.0f, -8.0f, 0},
                                     {1.1f, 4.0f, (1.1f * 1.1f) * (1.1f * 1.1f), 0},
                                     {1e30f, 3.0f, kInf32, 0}});
        } else {
            // the general path: a signalling NaN stays signalling
            checkCases<float>(e.fn, {{-2.0f, 3.0f, -8.0f, 0},
                                     {0.0f, 3.0f, 0.0f, 0},
                                     {f32(0x7F800123), 3.0f, f32(0x7F800123), 0},
                                     {1e30f, 3.0f, kInf32, 0}});
        }
    }
    for (const auto& e : kAll64) {
        SCOPED_TRACE(e.name);
        checkCases<double>(e.fn, {{-3.0, 2.0, 9.0, 0},
                                  {-0.0, 2.0, 0.0, 0},
                                  {f64(0x7FF0000000000123ull), 2.0, f64(0x7FF8000000000123ull), 0},
                                  {kInf64, 2.0, kInf64, 0},
                                  {-kInf64, 3.0, -kInf64, 0}});
        const double sn = f64(0x7FF0000000000123ull);
        checkCases<double>(e.fn, {{sn, 3.0, e.fast34 ? f64(0x7FF8000000000123ull) : sn, 0},
                                  {sn, 4.0, e.fast34 ? f64(0x7FF8000000000123ull) : sn, 0}});
    }
    // Neighbours of the fast-path exponents take the general path.
    for (const auto& e : kAll32) {
        float x[1] = {f32(0x7F800123)}, r[1];
        e.fn(x, -2.0f, r, 1);
        EXPECT_EQ(bits(r[0]), 0x7F800123u) << e.name;
        e.fn(x, f32(0x40000001), r, 1);
        EXPECT_EQ(bits(r[0]), 0x7F800123u) << e.name;
    }
    for (const auto& e : kAll64) {
        double x[1] = {f64(0x7FF0000000000123ull)}, r[1];
        e.fn(x, f64(0x4000000000000001ull), r, 1);
        EXPECT_EQ(bits(r[0]), 0x7FF0000000000123ull) << e.name;
    }
}

TEST(Powx, ElementRoutineCases32) {
    const float maxF = f32(0x7F7FFFFF);
    const std::vector<XCase<float>> cases = {
        {-2.0f, 2.5f + 0.5f, -8.0f, 0},          {-0.5f, -3.0f, -8.0f, 0},
        {-1.0f, 8388609.0f, -1.0f, 0},           {-2.0f, 16777218.0f, kInf32, 0},
        {-0.5f, 16777218.0f, 0.0f, 0},           {f32(0x00000001), 0.5f, f32(0x1A3504F3), 0},
        {f32(0x00000001), 10.0f, 0.0f, 0},       {maxF, 10.0f, kInf32, 0},
        {-maxF, 11.0f, -kInf32, 0},               {-maxF, -11.0f, -0.0f, 0},
        {3.0f, 100.0f, kInf32, 0},                {3.0f, -100.0f, 0.0f, 0},
        {f32(0x80000001), 1.0f, f32(0x80000001), 0}, {-2.0f, -2.0f, 0.25f, 0},
        {-0.0f, 3.0f, -0.0f, 0},                 {0.0f, -3.0f, kInf32, vyrWarnDomain},
    };
    for (const auto& e : kAll32) {
        SCOPED_TRACE(e.name);
        checkCases<float>(e.fn, cases);
        // e rounded to single, to the 88th: beyond the result screen, finite.
        float x[8] = {2.7182817f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}, r[8];
        EXPECT_EQ(e.fn(x, 88.0f, r, 8), vyrOk);
        EXPECT_NEAR(r[0], 1.6516318e38f, 1.6516318e38f * 1.2e-7f);
    }
}

TEST(Powx, ElementRoutineCases64) {
    const double tiny = f64(1);
    const std::vector<XCase<double>> cases = {
        {2.0, 10.0, 1024.0, 0},
        {2.0, 1023.0, f64(0x7FE0000000000000ull), 0},
        {2.0, 1024.0, kInf64, 0},
        {2.0, -1070.0, f64(0x10), 0},
        {2.0, -1074.0, tiny, 0},
        {2.0, -1075.0, 0.0, 0},
        {-2.0, 3.0, -8.0, 0},
        {-2.0, -3.0, -0.125, 0},
        {-2.0, 1023.0, f64(0xFFE0000000000000ull), 0},
        {-2.0, f64(0x4330000000000001ull), -kInf64, 0},  // 2^52 + 1, odd
        {-2.0, f64(0x4340000000000000ull), kInf64, 0},   // 2^53, even
        {10.0, 400.0, kInf64, 0},
        {10.0, -400.0, 0.0, 0},
        {-10.0, 401.0, -kInf64, 0},
        {-10.0, -401.0, -0.0, 0},
        {tiny, 0.5, f64(0x1E60000000000000ull), 0},  // 2^-537
        {tiny, -1.0, kInf64, 0},
        {-tiny, 1.0, -tiny, 0},
        {1.0, 1e300, 1.0, 0},
        {f64(0x3FF0000000000001ull), 1e300, kInf64, 0},
    };
    for (const auto& e : kAll64) {
        SCOPED_TRACE(e.name);
        checkCases<double>(e.fn, cases);
    }
}

// Reports come from the element routines, in ascending order, with the
// caller's arrays; a flagged single-precision block goes whole to the
// element routine, a flagged tail element alone.
// A zero, infinite or NaN exponent sends every element through the element
// routine, whole blocks included: a block of ones stays 1 for every such
// exponent (the vector evaluation would give 1 * NaN or 0 * Inf there), and
// the other bases get the special results of their class.
TEST(Powx, SpecialExponentsTakeTheElementRoutine64) {
    const double nan = f64(0x7FF8000000000123), inf = kInf64;
    const std::vector<double> src = {1.0, 1.0, 1.0, 1.0, 2.0, 0.5, -1.0, 3.0, 1.0, 1.0, 1.0, 1.0};
    struct C { double val; std::vector<double> want; };
    const C cases[] = {
        {nan, {1, 1, 1, 1, nan, nan, nan, nan, 1, 1, 1, 1}},
        {0.0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {-0.0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {inf, {1, 1, 1, 1, inf, 0.0, 1, inf, 1, 1, 1, 1}},
        {-inf, {1, 1, 1, 1, 0.0, inf, 1, 0.0, 1, 1, 1, 1}},
    };
    for (const auto& e : kAll64)
        for (const C& c : cases) {
            std::vector<double> dst(src.size(), -7.0);
            EXPECT_EQ(e.fn(src.data(), c.val, dst.data(), int32_t(src.size())), vyrOk) << e.name;
            for (size_t i = 0; i < src.size(); ++i)
                EXPECT_TRUE(sameBits(dst[i], c.want[i]))
                    << e.name << " val " << hex(c.val) << " at " << i << ": got " << hex(dst[i]);
        }
}

TEST(Powx, ReportsAndHandOver32) {
    for (const auto& e : kAll32) {
        SCOPED_TRACE(e.name);
        std::vector<float> x(13);
        for (int i = 0; i < 13; ++i) x[i] = 1.25f + 0.173f * float(i);
        std::vector<float> vec(13), one(13), r(13);
        e.fn(x.data(), -1.0f, vec.data(), 13);  // no flagged element: vector results
        // The element routine's value of each element: put it in a block
        // that holds a zero.
        for (int i = 0; i < 13; ++i) {
            float b[8] = {x[size_t(i)], 0, 1, 1, 1, 1, 1, 1}, o[8];
            e.fn(b, -1.0f, o, 8);
            one[size_t(i)] = o[0];
        }
        std::vector<float> xz = x;
        xz[5] = 0.0f;   // block 0
        xz[10] = 0.0f;  // tail
        ReportRecorder rec;
        EXPECT_EQ(e.fn(xz.data(), -1.0f, r.data(), 13), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 5);
        EXPECT_EQ(rec.reports()[1].index, 10);
        for (const Report& rp : rec.reports()) {
            EXPECT_EQ(rp.status, vyrWarnDomain);
            EXPECT_EQ(rp.src1, xz.data());
            EXPECT_EQ(rp.src2, xz.data());
            EXPECT_EQ(rp.dst1, r.data());
            EXPECT_EQ(rp.dst2, r.data());
        }
        EXPECT_EQ(r[5], kInf32);
        EXPECT_EQ(r[10], kInf32);
        for (int i = 0; i < 8; ++i)
            if (i != 5) EXPECT_TRUE(sameBits(r[size_t(i)], one[size_t(i)])) << i;
        for (int i = 8; i < 13; ++i)
            if (i != 10) EXPECT_TRUE(sameBits(r[size_t(i)], vec[size_t(i)])) << i;
        // Without flagged elements, blocks and tail agree.
        std::vector<float> a(8), b(8);
        e.fn(x.data(), 0.37f, a.data(), 8);
        e.fn(x.data(), 0.37f, b.data(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(sameBits(a[size_t(i)], b[size_t(i)])) << i;
    }
}

TEST(Powx, ReportsInOrder64) {
    for (const auto& e : kAll64) {
        SCOPED_TRACE(e.name);
        std::vector<double> x = {1.5, 0.0, 2.0, -3.0, 4.0, 5.0, 6.0, 7.0, -0.0, 9.0, -2.5}, r(11);
        ReportRecorder rec;
        EXPECT_EQ(e.fn(x.data(), -0.5, r.data(), 11), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 4u);
        const int want[4] = {1, 3, 8, 10};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(rec.reports()[size_t(k)].index, want[k]);
            EXPECT_EQ(rec.reports()[size_t(k)].src1, x.data());
            EXPECT_EQ(rec.reports()[size_t(k)].dst2, r.data());
        }
        EXPECT_EQ(r[1], kInf64);
        EXPECT_EQ(bits(r[3]), 0xFFF8000000000000ull);
        EXPECT_EQ(r[8], kInf64);
        EXPECT_EQ(bits(r[10]), 0xFFF8000000000000ull);
        EXPECT_NEAR(r[0], 1.0 / std::sqrt(1.5), 1e-7);
    }
}

// A26: an element gets the same bits from the vector evaluation (a block
// that passes) and from its element routine (alone in the tail).
TEST(Powx, VectorMatchesElementRoutine64) {
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> ux(0.001, 1000.0), uv(-60.0, 60.0);
    for (const auto& e : kAll64) {
        size_t diff = 0, total = 0;
        for (int k = 0; k < 2000; ++k) {
            const double val = uv(rng);
            double x[4] = {ux(rng), ux(rng), ux(rng), ux(rng)}, blk[4], alone[4];
            e.fn(x, val, blk, 4);
            for (int i = 0; i < 4; ++i) e.fn(x + i, val, alone + i, 1);
            for (int i = 0; i < 4; ++i, ++total) diff += bits(blk[i]) != bits(alone[i]);
        }
        if (std::string(e.name) == "A26") EXPECT_EQ(diff, 0u);
        else EXPECT_LT(diff, total / 50) << e.name;  // the last bit, rarely
    }
}

// Whatever the frame does to go faster, a call is its blocks one after the
// other: the same bits and the same reports, in the same order, as calling
// the function on each block (then on each tail element) in turn, with the
// destination apart, in place, or one element below or above the source
// (each block then reads what the one before it stored).  Zero bases with a
// negative exponent mark their blocks and report; they sit in first and
// later blocks of a group, alone and together, and in the tail; the last
// seven blocks are clean.
template <class T, int B>
void checkBlockByBlock(const Export<T>& e) {
    SCOPED_TRACE(e.name);
    constexpr int kLen = 12 * B + 3;
    std::vector<T> base(size_t(kLen) + 1);
    for (int i = 0; i <= kLen; ++i) base[size_t(i)] = T(0.3) + T(0.61) * T(i % 17);
    for (int z : {1, B + 2, 3 * B + 1, 4 * B, 5 * B - 1, 12 * B + 1}) base[size_t(z)] = T(0);
    enum Layout { kApart, kInPlace, kBelow, kAbove };
    for (Layout lay : {kApart, kInPlace, kBelow, kAbove}) {
        SCOPED_TRACE(int(lay));
        // src and dst inside one buffer: [0, kLen] holds the source (and the
        // destination when they share it), [kLen + 1, ...] a separate one.
        auto run = [&](bool whole, std::vector<T>& buf, std::vector<int>& idx) {
            buf.assign(2 * size_t(kLen) + 2, T(-7));
            std::copy(base.begin(), base.end(), buf.begin());
            T* s = buf.data() + (lay == kBelow ? 1 : 0);
            T* d = lay == kApart ? buf.data() + kLen + 1 : lay == kInPlace ? s : lay == kBelow ? s - 1 : s + 1;
            ReportRecorder rec;
            VyrStatus st = vyrOk;
            if (whole) {
                st = e.fn(s, T(-0.5), d, kLen);
            } else {
                std::vector<int> starts;
                for (int b = 0; b + B <= kLen; b += B) starts.push_back(b);
                for (int i = kLen / B * B; i < kLen; ++i) starts.push_back(i);
                for (size_t k = 0; k < starts.size(); ++k) {
                    const int at = starts[k], n = k + 1 < starts.size() ? starts[k + 1] - at : kLen - at;
                    const size_t before = rec.reports().size();
                    if (VyrStatus sk = e.fn(s + at, T(-0.5), d + at, n)) st = sk;
                    for (size_t r = before; r < rec.reports().size(); ++r) idx.push_back(at + rec.reports()[r].index);
                }
            }
            if (whole)
                for (const Report& r : rec.reports()) idx.push_back(r.index);
            return st;
        };
        std::vector<T> got, want;
        std::vector<int> gotIdx, wantIdx;
        const VyrStatus gs = run(true, got, gotIdx), ws = run(false, want, wantIdx);
        // Above the source, each result overwrites the next base first.
        if (lay != kAbove) EXPECT_EQ(gs, vyrWarnDomain);
        EXPECT_EQ(gs, ws);
        EXPECT_EQ(gotIdx, wantIdx);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(sameBits(got[i], want[i])) << "at " << i << ": got " << hex(got[i]) << " want " << hex(want[i]);
    }
}

TEST(Powx, BlocksOneAfterTheOther) {
    for (const auto& e : kAll32) checkBlockByBlock<float, 8>(e);
    for (const auto& e : kAll64) checkBlockByBlock<double, 4>(e);
}

// A report hook may write the caller's arrays: in place, the element it
// writes in the next block is read after the report, as it is when the
// blocks run one after the other.
TEST(Powx, NextBlockReadAfterReport64) {
    for (const auto& e : kAll64) {
        SCOPED_TRACE(e.name);
        std::vector<double> x(16, 2.0), want(4);
        x[1] = 0.0;  // block 0 reports
        e.fn(std::vector<double>(4, 3.0).data(), -0.5, want.data(), 4);
        ReportRecorder rec;
        rec.onReport = [&](const Report&) { x[6] = 3.0; };  // block 1
        EXPECT_EQ(e.fn(x.data(), -0.5, x.data(), 16), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 1u);
        EXPECT_TRUE(sameBits(x[6], want[0])) << hex(x[6]) << " want " << hex(want[0]);
        EXPECT_TRUE(sameBits(x[5], x[4]));
    }
}

// The guard forces nearest without flush and restores the caller's MXCSR
// (flags included) and x87 control word.
TEST(Powx, ModeGuard) {
    std::vector<float> xf = sampleUniform(0.01f, 100.0f, 37, 3);
    std::vector<double> xd = sampleUniform(0.01, 100.0, 37, 4);
    for (const auto& e : kAll32) {
        std::vector<float> want(37), got(37);
        {
            MxcsrScope s(kDefaultMxcsr);
            e.fn(xf.data(), -1.3f, want.data(), 37);
        }
        MxcsrScope s(kDefaultMxcsr | kRoundZero | kFtz | kInexact);
        X87Scope c(0x0F7F);
        e.fn(xf.data(), -1.3f, got.data(), 37);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundZero | kFtz | kInexact) << e.name;
        EXPECT_EQ(x87cw(), 0x0F7F) << e.name;
        for (int i = 0; i < 37; ++i) EXPECT_TRUE(sameBits(got[size_t(i)], want[size_t(i)])) << e.name << i;
    }
    for (const auto& e : kAll64) {
        std::vector<double> want(37), got(37);
        {
            MxcsrScope s(kDefaultMxcsr);
            e.fn(xd.data(), 2.7, want.data(), 37);
        }
        MxcsrScope s(kDefaultMxcsr | kRoundZero | kFtz);
        X87Scope c(0x037F);
        e.fn(xd.data(), 2.7, got.data(), 37);
        EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundZero | kFtz) << e.name;
        EXPECT_EQ(x87cw(), 0x037F) << e.name;
        for (int i = 0; i < 37; ++i) EXPECT_TRUE(sameBits(got[size_t(i)], want[size_t(i)])) << e.name << i;
    }
    // Under the caller's nearest mode nothing is reloaded: the report's
    // invalid flag stays set.
    MxcsrScope s(kDefaultMxcsr);
    float x[1] = {0.0f}, r[1];
    EXPECT_EQ(vyrsPowx_32f_A21(x, -1.0f, r, 1), vyrWarnDomain);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

// ------------------------------------------------------------ accuracy
// Bases for one exponent: z = val ln x uniform in [zlo, zhi] (plus the
// ends of that range), x = e^(z/val) within the normal range.
template <class T>
std::vector<T> basesFor(double val, double zlo, double zhi, size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uz(zlo, zhi), ue(0.97, 0.999);
    std::vector<T> xs;
    for (size_t i = 0; i < n; ++i) {
        const double z = i % 8 == 0 ? (i % 16 == 0 ? zhi : zlo) * ue(rng) : uz(rng);
        const T x = T(std::exp(z / val));
        if (x >= std::numeric_limits<T>::min() && x <= std::numeric_limits<T>::max()) xs.push_back(x);
    }
    return xs;
}

template <class T>
double worstFor(PowxFn<T> fn, const std::vector<double>& vals, double zlo, double zhi, size_t n,
                std::string& worst) {
    double maxUlp = 0;
    uint64_t seed = 100;
    for (double v : vals) {
        const T val = T(v);
        const std::vector<T> xs = basesFor<T>(double(val), zlo, zhi, n, ++seed);
        Ref1 ref = [val](mpfr_t r, const mpfr_t x) {
            mpfr_t y;
            mpfr_init2(y, 64);
            mpfr_set_d(y, double(val), MPFR_RNDN);
            mpfr_pow(r, x, y, MPFR_RNDN);
            mpfr_clear(y);
        };
        UlpReport rep = measureWith([&](const T* s, T* d, int32_t len) { fn(s, val, d, len); }, xs, ref);
        logAccuracy(reinterpret_cast<const void*>(fn), rep.maxUlp, rep.count, "val=" + hex(val) + " " + rep.worst);
        if (rep.maxUlp > maxUlp) maxUlp = rep.maxUlp, worst = "val=" + hex(val) + " " + rep.worst;
    }
    return maxUlp;
}

std::vector<double> accuracyVals() {
    std::vector<double> v = {0.5, -0.5, 1.5, -1.5, 2.5, 3.0, 4.0, -2.0, 7.25, -13.7, 0.001, -1e-5,
                             100.3, -77.7, 1000.5, 1e6, -3e7};
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> u(-40.0, 40.0);
    for (int i = 0; i < 8; ++i) v.push_back(u(rng));
    return v;
}

TEST(Powx, Accuracy32) {
    for (const auto& e : kAll32) {
        std::string worst;
        const double w = worstFor<float>(e.fn, accuracyVals(), -103.0, 88.7, 20000, worst);
        printf("Powx_32f_%s: %g ulp (%s)\n", e.name, w, worst.c_str());
        // A11 and A21 compute as A24 except for the products (x*x)*x and
        // (x*x)*(x*x) of their fast paths.
        EXPECT_LE(w, e.fast34 ? 2.0 : 1.0) << e.name << ": " << worst;
    }
}

TEST(Powx, Accuracy64) {
    const struct {
        const Export<double>& e;
        double bound;
    } bounds[] = {{kAll64[0], 134217728.0}, {kAll64[1], 8.0}, {kAll64[2], 1.0}};
    for (const auto& b : bounds) {
        std::string worst;
        const double w = worstFor<double>(b.e.fn, accuracyVals(), -744.0, 709.7, 20000, worst);
        printf("Powx_64f_%s: %g ulp (%s)\n", b.e.name, w, worst.c_str());
        EXPECT_LE(w, b.bound) << b.e.name << ": " << worst;
    }
}

}  // namespace
