// Tangent of doubles: vyrsTan_64f_A26, _A50, _A53.  Blocks of 8.
//
// A26, A50: |x| = n*pi/2 + r with pi/2 in three / four parts and a rational
//   function of r (three / four coefficients above and below), read
//   directly for even n and upside down with a minus sign for odd n.  Fast
//   range |x| <= 128000.
// A53: x = k*pi/256 + s and record k mod 256 of tanFineTable_64f: a
//   polynomial of degree 7 about k*pi/256 plus, near the pole, the
//   reciprocal of the distance to the pole computed without a division
//   (reciprocal estimate and two corrections).  Fast range |x| <= 2^16.
//
// A block with a lane beyond the fast range (an infinity too) goes whole
// through the large-argument reduction modulo pi/256 of x with its sign and
// the table: a short evaluation in A26 and A50, the full one in A53.  Then
// its lanes with an all-ones exponent field are recomputed by tanElem_64f
// (the default NaN and status 19 for an infinity).  Tail elements choose one
// by one, with signalling comparisons, and run the block code on a
// broadcast element.  No mode guard.
#include <stddef.h>

#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/tan_elem.h"
#include "trig/tan_tables.h"
#include "trig/trig_common.h"
#include "trig/trig_large.h"

namespace vyr {
namespace tan64 {

constexpr double kShifter = f64c(0x4338000000000000);  // 1.5*2^52
constexpr double kOne = f64c(0x3FF0000000000000);

using trigsimd::absBits;
using trigsimd::signOf;

// ------------------------------------------------------------------ the fine table
// The 13 fields of four records, one per lane.
struct Rec {
    F64x4 dHi, dLo, poleScale, c0Hi, c0Lo, c1Hi, c1Lo, c2, c3, c4, c5, c6, c7;
};
static_assert(offsetof(TanFineRecord, c7) == 12 * sizeof(double), "fields in the order of Rec");
// Rows of four consecutive fields of each lane's record, transposed; the
// thirteenth field one lane at a time.
VYR_INLINE Rec gather(__m128i j) {
    alignas(16) int32_t idx[4];
    storeIdx<256>(j, idx);
    const double* t[4];
    _Pragma("GCC unroll 4") for (int l = 0; l < 4; ++l) t[l] = reinterpret_cast<const double*>(&tanFineTable_64f[idx[l]]);
    F64x4 f[12];
    _Pragma("GCC unroll 3") for (int c = 0; c < 12; c += 4)
        transpose4(_mm256_loadu_pd(t[0] + c), _mm256_loadu_pd(t[1] + c), _mm256_loadu_pd(t[2] + c),
                   _mm256_loadu_pd(t[3] + c), f + c);
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
            _mm256_set_pd(t[3][12], t[2][12], t[1][12], t[0][12])};
}

// The single-precision reciprocal estimate of d, widened (about 12 bits).
VYR_INLINE F64x4 rcpSeed(F64x4 d) { return toF64(_mm_rcp_ps(toF32(d))); }

// c1Lo s + c2 s^2 + ... + c7 s^7, divided by s.
VYR_INLINE F64x4 higher(const Rec& R, F64x4 s) {
    const F64x4 z = s * s;
    return ((R.c1Lo + R.c2 * s) + z * (R.c3 + R.c4 * s)) + (z * z) * ((R.c5 + R.c6 * s) + R.c7 * z);
}

// tan(j*pi/256 + sHi + sLo) = g + poleScale/d, d = pi/2 - (j*pi/256 + s),
// in double-double up to the last addition.
VYR_INLINE F64x4 fullEval(__m128i j, F64x4 sHi, F64x4 sLo) {
    const Rec R = gather(j);
    const F64x4 s = sHi;
    // Distance to the pole as dh + dl, dh with 26 significant bits.
    const F64x4 d1 = R.dHi - sHi;
    const F64x4 dh = fromBits(bits(d1) & I64x4(int64_t(0xFFFFFFFFF8000000ull)));
    const F64x4 dl = (((R.dHi - d1) - sHi) - sLo) + ((d1 - dh) + R.dLo);
    // 1/d = y0 + corr; eps is exact (26 by 24 bits, within 2^-11 of 1).
    const F64x4 y0 = rcpSeed(dh);
    const F64x4 eps = F64x4(kOne) - dh * y0;
    const F64x4 y1 = (y0 + y0 * eps) * (F64x4(kOne) + eps * eps);
    const F64x4 delta = dl * y1;
    const F64x4 corr = ((delta * delta) - (delta - eps)) * y1;
    const F64x4 pHead = y0 * R.poleScale;
    const F64x4 pCorr = corr * R.poleScale;
    // c0 + c1 s + pole term, with the errors of the two leading sums.
    const F64x4 a = R.c1Hi * s;  // exact: c1Hi is a power of two
    const F64x4 A = R.c0Hi + a;
    const F64x4 errA = (R.c0Hi - A) + a;
    const F64x4 Bv = A + pHead;
    const F64x4 errB = (pHead - Bv) + A;
    const F64x4 L1 = (errA + pCorr) + errB;
    const F64x4 Q = higher(R, s);
    const F64x4 L2 = (R.c1Hi + R.c1Lo) * sLo + L1;
    return Bv + (Q * s + (R.c0Lo + L2));
}

// The short evaluation of the large path of A26 and A50: one-double offset,
// no low parts.
VYR_INLINE F64x4 shortEval(__m128i j, F64x4 sHi, F64x4 sLo) {
    const Rec R = gather(j);
    const F64x4 s = sHi + sLo;
    const F64x4 d = R.dHi - s;
    const F64x4 y0 = rcpSeed(d);
    const F64x4 eps = F64x4(kOne) - d * y0;
    const F64x4 y = y0 + ((y0 * eps) * (F64x4(kOne) + eps)) * (F64x4(kOne) + eps * eps);
    const F64x4 Q = higher(R, s);
    return ((R.c0Hi + R.c1Hi * s) + R.poleScale * y) + s * Q;
}

// The large path: reduction of x with its sign modulo pi/256 (an index
// 0..511 and the remainder of x itself), record index mod 256.
template <bool Full>
VYR_INLINE F64x4 large(F64x4 x) {
    __m128i idx;
    F64x4 rHi, rLo;
    largeReduce_64f(x, idx, rHi, rLo);
    const __m128i j = _mm_and_si128(idx, _mm_set1_epi32(0xFF));
    return Full ? fullEval(j, rHi, rLo) : shortEval(j, rHi, rLo);
}

// ------------------------------------------------------------------ A26, A50
constexpr double kTwoOverPi = f64c(0x3FE45F306DC9C883);  // 0.63661977236758138

template <bool A50>
struct ByHalfPi {
    static constexpr uint64_t kBoundBits = 0x40FF400000000000ull;  // 128000
    // pi/2 in three / four parts; below 128000 n <= 81487 and n times every
    // part but the last is exact.
    static constexpr double P1 = f64c(0x3FF921FB40000000);  // 1.5707962512969971
    static constexpr double P2 = f64c(0x3E74442D00000000);  // 7.5497894158615964e-08
    static constexpr double P3 = A50 ? f64c(0x3CF8469880000000)   // 5.3903025299577648e-15
                                     : f64c(0x3CF8469898CC5170);  // 5.390302858158119e-15
    static constexpr double P4 = f64c(0x3B78CC51701B839A);  // 3.2820035428735005e-22
    // Numerator r (p0 + p1 u + ...), denominator q0 + q1 u + ..., u = r^2.
    static constexpr double p0 = A50 ? f64c(0x3FF0000000000000) : f64c(0x3FF27E949512AA02);
    static constexpr double p1 = A50 ? f64c(0xBFC06B97BF03648A) : f64c(0xBFC079FF5BF6A4DF);
    static constexpr double p2 = A50 ? f64c(0x3F66FC6FE2982A7B) : f64c(0x3F545C936ED9193A);
    static constexpr double p3 = f64c(0xBEDF637DEA7C0B2C);  // A50: -7.483634966612065e-06
    static constexpr double q0 = A50 ? f64c(0x3FF0000000000000) : f64c(0x3FF27E949510E8DE);
    static constexpr double q1 = A50 ? f64c(0xBFDD8B2134D70767) : f64c(0xBFE072E2E400EC37);
    static constexpr double q2 = A50 ? f64c(0x3F97E7B68D9A55F3) : f64c(0x3F92E825CC67D220);
    static constexpr double q3 = f64c(0xBF2B525B10D0A168);  // A50: -0.00020844804422038708
    // A26: p0..p2 = 1.1559034178886809, -0.12872306814578047, 0.0012427749419586368;
    //      q0..q2 = 1.1559034178631502, -0.51402420551256156, 0.018463698006558116.
    // A50: p1, p2 = -0.12828347040957438, 0.0028059182411699891;
    //      q1, q2 = -0.46161680374290487, 0.023344852822068728.

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 a = absBits(x);
        const F64x4 t = trigsimd::nearestPlus(a * F64x4(kTwoOverPi), F64x4(kShifter));
        const F64x4 n = t - F64x4(kShifter);
        F64x4 r = ((a - n * F64x4(P1)) - n * F64x4(P2)) - n * F64x4(P3);
        const F64x4 u = r * r;  // A50: the square of the three-part remainder
        F64x4 num, den;
        if constexpr (A50) {
            r = r - n * F64x4(P4);
            num = r * (((F64x4(p3) * u + F64x4(p2)) * u + F64x4(p1)) * u + F64x4(p0));
            den = ((F64x4(q3) * u + F64x4(q2)) * u + F64x4(q1)) * u + F64x4(q0);
        } else {
            num = r * ((F64x4(p2) * u + F64x4(p1)) * u + F64x4(p0));
            den = (F64x4(q2) * u + F64x4(q1)) * u + F64x4(q0);
        }
        // t shifted left by 62 is nonzero exactly when n is odd.
        const F64x4 oddT = fromBits(shiftLeft<62>(bits(t)));
        const F64x4 odd = _mm256_cmp_pd(oddT, F64x4(0.0), _CMP_NEQ_UQ);
        const F64x4 q = select(odd, den, num) / select(odd, num, den);
        return q ^ (trigsimd::lowBitToSign(t) ^ signOf(x));
    }
    static VYR_INLINE F64x4 slow(F64x4 x) { return large<false>(x); }
};

// ------------------------------------------------------------------ A53
struct Fine {
    // The fast range ends at 2^16, not at 65568: k*P1 must be exact.  P1 has
    // 31 significant bits; for |x| <= 2^16, |k| <= 5340354, and k*P1 fits 53
    // bits for every |k| up to 5340353 and for the even 5340354.
    static constexpr uint64_t kBoundBits = 0x40F0000000000000ull;  // 65536
    static constexpr double k256OverPi = f64c(0x40545F306DC9C883);  // 81.487330863050417
    static constexpr double P1 = f64c(0x3F8921FB54400000);  // 0.012271846302610356
    static constexpr double P2 = f64c(0x3D60B4611A600000);  // 4.7477347705499734e-13
    static constexpr double P3 = f64c(0x3B33198A2E037073);  // 1.5798955068718364e-23

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 t = trigsimd::nearestPlus(x * F64x4(k256OverPi), F64x4(kShifter));
        const F64x4 k = t - F64x4(kShifter);
        const __m128i j = _mm_and_si128(_mm_and_si128(lowWords(t), _mm_set1_epi32(0x1FF)), _mm_set1_epi32(0xFF));
        const F64x4 d = x - k * F64x4(P1);
        const F64x4 h = d - k * F64x4(P2);
        const F64x4 e = (d - h) - k * F64x4(P2);
        const F64x4 l = e - k * F64x4(P3);
        const F64x4 sHi = h + l;
        const F64x4 sLo = l + (h - sHi);
        return fullEval(j, sHi, sLo);
    }
    static VYR_INLINE F64x4 slow(F64x4 x) { return large<true>(x); }
};

// ------------------------------------------------------------------ kernels
template <class M>
struct Kernel : FrameDefaults<Kernel<M>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static constexpr double kBound = f64c(M::kBoundBits);

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const uint32_t flagged = moveMask(cmpGtOQ(absBits(x[0][0]), F64x4(kBound))) |
                                 moveMask(cmpGtOQ(absBits(x[0][1]), F64x4(kBound))) << 4;
        if (__builtin_expect(flagged == 0, 1)) {
            r[0][0] = M::fast(x[0][0]);
            r[0][1] = M::fast(x[0][1]);
            return 0;
        }
        r[0][0] = M::slow(x[0][0]);
        r[0][1] = M::slow(x[0][1]);
        return trigsimd::allOnesExponent(x[0][0]) | trigsimd::allOnesExponent(x[0][1]) << 4;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const double v = x[0];
        if (trigsimd::greaterSignalling(f64bits(bitsOf(v) & 0x7FFFFFFFFFFFFFFFull), kBound)) {
            r[0] = trigsimd::lane0(M::slow(F64x4(v)));
            return (bitsOf(v) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
        }
        r[0] = trigsimd::lane0(M::fast(F64x4(v)));
        return false;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return tanElem_64f(x, r); }
};

}  // namespace tan64

VYR_IMPL(Tan_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<tan64::Kernel<tan64::ByHalfPi<false>>>(pSrc, pDst, len);
}
VYR_IMPL(Tan_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<tan64::Kernel<tan64::ByHalfPi<true>>>(pSrc, pDst, len);
}
VYR_IMPL(Tan_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<tan64::Kernel<tan64::Fine>>(pSrc, pDst, len);
}

}  // namespace vyr
