// Sine and cosine of one extended value over the whole extended range, and
// the reduction modulo pi/4 of large arguments.
//
// Small arguments take short polynomials by exponent; from 2^-5 the argument
// is reduced to r = rh + rl in [-pi/4, pi/4] (pi/4 in three or five parts
// below 2^30, 4/pi in 31-bit groups above) and kernels of degree 19 / 18
// give sin r and cos r with the rounding errors of the squares and of the
// leading sums carried along; the quadrant swaps and signs them.  x87
// arithmetic, 64-bit significand, round to nearest.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_pair_body.h"
#include "complex_func/ext_pio4_parts.h"
#include "kernel/fpflags.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }

using namespace pio4;
// pi/4 for the large reduction: a 31-bit head and the rest.
constexpr double kPH = d64(0x3FE921FB54400000);  // 0.7853981633670628
constexpr double kPL = d64(0x3DC0B4611A626331);  // 3.038550253253096e-11
constexpr double kTwoM217 = d64(0x3260000000000000);  // 2^-217
constexpr double kTwo75 = d64(0x44A0000000000000);    // 2^75
constexpr double kTwoM75 = d64(0x3B40000000000000);   // 2^-75
constexpr long double kTiny = ld80(0x18EF, 0x8000000000000000ull);  // 2^-10000
constexpr double kSignTable[2] = {1.0, -1.0};
constexpr double kParity[2] = {0.0, -1.0};
// Split constants: (v + K v) - K v keeps the leading bits of v.
constexpr double kSplit32 = d64(0x41F8000000000000);  // 1.5*2^32
constexpr double kSplit52 = d64(0x4338000000000000);  // 1.5*2^52
constexpr double kSplit53 = d64(0x4348000000000000);  // 1.5*2^53
constexpr double kSplit6144 = d64(0x40B8000000000000);  // 6144

constexpr ext80::X80 kS3h = ext80::x80(ld80(0xBFFC, 0xAAA0000000000000ull));  // -0.1666259765625
constexpr ext80::X80 kS3l = ext80::x80(ld80(0xBFF0, 0xAAAAAAAAAAAAAAABull));  // -0.0000406901041666666666678
constexpr ext80::X80 kS5h = ext80::x80(ld80(0x3FF8, 0x8800000000000000ull));  // 0.00830078125
constexpr ext80::X80 kS5l = ext80::x80(ld80(0x3FF0, 0x8888888888888884ull));  // 0.0000325520833333333333183
constexpr ext80::X80 kS7 = ext80::x80(ld80(0xBFF2, 0xD00D00D00D00CFFBull));  // -0.000198412698412698412460
constexpr ext80::X80 kS9 = ext80::x80(ld80(0x3FEC, 0xB8EF1D2AB6397771ull));  // 0.00000275573192239858710394
constexpr ext80::X80 kS11 = ext80::x80(ld80(0xBFE5, 0xD7322B3FA9C82DF0ull));  // -2.50521083854316674720E-8
constexpr ext80::X80 kS13 = ext80::x80(ld80(0x3FDE, 0xB092309CA8E0B798ull));  // 1.60590438335493228955E-10
constexpr ext80::X80 kS15 = ext80::x80(ld80(0xBFD6, 0xD73F9DF8B7A1CEF7ull));  // -7.64716305228993634981E-13
constexpr ext80::X80 kS17 = ext80::x80(ld80(0x3FCE, 0xCA949FED3A4F8A69ull));  // 2.81137009904478358275E-15
constexpr ext80::X80 kS19 = ext80::x80(ld80(0xBFC6, 0x967BC63B3FE9053Cull));  // -8.15772652997658087679E-18
constexpr ext80::X80 kC2h = ext80::x80(ld80(0xBFFE, 0x8000000000000000ull));  // -0.5
constexpr ext80::X80 kC2l = ext80::x80(ld80(0x3FB2, 0xABEC40714050C9AFull));  // 8.88820345319055461750E-24
constexpr ext80::X80 kC4h = ext80::x80(ld80(0x3FFA, 0xA800000000000000ull));  // 0.041015625
constexpr ext80::X80 kC4l = ext80::x80(ld80(0x3FF4, 0xAAAAAAAAAAAAAAA5ull));  // 0.000651041666666666666367
constexpr ext80::X80 kC6 = ext80::x80(ld80(0xBFF5, 0xB60B60B60B60B5DDull));  // -0.00138888888888888888398
constexpr ext80::X80 kC8 = ext80::x80(ld80(0x3FEF, 0xD00D00D00D006EDCull));  // 0.0000248015873015872604251
constexpr ext80::X80 kC10 = ext80::x80(ld80(0xBFE9, 0x93F27DBBC47E5D08ull));  // -2.75573192239647951908E-7
constexpr ext80::X80 kC12 = ext80::x80(ld80(0x3FE2, 0x8F76C77EFC0FC2CAull));  // 2.08767569810001202641E-9
constexpr ext80::X80 kC14 = ext80::x80(ld80(0xBFDA, 0xC9CBA3A10E36FE20ull));  // -1.14707441714628339978E-11
constexpr ext80::X80 kC16 = ext80::x80(ld80(0x3FD2, 0xD73D83472C35360Aull));  // 4.77929439121260535468E-14
constexpr ext80::X80 kC18 = ext80::x80(ld80(0xBFCA, 0xB28DFB9BA5869F05ull));  // -1.54871445948267135875E-16
constexpr ext80::X80 kS3a = ext80::x80(ld80(0xBFFC, 0xAAAAAAAAAA884444ull));  // -0.166666666666636113325
constexpr ext80::X80 kC2a = ext80::x80(ld80(0xBFFD, 0xFFFFFFFFFFAA0000ull));  // -0.499999999999847233312
constexpr ext80::X80 kS3b = ext80::x80(ld80(0xBFFC, 0xAAAAAAAAAAAAA8CAull));  // -0.166666666666666660152
constexpr ext80::X80 kS5b = ext80::x80(ld80(0x3FF8, 0x88888874E04E0633ull));  // 0.00833333326182106449796
constexpr ext80::X80 kC2b = ext80::x80(ld80(0xBFFD, 0xFFFFFFFFFFFFF96Full));  // -0.499999999999999954436
constexpr ext80::X80 kC4b = ext80::x80(ld80(0x3FFA, 0xAAAAAA884444473Eull));  // 0.0416666661660807853917
constexpr ext80::X80 kS3c = ext80::x80(ld80(0xBFFC, 0xAAAAAAAAAAAAAAAAull));  // -0.166666666666666666658
constexpr ext80::X80 kS5c = ext80::x80(ld80(0x3FF8, 0x88888888888830E6ull));  // 0.00833333333333331433054
constexpr ext80::X80 kS7c = ext80::x80(ld80(0xBFF2, 0xD00D00CF1CE4A850ull));  // -0.000198412698359383286749
constexpr ext80::X80 kS9c = ext80::x80(ld80(0x3FEC, 0xB8EE0E12BDEADA13ull));  // 0.00000275567028284295006280
constexpr ext80::X80 kC2c = ext80::x80(ld80(0xBFFD, 0xFFFFFFFFFFFFFFFFull));  // -0.499999999999999999973
constexpr ext80::X80 kC4c = ext80::x80(ld80(0x3FFA, 0xAAAAAAAAAAA9B9ADull));  // 0.0416666666666664576404
constexpr ext80::X80 kC6c = ext80::x80(ld80(0xBFF5, 0xB60B60B4C13A3733ull));  // -0.00138888888830242401577
constexpr ext80::X80 kC8c = ext80::x80(ld80(0x3FEF, 0xD00B8C0F465D9116ull));  // 0.0000248009092677738267353


inline long double split(long double v, double K) {
    const long double Kl = K;
    return (v + Kl * v) - Kl * v;
}

struct Reduced {
    long double rh, rl;
    int32_t k;
};

// |x| = n pi/4 + rh + rl with n = k + (k mod 2); E >= 0x3FFA.
__attribute__((always_inline)) inline Reduced reduce(long double x, const ext80::Head& hx) {
    const uint32_t E = hx.se & 0x7FFFu;
    const long double a = ext80::mulByDouble(x, kSignTable[hx.se >> 15]);
    if (E >= 0x401D) {
        double out[2];
        const int32_t k = extReducePio4(a, out);
        const long double hi = out[0];
        const long double rh = split(hi, kSplit52);
        return {rh, (hi - rh) + (long double)out[1], k};
    }
    const long double t = a * (long double)kFourOverPi;
    const uint32_t et = ext80::expField(t);
    if (et < 0x3FFF) return {a, 0.0L, 0};
    const int32_t k = int32_t(ext80::significand(t) >> (63 - (et - 0x3FFF)));
    const long double n = (long double)(k + (k & 1));
    long double hi, lo;
    if (E < 0x4010) {
        const long double a1 = a - n * kP1;  // exact
        const long double h = split(a1, kSplit32);
        const long double b = h - n * kP2;
        const long double A = ((a1 - h) - n * kP2) + h;
        hi = b - n * kP3;
        lo = (((A - b) + b) - n * kP3) - hi;
    } else {
        const long double a1 = a - n * kQ1;  // exact
        const long double h = split(a1, kSplit32);
        const long double b2 = h - n * kQ2;
        const long double A2 = ((a1 - h) - n * kQ2) + h;
        const long double b3 = b2 - n * kQ3;
        const long double A3 = ((A2 - b2) - n * kQ3) + b2;
        const long double b4 = b3 - n * kQ4;
        const long double A4 = ((A3 - b3) - n * kQ4) + b3;
        hi = b4 - n * kQ5;
        lo = (((A4 - b4) + b4) - n * kQ5) - hi;
    }
    return {hi, lo, k};
}

struct Squares {
    long double r, zh, zl, z, wh, wl, w;
};
inline Squares squares(long double rh, long double rl) {
    Squares q;
    q.r = rh + rl;
    q.zh = rh * rh;
    q.zl = (rh + q.r) * rl;
    q.z = q.zl + q.zh;
    q.wh = q.zh * q.zh;
    q.wl = (q.z + q.zh) * q.zl;
    q.w = q.wh + q.wl;
    return q;
}

inline long double sinKernel(long double rh, long double rl, const Squares& s) {
    const long double w = s.w, z = s.z;
    const long double TS = w * (((kS17 * w + kS13) * w + kS9) * w + kS5l) +
                           z * ((((kS19 * w + kS15) * w + kS11) * w + kS7) * w + kS3l);
    const long double T = kS3h * s.zl + (kS5h * s.wl + TS);
    const long double H = kS5h * s.wh + kS3h * s.zh;
    const long double Q = H + T;
    const long double Ql = (H - Q) + T;
    const long double M = rh + Q * rh;
    return M + ((Ql * s.r + rl * Q) + (rl + (Q * rh + (rh - M))));
}

inline long double cosKernel(const Squares& s) {
    const long double w = s.w, z = s.z;
    const long double TC = w * (((kC16 * w + kC12) * w + kC8) * w + kC4l) +
                           z * ((((kC18 * w + kC14) * w + kC10) * w + kC6) * w + kC2l);
    const long double T = kC2h * s.zl + (kC4h * s.wl + TC);
    const long double H = kC4h * s.wh + kC2h * s.zh;
    const long double Q = H + T;
    const long double Ql = (H - Q) + T;
    const long double one = 1.0L;
    const long double U = one + Q;
    return U + ((Q + (one - U)) + Ql);
}

__attribute__((always_inline)) inline void jointKernel(long double rh, long double rl, const Squares& s, long double& sr, long double& cr) {
    const long double z = s.z;
    // PS = z (S3l + z (S5l + ... + z (S17 + z S19))) and PC the same in the
    // C coefficients: the two Horner chains step by step side by side, so
    // that each one's operations fill the other's latency.
    long double PS = z * kS19, PC = z * kC18;
    ext80::hornerStep(z, kS17, kC16, PS, PC);
    ext80::hornerStep(z, kS15, kC14, PS, PC);
    ext80::hornerStep(z, kS13, kC12, PS, PC);
    ext80::hornerStep(z, kS11, kC10, PS, PC);
    ext80::hornerStep(z, kS9, kC8, PS, PC);
    ext80::hornerStep(z, kS7, kC6, PS, PC);
    ext80::hornerStep(z, kS5l, kC4l, PS, PC);
    ext80::hornerStep(z, kS3l, kC2l, PS, PC);
    const long double TS = (PS + kS5h * s.wl) + kS3h * s.zl;
    const long double TC = kC2h * s.zl + (kC4h * s.wl + PC);
    const long double HS = kS3h * s.zh + kS5h * s.wh;
    const long double HC = kC2h * s.zh + kC4h * s.wh;
    const long double QS = HS + TS;
    const long double QC = HC + TC;
    const long double QSh = split(QS, kSplit53);
    const long double QSl = (HS - QSh) + TS;
    const long double QCh = split(QC, kSplit53);
    const long double QCl = (HC - QCh) + TC;
    const long double one = 1.0L;
    const long double U = one + QCh;
    cr = (QCl + (QCh + (one - U))) + U;
    const long double V = rh * QSh;  // exact
    const long double M = V + rh;
    sr = M + (((QSh * rl + QSl * s.r) + rl) + ((rh - M) + V));
}


#if !defined(__clang__)
// The coefficients of jointKernel as the asm below reads them: the leading
// pair of each chain, the eight Horner steps (sine pair, cosine pair), then
// the short heads and the split constant.
constexpr double kJoint[41] = {
    kS19.hi, kS19.lo, kC18.hi, kC18.lo,
    kS17.hi, kS17.lo, kC16.hi, kC16.lo, kS15.hi, kS15.lo, kC14.hi, kC14.lo,
    kS13.hi, kS13.lo, kC12.hi, kC12.lo, kS11.hi, kS11.lo, kC10.hi, kC10.lo,
    kS9.hi, kS9.lo, kC8.hi, kC8.lo, kS7.hi, kS7.lo, kC6.hi, kC6.lo,
    kS5l.hi, kS5l.lo, kC4l.hi, kC4l.lo, kS3l.hi, kS3l.lo, kC2l.hi, kC2l.lo,
    kS5h.hi, kS3h.hi, kC4h.hi, kC2h.hi, kSplit53};
static_assert(kS5h.lo == 0.0 && kS3h.lo == 0.0 && kC4h.lo == 0.0 && kC2h.lo == 0.0, "short heads are doubles");

// One Horner step of both chains: PS <- z (a + PS), PC <- z (b + PC), with
// the stack [PC, PS, z, ...]; a and b are built in the free register.
#define VYR_JSTEP(o)                                              \
    "fldl " #o "(%[k])\n\tfaddl " #o "+8(%[k])\n\tfaddp %%st, %%st(2)\n\t" \
    "fldl " #o "+16(%[k])\n\tfaddl " #o "+24(%[k])\n\tfaddp %%st, %%st(1)\n\t" \
    "fld %%st(2)\n\tfmul %%st, %%st(2)\n\tfmulp %%st, %%st(1)\n\t"

// squares() and jointKernel() of rh + rl as one block on the x87 stack: the
// same operations on the same operands, each rounded as there, with every
// value held in a register (the eight registers suffice when the squares
// wh, wl and the sum r are formed where they are used), so that no 80-bit
// value is stored and reloaded.
__attribute__((always_inline)) inline void jointKernelRegs(long double rh, long double rl, long double& sr,
                                                           long double& cr) {
    long double s, c;
    __asm__(
        // r = rh + rl, zl = (rh + r) rl, zh = rh rh, z = zl + zh: [z, zh, zl, rh, rl]
        "fld %%st(0)\n\tfadd %%st(2), %%st\n\tfadd %%st(1), %%st\n\tfmul %%st(2), %%st\n\t"
        "fld %%st(1)\n\tfmul %%st(0), %%st\n\t"
        "fld %%st(1)\n\tfadd %%st(1), %%st\n\t"
        // PS = z S19, PC = z C18: [PC, PS, z, zh, zl, rh, rl]
        "fldl 0(%[k])\n\tfaddl 8(%[k])\n\tfmul %%st(1), %%st\n\t"
        "fldl 16(%[k])\n\tfaddl 24(%[k])\n\tfmul %%st(2), %%st\n\t"
        VYR_JSTEP(32) VYR_JSTEP(64) VYR_JSTEP(96) VYR_JSTEP(128)
        VYR_JSTEP(160) VYR_JSTEP(192) VYR_JSTEP(224) VYR_JSTEP(256)
        // wl = (z + zh) zl in the place of z: [wl, PS, PC, zh, zl, rh, rl]
        "fxch %%st(2)\n\tfadd %%st(3), %%st\n\tfmul %%st(4), %%st\n\t"
        // TS = (PS + S5h wl) + S3h zl, TC = C2h zl + (C4h wl + PC): [TS, TC, zh, zl, rh, rl]
        "fld %%st(0)\n\tfmull 288(%[k])\n\tfaddp %%st, %%st(2)\n\t"
        "fld %%st(4)\n\tfmull 296(%[k])\n\tfaddp %%st, %%st(2)\n\t"
        "fmull 304(%[k])\n\tfaddp %%st, %%st(2)\n\t"
        "fld %%st(3)\n\tfmull 312(%[k])\n\tfaddp %%st, %%st(2)\n\t"
        // zl dropped; wh = zh zh: [wh, TC, zh, TS, rh, rl]
        "fstp %%st(3)\n\tfld %%st(1)\n\tfmul %%st(0), %%st\n\t"
        // HS = S3h zh + S5h wh, HC = C2h zh + C4h wh: [HS, TC, HC, TS, rh, rl]
        "fld %%st(0)\n\tfmull 288(%[k])\n\tfld %%st(3)\n\tfmull 296(%[k])\n\tfaddp %%st, %%st(1)\n\t"
        "fxch %%st(1)\n\tfmull 304(%[k])\n\tfxch %%st(3)\n\tfmull 312(%[k])\n\tfaddp %%st, %%st(3)\n\t"
        // QS = HS + TS, QSh = (QS + K QS) - K QS: [QSh, HS, TC, HC, TS, rh, rl]
        "fld %%st(0)\n\tfadd %%st(4), %%st\n\t"
        "fld %%st(0)\n\tfmull 320(%[k])\n\tfadd %%st, %%st(1)\n\tfsubr %%st(1), %%st\n\tfstp %%st(1)\n\t"
        // QSl = (HS - QSh) + TS; TS dropped: [QSh, TC, HC, QSl, rh, rl]
        "fxch %%st(1)\n\tfsub %%st(1), %%st\n\tfadd %%st(4), %%st\n\tfxch %%st(4)\n\tfstp %%st(0)\n\t"
        // QC = HC + TC, QCh its split: [QCh, QSh, TC, HC, QSl, rh, rl]
        "fld %%st(2)\n\tfadd %%st(2), %%st\n\t"
        "fld %%st(0)\n\tfmull 320(%[k])\n\tfadd %%st, %%st(1)\n\tfsubr %%st(1), %%st\n\tfstp %%st(1)\n\t"
        // QCl = (HC - QCh) + TC; TC, HC dropped: [QSh, QCh, QCl, QSl, rh, rl]
        "fld %%st(3)\n\tfsub %%st(1), %%st\n\tfadd %%st(3), %%st\n\t"
        "fstp %%st(4)\n\tfxch %%st(2)\n\tfstp %%st(0)\n\t"
        // U = 1 + QCh, cr = (QCl + (QCh + (1 - U))) + U: [cr, QSh, QSl, rh, rl]
        "fld1\n\tfadd %%st(2), %%st\n\tfld1\n\tfsub %%st(1), %%st\n\t"
        "fadd %%st(3), %%st\n\tfadd %%st(4), %%st\n\tfaddp %%st, %%st(1)\n\t"
        "fstp %%st(2)\n\tfxch %%st(2)\n\tfstp %%st(0)\n\t"
        // V = rh QSh, M = V + rh, e1 = (rh - M) + V: [M, e1, cr, QSh, QSl, rh, rl]
        "fld %%st(1)\n\tfmul %%st(4), %%st\n\tfld %%st(0)\n\tfadd %%st(5), %%st\n\t"
        "fld %%st(5)\n\tfsub %%st(1), %%st\n\tfadd %%st(2), %%st\n\tfstp %%st(2)\n\t"
        // sr = M + (((QSh rl + QSl r) + rl) + e1), r = rh + rl again
        "fld %%st(5)\n\tfadd %%st(7), %%st\n\tfmul %%st(5), %%st\n\t"
        "fxch %%st(4)\n\tfmul %%st(7), %%st\n\tfaddp %%st, %%st(4)\n\t"
        "fxch %%st(3)\n\tfadd %%st(6), %%st\n\tfaddp %%st, %%st(1)\n\tfaddp %%st, %%st(2)\n\t"
        // [cr, sr, QSl, rh, rl] -> [sr, cr]
        "fstp %%st(4)\n\tfstp %%st(2)\n\tfstp %%st(0)"
        : "=t"(s), "=u"(c)
        : "0"(rh), "1"(rl), [k] "r"(kJoint), "m"(kJoint)
        : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    sr = s;
    cr = c;
}
#undef VYR_JSTEP
#endif

}  // namespace

namespace {

enum class Want { Sin, Cos, Both };

// The arguments below 2^-5, zeros, infinities and NaNs; false when x needs
// the reduction.
template <Want W>
__attribute__((always_inline)) inline bool smallArgument(long double x, const ext80::Head& hx, long double& s, long double& c) {
    const uint32_t E = hx.se & 0x7FFFu;
    const long double one = 1.0L;
    if (E == 0x7FFF) {
        // Infinity * 0: the default NaN, invalid raised; a NaN * 1: quieted.
        s = (hx.sig << 1) == 0 ? fp::mul(x, 0.0L) : fp::mul(x, 1.0L);
        c = s;
        return true;
    }
    if (E >= 0x3FFA) return false;
    if (E == 0 && hx.sig == 0) {
        s = x;
        c = one;
        return true;
    }
    if (E <= 0x3FB3) {
        s = (x * (long double)kTwo75 - x) * (long double)kTwoM75;
        c = fp::add(one, -kTiny);  // 1 - 2^-10000: 1 with inexact raised
        return true;
    }
    if (E <= 0x3FEB) {
        s = x + ((kS3a * x) * x) * x;
        c = x * (kC2a * x) + one;
        return true;
    }
    const long double z = x * x;
    if (E <= 0x3FF3) {
        s = x + (z * (kS3b + kS5b * z)) * x;
        c = z * (kC2b + kC4b * z) + one;
        return true;
    }
    if (W == Want::Both) {
        s = x + (z * (kS3c + z * (kS5c + z * (kS7c + z * kS9c)))) * x;
        c = (kC2c + z * (kC4c + z * (kC6c + z * kC8c))) * z + one;
    } else {
        const long double w = z * z;
        if (W == Want::Sin) s = x + (((kS5c + kS9c * w) * w + (kS3c + kS7c * w) * z) * x);
        if (W == Want::Cos) c = ((kC4c + kC8c * w) * w + (kC2c + kC6c * w) * z) + one;
    }
    return true;
}

// Quadrant of k: the kernels swap when bit 1 of k + 1 is set; the sine takes
// the sign of x and bit 2 of k + 1, the cosine bit 2 of k + 3.
// (in unsigned arithmetic: k can be INT32_MAX for a huge argument, and
// only its low bits matter)
inline bool swapOf(int32_t k) { return ((uint32_t(k) + 1u) >> 1 & 1u) != 0; }
inline const double& sinSign(const ext80::Head& hx, int32_t k) {
    return kSignTable[(hx.se >> 15 ^ (uint32_t(k) + 1u) >> 2) & 1u];
}
inline const double& cosSign(int32_t k) { return kSignTable[(uint32_t(k) + 3u) >> 2 & 1u]; }

}  // namespace

long double extSin(long double x) {
    const ext80::Head hx = ext80::headOf(x);
    long double s, c;
    if (smallArgument<Want::Sin>(x, hx, s, c)) return s;
    const Reduced R = reduce(x, hx);
    const Squares q = squares(R.rh, R.rl);
    const long double v = swapOf(R.k) ? cosKernel(q) : sinKernel(R.rh, R.rl, q);
    return ext80::mulByDouble(v, sinSign(hx, R.k));
}

long double extCos(long double x) {
    const ext80::Head hx = ext80::headOf(x);
    long double s, c;
    if (smallArgument<Want::Cos>(x, hx, s, c)) return c;
    const Reduced R = reduce(x, hx);
    const Squares q = squares(R.rh, R.rl);
    const long double v = swapOf(R.k) ? sinKernel(R.rh, R.rl, q) : cosKernel(q);
    return ext80::mulByDouble(v, cosSign(R.k));
}

namespace {

// Sine into s, then cosine into c, of x with the fields hx.
__attribute__((always_inline)) inline void sinCosBody(long double x, const ext80::Head& hx, long double& s,
                                                      long double& c) {
    long double ss, cc;
    if (smallArgument<Want::Both>(x, hx, ss, cc)) {
        s = ss;
        c = (hx.se & 0x7FFFu) == 0x7FFF ? s : cc;
        return;
    }
    const Reduced R = reduce(x, hx);
    long double sr, cr;
#if defined(__clang__)
    jointKernel(R.rh, R.rl, squares(R.rh, R.rl), sr, cr);
#else
    jointKernelRegs(R.rh, R.rl, sr, cr);
#endif
    const bool sw = swapOf(R.k);
    s = ext80::mulByDouble(sw ? cr : sr, sinSign(hx, R.k));
    c = ext80::mulByDouble(sw ? sr : cr, cosSign(R.k));
}

}  // namespace

void extSinCos(long double x, long double* s, long double* c) { ext80::storePair(extSinCosPair(x), s, c); }

__complex__ long double extSinCosPair(long double x) { return ext80::pairFromBody<sinCosBody>(x); }

__complex__ long double extSinCosPairD(double d) { return ext80::pairFromBody<sinCosBody>(d); }

int32_t extReducePio4(long double x, double* out) {
    const long double* T = fourOverPiChunks80;
    const int32_t e = int32_t(ext80::expField(x)) - 16383;
    const int32_t j = (e - 34) / 31;
    const int32_t rho = e - 34 - 31 * j;
    const long double xs = x * (long double)kTwoM217;  // exact
    const long double xh = ext80::withSignificand(xs, ext80::significand(xs) & 0xFFFFFFFF00000000ull);
    const long double xl = xs - xh;  // exact
    long double A = 0.0L, B = 0.0L;
    int32_t i = j;
    if (rho >= 17) {
        const long double p = T[j] * xl;
        const long double q = T[j + 1] * xh;
        const long double s = q + p;
        const long double e1 = (p - s) + q;
        const long double u = e1 + s;
        // The part of u above 2^... is a multiple of 8 and is dropped.
        const long double H = ext80::withSignificand(u, ext80::significand(u) & ~uint64_t(0xFFFFFF));
        A = s - H;
        B = e1;
        i = j + 1;
    }
    long double L[7], U[8];
    for (int m = 0; m < 7; ++m) L[m] = T[i + m] * xl;
    for (int m = 1; m < 8; ++m) U[m] = T[i + m] * xh;
    const long double G = (A + L[0]) + U[1];
    const long double E1 = U[1] + (((A + L[0]) + B) - G);
    const long double S = ((G + E1) + L[1]) + U[2];
    // Integer part of S (2^11 <= S < 2^53): the bits below the units bit cleared.
    const int32_t eS = int32_t(ext80::expField(S)) - 16383;
    const uint64_t sigS = ext80::significand(S);
    const uint64_t intBits = sigS >> (63 - eS);
    const long double I = ext80::withSignificand(S, intBits << (63 - eS));
    const int32_t k = int32_t(uint32_t(intBits));
    const long double c = kParity[k & 1];
    const long double F1 = (E1 + (G - I)) + c;
    const long double F2 = ((((((F1 + L[1]) + U[2]) + L[2]) + U[3]) + L[3]) + U[4]);
    const long double F3 = (F2 + (L[4] + U[5])) + (L[5] + U[6]);
    const long double Fh = (L[6] + U[7]) + F3;
    const long double Fl = (F3 - Fh) + (L[6] + U[7]);
    const long double Rh = Fh * (long double)kPH;
    const long double Rl = Fl * (long double)kPH + (Fl + Fh) * (long double)kPL;
    const long double s = Rh + Rl;
    const long double hi = split(s, kSplit6144);
    out[0] = double(hi);
    out[1] = double((Rh + Rl) - hi);
    return k;
}

}  // namespace vyr
