// Complex arc tangent entries of both element types over the kernel that
// rotates the argument into the inverse hyperbolic tangent.
#include "complex_func/catan.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

VYR_IMPL(Atan_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAtan>(pSrc, pDst, len); }
VYR_IMPL(Atan_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAtan>(pSrc, pDst, len); }
