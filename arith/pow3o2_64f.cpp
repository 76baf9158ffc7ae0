// Power three-halves, double precision: vyrsPow3o2_64f_A26, _A50, _A53.
//
// The seed is the single-precision reciprocal-square-root estimate of the
// top 23 fraction bits of x (with 1.f or 2 1.f so that x = v 2^(2q)),
// rebiased to double and scaled by 2^(-q): about 12 good bits.  Then
//   A26: a degree-4 series in eps = x y0^2 - 1 gives s = sqrt(x); s s s;
//   A50: x = xh + xl, a degree-5 series, s summed from its parts; s x;
//   A53: y0 cut to 11 bits, the same series, m^2 x^(-1/2) for the
//        significand m from split products, scaled twice by 2^e of x.
// A negative argument gives the default NaN and is reported with status 19.
#include "arith/pow3o2_common.h"

namespace vyr::pow3o2 {

struct Pow3o2Block64 {
    uint64_t zero;             // 0.0
    uint32_t seedWords[6];     // 0x00FFFFFF, 0x00800000, 0x3F800000, 0x00100000, 0xFFE00000, 0x57F00000
    uint32_t screenOffset;     // 0x80100000 (A50, A53)
    uint32_t screenBound;      // 0xFFDFFFFF (A50, A53)
    uint64_t highMask;         // 0xFFFFFFFF00000000
    uint64_t one;              // 1.0
    uint64_t c[5];             // c5 (A50, A53; zero in A26), c4, c3, c2, c1
    uint64_t inf;              // 0x7FF0000000000000
    uint64_t defaultNan;       // 0xFFF8000000000000
    uint64_t subScale;         // 2^54
    uint64_t subUnscale;       // 2^27
    uint64_t signMask;         // 0x8000000000000000 (A50, A53)
    uint64_t splitHigh;        // 0xFFFFFFFF00000000 (A53)
    uint64_t splitY;           // 0xFFFFFC0000000000 (A53)
    uint64_t fracMask;         // 0x000FFFFFFFFFFFFF (A53)
    uint64_t signExpMask;      // 0xFFF0000000000000 (A53)
};

namespace {

#define VYR_POW3O2_SEED 0x00FFFFFFu, 0x00800000u, 0x3F800000u, 0x00100000u, 0xFFE00000u, 0x57F00000u
// Taylor coefficients of (1 + eps)^(-1/2) - 1: -63/256, 35/128, -5/16, 3/8, -1/2.
#define VYR_POW3O2_C5 0xBFCF800000000000ull
#define VYR_POW3O2_C4_C1 0x3FD1800000000000ull, 0xBFD4000000000000ull, 0x3FD8000000000000ull, 0xBFE0000000000000ull

constexpr Pow3o2Block64 kA26 = {0, {VYR_POW3O2_SEED}, 0, 0, 0xFFFFFFFF00000000ull, 0x3FF0000000000000ull,
                                {0, VYR_POW3O2_C4_C1}, 0x7FF0000000000000ull, 0xFFF8000000000000ull,
                                0x4350000000000000ull, 0x41A0000000000000ull, 0, 0, 0, 0, 0};
constexpr Pow3o2Block64 kA50 = {0, {VYR_POW3O2_SEED}, 0x80100000u, 0xFFDFFFFFu, 0xFFFFFFFF00000000ull,
                                0x3FF0000000000000ull, {VYR_POW3O2_C5, VYR_POW3O2_C4_C1},
                                0x7FF0000000000000ull, 0xFFF8000000000000ull, 0x4350000000000000ull,
                                0x41A0000000000000ull, 0x8000000000000000ull, 0, 0, 0, 0};
constexpr Pow3o2Block64 kA53 = {0, {VYR_POW3O2_SEED}, 0x80100000u, 0xFFDFFFFFu, 0xFFFFFFFF00000000ull,
                                0x3FF0000000000000ull, {VYR_POW3O2_C5, VYR_POW3O2_C4_C1},
                                0x7FF0000000000000ull, 0xFFF8000000000000ull, 0x4350000000000000ull,
                                0x41A0000000000000ull, 0x8000000000000000ull, 0xFFFFFFFF00000000ull,
                                0xFFFFFC0000000000ull, 0x000FFFFFFFFFFFFFull, 0xFFF0000000000000ull};

}  // namespace

const Pow3o2Block64* pow3o2Block64A26() { return &kA26; }
const Pow3o2Block64* pow3o2Block64A50() { return &kA50; }
const Pow3o2Block64* pow3o2Block64A53() { return &kA53; }

namespace {

VYR_INLINE F64x4 bc(uint64_t b) { return _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(b))); }
VYR_INLINE __m128i w32(uint32_t b) { return _mm_set1_epi32(int32_t(b)); }
// Four doubles with the given high words and zero low words.
VYR_INLINE F64x4 fromHighWords(__m128i h) {
    __m128i z = _mm_setzero_si128();
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, h)),
                                                       _mm_unpackhi_epi32(z, h), 1));
}

// y0 ~ x^(-1/2) to about 12 bits, from one single-precision estimate for
// four elements.  ZeroByHighWord: the zero lanes are found by comparing the
// high words with 0.0 as singles (A50, A53), else the doubles (A26).
template <bool ZeroByHighWord>
VYR_INLINE F64x4 seed(F64x4 x, const Pow3o2Block64& c) {
    __m128i h = highWords(x);
    __m128i l = lowWords(x);
    __m128i w = _mm_or_si128(_mm_slli_epi32(h, 3), _mm_srli_epi32(l, 29));  // (X >> 29) mod 2^32
    // 1.f for an odd biased exponent, 2 1.f for an even one.
    __m128i v = _mm_add_epi32(_mm_xor_si128(_mm_and_si128(w, w32(c.seedWords[0])), w32(c.seedWords[1])),
                              w32(c.seedWords[2]));
    __m128i r = _mm_castps_si128(_mm_rsqrt_ps(_mm_castsi128_ps(v)));
    // r without its three lowest fraction bits, rebiased to double and
    // multiplied by 2^(511 - floor((e - 1)/2)).
    __m128i e2 = _mm_srli_epi32(_mm_and_si128(_mm_sub_epi32(h, w32(c.seedWords[3])), w32(c.seedWords[4])), 1);
    __m128i yh = _mm_sub_epi32(_mm_add_epi32(_mm_srli_epi32(r, 3), w32(c.seedWords[5])), e2);
    F64x4 y0 = fromHighWords(yh);
    F64x4 isZero;
    if constexpr (ZeroByHighWord)
        isZero = widenMask(_mm_castps_si128(_mm_cmpeq_ps(_mm_castsi128_ps(h), _mm_setzero_ps())));
    else
        isZero = cmpEqOQ(x, bc(c.zero));
    return andNot(isZero, y0);
}

// Neither a zero nor a positive normal: negative numbers, +Inf, NaNs and
// positive subnormals.
VYR_INLINE __m128i screenWords(F64x4 x) {
    __m128i h = highWords(x);
    __m128i l = lowWords(x);
    __m128i zero = _mm_cmpeq_epi32(_mm_or_si128(_mm_and_si128(h, w32(0x7FFFFFFFu)), l), _mm_setzero_si128());
    __m128i notPosNormal = _mm_cmpgt_epi32(_mm_sub_epi32(h, w32(0x80100000u)), w32(0xFFDFFFFFu));
    return _mm_andnot_si128(zero, notPosNormal);
}
// A block with a flagged lane is done again by the element routine, so the
// formula's value on that lane is never used.  In its place the seed is
// taken from 1.0 and the formula runs on a quiet NaN: nothing on that lane
// raises a flag of its own (the seed of an infinity, a NaN or a negative
// number squares to an underflow or an overflow).  `x` becomes the value
// operand, and the returned vector is the seed's operand.
VYR_INLINE F64x4 standIn(F64x4& x, __m128i flagged, const Pow3o2Block64& c) {
    const F64x4 lanes = widenMask(flagged);
    const F64x4 xs = select(lanes, bc(c.one), x);
    x = select(lanes, F64x4::fromBits(0x7FF8000000000000ull), x);
    return xs;
}
VYR_INLINE bool positiveNormal64(double x) { return int32_t(highWord(x) - 0x80100000u) <= -2097153; }

// pow3o2SpecialElem_64f for an element that is not a positive normal.
VYR_INLINE VyrStatus elem64(double x, double* r, const Pow3o2Block64& c) {
    uint64_t X = bitsOf(x);
    uint64_t a = X & 0x7FFFFFFFFFFFFFFFull;
    if (X == c.inf) { *r = x; return vyrOk; }
    if (X == (c.inf | 0x8000000000000000ull)) { *r = f64bits(c.defaultNan); return vyrWarnDomain; }
    if (a > c.inf) { *r = x * opaque(f64bits(c.one)); return vyrOk; }  // the NaN made quiet
    if (a == 0) { *r = x; return vyrOk; }
    if (X >> 63) { *r = f64bits(c.defaultNan); return vyrWarnDomain; }
    *r = 0.0;  // a positive subnormal: the power lies below 2^-1533
    return vyrOk;
}

// The scalar members every double kernel shares: one element through the
// block, and the per-element step with the block's constants.
template <class Self, auto Blk>
struct Scalar64 {
    using T = double;
    using V = F64x4;
    static bool positiveNormal(double x) { return positiveNormal64(x); }
    static double one(double x) {
        F64x4 r;
        Self::block(F64x4(x), &r);
        return _mm256_cvtsd_f64(r);
    }
    static VyrStatus elem(double x, double* r) { return elem64(x, r, *Blk()); }
};

template <const Pow3o2Block64* (*Blk)()>
struct ImplA26 : Scalar64<ImplA26<Blk>, Blk> {
    static constexpr int N = 2;
    VYR_INLINE static uint32_t block(F64x4 x, F64x4* r) {
        const Pow3o2Block64& c = *Blk();
        const __m128i flagged = screenWords(x);
        F64x4 y0 = seed<false>(standIn(x, flagged, c), c);
        F64x4 eps = x * (y0 * y0) - bc(c.one);
        F64x4 p = (((bc(c.c[1]) * eps + bc(c.c[2])) * eps + bc(c.c[3])) * eps + bc(c.c[4])) * eps;
        F64x4 s = (p * y0 + y0) * x;  // sqrt(x)
        *r = (s * s) * s;
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(flagged)));
    }
};

VYR_INLINE F64x4 series5(F64x4 eps, const Pow3o2Block64& c) {
    F64x4 p = bc(c.c[0]) * eps + bc(c.c[1]);
    p = p * eps + bc(c.c[2]);
    p = p * eps + bc(c.c[3]);
    p = p * eps + bc(c.c[4]);
    return p * eps;
}

template <const Pow3o2Block64* (*Blk)()>
struct ImplA50 : Scalar64<ImplA50<Blk>, Blk> {
    static constexpr int N = 1;
    VYR_INLINE static uint32_t block(F64x4 x, F64x4* r) {
        const Pow3o2Block64& c = *Blk();
        const __m128i flagged = screenWords(x);
        F64x4 y0 = seed<true>(standIn(x, flagged, c), c);
        F64x4 xh = x & bc(c.highMask);
        F64x4 xl = (x - xh) | (x & bc(c.signMask));  // x - xh exact
        F64x4 w = y0 * y0;  // exact
        F64x4 eps = (xh * w - bc(c.one)) + xl * w;
        F64x4 t = series5(eps, c) * y0;
        F64x4 s = ((t * x) + xl * y0) + xh * y0;
        *r = s * x;
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(flagged)));
    }
};

template <const Pow3o2Block64* (*Blk)()>
struct ImplA53 : Scalar64<ImplA53<Blk>, Blk> {
    static constexpr int N = 1;
    VYR_INLINE static uint32_t block(F64x4 x, F64x4* r) {
        const Pow3o2Block64& c = *Blk();
        const __m128i flagged = screenWords(x);
        F64x4 y = seed<true>(standIn(x, flagged, c), c) & bc(c.splitY);  // 11 significant bits
        F64x4 xh = x & bc(c.highMask);
        F64x4 xl = (x - xh) | (x & bc(c.signMask));
        F64x4 w = y * y;  // exact
        F64x4 eps = (xh * w - bc(c.one)) + xl * w;
        F64x4 t = series5(eps, c) * y;
        F64x4 m = (x & bc(c.fracMask)) | bc(c.one);  // significand in [1, 2)
        F64x4 P = x & bc(c.signExpMask);             // power of two of x, with its sign
        F64x4 mh = m & bc(c.splitHigh);
        F64x4 ml = m - mh;
        F64x4 a = (t * m) * m;
        a = a + (y * m) * ml;
        a = a + (ml * mh) * y;
        a = a + y * (mh * mh);
        *r = (a * P) * P;
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(flagged)));
    }
};

using Pow3o2A26 = Pow3o2Kernel<ImplA26<pow3o2Block64A26>>;
using Pow3o2A50 = Pow3o2Kernel<ImplA50<pow3o2Block64A50>>;
using Pow3o2A53 = Pow3o2Kernel<ImplA53<pow3o2Block64A53>>;

}  // namespace
}  // namespace vyr::pow3o2

VYR_IMPL(Pow3o2_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A26>(pSrc, pDst, len);
}
VYR_IMPL(Pow3o2_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A50>(pSrc, pDst, len);
}
VYR_IMPL(Pow3o2_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::pow3o2::Pow3o2A53>(pSrc, pDst, len);
}
