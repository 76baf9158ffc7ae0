// Cosine of doubles: vyrsCos_64f_A26, _A50, _A53.
//
// A26: blocks of 16; the fast path on every lane, x = (n - 1/2)*pi + r and
//   cos x = (-1)^n * sin r by an odd polynomial of degree 9; each lane with
//   |x + pi/2| > 2^23 is then recomputed by cosElem_64f's steps, the finite
//   ones of a block together on vector lanes.
// A50: blocks of 16; the same reduction with pi in four parts, degree 15.
//   A block holding a lane with |x + pi/2| > 2^23 goes whole through the
//   large-argument path.
// A53: blocks of 8; x = k*pi/256 + r, cos x from the 512-point table.  A
//   block holding a lane with |x| > 2^16 goes whole through the
//   large-argument path.
//
// After the large-argument path, the lanes whose exponent field is all ones
// get their results from trigSpecialElem_64f (the default NaN and status 19
// for an infinity).  Tail elements make the same choices one by one, with
// signalling comparisons.  No mode guard: the reduction integers are taken
// rounded to nearest under every caller mode (trigsimd::nearestPlus).
#include "kernel/frame.h"
#include "trig/sin_common.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"

namespace vyr {
namespace cos64 {

constexpr double kScreen23 = f64c(0x4160000000000000);  // 2^23
constexpr double kH = f64c(0x3FF921FB54442D18);         // pi/2
constexpr double kQ = f64c(0x3FD45F306DC9C883);         // 1/pi
constexpr double kK = f64c(0x4338000000000000);         // 1.5*2^52
constexpr double kHalf = f64c(0x3FE0000000000000);      // 0.5

// ------------------------------------------------------------------ A26
struct A26 {
    // pi in three parts (23, 21 significant bits and the rest): m is a
    // multiple of one half below 2^22, so m*P1 and m*P2 are exact.
    static constexpr double P1 = f64c(0x400921FB40000000);  // 3.141592502593994
    static constexpr double P2 = f64c(0x3E84442D00000000);  // 1.5099578831723193e-07
    static constexpr double P3 = f64c(0x3D08469898CC5170);  // 1.0780605716316238e-14
    static constexpr double S3 = f64c(0xBFC55554BC836587);  // -0.1666665955042783
    static constexpr double S5 = f64c(0x3F8110ED3804CA96);  // 0.00833306624608569
    static constexpr double S7 = f64c(0xBF29F6FFEEA73463);  // -0.00019809602902257352
    static constexpr double S9 = f64c(0x3EC5DBDF0E4C7DEE);  // 2.605780638722852e-06

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 y = x + F64x4(kH);
        const F64x4 t = trigsimd::nearestPlus(y * F64x4(kQ), F64x4(kK));
        const F64x4 sign = trigsimd::lowBitToSign(t);
        const F64x4 n = t - F64x4(kK);
        const F64x4 m = n - F64x4(kHalf);
        const F64x4 r = ((x - m * F64x4(P1)) - m * F64x4(P2)) - m * F64x4(P3);
        const F64x4 z = r * r;
        const F64x4 p = (((F64x4(S9) * z + F64x4(S7)) * z + F64x4(S5)) * z + F64x4(S3)) * z;
        return (p * r + r) ^ sign;
    }
};

struct KernelA26 : FrameDefaults<KernelA26> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F64x4, 4>;
    using VD = Lanes<F64x4, 4>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // Every lane keeps its fast result unless flagged; the finite flagged
    // lanes are recomputed together by cosElem_64f's steps on vector lanes,
    // the others (the mask returned) one by one by cosElem_64f.
    __attribute__((noinline)) static uint32_t beyondLanes(const VS& x, uint32_t flagged, VD* r) {
        return trigsimd::finiteLanes64<1, 4>(x.v, flagged, r,
                                             [](const __m256d* xv, __m256d (*o)[2]) { cosElemLanes_64f(xv, o[0]); });
    }
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        uint32_t flagged = 0;
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
            const F64x4 y = x[0][k] + F64x4(kH);
            flagged |= moveMask(cmpGtOQ(trigsimd::absBits(y), F64x4(kScreen23))) << (4 * k);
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
        const double v = x[0];
        r[0] = trigsimd::lane0(A26::fast(F64x4(v)));
        const double y = v + kH;
        return trigsimd::greaterSignalling(f64bits(bitsOf(y) & 0x7FFFFFFFFFFFFFFFull), kScreen23);
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return cosElem_64f(x, r); }
};

// ------------------------------------------------------------------ A50
struct A50 {
    // pi in four parts (23, 21, 22 significant bits and the rest).
    static constexpr double P1 = f64c(0x400921FB40000000);  // 3.141592502593994
    static constexpr double P2 = f64c(0x3E84442D00000000);  // 1.5099578831723193e-07
    static constexpr double P3 = f64c(0x3D08469880000000);  // 1.078060505991553e-14
    static constexpr double P4 = f64c(0x3B88CC51701B839A);  // 6.564007085747001e-22
    static constexpr double S3 = f64c(0xBFC55555555554A6);  // -0.1666666666666618
    static constexpr double S5 = f64c(0x3F8111111110A43E);  // 0.008333333333285006
    static constexpr double S7 = f64c(0xBF2A01A019A57845);  // -0.0001984126982489972
    static constexpr double S9 = f64c(0x3EC71DE3801E2CCB);  // 2.7557316579267236e-06
    static constexpr double S11 = f64c(0xBE5AE635403B7259);  // -2.5051878806537562e-08
    static constexpr double S13 = f64c(0x3DE60E677429EF0B);  // 1.6048045711923402e-10
    static constexpr double S15 = f64c(0xBD69F0BA3B75F5AE);  // -7.372688537232164e-13

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 t = trigsimd::nearestPlus((x + F64x4(kH)) * F64x4(kQ), F64x4(kK));
        const F64x4 sign = trigsimd::lowBitToSign(t);
        const F64x4 n = t - F64x4(kK);
        const F64x4 m = n - F64x4(kHalf);
        const F64x4 r = (((x - m * F64x4(P1)) - m * F64x4(P2)) - m * F64x4(P3)) - m * F64x4(P4);
        const F64x4 z = r * r;
        F64x4 p = F64x4(S15) * z + F64x4(S13);
        p = p * z + F64x4(S11);
        p = p * z + F64x4(S9);
        p = p * z + F64x4(S7);
        p = p * z + F64x4(S5);
        p = p * z + F64x4(S3);
        p = p * z;
        return (p * r + r) ^ sign;
    }
};

struct KernelA50 : FrameDefaults<KernelA50> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F64x4, 4>;
    using VD = Lanes<F64x4, 4>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        // The loops unrolled keep the block's four vectors in registers.
        F64x4 y[4];
        uint32_t flagged = 0;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            y[k] = x[0][k] + F64x4(kH);
            flagged |= moveMask(cmpGtOQ(trigsimd::absBits(y[k]), F64x4(kScreen23))) << (4 * k);
        }
        if (__builtin_expect(flagged == 0, 1)) {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) r[0][k] = A50::fast(x[0][k]);
            return 0;
        }
        uint32_t special = 0;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            r[0][k] = cosLargeArg_64f(x[0][k]);
            special |= trigsimd::allOnesExponent(y[k]) << (4 * k);
        }
        return special;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const double v = x[0];
        const double y = v + kH;
        if (trigsimd::greaterSignalling(f64bits(bitsOf(y) & 0x7FFFFFFFFFFFFFFFull), kScreen23)) {
            r[0] = cosLargeArg_64f(v);
            return (bitsOf(y) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
        }
        r[0] = trigsimd::lane0(A50::fast(F64x4(v)));
        return false;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return trigSpecialElem_64f(x, r); }
};

// ------------------------------------------------------------------ A53
struct A53 {
    // The fast range.  k*U1 below must be exact: U1 has 31 significant bits,
    // and for |x| <= 2^16 the nearest k = 256x/pi is at most 5340354, whose
    // product with U1 still fits 53 bits.  Just above 2^16 it no longer does
    // (and the reduction would lose about 13 bits), so larger arguments take
    // the large-argument path.
    static constexpr double kScreen = f64c(0x40F0000000000000);  // 65536
    static constexpr double k256OverPi = f64c(0x40545F306DC9C883);  // 81.48733086305042
    // pi/256 in three parts (31, 32 significant bits and the rest).
    static constexpr double U1 = f64c(0x3F8921FB54400000);  // 0.012271846302610356
    static constexpr double U2 = f64c(0x3D60B4611A600000);  // 4.747734770549973e-13
    static constexpr double U3 = f64c(0x3B33198A2E037073);  // 1.5798955068718364e-23

    static VYR_INLINE F64x4 fast(F64x4 x) {
        const F64x4 t = trigsimd::nearestPlus(x * F64x4(k256OverPi), F64x4(kK));
        const __m128i j = _mm_and_si128(lowWords(t), trigsimd::splat32<0x1FFu>());  // k mod 512
        const F64x4 kd = t - F64x4(kK);
        const F64x4 u = x - kd * F64x4(U1);
        const F64x4 r = u - kd * F64x4(U2);
        const F64x4 rlo = ((u - r) - kd * F64x4(U2)) - kd * F64x4(U3);
        return cosTableEval_64f(j, r, rlo);
    }
};

struct KernelA53 : FrameDefaults<KernelA53> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F64x4 a = x[0][0], b = x[0][1];
        const F64x4 bound(A53::kScreen);
        const uint32_t flagged = moveMask(cmpGtOQ(trigsimd::absBits(a), bound)) |
                                 moveMask(cmpGtOQ(trigsimd::absBits(b), bound)) << 4;
        if (__builtin_expect(flagged == 0, 1)) {
            r[0][0] = A53::fast(a);
            r[0][1] = A53::fast(b);
            return 0;
        }
        r[0][0] = cosLargeArg_64f(a);
        r[0][1] = cosLargeArg_64f(b);
        return trigsimd::allOnesExponent(a) | trigsimd::allOnesExponent(b) << 4;
    }
    static VYR_INLINE bool scalar(const double* x, double* r) {
        const double v = x[0];
        if (trigsimd::greaterSignalling(f64bits(bitsOf(v) & 0x7FFFFFFFFFFFFFFFull), A53::kScreen)) {
            r[0] = cosLargeArg_64f(v);
            return (bitsOf(v) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
        }
        r[0] = trigsimd::lane0(A53::fast(F64x4(v)));
        return false;
    }
    static VYR_INLINE VyrStatus special(const double* x, double* r) { return trigSpecialElem_64f(x, r); }
};

}  // namespace cos64
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Cos_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<cos64::KernelA26>(pSrc, pDst, len);
}
VYR_IMPL(Cos_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<cos64::KernelA50>(pSrc, pDst, len);
}
VYR_IMPL(Cos_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return runUnary<cos64::KernelA53>(pSrc, pDst, len);
}
