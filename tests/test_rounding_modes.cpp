// Every complex export, and every real export that runs without a mode
// guard, under the caller's four rounding modes with flush-to-zero and
// denormals-are-zero on and off, against MPFR/MPC.
//
// Inputs: each binade of each part (with random significands and signs),
// random parts over the whole range, and the thresholds where methods
// change regime (overflow and underflow limits of exp, pi multiples, the
// points where tables and fast paths end), with their neighbours.
//
// An element fails in a mode when one of its result parts
//  - is finite where the exact part overflows (the double-complex
//    elementary functions must give the infinity; the arithmetic, a plain
//    IEEE evaluation, and the single-complex functions, which round a
//    double result to single, may give the largest finite value where the
//    mode rounds toward zero), or infinite or NaN where it is finite, or not
//    NaN where it is NaN;
//  - has a relative error (against max(|exact|, smallest normal); for the
//    complex products and quotients, whose low levels are bounded
//    normwise, against the exact modulus where that is larger) above 16
//    times the level's bound 2^-bits, and above 16 times what the same
//    element gets under rounding to nearest (for the levels whose parts are
//    bounded only normwise);
//  - of tanh (or of a complex tan) exceeds 1 in magnitude where the exact
//    part does not.  A wrong sign or a lost nonzero result is an
//    error of at least 1, so it fails at every level.  With flush-to-zero
//    or denormals-are-zero on, a zero in place of a result below four times
//    the smallest normal passes.
#include <dlfcn.h>
#include <mpc.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace {

// ------------------------------------------------------------ the exports
struct Export {
    const char* name;
    void* fn;
    std::string shape, type, src, dst, impl;
};
#define VYR_FN(o, n, sh, ty, s, d, im) {#n, reinterpret_cast<void*>(&n), #sh, #ty, #s, #d, #im},
const Export kExports[] = {
#include "vyr_functions.inc"
};
#undef VYR_FN

std::string familyOf(const std::string& name) {  // "vyrsExp_32fc_A11" -> "Exp"
    return name.substr(4, name.find('_') - 4);
}
int bitsOf(const std::string& name) {
    const size_t a = name.rfind("_A");
    if (a == std::string::npos) return name.find("32f") != std::string::npos ? 24 : 53;
    return std::stoi(name.substr(a + 2));
}
bool isComplexArith(const std::string& f) {
    static const std::set<std::string> k = {"Abs", "Arg", "Add", "Sub", "Mul", "MulByConj", "Div", "Conj"};
    return k.count(f) != 0;
}

// ------------------------------------------------------------ modes
const uint32_t kRound[4] = {kRoundNearest, kRoundDown, kRoundUp, kRoundZero};
const char* const kRoundName[4] = {"near", "down", "up", "zero"};
std::vector<uint32_t> allModes() {
    std::vector<uint32_t> m;
    for (uint32_t r : kRound)
        for (uint32_t f : {0u, uint32_t(kFtz)})
            for (uint32_t d : {0u, uint32_t(kDaz)}) m.push_back(r | f | d);
    return m;
}
std::string modeName(uint32_t m) {
    std::string s = kRoundName[(m >> 13) & 3];
    if (m & kFtz) s += "+ftz";
    if (m & kDaz) s += "+daz";
    return s;
}

// ------------------------------------------------------------ inputs
template <class T>
struct Limits {
    static constexpr int P = std::numeric_limits<T>::digits;
    static constexpr int emin = std::numeric_limits<T>::min_exponent - 1;  // -126, -1022
    static constexpr int emax = std::numeric_limits<T>::max_exponent - 1;  // 127, 1023
};

template <class T>
class Draw {
public:
    explicit Draw(uint64_t seed) : rng_(seed) {}
    T inBinade(int e) {
        const T m = T(1) + T(rng_() >> 11) * T(0x1p-53);
        const T v = std::ldexp(std::min(m, T(2) - std::numeric_limits<T>::epsilon()), e);
        return rng_() & 1 ? -v : v;
    }
    T anyBinade(int lo = Limits<T>::emin, int hi = Limits<T>::emax) {
        return inBinade(lo + int(rng_() % uint64_t(hi - lo + 1)));
    }
    uint64_t next() { return rng_(); }

private:
    std::mt19937_64 rng_;
};

// Values where methods change regime, with two neighbours each side.
template <class T>
std::vector<T> thresholds() {
    std::vector<double> base = {1, 0.5, 2, 0.69314718055994531, 0.78539816339744831, 1.5707963267948966,
                                3.1415926535897931, 6.2831853071795862, 0.125, 0.375, 3, 4, 7, 8, 9, 10, 12, 15, 16,
                                20, 22, 27, 36, 40, 44, 105, 512, 1024, 65536, 1e4, 1e6, 1e9, 0x1p-12, 0x1p-24,
                                0x1p23, 0x1p24, 88.72283935546875, 89.41598510742188, 87.33654022216797,
                                103.97207641601562, 0.99, 1.01};
    if (sizeof(T) == 8) {
        for (double v : {709.782712893384, 710.4758600739439, 708.3964185322641, 745.1332191019411, 744.44007192138,
                         0x1p52, 0x1p53, 1e15, 1e16, 1e22, 1e300, 19.06, 37.5, 0x1p-53, 0x1p-60})
            base.push_back(v);
    }
    base.push_back(double(std::numeric_limits<T>::max()));
    base.push_back(double(std::numeric_limits<T>::min()));
    std::vector<T> out;
    for (double b : base) {
        T v = T(b);
        if (!std::isfinite(v) || v == 0) continue;
        for (int s = -2; s <= 2; ++s) {
            T w = v;
            for (int k = 0; k < std::abs(s); ++k) w = std::nextafter(w, s > 0 ? T(INFINITY) : T(0));
            if (!std::isfinite(w) || std::fpclassify(w) != FP_NORMAL) continue;
            out.push_back(w);
            out.push_back(-w);
        }
    }
    return out;
}

// Real operands: every binade once in each sign, then the thresholds.
template <class T>
std::vector<T> realInputs(uint64_t seed) {
    Draw<T> d(seed);
    std::vector<T> v;
    for (int e = Limits<T>::emin; e <= Limits<T>::emax; ++e) {
        const T x = d.inBinade(e);
        v.push_back(x);
        v.push_back(-x);
    }
    for (T t : thresholds<T>()) v.push_back(t);
    return v;
}

// Complex operands as (re, im) pairs: each binade of each part beside a
// random part, random parts, and each threshold beside a tiny, a unit and
// a huge part.  No zeros and no subnormals: what the modes change is the
// arithmetic inside, not the handling of special inputs.
template <class T>
std::vector<T> complexInputs(uint64_t seed, int step) {
    Draw<T> d(seed);
    std::vector<T> v;
    auto put = [&](T re, T im) { v.push_back(re); v.push_back(im); };
    for (int e = Limits<T>::emin; e <= Limits<T>::emax; e += step) {
        put(d.inBinade(e), d.anyBinade());
        put(d.anyBinade(), d.inBinade(e));
        put(d.inBinade(e), d.anyBinade(-4, 4));
        put(d.anyBinade(-4, 4), d.inBinade(e));
    }
    for (int k = 0; k < 600; ++k) put(d.anyBinade(), d.anyBinade());
    const std::vector<T> th = thresholds<T>();
    for (size_t k = 0; k < th.size(); ++k) {
        // Beside a tiny, a unit or a huge part, in turn.
        const T t = th[k];
        const int c = int(k % 3);
        const int lo = c == 0 ? Limits<T>::emin : c == 1 ? -2 : Limits<T>::emax - 40;
        const int hi = c == 0 ? Limits<T>::emin + 40 : c == 1 ? 2 : Limits<T>::emax;
        put(t, d.anyBinade(lo, hi));
        put(d.anyBinade(lo, hi), t);
    }
    return v;
}

// ------------------------------------------------------------ references
// One reference evaluation: the operands as long doubles (exact), the
// exact result parts out as long doubles (rounded to 64 bits; overflowing
// parts infinite).  The mode matters only to Rint.  Returns false to leave
// the element out.
using Ref = std::function<bool(const long double* a, const long double* b, long double* out, uint32_t mode)>;

constexpr mpfr_prec_t kPrec = 160;

struct Mp {
    mpfr_t x, y, r, s, t;
    Mp() {
        for (mpfr_ptr p : {x, y, r, s, t}) mpfr_init2(p, kPrec);
    }
    ~Mp() {
        for (mpfr_ptr p : {x, y, r, s, t}) mpfr_clear(p);
    }
};
struct Mc {
    mpc_t x, y, r;
    Mc() {
        mpc_init2(x, kPrec);
        mpc_init2(y, kPrec);
        mpc_init2(r, kPrec);
    }
    ~Mc() {
        mpc_clear(x);
        mpc_clear(y);
        mpc_clear(r);
    }
};

using MpfrUn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrBin = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using MpcUn = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
using MpcBin = int (*)(mpc_ptr, mpc_srcptr, mpc_srcptr, mpc_rnd_t);

int mpfrInv(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_ui_div(r, 1, x, m); }
int mpfrInvSqrt(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_rec_sqrt(r, x, m); }
int mpfrSqr(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_sqr(r, x, m); }
int mpfrInvCbrt(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
    mpfr_t t;
    mpfr_init2(t, kPrec + 20);
    mpfr_cbrt(t, x, m);
    const int k = mpfr_ui_div(r, 1, t, m);
    mpfr_clear(t);
    return k;
}
int mpfrPowFrac(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m, long p, long q) {
    // x^(p/q) with the sign rules of the real roots (q odd: any sign).
    mpfr_t t;
    mpfr_init2(t, kPrec + 20);
    if (q == 3) {
        mpfr_cbrt(t, x, m);
        mpfr_pow_si(r, t, p, m);
    } else {
        mpfr_sqrt(t, x, m);
        mpfr_pow_si(r, t, p, m);
    }
    mpfr_clear(t);
    return 0;
}
int mpfrPow2o3(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfrPowFrac(r, x, m, 2, 3); }
int mpfrPow3o2(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfrPowFrac(r, x, m, 3, 2); }
int mpfrCdfNorm(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
    mpfr_t t;
    mpfr_init2(t, kPrec + 20);
    mpfr_sqrt_ui(t, 2, m);
    mpfr_div(t, x, t, m);
    mpfr_neg(t, t, m);
    mpfr_erfc(r, t, m);
    mpfr_div_2ui(r, r, 1, m);
    mpfr_clear(t);
    return 0;
}

// The inverse of f (erf, erfc or the normal distribution) at x by Newton's
// method from `seed`, with f' = sign c e^(-k y^2); false if it does not
// settle.
bool inverseByNewton(mpfr_ptr y, mpfr_srcptr x, long double seed, MpfrUn f, int sign, double k, bool cdf) {
    if (!std::isfinite(seed)) return false;
    mpfr_t fy, d, e;
    mpfr_init2(fy, kPrec);
    mpfr_init2(d, kPrec);
    mpfr_init2(e, kPrec);
    mpfr_set_ld(y, seed, MPFR_RNDN);
    bool ok = false;
    for (int it = 0; it < 12; ++it) {
        f(fy, y, MPFR_RNDN);
        mpfr_sub(fy, fy, x, MPFR_RNDN);
        // derivative: erf' = 2/sqrt(pi) e^-y^2, cdf' = e^-y^2/2 / sqrt(2 pi)
        mpfr_sqr(e, y, MPFR_RNDN);
        mpfr_mul_d(e, e, -k, MPFR_RNDN);
        mpfr_exp(e, e, MPFR_RNDN);
        mpfr_const_pi(d, MPFR_RNDN);
        if (cdf) {
            mpfr_mul_2ui(d, d, 1, MPFR_RNDN);
            mpfr_sqrt(d, d, MPFR_RNDN);
            mpfr_div(e, e, d, MPFR_RNDN);
        } else {
            mpfr_sqrt(d, d, MPFR_RNDN);
            mpfr_div(e, e, d, MPFR_RNDN);
            mpfr_mul_2ui(e, e, 1, MPFR_RNDN);
        }
        if (sign < 0) mpfr_neg(e, e, MPFR_RNDN);
        if (mpfr_zero_p(e)) break;
        mpfr_div(fy, fy, e, MPFR_RNDN);
        mpfr_sub(y, y, fy, MPFR_RNDN);
        if (mpfr_zero_p(fy) || mpfr_zero_p(y) || mpfr_get_exp(fy) < mpfr_get_exp(y) - 120) {
            ok = true;
            break;
        }
    }
    mpfr_clear(fy);
    mpfr_clear(d);
    mpfr_clear(e);
    return ok && mpfr_number_p(y);
}

mpfr_rnd_t mpfrMode(uint32_t mode) {
    switch ((mode >> 13) & 3) {
        case 1: return MPFR_RNDD;
        case 2: return MPFR_RNDU;
        case 3: return MPFR_RNDZ;
        default: return MPFR_RNDN;
    }
}

// A reference for real family f over one operand (and a second one or a
// scalar for the binary forms); seeds: the library's own result under
// rounding to nearest, for the inverse functions.
struct RealRef {
    int nOut = 1;
    std::function<bool(Mp&, const long double* a, const long double* b, long double seed, long double* out,
                       uint32_t mode)> f;
};

RealRef realRef(const std::string& fam) {
    static const std::map<std::string, MpfrUn> un = {
        {"Acos", mpfr_acos}, {"Asin", mpfr_asin}, {"Atan", mpfr_atan}, {"Cos", mpfr_cos}, {"Sin", mpfr_sin},
        {"Tan", mpfr_tan}, {"Cosh", mpfr_cosh}, {"Sinh", mpfr_sinh}, {"Tanh", mpfr_tanh}, {"Acosh", mpfr_acosh},
        {"Asinh", mpfr_asinh}, {"Atanh", mpfr_atanh}, {"Exp", mpfr_exp}, {"Expm1", mpfr_expm1}, {"Ln", mpfr_log},
        {"Log10", mpfr_log10}, {"Log1p", mpfr_log1p}, {"Sqrt", mpfr_sqrt}, {"Inv", mpfrInv},
        {"InvSqrt", mpfrInvSqrt}, {"Sqr", mpfrSqr}, {"Cbrt", mpfr_cbrt}, {"InvCbrt", mpfrInvCbrt},
        {"Pow2o3", mpfrPow2o3}, {"Pow3o2", mpfrPow3o2}, {"Erf", mpfr_erf}, {"Erfc", mpfr_erfc},
        {"CdfNorm", mpfrCdfNorm}, {"Abs", mpfr_abs}};
    static const std::map<std::string, MpfrBin> bin = {
        {"Add", mpfr_add}, {"Sub", mpfr_sub}, {"Mul", mpfr_mul}, {"Div", mpfr_div},
        {"Pow", mpfr_pow}, {"Atan2", mpfr_atan2}, {"Hypot", mpfr_hypot}, {"Powx", mpfr_pow}};
    RealRef r;
    if (auto it = un.find(fam); it != un.end()) {
        const MpfrUn g = it->second;
        r.f = [g](Mp& m, const long double* a, const long double*, long double, long double* out, uint32_t) {
            mpfr_set_ld(m.x, a[0], MPFR_RNDN);
            g(m.r, m.x, MPFR_RNDN);
            out[0] = mpfr_get_ld(m.r, MPFR_RNDN);
            return true;
        };
    } else if (auto jt = bin.find(fam); jt != bin.end()) {
        const MpfrBin g = jt->second;
        r.f = [g](Mp& m, const long double* a, const long double* b, long double, long double* out, uint32_t) {
            mpfr_set_ld(m.x, a[0], MPFR_RNDN);
            mpfr_set_ld(m.y, b[0], MPFR_RNDN);
            g(m.r, m.x, m.y, MPFR_RNDN);
            out[0] = mpfr_get_ld(m.r, MPFR_RNDN);
            return true;
        };
    } else if (fam == "ErfInv" || fam == "ErfcInv" || fam == "CdfNormInv") {
        const MpfrUn g = fam == "ErfInv" ? mpfr_erf : fam == "ErfcInv" ? mpfr_erfc : mpfrCdfNorm;
        const int sign = fam == "ErfcInv" ? -1 : 1;
        const double k = fam == "CdfNormInv" ? 0.5 : 1.0;
        const bool cdf = fam == "CdfNormInv";
        r.f = [=](Mp& m, const long double* a, const long double*, long double seed, long double* out, uint32_t) {
            mpfr_set_ld(m.x, a[0], MPFR_RNDN);
            if (!inverseByNewton(m.r, m.x, seed, g, sign, k, cdf)) return false;
            out[0] = mpfr_get_ld(m.r, MPFR_RNDN);
            return true;
        };
    } else if (fam == "Ceil" || fam == "Floor" || fam == "Trunc" || fam == "Round" || fam == "Rint" ||
               fam == "NearbyInt") {
        r.f = [fam](Mp& m, const long double* a, const long double*, long double, long double* out, uint32_t mode) {
            mpfr_set_ld(m.x, a[0], MPFR_RNDN);
            if (fam == "Ceil") mpfr_ceil(m.r, m.x);
            else if (fam == "Floor") mpfr_floor(m.r, m.x);
            else if (fam == "Trunc") mpfr_trunc(m.r, m.x);
            else if (fam == "Round") mpfr_round(m.r, m.x);
            else if (fam == "Rint") mpfr_rint(m.r, m.x, mpfrMode(mode));
            else mpfr_rint(m.r, m.x, MPFR_RNDN);
            out[0] = mpfr_get_ld(m.r, MPFR_RNDN);
            return true;
        };
    } else if (fam == "SinCos" || fam == "Modf") {
        r.nOut = 2;
        const bool sc = fam == "SinCos";
        r.f = [sc](Mp& m, const long double* a, const long double*, long double, long double* out, uint32_t) {
            mpfr_set_ld(m.x, a[0], MPFR_RNDN);
            if (sc) {
                mpfr_sin_cos(m.r, m.s, m.x, MPFR_RNDN);
            } else {
                mpfr_trunc(m.r, m.x);
                mpfr_sub(m.s, m.x, m.r, MPFR_RNDN);
            }
            out[0] = mpfr_get_ld(m.r, MPFR_RNDN);
            out[1] = mpfr_get_ld(m.s, MPFR_RNDN);
            return true;
        };
    }
    return r;
}

// Complex references.  Parts in and out as (re, im).
std::function<bool(Mc&, const long double*, const long double*, long double*)> complexRef(const std::string& fam) {
    static const std::map<std::string, MpcUn> un = {
        {"Exp", mpc_exp}, {"Ln", mpc_log}, {"Log10", mpc_log10}, {"Sqrt", mpc_sqrt}, {"Sin", mpc_sin},
        {"Cos", mpc_cos}, {"Tan", mpc_tan}, {"Sinh", mpc_sinh}, {"Cosh", mpc_cosh}, {"Tanh", mpc_tanh},
        {"Asin", mpc_asin}, {"Acos", mpc_acos}, {"Atan", mpc_atan}, {"Asinh", mpc_asinh}, {"Acosh", mpc_acosh},
        {"Atanh", mpc_atanh}, {"Conj", mpc_conj}};
    static const std::map<std::string, MpcBin> bin = {
        {"Add", mpc_add}, {"Sub", mpc_sub}, {"Mul", mpc_mul}, {"Div", mpc_div}, {"Pow", mpc_pow},
        {"Powx", mpc_pow}, {"MulByConj", mpc_mul}};
    auto setC = [](mpc_ptr z, const long double* p) {
        mpfr_set_ld(mpc_realref(z), p[0], MPFR_RNDN);
        mpfr_set_ld(mpc_imagref(z), p[1], MPFR_RNDN);
    };
    auto getC = [](mpc_srcptr z, long double* out) {
        out[0] = mpfr_get_ld(mpc_realref(z), MPFR_RNDN);
        out[1] = mpfr_get_ld(mpc_imagref(z), MPFR_RNDN);
    };
    if (fam == "Tanh" || fam == "Tan") {
        // MPC takes very long over huge parts; from the real formulas
        // tanh(x + iy) = (sinh 2x + i sin 2y) / (cosh 2x + cos 2y), and
        // tan(z) = -i tanh(iz).
        const bool tan = fam == "Tan";
        return [=](Mc&, const long double* a, const long double*, long double* out) {
            const long double x = tan ? -a[1] : a[0], y = tan ? a[0] : a[1];
            mpfr_t X, Y, c, s, den;
            for (mpfr_ptr p : {X, Y, c, s, den}) mpfr_init2(p, 600);
            mpfr_set_ld(X, x, MPFR_RNDN);
            mpfr_set_ld(Y, y, MPFR_RNDN);
            mpfr_mul_2ui(Y, Y, 1, MPFR_RNDN);
            mpfr_sin_cos(s, c, Y, MPFR_RNDN);
            long double re, im;
            if (std::fabs(x) > 40) {
                // cosh 2x = e^2|x| / 2 (1 + e^-4|x|): re = +-1 to far beyond
                // 64 bits, im = 2 sin 2y e^-2|x| (1 - 2 cos 2y e^-2|x| ...).
                re = x > 0 ? 1 : -1;
                mpfr_abs(X, X, MPFR_RNDN);
                mpfr_mul_si(X, X, -2, MPFR_RNDN);
                mpfr_exp(den, X, MPFR_RNDN);
                mpfr_mul(s, s, den, MPFR_RNDN);
                mpfr_mul_2ui(s, s, 1, MPFR_RNDN);
                im = mpfr_get_ld(s, MPFR_RNDN);
            } else {
                mpfr_mul_2ui(X, X, 1, MPFR_RNDN);
                mpfr_cosh(den, X, MPFR_RNDN);
                mpfr_add(den, den, c, MPFR_RNDN);
                mpfr_sinh(X, X, MPFR_RNDN);
                mpfr_div(X, X, den, MPFR_RNDN);
                mpfr_div(s, s, den, MPFR_RNDN);
                re = mpfr_get_ld(X, MPFR_RNDN);
                im = mpfr_get_ld(s, MPFR_RNDN);
            }
            for (mpfr_ptr p : {X, Y, c, s, den}) mpfr_clear(p);
            if (tan) {
                out[0] = im;
                out[1] = -re;
            } else {
                out[0] = re;
                out[1] = im;
            }
            return true;
        };
    }
    if (auto it = un.find(fam); it != un.end()) {
        const MpcUn g = it->second;
        return [=](Mc& m, const long double* a, const long double*, long double* out) {
            setC(m.x, a);
            g(m.r, m.x, MPC_RNDNN);
            getC(m.r, out);
            return true;
        };
    }
    if (auto it = bin.find(fam); it != bin.end()) {
        const MpcBin g = it->second;
        const bool conj = fam == "MulByConj";
        return [=](Mc& m, const long double* a, const long double* b, long double* out) {
            setC(m.x, a);
            setC(m.y, b);
            if (conj) mpc_conj(m.y, m.y, MPC_RNDNN);
            g(m.r, m.x, m.y, MPC_RNDNN);
            getC(m.r, out);
            return true;
        };
    }
    if (fam == "Abs" || fam == "Arg") {
        const bool abs = fam == "Abs";
        return [=](Mc& m, const long double* a, const long double*, long double* out) {
            setC(m.x, a);
            if (abs) mpc_abs(mpc_realref(m.r), m.x, MPFR_RNDN);
            else mpc_arg(mpc_realref(m.r), m.x, MPFR_RNDN);
            out[0] = mpfr_get_ld(mpc_realref(m.r), MPFR_RNDN);
            return true;
        };
    }
    if (fam == "CIS") {
        return [=](Mc& m, const long double* a, const long double*, long double* out) {
            mpfr_set_ld(mpc_realref(m.x), a[0], MPFR_RNDN);
            mpfr_sin_cos(mpc_imagref(m.r), mpc_realref(m.r), mpc_realref(m.x), MPFR_RNDN);
            getC(m.r, out);
            return true;
        };
    }
    return nullptr;
}

// ------------------------------------------------------------ errors
// The error of one result part in units of the level's bound, as described
// at the top; INFINITY for a wrong class.
template <class T>
double partUnits(long double E, T G, int bits, bool strictInf, uint32_t mode, long double scale = 0) {
    const long double maxT = std::numeric_limits<T>::max(), minT = std::numeric_limits<T>::min();
    if (std::isnan(E)) return std::isnan(G) ? 0 : INFINITY;
    // A directed rounding may carry a value within an ulp of the largest
    // finite one to the infinity.
    if (std::isinf(G) && std::signbit(G) == std::signbit(E) &&
        std::fabs(E) >= maxT * (1 - std::ldexp(1.0L, -Limits<T>::P)))
        return 0;
    if (std::fabs(E) > maxT * (1 + std::ldexp(1.0L, -Limits<T>::P))) {
        if (std::isinf(G) && std::signbit(G) == std::signbit(E)) return 0;
        const uint32_t rc = mode & 0x6000;
        const bool towardZero = rc == kRoundZero || (rc == kRoundDown && E > 0) || (rc == kRoundUp && E < 0);
        if (!strictInf && towardZero && std::fabs(G) == maxT && std::signbit(G) == std::signbit(E)) return 0;
        return INFINITY;
    }
    if (std::fabs(E) > maxT) return 0;  // on the rounding boundary of the largest finite value
    if (!std::isfinite(G)) return INFINITY;
    if ((mode & (kFtz | kDaz)) && G == 0 && std::fabs(E) < 4 * minT) return 0;
    const long double rel = std::fabs((long double)G - E) / std::max(std::max(std::fabs(E), scale), minT);
    return double(std::ldexp(rel, bits));
}

struct ModeStat {
    double worst = 0;
    size_t fails = 0;
    std::string example;
};

// ------------------------------------------------------------ one group
struct Group {
    std::string name;  // "Exp_32fc"
    std::string family, type;
    std::vector<const Export*> impls;  // one export per implementation
    std::vector<int> bits;             // the strictest level of each
};

std::vector<Group> groups() {
    std::map<std::string, Group> g;
    std::map<std::string, std::pair<std::string, size_t>> implAt;
    for (const Export& e : kExports) {
        const std::string fam = familyOf(e.name);
        const std::string key = fam + "_" + e.type;
        Group& gr = g[key];
        gr.name = key;
        gr.family = fam;
        gr.type = e.type;
        auto it = implAt.find(e.impl);
        if (it == implAt.end()) {
            implAt[e.impl] = {key, gr.impls.size()};
            gr.impls.push_back(&e);
            gr.bits.push_back(bitsOf(e.name));
        } else {
            Group& owner = g[it->second.first];
            owner.bits[it->second.second] = std::max(owner.bits[it->second.second], bitsOf(e.name));
        }
    }
    std::vector<Group> out;
    for (auto& kv : g) out.push_back(kv.second);
    return out;
}

// The call of one export over n elements, parts laid out flat.
template <class T>
VyrStatus callExport(const Export& e, const T* a, const T* b, T* r1, T* r2, int32_t n) {
    if (e.shape == "binary") return reinterpret_cast<VyrStatus (*)(const T*, const T*, T*, int32_t)>(e.fn)(a, b, r1, n);
    if (e.shape == "twoout") return reinterpret_cast<VyrStatus (*)(const T*, T*, T*, int32_t)>(e.fn)(a, r1, r2, n);
    if (e.shape == "scalar") {
        if (e.type.find("fc") != std::string::npos) {
            using C = std::conditional_t<sizeof(T) == 4, Vyr32fc, Vyr64fc>;
            const C s = {b[0], b[1]};
            return reinterpret_cast<VyrStatus (*)(const T*, C, T*, int32_t)>(e.fn)(a, s, r1, n);
        }
        return reinterpret_cast<VyrStatus (*)(const T*, T, T*, int32_t)>(e.fn)(a, b[0], r1, n);
    }
    return reinterpret_cast<VyrStatus (*)(const T*, T*, int32_t)>(e.fn)(a, r1, n);
}

// Whether a real export runs under the caller's MXCSR: the inexact flag
// its arithmetic raises under rounding down survives the call only then
// (a guard that changed the mode restores it, flags and all).
template <class T>
bool runsUnguarded(const Export& e) {
    std::vector<T> a(64), b(64), r1(64), r2(64);
    for (int i = 0; i < 64; ++i) a[i] = T(0.3 + 0.013 * i), b[i] = T(0.7 + 0.011 * i);
    uint32_t after;
    {
        MxcsrScope s(kDefaultMxcsr | kRoundDown);
        callExport<T>(e, a.data(), b.data(), r1.data(), r2.data(), 37);
        after = mxcsr();
    }
    return (after & kInexact) != 0;
}

template <class T>
void runGroup(const Group& g) {
    const bool cplx = g.type.find("fc") != std::string::npos;
    const Export& e0 = *g.impls[0];
    const bool cin = cplx && e0.src.find("fc") != std::string::npos;    // complex operands
    const bool cout = cplx && e0.dst.find("fc") != std::string::npos;   // complex results
    const bool binary = e0.shape == "binary";
    const bool scalar = e0.shape == "scalar";
    // The double-complex elementary functions build their overflows as
    // infinities; the single-complex ones compute in double and round the
    // result to single, where a mode rounding toward zero gives the largest
    // finite single as IEEE rounding does.
    const bool strictInf = cplx && !isComplexArith(g.family) && g.type != "32fc";
    const bool normwise = cplx && (g.family == "Mul" || g.family == "MulByConj" || g.family == "Div");
    // |tanh x| <= 1, and the parts of complex tan and tanh that tend to +-1;
    // a real tangent exceeds 1 legitimately within its bound near pi/4.
    const bool unitBound = g.family == "Tanh" || (g.family == "Tan" && cplx);

    // The implementations to run.
    std::vector<size_t> run;
    for (size_t k = 0; k < g.impls.size(); ++k)
        if (cplx || runsUnguarded<T>(*g.impls[k])) run.push_back(k);
    if (run.empty()) GTEST_SKIP() << "every export of " << g.name << " runs under its own mode guard";

    // Operands.
    const int kin = cin ? 2 : 1;
    std::vector<T> a = cin ? complexInputs<T>(11, sizeof(T) == 4 || isComplexArith(g.family) ? 1 : 4) : realInputs<T>(11);
    const size_t n = a.size() / kin;
    std::vector<T> b;
    std::vector<std::vector<T>> scalars;
    Draw<T> d(23);
    if (binary) {
        for (size_t i = 0; i < n * kin; ++i) {
            // Exponents of powers stay moderate (huge ones only overflow).
            b.push_back(g.family == "Pow" ? d.anyBinade(-12, 5) : d.anyBinade());
        }
    }
    if (scalar) {
        if (cplx) scalars = {{T(0.5), T(0)}, {T(-1.5), T(0.25)}, {T(3), T(-2)}};
        else scalars = {{T(0.5)}, {T(-1.5)}, {T(3.25)}};
    } else {
        scalars = {{}};
    }
    const int kout = cout ? 2 : (e0.shape == "twoout" ? 2 : 1);
    const RealRef rref = cplx ? RealRef{} : realRef(g.family);
    const auto cref = cplx ? complexRef(g.family) : nullptr;
    ASSERT_TRUE(cplx ? bool(cref) : bool(rref.f)) << "no reference for " << g.name;

    const std::vector<uint32_t> modes = allModes();
    bool anyFail = false;
    std::string summary;
    Mp mp;
    Mc mc;
    for (size_t k : run) {
        const Export& e = *g.impls[k];
        const int bits = g.bits[k];
        std::vector<ModeStat> stat(modes.size());
        for (const auto& sc : scalars) {
            std::vector<T> bb = scalar ? sc : b;
            // Results in every mode.
            std::vector<std::vector<T>> got(modes.size(), std::vector<T>(n * kout));
            for (size_t m = 0; m < modes.size(); ++m) {
                std::vector<T> r1(n * (cout ? 2 : 1)), r2(n);
                {
                    MxcsrScope s(kDefaultMxcsr | modes[m]);
                    callExport<T>(e, a.data(), bb.empty() ? nullptr : bb.data(), r1.data(), r2.data(), int32_t(n));
                }
                for (size_t i = 0; i < n; ++i) {
                    if (kout == 2 && !cout) {
                        got[m][2 * i] = r1[i];
                        got[m][2 * i + 1] = r2[i];
                    } else {
                        for (int p = 0; p < kout; ++p) got[m][kout * i + p] = r1[kout * i + p];
                    }
                }
            }
            // Exact values (only Rint depends on the mode).
            const bool modeRef = g.family == "Rint";
            std::vector<long double> ex(n * kout), exm(n * kout);
            std::vector<char> valid(n, 1);
            auto exact = [&](uint32_t mode, std::vector<long double>& out) {
                for (size_t i = 0; i < n; ++i) {
                    long double av[2], bv[2] = {0, 0};
                    for (int p = 0; p < kin; ++p) av[p] = a[kin * i + p];
                    if (binary)
                        for (int p = 0; p < kin; ++p) bv[p] = b[kin * i + p];
                    if (scalar)
                        for (size_t p = 0; p < sc.size(); ++p) bv[p] = sc[p];
                    bool ok;
                    if (cplx) ok = cref(mc, av, bv, &out[kout * i]);
                    else ok = rref.f(mp, av, bv, got[0][kout * i], &out[kout * i], mode);
                    if (!ok) valid[i] = 0;
                }
            };
            exact(0, ex);
            for (size_t m = 0; m < modes.size(); ++m) {
                const std::vector<long double>* E = &ex;
                if (modeRef && (modes[m] & 0x6000)) {
                    exact(modes[m], exm);
                    E = &exm;
                }
                for (size_t i = 0; i < n; ++i) {
                    if (!valid[i]) continue;
                    long double scale = 0;
                    if (normwise) scale = std::hypot(ex[kout * i], ex[kout * i + 1]);
                    for (int p = 0; p < kout; ++p) {
                        const size_t j = kout * i + p;
                        double u = partUnits<T>((*E)[j], got[m][j], bits, strictInf, modes[m], scale);
                        // tanh and the +-1 parts of tan never leave [-1, 1].
                        if (unitBound && std::fabs((*E)[j]) <= 1 && std::fabs(got[m][j]) > 1) u = INFINITY;
                        const double uRN = modeRef ? 0 : partUnits<T>(ex[j], got[0][j], bits, strictInf, 0, scale);
                        if (m != 0 && !(u > 16 * std::max(1.0, uRN))) continue;
                        if (m == 0 && !(u > 16)) continue;
                        ModeStat& s = stat[m];
                        if (!(u <= s.worst)) s.worst = u;
                        if (m != 0) {
                            if (s.fails++ == 0) {
                                std::string in;
                                for (int q = 0; q < kin; ++q) in += hex(a[kin * i + q]) + " ";
                                if (binary) for (int q = 0; q < kin; ++q) in += "/ " + hex(b[kin * i + q]) + " ";
                                if (scalar) for (T v : sc) in += "^ " + hex(v) + " ";
                                s.example = in + "part " + std::to_string(p) + " got " + hex(got[m][j]) +
                                            " under nearest " + hex(got[0][j]) + " exact " +
                                            std::to_string(double((*E)[j]));
                            }
                        }
                    }
                }
            }
        }
        for (size_t m = 0; m < modes.size(); ++m) {
            const ModeStat& s = stat[m];
            if (m == 0 && s.worst > 16)
                printf("  %s under nearest already over 16x the bound: worst %.3g (not this test's subject)\n",
                       e.name, s.worst);
            if (m == 0 || s.fails == 0) continue;
            anyFail = true;
            char line[2048];
            snprintf(line, sizeof line, "  %s %-14s %6zu failing parts, worst %.3g x 2^-%d: %s\n", e.name,
                     modeName(modes[m]).c_str(), s.fails, s.worst, bits, s.example.c_str());
            summary += line;
        }
    }
    if (anyFail) ADD_FAILURE() << g.name << " gives plainly wrong results under the caller's modes:\n" << summary;
}

void PrintTo(const Group& g, std::ostream* os) { *os << g.name; }

class RoundingModes : public ::testing::TestWithParam<Group> {};

TEST_P(RoundingModes, PlainlyRightUnderEveryMode) {
    const Group& g = GetParam();
    if (g.type == "32f" || g.type == "32fc") runGroup<float>(g);
    else runGroup<double>(g);
}

std::vector<Group> testedGroups() {
    std::vector<Group> out;
    for (const Group& g : groups()) {
        const bool cplx = g.type.find("fc") != std::string::npos;
        if (cplx || realRef(g.family).f) out.push_back(g);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Exports, RoundingModes, ::testing::ValuesIn(testedGroups()),
                         [](const ::testing::TestParamInfo<Group>& i) { return i.param.name; });

}  // namespace
