// Inverse hyperbolic cosine of singles: vyrsAcosh_32f_A11, _A21, _A24, on
// the guarded block frame.  acosh x = ln(x + sqrt(x^2 - 1)); every non-NaN
// x below 1 is a domain error, reported with status 19.
//
//   A11  x < 1.5: sqrt(t) times a quadratic in t = x - 1, the square root
//        from the reciprocal square-root estimate and one Newton step;
//        above: ln(x + sqrt(x^2 - 1)) with a quartic in the significand.
//        Flagged blocks (x <= 1, x >= 2^64, infinities, NaN) take the slow
//        path: ln 2x from 2^64 on, +0 at 1, x for +Inf and positive NaN;
//        below 1 the fast result stays (the estimate's NaN of a negative t).
//   A21  as A11 with a correctly rounded square root, a quartic near 1 and
//        a degree-8 logarithm; x = 1 is not flagged (it gives +0 itself).
//   A24  Blocks with every x in [4, Inf) by the float path of ln_a24.h; any
//        other block element by element through acoshSpecialElem_32f,
//        which stores and reports each element itself.
#include <type_traits>

#include "hyperbolic/hyp_tables.h"
#include "hyperbolic/ln_a24.h"
#include "hyperbolic/hyp_kernel.h"
#include "kernel/frame_guarded.h"

namespace vyr {
namespace acosh32 {

using hyp::bc;
using hyp::bci;
using hyp::Row32;
using hyp::row32;

struct A11Table {
    Row32 c0, c1, c2;            // near 1: (t (c2 t + c1) + c0) sqrt t
    Row32 a1, a2, a3, a4;        // ln(1 + f)
    Row32 ln2, branch, three, minusHalf;
    Row32 screenOffset, screenBound, large, one, infinite, mant, expo, domainNeg, sign;
};
alignas(64) const A11Table kA11Table = {
    row32(0x3FB50431), row32(0xBDEF95EC), row32(0x3CB0D29D),  // 1.41419041, -0.116985172, 0.0215848032
    row32(0x3F7FE57C), row32(0xBEF8E7C0), row32(0x3E819B22),  // 0.999595404, -0.486143112, 0.253136694
    row32(0xBD96D14A),                                        // -0.0736413747
    row32(0x3F317218), row32(0x3FC00000),                     // ln 2, 1.5
    row32(0x40400000), row32(0xBF000000),                     // 3, -0.5
    row32(0xBF800001), row32(0x9FFFFFFE),                     // flagged unless 1 < x < 2^64
    row32(0x5F7FFFFF), row32(0x3F800000), row32(0x7F7FFFFF), row32(0x007FFFFF), row32(0x7F800000),
    row32(0xFF800001), row32(0x80000000),
};

struct A21Table {
    Row32 c0, c1, c2, c3, c4;
    Row32 a1, a2, a3, a4, a5, a6, a7, a8;
    Row32 ln2, branch;
    Row32 screenOffset, screenBound, large, one, infinite, mant, expo, domainNeg, sign;
};
alignas(64) const A21Table kA21Table = {
    row32(0x3FB504F3), row32(0xBDF159F9), row32(0x3CD8B74A),  // 1.41421354, -0.11784739, 0.0264545865
    row32(0xBBF69D71), row32(0x3AE6775B),                     // -0.0075260927, 0.00175831781
    row32(0x3F7FFFFD), row32(0xBEFFFC6F), row32(0x3EAA5BDF),  // 0.999999821, -0.49997279, 0.332732171
    row32(0xBE7AAE38), row32(0x3E353C09), row32(0xBDDB04BE),  // -0.244805217, 0.176986828, -0.106942639
    row32(0x3D323945), row32(0xBC09035D),                     // 0.0435116477, -0.00836261827
    row32(0x3F317218), row32(0x3FC00000),
    row32(0xBF800000), row32(0x9FFFFFFF),                     // flagged unless 1 <= x < 2^64
    row32(0x5F7FFFFF), row32(0x3F800000), row32(0x7F7FFFFF), row32(0x007FFFFF), row32(0x7F800000),
    row32(0xFF800001), row32(0x80000000),
};

template <class Tab>
VYR_INLINE F32x8 exponentOf(const Tab& T, I32x8 b) {
    return toF32(shiftRightLogical<23>((b & bci(T.expo)) - bci(T.one)));
}
template <class Tab>
VYR_INLINE F32x8 fractionOf(const Tab& T, I32x8 b) {  // m - 1, m in [1, 2)
    return fromBits((b & bci(T.mant)) | bci(T.one)) - bc(T.one);
}
// Every non-NaN x below 1: the sign bit set and not a NaN, or +0 <= x < 1.
template <class Tab>
VYR_INLINE uint32_t domainMask(const Tab& T, I32x8 b) {
    const I32x8 flip(int32_t(0x80000000));
    return moveMask(cmpLt(b, bci(T.domainNeg)) | cmpLt(b ^ flip, bci(T.one) ^ flip));
}

template <bool A21>
struct Kernel {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using V = F32x8;
    using Table = std::conditional_t<A21, A21Table, A11Table>;
    static constexpr GuardedShape shape = GuardedShape::SlowPath;
    static constexpr bool kViaAdapter = true;
    static constexpr int kStatusCount = 1;
    static constexpr VyrStatus kStatuses[1] = {vyrWarnDomain};

    __attribute__((noinline)) static const Table* tableAccessor() {
        if constexpr (A21) return &kA21Table;
        else return &kA11Table;
    }

    VYR_INLINE static F32x8 log1p(const Table& T, F32x8 f) {
        if constexpr (A21) {
            F32x8 p = bc(T.a8) * f + bc(T.a7);
            p = p * f + bc(T.a6);
            p = p * f + bc(T.a5);
            p = p * f + bc(T.a4);
            p = p * f + bc(T.a3);
            p = p * f + bc(T.a2);
            p = p * f + bc(T.a1);
            return p * f;
        } else {
            return (((bc(T.a4) * f + bc(T.a3)) * f + bc(T.a2)) * f + bc(T.a1)) * f;
        }
    }

    VYR_INLINE static uint32_t fast(const Table& T, F32x8 x0, F32x8& r) {
        const I32x8 b0 = bits(x0);
        const uint32_t flagged = moveMask(cmpGt(b0 - bci(T.screenOffset), bci(T.screenBound)));
        // The lanes slow() gives a result of its own (x >= 2^64, +Inf and
        // positive NaN; in A11 also x = 1) compute on 1 instead, where every
        // step is exact (in A11 with the estimate of 1/sqrt 0 taken as 0,
        // not +Inf, whose product with 0 is invalid): x^2 of a huge x would
        // raise flags their results do not earn.  Below 1 the fast result
        // is kept, so those lanes keep their x.
        I32x8 replacedBits = cmpGt(b0, bci(T.large));
        if constexpr (!A21) replacedBits = replacedBits | cmpEq(b0, bci(T.one));
        const F32x8 replaced = fromBits(replacedBits);
        const F32x8 x = select(replaced, bc(T.one), x0);
        const I32x8 b = bits(x);
        const F32x8 near = fromBits(cmpLt(b, bci(T.branch)));  // x < 1.5 or the sign bit set
        const F32x8 u = select(near, x, x * x);
        const F32x8 t = u - bc(T.one);
        // The polynomial near 1 sees t only where its result is taken (+0
        // elsewhere, where t^2 times sqrt t can pass the largest float).
        const F32x8 tn = near & t;
        F32x8 s, n1;
        if constexpr (A21) {
            s = sqrt(t);
            n1 = (tn * (((bc(T.c4) * tn + bc(T.c3)) * tn + bc(T.c2)) * tn + bc(T.c1)) + bc(T.c0)) * s;
        } else {
            const F32x8 rr = andNot(replaced, rsqrtEstimate(t));
            const F32x8 a = t * rr;
            s = (((rr * a) - bc(T.three)) * a) * bc(T.minusHalf);  // sqrt t after one Newton step
            n1 = (tn * (bc(T.c2) * tn + bc(T.c1)) + bc(T.c0)) * s;
        }
        const F32x8 w = s + x;
        const I32x8 wb = bits(w);
        const F32x8 lg = log1p(T, fractionOf(T, wb)) + exponentOf(T, wb) * bc(T.ln2);
        r = select(near, n1, lg);
        return flagged;
    }

    VYR_INLINE static void slow(const Table& T, F32x8 x, F32x8& r, uint32_t* masks, bool) {
        const I32x8 b = bits(x);
        // ln 2x from x itself for x >= 2^64 (and +Inf, positive NaN: replaced next).
        const F32x8 e1 = exponentOf(T, b) + bc(T.one);
        r = select(fromBits(cmpGt(b, bci(T.large))), log1p(T, fractionOf(T, b)) + e1 * bc(T.ln2), r);
        if constexpr (!A21) r = andNot(fromBits(cmpEq(b, bci(T.one))), r);  // x = 1: +0
        r = select(fromBits(cmpGt(b, bci(T.infinite))), x, r);                 // +Inf, positive NaN
        masks[0] = domainMask(T, b);
    }
};

using AcoshA11 = Kernel<false>;
using AcoshA21 = Kernel<true>;

// ------------------------------------------------------------ A24
alignas(64) const lna24::Table kA24Table = VYR_HYP_LNA24_TABLE;

struct AcoshA24 : hyp::UnaryKernel<float, lna24::Table, GuardedShape::ElementRoutine> {

    __attribute__((noinline)) static const Table* tableAccessor() { return &kA24Table; }

    // Every lane in [4, Inf).
    VYR_INLINE static bool rangeOk(const Table& T, F32x8 x) {
        const I32x8 b = bits(x);
        const I32x8 in = cmpGt(b, bci(T.rangeLo) - I32x8(1)) & cmpLt(b, bci(T.rangeHi));
        return moveMask(in) == 0xFFu;
    }

    VYR_INLINE static F32x8 fast(const Table& T, F32x8 x) {
        const F32x8 w = x + sqrt(x * x - bc(T.one));
        return lna24::floatPath(T, x, w);
    }

    // acoshSpecialElem_32f
    static void elem(const Table& T, Call<AcoshA24>& c, int32_t i) {
        const float x = c.src[0][i];
        const uint32_t b = bitsOf(x);
        if (int32_t(b) < 0x3F800000) {
            if (b > 0xFF800000u) {
                c.dst[0][i] = x;  // a NaN with the sign bit set, not reported
            } else {
                c.dst[0][i] = f32bits(0x7FFFFFFF);
                (void)reportThunk<AcoshA24>(vyrWarnDomain, i, c.src[0], c.src[0], c.dst[0], c.dst[0]);
                c.status = vyrWarnDomain;
            }
        } else if (b >= 0x7F800000u) {
            c.dst[0][i] = x;  // +Inf, positive NaN
        } else if (b > 0x40800000u) {
            c.dst[0][i] = hyp::lane0(fast(T, F32x8(x)));
        } else {
            const double X = x;
            const double W = X + hyp::sqrtd(X * X - 1.0);
            c.dst[0][i] = lna24::doublePath(T, W);
        }
    }
};

}  // namespace acosh32
}  // namespace vyr

using namespace vyr::acosh32;

VYR_IMPL(Acosh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AcoshA11>(pSrc, pDst, len); }
VYR_IMPL(Acosh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AcoshA21>(pSrc, pDst, len); }
VYR_IMPL(Acosh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AcoshA24>(pSrc, pDst, len); }

const double (*vyr::hyptab::lnCubicTable_32f_Acosh())[4] { return vyr::acosh32::kA24Table.cubic; }
