// Powx, single precision: pDst[i] = pSrc[i] ^ val, one exponent for the
// whole array.
//
// Under the mode guard (MXCSR: nearest, no flush; x87: 53 bits, nearest).
// The exponents 2, 3 and 4 (2 only in A24) are plain products.  Otherwise
// blocks of 8: an integer screen of the bases (positive normal finite
// only), ln x in double from a 257-entry table and a cubic, y = val*ln x,
// a screen of |y| (87.3338: e^y stays a normal single), and e^y in single
// from 2^(j/128) as (hi, lo) and a quadratic.  A block with any flagged
// element goes whole, element by element, to powxElem_32f, which computes
// in double and rounds once; its special-case routine stores, writes the
// status word and reports.  The tail runs the same steps per element.
// A11 and A21 are the same computation.
#include "explog/pow_common.h"
#include "explog/pow_frame.h"
#include "explog/pow_twin.h"
#include "kernel/frame_scalar.h"

namespace vyr {
namespace powx32 {

namespace {

using powc::d64;
using powc::f32c;
using namespace powc;

constexpr uint64_t kFracMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kOneField = 0x3FF0000000000000ull;
constexpr int64_t kBias = 1023;
constexpr int32_t kBaseOffset = int32_t(0x80800000u);
constexpr int32_t kBaseLimit = int32_t(0xFEFFFFFFu);  // flagged when the difference is greater
constexpr double kIntShifter = d64(0x4338000000000000ull);  // 1.5*2^52
constexpr uint64_t kRoundBits = 0x000003FF00000000ull;      // fraction bits 2^-11 .. 2^-20
constexpr double k2p44 = d64(0x42B0000000000000ull);        // 2^44: ulp 2^-8 near 2^44
constexpr double kLn2 = d64(0x3FE62E42FEFA39EFull);         // 0.6931471805599453
constexpr double kC3 = d64(0x3FD55555555512C8ull);          // 0.33333333333238757
constexpr double kC2 = d64(0xBFDFFFFFFFFFCAAEull);          // -0.4999999999992423
constexpr uint64_t kAbsMask = 0x7FFFFFFFFFFFFFFFull;
constexpr int32_t kResultLimit = 0x4055D55C;                // |y| >= 87.33380126953125 flagged
constexpr double k128OverLn2 = d64(0x40671547652B82FEull);  // 184.6649652337873
constexpr double kExpShifter = d64(0x4338000000000000ull);  // 1.5*2^52
constexpr double kLn2Over128 = d64(0x3F762E42FEFA39EFull);  // 0.0054152123481245725
constexpr int32_t kOneSingle = 0x3F800000;
constexpr int32_t kExpMaskSingle = 0x7F800000;
constexpr double kSixth = d64(0x3FC5555555555555ull);       // 0.16666666666666666
constexpr uint64_t kOverflowValue = 0x7F8000007F800000ull;  // 1.404448428688076e306
constexpr double kSubScale = d64(0x420226AF33B1FDC1ull);    // e^23 = 9744803446.248903
constexpr int32_t kElemResultLimit = 0x4086232B;            // |y| >= 708.396484375

// ------------------------------------------------------------ vector method
// Step B: ln x in double for positive normal x, j the table index taken
// from the single's bits.
template <class D>
VYR_INLINE D logOf(D t, typename Lane<D>::I j) {
    const D e = asD(srl64<52>(u64(t)) - ku<D>(kBias) + ku<D>(0x4338000000000000ull)) - D(kIntShifter);
    const D m = orBits(andBits(t, kFracMask), kOneField);
    const D c = (orBits(m, kRoundBits) + D(k2p44)) - D(k2p44);  // 1 + j/256
    D lnc, rcp;
    tab2(powtab::powxLnTable, j, lnc, rcp);
    const D r = (m - c) * rcp;
    return (r + ((D(kC3) * r + D(kC2)) * r) * r) + (e * D(kLn2) + lnc);
}

template <class I>
VYR_INLINE I lnIndex(I b) {
    return srl<4>(((srl<11>(b) & I(0xFF8)) + I(8)) & I(0x1FF0));
}

// Step D, double part: k = nearest integer to 128 y/ln 2, and the reduced
// argument (still in double).
template <class D>
VYR_INLINE D expReduce(D y, typename Lane<D>::I& k) {
    const D s = y * D(k128OverLn2) + D(kExpShifter);
    k = low(s);
    const D kd = s - D(kExpShifter);
    return y - kd * D(kLn2Over128);
}

// Step D, single part.
VYR_INLINE void expTab(W32 j, float& hi, float& lo) {
    hi = powtab::powxExpTable32[checkedIndex<128>(j.v)].hi;
    lo = powtab::powxExpTable32[j.v].lo;
}
VYR_INLINE void expTab(I32x8 j, F32x8& hi, F32x8& lo);
VYR_INLINE void expTab(I32x8x2 j, F32x8x2& hi, F32x8x2& lo) {
    expTab(j.a, hi.a, lo.a);
    expTab(j.b, hi.b, lo.b);
}
VYR_INLINE void expTab(I32x8 j, F32x8& hi, F32x8& lo) {
    alignas(32) int32_t k[8];
    storeIdx<128>(j, k);
    const powtab::PairF* t = powtab::powxExpTable32;
    hi = _mm256_set_ps(t[k[7]].hi, t[k[6]].hi, t[k[5]].hi, t[k[4]].hi, t[k[3]].hi, t[k[2]].hi,
                       t[k[1]].hi, t[k[0]].hi);
    lo = _mm256_set_ps(t[k[7]].lo, t[k[6]].lo, t[k[5]].lo, t[k[4]].lo, t[k[3]].lo, t[k[2]].lo,
                       t[k[1]].lo, t[k[0]].lo);
}
template <class F>
VYR_INLINE F expFinish(F r, typename Lane<F>::I k) {
    using I = typename Lane<F>::I;
    F hi, lo;
    expTab(k & I(127), hi, lo);
    const F a = lo + r;
    F s = (r * r) * F(0.5f);
    s = s + a;
    s = s * hi;
    s = s + hi;
    const F scale = asF((sll<16>(k) + I(kOneSingle)) & I(kExpMaskSingle));  // 2^(k >> 7)
    return s * scale;
}

// ------------------------------------------------------------ element routines
// Exponent class of a finite nonzero single: 0 not an integer, 1 odd, 2 even.
inline int intClass32(uint32_t vb) {
    const uint32_t a = vb & 0x7FFFFFFFu;
    const int be = int(a >> 23);
    if (be < 127) return 0;
    if (be >= 127 + 24) return 2;
    const uint32_t sh = a << (be - 127);
    if (sh & 0x007FFFFFu) return 0;
    return (sh >> 23) & 1u ? 1 : 2;
}

inline void storeBits(float* p, uint32_t b) { memcpy(p, &b, 4); }

// Zero, infinite and NaN operands and negative bases to a non-integer power.
template <class K>
void powxSpecialElem_32f(const float* pSrc, float val, float* pDst, int32_t index, VyrStatus* pStatus) {
    uint32_t xb, vb;
    memcpy(&xb, pSrc + index, 4);
    memcpy(&vb, &val, 4);
    const uint32_t ax = xb & 0x7FFFFFFFu, av = vb & 0x7FFFFFFFu;
    constexpr uint32_t kInf = 0x7F800000u, kNegInf = 0xFF800000u, kOne = 0x3F800000u;
    const bool odd = av < kInf && av != 0 && intClass32(vb) == 1;
    const bool valPos = (vb >> 31) == 0;
    uint32_t res;
    VyrStatus st = vyrOk;
    if (av == 0) res = kOne;
    else if (xb == kOne) res = kOne;
    else if (xb == 0xBF800000u && av == kInf) res = kOne;
    else if (ax > kInf) res = xb;  // the base's NaN, unchanged
    else if (av > kInf) res = vb;  // the exponent's NaN, unchanged
    else if (ax == 0 && vb == kNegInf) res = kInf, st = vyrWarnDomain;
    else if (vb == kInf) res = ax > kOne ? kInf : 0u;
    else if (vb == kNegInf) res = ax > kOne ? 0u : kInf;
    else if (xb == kInf) res = valPos ? kInf : 0u;
    else if (xb == kNegInf) res = valPos ? (odd ? kNegInf : kInf) : (odd ? 0x80000000u : 0u);
    else if (xb == 0) {
        res = valPos ? 0u : kInf;
        if (!valPos) st = vyrWarnDomain;
    } else if (xb == 0x80000000u) {
        res = valPos ? (odd ? 0x80000000u : 0u) : (odd ? kNegInf : kInf);
        if (!valPos) st = vyrWarnDomain;
    } else {
        res = 0xFFC00000u;  // negative finite base, non-integer exponent
        st = vyrWarnDomain;
    }
    storeBits(pDst + index, res);
    if (st != vyrOk) reportStored<K>(st, index, pSrc, pDst, pStatus);
}

// One element in double precision, rounded once to single.
template <class K>
void powxElem_32f(const float* pSrc, float val, float* pDst, int32_t index, VyrStatus* pStatus) {
    const float x = pSrc[index];
    const uint32_t xb = bitsOf(x), vb = bitsOf(val);
    if ((vb & 0x7FFFFFFFu) == 0 || (vb & 0x7F800000u) == 0x7F800000u || (xb & 0x7FFFFFFFu) == 0 ||
        (xb & 0x7F800000u) == 0x7F800000u) {
        powxSpecialElem_32f<K>(pSrc, val, pDst, index, pStatus);
        return;
    }
    double g = 1.0;
    if (xb >> 31) {
        const int c = intClass32(vb);
        if (c == 0) {
            powxSpecialElem_32f<K>(pSrc, val, pDst, index, pStatus);
            return;
        }
        g = c == 1 ? -1.0 : 1.0;
    }
    double t = double(f32bits(xb & 0x7FFFFFFFu));
    double s = 0.0;
    if ((xb & 0x7F800000u) == 0) {  // subnormal: scale by e^23, remove 23 from the logarithm
        t = t * kSubScale;
        s = 23.0;
    }
    const uint64_t tb = bitsOf(t);
    const double e = double(int32_t(tb >> 52) - 1023);
    const double m = f64bits((tb & kFracMask) | kOneField);
    const int32_t h = int32_t(tb >> 32);
    const int32_t j = ((((h >> 8) & 0xFF8) + 8) & 0x1FF0) / 16;
    const double c = (f64bits(bitsOf(m) | kRoundBits) + k2p44) - k2p44;
    const double r = (m - c) * powtab::powxLnTable[checkedIndex<257>(j)].lo;
    const double L = ((((kC3 * r + kC2) * r) * r + r) - s + e * kLn2) + powtab::powxLnTable[j].hi;
    const double y = double(val) * L;
    double R;
    if (int32_t(bitsOf(y) >> 32 & 0x7FFFFFFF) > kElemResultLimit) {
        R = (bitsOf(y) >> 63) ? 0.0 : f64bits(kOverflowValue);
    } else {
        const double sh = y * k128OverLn2 + kExpShifter;
        const int32_t k = int32_t(uint32_t(bitsOf(sh)));
        const double kd = sh - kExpShifter;
        const double rr = y - kd * kLn2Over128;
        const int32_t n = k >> 7;
        // 2^(j/128) with the exponent of 2^n: normal for -1022 <= n <= 1021.
        const double S = f64bits((uint64_t(n + 1023) << 52) |
                                 (bitsOf(powtab::exp2Table[checkedIndex<128>(k & 127)].hi) & kFracMask));
        const double q = ((rr * kSixth + 0.5) * rr) * rr + rr;
        R = S + q * S;
    }
    pDst[index] = float(R * g);
}

// ------------------------------------------------------------ kernels
struct Param {
    double val;
    F64x4 valv;
};

template <int Acc>
struct PowxKernel32 : powc::WholeMarkedBlocks<PowxKernel32<Acc>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = F32x8;
    using VD = F32x8;
    using Guard = VyrFpModeGuard<0x0000, 0x0200>;
    static constexpr ScalarTail tail = ScalarTail::ElementLoop;
    using Param = powx32::Param;

    // 2.0 in every accuracy; 3.0 and 4.0 also in A11 and A21.
    static int fastPath(float val) {
        const uint32_t b = bitsOf(val);
        if (b == 0x40000000u) return 1;
        if (Acc != 24 && b == 0x40400000u) return 2;
        if (Acc != 24 && b == 0x40800000u) return 3;
        return 0;
    }
    template <int Id, class V>
    static VYR_INLINE V fast(V x) {
        if constexpr (Id == 1) return x * x;
        else if constexpr (Id == 2) return (x * x) * x;
        else {
            const V s = x * x;
            return s * s;
        }
    }

    static Param prepare(float val) { return {double(val), F64x4(double(val))}; }

    static uint32_t compute(const F32x8& x, F32x8& out, const Param& p) {
        const I32x8 b = bits(x);
        const I32x8 baseFlag = gt(b - I32x8(kBaseOffset), I32x8(kBaseLimit));
        const I32x8 j = lnIndex(b);
        const F64x4 tl = toF64(_mm256_castps256_ps128(x)), th = toF64(_mm256_extractf128_ps(x, 1));
        const F64x4 yl = p.valv * logOf(tl, I32x4(j.lo));
        const F64x4 yh = p.valv * logOf(th, I32x4(j.hi));
        const I32x4 lim(kResultLimit);
        const uint32_t big = laneBits(gt(hiw(andBits(yl, kAbsMask)), lim)) |
                             laneBits(gt(hiw(andBits(yh, kAbsMask)), lim)) << 4;
        const uint32_t mask = laneBits(baseFlag) | big;
        if (mask) return mask;
        I32x4 kl, kh;
        const __m128 rl = toF32(expReduce(yl, kl)), rh = toF32(expReduce(yh, kh));
        const F32x8 r = _mm256_insertf128_ps(_mm256_castps128_ps256(rl), rh, 1);
        out = expFinish(r, I32x8(kl, kh));
        return 0;
    }

    // Two blocks side by side (the grouped frame): while neither is
    // flagged, their four double halves' chains interleave, each lane by
    // the operations compute() gives it; otherwise each block by compute()
    // alone.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const F32x8 (&x)[2], F32x8 (&out)[2], uint32_t (&m)[2], const Param& p) {
        const I32x8 b0 = bits(x[0]), b1 = bits(x[1]);
        const I32x8 baseFlag0 = gt(b0 - I32x8(kBaseOffset), I32x8(kBaseLimit));
        const I32x8 baseFlag1 = gt(b1 - I32x8(kBaseOffset), I32x8(kBaseLimit));
        const I32x8 j0 = lnIndex(b0), j1 = lnIndex(b1);
        const F64x4x4 t(F64x4x2(toF64(_mm256_castps256_ps128(x[0])), toF64(_mm256_extractf128_ps(x[0], 1))),
                        F64x4x2(toF64(_mm256_castps256_ps128(x[1])), toF64(_mm256_extractf128_ps(x[1], 1))));
        const I32x4x4 j(I32x4x2(I32x4(j0.lo), I32x4(j0.hi)), I32x4x2(I32x4(j1.lo), I32x4(j1.hi)));
        const F64x4x4 y = F64x4x4(p.valv) * logOf(t, j);
        const I32x4 lim(kResultLimit);
        auto big = [&](F64x4 v) { return laneBits(gt(hiw(andBits(v, kAbsMask)), lim)); };
        m[0] = laneBits(baseFlag0) | big(y.a.a) | big(y.a.b) << 4;
        m[1] = laneBits(baseFlag1) | big(y.b.a) | big(y.b.b) << 4;
        if (__builtin_expect((m[0] | m[1]) != 0, 0)) {
            m[0] = compute(x[0], out[0], p);
            m[1] = compute(x[1], out[1], p);
            return;
        }
        I32x4x4 k;
        const F64x4x4 rd = expReduce(y, k);
        auto narrow = [](F64x4 lo, F64x4 hi) {
            return F32x8(_mm256_insertf128_ps(_mm256_castps128_ps256(toF32(lo)), toF32(hi), 1));
        };
        const F32x8x2 r(narrow(rd.a.a, rd.a.b), narrow(rd.b.a, rd.b.b));
        const F32x8x2 res = expFinish(r, I32x8x2(I32x8(k.a.a, k.a.b), I32x8(k.b.a, k.b.b)));
        out[0] = res.a;
        out[1] = res.b;
    }

    static bool scalar(float x, float& out, const Param& p) {
        const W32 b = ibits(x);
        if (gt(b - kBaseOffset, kBaseLimit)) return true;
        const double y = p.val * logOf(double(x), lnIndex(b));
        if (gt(hiw(andBits(y, kAbsMask)), kResultLimit)) return true;
        W32 k;
        const float r = float(expReduce(y, k));
        out = expFinish(r, k);
        return false;
    }

    static void elem(const float* pSrc, float val, float* pDst, int32_t index, VyrStatus* pStatus) {
        powxElem_32f<PowxKernel32>(pSrc, val, pDst, index, pStatus);
    }
};

}  // namespace
}  // namespace powx32
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Powx_32f_A11)(const float* pSrc, float val, float* pDst, int32_t len) {
    return powc::runScalarOperandPaired<powx32::PowxKernel32<11>>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_32f_A21)(const float* pSrc, float val, float* pDst, int32_t len) {
    return powc::runScalarOperandPaired<powx32::PowxKernel32<21>>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_32f_A24)(const float* pSrc, float val, float* pDst, int32_t len) {
    return powc::runScalarOperandPaired<powx32::PowxKernel32<24>>(pSrc, val, pDst, len);
}
