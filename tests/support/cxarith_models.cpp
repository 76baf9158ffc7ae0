#include "support/cxarith_models.h"

#include <math.h>
#include <string.h>

namespace vyrtest::cxmodel {
namespace {

uint16_t cw() { uint16_t v; __asm__ volatile("fnstcw %0" : "=m"(v)); return v; }
void setCw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v)); }

template <class T>
bool isTiny(T v) { return fabs(v) < (sizeof(T) == 4 ? T(0x1p-126) : T(0x1p-1022)); }
template <class T>
bool isBig(T v) { return !(fabs(v) <= (sizeof(T) == 4 ? T(0x1.fffffep127) : T(0x1.fffffffffffffp1023))); }
template <class T>
bool lost(T p, T x, T y) { return isTiny(p) && x != 0 && y != 0; }

}  // namespace

Vyr32fc divFormula32(Vyr32fc a, Vyr32fc b) {
    const float d = b.re * b.re + b.im * b.im;
    const float q = 1.0f / d;
    return {(a.re * b.re + a.im * b.im) * q, (a.im * b.re - a.re * b.im) * q};
}

Vyr64fc divFormula64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const double d = b.re * b.re + b.im * b.im;
    const double q = 1.0 / d;
    const double nar = leftover ? 0.0 - a.re : -a.re;
    return {(a.re * b.re + a.im * b.im) * q, (nar * b.im + a.im * b.re) * q};
}

Vyr32fc divWide32(Vyr32fc a, Vyr32fc b) {
    const double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const double q = 1.0 / (br * br + bi * bi);
    return {float((ar * br + ai * bi) * q), float((ai * br - ar * bi) * q)};
}

Vyr64fc divWide64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const uint16_t saved = cw();
    setCw(uint16_t((saved & ~0xF00) | 0x300));
    const long double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const long double q = 1.0L / (br * br + bi * bi);
    const long double nar = leftover ? 0.0L - ar : -ar;
    const Vyr64fc r = {double((ar * br + ai * bi) * q), double((nar * bi + ai * br) * q)};
    setCw(saved);
    return r;
}

bool divFormulaFails32(Vyr32fc a, Vyr32fc b) {
    const float sr = b.re * b.re, si = b.im * b.im, d = sr + si, q = 1.0f / d;
    const float p1 = a.re * b.re, p2 = a.im * b.im, p3 = a.im * b.re, p4 = a.re * b.im;
    const float nr = p1 + p2, ni = p3 - p4;
    if (isBig(d) || isBig(nr) || isBig(ni) || isBig(nr * q) || isBig(ni * q)) return true;
    if (isTiny(d) || isTiny(q)) return true;
    const bool under = lost(p1, a.re, b.re) || lost(p2, a.im, b.im) || lost(p3, a.im, b.re) || lost(p4, a.re, b.im);
    return under && fabsf(nr) < 0x1p-100f && fabsf(ni) < 0x1p-100f;
}

bool divFormulaFails64(Vyr64fc a, Vyr64fc b, bool leftover) {
    const double sr = b.re * b.re, si = b.im * b.im, d = sr + si, q = 1.0 / d;
    const double nar = leftover ? 0.0 - a.re : -a.re;
    const double p1 = a.re * b.re, p2 = a.im * b.im, p3 = nar * b.im, p4 = a.im * b.re;
    const double nr = p1 + p2, ni = p3 + p4;
    if (isBig(d) || isBig(nr) || isBig(ni) || isBig(nr * q) || isBig(ni * q)) return true;
    if (isTiny(d) || isTiny(q)) return true;
    const bool under = lost(p1, a.re, b.re) || lost(p2, a.im, b.im) || lost(p3, nar, b.im) || lost(p4, a.im, b.re);
    return under && fabs(nr) < 0x1p-960 && fabs(ni) < 0x1p-960;
}

}  // namespace vyrtest::cxmodel
