// The element routines of the square root: IEEE results for the special
// inputs, a domain report for negative ones, and the roots of the other
// positive numbers that reach them (subnormals) by a table seed refined in
// double precision.
#include "arith/sqrt_common.h"
#include "arith/sqrt_table.h"
#include "kernel/table_index.h"

namespace vyr::arith_sqrt {
namespace {

namespace elem {
const double kTwo200 = 0x1p200;
const double kZero = 0x0p0;
const double kHalf = 0x1p-1;
const double kParity[2] = {0x1p0, 0x1p1};  // 1.0, 2.0 by the exponent's parity
const double kSplit = 0x1.0000002p27;     // 134217729 = 2^27 + 1 (Dekker)
}  // namespace elem

// The default NaN, raising invalid.
VYR_INLINE double domainNaN() { return opaque(elem::kZero) / opaque(elem::kZero); }

// sqrt of a positive finite x, given as a double: v = m * 2^p with m in
// [1, 2), x = v * 2^(2q); y0 from the table approximates 1/sqrt(v); three
// coupled steps refine g -> sqrt(v) and h -> 1/(2 sqrt(v)); the residual
// v - g^2 is formed exactly from a Dekker split of g.  `single` selects the
// residual form of the single-precision routine.
template <bool single>
VYR_INLINE double rootCore(double x, int k0) {
    const uint64_t X = bitsOf(x);
    const int e = int((X >> 52) & 0x7FF) - 1023;
    const int p = e & 1;
    const int q = (e - p) / 2;
    const double m = f64bits((X & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double v = m * elem::kParity[p];
    const int j = int((X >> 44) & 0xFF) + 256 * p;
    const double y0 = sqrtSeedTable[checkedIndex<512>(j)];  // 8 fraction bits and the parity
    double h = elem::kHalf * y0;
    double g = v * y0;
    for (int k = 0; k < 3; ++k) {
        const double r = elem::kHalf - g * h;
        h = h + h * r;
        g = g + g * r;
    }
    const double c = elem::kSplit * g;
    const double hi = c - (c - g);
    const double lo = g - hi;
    double d;
    if constexpr (single) d = (v - lo * lo) + ((elem::kZero - hi) - 2.0 * lo) * hi;
    else d = ((v - hi * hi) - (hi * lo) * 2.0) - lo * lo;
    const double scale = f64bits(uint64_t(q - k0 + 1023) << 52);
    return (g + d * h) * scale;
}

}  // namespace

VyrStatus sqrtSpecialElem_32f(const float* px, float* pr) {
    const float x = *px;
    const uint32_t b = bitsOf(x);
    if ((b & 0x7F800000u) == 0x7F800000u) {
        if (b == 0xFF800000u) {  // -Inf
            *pr = float(domainNaN());
            return vyrWarnDomain;
        }
        *pr = x + x;  // +Inf, or a NaN made quiet
        return vyrOk;
    }
    if (x == 0.0f) {
        *pr = x;
        return vyrOk;
    }
    if (b & 0x80000000u) {
        *pr = float(domainNaN());
        return vyrWarnDomain;
    }
    double xd = double(x);
    int k0 = 0;
    if ((b & 0x7F800000u) == 0) {
        xd = xd * elem::kTwo200;
        k0 = 100;
    }
    *pr = float(rootCore<true>(xd, k0));
    return vyrOk;
}

VyrStatus sqrtSpecialElem_64f(const double* px, double* pr) {
    const double x = *px;
    const uint64_t b = bitsOf(x);
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
        if (b == 0xFFF0000000000000ull) {  // -Inf
            *pr = domainNaN();
            return vyrWarnDomain;
        }
        *pr = x + x;
        return vyrOk;
    }
    if (x == 0.0) {
        *pr = x;
        return vyrOk;
    }
    if (b >> 63) {
        *pr = domainNaN();
        return vyrWarnDomain;
    }
    double xs = x;
    int k0 = 0;
    if ((b & 0x7FF0000000000000ull) == 0) {
        xs = x * elem::kTwo200;
        k0 = 100;
    }
    *pr = rootCore<false>(xs, k0);
    return vyrOk;
}

}  // namespace vyr::arith_sqrt
