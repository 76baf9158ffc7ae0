// Complex inverse hyperbolic sine through the inverse-cosine core on the
// swapped first-quadrant point |y| + i|x| (asinh(x + iy) = b + ia when
// asin(y + ix) = a + ib), and the complex arc sine as -i asinh(iz).
// Special parts get the C99 values.
#include <stdint.h>
#include <string.h>

#include "complex_func/cacos.h"
#include "complex_func/casin.h"
#include "complex_func/cfunc_bits.h"
#include "complex_func/cinv_special.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_asin.h"
#include "complex_func/ext_asinh.h"
#include "complex_func/ext_sqrt.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f64c;
using ext80::ld80;

// Elements reach the inverse hyperbolic sine directly, or through the arc sine, which adds a
// quarter turn before and after it. Two finite nonzero parts go through the extended-precision
// core as magnitudes, and their signs are put back after rounding. With a zero, infinite or NaN
// part, the kinds of both parts select a real function or a fixed value. Every branch fills one
// result, which leaves through a single underflow check.
constexpr ext80::X80 kCross = ext80::x80(ld80(0x3FFE, 0xE666666666666666ull));  // 0.9
constexpr double kPio2 = f64c(0x3FF921FB54442D18ull);
constexpr double kPio4 = f64c(0x3FE921FB54442D18ull);
constexpr double kDblMin = f64c(0x0010000000000000ull);
constexpr double kSign[2] = {1.0, -1.0};

using namespace cinv;  // the special-part kinds and the flag-only operations
using cbits::signOf;
using cbits::withSign;
// Compares the exponent field alone: 1.0 has field 0x3FF and gives false, while the largest double
// below it has 0x3FE and gives true.
inline bool belowOne(double v) { return (bitsOf(v) & 0x7FF0000000000000ull) < 0x3FF0000000000000ull; }

}  // namespace

Vyr64fc cplxAsinh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    Vyr64fc r;
    if (kx == kFinite && ky == kFinite) {
        const double Xd = withSign(y, false);
        const long double X = Xd;
        const long double Y = absToExt(x);
        // The argument of the angle is formed before the logarithm of eta is
        // called, so that the calls hold only that argument and eta.
        AcosParts c = acosParts(Xd, Y);
        long double eta, theta;
        // An arcsine near 1 magnifies the rounding of its argument, so X/A above 0.9 takes the
        // arctangent instead. For z = 1 + i, A = 1.618 and the limit is 1.456, so q = 0.618 and
        // theta = 0.666.
        if (kCross * c.a >= X) {
            const long double q = X / c.a;
            const __complex__ long double tr = extAsinAndSqrt(q, c.wArg);
            c.w = c.wBase + __imag__ tr;
            eta = acosEta(c);
            theta = __real__ tr;
        } else {
            // This call also stores c.w, which acosEta reads, so it must come first.
            const long double v = acosWAndV(c, X, Y);
            eta = acosEta(c);
            theta = extAtan2((long double)Xd, v);
        }
        r.re = double(eta);
        r.im = double(theta);
        if (signOf(y)) r.im = cbits::flipSign(r.im);
        if (signOf(x)) r.re = cbits::flipSign(r.re);
    } else if (ky == kZero) {
        // Later branches can rely on y being nonzero, since a zero y ends here for every kind of
        // x.
        r = {double(extAsinh(x)), y};
    } else if (kx == kZero) {
        if (ky == kNan) {
            const double q = dmul(y, y);
            r = {q, q};
        } else if (ky == kFinite && belowOne(y)) {
            r = {x, double(extAsin(y))};
        } else {
            const double im = withSign(kPio2, signOf(y));
            // Setting the sign bit of a constant raises no flag; this inexact sum reports that
            // pi/2 is rounded.
            scratch(im, kDblMin);
            // On the cut, |y| >= 1, the sign of a zero x picks the side: x = -0, y = 2 gives
            // -1.317 + 1.571i.
            r = {double(extAcosh(absToExt(y)) * kSign[signOf(x)]), im};
        }
    } else if (kx == kFinite) {
        if (ky == kInf) {
            const double im = withSign(kPio2, signOf(y));
            scratch(im, kDblMin);
            scratch(0.0, x);
            r = {withSign(__builtin_inf(), signOf(x)), im};
        } else {
            const double q = dmul(y, y);
            r = {q, q};
        }
    } else if (kx == kInf) {
        if (ky == kFinite) {
            scratch(0.0, y);
            r = {x, withSign(0.0, signOf(y))};
        } else if (ky == kInf) {
            const double im = withSign(kPio4, signOf(y));
            scratch(im, kDblMin);
            r = {x, im};
        } else {
            r = {x, dmul(y, y)};
        }
    } else {  // x NaN
        if (ky == kInf) {
            // Squaring makes the infinity positive whatever the sign of y.
            r = {dmul(y, y), dmul(x, x)};
        } else {
            r = quietNanParts(x, y, ky);
        }
    }
    return raiseUnderflowFlag(r);
}

Vyr64fc cplxAsin(Vyr64fc z) {
    // For z = 2 + 0i this passes (-0, 2) and gets (-1.317, 1.571), which the return turns into
    // (1.571, 1.317).
    const Vyr64fc w = cplxAsinh({cbits::flipSignUnlessNan(z.im), z.re});
    return {w.im, cbits::flipSignUnlessNan(w.re)};
}

}  // namespace vyr

VYR_IMPL(Asin_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAsin>(pSrc, pDst, len); }
// Singles use the same double kernel, so they are widened before it and narrowed after.
VYR_IMPL(Asin_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAsin>(pSrc, pDst, len); }
VYR_IMPL(Asinh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAsinh>(pSrc, pDst, len); }
VYR_IMPL(Asinh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAsinh>(pSrc, pDst, len); }
