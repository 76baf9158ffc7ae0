// The angle of (x, y) in extended precision, with the special values of the
// C99 rules for atan2.  Far from the diagonal a quotient or a short odd
// polynomial in the quotient; otherwise a reduction against the breakpoints
// c = N/128 of a table of angles, atan(u/v) = atan c + atan((u - cv)/(v + cu)),
// with numerator, denominator and reciprocal carried in two parts.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "kernel/fpflags.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }

constexpr long double kPi4 = ld80(0x3FFE, 0xC90FDAA22168C235ull);
constexpr long double k3Pi4 = ld80(0x4000, 0x96CBE3F9990E91A8ull);
constexpr long double kPi = ld80(0x4000, 0xC90FDAA22168C235ull);
constexpr long double kPi2 = ld80(0x3FFF, 0xC90FDAA22168C235ull);
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kUp = ld80(0x5FFF, 0x8000000000000000ull);    // 2^8192
constexpr long double kDown = ld80(0x1FFF, 0x8000000000000000ull);  // 2^-8192
constexpr double kS63 = d64(0x43E8000000000000);  // 1.5*2^63
constexpr double kS48 = d64(0x42F8000000000000);  // 1.5*2^48
constexpr double kS32 = d64(0x41F8000000000000);  // 1.5*2^32
constexpr double kSign[2] = {1.0, -1.0};
constexpr double kZero[2] = {0.0, -0.0};
constexpr long double kA3 = ld80(0xBFFD, 0xAAAAAAAAAAAAAA90ull);  // -0.333333333333333332611
constexpr long double kA5 = ld80(0x3FFC, 0xCCCCCCCCCC9BA8E3ull);  // 0.199999999999956354658
constexpr long double kA7 = ld80(0xBFFC, 0x9249247C9586E873ull);  // -0.142857141593942056805
constexpr long double kA9 = ld80(0x3FFB, 0xE38521D9D93223ACull);  // 0.111093773327547280224

inline bool signOf(long double v) { return (ext80::signExp(v) & 0x8000u) != 0; }
inline bool isNan(long double v) { return ext80::expField(v) == 0x7FFF && (ext80::significand(v) << 1) != 0; }
inline bool isInf(long double v) { return ext80::expField(v) == 0x7FFF && (ext80::significand(v) << 1) == 0; }
inline bool isZero(long double v) { return ext80::expField(v) == 0 && ext80::significand(v) == 0; }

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

long double extAtan2(long double y, long double x) {
    const bool ny = signOf(y), nx = signOf(x);
    if (isNan(y)) return x * y;
    if (isInf(y)) {
        if (isNan(x)) return x * y;
        if (isInf(x)) return angle(nx ? k3Pi4 : kPi4, ny);
        return angle(kPi2, ny);
    }
    if (isNan(x)) return x * y;
    if (isInf(x)) return nx ? angle(kPi, ny) : (long double)kZero[ny];
    if (isZero(y)) return nx ? angle(kPi, ny) : (long double)kZero[ny];
    if (isZero(x)) return angle(kPi2, ny);

    if (ext80::expField(x) <= 0x1FFF && ext80::expField(y) <= 0x1FFF) {
        x = x * kUp;
        y = y * kUp;
    } else if (ext80::expField(x) >= 0x5FFF && ext80::expField(y) >= 0x5FFF) {
        x = x * kDown;
        y = y * kDown;
    }
    const int32_t Ex = int32_t(ext80::expField(x)), Ey = int32_t(ext80::expField(y));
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
    // Table path.
    const long double q128 = (128.0L * u) / v;
    const long double sh = q128 + (long double)kS63;
    const int32_t N = int32_t(uint32_t(ext80::significand(sh)));
    const long double c = (sh - (long double)kS63) * (1.0L / 128.0L);
    const long double vh = split(v, kS48), vl = v - vh;
    const long double uh = split(u, kS48), ul = u - uh;
    const long double Dh = uh * c + vh, Dl = ul * c + vl;
    const long double Nh = uh - c * vh, Nl = ul - vl * c;
    const long double r = 1.0L / (Dl + Dh);
    const long double rh = split(r, kS48), rl = r - rh;
    const long double e = Dh * (rh + rl) + (Dl * r - 1.0L);
    const long double rl2 = rl - r * e;
    const long double zh = rh * Nh;
    const long double zl = rl2 * (Nl + Nh) + Nl * rh;
    const long double z = zl + zh;
    const long double z2 = (zl + zh) * z;
    const long double z4 = z2 * z2;
    const long double P = z2 * (z4 * kA7 + kA3) + (kA9 * z4 + kA5) * z4;
    const long double w = zl + z * P;
    int32_t k;
    bool plus;
    if (xMajor) {
        k = nx ? 512 - N : N;
        plus = !nx;
    } else {
        k = nx ? 256 + N : 256 - N;
        plus = nx;
    }
    const long double hi = atanTable128[k][0], lo = atanTable128[k][1];
    return plus ? sy * ((w + lo) + (zh + hi)) : sy * ((lo - w) + (hi - zh));
}

}  // namespace vyr
