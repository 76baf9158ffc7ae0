// The double-complex exponential e^(x + iy) = e^x (cos y + i sin y), in
// extended precision with each part rounded once to double, and the values
// of the C99 rules for the special operands.  From |x| = 2048 on no
// exponential is formed: the square of the largest (or smallest normal)
// extended power of two stands in for it and overflows (underflows).
#include <stdint.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/cfunc_bits.h"
#include "kernel/fpflags.h"
#include "kernel/simd.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr long double kBig = ld80(0x7FFE, 0x8000000000000000ull);    // 2^16383
constexpr long double kSmall = ld80(0x0001, 0x8000000000000000ull);  // 2^-16382

using cbits::isZero;
// Squares the smallest normal double into a scratch value when a part of
// the result is subnormal (the real part tested first): underflow and
// inexact in MXCSR.
inline Vyr64fc raiseUnderflowFlag(Vyr64fc r) { return cbits::raiseUnderflowIfSubnormal(r); }

}  // namespace

Vyr64fc cplxExp(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const uint32_t ex = uint32_t(bitsOf(x) >> 52) & 0x7FFu;
    const uint32_t ey = uint32_t(bitsOf(y) >> 52) & 0x7FFu;
    const long double xl = x, yl = y;
    Vyr64fc r;
    if (ex != 0x7FF && !isZero(x)) {
        if (ey == 0x7FF) {
            const double v = double(extSin(yl));
            r = {v, v};
        } else if (isZero(y)) {
            r = {double(extExp(xl)), y};
        } else if (ex >= 0x40A) {
            const long double G = (bitsOf(x) >> 63) ? kSmall : kBig;
            const long double E = fp::mul(G, G);  // +Inf or +0, overflow or underflow raised
            r.re = double(extCos(yl) * E);
            r.im = ey == 0 ? double(E * yl) : double(extSin(yl) * E);
        } else {
            // Both kernels take the doubles (no 80-bit argument through
            // memory), and the sine and cosine come back in registers.
            // y is widened here as on every other path.
            __asm__ volatile("" : : "f"(yl));
            const long double E = extExpD(x);
            long double s, c;
            sinCosOf(y, s, c);
            r = {double(c * E), double(s * E)};
        }
        return raiseUnderflowFlag(r);
    }
    // x infinite, NaN or zero.
    if (isZero(y)) {
        r = {double(extExp(xl)), y};
    } else if (ey != 0x7FF) {
        const long double E = extExp(xl);
        r.re = double(extCos(yl) * E);
        if (ey != 0)
            r.im = double(extSin(yl) * extExp(xl));
        else
            r.im = ex == 0x7FF ? double(extExp(xl) * yl) : double(extSin(yl) * extExp(xl));
    } else if (ex != 0x7FF) {  // a zero x
        const double v = double(extSin(yl));
        r = {v, v};
    } else if ((bitsOf(x) << 12) != 0) {  // a NaN x
        // x x's NaN leads the product, so it is the one returned when y is
        // a NaN too (the operand order is fixed, not the compiler's).
        const double xx = x * opaque(x);
        r = {xx, fp::mul(xx, y)};
    } else if (bitsOf(x) >> 63) {  // -infinity
        const bool yInf = (bitsOf(y) << 12) == 0;
        r = {0.0, yInf && (bitsOf(y) >> 63) ? -0.0 : 0.0};
    } else {
        r = {double(extExp(xl)), double(extSin(yl))};
    }
    return raiseUnderflowFlag(r);
}

}  // namespace vyr
