// Complex magnitude, double precision: vyrsAbs_64fc_A26, _A50 and _A53, the
// same computation, each entry with its own constants.
//
// The sum of squares is an exact high part Shi (heads of 7 significant
// bits; the smaller part's head is dropped when the two are more than about
// 6 binades apart) and a low part Slo.  The root needs no division and no
// square-root instruction: a single-precision reciprocal-square-root
// estimate of the leading bits of S, with the exponent of S halved by
// integer arithmetic, gives R ~ 1/sqrt(S) with 21 significant bits, so R^2
// is exact; the binomial series of (1 + e)^(-1/2) to degree 5 corrects it.
// A block of four in which any sum is zero, subnormal, infinite or NaN is
// computed element by element; the element routine decides the special
// values and rescales parts outside about (2^-500, 2^511) by powers of
// two.  Runs under the MXCSR guard (nearest, no flush, and denormals-are-zero
// off so that subnormal tails count); nothing is reported.
#include "complex_arith/carith_common.h"
#include "complex_arith/carith_tables.h"
#include "kernel/frame.h"

namespace vyr::carith {

struct AbsConsts64 {
    uint64_t absMask;    // 0x7FFFFFFFFFFFFFFF
    uint64_t splitMask;  // 0xFFFFC00000000000: sign, exponent, 6 leading fraction bits
    uint64_t gap;        // 0x0060000000000000: high word of the bit distance of M and m
    uint64_t expMask;    // 0x7FF0000000000000
    uint32_t seedField;  // 0x00FFFFFF: lowest exponent bit and 23 leading fraction bits of S
    uint32_t seedFlip;   // 0x00800000
    uint32_t seedOne;    // 0x3F800000: 1.0f
    uint32_t expOne;     // 0x00100000: one unit of the double exponent field
    uint32_t expEven;    // 0xFFE00000: the exponent field without its lowest bit
    uint32_t expBias;    // 0x57F00000: rebias of the estimate, see absVector
    double one;          // 1.0
    double b1, b2, b3, b4, b5;  // -1/2, 3/8, -5/16, 35/128, -63/256
    double upScale, upBack;     // 2^1022, 2^-1022
    double downScale, downBack; // 2^-996, 2^996
};

namespace {

#define VYR_ABS64_CONSTS                                                                    \
    {0x7FFFFFFFFFFFFFFFull, 0xFFFFC00000000000ull, 0x0060000000000000ull,                   \
     0x7FF0000000000000ull, 0x00FFFFFFu, 0x00800000u, 0x3F800000u, 0x00100000u,            \
     0xFFE00000u, 0x57F00000u, 0x1p0, VYR_ABS64_BINOMIAL, 0x1p1022, 0x1p-1022, 0x1p-996, 0x1p996}
const AbsConsts64 kAbsA26 = VYR_ABS64_CONSTS;
const AbsConsts64 kAbsA50 = VYR_ABS64_CONSTS;
const AbsConsts64 kAbsA53 = VYR_ABS64_CONSTS;
#undef VYR_ABS64_CONSTS

}  // namespace

const AbsConsts64* absConsts_64fc_A26() { return &kAbsA26; }
const AbsConsts64* absConsts_64fc_A50() { return &kAbsA50; }
const AbsConsts64* absConsts_64fc_A53() { return &kAbsA53; }

namespace {

VYR_INLINE __m128i lo128(__m256d v) { return _mm_castpd_si128(_mm256_castpd256_pd128(v)); }
VYR_INLINE __m128i hi128(__m256d v) { return _mm_castpd_si128(_mm256_extractf128_pd(v, 1)); }
VYR_INLINE __m256d join(__m128i lo, __m128i hi) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_castsi128_pd(lo)), _mm_castsi128_pd(hi), 1);
}

// The magnitude of four elements as two terms, |z| ~ head + tail, from
// their parts; the mask of the lanes whose sum of squares has an exponent
// field of all zeros or all ones.
VYR_INLINE uint32_t absVector(__m256d re, __m256d im, __m256d* head, __m256d* tail,
                              const AbsConsts64& c) {
    const F64x4 absMask = bc64(c.absMask), cut = bc64(c.splitMask);
    const F64x4 x = absMask & F64x4(re), y = absMask & F64x4(im);
    const F64x4 xBigger = cmpNleUQ(x, y);  // unordered: a NaN part reaches S
    const F64x4 M = select(xBigger, x, y);
    const F64x4 m = select(xBigger, y, x);
    const F64x4 Mh = M & cut;
    const F64x4 Ml = M - Mh;
    // High word of bits(M) - bits(m) above 0x00600000, as one signed 64-bit
    // compare with 0x00600000FFFFFFFF.
    const __m128i g = _mm_set1_epi64x(int64_t(c.gap | 0xFFFFFFFFull));
    const __m128i d0 = _mm_sub_epi64(lo128(M), lo128(m)), d1 = _mm_sub_epi64(hi128(M), hi128(m));
    const F64x4 apart = join(_mm_cmpgt_epi64(d0, g), _mm_cmpgt_epi64(d1, g));
    const F64x4 mh = andNot(apart, m & cut);
    const F64x4 ml = m - mh;
    const F64x4 Shi = Mh * Mh + mh * mh;  // exact: 7-bit heads
    const F64x4 Slo = (Ml * (M + Mh) + ml * m) + ml * mh;
    const F64x4 S0 = Slo + Shi;
    const __m128i zero = _mm_setzero_si128();
    const __m128i hw0 = highWords(S0);
    const __m128i ex = _mm_and_si128(hw0, _mm_set1_epi32(int32_t(c.expMask >> 32)));
    const __m128i bad = _mm_or_si128(_mm_cmpeq_epi32(ex, zero), _mm_cmpeq_epi32(ex, _mm_set1_epi32(int32_t(c.expMask >> 32))));
    // A lane whose sum is zero, subnormal, infinite or NaN is decided by the
    // element routine; its seed and refinement run on 1.0, so that a seed
    // made from a NaN or zero pattern raises no underflow or invalid for a
    // result thrown away anyway.
    const F64x4 S = select(F64x4(join(_mm_unpacklo_epi32(bad, bad), _mm_unpackhi_epi32(bad, bad))), F64x4(c.one), S0);

    // Seed.  F = the single with the 23 leading fraction bits of S and the
    // biased exponent 127 (even exponent of S) or 128 (odd), so F in [1, 4);
    // y = E(F).  R = y cut to 20 fraction bits, times 2^-t with t = floor(e/2)
    // for S = 2^e (1 + f): its high word is y's pattern shifted right by 3
    // (exponent 8 bits at bit 20), rebiased by 0x57F00000 minus
    // (511 + t) << 20, which is ((hw(S) - 2^20) & 0xFFE00000) >> 1.
    const __m128i field = _mm_set1_epi64x(int64_t(c.seedField));
    const __m128i flip = _mm_set1_epi64x(int64_t(c.seedFlip));
    const __m128i oneF = _mm_set1_epi64x(int64_t(c.seedOne));
    const __m128i f0 = _mm_add_epi64(_mm_xor_si128(_mm_and_si128(_mm_srli_epi64(lo128(S), 29), field), flip), oneF);
    const __m128i f1 = _mm_add_epi64(_mm_xor_si128(_mm_and_si128(_mm_srli_epi64(hi128(S), 29), field), flip), oneF);
    const __m128 F = _mm_shuffle_ps(_mm_castsi128_ps(f0), _mm_castsi128_ps(f1), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128i yb = _mm_castps_si128(_mm_rsqrt_ps(F));
    const __m128i hw = highWords(S);
    const __m128i halfExp = _mm_srli_epi32(
        _mm_and_si128(_mm_sub_epi32(hw, _mm_set1_epi32(int32_t(c.expOne))), _mm_set1_epi32(int32_t(c.expEven))), 1);
    const __m128i rhi =
        _mm_sub_epi32(_mm_add_epi32(_mm_srli_epi32(yb, 3), _mm_set1_epi32(int32_t(c.expBias))), halfExp);
    const F64x4 R = join(_mm_unpacklo_epi32(zero, rhi), _mm_unpackhi_epi32(zero, rhi));

    // Refinement: e' = S R^2 - 1 from the two parts; q = (1 + e')^(-1/2) - 1.
    const F64x4 R2 = R * R;  // exact: 21 significant bits
    const F64x4 e = Slo * R2 + (Shi * R2 - F64x4(c.one));
    const F64x4 q = e * (F64x4(c.b1) + e * (F64x4(c.b2) + e * (F64x4(c.b3) + e * (F64x4(c.b4) + e * F64x4(c.b5)))));
    *head = (q * R) * S + Slo * R;
    *tail = Shi * R;
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(bad)));
}

// A NaN part made quiet, sign kept.
VYR_INLINE double quiet(double v) { return f64bits(bitsOf(v) | 0x0008000000000000ull); }

// The formulas on one element scaled by s, the result scaled back by c.
VYR_INLINE double absScaled(double re, double im, double s, double c, const AbsConsts64& k) {
    __m256d head, tail;
    absVector(_mm256_set1_pd(re * s), _mm256_set1_pd(im * s), &head, &tail, k);
    return _mm256_cvtsd_f64(head) * c + _mm256_cvtsd_f64(tail) * c;
}

// The element routine: the formulas inside about (2^-500, 2^511), else the
// first matching rule.
VYR_INLINE double absElem_64fc(const Vyr64fc& z, const AbsConsts64& k) {
    const uint64_t ar = bitsOf(z.re) & k.absMask, ai = bitsOf(z.im) & k.absMask;
    const uint32_t hr = uint32_t(ar >> 32), hi = uint32_t(ai >> 32);
    if (hr > 0x20B00000u && hr < 0x5FE00000u && hi > 0x20B00000u && hi < 0x5FE00000u)
        return absScaled(z.re, z.im, k.one, k.one, k);
    const uint64_t inf = k.expMask;
    if (ai == inf) return f64bits(inf);                 // im infinite
    if (ai > inf) {                                     // im NaN
        if (ar == inf) return f64bits(inf);
        return quiet(ar > inf ? z.re : z.im);
    }
    if (ar == inf) return f64bits(inf);                 // re infinite
    if (ar > inf) return quiet(z.re);                   // re NaN
    if (ai == 0) return f64bits(ar);                    // im = +-0: |re|
    if (ar == 0) return f64bits(ai);                    // re = +-0: |im|
    // Rescale by the biased exponent EL of the larger part.
    const uint32_t EL = uint32_t((ar > ai ? ar : ai) >> 52);
    double s, c;
    if (EL <= 16) {
        s = k.upScale;
        c = k.upBack;
    } else if (EL == 2046) {
        s = k.downScale;
        c = k.downBack;
    } else {
        s = f64bits(uint64_t(2046 - EL) << 52);  // 2^(1023 - EL)
        c = f64bits(uint64_t(EL) << 52);         // 2^(EL - 1023)
    }
    return absScaled(z.re, z.im, s, c, k);
}

template <const AbsConsts64* (*Consts)()>
struct Abs64Kernel : FrameDefaults<Abs64Kernel<Consts>> {
    using TS = Vyr64fc;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 1>;
    using Guard = ExactTailGuard<>;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        __m256d re, im, head, tail;
        split4(x[0][0], x[0][1], &re, &im);
        const uint32_t mask = absVector(re, im, &head, &tail, *Consts());
        r[0][0] = F64x4(head) + F64x4(tail);
        return mask != 0 ? 0xFu : 0u;  // a special sum sends the whole block
    }
    VYR_INLINE static bool scalar(const TS*, TD*) { return true; }
    VYR_INLINE static VyrStatus special(const TS* x, TD* r) {
        *r = absElem_64fc(*x, *Consts());
        return vyrOk;
    }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Abs_64fc_A26)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs64Kernel<vyr::carith::absConsts_64fc_A26>>(pSrc, pDst, len);
}
VYR_IMPL(Abs_64fc_A50)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs64Kernel<vyr::carith::absConsts_64fc_A50>>(pSrc, pDst, len);
}
VYR_IMPL(Abs_64fc_A53)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Abs64Kernel<vyr::carith::absConsts_64fc_A53>>(pSrc, pDst, len);
}
