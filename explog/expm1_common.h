// e^x - 1: the reduction and table shared by the vector paths of both
// element types, and the double element routine that takes every element
// the vector paths do not.
//
// x = m ln2 + (j/128) ln2 + r, j in [-64, 63], |r| <= ~ln2/256, carried as
// r + rlo to more than double precision.  u = 1 + r rounded to a multiple of
// 2^-20 has at most 21 significant bits and Q = e^r - u, so that
//   e^x = 2^m (hi + lo)(u + Q),
// where hi, the 32-bit leading part of 2^(j/128), makes u*hi exact.
#ifndef VYR_EXPLOG_EXPM1_COMMON_H
#define VYR_EXPLOG_EXPM1_COMMON_H

#include <stdint.h>

#include "explog/exp_common.h"

namespace vyr {
namespace expm1 {

using exp::f64c;

// One entry of the table: lo = RN(2^(j/128) - hi), hi = 2^(j/128) cut to 32
// significant bits (its 21 lowest fraction bits zero).
struct Expm1Entry {
    double lo, hi;
};
// Entries j = -64 .. 63; expm1Table points at j = 0.
extern const Expm1Entry expm1TableData[128];
constexpr const Expm1Entry* expm1Table = expm1TableData + 64;

constexpr double K = f64c(0x40671547652B82FE);   // 128/ln2 = 184.6649652337873
constexpr double R = f64c(0x4338000000000000);   // 1.5*2^52
constexpr double L1 = f64c(0x3F762E4200000000);  // ln2/128 leading part, 0.005415208637714386
constexpr double L2 = f64c(0x3E2FDF473DE6AF28);  // ln2/128 trailing part, 3.710410186743494e-09
constexpr double U1 = f64c(0x41F0000000100000);  // 2^32 + 1
constexpr double U2 = f64c(0x41F0000000000000);  // 2^32
constexpr double c3 = f64c(0x3FC5555555555405);  // 0.16666666666665733
constexpr double c4 = f64c(0x3FA555555555541D);  // 0.0416666666666645
constexpr double c5 = f64c(0x3F8111116887CD7C);  // 0.008333335878865304
constexpr double c6 = f64c(0x3F56C16C87372663);  // 0.001388889298015527
constexpr double Half = f64c(0x3FE0000000000000);
constexpr double One = f64c(0x3FF0000000000000);
constexpr double MinusOne = f64c(0xBFF0000000000000);

// ------------------------------------------------------------ scalar reduction
struct Reduced {
    int32_t m;
    double u, Q, lo, hi;
};

VYR_INLINE Reduced reduce(double x) {
    double s = x * K + R;
    int32_t N = int32_t(lowWord(s));  // x*128/ln2 rounded
    double n = s - R;
    int32_t j = int32_t(uint32_t(N) << 25) >> 25;  // low 7 bits, signed
    int32_t m = (N - j) >> 7;
    double r1 = x - n * L1;  // n*L1 is exact: L1 has 21 significant bits
    double r = r1 - n * L2;
    double rlo = (r1 - r) - n * L2;
    double u = (r + U1) - U2;  // 1 + r on the 2^-20 grid
    double rh = u - One;
    double rf = r + rlo;
    double z = rf * rf;
    double P = ((c6 * z + c4) * z + (c5 * z + c3) * rf) * z + Half * z;
    double Q = (rlo + (r - rh)) + P;
    const Expm1Entry& e = expm1TableData[checkedIndex<128>(j + 64)];  // expm1Table[j]
    return {m, u, Q, e.lo, e.hi};
}

// The double 2^e for -1022 <= e <= 1023.
VYR_INLINE double pow2(int32_t e) { return f64bits(uint64_t(uint32_t(e + 1023)) << 52); }

// ------------------------------------------------------------ vector reduction
struct Reduced4 {
    __m128i m;
    F64x4 u, Q, lo, hi;
};

VYR_INLINE Reduced4 reduce(F64x4 x) {
    F64x4 s = x * F64x4(K) + F64x4(R);
    __m128i N = lowWords(s);
    F64x4 n = s - F64x4(R);
    __m128i j = _mm_srai_epi32(_mm_slli_epi32(N, 25), 25);
    __m128i m = _mm_srai_epi32(_mm_sub_epi32(N, j), 7);
    F64x4 r1 = x - n * F64x4(L1);
    F64x4 r = r1 - n * F64x4(L2);
    F64x4 rlo = (r1 - r) - n * F64x4(L2);
    F64x4 u = (r + F64x4(U1)) - F64x4(U2);
    F64x4 rh = u - F64x4(One);
    F64x4 rf = r + rlo;
    F64x4 z = rf * rf;
    F64x4 P = ((F64x4(c6) * z + F64x4(c4)) * z + (F64x4(c5) * z + F64x4(c3)) * rf) * z + F64x4(Half) * z;
    F64x4 Q = (rlo + (r - rh)) + P;
    Reduced4 o;
    o.m = m;
    o.u = u;
    o.Q = Q;
    // j + 64 = (N + 64) mod 128, cut from N in the integer unit.
    exp::gatherPairs4Low(expm1TableData, _mm_add_epi32(N, _mm_set1_epi32(64)), 127, o.lo, o.hi);
    return o;
}

// 2^e by lanes for -1022 <= e <= 1023, from the exponent field.
VYR_INLINE F64x4 pow2(__m128i e) {
    return exp::fromHighWords(_mm_slli_epi32(_mm_add_epi32(e, _mm_set1_epi32(1023)), 20));
}

// ------------------------------------------------------------ element routine by lanes
// Two of the element routine's branches as fixed sequences of double
// operations, the same per lane as the routine performs them.
// The element routine's short series, 2^-57 <= |x| < 2^-8.
VYR_INLINE F64x4 series(F64x4 x) {
    const F64x4 z = x * x;
    return (((F64x4(c6) * z + F64x4(c4)) * z + (F64x4(c5) * z + F64x4(c3)) * x) * z + F64x4(Half) * z) + x;
}

// The element routine's reduced form, 2^-8 <= |x| < 36.44: H1 + (L - ((H1 + 1) - H)).
VYR_INLINE F64x4 reduced(F64x4 x) {
    const Reduced4 d = reduce(x);
    const F64x4 P = pow2(d.m);
    const F64x4 H = (d.u * d.hi) * P;  // exact
    const F64x4 L = (d.hi * d.Q + d.lo * (d.u + d.Q)) * P;
    const F64x4 H1 = H - F64x4(One);
    return H1 + (L - ((H1 + F64x4(One)) - H));
}

// ------------------------------------------------------------ element routine
// e^x - 1 for any double; writes 0, or 12 for a finite x above
// 709.782712893384, into *status.  Scalar arithmetic under the caller's
// MXCSR; it does not report.
double expm1Elem_64f(double x, int32_t* status);

// The x87 rounding of a double result to single: loaded and stored by the
// x87 unit, so it rounds as the guarded control word says.
VYR_INLINE float roundToSingleX87(double y) {
    float f;
    __asm__ volatile("fldl %1\n\tfstps %0" : "=m"(f) : "m"(y));
    return f;
}

// The x87 status word, read without waiting, and its precision flag.
constexpr uint16_t kX87Precision = 0x0020;
VYR_INLINE uint16_t x87StatusWord() {
    uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=a"(sw));
    return sw;
}

}  // namespace expm1
}  // namespace vyr

#endif
