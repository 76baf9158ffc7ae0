// Complex logarithm of doubles at 26 bits, eight elements at a time (two
// groups of four lanes):
//   ln(x^2 + y^2) from a table of ln(1 + j/256) and a cubic, or, near the
//   unit circle, from x^2 + y^2 - 1 carried in two doubles (three-part
//   splits, exact partial squares) and a degree-6 polynomial;
//   arg z from a degree-19 odd polynomial of min/max (a reciprocal estimate
//   of the 20-bit head of the denominator and one correction) and the
//   quarter- and half-turn corrections.
// An element with a part below 2^-500 or at least 2^500 in magnitude (zeros,
// subnormals, infinities and NaNs included) gets the double kernel's value.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "complex_func/cplx_kernels.h"
#include "complex_func/ln_64fc_frame.h"
#include "kernel/table_index.h"
#include "kernel/frame.h"

namespace vyr {

// Flagged lanes: lane i (bit i of *laneMask) gets cplxLn of laneSrc[i].
void lnSpecialLanes_64fc(const uint32_t* laneMask, int32_t laneCount, const Vyr64fc* laneSrc, Vyr64fc* laneDst) {
    for (int32_t i = 0; i < laneCount; ++i)
        if (*laneMask >> i & 1u) laneDst[i] = cplxLn(laneSrc[i]);
}

namespace {

using cfunc::f64c;

constexpr double kT1 = f64c(0x3FEFFFFFFFFFF65D);
constexpr double kT2 = f64c(0xBFE0000180C4E9AD);
constexpr double kT3 = f64c(0x3FD5555856DF3D52);
constexpr double kLn2 = f64c(0x3FE62E42FEFA39EF);
constexpr double kN2 = f64c(0xBFE000000065CC63);
constexpr double kN3 = f64c(0x3FD5555025388A5E);
constexpr double kN4 = f64c(0xBFCFFFF296D2991F);
constexpr double kN5 = f64c(0x3FC9B52E67C4D001);
constexpr double kN6 = f64c(0xBFC570ED54C3DECE);
constexpr double kAT0 = f64c(0x3FEFFFFFFEB5A845);
constexpr double kAT1 = f64c(0xBFD55553391CE4C9);
constexpr double kAT2 = f64c(0x3FC999069C08617C);
constexpr double kAT3 = f64c(0xBFC2414862594647);
constexpr double kAT4 = f64c(0x3FBC0236E7018BA7);
constexpr double kAT5 = f64c(0xBFB56FCD7489159A);
constexpr double kAT6 = f64c(0x3FAD6EE2DACE07AF);
constexpr double kAT7 = f64c(0xBF9F791909CB44C4);
constexpr double kAT8 = f64c(0x3F85E36A8CED7474);
constexpr double kAT9 = f64c(0xBF5C95B5AB286A02);
constexpr double kPi = f64c(0x400921FB54442D18);
constexpr double kPi2 = f64c(0x3FF921FB54442D18);
constexpr double kRlo = f64c(0x3FE5E8ADD236A58F);  // sqrt(15/32)
constexpr double kRhi = f64c(0x3FF07E0F66AFED07);  // sqrt(17/16)
constexpr double kNear = f64c(0x3FB0000000000000);  // 1/16
constexpr uint64_t kMask27 = 0xFFFFFFFFF8000000ull;

using D4 = F64x4;
VYR_INLINE D4 c(double v) { return D4(v); }
VYR_INLINE D4 m64(uint64_t b) { return D4::fromBits(b); }
VYR_INLINE D4 widen(__m128i m) {
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_cvtepi32_epi64(m)),
                                                       _mm_cvtepi32_epi64(_mm_srli_si128(m, 8)), 1));
}
VYR_INLINE void twoSum(D4 p, D4 q, D4& s, D4& err) {
    s = p + q;
    const D4 t = p - s;
    err = (q + t) + (p - (s + t));
}

// Table method: L = ln s.
VYR_INLINE D4 tableLn(D4 M, D4 m) {
    const D4 s = m * m + M * M;
    const __m128i h = highWords(s);
    const D4 e = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_srli_epi32(h, 20), _mm_set1_epi32(1023)));
    const __m128i j = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(h, _mm_set1_epi32(0x000FF800)), _mm_set1_epi32(0x800)), 12);
    const D4 f = (s & m64(0x000FFFFFFFFFFFFFull)) | c(1.0);
    const D4 cc = D4(_mm256_cvtepi32_pd(j)) * c(0x1p-8) + c(1.0);  // exact
    const D4 r = f - cc;  // exact
    alignas(16) int32_t jj[4];
    storeIdx<257>(j, jj);  // 0 to 256 for every bit pattern of s
    const __m128d t0 = _mm_load_pd(lnTable_64fc[jj[0]]), t1 = _mm_load_pd(lnTable_64fc[jj[1]]);
    const __m128d t2 = _mm_load_pd(lnTable_64fc[jj[2]]), t3 = _mm_load_pd(lnTable_64fc[jj[3]]);
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(t0), t2, 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(t1), t3, 1);
    const D4 A = _mm256_unpacklo_pd(a, b), B = _mm256_unpackhi_pd(a, b);
    const D4 u = r * B;
    const D4 p = ((c(kT3) * u + c(kT2)) * u + c(kT1)) * u;
    return p + (e * c(kLn2) + A);
}

struct Parts { D4 h, m, l; };
VYR_INLINE Parts split3(D4 v) {
    Parts p;
    p.h = v & m64(kMask27);
    p.m = (v - p.h) & m64(kMask27);
    p.l = (v - p.h) - p.m;
    return p;
}

// Near-circle method: L = ln(1 + (x^2 + y^2 - 1)).
VYR_INLINE D4 nearLn(D4 M, D4 m) {
    const Parts a = split3(M), b = split3(m);
    const D4 two(2.0);
    const D4 P1 = a.h * a.h, P2 = two * (a.h * a.m), P3 = two * (a.h * a.l) + a.m * a.m, P4 = two * (a.m * a.l) + a.l * a.l;
    const D4 Q1 = b.h * b.h, Q2 = two * (b.h * b.m), Q3 = two * (b.h * b.l) + b.m * b.m, Q4 = two * (b.m * b.l) + b.l * b.l;
    const D4 S1 = P1 + Q1;
    const D4 a1 = S1 - c(1.0);
    const D4 e1 = Q1 - (S1 - P1);
    const D4 S2 = P2 + P3;
    const D4 e2 = (P3 - (S2 - P2)) + P4;
    const D4 S3 = Q2 + Q3;
    const D4 e3 = (Q3 - (S3 - Q2)) + Q4;
    D4 B, r1, C, r2, D, r3;
    twoSum(a1, e1, B, r1);
    twoSum(B, S2, C, r2);
    twoSum(C, S3, D, r3);
    const D4 Dlo = (((r1 + r2) + r3) + e2) + e3;
    const D4 q = (((c(kN6) * D + c(kN5)) * D + c(kN4)) * D + c(kN3)) * D + c(kN2);
    return D + (Dlo + q * (D * D));
}

// arg z from a = |x|, b = |y| (ones for flagged lanes).
VYR_INLINE D4 argOf(D4 x, D4 y, D4 a, D4 b) {
    const D4 sign = m64(0x8000000000000000ull);
    const D4 k = _mm256_cmp_pd(b, a, _CMP_LE_OQ);
    const D4 num = select(k, b, a ^ sign);
    const D4 den = select(k, a, b);
    // Reciprocal of the 20-bit head of den, scaled back by 2^-e_d.
    const __m128i hd = highWords(den);
    const __m128i gbits = _mm_or_si128(_mm_set1_epi32(0x3F800000), _mm_slli_epi32(_mm_and_si128(hd, _mm_set1_epi32(0x000FFFFF)), 3));
    const __m128 r = _mm_rcp_ps(_mm_castsi128_ps(gbits));
    const __m128 rc = _mm_castsi128_ps(_mm_and_si128(_mm_castps_si128(r), _mm_set1_epi32(int32_t(0xFFFFFFF8u))));
    const __m128i ed = _mm_sub_epi32(_mm_srli_epi32(hd, 20), _mm_set1_epi32(1023));
    const __m128i sc = _mm_sub_epi32(_mm_set1_epi32(1023), ed);
    const D4 scale = _mm256_castsi256_pd(_mm256_insertf128_si256(
        _mm256_castsi128_si256(_mm_slli_epi64(_mm_cvtepi32_epi64(sc), 52)), _mm_slli_epi64(_mm_cvtepi32_epi64(_mm_srli_si128(sc, 8)), 52), 1));
    const D4 R = D4(_mm256_cvtps_pd(rc)) * scale;
    const D4 eps = den * R - c(1.0);
    const D4 Q = R + ((eps - c(1.0)) * eps) * R;
    const D4 t = num * Q;
    const D4 w = t * t, w2 = w * w;
    const D4 odd = ((((c(kAT9) * w2 + c(kAT7)) * w2 + c(kAT5)) * w2 + c(kAT3)) * w2 + c(kAT1)) * w;
    const D4 even = (((c(kAT8) * w2 + c(kAT6)) * w2 + c(kAT4)) * w2 + c(kAT2)) * w2 + c(kAT0);
    const D4 g = (odd + even) * t;
    D4 th = select(k, g, g + c(kPi2));
    const D4 xNeg = _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OS);
    th = select(xNeg, (th | (x & sign)) + c(kPi), th);
    return th | (y & sign);
}

// Four lanes: results and the lanes' flags.
VYR_INLINE uint32_t lanes4(D4 x, D4 y, D4& re, D4& im) {
    const D4 mag = m64(0x7FFFFFFFFFFFFFFFull);
    const D4 ax = x & mag, ay = y & mag;
    const __m128i hx = highWords(ax), hy = highWords(ay);
    const __m128i lo = _mm_set1_epi32(0x20B00000), hi = _mm_set1_epi32(0x5F2FFFFF);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(hx, lo), _mm_cmpgt_epi32(hx, hi)),
                                     _mm_or_si128(_mm_cmplt_epi32(hy, lo), _mm_cmpgt_epi32(hy, hi)));
    const D4 flagged = widen(out);
    // Flagged lanes get their results from the extended kernel; the vector
    // formulas see 1 + 1i there, since a zero part would make the scaled
    // reciprocal in the argument about 2^1023 and overflow.
    const D4 one = c(1.0);
    const D4 a = select(flagged, one, ax), b = select(flagged, one, ay);
    const D4 M = _mm256_max_pd(a, b), m = _mm256_min_pd(a, b);
    const D4 d = (M * M - c(1.0)) + m * m;
    const D4 near = D4(_mm256_cmp_pd(M, c(kRlo), _CMP_GT_OQ)) & D4(_mm256_cmp_pd(M, c(kRhi), _CMP_LE_OQ)) &
                    D4(_mm256_cmp_pd(d & mag, c(kNear), _CMP_LE_OQ));
    const uint32_t nearMask = moveMask(near);
    D4 L;
    if (nearMask == 0)
        L = tableLn(M, m);
    else if (nearMask == 0xF)
        L = nearLn(M, m);
    else
        L = select(near, nearLn(M, m), tableLn(M, m));
    re = c(0.5) * L;
    im = argOf(select(flagged, one, x), select(flagged, one, y), a, b);
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(out)));
}

// The 26-bit lane step in the shared frame.
struct LanesA26 {
    static VYR_INLINE uint32_t run(D4 x, D4 y, D4& re, D4& im) { return lanes4(x, y, re, im); }
};
using LnKernel64A26 = cln::LnKernel64Of<LanesA26>;

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_64fc_A26)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<vyr::LnKernel64A26>(pSrc, pDst, len); }
