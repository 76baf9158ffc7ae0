// The logarithm family (Ln, Log10, Log1p) against glibc's scalar loop,
// libmvec's AVX and AVX2 entry points and SLEEF's AVX variants (SLEEF has
// only its 1-ulp log10 and log1p).
#include <math.h>

#include "bench_support.h"

#ifdef VYR_HAVE_SLEEF
#include <sleef.h>
#endif

#ifdef VYR_HAVE_MVEC
extern "C" {
__m256 _ZGVcN8v_logf(__m256);
__m256 _ZGVdN8v_logf(__m256);
__m256d _ZGVcN4v_log(__m256d);
__m256d _ZGVdN4v_log(__m256d);
__m256 _ZGVcN8v_log10f(__m256);
__m256 _ZGVdN8v_log10f(__m256);
__m256d _ZGVcN4v_log10(__m256d);
__m256d _ZGVdN4v_log10(__m256d);
__m256 _ZGVcN8v_log1pf(__m256);
__m256 _ZGVdN8v_log1pf(__m256);
__m256d _ZGVcN4v_log1p(__m256d);
__m256d _ZGVdN4v_log1p(__m256d);
}
#endif

namespace {

using namespace vyrbench;

// Input ranges: positive numbers over many binades for the logarithms,
// [-0.5, 10] for log1p (tiny, negative and large arguments).
constexpr float kLo32 = 1e-3f, kHi32 = 1e4f;
constexpr double kLo64 = 1e-3, kHi64 = 1e4;
constexpr float kLo1p32 = -0.5f, kHi1p32 = 10.0f;
constexpr double kLo1p64 = -0.5, kHi1p64 = 10.0;

#define VYR_LOG_LIB(family, impl, T, lo, hi, fn)                                              \
    void family##_##impl(benchmark::State& s) {                                              \
        run<T>(s, lo, hi, [](const T* a, T* d, int32_t n) { fn(a, d, n); });                  \
    }                                                                                        \
    BENCHMARK(family##_##impl)->Name(#family "/vyr_" #impl)->Arg(kSmall)->Arg(kLarge);

#define VYR_LOG_SCALAR(family, T, lo, hi, f)                                                  \
    void family##_libm(benchmark::State& s) {                                                \
        run<T>(s, lo, hi, [](const T* a, T* d, int32_t n) { scalarLoop<T>(f, a, d, n); });    \
    }                                                                                        \
    BENCHMARK(family##_libm)->Name(#family "/libm")->Arg(kSmall)->Arg(kLarge);

#define VYR_LOG_VEC8(family, impl, lo, hi, f)                                                 \
    void family##_##impl(benchmark::State& s) {                                              \
        run<float>(s, lo, hi, [](const float* a, float* d, int32_t n) { vecLoop8(f, a, d, n); }); \
    }                                                                                        \
    BENCHMARK(family##_##impl)->Name(#family "/" #impl)->Arg(kSmall)->Arg(kLarge);

#define VYR_LOG_VEC4(family, impl, lo, hi, f)                                                 \
    void family##_##impl(benchmark::State& s) {                                              \
        run<double>(s, lo, hi, [](const double* a, double* d, int32_t n) { vecLoop4(f, a, d, n); }); \
    }                                                                                        \
    BENCHMARK(family##_##impl)->Name(#family "/" #impl)->Arg(kSmall)->Arg(kLarge);

float logfScalar(float x) { return logf(x); }
double logScalar(double x) { return log(x); }

// ------------------------------------------------------------ Ln
VYR_LOG_SCALAR(ln32, float, kLo32, kHi32, logfScalar)
VYR_LOG_LIB(ln32, A11, float, kLo32, kHi32, vyrsLn_32f_A11)
VYR_LOG_LIB(ln32, A21, float, kLo32, kHi32, vyrsLn_32f_A21)
VYR_LOG_LIB(ln32, A24, float, kLo32, kHi32, vyrsLn_32f_A24)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC8(ln32, mvec_avx, kLo32, kHi32, _ZGVcN8v_logf)
VYR_LOG_VEC8(ln32, mvec_avx2, kLo32, kHi32, _ZGVdN8v_logf)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC8(ln32, sleef_u10, kLo32, kHi32, Sleef_logf8_u10avx)
VYR_LOG_VEC8(ln32, sleef_u35, kLo32, kHi32, Sleef_logf8_u35avx)
#endif

VYR_LOG_SCALAR(ln64, double, kLo64, kHi64, logScalar)
VYR_LOG_LIB(ln64, A26, double, kLo64, kHi64, vyrsLn_64f_A26)
VYR_LOG_LIB(ln64, A50, double, kLo64, kHi64, vyrsLn_64f_A50)
VYR_LOG_LIB(ln64, A53, double, kLo64, kHi64, vyrsLn_64f_A53)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC4(ln64, mvec_avx, kLo64, kHi64, _ZGVcN4v_log)
VYR_LOG_VEC4(ln64, mvec_avx2, kLo64, kHi64, _ZGVdN4v_log)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC4(ln64, sleef_u10, kLo64, kHi64, Sleef_logd4_u10avx)
VYR_LOG_VEC4(ln64, sleef_u35, kLo64, kHi64, Sleef_logd4_u35avx)
#endif

float log10fScalar(float x) { return log10f(x); }
double log10Scalar(double x) { return log10(x); }
float log1pfScalar(float x) { return log1pf(x); }
double log1pScalar(double x) { return log1p(x); }

// ------------------------------------------------------------ Log10
VYR_LOG_SCALAR(log10_32, float, kLo32, kHi32, log10fScalar)
VYR_LOG_LIB(log10_32, A11, float, kLo32, kHi32, vyrsLog10_32f_A11)
VYR_LOG_LIB(log10_32, A21, float, kLo32, kHi32, vyrsLog10_32f_A21)
VYR_LOG_LIB(log10_32, A24, float, kLo32, kHi32, vyrsLog10_32f_A24)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC8(log10_32, mvec_avx, kLo32, kHi32, _ZGVcN8v_log10f)
VYR_LOG_VEC8(log10_32, mvec_avx2, kLo32, kHi32, _ZGVdN8v_log10f)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC8(log10_32, sleef_u10, kLo32, kHi32, Sleef_log10f8_u10avx)
#endif

VYR_LOG_SCALAR(log10_64, double, kLo64, kHi64, log10Scalar)
VYR_LOG_LIB(log10_64, A26, double, kLo64, kHi64, vyrsLog10_64f_A26)
VYR_LOG_LIB(log10_64, A50, double, kLo64, kHi64, vyrsLog10_64f_A50)
VYR_LOG_LIB(log10_64, A53, double, kLo64, kHi64, vyrsLog10_64f_A53)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC4(log10_64, mvec_avx, kLo64, kHi64, _ZGVcN4v_log10)
VYR_LOG_VEC4(log10_64, mvec_avx2, kLo64, kHi64, _ZGVdN4v_log10)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC4(log10_64, sleef_u10, kLo64, kHi64, Sleef_log10d4_u10avx)
#endif

// ------------------------------------------------------------ Log1p
VYR_LOG_SCALAR(log1p32, float, kLo1p32, kHi1p32, log1pfScalar)
VYR_LOG_LIB(log1p32, A11, float, kLo1p32, kHi1p32, vyrsLog1p_32f_A11)
VYR_LOG_LIB(log1p32, A21, float, kLo1p32, kHi1p32, vyrsLog1p_32f_A21)
VYR_LOG_LIB(log1p32, A24, float, kLo1p32, kHi1p32, vyrsLog1p_32f_A24)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC8(log1p32, mvec_avx, kLo1p32, kHi1p32, _ZGVcN8v_log1pf)
VYR_LOG_VEC8(log1p32, mvec_avx2, kLo1p32, kHi1p32, _ZGVdN8v_log1pf)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC8(log1p32, sleef_u10, kLo1p32, kHi1p32, Sleef_log1pf8_u10avx)
#endif

VYR_LOG_SCALAR(log1p64, double, kLo1p64, kHi1p64, log1pScalar)
VYR_LOG_LIB(log1p64, A26, double, kLo1p64, kHi1p64, vyrsLog1p_64f_A26)
VYR_LOG_LIB(log1p64, A50, double, kLo1p64, kHi1p64, vyrsLog1p_64f_A50)
VYR_LOG_LIB(log1p64, A53, double, kLo1p64, kHi1p64, vyrsLog1p_64f_A53)
#ifdef VYR_HAVE_MVEC
VYR_LOG_VEC4(log1p64, mvec_avx, kLo1p64, kHi1p64, _ZGVcN4v_log1p)
VYR_LOG_VEC4(log1p64, mvec_avx2, kLo1p64, kHi1p64, _ZGVdN4v_log1p)
#endif
#ifdef VYR_HAVE_SLEEF
VYR_LOG_VEC4(log1p64, sleef_u10, kLo1p64, kHi1p64, Sleef_log1pd4_u10avx)
#endif

}  // namespace
