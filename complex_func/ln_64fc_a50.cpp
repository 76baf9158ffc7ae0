// Complex logarithm of doubles at 50 bits, eight elements at a time:
//   ln(x^2 + y^2) = n ln 2 - ln c_j + ln(1 + r), x^2 + y^2 = 2^n f carried
//   in two doubles, c_j ~ 1/(1 + j/64), r = c_j f - 1, |r| < 2^-7, and a
//   polynomial of degree 7; near the unit circle ln(1 + v) directly from
//   v = x^2 + y^2 - 1 formed without cancellation, degree 10;
//   arg z = atan(min/max) (max >= min) by an odd polynomial of degree 43 in
//   t in [-1, 1], the quotient from a refined reciprocal estimate, then the
//   quarter- and half-turn corrections.
#include "complex_func/ln_64fc_frame.h"

namespace vyr {
namespace {

using namespace cln;
using cfunc::f64c;

struct BodyA50 {
    static D4 tableL(D4 M, D4 m) {
        D4 U, Ulo, e, s, f;
        __m128i j;
        sumSquares(M, m, U, Ulo);
        reduceExp(U, e, s, f, j);
        D4 cj, hi, lo;
        gather3(lnTable_64fc_A50, j, cj, hi, lo);
        const D4 sh = c(f64c(0x4140000000000000ull));  // 2^21
        const D4 fh = (f + sh) - sh, fl = f - fh;
        const D4 g = (Ulo * s) + fl;
        const D4 rh = cj * fh - c(1.0), rl = cj * g, r = rh + rl;
        // Every term of Ah is a multiple of 2^-42 below 2^11: exact.
        const D4 Ah = (e * c(f64c(0x3FE62E42FEFA3800ull)) + hi) + rh;  // ln 2 to 2^-42
        const D4 Bl = (e * c(f64c(0x3D2EF35793C76730ull)) + lo) + rl;  // the rest of ln 2
        D4 p = c(f64c(0x3FC1C14B148DC8DCull));       // 0.13871134284597175
        p = p * r + c(f64c(0xBFC5538CCE361AE5ull));  // -0.16661224430955382
        p = p * r + c(f64c(0x3FC99996A49ACEC3ull));  // 0.19999964749660223
        p = p * r + c(f64c(0xBFCFFFFFFD84A062ull));  // -0.24999999884426233
        p = p * r + c(f64c(0x3FD555555554DAABull));  // 0.33333333333159015
        p = p * r;
        const D4 q = (p + c(f64c(0xBFDFFFFFFFFFFFF0ull))) * (r * r);  // -0.4999999999999991
        return Ah + (Bl + q);
    }

    static D4 nearL(D4 M, D4 m) {
        D4 V, low;
        nearSum(M, m, V, low);
        D4 u = c(f64c(0xBFB9D43EE94FE2FCull));       // -0.10089486309142254
        u = u * V + c(f64c(0x3FBCAC65688071E1ull));  // 0.11200555611907916
        u = u * V + c(f64c(0xBFBFFFC5BB8BC335ull));  // -0.1249965269924019
        u = u * V + c(f64c(0x3FC2490AD3E330CBull));  // 0.14285407396380942
        u = u * V + c(f64c(0xBFC5555561F1E3E6ull));  // -0.16666667253937745
        u = u * V + c(f64c(0x3FC99999A2D22D18ull));  // 0.200000004293863
        u = u * V + c(f64c(0xBFCFFFFFFFFDC885ull));  // -0.2499999999959678
        u = u * V + c(f64c(0x3FD555555554C16Cull));  // 0.3333333333312314
        u = u * V + c(f64c(0xBFE0000000000007ull));  // -0.5000000000000008
        return V + (low + u * (V * V));
    }

    static D4 arg(D4 x, D4 y, D4 ax, D4 ay) {
        const D4 sign = m64(0x8000000000000000ull);
        const D4 swap = _mm256_cmp_pd(ay, ax, _CMP_NLE_UQ);  // not (ay <= ax)
        const D4 num = select(swap, ax ^ sign, ay);
        const D4 den = select(swap, ay, ax);
        const D4 base = select(swap, c(f64c(0x3FF921FB54442D18ull)), c(0.0));  // pi/2
        const D4 y0 = recip20(highWords(den));
        const D4 denh = den & m64(0xFFFFFFFF00000000ull), denl = den - denh;
        const D4 eps = (denh * y0 - c(1.0)) + denl * y0;
        D4 w = eps - c(1.0);
        w = w * eps;
        w = w + c(1.0);
        w = w * eps;
        w = w - c(1.0);
        w = w * eps;  // eps^4 - eps^3 + eps^2 - eps
        const D4 q = y0 + w * y0;
        const D4 t = num * q, t2 = t * t, t4 = t2 * t2;
        D4 odd = c(f64c(0xBEDFBF0A01116E8Eull));           // k21 -7.568894958866582e-06
        odd = odd * t4 + c(f64c(0xBF41A6D1C4A099ADull));   // k19 -0.0005386852510625338
        odd = odd * t4 + c(f64c(0xBF75A415D6F36C3Bull));   // k17 -0.005283437071933734
        odd = odd * t4 + c(f64c(0xBF927D6A3E012D8Aull));   // k15 -0.01805654529043247
        odd = odd * t4 + c(f64c(0xBFA09D5CE4441758ull));   // k13 -0.03245058332872358
        odd = odd * t4 + c(f64c(0xBFA5E82C323DAC77ull));   // k11 -0.0427869616822471
        odd = odd * t4 + c(f64c(0xBFAAECC3D206C0FEull));   // k9 -0.05258762301252949
        odd = odd * t4 + c(f64c(0xBFB110FFB64DF596ull));   // k7 -0.06666563225549846
        odd = odd * t4 + c(f64c(0xBFB745D1552C494Full));   // k5 -0.09090908364695348
        odd = odd * t4 + c(f64c(0xBFC2492492439D20ull));   // k3 -0.1428571428470855
        odd = odd * t4 + c(f64c(0xBFD5555555555544ull));   // k1 -0.33333333333333237
        D4 even = c(f64c(0x3F18472E14E48A9Cull));          // k20 9.261339912262429e-05
        even = even * t4 + c(f64c(0x3F604EFB91FB5959ull)); // k18 0.0019907868844299234
        even = even * t4 + c(f64c(0x3F862BA3681DFBBDull)); // k16 0.010825420966055316
        even = even * t4 + c(f64c(0x3F9A477637B489E4ull)); // k14 0.025663230085351332
        even = even * t4 + c(f64c(0x3FA3789339B37893ull)); // k12 0.038029290002428294
        even = even * t4 + c(f64c(0x3FA847E55255F2A8ull)); // k10 0.04742352132868649
        even = even * t4 + c(f64c(0x3FAE1D1B2D92FE4Dull)); // k8 0.05881581240964504
        even = even * t4 + c(f64c(0x3FB3B1395A5F2E27ull)); // k6 0.07692297417013859
        even = even * t4 + c(f64c(0x3FBC71C71AF6E0EAull)); // k4 0.11111111076650429
        even = even * t4 + c(f64c(0x3FC99999999983A5ull)); // k2 0.199999999999844
        even = even * t4 + c(1.0);                         // k0
        D4 a = (odd * t2 + even) * t;
        a = a + base;
        a = a | (x & sign);  // a >= 0 here
        const D4 xNotPos = _mm256_cmp_pd(x, c(0.0), _CMP_LE_OQ);
        a = select(xNotPos, a + c(f64c(0x400921FB54442D18ull)), a);  // + pi
        return andNot(sign, a) | (y & sign);
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Ln_64fc_A50)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    return vyr::runUnary<vyr::cln::LnKernel64<vyr::BodyA50>>(pSrc, pDst, len);
}
