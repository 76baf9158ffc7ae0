// e^x for double-precision arrays, three accuracies.
//
// Blocks of 8 (two 4-lane halves), leftovers one by one through the scalar
// form of the same method.  A lane is marked by its high word alone: |x| at
// or above 698.650390625 (A26) or 708.39599609375 (A50, A53), infinities and
// NaN; marked lanes go through expSpecialElem_64f.  Below those limits the
// power of two stays inside the normal range, so it is added to an exponent
// field as an integer.
//
//   A26  t = x*64/ln2 = n + f; 2^(f/64) ~ T0 (f^2 + a f + b), with T0 and
//        2^(j/64) folded into one 64-entry table.
//   A50  x = (N/1024) ln2 + r; e^r ~ T0 (((r + a) r + b) r + c), T0 folded
//        into the 1024-entry table of 2^(j/1024).
//   A53  x = (N/64) ln2 + r; e^r - 1 by a degree-5 polynomial, 2^(j/64) =
//        hi + lo.
//
// Every product and sum is rounded on its own, in the order written; the
// integer N comes from adding R = 1.5*2^52 and is rounded in the caller's
// mode (no mode guard).
#include "explog/exp_common.h"

namespace vyr {
namespace exp64 {

using exp::f64c;

constexpr double R = f64c(0x4338000000000000);  // 1.5*2^52 = 6755399441055744
constexpr int32_t kAbsMask = 0x7FFFFFFF;         // on the high word

// High word of |x| above the limit, as signed integers.
template <int32_t Limit>
VYR_INLINE uint32_t screen(F64x4 x) {
    __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(kAbsMask));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(h, _mm_set1_epi32(Limit)))));
}
template <int32_t Limit>
VYR_INLINE bool screen(double x) { return int32_t(highWord(x) & uint32_t(kAbsMask)) > Limit; }

// The same test as a full-width lane mask.
template <int32_t Limit>
VYR_INLINE F64x4 screenLanes(F64x4 x) {
    __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(kAbsMask));
    __m128i c = _mm_cmpgt_epi32(h, _mm_set1_epi32(Limit));
    return widenMask(c);
}

// Index lanes: the low words of s masked.
VYR_INLINE __m128i indexOf(F64x4 s, int32_t mask) { return _mm_and_si128(lowWords(s), _mm_set1_epi32(mask)); }

// ------------------------------------------------------------ A26
namespace a26 {
constexpr int32_t kLimit = 0x4085D533;           // marks |x| >= 698.650390625
constexpr double K = f64c(0x40571547652B82FE);   // 64/ln2 = 92.33248261689366
constexpr double a = f64c(0x4067154FB6857607);   // 184.66598058764086
constexpr double b = f64c(0x40D0A6A6C7C54F24);   // 17050.60594303826
constexpr int32_t kIndexMask = 0x3F;

VYR_INLINE F64x4 method(F64x4 x) {
    F64x4 t = x * F64x4(K);
    F64x4 s = t + F64x4(R);  // low bits: N = t rounded
    F64x4 n = s - F64x4(R);
    F64x4 f = t - n;         // in [-1/2, 1/2]
    F64x4 p = (f + F64x4(a)) * f + F64x4(b);
    F64x4 T = exp::gather4(exp::expTable_64f_A26, indexOf(s, kIndexMask));
    // The entries are near 2^-14: (N - j)/64 added to their exponent field
    // stays normal for every unmarked x.
    F64x4 Ts = fromBits(bits(T) + shiftLeft<46>(bits(s) & I64x4(~int64_t(kIndexMask))));
    return p * Ts;
}
VYR_INLINE double method(double x) {
    double t = x * K;
    double s = t + R;
    double n = s - R;
    double f = t - n;
    double p = (f + a) * f + b;
    uint64_t sb = bitsOf(s);
    double T = exp::expTable_64f_A26[checkedIndex<64>(sb & kIndexMask)];
    double Ts = f64bits(bitsOf(T) + ((sb & ~uint64_t(kIndexMask)) << 46));
    return p * Ts;
}
}  // namespace a26

// ------------------------------------------------------------ A50
namespace a50 {
constexpr int32_t kLimit = 0x4086232A;            // marks |x| >= 708.39599609375
constexpr double K = f64c(0x40971547652B82FE);    // 1024/ln2 = 1477.3197218702985
constexpr double Lhi = f64c(0x3F462E42FEC00000);  // ln2/1024 leading part, 0.0006769015431018488
constexpr double Llo = f64c(0x3D5D1CF79ABC9E3B);  // ln2/1024 trailing part, 4.137227896298129e-13
constexpr double a = f64c(0x4008000002503ECD);    // 3.0000000172366073
constexpr double b = f64c(0x4017FFFFFE3CA7B0);    // 5.999999973728265
constexpr double c = f64c(0x4017FFFFFE3CA7AF);    // 5.999999973728264
constexpr int32_t kIndexMask = 0x3FF;

VYR_INLINE F64x4 method(F64x4 x) {
    F64x4 s = x * F64x4(K) + F64x4(R);
    F64x4 n = s - F64x4(R);
    F64x4 r = (x - n * F64x4(Lhi)) - n * F64x4(Llo);
    F64x4 p = ((r + F64x4(a)) * r + F64x4(b)) * r + F64x4(c);
    F64x4 v = exp::gather4(exp::expTable_64f_A50, indexOf(s, kIndexMask)) * p;
    return fromBits(bits(v) + shiftLeft<42>(bits(s) & I64x4(~int64_t(kIndexMask))));
}
VYR_INLINE double method(double x) {
    double s = x * K + R;
    double n = s - R;
    double r = (x - n * Lhi) - n * Llo;
    double p = ((r + a) * r + b) * r + c;
    uint64_t sb = bitsOf(s);
    double v = exp::expTable_64f_A50[checkedIndex<1024>(sb & kIndexMask)] * p;
    return f64bits(bitsOf(v) + ((sb & ~uint64_t(kIndexMask)) << 42));
}
}  // namespace a50

// ------------------------------------------------------------ A53
namespace a53 {
constexpr int32_t kLimit = 0x4086232A;           // marks |x| >= 708.39599609375
constexpr double K = f64c(0x40571547652B82FE);   // 64/ln2 = 92.33248261689366
constexpr double Lhi = f64c(0x3F862E42FEFA0000); // ln2/64 leading part, 0.010830424696223417
constexpr double Llo = f64c(0x3D1CF79ABC9E3B3A); // ln2/64 trailing part, 2.572804622327669e-14
constexpr double a2 = f64c(0x3FDFFFFFFFFFDB3B);  // 0.4999999999994775
constexpr double a3 = f64c(0x3FC555555555653E);  // 0.1666666666667797
constexpr double a4 = f64c(0x3FA555573F218B93);  // 0.04166672368662385
constexpr double a5 = f64c(0x3F8111112D9F549B);  // 0.00833333416441411
constexpr int32_t kIndexMask = 0x3F;

VYR_INLINE F64x4 method(F64x4 x) {
    F64x4 s = x * F64x4(K) + F64x4(R);
    F64x4 n = s - F64x4(R);
    F64x4 r = (x - n * F64x4(Lhi)) - n * F64x4(Llo);
    F64x4 q = (((F64x4(a5) * r + F64x4(a4)) * r + F64x4(a3)) * r + F64x4(a2)) * (r * r) + r;
    F64x4 hi, lo;
    exp::gatherPairs4(exp::expTable_64f_A53, indexOf(s, kIndexMask), hi, lo);
    F64x4 v = (q * hi + lo) + hi;
    return fromBits(bits(v) + shiftLeft<46>(bits(s) & I64x4(~int64_t(kIndexMask))));
}
VYR_INLINE double method(double x) {
    double s = x * K + R;
    double n = s - R;
    double r = (x - n * Lhi) - n * Llo;
    double q = (((a5 * r + a4) * r + a3) * r + a2) * (r * r) + r;
    uint64_t sb = bitsOf(s);
    const exp::PairD& e = exp::expTable_64f_A53[checkedIndex<64>(sb & kIndexMask)];
    double v = (q * e.hi + e.lo) + e.hi;
    return f64bits(bitsOf(v) + ((sb & ~uint64_t(kIndexMask)) << 46));
}
}  // namespace a53

// ------------------------------------------------------------ kernels
template <class Self, class M>
struct ExpKernel64 : FrameDefaults<Self> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        if constexpr (M::kFeedMarked) {
            // A26 scales its table entry before the last product: on a marked
            // lane (its result comes from the special step) that product
            // would overflow or underflow, so the lane computes e^0 instead.
            const F64x4 m0 = screenLanes<M::kLimit>(x[0][0]), m1 = screenLanes<M::kLimit>(x[0][1]);
            r[0][0] = M::method(andNot(m0, x[0][0]));
            r[0][1] = M::method(andNot(m1, x[0][1]));
            return uint32_t(moveMask(m0)) | uint32_t(moveMask(m1)) << 4;
        } else {
            r[0][0] = M::method(x[0][0]);
            r[0][1] = M::method(x[0][1]);
            return screen<M::kLimit>(x[0][0]) | screen<M::kLimit>(x[0][1]) << 4;
        }
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        if (screen<M::kLimit>(*x)) return true;
        *r = M::method(*x);
        return false;
    }
    static VyrStatus special(const double* x, double* r) { return exp::expSpecialElem_64f(x, r); }
    template <class, class, int>
    static void onMarked(Call<Self>& c, uint32_t mask, int32_t start, double (*in)[B], double (*out)[B]) {
        exp::markedInBatch<Self, double, double, B>(c, mask, start, in, out);
    }
};

struct MethodA26 { static constexpr int32_t kLimit = a26::kLimit; static constexpr bool kFeedMarked = true;
                   static VYR_INLINE F64x4 method(F64x4 x) { return a26::method(x); }
                   static VYR_INLINE double method(double x) { return a26::method(x); } };
struct MethodA50 { static constexpr int32_t kLimit = a50::kLimit; static constexpr bool kFeedMarked = false;
                   static VYR_INLINE F64x4 method(F64x4 x) { return a50::method(x); }
                   static VYR_INLINE double method(double x) { return a50::method(x); } };
struct MethodA53 { static constexpr int32_t kLimit = a53::kLimit; static constexpr bool kFeedMarked = false;
                   static VYR_INLINE F64x4 method(F64x4 x) { return a53::method(x); }
                   static VYR_INLINE double method(double x) { return a53::method(x); } };

struct ExpA26 : ExpKernel64<ExpA26, MethodA26> {};
struct ExpA50 : ExpKernel64<ExpA50, MethodA50> {};
struct ExpA53 : ExpKernel64<ExpA53, MethodA53> {};

}  // namespace exp64
}  // namespace vyr

VYR_IMPL(Exp_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp64::ExpA26>(pSrc, pDst, len);
}
VYR_IMPL(Exp_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp64::ExpA50>(pSrc, pDst, len);
}
VYR_IMPL(Exp_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::exp64::ExpA53>(pSrc, pDst, len);
}
