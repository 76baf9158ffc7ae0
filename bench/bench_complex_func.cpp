// Complex exponential, logarithm, CIS and the circular and hyperbolic
// functions against glibc's cexpf / cexp, clogf / clog, sincosf / sincos,
// csinhf / csinh, ccoshf / ccosh, csinf / csin, ccosf / ccos, ctanf / ctan
// and ctanhf / ctanh in a loop, on the same inputs ("libm" rows).  SLEEF and
// libmvec have no complex functions.
#include <math.h>

#include "bench_complex.h"

extern "C" {
// C linkage makes these names resolve to the C math library's symbols, and the GNU __complex__
// types match the way C passes and returns its complex values.
__complex__ float cexpf(__complex__ float);
__complex__ double cexp(__complex__ double);
__complex__ float clogf(__complex__ float);
__complex__ double clog(__complex__ double);
// The first pointer receives the sine and the second the cosine, an order the CIS loops below
// depend on.
void sincosf(float, float*, float*);
void sincos(double, double*, double*);
__complex__ float csinhf(__complex__ float);
__complex__ double csinh(__complex__ double);
__complex__ float ccoshf(__complex__ float);
__complex__ double ccosh(__complex__ double);
__complex__ float csinf(__complex__ float);
__complex__ double csin(__complex__ double);
__complex__ float ccosf(__complex__ float);
__complex__ double ccos(__complex__ double);
__complex__ float ctanf(__complex__ float);
__complex__ double ctan(__complex__ double);
__complex__ float ctanhf(__complex__ float);
__complex__ double ctanh(__complex__ double);
}

namespace {

using vyrbench::complexInputs;
using vyrbench::gnuLoop;
using vyrbench::inputs;
using vyrbench::runC;

// Real-to-complex counterpart of runC, for CIS: the source holds T and the destination C, so both
// are named at the call while Body is deduced.
template <class T, class C, class Body>
void runR(benchmark::State& state, T lo, T hi, Body body) {
    const int64_t n = state.range(0);
    // Inputs and destination are prepared before the loop over state, so their cost stays out of
    // the measured time.
    const std::vector<T>& src = inputs<T>(lo, hi, n, 42);
    std::vector<C> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        // The count is narrowed to int32_t for the kernels, so the benchmark's size argument must
        // not exceed 2147483647.
        body(src.data(), dst.data(), int32_t(n));
        // Nothing reads dst afterwards. Without this pair the compiler could drop the stores or
        // merge the work of successive iterations.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counts elements, not calls: 1000 iterations at n = 1024 report 1024000 items, which makes
    // rates comparable across sizes.
    state.SetItemsProcessed(state.iterations() * n);
}

// Defines and registers one row. family and impl are pasted into the function name, so cexp32 with
// A11 gives cexp32_A11, shown as "cexp32/vyr_A11"; each pair must be unique in this namespace.
// T(lo) turns integer bounds such as -10 into the element type.
#define VYR_CF_VYR(family, C, T, lo, hi, impl, fn)                                  \
    void family##_##impl(benchmark::State& s) { runC<C>(s, T(lo), T(hi), fn); }    \
    VYR_BENCH(family##_##impl)->Name(#family "/vyr_" #impl);
// gnu is substituted as a function name inside the lambda, which therefore captures nothing and
// keeps the same three-argument shape as the library entries.
#define VYR_CF_LIBM(family, C, T, lo, hi, gnu)                                                      \
    void family##_libm(benchmark::State& s) {                                                        \
        runC<C>(s, T(lo), T(hi), [](const C* a, C* d, int32_t n) { gnuLoop<C>(gnu, a, d, n); });     \
    }                                                                                                \
    VYR_BENCH(family##_libm)->Name(#family "/libm");

// With real parts within 10 of zero the modulus e^re stays between about 4.5e-5 and 22026, far
// from overflow in either precision. Rows of one family must share their bounds to be comparable.
VYR_CF_VYR(cexp32, Vyr32fc, float, -10, 10, A11, vyrsExp_32fc_A11)
VYR_CF_VYR(cexp32, Vyr32fc, float, -10, 10, A21, vyrsExp_32fc_A21)
VYR_CF_VYR(cexp32, Vyr32fc, float, -10, 10, A24, vyrsExp_32fc_A24)
VYR_CF_LIBM(cexp32, Vyr32fc, float, -10, 10, cexpf)
VYR_CF_VYR(cexp64, Vyr64fc, double, -10, 10, A26, vyrsExp_64fc_A26)
VYR_CF_VYR(cexp64, Vyr64fc, double, -10, 10, A53, vyrsExp_64fc_A53)
VYR_CF_LIBM(cexp64, Vyr64fc, double, -10, 10, cexp)

// The thin entries: one implementation serves the three accuracy names of
// a type, so one row per type.
#define VYR_CF_THIN(fam, gnu32, gnu64)                                                      \
    VYR_CF_VYR(c##fam##32, Vyr32fc, float, -10, 10, A24, vyrs##fam##_32fc_A24)              \
    VYR_CF_LIBM(c##fam##32, Vyr32fc, float, -10, 10, gnu32)                                  \
    VYR_CF_VYR(c##fam##64, Vyr64fc, double, -10, 10, A53, vyrs##fam##_64fc_A53)             \
    VYR_CF_LIBM(c##fam##64, Vyr64fc, double, -10, 10, gnu64)
VYR_CF_THIN(Sinh, csinhf, csinh)
VYR_CF_THIN(Cosh, ccoshf, ccosh)
VYR_CF_THIN(Sin, csinf, csin)
VYR_CF_THIN(Cos, ccosf, ccos)
VYR_CF_THIN(Tan, ctanf, ctan)
VYR_CF_THIN(Tanh, ctanhf, ctanh)
VYR_CF_VYR(clog32, Vyr32fc, float, -1e3, 1e3, A11, vyrsLn_32fc_A11)
VYR_CF_VYR(clog32, Vyr32fc, float, -1e3, 1e3, A21, vyrsLn_32fc_A21)
VYR_CF_VYR(clog32, Vyr32fc, float, -1e3, 1e3, A24, vyrsLn_32fc_A24)
VYR_CF_LIBM(clog32, Vyr32fc, float, -1e3, 1e3, clogf)
VYR_CF_VYR(clog64, Vyr64fc, double, -1e3, 1e3, A26, vyrsLn_64fc_A26)
VYR_CF_VYR(clog64, Vyr64fc, double, -1e3, 1e3, A50, vyrsLn_64fc_A50)
VYR_CF_VYR(clog64, Vyr64fc, double, -1e3, 1e3, A53, vyrsLn_64fc_A53)
VYR_CF_LIBM(clog64, Vyr64fc, double, -1e3, 1e3, clog)

void cis32_A11(benchmark::State& s) { runR<float, Vyr32fc>(s, -1e4f, 1e4f, vyrsCIS_32fc_A11); }
void cis32_A24(benchmark::State& s) { runR<float, Vyr32fc>(s, -1e4f, 1e4f, vyrsCIS_32fc_A24); }
void cis32_libm(benchmark::State& s) {
    runR<float, Vyr32fc>(s, -1e4f, 1e4f, [](const float* a, Vyr32fc* d, int32_t n) {
        // e^(ix) is cos x + i sin x, so the sine goes to im and the cosine to re; x = 0 gives re =
        // 1, im = 0.
        for (int32_t i = 0; i < n; ++i) sincosf(a[i], &d[i].im, &d[i].re);
    });
}
void cis64_A26(benchmark::State& s) { runR<double, Vyr64fc>(s, -9e4, 9e4, vyrsCIS_64fc_A26); }
void cis64_A53(benchmark::State& s) { runR<double, Vyr64fc>(s, -9e4, 9e4, vyrsCIS_64fc_A53); }
void cis64_libm(benchmark::State& s) {
    runR<double, Vyr64fc>(s, -9e4, 9e4, [](const double* a, Vyr64fc* d, int32_t n) {
        for (int32_t i = 0; i < n; ++i) sincos(a[i], &d[i].im, &d[i].re);
    });
}
// The CIS rows are registered by hand because the macros above go through runC, which takes a
// single complex type.
VYR_BENCH(cis32_A11)->Name("cis32/vyr_A11");
VYR_BENCH(cis32_A24)->Name("cis32/vyr_A24");
VYR_BENCH(cis32_libm)->Name("cis32/libm");
VYR_BENCH(cis64_A26)->Name("cis64/vyr_A26");
VYR_BENCH(cis64_A53)->Name("cis64/vyr_A53");
VYR_BENCH(cis64_libm)->Name("cis64/libm");

}  // namespace
