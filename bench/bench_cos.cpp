// The cosine against glibc's scalar loop, libmvec's AVX and AVX2 entry
// points and SLEEF's AVX variants, on the same inputs: ordinary arguments
// (|x| < 1e4, groups cos32 / cos64) and huge ones (|x| from 1e5 to 1e22,
// spread evenly over the exponents, groups cos32big / cos64big).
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
__m256 _ZGVcN8v_cosf(__m256);
__m256 _ZGVdN8v_cosf(__m256);
__m256d _ZGVcN4v_cos(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
}
#endif

namespace {

constexpr int64_t kCosSmall = 1 << 10;
constexpr int64_t kCosLarge = 1 << 20;

enum class Range { Small, Huge };

// Small: uniform in [-1e4, 1e4].  Huge: sign random, magnitude 10^u with u
// uniform in [5, 22].
template <class T>
std::vector<T> cosInputs(Range range, int64_t n) {
    std::mt19937_64 rng{42};
    std::uniform_real_distribution<double> small{-1e4, 1e4}, expo{5.0, 22.0};
    std::vector<T> v(size_t(n), T(0));
    for (auto& x : v) {
        if (range == Range::Small) {
            x = T(small(rng));
        } else {
            const double m = pow(10.0, expo(rng));
            x = T((rng() & 1) ? -m : m);
        }
    }
    return v;
}

template <class T, class Body>
void runCos(benchmark::State& state, Range range, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> src = cosInputs<T>(range, n);
    std::vector<T> dst(size_t(n), T(0));
    for (auto _ : state) {
        body(src.data(), dst.data(), int32_t(n));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class T, class F>
void scalarLoop(F f, const T* s, T* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = f(s[i]);
}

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

#define COS_BENCH(group, impl, T, range, body)                                         \
    void BM_##group##_##impl(benchmark::State& st) { runCos<T>(st, range, body); }     \
    BENCHMARK(BM_##group##_##impl)->Name(#group "/" #impl)->Arg(kCosSmall)->Arg(kCosLarge)

#define COS_GROUP32(group, range)                                                                   \
    COS_BENCH(group, libm, float, range, [](const float* s, float* d, int32_t n) {                  \
        scalarLoop<float>([](float x) { return cosf(x); }, s, d, n);                                \
    });                                                                                             \
    COS_BENCH(group, vyr_A11, float, range, vyrsCos_32f_A11);                                       \
    COS_BENCH(group, vyr_A21, float, range, vyrsCos_32f_A21);                                       \
    COS_BENCH(group, vyr_A24, float, range, vyrsCos_32f_A24);                                       \
    COS_MVEC32(group, range)                                                                        \
    COS_SLEEF32(group, range)

#define COS_GROUP64(group, range)                                                                   \
    COS_BENCH(group, libm, double, range, [](const double* s, double* d, int32_t n) {               \
        scalarLoop<double>([](double x) { return cos(x); }, s, d, n);                               \
    });                                                                                             \
    COS_BENCH(group, vyr_A26, double, range, vyrsCos_64f_A26);                                      \
    COS_BENCH(group, vyr_A50, double, range, vyrsCos_64f_A50);                                      \
    COS_BENCH(group, vyr_A53, double, range, vyrsCos_64f_A53);                                      \
    COS_MVEC64(group, range)                                                                        \
    COS_SLEEF64(group, range)

#ifdef VYR_HAVE_MVEC
#define COS_MVEC32(group, range)                                                                    \
    COS_BENCH(group, mvec_avx, float, range, [](const float* s, float* d, int32_t n) {              \
        vecLoop8(_ZGVcN8v_cosf, s, d, n);                                                           \
    });                                                                                             \
    COS_BENCH(group, mvec_avx2, float, range, [](const float* s, float* d, int32_t n) {             \
        vecLoop8(_ZGVdN8v_cosf, s, d, n);                                                           \
    });
#define COS_MVEC64(group, range)                                                                    \
    COS_BENCH(group, mvec_avx, double, range, [](const double* s, double* d, int32_t n) {           \
        vecLoop4(_ZGVcN4v_cos, s, d, n);                                                            \
    });                                                                                             \
    COS_BENCH(group, mvec_avx2, double, range, [](const double* s, double* d, int32_t n) {          \
        vecLoop4(_ZGVdN4v_cos, s, d, n);                                                            \
    });
#else
#define COS_MVEC32(group, range)
#define COS_MVEC64(group, range)
#endif

#ifdef VYR_HAVE_SLEEF
#define COS_SLEEF32(group, range)                                                                   \
    COS_BENCH(group, sleef_u35, float, range, [](const float* s, float* d, int32_t n) {             \
        vecLoop8(Sleef_cosf8_u35avx, s, d, n);                                                      \
    });                                                                                             \
    COS_BENCH(group, sleef_u10, float, range, [](const float* s, float* d, int32_t n) {             \
        vecLoop8(Sleef_cosf8_u10avx, s, d, n);                                                      \
    });
#define COS_SLEEF64(group, range)                                                                   \
    COS_BENCH(group, sleef_u35, double, range, [](const double* s, double* d, int32_t n) {          \
        vecLoop4(Sleef_cosd4_u35avx, s, d, n);                                                      \
    });                                                                                             \
    COS_BENCH(group, sleef_u10, double, range, [](const double* s, double* d, int32_t n) {          \
        vecLoop4(Sleef_cosd4_u10avx, s, d, n);                                                      \
    });
#else
#define COS_SLEEF32(group, range)
#define COS_SLEEF64(group, range)
#endif

COS_GROUP32(cos32, Range::Small)
COS_GROUP32(cos32big, Range::Huge)
COS_GROUP64(cos64, Range::Small)
COS_GROUP64(cos64big, Range::Huge)

}  // namespace
