// Pieces shared by the complex arithmetic kernels: operations whose operand
// order is kept, x87 steps, and the de-interleaving shuffles.
#ifndef VYR_COMPLEX_ARITH_CARITH_COMMON_H
#define VYR_COMPLEX_ARITH_CARITH_COMMON_H

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "kernel/fpguard.h"
#include "kernel/frame.h"
#include "kernel/simd.h"
#include "vyr_types.h"

namespace vyr::carith {

// ------------------------------------------------------------ mode guard
// The magnitude and argument methods carry exact heads and small tails
// (split remainders, residuals of a square root, low parts of a quotient,
// products of four denominators) that can lie in the subnormal range for
// operands that are normal numbers.  With the caller's denormals-are-zero
// on, those tails would be taken as zero, and the results lose up to all
// of their bits, so their guard clears it along with the rounding control
// and flush-to-zero: MXCSR under the mask 0xE040 is made 0 (rounding to
// nearest, no flush, subnormal operands as they are), the x87 control word
// under 0xF00 is made X87Target when one is given, and each is restored at
// exit only if it had to be changed.  A caller without denormals-are-zero
// sees exactly the MXCSR guard of the other families.
template <int32_t X87Target = kNoX87>
using ExactTailGuard = VyrFpModeGuard<0x0000, X87Target, 0xE040u>;

// ------------------------------------------------------------ ordered ops
// When both operands of an SSE addition or multiplication are NaNs the first
// source's NaN comes out.  The compiler treats the intrinsics as commutative
// and may swap their operands, so where a method names the NaN that passes,
// the operation is written as asm with the first operand first.
#define VYR_CARITH_ORDERED(name, insn, T)                          \
    VYR_INLINE T name(T a, T b) {                                  \
        T r;                                                       \
        __asm__(insn " %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));   \
        return r;                                                  \
    }
VYR_CARITH_ORDERED(addFirst, "vaddps", __m128)
VYR_CARITH_ORDERED(addFirst, "vaddps", __m256)
VYR_CARITH_ORDERED(addFirst, "vaddpd", __m128d)
VYR_CARITH_ORDERED(addFirst, "vaddpd", __m256d)
VYR_CARITH_ORDERED(addFirst, "vaddss", float)
VYR_CARITH_ORDERED(addFirst, "vaddsd", double)
VYR_CARITH_ORDERED(mulFirst, "vmulps", __m128)
VYR_CARITH_ORDERED(mulFirst, "vmulps", __m256)
VYR_CARITH_ORDERED(mulFirst, "vmulpd", __m128d)
VYR_CARITH_ORDERED(mulFirst, "vmulpd", __m256d)
VYR_CARITH_ORDERED(mulFirst, "vmulss", float)
VYR_CARITH_ORDERED(mulFirst, "vmulsd", double)
#undef VYR_CARITH_ORDERED

// ------------------------------------------------------------ x87 steps
// Each loads its operands into the x87 unit, computes there under the
// x87 control word in force, and stores the result rounded to the
// destination type.  The register stack is left as found.

// atan2(y, x) by FPATAN (st1 = y, st0 = x), over the full quadrant range
// with the C99 special values of atan2.  A signalling NaN raises the x87
// invalid flag when it is loaded.
VYR_INLINE float x87Atan2(float y, float x) {
    float r;
    __asm__ volatile("flds %1\n\tflds %2\n\tfpatan\n\tfstps %0" : "=m"(r) : "m"(y), "m"(x));
    return r;
}
VYR_INLINE double x87Atan2(double y, double x) {
    double r;
    __asm__ volatile("fldl %1\n\tfldl %2\n\tfpatan\n\tfstpl %0" : "=m"(r) : "m"(y), "m"(x));
    return r;
}

// sqrt(re^2 + im^2): the squares and their sum in the x87 unit, whose wide
// exponent range holds them, then FSQRT; rounded to single at the store.
VYR_INLINE float x87Modulus(float re, float im) {
    float r;
    __asm__ volatile(
        "flds %1\n\tfmul %%st(0), %%st\n\t"
        "flds %2\n\tfmul %%st(0), %%st\n\t"
        "faddp\n\tfsqrt\n\tfstps %0"
        : "=m"(r) : "m"(re), "m"(im));
    return r;
}

// v[0] v[1] ... v[7], multiplied in this order in the x87 unit and stored
// as a single.  Eight single factors neither overflow nor underflow in the
// extended exponent range; only the store can.
VYR_INLINE float x87Product8(const float* v) {
    float r;
    __asm__ volatile(
        "flds (%1)\n\tfmuls 4(%1)\n\tfmuls 8(%1)\n\tfmuls 12(%1)\n\t"
        "fmuls 16(%1)\n\tfmuls 20(%1)\n\tfmuls 24(%1)\n\tfmuls 28(%1)\n\t"
        "fstps %0"
        : "=m"(r) : "r"(v), "m"(*reinterpret_cast<const float(*)[8]>(v)));
    return r;
}

// ((re im)^2)^2 in the x87 unit, stored as a single.
VYR_INLINE float x87FourthPower(float re, float im) {
    float r;
    __asm__ volatile(
        "flds %1\n\tfmuls %2\n\tfmul %%st(0), %%st\n\tfmul %%st(0), %%st\n\tfstps %0"
        : "=m"(r) : "m"(re), "m"(im));
    return r;
}

// ------------------------------------------------------------ shuffles
// Eight single complex elements held as two vectors of four (memory order)
// into a vector of real parts and one of imaginary parts, in element order.
VYR_INLINE void split8(__m256 v0, __m256 v1, __m256* re, __m256* im) {
    const __m256 lo = _mm256_permute2f128_ps(v0, v1, 0x20);  // e0 e1 | e4 e5
    const __m256 hi = _mm256_permute2f128_ps(v0, v1, 0x31);  // e2 e3 | e6 e7
    *re = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    *im = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}
// The inverse: real and imaginary parts back into memory order.
VYR_INLINE void join8(__m256 re, __m256 im, __m256* v0, __m256* v1) {
    const __m256 a = _mm256_unpacklo_ps(re, im);  // e0 e1 | e4 e5
    const __m256 b = _mm256_unpackhi_ps(re, im);  // e2 e3 | e6 e7
    *v0 = _mm256_permute2f128_ps(a, b, 0x20);
    *v1 = _mm256_permute2f128_ps(a, b, 0x31);
}
// Four double complex elements (two vectors of two) into real and
// imaginary parts in element order, and back.
VYR_INLINE void split4(__m256d v0, __m256d v1, __m256d* re, __m256d* im) {
    const __m256d lo = _mm256_permute2f128_pd(v0, v1, 0x20);  // e0 | e2
    const __m256d hi = _mm256_permute2f128_pd(v0, v1, 0x31);  // e1 | e3
    *re = _mm256_unpacklo_pd(lo, hi);
    *im = _mm256_unpackhi_pd(lo, hi);
}
VYR_INLINE void join4(__m256d re, __m256d im, __m256d* v0, __m256d* v1) {
    const __m256d a = _mm256_unpacklo_pd(re, im);  // e0 | e2
    const __m256d b = _mm256_unpackhi_pd(re, im);  // e1 | e3
    *v0 = _mm256_permute2f128_pd(a, b, 0x20);
    *v1 = _mm256_permute2f128_pd(a, b, 0x31);
}

VYR_INLINE void splitParts(__m256 v0, __m256 v1, __m256* re, __m256* im) { split8(v0, v1, re, im); }
VYR_INLINE void splitParts(__m256d v0, __m256d v1, __m256d* re, __m256d* im) { split4(v0, v1, re, im); }
VYR_INLINE void joinParts(__m256 re, __m256 im, __m256* v0, __m256* v1) { join8(re, im, v0, v1); }
VYR_INLINE void joinParts(__m256d re, __m256d im, __m256d* v0, __m256d* v1) { join4(re, im, v0, v1); }

// ------------------------------------------------------------ MulByConj
// The textbook product by the conjugate on separated parts, each operation
// one rounding under the MXCSR guard: q1 = ar br, q2 = ai bi, q3 = ai br,
// q4 = ar bi; (q1 + q2, q3 - q4).  The conjugate is never formed: its sign
// lives in the choice of sum and difference.  The factor from pSrc1 comes
// first in each product (asm keeps the order, which decides the NaN of
// two).  T is the element type, F its vector of one register and Block the
// elements of a block (one register of parts).
template <class V>
VYR_INLINE void mulByConjParts(V ar, V ai, V br, V bi, V* re, V* im) {
    *re = addFirst(mulFirst(ar, br), mulFirst(ai, bi));
    *im = mulFirst(ai, br) - mulFirst(ar, bi);
}

template <class T, class F, int Block>
struct MulByConjPlain : FrameDefaults<MulByConjPlain<T, F, Block>> {
    using TS = T;
    using TD = T;
    static constexpr int NS = 2, ND = 1, B = Block;
    using VS = Lanes<F, 2>;
    using VD = Lanes<F, 2>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        decltype(F::v) ar, ai, br, bi, re, im, v0, v1;
        splitParts(x[0][0], x[0][1], &ar, &ai);
        splitParts(x[1][0], x[1][1], &br, &bi);
        mulByConjParts(ar, ai, br, bi, &re, &im);
        joinParts(re, im, &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        return 0;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        mulByConjParts(x[0].re, x[0].im, x[1].re, x[1].im, &r->re, &r->im);
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS*, const TS*, TD*) { return vyrOk; }
};

// ------------------------------------------------------------ Conj
// The sign bit of every imaginary part flipped by an XOR with Mask (the
// pattern of one 16-byte group: the imaginary sign bits it holds), applied
// to each half of a block's register; no other bit changes and no flag is
// raised.  Block and TailKind are each function's own (blocks of four
// single elements with the filled last block; blocks of two double
// elements and an odd last one alone, which needs T to fill a group).
template <class T, class F, int Block, Tail TailKind, const uint64_t* Mask>
struct ConjBlocks : FrameDefaults<ConjBlocks<T, F, Block, TailKind, Mask>> {
    using TS = T;
    using TD = T;
    static constexpr int NS = 1, ND = 1, B = Block;
    using VS = Lanes<F, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = TailKind;
    VYR_INLINE static __m128d flip(__m128d v) { return _mm_xor_pd(v, _mm_load_pd(reinterpret_cast<const double*>(Mask))); }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m256d v = bitsAsPd(x[0][0]);
        const __m128d lo = flip(_mm256_castpd256_pd128(v));
        const __m128d hi = flip(_mm256_extractf128_pd(v, 1));
        r[0][0] = pdAs(_mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1), x[0][0]);
        return 0;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        if constexpr (TailKind == Tail::ElementLoop) {
            static_assert(sizeof(T) == 16, "one element fills a group");
            _mm_storeu_pd(&r->re, flip(_mm_loadu_pd(&x->re)));
        }
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS*, TD*) { return vyrOk; }

  private:
    VYR_INLINE static __m256d bitsAsPd(__m256 v) { return _mm256_castps_pd(v); }
    VYR_INLINE static __m256d bitsAsPd(__m256d v) { return v; }
    VYR_INLINE static __m256 pdAs(__m256d v, __m256) { return _mm256_castpd_ps(v); }
    VYR_INLINE static __m256d pdAs(__m256d v, __m256d) { return v; }
};

// Broadcast bit patterns.
VYR_INLINE __m256 bc32(uint32_t b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(b))); }
VYR_INLINE __m256d bc64(uint64_t b) { return _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(b))); }

}  // namespace vyr::carith

#endif
