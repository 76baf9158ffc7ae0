// The per-element routines of the arc sine and arc cosine: the elements
// their screens set aside are exactly +1, -1, the finite values of
// magnitude above 1 and the infinities (|x| >= 1, ordered).  +-1 get the
// edge values, everything else the default NaN with a domain warning.
//
// Every operation runs at run time in the caller's rounding mode: the
// divisions raise invalid themselves, and pi or pi/2 is the sum of its two
// double parts as the mode rounds it.
#ifndef VYR_INVTRIG_ASIN_ACOS_ELEM_H
#define VYR_INVTRIG_ASIN_ACOS_ELEM_H

#include "invtrig/invtrig_common.h"
#include "kernel/status.h"

namespace vyr {
namespace invtrig {

// pi and pi/2 as nearest double plus the remainder rounded to double.
constexpr double kPiHi = f64c(0x400921FB54442D18);      // 3.141592653589793
constexpr double kPiLo = f64c(0x3CA1A62633145C07);      // 1.2246467991473532e-16
constexpr double kPiOver2Hi = f64c(0x3FF921FB54442D18);  // 1.5707963267948966
constexpr double kPiOver2Lo = f64c(0x3C91A62633145C07);  // 6.123233995736766e-17

template <class T>
VYR_INLINE T defaultNaN() {
    return opaque(T(0)) / opaque(T(0));  // 0/0: the default NaN, raises invalid
}
template <class T>
VYR_INLINE bool isInfOrNaN(T x);
template <>
VYR_INLINE bool isInfOrNaN<float>(float x) { return (bitsOf(x) & 0x7F800000u) == 0x7F800000u; }
template <>
VYR_INLINE bool isInfOrNaN<double>(double x) { return (bitsOf(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }

template <class T>
VYR_INLINE VyrStatus acosElem(const T* px, T* pr) {
    const T x = *px;
    if (isInfOrNaN(x)) {
        *pr = opaque(x) / opaque(x);  // Inf/Inf: the default NaN
        return vyrWarnDomain;
    }
    const double X = double(x);  // exact
    if (X == 1.0) {
        *pr = T(0);
        return vyrOk;
    }
    if (X == -1.0) {
        *pr = T(opaque(kPiHi) + kPiLo);
        return vyrOk;
    }
    *pr = defaultNaN<T>();
    return vyrWarnDomain;
}

template <class T>
VYR_INLINE VyrStatus asinElem(const T* px, T* pr) {
    const T x = *px;
    if (isInfOrNaN(x)) {
        *pr = opaque(x) / opaque(x);
        return vyrWarnDomain;
    }
    const double X = double(x);
    if (X > 1.0 || X < -1.0) {
        *pr = defaultNaN<T>();
        return vyrWarnDomain;
    }
    const double h = opaque(kPiOver2Hi) + kPiOver2Lo;
    *pr = T(X < 0 ? -h : h);
    return vyrOk;
}

VYR_INLINE VyrStatus acosElem_32f(const float* x, float* r) { return acosElem<float>(x, r); }
VYR_INLINE VyrStatus asinElem_32f(const float* x, float* r) { return asinElem<float>(x, r); }
VYR_INLINE VyrStatus acosElem_64f(const double* x, double* r) { return acosElem<double>(x, r); }
VYR_INLINE VyrStatus asinElem_64f(const double* x, double* r) { return asinElem<double>(x, r); }

}  // namespace invtrig
}  // namespace vyr

#endif
