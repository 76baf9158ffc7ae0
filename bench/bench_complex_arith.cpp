// Complex arithmetic against what a caller would otherwise use, on the
// same inputs:
//   libm   the C and C++ runtimes: glibc's cabsf / cabs and cargf / carg
//          in a loop, std::complex's +, -, conj, * and / (whose products
//          and quotients take libgcc's __mulsc3 / __divsc3 ... when the
//          plain formula gives NaNs);
//   loop   the textbook formula written out in a loop (hypot-free
//          magnitude sqrt(re^2 + im^2), atan2 from libm, the four-product
//          multiplication, the quotient with 1/|b|^2).
// SLEEF and libmvec have no complex functions.  Abs and Arg read complex
// and write real arrays; the others are complex to complex.
#include <math.h>

#include <complex>

#include "bench_complex.h"

// glibc's complex magnitude and argument (GNU complex types in C++).
extern "C" {
// Declared by hand for the libm variants. They need C linkage, since glibc exports them under
// these plain names; with C++ linkage the names would be mangled and the calls would not link.
float cabsf(__complex__ float);
double cabs(__complex__ double);
float cargf(__complex__ float);
double carg(__complex__ double);
}

namespace {

// The parts are set one by one rather than by re + im * 1i, because complex arithmetic could turn
// an infinite part into a NaN or lose the sign of a zero. The float and double overloads let the
// libm expressions in the macros use the same spelling.
__complex__ float cx(float re, float im) {
    __complex__ float z;
    __real__ z = re;
    __imag__ z = im;
    return z;
}
__complex__ double cx(double re, double im) {
    __complex__ double z;
    __real__ z = re;
    __imag__ z = im;
    return z;
}

using vyrbench::complexInputs;
using vyrbench::inputs;

// Times body on one complex source array and n results of type R, which is real for Abs and Arg
// and C itself for Conj; runC of bench_complex.h writes only C. C and R are given explicitly,
// while T is deduced from lo and hi, so the two limits must have the same type.
template <class C, class R, class T, class Body>
void runUnary(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    // The fixed seed gives the variants of a family the same numbers, as long as their limits are
    // equal.
    const std::vector<C> src = complexInputs<C>(lo, hi, n, 42);
    // Allocated and zero-filled before the loop, so that neither allocation nor first page touches
    // are timed.
    std::vector<R> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        // The 64-bit n is narrowed to the int32_t count that the bodies take, so the registered
        // sizes must stay below 2^31.
        body(src.data(), dst.data(), int32_t(n));
        // DoNotOptimize lets the address of dst escape, and ClobberMemory then makes the compiler
        // assume that the array is read. Without the pair it could drop the stores of an inlined
        // body, and the libm and loop variants would seem faster than they are.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // An item is one complex element, not one part.
    state.SetItemsProcessed(state.iterations() * n);
}

// The two-operand counterpart of runUnary, with complex results. body must take (a, b, d, n), the
// order shared by the library functions and the lambdas in the macros below.
template <class C, class T, class Body>
void runBinary(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    // Seed 43 makes b differ from a. With equal arrays the quotients would be about 1 and the
    // products by the conjugate would have a zero imaginary part, which is not typical work.
    const std::vector<C> a = complexInputs<C>(lo, hi, n, 42), b = complexInputs<C>(lo, hi, n, 43);
    std::vector<C> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// decltype of the plain member access gives the declared type of re, without a reference, so the
// standard type follows the element type of C.
template <class C>
using Std = std::complex<decltype(C{}.re)>;

// Reads the array in place as std::complex. This relies on C being re followed by im with no
// padding, the layout the standard gives std::complex; a changed member order or an added member
// would make the libm variants compute on wrong numbers.
template <class C>
const Std<C>* asStd(const C* p) { return reinterpret_cast<const Std<C>*>(p); }
// The writable form: results of the std::complex operations go straight into dst, with no copy to
// time.
template <class C>
Std<C>* asStd(C* p) { return reinterpret_cast<Std<C>*>(p); }

// ------------------------------------------------------------ binary
#define VYR_CBIN_VYR(family, C, T, lo, hi, impl, fn)                                          \
    void family##_##impl(benchmark::State& s) { runBinary<C>(s, T(lo), T(hi), fn); }         \
    VYR_BENCH(family##_##impl)->Name(#family "/vyr_" #impl);

// stdop is an expression in x[i] and y[i]; the loop formula is a statement in ar, ai, br and bi
// that assigns d[i]. The statement comes last and goes through __VA_ARGS__ because braces do not
// protect commas from the preprocessor: d[i] = Vyr32fc{ar + br, ai + bi} arrives as two arguments
// and is put back together. It may hold several statements, as VYR_DIV_LOOP does, and leaves out
// its last semicolon.
#define VYR_CBIN_PEERS(family, C, T, lo, hi, stdop, ...)                                     \
    void family##_libm(benchmark::State& s) {                                                     \
        runBinary<C>(s, T(lo), T(hi), [](const C* a, const C* b, C* d, int32_t n) {              \
            const Std<C>*x = asStd(a), *y = asStd(b);                                             \
            Std<C>* r = asStd(d);                                                                 \
            for (int32_t i = 0; i < n; ++i) r[i] = stdop;                                         \
        });                                                                                       \
    }                                                                                             \
    void family##_loop(benchmark::State& s) {                                                     \
        runBinary<C>(s, T(lo), T(hi), [](const C* a, const C* b, C* d, int32_t n) {              \
            for (int32_t i = 0; i < n; ++i) {                                                     \
                const T ar = a[i].re, ai = a[i].im, br = b[i].re, bi = b[i].im;                   \
                __VA_ARGS__;                                                                      \
            }                                                                                     \
        });                                                                                       \
    }                                                                                             \
    VYR_BENCH(family##_libm)->Name(#family "/libm");                                              \
    VYR_BENCH(family##_loop)->Name(#family "/loop");

VYR_CBIN_VYR(cadd32, Vyr32fc, float, -1e3, 1e3, A24, vyrsAdd_32fc_A24)
VYR_CBIN_PEERS(cadd32, Vyr32fc, float, -1e3, 1e3, x[i] + y[i], d[i] = Vyr32fc{ar + br, ai + bi})
VYR_CBIN_VYR(cadd64, Vyr64fc, double, -1e3, 1e3, A53, vyrsAdd_64fc_A53)
VYR_CBIN_PEERS(cadd64, Vyr64fc, double, -1e3, 1e3, x[i] + y[i], d[i] = Vyr64fc{ar + br, ai + bi})
VYR_CBIN_VYR(csub32, Vyr32fc, float, -1e3, 1e3, A24, vyrsSub_32fc_A24)
VYR_CBIN_PEERS(csub32, Vyr32fc, float, -1e3, 1e3, x[i] - y[i], d[i] = Vyr32fc{ar - br, ai - bi})
VYR_CBIN_VYR(csub64, Vyr64fc, double, -1e3, 1e3, A53, vyrsSub_64fc_A53)
VYR_CBIN_PEERS(csub64, Vyr64fc, double, -1e3, 1e3, x[i] - y[i], d[i] = Vyr64fc{ar - br, ai - bi})

VYR_CBIN_VYR(cmul32, Vyr32fc, float, -1e3, 1e3, A11, vyrsMul_32fc_A11)
VYR_CBIN_VYR(cmul32, Vyr32fc, float, -1e3, 1e3, A21, vyrsMul_32fc_A21)
VYR_CBIN_VYR(cmul32, Vyr32fc, float, -1e3, 1e3, A24, vyrsMul_32fc_A24)
VYR_CBIN_PEERS(cmul32, Vyr32fc, float, -1e3, 1e3, x[i] * y[i], d[i] = Vyr32fc{ar * br - ai * bi, ar * bi + ai * br})
VYR_CBIN_VYR(cmul64, Vyr64fc, double, -1e3, 1e3, A26, vyrsMul_64fc_A26)
VYR_CBIN_VYR(cmul64, Vyr64fc, double, -1e3, 1e3, A50, vyrsMul_64fc_A50)
VYR_CBIN_VYR(cmul64, Vyr64fc, double, -1e3, 1e3, A53, vyrsMul_64fc_A53)
VYR_CBIN_PEERS(cmul64, Vyr64fc, double, -1e3, 1e3, x[i] * y[i], d[i] = Vyr64fc{ar * br - ai * bi, ar * bi + ai * br})

VYR_CBIN_VYR(cmulconj32, Vyr32fc, float, -1e3, 1e3, A11, vyrsMulByConj_32fc_A11)
VYR_CBIN_VYR(cmulconj32, Vyr32fc, float, -1e3, 1e3, A21, vyrsMulByConj_32fc_A21)
VYR_CBIN_VYR(cmulconj32, Vyr32fc, float, -1e3, 1e3, A24, vyrsMulByConj_32fc_A24)
VYR_CBIN_PEERS(cmulconj32, Vyr32fc, float, -1e3, 1e3, x[i] * std::conj(y[i]),
               d[i] = Vyr32fc{ar * br + ai * bi, ai * br - ar * bi})
VYR_CBIN_VYR(cmulconj64, Vyr64fc, double, -1e3, 1e3, A26, vyrsMulByConj_64fc_A26)
VYR_CBIN_VYR(cmulconj64, Vyr64fc, double, -1e3, 1e3, A50, vyrsMulByConj_64fc_A50)
VYR_CBIN_VYR(cmulconj64, Vyr64fc, double, -1e3, 1e3, A53, vyrsMulByConj_64fc_A53)
VYR_CBIN_PEERS(cmulconj64, Vyr64fc, double, -1e3, 1e3, x[i] * std::conj(y[i]),
               d[i] = Vyr64fc{ar * br + ai * bi, ai * br - ar * bi})

#define VYR_DIV_LOOP(C, T)                                     \
    const T q = T(1) / (br * br + bi * bi);                    \
    d[i] = C{(ar * br + ai * bi) * q, (ai * br - ar * bi) * q}

VYR_CBIN_VYR(cdiv32, Vyr32fc, float, 0.1, 1e3, A11, vyrsDiv_32fc_A11)
VYR_CBIN_VYR(cdiv32, Vyr32fc, float, 0.1, 1e3, A21, vyrsDiv_32fc_A21)
VYR_CBIN_VYR(cdiv32, Vyr32fc, float, 0.1, 1e3, A24, vyrsDiv_32fc_A24)
VYR_CBIN_PEERS(cdiv32, Vyr32fc, float, 0.1, 1e3, x[i] / y[i], VYR_DIV_LOOP(Vyr32fc, float))
VYR_CBIN_VYR(cdiv64, Vyr64fc, double, 0.1, 1e3, A26, vyrsDiv_64fc_A26)
VYR_CBIN_VYR(cdiv64, Vyr64fc, double, 0.1, 1e3, A50, vyrsDiv_64fc_A50)
VYR_CBIN_VYR(cdiv64, Vyr64fc, double, 0.1, 1e3, A53, vyrsDiv_64fc_A53)
VYR_CBIN_PEERS(cdiv64, Vyr64fc, double, 0.1, 1e3, x[i] / y[i], VYR_DIV_LOOP(Vyr64fc, double))

// ------------------------------------------------------------ unary
#define VYR_CUN_VYR(family, C, R, T, lo, hi, impl, fn)                                        \
    void family##_##impl(benchmark::State& s) { runUnary<C, R>(s, T(lo), T(hi), fn); }       \
    VYR_BENCH(family##_##impl)->Name(#family "/vyr_" #impl);

#define VYR_CUN_PEERS(family, C, R, T, lo, hi, libmExpr, ...)                             \
    void family##_libm(benchmark::State& s) {                                                  \
        runUnary<C, R>(s, T(lo), T(hi), [](const C* a, R* d, int32_t n) {                      \
            for (int32_t i = 0; i < n; ++i) {                                                  \
                const T re = a[i].re, im = a[i].im;                                            \
                d[i] = libmExpr;                                                               \
            }                                                                                  \
        });                                                                                    \
    }                                                                                          \
    void family##_loop(benchmark::State& s) {                                                  \
        runUnary<C, R>(s, T(lo), T(hi), [](const C* a, R* d, int32_t n) {                      \
            for (int32_t i = 0; i < n; ++i) {                                                  \
                const T re = a[i].re, im = a[i].im;                                            \
                d[i] = __VA_ARGS__;                                                            \
            }                                                                                  \
        });                                                                                    \
    }                                                                                          \
    VYR_BENCH(family##_libm)->Name(#family "/libm");                                           \
    VYR_BENCH(family##_loop)->Name(#family "/loop");

VYR_CUN_VYR(cconj32, Vyr32fc, Vyr32fc, float, -1e3, 1e3, A24, vyrsConj_32fc_A24)
VYR_CUN_PEERS(cconj32, Vyr32fc, Vyr32fc, float, -1e3, 1e3, (Vyr32fc{re, std::conj(std::complex<float>(re, im)).imag()}),
              (Vyr32fc{re, -im}))
VYR_CUN_VYR(cconj64, Vyr64fc, Vyr64fc, double, -1e3, 1e3, A53, vyrsConj_64fc_A53)
VYR_CUN_PEERS(cconj64, Vyr64fc, Vyr64fc, double, -1e3, 1e3, (Vyr64fc{re, std::conj(std::complex<double>(re, im)).imag()}),
              (Vyr64fc{re, -im}))

VYR_CUN_VYR(cabs32, Vyr32fc, float, float, -1e3, 1e3, A11, vyrsAbs_32fc_A11)
VYR_CUN_VYR(cabs32, Vyr32fc, float, float, -1e3, 1e3, A24, vyrsAbs_32fc_A24)
VYR_CUN_PEERS(cabs32, Vyr32fc, float, float, -1e3, 1e3, cabsf(cx(re, im)), sqrtf(re * re + im * im))
VYR_CUN_VYR(cabs64, Vyr64fc, double, double, -1e3, 1e3, A26, vyrsAbs_64fc_A26)
VYR_CUN_VYR(cabs64, Vyr64fc, double, double, -1e3, 1e3, A53, vyrsAbs_64fc_A53)
VYR_CUN_PEERS(cabs64, Vyr64fc, double, double, -1e3, 1e3, cabs(cx(re, im)), sqrt(re * re + im * im))

VYR_CUN_VYR(carg32, Vyr32fc, float, float, -1e3, 1e3, A11, vyrsArg_32fc_A11)
VYR_CUN_VYR(carg32, Vyr32fc, float, float, -1e3, 1e3, A21, vyrsArg_32fc_A21)
VYR_CUN_VYR(carg32, Vyr32fc, float, float, -1e3, 1e3, A24, vyrsArg_32fc_A24)
VYR_CUN_PEERS(carg32, Vyr32fc, float, float, -1e3, 1e3, cargf(cx(re, im)), atan2f(im, re))
VYR_CUN_VYR(carg64, Vyr64fc, double, double, -1e3, 1e3, A26, vyrsArg_64fc_A26)
VYR_CUN_VYR(carg64, Vyr64fc, double, double, -1e3, 1e3, A53, vyrsArg_64fc_A53)
VYR_CUN_PEERS(carg64, Vyr64fc, double, double, -1e3, 1e3, carg(cx(re, im)), atan2(im, re))

}  // namespace
