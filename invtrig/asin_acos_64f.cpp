// Arc sine and arc cosine of doubles: vyrsAsin_64f_A26/_A50/_A53 and
// vyrsAcos_64f_A26/_A50/_A53.
//
// Blocks of 8 (two vectors of four), element-loop tail, no mode guard.  The
// screen sets aside |x| >= 1 (ordered) for the edge routines.  A26 and A53
// compute two blocks side by side (frame_paired.h); A50, bound by its
// square roots, one at a time in the same frame.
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
#include "invtrig/invtrig_multi.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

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
template <Acc A, class V>
VYR_INLINE V polySP(V s) {
    const V s2 = s * s;
    if constexpr (A == Acc::A26) {
        return (((V(kP5) * s + V(kP4)) * s2 + (V(kP3) * s + V(kP2))) * s2 +
                (V(kP1) * s + V(kP0))) *
               s;
    } else {
        const V s4 = s2 * s2;
        const V D = ((V(kQ11) * s + V(kQ10)) * s2 + (V(kQ9) * s + V(kQ8))) * s4 +
                        ((V(kQ7) * s + V(kQ6)) * s2 + (V(kQ5) * s + V(kQ4)));
        if constexpr (A == Acc::A50)
            return ((D * s2 + (V(kQ3) * s + V(kQ2))) * s2 + (V(kQ1) * s + V(kQ0))) * s;
        else
            return (((D * s2 + (V(kQ3) * s + V(kQ2))) * s + V(kQ1)) * s + V(kQ0)) * s;
    }
}

// The root of A53: (t_hi, c, and the sum t of t_hi + t_lo is not needed
// outside).  w is 2z (Acos: +0 on the direct side).
template <class V>
struct Root53 {
    V tHi, c;
};
template <class V>
VYR_INLINE Root53<V> root53(V w, V y) {
    const V wHi = w & V::fromBits(kTop27);
    const V wLo = w - wHi;
    const V tHi = mulFirst(wHi, y);  // exact: 27 by 24 significant bits
    const V tLo = wLo * y;
    const V e = (tHi * y - V(2.0)) + tLo * y;
    const V t = tHi + tLo;
    const V g = ((V(kG4) * e + V(kG3)) * e + V(kG2)) * e + V(kG1);
    return {tHi, g * (t * e) - tLo};
}

template <Acc A, class V>
VYR_INLINE V asinFormula(V x) {
    const V sigma = signOf(x);
    const V a = absOf(x);
    const V z = V(0.5) - a * V(0.5);
    const V x2 = a * a;
    const V s = minOf(x2, z);          // z unless x2 < z (or NaN)
    const V root = cmpNltUQ(a, V(0.5));   // |x| >= 1/2, or NaN
    const V sP = polySP<A, V>(s);
    if constexpr (A == Acc::A50) {
        const V q = sqrt(z);
        const V r = q + q;
        const V v = select(root, r | V::fromBits(kSign64), a);
        const V h = root & V(kPiOver2Hi64);
        return (addFirst(mulFirst(sP, v), v) + h) ^ sigma;
    } else if constexpr (A == Acc::A26) {
        const V y = rsqrtSeed(z);
        const V t = (z + z) * y;
        const V e = t * y - V(2.0);
        const V negR = (V(kG2) * e + V(kG1)) * (t * e) - t;  // -2 sqrt(z)
        const V v = select(root, negR, a);
        const V h = root & V(kPiOver2Hi64);
        return (addFirst(mulFirst(sP, v), v) + h) ^ sigma;
    } else {
        const V y = rsqrtSeed(z);
        const Root53<V> R = root53(z + z, y);
        // Root side: pi/2 - (t_hi - c) as h + low, d the error of h.
        const V hR = V(kPiOver2Hi64) - R.tHi;
        const V d = R.tHi - (V(kPiOver2Hi64) - hR);
        const V lowR = (V(kPiOver2Lo64) + R.c) - d;
        const V m = R.c - R.tHi;
        // Direct side: a + (a sP + 0).
        const V base = select(root, hR, a);
        const V v = select(root, m, a);
        const V low = root & lowR;
        return addFirst(base, mulFirst(v, sP) + low) ^ sigma;
    }
}

// Tail selects the element form of A53: the same operations, with the
// product of the assembly taken as sP * (v_hi - c).  Only the NaN that comes
// back differs: the element form returns the one carried by sP, which keeps
// the whole payload of x, where the block form returns the one of v_hi,
// whose low 26 payload bits the root's split has cleared.
template <Acc A, bool Tail = false, class V>
VYR_INLINE V acosFormula(V x) {
    const V sigma = signOf(x);
    const V neg = negativeMask(x);
    const V n = negAbs(x);
    const V z = n * V(0.5) + V(0.5);
    const V x2 = n * n;
    const V s = minOf(x2, z);
    const V root = cmpNltUQ(s, z);  // not s < z: |x| >= 1/2, or NaN
    const V sP = polySP<A, V>(s);
    if constexpr (A != Acc::A53) {
        V r;
        if constexpr (A == Acc::A50) {
            const V q = sqrt(z);
            r = q + q;
        } else {
            const V y = rsqrtSeed(z);
            const V t = (z + z) * y;
            const V e = t * y - V(2.0);
            r = t - (V(kG2) * e + V(kG1)) * (t * e);
        }
        const V vs = select(root, r, n) ^ sigma;
        const V base = select(root, neg & V(kPiHi64), V(kPiOver2Hi64));
        return base + addFirst(mulFirst(sP, vs), vs);
    } else {
        const V y = rsqrtSeed(z);
        const Root53<V> R = root53(root & (z + z), y);  // direct side: w = 0, c = 0
        const V bHi = select(root, neg & V(kPiHi64), V(kPiOver2Hi64));
        const V bLo = select(root, neg & V(kPiLo64), V(kPiOver2Lo64));
        const V vHi = select(root, R.tHi, n);
        const V prod = Tail ? mulFirst(sP, vHi - R.c) : mulFirst(vHi - R.c, sP);
        const V m = addFirst(addFirst(prod, (bLo ^ sigma) - R.c), vHi);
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
    template <class V>
    static VYR_INLINE V formula(V x) {
        if constexpr (IsAcos) return acosFormula<A, false, V>(x);
        else return asinFormula<A, V>(x);
    }
    // The screened lanes (|x| >= 1) all take their result from the element
    // step; the formula sees +0 there, so that the root of a w <= 0 raises
    // nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        return computeAlone<Kernel>(x, r);
    }
    // kGroup blocks side by side (frame_paired.h), each as compute() gives
    // it: two, except for A50, whose square roots bound it already.
    static constexpr int kGroup = A == Acc::A50 ? 1 : 2;
    template <int G>
    static VYR_INLINE void computeGroupOf(const VS* x, VD* r, uint32_t* m) {
        Multi<F64x4, 2 * G> v;
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            const F64x4 m0 = screen(x[g][0]), m1 = screen(x[g][1]);
            v[2 * g] = andNot(m0, x[g][0]);
            v[2 * g + 1] = andNot(m1, x[g][1]);
            m[g] = moveMask(m0) | moveMask(m1) << 4;
        }
        const Multi<F64x4, 2 * G> y = formula(v);
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            r[g][0] = y[2 * g];
            r[g][1] = y[2 * g + 1];
        }
    }
    static VYR_INLINE void computeGroup(const VS* x, VD* r, uint32_t* m) { computeGroupOf<kGroup>(x, r, m); }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const F64x4 v0(x[0]);
        const F64x4 m = screen(v0);
        const F64x4 v = andNot(m, v0);
        if constexpr (IsAcos) r[0] = lane0(acosFormula<A, true, F64x4>(v));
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
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A26, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A50, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A53, false>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A26, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A50, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnaryPaired<asinacos64::Kernel<asinacos64::Acc::A53, true>>(pSrc, pDst, len);
}

}  // namespace vyr
