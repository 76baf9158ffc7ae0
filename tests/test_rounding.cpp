// Rounding functions (Ceil, Floor, Trunc, Rint, NearbyInt, Round) and
// integer and fractional parts (Modf), single and double: exactness against
// the C library over random bit patterns under every rounding mode, halfway
// cases, the inexact flag, NaNs in blocks and leftovers, Modf under its own
// mode guard, checks.
#include <cfenv>
#include <cmath>
#include <random>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

const float kInfF = f32(0x7F800000u);
const double kInfD = f64(0x7FF0000000000000ull);

template <class T>
struct U;
template <> struct U<float> { using T = uint32_t; static constexpr uint32_t kQuiet = 0x00400000u; };
template <> struct U<double> { using T = uint64_t; static constexpr uint64_t kQuiet = 0x0008000000000000ull; };

template <class T>
std::vector<T> randomBits(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        typename U<T>::T b = typename U<T>::T(rng());
        // Half of them near the integers, where rounding has work to do.
        if (rng() & 1) {
            const int e = int(rng() % 30) - 4;
            double d = std::ldexp(double(rng() % 4096) / 4096.0 + 1.0, e);
            if (rng() & 1) d = -d;
            x = T(d);
            if (rng() % 8 == 0) x = T(std::floor(d) + 0.5);
            continue;
        }
        memcpy(&x, &b, sizeof b);
    }
    return v;
}

// The expected NaN: the input quieted, sign and payload kept.
template <class T>
T quieted(T x) {
    typename U<T>::T b;
    memcpy(&b, &x, sizeof b);
    b |= U<T>::kQuiet;
    memcpy(&x, &b, sizeof b);
    return x;
}

// C library references, run under the same MXCSR.  Round rounds halves
// away from zero; under the other modes the library method gives the
// results of its own steps (see RoundUnderOtherModes).
template <class T> T refCeil(T x) { return std::ceil(x); }
template <class T> T refFloor(T x) { return std::floor(x); }
template <class T> T refTrunc(T x) { return std::trunc(x); }
template <class T> T refNearby(T x) { return std::nearbyint(x); }
template <class T> T refRound(T x) { return std::round(x); }

template <class T>
struct Fn {
    const char* name;
    UnaryFn<T> fn;
    T (*ref)(T);
};
const Fn<float> kFnF[] = {{"Ceil32", vyrsCeil_32f, refCeil<float>},    {"Floor32", vyrsFloor_32f, refFloor<float>},
                          {"Trunc32", vyrsTrunc_32f, refTrunc<float>}, {"Rint32", vyrsRint_32f, refNearby<float>},
                          {"NearbyInt32", vyrsNearbyInt_32f, refNearby<float>}, {"Round32", vyrsRound_32f, refRound<float>}};
const Fn<double> kFnD[] = {{"Ceil64", vyrsCeil_64f, refCeil<double>},    {"Floor64", vyrsFloor_64f, refFloor<double>},
                           {"Trunc64", vyrsTrunc_64f, refTrunc<double>}, {"Rint64", vyrsRint_64f, refNearby<double>},
                           {"NearbyInt64", vyrsNearbyInt_64f, refNearby<double>}, {"Round64", vyrsRound_64f, refRound<double>}};

// Every element of an array of random patterns (blocks and leftovers) is
// the reference's value, bit for bit; NaNs come back quieted.
template <class T>
void checkExact(const Fn<T>& f, const std::vector<T>& xs) {
    std::vector<T> d(xs.size());
    ASSERT_EQ(f.fn(xs.data(), d.data(), int32_t(xs.size())), vyrOk) << f.name;
    for (size_t i = 0; i < xs.size(); ++i) {
        const T want = std::isnan(xs[i]) ? quieted(xs[i]) : f.ref(xs[i]);
        ASSERT_EQ(bits(d[i]), bits(want)) << f.name << " " << i << " x=" << hex(xs[i]) << " got "
                                          << hex(d[i]) << " want " << hex(want);
    }
}

TEST(Rounding, ExactOverRandomPatterns) {
    const auto xf = randomBits<float>(200003, 1);
    const auto xd = randomBits<double>(200003, 2);
    for (const auto& f : kFnF) checkExact(f, xf);
    for (const auto& f : kFnD) checkExact(f, xd);
}

// Ceil, Floor and Trunc ignore the caller's mode; Rint and NearbyInt follow
// it; Round follows it through its additions (below).
TEST(Rounding, CallerModes) {
    const auto xf = randomBits<float>(20011, 3);
    const auto xd = randomBits<double>(20011, 4);
    const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int m : modes) {
        ASSERT_EQ(fesetround(m), 0);
        for (int k = 0; k < 5; ++k) {
            checkExact(kFnF[k], xf);
            checkExact(kFnD[k], xd);
        }
        fesetround(FE_TONEAREST);
    }
    {
        MxcsrScope ftz(kDefaultMxcsr | kFtz);
        for (int k = 0; k < 6; ++k) {
            checkExact(kFnF[k], xf);
            checkExact(kFnD[k], xd);
        }
    }
}

TEST(Rounding, Cases) {
    checkCasesUnary(vyrsCeil_32f, {{0.2f, 1.0f, vyrOk}, {-0.5f, -0.0f, vyrOk}, {-1.5f, -1.0f, vyrOk}});
    checkCasesUnary(vyrsFloor_32f, {{0.5f, 0.0f, vyrOk}, {-0.2f, -1.0f, vyrOk}});
    checkCasesUnary(vyrsTrunc_64f, {{-1.7, -1.0, vyrOk}, {-0.7, -0.0, vyrOk}});
    for (auto fn : {vyrsRint_32f, vyrsNearbyInt_32f})
        checkCasesUnary(fn, {{2.5f, 2.0f, vyrOk}, {3.5f, 4.0f, vyrOk}, {-0.5f, -0.0f, vyrOk}});
    checkCasesUnary(vyrsRound_32f, {{0.5f, 1.0f, vyrOk},
                                    {1.5f, 2.0f, vyrOk},
                                    {2.5f, 3.0f, vyrOk},
                                    {-0.5f, -1.0f, vyrOk},
                                    {-2.5f, -3.0f, vyrOk},
                                    {f32(0x3EFFFFFFu), 0.0f, vyrOk},  // 0.49999997
                                    {-0.3f, -0.0f, vyrOk},
                                    {4194304.5f, 4194305.0f, vyrOk},
                                    {8388607.5f, 8388608.0f, vyrOk},
                                    {-1e30f, -1e30f, vyrOk},
                                    {f32(0x00000123u), 0.0f, vyrOk},
                                    {f32(0x80000123u), -0.0f, vyrOk}});
    checkCasesUnary(vyrsRound_64f, {{2.5, 3.0, vyrOk},
                                    {4503599627370495.5, 4503599627370496.0, vyrOk},
                                    {0.49999999999999994, 0.0, vyrOk},
                                    {-1e300, -1e300, vyrOk}});
    // Every function: infinities and zeros unchanged, a quiet NaN a NaN of
    // its sign.
    for (const auto& f : kFnF)
        checkCasesUnary(f.fn, {{kInfF, kInfF, vyrOk}, {-kInfF, -kInfF, vyrOk}, {0.0f, 0.0f, vyrOk},
                               {-0.0f, -0.0f, vyrOk}, {f32(0xFFC00042u), f32(0xFFC00042u), vyrOk}});
    for (const auto& f : kFnD)
        checkCasesUnary(f.fn, {{kInfD, kInfD, vyrOk}, {-kInfD, -kInfD, vyrOk}, {0.0, 0.0, vyrOk},
                               {-0.0, -0.0, vyrOk}, {f64(0x7FF8000000000042ull), f64(0x7FF8000000000042ull), vyrOk}});
}

// Round gives the nearest integral value, halves away from zero, under
// every caller rounding mode too (its sum is formed for the flags alone, the
// integer taken with round-to-nearest fixed): the additions rounded the
// caller's way would give Round(1.2) = 2 rounding up and Round(-0.98) = -0
// rounding down.  The inexact flag is raised as under round-to-nearest.
TEST(Rounding, RoundUnderOtherModes) {
    struct M { uint32_t mode; float x, want; };
    const M cases[] = {{kRoundUp, 1.2f, 1.0f},     {kRoundUp, -1.2f, -1.0f},    {kRoundZero, 1.7f, 2.0f},
                       {kRoundZero, 1.5f, 2.0f},   {kRoundDown, 1.7f, 2.0f},    {kRoundDown, 1.5f, 2.0f},
                       {kRoundDown, 0.3f, 0.0f},   {kRoundDown, 0.0f, 0.0f},    {kRoundDown, 0.5f, 1.0f},
                       {kRoundDown, -0.5f, -1.0f}, {kRoundDown, -0.3f, -0.0f},  {kRoundDown, -0.98f, -1.0f},
                       {kRoundUp, 2.5f, 3.0f},     {kRoundZero, -2.5f, -3.0f},  {kRoundUp, 0.49999997f, 0.0f}};
    for (const M& c : cases) {
        float x[9], d[9];
        for (float& v : x) v = c.x;
        MxcsrScope scope(kDefaultMxcsr | c.mode);
        ASSERT_EQ(vyrsRound_32f(x, d, 9), vyrOk);
        EXPECT_EQ(bits(d[0]), bits(c.want)) << std::hex << c.mode << " " << c.x << " block";
        EXPECT_EQ(bits(d[8]), bits(c.want)) << std::hex << c.mode << " " << c.x << " leftover";
        double dx[9], dd[9];
        for (double& v : dx) v = double(c.x);
        ASSERT_EQ(vyrsRound_64f(dx, dd, 9), vyrOk);
        EXPECT_EQ(bits(dd[0]), bits(double(c.want))) << std::hex << c.mode << " " << c.x;
        EXPECT_EQ(bits(dd[8]), bits(double(c.want))) << std::hex << c.mode << " " << c.x;
        clearMxcsrFlags();
        vyrsRound_32f(x, d, 9);
        EXPECT_EQ((mxcsrFlags() & kInexact) != 0, c.x != c.want) << std::hex << c.mode << " " << c.x;
    }
}

// Inexact: raised by Ceil, Floor, Trunc and Rint when the value changes,
// never by NearbyInt; by Round when the addition rounds.
TEST(Rounding, InexactFlag) {
    auto inexactAfter = [](auto fn, auto v, int len) {
        using T = decltype(v);
        std::vector<T> x(len, v), d(len);
        clearMxcsrFlags();
        fn(x.data(), d.data(), len);
        return (mxcsrFlags() & kInexact) != 0;
    };
    for (int len : {1, 7, 16, 21}) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(inexactAfter(kFnF[k].fn, 2.5f, len)) << kFnF[k].name << " " << len;
            EXPECT_FALSE(inexactAfter(kFnF[k].fn, 3.0f, len)) << kFnF[k].name << " " << len;
            EXPECT_TRUE(inexactAfter(kFnD[k].fn, 0.2, len)) << kFnD[k].name << " " << len;
            EXPECT_FALSE(inexactAfter(kFnD[k].fn, 3.0, len)) << kFnD[k].name << " " << len;
        }
        EXPECT_FALSE(inexactAfter(vyrsNearbyInt_32f, 2.5f, len)) << len;
        EXPECT_FALSE(inexactAfter(vyrsNearbyInt_64f, 2.7, len)) << len;
        EXPECT_TRUE(inexactAfter(vyrsRound_32f, 2.5f, len)) << len;
        EXPECT_FALSE(inexactAfter(vyrsRound_32f, 3.0f, len)) << len;
        EXPECT_TRUE(inexactAfter(vyrsRound_64f, 1e300, len)) << len;  // 1e300 + 2^52 rounds
    }
    // NearbyInt leaves a flag that was already set.
    float x[9] = {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}, d[9];
    MxcsrScope scope(kDefaultMxcsr | kInexact);
    vyrsNearbyInt_32f(x, d, 9);
    EXPECT_TRUE(mxcsrFlags() & kInexact);
}

// Round: a block with an element beyond C stores it unchanged and the
// others rounded; a quiet NaN raises invalid only as a leftover (signalling
// compare there), a signalling NaN anywhere.
TEST(Rounding, RoundBlockCopiesAndNaNFlags) {
    float x[9] = {0.5f, 1.5f, kInfF, 2.5f, -3.5f, 1e20f, f32(0x7F800001u), 7.0f, 9.5f}, d[9];
    clearMxcsrFlags();
    ASSERT_EQ(vyrsRound_32f(x, d, 9), vyrOk);
    const float want[9] = {1, 2, kInfF, 3, -4, 1e20f, f32(0x7FC00001u), 7, 10};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bits(d[i]), bits(want[i])) << i;
    EXPECT_TRUE(mxcsrFlags() & kInvalid);

    float q[9];
    for (float& v : q) v = f32(0x7FC00000u);
    clearMxcsrFlags();
    ASSERT_EQ(vyrsRound_32f(q, d, 8), vyrOk);
    EXPECT_FALSE(mxcsrFlags() & kInvalid) << "quiet NaN in a block";
    ASSERT_EQ(vyrsRound_32f(q, d, 9), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kInvalid) << "quiet NaN as a leftover";
    double dq[8];
    for (double& v : dq) v = f64(0x7FF8000000000000ull);
    double dd[8];
    clearMxcsrFlags();
    ASSERT_EQ(vyrsRound_64f(dq, dd, 8), vyrOk);
    EXPECT_FALSE(mxcsrFlags() & kInvalid);
    ASSERT_EQ(vyrsRound_64f(dq, dd, 3), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

TEST(Rounding, LengthAndInPlace) {
    std::vector<float> x(24, -2.5f), d(24, 7.0f);
    ASSERT_EQ(vyrsCeil_32f(x.data(), d.data(), 20), vyrOk);
    EXPECT_EQ(d[19], -2.0f);
    EXPECT_EQ(d[20], 7.0f);
    const auto xd = randomBits<double>(101, 5);
    for (const auto& f : kFnD) {
        std::vector<double> a = xd, b(xd.size());
        f.fn(xd.data(), b.data(), 101);
        f.fn(a.data(), a.data(), 101);
        for (int i = 0; i < 101; ++i) ASSERT_EQ(bits(a[i]), bits(b[i])) << f.name;
    }
}

// ------------------------------------------------------------ Modf
template <class T>
void modfRef(T x, T* ip, T* fp) {
    if (std::isnan(x)) {
        *ip = *fp = quieted(x);
        return;
    }
    *fp = std::modf(x, ip);
}

template <class T>
void checkModf(TwoOutFn<T> fn, const std::vector<T>& xs) {
    const size_t n = xs.size();
    std::vector<T> ip(n), fp(n);
    ASSERT_EQ(fn(xs.data(), ip.data(), fp.data(), int32_t(n)), vyrOk);
    for (size_t i = 0; i < n; ++i) {
        T wi, wf;
        modfRef(xs[i], &wi, &wf);
        ASSERT_EQ(bits(ip[i]), bits(wi)) << i << " x=" << hex(xs[i]) << " int " << hex(ip[i]);
        ASSERT_EQ(bits(fp[i]), bits(wf)) << i << " x=" << hex(xs[i]) << " frac " << hex(fp[i]);
    }
}

// The split is the same under every caller mode, and the caller's mode is
// the same after the call.
TEST(Modf, ExactUnderEveryCallerMode) {
    const auto xf = randomBits<float>(100003, 6);
    const auto xd = randomBits<double>(100003, 7);
    for (uint32_t mode : {0x1F80u, 0x1F80u | kRoundUp, 0x1F80u | kRoundDown, 0x1F80u | kRoundZero,
                          0x1F80u | kFtz, 0x1F80u | kRoundUp | kFtz}) {
        MxcsrScope scope(mode);
        checkModf(vyrsModf_32f, xf);
        checkModf(vyrsModf_64f, xd);
        EXPECT_EQ(mxcsr() & 0xFFC0u, mode & 0xFFC0u);
    }
}

TEST(Modf, Cases) {
    const float nanF = f32(0xFFC00077u);
    checkCasesTwoOut(vyrsModf_32f, {{0.75f, 0.0f, 0.75f, vyrOk},
                                    {-0.75f, -0.0f, -0.75f, vyrOk},
                                    {3.0f, 3.0f, 0.0f, vyrOk},
                                    {-3.0f, -3.0f, -0.0f, vyrOk},
                                    {-2.5f, -2.0f, -0.5f, vyrOk},
                                    {0.0f, 0.0f, 0.0f, vyrOk},
                                    {-0.0f, -0.0f, -0.0f, vyrOk},
                                    {8388608.0f, 8388608.0f, 0.0f, vyrOk},
                                    {1e30f, 1e30f, 0.0f, vyrOk},
                                    {-1e30f, -1e30f, -0.0f, vyrOk},
                                    {kInfF, kInfF, 0.0f, vyrOk},
                                    {-kInfF, -kInfF, -0.0f, vyrOk},
                                    {nanF, nanF, nanF, vyrOk},
                                    {f32(0x7F800005u), f32(0x7FC00005u), f32(0x7FC00005u), vyrOk},
                                    {f32(0x80000009u), -0.0f, f32(0x80000009u), vyrOk}});
    checkCasesTwoOut(vyrsModf_64f, {{4503599627370495.5, 4503599627370495.0, 0.5, vyrOk},
                                    {0x1p52, 0x1p52, 0.0, vyrOk},
                                    {1e300, 1e300, 0.0, vyrOk},
                                    {-kInfD, -kInfD, -0.0, vyrOk},
                                    {f64(0x0000000000000009ull), 0.0, f64(0x0000000000000009ull), vyrOk}});
    // 2.7 and -2.7 under every caller mode: the fraction is exact.
    for (uint32_t mode : {0x1F80u, 0x1F80u | kRoundUp, 0x1F80u | kRoundDown}) {
        MxcsrScope scope(mode);
        const float x = 2.7f;
        checkCasesTwoOut(vyrsModf_32f, {{x, 2.0f, x - 2.0f, vyrOk}, {-x, -2.0f, -(x - 2.0f), vyrOk}});
    }
    // Denormals-are-zero: a subnormal gives two zeros of its sign.
    MxcsrScope daz(kDefaultMxcsr | kDaz);
    checkCasesTwoOut(vyrsModf_32f, {{f32(0x80000009u), -0.0f, -0.0f, vyrOk}});
}

// The guard: when it had to change MXCSR, the flags after the call are the
// caller's; when MXCSR already had its mode, the additions' flags stay.
TEST(Modf, GuardFlags) {
    float x[16], ip[16], fp[16];
    for (int i = 0; i < 16; ++i) x[i] = 0.25f + float(i);
    {
        MxcsrScope scope(0x1F80u | kOverflow);
        ASSERT_EQ(vyrsModf_32f(x, ip, fp, 16), vyrOk);
        EXPECT_EQ(mxcsr(), 0x1F80u | kOverflow);
    }
    {
        MxcsrScope scope(0x1F80u | kRoundZero);
        ASSERT_EQ(vyrsModf_32f(x, ip, fp, 16), vyrOk);
        EXPECT_EQ(mxcsr(), 0x1F80u | kRoundZero | kInexact);
    }
    // A NaN at index 3: the first block goes element by element.
    x[3] = f32(0x7FC00000u);
    ASSERT_EQ(vyrsModf_32f(x, ip, fp, 16), vyrOk);
    EXPECT_TRUE(std::isnan(ip[3]) && std::isnan(fp[3]));
    for (int i = 0; i < 16; ++i)
        if (i != 3) {
            EXPECT_EQ(ip[i], float(i)) << i;
            EXPECT_EQ(fp[i], 0.25f) << i;
        }
}

TEST(Modf, InPlace) {
    const auto xd = randomBits<double>(103, 8);
    std::vector<double> wi(103), wf(103);
    vyrsModf_64f(xd.data(), wi.data(), wf.data(), 103);
    std::vector<double> a = xd, f(103);
    vyrsModf_64f(a.data(), a.data(), f.data(), 103);
    std::vector<double> b = xd, g(103);
    vyrsModf_64f(b.data(), g.data(), b.data(), 103);
    for (int i = 0; i < 103; ++i) {
        ASSERT_EQ(bits(a[i]), bits(wi[i]));
        ASSERT_EQ(bits(f[i]), bits(wf[i]));
        ASSERT_EQ(bits(g[i]), bits(wi[i]));
        ASSERT_EQ(bits(b[i]), bits(wf[i]));
    }
}

TEST(Rounding, Checks) {
    for (const auto& f : kFnF) EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
    for (const auto& f : kFnD) EXPECT_EQ(f.fn(nullptr, nullptr, -3), vyrErrBadLength);
    EXPECT_EQ(vyrsModf_32f(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
    float x[1] = {1.5f}, i[1] = {9.0f};
    EXPECT_EQ(vyrsFloor_32f(x, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsModf_32f(x, i, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(i[0], 9.0f);
    double dx[1] = {1.5}, di[1] = {9.0};
    EXPECT_EQ(vyrsModf_64f(nullptr, di, di, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsRound_64f(dx, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(di[0], 9.0);
}

}  // namespace
