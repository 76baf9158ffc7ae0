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

constexpr ext80::X80 kPH = ext80::x80(ld80(0x3FFF, 0xC90FDAA200000000ull));   // leading 32 bits of pi/2
constexpr ext80::X80 kPL = ext80::x80(ld80(0x3FDD, 0x85A308D313198A2Eull));   // pi/2 - kPH
constexpr ext80::X80 kPiH = ext80::x80(ld80(0x4000, 0xC90FDAA200000000ull));  // leading 32 bits of pi
constexpr ext80::X80 kPiL = ext80::x80(ld80(0x3FDE, 0x85A308D313198A2Eull));  // pi - kPiH
constexpr ext80::X80 kPi = ext80::x80(ld80(0x4000, 0xC90FDAA22168C235ull));
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kHalf = ld80(0x3FFE, 0x8000000000000000ull);
constexpr long double kQuarter = ld80(0x3FFD, 0x8000000000000000ull);
constexpr long double kOne = ld80(0x3FFF, 0x8000000000000000ull);
constexpr long double kTwo = ld80(0x4000, 0x8000000000000000ull);
constexpr ext80::X80 kK3 = ext80::x80(ld80(0x401F, 0xC000000000000000ull));  // 1.5 * 2^32
constexpr ext80::X80 kK = ext80::x80(ld80(0x4033, 0xC000000000000000ull));   // 1.5 * 2^52
constexpr double kSign[2] = {1.0, -1.0};

constexpr ext80::X80 kU3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAF8AAAABull));
constexpr ext80::X80 kR3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAA8F9Bull));
constexpr ext80::X80 kR5 = ext80::x80(ld80(0x3FFB, 0x99999A24E2BE9F00ull));
constexpr ext80::X80 kB0 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAAAAA8ull));
constexpr ext80::X80 kB1 = ext80::x80(ld80(0x3FFB, 0x9999999999A35123ull));
constexpr ext80::X80 kB2 = ext80::x80(ld80(0x3FFA, 0xB6DB6DA9D2265CFFull));
constexpr ext80::X80 kB3 = ext80::x80(ld80(0x3FF9, 0xF8EAD3BC1D5C897Eull));
constexpr ext80::X80 kH6 = ext80::x80(ld80(0x3FFC, 0xAAA0000000000000ull));   // 1/6 cut to 12 bits
constexpr ext80::X80 kH40 = ext80::x80(ld80(0x3FFB, 0x99A0000000000000ull));  // 3/40 cut to 12 bits

// asin(v)/v - 1 for |v| < 0.25; p[1] is the part of 1/6 not in kH6.
constexpr ext80::X80 kP[13] = {
    {0.0, 0.0},
    ext80::x80(ld80(0x3FF0, 0xAAAAAAAAAAAAAA45ull)), ext80::x80(ld80(0x3FFB, 0x99999999999999C4ull)), ext80::x80(ld80(0x3FFA, 0xB6DB6DB6DB6D44C2ull)),
    ext80::x80(ld80(0x3FF9, 0xF8E38E38E42EB98Dull)), ext80::x80(ld80(0x3FF9, 0xB745D17419B769C6ull)), ext80::x80(ld80(0x3FF9, 0x8E276288523D9B65ull)),
    ext80::x80(ld80(0x3FF8, 0xE4CCC63D185BB5E8ull)), ext80::x80(ld80(0x3FF8, 0xBD4492FCC966A166ull)), ext80::x80(ld80(0x3FF8, 0x9FDDAB5A1ED5D6F2ull)),
    ext80::x80(ld80(0x3FF8, 0x8A750B5F4DEFA97Bull)), ext80::x80(ld80(0x3FF7, 0xDD5A2BEBE7917F3Cull)), ext80::x80(ld80(0x3FF8, 0x9910A6D3C4A1C288ull)),
};
// The same for 0.25 <= |v| <= 0.5; q[1], q[2] are the parts of 1/6 and
// 3/40 not in kH6 and kH40.
constexpr ext80::X80 kQ[19] = {
    {0.0, 0.0},
    ext80::x80(ld80(0x3FF0, 0xAAAAAAAAAAAAA6C3ull)), ext80::x80(ld80(0xBFEE, 0xCCCCCCCCCCB010DDull)), ext80::x80(ld80(0x3FFA, 0xB6DB6DB6DB6C665Eull)),
    ext80::x80(ld80(0x3FF9, 0xF8E38E38E4928D22ull)), ext80::x80(ld80(0x3FF9, 0xB745D1741FB15458ull)), ext80::x80(ld80(0x3FF9, 0x8E27627FC31E0C15ull)),
    ext80::x80(ld80(0x3FF8, 0xE4CCCAB15F6C53FBull)), ext80::x80(ld80(0x3FF8, 0xBD43EEC0A130D62Cull)), ext80::x80(ld80(0x3FF8, 0x9FEC9B2505D12803ull)),
    ext80::x80(ld80(0x3FF8, 0x8994F84CB3D7C8E9ull)), ext80::x80(ld80(0x3FF7, 0xED9A644B9976EBF2ull)), ext80::x80(ld80(0x3FF7, 0xE0CBAF278FE185ABull)),
    ext80::x80(ld80(0x3FF6, 0xEDA04D0965EB32D5ull)), ext80::x80(ld80(0x3FF8, 0xD9B7D893A2485751ull)), ext80::x80(ld80(0xBFF9, 0x95C394CB1B7E3A64ull)),
    ext80::x80(ld80(0x3FFA, 0xCAD73E22F028F11Full)), ext80::x80(ld80(0xBFFA, 0xDA62FBBB5A2C344Aull)), ext80::x80(ld80(0x3FFA, 0xA709ABAB5C15445Bull)),
};

struct AsinParts {
    long double hi, lo, h;
};

// asin(v) = hi + lo for v = vHi + vLo, vHi of at most 12 bits (so its
// square and fourth power are exact); h is the leading series term.
__attribute__((always_inline)) inline AsinParts asinCore(long double v, long double vHi, long double vLo, bool setA) {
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

// For 0.5 <= |x| < 1: z = (1 - |x|)/2, exact (1 - |x| has at most 64 bits).
__attribute__((always_inline)) inline long double upperArgument(long double x, unsigned neg) {
    const long double a = x * kSign[neg];
    return (kOne - a) * kHalf;
}
// 2 asin(sqrt z), or pi minus it for negative x, from z and s = sqrt z: the
// root split as sHi + wLo with the residual of s, then the series.
__attribute__((always_inline)) inline long double acosUpper(unsigned neg, long double z, long double s) {
    const long double p = kK * s;
    const long double sHi = (s + p) - p;
    const long double sLo = s - sHi;
    const long double s1 = sLo + sHi;
    const long double r = z + (-sHi - sLo) * sHi;
    const long double wLo = kHalf * (sLo + r / s1);
    const long double w = sHi + wLo;
    const AsinParts t = asinCore(w, sHi, wLo, w < kQuarter);
    if (!neg) return kTwo * (t.hi + ((t.lo + sHi * t.h) - (t.hi - sHi)));
    const long double d = kPiH.value() - kTwo * t.hi;
    return d + (((kPiL.value() - kTwo * t.hi) - (d - kPiH.value())) - kTwo * t.lo);
}

// The whole of extAcos, expanded where sqrt w is taken beside it too.
__attribute__((always_inline)) inline long double acosBody(long double x) {
    const uint32_t e = ext80::expField(x);
    if (e <= 0x3FB3) return kPH + (kPL.value() - x);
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
        return (kPH.value() - xHi) + (kPL.value() - (xLo + x * pp));
    }
    if (e <= 0x3FFD) {
        const long double p = kK * x;
        const long double xHi = (x + p) - p;
        const long double xLo = x - xHi;
        const AsinParts s = asinCore(x, xHi, xLo, e < 0x3FFD);
        const long double d = kPH.value() - s.hi;
        return d + (((kPL.value() - s.hi) - (d - kPH.value())) - s.lo);
    }
    if (e == 0x3FFE) {
        const unsigned neg = ext80::signExp(x) >> 15;
        const long double z = upperArgument(x, neg);
        return acosUpper(neg, z, extSqrtInline(z));
    }
    if (e == 0x7FFF && ext80::significand(x) != 0x8000000000000000ull) return x * 1.0;
    if (x == kOne) return 0.0L;
    if (x == -kOne) return kPi.value() - kTiny;
    return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
}

}  // namespace

long double extAcos(long double x) { return acosBody(x); }

// From 0.5 to 1 the square root of the reduction and sqrt w are taken side
// by side; elsewhere sqrt w is taken alone.  Each is the value and flags of
// its own call.
__complex__ long double extAcosAndSqrt(long double x, long double w) {
    if (ext80::expField(x) == 0x3FFE) {
        const unsigned neg = ext80::signExp(x) >> 15;
        const long double z = upperArgument(x, neg);
        const SqrtPair roots = extSqrtPairInline(z, w);
        return ext80::pairOf(acosUpper(neg, z, roots.a), roots.b);
    }
    const long double root = extSqrtInline(w);
    return ext80::pairOf(acosBody(x), root);
}

}  // namespace vyr
