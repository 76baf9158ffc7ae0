// Complex logarithm of doubles at 53 bits, eight elements at a time:
//   ln(x^2 + y^2) = n ln 2 - ln c_j + ln(1 + r) as at 50 bits, with a
//   polynomial of degree 8 whose r^2 coefficient is exactly -1/2, and near
//   the unit circle ln(1 + v) of degree 11;
//   arg z without a division: |y|/|x| falls in one of five intervals around
//   b = 0, 1/2, 1, 3/2 (or above 39/16, where -|x|/|y| is used with pi/2),
//   the reduced quotient (|y| - b|x|)/(|x| + b|y|) of two double-doubles
//   comes from a reciprocal estimate corrected to six terms, an odd
//   polynomial of degree 25 gives its arctangent, and atan b is added in
//   two parts.
#include "complex_func/ln_64fc_frame.h"

namespace vyr {
namespace {

using namespace cln;
using cfunc::f64c;

// Rows {b, atan b high, atan b low, mask}; row 0 serves ratios above 39/16
// (numerator -|x|, denominator |y|, pi/2), row 4 those up to 7/16.
alignas(64) const double lnAtanTable_64fc_A53[5][4] = {
    {f64c(0x3FF0000000000000ull), f64c(0x3FF921FB54442D18ull), f64c(0x3C91A62633145C07ull), f64c(0x0000000000000000ull)},
    {f64c(0x3FF8000000000000ull), f64c(0x3FEF730BD281F69Bull), f64c(0x3C7007887AF0CBBDull), f64c(0xFFFFFFFFFFFFFFFFull)},
    {f64c(0x3FF0000000000000ull), f64c(0x3FE921FB54442D18ull), f64c(0x3C81A62633145C07ull), f64c(0xFFFFFFFFFFFFFFFFull)},
    {f64c(0x3FE0000000000000ull), f64c(0x3FDDAC670561BB4Full), f64c(0x3C7A2B7F222F65E2ull), f64c(0xFFFFFFFFFFFFFFFFull)},
    {f64c(0x0000000000000000ull), f64c(0x0000000000000000ull), f64c(0x0000000000000000ull), f64c(0xFFFFFFFFFFFFFFFFull)},
};

struct BodyA53 {
    static D4 tableL(D4 M, D4 m) {
        D4 U, Ulo, n, s, f;
        __m128i j;
        sumSquares(M, m, U, Ulo);
        reduceExp(U, n, s, f, j);
        D4 cj, hi, lo;
        gather3(lnTable_64fc_A53, j, cj, hi, lo);
        const D4 sh = c(f64c(0x4140000000000000ull));  // 2^21
        const D4 fh = (f + sh) - sh;
        const D4 fl = (Ulo * s) + (f - fh);
        const D4 rh = cj * fh - c(1.0), rl = cj * fl, r = rh + rl;
        // Every term of H is a multiple of 2^-42 below 2^11: exact.
        const D4 H = (n * c(f64c(0x3FE62E42FEFA3800ull)) + hi) + rh;   // ln 2 to 2^-42
        const D4 Lo = (n * c(f64c(0x3D2EF35793C76730ull)) + lo) + rl;  // the rest of ln 2
        D4 p = c(f64c(0xBFC000B405A2836Dull));       // -0.1250214602960357
        p = p * r + c(f64c(0x3FC249C02481059Dull));  // 0.1428756883852146
        p = p * r + c(f64c(0xBFC555555228B38Full));  // -0.1666666651884978
        p = p * r + c(f64c(0x3FC9999997B36C81ull));  // 0.19999999911565072
        p = p * r + c(f64c(0xBFD0000000000262ull));  // -0.25000000000003386
        p = p * r + c(f64c(0x3FD5555555555613ull));  // 0.33333333333334386
        p = p * r + c(-0.5);
        const D4 G = p * (r * r);
        return H + (Lo + G);
    }

    static D4 nearL(D4 M, D4 m) {
        D4 V, low;
        nearSum(M, m, V, low);
        D4 p = c(f64c(0x3FB7820E9766E2B0ull));       // 0.09182826229415286
        p = p * V + c(f64c(0xBFB9D5CF64C0CD03ull));  // -0.1009187336901967
        p = p * V + c(f64c(0x3FBC71826BA0DDF7ull));  // 0.1111070168270699
        p = p * V + c(f64c(0xBFBFFFC27495CE53ull));  // -0.12499633165662631
        p = p * V + c(f64c(0x3FC24924A446D630ull));  // 0.1428571512348511
        p = p * V + c(f64c(0xBFC555556314A98Eull));  // -0.1666666730682888
        p = p * V + c(f64c(0x3FC9999999955B1Dull));  // 0.19999999999228005
        p = p * V + c(f64c(0xBFCFFFFFFFFD7E87ull));  // -0.24999999999544206
        p = p * V + c(f64c(0x3FD5555555555584ull));  // 0.3333333333333359
        p = p * V + c(f64c(0xBFE0000000000008ull));  // -0.5000000000000009
        return V + (low + p * (V * V));
    }

    static D4 arg(D4 x, D4 y, D4 ax, D4 ay) {
        const D4 sign = m64(0x8000000000000000ull);
        // Interval: the breakpoints that ay passes, compared on high words.
        const __m128i hy = highWords(ay);
        __m128i passed = _mm_setzero_si128();  // minus the count
        passed = _mm_add_epi32(passed, _mm_cmpgt_epi32(hy, highWords(ax * c(f64c(0x3FDC000000000000ull)))));  // 7/16
        passed = _mm_add_epi32(passed, _mm_cmpgt_epi32(hy, highWords(ax * c(f64c(0x3FE6000000000000ull)))));  // 11/16
        passed = _mm_add_epi32(passed, _mm_cmpgt_epi32(hy, highWords(ax * c(f64c(0x3FF3000000000000ull)))));  // 19/16
        passed = _mm_add_epi32(passed, _mm_cmpgt_epi32(hy, highWords(ax * c(f64c(0x4003800000000000ull)))));  // 39/16
        const __m128i k = _mm_add_epi32(_mm_set1_epi32(4), passed);
        alignas(16) int32_t kk[4];
        storeIdx<5>(k, kk);  // 4 less the count of four breakpoints passed
        const double (*T)[4] = lnAtanTable_64fc_A53;
        const D4 b = _mm256_set_pd(T[kk[3]][0], T[kk[2]][0], T[kk[1]][0], T[kk[0]][0]);
        const D4 th = _mm256_set_pd(T[kk[3]][1], T[kk[2]][1], T[kk[1]][1], T[kk[0]][1]);
        const D4 tl = _mm256_set_pd(T[kk[3]][2], T[kk[2]][2], T[kk[1]][2], T[kk[0]][2]);
        const D4 mk = _mm256_set_pd(T[kk[3]][3], T[kk[2]][3], T[kk[1]][3], T[kk[0]][3]);

        const D4 axh = split(ax), axl = ax - axh, ayh = split(ay), ayl = ay - ayh;
        // Numerator mk*ay - b*ax (b has two significant bits: exact products).
        const D4 nh = (mk & ayh) - (b * axh), nl = (mk & ayl) - (b * axl);
        const D4 N = nh + nl, nt = nl - (N - nh);
        const D4 Nh = split(N), Nl = (N - Nh) + nt;
        // Denominator mk*ax + b*ay, positive.
        const D4 dh = (mk & axh) + (b * ayh), dl = (mk & axl) + (b * ayl);
        const D4 D = dh + dl;
        const D4 Dh = split(D), Dl = ((dh - D) + dl) + (D - Dh);
        const D4 y0 = recip20(highWords(Dh));
        const D4 eps = ((Dh * y0) - c(1.0)) + (Dl * y0);
        D4 w = eps - c(1.0);
        w = w * eps + c(1.0);
        w = w * eps - c(1.0);
        w = w * eps + c(1.0);
        w = w * eps - c(1.0);
        w = w * eps;  // the sum of (-eps)^i, i = 1..6
        const D4 cr = w * y0;
        // q = n/d as qh + ql; y0 has 21 bits, so y0*Nh is exact.
        const D4 qh = y0 * Nh;
        const D4 ql = ((cr * Nh) + (cr * Nl)) + (y0 * Nl);
        const D4 q = ql + qh;
        const D4 z = q * q, w4 = z * z;
        D4 A = c(f64c(0x3F8BE4FBE6733718ull));       // a25 0.013620346040990536
        A = A * w4 + c(f64c(0x3FA6AD5558FE19C9ull));  // a21 0.044291178811409156
        A = A * w4 + c(f64c(0x3FAE12F1EDF7C393ull));  // a17 0.05873828916435921
        A = A * w4 + c(f64c(0x3FB3B132B731E73Aull));  // a13 0.07692257854969578
        A = A * w4 + c(f64c(0x3FBC71C719F99F96ull));  // a9 0.11111111053617004
        A = A * w4 + c(f64c(0x3FC9999999998F43ull));  // a5 0.19999999999992654
        D4 B = c(f64c(0xBFA04CD71F92185Eull));        // a23 -0.03183624515899973
        B = B * w4 + c(f64c(0xBFAA9E755CA13D23ull));  // a19 -0.05199019199118939
        B = B * w4 + c(f64c(0xBFB1108D326C68EDull));  // a15 -0.06665880662004371
        B = B * w4 + c(f64c(0xBFB745D119677A4Full));  // a11 -0.09090906973094913
        B = B * w4 + c(f64c(0xBFC2492492441A21ull));  // a7 -0.1428571428479737
        B = B * w4 + c(f64c(0xBFD5555555555552ull));  // a3 -0.33333333333333315
        const D4 Tq = ((A * w4) + (B * z)) * q;       // atan q - q
        // pi = piHi + piLo, piLo to 15 bits (a multiple of 2^-67).
        const D4 xNeg = _mm256_cmp_pd(x, c(0.0), _CMP_LT_OQ);
        const D4 s = xNeg & (c(f64c(0x3CA1A64000000000ull)) ^ sign);
        D4 R = ((Tq + ((ql + tl) + s)) + qh) + th;
        R = select(xNeg, (R ^ sign) + c(f64c(0x400921FB54442D18ull)), R);
        return andNot(sign, R) | (y & sign);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_64fc_A53)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    return vyr::runUnary<vyr::cln::LnKernel64<vyr::BodyA53>>(pSrc, pDst, len);
}
