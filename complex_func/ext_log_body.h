// The table step of the extended logarithm, shared by ln x (ext_log.cpp)
// and the kernel that forms a logarithm and an angle together
// (ext_atan2.cpp): the mantissa m of x in [1, 2) is reduced by a reciprocal
// breakpoint F of its leading 8 bits to 1 + u, u = m F - 1 in two parts,
// and ln x = n ln2 - ln F + ln(1 + u) with a degree-7 polynomial.
#ifndef VYR_CFUNC_EXT_LOG_BODY_H
#define VYR_CFUNC_EXT_LOG_BODY_H

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "kernel/table_index.h"

namespace vyr {
namespace lnbody {

constexpr ext80::X80 kC2 = ext80::x80(ext80::ld80(0xBFFE, 0x8000000000000041ull));  // -0.500000000000000003524
constexpr ext80::X80 kC3 = ext80::x80(ext80::ld80(0x3FFD, 0xAAAAAAAAAAAAABEAull));  // 0.333333333333333341989
constexpr ext80::X80 kC4 = ext80::x80(ext80::ld80(0xBFFC, 0xFFFFFFFFEFE6E52Eull));  // -0.249999999996339723681
constexpr ext80::X80 kC5 = ext80::x80(ext80::ld80(0x3FFC, 0xCCCCCCCCB4796149ull));  // 0.199999999994468939963
constexpr ext80::X80 kC6 = ext80::x80(ext80::ld80(0xBFFC, 0xAAAAFBDE6BC3DEDDull));  // -0.166667876673219579828
constexpr ext80::X80 kC7 = ext80::x80(ext80::ld80(0x3FFC, 0x92497ECBBF12A224ull));  // 0.142858487306301136998
constexpr ext80::X80 kLn2 = ext80::x80(ext80::ld80(0x3FFE, 0xB17217F7D1CF79ACull));  // 0.693147180559945309429
constexpr double kS32 = __builtin_bit_cast(double, 0x41F8000000000000ull);        // 1.5*2^32

// The sign-and-exponent word and the top 16 significand bits of x.
inline uint32_t keyOf(long double x) {
    return uint32_t(ext80::signExp(x)) << 16 | uint32_t(ext80::significand(x) >> 48);
}

// Whether ln x of the key K takes the table step with a normal x: positive,
// finite, not subnormal, and outside [0x3FFEF800, 0x3FFF8800] (about
// 0.99994 to 1.0078) where the series near 1 take over.
inline bool takesTable(uint32_t K) { return K >= 0x00010000u && K < 0x7FFF8000u && K - 0x3FFEF800u > 0x9000u; }

// ln x for a positive normal x with exponent n (unbiased) and significand
// sig.
__attribute__((always_inline)) inline long double tableStep(uint64_t sig, int32_t n) {
    const long double m = ext80::make80(0x3FFF, sig);
    const int32_t j = int32_t(sig >> 55) & 0xFF;
    const long double mh = (m + (long double)kS32) - (long double)kS32;
    const long double ml = m - mh;
    const long double F = lnRecipTable[checkedIndex<256>(j)];
    const long double w0 = mh * F + (-1.0L);
    const long double w1 = ml * F;
    const long double u = w0 + w1;
    const long double u2 = u * u;
    const long double P = ((kC7 * u2 + kC5) * u2 + kC3) * u + ((kC6 * u2 + kC4) * u2 + kC2);
    return ((P * u2) + ((w0 + (long double)lnTable[checkedIndex<256>(j)][0]) + (w1 + (long double)lnTable[checkedIndex<256>(j)][1]))) +
           kLn2 * (long double)n;
}

}  // namespace lnbody
}  // namespace vyr

#endif
