// Helpers shared by the tests of the reciprocals, quotients and roots: the
// largest finite values, the processor's estimates (which differ between
// makers, so expected values that rest on them are computed with the same
// instruction), and random signs for a sample.
#ifndef VYRTEST_EXPLOG_ARITH_H
#define VYRTEST_EXPLOG_ARITH_H

#include <immintrin.h>
#include <stdint.h>

#include <random>
#include <vector>

#include "support/vyrtest.h"

namespace vyrtest {

inline const float kMax32 = f32(0x7F7FFFFFu);
inline const double kMax64 = f64(0x7FEFFFFFFFFFFFFFull);

inline float rcpEstimate(float y) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(y))); }
inline float rsqrtEstimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

template <class T>
std::vector<T> withRandomSigns(std::vector<T> v, uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (auto& x : v)
        if (rng() & 1) x = -x;
    return v;
}

}  // namespace vyrtest

#endif
