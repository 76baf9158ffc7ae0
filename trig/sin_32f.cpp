// Sine of singles: vyrsSin_32f_A11, _A21, _A24.  Blocks of 16 (two vectors
// of eight).
//
// Fast path (|x| <= 10000): x = n*pi + r with n found in single precision;
// A11 and A21 reduce and evaluate an odd polynomial (degree 5, 9) in single
// precision, A24 reduces with pi in two double parts and evaluates degree 9
// in double, rounding once.  sin x = (-1)^n sin r, the sign of x applied
// last.
//
// A block with a lane beyond 10000 (an infinity included) is computed whole
// by the large-argument path sinLargeArg_32f; then its lanes with an
// all-ones exponent field get their results from trigSpecialElem_32f (the
// default NaN and status 19 for an infinity, the quiet NaN for a NaN).  Tail
// elements make the same choice one by one with a signalling comparison and
// run the block code on a broadcast element.  No mode guard.
#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"

namespace vyr {
namespace sin32 {

constexpr float kBound = f32c(0x461C4000);    // 10000
constexpr float kInvPi = f32c(0x3EA2F983);    // 0.318309873
constexpr float kShifter = f32c(0x4B400000);  // 1.5*2^23

using trigsimd::absBits;
using trigsimd::addFirst;
using trigsimd::mulFirst;
using trigsimd::signOf;

// n (as a single) and its parity moved to the sign position; n <= 3183 in
// the fast range.
struct Count {
    F32x8 n, odd;
};
VYR_INLINE Count count(F32x8 a) {
    const F32x8 t = trigsimd::nearestPlus(a * F32x8(kInvPi), F32x8(kShifter));
    return {t - F32x8(kShifter), trigsimd::lowBitToSign(t)};
}

struct A11 {
    // pi in three parts; the first two have 8 and 11 significant bits, so
    // their products with n are exact.
    static constexpr float P1 = f32c(0x40490000);  // 3.140625
    static constexpr float P2 = f32c(0x3A7DA000);  // 0.000967502594
    static constexpr float P3 = f32c(0x34222169);  // 1.50995803e-07
    static constexpr float C1 = f32c(0xBE2A1DC5);  // -0.166129187
    static constexpr float C2 = f32c(0x3BFAE3C1);  // 0.00765654491

    static VYR_INLINE F32x8 fast(F32x8 x) {
        const F32x8 a = absBits(x);
        const Count c = count(a);
        const F32x8 r = ((a - c.n * F32x8(P1)) - c.n * F32x8(P2)) - c.n * F32x8(P3);
        const F32x8 q = r * r;
        const F32x8 p = (F32x8(C2) * q + F32x8(C1)) * q;
        const F32x8 rs = r ^ c.odd;
        // A NaN argument: p holds |x|'s NaN, which comes back, signed as x.
        return addFirst(mulFirst(p, rs), rs) ^ signOf(x);
    }
};

struct A21 {
    // pi in four parts (8, 11, 14 significant bits and the rest).
    static constexpr float P1 = f32c(0x40490000);  // 3.140625
    static constexpr float P2 = f32c(0x3A7DA000);  // 0.000967502594
    static constexpr float P3 = f32c(0x34222000);  // 1.50990672e-07
    static constexpr float P4 = f32c(0x2CB4611A);  // 5.12668814e-12
    static constexpr float C1 = f32c(0xBE2AAAA6);  // -0.166666597
    static constexpr float C2 = f32c(0x3C08876A);  // 0.00833306648
    static constexpr float C3 = f32c(0xB94FB7FF);  // -0.000198096022
    static constexpr float C4 = f32c(0x362EDEF8);  // 2.60578054e-06

    static VYR_INLINE F32x8 fast(F32x8 x) {
        const F32x8 a = absBits(x);
        const Count c = count(a);
        const F32x8 r = (((a - c.n * F32x8(P1)) - c.n * F32x8(P2)) - c.n * F32x8(P3)) - c.n * F32x8(P4);
        const F32x8 q = r * r;
        const F32x8 p = (((F32x8(C4) * q + F32x8(C3)) * q + F32x8(C2)) * q + F32x8(C1)) * q;
        const F32x8 rs = r ^ c.odd;
        return addFirst(mulFirst(p, rs), rs) ^ signOf(x);
    }
};

struct A24 {
    // pi in two double parts; the first has 35 significant bits, exact times n.
    static constexpr double P1 = f64c(0x400921FB54440000);  // 3.1415926535846666
    static constexpr double P2 = f64c(0x3D968C234C4C6629);  // 5.1266883031890378e-12
    static constexpr double C1 = f64c(0xBFC55554BC836587);  // -0.16666659550427829
    static constexpr double C2 = f64c(0x3F8110ED3804CA96);  // 0.0083330662460856901
    static constexpr double C3 = f64c(0xBF29F6FFEEA73463);  // -0.00019809602902257352
    static constexpr double C4 = f64c(0x3EC5DBDF0E4C7DEE);  // 2.605780638722852e-06

    static VYR_INLINE __m128 half(__m128 a, __m128 n) {
        const F64x4 A = toF64(a), N = toF64(n);  // exact widenings
        const F64x4 r = (A - N * F64x4(P1)) - N * F64x4(P2);
        const F64x4 q = r * r;
        const F64x4 p = (((F64x4(C4) * q + F64x4(C3)) * q + F64x4(C2)) * q + F64x4(C1)) * q;
        return toF32(p * r + r);
    }
    static VYR_INLINE F32x8 fast(F32x8 x) {
        const F32x8 a = absBits(x);
        const Count c = count(a);
        const __m128 lo = half(_mm256_castps256_ps128(a), _mm256_castps256_ps128(c.n));
        const __m128 hi = half(_mm256_extractf128_ps(a, 1), _mm256_extractf128_ps(c.n, 1));
        const F32x8 y = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
        return y ^ (c.odd ^ signOf(x));
    }
};

template <class Fast>
struct Kernel : FrameDefaults<Kernel<Fast>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const uint32_t flagged = moveMask(cmpGtOQ(absBits(x[0][0]), F32x8(kBound))) |
                                 moveMask(cmpGtOQ(absBits(x[0][1]), F32x8(kBound))) << 8;
        if (__builtin_expect(flagged == 0, 1)) {
            r[0][0] = Fast::fast(x[0][0]);
            r[0][1] = Fast::fast(x[0][1]);
            return 0;
        }
        r[0][0] = sinLargeArg_32f(x[0][0]);
        r[0][1] = sinLargeArg_32f(x[0][1]);
        return trigsimd::allOnesExponent(x[0][0]) | trigsimd::allOnesExponent(x[0][1]) << 8;
    }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const float v = x[0];
        if (trigsimd::greaterSignalling(f32bits(bitsOf(v) & 0x7FFFFFFFu), kBound)) {
            r[0] = sinLargeArg_32f(v);
            return (bitsOf(v) & 0x7F800000u) == 0x7F800000u;
        }
        r[0] = trigsimd::lane0(Fast::fast(F32x8(v)));
        return false;
    }
    static VYR_INLINE VyrStatus special(const float* x, float* r) { return trigSpecialElem_32f(x, r); }
};

}  // namespace sin32

VYR_IMPL(Sin_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<sin32::Kernel<sin32::A11>>(pSrc, pDst, len);
}
VYR_IMPL(Sin_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<sin32::Kernel<sin32::A21>>(pSrc, pDst, len);
}
VYR_IMPL(Sin_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<sin32::Kernel<sin32::A24>>(pSrc, pDst, len);
}

}  // namespace vyr
