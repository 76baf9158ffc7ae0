// Hypotenuse: the element step shared by the single- and double-precision
// functions (each function passes its own copy of the seed table).
//
// The step scales its arguments by a power of two so that nothing overflows
// or underflows, forms the sum of squares as two parts from Dekker splits,
// takes the square root by three Goldschmidt steps from an 11-bit seed and
// one correction with the exact residual, and scales back.
#ifndef VYR_ARITH_HYPOT_COMMON_H
#define VYR_ARITH_HYPOT_COMMON_H

#include <stdint.h>

#include "arith/hypot_tables.h"
#include "kernel/frame.h"
#include "kernel/table_index.h"

namespace vyr::hypot {

// The seeds 1/sqrt((1 + j/256) 2^p) and the constants of the element step.
struct HypotElemBlock {
    rootsTables::HypotSeeds seeds;
    uint64_t zero;      // 0.0
    uint64_t half;      // 0.5
    uint64_t one;       // 1.0
    uint64_t two;       // 2.0
    uint64_t splitter;  // 134217729.0 = 2^27 + 1
};

#define VYR_HYPOT_ELEM_BLOCK                                                              \
    {                                                                                     \
        rootsTables::kHypotSeeds, 0x0000000000000000ull, 0x3FE0000000000000ull,           \
            0x3FF0000000000000ull, 0x4000000000000000ull, 0x41A0000002000000ull           \
    }

// Lanes of b where the mask lane's sign bit is set, else a.  Written as the
// instruction itself: under -fsignaling-nans g++ rewrites the intrinsic as
// a conditional on a float compare and then as per-lane branches.
VYR_INLINE F32x8 blend(F32x8 mask, F32x8 b, F32x8 a) {
    __m256 r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v), "x"(mask.v));
    return r;
}
VYR_INLINE F64x4 blend(F64x4 mask, F64x4 b, F64x4 a) {
    __m256d r;
    __asm__("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(a.v), "x"(b.v), "x"(mask.v));
    return r;
}

VYR_INLINE double pow2(int32_t k) { return f64bits(uint64_t(1023 + k) << 52); }
VYR_INLINE uint32_t biasedExp(double v) { return uint32_t(bitsOf(v) >> 52) & 0x7FFu; }

// hypotSpecialElem_32f (Single, on the widened inputs; the caller rounds
// the result to single) and hypotSpecialElem_64f.
template <bool Single>
__attribute__((noinline)) double hypotElem(double x, double y, const HypotElemBlock& c) {
    const bool xSpecial = biasedExp(x) == 0x7FF, ySpecial = biasedExp(y) == 0x7FF;
    const uint64_t absMask = 0x7FFFFFFFFFFFFFFFull, inf = 0x7FF0000000000000ull;
    if (xSpecial) {
        if (ySpecial) {
            // An infinity beats a NaN; two NaNs give the NaN of x.
            if ((bitsOf(x) & absMask) == inf) return x * x;
            if ((bitsOf(y) & absMask) == inf) return y * y;
            return x * y;
        }
        return x * x;
    }
    if (ySpecial) return y * y;
    if ((bitsOf(x) & absMask) == 0 && (bitsOf(y) & absMask) == 0) return f64bits(c.zero);

    const double ax = f64bits(bitsOf(x) & absMask), ay = f64bits(bitsOf(y) & absMask);
    const double big = ax >= ay ? ax : ay, small = ax >= ay ? ay : ax;
    const int32_t E = int32_t(biasedExp(big));
    // B in [4, 8) for E >= 25; below, B < 2^-20 and still normal.
    const int32_t k = E >= 25 ? 1025 - E : 1002 - E;
    const double B = big * pow2(k), b = small * pow2(k);  // exact

    const double split = f64bits(c.splitter);
    double t = B * split;
    const double Bh = t - (t - B), Bl = B - Bh;
    double bh, bl;
    if (int32_t(biasedExp(B)) - int32_t(biasedExp(b)) > 6) {
        bh = 0.0;
        bl = b;
    } else {
        t = b * split;
        bh = t - (t - b);
        bl = b - bh;
    }
    const double Shi = Bh * Bh + bh * bh;  // exact
    const double Slo = Single ? (bh + b) * bl + Bl * (Bh + B) : (Bl * (Bh + B) + bl * b) + bh * bl;
    const double S = Shi + Slo;

    // S = M 2^e, M in [1, 2); M2 = M 2^p in [1, 4) with p = e mod 2, h = (e - p)/2.
    const uint64_t Sb = bitsOf(S);
    const int32_t e = int32_t((Sb >> 52) & 0x7FF) - 1023;
    const int32_t p = e & 1;
    const int32_t h = (e - p) / 2;
    const double M = f64bits((Sb & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double M2 = M * f64bits(p ? c.two : c.one);
    const uint32_t j = uint32_t(Sb >> 44) & 0xFF;
    const double T = f64bits(c.seeds.v[checkedIndex<512>(256 * p + j)]);  // the parity and 8 fraction bits

    // Goldschmidt: g -> sqrt(M2), u -> 1/(2 sqrt(M2)).
    const double half = f64bits(c.half);
    double u = half * T, g = M2 * T;
    for (int i = 0; i < 3; ++i) {
        const double r = half - g * u;
        u = u + u * r;
        g = g + g * r;
    }
    t = g * split;
    const double gh = t - (t - g), gl = g - gh;
    double d;
    if constexpr (Single) {
        const double M2s = S * pow2(-2 * h);  // exact
        d = M2s + ((-gh - f64bits(c.two) * gl) * gh + (-(gl * gl)));
    } else {
        const double Shis = Shi * pow2(-2 * h), Slos = Slo * pow2(-2 * h);  // exact
        d = ((Slos + (Shis - gh * gh)) - (f64bits(c.two) * gh) * gl) - gl * gl;
    }
    return ((g + d * u) * pow2(h)) * pow2(-k);
}

}  // namespace vyr::hypot

#endif
