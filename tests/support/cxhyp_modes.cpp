// See cxhyp_modes.h.
#include "support/cxhyp_modes.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

#include "support/vyrtest_complex.h"

namespace vyrtest {
namespace {

// Mode m: rounding m & 3 (nearest, down, up, toward zero), flush-to-zero
// when m & 4, denormals-are-zero when m & 8; every exception masked.
uint32_t modeWord(int m) {
    static const uint32_t kRounding[4] = {kRoundNearest, kRoundDown, kRoundUp, kRoundZero};
    return 0x1F80u | kRounding[m & 3] | ((m & 4) ? 0x8000u : 0u) | ((m & 8) ? 0x0040u : 0u);
}
const char* const kRoundingName[4] = {"nearest", "down", "up", "toward zero"};
std::string modeName(int m) {
    std::string s = kRoundingName[m & 3];
    if (m & 4) s += "+ftz";
    if (m & 8) s += "+daz";
    return s;
}

template <class T>
struct Lim {
    static constexpr int kMinExp = std::numeric_limits<T>::min_exponent - 1;                     // of the smallest normal
    static constexpr int kSubExp = kMinExp - std::numeric_limits<T>::digits + 1;                // of the smallest subnormal
    static constexpr int kMaxExp = std::numeric_limits<T>::max_exponent - 1;
    static constexpr int kStep = sizeof(T) == 4 ? 1 : 4;  // binades between samples
};

template <class T>
bool isSub(T v) { return v != 0 && std::fabs(v) < std::numeric_limits<T>::min(); }
template <class T>
T flushed(T v) { return isSub(v) ? std::copysign(T(0), v) : v; }

// Part values: a random point of each binade (every binade of the singles,
// every fourth of the doubles, subnormals included), the landmarks with
// their neighbours, zeros, the extremes; random signs.
template <class T>
std::vector<T> partValues(const std::vector<double>& landmarks, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<T> v;
    auto sign = [&](T x) { return (rng() & 1) ? -x : x; };
    for (int e = Lim<T>::kSubExp; e <= Lim<T>::kMaxExp; e += Lim<T>::kStep) v.push_back(sign(T(std::ldexp(1.0 + u(rng), e))));
    for (double l : landmarks) {
        const T t = T(l);
        for (T w : {t, std::nextafter(t, T(0)), std::nextafter(t, std::numeric_limits<T>::infinity())}) {
            v.push_back(w);
            v.push_back(-w);
        }
    }
    for (T w : {T(0), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max()}) {
        v.push_back(w);
        v.push_back(-w);
    }
    return v;
}

// Inputs: each part value beside a typical partner on either side, and
// random pairs of part values.
template <class T, class C>
std::vector<C> complexInputs(const std::vector<double>& landmarks, uint64_t seed) {
    const std::vector<T> p = partValues<T>(landmarks, seed);
    const T typical[] = {T(0.5), T(-1.25), T(2.75), T(-3.0), T(1e-3), T(-20.5), T(0.7853981633974483), T(100.0)};
    std::mt19937_64 rng(seed + 1);
    std::vector<C> z;
    for (size_t i = 0; i < p.size(); ++i) {
        const T t = typical[rng() % 8];
        z.push_back(C{p[i], t});
        z.push_back(C{t, p[i]});
    }
    for (size_t i = 0; i < p.size(); ++i) z.push_back(C{p[rng() % p.size()], p[rng() % p.size()]});
    for (double l : landmarks)  // each landmark beside 0.5 and -1e-30 (a tiny part of either sign)
        for (T t : {T(0.5), T(-1e-30)}) {
            z.push_back(C{T(l), t});
            z.push_back(C{t, T(-l)});
        }
    return z;
}

// A reference part: the exact value rounded to extended (enough for errors
// of doubles), an infinity where it exceeds the extended range.
struct RefPart { long double v; };
struct Ref { RefPart re, im; };

// tanh(x + iy) for |x| > 50: +-1 to far below the extended precision, and
// 2 sin 2y e^(-2|x|) to a relative e^(-2|x|) (MPC takes very long there).
Ref tanhFar(double x, double y) {
    mpfr_t a, b;
    mpfr_inits2(320, a, b, (mpfr_ptr)0);
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_mul_2ui(a, a, 1, MPFR_RNDN);
    mpfr_sin(a, a, MPFR_RNDN);
    mpfr_set_d(b, -2 * std::fabs(x), MPFR_RNDN);
    mpfr_exp(b, b, MPFR_RNDN);
    mpfr_mul(a, a, b, MPFR_RNDN);
    mpfr_mul_2ui(a, a, 1, MPFR_RNDN);
    Ref out{{std::signbit(x) ? -1.0L : 1.0L}, {mpfr_get_ld(a, MPFR_RNDN)}};
    mpfr_clears(a, b, (mpfr_ptr)0);
    return out;
}

Ref mpcRef(CxMpcFn f, double re, double im) {
    if (f == mpc_tanh && std::fabs(re) > 50) return tanhFar(re, im);
    if (f == mpc_tan && std::fabs(im) > 50) {  // tan z = -i tanh(iz)
        const Ref w = tanhFar(-im, re);
        return Ref{{w.im.v}, {-w.re.v}};
    }
    mpc_t z, r;
    mpc_init2(z, 64);
    mpc_init2(r, 320);
    mpc_set_d_d(z, re, im, MPC_RNDNN);
    f(r, z, MPC_RNDNN);
    Ref out{{mpfr_get_ld(mpc_realref(r), MPFR_RNDN)}, {mpfr_get_ld(mpc_imagref(r), MPFR_RNDN)}};
    mpc_clear(z);
    mpc_clear(r);
    return out;
}
Ref cisRef(double x) {
    mpfr_t a, s, c;
    mpfr_inits2(320, s, c, (mpfr_ptr)0);
    mpfr_init2(a, 64);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_sin_cos(s, c, a, MPFR_RNDN);
    Ref out{{mpfr_get_ld(c, MPFR_RNDN)}, {mpfr_get_ld(s, MPFR_RNDN)}};
    mpfr_clears(a, s, c, (mpfr_ptr)0);
    return out;
}

// The verdict on one part: "" when it keeps the promises, else the fault;
// err gets the error in multiples of the level's bound 2^-bits.
template <class T>
std::string judgePart(T got, long double R, int bits, int mode, bool boundedByOne, double& err) {
    using L = std::numeric_limits<T>;
    err = 0;
    const long double maxT = L::max();
    const long double half = std::ldexp((long double)1, L::max_exponent - L::digits - 1);  // half an ulp of max
    const bool negR = std::signbit(R);
    if (std::isnan((double)R)) return "";  // not among the inputs
    if (std::fabs(R) >= maxT + half) {  // overflows
        if (std::isinf(got) && std::signbit(got) == negR) return "";
        // A conversion to single under a rounding toward zero for this sign
        // rounds an overflow to the largest single, as IEEE rounding does.
        const int rnd = mode & 3;
        const bool towardZero = rnd == 3 || (rnd == 1 && !negR) || (rnd == 2 && negR);
        if (sizeof(T) == 4 && towardZero && std::fabs(got) == L::max() && std::signbit(got) == negR) return "";
        return "not the overflow's infinity";
    }
    if (std::isnan(got)) return "NaN for a number";
    if (std::isinf(got)) return "infinity for a finite result";
    if (boundedByOne && std::fabs(R) <= 1 && std::fabs(got) > 1) return "magnitude above 1";
    // Flush-to-zero, or denormals-are-zero on a subnormal intermediate: a
    // subnormal result may come out as zero.
    if ((mode & 12) && std::fabs(R) < (long double)L::min() * 1.001L && got == 0) return "";
    if (R == 0) return got == 0 ? "" : "nonzero for an exact zero";
    if (got != 0 && std::signbit(got) != negR) {
        err = INFINITY;
        return "wrong sign";
    }
    const long double scale = std::fmax(std::fabs(R), (long double)L::min());
    err = double(std::fabs((long double)got - R) / scale / std::ldexp(1.0L, -bits));
    if (err > 16) return got == 0 ? "zero for a nonzero result" : "error above 16 times the bound";
    return "";
}

template <class T, class C>
std::string judge(const C& got, const Ref& r, int bits, int mode, bool bounded, double& err) {
    double e1, e2;
    std::string a = judgePart<T>(got.re, r.re.v, bits, mode, bounded, e1);
    std::string b = judgePart<T>(got.im, r.im.v, bits, mode, bounded, e2);
    err = std::fmax(e1, e2);
    if (!a.empty()) return "real part: " + a;
    if (!b.empty()) return "imaginary part: " + b;
    return "";
}

template <class X>
std::string hexIn(const X& x) { return hex(x); }

// One export over all inputs in all modes.  refs[i] is the reference of
// input i; flat[i] that of the input with its subnormal parts flushed
// (accepted under denormals-are-zero).
template <class T, class In, class Out, class Fn>
void runModes(const char* name, Fn fn, int bits, bool bounded, const std::vector<In>& in, const std::vector<Ref>& refs,
              const std::vector<Ref>& flat) {
    std::vector<Out> out(in.size());
    double worst[4] = {0, 0, 0, 0};
    std::string worstAt;
    int failures = 0;
    for (int m = 0; m < 16; ++m) {
        const uint32_t saved = mxcsr();
        setMxcsr(modeWord(m));
        const VyrStatus st = fn(in.data(), out.data(), int32_t(in.size()));
        setMxcsr(saved);
        EXPECT_EQ(st, vyrOk) << name << " " << modeName(m);
        for (size_t i = 0; i < in.size(); ++i) {
            double err;
            std::string why = judge<T>(out[i], refs[i], bits, m, bounded, err);
            if (m & 8) {  // either input: as given, or with its subnormal parts read as zeros
                double e2;
                if (judge<T>(out[i], flat[i], bits, m, bounded, e2).empty() && (!why.empty() || e2 < err)) {
                    why.clear();
                    err = e2;
                }
            }
            if (why.empty()) {
                if (err > worst[0] && err > worst[1] && err > worst[2] && err > worst[3])
                    worstAt = hexIn(in[i]) + " -> " + hex(out[i]) + " under " + modeName(m);
                worst[m & 3] = std::fmax(worst[m & 3], err);
            }
            else if (failures++ < 4)
                ADD_FAILURE() << name << " under " << modeName(m) << " at " << hexIn(in[i]) << ": " << why << ", got "
                              << hex(out[i]) << " for (" << double(refs[i].re.v) << ", " << double(refs[i].im.v) << ")";
        }
    }
    std::cout << name << ": worst error over the level's bound, nearest " << worst[0] << ", down " << worst[1] << ", up "
              << worst[2] << ", toward zero " << worst[3] << (failures ? " (with failures)" : "") << "; at " << worstAt << "\n";
}

template <class T, class C, class E>
void checkComplex(const ModeFamily& fam, const std::vector<E>& fns) {
    const std::vector<C> in = complexInputs<T, C>(fam.landmarks, 12345);
    std::vector<Ref> refs, flat;
    for (const C& z : in) {
        refs.push_back(mpcRef(fam.ref, z.re, z.im));
        flat.push_back(isSub(z.re) || isSub(z.im) ? mpcRef(fam.ref, flushed(z.re), flushed(z.im)) : refs.back());
    }
    for (const E& e : fns) runModes<T, C, C>(e.name, e.fn, e.bits, fam.boundedByOne, in, refs, flat);
}

template <class T, class C, class E>
void checkCis(const std::vector<double>& landmarks, const std::vector<E>& fns) {
    const std::vector<T> in = partValues<T>(landmarks, 777);
    std::vector<Ref> refs, flat;
    for (T x : in) {
        refs.push_back(cisRef(x));
        flat.push_back(isSub(x) ? cisRef(flushed(x)) : refs.back());
    }
    for (const E& e : fns) runModes<T, T, C>(e.name, e.fn, e.bits, false, in, refs, flat);
}

}  // namespace

void checkModes(const ModeFamily& fam, const std::vector<ModeExport32>& fns) { checkComplex<float, Vyr32fc>(fam, fns); }
void checkModes(const ModeFamily& fam, const std::vector<ModeExport64>& fns) { checkComplex<double, Vyr64fc>(fam, fns); }
void checkModes(const std::vector<double>& landmarks, const std::vector<ModeCis32>& fns) {
    checkCis<float, Vyr32fc>(landmarks, fns);
}
void checkModes(const std::vector<double>& landmarks, const std::vector<ModeCis64>& fns) {
    checkCis<double, Vyr64fc>(landmarks, fns);
}

}  // namespace vyrtest
