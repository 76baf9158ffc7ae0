// Complex products, single precision: vyrsMul_32fc_A11, _A21, _A24 and
// vyrsMulByConj_32fc_A11, _A21, _A24.
//
//   A11  the textbook formula of four single products, one sum and one
//        difference, each rounded to nearest under the MXCSR guard.  Mul
//        works on the interleaved layout (duplicate-even, duplicate-odd,
//        add-subtract) after peeling elements to a 32-byte boundary of the
//        destination; MulByConj separates real and imaginary parts in
//        blocks of eight.  The conjugate is never formed: its sign lives in
//        the choice of sum and difference.
//   A21, A24  the same computation: the parts widened to double, where the
//        products are exact, each sum rounded to double and narrowed to
//        single, under the caller's MXCSR; blocks of four and the filled
//        last block.  The x87 control word is set to 53-bit precision for
//        the call (nothing here computes on the x87 unit).
//
// Operand orders are kept (asm), so of two NaNs the one the formula puts
// first comes out.  Nothing is reported.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"
#include "kernel/frame_complex.h"

namespace vyr::carith {
namespace {

// ------------------------------------------------------------ Mul A11
// p1 = br ar, p2 = br ai, p3 = bi ai, p4 = bi ar; (p1 - p3, p2 + p4).
VYR_INLINE __m256 mulInterleaved(__m256 a, __m256 b) {
    const __m256 P = mulFirst(_mm256_moveldup_ps(b), a);
    const __m256 Q = mulFirst(_mm256_movehdup_ps(b), _mm256_permute_ps(a, 0xB1));
    return _mm256_addsub_ps(P, Q);
}

struct MulA11 {
    using T = Vyr32fc;
    using Guard = SseGuard;
    static constexpr uintptr_t V = 8;
    // One element in the low half of 128-bit vectors, the other lanes zero.
    VYR_INLINE static void one(const Vyr32fc* a, const Vyr32fc* b, Vyr32fc* d) {
        const __m128 va = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(a)));
        const __m128 vb = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(b)));
        const __m128 P = mulFirst(_mm_moveldup_ps(vb), va);
        const __m128 Q = mulFirst(_mm_movehdup_ps(vb), _mm_permute_ps(va, 0xB1));
        _mm_store_sd(reinterpret_cast<double*>(d), _mm_castps_pd(_mm_addsub_ps(P, Q)));
    }
    // Two groups of four, each read, computed and stored before the next.
    VYR_INLINE static void step(const Vyr32fc* a, const Vyr32fc* b, Vyr32fc* d) {
        _mm256_store_ps(&d[0].re, mulInterleaved(_mm256_loadu_ps(&a[0].re), _mm256_loadu_ps(&b[0].re)));
        _mm256_store_ps(&d[4].re, mulInterleaved(_mm256_loadu_ps(&a[4].re), _mm256_loadu_ps(&b[4].re)));
    }
};

// ------------------------------------------------------------ MulByConj A11
// Blocks of eight (carith_common.h).
using MulByConjA11 = MulByConjPlain<Vyr32fc, F32x8, 8>;

// ------------------------------------------------------------ A21, A24
// Each function's sign constant over (real-part lane, imaginary-part lane).
struct MulSign32 {
    uint64_t lanes[2];
};
const MulSign32 kMulSignA21 = {{0x8000000000000000ull, 0}};        // (-0, +0): flips ai
const MulSign32 kMulSignA24 = {{0x8000000000000000ull, 0}};
const MulSign32 kMulByConjSignA21 = {{0, 0x8000000000000000ull}};  // (+0, -0): flips ar
const MulSign32 kMulByConjSignA24 = {{0, 0x8000000000000000ull}};

// Two elements widened into (re0, im0, re1, im1).  Mul: (ar, ar) (br, bi)
// + (-ai, ai) (bi, br); MulByConj: (ar, -ar) (br, bi) + (ai, ai) (bi, br);
// the product holding ar first in each sum.
template <bool Conj>
VYR_INLINE __m128 mulWidePair(__m128 a, __m128 b, const MulSign32& s) {
    const F64x4 A = toF64(a), B = toF64(b);
    const F64x4 sign = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(s.lanes));
    F64x4 Ar = _mm256_movedup_pd(A);
    F64x4 Ai = _mm256_permute_pd(A, 0xF);
    if (Conj) Ar = Ar ^ sign;
    else Ai = Ai ^ sign;
    const F64x4 Bs = _mm256_permute_pd(B, 0x5);
    return toF32(F64x4(addFirst(Ar * B, Ai * Bs)));
}

template <bool Conj, const MulSign32* S>
struct MulWide : FrameDefaults<MulWide<Conj, S>> {
    using TS = Vyr32fc;
    using TD = Vyr32fc;
    static constexpr int NS = 2, ND = 1, B = 4;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0200>;
    static constexpr Tail tail = Tail::PaddedBlock;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        const __m256 a = x[0][0], b = x[1][0];
        const __m128 lo = mulWidePair<Conj>(_mm256_castps256_ps128(a), _mm256_castps256_ps128(b), *S);
        const __m128 hi = mulWidePair<Conj>(_mm256_extractf128_ps(a, 1), _mm256_extractf128_ps(b, 1), *S);
        r[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
        return 0;
    }
    VYR_INLINE static bool scalar(const TS*, TD*) { return false; }
    VYR_INLINE static VyrStatus special(const TS*, const TS*, TD*) { return vyrOk; }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Mul_32fc_A11)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runAlignedElements<vyr::carith::MulA11>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_32fc_A11)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulByConjA11>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Mul_32fc_A21)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulWide<false, &vyr::carith::kMulSignA21>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Mul_32fc_A24)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulWide<false, &vyr::carith::kMulSignA24>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_32fc_A21)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulWide<true, &vyr::carith::kMulByConjSignA21>>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_32fc_A24)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulWide<true, &vyr::carith::kMulByConjSignA24>>(pSrc1, pSrc2, pDst, len);
}
