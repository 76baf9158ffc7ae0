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
VYR_INLINE __m128 window(int32_t e) {
    const uint32_t* row = twoOverPiBits_32f[e];
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    return _mm_castsi128_ps(_mm_insert_epi32(v, int32_t(row[2]), 2));
}
VYR_INLINE void windows4(__m128i e, __m128i& w0, __m128i& w1, __m128i& w2) {
    __m128 r0 = window(_mm_cvtsi128_si32(e)), r1 = window(_mm_extract_epi32(e, 1));
    __m128 r2 = window(_mm_extract_epi32(e, 2)), r3 = window(_mm_extract_epi32(e, 3));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    w0 = _mm_castps_si128(r0);
    w1 = _mm_castps_si128(r1);
    w2 = _mm_castps_si128(r2);
}

// The 64 fraction bits of |x|/(2pi) in turns for four lanes of patterns b.
// With m = mh*2^16 + ml (24 bits) and the window W = w0*2^64 + w1*2^32 + w2
// cut into 16-bit limbs g5..g0, the fraction is the column sum of the limb
// products m*W mod 2^96 in units of 2^-96, of which the partial products
// below 2^32 are not formed: ml*g0 and the low halves of mh*g0 and ml*g1.
// What remains is exactly the integer
//   Hi:Lo = m*w0*2^32 + m*w1 + mh*g1 + hi16(mh*g0) + hi16(ml*g1)  (mod 2^64),
// which is formed here with 32x32 -> 64-bit products: the same bits as the
// column sums, in fewer steps.
VYR_INLINE void turnFraction4(__m128i b, __m128i& hi, __m128i& lo) {
    const __m128i e = _mm_and_si128(_mm_srli_epi32(b, 23), trigsimd::splat32<0xFFu>());
    const __m128i m = _mm_or_si128(_mm_and_si128(b, trigsimd::splat32<0x007FFFFFu>()), trigsimd::splat32<0x00800000u>());
    __m128i w0, w1, w2;
    windows4(e, w0, w1, w2);
    const __m128i mh = _mm_srli_epi32(m, 16);
    // hi16(mh*g0) and hi16(ml*g1) side by side: {mh, ml} times {g0, g1}.
    const __m128i mSwap = _mm_or_si128(mh, _mm_slli_epi32(m, 16));
    const __m128i h = _mm_mulhi_epu16(mSwap, w2);
    const __m128i small = _mm_add_epi32(_mm_add_epi32(_mm_and_si128(h, trigsimd::splat32<0xFFFFu>()), _mm_srli_epi32(h, 16)),
                                        _mm_mullo_epi32(mh, _mm_srli_epi32(w2, 16)));  // below 2^25
    const __m128i p0 = _mm_mullo_epi32(m, w0);  // m*w0 mod 2^32
    // m*w1 in full, even lanes and odd lanes.
    const __m128i p1e = _mm_mul_epu32(m, w1);
    const __m128i p1o = _mm_mul_epu32(_mm_srli_epi64(m, 32), _mm_srli_epi64(w1, 32));
    const __m128i low32 = trigsimd::splat64<0x00000000FFFFFFFFull>();
    const __m128i ve = _mm_add_epi64(_mm_add_epi64(p1e, _mm_and_si128(small, low32)), _mm_slli_epi64(p0, 32));
    const __m128i vo = _mm_add_epi64(_mm_add_epi64(p1o, _mm_srli_epi64(small, 32)), _mm_andnot_si128(low32, p0));
    hi = _mm_blend_epi16(_mm_srli_epi64(ve, 32), vo, 0xCC);
    lo = _mm_blend_epi16(ve, _mm_slli_epi64(vo, 32), 0xCC);
}

// Reduction of eight singles modulo 2pi/256: x = 2pi*j/256 + r + rLo.
VYR_INLINE void largeReduce_32f(F32x8 x, I32x8& j, F32x8& r, F32x8& rLo) {
    const I32x8 b = bits(x);
    I32x8 hi, lo;
    turnFraction4(b.lo, hi.lo, lo.lo);
    turnFraction4(b.hi, hi.hi, lo.hi);
    const I32x8 sign = b & trigsimd::splatI32x8<0x80000000u>();
    const I32x8 one = sign ^ trigsimd::splatI32x8<kOneBits>();
    const I32x8 mid = sign ^ trigsimd::splatI32x8<kMidBits>();
    const I32x8 low = sign ^ trigsimd::splatI32x8<kLowBits>();
    // +-(1 + the first 23 fraction bits), with the sign of x.
    const F32x8 top = fromBits(shiftRightLogical<9>(hi) | one);
    const F32x8 sum = top + F32x8(kIndexShifter);  // nearest multiple of 2^-8, ties to even
    j = bits(sum) & trigsimd::splatI32x8<0xFFu>();
    const F32x8 t1 = top - (sum - F32x8(kIndexShifter));  // exact, |t1| <= 2^-9
    // The next bits, exact: set under the exponent of a template, minus it.
    const F32x8 middle = fromBits(shiftLeft<14>(hi & trigsimd::splatI32x8<0x1FFu>()) | shiftRightLogical<18>(lo) | mid) - fromBits(mid);
    const F32x8 lowest = fromBits(shiftLeft<5>(lo & trigsimd::splatI32x8<0x3FFFFu>()) | low) - fromBits(low);
    const F32x8 t = t1 + middle;
    const F32x8 err = (middle + (t1 - t)) + lowest;
    const F32x8 tHi = t & F32x8::fromBits(0xFFFFF000u);  // 12 significant bits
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
    __m128 a[4], c[4];
    a[0] = _mm_load_ps(table[_mm_cvtsi128_si32(j.lo)]);
    a[1] = _mm_load_ps(table[_mm_extract_epi32(j.lo, 1)]);
    a[2] = _mm_load_ps(table[_mm_extract_epi32(j.lo, 2)]);
    a[3] = _mm_load_ps(table[_mm_extract_epi32(j.lo, 3)]);
    c[0] = _mm_load_ps(table[_mm_cvtsi128_si32(j.hi)]);
    c[1] = _mm_load_ps(table[_mm_extract_epi32(j.hi, 1)]);
    c[2] = _mm_load_ps(table[_mm_extract_epi32(j.hi, 2)]);
    c[3] = _mm_load_ps(table[_mm_extract_epi32(j.hi, 3)]);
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
    const __m128i m32 = trigsimd::splat64<0xFFFFFFFFull>();
    const __m128i M = _mm_or_si128(_mm_and_si128(b, trigsimd::splat64<0x000FFFFFFFFFFFFFull>()),
                                   trigsimd::splat64<0x0010000000000000ull>());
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
    const __m128i e = _mm_and_si128(_mm_srli_epi32(highWords(x), 20), trigsimd::splat32<0x7FFu>());
    __m128i hi01, lo01, hi23, lo23;
    turnFraction2(b01, _mm_cvtsi128_si32(e), _mm_extract_epi32(e, 1), hi01, lo01);
    turnFraction2(b23, _mm_extract_epi32(e, 2), _mm_extract_epi32(e, 3), hi23, lo23);

    auto fields = [](__m128i b, __m128i hi, __m128i lo, __m128i& top, __m128i& mid, __m128i& low,
                     __m128i& midT, __m128i& lowT) {
        const __m128i sign = _mm_and_si128(b, trigsimd::splat64<0x8000000000000000ull>());
        const __m128i one = _mm_xor_si128(sign, trigsimd::splat64<kOneBits>());
        midT = _mm_xor_si128(sign, trigsimd::splat64<kMidBits>());
        lowT = _mm_xor_si128(sign, trigsimd::splat64<kLowBits>());
        top = _mm_or_si128(_mm_srli_epi64(hi, 12), one);
        mid = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(_mm_and_si128(hi, trigsimd::splat64<0xFFFull>()), 40),
                                        _mm_srli_epi64(lo, 24)),
                           midT);
        low = _mm_or_si128(_mm_slli_epi64(_mm_and_si128(lo, trigsimd::splat64<0xFFFFFFull>()), 28), lowT);
    };
    __m128i top01, mid01, low01, midT01, lowT01, top23, mid23, low23, midT23, lowT23;
    fields(b01, hi01, lo01, top01, mid01, low01, midT01, lowT01);
    fields(b23, hi23, lo23, top23, mid23, low23, midT23, lowT23);

    // +-(1 + the first 52 fraction bits), with the sign of x.
    const F64x4 top = join(top01, top23);
    const F64x4 S = top + F64x4(kIndexShifter);  // nearest multiple of 2^-9, ties to even
    j = _mm_and_si128(lowWords(S), trigsimd::splat32<0x1FFu>());
    const F64x4 t1 = top - (S - F64x4(kIndexShifter));  // exact, |t1| <= 2^-10
    const F64x4 t2 = join(mid01, mid23) - join(midT01, midT23);  // bits 53..104, exact
    const F64x4 t3 = join(low01, low23) - join(lowT01, lowT23);  // bits 105..128, exact
    const F64x4 s = t1 + t2;
    const F64x4 low = (t2 + (t1 - s)) + t3;
    const F64x4 head = s & F64x4::fromBits(0xFFFFFFFFF8000000ull);  // 26 bits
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
    const __m256d r0 = _mm256_load_pd(table[_mm_cvtsi128_si32(j)]);
    const __m256d r1 = _mm256_load_pd(table[_mm_extract_epi32(j, 1)]);
    const __m256d r2 = _mm256_load_pd(table[_mm_extract_epi32(j, 2)]);
    const __m256d r3 = _mm256_load_pd(table[_mm_extract_epi32(j, 3)]);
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
