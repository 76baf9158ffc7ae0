// The sine, the joint sine and cosine and the tangent against glibc's
// scalar loop, libmvec's AVX and AVX2 entry points and SLEEF's AVX variants,
// on the same inputs: ordinary arguments (|x| < 1e4; groups sin32, sin64,
// sincos32, ...) and huge ones (|x| from 1e5 to 1e22, spread evenly over the
// exponents; groups sin32big, ...).  The joint groups also time this
// library's Sin plus Cos of the same accuracy ("vyr_sin+cos_A..").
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
__m256 _ZGVcN8v_sinf(__m256);
__m256 _ZGVdN8v_sinf(__m256);
__m256d _ZGVcN4v_sin(__m256d);
__m256d _ZGVdN4v_sin(__m256d);
__m256 _ZGVcN8v_tanf(__m256);
__m256 _ZGVdN8v_tanf(__m256);
__m256d _ZGVcN4v_tan(__m256d);
__m256d _ZGVdN4v_tan(__m256d);
// The joint forms take vectors of output pointers: 128-bit integer vectors
// for AVX, 256-bit ones for AVX2.
void _ZGVcN8vvv_sincosf(__m256, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i);
void _ZGVdN8vvv_sincosf(__m256, __m256i, __m256i, __m256i, __m256i);
void _ZGVcN4vvv_sincos(__m256d, __m128i, __m128i, __m128i, __m128i);
void _ZGVdN4vvv_sincos(__m256d, __m256i, __m256i);
}
#endif

namespace {

constexpr int64_t kSinSmall = 1 << 10;
constexpr int64_t kSinLarge = 1 << 20;

enum class Range { Small, Huge };

// Small: uniform in [-1e4, 1e4].  Huge: sign random, magnitude 10^u with u
// uniform in [5, 22].
template <class T>
std::vector<T> sinInputs(Range range, int64_t n) {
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

// body(src, dst1, dst2, n); one-output bodies ignore dst2.
template <class T, class Body>
void runSin(benchmark::State& state, Range range, Body body) {
    const int64_t n = state.range(0);
    const std::vector<T> src = sinInputs<T>(range, n);
    std::vector<T> d1(size_t(n), T(0)), d2(size_t(n), T(0));
    for (auto _ : state) {
        body(src.data(), d1.data(), d2.data(), int32_t(n));
        benchmark::DoNotOptimize(d1.data());
        benchmark::DoNotOptimize(d2.data());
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

#ifdef VYR_HAVE_MVEC
// Vectors of the addresses p, p+1, ... (two per 128-bit, four per 256-bit).
template <class T>
__m128i addr2(T* p) { return _mm_set_epi64x(int64_t(p + 1), int64_t(p)); }
template <class T>
__m256i addr4(T* p) { return _mm256_set_epi64x(int64_t(p + 3), int64_t(p + 2), int64_t(p + 1), int64_t(p)); }

void mvecSinCosF(bool avx2, const float* s, float* ds, float* dc, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        float *ps = ds + i, *pc = dc + i;
        if (avx2)
            _ZGVdN8vvv_sincosf(x, addr4(ps), addr4(ps + 4), addr4(pc), addr4(pc + 4));
        else
            _ZGVcN8vvv_sincosf(x, addr2(ps), addr2(ps + 2), addr2(ps + 4), addr2(ps + 6), addr2(pc),
                               addr2(pc + 2), addr2(pc + 4), addr2(pc + 6));
    }
    for (; i < n; ++i) sincosf(s[i], ds + i, dc + i);
}
void mvecSinCosD(bool avx2, const double* s, double* ds, double* dc, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(s + i);
        double *ps = ds + i, *pc = dc + i;
        if (avx2)
            _ZGVdN4vvv_sincos(x, addr4(ps), addr4(pc));
        else
            _ZGVcN4vvv_sincos(x, addr2(ps), addr2(ps + 2), addr2(pc), addr2(pc + 2));
    }
    for (; i < n; ++i) sincos(s[i], ds + i, dc + i);
}
#endif

#define SIN_BENCH(group, impl, T, range, body)                                     \
    void BM_##group##_##impl(benchmark::State& st) { runSin<T>(st, range, body); } \
    BENCHMARK(BM_##group##_##impl)->Name(#group "/" #impl)->Arg(kSinSmall)->Arg(kSinLarge)
#define SIN_NAMED(group, id, name, T, range, body)                               \
    void BM_##group##_##id(benchmark::State& st) { runSin<T>(st, range, body); } \
    BENCHMARK(BM_##group##_##id)->Name(#group "/" name)->Arg(kSinSmall)->Arg(kSinLarge)

// One-output functions: f(src, dst, n).
#define ONE(f) [](const auto* s, auto* d, auto*, int32_t n) { f(s, d, n); }
#define SCALAR(T, f) [](const T* s, T* d, T*, int32_t n) { scalarLoop<T>([](T x) { return f(x); }, s, d, n); }
#define VEC8(f) [](const float* s, float* d, float*, int32_t n) { vecLoop8(f, s, d, n); }
#define VEC4(f) [](const double* s, double* d, double*, int32_t n) { vecLoop4(f, s, d, n); }

#ifdef VYR_HAVE_MVEC
#define MVEC_ONE32(group, range, fn)                                        \
    SIN_BENCH(group, mvec_avx, float, range, VEC8(_ZGVcN8v_##fn##f));       \
    SIN_BENCH(group, mvec_avx2, float, range, VEC8(_ZGVdN8v_##fn##f));
#define MVEC_ONE64(group, range, fn)                                        \
    SIN_BENCH(group, mvec_avx, double, range, VEC4(_ZGVcN4v_##fn));         \
    SIN_BENCH(group, mvec_avx2, double, range, VEC4(_ZGVdN4v_##fn));
#define MVEC_SINCOS(g32, g64, range)                                                                       \
    SIN_BENCH(g32, mvec_avx, float, range,                                                        \
              [](const float* s, float* a, float* b, int32_t n) { mvecSinCosF(false, s, a, b, n); });   \
    SIN_BENCH(g32, mvec_avx2, float, range,                                                       \
              [](const float* s, float* a, float* b, int32_t n) { mvecSinCosF(true, s, a, b, n); });    \
    SIN_BENCH(g64, mvec_avx, double, range,                                                       \
              [](const double* s, double* a, double* b, int32_t n) { mvecSinCosD(false, s, a, b, n); });\
    SIN_BENCH(g64, mvec_avx2, double, range,                                                      \
              [](const double* s, double* a, double* b, int32_t n) { mvecSinCosD(true, s, a, b, n); });
#else
#define MVEC_ONE32(group, range, fn)
#define MVEC_ONE64(group, range, fn)
#define MVEC_SINCOS(g32, g64, range)
#endif

#ifdef VYR_HAVE_SLEEF
#define SLEEF_ONE32(group, range, fn)                                       \
    SIN_BENCH(group, sleef_u35, float, range, VEC8(Sleef_##fn##f8_u35avx)); \
    SIN_BENCH(group, sleef_u10, float, range, VEC8(Sleef_##fn##f8_u10avx));
#define SLEEF_ONE64(group, range, fn)                                        \
    SIN_BENCH(group, sleef_u35, double, range, VEC4(Sleef_##fn##d4_u35avx)); \
    SIN_BENCH(group, sleef_u10, double, range, VEC4(Sleef_##fn##d4_u10avx));
template <class F>
void sleefSinCos8(F f, const float* s, float* a, float* b, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const Sleef___m256_2 r = f(_mm256_loadu_ps(s + i));
        _mm256_storeu_ps(a + i, r.x);
        _mm256_storeu_ps(b + i, r.y);
    }
    for (; i < n; ++i) sincosf(s[i], a + i, b + i);
}
template <class F>
void sleefSinCos4(F f, const double* s, double* a, double* b, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Sleef___m256d_2 r = f(_mm256_loadu_pd(s + i));
        _mm256_storeu_pd(a + i, r.x);
        _mm256_storeu_pd(b + i, r.y);
    }
    for (; i < n; ++i) sincos(s[i], a + i, b + i);
}
#define SLEEF_SINCOS(g32, g64, range)                                                                        \
    SIN_BENCH(g32, sleef_u35, float, range,                                                         \
              [](const float* s, float* a, float* b, int32_t n) { sleefSinCos8(Sleef_sincosf8_u35avx, s, a, b, n); }); \
    SIN_BENCH(g32, sleef_u10, float, range,                                                         \
              [](const float* s, float* a, float* b, int32_t n) { sleefSinCos8(Sleef_sincosf8_u10avx, s, a, b, n); }); \
    SIN_BENCH(g64, sleef_u35, double, range,                                                        \
              [](const double* s, double* a, double* b, int32_t n) { sleefSinCos4(Sleef_sincosd4_u35avx, s, a, b, n); }); \
    SIN_BENCH(g64, sleef_u10, double, range,                                                        \
              [](const double* s, double* a, double* b, int32_t n) { sleefSinCos4(Sleef_sincosd4_u10avx, s, a, b, n); });
#else
#define SLEEF_ONE32(group, range, fn)
#define SLEEF_ONE64(group, range, fn)
#define SLEEF_SINCOS(g32, g64, range)
#endif

#define ONE_GROUP32(group, range, fn, Fn, libmFn)                   \
    SIN_BENCH(group, libm, float, range, SCALAR(float, libmFn));    \
    SIN_BENCH(group, vyr_A11, float, range, ONE(vyrs##Fn##_32f_A11)); \
    SIN_BENCH(group, vyr_A21, float, range, ONE(vyrs##Fn##_32f_A21)); \
    SIN_BENCH(group, vyr_A24, float, range, ONE(vyrs##Fn##_32f_A24)); \
    MVEC_ONE32(group, range, fn)                                    \
    SLEEF_ONE32(group, range, fn)
#define ONE_GROUP64(group, range, fn, Fn, libmFn)                    \
    SIN_BENCH(group, libm, double, range, SCALAR(double, libmFn));   \
    SIN_BENCH(group, vyr_A26, double, range, ONE(vyrs##Fn##_64f_A26)); \
    SIN_BENCH(group, vyr_A50, double, range, ONE(vyrs##Fn##_64f_A50)); \
    SIN_BENCH(group, vyr_A53, double, range, ONE(vyrs##Fn##_64f_A53)); \
    MVEC_ONE64(group, range, fn)                                     \
    SLEEF_ONE64(group, range, fn)

ONE_GROUP32(sin32, Range::Small, sin, Sin, sinf)
ONE_GROUP32(sin32big, Range::Huge, sin, Sin, sinf)
ONE_GROUP64(sin64, Range::Small, sin, Sin, sin)
ONE_GROUP64(sin64big, Range::Huge, sin, Sin, sin)
ONE_GROUP32(tan32, Range::Small, tan, Tan, tanf)
ONE_GROUP32(tan32big, Range::Huge, tan, Tan, tanf)
ONE_GROUP64(tan64, Range::Small, tan, Tan, tan)
ONE_GROUP64(tan64big, Range::Huge, tan, Tan, tan)

// The joint functions.
#define JOINT(f) [](const auto* s, auto* a, auto* b, int32_t n) { f(s, a, b, n); }
#define PAIR(fs, fc) [](const auto* s, auto* a, auto* b, int32_t n) { fs(s, a, n); fc(s, b, n); }
#define SINCOS_GROUP(g32, g64, range)                                                                 \
    SIN_BENCH(g32, libm, float, range,                                                       \
              [](const float* s, float* a, float* b, int32_t n) {                                  \
                  for (int32_t i = 0; i < n; ++i) sincosf(s[i], a + i, b + i);                     \
              });                                                                                  \
    SIN_BENCH(g32, vyr_A11, float, range, JOINT(vyrsSinCos_32f_A11));                        \
    SIN_BENCH(g32, vyr_A21, float, range, JOINT(vyrsSinCos_32f_A21));                        \
    SIN_BENCH(g32, vyr_A24, float, range, JOINT(vyrsSinCos_32f_A24));                        \
    SIN_NAMED(g32, pA11, "vyr_sin+cos_A11", float, range, PAIR(vyrsSin_32f_A11, vyrsCos_32f_A11)); \
    SIN_NAMED(g32, pA21, "vyr_sin+cos_A21", float, range, PAIR(vyrsSin_32f_A21, vyrsCos_32f_A21)); \
    SIN_NAMED(g32, pA24, "vyr_sin+cos_A24", float, range, PAIR(vyrsSin_32f_A24, vyrsCos_32f_A24)); \
    SIN_BENCH(g64, libm, double, range,                                                      \
              [](const double* s, double* a, double* b, int32_t n) {                               \
                  for (int32_t i = 0; i < n; ++i) sincos(s[i], a + i, b + i);                      \
              });                                                                                  \
    SIN_BENCH(g64, vyr_A26, double, range, JOINT(vyrsSinCos_64f_A26));                       \
    SIN_BENCH(g64, vyr_A50, double, range, JOINT(vyrsSinCos_64f_A50));                       \
    SIN_BENCH(g64, vyr_A53, double, range, JOINT(vyrsSinCos_64f_A53));                       \
    SIN_NAMED(g64, pA26, "vyr_sin+cos_A26", double, range, PAIR(vyrsSin_64f_A26, vyrsCos_64f_A26)); \
    SIN_NAMED(g64, pA50, "vyr_sin+cos_A50", double, range, PAIR(vyrsSin_64f_A50, vyrsCos_64f_A50)); \
    SIN_NAMED(g64, pA53, "vyr_sin+cos_A53", double, range, PAIR(vyrsSin_64f_A53, vyrsCos_64f_A53)); \
    MVEC_SINCOS(g32, g64, range)                                                                   \
    SLEEF_SINCOS(g32, g64, range)

SINCOS_GROUP(sincos32, sincos64, Range::Small)
SINCOS_GROUP(sincos32big, sincos64big, Range::Huge)

}  // namespace
