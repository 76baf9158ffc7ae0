// CIS of singles: (cos x, sin x) for x real.
//
// |x| <= 10000: quadrant n = rint(x*2/pi) in single precision with a
// rounding shifter, r = x - n*pi/2 in double with a two-part pi/2 (the high
// part has 35 bits and |n| <= 6366, so n*hi is exact), then an odd degree-7
// polynomial for sin r and an even degree-8 one for cos r, narrowed to
// single and placed by quadrant with sign flips.  Larger arguments,
// infinities and NaNs go to cisSpecialElem_32fc, and a block holding one
// is computed there in full.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f32c;
using cfunc::f64c;

// The constant rows: each 32-bit value four times, each double twice, so
// that a row is one 16-byte vector.
struct alignas(16) Cis32Table {
    uint32_t mantMask[4], one[4], two[4], threshold[4], signMask[4], magMask[4];
    float shifter[4], twoOverPi[4];
    double negPio2Hi[2], pio2Lo[2], s3[2], s5[2], s7[2], dOne[2], c2[2], c4[2], c6[2], c8[2];
};

#define VYR_ROW4(v) {v, v, v, v}
#define VYR_ROW2(v) {v, v}
constexpr Cis32Table kCis32Table = {
    VYR_ROW4(0x007FFFFFu),                      // mantissa mask
    VYR_ROW4(1u),                               // integer one
    VYR_ROW4(2u),                               // integer two
    VYR_ROW4(0x461C4000u),                      // 10000.0, the screen threshold
    VYR_ROW4(0x80000000u),                      // sign mask
    VYR_ROW4(0x7FFFFFFFu),                      // magnitude mask
    VYR_ROW4(f32c(0x4B400000)),                 // 1.5*2^23, rounding shifter
    VYR_ROW4(f32c(0x3F22F983)),                 // 2/pi = 0.636619747
    VYR_ROW2(f64c(0xBFF921FB54440000)),         // -pi/2 high, -1.5707963267923333
    VYR_ROW2(f64c(0x3D868C234C4C6629)),         // pi/2 low, 2.563344151594519e-12
    VYR_ROW2(f64c(0xBFC55554527AF340)),         // S3 = -0.16666654612881793
    VYR_ROW2(f64c(0x3F811073AFCE563F)),         // S5 = 0.008332160761521766
    VYR_ROW2(f64c(0xBF29943E0FBEA90A)),         // S7 = -0.00019515283190447318
    VYR_ROW2(f64c(0x3FF0000000000000)),         // 1
    VYR_ROW2(f64c(0xBFE0000000000000)),         // C2 = -0.5
    VYR_ROW2(f64c(0x3FA55554A115B568)),         // C4 = 0.04166664568297557
    VYR_ROW2(f64c(0xBF56C0C33A81BD97)),         // C6 = -0.0013887316254360454
    VYR_ROW2(f64c(0x3EF99EB9C49F772E)),         // C8 = 2.443315705834904e-05
};
#undef VYR_ROW4
#undef VYR_ROW2

VYR_INLINE __m128i i4(const uint32_t* row) { return _mm_load_si128(reinterpret_cast<const __m128i*>(row)); }
VYR_INLINE __m128 f4(const float* row) { return _mm_load_ps(row); }
VYR_INLINE __m256d d4(const double* row) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(row)); }

// Sine and cosine of r as doubles, four lanes.  The block form and the
// scalar form of the sine differ in the order of the last roundings.
template <bool BlockSine>
VYR_INLINE void poly(const Cis32Table* T, __m256d r, __m256d& s, __m256d& c) {
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d p = _mm256_add_pd(_mm256_mul_pd(d4(T->s7), r2), d4(T->s5));
    p = _mm256_add_pd(_mm256_mul_pd(p, r2), d4(T->s3));
    if (BlockSine) {
        p = _mm256_add_pd(_mm256_mul_pd(p, r2), d4(T->dOne));
        s = _mm256_mul_pd(p, r);
    } else {
        p = _mm256_mul_pd(p, r2);
        s = _mm256_add_pd(_mm256_mul_pd(p, r), r);
    }
    __m256d q = _mm256_add_pd(_mm256_mul_pd(d4(T->c8), r2), d4(T->c6));
    q = _mm256_add_pd(_mm256_mul_pd(q, r2), d4(T->c4));
    q = _mm256_add_pd(_mm256_mul_pd(q, r2), d4(T->c2));
    c = _mm256_add_pd(_mm256_mul_pd(q, r2), d4(T->dOne));
}

// Quadrant and reduction of four singles a; k is the low 23 bits of the
// shifted product, 0x400000 + n.
VYR_INLINE __m256d reduce(const Cis32Table* T, __m128 a, __m128i& k) {
    const __m128 t = _mm_add_ps(_mm_mul_ps(a, f4(T->twoOverPi)), f4(T->shifter));
    const __m128 n = _mm_sub_ps(t, f4(T->shifter));  // exact
    k = _mm_and_si128(_mm_castps_si128(t), i4(T->mantMask));
    const __m256d nd = _mm256_cvtps_pd(n);
    const __m256d ad = _mm256_cvtps_pd(a);
    return _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(nd, d4(T->negPio2Hi)), ad),
                         _mm256_mul_pd(nd, d4(T->pio2Lo)));
}

// Narrows and places by quadrant; extraSinSign is xored into the sine.
VYR_INLINE void place(const Cis32Table* T, __m256d s, __m256d c, __m128i k, __m128i extraSinSign,
                      __m128& sinOut, __m128& cosOut) {
    const __m128 sf = _mm256_cvtpd_ps(s);
    const __m128 cf = _mm256_cvtpd_ps(c);
    const __m128i p = _mm_and_si128(k, i4(T->one));
    const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(p, i4(T->one)));
    const __m128 sv = _mm_blendv_ps(sf, cf, odd);
    const __m128 cv = _mm_blendv_ps(cf, sf, odd);
    const __m128i sflip = _mm_slli_epi32(_mm_and_si128(_mm_sub_epi32(k, p), i4(T->two)), 30);
    const __m128i cflip = _mm_slli_epi32(_mm_and_si128(_mm_add_epi32(k, p), i4(T->two)), 30);
    sinOut = _mm_xor_ps(sv, _mm_castsi128_ps(_mm_xor_si128(sflip, extraSinSign)));
    cosOut = _mm_xor_ps(cv, _mm_castsi128_ps(cflip));
}

template <int Id>
struct CisKernel32 : FrameDefaults<CisKernel32<Id>> {
    using TS = float;
    using TD = Vyr32fc;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 2>;
    using Guard = VyrFpModeGuard<0x0000, 0x0200>;
    static constexpr Tail tail = Tail::ElementLoop;

    // This implementation's own copy of the constants.
    static constexpr Cis32Table table = kCis32Table;
    __attribute__((noinline, const)) static const Cis32Table* tableAccessor() { return &table; }

    static uint32_t compute(const VS* x, VD* r) {
        const Cis32Table* T = tableAccessor();
        const __m256 v = x[0][0];
        const __m128 a[2] = {_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)};
        __m128i k[2];
        __m256d red[2];
        for (int h = 0; h < 2; ++h) red[h] = reduce(T, a[h], k[h]);
        // Screen: |x| > 10000, an infinity or a NaN.
        const __m128i m0 = _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(a[0]), i4(T->magMask)), i4(T->threshold));
        const __m128i m1 = _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(a[1]), i4(T->magMask)), i4(T->threshold));
        const uint32_t mask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(m0))) |
                              uint32_t(_mm_movemask_ps(_mm_castsi128_ps(m1))) << 4;
        if (mask) return mask;
        __m128 out[4];
        for (int h = 0; h < 2; ++h) {
            __m256d s, c;
            poly<true>(T, red[h], s, c);
            __m128 sv, cv;
            place(T, s, c, k[h], _mm_setzero_si128(), sv, cv);
            out[2 * h] = _mm_unpacklo_ps(cv, sv);
            out[2 * h + 1] = _mm_unpackhi_ps(cv, sv);
        }
        r[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(out[0]), out[1], 1);
        r[0][1] = _mm256_insertf128_ps(_mm256_castps128_ps256(out[2]), out[3], 1);
        return 0;
    }

    // A tail element: screened before anything is computed, then reduced on
    // |x| with the sign of x put on the sine at the end.
    static bool scalar(const TS* x, TD* r) {
        const Cis32Table* T = tableAccessor();
        const __m128i xb = _mm_cvtsi32_si128(int32_t(bitsOf(x[0])));
        const __m128i ab = _mm_and_si128(xb, i4(T->magMask));
        if (_mm_cvtsi128_si32(_mm_cmpgt_epi32(ab, i4(T->threshold))) != 0) return true;
        __m128i k;
        const __m256d red = reduce(T, _mm_castsi128_ps(ab), k);
        __m256d s, c;
        poly<false>(T, red, s, c);
        __m128 sv, cv;
        place(T, s, c, k, _mm_and_si128(xb, i4(T->signMask)), sv, cv);
        r->re = _mm_cvtss_f32(cv);
        r->im = _mm_cvtss_f32(sv);
        return false;
    }

    static VyrStatus special(const TS* x, TD* r) {
        cisSpecialElem_32fc(0, x, r);
        return vyrOk;
    }

    // A block with a flagged element is computed element by element in full.
    template <class S, class D, int N>
    static void onMarked(Call<CisKernel32>&, uint32_t, int32_t, S (*in)[N], D (*out)[N]) {
        for (int lane = 0; lane < N; ++lane) cisSpecialElem_32fc(lane, in[0], out[0]);
    }
};

}  // namespace
}  // namespace vyr

using vyr::CisKernel32;

VYR_IMPL(CIS_32fc_A11)(const float* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<CisKernel32<0>>(pSrc, pDst, len); }
VYR_IMPL(CIS_32fc_A21)(const float* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<CisKernel32<1>>(pSrc, pDst, len); }
VYR_IMPL(CIS_32fc_A24)(const float* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<CisKernel32<2>>(pSrc, pDst, len); }
