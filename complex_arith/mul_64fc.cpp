// Complex products, double precision at 26 bits: vyrsMul_64fc_A26 and
// vyrsMulByConj_64fc_A26.
//
// The textbook formula, each operation one double rounded to nearest under
// the MXCSR guard: Mul on the interleaved layout (duplicate-even,
// duplicate-odd, add-subtract) after peeling one element to a 32-byte
// boundary of the destination, eight elements a step; MulByConj on
// separated real and imaginary parts, four elements a block.  The factor
// from pSrc2 comes first in Mul's products and the one from pSrc1 in
// MulByConj's (asm keeps the order, which decides the NaN of two).
// Nothing is screened or reported.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"
#include "kernel/frame_complex.h"

namespace vyr::carith {
namespace {

// p1 = br ar, p2 = bi ai, p3 = br ai, p4 = bi ar; (p1 - p2, p3 + p4).
struct MulA26 {
    using T = Vyr64fc;
    using Guard = SseGuard;
    static constexpr uintptr_t V = 8;
    VYR_INLINE static __m256d group(__m256d A, __m256d B) {
        const __m256d P = mulFirst(_mm256_movedup_pd(B), A);
        const __m256d Q = mulFirst(_mm256_permute_pd(B, 0xF), _mm256_permute_pd(A, 0x5));
        return _mm256_addsub_pd(P, Q);
    }
    VYR_INLINE static void one(const Vyr64fc* a, const Vyr64fc* b, Vyr64fc* d) {
        const __m128d A = _mm_loadu_pd(&a->re), B = _mm_loadu_pd(&b->re);
        const __m128d P = mulFirst(_mm_movedup_pd(B), A);
        const __m128d Q = mulFirst(_mm_permute_pd(B, 0x3), _mm_permute_pd(A, 0x1));
        _mm_storeu_pd(&d->re, _mm_addsub_pd(P, Q));
    }
    // Four groups of two, each read, computed and stored before the next.
    VYR_INLINE static void step(const Vyr64fc* a, const Vyr64fc* b, Vyr64fc* d) {
        for (int g = 0; g < 8; g += 2)
            _mm256_store_pd(&d[g].re, group(_mm256_loadu_pd(&a[g].re), _mm256_loadu_pd(&b[g].re)));
    }
};

// Blocks of four (carith_common.h).
using MulByConjA26 = MulByConjPlain<Vyr64fc, F64x4, 4>;

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Mul_64fc_A26)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runAlignedElements<vyr::carith::MulA26>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(MulByConj_64fc_A26)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runBinary<vyr::carith::MulByConjA26>(pSrc1, pSrc2, pDst, len);
}
