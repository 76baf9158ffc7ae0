// The reduction modulo pi/2 of trig_reduce.h (short form) on 4*G double
// lanes at once, for the element routines that run several elements
// together.  G vectors of four doubles sit side
// by side and each step is applied to all of them before the next, so the
// G independent chains overlap.  Every lane goes through the operations of
// the scalar routine in its order and gets the same bits; the caller gives
// the lanes outside a regime an argument of that regime (so the steps they
// do not need raise no flag of their own) and keeps only its own lanes.
#ifndef VYR_TRIG_TRIG_LANES_H
#define VYR_TRIG_TRIG_LANES_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_reduce.h"
#include "trig/trig_tables.h"

namespace vyr {
namespace triglanes {

template <int G>
struct V {
    F64x4 v[G];
    VYR_INLINE V() = default;
    VYR_INLINE explicit V(double c) {
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) v[g] = F64x4(c);
    }
    VYR_INLINE static V bitsOf(uint64_t b) { return V(f64bits(b)); }
};
template <int G>
struct I {
    __m128i v[G];
};

// f applied to each of the G vectors of a in turn.
template <class R, class A, class F>
VYR_INLINE R eachLane(const A& a, F f) {
    R r;
    constexpr int G = int(sizeof a.v / sizeof a.v[0]);
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = f(a.v[g]);
    return r;
}

#define VYR_TAN4_BINOP(op, expr)                                      \
    template <int G>                                                  \
    VYR_INLINE V<G> op(V<G> a, V<G> b) {                              \
        V<G> r;                                                       \
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = expr(a.v[g], b.v[g]);    \
        return r;                                                     \
    }
VYR_TAN4_BINOP(operator+, _mm256_add_pd)
VYR_TAN4_BINOP(operator-, _mm256_sub_pd)
VYR_TAN4_BINOP(operator*, _mm256_mul_pd)
VYR_TAN4_BINOP(operator/, _mm256_div_pd)
VYR_TAN4_BINOP(operator&, _mm256_and_pd)
VYR_TAN4_BINOP(andNot, _mm256_andnot_pd)
#undef VYR_TAN4_BINOP

// a where m is set, else b.  One blend instruction per vector, written as
// asm: with constant operands g++ (under -fsignaling-nans) turns the blend
// intrinsic into a test and branch per lane.
template <int G>
VYR_INLINE V<G> select(V<G> m, V<G> a, V<G> b) {
    V<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        const __m256d av = a.v[g], bv = b.v[g], mv = m.v[g];
        __m256d x;
        __asm__("vblendvpd %3, %2, %1, %0" : "=x"(x) : "x"(bv), "x"(av), "x"(mv));
        r.v[g] = x;
    }
    return r;
}
template <int G>
VYR_INLINE V<G> cmpGe(V<G> a, V<G> b) {
    V<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = _mm256_cmp_pd(a.v[g], b.v[g], _CMP_GE_OQ);
    return r;
}
template <int G>
VYR_INLINE V<G> cmpLt(V<G> a, V<G> b) {
    V<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = _mm256_cmp_pd(a.v[g], b.v[g], _CMP_LT_OQ);
    return r;
}
template <int G>
VYR_INLINE bool any(V<G> m) {
    int r = 0;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r |= _mm256_movemask_pd(m.v[g]);
    return r != 0;
}
// u + S for the shifter S, with u rounded to nearest whatever the caller's
// rounding (trigsimd::nearestPlus).
template <int G>
VYR_INLINE V<G> nearestPlus(V<G> u, V<G> s) {
    V<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = trigsimd::nearestPlus(u.v[g], s.v[g]);
    return r;
}
template <int Mode, int G>
VYR_INLINE V<G> roundV(V<G> a) {
    return eachLane<V<G>>(a, [](F64x4 v) { return _mm256_round_pd(v, Mode); });
}
template <int G>
VYR_INLINE I<G> truncI(V<G> a) {
    return eachLane<I<G>>(a, [](F64x4 v) { return _mm256_cvttpd_epi32(v); });
}
template <int G>
VYR_INLINE V<G> toV(I<G> a) {
    return eachLane<V<G>>(a, [](__m128i v) { return _mm256_cvtepi32_pd(v); });
}
template <int G>
VYR_INLINE I<G> hiWords(V<G> a) {
    return eachLane<I<G>>(a, [](F64x4 v) { return highWords(v); });
}
template <int G>
VYR_INLINE I<G> loWords(V<G> a) {
    return eachLane<I<G>>(a, [](F64x4 v) { return lowWords(v); });
}
// A 32-bit lane mask (0 or all ones) widened to the four doubles.
template <int G>
VYR_INLINE V<G> widen(I<G> m) {
    return eachLane<V<G>>(m, [](__m128i v) { return _mm256_castsi256_pd(_mm256_insertf128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi32(v, v)), _mm_unpackhi_epi32(v, v), 1)); });
}
#define VYR_TAN4_IOP(name, expr)                                      \
    template <int G>                                                  \
    VYR_INLINE I<G> name(I<G> a, I<G> b) {                            \
        I<G> r;                                                       \
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = expr(a.v[g], b.v[g]);    \
        return r;                                                     \
    }
VYR_TAN4_IOP(iadd, _mm_add_epi32)
VYR_TAN4_IOP(isub, _mm_sub_epi32)
VYR_TAN4_IOP(iand, _mm_and_si128)
VYR_TAN4_IOP(ior, _mm_or_si128)
VYR_TAN4_IOP(imul, _mm_mullo_epi32)
#undef VYR_TAN4_IOP
template <int G>
VYR_INLINE I<G> iset(int32_t c) {
    I<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) r.v[g] = _mm_set1_epi32(c);
    return r;
}
template <int N, int G>
VYR_INLINE I<G> israi(I<G> a) {
    return eachLane<I<G>>(a, [](__m128i v) { return _mm_srai_epi32(v, N); });
}
template <int N, int G>
VYR_INLINE I<G> isrli(I<G> a) {
    return eachLane<I<G>>(a, [](__m128i v) { return _mm_srli_epi32(v, N); });
}
template <int N, int G>
VYR_INLINE I<G> islli(I<G> a) {
    return eachLane<I<G>>(a, [](__m128i v) { return _mm_slli_epi32(v, N); });
}
template <int G>
VYR_INLINE void storeI(int32_t* p, I<G> a) {
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * g), a.v[g]);
}

// The quadrant ((N + 1) >> 1) * (+-1) mod 4, the sign from neg (all ones
// for a negative argument).
template <int G>
VYR_INLINE I<G> quadrant(I<G> N, I<G> neg) {
    const I<G> h = israi<1>(iadd(N, iset<G>(1)));
    I<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g)
        r.v[g] = _mm_and_si128(_mm_sub_epi32(_mm_xor_si128(h.v[g], neg.v[g]), neg.v[g]), _mm_set1_epi32(3));
    return r;
}

// The Cody-Waite regimes of the short reduction (every lane below 2^30):
// D = the rounded sum of the two parts (the short form's low part is +0)
// and the quadrant.
template <int G>
VYR_INLINE void reduceCodyWaiteLanes(V<G> a, V<G> sigma, I<G> neg, V<G>& D, I<G>& q) {
    using namespace trigred;
    const V<G> y = a * V<G>(kFourOverPi);
    const I<G> N = truncI(y);  // y >= 1 and below 2^31: truncation is the floor
    const V<G> n = toV(iadd(N, iand(N, iset<G>(1))));
    V<G> H, L;
    {
        const V<G> t1 = a - n * V<G>(kA1);
        const V<G> t2 = t1 - n * V<G>(kA2);
        const V<G> e1 = (t1 - t2) - n * V<G>(kA2);
        const V<G> t3 = t2 - n * V<G>(kA3);
        const V<G> e2 = (t2 - t3) - n * V<G>(kA3);
        H = t3;
        L = (e1 + e2) - n * V<G>(kA4);
    }
    const V<G> inB = cmpGe(a, V<G>(0x1p23));  // biased exponent 1046 and up
    if (any(inB)) {
        const V<G> t1 = a - n * V<G>(kB1);
        const V<G> t2 = t1 - n * V<G>(kB2);
        const V<G> e1 = (t1 - t2) - n * V<G>(kB2);
        const V<G> t3 = t2 - n * V<G>(kB3);
        const V<G> e2 = (t2 - t3) - n * V<G>(kB3);
        const V<G> u = (e1 + e2) + t3;
        const V<G> e3 = (t3 - u) + (e1 + e2);
        const V<G> t4 = u - n * V<G>(kB4);
        const V<G> e4 = (u - t4) - n * V<G>(kB4);
        H = select(inB, t4, H);
        L = select(inB, (e3 + e4) - n * V<G>(kB5), L);
    }
    const V<G> hs = H * sigma, ls = L * sigma;
    D = ls + hs;
    q = quadrant(N, neg);
}

// ~0 << (38 - rb) for the chunk offsets rb = 1..25 of the table-driven
// regime: the mask that clears the lowest 38 - rb bits.
struct DropMasks {
    uint64_t m[26];
    constexpr DropMasks() : m() {
        for (int rb = 1; rb <= 25; ++rb) m[rb] = ~uint64_t(0) << (38 - rb);
    }
};
alignas(64) inline constexpr DropMasks kDropMasks{};

// The table-driven regime (every lane from 2^30 up: the chunk index k is
// 0..3 up to the largest single, up to 39 for doubles): D, L and the
// quadrant.
template <int G>
VYR_INLINE void reducePayneHanekLanes(V<G> a, V<G> sigma, I<G> neg, V<G>& Dout, V<G>& Lout, I<G>& q) {
    using namespace trigred;
    const I<G> e = iand(isrli<20>(hiWords(a)), iset<G>(0x7FF));
    const I<G> e52 = isub(e, iset<G>(1052));
    const I<G> k = israi<21>(imul(e52, iset<G>(83886)));  // floor((e - 1053)/25)
    const I<G> rb = isub(e52, imul(k, iset<G>(25)));      // 1..25
    alignas(16) int32_t kk[4 * G], rr[4 * G];
    storeI(kk, k);
    storeI(rr, rb);
    // Nine chunks from chunk k on.
    checkIndices<sizeof fourOverPiChunks / sizeof fourOverPiChunks[0] - 8, 4 * G>(kk);
    checkIndices<26, 4 * G>(rr);
    // Chunk j of each lane as vector Cj[j]: the lanes' runs of chunks read
    // four at a time and transposed, the ninth one by one.
    V<G> Cj[9];
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        const double* c0 = fourOverPiChunks + kk[4 * g];
        const double* c1 = fourOverPiChunks + kk[4 * g + 1];
        const double* c2 = fourOverPiChunks + kk[4 * g + 2];
        const double* c3 = fourOverPiChunks + kk[4 * g + 3];
        F64x4 T[4];
        transpose4(_mm256_loadu_pd(c0), _mm256_loadu_pd(c1), _mm256_loadu_pd(c2), _mm256_loadu_pd(c3), T);
        _Pragma("GCC unroll 4") for (int j = 0; j < 4; ++j) Cj[j].v[g] = T[j];
        transpose4(_mm256_loadu_pd(c0 + 4), _mm256_loadu_pd(c1 + 4), _mm256_loadu_pd(c2 + 4),
                   _mm256_loadu_pd(c3 + 4), T);
        _Pragma("GCC unroll 4") for (int j = 0; j < 4; ++j) Cj[4 + j].v[g] = T[j];
        Cj[8].v[g] = _mm256_set_pd(c3[8], c2[8], c1[8], c0[8]);
    }
    // Clears the lowest 38 - rb bits of S.
    V<G> dropMask;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g)
        dropMask.v[g] = _mm256_castsi256_pd(_mm256_set_epi64x(
            int64_t(kDropMasks.m[rr[4 * g + 3]]), int64_t(kDropMasks.m[rr[4 * g + 2]]),
            int64_t(kDropMasks.m[rr[4 * g + 1]]), int64_t(kDropMasks.m[rr[4 * g]])));
    // |x|*2^-200 (the exponent lowered by 200: exact), a 26-bit head and the rest.
    const V<G> xs = a * V<G>(0x1p-200);
    const V<G> h = xs & V<G>::bitsOf(~((uint64_t(1) << 27) - 1));
    const V<G> l = xs - h;

    const V<G> a0 = l * Cj[0];
    const V<G> b1 = h * Cj[1];
    const V<G> s1 = a0 + b1;
    const V<G> e1 = b1 + (a0 - s1);
    const V<G> S = s1 + e1;
    const V<G> D = S & dropMask;
    const V<G> t = s1 - D;

    const V<G> c = l * Cj[1];
    const V<G> u1 = c + t;
    const V<G> err1 = (t - u1) + c;
    const V<G> E1 = err1 + e1;
    const V<G> d = h * Cj[2];
    const V<G> u2 = d + u1;
    const V<G> err2 = (u1 - u2) + d;
    const V<G> E2 = err2 + E1;
    const V<G> f = h * Cj[3];
    const V<G> g = l * Cj[2];
    const V<G> Y = f + (g + (E2 + u2));
    // The integer part of Y (2 <= Y < 2^53), and its value mod 8, by exact
    // steps that raise no flag.
    const V<G> F = roundV<_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC>(Y);
    const V<G> F8 = roundV<_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>(F * V<G>(0.125));
    const I<G> N = truncI(F - F8 * V<G>(8.0));
    const I<G> odd = iand(N, iset<G>(1));
    const V<G> oddMask = widen(isub(iset<G>(0), odd));
    q = quadrant(N, neg);  // N mod 8 decides it

    const V<G> u3 = u2 - F;
    const V<G> w1 = E2 + u3;
    const V<G> err3 = (u3 - w1) + E2;
    const V<G> w2 = w1 + select(oddMask, V<G>(kParityStep[1]), V<G>(kParityStep[0]));
    const V<G> w3 = w2 + g;
    const V<G> err4 = (w2 - w3) + g;
    const V<G> E4 = err4 + err3;
    const V<G> w4 = w3 + f;
    const V<G> err5 = (w3 - w4) + f;
    const V<G> E5 = err5 + E4;
    const V<G> m3 = l * Cj[3];
    const V<G> w5 = m3 + w4;
    const V<G> err6 = (w4 - w5) + m3;
    const V<G> E6 = err6 + E5;
    const V<G> m4 = h * Cj[4];
    const V<G> w6 = m4 + w5;
    const V<G> err7 = (w5 - w6) + m4;
    const V<G> E7 = err7 + E6;
    const V<G> m5 = l * Cj[4];
    const V<G> w7 = m5 + w6;
    const V<G> err8 = (w6 - w7) + m5;
    const V<G> E8 = err8 + E7;
    const V<G> m6 = h * Cj[5];
    const V<G> w8 = m6 + w7;
    const V<G> err9 = (w7 - w8) + m6;
    const V<G> E9 = err9 + E8;
    const V<G> m7 = l * Cj[5] + h * Cj[6];
    const V<G> w9 = m7 + w8;
    const V<G> err10 = (w8 - w9) + m7;
    const V<G> E10 = err10 + E9;
    const V<G> m8 = l * Cj[6] + h * Cj[7];
    const V<G> w10 = m8 + w9;
    const V<G> err11 = (w9 - w10) + m8;
    const V<G> E11 = err11 + E10;
    const V<G> m9 = l * Cj[7] + h * Cj[8];
    const V<G> w11 = m9 + w10;

    const V<G> z = w11 * V<G>(kSplit);
    const V<G> wh = (w11 + z) - z;
    const V<G> L = ((w10 - wh) + m9) + E11;
    const V<G> P = wh * V<G>(kPiOver4Hi);  // exact
    const V<G> Q = L * V<G>(kPiOver4Hi) + (L + wh) * V<G>(kPiOver4Lo);
    const V<G> R = Q + P;
    const V<G> Rl = (P - R) + Q;
    Dout = sigma * R;
    Lout = sigma * Rl;
}

// The outer reduction of every lane at or above `from`, regime by regime
// (the short form below 2^30, the table-driven one from there); the other
// lanes keep D = x, L = 0 and q = 0.  The table-driven regime sees its own
// lanes' arguments only (the rest are given 2^30); the short one also
// reduces the lanes below `from`, whose values are dropped (the callers'
// lanes all lie far above the quadrant, where that raises nothing more).
template <int G>
VYR_INLINE void reduceOuterLanes(V<G> X, V<G> a, V<G> sigma, I<G> neg, double from, V<G>& D, V<G>& L, I<G>& q) {
    D = X;
    L = V<G>(0.0);
    q = iset<G>(0);
    const V<G> reduce = cmpGe(a, V<G>(from));
    if (!any(reduce)) return;
    const V<G> big = cmpGe(a, V<G>(0x1p30));
    const V<G> cw = andNot(big, reduce);
    if (any(cw)) {
        V<G> Dc;
        I<G> qc;
        reduceCodyWaiteLanes(select(big, V<G>(from), a), sigma, neg, Dc, qc);
        D = select(cw, Dc, D);
        q = ior(q, iand(qc, hiWords(cw)));
    }
    if (any(big)) {
        V<G> Dp, Lp;
        I<G> qp;
        reducePayneHanekLanes(select(big, a, V<G>(0x1p30)), sigma, neg, Dp, Lp, qp);
        D = select(big, Dp, D);
        L = select(big, Lp, L);
        q = ior(q, iand(qp, hiWords(big)));
    }
}

// The first n (1..8) of x as two vectors of singles, the rest padded with
// x[0].  Built in registers: the callers' elements were just stored one by
// one, and a vector load of them would wait for those stores to drain.
VYR_INLINE void gather8(const float* x, int n, __m128* xv) {
    const int l = n - 1;
    xv[0] = _mm_setr_ps(x[0], x[l >= 1 ? 1 : 0], x[l >= 2 ? 2 : 0], x[l >= 3 ? 3 : 0]);
    xv[1] = _mm_setr_ps(x[l >= 4 ? 4 : 0], x[l >= 5 ? 5 : 0], x[l >= 6 ? 6 : 0], x[l >= 7 ? 7 : 0]);
}


// The reduction regimes of a block of eight singles as lane masks (within
// `lanes`): below `from` (no reduction), Cody-Waite below 2^23 and from
// 2^23 (with its second split), and the table-driven regime from 2^30.
// Batches of one regime run only its steps.
VYR_INLINE void regimeMasks(__m256 x, uint32_t lanes, uint32_t fromBits, uint32_t* masks) {
    // On the bit patterns of the magnitudes, by integer steps: a comparison
    // of singles would raise invalid on a signalling NaN in another lane.
    const __m128i sign = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i lo = _mm_and_si128(_mm_castps_si128(_mm256_castps256_ps128(x)), sign);
    const __m128i hi = _mm_and_si128(_mm_castps_si128(_mm256_extractf128_ps(x, 1)), sign);
    auto atLeast = [&](uint32_t t) {
        const __m128i b = _mm_set1_epi32(int32_t(t - 1));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(lo, b)))) |
               uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(hi, b)))) << 4;
    };
    const uint32_t m1 = atLeast(fromBits);
    masks[0] = lanes & ~m1;
    if (masks[0] == lanes) {
        masks[1] = masks[2] = masks[3] = 0;
        return;
    }
    const uint32_t m2 = atLeast(0x4B000000u), m3 = atLeast(0x4E800000u);
    masks[1] = lanes & m1 & ~m2;
    masks[2] = lanes & m2 & ~m3;
    masks[3] = lanes & m3;
}

}  // namespace triglanes
}  // namespace vyr

#endif
