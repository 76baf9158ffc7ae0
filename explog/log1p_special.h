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
#include "kernel/fpflags.h"

namespace vyr::log1pspec {

// From 2^25 (2^54) on, 1 + x rounds to x under round-to-nearest; rounded up
// it would reach +inf from the largest finite value on.  There y is x, and
// the sum is formed on x/2 (exact) for its inexact flag alone.
inline float onePlus(float x) {
    if (bitsOf(x) - 0x4C000000u < 0x7F800000u - 0x4C000000u) {  // 2^25 <= x < inf
        (void)fp::add(x * 0.5f, 1.0f);
        return x;
    }
    return 1.0f + x;
}
inline double onePlus(double x) {
    if (bitsOf(x) - 0x4350000000000000ull < 0x7FF0000000000000ull - 0x4350000000000000ull) {  // 2^54 <= x < inf
        (void)fp::add(x * 0.5, 1.0);
        return x;
    }
    return 1.0 + x;
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log1pSpecialElem_32f(const float* px, float* pr) {
    const float y = onePlus(*px);
    return lnspec::specialCases32(y, pr, [](double X, int32_t adj) { return lnspec::tableMethod(X, adj, Table); });
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log1pSpecialElem_64f(const double* px, double* pr) {
    const double y = onePlus(*px);
    return lnspec::specialCases64(y, pr, [](double X, int32_t adj) { return lnspec::tableMethod(X, adj, Table); });
}

}  // namespace vyr::log1pspec

#endif
