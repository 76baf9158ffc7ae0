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

#include "complex_func/cfunc_common.h"
#include "complex_func/csqrt_common.h"
#include "kernel/fpguard.h"
#include "kernel/frame.h"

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
VYR_INLINE D4 head(D4 v) { return v & m64(kHead); }
VYR_INLINE D4 head22(D4 v) { return v & m64(kHead22); }
// 32-bit lanes (one per double lane) widened to 64-bit lanes, sign-extended:
// a compare mask stays a mask, an integer k becomes the 64-bit integer k.
VYR_INLINE __m256i widen(__m128i m) {
    return _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_cvtepi32_epi64(m)), _mm_cvtepi32_epi64(_mm_srli_si128(m, 8)), 1);
}
VYR_INLINE D4 maskOf(__m128i m) { return _mm256_castsi256_pd(widen(m)); }
// Adds k to the exponent field of v: k * 2^20 on the high word, wrapping;
// the low word has no carry since the addend's low word is zero.
VYR_INLINE D4 addExp(D4 v, __m128i k) {
    const __m256i kk = widen(k);
    const I64x4 add = shiftLeft<52>(I64x4::fromRaw(kk));
    return fromBits(bits(v) + add);
}
VYR_INLINE __m128i i4(int32_t v) { return _mm_set1_epi32(v); }
VYR_INLINE __m128i gt(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
VYR_INLINE __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
VYR_INLINE __m128i sel(__m128i m, __m128i b, __m128i a) { return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a)); }

// 1/sqrt(v) from the single estimate, its sign and 13 low fraction bits
// cleared (so r * r is exact); 0 in the lanes of z.
VYR_INLINE D4 estimate(D4 v, D4 z) {
    const __m128 f = _mm256_cvtpd_ps(v);
    const __m128 g = _mm_and_ps(_mm_rsqrt_ps(f), _mm_castsi128_ps(_mm_set1_epi32(int32_t(kEstMask))));
    return andNot(z, D4(_mm256_cvtps_pd(g)));
}
// (1 + e)^(-1/2) - 1 to degree 7.
VYR_INLINE D4 corr(D4 e) {
    return (((((((c(kC7) * e + c(kC6)) * e + c(kC5)) * e + c(kC4)) * e + c(kC3)) * e + c(kC2)) * e + c(kC1)) * e);
}

// v = Y * 2^E with Y in [1, 4) and E even; a zero gives Y = 0 and an E
// far below every other.
VYR_INLINE void decompose(D4 v, D4& Y, __m128i& E) {
    const __m128i ef = _mm_srli_epi32(highWords(v), 20);
    const __m128i sub = eq(ef, _mm_setzero_si128());
    const D4 vp = select(maskOf(sub), v * c(k2p52), v);
    const __m128i off = _mm_and_si128(sub, i4(52));
    const D4 m = (vp & m64(kFrac)) | c(kOne);
    const __m128i k = _mm_sub_epi32(_mm_sub_epi32(_mm_srli_epi32(highWords(vp), 20), off), i4(1023));
    const __m128i p = _mm_and_si128(k, i4(1));
    E = _mm_sub_epi32(k, p);
    const D4 vz = cmpEqOQ(vp, zero());
    Y = andNot(vz, addExp(m, p));
    E = _mm_sub_epi32(E, _mm_and_si128(highWords(vz), i4(100)));
}

// Square roots of the four elements (x[i], y[i]) into (re[i], im[i]).
VYR_INLINE void sqrtBlock(D4 x, D4 y, D4& re, D4& im) {
    const D4 ax = x & m64(kAbs), ay = y & m64(kAbs);
    const D4 Z = cmpEqOQ(x, zero()) & cmpEqOQ(y, zero());
    D4 Yx, Yy;
    __m128i Ex, Ey;
    decompose(ax, Yx, Ex);
    decompose(ay, Yy, Ey);

    // The larger part leads; the other is taken relative to its power.
    const __m128i xl = _mm_or_si128(gt(Ex, Ey), _mm_and_si128(eq(Ex, Ey), highWords(cmpGtOQ(Yx, Yy))));
    const D4 xlm = maskOf(xl);
    const D4 B = select(xlm, Yx, Yy);
    const __m128i G = sel(xl, Ex, Ey);
    const D4 s0 = select(xlm, Yy, Yx);
    const __m128i Es = sel(xl, Ey, Ex);
    // A part more than 2^70 below the other counts as zero.  Its power of
    // two is then taken as 1: the exponent field of 2^(Es - G) would wrap
    // around (to an infinity, whose product with a zero part is invalid).
    const D4 farS = maskOf(gt(G, _mm_add_epi32(Es, i4(70))));
    D4 s = s0 * select(farS, c(kOne), addExp(c(kOne), _mm_sub_epi32(Es, G)));
    s = andNot(farS, s);

    // B^2 + s^2 as Shi + Slo.
    const D4 Bh = head(B), Bl = B - Bh;
    const D4 a = Bh * Bh;
    const D4 lb = (Bh * Bl) + (B * Bl);
    const D4 sh = head(s), sl = s - sh;
    const D4 cc = sh * sh;
    const D4 ls = (sh * sl) + (s * sl);
    const D4 A0 = a + cc;
    const D4 L = ((cc - (A0 - a)) + lb) + ls;
    const D4 Shi = A0 + L;
    const D4 Slo = L - (Shi - A0);

    // Its square root R + Rlo.
    const D4 Sh = head22(Shi);
    const D4 Sl = (Shi - Sh) + Slo;
    const D4 r0 = estimate(Sh, Z);
    const D4 q0 = r0 * r0;
    const D4 e = ((q0 * Sh) - c(kOne)) + (q0 * Sl);
    const D4 rep = corr(e) * r0;
    const D4 S = Shi + Slo;
    const D4 Rs = (rep * S) + (Sl * r0);
    const D4 Rh0 = Sh * r0;
    const D4 R = Rh0 + Rs;
    const D4 Rlo = Rs - (R - Rh0);

    // |z| + |x|, the term with the larger even exponent first.
    const __m128i c1 = _mm_or_si128(gt(G, Ex), _mm_and_si128(eq(G, Ex), highWords(cmpLtOQ(R, Yx))));
    const D4 c1m = maskOf(c1);
    const D4 P1 = select(c1m, R, Yx);
    const D4 P1lo = c1m & Rlo;
    const __m128i E1 = sel(c1, G, Ex);
    D4 P2 = select(c1m, Yx, R);
    D4 P2lo = andNot(c1m, Rlo);
    const __m128i E2 = sel(c1, Ex, G);
    const __m128i H = _mm_srai_epi32(E1, 1);
    const D4 far = maskOf(gt(E1, _mm_add_epi32(E2, i4(70))));
    const D4 sc = select(far, c(kOne), addExp(c(kOne), _mm_sub_epi32(E2, E1)));  // 1 where dropped, as above
    P2 = andNot(far, P2 * sc);
    P2lo = andNot(far, P2lo * sc);

    const D4 s1 = P1 + P2;
    const D4 d1 = P1 - s1;
    const D4 t = ((P2 + d1) + (P1 - (s1 + d1)));
    const D4 Tl = (t + P1lo) + P2lo;
    const D4 Th = s1 + Tl;
    const D4 Tlo = Tl - (Th - s1);

    // 1/sqrt(2T) as rq + rqlo.
    const D4 D = Th * c(kTwo), Dlo = Tlo * c(kTwo);
    const D4 Dh = head22(D);
    const D4 Dl = (D - Dh) + Dlo;
    const D4 r1 = estimate(Dh, Z);
    const D4 q1 = r1 * r1;
    const D4 e1 = ((q1 * Dh) - c(kOne)) + (q1 * Dl);
    const D4 rep1 = corr(e1) * r1;
    const D4 rq = r1 + rep1;
    const D4 rqlo = rep1 - (rq - r1);

    // The root part sqrt((|z| + |x|)/2).
    const D4 Tth = head(s1);
    const D4 Ttl = (s1 - Tth) + Tl;
    const D4 rh = head(rq);
    const D4 rl = (rq - rh) + rqlo;
    const D4 V = ((((Tth * rl) + (Ttl * rh)) + (Ttl * rl)) + (Tth * rh));
    const D4 root = andNot(Z, addExp(V, H));

    // The quotient part |y| / (2 root) = Qh * 2^(Ey - H).
    const D4 yh = head(Yy), yl = Yy - yh;
    const D4 Q1 = yh * rh;
    const D4 Q = (((yh * rl) + (yl * rh)) + (yl * rl));
    const D4 Qh = Q1 + Q;
    const D4 Qlo = Q - (Qh - Q1);

    // Scaled into place with one rounding, also into the subnormal range.
    const __m128i eq0 = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(highWords(Qh), 20), i4(0x7FF)), i4(1023));
    const __m128i f = _mm_add_epi32(_mm_sub_epi32(eq0, H), Ey);
    const __m128i normal = gt(f, i4(-1023));
    const __m128i vanished = gt(i4(-1076), f);
    const __m128i off = _mm_add_epi32(_mm_sub_epi32(Ey, H), i4(200));
    const D4 vm = maskOf(vanished);
    const D4 A = andNot(vm, addExp(Qh, off));
    const D4 R1 = A * c(k2m200);
    const D4 back = addExp(R1 * c(k2p200), _mm_sub_epi32(_mm_setzero_si128(), off));
    const D4 Qhp = andNot(vm, Qh);
    const D4 Qlop = andNot(maskOf(_mm_or_si128(normal, vanished)), Qlo);
    const D4 cr = Qlop + (Qhp - back);
    // A correction whose high word is zero leaves R1 as it is.  Rounding
    // down, an exact cancellation Qh' - back is -0 rather than +0: for a
    // nonzero y that is no correction either (adding off to the exponent
    // field of -0 would make a large number of it); for a zero y the -0 is
    // the wrap-around case, which keeps its path.
    const __m128i crNegZero = _mm_and_si128(eq(highWords(cr), i4(int32_t(0x80000000u))),
                                            eq(lowWords(cr), _mm_setzero_si128()));
    const __m128i yNonzero = _mm_xor_si128(highWords(cmpEqOQ(Yy, zero())), i4(-1));
    const D4 exact = maskOf(_mm_or_si128(eq(highWords(cr), _mm_setzero_si128()), _mm_and_si128(crNegZero, yNonzero)));
    // Where R1 stands, the scaled correction is +0: adding off to the
    // exponent field of a zero correction would make a tiny number of it,
    // whose product with 2^-200 underflows for a result that earns no flag.
    const D4 crs = andNot(exact, addExp(cr, off));
    const D4 quot = select(exact, R1, (crs * c(k2m200)) + R1);

    // A set sign bit of x (-0 included) swaps the parts; y's sign goes on
    // the imaginary part.
    const D4 xneg = maskOf(_mm_srai_epi32(highWords(x), 31));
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
    const D4 inf = m64(0x7FF0000000000000ull);
    const D4 special = cmpNltUQ(x & m64(kAbs), inf) | cmpNltUQ(y & m64(kAbs), inf);
    D4 re, im;
    sqrtBlock(x, y, re, im);
    D4(_mm256_unpacklo_pd(re, im)).store(reinterpret_cast<double*>(dst));
    D4(_mm256_unpackhi_pd(re, im)).store(reinterpret_cast<double*>(dst + 2));
    const uint32_t mv = moveMask(special);
    if (mv) {
        // Lane bit to element: lanes hold elements 0, 2, 1, 3.
        const uint32_t me = (mv & 1u) | (mv >> 1 & 2u) | (mv << 1 & 4u) | (mv & 8u);
        for (int i = 0; i < 4; ++i)
            if (me >> i & 1u) sqrtSpecialElem_64fc(dst + i, keep[i].re, keep[i].im);
    }
}

VyrStatus runSqrt64A53(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    VyrFpModeGuard<kNoSse, 0x0200> guard;
    (void)guard;
    int32_t i = 0;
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
