// Shared pieces of the complex benchmarks: the GNU complex type of each
// element type, complex inputs drawn as pairs of real inputs, the timing
// loop, and a glibc complex.h function run over an array.
#ifndef VYR_BENCH_COMPLEX_H
#define VYR_BENCH_COMPLEX_H

#include "bench_support.h"

namespace vyrbench {

template <class C>
struct Gnu;
template <>
struct Gnu<Vyr32fc> {
    using T = __complex__ float;
    using R = float;
};
template <>
struct Gnu<Vyr64fc> {
    using T = __complex__ double;
    using R = double;
};

template <class C>
typename Gnu<C>::T toGnu(C z) {
    typename Gnu<C>::T g;
    __real__ g = z.re;
    __imag__ g = z.im;
    return g;
}

// n elements whose parts are drawn from [lo, hi].
template <class C>
std::vector<C> complexInputs(typename Gnu<C>::R lo, typename Gnu<C>::R hi, int64_t n, uint64_t seed) {
    using R = typename Gnu<C>::R;
    const std::vector<R>& parts = inputs<R>(lo, hi, 2 * n, seed);
    std::vector<C> z(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) z[size_t(i)] = C{parts[size_t(2 * i)], parts[size_t(2 * i + 1)]};
    return z;
}

template <class C, class Body>
void runC(benchmark::State& state, typename Gnu<C>::R lo, typename Gnu<C>::R hi, Body body, uint64_t seed = 42) {
    const int64_t n = state.range(0);
    const std::vector<C> src = complexInputs<C>(lo, hi, n, seed);
    std::vector<C> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        body(src.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class C, class F>
void gnuLoop(F f, const C* a, C* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const typename Gnu<C>::T r = f(toGnu(a[i]));
        d[i] = C{__real__ r, __imag__ r};
    }
}

}  // namespace vyrbench

#endif
