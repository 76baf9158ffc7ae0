// e^x - 1 for single-precision arrays.  The three accuracies are one method
// (computed in double, rounded to single once) and give the same results;
// each has its own implementation and report context.
//
// Blocks of 8.  A block whose lanes all lie in 2^-8 <= |x| <= 88.72283172607422
// takes the vector path; a block with any other lane is recomputed whole, lane
// by lane, by expm1Elem_64f, and each lane's result goes to the destination at
// once.  Those results are rounded to single by the x87 unit, which the mode
// guard keeps at rounding to nearest.  Reports from such a block name the lane
// with the addresses of the block's first source and destination elements.
// The leftovers run as one block padded with copies of the first leftover;
// its reports name the lane with the addresses of the local block buffers.
#include "explog/expm1_common.h"
#include "kernel/fpflags.h"

namespace vyr {
namespace expm1_32 {

using namespace expm1;

constexpr int32_t kAbsMask = 0x7FFFFFFF;
constexpr float kSmall = exp::f32c(0x3B800000);  // 2^-8
constexpr float kLarge = exp::f32c(0x42B17217);  // 88.72283172607422

// Marks |x| < 2^-8 (zeros and subnormals too), |x| > 88.72283172607422,
// infinities and NaN: two compares of |x|, whose order as a
// float is the order of its bits (a NaN unordered, so marked; a subnormal
// read as zero still below 2^-8).  They raise nothing that the routine's
// widening of the same lane to double does not: a marked lane is widened
// by the element routine, and an unmarked one is neither NaN nor subnormal.
VYR_INLINE uint32_t screen(F32x8 x) {
    const F32x8 a = x & fromBits(I32x8(kAbsMask));
    const F32x8 low = _mm256_cmp_ps(a, F32x8(kSmall), _CMP_LT_OQ);
    const F32x8 high = _mm256_cmp_ps(a, F32x8(kLarge), _CMP_NLE_UQ);
    return moveMask(low | high);
}

// Four lanes widened to double.  |m| <= 128 here, so 2^m is one factor.
VYR_INLINE __m128 vectorPath(__m128 xs) {
    F64x4 x = toF64(xs);
    Reduced4 d = reduce(x);
    F64x4 P = pow2(d.m);
    F64x4 H = (d.u * d.hi) * P;  // exact
    F64x4 hQ = d.hi * d.Q;
    F64x4 L = (hQ + d.lo * (d.u + hQ)) * P;
    F64x4 H1 = H - F64x4(One);
    F64x4 y = H1 + (L - ((H1 + F64x4(One)) - H));  // the last term carries H1's rounding error
    return toF32(y);  // rounds under the caller's MXCSR
}

// ------------------------------------------------------------ marked blocks
// The element routine on four lanes at once, for a block whose lanes all
// lie below 36.44183349609375 in magnitude (no NaN, no infinity): there the
// routine takes only three of its branches, each a fixed sequence of double
// operations, and each lane below gets exactly those operations:
//   |x| < 2^-57          x itself (+-0), or x + 2^-1000 * 2^-1000
//   |x| < 2^-8           the short series
//   otherwise            2^m (hi + lo)(u + Q) - 1 with H1's rounding error
// The other branches' work on a lane is dropped by the select; it is exact
// or only inexact there, and every lane of such a block raises inexact
// through its own branch anyway (the one exception, a block of zeros,
// raises nothing either way: every operation on a zero lane is exact).
constexpr uint32_t kElemVectorBound = 0x4042388E;  // high word of 36.44183349609375
constexpr uint32_t kSeriesBound = 0x3F700000;      // 2^-8
constexpr uint32_t kTinyBound = 0x3C600000;        // 2^-57


struct ElemLanes {
    F64x4 y;
    bool tiny;  // a nonzero lane below 2^-57
};

VYR_INLINE __m128i smallLanes(F64x4 x) {
    const __m128i ahx = _mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFFFFFF));
    return _mm_cmplt_epi32(ahx, _mm_set1_epi32(int32_t(kSeriesBound)));
}

// Series for 2^-57 <= |x| < 2^-8, the reduced form for 2^-8 <= |x| < 36.44,
// on both halves of a block: rest0 and rest1 by lanes.  The series runs on
// both halves.  When no lane position holds a reduced lane in both halves
// (the common case when such lanes are few), the two halves' reduced lanes
// are merged into one vector by a lane select and the reduced form runs
// once; otherwise it runs on each half.  Either way every lane gets the
// form it gets alone, with no branch on how the small lanes fall within a
// half (mixed halves would mispredict it).  On the lanes whose value a
// select drops, a form raises no flag but inexact, which the lane's own
// form raises too: the reduced form on a lane below 2^-8 is exact for a
// zero (N = 0, u = 1, Q = 0, the entry 1 + 0) and otherwise only inexact;
// the series on a lane of 2^-8 or more is only inexact.
VYR_INLINE void restLanes(F64x4 x0, F64x4 x1, F64x4& rest0, F64x4& rest1) {
    const __m128i s0 = smallLanes(x0), s1 = smallLanes(x1);
    const F64x4 small0 = widenMask(s0), small1 = widenMask(s1);
    const int both = ~(_mm_movemask_ps(_mm_castsi128_ps(s0)) | _mm_movemask_ps(_mm_castsi128_ps(s1))) & 0xF;
    if (__builtin_expect(both == 0, 1)) {
        // Half 1's reduced lanes where it has them, half 0's elsewhere.
        const F64x4 r = reduced(select(small1, x0, x1));
        rest0 = select(small0, series(x0), r);
        rest1 = select(small1, series(x1), r);
    } else {
        rest0 = select(small0, series(x0), reduced(x0));
        rest1 = select(small1, series(x1), reduced(x1));
    }
}

// The lanes below 2^-57: x itself for a zero, else x + 2^-1000 * 2^-1000.
VYR_INLINE ElemLanes finishLanes(F64x4 x, F64x4 tinyTerm, F64x4 rest) {
    const __m128i ahx = _mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFFFFFF));
    const __m128i tinyW = _mm_cmplt_epi32(ahx, _mm_set1_epi32(int32_t(kTinyBound)));
    const F64x4 tinyM = widenMask(tinyW);
    const F64x4 zero = cmpEqOQ(x, F64x4(0.0));
    const F64x4 tinyY = select(zero, x, x + tinyTerm);
    ElemLanes o;
    o.y = select(tinyM, tinyY, rest);
    o.tiny = _mm256_movemask_pd(_mm256_andnot_pd(zero, tinyM)) != 0;
    return o;
}

// A marked block of 8 singles, lanes below 36.44 in magnitude: the element
// routine's results, rounded to single as the scalar step rounds them, by
// the x87 to nearest under the guard.  No lane has a status.  With
// `nearest` (the caller's MXCSR rounds to nearest without flush-to-zero)
// the SSE conversion gives the x87's bits: the results are normal singles,
// or tiny inputs returned exactly; its inexact flag is one the lane's own
// arithmetic has raised already, and the x87 precision flag that the eight
// x87 roundings would leave is set by one of them, on an inexact lane.
//
// `precisionSet` carries what an earlier block of the call has read of that
// flag: once seen set it stays set until something clears it, and only a
// report hook can, so the caller forgets it after every report.
template <bool nearest>
VYR_INLINE __m256 elemBlock(__m256 v, bool& precisionSet) {
    const F64x4 x0 = toF64(_mm256_castps256_ps128(v)), x1 = toF64(_mm256_extractf128_ps(v, 1));
    // 2^-1000 * 2^-1000, the product the routine adds to a tiny x, is formed
    // only when a lane needs it (it raises underflow and inexact).
    const __m128i a0 = _mm_and_si128(highWords(x0), _mm_set1_epi32(0x7FFFFFFF));
    const __m128i a1 = _mm_and_si128(highWords(x1), _mm_set1_epi32(0x7FFFFFFF));
    const __m128i t0 = _mm_cmplt_epi32(a0, _mm_set1_epi32(int32_t(kTinyBound)));
    const __m128i t1 = _mm_cmplt_epi32(a1, _mm_set1_epi32(int32_t(kTinyBound)));
    const F64x4 zmask0 = cmpEqOQ(x0, F64x4(0.0)), zmask1 = cmpEqOQ(x1, F64x4(0.0));
    const int tinyLanes = (_mm_movemask_ps(_mm_castsi128_ps(t0)) & ~_mm256_movemask_pd(zmask0)) |
                          (_mm_movemask_ps(_mm_castsi128_ps(t1)) & ~_mm256_movemask_pd(zmask1));
    double tt = 0.0;
    if (tinyLanes) {
        const double t = f64bits(0x0170000000000000ull);  // 2^-1000
        tt = fp::mul(t, t);
    }
    F64x4 rest0, rest1;
    restLanes(x0, x1, rest0, rest1);
    const ElemLanes e0 = finishLanes(x0, F64x4(tt), rest0), e1 = finishLanes(x1, F64x4(tt), rest1);
    if constexpr (!nearest) {
        alignas(32) double y[8];
        alignas(32) float out[8];
        _mm256_store_pd(y, e0.y);
        _mm256_store_pd(y + 4, e1.y);
        for (int k = 0; k < 8; ++k) out[k] = roundToSingleX87(y[k]);
        return _mm256_load_ps(out);
    } else {
        const __m128 s0 = toF32(e0.y), s1 = toF32(e1.y);
        const __m256 out = _mm256_insertf128_ps(_mm256_castps128_ps256(s0), s1, 1);
        // The x87 precision flag is sticky: once set (by an earlier block,
        // or before the call) the x87 rounding would leave the exception
        // flags as they are, so it runs only while the flag is clear.
        if (precisionSet) return out;
        if (x87StatusWord() & kX87Precision) {
            precisionSet = true;
            return out;
        }
        const int inexact = _mm256_movemask_pd(_mm256_cmp_pd(toF64(s0), e0.y, _CMP_NEQ_UQ)) |
                            _mm256_movemask_pd(_mm256_cmp_pd(toF64(s1), e1.y, _CMP_NEQ_UQ)) << 4;
        if (inexact) {
            alignas(32) double y[8];
            _mm256_store_pd(y, e0.y);
            _mm256_store_pd(y + 4, e1.y);
            (void)roundToSingleX87(y[__builtin_ctz(unsigned(inexact))]);
        }
        return out;
    }
}

// True when every lane of the block lies below 36.44 in magnitude (NaN and
// infinities excluded): the block can take elemBlock.
VYR_INLINE bool elemBlockApplies(__m256 v) {
    const __m256 a = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
    // 36.44183349609375 is a single (0x4211C470).  An ordered compare: a NaN
    // fails it; it raises nothing the routine's widening of the lane does not.
    return _mm256_movemask_ps(_mm256_cmp_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x4211C470)), _CMP_LT_OQ)) == 0xFF;
}

template <int Bits, bool Nearest>
struct Expm1Kernel32 : FrameDefaults<Expm1Kernel32<Bits, Nearest>> {
    using Self = Expm1Kernel32<Bits, Nearest>;
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0200>;  // 53-bit, to nearest
    static constexpr Tail tail = Tail::PaddedBlock;

    // The screen comes first: the vector path runs only on a block without
    // marked lanes (a marked block is recomputed anyway).  A marked block
    // below 36.44 in magnitude is the element routine on all lanes at once
    // (as onMarked would run it): it has no status and no report, so its
    // results are the block's, returned with no lane marked.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        bool precisionSet = false;
        return computeKnowing(x, r, precisionSet);
    }
    VYR_INLINE static uint32_t computeKnowing(const VS* x, VD* r, bool& precisionSet) {
        uint32_t mask = screen(x[0][0]);
        if (mask) {
            if (elemBlockApplies(x[0][0])) {
                r[0][0] = elemBlock<Nearest>(x[0][0], precisionSet);
                return 0;
            }
            r[0][0] = _mm256_setzero_ps();
            return mask;
        }
        __m256 v = x[0][0];
        __m128 lo = vectorPath(_mm256_castps256_ps128(v));
        __m128 hi = vectorPath(_mm256_extractf128_ps(v, 1));
        r[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
        return 0;
    }

    // The element routine's double result rounded to single.  Above
    // 88.72283172607422 a finite double result can still be too large for
    // single: that narrowing overflows, and it is reported as the overflow
    // it is (status 12, the hook raising overflow), the same as the
    // routine's own overflow above 709.782712893384.
    static VYR_INLINE float element(float x, int32_t* s) {
        float y = roundToSingleX87(expm1Elem_64f(double(x), s));
        if (*s == vyrOk && (bitsOf(y) & 0x7FFFFFFFu) == 0x7F800000u && (bitsOf(x) & 0x7FFFFFFFu) < 0x7F800000u)
            *s = vyrWarnOverflow;
        return y;
    }

    // A marked block: every lane through the element routine, each result
    // stored at once; a report names the lane and the block's first
    // elements.  Nothing is read back: the frame's final store of `out`
    // then writes what the destination holds after the reports.
    // A block below 36.44 in magnitude takes the element routine on all
    // lanes at once: no lane reports, so no hook can watch the stores.
    template <class, class, int>
    static void onMarked(Call<Self>& c, uint32_t, int32_t start, float (*in)[B], float (*out)[B]) {
        const float* src = c.src[0] + start;
        float* dst = c.dst[0] + start;
        if (elemBlockApplies(_mm256_loadu_ps(in[0]))) {
            bool precisionSet = false;
            _mm256_storeu_ps(out[0], elemBlock<Nearest>(_mm256_loadu_ps(in[0]), precisionSet));
            return;
        }
        for (int lane = 0; lane < B; ++lane) {
            int32_t s;
            dst[lane] = element(in[0][lane], &s);
            if (s != vyrOk) {
                c.status = s;
                reportSpecialValue(s, lane, src, src, dst, dst, c.context);
            }
        }
        for (int lane = 0; lane < B; ++lane) out[0][lane] = dst[lane];
    }

    // A marked padded tail: all lanes, the copies too, into the local result
    // block; reports name the lane and the local buffers.
    template <class, class, int>
    static void onPaddedMarked(Call<Self>& c, uint32_t, int32_t, int32_t, float (*in)[B],
                               float (*out)[B]) {
        if (elemBlockApplies(_mm256_loadu_ps(in[0]))) {
            bool precisionSet = false;
            _mm256_storeu_ps(out[0], elemBlock<Nearest>(_mm256_loadu_ps(in[0]), precisionSet));
            return;
        }
        for (int lane = 0; lane < B; ++lane) {
            int32_t s;
            out[0][lane] = element(in[0][lane], &s);
            if (s != vyrOk) {
                c.status = s;
                reportSpecialValue(s, lane, in[0], in[0], out[0], out[0], c.context);
            }
        }
    }
};

// The caller's MXCSR is read once: under rounding to nearest without
// flush-to-zero the marked blocks round with the SSE conversion, otherwise
// lane by lane with the x87.  Both kernels report with one context word.
template <int Bits>
VyrStatus runExpm1(const float* pSrc, float* pDst, int32_t len) {
    using Plain = Expm1Kernel32<Bits, false>;
    using Nearest = Expm1Kernel32<Bits, true>;
    if ((_mm_getcsr() & 0xE000u) != 0) return runUnary<Plain>(pSrc, pDst, len);
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<Nearest> c{{pSrc}, {pDst}, vyrOk, ReportContext<Plain>::addr()};
    // The frame's blocks (runChecked), with what the blocks have seen of the
    // x87 precision flag carried from one to the next.
    typename Nearest::Guard guard;
    (void)guard;
    constexpr int B = Nearest::B;
    const int32_t nblocks = len / B;
    bool precisionSet = false;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * B;
        const typename Nearest::VS x = Nearest::VS::load(pSrc + start);
        typename Nearest::VD r;
        const uint32_t mask = Nearest::computeKnowing(&x, &r, precisionSet);
        if (__builtin_expect(mask == 0, 1)) {
            r.store(pDst + start);
            continue;
        }
        alignas(32) float in[1][B];
        alignas(32) float out[1][B];
        x.store(in[0]);
        r.store(out[0]);
        Nearest::template onMarked<float, float, B>(c, mask, start, in, out);
        memcpy(pDst + start, out[0], sizeof out[0]);
        precisionSet = false;  // a report hook may have cleared the flags
    }
    detail::paddedTail<Nearest>(c, nblocks * B, len);
    return c.status;
}

}  // namespace expm1_32
}  // namespace vyr

VYR_IMPL(Expm1_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::expm1_32::runExpm1<11>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::expm1_32::runExpm1<21>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::expm1_32::runExpm1<24>(pSrc, pDst, len);
}
