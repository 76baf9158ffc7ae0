// The complex logarithm, power, square root and inverse functions under
// every caller MXCSR mode (four roundings, flush-to-zero and
// denormals-are-zero on and off): over every binade of both parts, the
// thresholds, tiny and huge parts, each export must give the right class
// (finite, infinite, NaN), the right sign and an error within 16 times its
// accuracy level's bound, measured against MPC.  A directed mode may cost
// the last bits; it may not give a plainly wrong result.  The error is taken
// relative to the part, or to the modulus (parts that cancel), and never
// held to less than the round-to-nearest result of the same element gets.
#include <mpc.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace {

using MpcFn = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

constexpr uint32_t kRcShift = 13, kFtz = 0x8000, kDaz = 0x0040;

// The 16 caller modes: rounding 0..3 (nearest, down, up, toward zero) x FTZ x DAZ.
uint32_t modeWord(int m) {
    return 0x1F80u | (uint32_t(m & 3) << kRcShift) | ((m & 4) ? kFtz : 0) | ((m & 8) ? kDaz : 0);
}
std::string modeName(int m) {
    static const char* const rc[] = {"nearest", "down", "up", "zero"};
    return std::string(rc[m & 3]) + ((m & 4) ? "+FTZ" : "") + ((m & 8) ? "+DAZ" : "");
}

double modulusOf(mpc_srcptr q) {
    mpfr_t a;
    mpfr_init2(a, 64);
    mpc_abs(a, q, MPFR_RNDN);
    const double d = mpfr_get_d(a, MPFR_RNDN);
    mpfr_clear(a);
    return d;
}

template <class T> struct Lim {
    static constexpr int p = std::numeric_limits<T>::digits;
    static constexpr int emin = std::numeric_limits<T>::min_exponent - 1;  // exponent of the least normal
};

template <class T>
bool isSub(T v) { return v != 0 && std::fabs(v) < std::numeric_limits<T>::min(); }
template <class T>
T daz(T v) { return isSub(v) ? std::copysign(T(0), v) : v; }

// Error of one part against the exact value, in units of 2^-p relative to
// the part and to the modulus; huge where the class is wrong.
struct PartCheck {
    double part = 0, norm = 0;
    bool classOk = true, signOk = true;
};

class Judge {
public:
    Judge() {
        mpfr_init2(d_, 256);
        mpfr_init2(s_, 256);
    }
    ~Judge() {
        mpfr_clear(d_);
        mpfr_clear(s_);
    }
    template <class T>
    PartCheck check(T got, mpfr_srcptr e, mpc_srcptr exact, bool ftz) {
        PartCheck c;
        const double big = double(std::numeric_limits<T>::max());
        if (mpfr_nan_p(e)) {
            c.classOk = got != got;
            return c;
        }
        if (got != got) {
            c.classOk = false;
            c.part = c.norm = INFINITY;
            return c;
        }
        const bool eNeg = mpfr_signbit(e) != 0;
        if (mpfr_inf_p(e) || std::fabs(mpfr_get_d(e, MPFR_RNDZ)) > big) {
            // An overflow: an infinity, or the largest finite value where the
            // mode rounds toward zero, with the sign of the exact part.
            c.classOk = std::fabs(double(got)) >= big;
            c.signOk = std::signbit(got) == eNeg;
            return c;
        }
        if (std::isinf(got)) {
            c.classOk = false;
            c.part = c.norm = INFINITY;
            return c;
        }
        if (!mpfr_zero_p(e) && got != 0 && std::signbit(got) != eNeg) c.signOk = false;
        mpc_abs(s_, exact, MPFR_RNDN);
        mpfr_set_d(d_, double(got), MPFR_RNDN);
        mpfr_sub(d_, d_, e, MPFR_RNDN);
        mpfr_abs(d_, d_, MPFR_RNDN);
        const double floorScale = std::ldexp(1.0, Lim<T>::emin + (ftz ? Lim<T>::p : 0));
        const double ad = mpfr_get_d(d_, MPFR_RNDU);
        const double ae = std::fabs(mpfr_get_d(e, MPFR_RNDN));
        const double as = mpfr_get_d(s_, MPFR_RNDN);
        c.part = ad == 0 ? 0 : std::ldexp(ad / std::max(ae, floorScale), Lim<T>::p);
        c.norm = ad == 0 ? 0 : std::ldexp(ad / std::max(as, floorScale), Lim<T>::p);
        if (!(c.part == c.part)) c.part = INFINITY;
        if (!(c.norm == c.norm)) c.norm = INFINITY;
        return c;
    }

private:
    mpfr_t d_, s_;
};

// One export under test: call(src, dst, n) runs it on n elements; `bound`
// is the level's error bound in units of 2^-p; `slack(i)`, where given,
// adds what the method's own conditioning allows for element i.
template <class C>
struct Export {
    std::string name;
    std::function<void(const C*, C*, int32_t)> call;
    double bound;
    std::function<double(size_t)> slack = nullptr;
};

// Parts over every binade (a random significand in each), the thresholds
// near 1, and the extremes of the range.
template <class T>
std::vector<T> partValues(uint64_t seed, int stride) {
    using L = Lim<T>;
    std::mt19937_64 rng(seed);
    std::vector<T> v;
    const int lo = L::emin - L::p + 1, hi = std::numeric_limits<T>::max_exponent - 1;
    for (int e = lo; e <= hi; e += stride) {
        const T m = T(1) + T(std::ldexp(double(rng() >> 12), -52)) * T(0.999);
        v.push_back(std::ldexp(e < L::emin ? T(1) : m, e));
    }
    for (int e : {L::emin - L::p + 1, L::emin - 1, L::emin, hi - 1, hi}) v.push_back(std::ldexp(T(1), e));
    v.push_back(std::numeric_limits<T>::max());
    v.push_back(std::numeric_limits<T>::min());
    const T eps = std::numeric_limits<T>::epsilon();
    for (T t : {T(1), T(1) - eps / 2, T(1) + eps, T(0.5), T(2), T(0.6), T(0.8), T(1e-3), T(3)}) v.push_back(t);
    v.push_back(0);
    return v;
}

template <class C>
std::vector<C> grid(uint64_t seed, int stride) {
    using T = typename PartOf<C>::T;
    const std::vector<T> a = partValues<T>(seed, stride), b = partValues<T>(seed + 7, stride);
    std::vector<C> z;
    for (T x : a)
        for (T y : b)
            for (int s = 0; s < 4; ++s) z.push_back({(s & 1) ? -x : x, (s & 2) ? -y : y});
    return z;
}

struct ModeWorst {
    double err = 0;
    std::string what;
};

// Runs every export over the elements in all 16 modes and checks each
// result against ref(z) (MPC); returns the number of failures.
template <class C>
int runAll(const std::vector<Export<C>>& exps, const std::vector<C>& zs,
           const std::function<void(mpc_ptr, size_t, bool)>& ref) {
    using T = typename PartOf<C>::T;
    const size_t n = zs.size();
    std::vector<mpc_t> exact(n), flushed(n);
    std::vector<bool> hasSub(n);
    for (size_t i = 0; i < n; ++i) {
        mpc_init2(exact[i], 160);
        ref(exact[i], i, false);
        hasSub[i] = isSub(zs[i].re) || isSub(zs[i].im);
        mpc_init2(flushed[i], 160);
        if (hasSub[i]) ref(flushed[i], i, true);
    }
    Judge judge;
    int failures = 0;
    for (const Export<C>& ex : exps) {
        std::vector<C> rn(n), got(n);
        ex.call(zs.data(), rn.data(), int32_t(n));
        ModeWorst worst[16];
        int shown = 0;
        for (int m = 0; m < 16; ++m) {
            const uint32_t saved = mxcsr();
            setMxcsr(modeWord(m));
            ex.call(zs.data(), got.data(), int32_t(n));
            setMxcsr(saved);
            const bool ftz = m & 4;
            for (size_t i = 0; i < n; ++i) {
                const T g[2] = {got[i].re, got[i].im}, r[2] = {rn[i].re, rn[i].im};
                for (int k = 0; k < 2; ++k) {
                    if (sameBits(g[k], r[k])) continue;
                    const auto judgeOne = [&](mpc_srcptr q, double& err) {
                        const mpfr_srcptr e = k ? mpc_imagref(q) : mpc_realref(q);
                        const PartCheck c = judge.check(g[k], e, q, ftz);
                        const PartCheck c0 = judge.check(r[k], e, q, false);
                        err = std::min(c.part, c.norm);
                        if (!c.classOk && c0.classOk) return false;
                        // The sign counts where the nearest result has it
                        // with a relative error below one half, and the exact
                        // part is normal: elsewhere the method itself leaves
                        // the sign to the rounding of its intermediates.
                        // Where the method's conditioning allows an error
                        // (slack), a part below it relative to the modulus
                        // may take either sign.
                        const double slack = ex.slack ? ex.slack(i) : 0.0;
                        const double ae = std::fabs(mpfr_get_d(e, MPFR_RNDZ));
                        const bool signMatters = c0.part < std::ldexp(0.5, Lim<T>::p) &&
                                                 ae >= double(std::numeric_limits<T>::min()) &&
                                                 (slack == 0 || ae >= modulusOf(q) * std::ldexp(16 * slack, -Lim<T>::p));
                        if (!c.signOk && c0.signOk && signMatters) return false;
                        const double b = ex.bound + slack;
                        const double limPart = 16 * std::max(b, c0.part);
                        const double limNorm = 16 * std::max(b, c0.norm);
                        return c.part <= limPart || c.norm <= limNorm;
                    };
                    double err = 0, err2 = 0;
                    bool ok = judgeOne(exact[i], err);
                    if (!ok && (m & 8) && hasSub[i]) {
                        ok = judgeOne(flushed[i], err2);
                        err = err2;
                    }
                    if (ok) {
                        if (err > worst[m].err) worst[m].err = err;
                        continue;
                    }
                    ++failures;
                    if (shown++ < 6)
                        ADD_FAILURE() << ex.name << " " << modeName(m) << " element " << i << " z=" << hex(zs[i]) << " part " << k
                                      << " got " << hex(g[k]) << " nearest gives " << hex(r[k]);
                }
            }
        }
        std::string line = ex.name + " worst error (units of 2^-p, of the part or the modulus):";
        for (int m = 0; m < 4; ++m) {
            double w = 0;
            for (int f = 0; f < 4; ++f) w = std::max(w, worst[m | (f << 2)].err);
            char buf[64];
            snprintf(buf, sizeof buf, " %s %.3g", modeName(m).c_str(), w);
            line += buf;
        }
        printf("%s\n", line.c_str());
    }
    for (size_t i = 0; i < n; ++i) {
        mpc_clear(exact[i]);
        mpc_clear(flushed[i]);
    }
    return failures;
}

template <class C>
using UFn = VyrStatus (*)(const C*, C*, int32_t);

template <class C>
Export<C> unary(const char* name, UFn<C> f, double bound) {
    return {name, [f](const C* s, C* d, int32_t n) { f(s, d, n); }, bound};
}

template <class C>
void setD(mpc_ptr q, const C& z, bool flush = false) {
    if (flush)
        mpc_set_d_d(q, double(daz(z.re)), double(daz(z.im)), MPC_RNDNN);
    else
        mpc_set_d_d(q, double(z.re), double(z.im), MPC_RNDNN);
}

// ref for a function of one operand over zs.
template <class C>
std::function<void(mpc_ptr, size_t, bool)> unaryRef(MpcFn fn, const std::vector<C>& zs) {
    return [fn, &zs](mpc_ptr q, size_t i, bool flush) {
        mpc_t t;
        mpc_init2(t, 64);
        setD(t, zs[i], flush);
        fn(q, t, MPC_RNDNN);
        mpc_clear(t);
    };
}

// Bounds in units of 2^-p: 2^(p - bits) for the 11/21 and 26/50-bit
// levels, one unit (a correctly rounded part gets half) at full accuracy.
constexpr double kA11 = 8192, kA21 = 8, kA24 = 1, kA26 = 134217728.0, kA50 = 8, kA53 = 1;

struct UnaryFamily {
    const char* name;
    MpcFn mpc;
    UFn<Vyr32fc> f32[3];
    UFn<Vyr64fc> f64[3];
};

const UnaryFamily kFamilies[] = {
    {"Ln", mpc_log, {vyrsLn_32fc_A11, vyrsLn_32fc_A21, vyrsLn_32fc_A24}, {vyrsLn_64fc_A26, vyrsLn_64fc_A50, vyrsLn_64fc_A53}},
    {"Log10", mpc_log10, {vyrsLog10_32fc_A11, vyrsLog10_32fc_A21, vyrsLog10_32fc_A24},
     {vyrsLog10_64fc_A26, vyrsLog10_64fc_A50, vyrsLog10_64fc_A53}},
    {"Sqrt", mpc_sqrt, {vyrsSqrt_32fc_A11, vyrsSqrt_32fc_A21, vyrsSqrt_32fc_A24},
     {vyrsSqrt_64fc_A26, vyrsSqrt_64fc_A50, vyrsSqrt_64fc_A53}},
    {"Acos", mpc_acos, {vyrsAcos_32fc_A11, vyrsAcos_32fc_A21, vyrsAcos_32fc_A24},
     {vyrsAcos_64fc_A26, vyrsAcos_64fc_A50, vyrsAcos_64fc_A53}},
    {"Acosh", mpc_acosh, {vyrsAcosh_32fc_A11, vyrsAcosh_32fc_A21, vyrsAcosh_32fc_A24},
     {vyrsAcosh_64fc_A26, vyrsAcosh_64fc_A50, vyrsAcosh_64fc_A53}},
    {"Asin", mpc_asin, {vyrsAsin_32fc_A11, vyrsAsin_32fc_A21, vyrsAsin_32fc_A24},
     {vyrsAsin_64fc_A26, vyrsAsin_64fc_A50, vyrsAsin_64fc_A53}},
    {"Asinh", mpc_asinh, {vyrsAsinh_32fc_A11, vyrsAsinh_32fc_A21, vyrsAsinh_32fc_A24},
     {vyrsAsinh_64fc_A26, vyrsAsinh_64fc_A50, vyrsAsinh_64fc_A53}},
    {"Atan", mpc_atan, {vyrsAtan_32fc_A11, vyrsAtan_32fc_A21, vyrsAtan_32fc_A24},
     {vyrsAtan_64fc_A26, vyrsAtan_64fc_A50, vyrsAtan_64fc_A53}},
    {"Atanh", mpc_atanh, {vyrsAtanh_32fc_A11, vyrsAtanh_32fc_A21, vyrsAtanh_32fc_A24},
     {vyrsAtanh_64fc_A26, vyrsAtanh_64fc_A50, vyrsAtanh_64fc_A53}},
};

class CallerModes : public ::testing::TestWithParam<int> {};

TEST_P(CallerModes, Single) {
    const UnaryFamily& f = kFamilies[GetParam()];
    const char* lv[] = {"_32fc_A11", "_32fc_A21", "_32fc_A24"};
    const double b[] = {kA11, kA21, kA24};
    std::vector<Export<Vyr32fc>> e;
    for (int k = 0; k < 3; ++k) e.push_back(unary<Vyr32fc>((std::string(f.name) + lv[k]).c_str(), f.f32[k], b[k]));
    const std::vector<Vyr32fc> zs = grid<Vyr32fc>(11, 5);
    EXPECT_EQ(runAll<Vyr32fc>(e, zs, unaryRef(f.mpc, zs)), 0);
}

TEST_P(CallerModes, Double) {
    const UnaryFamily& f = kFamilies[GetParam()];
    const char* lv[] = {"_64fc_A26", "_64fc_A50", "_64fc_A53"};
    const double b[] = {kA26, kA50, kA53};
    std::vector<Export<Vyr64fc>> e;
    for (int k = 0; k < 3; ++k) e.push_back(unary<Vyr64fc>((std::string(f.name) + lv[k]).c_str(), f.f64[k], b[k]));
    const std::vector<Vyr64fc> zs = grid<Vyr64fc>(13, 41);
    EXPECT_EQ(runAll<Vyr64fc>(e, zs, unaryRef(f.mpc, zs)), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, CallerModes, ::testing::Range(0, int(sizeof kFamilies / sizeof kFamilies[0])),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kFamilies[i.param].name); });

// Pow and Powx: bases over the binades, exponents from a short list of
// integers, fractions and complex values (Pow cycles through them, Powx
// takes a few of them as its scalar).
template <class C>
std::vector<C> powExponents() {
    using T = typename PartOf<C>::T;
    return {{T(2), 0}, {T(0.5), 0}, {T(-1), 0}, {T(1.5), T(-0.5)}, {0, T(1)}, {T(3), T(2)}, {T(-2.5), T(0.125)}, {T(7), 0}};
}

template <class C>
using PowFn = VyrStatus (*)(const C*, const C*, C*, int32_t);
template <class C>
using PowxFn = VyrStatus (*)(const C*, C, C*, int32_t);

template <class C>
int powCase(const char* tname, const std::vector<PowFn<C>>& pw, const std::vector<PowxFn<C>>& px,
            const double* b, int stride) {
    const std::vector<C> zs = grid<C>(17, stride);
    const std::vector<C> ws = powExponents<C>();
    std::vector<C> es(zs.size());
    for (size_t i = 0; i < zs.size(); ++i) es[i] = ws[(i / 4) % ws.size()];
    const auto refWith = [&zs](const std::function<C(size_t)>& w) {
        return [&zs, w](mpc_ptr q, size_t i, bool flush) {
            mpc_t a, c;
            mpc_init2(a, 64);
            mpc_init2(c, 64);
            setD(a, zs[i], flush);
            setD(c, w(i));
            mpc_pow(q, a, c, MPC_RNDNN);
            mpc_clear(a);
            mpc_clear(c);
        };
    };
    // The power rounds w ln z to double under the caller's mode (one unit
    // of its last place either way) before the exponential: a relative
    // error of |w ln z| units of 2^-p in the result is the method's own.
    const auto slackWith = [&zs](const std::function<C(size_t)>& w) {
        return [&zs, w](size_t i) {
            const std::complex<double> l = std::log(std::complex<double>(double(zs[i].re), double(zs[i].im)));
            const C wi = w(i);
            const std::complex<double> W = std::complex<double>(double(wi.re), double(wi.im)) * l;
            const double a = std::fabs(W.real()) + std::fabs(W.imag());
            return std::isfinite(a) ? 4 * a : 0.0;
        };
    };
    int failures = 0;
    std::vector<Export<C>> e;
    for (size_t k = 0; k < pw.size(); ++k) {
        const PowFn<C> f = pw[k];
        const C* ep = es.data();
        const C* z0 = zs.data();
        e.push_back({std::string("Pow_") + tname + "_level" + std::to_string(k),
                     [f, ep, z0](const C* s, C* d, int32_t n) { f(s, ep + (s - z0), d, n); }, b[k],
                     slackWith([&es](size_t i) { return es[i]; })});
    }
    failures += runAll<C>(e, zs, refWith([&es](size_t i) { return es[i]; }));
    for (size_t j : {size_t(0), size_t(3), size_t(6)}) {
        const C w = ws[j];
        std::vector<Export<C>> ex;
        for (size_t k = 0; k < px.size(); ++k) {
            const PowxFn<C> f = px[k];
            ex.push_back({std::string("Powx_") + tname + "_level" + std::to_string(k) + " w=" + hex(w),
                          [f, w](const C* s, C* d, int32_t n) { f(s, w, d, n); }, b[k],
                          slackWith([w](size_t) { return w; })});
        }
        failures += runAll<C>(ex, zs, refWith([w](size_t) { return w; }));
    }
    return failures;
}

TEST(CallerModesPow, Single) {
    const double b[] = {kA11, kA21, kA24};
    EXPECT_EQ(powCase<Vyr32fc>("32fc", {vyrsPow_32fc_A11, vyrsPow_32fc_A21, vyrsPow_32fc_A24},
                               {vyrsPowx_32fc_A11, vyrsPowx_32fc_A21, vyrsPowx_32fc_A24}, b, 5),
              0);
}

TEST(CallerModesPow, Double) {
    const double b[] = {kA26, kA50, kA53};
    EXPECT_EQ(powCase<Vyr64fc>("64fc", {vyrsPow_64fc_A26, vyrsPow_64fc_A50, vyrsPow_64fc_A53},
                               {vyrsPowx_64fc_A26, vyrsPowx_64fc_A50, vyrsPowx_64fc_A53}, b, 61),
              0);
}

}  // namespace
