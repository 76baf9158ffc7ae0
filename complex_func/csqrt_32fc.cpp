// Square root of singles at 11 and 21 bits (one computation), sixteen
// elements per block, branch-free in single precision:
//   sqrt z = (t, |y|/(2t)) for x >= 0, (|y|/(2t), t) otherwise, with
//   t = sqrt((|z| + |x|)/2); both parts scaled by 2^-2m (2m the even
//   exponent of the larger part, a part more than 2^30 below the other left
//   out), |z| and 1/sqrt(|z| + |x|) from the reciprocal-square-root
//   estimate refined by a cubic in its residual, and the powers of two
//   applied on the exponent field.  No division and no square root.
// An element with a part that is subnormal, 2^-126, at least 2^127, infinite
// or NaN is recomputed by sqrtElem_32fc.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/csqrt_common.h"
#include "kernel/fpguard.h"
#include "kernel/frame.h"

namespace vyr {
namespace {

using S8 = F32x8;

// One copy of the constants per entry.
template <int Variant>
struct SqrtConsts32 {
    static constexpr uint32_t kAbs = 0x7FFFFFFF;
    static constexpr int32_t kScreenAdd = 0x01000000;
    static constexpr int32_t kScreenBound = 0x01800000;
    static constexpr int32_t kOneBits = 0x3F800000;  // 1.0
    static constexpr int32_t kGap = 30;
    static constexpr int32_t kEvenExp = int32_t(0xFF000000u);
    static constexpr uint32_t kP3 = 0x3EA00000;   // 0.3125
    static constexpr uint32_t kP2 = 0x3EC00000;   // 0.375
    static constexpr uint32_t kP1 = 0x3F000000;   // 0.5
    static constexpr int32_t kRsqrt2 = 0x3F3504F3;  // 0.70710677
};

template <int Variant>
struct Sqrt32 {
    using K = SqrtConsts32<Variant>;

    static VYR_INLINE I32x8 i8(int32_t v) { return I32x8(v); }
    static VYR_INLINE S8 fb(uint32_t b) { return S8::fromBits(b); }
    static VYR_INLINE S8 maskF(I32x8 m) { return fromBits(m); }

    // Lanes accepted by the screen: both parts zero-or-inside.
    static VYR_INLINE I32x8 accepted(S8 x, S8 y) {
        const I32x8 a = bits(x) & i8(int32_t(K::kAbs));
        const I32x8 b = bits(y) & i8(int32_t(K::kAbs));
        const I32x8 okA = cmpEq(a, i8(0)) | cmpGt(a + i8(K::kScreenAdd), i8(K::kScreenBound));
        const I32x8 okB = cmpEq(b, i8(0)) | cmpGt(b + i8(K::kScreenAdd), i8(K::kScreenBound));
        return okA & okB;
    }

    static VYR_INLINE void compute(S8 x, S8 y, S8& re, S8& im) {
        const S8 absm = fb(K::kAbs);
        const S8 a = x & absm, b = y & absm;
        const I32x8 ia = bits(a), ib = bits(b);
        const I32x8 xNeg = shiftRightArith<31>(bits(x));
        const I32x8 xZero = cmpEq(ia, i8(0));
        const I32x8 bothZero = xZero & cmpEq(ib, i8(0));
        const I32x8 Ex = shiftRightArith<23>(ia - i8(K::kOneBits));
        const I32x8 Ey = shiftRightArith<23>(ib - i8(K::kOneBits));
        const I32x8 dropY = cmpGt(Ex, Ey + i8(K::kGap));
        const I32x8 dropX = cmpGt(Ey, Ex + i8(K::kGap));
        const I32x8 useY = dropX | xZero;
        const I32x8 ref = (useY & ib) | andNotI(useY, ia);
        const I32x8 k = andNotI(bothZero, (ref - i8(K::kOneBits)) & i8(K::kEvenExp));
        const S8 scale = fromBits(i8(K::kOneBits) - k);
        const S8 A = andNot(maskF(useY), scale * a);
        const S8 B = andNot(maskF(dropY), scale * b);
        const S8 S = A * A + B * B;
        const S8 bz = maskF(bothZero);
        const S8 one = fb(uint32_t(K::kOneBits));
        const S8 w0 = andNot(bz, rsqrtEstimate(S));
        const S8 d1 = one - (w0 * w0) * S;
        const S8 p1 = ((fb(K::kP3) * d1 + fb(K::kP2)) * d1 + fb(K::kP1)) * d1;
        const S8 R = w0 * S + (w0 * p1) * S;
        const S8 T = R + A;
        const S8 u0 = andNot(bz, rsqrtEstimate(T));
        const S8 d2 = one - (u0 * u0) * T;
        const S8 p2 = ((fb(K::kP3) * d2 + fb(K::kP2)) * d2 + fb(K::kP1)) * d2;
        const S8 U = p2 * u0 + u0;
        const S8 c = fromBits(i8(K::kRsqrt2) - shiftRightArith<1>(k));
        const S8 V = U * c;
        const S8 P = fromBits(i8(K::kOneBits) + k);
        const S8 t = (V * T) * P;
        const S8 s = V * b;
        const S8 neg = maskF(xNeg);
        re = select(neg, s, t);
        im = select(neg, t, s) | (y & fb(0x80000000u));
    }
    static VYR_INLINE I32x8 andNotI(I32x8 m, I32x8 v) {
        return {_mm_andnot_si128(m.lo, v.lo), _mm_andnot_si128(m.hi, v.hi)};
    }

    // Sixteen elements from in (a local copy) into out; rejected ones are
    // recomputed in ascending order, a half with none skipped.
    static void block(const Vyr32fc* in, Vyr32fc* out) {
        for (int h = 0; h < 2; ++h) {
            const float* p = reinterpret_cast<const float*>(in + 8 * h);
            const S8 v0 = S8::load(p), v1 = S8::load(p + 8);
            // Lanes hold elements 0 1 4 5 | 2 3 6 7 of the half.
            const S8 x = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
            const S8 y = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
            // A lane the screen rejects is recomputed by the element step;
            // the vector formula sees (1, 1) there instead, so that the
            // squares and estimates of a subnormal or top-binade part raise
            // no flag for a result that is replaced anyway.
            const I32x8 ok = accepted(x, y);
            const S8 okF = maskF(ok), one = fb(uint32_t(K::kOneBits));
            S8 re, im;
            compute(select(okF, x, one), select(okF, y, one), re, im);
            float* q = reinterpret_cast<float*>(out + 8 * h);
            S8(_mm256_unpacklo_ps(re, im)).store(q);
            S8(_mm256_unpackhi_ps(re, im)).store(q + 8);
            const uint32_t lanes = ~moveMask(ok) & 0xFFu;
            if (lanes) {
                static constexpr int kElem[8] = {0, 1, 4, 5, 2, 3, 6, 7};
                uint32_t elems = 0;
                for (int l = 0; l < 8; ++l) elems |= (lanes >> l & 1u) << kElem[l];
                for (int e = 0; e < 8; ++e)
                    if (elems >> e & 1u) out[8 * h + e] = sqrtElem_32fc(in[8 * h + e]);
            }
        }
    }

    static VyrStatus run(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) {
        if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
        VyrFpModeGuard<kNoSse, 0x0300> guard;
        (void)guard;
        Vyr32fc local[16];
        int32_t i = 0;
        for (; len - i >= 16; i += 16) {
            for (int j = 0; j < 16; ++j) local[j] = pSrc[i + j];
            block(local, pDst + i);
        }
        const int32_t rest = len - i;
        if (rest > 0) {
            Vyr32fc res[16];
            for (int j = 0; j < 16; ++j) local[j] = j < rest ? pSrc[i + j] : pSrc[i];
            block(local, res);
            for (int j = 0; j < rest; ++j) pDst[i + j] = res[j];
        }
        return vyrOk;
    }
};

}  // namespace
}  // namespace vyr

VYR_IMPL(Sqrt_32fc_A11)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::Sqrt32<0>::run(pSrc, pDst, len); }
VYR_IMPL(Sqrt_32fc_A21)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::Sqrt32<1>::run(pSrc, pDst, len); }
