// N vectors treated as one value: every operator and helper applies the
// one-vector operation to each of the N vectors in turn, so that a formula
// written once over a value type V runs, with Multi<F32x8, N> or
// Multi<F64x4, N>, as N independent chains whose steps the processor can
// overlap.  Each lane of each vector gets exactly the operations of the
// one-vector form, in the same order and with the same operand order, so
// its result bits and the flags it raises are those of the one-vector form.
#ifndef VYR_INVTRIG_MULTI_H
#define VYR_INVTRIG_MULTI_H

#include "invtrig/invtrig_common.h"

namespace vyr {
namespace invtrig {

template <class V>
struct ScalarOf;
template <>
struct ScalarOf<F32x8> {
    using type = float;
};
template <>
struct ScalarOf<F64x4> {
    using type = double;
};

template <class V, int N>
struct Multi {
    using Scalar = typename ScalarOf<V>::type;
    V v[N];
    VYR_INLINE Multi() = default;
    VYR_INLINE explicit Multi(Scalar c) {
        const V b(c);
        _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g) v[g] = b;
    }
    template <class B>
    VYR_INLINE static Multi fromBits(B bits) {
        Multi r;
        const V b = V::fromBits(bits);
        _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g) r.v[g] = b;
        return r;
    }
    VYR_INLINE V& operator[](int g) { return v[g]; }
    VYR_INLINE const V& operator[](int g) const { return v[g]; }
};

// The one-vector forms of the helpers the formulas use that simd.h names
// differently, so that a formula reads the same for V and Multi<V, N>.
VYR_INLINE F32x8 minOf(F32x8 a, F32x8 b) { return _mm256_min_ps(a, b); }
VYR_INLINE F64x4 minOf(F64x4 a, F64x4 b) { return _mm256_min_pd(a, b); }
VYR_INLINE F32x8 rsqrtOf(F32x8 a) { return rsqrtEstimate(a); }
VYR_INLINE F32x8 rcpOf(F32x8 a) { return rcpEstimate(a); }

#define VYR_MULTI_EACH _Pragma("GCC unroll 8") for (int g = 0; g < N; ++g)
#define VYR_MULTI_BINARY(name, expr)                                 \
    template <class V, int N>                                        \
    VYR_INLINE Multi<V, N> name(const Multi<V, N>& a, const Multi<V, N>& b) { \
        Multi<V, N> r;                                               \
        VYR_MULTI_EACH r.v[g] = expr;                                \
        return r;                                                    \
    }
#define VYR_MULTI_UNARY(name, expr)                 \
    template <class V, int N>                       \
    VYR_INLINE Multi<V, N> name(const Multi<V, N>& a) { \
        Multi<V, N> r;                              \
        VYR_MULTI_EACH r.v[g] = expr;               \
        return r;                                   \
    }

VYR_MULTI_BINARY(operator+, a.v[g] + b.v[g])
VYR_MULTI_BINARY(operator-, a.v[g] - b.v[g])
VYR_MULTI_BINARY(operator*, a.v[g] * b.v[g])
VYR_MULTI_BINARY(operator&, a.v[g] & b.v[g])
VYR_MULTI_BINARY(operator|, a.v[g] | b.v[g])
VYR_MULTI_BINARY(operator^, a.v[g] ^ b.v[g])
VYR_MULTI_BINARY(andNot, andNot(a.v[g], b.v[g]))
VYR_MULTI_BINARY(mulFirst, mulFirst(a.v[g], b.v[g]))
VYR_MULTI_BINARY(addFirst, addFirst(a.v[g], b.v[g]))
VYR_MULTI_BINARY(minOf, minOf(a.v[g], b.v[g]))
VYR_MULTI_BINARY(cmpNltUQ, cmpNltUQ(a.v[g], b.v[g]))
VYR_MULTI_BINARY(cmpLeOQ, cmpLeOQ(a.v[g], b.v[g]))
VYR_MULTI_UNARY(signOf, signOf(a.v[g]))
VYR_MULTI_UNARY(absOf, absOf(a.v[g]))
VYR_MULTI_UNARY(negAbs, negAbs(a.v[g]))
VYR_MULTI_UNARY(negativeMask, negativeMask(a.v[g]))
VYR_MULTI_UNARY(sqrt, sqrt(a.v[g]))
VYR_MULTI_UNARY(rsqrtOf, rsqrtOf(a.v[g]))
VYR_MULTI_UNARY(rcpOf, rcpOf(a.v[g]))
VYR_MULTI_UNARY(rsqrtSeed, rsqrtSeed(a.v[g]))

template <class V, int N>
VYR_INLINE Multi<V, N> select(const Multi<V, N>& m, const Multi<V, N>& b, const Multi<V, N>& a) {
    Multi<V, N> r;
    VYR_MULTI_EACH r.v[g] = select(m.v[g], b.v[g], a.v[g]);
    return r;
}

#undef VYR_MULTI_UNARY
#undef VYR_MULTI_BINARY
#undef VYR_MULTI_EACH

// The one-block step of a kernel K whose K::computeGroupOf<G> computes G
// blocks side by side: the block alone, as a group of one, so that a block
// gets the same operations whether it is computed alone or in a group.
template <class K>
VYR_INLINE uint32_t computeAlone(const typename K::VS* x, typename K::VD* r) {
    uint32_t m;
    K::template computeGroupOf<1>(x, r, &m);
    return m;
}

}  // namespace invtrig
}  // namespace vyr

#endif
