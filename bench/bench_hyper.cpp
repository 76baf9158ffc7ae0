// The hyperbolic functions (Sinh, Cosh, Tanh, Asinh, Acosh, Atanh) against
// glibc's scalar loop, libmvec's AVX and AVX2 entry points and SLEEF's AVX
// variants, on the same inputs.
#include "bench_support.h"

#ifdef VYR_HAVE_MVEC
// The shared helpers do not declare libmvec's hyperbolic entry points.
#define VYR_HYP_DECLARE_MVEC(fn)          \
    __m256 _ZGVcN8v_##fn##f(__m256);      \
    __m256 _ZGVdN8v_##fn##f(__m256);      \
    __m256d _ZGVcN4v_##fn(__m256d);       \
    __m256d _ZGVdN4v_##fn(__m256d);
extern "C" {
VYR_HYP_DECLARE_MVEC(sinh)
VYR_HYP_DECLARE_MVEC(cosh)
VYR_HYP_DECLARE_MVEC(tanh)
VYR_HYP_DECLARE_MVEC(asinh)
VYR_HYP_DECLARE_MVEC(acosh)
VYR_HYP_DECLARE_MVEC(atanh)
}
#undef VYR_HYP_DECLARE_MVEC
#endif

namespace {

using namespace vyrbench;

// Both precisions of one function: libm, the six exports, libmvec's two
// forms and SLEEF's 1-ulp variants.
#define VYR_HYP_GROUPS(fn, Fn, in32, in64)                                                              \
    Unary<float> fn##32(#fn "32", in32);                                                                \
    fn##32 .libm<fn##f>().exports<vyrs##Fn##_32f_A11, vyrs##Fn##_32f_A21, vyrs##Fn##_32f_A24>();         \
    VYR_MVEC(fn##32 .mvec<_ZGVcN8v_##fn##f, _ZGVdN8v_##fn##f>());                                        \
    VYR_SLEEF(fn##32 .vec<Sleef_##fn##f8_u10avx>("sleef_u10"));                                          \
    Unary<double> fn##64(#fn "64", in64);                                                               \
    fn##64 .libm<fn>().exports<vyrs##Fn##_64f_A26, vyrs##Fn##_64f_A50, vyrs##Fn##_64f_A53>();            \
    VYR_MVEC(fn##64 .mvec<_ZGVcN4v_##fn, _ZGVdN4v_##fn>());                                              \
    VYR_SLEEF(fn##64 .vec<Sleef_##fn##d4_u10avx>("sleef_u10"))

// Inputs: the ordinary range of each function, without overflow (Sinh,
// Cosh) and without domain errors (Acosh, Atanh); Tanh and Asinh over the
// part where their polynomials and logarithms run.
const bool kRegistered = [] {
    VYR_HYP_GROUPS(sinh, Sinh, uniformIn(-85.0, 85.0), uniformIn(-700.0, 700.0));
    VYR_SLEEF(sinh32.vec<Sleef_sinhf8_u35avx>("sleef_u35"); sinh64.vec<Sleef_sinhd4_u35avx>("sleef_u35"));
    VYR_HYP_GROUPS(cosh, Cosh, uniformIn(-85.0, 85.0), uniformIn(-700.0, 700.0));
    VYR_SLEEF(cosh32.vec<Sleef_coshf8_u35avx>("sleef_u35"); cosh64.vec<Sleef_coshd4_u35avx>("sleef_u35"));
    VYR_HYP_GROUPS(tanh, Tanh, uniformIn(-12.0, 12.0), uniformIn(-22.0, 22.0));
    VYR_SLEEF(tanh32.vec<Sleef_tanhf8_u35avx>("sleef_u35"); tanh64.vec<Sleef_tanhd4_u35avx>("sleef_u35"));
    VYR_HYP_GROUPS(asinh, Asinh, uniformIn(-1e3, 1e3), uniformIn(-1e3, 1e3));
    VYR_HYP_GROUPS(acosh, Acosh, uniformIn(1.0, 1e3), uniformIn(1.0, 1e3));
    VYR_HYP_GROUPS(atanh, Atanh, uniformIn(-0.999, 0.999), uniformIn(-0.999, 0.999));
    return true;
}();

}  // namespace
