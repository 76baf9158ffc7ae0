// Natural logarithm of singles: vyrsLn_32f_A11, _A21, _A24.
//
// Reduction with integer operations only, no table:
//   u = bits(x) - bits(2/3),  k = u >> 23 (arithmetic),
//   m = single with bits (u & 0x7FFFFF) + bits(2/3),  2/3 <= m < 4/3,
//   x = 2^k m,  r = m - 1 (exact: m and 1 are within a factor of two),
//   ln x = k ln 2 + ln(1 + r),  ln(1 + r) = r + r^2 q(r), q by Horner.
// A24 adds k ln 2 in two parts, the leading one (16 bits) times k exact.
//
// Accuracy over the positive normal singles: A11 within about 2^13 ulp,
// A21 within 4 ulp, A24 within 1 ulp.  Zeros, negatives, subnormals,
// infinities and NaNs go through lnSpecialElem_32f.
//
// Blocks of 16, element-loop tail, no mode guard: the arithmetic follows the
// caller's MXCSR.
#include "explog/ln_special.h"

namespace vyr::ln32 {

enum class Acc { A11, A21, A24 };

template <Acc A, const logtab::SpecialEntry (&Table)[65]>
struct Kernel : logc::HalfBlockFrame<Kernel<A, Table>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 16;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // One half-block of eight lanes; *marked gets the screen's bits.
    VYR_INLINE static F32x8 method(F32x8 x, uint32_t* marked) {
        const I32x8 b = bits(x);
        // Not a positive normal finite number: +-0, subnormals, negatives,
        // infinities, NaNs.  Adding 2^23 wraps those bit patterns below 2^24.
        *marked = moveMask(cmpLt(b + I32x8(0x00800000), I32x8(0x01000000)));

        const I32x8 u = b - I32x8(0x3F2AAAAB);  // 0.666666687, 2/3 rounded up
        const F32x8 k = toF32(shiftRightArith<23>(u));
        const F32x8 m = fromBits((u & I32x8(0x007FFFFF)) + I32x8(0x3F2AAAAB));
        const F32x8 r = m - F32x8(1.0f);

        F32x8 q;
        if constexpr (A == Acc::A11) {
            q = F32x8::fromBits(0xBE89233C) * r + F32x8::fromBits(0x3EB4A830);  // C4 -0.267846942, C3 0.352845669
        } else if constexpr (A == Acc::A21) {
            q = F32x8::fromBits(0xBE1B6A22) * r + F32x8::fromBits(0x3E2DB86B);  // C8 -0.151772052, C7 0.169648811
            q = q * r + F32x8::fromBits(0xBE289358);                             // C6 -0.164624572
            q = q * r + F32x8::fromBits(0x3E4AFB81);                             // C5 0.198225036
            q = q * r + F32x8::fromBits(0xBE80061D);                             // C4 -0.250046641
            q = q * r + F32x8::fromBits(0x3EAAAEE7);                             // C3 0.333365649
        } else {
            q = F32x8::fromBits(0xBE0402C8) * r + F32x8::fromBits(0x3E0F335D);  // C10 -0.12891686, C9 0.139844373
            q = q * r + F32x8::fromBits(0xBDF9889E);                             // C8 -0.121842608
            q = q * r + F32x8::fromBits(0x3E0F6B8C);                             // C7 0.140058696
            q = q * r + F32x8::fromBits(0xBE2ACEE6);                             // C6 -0.16680488
            q = q * r + F32x8::fromBits(0x3E4CE814);                             // C5 0.200104058
            q = q * r + F32x8::fromBits(0xBE7FFF78);                             // C4 -0.249997973
            q = q * r + F32x8::fromBits(0x3EAAAA83);                             // C3 0.333332151
        }
        q = q * r + F32x8::fromBits(0xBF000000);  // C2 -0.5
        const F32x8 s = ((q * r) * r) + r;

        if constexpr (A == Acc::A24) {
            const F32x8 ln2Hi = F32x8::fromBits(0x3F317200);  // 0.693145752, 16 bits: k ln2Hi exact
            const F32x8 ln2Lo = F32x8::fromBits(0x35BFBE8E);  // 1.42860677e-06
            return k * ln2Hi + (k * ln2Lo + s);
        } else {
            return k * F32x8::fromBits(0x3F317218) + s;  // ln 2 rounded, 0.693147182
        }
    }

    static VyrStatus special(const float* x, float* r) { return lnspec::lnSpecialElem_32f<Table>(x, r); }
};

using LnA11 = Kernel<Acc::A11, logtab::lnSpecialTable_32f_A11>;
using LnA21 = Kernel<Acc::A21, logtab::lnSpecialTable_32f_A21>;
using LnA24 = Kernel<Acc::A24, logtab::lnSpecialTable_32f_A24>;

}  // namespace vyr::ln32

VYR_IMPL(Ln_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln32::LnA11>(pSrc, pDst, len);
}
VYR_IMPL(Ln_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln32::LnA21>(pSrc, pDst, len);
}
VYR_IMPL(Ln_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::ln32::LnA24>(pSrc, pDst, len);
}
