// Inverse hyperbolic tangent of singles: vyrsAtanh_32f_A11, _A21, _A24, on
// the guarded block frame.  atanh x = ln((1 + |x|) / (1 - |x|)) / 2 with the
// sign of x; |x| = 1 is a pole (status 18, +-Inf), 1 < |x| <= Inf a domain
// error (status 19, the default NaN); NaNs pass unreported.
//
//   A11  x^2 < 1/4: odd polynomial of degree 5; else the ratio from the
//        reciprocal estimate of 1 - |x| and the exponent plus a quintic in
//        the significand (the halving folded into the coefficients).
//   A21  x^2 < 1/4: degree 11; else the correctly rounded ratio and a
//        degree-8 polynomial.
//   A24  |x| < 0.75: odd polynomial of degree 15, in |x| up to 0.6 and in
//        t = (|x| - 0.6875) / (1 - 0.6875 |x|) above, plus atanh(0.6875) in
//        two parts; else ln(1 + u)/2, u = 2|x| / (1 - |x|), with the
//        significand reduced to [0.7071, 1.4142) and ln2/2 in two parts.
//
// Flagged blocks (some |x| >= 1 or NaN) keep the vector results and take
// three selects; all domain errors of the block are reported before its
// poles.
#include <type_traits>

#include "hyperbolic/hyp_common.h"
#include "kernel/frame_guarded.h"

namespace vyr {
namespace atanh32 {

using hyp::bc;
using hyp::bci;
using hyp::Row32;
using hyp::row32;

// The rows every variant holds.
struct Common {
    Row32 sign, one, expo, mant, inf, domainNan;
};
constexpr Common kCommon = {row32(0x80000000), row32(0x3F800000), row32(0x7F800000), row32(0x007FFFFF),
                            row32(0x7F800000), row32(0xFFC00000)};

struct A11Table {
    Common k;
    Row32 smallBound, s3, s5, p1, p2, p3, p4, p5, ln2Half;
};
alignas(64) const A11Table kA11Table = {
    kCommon,
    row32(0x3E800000),                                        // 0.25
    row32(0x3EA7E935), row32(0x3E87228D),                     // 0.327951103, 0.263935477
    row32(0x3EFFFC25), row32(0xBE7E6923), row32(0x3E1C93FD),  // 0.499970585, -0.24844794, 0.15290828
    row32(0xBDA04A53), row32(0x3CA74991),                     // -0.0782667622, 0.0204208214
    row32(0x3EB17218),                                        // ln2/2 0.346573591
};

struct A21Table {
    Common k;
    Row32 smallBound, s3, s5, s7, s9, s11, p1, p2, p3, p4, p5, p6, p7, p8, ln2Half;
};
alignas(64) const A21Table kA21Table = {
    kCommon,
    row32(0x3E800000),
    row32(0x3EAAAB33), row32(0x3E4C9296), row32(0x3E16458A),  // 0.333337396, 0.199777931, 0.146749645
    row32(0x3DA831EB), row32(0x3E3AAE01),                     // 0.082126461, 0.182304397
    row32(0x3EFFFFFD), row32(0xBE7FFC6F), row32(0x3E2A5BDF),  // 0.499999911, -0.249986395, 0.166366085
    row32(0xBDFAAE38), row32(0x3DB53C09), row32(0xBD5B04BE),  // -0.122402608, 0.0884934142, -0.0534713194
    row32(0x3CB23945), row32(0xBB89035D),                     // 0.0217558239, -0.00418130914
    row32(0x3EB17218),
};

struct A24Table {
    Common k;
    Row32 shiftBound, centre, Ahi, Alo, smallBound;
    Row32 s3, s5, s7, s9, s11, s13, s15;
    Row32 q1, q2, q3, q4, q5, q6, q7, q8, q9, q10;
    Row32 Lhi, Llo, expUnit, roundOffset;
};
alignas(64) const A24Table kA24Table = {
    kCommon,
    row32(0x3F19999A),                                        // 0.600000024
    row32(0x3F300000),                                        // 0.6875
    row32(0x3F57DBEC), row32(0xB27CD082),                     // atanh(0.6875): 0.843199492, -1.47157397e-08
    row32(0x3F400000),                                        // 0.75
    row32(0x3EAAAAC0), row32(0x3E4CC1AA), row32(0x3E13480A),  // 0.333333969, 0.19995752, 0.143829495
    row32(0x3DCE3ED3), row32(0x3E189A6D), row32(0xBDBE62C3),  // 0.100705765, 0.149026588, -0.0929618105
    row32(0x3E962D3E),                                        // 0.29331392
    row32(0x3F000000), row32(0xBE7FFFFB), row32(0x3E2AAAA4),  // 0.5, -0.249999925, 0.166666567
    row32(0xBE00028C), row32(0x3DCCD4BE), row32(0xBDA9FDAC),  // -0.125009716, 0.100015149, -0.083003372
    row32(0x3D90F40B), row32(0xBD8815F8), row32(0x3D861D15),  // 0.070777975, -0.0664481521, 0.0654851571
    row32(0xBD1E93F2),                                        // -0.0387153104
    row32(0x3EB17200), row32(0x353FBE8E),                     // ln2/2: 0.346572876 (k Lhi exact), 7.14303383e-07
    row32(0x00800000), row32(0x004AFB0D),
};

enum class Acc { A11, A21, A24 };

template <Acc A>
struct Kernel {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using V = F32x8;
    using Table = std::conditional_t<A == Acc::A11, A11Table, std::conditional_t<A == Acc::A21, A21Table, A24Table>>;
    static constexpr GuardedShape shape = GuardedShape::SlowPath;
    static constexpr bool kViaAdapter = true;
    static constexpr int kStatusCount = 2;
    static constexpr VyrStatus kStatuses[2] = {vyrWarnDomain, vyrWarnPole};

    __attribute__((noinline)) static const Table* tableAccessor() {
        if constexpr (A == Acc::A11) return &kA11Table;
        else if constexpr (A == Acc::A21) return &kA21Table;
        else return &kA24Table;
    }

    VYR_INLINE static F32x8 magnitude(const Table& T, F32x8 ax) {
        if constexpr (A == Acc::A24) {
            const F32x8 shifted = fromBits(cmpGt(bits(ax), bci(T.shiftBound)));
            const F32x8 a = shifted & bc(T.centre);
            const F32x8 t = (a - ax) / (ax * a - bc(T.k.one));  // |x| itself where a = 0
            const F32x8 t2 = t * t;
            F32x8 S = bc(T.s15) * t2 + bc(T.s13);
            S = S * t2 + bc(T.s11);
            S = S * t2 + bc(T.s9);
            S = S * t2 + bc(T.s7);
            S = S * t2 + bc(T.s5);
            S = S * t2 + bc(T.s3);
            const F32x8 series = ((((S * t2) * t + t) + (shifted & bc(T.Alo))) + (shifted & bc(T.Ahi)));
            // 0.5 ln(1 + u), u = 2|x| / (1 - |x|); 2|x| on the exponent field.
            const F32x8 u = fromBits(bits(ax) + bci(T.expUnit)) / (bc(T.k.one) - ax);
            const F32x8 w = u + bc(T.k.one);
            const I32x8 wb = bits(w);
            const I32x8 E = wb & bci(T.k.expo), M = wb & bci(T.k.mant);
            const I32x8 c = (M + bci(T.roundOffset)) & bci(T.expUnit);  // 1.M >= 1.41421354
            const F32x8 k = toF32(shiftRightLogical<23>((E - bci(T.k.one)) + c));
            const F32x8 f = fromBits(M | (bci(T.k.one) ^ c)) - bc(T.k.one);
            F32x8 Q = bc(T.q10) * f + bc(T.q9);
            Q = Q * f + bc(T.q8);
            Q = Q * f + bc(T.q7);
            Q = Q * f + bc(T.q6);
            Q = Q * f + bc(T.q5);
            Q = Q * f + bc(T.q4);
            Q = Q * f + bc(T.q3);
            Q = Q * f + bc(T.q2);
            Q = Q * f + bc(T.q1);
            const F32x8 lg = (f * Q + k * bc(T.Llo)) + k * bc(T.Lhi);
            return select(fromBits(cmpLt(bits(ax), bci(T.smallBound))), series, lg);
        } else {
            const F32x8 xx = ax * ax;
            const F32x8 small = fromBits(cmpLt(bits(xx), bci(T.smallBound)));
            F32x8 series, r;
            if constexpr (A == Acc::A11) {
                series = ((bc(T.s5) * xx + bc(T.s3)) * xx) * ax + ax;
                r = (bc(T.k.one) + ax) * rcpEstimate(bc(T.k.one) - ax);
            } else {
                F32x8 S = bc(T.s11) * xx + bc(T.s9);
                S = S * xx + bc(T.s7);
                S = S * xx + bc(T.s5);
                S = S * xx + bc(T.s3);
                series = (S * xx) * ax + ax;
                r = (bc(T.k.one) + ax) / (bc(T.k.one) - ax);
            }
            const I32x8 rb = bits(r);
            const F32x8 e = toF32(shiftRightLogical<23>((rb & bci(T.k.expo)) - bci(T.k.one)));
            const F32x8 m = fromBits((rb & bci(T.k.mant)) | bci(T.k.one)) - bc(T.k.one);
            F32x8 P;
            if constexpr (A == Acc::A11) {
                P = (((bc(T.p5) * m + bc(T.p4)) * m + bc(T.p3)) * m + bc(T.p2)) * m + bc(T.p1);
            } else {
                P = bc(T.p8) * m + bc(T.p7);
                P = P * m + bc(T.p6);
                P = P * m + bc(T.p5);
                P = P * m + bc(T.p4);
                P = P * m + bc(T.p3);
                P = P * m + bc(T.p2);
                P = P * m + bc(T.p1);
            }
            const F32x8 lg = P * m + e * bc(T.ln2Half);
            return select(small, series, lg);
        }
    }

    VYR_INLINE static uint32_t fast(const Table& T, F32x8 x, F32x8& r) {
        const F32x8 s = x & bc(T.k.sign);
        const F32x8 ax = x ^ s;
        const F32x8 below = fromBits(cmpLt(bits(ax), bci(T.k.one)));
        const uint32_t ordinary = moveMask(below);
        // 1 <= |x| <= Inf lanes all take a special result in slow(); the
        // formula sees +0 there so that its powers of |x| cannot overflow on
        // them.  NaN lanes keep their bits.
        const F32x8 nan = fromBits(cmpGt(bits(ax), bci(T.k.inf)));
        r = s | magnitude(T, select(below | nan, ax, _mm256_setzero_ps()));
        return ordinary ^ 0xFFu;
    }

    // |x| = 1: +-1/0; 1 < |x| <= Inf: 0/0; a NaN: x itself.  Each special
    // result comes from the operation that defines it and raises its flag;
    // the other lanes divide by one.
    VYR_INLINE static void slow(const Table& T, F32x8 x, F32x8& r, uint32_t* masks, bool) {
        const F32x8 s = x & bc(T.k.sign);
        const F32x8 ax = x ^ s;
        const I32x8 ab = bits(ax);
        const F32x8 one = bc(T.k.one), zero = _mm256_setzero_ps();
        const F32x8 pole = cmpEqOQ(ax, one);
        const F32x8 dom = fromBits(cmpGt(ab, bci(T.k.one)));
        const F32x8 nan = fromBits(cmpGt(ab, bci(T.k.inf)));
        r = select(pole, (s | one) / select(pole, zero, one), r);
        const F32x8 z = select(dom, zero, one);
        r = select(dom, z / z, r);
        r = select(nan, x, r);
        masks[0] = moveMask(andNot(nan, dom));
        masks[1] = moveMask(pole);
    }
};

using AtanhA11 = Kernel<Acc::A11>;
using AtanhA21 = Kernel<Acc::A21>;
using AtanhA24 = Kernel<Acc::A24>;

}  // namespace atanh32
}  // namespace vyr

using namespace vyr::atanh32;

VYR_IMPL(Atanh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AtanhA11>(pSrc, pDst, len); }
VYR_IMPL(Atanh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AtanhA21>(pSrc, pDst, len); }
VYR_IMPL(Atanh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AtanhA24>(pSrc, pDst, len); }
