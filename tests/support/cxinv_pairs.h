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

// pair(a, b), a kernel that gives two extended results side by side,
// against first(a) and second(b) called one after the other, over every a
// in as and b in bs: the same bits of each result and the same x87 flags.
template <class Pair, class First, class Second>
void expectPairedAsSeparate(const std::vector<long double>& as, const std::vector<long double>& bs, Pair pair,
                            First first, Second second) {
    for (long double a : as) {
        for (long double b : bs) {
            clearX87Flags();
            const long double ra = first(a);
            const long double rb = second(b);
            const uint16_t want = x87Flags();
            clearX87Flags();
            const __complex__ long double p = pair(a, b);
            const uint16_t got = x87Flags();
            EXPECT_TRUE(sameLd(__real__ p, ra) && sameLd(__imag__ p, rb) && got == want)
                << extHex(a) << " " << extHex(b) << ": " << extHex(__real__ p) << " " << extHex(__imag__ p) << " flags "
                << got << ", separately " << extHex(ra) << " " << extHex(rb) << " flags " << want;
        }
    }
}

}  // namespace vyrtest

#endif
