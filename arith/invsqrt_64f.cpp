// Reciprocal square root over doubles, A26, A50 (the same computation) and
// A53.
//
// Positive normal x = v * 2^(2q), v in [1, 4): the single-precision
// estimate of 1/sqrt(v), cut to 21 significant bits and rebiased by -q,
// seeds y ~ 1/sqrt(x); with t = x*y*y - 1 the Taylor polynomial of
// (1 + t)^(-1/2) - 1 corrects it.  Run in round to nearest with
// flush-to-zero off.
#include <type_traits>

#include "arith/elementwise_common.h"

namespace vyr::arith_invsqrt {
namespace {

struct A26 {};
struct A50 {};
struct A53 {};

namespace seed64 {
const int32_t kFracMask = 0x00FFFFFF;    // lowest exponent bit and top 23 fraction bits
const int32_t kParityBit = 0x00800000;
const int32_t kSingleOne = 0x3F800000;
const int32_t kLowBinade = 0x00100000;
const int32_t kExpPairs = int32_t(0xFFE00000u);
const int32_t kRebias = 0x57F00000;      // (1023 - 127 + 511) << 20
const uint64_t kHighHalf = 0xFFFFFFFF00000000ull;
const uint64_t kSeedBits = 0x001FFFFFE0000000ull;  // lowest exponent bit, 23 leading fraction bits
const double kOne = 0x1p0;
}  // namespace seed64

namespace taylor {
const double c1 = -0x1p-1;           // -0.5
const double c2 = 0x1.8p-2;          // 0.375
const double c3 = -0x1.4p-2;         // -0.3125
const double c4 = 0x1.18p-2;         // 0.2734375
const double c5 = -0x1.f8p-3;        // -0.24609375
}  // namespace taylor

namespace special64 {
const uint64_t kSign = 0x8000000000000000ull;
const uint64_t kInf = 0x7FF0000000000000ull;
const uint64_t kDefaultNaN = 0xFFF8000000000000ull;
const uint64_t kQuietNaN = 0x7FF8000000000000ull;  // the stand-in of a flagged lane
const double kTwo54 = 0x1p54;
const double kTwo27 = 0x1p27;
const int32_t kScreenBias = int32_t(0x80100000u);
const int32_t kScreenBound = int32_t(0xFFDFFFFFu);  // -2097153
// Under the caller's denormals-are-zero the doubles from 2^1021 up are
// flagged too: y*y falls near or below the smallest normal there and would
// be read as zero; the element routine takes them as x*2^-54 and scales the
// result by 2^-27.
const int32_t kScreenBoundDaz = int32_t(0xFFAFFFFFu);  // high words from 0x7FC00000 up
const uint32_t kTopBinades = 0x7FC00000u;
// In A53, the doubles below 2^-970 too: there the low part xl = x - xh can
// be subnormal; the element routine takes them as x*2^54 (result * 2^27).
const uint32_t kLowBinades = 0x03500000u;
const int32_t kScreenLowDaz = int32_t(0x03500000u - 0x80100000u);
const double kTwoM54 = 0x1p-54;
const double kTwoM27 = 0x1p-27;
}  // namespace special64

// y: est(v) to 21 bits with the exponent of 2^-q, low word zero.
// The seed's masks and offsets, four lanes each, read from memory so that
// the loop takes them as operands rather than building them anew from
// immediates in every iteration once the registers run short (the asm load
// keeps the compiler from seeing the constant).
struct SeedWords {
    alignas(16) int32_t parityBit[4], lowBinade[4], expPairs[4], rebias[4];
};
#define VYR_X4(v) {v, v, v, v}
alignas(64) const SeedWords kSeedWords = {VYR_X4(seed64::kParityBit), VYR_X4(seed64::kLowBinade),
                                          VYR_X4(seed64::kExpPairs), VYR_X4(seed64::kRebias)};
#undef VYR_X4
VYR_INLINE __m128i seedWord(const int32_t (&w)[4]) {
    __m128i r;
    __asm__("vmovdqa %1, %0" : "=x"(r) : "m"(w));
    return r;
}

VYR_INLINE F64x4 seed(F64x4 x) {
    const SeedWords& W = kSeedWords;
    const __m128i h = highWords(x);
    // v in the double domain: X AND 0x001FFFFFE0000000 keeps the lowest
    // exponent bit and the 23 leading fraction bits; the exclusive or with
    // the pattern of 1.0 makes that v/2 (exponent field 0x3FE) for an odd
    // biased exponent and v (0x3FF) for an even one, 24 significant bits, so
    // its narrowing to single is exact and raises nothing; adding the
    // single's lowest exponent bit to the pattern doubles it.  That is
    // ((X >> 29 AND 0x00FFFFFF) XOR 0x00800000) + 0x3F800000 on the low word.
    const F64x4 vd = (x & F64x4::fromBits(seed64::kSeedBits)) ^ F64x4(seed64::kOne);
    const __m128i w = _mm_add_epi32(_mm_castps_si128(toF32(vd)), seedWord(W.parityBit));
    const __m128i y0 = _mm_castps_si128(_mm_rsqrt_ps(_mm_castsi128_ps(w)));
    const __m128i q = _mm_srli_epi32(_mm_and_si128(_mm_sub_epi32(h, seedWord(W.lowBinade)), seedWord(W.expPairs)), 1);
    // (y0 >> 3) + rebias - q with rebias - q formed beside the estimate
    // (the same sum modulo 2^32).
    const __m128i hy = _mm_add_epi32(_mm_srli_epi32(y0, 3), _mm_sub_epi32(seedWord(W.rebias), q));
    const __m128i zero = _mm_setzero_si128();
    const __m128d lo = _mm_castsi128_pd(_mm_unpacklo_epi32(zero, hy));
    const __m128d hi = _mm_castsi128_pd(_mm_unpackhi_epi32(zero, hy));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
VYR_INLINE double seed(double x) {
    const uint64_t X = bitsOf(x);
    const uint32_t h = uint32_t(X >> 32);
    const uint32_t w = (((uint32_t(X >> 29) & uint32_t(seed64::kFracMask)) ^ uint32_t(seed64::kParityBit)) +
                        uint32_t(seed64::kSingleOne));
    const uint32_t y0 = bitsOf(rsqrtEstimate(f32bits(w)));
    const uint32_t q = ((h - uint32_t(seed64::kLowBinade)) & uint32_t(seed64::kExpPairs)) >> 1;
    const uint32_t hy = (y0 >> 3) + uint32_t(seed64::kRebias) - q;
    return f64bits(uint64_t(hy) << 32);
}

template <class V>
VYR_INLINE V highPart(V x);
template <>
VYR_INLINE F64x4 highPart(F64x4 x) { return x & F64x4::fromBits(seed64::kHighHalf); }
template <>
VYR_INLINE double highPart(double x) { return f64bits(bitsOf(x) & seed64::kHighHalf); }

template <class V>
VYR_INLINE V formula(V x, V xs, A26) {
    const V y = seed(xs);
    const V t = x * (y * y) - V(seed64::kOne);
    const V p = (((V(taylor::c4) * t + V(taylor::c3)) * t + V(taylor::c2)) * t + V(taylor::c1)) * t;
    return p * y + y;
}
template <class V>
VYR_INLINE V formula(V x, V xs, A50) { return formula(x, xs, A26{}); }
// x = xh + xl with xh of 21 significant bits, so xh*w is exact (w = y*y has
// at most 42) and t is formed from exact pieces.
template <class V>
VYR_INLINE V formula(V x, V xs, A53) {
    const V y = seed(xs);
    const V xh = highPart(x);
    const V xl = x - xh;
    const V w = y * y;
    const V t = (xh * w - V(seed64::kOne)) + xl * w;
    const V p = ((((V(taylor::c5) * t + V(taylor::c4)) * t + V(taylor::c3)) * t + V(taylor::c2)) * t +
                 V(taylor::c1)) * t;
    return p * y + y;
}

VYR_INLINE bool flagged(double x) {
    return int32_t(highWord(x) - uint32_t(special64::kScreenBias)) > special64::kScreenBound;
}

// invSqrtSpecialElem_64f: the formula for a positive normal, else the
// special results in this order: NaN, -Inf, +Inf, zeros, negatives,
// positive subnormals (lifted by 2^54, result scaled by 2^27).
template <class V, class Acc>
VYR_INLINE V formula(V x, Acc) { return formula(x, x, Acc{}); }

template <class Acc, bool Daz>
VyrStatus invSqrtSpecialElem_64f(const double* px, double* pr) {
    constexpr bool kA53 = std::is_same<Acc, A53>::value;
    const double x = *px;
    const uint64_t b = bitsOf(x);
    if (!flagged(x)) {
        if (Daz && highWord(x) >= special64::kTopBinades)
            *pr = formula(x * special64::kTwoM54, Acc{}) * special64::kTwoM27;
        else if (Daz && kA53 && highWord(x) < special64::kLowBinades)
            *pr = formula(x * special64::kTwo54, Acc{}) * special64::kTwo27;
        else
            *pr = formula(x, Acc{});
        return vyrOk;
    }
    if ((b & special64::kInf) == special64::kInf) {
        if (b & ~(special64::kSign | special64::kInf)) {
            *pr = x * opaque(seed64::kOne);  // the NaN made quiet
            return vyrOk;
        }
        if (b & special64::kSign) {
            *pr = f64bits(special64::kDefaultNaN);
            return vyrWarnDomain;
        }
        *pr = 0.0;
        return vyrOk;
    }
    if (x == 0.0) {
        *pr = f64bits(special64::kInf | (b & special64::kSign));
        return vyrWarnPole;
    }
    if (b & special64::kSign) {
        *pr = f64bits(special64::kDefaultNaN);
        return vyrWarnDomain;
    }
    *pr = formula(x * special64::kTwo54, Acc{}) * special64::kTwo27;
    return vyrOk;
}

template <class Acc, bool Daz>
struct InvSqrt64 : FrameDefaults<InvSqrt64<Acc, Daz>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = VS;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    // The element routine's results are stored before each report and not
    // read back; the frame stores the block buffer again after onMarked,
    // so reading back is what leaves in place a value the hook wrote.
    static constexpr bool readBack = true;
    static constexpr int32_t kBound = Daz ? special64::kScreenBoundDaz : special64::kScreenBound;
    static constexpr bool kLowToo = Daz && std::is_same<Acc, A53>::value;

    // A flagged lane's vector result is dropped.  In its place the seed is
    // taken from 1.0 and the formula runs on a quiet NaN, so nothing on that
    // lane raises a flag of its own (the seed of a zero, an infinity, a NaN
    // or a negative number squares to an underflow or an overflow).
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m128i t = _mm_sub_epi32(highWords(x[0][0]), _mm_set1_epi32(special64::kScreenBias));
        __m128i m = _mm_cmpgt_epi32(t, _mm_set1_epi32(kBound));
        if constexpr (kLowToo) m = _mm_or_si128(m, _mm_cmplt_epi32(t, _mm_set1_epi32(special64::kScreenLowDaz)));
        const uint32_t mask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(m)));
        if (__builtin_expect(mask == 0, 1)) {  // the usual block: the formula on the inputs as they are
            r[0][0] = formula(x[0][0], x[0][0], Acc{});
            return 0;
        }
        const F64x4 lanes = widenMask(m);
        r[0][0] = formula(select(lanes, F64x4::fromBits(special64::kQuietNaN), x[0][0]),
                          select(lanes, F64x4(seed64::kOne), x[0][0]), Acc{});
        return mask;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const int32_t t = int32_t(highWord(x[0]) - uint32_t(special64::kScreenBias));
        const bool flagged = t > kBound || (kLowToo && t < special64::kScreenLowDaz);
        r[0] = formula(select(flagged, f64bits(special64::kQuietNaN), x[0]), select(flagged, seed64::kOne, x[0]),
                       Acc{});
        return flagged;
    }
    static VyrStatus special(const TS* x, TD* r) { return invSqrtSpecialElem_64f<Acc, Daz>(x, r); }

    // A flagged block drops its vector results: all four elements go through
    // the element routine in order, each stored and reported before the next.
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<InvSqrt64>& c, uint32_t, int32_t start, TSx (*in)[Bx], TDx (*out)[Bx]) {
        for (int k = 0; k < 4; ++k) {
            const VyrStatus s = invSqrtSpecialElem_64f<Acc, Daz>(&in[0][k], &out[0][k]);
            c.dst[0][start + k] = out[0][k];
            if (s != vyrOk) reportStep<InvSqrt64>(c, s, start + k, &out[0][k]);
        }
    }
};

template <class Acc>
VyrStatus runInvSqrt64(const double* pSrc, double* pDst, int32_t len) {
    return arith::runUnaryGuardedAgainst<InvSqrt64<Acc, false>, InvSqrt64<Acc, true>>(arith::kMxcsrDaz, pSrc, pDst,
                                                                                      len);
}

}  // namespace
}  // namespace vyr::arith_invsqrt

using namespace vyr::arith_invsqrt;

VYR_IMPL(InvSqrt_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runInvSqrt64<A26>(pSrc, pDst, len);
}
VYR_IMPL(InvSqrt_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runInvSqrt64<A50>(pSrc, pDst, len);
}
VYR_IMPL(InvSqrt_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runInvSqrt64<A53>(pSrc, pDst, len);
}
