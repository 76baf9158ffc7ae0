// sqrt z of one double complex on the x87 with the special values of the
// C99 rules for csqrt, and the single-complex element built on it.
//   x = 0: t = sqrt(|y|/2), (t, +-t);  y = 0: a real root on one side;
//   otherwise r = |z| = sqrt(x^2 + y^2) (no overflow or underflow in the
//   extended range), t = sqrt((r + |x|)/2) without cancellation, and
//   q = (y/2)/t; each part rounded once to double.
#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cfunc_common.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/csqrt_common.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_sqrt.h"

namespace vyr {
namespace {

using cfunc::f64c;

constexpr double kPInf = f64c(0x7FF0000000000000);
constexpr double kMInf = f64c(0xFFF0000000000000);
constexpr double kP0 = f64c(0x0000000000000000);
constexpr double kM0 = f64c(0x8000000000000000);
const long double kHalf = ext80::ld80(0x3FFE, 0x8000000000000000ull);  // 0.5

inline uint64_t u64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
inline uint32_t u32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
inline bool isNan(uint64_t b) { return (b & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull; }
inline bool subnormal32(float f) { const uint32_t b = u32(f); return (b & 0x7F800000u) == 0 && (b & 0x007FFFFFu) != 0; }

Vyr64fc finish(Vyr64fc r) { return cbits::raiseUnderflowIfSubnormal(r); }

}  // namespace

Vyr64fc cplxSqrt(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const uint64_t bx = u64(x), by = u64(y);
    const bool yNeg = by >> 63;
    if (isNan(bx) || isNan(by)) {
        if (by == u64(kMInf)) return {kPInf, kMInf};
        if (by == u64(kPInf)) return {kPInf, kPInf};
        if (bx == u64(kMInf)) return {double((long double)y * y), kPInf};
        if (bx == u64(kPInf)) return {kPInf, double((long double)y * y)};
        const double p = double((long double)x * y);
        return {p, p};
    }
    if (by == u64(kMInf)) return {kPInf, kMInf};
    if (by == u64(kPInf)) return {kPInf, kPInf};
    if (bx == u64(kMInf)) return {kP0, yNeg ? kMInf : kPInf};
    if (bx == u64(kPInf)) return {kPInf, yNeg ? kM0 : kP0};

    Vyr64fc r;
    if (x == 0.0) {
        const long double t = extSqrt(kHalf * absToExt(y));
        const double td = double(t);
        r = {td, yNeg ? -td : td};
    } else if (y == 0.0) {
        if (x > 0.0) {
            r = {double(extSqrt((long double)x)), yNeg ? kM0 : kP0};
        } else {
            const double td = double(extSqrt(-(long double)x));
            r = {kP0, yNeg ? -td : td};
        }
    } else {
        const long double X = x, Y = y;
        const long double s = X * X + Y * Y;
        const long double m = extSqrt(s);
        const long double h = x > 0.0 ? (m + X) * kHalf : (m - X) * kHalf;
        const long double t = extSqrt(h);
        const long double q = (kHalf * Y) / t;
        const double td = double(t), qd = double(q);
        if (x > 0.0) {
            const uint64_t qb = (u64(qd) & 0x7FFFFFFFFFFFFFFFull) | (by & 0x8000000000000000ull);
            double qs;
            memcpy(&qs, &qb, 8);
            r = {td, qs};
        } else {
            const uint64_t qb = u64(qd) & 0x7FFFFFFFFFFFFFFFull;
            double qa;
            memcpy(&qa, &qb, 8);
            r = {qa, yNeg ? -td : td};
        }
    }
    return finish(r);
}

Vyr32fc sqrtElem_32fc(Vyr32fc z) {
    const __m128d w = _mm_cvtps_pd(_mm_setr_ps(z.re, z.im, 0.0f, 0.0f));
    Vyr64fc d;
    _mm_storeu_pd(&d.re, w);
    const Vyr64fc r = cplxSqrt(d);
    Vyr32fc out;
    out.re = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(r.re)));
    out.im = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(r.im)));
    if (subnormal32(out.re) || subnormal32(out.im)) {
        const float m = cfunc::f32c(0x00800000);  // 2^-126: underflow and inexact
        (void)fp::mul(m, m);
    }
    return out;
}

}  // namespace vyr
