// Integer and fractional parts of singles.
//
// Under rounding toward zero (forced for the call) t = (|x| + C) - C is the
// integer part of |x| for |x| <= C = 2^23: the sum lies where the spacing
// of singles is 1 and is truncated, the subtraction is exact, and so is
// f = |x| - t.  Both parts take the sign of x.
#include "kernel/frame.h"

namespace vyr::arith_modf {
namespace {

namespace modf32 {
const uint32_t kSign = 0x80000000u;
const float kC = 0x1p23f;                 // 8388608
const uint32_t kCBits = 0x4B000000u;      // its pattern: the screen bound
const uint32_t kExpField = 0x7F800000u;
}  // namespace modf32

VYR_INLINE float withSign(float v, uint32_t s) { return f32bits(bitsOf(v) | s); }

// The per-element path: infinities, NaNs and magnitudes of 2^23 and above
// are integral (a NaN gives itself quieted in both parts).
VYR_INLINE void modfElem(float x, float* ip, float* fp) {
    const uint32_t b = bitsOf(x);
    const uint32_t s = b & modf32::kSign;
    const uint32_t e = b & modf32::kExpField;
    if (e == modf32::kExpField) {
        if (b & ~(modf32::kSign | modf32::kExpField)) {
            *ip = *fp = x + x;
        } else {
            *ip = x;
            *fp = f32bits(s);
        }
        return;
    }
    if (e >= modf32::kCBits) {
        *ip = x;
        *fp = f32bits(s);
        return;
    }
    const float a = f32bits(b & ~modf32::kSign);
    const float t = (a + modf32::kC) - modf32::kC;
    const float f = a - t;
    *ip = withSign(t, s);
    *fp = withSign(f, s);
}

struct Modf32 : FrameDefaults<Modf32> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 2, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = VyrFpModeGuard<0x6000, kNoX87>;
    static constexpr Tail tail = Tail::ElementLoop;

    // Flags |x| above 2^23, infinities and NaNs (the pattern of |x| as a
    // signed integer above that of 2^23).
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const F32x8 sign = F32x8::fromBits(modf32::kSign), c(modf32::kC);
        const F32x8 a = andNot(sign, x[0][0]);
        const F32x8 s = x[0][0] & sign;
        const uint32_t mask = moveMask(cmpGt(bits(a), I32x8(int32_t(modf32::kCBits))));
        const F32x8 t = (a + c) - c;
        const F32x8 f = a - t;
        r[0][0] = t | s;
        r[1][0] = f | s;
        return mask;
    }
    // Every leftover element takes the per-element path.
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        modfElem(x[0], &r[0], &r[1]);
        return false;
    }
    static VyrStatus special(const TS*, TD*, TD*) { return vyrOk; }
    // A block with a flagged element is done element by element.
    template <class TSx, class TDx, int Bx>
    static void onMarked(Call<Modf32>&, uint32_t, int32_t, TSx (*in)[Bx], TDx (*out)[Bx]) {
        for (int k = 0; k < Bx; ++k) modfElem(in[0][k], &out[0][k], &out[1][k]);
    }
};

}  // namespace
}  // namespace vyr::arith_modf

VYR_IMPL(Modf_32f)(const float* pSrc, float* pDstInt, float* pDstFrac, int32_t len) {
    return vyr::runTwoOut<vyr::arith_modf::Modf32>(pSrc, pDstInt, pDstFrac, len);
}
