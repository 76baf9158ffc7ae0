// The quotient and polynomial step shared by the single arc tangents of one
// and of two arguments (A11, A21): t = n/d with |t| <= 1 from the
// reciprocal estimate and one Newton step, then atan(t) + b = t P(t^2) + b,
// P split into even and odd halves in t^4.  Written over a value type V, so
// that it runs on one vector or, with Multi<F32x8, N> (invtrig_multi.h), on
// several side by side with the same operations per lane.
#ifndef VYR_INVTRIG_ATAN_QUOT_32F_H
#define VYR_INVTRIG_ATAN_QUOT_32F_H

#include "invtrig/invtrig_common.h"
#include "invtrig/invtrig_multi.h"

namespace vyr {
namespace invtrig {

// A11: P = (c3 q + c1) s + (c2 q + c0), q = s^2.
constexpr float kAtanA11_32f[4] = {
    f32c(0x3F7FF145),  // 0.999775231
    f32c(0xBEA6A8A3),  // -0.325505346
    f32c(0x3E1E481B),  // 0.154571936
    f32c(0xBD324820),  // -0.043525815
};
// A21: P = c0 + c1 s + ... + c8 s^8.
constexpr float kAtanA21_32f[9] = {
    f32c(0x3F800000),  // 1.0
    f32c(0xBEAAAA49),  // -0.333330423
    f32c(0x3E4CB79F),  // 0.199919209
    f32c(0xBE1161F8),  // -0.141975284
    f32c(0x3DD96474),  // 0.10614863
    f32c(0xBD987629),  // -0.0744441226
    f32c(0x3D2BC384),  // 0.0419345051
    f32c(0xBC7F2631),  // -0.0155730704
    f32c(0x3B322CC0),  // 0.00271873176
};

// t P(t^2) + b for t = n/d; A21 when Fine, else A11.
template <bool Fine, class V>
VYR_INLINE V atanQuotient(V n, V d, V b) {
    const V r0 = rcpOf(d);
    const V r = (V(2.0f) - d * r0) * r0;
    const V t = n * r;
    const V s = t * t;
    const V q = s * s;
    V P;
    if constexpr (!Fine) {
        auto c = [](int k) { return V(kAtanA11_32f[k]); };
        P = (c(3) * q + c(1)) * s + (c(2) * q + c(0));
    } else {
        auto c = [](int k) { return V(kAtanA21_32f[k]); };
        const V E = (((c(8) * q + c(6)) * q + c(4)) * q + c(2)) * q + c(0);
        const V O = ((c(7) * q + c(5)) * q + c(3)) * q + c(1);
        P = O * s + E;
    }
    return P * t + b;
}

}  // namespace invtrig
}  // namespace vyr

#endif
