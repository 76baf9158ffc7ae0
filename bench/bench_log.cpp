// The logarithm family (Ln, Log10, Log1p) against glibc's scalar loop,
// libmvec's AVX and AVX2 entry points and SLEEF's AVX variants (SLEEF has
// only its 1-ulp log10 and log1p).
#include "bench_support.h"

namespace {

using namespace vyrbench;

// Input ranges: positive numbers over many binades for the logarithms,
// [-0.5, 10] for log1p (tiny, negative and large arguments).
const Inputs kLogRange = uniformIn(1e-3, 1e4);
const Inputs kLog1pRange = uniformIn(-0.5, 10.0);

const bool kRegistered = [] {
    Unary<float> ln32("ln32", kLogRange);
    ln32.libm<logf>().exports<vyrsLn_32f_A11, vyrsLn_32f_A21, vyrsLn_32f_A24>();
    VYR_MVEC(ln32.mvec<_ZGVcN8v_logf, _ZGVdN8v_logf>());
    VYR_SLEEF(ln32.vec<Sleef_logf8_u10avx>("sleef_u10").vec<Sleef_logf8_u35avx>("sleef_u35"));

    Unary<double> ln64("ln64", kLogRange);
    ln64.libm<log>().exports<vyrsLn_64f_A26, vyrsLn_64f_A50, vyrsLn_64f_A53>();
    VYR_MVEC(ln64.mvec<_ZGVcN4v_log, _ZGVdN4v_log>());
    VYR_SLEEF(ln64.vec<Sleef_logd4_u10avx>("sleef_u10").vec<Sleef_logd4_u35avx>("sleef_u35"));

    Unary<float> log10_32("log10_32", kLogRange);
    log10_32.libm<log10f>().exports<vyrsLog10_32f_A11, vyrsLog10_32f_A21, vyrsLog10_32f_A24>();
    VYR_MVEC(log10_32.mvec<_ZGVcN8v_log10f, _ZGVdN8v_log10f>());
    VYR_SLEEF(log10_32.vec<Sleef_log10f8_u10avx>("sleef_u10"));

    Unary<double> log10_64("log10_64", kLogRange);
    log10_64.libm<log10>().exports<vyrsLog10_64f_A26, vyrsLog10_64f_A50, vyrsLog10_64f_A53>();
    VYR_MVEC(log10_64.mvec<_ZGVcN4v_log10, _ZGVdN4v_log10>());
    VYR_SLEEF(log10_64.vec<Sleef_log10d4_u10avx>("sleef_u10"));

    Unary<float> log1p32("log1p32", kLog1pRange);
    log1p32.libm<log1pf>().exports<vyrsLog1p_32f_A11, vyrsLog1p_32f_A21, vyrsLog1p_32f_A24>();
    VYR_MVEC(log1p32.mvec<_ZGVcN8v_log1pf, _ZGVdN8v_log1pf>());
    VYR_SLEEF(log1p32.vec<Sleef_log1pf8_u10avx>("sleef_u10"));

    Unary<double> log1p64("log1p64", kLog1pRange);
    log1p64.libm<log1p>().exports<vyrsLog1p_64f_A26, vyrsLog1p_64f_A50, vyrsLog1p_64f_A53>();
    VYR_MVEC(log1p64.mvec<_ZGVcN4v_log1p, _ZGVdN4v_log1p>());
    VYR_SLEEF(log1p64.vec<Sleef_log1pd4_u10avx>("sleef_u10"));

    // 5 % zeros (poles, reported) beside SLEEF on the same data.
    Unary<float> ln32z("ln32_5pct_zero", withSpecial(1e-3, 1e4, 0.0, 0.0));
    ln32z.libm<logf>().exports<vyrsLn_32f_A11, vyrsLn_32f_A21, vyrsLn_32f_A24>();
    VYR_SLEEF(ln32z.vec<Sleef_logf8_u10avx>("sleef_u10").vec<Sleef_logf8_u35avx>("sleef_u35"));

    Unary<double> ln64z("ln64_5pct_zero", withSpecial(1e-3, 1e4, 0.0, 0.0));
    ln64z.libm<log>().exports<vyrsLn_64f_A26, vyrsLn_64f_A50, vyrsLn_64f_A53>();
    VYR_SLEEF(ln64z.vec<Sleef_logd4_u10avx>("sleef_u10").vec<Sleef_logd4_u35avx>("sleef_u35"));
    return true;
}();

}  // namespace
