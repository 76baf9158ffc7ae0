// Square root of singles at 24 bits, two elements at a time in double
// precision:
//   |z| = sqrt(x^2 + y^2) with the square-root instruction (the squares of
//   widened singles are exact), H = (|z| + |x|)/2 by the exponent field,
//   1/sqrt(H) from the single estimate on the reduced significand, the
//   exponent rebuilt in the integer unit and one quadratic correction; the
//   parts t = sqrt(H) and |y|/(2t) rounded to single.
// An element with a zero, subnormal, 2^-126, infinite or NaN part is
// recomputed by sqrtElem_32fc.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/csqrt_common.h"
#include "kernel/fpguard.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f64c;

constexpr uint32_t kAbs32 = 0x7FFFFFFF;
constexpr int32_t kScreenAdd = 0x00800000;
constexpr int32_t kScreenBound = 0x01000000;
constexpr uint64_t kAbs64 = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kExpUnit = 0x0010000000000000ull;
constexpr uint64_t kFracOdd = 0x001FFFFFFFFFFFFFull;  // fraction and lowest exponent bit
constexpr uint64_t kExp126 = 0x07E0000000000000ull;
constexpr uint64_t kRebias = 0x57F0000000000000ull;   // 1407 in the exponent field
constexpr double kCc1 = f64c(0x3FD80011800E700D);     // 0.37500417237765832
constexpr double kCc0 = f64c(0xBFE000050002FB02);     // -0.500002384207477
constexpr double kOne = f64c(0x3FF0000000000000);
constexpr double kHalf = f64c(0x3FE0000000000000);

VYR_INLINE __m128d cd(double v) { return _mm_set1_pd(v); }
VYR_INLINE __m128i ci(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }

// Both elements of pair (x0, y0, x1, y1), results in the same layout; bit
// i of the return value set when element i is rejected by the screen.
VYR_INLINE uint32_t pair(const Vyr32fc* in, Vyr32fc* out) {
    const __m128 v0 = _mm_loadu_ps(&in->re);
    const __m128i a = _mm_and_si128(_mm_castps_si128(v0), _mm_set1_epi32(int32_t(kAbs32)));
    const __m128i ok = _mm_cmpgt_epi32(_mm_add_epi32(a, _mm_set1_epi32(kScreenAdd)), _mm_set1_epi32(kScreenBound));
    const uint32_t m = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(ok)));
    const uint32_t rej = ((m & 3u) != 3u ? 1u : 0u) | ((m & 12u) != 12u ? 2u : 0u);
    // A rejected element is recomputed by the element routine; the formulas
    // see 1 + i there, so that a zero, infinite or NaN part raises no flag
    // for a result replaced anyway.
    const __m128i okElem = _mm_and_si128(ok, _mm_shuffle_epi32(ok, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 v = _mm_blendv_ps(_mm_set1_ps(1.0f), v0, _mm_castsi128_ps(okElem));

    const __m128 xs = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ys = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128d x = _mm_cvtps_pd(xs), y = _mm_cvtps_pd(ys);
    const __m128d absd = _mm_castsi128_pd(ci(kAbs64));
    const __m128d ax = _mm_and_pd(x, absd), ay = _mm_and_pd(y, absd);
    const __m128d r = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)));
    const __m128d T = _mm_add_pd(r, ax);
    const __m128i Hb = _mm_sub_epi64(_mm_castpd_si128(T), ci(kExpUnit));
    const __m128d H = _mm_castsi128_pd(Hb);
    // F in [0.5, 2): the top 23 fraction bits of H, exponent 126 + (e & 1).
    const __m128i Fb = _mm_srli_epi64(_mm_add_epi64(_mm_and_si128(Hb, ci(kFracOdd)), ci(kExp126)), 29);
    const __m128 F = _mm_castsi128_ps(_mm_shuffle_epi32(Fb, _MM_SHUFFLE(3, 3, 2, 0)));
    const __m128 g = _mm_rsqrt_ps(F);
    const __m128i gb = _mm_cvtepu32_epi64(_mm_castps_si128(g));
    const __m128i e = _mm_srli_epi64(Hb, 52);  // sign clear: T > 0
    const __m128i sub = _mm_sub_epi64(_mm_slli_epi64(_mm_srli_epi64(e, 1), 52), ci(kRebias));
    const __m128d u0 = _mm_castsi128_pd(_mm_sub_epi64(_mm_slli_epi64(gb, 29), sub));
    const __m128d h = _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(H, u0), u0), cd(kOne));
    const __m128d u1 = _mm_add_pd(u0, _mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(cd(kCc1), h), cd(kCc0)), h), u0));
    const __m128d t = _mm_mul_pd(u1, H);
    const __m128d s = _mm_mul_pd(u1, _mm_mul_pd(cd(kHalf), ay));
    const __m128 tf = _mm_cvtpd_ps(t), sf = _mm_cvtpd_ps(s);
    const __m128 negm = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(x, _mm_setzero_pd())), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128 re = _mm_blendv_ps(tf, sf, negm);
    const __m128 im = _mm_or_ps(_mm_blendv_ps(sf, tf, negm), _mm_and_ps(ys, _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)))));
    _mm_storeu_ps(&out->re, _mm_unpacklo_ps(re, im));
    return rej;
}

VyrStatus runSqrt32A24(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    VyrFpModeGuard<kNoSse, 0x0300> guard;
    (void)guard;
    Vyr32fc in[2], out[2];
    int32_t i = 0;
    for (; len - i >= 2; i += 2) {
        in[0] = pSrc[i];
        in[1] = pSrc[i + 1];
        const uint32_t rej = pair(in, out);
        if (rej & 1u) out[0] = sqrtElem_32fc(in[0]);
        if (rej & 2u) out[1] = sqrtElem_32fc(in[1]);
        pDst[i] = out[0];
        pDst[i + 1] = out[1];
    }
    if (i < len) {
        in[0] = in[1] = pSrc[i];
        const uint32_t rej = pair(in, out);
        if (rej & 1u) out[0] = sqrtElem_32fc(in[0]);
        if (rej & 2u) out[1] = sqrtElem_32fc(in[1]);
        pDst[i] = out[0];
    }
    return vyrOk;
}

}  // namespace
}  // namespace vyr

VYR_IMPL(Sqrt_32fc_A24)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runSqrt32A24(pSrc, pDst, len); }
