// Cube roots, their reciprocals, the powers 2/3 and 3/2 and the hypotenuse
// against glibc's scalar loops, libmvec's AVX and AVX2 entry points and
// SLEEF's AVX variants, on the same inputs.
#include "bench_support.h"

namespace {

using namespace vyrbench;

// The scalar loops a caller would write where glibc has no function.
float invCbrtf(float x) { return 1.0f / cbrtf(x); }
// The result is rounded twice, once by cbrt and once by the division; -8 gives -0.5.
double invCbrt(double x) { return 1.0 / cbrt(x); }
// The exponent is itself rounded to float, so it lies slightly above 2/3; 8 gives about 4.
float pow2o3f(float x) { return powf(x, 2.0f / 3.0f); }
double pow2o3(double x) { return pow(x, 2.0 / 3.0); }
// Unlike 2/3, 1.5 is exact in binary; 4 gives 8.
float pow3o2f(float x) { return powf(x, 1.5f); }
double pow3o2(double x) { return pow(x, 1.5); }

const Inputs kSigned = uniformIn(-1000.0, 1000.0, 42);
// The seed must differ from kSigned's: with equal seeds both hypotenuse operands would be the same
// array.
const Inputs kSigned2 = uniformIn(-1000.0, 1000.0, 43);
// No negative values, since pow with a fractional exponent returns NaN for them.
const Inputs kPositive = uniformIn(0.0, 1000.0);

// Runs during static initialization, so the rows exist before main starts the benchmarks. The
// Inputs constants must stay above it, as initialization follows definition order. Each row copies
// its Inputs, so the builders may be temporaries.
const bool kRegistered = [] {
    // ------------------------------------------------------------ cube root
    Unary<float> cbrt32("cbrt32", kSigned);
    // exports labels its arguments by position (A11, A21, A24 for float), so a changed order would
    // mislabel rows.
    cbrt32.libm<cbrtf>().exports<vyrsCbrt_32f_A11, vyrsCbrt_32f_A21, vyrsCbrt_32f_A24>();
    // A separate statement on a named builder, because the macro expands to nothing without SLEEF.
    VYR_SLEEF(cbrt32.vec<Sleef_cbrtf8_u10avx>("sleef_u10").vec<Sleef_cbrtf8_u35avx>("sleef_u35"));
    VYR_MVEC(cbrt32.mvec<_ZGVcN8v_cbrtf, _ZGVdN8v_cbrtf>());

    Unary<double> cbrt64("cbrt64", kSigned);
    cbrt64.libm<cbrt>().exports<vyrsCbrt_64f_A26, vyrsCbrt_64f_A50, vyrsCbrt_64f_A53>();
    VYR_SLEEF(cbrt64.vec<Sleef_cbrtd4_u10avx>("sleef_u10").vec<Sleef_cbrtd4_u35avx>("sleef_u35"));
    VYR_MVEC(cbrt64.mvec<_ZGVcN4v_cbrt, _ZGVdN4v_cbrt>());

    // ------------------------------------------------------------ reciprocal cube root
    Unary<float>("invcbrt32", kSigned)
        .libm<invCbrtf>()
        .exports<vyrsInvCbrt_32f_A11, vyrsInvCbrt_32f_A21, vyrsInvCbrt_32f_A24>();
    // exports needs three functions, so a single accuracy goes through vyr, giving
    // "invcbrt64/vyr_A53".
    Unary<double>("invcbrt64", kSigned).libm<invCbrt>().vyr<vyrsInvCbrt_64f_A53>("A53");

    // ------------------------------------------------------------ powers 2/3 and 3/2
    Unary<float>("pow2o3_32", kPositive)
        .libm<pow2o3f>()
        .exports<vyrsPow2o3_32f_A11, vyrsPow2o3_32f_A21, vyrsPow2o3_32f_A24>();
    Unary<double>("pow2o3_64", kPositive)
        .libm<pow2o3>()
        .vyr<vyrsPow2o3_64f_A26>("A26")
        .vyr<vyrsPow2o3_64f_A53>("A53");
    Unary<float>("pow3o2_32", kPositive)
        .libm<pow3o2f>()
        .exports<vyrsPow3o2_32f_A11, vyrsPow3o2_32f_A21, vyrsPow3o2_32f_A24>();
    Unary<double>("pow3o2_64", kPositive)
        .libm<pow3o2>()
        .exports<vyrsPow3o2_64f_A26, vyrsPow3o2_64f_A50, vyrsPow3o2_64f_A53>();

    // ------------------------------------------------------------ hypotenuse
    Binary<float> hypot32("hypot32", kSigned, kSigned2);
    // Operands pair by index: 3 and 4 give 5.
    hypot32.libm<hypotf>().exports<vyrsHypot_32f_A11, vyrsHypot_32f_A21, vyrsHypot_32f_A24>();
    VYR_SLEEF(hypot32.vec<Sleef_hypotf8_u05avx>("sleef_u05").vec<Sleef_hypotf8_u35avx>("sleef_u35"));
    VYR_MVEC(hypot32.mvec<_ZGVcN8vv_hypotf, _ZGVdN8vv_hypotf>());

    Binary<double> hypot64("hypot64", kSigned, kSigned2);
    hypot64.libm<hypot>().exports<vyrsHypot_64f_A26, vyrsHypot_64f_A50, vyrsHypot_64f_A53>();
    VYR_SLEEF(hypot64.vec<Sleef_hypotd4_u05avx>("sleef_u05").vec<Sleef_hypotd4_u35avx>("sleef_u35"));
    VYR_MVEC(hypot64.mvec<_ZGVcN4vv_hypot, _ZGVdN4vv_hypot>());
    return true;
}();

}  // namespace
