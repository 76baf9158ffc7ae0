// Cube root: the pieces the cube-root and power-two-thirds functions share.
//
// Single precision: x = 2^(3k + s) m with m in [1, 2); the biased exponent is
// divided by 3 with a 16-bit multiply-high by 0xAAAB, the remainder picks the
// factor 2^(s/3), and m^(1/3) comes from one polynomial over [1, 2): a short
// single-precision one (fast formula) or a long one evaluated in double
// (careful formula), which also gives zeros, subnormals, infinities and
// NaNs their results by substitution.
//
// Double precision: m = c_j (1 + t) around the nearest of 32 centres
// c_j = 1 + j/32 + 1/64, t = (m - c_j)/c_j by a tabulated reciprocal, the
// root of 2^r c_j from a table (a high part and, for the careful kernels,
// the rest) and (1 + t)^(1/3) = 1 + t Q(t) by a short series.
//
// No division and no square-root instruction is used anywhere.
#ifndef VYR_ARITH_CBRT_COMMON_H
#define VYR_ARITH_CBRT_COMMON_H

#include <stdint.h>

#include "arith/cbrt_tables.h"
#include "kernel/frame.h"
#include "kernel/table_index.h"

namespace vyr::cbrt {

using rootsTables::LaneFactors32;
using rootsTables::PairFactors32;
using rootsTables::Table32;
using rootsTables::Table3x32;

// ------------------------------------------------------------ constants
// Constant block of a single-precision function.  The careful formula
// reads the head, `careful`, `pair` and the subnormal constants; the fast
// formula `fast` and `lane`.  A24 blocks have no fast coefficients and no
// four-lane factors (left zero).
struct CbrtBlock32 {
    uint32_t lowBound;    // 0x00800000: a magnitude below it is a zero or a subnormal
    uint32_t absMask;     // 0x7FFFFFFF
    uint32_t signMask;    // 0x80000000
    uint32_t expMask;     // 0x7F800000
    uint32_t fracMask;    // 0x007FFFFF
    uint32_t highBound;   // 0x7F7FFFFF: a magnitude above it is an infinity or a NaN
    uint32_t one;         // 0x3F800000, ORed into the fraction to form m
    uint32_t thirdMul;    // 0xAAAB0000: 0xAAAB in the high 16-bit half
    uint32_t expOffset;   // 0x2A600000: 0x2A60 added to the high 16-bit half
    uint32_t oneF;        // 0x3F800000 (1.0)
    uint32_t remMask;     // 0x00000030
    uint64_t careful[9];  // doubles, highest degree first (Pc: 8, Pd of Pow2o3 A24: 9)
    uint32_t fast[8];     // singles, highest degree first (A11: 4, A21: 8)
    PairFactors32 pair;   // remainder factors of two lanes, as doubles
    LaneFactors32 lane;   // remainder factors of four lanes, as singles
    uint32_t subScale;    // 0x7E800000 (2^126)
    uint32_t subUnscale;  // 0x2A800000 (2^-42)
};

// The head of every single-precision block.
#define VYR_CBRT32_HEAD                                                          \
    0x00800000u, 0x7FFFFFFFu, 0x80000000u, 0x7F800000u, 0x007FFFFFu, 0x7F7FFFFFu, \
        0x3F800000u, 0xAAAB0000u, 0x2A600000u, 0x3F800000u, 0x00000030u

// Pc(m) ~ m^(1/3) on [1, 2), relative error about 2.5e-8: c7 .. c0.
#define VYR_CBRT32_CAREFUL                                                     \
    {                                                                          \
        0x3F5A10607D4457D4ull,     /* c7  0.0015908186224513525 */             \
            0xBF93ED90F77A7B1Eull, /* c6 -0.019460930924306223 */              \
            0x3FBABD8E9D19E871ull, /* c5  0.10445491157034482 */               \
            0xBFD4B881FC1AEEB2ull, /* c4 -0.3237614595379724 */                \
            0x3FE4A3F9820694DCull, /* c3  0.6450164355816486 */                \
            0xBFEC7734539D8F25ull, /* c2 -0.8895513184656677 */                \
            0x3FF0E47E0EAE9FA1ull, /* c1  1.0557842801590385 */                \
            0x3FDB42648692AF71ull, /* c0  0.42592728750127323 */               \
            0                                                                  \
    }

// Pa(m) ~ m^(1/3) on [1, 2), relative error about 8e-5: a3 .. a0.
#define VYR_CBRT32_FAST_A11                                                    \
    {                                                                          \
        0x3CBE124Cu,     /* a3  0.023202084 */                                 \
            0xBE276FE8u, /* a2 -0.163512826 */                                 \
            0x3F168BB1u, /* a1  0.588069022 */                                 \
            0x3F0D6308u, /* a0  0.552292347 */                                 \
            0, 0, 0, 0                                                         \
    }

// Pb(t) ~ (1 + t)^(1/3) on [0, 1), relative error about 3.2e-8: b7 .. b0.
#define VYR_CBRT32_FAST_A21                                                    \
    {                                                                          \
        0x3AD27EA7u,     /* b7  0.00160594739 */                               \
            0xBC0990E4u, /* b6 -0.00839636102 */                               \
            0x3CADDCF2u, /* b5  0.021223519 */                                 \
            0xBD1AF70Eu, /* b4 -0.037833266 */                                 \
            0x3D79FAB0u, /* b3  0.0610300899 */                                \
            0xBDE368D2u, /* b2 -0.111039773 */                                 \
            0x3EAAAA59u, /* b1  0.333330899 */                                 \
            0x3F800000u, /* b0  1.0 */                                         \
    }

// One single-precision block: the head, the careful and fast polynomials,
// the factor tables, and the screen bounds shared by the cube root and the
// power two-thirds.
#define VYR_CBRT32_BLOCK(careful, fast, laneFactors)                                                     \
    {                                                                                                     \
        VYR_CBRT32_HEAD, careful, fast, rootsTables::kPairFactors32, laneFactors, 0x7E800000u, 0x2A800000u \
    }

// Constant block of a double-precision function.
struct CbrtBlock64 {
    uint64_t signBit;       // 0x800: the sign of x after a 52-bit right shift
    uint64_t fracMask;      // 0x000FFFFFFFFFFFFF
    uint64_t centreMask;    // 0x000FC00000000000: the top six fraction bits
    uint64_t minusOne;      // 0xBFF0000000000000 (-1.0)
    uint64_t centreOffset;  // 0xBFF0400000000000 (-1.015625)
    uint64_t expMask;       // 0x7FF: the biased exponent after the shift
    uint64_t thirdMul;      // 5462: floor(E/3) = (E 5462) >> 14 for E < 2048
    uint64_t scaleBias;     // 682 (cube root), 1364 (reciprocal cube root)
    uint64_t coef[8];       // series, highest degree first (A26/A50: a6..a1)
    Table32 recip;          // -1/c_j
    Table3x32 value;        // (2^r c_j)^(+-1/3) rounded toward zero
    Table3x32 valueLo;      // the rest (careful kernels only)
    uint64_t subScale;      // 0x7E30000000000000 (2^996)
    uint64_t subUnscale;    // 2^-332 (cube root) or 2^332 (reciprocal)
    uint64_t splitMask;     // 0xFFFFFFFFF8000000 (power two-thirds A50/A53 only)
};

#define VYR_CBRT64_HEAD(bias)                                                      \
    0x800ull, 0x000FFFFFFFFFFFFFull, 0x000FC00000000000ull, 0xBFF0000000000000ull, \
        0xBFF0400000000000ull, 0x7FFull, 5462ull, bias

// A26 and A50 series, near the binomial coefficients: a6 .. a1.
#define VYR_CBRT64_SERIES_A26                                                  \
    {                                                                          \
        0xBF980B1460624130ull,     /* a6 -0.023479765303421718 */              \
            0x3F9EE8E4463C649Dull, /* a5  0.030185286318645244 */              \
            0xBFA511E8C911A960ull, /* a4 -0.04115226225333646 */               \
            0x3FAF9ADD36935873ull, /* a3  0.06172839442449254 */               \
            0xBFBC71C71C71D347ull, /* a2 -0.11111111111115433 */               \
            0x3FD55555555555F1ull, /* a1  0.333333333333342 */                 \
            0, 0                                                               \
    }

// A53 series: the binomial coefficients of (1 + t)^(1/3), a8 .. a1.
#define VYR_CBRT64_SERIES_A53                                                  \
    {                                                                          \
        0xBF9036DE5C9CC8E7ull,     /* a8 -935/59049 */                         \
            0x3F93750AD588F115ull, /* a7  374/19683 */                         \
            0xBF98090D6221A247ull, /* a6 -154/6561 */                          \
            0x3F9EE7113506AC12ull, /* a5  22/729 */                            \
            0xBFA511E8D2B3183Bull, /* a4 -10/243 */                            \
            0x3FAF9ADD3C0CA458ull, /* a3  5/81 */                              \
            0xBFBC71C71C71C71Cull, /* a2 -1/9 */                               \
            0x3FD5555555555555ull, /* a1  1/3 */                               \
    }

// The constant blocks of the implementations (one each, read-only).
const CbrtBlock32* cbrtBlock32A11();
const CbrtBlock32* cbrtBlock32A21();
const CbrtBlock32* cbrtBlock32A24();
const CbrtBlock32* pow2o3Block32A11();
const CbrtBlock32* pow2o3Block32A21();
const CbrtBlock32* pow2o3Block32A24();
const CbrtBlock64* cbrtBlock64A26();
const CbrtBlock64* cbrtBlock64A50();
const CbrtBlock64* cbrtBlock64A53();
const CbrtBlock64* pow2o3Block64A26();
const CbrtBlock64* pow2o3Block64A50();
const CbrtBlock64* pow2o3Block64A53();

// ------------------------------------------------------------ SIMD helpers
VYR_INLINE F32x8 bcast32(uint32_t b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(b))); }
VYR_INLINE I32x8 ibcast32(uint32_t b) { return I32x8(int32_t(b)); }
VYR_INLINE F64x4 bcast64(uint64_t b) { return _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(b))); }
VYR_INLINE I32x8 mulHiU16(I32x8 a, I32x8 b) {
    return {_mm_mulhi_epu16(a.lo, b.lo), _mm_mulhi_epu16(a.hi, b.hi)};
}
VYR_INLINE I32x8 add16(I32x8 a, I32x8 b) { return {_mm_add_epi16(a.lo, b.lo), _mm_add_epi16(a.hi, b.hi)}; }
VYR_INLINE I32x8 sub16(I32x8 a, I32x8 b) { return {_mm_sub_epi16(a.lo, b.lo), _mm_sub_epi16(a.hi, b.hi)}; }
// Lanes of b where the mask lane's sign bit is set, else a.  Written as the
// instruction itself: under -fsignaling-nans g++ rewrites the intrinsic as
// a conditional on a float compare and then as per-lane branches.
VYR_INLINE F32x8 blend(F32x8 mask, F32x8 b, F32x8 a) {
    __m256 r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v), "x"(mask.v));
    return r;
}
VYR_INLINE F32x8 selectI(I32x8 mask, F32x8 b, F32x8 a) { return blend(fromBits(mask), b, a); }
VYR_INLINE F32x8 join(__m128 lo, __m128 hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}
VYR_INLINE F64x4 joinRows(const uint64_t* a, const uint64_t* b) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(reinterpret_cast<const double*>(a))),
                                _mm_load_pd(reinterpret_cast<const double*>(b)), 1);
}
VYR_INLINE F32x8 joinRows(const uint32_t* a, const uint32_t* b) {
    return join(_mm_load_ps(reinterpret_cast<const float*>(a)),
                _mm_load_ps(reinterpret_cast<const float*>(b)));
}
VYR_INLINE float lane0(F32x8 v) { return _mm256_cvtss_f32(v); }
VYR_INLINE double lane0(F64x4 v) { return _mm256_cvtsd_f64(v); }

// Byte offsets of the remainder-factor rows of eight lanes whose remainders
// are given as 16 rho (0, 16 or 32): the four pair rows rho_{2i} + 4 rho_{2i+1}
// (16-byte rows) and the two lane rows rho_{4g} + 4 rho_{4g+1} + 16 rho_{4g+2}
// + 64 rho_{4g+3} (16-byte rows), without a per-lane gather.
constexpr int kPairRows = int(sizeof(rootsTables::PairFactors32) / 16);
constexpr int kLaneRows = int(sizeof(rootsTables::LaneFactors32) / 16);
struct FactorRows {
    int32_t pair[4];
    int32_t lane[2];
};
VYR_INLINE FactorRows factorRows(I32x8 rho16) {
    __m128i p = _mm_packs_epi32(rho16.lo, rho16.hi);                      // 8 x 16 rho
    __m128i pr = _mm_madd_epi16(p, _mm_setr_epi16(1, 4, 1, 4, 1, 4, 1, 4));  // 16 (rho + 4 rho')
    FactorRows f;
    f.pair[0] = _mm_cvtsi128_si32(pr);
    f.pair[1] = _mm_extract_epi32(pr, 1);
    f.pair[2] = _mm_extract_epi32(pr, 2);
    f.pair[3] = _mm_extract_epi32(pr, 3);
    f.lane[0] = f.pair[0] + 16 * f.pair[1];
    f.lane[1] = f.pair[2] + 16 * f.pair[3];
    // rho is 0, 1 or 2 for every exponent field, so the rows stay inside
    // the 11 pair rows and the 171 lane rows.
    for (int i = 0; i < 4; ++i) checkedIndex<kPairRows>(f.pair[i] >> 4);
    for (int i = 0; i < 2; ++i) checkedIndex<kLaneRows>(f.lane[i] >> 4);
    return f;
}

// ------------------------------------------------------------ single precision
// The decomposition of a normal magnitude a (or of 0): m in [1, 2), the
// remainder rho = E mod 3 as 16 rho, and the scale 2^k, k = floor((E - 127)/3).
struct Decomp32 {
    F32x8 m;
    I32x8 rho16;
    I32x8 scale;
};
template <class Blk>
VYR_INLINE Decomp32 decompose32(I32x8 a, const Blk& c) {
    Decomp32 d;
    d.m = fromBits((a & ibcast32(c.fracMask)) | ibcast32(c.one));
    // 128 E in the high half; u = floor(256 E / 3) in the high half.
    I32x8 u = mulHiU16(a & ibcast32(c.expMask), ibcast32(c.thirdMul));
    // u = 256 floor(E/3) + 0, 85 or 170: bits 4 and 5 hold E mod 3.
    d.rho16 = shiftRightLogical<16>(u) & ibcast32(c.remMask);
    // (u 2^15 + 0x2A600000) AND exponent mask: biased exponent floor(E/3) + 84,
    // plus one when E mod 3 is not 0.
    d.scale = add16(shiftRightLogical<1>(u), ibcast32(c.expOffset)) & ibcast32(c.expMask);
    return d;
}

template <int N>
VYR_INLINE F32x8 horner32(F32x8 m, const uint32_t* k) {
    F32x8 p = bcast32(k[0]) * m + bcast32(k[1]);
    _Pragma("GCC unroll 16") for (int i = 2; i < N; ++i) p = p * m + bcast32(k[i]);
    return p;
}
template <int N>
VYR_INLINE F64x4 horner64(F64x4 m, const uint64_t* k) {
    F64x4 p = bcast64(k[0]) * m + bcast64(k[1]);
    _Pragma("GCC unroll 16") for (int i = 2; i < N; ++i) p = p * m + bcast64(k[i]);
    return p;
}

// Fast formula (A11: Pa(m); A21: Pb(m - 1)), single precision throughout;
// every lane must be normal for the result to mean anything.  8 lanes.
template <int Acc>
VYR_INLINE F32x8 fast32(F32x8 x, const CbrtBlock32& c) {
    I32x8 b = bits(x);
    I32x8 a = b & ibcast32(c.absMask);
    I32x8 sigma = b & ibcast32(c.signMask);
    Decomp32 d = decompose32(a, c);
    F32x8 p;
    if constexpr (Acc == 11) {
        p = horner32<4>(d.m, c.fast);
    } else {
        F32x8 t = d.m - bcast32(c.oneF);  // exact
        p = horner32<8>(t, c.fast);
    }
    FactorRows rows = factorRows(d.rho16);
    const char* lane = reinterpret_cast<const char*>(c.lane.row);
    F32x8 f = joinRows(reinterpret_cast<const uint32_t*>(lane + rows.lane[0]),
                       reinterpret_cast<const uint32_t*>(lane + rows.lane[1]));
    p = p * f;
    return p * fromBits(d.scale | sigma);  // exact
}

// The special lanes of a single-precision block: magnitude below the
// smallest normal or above the largest finite.
template <class Blk>
VYR_INLINE uint32_t screen32(F32x8 x, const Blk& c) {
    I32x8 a = bits(x) & ibcast32(c.absMask);
    return moveMask(cmpLt(a, ibcast32(c.lowBound)) | cmpGt(a, ibcast32(c.highBound)));
}

// Careful formula, every input.  Each lane gets a value y (|x|, 0, |x| 2^126
// or 1.0) and a multiplier w (+-1, +-0, +-2^-42 or x), the polynomial
// `Deg` coefficients of `careful` runs in double on m of y, and
//   RootInDouble false: result = single(double(P G)) * (2^k w)
//   RootInDouble true:  c = (P G) * double(2^k w), result = single(c c)
template <int Deg, bool RootInDouble>
VYR_INLINE F32x8 careful32(F32x8 x, const CbrtBlock32& c) {
    I32x8 b = bits(x);
    I32x8 a = b & ibcast32(c.absMask);
    I32x8 sigma = b & ibcast32(c.signMask);
    I32x8 small = cmpLt(a, ibcast32(c.lowBound));  // zero or subnormal
    I32x8 zero = cmpEq(a, I32x8(0));
    I32x8 special = cmpGt(a, ibcast32(c.highBound));  // infinity or NaN
    F32x8 one = bcast32(c.oneF);

    // Only the small lanes are scaled (exact), so no other lane can overflow.
    F32x8 yScaled = fromBits(a & small) * bcast32(c.subScale);
    F32x8 y = selectI(small, yScaled, fromBits(a));
    y = selectI(special, one, y);
    F32x8 w = fromBits(bits(one) | sigma);
    w = selectI(small, fromBits(ibcast32(c.subUnscale) | sigma), w);
    w = selectI(zero, fromBits(sigma), w);
    w = selectI(special, x, w);

    Decomp32 d = decompose32(bits(y), c);
    FactorRows rows = factorRows(d.rho16);
    const char* pair = reinterpret_cast<const char*>(c.pair.row);
    F64x4 g0 = joinRows(reinterpret_cast<const uint64_t*>(pair + rows.pair[0]),
                        reinterpret_cast<const uint64_t*>(pair + rows.pair[1]));
    F64x4 g1 = joinRows(reinterpret_cast<const uint64_t*>(pair + rows.pair[2]),
                        reinterpret_cast<const uint64_t*>(pair + rows.pair[3]));
    F64x4 m0 = toF64(_mm256_castps256_ps128(d.m));  // exact
    F64x4 m1 = toF64(_mm256_extractf128_ps(d.m, 1));
    F64x4 p0 = horner64<Deg>(m0, c.careful);
    F64x4 p1 = horner64<Deg>(m1, c.careful);
    F32x8 z = fromBits(d.scale) * w;  // exact for numbers; a NaN w comes back quiet
    if constexpr (!RootInDouble) {
        F32x8 v = join(toF32(p0 * g0), toF32(p1 * g1));
        return v * z;
    } else {
        F64x4 c0 = (p0 * g0) * toF64(_mm256_castps256_ps128(z));
        F64x4 c1 = (p1 * g1) * toF64(_mm256_extractf128_ps(z, 1));
        return join(toF32(c0 * c0), toF32(c1 * c1));
    }
}

// The single-precision frame of cube root and power two-thirds: blocks of
// eight, the fast formula for blocks without a special element and the
// careful formula for every element of a block that holds one (A11, A21),
// the careful formula everywhere (A24); leftovers one at a time.  Square
// set: every root is squared before it is stored (power two-thirds A11
// and A21; A24 squares inside its own careful formula).
template <const CbrtBlock32* (*Blk)(), int Acc, bool Square, int CarefulDeg, bool RootInDouble>
struct Cbrt32Kernel : FrameDefaults<Cbrt32Kernel<Blk, Acc, Square, CarefulDeg, RootInDouble>> {
    using K = Cbrt32Kernel;
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static F32x8 finish(F32x8 root) {
        if constexpr (Square) return root * root;
        else return root;
    }
    VYR_INLINE static F32x8 carefulBlock(F32x8 x) {
        return finish(careful32<CarefulDeg, RootInDouble>(x, *Blk()));
    }
    VYR_INLINE static uint32_t computeOne(F32x8 x, F32x8* r) {
        const CbrtBlock32& c = *Blk();
        if constexpr (Acc == 24) {
            *r = carefulBlock(x);
            return 0;
        } else {
            *r = finish(fast32<Acc>(x, c));
            return screen32(x, c);
        }
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return computeOne(x[0][0], &r[0][0]); }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        F32x8 v;
        uint32_t special = computeOne(F32x8(x[0]), &v) & 1u;
        *r = lane0(v);
        return special != 0;
    }
    static VyrStatus special(const float* x, float* r) {
        *r = lane0(carefulBlock(F32x8(*x)));
        return vyrOk;
    }
    // A block with a special element: the fast results are dropped and the
    // whole block goes through the careful formula.
    template <class TS_, class TD_, int B_>
    static void onMarked(Call<K>&, uint32_t, int32_t, TS_ (*in)[B_], TD_ (*out)[B_]) {
        carefulBlock(F32x8::load(in[0])).store(out[0]);
    }
};

// ------------------------------------------------------------ double precision
// Steps 1 to 8 of the kernels, for a finite nonzero normal x: t, the
// tabulated root times the scale (H) and, when wanted, the rest (L).
// Dir +1: scale 2^(q - 341) (cube root); -1: 2^(341 - q) (reciprocal).
template <int Dir, bool WantLo>
VYR_INLINE void reduce64(double x, const CbrtBlock64& c, double* t, double* H, double* L) {
    uint64_t X = bitsOf(x);
    uint64_t j = (X >> 47) & 31;
    double C = f64bits((X & c.centreMask) | c.centreOffset);  // -c_j
    double M = f64bits((X & c.fracMask) | c.minusOne);       // -m
    double d = M - C;                                         // c_j - m, exact
    *t = f64bits(c.recip.v[checkedIndex<32>(j)]) * d;                           // (m - c_j)/c_j
    uint64_t E = (X >> 52) & c.expMask;
    uint64_t q = (E * c.thirdMul) >> 14;  // floor(E/3)
    uint64_t r = E - 3 * q;
    uint64_t sb = ((X >> 52) & c.signBit) | c.scaleBias;
    sb = Dir > 0 ? sb + q : sb - q;
    double s = f64bits(sb << 52);
    *H = f64bits(c.value.v[checkedIndex<3>(r)][j]) * s;  // exact
    if constexpr (WantLo) *L = f64bits(c.valueLo.v[r][j]) * s;  // exact
}

template <int N>
VYR_INLINE double hornerS(double t, const uint64_t* k) {
    double p = f64bits(k[0]) * t + f64bits(k[1]);
    for (int i = 2; i < N; ++i) p = p * t + f64bits(k[i]);
    return p;
}

// The four 32-bit lanes of v, indices into a table of Rows entries.
template <int Rows>
VYR_INLINE void lanes4(__m128i v, uint32_t out[4]) {
    const uint64_t q0 = uint64_t(_mm_cvtsi128_si64(v)), q1 = uint64_t(_mm_extract_epi64(v, 1));
    out[0] = uint32_t(q0), out[1] = uint32_t(q0 >> 32), out[2] = uint32_t(q1), out[3] = uint32_t(q1 >> 32);
    for (int i = 0; i < 4; ++i) checkedIndex<Rows>(out[i]);
}

// The same for four lanes; the table reads are one lane at a time.
template <int Dir, bool WantLo>
VYR_INLINE void reduce64(F64x4 x, const CbrtBlock64& c, F64x4* t, F64x4* H, F64x4* L) {
    __m128i h = highWords(x);
    __m128i j = _mm_and_si128(_mm_srli_epi32(h, 15), _mm_set1_epi32(31));
    __m128i hs = _mm_srli_epi32(h, 20);
    __m128i E = _mm_and_si128(hs, _mm_set1_epi32(int32_t(c.expMask)));
    __m128i q = _mm_srli_epi32(_mm_mullo_epi32(E, _mm_set1_epi32(int32_t(c.thirdMul))), 14);
    __m128i r = _mm_sub_epi32(E, _mm_add_epi32(q, _mm_add_epi32(q, q)));
    __m128i idx = _mm_add_epi32(_mm_slli_epi32(r, 5), j);
    __m128i sb = _mm_or_si128(_mm_and_si128(hs, _mm_set1_epi32(int32_t(c.signBit))),
                              _mm_set1_epi32(int32_t(c.scaleBias)));
    sb = Dir > 0 ? _mm_add_epi32(sb, q) : _mm_sub_epi32(sb, q);
    sb = _mm_slli_epi32(sb, 20);  // high words of s; low words zero
    __m128i zero = _mm_setzero_si128();
    F64x4 s = _mm256_castsi256_pd(_mm256_insertf128_si256(
        _mm256_castsi128_si256(_mm_unpacklo_epi32(zero, sb)), _mm_unpackhi_epi32(zero, sb), 1));

    // The indices leave their registers two at a time (64-bit moves).
    uint32_t jj[4], ii[4];
    lanes4<32>(j, jj);        // five fraction bits
    lanes4<3 * 32>(idx, ii);  // E mod 3 is 0, 1 or 2 for every E below 2048
    const double* rt = reinterpret_cast<const double*>(c.recip.v);
    const double* vt = reinterpret_cast<const double*>(c.value.v);
    F64x4 R = _mm256_set_pd(rt[jj[3]], rt[jj[2]], rt[jj[1]], rt[jj[0]]);
    F64x4 V = _mm256_set_pd(vt[ii[3]], vt[ii[2]], vt[ii[1]], vt[ii[0]]);

    F64x4 C = (x & bcast64(c.centreMask)) | bcast64(c.centreOffset);
    F64x4 M = (x & bcast64(c.fracMask)) | bcast64(c.minusOne);
    F64x4 d = M - C;
    *t = R * d;
    *H = V * s;
    if constexpr (WantLo) {
        const double* lt = reinterpret_cast<const double*>(c.valueLo.v);
        F64x4 Lt = _mm256_set_pd(lt[ii[3]], lt[ii[2]], lt[ii[1]], lt[ii[0]]);
        *L = Lt * s;
    }
}

// The ordinary lanes of four doubles: exponent field 1 to 2046.  Returns
// the mask of the others.
VYR_INLINE uint32_t screen64(F64x4 x) {
    __m128i h = highWords(x);
    __m128i g = _mm_and_si128(_mm_sub_epi32(_mm_and_si128(h, _mm_set1_epi32(0x7FF00000)),
                                            _mm_set1_epi32(0x00100000)),
                              _mm_set1_epi32(0x7FF00000));
    __m128i v = _mm_sub_epi32(g, _mm_set1_epi32(0x7FE00000));
    return ~uint32_t(_mm_movemask_ps(_mm_castsi128_ps(v))) & 0xFu;
}
VYR_INLINE bool ordinary64(double x) {
    uint32_t h = highWord(x);
    uint32_t g = ((h & 0x7FF00000u) - 0x00100000u) & 0x7FF00000u;
    return int32_t(g - 0x7FE00000u) < 0;
}

// cbrtCore_64f (A26, A50): Q(t) of degree 6, result Q (H t) + H.
template <class V>
VYR_INLINE V cbrtCore64(V x, const CbrtBlock64& c) {
    V t, H, L;
    reduce64<+1, false>(x, c, &t, &H, &L);
    V Q;
    if constexpr (sizeof(V) == 8) Q = hornerS<6>(t, c.coef);
    else Q = horner64<6>(t, c.coef);
    return Q * (H * t) + H;
}

// cbrtCoreA53_64f: the binomial series of degree 8 and the low part of the
// table, result (Q (H t) + L) + H.
template <class V>
VYR_INLINE V cbrtCoreA53(V x, const CbrtBlock64& c) {
    V t, H, L;
    reduce64<+1, true>(x, c, &t, &H, &L);
    V Q;
    if constexpr (sizeof(V) == 8) Q = hornerS<8>(t, c.coef);
    else Q = horner64<8>(t, c.coef);
    return (Q * (H * t) + L) + H;
}

// pow2o3Core_64f: the A53 root as an unevaluated sum H + l, renormalised to
// S + e, and squared exactly through a split of S into 26 bits and the rest.
template <class V>
VYR_INLINE V pow2o3Core64(V x, const CbrtBlock64& c) {
    V t, H, L;
    reduce64<+1, true>(x, c, &t, &H, &L);
    V Q;
    if constexpr (sizeof(V) == 8) Q = hornerS<8>(t, c.coef);
    else Q = horner64<8>(t, c.coef);
    V l = Q * (H * t) + L;
    V S = l + H;
    V e = ((H - S) + l) + (H - (S + (H - S)));  // S + e = H + l exactly
    V Sh;
    if constexpr (sizeof(V) == 8) Sh = f64bits(bitsOf(S) & c.splitMask);
    else Sh = S & bcast64(c.splitMask);
    V lam = e + (S - Sh);  // S - Sh is exact
    return (((Sh + lam) * lam) + lam * Sh) + Sh * Sh;  // Sh Sh is exact
}

// cbrtSpecialElem_64f / cbrtSpecialElemA53_64f, squared or not.
enum class Kernel64 { Core, CoreA53, Pow2o3 };
template <Kernel64 Kn>
VYR_INLINE double core64(double x, const CbrtBlock64& c) {
    if constexpr (Kn == Kernel64::Core) return cbrtCore64(x, c);
    else if constexpr (Kn == Kernel64::CoreA53) return cbrtCoreA53(x, c);
    else return pow2o3Core64(x, c);
}
template <Kernel64 Kn>
VYR_INLINE F64x4 core64(F64x4 x, const CbrtBlock64& c) {
    if constexpr (Kn == Kernel64::Core) return cbrtCore64(x, c);
    else if constexpr (Kn == Kernel64::CoreA53) return cbrtCoreA53(x, c);
    else return pow2o3Core64(x, c);
}

// The element routine of the cube root: infinities and NaNs x + x, zeros
// themselves, subnormals scaled by 2^996 and the root by 2^-332 (both
// exact).
template <Kernel64 Kn>
__attribute__((noinline)) double cbrtSpecialElem64(const double* px, const CbrtBlock64& c) {
    double x = *px;
    uint64_t X = bitsOf(x);
    uint64_t E = (X >> 52) & 0x7FF;
    if (E == 0x7FF) return x + x;
    if (E == 0 && (X & 0x7FFFFFFFFFFFFFFFull) == 0) return x;
    if (E == 0) return core64<Kn>(x * f64bits(c.subScale), c) * f64bits(c.subUnscale);
    return core64<Kn>(x, c);
}

// pow2o3SpecialElem_64f: x x for infinities and NaNs, +0 for zeros, and a
// subnormal's power scaled back by 2^-332 twice.
inline __attribute__((noinline)) double pow2o3SpecialElem64(const double* px, const CbrtBlock64& c) {
    double x = *px;
    uint64_t X = bitsOf(x);
    uint64_t E = (X >> 52) & 0x7FF;
    if (E == 0x7FF) return x * x;
    if ((X & 0x7FFFFFFFFFFFFFFFull) == 0) return 0.0;
    if (E == 0) {
        double p = pow2o3Core64(x * f64bits(c.subScale), c);
        p = p * f64bits(c.subUnscale);
        return p * f64bits(c.subUnscale);
    }
    return pow2o3Core64(x, c);
}

// The double-precision frame of cube root and power two-thirds: ordinary
// elements by the vector form of the kernel (each lane the same operations
// as the scalar kernel, so results do not depend on position), the others
// through the element routine.  Square: the root is squared before it is
// stored (power two-thirds A26).
template <const CbrtBlock64* (*Blk)(), Kernel64 Kn, bool Square>
struct Cbrt64Kernel : FrameDefaults<Cbrt64Kernel<Blk, Kn, Square>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = Lanes<F64x4, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    template <class V>
    VYR_INLINE static V finish(V root) {
        if constexpr (Square) return root * root;
        else return root;
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        F64x4 v = x[0][0];
        r[0][0] = finish(core64<Kn>(v, *Blk()));
        return screen64(v);
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        if (!ordinary64(*x)) return true;
        *r = finish(core64<Kn>(*x, *Blk()));
        return false;
    }
    static VyrStatus special(const double* x, double* r) {
        if constexpr (Kn == Kernel64::Pow2o3) *r = pow2o3SpecialElem64(x, *Blk());
        else *r = finish(cbrtSpecialElem64<Kn>(x, *Blk()));
        return vyrOk;
    }
};

}  // namespace vyr::cbrt

#endif
