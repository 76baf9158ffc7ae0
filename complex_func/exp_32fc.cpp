// Complex exponential of singles at 11 and 21 bits, wholly in single
// precision on four elements at a time:
//   e^x: x = (128m + j) ln2/128 + r, e^x = 2^m hi_j (1 + lo_j + r + r^2/2);
//   cos y, sin y: y = n pi/2 + a4 with pi/2 in four parts, degree-7 / 8
//   polynomials in the square of the remainder after three parts.
// An element with |x| > 87.3365478515625 (about 126 ln2), |y| > 10000 or a
// NaN part is recomputed by expElem_32fc.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "kernel/table_index.h"
#include "complex_func/exp_hooks.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f32c;

VYR_INLINE __m128 c4(uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); }
VYR_INLINE __m128i i4(uint32_t b) { return _mm_set1_epi32(int32_t(b)); }

constexpr uint32_t kMagMask = 0x7FFFFFFF;
constexpr uint32_t kReLimit = 0x42AEAC50;   // 87.3365478515625
constexpr uint32_t kImLimit = 0x461C4000;   // 10000.0
constexpr uint32_t kInvLn2x128 = 0x4338AA3B;  // 128/ln2 = 184.66496
constexpr uint32_t kExpShifter = 0x4B300000;  // 1.375*2^23
constexpr uint32_t kL1 = 0x3BB18000;  // ln2/128 high part, 9 bits: 0.0054168701171875
constexpr uint32_t kL2 = 0xB5DE8083;  // ln2/128 low part: -1.6577691e-06
constexpr uint32_t kHalf = 0x3F000000;
constexpr uint32_t kTwoOverPi = 0x3F22F983;  // 0.63661975
constexpr uint32_t kQuadShifter = 0x4B400000;  // 1.5*2^23
constexpr uint32_t kP1 = 0x3FC90000;  // pi/2 in four parts: 1.5703125
constexpr uint32_t kP2 = 0x39FDA000;  // 0.0004837513
constexpr uint32_t kP3 = 0x33A22000;  // 7.5495336e-08
constexpr uint32_t kP4 = 0x2C34611A;  // 2.563344e-12
constexpr uint32_t kOne = 0x3F800000;
constexpr uint32_t kS3 = 0xBE2AAAA3;  // -0.16666655
constexpr uint32_t kS5 = 0x3C08839D;  // 0.00833216
constexpr uint32_t kS7 = 0xB94CA1F0;  // -0.00019515282
constexpr uint32_t kC2 = 0xBF000000;  // -0.5
constexpr uint32_t kC4 = 0x3D2AAAA5;  // 0.041666646
constexpr uint32_t kC6 = 0xBAB6061A;  // -0.0013887316
constexpr uint32_t kC8 = 0x37CCF5CE;  // 2.4433157e-05

// v rounded to the nearest integer, ties to even.  Added to a shifter, this
// is the shifter sum v + shifter under rounding to nearest, bit for bit and
// with the same inexact flag (the rounding instruction signals inexact where
// v is not an integer, as the sum does); under the caller's directed
// rounding N and n stay the nearest integers, so the scale stays a normal
// power of two and a tiny y keeps n = 0 (rounded down, -16129 would give a
// zero scale, and n = -1 a remainder next to pi/2 whose cosine cancels).
VYR_INLINE __m128 nearest(__m128 v) { return _mm_round_ps(v, _MM_FROUND_TO_NEAREST_INT); }
// The shifter sum itself for its flags: the rounding instruction does not
// signal a denormal operand, the sum does (u = y * 2/pi is subnormal for
// the smallest normal y).
VYR_INLINE void sumForFlags(__m128 a, __m128 b) { __asm__ volatile("vaddps %1, %0, %0" : "+x"(a) : "x"(b)); }

// Under the caller's flush-to-zero a subnormal y is lost in y - n P1 and
// e^x y (normal for a large x) would come out as zero: elements with a
// nonzero y and an imaginary part below 2^-102 are then handed to
// expElem_32fc like the screened ones.  Without flush-to-zero nothing
// changes.
VYR_INLINE uint32_t flushedLanes(__m128 y, __m128 im) {
    if ((_mm_getcsr() & 0x8000u) == 0) return 0;
    const __m128 mag = _mm_and_ps(im, c4(kMagMask));
    const __m128 small = _mm_cmplt_ps(mag, c4(0x0C800000u));  // 2^-102
    const __m128 nonzero = _mm_cmpneq_ps(y, _mm_setzero_ps());
    return uint32_t(_mm_movemask_ps(_mm_and_ps(small, nonzero)));
}

// e^x on four lanes.
VYR_INLINE __m128 expLanes(__m128 x) {
    const __m128 t = _mm_mul_ps(x, c4(kInvLn2x128));
    const __m128 s = _mm_add_ps(nearest(t), c4(kExpShifter));  // exact
    const __m128i sb = _mm_castps_si128(s);
    const __m128i j = _mm_and_si128(sb, i4(127));
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(sb, 7), i4(127)), 23));
    const __m128 nf = _mm_sub_ps(c4(kExpShifter), s);  // -N, exact
    const __m128 a = _mm_mul_ps(nf, c4(kL1));
    const __m128 b = _mm_add_ps(x, a);
    const __m128 c = _mm_mul_ps(nf, c4(kL2));
    const __m128 r = _mm_add_ps(b, c);
    // One 8-byte read per lane: (hi_j, lo_j).
    alignas(16) int32_t jj[4];
    storeIdx<128>(j, jj);  // j = the low seven bits: always in range
    const __m128d e01 = _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(expTable_32fc[jj[0]])),
                                     reinterpret_cast<const double*>(expTable_32fc[jj[1]]));
    const __m128d e23 = _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(expTable_32fc[jj[2]])),
                                     reinterpret_cast<const double*>(expTable_32fc[jj[3]]));
    const __m128 hi = _mm_shuffle_ps(_mm_castpd_ps(e01), _mm_castpd_ps(e23), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 lo = _mm_shuffle_ps(_mm_castpd_ps(e01), _mm_castpd_ps(e23), _MM_SHUFFLE(3, 1, 3, 1));
    __m128 p = _mm_mul_ps(r, r);
    p = _mm_mul_ps(p, c4(kHalf));
    const __m128 w = _mm_add_ps(lo, r);
    const __m128 q = _mm_add_ps(p, w);
    return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(q, hi), hi), scale);
}

// cos y and sin y on four lanes.
VYR_INLINE void sinCosLanes(__m128 y, __m128& sinY, __m128& cosY) {
    const __m128 u = _mm_mul_ps(y, c4(kTwoOverPi));
    sumForFlags(u, c4(kQuadShifter));
    const __m128 v = _mm_add_ps(nearest(u), c4(kQuadShifter));  // exact
    const __m128 n = _mm_sub_ps(v, c4(kQuadShifter));  // exact, and +0 for n = 0
    const __m128i k = _mm_and_si128(_mm_castps_si128(v), i4(0x007FFFFF));
    const __m128 a1 = _mm_sub_ps(y, _mm_mul_ps(n, c4(kP1)));
    const __m128 a2 = _mm_sub_ps(a1, _mm_mul_ps(n, c4(kP2)));
    const __m128 a3 = _mm_sub_ps(a2, _mm_mul_ps(n, c4(kP3)));
    const __m128 a4 = _mm_sub_ps(a3, _mm_mul_ps(n, c4(kP4)));
    const __m128 z = _mm_mul_ps(a3, a3);
    __m128 S = _mm_add_ps(_mm_mul_ps(c4(kS7), z), c4(kS5));
    S = _mm_add_ps(_mm_mul_ps(S, z), c4(kS3));
    S = _mm_mul_ps(S, z);
    S = _mm_mul_ps(_mm_add_ps(S, c4(kOne)), a4);
    __m128 C = _mm_add_ps(_mm_mul_ps(c4(kC8), z), c4(kC6));
    C = _mm_add_ps(_mm_mul_ps(C, z), c4(kC4));
    C = _mm_add_ps(_mm_mul_ps(C, z), c4(kC2));
    C = _mm_add_ps(_mm_mul_ps(C, z), c4(kOne));
    const __m128i odd = _mm_and_si128(k, i4(1));
    const __m128 oddMask = _mm_castsi128_ps(_mm_cmpeq_epi32(odd, i4(1)));
    const __m128 sv = _mm_blendv_ps(S, C, oddMask);
    const __m128 cv = _mm_blendv_ps(C, S, oddMask);
    const __m128i sflip = _mm_slli_epi32(_mm_and_si128(_mm_sub_epi32(k, odd), i4(2)), 30);
    const __m128i cflip = _mm_slli_epi32(_mm_and_si128(_mm_add_epi32(k, odd), i4(2)), 30);
    sinY = _mm_xor_ps(sv, _mm_castsi128_ps(sflip));
    cosY = _mm_xor_ps(cv, _mm_castsi128_ps(cflip));
}

struct ExpKernel32 : ExpFrame<ExpKernel32, Vyr32fc, F32x8, 1, expElem_32fc> {
    static uint32_t compute(const VS* in, VD* out) {
        const __m256 v = in[0][0];
        const __m128 lo = _mm256_castps256_ps128(v), hi = _mm256_extractf128_ps(v, 1);
        const __m128 x = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128i fx = _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(x), i4(kMagMask)), i4(kReLimit));
        const __m128i fy = _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(y), i4(kMagMask)), i4(kImLimit));
        const __m128 screened = _mm_castsi128_ps(_mm_or_si128(fx, fy));
        const uint32_t mask = uint32_t(_mm_movemask_ps(screened));
        // A screened lane is recomputed by expElem_32fc; the vector formulas
        // see 0 + 0i there, since its e^x or the polynomials in its
        // remainder would overflow (or e^x * sin 0 be invalid) on the way
        // to a result that is replaced anyway.
        const __m128 xv = _mm_andnot_ps(screened, x), yv = _mm_andnot_ps(screened, y);
        const __m128 E = expLanes(xv);
        __m128 s, c;
        sinCosLanes(yv, s, c);
        const __m128 re = _mm_mul_ps(c, E), im = _mm_mul_ps(s, E);
        const uint32_t flushed = flushedLanes(yv, im);
        const __m128 r01 = _mm_unpacklo_ps(re, im), r23 = _mm_unpackhi_ps(re, im);
        out[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(r01), r23, 1);
        return mask | flushed;
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Exp_32fc_A11)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel32>(pSrc, pDst, len); }
VYR_IMPL(Exp_32fc_A21)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel32>(pSrc, pDst, len); }
