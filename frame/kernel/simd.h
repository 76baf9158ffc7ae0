// Thin value types over the AVX intrinsics, so that a kernel reads like its
// method, step by step.  AVX has 256-bit float operations but only 128-bit
// integer ones: a 256-bit integer step is two SSE2 halves.
//
// Every helper is one or two instructions.  Nothing here reorders, fuses or
// folds operations: each operator is exactly one IEEE operation.
#ifndef VYR_KERNEL_SIMD_H
#define VYR_KERNEL_SIMD_H

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#define VYR_INLINE inline __attribute__((always_inline))

namespace vyr {

// ------------------------------------------------------------ scalar bits
VYR_INLINE float f32bits(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
VYR_INLINE double f64bits(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
VYR_INLINE uint32_t bitsOf(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
VYR_INLINE uint64_t bitsOf(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
VYR_INLINE uint32_t highWord(double d) { return uint32_t(bitsOf(d) >> 32); }
VYR_INLINE uint32_t lowWord(double d) { return uint32_t(bitsOf(d)); }

// An optimisation barrier: the value is taken as computed at run time, so
// an operation whose purpose is a flag or a rounding is not folded away.
template <class T>
VYR_INLINE T opaque(T v) {
    __asm__ volatile("" : "+x"(v));
    return v;
}

// ------------------------------------------------------------ integers
// Eight 32-bit lanes as two SSE2 halves.
struct I32x8 {
    __m128i lo, hi;
    VYR_INLINE I32x8() = default;
    VYR_INLINE I32x8(__m128i l, __m128i h) : lo(l), hi(h) {}
    VYR_INLINE explicit I32x8(int32_t v) : lo(_mm_set1_epi32(v)), hi(lo) {}
    VYR_INLINE static I32x8 fromRaw(__m256i v) {
        return I32x8(_mm256_castsi256_si128(v), _mm256_extractf128_si256(v, 1));
    }
    VYR_INLINE __m256i raw() const { return _mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1); }
};
VYR_INLINE I32x8 operator+(I32x8 a, I32x8 b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
VYR_INLINE I32x8 operator-(I32x8 a, I32x8 b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }
VYR_INLINE I32x8 operator&(I32x8 a, I32x8 b) { return {_mm_and_si128(a.lo, b.lo), _mm_and_si128(a.hi, b.hi)}; }
VYR_INLINE I32x8 operator|(I32x8 a, I32x8 b) { return {_mm_or_si128(a.lo, b.lo), _mm_or_si128(a.hi, b.hi)}; }
VYR_INLINE I32x8 operator^(I32x8 a, I32x8 b) { return {_mm_xor_si128(a.lo, b.lo), _mm_xor_si128(a.hi, b.hi)}; }
template <int N> VYR_INLINE I32x8 shiftRightArith(I32x8 a) { return {_mm_srai_epi32(a.lo, N), _mm_srai_epi32(a.hi, N)}; }
template <int N> VYR_INLINE I32x8 shiftRightLogical(I32x8 a) { return {_mm_srli_epi32(a.lo, N), _mm_srli_epi32(a.hi, N)}; }
template <int N> VYR_INLINE I32x8 shiftLeft(I32x8 a) { return {_mm_slli_epi32(a.lo, N), _mm_slli_epi32(a.hi, N)}; }
// Signed compares: all-ones lanes where true.
VYR_INLINE I32x8 cmpLt(I32x8 a, I32x8 b) { return {_mm_cmplt_epi32(a.lo, b.lo), _mm_cmplt_epi32(a.hi, b.hi)}; }
VYR_INLINE I32x8 cmpGt(I32x8 a, I32x8 b) { return {_mm_cmpgt_epi32(a.lo, b.lo), _mm_cmpgt_epi32(a.hi, b.hi)}; }
VYR_INLINE I32x8 cmpEq(I32x8 a, I32x8 b) { return {_mm_cmpeq_epi32(a.lo, b.lo), _mm_cmpeq_epi32(a.hi, b.hi)}; }

// Four 64-bit lanes as two SSE2 halves.
struct I64x4 {
    __m128i lo, hi;
    VYR_INLINE I64x4() = default;
    VYR_INLINE I64x4(__m128i l, __m128i h) : lo(l), hi(h) {}
    VYR_INLINE explicit I64x4(int64_t v) : lo(_mm_set1_epi64x(v)), hi(lo) {}
    VYR_INLINE static I64x4 fromRaw(__m256i v) {
        return I64x4(_mm256_castsi256_si128(v), _mm256_extractf128_si256(v, 1));
    }
    VYR_INLINE __m256i raw() const { return _mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1); }
};
VYR_INLINE I64x4 operator+(I64x4 a, I64x4 b) { return {_mm_add_epi64(a.lo, b.lo), _mm_add_epi64(a.hi, b.hi)}; }
VYR_INLINE I64x4 operator-(I64x4 a, I64x4 b) { return {_mm_sub_epi64(a.lo, b.lo), _mm_sub_epi64(a.hi, b.hi)}; }
VYR_INLINE I64x4 operator&(I64x4 a, I64x4 b) { return {_mm_and_si128(a.lo, b.lo), _mm_and_si128(a.hi, b.hi)}; }
VYR_INLINE I64x4 operator|(I64x4 a, I64x4 b) { return {_mm_or_si128(a.lo, b.lo), _mm_or_si128(a.hi, b.hi)}; }
template <int N> VYR_INLINE I64x4 shiftRightLogical(I64x4 a) { return {_mm_srli_epi64(a.lo, N), _mm_srli_epi64(a.hi, N)}; }
template <int N> VYR_INLINE I64x4 shiftLeft(I64x4 a) { return {_mm_slli_epi64(a.lo, N), _mm_slli_epi64(a.hi, N)}; }

// ------------------------------------------------------------ singles
struct F32x8 {
    __m256 v;
    VYR_INLINE F32x8() = default;
    VYR_INLINE F32x8(__m256 x) : v(x) {}
    VYR_INLINE explicit F32x8(float x) : v(_mm256_set1_ps(x)) {}
    VYR_INLINE static F32x8 load(const float* p) { return _mm256_loadu_ps(p); }
    VYR_INLINE void store(float* p) const { _mm256_storeu_ps(p, v); }
    VYR_INLINE static F32x8 fromBits(uint32_t b) { return F32x8(f32bits(b)); }
    VYR_INLINE operator __m256() const { return v; }
};
VYR_INLINE F32x8 operator+(F32x8 a, F32x8 b) { return _mm256_add_ps(a, b); }
VYR_INLINE F32x8 operator-(F32x8 a, F32x8 b) { return _mm256_sub_ps(a, b); }
VYR_INLINE F32x8 operator*(F32x8 a, F32x8 b) { return _mm256_mul_ps(a, b); }
VYR_INLINE F32x8 operator/(F32x8 a, F32x8 b) { return _mm256_div_ps(a, b); }
VYR_INLINE F32x8 operator&(F32x8 a, F32x8 b) { return _mm256_and_ps(a, b); }
VYR_INLINE F32x8 operator|(F32x8 a, F32x8 b) { return _mm256_or_ps(a, b); }
VYR_INLINE F32x8 operator^(F32x8 a, F32x8 b) { return _mm256_xor_ps(a, b); }
VYR_INLINE F32x8 andNot(F32x8 notThis, F32x8 b) { return _mm256_andnot_ps(notThis, b); }
VYR_INLINE I32x8 bits(F32x8 a) { return I32x8::fromRaw(_mm256_castps_si256(a)); }
VYR_INLINE F32x8 fromBits(I32x8 a) { return _mm256_castsi256_ps(a.raw()); }
VYR_INLINE F32x8 toF32(I32x8 a) { return _mm256_cvtepi32_ps(a.raw()); }
// Rounds in the current MXCSR mode.
VYR_INLINE I32x8 toI32(F32x8 a) { return I32x8::fromRaw(_mm256_cvtps_epi32(a)); }
VYR_INLINE I32x8 truncI32(F32x8 a) { return I32x8::fromRaw(_mm256_cvttps_epi32(a)); }
VYR_INLINE F32x8 rcpEstimate(F32x8 a) { return _mm256_rcp_ps(a); }
VYR_INLINE F32x8 rsqrtEstimate(F32x8 a) { return _mm256_rsqrt_ps(a); }
VYR_INLINE F32x8 sqrt(F32x8 a) { return _mm256_sqrt_ps(a); }
// Lanes of b where the mask lane's sign bit is set, else a.  Written as asm:
// with constant operands g++ (under -fsignaling-nans) turns the blend
// intrinsic into a branch per lane.
VYR_INLINE F32x8 select(F32x8 mask, F32x8 b, F32x8 a) {
    __m256 r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v), "x"(mask.v));
    return r;
}
// Quiet (non-signalling) ordered compares, as block screens use them.
VYR_INLINE F32x8 cmpLtOQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
VYR_INLINE F32x8 cmpLeOQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
VYR_INLINE F32x8 cmpGtOQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
VYR_INLINE F32x8 cmpGeOQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
VYR_INLINE F32x8 cmpEqOQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
VYR_INLINE F32x8 cmpNleUQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_NLE_UQ); }
VYR_INLINE F32x8 cmpNltUQ(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_NLT_UQ); }
VYR_INLINE F32x8 cmpUnord(F32x8 a, F32x8 b) { return _mm256_cmp_ps(a, b, _CMP_UNORD_Q); }
VYR_INLINE uint32_t moveMask(F32x8 a) { return uint32_t(_mm256_movemask_ps(a)); }
VYR_INLINE uint32_t moveMask(I32x8 a) { return moveMask(fromBits(a)); }

// ------------------------------------------------------------ doubles
struct F64x4 {
    __m256d v;
    VYR_INLINE F64x4() = default;
    VYR_INLINE F64x4(__m256d x) : v(x) {}
    VYR_INLINE explicit F64x4(double x) : v(_mm256_set1_pd(x)) {}
    VYR_INLINE static F64x4 load(const double* p) { return _mm256_loadu_pd(p); }
    VYR_INLINE void store(double* p) const { _mm256_storeu_pd(p, v); }
    VYR_INLINE static F64x4 fromBits(uint64_t b) { return F64x4(f64bits(b)); }
    VYR_INLINE operator __m256d() const { return v; }
};
VYR_INLINE F64x4 operator+(F64x4 a, F64x4 b) { return _mm256_add_pd(a, b); }
VYR_INLINE F64x4 operator-(F64x4 a, F64x4 b) { return _mm256_sub_pd(a, b); }
VYR_INLINE F64x4 operator*(F64x4 a, F64x4 b) { return _mm256_mul_pd(a, b); }
VYR_INLINE F64x4 operator/(F64x4 a, F64x4 b) { return _mm256_div_pd(a, b); }
VYR_INLINE F64x4 operator&(F64x4 a, F64x4 b) { return _mm256_and_pd(a, b); }
VYR_INLINE F64x4 operator|(F64x4 a, F64x4 b) { return _mm256_or_pd(a, b); }
VYR_INLINE F64x4 operator^(F64x4 a, F64x4 b) { return _mm256_xor_pd(a, b); }
VYR_INLINE F64x4 andNot(F64x4 notThis, F64x4 b) { return _mm256_andnot_pd(notThis, b); }
VYR_INLINE I64x4 bits(F64x4 a) { return I64x4::fromRaw(_mm256_castpd_si256(a)); }
VYR_INLINE F64x4 fromBits(I64x4 a) { return _mm256_castsi256_pd(a.raw()); }
// Four 32-bit lane masks (all ones or zero, one per double) widened to the
// four 64-bit lanes.
VYR_INLINE F64x4 widenMask(__m128i m) {
    return _mm256_castsi256_pd(
        _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(m, m)), _mm_unpackhi_epi32(m, m), 1));
}
VYR_INLINE F64x4 sqrt(F64x4 a) { return _mm256_sqrt_pd(a); }
VYR_INLINE F64x4 select(F64x4 mask, F64x4 b, F64x4 a) {
    __m256d r;
    __asm__("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "xm"(b.v), "x"(mask.v));
    return r;
}
VYR_INLINE F64x4 cmpLtOQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
VYR_INLINE F64x4 cmpLeOQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
VYR_INLINE F64x4 cmpGtOQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
VYR_INLINE F64x4 cmpGeOQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
VYR_INLINE F64x4 cmpEqOQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
VYR_INLINE F64x4 cmpNleUQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_NLE_UQ); }
VYR_INLINE F64x4 cmpNltUQ(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_NLT_UQ); }
VYR_INLINE F64x4 cmpUnord(F64x4 a, F64x4 b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
VYR_INLINE uint32_t moveMask(F64x4 a) { return uint32_t(_mm256_movemask_pd(a)); }
// Rounding with an immediate mode (_MM_FROUND_*).
template <int Mode> VYR_INLINE F64x4 roundWith(F64x4 a) { return _mm256_round_pd(a, Mode); }
template <int Mode> VYR_INLINE F32x8 roundWith(F32x8 a) { return _mm256_round_ps(a, Mode); }

// Conversions between the widths.
VYR_INLINE F64x4 toF64(__m128 a) { return _mm256_cvtps_pd(a); }
VYR_INLINE __m128 toF32(F64x4 a) { return _mm256_cvtpd_ps(a); }
VYR_INLINE F64x4 toF64(__m128i a) { return _mm256_cvtepi32_pd(a); }
// Four int32 from four doubles, rounding in the current mode / toward zero.
VYR_INLINE __m128i toI32(F64x4 a) { return _mm256_cvtpd_epi32(a); }
VYR_INLINE __m128i truncI32(F64x4 a) { return _mm256_cvttpd_epi32(a); }
// The high 32-bit words of four doubles, in lane order.
VYR_INLINE __m128i highWords(F64x4 a) {
    __m256 s = _mm256_castpd_ps(a);
    __m128 lo = _mm256_castps256_ps128(s), hi = _mm256_extractf128_ps(s, 1);
    return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
}
VYR_INLINE __m128i lowWords(F64x4 a) {
    __m256 s = _mm256_castpd_ps(a);
    __m128 lo = _mm256_castps256_ps128(s), hi = _mm256_extractf128_ps(s, 1);
    return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
}

// Table reads, one lane at a time (AVX has no gather).
VYR_INLINE F64x4 gather(const double* table, const int32_t idx[4]) {
    return _mm256_set_pd(table[idx[3]], table[idx[2]], table[idx[1]], table[idx[0]]);
}

// ------------------------------------------------------------ scalar forms
// The same named steps on one element, so a method can be written once for
// the vector path and the element-by-element tail.
VYR_INLINE float rcpEstimate(float a) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a))); }
VYR_INLINE float rsqrtEstimate(float a) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(a))); }
VYR_INLINE float select(bool m, float b, float a) { return m ? b : a; }
VYR_INLINE double select(bool m, double b, double a) { return m ? b : a; }
// Round to an integer in the current mode (cvtsd2si semantics).
VYR_INLINE int32_t toI32(double a) { return _mm_cvtsd_si32(_mm_set_sd(a)); }
VYR_INLINE int32_t toI32(float a) { return _mm_cvtss_si32(_mm_set_ss(a)); }

// Four rows of four doubles transposed: out[c] holds element c of each row,
// row k in lane k.
VYR_INLINE void transpose4(__m256d r0, __m256d r1, __m256d r2, __m256d r3, F64x4 out[4]) {
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    out[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    out[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    out[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    out[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

}  // namespace vyr

#endif
