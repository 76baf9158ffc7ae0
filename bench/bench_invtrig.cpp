// The arc sine, arc cosine, arc tangent and two-argument arc tangent against
// glibc's scalar loop, libmvec's AVX and AVX2 entry points and SLEEF's AVX
// variants (u35 and u10), on the same inputs: uniform in [-1, 1] for the arc
// sine and cosine (groups asin32, asin64, acos32, acos64), in [-10, 10] for
// the arc tangent (atan32, atan64) and for both operands of the
// two-argument arc tangent (atan2_32, atan2_64).
#include "bench_support.h"

#ifdef VYR_HAVE_MVEC
// Not among the shared declarations yet.
extern "C" {
__m256 _ZGVcN8v_asinf(__m256);
__m256 _ZGVdN8v_asinf(__m256);
__m256d _ZGVcN4v_asin(__m256d);
__m256d _ZGVdN4v_asin(__m256d);
__m256 _ZGVcN8v_acosf(__m256);
__m256 _ZGVdN8v_acosf(__m256);
__m256d _ZGVcN4v_acos(__m256d);
__m256d _ZGVdN4v_acos(__m256d);
__m256 _ZGVcN8v_atanf(__m256);
__m256 _ZGVdN8v_atanf(__m256);
__m256d _ZGVcN4v_atan(__m256d);
__m256d _ZGVdN4v_atan(__m256d);
__m256 _ZGVcN8vv_atan2f(__m256, __m256);
__m256 _ZGVdN8vv_atan2f(__m256, __m256);
__m256d _ZGVcN4vv_atan2(__m256d, __m256d);
__m256d _ZGVdN4vv_atan2(__m256d, __m256d);
}
#endif

namespace {

using namespace vyrbench;

// The groups of one unary function in both precisions.
#define VYR_INVTRIG_GROUPS(fn, Fn, in)                                                                    \
    do {                                                                                                  \
        Unary<float> s_(#fn "32", in);                                                                    \
        s_.libm<fn##f>().exports<vyrs##Fn##_32f_A11, vyrs##Fn##_32f_A21, vyrs##Fn##_32f_A24>();           \
        VYR_MVEC(s_.mvec<_ZGVcN8v_##fn##f, _ZGVdN8v_##fn##f>());                                          \
        VYR_SLEEF(s_.vec<Sleef_##fn##f8_u35avx>("sleef_u35").vec<Sleef_##fn##f8_u10avx>("sleef_u10"));    \
        Unary<double> d_(#fn "64", in);                                                                   \
        d_.libm<fn>().exports<vyrs##Fn##_64f_A26, vyrs##Fn##_64f_A50, vyrs##Fn##_64f_A53>();              \
        VYR_MVEC(d_.mvec<_ZGVcN4v_##fn, _ZGVdN4v_##fn>());                                                \
        VYR_SLEEF(d_.vec<Sleef_##fn##d4_u35avx>("sleef_u35").vec<Sleef_##fn##d4_u10avx>("sleef_u10"));    \
    } while (0)

const bool kRegistered = [] {
    VYR_INVTRIG_GROUPS(asin, Asin, uniformIn(-1.0, 1.0));
    VYR_INVTRIG_GROUPS(acos, Acos, uniformIn(-1.0, 1.0));
    VYR_INVTRIG_GROUPS(atan, Atan, uniformIn(-10.0, 10.0));

    Binary<float> a32("atan2_32", uniformIn(-10.0, 10.0, 42), uniformIn(-10.0, 10.0, 43));
    a32.libm<atan2f>().exports<vyrsAtan2_32f_A11, vyrsAtan2_32f_A21, vyrsAtan2_32f_A24>();
    VYR_MVEC(a32.mvec<_ZGVcN8vv_atan2f, _ZGVdN8vv_atan2f>());
    VYR_SLEEF(a32.vec<Sleef_atan2f8_u35avx>("sleef_u35").vec<Sleef_atan2f8_u10avx>("sleef_u10"));

    Binary<double> a64("atan2_64", uniformIn(-10.0, 10.0, 42), uniformIn(-10.0, 10.0, 43));
    a64.libm<atan2>().exports<vyrsAtan2_64f_A26, vyrsAtan2_64f_A50, vyrsAtan2_64f_A53>();
    VYR_MVEC(a64.mvec<_ZGVcN4vv_atan2, _ZGVdN4vv_atan2>());
    VYR_SLEEF(a64.vec<Sleef_atan2d4_u35avx>("sleef_u35").vec<Sleef_atan2d4_u10avx>("sleef_u10"));
    return true;
}();

#undef VYR_INVTRIG_GROUPS

}  // namespace
