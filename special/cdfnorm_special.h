// cdfNormSpecialElem_64f: Phi(x) for the inputs below L = -37.519379347144493
// that the double-precision CdfNorm functions flag.
//
//   -Inf                 +0, status 0
//   x < B0               +0 from an underflowing square, status 17
//   B0 <= x < L          R(a) exp(-x^2/2) in double-double arithmetic,
//                        brought into the subnormal range with one rounding
//
// R(a) = Phi(-a) exp(a^2/2) ~ P(a - 48) of degree 15 (six leading
// coefficients as pairs); exp(-x^2/2) = 2^(n/64) exp(r) with the pairs
// 2^(j/64) of the table.  Every operation is one double operation; the
// products of parts split by 2^27 + 1 are exact.  Each CdfNorm function
// instantiates its own copy (Copy) with its own table of pairs.
#ifndef VYR_SPECIAL_CDFNORM_SPECIAL_H
#define VYR_SPECIAL_CDFNORM_SPECIAL_H

#include "special/special_common.h"

namespace vyr {
namespace special {

namespace cdftail {
// p0 .. p15 (leading parts), then the low parts of p0 .. p5.
constexpr double kP[16] = {
    f64c(0x3F81039FEDA97A4B),  // p0   0.0083076948550885512
    f64c(0xBF26AA7839517B16),  // p1  -0.00017292707039736542
    f64c(0x3ECE2E91505409B9),  // p2   3.5979634299698187e-06
    f64c(0xBE74165C4E4075CB),  // p3  -7.483119507418698e-08
    f64c(0x3E1AB51E204367C7),  // p4   1.5545805762937843e-09
    f64c(0xBDC1E487A795CF7F),  // p5  -3.2546622470144207e-11
    f64c(0x3D663F5C7D72F772),  // p6   6.3231212368299596e-13
    f64c(0xBD15A95D7E7E61BA),  // p7  -1.9239350430127897e-14
    f64c(0xBCB3BA6F90E47D6E),  // p8  -2.7378467356917526e-16
    f64c(0xBC8E7B1FF5E26581),  // p9  -5.2876030686417174e-17
    f64c(0xBC4AE236A9CB8E06),  // p10 -2.9147308042835507e-18
    f64c(0xBC06AD01661F869F),  // p11 -1.5365721523263795e-19
    f64c(0xBBBA2C3F91602984),  // p12 -5.5423155029826171e-21
    f64c(0xBB6656F957C9D7D5),  // p13 -1.4783201290677824e-22
    f64c(0xBB07A0CBE6E1FE13),  // p14 -2.4430894468981896e-24
    f64c(0xBA9A3D55D1B1E847),  // p15 -2.1196172603812502e-26
};
constexpr double kPlo[6] = {
    f64c(0x3C37B909409EAA8E),  // 1.286015425592157e-18
    f64c(0xBBC066B00CA50041),  // -6.9461461155304223e-21
    f64c(0x3B617E1225BF1CC0),  // 1.1575541939304681e-22
    f64c(0xBB15D0926E137A33),  // -4.5111813293893588e-24
    f64c(0x3AA6BAEADD8F6CE2),  // 3.6722531853452698e-26
    f64c(0xBA74BF20045B75BF),  // -4.1897389276906209e-27
};
constexpr double kK64 = f64c(0x40571547652B82FE);   // 64/ln2 = 92.332482616893657
constexpr double kLhi = f64c(0x3F862E42FEFA0000);   // ln2/64 leading 36 bits
constexpr double kLlo = f64c(0x3D1CF79ABC9E3B3A);   // the rest, 2.5728046223276691e-14
constexpr double kShift = f64c(0x4338000000000000); // 1.5*2^52
constexpr double kE2 = 0.5;
constexpr double kE3 = f64c(0x3FC55555555548F8);    // 0.16666666666657881
constexpr double kE4 = f64c(0x3FA5555555558FCC);    // 0.041666666666770519
constexpr double kE5 = f64c(0x3F8111123AAF20D3);    // 0.0083333419951404971
constexpr double kE6 = f64c(0x3F56C16A1C2A3FFD);    // 0.0013888870459233254
constexpr double kDown = f64c(0x3370000000000000);  // 2^-200
constexpr double kB0 = f64c(0xC0433E21DC3F3BD7);    // -38.485408335567335
constexpr double kB1 = f64c(0xC042C27B05BF1A0B);    // -37.519379347144501
constexpr double kB2 = f64c(0xC042DEC104973DDC);    // -37.740265439842659

// S + err = v + w exactly.
VYR_INLINE void fullSum(double v, double w, double& S, double& err) {
    S = v + w;
    double d = v - S;
    err = (w + d) + (v - (S + d));
}
}  // namespace cdftail

template <int Copy>
VyrStatus cdfNormSpecialElem_64f(const double* px, double* out) {
    using namespace cdftail;
    static const double (*const pairs)[2] =
        Copy == 0 ? cdfNormTailExp_64f_A26 : (Copy == 1 ? cdfNormTailExp_64f_A50 : cdfNormTailExp_64f_A53);
    const double x = *px;
    if (bitsOf(x) == 0xFFF0000000000000ull) {
        *out = 0.0;
        return vyrOk;
    }
    if (x < kB0) {
        *out = underflowZeroD();
        return vyrWarnUnderflow;
    }
    const double a = withBits(x, 0x7FFFFFFFFFFFFFFFull);
    // t = a - 48 as a pair.
    double thi = a + (-48.0);
    double e1 = a - thi;
    double tlo = (-48.0 + e1) + (a - (thi + e1));
    // The polynomial: high-order part in double, then pairs.
    double V = kP[15];
    for (int i = 14; i >= 6; --i) V = V * thi + kP[i];
    double u = V * thi;
    double S = kP[5] + u;
    double W = ((kP[5] - S) + u) + kPlo[5];
    double sh, sl;
    veltkamp(thi, sh, sl);
    double tl = sl + tlo;
    for (int i = 4; i >= 0; --i) {
        double Sh, Sl;
        veltkamp(S, Sh, Sl);
        double Vl = Sl + W;
        double hi = Sh * sh;
        double lo = (Sh * tl + Vl * tl) + Vl * sh;
        double S2 = kP[i] + hi;
        double W2 = (((kP[i] - S2) + hi) + lo) + kPlo[i];
        S = S2;
        W = W2;
    }
    double Phi = S + W;
    double Plo = (S - Phi) + W;
    double Ph, Px;
    veltkamp(Phi, Ph, Px);
    double Pl = Plo + Px;
    // -x^2/2 as a pair.
    double xh, xl;
    veltkamp(x, xh, xl);
    double yh = (xh * xh) * (-0.5);
    double yl = ((xl * xl + xl * xh) + xl * xh) * (-0.5);
    // Reduction by ln2/64.
    double s = yh * kK64 + kShift;
    double n = s - kShift;
    const uint32_t sLow = lowWord(s);
    const int j = int(sLow & 0x3F);
    const uint32_t M = (sLow >> 6) + 1023;
    double r0 = yh - n * kLhi;
    double q1 = (-n) * kLlo;
    double r1, r1lo, rhi, r2lo;
    fullSum(r0, q1, r1, r1lo);
    fullSum(r1, yl, rhi, r2lo);
    double rlo = r2lo + r1lo;
    double w = (((kE6 * rhi + kE5) * rhi + kE4) * rhi + kE3) * rhi + kE2;
    double Q2 = (w * rhi) * rhi;
    double Se = rhi + Q2;
    double elo = (Q2 - Se) + rhi;
    double Seh, Sel;
    veltkamp(Se, Seh, Sel);
    const double Thi = pairs[j][0], Tlo = pairs[j][1];
    double pT = Seh * Thi;
    double A, eA;
    fullSum(pT, Thi, A, eA);
    double wl = rlo + (Sel + elo);
    double Bv = (Seh + wl) * Tlo + wl * Thi;
    double Elo = (eA + Tlo) + Bv;
    double Ah, Al;
    veltkamp(A, Ah, Al);
    double El = Al + Elo;
    double E = El + Ah;
    double hi = Ah * Ph;
    double lo = E * Pl + El * Ph;
    // Scaling by 2^floor(n/64).
    if (x == kB1) {
        *out = (lo + hi) * f64bits(uint64_t(M & 0x7FF) << 52);
        return vyrOk;
    }
    const double up = f64bits(uint64_t((M + 200) & 0x7FF) << 52);
    const double hs = hi * up, ls = lo * up;
    if (x < kB2) {
        double v = (ls + hs) * kDown;
        *out = v + v * v;
    } else {
        double Ss = ls + hs;
        double e = ls + (hs - Ss);
        double Sh2, Sl2;
        veltkamp(Ss, Sh2, Sl2);
        *out = Sh2 * kDown + (Sl2 + e) * kDown;
    }
    return vyrOk;
}

}  // namespace special
}  // namespace vyr

#endif
