// Exact functions of single complex arrays: vyrsAdd_32fc_A24,
// vyrsSub_32fc_A24 and vyrsConj_32fc_A24.
//
// Add and Sub take their arrays as 2 len singles and add or subtract real
// by real: one IEEE operation each, under the caller's MXCSR, whichever
// path (peel, step, rest) a real takes.  Conj flips the sign bit of every
// imaginary part with an XOR, which changes no other bit and raises no
// flag.  Nothing is screened or reported; no mode is forced.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"
#include "kernel/frame_complex.h"

namespace vyr::carith {
namespace {

// A step is eight singles as two 16-byte groups, each loaded, computed and
// stored (to the aligned destination) before the next is loaded.
struct Add32 {
    using T = float;
    using Guard = NoGuard;
    static constexpr uintptr_t V = 8;
    // pSrc1's real is the first operand: of two NaNs, its NaN comes out.
    VYR_INLINE static void one(const float* a, const float* b, float* d) { *d = addFirst(*a, *b); }
    VYR_INLINE static void step(const float* a, const float* b, float* d) {
        _mm_store_ps(d, addFirst(_mm_loadu_ps(a), _mm_loadu_ps(b)));
        _mm_store_ps(d + 4, addFirst(_mm_loadu_ps(a + 4), _mm_loadu_ps(b + 4)));
    }
};

struct Sub32 {
    using T = float;
    using Guard = NoGuard;
    static constexpr uintptr_t V = 8;
    VYR_INLINE static void one(const float* a, const float* b, float* d) { *d = *a - *b; }
    VYR_INLINE static void step(const float* a, const float* b, float* d) {
        _mm_store_ps(d, _mm_sub_ps(_mm_loadu_ps(a), _mm_loadu_ps(b)));
        _mm_store_ps(d + 4, _mm_sub_ps(_mm_loadu_ps(a + 4), _mm_loadu_ps(b + 4)));
    }
};

// The sign bits of the imaginary parts of the two elements of a group.
alignas(16) const uint64_t kConjMask32[2] = {0x8000000000000000ull, 0x8000000000000000ull};

// Blocks of four elements as two 16-byte groups; the last one to three
// elements through the filled block of four.
using Conj32 = ConjBlocks<Vyr32fc, F32x8, 4, Tail::PaddedBlock, kConjMask32>;

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Add_32fc_A24)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runAlignedReals<vyr::carith::Add32>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sub_32fc_A24)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::runAlignedReals<vyr::carith::Sub32>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Conj_32fc_A24)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Conj32>(pSrc, pDst, len);
}
