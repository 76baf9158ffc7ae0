// Complex tangent entries of both element types over the kernel that
// rotates the argument into the hyperbolic tangent.
#include "complex_func/ctan.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

VYR_IMPL(Tan_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxTan>(pSrc, pDst, len); }
VYR_IMPL(Tan_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxTan>(pSrc, pDst, len); }
