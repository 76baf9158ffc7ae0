// Scalar models of the trigonometric and inverse trigonometric methods, one
// plain transcription per kernel: every operation of the method is one
// rounded operation here, in the method's order, with no vector code and
// nothing shared with the library.  The method-pin tests compare the
// library's bits with these on inputs where the method and a near miss
// (another coefficient, threshold, branch or regime) part ways.
//
// The support library is built with contraction off, so a*b + c below is a
// product and a sum.  Estimates (rcpss, rsqrtss) are the processor's own
// instructions, as in the library.
#ifndef VYR_TEST_TRIG_MODELS_H
#define VYR_TEST_TRIG_MODELS_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace trigmodel {

// vyrsSin_64f_A26 on its fast path (|x| <= 2^24), c2 as given unless
// `c2Bits` names another.
double sin64A26(double x, uint64_t c2Bits = 0x3F8110ED3804CA96ull);

// The Cody-Waite regimes of the reduction modulo pi/2 (|x| < 2^30): the
// quadrant, and rHi, rLo of the full form (the short form stores rLo = +0).
// `lastRegimeA` is the highest biased exponent taken by the four-part
// regime (1045 in the method).
int reduceCodyWaite(double x, double out[2], int lastRegimeA = 1045);

// vyrsAsin_32f_A21 and vyrsAcos_32f_A21 (formula only: |x| < 1 or NaN), a4
// as given unless `a4Bits` names another.
float asin32A21(float x, uint32_t a4Bits = 0x3D2EDC07u);
float acos32A21(float x, uint32_t a4Bits = 0x3D2EDC07u);

// vyrsAtan2_32f_A11 on operands inside the screen ([2^-125, 2^123) in
// magnitude); `tieToFirst` chooses the branch of ay == ax (first in the
// method).
float atan2_32fA11(float y, float x, bool tieToFirst = true);

// vyrsAtan_64f_A53, with the row thresholds shifted by `thresholdShift`
// high-word units and compared strictly (the method) or not.
double atan64A53(double x, int32_t thresholdShift = 0, bool strict = true);

// The tangent of doubles.  Near misses of the method, one at a time, for
// the pins' worth: `TanMiss`.
enum class TanMiss {
    None,
    FourPartSquare,   // A50: u from the four-part remainder (not the three-part)
    OddByBits,        // A26/A50: the odd test on the bits of t << 62 (not the double)
    UntruncatedPole,  // table: dh = d1 whole (no 26-bit head)
    RegroupedSum,     // full table: (B + Q s) + (c0Lo + L2)
    ShortWithLow,     // short table: d = (dHi - s) + dLo
};
// vyrsTan_64f_A26 / _A50 on the fast path (|x| <= 128000).
double tan64HalfPi(double x, bool a50, TanMiss miss = TanMiss::None);
// One record of the 256-record fine table: dHi, dLo, poleScale, c0Hi, c0Lo,
// c1Hi, c1Lo, c2 .. c7.
struct TanFineRow {
    double f[13];
};
// The full and short evaluations of record `rec` at s = sHi + sLo.
double tanFineFull(const TanFineRow& rec, double sHi, double sLo, TanMiss miss = TanMiss::None);
double tanFineShort(const TanFineRow& rec, double sHi, double sLo, TanMiss miss = TanMiss::None);
// vyrsTan_64f_A53 on the fast path: x = k pi/256 + s with pi/256 in three
// parts, record k mod 256 of `table`.
double tan64A53(double x, const TanFineRow* table, TanMiss miss = TanMiss::None);

// Runs fn over xs in one call (blocks and tail) and expects every result to
// carry the bits of model(x); names at most a few of the elements that
// differ.
template <class T, class Fn, class Model>
void expectModelBits(Fn fn, const std::vector<T>& xs, Model model, const char* name) {
    std::vector<T> got(xs.size());
    ASSERT_EQ(fn(xs.data(), got.data(), int32_t(xs.size())), 0) << name;
    int shown = 0, differ = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const T want = model(xs[i]);
        if (memcmp(&want, &got[i], sizeof(T)) == 0) continue;
        ++differ;
        if (shown++ < 4)
            ADD_FAILURE() << name << " x=" << std::hexfloat << xs[i] << ": got " << got[i] << ", model " << want;
    }
    EXPECT_EQ(differ, 0) << name << ": elements unlike the model among " << xs.size();
}

// How many of xs a near miss of the model tells apart (the inputs' worth as
// pins): model and near differ in the result bits.
template <class T, class Model, class Near>
int countTelling(const std::vector<T>& xs, Model model, Near nearMiss) {
    int n = 0;
    for (const T& x : xs) {
        const T a = model(x), b = nearMiss(x);
        n += memcmp(&a, &b, sizeof(T)) != 0;
    }
    return n;
}

}  // namespace trigmodel

#endif
