// The per-element steps of the logarithm of one plus x,
// log1pSpecialElem_32f and log1pSpecialElem_64f: y = 1 + x is formed in the
// input's precision, and from there on the step is the natural-log step on y
// (ln_special.h) with the routine's own copy of the same table.  The screens
// send only x <= -1, huge x, infinities and NaNs here, so y is never a
// subnormal: -1 gives the pole, below -1 the domain warning, a huge x its
// logarithm.
#ifndef VYR_EXPLOG_LOG1P_SPECIAL_H
#define VYR_EXPLOG_LOG1P_SPECIAL_H

#include "explog/ln_special.h"

namespace vyr::log1pspec {

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log1pSpecialElem_32f(const float* px, float* pr) {
    const float y = 1.0f + *px;
    return lnspec::specialCases32(y, pr, [](double X, int32_t adj) { return lnspec::tableMethod(X, adj, Table); });
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log1pSpecialElem_64f(const double* px, double* pr) {
    const double y = 1.0 + *px;
    return lnspec::specialCases64(y, pr, [](double X, int32_t adj) { return lnspec::tableMethod(X, adj, Table); });
}

}  // namespace vyr::log1pspec

#endif
