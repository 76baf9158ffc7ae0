// Complex arc cosine and inverse hyperbolic cosine of one double complex,
// and the inverse-cosine core they share with the inverse hyperbolic sine.
// x87 arithmetic under the control word the entries set.
#ifndef VYR_CFUNC_CACOS_H
#define VYR_CFUNC_CACOS_H

#include "vyr_types.h"

namespace vyr {

// For X >= 0 and Y > 0 finite: the distances R, S from X + iY to -1 and +1,
// A = (R + S)/2, T = S - (X - 1), and eta = acosh A computed without
// cancellation.
struct AcosCore {
    long double p, m, y2, r, s, a, t, eta;
};
AcosCore acosCore(double X, long double Y);

Vyr64fc cplxAcos(Vyr64fc z);
Vyr64fc cplxAcosh(Vyr64fc z);

}  // namespace vyr

#endif
