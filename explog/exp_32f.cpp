// e^x for single-precision arrays, three accuracies.
//
// All three run in blocks of 16 (two 8-lane halves) with the leftovers one by
// one through the scalar form of the same method.  A lane is marked when
// |x| > 87.33654022216797 (also infinities and NaN) and then goes through
// expSpecialElem_32f; every other lane gets a result in the normal range, so
// the power of two can be added to the exponent field as an integer.
//
//   A11  2^(x log2 e) with a cubic for 2^f, |f| <= 1/2, no table.
//   A21  x = (N/512) ln2 + r, 2^(j/512) from a 512-entry table,
//        e^r ~ 1 + r + b (b a bias that centres the error).
//   A24  x = (N/128) ln2 + r, 2^(j/128) = hi + lo from a 128-entry table,
//        e^r ~ 1 + r + c r^2.
//
// Every product and sum is rounded on its own, in the order written; the
// integer N comes from adding R = 1.5*2^23 and so is rounded in the caller's
// mode (there is no mode guard), except in A11, whose N is rounded to
// nearest in every mode (its cubic holds only for |f| <= 1/2).
#include "explog/exp_common.h"

namespace vyr {
namespace exp32 {

using exp::f32c;

// Constants of all three methods (each keeps its own copy in the binary).
constexpr float R = f32c(0x4B400000);            // 1.5*2^23 = 12582912
constexpr int32_t kScreenLimit = 0x42AEAC4F;     // bits of 87.33654022216797
constexpr int32_t kAbsMask = 0x7FFFFFFF;

// |x| bits > limit, as signed integers: large magnitudes, infinities, NaN.
// On the vector the same test is one unordered compare of |x| with the
// limit: for the non-negative |x| the order of the floats is the order of
// their bit patterns, a NaN is unordered and so marked, and a subnormal
// read as zero (denormals-are-zero) is below the limit either way.  The
// compare raises nothing the method's own x * K on the same lane does not
// (invalid for a signalling NaN, denormal for a subnormal).
VYR_INLINE uint32_t screen(F32x8 x) {
    const F32x8 a = x & fromBits(I32x8(kAbsMask));
    return moveMask(F32x8(_mm256_cmp_ps(a, F32x8(f32c(uint32_t(kScreenLimit))), _CMP_NLE_UQ)));
}
VYR_INLINE bool screen(float x) { return int32_t(bitsOf(x) & uint32_t(kAbsMask)) > kScreenLimit; }

// ------------------------------------------------------------ A11
namespace a11 {
constexpr float L2E = f32c(0x3FB8AA3B);  // log2 e = 1.4426950216293335
constexpr float a3 = f32c(0x3D61FBCC);   // 0.055171772837638855
constexpr float a2 = f32c(0x3E786F13);   // 0.24261121451854706
constexpr float a1 = f32c(0x3F31798D);   // 0.6932609677314758
constexpr float a0 = f32c(0x3F7FFB49);   // 0.9999280571937561

// t rounded to the nearest integer n, carried as s = n + R: under
// round-to-nearest this is t + R itself (n + R is exact for |t| < 2^22, and
// the rounding instruction raises inexact where the sum would); rounded the
// caller's way instead, t + R could give the integer on the far side of t,
// leaving |f| up to 1, outside the interval the cubic is fitted on (exp of
// a tiny x came out as 0.988 rounding up).
VYR_INLINE F32x8 nearestPlusR(F32x8 t) {
    return F32x8(_mm256_round_ps(t, _MM_FROUND_TO_NEAREST_INT)) + F32x8(R);
}
VYR_INLINE float nearestPlusR(float t) {
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(t), _MM_FROUND_TO_NEAREST_INT)) + R;
}

VYR_INLINE F32x8 method(F32x8 x) {
    F32x8 t = x * F32x8(L2E);
    F32x8 s = nearestPlusR(t);
    F32x8 n = s - F32x8(R);  // t rounded to an integer
    F32x8 f = t - n;         // in [-1/2, 1/2]
    F32x8 p = ((F32x8(a3) * f + F32x8(a2)) * f + F32x8(a1)) * f + F32x8(a0);  // ~2^f
    // The low bits of s hold n: shifted into the exponent field, they add n.
    return fromBits(bits(p) + shiftLeft<23>(bits(s)));
}
VYR_INLINE float method(float x) {
    float t = x * L2E;
    float s = nearestPlusR(t);
    float n = s - R;
    float f = t - n;
    float p = ((a3 * f + a2) * f + a1) * f + a0;
    return f32bits(bitsOf(p) + (bitsOf(s) << 23));
}
}  // namespace a11

// ------------------------------------------------------------ A21
namespace a21 {
constexpr float K = f32c(0x4438AA3B);    // 512/ln2 = 738.6598510742188
constexpr float Lhi = f32c(0x3AB10000);  // ln2/512 leading part, 0.00135040283203125
constexpr float Llo = f32c(0x36642FF0);  // ln2/512 trailing part, 3.400255081942305e-06
constexpr float b = f32c(0x33F5FDF1);    // bias of the first-order term, 1.145489321174864e-07
constexpr int32_t kIndexMask = 0x1FF;

VYR_INLINE F32x8 method(F32x8 x) {
    F32x8 s = x * F32x8(K) + F32x8(R);  // low bits: N = x*512/ln2 rounded
    F32x8 n = s - F32x8(R);
    F32x8 r = (x - n * F32x8(Lhi)) - n * F32x8(Llo);  // n*Lhi is exact
    I32x8 sb = bits(s);
    F32x8 T = exp::gather8Low(exp::expTable_32f_A21, sb, kIndexMask);
    F32x8 v = T * (r + F32x8(b)) + T;
    // (N - j)/512 into the exponent field.
    return fromBits(bits(v) + shiftLeft<14>(sb & I32x8(~kIndexMask)));
}
VYR_INLINE float method(float x) {
    float s = x * K + R;
    float n = s - R;
    float r = (x - n * Lhi) - n * Llo;
    uint32_t sb = bitsOf(s);
    float T = exp::expTable_32f_A21[checkedIndex<512>(sb & kIndexMask)];
    float v = T * (r + b) + T;
    return f32bits(bitsOf(v) + ((sb & ~uint32_t(kIndexMask)) << 14));
}
}  // namespace a21

// ------------------------------------------------------------ A24
namespace a24 {
constexpr float K = f32c(0x4338AA3B);    // 128/ln2 = 184.6649627685547
constexpr float Lhi = f32c(0x3BB18000);  // ln2/128 leading part, 0.0054168701171875
constexpr float Llo = f32c(0xB5DE8083);  // ln2/128 trailing part, -1.6577690757912933e-06
constexpr float c = f32c(0x3EFFFFE1);    // second-order coefficient, 0.499999076128006
constexpr int32_t kIndexMask = 0x7F;

VYR_INLINE F32x8 method(F32x8 x) {
    F32x8 s = x * F32x8(K) + F32x8(R);
    F32x8 n = s - F32x8(R);
    F32x8 r = (x - n * F32x8(Lhi)) - n * F32x8(Llo);
    F32x8 p = (r * r) * F32x8(c) + r;  // e^r - 1
    I32x8 sb = bits(s);
    F32x8 hi, lo;
    exp::gatherPairs8Low(exp::expTable_32f_A24, sb, kIndexMask, hi, lo);
    F32x8 v = (p * hi + lo) + hi;
    return fromBits(bits(v) + shiftLeft<16>(sb & I32x8(~kIndexMask)));
}
VYR_INLINE float method(float x) {
    float s = x * K + R;
    float n = s - R;
    float r = (x - n * Lhi) - n * Llo;
    float p = (r * r) * c + r;
    uint32_t sb = bitsOf(s);
    const exp::PairF& e = exp::expTable_32f_A24[checkedIndex<128>(sb & kIndexMask)];
    float v = (p * e.hi + e.lo) + e.hi;
    return f32bits(bitsOf(v) + ((sb & ~uint32_t(kIndexMask)) << 16));
}
}  // namespace a24

// ------------------------------------------------------------ kernels
template <class Self, class M>
struct ExpKernel32 : FrameDefaults<Self> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = M::method(x[0][0]);
        r[0][1] = M::method(x[0][1]);
        return screen(x[0][0]) | screen(x[0][1]) << 8;
    }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        if (screen(*x)) return true;
        *r = M::method(*x);
        return false;
    }
    static VyrStatus special(const float* x, float* r) { return exp::expSpecialElem_32f(x, r); }
    template <class, class, int>
    static void onMarked(Call<Self>& c, uint32_t mask, int32_t start, float (*in)[B], float (*out)[B]) {
        exp::markedInBatch<Self, float, float, B>(c, mask, start, in, out);
    }
};

struct MethodA11 { static VYR_INLINE F32x8 method(F32x8 x) { return a11::method(x); }
                   static VYR_INLINE float method(float x) { return a11::method(x); } };
struct MethodA21 { static VYR_INLINE F32x8 method(F32x8 x) { return a21::method(x); }
                   static VYR_INLINE float method(float x) { return a21::method(x); } };
struct MethodA24 { static VYR_INLINE F32x8 method(F32x8 x) { return a24::method(x); }
                   static VYR_INLINE float method(float x) { return a24::method(x); } };

struct ExpA11 : ExpKernel32<ExpA11, MethodA11> {};
struct ExpA21 : ExpKernel32<ExpA21, MethodA21> {};
struct ExpA24 : ExpKernel32<ExpA24, MethodA24> {};

}  // namespace exp32
}  // namespace vyr

VYR_IMPL(Exp_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp32::ExpA11>(pSrc, pDst, len);
}
VYR_IMPL(Exp_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp32::ExpA21>(pSrc, pDst, len);
}
VYR_IMPL(Exp_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp32::ExpA24>(pSrc, pDst, len);
}
