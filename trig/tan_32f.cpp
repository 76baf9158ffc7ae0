// Tangent of singles: vyrsTan_32f_A11, _A21, _A24.
//
// All three reduce by the nearest multiple n of pi/2 and evaluate
//     tan r = r (1 + A r^2) / (1 + B r^2 + C r^4),
// read directly for even n and upside down with a minus sign for odd n.
//
// A11, A21: single precision, blocks of 8.  A11 divides by the reciprocal
//   estimate (no refinement: 11 bits suffice), A21 by a true division with a
//   finer split of pi/2.  Elements beyond 8256 (infinities too) are
//   recomputed by tanElem_32f: the finite ones, which never report,
//   collected over the call and eight at a time on vector lanes, the
//   infinities one by one with their reports.
// A24: double precision, blocks of 4, under a mode guard (MXCSR to nearest
//   without flush, x87 to 53 bits and nearest).  A block holding an element
//   beyond 10000, an infinity or a NaN is recomputed element by element by
//   tanSpecialElem_32f, which stores and reports itself.
#include "kernel/frame.h"
#include "kernel/frame_batched.h"
#include "kernel/frame_recompute.h"
#include "trig/sin_common.h"
#include "trig/tan_elem.h"
#include "trig/trig_common.h"
#include "trig/trig_lanes.h"

namespace vyr {
namespace tan32 {

using trigsimd::absBits;
using trigsimd::signOf;

// The rational coefficients rounded to single.
constexpr float kA = f32c(0xBDC433B8);  // -0.0958017707
constexpr float kB = f32c(0xBEDBB7AF);  // -0.42913577
constexpr float kC = f32c(0x3C1F3375);  // 0.00971685816
constexpr float kOne = f32c(0x3F800000);
constexpr float kBound = f32c(0x46010000);       // 8256
constexpr float kShifter = f32c(0x4B400000);     // 1.5*2^23
constexpr float kTwoOverPi = f32c(0x3F22F983);   // 0.636619747

// A11 and A21: pi/2 in parts; below 8256, n <= 5256 and n times every part
// but the last is exact.
template <bool Refined>
struct Single {
    static constexpr float P1 = f32c(0x3FC90000);                             // 1.5703125
    static constexpr float P2 = Refined ? f32c(0x39FD8000) : f32c(0x39FDA000);  // 0.000483512878 / 0.000483751297
    static constexpr float P3 = Refined ? f32c(0x34A88000) : f32c(0x33A22169);  // 3.13855708e-07 / 7.54979013e-08
    static constexpr float P4 = f32c(0x2E85A309);                             // 6.07710063e-11 (A21)

    static VYR_INLINE F32x8 fast(F32x8 x) {
        const F32x8 a = absBits(x);
        const F32x8 t = trigsimd::nearestPlus(a * F32x8(kTwoOverPi), F32x8(kShifter));
        const F32x8 n = t - F32x8(kShifter);
        F32x8 r = ((a - n * F32x8(P1)) - n * F32x8(P2)) - n * F32x8(P3);
        if constexpr (Refined) r = r - n * F32x8(P4);
        const F32x8 u = r * r;
        const F32x8 num = (F32x8(kA) * u + F32x8(kOne)) * r;
        const F32x8 den = (F32x8(kC) * u + F32x8(kB)) * u + F32x8(kOne);
        // t shifted left by 30 is nonzero exactly when n is odd: the bit
        // above the parity lands on the sign, and -0 equals 0.
        const F32x8 oddT = fromBits(shiftLeft<30>(bits(t)));
        const F32x8 odd = _mm256_cmp_ps(oddT, F32x8(0.0f), _CMP_NEQ_UQ);
        const F32x8 dividend = select(odd, den, num);
        const F32x8 divisor = select(odd, num, den);
        F32x8 q;
        if constexpr (Refined) q = dividend / divisor;
        else q = rcpEstimate(divisor) * dividend;
        return q ^ (trigsimd::lowBitToSign(t) ^ signOf(x));
    }
};

template <bool Refined>
struct Kernel : FrameDefaults<Kernel<Refined>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // The marked lanes take their result from the element routine; the
    // block formula sees a quiet NaN there (as it does a NaN input), which
    // every step passes on without a flag, so that the rational function
    // of a huge remainder raises no overflow on them.
    static VYR_INLINE uint32_t compute(const VS* x, VD* r) {
        const F32x8 m = cmpGtOQ(absBits(x[0][0]), F32x8(kBound));
        r[0][0] = Single<Refined>::fast(select(m, F32x8::fromBits(0x7FC00000u), x[0][0]));
        return moveMask(m);
    }
    static VYR_INLINE bool scalar(const float* x, float* r) {
        const bool marked = trigsimd::greaterSignalling(f32bits(bitsOf(x[0]) & 0x7FFFFFFFu), kBound);
        r[0] = trigsimd::lane0(Single<Refined>::fast(F32x8(marked ? f32c(0x7FC00000u) : x[0])));
        return marked;
    }
    static VYR_INLINE VyrStatus special(const float* x, float* r) { return tanElem_32f(x, r); }

    // Finite marked lanes never report: they are collected over the call,
    // apart by the regime of their reduction (below 12800, below 2^23,
    // below 2^30, from 2^30), and computed eight at a time (frame_batched.h),
    // each batch taking only its regime's steps.
    static constexpr int BatchSize = 8;
    static VYR_INLINE bool deferrable(float x) { return (bitsOf(x) & 0x7F800000u) != 0x7F800000u; }
    static VYR_INLINE void batch(const float* x, float* r, int n) { tanElemRegimeBatch_32f(x, r, n); }
    static constexpr int BatchClasses = 4;
    static VYR_INLINE void batchClasses(const VS& x, uint32_t lanes, uint32_t* masks) {
        triglanes::regimeMasks(x[0], lanes, 0x46480000u /* 12800 */, masks);
    }

    // A block with marked lanes (the plain frame, for overlapping arrays).  The finite ones (|x| > 8256) never report,
    // so they go through the element routine together, four or eight at a
    // time (padded with the first of them); then the infinities, one by one in ascending
    // order, through the element routine and the report step.
    template <class TS, class TD, int B>
    static void onMarked(Call<Kernel>& c, uint32_t mask, int32_t start, TS (*in)[B], TD (*out)[B]) {
        uint32_t inf = 0;
        int lanes[B], n = 0;
        for (int lane = 0; lane < B; ++lane) {
            if (!(mask >> lane & 1u)) continue;
            if ((bitsOf(in[0][lane]) & 0x7F800000u) == 0x7F800000u) inf |= 1u << lane;
            else lanes[n++] = lane;
        }
        if (n == B) {
            tanElem8_32f(in[0], out[0]);
        } else if (n > 0) {
            alignas(16) float x8[8], r8[8];
            for (int k = 0; k < 8; ++k) x8[k] = in[0][lanes[k < n ? k : 0]];
            if (n <= 4) tanElem4_32f(x8, r8);
            else tanElem8_32f(x8, r8);
            for (int k = 0; k < n; ++k) out[0][lanes[k]] = r8[k];
        }
        if (inf != 0) FrameDefaults<Kernel>::template onMarked<TS, TD, B>(c, inf, start, in, out);
    }
};

// ------------------------------------------------------------------ A24
struct A24 {
    using T = float;
    static constexpr int B = 4;
    using Guard = VyrFpModeGuard<0x0000, 0x0200>;

    static constexpr int32_t kLimitBits = 0x461C4000;  // 10000
    // pi/2 in two double parts; the first has 35 significant bits and
    // |n| <= 6367 below 10000, so n*P1 is exact.
    static constexpr double P1 = f64c(0x3FF921FB54440000);  // 1.5707963267923333
    static constexpr double P2 = f64c(0x3D868C234C4C6629);  // 2.5633441515945189e-12
    static constexpr double A = f64c(0xBFB8867706ED6612);   // -0.0958017723
    static constexpr double Bc = f64c(0xBFDB76F5E7F08C11);  // -0.429135777
    static constexpr double C = f64c(0x3F83E66EA6AA37F2);   // 0.00971685835
    static constexpr double One = f64c(0x3FF0000000000000);

    // Lanes beyond 10000, infinities and NaNs: the magnitude's pattern above
    // that of 10000 as a signed integer.
    static VYR_INLINE int flagged(__m128 x) {
        const __m128i m = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FFFFFFF));
        return _mm_movemask_epi8(_mm_cmpgt_epi32(m, _mm_set1_epi32(kLimitBits)));
    }
    static VYR_INLINE __m128 formula(__m128 x) {
        const __m128i n = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(kTwoOverPi)));  // nearest, signed
        const F64x4 X = toF64(x), N = toF64(n);
        const F64x4 r = (X - N * F64x4(P1)) - N * F64x4(P2);
        const F64x4 u = r * r;
        const F64x4 num = (F64x4(A) * r) * u + r;
        const F64x4 den = (F64x4(C) * u + F64x4(Bc)) * u + F64x4(One);
        // Odd n as a mask over the four doubles.
        const __m128i odd32 = _mm_cmpeq_epi32(_mm_and_si128(n, _mm_set1_epi32(1)), _mm_set1_epi32(1));
        const F64x4 odd = _mm256_castsi256_pd(_mm256_insertf128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi32(odd32, odd32)), _mm_unpackhi_epi32(odd32, odd32), 1));
        const F64x4 q = select(odd, den, num) / select(odd, num, den);
        return _mm_xor_ps(toF32(q), _mm_castsi128_ps(_mm_slli_epi32(n, 31)));
    }
    static VYR_INLINE bool block(const float* src, float* out) {
        const __m128 x = _mm_loadu_ps(src);
        if (flagged(x)) return true;
        _mm_store_ps(out, formula(x));
        return false;
    }
    static VYR_INLINE bool element(float x, float* out) {
        const __m128 v = _mm_set1_ps(x);
        if (flagged(v)) return true;
        *out = _mm_cvtss_f32(formula(v));
        return false;
    }
    static VYR_INLINE void recompute(int32_t i, const float* pSrc, float* pDst, VyrStatus* status) {
        tanSpecialElem_32f(i, pSrc, pDst, status);
    }
};

}  // namespace tan32

VYR_IMPL(Tan_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryBatched<tan32::Kernel<false>>(pSrc, pDst, len);
}
VYR_IMPL(Tan_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return runUnaryBatched<tan32::Kernel<true>>(pSrc, pDst, len);
}
VYR_IMPL(Tan_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return runRecomputeUnary<tan32::A24>(pSrc, pDst, len);
}

}  // namespace vyr
