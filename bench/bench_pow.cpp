// Pow and Powx against glibc's scalar loop, libmvec's AVX and AVX2 entry
// points and SLEEF's AVX variant, on the same inputs: bases uniform in
// [0.1, 10], exponents uniform in [-8, 8] (groups pow32 / pow64), and the
// same bases to the power 2.7 (groups powx32 / powx64; libm and the peers
// get the exponent broadcast); pow32_5pct_zero / pow64_5pct_zero put zeros
// among 5 % of the bases.
#include "bench_support.h"

namespace {

using namespace vyrbench;

constexpr double kVal = 2.7;
const Inputs kBases = uniformIn(0.1, 10.0, 42);
const Inputs kExponents = uniformIn(-8.0, 8.0, 43);

// Powx of one accuracy: the second array (val broadcast) goes unread.
template <class T, VyrStatus (*F)(const T*, T, T*, int32_t)>
void powx(const T* a, const T*, T* d, int32_t n) {
    F(a, T(kVal), d, n);
}

const bool kRegistered = [] {
    Binary<float> pow32("pow32", kBases, kExponents);
    pow32.libm<powf>();
    VYR_MVEC(pow32.mvec<_ZGVcN8vv_powf, _ZGVdN8vv_powf>());
    VYR_SLEEF(pow32.vec<Sleef_powf8_u10avx>("sleef_u10"));
    pow32.exports<vyrsPow_32f_A11, vyrsPow_32f_A21, vyrsPow_32f_A24>();

    Binary<double> pow64("pow64", kBases, kExponents);
    pow64.libm<pow>();
    VYR_MVEC(pow64.mvec<_ZGVcN4vv_pow, _ZGVdN4vv_pow>());
    VYR_SLEEF(pow64.vec<Sleef_powd4_u10avx>("sleef_u10"));
    pow64.exports<vyrsPow_64f_A26, vyrsPow_64f_A50, vyrsPow_64f_A53>();

    // x^2.7: Pow on the broadcast exponent beside Powx itself.
    Binary<float> powx32("powx32", kBases, constantValue(kVal));
    powx32.libm<powf>();
    VYR_MVEC(powx32.mvec<_ZGVcN8vv_powf, _ZGVdN8vv_powf>());
    VYR_SLEEF(powx32.vec<Sleef_powf8_u10avx>("sleef_u10"));
    powx32.vyr<vyrsPow_32f_A21>("Pow_A21")
        .vyr<vyrsPow_32f_A24>("Pow_A24")
        .add("vyr_A11", powx<float, vyrsPowx_32f_A11>)
        .add("vyr_A21", powx<float, vyrsPowx_32f_A21>)
        .add("vyr_A24", powx<float, vyrsPowx_32f_A24>);

    Binary<double> powx64("powx64", kBases, constantValue(kVal));
    powx64.libm<pow>();
    VYR_MVEC(powx64.mvec<_ZGVcN4vv_pow, _ZGVdN4vv_pow>());
    VYR_SLEEF(powx64.vec<Sleef_powd4_u10avx>("sleef_u10"));
    powx64.vyr<vyrsPow_64f_A50>("Pow_A50")
        .vyr<vyrsPow_64f_A53>("Pow_A53")
        .add("vyr_A26", powx<double, vyrsPowx_64f_A26>)
        .add("vyr_A50", powx<double, vyrsPowx_64f_A50>)
        .add("vyr_A53", powx<double, vyrsPowx_64f_A53>);

    // 5 % zero bases (0^y: zero, or a reported infinity for y < 0) beside
    // SLEEF on the same data.
    const Inputs zeroBases = withSpecial(0.1, 10.0, 0.0, 0.0, 42);
    Binary<float> pow32z("pow32_5pct_zero", zeroBases, kExponents);
    pow32z.libm<powf>();
    VYR_SLEEF(pow32z.vec<Sleef_powf8_u10avx>("sleef_u10"));
    pow32z.exports<vyrsPow_32f_A11, vyrsPow_32f_A21, vyrsPow_32f_A24>();

    Binary<double> pow64z("pow64_5pct_zero", zeroBases, kExponents);
    pow64z.libm<pow>();
    VYR_SLEEF(pow64z.vec<Sleef_powd4_u10avx>("sleef_u10"));
    pow64z.exports<vyrsPow_64f_A26, vyrsPow_64f_A50, vyrsPow_64f_A53>();
    return true;
}();

}  // namespace
