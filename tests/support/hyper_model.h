// Scalar models of the hyperbolic methods, written step by step from their
// descriptions, one element at a time, independently of the library's
// vector code: the method-pin tests compare the library's bits with them
// over inputs chosen on each side of every screen bound, branch point and
// table boundary, and over random samples.
//
// Each model uses the library's fitted tables (those are checked against
// their given rows and for accuracy elsewhere) but carries its own copy of
// every constant the method fixes, so that a constant or a threshold
// changed in the library shows up as a difference.
#ifndef VYR_TESTS_SUPPORT_HYPER_MODEL_H
#define VYR_TESTS_SUPPORT_HYPER_MODEL_H

#include <stdint.h>
#include <string.h>

#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

namespace hypmodel {

// vyrsAsinh_32f_A21, one element (block and tail use the same thresholds).
float asinh32A21(float x);

// vyrsSinh_32f_A21 / vyrsCosh_32f_A21, ordinary (unflagged) elements only,
// and their screens.
float sinh32A21(float x);
float cosh32A21(float x);
bool sinh32A21Flagged(float x);
bool cosh32A21Flagged(float x);

// vyrsTanh_32f_A11 / A21 (one method), under the caller's MXCSR.
float tanh32A11(float x);

// vyrsTanh_64f_A26 / A50 (compensated = false) and A53 (true), under the
// caller's MXCSR; T is the variant's tanhPieceTable_64f.
double tanh64(double x, bool compensated, const double (*T)[16]);

// vyrsAtanh_64f_A53 over a whole array: pairs through the pipeline, a pair
// with a special element and an odd last element through the scalar path.
// Statuses are not modelled (the results only).
std::vector<double> atanh64A53(const std::vector<double>& x);

}  // namespace hypmodel

namespace hyptest {

// Runs fn over `in` as one array (blocks, then the tail) and compares every
// result's encoding with model(x).  Returns the number of differences and
// describes the first few in *what.
template <typename T, typename Fn, typename Model>
int bitDifferences(Fn fn, const std::vector<T>& in, Model model, std::string* what) {
    using U = typename std::conditional<sizeof(T) == 4, uint32_t, uint64_t>::type;
    std::vector<T> out(in.size());
    fn(in.data(), out.data(), int32_t(in.size()));
    int n = 0;
    std::ostringstream os;
    for (size_t i = 0; i < in.size(); ++i) {
        const T want = model(in[i]);
        U a, b, x;
        memcpy(&a, &out[i], sizeof a);
        memcpy(&b, &want, sizeof b);
        memcpy(&x, &in[i], sizeof x);
        if (a != b && n++ < 4)
            os << std::hex << " [" << std::dec << i << std::hex << "] x=0x" << x << " got 0x" << a << " want 0x" << b;
    }
    *what = os.str();
    return n;
}

// Every value of `pins` with both signs, then the others, interleaved so
// that special and ordinary elements share blocks.
template <typename T>
std::vector<T> mixed(const std::vector<T>& pins, const std::vector<T>& more) {
    std::vector<T> v;
    size_t k = 0;
    for (T p : pins) {
        v.push_back(p);
        v.push_back(-p);
        for (int r = 0; r < 5 && k < more.size(); ++r) v.push_back(more[k++]);
    }
    while (k < more.size()) v.push_back(more[k++]);
    v.push_back(pins.empty() ? T(1) : pins[0]);  // an odd count: a tail
    return v;
}

// A time limit for each test of a program, in seconds of the process's own
// processor time: a call that never returns (a loop that no longer
// advances) fails the test instead of hanging the suite.  Install once per
// program.
void installWatchdog(unsigned seconds);

}  // namespace hyptest

// The three accuracies of a real hyperbolic export as a table of variants
// (vyrtest::UnaryVariant) under the bounds every family holds them to: the
// lowest by its relative error (2^-11 for singles, 2^-26 for doubles), the
// middle within 4 ulp, the highest within 1 ulp.  `prefix` starts each name
// ("" or "Sinh "); `fn` is the export's name up to the accuracy suffix.
#define HYPTEST_ACCURACIES_32F(prefix, fn)                                                   \
    {                                                                                        \
        {prefix "A11", fn##_A11, 0, ldexp(1.0, -11)}, {prefix "A21", fn##_A21, 4.0, 0},      \
            {prefix "A24", fn##_A24, 1.0, 0},                                                \
    }
#define HYPTEST_ACCURACIES_64F(prefix, fn)                                                   \
    {                                                                                        \
        {prefix "A26", fn##_A26, 0, ldexp(1.0, -26)}, {prefix "A50", fn##_A50, 4.0, 0},      \
            {prefix "A53", fn##_A53, 1.0, 0},                                                \
    }

#endif
