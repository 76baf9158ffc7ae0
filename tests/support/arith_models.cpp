/*
 * Computes roots, inverse roots, quotients, hypotenuses and 3/2, 1/3 and 2/3 powers in scalar
 * steps, one element at a time or in the groups that share a division or a branch. An entry point
 * tests the operand's bit pattern, sends ordinary values through a short seeded or polynomial
 * formula chosen by acc, and sends the rest to a rescaled or special path. Seeds come from the
 * processor's estimate instructions or from values made with MPFR. The grouping of the
 * floating-point operations decides the last bits, so reordering, merging or fusing them changes
 * results. The only stored state is the double cube-root table, built on first use.
 */
#include "support/arith_models.h"

#include <immintrin.h>
#include <mpfr.h>
#include <string.h>

#include <cmath>

namespace vyrtest {
namespace arith_models {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
uint64_t bits(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
float est(float v) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v))); }
float rcp(float v) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v))); }
uint32_t hi(double d) { return uint32_t(bits(d) >> 32); }
// Builds the exponent field directly, so k must lie in -1022 .. 1023; k = 1024 would already give
// the pattern of infinity.
double pow2(int k) { return f64(uint64_t(1023 + k) << 52); }

// One signed compare does the whole test: the subtraction maps the smallest normal 0x00800000 to
// INT_MIN and the largest 0x7F7FFFFF to 0xFEFFFFFF. Zeros, subnormals, negatives, infinities and
// NaNs all land above that bound.
bool positiveNormal32(float x) { return int32_t(bits(x) - 0x80800000u) <= int32_t(0xFEFFFFFFu); }
// The same wrapped compare on the high word alone, which is enough because the low word cannot
// change the class of a normal number.
bool positiveNormal64(double x) { return int32_t(hi(x) - 0x80100000u) <= int32_t(0xFFDFFFFFu); }

// Dekker's split with 2^27 + 1.
void split(double v, double& h, double& l) {
    // This product overflows for magnitudes near 2^997, and h would then be NaN. The callers
    // therefore split only values that they have already scaled to moderate size.
    const double c = 134217729.0 * v;
    h = c - (c - v);
    l = v - h;
}

// The element routine's root of a positive finite double x (already lifted
// by 2^200 when it was subnormal, k0 = 100).
template <bool Single>
double rootCore(double x, int k0) {
    // Writes x as v 2^(2q) with v in [1, 4), so that the exponent halves exactly. For x = 8, E = 3
    // gives p = 1, q = 1 and v = 2, and the root is sqrt(2) * 2. E & 1 also works for negative E:
    // -3 gives p = 1 and q = -2.
    const uint64_t X = bits(x);
    const int E = int((X >> 52) & 0x7FF) - 1023;
    const int p = E & 1;
    const int q = (E - p) / 2;
    const double m = f64((X & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double v = m * (p ? 2.0 : 1.0);
    const double y0 = sqrtSeed(int((X >> 44) & 0xFF) + 256 * p);
    // g tends to sqrt(v) and h to 1/(2 sqrt(v)). Both are corrected by the same r, the distance of
    // g h from 1/2, so no further division is needed.
    double h = 0.5 * y0, g = v * y0;
    for (int k = 0; k < 3; ++k) {
        const double r = 0.5 - g * h;
        h = h + h * r;
        g = g + g * r;
    }
    double gh, gl;
    split(g, gh, gl);
    // d is the residual v - g^2, taken from the halves of g so that the rounding of g * g does not
    // hide it. The two forms are equal algebraically but round differently, so they must stay
    // apart. k0 then undoes the lift, as sqrt(2^200) = 2^100.
    const double d = Single ? (v - gl * gl) + ((0.0 - gh) - 2.0 * gl) * gh
                            : ((v - gh * gh) - (gh * gl) * 2.0) - gl * gl;
    return (g + d * h) * pow2(q - k0);
}

// The square root's double seed y = est(v) 2^(-q).
double sqrtSeed64(double x) {
    // notLow is set when the biased exponent is even, that is when the true exponent is odd. It
    // puts v in [2, 4) instead of [1, 2) and makes the subtraction below even before it is halved.
    // For x = 8, v = 2 and s = 2^-1, so the seed is near 0.7071 / 2 = 0.3536.
    const uint64_t X = bits(x), notLow = ~X & 0x0010000000000000ull;
    const uint32_t v = uint32_t(((X & 0x001FFFFFFFFFFFFFull) >> 29) | ((notLow + 0x07F0000000000000ull) >> 29));
    const uint64_t s = ((0xBFD0000000000000ull + notLow) - (X & 0x7FF0000000000000ull)) >> 1;
    return double(est(f32(v))) * f64(s);
}

// The reciprocal square root's (and the power three-halves') seed: est(v)
// to 21 bits, rebiased by -q in the high word, low word zero.
double rsqrtSeed64(double x) {
    const uint64_t X = bits(x);
    const uint32_t h = uint32_t(X >> 32);
    // Flipping the low exponent bit before adding the pattern of 1.0 gives [1, 2) for an even true
    // exponent and [2, 4) for an odd one.
    const uint32_t w = ((uint32_t(X >> 29) & 0x00FFFFFFu) ^ 0x00800000u) + 0x3F800000u;
    const uint32_t y0 = bits(est(f32(w)));
    // The shift by 3 moves the single's exponent and top 20 fraction bits to their places in a
    // double's high word, and the constant and the halved exponent correct the bias. For x = 8 an
    // estimate near 0.7071 becomes one near 0.3536. Zero has no case of its own here.
    const uint32_t yh = (y0 >> 3) + 0x57F00000u - (((h - 0x00100000u) & 0xFFE00000u) >> 1);
    return f64(uint64_t(yh) << 32);
}

// With t = x y^2 - 1, the wanted value is y (1 + t)^(-1/2), and P is the start of the binomial
// series without its leading 1. Adding y last keeps the small correction from losing its bits.
double invSqrtFormula(int acc, double x) {
    const double y = rsqrtSeed64(x);
    if (acc != 53) {
        const double t = x * (y * y) - 1.0;
        const double P = (((0.2734375 * t + -0.3125) * t + 0.375) * t + -0.5) * t;
        return P * y + y;
    }
    const double xh = f64(bits(x) & 0xFFFFFFFF00000000ull), xl = x - xh;
    // w is exact, since y has at most 21 significant bits. The large part xh * w cancels against 1
    // before the small part is added, so t keeps bits that a single product x * w would round
    // away.
    const double w = y * y;
    const double t = (xh * w - 1.0) + xl * w;
    const double P = ((((-0.24609375 * t + 0.2734375) * t + -0.3125) * t + 0.375) * t + -0.5) * t;
    return P * y + y;
}

// recip4Batch's scale 2^(1023 - e) from the high word.
double recipScale(double y) {
    // The new biased exponent is 2046 - e: for y = 8, e = 1026 gives 1020, which is 2^-3. At both
    // ends of the range the result is no usable scale, and recipFlagged covers those exponents.
    const uint32_t E = 0x7FE00000u - (hi(y) & 0x7FF00000u);
    return f64(uint64_t(E & 0x7FF00000u) << 32);
}
double mantissa(double y) { return f64((bits(y) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull); }
// True for biased exponents 0, 1, 2046 and 2047: subtracting 2 wraps 0 and 1 to the top, so one
// compare catches both ends. The mask makes the sign irrelevant.
bool recipFlagged(double y) { return ((hi(y) - 0x00200000u) & 0x7FF00000u) > 0x7FB00000u; }

bool inRange8(double y) {
    const uint32_t h = hi(y) & 0x7FFFFFFFu;
    // The bounds are about 2^-255.5 and just under 2^256, so a product of four such magnitudes
    // neither falls below 2^-1022 nor overflows. Infinity, NaN and zero fail the test.
    return h >= 0x2FF6A09Fu && h < 0x4FEFFFFFu;
}
double invElem(double x) {
    if (!inRange8(x)) return 1.0 / x;
    const double x2 = x * x, x4 = x2 * x2;
    // These are the steps of the shared division in invBatch8 with x in all four places, so a lone
    // element rounds as it would in a group of four equal ones.
    return ((1.0 / x4) * x2) * x;
}

}  // namespace

// Gives 1/sqrt at the left end of interval j, rounded to 11 bits. Indices 0 .. 255 cover [1, 2)
// and 256 .. 511 cover [2, 4). For j = 256 it is 1/sqrt(2) rounded to 1448/2048 = 0.70703125. The
// value is computed anew on each call.
double sqrtSeed(int j) {
    mpfr_t t;
    mpfr_init2(t, 200);
    mpfr_set_d(t, 1.0 + (j & 255) / 256.0, MPFR_RNDN);
    if (j >= 256) mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
    mpfr_rec_sqrt(t, t, MPFR_RNDN);
    mpfr_prec_round(t, 11, MPFR_RNDN);
    const double r = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return r;
}

float sqrt32(int acc, float x) {
    if (!positiveNormal32(x)) {
        // Only the positive subnormals are left to a root here; the tests
        // give the other classes their IEEE results directly.
        double xd = double(x);
        int k0 = 0;
        if ((bits(x) & 0x7F800000u) == 0) {
            xd = xd * 0x1p200;
            k0 = 100;
        }
        return float(rootCore<true>(xd, k0));
    }
    const float y = est(x);
    if (acc == 11) return x * y;
    const float g = x * y, h = 0.5f * y;
    // e measures how far g h is from 1/2. acc 21 stops after one correction of g; the last path
    // also corrects h, because h1 then scales the residual x - g1^2.
    const float e = 0.5f - g * h;
    if (acc == 21) return g * e + g;
    const float g1 = g * e + g, h1 = h * e + h;
    const float d = x - g1 * g1;
    return h1 * d + g1;
}

double sqrt64(int acc, double x) {
    if (!positiveNormal64(x)) {
        double xs = x;
        int k0 = 0;
        if ((bits(x) & 0x7FF0000000000000ull) == 0) {
            xs = x * 0x1p200;
            k0 = 100;
        }
        return rootCore<false>(xs, k0);
    }
    const double y = sqrtSeed64(x);
    if (acc == 26) {
        // t = 1 - x y^2 is small, and P approximates (1 - t)^(-1/2), so x P y is the root. The
        // longer path below adds two more terms to the same expansion.
        const double t = 1.0 - (y * y) * x;
        const double P = f64(0x3FEFFFFFFFFFFF4Full) + t * (f64(0x3FE000004379ADB7ull) + t * f64(0x3FD80000C4CD9197ull));
        return (x * P) * y;
    }
    const double c1 = f64(0x3FDFFFFFFFFFFE71ull), c2 = f64(0x3FD80000000000F6ull);
    const double c3 = f64(0x3FD40000B13001D9ull), c4 = f64(0x3FD1800032338CBBull);
    if (acc == 50) {
        const double t = 1.0 - (y * y) * x;
        const double P = 1.0 + t * (c1 + t * (c2 + t * (c3 + t * c4)));
        return (x * P) * y;
    }
    // xh keeps 26 significant bits and y has at most 24, so y * xh in the return is exact. The low
    // part and the correction are summed first and added to it last.
    const double xh = f64(bits(x) & 0xFFFFFFFFF8000000ull), xl = x - xh;
    const double w = y * y;
    const double t = (1.0 - w * xh) - w * xl;
    const double Q = (c1 + t * (c2 + t * (c3 + t * c4))) * t;
    return y * xh + (y * xl + x * (Q * y));
}

double invSqrt64(int acc, double x) {
    if (positiveNormal64(x)) return invSqrtFormula(acc, x);
    // The scale is an even power of two, so its root is exact: 1/sqrt(x 2^54) times 2^27 is
    // 1/sqrt(x). Even the smallest subnormal, 2^-1074, becomes the normal 2^-1020. The caller must
    // pass a positive finite x.
    return invSqrtFormula(acc, x * 0x1p54) * 0x1p27;  // a positive subnormal
}

float div32(int acc, float x, float y) {
    // Zero, subnormal, infinite and NaN divisors, and magnitudes from just under 2^126 up, use the
    // plain division. In between, 1/y is a normal number. The mask treats both signs alike.
    if (((bits(y) - 0x00800000u) & 0x7FFFFFFFu) > 0x7DFFE800u) return x / y;
    float r = rcp(y);
    // One Newton step r (2 - y r) for the reciprocal; other values of acc multiply by the raw
    // estimate.
    if (acc == 21) r = (r + r) - ((y * r) * r);
    return x * r;
}

// Takes one division for four elements that stand four places apart in a block of 16. A null x
// asks for reciprocals, otherwise r gets x / y.
void recip4Batch(const double* x, const double* y, double* r, int len) {
    auto finish = [&](int i, double inv) {
        // inv is the reciprocal of the mantissa alone, and the scale restores the exponent.
        // Flagged divisors discard this value and are divided directly.
        const double q = recipScale(y[i]) * inv;
        r[i] = recipFlagged(y[i]) ? (x ? x[i] : 1.0) / y[i] : (x ? q * x[i] : q);
    };
    int i = 0;
    for (; i + 16 <= len; i += 16)
        for (int j = 0; j < 4; ++j) {
            const int e0 = i + j, e1 = e0 + 4, e2 = e0 + 8, e3 = e0 + 12;
            const double m0 = mantissa(y[e0]), m1 = mantissa(y[e1]), m2 = mantissa(y[e2]), m3 = mantissa(y[e3]);
            // The mantissas lie in [1, 2) in magnitude, so P stays below 16 and cannot overflow. R
            // times the other three mantissas leaves the reciprocal of one: R (b m1) = 1/m0.
            const double a = m0 * m1, b = m2 * m3, P = a * b, R = 1.0 / P;
            finish(e0, R * (b * m1));
            finish(e1, R * (b * m0));
            finish(e2, R * (a * m3));
            finish(e3, R * (a * m2));
        }
    for (; i < len; ++i) {
        // A leftover element uses the same products with its mantissa in all four places, which
        // keeps the rounding pattern of the blocks.
        const double m = mantissa(y[i]), sq = m * m, cube = sq * m, four = sq * sq;
        finish(i, (1.0 / four) * cube);
    }
}

void invBatch8(const double* y, double* r, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        bool all = true;
        // One element out of range moves all eight to the single-element formula, so the last bits
        // of a result can depend on its neighbours.
        for (int k = 0; k < 8; ++k) all = all && inRange8(y[i + k]);
        if (!all) {
            for (int k = 0; k < 8; ++k) r[i + k] = invElem(y[i + k]);
            continue;
        }
        for (int j = 0; j < 2; ++j) {
            // Elements two places apart share a division, and all four are read before the first
            // write. icd = ab R is 1/(c d), and multiplying by d leaves 1/c.
            const double a = y[i + j], b = y[i + j + 2], c = y[i + j + 4], d = y[i + j + 6];
            const double ab = a * b, cd = c * d, P = ab * cd, R = 1.0 / P;
            const double iab = cd * R, icd = ab * R;
            r[i + j] = b * iab;
            r[i + j + 2] = a * iab;
            r[i + j + 4] = d * icd;
            r[i + j + 6] = c * icd;
        }
    }
    for (; i < len; ++i) r[i] = invElem(y[i]);
}

namespace {

// The special elements of the double hypotenuse: true with the result in
// r for an infinity or NaN operand or two zeros.
bool hypotSpecial64(double x, double y, double& r) {
    const uint64_t absMask = 0x7FFFFFFFFFFFFFFFull, inf = 0x7FF0000000000000ull;
    const bool xs = (bits(x) & inf) == inf, ys = (bits(y) & inf) == inf;
    if (xs) {
        if (ys) {
            // An infinity wins over a NaN: for x = NaN and y = -Inf the result is y * y = +Inf.
            // Squaring also removes the sign of a lone infinity and passes a lone NaN on.
            if ((bits(x) & absMask) == inf) r = x * x;
            else if ((bits(y) & absMask) == inf) r = y * y;
            else r = x * y;
            return true;
        }
        r = x * x;
        return true;
    }
    if (ys) {
        r = y * y;
        return true;
    }
    if ((bits(x) & absMask) == 0 && (bits(y) & absMask) == 0) {
        r = 0.0;
        return true;
    }
    return false;
}

// The larger and smaller magnitudes scaled by 2^k, each split in halves
// (the smaller one left whole in bl when it lies over 6 binades below).
struct HypotScaled {
    int k;
    double B, b, Bh, Bl, bh, bl;
};
HypotScaled hypotScale(double x, double y) {
    HypotScaled s;
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double big = ax >= ay ? ax : ay, small = ax >= ay ? ay : ax;
    const int E = int(bits(big) >> 52);
    // For E >= 25, B gets biased exponent 1025 and lies in [4, 8); E = 1026 gives k = -1. Smaller
    // E, with 0 for subnormals, uses 1002 - E because 1025 - E could exceed what pow2 can build.
    s.k = E >= 25 ? 1025 - E : 1002 - E;
    s.B = big * pow2(s.k);
    s.b = small * pow2(s.k);
    split(s.B, s.Bh, s.Bl);
    // When b is far smaller, bh = 0 puts all of b^2 into the low sum. This also covers b = 0.
    if (int(bits(s.B) >> 52) - int(bits(s.b) >> 52) > 6) {
        s.bh = 0.0;
        s.bl = s.b;
    } else {
        split(s.b, s.bh, s.bl);
    }
    return s;
}

// The square root of the sum S = M2 2^(2h): the seed from the table, three
// coupled steps for g ~ sqrt(M2) and u ~ 1/(2g), and g split in halves.
struct HypotRoot {
    int h;
    double u, g, gh, gl;
};
HypotRoot hypotRoot(double S) {
    HypotRoot q;
    const int e = int((bits(S) >> 52) & 0x7FF) - 1023;
    const int p = e & 1;
    // The parity of e moves into M2, so h is exact: S = 8 gives p = 1, h = 1 and M2 = 2.
    q.h = (e - p) / 2;
    const double M = f64((bits(S) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double M2 = M * (p ? 2.0 : 1.0);
    const double T = sqrtSeed(256 * p + int((bits(S) >> 44) & 0xFF));
    q.u = 0.5 * T;
    q.g = M2 * T;
    for (int n = 0; n < 3; ++n) {
        const double r = 0.5 - q.g * q.u;
        q.u = q.u + q.u * r;
        q.g = q.g + q.g * r;
    }
    split(q.g, q.gh, q.gl);
    return q;
}

}  // namespace

double hypotElem64(double x, double y) {
    double special;
    if (hypotSpecial64(x, y, special)) return special;
    const HypotScaled s = hypotScale(x, y);
    const double Shi = s.Bh * s.Bh + s.bh * s.bh;
    // Collects what the squares of the halves leave out: B^2 - Bh^2 = Bl (Bh + B), and b^2 - bh^2
    // = bl b + bh bl.
    const double Slo = (s.Bl * (s.Bh + s.B) + s.bl * s.b) + s.bh * s.bl;
    const double S = Shi + Slo;
    const HypotRoot q = hypotRoot(S);
    const int h = q.h;
    const double g = q.g, u = q.u, gh = q.gh, gl = q.gl;
    const double Shis = Shi * pow2(-2 * h), Slos = Slo * pow2(-2 * h);
    // The remainder S - g^2 at the scale of M2, with the large terms cancelled first. Multiplying
    // by u, about 1/(2g), turns it into the correction of g.
    const double d = ((Slos + (Shis - gh * gh)) - (2.0 * gh) * gl) - gl * gl;
    // The two powers are applied separately: the first product stays moderate, so only the last
    // one can overflow or become subnormal.
    return ((g + d * u) * pow2(h)) * pow2(-s.k);
}

double hypot64(int acc, double x, double y) {
    double S, Shi = 0, Slo = 0;
    if (acc != 53) {
        S = x * x + y * y;
    } else {
        const double ax = std::fabs(x), ay = std::fabs(y);
        // M is the larger magnitude, and a NaN in x is put there explicitly because comparisons
        // with it are false.
        const double M = ax > ay || std::isnan(ax) ? ax : ay, m = ax > ay || std::isnan(ax) ? ay : ax;
        // Mh keeps 7 significant bits. When the exponents differ by at most 6, the squares of Mh
        // and mh and their sum fit in a double exactly; beyond that, mh = 0 and the square of m
        // goes to Slo.
        const double Mh = f64(bits(M) & 0xFFFFC00000000000ull), Ml = M - Mh;
        const bool apart = int32_t(hi(M) - hi(m)) > 0x00600000;
        const double mh = apart ? 0.0 : f64(bits(m) & 0xFFFFC00000000000ull), ml = m - mh;
        Shi = mh * mh + Mh * Mh;
        Slo = ml * mh + (ml * m + (M + Mh) * Ml);
        S = Shi + Slo;
    }
    const int32_t h = int32_t(hi(S));
    // S must lie between about 2^-67 and 2^66 so that it converts to a normal single for the
    // estimate. Zero, infinity and NaN fail the test too, and the element is then redone from x
    // and y.
    if (h < 0x3BC00000 || h > 0x44100000) return hypotElem64(x, y);
    const double r = double(est(float(S)));
    if (acc == 53) {
        const double r2 = r * r;
        const double e = r2 * Slo + (Shi * r2 - 1.0);
        const double q = e * (-0.5 + e * (0.375 + e * (-0.3125 + e * (0.2734375 + e * -0.24609375))));
        // The leading product is added last, after the low part of S and the series correction, so
        // those small terms are not rounded away one by one.
        return Shi * r + (Slo * r + (q * r) * S);
    }
    const double e = S * (r * r) - 1.0;
    const double q = acc == 26 ? (0.375 * e - 0.5) * e
                               : (((0.2734375 * e - 0.3125) * e + 0.375) * e - 0.5) * e;
    return S * r + (q * r) * S;
}

double pow3o2_64(int acc, double x) {
    double y0 = rsqrtSeed64(x);
    // The exponent arithmetic of the seed turns zero into a huge negative number, whose sign would
    // reach the result of x = +0. A zero seed avoids that.
    if (x == 0.0) y0 = 0.0;
    const double c5 = -0.24609375, c4 = 0.2734375, c3 = -0.3125, c2 = 0.375, c1 = -0.5;
    if (acc == 26) {
        const double eps = x * (y0 * y0) - 1.0;
        const double p = (((c4 * eps + c3) * eps + c2) * eps + c1) * eps;
        const double s = (p * y0 + y0) * x;
        return (s * s) * s;
    }
    // Cutting y to 11 significant bits makes xh * w exact for the 21-bit xh, and later y * (mh *
    // mh) as well: 11 + 42 = 53 bits.
    const double y = acc == 53 ? f64(bits(y0) & 0xFFFFFC0000000000ull) : y0;
    const double xh = f64(bits(x) & 0xFFFFFFFF00000000ull);
    // For x = -0 the difference is +0, and the OR gives it back the sign of x.
    const double xl = f64(bits(x - xh) | (bits(x) & 0x8000000000000000ull));
    const double w = y * y;
    const double eps = (xh * w - 1.0) + xl * w;
    const double p = ((((c5 * eps + c4) * eps + c3) * eps + c2) * eps + c1) * eps;
    const double t = p * y;
    if (acc == 50) {
        const double s = ((t * x) + xl * y) + xh * y;
        return s * x;
    }
    const double m = f64((bits(x) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double P = f64(bits(x) & 0xFFF0000000000000ull);
    const double mh = f64(bits(m) & 0xFFFFFFFF00000000ull), ml = m - mh;
    // Sums (y + t) m^2 from the smallest term to the largest, with m^2 = mh^2 + ml mh + m ml.
    double a = (t * m) * m;
    a = a + (y * m) * ml;
    a = a + (ml * mh) * y;
    a = a + y * (mh * mh);
    // P is applied twice, never squared: for x = 2^600, P * P would overflow, while a near 2^-300
    // goes to 2^300 and then to 2^900.
    return (a * P) * P;
}

float hypotElem32(float xf, float yf) {
    const double x = xf, y = yf;
    double special;
    // All steps run in double and only the result is rounded to single. The sums below are grouped
    // differently from those in hypotElem64, so the two cannot share code without changing last
    // bits.
    if (hypotSpecial64(x, y, special)) return float(special);
    const HypotScaled s = hypotScale(x, y);
    const double Shi = s.Bh * s.Bh + s.bh * s.bh;
    const double Slo = (s.bh + s.b) * s.bl + s.Bl * (s.Bh + s.B);
    const double S = Shi + Slo;
    const HypotRoot q = hypotRoot(S);
    const int h = q.h;
    const double g = q.g, u = q.u, gh = q.gh, gl = q.gl;
    const double M2s = S * pow2(-2 * h);
    const double d = M2s + ((-gh - 2.0 * gl) * gh + (-(gl * gl)));
    return float(((g + d * u) * pow2(h)) * pow2(-s.k));
}

float hypot32(int acc, float x, float y) {
    float S, Shi = 0, Slo = 0;
    if (acc != 24) {
        S = x * x + y * y;
    } else {
        const float ax = std::fabs(x), ay = std::fabs(y);
        const bool xBig = ax > ay || std::isnan(ax);
        const float M = xBig ? ax : ay, m = xBig ? ay : ax;
        // Mh keeps 5 significant bits, and the limit for a separate mh is 4 binades, so Shi is
        // exact in single.
        const float Mh = f32(bits(M) & 0xFFF80000u), Ml = M - Mh;
        const bool apart = int32_t(bits(M) - bits(m)) > 0x02000000;
        const float mh = apart ? 0.0f : f32(bits(m) & 0xFFF80000u), ml = m - mh;
        Shi = mh * mh + Mh * Mh;
        Slo = ml * mh + (ml * m + (M + Mh) * Ml);
        S = Shi + Slo;
    }
    const int32_t s = int32_t(bits(S));
    if (s < 0x1E300000 || s > 0x60A00000) return hypotElem32(x, y);
    const float y0 = est(S);
    const float g = S * y0, h = 0.5f * y0;
    const float r = 0.5f - g * h;
    const float h1 = r * h + h, g1 = g * r + g;
    if (acc != 24) return g1 - h1 * (g1 * g1 - S);
    // gh has 11 significant bits, so its square is exact. d is g1^2 - S, with gh^2 - Shi cancelled
    // before the smaller terms enter.
    const float gh = f32(bits(g1) & 0xFFFFE000u), gl = g1 - gh;
    const float d = (g1 * gl + (gh * gl + (gh * gh - Shi))) - Slo;
    return g1 - h1 * d;
}

float pow3o2_32(int acc, float x) {
    if (acc == 11) {
        const float y = est(x);
        const float g = x * y, w = y * g;
        // w = x y^2 is near 1, so this is the Newton step g (3 - w) / 2 towards sqrt(x), which is
        // then cubed.
        const float s = (w - 3.0f) * (g * -0.5f);
        return (s * s) * s;
    }
    // The shorter cut leaves 8 significant bits, so xh * w and the final y * (mh * mh) are exact
    // in 24 bits. acc 21 keeps 9 bits.
    const uint32_t cut = acc == 21 ? 0xFFFF8000u : 0xFFFF0000u;
    const float y = f32(bits(est(x)) & cut);
    const float xh = f32(bits(x) & cut), xl = x - xh;
    const float w = y * y;
    const float eps = w * xl + (xh * w - 1.0f);
    const float p = ((-0.3125f * eps + 0.375f) * eps + -0.5f) * eps;
    if (acc == 21) {
        const float s = (((p * y) * x) + xl * y) + xh * y;
        return s * x;
    }
    const float t = p * y;
    const float m = f32((bits(x) & 0x007FFFFFu) | 0x3F800000u);
    const float P = f32(bits(x) & 0x7F800000u);
    const float mh = f32(bits(m) & 0xFFFF0000u), ml = m - mh;
    float a = (t * m) * m;
    a = a + (y * m) * ml;
    a = a + (ml * mh) * y;
    a = a + y * (mh * mh);
    return (a * P) * P;
}

namespace {

// The remainder factors 2^(2/3), 1, 2^(1/3) for E mod 3 = 0, 1, 2.
const uint32_t kCbrtF32[3] = {0x3FCB2FF5u, 0x3F800000u, 0x3FA14518u};
// The order follows the biased exponent: 127 leaves remainder 1, so x = 1 selects the middle
// factor, 1.
const uint64_t kCbrtF64[3] = {0x3FF965FEA53D6E3Dull, 0x3FF0000000000000ull, 0x3FF428A2F98D728Bull};

// |x| = 2^(3k + s) m: the significand m, the remainder rho = E mod 3 from
// floor(256 E / 3), and the pattern of 2^k.
struct Cbrt32Parts { float m; int rho; uint32_t scale; };
Cbrt32Parts cbrtParts32(uint32_t a) {
    const uint32_t E128 = (a & 0x7F800000u) >> 16;
    // u holds floor(E / 3) in its upper bits and 0, 85 or 170 in its low byte, whose bits 4 and 5
    // give the remainder. The constant added to u << 15 carries once more for remainders 1 and 2.
    // E = 129 gives 43, rho = 0 and scale 1, hence 2^(2/3) for x = 4.
    const uint32_t u = (E128 * 0xAAABu) >> 16;
    return {f32((a & 0x007FFFFFu) | 0x3F800000u), int((u & 0x30u) >> 4),
            ((u << 15) + 0x2A600000u) & 0x7F800000u};
}

bool cbrtSpecial32(float x) {
    const int32_t a = int32_t(bits(x) & 0x7FFFFFFFu);
    return a > 0x7F7FFFFF || a < 0x00800000;
}

float cbrtFast32(int acc, float x) {
    const uint32_t b = bits(x);
    const Cbrt32Parts c = cbrtParts32(b & 0x7FFFFFFFu);
    float p;
    if (acc == 11) {
        p = ((f32(0x3CBE124Cu) * c.m + f32(0xBE276FE8u)) * c.m + f32(0x3F168BB1u)) * c.m + f32(0x3F0D6308u);
    } else {
        static const uint32_t bs[8] = {0x3AD27EA7u, 0xBC0990E4u, 0x3CADDCF2u, 0xBD1AF70Eu,
                                       0x3D79FAB0u, 0xBDE368D2u, 0x3EAAAA59u, 0x3F800000u};
        // The longer polynomial runs in m - 1, which is exact, and its constant term is 1, so a
        // significand of 1 gives p = 1.
        const float t = c.m - 1.0f;
        p = f32(bs[0]);
        for (int i = 1; i < 8; ++i) p = p * t + f32(bs[i]);
    }
    p = p * f32(kCbrtF32[c.rho]);
    return p * f32(c.scale | (b & 0x80000000u));
}

// Splits x into a positive y for the polynomial and a factor w that carries the sign and any
// special value. Pow2o3 squares the unrounded double root, so the cube root is not first rounded
// to single.
template <bool Pow2o3 = false>
float cbrtCareful32(float x) {
    const uint32_t b = bits(x), a = b & 0x7FFFFFFFu, sign = b & 0x80000000u;
    float y, w;
    if (a > 0x7F7FFFFFu) {
        // With y = 1 the root part is an ordinary finite number, and multiplying by w = x passes
        // on the infinity or NaN.
        y = 1.0f;
        w = x;
    } else if (a >= 0x00800000u) {
        y = f32(a);
        w = f32(0x3F800000u | sign);
    } else if (a == 0) {
        y = 0.0f;
        w = f32(sign);
    } else {
        // Scaling by 2^126 makes the subnormal normal; w carries 2^-42, the cube root of 2^-126,
        // together with the sign.
        y = f32(a) * 0x1p126f;
        w = f32(0x2A800000u | sign);
    }
    const Cbrt32Parts c = cbrtParts32(bits(y));
    static const uint64_t cs[8] = {0x3F5A10607D4457D4ull, 0xBF93ED90F77A7B1Eull, 0x3FBABD8E9D19E871ull,
                                   0xBFD4B881FC1AEEB2ull, 0x3FE4A3F9820694DCull, 0xBFEC7734539D8F25ull,
                                   0x3FF0E47E0EAE9FA1ull, 0x3FDB42648692AF71ull};
    const double m = c.m;
    const float z = f32(c.scale) * w;
    if (Pow2o3) {
        static const uint64_t ds[9] = {0xBF4DB656E3A9157Eull, 0x3F896C59F19F1656ull, 0xBFB3557C9FCEABB1ull,
                                       0x3FD137DD809A24E8ull, 0xBFE3F149DBD8F66Bull, 0x3FEFB424C42AEEB2ull,
                                       0xBFF230AF60500361ull, 0x3FF27F133F57C1E7ull, 0x3FDA21B4BA619C8Full};
        double P = f64(ds[0]);
        for (int i = 1; i < 9; ++i) P = P * m + f64(ds[i]);
        const double root = (P * f64(kCbrtF64[c.rho])) * double(z);
        return float(root * root);
    }
    double P = f64(cs[0]);
    for (int i = 1; i < 8; ++i) P = P * m + f64(cs[i]);
    // The single rounding happens here. For finite nonzero x, z is a signed power of two, so the
    // last product is exact.
    const float v = float(P * f64(kCbrtF64[c.rho]));
    return v * z;
}

}  // namespace

void cbrt32(int acc, const float* x, float* r, int len) {
    const int n = len & ~7;
    for (int k = 0; k < n; k += 8) {
        bool special = acc == 24;
        // One zero, subnormal, infinity or NaN sends its whole block of eight to the careful
        // formula, so ordinary neighbours can round differently. Elements after the last full
        // block are judged one by one.
        for (int i = k; i < k + 8; ++i) special = special || cbrtSpecial32(x[i]);
        for (int i = k; i < k + 8; ++i) r[i] = special ? cbrtCareful32(x[i]) : cbrtFast32(acc, x[i]);
    }
    for (int i = n; i < len; ++i)
        r[i] = acc == 24 || cbrtSpecial32(x[i]) ? cbrtCareful32(x[i]) : cbrtFast32(acc, x[i]);
}

void pow2o3_32(int acc, const float* x, float* r, int len) {
    if (acc == 24) {
        for (int i = 0; i < len; ++i) r[i] = cbrtCareful32<true>(x[i]);
        return;
    }
    cbrt32(acc, x, r, len);
    for (int i = 0; i < len; ++i) r[i] = r[i] * r[i];
}

namespace {

// |x|^(-1/3) = 2^k f(rho) m^(-1/3) from n = 254 - e: rho = n mod 3 and the
// pattern of 2^k from floor(256 n / 3), the 16-bit subtraction wrapping.
Cbrt32Parts invCbrtParts32(uint32_t a) {
    // For x = 8, e = 130 gives n = 124 = 3 * 41 + 1, so rho = 1 and the scale is 2^-1, which gives
    // 0.5.
    const uint32_t n128 = (0x7F00u - ((a & 0x7F800000u) >> 16)) & 0xFFFFu;
    const uint32_t u = (n128 * 0xAAABu) >> 16;
    return {f32((a & 0x007FFFFFu) | 0x3F800000u), int((u & 0x30u) >> 4),
            ((u << 15) + 0x2A600000u) & 0x7F800000u};
}

// A24's careful value v = P(m) f(rho) rounded to single, to be scaled.
float invCbrtCareful32(const Cbrt32Parts& c) {
    static const uint64_t es[9] = {0x3F70A2AB3C7B388Full, 0xBFAC3BF3EA4A9829ull, 0x3FD5365A036DECD4ull,
                                   0xBFF28BA6AC8D2726ull, 0x4004DA6802F9B5A3ull, 0xC00F77BD2A84C7A9ull,
                                   0x40102F6503F2B5C3ull, 0xC0072244182A44C4ull, 0x40006875C4B4938Full};
    const double m = c.m;
    double P = f64(es[0]);
    for (int i = 1; i < 9; ++i) P = P * m + f64(es[i]);
    return float(P * f64(kCbrtF64[c.rho]));
}

// The formula of the accuracy for a magnitude pattern a and sign bit sigma.
float invCbrtFormula32(int acc, uint32_t a, uint32_t sigma) {
    const Cbrt32Parts c = invCbrtParts32(a);
    if (acc == 24) return invCbrtCareful32(c) * f32(c.scale | sigma);
    const float m = c.m;
    const float p = (((f32(0x3CEB9D35u) * m + f32(0xBE63D275u)) * m + f32(0x3F32E120u)) * m + f32(0xBF969914u)) * m +
                    f32(0x3FD5F3ABu);
    if (acc == 11) return p * (f32(c.scale | sigma) * f32(kCbrtF32[c.rho]));
    const float y = p * (f32(c.scale) * f32(kCbrtF32[c.rho]));
    // r = y^3 |x| - 1 is the error of y, and subtracting r y / 3 is one Newton step without a
    // division. It works on magnitudes, so the sign bit is set only at the end.
    const float r = ((y * y) * f32(a)) * y - 1.0f;
    const float y1 = y - r * (y * f32(0x3EAAAAABu));
    return f32(bits(y1) | sigma);
}

float invCbrtElem32(int acc, float x) {
    const uint32_t a = bits(x) & 0x7FFFFFFFu, sigma = bits(x) & 0x80000000u;
    if (a >= 0x00800000u && a <= 0x7F7FFFFFu) return invCbrtFormula32(acc, a, sigma);
    if (a == 0) return f32(0x7F800000u | sigma);
    if (a == 0x7F800000u) return f32(sigma);
    // The product by 1 quiets a signalling NaN; the other accuracies return the operand as it is.
    if (a > 0x7F800000u) return acc == 24 ? x * 1.0f : x;
    // Only subnormals arrive here. Since 126 / 3 = 42, the inverse root of the scaled value must
    // be multiplied by 2^42.
    const uint32_t scaled = bits(f32(a) * 0x1p126f);
    if (acc == 24) {
        // The careful formula on |x| 2^126 with 2^42 and the sign in the scale.
        const Cbrt32Parts c = invCbrtParts32(scaled);
        return invCbrtCareful32(c) * (f32(c.scale) * f32(0x54800000u | sigma));
    }
    return invCbrtFormula32(acc, scaled, sigma) * 0x1p42f;
}

}  // namespace

void invCbrt32(int acc, const float* x, float* r, int len) {
    for (int i = 0; i < len; ++i) r[i] = invCbrtElem32(acc, x[i]);
}

namespace {

// cube root of 2^r c_j, c_j = 1 + j/32 + 1/64: toward zero (hi) and the
// nearest double to the rest (lo).
struct CbrtTables64 {
    // hi + lo carries a cube root beyond double precision, and ihi + ilo does the same for its
    // reciprocal. The first index is the exponent remainder, the second the interval.
    double hi[3][32], lo[3][32], ihi[3][32], ilo[3][32];
    CbrtTables64() {
        mpfr_t c, v, h;
        mpfr_inits2(256, c, v, h, (mpfr_ptr)0);
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 32; ++j) {
                mpfr_set_d(c, std::ldexp(1.0 + j / 32.0 + 1 / 64.0, r), MPFR_RNDN);
                mpfr_cbrt(v, c, MPFR_RNDN);
                hi[r][j] = mpfr_get_d(v, MPFR_RNDZ);
                mpfr_sub_d(h, v, hi[r][j], MPFR_RNDN);
                lo[r][j] = mpfr_get_d(h, MPFR_RNDN);
                mpfr_cbrt(v, c, MPFR_RNDN);
                mpfr_ui_div(v, 1, v, MPFR_RNDN);
                ihi[r][j] = mpfr_get_d(v, MPFR_RNDZ);
                mpfr_sub_d(h, v, ihi[r][j], MPFR_RNDN);
                ilo[r][j] = mpfr_get_d(h, MPFR_RNDN);
            }
        mpfr_clears(c, v, h, (mpfr_ptr)0);
    }
};

const CbrtTables64& cbrtTables64() {
    // Built once, on the first call, and read-only afterwards.
    static const CbrtTables64 t;
    return t;
}

// t, H and L of the kernel for a normal x.
struct Cbrt64Parts { double t, H, L; };
Cbrt64Parts cbrtParts64(double x) {
    const uint64_t X = bits(x);
    const int j = int((X >> 47) & 31);
    // Keeps the top five fraction bits and forces the sixth, which gives minus the interval's
    // midpoint c. With M = -m, t becomes m / c - 1, at most about 1/65 in magnitude.
    const double C = f64((X & 0x000FC00000000000ull) | 0xBFF0400000000000ull);
    const double M = f64((X & 0x000FFFFFFFFFFFFFull) | 0xBFF0000000000000ull);
    const double d = M - C;
    const double t = (-64.0 / double(2 * j + 65)) * d;
    const uint64_t E = (X >> 52) & 0x7FF;
    // The multiplier is slightly above 2^14 / 3, and the excess stays too small to spoil the floor
    // for 11-bit exponents. As 1023 = 3 * 341, remainder 0 means factor 1 here. For x = 8, q = 342
    // and the exponent field is 682 + 342 = 1024, a scale of 2.
    const uint64_t q = (E * 5462) >> 14, r = E - 3 * q;
    const double s = f64((((X >> 52) & 0x800) | 0x2AA) + q << 52);
    return {t, cbrtTables64().hi[r][j] * s, cbrtTables64().lo[r][j] * s};
}

double cbrtCore64(int acc, double x) {
    const Cbrt64Parts c = cbrtParts64(x);
    const double t = c.t;
    if (acc == 53) {
        static const uint64_t as[8] = {0xBF9036DE5C9CC8E7ull, 0x3F93750AD588F115ull, 0xBF98090D6221A247ull,
                                       0x3F9EE7113506AC12ull, 0xBFA511E8D2B3183Bull, 0x3FAF9ADD3C0CA458ull,
                                       0xBFBC71C71C71C71Cull, 0x3FD5555555555555ull};
        double Q = f64(as[0]);
        for (int i = 1; i < 8; ++i) Q = Q * t + f64(as[i]);
        // The root is H (1 + t Q) + L. Adding H last leaves one dominant rounding; the shorter
        // path drops L.
        return (Q * (c.H * t) + c.L) + c.H;
    }
    static const uint64_t as[6] = {0xBF980B1460624130ull, 0x3F9EE8E4463C649Dull, 0xBFA511E8C911A960ull,
                                   0x3FAF9ADD36935873ull, 0xBFBC71C71C71D347ull, 0x3FD55555555555F1ull};
    double Q = f64(as[0]);
    for (int i = 1; i < 6; ++i) Q = Q * t + f64(as[i]);
    return Q * (c.H * t) + c.H;
}

double pow2o3Core64(double x) {
    static const uint64_t as[8] = {0xBF9036DE5C9CC8E7ull, 0x3F93750AD588F115ull, 0xBF98090D6221A247ull,
                                   0x3F9EE7113506AC12ull, 0xBFA511E8D2B3183Bull, 0x3FAF9ADD3C0CA458ull,
                                   0xBFBC71C71C71C71Cull, 0x3FD5555555555555ull};
    const Cbrt64Parts c = cbrtParts64(x);
    const double t = c.t, H = c.H;
    double Q = f64(as[0]);
    for (int i = 1; i < 8; ++i) Q = Q * t + f64(as[i]);
    const double l = Q * (H * t) + c.L;
    const double S = l + H;
    // The exact rounding error of S = l + H, found without assuming which operand is larger.
    const double e = ((H - S) + l) + (H - (S + (H - S)));
    // Sh has 26 significant bits, so Sh * Sh is exact. The rest of the square, 2 Sh lam + lam^2,
    // is summed before it.
    const double Sh = f64(bits(S) & 0xFFFFFFFFF8000000ull);
    const double lam = e + (S - Sh);
    return (((Sh + lam) * lam) + lam * Sh) + Sh * Sh;
}

}  // namespace

double invCbrtCore64(double x) {
    const uint64_t X = bits(x);
    const int j = int((X >> 47) & 31);
    const double C = f64((X & 0x000FC00000000000ull) | 0xBFF0400000000000ull);
    const double M = f64((X & 0x000FFFFFFFFFFFFFull) | 0xBFF0000000000000ull);
    const double t = (-64.0 / double(2 * j + 65)) * (M - C);
    const uint64_t E = (X >> 52) & 0x7FF;
    const uint64_t q = (E * 5462) >> 14, r = E - 3 * q;
    // The exponent is subtracted here because the root is inverted: x = 8 gives 1364 - 342 = 1022,
    // a scale of 0.5. q is at most 682, so no borrow reaches the sign bit.
    const double S = f64(((((X >> 52) & 0x800) | 0x554) - q) << 52);
    const double H = cbrtTables64().ihi[r][j] * S, L = cbrtTables64().ilo[r][j] * S;
    static const uint64_t as[8] = {0x3FB791D4F50A7B47ull, 0xBFB9B33CA7A65562ull, 0x3FBC67C9DD3D11BBull,
                                   0xBFBFF4C33F90EF5Full, 0x3FC26FABB85D0196ull, 0xBFC61F9ADD3C0CA3ull,
                                   0x3FCC71C71C71C71Cull, 0xBFD5555555555555ull};
    double Q = f64(as[0]);
    for (int i = 1; i < 8; ++i) Q = Q * t + f64(as[i]);
    return (Q * (H * t) + L) + H;
}

double invCbrt64(double x) {
    const uint64_t X = bits(x), E = (X >> 52) & 0x7FF, sign = X & 0x8000000000000000ull;
    if (E != 0 && E != 0x7FF) return invCbrtCore64(x);
    if (E == 0 && (X & 0x7FFFFFFFFFFFFFFFull) == 0) return f64(X | 0x7FF0000000000000ull);
    // 996 is a multiple of 3, so the factor 2^332 is exact, and the smallest subnormal becomes the
    // normal 2^-78.
    if (E == 0) return invCbrtCore64(x * 0x1p996) * 0x1p332;
    if ((X & 0x000FFFFFFFFFFFFFull) == 0) return f64(sign);
    return x + x;
}

double cbrt64(int acc, double x) {
    const uint64_t X = bits(x), E = (X >> 52) & 0x7FF;
    // The sum keeps an infinity with its sign and quiets a NaN.
    if (E == 0x7FF) return x + x;
    if (E == 0 && (X & 0x7FFFFFFFFFFFFFFFull) == 0) return x;
    if (E == 0) return cbrtCore64(acc, x * 0x1p996) * 0x1p-332;
    return cbrtCore64(acc, x);
}

double pow2o3_64(int acc, double x) {
    if (acc == 26) {
        const double c = cbrt64(26, x);
        return c * c;
    }
    const uint64_t X = bits(x), E = (X >> 52) & 0x7FF;
    if (E == 0x7FF) return x * x;
    if ((X & 0x7FFFFFFFFFFFFFFFull) == 0) return 0.0;
    // The lift by 2^996 multiplies the result by 2^664, which the two factors remove.
    if (E == 0) return (pow2o3Core64(x * 0x1p996) * 0x1p-332) * 0x1p-332;
    return pow2o3Core64(x);
}

}  // namespace arith_models
}  // namespace vyrtest
