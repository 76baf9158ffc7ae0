// The shared skeleton of the 50- and 53-bit double-complex logarithms:
// blocks of eight elements (two groups of four lanes), a screen on the high
// words of both parts that hands unusual elements (a part below 2^-500 or at
// least 2^500 in magnitude: zeros, subnormals, infinities, NaNs) to the
// extended kernel, the choice between the table and the near-circle method
// for ln(x^2 + y^2), and the element-by-element tail with the same per-lane
// steps (LnKernel64Of, whose lane step the 26-bit logarithm supplies too).
// A body supplies tableL, nearL (each ln(x^2 + y^2) from M = max and
// m = min of |x| and |y|) and arg (from x, y, |x|, |y|), on four lanes.
#ifndef VYR_CFUNC_LN_64FC_FRAME_H
#define VYR_CFUNC_LN_64FC_FRAME_H

#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "kernel/table_index.h"
#include "kernel/frame.h"

namespace vyr {

// Lane i (bit i of *laneMask, i < laneCount) gets cplxLn of laneSrc[i].
void lnSpecialLanes_64fc(const uint32_t* laneMask, int32_t laneCount, const Vyr64fc* laneSrc, Vyr64fc* laneDst);

extern const double lnTable_64fc_A50[65][3];
extern const double lnTable_64fc_A53[65][3];

namespace cln {

using D4 = F64x4;
VYR_INLINE D4 c(double v) { return D4(v); }
VYR_INLINE D4 m64(uint64_t b) { return D4::fromBits(b); }

// Four 32-bit lanes to four 64-bit masks / values.
VYR_INLINE __m256i widen32(__m128i m) {
    return _mm256_insertf128_si256(_mm256_castsi128_si256(_mm_cvtepi32_epi64(m)), _mm_cvtepi32_epi64(_mm_srli_si128(m, 8)), 1);
}
// The doubles whose high words are h (low words zero).
VYR_INLINE D4 fromHighWords(__m128i h) {
    const __m128i z = _mm_setzero_si128();
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(z, h)), _mm_unpackhi_epi32(z, h), 1));
}

// Split(v): sign, exponent and the top 25 stored bits (26 significant).
VYR_INLINE D4 split(D4 v) { return v & m64(0xFFFFFFFFF8000000ull); }

// Approximately 1/d (d positive and normal) with at most 21 significant
// bits: the single reciprocal estimate of 1 plus d's top 20 stored bits, cut
// back to 20 stored bits and scaled by 2^-(exponent of d), all in integers.
VYR_INLINE D4 recip20(__m128i hd) {
    const __m128i F = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(hd, 3), _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000));
    const __m128i G = _mm_castps_si128(_mm_rcp_ps(_mm_castsi128_ps(F)));
    const __m128i e = _mm_sub_epi32(_mm_set1_epi32(0x7FE00000), _mm_and_si128(hd, _mm_set1_epi32(int32_t(0xFFF00000u))));
    return fromHighWords(_mm_add_epi32(_mm_sub_epi32(_mm_srli_epi32(G, 3), _mm_set1_epi32(0x07F00000)), e));
}

// Rows of a table of three doubles per row at four indices.
VYR_INLINE void gather3(const double (*t)[3], __m128i idx, D4& a, D4& b, D4& d) {
    alignas(16) int32_t j[4];
    storeIdx<65>(idx, j);  // the rows of every table here: 0 to 64 (see reduceExp)
    a = _mm256_set_pd(t[j[3]][0], t[j[2]][0], t[j[1]][0], t[j[0]][0]);
    b = _mm256_set_pd(t[j[3]][1], t[j[2]][1], t[j[1]][1], t[j[0]][1]);
    d = _mm256_set_pd(t[j[3]][2], t[j[2]][2], t[j[1]][2], t[j[0]][2]);
}

// x^2 + y^2 as U + Ulo from exact partial squares, largest term first.
VYR_INLINE void sumSquares(D4 M, D4 m, D4& U, D4& Ulo) {
    const D4 Mh = split(M), Ml = M - Mh, mh = split(m), ml = m - mh;
    const D4 X1 = Mh * Mh, X2 = (Mh * Ml) + (Ml * M);
    const D4 Y1 = mh * mh, Y2 = (mh * ml) + (ml * m);
    const D4 S1 = X1 + Y1, e1 = Y1 - (S1 - X1);
    const D4 S2 = S1 + X2, e2 = X2 - (S2 - S1);
    U = S2 + Y2;
    const D4 e3 = Y2 - (U - S2);
    Ulo = e1 + (e2 + e3);
}

// The reduction of U + Ulo = 2^n * f: n, the scale 2^-n, f in [1, 2), and
// the row j = 64(f - 1) rounded to nearest, ties to even (0 to 64), from the
// low word of f + (2^46 + 1), whose unit is 2^-6: 0x80 + j, whose low seven
// bits are j (j = 64 gives 0xC0).
VYR_INLINE void reduceExp(D4 U, D4& n, D4& s, D4& f, __m128i& j) {
    const __m128i h = highWords(U);
    n = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_srli_epi32(h, 20), _mm_set1_epi32(0x3FF)));
    s = fromHighWords(_mm_sub_epi32(_mm_set1_epi32(0x7FE00000), _mm_and_si128(h, _mm_set1_epi32(int32_t(0xFFF00000u)))));
    f = (U & m64(0x000FFFFFFFFFFFFFull)) | c(1.0);
    const __m128i lw = lowWords(f + m64(0x42D0000000000040ull));  // 2^46 + 1
    j = _mm_and_si128(lw, _mm_set1_epi32(0x7F));
}

// x^2 + y^2 - 1 as V + low near the unit circle: three-way splits make
// every partial square exact or nearly so before anything cancels.
VYR_INLINE void nearSum(D4 M, D4 m, D4& V, D4& low) {
    const D4 two(2.0);
    const D4 M1 = split(M), M2 = split(M - M1), M3 = (M - M1) - M2;
    const D4 m1 = split(m), m2 = split(m - m1), m3 = (m - m1) - m2;
    const D4 A0 = M1 * M1, A1 = two * (M1 * M2), A2 = two * (M1 * M3) + M2 * M2, A3 = two * (M2 * M3) + M3 * M3;
    const D4 B0 = m1 * m1, B1 = two * (m1 * m2), B2 = two * (m1 * m3) + m2 * m2, B3 = two * (m2 * m3) + m3 * m3;
    const D4 s1 = A0 + B0, e1 = B0 - (s1 - A0), t = s1 - c(1.0);
    const D4 s2 = A1 + A2, e2 = (A2 - (s2 - A1)) + A3;
    const D4 u2 = B1 + B2, f2 = (B2 - (u2 - B1)) + B3;
    auto twoSum = [](D4 a, D4 b, D4& sum, D4& err) {
        sum = a + b;
        const D4 dlt = a - sum, bk = sum + dlt;
        err = (b + dlt) + (a - bk);
    };
    D4 p1, q1, p2, q2, q3;
    twoSum(t, e1, p1, q1);
    twoSum(p1, s2, p2, q2);
    twoSum(p2, u2, V, q3);
    low = (((q1 + q2) + q3) + e2) + f2;
}

// Four lanes of a body: results and the screen's lane bits.
template <class Body>
VYR_INLINE uint32_t lanes4(D4 x, D4 y, D4& re, D4& im) {
    const D4 mag = m64(0x7FFFFFFFFFFFFFFFull);
    const D4 ax0 = x & mag, ay0 = y & mag;
    // A part fails when (w - 0xA0B00000), signed, is at least -0x41800000:
    // w below 0x20B00000 (2^-500) or at least 0x5F300000 (2^500).
    const __m128i off = _mm_set1_epi32(int32_t(0xA0B00000u)), lim = _mm_set1_epi32(int32_t(0xBE7FFFFFu));
    const __m128i tx = _mm_sub_epi32(highWords(ax0), off), ty = _mm_sub_epi32(highWords(ay0), off);
    __m128i out = _mm_or_si128(_mm_cmpgt_epi32(tx, lim), _mm_cmpgt_epi32(ty, lim));
    if (_mm_getcsr() & 0x0040u) {
        // The caller's denormals-are-zero reads the subnormal low parts of
        // the sums of squares as zero once both parts are below 2^-400;
        // such elements go to the extended kernel too.
        const __m128i smallLim = _mm_set1_epi32(0x26F00000);  // 2^-400
        const __m128i small = _mm_and_si128(_mm_cmplt_epi32(highWords(ax0), smallLim), _mm_cmplt_epi32(highWords(ay0), smallLim));
        out = _mm_or_si128(out, small);
    }
    const D4 flagged = _mm256_castsi256_pd(widen32(out));
    // Flagged lanes get their results from the extended kernel; the vector
    // formulas see 1 + 1i there, since a zero part would make the scaled
    // reciprocal in the argument about 2^1023 and overflow.
    const D4 one = c(1.0);
    const D4 ax = select(flagged, one, ax0), ay = select(flagged, one, ay0);
    const D4 M = _mm256_max_pd(ax, ay), m = _mm256_min_pd(ax, ay);
    const D4 d = (M * M - c(1.0)) + m * m;
    const D4 near = D4(_mm256_cmp_pd(M, m64(0x3FE5E8ADD236A58Full), _CMP_GT_OQ)) &  // sqrt(15/32)
                    D4(_mm256_cmp_pd(M, m64(0x3FF07E0F66AFED07ull), _CMP_LE_OQ)) &  // sqrt(17/16)
                    D4(_mm256_cmp_pd(d & mag, c(0.0625), _CMP_LE_OQ));
    const uint32_t nearMask = moveMask(near);
    D4 L;
    if (nearMask == 0)
        L = Body::tableL(M, m);
    else if (nearMask == 0xF)
        L = Body::nearL(M, m);
    else
        L = select(near, Body::nearL(M, m), Body::tableL(M, m));
    re = c(0.5) * L;
    im = Body::arg(select(flagged, one, x), select(flagged, one, y), ax, ay);
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(out)));
}

// The frame kernel over a lane step L: L::run(x, y, re, im) computes four
// lanes and returns the mask of the lanes for the extended kernel.
template <class L>
struct LnKernel64Of : FrameDefaults<LnKernel64Of<L>> {
    using TS = Vyr64fc;
    using TD = Vyr64fc;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 4>;
    using VD = Lanes<F64x4, 4>;
    using Guard = VyrFpModeGuard<0x0000, 0x0300>;
    static constexpr Tail tail = Tail::ElementLoop;

    static uint32_t compute(const VS* in, VD* out) {
        uint32_t mask = 0;
        for (int g = 0; g < 2; ++g) {
            const D4 v0 = in[0][2 * g], v1 = in[0][2 * g + 1];
            // Lanes hold elements 0, 2, 1, 3 of the group.
            const D4 x = _mm256_unpacklo_pd(v0, v1), y = _mm256_unpackhi_pd(v0, v1);
            D4 re, im;
            const uint32_t m = L::run(x, y, re, im);
            out[0][2 * g] = _mm256_unpacklo_pd(re, im);
            out[0][2 * g + 1] = _mm256_unpackhi_pd(re, im);
            const uint32_t em = (m & 1u) | (m >> 2 & 1u) << 1 | (m >> 1 & 1u) << 2 | (m & 8u);
            mask |= em << (4 * g);
        }
        return mask;
    }
    static bool scalar(const TS* in, TD* out) {
        D4 re, im;
        const uint32_t m = L::run(D4(in->re), D4(in->im), re, im);
        out->re = _mm256_cvtsd_f64(re);
        out->im = _mm256_cvtsd_f64(im);
        return (m & 1u) != 0;
    }
    static VyrStatus special(const TS* x, TD* r) {
        const uint32_t one = 1;
        lnSpecialLanes_64fc(&one, 1, x, r);
        return vyrOk;
    }
    template <class S, class D, int N>
    static void onMarked(Call<LnKernel64Of<L>>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        lnSpecialLanes_64fc(&mask, N, in[0], out[0]);
    }
};

// The lane step of a body.
template <class Body>
struct BodyLanes {
    static VYR_INLINE uint32_t run(D4 x, D4 y, D4& re, D4& im) { return lanes4<Body>(x, y, re, im); }
};
template <class Body>
using LnKernel64 = LnKernel64Of<BodyLanes<Body>>;

}  // namespace cln
}  // namespace vyr

#endif
