// Square root of doubles at 53 bits, four elements per block, branch-free
// in SSE double precision:
//   each part split into an even power of two and a significand in [1, 4);
//   x^2 + y^2 and |z| + |x| carried as double-doubles relative to the
//   larger power; 1/sqrt from the single estimate cut to 18 bits and a
//   degree-7 correction of (1 + e)^(-1/2); powers of two applied by adding
//   to exponent fields, with one rounding through 2^-200 for a quotient
//   that lands in the subnormal range.
// An element with an infinite or NaN part is recomputed afterwards by
// sqrtSpecialElem_64fc, which builds the C99 values with integer selects.
#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "complex_arith/carith_twoblocks.h"
#include "complex_func/cfunc_common.h"
#include "complex_func/csqrt_common.h"
#include "kernel/fpguard.h"
#include "kernel/frame.h"
#include "kernel/frame_batched.h"

namespace vyr {
namespace {

using cfunc::f64c;
using D4 = F64x4;

constexpr double kOne = f64c(0x3FF0000000000000);
constexpr double kTwo = f64c(0x4000000000000000);
constexpr double k2p52 = f64c(0x4330000000000000);
constexpr double k2m200 = f64c(0x3370000000000000);
constexpr double k2p200 = f64c(0x4C70000000000000);
constexpr double kC7 = f64c(0xBFCAD00000000000);  // -0.20947265625 = -429/2048
constexpr double kC6 = f64c(0x3FCCE00000000000);  // 0.2255859375 = 231/1024
constexpr double kC5 = f64c(0xBFCF800000000000);  // -0.24609375 = -63/256
constexpr double kC4 = f64c(0x3FD1800000000000);  // 0.2734375 = 35/128
constexpr double kC3 = f64c(0xBFD4000000000000);  // -0.3125 = -5/16
constexpr double kC2 = f64c(0x3FD8000000000000);  // 0.375 = 3/8
constexpr double kC1 = f64c(0xBFE0000000000000);  // -0.5
constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kFrac = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kHead = 0xFFFFFFFFF8000000ull;    // 26-bit head
constexpr uint64_t kHead22 = 0xFFFFFFFFFFC00000ull;  // 31-bit head
constexpr uint32_t kEstMask = 0x7FFFE000u;           // estimate cut to 11 fraction bits

VYR_INLINE D4 c(double v) { return D4(v); }
VYR_INLINE D4 m64(uint64_t b) { return D4::fromBits(b); }
VYR_INLINE D4 zero() { return _mm256_setzero_pd(); }
template <class V>
VYR_INLINE V head(V v) { return v & V(m64(kHead)); }
template <class V>
VYR_INLINE V head22(V v) { return v & V(m64(kHead22)); }
// Every use is of a compare mask (each lane all ones or zero), whose
// sign extension is the word twice.
VYR_INLINE D4 maskOf(__m128i m) { return widenMask(m); }
// Adds k to the exponent field of v: k * 2^20 on the high word, wrapping;
// the low word has no carry since the addend's low word is zero.  The
// addend k << 52 of each lane is k << 20 in its high word over a zero low
// word.
VYR_INLINE D4 addExp(D4 v, __m128i k) {
    const __m128i k20 = _mm_slli_epi32(k, 20), z = _mm_setzero_si128();
    const I64x4 vb = bits(v);
    return fromBits(I64x4(_mm_add_epi64(vb.lo, _mm_unpacklo_epi32(z, k20)), _mm_add_epi64(vb.hi, _mm_unpackhi_epi32(z, k20))));
}
VYR_INLINE __m128i i4(int32_t v) { return _mm_set1_epi32(v); }
VYR_INLINE __m128i gt(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
VYR_INLINE __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
VYR_INLINE __m128i sel(__m128i m, __m128i b, __m128i a) { return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a)); }
VYR_INLINE __m128i or32(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
VYR_INLINE __m128i and32(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
VYR_INLINE __m128i xor32(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
VYR_INLINE __m128i add32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
VYR_INLINE __m128i sub32(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
VYR_INLINE __m128i srai1(__m128i a) { return _mm_srai_epi32(a, 1); }
VYR_INLINE __m128i srli20(__m128i a) { return _mm_srli_epi32(a, 20); }
VYR_INLINE __m128i srai31(__m128i a) { return _mm_srai_epi32(a, 31); }

// Two blocks side by side (complex_arith/carith_twoblocks.h): each step of
// the method is made on block a, then on block b, so the two blocks' long
// dependent chains interleave in the instruction stream and the processor
// has independent work beside every step.  Each lane still runs exactly
// the operations of one block.
using D4x2 = carith::F64x4x2;
struct I4x2 {
    __m128i a, b;
    VYR_INLINE I4x2() = default;
    VYR_INLINE I4x2(__m128i v) : a(v), b(v) {}
    VYR_INLINE I4x2(__m128i x, __m128i y) : a(x), b(y) {}
};
#define VYR_PAIR_F2(R, name, A, B) \
    VYR_INLINE R name(A x, B y) { return {name(x.a, y.a), name(x.b, y.b)}; }
VYR_PAIR_F2(D4x2, andNot, D4x2, D4x2)
VYR_PAIR_F2(D4x2, cmpEqOQ, D4x2, D4x2)
VYR_PAIR_F2(D4x2, cmpGtOQ, D4x2, D4x2)
VYR_PAIR_F2(D4x2, cmpLtOQ, D4x2, D4x2)
VYR_PAIR_F2(I4x2, gt, I4x2, I4x2)
VYR_PAIR_F2(I4x2, eq, I4x2, I4x2)
VYR_PAIR_F2(I4x2, or32, I4x2, I4x2)
VYR_PAIR_F2(I4x2, and32, I4x2, I4x2)
VYR_PAIR_F2(I4x2, xor32, I4x2, I4x2)
VYR_PAIR_F2(I4x2, add32, I4x2, I4x2)
VYR_PAIR_F2(I4x2, sub32, I4x2, I4x2)
VYR_PAIR_F2(D4x2, addExp, D4x2, I4x2)
#undef VYR_PAIR_F2
VYR_INLINE I4x2 sel(I4x2 m, I4x2 y, I4x2 x) { return {sel(m.a, y.a, x.a), sel(m.b, y.b, x.b)}; }
VYR_INLINE I4x2 highWords(D4x2 v) { return {highWords(v.a), highWords(v.b)}; }
VYR_INLINE I4x2 lowWords(D4x2 v) { return {lowWords(v.a), lowWords(v.b)}; }
VYR_INLINE D4x2 maskOf(I4x2 m) { return {maskOf(m.a), maskOf(m.b)}; }
VYR_INLINE I4x2 srai1(I4x2 m) { return {srai1(m.a), srai1(m.b)}; }
VYR_INLINE I4x2 srli20(I4x2 m) { return {srli20(m.a), srli20(m.b)}; }
VYR_INLINE I4x2 srai31(I4x2 m) { return {srai31(m.a), srai31(m.b)}; }

// 1/sqrt(v) from the single estimate, its sign and 13 low fraction bits
// cleared (so r * r is exact); 0 in the lanes of z.
VYR_INLINE D4 estimate(D4 v, D4 z) {
    const __m128 f = _mm256_cvtpd_ps(v);
    const __m128 g = _mm_and_ps(_mm_rsqrt_ps(f), _mm_castsi128_ps(_mm_set1_epi32(int32_t(kEstMask))));
    return andNot(z, D4(_mm256_cvtps_pd(g)));
}
VYR_INLINE D4x2 estimate(D4x2 v, D4x2 z) { return {estimate(v.a, z.a), estimate(v.b, z.b)}; }
// (1 + e)^(-1/2) - 1 to degree 7.
template <class V>
VYR_INLINE V corr(V e) {
    return (((((((V(c(kC7)) * e + V(c(kC6))) * e + V(c(kC5))) * e + V(c(kC4))) * e + V(c(kC3))) * e + V(c(kC2))) * e +
             V(c(kC1))) *
            e);
}

// v = Y * 2^E with Y in [1, 4) and E even; a zero gives Y = 0 and an E
// far below every other.
template <class VT, class IT>
VYR_INLINE void decompose(VT v, VT& Y, IT& E) {
    const IT ef = srli20(highWords(v));
    const IT sub = eq(ef, _mm_setzero_si128());
    const VT vp = select(maskOf(sub), v * c(k2p52), v);
    const IT off = and32(sub, i4(52));
    const VT m = (vp & m64(kFrac)) | c(kOne);
    const IT k = sub32(sub32(srli20(highWords(vp)), off), i4(1023));
    const IT p = and32(k, i4(1));
    E = sub32(k, p);
    const VT vz = cmpEqOQ(vp, zero());
    Y = andNot(vz, addExp(m, p));
    E = sub32(E, and32(highWords(vz), i4(100)));
}

// Square roots of the four elements (x[i], y[i]) into (re[i], im[i]).
template <class VT, class IT>
VYR_INLINE void sqrtBlock(VT x, VT y, VT& re, VT& im) {
    const VT ax = x & m64(kAbs), ay = y & m64(kAbs);
    const VT Z = cmpEqOQ(x, zero()) & cmpEqOQ(y, zero());
    VT Yx, Yy;
    IT Ex, Ey;
    decompose(ax, Yx, Ex);
    decompose(ay, Yy, Ey);

    // The larger part leads; the other is taken relative to its power.
    const IT xl = or32(gt(Ex, Ey), and32(eq(Ex, Ey), highWords(cmpGtOQ(Yx, Yy))));
    const VT xlm = maskOf(xl);
    const VT B = select(xlm, Yx, Yy);
    const IT G = sel(xl, Ex, Ey);
    const VT s0 = select(xlm, Yy, Yx);
    const IT Es = sel(xl, Ey, Ex);
    // A part more than 2^70 below the other counts as zero.  Its power of
    // two is then taken as 1: the exponent field of 2^(Es - G) would wrap
    // around (to an infinity, whose product with a zero part is invalid).
    const VT farS = maskOf(gt(G, add32(Es, i4(70))));
    VT s = s0 * select(farS, c(kOne), addExp(c(kOne), sub32(Es, G)));
    s = andNot(farS, s);

    // B^2 + s^2 as Shi + Slo.
    const VT Bh = head(B), Bl = B - Bh;
    const VT a = Bh * Bh;
    const VT lb = (Bh * Bl) + (B * Bl);
    const VT sh = head(s), sl = s - sh;
    const VT cc = sh * sh;
    const VT ls = (sh * sl) + (s * sl);
    const VT A0 = a + cc;
    const VT L = ((cc - (A0 - a)) + lb) + ls;
    const VT Shi = A0 + L;
    const VT Slo = L - (Shi - A0);

    // Its square root R + Rlo.
    const VT Sh = head22(Shi);
    const VT Sl = (Shi - Sh) + Slo;
    const VT r0 = estimate(Sh, Z);
    const VT q0 = r0 * r0;
    const VT e = ((q0 * Sh) - c(kOne)) + (q0 * Sl);
    const VT rep = corr(e) * r0;
    const VT S = Shi + Slo;
    const VT Rs = (rep * S) + (Sl * r0);
    const VT Rh0 = Sh * r0;
    const VT R = Rh0 + Rs;
    const VT Rlo = Rs - (R - Rh0);

    // |z| + |x|, the term with the larger even exponent first.
    const IT c1 = or32(gt(G, Ex), and32(eq(G, Ex), highWords(cmpLtOQ(R, Yx))));
    const VT c1m = maskOf(c1);
    const VT P1 = select(c1m, R, Yx);
    const VT P1lo = c1m & Rlo;
    const IT E1 = sel(c1, G, Ex);
    VT P2 = select(c1m, Yx, R);
    VT P2lo = andNot(c1m, Rlo);
    const IT E2 = sel(c1, Ex, G);
    const IT H = srai1(E1);
    const VT far = maskOf(gt(E1, add32(E2, i4(70))));
    const VT sc = select(far, c(kOne), addExp(c(kOne), sub32(E2, E1)));  // 1 where dropped, as above
    P2 = andNot(far, P2 * sc);
    P2lo = andNot(far, P2lo * sc);

    const VT s1 = P1 + P2;
    const VT d1 = P1 - s1;
    const VT t = ((P2 + d1) + (P1 - (s1 + d1)));
    const VT Tl = (t + P1lo) + P2lo;
    const VT Th = s1 + Tl;
    const VT Tlo = Tl - (Th - s1);

    // 1/sqrt(2T) as rq + rqlo.
    const VT D = Th * c(kTwo), Dlo = Tlo * c(kTwo);
    const VT Dh = head22(D);
    const VT Dl = (D - Dh) + Dlo;
    const VT r1 = estimate(Dh, Z);
    const VT q1 = r1 * r1;
    const VT e1 = ((q1 * Dh) - c(kOne)) + (q1 * Dl);
    const VT rep1 = corr(e1) * r1;
    const VT rq = r1 + rep1;
    const VT rqlo = rep1 - (rq - r1);

    // The root part sqrt((|z| + |x|)/2).
    const VT Tth = head(s1);
    const VT Ttl = (s1 - Tth) + Tl;
    const VT rh = head(rq);
    const VT rl = (rq - rh) + rqlo;
    const VT V = ((((Tth * rl) + (Ttl * rh)) + (Ttl * rl)) + (Tth * rh));
    const VT root = andNot(Z, addExp(V, H));

    // The quotient part |y| / (2 root) = Qh * 2^(Ey - H).
    const VT yh = head(Yy), yl = Yy - yh;
    const VT Q1 = yh * rh;
    const VT Q = (((yh * rl) + (yl * rh)) + (yl * rl));
    const VT Qh = Q1 + Q;
    const VT Qlo = Q - (Qh - Q1);

    // Scaled into place with one rounding, also into the subnormal range.
    const IT eq0 = sub32(and32(srli20(highWords(Qh)), i4(0x7FF)), i4(1023));
    const IT f = add32(sub32(eq0, H), Ey);
    const IT normal = gt(f, i4(-1023));
    const IT vanished = gt(i4(-1076), f);
    const IT off = add32(sub32(Ey, H), i4(200));
    const VT vm = maskOf(vanished);
    const VT A = andNot(vm, addExp(Qh, off));
    const VT R1 = A * c(k2m200);
    const VT back = addExp(R1 * c(k2p200), sub32(_mm_setzero_si128(), off));
    const VT Qhp = andNot(vm, Qh);
    const VT Qlop = andNot(maskOf(or32(normal, vanished)), Qlo);
    const VT cr = Qlop + (Qhp - back);
    // A correction whose high word is zero leaves R1 as it is.  Rounding
    // down, an exact cancellation Qh' - back is -0 rather than +0: for a
    // nonzero y that is no correction either (adding off to the exponent
    // field of -0 would make a large number of it); for a zero y the -0 is
    // the wrap-around case, which keeps its path.
    const IT crNegZero = and32(eq(highWords(cr), i4(int32_t(0x80000000u))),
                                            eq(lowWords(cr), _mm_setzero_si128()));
    const IT yNonzero = xor32(highWords(cmpEqOQ(Yy, zero())), i4(-1));
    const VT exact = maskOf(or32(eq(highWords(cr), _mm_setzero_si128()), and32(crNegZero, yNonzero)));
    // Where R1 stands, the scaled correction is +0: adding off to the
    // exponent field of a zero correction would make a tiny number of it,
    // whose product with 2^-200 underflows for a result that earns no flag.
    const VT crs = andNot(exact, addExp(cr, off));
    const VT quot = select(exact, R1, (crs * c(k2m200)) + R1);

    // A set sign bit of x (-0 included) swaps the parts; y's sign goes on
    // the imaginary part.
    const VT xneg = maskOf(srai31(highWords(x)));
    re = select(xneg, quot, root);
    im = select(xneg, root, quot) | (y & m64(kSign));
}

}  // namespace

// The C99 values of an element with an infinite or NaN part, from integer
// selects on the bits.
void sqrtSpecialElem_64fc(Vyr64fc* res, double x, double y) {
    uint64_t bx, by;
    memcpy(&bx, &x, 8);
    memcpy(&by, &y, 8);
    const uint64_t inf = 0x7FF0000000000000ull, quiet = 0x0008000000000000ull;
    const uint64_t ax = bx & kAbs, ay = by & kAbs, sy = by & kSign;
    uint64_t re, im;
    if (ax == inf) {
        const uint64_t A = inf;
        uint64_t C, s = sy;
        if (ay < inf)
            C = 0;
        else if (ay == inf)
            C = inf;
        else
            C = by, s = 0;
        if (bx >> 63)
            re = C, im = A | s;
        else
            re = A, im = C | s;
    } else if (ay == inf) {
        re = inf;
        im = inf | sy;
    } else if (ax < inf) {
        re = im = by | quiet;
    } else {
        re = bx | quiet;
        im = bx | quiet | sy;
    }
    memcpy(&res->re, &re, 8);
    memcpy(&res->im, &im, 8);
}

namespace {

// The lanes (order 0, 2, 1, 3) holding an element with an infinite or NaN
// part.
VYR_INLINE uint32_t specialLanes(D4 x, D4 y) {
    const D4 inf = m64(0x7FF0000000000000ull);
    return moveMask(cmpNltUQ(x & m64(kAbs), inf) | cmpNltUQ(y & m64(kAbs), inf));
}

// The element recomputed for each set lane bit; lanes hold elements 0, 2,
// 1, 3 of their block.
VYR_INLINE void fixSpecials(uint32_t mv, const Vyr64fc* keep, Vyr64fc* dst) {
    const uint32_t me = carith::elementBits(mv);
    for (int i = 0; i < 4; ++i)
        if (me >> i & 1u) sqrtSpecialElem_64fc(dst + i, keep[i].re, keep[i].im);
}

// Four elements from src into dst: all inputs are read first, so dst may
// be src; elements with an infinite or NaN part are then recomputed.
VYR_INLINE void runBlock(const Vyr64fc* src, Vyr64fc* dst) {
    const D4 a = D4::load(reinterpret_cast<const double*>(src));
    const D4 b = D4::load(reinterpret_cast<const double*>(src + 2));
    alignas(32) Vyr64fc keep[4];
    D4(a).store(reinterpret_cast<double*>(keep));
    D4(b).store(reinterpret_cast<double*>(keep + 2));
    // Lanes in the order 0, 2, 1, 3; unpacking back restores it.
    const D4 x = _mm256_unpacklo_pd(a, b);
    const D4 y = _mm256_unpackhi_pd(a, b);
    const uint32_t mv = specialLanes(x, y);
    D4 re, im;
    sqrtBlock<D4, __m128i>(x, y, re, im);
    D4(_mm256_unpacklo_pd(re, im)).store(reinterpret_cast<double*>(dst));
    D4(_mm256_unpackhi_pd(re, im)).store(reinterpret_cast<double*>(dst + 2));
    if (mv) fixSpecials(mv, keep, dst);
}

// Two blocks of four, eight elements all read before any is written: the
// results of one block after the other when dst is src or lies apart from
// it.  Each block's results are stored and its special elements recomputed
// before the next block's results are stored.
VYR_INLINE void runTwoBlocks(const Vyr64fc* src, Vyr64fc* dst) {
    const D4 a0 = D4::load(reinterpret_cast<const double*>(src));
    const D4 b0 = D4::load(reinterpret_cast<const double*>(src + 2));
    const D4 a1 = D4::load(reinterpret_cast<const double*>(src + 4));
    const D4 b1 = D4::load(reinterpret_cast<const double*>(src + 6));
    alignas(32) Vyr64fc keep[8];
    a0.store(reinterpret_cast<double*>(keep));
    b0.store(reinterpret_cast<double*>(keep + 2));
    a1.store(reinterpret_cast<double*>(keep + 4));
    b1.store(reinterpret_cast<double*>(keep + 6));
    const D4x2 x{_mm256_unpacklo_pd(a0, b0), _mm256_unpacklo_pd(a1, b1)};
    const D4x2 y{_mm256_unpackhi_pd(a0, b0), _mm256_unpackhi_pd(a1, b1)};
    const uint32_t mv0 = specialLanes(x.a, y.a), mv1 = specialLanes(x.b, y.b);
    D4x2 re, im;
    sqrtBlock<D4x2, I4x2>(x, y, re, im);
    D4(_mm256_unpacklo_pd(re.a, im.a)).store(reinterpret_cast<double*>(dst));
    D4(_mm256_unpackhi_pd(re.a, im.a)).store(reinterpret_cast<double*>(dst + 2));
    if (mv0) fixSpecials(mv0, keep, dst);
    D4(_mm256_unpacklo_pd(re.b, im.b)).store(reinterpret_cast<double*>(dst + 4));
    D4(_mm256_unpackhi_pd(re.b, im.b)).store(reinterpret_cast<double*>(dst + 6));
    if (mv1) fixSpecials(mv1, keep + 4, dst + 4);
}

VyrStatus runSqrt64A53(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    VyrFpModeGuard<kNoSse, 0x0200> guard;
    (void)guard;
    int32_t i = 0;
    // A destination that overlaps the source elsewhere keeps one block
    // after the other.
    if (!detail::overlapsApart(pSrc, pDst, len))
        for (; len - i >= 8; i += 8) runTwoBlocks(pSrc + i, pDst + i);
    for (; len - i >= 4; i += 4) runBlock(pSrc + i, pDst + i);
    const int32_t rest = len - i;
    if (rest > 0) {
        Vyr64fc blk[4];
        for (int j = 0; j < 4; ++j) blk[j] = pSrc[i];
        for (int j = 1; j < rest; ++j) blk[j] = pSrc[i + j];
        runBlock(blk, blk);
        for (int j = 0; j < rest; ++j) pDst[i + j] = blk[j];
    }
    return vyrOk;
}

}  // namespace
}  // namespace vyr

VYR_IMPL(Sqrt_64fc_A53)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runSqrt64A53(pSrc, pDst, len); }
