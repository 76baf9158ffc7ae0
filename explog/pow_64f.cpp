// Pow, double precision: pDst[i] = pSrc1[i] ^ pSrc2[i].
//
// Blocks of 8 (two vectors of four doubles) with an element-by-element
// tail, no mode guard; A50 and A53 compute two blocks side by side.  Three integer tests on high words screen each lane
// (base not a positive normal; |y| >= 2^1017, infinite or NaN; |y ln x| or
// |y log2 x| beyond the vector method's range) and the flagged lanes go to
// powSpecialElem_64f.  The vector methods:
//   A26  the table-driven kernel (about 26 bits);
//   A50  log2 x in double-double from a 1025-entry table, y*log2 x in
//        double-double, 2^v from the 128-entry table's leading parts;
//   A53  the same with both parts of each 2^(j/128) entry.
#include "explog/pow_common.h"
#include "explog/pow_kernel.h"
#include "explog/pow_special.h"
#include "explog/pow_twin.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace pow64 {

namespace {

using powc::d64;
using namespace powc;

// ------------------------------------------------------------ screen (high words)
constexpr int32_t kBaseOffset = 0x00100000;
constexpr int32_t kBaseLimit = 0x00200000;    // flagged when limit > xh + offset
constexpr int32_t kAbsMask = 0x7FFFFFFF;
constexpr int32_t kExpLimit = 0x7F800000;     // |y| >= 2^1017: flagged when >=
constexpr int32_t kResultLimit26 = 0x4086232B;  // |t| >= 708.39599609375
constexpr int32_t kResultLimit50 = 0x408FEFFF;  // |P| >= 1021.99951171875

// ------------------------------------------------------------ A50 / A53
constexpr uint64_t kFracMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kOne = 0x3FF0000000000000ull;
constexpr uint64_t kHeadMask = 0xFFFFFFFFF8000000ull;  // 26 significant bits
constexpr double kMinusIh = d64(0xBFF7154740000000ull);  // -1.442694902420044
static_assert(kMinusIh == -powtab::kIh, "the table's Ih");
constexpr double kG6 = d64(0xBF9B4EA0E9419F52ull);  // -0.026667131649815552
constexpr double kG5 = d64(0x3FA7A334DDFC9F86ull);  // 0.04616704187202374
constexpr double kG4 = d64(0xBFB550472A8BB463ull);  // -0.08325619496072671
constexpr double kG3 = d64(0x3FC47FD462B3B816ull);  // 0.16015105075297303
constexpr double kG2 = d64(0xBFD62E4346694107ull);  // -0.3465736568077919
constexpr double kG1 = d64(0x3E79C3A6966457EEull);  // 9.597935033233511e-08 = 1/(Ih ln 2) - 1
constexpr double kShifter = d64(0x42C8000000000000ull);  // 1.5*2^45: ulp 2^-7
constexpr double kQ5 = d64(0x3F55D87FE78A6731ull);  // 0.0013333558146428443
constexpr double kQ4 = d64(0x3F83B2AB6FBA4E77ull);  // 0.009618129107628477
constexpr double kQ3 = d64(0x3FAC6B08D704A0BFull);  // 0.055504108664821576
constexpr double kQ2 = d64(0x3FCEBFBDFF82C58Eull);  // 0.2402265069591007
constexpr double kQ1 = d64(0x3FE62E42FEFA39EFull);  // 0.6931471805599453
constexpr int32_t kIndexMask = 0x000FFE00, kIndexRound = 0x00000200;
constexpr int32_t kExpOffset = 0x3FE7FE00, kExpBias = 0x3FF00000;

// A double whose high word is w and whose low word is zero.
VYR_INLINE double fromHighWord(W32 w) { return f64bits(uint64_t(uint32_t(w.v)) << 32); }
VYR_INLINE F64x4 fromHighWord(I32x4 w) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi32(z, w), hi = _mm_unpackhi_epi32(z, w);
    return _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1));
}

VYR_INLINE F64x4x2 fromHighWord(I32x4x2 w) { return {fromHighWord(w.a), fromHighWord(w.b)}; }
VYR_INLINE F64x4x4 fromHighWord(I32x4x4 w) { return {fromHighWord(w.a), fromHighWord(w.b)}; }

// v where m is clear, else 0.
VYR_INLINE W32 clearWhere(bool m, W32 v) { return m ? 0 : v.v; }
VYR_INLINE I32x4 clearWhere(I32x4 m, I32x4 v) { return _mm_andnot_si128(m, v); }
VYR_INLINE I32x4x2 clearWhere(I32x4x2 m, I32x4x2 v) { return {clearWhere(m.a, v.a), clearWhere(m.b, v.b)}; }
VYR_INLINE I32x4x4 clearWhere(I32x4x4 m, I32x4x4 v) { return {clearWhere(m.a, v.a), clearWhere(m.b, v.b)}; }

// A four-lane mask of high-word compares widened to the doubles.
VYR_INLINE F64x4 wide(I32x4 m) { return widenMask(m); }
VYR_INLINE bool wide(bool m) { return m; }
VYR_INLINE F64x4x2 wide(I32x4x2 m) { return {wide(m.a), wide(m.b)}; }
VYR_INLINE F64x4x4 wide(I32x4x4 m) { return {wide(m.a), wide(m.b)}; }

// Result, and P (the head of y log2 x) for the result test.
template <bool BothParts, class D>
VYR_INLINE D method(D x, D y, D& P) {
    using I = typename Lane<D>::I;
    const I xh = hiw(x);
    const I i = srl<10>((xh & I(kIndexMask)) + I(kIndexRound));  // 0 .. 1024
    const D k = toD(sra<20>(xh - I(kExpOffset)));  // plus one when i >= 512
    const D m = orBits(andBits(x, kFracMask), kOne);
    const D mh = andBits(m, kHeadMask);
    const D ml = m - mh;
    const auto ik = idx(i);
    const D R = tab(powtab::log2Rcp1024, ik);
    D Lhi, Llo;
    tab2(powtab::log2Log1024, ik, Lhi, Llo);
    const D mR = m * R;
    const D r = mR + D(kMinusIh);          // exact
    const D err = ml * R + (mh * R - mR);  // mh*R and ml*R are exact
    const D K = k + Lhi;                   // exact: 21-bit hi part
    const D S = K + r;
    const D Slo = (K - S) + r;
    const D S2 = S + err;
    const D S2lo = (S - S2) + err;
    const D u = r + err;
    const D lo = (S2lo + Slo) + Llo;
    const D q = u * (D(kG1) + u * (D(kG2) + u * (D(kG3) + u * (D(kG4) + u * (D(kG5) + u * D(kG6))))));
    const D w = q + lo;
    const D T = S2 + w;
    const D Tlo = w - (T - S2);  // T + Tlo = log2 x
    const D Th = andBits(T, kHeadMask);
    const D Tl = T - Th;
    const D yh = andBits(y, kHeadMask);
    const D yl = y - yh;
    P = yh * Th;  // exact
    const D lowPart = yl * Th + (yh * Tl + yl * Tl);
    const D Z = P + D(kShifter);
    // A lane whose |P| fails the range test takes its result from the
    // special step: its N is set to 0, so that the power of two built from
    // it stays 1 rather than an infinity or a wrapped exponent.
    const I N = clearWhere(gt(hiw(P) & I(kAbsMask), I(kResultLimit50 - 1)), low(Z));  // nearest integer to 128*P
    const D Nd = Z - D(kShifter);
    const D v = (lowPart + y * Tlo) + (P - Nd);
    const I j = N & I(0x7F);
    const D scale = fromHighWord((sll<13>(N) + I(kExpBias)) & I(int32_t(0xFFF00000u)));  // 2^(N >> 7)
    if constexpr (!BothParts) {
        const D sE = scale * tabHi(powtab::exp2Table, j);
        return ((((D(kQ5) * v + D(kQ4)) * v + D(kQ3)) * v + D(kQ2)) * v + D(kQ1)) * (sE * v) + sE;
    } else {
        D hj, lj;
        tab2(powtab::exp2Table, j, hj, lj);
        const D s2 = v * v;
        const D s4 = s2 * s2;
        const D R2 = (((((D(kQ5) * v + D(kQ4)) * s4) * hj + lj) + ((D(kQ3) * v + D(kQ2)) * s2) * hj) +
                      (D(kQ1) * v) * hj) + hj;
        return R2 * scale;
    }
}

// Lanes flagged by the base and exponent tests.
template <class D>
VYR_INLINE auto screenInputs(D x, D y) {
    using I = typename Lane<D>::I;
    const I base = gt(I(kBaseLimit), hiw(x) + I(kBaseOffset));
    const I expo = gt(hiw(y) & I(kAbsMask), I(kExpLimit - 1));
    return base | expo;
}
VYR_INLINE bool screenInputs(double x, double y) {
    return gt(kBaseLimit, hiw(x) + kBaseOffset) || gt(hiw(y) & kAbsMask, kExpLimit - 1);
}

// One lane group: the result and the screen.
template <int Acc, class D>
VYR_INLINE D lanes(D x0, D y0, typename Lane<D>::I& flagged) {
    using I = typename Lane<D>::I;
    D t, r;
    int32_t limit;
    // A lane the input tests flag takes its result from powSpecialElem_64f;
    // it runs the vector method on 1^1, so that a zero, negative, infinite
    // or NaN operand raises no flag of that method.
    const auto badInputs = screenInputs(x0, y0);
    const D x = sel(wide(badInputs), D(1.0), x0), y = sel(wide(badInputs), D(1.0), y0);
    if constexpr (Acc == 26) {
        r = powk::powTableKernel(x, y, t);
        limit = kResultLimit26;
    } else {
        r = method<Acc == 53>(x, y, t);
        limit = kResultLimit50;
    }
    const auto big = gt(hiw(t) & I(kAbsMask), I(limit - 1));
    if constexpr (sizeof(D) == sizeof(double)) flagged = badInputs || big;
    else flagged = badInputs | big;
    return r;
}

template <int Acc>
struct PowKernel64 : FrameDefaults<PowKernel64<Acc>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The 26-bit kernel gives c = 0.9999999928394805 for a zero exponent or
    // a unit base: those lanes go to the scalar routine for the exact 1.
    static uint32_t ones(F64x4 x, F64x4 y) {
        return Acc == 26 ? laneBits(cmpEqOQ(x, F64x4(1.0)) | cmpEqOQ(y, F64x4(0.0))) : 0u;
    }
    static uint32_t compute(const VS* in, VD* out) {
        if constexpr (Acc != 26) {
            // The block's two vectors side by side: the chains of the two
            // halves interleave, each lane by its own operations.
            I32x4x2 f;
            const F64x4x2 r = lanes<Acc>(F64x4x2(in[0][0], in[0][1]), F64x4x2(in[1][0], in[1][1]), f);
            out[0][0] = r.a;
            out[0][1] = r.b;
            return laneBits(f.a) | laneBits(f.b) << 4;
        }
        I32x4 f0, f1;
        out[0][0] = lanes<Acc>(in[0][0], in[1][0], f0);
        out[0][1] = lanes<Acc>(in[0][1], in[1][1], f1);
        return (laneBits(f0) | ones(in[0][0], in[1][0])) | (laneBits(f1) | ones(in[0][1], in[1][1])) << 4;
    }
    // A50 and A53: two blocks side by side (the paired frame), the four
    // vectors' chains interleaved, each lane by the operations compute()
    // gives it.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS (*in)[2], VD* out, uint32_t* m) {
        static_assert(Acc != 26, "the paired frame serves A50 and A53");
        I32x4x4 f;
        const F64x4x4 x(F64x4x2(in[0][0][0], in[0][0][1]), F64x4x2(in[1][0][0], in[1][0][1]));
        const F64x4x4 y(F64x4x2(in[0][1][0], in[0][1][1]), F64x4x2(in[1][1][0], in[1][1][1]));
        const F64x4x4 r = lanes<Acc>(x, y, f);
        out[0][0] = r.a.a;
        out[0][1] = r.a.b;
        out[1][0] = r.b.a;
        out[1][1] = r.b.b;
        m[0] = laneBits(f.a.a) | laneBits(f.a.b) << 4;
        m[1] = laneBits(f.b.a) | laneBits(f.b.b) << 4;
    }
    static bool scalar(const double* in, double* out) {
        W32 flagged;
        out[0] = lanes<Acc>(in[0], in[1], flagged);
        return flagged.v != 0 || (Acc == 26 && (in[0] == 1.0 || in[1] == 0.0));
    }
    static VyrStatus special(const double* x, const double* y, double* r) {
        return powspec::powSpecialElem_64f(x, y, r);
    }
};

}  // namespace
}  // namespace pow64
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Pow_64f_A26)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinary<pow64::PowKernel64<26>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_64f_A50)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinaryPaired<pow64::PowKernel64<50>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_64f_A53)(const double* pSrc1, const double* pSrc2, double* pDst, int32_t len) {
    return runBinaryPaired<pow64::PowKernel64<53>>(pSrc1, pSrc2, pDst, len);
}
