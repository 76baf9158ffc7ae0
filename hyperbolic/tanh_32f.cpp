// Hyperbolic tangent of singles: vyrsTanh_32f_A11, _A21 (one method) and
// vyrsTanh_32f_A24.
//
// tanh |x| by a polynomial in |x| itself, chosen from a table of
// intervals by the bit pattern of |x| and evaluated in double; the sign bit
// of x is ORed into the result.  The last record of each table is exactly 1
// (|x| >= 10).  Nothing is ever reported.
//
//   A11, A21  134 intervals (16 per binade from 0.03125 to 8, then four of
//             width 0.5 up to 10), a cubic on each; blocks of 8, no mode
//             guard, the result rounded to single in the caller's mode.
//             Special elements (|x| >= 1.0625 2^127, infinities, NaN) are
//             replaced after the block: +-1, or the quiet NaN of x.
//   A24       27 intervals (4 per binade from 0.125 to 8, then [8, 10)), a
//             polynomial of degree 6; the guarded block frame with blocks
//             of 4.  A block holding an infinity or a NaN takes every
//             result from a branch-free class selection.
#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_table_data.h"
#include "hyperbolic/hyp_tables.h"
#include "kernel/frame_guarded.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace tanh32 {

using hyp::f32c;
using hyp::f64c;

// ------------------------------------------------------------ A11, A21
template <const double (&T)[134][4]>
struct CubicKernel : FrameDefaults<CubicKernel<T>> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // N groups of four lanes in double, one after the other: the cubic of
    // the record at offset k (index times 4) at a, each lane by the same
    // operations in the same order as alone.  The next group's four fields
    // are read while the current group's cubic runs; no more than two
    // groups' fields are live at once, so that none waits on the stack.
    template <int N>
    VYR_INLINE static void halves(const __m128* a, const __m128i* k, __m128* r) {
        F64x4 c[2][4];
        {
            const double* row[4];
            hyp::rowsAt<134>(T, k[0], row);
            hyp::gatherQuadByHalves(row, 0, c[0]);
        }
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            if (g + 1 < N) {
                const double* row[4];
                hyp::rowsAt<134>(T, k[g + 1], row);
                hyp::gatherQuadByHalves(row, 0, c[(g + 1) & 1]);
            }
            const F64x4* cg = c[g & 1];
            const F64x4 ad = toF64(a[g]);
            F64x4 p = cg[3] * ad + cg[2];
            p = p * ad + cg[1];
            p = p * ad + cg[0];
            r[g] = toF32(p);  // rounded in the caller's mode
        }
    }

    // N blocks of eight side by side.
    template <int N>
    VYR_INLINE static void method(const F32x8* x, F32x8* y, uint32_t* marked) {
        const F32x8 signMask = F32x8::fromBits(0x80000000);
        __m128 a[2 * N], r[2 * N];
        __m128i k[2 * N];
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            const F32x8 av = andNot(signMask, x[g]);
            // Special where the pattern of |x| is at least that of 1.0625
            // 2^127, 0x7F080000 (the exponent and four leading fraction bits
            // above 0x7F00), NaNs included: one quiet compare on |x|,
            // unordered counting as not below.  The compare raises only what
            // the widening of |x| to double below raises anyway (invalid for
            // a signalling NaN, denormal for a subnormal).
            marked[g] = uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(av, _mm256_set1_ps(f32c(0x7F080000)), _CMP_NLT_UQ)));
            // The interval: the exponent and four leading fraction bits of
            // |x| above those of 0.0302734375 (0x3CF8 in the high half),
            // clamped to [0, 133].  The subtraction saturates at zero on the
            // high 16 bits, which leaves the low 16 as they are; the base's
            // three lowest high-half bits are clear, so the three fraction
            // bits below the four count only below the shift by 19, and the
            // cap 0x04280000 (133 << 19) clamps the same before the shift as
            // after it.
            const __m128i base = _mm_set1_epi32(0x3CF80000), top = _mm_set1_epi32(0x04280000);
            const I32x8 ab = bits(av);
            // The record's offset in doubles, 4k, is the clamped value
            // shifted by 17 with the two bits below the index cleared.
            const __m128i low = _mm_set1_epi32(~3);
            k[2 * g] = _mm_and_si128(_mm_srli_epi32(_mm_min_epi32(_mm_subs_epu16(ab.lo, base), top), 17), low);
            k[2 * g + 1] = _mm_and_si128(_mm_srli_epi32(_mm_min_epi32(_mm_subs_epu16(ab.hi, base), top), 17), low);
            a[2 * g] = _mm256_castps256_ps128(av);
            a[2 * g + 1] = _mm256_extractf128_ps(av, 1);
        }
        halves<2 * N>(a, k, r);
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            const F32x8 v = _mm256_insertf128_ps(_mm256_castps128_ps256(r[2 * g]), r[2 * g + 1], 1);
            y[g] = v | (x[g] & signMask);
        }
    }
    VYR_INLINE static F32x8 method(F32x8 x, uint32_t* marked) {
        F32x8 y;
        method<1>(&x, &y, marked);
        return y;
    }

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t m;
        r[0][0] = method(x[0][0], &m);
        return m;
    }

    // Blocks side by side (the paired frame).
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        F32x8 xv[kGroup], y[kGroup];
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) xv[g] = x[g][0];
        method<kGroup>(xv, y, m);
        _Pragma("GCC unroll 4") for (int g = 0; g < kGroup; ++g) r[g][0] = y[g];
    }

    VYR_INLINE static bool scalar(const float* x, float* r) {
        uint32_t marked;
        *r = hyp::lane0(method(F32x8(*x), &marked));
        return marked & 1u;
    }

    // A special element: the quiet NaN of x, or +-1 by the sign bit.
    static VyrStatus special(const float* px, float* r) {
        const float x = *px;
        const uint32_t b = bitsOf(x);
        if ((b & 0x7FFFFFFFu) > 0x7F800000u) *r = x + x;
        else *r = f32bits((b & 0x80000000u) | 0x3F800000u);
        return vyrOk;
    }
};

using TanhA11 = CubicKernel<hyptab::tanhCubicTable_32f_A11>;
using TanhA21 = CubicKernel<hyptab::tanhCubicTable_32f_A21>;

// ------------------------------------------------------------ A24
// The member's constant table: the 27 records, then its constant rows.
struct TanhA24Table {
    double rec[27][7];
    hyp::Row64 signMask, magMask, one;
    hyp::Row64 finite[3], infinite[3], nan[3];  // class masks M1, M2, M3
    hyp::Row32 lowerClamp, upperClamp, expMask, indexMask, indexBase;
};

alignas(64) const TanhA24Table kTanhA24Table = {
    VYR_HYP_TANH_PIECE_32F,
    hyp::row64(0x8000000000000000),
    hyp::row64(0x7FFFFFFFFFFFFFFF),
    hyp::row64(0x3FF0000000000000),
    {hyp::row64(0xFFFFFFFFFFFFFFFF), hyp::row64(0), hyp::row64(0)},
    {hyp::row64(0), hyp::row64(0xFFFFFFFFFFFFFFFF), hyp::row64(0x8000000000000000)},
    {hyp::row64(0), hyp::row64(0), hyp::row64(0xFFFFFFFFFFFFFFFF)},
    hyp::row32(0),
    hyp::row32(0x03400000),
    hyp::row32(0x7F800000),
    hyp::row32(0x7FE00000),  // exponent and two leading fraction bits
    hyp::row32(0x3DE00000),  // the pattern of 0.109375
};

struct TanhA24 {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 4;
    using V = hyp::F32x4;
    using Table = TanhA24Table;
    static constexpr GuardedShape shape = GuardedShape::SlowPath;
    static constexpr bool kViaAdapter = false;
    static constexpr int kStatusCount = 0;
    static constexpr VyrStatus kStatuses[1] = {vyrOk};

    __attribute__((noinline)) static const Table* tableAccessor() { return &kTanhA24Table; }

    // The signed polynomial in double, for each of the four lanes.
    VYR_INLINE static F64x4 poly(const Table& T, __m128 x) {
        const F64x4 xd = toF64(x);
        const F64x4 a = xd & hyp::bc(T.magMask);
        const F64x4 s = xd & hyp::bc(T.signMask);
        const __m128i b = _mm_castps_si128(x);
        const __m128i m = _mm_and_si128(b, hyp::bci128(T.indexMask));
        __m128i d = _mm_sub_epi32(m, hyp::bci128(T.indexBase));
        d = _mm_max_epi32(d, hyp::bci128(T.lowerClamp));  // below 0 (signed) to 0
        d = _mm_min_epu32(d, hyp::bci128(T.upperClamp));  // above 0x03400000 (unsigned) to it
        const __m128i k = _mm_srli_epi32(d, 21);
        const double* row[4];
        hyp::rowsOf<27>(T.rec, k, row);
        F64x4 c[8];
        hyp::gatherQuad(row, 0, c);
        hyp::gatherPair(row, 4, c[4], c[5]);
        c[6] = hyp::gatherOne(row, 6);
        const F64x4 p = ((((((c[6] * a + c[5]) * a + c[4]) * a + c[3]) * a + c[2]) * a + c[1]) * a + c[0]);
        return p | s;
    }

    VYR_INLINE static uint32_t fast(const Table& T, V x, V& r) {
        r = toF32(poly(T, x));
        const __m128i e = _mm_and_si128(_mm_castps_si128(x), hyp::bci128(T.expMask));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(e, hyp::bci128(T.expMask)))));
    }

    // A block with an infinity or a NaN: every lane by its class,
    // (p & M1) | (1.0 & M2) | (x & M3).
    VYR_INLINE static void slow(const Table& T, V x, V& r, uint32_t*, bool) {
        const F64x4 p = poly(T, x);
        const F64x4 xd = toF64(x);
        const __m128i ab = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FFFFFFF));
        const __m128i isInf = _mm_cmpeq_epi32(ab, hyp::bci128(T.expMask));
        const __m128i isNan = _mm_cmpgt_epi32(ab, hyp::bci128(T.expMask));
        const __m128i isFin = _mm_cmplt_epi32(ab, hyp::bci128(T.expMask));
        const F64x4 fin = widenMask(isFin), inf = widenMask(isInf), nan = widenMask(isNan);
        F64x4 M[3];
        for (int q = 0; q < 3; ++q)
            M[q] = (fin & hyp::bc(T.finite[q])) | (inf & hyp::bc(T.infinite[q])) | (nan & hyp::bc(T.nan[q]));
        const F64x4 y = (p & M[0]) | (hyp::bc(T.one) & M[1]) | (xd & M[2]);
        r = toF32(y);
    }
};

}  // namespace tanh32
}  // namespace vyr

using namespace vyr::tanh32;

VYR_IMPL(Tanh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnaryPaired<TanhA11>(pSrc, pDst, len); }
VYR_IMPL(Tanh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runUnaryPaired<TanhA21>(pSrc, pDst, len); }
VYR_IMPL(Tanh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<TanhA24>(pSrc, pDst, len); }

const double (*vyr::hyptab::tanhPieceTable_32f())[7] { return vyr::tanh32::kTanhA24Table.rec; }
