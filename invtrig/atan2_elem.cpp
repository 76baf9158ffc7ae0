// The two-argument arc tangent of one element pair, for the elements that
// the block screens set aside (a zero, subnormal, tiny, huge, infinite or
// NaN operand).  Special operands take their C99 values; finite nonzero
// operands go through the same double-double computation whatever their
// magnitudes, after a common power-of-two scaling:
//
//   - |y| far below |x| (exponents 54 or more apart): y/x, or pi for x < 0;
//   - |y| far above |x|: pi/2, corrected by x/|y| when 54..73 apart;
//   - otherwise q = |y|/|x| and
//       q < 1/8:   atan(u) = u + u p(u^2) with u = y'/x' as a double-double;
//       q >= 1/8:  atan(b_k) + atan(t), t = (y' - b x')/(x' + b y'), b the
//                  point of q's binade and first fraction bit (1.25 or 1.75
//                  times a power of two), atan(b_k) from the point table;
//     then pi - that for x < 0, and the sign of y.
//
// The single routine widens both operands, runs the same steps and rounds
// the double result once.
#include "invtrig/atan2_elem.h"

#include "invtrig/atan2_table.h"
#include "invtrig/invtrig_common.h"

namespace vyr {
namespace {

using namespace invtrig;

constexpr double kPiHi = f64c(0x400921FB54442D18);            // 3.1415926535897931
constexpr double kPiLo = f64c(0x3CA1A62633145C07);            // 1.2246467991473532e-16
constexpr double kPiOver2Hi = f64c(0x3FF921FB54442D18);       // 1.5707963267948966
constexpr double kPiOver2Lo = f64c(0x3C91A62633145C07);       // 6.123233995736766e-17
constexpr double kPiOver4Hi = f64c(0x3FE921FB54442D18);       // 0.78539816339744828
constexpr double kPiOver4Lo = f64c(0x3C81A62633145C07);       // 3.061616997868383e-17
constexpr double kThreePiOver4Hi = f64c(0x4002D97C7F3321D2);  // 2.3561944901923448
constexpr double kThreePiOver4Lo = f64c(0x3C9A79394C9E8A0A);  // 9.1848509936051484e-17
constexpr double kSeriesBound = f64c(0x3FC0000000000000);     // 0.125
constexpr double kUpScale = f64c(0x7FD0000000000000);         // 2^1022
constexpr double kDownScale = f64c(0x0010000000000000);       // 2^-1022
constexpr double kSplitter = f64c(0x41A0000002000000);        // 2^27 + 1

// atan(s) ~ s^(1/2) + s^(1/2) p(s): p(s) = s (c1 + s (c2 + ... + s c7)).
constexpr double kC1 = f64c(0xBFD5555555555555);  // -0.33333333333333331
constexpr double kC2 = f64c(0x3FC99999999991BB);  // 0.19999999999994408
constexpr double kC3 = f64c(0xBFC2492492382A27);  // -0.14285714282625969
constexpr double kC4 = f64c(0x3FBC71C6F9B157D3);  // 0.11111110301985087
constexpr double kC5 = f64c(0xBFB745BE69CCA475);  // -0.090907955961158596
constexpr double kC6 = f64c(0x3FB3AB7C1048AFD1);  // 0.076835397697038191
constexpr double kC7 = f64c(0xBFB029BD34239994);  // -0.063136887768996452

constexpr uint64_t kExpMask64 = 0x7FF0000000000000ull;
constexpr uint64_t kFracMask64 = 0x000FFFFFFFFFFFFFull;

struct DD {
    double hi, lo;
};

// Head with at most 26 significant bits and the exact tail.
inline DD split(double v) {
    const double c = v * kSplitter;
    const double h = c - (c - v);
    return {h, v - h};
}
// s = a + b and its rounding error, with no test of the magnitudes.
inline DD twoSum(double a, double b) {
    const double s = a + b;
    const double v = a - s;
    return {s, (b + v) + (a - (s + v))};
}
inline double poly(double s) {
    return s * (kC1 + s * (kC2 + s * (kC3 + s * (kC4 + s * (kC5 + s * (kC6 + s * kC7))))));
}
// v with its sign bit replaced by that of y.
inline double withSignOf(double v, double y) {
    return f64bits((bitsOf(v) & ~kSign64) | (bitsOf(y) & kSign64));
}
// hi + lo at run time, as the caller's mode rounds it (and raising inexact).
inline double sum(double hi, double lo) { return opaque(hi) + lo; }

// atan(|y|/|x|) for finite nonzero operands whose exponent fields differ by
// at most 53, before the sign of y; negX adds the base pi.
double mainPath(double y, double x) {
    const double ay = f64bits(bitsOf(y) & ~kSign64);
    const double ax = f64bits(bitsOf(x) & ~kSign64);
    const bool negX = (bitsOf(x) & kSign64) != 0;
    const double bHi = negX ? kPiHi : 0.0;
    const double bLo = negX ? kPiLo : 0.0;
    const double q = ay / ax;

    // A common power of two 2^e brings y' to [1, 2) (or scales a subnormal
    // or top-binade y by 2^+-1022); y'/x' is exactly |y|/|x|.
    const int32_t Ey = int32_t(bitsOf(ay) >> 52);
    double yp;
    int32_t e;
    if (Ey == 0) {
        yp = ay * kUpScale;
        e = -1022;
    } else if (Ey >= 0x7FE) {
        yp = ay * kDownScale;
        e = 1022;
    } else {
        yp = f64bits((bitsOf(ay) & kFracMask64) | 0x3FF0000000000000ull);
        e = Ey - 1023;
    }
    const double xp = ax * f64bits(uint64_t(0x3FF - e) << 52);

    double A, a;
    if (q < kSeriesBound) {
        // u = y'/x' as uh + ul: a 26-bit reciprocal r of the head of x',
        // corrected to second order, times y'.
        const DD xs = split(xp);
        const double r = split(1.0 / xs.hi).hi;
        const double eps = (1.0 - xs.hi * r) - xs.lo * r;
        const double rc = ((eps + 1.0) * eps) * r;
        const DD ys = split(yp);
        const double rho = (ys.hi * rc + ys.lo * rc) + r * ys.lo;
        const double U = r * ys.hi + rho;
        const double uh = split(U).hi;
        const double ul = (U - uh) + ((r * ys.hi - U) + rho);
        const double p = poly(q * q);
        const DD ps = split(p);
        const double m = ps.hi * uh;
        const DD s = twoSum(m, uh);
        A = s.hi;
        a = (ul + s.lo) + ((ps.hi * ul + ul * ps.lo) + uh * ps.lo);
    } else {
        const uint32_t hq = highWord(q);
        const double b = f64bits(uint64_t((hq & 0xFFF80000u) | 0x00040000u) << 32);
        int32_t k = int32_t(hq - 0x3FC00000u) >> 19;
        if (k > 113) k = 113;
        // A NaN q (subnormal operands read as zero under denormals-are-zero)
        // gives a negative k; its result is a NaN whatever the record, but
        // the record must still be one of the table's.
        if (k < 0) k = 0;
        // n = y' - b x' (b has three significant bits: the products of the
        // halves of x' by b are exact).
        const DD xs = split(xp);
        const double P1 = -(xs.hi * b), P2 = -(xs.lo * b);
        const double N = P1 + P2;
        const double eN = (P1 - N) + P2;
        const DD ns = twoSum(yp, N);
        const double nh = split(ns.hi).hi;
        const double nl = (ns.hi - nh) + (ns.lo + eN);
        // w = x' + b y'.
        const DD ys = split(yp);
        const double D1 = ys.hi * b, D2 = ys.lo * b;
        const double D = D1 + D2;
        const double eD = (D1 - D) + D2;
        const DD ws = twoSum(xp, D);
        const double wh = split(ws.hi).hi;
        const double wl = (ws.hi - wh) + (ws.lo + eD);
        // t = n / w.
        const double r = split(1.0 / wh).hi;
        const double eps = (1.0 - wh * r) - wl * r;
        const double rc = ((eps + 1.0) * eps) * r;
        const double rho = (nh * rc + nl * rc) + nl * r;
        const double T = r * nh + rho;
        const double th = split(T).hi;
        const double tl = (T - th) + ((r * nh - T) + rho);
        const double p = poly(T * T);
        const DD ps = split(p);
        const double m = ps.hi * th;
        const DD s0 = twoSum(m, th);
        const Atan2Point& pt = atan2PointTable_64f[checkedIndex<114>(k)];
        const DD s1 = twoSum(s0.hi, pt.hi);
        A = s1.hi;
        a = (((tl + s0.lo) + ((tl * ps.hi + tl * ps.lo) + th * ps.lo)) + s1.lo) + pt.lo;
    }
    if (negX) {
        A = -A;
        a = -a;
    }
    const DD R = twoSum(A, bHi);
    return R.hi + ((bLo + a) + R.lo);
}

// Finite nonzero operands (double values; for the single routine the
// widened singles).  The result carries the sign of y.
template <bool Single>
double finitePair(double y, double x) {
    const int32_t Ey = int32_t((bitsOf(y) & kExpMask64) >> 52);
    const int32_t Ex = int32_t((bitsOf(x) & kExpMask64) >> 52);
    const int32_t d = Ey - Ex;
    const bool negX = (bitsOf(x) & kSign64) != 0;
    if (d <= -54) {
        if (negX) return withSignOf(sum(kPiHi, kPiLo), y);
        const double ay = f64bits(bitsOf(y) & ~kSign64);
        const double ax = f64bits(bitsOf(x) & ~kSign64);
        const double q = ay / ax;
        // Both forms give q under rounding to nearest; the first raises
        // inexact, the second underflow too when the result is subnormal.
        double r;
        if constexpr (Single) {
            const float qs = float(q);
            if ((bitsOf(qs) & 0x7F800000u) != 0) r = q * (q + 1.0);
            else r = double(opaque(qs) * qs) + q;
        } else {
            if ((bitsOf(q) & kExpMask64) != 0) r = q * (q + 1.0);
            else r = q * q + q;
        }
        return withSignOf(r, y);
    }
    if (d >= 74) return withSignOf(sum(kPiOver2Hi, kPiOver2Lo), y);
    if (d >= 54) {
        const double ay = f64bits(bitsOf(y) & ~kSign64);
        return withSignOf((kPiOver2Lo - x / ay) + kPiOver2Hi, y);
    }
    return withSignOf(mainPath(y, x), y);
}

// The C99 values of the table in test order, NaNs apart.  Returns true and
// sets *r (before rounding to the element type) for a special pair.
inline bool specialPair(bool yInf, bool yZero, bool xInf, bool xZero, double y, double x, double* r) {
    const bool negX = (bitsOf(x) & kSign64) != 0;
    if (yInf) {
        if (!xInf) *r = withSignOf(sum(kPiOver2Hi, kPiOver2Lo), y);
        else if (!negX) *r = withSignOf(sum(kPiOver4Hi, kPiOver4Lo), y);
        else *r = withSignOf(sum(kThreePiOver4Hi, kThreePiOver4Lo), y);
        return true;
    }
    if (xInf) {
        *r = negX ? withSignOf(sum(kPiHi, kPiLo), y) : withSignOf(0.0, y);
        return true;
    }
    if (yZero) {
        // Only the sign bit of x counts: x = -0 is negative.
        *r = negX ? withSignOf(sum(kPiHi, kPiLo), y) : withSignOf(0.0, y);
        return true;
    }
    if (xZero) {
        *r = withSignOf(sum(kPiOver2Hi, kPiOver2Lo), y);
        return true;
    }
    return false;
}

}  // namespace

VyrStatus atan2Elem_64f(const double* py, const double* px, double* pr) {
    const double y = *py, x = *px;
    const uint64_t by = bitsOf(y) & ~kSign64, bx = bitsOf(x) & ~kSign64;
    if (by > kExpMask64 || bx > kExpMask64) {
        *pr = addFirst(y, x);  // the quiet form of y if y is a NaN, else of x
        return vyrOk;
    }
    double r;
    if (!specialPair(by == kExpMask64, by == 0, bx == kExpMask64, bx == 0, y, x, &r)) r = finitePair<false>(y, x);
    *pr = r;
    return vyrOk;
}

VyrStatus atan2Elem_32f(const float* py, const float* px, float* pr) {
    const float y = *py, x = *px;
    const uint32_t by = bitsOf(y) & 0x7FFFFFFFu, bx = bitsOf(x) & 0x7FFFFFFFu;
    if (by > 0x7F800000u || bx > 0x7F800000u) {
        *pr = addFirst(y, x);
        return vyrOk;
    }
    const double Y = double(y), X = double(x);  // exact; a subnormal becomes normal
    double r;
    if (!specialPair(by == 0x7F800000u, by == 0, bx == 0x7F800000u, bx == 0, Y, X, &r)) r = finitePair<true>(Y, X);
    *pr = float(r);
    return vyrOk;
}

}  // namespace vyr
