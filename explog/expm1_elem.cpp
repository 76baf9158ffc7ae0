// The element routine of Expm1: every element the vector paths leave (those
// of a marked block or tail, and all of the 53-bit double variant).
//
// By ranges of |x|:
//   below 2^-57             x itself (e^x - 1 = x + x^2/2 rounds to x)
//   below 2^-8              x + x^2/2 + ... by a short series, no reduction
//   up to 86.64 (and x below 40.2) 2^m (hi + lo)(u + Q) - 1, with the 1 taken
//                           off where the sum stays exact
//   x from 40.2 up          the 1 is below half an ulp: 2^m (hi + lo)(u + Q)
//   x from 86.64 up         the same, scaled in two steps so 2^1024 stays
//                           finite, up to the overflow limit
//   x below -86.64          -1 (e^x is below half an ulp of 1)
#include "explog/expm1_common.h"

namespace vyr {
namespace expm1 {
namespace {

constexpr double TwoM1000 = f64c(0x0170000000000000);  // 2^-1000
constexpr double Two1000 = f64c(0x7E70000000000000);   // 2^1000
constexpr double Two512 = f64c(0x5FF0000000000000);    // 2^512
constexpr uint32_t kOverflowHigh = 0x40862E42;  // 709.782712893384 = 0x40862E42FEFA39EF
constexpr uint32_t kOverflowLow = 0xFEFA39EF;

}  // namespace

double expm1Elem_64f(double x, int32_t* status) {
    const uint32_t hx = highWord(x);
    const uint32_t ahx = hx & 0x7FFFFFFFu;
    *status = vyrOk;

    if (ahx >= 0x4055A92D) {  // |x| >= 86.64337158203125, infinities, NaN
        if (ahx >= 0x7FF00000) {
            if (ahx == 0x7FF00000 && lowWord(x) == 0) return hx >> 31 ? MinusOne : x;  // -inf, +inf
            return x;  // NaN
        }
        if (hx >> 31)  // e^x vanishes beside 1; the sum raises inexact
            return opaque(MinusOne) + opaque(TwoM1000);
        if (hx < kOverflowHigh || (hx == kOverflowHigh && lowWord(x) <= kOverflowLow)) {
            Reduced d = reduce(x);
            double y = (d.hi * d.Q + d.lo * (d.u + d.Q)) + d.u * d.hi;
            return (y * pow2(d.m - 512)) * Two512;  // m may be 1024
        }
        *status = vyrWarnOverflow;
        double t = opaque(Two1000);
        return opaque(t * t);  // +inf, raising overflow and inexact
    }

    if (int32_t(hx) > 0x404419EC) {  // x >= 40.202545166015625
        Reduced d = reduce(x);
        return ((d.hi * d.Q + d.lo * (d.u + d.Q)) + d.u * d.hi) * pow2(d.m);
    }

    if (ahx < 0x3F700000) {      // |x| < 2^-8
        if (ahx < 0x3C600000) {  // |x| < 2^-57
            if ((bitsOf(x) & 0x7FFFFFFFFFFFFFFFull) == 0) return x;
            double t = opaque(TwoM1000);
            return x + opaque(t * t);  // x, raising underflow and inexact
        }
        double z = x * x;
        return (((c6 * z + c4) * z + (c5 * z + c3) * x) * z + Half * z) + x;
    }

    Reduced d = reduce(x);
    double H = (d.u * d.hi) * pow2(d.m);  // exact
    double L = (d.hi * d.Q + d.lo * (d.u + d.Q)) * pow2(d.m);
    if (ahx >= 0x4042388E && ahx <= 0x404586F1)  // |x| in [36.44, 43.05)
        return H + (L - One);
    double H1 = H - One;
    return H1 + (L - ((H1 + One) - H));  // the last term carries H1's rounding error
}

}  // namespace expm1
}  // namespace vyr
