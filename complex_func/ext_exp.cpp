// e^x for one extended value over the whole extended range.
//
// Below 2^-5 short Taylor-like polynomials; from 2^-5 to 64 a table of
// 2^(j/256) with x = (256M + j) ln2/256 + r and a degree-6 polynomial for
// e^r - 1; beyond, the same with the scale split into two exact powers of
// two, so that results near the overflow and underflow thresholds are
// rounded once (gradual underflow through a 52-bit head when the result is
// subnormal).  x87 arithmetic, 64-bit significand, round to nearest.
#include <stdint.h>
#include <string.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr ext80::X80 kInvL = ext80::x80(ld80(0x4007, 0xB8AA3B295C17F000ull));  // 256/ln2 (the nearest double)
constexpr ext80::X80 kNL = ext80::x80(ld80(0xBFF6, 0xB17217F7D1CF79ACull));    // -ln2/256
constexpr ext80::X80 kOne = ext80::x80(ld80(0x3FFF, 0x8000000000000000ull));
constexpr double kS63 = __builtin_bit_cast(double, 0x43E8000000000000ull);   // 1.5*2^63
constexpr double kS32 = __builtin_bit_cast(double, 0x41F8000000000000ull);   // 1.5*2^32
constexpr double kC6144 = __builtin_bit_cast(double, 0x40B8000000000000ull); // 6144
constexpr ext80::X80 kOvf = ext80::x80(ld80(0x400C, 0xB17217F7D1CF79ACull));   // 16384 ln2
constexpr ext80::X80 kUnf = ext80::x80(ld80(0x400C, 0xB220C44769C201E8ull));   // 16447 ln2
constexpr ext80::X80 kSubn = ext80::x80(ld80(0xC00C, 0xB16C8C671210EB2Full));  // -16382 ln2
constexpr long double kUps = ld80(0x5FFF, 0x8000000000000000ull);   // 2^8192
constexpr long double kDns = ld80(0x1FFF, 0x8000000000000000ull);   // 2^-8192
constexpr long double kMinN = ld80(0x0001, 0x8000000000000000ull);  // 2^-16382
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr long double kHuge = ld80(0x670F, 0x8000000000000000ull);  // 2^10000

constexpr ext80::X80 kE2 = ext80::x80(ld80(0x3FFE, 0x8000000000000000ull));  // 0.5
constexpr ext80::X80 kE3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAA0293Eull));  // 0.166666666666657335851
constexpr ext80::X80 kE4 = ext80::x80(ld80(0x3FFA, 0xAAAAAAAAAAA0E910ull));  // 0.0416666666666645003404
constexpr ext80::X80 kE5 = ext80::x80(ld80(0x3FF8, 0x88888B443E6BDC82ull));  // 0.00833333587886530343428
constexpr ext80::X80 kE6 = ext80::x80(ld80(0x3FF5, 0xB60B6439B9331BC1ull));  // 0.00138888929801552699360
constexpr ext80::X80 kP2 = ext80::x80(ld80(0x3FFE, 0x8000000000000000ull));  // 0.5
constexpr ext80::X80 kP3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAAAAABull));
constexpr ext80::X80 kP4 = ext80::x80(ld80(0x3FFA, 0xAAAAAAAAAAAAF4A4ull));
constexpr ext80::X80 kP5 = ext80::x80(ld80(0x3FF8, 0x888888888888D282ull));
constexpr ext80::X80 kP6 = ext80::x80(ld80(0x3FF5, 0xB60B60B55270F231ull));
constexpr ext80::X80 kP7 = ext80::x80(ld80(0x3FF2, 0xD00D00CF285A5521ull));
constexpr ext80::X80 kP8 = ext80::x80(ld80(0x3FEF, 0xD00E28B5D143466Bull));
constexpr ext80::X80 kP9 = ext80::x80(ld80(0x3FEC, 0xB8F02A2A5CBBD47Aull));
constexpr ext80::X80 kF2 = ext80::x80(ld80(0x3FFD, 0xFFFFFFFFFFFFFE94ull));
constexpr ext80::X80 kF3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAAA90Bull));
constexpr ext80::X80 kF4 = ext80::x80(ld80(0x3FFA, 0xAAAAAAC16C16C2EEull));
constexpr ext80::X80 kF5 = ext80::x80(ld80(0x3FF8, 0x8888889C09C09C28ull));
constexpr ext80::X80 kH2 = ext80::x80(ld80(0x3FFE, 0x8000000000555555ull));
constexpr ext80::X80 kH3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAB333333ull));
constexpr ext80::X80 kJ2 = ext80::x80(ld80(0x3FFE, 0x8000000000000001ull));

struct Table {
    long double H, L;  // 2^(N/256) / 2^M = H + L, before the scale
    int32_t N, M;
};

// Steps of the table path: x = N ln2/256 + r, e^x = 2^M (H + L).
inline Table tablePath(long double x) {
    const long double s = kInvL * x + (long double)kS63;
    const int32_t N = int32_t(uint32_t(ext80::significand(s)));
    const long double Nf = s - (long double)kS63;
    const long double r = Nf * kNL + x;
    const int32_t j = int32_t(int8_t(uint8_t(N & 0xFF)));
    const int32_t M = (N - j) / 256;
    const long double rh = ((long double)kS32 + r) - (long double)kS32;
    const long double rl = r - rh;
    const long double r1 = rh + rl;
    const long double r2 = r1 * r1;
    const long double p = (((kE6 * r2 + kE4) * r2 + kE2) + r1 * (kE5 * r2 + kE3)) * r2;
    const long double w = rl + p;
    const long double Th = exp2Table256[checkedIndex<257>(128 + j)][0], Tl = exp2Table256[checkedIndex<257>(128 + j)][1];
    const long double H = Th + Th * rh;
    const long double L = (((Th * rh + (Th - H)) + Tl) + (Tl * (rh + w) + Th * w));
    return {H, L, N, M};
}

// Compares |x| with a bound of the same sign by fields, unsigned.
inline bool belowBound(long double ax, long double bound) {
    const uint32_t ea = ext80::expField(ax), eb = ext80::expField(bound);
    if (ea != eb) return ea < eb;
    const uint64_t sa = ext80::significand(ax), sb = ext80::significand(bound);
    if (uint32_t(sa >> 32) != uint32_t(sb >> 32)) return uint32_t(sa >> 32) < uint32_t(sb >> 32);
    return uint32_t(sa) < uint32_t(sb);
}

}  // namespace

namespace {

// e^x of x with the exponent field e.
__attribute__((always_inline)) inline long double expBody(long double x, uint32_t e) {
    if (e < 0x3FBC) return x + kOne;
    if (e < 0x3FE5) return (x + (kJ2 * x) * x) + kOne;
    if (e < 0x3FED) return (x + ((kH3 * x + kH2) * x) * x) + kOne;
    if (e < 0x3FF4) {
        const long double x2 = x * x;
        return (x + kOne) + ((((kF5 * x2 + kF3) * x2) + ((x2 * kF4 + kF2) * x)) * x);
    }
    if (e < 0x3FFA) {
        const long double x2 = x * x;
        const long double A = ((kP8 * x2 + kP6) * x2 + kP4) * x2 + kP2;
        const long double B = (((kP9 * x2 + kP7) * x2 + kP5) * x2 + kP3) * x;
        return (x + kOne) + x2 * (A + B);
    }
    if (e < 0x4005) {
        const Table t = tablePath(x);
        const float scale = __builtin_bit_cast(float, 0x3F800000u + (uint32_t(t.M) << 23));  // 2^M, M may be negative: wraps
        return (t.L + t.H) * (long double)scale;
    }
    const bool neg = (ext80::signExp(x) & 0x8000u) != 0;
    const long double ax = neg ? -x : x;
    if (!belowBound(ax, neg ? kUnf : kOvf)) {
        if (e == 0x7FFF) {
            if ((ext80::significand(x) << 1) == 0) return neg ? 0.0L : x;
            return x * kOne;
        }
        if (!neg) {
            return fp::mul(kHuge, kHuge);  // +Inf, overflow and inexact
        }
        return fp::mul(kTiny, kTiny);  // +0, underflow and inexact
    }
    const Table t = tablePath(x);
    const long double S = ext80::make80(uint16_t(t.M + (neg ? 0x5FFF : 0x1FFF)), 0x8000000000000000ull);
    const long double F = neg ? kDns : kUps;
    long double result;
    if (t.N >= -4196735 && t.N <= -4193665 && x < kSubn) {
        const long double LH = t.L + t.H;
        const long double Hr = (LH + (long double)kC6144 * LH) - (long double)kC6144 * LH;
        result = (((t.L + (t.H - Hr)) + Hr) * F) * S;
    } else {
        result = ((t.L + t.H) * S) * F;
    }
    if (kMinN > result) {
        (void)fp::mul(kTiny, kTiny);  // underflow and inexact
    }
    return result;
}

}  // namespace

long double extExp(long double x) { return expBody(x, ext80::expField(x)); }

long double extExpD(double d) {
    // Widened on every path, as a caller's conversion would be (the x87
    // flags of the widening do not depend on the path).
    const long double x = d;
    __asm__ volatile("" : : "f"(x));
    return expBody(x, ext80::headOf(d).se & 0x7FFFu);
}

}  // namespace vyr
