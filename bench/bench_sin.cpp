// The sine, the joint sine and cosine and the tangent against glibc's
// scalar loop, libmvec's AVX and AVX2 entry points and SLEEF's AVX variants,
// on the same inputs: ordinary arguments (|x| < 1e4; groups sin32, sin64,
// sincos32, ...) and huge ones (|x| from 1e5 to 1e22, spread evenly over the
// exponents; groups sin32big, ...).  The joint groups also time this
// library's Sin plus Cos of the same accuracy ("vyr_sin+cos_A..").
#include "bench_support.h"

namespace {

using namespace vyrbench;

// Sin and then Cos of one accuracy over the same array.
template <class T, UnaryExport<T> Sin, UnaryExport<T> Cos>
void sinThenCos(const T* s, T* a, T* b, int32_t n) {
    Sin(s, a, n);
    Cos(s, b, n);
}

void sinCosGroups(const char* g32, const char* g64, Inputs in) {
    TwoOut<float> s(g32, in);
    s.add("libm", scalarSinCosLoop<float>)
        .exports<vyrsSinCos_32f_A11, vyrsSinCos_32f_A21, vyrsSinCos_32f_A24>()
        .add("vyr_sin+cos_A11", sinThenCos<float, vyrsSin_32f_A11, vyrsCos_32f_A11>)
        .add("vyr_sin+cos_A21", sinThenCos<float, vyrsSin_32f_A21, vyrsCos_32f_A21>)
        .add("vyr_sin+cos_A24", sinThenCos<float, vyrsSin_32f_A24, vyrsCos_32f_A24>);
    VYR_MVEC(s.mvecSinCos());
    VYR_SLEEF(s.vecPair<Sleef_sincosf8_u35avx>("sleef_u35").vecPair<Sleef_sincosf8_u10avx>("sleef_u10"));

    TwoOut<double> d(g64, in);
    d.add("libm", scalarSinCosLoop<double>)
        .exports<vyrsSinCos_64f_A26, vyrsSinCos_64f_A50, vyrsSinCos_64f_A53>()
        .add("vyr_sin+cos_A26", sinThenCos<double, vyrsSin_64f_A26, vyrsCos_64f_A26>)
        .add("vyr_sin+cos_A50", sinThenCos<double, vyrsSin_64f_A50, vyrsCos_64f_A50>)
        .add("vyr_sin+cos_A53", sinThenCos<double, vyrsSin_64f_A53, vyrsCos_64f_A53>);
    VYR_MVEC(d.mvecSinCos());
    VYR_SLEEF(d.vecPair<Sleef_sincosd4_u35avx>("sleef_u35").vecPair<Sleef_sincosd4_u10avx>("sleef_u10"));
}

const bool kRegistered = [] {
    VYR_TRIG_GROUPS(sin, Sin, "sin32", "sin64", trigOrdinary());
    VYR_TRIG_GROUPS(sin, Sin, "sin32big", "sin64big", trigHuge());
    VYR_TRIG_GROUPS(tan, Tan, "tan32", "tan64", trigOrdinary());
    VYR_TRIG_GROUPS(tan, Tan, "tan32big", "tan64big", trigHuge());
    sinCosGroups("sincos32", "sincos64", trigOrdinary());
    sinCosGroups("sincos32big", "sincos64big", trigHuge());
    return true;
}();

}  // namespace
