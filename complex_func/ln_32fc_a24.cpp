// Complex logarithm of singles at 24 bits, eight elements at a time:
//   ln|z| = 0.5 ln s, s = x^2 + y^2 in double; far from the unit circle the
//   mantissa of s, split into an 8-bit head and a tail, is reduced by a
//   table of 65 reciprocals with two-part logarithms and a cubic finishes;
//   near it (|s - 1| <= 0.03) a quartic in s - 1, all in double;
//   arg z reduced to one of five intervals of |y|/|x| (centres 0, 1/2, 1, 2,
//   infinity), the quotient from a refined reciprocal estimate in double,
//   split into two singles, and a degree-9 odd polynomial.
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
constexpr double kN1 = f64c(0x3FEFFFFFF513801B);  // 0.9999999796527875
constexpr double kN2 = f64c(0xBFDFFFFFD7F0886A);  // -0.4999999626908279
constexpr double kN3 = f64c(0x3FD5584A45EEEF6F);  // 0.3335138018553527
constexpr double kN4 = f64c(0xBFD002F5040E29D7);  // -0.25018048664119646
constexpr uint32_t kOneF = 0x3F800000;
constexpr uint32_t kHalf = 0x3F000000;
// Interval limits of |y|/|x|.
constexpr uint32_t kLim0 = 0x3EC00000;  // 0.375
constexpr uint32_t kLim1 = 0x3F3851EC;  // 0.72000003
constexpr uint32_t kLim2 = 0x3FE00000;  // 1.75
constexpr uint32_t kLim3 = 0x402C0000;  // 2.6875
// Base angles, high and low.
constexpr uint32_t kAtanHalfHi = 0x3EED6338, kAtanHalfLo = 0x31AC3768;  // atan(1/2)
constexpr uint32_t kPi4Hi = 0x3F490FD8, kPi4Lo = 0x34288858;            // pi/4
constexpr uint32_t kAtan2Hi = 0x3F8DB710, kAtan2Lo = 0xB4DA2880;        // atan 2
constexpr uint32_t kPi2Hi = 0x3FC90FD8, kPi2Lo = 0x34A88858;            // pi/2
constexpr uint32_t kPiHi = 0x40490FE0, kPiLoNeg = 0x35ABBBD3;           // pi, minus its low part (-1.2795157e-6)
constexpr uint32_t kT3 = 0xBEAAAA6C;  // -0.33333147
constexpr uint32_t kT5 = 0x3E4CAA3B;  // 0.19986813
constexpr uint32_t kT7 = 0xBE0F4E4E;  // -0.13994715
constexpr uint32_t kT9 = 0x3DAE1329;  // 0.084997483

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
    const float* t0 = lnTable_32fc_A24[jj[0]];
    const float* t1 = lnTable_32fc_A24[jj[1]];
    const float* t2 = lnTable_32fc_A24[jj[2]];
    const float* t3 = lnTable_32fc_A24[jj[3]];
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

// Near formula on one half, in double: t = s - 1 with one rounding.
VYR_INLINE __m128 nearHalf(F64x4 xx, F64x4 yy) {
    const F64x4 M = _mm256_max_pd(xx, yy), N = _mm256_min_pd(xx, yy);
    const F64x4 t = (M - F64x4(kOneD)) + N;
    const F64x4 L = (((F64x4(kN4) * t + F64x4(kN3)) * t + F64x4(kN2)) * t + F64x4(kN1)) * t;
    return _mm256_cvtpd_ps(L);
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

// arg z on one half (four lanes).
VYR_INLINE __m128 argHalf(__m128 x, __m128 y) {
    const __m128 sign = k(0x80000000u);
    const __m128 ax = _mm_andnot_ps(sign, x), ay = _mm_andnot_ps(sign, y);
    const __m128 ge0 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim0), ax));
    const __m128 ge1 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim1), ax));
    const __m128 ge2 = _mm_cmpge_ps(ay, _mm_mul_ps(k(kLim2), ax));
    const __m128 gt3 = _mm_cmpgt_ps(ay, _mm_mul_ps(k(kLim3), ax));
    const __m128 half = k(kHalf), two = _mm_add_ps(k(kOneF), k(kOneF));
    // Interval by interval, later ones overriding: num, den, base angle.
    __m128 num = ay, den = ax, bh = _mm_setzero_ps(), bl = _mm_setzero_ps();
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, _mm_mul_ps(half, ax)), ge0);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, _mm_mul_ps(half, ay)), ge0);
    bh = _mm_blendv_ps(bh, k(kAtanHalfHi), ge0);
    bl = _mm_blendv_ps(bl, k(kAtanHalfLo), ge0);
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, ax), ge1);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, ay), ge1);
    bh = _mm_blendv_ps(bh, k(kPi4Hi), ge1);
    bl = _mm_blendv_ps(bl, k(kPi4Lo), ge1);
    num = _mm_blendv_ps(num, _mm_sub_ps(ay, _mm_mul_ps(two, ax)), ge2);
    den = _mm_blendv_ps(den, _mm_add_ps(ax, _mm_mul_ps(two, ay)), ge2);
    bh = _mm_blendv_ps(bh, k(kAtan2Hi), ge2);
    bl = _mm_blendv_ps(bl, k(kAtan2Lo), ge2);
    num = _mm_blendv_ps(num, _mm_xor_ps(ax, sign), gt3);
    den = _mm_blendv_ps(den, ay, gt3);
    bh = _mm_blendv_ps(bh, k(kPi2Hi), gt3);
    bl = _mm_blendv_ps(bl, k(kPi2Lo), gt3);
    // Quotient: r0 (1 + e)(1 + e^2) with e = 1 - r0 den, in double.
    const F64x4 r0 = _mm256_cvtps_pd(_mm_rcp_ps(den));
    const F64x4 denD = _mm256_cvtps_pd(den);
    const F64x4 d = r0 * denD;
    const F64x4 twoD(2.0);
    const F64x4 r = ((((twoD - d) - d) + d * d) * (twoD - d)) * r0;
    const F64x4 q = r * F64x4(_mm256_cvtps_pd(num));
    const F64x4 qh = q & F64x4::fromBits(0xFFFFFFFFE0000000ull);
    const __m128 QH = _mm256_cvtpd_ps(qh), QL = _mm256_cvtpd_ps(q - qh);
    const __m128 w = _mm_mul_ps(QH, QH), w2 = _mm_mul_ps(w, w);
    const __m128 A = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kT9), w2), k(kT5)), w2),
                                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(k(kT7), w2), k(kT3)), w));
    const __m128 xNeg = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
    const __m128 kk = _mm_and_ps(xNeg, k(kPiLoNeg));
    const __m128 s1 = _mm_add_ps(kk, _mm_add_ps(bl, QL));
    const __m128 s2 = _mm_add_ps(s1, _mm_mul_ps(A, QH));
    const __m128 s3 = _mm_add_ps(s2, QH);
    const __m128 s4 = _mm_add_ps(s3, bh);
    const __m128 th = _mm_blendv_ps(s4, _mm_add_ps(_mm_xor_ps(s4, sign), k(kPiHi)), xNeg);
    return _mm_or_ps(th, _mm_and_ps(y, sign));
}

VYR_INLINE F32x8 argLanes(F32x8 x, F32x8 y) {
    const __m128 lo = argHalf(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y));
    const __m128 hi = argHalf(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// Screen: a part below 2^-125 (zero, subnormal) or at least 2^123.
VYR_INLINE uint32_t screen(F32x8 x, F32x8 y) {
    const I32x8 mag(0x7FFFFFFF), off(int32_t(0x81000000u)), lim(-0x04000001);
    const I32x8 dx = (bits(x) & mag) - off, dy = (bits(y) & mag) - off;
    uint32_t m = moveMask(cmpGt(dx, lim) | cmpGt(dy, lim));
    if (_mm_getcsr() & 0x0040u) {
        // The caller's denormals-are-zero would read a subnormal difference
        // of the arg reduction (parts close in size, both below 2^-96) as
        // zero; such elements go to the double-complex kernel too.
        const I32x8 smallLim(0x0F800000);  // 2^-96
        m |= moveMask(cmpGt(smallLim, bits(x) & mag) & cmpGt(smallLim, bits(y) & mag));
    }
    return m;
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



struct LnKernel32A24 : FrameDefaults<LnKernel32A24> {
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
    static void onMarked(Call<LnKernel32A24>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        lnSpecialLanes_32fc(&mask, N, in[0], out[0]);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_32fc_A24)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::LnKernel32A24>(pSrc, pDst, len); }
