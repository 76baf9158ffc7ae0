// The shared body of the single-complex logarithms (11, 21 and 24 bits):
// eight elements a block, ln|z| = 0.5 ln s from s = x^2 + y^2 formed
// exactly in double, the far or near formula chosen on |s - 1| > 0.03, arg z
// on eight lanes; a screen on the high words hands a part below 2^-125
// (zero, subnormal) or at least 2^123 (infinities and NaNs included) to the
// double-complex kernel, narrowed.  A level supplies its own farHalf(s),
// nearHalf(xx, yy) (each 2 ln|z| on four lanes) and argLanes(x, y), and
// says whether its arg reduction needs the denormals-are-zero screen.
#ifndef VYR_CFUNC_LN_32FC_BODY_H
#define VYR_CFUNC_LN_32FC_BODY_H

#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cplx_kernels.h"
#include "kernel/table_index.h"
#include "kernel/frame.h"

namespace vyr {
namespace ln32 {

constexpr double kNearLimit = cfunc::f64c(0x3F9EB851EB851EB8);  // 0.03
constexpr double kOneD = cfunc::f64c(0x3FF0000000000000);
constexpr uint32_t kHalfF = 0x3F000000;

// The far formula of the 21- and 24-bit levels on one half (four lanes of
// s as doubles): the mantissa split into an 8-bit head and a tail, reduced
// by the level's table of 65 reciprocals with two-part logarithms, and a
// cubic; the exponent times ln 2 in two parts.
VYR_INLINE __m128 farHalfTable(F64x4 s, const float (*table)[3]) {
    auto k = [](uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); };
    constexpr uint32_t kLn2Hi = 0x3F314000;  // 0.6923828125, ln 2 down to a multiple of 2^-10
    constexpr uint32_t kLn2Lo = 0x3A485FDF;  // 0.0007643680437467992
    constexpr uint32_t kP2 = 0xBF000000;     // -0.5
    constexpr uint32_t kP3 = 0x3EAAAAAB;     // 0.3333333432674408
    constexpr uint32_t kP4 = 0xBE800000;     // -0.25
    constexpr uint32_t kOneF = 0x3F800000;
    const __m128i h = highWords(s);
    const __m128 E = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(h, 20), _mm_set1_epi32(1023)));
    const __m128i j = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(h, _mm_set1_epi32(0x000FE000)), _mm_set1_epi32(0x00002000)), 14);
    const F64x4 m = (s & F64x4::fromBits(0x000FFFFFFFFFFFFFull)) | F64x4(kOneD);
    const F64x4 mh = m & F64x4::fromBits(0xFFFFF00000000000ull);
    const F64x4 ml = m - mh;  // exact
    const __m128 MH = _mm256_cvtpd_ps(mh), ML = _mm256_cvtpd_ps(ml);
    alignas(16) int32_t jj[4];
    storeIdx<65>(j, jj);  // 0 to 64 for every bit pattern of s
    const float* t0 = table[jj[0]];
    const float* t1 = table[jj[1]];
    const float* t2 = table[jj[2]];
    const float* t3 = table[jj[3]];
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

// ln|z| (0.5 L) of one half.
template <class Level>
VYR_INLINE __m128 realHalf(__m128 x, __m128 y) {
    const F64x4 xd = _mm256_cvtps_pd(x), yd = _mm256_cvtps_pd(y);
    const F64x4 xx = xd * xd, yy = yd * yd;  // exact
    const F64x4 s = xx + yy;
    const F64x4 far = _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), s - F64x4(kOneD)), F64x4(kNearLimit), _CMP_GT_OQ);
    const __m128 farMask = _mm256_cvtpd_ps(far);  // all-ones lanes become a NaN (nonzero), zero stays zero
    const __m128 sel = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(farMask), _mm_setzero_si128()));
    // The near formula, a polynomial in x^2 + y^2 - 1, sees (1, 0) on the
    // far lanes, whose result the far formula gives: a far |z| would
    // overflow it on narrowing to single.
    const F64x4 xxN = _mm256_blendv_pd(xx, F64x4(kOneD), far), yyN = _mm256_andnot_pd(far, yy);
    const __m128 L = _mm_blendv_ps(Level::farHalf(s), Level::nearHalf(xxN, yyN), sel);
    return _mm_mul_ps(_mm_castsi128_ps(_mm_set1_epi32(int32_t(kHalfF))), L);
}

// Screen: a part below 2^-125 (zero, subnormal) or at least 2^123.  With
// `dazSmall`, under the caller's denormals-are-zero also elements whose
// parts are both below 2^-96: there a difference in the arg reduction of
// two parts close in size can be subnormal, and DAZ would read it as zero.
// All-ones lanes where an element is screened out.
template <bool dazSmall>
VYR_INLINE I32x8 screenLanes(F32x8 x, F32x8 y) {
    const I32x8 mag(0x7FFFFFFF), off(int32_t(0x81000000u)), lim(-0x04000001);
    const I32x8 dx = (bits(x) & mag) - off, dy = (bits(y) & mag) - off;
    I32x8 m = cmpGt(dx, lim) | cmpGt(dy, lim);
    if (dazSmall && (_mm_getcsr() & 0x0040u)) {
        const I32x8 smallLim(0x0F800000);  // 2^-96
        m = m | (cmpGt(smallLim, bits(x) & mag) & cmpGt(smallLim, bits(y) & mag));
    }
    return m;
}
template <bool dazSmall>
VYR_INLINE uint32_t screen(F32x8 x, F32x8 y) {
    return moveMask(screenLanes<dazSmall>(x, y));
}

// The eight results (re0, im0, ...) of x[8], y[8].
template <class Level>
VYR_INLINE void lanes(F32x8 x, F32x8 y, F32x8& r0, F32x8& r1) {
    const __m128 reLo = realHalf<Level>(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y));
    const __m128 reHi = realHalf<Level>(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1));
    const F32x8 re = _mm256_insertf128_ps(_mm256_castps128_ps256(reLo), reHi, 1);
    const F32x8 im = Level::argLanes(x, y);
    const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    r0 = _mm256_permute2f128_ps(lo, hi, 0x20);
    r1 = _mm256_permute2f128_ps(lo, hi, 0x31);
}

VYR_INLINE Vyr32fc lnElem(Vyr32fc z) { return narrowToVyr32fc(cplxLn({double(z.re), double(z.im)})); }

template <class Level>
struct LnKernel32 : FrameDefaults<LnKernel32<Level>> {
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
        // A screened lane is computed by the element routine; the formulas
        // see 1 + i there, so that a zero, huge or infinite part raises no
        // flag for a lane whose result is replaced anyway.
        const I32x8 marked = screenLanes<Level::kDazScreen>(x, y);  // x and y are in element order
        const F32x8 one(1.0f);
        F32x8 r0, r1;
        lanes<Level>(select(fromBits(marked), one, x), select(fromBits(marked), one, y), r0, r1);
        out[0][0] = r0;
        out[0][1] = r1;
        return moveMask(marked);
    }
    static bool scalar(const TS* in, TD* out) {
        F32x8 r0, r1;
        const F32x8 x(in->re), y(in->im);
        if (screen<Level::kDazScreen>(x, y) & 1u) return true;
        lanes<Level>(x, y, r0, r1);
        out->re = _mm256_cvtss_f32(r0);
        out->im = _mm_cvtss_f32(_mm_shuffle_ps(_mm256_castps256_ps128(r0), _mm256_castps256_ps128(r0), 1));
        return false;
    }
    static VyrStatus special(const TS* x, TD* r) {
        *r = lnElem(*x);
        return vyrOk;
    }
    template <class S, class D, int N>
    static void onMarked(Call<LnKernel32>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        lnSpecialLanes_32fc(&mask, N, in[0], out[0]);
    }
};

// An accuracy level: whether its arg reduction needs the denormals-are-zero
// screen, ln(x^2 + y^2) on four lanes far from and near the unit circle,
// and the argument on eight lanes.
template <bool Daz, __m128 (*Far)(F64x4), __m128 (*Near)(F64x4, F64x4), F32x8 (*Arg)(F32x8, F32x8)>
struct Level {
    static constexpr bool kDazScreen = Daz;
    static VYR_INLINE __m128 farHalf(F64x4 s) { return Far(s); }
    static VYR_INLINE __m128 nearHalf(F64x4 xx, F64x4 yy) { return Near(xx, yy); }
    static VYR_INLINE F32x8 argLanes(F32x8 x, F32x8 y) { return Arg(x, y); }
};

}  // namespace ln32
}  // namespace vyr

#endif
