// The frame hooks the single-complex exponentials share: no element-loop
// tail, and each flagged lane (the copies in the padded last block
// included) recomputed by the element routine in ascending order, without
// a report.
#ifndef VYR_CFUNC_EXP_32FC_HOOKS_H
#define VYR_CFUNC_EXP_32FC_HOOKS_H

#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "kernel/frame.h"

namespace vyr {

template <class K>
struct ExpHooks32 : FrameDefaults<K> {
    static bool scalar(const Vyr32fc*, Vyr32fc*) { return false; }
    static VyrStatus special(const Vyr32fc* x, Vyr32fc* r) {
        *r = expElem_32fc(*x);
        return vyrOk;
    }
    template <class S, class D, int N>
    static void onMarked(Call<K>&, uint32_t mask, int32_t, S (*in)[N], D (*out)[N]) {
        for (int lane = 0; lane < N; ++lane)
            if (mask >> lane & 1u) out[0][lane] = expElem_32fc(in[0][lane]);
    }
    template <class S, class D, int N>
    static void onPaddedMarked(Call<K>& c, uint32_t mask, int32_t start, int32_t, S (*in)[N], D (*out)[N]) {
        onMarked<S, D, N>(c, mask, start, in, out);
    }
};

}  // namespace vyr

#endif
