// Shared pieces of the tests of the complex elementary functions (the
// circular, hyperbolic and tangent families and their inverses):
//  - short samplers: uniform parts and the pairing of two part lists,
//  - the worst error of a part against MPC at 320 bits, with its input,
//  - the error of an extended result in ulps of the 64-bit significand,
//    the 64-bit x87 precision for a scope, and the fields of an extended,
//  - the landmarks of the hyperbolic methods and a family's four exports
//    run in every caller mode.
// The part checker is not ComplexErrors (vyrtest_complex.h): it looks at
// every element, and a part whose exact value is zero, subnormal or beyond
// the type's range is left to the value tables instead of the element.
#ifndef VYR_TESTS_CX_ELEM_CHECK_H
#define VYR_TESTS_CX_ELEM_CHECK_H

#include <gtest/gtest.h>
#include <mpc.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/cxhyp_modes.h"
#include "support/vyrtest.h"

namespace vyrtest {

// n values uniform in [lo, hi).
std::vector<double> U(double lo, double hi, size_t n, uint64_t seed);
// Element i is (x[i], y[i mod |y|]).
std::vector<Vyr64fc> grid(const std::vector<double>& x, const std::vector<double>& y);

// The worst error of a part in ulps and the input where it occurred.
struct PartErr {
    double ulp = 0, re = 0, im = 0;
};

// Worst ulp of a part of fn over z (narrowed to T) against ref at 320 bits,
// recorded for the reference page.  Parts outside the normal range of T are
// skipped (their values are checked in the tables).
PartErr measure32(CxFn32 fn, CxMpcFn ref, const std::vector<Vyr64fc>& z);
PartErr measure64(CxFn64 fn, CxMpcFn ref, const std::vector<Vyr64fc>& z);
template <class T, class C>
PartErr measure(VyrStatus (*fn)(const C*, C*, int32_t), CxMpcFn ref, const std::vector<Vyr64fc>& z) {
    if constexpr (sizeof(T) == 4)
        return measure32(fn, ref, z);
    else
        return measure64(fn, ref, z);
}

// |got - exact| in ulps of the 64-bit significand of exact.
double ulp80(long double got, mpfr_t exact);

// The x87 precision control at 64 bits for a scope (the rest of the
// caller's word kept), put back when it ends.
class X87Extended : public X87Scope {
public:
    X87Extended() : X87Scope(uint16_t((x87cw() & 0xF0FF) | 0x0300)) {}
};

// An extended from its sign-exponent word and significand, and back.
long double ld(uint16_t se, uint64_t sig);
uint16_t seOf(long double x);
uint64_t sigOf(long double x);
inline bool sameLd(long double a, long double b) { return seOf(a) == seOf(b) && sigOf(a) == sigOf(b); }

// The thresholds of the exponential, hyperbolic and circular methods that
// the mode inputs of Sin, Cos, Sinh and Cosh straddle.
const std::vector<double>& hypLandmarks();

// A family's exports of the two types at the lowest and highest accuracy.
struct CxFamilyExports {
    CxFn32 a11, a24;
    CxFn64 a26, a53;
};
// checkModes over the four, named "<name>_32fc_A11" and so on.
void checkFamilyModes(const ModeFamily& fam, const char* name, const CxFamilyExports& e);

// A special input of an element routine and its expected parts (a NaN
// part matches any NaN, every other part its exact bits).
struct CxSpecialCase {
    double x, y, re, im;
};
// Runs the element routine k on each case under 64-bit x87 precision,
// rounding to nearest, every exception masked.
void checkElementSpecials(Vyr64fc (*k)(Vyr64fc), const std::vector<CxSpecialCase>& cases, const char* name);

// The names of one routine (its accuracy levels) write the same bits over z:
// every name against the first; the first one's results are returned.
template <class Fn, class T>
std::vector<T> expectNamesAgree(const std::vector<Fn>& names, const std::vector<T>& z) {
    std::vector<T> first(z.size()), got(z.size());
    names[0](z.data(), first.data(), int32_t(z.size()));
    for (Fn f : names) {
        f(z.data(), got.data(), int32_t(z.size()));
        EXPECT_EQ(memcmp(first.data(), got.data(), first.size() * sizeof(T)), 0);
    }
    return first;
}

}  // namespace vyrtest

#endif
