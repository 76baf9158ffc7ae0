// The complex power a^b = e^(b ln a), element by element through the
// double-complex logarithm and exponential kernels.  The array element is
// the base, the second operand (array or scalar) the exponent.  No base or
// exponent is screened: zeros, infinities and NaNs of either operand come
// out of the logarithm, the product and the exponential as they are.
#include "complex_func/cpow.h"

#include "complex_func/cplx_kernels.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {

Vyr64fc cplxPow(Vyr64fc a, Vyr64fc b) {
    const Vyr64fc L = cplxLn(a);
    // Plain double arithmetic (SSE, no contraction): each product rounded
    // to double under the caller's MXCSR before the sum.
    const double rr = b.re * L.re, ii = b.im * L.im;
    const double ri = b.re * L.im, ir = b.im * L.re;
    return cplxExp({rr - ii, ri + ir});
}

}  // namespace vyr

VYR_IMPL(Pow_32fc)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::thinBinary_32fc<vyr::cplxPow>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_64fc)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::thinBinary_64fc<vyr::cplxPow>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Powx_32fc)(const Vyr32fc* pSrc, Vyr32fc val, Vyr32fc* pDst, int32_t len) {
    return vyr::thinScalar_32fc<vyr::cplxPow>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_64fc)(const Vyr64fc* pSrc, Vyr64fc val, Vyr64fc* pDst, int32_t len) {
    return vyr::thinScalar_64fc<vyr::cplxPow>(pSrc, val, pDst, len);
}
