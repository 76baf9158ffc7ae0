// Cube root, double precision: vyrsCbrt_64f_A26, _A50 (one method over
// equal constants) and _A53.
//
// Ordinary elements by the table kernel in vector form, four at a time;
// zeros, subnormals, infinities and NaNs through the element routine.
// A26/A50: degree-6 series, error below 2^-50 relative; A53: the binomial
// series of degree 8 and the low part of the table, within 1 ulp.
#include "arith/cbrt_common.h"

namespace vyr::cbrt {
namespace {

constexpr uint64_t kTwoTo996 = 0x7E30000000000000ull;
constexpr uint64_t kTwoToMinus332 = 0x2B30000000000000ull;

constexpr CbrtBlock64 kCbrtA26 = {VYR_CBRT64_HEAD(682ull), VYR_CBRT64_SERIES_A26, rootsTables::kRecip64,
                                  rootsTables::kCbrtValue64, {}, kTwoTo996, kTwoToMinus332, 0};
constexpr CbrtBlock64 kCbrtA50 = {VYR_CBRT64_HEAD(682ull), VYR_CBRT64_SERIES_A26, rootsTables::kRecip64,
                                  rootsTables::kCbrtValue64, {}, kTwoTo996, kTwoToMinus332, 0};
constexpr CbrtBlock64 kCbrtA53 = {VYR_CBRT64_HEAD(682ull), VYR_CBRT64_SERIES_A53, rootsTables::kRecip64,
                                  rootsTables::kCbrtValue64, rootsTables::kCbrtValueLo64, kTwoTo996,
                                  kTwoToMinus332, 0};

}  // namespace

const CbrtBlock64* cbrtBlock64A26() { return &kCbrtA26; }
const CbrtBlock64* cbrtBlock64A50() { return &kCbrtA50; }
const CbrtBlock64* cbrtBlock64A53() { return &kCbrtA53; }

using CbrtA26 = Cbrt64Kernel<cbrtBlock64A26, Kernel64::Core, false>;
using CbrtA50 = Cbrt64Kernel<cbrtBlock64A50, Kernel64::Core, false>;
using CbrtA53 = Cbrt64Kernel<cbrtBlock64A53, Kernel64::CoreA53, false>;

}  // namespace vyr::cbrt

VYR_IMPL(Cbrt_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA26>(pSrc, pDst, len);
}
VYR_IMPL(Cbrt_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA50>(pSrc, pDst, len);
}
VYR_IMPL(Cbrt_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::CbrtA53>(pSrc, pDst, len);
}
