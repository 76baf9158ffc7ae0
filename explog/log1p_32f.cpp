// Logarithm of one plus x for singles: vyrsLog1p_32f_A11, _A21, _A24.
//
// 1 + x is formed without a branch as w + c: mx = max(1, x), mn = min(1, x),
// w = mx + mn rounded, c = (mx - w) + mn.  For x >= -1, |mx| >= |mn|, so c
// is exactly the rounding error of w (A24 cuts w to 16 bits first, and then
// c also holds the part cut off, rounded once).
//
// A11, A21: the integer reduction of Ln on w (w = 2^k m, 2/3 <= m < 4/3),
//   g = (m - 1) + c 2^-k, ln(1 + x) = k ln 2 + ln(1 + g), ln(1 + g) as
//   g + g^2 (c2 + c3 g + ...), degree 5 or 9.
// A24: m' = (significand of w) 2^-8, R = round(1/m') in [128, 256] from the
//   reciprocal estimate, sR = R 2^(119 - E) so that sR (w + c) - 1 = u is
//   small; a = sR w - 1 is exact (w has 16 bits, R 8, sR a power of two
//   times R), and
//   ln(1 + x) = (E - 127) ln 2 + ln(256/R) + ln(1 + u),
//   the first two from the table pair of R, the last as u + Q(u); the
//   rounding errors of u and of the large sum are added back.
//
// Accuracy: A11 about 2^-11 relative, A21 a few ulp, A24 within 1 ulp, tiny
// x included (the result is then x).  x <= -1, huge x, infinities and NaNs
// go through log1pSpecialElem_32f.
//
// Blocks of 16 (two halves of 8), element-loop tail, no mode guard.
#include "explog/log1p_special.h"

namespace vyr::log1p32 {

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

    VYR_INLINE static F32x8 c(uint32_t b) { return F32x8::fromBits(b); }

    // 0 < |x| < 2^-25: under round-to-nearest 1 + x rounds to w = 1 and its
    // error c is x itself, so the method goes on with exactly w = 1, c = x.
    // Rounded the caller's way instead, w is 1 less or plus one unit and c
    // cancels against w - 1 (log1p(-1e-38) would come out as -3.6e-15
    // rounding down): those lanes take the round-to-nearest pair, which
    // under round-to-nearest is the pair they have.
    VYR_INLINE static void tinyPair(F32x8 x, F32x8 one, F32x8& w, F32x8& cc) {
        const F32x8 a = andNot(c(0x80000000), x);
        const F32x8 tiny = cmpLtOQ(a, c(0x33000000)) & cmpGtOQ(a, c(0));  // 0 < |x| < 2^-25
        w = logc::pick(tiny, one, w);
        cc = logc::pick(tiny, x, cc);
    }

    VYR_INLINE static F32x8 method(F32x8 x, uint32_t* marked) {
        const F32x8 one(1.0f);
        const F32x8 mx = logc::maxOr(one, x);
        const F32x8 mn = logc::minOr(one, x);

        if constexpr (A == Acc::A24) {
            // |x| < 2^-12 keeps w whole (then R is 128 or 256 and a = w - 1
            // stays exact); otherwise w is cut to 16 bits.
            const F32x8 w0 = mx + mn;
            const F32x8 small = cmpLtOQ(andNot(c(0x80000000), x), c(0x39800000));  // |x| < 2^-12
            F32x8 w = logc::pick(small, w0, w0 & c(0xFFFFFF00));
            F32x8 cc = (mx - w) + mn;
            tinyPair(x, one, w, cc);
            // x <= -1, x > 2^118 (the scale below stays normal), NaN.
            *marked = moveMask(cmpLtOQ(x, c(0xBF7FFFFF)) | cmpNleUQ(x, c(0x7A800000)));

            const I32x8 wb = bits(w);
            const F32x8 mp = (w & c(0x007FFFFF)) | c(0x3B800000);
            const F32x8 E = toF32(shiftRightLogical<23>(wb));
            const F32x8 R = roundWith<logc::kNearest>(rcpEstimate(mp));
            const F32x8 sc = fromBits(I32x8(0x7B000000) - (wb & I32x8(0x7F800000)));  // 2^(119 - E)
            const F32x8 sR = sc * R;                                                  // exact
            const F32x8 a = sR * w - one;                                             // exact
            const F32x8 b = sR * cc;
            const F32x8 u = a + b;
            const F32x8 e = b - (u - a);
            F32x8 hi, lo;
            // bits(R) >> 13 steps 8 bytes per unit of R in [128, 256].
            logc::gatherPairsAt(logtab::log1pTable_32f_A24,
                                shiftRightLogical<13>(bits(R)) - I32x8(int32_t(0x43000000u >> 13)), hi, lo);
            const F32x8 A_ = E * c(0x3F317200) + hi;  // L2hi 0.693145752, 15 bits: exact
            const F32x8 B_ = E * c(0x35BFBE00) + lo;  // L2lo 1.42859062e-06
            const F32x8 Q = (c(0x3EAAAB39) * u + c(0xBF000036)) * (u * u);  // c3 0.333337575, c2 -0.500003219
            const F32x8 s = A_ + u;
            const F32x8 eS = u - (s - A_);
            return ((B_ + eS) + (Q + e)) + s;
        } else {
            F32x8 w = mx + mn;
            F32x8 cc = (mx - w) + mn;
            tinyPair(x, one, w, cc);
            const I32x8 wb = bits(w);
            // w not a positive normal below 2^127: x <= -1, x >= 2^127, NaN.
            *marked = moveMask(cmpGt(I32x8(0x01800000), wb + I32x8(0x01000000)));

            const I32x8 t = wb - I32x8(0x3F2AAAAB);  // 2/3 rounded up
            const I32x8 ki = shiftRightArith<23>(t);
            const F32x8 k = toF32(ki);
            const F32x8 m = fromBits((t & I32x8(0x007FFFFF)) + I32x8(0x3F2AAAAB));
            const F32x8 sc = fromBits(I32x8(0x3F800000) - shiftLeft<23>(ki));  // 2^-k; +0 for k = 127
            const F32x8 g = (m - one) + cc * sc;
            F32x8 p;
            if constexpr (A == Acc::A11) {
                p = c(0x3E612933) * g + c(0xBE88E8FE);  // c5 0.219883725, c4 -0.267402589
                p = p * g + c(0x3EAA7160);              // c3 0.332896233
            } else {
                p = c(0x3E0D84ED) * g + c(0xBE1AD9E3);  // c9 0.138202384, c8 -0.151221797
                p = p * g + c(0x3E0FCB12);              // c7 0.140423089
                p = p * g + c(0xBE28AD37);              // c6 -0.164723262
                p = p * g + c(0x3E4CE190);              // c5 0.200079203
                p = p * g + c(0xBE80058E);              // c4 -0.250042379
                p = p * g + c(0x3EAAAA94);              // c3 0.333332658
            }
            p = p * g + c(0xBF000000);  // c2 -0.5
            p = p * g;
            p = p * g;
            const F32x8 P = p + g;
            return k * c(0x3F317218) + P;  // ln 2 rounded, 0.693147182
        }
    }

    static VyrStatus special(const float* x, float* r) { return log1pspec::log1pSpecialElem_32f<Table>(x, r); }
};

using Log1pA11 = Kernel<Acc::A11, logtab::log1pSpecialTable_32f_A11>;
using Log1pA21 = Kernel<Acc::A21, logtab::log1pSpecialTable_32f_A21>;
using Log1pA24 = Kernel<Acc::A24, logtab::log1pSpecialTable_32f_A24>;

}  // namespace vyr::log1p32

VYR_IMPL(Log1p_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p32::Log1pA11>(pSrc, pDst, len);
}
VYR_IMPL(Log1p_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p32::Log1pA21>(pSrc, pDst, len);
}
VYR_IMPL(Log1p_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::log1p32::Log1pA24>(pSrc, pDst, len);
}
