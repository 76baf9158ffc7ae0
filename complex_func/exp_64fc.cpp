// Complex exponential of doubles: e^x from 2^(j/64) and a degree-6
// polynomial, cos y and sin y from the records at j*pi/32 with Taylor
// polynomials; E, cos y and 2^100 sin y split at 26 bits so the leading
// products are exact and the low parts carried to the final sums.  A part
// of magnitude 512 or more, an infinity or a NaN sends its element to the
// double-complex kernel.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/exp_hooks.h"
#include "complex_func/exp_vec.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using namespace cexpv;

constexpr double kE2 = f64c(0x3FE0000000000000);  // 0.5
constexpr double kE3 = f64c(0x3FC55555555548F8);  // 0.16666666666657881
constexpr double kE4 = f64c(0x3FA5555555558FCC);  // 0.041666666666770519
constexpr double kE5 = f64c(0x3F8111123AAF20D3);  // 0.0083333419951404971
constexpr double kE6 = f64c(0x3F56C16A1C2A3FFD);  // 0.0013888870459233254
constexpr double kS3 = f64c(0xBFC5555555555555);  // -1/6
constexpr double kS5 = f64c(0x3F81111111111111);  // 1/120
constexpr double kS7 = f64c(0xBF2A01A01A01A01A);  // -1/5040
constexpr double kS9 = f64c(0x3EC71DE3A556C734);  // 1/362880
constexpr double kC2 = f64c(0xBFE0000000000000);  // -1/2
constexpr double kC4 = f64c(0x3FA5555555555555);  // 1/24
constexpr double kC6 = f64c(0xBF56C16C16C16C17);  // -1/720
constexpr double kC8 = f64c(0x3EFA01A01A01A01A);  // 1/40320
constexpr double kTwo100 = f64c(0x4630000000000000);
constexpr double kNegTwo100 = f64c(0xC630000000000000);
constexpr double kTwoM100 = f64c(0x39B0000000000000);
constexpr uint64_t kMask26 = 0xFFFFFFFFF8000000ull;  // 26 significant bits remain
constexpr uint64_t kMask21 = 0xFFFFFFFF00000000ull;  // 21 significant bits remain

// Elements 0..3 sit in lanes 0, 2, 1, 3 of the deinterleaved vectors.
VYR_INLINE uint32_t elementMask(uint32_t laneMask) {
    return (laneMask & 1u) | (laneMask >> 2 & 1u) << 1 | (laneMask >> 1 & 1u) << 2 | (laneMask & 8u);
}

// Under the caller's flush-to-zero or denormals-are-zero the low parts of a
// small imaginary part (below 2^-968, where Pl * S' or a product by a
// subnormal y is subnormal) are flushed or read as zero, and a normal result
// can come out as zero (e^100 y for a subnormal y under flush-to-zero) or
// short of its low bits (a relative 2^-21 near 2^-1000).  Those elements,
// and only in these modes, are handed to the kernel like the screened ones.
// Under denormals-are-zero a subnormal y is itself zero, as it is to every
// operation of the caller, and e^x y is then zero.
VYR_INLINE uint32_t flushedLanes(F64x4 y, F64x4 im) {
    if ((_mm_getcsr() & 0x8040u) == 0) return 0;
    const F64x4 small = _mm256_cmp_pd(im & b4(kMag), k4(f64c(0x0370000000000000)), _CMP_LT_OQ);  // 2^-968
    const F64x4 nonzero = _mm256_cmp_pd(y, _mm256_setzero_pd(), _CMP_NEQ_OQ);
    return elementMask(moveMask(small & nonzero));
}

struct ExpKernel64 : ExpFrame<ExpKernel64, Vyr64fc, F64x4, 2, cplxExp> {
    static uint32_t compute(const VS* in, VD* out) {
        const F64x4 v0 = in[0][0], v1 = in[0][1];
        F64x4 px, py;
        const F64x4 x = screenPart(_mm256_unpacklo_pd(v0, v1), px);
        const F64x4 y = screenPart(_mm256_unpackhi_pd(v0, v1), py);
        const uint32_t mask = elementMask(~moveMask(px & py) & 0xFu);

        const ExpRed e = expReduce(x);
        const F64x4 r = e.r;
        const F64x4 p = r + ((((((k4(kE6) * r + k4(kE5)) * r + k4(kE4)) * r + k4(kE3)) * r + k4(kE2)) * r) * r);
        const F64x4 q = (p + e.rel) * e.hi;
        const F64x4 E = e.hi + q;
        const F64x4 qlow = q - (E - e.hi);
        const F64x4 Eh = E & b4(kMask26);
        const F64x4 El = (E - Eh) + qlow;

        const AngRed a = angleReduce(y);
        const F64x4 z = a.th * a.th;
        const F64x4 SP = (z * (((k4(kS9) * z + k4(kS7)) * z + k4(kS5)) * z + k4(kS3))) * a.th;
        const F64x4 CP = (((k4(kC8) * z + k4(kC6)) * z + k4(kC4)) * z + k4(kC2)) * z;

        const Chain cc = chain(a.rc, a.th);
        const F64x4 lowc = lowOf(a.rc, cc, a.th, a.tl, SP, CP);
        const F64x4 Uc = cc.S2 + lowc;
        const F64x4 ulc = lowc - (Uc - cc.S2);
        const F64x4 Uch = Uc & b4(kMask26);
        const F64x4 Ucl = (Uc - Uch) + ulc;

        const Chain cs = chain(a.rs, a.th);
        const F64x4 nlow = negLowOf(a.rs, cs, a.th, a.tl, SP, CP);
        const F64x4 L = nlow * k4(kNegTwo100);
        const F64x4 V = cs.S2 * k4(kTwo100);
        const F64x4 Us = V + L;
        const F64x4 uls = L - (Us - V);
        const F64x4 Ush = Us & b4(kMask26);
        const F64x4 Usl = uls - (Ush - Us);

        const F64x4 re = (Eh * Uch + (Eh * Ucl + (El * Uch + El * Ucl))) * e.S;
        const F64x4 Pf = Eh * Ush;  // exact
        const F64x4 Ph = Pf & b4(kMask21);
        const F64x4 Pl = (Eh * Usl + (El * Ush + El * Usl)) - (Ph - Pf);
        const F64x4 Sp = e.S * k4(kTwoM100);
        const F64x4 im = Ph * Sp + Pl * Sp;

        out[0][0] = _mm256_unpacklo_pd(re, im);
        out[0][1] = _mm256_unpackhi_pd(re, im);
        return mask | flushedLanes(y, im);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Exp_64fc_A26)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel64>(pSrc, pDst, len); }
VYR_IMPL(Exp_64fc_A50)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel64>(pSrc, pDst, len); }
VYR_IMPL(Exp_64fc_A53)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<vyr::ExpKernel64>(pSrc, pDst, len); }
