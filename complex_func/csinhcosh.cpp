// Complex sinh and cosh: for finite nonzero parts with |x| < 2048,
// sinh(x + iy) = sinh x cos y + i cosh x sin y and cosh(x + iy) =
// cosh x cos y + i sinh x sin y from the extended primitives, each part
// rounded once (the extended range holds cosh 2048, so only the final
// rounding can overflow).  From |x| >= 2048 both parts overflow for every
// finite nonzero y, and a constant infinity (its overflow flag raised by
// DBL_MAX * DBL_MAX into a scratch value) carries the signs.  Zeros, infinities and NaNs are sorted out first by their bits.
// The circular functions rotate their argument by a quarter turn.
#include "complex_func/csinhcosh.h"

#include <stdint.h>

#include <immintrin.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/cpart_kind.h"
#include "complex_func/cquarter_turn.h"
#include "complex_func/ext_hyp.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cbits::isSubnormal;
using cbits::signOf;

using namespace cpart;

// The double steps of the special rows run in SSE under the caller's MXCSR
// for their flags and values.
using fp::mul;

// The stand-in for cosh x beyond the threshold: +Inf with overflow and
// inexact raised, whatever the caller's rounding (DBL_MAX * DBL_MAX would
// give DBL_MAX under rounding down or toward zero).
inline double hugeD() {
    fp::raiseOverflow();
    return f64bits(0x7FF0000000000000ull);
}

// An infinity times a subnormal double y.  In SSE under denormals-are-zero
// the subnormal reads as zero and the product would be a NaN; there the
// product is formed in the x87 unit instead, which sees y as it is.
inline double mulInfBySub(double g, double y) {
    if (_mm_getcsr() & 0x0040u) return double((long double)g * (long double)y);
    return mul(g, y);
}

// DBL_MAX - DBL_MIN into a scratch value: inexact.
inline void raiseInexact() {
    (void)fp::sub(f64bits(0x7FEFFFFFFFFFFFFFull), f64bits(0x0010000000000000ull));
}

inline double toD(long double v) { return double(v); }

// Both parts are widened to extended on entry, whichever row follows, so the
// x87 flags of the widening (invalid for a signalling NaN, denormal for a
// subnormal part) do not depend on the row.
inline void widened(long double X, long double Y) { __asm__ volatile("" : : "f"(X), "f"(Y)); }

}  // namespace

Vyr64fc cplxCosh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    const long double X = x, Y = y;
    widened(X, Y);
    Vyr64fc r;
    if (ky == kZero) {
        if (kx != kNaN) {
            r = {toD(extCosh(X)), signedZero(signOf(x) != signOf(y))};
        } else {
            r = {toD(extCosh(X)), y};
        }
    } else if (kx == kZero) {
        if (finiteNonzero(ky)) {
            r.re = toD(extCos(Y));
            r.im = ky == kSubnormal ? mul(x, y) : toD(extSin(Y) * X);
            raiseInexact();
        } else if (ky == kInf) {
            r = {toD(extCos(Y)), signedZero(signOf(x) != signOf(y))};
        } else {
            r = {toD(extCos(Y)), -x};
        }
    } else if (finiteNonzero(kx)) {
        if (!finiteNonzero(ky)) {
            long double s, c;
            sinCosOf(y, s, c);
            r = {toD(c), toD(s)};
        } else if (expOf(x) < 0x40A) {
            long double s, c, sh, ch;
            sinCosOf(y, s, c);
            sinhCoshOf(x, sh, ch);
            r = {toD(c * ch), toD(s * sh)};
        } else {
            const double H = hugeD();
            r.re = toD((long double)H * extCos(Y));
            const double G = mul(H, x);
            r.im = ky == kNormal ? toD((long double)G * extSin(Y)) : mulInfBySub(G, y);
        }
    } else if (kx == kInf) {
        if (finiteNonzero(ky)) {
            if (expOf(y) < 0x3FF) {
                r = {mul(x, x), mulInfBySub(x, y)};
            } else {
                long double s, c;
                sinCosOf(y, s, c);
                r = {toD((X * X) * c), toD(s * X)};
            }
        } else {
            r = {toD(extCosh(X)), toD(extSin(Y))};
        }
    } else {  // x NaN
        if (finiteNonzero(ky)) {
            const double q = mul(x, x);
            r = {q, q};
        } else {
            r = {toD(extCosh(X)), toD(extSin(Y))};
        }
    }
    if (isSubnormal(r.im)) fp::raiseUnderflow();
    return r;
}

Vyr64fc cplxSinh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    const long double X = x, Y = y;
    widened(X, Y);
    Vyr64fc r;
    if (ky == kZero) {
        r = {toD(extSinh(X)), y};
    } else if (kx == kZero) {
        if (finiteNonzero(ky)) {
            r.re = toD(extCos(Y) * X);
            r.im = ky == kSubnormal ? y : toD(extSin(Y));
            raiseInexact();
        } else {
            r = {x, toD(extSin(Y))};
        }
    } else if (finiteNonzero(kx)) {
        if (!finiteNonzero(ky)) {
            const long double s = extSin(Y);
            r = {toD(X * s), toD(s)};
        } else if (expOf(x) < 0x40A) {
            long double s, c, sh, ch;
            sinCosOf(y, s, c);
            sinhCoshOf(x, sh, ch);
            r = {toD(sh * c), toD(ch * s)};
        } else {
            const double H = hugeD();
            r.re = toD(((long double)H * extCos(Y)) * X);
            r.im = ky == kNormal ? toD((long double)H * extSin(Y)) : mulInfBySub(H, y);
        }
    } else if (kx == kInf) {
        if (finiteNonzero(ky)) {
            if (expOf(y) < 0x3FF) {
                r = {x, mulInfBySub(mul(x, x), y)};
            } else {
                long double s, c;
                sinCosOf(y, s, c);
                r = {toD(c * X), toD((X * X) * s)};
            }
        } else {
            r = {toD(extSinh(X)), toD(extSin(Y))};
        }
    } else {  // x NaN
        if (finiteNonzero(ky)) {
            const double q = mul(x, x);
            r = {q, q};
        } else {
            r = {toD(extSinh(X)), toD(extSin(Y))};
        }
    }
    return cbits::raiseUnderflowIfSubnormal(r);
}

Vyr64fc cplxCos(Vyr64fc z) { return cplxCosh({cbits::flipSignUnlessNan(z.im), z.re}); }

Vyr64fc cplxSin(Vyr64fc z) { return circularOfOddHyperbolic<cplxSinh>(z); }

}  // namespace vyr

VYR_IMPL(Sinh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxSinh>(pSrc, pDst, len); }
VYR_IMPL(Sinh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxSinh>(pSrc, pDst, len); }
VYR_IMPL(Cosh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxCosh>(pSrc, pDst, len); }
VYR_IMPL(Cosh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxCosh>(pSrc, pDst, len); }
