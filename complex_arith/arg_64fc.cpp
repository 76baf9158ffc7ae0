// Complex argument, double precision: vyrsArg_64fc_A26, _A50 (the same
// code over equal constants) and _A53.
//
//   A26, A50  one folding into the first octant (swapped when |im| > |re|),
//             a batched reciprocal that serves four denominators with one
//             division, and an odd polynomial of degree 43.
//   A53       five intervals around the centres 0, 1/2, 1, 3/2 and
//             infinity, an exact double-length numerator and denominator,
//             the quotient without a division (reciprocal estimate and a
//             six-term correction), and an odd polynomial of degree 25 on
//             the full quotient, its low parts summed from the smallest up.
//
// The angle is rebuilt from the folded value and the signs as in single
// precision.  Blocks with a zero, subnormal, extreme, infinite or NaN part
// take the x87 two-argument arctangent element by element: under the
// caller's x87 control word in A26 and A50, under 64-bit precision with
// rounding to nearest in A53.  The MXCSR guard also clears the caller's
// denormals-are-zero for the call: the product of four denominators (A26,
// A50) and the low parts of the A53 quotient may be subnormal for normal
// parts, and taken as zero they would cost the result its bits.  Nothing
// is reported.
#include "complex_arith/carith_common.h"
#include "complex_arith/carith_tables.h"
#include "kernel/frame.h"

namespace vyr::carith {

struct ArgConsts64Batched {
    uint64_t sign;    // 0x8000000000000000
    uint64_t upper;   // 0x4FEFFFFFFFFFFFFF: the largest double below 2^256
    uint64_t lower;   // 0x2FF0000000000000: 2^-256
    uint64_t one;     // 1.0, the dividend of the batched division
    uint64_t halfPi;  // 0x3FF921FB54442D18
    uint64_t pi;      // 0x400921FB54442D18
    uint64_t c[22];   // c43, c41, ..., c3, c1
};

struct ArgConsts64A53 {
    uint64_t sign;      // 0x8000000000000000
    uint64_t pi;        // 0x400921FB54442D18
    uint64_t piLo;      // 0x3CA1A64000000000: 1.2246741164581576e-16
    uint64_t split;     // 0xFFFFFFFFF8000000: 26 leading significant bits
    uint64_t brk[4];    // 7/16, 11/16, 19/16, 39/16
    uint64_t one;       // 1.0
    uint64_t centre[5]; // C(i)
    uint64_t select[5]; // M(i): all zeros (no) or all ones (yes)
    uint64_t baseHi[5]; // H(i)
    uint64_t baseLo[5]; // L(i)
    uint64_t c[12];     // c25, c23, ..., c5, c3
};

namespace {

#define VYR_ARG64_BATCHED_CONSTS                                                            \
    {0x8000000000000000ull, 0x4FEFFFFFFFFFFFFFull, 0x2FF0000000000000ull,                   \
     0x3FF0000000000000ull, 0x3FF921FB54442D18ull, 0x400921FB54442D18ull,                   \
     {0xBEDFBF0A01116E8Eull, /* c43 -7.5688949588665818e-06 */                              \
      0x3F18472E14E48A9Cull, /* c41  9.261339912262429e-05 */                               \
      0xBF41A6D1C4A099ADull, /* c39 -0.00053868525106253384 */                              \
      0x3F604EFB91FB5959ull, /* c37  0.0019907868844299234 */                               \
      0xBF75A415D6F36C3Bull, /* c35 -0.0052834370719337343 */                               \
      0x3F862BA3681DFBBDull, /* c33  0.010825420966055316 */                                \
      0xBF927D6A3E012D8Aull, /* c31 -0.01805654529043247 */                                 \
      0x3F9A477637B489E4ull, /* c29  0.025663230085351332 */                                \
      0xBFA09D5CE4441758ull, /* c27 -0.032450583328723581 */                                \
      0x3FA3789339B37893ull, /* c25  0.038029290002428294 */                                \
      0xBFA5E82C323DAC77ull, /* c23 -0.042786961682247097 */                                \
      0x3FA847E55255F2A8ull, /* c21  0.047423521328686491 */                                \
      0xBFAAECC3D206C0FEull, /* c19 -0.052587623012529491 */                                \
      0x3FAE1D1B2D92FE4Dull, /* c17  0.058815812409645042 */                                \
      0xBFB110FFB64DF596ull, /* c15 -0.066665632255498458 */                                \
      0x3FB3B1395A5F2E27ull, /* c13  0.076922974170138589 */                                \
      0xBFB745D1552C494Full, /* c11 -0.090909083646953479 */                                \
      0x3FBC71C71AF6E0EAull, /* c9   0.11111111076650429 */                                 \
      0xBFC2492492439D20ull, /* c7  -0.14285714284708551 */                                 \
      0x3FC99999999983A5ull, /* c5   0.199999999999844 */                                   \
      0xBFD5555555555544ull, /* c3  -0.33333333333333237 */                                 \
      0x3FF0000000000000ull} /* c1   1.0 */                                                 \
    }
const ArgConsts64Batched kArgA26 = VYR_ARG64_BATCHED_CONSTS;
const ArgConsts64Batched kArgA50 = VYR_ARG64_BATCHED_CONSTS;
#undef VYR_ARG64_BATCHED_CONSTS

const ArgConsts64A53 kArgA53 = {
    0x8000000000000000ull, 0x400921FB54442D18ull, 0x3CA1A64000000000ull, 0xFFFFFFFFF8000000ull,
    {0x3FDC000000000000ull, 0x3FE6000000000000ull, 0x3FF3000000000000ull, 0x4003800000000000ull},
    0x3FF0000000000000ull,
    {0x3FF0000000000000ull, 0x3FF8000000000000ull, 0x3FF0000000000000ull, 0x3FE0000000000000ull, 0},  // 1, 1.5, 1, 0.5, 0
    {0, ~0ull, ~0ull, ~0ull, ~0ull},
    {VYR_ARG64_BASE_HI},
    {VYR_ARG64_BASE_LO},
    {0x3F8BE4FBE6733718ull,   // c25  0.013620346040990536
     0xBFA04CD71F92185Eull,   // c23 -0.031836245158999729
     0x3FA6AD5558FE19C9ull,   // c21  0.044291178811409156
     0xBFAA9E755CA13D23ull,   // c19 -0.051990191991189393
     0x3FAE12F1EDF7C393ull,   // c17  0.058738289164359213
     0xBFB1108D326C68EDull,   // c15 -0.066658806620043712
     0x3FB3B132B731E73Aull,   // c13  0.07692257854969578
     0xBFB745D119677A4Full,   // c11 -0.09090906973094913
     0x3FBC71C719F99F96ull,   // c9   0.11111111053617004
     0xBFC2492492441A21ull,   // c7  -0.14285714284797371
     0x3FC9999999998F43ull,   // c5   0.19999999999992654
     0xBFD5555555555552ull}}; // c3  -0.33333333333333315

}  // namespace

const ArgConsts64Batched* argConsts_64fc_A26() { return &kArgA26; }
const ArgConsts64Batched* argConsts_64fc_A50() { return &kArgA50; }
const ArgConsts64A53* argConsts_64fc_A53() { return &kArgA53; }

namespace {

VYR_INLINE F64x4 fd(uint64_t b) { return F64x4::fromBits(b); }
VYR_INLINE __m128i lo128(__m256d v) { return _mm_castpd_si128(_mm256_castpd256_pd128(v)); }
VYR_INLINE __m128i hi128(__m256d v) { return _mm_castpd_si128(_mm256_extractf128_pd(v, 1)); }
VYR_INLINE F64x4 join(__m128i lo, __m128i hi) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_castsi128_pd(lo)), _mm_castsi128_pd(hi), 1);
}
// All-ones 64-bit lanes where the sign bit of v is set.
VYR_INLINE F64x4 signLanes(F64x4 v) {
    const __m128i z = _mm_setzero_si128();
    return join(_mm_cmpgt_epi64(z, lo128(v)), _mm_cmpgt_epi64(z, hi128(v)));
}
// Four 32-bit lane masks widened to four 64-bit lane masks.
VYR_INLINE F64x4 widen(__m128i m) { return join(_mm_unpacklo_epi32(m, m), _mm_unpackhi_epi32(m, m)); }

// ------------------------------------------------------------ A26, A50
struct Folded {
    F64x4 num, den, offset;
};

VYR_INLINE Folded fold(F64x4 x, F64x4 y, const ArgConsts64Batched& c) {
    const F64x4 swap = cmpGtOQ(y, x);  // equal magnitudes are not swapped
    return {select(swap, x ^ fd(c.sign), y), select(swap, y, x), swap & fd(c.halfPi)};
}

// atan(q) + offset, rebuilt with the signs of re and im.
VYR_INLINE F64x4 finishBatched(F64x4 q, F64x4 offset, F64x4 re, F64x4 im, const ArgConsts64Batched& c) {
    const F64x4 q2 = q * q, q4 = q2 * q2;
    F64x4 Bq = fd(c.c[1]);  // c41
    for (int k = 3; k < 22; k += 2) Bq = Bq * q4 + fd(c.c[k]);  // c37, ..., c5, c1
    F64x4 Aq = fd(c.c[0]);  // c43
    for (int k = 2; k < 22; k += 2) Aq = Aq * q4 + fd(c.c[k]);  // c39, ..., c7, c3
    const F64x4 a = (Bq + Aq * q2) * q + offset;
    const F64x4 sign = fd(c.sign);
    const F64x4 b = (a | (re & sign)) + (signLanes(re) & fd(c.pi));
    return b | (im & sign);
}

// Parts inside (2^-256, the largest double below 2^256) as double compares.
VYR_INLINE F64x4 inBounds(F64x4 x, F64x4 y, const ArgConsts64Batched& c) {
    const F64x4 lo = fd(c.lower), hi = fd(c.upper);
    return cmpGtOQ(x, lo) & cmpLtOQ(x, hi) & cmpGtOQ(y, lo) & cmpLtOQ(y, hi);
}

template <const ArgConsts64Batched* (*Consts)()>
struct ArgBatched : FrameDefaults<ArgBatched<Consts>> {
    using TS = Vyr64fc;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 4>;
    using VD = Lanes<F64x4, 2>;
    using Guard = ExactTailGuard<>;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* v, VD* r) {
        const ArgConsts64Batched& c = *Consts();
        __m256d re0, im0, re1, im1;
        split4(v[0][0], v[0][1], &re0, &im0);  // elements 0..3
        split4(v[0][2], v[0][3], &re1, &im1);  // elements 4..7
        const F64x4 sign = fd(c.sign);
        const F64x4 x0 = andNot(sign, re0), y0 = andNot(sign, im0);
        const F64x4 x1 = andNot(sign, re1), y1 = andNot(sign, im1);
        const uint32_t ok = moveMask(inBounds(x0, y0, c) & inBounds(x1, y1, c));
        // A block with a part out of bounds goes whole to the element
        // routine; the batched division is left out, so that a zero or
        // infinite denominator raises no divide-by-zero, overflow or invalid
        // for results thrown away anyway.
        if (ok != 0xFu) {
            r[0][0] = re0;
            r[0][1] = re1;
            return 0xFFu;
        }
        const Folded f0 = fold(x0, y0, c), f1 = fold(x1, y1, c);
        // Per lane j of the two-element vectors (elements j, j+2, j+4, j+6):
        // A = d(j) d(j+2), B = d(j+4) d(j+6), one division r = 1/(A B).
        const __m128d d01 = _mm256_castpd256_pd128(f0.den), d23 = _mm256_extractf128_pd(f0.den, 1);
        const __m128d d45 = _mm256_castpd256_pd128(f1.den), d67 = _mm256_extractf128_pd(f1.den, 1);
        const __m128d A = _mm_mul_pd(d01, d23), Bv = _mm_mul_pd(d45, d67);
        const __m128d rr = _mm_div_pd(_mm_set1_pd(f64bits(c.one)), _mm_mul_pd(A, Bv));
        const __m128d rB = _mm_mul_pd(rr, Bv), rA = _mm_mul_pd(rr, A);
        const F64x4 rBB = _mm256_insertf128_pd(_mm256_castpd128_pd256(rB), rB, 1);
        const F64x4 rAA = _mm256_insertf128_pd(_mm256_castpd128_pd256(rA), rA, 1);
        const F64x4 inv0 = rBB * F64x4(_mm256_permute2f128_pd(f0.den, f0.den, 0x01));  // 1/d(j) = rB d(j+2)
        const F64x4 inv1 = rAA * F64x4(_mm256_permute2f128_pd(f1.den, f1.den, 0x01));  // 1/d(j+4) = rA d(j+6)
        r[0][0] = finishBatched(f0.num * inv0, f0.offset, re0, im0, c);
        r[0][1] = finishBatched(f1.num * inv1, f1.offset, re1, im1, c);
        return 0u;
    }
    VYR_INLINE static bool scalar(const TS* z, TD* r) {
        const ArgConsts64Batched& c = *Consts();
        const F64x4 re(z->re), im(z->im), sign = fd(c.sign);
        const F64x4 x = andNot(sign, re), y = andNot(sign, im);
        if (!(moveMask(inBounds(x, y, c)) & 1u)) return true;
        const Folded f = fold(x, y, c);
        const F64x4 dd = f.den * f.den;
        const F64x4 rr = F64x4(f64bits(c.one)) / (dd * dd);
        const F64x4 inv = (rr * dd) * f.den;
        *r = _mm256_cvtsd_f64(finishBatched(f.num * inv, f.offset, re, im, c));
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS* z, TD* r) {
        *r = x87Atan2(z->im, z->re);
        return vyrOk;
    }
};

// ------------------------------------------------------------ A53
// One element per lane: the reduction, the quotient and the polynomial.
VYR_INLINE F64x4 argA53(F64x4 re, F64x4 im, const ArgConsts64A53& c) {
    const F64x4 sign = fd(c.sign), split = fd(c.split), one = fd(c.one);
    const F64x4 x = andNot(sign, re), y = andNot(sign, im);
    const F64x4 Xh = x & split, Xl = x - Xh;
    const F64x4 Yh = y & split, Yl = y - Yh;

    // n = number of breakpoints b with hw(b x) < hw(y); the masks are nested
    // (b x grows with b), so i = 4 - n is selected from the outside in.
    const __m128i hy = highWords(y);
    F64x4 m[4];
    for (int k = 0; k < 4; ++k) m[k] = widen(_mm_cmplt_epi32(highWords(fd(c.brk[k]) * x), hy));
    auto pick = [&](const uint64_t* t) {
        F64x4 v = fd(t[4]);
        for (int k = 0; k < 4; ++k) v = select(m[k], fd(t[3 - k]), v);
        return v;
    };
    const F64x4 C = pick(c.centre), M = pick(c.select), H = pick(c.baseHi), L = pick(c.baseLo);

    // N = M y - C x and D = M x + C y as double-length pairs (C Xh, C Yh
    // exact: C has at most two significant bits).
    const F64x4 a1 = (M & Yh) - C * Xh, a2 = (M & Yl) - C * Xl;
    const F64x4 sn = a1 + a2, en = a2 - (sn - a1);
    const F64x4 Nh = sn & split, Nl = en + (sn - Nh);
    const F64x4 b1 = (M & Xh) + C * Yh, b2 = (M & Xl) + C * Yl;
    const F64x4 sd = b1 + b2, ed = b2 + (b1 - sd);
    const F64x4 Dh = sd & split, Dl = ed + (sd - Dh);

    // R = E(m) 2^-E for Dh = m 2^E: the estimate of the single with the 23
    // leading fraction bits of m, its exponent moved by integer subtraction.
    const __m128i frac = _mm_set1_epi64x(0x007FFFFF), oneF = _mm_set1_epi64x(0x3F800000);
    const __m128i s0 = _mm_or_si128(_mm_and_si128(_mm_srli_epi64(lo128(Dh), 29), frac), oneF);
    const __m128i s1 = _mm_or_si128(_mm_and_si128(_mm_srli_epi64(hi128(Dh), 29), frac), oneF);
    const __m128 mf = _mm_shuffle_ps(_mm_castsi128_ps(s0), _mm_castsi128_ps(s1), _MM_SHUFFLE(2, 0, 2, 0));
    const F64x4 est = toF64(_mm_rcp_ps(mf));
    const __m128i expMask = _mm_set1_epi64x(0x7FF0000000000000ll), bias = _mm_set1_epi64x(0x3FF0000000000000ll);
    const __m128i e0 = _mm_sub_epi64(_mm_and_si128(lo128(Dh), expMask), bias);
    const __m128i e1 = _mm_sub_epi64(_mm_and_si128(hi128(Dh), expMask), bias);
    const F64x4 R = join(_mm_sub_epi64(lo128(est), e0), _mm_sub_epi64(hi128(est), e1));

    const F64x4 eps = (Dh * R - one) + Dl * R;
    const F64x4 corr = ((((((eps - one) * eps + one) * eps - one) * eps + one) * eps - one) * eps) * R;
    const F64x4 tHi = R * Nh;  // exact: 24 by 26 significant bits
    const F64x4 tLo = (corr * Nh + corr * Nl) + R * Nl;
    const F64x4 t = tLo + tHi;

    const F64x4 u = t * t, u2 = u * u;
    F64x4 E = fd(c.c[0]);  // c25
    for (int k = 2; k < 12; k += 2) E = E * u2 + fd(c.c[k]);  // c21, ..., c5
    E = E * u2;
    F64x4 O = fd(c.c[1]);  // c23
    for (int k = 3; k < 12; k += 2) O = O * u2 + fd(c.c[k]);  // c19, ..., c3
    O = O * u;
    const F64x4 poly = (E + O) * t;

    const F64x4 sx = signLanes(re);
    const F64x4 Lpi = sx & (fd(c.piLo) ^ sign);
    F64x4 S = ((poly + ((tLo + L) + Lpi)) + tHi) + H;
    S = (S ^ (sx & sign)) + (sx & fd(c.pi));
    return S | (im & sign);
}

// Parts whose magnitude's high word lies in [0x00300000, 0x7E000000):
// 2^-1020 <= |v| < 2^993.  Returns four lane bits, set where a part fails.
VYR_INLINE uint32_t screenA53(F64x4 re, F64x4 im) {
    const __m128i abs = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i below = _mm_set1_epi32(0x002FFFFF), top = _mm_set1_epi32(0x7E000000);
    const __m128i hr = _mm_and_si128(highWords(re), abs), hi = _mm_and_si128(highWords(im), abs);
    const __m128i ok = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(hr, below), _mm_cmplt_epi32(hr, top)),
                                     _mm_and_si128(_mm_cmpgt_epi32(hi, below), _mm_cmplt_epi32(hi, top)));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(ok))) ^ 0xFu;
}

// Blocks of four over the largest multiple of 16, as one frame block of 16
// whose mask marks every element of a failing block of four; the last
// len mod 16 elements one at a time (argElem_64fc).
struct ArgA53 : FrameDefaults<ArgA53> {
    using TS = Vyr64fc;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F64x4, 8>;
    using VD = Lanes<F64x4, 4>;
    using Guard = ExactTailGuard<0x0300>;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* v, VD* r) {
        const ArgConsts64A53& c = *argConsts_64fc_A53();
        uint32_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            __m256d re, im;
            split4(v[0][2 * k], v[0][2 * k + 1], &re, &im);
            // A failing block of four is left to the element routine
            // without the formulas (no flags from a quotient of zeros or
            // infinities for results thrown away).
            if (screenA53(re, im)) {
                r[0][k] = re;
                mask |= 0xFu << (4 * k);
                continue;
            }
            r[0][k] = argA53(re, im, c);
        }
        return mask;
    }
    VYR_INLINE static bool scalar(const TS* z, TD* r) {
        const F64x4 re(z->re), im(z->im);
        if (screenA53(re, im)) return true;
        *r = _mm256_cvtsd_f64(argA53(re, im, *argConsts_64fc_A53()));
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS* z, TD* r) {
        *r = x87Atan2(z->im, z->re);
        return vyrOk;
    }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Arg_64fc_A26)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::ArgBatched<vyr::carith::argConsts_64fc_A26>>(pSrc, pDst, len);
}
VYR_IMPL(Arg_64fc_A50)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::ArgBatched<vyr::carith::argConsts_64fc_A50>>(pSrc, pDst, len);
}
VYR_IMPL(Arg_64fc_A53)(const Vyr64fc* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::ArgA53>(pSrc, pDst, len);
}
