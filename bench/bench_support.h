// Shared pieces of the benchmarks: the peers' declarations, input arrays,
// timed loops, loops over the vector peers, and the registration helpers.
// Every family benchmark measures elements per second at 1 Ki (in cache) and
// 1 Mi elements, for this library and for the peers on the same inputs, so
// that the summary can print ratios.
//
// A family registers its groups with the builders below, e.g.
//
//   Unary<float>("exp32", uniformIn(-80, 80))
//       .libm<expf>()
//       .exports<vyrsExp_32f_A11, vyrsExp_32f_A21, vyrsExp_32f_A24>();
//
// which names the benchmarks "exp32/libm", "exp32/vyr_A11", ... (each at
// both sizes, "exp32/libm/1024").  The summary groups by family and size and
// prints each row's speed relative to the row named "libm" of its group.
#ifndef VYR_BENCH_SUPPORT_H
#define VYR_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <math.h>
#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "vyrmtk4.h"

#ifdef VYR_HAVE_SLEEF
#include <sleef.h>
#define VYR_SLEEF(...) __VA_ARGS__
#else
#define VYR_SLEEF(...)
#endif

// libmvec's entry points (glibc's headers declare them only as OpenMP simd
// variants): "c" are the AVX forms, "d" the AVX2 ones; N8 takes eight
// singles, N4 four doubles; "v" is one vector argument, "vv" two.
#ifdef VYR_HAVE_MVEC
#define VYR_MVEC(...) __VA_ARGS__
#define VYR_DECLARE_MVEC_V(fn)                                           \
    __m256 _ZGVcN8v_##fn##f(__m256);                                     \
    __m256 _ZGVdN8v_##fn##f(__m256);                                     \
    __m256d _ZGVcN4v_##fn(__m256d);                                      \
    __m256d _ZGVdN4v_##fn(__m256d);
#define VYR_DECLARE_MVEC_VV(fn)                                          \
    __m256 _ZGVcN8vv_##fn##f(__m256, __m256);                            \
    __m256 _ZGVdN8vv_##fn##f(__m256, __m256);                            \
    __m256d _ZGVcN4vv_##fn(__m256d, __m256d);                            \
    __m256d _ZGVdN4vv_##fn(__m256d, __m256d);
extern "C" {
VYR_DECLARE_MVEC_V(exp)
VYR_DECLARE_MVEC_V(log)
VYR_DECLARE_MVEC_V(log10)
VYR_DECLARE_MVEC_V(log1p)
VYR_DECLARE_MVEC_V(sin)
VYR_DECLARE_MVEC_V(cos)
VYR_DECLARE_MVEC_V(tan)
VYR_DECLARE_MVEC_V(cbrt)
VYR_DECLARE_MVEC_VV(pow)
VYR_DECLARE_MVEC_VV(hypot)
// The joint sine and cosine take vectors of output addresses: 128-bit
// integer vectors for AVX, 256-bit ones for AVX2.
void _ZGVcN8vvv_sincosf(__m256, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i, __m128i);
void _ZGVdN8vvv_sincosf(__m256, __m256i, __m256i, __m256i, __m256i);
void _ZGVcN4vvv_sincos(__m256d, __m128i, __m128i, __m128i, __m128i);
void _ZGVdN4vvv_sincos(__m256d, __m256i, __m256i);
}
#undef VYR_DECLARE_MVEC_V
#undef VYR_DECLARE_MVEC_VV
#else
#define VYR_MVEC(...)
#endif

namespace vyrbench {

constexpr int64_t kSmall = 1 << 10;
constexpr int64_t kLarge = 1 << 20;

// ------------------------------------------------------------ inputs
// Deterministic inputs uniform in [lo, hi] (drawn in double, rounded to T).
template <class T>
std::vector<T> inputs(double lo, double hi, int64_t n, uint64_t seed = 42) {
    std::mt19937_64 rng{seed};
    std::uniform_real_distribution<double> dist{lo, hi};
    std::vector<T> v(size_t(n), T(0));
    for (auto& x : v) x = T(dist(rng));
    return v;
}

// Deterministic inputs of random sign whose magnitude is 10^u, u uniform in
// [e0, e1]: spread evenly over the exponents.
template <class T>
std::vector<T> inputsPow10(double e0, double e1, int64_t n, uint64_t seed = 42) {
    std::mt19937_64 rng{seed};
    std::uniform_real_distribution<double> expo{e0, e1};
    std::vector<T> v(size_t(n), T(0));
    for (auto& x : v) {
        const double m = pow(10.0, expo(rng));
        x = T((rng() & 1) ? -m : m);
    }
    return v;
}

// How a group draws its arguments.
struct Inputs {
    enum Kind { Uniform, SignedPow10, Constant, WithSpecial } kind;
    double lo, hi;  // the range, the range of exponents, or the constant (lo)
    uint64_t seed;
    // WithSpecial: a fraction of the elements, at random places, drawn
    // uniformly from [slo, shi] instead (slo = shi for one special value).
    double slo = 0, shi = 0, fraction = 0;

    template <class T>
    std::vector<T> draw(int64_t n) const {
        switch (kind) {
        case Uniform: return inputs<T>(lo, hi, n, seed);
        case SignedPow10: return inputsPow10<T>(lo, hi, n, seed);
        case Constant: break;
        case WithSpecial: {
            std::vector<T> v = inputs<T>(lo, hi, n, seed);
            std::mt19937_64 rng{seed + 1};
            std::uniform_real_distribution<double> pick{0.0, 1.0}, special{slo, shi};
            for (auto& x : v)
                if (pick(rng) < fraction) x = T(special(rng));
            return v;
        }
        }
        return std::vector<T>(size_t(n), T(lo));
    }
};
inline Inputs uniformIn(double lo, double hi, uint64_t seed = 42) { return {Inputs::Uniform, lo, hi, seed}; }
inline Inputs signedPow10(double e0, double e1, uint64_t seed = 42) { return {Inputs::SignedPow10, e0, e1, seed}; }
inline Inputs constantValue(double v) { return {Inputs::Constant, v, v, 0}; }
// Uniform in [lo, hi] with 5 % of the elements from [slo, shi]: the rows
// that show what special elements (underflows, zeros, ...) cost.
inline Inputs withSpecial(double lo, double hi, double slo, double shi, uint64_t seed = 42) {
    return {Inputs::WithSpecial, lo, hi, seed, slo, shi, 0.05};
}

// The trigonometric families' two ranges: ordinary arguments (|x| <= 1e4)
// and huge ones (|x| from 1e5 to 1e22, evenly over the exponents).
inline Inputs trigOrdinary() { return uniformIn(-1e4, 1e4); }
inline Inputs trigHuge() { return signedPow10(5.0, 22.0); }

// ------------------------------------------------------------ timed loops
// Times body(src, dst, n) over fixed inputs; items are elements.
template <class T, class Body>
void timeUnary(benchmark::State& state, const std::vector<T>& src, Body body) {
    const int32_t n = int32_t(src.size());
    std::vector<T> dst(src.size(), T(0));
    for (auto _ : state) {
        body(src.data(), dst.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Times body(a, b, dst, n).
template <class T, class Body>
void timeBinary(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b, Body body) {
    const int32_t n = int32_t(a.size());
    std::vector<T> dst(a.size(), T(0));
    for (auto _ : state) {
        body(a.data(), b.data(), dst.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Times body(src, dst1, dst2, n): two results per element.
template <class T, class Body>
void timeTwoOut(benchmark::State& state, const std::vector<T>& src, Body body) {
    const int32_t n = int32_t(src.size());
    std::vector<T> d1(src.size(), T(0)), d2(src.size(), T(0));
    for (auto _ : state) {
        body(src.data(), d1.data(), d2.data(), n);
        benchmark::DoNotOptimize(d1.data());
        benchmark::DoNotOptimize(d2.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Runs body(src, dst, n) over the state's range with inputs in [lo, hi].
template <class T, class Body>
void run(benchmark::State& state, T lo, T hi, Body body) {
    timeUnary<T>(state, inputs<T>(double(lo), double(hi), state.range(0)), body);
}

// Runs body(a, b, dst, n) with a in [lo1, hi1] and b in [lo2, hi2].
template <class T, class Body>
void run2(benchmark::State& state, T lo1, T hi1, T lo2, T hi2, Body body) {
    const int64_t n = state.range(0);
    timeBinary<T>(state, inputs<T>(double(lo1), double(hi1), n, 42), inputs<T>(double(lo2), double(hi2), n, 43),
                  body);
}

// ------------------------------------------------------------ peers' loops
// A scalar libm function over the array.
template <class T, class F>
void scalarLoop(F f, const T* s, T* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = f(s[i]);
}
template <class T, class F>
void scalarLoop2(F f, const T* a, const T* b, T* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
}

// The 256-bit vector of T.
template <class T>
struct Avx;
template <>
struct Avx<float> {
    using V = __m256;
    static constexpr int kLanes = 8;
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
};
template <>
struct Avx<double> {
    using V = __m256d;
    static constexpr int kLanes = 4;
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
};

// A libmvec / SLEEF vector function over the array; the last elements go
// one at a time in an otherwise zero vector.
template <class T, class F>
void vecLoop(F f, const T* s, T* d, int32_t n) {
    using A = Avx<T>;
    int32_t i = 0;
    for (; i + A::kLanes <= n; i += A::kLanes) A::store(d + i, f(A::load(s + i)));
    for (; i < n; ++i) {
        alignas(32) T t[A::kLanes] = {s[i]};
        A::store(t, f(A::load(t)));
        d[i] = t[0];
    }
}
// The same for functions of two vectors.
template <class T, class F>
void vecLoop2(F f, const T* a, const T* b, T* d, int32_t n) {
    using A = Avx<T>;
    int32_t i = 0;
    for (; i + A::kLanes <= n; i += A::kLanes) A::store(d + i, f(A::load(a + i), A::load(b + i)));
    for (; i < n; ++i) {
        alignas(32) T s[A::kLanes] = {a[i]}, t[A::kLanes] = {b[i]};
        A::store(s, f(A::load(s), A::load(t)));
        d[i] = s[0];
    }
}
template <class F>
void vecLoop8(F f, const float* s, float* d, int32_t n) {
    vecLoop<float>(f, s, d, n);
}
template <class F>
void vecLoop4(F f, const double* s, double* d, int32_t n) {
    vecLoop<double>(f, s, d, n);
}

// glibc's joint sine and cosine of one element.
inline void scalarSinCos(float x, float* s, float* c) { sincosf(x, s, c); }
inline void scalarSinCos(double x, double* s, double* c) { sincos(x, s, c); }
template <class T>
void scalarSinCosLoop(const T* s, T* a, T* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) scalarSinCos(s[i], a + i, b + i);
}

// A vector function returning both results as a pair of vectors (SLEEF's
// joint sine and cosine); the last elements take glibc's scalar function.
template <class T, class F>
void vecPairLoop(F f, const T* s, T* a, T* b, int32_t n) {
    using A = Avx<T>;
    int32_t i = 0;
    for (; i + A::kLanes <= n; i += A::kLanes) {
        const auto r = f(A::load(s + i));
        A::store(a + i, r.x);
        A::store(b + i, r.y);
    }
    for (; i < n; ++i) scalarSinCos(s[i], a + i, b + i);
}

#ifdef VYR_HAVE_MVEC
// Vectors of the addresses p, p+1, ... (two per 128-bit, four per 256-bit).
template <class T>
__m128i addr2(T* p) { return _mm_set_epi64x(int64_t(p + 1), int64_t(p)); }
template <class T>
__m256i addr4(T* p) { return _mm256_set_epi64x(int64_t(p + 3), int64_t(p + 2), int64_t(p + 1), int64_t(p)); }

// libmvec's joint sine and cosine (AVX or AVX2 form) over the array.
inline void mvecSinCos(bool avx2, const float* s, float* ds, float* dc, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        float *ps = ds + i, *pc = dc + i;
        if (avx2)
            _ZGVdN8vvv_sincosf(x, addr4(ps), addr4(ps + 4), addr4(pc), addr4(pc + 4));
        else
            _ZGVcN8vvv_sincosf(x, addr2(ps), addr2(ps + 2), addr2(ps + 4), addr2(ps + 6), addr2(pc),
                               addr2(pc + 2), addr2(pc + 4), addr2(pc + 6));
    }
    for (; i < n; ++i) scalarSinCos(s[i], ds + i, dc + i);
}
inline void mvecSinCos(bool avx2, const double* s, double* ds, double* dc, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(s + i);
        double *ps = ds + i, *pc = dc + i;
        if (avx2)
            _ZGVdN4vvv_sincos(x, addr4(ps), addr4(pc));
        else
            _ZGVcN4vvv_sincos(x, addr2(ps), addr2(ps + 2), addr2(pc), addr2(pc + 2));
    }
    for (; i < n; ++i) scalarSinCos(s[i], ds + i, dc + i);
}
#endif

// ------------------------------------------------------------ registration
// Registers fn(state) as "name" at both sizes.
template <class Fn>
benchmark::internal::Benchmark* registerSizes(const std::string& name, Fn fn) {
    return benchmark::RegisterBenchmark(name.c_str(), fn)->Arg(kSmall)->Arg(kLarge);
}

// The accuracy suffixes of the three exports of a function.
template <class T>
const char* accuracyName(int k) {
    static const char* const names32[] = {"A11", "A21", "A24"};
    static const char* const names64[] = {"A26", "A50", "A53"};
    return sizeof(T) == 4 ? names32[k] : names64[k];
}

template <class T>
using UnaryExport = VyrStatus (*)(const T*, T*, int32_t);
template <class T>
using BinaryExport = VyrStatus (*)(const T*, const T*, T*, int32_t);
template <class T>
using TwoOutExport = VyrStatus (*)(const T*, T*, T*, int32_t);

// One group of benchmarks ("family"): every row on the same inputs, named
// "family/impl".  The functions are template arguments, so that every loop
// calls its function directly.  In each kind of group below, libm<f>() is
// glibc's scalar function in a loop (the group's base), vyr<f>("A24") an
// export of this library ("vyr_A24"), vec<f>(impl) a vector peer, and
// add(impl, body) any other loop over the arrays; the base adds the three
// exports of one precision and libmvec's two forms.
template <class T, class Group>
class GroupBase {
public:
    template <auto F0, auto F1, auto F2>
    Group& exports() {
        return self().template vyr<F0>(accuracyName<T>(0)).template vyr<F1>(accuracyName<T>(1)).template vyr<F2>(
            accuracyName<T>(2));
    }
    template <auto Avx1, auto Avx2>
    Group& mvec() {
        return self().template vec<Avx1>("mvec_avx").template vec<Avx2>("mvec_avx2");
    }

protected:
    explicit GroupBase(std::string family) : family_(std::move(family)) {}
    template <class Timed>
    Group& registerRow(const std::string& impl, Timed timed) {
        registerSizes(family_ + "/" + impl, timed);
        return self();
    }

private:
    Group& self() { return static_cast<Group&>(*this); }
    std::string family_;
};

// Functions of one array.
template <class T>
class Unary : public GroupBase<T, Unary<T>> {
public:
    Unary(std::string family, Inputs in) : GroupBase<T, Unary<T>>(std::move(family)), in_(in) {}

    template <class Body>
    Unary& add(const std::string& impl, Body body) {
        const Inputs in = in_;
        return this->registerRow(
            impl, [in, body](benchmark::State& st) { timeUnary<T>(st, in.draw<T>(st.range(0)), body); });
    }
    template <T (*F)(T)>
    Unary& libm() {
        return add("libm", [](const T* s, T* d, int32_t n) { scalarLoop<T>(F, s, d, n); });
    }
    template <UnaryExport<T> F>
    Unary& vyr(const char* accuracy) {
        return add(std::string("vyr_") + accuracy, [](const T* s, T* d, int32_t n) { F(s, d, n); });
    }
    template <auto F>
    Unary& vec(const char* impl) {
        return add(impl, [](const T* s, T* d, int32_t n) { vecLoop<T>([](auto v) { return F(v); }, s, d, n); });
    }

private:
    Inputs in_;
};

// Functions of two arrays, a drawn from `a`, b from `b`.
template <class T>
class Binary : public GroupBase<T, Binary<T>> {
public:
    Binary(std::string family, Inputs a, Inputs b) : GroupBase<T, Binary<T>>(std::move(family)), a_(a), b_(b) {}

    template <class Body>
    Binary& add(const std::string& impl, Body body) {
        const Inputs a = a_, b = b_;
        return this->registerRow(impl, [a, b, body](benchmark::State& st) {
            timeBinary<T>(st, a.draw<T>(st.range(0)), b.draw<T>(st.range(0)), body);
        });
    }
    template <T (*F)(T, T)>
    Binary& libm() {
        return add("libm", [](const T* a, const T* b, T* d, int32_t n) { scalarLoop2<T>(F, a, b, d, n); });
    }
    template <BinaryExport<T> F>
    Binary& vyr(const char* accuracy) {
        return add(std::string("vyr_") + accuracy, [](const T* a, const T* b, T* d, int32_t n) { F(a, b, d, n); });
    }
    template <auto F>
    Binary& vec(const char* impl) {
        return add(impl, [](const T* a, const T* b, T* d, int32_t n) {
            vecLoop2<T>([](auto u, auto v) { return F(u, v); }, a, b, d, n);
        });
    }

private:
    Inputs a_, b_;
};

// Functions with two results per element (sine and cosine).  vecPair<f> is
// a vector peer returning a pair of vectors.
template <class T>
class TwoOut : public GroupBase<T, TwoOut<T>> {
public:
    TwoOut(std::string family, Inputs in) : GroupBase<T, TwoOut<T>>(std::move(family)), in_(in) {}

    template <class Body>
    TwoOut& add(const std::string& impl, Body body) {
        const Inputs in = in_;
        return this->registerRow(
            impl, [in, body](benchmark::State& st) { timeTwoOut<T>(st, in.draw<T>(st.range(0)), body); });
    }
    template <TwoOutExport<T> F>
    TwoOut& vyr(const char* accuracy) {
        return add(std::string("vyr_") + accuracy, [](const T* s, T* a, T* b, int32_t n) { F(s, a, b, n); });
    }
    template <auto F>
    TwoOut& vecPair(const char* impl) {
        return add(impl,
                   [](const T* s, T* a, T* b, int32_t n) { vecPairLoop<T>([](auto v) { return F(v); }, s, a, b, n); });
    }
#ifdef VYR_HAVE_MVEC
    // libmvec's joint sine and cosine, AVX and AVX2 forms.
    TwoOut& mvecSinCos() {
        return add("mvec_avx", [](const T* s, T* a, T* b, int32_t n) { vyrbench::mvecSinCos(false, s, a, b, n); })
            .add("mvec_avx2", [](const T* s, T* a, T* b, int32_t n) { vyrbench::mvecSinCos(true, s, a, b, n); });
    }
#endif

private:
    Inputs in_;
};

}  // namespace vyrbench

// The groups g32 and g64 of a one-output trigonometric function on the
// inputs `in` (fn: sin, cos or tan, Fn its name in the exports): libm, the
// exports of every accuracy, libmvec's two forms and SLEEF's u35 and u10.
#define VYR_TRIG_GROUPS(fn, Fn, g32, g64, in)                                                           \
    do {                                                                                                \
        vyrbench::Unary<float> s_(g32, in);                                                             \
        s_.libm<fn##f>().exports<vyrs##Fn##_32f_A11, vyrs##Fn##_32f_A21, vyrs##Fn##_32f_A24>();         \
        VYR_MVEC(s_.mvec<_ZGVcN8v_##fn##f, _ZGVdN8v_##fn##f>());                                        \
        VYR_SLEEF(s_.vec<Sleef_##fn##f8_u35avx>("sleef_u35").vec<Sleef_##fn##f8_u10avx>("sleef_u10"));  \
        vyrbench::Unary<double> d_(g64, in);                                                            \
        d_.libm<fn>().exports<vyrs##Fn##_64f_A26, vyrs##Fn##_64f_A50, vyrs##Fn##_64f_A53>();            \
        VYR_MVEC(d_.mvec<_ZGVcN4v_##fn, _ZGVdN4v_##fn>());                                              \
        VYR_SLEEF(d_.vec<Sleef_##fn##d4_u35avx>("sleef_u35").vec<Sleef_##fn##d4_u10avx>("sleef_u10"));  \
    } while (0)

// Registers a benchmark function at both sizes.
#define VYR_BENCH(fn) BENCHMARK(fn)->Arg(vyrbench::kSmall)->Arg(vyrbench::kLarge)

#endif
