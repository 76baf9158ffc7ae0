// The complex power a^b = e^(b ln a), element by element through the
// double-complex logarithm and exponential kernels.  The array element is
// the base, the second operand (array or scalar) the exponent.  No base or
// exponent is screened: zeros, infinities and NaNs of either operand come
// out of the logarithm, the product and the exponential as they are.
#include "complex_func/cpow.h"

#include <immintrin.h>

#include "complex_func/cfunc_bits.h"

#include "complex_func/cplx_kernels.h"
#include "complex_func/thin_entry.h"
#include "kernel/frame.h"

namespace vyr {

namespace {

// A product that meets the subnormal range: an operand subnormal, or a
// product of two nonzero finite operands below the smallest normal.
inline bool tinyProduct(double u, double v, double p) {
    using namespace cbits;
    if (isSubnormal(u) || isSubnormal(v)) return true;
    return !isZero(u) && !isZero(v) && isFinite(u) && isFinite(v) && expField(p) == 0;
}

// Which operand leads each product b.part * L.part, so that the NaN that
// comes back from two NaN operands (the leading one) is fixed per entry.
enum PowOrder {
    kPowMixed,     // b.re leads its products, L leads those with b.im
    kPowBLeads,    // b leads every product
    kPowLnLeads,   // L leads every product
};

template <int Order>
VYR_INLINE double prod(double bPart, double lPart, bool bIsRe) {
    const bool bFirst = Order == kPowBLeads || (Order == kPowMixed && bIsRe);
    return bFirst ? fp::mul(bPart, lPart) : fp::mul(lPart, bPart);
}

// b ln a, then e^(b ln a).  In SSE double precision under the caller's
// MXCSR, each product rounded to double before the sum; the products with
// b.re lead in the sums.
//
// NearestW (the double-complex entries): e^w magnifies an error of w by
// |w| and, where a part of e^w is small against the modulus, by far more,
// so the two roundings of w taken toward one side by a caller's directed
// mode cost up to thousands of units of the last place where rounding to
// nearest costs one.  Under a directed mode w is therefore rounded to
// nearest (the x87 steps round to nearest anyway), and the caller's
// rounding is back before the exponential; the flags raised on the way
// stay raised.  Under rounding to nearest nothing changes.  The
// single-complex entries narrow a double result, which hides the error of
// w: they keep the caller's rounding throughout.
template <int Order, bool NearestW>
VYR_INLINE Vyr64fc powKernel(Vyr64fc a, Vyr64fc b) {
    const Vyr64fc L = cplxLn(a);
    const uint32_t rc = NearestW ? _mm_getcsr() & 0x6000u : 0u;
    if (rc != 0) _mm_setcsr(_mm_getcsr() & ~0x6000u);
    const double rr = prod<Order>(b.re, L.re, true), ri = prod<Order>(b.re, L.im, true);
    const double ii = prod<Order>(b.im, L.im, false), ir = prod<Order>(b.im, L.re, false);
    double wr = fp::sub(rr, ii), wi = fp::add(ri, ir);
    if (tinyProduct(b.re, L.re, rr) || tinyProduct(b.im, L.im, ii) || tinyProduct(b.re, L.im, ri) ||
        tinyProduct(b.im, L.re, ir)) {
        // A caller's flush-to-zero or denormals-are-zero would take a tiny
        // product or sum (or a subnormal part of the logarithm, as arg z of
        // a base near the real axis at the top of the range) as zero, and
        // the exponential would then lose an infinite or finite part.  The
        // exponent is formed again with both off, under the caller's
        // rounding; without FTZ and DAZ nothing changes.
        const uint32_t csr = _mm_getcsr();
        if (csr & 0x8040u) {
            _mm_setcsr(csr & ~0x8040u);
            wr = fp::sub(prod<Order>(b.re, L.re, true), prod<Order>(b.im, L.im, false));
            wi = fp::add(prod<Order>(b.re, L.im, true), prod<Order>(b.im, L.re, false));
            // The caller's modes back; the denormal-operand flag that the
            // second pass alone raises is dropped again.
            _mm_setcsr((_mm_getcsr() & ~0x8042u) | (csr & 0x8042u));
        }
    }
    if (rc != 0) _mm_setcsr(_mm_getcsr() | rc);
    return cplxExp({wr, wi});
}

Vyr64fc powBLeads(Vyr64fc a, Vyr64fc b) { return powKernel<kPowBLeads, false>(a, b); }
Vyr64fc powLnLeads(Vyr64fc a, Vyr64fc b) { return powKernel<kPowLnLeads, true>(a, b); }

}  // namespace

Vyr64fc cplxPow(Vyr64fc a, Vyr64fc b) { return powKernel<kPowMixed, true>(a, b); }

}  // namespace vyr

VYR_IMPL(Pow_32fc)(const Vyr32fc* pSrc1, const Vyr32fc* pSrc2, Vyr32fc* pDst, int32_t len) {
    return vyr::thinBinary_32fc<vyr::powBLeads>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Pow_64fc)(const Vyr64fc* pSrc1, const Vyr64fc* pSrc2, Vyr64fc* pDst, int32_t len) {
    return vyr::thinBinary_64fc<vyr::cplxPow>(pSrc1, pSrc2, pDst, len);
}
VYR_IMPL(Powx_32fc)(const Vyr32fc* pSrc, Vyr32fc val, Vyr32fc* pDst, int32_t len) {
    return vyr::thinScalar_32fc<vyr::powBLeads>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_64fc)(const Vyr64fc* pSrc, Vyr64fc val, Vyr64fc* pDst, int32_t len) {
    return vyr::thinScalar_64fc<vyr::powLnLeads>(pSrc, val, pDst, len);
}
