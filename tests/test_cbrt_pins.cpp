// The cube roots, reciprocal cube roots and powers two-thirds against scalar models of their methods, bit for bit: the
// exponent's division by 3 on every remainder, the significand's ends, the
// fast formula of A11 and A21 against the careful one a block falls back to
// when it holds a zero, a subnormal, an infinity or a NaN, and the leftover
// elements after the last block; the powers square those roots, A24 in
// double with its own polynomial.  The reciprocal roots' fix-up of a group
// with a special lane leaves the others their formula's value, so there the
// model is computed element by element.
#include <cmath>
#include <vector>

#include "support/arith_models.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace am = vyrtest::arith_models;

namespace {

std::vector<float> singleInputs() {
    std::vector<float> ordinary;
    // Both ends of the significand in every exponent class, and the
    // exponents next to the normal range's ends.
    for (int j = -126; j <= 127; ++j)
        for (int k : {0, 1}) ordinary.push_back(stepBits(std::ldexp(1.0f, j), k));
    for (int j = -126; j <= 126; ++j) ordinary.push_back(stepBits(std::ldexp(1.0f, j + 1), -1));
    for (float v : {8.0f, 27.0f, 0.125f, 1e-30f, 3.4e38f, 1.25f, 1.5f})
        for (int k = -2; k <= 2; ++k) ordinary.push_back(stepBits(v, k));
    // Significands on which the last roundings of the reciprocal root's
    // Newton step decide the result (found by a search over every
    // significand): a near miss in that step gives another bit here.
    for (uint32_t b : {0x3F002EC7u, 0x3F00350Au, 0x3F0050DCu, 0x3F0050DFu, 0x3F02D0D7u, 0x3F02D0D9u, 0x3F03B7F7u,
                       0x3F0412F9u, 0x3F004258u, 0x3F053A05u, 0x3F077E84u, 0x3F078E41u, 0x3F0824F9u, 0x3F088A17u})
        ordinary.push_back(f32(b));
    ordinary = ordinary + sampleBits(0x1p-126f, 3.4e38f, 3000, 81) + sampleUniform(-10.0f, 10.0f, 2000, 82);
    for (size_t i = 0; i < ordinary.size(); i += 3) ordinary[i] = -ordinary[i];
    while (ordinary.size() % 8) ordinary.push_back(2.0f);

    // Blocks of eight ordinary elements each with one special element at a
    // different place, then blocks of nothing but specials and subnormals.
    const float specials[] = {0.0f, -0.0f, f32(1), -f32(0x007FFFFF), kInf32, kNegInf32, kNan32, f32(0x7FA00001)};
    std::vector<float> xs = ordinary;
    for (size_t b = 0; b < 64; ++b)
        for (size_t i = 0; i < 8; ++i) xs.push_back(i == b % 8 ? specials[b / 8] : ordinary[8 * b + i]);
    xs = xs + std::vector<float>(std::begin(specials), std::end(specials)) +
         sampleBits(f32(1), f32(0x007FFFFF), 64, 83);
    // A leftover of five with a special among them.
    for (float v : {1.0f, 8.0f, 0.0f, -27.0f, 3.0f}) xs.push_back(v);

    return xs;
}

struct Row32 {
    const char* name;
    UnaryFn<float> fn;
    int acc;
    void (*model)(int, const float*, float*, int);
};

// The whole array against the model's frame, and every element alone (the
// leftover path).
void pinSingle(const Row32* rows, size_t n) {
    const std::vector<float> xs = singleInputs();
    MxcsrScope mode(kDefaultMxcsr);
    const int32_t len = int32_t(xs.size());
    for (const Row32& r : std::vector<Row32>(rows, rows + n)) {
        std::vector<float> got(len), want(len);
        r.fn(xs.data(), got.data(), len);
        r.model(r.acc, xs.data(), want.data(), len);
        int bad = 0;
        for (int32_t i = 0; i < len; ++i) {
            float one, wantOne;
            r.fn(&xs[i], &one, 1);
            r.model(r.acc, &xs[i], &wantOne, 1);
            if ((bits(got[i]) != bits(want[i]) || bits(one) != bits(wantOne)) && ++bad <= 5)
                ADD_FAILURE() << r.name << " x = " << hex(xs[i]) << " at " << i << ": block " << hex(got[i])
                              << " (the method gives " << hex(want[i]) << "), alone " << hex(one) << " (the method "
                              << hex(wantOne) << ")";
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << len;
    }
}

TEST(CbrtPins, SingleMethodsBitForBit) {
    const Row32 rows[] = {{"Cbrt_32f_A11", vyrsCbrt_32f_A11, 11, am::cbrt32},
                          {"Cbrt_32f_A21", vyrsCbrt_32f_A21, 21, am::cbrt32},
                          {"Cbrt_32f_A24", vyrsCbrt_32f_A24, 24, am::cbrt32}};
    pinSingle(rows, 3);
}

TEST(InvCbrtPins, SingleMethodsBitForBit) {
    const Row32 rows[] = {{"InvCbrt_32f_A11", vyrsInvCbrt_32f_A11, 11, am::invCbrt32},
                          {"InvCbrt_32f_A21", vyrsInvCbrt_32f_A21, 21, am::invCbrt32},
                          {"InvCbrt_32f_A24", vyrsInvCbrt_32f_A24, 24, am::invCbrt32}};
    pinSingle(rows, 3);
}

TEST(Pow2o3Pins, SingleMethodsBitForBit) {
    const Row32 rows[] = {{"Pow2o3_32f_A11", vyrsPow2o3_32f_A11, 11, am::pow2o3_32},
                          {"Pow2o3_32f_A21", vyrsPow2o3_32f_A21, 21, am::pow2o3_32},
                          {"Pow2o3_32f_A24", vyrsPow2o3_32f_A24, 24, am::pow2o3_32}};
    pinSingle(rows, 3);
}

// Double cube roots, powers two-thirds and reciprocal cube roots: every
// exponent class, the ends of the 32 intervals of the significand and their
// centres, perfect cubes, subnormals and specials, in pairs, with an odd
// length, and alone.
TEST(CbrtPins, DoubleMethodsBitForBit) {
    std::vector<double> xs;
    for (int j = -1022; j <= 1023; j += 1) xs.push_back(std::ldexp(1.0, j));
    for (int j = 0; j <= 32; ++j)
        for (int r = 0; r < 3; ++r)
            for (int k = -1; k <= 1; ++k) {
                const double v = std::ldexp(1.0 + j / 32.0, r);
                xs.push_back(f64(bits(v) + uint64_t(int64_t(k))));
                xs.push_back(std::ldexp(1.0 + j / 32.0 + 1 / 64.0, r) + k * 0x1p-40);
            }
    for (double v : {8.0, 27.0, 0.125, 1e300, 1.7976931348623157e308, 0x1p-1022})
        for (int k = -2; k <= 2; ++k) xs.push_back(f64(bits(v) + uint64_t(int64_t(k))));
    xs = xs + sampleBits(0x1p-1022, 1e308, 4000, 84) + sampleUniform(-10.0, 10.0, 2000, 85) +
         sampleBits(f64(1), f64(0x000FFFFFFFFFFFFFull), 200, 86);
    for (double v : {0.0, -0.0, kInf64, -kInf64, kNan64, f64(0x7FF4000000000001ull), f64(1), -f64(3)})
        xs.push_back(v);
    for (size_t i = 0; i < xs.size(); i += 3) xs[i] = -xs[i];
    if (xs.size() % 2 == 0) xs.push_back(3.0);

    struct Row { const char* name; UnaryFn<double> fn; int acc; double (*model)(int, double); };
    const auto invCbrt = [](int, double v) { return am::invCbrt64(v); };
    const Row rows[] = {{"Cbrt_64f_A26", vyrsCbrt_64f_A26, 26, am::cbrt64},
                        {"Cbrt_64f_A50", vyrsCbrt_64f_A50, 26, am::cbrt64},
                        {"Cbrt_64f_A53", vyrsCbrt_64f_A53, 53, am::cbrt64},
                        {"Pow2o3_64f_A26", vyrsPow2o3_64f_A26, 26, am::pow2o3_64},
                        {"Pow2o3_64f_A50", vyrsPow2o3_64f_A50, 50, am::pow2o3_64},
                        {"Pow2o3_64f_A53", vyrsPow2o3_64f_A53, 50, am::pow2o3_64},
                        {"InvCbrt_64f_A26", vyrsInvCbrt_64f_A26, 0, invCbrt},
                        {"InvCbrt_64f_A50", vyrsInvCbrt_64f_A50, 0, invCbrt},
                        {"InvCbrt_64f_A53", vyrsInvCbrt_64f_A53, 0, invCbrt}};
    MxcsrScope mode(kDefaultMxcsr);
    for (const Row& r : rows) {
        std::vector<double> got(xs.size());
        r.fn(xs.data(), got.data(), int32_t(xs.size()));
        int bad = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double want = r.model(r.acc, xs[i]);
            double one;
            r.fn(&xs[i], &one, 1);
            if ((bits(got[i]) != bits(want) || bits(one) != bits(want)) && ++bad <= 5)
                ADD_FAILURE() << r.name << " x = " << hex(xs[i]) << ": pair " << hex(got[i]) << ", alone " << hex(one)
                              << ", the method gives " << hex(want);
        }
        EXPECT_EQ(bad, 0) << r.name << ": results off the method among " << xs.size();
    }
}

}  // namespace
