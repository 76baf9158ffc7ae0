// Joint sine and cosine of singles: vyrsSinCos_32f_A11, _A21, _A24.  Blocks
// of 8.
//
// Fast path (|x| <= 10000): n, the integer nearest x/pi, in single
// precision.  The sine is (-1)^n sin(x - n pi); the cosine is
// (-1)^n cos(x - n pi) = -+(-1)^n sin(x - m pi) with the half-integer
// m = n +- 1/2 on the side of the remainder, so one odd polynomial serves
// both.  A11 and A21 work in single precision; A24 reduces and evaluates in
// double and shifts the remainder by pi/2 for the cosine.
//
// Beyond 10000: A11 and A21 recompute the finite such lanes of a block
// together by sinCosElem_32f's steps on vector lanes; A24
// computes the whole block by the single-precision large-argument path, the
// cosine from the table entry a quarter turn on, and then gives the lanes
// with an all-ones exponent field to sinCosElem_32f.  Infinities are
// reported (19); NaNs pass.  Tail elements choose one by one, with a
// signalling comparison, and run the block code on a broadcast element.
#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"
#include "trig/trig_lanes.h"

namespace vyr {
namespace sincos32 {

constexpr float kBound = f32c(0x461C4000);    // 10000
constexpr float kInvPi = f32c(0x3EA2F983);    // 0.318309873
constexpr float kShifter = f32c(0x4B400000);  // 1.5*2^23
constexpr float kHalf = f32c(0x3F000000);     // 0.5

using trigsimd::absBits;
using trigsimd::signOf;
using trigsimd::splatI32x8;

struct Pair {
    F32x8 s, c;
};

// The single-precision fast path; NPieces = 3 (A11) or 4 (A21) pieces of pi,
// Deg = 2 or 4 coefficients.
template <int NPieces, int Deg>
struct SingleFast {
    static VYR_INLINE F32x8 poly(F32x8 r, const float* C) {
        const F32x8 z = r * r;
        F32x8 q;
        if constexpr (Deg == 2) {
            q = F32x8(C[1]) * z + F32x8(C[0]);
        } else {
            q = ((F32x8(C[3]) * z + F32x8(C[2])) * z + F32x8(C[1])) * z + F32x8(C[0]);
        }
        return ((q * z) * r) + r;
    }
    static VYR_INLINE Pair fast(F32x8 x, const float* P, const float* C) {
        const F32x8 t = trigsimd::nearestPlus(x * F32x8(kInvPi), F32x8(kShifter));
        const F32x8 n = t - F32x8(kShifter);
        const F32x8 sn = trigsimd::lowBitToSign(t);
        const F32x8 r2 = (x - n * F32x8(P[0])) - n * F32x8(P[1]);
        const F32x8 sr = signOf(r2);
        const F32x8 m = n + (F32x8(kHalf) | sr);  // n + 1/2 on the side of r2
        F32x8 rs = r2 - n * F32x8(P[2]);
        F32x8 rc = ((x - m * F32x8(P[0])) - m * F32x8(P[1])) - m * F32x8(P[2]);
        if constexpr (NPieces == 4) {
            rs = rs - n * F32x8(P[3]);
            rc = rc - m * F32x8(P[3]);
        }
        rs = rs ^ sn;
        rc = rc ^ (sn ^ (sr ^ F32x8::fromBits(0x80000000u)));  // s_n XOR NOT s_r
        return {poly(rs, C), poly(rc, C)};
    }
};

struct A11 {
    // pi in three parts (8, 11 significant bits and the rest).
    static constexpr float P[4] = {f32c(0x40490000), f32c(0x3A7DA000), f32c(0x34222169), 0.0f};
    // 3.140625, 0.000967502594, 1.50995803e-07
    static constexpr float C[4] = {f32c(0xBE2A1DC5), f32c(0x3BFAE3C1), 0.0f, 0.0f};
    // -0.166129187, 0.00765654491
    static VYR_INLINE Pair fast(F32x8 x) { return SingleFast<3, 2>::fast(x, P, C); }
};

struct A21 {
    // pi in four parts (8, 11, 14 significant bits and the rest).
    static constexpr float P[4] = {f32c(0x40490000), f32c(0x3A7DA000), f32c(0x34222000), f32c(0x2CB4611A)};
    // 3.140625, 0.000967502594, 1.50990672e-07, 5.12668814e-12
    static constexpr float C[4] = {f32c(0xBE2AAAA6), f32c(0x3C08876A), f32c(0xB94FB7FF), f32c(0x362EDEF8)};
    // -0.166666597, 0.00833306648, -0.000198096022, 2.60578054e-06
    static VYR_INLINE Pair fast(F32x8 x) { return SingleFast<4, 4>::fast(x, P, C); }
};

struct A24 {
    // pi in two double parts (35 significant bits and the rest).
    static constexpr double P1 = f64c(0x400921FB54440000);  // 3.1415926535846666
    static constexpr double P2 = f64c(0x3D968C234C4C6629);  // 5.1266883031890378e-12
    static constexpr double kHalfPi = f64c(0x3FF921FB54442D18);  // 1.5707963267948966
    static constexpr double C1 = f64c(0xBFC55554BC836587);  // -0.16666659550427829
    static constexpr double C2 = f64c(0x3F8110ED3804CA96);  // 0.0083330662460856901
    static constexpr double C3 = f64c(0xBF29F6FFEEA73463);  // -0.00019809602902257352
    static constexpr double C4 = f64c(0x3EC5DBDF0E4C7DEE);  // 2.605780638722852e-06

    static VYR_INLINE F64x4 poly(F64x4 v) {
        const F64x4 z = v * v;
        const F64x4 q = ((F64x4(C4) * z + F64x4(C3)) * z + F64x4(C2)) * z + F64x4(C1);
        return ((q * z) * v) + v;
    }
    static VYR_INLINE void half(__m128 x, __m128 n, __m128& s, __m128& c) {
        const F64x4 X = toF64(x), N = toF64(n);  // exact widenings
        const F64x4 r = (X - N * F64x4(P1)) - N * F64x4(P2);
        const F64x4 sr = signOf(r);
        const F64x4 rc = r - (F64x4(kHalfPi) | sr);  // r -+ pi/2 towards zero
        s = toF32(poly(r));
        // cos r = -sin(r - pi/2) for r >= 0, sin(r + pi/2) otherwise.
        c = toF32(poly(rc) ^ (sr ^ F64x4::fromBits(0x8000000000000000ull)));
    }
    static VYR_INLINE Pair fast(F32x8 x) {
        const F32x8 t = trigsimd::nearestPlus(x * F32x8(kInvPi), F32x8(kShifter));
        const F32x8 n = t - F32x8(kShifter);
        const F32x8 sn = trigsimd::lowBitToSign(t);
        __m128 s0, c0, s1, c1;
        half(_mm256_castps256_ps128(x), _mm256_castps256_ps128(n), s0, c0);
        half(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(n, 1), s1, c1);
        const F32x8 s = _mm256_insertf128_ps(_mm256_castps128_ps256(s0), s1, 1);
        const F32x8 c = _mm256_insertf128_ps(_mm256_castps128_ps256(c0), c1, 1);
        return {s ^ sn, c ^ sn};
    }
    // The large-argument path: the reduction of x with its sign, the sine
    // from entry j, the cosine from entry j + 64 (a quarter turn on).
    static VYR_INLINE Pair large(F32x8 x) {
        I32x8 j;
        F32x8 r, rLo;
        trig32::largeReduce_32f(x, j, r, rLo);
        const I32x8 jc = (j + I32x8(64)) & I32x8(0xFF);
        return {trig32::tableEval_32f(sinCosTable_32f, j, r, rLo),
                trig32::tableEval_32f(sinCosTable_32f, jc, r, rLo)};
    }
};

VYR_INLINE uint32_t beyond(F32x8 x) { return moveMask(cmpGtOQ(absBits(x), F32x8(kBound))); }
VYR_INLINE bool beyond(float x) { return trigsimd::greaterSignalling(f32bits(bitsOf(x) & 0x7FFFFFFFu), kBound); }

template <class K>
struct Base : FrameDefaults<K> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 2, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static VYR_INLINE VyrStatus special(const float* x, float* s, float* c) { return sinCosElem_32f(x, s, c); }
};

// A11, A21: the fast path on every lane; a block with finite lanes beyond
// the bound recomputes them all at once by sinCosElem_32f's operations on
// eight vector lanes (the other lanes given a copy of one of them, so they
// raise nothing of their own), and the infinities go one by one through
// sinCosElem_32f with their reports.
template <class Fast>
struct KernelEach : Base<KernelEach<Fast>> {
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    // The finite lanes of m (beyond the bound) of the block v through the
    // element routine's steps; returns the infinite ones.  Out of line: the
    // blocks of ordinary arguments never come here.
    __attribute__((noinline)) static uint32_t beyondLanes(F32x8 v, F32x8 m, VD* r) {
        const I32x8 e = bits(v) & splatI32x8<0x7F800000u>();
        const F32x8 fin = andNot(fromBits(cmpEq(e, splatI32x8<0x7F800000u>())), m);
        const uint32_t finLanes = moveMask(fin);
        if (finLanes != 0) {
            alignas(32) float in[8];
            v.store(in);
            const F32x8 x = select(fin, v, F32x8(in[__builtin_ctz(finLanes)]));
            __m256 s, c;
            sinCosElemBlock_32f(x, &s, &c);
            r[0][0] = select(fin, F32x8(s), r[0][0]);
            r[1][0] = select(fin, F32x8(c), r[1][0]);
        }
        return moveMask(m) & ~finLanes;
    }
    // The lanes beyond the bound take their results from the element
    // routine's steps; the fast path sees a quiet NaN there (as it does a
    // NaN input), which every step passes on without a flag, so that the
    // polynomials of a huge remainder raise no overflow on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F32x8 m = cmpGtOQ(absBits(x[0][0]), F32x8(kBound));
        const Pair p = Fast::fast(select(m, F32x8::fromBits(0x7FC00000u), x[0][0]));
        r[0][0] = p.s;
        r[1][0] = p.c;
        if (__builtin_expect(moveMask(m) == 0, 1)) return 0;
        // Through a copy: r itself stays in registers on the path above.
        VD t[2] = {r[0], r[1]};
        const uint32_t left = beyondLanes(x[0][0], m, t);
        r[0] = t[0];
        r[1] = t[1];
        return left;
    }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const bool big = beyond(x[0]);
        const Pair p = Fast::fast(F32x8(big ? f32c(0x7FC00000u) : x[0]));
        r[0] = trigsimd::lane0(p.s);
        r[1] = trigsimd::lane0(p.c);
        return big;
    }
};

// A24: a block with a lane beyond the bound takes the large path whole;
// then the lanes with an all-ones exponent go to sinCosElem_32f.
struct KernelA24 : Base<KernelA24> {
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F32x8 v = x[0][0];
        if (__builtin_expect(beyond(v) == 0, 1)) {
            const Pair p = A24::fast(v);
            r[0][0] = p.s;
            r[1][0] = p.c;
            return 0;
        }
        const Pair p = A24::large(v);
        r[0][0] = p.s;
        r[1][0] = p.c;
        return trigsimd::allOnesExponent(v);
    }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const float v = x[0];
        const bool big = beyond(v);
        const Pair p = big ? A24::large(F32x8(v)) : A24::fast(F32x8(v));
        r[0] = trigsimd::lane0(p.s);
        r[1] = trigsimd::lane0(p.c);
        return big && (bitsOf(v) & 0x7F800000u) == 0x7F800000u;
    }
};

}  // namespace sincos32

VYR_IMPL(SinCos_32f_A11)(const float* pSrc, float* pDstSin, float* pDstCos, int32_t len) {
    return runTwoOut<sincos32::KernelEach<sincos32::A11>>(pSrc, pDstSin, pDstCos, len);
}
VYR_IMPL(SinCos_32f_A21)(const float* pSrc, float* pDstSin, float* pDstCos, int32_t len) {
    return runTwoOut<sincos32::KernelEach<sincos32::A21>>(pSrc, pDstSin, pDstCos, len);
}
VYR_IMPL(SinCos_32f_A24)(const float* pSrc, float* pDstSin, float* pDstCos, int32_t len) {
    return runTwoOut<sincos32::KernelA24>(pSrc, pDstSin, pDstCos, len);
}

}  // namespace vyr
