// Hyperbolic tangent of doubles: vyrsTanh_64f_A26, _A50 (one method) and
// vyrsTanh_64f_A53.
//
// 60 intervals selected by the high word of |x| (8 per binade from 0.125
// to 16, then [16, 18) and [18, 20)); on each a polynomial of degree 10 in
// t = |x| - centre (t is exact: |x| and the centre are within a factor of
// two).  The last record is exactly 1 (|x| >= 20).
//
//   A26, A50  plain Horner from d10 down to d0.
//   A53       Horner down to d2, then the constant and linear terms in two
//             parts: d1 and t split at 32 bits (the high product exact),
//             S = hh + d0 with its rounding error, and the record's low part
//             tlo of the constant.
//
// Blocks of 8, no mode guard.  Special elements (|x| < 2^-512, |x| >=
// 1.125 2^1023, infinities, NaN) are replaced after the block: x (1 + x)
// for the tiny ones, +-1 for the huge ones and the infinities, the quiet
// NaN of x.  Nothing is reported.
#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_tables.h"
#include "kernel/frame.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace tanh64 {

template <bool Compensated, const double (&T)[60][16]>
struct Kernel : FrameDefaults<Kernel<Compensated, T>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // N groups of four lanes side by side, each lane by the same operations
    // in the same order as alone.
    template <int N>
    VYR_INLINE static void method(const F64x4* x, F64x4* y, uint32_t* marked) {
        if constexpr (!Compensated) plainMethod<N>(x, y, marked);
        else compensatedMethod<N>(x, y, marked);
    }

    // The row of each lane: the mark of the special lanes and the interval
    // index from the exponent and three fraction bits of |x|.
    VYR_INLINE static uint32_t rowsOfLanes(const F64x4& x, const double* row[4]) {
        const __m128i h = highWords(x);
        const __m128i m = _mm_and_si128(h, _mm_set1_epi32(0x7FFE0000));  // exponent, three fraction bits
        const __m128i special = _mm_or_si128(_mm_cmplt_epi32(m, _mm_set1_epi32(0x1FF00000)),
                                             _mm_cmpgt_epi32(m, _mm_set1_epi32(0x7FE00000)));
        __m128i d = _mm_sub_epi32(m, _mm_set1_epi32(0x3FBE0000));  // the high word of 0.1171875
        d = _mm_min_epi32(_mm_max_epi32(d, _mm_setzero_si128()), _mm_set1_epi32(0x00760000));
        // The index is d >> 17; the low 17 bits of d are clear, so d >> 13
        // is the record's offset in doubles, 16 times the index.
        hyp::rowsAt<60>(T, _mm_srli_epi32(d, 13), row);
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(special)));
    }

    // Plain Horner with each pair of fields read just before its two
    // steps (a 128-bit load per lane and field pair, one unpack per field),
    // so that no transposed field waits on the stack.  Fields: d_n at 1 + n
    // (n = 0 .. 10), -centre at 12; the pairs are read from the odd fields,
    // {d10, -centre} first, then {d8, d9} down to {d0, d1}: six reads per
    // lane for the twelve values.
    template <int N>
    VYR_INLINE static void plainMethod(const F64x4* x, F64x4* y, uint32_t* marked) {
        const F64x4 signMask = F64x4::fromBits(0x8000000000000000);
        const double* row[N][4];
        F64x4 t[N], p[N];
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            marked[g] = rowsOfLanes(x[g], row[g]);
            F64x4 d10, c;
            hyp::gatherPair(row[g], 11, d10, c);
            t[g] = andNot(signMask, x[g]) + c;
            p[g] = d10;
        }
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            F64x4 lo, hi;
            hyp::gatherPair(row[g], 9, lo, hi);
            p[g] = (p[g] * t[g] + hi) * t[g] + lo;
        }
        _Pragma("GCC unroll 4") for (int q = 7; q >= 1; q -= 2)
            _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
                F64x4 lo, hi;
                hyp::gatherPair(row[g], q, lo, hi);
                p[g] = (p[g] * t[g] + hi) * t[g] + lo;
            }
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) y[g] = opaque((p[g] | (x[g] & signMask)).v);
    }

    template <int N>
    VYR_INLINE static void compensatedMethod(const F64x4* x, F64x4* y, uint32_t* marked) {
        F64x4 f[N][14], t[N];
        const F64x4 signMask = F64x4::fromBits(0x8000000000000000);
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            const double* row[4];
            marked[g] = rowsOfLanes(x[g], row);
            // f[0] tlo, f[1 + n] d_n (n = 0 .. 10), f[12] -centre; two
            // fields per lane at a time (a 128-bit load each), one unpack
            // per field.
            _Pragma("GCC unroll 8") for (int q = 0; q < 14; q += 2) hyp::gatherPair(row, q, f[g][q], f[g][q + 1]);
            t[g] = andNot(signMask, x[g]) + f[g][12];
        }
        F64x4 q[N];
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) q[g] = f[g][11];
        _Pragma("GCC unroll 8") for (int n = 9; n >= 2; --n)
            _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) q[g] = q[g] * t[g] + f[g][n + 1];
        const F64x4 split = F64x4::fromBits(0xFFFFFFFF00000000);
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) {
            const F64x4 P = (q[g] * t[g]) * t[g];
            const F64x4 d1 = f[g][2], d0 = f[g][1];
            const F64x4 d1h = d1 & split, d1l = d1 - d1h;
            const F64x4 th = t[g] & split, tl = t[g] - th;
            const F64x4 hh = d1h * th;  // 21 by 21 bits: exact
            const F64x4 cross = d1l * th + (d1h * tl + d1l * tl);
            const F64x4 S = hh + d0;
            const F64x4 err = (d0 + (hh - S)) + (hh - (S + (hh - S)));
            y[g] = (S + (((cross + P) + f[g][0]) + err)) | (x[g] & signMask);
        }
        // Every lane is computed, marked ones included (their flags are part
        // of the call's), before anything looks at the marks.
        _Pragma("GCC unroll 4") for (int g = 0; g < N; ++g) y[g] = opaque(y[g].v);
    }

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t m[2];
        method<2>(&x[0][0], &r[0][0], m);
        return m[0] | m[1] << 4;
    }

    // Blocks side by side (the paired frame): two for the compensated
    // form; the plain form's pair reads already fill one block's latency
    // (two blocks at once measured slower).
    static constexpr int kGroup = Compensated ? 2 : 1;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        F64x4 xv[2 * kGroup], y[2 * kGroup];
        uint32_t mk[2 * kGroup];
        for (int g = 0; g < kGroup; ++g) {
            xv[2 * g] = x[g][0];
            xv[2 * g + 1] = x[g][1];
        }
        method<2 * kGroup>(xv, y, mk);
        for (int g = 0; g < kGroup; ++g) {
            r[g][0] = y[2 * g];
            r[g][1] = y[2 * g + 1];
            m[g] = mk[2 * g] | mk[2 * g + 1] << 4;
        }
    }

    VYR_INLINE static bool scalar(const double* x, double* r) {
        uint32_t marked;
        const F64x4 v(*x);
        F64x4 y;
        method<1>(&v, &y, &marked);
        *r = hyp::lane0(y);
        return marked & 1u;
    }

    // By the exponent field e of x: an infinity or e = 0x7FE gives +-1, a
    // NaN its quiet NaN, a tiny magnitude x (1 + x).
    static VyrStatus special(const double* px, double* r) {
        const double x = *px;
        const uint64_t b = bitsOf(x);
        const uint32_t e = uint32_t(b >> 52) & 0x7FFu;
        const double one = f64bits((b & 0x8000000000000000ull) | 0x3FF0000000000000ull);
        if (e == 0x7FFu) *r = (b & 0x000FFFFFFFFFFFFFull) == 0 ? one : x + x;
        else if (e == 0x7FEu) *r = one;
        else *r = x * (1.0 + x);
        return vyrOk;
    }
};

using TanhA26 = Kernel<false, hyptab::tanhPieceTable_64f_A26>;
using TanhA50 = Kernel<false, hyptab::tanhPieceTable_64f_A50>;
using TanhA53 = Kernel<true, hyptab::tanhPieceTable_64f_A53>;

}  // namespace tanh64
}  // namespace vyr

using namespace vyr::tanh64;

VYR_IMPL(Tanh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<TanhA26>(pSrc, pDst, len); }
VYR_IMPL(Tanh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<TanhA50>(pSrc, pDst, len); }
VYR_IMPL(Tanh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<TanhA53>(pSrc, pDst, len); }
