/*
 * Computes erfc, the normal distribution function, erf and the inverses of all three in a fixed
 * order of operations. Apart from erfc32A11 and erf32A11, the forward functions pick a polynomial
 * record by the exponent and top fraction bits of |x|; erfc and the distribution function multiply
 * the polynomial by an exponential. The inverses send the middle range to core32 or core64, and
 * those of erfc and the distribution function send the far lower tail to tailKernel. The inverses
 * branch on special arguments first, while erfc puts them right after the arithmetic, unless fast
 * is set.
 */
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
    // Subtracting puts the interval's lower end at INT32_MIN, so one signed comparison tests both
    // ends: 0xC07547CA becomes 0x80000000 and -Inf becomes 0xBF0AB836, while positive x lands
    // above the bound.
    if (int32_t(b - 0x407547CAu) <= int32_t(0xBF0AB836u)) r = 2.0f;  // -Inf <= x <= -3.83250666
    if (int32_t(b - 0xC120DDFCu) <= int32_t(0xBE5F2204u)) r = 0.0f;  // 10.0541954 <= x <= +Inf
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) r = x * 2.0f;                // NaN, quieted
    return r;
}

// exp(-x^2) with the sign of X, for the single A21/A24 methods.
double expSingle(double X, const double* T) {
    const double a = fabs(X);
    const double q = -(a * a);
    // Adding 1.5 * 2^52 rounds to an integer and leaves it in the low bits of y. For X = 1, q = -1
    // scales to -184.665, so m = -185 = -2 * 128 + 71: j = 71 picks the table entry, the bits
    // above j give the exponent -2, and r is about 0.0018.
    const double y = q * k128OverLn2 - kShifter;
    const double m = y + kShifter;
    const uint64_t yb = u64(y);
    const int j = int(yb & 0x7F);
    const uint64_t gb = ((yb << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull;
    // g carries the sign of X, so for negative x the product is taken off the callers' b0 = 2,
    // which is erfc(-a) = 2 - erfc(a).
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
    // The exponent is built 20 too high and taken back by the factor 2^-20. At the cutoff |x| =
    // 10.054, n is 146 and the field here is 147 - 146 = 1, still a normal number, where 127 - 146
    // would be negative.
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
    // NaN passes this test too, as its pattern is larger, so the NaN line has to come after it.
    if (mag > 0x4120DDFCu) RE = 0.0f;
    float r = b0 + RE;
    if (mag > 0x7F800000u) r = x;
    return r;
}

float erfc32A21(float x, bool fast) {
    using namespace vyr::special;
    const double X = x;
    const double E = expSingle(X, erfcExp2Table_32f_A21);
    // Exponent and four fraction bits give 16 pieces per power of two, counted from 1 at 2^-6,
    // with piece 0 for all below. x = 1 gives (0x3F800000 - 0x3C780000) >> 19 = 97.
    int32_t d = int32_t(u32(x) & 0x7FF80000u) - 0x3C780000;
    int k = d < 0 ? 0 : d >> 19;
    // Piece 150 would begin at 10.5, where fixes21 replaces the result for either sign, so piece 0
    // is just a valid index. With fast there is no cap, and the caller must keep |x| below 10.5.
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
    // Large, NaN and tiny arguments go through the arithmetic as +0. For |x| < 2^-27 this gives
    // the final value, near 1, with b0 = 0 also for negative x because b0 is read from xs; the
    // others are replaced by fixes21.
    if (!fast && (mag > 0x4120DDFCu || mag < 0x32000000u)) xs = 0.0f;
    const double X = xs;
    const double E = expSingle(X, erfcExp2Table_32f_A24);
    // With two fraction bits there are four pieces per power of two from 0.25 up; x = 1 takes
    // piece 9, and t is measured from the point c[7] stored with the piece.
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
    // ah has 26 significant bits, so ah * ah is exact; the cross term and al * al go to ql. The
    // rounding error of a plain x * x would become a relative error of the exponential, and x * x
    // reaches about 741 here.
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
    // The exponent is biased by 0x499, 154 more than 1023, and the factor 2^-154 takes it back.
    // Near the cutoff the power is about 2^-1070, for which 1023 - 1070 gives no valid field,
    // while 1177 - 1070 = 107 does.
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
    // The negated comparison lets NaN take this branch as well; the next line then puts x back.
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
    // g takes the sign of X. For x >= 0 the result is 1 - Q; for negative x b0 is 0 and Q is
    // negative, so 0 - Q is the lower tail itself, with no cancellation.
    const double g = db((((u64(s) << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull) |
                        (u64(X) & 0x8000000000000000ull));
    const double p = level == 11 ? ((r * 0.16666666666666666 + 0.5) * r + 1.0) * r + 1.0
                                 : (((r * 0.041666666666666664 + 0.16666666666666666) * r + 0.5) * r + 1.0) * r + 1.0;
    const double E = (p * T[j]) * g;
    double P;
    if (level == 24) {
        // The subtraction is unsigned, so a small |x| wraps to a large index: 0.1 gives 2043, and
        // the test below sends it to piece 0 along with |x| >= 16.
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
    // The NaN comes back quieted and with its sign cleared, whatever b0 - Q gave.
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
    // The same wrap as in cdfNorm32, on the high word. Piece 30 would begin at 40, which is past
    // -L, and an x that large has its Q cleared below.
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

// ------------------------------------------------------------ Erf
using namespace vyr::special;

float erf32A11(float x) {
    static const float c[8] = {-4.54096636e-07f, 1.8851184e-05f, -0.000338306971f, 0.00348945451f,
                               -0.0233523212f,   0.109078117f,   -0.374492258f,    1.12825274f};  // c7 .. c0
    const uint32_t mag = u32(x) & 0x7FFFFFFFu;
    // Adding 0x7FFFFF folds two tests into one: |x| > 3 up to infinity gives plus or minus 1,
    // since infinity reaches 0x7FFFFFFF, while a NaN overflows to a negative number and goes on
    // through the polynomial, which returns NaN.
    if (int32_t(mag + 0x007FFFFFu) > int32_t(0x40BFFFFFu)) return fl(u32(1.0f) | (u32(x) & 0x80000000u));
    const float s = x * x;
    float p = c[0];
    for (int k = 1; k < 8; ++k) p = p * s + c[k];
    return p * x;
}

float erf32A21(float x) {
    const uint32_t b = u32(x) & 0x7FF80000u;
    if (int32_t(b) > int32_t(0x7F7FFFFF) || int32_t(b) < int32_t(0x20800000)) {
        if ((u32(x) & 0x7FFFFFFFu) == 0x7F800000u) return float(x < 0 ? -1.0 : 1.0);
        if ((u32(x) & 0x7FFFFFFFu) > 0x7F800000u) return x + x;
        return float(double(x) * 1.1283791670955126);
    }
    int32_t d = int32_t(b - 0x3CF80000u);
    d = d < 0 ? 0 : d > 0x03880000 ? 0x03880000 : d;
    const float* f = erfPieceTable_32f_A21[d >> 19];
    const float t = fabsf(x) - f[0];
    const float P = ((f[7] * t + f[6]) * t + f[5]) * t + f[4];
    // The linear coefficient is split over f[3] and f[4] and the constant over f[1] and f[2]. thi
    // has 12 significant bits; the small parts are summed first and the large f[1] comes last.
    const float thi = fl(u32(t) & 0xFFFFF000u);
    const float tlo = t - thi;
    float u = tlo * f[3] + P * t;
    u = u + f[2];
    u = thi * f[3] + u;
    const float r = u + f[1];
    return fl(u32(r) | (u32(x) & 0x80000000u));
}

namespace {
// The per-element routine of the double Erf.
double erfSpecial64(double x) {
    const uint64_t b = u64(x), mag = b & 0x7FFFFFFFFFFFFFFFull;
    const bool neg = b >> 63;
    if ((mag >> 52) == 2047) return mag == 0x7FF0000000000000ull ? (neg ? -1.0 : 1.0) : x + x;
    if (mag == 0) return neg ? -0.0 : 0.0;
    const double k2 = 1.1283791670955126, hi = 1.1283791661262512, lo = 9.6926135319303384e-10;
    const double up = 0x1p200, down = 0x1p-200, split = 134217729.0;
    // Under 2^-1034 the result has so few bits that the rounded constant is enough. Larger x is
    // scaled by 2^200, out of the subnormal range, and multiplied by the pair hi + lo.
    if (mag < 0x0000010000000000ull) return x * k2;
    const double a = x * up;
    const double w = a * split;
    const double ahi = w - (w - a), alo = a - ahi;
    // This bound is where 2x / sqrt(pi) reaches the smallest normal number. Under it the result is
    // subnormal, so p is split again: phi has at most 26 bits and phi * down is exact, which
    // leaves the rounding to the small second term.
    if (mag < 0x000E2DFC48DA77B5ull) {
        const double slo = (ahi * lo + alo * lo) + hi * alo;
        const double p = ahi * hi;
        const double wp = p * split;
        const double phi = wp - (wp - p), plo = p - phi;
        return phi * down + (plo + slo) * down;
    }
    return ((((ahi * lo + alo * lo) + hi * alo) + hi * ahi)) * down;
}
// The record of the double Erf and its t, or null for a flagged element.
const double* erfRecord64(double x, double* t) {
    // Exponent and three fraction bits give eight pieces per power of two from 0.125 up; x = 1
    // takes piece 25, and finite |x| >= 6 share piece 45. Under 2^-512, and for infinity and NaN,
    // null sends the caller to erfSpecial64 and t stays unset.
    const int32_t h = int32_t((u64(x) >> 32) & 0x7FFE0000u);
    if (h > 0x7FEFFFFF || h < 0x1FF00000) return nullptr;
    int32_t d = h - 0x3FBE0000;
    d = d < 0 ? 0 : d > 0x005A0000 ? 0x005A0000 : d;
    const double* f = erfPieceTable_64f_A26[d >> 17];
    *t = fabs(x) + f[12];
    return f;
}
}  // namespace

double erf64A26(double x) {
    double t;
    const double* f = erfRecord64(x, &t);
    if (!f) return erfSpecial64(x);
    // The coefficients run from f[11] down to f[1]; f[0], the low part of the constant, is used by
    // erf64A53 alone.
    double p = f[11];
    for (int k = 9; k >= 0; --k) p = p * t + f[k + 1];
    return db(u64(p) | (u64(x) & 0x8000000000000000ull));
}

double erf64A53(double x) {
    double t;
    const double* f = erfRecord64(x, &t);
    if (!f) return erfSpecial64(x);
    double Q = f[11];
    for (int k = 9; k >= 2; --k) Q = Q * t + f[k + 1];
    const double q2 = (Q * t) * t;
    const double c0 = f[1], c1 = f[2];
    // Both high parts have at most 21 significant bits, so c1hi * thi is exact.
    const double c1hi = db(u64(c1) & 0xFFFFFFFF00000000ull), c1lo = c1 - c1hi;
    const double thi = db(u64(t) & 0xFFFFFFFF00000000ull), tlo = t - thi;
    const double p = c1hi * thi;
    const double S = p + c0;
    // a and e recover the rounding error of p + c0, whichever of the two is larger.
    const double a = p - S;
    const double e = (c0 + a) + (p - (S + a));
    double low = c1lo * thi + (c1hi * tlo + c1lo * tlo);
    low = low + q2;
    low = low + f[0];
    low = low + e;
    return db(u64(S + low) | (u64(x) & 0x8000000000000000ull));
}

// ------------------------------------------------------------ inverses
namespace {
// Cutting to 12 of 24 bits, or to 26 of 53 in M64, makes the product of two such high parts exact,
// which the last line of each core relies on for ghi * zhi.
float H32(float v) { return fl(u32(v) & 0xFFFFF000u); }
double M64(double v) { return db(u64(v) & 0xFFFFFFFFF8000000ull); }
// The two products differ by a, but both are rounded to a unit about 2^36 times coarser than that
// of a, so the difference is a with roughly its top 17 bits. Simplifying the expression would undo
// the split.
double split17hi(double a) { return a * 103079215105.0 - a * 103079215104.0; }

// The single tables of one family.
struct Tables32 {
    const float (*a11)[2];
    const float (*a21)[4];
    const float (*a24)[8];
};
struct Tables64 {
    const double (*a26)[4];
    const double (*a50)[12];
    const double (*a53)[17];
};
const Tables32 kErfInv32 = {erfInvPieceTable_32f_A11, erfInvPieceTable_32f_A21, erfInvPieceTable_32f_A24};
const Tables32 kErfcInv32 = {erfcInvPieceTable_32f_A11, erfcInvPieceTable_32f_A21, erfcInvPieceTable_32f_A24};
const Tables32 kCdfInv32 = {cdfNormInvPieceTable_32f_A11, cdfNormInvPieceTable_32f_A21,
                            cdfNormInvPieceTable_32f_A24};
const Tables64 kErfInv64 = {erfInvPieceTable_64f_A26, erfInvPieceTable_64f_A50, erfInvPieceTable_64f_A53};
const Tables64 kErfcInv64 = {erfcInvPieceTable_64f_A26, erfcInvPieceTable_64f_A50, erfcInvPieceTable_64f_A53};
const Tables64 kCdfInv64 = {cdfNormInvPieceTable_64f_A26, cdfNormInvPieceTable_64f_A50,
                            cdfNormInvPieceTable_64f_A53};

// The core's operands: y (with its rounding error ylo when hasYlo), the
// multiplier z with its split zhi + zlo, and whether y = 1 (record 0, t = 0).
template <class T>
struct Core {
    T y, ylo, z, zhi, zlo;
    bool hasYlo, one;
};

float core32(const Tables32& tb, int level, const Core<float>& o) {
    const uint32_t yb = u32(o.y);
    if (level == 11) {
        // Pieces count down from y = 1, 16 to a power of two: y just under 1 has 0x3F7FFFFF >> 19
        // = 2031 and takes piece 0, y = 0.5 has 2016 and takes piece 15 with t = 1 - 1.03125 =
        // -0.03125. y = 1 would give -1, which is why o.one is tested.
        const int k = o.one ? 0 : 2031 - int(yb >> 19);
        const float t = o.one ? 0.0f : fl((yb & 0x0007FFFFu) | 0x3F800000u) - 1.03125f;
        const float* c = tb.a11[k];
        return (c[1] * t + c[0]) * o.z;
    }
    const int k = o.one ? 0 : 1015 - int(yb >> 20);
    const float t = o.one ? 0.0f : fl((yb & 0x000FFFFFu) | 0x3F800000u) - 1.0625f;
    if (level == 21) {
        const float* c = tb.a21[k];
        return (((c[3] * t + c[2]) * t + c[1]) * t + c[0]) * o.z;
    }
    const float* c = tb.a24[k];  // c0lo c1lo c2 c3 c4 c5 c0hi c1hi
    const float thi = H32(t);
    float tl = t - thi, T = t;
    if (o.hasYlo) {
        // scale is the inverse of the power of two in y, so tc is the rounding error of y in the
        // units of t.
        const float scale = fl(0x7F000000u - (yb & 0x3F800000u));
        const float tc = o.ylo * scale;
        tl = (t - thi) + tc;
        T = t + tc;
    }
    const float P = ((((c[5] * T + c[4]) * T + c[3]) * T + c[2]) * T + c[1]) * T + c[0];
    // S serves to choose ghi, the top 12 bits of the polynomial; glo is then summed afresh from
    // the parts, so it also holds what rounding S lost.
    const float S = ((P + c[7] * tl) + c[7] * thi) + c[6];
    const float ghi = H32(S);
    const float glo = ((c[6] - ghi) + c[7] * thi) + (P + c[7] * tl);
    return ghi * o.zhi + (ghi * o.zlo + glo * o.z);
}

double core64(const Tables64& tb, int level, const Core<double>& o) {
    const uint64_t yb = u64(o.y);
    const uint32_t hi = uint32_t(yb >> 32);
    if (level == 26) {
        const int k = o.one ? 0 : 16367 - int(hi >> 16);
        const double t = o.one ? 0.0 : db((yb & 0x0000FFFFFFFFFFFFull) | 0x3FF0000000000000ull) - 1.03125;
        const double* c = tb.a26[k];
        return (((c[3] * t + c[2]) * t + c[1]) * t + c[0]) * o.z;
    }
    // Four pieces to a power of two, centred at 1.125: y just under 1 has 4091 and takes piece 0,
    // y = 0.5 has 4088 and takes piece 3.
    const int k = o.one ? 0 : 4091 - int(hi >> 18);
    const double t = o.one ? 0.0 : db((yb & 0x0003FFFFFFFFFFFFull) | 0x3FF0000000000000ull) - 1.125;
    if (level == 50) {
        const double* c = tb.a50[k];
        double g = c[11];
        for (int i = 10; i >= 0; --i) g = g * t + c[i];
        return g * o.z;
    }
    const double* c = tb.a53[k];  // c0lo c1lo c2 .. c14 c0hi c1hi
    const double thi = M64(t);
    double T = t, tl = t - thi;
    if (o.hasYlo) {
        const double scale = db(0x7FE0000000000000ull - (yb & 0x3FF0000000000000ull));
        T = t + o.ylo * scale;
        tl = T - thi;
    }
    double P = c[14];
    for (int i = 13; i >= 2; --i) P = P * T + c[i];
    P = P * T + c[1];
    P = P * T + c[0];
    const double ghi = M64(c[16] * thi + c[15]);
    const double glo = (((c[15] - ghi) + c[16] * thi) + c[16] * tl) + P;
    return ghi * o.zhi + (ghi * o.zlo + glo * o.z);
}

// The tail kernel: exponent offsets for a normal and for a rescaled
// subnormal argument, and the kernel's own tables.
double tailKernel(double p, int offNormal, int offSub, const TailLogEntry* logT, const double (*poly)[16]) {
    uint32_t hi = uint32_t(u64(p) >> 32);
    int off = offNormal;
    if (hi < 0x00100000u) {
        // A subnormal p has no exponent to read. Setting the exponent field of 1 and subtracting 1
        // multiplies it by 2^1022 exactly; the smallest one becomes 2^-52, whose field 971 with
        // the offset -2045 gives e = -1074 in erfcInvTail.
        p = db(u64(p) | 0x3FF0000000000000ull) - 1.0;
        hi = uint32_t(u64(p) >> 32);
        off = offSub;
    }
    const int e = int(hi >> 20) + off;
    const double m = db((u64(p) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    // The top eight fraction bits pick rhi, near 1/m, and the matching logarithm. The low half of
    // rhi is empty, so mhi * rhi is exact, and u = m * rhi - 1 is small.
    const TailLogEntry& L0 = logT[(hi >> 12) & 0xFF];
    const double rhi = db(uint64_t(L0.rhiHigh) << 32), lnhi = db(uint64_t(L0.lnhiHigh) << 32), lnlo = L0.lnlo;
    const double mhi = split17hi(m), mlo = m - mhi;
    const double a1 = mhi * rhi - 1.0, a2 = mlo * rhi;
    const double u = a1 + a2;
    const double q2 = -0.5, q3 = 0.33333333333145093, q4 = -0.2499999999965227, q5 = 0.20000103714740713,
                 q6 = -0.1666678766814359;
    const double u2 = u * u;
    const double A = q6 * u + q5, B = q3 * u + q2;
    const double Cc = A * u + q4;
    const double D = Cc * u2 + B;
    const double E = D * u2;
    const double ln2hi = 0.69314718036912382, ln2lo = 1.9082149292705877e-10;
    // H collects the large parts of the logarithm and Lw the small ones. Their negated sum N is
    // kept as a short Nhi and a remainder Nlo, so that sq * Nhi below is exact.
    const double H = (lnhi + double(e) * ln2hi) + a1;
    const double Lw = (lnlo + double(e) * ln2lo) + (a2 + E);
    const double Hhi = split17hi(H);
    const double Nhi = -Hhi, Nlo = -((H - Hhi) + Lw);
    const double N = Nhi + Nlo;
    const double r0 = 1.0 / sqrt(N);
    const double r0hi = split17hi(r0), r0lo = r0 - r0hi;
    const double sq = r0hi * r0hi;
    // eps is 1 - r0 * r0 * N worked out in parts, and half of eps * r0 is one Newton correction to
    // the inverse square root. r0hi + rlo then holds it beyond double precision, and S is minus
    // the square root of N.
    const double eps = (1.0 - sq * Nhi) - (sq * Nlo + (r0hi * r0lo + r0lo * r0) * N);
    const double rlo = r0lo + (eps * r0) * 0.5;
    const double Shi = -(r0hi * Nhi), Slo = -(r0hi * Nlo + rlo * N);
    const double S = Shi + Slo;
    // Pieces are 1/128 wide in the inverse root: N = 36 gives r0 = 0.16667, k = 21 and s = 0.16667
    // - 0.16406 = 0.0026.
    const int k = int(r0hi * 128.0);
    const double s = r0hi + double(k) * -0.0078125;
    const double v = s + rlo;
    const double* c = poly[k];  // c0lo c1lo c2 .. c12 c0hi c1hi 0
    const double v2 = v * v, v4 = v2 * v2, v8 = v4 * v4;
    const double Q = (((c[12] * v + c[11]) * v2 + (c[10] * v + c[9])) * v8) +
                     ((((c[8] * v + c[7]) * v2 + (c[6] * v + c[5])) * v4) + ((c[4] * v + c[3]) * v2 + (c[2] * v + c[1])));
    const double Qv = Q * v;
    const double a = c[14] * s, b = c[14] * rlo + c[0];
    const double G = c[13] + (a + b);
    const double Ghi = split17hi(G);
    const double Glo = (((c[13] - Ghi) + a) + b) + Qv;
    return Ghi * Shi + (Ghi * Slo + Glo * S);
}
}  // namespace

float erfInv32(int level, float x) {
    const uint32_t a = u32(x) & 0x7FFFFFFFu;
    if (a >= 0x33800000u && a < 0x3F800000u) {  // 2^-24 itself keeps the table value
        // The rounding error of y goes along as ylo, and the sign travels in z = x. From 2^-24 up
        // y stays below 1 in round-to-nearest, so the piece index does not go negative.
        const float ax = fabsf(x), y = 1.0f - ax;
        const float zhi = H32(x);
        return core32(kErfInv32, level, {y, (1.0f - y) - ax, x, zhi, x - zhi, true, false});
    }
    if (a < 0x3F800000u) return a == 0 ? x : float(double(x) * 0.88622692545275805);
    if (a == 0x3F800000u) return x < 0 ? -INFINITY : INFINITY;
    if (a > 0x7F800000u) return x + x;
    return fl(0xFFC00000u);
}

double erfInv64(int level, double x) {
    const uint64_t mag = u64(x) & 0x7FFFFFFFFFFFFFFFull;
    const int32_t h = int32_t(mag >> 32);
    if (h > 0x3CA00000 && h < 0x3FF00000) {
        const double ax = fabs(x), y = 1.0 - ax;
        const double zhi = M64(x);
        return core64(kErfInv64, level, {y, (1.0 - y) - ax, x, zhi, x - zhi, true, false});
    }
    if ((mag >> 52) == 2047) return mag > 0x7FF0000000000000ull ? x + x : db(0xFFF8000000000000ull);
    // The core has taken the range up to 1, so what passes this test has |x| >= 1: exactly 1 gives
    // an infinity of its sign, more gives NaN.
    if (mag >= 0x3DC0000000000000ull)  // 2^-35
        return mag == 0x3FF0000000000000ull ? (x < 0 ? -INFINITY : INFINITY) : db(0xFFF8000000000000ull);
    if (mag == 0) return x;
    // chi has 11 bits and xh about 17, so a is exact; c takes the rest of the product with
    // sqrt(pi)/2. The scale 2^256 keeps these parts clear of the subnormal range.
    const double chi = 0.88623046875, clo = -3.5432972419863509e-06;
    const double xs = x * 0x1p256;
    const double xh = split17hi(xs), xl = xs - xh;
    const double a = chi * xh;
    const double c = xs * clo + chi * xl;
    const double r = a + c;
    if (fabs(r) >= 0x1p-766) return r * 0x1p-256;
    // The result would be subnormal. Adding C makes one unit of the sum 2^-818, which is 2^-1074
    // once scaled back, so f is rounded at the right bit and its fraction bits are the result. In
    // round-to-nearest the smallest positive x gives r = 0.886 such units, f one unit above C, and
    // x itself as the answer.
    const double C = x < 0 ? -0x1p-766 : 0x1p-766;
    const double q = r + C;
    const double qh = split17hi(q);
    const double f = qh + (c + (a - (qh - C)));
    return db(u64(f) & 0x800FFFFFFFFFFFFFull);
}

double erfcInvTail(double p) { return tailKernel(p, -1023, -2045, erfcInvTailLog_64f, erfcInvTailTable_64f); }
double cdfNormInvTail(double p) {
    // The offsets are one higher than for erfc, which adds one ln 2: the lower tail p corresponds
    // to erfc at 2p.
    return tailKernel(p, -1022, -2044, cdfNormInvTailLog_64f, cdfNormInvTailTable_64f);
}

float erfcInv32(int level, float x) {
    const uint32_t b = u32(x);
    // The added constant makes one signed test of 2^-24 <= x < 2: 0x33800000 becomes 0x80000000,
    // the smallest int32_t, and 0x40000000 becomes the bound itself.
    if (int32_t(b + 0x4C800000u) < int32_t(0x8C800000u)) {
        const float y = b < 0x3F800000u ? x : 2.0f - x;
        // x - 1 can round when x is small, so the low part is taken from x and not from w. y needs
        // no correction, since 2 - x is exact for 1 <= x < 2.
        const float w = x - 1.0f;
        const float whi = H32(w);
        return core32(kErfcInv32, level, {y, 0.0f, w, whi, x - (whi + 1.0f), false, x == 1.0f});
    }
    // Between 0 and 2 just the values below 2^-24 are left; b = 0 wraps to the largest value and
    // fails the test.
    if (b - 1u < 0x3FFFFFFFu) return float(erfcInvTail(double(x)));
    if ((b & 0x7FFFFFFFu) == 0) return INFINITY;
    if (b == 0x40000000u) return -INFINITY;
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) return x * x;
    return fl(0xFFC00000u);
}

double erfcInv64(int level, double x) {
    const uint64_t u = u64(x);
    // s marks a nonzero low word. Joined to the high word it keeps the tests below right: the
    // smallest subnormal has h = 0 but hs = 1 and goes to the tail, and a value just over 2
    // differs from 0x40000000 and ends as NaN.
    const uint32_t h = uint32_t(u >> 32), s = uint32_t(u) != 0;
    if (int32_t(h + 0x43600000u) < int32_t(0x83600000u)) {
        const double y = h < 0x3FF00000u ? x : 2.0 - x;
        const double w = x - 1.0;
        const double whi = M64(w);
        return core64(kErfcInv64, level, {y, 0.0, w, whi, x - (whi + 1.0), false, x == 1.0});
    }
    const uint32_t hs = h | s, as = (h & 0x7FFFFFFFu) | s;
    if (hs - 1u < 0x3FFFFFFFu) return erfcInvTail(x);
    if (as == 0) return INFINITY;
    if (hs == 0x40000000u) return -INFINITY;
    if (as > 0x7FF00000u) return x * x;
    return db(0xFFF8000000000000ull);
}

float cdfNormInv32(int level, float p) {
    const uint32_t b = u32(p);
    // Accepts 2^-25 <= p < 1, so that d = 2p starts at 2^-24 as the argument of erfcInv32's core
    // does.
    if (int32_t(b + 0x4D000000u) < int32_t(0x8C800000u)) {
        const bool lower = int32_t(b) < 0x3F000000;
        const float d = p + p, z = d - 1.0f;
        // p = 0.25 and p = 0.75 both give y = 0.5, and so the same piece and t; z is -0.5 for one
        // and 0.5 for the other, which gives the results opposite signs.
        const float y = lower ? d : 2.0f - d;
        const float zhi = H32(z);
        return core32(kCdfInv32, level, {y, 0.0f, z, zhi, d - (zhi + 1.0f), false, p == 0.5f});
    }
    if (b - 1u < 0x3F7FFFFFu) return float(cdfNormInvTail(double(p)));
    // The tests of b separate a zero of either sign, which gives -INFINITY, from p = 1.
    if ((b & 0x7FFFFFFFu) == 0 || b == 0x3F800000u) return (b < 0x3F000000u || (b >> 31)) ? -INFINITY : INFINITY;
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) return p * p;
    return fl(0xFFC00000u);
}

double cdfNormInv64(int level, double p) {
    const uint64_t u = u64(p);
    const uint32_t h = uint32_t(u >> 32), s = uint32_t(u) != 0;
    // The range here is 2^-54 <= p < 1, and s works as in erfcInv64.
    if (int32_t(h + 0x43700000u) < int32_t(0x83600000u)) {
        const bool lower = int32_t(h) < 0x3FE00000;
        const double d = p + p, z = d - 1.0;
        const double y = lower ? d : 2.0 - d;
        const double zhi = M64(z);
        return core64(kCdfInv64, level, {y, 0.0, z, zhi, d - (zhi + 1.0), false, p == 0.5});
    }
    const uint32_t a = h | s, as = (h & 0x7FFFFFFFu) | s;
    if (a - 1u < 0x3FEFFFFFu) return cdfNormInvTail(p);
    if (as == 0 || a == 0x3FF00000u) return (h < 0x3FE00000u || (h >> 31)) ? -INFINITY : INFINITY;
    if (as > 0x7FF00000u) return p * p;
    return db(0xFFF8000000000000ull);
}

}  // namespace models
}  // namespace vyrtest
