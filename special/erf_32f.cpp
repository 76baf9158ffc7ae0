// erf(x) for single-precision arrays, three accuracies.  Nothing is ever
// reported: every call that passes the checks returns 0.
//
//   A11       x P7(x^2) in single precision on the whole range, +-1 above 3,
//             under the SSE part of the mode guard.
//   A21, A24  (one method, two names, each with its own table) a quartic in
//             t = |x| - m on 114 intervals of |x| with the constant and
//             linear terms in two parts, the sign of x ORed in at the end;
//             no mode guard.  Magnitudes below 2^-62 get 2/sqrt(pi) x in
//             double, infinities +-1, NaN x + x.
//
// Blocks of 8 with the leftovers one by one through the scalar form of the
// same operations, so a result does not depend on the element's position.
// A21 and A24 compute four blocks side by side (the paired frame): each
// block keeps its own screen, special steps and stores.
#include "kernel/frame_paired.h"
#include "special/special_common.h"

namespace vyr {
namespace special {
namespace erf32 {

// ------------------------------------------------------------ A11
// erfPolyTable_32f: P7(s) = c0 + c1 s + ... + c7 s^7 in Horner order,
// highest power first, then the screen constants.
struct PolyTable {
    float c[8];
    uint32_t absMask, signMask, screenAdd, screenBound;
    float one;
};
alignas(64) const PolyTable erfPolyTable_32f = {
    {f32c(0xB4F3CA91),    // c7 -4.54096636e-07
     f32c(0x379E229C),    // c6  1.8851184e-05
     f32c(0xB9B15ECB),    // c5 -0.000338306971
     f32c(0x3B64AF55),    // c4  0.00348945451
     f32c(0xBCBF4D5E),    // c3 -0.0233523212
     f32c(0x3DDF6459),    // c2  0.109078117
     f32c(0xBEBFBD73),    // c1 -0.374492258
     f32c(0x3F906A96)},   // c0  1.12825274
    0x7FFFFFFF, 0x80000000, 0x007FFFFF, 0x40BFFFFF, 1.0f};

VYR_INLINE const PolyTable* tableAccessorA11() { return &erfPolyTable_32f; }

struct ErfA11 : FrameDefaults<ErfA11> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // |x| > 3 and infinities: the magnitude bits plus 0x007FFFFF exceed
    // 0x40BFFFFF (signed); a NaN wraps negative and is not flagged.
    // The saturated lanes run the polynomial on +0: s^7 of a large x would
    // overflow for a result of +-1.
    VYR_INLINE static F32x8 method(F32x8 x, const PolyTable* T) {
        I32x8 a = bits(x) & I32x8(int32_t(T->absMask));
        F32x8 big = fromBits(cmpGt(a + I32x8(int32_t(T->screenAdd)), I32x8(int32_t(T->screenBound))));
        F32x8 xs = andNot(big, x);
        F32x8 s = xs * xs;
        F32x8 p = F32x8(T->c[0]);
        for (int k = 1; k < 8; ++k) p = p * s + F32x8(T->c[k]);
        F32x8 r = p * xs;
        F32x8 sat = F32x8(T->one) | (x & F32x8::fromBits(T->signMask));
        return select(big, sat, r);
    }
    VYR_INLINE static float method(float x, const PolyTable* T) {
        uint32_t a = bitsOf(x) & T->absMask;
        if (int32_t(a + T->screenAdd) > int32_t(T->screenBound))
            return f32bits(bitsOf(T->one) | (bitsOf(x) & T->signMask));
        float s = x * x;
        float p = T->c[0];
        for (int k = 1; k < 8; ++k) p = p * s + T->c[k];
        return p * x;
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = method(x[0][0], tableAccessorA11());
        return 0;
    }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        *r = method(*x, tableAccessorA11());
        return false;
    }
    static VyrStatus special(const float*, float*) { return vyrOk; }
};

// ------------------------------------------------------------ A21, A24
constexpr uint32_t kSign = 0x80000000u;
constexpr uint32_t kAbs = 0x7FFFFFFFu;
constexpr uint32_t kSplit = 0xFFFFF000u;   // 12 leading significant bits
constexpr int32_t kIndexMask = 0x7FF80000;
constexpr int32_t kIndexBase = 0x3CF80000;  // bits of 0.0302734375
constexpr int32_t kIndexClamp = 0x03880000; // record 113
constexpr int32_t kHuge = 0x7F7FFFFF;
constexpr int32_t kTiny = 0x20800000;       // bits of 2^-62
constexpr double kTwoOverSqrtPi = f64c(0x3FF20DD750429B6D);  // 1.1283791670955126

template <const float (*Table)[8]>
struct PieceMethod {
    // Screen: exponent field 255 (Inf, NaN) or |x| < 2^-62, that is b
    // outside [kTiny, kHuge]: b - kTiny - 2^31 (wrapping) is then above
    // kHuge - kTiny - 2^31 as a signed number, one compare for both ends.
    VYR_INLINE static I32x8 screenLanes(I32x8 b) {
        const int32_t bias = int32_t(uint32_t(kTiny) + 0x80000000u);
        const int32_t bound = int32_t(uint32_t(kHuge) - uint32_t(kTiny) + 0x80000000u);
        return cmpGt(b - I32x8(bias), I32x8(bound));
    }
    // The same compare as one instruction per half.
    VYR_INLINE static I32x8 screenLanesGt(I32x8 b) {
        const int32_t bias = int32_t(uint32_t(kTiny) + 0x80000000u);
        const int32_t bound = int32_t(uint32_t(kHuge) - uint32_t(kTiny) + 0x80000000u);
        const I32x8 d = b - I32x8(bias);
        return I32x8(cmpGtWords(d.lo, _mm_set1_epi32(bound)), cmpGtWords(d.hi, _mm_set1_epi32(bound)));
    }
    // G blocks side by side, each step over all of them before the next:
    // the chains of the blocks are independent, and interleaving them fills
    // the latency of each step.  Every block gets the operations of a block
    // computed alone.
    template <int G>
    VYR_INLINE static void method(const F32x8* x, F32x8* r, uint32_t* mask) {
        I32x8 flagged[G];
        uint32_t off[G][8];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            I32x8 b = bits(x[g]) & I32x8(kIndexMask);
            flagged[g] = screenLanesGt(b);
            mask[g] = moveMask(flagged[g]);
            I32x8 d = b - I32x8(kIndexBase);
            d = I32x8(_mm_max_epi32(d.lo, _mm_setzero_si128()), _mm_max_epi32(d.hi, _mm_setzero_si128()));
            d = I32x8(_mm_min_epi32(d.lo, _mm_set1_epi32(kIndexClamp)),
                      _mm_min_epi32(d.hi, _mm_set1_epi32(kIndexClamp)));
            // d is a multiple of 2^19: d >> 16 is 8 times the record number,
            // the record's offset in singles.
            rowOffsets8<114, 3>(shiftRightLogical<16>(d), off[g]);
        }
        F32x8 c[G][8];  // m, c0, c0lo, c1hi, c1lo, c2, c3, c4
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) gatherRows8x8(&Table[0][0], off[g], c[g]);
        // The flagged lanes take their results from the per-element step:
        // the quartic runs on +0 there, not on an infinity (Inf - Inf) or a
        // tiny magnitude (whose powers underflow).
        F32x8 t[G], P[G];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            F32x8 ax = andNot(fromBits(flagged[g]), withBits(x[g], kAbs));
            t[g] = ax - c[g][0];
            P[g] = c[g][7] * t[g] + c[g][6];
        }
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) P[g] = P[g] * t[g] + c[g][5];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) P[g] = P[g] * t[g] + c[g][4];
        _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
            F32x8 thi = withBits(t[g], kSplit);
            F32x8 tlo = t[g] - thi;
            F32x8 u = tlo * c[g][3] + P[g] * t[g];
            u = u + c[g][2];
            u = thi * c[g][3] + u;
            F32x8 v = u + c[g][1];
            r[g] = v | withBits(x[g], kSign);
        }
    }
    VYR_INLINE static float method(float x, bool& flagged) {
        int32_t b = int32_t(bitsOf(x) & uint32_t(kIndexMask));
        flagged = b > kHuge || b < kTiny;
        int32_t d = b - kIndexBase;
        d = d < 0 ? 0 : (d > kIndexClamp ? kIndexClamp : d);
        const float* c = Table[uint32_t(d) >> 19];
        float ax = flagged ? 0.0f : withBits(x, kAbs);
        float t = ax - c[0];
        float P = ((c[7] * t + c[6]) * t + c[5]) * t + c[4];
        float thi = withBits(t, kSplit);
        float tlo = t - thi;
        float u = tlo * c[3] + P * t;
        u = u + c[2];
        u = thi * c[3] + u;
        float r = u + c[1];
        return f32bits(bitsOf(r) | (bitsOf(x) & kSign));
    }
};

// The flagged elements: infinities +-1, NaN x + x, tiny magnitudes
// 2/sqrt(pi) x in double, rounded once to single.
inline VyrStatus erfSpecialElem_32f(const float* px, float* r) {
    const float x = *px;
    const uint32_t a = bitsOf(x) & kAbs;
    if (a == 0x7F800000u) {
        const double one[2] = {1.0, -1.0};
        *r = float(one[bitsOf(x) >> 31]);
    } else if (a > 0x7F800000u) {
        *r = addF(x, x);
    } else {
        *r = float(double(x) * kTwoOverSqrtPi);
    }
    return vyrOk;
}

template <class Self, const float (*Table)[8]>
struct ErfPiece : FrameDefaults<Self> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    using M = PieceMethod<Table>;

    static constexpr int kGroup = 4;
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask;
        M::template method<1>(&x[0][0], &r[0][0], &mask);
        return mask;
    }
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        F32x8 xv[kGroup], y[kGroup];
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) xv[g] = x[g][0];
        M::template method<kGroup>(xv, y, m);
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) r[g][0] = y[g];
    }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        bool flagged;
        *r = M::method(*x, flagged);
        return flagged;
    }
    static VyrStatus special(const float* x, float* r) { return erfSpecialElem_32f(x, r); }
};

struct ErfA21 : ErfPiece<ErfA21, erfPieceTable_32f_A21> {};
struct ErfA24 : ErfPiece<ErfA24, erfPieceTable_32f_A24> {};

}  // namespace erf32
}  // namespace special
}  // namespace vyr

VYR_IMPL(Erf_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erf32::ErfA11>(pSrc, pDst, len);
}
VYR_IMPL(Erf_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnaryPaired<vyr::special::erf32::ErfA21>(pSrc, pDst, len);
}
VYR_IMPL(Erf_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnaryPaired<vyr::special::erf32::ErfA24>(pSrc, pDst, len);
}
