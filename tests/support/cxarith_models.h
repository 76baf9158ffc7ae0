// Scalar models of the complex arithmetic methods, written step by step
// from the method descriptions and independent of the library's kernels:
// the tests compare the library's bits with them where a near miss of the
// method (another rounding, another order, another threshold) would give
// different bits.  Each model runs under the MXCSR and x87 control word in
// force, which the caller sets.
#ifndef VYRTEST_CXARITH_MODELS_H
#define VYRTEST_CXARITH_MODELS_H

#include <stdint.h>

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
