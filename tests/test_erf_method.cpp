// Erf against scalar transcriptions of its methods (support/special_models):
// exact bits at each record boundary (the first and last encodings of each
// interval), on both sides of every screen bound and of the per-element
// routine's limits, at the special values and over random arguments, in
// mixed blocks, in blocks of one value and in the tail.  A coefficient, a
// bound or an index rule one unit off changes some of these bits where the
// accuracy tests would still pass.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/special_models.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {


// The whole list in one call (mixed blocks and a tail), each element alone,
// and each as a block of eight copies.
template <class T, class Model>
void expectMethod(const char* name, UnaryFn<T> fn, const std::vector<T>& xs, Model model) {
    int bad = 0;
    const std::vector<T> all = evaluateOk(fn, xs);
    for (size_t i = 0; i < xs.size(); ++i) {
        const T x = xs[i], want = model(x);
        T one, block[8];
        const std::vector<T> same(8, x);
        fn(&x, &one, 1);
        fn(same.data(), block, 8);
        for (T got : {all[i], one, block[5]})
            if (bits(got) != bits(want) && bad++ < 8)
                ADD_FAILURE() << name << " at " << hex(x) << ": " << hex(got) << ", method " << hex(want);
    }
    EXPECT_EQ(bad, 0) << name;
}

// Many random arguments in one call: the regrouping of a small term of a
// compensated sum changes about one result in 2^15.
template <class T, class Model>
void expectMethodBulk(const char* name, UnaryFn<T> fn, const std::vector<T>& xs, Model model) {
    int bad = 0;
    const std::vector<T> all = evaluateOk(fn, xs);
    for (size_t i = 0; i < xs.size(); ++i)
        if (bits(all[i]) != bits(model(xs[i])) && bad++ < 8)
            ADD_FAILURE() << name << " at " << hex(xs[i]) << ": " << hex(all[i]) << ", method " << hex(model(xs[i]));
    EXPECT_EQ(bad, 0) << name;
}

std::vector<float> singleInputs() {
    std::vector<float> v;
    // Record boundaries: 0.03125 up to 4 in sixteenths of a binade.
    for (int k = 0; k <= 114; ++k) appendAround(v, f32(0x3CF80000u + uint32_t(k) * 0x80000u));
    // The screens (2^-62, the largest finite, 3.0 of A11) and the tiny path.
    for (uint32_t e : {0x20800000u, 0x7F7FFFFFu, 0x40400000u, 0x40800000u, 0x00800000u, 0x00000001u,
                       0x007FFFFFu, 0x1F000000u})
        appendAround(v, f32(e));
    for (uint32_t b : {0u, 0x7F800000u, 0x7FC00000u, 0x7F800001u, 0x7FC12345u})
        for (uint32_t s : {0u, 0x80000000u}) v.push_back(f32(b | s));
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> mid(-4.5f, 4.5f);
    for (int i = 0; i < 4000; ++i) v.push_back(mid(rng));
    for (int i = 0; i < 2000; ++i) v.push_back(f32(uint32_t(rng())));
    // Both sides of 2^-62, where the table's record 0 and the double
    // product mostly agree.
    for (int i = 0; i < 4000; ++i) v.push_back(f32(0x20000000u + uint32_t(rng()) % 0x01000000u));
    return v;
}

std::vector<double> doubleInputs() {
    std::vector<double> v;
    // Record boundaries: 0.125 up to 6 in eighths of a binade.
    for (int k = 0; k <= 46; ++k) appendAround(v, f64(uint64_t(0x3FBE0000u + uint32_t(k) * 0x20000u) << 32));
    // The screens (2^-512, the largest finite), the record-44 centre, and the
    // per-element routine's limits 2^-1034 and 1.971920364530142e-308.
    for (uint64_t e : {0x1FF0000000000000ull, 0x7FEFFFFFFFFFFFFFull, 0x4016D7DA46E4B314ull, 0x0000010000000000ull,
                       0x000E2DFC48DA77B5ull, 0x0010000000000000ull, 0x0000000000000001ull, 0x000FFFFFFFFFFFFFull,
                       0x4018000000000000ull})
        appendAround(v, f64(e));
    v.push_back(5.6);
    for (uint64_t b : {0ull, 0x7FF0000000000000ull, 0x7FF8000000000000ull, 0x7FF0000000000001ull,
                       0x7FF8123456789ABCull})
        for (uint64_t s : {0ull, 0x8000000000000000ull}) v.push_back(f64(b | s));
    std::mt19937_64 rng(18);
    std::uniform_real_distribution<double> mid(-6.5, 6.5);
    for (int i = 0; i < 40000; ++i) v.push_back(mid(rng));
    for (int i = 0; i < 2000; ++i) v.push_back(f64(rng()));
    // Both sides of 2^-512 and the subnormals on both sides of 2^-1034 and
    // of 1.971920364530142e-308, densely.
    for (int i = 0; i < 2000; ++i) v.push_back(f64(0x1FE0000000000000ull + rng() % 0x0020000000000000ull));
    for (int i = 0; i < 4000; ++i) v.push_back(f64(rng() % 0x0010000000000000ull));
    for (int i = 0; i < 2000; ++i) v.push_back(f64(0x0000008000000000ull + rng() % 0x0000010000000000ull));
    // Every binade of the per-element routine's range, subnormals included.
    for (int e = -1074; e < -511; e += 3) v.push_back(std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, e));
    return v;
}

TEST(ErfMethod, Single) {
    const std::vector<float> xs = singleInputs();
    expectMethod("Erf_32f_A11", vyrsErf_32f_A11, xs, models::erf32A11);
    expectMethod("Erf_32f_A21", vyrsErf_32f_A21, xs, models::erf32A21);
    expectMethod("Erf_32f_A24", vyrsErf_32f_A24, xs, models::erf32A21);
}

TEST(ErfMethod, Double) {
    const std::vector<double> xs = doubleInputs();
    expectMethod("Erf_64f_A26", vyrsErf_64f_A26, xs, models::erf64A26);
    expectMethod("Erf_64f_A50", vyrsErf_64f_A50, xs, models::erf64A26);
    expectMethod("Erf_64f_A53", vyrsErf_64f_A53, xs, models::erf64A53);
    std::vector<double> many(1 << 20);
    std::mt19937_64 rng(19);
    std::uniform_real_distribution<double> mid(-6.0, 6.0);
    for (double& x : many) x = mid(rng);
    expectMethodBulk("Erf_64f_A26", vyrsErf_64f_A26, many, models::erf64A26);
    expectMethodBulk("Erf_64f_A53", vyrsErf_64f_A53, many, models::erf64A53);
}

// The models themselves tell the method from a near miss: at these inputs
// the method's bits differ from the correctly rounded erf, so a model that
// only rounded well would not pass the tests above by accident.
TEST(ErfMethod, ModelsDifferFromCorrectRounding) {
    const Ref1 ref = mpfr1(mpfr_erf);
    int s11 = 0, s21 = 0, d26 = 0;
    for (float x : singleInputs()) {
        const float c = correctlyRounded(ref, x);
        if (std::isnan(c)) continue;
        s11 += bits(models::erf32A11(x)) != bits(c);
        s21 += bits(models::erf32A21(x)) != bits(c);
    }
    for (double x : doubleInputs()) {
        const double c = correctlyRounded(ref, x);
        if (!std::isnan(c)) d26 += bits(models::erf64A26(x)) != bits(c);
    }
    EXPECT_GT(s11, 100);
    EXPECT_GT(s21, 10);
    EXPECT_GT(d26, 10);
}

}  // namespace
