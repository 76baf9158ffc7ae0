// The angle of (x, y) in extended precision, with the special values of the
// C99 rules for atan2.  Far from the diagonal a quotient or a short odd
// polynomial in the quotient; otherwise a reduction against the breakpoints
// c = N/128 of a table of angles, atan(u/v) = atan c + atan((u - cv)/(v + cu)),
// with numerator, denominator and reciprocal carried in two parts.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_atan2_table.h"
#include "complex_func/ext_log_body.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;
using atan2tab::atan2Table;
using atan2tab::kA3;
using atan2tab::kA5;
using atan2tab::kA7;
using atan2tab::kA9;
using atan2tab::kS48;
using atan2tab::kS63;
using atan2tab::kSign;

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }

constexpr ext80::X80 kPi4 = ext80::x80(ld80(0x3FFE, 0xC90FDAA22168C235ull));
constexpr ext80::X80 k3Pi4 = ext80::x80(ld80(0x4000, 0x96CBE3F9990E91A8ull));
constexpr ext80::X80 kPi = ext80::x80(ld80(0x4000, 0xC90FDAA22168C235ull));
constexpr ext80::X80 kPi2 = ext80::x80(ld80(0x3FFF, 0xC90FDAA22168C235ull));
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kUp = ld80(0x5FFF, 0x8000000000000000ull);    // 2^8192
constexpr long double kDown = ld80(0x1FFF, 0x8000000000000000ull);  // 2^-8192
constexpr double kS32 = d64(0x41F8000000000000);  // 1.5*2^32
constexpr double kZero[2] = {0.0, -0.0};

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

}  // namespace vyr
