// Square root over doubles, A26, A50, A53.
//
// Positive normal x = v * 2^(2q), v in [1, 4): the single-precision
// estimate of 1/sqrt(v), scaled by 2^-q, seeds y ~ 1/sqrt(x) to about 12
// bits; with t = 1 - y^2 x, sqrt(x) = x y (1 - t)^(-1/2) and a short
// polynomial in t finishes.  No division, no square-root instruction.
#include <type_traits>

#include "arith/sqrt_common.h"
#include "arith/elementwise_common.h"
#include "kernel/frame_paired.h"

namespace vyr::arith_sqrt {
namespace {

struct A26 {};
struct A50 {};
struct A53 {};

namespace seed64 {
const uint64_t kLowExpFrac = 0x001FFFFFFFFFFFFFull;  // lowest exponent bit and fraction
const uint64_t kExpField = 0x7FF0000000000000ull;
const uint64_t kLowExpBit = 0x0010000000000000ull;
const uint64_t kSingleExp = 0x07F0000000000000ull;   // >> 29: exponent field 127 of a single
const uint64_t kScaleBase = 0xBFD0000000000000ull;
const uint64_t kHead27 = 0xFFFFFFFFF8000000ull;      // x with 27 fraction bits cleared
const double kOne = 0x1p0;
const uint64_t kQuietNaN = 0x7FF8000000000000ull;  // the stand-in of a flagged lane
const uint64_t kSeedBits = 0x001FFFFFE0000000ull;   // lowest exponent bit, 23 leading fraction bits
const double kTwo = 0x1p1;
const uint32_t kEvenBase = 0xBFE00000u;              // kScaleBase's high word + 0x00100000
const uint32_t kEvenExpField = 0x7FE00000u;          // the exponent field without its lowest bit
const uint32_t kSingleExpOne = 0x00800000u;          // the lowest exponent bit of a single
}  // namespace seed64

// Near the Taylor coefficients 1, 1/2, 3/8 (A26) and 1/2, 3/8, 5/16,
// 35/128 (A50, A53) of (1 - t)^(-1/2).
namespace poly26 {
const double c0 = 0x1.fffffffffff4fp-1;  // 0.9999999999999803 (0x3FEFFFFFFFFFFF4F)
const double c1 = 0x1.000004379adb7p-1;  // 0.5000001256825531 (0x3FE000004379ADB7)
const double c2 = 0x1.80000c4cd9197p-2;  // 0.37500018328707924 (0x3FD80000C4CD9197)
}  // namespace poly26
namespace poly50 {
const double c1 = 0x1.ffffffffffe71p-2;  // 0.49999999999997785 (0x3FDFFFFFFFFFFE71)
const double c2 = 0x1.80000000000f6p-2;  // 0.37500000000001366 (0x3FD80000000000F6)
const double c3 = 0x1.40000b13001d9p-2;  // 0.31250016501874495 (0x3FD40000B13001D9)
const double c4 = 0x1.1800032338cbbp-2;  // 0.27343754675366555 (0x3FD1800032338CBB)
}  // namespace poly50

// y = est(v) * s for four doubles: v from the double X in the double
// domain (below), and s with the low word 0 and the high word (0xBFD00000 +
// (NOT h AND 0x00100000) - (h AND 0x7FF00000)) >> 1, on the four high words
// in one register (the 64-bit sum is a multiple of 2^52, so its shift moves
// nothing into the low word).
// The high words of the seed's masks and offsets, read from memory so that
// the loop takes them as operands rather than building them anew.
struct SeedWords {
    alignas(16) uint32_t lowExpBit[4], evenBase[4], evenExpField[4], singleExpOne[4];
};
#define VYR_X4(v) {v, v, v, v}
alignas(64) const SeedWords kSeedWords = {VYR_X4(uint32_t(seed64::kLowExpBit >> 32)), VYR_X4(seed64::kEvenBase),
                                          VYR_X4(seed64::kEvenExpField), VYR_X4(seed64::kSingleExpOne)};
#undef VYR_X4
// (A load the compiler cannot see through: a known constant would be built
// from immediates again in every iteration once the registers run short.)
VYR_INLINE __m128i seedWord(const uint32_t (&w)[4]) {
    __m128i r;
    __asm__("vmovdqa %1, %0" : "=x"(r) : "m"(w));
    return r;
}

VYR_INLINE F64x4 seed(F64x4 x) {
    const SeedWords& W = kSeedWords;
    // v in the double domain: X AND 0x001FFFFFE0000000 keeps the lowest
    // exponent bit and the 23 leading fraction bits; the exclusive or with
    // the pattern of 1.0 gives the exponent field 0x3FE for an odd biased
    // exponent and 0x3FF for an even one, so twice that double is v itself,
    // [1, 2) or [2, 4), with 24 significant bits: the doubling and the
    // narrowing are exact and raise nothing.
    const F64x4 vd = ((x & F64x4::fromBits(seed64::kSeedBits)) ^ F64x4(seed64::kOne)) * F64x4(seed64::kTwo);
    const F64x4 y0 = toF64(_mm_rsqrt_ps(toF32(vd)));
    // The high word of s: 0xBFD00000 + (NOT h AND 0x00100000) - (h AND
    // 0x7FF00000) is 0xBFE00000 less the exponent field rounded up to even,
    // (h + 0x00100000) AND 0x7FE00000 (for a positive normal x, h + 0x00100000
    // stays below 2^31).
    const __m128i h = highWords(x);
    const __m128i sh = _mm_srli_epi32(
        _mm_sub_epi32(seedWord(W.evenBase),
                      _mm_and_si128(_mm_add_epi32(h, seedWord(W.lowExpBit)), seedWord(W.evenExpField))),
        1);
    const __m128i z = _mm_setzero_si128();
    const F64x4 s = _mm256_castsi256_pd(
        _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, sh)), _mm_unpackhi_epi32(z, sh), 1));
    return y0 * s;
}
VYR_INLINE double seed(double x) {
    const uint64_t X = bitsOf(x);
    const uint64_t notLow = ~X & seed64::kLowExpBit;
    const uint32_t v = uint32_t(((X & seed64::kLowExpFrac) >> 29) | ((notLow + seed64::kSingleExp) >> 29));
    const double y0 = double(rsqrtEstimate(f32bits(v)));
    const uint64_t s = ((seed64::kScaleBase + notLow) - (X & seed64::kExpField)) >> 1;
    return y0 * f64bits(s);
}

template <class V>
VYR_INLINE V head27(V x);
template <>
VYR_INLINE F64x4 head27(F64x4 x) { return x & F64x4::fromBits(seed64::kHead27); }
template <>
VYR_INLINE double head27(double x) { return f64bits(bitsOf(x) & seed64::kHead27); }

// (x p) y.  From 2^1023 on it is formed a quarter at a time,
// ((x/4) p) y * 4: scaling by a power of two far from both ends of the range
// rounds alike, so the bits are the same, but x p cannot overflow: p is
// rounded the caller's way and can exceed 1, and rounded up at the largest
// doubles x p would reach +inf.  Blocks without such a lane keep the plain
// products; the other lanes of a block that has one scale by 1, which is
// exact and raises nothing of its own.  Under flush-to-zero or
// denormals-are-zero (Scaled false) those doubles take the element routine
// and the products stay as they are.
template <bool Scaled>
VYR_INLINE F64x4 scaledRoot(F64x4 x, F64x4 p, F64x4 y) {
    if constexpr (!Scaled) return (x * p) * y;
    const F64x4 big = cmpGeOQ(x, F64x4(0x1p1023));
    if (moveMask(big) == 0) return (x * p) * y;
    const F64x4 one(seed64::kOne);
    const F64x4 down = (big & F64x4(0x1p-2)) | andNot(big, one), up = (big & F64x4(0x1p2)) | andNot(big, one);
    return (((x * down) * p) * y) * up;
}
template <bool Scaled>
VYR_INLINE double scaledRoot(double x, double p, double y) {
    if (Scaled && highWord(x) - 0x7FE00000u < 0x7FF00000u - 0x7FE00000u)  // 2^1023 <= x < inf, no compare flag
        return (((x * 0x1p-2) * p) * y) * 0x1p2;
    return (x * p) * y;
}

template <bool Scaled, class V>
VYR_INLINE V rootFormula(V x, V xs, A26) {
    const V y = seed(xs);
    const V t = V(seed64::kOne) - (y * y) * x;
    const V p = V(poly26::c0) + t * (V(poly26::c1) + t * V(poly26::c2));
    return scaledRoot<Scaled>(x, p, y);
}
template <bool Scaled, class V>
VYR_INLINE V rootFormula(V x, V xs, A50) {
    const V y = seed(xs);
    const V t = V(seed64::kOne) - (y * y) * x;
    const V p = V(seed64::kOne) +
                t * (V(poly50::c1) + t * (V(poly50::c2) + t * (V(poly50::c3) + t * V(poly50::c4))));
    return scaledRoot<Scaled>(x, p, y);
}
// x = xh + xl with xh of at most 26 significant bits: y*xh and w = y*y
// (y has at most 24 bits) are exact, so the roundings fall on small terms.
template <bool Scaled, class V>
VYR_INLINE V rootFormula(V x, V xs, A53) {
    const V y = seed(xs);
    const V xh = head27(x);
    const V xl = x - xh;
    const V w = y * y;
    const V t = (V(seed64::kOne) - w * xh) - w * xl;
    const V q = (V(poly50::c1) + t * (V(poly50::c2) + t * (V(poly50::c3) + t * V(poly50::c4)))) * t;
    return y * xh + (y * xl + x * (q * y));
}

// The plain products of rootFormula on N vectors at once, step by step, so
// that the N chains are interleaved in the instruction stream and overlap:
// each lane takes exactly the operations of rootFormula<false>.  Only v is
// formed otherwise, with the same bits: ((X AND 0x001FFFFFE0000000) XOR 1.0)
// is v/2 for an odd biased exponent and v for an even one, with 24
// significant bits, so its narrowing is exact, and adding 2^23 to the
// single's pattern (the exponent field 0x7E or 0x7F, raised by one)
// doubles it.
#define VYR_EACH(k) _Pragma("GCC unroll 4") for (int k = 0; k < N; ++k)
template <int N>
VYR_INLINE void seedsSideBySide(const F64x4* x, F64x4* y0, F64x4* s) {
    const SeedWords& W = kSeedWords;
    F64x4 vd[N];
    __m128i v[N], h[N], sh[N];
    VYR_EACH(k) vd[k] = x[k] & F64x4::fromBits(seed64::kSeedBits);
    VYR_EACH(k) vd[k] = vd[k] ^ F64x4(seed64::kOne);
    VYR_EACH(k) v[k] = _mm_add_epi32(_mm_castps_si128(toF32(vd[k])), seedWord(W.singleExpOne));
    VYR_EACH(k) y0[k] = toF64(_mm_rsqrt_ps(_mm_castsi128_ps(v[k])));
    VYR_EACH(k) h[k] = highWords(x[k]);
    VYR_EACH(k) sh[k] = _mm_and_si128(_mm_add_epi32(h[k], seedWord(W.lowExpBit)), seedWord(W.evenExpField));
    VYR_EACH(k) sh[k] = _mm_srli_epi32(_mm_sub_epi32(seedWord(W.evenBase), sh[k]), 1);
    VYR_EACH(k) {
        const __m128i z = _mm_setzero_si128();
        s[k] = _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, sh[k])),
                                                           _mm_unpackhi_epi32(z, sh[k]), 1));
    }
}
// y and t = 1 - (y*y)*x for N vectors.
template <int N>
VYR_INLINE void residualsSideBySide(const F64x4* x, F64x4* y, F64x4* t) {
    F64x4 y0[N], s[N];
    seedsSideBySide<N>(x, y0, s);
    VYR_EACH(k) y[k] = y0[k] * s[k];
    VYR_EACH(k) t[k] = y[k] * y[k];
    VYR_EACH(k) t[k] = t[k] * x[k];
    VYR_EACH(k) t[k] = F64x4(seed64::kOne) - t[k];
}
// One Horner step over N vectors: p = c + t*p, the product taken first.
template <int N>
VYR_INLINE void hornerStep(const F64x4* t, F64x4* p, double c) {
    VYR_EACH(k) p[k] = t[k] * p[k];
    VYR_EACH(k) p[k] = F64x4(c) + p[k];
}
// r = (x*P(t))*y with P's coefficients given from the highest degree down.
template <int N, class... C>
VYR_INLINE void rootsByHorner(const F64x4* x, F64x4* r, double top, C... lower) {
    F64x4 y[N], t[N], p[N];
    residualsSideBySide<N>(x, y, t);
    VYR_EACH(k) p[k] = F64x4(top);
    (hornerStep<N>(t, p, lower), ...);
    VYR_EACH(k) p[k] = x[k] * p[k];
    VYR_EACH(k) r[k] = p[k] * y[k];
}
template <int N>
VYR_INLINE void rootsSideBySide(const F64x4* x, F64x4* r, A26) {
    rootsByHorner<N>(x, r, poly26::c2, poly26::c1, poly26::c0);
}
template <int N>
VYR_INLINE void rootsSideBySide(const F64x4* x, F64x4* r, A50) {
    rootsByHorner<N>(x, r, poly50::c4, poly50::c3, poly50::c2, poly50::c1, seed64::kOne);
}
#undef VYR_EACH

// All ones on the flagged lanes.
// One 32-bit flag per double, in lane order.
template <class Acc, bool NoSubnormals>
VYR_INLINE __m128i screenWords(__m128i h) {
    const int32_t bound = NoSubnormals ? screen::kBound64NoSubnormals : screen::kBound64;
    const __m128i t = _mm_sub_epi32(h, _mm_set1_epi32(screen::kBias64));
    __m128i m = _mm_cmpgt_epi32(t, _mm_set1_epi32(bound));
    if constexpr (NoSubnormals && std::is_same<Acc, A53>::value)
        m = _mm_or_si128(m, _mm_cmplt_epi32(t, _mm_set1_epi32(screen::kLow64NoSubnormals)));
    return m;
}
// High words from 0x7FE00000 up: x >= 2^1023 for a positive normal x; with
// the screen's bias, the words above this bound are those flagged and those.
const int32_t kBound64Fast = int32_t(0x7FDFFFFFu - 0x80100000u);  // -3145729
template <class Acc, bool NoSubnormals>
VYR_INLINE bool screenOne(double x) {
    const int32_t bound = NoSubnormals ? screen::kBound64NoSubnormals : screen::kBound64;
    const int32_t t = int32_t(highWord(x) - uint32_t(screen::kBias64));
    return t > bound || (NoSubnormals && std::is_same<Acc, A53>::value && t < screen::kLow64NoSubnormals);
}

template <class Acc, bool NoSubnormals>
struct Sqrt64 : FrameDefaults<Sqrt64<Acc, NoSubnormals>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = arith::Block<F64x4, 2>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // A flagged lane's result comes from the element routine.  In its place
    // the seed is taken from 1.0 and the formula runs on a quiet NaN, so
    // nothing on that lane raises a flag of its own (the seed of a zero, an
    // infinity or a negative number would square to an underflow or an
    // overflow, and under flush-to-zero the top binades' products overflow).
    VYR_INLINE static F64x4 lane(F64x4 x, F64x4 m, Acc) {
        const F64x4 xs = select(m, F64x4(seed64::kOne), x);
        return rootFormula<!NoSubnormals>(select(m, F64x4::fromBits(seed64::kQuietNaN), x), xs, Acc{});
    }
    // The screen comes first: a block without a flagged lane (the usual
    // case) runs the formula on its inputs as they are.  In A26 and A50 one
    // test serves that block: no flagged lane and, where the top binade
    // takes the scaled products, no lane there either (a lane that passes
    // the screen is a positive normal double, so x >= 2^1023 is its high
    // word above 0x7FDFFFFF); such a block takes the plain products, which
    // is what scaledRoot gives it, side by side.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m128i h0 = highWords(x[0][0]), h1 = highWords(x[0][1]);
        const __m128i w0 = screenWords<Acc, NoSubnormals>(h0);
        const __m128i w1 = screenWords<Acc, NoSubnormals>(h1);
        __m128i any;
        if constexpr (!NoSubnormals && !std::is_same<Acc, A53>::value) {
            // Flagged or x >= 2^1023 in one compare: the passing high words
            // 0x00100000 to 0x7FDFFFFF are, less the bias, the signed words up
            // to 0xFFCFFFFF.
            const __m128i bias = _mm_set1_epi32(screen::kBias64), top = _mm_set1_epi32(kBound64Fast);
            any = _mm_or_si128(_mm_cmpgt_epi32(_mm_sub_epi32(h0, bias), top),
                               _mm_cmpgt_epi32(_mm_sub_epi32(h1, bias), top));
        } else {
            any = _mm_or_si128(w0, w1);
        }
        if (__builtin_expect(_mm_movemask_ps(_mm_castsi128_ps(any)) == 0, 1)) {
            if constexpr (std::is_same<Acc, A53>::value) {
                r[0][0] = rootFormula<false>(x[0][0], x[0][0], Acc{});
                r[0][1] = rootFormula<false>(x[0][1], x[0][1], Acc{});
            } else {
                const F64x4 xs[2] = {x[0][0], x[0][1]};
                F64x4 rs[2];
                rootsSideBySide<2>(xs, rs, Acc{});
                r[0][0] = rs[0];
                r[0][1] = rs[1];
            }
            return 0;
        }
        const F64x4 m0 = widenMask(w0), m1 = widenMask(w1);
        const uint32_t mask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(w0))) |
                              uint32_t(_mm_movemask_ps(_mm_castsi128_ps(w1))) << 4;
        if (mask == 0) {
            r[0][0] = rootFormula<!NoSubnormals>(x[0][0], x[0][0], Acc{});
            r[0][1] = rootFormula<!NoSubnormals>(x[0][1], x[0][1], Acc{});
        } else {
            r[0][0] = lane(x[0][0], m0, Acc{});
            r[0][1] = lane(x[0][1], m1, Acc{});
        }
        return mask;
    }
    // Two blocks side by side (runUnaryPaired): when neither has a lane
    // that takes more than the plain formula, their four vectors go through
    // it together; otherwise each block is computed as compute() does.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        if constexpr (!NoSubnormals && !std::is_same<Acc, A53>::value) {
            const __m128i bias = _mm_set1_epi32(screen::kBias64), top = _mm_set1_epi32(kBound64Fast);
            const __m128i any = _mm_or_si128(
                _mm_or_si128(_mm_cmpgt_epi32(_mm_sub_epi32(highWords(x[0][0]), bias), top),
                             _mm_cmpgt_epi32(_mm_sub_epi32(highWords(x[0][1]), bias), top)),
                _mm_or_si128(_mm_cmpgt_epi32(_mm_sub_epi32(highWords(x[1][0]), bias), top),
                             _mm_cmpgt_epi32(_mm_sub_epi32(highWords(x[1][1]), bias), top)));
            if (__builtin_expect(_mm_movemask_ps(_mm_castsi128_ps(any)) == 0, 1)) {
                const F64x4 xs[4] = {x[0][0], x[0][1], x[1][0], x[1][1]};
                F64x4 rs[4];
                rootsSideBySide<4>(xs, rs, Acc{});
                r[0][0] = rs[0];
                r[0][1] = rs[1];
                r[1][0] = rs[2];
                r[1][1] = rs[3];
                m[0] = m[1] = 0;
                return;
            }
        }
        m[0] = compute(&x[0], &r[0]);
        m[1] = compute(&x[1], &r[1]);
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const bool flagged = screenOne<Acc, NoSubnormals>(x[0]);
        r[0] = rootFormula<!NoSubnormals>(select(flagged, f64bits(seed64::kQuietNaN), x[0]),
                                          select(flagged, seed64::kOne, x[0]), Acc{});
        return flagged;
    }
    static VyrStatus special(const TS* x, TD* r) { return sqrtSpecialElem_64f(x, r); }
};

// Under flush-to-zero or denormals-are-zero the top binades (and the bottom
// ones in A53) go to the element routine (see screen); the default mode
// takes the screen as it is.
template <class Acc>
VyrStatus runSqrt64(const double* pSrc, double* pDst, int32_t len) {
    using Plain = Sqrt64<Acc, false>;
    if (subnormalsLost()) return runUnaryAs<Sqrt64<Acc, true>, Plain>(pSrc, pDst, len);
    if constexpr (std::is_same<Acc, A53>::value) return runUnary<Plain>(pSrc, pDst, len);
    else return runUnaryPaired<Plain>(pSrc, pDst, len);
}

}  // namespace
}  // namespace vyr::arith_sqrt

using namespace vyr::arith_sqrt;

VYR_IMPL(Sqrt_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runSqrt64<A26>(pSrc, pDst, len);
}
VYR_IMPL(Sqrt_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runSqrt64<A50>(pSrc, pDst, len);
}
VYR_IMPL(Sqrt_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runSqrt64<A53>(pSrc, pDst, len);
}
