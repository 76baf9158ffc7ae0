// Erfc and CdfNorm against scalar transcriptions of their methods
// (support/special_models): exact bits on both sides of every threshold and
// screen bound, at every table boundary (the first and last encodings of
// each record), at the special values and over random arguments, in blocks
// and in the tail.  A coefficient, a bound or an index rule that differs
// from the method by one unit changes some of these bits, where the
// accuracy tests would still pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/special_models.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace {


// Steps between table boundaries are counted in encodings, not values, so a step of 0x80000 is a
// sixteenth of a binade: from 0x3C780000, 149 steps lead to 0x41200000, which is 10.0.
std::vector<float> singleInputs(std::initializer_list<uint32_t> edges, uint32_t recordBase, uint32_t recordStep,
                                int records) {
    std::vector<float> v;
    for (uint32_t e : edges) appendAround(v, f32(e));
    // Running to records + 1 covers the end of the last record and one step past it. With base
    // 0x3E600000, step 0x200000 and 23 records, k = 23 gives 12.0 and k = 24 gives 14.0.
    for (int k = 0; k <= records + 1; ++k) appendAround(v, f32(recordBase + uint32_t(k) * recordStep));
    // The OR sets the sign on the encoding itself, so zeros, infinities and NaN payloads get a
    // negative twin without any arithmetic.
    for (uint32_t b : {0u, 1u, 0x00800000u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00000u, 0x7F800001u, 0x7FC12345u})
        for (uint32_t s : {0u, 0x80000000u}) v.push_back(f32(b | s));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> wide(-11.0f, 11.0f), mid(-4.0f, 4.0f);
    for (int i = 0; i < 3000; ++i) v.push_back(wide(rng));
    for (int i = 0; i < 2000; ++i) v.push_back(mid(rng));
    return v;
}

// Each input alone (the tail) and as a block of copies of itself; the
// model's fast formula where the block is not screened.
template <class T, class Model, class Screened>
void expectMethod(const char* name, UnaryFn<T> fn, int block, const std::vector<T>& xs, Model model,
                  Screened screened) {
    // Tail and block mismatches share this count. The increment runs only when the bits differ, so
    // all mismatches are counted but only the first eight are printed.
    int bad = 0;
    for (T x : xs) {
        T one;
        fn(&x, &one, 1);
        const T wantTail = model(x, false);
        // With copies of one value the block is either screened as a whole or not at all, so one
        // call of the model predicts every lane.
        std::vector<T> in(block, x), out(block);
        fn(in.data(), out.data(), block);
        const T wantBlock = model(x, !screened(x));
        if (bits(one) != bits(wantTail) && bad++ < 8)
            ADD_FAILURE() << name << " tail at " << hex(x) << ": " << hex(one) << ", method " << hex(wantTail);
        if (bits(out[block - 1]) != bits(wantBlock) && bad++ < 8)
            ADD_FAILURE() << name << " block at " << hex(x) << ": " << hex(out[block - 1]) << ", method "
                          << hex(wantBlock);
    }
    EXPECT_EQ(bad, 0) << name;
}

// Clearing the sign bit compares magnitudes, and NaN and infinity encodings exceed the bound as
// well. The bound itself, about 10.054, is not screened; the next encoding is.
bool screened32(float x) { return (bits(x) & 0x7FFFFFFFu) > 0x4120DDFCu; }

TEST(ErfcMethod, SingleA11) {
    const std::vector<float> xs = singleInputs({0x41131CE0u, 0x4120DDFCu, 0x41100000u, 0x41140000u, 0x40A00000u},
                                               0x40000000u, 0x00400000u, 8);
    expectMethod("Erfc_32f_A11", vyrsErfc_32f_A11, 8, xs, models::erfc32A11, screened32);
}

TEST(ErfcMethod, SingleA21) {
    const std::vector<float> xs =
        singleInputs({0x41131CE0u, 0x4120DDFCu, 0x407547CAu, 0x41300000u, 0x3C780000u}, 0x3C780000u, 0x80000u, 150);
    expectMethod("Erfc_32f_A21", vyrsErfc_32f_A21, 4, xs, models::erfc32A21, screened32);
}

TEST(ErfcMethod, SingleA24) {
    const std::vector<float> xs =
        singleInputs({0x41131CE0u, 0x4120DDFCu, 0x407547CAu, 0x32000000u, 0x41400000u}, 0x3E600000u, 0x200000u, 23);
    expectMethod("Erfc_32f_A24", vyrsErfc_32f_A24, 4, xs, models::erfc32A24, screened32);
}

TEST(ErfcMethod, DoubleA26AndA50) {
    std::vector<double> xs;
    // 0x403B39DC00000000 and 0x403B39DD00000000 bracket the high word at which the screen below
    // changes its answer.
    for (uint64_t e : {0x403A8B12FC6E4891ull, 0x403B39DC41E48BFDull, 0x403B39DC00000000ull, 0x403B39DD00000000ull,
                       0x403A8B1200000000ull, 0x403A000000000000ull, 0x3C80000000000000ull})
        appendAround(xs, f64(e));
    // Quarter binades in the high word: k = 1 gives 0.25, k = 2 gives 0.3125 and k = 28 gives
    // 28.0.
    for (int k = 0; k <= 29; ++k) appendAround(xs, f64(uint64_t(0x3FCC0000u + uint32_t(k) * 0x40000u) << 32));
    for (uint64_t b : {0ull, 1ull, 0x7FF0000000000000ull, 0x7FF8000000000000ull, 0x7FF0000000000001ull,
                       0x7FEFFFFFFFFFFFFFull})
        for (uint64_t s : {0ull, 0x8000000000000000ull}) xs.push_back(f64(b | s));
    std::mt19937_64 rng(6);
    std::uniform_real_distribution<double> wide(-28.0, 28.0), mid(-5.0, 5.0);
    for (int i = 0; i < 3000; ++i) xs.push_back(wide(rng));
    for (int i = 0; i < 2000; ++i) xs.push_back(mid(rng));
    // Only the high word is compared, so every low word under 0x403B39DC stays unscreened and the
    // screen starts at 0x403B39DD00000000.
    auto screened = [](double x) { return int32_t((bits(x) >> 32) & 0x7FFFFFFFu) > 0x403B39DC; };
    expectMethod("Erfc_64f_A26", vyrsErfc_64f_A26, 4, xs, models::erfc64A26, screened);
    // The A26 model serves here too, because both variants must return the same bits.
    expectMethod("Erfc_64f_A50", vyrsErfc_64f_A50, 4, xs, models::erfc64A26, screened);
}

TEST(CdfNormMethod, Single) {
    const std::vector<float> cubic = singleInputs({0xC162B914u, 0x40AD7080u, 0x33000000u, 0x41680000u}, 0x3C780000u,
                                                  0x80000u, 158);
    const std::vector<float> piece = singleInputs({0xC162B914u, 0x40AD7080u, 0x33000000u, 0x41800000u}, 0x3E600000u,
                                                  0x200000u, 25);
    // The CdfNorm models take no fast path flag; the adapters below drop it, so what this returns
    // has no effect on the expected value.
    auto never = [](float) { return false; };
    const struct {
        const char* name;
        UnaryFn<float> fn;
        int level;
        const std::vector<float>* xs;
    } variants[] = {{"CdfNorm_32f_A11", vyrsCdfNorm_32f_A11, 11, &cubic},
                    {"CdfNorm_32f_A21", vyrsCdfNorm_32f_A21, 21, &cubic},
                    {"CdfNorm_32f_A24", vyrsCdfNorm_32f_A24, 24, &piece}};
    for (const auto& v : variants)
        expectMethod(v.name, v.fn, 8, *v.xs, [&](float x, bool) { return models::cdfNorm32(v.level, x); }, never);
}

TEST(CdfNormMethod, DoubleA26) {
    std::vector<double> xs;
    for (uint64_t e : {0x402095B059D67C4Cull, 0x3C90000000000000ull, 0x4044000000000000ull}) appendAround(xs, f64(e));
    xs.push_back(f64(0xC042C27B05BF1A0Aull));  // L itself; below it the per-element routine
    for (int k = 0; k <= 30; ++k) {
        const double edge = f64(uint64_t(0x3FCC0000u + uint32_t(k) * 0x40000u) << 32);
        // Only k = 30 is skipped. It gives 40.0, which the edge list above already holds.
        if (edge > 37.5) continue;
        appendAround(xs, edge);
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-37.5, 40.0), mid(-5.0, 5.0);
    for (int i = 0; i < 3000; ++i) xs.push_back(wide(rng));
    for (int i = 0; i < 2000; ++i) xs.push_back(mid(rng));
    for (uint64_t b : {0ull, 1ull, 0x7FF0000000000000ull, 0x7FF8000000000000ull, 0x7FF0000000000001ull})
        xs.push_back(f64(b));
    // Below L the per-element routine decides (CdfNormDouble tests it).
    const double L = f64(0xC042C27B05BF1A0Aull);
    // A NaN compares false with L and therefore stays in the list, while negative infinity would
    // be removed.
    xs.erase(std::remove_if(xs.begin(), xs.end(), [&](double x) { return x < L; }), xs.end());
    auto never = [](double) { return false; };
    expectMethod("CdfNorm_64f_A26", vyrsCdfNorm_64f_A26, 8, xs,
                 [](double x, bool) { return models::cdfNorm64A26(x); }, never);
}

}  // namespace
