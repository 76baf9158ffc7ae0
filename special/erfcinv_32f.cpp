// erfcinv(x) for single-precision arrays, three accuracies, in blocks of 8
// with the leftovers as groups of 4, 2 and 1 through the same block code
// (frame_remainder.h); no mode guard.
//
// Ordinary 2^-24 <= x < 2: z = 1 - x, y = x below 1 and 2 - x from 1 on
// (both exact), and invErfCore with the negated ErfInv tables times
// w = x - 1 (so x = 1 gives -0).  Flagged: 0 < x < 2^-24 (the tail kernel
// in double), +-0 and 2 (poles, 18), NaN (quieted), everything else
// (domain, 19).
#include "special/inverf_kernel.h"

namespace vyr {
namespace special {
namespace erfcinv32 {

inline VyrStatus erfcInvSpecialElem_32f(const float* px, float* r) {
    const float x = *px;
    const uint32_t b = bitsOf(x);
    const uint32_t a = b & 0x7FFFFFFFu;
    if (b - 1u < 0x3FFFFFFFu) {  // 0 < x < 2: only x below 2^-24 arrives here
        *r = float(erfcInvTail_64f(widenTailArg(x)));
        return vyrOk;
    }
    if (a == 0) {
        *r = divF(1.0f, 0.0f);
        return vyrWarnPole;
    }
    if (b == 0x40000000u) {
        *r = divF(-1.0f, 0.0f);
        return vyrWarnPole;
    }
    if (a > 0x7F800000u) {
        *r = mulF(x, x);
        return vyrOk;
    }
    *r = domainNaNF();
    return vyrWarnDomain;
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F32x8 run(F32x8 x, uint32_t& mask) {
        // bits + 0x4C800000 < 0x8C800000 (wrapping, signed) for 2^-24 <= x < 2.
        F32x8 fl;
        F32x8 xp = ordinaryLanes32(x, 0x4C800000, mask, fl);
        F32x8 lt1 = fromBits(cmpLt(bits(xp), I32x8(0x3F800000)));
        F32x8 y = select(lt1, xp, F32x8(2.0f) - xp);
        F32x8 w = xp - F32x8(1.0f);
        F32x8 one = cmpEqOQ(xp, F32x8(1.0f));
        F32x8 kZero = fl | one;
        return invCoreAt32<Level, Table>(y, kZero, one, w, xp);
    }
};

template <class Self, class M>
using Kernel = InvKernel<Self, M, float, F32x8, erfcInvSpecialElem_32f>;

struct ErfcInvA11 : Kernel<ErfcInvA11, Method<11, erfcInvPieceTable_32f_A11>> {};
struct ErfcInvA21 : Kernel<ErfcInvA21, Method<21, erfcInvPieceTable_32f_A21>> {};
struct ErfcInvA24 : Kernel<ErfcInvA24, Method<24, erfcInvPieceTable_32f_A24>> {};

}  // namespace erfcinv32
}  // namespace special
}  // namespace vyr

VYR_IMPL(ErfcInv_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv32::ErfcInvA11>(pSrc, pDst, len);
}
VYR_IMPL(ErfcInv_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv32::ErfcInvA21>(pSrc, pDst, len);
}
VYR_IMPL(ErfcInv_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv32::ErfcInvA24>(pSrc, pDst, len);
}
