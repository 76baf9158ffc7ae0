// Decimal logarithm of singles: vyrsLog10_32f_A11, _A21, _A24.
//
// A11, A21: the integer reduction of Ln (x = 2^k m, 2/3 <= m < 4/3,
//   f = m - 1 exact) and log10 x = k log10 2 + f p(f), p of degree 4 (A11,
//   Horner) or 8 (A21, in pairs of f^2); A21 adds k log10 2 in two parts.
// A24: m' = m 2^-9, R = round(K / m') from the reciprocal estimate, with
//   K = 0.43359375 = 111/256 close to log10 e, so R is an integer in
//   [111, 222]; u = R m' - K = K v with v = R m / 222 - 1 (|v| < 0.005)
//   is exact until its last rounding (m' split at 8 bits), and
//   log10 x = (E - 127) log10 2 + log10(222/R) + log10(1 + v),
//   the first two from the table pair of R (which holds the -127 log10 2),
//   the last as u + u P(u); the rounding error of the large sum is added
//   back.
//
// Accuracy over the positive normal singles: A11 about 2^-11 relative,
// A21 a few ulp, A24 within 1 ulp.  Zeros, negatives, subnormals,
// infinities and NaNs go through log10SpecialElem_32f.
//
// Blocks of 8, element-loop tail, no mode guard.
#include "explog/log10_special.h"

namespace vyr::log10_32 {

enum class Acc { A11, A21, A24 };

template <Acc A, const logtab::SpecialEntry (&Table)[65]>
struct Kernel : logc::HalfBlockFrame<Kernel<A, Table>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static F32x8 c(uint32_t b) { return F32x8::fromBits(b); }

    VYR_INLINE static F32x8 method(F32x8 x, uint32_t* marked) {
        // Not a positive normal finite single.
        *marked = moveMask(cmpLtOQ(x, c(0x00800000)) | cmpNleUQ(x, c(0x7F7FFFFF)));
        const I32x8 b = bits(x);
        const F32x8 l2Hi = c(0x3E9A2100);  // 0.30103302, 16 bits: k l2Hi exact
        const F32x8 l2Lo = c(0xB64AF600);  // -3.02435365e-06

        if constexpr (A == Acc::A24) {
            const F32x8 K = c(0x3EDE0000);  // 0.43359375
            const F32x8 mp = (x & c(0x007FFFFF)) | c(0x3B000000);
            const F32x8 E = toF32(shiftRightLogical<23>(b));
            const F32x8 R = roundWith<logc::kNearest>(rcpEstimate(mp) * K);
            // m'hi has 16 significant bits and R 8: the products are exact,
            // and so is m'hi R - K, which is close to zero.
            const F32x8 mpHi = mp & c(0xFFFFFF00);
            const F32x8 mpLo = mp - mpHi;
            const F32x8 u = (mpHi * R - K) + mpLo * R;
            F32x8 hi, lo;
            // bits(R) >> 13 steps 16 bytes per unit below 128 and 8 above.
            logc::gatherPairsAt(logtab::log10Table_32f_A24,
                                shiftRightLogical<13>(bits(R)) - I32x8(int32_t(0x42DE0000u >> 13)), hi, lo);
            const F32x8 a = E * l2Hi + hi;  // exact
            const F32x8 bb = E * l2Lo + lo;
            const F32x8 s = a + u;
            const F32x8 e = u - (s - a);
            const F32x8 P = ((c(0x3FE35103) * u + c(0xBF93D7E4)) * u + c(0x3AD3D366)) * u;  // c3 1.77590978, c2 -1.15502596, c1 0.00161610241
            return ((bb + e) + P) + s;
        } else {
            const I32x8 t = b - I32x8(0x3F2AAAAB);  // 2/3 rounded up
            const F32x8 k = toF32(shiftRightArith<23>(t));
            const F32x8 m = fromBits((t & I32x8(0x007FFFFF)) + I32x8(0x3F2AAAAB));
            const F32x8 f = m - F32x8(1.0f);
            if constexpr (A == Acc::A11) {
                F32x8 p = c(0x3DCDC127) * f + c(0xBDF4ED71);  // c5 0.100466065, c4 -0.119593509
                p = p * f + c(0x3E137DBE);                    // c3 0.144034356
                p = p * f + c(0xBE5E0922);                    // c2 -0.216831714
                p = p * f + c(0x3EDE5CAE);                    // c1 0.43430084
                p = p * f;
                return p + k * c(0x3E9A209B);  // log10 2 rounded, 0.30103001
            } else {
                const F32x8 f2 = f * f;
                const F32x8 pa = c(0x3D8063B4) * f + c(0xBD890073);  // p9 0.0626901686, p8 -0.0668953881
                const F32x8 pb = c(0x3D775317) * f + c(0xBD91FB27);  // p7 0.060381975, p6 -0.0712798163
                const F32x8 pc = c(0x3DB20B96) * f + c(0xBDDE6E20);  // p5 0.0869361609, p4 -0.108608484
                const F32x8 pd = c(0x3E143CE5) * f + c(0xBE5E5BC5);  // p3 0.144763544, p2 -0.217146948
                F32x8 p = (pa * f2 + pb) * f2 + pc;
                p = p * f2 + pd;
                p = p * f + c(0x3EDE5BD9);  // p1 0.434294492
                return (p * f + k * l2Lo) + k * l2Hi;
            }
        }
    }

    // A block is one vector here, so this takes the place of the two-half
    // block of the frame's defaults; the tail is theirs.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t m;
        r[0][0] = method(x[0][0], &m);
        return m;
    }

    static VyrStatus special(const float* x, float* r) { return log10spec::log10SpecialElem_32f<Table>(x, r); }
};

using Log10A11 = Kernel<Acc::A11, logtab::log10SpecialTable_32f_A11>;
using Log10A21 = Kernel<Acc::A21, logtab::log10SpecialTable_32f_A21>;
using Log10A24 = Kernel<Acc::A24, logtab::log10SpecialTable_32f_A24>;

}  // namespace vyr::log10_32

VYR_IMPL(Log10_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_32::Log10A11>(pSrc, pDst, len);
}
VYR_IMPL(Log10_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_32::Log10A21>(pSrc, pDst, len);
}
VYR_IMPL(Log10_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_32::Log10A24>(pSrc, pDst, len);
}
