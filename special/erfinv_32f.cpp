// erfinv(x) for single-precision arrays, three accuracies: z = x,
// y = 1 - |x| and the interval approximation invErfCore (inverf_core.h);
// A24 also passes the rounding error of y and splits x.  Blocks of 16 (two
// vectors of eight), the leftovers one by one by the same operations; no
// mode guard.  Flagged: |x| <= 2^-24 (the tiny product x sqrt(pi)/2, or
// the table value at exactly 2^-24), |x| >= 1 (pole 18 at +-1, domain 19
// beyond), NaN (quieted, not reported).
#include "special/inverf_core.h"

namespace vyr {
namespace special {
namespace erfinv32 {

constexpr int32_t kAbs = 0x7FFFFFFF;
constexpr int32_t kLow = 0x33800000;   // 2^-24
constexpr int32_t kOne = 0x3F800000;
constexpr double kSqrtPiHalf = f64c(0x3FEC5BF891B4EF6B);  // sqrt(pi)/2 = 0.88622692545275805

// Ordinary lanes: 2^-24 < |x| < 1 on the magnitude bits (signed compares).
VYR_INLINE F32x8 flaggedMask(F32x8 x) {
    I32x8 a = bits(x) & I32x8(kAbs);
    return fromBits(cmpLt(a, I32x8(kLow + 1)) | cmpGt(a, I32x8(kOne - 1)));
}

// The per-element step of the flagged lanes; r holds the table result.
inline VyrStatus erfInvSpecialElem_32f(const float* px, float* r) {
    const float x = *px;
    const uint32_t a = bitsOf(x) & uint32_t(kAbs);
    if (a < uint32_t(kOne)) {
        if (a >= uint32_t(kLow)) return vyrOk;  // |x| = 2^-24: the table value stands
        *r = a == 0 ? x : float(double(x) * kSqrtPiHalf);
        return vyrOk;
    }
    if (a == uint32_t(kOne)) {
        *r = divF(f32bits((bitsOf(x) & 0x80000000u) | 0x3F800000u), 0.0f);
        return vyrWarnPole;
    }
    if (a > 0x7F800000u) {
        *r = addF(x, x);
        return vyrOk;
    }
    *r = domainNaNF();
    return vyrWarnDomain;
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F32x8 run(F32x8 x, uint32_t& mask) {
        F32x8 fl = flaggedMask(x);
        mask = moveMask(fl);
        F32x8 ax = withBits(x, uint32_t(kAbs));
        F32x8 y = F32x8(1.0f) - ax;
        F32x8 none = F32x8::fromBits(0);
        if constexpr (Level == 11) {
            return coreA11(Table, y, fl, none, x);
        } else if constexpr (Level == 21) {
            return coreA21(Table, y, fl, none, x);
        } else {
            F32x8 ylo = (F32x8(1.0f) - y) - ax;  // exact
            F32x8 zhi = withBits(x, kSplit24);
            Mult32 m{x, zhi, x - zhi};
            return coreA24<true>(Table, y, ylo, fl, none, m);
        }
    }
};

template <class Self, class M>
struct Kernel : FrameDefaults<Self> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t m0, m1;
        r[0][0] = M::run(x[0][0], m0);
        r[0][1] = M::run(x[0][1], m1);
        return m0 | m1 << 8;
    }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        uint32_t m;
        *r = _mm256_cvtss_f32(M::run(F32x8(*x), m));
        return m & 1u;
    }
    static VyrStatus special(const float* x, float* r) { return erfInvSpecialElem_32f(x, r); }
};

struct ErfInvA11 : Kernel<ErfInvA11, Method<11, erfInvPieceTable_32f_A11>> {};
struct ErfInvA21 : Kernel<ErfInvA21, Method<21, erfInvPieceTable_32f_A21>> {};
struct ErfInvA24 : Kernel<ErfInvA24, Method<24, erfInvPieceTable_32f_A24>> {};

}  // namespace erfinv32
}  // namespace special
}  // namespace vyr

VYR_IMPL(ErfInv_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv32::ErfInvA11>(pSrc, pDst, len);
}
VYR_IMPL(ErfInv_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv32::ErfInvA21>(pSrc, pDst, len);
}
VYR_IMPL(ErfInv_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv32::ErfInvA24>(pSrc, pDst, len);
}
