// The block kernels of ErfcInv and CdfNormInv: the level's interval core
// over the table operand y, and the frame shape of the remainder frame.
#ifndef VYR_SPECIAL_INVERF_KERNEL_H
#define VYR_SPECIAL_INVERF_KERNEL_H

#include "kernel/frame_remainder.h"
#include "special/inverf_core.h"

namespace vyr {
namespace special {

// The ordinary lanes: those whose bits (single) or high word (double) plus
// bias lie below the bound as wrapping signed integers.  Returns x there and
// +0 elsewhere, the other lanes in mask and as all-ones lanes of fl.
VYR_INLINE F32x8 ordinaryLanes32(F32x8 x, int32_t bias, uint32_t& mask, F32x8& fl) {
    F32x8 ord = fromBits(cmpLt(bits(x) + I32x8(bias), I32x8(int32_t(0x8C800000u))));
    mask = moveMask(ord) ^ 0xFFu;
    fl = andNot(ord, F32x8::fromBits(0xFFFFFFFFu));
    return x & ord;
}

VYR_INLINE F64x4 ordinaryLanes64(F64x4 x, int32_t bias, uint32_t& mask, F64x4& fl) {
    __m128i o = _mm_cmplt_epi32(_mm_add_epi32(highWords(x), _mm_set1_epi32(bias)), _mm_set1_epi32(int32_t(0x83600000u)));
    mask = maskOf(o) ^ 0xFu;
    F64x4 ord = maskToF64(o);
    fl = maskToF64(_mm_xor_si128(o, _mm_set1_epi32(-1)));
    return x & ord;
}

// The interval core at Level with w = b - 1 (exact): at the top level w is
// split and its low part taken from b, so w's product stays exact.
template <int Level, auto Table>
VYR_INLINE F32x8 invCoreAt32(F32x8 y, F32x8 kZero, F32x8 centre, F32x8 w, F32x8 b) {
    if constexpr (Level == 11) {
        return coreA11(Table, y, kZero, centre, w);
    } else if constexpr (Level == 21) {
        return coreA21(Table, y, kZero, centre, w);
    } else {
        F32x8 whi = withBits(w, kSplit24);
        Mult32 m{w, whi, b - (whi + F32x8(1.0f))};
        return coreA24<false>(Table, y, y, kZero, centre, m);
    }
}

template <int Level, auto Table>
VYR_INLINE F64x4 invCoreAt64(F64x4 y, F64x4 kZero, F64x4 centre, F64x4 w, F64x4 b) {
    if constexpr (Level == 26) {
        return coreA26(Table, y, kZero, centre, w);
    } else if constexpr (Level == 50) {
        return coreA50(Table, y, kZero, centre, w);
    } else {
        F64x4 whi = withBits(w, kSplit53);
        Mult64 m{w, whi, b - (whi + F64x4(1.0))};
        return coreA53<false>(Table, y, y, kZero, centre, m);
    }
}

// One register of T per block through M::run, the flagged elements through
// Special; no mode guard.
template <class Self, class M, class T, class V, VyrStatus (*Special)(const T*, T*)>
struct InvKernel : FrameDefaults<Self> {
    using TS = T;
    using TD = T;
    static constexpr int NS = 1, ND = 1, B = int(sizeof(V) / sizeof(T));
    using VS = Lanes<V, 1>;
    using VD = Lanes<V, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::PaddedBlock;  // not used by the remainder frame

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t m;
        r[0][0] = M::run(x[0][0], m);
        return m;
    }
    static VyrStatus special(const T* x, T* r) { return Special(x, r); }
};

}  // namespace special
}  // namespace vyr

#endif
