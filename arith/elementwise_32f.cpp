// Exact elementwise functions over singles: Abs, Add, Sub, Mul, Sqr.
// One IEEE operation per element under the caller's MXCSR; nothing is
// screened or reported and no mode is forced.
#include "arith/elementwise.h"
#include "kernel/frame.h"
#include "kernel/frame_aligned.h"

namespace vyr::arith_elementwise {
namespace {

// |x| as x * (1.0 with the sign of x): the multiplication quiets a
// signalling NaN and keeps a NaN's sign, -0 and -Inf become +0 and +Inf.
namespace abs32 {
const uint32_t kSign = 0x80000000u;
const uint32_t kOne = 0x3F800000u;  // 1.0
}  // namespace abs32

struct Abs32 : FrameDefaults<Abs32> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::PaddedBlock;
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F32x8 s = (x[0][0] & F32x8::fromBits(abs32::kSign)) | F32x8::fromBits(abs32::kOne);
        r[0][0] = x[0][0] * s;
        return 0;
    }
    static bool scalar(const TS*, TD*) { return false; }
    static VyrStatus special(const TS*, TD*) { return vyrOk; }
};

// Square: the peel aligns the source; a step squares two aligned 32-byte
// groups and stores them in 16-byte pieces.
struct Sqr32 {
    using T = float;
    static constexpr int NS = 1;
    static constexpr int S = 16;
    static constexpr bool alignOnSource = true;
    VYR_INLINE static float op(float a) { return a * a; }
    VYR_INLINE static void step(const float* const* s, float* d) {
        __m256 a = _mm256_load_ps(s[0]), b = _mm256_load_ps(s[0] + 8);
        a = _mm256_mul_ps(a, a);
        b = _mm256_mul_ps(b, b);
        _mm_storeu_ps(d, _mm256_castps256_ps128(a));
        _mm_storeu_ps(d + 4, _mm256_extractf128_ps(a, 1));
        _mm_storeu_ps(d + 8, _mm256_castps256_ps128(b));
        _mm_storeu_ps(d + 12, _mm256_extractf128_ps(b, 1));
    }
};

}  // namespace
}  // namespace vyr::arith_elementwise

using namespace vyr::arith_elementwise;

VYR_IMPL(Abs_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<Abs32>(pSrc, pDst, len);
}
VYR_IMPL(Add_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary32<AddOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sub_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary32<SubOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Mul_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return vyr::runAlignedBinary<Binary32<MulOp>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sqr_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runAlignedUnary<Sqr32>(pSrc, pDst, len);
}
