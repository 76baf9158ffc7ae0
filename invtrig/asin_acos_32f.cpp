// Arc sine and arc cosine of singles: vyrsAsin_32f_A11/_A21/_A24 and
// vyrsAcos_32f_A11/_A21/_A24.
//
// Blocks of 8, element-loop tail, no mode guard.  The screen sets aside
// |x| >= 1 (ordered: a NaN goes through the formula) for the edge routines.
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
#include "kernel/frame.h"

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

template <Acc A>
VYR_INLINE F32x8 polyQ(F32x8 s) {
    if constexpr (A == Acc::A11) return (F32x8(kC2) * s + F32x8(kC1)) * s + F32x8(kC0);
    else
        return ((((F32x8(kA4) * s + F32x8(kA3)) * (s * s)) + (F32x8(kA2) * s + F32x8(kA1))) * s + F32x8(kA0)) * s;
}

// 2 sqrt(w) as P - L: P the product of the 11-bit head of 2w with the
// reciprocal square-root estimate y of w, L the correction from the
// estimate's residual e (a second-order step) less the tail of 2w times y.
struct RootPair {
    F32x8 P, L;
};
VYR_INLINE RootPair rootOfTwoW(F32x8 w) {
    const F32x8 M = F32x8::fromBits(kTop11);
    const F32x8 u = w + w;
    const F32x8 y = rsqrtEstimate(w);
    const F32x8 uHi = u & M;
    const F32x8 uLo = u - uHi;
    const F32x8 P = mulFirst(uHi, y);
    const F32x8 h = P & M;
    const F32x8 uLoY = uLo * y;
    const F32x8 e = ((h * y - F32x8(kTwo)) + uLoY * y) + (P - h) * y;
    const F32x8 r0 = P + uLoY;
    const F32x8 c = (e * F32x8(kK1) + F32x8(kK0)) * (r0 * e);
    const F32x8 L = c - uLoY;
    return {P, L};
}

template <Acc A>
VYR_INLINE F32x8 asinFormula(F32x8 x) {
    const F32x8 S = signOf(x);
    const F32x8 a = absOf(x);
    const F32x8 w = F32x8(kHalf) - F32x8(kHalf) * a;
    const F32x8 root = cmpNltUQ(a, F32x8(kHalf));  // a >= 1/2, or NaN
    const F32x8 s = _mm256_min_ps(x * x, w);         // w unless x*x < w
    const F32x8 Q = polyQ<A>(s);
    if constexpr (A != Acc::A24) {
        const F32x8 q = sqrt(w);
        const F32x8 r = q + q;
        const F32x8 t = select(root, r ^ F32x8::fromBits(kSign32), a);
        const F32x8 B = root & F32x8(kPiOver2Hi);
        return (addFirst(mulFirst(Q, t), t) + B) ^ S;
    } else {
        const RootPair rp = rootOfTwoW(w);
        const F32x8 P = rp.P, L = rp.L;
        // Root side: pi/2 - (P - L) as H + low, H = pi/2 - P rounded and
        // P - P' the error of that subtraction.
        const F32x8 H = F32x8(kPiOver2Hi) - P;
        const F32x8 P1 = F32x8(kPiOver2Hi) - H;
        const F32x8 tR = L - P;
        const F32x8 lowR = (L + F32x8(kPiOver2Lo)) - (P - P1);
        const F32x8 t = select(root, tR, a);
        const F32x8 base = select(root, H, a);
        const F32x8 low = root & lowR;
        return addFirst(base, mulFirst(Q, t) + low) ^ S;
    }
}

template <Acc A>
VYR_INLINE F32x8 acosFormula(F32x8 x) {
    const F32x8 S = signOf(x);
    const F32x8 neg = negativeMask(x);
    const F32x8 n = negAbs(x);
    const F32x8 w = n * F32x8(kHalf) + F32x8(kHalf);
    const F32x8 x2 = n * n;
    const F32x8 root = cmpNltUQ(x2, w);  // x*x >= w, or NaN: the same singles as |x| >= 1/2
    const F32x8 s = _mm256_min_ps(x2, w);
    const F32x8 Q = polyQ<A>(s);
    if constexpr (A != Acc::A24) {
        const F32x8 q = sqrt(w);
        const F32x8 r = q + q;
        const F32x8 t = select(root, r, n) ^ S;
        const F32x8 C = select(root, neg & F32x8(kPiHi), F32x8(kPiOver2Hi));
        return C + addFirst(mulFirst(Q, t), t);
    } else {
        const RootPair rp = rootOfTwoW(w);
        const F32x8 P = rp.P, L = rp.L;
        const F32x8 T = select(root, P, n);
        const F32x8 Lb = root & L;
        const F32x8 t = T - Lb;
        const F32x8 HI = select(root, neg & F32x8(kPiHi), F32x8(kPiOver2Hi));
        const F32x8 LO = select(root, neg & F32x8(kPiLo), F32x8(kPiOver2Lo));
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
    static VYR_INLINE F32x8 formula(F32x8 x) {
        if constexpr (IsAcos) return acosFormula<A>(x);
        else return asinFormula<A>(x);
    }
    // The screened lanes (|x| >= 1) all take their result from the element
    // step; the formula sees +0 there, so that the root and the polynomial
    // of a w <= 0 raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F32x8 m = screen(x[0][0]);
        r[0][0] = formula(select(m, _mm256_setzero_ps(), x[0][0]));
        return moveMask(m);
    }
    // The tail runs the block formula on the element in every lane.
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const F32x8 v(x[0]);
        const F32x8 m = screen(v);
        r[0] = lane0(formula(select(m, _mm256_setzero_ps(), v)));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const float* x, float* r) {
        if constexpr (IsAcos) return acosElem_32f(x, r);
        else return asinElem_32f(x, r);
    }
};

}  // namespace asinacos32

VYR_IMPL(Asin_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A11, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A21, false>>(pSrc, pDst, len);
}
VYR_IMPL(Asin_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A24, false>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A11, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A21, true>>(pSrc, pDst, len);
}
VYR_IMPL(Acos_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<asinacos32::Kernel<asinacos32::Acc::A24, true>>(pSrc, pDst, len);
}

}  // namespace vyr
