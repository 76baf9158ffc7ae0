// Complex tanh: for finite nonzero x with |x| < 512,
// tanh(x + iy) = (sinh x cosh x + i sin y cos y) / (sinh^2 x + cos^2 y)
// from the extended primitives, each part rounded once (sinh^2 512 lies far
// inside the extended range).  From |x| >= 512 the real part rounds to +-1
// and the imaginary part, about 2 sin 2y e^(-2|x|), to a zero of the sign of
// sin 2y.  Zeros, infinities and NaNs are sorted out first by their bits.
// The circular tangent rotates its argument by a quarter turn.
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ctan.h"
#include "complex_func/ext_hyp.h"
#include "complex_func/ext_tan.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

constexpr double kDblMin = __builtin_bit_cast(double, 0x0010000000000000ull);  // 2.2250738585072014e-308
constexpr double kOnes[2] = {1.0, -1.0};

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
inline bool signOf(double d) { return (bitsOf64(d) >> 63) != 0; }
inline double signedZero(bool neg) { return neg ? -0.0 : 0.0; }
inline double one(double d) { return kOnes[signOf(d)]; }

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
inline void scratchAdd(double a) {
    volatile double va = a;
    volatile double s = va + va;
    (void)s;
}
inline void raiseUnderflow() {  // DBL_MIN^2: underflow and inexact
    volatile double a = kDblMin;
    volatile double sq = a * a;
    (void)sq;
}
inline double oneMinusTiny(double d) {  // +-1 with inexact raised
    volatile double a = one(d), b = kDblMin;
    return a - b;
}

// The sign of sin 2y for a finite y, as a zero of that sign.
inline double zeroOfSin2y(double y) {
    long double s, c;
    extSinCos((long double)y, &s, &c);
    const double p = double(s * c);
    return signedZero(signOf(p));
}

}  // namespace

Vyr64fc cplxTanh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    Vyr64fc r;
    if (kx == kNaN) {
        if (ky == kZero) r = {mulD(x, x), y};
        else if (ky == kNaN) r = {mulD(x, x), mulD(y, y)};
        else {
            const double n = mulD(x, x);
            r = {n, n};
        }
    } else if (kx == kInf) {
        if (ky == kZero) r = {one(x), y};
        else if (ky == kNaN) {
            (void)mulD(y, y);
            r = {one(x), 0.0};
        } else if (ky == kInf) r = {one(x), signedZero(signOf(y))};
        else if (expOf(y) < 0x3FF) {  // |y| < 1
            if (ky == kSubnormal) scratchAdd(y);
            r = {one(x), signedZero(signOf(y))};
        } else {
            r = {one(x), zeroOfSin2y(y)};
        }
    } else if (ky == kNaN) {
        const double n = mulD(y, y);
        r = {n, n};
    } else if (ky == kInf) {
        const double t = double(extTan((long double)y));
        r = {t, t};
    } else if (kx == kZero) {
        if (ky == kZero) return {x, y};
        r = {x, double(extTan((long double)y))};
    } else if (expOf(x) >= 0x408) {  // |x| >= 512
        const double re = oneMinusTiny(x);
        if (ky == kZero) return {re, y};
        if (ky == kSubnormal) {
            scratchAdd(y);
            raiseUnderflow();
            return {re, signedZero(signOf(y))};
        }
        const double im = zeroOfSin2y(y);
        raiseUnderflow();
        return {re, im};
    } else {
        long double sh, ch, s, c;
        extSinhCosh((long double)x, &sh, &ch);
        extSinCos((long double)y, &s, &c);
        const long double sh2 = sh * sh;
        const long double c2 = c * c;
        const long double D = sh2 + c2;
        r = {double((sh * ch) / D), double((c * s) / D)};
    }
    if (kindOf(r.re) == kSubnormal || kindOf(r.im) == kSubnormal) raiseUnderflow();
    return r;
}

Vyr64fc cplxTan(Vyr64fc z) {
    const Vyr64fc u = cplxTanh({flipSign(z.im), z.re});
    return {u.im, flipSign(u.re)};
}

}  // namespace vyr

VYR_IMPL(Tanh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxTanh>(pSrc, pDst, len); }
VYR_IMPL(Tanh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxTanh>(pSrc, pDst, len); }
