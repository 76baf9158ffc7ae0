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

namespace vyr {
namespace expm1_32 {

using namespace expm1;

constexpr int32_t kAbsMask = 0x7FFFFFFF;
constexpr int32_t kOffset = int32_t(0xBB800000u);  // -(bits of 2^-8), wrapping
constexpr int32_t kLimit = int32_t(0x87317217u);   // 0x42B17217 - 0x3B800000 + 2^31, as signed

// Marks |x| < 2^-8 (zeros and subnormals too), |x| > 88.72283172607422,
// infinities and NaN: one wrapping subtraction and one signed compare.
VYR_INLINE uint32_t screen(F32x8 x) {
    return moveMask(cmpGt((bits(x) & I32x8(kAbsMask)) - I32x8(kOffset), I32x8(kLimit)));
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

template <int Bits>
struct Expm1Kernel32 : FrameDefaults<Expm1Kernel32<Bits>> {
    using Self = Expm1Kernel32<Bits>;
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0200>;  // 53-bit, to nearest
    static constexpr Tail tail = Tail::PaddedBlock;

    // The screen comes first: the vector path runs only on a block without
    // marked lanes (a marked block is recomputed anyway).
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = screen(x[0][0]);
        if (mask) {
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
    template <class, class, int>
    static void onMarked(Call<Self>& c, uint32_t, int32_t start, float (*in)[B], float (*out)[B]) {
        const float* src = c.src[0] + start;
        float* dst = c.dst[0] + start;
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

}  // namespace expm1_32
}  // namespace vyr

VYR_IMPL(Expm1_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::expm1_32::Expm1Kernel32<11>>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::expm1_32::Expm1Kernel32<21>>(pSrc, pDst, len);
}
VYR_IMPL(Expm1_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::expm1_32::Expm1Kernel32<24>>(pSrc, pDst, len);
}
