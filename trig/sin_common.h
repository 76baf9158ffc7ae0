// Helpers of the sine, joint sine-cosine and tangent kernels beyond the
// shared SIMD layer and trig_common.h.
#ifndef VYR_TRIG_SIN_COMMON_H
#define VYR_TRIG_SIN_COMMON_H

#include <immintrin.h>

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/fixed_order.h"

namespace vyr {
namespace trigsimd {

// a*b and a+b with a as the first source operand (fixed_order.h).
using fixedorder::addFirst;
using fixedorder::mulFirst;

// The sign bit of each lane (all other bits clear).
VYR_INLINE F32x8 signOf(F32x8 x) { return x & F32x8::fromBits(0x80000000u); }
VYR_INLINE F64x4 signOf(F64x4 x) { return x & F64x4::fromBits(0x8000000000000000ull); }

// A lane mask of four doubles from the low four bits of b.
VYR_INLINE F64x4 laneMask4(uint32_t b) {
    return _mm256_castsi256_pd(_mm256_set_epi64x(-int64_t(b >> 3 & 1u), -int64_t(b >> 2 & 1u),
                                                 -int64_t(b >> 1 & 1u), -int64_t(b & 1u)));
}

// The finite lanes among `marked` of a block of NV (even) vectors of
// doubles go through the element routine on eight lanes at a time,
// f(x, out) with out[j] the two vectors of result j; each eight whose
// finite marked lanes are not all of it gives its other lanes a copy of one
// of those, so they raise nothing of their own.  Their results replace the
// block's; returns the marked lanes left (infinities, NaNs).
template <int ND, int NV, class VD, class F>
VYR_INLINE uint32_t finiteLanes64(const F64x4* x, uint32_t marked, VD* r, F f) {
    static_assert(NV % 2 == 0, "eight lanes at a time");
    uint32_t fin = 0;
    _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) fin |= (~allOnesExponent(x[k]) & 0xFu) << (4 * k);
    fin &= marked;
    if (fin == 0) return marked;
    alignas(32) double in[4 * NV];
    _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) _mm256_store_pd(in + 4 * k, x[k]);
    const F64x4 pad(in[__builtin_ctz(fin)]);
    for (int p = 0; p < NV; p += 2) {
        const uint32_t f8 = fin >> (4 * p) & 0xFFu;
        if (f8 == 0) continue;
        F64x4 m[2];
        __m256d xv[2], o[ND][2];
        for (int h = 0; h < 2; ++h) {
            m[h] = laneMask4(f8 >> (4 * h));
            xv[h] = select(m[h], x[p + h], pad);
        }
        f(xv, o);
        for (int j = 0; j < ND; ++j)
            for (int h = 0; h < 2; ++h) r[j][p + h] = select(m[h], F64x4(o[j][h]), r[j][p + h]);
    }
    return marked & ~fin;
}

}  // namespace trigsimd
}  // namespace vyr

#endif
