// Power two-thirds, single precision: vyrsPow2o3_32f_A11, _A21, _A24.
//
// A11 and A21 are the cube root of the same accuracy with every root squared
// in single precision before it is stored.  A24 runs the careful formula with
// a polynomial of its own (Pd, degree 8) and keeps the root in double until
// after the squaring, so the result is rounded to single once.
#include "arith/cbrt_common.h"

namespace vyr::cbrt {
namespace {

// Pd(m) ~ m^(1/3) on [1, 2), relative error about 3.6e-9: d8 .. d0.
#define VYR_POW2O3_32F_CAREFUL                                                 \
    {                                                                          \
        0xBF4DB656E3A9157Eull,     /* d8 -0.000906746317305959 */              \
            0x3F896C59F19F1656ull, /* d7  0.012413695036126143 */              \
            0xBFB3557C9FCEABB1ull, /* d6 -0.07552317525430287 */               \
            0x3FD137DD809A24E8ull, /* d5  0.2690347438697942 */                \
            0xBFE3F149DBD8F66Bull, /* d4 -0.623204163922947 */                 \
            0x3FEFB424C42AEEB2ull, /* d3  0.9907401877785189 */                \
            0xBFF230AF60500361ull, /* d2 -1.136886001797585 */                 \
            0x3FF27F133F57C1E7ull, /* d1  1.1560242151573392 */                \
            0x3FDA21B4BA619C8Full, /* d0  0.40830724908159594 */               \
    }

constexpr CbrtBlock32 kPow2o3A11 = VYR_CBRT32_BLOCK(VYR_CBRT32_CAREFUL, VYR_CBRT32_FAST_A11, rootsTables::kLaneFactors32);
constexpr CbrtBlock32 kPow2o3A21 = VYR_CBRT32_BLOCK(VYR_CBRT32_CAREFUL, VYR_CBRT32_FAST_A21, rootsTables::kLaneFactors32);
constexpr CbrtBlock32 kPow2o3A24 = VYR_CBRT32_BLOCK(VYR_POW2O3_32F_CAREFUL, {}, {});

}  // namespace

const CbrtBlock32* pow2o3Block32A11() { return &kPow2o3A11; }
const CbrtBlock32* pow2o3Block32A21() { return &kPow2o3A21; }
const CbrtBlock32* pow2o3Block32A24() { return &kPow2o3A24; }

using Pow2o3A11 = Cbrt32Kernel<pow2o3Block32A11, 11, true, 8, false>;
using Pow2o3A21 = Cbrt32Kernel<pow2o3Block32A21, 21, true, 8, false>;
using Pow2o3A24 = Cbrt32Kernel<pow2o3Block32A24, 24, false, 9, true>;

}  // namespace vyr::cbrt

VYR_IMPL(Pow2o3_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A11>(pSrc, pDst, len);
}
VYR_IMPL(Pow2o3_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A21>(pSrc, pDst, len);
}
VYR_IMPL(Pow2o3_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A24>(pSrc, pDst, len);
}
