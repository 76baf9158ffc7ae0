// Arctangent: short odd polynomials for small and large arguments, and
// between 2^-7 and 2^11 a table point c = n/128 (or its reciprocal) with
// atan(a) = atan(c) + atan((a - c)/(1 + c*a)), the quotient carried as a
// high and a low part.  Inverse hyperbolic tangent: odd polynomials below
// 0.25 (the leading terms split so their products are exact), and
// 0.5*ln((1 + a)/(1 - a)) with a table logarithm from 0.25 to 1.
#include "complex_func/ext_atan.h"

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr ext80::X80 kPio2 = ext80::x80(ld80(0x3FFF, 0xC90FDAA22168C235ull));  // pi/2 rounded to nearest
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr ext80::X80 kLn2 = ext80::x80(ld80(0x3FFE, 0xB17217F7D1CF79ACull));
constexpr ext80::X80 kOne = ext80::x80(ld80(0x3FFF, 0x8000000000000000ull));
constexpr ext80::X80 kK2 = ext80::x80(ld80(0x402F, 0xC000000000000000ull));  // 1.5 * 2^48
constexpr ext80::X80 kK3 = ext80::x80(ld80(0x401F, 0xC000000000000000ull));  // 1.5 * 2^32
constexpr ext80::X80 kK = ext80::x80(ld80(0x4033, 0xC000000000000000ull));   // 1.5 * 2^52
// 64-bit values near 1.5 * 2^63 are 1 apart, so adding this rounds a small number to an integer
// and leaves that integer in the low bits of the significand.
constexpr ext80::X80 kShift = ext80::x80(ld80(0x403E, 0xC000000000000000ull));  // 1.5 * 2^63
constexpr ext80::X80 k128 = ext80::x80(ld80(0x4006, 0x8000000000000000ull));
constexpr ext80::X80 kInv128 = ext80::x80(ld80(0x3FF8, 0x8000000000000000ull));  // 2^-7
constexpr double kSign[2] = {1.0, -1.0};
constexpr double kHalfSign[2] = {0.5, -0.5};
constexpr double k2p75 = __builtin_bit_cast(double, 0x44A0000000000000ull);   // 2^75
constexpr double k2m75 = __builtin_bit_cast(double, 0x3B40000000000000ull);   // 2^-75

// Arctangent coefficients.
constexpr ext80::X80 kA3 = ext80::x80(ld80(0xBFFD, 0xAAAAAAAAAAAAAA90ull));  // -0.3333333333333333326105
constexpr ext80::X80 kA5 = ext80::x80(ld80(0x3FFC, 0xCCCCCCCCCC9BA8E3ull));  //  0.1999999999999563546582
constexpr ext80::X80 kA7 = ext80::x80(ld80(0xBFFC, 0x9249247C9586E873ull));  // -0.1428571415939420568051
constexpr ext80::X80 kA9 = ext80::x80(ld80(0x3FFB, 0xE38521D9D93223ACull));  //  0.1110937733275472802245
constexpr ext80::X80 kC3 = ext80::x80(ld80(0xBFFD, 0xAAAAAAAAAAAA5CABull));  // -0.3333333333333327921086
constexpr ext80::X80 kC5 = ext80::x80(ld80(0x3FFC, 0xCCCCCBBA83A9592Eull));  //  0.1999999840344711440193
constexpr ext80::X80 kT3 = ext80::x80(ld80(0xBFFD, 0xAAAAAAAAA2AAAAABull));  // -0.3333333333296953545353

// Inverse hyperbolic tangent coefficients.
constexpr ext80::X80 kB3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAAAAA6ull));  // 0.3333333333333333332068
constexpr ext80::X80 kB5 = ext80::x80(ld80(0x3FFC, 0xCCCCCCCCCCDF148Aull));  // 0.2000000000000162361064
constexpr ext80::X80 kB7 = ext80::x80(ld80(0x3FFC, 0x92492485866528C7ull));  // 0.1428571421143704250114
constexpr ext80::X80 kB9 = ext80::x80(ld80(0x3FFB, 0xE39580AFC2E762A5ull));  // 0.1111249974859338009249
constexpr ext80::X80 kS3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAA8164ull));  // 0.3333333333333330469233
constexpr ext80::X80 kS5 = ext80::x80(ld80(0x3FFC, 0xCCCCCDA8715FE46Eull));  // 0.2000000127848976670317
constexpr ext80::X80 kU3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAB112AAABull));  // 0.3333333333362465585590
constexpr ext80::X80 kH3 = ext80::x80(ld80(0x3FFD, 0xAAA0000000000000ull));  // 1/3 cut to 12 bits
constexpr ext80::X80 kH5 = ext80::x80(ld80(0x3FFC, 0xCCC0000000000000ull));  // 1/5 cut to 12 bits
// x^2, x^4, ..., x^24 of atanh(x)/x - 1, kZ[1] and kZ[2] without kH3, kH5.
constexpr long double kZ[13] = {
    0.0L,
    ld80(0x3FF1, 0xAAAAAAAAAAAAA85Dull), ld80(0x3FF0, 0xCCCCCCCCCCD91231ull), ld80(0x3FFC, 0x924924924923A689ull),
    ld80(0x3FFB, 0xE38E38E38F6F2BD7ull), ld80(0x3FFB, 0xBA2E8BA26C10FBD1ull), ld80(0x3FFB, 0x9D89D8BE20131B39ull),
    ld80(0x3FFB, 0x888882C89F673CA2ull), ld80(0x3FFA, 0xF0F2559E1C27AC5Cull), ld80(0x3FFA, 0xD7768B6EF27933B4ull),
    ld80(0x3FFA, 0xC4B4D8B7D8AC035Bull), ld80(0x3FFA, 0xA2F3033683474AF2ull), ld80(0x3FFA, 0xF19FC1302505C9A7ull),
};
// ln(1 + w) - w from w^2 on.
constexpr ext80::X80 kL2 = ext80::x80(ld80(0xBFFE, 0x8000000000000041ull));  // -0.5000000000000000035237
constexpr ext80::X80 kL3 = ext80::x80(ld80(0x3FFD, 0xAAAAAAAAAAAAABEAull));  //  0.3333333333333333419889
constexpr ext80::X80 kL4 = ext80::x80(ld80(0xBFFC, 0xFFFFFFFFEFE6E52Eull));  // -0.2499999999963397236808
constexpr ext80::X80 kL5 = ext80::x80(ld80(0x3FFC, 0xCCCCCCCCB4796149ull));  //  0.1999999999944689399635
constexpr ext80::X80 kL6 = ext80::x80(ld80(0xBFFC, 0xAAAAFBDE6BC3DEDDull));  // -0.1666678766732195798281
constexpr ext80::X80 kL7 = ext80::x80(ld80(0x3FFC, 0x92497ECBBF12A224ull));  //  0.1428584873063011369981

// The leading bits of v: (v + K*v) - K*v keeps 64 - log2(K) bits or one more.
inline long double splitHi(long double v, long double k) {
    // For v = 1 and k = 1.5 * 2^48 the sum v + kv has a spacing of 2^-15, so what remains after
    // the subtraction is v rounded to that grid. This relies on 64-bit precision and on the two
    // operations staying in this order.
    const long double kv = k * v;
    return (v + kv) - kv;
}

// 2^-10000 times itself with a sign: a signed zero that raises underflow.
inline long double tinySquare(bool neg) {
    return fp::mul(kTiny, neg ? -kTiny : kTiny);
}

}  // namespace

// The exponent field of x picks the method, with limits at 2^-75, 2^-18, 2^-12, 2^-7, 2^11 and
// 2^65. The short series keep the sign of x; the later branches work on |x| and apply the sign to
// the result.
long double extAtan(long double x) {
    const uint32_t e = ext80::expField(x);
    const bool neg = (ext80::signExp(x) & 0x8000u) != 0;
    if (e == 0) {
        if (ext80::significand(x) == 0) return x;
        return x - tinySquare(neg);
    }
    // The shift drops the explicit integer bit, so what is left is nonzero for a NaN and zero for
    // an infinity. Infinities go on to the branch that returns pi/2.
    if (e == 0x7FFF && (ext80::significand(x) << 1) != 0) return x * kOne;
    // atan x rounds to x here. The subtraction is done 2^75 higher, clear of underflow, and is
    // inexact, so the flag is raised without changing the value.
    if (e <= 0x3FB3) return (x * k2p75 - x) * k2m75;
    if (e <= 0x3FEC) return x + ((kT3 * x) * x) * x;
    if (e <= 0x3FF2) {
        const long double x2 = x * x, x3 = x2 * x;
        return x + x3 * (kC3 + kC5 * x2);
    }
    if (e <= 0x3FF7) {
        const long double x2 = x * x, x4 = x2 * x2;
        return x + x * (x2 * (kA3 + kA7 * x4) + x4 * (kA5 + kA9 * x4));
    }
    const long double sgn = kSign[neg];
    if (e >= 0x4040) {  // 2^65 and above, infinities included
        const long double p = neg ? -kPio2 : kPio2;
        return fp::add(p, neg ? kTiny : -kTiny);  // p -+ tiny: inexact
    }
    const long double a = x * sgn;
    if (e >= 0x400A) {
        // For large a, atan(a) = pi/2 + atan(-1/a). The small t gets the short series used for
        // small x, with fewer terms as a grows: two below 2^15, one below 2^25, then t alone.
        const long double t = -kOne / a;
        if (e <= 0x400D) {
            const long double t2 = t * t, t3 = t2 * t;
            return sgn * (kPio2 + (t + t3 * (kC3 + kC5 * t2)));
        }
        if (e <= 0x4017) return sgn * (kPio2 + (t + ((kT3 * t) * t) * t));
        return sgn * (kPio2 + t);
    }

    // Table path, 2^-7 <= a < 2^11.
    long double nHi, nLo, dHi, dLo;
    uint32_t j;
    // aHi has at most 16 bits, so its products with the 8-bit table point c are exact.
    const long double aHi = splitHi(a, kK2);
    const long double aLo = a - aHi;
    if (a < kOne) {
        // Rounds 128a to the nearest integer n. For a = 0.5 the sum is 1.5 * 2^63 + 64, so n = 64
        // and c = 0.5.
        const long double s = k128 * a + kShift;
        const uint32_t n = uint32_t(ext80::significand(s));
        const long double c = (s - kShift) * kInv128;
        j = n;
        const long double num = a - c;  // exact: c is within half a step of a
        nHi = splitHi(num, kK2);
        nLo = num - nHi;
        // The denominator 1 + c * a in two parts; dHi is exact because c and aHi are short.
        dHi = kOne + c * aHi;
        dLo = c * aLo;
    } else {
        // From 1 on the table point is 1/c, with c near 1/a, and the quotient becomes (c * a -
        // 1)/(c + a). This keeps c at 1 or less for a up to 2^11.
        const long double u = kOne / a;
        const long double s = k128 * u + kShift;
        const uint32_t n = uint32_t(ext80::significand(s));
        const long double c = (s - kShift) * kInv128;
        // Entry 256 - n stands for atan(128/n). For a = 2, n = 64 and c = 0.5, so the quotient is
        // 0 and entry 192 is the whole result. Near 2^11 n can round to 0; then j = 256, and the
        // quotient is -1/a, measured from pi/2.
        j = 256 - n;
        nHi = c * aHi - kOne;  // exact: c and aHi are short
        nLo = c * aLo;
        const long double g = c + aHi;  // exact
        dHi = splitHi(g, kK2);
        dLo = aLo + (g - dHi);
    }
    const long double r = kOne / (dHi + dLo);
    const long double rHi = splitHi(r, kK2);
    const long double rLo = r - rHi;
    const long double rr = rLo + rHi;
    // err is d * r - 1, the relative error of the rounded reciprocal, so r * (1 - err) is a better
    // 1/d.
    const long double err = dHi * rr + (dLo * r - kOne);
    // Both factors have at most 16 bits, so qHi is exact. qLo collects the rest of the numerator,
    // the low part of r and the reciprocal correction.
    const long double qHi = rHi * nHi;
    const long double qLo = nLo * r + nHi * (rLo - err * r);
    const long double q = qLo + qHi;
    const long double q2 = q * q, q4 = q2 * q2;
    // p is atan(q)/q - 1. The table point is within 1/256 of a or of 1/a, so |q| is at most about
    // 1/256 and four terms are enough.
    const long double p = (kA5 + kA9 * q4) * q4 + q2 * (kA3 + kA7 * q4);
    const long double tHi = atanTable128[checkedIndex<513>(j)][0], tLo = atanTable128[checkedIndex<513>(j)][1];
    const long double h = qHi + tHi;
    // Keeps about 32 leading bits of the sum. The remainder h - hHi joins the other small terms,
    // and the largest part is added last.
    const long double hHi = splitHi(h, kK3);
    return sgn * (hHi + ((q * p + qLo) + ((h - hHi) + tLo)));
}

// Follows the layout of extAtan below 2^-7, with plus signs because atanh x is larger than x in
// magnitude. A split series covers 2^-7 to 0.25 and a logarithm 0.25 to 1; exactly 1 is a pole,
// and anything beyond is invalid.
long double extAtanh(long double x) {
    const uint32_t e = ext80::expField(x);
    const bool neg = (ext80::signExp(x) & 0x8000u) != 0;
    if (e == 0) {
        if (ext80::significand(x) == 0) return x;
        return x + tinySquare(neg);
    }
    if (e == 0x7FFF && (ext80::significand(x) << 1) != 0) return x * kOne;
    // As in extAtan, but the small term is added.
    if (e <= 0x3FB3) return (x + x * k2p75) * k2m75;
    if (e <= 0x3FEC) return x + ((kU3 * x) * x) * x;
    if (e <= 0x3FF2) {
        const long double x2 = x * x, x3 = x2 * x;
        return x + x3 * (kS3 + kS5 * x2);
    }
    if (e <= 0x3FF7) {
        const long double x2 = x * x, x4 = x2 * x2;
        return x + x * (x2 * (kB3 + kB7 * x4) + x4 * (kB5 + kB9 * x4));
    }
    if (e <= 0x3FFC) {
        const long double xHi = splitHi(x, kK);
        const long double xLo = x - xHi;
        const long double h2 = xHi * xHi;  // exact
        // m is x^2 - xHi^2 and m4 below is x^4 - xHi^4, each built from factors so that no
        // cancellation occurs.
        const long double m = (x + xHi) * xLo;
        const long double y = h2 + m;
        const long double h4 = h2 * h2;  // exact
        const long double m4 = (y + h2) * m;
        const long double y2 = h4 + m4;
        // pe holds the even-indexed coefficients of kZ and po the odd-indexed ones, both as
        // polynomials in y2 = x^4.
        const long double pe = (((((kZ[12] * y2 + kZ[10]) * y2 + kZ[8]) * y2 + kZ[6]) * y2 + kZ[4]) * y2 + kZ[2]) * y2;
        const long double po = (((kZ[11] * y2 + kZ[9]) * y2 + kZ[7]) * y2 + kZ[5]) * y2 + kZ[3];
        // L takes what the exact head products in H leave out: the heads times m and m4, the
        // coefficient tails and the higher terms.
        const long double L = kH3 * m + (kH5 * m4 + (pe + y * (y2 * po + kZ[1])));
        const long double H = kH3 * h2 + kH5 * h4;
        // Rounds L to the last place of L + H before it is multiplied by x. Regrouping this would
        // undo the step.
        const long double L1 = (L + H) - H;
        return x * H + ((x * L1 + xLo) + xHi);
    }
    if (e >= 0x3FFF) {
        if (e == 0x3FFF && ext80::significand(x) == 0x8000000000000000ull) {
            // Dividing a signed 1 by zero gives the infinity of the right sign together with the
            // divide-by-zero flag.
            return fp::div((long double)kSign[neg], 0.0L);  // +-inf, divide-by-zero
        }
        return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
    }

    // 0.25 <= |x| < 1: 0.5*ln(U/v) with U = 1 + a, v = 1 - a.
    const long double a = x * kSign[neg];
    const long double U = kOne + a;
    const long double v = kOne - a;
    const long double r = kOne / v;
    const long double rHi = splitHi(r, kK2);
    const long double rLo = r - rHi;
    // err is 1 - v * r, computed with r in two parts. r + err * r is then the refined reciprocal,
    // and qHi + qLo is U/v to more than one significand's width.
    const long double err = (kOne - v * rLo) - v * rHi;
    const long double qHi = U * rHi;
    const long double qLo = U * (rLo + err * r);
    const long double q = qLo + qHi;
    // Splits q into 2^k * m with m in [1, 2), and j is the top 8 fraction bits of m. For x = 0.5,
    // U/v = 1.5/0.5 = 3, so k = 1, m = 1.5 and j = 128, and the result is 0.5 * (ln 2 + ln 1.5),
    // about 0.5493.
    const int32_t k = int32_t(ext80::expField(q)) - 16383;
    const uint32_t j = uint32_t(ext80::significand(q) >> 55) & 0xFFu;
    const long double scale = ext80::make80(uint16_t(16383 - k), 0x8000000000000000ull);
    const long double mHi = qHi * scale, mLo = qLo * scale;
    const long double F = lnRecipTable[checkedIndex<256>(j)];
    // F is close to 1/m, so mHi * F is near 1 and wHi is small. The low part mLo * F is added
    // afterwards and used again in S1.
    const long double wHi = mHi * F - kOne;
    const long double w = wHi + mLo * F;
    const long double w2 = w * w;
    const long double O = w * (kL3 + w2 * (kL5 + kL7 * w2));
    const long double M = (kL2 + (kL4 + kL6 * w2) * w2) + O;
    // S1 is the table logarithm plus the linear term w, each in two parts; w2 * M supplies the
    // rest of ln(1 + w).
    const long double S1 = (wHi + lnTable[checkedIndex<256>(j)][0]) + (mLo * F + lnTable[checkedIndex<256>(j)][1]);
    // kHalfSign applies the factor 0.5 and the sign of x in one exact multiplication.
    return kHalfSign[neg] * ((long double)k * kLn2 + (S1 + w2 * M));
}

}  // namespace vyr
