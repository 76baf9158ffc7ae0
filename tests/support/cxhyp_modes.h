// The complex circular, hyperbolic and exponential functions under every
// caller MXCSR mode (four roundings, flush-to-zero and denormals-are-zero on
// and off) against MPC: each binade, the thresholds of the methods, tiny and
// huge parts.  A directed rounding may cost the last bits; it must not give
// a wrong class (a finite value for an overflow, a zero or an infinity for
// a normal result), a wrong sign, a tanh or tan part above 1 in magnitude
// where the true part is not, or an error above 16 times the level's bound.
#ifndef VYR_TESTS_CXHYP_MODES_H
#define VYR_TESTS_CXHYP_MODES_H

#include <mpc.h>

#include <string>
#include <vector>

#include "support/vyrtest.h"

namespace vyrtest {

using CxFn32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc*, int32_t);
using CxFn64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc*, int32_t);
using CisFn32 = VyrStatus (*)(const float*, Vyr32fc*, int32_t);
using CisFn64 = VyrStatus (*)(const double*, Vyr64fc*, int32_t);
using CxMpcFn = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

struct ModeExport32 { const char* name; CxFn32 fn; int bits; };
struct ModeExport64 { const char* name; CxFn64 fn; int bits; };
struct ModeCis32 { const char* name; CisFn32 fn; int bits; };
struct ModeCis64 { const char* name; CisFn64 fn; int bits; };

// Options of one family: its MPC function, whether a part whose true value
// is at most 1 in magnitude must stay so (tanh, tan), and landmark values of
// its methods that the inputs should straddle.
struct ModeFamily {
    const char* family;
    CxMpcFn ref;
    bool boundedByOne;
    std::vector<double> landmarks;
};

// Runs each export over the inputs in all 16 modes; one failure line per
// export and mode (the worst input) and a summary line per export with the
// worst error per rounding mode, in multiples of the level's bound.
void checkModes(const ModeFamily& fam, const std::vector<ModeExport32>& fns);
void checkModes(const ModeFamily& fam, const std::vector<ModeExport64>& fns);
void checkModes(const std::vector<double>& landmarks, const std::vector<ModeCis32>& fns);
void checkModes(const std::vector<double>& landmarks, const std::vector<ModeCis64>& fns);

}  // namespace vyrtest

#endif
