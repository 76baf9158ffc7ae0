// The inverse normal distribution function for single-precision arrays,
// three accuracies, in blocks of 8 with the leftovers as groups of 4, 2
// and 1 through the same block code (frame_remainder.h); no mode guard.
//
// Ordinary 2^-25 <= p < 1: d = 2p (exact), z = d - 1, y = d below 1/2 and
// 2 - d from 1/2 on (exact), and invErfCore with sqrt(2) times the ErfInv
// tables; p = 1/2 reads record 0 at t = 0 and gives +0.  Flagged: 0 < p <
// 2^-25 (the tail kernel in double), +-0 and 1 (poles, 18), NaN (quieted),
// everything else (domain, 19).
#include "special/inverf_kernel.h"

namespace vyr {
namespace special {
namespace cdfinv32 {

inline VyrStatus cdfNormInvSpecialElem_32f(const float* pp, float* r) {
    const float p = *pp;
    const uint32_t b = bitsOf(p);
    if (b - 1u < 0x3F7FFFFFu) {  // 0 < p < 1: only p below 2^-25 arrives here
        *r = float(cdfNormInvTail_64f(widenTailArg(p)));
        return vyrOk;
    }
    if ((b & 0x7FFFFFFFu) == 0 || b == 0x3F800000u) {
        static const float v[2] = {1.0f, -1.0f};
        *r = divF(v[(b < 0x3F000000u || (b >> 31)) ? 1 : 0], 0.0f);
        return vyrWarnPole;
    }
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) {
        *r = mulF(p, p);
        return vyrOk;
    }
    *r = domainNaNF();
    return vyrWarnDomain;
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F32x8 run(F32x8 p, uint32_t& mask) {
        // bits + 0x4D000000 < 0x8C800000 (wrapping, signed) for 2^-25 <= p < 1.
        F32x8 fl;
        F32x8 p0 = ordinaryLanes32(p, 0x4D000000, mask, fl);
        F32x8 half = cmpEqOQ(p0, F32x8(0.5f));
        F32x8 lower = fromBits(cmpLt(bits(p0), I32x8(0x3F000000)));
        F32x8 d = p0 + p0;
        F32x8 z = d - F32x8(1.0f);
        F32x8 y = select(lower, d, F32x8(2.0f) - d);
        F32x8 kZero = fl | half;
        return invCoreAt32<Level, Table>(y, kZero, half, z, d);
    }
};

template <class Self, class M>
using Kernel = InvKernel<Self, M, float, F32x8, cdfNormInvSpecialElem_32f>;

struct CdfNormInvA11 : Kernel<CdfNormInvA11, Method<11, cdfNormInvPieceTable_32f_A11>> {};
struct CdfNormInvA21 : Kernel<CdfNormInvA21, Method<21, cdfNormInvPieceTable_32f_A21>> {};
struct CdfNormInvA24 : Kernel<CdfNormInvA24, Method<24, cdfNormInvPieceTable_32f_A24>> {};

}  // namespace cdfinv32
}  // namespace special
}  // namespace vyr

VYR_IMPL(CdfNormInv_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv32::CdfNormInvA11>(pSrc, pDst, len);
}
VYR_IMPL(CdfNormInv_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv32::CdfNormInvA21>(pSrc, pDst, len);
}
VYR_IMPL(CdfNormInv_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv32::CdfNormInvA24>(pSrc, pDst, len);
}
