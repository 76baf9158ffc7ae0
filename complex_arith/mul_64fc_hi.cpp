// Complex products, double precision at 50 and 53 bits: vyrsMul_64fc_A50,
// _A53 and vyrsMulByConj_64fc_A50, _A53 (the two accuracies of an
// operation are the same computation, each with its own constants).
//
// Driver: blocks of four as two pairs, the filled last block, under the
// caller's MXCSR with the x87 control word at 64-bit precision, rounding to
// nearest.  A pair whose eight parts pass the screen (magnitudes in
// [2^-484, 2^511 + 2^491)) runs the compensated vector path: each result
// part x1 y1 + x2 y2 as the rounded products, their rounding errors from
// the nine exact products of three 26-bit slices of each factor, a fast
// two-sum with the larger product first, and one final correction.  Each
// element of a pair that fails goes through the element operation:
//   in the safe range [2^-484, 2^511): the same steps, the final addition
//     made in extended precision;
//   finite and nonzero: error-free products and sums in extended precision,
//     whose exponent range holds every product of doubles;
//   otherwise (a zero, an infinity or a NaN): the plain formula in extended
//     precision.
// Extended results are rounded once to double at the store.  Our platform
// needs no stack probe for the call's frame.  Nothing is reported.
#include "complex_arith/carith_common.h"
#include "complex_arith/carith_twoblocks.h"
#include "kernel/frame.h"

namespace vyr::carith {

struct MulConstsHi {
    uint64_t absMask;      // 0x7FFFFFFFFFFFFFFF
    uint64_t split;        // 0xFFFFFFFFF8000000: clears the 27 low fraction bits
    uint64_t minusOne;     // -1.0
    uint32_t screenOff;    // 0xA1B00000: pair screen, (h - off) > lim flags a part
    uint32_t screenLim;    // 0xBE300000
    uint32_t signMask;     // 0x7FFFFFFF
    uint32_t rangeLow;     // 0x21B00000: safe range, (h - low) < span (unsigned)
    uint32_t rangeSpan;    // 0x3E300000
    uint32_t infHigh;      // 0x7FF00000
    uint64_t maxFinite;    // 0x7FEFFFFFFFFFFFFF
    long double splitter;  // 2^33 + 1: significand 0x8000000040000000
    long double xMinusOne; // -1.0
};

namespace {

#define VYR_MUL_HI_CONSTS                                                                      \
    {0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFF8000000ull, 0xBFF0000000000000ull, 0xA1B00000u,          \
     0xBE300000u, 0x7FFFFFFFu, 0x21B00000u, 0x3E300000u, 0x7FF00000u, 0x7FEFFFFFFFFFFFFFull,   \
     0x8000000040000000p-30L, -0x8000000000000000p-63L}
const MulConstsHi kMulA50 = VYR_MUL_HI_CONSTS;
const MulConstsHi kMulA53 = VYR_MUL_HI_CONSTS;
const MulConstsHi kMulByConjA50 = VYR_MUL_HI_CONSTS;
const MulConstsHi kMulByConjA53 = VYR_MUL_HI_CONSTS;
#undef VYR_MUL_HI_CONSTS

VYR_INLINE F64x4 fd(uint64_t b) { return F64x4::fromBits(b); }

// ------------------------------------------------------------ pair path
// splitSlices_64f: x = xh + xm + xl exactly, xh and xm of at most 26
// significant bits, xl zero or one unit in the last place of x.
struct Slices {
    F64x4 h, m, l;
};
VYR_INLINE Slices splitSlices(F64x4 x, F64x4 mask) {
    const F64x4 xh = x & mask;
    const F64x4 r = x - xh;
    const F64x4 xm = r & mask;
    return {xh, xm, r - xm};
}

// productError_64f: x y - p, x the factor from pSrc1 (slices a), y the one
// from pSrc2 (slices b).  Every slice product is exact.
VYR_INLINE F64x4 productError(const Slices& a, const Slices& b, F64x4 p) {
    F64x4 e = a.h * b.h - p;
    e = e + (a.h * b.m + a.m * b.h);
    e = e + (a.h * b.l + a.m * b.m);
    e = e + a.l * b.h;
    e = e + (a.m * b.l + a.l * b.m);
    return e + a.l * b.l;
}

// sumOfProducts_64f: x1 y1 + x2 y2 ~ R + c.  The larger product (by
// magnitude; a tie keeps x1 y1) goes first in the fast two-sum, and the
// correction adds its rounding error before the other one's.  Each error is
// a lanewise function of its own factors, so it is formed for both products
// as they come and then picked per lane with the same mask that orders the
// products: the same values as ordering the factors first and forming the
// errors after, with each factor split once for the two products it enters.
struct HeadCorr {
    F64x4 R, c;
};
VYR_INLINE HeadCorr sumOfProducts(F64x4 x1, const Slices& s1, F64x4 y1, const Slices& t1, F64x4 x2,
                                  const Slices& s2, F64x4 y2, const Slices& t2, const MulConstsHi& k) {
    const F64x4 abs = fd(k.absMask);
    const F64x4 p = x1 * y1, q = x2 * y2;
    // Per lane, by mask (a blend: the same bits as AND, AND-NOT and OR).
    const F64x4 big = cmpGeOQ(p & abs, q & abs);  // |p| = |q| keeps p first
    const F64x4 S = select(big, p, q), T = select(big, q, p);
    const F64x4 ep = productError(s1, t1, p);
    const F64x4 eq = productError(s2, t2, q);
    const F64x4 eS = select(big, ep, eq), eT = select(big, eq, ep);
    const F64x4 R = S + T;
    const F64x4 e = T - (R - S);  // exact: |S| >= |T|
    return {R, (e + eS) + eT};
}

// The heads and corrections of both result parts (real, imaginary).
template <bool Conj>
VYR_INLINE void pairParts(F64x4 ar, F64x4 ai, F64x4 br, F64x4 bi, const MulConstsHi& k, HeadCorr* re,
                          HeadCorr* im) {
    const F64x4 minusOne = fd(k.minusOne), mask = fd(k.split);
    const Slices sar = splitSlices(ar, mask), sai = splitSlices(ai, mask);
    const Slices sbr = splitSlices(br, mask), sbi = splitSlices(bi, mask);
    if (!Conj) {  // mulPair_64fc: ar br - ai bi, ar bi + ai br
        const F64x4 nai = ai * minusOne;
        const Slices snai = splitSlices(nai, mask);
        *re = sumOfProducts(ar, sar, br, sbr, nai, snai, bi, sbi, k);
        *im = sumOfProducts(ar, sar, bi, sbi, ai, sai, br, sbr, k);
    } else {      // mulByConjPair_64fc: ar br + ai bi, ai br - ar bi
        const F64x4 nar = ar * minusOne;
        const Slices snar = splitSlices(nar, mask);
        *re = sumOfProducts(ar, sar, br, sbr, ai, sai, bi, sbi, k);
        *im = sumOfProducts(nar, snar, bi, sbi, ai, sai, br, sbr, k);
    }
}

// ------------------------------------------------------------ extended path
using X = long double;

struct XPair {
    X h, l;
};
// splitExt: Veltkamp's split in the 64-bit significand.
VYR_INLINE XPair splitExt(X x, X K) {
    const X p = x * K;
    const X q = p - x;
    const X h = p - q;
    return {h, x - h};
}
// twoProdExt: ph + pl = x y exactly.
VYR_INLINE XPair twoProdExt(double xd, double yd, X K) {
    const XPair x = splitExt(X(xd), K), y = splitExt(X(yd), K);
    const X hh = x.h * y.h;
    const X m = y.h * x.l + x.h * y.l;
    const X ph = m + hh;
    const X ll = x.l * y.l;
    return {ph, ll + ((hh - ph) + m)};
}
// twoSumExt: s + e = a + b exactly.
VYR_INLINE XPair twoSumExt(X a, X b) {
    const X s = a + b;
    const X u = a - s;
    const X v = s + u;
    const X w = b + u;
    const X z = a - v;
    return {s, w + z};
}
VYR_INLINE X addProdsExt(XPair a, XPair b) {
    const XPair s = twoSumExt(a.h, b.h), t = twoSumExt(a.l, b.l);
    return ((s.h + t.h) + s.l) + t.l;
}
VYR_INLINE XPair negate(XPair p, X minusOne) { return {p.h * minusOne, p.l * minusOne}; }

// An exact change of sign (FCHS), also of a NaN: as asm, since the
// compiler would fold -p + q into q - p, which keeps a NaN's sign.
VYR_INLINE X changeSign(X v) {
    __asm__("fchs" : "+t"(v));
    return v;
}

// ------------------------------------------------------------ element operation
struct XResult {
    X re, im;
};

// mulElem_64fc / mulByConjElem_64fc
template <bool Conj>
VYR_INLINE XResult elemOp(double ar, double ai, double br, double bi, const MulConstsHi& k) {
    const double part[4] = {ar, ai, br, bi};
    bool inRange = true;
    for (double v : part)
        if (((highWord(v) & k.signMask) - k.rangeLow) >= k.rangeSpan) {
            inRange = false;
            break;
        }
    if (inRange) {
        // The pair operation on the element in every lane, its final
        // addition R + c made in extended precision.
        HeadCorr re, im;
        pairParts<Conj>(F64x4(ar), F64x4(ai), F64x4(br), F64x4(bi), k, &re, &im);
        return {X(_mm256_cvtsd_f64(re.R)) + X(_mm256_cvtsd_f64(re.c)),
                X(_mm256_cvtsd_f64(im.R)) + X(_mm256_cvtsd_f64(im.c))};
    }
    // A zero or non-finite part, in the order ar, ai, br, bi.
    bool plain = false;
    const uint64_t a0 = bitsOf(ar) & k.absMask;
    plain = a0 == 0 || a0 > k.maxFinite;
    for (int j = 1; j < 4 && !plain; ++j) {
        const uint32_t h = highWord(part[j]) & k.signMask;
        plain = (h == 0 && lowWord(part[j]) == 0) || h >= k.infHigh;
    }
    const X xr = ar, xi = ai, yr = br, yi = bi;
    if (plain) {
        if (!Conj) {
            const X p1 = xr * yr, p2 = xi * yi;
            const X re = p1 - p2;
            const X p3 = xr * yi, p4 = xi * yr;
            return {re, p3 + p4};
        }
        const X p1 = xr * yr, p2 = xi * yi;
        const X re = p1 + p2;
        const X p3 = xr * yi;
        const X n = changeSign(p3);
        const X p4 = xi * yr;
        return {re, n + p4};
    }
    // Finite and nonzero, some part outside the safe range.
    const X K = k.splitter, m1 = k.xMinusOne;
    if (!Conj)
        return {addProdsExt(twoProdExt(ar, br, K), negate(twoProdExt(ai, bi, K), m1)),
                addProdsExt(twoProdExt(ar, bi, K), twoProdExt(ai, br, K))};
    return {addProdsExt(twoProdExt(ar, br, K), twoProdExt(ai, bi, K)),
            addProdsExt(twoProdExt(ai, br, K), negate(twoProdExt(ar, bi, K), m1))};
}

template <bool Conj, const MulConstsHi* C>
struct MulHi : FrameDefaults<MulHi<Conj, C>>, HiBlockShape {

    // Pairs (0, 1) and (2, 3): a pair with a flagged part sends both of its
    // elements to the element operation.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const MulConstsHi& k = *C;
        __m256d ar, ai, br, bi, v0, v1;
        const uint32_t out = screenSplit(x, k.screenOff, k.screenLim, &ar, &ai, &br, &bi);
        HeadCorr re, im;
        pairParts<Conj>(ar, ai, br, bi, k, &re, &im);
        interleave(re.R + re.c, im.R + im.c, &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        return out;
    }
    VYR_INLINE static bool scalar(const TS*, TD*) { return false; }
    VYR_INLINE static VyrStatus special(const TS* a, const TS* b, TD* r) {
        const XResult x = elemOp<Conj>(a->re, a->im, b->re, b->im, *C);
        r->re = double(x.re);  // one rounding to double at the store
        r->im = double(x.im);
        return vyrOk;
    }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Mul_64fc_A50)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulHi<false, &vyr::carith::kMulA50>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Mul_64fc_A53)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulHi<false, &vyr::carith::kMulA53>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_64fc_A50)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulHi<true, &vyr::carith::kMulByConjA50>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_64fc_A53)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulHi<true, &vyr::carith::kMulByConjA53>>(pSrc1, pSrc2, pDst, len);
}
