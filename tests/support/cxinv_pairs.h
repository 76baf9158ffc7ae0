// Kernels that take two extended arguments side by side against one call
// per argument: the same bits of each result and the same x87 flags.
#ifndef VYRTEST_CXINV_PAIRS_H
#define VYRTEST_CXINV_PAIRS_H

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/cx_elem_check.h"
#include "support/vyrtest.h"

namespace vyrtest {

inline std::string extHex(long double v) {
    char buf[40];
    snprintf(buf, sizeof buf, "%04x:%016llx", seOf(v), (unsigned long long)sigOf(v));
    return buf;
}

// Square-root arguments on both sides of the exponent limits +-1022 of the
// side-by-side path, ordinary values, zeros, an extended subnormal, negative
// values, infinities and NaNs.
inline std::vector<long double> sqrtPairArguments() {
    std::vector<long double> v = {1.0L, 2.0L, 0.3L, 3.75e10L, 1e-300L, 0.25L, 4.0L};
    for (int e : {-1024, -1023, -1022, -1021, 1021, 1022, 1023, 1024, -16000, 16000})
        for (uint64_t sig : {0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0xB504F333F9DE6484ull})
            v.push_back(ld(uint16_t(16383 + e), sig));
    v.push_back(0.0L);
    v.push_back(-0.0L);
    v.push_back(ld(0, 1ull << 45));      // subnormal
    v.push_back(-2.0L);
    v.push_back(ld(0x8000, 1));          // negative subnormal
    v.push_back(ld(0x7FFF, 0x8000000000000000ull));  // +inf
    v.push_back(ld(0xFFFF, 0x8000000000000000ull));  // -inf
    v.push_back(ld(0x7FFF, 0xC000000000000123ull));  // quiet NaN
    v.push_back(ld(0x7FFF, 0xA000000000000001ull));  // signalling NaN
    return v;
}

inline uint16_t x87Flags() { return uint16_t(x87sw() & 0x3F); }

}  // namespace vyrtest

#endif
