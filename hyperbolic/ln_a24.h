// The two logarithms that the most accurate single-precision Acosh and
// Asinh share in form (each with its own copy of the table):
//
//   float path   ln v for v >= 4 (or ln |x| + ln 2 from 1e19 on): v = 2^k z
//                with z in [0.7071, 1.4142), f = z - 1, q = f / (2 + f)
//                from the reciprocal estimate and one Newton step, and
//                ln(1 + f) = f - q (f - R(q^2)).
//   double path  ln W for W up to about 8: the exponent times ln 2 plus a
//                cubic in the significand m, one record per 1/256 of m.
#ifndef VYR_HYPERBOLIC_LN_A24_H
#define VYR_HYPERBOLIC_LN_A24_H

#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_table_data.h"

namespace vyr {
namespace lna24 {

using hyp::Row32;
using hyp::row32;

struct Table {
    double cubic[256][4];  // d0 + d1 m + d2 m^2 + d3 m^3 ~ ln m on [1 + j/256, 1 + (j+1)/256]
    Row32 ln2;             // 0.693147182
    Row32 ln2hi;           // 0.69140625: k ln2hi exact
    Row32 ln2lo;           // 0.0017409306
    Row32 p1, p2, p3;      // the series R
    Row32 bigBound;        // 9.99999998e18: from there ln |x| + ln 2
    Row32 splitOffset;     // moves significands from 1.41421318 on into the next binade
    Row32 mantMask, bit23, minusBias, one, two;
    Row32 rangeLo, rangeHi, copyBound, magMask, signMask;
    double dOne, dLn2;
    uint64_t fracMask;
};

#define VYR_HYP_LNA24_TABLE                                                                  \
    {                                                                                        \
        VYR_HYP_LN_CUBIC, row32(0x3F317218), row32(0x3F310000), row32(0x3AE42FF0),           \
            row32(0x3F2AAABD) /* 0.666667759 */, row32(0x3ECCAF68) /* 0.399775743 */,        \
            row32(0x3E98F06F) /* 0.298709363 */, row32(0x5F0AC723), row32(0x004AFB10),       \
            row32(0x007FFFFF), row32(0x00800000), row32(0xC0800000), row32(0x3F800000),      \
            row32(0x40000000), row32(0x40800000) /* 4.0 */, row32(0x7F800000),               \
            row32(0x32000000) /* 2^-27 */, row32(0x7FFFFFFF), row32(0x80000000), 1.0,        \
            hyp::f64c(0x3FE62E42FEFA39EF), 0x000FFFFFFFFFFFFFull                             \
    }

// ln of the float path: w (>= 4) normally, |x| itself above the bound.
VYR_INLINE F32x8 floatPath(const Table& T, F32x8 a, F32x8 w) {
    using hyp::bc;
    using hyp::bci;
    const F32x8 big = fromBits(cmpGt(bits(a), bci(T.bigBound)));
    const F32x8 v = select(big, a, w);
    const F32x8 add = big & bc(T.ln2);
    const I32x8 vb = bits(v);
    const I32x8 k0 = shiftRightArith<23>(vb + bci(T.minusBias));  // the unbiased exponent
    const I32x8 m = vb & bci(T.mantMask);
    const I32x8 c = (m + bci(T.splitOffset)) & bci(T.bit23);      // significand >= 1.41421318
    const F32x8 k = toF32(k0 + shiftRightLogical<23>(c));
    const F32x8 z = fromBits(m | (c ^ bci(T.one)));                // in [0.70710659, 1.41421318)
    const F32x8 f = z - bc(T.one);
    const F32x8 d = bc(T.two) + f;
    const F32x8 g = rcpEstimate(d);
    const F32x8 q = (g * f) * (bc(T.two) - d * g);                 // f / (2 + f), one Newton step
    const F32x8 q2 = q * q;
    const F32x8 q4 = q2 * q2;
    const F32x8 R = q2 * (bc(T.p3) * q4 + bc(T.p1)) + bc(T.p2) * q4;
    return (((q * (R - f) + k * bc(T.ln2lo)) + f) + k * bc(T.ln2hi)) + add;
}

// ln W in double, rounded once to single.
VYR_INLINE float doublePath(const Table& T, double W) {
    const uint64_t wb = bitsOf(W);
    const uint32_t j = checkedIndex<256>(uint32_t(wb >> 44) & 0xFFu);  // the first 8 fraction bits
    const int32_t e = int32_t(wb >> 52) - 1023;
    const double m = f64bits((wb & T.fracMask) | bitsOf(T.dOne));  // 1 <= m < 2
    const double* d = T.cubic[j];
    const double L = double(e) * T.dLn2 + (((d[3] * m + d[2]) * m + d[1]) * m + d[0]);
    return float(L);
}

}  // namespace lna24
}  // namespace vyr

#endif
