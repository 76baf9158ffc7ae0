// Hyperbolic sine and cosine of singles: vyrsSinh_32f_A11, _A21, _A24 and
// vyrsCosh_32f_A11, _A21, _A24.
//
// A11, A21 (blocks of 16): |x| = k ln2 + r, k = rint(|x| log2 e),
//   P = 2^k / 2 and M = 2^-k / 2 built on exponent fields, so
//   Q = P + M = cosh(k ln2), D = P - M = sinh(k ln2), and
//   sinh(k ln2 + r) = D cosh r + Q sinh r,  cosh(k ln2 + r) = Q cosh r + D sinh r,
//   with short polynomials for sinh r and cosh r - 1.
// A24 (blocks of 8): |x| = n ln2/16 + r, a cubic per row j of a 256-row
//   table about j ln2/16; from n = 256 on, rows 240..255 scaled by
//   2^(n/16 - 15) on the exponent field (e^-|x| is then below the
//   resolution).  The constant term of a row is f0 + 2 f2: 2 f2 is exact
//   and carries the bulk, the small f0 the correction.  Sinh rows 0..31
//   hold sinh - |x| and add |x| last.
//
// The screen flags |x| above the vector path's range (and the infinities
// and NaN, whose patterns are larger); flagged elements go through the
// special routine, which reports overflow.  No mode guard: the arithmetic
// follows the caller's MXCSR, except that the reduction integer is rounded
// to nearest in every mode (the polynomials hold only for |r| <= ln2/2,
// the table rows only for |r| <= ln2/32).  The last len mod B elements go one by one
// through the same steps.
#include "hyperbolic/sinhcosh_special.h"

namespace vyr {
namespace sinhcosh {
namespace s32 {

enum class Acc { A11, A21, A24 };

template <Fn F, Acc A, const double (&E)[65][2]>
struct Kernel : FrameDefaults<Kernel<F, A, E>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1;
    static constexpr int B = A == Acc::A24 ? 8 : 16;
    using VS = Lanes<F32x8, B / 8>;
    using VD = Lanes<F32x8, B / 8>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // Largest bit pattern of |x| the vector path takes.
    static constexpr int32_t kBound = A == Acc::A24 ? 0x42B16700                     // 88.7011719
                                      : F == Fn::Sinh ? 0x42AEAC4E                     // 87.3365326
                                                      : 0x42AEAC4D;                    // below it
    static constexpr float kShift = f32c(0x4B400000);  // 1.5 * 2^23

    VYR_INLINE static F32x8 method(F32x8 x, uint32_t* marked) {
        const F32x8 signMask = F32x8::fromBits(0x80000000);
        const F32x8 ax = andNot(signMask, x);
        const F32x8 flagged = fromBits(cmpGt(bits(ax), I32x8(kBound)));
        *marked = moveMask(flagged);
        // Flagged lanes take their result from the special routine.  The
        // formula sees a value there on which it raises no flag at all
        // (where |x| itself would take 2^k past the range, sums beyond the
        // largest float, or Inf - Inf): +0 in A11 and A21, whose steps are
        // exact at 0, and a quiet NaN in A24, whose row at 0 is not.
        const F32x8 a = A == Acc::A24 ? select(flagged, F32x8::fromBits(0x7FC00000), ax) : andNot(flagged, ax);
        const F32x8 SH(kShift);
        F32x8 y;
        if constexpr (A != Acc::A24) {
            // The shifter carries the exponent bias of 2^k / 2 as well:
            // SH + 126 is an integer of the same binade, so t = k + SH + 126
            // exactly, and its low 9 bits shifted into the exponent field
            // are those of 2^k / 2 (the shifter's other bits leave).
            const F32x8 SHb(f32c(0x4B40007E));                        // 1.5 * 2^23 + 126
            const F32x8 t = nearestPlusShifter(a * F32x8::fromBits(0x3FB8AA3B), SHb);  // log2 e 1.44269502
            const F32x8 kf = t - SHb;                               // k = rint(|x| log2 e)
            const F32x8 r = (a - kf * F32x8::fromBits(0x3F317200))  // ln2 head 0.693145752, 15 bits
                            - kf * F32x8::fromBits(0x35BFBE8E);     // ln2 tail 1.42860677e-06
            const I32x8 Pb = shiftLeft<23>(bits(t));                // (k + 126) 2^23
            const F32x8 P = fromBits(Pb);                           // 2^k / 2
            const F32x8 M = fromBits(I32x8(0x7E000000) - Pb);       // 2^-k / 2 (+0 for k = 126)
            const F32x8 Q = P + M, D = P - M;
            const F32x8 r2 = r * r;
            if constexpr (A == Acc::A11) {
                const F32x8 s1 = F32x8::fromBits(0x3F7FFBC9);  // 0.999935687
                const F32x8 s3 = F32x8::fromBits(0x3E2CCD2E);  // 0.168751448
                const F32x8 c2 = F32x8::fromBits(0x3EFFFB2F);  // 0.499963254
                const F32x8 c4 = F32x8::fromBits(0x3D2CA395);  // 0.0421481915
                if constexpr (F == Fn::Sinh) {
                    const F32x8 u = (s3 * r2 + s1) * Q;
                    const F32x8 v = ((c4 * r2 + c2) * D) * r;
                    y = D + r * (v + u);
                } else {
                    const F32x8 u = (s3 * r2 + s1) * D;
                    const F32x8 v = ((c4 * r2 + c2) * Q) * r;
                    y = Q + r * (v + u);
                }
            } else {
                const F32x8 s3 = F32x8::fromBits(0x3E2AAA57);  // 0.16666542
                const F32x8 s5 = F32x8::fromBits(0x3C091461);  // 0.00836667512
                const F32x8 c2 = F32x8::fromBits(0x3F000000);  // 0.5
                const F32x8 c4 = F32x8::fromBits(0x3D2AAA72);  // 0.0416664556
                const F32x8 c6 = F32x8::fromBits(0x3AB6A8A3);  // 0.00139357557
                const F32x8 S = ((s5 * r2 + s3) * r2) * r + r;      // sinh r
                const F32x8 C = ((c6 * r2 + c4) * r2 + c2) * r2;    // cosh r - 1
                if constexpr (F == Fn::Sinh) y = (Q * S + D * C) + D;
                else y = (D * S + Q * C) + Q;
            }
        } else {
            const F32x8 t = nearestPlusShifter(a * F32x8::fromBits(0x41B8AA3B), SH);  // 16 log2 e 23.0831203
            const I32x8 n = bits(t) ^ I32x8(0x4B400000);            // rint(16 |x| / ln2)
            const F32x8 nf = t - SH;
            const F32x8 r = (a - nf * F32x8::fromBits(0x3D317000))  // ln2/16 head 0.0433197021, 12 bits
                            - nf * F32x8::fromBits(0x3605FDF4);     // tail 1.99663646e-06
            // Row n up to 255, else 240 + n mod 16, without a branch.
            const I32x8 j = (n | shiftLeft<4>(shiftRightLogical<28>(I32x8(255) - n))) & I32x8(255);
            const I32x8 e = n - j;  // 16 (n/16 - 15) from n = 256 on, else 0
            F32x8 f[4];
            hyp::gatherRows4x8(F == Fn::Sinh ? hyptab::sinhPieceTable_32f : hyptab::coshPieceTable_32f, j, f);
            const F32x8 p = ((f[3] * r + f[2]) * r + f[1]) * r + f[0];
            if constexpr (F == Fn::Sinh) {
                const F32x8 low = fromBits(cmpGt(I32x8(32), j));  // rows 0..31 add |x| itself
                y = select(low, p + a, p + (f[2] + f[2]));
            } else {
                y = p + (f[2] + f[2]);
            }
            y = fromBits(bits(y) + shiftLeft<19>(e));  // times 2^(n/16 - 15)
        }
        if constexpr (F == Fn::Sinh) y = y | (x & signMask);
        return y;
    }

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = 0;
        for (int h = 0; h < B / 8; ++h) {
            uint32_t m;
            r[0][h] = method(x[0][h], &m);
            mask |= m << (8 * h);
        }
        return mask;
    }

    // The tail: the same steps on one element (broadcast; lane 0 is kept).
    VYR_INLINE static bool scalar(const float* x, float* r) {
        uint32_t marked;
        *r = hyp::lane0(method(F32x8(*x), &marked));
        return marked & 1u;
    }

    static VyrStatus special(const float* x, float* r) { return specialElem32<F, E>(x, r); }
};

using SinhA11 = Kernel<Fn::Sinh, Acc::A11, hyptab::exp2Table64_64f_Sinh32A11>;
using SinhA21 = Kernel<Fn::Sinh, Acc::A21, hyptab::exp2Table64_64f_Sinh32A21>;
using SinhA24 = Kernel<Fn::Sinh, Acc::A24, hyptab::exp2Table64_64f_Sinh32A24>;
using CoshA11 = Kernel<Fn::Cosh, Acc::A11, hyptab::exp2Table64_64f_Cosh32A11>;
using CoshA21 = Kernel<Fn::Cosh, Acc::A21, hyptab::exp2Table64_64f_Cosh32A21>;
using CoshA24 = Kernel<Fn::Cosh, Acc::A24, hyptab::exp2Table64_64f_Cosh32A24>;

}  // namespace s32
}  // namespace sinhcosh
}  // namespace vyr

using namespace vyr::sinhcosh::s32;

VYR_IMPL(Sinh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<SinhA11>(pSrc, pDst, len); }
VYR_IMPL(Sinh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<SinhA21>(pSrc, pDst, len); }
VYR_IMPL(Sinh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<SinhA24>(pSrc, pDst, len); }
VYR_IMPL(Cosh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<CoshA11>(pSrc, pDst, len); }
VYR_IMPL(Cosh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<CoshA21>(pSrc, pDst, len); }
VYR_IMPL(Cosh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnary<CoshA24>(pSrc, pDst, len); }
