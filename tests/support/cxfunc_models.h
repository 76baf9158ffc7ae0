// Independent scalar models of the complex Sqrt, Pow and inverse-function
// methods, for tests that compare the library bit for bit.
//
// The double and single vector paths (the complex square roots) are
// transcribed one IEEE operation per step, in the order of their formulas,
// the reciprocal-square-root estimate taken from the processor's own
// instruction.  The extended-precision kernels are modelled in their outer
// steps (screens, special tables, routing between regions, the formula of
// each region and the final combination) on long double, the x87 extended
// format; the real primitives inside them (logarithm, arctangent, square
// root, ...) are taken from MPFR at 64 bits, correctly rounded.  Their
// result then agrees with the library's last extended bits only to a few
// units, so each rounded part carries a flag that says whether the model's
// extended value lies far enough from a rounding boundary for the double
// (or single) bits to be certain.
//
// Every model expects the x87 control word at 64-bit precision with
// rounding to nearest and MXCSR at its default (see ModelFpScope).
#ifndef VYRTEST_CXFUNC_MODELS_H
#define VYRTEST_CXFUNC_MODELS_H

#include <stdint.h>

#include <string>

#include "vyrmtk4.h"

namespace vyrtest {
namespace cxmodel {

// x87 at 64-bit precision, round to nearest; MXCSR at its default.
class ModelFpScope {
public:
    ModelFpScope();
    ~ModelFpScope();
private:
    uint16_t cw_;
    uint32_t csr_;
};

// One part of an expected result.  When `sure` is false the model cannot
// tell the rounded bits (its extended value is within `tol` of a halfway
// point) and the part is not compared.
struct Part {
    double v = 0;
    bool sure = true;
};
struct Expect64 {
    Part re, im;
};
struct Expect32 {
    float re = 0, im = 0;
    bool sure = true;
};

// An extended value rounded to double, `sure` when its distance to the
// nearest halfway point between doubles exceeds tol units of the double's
// last place.
Part roundExt(long double v, double tol);

// Compares one part: equal bits, or both NaN with the same payload and
// quiet bit (the sign of a NaN is not compared).
bool samePart(double got, double want);
bool samePart(float got, float want);

// ---------------------------------------------------------------- Sqrt
// Single-complex vector entries: the screen (false when the element goes
// to the exact path) and the vector formulas.  acc is 21 (A11 and A21) or
// 24.
bool sqrt32Accepted(int acc, Vyr32fc z);
Vyr32fc sqrt32Vector(int acc, Vyr32fc z);
// The exact path: the extended kernel on the widened parts, narrowed.
Expect32 sqrt32Exact(Vyr32fc z);
// What an entry gives for one element (screen, then one of the two).
Expect32 sqrt32Entry(int acc, Vyr32fc z);
// The extended kernel on double parts, before narrowing.
Expect64 sqrtKernel(double x, double y, double tol);

// Double-complex element routine of A26 and A50, and the vector method of
// A53 (special elements by the bit-select table).
Vyr64fc sqrt64Elem(Vyr64fc z);
Vyr64fc sqrt64Vector(Vyr64fc z);

// ---------------------------------------------------------------- Pow
// The kernel's logarithm and exponential, then the power through them.
Expect64 cplxLnModel(double x, double y);
Expect64 cplxExpModel(double x, double y);
// a^b; `sure` parts only where the logarithm step was sure.
Expect64 cplxPowModel(Vyr64fc a, Vyr64fc b);
Expect32 cplxPowModel32(Vyr32fc a, Vyr32fc b);

// ---------------------------------------------------------------- inverses
enum class Inv { Acos, Acosh, Asin, Asinh, Atan, Atanh };
const char* invName(Inv f);
Expect64 inverseModel(Inv f, Vyr64fc z);
Expect32 inverseModel32(Inv f, Vyr32fc z);

}  // namespace cxmodel
}  // namespace vyrtest

#endif
