// ErfInv against a scalar transcription of its method (support/
// special_models): exact bits at each interval boundary of y = 1 - |x| (the
// first and last arguments of each record), on both sides of the screens
// (2^-24 and 1 in single; the high words 0x3CA00000 and 0x3FF00000 in
// double) and of the double tiny product's limits (2^-35, the subnormal
// results), at the special values and over random arguments, in mixed
// blocks, in blocks of one value and in the tail.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/special_models.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {


// The arguments x = 1 - y at the interval boundaries y = 2^e (1 + j/2^b),
// with their neighbours.
template <class T>
void boundaries(std::vector<T>& v, int b, int lowestBinade) {
    for (int e = -1; e >= lowestBinade; --e)
        for (int j = 0; j < (1 << b); ++j) appendAround(v, T(1) - std::ldexp(T(1) + T(j) / T(1 << b), e));
}

// The whole list in one call (mixed blocks and a tail), each element alone,
// and each as a block of sixteen copies.
template <class T, class Model>
void expectMethod(const std::string& name, UnaryFn<T> fn, const std::vector<T>& xs, Model model) {
    int bad = 0;
    std::vector<T> all(xs.size());
    fn(xs.data(), all.data(), int32_t(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i) {
        const T x = xs[i], want = model(x);
        T one, block[16];
        const std::vector<T> same(16, x);
        fn(&x, &one, 1);
        fn(same.data(), block, 16);
        for (T got : {all[i], one, block[9]})
            if (bits(got) != bits(want) && bad++ < 8)
                ADD_FAILURE() << name << " at " << hex(x) << ": " << hex(got) << ", method " << hex(want);
    }
    EXPECT_EQ(bad, 0) << name;
}

TEST(ErfInvMethod, Single) {
    std::vector<float> xs;
    boundaries(xs, 4, -24);
    for (uint32_t e : {0x33800000u, 0x3F800000u, 0x3F7FFFFFu, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x3F000000u})
        appendAround(xs, f32(e));
    for (uint32_t b : {0u, 0x7F800000u, 0x7FC00000u, 0x7F800001u, 0x7FC12345u, 0x40000000u})
        for (uint32_t s : {0u, 0x80000000u}) xs.push_back(f32(b | s));
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> mid(-1.0f, 1.0f);
    for (int i = 0; i < 4000; ++i) xs.push_back(mid(rng));
    for (int i = 0; i < 2000; ++i) xs.push_back(f32(0x3F800000u - (uint32_t(rng()) % 0x0C000000u)));
    const struct {
        int level;
        UnaryFn<float> fn;
    } v[] = {{11, vyrsErfInv_32f_A11}, {21, vyrsErfInv_32f_A21}, {24, vyrsErfInv_32f_A24}};
    for (const auto& c : v)
        expectMethod("ErfInv_32f_A" + std::to_string(c.level), c.fn, xs,
                     [&](float x) { return models::erfInv32(c.level, x); });
}

TEST(ErfInvMethod, Double) {
    std::vector<double> xs;
    boundaries(xs, 4, -53);
    for (uint64_t e : {0x3CA0000000000000ull, 0x3CA00000FFFFFFFFull, 0x3CA0000100000000ull, 0x3FF0000000000000ull,
                       0x3FEFFFFFFFFFFFFFull, 0x3DC0000000000000ull, 0x0000000000000001ull, 0x000FFFFFFFFFFFFFull,
                       0x0010000000000000ull, 0x0012000000000000ull, 0x3FE0000000000000ull})
        appendAround(xs, f64(e));
    for (uint64_t b : {0ull, 0x7FF0000000000000ull, 0x7FF8000000000000ull, 0x7FF0000000000001ull,
                       0x7FF8123456789ABCull, 0x4000000000000000ull})
        for (uint64_t s : {0ull, 0x8000000000000000ull}) xs.push_back(f64(b | s));
    std::mt19937_64 rng(32);
    std::uniform_real_distribution<double> mid(-1.0, 1.0);
    for (int i = 0; i < 4000; ++i) xs.push_back(mid(rng));
    for (int i = 0; i < 2000; ++i) xs.push_back(f64(0x3FF0000000000000ull - rng() % 0x0350000000000000ull));
    // Every binade of the tiny product, subnormals included.
    for (int e = -1074; e < -34; ++e) xs.push_back(std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, e));
    const struct {
        int level;
        UnaryFn<double> fn;
    } v[] = {{26, vyrsErfInv_64f_A26}, {50, vyrsErfInv_64f_A50}, {53, vyrsErfInv_64f_A53}};
    for (const auto& c : v)
        expectMethod("ErfInv_64f_A" + std::to_string(c.level), c.fn, xs,
                     [&](double x) { return models::erfInv64(c.level, x); });
    // Many random arguments in one call, uniform in x and in the binades of
    // y: a regrouped small term of the compensated sum changes few results.
    std::vector<double> many(1 << 19);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = i & 1 ? mid(rng) : 1.0 - std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, -1 - int(rng() % 52));
    std::vector<double> got(many.size());
    vyrsErfInv_64f_A53(many.data(), got.data(), int32_t(many.size()));
    int bad = 0;
    for (size_t i = 0; i < many.size(); ++i)
        if (bits(got[i]) != bits(models::erfInv64(53, many[i])) && bad++ < 8)
            ADD_FAILURE() << "ErfInv_64f_A53 at " << hex(many[i]) << ": " << hex(got[i]) << ", method "
                          << hex(models::erfInv64(53, many[i]));
    EXPECT_EQ(bad, 0);
}

}  // namespace

namespace {

// Interval boundaries of y at scale (x = scale y below the middle, and
// x = 2 scale - scale y above it), with neighbours; the tail range below
// the tables, densely, subnormals included; and the screens.
template <class T>
std::vector<T> complementInputs(int lowestBinade, T scale, std::initializer_list<T> edges, uint64_t seed) {
    std::vector<T> v;
    for (int e = -1; e >= lowestBinade; --e)
        for (int j = 0; j < 16; ++j) {
            const T y = std::ldexp(T(1) + T(j) / T(16), e);
            appendAround(v, scale * y);
            appendAround(v, T(2) * scale - scale * y);
        }
    for (T e : edges) appendAround(v, e);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> mid(0.0, 2.0 * double(scale));
    for (int i = 0; i < 4000; ++i) v.push_back(T(mid(rng)));
    for (int e = lowestBinade - 1; e > (sizeof(T) == 4 ? -150 : -1075); --e)
        v.push_back(std::ldexp(T(1) + T(double(rng() >> 12) * 0x1p-52), e));
    for (T x : {T(0), T(1), T(2), T(0.5), T(INFINITY), T(NAN), T(2.5), std::numeric_limits<T>::denorm_min()})
        appendAround(v, x);
    return v;
}

TEST(ErfcInvMethod, SingleAndDouble) {
    const std::vector<float> xs =
        complementInputs<float>(-24, 1.0f, {f32(0x33800000u), f32(0x40000000u), f32(0x3F800000u)}, 41);
    const std::vector<double> xd = complementInputs<double>(
        -53, 1.0, {f64(0x3CA0000000000000ull), f64(0x3FF0000000000001ull), f64(0x4000000000000000ull)}, 42);
    const struct {
        int level;
        UnaryFn<float> fn;
    } v32[] = {{11, vyrsErfcInv_32f_A11}, {21, vyrsErfcInv_32f_A21}, {24, vyrsErfcInv_32f_A24}};
    const struct {
        int level;
        UnaryFn<double> fn;
    } v64[] = {{26, vyrsErfcInv_64f_A26}, {50, vyrsErfcInv_64f_A50}, {53, vyrsErfcInv_64f_A53}};
    for (const auto& c : v32)
        expectMethod("ErfcInv_32f_A" + std::to_string(c.level), c.fn, xs,
                     [&](float x) { return models::erfcInv32(c.level, x); });
    for (const auto& c : v64)
        expectMethod("ErfcInv_64f_A" + std::to_string(c.level), c.fn, xd,
                     [&](double x) { return models::erfcInv64(c.level, x); });
}

TEST(CdfNormInvMethod, SingleAndDouble) {
    const std::vector<float> xs =
        complementInputs<float>(-24, 0.5f, {f32(0x33000000u), f32(0x3F000001u), f32(0x3F7FFFFFu)}, 43);
    const std::vector<double> xd = complementInputs<double>(
        -53, 0.5, {f64(0x3C90000000000000ull), f64(0x3FE0000000000001ull), f64(0x3FEFFFFFFFFFFFFFull)}, 44);
    const struct {
        int level;
        UnaryFn<float> fn;
    } v32[] = {{11, vyrsCdfNormInv_32f_A11}, {21, vyrsCdfNormInv_32f_A21}, {24, vyrsCdfNormInv_32f_A24}};
    const struct {
        int level;
        UnaryFn<double> fn;
    } v64[] = {{26, vyrsCdfNormInv_64f_A26}, {50, vyrsCdfNormInv_64f_A50}, {53, vyrsCdfNormInv_64f_A53}};
    for (const auto& c : v32)
        expectMethod("CdfNormInv_32f_A" + std::to_string(c.level), c.fn, xs,
                     [&](float x) { return models::cdfNormInv32(c.level, x); });
    for (const auto& c : v64)
        expectMethod("CdfNormInv_64f_A" + std::to_string(c.level), c.fn, xd,
                     [&](double x) { return models::cdfNormInv64(c.level, x); });
}

}  // namespace
