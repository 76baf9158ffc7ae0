// Joint sine and cosine of doubles: vyrsSinCos_64f_A26, _A50, _A53.
//
// A26, A50 (blocks of 8): n, the integer nearest x/pi; the sine is
//   (-1)^n sin(x - n pi), the cosine -+(-1)^n sin(x - m pi) with the
//   half-integer m = n +- 1/2 on the side of the remainder, one odd
//   polynomial (degree 9 / 15) for both.  Fast range |x| <= 2^23.  Beyond
//   it A26 recomputes such lanes by sinCosElem_64f's steps (the finite ones
//   of a block together on vector lanes); A50 computes the
//   whole block by the large-argument reduction and the table.
// A53 (blocks of 4): x = k*pi/256 + r, both functions from the 512-point
//   table of sin and cos at j*pi/256 (the cosine from the entry a quarter
//   turn on), sharing one pair of short polynomials.  Fast range
//   |x| <= 2^16; beyond it the block takes the large-argument reduction and
//   the same reconstruction.
//
// After the large-argument path the lanes with an all-ones exponent field
// get both results from sinCosElem_64f (the default NaN and status 19 for an
// infinity, the quiet NaN for a NaN).  Tail elements choose one by one, with
// signalling comparisons, and run the block code on a broadcast element.
// No mode guard: the reduction integers are taken rounded to nearest under
// every caller mode (trigsimd::nearestPlus).
#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"

namespace vyr {
namespace sincos64 {

constexpr double kShifter = f64c(0x4338000000000000);  // 1.5*2^52
constexpr double kInvPi = f64c(0x3FD45F306DC9C883);    // 0.31830988618379069
constexpr double kHalf = f64c(0x3FE0000000000000);     // 0.5
constexpr double kBound23 = f64c(0x4160000000000000);  // 2^23

using trigsimd::absBits;
using trigsimd::signOf;

struct Pair {
    F64x4 s, c;
};

// ------------------------------------------------------------------ A26, A50
// Pi in NPieces pieces (23, 21[, 22] significant bits and the rest: m is a
// multiple of 1/2 below 2^23, so every product but the last is exact) and
// the odd polynomial r + r^3 q(r^2) with q of Deg coefficients.
template <int NPieces, int Deg>
VYR_INLINE Pair fastByPi(F64x4 x, const double* P, const double* C) {
    const F64x4 t = trigsimd::nearestPlus(x * F64x4(kInvPi), F64x4(kShifter));
    const F64x4 n = t - F64x4(kShifter);
    const F64x4 sn = trigsimd::lowBitToSign(t);
    const F64x4 r2 = (x - n * F64x4(P[0])) - n * F64x4(P[1]);
    const F64x4 sr = signOf(r2);
    const F64x4 m = n + (F64x4(kHalf) | sr);  // n + 1/2 on the side of r2
    F64x4 rs = r2 - n * F64x4(P[2]);
    F64x4 rc = ((x - m * F64x4(P[0])) - m * F64x4(P[1])) - m * F64x4(P[2]);
    if constexpr (NPieces == 4) {
        rs = rs - n * F64x4(P[3]);
        rc = rc - m * F64x4(P[3]);
    }
    auto poly = [C](F64x4 v) {
        const F64x4 z = v * v;
        F64x4 q = F64x4(C[Deg - 1]);
        _Pragma("GCC unroll 8") for (int i = Deg - 2; i >= 0; --i) q = q * z + F64x4(C[i]);
        return ((q * z) * v) + v;
    };
    const F64x4 notSr = sr ^ F64x4::fromBits(0x8000000000000000ull);
    return {poly(rs) ^ sn, poly(rc) ^ (sn ^ notSr)};
}

struct A26 {
    static constexpr double P[3] = {
        f64c(0x400921FB40000000),  // 3.1415925025939941
        f64c(0x3E84442D00000000),  // 1.5099578831723193e-07
        f64c(0x3D08469898CC5170),  // 1.0780605716316238e-14
    };
    static constexpr double C[4] = {
        f64c(0xBFC55554BC836587),  // -0.16666659550427829
        f64c(0x3F8110ED3804CA96),  // 0.0083330662460856901
        f64c(0xBF29F6FFEEA73463),  // -0.00019809602902257352
        f64c(0x3EC5DBDF0E4C7DEE),  // 2.605780638722852e-06
    };
    static VYR_INLINE Pair fast(F64x4 x) { return fastByPi<3, 4>(x, P, C); }
};

struct A50 {
    static constexpr double P[4] = {
        f64c(0x400921FB40000000),  // 3.1415925025939941
        f64c(0x3E84442D00000000),  // 1.5099578831723193e-07
        f64c(0x3D08469880000000),  // 1.078060505991553e-14
        f64c(0x3B88CC51701B839A),  // 6.5640070857470009e-22
    };
    static constexpr double C[7] = {
        f64c(0xBFC55555555554A8),  // -0.16666666666666186
        f64c(0x3F8111111110A573),  // 0.0083333333332855416
        f64c(0xBF2A01A019A659DD),  // -0.00019841269825056256
        f64c(0x3EC71DE3806ADD1A),  // 2.7557316600552628e-06
        f64c(0xBE5AE6355AAA4A53),  // -2.5051880273862881e-08
        f64c(0x3DE60E6BEE01D83E),  // 1.6048095404959637e-10
        f64c(0xBD69F1517E9F65F0),  // -7.3733445331106646e-13
    };
    static VYR_INLINE Pair fast(F64x4 x) { return fastByPi<4, 7>(x, P, C); }
};

// ------------------------------------------------------------------ the table method
namespace table {

// The fast range ends at 2^16, not at 65568: k*Q1 must be exact.  Q1 has 31
// significant bits; for |x| <= 2^16, |k| <= 5340354, and k*Q1 fits 53 bits
// for every |k| up to 5340353 and for the even 5340354.  Above 2^16 the
// product is rounded and the remainder would lose about 17 bits.
constexpr double kBound = f64c(0x40F0000000000000);      // 65536
constexpr double k256OverPi = f64c(0x40545F306DC9C883);  // 81.487330863050417
constexpr double Q1 = f64c(0x3F8921FB54400000);  // 0.012271846302610356 (31 significant bits)
constexpr double Q2 = f64c(0x3D60B4611A600000);  // 4.7477347705499734e-13
constexpr double Q3 = f64c(0x3B33198A2E037073);  // 1.5798955068718364e-23
// sin r - r = r^3 (S1 + S2 r^2); cos r - 1 = r^2 (C1 + C2 r^2 + C3 r^4).
constexpr double S1 = f64c(0xBFC5555555554448);  // -0.1666666666665455
constexpr double S2 = f64c(0x3F81110FABB3551C);  // 0.0083333229326095146
constexpr double C1 = f64c(0xBFE0000000000000);  // -0.5
constexpr double C2 = f64c(0x3FA5555555554CCF);  // 0.041666666666651524
constexpr double C3 = f64c(0xBF56C16AB163B2D7);  // -0.0013888875887985619

// Fields {cosRest, cosPow2, sinHi, sinLo} of four rows, one per lane.
struct Rows {
    F64x4 T0, T1, T2, T3;
};
VYR_INLINE Rows rows(__m128i j) {
    alignas(16) int32_t idx[4];
    storeIdx<512>(j, idx);
    const double (*t)[4] = sinCosPiOver256Table_64f;
    const __m256d r0 = _mm256_load_pd(t[idx[0]]), r1 = _mm256_load_pd(t[idx[1]]);
    const __m256d r2 = _mm256_load_pd(t[idx[2]]), r3 = _mm256_load_pd(t[idx[3]]);
    const __m256d a = _mm256_unpacklo_pd(r0, r1), b = _mm256_unpackhi_pd(r0, r1);
    const __m256d c = _mm256_unpacklo_pd(r2, r3), d = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(a, c, 0x20), _mm256_permute2f128_pd(b, d, 0x20),
            _mm256_permute2f128_pd(a, c, 0x31), _mm256_permute2f128_pd(b, d, 0x31)};
}

// sin and cos of (j*pi/256 + r + rLo): the table terms of the sine
// evaluation, summed in one order for the sine and another for the cosine.
VYR_INLINE Pair reconstruct(__m128i j, F64x4 r, F64x4 rLo) {
    const F64x4 z = r * r;
    const F64x4 ps = ((F64x4(S2) * z + F64x4(S1)) * z) * r;
    const F64x4 pc = ((F64x4(C3) * z + F64x4(C2)) * z + F64x4(C1)) * z;
    auto terms = [&](const Rows& R, F64x4& v, F64x4& a, F64x4& e1, F64x4& e2) {
        const F64x4 CB = R.T0 + R.T1;  // cos of the table angle
        const F64x4 t3 = rLo * (CB - r * R.T2) + R.T3;
        a = ps * CB + t3;
        const F64x4 rT1 = r * R.T1;  // exact: T1 is zero or a power of two
        const F64x4 u = R.T2 + rT1;
        v = R.T0 * r + u;
        e1 = (R.T2 - u) + rT1;
        e2 = (u - v) + R.T0 * r;
    };
    const Rows Rs = rows(j);
    const Rows Rc = rows(_mm_and_si128(_mm_add_epi32(j, _mm_set1_epi32(128)), _mm_set1_epi32(0x1FF)));
    F64x4 v, a, e1, e2;
    terms(Rs, v, a, e1, e2);
    const F64x4 s = v + (((a + e2) + e1) + pc * Rs.T2);
    terms(Rc, v, a, e1, e2);
    const F64x4 c = v + (((a + e2) + pc * Rc.T2) + e1);
    return {s, c};
}

VYR_INLINE Pair fast(F64x4 x) {
    const F64x4 t = trigsimd::nearestPlus(x * F64x4(k256OverPi), F64x4(kShifter));
    const __m128i j = _mm_and_si128(lowWords(t), _mm_set1_epi32(0x1FF));  // k mod 512, also k < 0
    const F64x4 k = t - F64x4(kShifter);
    const F64x4 w = x - k * F64x4(Q1);
    const F64x4 r = w - k * F64x4(Q2);
    const F64x4 rLo = ((w - r) - k * F64x4(Q2)) - k * F64x4(Q3);
    return reconstruct(j, r, rLo);
}

// The reduction of x with its sign (the table's sine fields are odd and its
// cosine fields even under j -> 512 - j, so this is the reduction of |x|
// with the sine negated).
VYR_INLINE Pair large(F64x4 x) {
    __m128i j;
    F64x4 rHi, rLo;
    largeReduce_64f(x, j, rHi, rLo);
    return reconstruct(j, rHi, rLo);
}

}  // namespace table

struct A53 {
    static VYR_INLINE Pair fast(F64x4 x) { return table::fast(x); }
};

// ------------------------------------------------------------------ kernels
template <class K, int NV>
struct Base : FrameDefaults<K> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 2, B = 4 * NV;
    using VS = Lanes<F64x4, NV>;
    using VD = Lanes<F64x4, NV>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static VYR_INLINE VyrStatus special(const double* x, double* s, double* c) { return sinCosElem_64f(x, s, c); }
};

VYR_INLINE uint32_t beyond(F64x4 x, double bound) { return moveMask(cmpGtOQ(absBits(x), F64x4(bound))); }
VYR_INLINE bool beyond(double x, double bound) {
    return trigsimd::greaterSignalling(f64bits(bitsOf(x) & 0x7FFFFFFFFFFFFFFFull), bound);
}
VYR_INLINE bool allOnesExponent(double x) { return (bitsOf(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }

// A26: the fast path on every lane; the finite lanes beyond 2^23 are
// recomputed together by sinCosElem_64f's steps on vector lanes, the
// infinities one by one by sinCosElem_64f.
struct KernelA26 : Base<KernelA26, 2> {
    __attribute__((noinline)) static uint32_t beyondLanes(const VS& x, uint32_t flagged, VD* r) {
        return trigsimd::finiteLanes64<2, 2>(
            x.v, flagged, r, [](const __m256d* xv, __m256d (*o)[2]) { sinCosElemLanes_64f(xv, o[0], o[1]); });
    }
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        uint32_t flagged = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 2; ++k) {
            const Pair p = A26::fast(x[0][k]);
            r[0][k] = p.s;
            r[1][k] = p.c;
            flagged |= beyond(x[0][k], kBound23) << (4 * k);
        }
        if (__builtin_expect(flagged == 0, 1)) return 0;
        // Through a copy: r itself stays in registers on the path above.
        VD t[2] = {r[0], r[1]};
        const uint32_t left = beyondLanes(x[0], flagged, t);
        r[0] = t[0];
        r[1] = t[1];
        return left;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const Pair p = A26::fast(F64x4(x[0]));
        r[0] = trigsimd::lane0(p.s);
        r[1] = trigsimd::lane0(p.c);
        return beyond(x[0], kBound23);
    }
};

// A50, A53: a block with a lane beyond the bound takes the large path whole;
// then the lanes with an all-ones exponent go to sinCosElem_64f.
template <class Fast, int NV, uint64_t BoundBits>
struct KernelWhole : Base<KernelWhole<Fast, NV, BoundBits>, NV> {
    using VS = Lanes<F64x4, NV>;
    using VD = Lanes<F64x4, NV>;
    static constexpr double kBound = f64c(BoundBits);
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        uint32_t flagged = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) flagged |= beyond(x[0][k], kBound) << (4 * k);
        if (__builtin_expect(flagged == 0, 1)) {
            _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) {
                const Pair p = Fast::fast(x[0][k]);
                r[0][k] = p.s;
                r[1][k] = p.c;
            }
            return 0;
        }
        uint32_t special = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) {
            const Pair p = table::large(x[0][k]);
            r[0][k] = p.s;
            r[1][k] = p.c;
            special |= trigsimd::allOnesExponent(x[0][k]) << (4 * k);
        }
        return special;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const double v = x[0];
        const bool big = beyond(v, kBound);
        const Pair p = big ? table::large(F64x4(v)) : Fast::fast(F64x4(v));
        r[0] = trigsimd::lane0(p.s);
        r[1] = trigsimd::lane0(p.c);
        return big && allOnesExponent(v);
    }
};

using KernelA50 = KernelWhole<A50, 2, 0x4160000000000000ull>;  // 2^23
using KernelA53 = KernelWhole<A53, 1, 0x40F0000000000000ull>;  // 2^16

}  // namespace sincos64

VYR_IMPL(SinCos_64f_A26)(const double* pSrc, double* pDstSin, double* pDstCos, int32_t len) {
    return runTwoOut<sincos64::KernelA26>(pSrc, pDstSin, pDstCos, len);
}
VYR_IMPL(SinCos_64f_A50)(const double* pSrc, double* pDstSin, double* pDstCos, int32_t len) {
    return runTwoOut<sincos64::KernelA50>(pSrc, pDstSin, pDstCos, len);
}
VYR_IMPL(SinCos_64f_A53)(const double* pSrc, double* pDstSin, double* pDstCos, int32_t len) {
    return runTwoOut<sincos64::KernelA53>(pSrc, pDstSin, pDstCos, len);
}

}  // namespace vyr
