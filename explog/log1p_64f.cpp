// Logarithm of one plus x for doubles: vyrsLog1p_64f_A26, _A50, _A53.
//
// 1 + x = w + c without a branch: mx = max(1, x), mn = min(1, x),
// w = mx + mn rounded, c = (mx - w) + mn, exact for x >= -1.  A50 and A53
// cut w to 43 significant bits unless |x| < 2^-31, so that c also holds the
// part cut off (rounded once) and sR w - 1 below is exact.
//
// m' = (significand of w) 2^-10, R = round(1/m') in [512, 1024] from the
// single-precision reciprocal estimate, sc = 2^(1013 - E) from one integer
// subtraction on the pattern of w, sR = sc R (exact), and
//   sR (w + c) - 1 = u = R (1 + x) / (1024 2^(E - 1023)) - 1.
//   A26, A50: ln(1 + x) = k ln 2 + ln(R'/R) + ln(1 + u), R' = 512 or 1024
//             on the two sides of 724;
//   A53:      ln(1 + x) = (E - 1023) ln 2 + ln(1024/R) + ln(1 + u), the
//             first two from the table pair of R, the rounding errors of u
//             and of the large sum added back.
//
// Accuracy: A26 about 2^-26 relative or better, A50 about 1.5 ulp, A53
// within 1 ulp, tiny x included.  x <= -1, x above 8.77779851006591e+304,
// infinities and NaNs go through log1pSpecialElem_64f.
//
// Blocks of 8 (two halves of 4), element-loop tail, no mode guard.
#include "explog/log1p_special.h"

namespace vyr::log1p64 {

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

    // 0 < |x| < 2^-54: under round-to-nearest 1 + x rounds to w = 1 and its
    // error c is x itself, so the method goes on with exactly w = 1, c = x.
    // Rounded the caller's way instead, w is 1 less or plus one unit and c
    // cancels against w - 1 (log1p(-2.6e-308) would come out as -1.2e-32
    // rounding down): those lanes take the round-to-nearest pair, which
    // under round-to-nearest is the pair they have.
    VYR_INLINE static void tinyPair(F64x4 x, F64x4 one, F64x4& w, F64x4& cc) {
        const F64x4 a = andNot(c(0x8000000000000000), x);
        const F64x4 tiny = cmpLtOQ(a, c(0x3C90000000000000)) & cmpGtOQ(a, c(0));  // 0 < |x| < 2^-54
        w = logc::pick(tiny, one, w);
        cc = logc::pick(tiny, x, cc);
    }

    VYR_INLINE static F64x4 method(F64x4 x, uint32_t* marked) {
        const F64x4 one(1.0);
        // x <= -1, x above 2^1013 less 4096 units (the scale stays normal), NaN.
        *marked = moveMask(cmpLtOQ(x, c(0xBFEFFFFFFFFFFFFF)) | cmpNleUQ(x, c(0x7F3FFFFFFFFFF000)));

        const F64x4 mx = logc::maxOr(one, x);
        const F64x4 mn = logc::minOr(one, x);
        F64x4 w = mx + mn;
        if constexpr (A != Acc::A26) {
            const F64x4 small = cmpLtOQ(andNot(c(0x8000000000000000), x), c(0x3E00000000000000));  // |x| < 2^-31
            w = logc::pick(small, w, w & c(0xFFFFFFFFFFFFFC00));
        }
        F64x4 cc = (mx - w) + mn;
        tinyPair(x, one, w, cc);

        const F64x4 mp = (w & c(0x000FFFFFFFFFFFFF)) | c(0x3F50000000000000);
        const F64x4 E = logc::exponentField(w);
        const F64x4 R = roundWith<logc::kNearest>(logc::recipEstimate(mp));
        const F64x4 sc = fromBits(I64x4(0x7F40000000000000) - (bits(w) & I64x4(0x7FF0000000000000)));
        const F64x4 sR = sc * R;  // exact: a power of two times R

        const F64x4 c2 = c(0xBFDFFFFFFFFFF81F);  // -0.49999999999988803
        const F64x4 c3 = c(0x3FD55555555543C5);  // 0.33333333333308374
        const F64x4 c4 = c(0xBFD0000148058EE1);  // -0.2500003054940248
        const F64x4 c5 = c(0x3FC9999CACDB4D0A);  // 0.2000003665949424

        if constexpr (A == Acc::A53) {
            const F64x4 a = sR * w - one;  // exact
            const F64x4 b = sR * cc;
            const F64x4 u = a + b;
            const F64x4 e = b - (u - a);
            F64x4 hi, lo;
            // bits(R) >> 39 steps 16 bytes per unit of R in [512, 1024].
            logc::gatherPairsAt(logtab::log1pTable_64f_A53, logc::slotOffsets<7>(R, 0x40800000u), hi, lo);
            const F64x4 A_ = E * c(0x3FE62E42FEFA0000) + hi;  // L2hi 0.6931471805582987, 36 bits: exact
            const F64x4 B_ = E * c(0x3D7CF79ABC9E0000) + lo;  // L2lo 1.6465949582866463e-12
            const F64x4 u2 = u * u;
            const F64x4 Q = ((c5 * u + c4) * u2 + (c3 * u + c2)) * u2;
            const F64x4 s = A_ + u;
            const F64x4 eS = u - (s - A_);
            return ((B_ + eS) + (Q + e)) + s;
        } else {
            const auto& table = A == Acc::A26 ? logtab::log1pTable_64f_A26 : logtab::log1pTable_64f_A50;
            const F64x4 bias = logc::pick(cmpGtOQ(R, c(0x4086A00000000000)),  // R > 724
                                          c(0x408FF80000000000),              // 1023
                                          c(0x408FF00000000000));             // 1022
            const F64x4 k = E - bias;
            const F64x4 T = logc::gatherAt(table, logc::slotOffsets<8>(R, 0x40800000u));
            const F64x4 L = c(0x3FE62E42FEFA39EF);  // ln 2 rounded
            const F64x4 u = (sR * w - one) + sR * cc;
            if constexpr (A == Acc::A26) {
                return (c3 * u + c2) * (u * u) + ((u + T) + k * L);
            } else {
                const F64x4 u2 = u * u;
                const F64x4 P = ((c5 * u + c4) * u2 + (c3 * u + c2)) * u2 + u;
                return (P + T) + k * L;
            }
        }
    }

    static VyrStatus special(const double* x, double* r) { return log1pspec::log1pSpecialElem_64f<Table>(x, r); }
};

using Log1pA26 = Kernel<Acc::A26, logtab::log1pSpecialTable_64f_A26>;
using Log1pA50 = Kernel<Acc::A50, logtab::log1pSpecialTable_64f_A50>;
using Log1pA53 = Kernel<Acc::A53, logtab::log1pSpecialTable_64f_A53>;

}  // namespace vyr::log1p64

VYR_IMPL(Log1p_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p64::Log1pA26>(pSrc, pDst, len);
}
VYR_IMPL(Log1p_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p64::Log1pA50>(pSrc, pDst, len);
}
VYR_IMPL(Log1p_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p64::Log1pA53>(pSrc, pDst, len);
}
