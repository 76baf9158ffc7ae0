// Complex division, double precision: vyrsDiv_64fc_A26, _A50 and _A53 (the
// last two the same computation, each with its own constants).
//
// A26 evaluates ((ar br + ai bi) + i ((-ar) bi + ai br)) / (br^2 + bi^2) in
// double, with q = 1/d by a true division, in blocks of four under the
// MXCSR guard; the leftover elements form -ar as 0 - ar.  Where the double
// evaluation itself loses the quotient (d, a numerator or a result part
// overflows, d or q is subnormal or zero, or a product underflows while
// both numerators are tiny enough for its rounding error to show) for an
// element with finite parts and a nonzero divisor, the element is computed
// again by the same formula in the x87 extended format, whose exponent
// range holds every intermediate value.  Every other element keeps the
// double formula's bits.
//
// A50 and A53 form each numerator from error-free products (three-term
// mask splits, so no fused multiply-add is needed), the larger product
// first in a fast two-sum, and multiply it by a corrected double-double
// reciprocal of |b|^2.  Pairs of elements with a part outside
// [2^-484, 2^511 (1 + 2^-20)), a zero, a subnormal, an infinity or a NaN go
// element by element: in range, the same steps finished in extended
// precision; finite and nonzero, error-free products and sums in extended
// precision, rounded once to double; otherwise the plain formula in
// extended precision.  They run under the caller's MXCSR with the x87
// control word at 64-bit precision, rounding to nearest.  Our platform
// needs no stack probe for the call's frame.  Nothing is reported.
#include "complex_arith/carith_common.h"
#include "complex_arith/carith_twoblocks.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr::carith {
namespace {

VYR_INLINE F64x4 fd(uint64_t b) { return F64x4::fromBits(b); }

// ------------------------------------------------------------ A26
const uint64_t kOneA26 = 0x3FF0000000000000ull;   // 1.0
const uint64_t kSignA26 = 0x8000000000000000ull;  // negates ar in the blocks

struct Div64A26Out {
    F64x4 re, im;
    uint32_t outOfRange;
};

template <bool SubtractFromZero>
VYR_INLINE Div64A26Out divA26(F64x4 ar, F64x4 ai, F64x4 br, F64x4 bi) {
    const F64x4 sr = br * br, si = bi * bi;
    const F64x4 d = sr + si;
    const F64x4 q = fd(kOneA26) / d;
    const F64x4 nar = SubtractFromZero ? F64x4(_mm256_setzero_pd()) - ar : ar ^ fd(kSignA26);
    const F64x4 p1 = ar * br, p2 = ai * bi, p3 = nar * bi, p4 = ai * br;
    const F64x4 nr = p1 + p2;
    const F64x4 ni = p3 + p4;
    Div64A26Out o;
    o.re = nr * q;
    o.im = ni * q;
    // The lanes where the double evaluation itself loses the quotient:
    //  - d, a numerator or a result part is infinite or NaN (an overflow,
    //    or an infinite or NaN input, which the per-element step leaves as
    //    it is);
    //  - d is zero or subnormal, or q = 1/d is (d at 2^1022 or above);
    //  - a product of two nonzero factors was rounded into the subnormal
    //    range while both numerators are below 2^-960, where the absolute
    //    error of that rounding (up to 2^-1075) shows in the quotient.
    // Everywhere else every intermediate is a normal number (or an exact
    // zero) and the formula's bits stand, however small the numerators.
    const F64x4 absMask = fd(0x7FFFFFFFFFFFFFFFull), zero(_mm256_setzero_pd());
    const F64x4 dmax = fd(0x7FEFFFFFFFFFFFFFull), dmin = fd(0x0010000000000000ull);
    const F64x4 small = fd(0x03F0000000000000ull);  // 2^-960
    auto big = [&](F64x4 v) { return cmpNleUQ(v & absMask, dmax); };
    auto tiny = [&](F64x4 v) { return cmpLtOQ(v & absMask, dmin); };
    auto lost = [&](F64x4 p, F64x4 x, F64x4 y) {
        return tiny(p) & F64x4(_mm256_cmp_pd(x, zero, _CMP_NEQ_UQ)) & F64x4(_mm256_cmp_pd(y, zero, _CMP_NEQ_UQ));
    };
    const F64x4 overflow = big(d) | big(nr) | big(ni) | big(o.re) | big(o.im);
    const F64x4 range = tiny(d) | tiny(q);
    const F64x4 underflow = (lost(p1, ar, br) | lost(p2, ai, bi) | lost(p3, nar, bi) | lost(p4, ai, br)) &
                            cmpLtOQ(nr & absMask, small) & cmpLtOQ(ni & absMask, small);
    o.outOfRange = moveMask(overflow | range | underflow);
    return o;
}

VYR_INLINE bool finiteNonzeroDivisor(const Vyr64fc& a, const Vyr64fc& b) {
    const uint64_t m = 0x7FFFFFFFFFFFFFFFull, inf = 0x7FF0000000000000ull;
    const uint64_t ar = bitsOf(a.re) & m, ai = bitsOf(a.im) & m, br = bitsOf(b.re) & m, bi = bitsOf(b.im) & m;
    return ar < inf && ai < inf && br < inf && bi < inf && (br | bi) != 0;
}

// The A26 formula in extended precision, at 64-bit precision whatever the
// caller's control word says.
VYR_INLINE Vyr64fc divA26Wide(const Vyr64fc& a, const Vyr64fc& b, bool subtractFromZero) {
    VyrFpModeGuard<kNoSse, 0x0300> x87;
    const long double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    const long double d = br * br + bi * bi;
    const long double q = 1.0L / d;
    const long double nar = subtractFromZero ? 0.0L - ar : -ar;
    return {double((ar * br + ai * bi) * q), double((nar * bi + ai * br) * q)};
}

struct DivA26 : FrameDefaults<DivA26> {
    using TS = Vyr64fc;
    using TD = Vyr64fc;
    static constexpr int NS = 2, ND = 1, B = 4;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        __m256d ar, ai, br, bi, v0, v1;
        split4(x[0][0], x[0][1], &ar, &ai);
        split4(x[1][0], x[1][1], &br, &bi);
        const Div64A26Out o = divA26<false>(ar, ai, br, bi);
        join4(o.re, o.im, &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        return o.outOfRange;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        const Div64A26Out o = divA26<true>(F64x4(x[0].re), F64x4(x[0].im), F64x4(x[1].re), F64x4(x[1].im));
        r->re = _mm256_cvtsd_f64(o.re);
        r->im = _mm256_cvtsd_f64(o.im);
        return (o.outOfRange & 1u) != 0;
    }
    // A leftover element whose double evaluation left the range: again in
    // extended precision if its parts are finite and its divisor nonzero;
    // otherwise (special inputs) the formula's IEEE result stands.
    VYR_INLINE static VyrStatus special(const TS* a, const TS* b, TD* r) {
        if (finiteNonzeroDivisor(*a, *b)) *r = divA26Wide(*a, *b, true);
        return vyrOk;
    }
    // The same for the marked elements of a block, with the blocks' -ar.
    template <class S, class D, int B>
    static void onMarked(Call<DivA26>&, uint32_t mask, int32_t, S (*in)[B], D (*out)[B]) {
        for (int lane = 0; lane < B; ++lane)
            if ((mask >> lane & 1u) && finiteNonzeroDivisor(in[0][lane], in[1][lane]))
                out[0][lane] = divA26Wide(in[0][lane], in[1][lane], false);
    }
};

// ------------------------------------------------------------ A50, A53
struct DivConstsHi {
    uint64_t split;       // 0xFFFFFFFFF8000000: hi26
    uint32_t screenOff;   // 0xA1B00000
    uint32_t screenLim;   // 0xBE300000
    uint64_t one;         // 1.0
    uint64_t minusOne;    // -1.0
    long double xOne;     // 1.0 (extended)
    long double xMinusOne;// -1.0 (extended)
    long double splitter; // 2^33 + 1 (extended): significand 0x8000000040000000
    uint64_t flushLimit;  // 0x7BF0000000000000: 2^960, see DivHi
};

#define VYR_DIV_HI_CONSTS                                                                     \
    {0xFFFFFFFFF8000000ull, 0xA1B00000u, 0xBE300000u, 0x3FF0000000000000ull,                  \
     0xBFF0000000000000ull, 0x8000000000000000p-63L, -0x8000000000000000p-63L,           \
     0x8000000040000000p-30L, 0x7BF0000000000000ull}
const DivConstsHi kDivA50 = VYR_DIV_HI_CONSTS;
const DivConstsHi kDivA53 = VYR_DIV_HI_CONSTS;
#undef VYR_DIV_HI_CONSTS

// Four lane bits: an element with a part whose magnitude's high word lies
// outside [0x21B00000, 0x5FE00000], tested as (h - 0xA1B00000) > 0xBE300000
// in signed 32-bit arithmetic.
VYR_INLINE uint32_t outOfBounds(F64x4 ar, F64x4 ai, F64x4 br, F64x4 bi, const DivConstsHi& c) {
    const __m128i abs = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i off = _mm_set1_epi32(int32_t(c.screenOff)), lim = _mm_set1_epi32(int32_t(c.screenLim));
    auto bad = [&](F64x4 v) {
        return _mm_cmpgt_epi32(_mm_sub_epi32(_mm_and_si128(highWords(v), abs), off), lim);
    };
    const __m128i any = _mm_or_si128(_mm_or_si128(bad(ar), bad(ai)), _mm_or_si128(bad(br), bad(bi)));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(any)));
}

// x = x1 + x2 + x3 exactly, each term of at most 26 significant bits.
template <class V>
struct Split3 {
    V t1, t2, t3;
};
template <class V>
VYR_INLINE Split3<V> split3(V x, V mask) {
    const V x1 = x & mask;
    const V t = x - x1;
    const V x2 = t & mask;
    return {x1, x2, t - x2};
}

// The rounding error x y - P from the nine slice products, largest first.
template <class V>
VYR_INLINE V productError(const Split3<V>& x, const Split3<V>& y, V P) {
    return (((((x.t1 * y.t1 - P) + (x.t1 * y.t2 + x.t2 * y.t1)) + (x.t1 * y.t3 + x.t2 * y.t2)) + x.t3 * y.t1) +
            (x.t2 * y.t3 + x.t3 * y.t2)) +
           x.t3 * y.t3;
}

// Per part of the result: S = P + P' (|P| >= |P'|) and its low part lo.
// Each product's error is a lanewise function of its own factors, so it is
// formed for both products as they come and picked per lane by the mask
// that orders them: the same values as ordering the factors first, with
// each factor split once for the two products it enters.
template <class V>
struct Numerator {
    V S, lo;
};
template <class V>
VYR_INLINE Numerator<V> numerator(V x1, const Split3<V>& s1, V y1, const Split3<V>& t1, V x2, const Split3<V>& s2,
                                  V y2, const Split3<V>& t2, V absMask) {
    const V p = x1 * y1, q = x2 * y2;
    const V k = cmpGeOQ(p & absMask, q & absMask);  // a tie keeps p first
    const V P = select(k, p, q), Pp = select(k, q, p);
    const V ep = productError(s1, t1, p), eq = productError(s2, t2, q);
    const V eP = select(k, ep, eq), ePp = select(k, eq, ep);
    const V S = P + Pp;
    return {S, ((Pp - (S - P)) + eP) + ePp};
}

template <class V>
struct DivCore {
    V Dhi;                // |b|^2 ~ Dhi
    V r, rlo;             // 1/|b|^2 ~ r + rlo
    Numerator<V> re, im;  // the numerators
};

template <class V>
VYR_INLINE DivCore<V> divCore(V ar, V ai, V br, V bi, const DivConstsHi& c) {
    const V mask = bcast<V>(c.split);
    const V abm = bcast<V>(0x7FFFFFFFFFFFFFFFull);
    const V ab = br & abm, bb = bi & abm;
    const V M = maxOf(ab, bb), m = minOf(ab, bb);
    const V M1 = M & mask, m1 = m & mask;
    const V A = M1 * M1, B = m1 * m1;  // exact
    const V Dhi = A + B;
    const V Dlo = (B - (Dhi - A)) + ((M - M1) * (M + M1) + (m - m1) * (m + m1));
    const V one = bcast<V>(c.one);
    DivCore<V> o;
    o.Dhi = Dhi;
    o.r = (one / Dhi) & mask;
    const V e = (one - o.r * Dhi) - o.r * Dlo;
    o.rlo = ((one + e) * e) * o.r;
    const V nar = ar * bcast<V>(c.minusOne);
    const Split3<V> sar = split3(ar, mask), sai = split3(ai, mask), sbr = split3(br, mask), sbi = split3(bi, mask);
    const Split3<V> snar = split3(nar, mask);
    o.re = numerator(ar, sar, br, sbr, ai, sai, bi, sbi, abm);
    o.im = numerator(nar, snar, bi, sbi, ai, sai, br, sbr, abm);
    return o;
}

// The vector path's result part from its numerator.
template <class V>
VYR_INLINE V quotientPart(const Numerator<V>& n, V r, V rlo, V mask) {
    const V Nhi = n.S + n.lo;
    const V Nlo = n.lo - (Nhi - n.S);
    const V c1 = Nhi & mask;
    const V c2 = (Nhi - c1) + Nlo;
    return r * c1 + (r * c2 + (rlo * c1 + rlo * c2));
}

// ---- element step, extended arithmetic (64-bit precision by the guard)
using X = long double;

struct XPair {
    X h, l;
};
VYR_INLINE XPair veltkamp(X x, X C) {
    const X c = x * C;
    const X h = c - (c - x);
    return {h, x - h};
}
VYR_INLINE XPair twoProd(X x, X y, X C) {
    const XPair a = veltkamp(x, C), b = veltkamp(y, C);
    const X hh = a.h * b.h;
    const X cr = a.h * b.l + a.l * b.h;
    const X H = cr + hh;
    return {H, a.l * b.l + ((hh - H) + cr)};
}
VYR_INLINE XPair twoSum(X u, X v) {
    const X s = u + v;
    const X t = u - s;
    return {s, (v + t) + (u - (s + t))};
}
VYR_INLINE X sumPairs(XPair p, XPair q) {
    const XPair s = twoSum(p.h, q.h), l = twoSum(p.l, q.l);
    return ((s.h + l.h) + s.l) + l.l;
}

// divSpecialElem_64fc.  FlushSafe: see DivHi.
template <bool FlushSafe>
VYR_INLINE Vyr64fc divSpecialElem_64fc(const Vyr64fc& a, const Vyr64fc& b, const DivConstsHi& c) {
    const F64x4 ar(a.re), ai(a.im), br(b.re), bi(b.im);
    if ((outOfBounds(ar, ai, br, bi, c) & 1u) == 0) {
        // In range: the vector path's steps, finished in extended precision.
        const DivCore<F64x4> k = divCore(ar, ai, br, bi, c);
        if (!(FlushSafe && _mm256_cvtsd_f64(k.Dhi) >= f64bits(c.flushLimit))) {
            const X R = X(_mm256_cvtsd_f64(k.r)) + X(_mm256_cvtsd_f64(k.rlo));
            const X Nr = X(_mm256_cvtsd_f64(k.re.S)) + X(_mm256_cvtsd_f64(k.re.lo));
            const X Ni = X(_mm256_cvtsd_f64(k.im.S)) + X(_mm256_cvtsd_f64(k.im.lo));
            return {double(Nr * R), double(Ni * R)};
        }
    }
    const X xr = a.re, xi = a.im, yr = b.re, yi = b.im;
    const uint64_t m = 0x7FFFFFFFFFFFFFFFull, inf = 0x7FF0000000000000ull;
    const uint64_t p[4] = {bitsOf(a.re) & m, bitsOf(a.im) & m, bitsOf(b.re) & m, bitsOf(b.im) & m};
    bool ordinary = true;
    for (uint64_t v : p) ordinary = ordinary && v != 0 && v < inf;
    if (ordinary) {
        // Error-free products and sums: one rounding to 64 bits in each of
        // the last additions and the product by q, one to double at the store.
        const X q = c.xOne / (yr * yr + yi * yi);
        const X C = c.splitter;
        const X nr = sumPairs(twoProd(xr, yr, C), twoProd(xi, yi, C));
        XPair p4 = twoProd(xr, yi, C);
        p4 = {p4.h * c.xMinusOne, p4.l * c.xMinusOne};
        const X ni = sumPairs(twoProd(xi, yr, C), p4);
        return {double(nr * q), double(ni * q)};
    }
    // A zero, infinite or NaN part: the plain formula.
    const X q = c.xOne / (yr * yr + yi * yi);
    return {double((xr * yr + xi * yi) * q), double(q * (xi * yr - xr * yi))};
}

// FlushSafe: the variant run when the caller's MXCSR flushes subnormal
// results or takes subnormal operands as zero.  Every part on the vector
// path is in bounds, so its products and quotients are normal, but for a
// divisor with |b|^2 >= 2^960 the reciprocal's low part (and above 2^1022
// the reciprocal itself) is subnormal, and flushing it would cost the
// quotient up to all of its bits.  Such elements take the element step's
// error-free extended branch, which MXCSR does not affect; every other
// element is computed exactly as by the plain variant.
template <const DivConstsHi* C, bool FlushSafe>
struct DivHi : FrameDefaults<DivHi<C, FlushSafe>>, HiBlockShape {
    static constexpr int kGroup = 2;

    // Two pairs (elements 0, 1 and 2, 3); a pair with a part out of bounds
    // sends both of its elements to the element step.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const DivConstsHi& c = *C;
        __m256d ar, ai, br, bi, v0, v1;
        const uint32_t out = screenSplit(x, c.screenOff, c.screenLim, &ar, &ai, &br, &bi);
        const DivCore<F64x4> k = divCore(F64x4(ar), F64x4(ai), F64x4(br), F64x4(bi), c);
        const F64x4 mask = fd(c.split);
        interleave(quotientPart(k.re, k.r, k.rlo, mask), quotientPart(k.im, k.r, k.rlo, mask), &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        return out | flushMarks(k.Dhi);
    }
    // Two blocks side by side (see carith_twoblocks.h), each with the
    // results and marks compute() gives it alone.
    VYR_INLINE static void computeGroup(const VS (*x)[2], VD* r, uint32_t* m) {
        const DivConstsHi& c = *C;
        __m256d ar0, ai0, br0, bi0, ar1, ai1, br1, bi1, v0, v1;
        const uint32_t out0 = screenSplit(x[0], c.screenOff, c.screenLim, &ar0, &ai0, &br0, &bi0);
        const uint32_t out1 = screenSplit(x[1], c.screenOff, c.screenLim, &ar1, &ai1, &br1, &bi1);
        const DivCore<F64x4x2> k =
            divCore(F64x4x2{ar0, ar1}, F64x4x2{ai0, ai1}, F64x4x2{br0, br1}, F64x4x2{bi0, bi1}, c);
        const F64x4x2 mask = bcast<F64x4x2>(c.split);
        const F64x4x2 qr = quotientPart(k.re, k.r, k.rlo, mask), qi = quotientPart(k.im, k.r, k.rlo, mask);
        interleave(qr.a, qi.a, &v0, &v1);
        r[0][0] = v0;
        r[0][1] = v1;
        interleave(qr.b, qi.b, &v0, &v1);
        r[1][0] = v0;
        r[1][1] = v1;
        m[0] = out0 | flushMarks(k.Dhi.a);
        m[1] = out1 | flushMarks(k.Dhi.b);
    }
    // FlushSafe: the pairs holding a divisor with |b|^2 at the flush limit.
    VYR_INLINE static uint32_t flushMarks(F64x4 Dhi) {
        if (!FlushSafe) return 0;
        const uint32_t big = elementBits(moveMask(cmpGeOQ(Dhi, fd(C->flushLimit))));
        return (big & 3u ? 3u : 0u) | (big & 12u ? 12u : 0u);
    }
    VYR_INLINE static bool scalar(const TS*, TD*) { return false; }
    VYR_INLINE static VyrStatus special(const TS* a, const TS* b, TD* r) {
        *r = divSpecialElem_64fc<FlushSafe>(*a, *b, *C);
        return vyrOk;
    }
};

template <const DivConstsHi* C>
VyrStatus runDivHi(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    if (_mm_getcsr() & 0x8040u)  // flush-to-zero or denormals-are-zero
        return runBinaryPaired<DivHi<C, true>>(pSrc1, pSrc2, pDst, len);
    return runBinaryPaired<DivHi<C, false>>(pSrc1, pSrc2, pDst, len);
}

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Div_64fc_A26)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::DivA26>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_64fc_A50)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::carith::runDivHi<&vyr::carith::kDivA50>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Div_64fc_A53)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::carith::runDivHi<&vyr::carith::kDivA53>(pSrc1, pSrc2, pDst, len);
}
