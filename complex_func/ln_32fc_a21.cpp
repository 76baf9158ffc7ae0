// Complex logarithm of singles at 21 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle the
//   mantissa of s, split into an 8-bit head and a tail, is reduced by a
//   table of 65 reciprocals with two-part logarithms and a cubic finishes;
//   near it (|s - 1| <= 0.03) a quartic in s - 1 formed in double;
//   arg z from a degree-17 odd polynomial in min/max after a true division.
// Elements with a part that is zero, below 2^-125, 2^123 or more, infinite
// or NaN are recomputed by the double-complex kernel.  Runs under the
// modes the entry sets: x87 at 64 bits, MXCSR to nearest without flushing.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "complex_func/cplx_kernels.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f32c;
using cfunc::f64c;

constexpr double kNearLimit = f64c(0x3F9EB851EB851EB8);  // 0.03
constexpr double kOneD = f64c(0x3FF0000000000000);
constexpr uint32_t kLn2Hi = 0x3F314000;  // 0.6923828125, ln 2 down to a multiple of 2^-10
constexpr uint32_t kLn2Lo = 0x3A485FDF;  // 0.0007643680437467992
constexpr uint32_t kP2 = 0xBF000000;     // -0.5
constexpr uint32_t kP3 = 0x3EAAAAAB;     // 0.3333333432674408
constexpr uint32_t kP4 = 0xBE800000;     // -0.25
constexpr uint32_t kK1 = 0x3F800000;     // 1.0
constexpr uint32_t kK2 = 0xBEFFFFFF;     // -0.4999999701976776
constexpr uint32_t kK3 = 0x3EAAC252;     // 0.3335137963294983
constexpr uint32_t kK4 = 0xBE8017A8;     // -0.2501804828643799
constexpr uint32_t kOneF = 0x3F800000;
constexpr uint32_t kHalf = 0x3F000000;
constexpr uint32_t kA1 = 0x3F800000;   // 1.0
constexpr uint32_t kA3 = 0xBEAAAA49;   // -0.3333304226398468
constexpr uint32_t kA5 = 0x3E4CB79F;   // 0.1999192088842392
constexpr uint32_t kA7 = 0xBE1161F8;   // -0.1419752836227417
constexpr uint32_t kA9 = 0x3DD96474;   // 0.1061486303806305
constexpr uint32_t kA11 = 0xBD987629;  // -0.07444412261247635
constexpr uint32_t kA13 = 0x3D2BC384;  // 0.041934505105018616
constexpr uint32_t kA15 = 0xBC7F2631;  // -0.015573070384562016
constexpr uint32_t kA17 = 0x3B322CC0;  // 0.0027187317609786987
constexpr uint32_t kPi2 = 0x3FC90FDB;
constexpr uint32_t kPi = 0x40490FDB;

VYR_INLINE F32x8 cf(uint32_t b) { return F32x8::fromBits(b); }
VYR_INLINE __m128 k(uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); }

// Far formula on one half (four lanes of s as doubles).
VYR_INLINE __m128 farHalf(F64x4 s) {
    const __m128i h = highWords(s);
    const __m128 E = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(h, 20), _mm_set1_epi32(1023)));
    const __m128i j = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(h, _mm_set1_epi32(0x000FE000)), _mm_set1_epi32(0x00002000)), 14);
    const F64x4 m = (s & F64x4::fromBits(0x000FFFFFFFFFFFFFull)) | F64x4(kOneD);
    const F64x4 mh = m & F64x4::fromBits(0xFFFFF00000000000ull);
    const F64x4 ml = m - mh;  // exact
    const __m128 MH = _mm256_cvtpd_ps(mh), ML = _mm256_cvtpd_ps(ml);
    alignas(16) int32_t jj[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(jj), j);
    const float* t0 = lnTable_32fc_A21[jj[0]];
    const float* t1 = lnTable_32fc_A21[jj[1]];
    const float* t2 = lnTable_32fc_A21[jj[2]];
    const float* t3 = lnTable_32fc_A21[jj[3]];
    const __m128 lnHi = _mm_setr_ps(t0[0], t1[0], t2[0], t3[0]);
    const __m128 lnLo = _mm_setr_ps(t0[1], t1[1], t2[1], t3[1]);
    const __m128 recip = _mm_setr_ps(t0[2], t1[2], t2[2], t3[2]);
    const __m128 u = _mm_sub_ps(_mm_mul_ps(MH, recip), k(kOneF));
    const __m128 v = _mm_mul_ps(ML, recip);
    const __m128 r = _mm_add_ps(u, v);
    const __m128 P = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kP4), r), k(kP3)), r), k(kP2)), _mm_mul_ps(r, r));
    const __m128 a = _mm_add_ps(_mm_add_ps(P, _mm_add_ps(_mm_mul_ps(E, k(kLn2Lo)), lnLo)), v);
    return _mm_add_ps(a, _mm_add_ps(_mm_mul_ps(E, k(kLn2Hi)), _mm_add_ps(u, lnHi)));
}

// Near formula on one half.
VYR_INLINE __m128 nearHalf(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const __m128 t = _mm256_cvtpd_ps((M - F64x4(kOneD)) + N);
    __m128 L = _mm_add_ps(_mm_mul_ps(k(kK4), t), k(kK3));
    L = _mm_add_ps(_mm_mul_ps(L, t), k(kK2));
    L = _mm_add_ps(_mm_mul_ps(L, t), k(kK1));
    return _mm_mul_ps(L, t);
}

// ln|z| (0.5 L) of one half.
VYR_INLINE __m128 realHalf(__m128 x, __m128 y) {
    const F64x4 xd = _mm256_cvtps_pd(x), yd = _mm256_cvtps_pd(y);
    const F64x4 xx = xd * xd, yy = yd * yd;  // exact
    const F64x4 s = xx + yy;
    const F64x4 far = _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), s - F64x4(kOneD)), F64x4(kNearLimit), _CMP_GT_OQ);
    const __m128 farMask = _mm256_cvtpd_ps(far);  // all-ones lanes become a NaN, zero stays zero
    const __m128 sel = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(farMask), _mm_setzero_si128()));
    const __m128 L = _mm_blendv_ps(farHalf(s), nearHalf(xx, yy), sel);
    return _mm_mul_ps(k(kHalf), L);
}

// arg z on eight lanes.
VYR_INLINE F32x8 argLanes(F32x8 x, F32x8 y) {
    const F32x8 sign = F32x8::fromBits(0x80000000u);
    const F32x8 ax = andNot(sign, x), ay = andNot(sign, y);
    const F32x8 yMajor = cmpGtOQ(ay, ax);  // not (ay <= ax)
    const F32x8 p = select(yMajor, ax ^ sign, ay);
    const F32x8 q = select(yMajor, ay, ax);
    const F32x8 b = select(yMajor, cf(kPi2), F32x8(0.0f));
    const F32x8 t = p / q;
    const F32x8 w = t * t, u = w * w;
    const F32x8 A = ((cf(kA17) * u + cf(kA13)) * u + cf(kA9)) * u + cf(kA5);
    const F32x8 Bv = ((cf(kA15) * u + cf(kA11)) * u + cf(kA7)) * u + cf(kA3);
    F32x8 th = (((Bv * w) + (A * u + cf(kA1))) * t) + b;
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

}  // namespace

// Flagged lanes of a block: lane i (bit i of *laneMask) gets the narrowed
// kernel value of laneSrc[i]; other slots are not touched.
void lnSpecialLanes_32fc(const uint32_t* laneMask, int32_t laneCount, const Vyr32fc* laneSrc, Vyr32fc* laneDst) {
    for (int32_t i = 0; i < laneCount; ++i)
        if (*laneMask >> i & 1u) laneDst[i] = lnElem(laneSrc[i]);
}

namespace {

struct LnKernel32A21 : FrameDefaults<LnKernel32A21> {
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
    static void onMarked(Call<LnKernel32A21>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        lnSpecialLanes_32fc(&mask, N, in[0], out[0]);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A21)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::LnKernel32A21>(pSrc, pDst, len); }
