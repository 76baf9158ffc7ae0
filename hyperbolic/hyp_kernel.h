// What the guarded block frame reads from a hyperbolic kernel of one source
// and one result array: element types, the block of one 256-bit vector (8
// singles or 4 doubles), the table type and the frame's shape, and for the
// slow-path kernels how their statuses reach the report hook.
#ifndef VYR_HYPERBOLIC_HYP_KERNEL_H
#define VYR_HYPERBOLIC_HYP_KERNEL_H

#include <type_traits>

#include "kernel/frame_guarded.h"

namespace vyr {
namespace hyp {

template <class T, class Tab, GuardedShape Shape>
struct UnaryKernel {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    using TS = T;
    using TD = T;
    static constexpr int NS = 1, ND = 1, B = std::is_same_v<T, float> ? 8 : 4;
    using V = std::conditional_t<std::is_same_v<T, float>, F32x8, F64x4>;
    using Table = Tab;
    static constexpr GuardedShape shape = Shape;
};

// A slow-path kernel whose blocks may report the statuses S, in the order a
// block reports them; with none, the frame still reads one row (vyrOk).
template <class T, class Tab, bool ViaAdapter, VyrStatus... S>
struct SlowPathKernel : UnaryKernel<T, Tab, GuardedShape::SlowPath> {
    static constexpr bool kViaAdapter = ViaAdapter;
    static constexpr int kStatusCount = int(sizeof...(S));
    static constexpr VyrStatus kStatuses[sizeof...(S) ? sizeof...(S) : 1] = {S...};
};

}  // namespace hyp
}  // namespace vyr

#endif
