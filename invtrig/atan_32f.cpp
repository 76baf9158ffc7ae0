// Arc tangent of singles: vyrsAtan_32f_A11, _A21, _A24.
//
// A11, A21: blocks of 16 (two independent vectors of 8), four blocks
//   computed side by side (frame_paired.h), element-loop tail, no mode
//   guard.  The screen sets aside |x| outside [2^-125, 2^123) for
//   atanElem_32f, which never reports.  t = |x| (base 0) up to 1, else
//   t = -1/|x| (base pi/2), with the reciprocal (of 1.0 too) from the
//   estimate and one Newton step; atan(t) = t P(t^2), P split into even and
//   odd halves in t^4.
// A24: no screen and no report, under the SSE part of the mode guard
//   (nearest, no flush); blocks of 8, then one element at a time.  Four
//   intervals about c = 0, 0.53125, 1 and infinity, t = (|x| - c)/(1 + c|x|)
//   by a true division; infinities, zeros and NaNs come out of the same
//   arithmetic.
#include "invtrig/atan_elem.h"
#include "invtrig/atan_quot_32f.h"
#include "invtrig/invtrig_common.h"
#include "invtrig/invtrig_multi.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace atan32 {

using namespace invtrig;

constexpr float kPiOver2 = f32c(0x3FC90FDB);  // 1.57079637

// |x| outside [2^-125, 2^123), NaNs included, by two quiet compares.  The
// compares raise what the element step raises on the same lanes anyway
// (invalid for a signalling NaN, denormal for a subnormal), and nothing on
// the others.
VYR_INLINE F32x8 screen(F32x8 x) {
    const F32x8 a = absOf(x);
    return cmpNleUQ(F32x8(0x1p-125f), a) | cmpGeOQ(a, F32x8(0x1p123f));
}

template <bool Fine, class V>
VYR_INLINE V formula(V x) {
    const V a = absOf(x);
    const V m = cmpLeOQ(a, V(1.0f));
    const V n = select(m, a, V(-1.0f));
    const V d = select(m, V(1.0f), a);
    const V b = andNot(m, V(kPiOver2));
    const V p = atanQuotient<Fine>(n, d, b);
    return p | signOf(x);
}

template <bool Fine>
struct Kernel : FrameDefaults<Kernel<Fine>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The screened lanes take their result from the element step; the
    // formula sees a quiet NaN there, which every step passes on without a
    // flag, so that the reciprocal of an infinity and the powers of a tiny
    // or huge argument raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        return computeAlone<Kernel>(x, r);
    }
    // kGroup blocks side by side (frame_paired.h), each as compute() gives it.
    static constexpr int kGroup = 4;
    template <int G>
    static VYR_INLINE void computeGroupOf(const VS* x, VD* r, uint32_t* m) {
        Multi<F32x8, 2 * G> v;
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            const F32x8 m0 = screen(x[g][0]), m1 = screen(x[g][1]);
            v[2 * g] = select(m0, quietNaN32(), x[g][0]);
            v[2 * g + 1] = select(m1, quietNaN32(), x[g][1]);
            m[g] = moveMask(m0) | moveMask(m1) << 8;
        }
        const Multi<F32x8, 2 * G> y = formula<Fine>(v);
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            r[g][0] = y[2 * g];
            r[g][1] = y[2 * g + 1];
        }
    }
    static VYR_INLINE void computeGroup(const VS* x, VD* r, uint32_t* m) { computeGroupOf<kGroup>(x, r, m); }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const F32x8 v0(x[0]);
        const F32x8 m = screen(v0);
        r[0] = lane0(formula<Fine>(select(m, quietNaN32(), v0)));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const float* x, float* r) { return atanElem_32f(x, r); }
};

// ------------------------------------------------------------------ A24
namespace a24 {
// Interval bounds on the bits of |x|: the singles nearest 0.4375, 0.72, 2.29.
constexpr int32_t kBound1 = 0x3EE00000;  // 0.4375
constexpr int32_t kBound2 = 0x3F3851EC;  // 0.720000029
constexpr int32_t kBound3 = 0x40128F5C;  // 2.28999996
constexpr float kC1 = f32c(0x3F080000);  // 0.53125
// atan(0.53125), pi/4 and pi/2: a short high part and the rest.
constexpr float kHi1 = f32c(0x3EF80000);  // 0.484375
constexpr float kLo1 = f32c(0x3B81BA17);  // 0.00395895122
constexpr float kHi2 = f32c(0x3F400000);  // 0.75
constexpr float kLo2 = f32c(0x3D10FDAA);  // 0.0353981629
constexpr float kHi3 = f32c(0x3FC80000);  // 1.5625
constexpr float kLo3 = f32c(0x3C07ED51);  // 0.00829632673
// atan(t) = t + t w, w = c1 s + ... + c5 s^5.
constexpr float kW[6] = {
    0.0f,
    f32c(0xBEAAAAA1),  // -0.333333045
    f32c(0x3E4CC6DC),  // 0.199977338
    f32c(0xBE11B5D2),  // -0.142295152
    f32c(0x3DD6D79A),  // 0.104903415
    f32c(0xBD6E4E11),  // -0.0581799187
};

VYR_INLINE F32x8 formula(F32x8 x) {
    const F32x8 sgn = signOf(x);
    const F32x8 a = absOf(x);
    const I32x8 ba = bits(a);
    // Interval 0 up to 0.4375, 1 up to 0.72, 2 up to 2.29, 3 above (NaNs too).
    const F32x8 in1 = fromBits(cmpGt(ba, I32x8(kBound1)));
    const F32x8 in2 = fromBits(cmpGt(ba, I32x8(kBound2)));
    const F32x8 in3 = fromBits(cmpGt(ba, I32x8(kBound3)));
    F32x8 c = select(in2, F32x8(1.0f), in1 & F32x8(kC1));  // 0 in interval 0
    F32x8 hi = select(in2, F32x8(kHi2), in1 & F32x8(kHi1));
    F32x8 lo = select(in2, F32x8(kLo2), in1 & F32x8(kLo1));
    hi = select(in3, F32x8(kHi3), hi);
    lo = select(in3, F32x8(kLo3), lo);
    // n = a - c, d = c a + 1 (interval 0: a and 1 exactly); interval 3:
    // n = -1, d = a.
    const F32x8 n = select(in3, F32x8(-1.0f), a - c);
    const F32x8 d = select(in3, a, c * a + F32x8(1.0f));
    const F32x8 t = n / d;
    const F32x8 s = t * t;
    auto w = [](int k) { return F32x8(kW[k]); };
    const F32x8 W = ((((w(5) * s + w(4)) * s + w(3)) * s + w(2)) * s + w(1)) * s;
    return (((W * t + lo) + t) + hi) | sgn;
}

struct Kernel : FrameDefaults<Kernel> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // No screen: every element comes out of the formula.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        r[0][0] = formula(x[0][0]);
        return 0;
    }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        r[0] = lane0(formula(F32x8(x[0])));
        return false;
    }
    static VYR_INLINE VyrStatus special(const float*, float*) { return vyrOk; }  // never called
};
}  // namespace a24

}  // namespace atan32

VYR_IMPL(Atan_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<atan32::Kernel<false>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryPaired<atan32::Kernel<true>>(pSrc, pDst, len);
}
VYR_IMPL(Atan_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<atan32::a24::Kernel>(pSrc, pDst, len);
}

}  // namespace vyr
