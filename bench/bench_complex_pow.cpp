// Complex Pow and Powx against glibc's cpow / cpowf in a loop on the same
// inputs ("libm" rows); Powx's exponent is one complex scalar.
#include "bench_complex.h"

extern "C" {
__complex__ float cpowf(__complex__ float, __complex__ float);
__complex__ double cpow(__complex__ double, __complex__ double);
}

namespace {

using vyrbench::Gnu;
using vyrbench::complexInputs;
using vyrbench::toGnu;

// Shared by Pow and Powx: the body is handed two operand arrays in either case, and a Powx body
// reads just the first element of b.
template <class C, class Body>
void runPow(benchmark::State& state, Body body) {
    const int64_t n = state.range(0);
    // The base range starts at 0.1 and so leaves out zero, where a negative exponent would hit a
    // pole. Both arrays are built before timing starts.
    const std::vector<C> a = complexInputs<C>(0.1, 4, n, 44), b = complexInputs<C>(-3, 3, n, 45);
    // Braces work as count and value here because a size_t does not convert to C. With an
    // arithmetic element type the same form would build a two-element vector.
    std::vector<C> dst{size_t(n), C{}};
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// C is named by the caller and F is deduced from the libm function passed in. Each element is
// converted to the GNU complex type, raised, and split back into its two parts.
template <class C, class F>
void powLoop(F f, const C* a, const C* b, C* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const typename Gnu<C>::T r = f(toGnu(a[i]), toGnu(b[i]));
        d[i] = C{__real__ r, __imag__ r};
    }
}

// The exponent arrives by value and is converted once before the loop, so the libm row does not
// pay for that conversion per element.
template <class C, class F>
void powxLoop(F f, const C* a, C w, C* d, int32_t n) {
    const typename Gnu<C>::T g = toGnu(w);
    for (int32_t i = 0; i < n; ++i) {
        const typename Gnu<C>::T r = f(toGnu(a[i]), g);
        d[i] = C{__real__ r, __imag__ r};
    }
}

// The lambda fixes the argument order a, b, d, n and discards whatever fn returns.
#define VYR_CP_POW(family, C, lvl, fn)                                                              \
    void family##_##lvl(benchmark::State& s) {                                                      \
        runPow<C>(s, [](const C* a, const C* b, C* d, int32_t n) { fn(a, b, d, n); });              \
    }                                                                                               \
    VYR_BENCH(family##_##lvl)->Name(#family "/vyr_" #lvl);
// Passing b[0] reads an element, so n must be at least 1. The rest of b is generated but unused.
#define VYR_CP_POWX(family, C, lvl, fn)                                                             \
    void family##_##lvl(benchmark::State& s) {                                                      \
        runPow<C>(s, [](const C* a, const C* b, C* d, int32_t n) { fn(a, b[0], d, n); });           \
    }                                                                                               \
    VYR_BENCH(family##_##lvl)->Name(#family "/vyr_" #lvl);

VYR_CP_POW(cpow32, Vyr32fc, A11, vyrsPow_32fc_A11)
VYR_CP_POW(cpow32, Vyr32fc, A24, vyrsPow_32fc_A24)
VYR_CP_POW(cpow64, Vyr64fc, A26, vyrsPow_64fc_A26)
VYR_CP_POW(cpow64, Vyr64fc, A53, vyrsPow_64fc_A53)
VYR_CP_POWX(cpowx32, Vyr32fc, A11, vyrsPowx_32fc_A11)
VYR_CP_POWX(cpowx32, Vyr32fc, A24, vyrsPowx_32fc_A24)
VYR_CP_POWX(cpowx64, Vyr64fc, A26, vyrsPowx_64fc_A26)
VYR_CP_POWX(cpowx64, Vyr64fc, A53, vyrsPowx_64fc_A53)

void cpow32_libm(benchmark::State& s) {
    // cpowf decays to a function pointer, from which F is deduced; C has to be spelled out.
    runPow<Vyr32fc>(s, [](const Vyr32fc* a, const Vyr32fc* b, Vyr32fc* d, int32_t n) { powLoop<Vyr32fc>(cpowf, a, b, d, n); });
}
void cpow64_libm(benchmark::State& s) {
    runPow<Vyr64fc>(s, [](const Vyr64fc* a, const Vyr64fc* b, Vyr64fc* d, int32_t n) { powLoop<Vyr64fc>(cpow, a, b, d, n); });
}
void cpowx32_libm(benchmark::State& s) {
    // Takes the same b[0] as the vyr Powx rows, so both sides raise to an identical exponent.
    runPow<Vyr32fc>(s, [](const Vyr32fc* a, const Vyr32fc* b, Vyr32fc* d, int32_t n) { powxLoop<Vyr32fc>(cpowf, a, b[0], d, n); });
}
void cpowx64_libm(benchmark::State& s) {
    runPow<Vyr64fc>(s, [](const Vyr64fc* a, const Vyr64fc* b, Vyr64fc* d, int32_t n) { powxLoop<Vyr64fc>(cpow, a, b[0], d, n); });
}
// The part before the slash repeats the family name used in the macros, which lists each libm row
// beside its vyr rows.
VYR_BENCH(cpow32_libm)->Name("cpow32/libm");
VYR_BENCH(cpow64_libm)->Name("cpow64/libm");
VYR_BENCH(cpowx32_libm)->Name("cpowx32/libm");
VYR_BENCH(cpowx64_libm)->Name("cpowx64/libm");

}  // namespace
