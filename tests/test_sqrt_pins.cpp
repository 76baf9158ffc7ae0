// The square roots and the double reciprocal square roots against scalar
// models of their methods, bit for bit: on both sides of the screen bounds,
// at the binade and parity edges of the seed, at the table interval edges of
// the element routine (positive subnormals), at the top of the range where
// the seed's square leaves the normal range, and over a spread of ordinary
// values.  Each input runs inside a block and alone, as a leftover element.
#include <cmath>
#include <vector>

#include "support/arith_models.h"
#include "support/explog_arith.h"
#include "support/vyrtest.h"

using namespace vyrtest;
namespace am = vyrtest::arith_models;

namespace {

// Runs fn over xs in blocks and element by element; every result must be
// the model's.  Returns how many of the model's results are not the
// correctly rounded root (the inputs where the method shows).
template <class T, class Model>
int expectPinned(const char* name, UnaryFn<T> fn, const std::vector<T>& xs, Model model, const Ref1& ref) {
    MxcsrScope mode(kDefaultMxcsr);
    std::vector<T> block(xs.size()), one(1);
    fn(xs.data(), block.data(), int32_t(xs.size()));
    int bad = 0, offRounded = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const T want = model(xs[i]);
        fn(&xs[i], one.data(), 1);
        if (bits(block[i]) != bits(want) || bits(one[0]) != bits(want)) {
            if (++bad <= 5)
                ADD_FAILURE() << name << " x = " << hex(xs[i]) << ": block " << hex(block[i]) << ", alone "
                              << hex(one[0]) << ", the method gives " << hex(want);
        }
        if (bits(want) != bits(correctlyRounded(ref, xs[i]))) ++offRounded;
    }
    EXPECT_EQ(bad, 0) << name << ": results off the method among " << xs.size();
    return offRounded;
}

const Ref1 mpfrSqrt = mpfr1(mpfr_sqrt);
const Ref1 mpfrRecSqrt = mpfr1(mpfr_rec_sqrt);

std::vector<double> doubleLandmarks() {
    std::vector<double> v;
    // The screen's ends, the parity of the exponent (v in [1, 2) or [2, 4)),
    // the top binades where y*y is subnormal, 2^1023 and the largest double.
    for (double x : {0x1p-1022, 0x1p-1021, 0x1p-1020, 0x1p0, 0x1p1, 0x1p2, 0x1.fffffffffffffp0, 0x1.8p0, 0x1p1021,
                     0x1p1022, 0x1p1023, 0x1.4p1023})
        appendBitsAround(v, x, 3);
    // The seed keeps 23 fraction bits: either side of a cut.
    for (uint64_t b : {0x3FF0000020000000ull, 0x3FF00000E0000000ull, 0x4000000020000000ull})
        appendBitsAround(v, f64(b), 2);
    // The A53 head keeps 26 significant bits.
    appendBitsAround(v, f64(0x3FF0000008000000ull), 2);
    // The last high word the screen passes, 0x7FEFFFFF, up to the largest double.
    for (uint64_t b = 0x7FEFFFFF00000000ull; b < 0x7FF0000000000000ull; b += 0x0000000011111111ull) v.push_back(f64(b));
    appendBitsAround(v, f64(0x7FEFFFFFFFFFFFFFull - 3), 3);
    // Whole blocks from 2^1021 up to 2^1023, where y*y nears or leaves the
    // normal range: a vector path that took them as it takes the rest would
    // round differently there.
    return v + sampleBits(0x1p-1022, 0x1p1023, 6000, 31) + sampleUniform(1.0, 4.0, 3000, 32) +
           sampleBits(0x1p1021, 0x1p1023, 2000, 36);
}

// The element routine's seed table intervals (the 8 leading fraction bits)
// and both exponent parities, over the subnormals.
std::vector<double> doubleSubnormals() {
    std::vector<double> v = {f64(1), f64(2), f64(3), f64(0x000FFFFFFFFFFFFFull)};
    for (uint64_t j : {1ull, 127ull, 128ull, 255ull})
        for (uint64_t top : {0x0008000000000000ull, 0x0004000000000000ull}) appendBitsAround(v, f64(top | (j << 43)), 2);
    return v + sampleBits(f64(1), f64(0x000FFFFFFFFFFFFFull), 2000, 33);
}

TEST(SqrtPins, DoubleMethodsBitForBit) {
    const std::vector<double> xs = doubleLandmarks() + doubleSubnormals();
    struct Row { const char* name; UnaryFn<double> fn; int acc; bool cr; };
    const Row rows[] = {{"Sqrt_64f_A26", vyrsSqrt_64f_A26, 26, false},
                        {"Sqrt_64f_A50", vyrsSqrt_64f_A50, 50, false},
                        {"Sqrt_64f_A53", vyrsSqrt_64f_A53, 53, true}};
    for (const Row& r : rows) {
        const int off = expectPinned<double>(r.name, r.fn, xs, [&](double x) { return am::sqrt64(r.acc, x); },
                                             mpfrSqrt);
        if (!r.cr) EXPECT_GT(off, 0) << r.name << ": no input tells the method from the rounded root";
        printf("%-16s %d of %zu results are not the rounded root\n", r.name, off, xs.size());
    }
}

TEST(SqrtPins, SingleMethodsBitForBit) {
    std::vector<float> xs;
    for (float x : {0x1p-126f, 0x1p-125f, 1.0f, 2.0f, 4.0f, 0x1.fffffep0f, 0x1p63f, 0x1p64f, 0x1p65f, 0x1p127f})
        appendBitsAround(xs, x, 3);
    appendBitsAround(xs, f32(0x7F7FFFFFu), 0);
    for (uint32_t x = 1; x < 0x00800000u; x = x * 3 + 1) xs.push_back(f32(x));  // subnormals, seed intervals
    xs = xs + sampleBits(0x1p-126f, f32(0x7F7FFFFFu), 6000, 34) + sampleUniform(1.0f, 4.0f, 3000, 35);
    struct Row { const char* name; UnaryFn<float> fn; int acc; };
    const Row rows[] = {{"Sqrt_32f_A11", vyrsSqrt_32f_A11, 11},
                        {"Sqrt_32f_A21", vyrsSqrt_32f_A21, 21},
                        {"Sqrt_32f_A24", vyrsSqrt_32f_A24, 24}};
    for (const Row& r : rows) {
        const int off = expectPinned<float>(r.name, r.fn, xs, [&](float x) { return am::sqrt32(r.acc, x); },
                                            mpfrSqrt);
        EXPECT_GT(off, 0) << r.name << ": no input tells the method from the rounded root";
    }
}

TEST(SqrtPins, SeedTableFromItsDefinition) {
    // The element routine's subnormal roots above rest on every row; the
    // rows the table is known by, from the definition.
    const std::pair<int, double> rows[] = {{0, 1.0},           {1, 0.998046875},     {255, 0.7080078125},
                                           {256, 0.70703125}, {257, 0.70556640625}, {511, 0.50048828125}};
    for (const auto& r : rows) EXPECT_EQ(am::sqrtSeed(r.first), r.second) << r.first;
}

TEST(SqrtPins, DoubleInvSqrtBitForBit) {
    const std::vector<double> xs = doubleLandmarks() + doubleSubnormals();
    struct Row { const char* name; UnaryFn<double> fn; int acc; };
    const Row rows[] = {{"InvSqrt_64f_A26", vyrsInvSqrt_64f_A26, 26},
                        {"InvSqrt_64f_A50", vyrsInvSqrt_64f_A50, 26},
                        {"InvSqrt_64f_A53", vyrsInvSqrt_64f_A53, 53}};
    for (const Row& r : rows) {
        const int off = expectPinned<double>(r.name, r.fn, xs, [&](double x) { return am::invSqrt64(r.acc, x); },
                                             mpfrRecSqrt);
        // A53's degree-5 correction rounds every one of these inputs
        // correctly; the lower accuracy shows its method.
        if (r.acc != 53) EXPECT_GT(off, 0) << r.name << ": no input tells the method from the rounded reciprocal root";
    }
}

}  // namespace
