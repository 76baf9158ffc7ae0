// Power two-thirds, double precision: vyrsPow2o3_64f_A26, _A50, _A53.
//
// A26 is the cube root A26 with every root squared.  A50 and A53 (one
// method over equal constants) carry the A53 root as a sum of two doubles
// and square it exactly through a 26-bit split.
#include "arith/cbrt_common.h"

namespace vyr::cbrt {
namespace {

constexpr uint64_t kTwoTo996 = 0x7E30000000000000ull;
constexpr uint64_t kTwoToMinus332 = 0x2B30000000000000ull;
constexpr uint64_t kSplit26 = 0xFFFFFFFFF8000000ull;

constexpr CbrtBlock64 kPow2o3A26 = {VYR_CBRT64_HEAD(682ull), VYR_CBRT64_SERIES_A26, rootsTables::kRecip64,
                                    rootsTables::kCbrtValue64, {}, kTwoTo996, kTwoToMinus332, 0};
constexpr CbrtBlock64 kPow2o3A50 = {VYR_CBRT64_HEAD(682ull),    VYR_CBRT64_SERIES_A53,
                                    rootsTables::kRecip64,      rootsTables::kCbrtValue64,
                                    rootsTables::kCbrtValueLo64, kTwoTo996,
                                    kTwoToMinus332,             kSplit26};
constexpr CbrtBlock64 kPow2o3A53 = {VYR_CBRT64_HEAD(682ull),    VYR_CBRT64_SERIES_A53,
                                    rootsTables::kRecip64,      rootsTables::kCbrtValue64,
                                    rootsTables::kCbrtValueLo64, kTwoTo996,
                                    kTwoToMinus332,             kSplit26};

}  // namespace

const CbrtBlock64* pow2o3Block64A26() { return &kPow2o3A26; }
const CbrtBlock64* pow2o3Block64A50() { return &kPow2o3A50; }
const CbrtBlock64* pow2o3Block64A53() { return &kPow2o3A53; }

using Pow2o3A26 = Cbrt64Kernel<pow2o3Block64A26, Kernel64::Core, true>;
using Pow2o3A50 = Cbrt64Kernel<pow2o3Block64A50, Kernel64::Pow2o3, false>;
using Pow2o3A53 = Cbrt64Kernel<pow2o3Block64A53, Kernel64::Pow2o3, false>;

}  // namespace vyr::cbrt

VYR_IMPL(Pow2o3_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A26>(pSrc, pDst, len);
}
VYR_IMPL(Pow2o3_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A50>(pSrc, pDst, len);
}
VYR_IMPL(Pow2o3_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::cbrt::Pow2o3A53>(pSrc, pDst, len);
}
