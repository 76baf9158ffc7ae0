// The special functions (Erf, Erfc, CdfNorm and the inverses) against
// glibc's scalar erf/erfc loops, libmvec's AVX and AVX2 entry points and
// SLEEF's AVX variants.  CdfNorm's scalar peer is erfc(-x/sqrt 2)/2; the
// inverse functions have no peer in these libraries and are timed alone.
#include "bench_support.h"

#ifdef VYR_HAVE_MVEC
// bench_support.h declares no libmvec error functions.
extern "C" {
__m256 _ZGVcN8v_erff(__m256);
__m256 _ZGVdN8v_erff(__m256);
__m256d _ZGVcN4v_erf(__m256d);
__m256d _ZGVdN4v_erf(__m256d);
__m256 _ZGVcN8v_erfcf(__m256);
__m256 _ZGVdN8v_erfcf(__m256);
__m256d _ZGVcN4v_erfc(__m256d);
__m256d _ZGVdN4v_erfc(__m256d);
}
#endif

namespace {

using namespace vyrbench;

float cdfNormf(float x) { return 0.5f * erfcf(-x * float(M_SQRT1_2)); }
double cdfNorm(double x) { return 0.5 * erfc(-x * M_SQRT1_2); }

const bool kRegistered = [] {
    Unary<float> erf32("erf32", uniformIn(-4.0, 4.0));
    erf32.libm<erff>().exports<vyrsErf_32f_A11, vyrsErf_32f_A21, vyrsErf_32f_A24>();
    VYR_MVEC(erf32.mvec<_ZGVcN8v_erff, _ZGVdN8v_erff>());
    VYR_SLEEF(erf32.vec<Sleef_erff8_u10avx>("sleef_u10"));

    Unary<double> erf64("erf64", uniformIn(-6.0, 6.0));
    erf64.libm<erf>().exports<vyrsErf_64f_A26, vyrsErf_64f_A50, vyrsErf_64f_A53>();
    VYR_MVEC(erf64.mvec<_ZGVcN4v_erf, _ZGVdN4v_erf>());
    VYR_SLEEF(erf64.vec<Sleef_erfd4_u10avx>("sleef_u10"));

    Unary<float> erfc32("erfc32", uniformIn(-4.0, 9.0));
    erfc32.libm<erfcf>().exports<vyrsErfc_32f_A11, vyrsErfc_32f_A21, vyrsErfc_32f_A24>();
    VYR_MVEC(erfc32.mvec<_ZGVcN8v_erfcf, _ZGVdN8v_erfcf>());
    VYR_SLEEF(erfc32.vec<Sleef_erfcf8_u15avx>("sleef_u15"));

    Unary<double> erfc64("erfc64", uniformIn(-6.0, 26.0));
    erfc64.libm<erfc>().exports<vyrsErfc_64f_A26, vyrsErfc_64f_A50, vyrsErfc_64f_A53>();
    VYR_MVEC(erfc64.mvec<_ZGVcN4v_erfc, _ZGVdN4v_erfc>());
    VYR_SLEEF(erfc64.vec<Sleef_erfcd4_u15avx>("sleef_u15"));

    // 5 % of the elements in the underflow range (reported, subnormal or
    // zero results) beside SLEEF on the same data.
    Unary<float> erfc32s("erfc32_5pct_underflow", withSpecial(-4.0, 9.0, 9.5, 12.0));
    erfc32s.exports<vyrsErfc_32f_A11, vyrsErfc_32f_A21, vyrsErfc_32f_A24>();
    VYR_SLEEF(erfc32s.vec<Sleef_erfcf8_u15avx>("sleef_u15"));
    Unary<double> erfc64s("erfc64_5pct_underflow", withSpecial(-6.0, 26.0, 27.0, 30.0));
    erfc64s.exports<vyrsErfc_64f_A26, vyrsErfc_64f_A50, vyrsErfc_64f_A53>();
    VYR_SLEEF(erfc64s.vec<Sleef_erfcd4_u15avx>("sleef_u15"));

    Unary<float> cdf32("cdfnorm32", uniformIn(-12.0, 6.0));
    cdf32.libm<cdfNormf>().exports<vyrsCdfNorm_32f_A11, vyrsCdfNorm_32f_A21, vyrsCdfNorm_32f_A24>();
    Unary<double> cdf64("cdfnorm64", uniformIn(-37.0, 8.0));
    cdf64.libm<cdfNorm>().exports<vyrsCdfNorm_64f_A26, vyrsCdfNorm_64f_A50, vyrsCdfNorm_64f_A53>();

    Unary<float>("erfinv32", uniformIn(-0.999, 0.999))
        .exports<vyrsErfInv_32f_A11, vyrsErfInv_32f_A21, vyrsErfInv_32f_A24>();
    Unary<double>("erfinv64", uniformIn(-0.999, 0.999))
        .exports<vyrsErfInv_64f_A26, vyrsErfInv_64f_A50, vyrsErfInv_64f_A53>();
    Unary<float>("erfcinv32", uniformIn(1e-6, 1.999))
        .exports<vyrsErfcInv_32f_A11, vyrsErfcInv_32f_A21, vyrsErfcInv_32f_A24>();
    Unary<double>("erfcinv64", uniformIn(1e-12, 1.999))
        .exports<vyrsErfcInv_64f_A26, vyrsErfcInv_64f_A50, vyrsErfcInv_64f_A53>();
    Unary<float>("cdfnorminv32", uniformIn(1e-6, 0.999999))
        .exports<vyrsCdfNormInv_32f_A11, vyrsCdfNormInv_32f_A21, vyrsCdfNormInv_32f_A24>();
    Unary<double>("cdfnorminv64", uniformIn(1e-12, 0.999999))
        .exports<vyrsCdfNormInv_64f_A26, vyrsCdfNormInv_64f_A50, vyrsCdfNormInv_64f_A53>();
    return true;
}();

}  // namespace
