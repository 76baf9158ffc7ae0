// Pow and Powx against glibc's scalar loop, libmvec's AVX and AVX2 entry
// points and SLEEF's AVX variant, on the same inputs: bases uniform in
// [0.1, 10], exponents uniform in [-8, 8] (groups pow32 / pow64), and the
// same bases to the power 2.7 (groups powx32 / powx64; libm and the peers
// get the exponent broadcast).
//
// Self-contained, like the other family benchmarks.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <math.h>
#include <stdint.h>

#include <random>
#include <vector>

#include "vyrmtk4.h"

#ifdef VYR_HAVE_SLEEF
#include <sleef.h>
#endif

#ifdef VYR_HAVE_MVEC
extern "C" {
__m256 _ZGVcN8vv_powf(__m256, __m256);
__m256 _ZGVdN8vv_powf(__m256, __m256);
__m256d _ZGVcN4vv_pow(__m256d, __m256d);
__m256d _ZGVdN4vv_pow(__m256d, __m256d);
}
#endif

namespace {

constexpr int64_t kPowSmall = 1 << 10;
constexpr int64_t kPowLarge = 1 << 20;
constexpr double kVal = 2.7;

template <class T>
std::vector<T> uniform(double lo, double hi, int64_t n, uint64_t seed) {
    std::mt19937_64 rng{seed};
    std::uniform_real_distribution<double> u{lo, hi};
    std::vector<T> v(static_cast<size_t>(n));
    for (auto& x : v) x = T(u(rng));
    return v;
}

template <class T, class Body>
void runPow(benchmark::State& state, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> a = uniform<T>(0.1, 10.0, n, 42), b = uniform<T>(-8.0, 8.0, n, 43);
    std::vector<T> dst(static_cast<size_t>(n), T(0));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Powx and its peers: the second array holds val in every element.
template <class T, class Body>
void runPowx(benchmark::State& state, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> a = uniform<T>(0.1, 10.0, n, 42);
    const std::vector<T> b(static_cast<size_t>(n), static_cast<T>(kVal));
    std::vector<T> dst(static_cast<size_t>(n), T(0));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class T, class F>
void scalarLoop2(F f, const T* a, const T* b, T* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
}
template <class F>
void vecLoop8(F f, const float* a, const float* b, float* d, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    for (; i < n; ++i) {
        alignas(32) float s[8] = {a[i]}, t[8] = {b[i]};
        _mm256_store_ps(s, f(_mm256_load_ps(s), _mm256_load_ps(t)));
        d[i] = s[0];
    }
}
template <class F>
void vecLoop4(F f, const double* a, const double* b, double* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    for (; i < n; ++i) {
        alignas(32) double s[4] = {a[i]}, t[4] = {b[i]};
        _mm256_store_pd(s, f(_mm256_load_pd(s), _mm256_load_pd(t)));
        d[i] = s[0];
    }
}


// ------------------------------------------------------------ pow32
void pow32_libm(benchmark::State& s) {
    runPow<float>(s, [](const float* a, const float* b, float* d, int32_t n) { scalarLoop2<float>(powf, a, b, d, n); });
}
BENCHMARK(pow32_libm)->Name("pow32/libm")->Arg(kPowSmall)->Arg(kPowLarge);
#ifdef VYR_HAVE_MVEC
void pow32_mvec_avx(benchmark::State& s) {
    runPow<float>(s, [](const float* a, const float* b, float* d, int32_t n) { vecLoop8(_ZGVcN8vv_powf, a, b, d, n); });
}
BENCHMARK(pow32_mvec_avx)->Name("pow32/mvec_avx")->Arg(kPowSmall)->Arg(kPowLarge);
void pow32_mvec_avx2(benchmark::State& s) {
    runPow<float>(s, [](const float* a, const float* b, float* d, int32_t n) { vecLoop8(_ZGVdN8vv_powf, a, b, d, n); });
}
BENCHMARK(pow32_mvec_avx2)->Name("pow32/mvec_avx2")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
#ifdef VYR_HAVE_SLEEF
void pow32_sleef(benchmark::State& s) {
    runPow<float>(s, [](const float* a, const float* b, float* d, int32_t n) { vecLoop8(Sleef_powf8_u10avx, a, b, d, n); });
}
BENCHMARK(pow32_sleef)->Name("pow32/sleef_u10")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
void pow32_A11(benchmark::State& s) { runPow<float>(s, vyrsPow_32f_A11); }
BENCHMARK(pow32_A11)->Name("pow32/vyr_A11")->Arg(kPowSmall)->Arg(kPowLarge);
void pow32_A21(benchmark::State& s) { runPow<float>(s, vyrsPow_32f_A21); }
BENCHMARK(pow32_A21)->Name("pow32/vyr_A21")->Arg(kPowSmall)->Arg(kPowLarge);
void pow32_A24(benchmark::State& s) { runPow<float>(s, vyrsPow_32f_A24); }
BENCHMARK(pow32_A24)->Name("pow32/vyr_A24")->Arg(kPowSmall)->Arg(kPowLarge);

// ------------------------------------------------------------ pow64
void pow64_libm(benchmark::State& s) {
    runPow<double>(s, [](const double* a, const double* b, double* d, int32_t n) {
        scalarLoop2<double>(static_cast<double (*)(double, double)>(pow), a, b, d, n);
    });
}
BENCHMARK(pow64_libm)->Name("pow64/libm")->Arg(kPowSmall)->Arg(kPowLarge);
#ifdef VYR_HAVE_MVEC
void pow64_mvec_avx(benchmark::State& s) {
    runPow<double>(s, [](const double* a, const double* b, double* d, int32_t n) { vecLoop4(_ZGVcN4vv_pow, a, b, d, n); });
}
BENCHMARK(pow64_mvec_avx)->Name("pow64/mvec_avx")->Arg(kPowSmall)->Arg(kPowLarge);
void pow64_mvec_avx2(benchmark::State& s) {
    runPow<double>(s, [](const double* a, const double* b, double* d, int32_t n) { vecLoop4(_ZGVdN4vv_pow, a, b, d, n); });
}
BENCHMARK(pow64_mvec_avx2)->Name("pow64/mvec_avx2")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
#ifdef VYR_HAVE_SLEEF
void pow64_sleef(benchmark::State& s) {
    runPow<double>(s, [](const double* a, const double* b, double* d, int32_t n) { vecLoop4(Sleef_powd4_u10avx, a, b, d, n); });
}
BENCHMARK(pow64_sleef)->Name("pow64/sleef_u10")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
void pow64_A26(benchmark::State& s) { runPow<double>(s, vyrsPow_64f_A26); }
BENCHMARK(pow64_A26)->Name("pow64/vyr_A26")->Arg(kPowSmall)->Arg(kPowLarge);
void pow64_A50(benchmark::State& s) { runPow<double>(s, vyrsPow_64f_A50); }
BENCHMARK(pow64_A50)->Name("pow64/vyr_A50")->Arg(kPowSmall)->Arg(kPowLarge);
void pow64_A53(benchmark::State& s) { runPow<double>(s, vyrsPow_64f_A53); }
BENCHMARK(pow64_A53)->Name("pow64/vyr_A53")->Arg(kPowSmall)->Arg(kPowLarge);

// ------------------------------------------------------------ powx32 (x^2.7)
void powx32_libm(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float* b, float* d, int32_t n) { scalarLoop2<float>(powf, a, b, d, n); });
}
BENCHMARK(powx32_libm)->Name("powx32/libm")->Arg(kPowSmall)->Arg(kPowLarge);
#ifdef VYR_HAVE_MVEC
void powx32_mvec_avx2(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float* b, float* d, int32_t n) { vecLoop8(_ZGVdN8vv_powf, a, b, d, n); });
}
BENCHMARK(powx32_mvec_avx2)->Name("powx32/mvec_avx2")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
#ifdef VYR_HAVE_SLEEF
void powx32_sleef(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float* b, float* d, int32_t n) { vecLoop8(Sleef_powf8_u10avx, a, b, d, n); });
}
BENCHMARK(powx32_sleef)->Name("powx32/sleef_u10")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
void powx32_pow_A21(benchmark::State& s) { runPowx<float>(s, vyrsPow_32f_A21); }
BENCHMARK(powx32_pow_A21)->Name("powx32/vyr_Pow_A21")->Arg(kPowSmall)->Arg(kPowLarge);
void powx32_pow_A24(benchmark::State& s) { runPowx<float>(s, vyrsPow_32f_A24); }
BENCHMARK(powx32_pow_A24)->Name("powx32/vyr_Pow_A24")->Arg(kPowSmall)->Arg(kPowLarge);
void powx32_A11(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float*, float* d, int32_t n) { vyrsPowx_32f_A11(a, float(kVal), d, n); });
}
BENCHMARK(powx32_A11)->Name("powx32/vyr_A11")->Arg(kPowSmall)->Arg(kPowLarge);
void powx32_A21(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float*, float* d, int32_t n) { vyrsPowx_32f_A21(a, float(kVal), d, n); });
}
BENCHMARK(powx32_A21)->Name("powx32/vyr_A21")->Arg(kPowSmall)->Arg(kPowLarge);
void powx32_A24(benchmark::State& s) {
    runPowx<float>(s, [](const float* a, const float*, float* d, int32_t n) { vyrsPowx_32f_A24(a, float(kVal), d, n); });
}
BENCHMARK(powx32_A24)->Name("powx32/vyr_A24")->Arg(kPowSmall)->Arg(kPowLarge);

// ------------------------------------------------------------ powx64 (x^2.7)
void powx64_libm(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double* b, double* d, int32_t n) {
        scalarLoop2<double>(static_cast<double (*)(double, double)>(pow), a, b, d, n);
    });
}
BENCHMARK(powx64_libm)->Name("powx64/libm")->Arg(kPowSmall)->Arg(kPowLarge);
#ifdef VYR_HAVE_MVEC
void powx64_mvec_avx2(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double* b, double* d, int32_t n) { vecLoop4(_ZGVdN4vv_pow, a, b, d, n); });
}
BENCHMARK(powx64_mvec_avx2)->Name("powx64/mvec_avx2")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
#ifdef VYR_HAVE_SLEEF
void powx64_sleef(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double* b, double* d, int32_t n) { vecLoop4(Sleef_powd4_u10avx, a, b, d, n); });
}
BENCHMARK(powx64_sleef)->Name("powx64/sleef_u10")->Arg(kPowSmall)->Arg(kPowLarge);
#endif
void powx64_pow_A50(benchmark::State& s) { runPowx<double>(s, vyrsPow_64f_A50); }
BENCHMARK(powx64_pow_A50)->Name("powx64/vyr_Pow_A50")->Arg(kPowSmall)->Arg(kPowLarge);
void powx64_pow_A53(benchmark::State& s) { runPowx<double>(s, vyrsPow_64f_A53); }
BENCHMARK(powx64_pow_A53)->Name("powx64/vyr_Pow_A53")->Arg(kPowSmall)->Arg(kPowLarge);
void powx64_A26(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double*, double* d, int32_t n) { vyrsPowx_64f_A26(a, kVal, d, n); });
}
BENCHMARK(powx64_A26)->Name("powx64/vyr_A26")->Arg(kPowSmall)->Arg(kPowLarge);
void powx64_A50(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double*, double* d, int32_t n) { vyrsPowx_64f_A50(a, kVal, d, n); });
}
BENCHMARK(powx64_A50)->Name("powx64/vyr_A50")->Arg(kPowSmall)->Arg(kPowLarge);
void powx64_A53(benchmark::State& s) {
    runPowx<double>(s, [](const double* a, const double*, double* d, int32_t n) { vyrsPowx_64f_A53(a, kVal, d, n); });
}
BENCHMARK(powx64_A53)->Name("powx64/vyr_A53")->Arg(kPowSmall)->Arg(kPowLarge);

}  // namespace
