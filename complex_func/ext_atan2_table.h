// The table steps of the extended angle and logarithm as inline code, for
// ext_atan2.cpp and for callers that form the logarithm's argument and the
// angle's operands themselves (no 80-bit argument then goes through memory
// on a call).
#ifndef VYR_CFUNC_EXT_ATAN2_TABLE_H
#define VYR_CFUNC_EXT_ATAN2_TABLE_H

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_log_body.h"
#include "kernel/table_index.h"

namespace vyr {
namespace atan2tab {

constexpr double kS63 = __builtin_bit_cast(double, (uint64_t)0x43E8000000000000);  // 1.5*2^63
constexpr double kS48 = __builtin_bit_cast(double, (uint64_t)0x42F8000000000000);  // 1.5*2^48
constexpr double k128d = 128.0, kInv128d = 1.0 / 128.0, kOned = 1.0;
constexpr ext80::X80 kA3 = ext80::x80(ext80::ld80(0xBFFD, 0xAAAAAAAAAAAAAA90ull));  // -0.333333333333333332611
constexpr ext80::X80 kA5 = ext80::x80(ext80::ld80(0x3FFC, 0xCCCCCCCCCC9BA8E3ull));  // 0.199999999999956354658
constexpr ext80::X80 kA7 = ext80::x80(ext80::ld80(0xBFFC, 0x9249247C9586E873ull));  // -0.142857141593942056805
constexpr ext80::X80 kA9 = ext80::x80(ext80::ld80(0x3FFB, 0xE38521D9D93223ACull));  // 0.111093773327547280224
constexpr double kSign[2] = {1.0, -1.0};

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

inline bool signOf(const ext80::Head& h) { return (h.se & 0x8000u) != 0; }
inline uint32_t expOf(const ext80::Head& h) { return h.se & 0x7FFFu; }

// ln w and atan2(y, x) side by side where both take their table steps (w
// positive, normal and not near 1; y and x within 2^12 of each other in
// magnitude and inside the range that needs no scaling): the two chains are
// independent, and with one after the other in one body the processor
// overlaps them.  Each is formed by the same operations as alone, so the
// results and flags are those of extLn and extAtan2.  Otherwise the two
// kernels are called.
__attribute__((always_inline)) inline __complex__ long double lnAtan2(long double w, long double y,
                                                                          const ext80::Head& hy, long double x,
                                                                          const ext80::Head& hx) {
    const uint32_t K = lnbody::keyOf(w);
    const int32_t Ex = int32_t(expOf(hx)), Ey = int32_t(expOf(hy));
    if (__builtin_expect(!lnbody::takesTable(K) || uint32_t(Ex - 0x2000) > 0x3FFEu ||
                             uint32_t(Ey - 0x2000) > 0x3FFEu || uint32_t(Ex - Ey + 12) > 24u,
                         0)) {
        const long double a = extAtan2(y, x);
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

}  // namespace atan2tab
}  // namespace vyr

#endif
