// Cube roots, their reciprocals, the powers 2/3 and 3/2 and the hypotenuse
// against glibc's scalar loops, libmvec's AVX and AVX2 entry points and
// SLEEF's AVX variants, on the same inputs.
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
__m256 _ZGVcN8v_cbrtf(__m256);
__m256 _ZGVdN8v_cbrtf(__m256);
__m256d _ZGVcN4v_cbrt(__m256d);
__m256d _ZGVdN4v_cbrt(__m256d);
__m256 _ZGVcN8vv_hypotf(__m256, __m256);
__m256 _ZGVdN8vv_hypotf(__m256, __m256);
__m256d _ZGVcN4vv_hypot(__m256d, __m256d);
__m256d _ZGVdN4vv_hypot(__m256d, __m256d);
}
#endif

namespace {

constexpr int64_t kSmall = 1 << 10;
constexpr int64_t kLarge = 1 << 20;

template <class T>
std::vector<T> rootsInputs(T lo, T hi, int64_t n, uint64_t seed) {
    std::mt19937_64 rng{seed};
    std::uniform_real_distribution<double> dist{double(lo), double(hi)};
    std::vector<T> v(size_t(n), T(0));
    for (auto& x : v) x = T(dist(rng));
    return v;
}

template <class T, class Body>
void run1(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> src = rootsInputs<T>(lo, hi, n, 42);
    std::vector<T> dst(size_t(n), T(0));
    for (auto _ : state) {
        body(src.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class T, class Body>
void run2(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> a = rootsInputs<T>(lo, hi, n, 42), b = rootsInputs<T>(lo, hi, n, 43);
    std::vector<T> dst(size_t(n), T(0));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class F>
void loop8(F f, const float* s, float* d, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(s + i)));
    for (; i < n; ++i) {
        alignas(32) float t[8] = {s[i]};
        _mm256_store_ps(t, f(_mm256_load_ps(t)));
        d[i] = t[0];
    }
}
template <class F>
void loop4(F f, const double* s, double* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(s + i)));
    for (; i < n; ++i) {
        alignas(32) double t[4] = {s[i]};
        _mm256_store_pd(t, f(_mm256_load_pd(t)));
        d[i] = t[0];
    }
}
template <class F>
void loop8x2(F f, const float* a, const float* b, float* d, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    for (; i < n; ++i) {
        alignas(32) float s[8] = {a[i]}, t[8] = {b[i]};
        _mm256_store_ps(s, f(_mm256_load_ps(s), _mm256_load_ps(t)));
        d[i] = s[0];
    }
}
template <class F>
void loop4x2(F f, const double* a, const double* b, double* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    for (; i < n; ++i) {
        alignas(32) double s[4] = {a[i]}, t[4] = {b[i]};
        _mm256_store_pd(s, f(_mm256_load_pd(s), _mm256_load_pd(t)));
        d[i] = s[0];
    }
}

#define ROOTS_BENCH(family, impl) \
    BENCHMARK(family##_##impl)->Name(#family "/" #impl)->Arg(kSmall)->Arg(kLarge)

// ------------------------------------------------------------ cube root
#define CBRT32(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run1<float>(s, -1000.0f, 1000.0f, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)
#define CBRT64(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run1<double>(s, -1000.0, 1000.0, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)

CBRT32(cbrt32, libm, [](const float* a, float* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = cbrtf(a[i]); });
CBRT32(cbrt32, vyr_A11, vyrsCbrt_32f_A11);
CBRT32(cbrt32, vyr_A21, vyrsCbrt_32f_A21);
CBRT32(cbrt32, vyr_A24, vyrsCbrt_32f_A24);
#ifdef VYR_HAVE_SLEEF
CBRT32(cbrt32, sleef_u10, [](const float* a, float* d, int32_t n) { loop8(Sleef_cbrtf8_u10avx, a, d, n); });
CBRT32(cbrt32, sleef_u35, [](const float* a, float* d, int32_t n) { loop8(Sleef_cbrtf8_u35avx, a, d, n); });
#endif
#ifdef VYR_HAVE_MVEC
CBRT32(cbrt32, mvec_avx, [](const float* a, float* d, int32_t n) { loop8(_ZGVcN8v_cbrtf, a, d, n); });
CBRT32(cbrt32, mvec_avx2, [](const float* a, float* d, int32_t n) { loop8(_ZGVdN8v_cbrtf, a, d, n); });
#endif

CBRT64(cbrt64, libm, [](const double* a, double* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = cbrt(a[i]); });
CBRT64(cbrt64, vyr_A26, vyrsCbrt_64f_A26);
CBRT64(cbrt64, vyr_A50, vyrsCbrt_64f_A50);
CBRT64(cbrt64, vyr_A53, vyrsCbrt_64f_A53);
#ifdef VYR_HAVE_SLEEF
CBRT64(cbrt64, sleef_u10, [](const double* a, double* d, int32_t n) { loop4(Sleef_cbrtd4_u10avx, a, d, n); });
CBRT64(cbrt64, sleef_u35, [](const double* a, double* d, int32_t n) { loop4(Sleef_cbrtd4_u35avx, a, d, n); });
#endif
#ifdef VYR_HAVE_MVEC
CBRT64(cbrt64, mvec_avx, [](const double* a, double* d, int32_t n) { loop4(_ZGVcN4v_cbrt, a, d, n); });
CBRT64(cbrt64, mvec_avx2, [](const double* a, double* d, int32_t n) { loop4(_ZGVdN4v_cbrt, a, d, n); });
#endif

// ------------------------------------------------------------ reciprocal cube root
CBRT32(invcbrt32, libm, [](const float* a, float* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = 1.0f / cbrtf(a[i]); });
CBRT32(invcbrt32, vyr_A11, vyrsInvCbrt_32f_A11);
CBRT32(invcbrt32, vyr_A21, vyrsInvCbrt_32f_A21);
CBRT32(invcbrt32, vyr_A24, vyrsInvCbrt_32f_A24);
CBRT64(invcbrt64, libm, [](const double* a, double* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = 1.0 / cbrt(a[i]); });
CBRT64(invcbrt64, vyr_A53, vyrsInvCbrt_64f_A53);

// ------------------------------------------------------------ powers 2/3 and 3/2
#define POW32(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run1<float>(s, 0.0f, 1000.0f, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)
#define POW64(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run1<double>(s, 0.0, 1000.0, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)

POW32(pow2o3_32, libm, [](const float* a, float* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = powf(a[i], 2.0f / 3.0f); });
POW32(pow2o3_32, vyr_A11, vyrsPow2o3_32f_A11);
POW32(pow2o3_32, vyr_A21, vyrsPow2o3_32f_A21);
POW32(pow2o3_32, vyr_A24, vyrsPow2o3_32f_A24);
POW64(pow2o3_64, libm, [](const double* a, double* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = pow(a[i], 2.0 / 3.0); });
POW64(pow2o3_64, vyr_A26, vyrsPow2o3_64f_A26);
POW64(pow2o3_64, vyr_A53, vyrsPow2o3_64f_A53);

POW32(pow3o2_32, libm, [](const float* a, float* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = powf(a[i], 1.5f); });
POW32(pow3o2_32, vyr_A11, vyrsPow3o2_32f_A11);
POW32(pow3o2_32, vyr_A21, vyrsPow3o2_32f_A21);
POW32(pow3o2_32, vyr_A24, vyrsPow3o2_32f_A24);
POW64(pow3o2_64, libm, [](const double* a, double* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = pow(a[i], 1.5); });
POW64(pow3o2_64, vyr_A26, vyrsPow3o2_64f_A26);
POW64(pow3o2_64, vyr_A50, vyrsPow3o2_64f_A50);
POW64(pow3o2_64, vyr_A53, vyrsPow3o2_64f_A53);

// ------------------------------------------------------------ hypotenuse
#define HYP32(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run2<float>(s, -1000.0f, 1000.0f, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)
#define HYP64(family, impl, ...) \
    void family##_##impl(benchmark::State& s) { run2<double>(s, -1000.0, 1000.0, __VA_ARGS__); } \
    ROOTS_BENCH(family, impl)

HYP32(hypot32, libm, [](const float* a, const float* b, float* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = hypotf(a[i], b[i]); });
HYP32(hypot32, vyr_A11, vyrsHypot_32f_A11);
HYP32(hypot32, vyr_A21, vyrsHypot_32f_A21);
HYP32(hypot32, vyr_A24, vyrsHypot_32f_A24);
#ifdef VYR_HAVE_SLEEF
HYP32(hypot32, sleef_u05, [](const float* a, const float* b, float* d, int32_t n) { loop8x2(Sleef_hypotf8_u05avx, a, b, d, n); });
HYP32(hypot32, sleef_u35, [](const float* a, const float* b, float* d, int32_t n) { loop8x2(Sleef_hypotf8_u35avx, a, b, d, n); });
#endif
#ifdef VYR_HAVE_MVEC
HYP32(hypot32, mvec_avx, [](const float* a, const float* b, float* d, int32_t n) { loop8x2(_ZGVcN8vv_hypotf, a, b, d, n); });
HYP32(hypot32, mvec_avx2, [](const float* a, const float* b, float* d, int32_t n) { loop8x2(_ZGVdN8vv_hypotf, a, b, d, n); });
#endif

HYP64(hypot64, libm, [](const double* a, const double* b, double* d, int32_t n) { for (int32_t i = 0; i < n; ++i) d[i] = hypot(a[i], b[i]); });
HYP64(hypot64, vyr_A26, vyrsHypot_64f_A26);
HYP64(hypot64, vyr_A50, vyrsHypot_64f_A50);
HYP64(hypot64, vyr_A53, vyrsHypot_64f_A53);
#ifdef VYR_HAVE_SLEEF
HYP64(hypot64, sleef_u05, [](const double* a, const double* b, double* d, int32_t n) { loop4x2(Sleef_hypotd4_u05avx, a, b, d, n); });
HYP64(hypot64, sleef_u35, [](const double* a, const double* b, double* d, int32_t n) { loop4x2(Sleef_hypotd4_u35avx, a, b, d, n); });
#endif
#ifdef VYR_HAVE_MVEC
HYP64(hypot64, mvec_avx, [](const double* a, const double* b, double* d, int32_t n) { loop4x2(_ZGVcN4vv_hypot, a, b, d, n); });
HYP64(hypot64, mvec_avx2, [](const double* a, const double* b, double* d, int32_t n) { loop4x2(_ZGVdN4vv_hypot, a, b, d, n); });
#endif

}  // namespace
