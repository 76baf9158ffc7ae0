// Cosine of singles: vyrsCos_32f_A11, _A21, _A24.
//
// Blocks of 16.  A block whose elements all lie within +-10000 takes the
// variant's fast path: x = (n - 1/2)*pi + r with n the integer nearest
// x/pi + 1/2, and cos x = (-1)^n * sin r by an odd polynomial.  A block
// holding a larger element (or an infinity) goes whole through the
// large-argument path, the same in all three variants; its infinities and
// NaNs then get their results from trigSpecialElem_32f.  Tail elements make
// the same choice one by one, with a signalling comparison.
//
// No mode guard: the integer n is taken rounded to nearest whatever the
// caller's rounding, so r stays within the polynomial's interval.
#include "kernel/frame.h"
#include "trig/trig_common.h"
#include "trig/trig_elem.h"
#include "trig/trig_large.h"

namespace vyr {
namespace cos32 {

constexpr float kScreen = f32c(0x461C4000);  // 10000
constexpr float kH = f32c(0x3FC90FDB);       // pi/2, 1.5707964
constexpr float kQ = f32c(0x3EA2F983);       // 1/pi, 0.31830987
constexpr float kK = f32c(0x4B400000);       // 1.5*2^23
constexpr float kHalf = f32c(0x3F000000);    // 0.5

// The first n and m = n - 1/2 of each lane.  m is a multiple of one half
// of magnitude at most 3183.5, so m times a leading part of pi with 8 or 11
// significant bits is exact.
struct Quotient {
    F32x8 m, sign;
};
VYR_INLINE Quotient quotient(F32x8 x) {
    const F32x8 t = trigsimd::nearestPlus((x + F32x8(kH)) * F32x8(kQ), F32x8(kK));
    Quotient q;
    q.sign = trigsimd::lowBitToSign(t);  // set when n is odd
    const F32x8 n = t - F32x8(kK);
    q.m = n - F32x8(kHalf);
    return q;
}

// 11 bits: pi in three singles, degree 5 (relative error about 2^-12.8
// measured).
struct A11 {
    static constexpr float P1 = f32c(0x40490000);  // 3.140625
    static constexpr float P2 = f32c(0x3A7DA000);  // 0.0009675026
    static constexpr float P3 = f32c(0x34222169);  // 1.509958e-07
    static constexpr float C3 = f32c(0xBE2A1DC5);  // -0.16612919
    static constexpr float C5 = f32c(0x3BFAE3C1);  // 0.007656545
    static VYR_INLINE F32x8 fast(F32x8 x) {
        const Quotient q = quotient(x);
        const F32x8 r = ((x - q.m * F32x8(P1)) - q.m * F32x8(P2)) - q.m * F32x8(P3);
        const F32x8 y = r ^ q.sign;
        const F32x8 z = r * r;
        return ((F32x8(C5) * z + F32x8(C3)) * z) * y + y;
    }
};

// 21 bits: pi in four singles, degree 9 (about 2.2 ulp measured).
struct A21 {
    static constexpr float P1 = f32c(0x40490000);  // 3.140625
    static constexpr float P2 = f32c(0x3A7DA000);  // 0.0009675026
    static constexpr float P3 = f32c(0x34222000);  // 1.5099067e-07
    static constexpr float P4 = f32c(0x2CB4611A);  // 5.126688e-12
    static constexpr float C3 = f32c(0xBE2AAAA6);  // -0.1666666
    static constexpr float C5 = f32c(0x3C08876A);  // 0.0083330665
    static constexpr float C7 = f32c(0xB94FB7FF);  // -0.00019809602
    static constexpr float C9 = f32c(0x362EDEF8);  // 2.6057805e-06
    static VYR_INLINE F32x8 fast(F32x8 x) {
        const Quotient q = quotient(x);
        const F32x8 r = (((x - q.m * F32x8(P1)) - q.m * F32x8(P2)) - q.m * F32x8(P3)) - q.m * F32x8(P4);
        const F32x8 y = r ^ q.sign;
        const F32x8 z = r * r;
        const F32x8 p = (((F32x8(C9) * z + F32x8(C7)) * z + F32x8(C5)) * z + F32x8(C3)) * z;
        return p * y + y;
    }
};

// 24 bits (below 0.6 ulp measured): n and m in single, the reduction and
// the polynomial in double;
// P1 has 35 significant bits, so m*P1 is exact in double.
struct A24 {
    static constexpr double P1 = f64c(0x400921FB54440000);  // 3.1415926535846666
    static constexpr double P2 = f64c(0x3D968C234C4C6629);  // 5.126688303189038e-12
    static constexpr double C3 = f64c(0xBFC55554BC836587);  // -0.1666665955042783
    static constexpr double C5 = f64c(0x3F8110ED3804CA96);  // 0.00833306624608569
    static constexpr double C7 = f64c(0xBF29F6FFEEA73463);  // -0.00019809602902257352
    static constexpr double C9 = f64c(0x3EC5DBDF0E4C7DEE);  // 2.605780638722852e-06
    static VYR_INLINE __m128 half(__m128 x, __m128 m) {
        const F64x4 xd = toF64(x), md = toF64(m);
        const F64x4 r = (xd - md * F64x4(P1)) - md * F64x4(P2);
        const F64x4 z = r * r;
        const F64x4 p = (((F64x4(C9) * z + F64x4(C7)) * z + F64x4(C5)) * z + F64x4(C3)) * z;
        return toF32(p * r + r);
    }
    static VYR_INLINE F32x8 fast(F32x8 x) {
        const Quotient q = quotient(x);
        const __m128 lo = half(_mm256_castps256_ps128(x), _mm256_castps256_ps128(q.m));
        const __m128 hi = half(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(q.m, 1));
        const F32x8 s = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
        return s ^ q.sign;
    }
};

template <class V>
struct Kernel : FrameDefaults<Kernel<V>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F32x8 a = x[0][0], b = x[0][1];
        const F32x8 bound(kScreen);
        // Quiet, ordered: infinities are flagged, NaNs are not.
        const uint32_t flagged = moveMask(cmpGtOQ(trigsimd::absBits(a), bound)) |
                                 moveMask(cmpGtOQ(trigsimd::absBits(b), bound)) << 8;
        if (__builtin_expect(flagged == 0, 1)) {
            r[0][0] = V::fast(a);
            r[0][1] = V::fast(b);
            return 0;
        }
        return largeBlock(x[0], r[0]);
    }

    // Out of line, so that the fast path keeps the registers of its own loop.
    static __attribute__((noinline)) uint32_t largeBlock(const VS& x, VS& r) {
        r[0] = cosLargeArg_32f(x[0]);
        r[1] = cosLargeArg_32f(x[1]);
        return trigsimd::allOnesExponent(x[0]) | trigsimd::allOnesExponent(x[1]) << 8;
    }

    static VYR_INLINE bool scalar(const float* x, float* r) {
        const float v = x[0];
        if (trigsimd::greaterSignalling(f32bits(bitsOf(v) & 0x7FFFFFFFu), kScreen)) {
            r[0] = cosLargeArg_32f(v);
            return (bitsOf(v) & 0x7F800000u) == 0x7F800000u;
        }
        r[0] = trigsimd::lane0(V::fast(F32x8(v)));
        return false;
    }

    static VYR_INLINE VyrStatus special(const float* x, float* r) { return trigSpecialElem_32f(x, r); }
};

}  // namespace cos32
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Cos_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<cos32::Kernel<cos32::A11>>(pSrc, pDst, len);
}
VYR_IMPL(Cos_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<cos32::Kernel<cos32::A21>>(pSrc, pDst, len);
}
VYR_IMPL(Cos_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runUnary<cos32::Kernel<cos32::A24>>(pSrc, pDst, len);
}
