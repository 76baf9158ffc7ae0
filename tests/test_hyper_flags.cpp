// The IEEE flags of Sinh, Cosh, Acosh and Asinh around the elements their
// screens hand on: an element the vector formula does not finish (near the
// overflow threshold, huge, infinite, NaN, exactly 1) sits among ordinary
// ones, in a block and in the tail, and the call raises only what that
// element's own result earns (overflow with status 12 past the threshold,
// nothing else).  The formula on such a lane used to overflow, or form
// Inf - Inf, on a value whose result is then replaced.
#include <math.h>

#include <limits>
#include <vector>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

constexpr uint32_t kTrapFlags = kInvalid | kDivZero | kOverflow | kUnderflow;

template <class T>
struct Case {
    const char* name;
    VyrStatus (*fn)(const T*, T*, int32_t);
    T ordinary;  // raises none of the four flags
    T x;
    uint32_t flags;
    VyrStatus status;
};

template <class T>
void check(const Case<T>& c) {
    MxcsrScope scope(kDefaultMxcsr);
    constexpr int32_t kLen = 37;  // whole blocks of 8 and 16, then a tail of 5
    for (int32_t at : {3, kLen - 2}) {
        std::vector<T> in(kLen, c.ordinary), out(kLen);
        in[at] = c.x;
        clearMxcsrFlags();
        const VyrStatus st = c.fn(in.data(), out.data(), kLen);
        const uint32_t got = mxcsrFlags() & kTrapFlags;
        EXPECT_EQ(st, c.status) << c.name << " x = " << c.x << " at " << at;
        EXPECT_EQ(got, c.flags) << c.name << " x = " << c.x << " at " << at;
    }
}

#define VYR_SC32(F, A)                                                                  \
    {#F " 32f " #A, vyrs##F##_32f_##A, 1.5f, 88.72f, 0, vyrOk},                         \
        {#F " 32f " #A, vyrs##F##_32f_##A, 1.5f, -89.41f, 0, vyrOk},                    \
        {#F " 32f " #A, vyrs##F##_32f_##A, 1.5f, kInf32, 0, vyrOk},                     \
        {#F " 32f " #A, vyrs##F##_32f_##A, 1.5f, kNan32, 0, vyrOk},                     \
        {#F " 32f " #A, vyrs##F##_32f_##A, 1.5f, 89.5f, kOverflow, vyrWarnOverflow}
#define VYR_SC64(F, A)                                                                  \
    {#F " 64f " #A, vyrs##F##_64f_##A, 1.5, 709.78, 0, vyrOk},                          \
        {#F " 64f " #A, vyrs##F##_64f_##A, 1.5, -710.4705, 0, vyrOk},                   \
        {#F " 64f " #A, vyrs##F##_64f_##A, 1.5, kInf64, 0, vyrOk},                      \
        {#F " 64f " #A, vyrs##F##_64f_##A, 1.5, kNan64, 0, vyrOk},                      \
        {#F " 64f " #A, vyrs##F##_64f_##A, 1.5, 711.0, kOverflow, vyrWarnOverflow}

TEST(HyperFlags, SinhCoshNearTheThreshold) {
    const Case<float> k32[] = {VYR_SC32(Sinh, A11), VYR_SC32(Sinh, A21), VYR_SC32(Sinh, A24),
                               VYR_SC32(Cosh, A11), VYR_SC32(Cosh, A21), VYR_SC32(Cosh, A24)};
    const Case<double> k64[] = {VYR_SC64(Sinh, A26), VYR_SC64(Sinh, A50), VYR_SC64(Sinh, A53),
                                VYR_SC64(Cosh, A26), VYR_SC64(Cosh, A50), VYR_SC64(Cosh, A53)};
    for (const auto& c : k32) check(c);
    for (const auto& c : k64) check(c);
}

#define VYR_ACOSH32(A)                                                                  \
    {"Acosh 32f " #A, vyrsAcosh_32f_##A, 2.0f, 1.0f, 0, vyrOk},                         \
        {"Acosh 32f " #A, vyrsAcosh_32f_##A, 2.0f, 40960.0f, 0, vyrOk},                 \
        {"Acosh 32f " #A, vyrsAcosh_32f_##A, 2.0f, 1.2e8f, 0, vyrOk},                   \
        {"Acosh 32f " #A, vyrsAcosh_32f_##A, 2.0f, kInf32, 0, vyrOk},                   \
        {"Acosh 32f " #A, vyrsAcosh_32f_##A, 2.0f, 0.5f, kInvalid, vyrWarnDomain}
#define VYR_ASINH32(A)                                                                  \
    {"Asinh 32f " #A, vyrsAsinh_32f_##A, 2.0f, 1536.0f, 0, vyrOk},                      \
        {"Asinh 32f " #A, vyrsAsinh_32f_##A, 2.0f, -655360.0f, 0, vyrOk},               \
        {"Asinh 32f " #A, vyrsAsinh_32f_##A, 2.0f, -kInf32, 0, vyrOk},                  \
        {"Asinh 32f " #A, vyrsAsinh_32f_##A, 2.0f, kNan32, 0, vyrOk}

// Past 2^64 A11 and A21 hand the element to their slow path.  (A24 takes
// ln x + ln 2 by a select after forming x^2 on every lane of its float
// path, which overflows from about 1.8e19 on: that is its method.)
#define VYR_HUGE32(F, A)                                                                \
    {#F " 32f " #A, vyrs##F##_32f_##A, 2.0f, 1e30f, 0, vyrOk},                          \
        {#F " 32f " #A, vyrs##F##_32f_##A, 2.0f, 3e38f, 0, vyrOk}

TEST(HyperFlags, InverseFunctionsOnLargeAndEdgeValues) {
    const Case<float> k32[] = {VYR_ACOSH32(A11), VYR_ACOSH32(A21), VYR_ACOSH32(A24),
                               VYR_ASINH32(A11), VYR_ASINH32(A21), VYR_ASINH32(A24),
                               VYR_HUGE32(Acosh, A11), VYR_HUGE32(Acosh, A21),
                               VYR_HUGE32(Asinh, A11), VYR_HUGE32(Asinh, A21)};
    for (const auto& c : k32) check(c);
}

}  // namespace
