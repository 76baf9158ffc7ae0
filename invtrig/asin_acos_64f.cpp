// Arc sine and arc cosine of doubles: vyrsAsin_64f_A26/_A50/_A53 and
// vyrsAcos_64f_A26/_A50/_A53.
//
// Blocks of 8 (two vectors of four), element-loop tail, no mode guard.  The
// screen sets aside |x| >= 1 (ordered) for the edge routines.
//
// One method for all six: asin(u) = u + u s P(s), s = u^2 <= 1/4, with
// u = |x| below 1/2 (direct side) and u = sqrt(z), z = (1 - |x|)/2, from 1/2
// up (root side), where
//     asin|x| = pi/2 - 2 asin(sqrt z),
//     acos x  = 2 asin(sqrt z) (x > 0),  pi - 2 asin(sqrt z) (x < 0),
//     acos x  = pi/2 - asin x below 1/2.
// Both sides are computed in every lane and merged by masks.
//
// A26: r = 2 sqrt(z) from the single reciprocal-square-root estimate y of z
//   with a second-order correction; P of degree 5.
// A50: r = 2 sqrt(z) from the double square root; P of degree 11.
// A53: the estimate with a fourth-order correction, the root kept as the
//   pair t_hi - c (w = 2z cut to 27 bits so that t_hi = w_hi*y is exact);
//   P of degree 11 with its last two steps in Horner form; pi and pi/2 in
//   two parts, low-order terms added first.
#include "invtrig/asin_acos_elem.h"
#include "invtrig/invtrig_common.h"
#include "kernel/frame.h"

namespace vyr {
namespace asinacos64 {

using namespace invtrig;

// P of A50 and A53, near 1/6, 3/40, 15/336, 105/3456, ...
constexpr double kQ0 = f64c(0x3FC555555555529C);   // 0.16666666666664731
constexpr double kQ1 = f64c(0x3FB333333337E0DE);   // 0.075000000004254969
constexpr double kQ2 = f64c(0x3FA6DB6DB3B445F8);   // 0.044642856775805428
constexpr double kQ3 = f64c(0x3F9F1C72E13AD8BE);   // 0.030381960865917483
constexpr double kQ4 = f64c(0x3F96E89CEBDEFADD);   // 0.022371723076271322
constexpr double kQ5 = f64c(0x3F91C6DCF538AD2E);   // 0.017360165087820061
constexpr double kQ6 = f64c(0x3F8C6DBBCB88BD57);   // 0.013881175183171264
constexpr double kQ7 = f64c(0x3F88F8DC2AFCCAD6);   // 0.012193412839768863
constexpr double kQ8 = f64c(0x3F7A583395D45ED5);   // 0.0064317717599562023
constexpr double kQ9 = f64c(0x3F943F44BFBC3BAE);   // 0.019772600367158048
constexpr double kQ10 = f64c(0xBF90FB17F7DBB0ED);  // -0.016582846167623556
constexpr double kQ11 = f64c(0x3FA07520C70EB909);  // 0.032143616007816851
// P of A26.
constexpr double kP0 = f64c(0x3FC5555480C83A45);  // 0.16666656768980395
constexpr double kP1 = f64c(0x3FB33399EBF85B6A);  // 0.075006122693918847
constexpr double kP2 = f64c(0x3FA6C8ED2A4CCE54);  // 0.044501696981026712
constexpr double kP3 = f64c(0x3FA056B4151FA155);  // 0.031911494806822795
constexpr double kP4 = f64c(0x3F8CE147EA9E9282);  // 0.014101564261929104
constexpr double kP5 = f64c(0x3FA36C5AF645A11E);  // 0.037936060488222831
// The root correction: with t = 2 z y and e = t y - 2 (so z y^2 = 1 + e/2),
// 2 sqrt(z) = t (1 + e/2)^(-1/2) = t - t e (g1 + g2 e + g3 e^2 + g4 e^3 + ...),
// g near 1/4, -3/32, 5/128, -35/2048.
constexpr double kG1 = f64c(0x3FCFFFFFFFFFFF9D);  // 0.24999999999999725
constexpr double kG2 = f64c(0xBFB7FFFFFFFFFE97);  // -0.093749999999994990
constexpr double kG3 = f64c(0x3FA400006F70D42D);  // 0.039062512973409326
constexpr double kG4 = f64c(0xBF918000993B24C3);  // -0.017089852669219818

constexpr double kPiHi64 = f64c(0x400921FB54442D18);      // 3.141592653589793
constexpr double kPiLo64 = f64c(0x3CA1A62633145C07);      // 1.2246467991473532e-16
constexpr double kPiOver2Hi64 = f64c(0x3FF921FB54442D18);  // 1.5707963267948966
constexpr double kPiOver2Lo64 = f64c(0x3C91A62633145C07);  // 6.123233995736766e-17
constexpr uint64_t kTop27 = 0xFFFFFFFFFC000000ull;         // the low 26 significand bits cleared

enum class Acc { A26, A50, A53 };

// s P(s) in the order of each accuracy (Estrin pairs; A53 ends in Horner).
template <Acc A>
VYR_INLINE F64x4 polySP(F64x4 s) {
    const F64x4 s2 = s * s;
    if constexpr (A == Acc::A26) {
        return (((F64x4(kP5) * s + F64x4(kP4)) * s2 + (F64x4(kP3) * s + F64x4(kP2))) * s2 +
                (F64x4(kP1) * s + F64x4(kP0))) *
               s;
    } else {
        const F64x4 s4 = s2 * s2;
        const F64x4 D = ((F64x4(kQ11) * s + F64x4(kQ10)) * s2 + (F64x4(kQ9) * s + F64x4(kQ8))) * s4 +
                        ((F64x4(kQ7) * s + F64x4(kQ6)) * s2 + (F64x4(kQ5) * s + F64x4(kQ4)));
        if constexpr (A == Acc::A50)
            return ((D * s2 + (F64x4(kQ3) * s + F64x4(kQ2))) * s2 + (F64x4(kQ1) * s + F64x4(kQ0))) * s;
        else
            return (((D * s2 + (F64x4(kQ3) * s + F64x4(kQ2))) * s + F64x4(kQ1)) * s + F64x4(kQ0)) * s;
    }
}

// The root of A53: (t_hi, c, and the sum t of t_hi + t_lo is not needed
// outside).  w is 2z (Acos: +0 on the direct side).
struct Root53 {
    F64x4 tHi, c;
};
VYR_INLINE Root53 root53(F64x4 w, F64x4 y) {
    const F64x4 wHi = w & F64x4::fromBits(kTop27);
    const F64x4 wLo = w - wHi;
    const F64x4 tHi = mulFirst(wHi, y);  // exact: 27 by 24 significant bits
    const F64x4 tLo = wLo * y;
    const F64x4 e = (tHi * y - F64x4(2.0)) + tLo * y;
    const F64x4 t = tHi + tLo;
    const F64x4 g = ((F64x4(kG4) * e + F64x4(kG3)) * e + F64x4(kG2)) * e + F64x4(kG1);
    return {tHi, g * (t * e) - tLo};
}

template <Acc A>
VYR_INLINE F64x4 asinFormula(F64x4 x) {
    const F64x4 sigma = signOf(x);
    const F64x4 a = absOf(x);
    const F64x4 z = F64x4(0.5) - a * F64x4(0.5);
    const F64x4 x2 = a * a;
    const F64x4 s = _mm256_min_pd(x2, z);          // z unless x2 < z (or NaN)
    const F64x4 root = cmpNltUQ(a, F64x4(0.5));   // |x| >= 1/2, or NaN
    const F64x4 sP = polySP<A>(s);
    if constexpr (A == Acc::A50) {
        const F64x4 q = sqrt(z);
        const F64x4 r = q + q;
        const F64x4 v = select(root, r | F64x4::fromBits(kSign64), a);
        const F64x4 h = root & F64x4(kPiOver2Hi64);
        return (addFirst(mulFirst(sP, v), v) + h) ^ sigma;
    } else if constexpr (A == Acc::A26) {
        const F64x4 y = rsqrtSeed(z);
        const F64x4 t = (z + z) * y;
        const F64x4 e = t * y - F64x4(2.0);
        const F64x4 negR = (F64x4(kG2) * e + F64x4(kG1)) * (t * e) - t;  // -2 sqrt(z)
        const F64x4 v = select(root, negR, a);
        const F64x4 h = root & F64x4(kPiOver2Hi64);
        return (addFirst(mulFirst(sP, v), v) + h) ^ sigma;
    } else {
        const F64x4 y = rsqrtSeed(z);
        const Root53 R = root53(z + z, y);
        // Root side: pi/2 - (t_hi - c) as h + low, d the error of h.
        const F64x4 hR = F64x4(kPiOver2Hi64) - R.tHi;
        const F64x4 d = R.tHi - (F64x4(kPiOver2Hi64) - hR);
        const F64x4 lowR = (F64x4(kPiOver2Lo64) + R.c) - d;
        const F64x4 m = R.c - R.tHi;
        // Direct side: a + (a sP + 0).
        const F64x4 base = select(root, hR, a);
        const F64x4 v = select(root, m, a);
        const F64x4 low = root & lowR;
        return addFirst(base, mulFirst(v, sP) + low) ^ sigma;
    }
}

// Tail selects the element form of A53: the same operations, with the
// product of the assembly taken as sP * (v_hi - c).  Only the NaN that comes
// back differs: the element form returns the one carried by sP, which keeps
// the whole payload of x, where the block form returns the one of v_hi,
// whose low 26 payload bits the root's split has cleared.
template <Acc A, bool Tail = false>
VYR_INLINE F64x4 acosFormula(F64x4 x) {
    const F64x4 sigma = signOf(x);
    const F64x4 neg = negativeMask(x);
    const F64x4 n = negAbs(x);
    const F64x4 z = n * F64x4(0.5) + F64x4(0.5);
    const F64x4 x2 = n * n;
    const F64x4 s = _mm256_min_pd(x2, z);
    const F64x4 root = cmpNltUQ(s, z);  // not s < z: |x| >= 1/2, or NaN
    const F64x4 sP = polySP<A>(s);
    if constexpr (A != Acc::A53) {
        F64x4 r;
        if constexpr (A == Acc::A50) {
            const F64x4 q = sqrt(z);
            r = q + q;
        } else {
            const F64x4 y = rsqrtSeed(z);
            const F64x4 t = (z + z) * y;
            const F64x4 e = t * y - F64x4(2.0);
            r = t - (F64x4(kG2) * e + F64x4(kG1)) * (t * e);
        }
        const F64x4 vs = select(root, r, n) ^ sigma;
        const F64x4 base = select(root, neg & F64x4(kPiHi64), F64x4(kPiOver2Hi64));
        return base + addFirst(mulFirst(sP, vs), vs);
    } else {
        const F64x4 y = rsqrtSeed(z);
        const Root53 R = root53(root & (z + z), y);  // direct side: w = 0, c = 0
        const F64x4 bHi = select(root, neg & F64x4(kPiHi64), F64x4(kPiOver2Hi64));
        const F64x4 bLo = select(root, neg & F64x4(kPiLo64), F64x4(kPiOver2Lo64));
        const F64x4 vHi = select(root, R.tHi, n);
        const F64x4 prod = Tail ? mulFirst(sP, vHi - R.c) : mulFirst(vHi - R.c, sP);
        const F64x4 m = addFirst(addFirst(prod, (bLo ^ sigma) - R.c), vHi);
        return (m ^ sigma) + bHi;
    }
}

template <Acc A, bool IsAcos>
struct Kernel : FrameDefaults<Kernel<A, IsAcos>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // |x| >= 1, ordered: Acos as -|x| <= -1, Asin as 1 <= |x|.
    static VYR_INLINE F64x4 screen(F64x4 x) {
        if constexpr (IsAcos) return cmpLeOQ(negAbs(x), F64x4(-1.0));
        else return cmpLeOQ(F64x4(1.0), absOf(x));
    }
    static VYR_INLINE F64x4 formula(F64x4 x) {
        if constexpr (IsAcos) return acosFormula<A>(x);
        else return asinFormula<A>(x);
    }
    // The screened lanes (|x| >= 1) all take their result from the element
    // step; the formula sees +0 there, so that the root of a w <= 0 raises
    // nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F64x4 m0 = screen(x[0][0]), m1 = screen(x[0][1]);
        const F64x4 zero = _mm256_setzero_pd();
        r[0][0] = formula(select(m0, zero, x[0][0]));
        r[0][1] = formula(select(m1, zero, x[0][1]));
        return moveMask(m0) | moveMask(m1) << 4;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const F64x4 v0(x[0]);
        const F64x4 m = screen(v0);
        const F64x4 v = select(m, _mm256_setzero_pd(), v0);
        if constexpr (IsAcos) r[0] = lane0(acosFormula<A, true>(v));
        else r[0] = lane0(formula(v));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) {
        if constexpr (IsAcos) return acosElem_64f(x, r);
        else return asinElem_64f(x, r);
    }
};

}  // namespace asinacos64

VYR_IMPL(Asin_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A26, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A50, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A53, false>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A26, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A50, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<asinacos64::Kernel<asinacos64::Acc::A53, true>>(pSrc, pDst, len);
}

}  // namespace vyr
