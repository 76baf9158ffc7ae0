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

VYR_INLINE I32x8x2 ibits(F32x8x2 f) { return {ibits(f.a), ibits(f.b)}; }
VYR_INLINE F32x8x2 asF(I32x8x2 i) { return {asF(i.a), asF(i.b)}; }
VYR_INLINE F32x8x2 toF(I32x8x2 i) { return {toF(i.a), toF(i.b)}; }
VYR_INLINE F32x8x2 andBits(F32x8x2 f, uint32_t m) { return {andBits(f.a, m), andBits(f.b, m)}; }
VYR_INLINE F32x8x2 orBits(F32x8x2 f, uint32_t m) { return {orBits(f.a, m), orBits(f.b, m)}; }
VYR_INLINE F32x8x2 sel(I32x8x2 m, F32x8x2 x, F32x8x2 y) { return {sel(m.a, x.a, y.a), sel(m.b, x.b, y.b)}; }

VYR_INLINE I64x4x2 u64(F64x4x2 d) { return {u64(d.a), u64(d.b)}; }
VYR_INLINE F64x4x2 asD(I64x4x2 i) { return {asD(i.a), asD(i.b)}; }
VYR_INLINE I32x4x2 hiw(F64x4x2 d) { return {hiw(d.a), hiw(d.b)}; }
VYR_INLINE I32x4x2 low(F64x4x2 d) { return {low(d.a), low(d.b)}; }
VYR_INLINE F64x4x2 toD(I32x4x2 i) { return {toD(i.a), toD(i.b)}; }
VYR_INLINE F64x4x2 andBits(F64x4x2 f, uint64_t m) { return {andBits(f.a, m), andBits(f.b, m)}; }
VYR_INLINE F64x4x2 orBits(F64x4x2 f, uint64_t m) { return {orBits(f.a, m), orBits(f.b, m)}; }
VYR_INLINE F64x4x2 sel(F64x4x2 m, F64x4x2 x, F64x4x2 y) { return {sel(m.a, x.a, y.a), sel(m.b, x.b, y.b)}; }

// Table reads: the indices of each vector taken out once, as for one.
struct Idx4x2 {
    Idx4 a, b;
};
VYR_INLINE Idx4x2 idx(I32x4x2 i) { return {idx(i.a), idx(i.b)}; }
template <int Rows>
VYR_INLINE F64x4x2 tab(const double (&t)[Rows], const Idx4x2& k) { return {tab(t, k.a), tab(t, k.b)}; }
template <int Rows>
VYR_INLINE F64x4x2 tab(const double (&t)[Rows], I32x4x2 i) { return {tab(t, i.a), tab(t, i.b)}; }
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], const Idx4x2& k, F64x4x2& hi, F64x4x2& lo) {
    tab2(t, k.a, hi.a, lo.a);
    tab2(t, k.b, hi.b, lo.b);
}
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], I32x4x2 i, F64x4x2& hi, F64x4x2& lo) {
    tab2(t, i.a, hi.a, lo.a);
    tab2(t, i.b, hi.b, lo.b);
}
template <int Rows>
VYR_INLINE F64x4x2 tabHi(const powtab::PairD (&t)[Rows], I32x4x2 i) { return {tabHi(t, i.a), tabHi(t, i.b)}; }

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
VYR_INLINE I64x4x4 u64(F64x4x4 d) { return {u64(d.a), u64(d.b)}; }
VYR_INLINE F64x4x4 asD(I64x4x4 i) { return {asD(i.a), asD(i.b)}; }
VYR_INLINE I32x4x4 hiw(F64x4x4 d) { return {hiw(d.a), hiw(d.b)}; }
VYR_INLINE I32x4x4 low(F64x4x4 d) { return {low(d.a), low(d.b)}; }
VYR_INLINE F64x4x4 toD(I32x4x4 i) { return {toD(i.a), toD(i.b)}; }
VYR_INLINE F64x4x4 andBits(F64x4x4 f, uint64_t m) { return {andBits(f.a, m), andBits(f.b, m)}; }
VYR_INLINE F64x4x4 orBits(F64x4x4 f, uint64_t m) { return {orBits(f.a, m), orBits(f.b, m)}; }
struct Idx4x4 {
    Idx4x2 a, b;
};
VYR_INLINE F64x4x4 sel(F64x4x4 m, F64x4x4 x, F64x4x4 y) { return {sel(m.a, x.a, y.a), sel(m.b, x.b, y.b)}; }
VYR_INLINE Idx4x4 idx(I32x4x4 i) { return {idx(i.a), idx(i.b)}; }
template <int Rows>
VYR_INLINE F64x4x4 tab(const double (&t)[Rows], const Idx4x4& k) { return {tab(t, k.a), tab(t, k.b)}; }
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], const Idx4x4& k, F64x4x4& hi, F64x4x4& lo) {
    tab2(t, k.a, hi.a, lo.a);
    tab2(t, k.b, hi.b, lo.b);
}
template <int Rows>
VYR_INLINE void tab2(const powtab::PairD (&t)[Rows], I32x4x4 i, F64x4x4& hi, F64x4x4& lo) {
    tab2(t, i.a, hi.a, lo.a);
    tab2(t, i.b, hi.b, lo.b);
}
template <int Rows>
VYR_INLINE F64x4x4 tabHi(const powtab::PairD (&t)[Rows], I32x4x4 i) { return {tabHi(t, i.a), tabHi(t, i.b)}; }

}  // namespace powc
}  // namespace vyr

#endif
