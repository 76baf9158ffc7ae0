// The single-precision ErfcInv and CdfNormInv take subnormal arguments to
// their double tail kernels.  Under denormals-are-zero the widening must not
// turn such an argument into 0 (the kernel's table index would then come
// from a NaN and the call read far outside the table): the result is the
// one computed without DAZ.
#include <gtest/gtest.h>
#include <immintrin.h>
#include <string.h>

#include <vector>

#include "vyrmtk4.h"

namespace {

using Fn = VyrStatus (*)(const float*, float*, int32_t);

std::vector<uint32_t> run(Fn f, const std::vector<uint32_t>& in, uint32_t mxcsr, VyrStatus* st) {
    std::vector<float> x(in.size()), y(in.size());
    memcpy(x.data(), in.data(), 4 * in.size());
    const uint32_t saved = _mm_getcsr();
    _mm_setcsr(mxcsr);
    *st = f(x.data(), y.data(), int32_t(x.size()));
    _mm_setcsr(saved);
    std::vector<uint32_t> out(in.size());
    memcpy(out.data(), y.data(), 4 * in.size());
    return out;
}

TEST(InvErfTailsUnderDaz, SubnormalArgumentsGiveTheirResults) {
    const Fn fns[] = {vyrsErfcInv_32f_A11, vyrsErfcInv_32f_A21, vyrsErfcInv_32f_A24,
                      vyrsCdfNormInv_32f_A11, vyrsCdfNormInv_32f_A21, vyrsCdfNormInv_32f_A24};
    // Subnormals in a block of eight and alone in the tail.
    const std::vector<uint32_t> in = {1, 2, 0x12345, 0x7FFFFF, 0x400000, 0x00800000, 0x33000000, 3, 0x7FFFFE};
    for (Fn f : fns) {
        VyrStatus stPlain, stDaz;
        const auto plain = run(f, in, 0x1F80, &stPlain);
        const auto daz = run(f, in, 0x1F80 | 0x0040, &stDaz);
        EXPECT_EQ(stPlain, stDaz);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(plain[i], daz[i]) << "input " << std::hex << in[i];
    }
}

}  // namespace
