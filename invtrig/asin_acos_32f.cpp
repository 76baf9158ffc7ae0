// Arc sine and arc cosine of singles: vyrsAsin_32f_A11/_A21/_A24 and
// vyrsAcos_32f_A11/_A21/_A24.
//
// Blocks of 8, element-loop tail, no mode guard.  The screen sets aside
// |x| >= 1 (ordered: a NaN goes through the formula) for the edge routines.
// Two blocks are computed side by side (frame_paired.h), each lane with the
// operations of the one-block form; with more, the formula's values no
// longer stay in registers.
//
// Below |x| = 1/2 the arc sine is x (1 + Q(x^2)); from 1/2 up the
// half-angle identities with w = (1 - |x|)/2,
//     asin|x| = pi/2 - 2 asin(sqrt w),  acos x = 2 asin(sqrt w)  (x > 0),
//     acos x = pi - 2 asin(sqrt w)  (x < 0),
// with the same polynomial in s = w.  Both sides are computed in every lane
// and merged by masks.
//
// A11, A21: 2 sqrt(w) from the square-root instruction; Q of degree 3 (A11,
//   a small constant term included) or 5 (A21).
// A24: 2 sqrt(w) from the reciprocal-square-root estimate y of w with one
//   correction, carried as P - L: P = u_hi*y with u = 2w cut to its top
//   11 bits (u_hi) so that the error e of u*y^2 against 2 is formed from
//   short, exact products; pi and pi/2 in two parts.
#include "invtrig/asin_acos_elem.h"
#include "invtrig/invtrig_common.h"
#include "invtrig/invtrig_multi.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace asinacos32 {

using namespace invtrig;

// A11: Q = (c2 s + c1) s + c0.
constexpr float kC2 = f32c(0x3DC4C6AE);  // 0.0960820764
constexpr float kC1 = f32c(0x3E2876B2);  // 0.164515287
constexpr float kC0 = f32c(0x380561A3);  // 3.18006023e-05
// A21, A24: Q = ((a4 s + a3) s^2 + (a2 s + a1)) s + a0) s.
constexpr float kA4 = f32c(0x3D2EDC07);  // 0.0426903032
constexpr float kA3 = f32c(0x3CC32A6B);  // 0.0238239374
constexpr float kA2 = f32c(0x3D3A9AB4);  // 0.0455576926
constexpr float kA1 = f32c(0x3D997C12);  // 0.0749436766
constexpr float kA0 = f32c(0x3E2AAAFF);  // 0.166667923
// A24: the correction (1 + e/2)^(-1/2) ~ 1 - e (k0 + k1 e).
constexpr float kK1 = f32c(0xBDC00004);  // -0.0937500298
constexpr float kK0 = f32c(0x3E800001);  // 0.25000003
constexpr uint32_t kTop11 = 0xFFFFE000u;  // sign, exponent, top 10 fraction bits

constexpr float kPiOver2Hi = f32c(0x3FC90FDB);  // 1.57079637
constexpr float kPiOver2Lo = f32c(0xB33BBD2E);  // -4.37113883e-08
constexpr float kPiHi = f32c(0x40490FDB);       // 3.14159274
constexpr float kPiLo = f32c(0xB3BBBD2E);       // -8.74227766e-08
constexpr float kHalf = 0.5f;
constexpr float kOne = 1.0f;
constexpr float kTwo = 2.0f;

enum class Acc { A11, A21, A24 };

template <Acc A, class V>
VYR_INLINE V polyQ(V s) {
    if constexpr (A == Acc::A11) return (V(kC2) * s + V(kC1)) * s + V(kC0);
    else
        return ((((V(kA4) * s + V(kA3)) * (s * s)) + (V(kA2) * s + V(kA1))) * s + V(kA0)) * s;
}

// 2 sqrt(w) as P - L: P the product of the 11-bit head of 2w with the
// reciprocal square-root estimate y of w, L the correction from the
// estimate's residual e (a second-order step) less the tail of 2w times y.
template <class V>
struct RootPair {
    V P, L;
};
template <class V>
VYR_INLINE RootPair<V> rootOfTwoW(V w) {
    const V M = V::fromBits(kTop11);
    const V u = w + w;
    const V y = rsqrtOf(w);
    const V uHi = u & M;
    const V uLo = u - uHi;
    const V P = mulFirst(uHi, y);
    const V h = P & M;
    const V uLoY = uLo * y;
    const V e = ((h * y - V(kTwo)) + uLoY * y) + (P - h) * y;
    const V r0 = P + uLoY;
    const V c = (e * V(kK1) + V(kK0)) * (r0 * e);
    const V L = c - uLoY;
    return {P, L};
}

template <Acc A, class V>
VYR_INLINE V asinFormula(V x) {
    const V S = signOf(x);
    const V a = absOf(x);
    const V w = V(kHalf) - V(kHalf) * a;
    const V root = cmpNltUQ(a, V(kHalf));  // a >= 1/2, or NaN
    const V s = minOf(x * x, w);         // w unless x*x < w
    const V Q = polyQ<A, V>(s);
    if constexpr (A != Acc::A24) {
        const V q = sqrt(w);
        const V r = q + q;
        const V t = select(root, r ^ V::fromBits(kSign32), a);
        const V B = root & V(kPiOver2Hi);
        return (addFirst(mulFirst(Q, t), t) + B) ^ S;
    } else {
        const RootPair<V> rp = rootOfTwoW(w);
        const V P = rp.P, L = rp.L;
        // Root side: pi/2 - (P - L) as H + low, H = pi/2 - P rounded and
        // P - P' the error of that subtraction.
        const V H = V(kPiOver2Hi) - P;
        const V P1 = V(kPiOver2Hi) - H;
        const V tR = L - P;
        const V lowR = (L + V(kPiOver2Lo)) - (P - P1);
        const V t = select(root, tR, a);
        const V base = select(root, H, a);
        const V low = root & lowR;
        return addFirst(base, mulFirst(Q, t) + low) ^ S;
    }
}

template <Acc A, class V>
VYR_INLINE V acosFormula(V x) {
    const V S = signOf(x);
    const V neg = negativeMask(x);
    const V n = negAbs(x);
    const V w = n * V(kHalf) + V(kHalf);
    const V x2 = n * n;
    const V root = cmpNltUQ(x2, w);  // x*x >= w, or NaN: the same singles as |x| >= 1/2
    const V s = minOf(x2, w);
    const V Q = polyQ<A, V>(s);
    if constexpr (A != Acc::A24) {
        const V q = sqrt(w);
        const V r = q + q;
        const V t = select(root, r, n) ^ S;
        const V C = select(root, neg & V(kPiHi), V(kPiOver2Hi));
        return C + addFirst(mulFirst(Q, t), t);
    } else {
        const RootPair<V> rp = rootOfTwoW(w);
        const V P = rp.P, L = rp.L;
        const V T = select(root, P, n);
        const V Lb = root & L;
        const V t = T - Lb;
        const V HI = select(root, neg & V(kPiHi), V(kPiOver2Hi));
        const V LO = select(root, neg & V(kPiLo), V(kPiOver2Lo));
        return (addFirst(addFirst(mulFirst(Q, t), (LO ^ S) - Lb), T) ^ S) + HI;
    }
}

template <Acc A, bool IsAcos>
struct Kernel : FrameDefaults<Kernel<A, IsAcos>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // |x| >= 1, ordered: Acos as -|x| <= -1, Asin as 1 <= |x|.
    static VYR_INLINE F32x8 screen(F32x8 x) {
        if constexpr (IsAcos) return cmpLeOQ(negAbs(x), F32x8(-kOne));
        else return cmpLeOQ(F32x8(kOne), absOf(x));
    }
    template <class V>
    static VYR_INLINE V formula(V x) {
        if constexpr (IsAcos) return acosFormula<A, V>(x);
        else return asinFormula<A, V>(x);
    }
    // The screened lanes (|x| >= 1) all take their result from the element
    // step; the formula sees +0 there, so that the root and the polynomial
    // of a w <= 0 raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        return computeAlone<Kernel>(x, r);
    }
    // kGroup blocks side by side (frame_paired.h), each as compute() gives it.
    static constexpr int kGroup = 2;
    template <int G>
    static VYR_INLINE void computeGroupOf(const VS* x, VD* r, uint32_t* m) {
        Multi<F32x8, G> v;
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            const F32x8 mk = screen(x[g][0]);
            v[g] = andNot(mk, x[g][0]);
            m[g] = moveMask(mk);
        }
        const Multi<F32x8, G> y = formula(v);
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r[g][0] = y[g];
    }
    static VYR_INLINE void computeGroup(const VS* x, VD* r, uint32_t* m) { computeGroupOf<kGroup>(x, r, m); }
    // The tail runs the block formula on the element in every lane.
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const F32x8 v(x[0]);
        const F32x8 m = screen(v);
        r[0] = lane0(formula(andNot(m, v)));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const float* x, float* r) {
        if constexpr (IsAcos) return acosElem_32f(x, r);
        else return asinElem_32f(x, r);
    }
};

}  // namespace asinacos32

VYR_IMPL(Asin_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A11, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A21, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A24, false>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A11, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A21, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<asinacos32::Kernel<asinacos32::Acc::A24, true>>(pSrc, pDst, len);
}

}  // namespace vyr
