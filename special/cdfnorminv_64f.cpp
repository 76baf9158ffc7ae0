// The inverse normal distribution function for double-precision arrays,
// three accuracies, in blocks of 4 with the leftovers as a group of 2 and
// one element through the same block code (frame_remainder.h); no mode
// guard.  As the single functions with 2^-54 in place of 2^-25; the
// per-element step decides on the high word with a nonzero low word kept
// off every exact-value test.
#include "special/inverf_kernel.h"

namespace vyr {
namespace special {
namespace cdfinv64 {

template <int Copy>
VyrStatus cdfNormInvSpecialElem_64f(const double* pp, double* r) {
    const double p = *pp;
    const uint32_t h = highWord(p);
    const uint32_t s = lowWord(p) != 0 ? 1u : 0u;
    const uint32_t a = h | s;
    const uint32_t as = (h & 0x7FFFFFFFu) | s;
    if (a - 1u < 0x3FEFFFFFu) {  // 0 < p < 1: only p below 2^-54 arrives here
        *r = cdfNormInvTail_64f(p);
        return vyrOk;
    }
    if (as == 0 || a == 0x3FF00000u) {
        static const double v[2] = {1.0, -1.0};
        *r = divD(v[(h < 0x3FE00000u || (h >> 31)) ? 1 : 0], 0.0);
        return vyrWarnPole;
    }
    if (as > 0x7FF00000u) {
        *r = mulD(p, p);
        return vyrOk;
    }
    *r = domainNaND();
    return vyrWarnDomain;
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F64x4 run(F64x4 p, uint32_t& mask) {
        F64x4 fl;
        F64x4 p0 = ordinaryLanes64(p, 0x43700000, mask, fl);
        F64x4 half = cmpEqOQ(p0, F64x4(0.5));
        F64x4 lower = maskToF64(_mm_cmplt_epi32(highWords(p0), _mm_set1_epi32(0x3FE00000)));
        F64x4 d = p0 + p0;
        F64x4 z = d - F64x4(1.0);
        F64x4 y = select(lower, d, F64x4(2.0) - d);
        F64x4 kZero = fl | half;
        return invCoreAt64<Level, Table>(y, kZero, half, z, d);
    }
};

template <class Self, class M, int Copy>
using Kernel = InvKernel<Self, M, double, F64x4, cdfNormInvSpecialElem_64f<Copy>>;

struct CdfNormInvA26 : Kernel<CdfNormInvA26, Method<26, cdfNormInvPieceTable_64f_A26>, 0> {};
struct CdfNormInvA50 : Kernel<CdfNormInvA50, Method<50, cdfNormInvPieceTable_64f_A50>, 1> {};
struct CdfNormInvA53 : Kernel<CdfNormInvA53, Method<53, cdfNormInvPieceTable_64f_A53>, 2> {};

}  // namespace cdfinv64
}  // namespace special
}  // namespace vyr

VYR_IMPL(CdfNormInv_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv64::CdfNormInvA26>(pSrc, pDst, len);
}
VYR_IMPL(CdfNormInv_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv64::CdfNormInvA50>(pSrc, pDst, len);
}
VYR_IMPL(CdfNormInv_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runRemainderUnary<vyr::special::cdfinv64::CdfNormInvA53>(pSrc, pDst, len);
}
