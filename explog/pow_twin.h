// Two vectors of lanes carried as one value, so that a method body written
// for F32x8 or F64x4 runs on two independent sets of lanes at once: every
// step is done on the first vector, then on the second, and the two chains
// of dependent operations interleave in the instruction stream.  Each lane
// still goes through exactly the operations it gets alone, in the same
// order, so its result and flags are the same.
#ifndef VYR_EXPLOG_POW_TWIN_H
#define VYR_EXPLOG_POW_TWIN_H

#include "explog/pow_common.h"

namespace vyr {
namespace powc {

template <class T>
struct Twin {
    T a, b;
    VYR_INLINE Twin() = default;
    VYR_INLINE Twin(T x, T y) : a(x), b(y) {}
    // The same constant in every lane of both vectors.
    template <class S>
    VYR_INLINE explicit Twin(S s) : a(T(s)), b(T(s)) {}
};

template <class T> VYR_INLINE Twin<T> operator+(Twin<T> x, Twin<T> y) { return {x.a + y.a, x.b + y.b}; }
template <class T> VYR_INLINE Twin<T> operator-(Twin<T> x, Twin<T> y) { return {x.a - y.a, x.b - y.b}; }
template <class T> VYR_INLINE Twin<T> operator*(Twin<T> x, Twin<T> y) { return {x.a * y.a, x.b * y.b}; }
template <class T> VYR_INLINE Twin<T> operator&(Twin<T> x, Twin<T> y) { return {x.a & y.a, x.b & y.b}; }
template <class T> VYR_INLINE Twin<T> operator|(Twin<T> x, Twin<T> y) { return {x.a | y.a, x.b | y.b}; }

using F32x8x2 = Twin<F32x8>;
using I32x8x2 = Twin<I32x8>;
using F64x4x2 = Twin<F64x4>;
using I32x4x2 = Twin<I32x4>;
using I64x4x2 = Twin<I64x4>;

template <> struct Lane<F32x8x2> {
    using I = I32x8x2;
};
template <> struct Lane<F64x4x2> {
    using I = I32x4x2;
    using U = I64x4x2;
};

// Shifts, compares and bit views, vector by vector.
template <int N, class T> VYR_INLINE Twin<T> sra(Twin<T> x) { return {sra<N>(x.a), sra<N>(x.b)}; }
template <int N, class T> VYR_INLINE Twin<T> srl(Twin<T> x) { return {srl<N>(x.a), srl<N>(x.b)}; }
template <int N, class T> VYR_INLINE Twin<T> sll(Twin<T> x) { return {sll<N>(x.a), sll<N>(x.b)}; }
template <int N, class T> VYR_INLINE Twin<T> sll64(Twin<T> x) { return {sll64<N>(x.a), sll64<N>(x.b)}; }
template <int N, class T> VYR_INLINE Twin<T> srl64(Twin<T> x) { return {srl64<N>(x.a), srl64<N>(x.b)}; }
template <class T> VYR_INLINE Twin<T> gt(Twin<T> x, Twin<T> y) { return {gt(x.a, y.a), gt(x.b, y.b)}; }
VYR_INLINE F64x4x2 gtD(F64x4x2 x, F64x4x2 y) { return {gtD(x.a, y.a), gtD(x.b, y.b)}; }

// Bit views, conversions and blends, vector by vector (at any depth of
// nesting: a twin of twins goes down to its four vectors).
#define VYR_POW_TWIN_UNARY(name)                                               \
    template <class T>                                                         \
    VYR_INLINE auto name(Twin<T> x) {                                          \
        return Twin<decltype(name(x.a))>{name(x.a), name(x.b)};                \
    }
VYR_POW_TWIN_UNARY(ibits)
VYR_POW_TWIN_UNARY(asF)
VYR_POW_TWIN_UNARY(toF)
VYR_POW_TWIN_UNARY(u64)
VYR_POW_TWIN_UNARY(asD)
VYR_POW_TWIN_UNARY(hiw)
VYR_POW_TWIN_UNARY(low)
VYR_POW_TWIN_UNARY(toD)
#undef VYR_POW_TWIN_UNARY
template <class T> VYR_INLINE Twin<T> andBits(Twin<T> f, uint32_t m) { return {andBits(f.a, m), andBits(f.b, m)}; }
template <class T> VYR_INLINE Twin<T> orBits(Twin<T> f, uint32_t m) { return {orBits(f.a, m), orBits(f.b, m)}; }
template <class T> VYR_INLINE Twin<T> andBits(Twin<T> f, uint64_t m) { return {andBits(f.a, m), andBits(f.b, m)}; }
template <class T> VYR_INLINE Twin<T> orBits(Twin<T> f, uint64_t m) { return {orBits(f.a, m), orBits(f.b, m)}; }
template <class M, class T>
VYR_INLINE Twin<T> sel(Twin<M> m, Twin<T> x, Twin<T> y) { return {sel(m.a, x.a, y.a), sel(m.b, x.b, y.b)}; }

// Table reads: the indices of each vector taken out once, as for one.
template <class K>
struct IdxTwin {
    K a, b;
};
template <class T>
VYR_INLINE auto idx(Twin<T> i) { return IdxTwin<decltype(idx(i.a))>{idx(i.a), idx(i.b)}; }
template <int Rows, class K>
VYR_INLINE auto tab(const double (&t)[Rows], const IdxTwin<K>& k) {
    return Twin<decltype(tab(t, k.a))>{tab(t, k.a), tab(t, k.b)};
}
template <int Rows, class T>
VYR_INLINE auto tab(const double (&t)[Rows], Twin<T> i) {
    return Twin<decltype(tab(t, i.a))>{tab(t, i.a), tab(t, i.b)};
}
template <int Rows, class K, class F>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], const IdxTwin<K>& k, Twin<F>& hi, Twin<F>& lo) {
    tab2(t, k.a, hi.a, lo.a);
    tab2(t, k.b, hi.b, lo.b);
}
template <int Rows, class T, class F>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], Twin<T> i, Twin<F>& hi, Twin<F>& lo) {
    tab2(t, i.a, hi.a, lo.a);
    tab2(t, i.b, hi.b, lo.b);
}
template <int Rows, class T>
VYR_INLINE auto tabHi(const powtab::PairD (&t)[Rows], Twin<T> i) {
    return Twin<decltype(tabHi(t, i.a))>{tabHi(t, i.a), tabHi(t, i.b)};
}
using Idx4x2 = IdxTwin<Idx4>;

// Two twins of double vectors side by side (two blocks of eight doubles):
// each step on the four vectors in turn.
template <class T>
using Quad = Twin<Twin<T>>;
using F64x4x4 = Quad<F64x4>;
using I32x4x4 = Quad<I32x4>;
using I64x4x4 = Quad<I64x4>;
template <> struct Lane<F64x4x4> {
    using I = I32x4x4;
    using U = I64x4x4;
};
using Idx4x4 = IdxTwin<Idx4x2>;

}  // namespace powc
}  // namespace vyr

#endif
