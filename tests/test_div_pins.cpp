// The real quotients and reciprocals against scalar models of their
// methods, bit for bit: the single-precision estimate screen on both sides
// of its bounds, the batch of four reciprocals per block of 16 with its
// exponent screen and its per-element tail, and the batch of eight of
// Inv_64f_A50 with its range bounds.  Lengths cover whole blocks and tails.
#include <cmath>
#include <vector>

#include "support/arith_models.h"
#include "support/explog_arith.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace am = vyrtest::arith_models;

namespace {

std::vector<float> around32(std::initializer_list<uint32_t> at, int n) {
    std::vector<float> v;
    for (uint32_t b : at)
        for (int k = -n; k <= n; ++k) v.push_back(f32(b + uint32_t(k)));
    return v;
}
std::vector<double> around64(std::initializer_list<uint64_t> at, int n) {
    std::vector<double> v;
    for (uint64_t b : at)
        for (int k = -n; k <= n; ++k) v.push_back(f64(b + uint64_t(int64_t(k))));
    return v;
}

template <class T>
void expectSame(const char* name, const std::vector<T>& got, const std::vector<T>& want,
                const std::vector<T>& divisors) {
    int bad = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (bits(got[i]) != bits(want[i]) && ++bad <= 5)
            ADD_FAILURE() << name << " element " << i << " divisor " << hex(divisors[i]) << ": got "
                          << hex(got[i]) << ", the method gives " << hex(want[i]);
    EXPECT_EQ(bad, 0) << name << ": results off the method among " << got.size();
}

TEST(DivPins, SingleEstimateMethodsAndTheirScreen) {
    // The screen keeps the divisors from 2^-126 to 1.999267578125 * 2^125
    // (0x7E7FE800) on the estimate; one step outside, the exact quotient.
    std::vector<float> y = around32({0x00800000u, 0x7E7FE800u, 0x3F800000u, 0x40000000u, 0x80800000u, 0xFE7FE800u}, 2);
    y = y + withRandomSigns(sampleBits(0x1p-126f, 0x1p125f, 4000, 41), 42);
    std::vector<float> x = sampleUniform(-3.0f, 3.0f, y.size(), 43);
    x[0] = 1.0f;
    struct Row { const char* name; BinaryFn<float> div; UnaryFn<float> inv; int acc; };
    const Row rows[] = {{"Div/Inv_32f_A11", vyrsDiv_32f_A11, vyrsInv_32f_A11, 11},
                        {"Div/Inv_32f_A21", vyrsDiv_32f_A21, vyrsInv_32f_A21, 21}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<float> q(y.size()), inv(y.size()), wq(y.size()), winv(y.size()), alone(1);
        r.div(x.data(), y.data(), q.data(), int32_t(y.size()));
        r.inv(y.data(), inv.data(), int32_t(y.size()));
        int offRounded = 0;
        for (size_t i = 0; i < y.size(); ++i) {
            wq[i] = am::div32(r.acc, x[i], y[i]);
            winv[i] = am::div32(r.acc, 1.0f, y[i]);
            offRounded += bits(winv[i]) != bits(1.0f / y[i]);
        }
        expectSame(r.name, q, wq, y);
        expectSame(r.name, inv, winv, y);
        r.div(&x[5], &y[5], alone.data(), 1);  // a leftover element: the same formula
        EXPECT_EQ(bits(alone[0]), bits(wq[5]));
        EXPECT_GT(offRounded, 0);
    }
}

// Divisors for the batch of four: each lane group mixes binades, the
// screen's exponent bounds (biased 1 and 2, 2045 and 2046) and signs.
std::vector<double> batchDivisors() {
    std::vector<double> y = around64({0x0010000000000000ull, 0x0020000000000000ull, 0x7FD0000000000000ull,
                                      0x7FDFFFFFFFFFFFFFull, 0x7FE0000000000000ull, 0x3FF0000000000000ull,
                                      0xBFFFFFFFFFFFFFFFull, 0x4010000000000000ull},
                                     1);
    y = y + withRandomSigns(sampleBits(0x1p-1021, 0x1p1022, 3000, 44), 45) + sampleUniform(1.0, 2.0, 600, 46);
    return y;
}

TEST(DivPins, BatchOfFourReciprocals) {
    const std::vector<double> y = batchDivisors();
    const std::vector<double> x = sampleUniform(-8.0, 8.0, y.size(), 47);
    MxcsrScope mode(kDefaultMxcsr);
    // Lengths: whole blocks of 16 and tails of every length.
    for (int len : {int(y.size()), 16 * 7 + 15, 16 * 5 + 1, 7}) {
        std::vector<double> got(len), want(len);
        am::recip4Batch(x.data(), y.data(), want.data(), len);
        for (auto fn : {vyrsDiv_64f_A26, vyrsDiv_64f_A50}) {
            fn(x.data(), y.data(), got.data(), len);
            expectSame("Div_64f_A26/A50", got, want, y);
        }
        am::recip4Batch(nullptr, y.data(), want.data(), len);
        vyrsInv_64f_A26(y.data(), got.data(), len);
        expectSame("Inv_64f_A26", got, want, y);
    }
    // The result depends on the lane group: 4.0 among other divisors need
    // not give 0.25, and the model says which bits it gives.
    std::vector<double> four(16, 3.0), r(16), w(16);
    four[0] = 4.0;
    vyrsInv_64f_A26(four.data(), r.data(), 16);
    am::recip4Batch(nullptr, four.data(), w.data(), 16);
    EXPECT_EQ(bits(r[0]), bits(w[0]));
}

TEST(DivPins, InvA50BatchOfEightAndItsRange) {
    // In range: high words from 0x2FF6A09F to below 0x4FEFFFFF.
    std::vector<double> y = around64({0x2FF6A09F00000000ull, 0x4FEFFFFF00000000ull, 0xAFF6A09F00000000ull,
                                      0x3FF0000000000000ull},
                                     1);
    y = y + withRandomSigns(sampleBits(0x1p-255, 0x1p255, 3000, 48), 49) + sampleUniform(0.5, 2.0, 800, 50);
    y[100] = 1.0e-80;  // a block out of range: all eight through the element routine
    MxcsrScope mode(kRoundZero | 0x1F80);  // the guard computes in round to nearest
    for (int len : {int(y.size()), 8 * 9 + 7, 3}) {
        std::vector<double> got(len), want(len);
        {
            MxcsrScope nearest(kDefaultMxcsr);
            am::invBatch8(y.data(), want.data(), len);
        }
        vyrsInv_64f_A50(y.data(), got.data(), len);
        expectSame("Inv_64f_A50", got, want, y);
    }
}

}  // namespace
