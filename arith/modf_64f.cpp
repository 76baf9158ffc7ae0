// Integer and fractional parts of doubles.
//
// Under rounding toward zero (forced for the call) t = (|x| + C) - C is the
// integer part of |x| for |x| < C = 2^52: the sum lies where the spacing of
// doubles is 1 and is truncated, the subtraction is exact, and so is
// f = |x| - t.  Both parts take the sign of x.
#include "kernel/frame.h"

namespace vyr::arith_modf {
namespace {

namespace modf64 {
const uint64_t kSign = 0x8000000000000000ull;
const double kC = 0x1p52;                 // 4503599627370496
const int32_t kExpMask = 0x7FF00000;      // exponent field of a high word
const int32_t kScreenBound = 0x43200000;  // above: exponent of 2^52 or more
const uint32_t kCHigh = 0x43300000u;      // high word of 2^52
}  // namespace modf64

VYR_INLINE double withSign(double v, uint64_t s) { return f64bits(bitsOf(v) | s); }

// The per-element path: infinities, NaNs and magnitudes of 2^52 and above
// are integral (a NaN gives itself quieted in both parts).
VYR_INLINE void modfElem(double x, double* ip, double* fp) {
    const uint64_t b = bitsOf(x);
    const uint64_t s = b & modf64::kSign;
    const uint32_t e = uint32_t(b >> 32) & uint32_t(modf64::kExpMask);
    if (e == uint32_t(modf64::kExpMask)) {
        if (b & 0x000FFFFFFFFFFFFFull) {
            *ip = *fp = x + x;
        } else {
            *ip = x;
            *fp = f64bits(s);
        }
        return;
    }
    if (e >= modf64::kCHigh) {
        *ip = x;
        *fp = f64bits(s);
        return;
    }
    const double a = f64bits(b & ~modf64::kSign);
    const double t = (a + modf64::kC) - modf64::kC;
    const double f = a - t;
    *ip = withSign(t, s);
    *fp = withSign(f, s);
}

struct Modf64 : FrameDefaults<Modf64> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 2, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = VS;
    using Guard = VyrFpModeGuard<0x6000, kNoX87>;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F64x4 sign = F64x4::fromBits(modf64::kSign), c(modf64::kC);
        const F64x4 a = andNot(sign, x[0][0]);
        const F64x4 s = x[0][0] & sign;
        const __m128i e = _mm_and_si128(highWords(a), _mm_set1_epi32(modf64::kExpMask));
        const uint32_t mask = uint32_t(_mm_movemask_ps(
            _mm_castsi128_ps(_mm_cmpgt_epi32(e, _mm_set1_epi32(modf64::kScreenBound)))));
        const F64x4 t = (a + c) - c;
        const F64x4 f = a - t;
        r[0][0] = t | s;
        r[1][0] = f | s;
        return mask;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        modfElem(x[0], &r[0], &r[1]);
        return false;
    }
    static VyrStatus special(const TS*, TD*, TD*) { return vyrOk; }
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<Modf64>&, uint32_t, int32_t, TSx (*in)[Bx], TDx (*out)[Bx]) {
        for (int k = 0; k < Bx; ++k) modfElem(in[0][k], &out[0][k], &out[1][k]);
    }
};

}  // namespace
}  // namespace vyr::arith_modf

VYR_IMPL(Modf_64f)(const double* pSrc, double* pDstInt, double* pDstFrac, int32_t len) {
    return vyr::runTwoOut<vyr::arith_modf::Modf64>(pSrc, pDstInt, pDstFrac, len);
}
