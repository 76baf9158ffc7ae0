// Scalar models of the trigonometric and inverse trigonometric methods (see
// trig_models.h).  Each function follows its method step by step; nothing
// here is taken from the library's sources.
#include "support/trig_models.h"

#include <immintrin.h>
#include <math.h>
#include <string.h>

namespace trigmodel {

namespace {

// The four casts copy bytes with memcpy, which is well defined where a pointer cast would break
// the aliasing rules. NaN, -0 and exact constants depend on bits, not values.
double d64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint64_t b64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t b32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

// The processor's single-precision reciprocal estimate of v.
float rcpEstimate(float v) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v))); }

}  // namespace

// ------------------------------------------------------------- sine, A26

double sin64A26(double x, uint64_t c2Bits) {
    const double invPi = d64(0x3FD45F306DC9C883);
    // 1.5 * 2^52: a sum with it has unit spacing, so under round-to-nearest t holds the nearest
    // integer n in its low bits and t - shifter gives n back as a double.
    const double shifter = d64(0x4338000000000000);
    // Pi in three parts. p1 and p2 end in zero bits, so n * p1 and n * p2 are exact over the fast
    // range and only the last product rounds.
    const double p1 = d64(0x400921FB40000000), p2 = d64(0x3E84442D00000000), p3 = d64(0x3D08469898CC5170);
    const double c1 = d64(0xBFC55554BC836587), c2 = d64(c2Bits), c3 = d64(0xBF29F6FFEEA73463),
                 c4 = d64(0x3EC5DBDF0E4C7DEE);
    const uint64_t sign = b64(x) & 0x8000000000000000ull;
    const double a = d64(b64(x) & 0x7FFFFFFFFFFFFFFFull);
    const double t = a * invPi + shifter;
    const double n = t - shifter;
    const bool odd = (b64(t) & 1) != 0;
    double r = a - n * p1;
    r = r - n * p2;
    r = r - n * p3;
    // sin(n*pi + r) is -sin(r) for odd n. For x = 3, n = 1 and r = -0.1416, so rs = 0.1416 and the
    // result is about 0.1411. The polynomial sees only r * r, so negating r here is enough.
    const double rs = odd ? -r : r;
    const double z = r * r;
    double p = c4 * z + c3;
    p = p * z + c2;
    p = p * z + c1;
    const double res = ((p * z) * rs) + rs;
    return d64(b64(res) ^ sign);
}

// ------------------------------------------------------------- reduction

int reduceCodyWaite(double x, double out[2], int lastRegimeA) {
    const double fourOverPi = d64(0x3FF45F306DC9C883);
    const double P[4] = {d64(0x3FE921FB54000000), d64(0x3E010B4612000000), d64(0xBC2676733C000000),
                         d64(0x3A61701B839A2520)};
    // Five parts with a shorter head than P, so that N * Q[0] stays exact for the larger N of this
    // regime.
    const double Q[5] = {d64(0x3FE921FA00000000), d64(0x3EA5444300000000), d64(0xBD373DCA00000000),
                         d64(0xBBF3B39A00000000), d64(0x3A845C06E0E68948)};
    const uint64_t bx = b64(x);
    const int e = int((bx >> 52) & 0x7FF);
    const bool negative = (bx >> 63) != 0;
    const double a = d64(bx & 0x7FFFFFFFFFFFFFFFull);
    // n = floor(a * 4/pi) from the top 32 significand bits of the product.
    const double t = a * fourOverPi;
    const uint64_t bt = b64(t);
    const int E = int((bt >> 52) & 0x7FF) - 1023;
    const uint64_t sig = (bt & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
    // The shift keeps the E + 1 integer bits of t. For a = 4, t = 5.09 and E = 2, so a shift by 29
    // leaves binary 101, n = 5.
    const int32_t n = int32_t(uint32_t(sig >> 21) >> (31 - E));
    // N is n rounded up to even, so N * pi/4 is a whole number of quarter turns, equal to half *
    // pi/2 below. With a = 4, N = 6, half = 3 and the remainder is about -0.712.
    const double N = double(n + (n & 1));
    double hi, lo;
    if (e <= lastRegimeA) {
        const double u1 = a - N * P[0];
        const double u2 = u1 - N * P[1];
        // What rounding dropped from u2, to be added back through lo. The grouping is essential:
        // simplified algebraically, the expression is zero.
        const double err1 = (u1 - u2) - N * P[1];
        const double u3 = u2 - N * P[2];
        const double err2 = (u2 - u3) - N * P[2];
        hi = u3;
        lo = (err1 + err2) - N * P[3];
    } else {
        const double u1 = a - N * Q[0];
        const double u2 = u1 - N * Q[1];
        const double err1 = (u1 - u2) - N * Q[1];
        const double u3 = u2 - N * Q[2];
        const double err2 = (u2 - u3) - N * Q[2];
        // Folds the collected errors into the head before the fourth part comes off; e1 keeps what
        // this sum itself loses.
        const double d = (err1 + err2) + u3;
        const double e1 = (u3 - d) + (err1 + err2);
        const double u4 = d - N * Q[3];
        const double err3 = (d - u4) - N * Q[3];
        hi = u4;
        lo = (e1 + err3) - N * Q[4];
    }
    const double sigma = negative ? -1.0 : 1.0;
    const double sl = sigma * lo, sh = sigma * hi;
    // Renormalises the pair so that out[1] is the rounding error of out[0]. This order of
    // subtraction needs |sh| >= |sl|.
    const double rHi = sl + sh;
    out[0] = rHi;
    out[1] = sl + (sh - rHi);
    const int32_t half = (n + 1) >> 1;
    // The mask gives the quadrant modulo 4 for negative x too: x = -4 has half = 3, and -3 & 3 =
    // 1.
    return int((negative ? -half : half) & 3);
}

// ------------------------------------------------------------- arc sine, arc cosine, A21

namespace {

// Shared by both arc functions: a = |x|, w = (1 - a) / 2, s the polynomial's argument, and Q the
// correction with asin(v) about v + v * Q for v * v = s.
struct Reduced32 {
    float a, w, s, Q;
};

Reduced32 reduce32A21(float x, uint32_t a4Bits, bool acosForm) {
    const float a4 = f32(a4Bits), a3 = f32(0x3CC32A6B), a2 = f32(0x3D3A9AB4), a1 = f32(0x3D997C12),
                a0 = f32(0x3E2AAAFF);
    Reduced32 r;
    r.a = f32(b32(x) & 0x7FFFFFFFu);
    r.w = acosForm ? (-r.a) * 0.5f + 0.5f : 0.5f - 0.5f * r.a;
    const float x2 = x * x;
    // x2 < w holds just where |x| < 0.5, apart from rounding, so s stays within 0.25: x = 0.3
    // takes 0.09, x = 0.8 takes w = 0.1. A NaN fails the comparison and passes on through w.
    r.s = x2 < r.w ? x2 : r.w;
    const float s = r.s;
    r.Q = ((((a4 * s + a3) * (s * s)) + (a2 * s + a1)) * s + a0) * s;
    return r;
}

}  // namespace

float asin32A21(float x, uint32_t a4Bits) {
    const Reduced32 R = reduce32A21(x, a4Bits, false);
    // The negated comparison sends NaN to the root branch, which uses asin(a) = pi/2 - 2
    // asin(sqrt(w)). For x = 0.8, r = 0.6325 and the result is 1.5708 - 0.6435 = 0.9273.
    const bool root = !(R.a < 0.5f);
    const float q = sqrtf(R.w);
    const float r = q + q;
    const float t = root ? -r : R.a;
    const float B = root ? f32(0x3FC90FDB) : 0.0f;
    const float v = (R.Q * t + t) + B;
    return f32(b32(v) ^ (b32(x) & 0x80000000u));
}

float acos32A21(float x, uint32_t a4Bits) {
    const Reduced32 R = reduce32A21(x, a4Bits, true);
    // Complements the choice of s in reduce32A21, so the polynomial's argument and the branch
    // agree. A NaN takes the non-root branch here and still reaches the result through t.
    const bool root = x * x >= R.w;
    const float q = sqrtf(R.w);
    const float r = q + q;
    const uint32_t S = b32(x) & 0x80000000u;
    const float t = f32(b32(root ? r : -R.a) ^ S);
    // Without the root the result is pi/2 - asin(x). With it, positive x gives 2 asin(sqrt(w)) and
    // negative x gives pi minus that: x = -0.8 yields 3.1416 - 0.6435 = 2.4981.
    const float C = !root ? f32(0x3FC90FDB) : (S ? f32(0x40490FDB) : 0.0f);
    return C + (R.Q * t + t);
}

// ------------------------------------------------------------- two-argument arc tangent, A11

float atan2_32fA11(float y, float x, bool tieToFirst) {
    const float c0 = f32(0x3F7FF145), c1 = f32(0xBEA6A8A3), c2 = f32(0x3E1E481B), c3 = f32(0xBD324820);
    const float ay = f32(b32(y) & 0x7FFFFFFFu), ax = f32(b32(x) & 0x7FFFFFFFu);
    const bool first = tieToFirst ? ay <= ax : ay < ax;
    // The larger magnitude becomes the divisor, keeping |t| at about 1 or less. When swapped,
    // atan(ay/ax) = pi/2 - atan(ax/ay), hence the minus sign and the base.
    const float num = first ? ay : -ax;
    const float den = first ? ax : ay;
    const float base = first ? 0.0f : f32(0x3FC90FDB);
    const float r0 = rcpEstimate(den);
    // One Newton step, which roughly squares the estimate's relative error. A true division would
    // give other bits.
    const float r = (2.0f - den * r0) * r0;
    const float t = num * r;
    const float s = t * t;
    const float s2 = s * s;
    const float P = (c3 * s2 + c1) * s + (c2 * s2 + c0);
    float a = P * t + base;
    // Left half-plane: pi - a, with a made negative by its sign bit. For y = 1, x = -2, a = 0.4636
    // gives 2.6779.
    if (b32(x) & 0x80000000u) a = f32(b32(a) | 0x80000000u) + f32(0x40490FDB);
    return f32((b32(a) & 0x7FFFFFFFu) | (b32(y) & 0x80000000u));
}

// ------------------------------------------------------------- arc tangent, A53

double atan64A53(double x, int32_t thresholdShift, bool strict) {
    const int32_t T[4] = {0x3FDC0000, 0x3FE60000, 0x3FF30000, 0x40038000};
    const double c[5] = {1.0, 1.5, 1.0, 0.5, 0.0};
    // A zero mask for row 0 turns n / d into -1 / a; the other rows give (a - c) / (1 + c * a),
    // and row 4, with c = 0, leaves a itself.
    const uint64_t mask[5] = {0, ~0ull, ~0ull, ~0ull, ~0ull};
    const double hiPart[5] = {d64(0x3FF921FB54442D18), d64(0x3FEF730BD281F69B), d64(0x3FE921FB54442D18),
                              d64(0x3FDDAC670561BB4F), 0.0};
    const double loPart[5] = {d64(0x3C91A62633145C07), d64(0x3C7007887AF0CBBD), d64(0x3C81A62633145C07),
                              d64(0x3C7A2B7F222F65E2), 0.0};
    const double dk[11] = {d64(0xBFD5555555555509), d64(0x3FC999999998E492), d64(0xBFC2492491FDFC9C),
                           d64(0x3FBC71C6FD40E520), d64(0xBFB745CDAE905490), d64(0x3FB3B0F1459B9FD4),
                           d64(0xBFB10D58403897A0), d64(0x3FADDD7216B6A1B8), d64(0xBFA9785816AC714D),
                           d64(0x3FA2AD8F0C29B3CB), d64(0xBF90A0140B247B6E)};
    const uint64_t sgn = b64(x) & 0x8000000000000000ull;
    const double a = d64(b64(x) & 0x7FFFFFFFFFFFFFFFull);
    const int32_t h = int32_t(uint32_t(b64(a) >> 32));
    int k = 4;
    // Each threshold passed lowers k by one. For a = 1 the first two are passed, so k = 2, t = 0
    // and the result is pi/4. Only the high word is compared, so low-word bits never move an input
    // across a threshold.
    for (int32_t t : T) k -= strict ? (h > t + thresholdShift) : (h >= t + thresholdShift);
    const double n = d64(b64(a) & mask[k]) - c[k];
    const double d = c[k] * a + d64(mask[k] & b64(1.0));
    const double t = n / d;
    const double s = t * t, q = s * s;
    const double A = ((((dk[10] * q + dk[8]) * q + dk[6]) * q + dk[4]) * q + dk[2]) * q + dk[0];
    const double B = ((((dk[9] * q + dk[7]) * q + dk[5]) * q + dk[3]) * q + dk[1]) * q;
    const double w = A * s + B;
    // Adds from small to large, with hiPart + loPart = atan(c[k]), so the low part is not lost
    // against the head.
    const double res = (((w * t + loPart[k]) + t) + hiPart[k]);
    return d64(b64(res) | sgn);
}

// ------------------------------------------------------------- tangent

double tan64HalfPi(double x, bool a50, TanMiss miss) {
    const double twoOverPi = d64(0x3FE45F306DC9C883), shifter = d64(0x4338000000000000);
    const double P1 = d64(0x3FF921FB40000000), P2 = d64(0x3E74442D00000000);
    const double P3 = a50 ? d64(0x3CF8469880000000) : d64(0x3CF8469898CC5170);
    const double P4 = d64(0x3B78CC51701B839A);
    const uint64_t sgn = b64(x) & 0x8000000000000000ull;
    const double a = d64(b64(x) & 0x7FFFFFFFFFFFFFFFull);
    const double t = a * twoOverPi + shifter;
    const double n = t - shifter;
    double r = a - n * P1;
    r = r - n * P2;
    r = r - n * P3;
    double num, den;
    if (a50) {
        // u is squared before the fourth part of pi/2 comes off r. Swapping these two lines
        // changes result bits and gives the FourPartSquare near miss.
        double u = r * r;
        r = r - n * P4;
        if (miss == TanMiss::FourPartSquare) u = r * r;
        double p = d64(0xBEDF637DEA7C0B2C) * u + d64(0x3F66FC6FE2982A7B);
        p = p * u + d64(0xBFC06B97BF03648A);
        p = p * u + 1.0;
        num = r * p;
        double q = d64(0xBF2B525B10D0A168) * u + d64(0x3F97E7B68D9A55F3);
        q = q * u + d64(0xBFDD8B2134D70767);
        den = q * u + 1.0;
    } else {
        const double u = r * r;
        double p = d64(0x3F545C936ED9193A) * u + d64(0xBFC079FF5BF6A4DF);
        p = p * u + d64(0x3FF27E949512AA02);
        num = r * p;
        double q = d64(0x3F92E825CC67D220) * u + d64(0xBFE072E2E400EC37);
        den = q * u + d64(0x3FF27E949510E8DE);
    }
    // The parity of n is the lowest bit of t: t << 62 as a double is nonzero
    // (either sign) exactly for odd n.
    const double shifted = d64(b64(t) << 62);
    // The shift gives 2.0 for n = 1 and -0.0 for n = 2. As a double -0.0 equals zero and counts as
    // even, while its bits are nonzero, so OddByBits takes n = 2 for odd.
    const bool odd = miss == TanMiss::OddByBits ? b64(shifted) != 0 : shifted != 0.0;
    // An odd n uses tan(r + pi/2) = -1 / tan(r): the quotient is inverted here and the parity bit
    // supplies the minus below.
    const double q = odd ? den / num : num / den;
    return d64(b64(q) ^ ((b64(t) & 1) << 63) ^ sgn);
}

namespace {
double widenedRcp(double d) { return double(rcpEstimate(float(d))); }
}  // namespace

double tanFineFull(const TanFineRow& R, double sHi, double sLo, TanMiss miss) {
    const double dHi = R.f[0], dLo = R.f[1], pole = R.f[2], c0Hi = R.f[3], c0Lo = R.f[4], c1Hi = R.f[5],
                 c1Lo = R.f[6];
    const double* c = R.f + 5;  // c[2] .. c[7] = c2 .. c7
    const double s = sHi;
    const double d1 = dHi - sHi;
    // Keeps 26 significant bits of d1. Times the single-precision y0 the product fits in a double,
    // so eps carries no rounding error; dl picks up the bits cut off.
    const double dh = miss == TanMiss::UntruncatedPole ? d1 : d64(b64(d1) & 0xFFFFFFFFF8000000ull);
    const double dl = (((dHi - d1) - sHi) - sLo) + ((d1 - dh) + dLo);
    const double y0 = widenedRcp(dh);
    const double eps = 1.0 - dh * y0;
    const double y1 = (y0 + y0 * eps) * (1.0 + eps * eps);
    const double delta = dl * y1;
    // Correction with y0 + corr about 1 / (dh + dl), from the series 1 - delta + delta^2, where
    // delta = dl / dh and eps is the error of y0.
    const double corr = ((delta * delta) - (delta - eps)) * y1;
    const double pHead = y0 * pole, pCorr = corr * pole;
    const double a = c1Hi * s;
    const double A = c0Hi + a;
    const double errA = (c0Hi - A) + a;
    const double B = A + pHead;
    // Recovers the rounding error of B when |pHead| >= |A|; errA does the same for A when |c0Hi|
    // >= |a|.
    const double errB = (pHead - B) + A;
    const double L1 = (errA + pCorr) + errB;
    const double z = s * s;
    const double Q = ((c1Lo + c[2] * s) + z * (c[3] + c[4] * s)) + (z * z) * ((c[5] + c[6] * s) + c[7] * z);
    const double L2 = (c1Hi + c1Lo) * sLo + L1;
    if (miss == TanMiss::RegroupedSum) return (B + Q * s) + (c0Lo + L2);
    return B + (Q * s + (c0Lo + L2));
}

double tanFineShort(const TanFineRow& R, double sHi, double sLo, TanMiss miss) {
    const double dHi = R.f[0], pole = R.f[2], c0Hi = R.f[3], c1Hi = R.f[5], c1Lo = R.f[6];
    const double* c = R.f + 5;
    const double s = sHi + sLo;
    const double d = miss == TanMiss::ShortWithLow ? (dHi - s) + R.f[1] : dHi - s;
    const double y0 = widenedRcp(d);
    const double eps = 1.0 - d * y0;
    // Expands to y0 * (1 + eps + eps^2 + eps^3 + eps^4), written as a correction added to y0 so
    // that its rounding stays small.
    const double y = y0 + ((y0 * eps) * (1.0 + eps)) * (1.0 + eps * eps);
    const double z = s * s;
    const double Q = ((c1Lo + c[2] * s) + z * (c[3] + c[4] * s)) + (z * z) * ((c[5] + c[6] * s) + c[7] * z);
    return ((c0Hi + c1Hi * s) + pole * y) + s * Q;
}

double tan64A53(double x, const TanFineRow* table, TanMiss miss) {
    const double k256OverPi = d64(0x40545F306DC9C883), shifter = d64(0x4338000000000000);
    const double P1 = d64(0x3F8921FB54400000), P2 = d64(0x3D60B4611A600000), P3 = d64(0x3B33198A2E037073);
    const double t = x * k256OverPi + shifter;
    const double k = t - shifter;
    // The tangent repeats every pi, or 256 steps of pi/256, so the low eight bits of t pick the
    // record. Negative k wraps correctly: k = -1 gives 255, and x needs no separate sign handling.
    const uint32_t j = (uint32_t(b64(t)) & 0x1FFu) & 0xFFu;
    const double h = (x - k * P1) - k * P2;
    // What rounding took from h; together with the third part it becomes the low half of s.
    const double e = ((x - k * P1) - h) - k * P2;
    const double l = e - k * P3;
    const double sHi = h + l;
    const double sLo = l + (h - sHi);
    return tanFineFull(table[j], sHi, sLo, miss);
}

}  // namespace trigmodel
