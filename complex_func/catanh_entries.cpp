// Complex inverse hyperbolic tangent entries of both element types.
#include "complex_func/catan.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

VYR_IMPL(Atanh_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxAtanh>(pSrc, pDst, len); }
VYR_IMPL(Atanh_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxAtanh>(pSrc, pDst, len); }
