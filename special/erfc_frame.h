// The frame of the six Erfc implementations, as overrides of the common
// frame: a block holding a screened element is computed whole by the
// special path (the same formula with its input replacements and fixes)
// in place of the fast one; every block, fast or special, is stored first and then reports each of
// its elements in the underflow range, in ascending order, through the
// implementation's reportThunk.  The tail runs the special path on one
// element at a time and reports after storing.
//
// A kernel K provides, besides the frame's types:
//   static uint32_t screen(const VS& x);      screened lanes
//   static uint32_t underflow(const VS& x);   lanes in the underflow range
//   static VD fast(const VS& x);              the formula without fixes
//   static VD specialPath(const VS& x);       the formula with the fixes
//   static TD one(TS x);                      the special path on one element
//   static bool inUnderflow(TS x);
#ifndef VYR_SPECIAL_ERFC_FRAME_H
#define VYR_SPECIAL_ERFC_FRAME_H

#include "special/special_common.h"

namespace vyr {
namespace special {

template <class K>
struct ErfcFrame : FrameDefaults<K> {
    static constexpr int NS = 1, ND = 1;
    static constexpr Tail tail = Tail::ElementLoop;
    using Guard = SseGuard;

    // reportThunk: the hook with this implementation's own context word.
    __attribute__((noinline)) static int32_t reportThunk(int32_t status, int32_t index, const void* s1,
                                                         const void* s2, void* d1, void* d2) {
        return reportSpecialValue(status, index, s1, s2, d1, d2, ReportContext<K>::addr());
    }

    // A block with a screened element runs the special path and only that:
    // the fast formula is never evaluated on an infinite, NaN or huge lane,
    // whose table index and exponent field it does not bound.
    template <class VS, class VD>
    VYR_INLINE static uint32_t computeBlock(const VS* x, VD* r) {
        const uint32_t screened = K::screen(x[0]);
        r[0] = __builtin_expect(screened == 0, 1) ? K::fast(x[0]) : K::specialPath(x[0]);
        return screened | K::underflow(x[0]);
    }

    // A block that is screened or has elements in the underflow range.
    template <class TS, class TD, int B>
    static void onMarked(Call<K>& c, uint32_t, int32_t start, TS (*in)[B], TD (*out)[B]) {
        const auto x = K::VS::load(in[0]);
        for (int k = 0; k < B; ++k) c.dst[0][start + k] = out[0][k];
        uint32_t uf = K::underflow(x);
        for (int lane = 0; lane < B; ++lane) {
            if (!(uf >> lane & 1u)) continue;
            c.status = vyrWarnUnderflow;
            reportThunk(vyrWarnUnderflow, start + lane, c.src[0], c.src[0], c.dst[0], c.dst[0]);
            // Nothing is stored after the report: what the hook left stays.
            out[0][lane] = c.dst[0][start + lane];
        }
    }

    template <class TS, class TD>
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        *r = K::one(*x);
        return K::inUnderflow(*x);
    }
    // The tail's element is already computed; it only carries the status.
    template <class TS, class TD>
    static VyrStatus special(const TS*, TD*) { return vyrWarnUnderflow; }
};

// Four singles as one block (A21, A24 of single precision).
struct F32x4Block {
    __m128 v;
    VYR_INLINE static F32x4Block load(const void* p) { return {_mm_loadu_ps(static_cast<const float*>(p))}; }
    VYR_INLINE void store(void* p) const { _mm_storeu_ps(static_cast<float*>(p), v); }
};
// Four doubles as one block.
struct F64x4Block {
    F64x4 v;
    VYR_INLINE static F64x4Block load(const void* p) { return {F64x4::load(static_cast<const double*>(p))}; }
    VYR_INLINE void store(void* p) const { v.store(static_cast<double*>(p)); }
};
// Eight singles as one block.
struct F32x8Block {
    F32x8 v;
    VYR_INLINE static F32x8Block load(const void* p) { return {F32x8::load(static_cast<const float*>(p))}; }
    VYR_INLINE void store(void* p) const { v.store(static_cast<float*>(p)); }
};

}  // namespace special
}  // namespace vyr

#endif
