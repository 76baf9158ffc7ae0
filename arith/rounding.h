// Rounding to integral values, shared by both types.
//
// Ceil, Floor, Trunc, Rint and NearbyInt are one rounding instruction each
// with a fixed control (Rint and NearbyInt in the caller's MXCSR mode,
// NearbyInt with the inexact exception suppressed).  Round rounds halves
// away from zero as t = (|x| + C) - C plus one where |x| - t is exactly one
// half, C being the least power of two from which every value of the type
// is an integer; magnitudes above C (infinities included) are copied.
#ifndef VYR_ARITH_ROUNDING_H
#define VYR_ARITH_ROUNDING_H

#include <immintrin.h>

#include "kernel/frame.h"
#include "arith/elementwise_common.h"

namespace vyr::arith_round {

// Rounding controls of the instruction.
constexpr int kCeil = _MM_FROUND_TO_POS_INF;                              // 2
constexpr int kFloor = _MM_FROUND_TO_NEG_INF;                             // 1
constexpr int kTrunc = _MM_FROUND_TO_ZERO;                                // 3
constexpr int kRint = _MM_FROUND_CUR_DIRECTION;                           // 4
constexpr int kNearbyInt = _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC;  // 12

template <int Mode>
VYR_INLINE float roundScalar(float x) {
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(x), Mode));
}
template <int Mode>
VYR_INLINE double roundScalar(double x) {
    return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(x), Mode));
}

// Element type traits: the vector of one block and the method's numbers.
template <class T>
struct Traits;
template <>
struct Traits<float> {
    using V = F32x8;
    static constexpr int kPerVector = 8;
};
template <>
struct Traits<double> {
    using V = F64x4;
    static constexpr int kPerVector = 4;
};

// Ceil, Floor, Trunc (blocks of 16) and Rint, NearbyInt (blocks of 8
// singles or 4 doubles): no screen, the leftovers one at a time.
template <class T, int Mode, int B_>
struct RoundWith : FrameDefaults<RoundWith<T, Mode, B_>> {
    using TS = T;
    using TD = T;
    static constexpr int NS = 1, ND = 1, B = B_;
    using V = typename Traits<T>::V;
    static constexpr int NV = B / Traits<T>::kPerVector;
    using VS = arith::Block<V, NV>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        _Pragma("GCC unroll 4") for (int k = 0; k < NV; ++k) r[0][k] = roundWith<Mode>(x[0][k]);
        return 0;
    }
    VYR_INLINE static bool scalar(const TS* x, TD* r) {
        r[0] = roundScalar<Mode>(x[0]);
        return false;
    }
    static VyrStatus special(const TS*, TD*) { return vyrOk; }
};

}  // namespace vyr::arith_round

#endif
