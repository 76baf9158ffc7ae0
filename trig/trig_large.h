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

// Row e of the bit table for the single of pattern b.
VYR_INLINE const uint32_t* windowRow(uint32_t b) { return twoOverPiBits_32f[checkedIndex<256>((b >> 23) & 0xFF)]; }

// The windows of four lanes, transposed: w0, w1, w2 of each lane.  The
// patterns reach general registers two at a time.
VYR_INLINE void windows4(__m128i b, __m128i& w0, __m128i& w1, __m128i& w2) {
    const uint64_t b01 = uint64_t(_mm_cvtsi128_si64(b)), b23 = uint64_t(_mm_extract_epi64(b, 1));
    const uint32_t* p0 = windowRow(uint32_t(b01));
    const uint32_t* p1 = windowRow(uint32_t(b01 >> 32));
    const uint32_t* p2 = windowRow(uint32_t(b23));
    const uint32_t* p3 = windowRow(uint32_t(b23 >> 32));
    // {w0 w1} of two rows side by side, then the words picked across.
    auto pair = [](const uint32_t* lo, const uint32_t* hi) {
        return _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo))),
                            reinterpret_cast<const __m64*>(hi));
    };
    const __m128 a = pair(p0, p1), c = pair(p2, p3);
    w0 = _mm_castps_si128(_mm_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0)));
    w1 = _mm_castps_si128(_mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1)));
    auto word = [](const uint32_t* p) { return _mm_castsi128_ps(_mm_cvtsi32_si128(int32_t(p[2]))); };
    w2 = _mm_castps_si128(_mm_movelh_ps(_mm_unpacklo_ps(word(p0), word(p1)), _mm_unpacklo_ps(word(p2), word(p3))));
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
    const __m128i m = _mm_or_si128(_mm_and_si128(b, trigsimd::splat32<0x007FFFFFu>()), trigsimd::splat32<0x00800000u>());
    __m128i w0, w1, w2;
    windows4(b, w0, w1, w2);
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

VYR_INLINE F32x8 join(__m128i l, __m128i h) {
    return _mm256_castsi256_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(l), h, 1));
}

// Reduction of eight singles modulo 2pi/256: x = 2pi*j/256 + r + rLo.
VYR_INLINE void largeReduce_32f(F32x8 x, I32x8& j, F32x8& r, F32x8& rLo) {
    const I32x8 b = bits(x);
    I32x8 hi, lo;
    turnFraction4(b.lo, hi.lo, lo.lo);
    turnFraction4(b.hi, hi.hi, lo.hi);
    // The templates carry the sign of x.
    const F32x8 sign = x & F32x8::fromBits(0x80000000u);
    const F32x8 one = sign ^ F32x8::fromBits(kOneBits);
    const F32x8 mid = sign ^ F32x8::fromBits(kMidBits);
    const F32x8 low = sign ^ F32x8::fromBits(kLowBits);
    auto midBits = [](__m128i hi, __m128i lo) {
        return _mm_or_si128(_mm_slli_epi32(_mm_and_si128(hi, trigsimd::splat32<0x1FFu>()), 14), _mm_srli_epi32(lo, 18));
    };
    auto lowBits = [](__m128i lo) { return _mm_slli_epi32(_mm_and_si128(lo, trigsimd::splat32<0x3FFFFu>()), 5); };
    // +-(1 + the first 23 fraction bits), with the sign of x.
    const F32x8 top = join(_mm_srli_epi32(hi.lo, 9), _mm_srli_epi32(hi.hi, 9)) | one;
    const F32x8 sum = trigsimd::nearestMultiplePlus(top, F32x8(0x1p8f), F32x8(0x1p-8f), F32x8(kIndexShifter));  // nearest multiple of 2^-8, ties to even
    j = bits(sum & F32x8::fromBits(0xFFu));
    const F32x8 t1 = top - (sum - F32x8(kIndexShifter));  // exact, |t1| <= 2^-9
    // The next bits, exact: set under the exponent of a template, minus it.
    const F32x8 middle = (join(midBits(hi.lo, lo.lo), midBits(hi.hi, lo.hi)) | mid) - mid;
    const F32x8 lowest = (join(lowBits(lo.lo), lowBits(lo.hi)) | low) - low;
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
    r = trigsimd::blend(big, R, x & small);
    rLo = Rlo & big;
}

// sin(2pi*j/256 + r + rLo) from rows {cosRest, sinHi, sinLo, cosPow2} of
// `table` (the cosine passes its table a quarter turn further).
VYR_INLINE F32x8 tableEval_32f(const float (*table)[4], I32x8 j, F32x8 r, F32x8 rLo) {
    // The eight indices reach general registers two at a time.
    const uint64_t j01 = uint64_t(_mm_cvtsi128_si64(j.lo)), j23 = uint64_t(_mm_extract_epi64(j.lo, 1));
    const uint64_t j45 = uint64_t(_mm_cvtsi128_si64(j.hi)), j67 = uint64_t(_mm_extract_epi64(j.hi, 1));
    // Row k of the lower four lanes beside row k of the upper four.
    auto rows = [table](uint64_t lo, uint64_t hi) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(table[checkedIndex<256>(uint32_t(lo))])), _mm_load_ps(table[checkedIndex<256>(uint32_t(hi))]), 1);
    };
    const __m256 y0 = rows(j01, j45), y1 = rows(j01 >> 32, j45 >> 32);
    const __m256 y2 = rows(j23, j67), y3 = rows(j23 >> 32, j67 >> 32);
    // Transposed in each half: field k of the four rows.
    const __m256 t0 = _mm256_unpacklo_ps(y0, y1), t1 = _mm256_unpacklo_ps(y2, y3);
    const __m256 t2 = _mm256_unpackhi_ps(y0, y1), t3 = _mm256_unpackhi_ps(y2, y3);
    const F32x8 cR = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    const F32x8 sH = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    const F32x8 sL = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const F32x8 p = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));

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

// The 128 fraction bits of |x|/(2pi) for one lane of pattern b, in
// general registers, where 64-bit multiplications give whole products.
// With M = Mh*2^32 + Ml (53 bits) and the window W0:W1:W2 cut into 32-bit
// halves, the column sums of M*W mod 2^192 (which leave out the partial
// products below the 128 bits kept, Ml*w2l and the low halves of Mh*w2l and
// Ml*w2h, and the whole turns, Mh*w0h, the high half of Ml*w0h and every
// carry out of the top) come to exactly
//   Hi:Lo = M*W1 + (M*W0 mod 2^64)*2^64 + Mh*w2h + hi32(Ml*w2h) + hi32(Mh*w2l)
// (mod 2^128), and Mh*w2h + hi32(Ml*w2h) is the high word of M*(w2h*2^32).
VYR_INLINE void turnFraction1(uint64_t b, uint64_t& hi, uint64_t& lo) {
    typedef unsigned __int128 u128;
    const uint64_t* W = oneOverPiBits_64f[checkedIndex<2048>((b >> 52) & 0x7FF)];
    const uint64_t M = (b & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
    const uint64_t w2 = W[2];
    const uint64_t small = uint64_t((u128(M) * (w2 & 0xFFFFFFFF00000000ull)) >> 64) + (((M >> 32) * (w2 & 0xFFFFFFFFull)) >> 32);
    const u128 p = u128(M) * W[1];
    lo = uint64_t(p) + small;
    hi = uint64_t(p >> 64) + M * W[0] + (lo < small);
}

VYR_INLINE F64x4 join(__m128i l, __m128i h) {
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(l), h, 1));
}

// Reduction of four doubles modulo pi/256: x = j*pi/256 + rHi + rLo
// (mod 2pi), j in 0..511 as four int32.
VYR_INLINE void largeReduce_64f(F64x4 x, __m128i& j, F64x4& rHi, F64x4& rLo) {
    // The integer part lane by lane (the vector unit has no 64-bit
    // multiplication and is the busier one), the rest on vectors.
    alignas(32) uint64_t xb[4];
    _mm256_store_pd(reinterpret_cast<double*>(xb), x);
    uint64_t h[4], l[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) turnFraction1(xb[k], h[k], l[k]);
    auto pair = [](uint64_t a, uint64_t b) { return _mm_unpacklo_epi64(_mm_cvtsi64_si128(int64_t(a)), _mm_cvtsi64_si128(int64_t(b))); };
    const __m128i hi01 = pair(h[0], h[1]), lo01 = pair(l[0], l[1]);
    const __m128i hi23 = pair(h[2], h[3]), lo23 = pair(l[2], l[3]);

    // The templates carry the sign of x.
    const F64x4 sign = x & F64x4::fromBits(0x8000000000000000ull);
    const F64x4 oneT = sign ^ F64x4::fromBits(kOneBits);
    const F64x4 midT = sign ^ F64x4::fromBits(kMidBits);
    const F64x4 lowT = sign ^ F64x4::fromBits(kLowBits);
    auto midBits = [](__m128i hi, __m128i lo) {
        return _mm_or_si128(_mm_slli_epi64(_mm_and_si128(hi, trigsimd::splat64<0xFFFull>()), 40), _mm_srli_epi64(lo, 24));
    };
    auto lowBits = [](__m128i lo) { return _mm_slli_epi64(_mm_and_si128(lo, trigsimd::splat64<0xFFFFFFull>()), 28); };

    // +-(1 + the first 52 fraction bits), with the sign of x.
    const F64x4 top = join(_mm_srli_epi64(hi01, 12), _mm_srli_epi64(hi23, 12)) | oneT;
    const F64x4 S = trigsimd::nearestMultiplePlus(top, F64x4(0x1p9), F64x4(0x1p-9), F64x4(kIndexShifter));  // nearest multiple of 2^-9, ties to even
    j = _mm_and_si128(lowWords(S), trigsimd::splat32<0x1FFu>());
    const F64x4 t1 = top - (S - F64x4(kIndexShifter));  // exact, |t1| <= 2^-10
    // The next bits, exact: set under the exponent of a template, minus it.
    const F64x4 t2 = (join(midBits(hi01, lo01), midBits(hi23, lo23)) | midT) - midT;  // bits 53..104
    const F64x4 t3 = (join(lowBits(lo01), lowBits(lo23)) | lowT) - lowT;              // bits 105..128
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
    rHi = trigsimd::blend(big, R, x & small);
    rLo = Rlo & big;
}

// sin(j*pi/256 + r + rLo) from rows {cosRest, cosPow2, sinHi, sinLo} of
// `table` (the cosine passes its table a quarter turn further).
VYR_INLINE F64x4 tableEval_64f(const double (*table)[4], __m128i j, F64x4 r, F64x4 rLo) {
    // The four indices reach general registers two at a time.
    const uint64_t j01 = uint64_t(_mm_cvtsi128_si64(j)), j23 = uint64_t(_mm_extract_epi64(j, 1));
    const double* p0 = table[checkedIndex<512>(uint32_t(j01))];
    const double* p1 = table[checkedIndex<512>(j01 >> 32)];
    const double* p2 = table[checkedIndex<512>(uint32_t(j23))];
    const double* p3 = table[checkedIndex<512>(j23 >> 32)];
    // {T0 T1} of rows 0 and 2, of rows 1 and 3; {T2 T3} likewise.
    auto pair = [](const double* lo, const double* hi) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(lo)), _mm_load_pd(hi), 1);
    };
    const __m256d a = pair(p0, p2), b = pair(p1, p3);
    const __m256d c = pair(p0 + 2, p2 + 2), d = pair(p1 + 2, p3 + 2);
    const F64x4 T0 = _mm256_unpacklo_pd(a, b);  // cosRest
    const F64x4 T1 = _mm256_unpackhi_pd(a, b);  // cosPow2
    const F64x4 T2 = _mm256_unpacklo_pd(c, d);  // sinHi
    const F64x4 T3 = _mm256_unpackhi_pd(c, d);  // sinLo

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
