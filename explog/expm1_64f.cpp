// e^x - 1 for double-precision arrays.
//
// A26 and A50 are one method (each with its own implementation and report
// context): blocks of 4; a block whose lanes all lie in
// 0.2999999523162842 <= |x| < 709.7822265625 (judged on the high words)
// takes the vector path; a block with any other lane is recomputed whole, lane
// by lane, by expm1Elem_64f, each result stored at once and reported with the
// lane number and the block's first elements.  The leftovers run as one block
// padded with copies of the first leftover, reporting lanes of the local
// buffers.
//
// A53 is the element routine itself, element by element in order, each
// reported with its index in the whole call.  A block of 4 whose lanes all
// lie in 2^-57 <= |x| <= 40.20254516601562 runs the routine's branches for
// that range on all four lanes at once, each lane getting exactly the
// operations the routine performs on it; no such lane reports.
//
// All three run under the x87 part of the mode guard (53-bit, to nearest).
#include "explog/expm1_common.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace expm1_64 {

using namespace expm1;

constexpr int32_t kAbsMask = 0x7FFFFFFF;
constexpr int32_t kOffset = int32_t(0xBFD33333u);  // -(high word of 0.2999999523162842), wrapping
constexpr int32_t kLimit = int32_t(0x80B2FB0Eu);   // 0x40862E41 - 0x3FD33333 + 2^31, as signed

// On the high words: marks |x| < 0.2999999523162842 (zeros and subnormals
// too), |x| >= 709.7822265625, infinities and NaN.
VYR_INLINE uint32_t screen(F64x4 x) {
    __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(kAbsMask));
    __m128i d = _mm_sub_epi32(h, _mm_set1_epi32(kOffset));
    return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d, _mm_set1_epi32(kLimit)))));
}

// Unmarked x give -1024 <= m <= 1024.  The factor 2^m is applied as
// 2^(m - k) then 2^k, k = 512 for m = 1024 (no exponent field holds 2^1024)
// and 0 otherwise, so that e^x - 1 stays finite up to the screen limit; for
// m <= -1023 the first factor is +0, which leaves the result at -1.
VYR_INLINE F64x4 vectorPath(F64x4 x) {
    Reduced4 d = reduce(x);
    __m128i k = _mm_and_si128(_mm_cmpgt_epi32(d.m, _mm_set1_epi32(1023)), _mm_set1_epi32(512));
    __m128i e1 = _mm_max_epi32(_mm_add_epi32(_mm_sub_epi32(d.m, k), _mm_set1_epi32(1023)), _mm_setzero_si128());
    F64x4 P1 = exp::fromHighWords(_mm_slli_epi32(e1, 20));
    F64x4 P2 = exp::fromHighWords(_mm_slli_epi32(_mm_add_epi32(k, _mm_set1_epi32(1023)), 20));
    F64x4 H = ((d.u * d.hi) * P1) * P2;
    F64x4 hQ = d.hi * d.Q;
    F64x4 L = ((hQ + d.lo * (d.u + hQ)) * P1) * P2;
    return (L - F64x4(One)) + H;
}

// The frame traits the kernels share: one array in, one out, blocks of 4,
// under the x87 part of the mode guard.
template <class K>
struct Expm1Frame64 : FrameDefaults<K> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = Lanes<F64x4, 1>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0200>;
};

// One element through the element routine.
VYR_INLINE VyrStatus routineStep(const double* x, double* r) {
    int32_t s;
    *r = expm1Elem_64f(*x, &s);
    return s;
}

template <int Bits>
struct Expm1Kernel64 : Expm1Frame64<Expm1Kernel64<Bits>> {
    using Self = Expm1Kernel64<Bits>;
    using Base = Expm1Frame64<Self>;
    using Base::B;
    using typename Base::VS;
    using typename Base::VD;
    static constexpr Tail tail = Tail::PaddedBlock;

    // The screen comes first: the vector path runs only on a block without
    // marked lanes.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = screen(x[0][0]);
        if (mask) {
            r[0][0] = _mm256_setzero_pd();
            return mask;
        }
        r[0][0] = vectorPath(x[0][0]);
        return 0;
    }

    // A marked block: every lane through the element routine, stored at
    // once; a report names the lane and the block's first elements.  No
    // read-back: the frame's final store of `out` writes what the
    // destination holds after the reports.
    template <class, class, int>
    static void onMarked(Call<Self>& c, uint32_t, int32_t start, double (*in)[B], double (*out)[B]) {
        const double* src = c.src[0] + start;
        double* dst = c.dst[0] + start;
        for (int lane = 0; lane < B; ++lane) {
            int32_t s;
            dst[lane] = expm1Elem_64f(in[0][lane], &s);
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
    static void onPaddedMarked(Call<Self>& c, uint32_t, int32_t, int32_t, double (*in)[B],
                               double (*out)[B]) {
        for (int lane = 0; lane < B; ++lane) {
            int32_t s;
            out[0][lane] = expm1Elem_64f(in[0][lane], &s);
            if (s != vyrOk) {
                c.status = s;
                reportSpecialValue(s, lane, in[0], in[0], out[0], out[0], c.context);
            }
        }
    }
};

// Every element through the element routine, reported with its index in the
// whole call.  The frame stores each result after its report; reading back
// first makes that store write what the destination already holds, so the
// element is in effect stored once, before the report, and never read back.
struct Expm1A53 : Expm1Frame64<Expm1A53> {
    static constexpr Tail tail = Tail::ElementOnly;
    static constexpr bool readBack = true;

    VYR_INLINE static uint32_t compute(const VS*, VD*) { return 0; }  // no blocks
    static bool scalar(const double*, double*) { return true; }  // every element by the routine
    static VyrStatus special(const double* x, double* r) { return routineStep(x, r); }
};


// ------------------------------------------------------------ A53 by blocks
// The element routine's branches for 2^-57 <= |x| <= 40.20254516601562 on
// four lanes:
//   |x| < 2^-8            the short series
//   |x| < 36.44183349609375   2^m (hi + lo)(u + Q) - 1 with H1's rounding error
//   otherwise             H + (L - 1), the 1 taken off the low part
// Each lane gets its branch's value by a select; on the other lanes the
// dropped forms raise nothing but inexact (no overflow: |x| < 40.3 keeps
// 2^m below 2^59 and the series below 2^33; no underflow: x^2 >= 2^-114),
// and every such lane raises inexact through its own branch.
constexpr uint32_t kTinyBound = 0x3C600000;    // high word of 2^-57
constexpr uint32_t kSeriesBound = 0x3F700000;  // 2^-8
constexpr uint32_t kLowOneBound = 0x4042388E;  // 36.44183349609375
constexpr uint32_t kBlockTop = 0x404419EC;     // 40.20254516601562, the last high word

VYR_INLINE __m128i absHighWords(F64x4 x) { return _mm_and_si128(highWords(x), _mm_set1_epi32(kAbsMask)); }

// Lanes outside 2^-57 <= |x| <= 40.2 (zeros, NaN and infinities too), all
// ones by 32-bit lane: the routine takes other branches there.
VYR_INLINE __m128i outsideBlockRange(F64x4 x) {
    const __m128i d = _mm_sub_epi32(absHighWords(x), _mm_set1_epi32(int32_t(kTinyBound + 0x80000000u)));
    return _mm_cmpgt_epi32(d, _mm_set1_epi32(int32_t(kBlockTop - kTinyBound - 0x80000000u)));
}

VYR_INLINE F64x4 elemLanes(F64x4 x) {
    const __m128i ahx = absHighWords(x);
    const F64x4 small = widenMask(_mm_cmplt_epi32(ahx, _mm_set1_epi32(int32_t(kSeriesBound))));
    const F64x4 lowOne = widenMask(_mm_cmpgt_epi32(ahx, _mm_set1_epi32(int32_t(kLowOneBound - 1))));
    const Reduced4 d = reduce(x);
    const F64x4 P = pow2(d.m);
    const F64x4 H = (d.u * d.hi) * P;  // exact
    const F64x4 L = (d.hi * d.Q + d.lo * (d.u + d.Q)) * P;
    const F64x4 H1 = H - F64x4(One);
    const F64x4 carried = H1 + (L - ((H1 + F64x4(One)) - H));
    const F64x4 plain = H + (L - F64x4(One));
    return select(small, series(x), select(lowOne, plain, carried));
}

struct Expm1A53Blocks : Expm1Frame64<Expm1A53Blocks> {
    static constexpr Tail tail = Tail::ElementLoop;

    // The lanes outside the range are marked and computed by onMarked; the
    // others take the vector form, on a copy of the block whose marked lanes
    // hold 1 (a value of the range, raising only inexact, as every unmarked
    // lane does).  A block with every lane marked skips the vector form.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m128i outside = outsideBlockRange(x[0][0]);
        const uint32_t mask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(outside)));
        if (__builtin_expect(mask == 0, 1)) {
            r[0][0] = elemLanes(x[0][0]);
            return 0;
        }
        if (mask == 0xF) {
            r[0][0] = _mm256_setzero_pd();
            return mask;
        }
        r[0][0] = elemLanes(select(widenMask(outside), F64x4(One), x[0][0]));
        return mask;
    }
    // kGroup blocks side by side (frame_paired.h): their chains overlap.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) m[g] = compute(&x[g], &r[g]);
    }
    static bool scalar(const double*, double*) { return true; }  // the leftovers by the routine
    static VyrStatus special(const double* x, double* r) { return routineStep(x, r); }

    // A block with marked lanes, in order as the element loop takes it: an
    // unmarked lane's vector result is stored; a marked lane is read from
    // the source, computed by the routine, stored, reported and read back.
    // After a report the hook may have changed the source or destination,
    // so the lanes after it are read and computed again one at a time.
    template <class, class, int>
    static void onMarked(Call<Expm1A53Blocks>& c, uint32_t mask, int32_t start, double (*)[B], double (*out)[B]) {
        bool reported = false;
        for (int lane = 0; lane < B; ++lane) {
            const int32_t i = start + lane;
            if (!reported && !(mask >> lane & 1u)) {
                c.dst[0][i] = out[0][lane];
                continue;
            }
            double y;
            const VyrStatus s = special(&c.src[0][i], &y);
            if (s != vyrOk) {
                reportStep<Expm1A53Blocks>(c, s, i, &y);
                reported = true;
            }
            c.dst[0][i] = y;
        }
        for (int lane = 0; lane < B; ++lane) out[0][lane] = c.dst[0][start + lane];
    }
};

}  // namespace expm1_64

// The blocks report with the element loop's context word.
template <>
struct ReportContext<expm1_64::Expm1A53Blocks> {
    static void* addr() { return ReportContext<expm1_64::Expm1A53>::addr(); }
};

}  // namespace vyr

VYR_IMPL(Expm1_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::expm1_64::Expm1Kernel64<26>>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::expm1_64::Expm1Kernel64<50>>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    using namespace vyr;
    using Blocks = expm1_64::Expm1A53Blocks;
    // A destination overlapping the source apart from it runs element by
    // element; otherwise pairs of blocks run under the same mode guard.
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    if (detail::overlapsApart(pSrc, pDst, len)) return runUnary<expm1_64::Expm1A53>(pSrc, pDst, len);
    Blocks::Guard guard;
    (void)guard;
    return runUnaryPaired<Blocks>(pSrc, pDst, len);
}
