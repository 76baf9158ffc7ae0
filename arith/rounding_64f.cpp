// Rounding functions over doubles: Ceil, Floor, Trunc, Rint, NearbyInt,
// Round.  Exact, under the caller's MXCSR; nothing is reported.
#include "arith/rounding.h"

namespace vyr::arith_round {
namespace {

namespace round64 {
const uint64_t kSign = 0x8000000000000000ull;
const double kC = 0x1p52;   // 4503599627370496: every double of magnitude >= C is an integer
const double kHalf = 0x1p-1;
const double kOne = 0x1p0;
}  // namespace round64

// t = (a + C) - C of the method, for 0 <= a < C the integer nearest a with
// ties to even, under every caller rounding mode: the sum a + C is formed as
// the method forms it, for its flags (inexact when a is not an integer or
// the sum rounds, invalid for a signalling NaN), while the integer itself
// comes from the rounding instruction with round-to-nearest fixed and
// exceptions suppressed.  Under round-to-nearest both give the same value;
// under the other modes (a + C) - C would be a rounded the caller's way
// (Round(1.2) = 2 rounding up, Round(-0.98) = -0 rounding down).
VYR_INLINE F64x4 nearestOf(F64x4 a, F64x4 c) {
    __m256d sum = a;
    __asm__ volatile("vaddpd %1, %0, %0" : "+x"(sum) : "x"(c.v));
    (void)sum;
    return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
VYR_INLINE double nearestOf(double a, double c) {
    __m128d sum = _mm_set_sd(a);
    __asm__ volatile("vaddsd %1, %0, %0" : "+x"(sum) : "x"(_mm_set_sd(c)));
    (void)sum;
    return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(a), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Halves away from zero.  Under round to nearest (a + C) - C is a rounded
// to an integer with ties to even; a tie that went down is moved up.
struct Round64 : FrameDefaults<Round64> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = arith::Block<F64x4, 2>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F64x4 sign = F64x4::fromBits(round64::kSign), c(round64::kC);
        uint32_t mask = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 2; ++k) {
            const F64x4 a = andNot(sign, x[0][k]);
            const F64x4 s = x[0][k] & sign;
            mask |= moveMask(cmpGtOQ(a, c)) << (4 * k);
            F64x4 t = nearestOf(a, c);
            const F64x4 tie = cmpEqOQ(a - t, F64x4(round64::kHalf));
            t = t + (tie & F64x4(round64::kOne));  // adds 0 elsewhere: exact
            r[0][k] = t | s;
        }
        return mask;
    }
    // A leftover element: the same steps; its test a > C is signalling.
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const uint64_t b = bitsOf(x[0]);
        const double a = f64bits(b & ~round64::kSign);
        double t = nearestOf(a, round64::kC);
        if (a - t == round64::kHalf) t = t + round64::kOne;
        r[0] = f64bits(bitsOf(t) | (b & round64::kSign));
        return (_mm_movemask_pd(_mm_cmp_sd(_mm_set_sd(a), _mm_set_sd(round64::kC), _CMP_GT_OS)) & 1) != 0;
    }
    // Above C the element is already integral: copied bit for bit.
    static VyrStatus special(const TS* x, TD* r) {
        r[0] = x[0];
        return vyrOk;
    }
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<Round64>&, uint32_t mask, int32_t, TSx (*in)[Bx], TDx (*out)[Bx]) {
        for (int k = 0; k < Bx; ++k)
            if (mask >> k & 1u) out[0][k] = in[0][k];
    }
};

}  // namespace
}  // namespace vyr::arith_round

using namespace vyr::arith_round;

VYR_IMPL(Ceil_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<double, kCeil, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Floor_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<double, kFloor, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Trunc_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<double, kTrunc, 16>>(pSrc, pDst, len);
}
VYR_IMPL(Rint_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<double, kRint, 4>>(pSrc, pDst, len);
}
VYR_IMPL(NearbyInt_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<RoundWith<double, kNearbyInt, 4>>(pSrc, pDst, len);
}
VYR_IMPL(Round_64f)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<Round64>(pSrc, pDst, len);
}
