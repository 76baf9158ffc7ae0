// The exponential family (Exp, Expm1) against glibc's scalar loop, libmvec's
// AVX and AVX2 entry points and SLEEF's AVX variants, on the same inputs.
//
// Self-contained (bench_support.h does not compile at present: two of its
// declarations parse as function declarations).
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
__m256 _ZGVcN8v_expf(__m256);
__m256 _ZGVdN8v_expf(__m256);
__m256d _ZGVcN4v_exp(__m256d);
__m256d _ZGVdN4v_exp(__m256d);
}
#endif

namespace {

constexpr int64_t kSmall = 1 << 10;
constexpr int64_t kLarge = 1 << 20;

template <class T>
std::vector<T> expInputs(T lo, T hi, int64_t n) {
    std::mt19937_64 rng{42};
    std::uniform_real_distribution<double> dist{double(lo), double(hi)};
    std::vector<T> v(size_t(n), T(0));
    for (auto& x : v) x = T(dist(rng));
    return v;
}

template <class T, class Body>
void runExp(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> src = expInputs<T>(lo, hi, n);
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

// Inputs: the ordinary range of each function, no overflow or underflow.
// Expm1 avoids nothing: its small arguments (|x| < 0.3 in double) go
// through the element routine in whole blocks, and they are in the range.
constexpr float kLo32 = -80.0f, kHi32 = 80.0f;
constexpr double kLo64 = -690.0, kHi64 = 690.0;
constexpr float kLoM1_32 = -40.0f, kHiM1_32 = 40.0f;
constexpr double kLoM1_64 = -40.0, kHiM1_64 = 40.0;

#define VYR_EXP_LIB(family, impl, T, lo, hi, fn)                                             \
    void family##_##impl(benchmark::State& s) {                                             \
        runExp<T>(s, lo, hi, [](const T* a, T* d, int32_t n) { fn(a, d, n); });               \
    }                                                                                       \
    BENCHMARK(family##_##impl)->Name(#family "/vyr_" #impl)->Arg(kSmall)->Arg(kLarge);

#define VYR_EXP_SCALAR(family, T, lo, hi, f)                                                 \
    void family##_libm(benchmark::State& s) {                                               \
        runExp<T>(s, lo, hi, [](const T* a, T* d, int32_t n) { scalarLoop<T>(f, a, d, n); }); \
    }                                                                                       \
    BENCHMARK(family##_libm)->Name(#family "/libm")->Arg(kSmall)->Arg(kLarge);

#define VYR_EXP_VEC8(family, impl, lo, hi, f)                                                \
    void family##_##impl(benchmark::State& s) {                                             \
        runExp<float>(s, lo, hi, [](const float* a, float* d, int32_t n) { vecLoop8(f, a, d, n); }); \
    }                                                                                       \
    BENCHMARK(family##_##impl)->Name(#family "/" #impl)->Arg(kSmall)->Arg(kLarge);

#define VYR_EXP_VEC4(family, impl, lo, hi, f)                                                \
    void family##_##impl(benchmark::State& s) {                                             \
        runExp<double>(s, lo, hi, [](const double* a, double* d, int32_t n) { vecLoop4(f, a, d, n); }); \
    }                                                                                       \
    BENCHMARK(family##_##impl)->Name(#family "/" #impl)->Arg(kSmall)->Arg(kLarge);

float expfScalar(float x) { return expf(x); }
double expScalar(double x) { return exp(x); }
float expm1fScalar(float x) { return expm1f(x); }
double expm1Scalar(double x) { return expm1(x); }

// ------------------------------------------------------------ Exp
VYR_EXP_SCALAR(exp32, float, kLo32, kHi32, expfScalar)
VYR_EXP_LIB(exp32, A11, float, kLo32, kHi32, vyrsExp_32f_A11)
VYR_EXP_LIB(exp32, A21, float, kLo32, kHi32, vyrsExp_32f_A21)
VYR_EXP_LIB(exp32, A24, float, kLo32, kHi32, vyrsExp_32f_A24)
#ifdef VYR_HAVE_MVEC
VYR_EXP_VEC8(exp32, mvec_avx, kLo32, kHi32, _ZGVcN8v_expf)
VYR_EXP_VEC8(exp32, mvec_avx2, kLo32, kHi32, _ZGVdN8v_expf)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_EXP_VEC8(exp32, sleef_u10, kLo32, kHi32, Sleef_expf8_u10avx)
#endif

VYR_EXP_SCALAR(exp64, double, kLo64, kHi64, expScalar)
VYR_EXP_LIB(exp64, A26, double, kLo64, kHi64, vyrsExp_64f_A26)
VYR_EXP_LIB(exp64, A50, double, kLo64, kHi64, vyrsExp_64f_A50)
VYR_EXP_LIB(exp64, A53, double, kLo64, kHi64, vyrsExp_64f_A53)
#ifdef VYR_HAVE_MVEC
VYR_EXP_VEC4(exp64, mvec_avx, kLo64, kHi64, _ZGVcN4v_exp)
VYR_EXP_VEC4(exp64, mvec_avx2, kLo64, kHi64, _ZGVdN4v_exp)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_EXP_VEC4(exp64, sleef_u10, kLo64, kHi64, Sleef_expd4_u10avx)
#endif

// ------------------------------------------------------------ Expm1
VYR_EXP_SCALAR(expm1_32, float, kLoM1_32, kHiM1_32, expm1fScalar)
VYR_EXP_LIB(expm1_32, A11, float, kLoM1_32, kHiM1_32, vyrsExpm1_32f_A11)
VYR_EXP_LIB(expm1_32, A21, float, kLoM1_32, kHiM1_32, vyrsExpm1_32f_A21)
VYR_EXP_LIB(expm1_32, A24, float, kLoM1_32, kHiM1_32, vyrsExpm1_32f_A24)
#ifdef VYR_HAVE_SLEEF
VYR_EXP_VEC8(expm1_32, sleef_u10, kLoM1_32, kHiM1_32, Sleef_expm1f8_u10avx)
#endif

VYR_EXP_SCALAR(expm1_64, double, kLoM1_64, kHiM1_64, expm1Scalar)
VYR_EXP_LIB(expm1_64, A26, double, kLoM1_64, kHiM1_64, vyrsExpm1_64f_A26)
VYR_EXP_LIB(expm1_64, A50, double, kLoM1_64, kHiM1_64, vyrsExpm1_64f_A50)
VYR_EXP_LIB(expm1_64, A53, double, kLoM1_64, kHiM1_64, vyrsExpm1_64f_A53)
#ifdef VYR_HAVE_SLEEF
VYR_EXP_VEC4(expm1_64, sleef_u10, kLoM1_64, kHiM1_64, Sleef_expm1d4_u10avx)
#endif

}  // namespace
