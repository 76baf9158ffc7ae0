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
//   collected over the call by the regime of their reduction and eight at
//   a time on vector lanes, the infinities one by one with their reports.
// A24: double precision, blocks of 4, under a mode guard (MXCSR to nearest
//   without flush, x87 to 53 bits and nearest).  A block holding an element
//   beyond 10000, an infinity or a NaN is recomputed by the element step
//   tanSpecialElem_32f, which stores and reports itself: on vector lanes,
//   collected over the call, where none of the block's elements is zero,
//   subnormal, infinite or a NaN, else element by element.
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

// Left-packing of four 32-bit lanes: the byte shuffle that moves the lanes
// set in a 4-bit mask to the front, in ascending order, and their count.
struct PackTable {
    alignas(16) uint8_t control[16][16];
    uint8_t count[16];
};
constexpr PackTable makePackTable() {
    PackTable t{};
    for (int m = 0; m < 16; ++m) {
        int o = 0;
        for (int lane = 0; lane < 4; ++lane)
            if (m >> lane & 1) {
                for (int b = 0; b < 4; ++b) t.control[m][4 * o + b] = uint8_t(4 * lane + b);
                ++o;
            }
        t.count[m] = uint8_t(o);
        for (; o < 4; ++o)
            for (int b = 0; b < 4; ++b) t.control[m][4 * o + b] = 0x80u;  // zero
    }
    return t;
}
alignas(16) constexpr PackTable kPack = makePackTable();

// Appends the lanes of x (and their indices) chosen by a 4-bit mask at the
// end of a queue's arrays (four slots written, the chosen counted).
VYR_INLINE int packInto(float* xs, int32_t* index, int n, __m128i x, __m128i idx, uint32_t lanes) {
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.control[lanes]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + n), _mm_shuffle_epi8(x, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + n), _mm_shuffle_epi8(idx, c));
    return n + kPack.count[lanes];
}

// Four queues of held-back lanes, one per reduction regime, each run
// through Batch sixteen at a time (the element steps are long chains of
// dependent operations, and four chains side by side keep the units
// busy).  Slack is the most lanes one append adds: the room beyond a full
// batch, and the fixed count of slots moved down after a run.
template <int Slack, void (*Batch)(const float*, float*, int)>
struct RegimeQueues {
    static constexpr int kBatch = 16;
    struct Queue {
        float x[kBatch + Slack];
        int32_t index[kBatch + Slack];
        int n;
    };
    Queue q[4];  // by regime
    float* dst;

    explicit RegimeQueues(float* d) : dst(d) { memset(q, 0, sizeof q); }

    // The first m elements of Q into their places (m == kBatch when Whole);
    // at most Slack - 1 are left, moved down.
    template <bool Whole>
    VYR_INLINE void run(Queue& Q, int m) {
        alignas(32) float r[kBatch];
        Batch(Q.x, r, Whole ? kBatch : m);
        if (Whole) {
            _Pragma("GCC unroll 16") for (int k = 0; k < kBatch; ++k) dst[Q.index[k]] = r[k];
        } else {
            for (int k = 0; k < m; ++k) dst[Q.index[k]] = r[k];
        }
        Q.n -= m;
        _Pragma("GCC unroll 8") for (int k = 0; k < Slack; ++k) Q.x[k] = Q.x[m + k], Q.index[k] = Q.index[m + k];
    }
    VYR_INLINE void flushQueues() {
        for (Queue& Q : q)
            if (Q.n > 0) run<false>(Q, Q.n);  // fewer than kBatch wait
    }
};

// The frame of A11 and A21 (frame_batched.h's order of steps, its queues
// kept here): which lanes are held back is found on the whole vector, they
// join their queues by left-packing, the queues move their leftovers by a
// fixed eight slots, and a block whose
// lanes are all held back skips the block formula (the batches write every
// one of its lanes before the call returns or reports).  No step depends on
// the data by a branch per lane.
struct Held : RegimeQueues<8, tanElemRegimeBatch_32f> {
    using RegimeQueues::RegimeQueues;
    VYR_INLINE void flush() { flushQueues(); }
    // The lanes of `lanes` of block x at `start` by regime, into the queues
    // by left-packing; no branch on which regimes a block holds.
    VYR_INLINE void append(F32x8 x, int32_t start, uint32_t lanes) {
        uint32_t masks[4];
        triglanes::regimeMasks(x, lanes, 0x46480000u /* 12800 */, masks);
        const __m128i lo = _mm_castps_si128(_mm256_castps256_ps128(x));
        const __m128i hi = _mm_castps_si128(_mm256_extractf128_ps(x, 1));
        const __m128i i0 = _mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3));
        const __m128i i1 = _mm_add_epi32(i0, _mm_set1_epi32(4));
        if (__builtin_expect(masks[0] == lanes, 1)) {
            Queue& Q = q[0];
            Q.n = packInto(Q.x, Q.index, Q.n, lo, i0, lanes & 0xFu);
            Q.n = packInto(Q.x, Q.index, Q.n, hi, i1, lanes >> 4);
            if (Q.n >= kBatch) run<true>(Q, kBatch);
            return;
        }
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) {
            Queue& Q = q[g];
            Q.n = packInto(Q.x, Q.index, Q.n, lo, i0, masks[g] & 0xFu);
            Q.n = packInto(Q.x, Q.index, Q.n, hi, i1, masks[g] >> 4);
            if (Q.n >= kBatch) run<true>(Q, kBatch);
        }
    }
};

template <bool Refined>
VyrStatus runHeldBack(const float* pSrc, float* pDst, int32_t len) {
    using K = Kernel<Refined>;
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    if (detail::overlapsApart(pSrc, pDst, len)) return runUnary<K>(pSrc, pDst, len);
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    typename K::Guard guard;
    (void)guard;
    Held held(pDst);
    const int32_t nblocks = len / 8;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * 8;
        const F32x8 x = F32x8::load(pSrc + start);
        const F32x8 m = cmpGtOQ(absBits(x), F32x8(kBound));
        const uint32_t mask = moveMask(m);
        if (__builtin_expect(mask == 0, 1)) {
            Single<Refined>::fast(x).store(pDst + start);
            continue;
        }
        // Held back: the finite marked lanes (they never report).
        const uint32_t held8 = mask & ~trigsimd::allOnesExponent(x);
        const uint32_t rest = mask & ~held8;
        if (rest != 0) {
            alignas(32) float in[1][8], out[1][8];
            x.store(in[0]);
            Single<Refined>::fast(select(m, F32x8::fromBits(0x7FC00000u), x)).store(out[0]);
            held.flush();  // earlier blocks final before a report
            K::template onMarked<float, float, 8>(c, rest, start, in, out);
            memcpy(pDst + start, out[0], sizeof out[0]);
        } else if (held8 != 0xFFu) {
            Single<Refined>::fast(select(m, F32x8::fromBits(0x7FC00000u), x)).store(pDst + start);
        }
        held.append(x, start, held8);
    }
    held.flush();
    detail::elementTail<K>(c, nblocks * 8, len);
    return c.status;
}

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

// Blocks whose lanes are all normal numbers take the element step on
// vector lanes (tanSpecialRegimeBatch_32f, which never reports): their
// lanes are held back by the regime of their reduction (below 12800, below
// 2^23, below 2^30, from 2^30) and run sixteen at a time, and the queues are
// emptied before any element that may report and at the end.  A block with
// a zero, a subnormal (zero under the caller's DAZ), an infinity or a NaN,
// the tail, and every block of a destination that overlaps the source
// apart (where a later element reads what an earlier one wrote) take the
// step element by element.
VYR_INLINE bool laneable(__m128i m) {
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi32(m, _mm_set1_epi32(0x00800000)), _mm_cmpgt_epi32(m, _mm_set1_epi32(0x7F7FFFFF)));
    return _mm_movemask_epi8(bad) == 0;
}

struct Held24 : RegimeQueues<4, tanSpecialRegimeBatch_32f> {
    bool any = false;

    using RegimeQueues::RegimeQueues;
    VYR_INLINE void flush() {
        if (!any) return;
        flushQueues();
        any = false;
    }
    // The four lanes x of a block (magnitudes' patterns m) by regime, into
    // every queue by left-packing.
    VYR_INLINE void append(__m128i x, __m128i m, int32_t start) {
        auto atLeast = [&](int32_t t) {
            return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(m, _mm_set1_epi32(t - 1)))));
        };
        const uint32_t m1 = atLeast(0x46480000), m2 = atLeast(0x4B000000), m3 = atLeast(0x4E800000);
        const uint32_t masks[4] = {0xFu & ~m1, m1 & ~m2, m2 & ~m3, m3};
        const __m128i idx = _mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3));
        any = true;
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) {
            Queue& Q = q[g];
            Q.n = packInto(Q.x, Q.index, Q.n, x, idx, masks[g]);
            if (Q.n >= kBatch) run<true>(Q, kBatch);
        }
    }
};

VyrStatus runA24(const float* pSrc, float* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    const bool apart = detail::overlapsApart(pSrc, pDst, len);
    VyrStatus status = vyrOk;
    A24::Guard guard;
    (void)guard;
    constexpr int B = A24::B;
    const int32_t nblocks = len / B;
    Held24 held(pDst);
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * B;
        alignas(32) float out[B];
        if (__builtin_expect(!A24::block(pSrc + start, out), 1)) {
            memcpy(pDst + start, out, sizeof out);
            continue;
        }
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + start));
        const __m128i m = _mm_and_si128(x, _mm_set1_epi32(0x7FFFFFFF));
        if (!apart && laneable(m)) {
            held.append(x, m, start);
            continue;
        }
        held.flush();  // earlier blocks final before a report
        for (int k = 0; k < B; ++k) A24::recompute(start + k, pSrc, pDst, &status);
    }
    held.flush();
    for (int32_t i = nblocks * B; i < len; ++i) {
        float r;
        if (A24::element(pSrc[i], &r))
            A24::recompute(i, pSrc, pDst, &status);
        else
            pDst[i] = r;
    }
    return status;
}

}  // namespace tan32

VYR_IMPL(Tan_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return tan32::runHeldBack<false>(pSrc, pDst, len);
}
VYR_IMPL(Tan_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return tan32::runHeldBack<true>(pSrc, pDst, len);
}
VYR_IMPL(Tan_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return tan32::runA24(pSrc, pDst, len);
}

}  // namespace vyr
