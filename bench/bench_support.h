// Shared pieces of the benchmarks: input arrays, loops over the peers, and
// the registration macros.  Every family benchmark measures elements per
// second at 1 Ki (in cache) and 1 Mi elements, for this library and for the
// peers on the same inputs, so that the summary can print ratios.
#ifndef VYR_BENCH_SUPPORT_H
#define VYR_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <stdint.h>

#include <random>
#include <vector>

#include "vyrmtk4.h"

namespace vyrbench {

constexpr int64_t kSmall = 1 << 10;
constexpr int64_t kLarge = 1 << 20;

// Deterministic inputs uniform in [lo, hi].
template <class T>
const std::vector<T>& inputs(T lo, T hi, int64_t n, uint64_t seed = 42) {
    static thread_local std::vector<T> buf;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d{double(lo), double(hi)};
    buf.resize(size_t(n));
    for (auto& v : buf) v = T(d(rng));
    return buf;
}

// Runs body(src, dst, n) over the state's range with inputs in [lo, hi].
template <class T, class Body>
void run(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    std::vector<T> src = inputs<T>(lo, hi, n);
    std::vector<T> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        body(src.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class T, class Body>
void run2(benchmark::State& state, T lo1, T hi1, T lo2, T hi2, Body body) {
    const int64_t n = state.range(0);
    std::vector<T> a = inputs<T>(lo1, hi1, n, 42);
    std::vector<T> b = inputs<T>(lo2, hi2, n, 43);
    std::vector<T> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A scalar libm function over the array.
template <class T, class F>
void scalarLoop(F f, const T* s, T* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = f(s[i]);
}

// A libmvec / SLEEF vector function taking 8 singles or 4 doubles.
template <class F>
void vecLoop8(F f, const float* s, float* d, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(s + i)));
    for (; i < n; ++i) {
        alignas(32) float t[8] = {s[i]};
        _mm256_store_ps(t, f(_mm256_load_ps(t)));
        d[i] = t[0];
    }
}
template <class F>
void vecLoop4(F f, const double* s, double* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(s + i)));
    for (; i < n; ++i) {
        alignas(32) double t[4] = {s[i]};
        _mm256_store_pd(t, f(_mm256_load_pd(t)));
        d[i] = t[0];
    }
}

}  // namespace vyrbench

// Registers a benchmark at both sizes.  Names read "family/impl/size", e.g.
// "ln32/vyr_A21/1024" and "ln32/sleef_u10/1024"; the summary groups by
// family and size and prints each row's speed relative to the row named
// "libm" of its group.
#define VYR_BENCH(fn) BENCHMARK(fn)->Arg(vyrbench::kSmall)->Arg(vyrbench::kLarge)

#endif
