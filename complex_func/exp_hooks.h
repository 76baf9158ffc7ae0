// The frame traits and hooks the vector complex exponentials share: blocks
// of four elements, the padded last block and no element-loop tail, the
// caller's MXCSR kept and the x87 at 64 bits, and each flagged lane (the
// copies in the padded last block included) recomputed by the element
// routine Elem in ascending order, without a report.
#ifndef VYR_CFUNC_EXP_HOOKS_H
#define VYR_CFUNC_EXP_HOOKS_H

#include <stdint.h>

#include "kernel/frame.h"

namespace vyr {

// K's source and destination are NV vectors of type V per block.
template <class K, class T, class V, int NV, T (*Elem)(T)>
struct ExpFrame : FrameDefaults<K> {
    using TS = T;
    using TD = T;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<V, NV>;
    using VD = Lanes<V, NV>;
    using Guard = VyrFpModeGuard<kNoSse, 0x0300>;
    static constexpr Tail tail = Tail::PaddedBlock;

    static bool scalar(const T*, T*) { return false; }
    static VyrStatus special(const T* x, T* r) {
        *r = Elem(*x);
        return vyrOk;
    }
    template <class S, class D, int N>
    static void onMarked(Call<K>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        for (int lane = 0; lane < N; ++lane)
            if (mask >> lane & 1u) out[0][lane] = Elem(in[0][lane]);
    }
    template <class S, class D, int N>
    static void onPaddedMarked(Call<K>& c, uint32_t mask, int32_t start, int32_t, S (*in)[N], D (*out)[N]) {
        onMarked<S, D, N>(c, mask, start, in, out);
    }
};

}  // namespace vyr

#endif
