#include "support/special_models.h"

#include <math.h>
#include <string.h>

#include "special/special_tables.h"

namespace vyrtest {
namespace models {
namespace {

uint32_t u32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
uint64_t u64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
float fl(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
double db(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }

// The exponential part of the single A21/A24 and the double A26 methods:
// 2^(m/128) exp(r) with m the nearest integer to q 128/ln 2.
const double k128OverLn2 = 184.66496523378731;
const double kShifter = -6755399441055744.0;  // -1.5 * 2^52

// The fixes of single A21 and A24, on the rounded result.
float fixes21(float x, float r) {
    const uint32_t b = u32(x);
    if (int32_t(b - 0x407547CAu) <= int32_t(0xBF0AB836u)) r = 2.0f;  // -Inf <= x <= -3.83250666
    if (int32_t(b - 0xC120DDFCu) <= int32_t(0xBE5F2204u)) r = 0.0f;  // 10.0541954 <= x <= +Inf
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) r = x * 2.0f;                // NaN, quieted
    return r;
}

// exp(-x^2) with the sign of X, for the single A21/A24 methods.
double expSingle(double X, const double* T) {
    const double a = fabs(X);
    const double q = -(a * a);
    const double y = q * k128OverLn2 - kShifter;
    const double m = y + kShifter;
    const uint64_t yb = u64(y);
    const int j = int(yb & 0x7F);
    const uint64_t gb = ((yb << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull;
    const double g = db(gb | (u64(X) & 0x8000000000000000ull));
    const double r = q - m * 0.0054152123481245725;
    const double e = ((((0.041666666666666664 * r + 0.16666666666666666) * r + 0.5) * r + 1.0) * r + 1.0);
    return (e * g) * T[j];
}

}  // namespace

float erfc32A11(float x, bool fast) {
    static const float c[14] = {0.110725597f,    -0.021310918f,   0.00395224243f, -0.000770210114f,
                                0.000196862966f, -2.32536058e-05f, -9.63324692e-06f, -1.98759651e-07f,
                                1.66145605e-06f, -1.45156733e-07f, -7.4120905e-08f, 7.51881846e-09f,
                                1.7233911e-09f,  -2.16610355e-10f};
    const uint32_t mag = u32(x) & 0x7FFFFFFFu;
    const float a = fabsf(x);
    const float t = a - 5.0f;
    const float t2 = t * t;
    const float q = x * x;
    const float y = q * 1.44269502f - (-12582912.0f);
    const float n = y + (-12582912.0f);
    const float scale = fl((147u - u32(y)) << 23);
    const float g = fl(u32(scale * 9.53674316e-07f) | (u32(x) & 0x80000000u));
    const float s = n * 0.693147182f - q;
    const float e = ((((0.0416666679f * s + 0.166666672f) * s + 0.5f) * s + 1.0f) * s + 1.0f);
    const float E = e * g;
    float O = c[13];
    for (int k = 11; k >= 1; k -= 2) O = O * t2 + c[k];
    float V = c[12];
    for (int k = 10; k >= 0; k -= 2) V = V * t2 + c[k];
    const float R = O * t + V;
    float RE = R * E;
    const float b0 = (u32(x) >> 31) ? 2.0f : 0.0f;
    if (fast) return b0 + RE;
    if (mag > 0x4120DDFCu) RE = 0.0f;
    float r = b0 + RE;
    if (mag > 0x7F800000u) r = x;
    return r;
}

float erfc32A21(float x, bool fast) {
    using namespace vyr::special;
    const double X = x;
    const double E = expSingle(X, erfcExp2Table_32f_A21);
    int32_t d = int32_t(u32(x) & 0x7FF80000u) - 0x3C780000;
    int k = d < 0 ? 0 : d >> 19;
    if (!fast && k > 149) k = 0;
    const double* c = erfcCubicTable_32f[k];
    const double a = fabs(X);
    const double R = ((c[3] * a + c[2]) * a + c[1]) * a + c[0];
    const double b0 = (u32(x) >> 31) ? 2.0 : 0.0;
    const float r = float(b0 + R * E);
    return fast ? r : fixes21(x, r);
}

float erfc32A24(float x, bool fast) {
    using namespace vyr::special;
    const uint32_t mag = u32(x) & 0x7FFFFFFFu;
    float xs = x;
    if (!fast && (mag > 0x4120DDFCu || mag < 0x32000000u)) xs = 0.0f;
    const double X = xs;
    const double E = expSingle(X, erfcExp2Table_32f_A24);
    int32_t d = int32_t(u32(x) & 0x7FE00000u) - 0x3E600000;
    int k = d < 0 ? 0 : d >> 21;
    if (!fast && k >= 23) k = 0;
    const double* c = erfcPieceTable_32f[k];
    const double t = fabs(X) - c[7];
    double R = c[6];
    for (int i = 5; i >= 0; --i) R = R * t + c[i];
    const double b0 = (u32(xs) >> 31) ? 2.0 : 0.0;
    const float r = float(b0 + R * E);
    return fast ? r : fixes21(x, r);
}

double erfc64A26(double x, bool fast) {
    using namespace vyr::special;
    const double* ends = erfcEnds_64f_A26;
    const uint64_t xb = u64(x);
    const double a = fabs(x);
    const double ah = db(xb & 0x7FFFFFFFF8000000ull);
    const double al = a - ah;
    const double qh = ah * (-ah);
    double u = (-ah) * al;
    u = u + u;
    const double ql = u - al * al;
    const double h = db(u64(qh) & 0xFFFFFFFFF8000000ull);
    const double y = h * k128OverLn2 - kShifter;
    const double m = y + kShifter;
    const int j = int(u64(y) & 0x7F);
    const double l = (qh - h) + ql;
    const uint64_t gb = ((u64(y) << 45) & 0xFFF0000000000000ull) + 0x4990000000000000ull;
    const double g = db(gb | (xb & 0x8000000000000000ull)) * 4.3790577010150533e-47;
    const double r = ((h - m * 0.0054152123630046844) - m * (-1.4880111718420063e-11)) + l;
    const double p = (((((0.0083333333333333332 * r + 0.041666666666666664) * r + 0.16666666666666666) * r + 0.5) * r +
                       1.0) * r);
    const double* T = erfcExp2Table_64f_A26;
    const double F = p * T[j] + T[j];
    int32_t d = int32_t(uint32_t(xb >> 32) & 0x7FFC0000u) - 0x3FCC0000;
    int k = d < 0 ? 0 : d >> 18;
    if (k > 27) k = 0;
    const double t = a - ends[k];
    const double* c = erfcPieceTable_64f_A26[k];
    double R = c[12];
    for (int i = 11; i >= 0; --i) R = R * t + c[i];
    const double v = (R * F) * g;
    const double b0 = (xb >> 63) ? 2.0 : 0.0;
    double res = b0 + v;
    if (fast) return res;
    if (!(a < 27.226017111108366)) res = b0;
    if (isnan(x)) res = x;
    return res;
}

float cdfNorm32(int level, float x) {
    using namespace vyr::special;
    const double L = -14.170185089111328, U = 5.41998291015625;
    const double X = x;
    if (X < L) return 0.0f;  // the per-element routine: +0 (and status 17 but for -Inf)
    const double* T = level == 11 ? cdfNormExp2Table_32f_A11 : level == 21 ? cdfNormExp2Table_32f_A21 : cdfNormExp2Table_32f_A24;
    const double y = (X * X) * (-0.5);
    const double s = y * k128OverLn2 + 6755399441055744.0;
    const double n = s - 6755399441055744.0;
    const double r = y - n * 0.0054152123481245725;
    const int j = int(u64(s) & 0x7F);
    const double g = db((((u64(s) << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull) |
                        (u64(X) & 0x8000000000000000ull));
    const double p = level == 11 ? ((r * 0.16666666666666666 + 0.5) * r + 1.0) * r + 1.0
                                 : (((r * 0.041666666666666664 + 0.16666666666666666) * r + 0.5) * r + 1.0) * r + 1.0;
    const double E = (p * T[j]) * g;
    double P;
    if (level == 24) {
        uint32_t k = ((u32(x) & 0x7FE00000u) - 0x3E600000u) >> 21;
        if (k >= 25) k = 0;
        const double* c = cdfNormPieceTable_32f[k];
        const double t = fabs(X) - c[0];
        P = c[7];
        for (int i = 6; i >= 1; --i) P = P * t + c[i];
    } else {
        uint32_t k = ((u32(x) & 0x7FF80000u) - 0x3C780000u) >> 19;
        if (k >= 158) k = 0;
        const double* c = (level == 11 ? cdfNormCubicTable_32f_A11 : cdfNormCubicTable_32f_A21)[k];
        const double t = fabs(X) - c[0];
        P = level == 11 ? (c[3] * t + c[2]) * t + c[1] : ((c[4] * t + c[3]) * t + c[2]) * t + c[1];
    }
    double Q = P * E;
    if (X > U) Q = 0.0;
    const double b0 = (u32(x) >> 31) ? 0.0 : 1.0;
    float res = float(b0 - Q);
    if (isnan(x)) res = fl((u32(x) & 0x7FFFFFFFu) | 0x00400000u);
    return res;
}

double cdfNorm64A26(double x) {
    using namespace vyr::special;
    const double L = db(0xC042C27B05BF1A0Aull), U = db(0x402095B059D67C4Cull);
    if (x < L) return nan("");  // the per-element routine's, not modelled here
    const double y = (x * x) * (-0.5);
    const double s = y * k128OverLn2 + 6755399441055744.0;
    const double n = s - 6755399441055744.0;
    const double r = y - n * 0.0054152123481245725;
    const int j = int(u64(s) & 0x7F);
    const double g = db((((u64(s) << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull) |
                        (u64(x) & 0x8000000000000000ull));
    const double p = (((r * 0.041666666666666664 + 0.16666666666666666) * r + 0.5) * r + 1.0) * r + 1.0;
    const double E = (p * cdfNormExp2Table_64f_A26[j]) * g;
    uint32_t k = ((uint32_t(u64(x) >> 32) & 0x7FFC0000u) - 0x3FCC0000u) >> 18;
    if (k >= 30) k = 0;
    const double* c = cdfNormPieceTable_64f[k];
    const double t = fabs(x) - c[0];
    double P = c[7];
    for (int i = 6; i >= 1; --i) P = P * t + c[i];
    double Q = P * E;
    if (x > U) Q = 0.0;
    const double b0 = (u64(x) >> 63) ? 0.0 : 1.0;
    double res = b0 - Q;
    if (isnan(x)) res = db((u64(x) & 0x7FFFFFFFFFFFFFFFull) | 0x0008000000000000ull);
    return res;
}

}  // namespace models
}  // namespace vyrtest
