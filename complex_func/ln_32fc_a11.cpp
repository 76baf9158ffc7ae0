// Complex logarithm of singles at 11 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle from
//   the exponent and the top 20 mantissa bits of s with a degree-5
//   polynomial, near it (|s - 1| <= 0.03) from s - 1 formed in double with a
//   quadratic;
//   arg z from a degree-7 odd polynomial in min/max (reciprocal estimate and
//   one Newton step) and the octant.
// Elements with a part that is zero, below 2^-125, 2^123 or more, infinite
// or NaN are recomputed by the double-complex kernel.  Runs under the
// modes the entry sets: x87 at 64 bits, MXCSR to nearest without flushing.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cplx_kernels.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f32c;
using cfunc::f64c;

constexpr double kNearLimit = f64c(0x3F9EB851EB851EB8);  // 0.03
constexpr double kOneD = f64c(0x3FF0000000000000);
constexpr uint32_t kK1 = 0x3F8004ED;  // 1.0001503229141235
constexpr uint32_t kK2 = 0xBF0009DB;  // -0.5001503825187683
constexpr uint32_t kC1 = 0x3F7FFD83;  // 0.9999620318412781
constexpr uint32_t kC2 = 0xBEFFACF8;  // -0.49936652183532715
constexpr uint32_t kC3 = 0x3EAC4F2A;  // 0.33654147386550903
constexpr uint32_t kC4 = 0xBE8B912B;  // -0.2725919187068939
constexpr uint32_t kC5 = 0x3E3623C0;  // 0.1778707504272461
constexpr uint32_t kLn2 = 0x3F317218;  // 0.6931471824645996
constexpr uint32_t kSplitAdd = 0x00095F61;
constexpr uint32_t kBiasShifter = 0x4B0003FF;  // 2^23 + 1023
constexpr uint32_t kB1 = 0x3F7FF145;  // 0.999775230884552
constexpr uint32_t kB3 = 0xBEA6A8A3;  // -0.3255053460597992
constexpr uint32_t kB5 = 0x3E1E481B;  // 0.15457193553447723
constexpr uint32_t kB7 = 0xBD324820;  // -0.0435258150100708
constexpr uint32_t kPi2 = 0x3FC90FDB;
constexpr uint32_t kPi = 0x40490FDB;
constexpr uint32_t kTwo = 0x40000000;
constexpr uint32_t kHalf = 0x3F000000;
constexpr uint32_t kOneF = 0x3F800000;

VYR_INLINE F32x8 cf(uint32_t b) { return F32x8::fromBits(b); }

// Far formula on one half (four lanes of s as doubles).
VYR_INLINE __m128 farHalf(F64x4 s) {
    const __m128i h = highWords(s);
    const __m128i F = _mm_and_si128(h, _mm_set1_epi32(0x000FFFFF));
    const __m128i C = _mm_and_si128(_mm_add_epi32(F, _mm_set1_epi32(kSplitAdd)), _mm_set1_epi32(0x00100000));
    const __m128 m = _mm_castsi128_ps(_mm_slli_epi32(_mm_or_si128(F, _mm_xor_si128(C, _mm_set1_epi32(0x07F00000))), 3));
    const __m128i eb = _mm_or_si128(
        _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(h, _mm_set1_epi32(int32_t(0xFFF00000u))), C), 20),
        _mm_set1_epi32(0x4B000000));
    const __m128 e = _mm_sub_ps(_mm_castsi128_ps(eb), _mm_castsi128_ps(_mm_set1_epi32(kBiasShifter)));
    const __m128 r = _mm_sub_ps(m, _mm_castsi128_ps(_mm_set1_epi32(kOneF)));
    auto k = [](uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); };
    __m128 p = _mm_add_ps(_mm_mul_ps(k(kC5), r), k(kC4));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC3));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC2));
    p = _mm_add_ps(_mm_mul_ps(p, r), k(kC1));
    p = _mm_mul_ps(p, r);
    return _mm_add_ps(p, _mm_mul_ps(e, k(kLn2)));
}

// Near formula on one half.
VYR_INLINE __m128 nearHalf(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const __m128 t = _mm256_cvtpd_ps((M - F64x4(kOneD)) + N);
    auto k = [](uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); };
    return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kK2), t), k(kK1)), t);
}

// ln|z| (0.5 L) of one half.
VYR_INLINE __m128 realHalf(__m128 x, __m128 y) {
    const F64x4 xd = _mm256_cvtps_pd(x), yd = _mm256_cvtps_pd(y);
    const F64x4 xx = xd * xd, yy = yd * yd;  // exact
    const F64x4 s = xx + yy;
    const F64x4 far = _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), s - F64x4(kOneD)), F64x4(kNearLimit), _CMP_GT_OQ);
    const __m128 farMask = _mm256_cvtpd_ps(far);  // all-ones lanes stay NaN (nonzero), zero stays zero
    const __m128 sel = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(farMask), _mm_setzero_si128()));
    const __m128 L = _mm_blendv_ps(farHalf(s), nearHalf(xx, yy), sel);
    return _mm_mul_ps(_mm_castsi128_ps(_mm_set1_epi32(kHalf)), L);
}

// arg z on eight lanes.
VYR_INLINE F32x8 argLanes(F32x8 x, F32x8 y) {
    const F32x8 sign = F32x8::fromBits(0x80000000u);
    const F32x8 ax = andNot(sign, x), ay = andNot(sign, y);
    const F32x8 yMajor = cmpGtOQ(ay, ax);  // not (ay <= ax)
    const F32x8 p = select(yMajor, ax ^ sign, ay);
    const F32x8 q = select(yMajor, ay, ax);
    const F32x8 b = select(yMajor, cf(kPi2), F32x8(0.0f));
    F32x8 R = rcpEstimate(q);
    R = (cf(kTwo) - q * R) * R;
    const F32x8 t = p * R;
    const F32x8 w = t * t, u = w * w;
    const F32x8 A = ((cf(kB7) * u + cf(kB3)) * w) + (cf(kB5) * u + cf(kB1));
    F32x8 th = A * t + b;
    const F32x8 xNeg = fromBits(shiftRightArith<31>(bits(x)));
    th = select(xNeg, (th ^ sign) + cf(kPi), th);
    return th | (y & sign);
}

// Screen: a part below 2^-125 (zero, subnormal) or at least 2^123.
VYR_INLINE uint32_t screen(F32x8 x, F32x8 y) {
    const I32x8 mag(0x7FFFFFFF), off(int32_t(0x81000000u)), lim(-0x04000001);
    const I32x8 dx = (bits(x) & mag) - off, dy = (bits(y) & mag) - off;
    return moveMask(cmpGt(dx, lim) | cmpGt(dy, lim));
}

// The eight results (re0, im0, ...) of x[8], y[8].
VYR_INLINE void lanes(F32x8 x, F32x8 y, F32x8& r0, F32x8& r1) {
    const __m128 reLo = realHalf(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y));
    const __m128 reHi = realHalf(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1));
    const F32x8 re = _mm256_insertf128_ps(_mm256_castps128_ps256(reLo), reHi, 1);
    const F32x8 im = argLanes(x, y);
    const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    r0 = _mm256_permute2f128_ps(lo, hi, 0x20);
    r1 = _mm256_permute2f128_ps(lo, hi, 0x31);
}

VYR_INLINE Vyr32fc lnElem(Vyr32fc z) { return narrowToVyr32fc(cplxLn({double(z.re), double(z.im)})); }

struct LnKernel32A11 : FrameDefaults<LnKernel32A11> {
    using TS = Vyr32fc;
    using TD = Vyr32fc;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = VyrFpModeGuard<0x0000, 0x0300>;
    static constexpr Tail tail = Tail::ElementLoop;

    static uint32_t compute(const VS* in, VD* out) {
        const __m256 a = in[0][0], b = in[0][1];  // (x0 y0 x1 y1 x2 y2 x3 y3), (x4 ..)
        // Deinterleave into x and y in element order.
        const __m256 a2 = _mm256_permute2f128_ps(a, b, 0x20), b2 = _mm256_permute2f128_ps(a, b, 0x31);
        const F32x8 x = _mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(2, 0, 2, 0));
        const F32x8 y = _mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(3, 1, 3, 1));
        F32x8 r0, r1;
        lanes(x, y, r0, r1);
        out[0][0] = r0;
        out[0][1] = r1;
        return screen(x, y);  // x and y are in element order
    }
    static bool scalar(const TS* in, TD* out) {
        F32x8 r0, r1;
        const F32x8 x(in->re), y(in->im);
        lanes(x, y, r0, r1);
        out->re = _mm256_cvtss_f32(r0);
        out->im = _mm_cvtss_f32(_mm_shuffle_ps(_mm256_castps256_ps128(r0), _mm256_castps256_ps128(r0), 1));
        return (screen(x, y) & 1u) != 0;
    }
    static VyrStatus special(const TS* x, TD* r) {
        *r = lnElem(*x);
        return vyrOk;
    }
    template <class S, class D, int N>
    static void onMarked(Call<LnKernel32A11>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        for (int lane = 0; lane < N; ++lane)
            if (mask >> lane & 1u) out[0][lane] = lnElem(in[0][lane]);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A11)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::LnKernel32A11>(pSrc, pDst, len); }
