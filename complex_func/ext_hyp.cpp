// Hyperbolic sine and cosine of one extended value.
//
// The argument is sorted by its exponent field: below 2^-75 the first term
// with inexact raised; up to 2^-5 odd and even polynomials of rising
// degree; up to 0.5 long polynomials whose leading terms 1/6 and 1/24 are
// split into 16-bit heads so that the leading products are exact; up to
// 26.17 e^|x| and e^-|x| from x = (256m + j) ln2/256 + r, the 257-entry
// table of 2^(j/256) and a degree-6 polynomial, rebuilt as head-and-tail
// sums; beyond, e^-|x| is below 2^-75 of e^|x| and only e^|x|/2 is formed,
// scaled in two exact steps so that no intermediate leaves the extended
// range.  x87 arithmetic, 64-bit significand, round to nearest.
#include "complex_func/ext_hyp.h"

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_pair_body.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr ext80::X80 kR = ext80::x80(ld80(0x4007, 0xB8AA3B295C17F000ull));   // 256/ln2 = 369.329930467574627073
constexpr ext80::X80 kL1 = ext80::x80(ld80(0x3FF6, 0xB17217F800000000ull));  // ln2/256 head (29 bits)
constexpr ext80::X80 kL2 = ext80::x80(ld80(0xBFD4, 0xB8C21950D8713000ull));  // ln2/256 - L1 = -1.64098245026604867107e-13
constexpr ext80::X80 kP2 = ext80::x80(ld80(0x3FFE, 0x8000000000000000ull));  // 0.5
constexpr ext80::X80 kP3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAA0293Eull));  // 0.166666666666657335851
constexpr ext80::X80 kP4 = ext80::x80(ld80(0x3FFA, 0xAAAAAAAAAAA0E910ull));  // 0.0416666666666645003404
constexpr ext80::X80 kP5 = ext80::x80(ld80(0x3FF8, 0x88888B443E6BDC82ull));  // 0.00833333587886530343428
constexpr ext80::X80 kP6 = ext80::x80(ld80(0x3FF5, 0xB60B6439B9331BC1ull));  // 0.0013888892980155269936

constexpr double kShift63 = __builtin_bit_cast(double, 0x43E8000000000000ull);  // 1.5*2^63
constexpr double kShift48 = __builtin_bit_cast(double, 0x42F8000000000000ull);  // 1.5*2^48: rounds at 2^-15
constexpr double kTwo32 = __builtin_bit_cast(double, 0x41F0000000000000ull);    // 2^32
constexpr double kTwo75 = __builtin_bit_cast(double, 0x44A0000000000000ull);    // 2^75
constexpr double kTwoM75 = __builtin_bit_cast(double, 0x3B40000000000000ull);   // 2^-75
constexpr long double kHuge = ld80(0x670F, 0x8000000000000000ull);              // 2^10000
constexpr ext80::X80 kOne = ext80::x80(ld80(0x3FFF, 0x8000000000000000ull));
constexpr ext80::X80 kHalf = ext80::x80(ld80(0x3FFE, 0x8000000000000000ull));
constexpr double kSignTable[2] = {1.0, -1.0};

// Medium range, 2^-5 <= |x| < 0.5.
constexpr ext80::X80 kS1h = ext80::x80(ld80(0x3FFC, 0xAAAA000000000000ull));  // 0.16666412353515625
constexpr ext80::X80 kS1l = ext80::x80(ld80(0x3FEC, 0xAAAAAAAAAAAAAA64ull));  // 2.54313151041666665205e-6
constexpr ext80::X80 kA5 = ext80::x80(ld80(0x3FF8, 0x8888888888888889ull));   // 0.00833333333333333333373
constexpr ext80::X80 kA7 = ext80::x80(ld80(0x3FF2, 0xD00D00D00D00CC9Eull));   // 0.000198412698412698401065
constexpr ext80::X80 kA9 = ext80::x80(ld80(0x3FEC, 0xB8EF1D2AB642AE79ull));   // 2.75573192239871199002e-6
constexpr ext80::X80 kA11 = ext80::x80(ld80(0x3FE5, 0xD7322B3F8C663D3Eull));  // 2.50521083846352510732e-8
constexpr ext80::X80 kA13 = ext80::x80(ld80(0x3FDE, 0xB09230DB5A5128ACull));  // 1.6059044173409418118e-10
constexpr ext80::X80 kA15 = ext80::x80(ld80(0x3FD6, 0xD73EFE3CA397915Dull));  // 7.64707645994597152754e-13
constexpr ext80::X80 kA17 = ext80::x80(ld80(0x3FCE, 0xCB834B6DA4A406B9ull));  // 2.82430842177854544416e-15
constexpr ext80::X80 kC2h = ext80::x80(ld80(0x3FFA, 0xAAAA000000000000ull));  // 0.0416660308837890625
constexpr ext80::X80 kC2l = ext80::x80(ld80(0x3FEA, 0xAAAAAAAAAAAB3FAEull));  // 6.35782877604168638838e-7
constexpr ext80::X80 kB6 = ext80::x80(ld80(0x3FF5, 0xB60B60B60B60B42Dull));   // 0.00138888888888888883824
constexpr ext80::X80 kB8 = ext80::x80(ld80(0x3FEF, 0xD00D00D00D07750Dull));   // 0.0000248015873015880219888
constexpr ext80::X80 kB10 = ext80::x80(ld80(0x3FE9, 0x93F27DBBB69FD6A6ull));  // 2.75573192233633128712e-7
constexpr ext80::X80 kB12 = ext80::x80(ld80(0x3FE2, 0x8F76C7A664AF780Dull));  // 2.08767573228159923251e-9
constexpr ext80::X80 kB14 = ext80::x80(ld80(0x3FDA, 0xC9CB26C901C2C2BAull));  // 1.14706358866060292756e-11
constexpr ext80::X80 kB16 = ext80::x80(ld80(0x3FD2, 0xD8269151B0870AD8ull));  // 4.79950867701120615692e-14

// Small ranges.
constexpr ext80::X80 kS3 = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAAAAABull));    // 0.166666666666666666671
constexpr ext80::X80 kS5 = ext80::x80(ld80(0x3FF8, 0x888888888888DC98ull));    // 0.00833333333333335156103
constexpr ext80::X80 kS7 = ext80::x80(ld80(0x3FF2, 0xD00D00CF21A11946ull));    // 0.000198412698360434911902
constexpr ext80::X80 kS9 = ext80::x80(ld80(0x3FEC, 0xB8F02A2A23C7C93Bull));    // 2.75579308540920142016e-6
constexpr ext80::X80 kC2 = ext80::x80(ld80(0x3FFD, 0xFFFFFFFFFFFFFFFBull));    // 0.499999999999999999864
constexpr ext80::X80 kC4 = ext80::x80(ld80(0x3FFA, 0xAAAAAAAAAAAD1B8Eull));    // 0.0416666666666672086706
constexpr ext80::X80 kC6 = ext80::x80(ld80(0x3FF5, 0xB60B60B3E37461B8ull));    // 0.00138888888790847640577
constexpr ext80::X80 kC8 = ext80::x80(ld80(0x3FEF, 0xD00ECF278BD8E035ull));    // 0.0000248024282963845480212
constexpr ext80::X80 kS3p = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAAAA7333ull));   // 0.166666666666666474225
constexpr ext80::X80 kS5p = ext80::x80(ld80(0x3FF8, 0x888888EA0EA1072Eull));   // 0.00833333368812289188275
constexpr ext80::X80 kC2p = ext80::x80(ld80(0x3FFD, 0xFFFFFFFFFFFFF3DEull));   // 0.499999999999999915812
constexpr ext80::X80 kC4p = ext80::x80(ld80(0x3FFA, 0xAAAAAAD55555596Eull));   // 0.04166666728754838663
constexpr ext80::X80 kS3pp = ext80::x80(ld80(0x3FFC, 0xAAAAAAAAAD555555ull));  // 0.166666666667272996463
constexpr ext80::X80 kC2pp = ext80::x80(ld80(0x3FFE, 0x8000000000D55555ull));  // 0.500000000000757912233

// Xmax = 11357.2165534747038941887, the largest extended number not above
// ln(2 LDBL_MAX): the last argument with a finite sinh and cosh.
constexpr uint64_t kXmaxSig = 0xB174DDC031AEC0E9ull;
constexpr uint32_t kXmaxExp = 0x400C;
// Key of 26.166015625: from here e^-|x| is not formed.
constexpr uint32_t kLargeKey = 0x4003D154u;

inline uint32_t keyOf(long double x) { return ext80::expField(x) << 16 | uint32_t(ext80::significand(x) >> 48); }
inline uint32_t signBit(long double x) { return ext80::signExp(x) >> 15; }
inline bool aboveXmax(long double x) {
    const uint32_t e = ext80::expField(x);
    return e > kXmaxExp || (e == kXmaxExp && ext80::significand(x) > kXmaxSig);
}

// v rounded to a multiple of 2^-15 (|v| < 2^47).
inline long double at2m15(long double v) { return (v + (long double)kShift48) - (long double)kShift48; }

// The shared first steps of the exponential methods: a = n ln2/256 + r + rl.
struct Reduced {
    long double r, rl, rho, w;
    int32_t j, m;
};
inline Reduced reduce(long double a) {
    const long double t = a * kR + (long double)kShift63;
    const long double N = t - (long double)kShift63;
    // n = N, the low word of the significand of t (t = 1.5*2^63 + N has a
    // unit last place): N is an integer below 2^31 in size, so the store
    // rounds nothing and raises nothing, and t is never stored as 80 bits.
    int32_t n;
    __asm__("fistl %0" : "=m"(n) : "t"(N));
    const int32_t j = int32_t(int8_t(uint8_t(n & 0xFF)));
    const int32_t m = (n - j) / 256;
    const long double A = a - N * kL1;  // exact: L1 has 29 bits, N at most 23
    const long double r = A - N * kL2;
    const long double rl = (A - r) - N * kL2;
    const long double rho = rl + r;
    return {r, rl, rho, rho * rho, j, m};
}

// 2^(j/256) e^(r+rl) = Bp + Lp and 2^(-j/256) e^-(r+rl) = Bm + Lm.
struct Pm {
    long double Bp, Lp, Bm, Lm;
};
inline Pm expPlusMinus(const Reduced& q) {
    const long double r = q.r, rl = q.rl, rho = q.rho, w = q.w;
    const long double Pe = w * (kP2 + w * (kP4 + w * kP6));
    const long double Po = (w * (kP3 + w * kP5)) * rho + rl;
    // The table entries stay doubles, operands of the x87 instructions:
    //   Bp = Th + Th r,  Lp = ((Tl + (Th - Bp)) + (r Tl + (Th + Tl)(Pe + Po))) + Th r,
    //   Bm = Uh - Uh r,  Lm = (((Uh - Bm) + Ul) + ((Pe - Po)(Uh + Ul) - Ul r)) - Uh r.
    const double& Th = exp2Table256[checkedIndex<257>(128 + q.j)][0];
    const double& Tl = exp2Table256[checkedIndex<257>(128 + q.j)][1];
    const double& Uh = exp2Table256[checkedIndex<257>(128 - q.j)][0];
    const double& Ul = exp2Table256[checkedIndex<257>(128 - q.j)][1];
    using ext80::addDouble;
    using ext80::doubleMinus;
    using ext80::mulByDouble;
    using ext80::sumOfDoubles;
    Pm p;
    const long double Thr = mulByDouble(r, Th);
    p.Bp = addDouble(Thr, Th);
    p.Lp = (addDouble(doubleMinus(Th, p.Bp), Tl) + (mulByDouble(r, Tl) + sumOfDoubles(Th, Tl) * (Pe + Po))) + Thr;
    const long double Uhr = mulByDouble(r, Uh);
    p.Bm = doubleMinus(Uh, Uhr);
    p.Lm = (addDouble(doubleMinus(Uh, p.Bm), Ul) + ((Pe - Po) * sumOfDoubles(Uh, Ul) - mulByDouble(r, Ul))) - Uhr;
    return p;
}

#if !defined(__clang__)
// The polynomial coefficients of expPlusMinus as the asm below reads them.
constexpr double kPmCoef[9] = {kP6.hi, kP6.lo, kP4.hi, kP4.lo, kP2.hi, kP5.hi, kP5.lo, kP3.hi, kP3.lo};
static_assert(kP2.lo == 0.0, "P2 is a double");

// The exponential range of sinhCoshBody from r + rl (the stack [r, rl]) as
// one block on the x87 stack: rho and w, expPlusMinus, the scaling by F and G
// and the sums of sh and ch, the same operations on the same operands as the
// C++ form, with every value in a register (no 80-bit store and reload).
// T and U are the table rows of 2^(j/256) and 2^(-j/256), fg = {F, G}.
__attribute__((always_inline)) inline void expRangeRegs(long double r, long double rl, const double* T,
                                                        const double* U, const float* fg, const double& sign,
                                                        long double& sh, long double& ch) {
    long double a, b;
    __asm__(
        // rho = rl + r, w = rho rho: [w, rho, r, rl]
        "fld %%st(1)\n\tfadd %%st(1), %%st\n\tfld %%st(0)\n\tfmul %%st(0), %%st\n\t"
        // Pe = w (P2 + w (P4 + w P6)): [Pe, w, rho, r, rl]
        "fldl 0(%[c])\n\tfaddl 8(%[c])\n\tfmul %%st(1), %%st\n\t"
        "fldl 16(%[c])\n\tfaddl 24(%[c])\n\tfaddp %%st, %%st(1)\n\t"
        "fmul %%st(1), %%st\n\tfaddl 32(%[c])\n\tfmul %%st(1), %%st\n\t"
        // Po = (w (P3 + w P5)) rho + rl: [Po, Pe, w, rho, r, rl]
        "fldl 40(%[c])\n\tfaddl 48(%[c])\n\tfmul %%st(2), %%st\n\t"
        "fldl 56(%[c])\n\tfaddl 64(%[c])\n\tfaddp %%st, %%st(1)\n\t"
        "fmul %%st(2), %%st\n\tfmul %%st(3), %%st\n\tfadd %%st(5), %%st\n\t"
        // PP = Pe + Po, PM = Pe - Po; Po, w, rho, rl dropped: [PP, r, PM]
        "fld %%st(1)\n\tfadd %%st(1), %%st\n\tfxch %%st(2)\n\tfsub %%st(1), %%st\n\t"
        "fstp %%st(1)\n\tfxch %%st(2)\n\tfstp %%st(0)\n\tfxch %%st(2)\n\tfstp %%st(0)\n\t"
        "fxch %%st(3)\n\tfstp %%st(0)\n\t"
        // Thr = r Th, Bp = Thr + Th: [Bp, Thr, PP, r, PM]
        "fld %%st(1)\n\tfmull (%[t])\n\tfld %%st(0)\n\tfaddl (%[t])\n\t"
        // Lp = (((Th - Bp) + Tl) + (r Tl + (Th + Tl) PP)) + Thr: [Lp, Bp, Thr, PP, r, PM]
        "fld %%st(0)\n\tfsubrl (%[t])\n\tfaddl 8(%[t])\n\t"
        "fldl (%[t])\n\tfaddl 8(%[t])\n\tfmul %%st(4), %%st\n\t"
        "fld %%st(5)\n\tfmull 8(%[t])\n\tfaddp %%st, %%st(1)\n\tfaddp %%st, %%st(1)\n\t"
        "fadd %%st(2), %%st\n\t"
        // Thr, PP dropped: [Bp, Lp, r, PM]
        "fstp %%st(3)\n\tfstp %%st(1)\n\t"
        // Uhr = r Uh, Bm = Uh - Uhr, u2 = (Uh - Bm) + Ul: [u2, Bm, Uhr, Bp, Lp, r, PM]
        "fld %%st(2)\n\tfmull (%[u])\n\tfldl (%[u])\n\tfsub %%st(1), %%st\n\t"
        "fld %%st(0)\n\tfsubrl (%[u])\n\tfaddl 8(%[u])\n\t"
        // Lm = (u2 + ((Uh + Ul) PM - r Ul)) - Uhr (r is not needed after r Ul)
        "fldl (%[u])\n\tfaddl 8(%[u])\n\tfmul %%st(7), %%st\n\t"
        "fxch %%st(6)\n\tfmull 8(%[u])\n\tfsubr %%st(6), %%st\n\tfaddp %%st, %%st(1)\n\t"
        "fsub %%st(2), %%st\n\t"
        // [Lm, Bm, Uhr, Bp, Lp, -, -]: Hm = Bm G, Lm G, Hp = Bp F, Lp F
        "fmuls 4(%[fg])\n\tfxch %%st(1)\n\tfmuls 4(%[fg])\n\tfxch %%st(3)\n\tfmuls (%[fg])\n\t"
        "fxch %%st(4)\n\tfmuls (%[fg])\n\t"
        // [Lp', Lm', Uhr, Hm, Hp, -, -] -> [Hm, Hp, Lm', Lp']
        "fstp %%st(2)\n\tfxch %%st(4)\n\tfstp %%st(0)\n\tfxch %%st(4)\n\tfstp %%st(0)\n\t"
        // D = Hp - Hm, sh = sign (D + ((((Hp - D) + Lp') - Lm') - Hm)): [sh, Hm, Hp, Lm', Lp']
        "fld %%st(1)\n\tfsub %%st(1), %%st\n\tfld %%st(2)\n\tfsub %%st(1), %%st\n\t"
        "fadd %%st(5), %%st\n\tfsub %%st(4), %%st\n\tfsub %%st(2), %%st\n\tfaddp %%st, %%st(1)\n\t"
        "fmull %[sg]\n\t"
        // S = Hm + Hp, ch = S + ((Lm' + Lp') + (Hm + (Hp - S))): [ch, sh, Hm, Hp, Lm', Lp']
        "fld %%st(1)\n\tfadd %%st(3), %%st\n\tfld %%st(3)\n\tfsub %%st(1), %%st\n\tfadd %%st(3), %%st\n\t"
        "fld %%st(5)\n\tfadd %%st(7), %%st\n\tfaddp %%st, %%st(1)\n\tfaddp %%st, %%st(1)\n\t"
        // -> [sh, ch]
        "fstp %%st(5)\n\tfstp %%st(3)\n\tfstp %%st(0)\n\tfstp %%st(0)"
        : "=t"(a), "=u"(b)
        : "0"(r), "1"(rl), [c] "r"(kPmCoef), "m"(kPmCoef), [t] "r"(T), [u] "r"(U), "m"(*(const double(*)[2])T),
          "m"(*(const double(*)[2])U), [fg] "r"(fg), "m"(*(const float(*)[2])fg), [sg] "m"(sign)
        : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    sh = a;
    ch = b;
}
#endif

// 2^(m-1) and 2^(-m-1) as singles, |m| <= 38.
inline float halfPow2(int32_t m) { return __builtin_bit_cast(float, uint32_t(int32_t(0x3F000000) + m * (1 << 23))); }

// e^|x|/2 for the large range, scaled by 2^32 (W) before the last power of
// two 2^(m-33), so that W stays inside the extended range.
inline long double largeW(long double a, int32_t* m) {
    const Reduced q = reduce(a);
    const long double p = q.w * ((kP2 + q.w * (kP4 + q.w * kP6)) + q.rho * (kP3 + q.w * kP5));
    const long double qq = q.rl + p;
    const long double Th = exp2Table256[checkedIndex<257>(128 + q.j)][0], Tl = exp2Table256[checkedIndex<257>(128 + q.j)][1];
    const long double B = Th + Th * q.r;
    const long double V = B + (((Th * q.r + (Th - B)) + Tl) + (Th * qq + (q.r + qq) * Tl));
    *m = q.m;
    return V * (long double)kTwo32;
}
inline long double pow2m33(int32_t m, uint32_t sign) {
    return ext80::make80(uint16_t((uint32_t(m + 0x3FDE) & 0x7FFFu) | sign << 15), 0x8000000000000000ull);
}

// sinh and cosh of the medium range by the split of v at 2^-15; Horner in z
// (joint form) or two chains in z*z (single forms).
inline long double mediumSinhTail(long double v, long double vh, long double vl, long double d, long double g,
                                  long double SA, bool joint) {
    const long double u = kS1h * g;   // exact: 16 by 28 bits
    const long double p3 = u * vh;    // exact
    const long double T = vh + p3;
    if (joint) return (((((v * (kS1h * d + SA) + u * vl) + vl) + p3) + vh) - T) + T;
    return ((v * (kS1h * d + SA) + u * vl) + vl) + T;
}
inline long double mediumCoshTail(long double z, long double d, long double g, long double ZC) {
    const long double c = kC2h * g;  // exact
    const long double q4 = g * c;
    const long double h = at2m15(q4 + g * kHalf);  // h + 1 is exact
    return (c + kHalf) * d + ((z * (ZC + kC2h * d) + ((g * kHalf - h) + q4)) + (h + kOne));
}
struct Split {
    long double vh, vl, d, g, z;
};
inline Split splitV(long double v) {
    Split s;
    s.vh = at2m15(v);
    s.vl = v - s.vh;
    s.d = (v + s.vh) * s.vl;  // v*v - vh*vh
    s.g = s.vh * s.vh;
    s.z = v * v;
    return s;
}
inline long double saChains(long double z) {
    const long double w = z * z;
    return w * (kA5 + w * (kA9 + w * (kA13 + w * kA17))) + z * (kS1l + w * (kA7 + w * (kA11 + w * kA15)));
}
inline long double zcChains(long double z) {
    const long double w = z * z;
    return z * (kC2l + w * (kB8 + w * (kB12 + w * kB16))) + w * (kB6 + w * (kB10 + w * kB14));
}

#if !defined(__clang__)
// The coefficients of the medium range of sinhCoshBody as the asm below
// reads them: the leading pairs of the two chains, the six Horner steps (sine
// pair, cosine pair), S1l, then the short doubles.
constexpr double kMedCoef[36] = {
    kA17.hi, kA17.lo, kB16.hi, kB16.lo,
    kA15.hi, kA15.lo, kB14.hi, kB14.lo, kA13.hi, kA13.lo, kB12.hi, kB12.lo,
    kA11.hi, kA11.lo, kB10.hi, kB10.lo, kA9.hi, kA9.lo, kB8.hi, kB8.lo,
    kA7.hi, kA7.lo, kB6.hi, kB6.lo, kA5.hi, kA5.lo, kC2l.hi, kC2l.lo,
    kS1l.hi, kS1l.lo, kShift48, kS1h.hi, kC2h.hi, kHalf.hi, 0.0, 0.0};
static_assert(kS1h.lo == 0.0 && kC2h.lo == 0.0 && kHalf.lo == 0.0 && kOne.hi == 1.0 && kOne.lo == 0.0,
              "short heads are doubles");

// One Horner step of both chains, SA <- z (a + SA), ZC <- z (b + ZC), with
// the stack [ZC, SA, z, ...]; a and b are built in a free register.
#define VYR_MSTEP(o)                                                      \
    "fldl " #o "(%[k])\n\tfaddl " #o "+8(%[k])\n\tfaddp %%st, %%st(2)\n\t"   \
    "fldl " #o "+16(%[k])\n\tfaddl " #o "+24(%[k])\n\tfaddp %%st, %%st(1)\n\t" \
    "fld %%st(2)\n\tfmul %%st, %%st(2)\n\tfmulp %%st, %%st(1)\n\t"

// The medium range of sinhCoshBody, 2^-5 <= |v| < 0.5, as one block on the
// x87 stack: splitV, the two Horner chains, mediumSinhTail (joint form) and
// mediumCoshTail, the same operations on the same operands, with every value
// in a register.  vl, d and g are formed again after the chains (the same
// operations, so the same values) to leave room for them.
__attribute__((always_inline)) inline void mediumRangeRegs(long double v, long double& sh, long double& ch) {
    long double a, b;
    __asm__(
        // vh = (v + 1.5*2^48) - 1.5*2^48, z = v v: [z, vh, v]
        "fld %%st(0)\n\tfaddl 240(%[k])\n\tfsubl 240(%[k])\n\tfld %%st(1)\n\tfmul %%st(0), %%st\n\t"
        // SA = z A17, ZC = z B16: [ZC, SA, z, vh, v]
        "fldl 0(%[k])\n\tfaddl 8(%[k])\n\tfmul %%st(1), %%st\n\t"
        "fldl 16(%[k])\n\tfaddl 24(%[k])\n\tfmul %%st(2), %%st\n\t"
        VYR_MSTEP(32) VYR_MSTEP(64) VYR_MSTEP(96) VYR_MSTEP(128) VYR_MSTEP(160) VYR_MSTEP(192)
        // SA = z (S1l + SA): [SA, ZC, z, vh, v]
        "fxch %%st(1)\n\tfldl 224(%[k])\n\tfaddl 232(%[k])\n\tfaddp %%st, %%st(1)\n\tfmul %%st(2), %%st\n\t"
        // vl = v - vh, d = (v + vh) vl: [d, vl, SA, ZC, z, vh, v]
        "fld %%st(4)\n\tfsub %%st(4), %%st\n\tfld %%st(5)\n\tfadd %%st(5), %%st\n\tfmul %%st(1), %%st\n\t"
        // z (ZC + C2h d) in the place of z: [vl, SA, d, zZ, vh, v]
        "fld %%st(0)\n\tfmull 256(%[k])\n\tfaddp %%st, %%st(4)\n\t"
        "fxch %%st(3)\n\tfmul %%st(4), %%st\n\tfstp %%st(4)\n\t"
        // w1 = v (S1h d + SA) in the place of v: [vl, d, zZ, vh, w1]
        "fld %%st(2)\n\tfmull 248(%[k])\n\tfaddp %%st, %%st(2)\n\t"
        "fxch %%st(1)\n\tfmul %%st(5), %%st\n\tfstp %%st(5)\n\t"
        // g = vh vh, u = S1h g: [u, g, vl, d, zZ, vh, w1]
        "fld %%st(3)\n\tfmul %%st(0), %%st\n\tfld %%st(0)\n\tfmull 248(%[k])\n\t"
        // w = ((w1 + u vl) + vl): [g, u, d, zZ, vh, w]
        "fld %%st(0)\n\tfmul %%st(3), %%st\n\tfaddp %%st, %%st(7)\n\t"
        "fxch %%st(2)\n\tfaddp %%st, %%st(6)\n\t"
        // p3 = u vh, w = (w + p3) + vh, T = vh + p3: [T, g, d, zZ, vh, w]
        "fxch %%st(1)\n\tfmul %%st(4), %%st\n\tfld %%st(0)\n\tfaddp %%st, %%st(6)\n\t"
        "fld %%st(4)\n\tfaddp %%st, %%st(6)\n\tfadd %%st(4), %%st\n\t"
        // sh = (w - T) + T; vh, T dropped: [d, zZ, sh, g]
        "fxch %%st(5)\n\tfsub %%st(5), %%st\n\tfadd %%st(5), %%st\n\tfstp %%st(4)\n\tfstp %%st(4)\n\t"
        // c = C2h g, q4 = c g, gH = g Half, kept in the place of g: [gH, q4, c, d, zZ, sh, gH]
        "fld %%st(3)\n\tfmull 256(%[k])\n\tfld %%st(0)\n\tfmul %%st(5), %%st\n\t"
        "fld %%st(5)\n\tfmull 264(%[k])\n\tfst %%st(6)\n\t"
        // h = ((q4 + gH) + 1.5*2^48) - 1.5*2^48: [h, q4, c, d, zZ, sh, gH]
        "fadd %%st(1), %%st\n\tfaddl 240(%[k])\n\tfsubl 240(%[k])\n\t"
        // e = (gH - h) + q4, f = zZ + e: [h, c, d, f, sh, gH]
        "fld %%st(6)\n\tfsub %%st(1), %%st\n\tfaddp %%st, %%st(2)\n\tfxch %%st(1)\n\tfaddp %%st, %%st(4)\n\t"
        // F = f + (h + 1): [c, d, F, sh, gH]
        "fld1\n\tfaddp %%st, %%st(1)\n\tfaddp %%st, %%st(3)\n\t"
        // ch = (c + Half) d + F: [d, ch, sh, gH] -> [sh, ch]
        "faddl 264(%[k])\n\tfmul %%st(1), %%st\n\tfaddp %%st, %%st(2)\n\t"
        "fstp %%st(0)\n\tfstp %%st(2)"
        : "=t"(a), "=u"(b)
        : "0"(v), [k] "r"(kMedCoef), "m"(kMedCoef)
        : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    sh = a;
    ch = b;
}
#undef VYR_MSTEP
#endif

// +-Inf with overflow raised: 2^10000 * (f * 2^10000) in the x87 unit.
inline long double overflowHuge(long double f) { return fp::mul(kHuge, fp::mul(f, kHuge)); }

}  // namespace

namespace {

// sinh x into sh, then cosh x into ch, of x with the fields hx.
__attribute__((always_inline)) inline void sinhCoshBody(long double x, const ext80::Head& hx, long double& sh,
                                                        long double& ch) {
    const uint32_t e = hx.se & 0x7FFFu;
    const long double sign = kSignTable[hx.se >> 15];
    if (e < 0x3FB4) {
        sh = (x * (long double)kTwo75 + x) * (long double)kTwoM75;
        ch = kOne + x * sign;
        return;
    }
    if (e < 0x3FFA) {
        const long double z = x * x;
        if (e < 0x3FED) {
            sh = x + (kS3pp * z) * x;
            ch = kC2pp * z + kOne;
        } else if (e < 0x3FF4) {
            sh = x + ((kS3p + kS5p * z) * z) * x;
            ch = (kC2p + kC4p * z) * z + kOne;
        } else {
            sh = x + ((((kS9 * z + kS7) * z + kS5) * z + kS3) * z) * x;
            ch = (((kC8 * z + kC6) * z + kC4) * z + kC2) * z + kOne;
        }
        return;
    }
    if (e < 0x3FFE) {
#if !defined(__clang__)
        mediumRangeRegs(x, sh, ch);
        return;
#endif
        const Split s = splitV(x);
        const long double z = s.z;
        // SA = z (S1l + z (A5 + ... + z (A15 + z A17))) and
        // ZC = z (C2l + z (B6 + ... + z (B14 + z B16))), step by step side by side.
        long double SA = z * kA17, ZC = z * kB16;
        ext80::hornerStep(z, kA15, kB14, SA, ZC);
        ext80::hornerStep(z, kA13, kB12, SA, ZC);
        ext80::hornerStep(z, kA11, kB10, SA, ZC);
        ext80::hornerStep(z, kA9, kB8, SA, ZC);
        ext80::hornerStep(z, kA7, kB6, SA, ZC);
        ext80::hornerStep(z, kA5, kC2l, SA, ZC);
        SA = z * (kS1l + SA);
        sh = mediumSinhTail(x, s.vh, s.vl, s.d, s.g, SA, true);
        ch = mediumCoshTail(z, s.d, s.g, ZC);
        return;
    }
    const long double a = x * sign;
    if ((e << 16 | uint32_t(hx.sig >> 48)) < kLargeKey) {
        const Reduced q = reduce(a);
#if !defined(__clang__)
        const float fg[2] = {halfPow2(q.m), halfPow2(-q.m)};
        expRangeRegs(q.r, q.rl, exp2Table256[checkedIndex<257>(128 + q.j)],
                     exp2Table256[checkedIndex<257>(128 - q.j)], fg, kSignTable[hx.se >> 15], sh, ch);
        return;
#endif
        const Pm p = expPlusMinus(q);
        const long double F = halfPow2(q.m), G = halfPow2(-q.m);
        const long double Hp = p.Bp * F, Lp = p.Lp * F, Hm = p.Bm * G, Lm = p.Lm * G;
        const long double S = Hm + Hp;
        const long double D = Hp - Hm;
        sh = sign * (D + ((((Hp - D) + Lp) - Lm) - Hm));
        ch = S + ((Lm + Lp) + (Hm + (Hp - S)));
        return;
    }
    int32_t m;
    const long double W = largeW(a, &m);
    const long double c = W * pow2m33(m, 0);
    sh = c * sign;
    ch = c;
}

}  // namespace

void extSinhCosh(long double x, long double* sh, long double* ch) { ext80::storePair(extSinhCoshPair(x), sh, ch); }

__complex__ long double extSinhCoshPair(long double x) { return ext80::pairFromBody<sinhCoshBody>(x); }

__complex__ long double extSinhCoshPairD(double d) { return ext80::pairFromBody<sinhCoshBody>(d); }

long double extSinh(long double x) {
    const uint32_t e = ext80::expField(x);
    if (e == 0) return x;
    if (e < 0x3FB4) return (x * (long double)kTwo75 + x) * (long double)kTwoM75;
    if (e < 0x3FEE) return x + ((kS3pp * x) * x) * x;
    if (e < 0x3FF5) {
        const long double z = x * x;
        return x + ((kS5p * z + kS3p) * z) * x;
    }
    if (e < 0x3FFA) {
        const long double z = x * x, w = z * z;
        return x + ((kS3 + kS7 * w) * z + (kS5 + kS9 * w) * w) * x;
    }
    const long double sign = kSignTable[signBit(x)];
    const long double a = x * sign;
    if (e < 0x3FFE) {
        const Split s = splitV(a);
        return sign * mediumSinhTail(a, s.vh, s.vl, s.d, s.g, saChains(s.z), false);
    }
    if (e == 0x7FFF) return x * kOne;
    if (keyOf(x) < kLargeKey) {
        const Reduced q = reduce(a);
        const Pm p = expPlusMinus(q);
        const long double F = sign * (long double)halfPow2(q.m), G = sign * (long double)halfPow2(-q.m);
        const long double Hp = p.Bp * F, Lp = p.Lp * F, Hm = p.Bm * G, Lm = p.Lm * G;
        const long double D = Hp - Hm;
        return D + (((Hp - D) - Hm) + (Lp - Lm));
    }
    if (aboveXmax(x)) return overflowHuge(sign);
    int32_t m;
    const long double W = largeW(a, &m);
    return W * pow2m33(m, signBit(x));
}

long double extCosh(long double x) {
    const uint32_t e = ext80::expField(x);
    const long double sign = kSignTable[signBit(x)];
    if (e < 0x3FB4) return x * sign + kOne;
    if (e < 0x3FED) return (kC2pp * x) * x + kOne;
    if (e < 0x3FF4) {
        const long double z = x * x;
        return (kC2p + kC4p * z) * z + kOne;
    }
    if (e < 0x3FFA) {
        const long double z = x * x, w = z * z;
        return (kOne + (kC4 + kC8 * w) * w) + (kC2 + kC6 * w) * z;
    }
    const long double a = x * sign;
    if (e < 0x3FFE) {
        const Split s = splitV(a);
        return mediumCoshTail(s.z, s.d, s.g, zcChains(s.z));
    }
    if (e == 0x7FFF) return x * sign;
    if (keyOf(x) < kLargeKey) {
        const Reduced q = reduce(a);
        const Pm p = expPlusMinus(q);
        const long double F = halfPow2(q.m), G = halfPow2(-q.m);
        const long double Hp = p.Bp * F, Lp = p.Lp * F, Hm = p.Bm * G, Lm = p.Lm * G;
        const long double S = Hm + Hp;
        return S + ((Lm + Lp) + (Hm + (Hp - S)));
    }
    if (aboveXmax(x)) return overflowHuge(kOne);
    int32_t m;
    const long double W = largeW(a, &m);
    return W * pow2m33(m, 0);
}

}  // namespace vyr
