// Real quotients and reciprocals over doubles: Div A26, A50, A53 and Inv
// A26, A53 (Inv A50 has its own batch, in inv_64f.cpp).
//
// A26 and A50 (the same computation) take the reciprocals of a block of 16
// divisors from four-lane groups: the normalised mantissas of the four
// divisors of a group are multiplied together, one division inverts the
// product, and each reciprocal is rebuilt by multiplying with the three
// other mantissas and scaling by the divisor's exponent.  A53 divides.
#include <type_traits>

#include "arith/div_common.h"
#include "arith/elementwise_common.h"

namespace vyr::arith_div {
namespace {

namespace batch64 {
const uint64_t kSignFrac = 0x800FFFFFFFFFFFFFull;  // sign and fraction of a double
const uint64_t kOne = 0x3FF0000000000000ull;       // 1.0
const int32_t kScreenStep = 0x00200000;  // two binades of a high word
const int32_t kExpMask = 0x7FF00000;     // exponent field of a high word
const int32_t kScreenBound = 0x7FB00000; // biased exponent 0, 1, 2046, 2047 are above
// Under flush-to-zero or denormals-are-zero, divisors of biased exponent
// 2045 are screened too: their scale is 2^-1022 and scale * reciprocal is
// subnormal, so it would be lost.
const int32_t kScreenBoundNoSubnormals = 0x7FA00000;
const int32_t kScaleBase = 0x7FE00000;   // high word of 2^1023
const uint64_t kExpField = 0x7FF0000000000000ull;
const double kLeastE = 0x1p-1021;            // E of the least unscreened exponent, 2
const double kMostE = 0x1p1023;              // E of the least screened one above, 2046
const double kMostENoSubnormals = 0x1p1022;  // 2045
const double kHalf = 0x1p-1;
}  // namespace batch64

namespace divide64 {
const uint64_t kSignFrac = 0x800FFFFFFFFFFFFFull;  // the complement selects the exponent
const double kOne = 0x1p0;
}  // namespace divide64

// mk = yk with its exponent field replaced by that of 1.0: 1 <= |mk| < 2,
// the sign of yk kept.
VYR_INLINE F64x4 mantissa(F64x4 y) {
    return (y & F64x4::fromBits(batch64::kSignFrac)) | F64x4::fromBits(batch64::kOne);
}
VYR_INLINE double mantissa(double y) {
    return f64bits((bitsOf(y) & batch64::kSignFrac) | batch64::kOne);
}

// S = 2^(1023 - e) for a biased exponent e of 2 to 2045, built from the high
// words h as E = 0x7FE00000 - (h & 0x7FF00000) with E's exponent bits only.
VYR_INLINE F64x4 scale(F64x4 y) {
    const __m128i h = highWords(y);
    __m128i e = _mm_sub_epi32(_mm_set1_epi32(batch64::kScaleBase),
                              _mm_and_si128(h, _mm_set1_epi32(batch64::kExpMask)));
    e = _mm_and_si128(e, _mm_set1_epi32(batch64::kExpMask));
    const __m128i zero = _mm_setzero_si128();
    const __m128d lo = _mm_castsi128_pd(_mm_unpacklo_epi32(zero, e));
    const __m128d hi = _mm_castsi128_pd(_mm_unpackhi_epi32(zero, e));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
VYR_INLINE double scale(double y) {
    const uint32_t e = (uint32_t(batch64::kScaleBase) - (highWord(y) & uint32_t(batch64::kExpMask))) &
                       uint32_t(batch64::kExpMask);
    return f64bits(uint64_t(e) << 32);
}

template <bool NoSubnormals>
VYR_INLINE uint32_t batchScreen(F64x4 y) {
    const int32_t bound = NoSubnormals ? batch64::kScreenBoundNoSubnormals : batch64::kScreenBound;
    const __m128i t = _mm_and_si128(_mm_sub_epi32(highWords(y), _mm_set1_epi32(batch64::kScreenStep)),
                                    _mm_set1_epi32(batch64::kExpMask));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(t, _mm_set1_epi32(bound)))));
}
template <bool NoSubnormals>
VYR_INLINE bool batchScreen(double y) {
    const int32_t bound = NoSubnormals ? batch64::kScreenBoundNoSubnormals : batch64::kScreenBound;
    const uint32_t t = (highWord(y) - uint32_t(batch64::kScreenStep)) & uint32_t(batch64::kExpMask);
    return int32_t(t) > bound;
}

// The flagged divisor of every variant: the correctly rounded quotient in
// the caller's mode; a divisor equal to zero is a pole.
struct CorrectlyRounded {
    static VyrStatus special(const double* x, double* r) {
        r[0] = divide64::kOne / x[0];
        return x[0] == 0.0 ? vyrWarnPole : vyrOk;
    }
    static VyrStatus special(const double* x, const double* y, double* r) {
        r[0] = x[0] / y[0];
        return y[0] == 0.0 ? vyrWarnPole : vyrOk;
    }
};

template <class Acc, bool IsInv, bool NoSubnormals>
struct Batch64 : FrameDefaults<Batch64<Acc, IsInv, NoSubnormals>>, CorrectlyRounded {
    using TS = double;
    using TD = double;
    static constexpr int NS = IsInv ? 1 : 2, ND = 1, B = 16;
    using VS = arith::Block<F64x4, 4>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // Lane j of vector k is element j + 4k: the four vectors are the
    // divisors y0..y3 of the four lane groups.
    //
    // A block whose divisors all pass the screen (the usual case) is told
    // apart first, in the double domain: E = y AND 0x7FF0000000000000 is
    // 2^(e-1023) for a biased exponent e of 1 to 2046, 0 or inf otherwise,
    // so the block passes when the least E is at least 2^-1021 and the
    // greatest below 2^1023 (2^1022 where e = 2045 is screened too); min,
    // max and the quiet compares see no NaN and raise nothing.  Such a
    // block takes its scale as 2^(1024-e) = E XOR 0x7FF0000000000000 (the
    // complement of e in eleven bits) and its reciprocals halved, from
    // 0.5/p: every factor involved is normal, so the halving and the
    // doubling are exact, each rounding falls on the same real number as
    // in the general path, and the quotients, their rounding and their
    // flags are the same.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const VS& y = x[NS - 1];
        const F64x4 expField = F64x4::fromBits(batch64::kExpField);
        const F64x4 e0 = y[0] & expField, e1 = y[1] & expField, e2 = y[2] & expField, e3 = y[3] & expField;
        const __m256d least = _mm256_min_pd(_mm256_min_pd(e0.v, e1.v), _mm256_min_pd(e2.v, e3.v));
        const __m256d most = _mm256_max_pd(_mm256_max_pd(e0.v, e1.v), _mm256_max_pd(e2.v, e3.v));
        const __m256d out = _mm256_or_pd(_mm256_cmp_pd(least, _mm256_set1_pd(batch64::kLeastE), _CMP_LT_OQ),
                                         _mm256_cmp_pd(most, _mm256_set1_pd(NoSubnormals ? batch64::kMostENoSubnormals
                                                                                         : batch64::kMostE),
                                                       _CMP_GE_OQ));
        if (__builtin_expect(_mm256_testz_pd(out, out), 1)) {
            const F64x4 m0 = mantissa(y[0]), m1 = mantissa(y[1]), m2 = mantissa(y[2]), m3 = mantissa(y[3]);
            const F64x4 a = m0 * m1, b = m2 * m3;
            const F64x4 p = a * b;                         // 1 <= |p| < 16
            const F64x4 hp = F64x4(batch64::kHalf) / p;    // (1/p)/2, exactly
            const F64x4 half[4] = {hp * (b * m1), hp * (b * m0), hp * (a * m3), hp * (a * m2)};
            const F64x4 e[4] = {e0, e1, e2, e3};
            _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
                const F64x4 q = (e[k] ^ expField) * half[k];
                if constexpr (IsInv) r[0][k] = q;
                else r[0][k] = q * x[0][k];
            }
            return 0;
        }
        const F64x4 m0 = mantissa(y[0]), m1 = mantissa(y[1]), m2 = mantissa(y[2]), m3 = mantissa(y[3]);
        const F64x4 a = m0 * m1, b = m2 * m3;
        const F64x4 p = a * b;                        // 1 <= |p| < 16
        const F64x4 rp = F64x4(divide64::kOne) / p;   // the block's one division
        F64x4 inv[4];
        inv[0] = rp * (b * m1);
        inv[1] = rp * (b * m0);
        inv[2] = rp * (a * m3);
        inv[3] = rp * (a * m2);
        uint32_t mask = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
            const F64x4 q = scale(y[k]) * inv[k];
            if constexpr (IsInv) r[0][k] = q;
            else r[0][k] = q * x[0][k];
            mask |= batchScreen<NoSubnormals>(y[k]) << (4 * k);
        }
        return mask;
    }
    // One element alone: the mantissa's reciprocal as m^3 / m^4.
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const double y = x[NS - 1];
        const double m = mantissa(y);
        const double m2 = m * m;
        const double m3 = m2 * m;
        const double m4 = m2 * m2;
        const double inv = (divide64::kOne / m4) * m3;
        const double q = scale(y) * inv;
        r[0] = IsInv ? q : q * x[0];
        return batchScreen<NoSubnormals>(y);
    }
};

// A53: the processor's division; zeros and subnormals (exponent field 0)
// are flagged.
template <bool IsInv>
struct Divide64 : FrameDefaults<Divide64<IsInv>>, CorrectlyRounded {
    using TS = double;
    using TD = double;
    static constexpr int NS = IsInv ? 1 : 2, ND = 1, B = 16;
    using VS = arith::Block<F64x4, 4>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
            const F64x4 y = x[NS - 1][k];
            if constexpr (IsInv) r[0][k] = F64x4(divide64::kOne) / y;
            else r[0][k] = x[0][k] / y;
            const F64x4 e = andNot(F64x4::fromBits(divide64::kSignFrac), y);
            mask |= moveMask(cmpEqOQ(e, F64x4(0.0))) << (4 * k);
        }
        return mask;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const double y = x[NS - 1];
        r[0] = IsInv ? divide64::kOne / y : x[0] / y;
        return (bitsOf(y) & ~divide64::kSignFrac) == 0;
    }
};

template <class Acc, bool IsInv>
VyrStatus runBatch(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    using Plain = Batch64<Acc, IsInv, false>;
    using Safe = Batch64<Acc, IsInv, true>;
    if (subnormalsLost()) {
        if constexpr (IsInv) return runUnaryAs<Safe, Plain>(pSrc1, pDst, len);
        else return runBinaryAs<Safe, Plain>(pSrc1, pSrc2, pDst, len);
    }
    if constexpr (IsInv) return runUnary<Plain>(pSrc1, pDst, len);
    else return runBinary<Plain>(pSrc1, pSrc2, pDst, len);
}

}  // namespace
}  // namespace vyr::arith_div

using namespace vyr::arith_div;

VYR_IMPL(Div_64f_A26)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBatch<A26, false>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_64f_A50)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBatch<A50, false>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runBinary<Divide64<false>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Inv_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runBatch<A26, true>(pSrc, nullptr, pDst, len);
}
VYR_IMPL(Inv_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<Divide64<true>>(pSrc, pDst, len);
}
