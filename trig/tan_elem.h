// Scalar tangent routines: the per-element steps of the tangent entries.
//
// The argument (after a reduction modulo pi/2 when |x| >= 12800) is a
// multiple k of pi/32 plus an offset s; record (k + 16q) mod 32 of
// tanRecordTable_64f expands the tangent about k*pi/32 to degree 15.  Near
// the poles the record expands tan(x) + 1/(x - pi/2) and the routine
// subtracts the reciprocal of the distance to the pole, computed apart and
// split into an exact leading part and a correction.  Everything is carried
// in double-double arithmetic up to one final rounding.
#ifndef VYR_TRIG_TAN_ELEM_H
#define VYR_TRIG_TAN_ELEM_H

#include <stdint.h>

#include "vyr_types.h"

namespace vyr {

// tan of one element into *r: status 19 (vyrWarnDomain) for an infinity
// (result the default NaN), 0 otherwise.  The single routine works in
// double and rounds once.
VyrStatus tanElem_32f(const float* x, float* r);
VyrStatus tanElem_64f(const double* x, double* r);

// tanElem_32f on four elements at once for the case its vector callers meet
// most: finite x with |x| > 8256.  Each lane goes through the same
// operations as the scalar routine (reduction regime by regime, record,
// reciprocal, polynomial, final rounding), so it gets the same bits and
// raises the same flags; lanes outside a regime are given an argument of
// that regime, so the steps they do not need raise nothing new.
void tanElem4_32f(const float* x, float* r);
// The same on eight elements (two chains of four side by side).
void tanElem8_32f(const float* x, float* r);
// The same on n (1..16) such elements of one reduction regime, the regime
// of x[0] (below 12800, below 2^23, below 2^30, from 2^30), padded with the
// first: only that regime's steps run, on up to four chains of four lanes
// side by side.
void tanElemRegimeBatch_32f(const float* x, float* r, int n);

// The same method with the full reduction and another association of the
// terms; no status.
double tanCore_64f(double x);

// The element step of the 24-bit tangent of singles: pDst[i] = tan(pSrc[i]).
// An infinity is stored as the default NaN and reported here (context
// "sTan_HA"), and 19 is written to *pStatus; any other element is computed
// by tanCore_64f under 53-bit x87 precision and rounded to single by the x87.
void tanSpecialElem_32f(int32_t i, const float* pSrc, float* pDst, VyrStatus* pStatus);
// tanCore_64f on four lanes, each with the routine's operations in its
// order (the same bits and flags), for x that are normal singles widened.
void tanCore4_64f(const double* x, double* r);
// tanCore4_64f on n (1..16) such x of one reduction regime, the regime of
// x[0] (below 12800, below 2^23, below 2^30, from 2^30), padded with the
// first: only that regime's steps run, on up to four chains of four lanes.
// r may be x.
void tanCoreRegimeBatch_64f(const double* x, double* r, int n);
// tanSpecialElem_32f on n (1..16) normal (finite, nonzero, not subnormal)
// singles of one regime, which never report: tanCoreRegimeBatch_64f, then
// the x87 rounding of each under 53-bit precision; the same bits and flags
// as the element calls.
void tanSpecialRegimeBatch_32f(const float* x, float* r, int n);

}  // namespace vyr

#endif
