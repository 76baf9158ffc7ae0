// Power three-halves: the frame shared by the single- and double-precision
// functions.  A block with a flagged element is done again from its first
// element through the element routine, which stores each result before the
// next element is taken and reports a negative argument (status 19) after
// storing its default NaN; nothing is stored over a reported element
// afterwards, so a value the report hook leaves there stays.
#ifndef VYR_ARITH_POW3O2_COMMON_H
#define VYR_ARITH_POW3O2_COMMON_H

#include "kernel/frame.h"

namespace vyr::pow3o2 {

// Impl provides TS, V (F32x8 or F64x4), N (vectors per block), the block
// formula with its screen, the formula for one positive normal element,
// and the element routine for every other class.
template <class Impl>
struct Pow3o2Kernel : FrameDefaults<Pow3o2Kernel<Impl>> {
    using K = Pow3o2Kernel;
    using TS = typename Impl::T;
    using TD = typename Impl::T;
    using V = typename Impl::V;
    static constexpr int NS = 1, ND = 1;
    static constexpr int B = Impl::N * int(sizeof(V) / sizeof(TS));
    using VS = Lanes<V, Impl::N>;
    using VD = Lanes<V, Impl::N>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    // The frame's store of the block after the reports writes back what the
    // report step read from the destination: the hook's value stays.
    static constexpr bool readBack = true;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = 0;
        constexpr int L = int(sizeof(V) / sizeof(TS));
        for (int k = 0; k < Impl::N; ++k) mask |= Impl::block(x[0][k], &r[0][k]) << (L * k);
        return mask;
    }
    // Leftover elements: a positive normal by the formula, anything else by
    // the element routine.
    VYR_INLINE static bool scalar(const TS* x, TS* r) {
        if (!Impl::positiveNormal(*x)) return true;
        *r = Impl::one(*x);
        return false;
    }
    static VyrStatus special(const TS* x, TS* r) { return Impl::elem(*x, r); }

    template <class TS_, class TD_, int B_>
    static void onMarked(Call<K>& c, uint32_t, int32_t start, TS_ (*in)[B_], TD_ (*out)[B_]) {
        for (int lane = 0; lane < B_; ++lane) {
            TS r;
            VyrStatus s = Impl::positiveNormal(in[0][lane]) ? (r = Impl::one(in[0][lane]), vyrOk)
                                                            : Impl::elem(in[0][lane], &r);
            out[0][lane] = r;
            c.dst[0][start + lane] = r;
            if (s != vyrOk) reportStep<K>(c, s, start + lane, &out[0][lane]);
        }
    }
};

}  // namespace vyr::pow3o2

#endif
