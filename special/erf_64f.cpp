// erf(x) for double-precision arrays, three accuracies, one table of 46
// intervals of |x| with a polynomial of degree 10 in t = |x| - m on each.
//
//   A26, A50  (one method, two names) Horner in double, the sign of x ORed
//             into the result.
//   A53       the same coefficients; the constant and linear terms summed
//             in two parts (c1 and t split at 21 bits so that c1hi thi is
//             exact, the leading sum's error by the two-sum).
//
// Infinities, NaN, zeros, subnormals and |x| < 2^-512 go to
// erfSpecialElem_64f.  No mode guard; nothing is reported.  Blocks of 8
// (two vectors of four), the leftovers one by one by the same operations;
// A26 and A50 compute two blocks side by side (the paired frame).
#include "kernel/frame_paired.h"
#include "special/special_common.h"

namespace vyr {
namespace special {
namespace erf64 {

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kHalfMask = 0xFFFFFFFF00000000ull;
constexpr int32_t kIndexMask = 0x7FFE0000;
constexpr int32_t kIndexBase = 0x3FBE0000;   // high word of 0.1171875
constexpr int32_t kIndexClamp = 0x005A0000;  // record 45
constexpr int32_t kHuge = 0x7FEFFFFF;
constexpr int32_t kTiny = 0x1FF00000;        // high word of 2^-512

// ------------------------------------------------------------ special elements
constexpr double kC = f64c(0x3FF20DD750429B6D);    // 2/sqrt(pi) = 1.1283791670955126
constexpr double kChi = f64c(0x3FF20DD750000000);  // its 25 leading bits, 1.1283791661262512
constexpr double kClo = f64c(0x3E10A6DB446B8EA4);  // the rest, 9.6926135319303384e-10
constexpr double kUp = f64c(0x4C70000000000000);   // 2^200
constexpr double kDown = f64c(0x3370000000000000); // 2^-200
constexpr uint64_t kDeep = 0x0000010000000000ull;  // bits of 2^-1034
constexpr uint64_t kNormalFrom = 0x000E2DFC48DA77B5ull;  // 1.971920364530142e-308

// erf of the flagged elements: +-1 for infinities, x + x for NaN, signed
// zeros, and 2/sqrt(pi) x for tiny x, scaled up by 2^200 and split so that
// the product is formed in two parts and rounded once.
template <int Copy>
VyrStatus erfSpecialElem_64f(const double* px, double* r) {
    const double x = *px;
    const uint64_t b = bitsOf(x);
    const uint64_t a = b & kAbs;
    const int s = int(b >> 63);
    if ((a >> 52) == 0x7FF) {
        static const double one[2] = {1.0, -1.0};
        *r = a == 0x7FF0000000000000ull ? one[s] : addD(x, x);
        return vyrOk;
    }
    if (a == 0) {
        static const double zero[2] = {0.0, -0.0};
        *r = zero[s];
        return vyrOk;
    }
    if (a < kDeep) {
        *r = x * kC;
        return vyrOk;
    }
    double ahi, alo;
    veltkamp(x * kUp, ahi, alo);
    if (a < kNormalFrom) {
        double slo = (ahi * kClo + alo * kClo) + kChi * alo;
        double p = ahi * kChi;
        double phi, plo;
        veltkamp(p, phi, plo);
        *r = phi * kDown + (plo + slo) * kDown;
    } else {
        *r = ((((ahi * kClo + alo * kClo) + kChi * alo) + kChi * ahi)) * kDown;
    }
    return vyrOk;
}

// ------------------------------------------------------------ table path
// Screen and record index of four lanes from their high words.
VYR_INLINE uint32_t indexAndScreen(F64x4 x, int32_t k[4]) {
    __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(kIndexMask));
    uint32_t mask = maskOf(_mm_or_si128(_mm_cmpgt_epi32(h, _mm_set1_epi32(kHuge)),
                                        _mm_cmplt_epi32(h, _mm_set1_epi32(kTiny))));
    __m128i d = _mm_sub_epi32(h, _mm_set1_epi32(kIndexBase));
    d = _mm_min_epi32(_mm_max_epi32(d, _mm_setzero_si128()), _mm_set1_epi32(kIndexClamp));
    storeIdx<46>(_mm_srli_epi32(d, 17), k);
    return mask;
}
VYR_INLINE bool indexAndScreen(double x, int32_t& k) {
    int32_t h = int32_t(highWord(x) & uint32_t(kIndexMask));
    int32_t d = h - kIndexBase;
    d = d < 0 ? 0 : (d > kIndexClamp ? kIndexClamp : d);
    k = d >> 17;
    return h > kHuge || h < kTiny;
}

// The flagged lanes take their results from the per-element step: the
// polynomial runs on +0 there, not on an infinity (Inf - Inf) or a tiny
// magnitude (whose powers underflow).
VYR_INLINE F64x4 flaggedToZero(F64x4 a, uint32_t mask) {
    const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i m = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int32_t(mask)), lanes), lanes);
    return andNot(maskToF64(m), a);
}

// The screened lanes (all ones) and the offsets of the four records in
// doubles: h outside [kTiny, kHuge] is h - kTiny - 2^31 (wrapping) above
// kHuge - kTiny - 2^31 as a signed number, one compare for both ends; the
// clamped d is a multiple of 2^17, so d >> 13 is 16 times its record number.
VYR_INLINE __m128i offsetsAndScreen(F64x4 x, uint32_t off[4]) {
    const __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(kIndexMask));
    const __m128i m = cmpGtWords(_mm_sub_epi32(h, _mm_set1_epi32(int32_t(uint32_t(kTiny) + 0x80000000u))),
                                 _mm_set1_epi32(int32_t(uint32_t(kHuge) - uint32_t(kTiny) + 0x80000000u)));
    __m128i d = _mm_sub_epi32(h, _mm_set1_epi32(kIndexBase));
    d = _mm_min_epi32(_mm_max_epi32(d, _mm_setzero_si128()), _mm_set1_epi32(kIndexClamp));
    rowOffsets4<46, 4>(_mm_srli_epi32(d, 13), off);
    return m;
}

template <const double (*Table)[16]>
struct Plain {
    static constexpr bool kGrouped = true;
    // The fields are read four at a time as the Horner steps need them,
    // 9..12 (the last is -m) first, then 5..8 and 1..4.
    VYR_INLINE static F64x4 method(F64x4 x, uint32_t& mask) {
        uint32_t off[4];
        const __m128i m = offsetsAndScreen(x, off);
        mask = maskOf(m);
        const double* T = &Table[0][0];
        F64x4 c[4];
        gatherRows4x4(T + 9, off, c);
        // The usual vector has no flagged lane and keeps |x| as it is.
        F64x4 a = withBits(x, kAbs);
        if (__builtin_expect(mask != 0, 0)) a = andNot(maskToF64(m), a);
        F64x4 t = a + c[3];
        F64x4 p = c[2];
        p = p * t + c[1];
        p = p * t + c[0];
        gatherRows4x4(T + 5, off, c);
        _Pragma("GCC unroll 4") for (int j = 3; j >= 0; --j) p = p * t + c[j];
        gatherRows4x4(T + 1, off, c);
        _Pragma("GCC unroll 4") for (int j = 3; j >= 0; --j) p = p * t + c[j];
        return p | withBits(x, kSign);
    }
    // N vectors side by side, each step over all of them before the next:
    // the Horner chains are independent, and interleaving them fills the
    // latency of each step.  Every vector gets the operations of method();
    // a vector without flagged lanes keeps |x| through the AND-NOT.
    template <int N>
    VYR_INLINE static void methodG(const F64x4* x, F64x4* r, uint32_t* mask) {
        uint32_t off[N][4];
        __m128i m[N];
        F64x4 c[N][4], t[N], p[N];
        const double* T = &Table[0][0];
        _Pragma("GCC unroll 4") for (int n = 0; n < N; ++n) {
            m[n] = offsetsAndScreen(x[n], off[n]);
            mask[n] = maskOf(m[n]);
            gatherRows4x4(T + 9, off[n], c[n]);
            F64x4 a = andNot(maskToF64(m[n]), withBits(x[n], kAbs));
            t[n] = a + c[n][3];
            p[n] = c[n][2] * t[n] + c[n][1];
        }
        _Pragma("GCC unroll 4") for (int n = 0; n < N; ++n) p[n] = p[n] * t[n] + c[n][0];
        _Pragma("GCC unroll 2") for (int g = 5; g >= 1; g -= 4) {
            _Pragma("GCC unroll 4") for (int n = 0; n < N; ++n) gatherRows4x4(T + g, off[n], c[n]);
            _Pragma("GCC unroll 4") for (int j = 3; j >= 0; --j)
                _Pragma("GCC unroll 4") for (int n = 0; n < N; ++n) p[n] = p[n] * t[n] + c[n][j];
        }
        _Pragma("GCC unroll 4") for (int n = 0; n < N; ++n) r[n] = p[n] | withBits(x[n], kSign);
    }
    VYR_INLINE static double method(double x, bool& flagged) {
        int32_t k;
        flagged = indexAndScreen(x, k);
        const double* c = Table[k];
        double t = (flagged ? 0.0 : withBits(x, kAbs)) + c[12];
        double p = c[11];
        for (int j = 10; j >= 1; --j) p = p * t + c[j];
        return f64bits(bitsOf(p) | (bitsOf(x) & kSign));
    }
};

template <const double (*Table)[16]>
struct Compensated {
    static constexpr bool kGrouped = false;
    // Fields: 0 c0lo, 1 c0, 2 c1, ..., 11 c10, 12 -m.
    template <class V>
    VYR_INLINE static V sum(V t, const V* c) {
        V Q = c[11];
        for (int j = 10; j >= 3; --j) Q = Q * t + c[j];
        V q2 = (Q * t) * t;
        V c1hi = withBits(c[2], kHalfMask);
        V c1lo = c[2] - c1hi;
        V thi = withBits(t, kHalfMask);
        V tlo = t - thi;
        V p = c1hi * thi;
        V S = p + c[1];
        V a = p - S;
        V e = (c[1] + a) + (p - (S + a));
        V low = c1lo * thi + (c1hi * tlo + c1lo * tlo);
        low = low + q2;
        low = low + c[0];
        low = low + e;
        return S + low;
    }
    VYR_INLINE static F64x4 method(F64x4 x, uint32_t& mask) {
        alignas(16) int32_t k[4];
        mask = indexAndScreen(x, k);
        F64x4 c[16];
        gatherFields<13>(&Table[0][0], 16, 0, k, c);
        F64x4 t = flaggedToZero(withBits(x, kAbs), mask) + c[12];
        return sum(t, c) | withBits(x, kSign);
    }
    VYR_INLINE static double method(double x, bool& flagged) {
        int32_t k;
        flagged = indexAndScreen(x, k);
        const double* c = Table[k];
        double t = (flagged ? 0.0 : withBits(x, kAbs)) + c[12];
        double r = sum(t, c);
        return f64bits(bitsOf(r) | (bitsOf(x) & kSign));
    }
};

template <class Self, class M, int Copy>
struct ErfKernel : FrameDefaults<Self> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        if constexpr (M::kGrouped) {
            uint32_t m[2];
            M::template methodG<2>(&x[0][0], &r[0][0], m);
            return m[0] | m[1] << 4;
        } else {
            uint32_t m0, m1;
            r[0][0] = M::method(x[0][0], m0);
            r[0][1] = M::method(x[0][1], m1);
            return m0 | m1 << 4;
        }
    }
    // Two blocks side by side (A26, A50: four vectors at once).
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        F64x4 xv[2 * kGroup], y[2 * kGroup];
        uint32_t mv[2 * kGroup];
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) xv[2 * g] = x[g][0], xv[2 * g + 1] = x[g][1];
        M::template methodG<2 * kGroup>(xv, y, mv);
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) {
            r[g][0] = y[2 * g];
            r[g][1] = y[2 * g + 1];
            m[g] = mv[2 * g] | mv[2 * g + 1] << 4;
        }
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        bool flagged;
        *r = M::method(*x, flagged);
        return flagged;
    }
    static VyrStatus special(const double* x, double* r) { return erfSpecialElem_64f<Copy>(x, r); }
};

struct ErfA26 : ErfKernel<ErfA26, Plain<erfPieceTable_64f_A26>, 0> {};
struct ErfA50 : ErfKernel<ErfA50, Plain<erfPieceTable_64f_A50>, 1> {};
struct ErfA53 : ErfKernel<ErfA53, Compensated<erfPieceTable_64f_A53>, 2> {};

}  // namespace erf64
}  // namespace special
}  // namespace vyr

VYR_IMPL(Erf_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnaryPaired<vyr::special::erf64::ErfA26>(pSrc, pDst, len);
}
VYR_IMPL(Erf_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnaryPaired<vyr::special::erf64::ErfA50>(pSrc, pDst, len);
}
VYR_IMPL(Erf_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erf64::ErfA53>(pSrc, pDst, len);
}
