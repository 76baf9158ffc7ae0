// Complex decimal logarithm, square root and the inverse circular and
// hyperbolic functions against glibc's scalar loops on the same inputs
// ("libm" rows): clog10 as clog times log10 e, csqrt, cacos, cacosh, casin,
// casinh, catan and catanh.  SLEEF and libmvec have no complex functions.
#include "bench_complex.h"

extern "C" {
// clogf and clog serve the two decimal-logarithm wrappers below; the other functions are handed to
// the macros directly.
__complex__ float clogf(__complex__ float);
__complex__ double clog(__complex__ double);
__complex__ float csqrtf(__complex__ float);
__complex__ double csqrt(__complex__ double);
__complex__ float cacosf(__complex__ float);
__complex__ double cacos(__complex__ double);
__complex__ float cacoshf(__complex__ float);
__complex__ double cacosh(__complex__ double);
__complex__ float casinf(__complex__ float);
__complex__ double casin(__complex__ double);
__complex__ float casinhf(__complex__ float);
__complex__ double casinh(__complex__ double);
__complex__ float catanf(__complex__ float);
__complex__ double catan(__complex__ double);
__complex__ float catanhf(__complex__ float);
__complex__ double catanh(__complex__ double);
}

namespace {

using vyrbench::gnuLoop;
using vyrbench::runC;

// log10 z is ln z divided by ln 10, and the factor is 1 / ln 10. Being real, it scales both parts:
// z = 100 gives 4.60517 * 0.434294 = 2. The f suffix keeps the product in single precision. The
// multiplication is part of the time this row reports.
__complex__ float clog10fLoop(__complex__ float z) { return clogf(z) * 0.43429448190325182765f; }
__complex__ double clog10Loop(__complex__ double z) { return clog(z) * 0.43429448190325182765; }

// The trailing 43 is passed explicitly here and in the libm macro. Both must use the same value
// and bounds, or the rows of a family would no longer run on the same inputs.
#define VYR_CI_VYR(family, C, lo, hi, lvl, fn)                                            \
    void family##_##lvl(benchmark::State& s) { runC<C>(s, lo, hi, fn, 43); }               \
    VYR_BENCH(family##_##lvl)->Name(#family "/vyr_" #lvl);
#define VYR_CI_LIBM(family, C, lo, hi, gnu)                                                \
    void family##_libm(benchmark::State& s) {                                               \
        runC<C>(s, lo, hi, [](const C* a, C* d, int32_t n) { gnuLoop<C>(gnu, a, d, n); }, 43); \
    }                                                                                       \
    VYR_BENCH(family##_libm)->Name(#family "/libm");
// Expands to eight rows, three levels plus libm in each precision. name is pasted into the entry
// point, so Sqrt becomes vyrsSqrt_32fc_A11. f32 and f64 must differ, since both precisions define
// a function ending in _libm.
#define VYR_CI_FAMILY(f32, f64, name, lo, hi, gnu32, gnu64) \
    VYR_CI_VYR(f32, Vyr32fc, lo, hi, A11, vyrs##name##_32fc_A11)         \
    VYR_CI_VYR(f32, Vyr32fc, lo, hi, A21, vyrs##name##_32fc_A21)         \
    VYR_CI_VYR(f32, Vyr32fc, lo, hi, A24, vyrs##name##_32fc_A24)         \
    VYR_CI_LIBM(f32, Vyr32fc, lo, hi, gnu32)                             \
    VYR_CI_VYR(f64, Vyr64fc, lo, hi, A26, vyrs##name##_64fc_A26)         \
    VYR_CI_VYR(f64, Vyr64fc, lo, hi, A50, vyrs##name##_64fc_A50)         \
    VYR_CI_VYR(f64, Vyr64fc, lo, hi, A53, vyrs##name##_64fc_A53)         \
    VYR_CI_LIBM(f64, Vyr64fc, lo, hi, gnu64)

// The logarithm and square root take wide bounds, while the inverse functions use -3 to 3, an
// interval that reaches past their branch points at distance 1 from the origin on both sides.
VYR_CI_FAMILY(clog10_32, clog10_64, Log10, -1e3, 1e3, clog10fLoop, clog10Loop)
VYR_CI_FAMILY(csqrt32, csqrt64, Sqrt, -1e3, 1e3, csqrtf, csqrt)
VYR_CI_FAMILY(cacos32, cacos64, Acos, -3, 3, cacosf, cacos)
VYR_CI_FAMILY(cacosh32, cacosh64, Acosh, -3, 3, cacoshf, cacosh)
VYR_CI_FAMILY(casin32, casin64, Asin, -3, 3, casinf, casin)
VYR_CI_FAMILY(casinh32, casinh64, Asinh, -3, 3, casinhf, casinh)
VYR_CI_FAMILY(catan32, catan64, Atan, -3, 3, catanf, catan)
VYR_CI_FAMILY(catanh32, catanh64, Atanh, -3, 3, catanhf, catanh)

}  // namespace
