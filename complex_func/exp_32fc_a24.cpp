// Complex exponential of singles at 24 bits, computed in double precision
// on four elements at a time: e^x from 2^(j/64) and a cubic, cos y and sin y
// from the records at j*pi/32 with degree-7 / 6 Taylor polynomials and the
// rounding errors of the table step in a low part; narrowed to single.
// A part of magnitude 512 or more, an infinity or a NaN sends its element
// to expElem_32fc.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/exp_vec.h"
#include "complex_func/exp_hooks.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using namespace cexpv;

constexpr double kE3 = f64c(0x3FC5555555555555);  // 1/6
constexpr double kE2 = f64c(0x3FE0000000000000);  // 1/2
constexpr double kS7 = f64c(0xBF2A01A01A01A01A);  // -1/5040
constexpr double kS5 = f64c(0x3F81111111111111);  // 1/120
constexpr double kS3 = f64c(0xBFC5555555555555);  // -1/6
constexpr double kC6 = f64c(0xBF56C16C16C16C17);  // -1/720
constexpr double kC4 = f64c(0x3FA5555555555555);  // 1/24
constexpr double kC2 = f64c(0xBFE0000000000000);  // -1/2

struct ExpKernel32A24 : ExpFrame<ExpKernel32A24, Vyr32fc, F32x8, 1, expElem_32fc> {
    static uint32_t compute(const VS* in, VD* out) {
        const __m256 v = in[0][0];
        const __m128 lo = _mm256_castps256_ps128(v), hi = _mm256_extractf128_ps(v, 1);
        F64x4 px, py;
        const F64x4 x0 = screenPart(_mm256_cvtps_pd(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))), px);
        const F64x4 y0 = screenPart(_mm256_cvtps_pd(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))), py);
        const F64x4 pass = px & py;
        const uint32_t mask = ~moveMask(pass) & 0xFu;
        // Both parts of a screened element are zero for the vector formulas:
        // an ordinary e^x beside a screened y would still overflow or
        // underflow on narrowing, for a result that expElem_32fc replaces.
        const F64x4 x = x0 & pass, y = y0 & pass;

        const ExpRed e = expReduce(x);
        const F64x4 p = e.r + (((k4(kE3) * e.r + k4(kE2)) * e.r) * e.r);
        const F64x4 F = (e.hi + (p + e.rel) * e.hi) * e.S;

        const AngRed a = angleReduce(y);
        const F64x4 z = a.th * a.th;
        const F64x4 SP = (((z * k4(kS7) + k4(kS5)) * z + k4(kS3)) * z) * a.th;
        const F64x4 CP = ((z * k4(kC6) + k4(kC4)) * z + k4(kC2)) * z;
        const Chain cc = chain(a.rc, a.th);
        const F64x4 COS = cc.S2 + lowOf(a.rc, cc, a.th, a.tl, SP, CP);
        const Chain cs = chain(a.rs, a.th);
        const F64x4 SIN = cs.S2 - negLowOf(a.rs, cs, a.th, a.tl, SP, CP);

        const __m128 re = _mm256_cvtpd_ps(F * COS), im = _mm256_cvtpd_ps(F * SIN);
        const __m128 r01 = _mm_unpacklo_ps(re, im), r23 = _mm_unpackhi_ps(re, im);
        out[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(r01), r23, 1);
        return mask;
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Exp_32fc_A24)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel32A24>(pSrc, pDst, len); }
