// Square root of doubles at 26 and 50 bits, one element at a time in SSE
// double precision under the caller's MXCSR (no mode is changed, the x87 is
// not used):
//   |z| from x^2 + y^2 carried as a double-double of 26-bit heads (every
//   product of heads exact), its root and the root of (|x| + |z|)/2 from the
//   single reciprocal-square-root estimate widened to 21 bits and a
//   degree-5 correction of (1 + e)^(-1/2); parts far apart in size take a
//   one-root path, parts outside [2^-459, 2^511) are scaled by even powers
//   of two first.  Infinite and NaN parts get the values of the C99 rules.
#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "complex_func/cfunc_common.h"
#include "kernel/fpflags.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using cfunc::f64c;

// The routine's constants; each entry owns one copy (Variant).
struct SqrtElemConsts {
    uint64_t absHead;     // 0x7FFFFFFFF8000000
    uint64_t absMask;     // 0x7FFFFFFFFFFFFFFF
    double one;           // 1.0
    uint64_t head;        // 0xFFFFFFFFF8000000
    uint32_t estFrac;     // 0x00FFFFFF
    uint32_t estOdd;      // 0x00800000
    uint32_t estOne;      // 0x3F800000
    uint32_t estExpUnit;  // 0x00100000
    uint32_t estExpMask;  // 0xFFE00000
    uint32_t estRebias;   // 0x57F00000
    double c5, c4, c3, c2, c1;
    double half;
    uint64_t sign;
    double p2m514, p2p257, p2p620, p2m310, p2p199, p2m100, p2p1000, p2m1000, p2m200;
};

template <int Variant>
struct SqrtElem64 {
    static const SqrtElemConsts k;

    static double fromU(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
    static uint64_t toU(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
    static uint32_t hi(double d) { return uint32_t(toU(d) >> 32); }
    static double headOf(double v) { return fromU(toU(v) & k.head); }
    static double withSignOf(double v, double s) { return fromU(toU(v) | (toU(s) & k.sign)); }
    static double hwSqrt(double v) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v))); }

    // 1/sqrt(v) to about 12 bits with at most 21 significant bits (r * r exact).
    static double est(double v) {
        const uint64_t bv = toU(v);
        const uint32_t fb = ((uint32_t(bv >> 29) & k.estFrac) ^ k.estOdd) + k.estOne;
        float f;
        memcpy(&f, &fb, 4);
        const float g = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(f)));
        uint32_t gb;
        memcpy(&gb, &g, 4);
        const uint32_t h = (gb >> 3) + k.estRebias - (((uint32_t(bv >> 32) - k.estExpUnit) & k.estExpMask) >> 1);
        return fromU(uint64_t(h) << 32);
    }
    // (1 + e)^(-1/2) - 1.
    static double P(double e) {
        const double e2 = e * e;
        return ((((k.c5 * e2) + k.c3) * e2 + k.c1) * e) + (((k.c4 * e2) + k.c2) * e2);
    }

    static void mainPath(double x, double y, double X, double Y, double B, double* out) {
        const double Xh = headOf(X), Xl = X - Xh, Yh = headOf(Y), Yl = Y - Yh;
        const double a = Xh * Xh, b = Yh * Yh, cx = Xh * Xl, cy = Yh * Yl;
        const double s0 = a + b;
        const double t0 = a - s0;
        const double e0 = (a - (s0 + t0)) + (b + t0);
        const double px = ((Xl * Xl) + cx) + cx;
        const double py = ((Yl * Yl) + cy) + cy;
        const double s1 = px + py;
        const double t1 = px - s1;
        const double e1 = (py + t1) + (px - (s1 + t1));
        const double s2 = s0 + s1;
        const double Sh = headOf(s0);
        const double Sl = ((e1 + e0) + (s2 - Sh)) + (s1 + (s0 - s2));
        const double S = Sh + Sl;
        const double r0 = est(Sh);
        const double q0 = r0 * r0;
        const double e = ((Sh * q0) - k.one) + (q0 * Sl);
        const double m = (P(e) * r0) * S;
        const double n = Sl * r0;
        const double hr = Sh * r0;
        const double u = hr + X;
        const double tb = X - u;
        const double v = (((tb + hr) + (X - (u + tb))) + (n + m));
        const double T = u + v;
        const double dT = u - T;
        const double W = k.half * T;
        const double Wh = headOf(W);
        const double Wl = ((((dT + v) - ((T + dT) - u)) * k.half) + (W - Wh));
        const double Wf = Wh + Wl;
        const double r1 = est(Wh);
        const double q1 = r1 * r1;
        const double ep = ((Wh * q1) - k.one) + (q1 * Wl);
        const double Pr = P(ep) * r1;
        const double t = ((Wl * r1) + (Wf * Pr)) + (Wh * r1);
        const double H = Y * k.half;
        const double Hh = headOf(H), Hl = H - Hh;
        const double q = (r1 * Hh) + ((Hl * r1) + ((Pr * Hl) + (Hh * Pr)));
        if (x >= 0.0) {
            out[0] = t * B;
            out[1] = withSignOf(q, y) * B;
        } else {
            out[0] = q * B;
            out[1] = withSignOf(t, y) * B;
        }
    }

    // The unscaled quotient adds correction terms some 2^-12 to 2^-40 below
    // it, and y's tail some 2^-27 below y.  Near the bottom of the normal
    // range those terms are subnormal, and a caller's flush-to-zero or
    // denormals-are-zero would drop them (a 2^-12 relative error at 2^-1010).
    // Under those modes a quotient below 2^-960, or a y below 2^-940, takes
    // the scaled quotient instead, whose terms all stay normal; without them
    // the unscaled quotient is exact enough and stays as it is.
    static bool flushNearBottom(uint32_t hy, int32_t qExp) {
        if (qExp >= -960 && hy >= 0x05300000u) return false;
        return (_mm_getcsr() & 0x8040u) != 0;
    }

    static void xDominant(double x, double y, uint32_t hx, uint32_t hy, double* out) {
        const double ax = fromU(toU(x) & k.absMask), ay = fromU(toU(y) & k.absMask);
        const double xh = headOf(ax), xl = ax - xh;
        const double r0 = est(xh);
        const double q0 = r0 * r0;
        if (q0 == 0.0) {
            // Near the top of the range r0 * r0 is about 2^-1022 and may be
            // subnormal; flushed to zero (or read as zero) by the caller's
            // FTZ / DAZ it would wreck the correction.  The root of z / 16
            // times 4 is the same root, and its r0 * r0 stays normal.
            const double xs = x * 0x1p-4, ys = y * 0x1p-4;
            xDominant(xs, ys, hi(xs) & 0x7FFFFFFFu, hi(ys) & 0x7FFFFFFFu, out);
            out[0] = out[0] * 0x1p2;
            out[1] = out[1] * 0x1p2;
            return;
        }
        const double e = ((xh * q0) - k.one) + (q0 * xl);
        const double Pr = P(e) * r0;
        const double t = ((xl * r0) + (ax * Pr)) + (xh * r0);
        double q;
        const int32_t qExp = (int32_t(hy >> 20) - 1023) - (int32_t(hx >> 21) - 511);
        if (hy >= 0x3700000u && qExp >= -1020 && !flushNearBottom(hy, qExp)) {
            const double rh = r0 * k.half, Ph = Pr * k.half;
            const double yh = headOf(ay), yl = ay - yh;
            q = (rh * yh) + ((yl * rh) + ((Ph * yl) + (yh * Ph)));
        } else {
            const double Ys = (ay * k.p2p1000) * k.p2p199;
            const double yh = headOf(Ys), yl = Ys - yh;
            const double p1 = r0 * yh;
            const double p2 = (yl * r0) + ((Pr * yl) + (yh * Pr));
            const double s = p1 + p2;
            q = (s * k.p2m1000) * k.p2m200;
            const uint32_t top = uint32_t(toU(s) >> 48);
            if (top < 0x4B10u) {
                // The quotient is subnormal or zero: raise underflow and inexact.
                (void)fp::mul(k.p2m1000, k.p2m1000);
                if (top > 0x4A70u) {
                    // Two roundings would be one too many: scale the head and
                    // the rest separately, so only the final sum rounds.
                    const double ph = headOf(p1), pl = p1 - ph;
                    q = ((ph * k.p2m1000) * k.p2m200) + (((p2 + pl) * k.p2m1000) * k.p2m200);
                }
            }
        }
        if (toU(x) >> 63) {
            out[0] = q;
            out[1] = withSignOf(t, y);
        } else {
            out[0] = t;
            out[1] = withSignOf(q, y);
        }
    }

    static void yDominant(double y, uint32_t hy, double* out) {
        const double ay = fromU(toU(y) & k.absMask);
        const double t = hy < 0x200000u ? hwSqrt(ay * k.p2p199) * k.p2m100 : hwSqrt(ay * k.half);
        out[0] = t;
        out[1] = withSignOf(t, y);
    }

    // ------------------------------------------------------------ four at once
    // The main path above on four elements, lane for lane the same
    // operations in the same order (so the same bits and flags), for a block
    // whose every element has both parts in [2^-459, 2^511) and neither part
    // dominant: no scaling, B = 1 (a product by 1 changes no value here,
    // since both result parts are normal).
    using D4 = F64x4;
    static D4 m64(uint64_t b) { return D4::fromBits(b); }
    static D4 head4(D4 v) { return v & m64(k.head); }
    static D4 est4(D4 v) {
        const __m128i lo = lowWords(fromBits(shiftRightLogical<29>(bits(v))));
        const __m128i fb = _mm_add_epi32(_mm_xor_si128(_mm_and_si128(lo, _mm_set1_epi32(int32_t(k.estFrac))),
                                                       _mm_set1_epi32(int32_t(k.estOdd))),
                                         _mm_set1_epi32(int32_t(k.estOne)));
        const __m128i gb = _mm_castps_si128(_mm_rsqrt_ps(_mm_castsi128_ps(fb)));
        const __m128i ex = _mm_srli_epi32(
            _mm_and_si128(_mm_sub_epi32(highWords(v), _mm_set1_epi32(int32_t(k.estExpUnit))),
                          _mm_set1_epi32(int32_t(k.estExpMask))),
            1);
        const __m128i h = _mm_sub_epi32(_mm_add_epi32(_mm_srli_epi32(gb, 3), _mm_set1_epi32(int32_t(k.estRebias))), ex);
        const __m128i z = _mm_setzero_si128();
        return _mm256_castsi256_pd(
            _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, h)), _mm_unpackhi_epi32(z, h), 1));
    }
    static D4 P4(D4 e) {
        const D4 e2 = e * e;
        return ((((D4(k.c5) * e2) + D4(k.c3)) * e2 + D4(k.c1)) * e) + (((D4(k.c4) * e2) + D4(k.c2)) * e2);
    }
    VYR_INLINE static void mainBlock(D4 x, D4 y, D4& re, D4& im) {
        const D4 one(k.one), half(k.half);
        const D4 X = x & m64(k.absMask), Y = y & m64(k.absMask);
        const D4 Xh = head4(X), Xl = X - Xh, Yh = head4(Y), Yl = Y - Yh;
        const D4 a = Xh * Xh, b = Yh * Yh, cx = Xh * Xl, cy = Yh * Yl;
        const D4 s0 = a + b;
        const D4 t0 = a - s0;
        const D4 e0 = (a - (s0 + t0)) + (b + t0);
        const D4 px = ((Xl * Xl) + cx) + cx;
        const D4 py = ((Yl * Yl) + cy) + cy;
        const D4 s1 = px + py;
        const D4 t1 = px - s1;
        const D4 e1 = (py + t1) + (px - (s1 + t1));
        const D4 s2 = s0 + s1;
        const D4 Sh = head4(s0);
        const D4 Sl = ((e1 + e0) + (s2 - Sh)) + (s1 + (s0 - s2));
        const D4 S = Sh + Sl;
        const D4 r0 = est4(Sh);
        const D4 q0 = r0 * r0;
        const D4 e = ((Sh * q0) - one) + (q0 * Sl);
        const D4 m = (P4(e) * r0) * S;
        const D4 n = Sl * r0;
        const D4 hr = Sh * r0;
        const D4 u = hr + X;
        const D4 tb = X - u;
        const D4 v = (((tb + hr) + (X - (u + tb))) + (n + m));
        const D4 T = u + v;
        const D4 dT = u - T;
        const D4 W = half * T;
        const D4 Wh = head4(W);
        const D4 Wl = ((((dT + v) - ((T + dT) - u)) * half) + (W - Wh));
        const D4 Wf = Wh + Wl;
        const D4 r1 = est4(Wh);
        const D4 q1 = r1 * r1;
        const D4 ep = ((Wh * q1) - one) + (q1 * Wl);
        const D4 Pr = P4(ep) * r1;
        const D4 t = ((Wl * r1) + (Wf * Pr)) + (Wh * r1);
        const D4 H = Y * half;
        const D4 Hh = head4(H), Hl = H - Hh;
        const D4 q = (r1 * Hh) + ((Hl * r1) + ((Pr * Hl) + (Hh * Pr)));
        const D4 xpos = cmpGeOQ(x, _mm256_setzero_pd());  // x finite here
        re = select(xpos, t, q);
        im = select(xpos, q, t) | (y & m64(k.sign));
    }

    // True when all four elements of the block take the unscaled main path.
    VYR_INLINE static bool mainOnly(D4 x, D4 y) {
        const __m128i abs = _mm_set1_epi32(0x7FFFFFFF);
        const __m128i hx = _mm_and_si128(highWords(x), abs), hy = _mm_and_si128(highWords(y), abs);
        // h in [0x23400000, 0x5FE00000) as (h - 0x23400000) < 0x3CA00000,
        // compared signed after a bias of 2^31 (both are below 2^31).
        const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
        const __m128i lim = _mm_set1_epi32(int32_t(0x3CA00000u ^ 0x80000000u));
        auto out = [&](__m128i h) {
            const __m128i w = _mm_xor_si128(_mm_sub_epi32(h, _mm_set1_epi32(0x23400000)), bias);
            return _mm_xor_si128(_mm_cmplt_epi32(w, lim), _mm_set1_epi32(-1));
        };
        const __m128i d = _mm_sub_epi32(hx, hy);
        const __m128i dom = _mm_or_si128(_mm_cmpgt_epi32(d, _mm_set1_epi32(0x3A00000)),
                                         _mm_cmplt_epi32(d, _mm_set1_epi32(-0x3A00000)));
        return _mm_testz_si128(_mm_or_si128(_mm_or_si128(out(hx), out(hy)), dom), _mm_set1_epi32(-1));
    }

    // Four elements src[0..3] into dst[0..3]; the four are read before any
    // result is written, so dst may be src.
    VYR_INLINE static void runBlock(const double* src, double* dst) {
        const D4 a = D4::load(src), b = D4::load(src + 4);
        // Lanes in the order 0, 2, 1, 3; unpacking back restores it.
        const D4 x = _mm256_unpacklo_pd(a, b), y = _mm256_unpackhi_pd(a, b);
        if (__builtin_expect(mainOnly(x, y), 1)) {
            D4 re, im;
            mainBlock(x, y, re, im);
            D4(_mm256_unpacklo_pd(re, im)).store(dst);
            D4(_mm256_unpackhi_pd(re, im)).store(dst + 4);
            return;
        }
        for (int j = 0; j < 4; ++j) run(src + 2 * j, dst + 2 * j);
    }

    static int32_t run(const double* src, double* dst) {
        const double x = src[0], y = src[1];
        const uint32_t hx = hi(x) & 0x7FFFFFFFu, hy = hi(y) & 0x7FFFFFFFu;
        const uint64_t ux = toU(x) & k.absMask, uy = toU(y) & k.absMask;
        double out[2];
        const auto byDominance = [&](double X, double Y, double B) {
            const int32_t d = int32_t(hx - hy);
            if (d > 0x3A00000)
                xDominant(x, y, hx, hy, out);
            else if (d < -0x3A00000)
                yDominant(y, hy, out);
            else
                mainPath(x, y, X, Y, B, out);
        };
        if (hx >= 0x23400000u && hx < 0x5FE00000u && hy >= 0x23400000u && hy < 0x5FE00000u) {
            byDominance(fromU(ux), fromU(uy), k.one);
        } else if (hx >= 0x7FF00000u) {
            const bool xNan = ux > 0x7FF0000000000000ull;
            const bool yNan = uy > 0x7FF0000000000000ull;
            const bool yInf = uy == 0x7FF0000000000000ull;
            const bool xNeg = toU(x) >> 63;
            const double inf = fromU(0x7FF0000000000000ull);
            if (yInf) {
                const double v = k.one + y;
                out[0] = v * v;
                out[1] = v;
            } else if (!yNan) {
                if (xNan) {
                    out[0] = x * x;
                    out[1] = x * x;
                } else if (xNeg) {
                    out[0] = 0.0;
                    out[1] = withSignOf(inf, y);
                } else {
                    out[0] = inf;
                    out[1] = withSignOf(0.0, y);
                }
            } else if (xNan) {
                out[0] = x * x;
                out[1] = k.one + y;
            } else if (!xNeg) {
                out[0] = inf;
                out[1] = k.one + y;
            } else {
                out[0] = k.one + y;
                out[1] = inf;
            }
        } else if (hy >= 0x7FF00000u) {
            const double v = k.one + y;
            out[0] = v * v;
            out[1] = v;
        } else if (ux == 0) {
            yDominant(y, hy, out);
        } else if (uy == 0) {
            if (x > 0.0) {
                out[0] = hwSqrt(x);
                out[1] = y;
            } else {
                out[0] = 0.0;
                out[1] = withSignOf(hwSqrt(-x), y);
            }
        } else if (hx < 0x3FF00000u) {
            byDominance(fromU(ux) * k.p2p620, fromU(uy) * k.p2p620, k.p2m310);
        } else {
            byDominance(fromU(ux) * k.p2m514, fromU(uy) * k.p2m514, k.p2p257);
        }
        dst[0] = out[0];
        dst[1] = out[1];
        return 0;
    }
};

template <int Variant>
const SqrtElemConsts SqrtElem64<Variant>::k = {
    0x7FFFFFFFF8000000ull, 0x7FFFFFFFFFFFFFFFull, f64c(0x3FF0000000000000), 0xFFFFFFFFF8000000ull,
    0x00FFFFFFu, 0x00800000u, 0x3F800000u, 0x00100000u, 0xFFE00000u, 0x57F00000u,
    f64c(0xBFCF800000000000),  // c5 = -0.24609375
    f64c(0x3FD1800000000000),  // c4 = 0.2734375
    f64c(0xBFD4000000000000),  // c3 = -0.3125
    f64c(0x3FD8000000000000),  // c2 = 0.375
    f64c(0xBFE0000000000000),  // c1 = -0.5
    f64c(0x3FE0000000000000),  // 0.5
    0x8000000000000000ull,
    f64c(0x1FD0000000000000),  // 2^-514
    f64c(0x5000000000000000),  // 2^257
    f64c(0x66B0000000000000),  // 2^620
    f64c(0x2C90000000000000),  // 2^-310
    f64c(0x4C60000000000000),  // 2^199
    f64c(0x39B0000000000000),  // 2^-100
    f64c(0x7E70000000000000),  // 2^1000
    f64c(0x0170000000000000),  // 2^-1000
    f64c(0x3370000000000000),  // 2^-200
};

template <int Variant>
VyrStatus runSqrtElem(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    const double* s = reinterpret_cast<const double*>(pSrc);
    double* d = reinterpret_cast<double*>(pDst);
    int64_t i = 0;
    // Blocks of four read four elements before writing any: the same results
    // as one at a time when pDst is pSrc or the arrays are apart.  A
    // destination that overlaps the source elsewhere keeps the strict
    // element order.
    const uintptr_t ps = reinterpret_cast<uintptr_t>(s), pd = reinterpret_cast<uintptr_t>(d);
    const uintptr_t bytes = uintptr_t(len) * sizeof(Vyr64fc);
    const bool apart = ps == pd || pd >= ps + bytes || ps >= pd + bytes;
    if (apart)
        for (; i + 4 <= len; i += 4) SqrtElem64<Variant>::runBlock(s + 2 * i, d + 2 * i);
    for (; i < len; ++i) SqrtElem64<Variant>::run(s + 2 * i, d + 2 * i);
    return vyrOk;
}

}  // namespace
}  // namespace vyr

VYR_IMPL(Sqrt_64fc_A26)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runSqrtElem<0>(pSrc, pDst, len); }
VYR_IMPL(Sqrt_64fc_A50)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runSqrtElem<1>(pSrc, pDst, len); }
