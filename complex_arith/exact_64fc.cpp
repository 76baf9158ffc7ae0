// Exact functions of double complex arrays: vyrsAdd_64fc_A53,
// vyrsSub_64fc_A53 and vyrsConj_64fc_A53.
//
// Add and Sub take their arrays as 2 len doubles and add or subtract real
// by real: one IEEE operation each, under the caller's MXCSR, whichever
// path (peel, step, rest) a real takes.  Conj flips the sign bit of every
// imaginary part with an XOR, which changes no other bit and raises no
// flag.  Nothing is screened or reported; no mode is forced.
#include "complex_arith/carith_common.h"
#include "kernel/frame.h"
#include "kernel/frame_complex.h"

namespace vyr::carith {
namespace {

// A step is sixteen doubles as four 32-byte groups, each loaded, computed
// and stored (to the aligned destination) before the next is loaded.
struct Add64 {
    using T = double;
    using Guard = NoGuard;
    static constexpr uintptr_t V = 16;
    // pSrc1's real is the first operand: of two NaNs, its NaN comes out.
    VYR_INLINE static void one(const double* a, const double* b, double* d) { *d = addFirst(*a, *b); }
    VYR_INLINE static void step(const double* a, const double* b, double* d) {
        for (int g = 0; g < 16; g += 4)
            _mm256_store_pd(d + g, addFirst(_mm256_loadu_pd(a + g), _mm256_loadu_pd(b + g)));
    }
};

struct Sub64 {
    using T = double;
    using Guard = NoGuard;
    static constexpr uintptr_t V = 16;
    VYR_INLINE static void one(const double* a, const double* b, double* d) { *d = *a - *b; }
    VYR_INLINE static void step(const double* a, const double* b, double* d) {
        for (int g = 0; g < 16; g += 4)
            _mm256_store_pd(d + g, _mm256_sub_pd(_mm256_loadu_pd(a + g), _mm256_loadu_pd(b + g)));
    }
};

// The sign bit of the imaginary part of one element.
alignas(16) const uint64_t kConjMask64[2] = {0, 0x8000000000000000ull};

// Blocks of two elements, each one 16-byte group; an odd last element alone.
using Conj64 = ConjBlocks<Vyr64fc, F64x4, 2, Tail::ElementLoop, kConjMask64>;

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Add_64fc_A53)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runAlignedReals<vyr::carith::Add64>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Sub_64fc_A53)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::runAlignedReals<vyr::carith::Sub64>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Conj_64fc_A53)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::Conj64>(pSrc, pDst, len);
}
