// Test support for the complex families:
//  - the part type of a complex element, calls from one element type to
//    another,
//  - the MPC checker: the error of each part in ulps of that part and
//    normwise (in ulps of the larger exact part), worst element reported
//    with its input and the got / want bits,
//  - complex samplers, and arrays that end where a readable page ends.
#ifndef VYRTEST_COMPLEX_H
#define VYRTEST_COMPLEX_H

#include <mpc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/docs_accuracy_log.h"
#include "support/vyrtest.h"

namespace vyrtest {

// The type of each part of a complex element.
template <class C> struct PartOf;
template <> struct PartOf<Vyr32fc> { using T = float; };
template <> struct PartOf<Vyr64fc> { using T = double; };

// Runs fn (one element type in, another out: complex to real, real to
// complex) over xs in one call, expecting vyrOk.
template <class In, class Out>
std::vector<Out> evaluateOk(VyrStatus (*fn)(const In*, Out*, int32_t), const std::vector<In>& xs) {
    std::vector<Out> r(xs.size());
    noteEvaluated(reinterpret_cast<const void*>(fn));
    EXPECT_EQ(fn(xs.data(), r.data(), int32_t(xs.size())), vyrOk);
    return r;
}

inline bool sameBits(const Vyr32fc& a, const Vyr32fc& b) { return sameBits(a.re, b.re) && sameBits(a.im, b.im); }
inline bool sameBits(const Vyr64fc& a, const Vyr64fc& b) { return sameBits(a.re, b.re) && sameBits(a.im, b.im); }
inline std::string hex(const Vyr32fc& z) { return "(" + hex(z.re) + ", " + hex(z.im) + ")"; }
inline std::string hex(const Vyr64fc& z) { return "(" + hex(z.re) + ", " + hex(z.im) + ")"; }

// Complex elements whose parts are drawn by bit pattern from [lo, hi]
// with random signs.
template <class C>
std::vector<C> sampleComplexBits(typename PartOf<C>::T lo, typename PartOf<C>::T hi, size_t n, uint64_t seed) {
    using T = typename PartOf<C>::T;
    std::vector<T> a = sampleBits(lo, hi, n, seed), b = sampleBits(lo, hi, n, seed + 1);
    std::mt19937_64 rng(seed);
    std::vector<C> z(n);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t s = rng();
        z[i] = {s & 1 ? -a[i] : a[i], s & 2 ? -b[i] : b[i]};
    }
    return z;
}

// |got - exact| in ulps of `scale` (a value m 2^e with m in [1, 2) has ulps
// of 2^(e - p + 1); below the normal range, the subnormal spacing).
template <class T>
double ulpsOfScale(T got, mpfr_srcptr exact, mpfr_srcptr scale) {
    constexpr int p = std::numeric_limits<T>::digits, emin = std::numeric_limits<T>::min_exponent - 1;
    if (!(got == got) || std::abs(got) == std::numeric_limits<T>::infinity()) return INFINITY;
    mpfr_t d;
    mpfr_init2(d, 256);
    mpfr_set_d(d, double(got), MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    long e = mpfr_zero_p(scale) ? emin : mpfr_get_exp(scale) - 1;
    if (e < emin) e = emin;
    mpfr_mul_2si(d, d, -(e - (p - 1)), MPFR_RNDN);
    const double u = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return u;
}

struct ComplexUlpReport {
    double partUlp = 0;  // worst error of a part in ulps of that part
    double normUlp = 0;  // worst error of a part against the scale (see ComplexNorm)
    size_t count = 0;    // elements checked
    std::string worstPart, worstNorm;  // "<input> part k got 0x... want 0x..."
};

// What the normwise error of a part is measured against.
enum class ComplexNorm {
    kLargerPart,  // ulps of the larger exact part; elements with a part beyond the range left out
    kModulus,     // ulps of |exact|; elements whose modulus is outside [scaleLo, scaleHi] left out
    kRelative,    // |got - exact| / |exact| in units of 2^-p (p the type's precision)
};

// Accumulates the errors of complex results against exact values, one
// element at a time.  `partBinades` > 0 leaves out of the per-part error the
// parts that are that many binades or more below the scale (parts that
// cancel); 0 counts every part.  When it goes, it records its figures for
// the reference page (see docs_accuracy_log.h) under the export named by
// forExport(), or else the one a shared helper last evaluated in the test.
class ComplexErrors {
public:
    explicit ComplexErrors(ComplexNorm norm = ComplexNorm::kLargerPart, long partBinades = 0,
                           double scaleLo = 0, double scaleHi = INFINITY, mpfr_prec_t prec = 256)
        : norm_(norm), partBinades_(partBinades), scaleLo_(scaleLo), scaleHi_(scaleHi) {
        mpfr_init2(s_, prec);
        mpfr_init2(d_, 256);
    }
    ~ComplexErrors() {
        const void* fn = fn_ != nullptr ? fn_ : takeEvaluated();
        if (fn != nullptr && r_.count > 0) {
            static const char* const kNorm[] = {"larger part", "modulus", "relative"};
            logAccuracy(fn, r_.partUlp, r_.count, r_.worstPart, "part");
            logAccuracy(fn, r_.normUlp, r_.count, r_.worstNorm, kNorm[int(norm_)]);
        }
        mpfr_clear(s_);
        mpfr_clear(d_);
    }
    ComplexErrors(const ComplexErrors&) = delete;
    ComplexErrors& operator=(const ComplexErrors&) = delete;

    // got = (re, im) against exact; input() describes the operands (called
    // only when the element is a new worst).
    template <class T>
    void add(mpc_srcptr exact, T re, T im, const std::function<std::string()>& input) {
        constexpr int p = std::numeric_limits<T>::digits;
        const mpfr_srcptr ex[2] = {mpc_realref(exact), mpc_imagref(exact)};
        if (norm_ == ComplexNorm::kLargerPart) {
            const double big = double(std::numeric_limits<T>::max());
            if (std::abs(mpfr_get_d(ex[0], MPFR_RNDN)) > big || std::abs(mpfr_get_d(ex[1], MPFR_RNDN)) > big) return;
            mpfr_abs(s_, mpfr_cmpabs(ex[0], ex[1]) >= 0 ? ex[0] : ex[1], MPFR_RNDN);
        } else {
            mpc_abs(s_, exact, MPFR_RNDN);
            if (!mpfr_regular_p(s_)) return;
            if (norm_ == ComplexNorm::kModulus) {
                const double mod = mpfr_get_d(s_, MPFR_RNDN);
                if (mod > scaleHi_ || mod < scaleLo_) return;
            }
        }
        ++r_.count;
        const T got[2] = {re, im};
        for (int k = 0; k < 2; ++k) {
            const bool counted = partBinades_ <= 0 || mpfr_cmpabs(ex[k], s_) >= 0 ||
                                 (!mpfr_zero_p(ex[k]) && mpfr_get_exp(ex[k]) > mpfr_get_exp(s_) - partBinades_);
            const double u = counted ? ulpError(got[k], ex[k]) : 0;
            double n;
            if (norm_ == ComplexNorm::kRelative) {
                mpfr_set_d(d_, double(got[k]), MPFR_RNDN);
                mpfr_sub(d_, d_, ex[k], MPFR_RNDN);
                mpfr_abs(d_, d_, MPFR_RNDN);
                mpfr_div(d_, d_, s_, MPFR_RNDN);
                n = mpfr_get_d(d_, MPFR_RNDU) * std::ldexp(1.0, p);
            } else {
                n = ulpsOfScale(got[k], ex[k], s_);
            }
            if (!(u > r_.partUlp) && !(n > r_.normUlp)) continue;
            const T want = sizeof(T) == 4 ? T(mpfr_get_flt(ex[k], MPFR_RNDN)) : T(mpfr_get_d(ex[k], MPFR_RNDN));
            const std::string what =
                input() + " part " + std::to_string(k) + " got " + hex(got[k]) + " want " + hex(want);
            if (u > r_.partUlp) { r_.partUlp = u; r_.worstPart = what; }
            if (n > r_.normUlp) { r_.normUlp = n; r_.worstNorm = what; }
        }
    }
    const ComplexUlpReport& report() const { return r_; }
    // The export whose results are being added.
    template <class F>
    void forExport(F* fn) { fn_ = reinterpret_cast<const void*>(fn); }

private:
    const void* fn_ = nullptr;
    ComplexNorm norm_;
    long partBinades_;
    double scaleLo_, scaleHi_;
    mpfr_t s_, d_;
    ComplexUlpReport r_;
};

// The errors of got[i] against the exact values in ulps of each part and
// of the larger exact part: ref(i, r) puts the exact result for element i
// into r (at precision prec) and returns false to leave the element out;
// input(i) describes element i's operands.  Elements with an exact part
// beyond the type's range are left out.
template <class C>
ComplexUlpReport measureComplex(const std::vector<C>& got, const std::function<bool(size_t, mpc_ptr)>& ref,
                                const std::function<std::string(size_t)>& input, mpfr_prec_t prec = 200) {
    ComplexErrors e(ComplexNorm::kLargerPart, 0, 0, INFINITY, prec);
    mpc_t q;
    mpc_init2(q, prec);
    const size_t stride = referenceStride();
    for (size_t i = 0; i < got.size(); ++i) {
        if (i % stride != 0) continue;
        if (!ref(i, q)) continue;
        e.add(q, got[i].re, got[i].im, [&] { return input(i); });
    }
    mpc_clear(q);
    return e.report();
}

// The exact value of an MPC function of one operand.
class MpcFunction {
public:
    explicit MpcFunction(int (*f)(mpc_ptr, mpc_srcptr, mpc_rnd_t), mpfr_prec_t prec = 256) : f_(f) {
        mpc_init2(z_, 64);
        mpc_init2(r_, prec);
    }
    ~MpcFunction() {
        mpc_clear(z_);
        mpc_clear(r_);
    }
    MpcFunction(const MpcFunction&) = delete;
    MpcFunction& operator=(const MpcFunction&) = delete;
    // f(re + i im), valid until the next call.
    mpc_srcptr operator()(double re, double im) {
        mpc_set_d_d(z_, re, im, MPC_RNDNN);
        f_(r_, z_, MPC_RNDNN);
        return r_;
    }

private:
    int (*f_)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
    mpc_t z_, r_;
};

// The binary form: got[i] = a[i] op b[i] with op an MPC operation;
// `conjB` takes the conjugate of b for the reference.
template <class C>
ComplexUlpReport measureComplexBinary(const std::vector<C>& got, const std::vector<C>& a, const std::vector<C>& b,
                                      int (*op)(mpc_ptr, mpc_srcptr, mpc_srcptr, mpc_rnd_t), const char* opName,
                                      bool conjB = false, mpfr_prec_t prec = 200) {
    mpc_t x, y;
    mpc_init2(x, 64);
    mpc_init2(y, 64);
    const ComplexUlpReport e = measureComplex<C>(
        got,
        [&](size_t i, mpc_ptr q) {
            mpc_set_d_d(x, double(a[i].re), double(a[i].im), MPC_RNDNN);
            mpc_set_d_d(y, double(b[i].re), double(conjB ? -b[i].im : b[i].im), MPC_RNDNN);
            op(q, x, y, MPC_RNDNN);
            return true;
        },
        [&](size_t i) { return hex(a[i]) + " " + opName + " " + hex(b[i]); }, prec);
    mpc_clear(x);
    mpc_clear(y);
    return e;
}

// An array of n elements that ends where a readable page ends, so that a
// read or write past its last element faults.
template <class E>
class PageEnd {
public:
    explicit PageEnd(size_t n) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        size_ = (n * sizeof(E) / page + 2) * page;
        map_ = static_cast<char*>(mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(map_ + size_ - page, page, PROT_NONE);
        p_ = reinterpret_cast<E*>(map_ + size_ - page - n * sizeof(E));
    }
    ~PageEnd() { munmap(map_, size_); }
    PageEnd(const PageEnd&) = delete;
    PageEnd& operator=(const PageEnd&) = delete;
    E* get() const { return p_; }

private:
    char* map_;
    size_t size_;
    E* p_;
};

}  // namespace vyrtest

#endif
