/*
 * Recomputes complex quotients, magnitudes, arguments and an ordered subtraction one operation at
 * a time, to give the bits the tests expect. The quotient functions work on one pair, with
 * separate predicates that tell when the plain formula leaves the normal range. The array
 * functions for magnitude and argument repeat a block structure: a screen over a block picks the
 * fast formula or the fallback for the whole block, and leftovers are screened alone. Because the
 * rounding of each step counts, terms must not be regrouped or reordered.
 */
#include "support/cxarith_models.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace vyrtest::cxmodel {
namespace {

uint16_t cw() { uint16_t v; __asm__ volatile("fnstcw %0" : "=m"(v)); return v; }
void setCw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v)); }

// True for zeros and subnormals. A NaN compares false here and is caught by isBig instead.
template <class T>
bool isTiny(T v) { return fabs(v) < (sizeof(T) == 4 ? T(0x1p-126) : T(0x1p-1022)); }
// The comparison is negated so that a NaN counts as big along with the infinities.
template <class T>
bool isBig(T v) { return !(fabs(v) <= (sizeof(T) == 4 ? T(0x1.fffffep127) : T(0x1.fffffffffffffp1023))); }
// A tiny product counts as lost only when both factors are nonzero; a product that is zero because
// a factor is zero is exact.
template <class T>
bool lost(T p, T x, T y) { return isTiny(p) && x != 0 && y != 0; }

}  // namespace

// Multiplies a by the conjugate of b and scales by one shared reciprocal of |b|^2. For (1 + 2i) /
// (3 + 4i), d is 25 and q about 0.04, which gives (11 q, 2 q) = (0.44, 0.08).
Vyr32fc divFormula32(Vyr32fc a, Vyr32fc b) {
    const float d = b.re * b.re + b.im * b.im;
    const float q = 1.0f / d;
    return {(a.re * b.re + a.im * b.im) * q, (a.im * b.re - a.re * b.im) * q};
}

Vyr64fc divFormula64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const double d = b.re * b.re + b.im * b.im;
    const double q = 1.0 / d;
    // The two negations differ for a.re = +0: the subtraction gives +0 and the sign change gives
    // -0, which can show in the sign of a zero imaginary part.
    const double nar = leftover ? 0.0 - a.re : -a.re;
    return {(a.re * b.re + a.im * b.im) * q, (nar * b.im + a.im * b.re) * q};
}

// The product of two 24-bit significands fits a double exactly, and the squares of singles cannot
// overflow there, so only the sums, the reciprocal, the last product and the narrowing round.
Vyr32fc divWide32(Vyr32fc a, Vyr32fc b) {
    const double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const double q = 1.0 / (br * br + bi * bi);
    return {float((ar * br + ai * bi) * q), float((ai * br - ar * bi) * q)};
}

Vyr64fc divWide64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const uint16_t saved = cw();
    // Bits 8 to 11 of the control word are precision and rounding: 0x300 selects the 64-bit
    // significand and round to nearest. The results are narrowed to double before the caller's
    // word is put back, so that rounding is to nearest too.
    setCw(uint16_t((saved & ~0xF00) | 0x300));
    const long double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const long double q = 1.0L / (br * br + bi * bi);
    const long double nar = leftover ? 0.0L - ar : -ar;
    const Vyr64fc r = {double((ar * br + ai * bi) * q), double((nar * bi + ai * br) * q)};
    setCw(saved);
    return r;
}

bool divFormulaFails32(Vyr32fc a, Vyr32fc b) {
    const float sr = b.re * b.re, si = b.im * b.im, d = sr + si, q = 1.0f / d;
    const float p1 = a.re * b.re, p2 = a.im * b.im, p3 = a.im * b.re, p4 = a.re * b.im;
    const float nr = p1 + p2, ni = p3 - p4;
    if (isBig(d) || isBig(nr) || isBig(ni) || isBig(nr * q) || isBig(ni * q)) return true;
    // A large d is caught through q: above 2^126 its reciprocal is no longer normal and has lost
    // bits.
    if (isTiny(d) || isTiny(q)) return true;
    const bool under = lost(p1, a.re, b.re) || lost(p2, a.im, b.im) || lost(p3, a.im, b.re) || lost(p4, a.re, b.im);
    // An underflowed product is off by at most 2^-150. If either numerator reaches 2^-100, that is
    // at most 2^-50 of the larger one, so the formula fails only when both are small.
    return under && fabsf(nr) < 0x1p-100f && fabsf(ni) < 0x1p-100f;
}

bool divFormulaFails64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const double sr = b.re * b.re, si = b.im * b.im, d = sr + si, q = 1.0 / d;
    // The negation must match divFormula64 for the same leftover flag, so that the products tested
    // here are the ones the formula forms.
    const double nar = leftover ? 0.0 - a.re : -a.re;
    const double p1 = a.re * b.re, p2 = a.im * b.im, p3 = nar * b.im, p4 = a.im * b.re;
    const double nr = p1 + p2, ni = p3 + p4;
    if (isBig(d) || isBig(nr) || isBig(ni) || isBig(nr * q) || isBig(ni * q)) return true;
    if (isTiny(d) || isTiny(q)) return true;
    const bool under = lost(p1, a.re, b.re) || lost(p2, a.im, b.im) || lost(p3, nar, b.im) || lost(p4, a.im, b.re);
    return under && fabs(nr) < 0x1p-960 && fabs(ni) < 0x1p-960;
}

}  // namespace vyrtest::cxmodel

// ====================================================================
// Magnitude and argument, double precision.
#include <immintrin.h>

namespace vyrtest::cxmodel {
namespace {

double d64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint64_t b64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t hi32(double d) { return uint32_t(b64(d) >> 32); }
double keep(double v, uint64_t mask) { return d64(b64(v) & mask); }
double fabsBits(double v) { return d64(b64(v) & 0x7FFFFFFFFFFFFFFFull); }
// The estimate has a relative error of at most 1.5 * 2^-12, but its exact bits depend on the
// processor, so expected values have to be computed on the machine under test.
float rsqrtEst(float v) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v))); }
float rcpEst(float v) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v))); }
// fpatan takes the angle of st(1) over st(0), so y is pushed first and x second. The store is what
// rounds the result to double.
double fpatan(double y, double x) {
    double r;
    __asm__ volatile("fldl %1\n\tfldl %2\n\tfpatan\n\tfstpl %0" : "=m"(r) : "m"(y), "m"(x));
    return r;
}

// Steps 2 and 4 of the magnitude on (re, im), scaled result by c.
struct AbsSum {
    // Shi + Slo is the sum of squares in two parts, and S is their rounded sum, used for the seed
    // and the range screen.
    double Shi, Slo, S;
};
// Splits M^2 + m^2 into Mh^2 + mh^2 and the rest, using M^2 = Mh^2 + Ml (M + Mh). The mask leaves
// 7 significant bits in Mh and mh, so their squares and the sum Shi are exact for ordinary inputs,
// and the rounding errors stay in the much smaller Slo.
AbsSum absSum(double re, double im) {
    const double a = fabsBits(re), b = fabsBits(im);
    const double M = a > b ? a : b, m = a > b ? b : a;  // either when equal
    const uint64_t mask = 0xFFFFC00000000000ull;
    const double Mh = keep(M, mask), Ml = M - Mh;
    const uint64_t gap = b64(M) - b64(m);
    // The high words differ by more than six exponent steps when m is below about M/64. Then m is
    // not split and its whole square goes into Slo, which keeps Shi short.
    const double mh = (uint32_t(gap >> 32) > 0x00600000u) ? 0.0 : keep(m, mask);
    const double ml = m - mh;
    const double Shi = Mh * Mh + mh * mh;
    const double Slo = (Ml * (M + Mh) + ml * m) + ml * mh;
    return {Shi, Slo, Slo + Shi};
}
double absRoot(const AbsSum& s, double c) {
    const uint64_t Sb = b64(s.S);
    // Takes the lowest exponent bit and the top 23 fraction bits of S. Flipping that exponent bit
    // puts F in [1, 4) at an even power of two from S: S = 25 gives F = 1.5625.
    const uint32_t field = uint32_t(Sb >> 29) & 0x00FFFFFFu;
    float F;
    const uint32_t Fb = (field ^ 0x00800000u) + 0x3F800000u;
    memcpy(&F, &Fb, 4);
    const float y = rsqrtEst(F);
    uint32_t yb;
    memcpy(&yb, &y, 4);
    const uint32_t hS = uint32_t(Sb >> 32);
    // Shifting by 3 aligns the single's fraction with a double's high word, and the rest subtracts
    // half the exponent removed from S. For S = 25, y is near 0.8 and R near 0.2.
    const uint32_t Rh = (yb >> 3) + 0x57F00000u - (((hS - 0x00100000u) & 0xFFE00000u) >> 1);
    const double R = d64(uint64_t(Rh) << 32);
    const double R2 = R * R;
    // e = S R^2 - 1. The large part cancels against 1 first, and only then is the small part
    // added, so little is lost.
    const double e = s.Slo * R2 + (s.Shi * R2 - 1.0);
    // Series of (1 + e)^(-1/2) - 1 through e^5. The root is S R (1 + q), added below with the
    // dominant Shi R last.
    const double q = e * (-0.5 + e * (0.375 + e * (-0.3125 + e * (0.2734375 + e * -0.24609375))));
    return ((q * R) * s.S + s.Slo * R) * c + (s.Shi * R) * c;
}
// An exponent field of all zeros or all ones: the sum is zero, subnormal, infinite or NaN, and
// absRoot cannot take its exponent apart.
bool sumSpecial(double S) {
    const uint32_t ex = hi32(S) & 0x7FF00000u;
    return ex == 0 || ex == 0x7FF00000u;
}
double quietKeepSign(double v) { return d64(b64(v) | 0x0008000000000000ull); }

double absElem(const Vyr64fc& z) {
    const uint32_t hr = hi32(z.re) & 0x7FFFFFFFu, hi = hi32(z.im) & 0x7FFFFFFFu;
    // Both parts lie roughly between 2^-500 and 2^511, so the squares and their sum stay normal
    // and no scaling is needed.
    if (hr > 0x20B00000u && hr < 0x5FE00000u && hi > 0x20B00000u && hi < 0x5FE00000u)
        return absRoot(absSum(z.re, z.im), 1.0);
    const uint64_t ar = b64(z.re) & 0x7FFFFFFFFFFFFFFFull, ai = b64(z.im) & 0x7FFFFFFFFFFFFFFFull;
    const uint64_t inf = 0x7FF0000000000000ull;
    // An infinite part wins over a NaN in the other part, so infinity is tested on both sides
    // before a NaN is returned. With two NaNs the real part is the one kept.
    if (ai == inf) return d64(inf);
    if (ai > inf) {
        if (ar == inf) return d64(inf);
        return quietKeepSign(ar > inf ? z.re : z.im);
    }
    if (ar == inf) return d64(inf);
    if (ar > inf) return quietKeepSign(z.re);
    if (ai == 0) return d64(ar);
    if (ar == 0) return d64(ai);
    // The exponent field of the larger part sets the scale, with s c = 1. In the general case s
    // brings that part into [1, 2): a field of 2000 gives s = 2^-977 and c = 2^977.
    const int EL = int((ar > ai ? ar : ai) >> 52);
    double s, c;
    if (EL <= 16) {
        s = 0x1p1022;
        c = 0x1p-1022;
    } else if (EL == 2046) {
        // The general formula would build an exponent field of 2046 - 2046 = 0, which is the
        // number zero, so the top binade has its own pair of scales.
        s = 0x1p-996;
        c = 0x1p996;
    } else {
        s = d64(uint64_t(2046 - EL) << 52);
        c = d64(uint64_t(EL) << 52);
    }
    return absRoot(absSum(z.re * s, z.im * s), c);
}

// ---- argument
const uint64_t kA26[22] = {  // c43, c41, ..., c3, c1
    0xBEDFBF0A01116E8Eull, 0x3F18472E14E48A9Cull, 0xBF41A6D1C4A099ADull, 0x3F604EFB91FB5959ull,
    0xBF75A415D6F36C3Bull, 0x3F862BA3681DFBBDull, 0xBF927D6A3E012D8Aull, 0x3F9A477637B489E4ull,
    0xBFA09D5CE4441758ull, 0x3FA3789339B37893ull, 0xBFA5E82C323DAC77ull, 0x3FA847E55255F2A8ull,
    0xBFAAECC3D206C0FEull, 0x3FAE1D1B2D92FE4Dull, 0xBFB110FFB64DF596ull, 0x3FB3B1395A5F2E27ull,
    0xBFB745D1552C494Full, 0x3FBC71C71AF6E0EAull, 0xBFC2492492439D20ull, 0x3FC99999999983A5ull,
    0xBFD5555555555544ull, 0x3FF0000000000000ull};
const double kPi = d64(0x400921FB54442D18ull), kPi2 = d64(0x3FF921FB54442D18ull);

// a is the angle of (|x|, |y|). A negative x turns it into pi - a, then a negative y makes it
// negative: for (-1, -1), pi/4 becomes 3 pi/4 and then -3 pi/4. The two steps cannot be swapped.
double rebuild(double a, bool sX, bool sY, double pi) {
    if (sX) a = d64(b64(a) | 0x8000000000000000ull);
    if (sX) a = a + pi;
    if (sY) a = d64(b64(a) | 0x8000000000000000ull);
    return a;
}
// The bounds of about 2^-256 and 2^256 keep the product of four denominators and its reciprocal
// finite and nonzero. Zeros, infinities and NaNs fail as well.
bool batchedOk(double v) {
    const double a = fabsBits(v);
    return a > 0x1p-256 && a < d64(0x4FEFFFFFFFFFFFFFull);
}
// Two Horner chains in q^4, one from c41 down to c1 and one from c43 down to c3, joined by q^2.
double atanPoly43(double q) {
    const double q2 = q * q, q4 = q2 * q2;
    double B = d64(kA26[1]);  // c41
    for (int k = 3; k < 22; k += 2) B = B * q4 + d64(kA26[k]);
    double A = d64(kA26[0]);  // c43
    for (int k = 2; k < 21; k += 2) A = A * q4 + d64(kA26[k]);
    return (B + A * q2) * q;
}
struct Folded {
    double num, den, off;
    bool sX, sY;
};
// Keeps the quotient within [-1, 1] by using atan(y/x) = pi/2 - atan(x/y) when y > x. For (1, 2)
// it is -0.5, and pi/2 - 0.4636 = 1.1071. Equal parts take the direct branch, unlike in fold32.
Folded fold26(const Vyr64fc& z) {
    const double x = fabsBits(z.re), y = fabsBits(z.im);
    Folded f;
    f.sX = b64(z.re) >> 63;
    f.sY = b64(z.im) >> 63;
    if (y > x) {
        f.num = -x;
        f.den = y;
        f.off = kPi2;
    } else {
        f.num = y;
        f.den = x;
        f.off = 0;
    }
    return f;
}
double finish26(const Folded& f, double inv) {
    const double q = f.num * inv;
    return rebuild(atanPoly43(q) + f.off, f.sX, f.sY, kPi);
}

// ---- A53
const uint64_t kC53[12] = {  // c25, c23, ..., c3
    0x3F8BE4FBE6733718ull, 0xBFA04CD71F92185Eull, 0x3FA6AD5558FE19C9ull, 0xBFAA9E755CA13D23ull,
    0x3FAE12F1EDF7C393ull, 0xBFB1108D326C68EDull, 0x3FB3B132B731E73Aull, 0xBFB745D119677A4Full,
    0x3FBC71C719F99F96ull, 0xBFC2492492441A21ull, 0x3FC9999999998F43ull, 0xBFD5555555555552ull};
// Entry i stands for atan(y/x) = atan(C) + atan((y - C x) / (x + C y)), with atan(C) held as kH +
// kL. Entry 0 has its mask off, which drops the leading y and x and leaves -x / y with offset
// pi/2.
const double kC[5] = {1.0, 1.5, 1.0, 0.5, 0.0};
const bool kM[5] = {false, true, true, true, true};
const uint64_t kH[5] = {0x3FF921FB54442D18ull, 0x3FEF730BD281F69Bull, 0x3FE921FB54442D18ull,
                        0x3FDDAC670561BB4Full, 0};
const uint64_t kL[5] = {0x3C91A62633145C07ull, 0x3C7007887AF0CBBDull, 0x3C81A62633145C07ull,
                        0x3C7A2B7F222F65E2ull, 0};
// Clears the low 27 bits, leaving 26 significant ones, so that a high part times a 24-bit estimate
// is exact in double.
const uint64_t kSplit53 = 0xFFFFFFFFF8000000ull;

bool a53Ok(double v) {
    const uint32_t h = hi32(v) & 0x7FFFFFFFu;
    return h >= 0x00300000u && h < 0x7E000000u;
}
double arg53(const Vyr64fc& z) {
    const double x = fabsBits(z.re), y = fabsBits(z.im);
    const bool sX = b64(z.re) >> 63, sY = b64(z.im) >> 63;
    const double Xh = keep(x, kSplit53), Xl = x - Xh, Yh = keep(y, kSplit53), Yl = y - Yh;
    int n = 0;
    // Counts the breakpoints below y/x, comparing only the high words. For y = x two of the four
    // are below, so i = 2, the numerator is 0 and the result is the stored pi/4.
    for (double b : {7.0 / 16, 11.0 / 16, 19.0 / 16, 39.0 / 16})
        if (int32_t(hi32(b * x)) < int32_t(hi32(y))) ++n;
    const int i = 4 - n;
    const double C = kC[i];
    auto Mv = [&](double v) { return kM[i] ? v : 0.0; };
    const double a1 = Mv(Yh) - C * Xh, a2 = Mv(Yl) - C * Xl;
    // e recovers what the addition rounded away. It goes into Nl with the bits that the split cuts
    // off, so Nh + Nl carries more than one double; Dh + Dl is built the same way.
    double s = a1 + a2, e = a2 - (s - a1);
    const double Nh = keep(s, kSplit53), Nl = e + (s - Nh);
    const double b1 = Mv(Xh) + C * Yh, b2 = Mv(Xl) + C * Yl;
    s = b1 + b2;
    e = b2 + (b1 - s);
    const double Dh = keep(s, kSplit53), Dl = e + (s - Dh);
    const int E = int((b64(Dh) >> 52) & 0x7FF) - 1023;
    // The estimate instruction sees just the leading 24 bits of Dh moved into [1, 2), so the
    // exponent range of a single does not matter; ldexp puts the scale back. Dh = 5 gives mf =
    // 1.25 and R near 0.2.
    const uint32_t mb = 0x3F800000u | (uint32_t(b64(Dh) >> 29) & 0x007FFFFFu);
    float mf;
    memcpy(&mf, &mb, 4);
    const double R = ldexp(double(rcpEst(mf)), -E);
    const double eps = (Dh * R - 1.0) + Dl * R;
    // With D R = 1 + eps, the lines down to w * eps build 1/(1 + eps) - 1 = -eps + eps^2 - ... +
    // eps^6, so 1/D is R + w R.
    double w = eps - 1.0;
    w = w * eps + 1.0;
    w = w * eps - 1.0;
    w = w * eps + 1.0;
    w = w * eps - 1.0;
    w = w * eps;
    const double corr = w * R;
    const double tHi = R * Nh;
    const double tLo = (corr * Nh + corr * Nl) + R * Nl;
    const double t = tLo + tHi;
    const double u = t * t, u2 = u * u;
    double Ev = d64(kC53[0]);
    for (int k = 2; k < 12; k += 2) Ev = Ev * u2 + d64(kC53[k]);
    Ev = Ev * u2;
    double Ov = d64(kC53[1]);
    for (int k = 3; k < 12; k += 2) Ov = Ov * u2 + d64(kC53[k]);
    Ov = Ov * u;
    const double poly = (Ev + Ov) * t;
    // kPi is pi rounded to double, and this is about the part it lacks. It is subtracted here
    // because S changes sign before kPi is added.
    const double Lpi = sX ? -d64(0x3CA1A64000000000ull) : 0.0;
    double S = ((poly + ((tLo + d64(kL[i])) + Lpi)) + tHi) + d64(kH[i]);
    // The sign is flipped, not set: for a tiny y the term Lpi can make S negative already, and
    // setting the sign would then keep the wrong one.
    if (sX) S = d64(b64(S) ^ 0x8000000000000000ull) + kPi;
    if (sY) S = d64(b64(S) | 0x8000000000000000ull);
    return S;
}

}  // namespace

std::vector<double> abs64(const std::vector<Vyr64fc>& z) {
    std::vector<double> r(z.size());
    size_t i = 0;
    for (; i + 4 <= z.size(); i += 4) {
        bool special = false;
        // One special sum sends all four elements to absElem, where those outside its direct range
        // are scaled first. The path of an element therefore depends on its neighbours.
        for (size_t k = 0; k < 4; ++k) special = special || sumSpecial(absSum(z[i + k].re, z[i + k].im).S);
        for (size_t k = 0; k < 4; ++k)
            r[i + k] = special ? absElem(z[i + k]) : absRoot(absSum(z[i + k].re, z[i + k].im), 1.0);
    }
    for (; i < z.size(); ++i) r[i] = absElem(z[i]);
    return r;
}

std::vector<double> arg64Batched(const std::vector<Vyr64fc>& z) {
    std::vector<double> r(z.size());
    size_t i = 0;
    for (; i + 8 <= z.size(); i += 8) {
        bool ok = true;
        for (size_t k = 0; k < 8; ++k) ok = ok && batchedOk(z[i + k].re) && batchedOk(z[i + k].im);
        if (!ok) {
            for (size_t k = 0; k < 8; ++k) r[i + k] = fpatan(z[i + k].im, z[i + k].re);
            continue;
        }
        Folded f[8];
        for (size_t k = 0; k < 8; ++k) f[k] = fold26(z[i + k]);
        double inv[8];
        for (int j = 0; j < 2; ++j) {
            // One division serves four denominators: rr B is 1/A, and times f[j + 2].den it is the
            // inverse of f[j].den. Elements j, j + 2, j + 4 and j + 6 share a group, and the
            // grouping decides the rounding.
            const double A = f[j].den * f[j + 2].den, B = f[j + 4].den * f[j + 6].den;
            const double P = A * B, rr = 1.0 / P;
            inv[j] = (rr * B) * f[j + 2].den;
            inv[j + 2] = (rr * B) * f[j].den;
            inv[j + 4] = (rr * A) * f[j + 6].den;
            inv[j + 6] = (rr * A) * f[j + 4].den;
        }
        for (size_t k = 0; k < 8; ++k) r[i + k] = finish26(f[k], inv[k]);
    }
    for (; i < z.size(); ++i) {
        if (!(batchedOk(z[i].re) && batchedOk(z[i].im))) {
            r[i] = fpatan(z[i].im, z[i].re);
            continue;
        }
        const Folded f = fold26(z[i]);
        // A leftover takes all four places of a group itself, so its inverse is den^3 / den^4 with
        // the same sequence of roundings as in a block.
        const double dd = f.den * f.den;
        const double P = dd * dd, rr = 1.0 / P;
        r[i] = finish26(f, (rr * dd) * f.den);
    }
    return r;
}

std::vector<double> arg64A53(const std::vector<Vyr64fc>& z) {
    uint16_t saved = cw();
    // Sets 64-bit precision and round to nearest for the x87 fallback, whose store rounds by this
    // word; the caller's word returns at the end.
    setCw(uint16_t((saved & ~0xF00) | 0x300));
    std::vector<double> r(z.size());
    // Groups of four are used only inside whole blocks of 16. Of 20 elements the last four are
    // screened one by one, although they would fill a group.
    const size_t blocks = z.size() / 16 * 16;
    size_t i = 0;
    for (; i < blocks; i += 4) {
        bool ok = true;
        for (size_t k = 0; k < 4; ++k) ok = ok && a53Ok(z[i + k].re) && a53Ok(z[i + k].im);
        for (size_t k = 0; k < 4; ++k) r[i + k] = ok ? arg53(z[i + k]) : fpatan(z[i + k].im, z[i + k].re);
    }
    for (; i < z.size(); ++i)
        r[i] = a53Ok(z[i].re) && a53Ok(z[i].im) ? arg53(z[i]) : fpatan(z[i].im, z[i].re);
    setCw(saved);
    return r;
}

// ---- subtraction in the method's order of reads and writes
template <class T>
static void subOrderedT(const T* a, const T* b, T* d, size_t m, size_t V) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(d);
    size_t i = 0;
    auto one = [&](size_t k) {
        const T x = a[k], y = b[k];
        d[k] = x - y;
    };
    if (addr % sizeof(T) == 0) {
        const uintptr_t al = addr % 32;
        // Counts the single elements before d reaches a 32-byte boundary: doubles at offset 8 need
        // (32 - 8) / 8 = 3. A destination not aligned to its own element size skips the blocks
        // altogether.
        const size_t p = al == 0 ? 0 : (32 - al) / sizeof(T);
        if (m >= p + V) {
            for (; i < p; ++i) one(i);
            // End of the whole blocks: with m = 29, p = 6 and V = 8, e is 22, which leaves two
            // blocks and seven single elements.
            const size_t e = m - (m - p) % V;
            for (; i < e; i += V)
                for (size_t g = 0; g < V; g += 4) {  // a group: four read from each, then four written
                    // Reading before writing matters when d overlaps a source. With d = a + 1 a
                    // group still sees the old a[1] to a[3], where a loop over one would read its
                    // own results.
                    T x[4], y[4];
                    for (int k = 0; k < 4; ++k) x[k] = a[i + g + k];
                    for (int k = 0; k < 4; ++k) y[k] = b[i + g + k];
                    for (int k = 0; k < 4; ++k) d[i + g + k] = x[k] - y[k];
                }
        }
    }
    for (; i < m; ++i) one(i);
}
void subOrdered(const float* a, const float* b, float* d, size_t n) { subOrderedT(a, b, d, n, 8); }
void subOrdered(const double* a, const double* b, double* d, size_t n) { subOrderedT(a, b, d, n, 16); }

}  // namespace vyrtest::cxmodel

// ====================================================================
// Argument, single precision.
namespace vyrtest::cxmodel {
namespace {

float f32b(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t b32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
float fpatan32(float y, float x) {
    float r;
    __asm__ volatile("flds %1\n\tflds %2\n\tfpatan\n\tfstps %0" : "=m"(r) : "m"(y), "m"(x));
    return r;
}
float rcp32(float v) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v))); }
float setSign(float v) { return f32b(b32(v) | 0x80000000u); }
float rebuild32(float a, bool sX, bool sY, float pi) {
    if (sX) a = setSign(a);
    if (sX) a = a + pi;
    if (sY) a = setSign(a);
    return a;
}
const float kPi32 = f32b(0x40490FDBu), kPi2_32 = f32b(0x3FC90FDBu);

struct Fold32 {
    float num, den, off;
    bool sX, sY;
};
// Equal parts go to the pi/2 branch here, with a quotient of -1, so this test must not be aligned
// with the strict one in fold26.
Fold32 fold32(const Vyr32fc& z) {
    const float x = f32b(b32(z.re) & 0x7FFFFFFFu), y = f32b(b32(z.im) & 0x7FFFFFFFu);
    Fold32 f;
    f.sX = b32(z.re) >> 31;
    f.sY = b32(z.im) >> 31;
    if (x <= y) {
        f.num = -x;
        f.den = y;
        f.off = kPi2_32;
    } else {
        f.num = y;
        f.den = x;
        f.off = 0;
    }
    return f;
}
// Passes magnitudes above 2^-125 and below 2^123, both ends excluded, so the reciprocal of the
// denominator is finite and normal. A NaN fails the second comparison.
bool screen11(float v) {
    const uint32_t a = b32(v) & 0x7FFFFFFFu;
    return int32_t(a) > 0x01000000 && f32b(a) < 0x1p123f;
}
float a11(const Vyr32fc& z) {
    const Fold32 f = fold32(z);
    const float r0 = rcp32(f.den);
    // One Newton step: if den r0 = 1 - d, then den r = 1 - d^2, so the relative error of the
    // estimate is squared.
    const float r = r0 * (2.0f - f.den * r0);
    const float t = f.num * r;
    const float t2 = t * t, t4 = t2 * t2;
    const float c7 = f32b(0xBD324820u), c5 = f32b(0x3E1E481Bu), c3 = f32b(0xBEA6A8A3u), c1 = f32b(0x3F7FF145u);
    const float p = ((c5 * t4 + c1) + (c7 * t4 + c3) * t2) * t;
    return rebuild32(p + f.off, f.sX, f.sY, kPi32);
}
// The wide x87 exponent holds a product of eight singles without overflow or underflow, so range
// loss can appear only at the final store.
float x87Prod(const float* v, int n) {
    // v[0] v[1] ... in this order in the x87 unit, stored as a single.
    float r;
    long double acc = v[0];
    for (int k = 1; k < n; ++k) {
        long double w = v[k];
        __asm__("fmulp" : "+t"(acc) : "u"(w) : "st(1)");
    }
    __asm__ volatile("fstps %0" : "=m"(r) : "t"(acc));
    return r;
}
// Rejects a product that is zero, infinite or NaN after the store; a subnormal passes. The test
// sees only the product, so 2^100 and 2^-100 balance out.
bool productOk(float p) {
    const uint32_t a = b32(p) & 0x7FFFFFFFu;
    return a != 0 && a < 0x7F800000u;
}
float a21(const Vyr32fc& z) {
    const Fold32 f = fold32(z);
    const float t = f.num / f.den;
    const float t2 = t * t, t4 = t2 * t2;
    const uint32_t c[9] = {0x3B322CC0u, 0xBC7F2631u, 0x3D2BC384u, 0xBD987629u, 0x3DD96474u,
                           0xBE1161F8u, 0x3E4CB79Fu, 0xBEAAAA49u, 0x3F800000u};  // c17 .. c1
    const float E = (((f32b(c[0]) * t4 + f32b(c[2])) * t4 + f32b(c[4])) * t4 + f32b(c[6])) * t4 + f32b(c[8]);
    const float O = ((f32b(c[1]) * t4 + f32b(c[3])) * t4 + f32b(c[5])) * t4 + f32b(c[7]);
    const float p = (E + O * t2) * t;
    return rebuild32(p + f.off, f.sX, f.sY, kPi32);
}

// A24, pass 1 for one element.
struct Red24 {
    float hi, lo, base;
};
Red24 reduce24(const Vyr32fc& z) {
    const float x = f32b(b32(z.re) & 0x7FFFFFFFu), y = f32b(b32(z.im) & 0x7FFFFFFFu);
    const int32_t yb = int32_t(b32(y));
    const float bp[4] = {f32b(0x3EC00000u), f32b(0x3F3851ECu), f32b(0x3FE00000u), f32b(0x402C0000u)};
    int32_t pb[4];
    // Nonnegative singles order like their bit patterns, so the interval is found with integer
    // comparisons. The last one includes equality and the others do not.
    for (int k = 0; k < 4; ++k) pb[k] = int32_t(b32(bp[k] * x));
    int k;
    if (yb < pb[0]) k = 0;
    else if (yb < pb[1]) k = 1;
    else if (yb < pb[2]) k = 2;
    else if (yb <= pb[3]) k = 3;
    else k = 4;
    float num, den;
    switch (k) {
        case 0: num = y; den = x; break;
        case 1: num = y - 0.5f * x; den = x + 0.5f * y; break;
        // The cases reduce by the tangents 0, 0.5, 1, 2 and infinity. For x = y this one gives a
        // numerator of 0, and the base pi/4 is the whole angle.
        case 2: num = y - x; den = x + y; break;
        case 3: num = y - 2.0f * x; den = x + 2.0f * y; break;
        default: num = -x; den = y; break;
    }
    const double r0 = double(rcp32(den));
    const double e = r0 * double(den);
    // With d = 1 - e the two factors are 1 + d^2 and 1 + d, whose product 1 + d + d^2 + d^3 is the
    // start of 1/e. Times r0 it gives the reciprocal of den with a relative error of about d^4.
    const double t = (((e * e + ((2.0 - e) - e)) * (2.0 - e)) * r0) * double(num);
    // Leaves 24 significant bits, so the conversion to a normal single is exact and tLo receives
    // the remainder.
    const double th = d64(b64(t) & 0xFFFFFFFFE0000000ull);
    const float tHi = float(th);
    const float tLo = float(t - th);
    const uint32_t baseHi[5] = {0, 0x3EED6338u, 0x3F490FD8u, 0x3F8DB710u, 0x3FC90FD8u};
    const uint32_t baseLo[5] = {0, 0x31AC3768u, 0x34288858u, 0xB4DA2880u, 0x34A88858u};
    return {tHi, k == 0 ? tLo : tLo + f32b(baseLo[k]), f32b(baseHi[k])};
}
float finish24(const Vyr32fc& z, const Red24& r) {
    const bool sX = b32(z.re) >> 31, sY = b32(z.im) >> 31;
    const float u = r.hi * r.hi, u2 = u * u;
    const float c9 = f32b(0x3DAE1329u), c7 = f32b(0xBE0F4E4Eu), c5 = f32b(0x3E4CAA3Bu), c3 = f32b(0xBEAAAA6Cu);
    const float P = (c9 * u2 + c5) * u2 + (c7 * u2 + c3) * u;
    // The constant 0x40490FE0 used for pi below is about 1.28e-6 too large. L adds that much to
    // the angle, which is then subtracted from the constant.
    const float L = sX ? -f32b(0xB5ABBBD3u) : 0.0f;
    const float S = ((P * r.hi + (L + r.lo)) + r.hi) + r.base;
    return rebuild32(S, sX, sY, f32b(0x40490FE0u));
}
bool blockScreen24(float v) { return screen11(v); }
// Admits 2^-125 itself, which the block screen rejects, so an element of exactly that size can
// take different paths in a block and in the leftovers.
bool elemScreen24(float v) {
    const float a = f32b(b32(v) & 0x7FFFFFFFu);
    return a >= 0x1p-125f && a < 0x1p123f;
}

}  // namespace

std::vector<float> arg32A11(const std::vector<Vyr32fc>& z) {
    std::vector<float> r(z.size());
    size_t i = 0;
    for (; i + 8 <= z.size(); i += 8) {
        bool ok = true;
        for (size_t k = 0; k < 8; ++k) ok = ok && screen11(z[i + k].re) && screen11(z[i + k].im);
        for (size_t k = 0; k < 8; ++k) r[i + k] = ok ? a11(z[i + k]) : fpatan32(z[i + k].im, z[i + k].re);
    }
    for (; i < z.size(); ++i)
        r[i] = screen11(z[i].re) && screen11(z[i].im) ? a11(z[i]) : fpatan32(z[i].im, z[i].re);
    return r;
}

std::vector<float> arg32A21(const std::vector<Vyr32fc>& z) {
    std::vector<float> r(z.size());
    size_t i = 0;
    for (; i + 8 <= z.size(); i += 8) {
        bool ok = true;
        for (size_t h = 0; h < 8; h += 4) {
            float v[8];
            // Four real parts come first and then the four imaginary ones; the order of the
            // factors fixes the roundings of the product. A bad product in either half sends all
            // eight elements to fpatan.
            for (int k = 0; k < 4; ++k) v[k] = z[i + h + k].re, v[4 + k] = z[i + h + k].im;
            ok = ok && productOk(x87Prod(v, 8));
        }
        for (size_t k = 0; k < 8; ++k) r[i + k] = ok ? a21(z[i + k]) : fpatan32(z[i + k].im, z[i + k].re);
    }
    for (; i < z.size(); ++i) {
        const float ri[2] = {z[i].re, z[i].im};
        // A leftover is tested by (re im)^4, squared twice with a store to single each time. Parts
        // of 2^20 give 2^40, 2^80 and then an overflow, so such an element goes to fpatan.
        const float p = x87Prod(ri, 2);
        const float q[2] = {p, p};
        const float p2 = x87Prod(q, 2);
        const float s[2] = {p2, p2};
        r[i] = productOk(x87Prod(s, 2)) ? a21(z[i]) : fpatan32(z[i].im, z[i].re);
    }
    return r;
}

std::vector<float> arg32A24(const std::vector<Vyr32fc>& z) {
    std::vector<float> r(z.size());
    // Each chunk is reduced in full before any of it is finished, including elements that fpatan
    // will handle. As 128 is a multiple of 8, only the last chunk can have leftovers.
    for (size_t c0 = 0; c0 < z.size(); c0 += 128) {
        const size_t n = z.size() - c0 < 128 ? z.size() - c0 : 128;
        Red24 red[128];
        for (size_t k = 0; k < n; ++k) red[k] = reduce24(z[c0 + k]);
        size_t k = 0;
        for (; k + 8 <= n; k += 8) {
            bool ok = true;
            for (size_t j = 0; j < 8; ++j) ok = ok && blockScreen24(z[c0 + k + j].re) && blockScreen24(z[c0 + k + j].im);
            for (size_t j = 0; j < 8; ++j) {
                const Vyr32fc& e = z[c0 + k + j];
                r[c0 + k + j] = ok ? finish24(e, red[k + j]) : fpatan32(e.im, e.re);
            }
        }
        for (; k < n; ++k) {
            const Vyr32fc& e = z[c0 + k];
            r[c0 + k] = elemScreen24(e.re) && elemScreen24(e.im) ? finish24(e, red[k]) : fpatan32(e.im, e.re);
        }
    }
    return r;
}

}  // namespace vyrtest::cxmodel

// ====================================================================
// Magnitude, single precision.
namespace vyrtest::cxmodel {
namespace {

struct Sum32 {
    float Shi, Slo, S;
};
// The same split as absSum with 5 significant bits in the high parts. m stays whole when it is
// more than four exponent steps below M, and Shi is again exact for ordinary inputs.
Sum32 absSum32(float re, float im) {
    const float a = f32b(b32(re) & 0x7FFFFFFFu), b = f32b(b32(im) & 0x7FFFFFFFu);
    const float M = a > b ? a : b, m = a > b ? b : a;
    const uint32_t mask = 0xFFF80000u;
    const float Mh = f32b(b32(M) & mask), Ml = M - Mh;
    const float mh = int32_t(b32(M) - b32(m)) > 0x02000000 ? 0.0f : f32b(b32(m) & mask);
    const float ml = m - mh;
    const float Shi = Mh * Mh + mh * mh;
    const float Slo = Ml * (M + Mh) + ml * (m + mh);
    return {Shi, Slo, Slo + Shi};
}
float absRoot32(const Sum32& s) {
    const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s.S)));
    const float g0 = s.S * y0, h0 = 0.5f * y0;
    // g approaches sqrt(S) and h approaches 1 / (2 sqrt(S)), and both are refined by the same
    // residual r. For S = 25 they are near 5 and 0.1.
    const float r = 0.5f - h0 * g0;
    const float h1 = h0 + h0 * r, g1 = g0 + r * g0;
    const float gh = f32b(b32(g1) & 0xFFFFE000u), gl = g1 - gh;
    // d = g1^2 - (Shi + Slo). gh has 11 significant bits, so its square is exact and cancels
    // against Shi before the small terms join. The correction d h1 is a Newton step on the root.
    const float d = (((gh * gh - s.Shi) + gh * gl) - s.Slo) + gl * g1;
    return g1 - d * h1;
}
bool special32(float S) {
    const uint32_t e = b32(S) & 0x7F800000u;
    return e == 0 || e == 0x7F800000u;
}
// Sets the quiet bit and clears the sign, whereas quietKeepSign in double precision leaves the
// sign alone.
float quietAbs(float v) { return f32b((b32(v) | 0x00400000u) & 0x7FFFFFFFu); }
// Squares of singles, even subnormal ones, fit the x87 exponent range, so this path needs no
// scaling such as absElem uses.
float x87Mod(float re, float im) {
    float r;
    __asm__ volatile("flds %1\n\tfmul %%st(0), %%st\n\tflds %2\n\tfmul %%st(0), %%st\n\tfaddp\n\tfsqrt\n\tfstps %0"
                     : "=m"(r) : "m"(re), "m"(im));
    return r;
}
float absElem32(const Vyr32fc& z) {
    const uint32_t ar = b32(z.re) & 0x7FFFFFFFu, ai = b32(z.im) & 0x7FFFFFFFu, inf = 0x7F800000u;
    // Above 2^-62 and below 2^63, so the squares and their sum stay normal in single precision.
    if (ar > 0x20800000u && ar < 0x5F000000u && ai > 0x20800000u && ai < 0x5F000000u)
        return absRoot32(absSum32(z.re, z.im));
    if (ai == inf) return f32b(inf);
    if (ai > inf) {
        if (ar == inf) return f32b(inf);
        return quietAbs(ar > inf ? z.re : z.im);
    }
    if (ar == inf) return f32b(inf);
    if (ar > inf) return quietAbs(z.re);
    if (ai == 0) return f32b(ar);
    if (ar == 0) return f32b(ai);
    return x87Mod(z.re, z.im);
}

}  // namespace

std::vector<float> abs32(const std::vector<Vyr32fc>& z) {
    std::vector<float> r(z.size());
    size_t i = 0;
    for (; i + 8 <= z.size(); i += 8) {
        bool special = false;
        // As in abs64, one special sum moves the whole block, here of eight, to the element
        // routine.
        for (size_t k = 0; k < 8; ++k) special = special || special32(absSum32(z[i + k].re, z[i + k].im).S);
        for (size_t k = 0; k < 8; ++k)
            r[i + k] = special ? absElem32(z[i + k]) : absRoot32(absSum32(z[i + k].re, z[i + k].im));
    }
    for (; i < z.size(); ++i) r[i] = absElem32(z[i]);
    return r;
}

}  // namespace vyrtest::cxmodel
