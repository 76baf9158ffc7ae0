// Operations of the exact elementwise functions, one IEEE operation each.
//
// Add and Mul are written as asm: the compiler treats them as commutative
// and may swap the operands, and when both are NaNs the SSE unit returns
// the first operand's NaN (quieted), which must be the first source's.
#ifndef VYR_ARITH_ELEMENTWISE_H
#define VYR_ARITH_ELEMENTWISE_H

#include <immintrin.h>

#include "kernel/simd.h"

namespace vyr::arith_elementwise {

// r = a + b / a * b with a as the first source operand.
VYR_INLINE float addFirst(float a, float b) {
    float r;
    __asm__("vaddss %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE double addFirst(double a, double b) {
    double r;
    __asm__("vaddsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE float mulFirst(float a, float b) {
    float r;
    __asm__("vmulss %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE double mulFirst(double a, double b) {
    double r;
    __asm__("vmulsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE __m128 addFirst(__m128 a, __m128 b) {
    __m128 r;
    __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE __m256d addFirst(__m256d a, __m256d b) {
    __m256d r;
    __asm__("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE __m128 mulFirst(__m128 a, __m128 b) {
    __m128 r;
    __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
VYR_INLINE __m256d mulFirst(__m256d a, __m256d b) {
    __m256d r;
    __asm__("vmulpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

VYR_INLINE float sub(float a, float b) { return a - b; }
VYR_INLINE double sub(double a, double b) { return a - b; }
VYR_INLINE __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
VYR_INLINE __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }

// Kernels of the aligned-middle frame.
//
// Single precision, two sources: a step is 8 elements in two groups of
// four, each group loaded from both sources (unaligned), computed and
// stored to the aligned destination before the next group is loaded.
template <class Op>
struct Binary32 {
    using T = float;
    static constexpr int NS = 2;
    static constexpr int S = 8;
    static constexpr bool alignOnSource = false;
    VYR_INLINE static float op(float a, float b) { return Op::apply(a, b); }
    VYR_INLINE static void step(const float* const* s, float* d) {
        for (int g = 0; g < 8; g += 4) {
            __m128 a = _mm_loadu_ps(s[0] + g), b = _mm_loadu_ps(s[1] + g);
            _mm_store_ps(d + g, Op::apply(a, b));
        }
    }
};

// Double precision, two sources: a step is 16 elements in four groups of
// four doubles.
template <class Op>
struct Binary64 {
    using T = double;
    static constexpr int NS = 2;
    static constexpr int S = 16;
    static constexpr bool alignOnSource = false;
    VYR_INLINE static double op(double a, double b) { return Op::apply(a, b); }
    VYR_INLINE static void step(const double* const* s, double* d) {
        for (int g = 0; g < 16; g += 4) {
            __m256d a = _mm256_loadu_pd(s[0] + g), b = _mm256_loadu_pd(s[1] + g);
            _mm256_store_pd(d + g, Op::apply(a, b));
        }
    }
};

struct AddOp {
    template <class V> VYR_INLINE static V apply(V a, V b) { return addFirst(a, b); }
};
struct SubOp {
    template <class V> VYR_INLINE static V apply(V a, V b) { return sub(a, b); }
};
struct MulOp {
    template <class V> VYR_INLINE static V apply(V a, V b) { return mulFirst(a, b); }
};

}  // namespace vyr::arith_elementwise

#endif
