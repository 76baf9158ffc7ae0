// Large-argument paths of the sine and cosine of vector blocks: reductions
// with a window of the bits of 2/pi (equally 1/pi) chosen by each lane's
// exponent, carried out in integer arithmetic so that a whole block is
// reduced without branches, and the evaluations from tables of sine and
// cosine at points of the circle.
//
// Singles: x = 2pi*j/256 + r + rLo (mod 2pi), |r| <= about 2pi*2^-9, all in
// single precision.  Doubles: x = j*pi/256 + rHi + rLo (mod 2pi),
// |rHi| <= about pi/512.
//
// Each reduction takes the lane's sign from its input: the sine passes |x|,
// the cosine x itself (for -x it gives the mirrored index and the exactly
// negated remainder, so the even cosine comes out with the same bits).
// Lanes whose exponent field is all ones get meaningless values, which the
// callers replace.
//
// The element forms run the block forms on a broadcast element, so a tail
// element gets exactly the bits it would get inside a block.
#ifndef VYR_TRIG_LARGE_H
#define VYR_TRIG_LARGE_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_tables.h"

namespace vyr {

// ======================================================================
// Singles
// ======================================================================
namespace trig32 {

constexpr float kIndexShifter = f32c(0x47400000);  // 1.5*2^15: rounds to multiples of 2^-8
constexpr uint32_t kOneBits = 0x3F800000u;         // 1: template of the first 23 fraction bits
constexpr uint32_t kMidBits = 0x34000000u;         // 2^-23: the next 23 bits
constexpr uint32_t kLowBits = 0x28800000u;         // 2^-46: the last 18 bits
constexpr float kTwoPi = f32c(0x40C90FDB);         // 6.2831855
constexpr float kTwoPiHi = f32c(0x40C91000);       // 6.283203125 (12 significant bits)
constexpr float kTwoPiLo = f32c(0xB795777A);       // -1.781782e-05
constexpr float kTiny = f32c(0x35800000);          // 2^-20
constexpr float kS1 = f32c(0xBE2AAAAB);            // sin r - r = r^3 (S1 + S2 r^2)
constexpr float kS2 = f32c(0x3C08885C);
constexpr float kC1 = f32c(0xBF000000);            // cos r - 1 = r^2 (C1 + C2 r^2)
constexpr float kC2 = f32c(0x3D2AAA7C);

// Rows of the bit table for four lanes, transposed: w0, w1, w2.
VYR_INLINE void windows4(__m128i e, __m128i& w0, __m128i& w1, __m128i& w2) {
    __m128 r[4];
    alignas(16) int32_t idx[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), e);
    for (int k = 0; k < 4; ++k) {
        const uint32_t* row = twoOverPiBits_32f[idx[k]];
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
        v = _mm_insert_epi32(v, int32_t(row[2]), 2);
        r[k] = _mm_castsi128_ps(v);
    }
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    w0 = _mm_castps_si128(r[0]);
    w1 = _mm_castps_si128(r[1]);
    w2 = _mm_castps_si128(r[2]);
}

// The 64 fraction bits of |x|/(2pi) in turns for four lanes of patterns b:
// m*W(e) mod 2^96 from 16-bit limbs, each product below 2^32.
VYR_INLINE void turnFraction4(__m128i b, __m128i& hi, __m128i& lo) {
    const __m128i m16 = _mm_set1_epi32(0xFFFF);
    const __m128i e = _mm_and_si128(_mm_srli_epi32(b, 23), _mm_set1_epi32(0xFF));
    const __m128i m = _mm_or_si128(_mm_and_si128(b, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x00800000));
    __m128i w0, w1, w2;
    windows4(e, w0, w1, w2);
    const __m128i g5 = _mm_srli_epi32(w0, 16), g4 = _mm_and_si128(w0, m16);
    const __m128i g3 = _mm_srli_epi32(w1, 16), g2 = _mm_and_si128(w1, m16);
    const __m128i g1 = _mm_srli_epi32(w2, 16), g0 = _mm_and_si128(w2, m16);
    const __m128i mh = _mm_srli_epi32(m, 16), ml = _mm_and_si128(m, m16);
    auto mul = [](__m128i a, __m128i c) { return _mm_mullo_epi32(a, c); };
    auto add = [](__m128i a, __m128i c) { return _mm_add_epi32(a, c); };
    auto hi16 = [](__m128i a) { return _mm_srli_epi32(a, 16); };
    auto lo16 = [m16](__m128i a) { return _mm_and_si128(a, m16); };
    const __m128i mlg2 = mul(ml, g2), mlg1 = mul(ml, g1), mlg3 = mul(ml, g3), mlg4 = mul(ml, g4);
    // Column sums named by the weight of their lowest bit.  Not formed:
    // ml*g0, the low halves of mh*g0 and ml*g1, and everything of weight
    // 2^96 and above (whole turns).
    const __m128i c32 = add(add(hi16(mul(mh, g0)), lo16(mlg2)), add(mul(mh, g1), hi16(mlg1)));
    const __m128i c48 = add(add(hi16(c32), lo16(mlg3)), add(mul(mh, g2), hi16(mlg2)));
    const __m128i c64 = add(add(hi16(c48), lo16(mlg4)), add(mul(mh, g3), hi16(mlg3)));
    const __m128i c80 = add(add(hi16(c64), lo16(mul(ml, g5))), add(mul(mh, g4), hi16(mlg4)));
    hi = _mm_add_epi32(_mm_slli_epi32(c80, 16), lo16(c64));
    lo = _mm_add_epi32(_mm_slli_epi32(c48, 16), lo16(c32));
}

// Reduction of eight singles modulo 2pi/256: x = 2pi*j/256 + r + rLo.
VYR_INLINE void largeReduce_32f(F32x8 x, I32x8& j, F32x8& r, F32x8& rLo) {
    const I32x8 b = bits(x);
    I32x8 hi, lo;
    turnFraction4(b.lo, hi.lo, lo.lo);
    turnFraction4(b.hi, hi.hi, lo.hi);
    const I32x8 sign = b & I32x8(int32_t(0x80000000u));
    const I32x8 one = sign ^ I32x8(int32_t(kOneBits));
    const I32x8 mid = sign ^ I32x8(int32_t(kMidBits));
    const I32x8 low = sign ^ I32x8(int32_t(kLowBits));
    // +-(1 + the first 23 fraction bits), with the sign of x.
    const F32x8 top = fromBits(shiftRightLogical<9>(hi) | one);
    const F32x8 sum = top + F32x8(kIndexShifter);  // nearest multiple of 2^-8, ties to even
    j = bits(sum) & I32x8(0xFF);
    const F32x8 t1 = top - (sum - F32x8(kIndexShifter));  // exact, |t1| <= 2^-9
    // The next bits, exact: set under the exponent of a template, minus it.
    const F32x8 middle = fromBits(shiftLeft<14>(hi & I32x8(0x1FF)) | shiftRightLogical<18>(lo) | mid) - fromBits(mid);
    const F32x8 lowest = fromBits(shiftLeft<5>(lo & I32x8(0x3FFFF)) | low) - fromBits(low);
    const F32x8 t = t1 + middle;
    const F32x8 err = (middle + (t1 - t)) + lowest;
    const F32x8 tHi = fromBits(bits(t) & I32x8(int32_t(0xFFFFF000u)));  // 12 significant bits
    const F32x8 tLo = t - tHi;
    // To radians: the 12-bit head of 2pi times the 12-bit tHi is exact.
    const F32x8 a = F32x8(kTwoPiHi) * tHi;
    const F32x8 bb = (F32x8(kTwoPiHi) * tLo + F32x8(kTwoPiLo) * tHi) + (F32x8(kTwoPi) * err + F32x8(kTwoPiLo) * tLo);
    const F32x8 R = a + bb;
    const F32x8 Rlo = (a - R) + bb;
    // |x| <= 2^-20 keeps x itself (j is 0 there); a NaN takes 0.
    const F32x8 ax = trigsimd::absBits(x);
    const F32x8 big = cmpGtOQ(ax, F32x8(kTiny));
    const F32x8 small = cmpLeOQ(ax, F32x8(kTiny));
    r = select(big, R, x & small);
    rLo = Rlo & big;
}

// sin(2pi*j/256 + r + rLo) from rows {cosRest, sinHi, sinLo, cosPow2} of
// `table` (the cosine passes its table a quarter turn further).
VYR_INLINE F32x8 tableEval_32f(const float (*table)[4], I32x8 j, F32x8 r, F32x8 rLo) {
    alignas(16) int32_t idx[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), j.lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4), j.hi);
    __m128 a[4], c[4];
    for (int k = 0; k < 4; ++k) a[k] = _mm_load_ps(table[idx[k]]);
    for (int k = 0; k < 4; ++k) c[k] = _mm_load_ps(table[idx[4 + k]]);
    _MM_TRANSPOSE4_PS(a[0], a[1], a[2], a[3]);
    _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
    auto join = [](__m128 l, __m128 h) { return F32x8(_mm256_insertf128_ps(_mm256_castps128_ps256(l), h, 1)); };
    const F32x8 cR = join(a[0], c[0]), sH = join(a[1], c[1]), sL = join(a[2], c[2]), p = join(a[3], c[3]);

    const F32x8 q = r * r;
    const F32x8 u = r * p;  // exact: p is zero or a power of two
    const F32x8 h = sH + u;
    const F32x8 e1 = (sH - h) + u;
    const F32x8 v = cR * r;
    const F32x8 hi = v + h;
    const F32x8 e2 = (h - hi) + v;
    const F32x8 errs = e2 + e1;
    const F32x8 cosA = cR + p;
    const F32x8 sp = (((F32x8(kS2) * q + F32x8(kS1)) * q) * r) * cosA;
    const F32x8 cp = ((F32x8(kC2) * q + F32x8(kC1)) * q) * sH;
    const F32x8 rl = rLo * (cosA - r * sH) + sL;
    return hi + (((cp + rl) + sp) + errs);
}

}  // namespace trig32

// sin x for eight singles of any magnitude (exponent-all-ones lanes give
// values the caller replaces).
VYR_INLINE F32x8 sinLargeArg_32f(F32x8 x) {
    I32x8 j;
    F32x8 r, rLo;
    trig32::largeReduce_32f(x, j, r, rLo);
    return trig32::tableEval_32f(sinCosTable_32f, j, r, rLo);
}
VYR_INLINE float sinLargeArg_32f(float x) { return trigsimd::lane0(sinLargeArg_32f(F32x8(x))); }

// cos x likewise: the same reduction of x, the table a quarter turn on.
VYR_INLINE F32x8 cosLargeArg_32f(F32x8 x) {
    I32x8 j;
    F32x8 r, rLo;
    trig32::largeReduce_32f(x, j, r, rLo);
    return trig32::tableEval_32f(cosAngleTable_32f, j, r, rLo);
}
VYR_INLINE float cosLargeArg_32f(float x) { return trigsimd::lane0(cosLargeArg_32f(F32x8(x))); }

// ======================================================================
// Doubles
// ======================================================================
namespace trig64 {

constexpr double kIndexShifter = f64c(0x42A8000000000000);  // 1.5*2^43: multiples of 2^-9
constexpr uint64_t kOneBits = 0x3FF0000000000000ull;        // 1
constexpr uint64_t kMidBits = 0x3CB0000000000000ull;        // 2^-52
constexpr uint64_t kLowBits = 0x3970000000000000ull;        // 2^-104
constexpr double kTwoPi = f64c(0x401921FB54442D18);         // 6.283185307179586
constexpr double kTwoPiHi = f64c(0x401921FB54000000);       // 6.283185303211212 (27 bits)
constexpr double kTwoPiLo = f64c(0x3E310B4611A62633);       // 3.968374318722162e-09
constexpr double kTiny = f64c(0x3EB0000000000000);          // 2^-20
constexpr double kS1 = f64c(0xBFC5555555554448);            // sin r - r = r^3 (S1 + S2 r^2)
constexpr double kS2 = f64c(0x3F81110FABB3551C);
constexpr double kC1 = f64c(0xBFE0000000000000);            // cos r - 1 = r^2 (C1 + C2 r^2 + C3 r^4)
constexpr double kC2 = f64c(0x3FA5555555554CCF);
constexpr double kC3 = f64c(0xBF56C16AB163B2D7);

// Two lanes of the 128 fraction bits of |x|/(2pi): M*W(e) mod 2^192 from
// 32-bit halves, every product a full 32x32 -> 64-bit product.
VYR_INLINE void turnFraction2(__m128i b, int32_t e0, int32_t e1, __m128i& hi, __m128i& lo) {
    const __m128i m32 = _mm_set1_epi64x(0xFFFFFFFFll);
    const __m128i M = _mm_or_si128(_mm_and_si128(b, _mm_set1_epi64x(0x000FFFFFFFFFFFFFll)),
                                   _mm_set1_epi64x(0x0010000000000000ll));
    const uint64_t* p0 = oneOverPiBits_64f[e0];
    const uint64_t* p1 = oneOverPiBits_64f[e1];
    const __m128i a01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0));
    const __m128i b01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1));
    const __m128i W0 = _mm_unpacklo_epi64(a01, b01);
    const __m128i W1 = _mm_unpackhi_epi64(a01, b01);
    const __m128i W2 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + 2)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + 2)));
    // mul uses the low 32 bits of each 64-bit lane: Ml is M itself, w.l is W.
    auto mul = [](__m128i a, __m128i c) { return _mm_mul_epu32(a, c); };
    auto add = [](__m128i a, __m128i c) { return _mm_add_epi64(a, c); };
    auto hi32 = [](__m128i a) { return _mm_srli_epi64(a, 32); };
    auto lo32 = [m32](__m128i a) { return _mm_and_si128(a, m32); };
    const __m128i Mh = hi32(M);
    const __m128i w0h = hi32(W0), w1h = hi32(W1), w2h = hi32(W2);
    const __m128i mlw1l = mul(M, W1), mlw1h = mul(M, w1h), mlw0l = mul(M, W0);
    // Not formed: Ml*w2l, the low halves of Mh*w2l and Ml*w2h (below the 128
    // bits kept), Mh*w0h and the high half of Ml*w0h (whole turns).
    const __m128i A64 = add(add(hi32(mul(Mh, W2)), lo32(mlw1l)), add(mul(Mh, w2h), hi32(mul(M, w2h))));
    const __m128i A96 = add(add(hi32(A64), lo32(mlw1h)), add(mul(Mh, W1), hi32(mlw1l)));
    const __m128i A128 = add(add(hi32(A96), lo32(mlw0l)), add(mul(Mh, w1h), hi32(mlw1h)));
    const __m128i A160 = add(add(hi32(A128), lo32(mul(M, w0h))), add(mul(Mh, W0), hi32(mlw0l)));
    hi = _mm_add_epi64(_mm_slli_epi64(A160, 32), lo32(A128));
    lo = _mm_add_epi64(_mm_slli_epi64(A96, 32), lo32(A64));
}

VYR_INLINE F64x4 join(__m128i l, __m128i h) {
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(l), h, 1));
}

// Reduction of four doubles modulo pi/256: x = j*pi/256 + rHi + rLo
// (mod 2pi), j in 0..511 as four int32.
VYR_INLINE void largeReduce_64f(F64x4 x, __m128i& j, F64x4& rHi, F64x4& rLo) {
    const __m256i xb = _mm256_castpd_si256(x);
    const __m128i b01 = _mm256_castsi256_si128(xb), b23 = _mm256_extractf128_si256(xb, 1);
    alignas(16) int32_t e[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(e),
                    _mm_and_si128(_mm_srli_epi32(highWords(x), 20), _mm_set1_epi32(0x7FF)));
    __m128i hi01, lo01, hi23, lo23;
    turnFraction2(b01, e[0], e[1], hi01, lo01);
    turnFraction2(b23, e[2], e[3], hi23, lo23);

    auto fields = [](__m128i b, __m128i hi, __m128i lo, __m128i& top, __m128i& mid, __m128i& low,
                     __m128i& midT, __m128i& lowT) {
        const __m128i sign = _mm_and_si128(b, _mm_set1_epi64x(int64_t(0x8000000000000000ull)));
        const __m128i one = _mm_xor_si128(sign, _mm_set1_epi64x(int64_t(kOneBits)));
        midT = _mm_xor_si128(sign, _mm_set1_epi64x(int64_t(kMidBits)));
        lowT = _mm_xor_si128(sign, _mm_set1_epi64x(int64_t(kLowBits)));
        top = _mm_or_si128(_mm_srli_epi64(hi, 12), one);
        mid = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(_mm_and_si128(hi, _mm_set1_epi64x(0xFFF)), 40),
                                        _mm_srli_epi64(lo, 24)),
                           midT);
        low = _mm_or_si128(_mm_slli_epi64(_mm_and_si128(lo, _mm_set1_epi64x(0xFFFFFF)), 28), lowT);
    };
    __m128i top01, mid01, low01, midT01, lowT01, top23, mid23, low23, midT23, lowT23;
    fields(b01, hi01, lo01, top01, mid01, low01, midT01, lowT01);
    fields(b23, hi23, lo23, top23, mid23, low23, midT23, lowT23);

    // +-(1 + the first 52 fraction bits), with the sign of x.
    const F64x4 top = join(top01, top23);
    const F64x4 S = top + F64x4(kIndexShifter);  // nearest multiple of 2^-9, ties to even
    j = _mm_and_si128(lowWords(S), _mm_set1_epi32(0x1FF));
    const F64x4 t1 = top - (S - F64x4(kIndexShifter));  // exact, |t1| <= 2^-10
    const F64x4 t2 = join(mid01, mid23) - join(midT01, midT23);  // bits 53..104, exact
    const F64x4 t3 = join(low01, low23) - join(lowT01, lowT23);  // bits 105..128, exact
    const F64x4 s = t1 + t2;
    const F64x4 low = (t2 + (t1 - s)) + t3;
    const F64x4 head = fromBits(bits(s) & I64x4(int64_t(0xFFFFFFFFF8000000ull)));  // 26 bits
    const F64x4 tail = s - head;
    // To radians: the 27-bit head of 2pi times the 26-bit head is exact.
    const F64x4 R0 = F64x4(kTwoPiHi) * head;
    const F64x4 rest = (F64x4(kTwoPiHi) * tail + F64x4(kTwoPiLo) * head) + (F64x4(kTwoPi) * low + F64x4(kTwoPiLo) * tail);
    const F64x4 R = R0 + rest;
    const F64x4 Rlo = (R0 - R) + rest;
    // |x| <= 2^-20 keeps x itself (j is 0 there); a NaN takes 0.
    const F64x4 ax = trigsimd::absBits(x);
    const F64x4 big = cmpGtOQ(ax, F64x4(kTiny));
    const F64x4 small = cmpLeOQ(ax, F64x4(kTiny));
    rHi = select(big, R, x & small);
    rLo = Rlo & big;
}

// sin(j*pi/256 + r + rLo) from rows {cosRest, cosPow2, sinHi, sinLo} of
// `table` (the cosine passes its table a quarter turn further).
VYR_INLINE F64x4 tableEval_64f(const double (*table)[4], __m128i j, F64x4 r, F64x4 rLo) {
    alignas(16) int32_t idx[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), j);
    const __m256d r0 = _mm256_load_pd(table[idx[0]]), r1 = _mm256_load_pd(table[idx[1]]);
    const __m256d r2 = _mm256_load_pd(table[idx[2]]), r3 = _mm256_load_pd(table[idx[3]]);
    const __m256d a = _mm256_unpacklo_pd(r0, r1), b = _mm256_unpackhi_pd(r0, r1);
    const __m256d c = _mm256_unpacklo_pd(r2, r3), d = _mm256_unpackhi_pd(r2, r3);
    const F64x4 T0 = _mm256_permute2f128_pd(a, c, 0x20);  // cosRest
    const F64x4 T1 = _mm256_permute2f128_pd(b, d, 0x20);  // cosPow2
    const F64x4 T2 = _mm256_permute2f128_pd(a, c, 0x31);  // sinHi
    const F64x4 T3 = _mm256_permute2f128_pd(b, d, 0x31);  // sinLo

    const F64x4 rT1 = r * T1;  // exact: T1 is zero or a power of two
    const F64x4 u = T2 + rT1;
    const F64x4 v = T0 * r + u;
    const F64x4 e1 = (T2 - u) + rT1;
    const F64x4 e2 = (u - v) + T0 * r;
    const F64x4 z = r * r;
    const F64x4 ps = ((F64x4(kS2) * z + F64x4(kS1)) * z) * r;
    const F64x4 cosB = T0 + T1;
    const F64x4 t1 = (e2 + e1) + ps * cosB;
    const F64x4 pc = ((F64x4(kC3) * z + F64x4(kC2)) * z + F64x4(kC1)) * z;
    const F64x4 t2 = t1 + pc * T2;
    const F64x4 t3 = rLo * (cosB - r * T2) + T3;
    return v + (t2 + t3);
}

}  // namespace trig64

// Reduction and evaluation as the sine of doubles uses them: a = |x|.
VYR_INLINE void largeReduce_64f(F64x4 a, __m128i& j, F64x4& rHi, F64x4& rLo) {
    trig64::largeReduce_64f(a, j, rHi, rLo);
}
VYR_INLINE F64x4 sinTableEval_64f(__m128i j, F64x4 rHi, F64x4 rLo) {
    return trig64::tableEval_64f(sinCosPiOver256Table_64f, j, rHi, rLo);
}
// cos(j*pi/256 + rHi + rLo): the evaluation on the cosine's table.
VYR_INLINE F64x4 cosTableEval_64f(__m128i j, F64x4 rHi, F64x4 rLo) {
    return trig64::tableEval_64f(cosAngleTable_64f, j, rHi, rLo);
}

// cos x for four doubles of any magnitude (exponent-all-ones lanes give
// values the caller replaces).
VYR_INLINE F64x4 cosLargeArg_64f(F64x4 x) {
    __m128i j;
    F64x4 r, rLo;
    trig64::largeReduce_64f(x, j, r, rLo);
    return cosTableEval_64f(j, r, rLo);
}
VYR_INLINE double cosLargeArg_64f(double x) { return trigsimd::lane0(cosLargeArg_64f(F64x4(x))); }

}  // namespace vyr

#endif
