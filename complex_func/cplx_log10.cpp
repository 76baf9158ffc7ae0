// log10 z = ln z * log10 e on the x87 unit.  The modulus part is that of the
// natural logarithm: x^2 + y^2 in extended precision (squares of doubles
// neither overflow nor underflow there), and near the unit circle
// x^2 + y^2 - 1 from exact partial products with one final rounding, handed
// to ln(1 + D).  Special operands are sorted out first, two zeros among them.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/cplx_log10.h"
#include "complex_func/ext80.h"
#include "kernel/simd.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kOneHalf3 = ld80(0x3FFF, 0xC000000000000000ull);  // 1.5
constexpr long double kNear = ld80(0x3FF9, 0xF5C28F5C28F5C000ull);     // 0.03 as a double, widened
constexpr long double kSplit = ld80(0x4020, 0x8000000040000000ull);    // 2^33 + 1
constexpr long double kLog10e = ld80(0x3FFD, 0xDE5BD8A937287195ull);   // log10 e
constexpr long double kQpi = ld80(0x3FFE, 0xAEA3E26597DD0587ull);      // (pi/2) log10 e

inline bool isSubnormal(double v) { return (bitsOf(v) & 0x7FF0000000000000ull) == 0 && (bitsOf(v) << 1) != 0; }
inline Vyr64fc raiseUnderflowFlag(Vyr64fc r) {
    if (isSubnormal(r.re) || isSubnormal(r.im)) {
        volatile double m = f64bits(0x0010000000000000ull);
        volatile double sq = m * m;
        (void)sq;
    }
    return r;
}
inline bool isNan(double v) { return (bitsOf(v) << 1) > (0x7FF0000000000000ull << 1); }
inline bool isInf(double v) { return (bitsOf(v) << 1) == (0x7FF0000000000000ull << 1); }
inline bool isZero(double v) { return (bitsOf(v) << 1) == 0; }
inline double withSignOf(double mag, double s) { return f64bits((bitsOf(mag) & ~(1ull << 63)) | (bitsOf(s) & (1ull << 63))); }

// The exact difference v^2 - V for V = v*v rounded, by Dekker's split.
inline long double squareError(long double v, long double V) {
    const long double t = kSplit * v;
    const long double h = t - (t - v);
    const long double l = v - h;
    return ((h * h - V) + (l * kTwo) * h) + l * l;
}

Vyr64fc special(double x, double y) {
    if (isNan(x)) return isInf(y) ? Vyr64fc{y * opaque(y), x * opaque(x)} : Vyr64fc{x * opaque(y), x * opaque(y)};
    if (isNan(y)) return isInf(x) ? Vyr64fc{x * opaque(x), y * opaque(y)} : Vyr64fc{y * opaque(y), y * opaque(y)};
    if (isInf(y)) {
        const double s = withSignOf(1.0, x);
        const long double q = isInf(x) ? (x < 0 ? kQpi * kOneHalf3 : kQpi * kHalf) : kQpi;
        return {y * opaque(y) + x * opaque(s), double(q * (long double)withSignOf(1.0, y))};
    }
    if (isInf(x)) {
        const double re = x * opaque(x) + y;
        return {re, x > 0 ? withSignOf(0.0, y) : withSignOf(double(kQpi * kTwo), y)};
    }
    // Two zeros: the pole, divide-by-zero raised in SSE.
    const double re = -1.0 / opaque(0.0);
    return {re, bitsOf(x) >> 63 ? withSignOf(double(kQpi * kTwo), y) : y};
}

}  // namespace

Vyr64fc cplxLog10(Vyr64fc z) {
    const double x = z.re, y = z.im;
    if (isNan(x) || isNan(y) || isInf(x) || isInf(y) || (isZero(x) && isZero(y))) return raiseUnderflowFlag(special(x, y));
    const long double a = absToExt(x), b = absToExt(y);
    const long double M = a > b ? a : b;
    const long double m = b > a ? a : b;
    const long double P = M * M, Q = m * m;
    const long double S = P + Q;
    long double L;
    if (extAbs(S - kOne) > kNear) {
        L = extLn(S);
    } else {
        const long double EM = squareError(M, P), Em = squareError(m, Q);
        const long double S2 = P + Q;
        const long double v = S2 - P;
        const long double e = (P - (S2 - v)) + (Q - v);
        const long double D = (S2 - kOne) + ((EM + Em) + e);
        L = extLog1p(D);
    }
    const long double R = kHalf * L;
    const long double A = extAtan2((long double)y, (long double)x);
    return raiseUnderflowFlag({double(R * kLog10e), double(A * kLog10e)});
}

}  // namespace vyr
