// Arc cosine of an extended real: pi/2 - asin x below 0.5 and
// 2 asin(sqrt((1 - |x|)/2)) (or pi minus it) from 0.5 to 1, with asin as a
// high and a low part and pi/2, pi each carried in two pieces.
#include "complex_func/ext_acos.h"

#include <stdint.h>

#include "complex_func/ext80.h"
#include "complex_func/ext_sqrt.h"
#include "kernel/fpflags.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kPH = ld80(0x3FFF, 0xC90FDAA200000000ull);   // leading 32 bits of pi/2
constexpr long double kPL = ld80(0x3FDD, 0x85A308D313198A2Eull);   // pi/2 - kPH
constexpr long double kPiH = ld80(0x4000, 0xC90FDAA200000000ull);  // leading 32 bits of pi
constexpr long double kPiL = ld80(0x3FDE, 0x85A308D313198A2Eull);  // pi - kPiH
constexpr long double kPi = ld80(0x4000, 0xC90FDAA22168C235ull);
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kQuarter = ld80(0x3FFD, 0x8000000000000000ull);
constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr long double kK3 = ld80(0x401F, 0xC000000000000000ull);  // 1.5 * 2^32
constexpr long double kK = ld80(0x4033, 0xC000000000000000ull);   // 1.5 * 2^52
constexpr double kSign[2] = {1.0, -1.0};

constexpr long double kU3 = ld80(0x3FFC, 0xAAAAAAAAAF8AAAABull);
constexpr long double kR3 = ld80(0x3FFC, 0xAAAAAAAAAAAA8F9Bull);
constexpr long double kR5 = ld80(0x3FFB, 0x99999A24E2BE9F00ull);
constexpr long double kB0 = ld80(0x3FFC, 0xAAAAAAAAAAAAAAA8ull);
constexpr long double kB1 = ld80(0x3FFB, 0x9999999999A35123ull);
constexpr long double kB2 = ld80(0x3FFA, 0xB6DB6DA9D2265CFFull);
constexpr long double kB3 = ld80(0x3FF9, 0xF8EAD3BC1D5C897Eull);
constexpr long double kH6 = ld80(0x3FFC, 0xAAA0000000000000ull);   // 1/6 cut to 12 bits
constexpr long double kH40 = ld80(0x3FFB, 0x99A0000000000000ull);  // 3/40 cut to 12 bits

// asin(v)/v - 1 for |v| < 0.25; p[1] is the part of 1/6 not in kH6.
constexpr long double kP[13] = {
    0.0L,
    ld80(0x3FF0, 0xAAAAAAAAAAAAAA45ull), ld80(0x3FFB, 0x99999999999999C4ull), ld80(0x3FFA, 0xB6DB6DB6DB6D44C2ull),
    ld80(0x3FF9, 0xF8E38E38E42EB98Dull), ld80(0x3FF9, 0xB745D17419B769C6ull), ld80(0x3FF9, 0x8E276288523D9B65ull),
    ld80(0x3FF8, 0xE4CCC63D185BB5E8ull), ld80(0x3FF8, 0xBD4492FCC966A166ull), ld80(0x3FF8, 0x9FDDAB5A1ED5D6F2ull),
    ld80(0x3FF8, 0x8A750B5F4DEFA97Bull), ld80(0x3FF7, 0xDD5A2BEBE7917F3Cull), ld80(0x3FF8, 0x9910A6D3C4A1C288ull),
};
// The same for 0.25 <= |v| <= 0.5; q[1], q[2] are the parts of 1/6 and
// 3/40 not in kH6 and kH40.
constexpr long double kQ[19] = {
    0.0L,
    ld80(0x3FF0, 0xAAAAAAAAAAAAA6C3ull), ld80(0xBFEE, 0xCCCCCCCCCCB010DDull), ld80(0x3FFA, 0xB6DB6DB6DB6C665Eull),
    ld80(0x3FF9, 0xF8E38E38E4928D22ull), ld80(0x3FF9, 0xB745D1741FB15458ull), ld80(0x3FF9, 0x8E27627FC31E0C15ull),
    ld80(0x3FF8, 0xE4CCCAB15F6C53FBull), ld80(0x3FF8, 0xBD43EEC0A130D62Cull), ld80(0x3FF8, 0x9FEC9B2505D12803ull),
    ld80(0x3FF8, 0x8994F84CB3D7C8E9ull), ld80(0x3FF7, 0xED9A644B9976EBF2ull), ld80(0x3FF7, 0xE0CBAF278FE185ABull),
    ld80(0x3FF6, 0xEDA04D0965EB32D5ull), ld80(0x3FF8, 0xD9B7D893A2485751ull), ld80(0xBFF9, 0x95C394CB1B7E3A64ull),
    ld80(0x3FFA, 0xCAD73E22F028F11Full), ld80(0xBFFA, 0xDA62FBBB5A2C344Aull), ld80(0x3FFA, 0xA709ABAB5C15445Bull),
};

struct AsinParts {
    long double hi, lo, h;
};

// asin(v) = hi + lo for v = vHi + vLo, vHi of at most 12 bits (so its
// square and fourth power are exact); h is the leading series term.
AsinParts asinCore(long double v, long double vHi, long double vLo, bool setA) {
    const long double m = (v + vHi) * vLo;
    const long double h2 = vHi * vHi;
    const long double y = h2 + m;
    const long double h4 = h2 * h2;
    const long double m4 = (y + h2) * m;
    const long double y2 = h4 + m4;
    long double L, H;
    if (setA) {
        const long double pe = (((((kP[12] * y2 + kP[10]) * y2 + kP[8]) * y2 + kP[6]) * y2 + kP[4]) * y2 + kP[2]) * y2;
        const long double po = (((kP[11] * y2 + kP[9]) * y2 + kP[7]) * y2 + kP[5]) * y2 + kP[3];
        L = kH6 * m + (pe + y * (y2 * po + kP[1]));
        H = kH6 * h2;
    } else {
        long double pe = kQ[18] * y2;
        for (int k = 16; k >= 2; k -= 2) pe = (pe + kQ[k]) * y2;
        long double po = kQ[17] * y2;
        for (int k = 15; k >= 5; k -= 2) po = (po + kQ[k]) * y2;
        po = po + kQ[3];
        L = kH6 * m + (kH40 * m4 + (pe + y * (y2 * po + kQ[1])));
        H = kH6 * h2 + kH40 * h4;
        L = (L + H) - H;
    }
    return {vHi * H + vHi, vLo + (v * L + vLo * H), H};
}

}  // namespace

long double extAcos(long double x) {
    const uint32_t e = ext80::expField(x);
    if (e <= 0x3FB3) return kPH + (kPL - x);
    if (e <= 0x3FEC) return kPH + (kPL - (x + ((kU3 * x) * x) * x));
    if (e <= 0x3FF2) {
        const long double x2 = x * x;
        const long double x3 = x2 * x;
        return kPH + (kPL - (x + x3 * (kR3 + kR5 * x2)));
    }
    if (e <= 0x3FF7) {
        const long double p = kK3 * x;
        const long double xHi = (x + p) - p;
        const long double xLo = x - xHi;
        const long double x2 = x * x;
        const long double x4 = x2 * x2;
        const long double pp = (kB1 + kB3 * x4) * x4 + x2 * (kB0 + kB2 * x4);
        return (kPH - xHi) + (kPL - (xLo + x * pp));
    }
    if (e <= 0x3FFD) {
        const long double p = kK * x;
        const long double xHi = (x + p) - p;
        const long double xLo = x - xHi;
        const AsinParts s = asinCore(x, xHi, xLo, e < 0x3FFD);
        const long double d = kPH - s.hi;
        return d + (((kPL - s.hi) - (d - kPH)) - s.lo);
    }
    if (e == 0x3FFE) {
        const unsigned neg = ext80::signExp(x) >> 15;
        const long double a = x * kSign[neg];
        const long double z = (kOne - a) * kHalf;  // exact: 1 - a has at most 64 bits
        const long double s = extSqrtInline(z);
        const long double p = kK * s;
        const long double sHi = (s + p) - p;
        const long double sLo = s - sHi;
        const long double s1 = sLo + sHi;
        const long double r = z + (-sHi - sLo) * sHi;
        const long double wLo = kHalf * (sLo + r / s1);
        const long double w = sHi + wLo;
        const AsinParts t = asinCore(w, sHi, wLo, w < kQuarter);
        if (!neg) return kTwo * (t.hi + ((t.lo + sHi * t.h) - (t.hi - sHi)));
        const long double d = kPiH - kTwo * t.hi;
        return d + (((kPiL - kTwo * t.hi) - (d - kPiH)) - kTwo * t.lo);
    }
    if (e == 0x7FFF && ext80::significand(x) != 0x8000000000000000ull) return x * 1.0;
    if (x == kOne) return 0.0L;
    if (x == -kOne) return kPi - kTiny;
    return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
}

}  // namespace vyr
