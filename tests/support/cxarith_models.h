// Scalar models of the complex arithmetic methods, written step by step
// from the method descriptions and independent of the library's kernels:
// the tests compare the library's bits with them where a near miss of the
// method (another rounding, another order, another threshold) would give
// different bits.  Each model runs under the MXCSR and x87 control word in
// force, which the caller sets.
#ifndef VYRTEST_CXARITH_MODELS_H
#define VYRTEST_CXARITH_MODELS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "vyr_types.h"

namespace vyrtest::cxmodel {

// ---- division
// The plain formula in single precision, every operation rounded to single:
// d = br br + bi bi, q = 1/d, ((ar br + ai bi) q, (ai br - ar bi) q).
Vyr32fc divFormula32(Vyr32fc a, Vyr32fc b);
// The plain formula in double; in a block -ar is ar with its sign flipped,
// as a leftover element it is 0 - ar.
Vyr64fc divFormula64(Vyr64fc a, Vyr64fc b, bool leftover);
// The recomputation of an element the formula loses: the same operations on
// the parts widened to double (single), or in extended precision (double).
Vyr32fc divWide32(Vyr32fc a, Vyr32fc b);
Vyr64fc divWide64(Vyr64fc a, Vyr64fc b, bool leftover);
// Whether the formula itself loses the quotient of an element with finite
// parts and a nonzero divisor: an intermediate overflows, d or 1/d is
// subnormal or zero, a result part is not finite, or a product of nonzero
// factors underflows while both numerators are below 2^-100 (2^-960).
bool divFormulaFails32(Vyr32fc a, Vyr32fc b);
bool divFormulaFails64(Vyr64fc a, Vyr64fc b, bool leftover);

}  // namespace vyrtest::cxmodel

#endif

namespace vyrtest::cxmodel {

// ---- magnitude, double precision: one call over z (blocks of four with
// their screen, the rest element by element), the result array.
std::vector<double> abs64(const std::vector<Vyr64fc>& z);

// ---- argument, double precision: one call of the 26/50-bit method
// (blocks of eight, batched reciprocal, degree 43) or of the 53-bit one
// (five intervals, no division), under the x87 control word in force for
// the 26/50-bit fallback.
std::vector<double> arg64Batched(const std::vector<Vyr64fc>& z);
std::vector<double> arg64A53(const std::vector<Vyr64fc>& z);

// ---- subtraction over reals as the method orders its reads and writes:
// n reals of a minus b into d, any of them overlapping, following the
// peel, the vector steps (groups of four reals read, then written) and the
// rest.  vectorReals is 8 (single) or 16 (double).
void subOrdered(const float* a, const float* b, float* d, size_t n);
void subOrdered(const double* a, const double* b, double* d, size_t n);

}  // namespace vyrtest::cxmodel

namespace vyrtest::cxmodel {
// ---- argument, single precision: one call of each level (blocks of eight
// with the level's screen, leftover elements one at a time; A24 in chunks
// of 128 and two passes), the x87 fallback under the control word in force.
std::vector<float> arg32A11(const std::vector<Vyr32fc>& z);
std::vector<float> arg32A21(const std::vector<Vyr32fc>& z);
std::vector<float> arg32A24(const std::vector<Vyr32fc>& z);
}  // namespace vyrtest::cxmodel

namespace vyrtest::cxmodel {
// ---- magnitude, single precision: one call over z (blocks of eight with
// their screen, the rest element by element; the x87 fallback under the
// control word in force).
std::vector<float> abs32(const std::vector<Vyr32fc>& z);
}  // namespace vyrtest::cxmodel
