// erfcinv(x) for double-precision arrays, three accuracies, in blocks of 4
// with the leftovers as a group of 2 and one element through the same
// block code (frame_remainder.h); no mode guard.  As the single functions
// with 2^-53 in place of 2^-24; the per-element step decides on the high
// word with a nonzero low word kept off every exact-value test.
#include "special/inverf_kernel.h"

namespace vyr {
namespace special {
namespace erfcinv64 {

template <int Copy>
VyrStatus erfcInvSpecialElem_64f(const double* px, double* r) {
    const double x = *px;
    const uint32_t h = highWord(x);
    const uint32_t s = lowWord(x) != 0 ? 1u : 0u;
    const uint32_t hs = h | s;
    const uint32_t as = (h & 0x7FFFFFFFu) | s;
    if (hs - 1u < 0x3FFFFFFFu) {  // 0 < x < 2: only x below 2^-53 arrives here
        *r = erfcInvTail_64f(x);
        return vyrOk;
    }
    if (as == 0 || hs == 0x40000000u) {
        *r = divD((h & 0x7FFFFFFFu) > 0x3FF00000u ? -1.0 : 1.0, 0.0);
        return vyrWarnPole;
    }
    if (as > 0x7FF00000u) {
        *r = mulD(x, x);
        return vyrOk;
    }
    *r = domainNaND();
    return vyrWarnDomain;
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F64x4 run(F64x4 x, uint32_t& mask) {
        F64x4 fl;
        F64x4 xp = ordinaryLanes64(x, 0x43600000, mask, fl);
        F64x4 lt1 = maskToF64(_mm_cmplt_epi32(highWords(xp), _mm_set1_epi32(0x3FF00000)));
        F64x4 y = select(lt1, xp, F64x4(2.0) - xp);
        F64x4 w = xp - F64x4(1.0);
        F64x4 one = cmpEqOQ(xp, F64x4(1.0));
        F64x4 kZero = fl | one;
        return invCoreAt64<Level, Table>(y, kZero, one, w, xp);
    }
};

template <class Self, class M, int Copy>
using Kernel = InvKernel<Self, M, double, F64x4, erfcInvSpecialElem_64f<Copy>>;

struct ErfcInvA26 : Kernel<ErfcInvA26, Method<26, erfcInvPieceTable_64f_A26>, 0> {};
struct ErfcInvA50 : Kernel<ErfcInvA50, Method<50, erfcInvPieceTable_64f_A50>, 1> {};
struct ErfcInvA53 : Kernel<ErfcInvA53, Method<53, erfcInvPieceTable_64f_A53>, 2> {};

}  // namespace erfcinv64
}  // namespace special
}  // namespace vyr

VYR_IMPL(ErfcInv_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv64::ErfcInvA26>(pSrc, pDst, len);
}
VYR_IMPL(ErfcInv_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv64::ErfcInvA50>(pSrc, pDst, len);
}
VYR_IMPL(ErfcInv_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::erfcinv64::ErfcInvA53>(pSrc, pDst, len);
}
