// invErfCore: the approximation shared by ErfInv, ErfcInv and CdfNormInv.
// Each reduces its argument to a multiplier z in (-1, 1) and y = 1 - |z| in
// (0, 1] formed without cancellation; the result is z g(y) with
// g(y) = erfinv(1 - y) / (1 - y), a slowly varying function approximated on
// intervals that split each binade of y into 2^b equal parts.  Record
// k = C - (bits(y) >> s) counts the intervals down from y = 1, and
// t = (y - midpoint) / 2^e comes from the mantissa bits below the b leading
// ones: t = ((bits(y) AND Mt) OR bits(1.0)) - (1 + 2^-(b+1)).
//
// The compensated levels (single A24, double A53) carry c0 and c1 in two
// parts, add the rounding error of y (ErfInv only) to t, and split the
// leading coefficient and the multiplier so that the product is rounded
// essentially once.  The three functions evaluate these with their own
// tables; lanes that an entry flags have their k forced to 0 and lanes with
// y = 1 also their t.
//
// The tail kernels (inverf_tail.cpp) give the inverse for arguments below
// the tables in double precision, from a logarithm in two parts and a
// polynomial in r = 1/sqrt(-ln p).
#ifndef VYR_SPECIAL_INVERF_CORE_H
#define VYR_SPECIAL_INVERF_CORE_H

#include "special/special_common.h"

namespace vyr {
namespace special {

// ------------------------------------------------------------ geometry
struct Geom32A11 { static constexpr int Rows = 384; static constexpr int32_t C = 2031, S = 19; static constexpr uint32_t Mt = 0x0007FFFF; static constexpr float centre = 1.03125f; };
struct Geom32A21 { static constexpr int Rows = 192; static constexpr int32_t C = 1015, S = 20; static constexpr uint32_t Mt = 0x000FFFFF; static constexpr float centre = 1.0625f; };
using Geom32A24 = Geom32A21;
struct Geom64A26 { static constexpr int Rows = 848; static constexpr int32_t C = 16367, S = 16; static constexpr uint64_t Mt = 0x0000FFFFFFFFFFFFull; static constexpr double centre = 1.03125; };
struct Geom64A50 { static constexpr int Rows = 212; static constexpr int32_t C = 4091, S = 18; static constexpr uint64_t Mt = 0x0003FFFFFFFFFFFFull; static constexpr double centre = 1.125; };
using Geom64A53 = Geom64A50;

constexpr uint32_t kSplit24 = 0xFFFFF000u;            // sign, exponent, 11 leading mantissa bits
constexpr uint64_t kSplit53 = 0xFFFFFFFFF8000000ull;  // sign, exponent, 25 leading mantissa bits

// The multiplier and its split (the split only in the compensated levels):
// zhi + zlo is the exact multiplier, z the rounded one used in the last
// product.
struct Mult32 { F32x8 z, zhi, zlo; };
struct Mult64 { F64x4 z, zhi, zlo; };

// Record index and t of eight singles; kZero / tZero: lanes whose k / t are
// forced to 0.
template <class G>
VYR_INLINE F32x8 indexT(F32x8 y, F32x8 kZero, F32x8 tZero, int32_t k[8]) {
    I32x8 kk = I32x8(G::C) - shiftRightLogical<G::S>(bits(y));
    kk = bits(andNot(kZero, fromBits(kk)));
    storeIdx<G::Rows>(kk, k);
    F32x8 m = fromBits((bits(y) & I32x8(int32_t(G::Mt))) | I32x8(0x3F800000));
    return andNot(tZero, m - F32x8(G::centre));
}
template <class G>
VYR_INLINE F64x4 indexT(F64x4 y, F64x4 kZero, F64x4 tZero, int32_t k[4]) {
    __m128i kk = _mm_sub_epi32(_mm_set1_epi32(G::C), _mm_srli_epi32(highWords(y), G::S));
    kk = _mm_andnot_si128(highWords(kZero), kk);
    storeIdx<G::Rows>(kk, k);
    F64x4 m = fromBits((bits(y) & I64x4(int64_t(G::Mt))) | I64x4(int64_t(0x3FF0000000000000ll)));
    return andNot(tZero, m - F64x4(G::centre));
}

// ------------------------------------------------------------ single levels
VYR_INLINE F32x8 coreA11(const float (*T)[2], F32x8 y, F32x8 kZero, F32x8 tZero, F32x8 z) {
    alignas(32) int32_t k[8];
    F32x8 t = indexT<Geom32A11>(y, kZero, tZero, k);
    F32x8 c0, c1;
    gather8x2(&T[0][0], k, c0, c1);
    F32x8 g = c1 * t + c0;
    return g * z;
}
VYR_INLINE F32x8 coreA21(const float (*T)[4], F32x8 y, F32x8 kZero, F32x8 tZero, F32x8 z) {
    alignas(32) int32_t k[8];
    F32x8 t = indexT<Geom32A21>(y, kZero, tZero, k);
    F32x8 c[4];
    gather8x4(&T[0][0], 4, k, c);
    F32x8 g = ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
    return g * z;
}
// withYlo: ErfInv's y carries its rounding error ylo (y + ylo = 1 - |x|).
template <bool withYlo>
VYR_INLINE F32x8 coreA24(const float (*T)[8], F32x8 y, F32x8 ylo, F32x8 kZero, F32x8 tZero, const Mult32& m) {
    alignas(32) int32_t k[8];
    F32x8 t = indexT<Geom32A24>(y, kZero, tZero, k);
    F32x8 c[8];  // c0lo, c1lo, c2, c3, c4, c5, c0hi, c1hi
    gather8x8(&T[0][0], 8, k, c);
    F32x8 thi = withBits(t, kSplit24);
    F32x8 tl, Tv;
    if (withYlo) {
        // 2^-e from the exponent field of y.
        F32x8 scale = fromBits(I32x8(0x7F000000) - (bits(y) & I32x8(0x3F800000)));
        F32x8 tc = ylo * scale;
        tl = (t - thi) + tc;
        Tv = t + tc;
    } else {
        tl = t - thi;
        Tv = t;
    }
    F32x8 P = ((((c[5] * Tv + c[4]) * Tv + c[3]) * Tv + c[2]) * Tv + c[1]) * Tv + c[0];
    F32x8 S = ((P + c[7] * tl) + c[7] * thi) + c[6];
    F32x8 ghi = withBits(S, kSplit24);
    F32x8 glo = ((c[6] - ghi) + c[7] * thi) + (P + c[7] * tl);
    return ghi * m.zhi + (ghi * m.zlo + glo * m.z);
}

// ------------------------------------------------------------ double levels
VYR_INLINE F64x4 coreA26(const double (*T)[4], F64x4 y, F64x4 kZero, F64x4 tZero, F64x4 z) {
    alignas(16) int32_t k[4];
    F64x4 t = indexT<Geom64A26>(y, kZero, tZero, k);
    F64x4 c[4];
    gather4x4(&T[0][0], 4, 0, k, c);
    F64x4 g = ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
    return g * z;
}
VYR_INLINE F64x4 coreA50(const double (*T)[12], F64x4 y, F64x4 kZero, F64x4 tZero, F64x4 z) {
    alignas(16) int32_t k[4];
    F64x4 t = indexT<Geom64A50>(y, kZero, tZero, k);
    F64x4 c[12];
    gatherFields<12>(&T[0][0], 12, 0, k, c);
    F64x4 g = c[11];
    for (int q = 10; q >= 0; --q) g = g * t + c[q];
    return g * z;
}
template <bool withYlo>
VYR_INLINE F64x4 coreA53(const double (*T)[17], F64x4 y, F64x4 ylo, F64x4 kZero, F64x4 tZero, const Mult64& m) {
    alignas(16) int32_t k[4];
    F64x4 t = indexT<Geom64A53>(y, kZero, tZero, k);
    F64x4 c[17];  // c0lo, c1lo, c2 .. c14, c0hi, c1hi
    gatherFields<17>(&T[0][0], 17, 0, k, c);
    F64x4 thi = withBits(t, kSplit53);
    F64x4 Tv, tl;
    if (withYlo) {
        F64x4 scale = fromBits(I64x4(int64_t(0x7FE0000000000000ll)) - (bits(y) & I64x4(int64_t(0x3FF0000000000000ll))));
        Tv = t + ylo * scale;
        tl = Tv - thi;
    } else {
        Tv = t;
        tl = t - thi;
    }
    F64x4 P = c[14];
    for (int q = 13; q >= 2; --q) P = P * Tv + c[q];
    P = P * Tv + c[1];
    P = P * Tv + c[0];
    F64x4 ghi = withBits(c[16] * thi + c[15], kSplit53);
    F64x4 glo = (((c[15] - ghi) + c[16] * thi) + c[16] * tl) + P;
    return ghi * m.zhi + (ghi * m.zlo + glo * m.z);
}

// ------------------------------------------------------------ tail kernels
// erfcinv(p) for 0 < p below the tables (subnormals included).
double erfcInvTail_64f(double p);
// The inverse normal function of p for 0 < p below the tables.
double cdfNormInvTail_64f(double p);

// A positive single below the tables widened to double exactly, also under
// denormals-are-zero, which turns a subnormal into 0 on conversion and would
// send the tail kernels a p they are not defined for (its table index comes
// from a NaN).  Then the subnormal is rebuilt as its integer significand
// times 2^-149, both exact in double.
VYR_INLINE double widenTailArg(float x) {
    const double d = double(x);
    if (d != 0.0) return d;
    return double(int32_t(bitsOf(x))) * f64bits(0x36A0000000000000ull);  // 2^-149
}

}  // namespace special
}  // namespace vyr

#endif
