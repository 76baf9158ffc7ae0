// Decimal logarithm of single and double complex numbers, element by element
// through the extended kernel; the three accuracies of a type are one entry.
#include "complex_func/cplx_log10.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

VYR_IMPL(Log10_64fc)(const Vyr64fc* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::thinUnary_64fc<vyr::cplxLog10>(pSrc, pDst, len); }
VYR_IMPL(Log10_32fc)(const Vyr32fc* pSrc, Vyr32fc* pDst, int32_t len) { return vyr::thinUnary_32fc<vyr::cplxLog10>(pSrc, pDst, len); }
