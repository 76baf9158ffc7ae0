// Cube root, single precision: vyrsCbrt_32f_A11, _A21, _A24.
//
// A11 and A21 compute blocks of eight by the fast formula (Pa(m), or Pb(m - 1),
// in single precision) and recompute a block that holds a zero, subnormal,
// infinity or NaN by the careful formula; A24 uses the careful formula
// (Pc(m) in double) everywhere.  Errors: A11 within 2^-11, A21 within 4 ulp,
// A24 within 1 ulp.  Nothing is reported.
#include "arith/cbrt_common.h"

namespace vyr::cbrt {
namespace {

constexpr CbrtBlock32 kCbrtA11 = VYR_CBRT32_BLOCK(VYR_CBRT32_CAREFUL, VYR_CBRT32_FAST_A11, rootsTables::kLaneFactors32);
constexpr CbrtBlock32 kCbrtA21 = VYR_CBRT32_BLOCK(VYR_CBRT32_CAREFUL, VYR_CBRT32_FAST_A21, rootsTables::kLaneFactors32);
constexpr CbrtBlock32 kCbrtA24 = VYR_CBRT32_BLOCK(VYR_CBRT32_CAREFUL, {}, {});

}  // namespace

const CbrtBlock32* cbrtBlock32A11() { return &kCbrtA11; }
const CbrtBlock32* cbrtBlock32A21() { return &kCbrtA21; }
const CbrtBlock32* cbrtBlock32A24() { return &kCbrtA24; }

using CbrtA11 = Cbrt32Kernel<cbrtBlock32A11, 11, false, 8, false>;
using CbrtA21 = Cbrt32Kernel<cbrtBlock32A21, 21, false, 8, false>;
using CbrtA24 = Cbrt32Kernel<cbrtBlock32A24, 24, false, 8, false>;

}  // namespace vyr::cbrt

VYR_IMPL(Cbrt_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA11>(pSrc, pDst, len);
}
VYR_IMPL(Cbrt_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA21>(pSrc, pDst, len);
}
VYR_IMPL(Cbrt_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA24>(pSrc, pDst, len);
}
