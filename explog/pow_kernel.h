// Table-driven power kernel: x^y = e^(y ln x) with about 26 correct bits
// for positive normal finite x, finite y and |y ln x| below the caller's
// screen bound.  ln x from a 513-entry table indexed by a rounded
// reciprocal and a cubic; e^t from 2048 entries c*2^(j/2048) and the
// linear correction c*(1 + a*v).  No special cases: callers screen first.
//
// One body serves four lanes of doubles (F64x4) and one element (double),
// with the same operations in the same order.
#ifndef VYR_EXPLOG_POW_KERNEL_H
#define VYR_EXPLOG_POW_KERNEL_H

#include "explog/pow_common.h"

namespace vyr {
namespace powk {

using powc::d64;

constexpr uint64_t kFracMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kExpOf2m10 = 0x3F50000000000000ull;       // exponent field of 2^-10
constexpr double kC3 = d64(0x3FD55555555543C5ull);           // 0.33333333333308374
constexpr double kC2 = d64(0xBFDFFFFFFFFFF81Full);           // -0.49999999999988803
constexpr double kSplitPoint = d64(0x4086A00000000000ull);   // 724.0
constexpr double kBiasHigh = d64(0x408FF80000000000ull);     // 1023.0
constexpr double kBiasLow = d64(0x408FF00000000000ull);      // 1022.0
constexpr double kLn2 = d64(0x3FE62E42FEFA39EFull);          // 0.6931471805599453
constexpr double k2048OverLn2 = d64(0x40A71547652B82FEull);  // 2954.639443740597
constexpr double kHalf = 0.5;
constexpr double kShifter = d64(0x4338000000000000ull);      // 1.5*2^52: ulp 1
constexpr double kSlope = d64(0x3F362F3904051FA1ull);        // 0.00033850805268231294

// Reciprocal estimate of m' (in [2^-10, 2^-9)) rounded to the nearest
// integer, halves to even: a table index R in 512 .. 1024.
VYR_INLINE double roundedRcp(double mp) {
    const float e = rcpEstimate(float(mp));
    const __m128d r = _mm_round_sd(_mm_setzero_pd(), _mm_set_sd(double(e)),
                                   _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm_cvtsd_f64(r);
}
VYR_INLINE F64x4 roundedRcp(F64x4 mp) {
    const F64x4 e = toF64(_mm_rcp_ps(toF32(mp)));
    return roundWith<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(e);
}
VYR_INLINE powc::W32 toIndex(double R) { return _mm_cvttsd_si32(_mm_set_sd(R)); }
VYR_INLINE powc::I32x4 toIndex(F64x4 R) { return truncI32(R); }

// The kernel.  Also gives t = y ln x, which the callers' screens test.
template <class D>
VYR_INLINE D powTableKernel(D x, D y, D& t) {
    using namespace powc;
    const D mp = orBits(andBits(x, kFracMask), kExpOf2m10);
    const D R = roundedRcp(mp);
    const D r = mp * R - D(1.0);  // one rounding in the product; the subtraction is exact
    const D E = toD(srl<20>(hiw(x)));
    const D k = E - sel(gtD(R, D(kSplitPoint)), D(kBiasHigh), D(kBiasLow));
    const D lnT = tab(powtab::kernelLnTable, toIndex(R) - ki<D>(512));
    const D lnx = ((r + (D(kC3) * r + D(kC2)) * (r * r)) + lnT) + k * D(kLn2);
    t = lnx * y;
    const D w = t * D(k2048OverLn2);
    const D Z = (w - D(kHalf)) + D(kShifter);  // low bits: N = nearest integer to w - 0.5
    const D Nd = Z - D(kShifter);
    const D v = w - Nd;                        // 0 <= v <= 1
    const auto Zb = u64(Z);
    const D s = tab(powtab::kernelExpTable, low(Z) & ki<D>(2047));
    const D q = s * (v * D(kSlope)) + s;
    // Bits 11..22 of Z hold n = N >> 11 modulo 4096: add n*2^52 to q.
    return asD(u64(q) + sll64<41>(Zb & ku<D>(0x00000000007FF800ull)));
}

}  // namespace powk
}  // namespace vyr

#endif
