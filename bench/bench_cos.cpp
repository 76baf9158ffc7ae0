// The cosine against glibc's scalar loop, libmvec's AVX and AVX2 entry
// points and SLEEF's AVX variants, on the same inputs: ordinary arguments
// (|x| < 1e4, groups cos32 / cos64) and huge ones (|x| from 1e5 to 1e22,
// spread evenly over the exponents, groups cos32big / cos64big).
#include "bench_support.h"

namespace {

const bool kRegistered = [] {
    VYR_TRIG_GROUPS(cos, Cos, "cos32", "cos64", vyrbench::trigOrdinary());
    VYR_TRIG_GROUPS(cos, Cos, "cos32big", "cos64big", vyrbench::trigHuge());
    return true;
}();

}  // namespace
