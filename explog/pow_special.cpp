// Scalar power routine behind every Pow export (both precisions).
//
// Special cases are sorted out by a fixed order of tests.  An ordinary
// element takes log2|x| in double-double from three multiplicative
// reduction stages (reciprocals of 15, 15 and 23 significant bits, so their
// product is exact) and a degree-4 correction, multiplies it by y in
// double-double, and forms 2^(y log2|x|) from the 128-entry table of
// 2^(j/128) and a degree-5 polynomial.  The exponent goes in by integer
// arithmetic; subnormal results are rounded once.
#include "explog/pow_special.h"

#include "explog/pow_common.h"

namespace vyr {
namespace powspec {

namespace {

using powc::d64;
using namespace powtab;

// log2(1 + u/Ih) ~ u + P1*u + P2*u^2 + P3*u^3 + P4*u^4.
constexpr double kP1 = d64(0x3E79C3A6966457E8ull);  // 9.597935033233503e-08 = 1/(Ih ln 2) - 1
constexpr double kP2 = d64(0xBFD62E4346694107ull);  // -0.3465736568077919
constexpr double kP3 = d64(0x3FC47FD462B6DEE1ull);  // 0.16015105075870564
constexpr double kP4 = d64(0xBFB550472A9012D8ull);  // -0.08325619496470027
// 2^v - 1 ~ Q1*v + ... + Q5*v^5, |v| <= 1/256.
constexpr double kQ1 = d64(0x3FE62E42FEFA39EFull);  // 0.6931471805599453
constexpr double kQ2 = d64(0x3FCEBFBDFF82C58Full);  // 0.24022650695910072
constexpr double kQ3 = d64(0x3FAC6B08D704A0C0ull);  // 0.05550410866482158
constexpr double kQ4 = d64(0x3F83B2AB6FBA4E77ull);  // 0.009618129107628477
constexpr double kQ5 = d64(0x3F55D87FE78A6731ull);  // 0.0013333558146428443
constexpr double kHugeTiny[2] = {d64(0x7FE0000000000000ull), d64(0x0010000000000000ull)};  // 2^1023, 2^-1022
constexpr double kSignOne[2] = {1.0, -1.0};
constexpr double kShifter = d64(0x42C8000000000000ull);  // 1.5*2^45: ulp 2^-7
constexpr double kSplit = d64(0x41A0000002000000ull);    // 2^27 + 1
constexpr double k2p200 = d64(0x4C70000000000000ull);    // 2^200
constexpr double k2m200 = d64(0x3370000000000000ull);    // 2^-200
constexpr double kHuge = d64(0x7FE0000000000000ull);     // 2^1023
constexpr double kTiny = d64(0x0010000000000000ull);     // 2^-1022

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kExpField = 0x7FF0000000000000ull;

// Veltkamp split into a head of 26 bits and an exact tail.
inline void split(double v, double& h, double& l) {
    const double c = v * kSplit;
    h = c - (c - v);
    l = v - h;
}

// 0: not an integer (infinities and NaN included); 1: odd integer;
// 2: even integer (zeros and |y| >= 2^53 included).
inline int intClass(uint64_t yb) {
    const uint32_t hi = uint32_t(yb >> 32), lo = uint32_t(yb);
    const int ey = int(hi >> 20) & 0x7FF;
    if ((yb << 1) == 0) return 2;
    if (ey < 1023 || ey == 2047) return 0;
    if (ey <= 1043) {
        const int sh = 1043 - ey;  // fraction bits of the high word below the units bit
        if (lo != 0 || (hi & ((1u << sh) - 1u)) != 0) return 0;
        return (hi >> sh) & 1u ? 1 : 2;
    }
    if (ey <= 1075) {
        const int sh = 1075 - ey;  // fraction bits of the low word below the units bit
        if ((lo & ((1u << sh) - 1u)) != 0) return 0;
        return (lo >> sh) & 1u ? 1 : 2;
    }
    return 2;
}

// Rule 11: x finite, nonzero, not +1; y finite, nonzero; x > 0, or x < 0
// with y an integer.  s is the sign of the result.
double mainPath(double x, double y, double s) {
    const uint64_t yb = bitsOf(y);
    double a = f64bits(bitsOf(x) & ~kSign);
    int32_t kb = 0;
    if ((bitsOf(x) & kExpField) == 0) {  // subnormal: scale into the normal range
        a = a * k2p200;
        kb = -200;
    }
    const uint64_t ab = bitsOf(a);
    const double m = f64bits((ab & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    // Unbiased exponent, plus one when m >= 1.484375 (then i1 >= 16).
    const int32_t k = (int32_t(uint32_t(ab >> 32) - 0x3FE7C000u) >> 20) + kb;

    const int i1 = checkedIndex<33>(int(((highWord(m) & 0x000FC000u) + 0x00004000u) >> 15));
    const double m1 = m * stage1Rcp[i1];
    const int i2 = checkedIndex<33>(int(((highWord(m1) & 0x0000FC00u) + 0x00000400u) >> 11));
    const double m2 = m1 * stage2Rcp[i2];
    const int i3 = checkedIndex<129>(int(((highWord(m2) & 0x00000FF0u) + 0x00000010u) >> 5));
    const double m3 = m2 * stage3Rcp[i3];

    // k plus three hi parts (multiples of 2^-42 below 1) is exact, and so is
    // the product of the three reciprocals (15 + 15 + 23 bits).
    const double H = ((double(k) + stage1Log[i1].hi) + stage2Log[i2].hi) + stage3Log[i3].hi;
    const double Rp = (stage1Rcp[i1] * stage2Rcp[i2]) * stage3Rcp[i3];
    const double r = m3 - kIh;  // exact: m3 lies within 2^-5 of Ih
    double mh, ml, Rh, Rl;
    split(m, mh, ml);
    split(Rp, Rh, Rl);
    // m*Rp - m3 exactly, from products of 26/27-bit halves.
    const double err = (((mh * Rh - m3) + Rh * ml) + mh * Rl) + ml * Rl;

    const double S = H + r;
    const double Slo = (H - S) + r;

    const int ey = int(yb >> 52) & 0x7FF;
    const int eS = int(bitsOf(S) >> 52) & 0x7FF;
    if (ey + eS >= 2057) {  // |y log2|x|| >= 2048
        const double h = opaque(kHugeTiny[(yb >> 63) ^ (bitsOf(S) >> 63)]);
        return (h * h) * s;
    }
    if (ey + eS <= 1984)  // |y log2|x|| < 2^-60: s, with inexact
        return (1.0 + opaque(kTiny)) * s;

    const double u = r + err;
    const double z = err + Slo;
    const double q = (((kP4 * u + kP3) * u + kP2) * u + kP1) * u;
    const double A = S + q;
    const double Alo = (S - A) + q;
    const double B = ((stage2Log[i2].lo + stage3Log[i3].lo) + stage1Log[i1].lo) + z;
    const double T = B + A;
    const double Tlo = ((A - T) + B) + Alo;  // T + Tlo = log2|x|

    double Th, Tl, yh, yl;
    split(T, Th, Tl);
    split(y, yh, yl);
    const double P = yh * Th;  // exact
    const double Z = P + kShifter;
    const int32_t N = int32_t(lowWord(Z));  // nearest integer to 128*P
    const double Nd = Z - kShifter;
    const int32_t j = N & 127;
    const int32_t n = N >> 7;
    const double v = (yh * Th - Nd) + (((yh * Tl + Tl * yl) + Th * yl) + Tlo * y);

    const double p = ((((kQ5 * v + kQ4) * v + kQ3) * v + kQ2) * v + kQ1) * v;
    const double hj = exp2Table[checkedIndex<128>(j)].hi, lj = exp2Table[j].lo;
    const double R = hj + (hj * p + lj);  // R*2^n ~ 2^(y log2|x|)

    const uint64_t Rb = bitsOf(R);
    const int32_t e = int32_t(Rb >> 52) + n - 1023;
    if (e >= 1024) {
        const double hh = opaque(kHuge);
        return (hh * kHuge) * s;
    }
    if (e >= -1022) return s * f64bits((Rb & ~kExpField) | (uint64_t(e + 1023) << 52));
    if (e >= -1084) {
        const double g = f64bits(uint64_t(n + 1223) << 52);  // 2^(n+200)
        const double t = opaque(kTiny);
        if (e >= -1032) {
            // At least 42 significant bits survive: the head product is
            // exact, the tail is rounded once into the subnormal range.
            const double Rlo = (hj * p + lj) + (hj - R);
            double Rh2, Rl2;
            split(R, Rh2, Rl2);
            return ((Rh2 * g) * (s * k2m200) + ((Rl2 + Rlo) * g) * (s * k2m200)) + t * kTiny;
        }
        return (s * k2m200) * (R * g) + t * kTiny;
    }
    const double t = opaque(kTiny);
    return (t * kTiny) * s;
}

// The special cases up to rule 10; returns true and sets r (and status)
// when one applies.  The NaN rules are left to the caller.
struct Decided {
    bool done;
    double r;
    VyrStatus status;
};

// Rules 5 to 10 for non-NaN x, y, x != +1, y != 0.
inline Decided specialRules(double x, double y, int c, double s) {
    const uint64_t xb = bitsOf(x), yb = bitsOf(y);
    const uint64_t ax = xb & ~kSign, ay = yb & ~kSign;
    const bool yNeg = (yb >> 63) != 0;
    if (ax == 0) {
        if (!yNeg) return {true, 0.0 * s, vyrOk};
        return {true, s / opaque(0.0), vyrWarnDomain};  // divide-by-zero raised
    }
    if (xb == 0xBFF0000000000000ull && (ay == kExpField || c != 0))
        return {true, kSignOne[c & 1], vyrOk};
    if (ax == kExpField || ay == kExpField) {
        if (ax < 0x3FF0000000000000ull) {  // finite nonzero |x| < 1, y infinite
            if (yNeg) return {true, y * y, vyrOk};
            return {true, 0.0, vyrOk};
        }
        if (yNeg) return {true, 0.0 * s, vyrOk};
        return {true, ((x * x) * y) * s, vyrOk};
    }
    if ((xb >> 63) != 0 && c == 0) {
        const double zero = opaque(0.0);
        return {true, zero / zero, vyrWarnDomain};  // the default NaN, invalid raised
    }
    return {false, 0.0, vyrOk};
}

inline bool isNan(uint64_t b) { return (b & ~kSign) > kExpField; }

}  // namespace

VyrStatus powSpecialElem_64f(const double* pBase, const double* pExponent, double* pResult) {
    const double x = *pBase, y = *pExponent;
    const uint64_t xb = bitsOf(x), yb = bitsOf(y);
    if (xb == 0x3FF0000000000000ull || (yb << 1) == 0) {
        (void)powc::addFirst(x, y);  // a signalling NaN operand raises invalid
        *pResult = 1.0;
        return vyrOk;
    }
    if (isNan(xb) || isNan(yb)) {
        *pResult = powc::addFirst(x, y);  // x's NaN if x is one, else y's, quietened
        return vyrOk;
    }
    const int c = intClass(yb);
    const double s = kSignOne[c & int(xb >> 63)];
    const Decided d = specialRules(x, y, c, s);
    if (d.done) {
        *pResult = d.r;
        return d.status;
    }
    *pResult = mainPath(x, y, s);
    return vyrOk;
}

VyrStatus powSpecialElem_32f(const float* pBase, const float* pExponent, float* pResult) {
    const float xf = *pBase, yf = *pExponent;
    const uint32_t xb = bitsOf(xf), yb = bitsOf(yf);
    if (xb == 0x3F800000u || (yb << 1) == 0) {
        (void)powc::addFirst(xf, yf);
        *pResult = 1.0f;
        return vyrOk;
    }
    if ((xb & 0x7FFFFFFFu) > 0x7F800000u || (yb & 0x7FFFFFFFu) > 0x7F800000u) {
        *pResult = powc::addFirst(xf, yf);  // single addition: x's NaN first
        return vyrOk;
    }
    const double x = double(xf), y = double(yf);  // exact
    const int c = intClass(bitsOf(y));
    const double s = kSignOne[c & int(xb >> 31)];
    const Decided d = specialRules(x, y, c, s);
    const double r = d.done ? d.r : mainPath(x, y, s);
    *pResult = float(r);  // rounded in the current mode
    return d.done ? d.status : vyrOk;
}

}  // namespace powspec
}  // namespace vyr
