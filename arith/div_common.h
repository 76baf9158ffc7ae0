// Pieces shared by the quotient families (Div, Inv) of both types.
#ifndef VYR_ARITH_DIV_COMMON_H
#define VYR_ARITH_DIV_COMMON_H

#include "kernel/frame.h"

namespace vyr::arith_div {

// Accuracy tags: each exported name instantiates its own kernel, so it has
// its own report context word even where two names compute the same thing.
struct A11 {};
struct A21 {};
struct A24 {};
struct A26 {};
struct A50 {};
struct A53 {};

// Entry points that run kernel K with the report context word of Owner,
// for implementations that pick one of two kernels at run time but must
// report with one context address.
template <class K, class Owner>
VyrStatus runUnaryAs(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<Owner>::addr()};
    return runChecked<K>(c, len);
}
template <class K, class Owner>
VyrStatus runBinaryAs(const typename K::TS* pSrc1, const typename K::TS* pSrc2,
                      typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    Call<K> c{{pSrc1, pSrc2}, {pDst}, vyrOk, ReportContext<Owner>::addr()};
    return runChecked<K>(c, len);
}

// MXCSR bits under which a subnormal intermediate is lost: flush-to-zero
// (results) and denormals-are-zero (inputs).
constexpr uint32_t kMxcsrFtzDaz = 0x8040u;
VYR_INLINE bool subnormalsLost() { return (_mm_getcsr() & kMxcsrFtzDaz) != 0; }

}  // namespace vyr::arith_div

#endif
