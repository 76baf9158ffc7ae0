// Pieces shared by the quotient families (Div, Inv) of both types.
#ifndef VYR_ARITH_DIV_COMMON_H
#define VYR_ARITH_DIV_COMMON_H

#include "arith/elementwise_common.h"

namespace vyr::arith_div {

// Accuracy tags: each exported name instantiates its own kernel, so it has
// its own report context word even where two names compute the same thing.
struct A11 {};
struct A21 {};
struct A24 {};
struct A26 {};
struct A50 {};
struct A53 {};

using arith::runBinaryAs;
using arith::runUnaryAs;

// Flush-to-zero or denormals-are-zero in the caller's MXCSR.
VYR_INLINE bool subnormalsLost() { return arith::mxcsrHas(arith::kMxcsrFtz | arith::kMxcsrDaz); }

}  // namespace vyr::arith_div

#endif
