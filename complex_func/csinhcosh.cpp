// Complex sinh and cosh: for finite nonzero parts with |x| < 2048,
// sinh(x + iy) = sinh x cos y + i cosh x sin y and cosh(x + iy) =
// cosh x cos y + i sinh x sin y from the extended primitives, each part
// rounded once (the extended range holds cosh 2048, so only the final
// rounding can overflow).  From |x| >= 2048 both parts overflow for every
// finite nonzero y, and an infinity from DBL_MAX * DBL_MAX carries the
// signs.  Zeros, infinities and NaNs are sorted out first by their bits.
// The circular functions rotate their argument by a quarter turn.
#include "complex_func/csinhcosh.h"

#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext_hyp.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

constexpr double kDblMax = __builtin_bit_cast(double, 0x7FEFFFFFFFFFFFFFull);  // 1.7976931348623157e308
constexpr double kDblMin = __builtin_bit_cast(double, 0x0010000000000000ull);  // 2.2250738585072014e-308

enum Kind { kZero, kSubnormal, kNormal, kInf, kNaN };

inline uint64_t bitsOf64(double d) { return __builtin_bit_cast(uint64_t, d); }
inline uint32_t expOf(double d) { return uint32_t(bitsOf64(d) >> 52) & 0x7FFu; }
inline Kind kindOf(double d) {
    const uint32_t e = expOf(d);
    const uint64_t f = bitsOf64(d) & 0x000FFFFFFFFFFFFFull;
    if (e == 0) return f == 0 ? kZero : kSubnormal;
    if (e == 0x7FF) return f == 0 ? kInf : kNaN;
    return kNormal;
}
inline bool finiteNonzero(Kind k) { return k == kSubnormal || k == kNormal; }
inline bool isSubnormal(double d) { return kindOf(d) == kSubnormal; }
inline bool signOf(double d) { return (bitsOf64(d) >> 63) != 0; }
inline double signedZero(bool neg) { return neg ? -0.0 : 0.0; }

// The sign bit flipped, except on a NaN.
inline double flipSign(double d) {
    if (kindOf(d) == kNaN) return d;
    return __builtin_bit_cast(double, bitsOf64(d) ^ 0x8000000000000000ull);
}

// Double steps made for their flags and values, kept out of the compiler's
// reach so that they run in SSE under the caller's MXCSR.
inline double mulD(double a, double b) {
    volatile double va = a, vb = b;
    return va * vb;
}
inline double hugeD() { return mulD(kDblMax, kDblMax); }  // +Inf, overflow and inexact
inline void raiseInexact() {
    volatile double a = kDblMax, b = kDblMin;
    volatile double d = a - b;
    (void)d;
}
inline void raiseUnderflow() {
    volatile double a = kDblMin;
    volatile double sq = a * a;
    (void)sq;
}

inline double toD(long double v) { return double(v); }

}  // namespace

Vyr64fc cplxCosh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    const long double X = x, Y = y;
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
            r.im = ky == kSubnormal ? mulD(x, y) : toD(extSin(Y) * X);
            raiseInexact();
        } else if (ky == kInf) {
            r = {toD(extCos(Y)), signedZero(signOf(x) != signOf(y))};
        } else {
            r = {toD(extCos(Y)), -x};
        }
    } else if (finiteNonzero(kx)) {
        if (!finiteNonzero(ky)) {
            long double s, c;
            extSinCos(Y, &s, &c);
            r = {toD(c), toD(s)};
        } else if (expOf(x) < 0x40A) {
            long double s, c, sh, ch;
            extSinCos(Y, &s, &c);
            extSinhCosh(X, &sh, &ch);
            r = {toD(c * ch), toD(s * sh)};
        } else {
            const double H = hugeD();
            r.re = toD((long double)H * extCos(Y));
            const double G = mulD(H, x);
            r.im = ky == kNormal ? toD((long double)G * extSin(Y)) : mulD(G, y);
        }
    } else if (kx == kInf) {
        if (finiteNonzero(ky)) {
            if (expOf(y) < 0x3FF) {
                r = {mulD(x, x), mulD(x, y)};
            } else {
                long double s, c;
                extSinCos(Y, &s, &c);
                r = {toD((X * X) * c), toD(s * X)};
            }
        } else {
            r = {toD(extCosh(X)), toD(extSin(Y))};
        }
    } else {  // x NaN
        if (finiteNonzero(ky)) {
            const double q = mulD(x, x);
            r = {q, q};
        } else {
            r = {toD(extCosh(X)), toD(extSin(Y))};
        }
    }
    if (isSubnormal(r.im)) raiseUnderflow();
    return r;
}

Vyr64fc cplxSinh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    const long double X = x, Y = y;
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
            extSinCos(Y, &s, &c);
            extSinhCosh(X, &sh, &ch);
            r = {toD(sh * c), toD(ch * s)};
        } else {
            const double H = hugeD();
            r.re = toD(((long double)H * extCos(Y)) * X);
            r.im = ky == kNormal ? toD((long double)H * extSin(Y)) : mulD(H, y);
        }
    } else if (kx == kInf) {
        if (finiteNonzero(ky)) {
            if (expOf(y) < 0x3FF) {
                r = {x, mulD(mulD(x, x), y)};
            } else {
                long double s, c;
                extSinCos(Y, &s, &c);
                r = {toD(c * X), toD((X * X) * s)};
            }
        } else {
            r = {toD(extSinh(X)), toD(extSin(Y))};
        }
    } else {  // x NaN
        if (finiteNonzero(ky)) {
            const double q = mulD(x, x);
            r = {q, q};
        } else {
            r = {toD(extSinh(X)), toD(extSin(Y))};
        }
    }
    if (isSubnormal(r.re) || isSubnormal(r.im)) raiseUnderflow();
    return r;
}

Vyr64fc cplxCos(Vyr64fc z) { return cplxCosh({flipSign(z.im), z.re}); }

Vyr64fc cplxSin(Vyr64fc z) {
    const Vyr64fc u = cplxSinh({flipSign(z.im), z.re});
    return {u.im, flipSign(u.re)};
}

}  // namespace vyr

VYR_IMPL(Sinh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxSinh>(pSrc, pDst, len); }
VYR_IMPL(Sinh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxSinh>(pSrc, pDst, len); }
VYR_IMPL(Cosh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxCosh>(pSrc, pDst, len); }
VYR_IMPL(Cosh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxCosh>(pSrc, pDst, len); }
