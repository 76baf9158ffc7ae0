// Complex division, single precision: vyrsDiv_32fc_A11, _A21 and _A24.
//
// Every variant evaluates ((ar br + ai bi) + i (ai br - ar bi)) / (br^2 + bi^2)
// as d = br br + bi bi, q = 1/d by a true division, and each numerator
// times q, without scaling and without a test of the inputs: zero and
// infinite divisors and NaNs give what IEEE arithmetic gives.
//
//   A11  in single precision, blocks of eight, the rest one at a time,
//        under the MXCSR guard (nearest, no flush).  Where the single
//        evaluation itself loses the quotient (d, a numerator or a result
//        part overflows, d or q is subnormal or zero, or a product
//        underflows while both numerators are tiny enough for its
//        rounding error to show) for an element with finite parts and a
//        nonzero divisor, that element is computed again by the same
//        formula on the parts widened to double, where nothing overflows
//        or underflows.  Every other element keeps the single formula's
//        bits, however small its numerators.
//   A21, A24  the same computation: the parts widened to double (exact),
//        the formula in double with the imaginary numerator as
//        (-ar) bi + ai br, one rounding to single per part; blocks of four
//        and the filled last block; under the caller's MXCSR.
// Nothing is reported.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"

namespace vyr::carith {
namespace {

// ------------------------------------------------------------ A11
const uint32_t kOne32A11 = 0x3F800000u;  // 1.0f

struct Div32A11Out {
    F32x8 re, im;
    uint32_t outOfRange;  // lanes whose single evaluation left the range
};

VYR_INLINE Div32A11Out divA11(F32x8 ar, F32x8 ai, F32x8 br, F32x8 bi) {
    const F32x8 sr = br * br, si = bi * bi;
    const F32x8 d = sr + si;
    const F32x8 q = F32x8(f32bits(kOne32A11)) / d;
    const F32x8 p1 = ar * br, p2 = ai * bi, p3 = ai * br, p4 = ar * bi;
    const F32x8 nr = p1 + p2;
    const F32x8 ni = p3 - p4;
    Div32A11Out o;
    o.re = nr * q;
    o.im = ni * q;
    // The lanes where the single evaluation itself loses the quotient:
    //  - d, a numerator or a result part is infinite or NaN (an overflow,
    //    or an infinite or NaN input, which the per-element step leaves as
    //    it is);
    //  - d is zero or subnormal, or q = 1/d is (d at 2^126 or above);
    //  - a product of two nonzero factors was rounded into the subnormal
    //    range while both numerators are below 2^-100, where the absolute
    //    error of that rounding (up to 2^-150) shows in the quotient.
    // Everywhere else every intermediate is a normal number (or an exact
    // zero) and the formula's bits stand, however small the numerators.
    const F32x8 absMask = fromBits(I32x8(0x7FFFFFFF)), zero(0.0f);
    const F32x8 fmax = F32x8::fromBits(0x7F7FFFFF), fmin = F32x8::fromBits(0x00800000);
    const F32x8 small = F32x8::fromBits(0x0D800000);  // 2^-100
    auto big = [&](F32x8 v) { return cmpNleUQ(v & absMask, fmax); };
    auto tiny = [&](F32x8 v) { return cmpLtOQ(v & absMask, fmin); };
    auto lost = [&](F32x8 p, F32x8 x, F32x8 y) {
        return tiny(p) & _mm256_cmp_ps(x, zero, _CMP_NEQ_UQ) & _mm256_cmp_ps(y, zero, _CMP_NEQ_UQ);
    };
    const F32x8 overflow = big(d) | big(nr) | big(ni) | big(o.re) | big(o.im);
    const F32x8 range = tiny(d) | tiny(q);
    const F32x8 underflow = (lost(p1, ar, br) | lost(p2, ai, bi) | lost(p3, ai, br) | lost(p4, ar, bi)) &
                            cmpLtOQ(nr & absMask, small) & cmpLtOQ(ni & absMask, small);
    o.outOfRange = moveMask(overflow | range | underflow);
    return o;
}

VYR_INLINE bool finiteNonzeroDivisor(const Vyr32fc& a, const Vyr32fc& b) {
    const uint32_t m = 0x7FFFFFFFu, inf = 0x7F800000u;
    const uint32_t ar = bitsOf(a.re) & m, ai = bitsOf(a.im) & m, br = bitsOf(b.re) & m, bi = bitsOf(b.im) & m;
    return ar < inf && ai < inf && br < inf && bi < inf && (br | bi) != 0;
}

// The A11 formula, operation for operation, on the parts widened to double.
VYR_INLINE Vyr32fc divA11Wide(const Vyr32fc& a, const Vyr32fc& b) {
    const double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const double d = br * br + bi * bi;
    const double q = 1.0 / d;
    return {float((ar * br + ai * bi) * q), float((ai * br - ar * bi) * q)};
}

struct DivA11 : FrameDefaults<DivA11> {
    using TS = Vyr32fc;
    using TD = Vyr32fc;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        __m256 ar, ai, br, bi, v0, v1;
        split8(x[0][0], x[0][1], &ar, &ai);
        split8(x[1][0], x[1][1], &br, &bi);
        const Div32A11Out o = divA11(ar, ai, br, bi);
        join8(o.re, o.im, &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        return o.outOfRange;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const Div32A11Out o = divA11(F32x8(x[0].re), F32x8(x[0].im), F32x8(x[1].re), F32x8(x[1].im));
        r->re = _mm256_cvtss_f32(o.re);
        r->im = _mm256_cvtss_f32(o.im);
        return (o.outOfRange & 1u) != 0;
    }
    // An element whose single evaluation left the range: again in double
    // if its parts are finite and its divisor nonzero; otherwise (special
    // inputs) the formula's IEEE result stands.
    VYR_INLINE static VyrStatus special(const TS* a, const TS* b, TD* r) {
        if (finiteNonzeroDivisor(*a, *b)) *r = divA11Wide(*a, *b);
        return vyrOk;
    }
};

// ------------------------------------------------------------ A21, A24
struct DivConsts32Wide {
    uint64_t one;       // 1.0
    uint64_t sign[2];   // (+0, -0): negates the copy of ar in the imaginary lane
};
const DivConsts32Wide kDivA21 = {0x3FF0000000000000ull, {0, 0x8000000000000000ull}};
const DivConsts32Wide kDivA24 = {0x3FF0000000000000ull, {0, 0x8000000000000000ull}};

// Two elements in one vector of doubles (re0, im0, re1, im1).
VYR_INLINE __m128 divWidePair(__m128 a, __m128 b, const DivConsts32Wide& c) {
    const F64x4 A = toF64(a), B = toF64(b);
    const F64x4 B2 = B * B;
    const F64x4 d = _mm256_hadd_pd(B2, B2);  // br^2 + bi^2 in both lanes of an element
    const F64x4 q = F64x4(f64bits(c.one)) / d;
    const F64x4 sign = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(c.sign));
    const F64x4 Ar = F64x4(_mm256_movedup_pd(A)) ^ sign;      // (ar, -ar)
    const F64x4 Ai = _mm256_permute_pd(A, 0xF);               // (ai, ai)
    const F64x4 Bs = _mm256_permute_pd(B, 0x5);               // (bi, br)
    const F64x4 N = F64x4(addFirst(Ar * B, Ai * Bs));         // (ar br + ai bi, (-ar) bi + ai br)
    return toF32(N * q);
}

template <const DivConsts32Wide* C>
struct DivWide : FrameDefaults<DivWide<C>> {
    using TS = Vyr32fc;
    using TD = Vyr32fc;
    static constexpr int NS = 2, ND = 1, B = 4;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::PaddedBlock;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m256 a = x[0][0], b = x[1][0];
        const __m128 lo = divWidePair(_mm256_castps256_ps128(a), _mm256_castps256_ps128(b), *C);
        const __m128 hi = divWidePair(_mm256_extractf128_ps(a, 1), _mm256_extractf128_ps(b, 1), *C);
        r[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
        return 0;
    }
    VYR_INLINE static bool scalar(const TS*, TD*) { return false; }
    VYR_INLINE static VyrStatus special(const TS*, const TS*, TD*) { return vyrOk; }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Div_32fc_A11)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::DivA11>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_32fc_A21)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::DivWide<&vyr::carith::kDivA21>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_32fc_A24)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::DivWide<&vyr::carith::kDivA24>>(pSrc1, pSrc2, pDst, len);
}
