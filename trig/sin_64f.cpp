// Sine of doubles: vyrsSin_64f_A26, _A50, _A53.  Blocks of 8 (two vectors
// of four); every path computes sin|x| and flips the sign for negative x,
// so sin(-x) = -sin(x) bit for bit.
//
// A26: x = n*pi + r with pi in three parts, an odd polynomial of degree 9;
//   the lanes with |x| > 2^24 are recomputed by sinElem_64f's steps, the
//   finite ones of a block together on vector lanes.
// A50: the same reduction with pi in four parts, degree 15.  A block with a
//   lane beyond 2^24 goes whole through the large-argument path.
// A53: x = k*pi/256 + r, sin from the 512-point table; a block with a lane
//   beyond 2^16 goes whole through the large-argument path.
//
// After the large-argument path the lanes whose exponent field is all ones
// get their results from trigSpecialElem_64f (the default NaN and status 19
// for an infinity, the quiet NaN for a NaN).  Tail elements make the same
// choices one by one, with signalling comparisons, and use the block code
// on a broadcast element so they get the bits a block would give.  No mode
// guard: the reduction integers are taken rounded to nearest under every
// caller mode (trigsimd::nearestPlus).
#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"

namespace vyr {
namespace sin64 {

constexpr double kShifter = f64c(0x4338000000000000);  // 1.5*2^52
constexpr double kInvPi = f64c(0x3FD45F306DC9C883);    // 0.31830988618379069
constexpr double kBound24 = f64c(0x4170000000000000);  // 2^24

using trigsimd::absBits;
using trigsimd::addFirst;
using trigsimd::mulFirst;
using trigsimd::signOf;

// ------------------------------------------------------------------ A26
struct A26 {
    // pi in three parts (23, 21 significant bits and the rest); n < 2^23
    // below 2^24, so n*P1 and n*P2 are exact.
    static constexpr double P1 = f64c(0x400921FB40000000);  // 3.1415925025939941
    static constexpr double P2 = f64c(0x3E84442D00000000);  // 1.5099578831723193e-07
    static constexpr double P3 = f64c(0x3D08469898CC5170);  // 1.0780605716316238e-14
    static constexpr double C1 = f64c(0xBFC55554BC836587);  // -0.16666659550427829
    static constexpr double C2 = f64c(0x3F8110ED3804CA96);  // 0.0083330662460856901
    static constexpr double C3 = f64c(0xBF29F6FFEEA73463);  // -0.00019809602902257352
    static constexpr double C4 = f64c(0x3EC5DBDF0E4C7DEE);  // 2.605780638722852e-06

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 a = absBits(x);
        const F64x4 t = trigsimd::nearestPlus(a * F64x4(kInvPi), F64x4(kShifter));
        const F64x4 n = t - F64x4(kShifter);
        const F64x4 odd = trigsimd::lowBitToSign(t);
        const F64x4 r = ((a - n * F64x4(P1)) - n * F64x4(P2)) - n * F64x4(P3);
        const F64x4 rs = r ^ odd;  // sin a = (-1)^n sin(a - n pi)
        const F64x4 z = r * r;
        F64x4 p = F64x4(C4) * z + F64x4(C3);
        p = p * z + F64x4(C2);
        p = p * z + F64x4(C1);
        // A NaN argument: p holds |x|'s NaN, which comes back, signed as x.
        return addFirst(mulFirst(p * z, rs), rs) ^ signOf(x);
    }
};

struct KernelA26 : FrameDefaults<KernelA26> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // Every lane keeps its fast result unless flagged; the finite flagged
    // lanes are recomputed together by sinElem_64f's steps on vector lanes,
    // the others one by one by sinElem_64f.
    __attribute__((noinline)) static uint32_t beyondLanes(const VS& x, uint32_t flagged, VD* r) {
        return trigsimd::finiteLanes64<1, 2>(x.v, flagged, r,
                                             [](const __m256d* xv, __m256d (*o)[2]) { sinElemLanes_64f(xv, o[0]); });
    }
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        uint32_t flagged = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 2; ++k) {
            flagged |= moveMask(cmpGtOQ(absBits(x[0][k]), F64x4(kBound24))) << (4 * k);
            r[0][k] = A26::fast(x[0][k]);
        }
        if (__builtin_expect(flagged == 0, 1)) return 0;
        // Through a copy: r itself stays in registers on the path above.
        VD t[1] = {r[0]};
        const uint32_t left = beyondLanes(x[0], flagged, t);
        r[0] = t[0];
        return left;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        r[0] = trigsimd::lane0(A26::fast(F64x4(x[0])));
        return trigsimd::greaterSignalling(f64bits(bitsOf(x[0]) & 0x7FFFFFFFFFFFFFFFull), kBound24);
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return sinElem_64f(x, r); }
};

// ------------------------------------------------------------------ A50
struct A50 {
    // pi in four parts (23, 21, 22 significant bits and the rest).
    static constexpr double P1 = f64c(0x400921FB40000000);  // 3.1415925025939941
    static constexpr double P2 = f64c(0x3E84442D00000000);  // 1.5099578831723193e-07
    static constexpr double P3 = f64c(0x3D08469880000000);  // 1.078060505991553e-14
    static constexpr double P4 = f64c(0x3B88CC51701B839A);  // 6.5640070857470009e-22
    static constexpr double C1 = f64c(0xBFC55555555554A8);  // -0.16666666666666186
    static constexpr double C2 = f64c(0x3F8111111110A573);  // 0.0083333333332855416
    static constexpr double C3 = f64c(0xBF2A01A019A659DD);  // -0.00019841269825056256
    static constexpr double C4 = f64c(0x3EC71DE3806ADD1A);  // 2.7557316600552628e-06
    static constexpr double C5 = f64c(0xBE5AE6355AAA4A53);  // -2.5051880273862881e-08
    static constexpr double C6 = f64c(0x3DE60E6BEE01D83E);  // 1.6048095404959637e-10
    static constexpr double C7 = f64c(0xBD69F1517E9F65F0);  // -7.3733445331106646e-13

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 a = absBits(x);
        const F64x4 t = trigsimd::nearestPlus(a * F64x4(kInvPi), F64x4(kShifter));
        const F64x4 n = t - F64x4(kShifter);
        const F64x4 odd = trigsimd::lowBitToSign(t);
        const F64x4 r = (((a - n * F64x4(P1)) - n * F64x4(P2)) - n * F64x4(P3)) - n * F64x4(P4);
        const F64x4 rs = r ^ odd;
        const F64x4 z = r * r;
        F64x4 p = F64x4(C7) * z + F64x4(C6);
        p = p * z + F64x4(C5);
        p = p * z + F64x4(C4);
        p = p * z + F64x4(C3);
        p = p * z + F64x4(C2);
        p = p * z + F64x4(C1);
        return addFirst(mulFirst(p * z, rs), rs) ^ signOf(x);
    }
};

// The large-argument path of A50 and A53: sin|x| from the reduction modulo
// pi/256 and the table, with the sign of x.
VYR_INLINE F64x4 large(F64x4 x) {
    __m128i j;
    F64x4 rHi, rLo;
    largeReduce_64f(absBits(x), j, rHi, rLo);
    return sinTableEval_64f(j, rHi, rLo) ^ signOf(x);
}

// ------------------------------------------------------------------ A53
struct A53 {
    // The fast range ends at 2^16, not at 65568: k*P1 below must be exact.
    // P1 has 31 significant bits; for |x| <= 2^16, k = 256|x|/pi is at most
    // 5340354, and k*P1 fits 53 bits for every k up to 5340353 and for the
    // even 5340354.  Above 2^16 the product is rounded and the remainder
    // loses about 17 bits, so those arguments take the large-argument path.
    static constexpr double kBound = f64c(0x40F0000000000000);      // 65536
    static constexpr double k256OverPi = f64c(0x40545F306DC9C883);  // 81.487330863050417
    // pi/256 in three parts (31, 32 significant bits and the rest).
    static constexpr double P1 = f64c(0x3F8921FB54400000);  // 0.012271846302610356
    static constexpr double P2 = f64c(0x3D60B4611A600000);  // 4.7477347705499734e-13
    static constexpr double P3 = f64c(0x3B33198A2E037073);  // 1.5798955068718364e-23

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 a = absBits(x);
        const F64x4 t = trigsimd::nearestPlus(a * F64x4(k256OverPi), F64x4(kShifter));
        const __m128i j = _mm_and_si128(lowWords(t), _mm_set1_epi32(0x1FF));  // k mod 512
        const F64x4 k = t - F64x4(kShifter);
        const F64x4 u = a - k * F64x4(P1);
        const F64x4 rHi = u - k * F64x4(P2);
        const F64x4 rLo = ((u - rHi) - k * F64x4(P2)) - k * F64x4(P3);
        return sinTableEval_64f(j, rHi, rLo) ^ signOf(x);
    }
};

// A50 and A53: the whole block takes the large path when one lane is beyond
// the bound; then the lanes with an all-ones exponent are the marked ones.
template <class Fast, uint64_t BoundBits>
struct KernelWhole : FrameDefaults<KernelWhole<Fast, BoundBits>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static constexpr double kBound = f64c(BoundBits);

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const uint32_t flagged = moveMask(cmpGtOQ(absBits(x[0][0]), F64x4(kBound))) |
                                 moveMask(cmpGtOQ(absBits(x[0][1]), F64x4(kBound))) << 4;
        if (__builtin_expect(flagged == 0, 1)) {
            r[0][0] = Fast::fast(x[0][0]);
            r[0][1] = Fast::fast(x[0][1]);
            return 0;
        }
        r[0][0] = large(x[0][0]);
        r[0][1] = large(x[0][1]);
        return trigsimd::allOnesExponent(x[0][0]) | trigsimd::allOnesExponent(x[0][1]) << 4;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const double v = x[0];
        if (trigsimd::greaterSignalling(f64bits(bitsOf(v) & 0x7FFFFFFFFFFFFFFFull), kBound)) {
            r[0] = trigsimd::lane0(large(F64x4(v)));
            return (bitsOf(v) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
        }
        r[0] = trigsimd::lane0(Fast::fast(F64x4(v)));
        return false;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return trigSpecialElem_64f(x, r); }
};

using KernelA50 = KernelWhole<A50, 0x4170000000000000ull>;  // 2^24
using KernelA53 = KernelWhole<A53, 0x40F0000000000000ull>;  // 2^16

}  // namespace sin64

VYR_IMPL(Sin_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<sin64::KernelA26>(pSrc, pDst, len);
}
VYR_IMPL(Sin_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<sin64::KernelA50>(pSrc, pDst, len);
}
VYR_IMPL(Sin_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<sin64::KernelA53>(pSrc, pDst, len);
}

}  // namespace vyr
