// Complex sine and cosine entries of both element types over the kernels
// that rotate the argument into the hyperbolic ones.
#include "complex_func/csinhcosh.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

VYR_IMPL(Sin_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxSin>(pSrc, pDst, len); }
VYR_IMPL(Sin_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxSin>(pSrc, pDst, len); }
VYR_IMPL(Cos_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxCos>(pSrc, pDst, len); }
VYR_IMPL(Cos_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxCos>(pSrc, pDst, len); }
