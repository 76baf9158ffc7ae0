// Pieces shared by the power families (Pow and Powx, single and double):
// compile-time bit casts, a four-lane integer type, and overloads that let
// one method body run on a vector of lanes and on one element with exactly
// the same operations in the same order.
#ifndef VYR_EXPLOG_POW_COMMON_H
#define VYR_EXPLOG_POW_COMMON_H

#include <stdint.h>

#include "explog/pow_table.h"
#include "kernel/frame_scalar.h"
#include "kernel/simd.h"
#include "kernel/table_index.h"

namespace vyr {
namespace powc {

constexpr double d64(uint64_t b) { return __builtin_bit_cast(double, b); }
constexpr float f32c(uint32_t b) { return __builtin_bit_cast(float, b); }

// ------------------------------------------------------------ four int32 lanes
struct I32x4 {
    __m128i v;
    VYR_INLINE I32x4() = default;
    VYR_INLINE I32x4(__m128i x) : v(x) {}
    VYR_INLINE explicit I32x4(int32_t x) : v(_mm_set1_epi32(x)) {}
    VYR_INLINE operator __m128i() const { return v; }
};
VYR_INLINE I32x4 operator+(I32x4 a, I32x4 b) { return _mm_add_epi32(a, b); }
VYR_INLINE I32x4 operator-(I32x4 a, I32x4 b) { return _mm_sub_epi32(a, b); }
VYR_INLINE I32x4 operator&(I32x4 a, I32x4 b) { return _mm_and_si128(a, b); }
VYR_INLINE I32x4 operator|(I32x4 a, I32x4 b) { return _mm_or_si128(a, b); }

// One 32-bit lane for the scalar forms: wrapping arithmetic (the methods'
// offsets rely on it), arithmetic or logical shifts as asked.
struct W32 {
    int32_t v;
    VYR_INLINE W32() = default;
    VYR_INLINE W32(int32_t x) : v(x) {}
};
VYR_INLINE W32 operator+(W32 a, W32 b) { return int32_t(uint32_t(a.v) + uint32_t(b.v)); }
VYR_INLINE W32 operator-(W32 a, W32 b) { return int32_t(uint32_t(a.v) - uint32_t(b.v)); }
VYR_INLINE W32 operator&(W32 a, W32 b) { return a.v & b.v; }
VYR_INLINE W32 operator|(W32 a, W32 b) { return a.v | b.v; }

// Shifts and compares under one spelling for W32, I32x4 and I32x8.
template <int N> VYR_INLINE W32 sra(W32 a) { return a.v >> N; }
template <int N> VYR_INLINE W32 srl(W32 a) { return int32_t(uint32_t(a.v) >> N); }
template <int N> VYR_INLINE W32 sll(W32 a) { return int32_t(uint32_t(a.v) << N); }
template <int N> VYR_INLINE I32x4 sra(I32x4 a) { return _mm_srai_epi32(a, N); }
template <int N> VYR_INLINE I32x4 srl(I32x4 a) { return _mm_srli_epi32(a, N); }
template <int N> VYR_INLINE I32x4 sll(I32x4 a) { return _mm_slli_epi32(a, N); }
template <int N> VYR_INLINE I32x8 sra(I32x8 a) { return shiftRightArith<N>(a); }
template <int N> VYR_INLINE I32x8 srl(I32x8 a) { return shiftRightLogical<N>(a); }
template <int N> VYR_INLINE I32x8 sll(I32x8 a) { return shiftLeft<N>(a); }
// Signed 32-bit a > b, as a lane mask (vectors) or a bool.
VYR_INLINE bool gt(W32 a, W32 b) { return a.v > b.v; }
VYR_INLINE I32x4 gt(I32x4 a, I32x4 b) { return _mm_cmpgt_epi32(a, b); }
VYR_INLINE I32x8 gt(I32x8 a, I32x8 b) { return cmpGt(a, b); }
VYR_INLINE bool eq(W32 a, W32 b) { return a.v == b.v; }
VYR_INLINE I32x4 eq(I32x4 a, I32x4 b) { return _mm_cmpeq_epi32(a, b); }
VYR_INLINE I32x8 eq(I32x8 a, I32x8 b) { return cmpEq(a, b); }
// Lane masks to bits (lane k -> bit k); a bool is one lane.
VYR_INLINE uint32_t laneBits(bool m) { return m ? 1u : 0u; }
VYR_INLINE uint32_t laneBits(I32x4 m) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(m))); }
VYR_INLINE uint32_t laneBits(I32x8 m) { return moveMask(m); }
VYR_INLINE uint32_t laneBits(F64x4 m) { return moveMask(m); }
VYR_INLINE uint32_t laneBits(F32x8 m) { return moveMask(m); }

// ------------------------------------------------------------ doubles
// Integer views of a double: the whole pattern (uint64_t / I64x4) and the
// high or low 32-bit word (int32_t / I32x4).
VYR_INLINE uint64_t u64(double d) { return bitsOf(d); }
VYR_INLINE I64x4 u64(F64x4 d) { return bits(d); }
VYR_INLINE double asD(uint64_t b) { return f64bits(b); }
VYR_INLINE F64x4 asD(I64x4 b) { return fromBits(b); }
VYR_INLINE W32 hiw(double d) { return int32_t(bitsOf(d) >> 32); }
VYR_INLINE I32x4 hiw(F64x4 d) { return highWords(d); }
VYR_INLINE W32 low(double d) { return int32_t(uint32_t(bitsOf(d))); }
VYR_INLINE I32x4 low(F64x4 d) { return lowWords(d); }
template <int N> VYR_INLINE uint64_t sll64(uint64_t a) { return a << N; }
template <int N> VYR_INLINE I64x4 sll64(I64x4 a) { return shiftLeft<N>(a); }
template <int N> VYR_INLINE uint64_t srl64(uint64_t a) { return a >> N; }
template <int N> VYR_INLINE I64x4 srl64(I64x4 a) { return shiftRightLogical<N>(a); }

template <class D> struct Lane;
template <> struct Lane<double> {
    using I = W32;       // one 32-bit word per lane
    using U = uint64_t;   // one 64-bit pattern per lane
};
template <> struct Lane<F64x4> {
    using I = I32x4;
    using U = I64x4;
};
template <> struct Lane<float> {
    using I = W32;
};
template <> struct Lane<F32x8> {
    using I = I32x8;
};

// A constant pattern in every lane.
template <class D> VYR_INLINE D kd(uint64_t b) { return D(d64(b)); }
template <class D> VYR_INLINE typename Lane<D>::U ku(uint64_t b) {
    return typename Lane<D>::U(int64_t(b));
}
template <class D> VYR_INLINE typename Lane<D>::I ki(int32_t v) { return typename Lane<D>::I(v); }

// Bitwise operations of a double with a 64-bit constant.
template <class D> VYR_INLINE D andBits(D a, uint64_t m) { return asD(u64(a) & ku<D>(m)); }
template <class D> VYR_INLINE D orBits(D a, uint64_t m) { return asD(u64(a) | ku<D>(m)); }
VYR_INLINE double andBits(double a, uint64_t m) { return f64bits(bitsOf(a) & m); }
VYR_INLINE double orBits(double a, uint64_t m) { return f64bits(bitsOf(a) | m); }
// In the floating-point domain: one instruction on all four lanes.
VYR_INLINE F64x4 andBits(F64x4 a, uint64_t m) { return _mm256_and_pd(a, _mm256_set1_pd(d64(m))); }
VYR_INLINE F64x4 orBits(F64x4 a, uint64_t m) { return _mm256_or_pd(a, _mm256_set1_pd(d64(m))); }
VYR_INLINE float andBits(float a, uint32_t m) { return f32bits(bitsOf(a) & m); }
VYR_INLINE float orBits(float a, uint32_t m) { return f32bits(bitsOf(a) | m); }
VYR_INLINE F32x8 andBits(F32x8 a, uint32_t m) { return _mm256_and_ps(a, _mm256_set1_ps(f32c(m))); }
VYR_INLINE F32x8 orBits(F32x8 a, uint32_t m) { return _mm256_or_ps(a, _mm256_set1_ps(f32c(m))); }

// int32 lanes to doubles (exact).
VYR_INLINE double toD(W32 i) { return double(i.v); }
VYR_INLINE F64x4 toD(I32x4 i) { return _mm256_cvtepi32_pd(i); }

// Table reads by lane index.  The four indices are taken out once, as
// unsigned words (no sign extension), and shared by the tables they pick.
struct Idx4 {
    uint32_t k[4];
};
VYR_INLINE W32 idx(W32 i) { return i; }
VYR_INLINE Idx4 idx(I32x4 i) {
    return {{uint32_t(_mm_cvtsi128_si32(i)), uint32_t(_mm_extract_epi32(i, 1)),
             uint32_t(_mm_extract_epi32(i, 2)), uint32_t(_mm_extract_epi32(i, 3))}};
}
// The checked build verifies every index against its table.
template <int Rows>
VYR_INLINE void checked(const Idx4& k) {
    for (int i = 0; i < 4; ++i) (void)checkedIndex<Rows>(k.k[i]);
}
template <int Rows>
VYR_INLINE double tab(const double (&t)[Rows], W32 i) { return t[checkedIndex<Rows>(i.v)]; }
template <int Rows>
VYR_INLINE F64x4 tab(const double (&t)[Rows], const Idx4& k) {
    checked<Rows>(k);
    const __m128d a = _mm_loadh_pd(_mm_load_sd(t + k.k[0]), t + k.k[1]);
    const __m128d b = _mm_loadh_pd(_mm_load_sd(t + k.k[2]), t + k.k[3]);
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
}
template <int Rows>
VYR_INLINE F64x4 tab(const double (&t)[Rows], I32x4 i) { return tab(t, idx(i)); }
// Both halves of a pair table.
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], W32 i, double& hi, double& lo) {
    const int32_t k = checkedIndex<Rows>(i.v);
    hi = t[k].hi;
    lo = t[k].lo;
}
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], const Idx4& k, F64x4& hi, F64x4& lo) {
    checked<Rows>(k);
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&t[k.k[0]].hi)),
                                           _mm_loadu_pd(&t[k.k[2]].hi), 1);  // h0 l0 h2 l2
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&t[k.k[1]].hi)),
                                           _mm_loadu_pd(&t[k.k[3]].hi), 1);  // h1 l1 h3 l3
    hi = _mm256_unpacklo_pd(a, b);
    lo = _mm256_unpackhi_pd(a, b);
}
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], I32x4 i, F64x4& hi, F64x4& lo) { tab2(t, idx(i), hi, lo); }
template <int Rows>
VYR_INLINE double tabHi(const powtab::PairD (&t)[Rows], W32 i) { return t[checkedIndex<Rows>(i.v)].hi; }
template <int Rows>
VYR_INLINE F64x4 tabHi(const powtab::PairD (&t)[Rows], I32x4 i) {
    const Idx4 k = idx(i);
    checked<Rows>(k);
    const __m128d a = _mm_loadh_pd(_mm_load_sd(&t[k.k[0]].hi), &t[k.k[1]].hi);
    const __m128d b = _mm_loadh_pd(_mm_load_sd(&t[k.k[2]].hi), &t[k.k[3]].hi);
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
}

// Lanes of b where m holds, else a.  The vector mask is a compare result.
VYR_INLINE double sel(bool m, double b, double a) { return m ? b : a; }
VYR_INLINE F64x4 sel(F64x4 m, F64x4 b, F64x4 a) {
    return _mm256_or_pd(_mm256_and_pd(m, b), _mm256_andnot_pd(m, a));  // m is a compare result
}
VYR_INLINE float sel(bool m, float b, float a) { return m ? b : a; }
VYR_INLINE F32x8 sel(F32x8 m, F32x8 b, F32x8 a) {
    return _mm256_or_ps(_mm256_and_ps(m, b), _mm256_andnot_ps(m, a));  // m is a compare result
}
// A full-lane integer mask: plain bit selection.
VYR_INLINE F32x8 sel(I32x8 m, F32x8 b, F32x8 a) {
    const F32x8 mf = fromBits(m);
    return _mm256_or_ps(_mm256_and_ps(mf, b), _mm256_andnot_ps(mf, a));
}
// Quiet a > b.
VYR_INLINE bool gtD(double a, double b) { return __builtin_isgreater(a, b); }
VYR_INLINE F64x4 gtD(F64x4 a, F64x4 b) { return cmpGtOQ(a, b); }

// ------------------------------------------------------------ singles
VYR_INLINE W32 ibits(float f) { return int32_t(bitsOf(f)); }
VYR_INLINE I32x8 ibits(F32x8 f) { return bits(f); }
VYR_INLINE float asF(W32 b) { return f32bits(uint32_t(b.v)); }
VYR_INLINE F32x8 asF(I32x8 b) { return fromBits(b); }
VYR_INLINE float toF(W32 i) { return float(i.v); }
VYR_INLINE F32x8 toF(I32x8 i) { return toF32(i); }
template <class F> VYR_INLINE F kf(uint32_t b) { return F(f32c(b)); }

// ------------------------------------------------------------ scalar steps
// x + y with x as the first operand of the SSE addition, so that when both
// are NaN the result is x's NaN (quietened), whatever order the compiler
// would have picked; a signalling NaN raises invalid.
VYR_INLINE double addFirst(double x, double y) {
    double r;
    __asm__ volatile("vaddsd %2, %1, %0" : "=x"(r) : "x"(x), "x"(y));
    return r;
}
VYR_INLINE float addFirst(float x, float y) {
    float r;
    __asm__ volatile("vaddss %2, %1, %0" : "=x"(r) : "x"(x), "x"(y));
    return r;
}

// The scalar-operand frame's defaults for the Powx kernels, but for one: a
// block with any marked lane goes whole to the element routine, every
// element in ascending order.
template <class K>
struct WholeMarkedBlocks : ScalarFrameDefaults<K> {
    template <class VD, class TS>
    static void onMarked(Call<K>& c, uint32_t, int32_t start, const VD&, TS val) {
        handOverBlock<K>(c, start, val);
    }
};

}  // namespace powc
}  // namespace vyr

#endif
