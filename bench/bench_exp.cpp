// The exponential family (Exp, Expm1) against glibc's scalar loop, libmvec's
// AVX and AVX2 entry points and SLEEF's AVX variants, on the same inputs.
#include "bench_support.h"

namespace {

using namespace vyrbench;

// Inputs: the ordinary range of each function, no overflow or underflow.
// Expm1 avoids nothing: its small arguments (|x| < 0.3 in double) go
// through the element routine in whole blocks, and they are in the range.
const bool kRegistered = [] {
    Unary<float> exp32("exp32", uniformIn(-80.0, 80.0));
    exp32.libm<expf>().exports<vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24>();
    VYR_MVEC(exp32.mvec<_ZGVcN8v_expf, _ZGVdN8v_expf>());
    VYR_SLEEF(exp32.vec<Sleef_expf8_u10avx>("sleef_u10"));

    Unary<double> exp64("exp64", uniformIn(-690.0, 690.0));
    exp64.libm<exp>().exports<vyrsExp_64f_A26, vyrsExp_64f_A50, vyrsExp_64f_A53>();
    VYR_MVEC(exp64.mvec<_ZGVcN4v_exp, _ZGVdN4v_exp>());
    VYR_SLEEF(exp64.vec<Sleef_expd4_u10avx>("sleef_u10"));

    Unary<float> expm1_32("expm1_32", uniformIn(-40.0, 40.0));
    expm1_32.libm<expm1f>().exports<vyrsExpm1_32f_A11, vyrsExpm1_32f_A21, vyrsExpm1_32f_A24>();
    VYR_SLEEF(expm1_32.vec<Sleef_expm1f8_u10avx>("sleef_u10"));

    Unary<double> expm1_64("expm1_64", uniformIn(-40.0, 40.0));
    expm1_64.libm<expm1>().exports<vyrsExpm1_64f_A26, vyrsExpm1_64f_A50, vyrsExpm1_64f_A53>();
    VYR_SLEEF(expm1_64.vec<Sleef_expm1d4_u10avx>("sleef_u10"));

    // 5 % of the elements in the underflow range (reported, subnormal or
    // zero results) beside SLEEF on the same data.
    Unary<float> exp32s("exp32_5pct_underflow", withSpecial(-80.0, 80.0, -100.0, -88.0));
    exp32s.libm<expf>().exports<vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24>();
    VYR_SLEEF(exp32s.vec<Sleef_expf8_u10avx>("sleef_u10"));

    Unary<double> exp64s("exp64_5pct_underflow", withSpecial(-690.0, 690.0, -740.0, -709.0));
    exp64s.libm<exp>().exports<vyrsExp_64f_A26, vyrsExp_64f_A50, vyrsExp_64f_A53>();
    VYR_SLEEF(exp64s.vec<Sleef_expd4_u10avx>("sleef_u10"));

    // Expm1 over |x| from 2^-40 to 1, evenly over the exponents: most blocks
    // hold a tiny element.
    Unary<float> expm1_32t("expm1_32_tiny", signedPow10(-12.04, 0.0));
    expm1_32t.libm<expm1f>().exports<vyrsExpm1_32f_A11, vyrsExpm1_32f_A21, vyrsExpm1_32f_A24>();
    VYR_SLEEF(expm1_32t.vec<Sleef_expm1f8_u10avx>("sleef_u10"));
    return true;
}();

}  // namespace
