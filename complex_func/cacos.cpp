// Complex arc cosine and inverse hyperbolic cosine after Hull, Fairgrieve
// and Tang: the first-quadrant point X + iY, its distances R and S from -1
// and +1, A = (R + S)/2, and the two parts from A and X/A by formulas that
// avoid cancellation.  The extended exponent range holds the square of any
// double, so no scaling is needed.  Special parts get the C99 values.
#include "complex_func/cacos.h"

#include <stdint.h>
#include <string.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cinv_special.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_acos.h"
#include "complex_func/ext_asinh.h"
#include "complex_func/ext_sqrt.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f64c;
using ext80::ld80;

constexpr ext80::X80 kCross = ext80::x80(ld80(0x3FFE, 0xA4467381D7DBF488ull));  // 0.6417
constexpr ext80::X80 kPi80 = ext80::x80(ld80(0x4000, 0xC90FDAA22168C235ull));
constexpr double kPio2 = f64c(0x3FF921FB54442D18ull);
constexpr double kPi = f64c(0x400921FB54442D18ull);
constexpr double kPio4 = f64c(0x3FE921FB54442D18ull);
constexpr double k3Pio4 = f64c(0x4002D97C7F3321D2ull);
constexpr double kDblMin = f64c(0x0010000000000000ull);

using namespace cinv;  // the special-part kinds and the flag-only operations
using cbits::signOf;
using cbits::withSign;
inline bool atLeastOne(double v) { return (bitsOf(v) & 0x7FF0000000000000ull) >= 0x3FF0000000000000ull; }

// eta and the angle of the cosine kernels in the first quadrant, before
// pi - theta.  The argument of the angle is formed before the logarithm is
// called; the two calls then hold only that argument and eta.
struct EtaTheta {
    long double eta, theta;
};
__attribute__((always_inline)) inline EtaTheta acosEtaTheta(double Xd, long double Y) {
    AcosParts c = acosParts(Xd, Y);
    const long double X = Xd;
    if (kCross * c.a > X) {
        const long double q = X / c.a;
        const __complex__ long double tr = extAcosAndSqrt(q, c.wArg);
        c.w = c.wBase + __imag__ tr;
        const long double eta = acosEta(c);
        return {eta, __real__ tr};
    }
    const long double v = acosWAndV(c, X, Y);
    const long double eta = acosEta(c);
    return {eta, extAtan2(v, (long double)Xd)};
}

// eta >= 0 and the angle theta in [0, pi] of the finite point x + iy:
// acos = theta -+ i eta, acosh = eta +- i theta, with the sign of y.
__attribute__((always_inline)) inline EtaTheta acosFinite(double x, double y) {
    const double X = withSign(x, false);
    const long double Y = absToExt(y);
    EtaTheta c = acosEtaTheta(X, Y);
    if (signOf(x)) c.theta = kPi80.value() - c.theta;
    return c;
}

}  // namespace

Vyr64fc cplxAcos(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    Vyr64fc r;
    if (kx == kFinite && ky == kFinite) {
        const EtaTheta c = acosFinite(x, y);
        r.re = double(c.theta);
        r.im = double(signOf(y) ? c.eta : -c.eta);
    } else if (kx == kZero) {
        scratch(kPio2, kDblMin);
        const long double ash = extAsinh(y);
        r = {kPio2, double(ky == kNan ? ash : -ash)};
    } else if (ky == kZero && kx != kNan) {
        if (atLeastOne(x)) {
            if (signOf(x)) scratch(kPi, kDblMin);
            r = {signOf(x) ? kPi : 0.0, withSign(double(extAcosh(absToExt(x))), !signOf(y))};
        } else {
            r = {double(extAcos(x)), withSign(0.0, !signOf(y))};
        }
    } else if (kx == kFinite) {
        if (ky == kInf) {
            scratch(kPio2, kDblMin);
            scratch(0.0, x);
            r = {kPio2, -y};
        } else {
            const double q = dmul(y, y);
            r = {q, q};
        }
    } else if (kx == kInf) {
        if (ky == kFinite) {
            if (signOf(x)) scratch(kPi, kDblMin);
            scratch(0.0, y);
            r = {signOf(x) ? kPi : 0.0, withSign(__builtin_inf(), !signOf(y))};
        } else if (ky == kInf) {
            const double re = signOf(x) ? k3Pio4 : kPio4;
            scratch(re, kDblMin);
            r = {re, withSign(__builtin_inf(), !signOf(y))};
        } else {
            r = {dmul(y, y), __builtin_inf()};
        }
    } else {  // x NaN
        if (ky == kInf) {
            r = {dadd(x, 0.0), -y};
        } else {
            r = quietNanParts(x, y, ky);
        }
    }
    return raiseUnderflowFlag(r);
}

Vyr64fc cplxAcosh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    Vyr64fc r;
    if (kx == kFinite && ky == kFinite) {
        const EtaTheta c = acosFinite(x, y);
        r.re = double(c.eta);
        r.im = withSign(double(c.theta), signOf(y));
    } else if (ky == kZero && kx != kNan) {
        if (atLeastOne(x)) {
            if (signOf(x)) scratch(kPi, kDblMin);
            r = {double(extAcosh(absToExt(x))), withSign(signOf(x) ? kPi : 0.0, signOf(y))};
        } else {
            r = {0.0, withSign(double(extAcos(x)), signOf(y))};
        }
    } else if (kx == kZero && ky != kNan) {
        r = {double(extAsinh(absToExt(y))), double(extAtan2(y, x))};
    } else if ((kx == kZero || kx == kFinite) && ky == kNan) {
        const double q = dmul(y, y);
        r = {q, q};
    } else if (kx == kFinite) {  // y infinite
        const double im = withSign(kPio2, signOf(y));
        scratch(im, kDblMin);
        scratch(0.0, x);
        r = {dmul(y, y), im};
    } else if (kx == kInf) {
        if (ky == kFinite) {
            if (signOf(x)) scratch(kPi, kDblMin);
            scratch(0.0, y);
            r = {__builtin_inf(), withSign(signOf(x) ? kPi : 0.0, signOf(y))};
        } else if (ky == kInf) {
            const double im = withSign(signOf(x) ? k3Pio4 : kPio4, signOf(y));
            scratch(im, kDblMin);
            r = {__builtin_inf(), im};
        } else {
            r = {__builtin_inf(), dmul(y, y)};
        }
    } else {  // x NaN
        if (ky == kInf) {
            r = {__builtin_inf(), dadd(x, 0.0)};
        } else {
            r = quietNanParts(x, y, ky);
        }
    }
    return raiseUnderflowFlag(r);
}

}  // namespace vyr

VYR_IMPL(Acos_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAcos>(pSrc, pDst, len); }
VYR_IMPL(Acos_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAcos>(pSrc, pDst, len); }
VYR_IMPL(Acosh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAcosh>(pSrc, pDst, len); }
VYR_IMPL(Acosh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAcosh>(pSrc, pDst, len); }
