// Complex tanh: for finite nonzero x with |x| < 512,
// tanh(x + iy) = (sinh x cosh x + i sin y cos y) / (sinh^2 x + cos^2 y)
// from the extended primitives, each part rounded once (sinh^2 512 lies far
// inside the extended range).  From |x| >= 512 the real part rounds to +-1
// and the imaginary part, about 2 sin 2y e^(-2|x|), to a zero of the sign of
// sin 2y.  Zeros, infinities and NaNs are sorted out first by their bits.
// The circular tangent rotates its argument by a quarter turn.
#include <stdint.h>

#include "complex_func/cfunc_bits.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/cpart_kind.h"
#include "complex_func/cquarter_turn.h"
#include "complex_func/ctan.h"
#include "complex_func/ext_hyp.h"
#include "complex_func/ext_tan.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

constexpr double kDblMin = __builtin_bit_cast(double, 0x0010000000000000ull);  // 2.2250738585072014e-308
constexpr double kOnes[2] = {1.0, -1.0};

using namespace cpart;
using cbits::signOf;
inline double one(double d) { return kOnes[signOf(d)]; }

// The sign bit flipped, except on a NaN.
// The double steps of the special rows run in SSE under the caller's MXCSR
// for their flags and values.
using fp::mul;
inline void scratchAdd(double a) { (void)fp::add(a, a); }

// +-1 for |x| >= 512, with the inexact flag of +-1 - DBL_MIN raised into a
// scratch value.  The value is the constant: the difference itself, under
// rounding down, would be -1.0000000000000002.
inline double oneMinusTiny(double d) {
    (void)fp::sub(one(d), kDblMin);
    return one(d);
}

// The sign of sin 2y for a finite y, as a zero of that sign.
inline double zeroOfSin2y(double y) {
    long double s, c;
    sinCosOf(y, s, c);
    const double p = double(s * c);
    return signedZero(signOf(p));
}

}  // namespace

Vyr64fc cplxTanh(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const Kind kx = kindOf(x), ky = kindOf(y);
    Vyr64fc r;
    if (kx == kNaN) {
        if (ky == kZero) r = {mul(x, x), y};
        else if (ky == kNaN) r = {mul(x, x), mul(y, y)};
        else {
            const double n = mul(x, x);
            r = {n, n};
        }
    } else if (kx == kInf) {
        if (ky == kZero) r = {one(x), y};
        else if (ky == kNaN) {
            (void)mul(y, y);
            r = {one(x), 0.0};
        } else if (ky == kInf) r = {one(x), signedZero(signOf(y))};
        else if (expOf(y) < 0x3FF) {  // |y| < 1
            if (ky == kSubnormal) scratchAdd(y);
            r = {one(x), signedZero(signOf(y))};
        } else {
            r = {one(x), zeroOfSin2y(y)};
        }
    } else if (ky == kNaN) {
        const double n = mul(y, y);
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
            fp::raiseUnderflow();
            return {re, signedZero(signOf(y))};
        }
        const double im = zeroOfSin2y(y);
        fp::raiseUnderflow();
        return {re, im};
    } else {
        long double sh, ch, s, c;
        sinhCoshOf(x, sh, ch);
        sinCosOf(y, s, c);
        const long double sh2 = sh * sh;
        const long double c2 = c * c;
        const long double D = sh2 + c2;
        r = {double((sh * ch) / D), double((c * s) / D)};
    }
    return cbits::raiseUnderflowIfSubnormal(r);
}

Vyr64fc cplxTan(Vyr64fc z) { return circularOfOddHyperbolic<cplxTanh>(z); }

}  // namespace vyr

VYR_IMPL(Tanh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxTanh>(pSrc, pDst, len); }
VYR_IMPL(Tanh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxTanh>(pSrc, pDst, len); }
