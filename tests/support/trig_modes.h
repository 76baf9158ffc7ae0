// The trigonometric families under the caller's MXCSR: each of the sixteen
// modes (four roundings, flush-to-zero and denormals-are-zero off and on),
// one call over a block and a tail of the same element, and the relative
// error of the results against MPFR.
#ifndef VYR_TEST_TRIG_MODES_H
#define VYR_TEST_TRIG_MODES_H

#include <gtest/gtest.h>
#include <mpfr.h>
#include <stdint.h>
#include <string.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace trigmodes {

// The sixteen MXCSR values (exceptions masked, flags clear), and a name.
std::vector<uint32_t> allModes();
std::string modeName(uint32_t mode);

using Mpfr1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Mpfr2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// |got - f(x)| / max(|f(x)|, smallest normal of the result type), at 256
// bits; infinity for a result of another class or sign (a zero matches
// either sign only where the exact value is below four smallest normals).
double relError(Mpfr1 f, double x, double got, bool single);
double relError(Mpfr2 f, double y, double x, double got, bool single);
// sin and cos (sel 0 and 1) of x.
double relErrorSinCos(int sel, double x, double got, bool single);

// Element k of fn over n copies of x (n = 19: blocks and a tail) called
// under MXCSR `mode`.
template <class T, class Fn>
std::vector<T> callUnder(uint32_t mode, Fn fn, T x, int n = 19) {
    std::vector<T> in(n, x), out(n);
    uint32_t saved;
    __asm__ volatile("stmxcsr %0" : "=m"(saved));
    __asm__ volatile("ldmxcsr %0" : : "m"(mode));
    fn(in.data(), out.data(), n);
    __asm__ volatile("ldmxcsr %0" : : "m"(saved));
    return out;
}

inline float f32of(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
inline double f64of(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }

// One element of a unary export under every mode: the worst relative error
// of its copies, with the mode that gave it.
struct Worst {
    double err = 0;
    uint32_t mode = 0;
};
template <class T, class Fn>
Worst worstOver(Fn fn, T x, Mpfr1 f) {
    Worst w;
    for (uint32_t mode : allModes())
        for (T r : callUnder(mode, fn, x)) {
            const double e = relError(f, double(x), double(r), sizeof(T) == 4);
            if (!(e <= w.err)) w = {e, mode};
        }
    return w;
}

// One element of a unary export, by its bit pattern, whose worst relative
// error over every mode must stay within twice 2^-bits.
template <class T>
struct ModeCase {
    const char* name;
    int (*fn)(const T*, T*, int32_t);
    int bits;
    std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> x;
};
template <class T, size_t N>
void expectWithinUnderModes(const ModeCase<T> (&cases)[N], Mpfr1 f) {
    for (const ModeCase<T>& c : cases) {
        T x;
        memcpy(&x, &c.x, sizeof x);
        const Worst w = worstOver(c.fn, x, f);
        EXPECT_LE(w.err, 2 * std::ldexp(1.0, -c.bits)) << c.name << " x=" << std::hex << c.x << " " << modeName(w.mode);
    }
}

}  // namespace trigmodes

#endif
