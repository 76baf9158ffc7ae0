/*
 * Measures numeric array functions and checks them in two ways. For accuracy, inputs go through
 * the function in one call, each compared input is then put through a 256-bit MPFR reference, and
 * the error in ulps is folded into an UlpReport. For exact results, each table case is run alone,
 * inside a longer array and in place, and its bits and status are compared. The templates in the
 * unnamed namespaces and the static ones do the work, and the public float and double overloads
 * only pick the type. Rounding to the target type changes MPFR's exponent range for a moment, so
 * that state must be back in place before other MPFR work runs.
 */
#include "support/vyrtest.h"

#include "support/docs_accuracy_log.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <sstream>

namespace vyrtest {

// 9 significant digits tell any two finite singles apart, and the bit pattern also shows the sign
// of a zero and a NaN's payload. Doubles need 17 digits for the same.
std::string hex(float f) {
    char buf[64];
    snprintf(buf, sizeof buf, "0x%08X (%.9g)", bits(f), double(f));
    return buf;
}
std::string hex(double d) {
    char buf[80];
    snprintf(buf, sizeof buf, "0x%016llX (%.17g)", (unsigned long long)bits(d), d);
    return buf;
}

// ------------------------------------------------------------ samplers
namespace {

// U must be the unsigned integer of T's width, since patterns are copied both ways with memcpy.
// Both ends can be drawn. With lo and hi of opposite sign the range would run through infinity and
// the NaNs: from 1.0f (0x3F800000) to -1.0f (0xBF800000) it crosses 0x7F800000.
template <class T, class U>
std::vector<T> sampleBitsImpl(T lo, T hi, size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    U a, b;
    memcpy(&a, &lo, sizeof a);
    memcpy(&b, &hi, sizeof b);
    // For negative values the pattern grows with the magnitude, so lo = -8, hi = -1 arrives here
    // with a > b, which the distribution does not allow.
    if (a > b) std::swap(a, b);
    std::uniform_int_distribution<U> dist(a, b);
    std::vector<T> out(n);
    for (auto& v : out) {
        U u = dist(rng);
        memcpy(&v, &u, sizeof v);
    }
    return out;
}

// Expects lo <= hi; unlike the bit sampler, it does not swap the bounds.
template <class T>
std::vector<T> sampleUniformImpl(T lo, T hi, size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    std::vector<T> out(n);
    for (auto& v : out) {
        T t = T(lo + (hi - lo) * dist(rng));
        // dist stays below 1, but rounding hi - lo and then the sum to T can still land on or past
        // a bound, so the result is clamped to keep the promised range.
        v = t < lo ? lo : (t > hi ? hi : t);
    }
    return out;
}

}  // namespace

std::vector<float> sampleBits(float lo, float hi, size_t n, uint64_t seed) {
    return sampleBitsImpl<float, uint32_t>(lo, hi, n, seed);
}
std::vector<double> sampleBits(double lo, double hi, size_t n, uint64_t seed) {
    return sampleBitsImpl<double, uint64_t>(lo, hi, n, seed);
}
std::vector<float> sampleUniform(float lo, float hi, size_t n, uint64_t seed) {
    return sampleUniformImpl<float>(lo, hi, n, seed);
}
std::vector<double> sampleUniform(double lo, double hi, size_t n, uint64_t seed) {
    return sampleUniformImpl<double>(lo, hi, n, seed);
}
// The bounds are the smallest normal and the largest finite value, then the smallest and largest
// subnormal, so zero, infinity and NaN never come up. Each part has its own seed and generator, so
// changing the size of one leaves the others' values as they were.
std::vector<float> sampleWide32(uint64_t seed) {
    return sampleBits(f32(0x00800000), f32(0x7F7FFFFF), 300000, seed) +
           sampleBits(f32(0x00000001), f32(0x007FFFFF), 20000, seed + 1) +
           sampleUniform(1.0f, 8.0f, 100000, seed + 2);
}
std::vector<double> sampleWide64(uint64_t seed) {
    return sampleBits(f64(0x0010000000000000ull), f64(0x7FEFFFFFFFFFFFFFull), 200000, seed) +
           sampleBits(f64(0x0000000000000001ull), f64(0x000FFFFFFFFFFFFFull), 20000, seed + 1) +
           sampleUniform(1.0, 8.0, 100000, seed + 2);
}
// Needs step > 0 and loBits <= hiBits. For patterns 0 to 10 with step 4 it reserves 10 / 4 + 1 = 3
// places and gives 0, 4 and 8.
std::vector<float> allFloats(uint32_t loBits, uint32_t hiBits, uint32_t step) {
    std::vector<float> out;
    out.reserve((uint64_t(hiBits) - loBits) / step + 1);
    // The counter is 64 bits wide so that the loop ends even for hiBits = 0xFFFFFFFF, where a
    // 32-bit one would wrap to 0.
    for (uint64_t b = loBits; b <= hiBits; b += step) out.push_back(f32(uint32_t(b)));
    return out;
}

// ------------------------------------------------------------ references
Ref1 mpfr1(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    return [f](mpfr_t r, const mpfr_t x) { f(r, x, MPFR_RNDN); };
}
Ref2 mpfr2(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
    return [f](mpfr_t r, const mpfr_t x, const mpfr_t y) { f(r, x, y, MPFR_RNDN); };
}

namespace {

// More than four times a double's 53 bits, so a correctly rounded reference is off by less than
// 2^-203 of a double's ulp, far too little to show in the reports.
constexpr mpfr_prec_t kPrec = 256;

// Owns one MPFR number for a scope. Don't copy it: both copies would clear the same storage.
struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, kPrec); }
    ~Mp() { mpfr_clear(v); }
};

// Exact in both forms, as 24 or 53 bits fit in kPrec.
inline void setFrom(mpfr_t r, float x) { mpfr_set_flt(r, x, MPFR_RNDN); }
inline void setFrom(mpfr_t r, double x) { mpfr_set_d(r, x, MPFR_RNDN); }

// Correct rounding of the exact value to T, with gradual underflow: MPFR
// rounds to the target's precision only, so the exponent range is emulated.
template <class T>
T roundTo(const mpfr_t exact) {
    constexpr int p = sizeof(T) == 4 ? 24 : 53;
    // MPFR takes the significand in [0.5, 1), so the smallest subnormal single, 2^-149, is 0.5 *
    // 2^-148.
    constexpr int emin = sizeof(T) == 4 ? -148 : -1073;  // MPFR exponent convention
    constexpr int emax = sizeof(T) == 4 ? 128 : 1024;
    // The exponent range is MPFR state shared with other calls, not a property of t, so it is
    // saved here and restored below.
    mpfr_exp_t oldMin = mpfr_get_emin(), oldMax = mpfr_get_emax();
    mpfr_t t;
    mpfr_init2(t, p);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    int inex = mpfr_set(t, exact, MPFR_RNDN);
    inex = mpfr_check_range(t, inex, MPFR_RNDN);
    // inex tells which way the first rounding went, which prevents a double rounding. Take an
    // exact value a hair above 2.5 * 2^-149: at 24 bits it becomes 2.5 units, a tie that would go
    // to the even 2, but inex says the value was larger and the result is 3.
    mpfr_subnormalize(t, inex, MPFR_RNDN);
    // t already holds a value of T, so this conversion is exact.
    T out = sizeof(T) == 4 ? T(mpfr_get_flt(t, MPFR_RNDN)) : T(mpfr_get_d(t, MPFR_RNDN));
    mpfr_set_emin(oldMin);
    mpfr_set_emax(oldMax);
    mpfr_clear(t);
    return out;
}

// Measures in ulps of the correctly rounded value. Since that value sets the unit, a wrong result
// just below a power of two can score under 0.5: exact 1 - 2^-26 rounds to 1, and got = 1 - 2^-24
// gives 0.375.
template <class T>
double ulpErrorImpl(T got, const mpfr_t exact) {
    if (mpfr_nan_p(exact)) return isnan(got) ? 0.0 : INFINITY;
    T want = roundTo<T>(exact);
    // Also settles matching infinities. A zero of the other sign goes on and is measured by its
    // value.
    if (bits(got) == bits(want)) return 0.0;
    // What is left here differs from want, so a NaN or an infinity on got's side, or a finite got
    // where the exact value rounds to infinity, has no finite distance.
    if (isnan(got) || isinf(got) || isinf(want)) return INFINITY;
    constexpr int p = sizeof(T) == 4 ? 24 : 53;
    // Here the significand is in [1, 2), so these are the exponents of the smallest normals,
    // unlike the MPFR ones in roundTo.
    constexpr int emin = sizeof(T) == 4 ? -126 : -1022;
    int e;
    if (want == 0) {
        e = emin;
    } else {
        frexp(double(want), &e);
        e -= 1;  // want = m 2^e with m in [1, 2)
        // Subnormals and zero share the spacing of the lowest normal binade, 2^-149 for singles.
        if (e < emin) e = emin;
    }
    Mp d;
    setFrom(d.v, got);
    mpfr_sub(d.v, d.v, exact, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    // Divides by the ulp, 2^(e - (p - 1)). For a single with want = 1, e is 0 and the factor is
    // 2^23, so got = 1 + 2^-23 against an exact 1 gives 1.
    mpfr_mul_2si(d.v, d.v, -(e - (p - 1)), MPFR_RNDN);
    // Rounded up so that the reported error is not below the computed one.
    return mpfr_get_d(d.v, MPFR_RNDU);
}

// Gives 0 where a quotient has no meaning: a zero or non-finite exact value, or a non-finite got.
// Such a got shows only in the ulp error.
template <class T>
double relError(T got, const mpfr_t exact) {
    if (!mpfr_number_p(exact) || mpfr_zero_p(exact) || !isfinite(got)) return 0;
    Mp d;
    setFrom(d.v, got);
    mpfr_sub(d.v, d.v, exact, MPFR_RNDN);
    mpfr_div(d.v, d.v, exact, MPFR_RNDN);
    return fabs(mpfr_get_d(d.v, MPFR_RNDN));
}

}  // namespace

// The variable is read once, on the first call, and later changes have no effect. Text that is not
// a number, 0 and negative values all give 1.
size_t referenceStride() {
    static const size_t stride = [] {
        const char* v = getenv("VYR_REFERENCE_STRIDE");
        const long n = v ? strtol(v, nullptr, 10) : 1;
        return size_t(n > 1 ? n : 1);
    }();
    return stride;
}

namespace {

template <class T>
void account(UlpReport& rep, const std::string& what, T got, const mpfr_t exact) {
    double u = ulpErrorImpl(got, exact);
    double rel = relError(got, exact);
    rep.count++;
    if (u != 0) rep.incorrect++;
    if (rel > rep.maxRel) rep.maxRel = rel;
    // Strictly greater, so of equally bad elements the first is kept. worst stays empty while no
    // element has an error.
    if (u > rep.maxUlp || (rep.worst.empty() && u > 0)) {
        rep.maxUlp = u;
        std::ostringstream os;
        os << what << " got=" << hex(got) << " want=" << hex(roundTo<T>(exact)) << " ulp=" << u;
        rep.worst = os.str();
    }
}

// Compares outputs already computed. Exactly one of ref1 and ref2 is set, and ys goes with ref2.
template <class T>
UlpReport measureOut(const std::vector<T>& xs, const std::vector<T>* ys, const std::vector<T>& out,
                     const Ref1* ref1, const Ref2* ref2, const std::function<bool(T)>& skip) {
    UlpReport rep;
    Mp x, y, r;
    const size_t stride = referenceStride();
    for (size_t i = 0; i < xs.size(); ++i) {
        // Tested before the reference is computed, which is the work the stride saves. With a
        // stride of 16, indices 0, 16, 32 and so on are compared, and only those enter count.
        if (i % stride != 0) continue;
        if (skip && skip(xs[i])) continue;
        setFrom(x.v, xs[i]);
        if (ys) setFrom(y.v, (*ys)[i]);
        if (ref2)
            (*ref2)(r.v, x.v, y.v);
        else
            (*ref1)(r.v, x.v);
        // The test is on the exact value, not on its rounding to T: a finite value too large for T
        // is still counted, and there fn must give infinity.
        if (!mpfr_number_p(r.v)) continue;
        std::string what = "x=" + hex(xs[i]);
        if (ys) what += " y=" + hex((*ys)[i]);
        account(rep, what, out[i], r.v);
    }
    return rep;
}

// Elements that skip rejects are still passed to fn; they are left out of the comparison only. The
// status of the call is not looked at.
template <class T>
UlpReport measureUnaryImpl(UnaryFn<T> fn, const std::vector<T>& xs, const Ref1& ref,
                           const std::function<bool(T)>& skip) {
    std::vector<T> out(xs.size());
    fn(xs.data(), out.data(), int32_t(xs.size()));
    const UlpReport rep = measureOut<T>(xs, nullptr, out, &ref, nullptr, skip);
    logAccuracy(reinterpret_cast<const void*>(fn), rep.maxUlp, rep.count, rep.worst);
    return rep;
}

// ys must have at least as many elements as xs, whose length is the one given to fn.
template <class T>
UlpReport measureBinaryImpl(BinaryFn<T> fn, const std::vector<T>& xs, const std::vector<T>& ys,
                            const Ref2& ref) {
    std::vector<T> out(xs.size());
    fn(xs.data(), ys.data(), out.data(), int32_t(xs.size()));
    const UlpReport rep = measureOut<T>(xs, &ys, out, nullptr, &ref, nullptr);
    logAccuracy(reinterpret_cast<const void*>(fn), rep.maxUlp, rep.count, rep.worst);
    return rep;
}

template <class T>
UlpReport measureTwoOutImpl(TwoOutFn<T> fn, const std::vector<T>& xs, const Ref1& r1, const Ref1& r2) {
    std::vector<T> o1(xs.size()), o2(xs.size());
    fn(xs.data(), o1.data(), o2.data(), int32_t(xs.size()));
    UlpReport a = measureOut<T>(xs, nullptr, o1, &r1, nullptr, nullptr);
    UlpReport b = measureOut<T>(xs, nullptr, o2, &r2, nullptr, nullptr);
    // Labelled before the choice below, so that the text still tells which output it came from.
    a.worst = "first: " + a.worst;
    b.worst = "second: " + b.worst;
    // On a tie the first output is reported.
    UlpReport& w = b.maxUlp > a.maxUlp ? b : a;
    UlpReport out = w;
    // Counts cover both outputs, so 100 inputs compared give 200 elements. maxRel is the larger of
    // the two and may belong to the other output than maxUlp.
    out.count = a.count + b.count;
    out.incorrect = a.incorrect + b.incorrect;
    out.maxRel = a.maxRel > b.maxRel ? a.maxRel : b.maxRel;
    logAccuracy(reinterpret_cast<const void*>(fn), out.maxUlp, out.count, out.worst);
    return out;
}

// Unlike the other measuring templates, this one logs nothing: a std::function has no export's
// address to log under.
template <class T>
UlpReport measureWithImpl(const std::function<void(const T*, T*, int32_t)>& fn,
                          const std::vector<T>& xs, const Ref1& ref) {
    std::vector<T> out(xs.size());
    fn(xs.data(), out.data(), int32_t(xs.size()));
    return measureOut<T>(xs, nullptr, out, &ref, nullptr, nullptr);
}

}  // namespace

double ulpError(float got, const mpfr_t exact) { return ulpErrorImpl(got, exact); }
double ulpError(double got, const mpfr_t exact) { return ulpErrorImpl(got, exact); }

namespace {

// The unnamed second parameter only selects the return type, which overloading cannot do alone.
inline float nearest(const mpfr_t v, float) { return mpfr_get_flt(v, MPFR_RNDN); }
inline double nearest(const mpfr_t v, double) { return mpfr_get_d(v, MPFR_RNDN); }

// Goes from 256 bits to T in one conversion, without roundTo's change of the exponent range.
template <class T>
T correctlyRoundedImpl(const Ref1& ref, T x) {
    Mp a, r;
    setFrom(a.v, x);
    ref(r.v, a.v);
    return nearest(r.v, T());
}
template <class T>
T correctlyRoundedImpl(const Ref2& ref, T x, T y) {
    Mp a, b, r;
    setFrom(a.v, x);
    setFrom(b.v, y);
    ref(r.v, a.v, b.v);
    return nearest(r.v, T());
}

}  // namespace

float correctlyRounded(const Ref1& ref, float x) { return correctlyRoundedImpl(ref, x); }
double correctlyRounded(const Ref1& ref, double x) { return correctlyRoundedImpl(ref, x); }
float correctlyRounded(const Ref2& ref, float x, float y) { return correctlyRoundedImpl(ref, x, y); }
double correctlyRounded(const Ref2& ref, double x, double y) { return correctlyRoundedImpl(ref, x, y); }

UlpReport measureUnary(UnaryFn<float> fn, const std::vector<float>& xs, const Ref1& ref,
                       const std::function<bool(float)>& skip) {
    return measureUnaryImpl<float>(fn, xs, ref, skip);
}
UlpReport measureUnary(UnaryFn<double> fn, const std::vector<double>& xs, const Ref1& ref,
                       const std::function<bool(double)>& skip) {
    return measureUnaryImpl<double>(fn, xs, ref, skip);
}
UlpReport measureBinary(BinaryFn<float> fn, const std::vector<float>& xs,
                        const std::vector<float>& ys, const Ref2& ref) {
    return measureBinaryImpl<float>(fn, xs, ys, ref);
}
UlpReport measureBinary(BinaryFn<double> fn, const std::vector<double>& xs,
                        const std::vector<double>& ys, const Ref2& ref) {
    return measureBinaryImpl<double>(fn, xs, ys, ref);
}
UlpReport measureTwoOut(TwoOutFn<float> fn, const std::vector<float>& xs, const Ref1& r1, const Ref1& r2) {
    return measureTwoOutImpl<float>(fn, xs, r1, r2);
}
UlpReport measureTwoOut(TwoOutFn<double> fn, const std::vector<double>& xs, const Ref1& r1, const Ref1& r2) {
    return measureTwoOutImpl<double>(fn, xs, r1, r2);
}
UlpReport measureWith(const std::function<void(const float*, float*, int32_t)>& fn,
                      const std::vector<float>& xs, const Ref1& ref) {
    return measureWithImpl<float>(fn, xs, ref);
}
UlpReport measureWith(const std::function<void(const double*, double*, int32_t)>& fn,
                      const std::vector<double>& xs, const Ref1& ref) {
    return measureWithImpl<double>(fn, xs, ref);
}

std::ostream& operator<<(std::ostream& os, const UlpReport& r) {
    return os << "max " << r.maxUlp << " ulp (rel " << r.maxRel << ") over " << r.count
              << " elements, " << r.incorrect << " not correctly rounded; worst: " << r.worst;
}

// ------------------------------------------------------------ case tables
namespace {

// Long enough for two full blocks of 16 and a tail of 5; index 3 is in a
// block and index 36 in the tail for every block size up to 16.
constexpr int kLen = 37;
constexpr int kPositions[2] = {3, kLen - 1};

// By bits, so +0 and -0 differ, and so do NaNs with different payloads. anyNan relaxes this only
// when want is a NaN too.
template <class T>
bool matches(T got, T want, bool anyNan) {
    if (anyNan && isnan(got) && isnan(want)) return true;
    return bits(got) == bits(want);
}

// Makes five calls per case: one alone, then two positions, each out of place and in place. run
// fills the buffers and calls the function, and checkAt then reads what that run left, so each
// check must follow its own run.
template <class T, class Run, class Want>
void runPositions(const std::string& label, Run run, Want checkAt) {
    // (a) alone
    checkAt(label + " alone", run(1, 0, false), 0);
    // (b) in an array, (c) in place
    for (bool inPlace : {false, true})
        for (int pos : kPositions)
            checkAt(label + (inPlace ? " in place at " : " at ") + std::to_string(pos),
                    run(kLen, pos, inPlace), pos);
}

}  // namespace

// run and the check share src and dst by reference. Only the element at pos is compared, not the
// results for the fillers.
template <class T>
static void casesUnary(UnaryFn<T> fn, const std::vector<Case1<T>>& cases, T filler) {
    for (const auto& c : cases) {
        std::vector<T> src, dst;
        auto run = [&](int len, int pos, bool inPlace) {
            // Refilled for each run, because an in-place run has overwritten src with results.
            src.assign(len, filler);
            src[pos] = c.x;
            // Cleared so that a result from an earlier run can't pass for one the function failed
            // to write.
            dst.assign(len, T(0));
            VyrStatus st = inPlace ? fn(src.data(), src.data(), len) : fn(src.data(), dst.data(), len);
            // Lets the check read dst whichever way the function was called.
            if (inPlace) dst = src;
            return st;
        };
        runPositions<T>("x=" + hex(c.x), run, [&](const std::string& where, VyrStatus st, int pos) {
            // EXPECT rather than ASSERT, so one failure does not hide the other positions and
            // cases.
            EXPECT_TRUE(matches(dst[pos], c.want, c.anyNan))
                << where << ": got " << hex(dst[pos]) << " want " << hex(c.want);
            EXPECT_EQ(st, c.status) << where;
        });
    }
}

// In place here means over the first source; b is not used as a destination.
template <class T>
static void casesBinary(BinaryFn<T> fn, const std::vector<Case2<T>>& cases, T fx, T fy) {
    for (const auto& c : cases) {
        std::vector<T> a, b, dst;
        auto run = [&](int len, int pos, bool inPlace) {
            a.assign(len, fx);
            b.assign(len, fy);
            a[pos] = c.x;
            b[pos] = c.y;
            dst.assign(len, T(0));
            VyrStatus st = inPlace ? fn(a.data(), b.data(), a.data(), len)
                                   : fn(a.data(), b.data(), dst.data(), len);
            if (inPlace) dst = a;
            return st;
        };
        runPositions<T>("x=" + hex(c.x) + " y=" + hex(c.y), run,
                        [&](const std::string& where, VyrStatus st, int pos) {
                            EXPECT_TRUE(matches(dst[pos], c.want, c.anyNan))
                                << where << ": got " << hex(dst[pos]) << " want " << hex(c.want);
                            EXPECT_EQ(st, c.status) << where;
                        });
    }
}

// In place, the first output goes over the source while the second keeps its own buffer.
template <class T>
static void casesTwoOut(TwoOutFn<T> fn, const std::vector<CaseTwoOut<T>>& cases, T filler) {
    for (const auto& c : cases) {
        std::vector<T> src, d1, d2;
        auto run = [&](int len, int pos, bool inPlace) {
            src.assign(len, filler);
            src[pos] = c.x;
            d1.assign(len, T(0));
            d2.assign(len, T(0));
            VyrStatus st = inPlace ? fn(src.data(), src.data(), d2.data(), len)
                                   : fn(src.data(), d1.data(), d2.data(), len);
            if (inPlace) d1 = src;
            return st;
        };
        runPositions<T>("x=" + hex(c.x), run, [&](const std::string& where, VyrStatus st, int pos) {
            // These cases have no anyNan, so an expected NaN must match bit for bit.
            EXPECT_TRUE(matches(d1[pos], c.want1, false))
                << where << ": first got " << hex(d1[pos]) << " want " << hex(c.want1);
            EXPECT_TRUE(matches(d2[pos], c.want2, false))
                << where << ": second got " << hex(d2[pos]) << " want " << hex(c.want2);
            EXPECT_EQ(st, c.status) << where;
        });
    }
}

void checkCasesUnary(UnaryFn<float> fn, const std::vector<Case1<float>>& cases, float filler) {
    casesUnary<float>(fn, cases, filler);
}
void checkCasesUnary(UnaryFn<double> fn, const std::vector<Case1<double>>& cases, double filler) {
    casesUnary<double>(fn, cases, filler);
}
void checkCasesBinary(BinaryFn<float> fn, const std::vector<Case2<float>>& cases, float fx, float fy) {
    casesBinary<float>(fn, cases, fx, fy);
}
void checkCasesBinary(BinaryFn<double> fn, const std::vector<Case2<double>>& cases, double fx,
                      double fy) {
    casesBinary<double>(fn, cases, fx, fy);
}
void checkCasesTwoOut(TwoOutFn<float> fn, const std::vector<CaseTwoOut<float>>& cases, float filler) {
    casesTwoOut<float>(fn, cases, filler);
}
void checkCasesTwoOut(TwoOutFn<double> fn, const std::vector<CaseTwoOut<double>>& cases,
                      double filler) {
    casesTwoOut<double>(fn, cases, filler);
}

}  // namespace vyrtest
