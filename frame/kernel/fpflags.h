// Operations performed for their IEEE flags (and, where a value is wanted,
// for their correctly rounded result under the MXCSR or x87 control word in
// force).  Each is one instruction in a volatile asm, so the compiler can
// neither fold it at build time, hoist it out of the branch it belongs to,
// merge two of them nor drop one whose result is unused.
#ifndef VYR_KERNEL_FPFLAGS_H
#define VYR_KERNEL_FPFLAGS_H

#include <stdint.h>
#include <string.h>

namespace vyr {
namespace fp {

// ------------------------------------------------------------ SSE double
inline double mul(double a, double b) {
    __asm__ volatile("vmulsd %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double add(double a, double b) {
    __asm__ volatile("vaddsd %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double sub(double a, double b) {
    __asm__ volatile("vsubsd %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double div(double a, double b) {
    __asm__ volatile("vdivsd %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}

// ------------------------------------------------------------ SSE single
inline float mul(float a, float b) {
    __asm__ volatile("vmulss %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline float add(float a, float b) {
    __asm__ volatile("vaddss %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline float sub(float a, float b) {
    __asm__ volatile("vsubss %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}
inline float div(float a, float b) {
    __asm__ volatile("vdivss %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}

// ------------------------------------------------------------ x87
inline long double mul(long double a, long double b) {
    __asm__ volatile("fmulp" : "+t"(a) : "u"(b) : "st(1)");
    return a;
}
inline long double add(long double a, long double b) {
    __asm__ volatile("faddp" : "+t"(a) : "u"(b) : "st(1)");
    return a;
}
// a / b (the AT&T spelling of the instruction that leaves st(0) / st(1)).
inline long double div(long double a, long double b) {
    __asm__ volatile("fdivp" : "+t"(a) : "u"(b) : "st(1)");
    return a;
}

// ------------------------------------------------------------ named flags
// Underflow and inexact: the square of the smallest normal double.
inline void raiseUnderflow() {
    const double m = __builtin_bit_cast(double, 0x0010000000000000ull);
    (void)mul(m, m);
}
// Overflow and inexact: the square of the largest double.
inline void raiseOverflow() {
    const double m = __builtin_bit_cast(double, 0x7FEFFFFFFFFFFFFFull);
    (void)mul(m, m);
}
// Inexact alone: 1 + 2^-60.
inline void raiseInexact() {
    (void)add(1.0, __builtin_bit_cast(double, 0x3C30000000000000ull));
}
// Invalid: 0 / 0.
inline void raiseInvalid() { (void)div(0.0, 0.0); }
// Divide-by-zero: 1 / 0.
inline void raiseDivByZero() { (void)div(1.0, 0.0); }

}  // namespace fp
}  // namespace vyr

#endif
