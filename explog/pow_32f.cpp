// Pow, single precision: pDst[i] = pSrc1[i] ^ pSrc2[i].
//
// Blocks of 8 with an element-by-element tail, no mode guard.  A block's
// lanes are screened by three integer tests (base not a positive normal
// below the largest single; exponent infinite or NaN; |y ln x| beyond the
// range of the vector method) and the flagged lanes go to
// powSpecialElem_32f, which decides every special result and the only
// warning.  The vector methods:
//   A11  single-precision ln (degree 7, no table) and e^t (cubic);
//   A21  ln from a 65-entry table, y*ln x as an exact head product plus a
//        tail, e^t of degree 5;
//   A24  the double-precision table kernel on the widened inputs, rounded.
// A11 and A21 take their reduction integer N rounded to nearest in every
// caller mode; every other step rounds the caller's way.
#include "explog/pow_common.h"
#include "explog/pow_kernel.h"
#include "explog/pow_special.h"
#include "explog/pow_twin.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace pow32 {

namespace {

using powc::f32c;
using namespace powc;

// ------------------------------------------------------------ screen
constexpr int32_t kBaseOffset = int32_t(0x80800000u);
constexpr int32_t kBaseLimit = int32_t(0xFEFFFFFFu);  // -16777217: flagged when >=
constexpr int32_t kAbsMask = 0x7FFFFFFF;
constexpr int32_t kExpLimit = 0x7F800000;             // flagged when >=
constexpr int32_t kResultLimit = 0x42AE9A00;          // 87.30078125: flagged when >
constexpr int32_t kResultLimitHigh = 0x4059FE36;      // A24, on the double t: flagged when >

VYR_INLINE bool orMask(bool a, bool b) { return a || b; }
VYR_INLINE I32x8 orMask(I32x8 a, I32x8 b) { return a | b; }
VYR_INLINE I32x8x2 orMask(I32x8x2 a, I32x8x2 b) { return a | b; }

// Base and exponent tests, common to the three methods.
template <class F>
VYR_INLINE auto screenInputs(F x, F y) {
    using I = typename Lane<F>::I;
    const I base = gt(ibits(x) - I(kBaseOffset), I(kBaseLimit - 1));
    const I expo = gt(ibits(y) & I(kAbsMask), I(kExpLimit - 1));
    return orMask(base, expo);
}
VYR_INLINE bool screenInputs(float x, float y) {
    return gt(ibits(x) - kBaseOffset, kBaseLimit - 1) || gt(ibits(y) & kAbsMask, kExpLimit - 1);
}

// Four high-word compare lanes widened to a mask over four doubles.
VYR_INLINE __m256d wideMask(I32x4 m) { return widenMask(m); }

// The three fields of the records picked by j: one 16-byte load per lane
// (the table ends with a padding record) and a transpose.
// The 16-byte load of a record stays inside the table up to the last real
// record (the table ends with a padding record): j is at most 64.
VYR_INLINE void fields(const powtab::LnRec32* t, W32 j, float& lnHi, float& lnLo, float& rcp) {
    lnHi = t[checkedIndex<65>(j.v)].lnHi;
    lnLo = t[j.v].lnLo;
    rcp = t[j.v].rcp;
}
VYR_INLINE void fields(const powtab::LnRec32* t, I32x8 j, F32x8& lnHi, F32x8& lnLo, F32x8& rcp) {
    const Idx4 lo = idx(I32x4(j.lo)), hi = idx(I32x4(j.hi));
    checked<65>(lo);
    checked<65>(hi);
    const uint32_t k[8] = {lo.k[0], lo.k[1], lo.k[2], lo.k[3], hi.k[0], hi.k[1], hi.k[2], hi.k[3]};
    auto rec = [&](int a, int b) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(&t[k[a]].lnHi)),
                                    _mm_loadu_ps(&t[k[b]].lnHi), 1);
    };
    const __m256 r04 = rec(0, 4), r15 = rec(1, 5), r26 = rec(2, 6), r37 = rec(3, 7);
    const __m256 t0 = _mm256_unpacklo_ps(r04, r15);  // h0 h1 l0 l1 | h4 h5 l4 l5
    const __m256 t1 = _mm256_unpackhi_ps(r04, r15);  // c0 c1 .. .. | c4 c5 .. ..
    const __m256 t2 = _mm256_unpacklo_ps(r26, r37);
    const __m256 t3 = _mm256_unpackhi_ps(r26, r37);
    lnHi = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    lnLo = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    rcp = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
}

VYR_INLINE void fields(const powtab::LnRec32* t, I32x8x2 j, F32x8x2& lnHi, F32x8x2& lnLo, F32x8x2& rcp) {
    fields(t, j.a, lnHi.a, lnLo.a, rcp.a);
    fields(t, j.b, lnHi.b, lnLo.b, rcp.b);
}

// w rounded to the nearest integer n, carried as n + 1.5*2^23 in the low
// bits of a single.  Under round-to-nearest this is w + 1.5*2^23 itself
// (n + 1.5*2^23 is exact for |w| < 2^22, and the rounding instruction
// raises inexact where the sum would); rounded the caller's way instead,
// the sum could give the integer on the far side of w, leaving r = t - N ln2
// up to ln2 in size, outside the interval e^r is fitted on (a tiny base to
// a tiny power came out 26 times the bound off rounding up).
VYR_INLINE F32x8 nearestPlusShifter(F32x8 w, F32x8 shifter) {
    return F32x8(_mm256_round_ps(w, _MM_FROUND_TO_NEAREST_INT)) + shifter;
}
VYR_INLINE F32x8x2 nearestPlusShifter(F32x8x2 w, F32x8x2 shifter) {
    return {nearestPlusShifter(w.a, shifter.a), nearestPlusShifter(w.b, shifter.b)};
}
VYR_INLINE float nearestPlusShifter(float w, float shifter) {
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(w), _MM_FROUND_TO_NEAREST_INT)) + shifter;
}

// ------------------------------------------------------------ A11
namespace a11 {
constexpr uint32_t kOffset = 0x3F2AAAAB;  // 0.6666666865348816: m in [2/3, 4/3)
constexpr uint32_t kA7 = 0x3E2B350C;      // 0.16719454526901245
constexpr uint32_t kA6 = 0xBE424B46;      // -0.18974027037620544
constexpr uint32_t kA5 = 0x3E4B62C0;      // 0.19861888885498047
constexpr uint32_t kA4 = 0xBE7F0F0F;      // -0.24908088147640228
constexpr uint32_t kA3 = 0x3EAAAD03;      // 0.3333512246608734
constexpr uint32_t kA2 = 0xBF000000;      // -0.5
constexpr uint32_t kLn2Hi = 0x3F317200;   // 0.693145751953125
constexpr uint32_t kLn2Lo = 0x35BFBE8E;   // 1.428606765330187e-06
constexpr uint32_t kInvLn2 = 0x3FB8AA3B;  // 1.4426950216293335
constexpr uint32_t kShifter = 0x4B400000; // 1.5*2^23: ulp 1
constexpr uint32_t kLn2 = 0x3F317218;     // 0.6931471824645996
constexpr uint32_t kE3 = 0x3E2C359F;      // 0.16817329823970795
constexpr uint32_t kE2 = 0x3F014935;      // 0.5050233006477356
constexpr uint32_t kE1 = 0x3F7FFC0B;      // 0.9999396204948425
constexpr uint32_t kE0 = 0x3F7FFB0D;      // 0.9999244809150696

// Result, and t = y ln x for the result test.
template <class F>
VYR_INLINE F method(F x, F y, F& t) {
    using I = typename Lane<F>::I;
    const I d = ibits(x) - I(int32_t(kOffset));
    const F k = toF(sra<23>(d));
    const F m = asF((d & I(0x007FFFFF)) + I(int32_t(kOffset)));
    const F f = m - F(1.0f);
    F q = kf<F>(kA7);
    q = q * f + kf<F>(kA6);
    q = q * f + kf<F>(kA5);
    q = q * f + kf<F>(kA4);
    q = q * f + kf<F>(kA3);
    q = q * f + kf<F>(kA2);
    const F L = (q * f) * f + f;
    const F lnx = k * kf<F>(kLn2Hi) + (k * kf<F>(kLn2Lo) + L);
    t = lnx * y;
    const F Z = nearestPlusShifter(t * kf<F>(kInvLn2), kf<F>(kShifter));
    const F N = Z - kf<F>(kShifter);
    const F r = t - N * kf<F>(kLn2);
    const F e = ((kf<F>(kE3) * r + kf<F>(kE2)) * r + kf<F>(kE1)) * r + kf<F>(kE0);
    return asF(ibits(e) + sll<23>(ibits(Z)));  // adds N to the exponent field
}
}  // namespace a11

// ------------------------------------------------------------ A21
namespace a21 {
constexpr int32_t kNearOffset = 0x407E0000;  // near one: 0.9921875 < x < 1.015625
constexpr int32_t kNearLimit = 0x7FFC0000;
constexpr uint32_t kB4 = 0xBE800000;       // -0.25
constexpr uint32_t kB3 = 0x3EAAAAAB;       // 0.3333333432674408
constexpr uint32_t kB2 = 0xBF000000;       // -0.5
constexpr uint32_t kLn2HiP = 0x3F317000;   // 0.693115234375
constexpr uint32_t kLn2LoP = 0x3805FDF4;   // 3.194618329871446e-05
constexpr uint32_t kSplit = 0x45800800;    // 4097.0
constexpr uint32_t kInvLn2 = 0x3FB8AA3B;   // 1.4426950216293335
constexpr uint32_t kShifter = 0x4B400000;  // 12582912.0
constexpr uint32_t kLn2Hi = 0x3F317200;    // 0.693145751953125
constexpr uint32_t kLn2Lo = 0x35BFBE8E;    // 1.428606765330187e-06
constexpr uint32_t kD5 = 0x3C0950EF;       // 0.008381112478673458
constexpr uint32_t kD4 = 0x3D2BB1B6;       // 0.041917525231838226
constexpr uint32_t kD3 = 0x3E2AA9C6;       // 0.166663259267807
constexpr uint32_t kD2 = 0x3EFFFE85;       // 0.49998870491981506
constexpr uint32_t kD1 = 0x3F800001;       // 1.0000001192092896
constexpr uint32_t kD0 = 0x3F800001;       // 1.0000001192092896

// Result, and P (the head of y ln x) for the result test.
template <class F>
VYR_INLINE F method(F x, F y, F& P) {
    using I = typename Lane<F>::I;
    const I b = ibits(x);
    const auto nearOne = gt(b + I(kNearOffset), I(kNearLimit));
    const F m = orBits(andBits(x, 0x007FFFFFu), 0x3F800000u);
    const F k = toF(srl<23>(b) - I(127));
    const I j = srl<17>((b & I(0x007F0000)) + I(0x00010000));  // 0 .. 64
    F lnHi, lnLo, c;
    fields(powtab::lnTable32, j, lnHi, lnLo, c);
    const F mh = andBits(m, 0x7FFFC000u);  // nine leading fraction bits
    const F ml = m - mh;
    const F ra = mh * c - F(1.0f);  // exact: 10-bit by 8-bit product near 1
    const F rb = ml * c;            // exact
    const F r = ra + rb;
    const F p = ((kf<F>(kB4) * r + kf<F>(kB3)) * r + kf<F>(kB2)) * (r * r);
    F hi = k * kf<F>(kLn2HiP) + (ra + lnHi);
    F lo = p + (k * kf<F>(kLn2LoP) + lnLo);
    hi = sel(nearOne, hi + rb, hi);
    lo = sel(nearOne, lo, lo + rb);
    const F L = hi + lo;
    const F L4097 = kf<F>(kSplit) * L;
    const F Lh = (L + L4097) - L4097;
    const F Ll = lo + (hi - Lh);
    const F yh = andBits(y, 0xFFFFF000u);
    const F yl = y - yh;
    P = Lh * yh;  // exact: two heads of at most 12 bits
    const F Plo = Ll * yh + (Lh * yl + Ll * yl);
    const F Z = nearestPlusShifter(P * kf<F>(kInvLn2), kf<F>(kShifter));
    const F N = Z - kf<F>(kShifter);
    const F r2 = ((P - N * kf<F>(kLn2Hi)) - N * kf<F>(kLn2Lo)) + Plo;
    const F e = ((((kf<F>(kD5) * r2 + kf<F>(kD4)) * r2 + kf<F>(kD3)) * r2 + kf<F>(kD2)) * r2 +
                 kf<F>(kD1)) * r2 + kf<F>(kD0);
    return asF(ibits(e) + sll<23>(ibits(Z)));
}
}  // namespace a21

// ------------------------------------------------------------ kernels
template <int Acc>
struct PowKernel32 : FrameDefaults<PowKernel32<Acc>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    static uint32_t compute(const VS* in, VD* out) {
        const F32x8 x0 = in[0][0], y0 = in[1][0];
        const I32x8 flagged = screenInputs(x0, y0);
        // A flagged lane takes its result from powSpecialElem_32f; it runs
        // the vector method on 1^1, so that a zero, negative, infinite or
        // NaN operand raises no flag of that method.
        const F32x8 x = sel(flagged, F32x8(1.0f), x0), y = sel(flagged, F32x8(1.0f), y0);
        if constexpr (Acc == 24) {
            const __m128 xl = _mm256_castps256_ps128(x), xh = _mm256_extractf128_ps(x, 1);
            const __m128 yl = _mm256_castps256_ps128(y), yh = _mm256_extractf128_ps(y, 1);
            F64x4 tl, th;
            const F64x4 rl = powk::powTableKernel(toF64(xl), toF64(yl), tl);
            const F64x4 rh = powk::powTableKernel(toF64(xh), toF64(yh), th);
            const I32x4 lim(kResultLimitHigh), abs(kAbsMask);
            const I32x4 bigl = gt(hiw(tl) & abs, lim), bigh = gt(hiw(th) & abs, lim);
            // Beyond the range test the kernel's exponent addition wraps: such
            // a lane (its result comes from the special step) narrows 1
            // instead, so that the narrowing raises no overflow or underflow.
            const F64x4 one(1.0);
            const __m128 nl = toF32(F64x4(_mm256_blendv_pd(rl, one, wideMask(bigl))));
            const __m128 nh = toF32(F64x4(_mm256_blendv_pd(rh, one, wideMask(bigh))));
            out[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(nl), nh, 1);
            const uint32_t big = laneBits(bigl) | laneBits(bigh) << 4;
            return laneBits(flagged) | big;
        } else {
            F32x8 t;
            out[0][0] = Acc == 11 ? a11::method(x, y, t) : a21::method(x, y, t);
            // Zero exponents and unit bases go to the scalar routine too, so
            // that they get the exact 1 (the methods' values are off by
            // their error there).
            const F32x8 ones = cmpEqOQ(x0, F32x8(1.0f)) | cmpEqOQ(y0, F32x8(0.0f));
            return laneBits(flagged | gt(ibits(t) & I32x8(kAbsMask), I32x8(kResultLimit))) | laneBits(ones);
        }
    }

    // Two blocks side by side (A21, the paired frame): each lane by the
    // operations compute() gives it, the two blocks' chains interleaved.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS (*in)[2], VD* out, uint32_t* m) {
        static_assert(Acc == 21, "the paired frame serves A21");
        const F32x8x2 x0(in[0][0][0], in[1][0][0]), y0(in[0][1][0], in[1][1][0]);
        const I32x8x2 flagged = screenInputs(x0, y0);
        const F32x8x2 one(1.0f);
        const F32x8x2 x = sel(flagged, one, x0), y = sel(flagged, one, y0);
        F32x8x2 t;
        const F32x8x2 r = a21::method(x, y, t);
        out[0][0] = r.a;
        out[1][0] = r.b;
        const I32x8 abs(kAbsMask), lim(kResultLimit);
        const F32x8 one8(1.0f), zero8(0.0f);
        const F32x8 ones0 = cmpEqOQ(x0.a, one8) | cmpEqOQ(y0.a, zero8);
        const F32x8 ones1 = cmpEqOQ(x0.b, one8) | cmpEqOQ(y0.b, zero8);
        m[0] = laneBits(flagged.a | gt(ibits(t.a) & abs, lim)) | laneBits(ones0);
        m[1] = laneBits(flagged.b | gt(ibits(t.b) & abs, lim)) | laneBits(ones1);
    }

    static bool scalar(const float* in, float* out) {
        const float x = in[0], y = in[1];
        if (screenInputs(x, y)) return true;  // the special step gives the result
        if constexpr (Acc == 24) {
            double t;
            const double r = powk::powTableKernel(double(x), double(y), t);
            if (gt(hiw(t) & kAbsMask, kResultLimitHigh)) return true;
            out[0] = float(r);
            return false;
        } else {
            float t;
            out[0] = Acc == 11 ? a11::method(x, y, t) : a21::method(x, y, t);
            return gt(ibits(t) & kAbsMask, kResultLimit) || x == 1.0f || y == 0.0f;
        }
    }

    static VyrStatus special(const float* x, const float* y, float* r) {
        return powspec::powSpecialElem_32f(x, y, r);
    }
};

}  // namespace
}  // namespace pow32
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Pow_32f_A11)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinary<pow32::PowKernel32<11>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_32f_A21)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinaryPaired<pow32::PowKernel32<21>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_32f_A24)(const float* pSrc1, const float* pSrc2, float* pDst, int32_t len) {
    return runBinary<pow32::PowKernel32<24>>(pSrc1, pSrc2, pDst, len);
}
