// Square root of an extended real without the square-root instruction or a
// division: a short reciprocal root from a table, a degree-7 correction in
// the residual, the exponent rebuilt on the exponent field.  Expects the
// x87 at 64-bit precision with rounding to nearest.
#ifndef VYR_CFUNC_EXT_SQRT_H
#define VYR_CFUNC_EXT_SQRT_H

#include <stdint.h>

#include "kernel/table_index.h"
#include "complex_func/cfunc_common.h"
#include "complex_func/ext80.h"
#include "kernel/fpflags.h"

namespace vyr {

long double extSqrt(long double x);
// sqrt a and sqrt b as by extSqrtPairInline below, real and imaginary part.
__complex__ long double extSqrtPair(long double a, long double b);

// 1/sqrt(y(j)) to a multiple of 2^-11 (11 significant bits, so its square
// is exact), y(j) = 1 + j/256 for j <= 256 and 2 + (j - 256)/128 above.
extern const double extSqrtTable[513];

namespace ext_sqrt_detail {

using cfunc::f64c;
using ext80::ld80;

constexpr double kC1 = f64c(0xBFE0000000000000);  // -0.5
constexpr double kC2 = f64c(0x3FD8000000000000);  // 0.375
constexpr double kC3 = f64c(0xBFD4000000000000);  // -0.3125
constexpr double kC4 = f64c(0x3FD1800000000000);  // 0.2734375
constexpr double kC5 = f64c(0xBFCF800000000000);  // -0.24609375
constexpr double kC6 = f64c(0x3FCCE00000000000);  // 0.2255859375
constexpr double kC7 = f64c(0xBFCAD00000000000);  // -0.20947265625
constexpr double kSplit = f64c(0x4150000040000000);  // 4194305 = 2^22 + 1
constexpr double k2p200 = f64c(0x4C70000000000000);
constexpr double kParity[2] = {f64c(0x3FF0000000000000), f64c(0x4000000000000000)};  // 1, 2
constexpr double kInf = f64c(0x7FF0000000000000);
constexpr double kZero = 0.0;
// 2^55 + 1: added to m in [1, 2] it leaves 256 m rounded to an integer in
// the low bits of the significand (the last bit weighs 2^-8).
constexpr ext80::X80 kShift = ext80::x80(ld80(0x4036, 0x8000000000000100ull));

// 2^k for |k| <= 1022.
inline double pow2d(int32_t k) { return __builtin_bit_cast(double, uint64_t(k + 1023) << 52); }

}  // namespace ext_sqrt_detail

// The same square root expanded in the caller, where its argument and result
// stay in x87 registers instead of crossing a call (the registers are
// caller-saved, so every extended value live across a call is stored and
// reloaded as 80 bits).
__attribute__((always_inline)) inline long double extSqrtInline(long double x) {
    using namespace ext_sqrt_detail;
    const uint16_t se = ext80::signExp(x);
    const uint32_t E = se & 0x7FFFu;
    if (E == 0x7FFF) {
        return fp::add(x, (long double)kInf);
    }
    const uint64_t sig = ext80::significand(x);
    if (E == 0 && sig == 0) return x;
    if (se & 0x8000u) {
        // Negative: the default NaN with invalid.
        return fp::mul((long double)kInf, (long double)kZero);
    }
    long double m;
    int32_t e;
    if (E > 0) {
        e = int32_t(E) - 16383;
        // m = x 2^-e, exact; a power of two in the double range is a double
        // (a 64-bit load), not an 80-bit value assembled in memory and
        // reloaded, which waits for its two stores to reach the cache.
        m = (e >= -1022 && e <= 1022) ? x * (long double)pow2d(-e) : ext80::make80(0x3FFF, sig);
    } else {
        const long double xs = x * (long double)k2p200;  // exact
        m = ext80::make80(0x3FFF, ext80::significand(xs));
        e = int32_t(ext80::expField(xs)) - 16383 - 200;
    }
    const int32_t p = e & 1;
    const int32_t h = (e - p) / 2;
    const long double y = m * (long double)kParity[p];

    const long double s = kShift.plus(m);
    const uint32_t k = uint32_t(ext80::significand(s)) & 0x1FFu;
    const long double r = extSqrtTable[checkedIndex<513>(k + 256u * uint32_t(p))];

    // Veltkamp split: yh has the upper 42 bits of y, yh + yl = y.
    const long double P = (long double)kSplit * y;
    const long double t = P - y;
    const long double yh = P - t;
    const long double yl = y - yh;

    const long double eps = ((yh + yl) * (r * r)) - 1.0L;
    const long double q = ((((((kC7 * eps + kC6) * eps + kC5) * eps + kC4) * eps + kC3) * eps + kC2) * eps + kC1);
    const long double u = (eps * q) * y;
    const long double v = yl + u;
    const long double w = yh + v;
    const long double z = w * r;
    if (h >= -1022 && h <= 1022) return z * (long double)pow2d(h);
    const long double scale = ext80::make80(uint16_t((h + 16383) & 0x7FFF), 0x8000000000000000ull);
    return z * scale;
}

// Two square roots whose operations are written side by side: every x87
// operation waits for the one before it in its own chain, and an
// out-of-order core finds the other chain's operations only when they are
// near in the instruction stream.  For two positive normal arguments with
// exponents in [-1022, 1022] (the sums of squares and the products the
// callers form) each chain is the operations of extSqrtInline on its own
// argument, so each result and the flags raised are those of two separate
// calls; any other argument takes those two calls.
struct SqrtPair {
    long double a, b;
};
__attribute__((always_inline)) inline SqrtPair extSqrtPairInline(long double x1, long double x2) {
    using namespace ext_sqrt_detail;
    // se - 16383 for a positive value; a sign bit, a zero or subnormal
    // exponent field and the all-ones field all fall outside the range.
    const int32_t e1 = int32_t(ext80::signExp(x1)) - 16383;
    const int32_t e2 = int32_t(ext80::signExp(x2)) - 16383;
    if (__builtin_expect(uint32_t(e1 + 1022) > 2044u || uint32_t(e2 + 1022) > 2044u, 0)) {
        const long double a = extSqrtInline(x1);
        return {a, extSqrtInline(x2)};
    }
    const int32_t p1 = e1 & 1, p2 = e2 & 1;
    const int32_t h1 = (e1 - p1) / 2, h2 = (e2 - p2) / 2;
    const long double m1 = x1 * (long double)pow2d(-e1);
    const long double m2 = x2 * (long double)pow2d(-e2);
    const long double s1 = kShift.plus(m1);
    const long double s2 = kShift.plus(m2);
    const long double y1 = m1 * (long double)kParity[p1];
    const long double y2 = m2 * (long double)kParity[p2];
    const uint32_t k1 = uint32_t(ext80::significand(s1)) & 0x1FFu;
    const uint32_t k2 = uint32_t(ext80::significand(s2)) & 0x1FFu;
    const double& rd1 = extSqrtTable[checkedIndex<513>(k1 + 256u * uint32_t(p1))];
    const double& rd2 = extSqrtTable[checkedIndex<513>(k2 + 256u * uint32_t(p2))];

    const long double P1 = (long double)kSplit * y1;
    const long double P2 = (long double)kSplit * y2;
    const long double t1 = P1 - y1;
    const long double t2 = P2 - y2;
    const long double yh1 = P1 - t1;
    const long double yh2 = P2 - t2;
    const long double yl1 = y1 - yh1;
    const long double yl2 = y2 - yh2;
    const long double rr1 = ext80::mulByDouble((long double)rd1, rd1);
    const long double rr2 = ext80::mulByDouble((long double)rd2, rd2);
    const long double eps1 = ((yh1 + yl1) * rr1) - 1.0L;
    const long double eps2 = ((yh2 + yl2) * rr2) - 1.0L;
    long double q1 = (long double)kC7 * eps1;
    long double q2 = (long double)kC7 * eps2;
    q1 = (q1 + kC6) * eps1;
    q2 = (q2 + kC6) * eps2;
    q1 = (q1 + kC5) * eps1;
    q2 = (q2 + kC5) * eps2;
    q1 = (q1 + kC4) * eps1;
    q2 = (q2 + kC4) * eps2;
    q1 = (q1 + kC3) * eps1;
    q2 = (q2 + kC3) * eps2;
    q1 = (q1 + kC2) * eps1;
    q2 = (q2 + kC2) * eps2;
    q1 = q1 + kC1;
    q2 = q2 + kC1;
    const long double u1 = (eps1 * q1) * y1;
    const long double u2 = (eps2 * q2) * y2;
    const long double v1 = yl1 + u1;
    const long double v2 = yl2 + u2;
    const long double w1 = yh1 + v1;
    const long double w2 = yh2 + v2;
    const long double z1 = ext80::mulByDouble(w1, rd1);
    const long double z2 = ext80::mulByDouble(w2, rd2);
    return {z1 * (long double)pow2d(h1), z2 * (long double)pow2d(h2)};
}


}  // namespace vyr

#endif
