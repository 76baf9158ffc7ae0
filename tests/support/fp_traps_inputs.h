// Inputs of the floating-point exception test: every binade, the special
// values, the thresholds of the families with their neighbours and some
// random bit patterns, for real and complex elements, single or paired.
#ifndef VYRTEST_FP_TRAPS_INPUTS_H
#define VYRTEST_FP_TRAPS_INPUTS_H

#include <stddef.h>

#include <vector>

namespace vyrtest {
namespace traps {

// A list of inputs; input n is the bytes of its first operand (one real or
// complex element) and, for the shapes with two, of its second operand.
class Inputs {
public:
    size_t count() const { return n_; }
    const unsigned char* first(size_t n) const { return a_.data() + n * sa_; }
    const unsigned char* second(size_t n) const { return b_.data() + n * sb_; }

    size_t n_ = 0, sa_ = 0, sb_ = 0;
    std::vector<unsigned char> a_, b_;
};

// width 4 or 8 (single or double parts); complex elements or reals; with a
// second operand of the same type or without.
const Inputs& inputsFor(int width, bool complex, bool pair);

// The values behind them, in the type of the given width, as doubles
// (singles widen exactly; NaNs are given by their bits through inputsFor).
std::vector<double> thresholdValues();

}  // namespace traps
}  // namespace vyrtest

#endif
