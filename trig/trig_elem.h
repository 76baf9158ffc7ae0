// Scalar element routines of the sine and cosine families: the result and
// status of one element that a vector entry has set aside (an infinity, a
// NaN, or an argument beyond the entry's fast range).
//
// Each takes the address of the input element and of the result slot(s)
// (sine first for the joint routines) and returns a status: 19
// (vyrWarnDomain) for an infinite argument, 0 otherwise.  The caller
// stores, reports and reads back.
#ifndef VYR_TRIG_ELEM_H
#define VYR_TRIG_ELEM_H

#include <immintrin.h>

#include "vyr_types.h"

namespace vyr {

// Infinity: the default NaN (x*0, raises invalid), status 19.  NaN: x*x, the
// same NaN made quiet, status 0.  Finite: status 0, the slot untouched.
VyrStatus trigSpecialElem_32f(const float* x, float* r);
VyrStatus trigSpecialElem_64f(const double* x, double* r);

// Sine and cosine of any double through a reduction to a multiple of pi/32
// and a 64-point table (arguments of 2^17 and above are first reduced
// modulo pi/2).  Callers pass infinities, NaNs and |x| above 2^23.
VyrStatus sinCosElem_64f(const double* x, double* s, double* c);
// The same in double for one single, each result rounded to single once.
// Callers pass infinities, NaNs and |x| above 10000.
VyrStatus sinCosElem_32f(const float* x, float* s, float* c);
// sinCosElem_32f on four (eight) elements at once for finite x with
// |x| > 10000: each lane through the same operations as the routine alone
// (the reduction regime by regime, the inner reduction, the two rows), so
// the same bits and flags.
void sinCosElem4_32f(const float* x, float* s, float* c);
void sinCosElem8_32f(const float* x, float* s, float* c);
// The same on the eight lanes of a vector, each lane finite with
// |x| > 10000; the results as vectors.
void sinCosElemBlock_32f(__m256 x, __m256* s, __m256* c);
// Sine alone, with its own reconstruction order.  Callers pass infinities,
// NaNs and |x| above 2^24.
VyrStatus sinElem_64f(const double* x, double* s);

// sinCosElem_64f, sinElem_64f and cosElem_64f on the eight lanes of x[0],
// x[1], each lane finite with |x| >= 2^17: every lane through the routine's
// operations (the reduction regime by regime), so the same bits and flags.
void sinCosElemLanes_64f(const __m256d* x, __m256d* s, __m256d* c);
void sinElemLanes_64f(const __m256d* x, __m256d* s);
void cosElemLanes_64f(const __m256d* x, __m256d* r);

// Cosine of an infinity or of a finite double of magnitude 2^17 or more
// (the 26-bit cosine's flagged lanes): the sine's method at the point a
// quarter turn further.
VyrStatus cosElem_64f(const double* x, double* r);

}  // namespace vyr

#endif
