// The per-element routines of Pow: one power x^y with every IEEE special
// case, about one ulp of a double.  They decide the result and the status
// (0, or vyrWarnDomain for zero to a negative power and for a negative
// finite base to a finite non-integer power); the caller stores and reports.
#ifndef VYR_EXPLOG_POW_SPECIAL_H
#define VYR_EXPLOG_POW_SPECIAL_H

#include "vyr_types.h"

namespace vyr {
namespace powspec {

VyrStatus powSpecialElem_64f(const double* pBase, const double* pExponent, double* pResult);
VyrStatus powSpecialElem_32f(const float* pBase, const float* pExponent, float* pResult);

}  // namespace powspec
}  // namespace vyr

#endif
