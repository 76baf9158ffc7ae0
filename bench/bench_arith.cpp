// Arithmetic, quotients, square roots and rounding against the loops a
// caller would otherwise write, on the same inputs:
//   loop   the plain C loop as the compiler builds it (d[i] = a[i] + b[i]);
//   avx    the same loop written with the AVX instruction (vaddps, vdivps,
//          vsqrtps, vroundps...), eight singles or four doubles a step;
//   libm   glibc's scalar function in a loop where there is one (sqrtf,
//          floor, ...), so that the summary prints ratios against it;
//   sleef  SLEEF's AVX variant where it has the function.
// At 1 Mi elements the exact functions are bound by memory: their goal is
// the speed of the plain loop.
#include <math.h>

#include "bench_support.h"

#ifdef VYR_HAVE_SLEEF
#include <sleef.h>
#endif

namespace {

using vyrbench::run;
using vyrbench::run2;
using vyrbench::scalarLoop;
using vyrbench::vecLoop4;
using vyrbench::vecLoop8;

// Whole steps of eight, then the tail one element at a time: n = 1003 takes 125 steps up to i =
// 1000 and three single elements. Loads and stores are unaligned, and nothing past element n - 1
// is touched.
template <class F>
void vecLoop8x2(F f, const float* a, const float* b, float* d, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    // The tail broadcasts a[i] and b[i] and keeps lane 0, so f runs the same instruction as in the
    // main loop. The spare lanes hold the same operands rather than zeros, which matters for
    // division: zero padding would compute 0/0 there and raise invalid.
    for (; i < n; ++i) _mm_store_ss(d + i, _mm256_castps256_ps128(f(_mm256_set1_ps(a[i]), _mm256_set1_ps(b[i]))));
}
// The same scheme with four lanes: n = 10 takes two steps and two single elements. In the macros V
// must be this loop for double and vecLoop8x2 for float, because f receives the register type that
// the loop loads.
template <class F>
void vecLoop4x2(F f, const double* a, const double* b, double* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    for (; i < n; ++i) _mm_store_sd(d + i, _mm256_castpd256_pd128(f(_mm256_set1_pd(a[i]), _mm256_set1_pd(b[i]))));
}

// ------------------------------------------------------------ exact arithmetic
#define VYR_BIN(family, T, lo1, hi1, lo2, hi2, fn, cop, vop, V)                                  \
    void family##_vyr(benchmark::State& s) { run2<T>(s, lo1, hi1, lo2, hi2, fn); }               \
    void family##_loop(benchmark::State& s) {                                                    \
        run2<T>(s, lo1, hi1, lo2, hi2, [](const T* a, const T* b, T* d, int32_t n) {             \
            for (int32_t i = 0; i < n; ++i) d[i] = a[i] cop b[i];                                \
        });                                                                                      \
    }                                                                                            \
    void family##_avx(benchmark::State& s) {                                                     \
        run2<T>(s, lo1, hi1, lo2, hi2, [](const T* a, const T* b, T* d, int32_t n) {             \
            V([](auto x, auto y) { return vop(x, y); }, a, b, d, n);                             \
        });                                                                                      \
    }                                                                                            \
    VYR_BENCH(family##_vyr)->Name(#family "/vyr");                                               \
    VYR_BENCH(family##_loop)->Name(#family "/loop");                                             \
    VYR_BENCH(family##_avx)->Name(#family "/avx");

// Each line defines and registers three benchmarks on one pair of ranges, here add32/vyr,
// add32/loop and add32/avx. Operands up to 1e3 in magnitude keep products within 1e6, far from
// overflow. The operator and the intrinsic in a line must name the same operation, or the variants
// would time different work.
VYR_BIN(add32, float, -1e3f, 1e3f, -1e3f, 1e3f, vyrsAdd_32f_A24, +, _mm256_add_ps, vecLoop8x2)
VYR_BIN(sub32, float, -1e3f, 1e3f, -1e3f, 1e3f, vyrsSub_32f_A24, -, _mm256_sub_ps, vecLoop8x2)
VYR_BIN(mul32, float, -1e3f, 1e3f, -1e3f, 1e3f, vyrsMul_32f_A24, *, _mm256_mul_ps, vecLoop8x2)
VYR_BIN(add64, double, -1e3, 1e3, -1e3, 1e3, vyrsAdd_64f_A53, +, _mm256_add_pd, vecLoop4x2)
VYR_BIN(sub64, double, -1e3, 1e3, -1e3, 1e3, vyrsSub_64f_A53, -, _mm256_sub_pd, vecLoop4x2)
VYR_BIN(mul64, double, -1e3, 1e3, -1e3, 1e3, vyrsMul_64f_A53, *, _mm256_mul_pd, vecLoop4x2)

#define VYR_UN(family, T, lo, hi, fn, cexpr, vexpr, V)                                           \
    void family##_vyr(benchmark::State& s) { run<T>(s, lo, hi, fn); }                            \
    void family##_loop(benchmark::State& s) {                                                    \
        run<T>(s, lo, hi, [](const T* a, T* d, int32_t n) {                                      \
            for (int32_t i = 0; i < n; ++i) {                                                    \
                const T x = a[i];                                                                \
                d[i] = cexpr;                                                                    \
            }                                                                                    \
        });                                                                                      \
    }                                                                                            \
    void family##_avx(benchmark::State& s) {                                                     \
        run<T>(s, lo, hi, [](const T* a, T* d, int32_t n) { V([](auto x) { return vexpr; }, a, d, n); }); \
    }                                                                                            \
    VYR_BENCH(family##_vyr)->Name(#family "/vyr");                                               \
    VYR_BENCH(family##_loop)->Name(#family "/loop");                                             \
    VYR_BENCH(family##_avx)->Name(#family "/avx");

VYR_UN(sqr32, float, -1e3f, 1e3f, vyrsSqr_32f_A24, x * x, _mm256_mul_ps(x, x), vecLoop8)
VYR_UN(sqr64, double, -1e3, 1e3, vyrsSqr_64f_A53, x * x, _mm256_mul_pd(x, x), vecLoop4)
VYR_UN(abs32, float, -1e3f, 1e3f, vyrsAbs_32f_A24, fabsf(x),
       _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x), vecLoop8)
VYR_UN(abs64, double, -1e3, 1e3, vyrsAbs_64f_A53, fabs(x),
       _mm256_andnot_pd(_mm256_set1_pd(-0.0), x), vecLoop4)

// ------------------------------------------------------------ quotients
void div32_vyr_A11(benchmark::State& s) { run2<float>(s, -1e3f, 1e3f, 0.5f, 1e3f, vyrsDiv_32f_A11); }
// The divisor is drawn from 0.5 up, so it is never zero and quotients stay within 1e3 / 0.5 = 2000
// in magnitude. The limits are written out in each div32 function and must be changed together, or
// the variants would no longer divide the same numbers.
void div32_vyr_A21(benchmark::State& s) { run2<float>(s, -1e3f, 1e3f, 0.5f, 1e3f, vyrsDiv_32f_A21); }
void div32_vyr_A24(benchmark::State& s) { run2<float>(s, -1e3f, 1e3f, 0.5f, 1e3f, vyrsDiv_32f_A24); }
void div32_loop(benchmark::State& s) {
    run2<float>(s, -1e3f, 1e3f, 0.5f, 1e3f, [](const float* a, const float* b, float* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = a[i] / b[i];
    });
}
void div32_avx(benchmark::State& s) {
    run2<float>(s, -1e3f, 1e3f, 0.5f, 1e3f, [](const float* a, const float* b, float* d, int32_t n) {
        vecLoop8x2([](__m256 x, __m256 y) { return _mm256_div_ps(x, y); }, a, b, d, n);
    });
}
void div64_vyr_A26(benchmark::State& s) { run2<double>(s, -1e3, 1e3, 0.5, 1e3, vyrsDiv_64f_A26); }
void div64_vyr_A50(benchmark::State& s) { run2<double>(s, -1e3, 1e3, 0.5, 1e3, vyrsDiv_64f_A50); }
void div64_vyr_A53(benchmark::State& s) { run2<double>(s, -1e3, 1e3, 0.5, 1e3, vyrsDiv_64f_A53); }
void div64_loop(benchmark::State& s) {
    run2<double>(s, -1e3, 1e3, 0.5, 1e3, [](const double* a, const double* b, double* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = a[i] / b[i];
    });
}
void div64_avx(benchmark::State& s) {
    run2<double>(s, -1e3, 1e3, 0.5, 1e3, [](const double* a, const double* b, double* d, int32_t n) {
        vecLoop4x2([](__m256d x, __m256d y) { return _mm256_div_pd(x, y); }, a, b, d, n);
    });
}
// Name replaces the function's identifier in the output. The part before the slash is shared by
// the variants of one operation, so a new variant needs the same prefix to stand with its peers.
VYR_BENCH(div32_vyr_A11)->Name("div32/vyr_A11");
VYR_BENCH(div32_vyr_A21)->Name("div32/vyr_A21");
VYR_BENCH(div32_vyr_A24)->Name("div32/vyr_A24");
VYR_BENCH(div32_loop)->Name("div32/loop");
VYR_BENCH(div32_avx)->Name("div32/avx");
VYR_BENCH(div64_vyr_A26)->Name("div64/vyr_A26");
VYR_BENCH(div64_vyr_A50)->Name("div64/vyr_A50");
VYR_BENCH(div64_vyr_A53)->Name("div64/vyr_A53");
VYR_BENCH(div64_loop)->Name("div64/loop");
VYR_BENCH(div64_avx)->Name("div64/avx");

// Inputs from 0.5 to 1e3 put the reciprocals between 0.001 and 2, and no zero or subnormal input
// occurs.
void inv32_vyr_A11(benchmark::State& s) { run<float>(s, 0.5f, 1e3f, vyrsInv_32f_A11); }
void inv32_vyr_A21(benchmark::State& s) { run<float>(s, 0.5f, 1e3f, vyrsInv_32f_A21); }
void inv32_vyr_A24(benchmark::State& s) { run<float>(s, 0.5f, 1e3f, vyrsInv_32f_A24); }
void inv32_avx(benchmark::State& s) {
    run<float>(s, 0.5f, 1e3f, [](const float* a, float* d, int32_t n) {
        // The numerator is broadcast inside the lambda, so the one-operand loop can serve. vdivps
        // gives the correctly rounded reciprocal, unlike the approximate vrcpps.
        vecLoop8([](__m256 x) { return _mm256_div_ps(_mm256_set1_ps(1.0f), x); }, a, d, n);
    });
}
void inv64_vyr_A26(benchmark::State& s) { run<double>(s, 0.5, 1e3, vyrsInv_64f_A26); }
void inv64_vyr_A50(benchmark::State& s) { run<double>(s, 0.5, 1e3, vyrsInv_64f_A50); }
void inv64_vyr_A53(benchmark::State& s) { run<double>(s, 0.5, 1e3, vyrsInv_64f_A53); }
void inv64_avx(benchmark::State& s) {
    run<double>(s, 0.5, 1e3, [](const double* a, double* d, int32_t n) {
        vecLoop4([](__m256d x) { return _mm256_div_pd(_mm256_set1_pd(1.0), x); }, a, d, n);
    });
}
VYR_BENCH(inv32_vyr_A11)->Name("inv32/vyr_A11");
VYR_BENCH(inv32_vyr_A21)->Name("inv32/vyr_A21");
VYR_BENCH(inv32_vyr_A24)->Name("inv32/vyr_A24");
VYR_BENCH(inv32_avx)->Name("inv32/avx");
VYR_BENCH(inv64_vyr_A26)->Name("inv64/vyr_A26");
VYR_BENCH(inv64_vyr_A50)->Name("inv64/vyr_A50");
VYR_BENCH(inv64_vyr_A53)->Name("inv64/vyr_A53");
VYR_BENCH(inv64_avx)->Name("inv64/avx");

// ------------------------------------------------------------ square roots
#define VYR_ROOT(family, T, lo, hi, A, fn) \
    void family##_vyr_##A(benchmark::State& s) { run<T>(s, lo, hi, fn); } \
    VYR_BENCH(family##_vyr_##A)->Name(#family "/vyr_" #A);

// The accuracy token is pasted into the identifier and the name: this line defines sqrt32_vyr_A11
// and registers sqrt32/vyr_A11. Inputs from 1e-3 to 1e6 are positive normals, none of the special
// kinds that arith/sqrt_common.h leaves to its element routines. Roots run from about 0.032 to
// 1000, inverse roots from 0.001 to about 31.6.
VYR_ROOT(sqrt32, float, 1e-3f, 1e6f, A11, vyrsSqrt_32f_A11)
VYR_ROOT(sqrt32, float, 1e-3f, 1e6f, A21, vyrsSqrt_32f_A21)
VYR_ROOT(sqrt32, float, 1e-3f, 1e6f, A24, vyrsSqrt_32f_A24)
VYR_ROOT(sqrt64, double, 1e-3, 1e6, A26, vyrsSqrt_64f_A26)
VYR_ROOT(sqrt64, double, 1e-3, 1e6, A50, vyrsSqrt_64f_A50)
VYR_ROOT(sqrt64, double, 1e-3, 1e6, A53, vyrsSqrt_64f_A53)
VYR_ROOT(invsqrt32, float, 1e-3f, 1e6f, A11, vyrsInvSqrt_32f_A11)
VYR_ROOT(invsqrt32, float, 1e-3f, 1e6f, A21, vyrsInvSqrt_32f_A21)
VYR_ROOT(invsqrt32, float, 1e-3f, 1e6f, A24, vyrsInvSqrt_32f_A24)
VYR_ROOT(invsqrt64, double, 1e-3, 1e6, A26, vyrsInvSqrt_64f_A26)
VYR_ROOT(invsqrt64, double, 1e-3, 1e6, A50, vyrsInvSqrt_64f_A50)
VYR_ROOT(invsqrt64, double, 1e-3, 1e6, A53, vyrsInvSqrt_64f_A53)

void sqrt32_libm(benchmark::State& s) {
    // These limits repeat those of the VYR_ROOT lines. They are separate constants, so a change
    // there has to be copied to the libm, avx, loop and sleef functions for the ratios to compare
    // equal work.
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        scalarLoop<float>([](float x) { return sqrtf(x); }, a, d, n);
    });
}
void sqrt32_avx(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        vecLoop8([](__m256 x) { return _mm256_sqrt_ps(x); }, a, d, n);
    });
}
void sqrt64_libm(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        scalarLoop<double>([](double x) { return ::sqrt(x); }, a, d, n);
    });
}
void sqrt64_avx(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        vecLoop4([](__m256d x) { return _mm256_sqrt_pd(x); }, a, d, n);
    });
}
void invsqrt32_libm(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        // The f suffix keeps the division in single precision; with 1.0 it would be done in
        // double. Root and quotient are rounded separately, so the last bit can differ from a
        // correctly rounded 1/sqrt(x).
        scalarLoop<float>([](float x) { return 1.0f / sqrtf(x); }, a, d, n);
    });
}
void invsqrt32_avx(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        // A full root and a full division. The approximate vrsqrtps, good to about 12 bits, is not
        // used, so the accuracy is that of the scalar form.
        vecLoop8([](__m256 x) { return _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_sqrt_ps(x)); }, a, d, n);
    });
}
void invsqrt64_libm(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        scalarLoop<double>([](double x) { return 1.0 / ::sqrt(x); }, a, d, n);
    });
}
void invsqrt64_avx(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        vecLoop4([](__m256d x) { return _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_sqrt_pd(x)); }, a, d, n);
    });
}
// The scalar loop with the instruction (sqrtss, sqrtsd; divss, divsd).
void sqrt32_loop(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        // _mm_set_ss puts a[i] in lane 0 and clears the others, sqrtss works on lane 0, and
        // _mm_cvtss_f32 takes it back out. Written this way the root has no errno duty for
        // negative input, which sqrtf in sqrt32_libm has.
        for (int32_t i = 0; i < n; ++i) d[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a[i])));
    });
}
void sqrt64_loop(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        // _mm_sqrt_sd takes the root of the second operand's low double and copies the upper
        // double from the first. The zero register only fills that upper half, which _mm_cvtsd_f64
        // drops.
        for (int32_t i = 0; i < n; ++i) d[i] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(a[i])));
    });
}
void invsqrt32_loop(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = 1.0f / _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a[i])));
    });
}
void invsqrt64_loop(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = 1.0 / _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(a[i])));
    });
}
void inv32_loop(benchmark::State& s) {
    run<float>(s, 0.5f, 1e3f, [](const float* a, float* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = 1.0f / a[i];
    });
}
void inv64_loop(benchmark::State& s) {
    run<double>(s, 0.5, 1e3, [](const double* a, double* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = 1.0 / a[i];
    });
}
VYR_BENCH(sqrt32_loop)->Name("sqrt32/loop");
VYR_BENCH(sqrt64_loop)->Name("sqrt64/loop");
VYR_BENCH(invsqrt32_loop)->Name("invsqrt32/loop");
VYR_BENCH(invsqrt64_loop)->Name("invsqrt64/loop");
VYR_BENCH(inv32_loop)->Name("inv32/loop");
VYR_BENCH(inv64_loop)->Name("inv64/loop");
VYR_BENCH(sqrt32_libm)->Name("sqrt32/libm");
VYR_BENCH(sqrt32_avx)->Name("sqrt32/avx");
VYR_BENCH(sqrt64_libm)->Name("sqrt64/libm");
VYR_BENCH(sqrt64_avx)->Name("sqrt64/avx");
VYR_BENCH(invsqrt32_libm)->Name("invsqrt32/libm");
VYR_BENCH(invsqrt32_avx)->Name("invsqrt32/avx");
VYR_BENCH(invsqrt64_libm)->Name("invsqrt64/libm");
VYR_BENCH(invsqrt64_avx)->Name("invsqrt64/avx");
#ifdef VYR_HAVE_SLEEF
// u05 in a SLEEF name marks an error bound of about half a unit in the last place. The function
// already takes and returns a __m256, so it is passed to vecLoop8 by name, without a lambda.
void sqrt32_sleef(benchmark::State& s) {
    run<float>(s, 1e-3f, 1e6f, [](const float* a, float* d, int32_t n) { vecLoop8(Sleef_sqrtf8_u05avx, a, d, n); });
}
void sqrt64_sleef(benchmark::State& s) {
    run<double>(s, 1e-3, 1e6, [](const double* a, double* d, int32_t n) { vecLoop4(Sleef_sqrtd4_u05avx, a, d, n); });
}
VYR_BENCH(sqrt32_sleef)->Name("sqrt32/sleef_u05");
VYR_BENCH(sqrt64_sleef)->Name("sqrt64/sleef_u05");
#endif

// ------------------------------------------------------------ rounding
#define VYR_RND(family, T, fn, cfn, vexpr, V, sleef)                                             \
    void family##_vyr(benchmark::State& s) { run<T>(s, T(-1e6), T(1e6), fn); }                   \
    void family##_libm(benchmark::State& s) {                                                    \
        run<T>(s, T(-1e6), T(1e6), [](const T* a, T* d, int32_t n) {                            \
            scalarLoop<T>([](T x) { return cfn(x); }, a, d, n);                                  \
        });                                                                                      \
    }                                                                                            \
    void family##_avx(benchmark::State& s) {                                                     \
        run<T>(s, T(-1e6), T(1e6), [](const T* a, T* d, int32_t n) {                            \
            V([](auto x) { return vexpr; }, a, d, n);                                            \
        });                                                                                      \
    }                                                                                            \
    VYR_BENCH(family##_vyr)->Name(#family "/vyr");                                               \
    VYR_BENCH(family##_libm)->Name(#family "/libm");                                             \
    VYR_BENCH(family##_avx)->Name(#family "/avx");                                               \
    VYR_SLEEF_RND(family, T, V, sleef)

#ifdef VYR_HAVE_SLEEF
// VYR_RND uses this macro before it is defined. That works because a macro body is expanded where
// it is used, so this definition only has to precede the first VYR_RND line.
#define VYR_SLEEF_RND(family, T, V, sleef)                                                       \
    void family##_sleef(benchmark::State& s) {                                                   \
        run<T>(s, T(-1e6), T(1e6), [](const T* a, T* d, int32_t n) { V(sleef, a, d, n); });      \
    }                                                                                            \
    VYR_BENCH(family##_sleef)->Name(#family "/sleef");
#else
// Without SLEEF the macro expands to nothing and drops its arguments, so the Sleef_ names in the
// VYR_RND lines never reach the compiler and need no declaration.
#define VYR_SLEEF_RND(family, T, V, sleef)
#endif

// Mode is a template parameter because the instruction encodes it as an immediate, which must be a
// compile-time constant. The overloads differ only in register type, so roundAvx<kCeil>(x) serves
// singles and doubles in the macro's generic lambda.
template <int Mode> __m256 roundAvx(__m256 x) { return _mm256_round_ps(x, Mode); }
template <int Mode> __m256d roundAvx(__m256d x) { return _mm256_round_pd(x, Mode); }
// Halves away from zero with the instruction: t = trunc(x), plus the sign
// of x where |x - t| >= 1/2.
__m256 roundAwayAvx(__m256 x) {
    // x = -2.5 gives t = -2, d = 0.5 and one = -1, hence -3; x = 2.25 gives t = 2 and d = 0.25,
    // hence 2. The constant -0.0f has only the sign bit set and serves as the mask both to clear
    // and to copy the sign.
    const __m256 t = _mm256_round_ps(x, _MM_FROUND_TO_ZERO), sign = _mm256_set1_ps(-0.0f);
    // x - trunc(x) is exact, so the test against 1/2 sees the true fraction. Adding 0.5 and then
    // truncating would fail for 0.49999997f, where the sum rounds up to 1.
    const __m256 d = _mm256_andnot_ps(sign, _mm256_sub_ps(x, t));
    const __m256 one = _mm256_or_ps(_mm256_and_ps(sign, x), _mm256_set1_ps(1.0f));
    // The AND turns the compare's mask into one or +0. GE includes the tie, so 0.5 goes to 1. The
    // ordered predicate is false for NaN: an infinity, whose d is inf - inf, gets +0 added and
    // stays infinite, and a NaN comes through from t.
    return _mm256_add_ps(t, _mm256_and_ps(_mm256_cmp_ps(d, _mm256_set1_ps(0.5f), _CMP_GE_OQ), one));
}
__m256d roundAwayAvx(__m256d x) {
    // The steps of the single version on four doubles: x = 2.5 gives t = 2, d = 0.5 and one = 1,
    // hence 3, where rounding to nearest even would give 2.
    const __m256d t = _mm256_round_pd(x, _MM_FROUND_TO_ZERO), sign = _mm256_set1_pd(-0.0);
    const __m256d d = _mm256_andnot_pd(sign, _mm256_sub_pd(x, t));
    const __m256d one = _mm256_or_pd(_mm256_and_pd(sign, x), _mm256_set1_pd(1.0));
    return _mm256_add_pd(t, _mm256_and_pd(_mm256_cmp_pd(d, _mm256_set1_pd(0.5), _CMP_GE_OQ), one));
}
// These three fix the direction whatever MXCSR says: -1.5 becomes -1, -2 and -1 in the order
// given. They leave out _MM_FROUND_NO_EXC, so a value that changes may raise inexact.
constexpr int kCeil = _MM_FROUND_TO_POS_INF, kFloor = _MM_FROUND_TO_NEG_INF, kTrunc = _MM_FROUND_TO_ZERO;
// Both follow the rounding mode in MXCSR, to nearest even by default, so 2.5 becomes 2. kNearby
// also suppresses the inexact exception, which is the difference between nearbyint and rint in C.
constexpr int kRint = _MM_FROUND_CUR_DIRECTION, kNearby = _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC;

// Inputs up to 1e6 in magnitude lie below 2^23 = 8388608, so singles still carry fractions, in
// steps of 1/16 at the upper end. The vector expression is written in x because it becomes the
// body of a lambda with that parameter. The rint and nearbyint families share one SLEEF peer. The
// round families need roundAwayAvx, since vroundps has no mode for halves away from zero.
VYR_RND(ceil32, float, vyrsCeil_32f, ceilf, roundAvx<kCeil>(x), vecLoop8, Sleef_ceilf8_avx)
VYR_RND(floor32, float, vyrsFloor_32f, floorf, roundAvx<kFloor>(x), vecLoop8, Sleef_floorf8_avx)
VYR_RND(trunc32, float, vyrsTrunc_32f, truncf, roundAvx<kTrunc>(x), vecLoop8, Sleef_truncf8_avx)
VYR_RND(rint32, float, vyrsRint_32f, rintf, roundAvx<kRint>(x), vecLoop8, Sleef_rintf8_avx)
VYR_RND(nearbyint32, float, vyrsNearbyInt_32f, nearbyintf, roundAvx<kNearby>(x), vecLoop8, Sleef_rintf8_avx)
VYR_RND(round32, float, vyrsRound_32f, roundf, roundAwayAvx(x), vecLoop8, Sleef_roundf8_avx)
VYR_RND(ceil64, double, vyrsCeil_64f, ::ceil, roundAvx<kCeil>(x), vecLoop4, Sleef_ceild4_avx)
VYR_RND(floor64, double, vyrsFloor_64f, ::floor, roundAvx<kFloor>(x), vecLoop4, Sleef_floord4_avx)
VYR_RND(trunc64, double, vyrsTrunc_64f, ::trunc, roundAvx<kTrunc>(x), vecLoop4, Sleef_truncd4_avx)
VYR_RND(rint64, double, vyrsRint_64f, ::rint, roundAvx<kRint>(x), vecLoop4, Sleef_rintd4_avx)
VYR_RND(nearbyint64, double, vyrsNearbyInt_64f, ::nearbyint, roundAvx<kNearby>(x), vecLoop4, Sleef_rintd4_avx)
VYR_RND(round64, double, vyrsRound_64f, ::round, roundAwayAvx(x), vecLoop4, Sleef_roundd4_avx)

// Modf: glibc's modf in a loop, and the AVX truncation and subtraction.
void modf32_vyr(benchmark::State& s) {
    // run drives one destination array and modf fills two, so the modf functions carry their own
    // timing loop. n comes from the benchmark's argument and must fit in int32_t for the call
    // below.
    const int64_t n = s.range(0);
    // Inputs and both outputs are allocated and filled before the timed loop, so neither
    // allocation nor first page touches are measured. The input limits must stay equal in the vyr
    // and libm versions.
    std::vector<float> x = vyrbench::inputs<float>(-1e6f, 1e6f, n), ip(static_cast<size_t>(n)), fp(static_cast<size_t>(n));
    for (auto _ : s) {
        vyrsModf_32f(x.data(), ip.data(), fp.data(), int32_t(n));
        // Tells the compiler that memory may be read at this point, so that the stores of each
        // pass count and passes are not folded into one.
        benchmark::ClobberMemory();
    }
    // Items are input elements: a pair of outputs counts once, so the rate can be set beside those
    // of the one-output functions.
    s.SetItemsProcessed(s.iterations() * n);
}
void modf32_libm(benchmark::State& s) {
    const int64_t n = s.range(0);
    std::vector<float> x = vyrbench::inputs<float>(-1e6f, 1e6f, n), ip(static_cast<size_t>(n)), fp(static_cast<size_t>(n));
    for (auto _ : s) {
        // modff returns the fraction and stores the integral part through the pointer, both with
        // the sign of x: -2.75 gives -0.75 in fp and -2 in ip.
        for (int64_t i = 0; i < n; ++i) fp[i] = modff(x[i], &ip[i]);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * n);
}
void modf64_vyr(benchmark::State& s) {
    const int64_t n = s.range(0);
    // Three double arrays make 24 bytes an element, twice the float version, so the double runs
    // outgrow each cache level at half the element count.
    std::vector<double> x = vyrbench::inputs<double>(-1e6, 1e6, n), ip(static_cast<size_t>(n)), fp(static_cast<size_t>(n));
    for (auto _ : s) {
        vyrsModf_64f(x.data(), ip.data(), fp.data(), int32_t(n));
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * n);
}
void modf64_libm(benchmark::State& s) {
    const int64_t n = s.range(0);
    std::vector<double> x = vyrbench::inputs<double>(-1e6, 1e6, n), ip(static_cast<size_t>(n)), fp(static_cast<size_t>(n));
    for (auto _ : s) {
        // The fraction is the return value and the integral part goes through the pointer, so ip
        // must hold doubles here; 5.25 gives 0.25 and 5.
        for (int64_t i = 0; i < n; ++i) fp[i] = ::modf(x[i], &ip[i]);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * n);
}
VYR_BENCH(modf32_vyr)->Name("modf32/vyr");
VYR_BENCH(modf32_libm)->Name("modf32/libm");
VYR_BENCH(modf64_vyr)->Name("modf64/vyr");
VYR_BENCH(modf64_libm)->Name("modf64/libm");

}  // namespace
