// The special-element routines of Sinh and Cosh: sinhSpecialElem_32f,
// coshSpecialElem_32f, sinhSpecialElem_64f, coshSpecialElem_64f.
//
// They see only what the vector screens flag: infinities, NaNs and
// magnitudes near or past the overflow threshold.  Past the threshold the
// result overflows (status 12); below it e^-|x| is far below the result's
// resolution and the result is e^|x| / 2, computed in double:
//   |x| = N ln2/64 + r,  e^r - 1 by a degree-6 polynomial,
//   e^|x| / 2 = (1 + p) 2^(j/64) 2^(m-1),  N = 64 m + j.
// Each variant instantiates the routine with its own copy of the table.
#ifndef VYR_HYPERBOLIC_SINHCOSH_SPECIAL_H
#define VYR_HYPERBOLIC_SINHCOSH_SPECIAL_H

#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_tables.h"
#include "kernel/fpflags.h"
#include "kernel/frame.h"

namespace vyr {
namespace sinhcosh {

enum class Fn { Sinh, Cosh };

using hyp::f32c;
using hyp::f64c;

constexpr double kShifter = f64c(0x4338000000000000);  // 1.5 * 2^52
constexpr double kDblMax = f64c(0x7FEFFFFFFFFFFFFF);   // 1.7976931348623157e308

// The reduction integer n = rint(p) of a product p, carried as the sum
// t = n + S with the shifter S = 1.5 2^23 (singles) or 1.5 2^52 (doubles),
// whose low significand bits then hold n.  Under round-to-nearest this is
// p + S itself: n + S is exact for |p| < 2^22 (2^51), and the rounding
// instruction, with round-to-nearest fixed, raises inexact exactly where the
// sum would.  Rounded the caller's way instead, p + S can give the integer
// on the far side of p, and the reduced argument then lies outside the
// interval the polynomials and table rows are fitted on (sinh of a tiny x
// came out as -8.3e-4 rounding up, sinh 0.762 with 557 times the bound
// rounding down).
VYR_INLINE F32x8 nearestPlusShifter(F32x8 p, F32x8 S) {
    return F32x8(_mm256_round_ps(p, _MM_FROUND_TO_NEAREST_INT)) + S;
}
VYR_INLINE F64x4 nearestPlusShifter(F64x4 p, F64x4 S) {
    return F64x4(_mm256_round_pd(p, _MM_FROUND_TO_NEAREST_INT)) + S;
}

// e^d / 2 for 87 < d < 710.476, from the variant's 2^(j/64) table.
VYR_INLINE double halfExp(double d, const double (&T)[65][2]) {
    const double t = d * f64c(0x40571547652B82FE) + kShifter;  // 64/ln2 = 92.332482616893657
    const uint32_t N = lowWord(t);                              // rint(64 d / ln2)
    const double nd = t - kShifter;
    const double r = (d - nd * f64c(0x3F862E42FEFA0000))        // ln2/64, 36 bits: nd * head exact
                     - nd * f64c(0x3D1CF79ABC9E3B3A);           // tail 2.5728046223276691e-14
    const double p = (((((r * f64c(0x3F56C16A1C2A3FFD)          // c6 0.0013888870459233254
                          + f64c(0x3F8111123AAF20D3)) * r        // c5 0.0083333419951404971
                         + f64c(0x3FA5555555558FCC)) * r         // c4 0.041666666666770519
                        + f64c(0x3FC55555555548F8)) * r          // c3 0.16666666666657881
                       + 0.5) * r) * r + r;
    const uint32_t j = checkedIndex<65>(N & 63u), m = N >> 6;
    const double s = (p * T[j][0] + T[j][1]) + T[j][0];
    const uint32_t b = (m + 1022u) & 0x7FFu;
    if (b > 2046u) {
        // 2^(m-1) is 2^1024 here: scale by 2^1023, then double.
        const double y = s * f64bits(uint64_t(2046) << 52);
        return y * 2.0;
    }
    return s * f64bits(uint64_t(b) << 52);
}

// Single precision: the result is e^|x| / 2 rounded once to single.
template <Fn F, const double (&T)[65][2]>
VyrStatus specialElem32(const float* px, float* pr) {
    const float x = *px;
    const uint32_t b = bitsOf(x);
    if ((b & 0x7F800000u) == 0x7F800000u) {
        *pr = F == Fn::Sinh ? x + x : x * x;  // +-Inf, or the quiet NaN of x
        return vyrOk;
    }
    const double xd = x;
    const double d = f64bits(bitsOf(xd) & 0x7FFFFFFFFFFFFFFFull);
    if (d >= f64c(0x40565A9FA0000000)) {  // 89.415992736816406: sinh and cosh exceed FLT_MAX
        // The overflowing products raise overflow and inexact themselves.
        if constexpr (F == Fn::Sinh) *pr = float(fp::mul(xd, kDblMax));
        else *pr = float(fp::mul(kDblMax, kDblMax));
        return vyrWarnOverflow;
    }
    double y = halfExp(d, T);
    if constexpr (F == Fn::Sinh) y = f64bits(bitsOf(y) | (bitsOf(xd) & 0x8000000000000000ull));
    *pr = float(y);
    return vyrOk;
}

// Double precision: e^|x| / 2 stored as it is.
template <Fn F, const double (&T)[65][2]>
VyrStatus specialElem64(const double* px, double* pr) {
    const double x = *px;
    const uint64_t b = bitsOf(x);
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
        *pr = F == Fn::Sinh ? x + x : x * x;
        return vyrOk;
    }
    const double d = f64bits(b & 0x7FFFFFFFFFFFFFFFull);
    if (d >= f64c(0x408633CE8FB9F87E)) {  // 710.47586007394398: sinh and cosh exceed DBL_MAX
        if constexpr (F == Fn::Sinh) *pr = fp::mul(x, kDblMax);
        else *pr = fp::mul(kDblMax, kDblMax);
        return vyrWarnOverflow;
    }
    double y = halfExp(d, T);
    if constexpr (F == Fn::Sinh) y = f64bits(bitsOf(y) | (b & 0x8000000000000000ull));
    *pr = y;
    return vyrOk;
}

}  // namespace sinhcosh
}  // namespace vyr

#endif
