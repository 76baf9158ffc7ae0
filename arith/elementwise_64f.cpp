// Exact elementwise functions over doubles: Abs, Add, Sub, Mul, Sqr.
// One IEEE operation per element under the caller's MXCSR; nothing is
// screened or reported and no mode is forced.
#include "arith/elementwise.h"
#include "kernel/frame.h"
#include "kernel/frame_aligned.h"

namespace vyr::arith_elementwise {
namespace {

// |x| as x * (1.0 with the sign of x), see the single-precision form.
namespace abs64 {
const uint64_t kSign = 0x8000000000000000ull;
const uint64_t kOne = 0x3FF0000000000000ull;  // 1.0
}  // namespace abs64

struct Abs64 : FrameDefaults<Abs64> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::PaddedBlock;
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F64x4 s = (x[0][0] & F64x4::fromBits(abs64::kSign)) | F64x4::fromBits(abs64::kOne);
        r[0][0] = x[0][0] * s;
        return 0;
    }
    static bool scalar(const TS*, TD*) { return false; }
    static VyrStatus special(const TS*, TD*) { return vyrOk; }
};

// Square: the peel aligns the source; a step squares two aligned 32-byte
// groups of four doubles and stores them in 16-byte pieces.
struct Sqr64 {
    using T = double;
    static constexpr int NS = 1;
    static constexpr int S = 8;
    static constexpr bool alignOnSource = true;
    VYR_INLINE static double op(double a) { return a * a; }
    VYR_INLINE static void step(const double* const* s, double* d) {
        __m256d a = _mm256_load_pd(s[0]), b = _mm256_load_pd(s[0] + 4);
        a = _mm256_mul_pd(a, a);
        b = _mm256_mul_pd(b, b);
        _mm_storeu_pd(d, _mm256_castpd256_pd128(a));
        _mm_storeu_pd(d + 2, _mm256_extractf128_pd(a, 1));
        _mm_storeu_pd(d + 4, _mm256_castpd256_pd128(b));
        _mm_storeu_pd(d + 6, _mm256_extractf128_pd(b, 1));
    }
};

}  // namespace
}  // namespace vyr::arith_elementwise

using namespace vyr::arith_elementwise;

VYR_IMPL(Abs_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<Abs64>(pSrc, pDst, len);
}
VYR_IMPL(Add_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary64<AddOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sub_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary64<SubOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Mul_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary64<MulOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sqr_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runAlignedUnary<Sqr64>(pSrc, pDst, len);
}
