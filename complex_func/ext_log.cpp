// Real logarithms of extended values for the complex kernels: ln x and
// ln(1 + x).  Away from 1 a table of 256 reciprocal breakpoints reduces the
// mantissa to 1 + u with |u| < 2^-9 and a degree-7 polynomial finishes; near
// 1 a degree-15 series with the leading terms split into exact heads keeps
// the relative error small.  x87 arithmetic, 64-bit significand, nearest.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_log_body.h"
#include "kernel/fpflags.h"
#include "kernel/simd.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;
using lnbody::kC2;
using lnbody::kC3;
using lnbody::kC4;
using lnbody::kC5;
using lnbody::kC6;
using lnbody::kC7;
using lnbody::kLn2;
using lnbody::keyOf;

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }

// Coefficients of the degree-5 polynomial t + kR1 t^2 + kR2 t^3 + kR3 t^4 + kR4 t^5 that extLn
// uses closest to 1.
constexpr ext80::X80 kR1 = ext80::x80(ld80(0xBFFE, 0x8000000000000000ull));  // -0.5
constexpr ext80::X80 kR2 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAC1552ull));  // 0.333333333333335849749
constexpr ext80::X80 kR3 = ext80::x80(ld80(0xBFFC, 0xFFFFFFFFC004AE8Aull));  // -0.249999999985452243039
constexpr ext80::X80 kR4 = ext80::x80(ld80(0x3FFC, 0xCCCACCD25F7EF9AAull));  // 0.199992370929861862594
// The short series heads h2 and h3. kH3 has 11 significant bits, so its products with a short head
// of t stay exact; what it lacks of 1/3, which is 1/12288, sits in e[2] of each series.
constexpr ext80::X80 kH2 = ext80::x80(ld80(0xBFFE, 0x8000000000000000ull));  // -0.5
constexpr ext80::X80 kH3 = ext80::x80(ld80(0x3FFD, 0xAAA0000000000000ull));  // 1365/4096
constexpr double kS52 = d64(0x4338000000000000);  // 1.5*2^52
constexpr double kS48 = d64(0x42F8000000000000);  // 1.5*2^48
constexpr double kS32 = d64(0x41F8000000000000);  // 1.5*2^32
constexpr double kS24 = d64(0x4178000000000000);  // 1.5*2^24
constexpr double kP75 = d64(0x44A0000000000000);  // 2^75
constexpr double kM75 = d64(0x3B40000000000000);  // 2^-75
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000

// The split series ln(1 + t) = t + (h2 + e1) t^2 + (h3 + e2) t^3 + e3 t^4 + ... + e14 t^15.
struct Series { long double e[15]; };
// The leading 0 makes each index match its subscript, so e[k] multiplies t^(k+1).
constexpr Series kLnSeries = {{0,
    ld80(0xBFB4, 0x9F28EA2D2DF7E646ull), ld80(0x3FF1, 0xAAAAAAAAAAAAADC6ull), ld80(0xBFFC, 0xFFFFFFFFFFFFFFEAull),
    ld80(0x3FFC, 0xCCCCCCCCCCCCC236ull), ld80(0xBFFC, 0xAAAAAAAAAAAB8F55ull), ld80(0x3FFC, 0x9249249249A4A0C4ull),
    ld80(0xBFFB, 0xFFFFFFFFFF0A3715ull), ld80(0x3FFB, 0xE38E38DDBC1754F0ull), ld80(0xBFFB, 0xCCCCCC8103D7E06Eull),
    ld80(0x3FFB, 0xBA2E9A1CE811D305ull), ld80(0xBFFB, 0xAAAC2BCE12338B18ull), ld80(0x3FFB, 0x9D86222D7A648AC4ull),
    ld80(0xBFFB, 0x9033450A5189D630ull), ld80(0x3FFA, 0xDA3EB73F2509BDB7ull)}};
// The same layout for extLog1p, whose series covers 2^-14 <= |x| < 2^-4.
constexpr Series kLog1pSeries = {{0,
    ld80(0xBFB8, 0xF3556BEDF347381Bull), ld80(0x3FF1, 0xAAAAAAAAAAAAAE0Bull), ld80(0xBFFC, 0xFFFFFFFFFFFFFDC8ull),
    ld80(0x3FFC, 0xCCCCCCCCCCCCC4DBull), ld80(0xBFFC, 0xAAAAAAAAAAC29AA6ull), ld80(0x3FFC, 0x92492492495E3D85ull),
    ld80(0xBFFB, 0xFFFFFFFF1C24EE70ull), ld80(0x3FFB, 0xE38E38E1EEF728D6ull), ld80(0xBFFB, 0xCCCCCEF9579EE1ABull),
    ld80(0x3FFB, 0xBA2E8ED53DD41B7Cull), ld80(0xBFFB, 0xAAA7D30EB78F432Aull), ld80(0x3FFB, 0x9D8655962E9BF835ull),
    ld80(0xBFFB, 0x942CF1C706A18E69ull), ld80(0x3FFB, 0x8A8D17883EEBFFAEull)}};
constexpr ext80::X80 kQ2 = ext80::x80(ld80(0xBFFD, 0xFFFFFFFFFFFFFFE5ull));  // -0.499999999999999999268
constexpr ext80::X80 kQ3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAAAA6Full));  // 0.333333333333333331716
constexpr ext80::X80 kQ4 = ext80::x80(ld80(0xBFFD, 0x80000006AAAAAAA0ull));  // -0.250000000776102145224
constexpr ext80::X80 kQ5 = ext80::x80(ld80(0x3FFC, 0xCCCCCCDCCD38EDD5ull));  // 0.200000000931418612488
constexpr ext80::X80 kD2 = ext80::x80(ld80(0xBFFE, 0x8000000000001000ull));  // -0.500000000000000222045
constexpr ext80::X80 kD3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAAD111ull));  // 0.333333333333333599785

// Sl * v pushes the low bits of v off the end of the 64-bit sum, and subtracting the same product
// leaves the head. With S = 1.5*2^52 at most 12 bits survive, with 1.5*2^48 at most 16. The order
// of operations is essential: algebraically the expression is just v.
inline long double split(long double v, double S) {
    const long double Sl = S;
    return (v + Sl * v) - Sl * v;
}
inline long double invalidNan() {
    return fp::mul(__builtin_infl(), 0.0L);
}
// The sign of the zero decides the sign of the result: only +0 gives minus infinity, so a caller
// that found -0 must pass 0.0L instead.
inline long double poleMinusInf(long double zero) { return fp::div(-1.0L, zero); }

// E and O of the split series for T = t^2 (O not yet multiplied by t).
inline void evenOdd(const Series& c, long double T, long double& E, long double& O) {
    // E gathers e2 t^2 + e4 t^4 + ... + e14 t^14. O gathers e1 + e3 t^2 + ... + e13 t^12, so the
    // caller must multiply it by t before adding the two.
    E = ((((((c.e[14] * T + c.e[12]) * T + c.e[10]) * T + c.e[8]) * T + c.e[6]) * T + c.e[4]) * T + c.e[2]) * T;
    O = (T * (((((c.e[13] * T + c.e[11]) * T + c.e[9]) * T + c.e[7]) * T + c.e[5]) * T + c.e[3])) + c.e[1];
}

// The table step: u = y*F - 1 in two parts, ln y = -ln F + ln(1 + u).
inline long double tableLog(long double yh, long double yl, long double r, int32_t j, int32_t n) {
    // Subtracting 1 cancels the leading bits, so the short yh is multiplied apart from yl and the
    // low part enters through w1.
    const long double w0 = yh * r + (-1.0L);
    const long double w1 = yl * r;
    const long double u = w0 + w1;
    const long double u2 = u * u;
    const long double P = ((kC7 * u2 + kC5) * u2 + kC3) * u + ((kC6 * u2 + kC4) * u2 + kC2);
    const long double hi = lnTable[checkedIndex<256>(j)][0], lo = lnTable[checkedIndex<256>(j)][1];
    // The linear term is added as w0 and w1 rather than as the rounded u, which serves only the
    // polynomial. The table's high and low parts join the matching halves.
    return (long double)n * kLn2 + (((w0 + hi) + (w1 + lo)) + P * u2);
}

}  // namespace

long double absToExt(double d) { return (long double)f64bits(bitsOf(d) & 0x7FFFFFFFFFFFFFFFull); }

long double extAbsNan(long double x) {
    // Multiplying by 1 quiets a signalling NaN before the sign is cleared.
    const long double q = x * 1.0L;
    return ext80::make80(uint16_t(ext80::signExp(q) & 0x7FFFu), ext80::significand(q));
}

long double extLn(long double x) {
    const uint32_t K = keyOf(x);
    // As an unsigned key, this one comparison catches +infinity, positive NaNs and every value
    // with the sign bit set, -0 included.
    if (K >= 0x7FFF8000u) {
        if (!(K & 0x80000000u)) return x * 1.0L;
        const uint32_t e = ext80::expField(x);
        // The shift drops the explicit integer bit, so zero means -infinity and anything else a
        // NaN.
        if (e == 0x7FFF) return (ext80::significand(x) << 1) == 0 ? invalidNan() : x * 1.0L;
        if (e == 0 && ext80::significand(x) == 0) return poleMinusInf(0.0L);
        return invalidNan();
    }
    // The keys cover 1 - 2^-16 <= x < 1 + 2^-15. Taking these first keeps |t| above 2^-16 in the
    // split series below, which its exact products rely on.
    if (K >= 0x3FFEFFFFu && K <= 0x3FFF8000u) {
        if (ext80::expField(x) == 0x3FFF && ext80::significand(x) == 0x8000000000000000ull) return 0.0L;
        const long double t = x + (-1.0L);
        const long double u = t * t;
        return (u * ((kR2 + kR4 * u) * t + (kR1 + kR3 * u))) + t;
    }
    // The unsigned difference wraps for smaller keys, so one test checks both ends: x from 0.96875
    // to just above 1.0625.
    if (K - 0x3FFEF800u <= 0x9000u) {
        const long double t = x + (-1.0L);  // exact
        // th has at most 12 bits. At |t| near 2^-16, g then needs about 50 bits and th * g about
        // 62, which still fits the 64-bit significand.
        const long double th = split(t, kS52);
        const long double tl = t - th;
        // This is t^2, since (th + t)(t - th) + th^2 = t^2, with th^2 exact.
        const long double T = (th + t) * tl + th * th;
        long double E, O;
        evenOdd(kLnSeries, T, E, O);
        O = O * t;
        const long double g = kH2 * th + (th * th) * kH3;
        const long double m = kH2 * tl + (kH3 * ((th + t) * tl) + (E + O));
        const long double b = th * g;  // exact
        const long double H = b + th;
        // The sum is t + t (g + m) with th * g split off as b. Adding b and th - H restores what
        // rounding lost in H, and H itself comes last.
        return H + ((((tl + (th * m + (g + m) * tl)) + b) + (th - H)));
    }
    int32_t n;
    // Scaling by 2^75 makes a subnormal normal, and n takes the 75 back. The smallest, 2^-16445,
    // becomes 2^-16370 and still yields n = -16445. Only +0 can reach the zero test, as -0 left
    // earlier.
    if (ext80::expField(x) == 0) {
        x = x * (long double)kP75;
        if (x == 0.0L) return poleMinusInf(x);
        n = int32_t(ext80::expField(x)) - 16383 - 75;
    } else {
        n = int32_t(ext80::expField(x)) - 16383;
    }
    return lnbody::tableStep(ext80::significand(x), n);
}

long double extLog1p(long double x) {
    const uint32_t e = ext80::expField(x);
    const bool neg = (ext80::signExp(x) & 0x8000u) != 0;
    if (e == 0x7FFF) {
        if (neg && (ext80::significand(x) << 1) == 0) return invalidNan();
        return x * 1.0L;
    }
    const uint32_t K = keyOf(x);
    // With the sign bit set, larger keys mean more negative values, so this catches every finite x
    // <= -1.
    if (K >= 0xBFFF8000u) {
        if (x == -1.0L) return poleMinusInf(0.0L);
        return invalidNan();
    }
    if (e >= 0x3FFB) {
        long double yh, yl, r;
        int32_t n, j;
        // Here 1 + x must be carried in two parts: -0.5 < x <= -1/16, or 1/16 <= x < 2^74.
        if ((!neg && K < 0x40498000u) || (neg && K < 0xBFFE8000u)) {
            const double S = e < 16415 ? kS48 : kS24;
            const long double xh = split(x, S);
            const long double xl = x - xh;
            // Below 2^32 the 1 fits into the short head. Above that it would lengthen the head, so
            // it goes into the tail.
            if (e < 16415) {
                yh = xh + 1.0L;
                yl = xl + 0.0L;
            } else {
                yh = xh + 0.0L;
                yl = xl + 1.0L;
            }
            // The rounded sum only selects n and j; yh and yl keep the full value. For x = 2.5, y
            // = 3.5 gives n = 1 and j = 192.
            const long double y = yh + yl;
            n = int32_t(ext80::expField(y)) - 16383;
            j = int32_t(ext80::significand(y) >> 55) & 0xFF;
            const long double p2 = ext80::make80(uint16_t(16383 - n), 0x8000000000000000ull);
            // The reciprocal is scaled by 2^-n instead of both parts of y.
            r = p2 * (long double)lnRecipTable[checkedIndex<256>(j)];
        } else {
            // From 2^74 up the 1 is negligible beside x, and for -1 < x <= -0.5 the sum needs no
            // second part.
            const long double y = neg ? x + 1.0L : x + 0.0L;  // exact
            n = int32_t(ext80::expField(y)) - 16383;
            const long double m = ext80::make80(0x3FFF, ext80::significand(y));
            // At 1.5*2^32 the last place is 2^-31, so yh is m rounded to a multiple of 2^-31 and
            // yl is the remainder.
            yh = (m + (long double)kS32) - (long double)kS32;
            yl = m - yh;
            j = int32_t(ext80::significand(m) >> 55) & 0xFF;
            r = lnRecipTable[checkedIndex<256>(j)];
        }
        return tableLog(yh, yl, r, j, n);
    }
    if (e >= 0x3FF1) {
        const long double xh = split(x, kS52);
        const long double xl = x - xh;
        const long double T = xh * xh + (x + xh) * xl;
        long double E, O;
        evenOdd(kLog1pSeries, T, E, O);
        O = O * x;
        // As in extLn, but x itself is t, so no subtraction from 1 is needed.
        const long double m = (((kH2 * xl + E) + O) + ((x + xh) * xl) * kH3);
        const long double g = kH2 * xh + kH3 * (xh * xh);
        const long double b = xh * g;
        const long double H = xh + b;
        return (((x * m + g * xl) + xl) + ((xh - H) + b)) + H;
    }
    if (e >= 0x3FE6) {
        const long double x2 = x * x;
        return x + (((kQ5 * x2 + kQ3) * x2) + ((x2 * kQ4 + kQ2) * x)) * x;
    }
    if (e >= 0x3FD9) return x + (((kD3 * x + kD2) * x) * x);
    // For 2^-75 <= |x| < 2^-38 two terms suffice. Their sum can be exact, as for x = 2^-39, where
    // x - 2^-79 is representable, so the discarded addition raises inexact.
    if (e >= 0x3FB4) {
        (void)fp::add(x, fp::mul((long double)kP75, x));  // inexact
        return x + (kH2 * x) * x;
    }
    // A zero returns with its sign and no flags; for a subnormal the discarded product of two tiny
    // values raises underflow.
    if (e == 0) {
        if (ext80::significand(x) == 0) return x;
        (void)fp::mul(kTiny, kTiny);
    }
    // To nearest, 2^75 - s rounds back to 2^75, raising inexact, and the result is x. The omitted
    // x^2/2 is far below half a unit in the last place.
    const long double s = neg ? -1.0L : 1.0L;
    return (x * ((long double)kP75 - s)) * (long double)kM75;
}

}  // namespace vyr
