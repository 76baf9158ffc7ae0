// Natural logarithm of doubles: vyrsLn_64f_A26, _A50, _A53.
//
// The significand is scaled into [2^-10, 2^-9) as m'; the single-precision
// reciprocal estimate of m', rounded to an integer, gives R in [512, 1024],
// and r = R m' - 1 is small (|r| < 2^-10 or so).  Whatever estimate the
// processor returns, the table holds the logarithm of exactly that R:
//   A26, A50: ln x = k ln 2 + ln(R'/R) + ln(1 + r), R' = 512 or 1024 (the
//             side of 724 = 1024/sqrt(2) decides), so that |ln(R'/R)| < 0.347;
//   A53:      ln x = e ln 2 + (-ln R - 1013 ln 2) + ln(1 + r), the biased
//             exponent e used as it is, the table pair absorbing the bias,
//             with e LN2_HI + hi exact and the rounding error of the large
//             sum added back.
// A50 and A53 split m' at 26 bits so that R m_hi - 1 is exact and r is
// rounded once.
//
// Accuracy over the positive normal doubles: A26 better than 2^-26
// relative, A50 within about 1.5 ulp, A53 within 1 ulp.  Zeros, negatives,
// subnormals, infinities and NaNs go through lnSpecialElem_64f.
//
// Blocks of 8, element-loop tail, no mode guard.
#include "explog/ln_special.h"

namespace vyr::ln64 {

enum class Acc { A26, A50, A53 };

template <Acc A, const logtab::SpecialEntry (&Table)[65]>
struct Kernel : logc::HalfBlockFrame<Kernel<A, Table>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // One half-block of four lanes; *marked gets the screen's bits.
    VYR_INLINE static F64x4 method(F64x4 x, uint32_t* marked) {
        const F64x4 one(1.0);
        // Below the smallest normal (zeros, subnormals, negatives, -Inf), or
        // not at most the largest finite (+Inf, NaNs).
        *marked = moveMask(cmpLtOQ(x, F64x4::fromBits(0x0010000000000000)) |
                           cmpNleUQ(x, F64x4::fromBits(0x7FEFFFFFFFFFFFFF)));

        const F64x4 mp = (x & F64x4::fromBits(0x000FFFFFFFFFFFFF)) | F64x4::fromBits(0x3F50000000000000);
        const F64x4 R = roundWith<logc::kNearest>(logc::recipEstimate(mp));
        const F64x4 e = logc::exponentField(x);

        F64x4 r;
        if constexpr (A == Acc::A26) {
            r = R * mp - one;
        } else {
            // m_hi has 26 significant bits and R at most 11: R m_hi is exact,
            // and so is its distance to 1.
            const F64x4 mHi = mp & F64x4::fromBits(0xFFFFFFFFFC000000);
            const F64x4 mLo = mp - mHi;
            r = (R * mHi - one) + R * mLo;
        }

        const F64x4 c2 = F64x4::fromBits(0xBFDFFFFFFFFFF81F);  // -0.49999999999988803
        const F64x4 c3 = F64x4::fromBits(0x3FD55555555543C5);  // 0.33333333333308374
        if constexpr (A == Acc::A53) {
            const F64x4 c4 = F64x4::fromBits(0xBFD0000148058EE1);     // -0.2500003054940248
            const F64x4 c5 = F64x4::fromBits(0x3FC9999CACDB4D0A);     // 0.20000036659494241
            const F64x4 ln2Hi = F64x4::fromBits(0x3FE62E42FEFA0000);  // 0.69314718055829871, 2^-37 grid
            const F64x4 ln2Lo = F64x4::fromBits(0x3D7CF79ABC9E0000);  // 1.6465949582866463e-12
            F64x4 hi, lo;
            // Pairs of 16 bytes: bits(R) >> 39 steps 16 per unit of R in [512, 1024].
            logc::gatherPairsAt(logtab::lnRecipLogPairs_64f, logc::slotOffsets<7>(R, 0x40800000u), hi, lo);
            const F64x4 r2 = r * r;
            const F64x4 q = (c5 * r + c4) * r2 + (c3 * r + c2);
            // e LN2_HI + hi: both on the 2^-40 grid and below 2^11, exact.
            const F64x4 a = e * ln2Hi + hi;
            const F64x4 s = a + r;
            const F64x4 err = r - (s - a);
            return (((e * ln2Lo + lo) + err) + q * r2) + s;
        } else {
            const auto& table = A == Acc::A26 ? logtab::lnRecipLogTable_64f_A26 : logtab::lnRecipLogTable_64f_A50;
            const F64x4 bias = logc::pick(cmpGtOQ(R, F64x4::fromBits(0x4086A00000000000)),  // R > 724
                                          F64x4::fromBits(0x408FF80000000000),                // 1023
                                          F64x4::fromBits(0x408FF00000000000));               // 1022
            const F64x4 k = e - bias;
            // Doubles: bits(R) >> 40 steps 8 per unit of R in [512, 1024].
            const F64x4 T = logc::gatherAt(table, logc::slotOffsets<8>(R, 0x40800000u));
            F64x4 s;
            if constexpr (A == Acc::A26) {
                const F64x4 q = c3 * r + c2;
                s = r + q * (r * r);
            } else {
                const F64x4 c4 = F64x4::fromBits(0xBFD0000148058EE1);  // -0.2500003054940248
                const F64x4 c5 = F64x4::fromBits(0x3FC9999CACDB4D0A);  // 0.20000036659494241
                const F64x4 r2 = r * r;
                const F64x4 q = (c5 * r + c4) * r2 + (c3 * r + c2);
                s = r + q * r2;
            }
            return (s + T) + k * F64x4::fromBits(0x3FE62E42FEFA39EF);  // ln 2 rounded
        }
    }

    static VyrStatus special(const double* x, double* r) { return lnspec::lnSpecialElem_64f<Table>(x, r); }
};

using LnA26 = Kernel<Acc::A26, logtab::lnSpecialTable_64f_A26>;
using LnA50 = Kernel<Acc::A50, logtab::lnSpecialTable_64f_A50>;
using LnA53 = Kernel<Acc::A53, logtab::lnSpecialTable_64f_A53>;

}  // namespace vyr::ln64

VYR_IMPL(Ln_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln64::LnA26>(pSrc, pDst, len);
}
VYR_IMPL(Ln_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln64::LnA50>(pSrc, pDst, len);
}
VYR_IMPL(Ln_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln64::LnA53>(pSrc, pDst, len);
}
