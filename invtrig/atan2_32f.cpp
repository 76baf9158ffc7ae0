// Two-argument arc tangent of singles: vyrsAtan2_32f_A11/_A21/_A24,
// y from pSrc1 and x from pSrc2.
//
// Blocks of 8, element-loop tail, no mode guard; A11 and A21 compute four
// blocks side by side (frame_paired.h).  The screen sets aside
// pairs with |y| or |x| outside [2^-125, 2^123) (zeros, subnormals, tiny and
// huge magnitudes, infinities, NaNs) for atan2Elem_32f, which never reports.
//
// Every formula gives a >= 0 near atan(|y|/|x|); then a = pi - a for a
// negative x, and the result takes the sign of y.
//
// A11, A21: t = min/max-style quotient of the magnitudes (num/den with
//   |t| <= 1, base 0 or pi/2) from the reciprocal estimate and one Newton
//   step; atan(t) = t P(t^2) of degree 3 (A11) or 8 (A21) in t^2.
// A24: five intervals about c = 0, 1/2, 1, 2 and infinity (base pi/2);
//   t = (|y| - c|x|)/(|x| + c|y|) from the estimate refined once in double,
//   kept as tHi + tLo in single; atan(c), the quotient's low part and the
//   low part of pi are added before the high parts.
#include "invtrig/atan2_elem.h"
#include "invtrig/atan_quot_32f.h"
#include "invtrig/invtrig_common.h"
#include "invtrig/invtrig_multi.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace atan2_32 {

using namespace invtrig;

constexpr float kPi = f32c(0x40490FDB);         // 3.14159274
constexpr float kPiOver2 = f32c(0x3FC90FDB);    // 1.57079637

// A24: atan(t) ~ tHi + tHi P(tHi^2) + tLo.
constexpr float kW1 = f32c(0xBEAAAA6C);  // -0.333331466
constexpr float kW2 = f32c(0x3E4CAA3B);  // 0.199868128
constexpr float kW3 = f32c(0xBE0F4E4E);  // -0.139947146
constexpr float kW4 = f32c(0x3DAE1329);  // 0.0849974826
// A24 interval bounds as multiples of |x|.
constexpr float kB1 = f32c(0x3EC00000);  // 0.375
constexpr float kB2 = f32c(0x3F3851EC);  // 0.720000029
constexpr float kB3 = f32c(0x3FE00000);  // 1.75
constexpr float kB4 = f32c(0x402C0000);  // 2.6875
// atan(c) of the intervals 1..4 in two parts (interval 4: pi/2).
constexpr float kAtanHalfHi = f32c(0x3EED6338);    // 0.463647604
constexpr float kAtanHalfLo = f32c(0x31AC3768);    // 5.0121578e-09
constexpr float kAtanOneHi = f32c(0x3F490FD8);     // 0.785398006
constexpr float kAtanOneLo = f32c(0x34288858);     // 1.56958208e-07
constexpr float kAtanTwoHi = f32c(0x3F8DB710);     // 1.10714912
constexpr float kAtanTwoLo = f32c(0xB4DA2880);     // -4.06351319e-07
constexpr float kPiOver2Hi24 = f32c(0x3FC90FD8);   // 1.57079601
constexpr float kPiOver2Lo24 = f32c(0x34A88858);   // 3.13916416e-07
// A24's pi in two parts; L = -(low part) for a negative x.
constexpr float kPiHi24 = f32c(0x40490FE0);        // 3.14159393
constexpr float kMinusPiLo24 = f32c(0x35ABBBD3);   // 1.27951569e-06
constexpr uint64_t kClear29 = 0xFFFFFFFFE0000000ull;  // keeps 24 significant bits

enum class Acc { A11, A21, A24 };

// |y| or |x| outside [2^-125, 2^123): the magnitude bits less 0x81000000,
// as a signed integer, at least 0xFC000000.
VYR_INLINE F32x8 screen(F32x8 y, F32x8 x) {
    const I32x8 uy = bits(absOf(y)), ux = bits(absOf(x));
    return fromBits(outsideRange<0x81000000u, 0xFC000000u>(uy) | outsideRange<0x81000000u, 0xFC000000u>(ux));
}

// Negative x: a becomes -a and piHi is added; then the sign of y.
template <class V>
VYR_INLINE V signStep(V a, V y, V x, float piHi) {
    const V negX = negativeMask(x);
    const V flipped = (a | V::fromBits(kSign32)) + V(piHi);
    return absOf(select(negX, flipped, a)) | signOf(y);
}

// A11, A21 on one vector or on several side by side (invtrig_multi.h).
template <Acc A, class V>
VYR_INLINE V formulaShort(V y, V x) {
    const V ay = absOf(y), ax = absOf(x);
    const V m = cmpLeOQ(ay, ax);  // a tie takes the first branch
    const V num = select(m, ay, ax ^ V::fromBits(kSign32));
    const V den = select(m, ax, ay);
    const V base = andNot(m, V(kPiOver2));
    return signStep(atanQuotient<A == Acc::A21>(num, den, base), y, x, kPi);
}

template <Acc A>
VYR_INLINE F32x8 formula(F32x8 y, F32x8 x) {
    const F32x8 ay = absOf(y), ax = absOf(x);
    if constexpr (A != Acc::A24) {
        return formulaShort<A, F32x8>(y, x);
    } else {
        // Intervals by comparing bit patterns (non-negative finite values
        // order as their patterns do): ay below 0.375, 0.72 and 1.75 times
        // ax, or above 2.6875 times ax.
        const I32x8 by = bits(ay);
        const F32x8 lt1 = fromBits(cmpLt(by, bits(F32x8(kB1) * ax)));
        const F32x8 lt2 = fromBits(cmpLt(by, bits(F32x8(kB2) * ax)));
        const F32x8 lt3 = fromBits(cmpLt(by, bits(F32x8(kB3) * ax)));
        const F32x8 gt4 = fromBits(cmpGt(by, bits(F32x8(kB4) * ax)));
        // Interval 3, then 2, 1 and 0 where ay lies below their bounds.
        F32x8 c = select(lt3, F32x8(1.0f), F32x8(2.0f));
        c = select(lt2, F32x8(0.5f), c);
        c = andNot(lt1, c);
        F32x8 hi = select(lt3, F32x8(kAtanOneHi), F32x8(kAtanTwoHi));
        F32x8 lo = select(lt3, F32x8(kAtanOneLo), F32x8(kAtanTwoLo));
        hi = select(lt2, F32x8(kAtanHalfHi), hi);
        lo = select(lt2, F32x8(kAtanHalfLo), lo);
        hi = andNot(lt1, hi);
        lo = andNot(lt1, lo);
        hi = select(gt4, F32x8(kPiOver2Hi24), hi);
        lo = select(gt4, F32x8(kPiOver2Lo24), lo);
        const F32x8 num = select(gt4, ax ^ F32x8::fromBits(kSign32), ay - ax * c);
        const F32x8 den = select(gt4, ay, ax + ay * c);
        const F32x8 r0 = rcpEstimate(den);
        // Eight lanes as two groups of four doubles.
        F32x8 tHi, tLo;
        {
            __m128 th[2], tl[2];
            for (int g = 0; g < 2; ++g) {
                const __m128 d4 = g ? _mm256_extractf128_ps(den, 1) : _mm256_castps256_ps128(den);
                const __m128 r4 = g ? _mm256_extractf128_ps(r0, 1) : _mm256_castps256_ps128(r0);
                const __m128 n4 = g ? _mm256_extractf128_ps(num, 1) : _mm256_castps256_ps128(num);
                const F64x4 D = toF64(d4), R0 = toF64(r4);
                // r = r0 (1 + e)(1 + e^2), e = 1 - r0 den.
                const F64x4 u = R0 * D;
                const F64x4 v = F64x4(2.0) - u;
                const F64x4 z = u * u + (v - u);
                const F64x4 r = (z * v) * R0;
                const F64x4 q = r * toF64(n4);
                const F64x4 qHi = q & F64x4::fromBits(kClear29);
                th[g] = toF32(qHi);  // exact
                tl[g] = toF32(q - qHi);
            }
            tHi = _mm256_insertf128_ps(_mm256_castps128_ps256(th[0]), th[1], 1);
            tLo = _mm256_insertf128_ps(_mm256_castps128_ps256(tl[0]), tl[1], 1);
        }
        const F32x8 s = tHi * tHi;
        const F32x8 s2 = s * s;
        const F32x8 P = (F32x8(kW4) * s2 + F32x8(kW2)) * s2 + (F32x8(kW3) * s2 + F32x8(kW1)) * s;
        const F32x8 L = negativeMask(x) & F32x8(kMinusPiLo24);
        const F32x8 a = hi + (tHi + (P * tHi + ((lo + tLo) + L)));
        return signStep(a, y, x, kPiHi24);
    }
}

template <Acc A>
struct Kernel : FrameDefaults<Kernel<A>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The screened pairs take their result from the element routine; the
    // formula sees a pair of quiet NaNs there, which every step passes on
    // without a flag, so that the quotients of zeros, infinities and
    // extreme magnitudes raise nothing on them.
    static VYR_INLINE uint32_t compute(const VS* in, VD* r) {
        const F32x8 m = screen(in[0][0], in[1][0]);
        r[0][0] = formula<A>(select(m, quietNaN32(), in[0][0]), select(m, quietNaN32(), in[1][0]));
        return moveMask(m);
    }
    // A11, A21: kGroup blocks side by side (frame_paired.h), each as
    // compute() gives it.
    static constexpr int kGroup = 4;
    static VYR_INLINE void computeGroup(const VS (*in)[2], VD* r, uint32_t* m) {
        static_assert(A != Acc::A24, "A24 runs block after block");
        Multi<F32x8, kGroup> y, x;
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) {
            const F32x8 mk = screen(in[g][0][0], in[g][1][0]);
            y[g] = select(mk, quietNaN32(), in[g][0][0]);
            x[g] = select(mk, quietNaN32(), in[g][1][0]);
            m[g] = moveMask(mk);
        }
        const Multi<F32x8, kGroup> o = formulaShort<A>(y, x);
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) r[g][0] = o[g];
    }
    static VYR_INLINE bool scalar(const float* in, float* r) {
        const F32x8 y(in[0]), x(in[1]);
        const F32x8 m = screen(y, x);
        r[0] = lane0(formula<A>(select(m, quietNaN32(), y), select(m, quietNaN32(), x)));
        return (moveMask(m) & 1u) != 0;
    }
    static VYR_INLINE VyrStatus special(const float* y, const float* x, float* r) { return atan2Elem_32f(y, x, r); }
};

}  // namespace atan2_32

VYR_IMPL(Atan2_32f_A11)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinaryPaired<atan2_32::Kernel<atan2_32::Acc::A11>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Atan2_32f_A21)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinaryPaired<atan2_32::Kernel<atan2_32::Acc::A21>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Atan2_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinary<atan2_32::Kernel<atan2_32::Acc::A24>>(pSrc1, pSrc2, pDst, len);
}

}  // namespace vyr
