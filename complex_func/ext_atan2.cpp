// The angle of (x, y) in extended precision, with the special values of the
// C99 rules for atan2.  Far from the diagonal a quotient or a short odd
// polynomial in the quotient; otherwise a reduction against the breakpoints
// c = N/128 of a table of angles, atan(u/v) = atan c + atan((u - cv)/(v + cu)),
// with numerator, denominator and reciprocal carried in two parts.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_log_body.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }

constexpr ext80::X80 kPi4 = ext80::x80(ld80(0x3FFE, 0xC90FDAA22168C235ull));
constexpr ext80::X80 k3Pi4 = ext80::x80(ld80(0x4000, 0x96CBE3F9990E91A8ull));
constexpr ext80::X80 kPi = ext80::x80(ld80(0x4000, 0xC90FDAA22168C235ull));
constexpr ext80::X80 kPi2 = ext80::x80(ld80(0x3FFF, 0xC90FDAA22168C235ull));
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kUp = ld80(0x5FFF, 0x8000000000000000ull);    // 2^8192
constexpr long double kDown = ld80(0x1FFF, 0x8000000000000000ull);  // 2^-8192
constexpr double kS63 = d64(0x43E8000000000000);  // 1.5*2^63
constexpr double kS48 = d64(0x42F8000000000000);  // 1.5*2^48
constexpr double kS32 = d64(0x41F8000000000000);  // 1.5*2^32
constexpr double kSign[2] = {1.0, -1.0};
constexpr double k128d = 128.0, kInv128d = 1.0 / 128.0, kOned = 1.0;
constexpr double kZero[2] = {0.0, -0.0};
constexpr ext80::X80 kA3 = ext80::x80(ld80(0xBFFD, 0xAAAAAAAAAAAAAA90ull));  // -0.333333333333333332611
constexpr ext80::X80 kA5 = ext80::x80(ld80(0x3FFC, 0xCCCCCCCCCC9BA8E3ull));  // 0.199999999999956354658
constexpr ext80::X80 kA7 = ext80::x80(ld80(0xBFFC, 0x9249247C9586E873ull));  // -0.142857141593942056805
constexpr ext80::X80 kA9 = ext80::x80(ld80(0x3FFB, 0xE38521D9D93223ACull));  // 0.111093773327547280224

inline bool signOf(const ext80::Head& h) { return (h.se & 0x8000u) != 0; }
inline uint32_t expOf(const ext80::Head& h) { return h.se & 0x7FFFu; }
inline bool isNan(const ext80::Head& h) { return expOf(h) == 0x7FFF && (h.sig << 1) != 0; }
inline bool isInf(const ext80::Head& h) { return expOf(h) == 0x7FFF && (h.sig << 1) == 0; }
inline bool isZero(const ext80::Head& h) { return expOf(h) == 0 && h.sig == 0; }

// The stored angle c with the sign of y, minus a tiny of that sign: c back
// in round to nearest, with inexact raised.
inline long double angle(long double c, bool neg) {
    return fp::add(neg ? -c : c, neg ? kTiny : -kTiny);
}
inline long double split(long double v, double S) {
    const long double Sl = S;
    return (v + Sl * v) - Sl * v;
}
inline long double poly(long double t2, long double t4) { return (t4 * kA7 + kA3) * t2 + (kA9 * t4 + kA5) * t4; }

}  // namespace

namespace {

// The table path: u/v in [2^-12, 1] reduced against c = N/128,
// atan(u/v) = atan c + atan((u - cv)/(v + cu)), the table row chosen by the
// octant (x major or not, the sign of x); sy is the sign of y as +-1.
__attribute__((always_inline)) inline long double atan2Table(long double u, long double v, bool xMajor, bool nx,
                                                             long double sy) {
    // u/v to zh and w with every intermediate in a register: the x87
    // stack is laid out by hand (the names in the comments), the division
    // for N started first so that the splits of u and v overlap it.  The
    // operations are those of the formulas below, one for one:
    //   q128 = 128u / v, N = q128 rounded (the shifter sum), c = N/128,
    //   vh, vl and uh, ul split at 1.5*2^48 * v (u), Dh = uh c + vh,
    //   Dl = ul c + vl, Nh = uh - c vh, Nl = ul - vl c, r = 1/(Dl + Dh),
    //   rh, rl split, e = Dh (rh + rl) + (Dl r - 1), rl2 = rl - r e,
    //   zh = rh Nh, zl = rl2 (Nl + Nh) + Nl rh, z = zl + zh, z2 = z z,
    //   z4 = z2 z2, P = z2 (z4 A7 + A3) + (A9 z4 + A5) z4, w = zl + z P.
    // N is stored from the exact integer (shifter sum - 1.5*2^63) by fistl:
    // the value the low bits of the sum's significand hold.
    long double zh = u, w = v;
    int32_t N;
    __asm__(
        "fld %%st(0)\n\t"
        "fmull %[c128]\n\t"  // t128 = u * %[c128]
        "fdiv %%st(2), %%st\n\t"  // q = t128 / v
        "fld %%st(2)\n\t"
        "fmull %[s48]\n\t"  // sv = v * %[s48]
        "fld %%st(3)\n\t"
        "fadd %%st(1), %%st\n\t"  // av = v + sv
        "fsub %%st(1), %%st\n\t"  // vh = av - sv
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(3)\n\t"
        "fsub %%st(3), %%st\n\t"  // vl = v - vh
        "fld %%st(2)\n\t"
        "fmull %[s48]\n\t"  // su = u * %[s48]
        "fld %%st(3)\n\t"
        "fadd %%st(1), %%st\n\t"  // au = u + su
        "fsub %%st(1), %%st\n\t"  // uh = au - su
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(3)\n\t"
        "fsub %%st(3), %%st\n\t"  // ul = u - uh
        "fxch %%st(2)\n\t"
        "faddl %[s63]\n\t"  // sh = q + %[s63]
        "fsubl %[s63]\n\t"  // tN = sh - %[s63]
        "fistl %[N]\n\t"  // N = tN (an integer)
        "fmull %[i128]\n\t"  // c = tN * %[i128]
        "fld %%st(3)\n\t"
        "fmul %%st(1), %%st\n\t"  // t1 = uh * c
        "fadd %%st(5), %%st\n\t"  // Dh = t1 + vh
        "fxch %%st(5)\n\t"
        "fmul %%st(1), %%st\n\t"  // t2 = c * vh
        "fxch %%st(4)\n\t"
        "fsub %%st(4), %%st\n\t"  // Nh = uh - t2
        "fxch %%st(4)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(2)\n\t"
        "fmul %%st(1), %%st\n\t"  // t3 = ul * c
        "fadd %%st(2), %%st\n\t"  // Dl = t3 + vl
        "fxch %%st(2)\n\t"
        "fmul %%st(1), %%st\n\t"  // t4 = vl * c
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(2)\n\t"
        "fsub %%st(2), %%st\n\t"  // Nl = ul - t4
        "fxch %%st(2)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(0)\n\t"
        "fadd %%st(4), %%st\n\t"  // s = Dl + Dh
        "fld1\n\t"
        "fdiv %%st(1), %%st\n\t"  // r = one / s
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(0)\n\t"
        "fmull %[s48]\n\t"  // sr = r * %[s48]
        "fld %%st(1)\n\t"
        "fadd %%st(1), %%st\n\t"  // ar = r + sr
        "fsub %%st(1), %%st\n\t"  // rh = ar - sr
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(1)\n\t"
        "fsub %%st(1), %%st\n\t"  // rl = r - rh
        "fxch %%st(3)\n\t"
        "fmul %%st(2), %%st\n\t"  // b1 = Dl * r
        "fsubl %[one]\n\t"  // b = b1 - %[one]
        "fld %%st(1)\n\t"
        "fadd %%st(4), %%st\n\t"  // a1 = rh + rl
        "fxch %%st(7)\n\t"
        "fmul %%st(7), %%st\n\t"  // a = Dh * a1
        "fxch %%st(7)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(6)\n\t"
        "fadd %%st(6), %%st\n\t"  // e = a + b
        "fxch %%st(6)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fmul %%st(5), %%st\n\t"  // t5 = r * e
        "fxch %%st(5)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fsub %%st(4), %%st\n\t"  // rl2 = rl - t5
        "fxch %%st(4)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(0)\n\t"
        "fmul %%st(3), %%st\n\t"  // zh = rh * Nh
        "fxch %%st(3)\n\t"
        "fadd %%st(2), %%st\n\t"  // a2 = Nl + Nh
        "fxch %%st(4)\n\t"
        "fmul %%st(4), %%st\n\t"  // a3 = rl2 * a2
        "fxch %%st(4)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fmul %%st(1), %%st\n\t"  // b2 = Nl * rh
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(2)\n\t"
        "fadd %%st(2), %%st\n\t"  // zl = a3 + b2
        "fxch %%st(2)\n\t"
        "fstp %%st(0)\n\t"
        "fld %%st(1)\n\t"
        "fadd %%st(1), %%st\n\t"  // z = zl + zh
        "fld %%st(0)\n\t"
        "fmul %%st(0), %%st\n\t"  // z2 = z * z
        "fld %%st(0)\n\t"
        "fmul %%st(0), %%st\n\t"  // z4 = z2 * z2
        "fldl %[a7h]\n\t"
        "faddl %[a7l]\n\t"  // k7 = k7_h + %[a7l]
        "fmul %%st(1), %%st\n\t"  // p1 = z4 * k7
        "fldl %[a3h]\n\t"
        "faddl %[a3l]\n\t"  // k3 = k3_h + %[a3l]
        "fxch %%st(1)\n\t"
        "fadd %%st(1), %%st\n\t"  // p2 = p1 + k3
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(2)\n\t"
        "fmul %%st(2), %%st\n\t"  // p3 = z2 * p2
        "fxch %%st(2)\n\t"
        "fstp %%st(0)\n\t"
        "fldl %[a9h]\n\t"
        "faddl %[a9l]\n\t"  // k9 = k9_h + %[a9l]
        "fmul %%st(1), %%st\n\t"  // p4 = k9 * z4
        "fldl %[a5h]\n\t"
        "faddl %[a5l]\n\t"  // k5 = k5_h + %[a5l]
        "fxch %%st(1)\n\t"
        "fadd %%st(1), %%st\n\t"  // p5 = p4 + k5
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fmul %%st(1), %%st\n\t"  // p6 = p5 * z4
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fadd %%st(1), %%st\n\t"  // P = p3 + p6
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fmul %%st(1), %%st\n\t"  // t6 = z * P
        "fxch %%st(1)\n\t"
        "fstp %%st(0)\n\t"
        "fxch %%st(2)\n\t"
        "fadd %%st(2), %%st\n\t"  // w = zl + t6
        "fxch %%st(2)\n\t"
        "fstp %%st(0)\n\t"
        : "+t"(zh), "+u"(w), [N] "=m"(N)
        : [c128] "m"(k128d), [s48] "m"(kS48), [s63] "m"(kS63), [i128] "m"(kInv128d), [one] "m"(kOned),
          [a3h] "m"(kA3.hi), [a3l] "m"(kA3.lo), [a5h] "m"(kA5.hi), [a5l] "m"(kA5.lo), [a7h] "m"(kA7.hi),
          [a7l] "m"(kA7.lo), [a9h] "m"(kA9.hi), [a9l] "m"(kA9.lo)
        : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    int32_t k;
    bool plus;
    if (xMajor) {
        k = nx ? 512 - N : N;
        plus = !nx;
    } else {
        k = nx ? 256 + N : 256 - N;
        plus = nx;
    }
    const long double hi = atanTable128[checkedIndex<513>(k)][0], lo = atanTable128[checkedIndex<513>(k)][1];
    return plus ? sy * ((w + lo) + (zh + hi)) : sy * ((lo - w) + (hi - zh));
}

// atan2(y, x) of y and x with the fields hy and hx.
__attribute__((always_inline)) inline long double atan2Body(long double y, const ext80::Head& hy, long double x,
                                                            const ext80::Head& hx) {
    const bool ny = signOf(hy), nx = signOf(hx);
    if (isNan(hy)) return x * y;
    if (isInf(hy)) {
        if (isNan(hx)) return x * y;
        if (isInf(hx)) return angle(nx ? k3Pi4 : kPi4, ny);
        return angle(kPi2, ny);
    }
    if (isNan(hx)) return x * y;
    if (isInf(hx)) return nx ? angle(kPi, ny) : (long double)kZero[ny];
    if (isZero(hy)) return nx ? angle(kPi, ny) : (long double)kZero[ny];
    if (isZero(hx)) return angle(kPi2, ny);

    int32_t Ex = int32_t(expOf(hx)), Ey = int32_t(expOf(hy));
    if (Ex <= 0x1FFF && Ey <= 0x1FFF) {
        x = x * kUp;
        y = y * kUp;
        Ex = int32_t(ext80::expField(x));
        Ey = int32_t(ext80::expField(y));
    } else if (Ex >= 0x5FFF && Ey >= 0x5FFF) {
        x = x * kDown;
        y = y * kDown;
        Ex = int32_t(ext80::expField(x));
        Ey = int32_t(ext80::expField(y));
    }
    const long double ax = x * (long double)kSign[nx], ay = y * (long double)kSign[ny];
    const long double sy = kSign[ny];
    long double u, v;
    bool xMajor;
    if (ax > ay) {
        if (Ex > Ey + 75) {
            if (nx) return angle(kPi, ny);
            const long double q = y / x;
            if (ext80::expField(q) == 0) {
                (void)fp::mul(kTiny, kTiny);
            } else {
                (void)fp::add(kTiny, 1.0L);
            }
            return q;
        }
        if (Ex > Ey + 12) {
            const long double t = ay / ax;
            const long double t2 = t * t;
            const long double t4 = t2 * t2;
            const long double P = poly(t2, t4);
            if (!nx) {
                const long double axh = split(ax, kS32), axl = ax - axh;
                const long double ayh = split(ay, kS32), ayl = ay - ayh;
                const long double r = 1.0L / (axl + axh);
                const long double Sl = kS32;
                const long double rh = (Sl * r + r) - Sl * r, rl = r - rh;
                const long double e = axh * (rh + rl) + (axl * r - 1.0L);
                const long double q = ((rl - r * e) + rh) * (ayl + ayh);
                return sy * ((P * t) + q);
            }
            return sy * (((long double)atanTable128[512][1] - (t + P * t)) + (long double)atanTable128[512][0]);
        }
        u = ay;
        v = ax;
        xMajor = true;
    } else {
        if (Ey > Ex + 75) return angle(kPi2, ny);
        if (Ey > Ex + 12) {
            const long double t = ax / ay;
            const long double t2 = t * t;
            const long double t4 = t2 * t2;
            const long double a = (poly(t2, t4) * t) + t;
            if (!nx) return sy * (((long double)atanTable128[256][1] - a) + (long double)atanTable128[256][0]);
            return sy * ((a + (long double)atanTable128[256][1]) + (long double)atanTable128[256][0]);
        }
        u = ax;
        v = ay;
        xMajor = false;
    }
    return atan2Table(u, v, xMajor, nx, sy);
}

}  // namespace

long double extAtan2(long double y, long double x) { return atan2Body(y, ext80::headOf(y), x, ext80::headOf(x)); }

long double extAtan2D(double y, double x) {
    // Both are widened on every path, as a caller's conversions would be,
    // so that the x87 flags of the widening (denormal for a subnormal,
    // invalid for a signalling NaN) do not depend on the path.
    const long double Y = y, X = x;
    __asm__ volatile("" : : "f"(Y), "f"(X));
    return atan2Body(Y, ext80::headOf(y), X, ext80::headOf(x));
}

namespace {

// ln w and atan2(y, x) side by side where both take their table steps (w
// positive, normal and not near 1; y and x within 2^12 of each other in
// magnitude and inside the range that needs no scaling): the two chains are
// independent, and with one after the other in one body the processor
// overlaps them.  Each is formed by the same operations as alone, so the
// results and flags are those of extLn and extAtan2.  Otherwise the two
// kernels are called.
__attribute__((always_inline)) inline __complex__ long double lnAtan2Body(long double w, long double y,
                                                                          const ext80::Head& hy, long double x,
                                                                          const ext80::Head& hx) {
    const uint32_t K = lnbody::keyOf(w);
    const int32_t Ex = int32_t(expOf(hx)), Ey = int32_t(expOf(hy));
    if (__builtin_expect(!lnbody::takesTable(K) || uint32_t(Ex - 0x2000) > 0x3FFEu ||
                             uint32_t(Ey - 0x2000) > 0x3FFEu || uint32_t(Ex - Ey + 12) > 24u,
                         0)) {
        const long double a = atan2Body(y, hy, x, hx);
        return ext80::pairOf(extLn(w), a);
    }
    const bool ny = signOf(hy), nx = signOf(hx);
    const long double ax = x * (long double)kSign[nx], ay = y * (long double)kSign[ny];
    const long double sy = kSign[ny];
    const bool xMajor = ax > ay;
    const long double u = xMajor ? ay : ax, v = xMajor ? ax : ay;
    const long double a = atan2Table(u, v, xMajor, nx, sy);
    const long double l = lnbody::tableStep(ext80::significand(w), int32_t(K >> 16) - 16383);
    return ext80::pairOf(l, a);
}

}  // namespace

__complex__ long double extLnAtan2(long double w, long double y, long double x) {
    return lnAtan2Body(w, y, ext80::headOf(y), x, ext80::headOf(x));
}

__complex__ long double extLnAtan2D(long double w, double y, double x) {
    const long double Y = y, X = x;
    __asm__ volatile("" : : "f"(Y), "f"(X));
    return lnAtan2Body(w, Y, ext80::headOf(y), X, ext80::headOf(x));
}

}  // namespace vyr
