// Decimal logarithm of doubles: vyrsLog10_64f_A26, _A50, _A53.
//
// The significand is scaled into [2^-10, 2^-9) as m', and the
// single-precision reciprocal estimate of m' gives an integer R:
//   A26, A50: R ~ 1024/m in [512, 1024], u = R m' - 1,
//             log10 x = k log10 2 + log10(R'/R) + log10(1 + u), R' = 512 or
//             1024 on the two sides of 724, |log10(R'/R)| <= 0.1505;
//   A53:      R ~ 444/m in [222, 444] (the estimate times K = 111/256),
//             u = R m' - K = K v, v = R m / 444 - 1, and
//             log10 x = (E - 1023) log10 2 + log10(444/R) + log10(1 + v),
//             the first two from the table pair of R, the last as u + Q(u),
//             with the rounding error of the large sum added back.
// A50 and A53 split m' at 26 bits so that u is rounded once.  Any estimate
// works: the table holds the logarithm of exactly the R it gave.
//
// Accuracy over the positive normal doubles: A26 about 2^-26 relative or
// better, A50 about 1.5 ulp, A53 within 1 ulp.  Zeros, negatives,
// subnormals, infinities and NaNs go through log10SpecialElem_64f.
//
// Blocks of 8 (two halves of 4), element-loop tail, no mode guard.
#include "explog/log10_special.h"

namespace vyr::log10_64 {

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

    VYR_INLINE static F64x4 c(uint64_t b) { return F64x4::fromBits(b); }

    VYR_INLINE static F64x4 method(F64x4 x, uint32_t* marked) {
        const F64x4 one(1.0);
        *marked = moveMask(cmpLtOQ(x, c(0x0010000000000000)) | cmpNleUQ(x, c(0x7FEFFFFFFFFFFFFF)));

        const F64x4 mp = (x & c(0x000FFFFFFFFFFFFF)) | c(0x3F50000000000000);
        const F64x4 E = logc::exponentField(x);
        const F64x4 rc = logc::recipEstimate(mp);
        // m' split at 26 bits: m'hi R is exact, and so is its distance to
        // 1 (or to K).
        const F64x4 mpHi = mp & c(0xFFFFFFFFFC000000);
        const F64x4 mpLo = mp - mpHi;

        if constexpr (A == Acc::A53) {
            const F64x4 K = c(0x3FDBC00000000000);  // 0.43359375
            const F64x4 R = roundWith<logc::kNearest>(rc * K);
            const F64x4 u = (mpHi * R - K) + mpLo * R;
            F64x4 hi, lo;
            // bits(R) >> 40 steps 32 bytes per unit below 256, 16 above.
            logc::gatherPairsAt(logtab::log10Table_64f_A53, logc::slotOffsets<8>(R, 0x406BC000u), hi, lo);
            const F64x4 l2Hi = c(0x3FD34413509F0000);  // 0.30102999566224753, 37 bits: E l2Hi exact
            const F64x4 l2Lo = c(0x3D7E7FBCC47C0000);  // 1.7336659603714182e-12
            const F64x4 a = E * l2Hi + hi;            // exact
            const F64x4 b = E * l2Lo + lo;
            const F64x4 s = a + u;
            const F64x4 e = u - (s - a);
            const F64x4 u2 = u * u;
            const F64x4 Q = (((c(0xC025C91A15F7EB9F) * u + c(0x4016ABA863A166DB)) * u2 +  // c6, c5
                              (c(0xC008930964D2FA9B) * u + c(0x3FFC6A02DC954978))) * u2 +  // c4, c3
                             (c(0xBFF27AF2DC77B115) * u + c(0x3F5A7A6CBF2E410C))) * u;     // c2, c1
            // c6 -10.892777143968315, c5 5.667634541250403, c4 -3.07179526108605,
            // c3 1.77588163533491, c2 -1.1550167667401798, c1 0.0016161024074997114
            return ((e + b) + Q) + s;
        } else {
            const F64x4 R = roundWith<logc::kNearest>(rc);
            const auto& table = A == Acc::A26 ? logtab::log10Table_64f_A26 : logtab::log10Table_64f_A50;
            const F64x4 bias = logc::pick(cmpGtOQ(R, c(0x4086A00000000000)),  // R > 724
                                          c(0x408FF80000000000),              // 1023
                                          c(0x408FF00000000000));             // 1022
            const F64x4 k = E - bias;
            const F64x4 T = logc::gatherAt(table, logc::slotOffsets<8>(R, 0x40800000u));
            const F64x4 L = c(0x3FD34413509F79FF);   // log10 2 rounded
            const F64x4 c1 = c(0x3FDBCB7B1526E50E);  // 0.4342944819032518
            const F64x4 c2 = c(0xBFCBCB7B1526DE36);  // -0.21714724095157728
            const F64x4 c3 = c(0x3FC287A7636F341E);  // 0.14476482730097556
            if constexpr (A == Acc::A26) {
                const F64x4 u = R * mp - one;
                return (((c3 * u + c2) * (u * u) + c1 * u) + T) + k * L;
            } else {
                const F64x4 u = (mpHi * R - one) + mpLo * R;
                const F64x4 u2 = u * u;
                const F64x4 P = ((c(0x3FB63C65231FBD16) * u + c(0xBFBBCB7D4EFBE80B)) * u2 +  // c5 0.08685905559081095, c4 -0.10857375315018218
                                 (c3 * u + c2)) * u2 +
                                c1 * u;
                return (P + T) + k * L;
            }
        }
    }

    static VyrStatus special(const double* x, double* r) { return log10spec::log10SpecialElem_64f<Table>(x, r); }
};

using Log10A26 = Kernel<Acc::A26, logtab::log10SpecialTable_64f_A26>;
using Log10A50 = Kernel<Acc::A50, logtab::log10SpecialTable_64f_A50>;
using Log10A53 = Kernel<Acc::A53, logtab::log10SpecialTable_64f_A53>;

}  // namespace vyr::log10_64

VYR_IMPL(Log10_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_64::Log10A26>(pSrc, pDst, len);
}
VYR_IMPL(Log10_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_64::Log10A50>(pSrc, pDst, len);
}
VYR_IMPL(Log10_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log10_64::Log10A53>(pSrc, pDst, len);
}
