// The per-element steps of the natural logarithm: lnSpecialElem_32f and
// lnSpecialElem_64f take every element a block screen marks (zeros,
// negatives, subnormals, infinities, NaNs) and give its result and warning.
// Each implementation instantiates the routine with its own table, so that
// every implementation carries its own copy of both.
//
// Positive inputs go through a table method in double precision:
//   x = 2^K m, 1 <= m < 2,  j = round(64 (m - 1)),  r_j ~ 1/(1 + j/64),
//   ln x = K ln 2 - ln r_j + ln(1 + r),  r = r_j m - 1,  |r| < 2^-7,
// with -ln r_j = h_j + l_j from the table and ln(1 + r) = r + r^2 p(r).
// The error stays well below 2^-60 relative, so the single routine rounds a
// value that is correct to far more than 24 bits: every positive subnormal
// single gets its correctly rounded logarithm.
#ifndef VYR_EXPLOG_LN_SPECIAL_H
#define VYR_EXPLOG_LN_SPECIAL_H

#include "explog/log_common.h"

namespace vyr::lnspec {

// ln X for a positive normal double X that stands for X 2^adj.  Shared by
// the Ln and Log1p per-element steps.
VYR_INLINE double tableMethod(double X, int32_t adj, const logtab::SpecialEntry* table) {
    const double ln2Hi = f64bits(0x3FE62E42FEFA3800);         // 0.69314718055989033, 2^-42 grid
    const double ln2Lo = f64bits(0x3D2EF35793C76730);         // 5.4979230187083712e-14
    const double indexShifter = f64bits(0x42D0000000000040);  // 2^46 + 1
    const double splitShifter = f64bits(0x4140000000000000);  // 2^21
    const double c2 = f64bits(0xBFE0000000000000);            // -0.5
    const double c3 = f64bits(0x3FD5555555555613);            // 0.33333333333334386
    const double c4 = f64bits(0xBFD0000000000262);            // -0.25000000000003386
    const double c5 = f64bits(0x3FC9999997B36C81);            // 0.19999999911565072
    const double c6 = f64bits(0xBFC555555228B38F);            // -0.16666666518849779
    const double c7 = f64bits(0x3FC249C02481059D);            // 0.14287568838521461
    const double c8 = f64bits(0xBFC000B405A2836D);            // -0.1250214602960357

    const uint64_t b = bitsOf(X);
    const double K = double(int32_t(b >> 52) - 1023 + adj);
    const double m = f64bits((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    // The sum's last unit is 2^-6, so its low seven significand bits hold
    // 128 + round(64 (m - 1)) modulo 128: j, from 0 to 64.
    const uint32_t j = uint32_t(bitsOf(m + indexShifter)) & 0x7Fu;
    // m on the 2^-31 grid: r_j (11 bits) times mHi is exact, and so is the
    // subtraction of 1 from a product this close to 1.
    const double mHi = (m + splitShifter) - splitShifter;
    const double mLo = m - mHi;
    const logtab::SpecialEntry& e = table[checkedIndex<65>(j)];
    const double rHi = e.r * mHi - 1.0;
    const double rLo = e.r * mLo;
    const double r = rHi + rLo;
    const double p = ((((((c8 * r + c7) * r + c6) * r + c5) * r + c4) * r + c3) * r + c2);
    // K LN2_HI + h_j is exact: both lie on the 2^-42 grid and below 2^11.
    return ((((p * (r * r)) + (K * ln2Hi + e.hi)) + (K * ln2Lo + e.lo)) + rHi) + rLo;
}

// The cases of the per-element steps of the logarithms, in their order:
//   -Inf                   the default NaN (0/0), status 19
//   +Inf, NaN              x times x (a NaN quieted, sign and payload kept), 0
//   +0, -0                 -Inf (-1/0), status 18
//   x < 0                  the default NaN, status 19
//   x > 0                  method(X, adj), the logarithm of X 2^adj, status 0
// The single form widens x to double (exact; under denormals-are-zero a
// subnormal widens to zero and takes the pole case) and rounds the double
// result to single.  The double form scales an x whose exponent field is
// zero by 2^60 first (a zero stays zero; under denormals-are-zero a
// subnormal becomes zero).
template <class Method>
VYR_INLINE VyrStatus specialCases32(float x, float* r, Method method) {
    const uint32_t b = bitsOf(x);
    if ((b & 0x7F800000u) == 0x7F800000u) {
        if (b == 0xFF800000u) {
            *r = float(logc::zeroOverZero());  // 0xFFC00000
            return vyrWarnDomain;
        }
        *r = x * x;
        return vyrOk;
    }
    const double d = x;
    if (d == 0.0) {
        *r = float(logc::minusOneOverZero());
        return vyrWarnPole;
    }
    if (d < 0.0) {
        *r = float(logc::zeroOverZero());
        return vyrWarnDomain;
    }
    *r = float(method(d, 0));
    return vyrOk;
}

template <class Method>
VYR_INLINE VyrStatus specialCases64(double x, double* r, Method method) {
    const uint64_t b = bitsOf(x);
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
        if (b == 0xFFF0000000000000ull) {
            *r = logc::zeroOverZero();
            return vyrWarnDomain;
        }
        *r = x * x;
        return vyrOk;
    }
    int32_t adj = 0;
    if ((b & 0x7FF0000000000000ull) == 0) {
        x = x * f64bits(0x43B0000000000000);  // 2^60
        adj = -60;
    }
    if (x == 0.0) {
        *r = logc::minusOneOverZero();
        return vyrWarnPole;
    }
    if (x < 0.0) {
        *r = logc::zeroOverZero();
        return vyrWarnDomain;
    }
    *r = method(x, adj);
    return vyrOk;
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus lnSpecialElem_32f(const float* px, float* pr) {
    return specialCases32(*px, pr, [](double X, int32_t adj) { return tableMethod(X, adj, Table); });
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus lnSpecialElem_64f(const double* px, double* pr) {
    return specialCases64(*px, pr, [](double X, int32_t adj) { return tableMethod(X, adj, Table); });
}

}  // namespace vyr::lnspec

#endif
