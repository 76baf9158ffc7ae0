// Tangent of one extended value over the whole extended range.
//
// Tiny arguments take the first terms of the series by exponent; from 2^-10
// the argument is reduced modulo pi/4 (pi/4 in three or five parts below
// 2^30, extReducePio4 above) to r = rh + rl, and r is either evaluated by
// the tangent / cotangent polynomials (|r| < pi/64) or split as
// r = j pi/64 + b with tan, -cot and tan + cot at j pi/64 from tables.  Odd
// quarter turns give -cot r.  The short heads (pi/4 parts, pi/64 head,
// table heads of 24 bits, splits of 15-16 bits) keep the leading products
// exact.  x87 arithmetic, 64-bit significand, round to nearest.
#include "complex_func/ext_tan.h"

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_pio4_parts.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr double f64c(uint64_t b) { return __builtin_bit_cast(double, b); }

using namespace pio4;
// pi/64: a 31-bit head and the rest.
constexpr double kPa = f64c(0x3FA921FB54400000);  // 0.049087385210441425
constexpr double kPb = f64c(0x3D80B4611A626331);  // 1.899093908283185e-12
constexpr double kSplitK = f64c(0x42F8000000000000);  // 1.5*2^48: (v + K v) - K v keeps 15-16 bits
constexpr long double kSixtyFourOverPi = ld80(0x4003, 0xA2F9836E4E44152Aull);  // 20.3718327157626029784
constexpr double kSignTable[2] = {1.0, -1.0};
constexpr double kTwo75 = f64c(0x44A0000000000000);   // 2^75
constexpr double kTwoM75 = f64c(0x3B40000000000000);  // 2^-75
constexpr double kInf = f64c(0x7FF0000000000000);

// tan r / r - 1 = A3 r^2 + ... + A13 r^12.
constexpr long double kA3 = ld80(0x3FFD, 0xAAAAAAAAAAAAAAABull);   // 0.333333333333333333342
constexpr long double kA5 = ld80(0x3FFC, 0x88888888888889BCull);   // 0.1333333333333333375
constexpr long double kA7 = ld80(0x3FFA, 0xDD0DD0DD0D75E827ull);   // 0.0539682539682337718212
constexpr long double kA9 = ld80(0x3FF9, 0xB327A4464A5BED85ull);   // 0.0218694885719048412798
constexpr long double kA11 = ld80(0x3FF8, 0x9136FBF9450380C3ull);  // 0.00886320692832517925549
constexpr long double kA13 = ld80(0x3FF6, 0xEC1ACDFA377C81F7ull);  // 0.00360267189736691178619
// 1/r - cot r = W1 r + W3 r^3 + ... + W11 r^11.
constexpr long double kW1 = ld80(0x3FFD, 0xAAAAAAAAAAAAAAABull);   // 0.333333333333333333342
constexpr long double kW3 = ld80(0x3FF9, 0xB60B60B60B60B60Cull);   // 0.0222222222222222222233
constexpr long double kW5 = ld80(0x3FF6, 0x8AB355E008AAFD63ull);   // 0.00211640211640211336741
constexpr long double kW7 = ld80(0x3FF2, 0xDDEBBC99BFAA9234ull);   // 0.000211640211645584284868
constexpr long double kW9 = ld80(0x3FEF, 0xB35477029EF47093ull);   // 0.0000213777948560854536771
constexpr long double kW11 = ld80(0x3FEC, 0x915B6CEADEC1E375ull);  // 2.16599003521457867175e-6
// Series of the small ranges.
constexpr long double kV3 = ld80(0x3FFD, 0xAAAAAAAAAAAAAAABull);   // 0.333333333333333333342
constexpr long double kV5 = ld80(0x3FFC, 0x8888888888888889ull);   // 0.13333333333333333334
constexpr long double kV7 = ld80(0x3FFA, 0xDD0DD0DD0DA37AD5ull);   // 0.0539682539682438910528
constexpr long double kV9 = ld80(0x3FF9, 0xB327AD54E4AE415Dull);   // 0.0218695054419606743995
constexpr long double kV3a = ld80(0x3FFD, 0xAAAAAAAAAAAAA736ull);  // 0.333333333333333309354
constexpr long double kV5a = ld80(0x3FFC, 0x888888BFCC6B5D1Aull);  // 0.133333336550190185646
constexpr long double kV3b = ld80(0x3FFD, 0xAAAAAAAAAB333444ull);  // 0.333333333333575872648

inline long double splitK(long double v) {
    const long double K = kSplitK;
    return (v + K * v) - K * v;
}

// The integer part of a value v with 1 <= |v| < 2^31, from its significand.
inline int32_t intPart(long double v) {
    const uint32_t e = ext80::expField(v);
    return int32_t(ext80::significand(v) >> (63 - (e - 0x3FFF)));
}

// tan r / r - 1 as a polynomial in z = r^2.
inline long double tanPoly(long double r) {
    const long double z = r * r;
    const long double w = z * z;
    return w * (kA5 + w * (kA9 + w * kA13)) + z * (kA3 + w * (kA7 + w * kA11));
}

}  // namespace

long double extTan(long double x) {
    const uint32_t E = ext80::expField(x);
    const long double sign = kSignTable[ext80::signExp(x) >> 15];
    if (E == 0x7FFF) {
        return (long double)fp::mul(kInf, 0.0);  // the default NaN, invalid raised
    }
    if (E < 0x3FB4) return (x * (long double)kTwo75 + x) * (long double)kTwoM75;  // x, inexact raised
    if (E < 0x3FF5) {
        const long double z = x * x;
        if (E < 0x3FEC) return x + (z * kV3b) * x;
        if (E < 0x3FF3) return x + ((kV3a + kV5a * z) * z) * x;
        const long double w = z * z;
        return x + ((kV3 + kV7 * w) * z + (kV5 + kV9 * w) * w) * x;
    }

    long double rh, rl, r;
    int32_t c;
    const long double a = x * sign;
    if (E >= 0x401D) {
        double out[2];
        const int32_t k = extReducePio4(a, out);
        c = k + 1;
        const long double hi = out[0];
        const long double h = splitK(hi);
        const long double l = (hi - h) + (long double)out[1];
        rh = sign * h;
        rl = sign * l;
        r = rh + rl;
    } else {
        const long double t = a * (long double)kFourOverPi;
        if (ext80::expField(t) < 0x3FFF) {
            rh = splitK(x);
            rl = x - rh;
            r = x;
            c = 1;
        } else {
            const int32_t k = intPart(t);
            c = k + 1;
            const long double N = (long double)(c & ~1);
            long double h, l;
            if (E < 0x4010) {
                const long double a1 = a - N * kP1;  // exact: N has at most 17 bits, P1 45
                const long double b = a1 - N * kP2;
                l = (a1 - b) - N * kP2;
                h = b - N * kP3;
            } else {
                const long double a1 = a - N * kQ1;  // exact: N has at most 31 bits, Q1 31
                const long double b2 = a1 - N * kQ2;
                const long double l2 = (a1 - b2) - N * kQ2;
                const long double b3 = b2 - N * kQ3;
                const long double l3 = ((b2 - b3) - N * kQ3) + l2;
                const long double b4 = b3 - N * kQ4;
                l = ((b3 - b4) - N * kQ4) + l3;
                h = b4 - N * kQ5;
            }
            rh = sign * h;
            rl = sign * l;
            r = rh + rl;
        }
    }
    const bool cot = (c & 2) != 0;
    const long double u = kSixtyFourOverPi * r;

    if (ext80::expField(u) < 0x3FFF) {
        if (!cot) {
            const long double P = tanPoly(r);
            const long double M = rh + rh * P;
            return ((rl + rl * P) + (rh * P + (rh - M))) + M;
        }
        const long double q = -1.0L / r;
        const long double zc = (rh + rl) * rh + rl * r;
        const long double wc = zc * zc;
        const long double C = (zc * (kW3 + wc * (kW7 + wc * kW11))) * r + (kW1 + wc * (kW5 + wc * kW9)) * r;
        return (C + q * (q * rh + (q * rl + 1.0L))) + q;
    }

    const int32_t j = (ext80::signExp(r) >> 15) ? -intPart(u) : intPart(u);
    const long double J = (long double)j;
    const long double bh = rh - J * (long double)kPa;  // J Pa exact: 5 and 31 bits
    const long double bl = rl - J * (long double)kPb;
    const long double b = bh + bl;
    const long double P = tanPoly(b);
    const long double Th = tanPi64Table[checkedIndex<33>(j + 16)][0], Tl = tanPi64Table[checkedIndex<33>(j + 16)][1];
    const long double Ch = negCotPi64Table[checkedIndex<33>(j + 16)][0], Cl = negCotPi64Table[checkedIndex<33>(j + 16)][1];
    const long double Sh = tanPlusCotPi64Table[checkedIndex<33>(j + 16)][0], Sl = tanPlusCotPi64Table[checkedIndex<33>(j + 16)][1];
    if (!cot) {
        // tan(a + b) = tan a + (tan a + cot a) tan b / (cot a - tan b), a = j pi/64.
        const long double G = bh * P + bh;
        const long double tb = G + (bl + bl * P);
        const long double th = splitK(tb);
        const long double tl = (G - th) + (bl + bl * P);
        const long double tt = th + tl;
        const long double Dh = th + Ch;
        const long double Dl = tl + Cl;
        const long double D = Dh + Dl;
        const long double q = -1.0L / D;
        const long double e = Dh * q + (Dl * q + 1.0L);  // residual of the reciprocal
        const long double V = Sh * tl + Sl * tt;
        return (((e * q) * (Sh * th + V) + q * V) + Tl) + (Th + q * (Sh * th));
    }
    // -cot(a + b) = -cot a + (tan a + cot a) tan b / (tan a + tan b).
    const long double tl = bl + b * P;
    const long double tb = bh + tl;
    const long double V = Sh * tl + tb * Sl;
    const long double St = V + Sh * bh;
    const long double St2 = St + ((Sh * bh - St) + V);
    const long double Dh = bh + Th;
    const long double Dl = tl + Tl;
    const long double D = Dh + Dl;
    const long double q = 1.0L / D;
    const long double e = Dh * q + (Dl * q - 1.0L);
    return St2 * (q - e * q) + (Ch + Cl);
}

// Rows j = -16 .. 16; the heads have at most 24 significant bits, head +
// tail hold the value to about 77 bits, and row -j is the negative of row j.
const double tanPi64Table[33][2] = {
    {f64c(0xBFF0000000000000), f64c(0x8000000000000000)},  // j = -16: -1
    {f64c(0xBFED00CBC0000000), f64c(0xBE4CE134B8C6E56C)},  // j = -15: -0.90634715557098389
    {f64c(0xBFEA430040000000), f64c(0x3E651BD7B034DB70)},  // j = -14: -0.82067883014678955
    {f64c(0xBFE7BB9A00000000), f64c(0x3E62D66F316A9D4E)},  // j = -13: -0.74165058135986328
    {f64c(0xBFE561B800000000), f64c(0xBE755BFCC82F518A)},  // j = -12: -0.66817855834960938
    {f64c(0xBFE32E1880000000), f64c(0xBE5208FFF977A5DF)},  // j = -11: -0.59937691688537598
    {f64c(0xBFE11AB720000000), f64c(0x3E4BDF2C51E564BD)},  // j = -10: -0.53451114892959595
    {f64c(0xBFDE450E00000000), f64c(0xBE4A4E7CF4A0A918)},  // j = -9: -0.47296476364135742
    {f64c(0xBFDA827980000000), f64c(0xBE59FCEF32422CBF)},  // j = -8: -0.41421353816986084
    {f64c(0xBFD6E64A00000000), f64c(0x3E4050F36DA1C5AF)},  // j = -7: -0.35780572891235352
    {f64c(0xBFD36A0840000000), f64c(0x3E4547384875C134)},  // j = -6: -0.30334669351577759
    {f64c(0xBFD007FA60000000), f64c(0xBE558626AE2B4DAE)},  // j = -5: -0.25048694014549255
    {f64c(0xBFC975F600000000), f64c(0x3E4FAACEA7F8428B)},  // j = -4: -0.19891238212585449
    {f64c(0xBFC2FCAC80000000), f64c(0x3E38B3F37FB4C129)},  // j = -3: -0.14833599328994751
    {f64c(0xBFB936BB80000000), f64c(0xBE28B65B44C3E82A)},  // j = -2: -0.098491400480270386
    {f64c(0xBFA9272780000000), f64c(0xBE147622C406B685)},  // j = -1: -0.049126848578453064
    {f64c(0x0000000000000000), f64c(0x0000000000000000)},  // j = 0: 0
    {f64c(0x3FA9272780000000), f64c(0x3E147622C406B685)},  // j = 1: 0.049126848578453064
    {f64c(0x3FB936BB80000000), f64c(0x3E28B65B44C3E82A)},  // j = 2: 0.098491400480270386
    {f64c(0x3FC2FCAC80000000), f64c(0xBE38B3F37FB4C129)},  // j = 3: 0.14833599328994751
    {f64c(0x3FC975F600000000), f64c(0xBE4FAACEA7F8428B)},  // j = 4: 0.19891238212585449
    {f64c(0x3FD007FA60000000), f64c(0x3E558626AE2B4DAE)},  // j = 5: 0.25048694014549255
    {f64c(0x3FD36A0840000000), f64c(0xBE4547384875C134)},  // j = 6: 0.30334669351577759
    {f64c(0x3FD6E64A00000000), f64c(0xBE4050F36DA1C5AF)},  // j = 7: 0.35780572891235352
    {f64c(0x3FDA827980000000), f64c(0x3E59FCEF32422CBF)},  // j = 8: 0.41421353816986084
    {f64c(0x3FDE450E00000000), f64c(0x3E4A4E7CF4A0A918)},  // j = 9: 0.47296476364135742
    {f64c(0x3FE11AB720000000), f64c(0xBE4BDF2C51E564BD)},  // j = 10: 0.53451114892959595
    {f64c(0x3FE32E1880000000), f64c(0x3E5208FFF977A5DF)},  // j = 11: 0.59937691688537598
    {f64c(0x3FE561B800000000), f64c(0x3E755BFCC82F518A)},  // j = 12: 0.66817855834960938
    {f64c(0x3FE7BB9A00000000), f64c(0xBE62D66F316A9D4E)},  // j = 13: 0.74165058135986328
    {f64c(0x3FEA430040000000), f64c(0xBE651BD7B034DB70)},  // j = 14: 0.82067883014678955
    {f64c(0x3FED00CBC0000000), f64c(0x3E4CE134B8C6E56C)},  // j = 15: 0.90634715557098389
    {f64c(0x3FF0000000000000), f64c(0x0000000000000000)},  // j = 16: 1
};

const double negCotPi64Table[33][2] = {
    {f64c(0x3FF0000000000000), f64c(0xA714A8729FC3DDB7)},  // j = -16: 1
    {f64c(0x3FF1A73D60000000), f64c(0xBE65B0E76935C9A0)},  // j = -15: 1.1033300161361694
    {f64c(0x3FF37EFD80000000), f64c(0x3E6B0EC0FBCF034A)},  // j = -14: 1.218503475189209
    {f64c(0x3FF592D100000000), f64c(0x3E7142FA552D410C)},  // j = -13: 1.3483438491821289
    {f64c(0x3FF7F21900000000), f64c(0xBE7DA58B9EAF9816)},  // j = -12: 1.4966058731079102
    {f64c(0x3FFAB1C380000000), f64c(0xBE813AC58B0DB7DC)},  // j = -11: 1.6683993339538574
    {f64c(0x3FFDEF13C0000000), f64c(0xBE6187D7F3BC1306)},  // j = -10: 1.870868444442749
    {f64c(0x4000EA21E0000000), f64c(0xBE71D20811A0C64D)},  // j = -9: 2.1143224239349365
    {f64c(0x4003504F40000000), f64c(0xBE7980C4336F74D0)},  // j = -8: 2.4142136573791504
    {f64c(0x40065BC700000000), f64c(0xBE99BED75C794D5B)},  // j = -7: 2.7948131561279297
    {f64c(0x400A5F5A00000000), f64c(0xBE86F9FF2336F42A)},  // j = -6: 3.2965583801269531
    {f64c(0x400FF01300000000), f64c(0x3E67B3636F9D80CA)},  // j = -5: 3.9922237396240234
    {f64c(0x40141BFEE0000000), f64c(0x3E62123B88441C1C)},  // j = -4: 5.0273394584655762
    {f64c(0x401AF73F80000000), f64c(0xBEA9AE67789AE397)},  // j = -3: 6.7414531707763672
    {f64c(0x40244E6C60000000), f64c(0xBE8A9408CECAE251)},  // j = -2: 10.153170585632324
    {f64c(0x40345B0000000000), f64c(0xBEB2DFE4AB01B6E7)},  // j = -1: 20.35546875
    {f64c(0x0000000000000000), f64c(0x0000000000000000)},  // j = 0: 0
    {f64c(0xC0345B0000000000), f64c(0x3EB2DFE4AB01B6E7)},  // j = 1: -20.35546875
    {f64c(0xC0244E6C60000000), f64c(0x3E8A9408CECAE251)},  // j = 2: -10.153170585632324
    {f64c(0xC01AF73F80000000), f64c(0x3EA9AE67789AE397)},  // j = 3: -6.7414531707763672
    {f64c(0xC0141BFEE0000000), f64c(0xBE62123B88441C1C)},  // j = 4: -5.0273394584655762
    {f64c(0xC00FF01300000000), f64c(0xBE67B3636F9D80CA)},  // j = 5: -3.9922237396240234
    {f64c(0xC00A5F5A00000000), f64c(0x3E86F9FF2336F42A)},  // j = 6: -3.2965583801269531
    {f64c(0xC0065BC700000000), f64c(0x3E99BED75C794D5B)},  // j = 7: -2.7948131561279297
    {f64c(0xC003504F40000000), f64c(0x3E7980C4336F74D0)},  // j = 8: -2.4142136573791504
    {f64c(0xC000EA21E0000000), f64c(0x3E71D20811A0C64D)},  // j = 9: -2.1143224239349365
    {f64c(0xBFFDEF13C0000000), f64c(0x3E6187D7F3BC1306)},  // j = 10: -1.870868444442749
    {f64c(0xBFFAB1C380000000), f64c(0x3E813AC58B0DB7DC)},  // j = 11: -1.6683993339538574
    {f64c(0xBFF7F21900000000), f64c(0x3E7DA58B9EAF9816)},  // j = 12: -1.4966058731079102
    {f64c(0xBFF592D100000000), f64c(0xBE7142FA552D410C)},  // j = 13: -1.3483438491821289
    {f64c(0xBFF37EFD80000000), f64c(0xBE6B0EC0FBCF034A)},  // j = 14: -1.218503475189209
    {f64c(0xBFF1A73D60000000), f64c(0x3E65B0E76935C9A0)},  // j = 15: -1.1033300161361694
    {f64c(0xBFF0000000000000), f64c(0x2714A8729FC3DDB7)},  // j = 16: -1
};

const double tanPlusCotPi64Table[33][2] = {
    {f64c(0xC000000000000000), f64c(0x8000000000000000)},  // j = -16: -2
    {f64c(0xC00013D1A0000000), f64c(0x3E5CF13476082089)},  // j = -15: -2.0096771717071533
    {f64c(0xC000503EE0000000), f64c(0x3E7D068B5A32EC13)},  // j = -14: -2.0391824245452881
    {f64c(0xC000B84F00000000), f64c(0xBE5F5F0AF1DFC993)},  // j = -13: -2.0899944305419922
    {f64c(0xC001517A80000000), f64c(0x3E60931DAD008D18)},  // j = -12: -2.1647844314575195
    {f64c(0xC0022467C0000000), f64c(0xBE81065A74213CE0)},  // j = -11: -2.2677760124206543
    {f64c(0xC0033E37A0000000), f64c(0xBE4E0173DF2A4F2B)},  // j = -10: -2.4053795337677002
    {f64c(0xC004B2C3A0000000), f64c(0x3E6D1070E6196254)},  // j = -9: -2.5872871875762939
    {f64c(0xC006A09E80000000), f64c(0x3E8980C4336F74D0)},  // j = -8: -2.8284273147583008
    {f64c(0xC009389000000000), f64c(0xBE76FA84206691DF)},  // j = -7: -3.152618408203125
    {f64c(0xC00CCC9B00000000), f64c(0x3E804E72A7BE503D)},  // j = -6: -3.5999050140380859
    {f64c(0xC010F88920000000), f64c(0xBE849D9DB1ACC9E8)},  // j = -5: -4.2427105903625488
    {f64c(0xC014E7AEA0000000), f64c(0x3E8D761E086E7D22)},  // j = -4: -5.2262520790100098
    {f64c(0xC01B8F24C0000000), f64c(0x3E8F7F3D7E693466)},  // j = -3: -6.8897886276245117
    {f64c(0xC02480D9C0000000), f64c(0xBEA073B427920B54)},  // j = -2: -10.25166130065918
    {f64c(0xC034679380000000), f64c(0xBE6CA71BB5E958DE)},  // j = -1: -20.404594421386719
    {f64c(0x0000000000000000), f64c(0x0000000000000000)},  // j = 0: 0
    {f64c(0x4034679380000000), f64c(0x3E6CA71BB5E958DE)},  // j = 1: 20.404594421386719
    {f64c(0x402480D9C0000000), f64c(0x3EA073B427920B54)},  // j = 2: 10.25166130065918
    {f64c(0x401B8F24C0000000), f64c(0xBE8F7F3D7E693466)},  // j = 3: 6.8897886276245117
    {f64c(0x4014E7AEA0000000), f64c(0xBE8D761E086E7D22)},  // j = 4: 5.2262520790100098
    {f64c(0x4010F88920000000), f64c(0x3E849D9DB1ACC9E8)},  // j = 5: 4.2427105903625488
    {f64c(0x400CCC9B00000000), f64c(0xBE804E72A7BE503D)},  // j = 6: 3.5999050140380859
    {f64c(0x4009389000000000), f64c(0x3E76FA84206691DF)},  // j = 7: 3.152618408203125
    {f64c(0x4006A09E80000000), f64c(0xBE8980C4336F74D0)},  // j = 8: 2.8284273147583008
    {f64c(0x4004B2C3A0000000), f64c(0xBE6D1070E6196254)},  // j = 9: 2.5872871875762939
    {f64c(0x40033E37A0000000), f64c(0x3E4E0173DF2A4F2B)},  // j = 10: 2.4053795337677002
    {f64c(0x40022467C0000000), f64c(0x3E81065A74213CE0)},  // j = 11: 2.2677760124206543
    {f64c(0x4001517A80000000), f64c(0xBE60931DAD008D18)},  // j = 12: 2.1647844314575195
    {f64c(0x4000B84F00000000), f64c(0x3E5F5F0AF1DFC993)},  // j = 13: 2.0899944305419922
    {f64c(0x4000503EE0000000), f64c(0xBE7D068B5A32EC13)},  // j = 14: 2.0391824245452881
    {f64c(0x400013D1A0000000), f64c(0xBE5CF13476082089)},  // j = 15: 2.0096771717071533
    {f64c(0x4000000000000000), f64c(0x0000000000000000)},  // j = 16: 2
};

}  // namespace vyr
