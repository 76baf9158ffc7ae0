// The scalar double sine-cosine and the CIS element routines that use it.
//
// sinCos_64f evaluates both functions from one reduction: x = q*pi/2 + r + rl
// (q = 0 below 2^17, else trigReduce_64f), then r + rl = k*pi/32 + y + yl,
// and each output is sin(a + y + yl) at a table angle a (the cosine at a
// quarter turn further).  Only SSE double arithmetic; no mode is changed.
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "kernel/fpguard.h"
#include "kernel/table_index.h"
#include "trig/trig_reduce.h"

namespace vyr {

namespace {

using cfunc::f64c;

constexpr double kThirtyTwoOverPi = f64c(0x40245F306DC9C883);  // 10.185916357881302
constexpr double kShift = f64c(0x4338000000000000);           // 1.5*2^52
// pi/32 in three parts; Pa has 31 significant bits, so K*Pa is exact for
// |K| < 2^22 (|r| <= pi/4 after the reduction, or below 2^17 without it).
constexpr double kPa = f64c(0x3FB921FB54400000);  // 0.09817477042088285
constexpr double kPb = f64c(0x3D90B4611A600000);  // 3.798187816439979e-12
constexpr double kPc = f64c(0x3B63198A2E037073);  // 1.2639164054974691e-22
// Taylor coefficients, rounded to double.
constexpr double kS3 = f64c(0xBFC5555555555555);  // -1/3!
constexpr double kS5 = f64c(0x3F81111111111111);  // 1/5!
constexpr double kS7 = f64c(0xBF2A01A01A01A01A);  // -1/7!
constexpr double kS9 = f64c(0x3EC71DE3A556C734);  // 1/9!
constexpr double kC2 = f64c(0xBFE0000000000000);  // -1/2!
constexpr double kC4 = f64c(0x3FA5555555555555);  // 1/4!
constexpr double kC6 = f64c(0xBF56C16C16C16C17);  // -1/6!
constexpr double kC8 = f64c(0x3EFA01A01A01A01A);  // 1/8!
constexpr double kTwo55 = f64c(0x4360000000000000);     // 2^55
constexpr double kTwoM55 = f64c(0x3C80000000000000);    // 2^-55

// sin(a + y + yl) from the record {C, SH, SL, D} of a: the leading sum
// SH + y*(D + C) carried with its rounding errors.
VYR_INLINE double fromRecord(const double* rec, double y, double yl, double Ps, double Cz) {
    const double C = rec[0], SH = rec[1], SL = rec[2], D = rec[3];
    const double A = C + D;
    const double yD = y * D;  // exact: D is a power of two or zero
    const double T1 = yD + SH;
    const double yC = y * C;
    const double T2 = yC + T1;
    const double small = ((Ps * A + SH * Cz) + (yl * (A - y * SH) + SL)) + ((SH - T1) + yD);
    return T2 + (small + ((T1 - T2) + yC));
}

}  // namespace

void sinCos_64f(double x, double* s, double* c) {
    const uint64_t b = bitsOf(x);
    const uint32_t e = uint32_t(b >> 52) & 0x7FFu;
    if (e == 0x7FF) {
        // Infinity: x*0 is the default NaN (invalid); NaN: x*x quiets it.
        const double v = (b & 0x000FFFFFFFFFFFFFull) == 0 ? x * opaque(0.0) : x * x;
        *s = v;
        *c = v;
        return;
    }
    if (e < 0x303) {
        if ((b << 1) == 0) {
            *s = x;
            *c = 1.0;
            return;
        }
        // |x| < 2^-252: sin x = x and cos x = 1 to far below half an ulp;
        // both steps raise inexact (and underflow for a subnormal x).
        const double ax = f64bits(b & 0x7FFFFFFFFFFFFFFFull);
        *s = (x * opaque(kTwo55) - x) * kTwoM55;
        *c = 1.0 - ax;
        return;
    }
    double r = x, rl = 0.0;
    int32_t q = 0;
    if (e >= 0x410) {
        double out[2];
        q = trigReduce_64f(x, out);
        r = out[0];
        rl = out[1];
    }
    const double t = r * kThirtyTwoOverPi + kShift;
    const int32_t k = int32_t(lowWord(t));
    const double K = t - kShift;
    const int32_t is = (k + 16 * q) & 63;
    const int32_t ic = (k + 16 * q + 16) & 63;
    const double y0 = r - K * kPa;  // exact
    const double y = y0 - K * kPb;
    const double yl = (((y0 - y) - K * kPb) - K * kPc) + rl;
    const double z = y * y;
    const double Ps = ((((kS9 * z + kS7) * z + kS5) * z + kS3) * z) * y;
    const double Cz = (((kC8 * z + kC6) * z + kC4) * z + kC2) * z;
    *s = fromRecord(sinCosPi32Table[checkedIndex<64>(is)], y, yl, Ps, Cz);
    *c = fromRecord(sinCosPi32Table[checkedIndex<64>(ic)], y, yl, Ps, Cz);
}

namespace {

// Sets the x87 precision and rounding bits to 53-bit / nearest for the
// element when they differ, and puts the entry word back after it.
struct X87Double {
    uint16_t saved = x87ControlWord();
    bool changed = (saved & 0x0F00u) != 0x0200u;
    X87Double() {
        if (changed) setX87ControlWord(uint16_t((saved & 0xF0FFu) | 0x0200u));
    }
    ~X87Double() {
        if (changed) setX87ControlWord(saved);
    }
};

}  // namespace

void cisSpecialElem_64fc(int32_t i, const double* src, Vyr64fc* dst) {
    const double x = src[i];
    if (highWord(x) << 1 >= 0x7FF00000u << 1) {
        // x - x: the default NaN with invalid for an infinity, the NaN quieted.
        const double v = x - opaque(x);
        dst[i].re = v;
        dst[i].im = v;
        return;
    }
    X87Double mode;
    sinCos_64f(x, &dst[i].im, &dst[i].re);
}

void cisSpecialElem_32fc(int32_t i, const float* src, Vyr32fc* dst) {
    const float xf = src[i];
    if ((bitsOf(xf) & 0x7FFFFFFFu) == 0x7F800000u) {
        const float nan = f32bits(0xFFC00000u);  // the default NaN, no flag
        dst[i].im = nan;
        dst[i].re = nan;
        return;
    }
    const double x = xf;  // exact; a signalling NaN is quieted (invalid)
    double s, c;
    {
        X87Double mode;
        sinCos_64f(x, &s, &c);
    }
    dst[i].im = float(s);
    dst[i].re = float(c);
}

}  // namespace vyr
