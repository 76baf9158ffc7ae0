// Shared steps of the double-precision vector exponentials of complex
// numbers: the screen at 512, e^x from 2^(j/64) and the sine and cosine of
// y from the records at j*pi/32, on four lanes of doubles.
#ifndef VYR_CFUNC_EXP_VEC_H
#define VYR_CFUNC_EXP_VEC_H

#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "kernel/simd.h"
#include "kernel/table_index.h"

namespace vyr {
namespace cexpv {

using cfunc::f64c;

constexpr uint64_t kMag = 0x7FFFFFFFFFFFFFFFull;
constexpr double kBound = f64c(0x4080000000000000);  // 512
constexpr double kR = f64c(0x40571547652B82FE);      // 64/ln2
constexpr double kQ = f64c(0x40245F306DC9C883);      // 32/pi
constexpr double kSH = f64c(0x4338000000000000);     // 1.5*2^52
constexpr double kP1 = f64c(0x3FB921FB54400000);     // pi/32, 31 bits
constexpr double kP2 = f64c(0x3D90B4611A600000);     // pi/32 - P1, 32 bits
constexpr double kP3 = f64c(0x3B63198A2E037073);     // pi/32 - P1 - P2
constexpr double kL1 = f64c(0x3F862E42FEFA0000);     // ln2/64, 36 bits
constexpr double kL2 = f64c(0x3D1CF79ABC9E3B3A);     // ln2/64 - L1

VYR_INLINE F64x4 k4(double v) { return F64x4(v); }
VYR_INLINE F64x4 b4(uint64_t b) { return F64x4(f64bits(b)); }

// Screen: a part passes when |part| < 512 (ordered, signalling: a NaN fails
// and raises invalid).  Failing parts are replaced by +0; pass[] gets the
// per-lane pass masks.
VYR_INLINE F64x4 screenPart(F64x4 v, F64x4& pass) {
    pass = _mm256_cmp_pd(v & b4(kMag), k4(kBound), _CMP_LT_OS);
    return v & pass;
}

// v rounded to the nearest integer (ties to even) plus the shifter 1.5*2^52,
// exactly.  Under rounding to nearest this is the sum v + SH itself, bit for
// bit and with the same inexact flag (the rounding instruction signals
// inexact where v is not an integer, as the sum does); under the caller's
// directed rounding the integer is still the nearest one, so that the
// remainder stays in its half-interval and a tiny part does not become a
// difference of nearly equal values.
VYR_INLINE F64x4 shifted(F64x4 v) { return F64x4(_mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT)) + k4(kSH); }

VYR_INLINE void lowInts(F64x4 t, int32_t* out) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lowWords(t)); }

// 2^M for the integers N of four lanes, M = N >> 6 (arithmetic).
VYR_INLINE F64x4 scaleOf(const int32_t* N) {
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(N));
    const __m128i f = _mm_and_si128(_mm_add_epi32(_mm_srai_epi32(n, 6), _mm_set1_epi32(1023)), _mm_set1_epi32(0x7FF));
    const __m128i lo = _mm_slli_epi64(_mm_cvtepi32_epi64(f), 52);
    const __m128i hi = _mm_slli_epi64(_mm_cvtepi32_epi64(_mm_srli_si128(f, 8)), 52);
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1));
}

struct Rec4 { F64x4 A, B, C, D; };
// Four records of sinCosTable_64fc read whole and transposed.
VYR_INLINE Rec4 records(const int32_t* j) {
    const __m256d r0 = _mm256_load_pd(sinCosTable_64fc[j[0]]), r1 = _mm256_load_pd(sinCosTable_64fc[j[1]]);
    const __m256d r2 = _mm256_load_pd(sinCosTable_64fc[j[2]]), r3 = _mm256_load_pd(sinCosTable_64fc[j[3]]);
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(t0, t2, 0x20), _mm256_permute2f128_pd(t1, t3, 0x20),
            _mm256_permute2f128_pd(t0, t2, 0x31), _mm256_permute2f128_pd(t1, t3, 0x31)};
}
VYR_INLINE void expRecords(const int32_t* j, F64x4& hi, F64x4& rel) {
    const __m128d e0 = _mm_load_pd(expTable_64fc[j[0]]), e1 = _mm_load_pd(expTable_64fc[j[1]]);
    const __m128d e2 = _mm_load_pd(expTable_64fc[j[2]]), e3 = _mm_load_pd(expTable_64fc[j[3]]);
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(e0), e2, 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(e1), e3, 1);
    hi = _mm256_unpacklo_pd(a, b);
    rel = _mm256_unpackhi_pd(a, b);
}

// x = N ln2/64 + r; N's integer bits, r, the table index and scale.
struct ExpRed { F64x4 r, hi, rel, S; };
VYR_INLINE ExpRed expReduce(F64x4 x) {
    const F64x4 t = shifted(x * k4(kR));
    alignas(16) int32_t N[4], j[4];
    lowInts(t, N);
    const F64x4 Nd = t - k4(kSH);
    ExpRed e;
    e.r = (x - Nd * k4(kL1)) - Nd * k4(kL2);
    for (int k = 0; k < 4; ++k) j[k] = N[k] & 63;
    checkIndices<64, 4>(j);
    expRecords(j, e.hi, e.rel);
    e.S = scaleOf(N);
    return e;
}

// y = K pi/32 + th + tl; record indices of the sine and the cosine.
struct AngRed { F64x4 th, tl; Rec4 rs, rc; };
VYR_INLINE AngRed angleReduce(F64x4 y) {
    const F64x4 t = shifted(y * k4(kQ));
    alignas(16) int32_t K[4], ks[4], kc[4];
    lowInts(t, K);
    const F64x4 Kd = t - k4(kSH);
    AngRed a;
    const F64x4 a1 = y - Kd * k4(kP1);
    a.th = a1 - Kd * k4(kP2);
    a.tl = ((a1 - a.th) - Kd * k4(kP2)) - Kd * k4(kP3);
    for (int k = 0; k < 4; ++k) {
        ks[k] = K[k] & 63;
        kc[k] = (K[k] + 16) & 63;
    }
    checkIndices<64, 4>(ks);
    checkIndices<64, 4>(kc);
    a.rs = records(ks);
    a.rc = records(kc);
    return a;
}

// The chain on one record: S2 + low is about sin(t + th + tl).
struct Chain { F64x4 c, S2, e1, e2; };
VYR_INLINE Chain chain(const Rec4& R, F64x4 th) {
    Chain ch;
    ch.c = R.A + R.D;
    const F64x4 Dth = R.D * th;
    const F64x4 S1 = R.B + Dth;
    ch.e1 = (R.B - S1) + Dth;
    const F64x4 Ath = R.A * th;
    ch.S2 = S1 + Ath;
    ch.e2 = (S1 - ch.S2) + Ath;
    return ch;
}
VYR_INLINE F64x4 lowOf(const Rec4& R, const Chain& ch, F64x4 th, F64x4 tl, F64x4 SP, F64x4 CP) {
    return ((((tl * (ch.c - R.B * th) + R.C) + ch.e1) + ch.e2) + SP * ch.c) + CP * R.B;
}
VYR_INLINE F64x4 negLowOf(const Rec4& R, const Chain& ch, F64x4 th, F64x4 tl, F64x4 SP, F64x4 CP) {
    return ((((tl * (R.B * th - ch.c) - R.C) - ch.e1) - ch.e2) - SP * ch.c) - CP * R.B;
}

}  // namespace cexpv
}  // namespace vyr

#endif
