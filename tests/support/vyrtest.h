// Test support shared by every family's tests:
//  - bit helpers,
//  - the MPFR ulp checker (measureUnary / measureBinary / measureTwoOut),
//  - special values, samplers over ranges,
//  - tables of a family's exports, calls over whole vectors,
//  - case tables of bit patterns run in a block, in the tail and in place,
//  - the order and operands of reports,
//  - MXCSR and x87 control-word fixtures,
//  - the report recorder (support/report_recorder.h).
#ifndef VYRTEST_H
#define VYRTEST_H

#include <gtest/gtest.h>
#include <mpfr.h>
#include <stdint.h>
#include <string.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/docs_accuracy_log.h"
#include "support/report_recorder.h"
#include "vyrmtk4.h"

namespace vyrtest {

// ------------------------------------------------------------ bits
inline float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
inline double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
inline uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
inline uint64_t bits(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
std::string hex(float f);   // "0x3F800000 (1)"
std::string hex(double d);  // "0x3FF0000000000000 (1)"

// The default NaN (what the processor gives for an invalid operation, sign
// set) and the infinities.
inline const float kNan32 = f32(0xFFC00000);
inline const double kNan64 = f64(0xFFF8000000000000ull);
inline const float kInf32 = f32(0x7F800000);
inline const double kInf64 = f64(0x7FF0000000000000ull);
inline const float kNegInf32 = f32(0xFF800000);
inline const double kNegInf64 = f64(0xFFF0000000000000ull);

// ------------------------------------------------------------ fp state
inline uint32_t mxcsr() { uint32_t v; __asm__ volatile("stmxcsr %0" : "=m"(v)); return v; }
inline void setMxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }
inline uint16_t x87cw() { uint16_t v; __asm__ volatile("fnstcw %0" : "=m"(v)); return v; }
inline void setX87cw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v)); }
inline uint16_t x87sw() { uint16_t v; __asm__ volatile("fnstsw %0" : "=m"(v)); return v; }
inline void clearX87Flags() { __asm__ volatile("fnclex"); }

// MXCSR flag bits.
enum : uint32_t {
    kInvalid = 0x01, kDenormal = 0x02, kDivZero = 0x04,
    kOverflow = 0x08, kUnderflow = 0x10, kInexact = 0x20,
    kAllFlags = 0x3F,
    kDaz = 0x0040, kFtz = 0x8000,
    kRoundNearest = 0x0000, kRoundDown = 0x2000, kRoundUp = 0x4000, kRoundZero = 0x6000,
    kDefaultMxcsr = 0x1F80,
};
inline uint32_t mxcsrFlags() { return mxcsr() & kAllFlags; }
inline void clearMxcsrFlags() { setMxcsr(mxcsr() & ~uint32_t(kAllFlags)); }

// Sets MXCSR for a scope and puts back what was there.
class MxcsrScope {
public:
    explicit MxcsrScope(uint32_t v) : saved_(mxcsr()) { setMxcsr(v); }
    ~MxcsrScope() { setMxcsr(saved_); }
private:
    uint32_t saved_;
};
// Sets the x87 control word for a scope and puts back what was there.
class X87Scope {
public:
    explicit X87Scope(uint16_t v) : saved_(x87cw()) { setX87cw(v); }
    ~X87Scope() { setX87cw(saved_); }
private:
    uint16_t saved_;
};

// ------------------------------------------------------------ samplers
// Uniform over the bit patterns from lo to hi (both of one sign; works
// like a logarithmic sampler over magnitudes).  Deterministic per seed.
std::vector<float> sampleBits(float lo, float hi, size_t n, uint64_t seed = 1);
std::vector<double> sampleBits(double lo, double hi, size_t n, uint64_t seed = 1);
// Uniform in value from lo to hi.
std::vector<float> sampleUniform(float lo, float hi, size_t n, uint64_t seed = 1);
std::vector<double> sampleUniform(double lo, double hi, size_t n, uint64_t seed = 1);
// Every single whose bit pattern lies in [loBits, hiBits], stepping by `step`.
std::vector<float> allFloats(uint32_t loBits, uint32_t hiBits, uint32_t step = 1);
// Samples over the whole range of one sign: normal magnitudes by bit
// pattern (300000 singles, 200000 doubles), 20000 subnormals, and 100000
// values uniform in [1, 8] (three binades in value).
std::vector<float> sampleWide32(uint64_t seed);
std::vector<double> sampleWide64(uint64_t seed);
// Concatenation helper.
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// v with every element negated.
template <class T>
std::vector<T> negated(std::vector<T> v) {
    for (auto& x : v) x = -x;
    return v;
}
// v with every other element (the odd positions) negated.
template <class T>
std::vector<T> bothSigns(std::vector<T> v) {
    for (size_t i = 1; i < v.size(); i += 2) v[i] = -v[i];
    return v;
}

// ------------------------------------------------------------ ulp checker
// The accuracy sweeps compare every stride-th element with the reference
// (VYR_REFERENCE_STRIDE, 1 unless set).  The sanitizer run sets it: it
// still calls each function on every input, and leaves the full comparison
// to the release run.
size_t referenceStride();

// A reference computes the exact value into r (r's precision is set by the
// checker, 256 bits by default) with rounding to nearest.
using Ref1 = std::function<void(mpfr_t r, const mpfr_t x)>;
using Ref2 = std::function<void(mpfr_t r, const mpfr_t x, const mpfr_t y)>;
// Convenience: wraps an MPFR function like mpfr_log.
Ref1 mpfr1(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t));
Ref2 mpfr2(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t));

// Error of `got` against the exact value, in units in the last place of
// the correctly rounded result (subnormal spacing below the normal range).
// Returns 0 when got is the correctly rounded value; +inf when got is NaN or
// infinite and the correctly rounded value is not the same.
double ulpError(float got, const mpfr_t exact);
double ulpError(double got, const mpfr_t exact);

// The reference's value at x (or x, y), computed at 256 bits and rounded to
// nearest.
float correctlyRounded(const Ref1& ref, float x);
double correctlyRounded(const Ref1& ref, double x);
float correctlyRounded(const Ref2& ref, float x, float y);
double correctlyRounded(const Ref2& ref, double x, double y);

struct UlpReport {
    double maxUlp = 0;      // worst error found
    double maxRel = 0;      // worst relative error |got - exact| / |exact|
    size_t count = 0;       // elements checked
    size_t incorrect = 0;   // elements not correctly rounded
    std::string worst;      // "x=0x... got=0x... want=0x... ulp=..."
};

template <class T>
using UnaryFn = VyrStatus (*)(const T*, T*, int32_t);
template <class T>
using BinaryFn = VyrStatus (*)(const T*, const T*, T*, int32_t);
template <class T>
using TwoOutFn = VyrStatus (*)(const T*, T*, T*, int32_t);

// One export of a family under test, for tables of the accuracies: its
// name ("A24"), the function, and the bounds its accuracy test holds it to
// (what 0 means is the test's to say: usually "bounded the other way").
template <class Fn>
struct Variant {
    const char* name;
    Fn fn;
    double maxUlp = 0;
    double maxRel = 0;
};
template <class T>
using UnaryVariant = Variant<UnaryFn<T>>;
template <class T>
using BinaryVariant = Variant<BinaryFn<T>>;
template <class T>
using TwoOutVariant = Variant<TwoOutFn<T>>;

// Runs fn over xs (and ys) in one call and returns the results; the call's
// status goes to *status when asked for.
template <class T>
std::vector<T> evaluate(UnaryFn<T> fn, const std::vector<T>& xs, VyrStatus* status = nullptr) {
    std::vector<T> r(xs.size());
    noteEvaluated(reinterpret_cast<const void*>(fn));
    const VyrStatus s = fn(xs.data(), r.data(), int32_t(xs.size()));
    if (status) *status = s;
    return r;
}
template <class T>
std::vector<T> evaluate(BinaryFn<T> fn, const std::vector<T>& xs, const std::vector<T>& ys,
                        VyrStatus* status = nullptr) {
    std::vector<T> r(xs.size());
    noteEvaluated(reinterpret_cast<const void*>(fn));
    const VyrStatus s = fn(xs.data(), ys.data(), r.data(), int32_t(xs.size()));
    if (status) *status = s;
    return r;
}
// The same, expecting the call to return vyrOk.
template <class T>
std::vector<T> evaluateOk(UnaryFn<T> fn, const std::vector<T>& xs) {
    VyrStatus s;
    std::vector<T> r = evaluate(fn, xs, &s);
    EXPECT_EQ(s, vyrOk);
    return r;
}
template <class T>
std::vector<T> evaluateOk(BinaryFn<T> fn, const std::vector<T>& xs, const std::vector<T>& ys) {
    VyrStatus s;
    std::vector<T> r = evaluate(fn, xs, ys, &s);
    EXPECT_EQ(s, vyrOk);
    return r;
}

// Runs fn over xs in one call (blocks and tail), compares each result with
// the reference.  Elements whose exact result is not finite, or for which
// skip(x) is true, are ignored.
UlpReport measureUnary(UnaryFn<float> fn, const std::vector<float>& xs, const Ref1& ref,
                       const std::function<bool(float)>& skip = nullptr);
UlpReport measureUnary(UnaryFn<double> fn, const std::vector<double>& xs, const Ref1& ref,
                       const std::function<bool(double)>& skip = nullptr);
UlpReport measureBinary(BinaryFn<float> fn, const std::vector<float>& xs,
                        const std::vector<float>& ys, const Ref2& ref);
UlpReport measureBinary(BinaryFn<double> fn, const std::vector<double>& xs,
                        const std::vector<double>& ys, const Ref2& ref);
// Two outputs: each output checked against its own reference; the report
// holds the worse of the two.
UlpReport measureTwoOut(TwoOutFn<float> fn, const std::vector<float>& xs, const Ref1& ref1,
                        const Ref1& ref2);
UlpReport measureTwoOut(TwoOutFn<double> fn, const std::vector<double>& xs, const Ref1& ref1,
                        const Ref1& ref2);
// Any callable form (scalar operand, or a lambda around an export): fn
// fills out[0..n) from xs.
UlpReport measureWith(const std::function<void(const float*, float*, int32_t)>& fn,
                      const std::vector<float>& xs, const Ref1& ref);
UlpReport measureWith(const std::function<void(const double*, double*, int32_t)>& fn,
                      const std::vector<double>& xs, const Ref1& ref);

std::ostream& operator<<(std::ostream& os, const UlpReport& r);

// Measures v over xs against ref, prints "<label><v.name>: <report>", and
// holds v to its bounds (a bound of 0 is not checked).  V is a
// UnaryVariant<T> or any table entry with the same members.
template <class V, class T>
UlpReport expectVariantAccuracy(const V& v, const std::vector<T>& xs, const Ref1& ref,
                                const std::string& label) {
    const UlpReport rep = measureUnary(v.fn, xs, ref);
    std::cout << label << v.name << ": " << rep << "\n";
    if (v.maxUlp > 0) EXPECT_LE(rep.maxUlp, v.maxUlp) << v.name << ": " << rep;
    if (v.maxRel > 0) EXPECT_LE(rep.maxRel, v.maxRel) << v.name << ": " << rep;
    return rep;
}

// A reference whose values are kept by operand bits, so that the accuracies
// of one function measured on the same inputs share them.
class CachingRef1 {
public:
    explicit CachingRef1(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) : f_(f) {}
    Ref1 ref() {
        return [this](mpfr_t r, const mpfr_t x) {
            const uint64_t key = bits(mpfr_get_d(x, MPFR_RNDN));  // exact for the inputs
            auto it = cache_.find(key);
            if (it == cache_.end()) {
                auto v = std::make_unique<Value>(mpfr_get_prec(r));
                f_(v->v, x, MPFR_RNDN);
                it = cache_.emplace(key, std::move(v)).first;
            }
            mpfr_set(r, it->second->v, MPFR_RNDN);
        };
    }

private:
    struct Value {
        mpfr_t v;
        explicit Value(mpfr_prec_t p) { mpfr_init2(v, p); }
        ~Value() { mpfr_clear(v); }
    };
    int (*f_)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    std::unordered_map<uint64_t, std::unique_ptr<Value>> cache_;
};
// The same for a function of two operands, kept per pair.
class CachingRef2 {
public:
    explicit CachingRef2(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) : f_(f) {}
    Ref2 ref() {
        return [this](mpfr_t r, const mpfr_t x, const mpfr_t y) {
            const Key key{bits(mpfr_get_d(x, MPFR_RNDN)), bits(mpfr_get_d(y, MPFR_RNDN))};
            auto it = cache_.find(key);
            if (it == cache_.end()) {
                auto v = std::make_unique<Value>(mpfr_get_prec(r));
                f_(v->v, x, y, MPFR_RNDN);
                it = cache_.emplace(key, std::move(v)).first;
            }
            mpfr_set(r, it->second->v, MPFR_RNDN);
        };
    }

private:
    struct Key {
        uint64_t x, y;
        bool operator==(const Key& o) const { return x == o.x && y == o.y; }
    };
    struct Hash {
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.x * 0x9E3779B97F4A7C15ull ^ k.y); }
    };
    struct Value {
        mpfr_t v;
        explicit Value(mpfr_prec_t p) { mpfr_init2(v, p); }
        ~Value() { mpfr_clear(v); }
    };
    int (*f_)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    std::unordered_map<Key, std::unique_ptr<Value>, Hash> cache_;
};

// ------------------------------------------------------------ case tables
// Expected results and statuses as bit patterns.  Each case is run
//  (a) alone (len 1: the tail),
//  (b) at two positions inside an array of `filler` elements long enough
//      to hold full blocks of any block size (the block path),
//  (c) in place (pDst == pSrc) at the same positions,
// and must give exactly `want` bits and the status `status` (fillers must
// give status 0).  `anyNan` accepts any NaN for the result.
template <class T>
struct Case1 {
    T x;
    T want;
    VyrStatus status;
    bool anyNan = false;
};
template <class T>
struct Case2 {
    T x, y;
    T want;
    VyrStatus status;
    bool anyNan = false;
};
template <class T>
struct CaseTwoOut {
    T x;
    T want1, want2;
    VyrStatus status;
};

void checkCasesUnary(UnaryFn<float> fn, const std::vector<Case1<float>>& cases, float filler = 1.0f);
void checkCasesUnary(UnaryFn<double> fn, const std::vector<Case1<double>>& cases, double filler = 1.0);
void checkCasesBinary(BinaryFn<float> fn, const std::vector<Case2<float>>& cases,
                      float fillerX = 1.0f, float fillerY = 1.0f);
void checkCasesBinary(BinaryFn<double> fn, const std::vector<Case2<double>>& cases,
                      double fillerX = 1.0, double fillerY = 1.0);
void checkCasesTwoOut(TwoOutFn<float> fn, const std::vector<CaseTwoOut<float>>& cases,
                      float filler = 1.0f);
void checkCasesTwoOut(TwoOutFn<double> fn, const std::vector<CaseTwoOut<double>>& cases,
                      double filler = 1.0);

// ------------------------------------------------------------ reports
// Runs fn over src and expects the call status `wantStatus` and exactly the
// reports `want` ({status, index}, in order), each naming src as both
// sources and the destination as both destinations; checkDst(dst) then
// looks at what the call left in the destination.
template <class T, class F, class G>
void expectReports(F fn, std::vector<T> src, const std::vector<std::pair<int32_t, int32_t>>& want,
                   VyrStatus wantStatus, const char* name, G checkDst) {
    std::vector<T> dst(src.size(), T(0));
    ReportRecorder rec;
    EXPECT_EQ(fn(src.data(), dst.data(), int32_t(src.size())), wantStatus) << name;
    ASSERT_EQ(rec.reports().size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        const Report& r = rec.reports()[i];
        EXPECT_EQ(r.status, want[i].first) << name << " report " << i;
        EXPECT_EQ(r.index, want[i].second) << name << " report " << i;
        EXPECT_EQ(r.src1, src.data()) << name;
        EXPECT_EQ(r.src2, src.data()) << name;
        EXPECT_EQ(r.dst1, dst.data()) << name;
        EXPECT_EQ(r.dst2, dst.data()) << name;
    }
    checkDst(dst);
}
template <class T, class F>
void expectReports(F fn, std::vector<T> src, const std::vector<std::pair<int32_t, int32_t>>& want,
                   VyrStatus wantStatus, const char* name) {
    expectReports(fn, std::move(src), want, wantStatus, name, [](const std::vector<T>&) {});
}

// Runs fn over len copies of `fill` with `special` at `at`, the hook writing
// 42 over the element it is told of, and expects one report and the 42 in
// the destination: what the hook leaves is what the caller gets.  The
// destination goes to *dstOut when asked for.
template <class T, class F>
void expectHookValueKept(F fn, T fill, T special, int32_t len, int32_t at, const char* name,
                         std::vector<T>* dstOut = nullptr) {
    std::vector<T> src(size_t(len), fill), dst(size_t(len), T(0));
    src[size_t(at)] = special;
    ReportRecorder rec;
    rec.onReport = [](const Report& r) { static_cast<T*>(r.dst1)[r.index] = T(42); };
    fn(src.data(), dst.data(), len);
    if (dstOut) *dstOut = dst;
    ASSERT_EQ(rec.reports().size(), 1u) << name;
    EXPECT_EQ(dst[size_t(at)], T(42)) << name << " at " << at;
}

// The context word of the one report fn gives for the single element x
// (a failure, and nullptr, when it gives another number of reports).
template <class T, class F>
void* reportContextOf(F fn, T x) {
    T r;
    ReportRecorder rec;
    fn(&x, &r, 1);
    EXPECT_EQ(rec.reports().size(), 1u);
    return rec.reports().size() == 1 ? rec.reports()[0].context : nullptr;
}
// Expects no two of the pointers to be the same.
inline void expectAllDifferent(const std::vector<void*>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(v[i], v[j]) << i << " and " << j;
}

// ------------------------------------------------------------ positions
// Each element gives the same bits in a block, alone (the tail) and in
// place (over either source).
template <class T>
void expectPositionIndependent(UnaryFn<T> fn, const char* name, const std::vector<T>& xs) {
    std::vector<T> block(xs.size()), inPlace = xs;
    fn(xs.data(), block.data(), int32_t(xs.size()));
    fn(inPlace.data(), inPlace.data(), int32_t(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i) {
        T alone;
        fn(&xs[i], &alone, 1);
        ASSERT_EQ(bits(alone), bits(block[i])) << name << " x=" << hex(xs[i]);
        ASSERT_EQ(bits(inPlace[i]), bits(block[i])) << name << " x=" << hex(xs[i]);
    }
}
template <class T>
void expectPositionIndependent(BinaryFn<T> fn, const char* name, const std::vector<T>& x, const std::vector<T>& y) {
    const int32_t n = int32_t(x.size());
    std::vector<T> block(x.size()), in1 = x, in2 = y;
    fn(x.data(), y.data(), block.data(), n);
    fn(in1.data(), y.data(), in1.data(), n);
    fn(x.data(), in2.data(), in2.data(), n);
    for (size_t i = 0; i < x.size(); ++i) {
        T alone;
        fn(&x[i], &y[i], &alone, 1);
        ASSERT_EQ(bits(alone), bits(block[i])) << name << " at (" << hex(x[i]) << ", " << hex(y[i]) << ")";
        ASSERT_EQ(bits(in1[i]), bits(block[i])) << name << " at (" << hex(x[i]) << ", " << hex(y[i]) << ")";
        ASSERT_EQ(bits(in2[i]), bits(block[i])) << name << " at (" << hex(x[i]) << ", " << hex(y[i]) << ")";
    }
}

// Same-bits comparison for use in EXPECT_PRED / EXPECT_TRUE with messages.
inline bool sameBits(float a, float b) { return bits(a) == bits(b); }
inline bool sameBits(double a, double b) { return bits(a) == bits(b); }

// The value whose bit pattern is x's plus k (for a positive finite x, the
// k-th representable value above it, or below for k < 0).
inline float stepBits(float x, int k) { return f32(uint32_t(bits(x) + uint32_t(k))); }
inline double stepBits(double x, int k) { return f64(uint64_t(bits(x) + uint64_t(int64_t(k)))); }
// The 2n + 1 patterns around x's, appended to v.
template <class T>
void appendBitsAround(std::vector<T>& v, T x, int n) {
    for (int k = -n; k <= n; ++k) v.push_back(stepBits(x, k));
}
// x moved by n representable values (toward +inf for n > 0).
template <class T>
T stepUlps(T x, int n) {
    for (; n > 0; --n) x = std::nextafter(x, T(INFINITY));
    for (; n < 0; ++n) x = std::nextafter(x, T(-INFINITY));
    return x;
}
// x and its two neighbours on each side, with both signs, appended to v.
template <class T>
void appendAround(std::vector<T>& v, T x) {
    for (int s : {-2, -1, 0, 1, 2}) {
        v.push_back(stepUlps(x, s));
        v.push_back(-stepUlps(x, s));
    }
}

}  // namespace vyrtest

#endif
