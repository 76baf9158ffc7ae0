// Checks shared by the logarithm tests: the single A24 tables slot by slot,
// and the double variants' accuracy over a sample against MPFR.
#ifndef VYRTEST_EXPLOG_CHECKS_H
#define VYRTEST_EXPLOG_CHECKS_H

#include <stdint.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/explog_model.h"
#include "support/vyrtest.h"

namespace vyrtest {
namespace explog {

// Every slot of a single-precision A24 logarithm table by its rule
// (a24Slot): R runs from rLo to 2 rLo in steps of 0.5 below 128 and 1 from
// there, and R's slot sits at byte offset (bits(R) >> 13) - (bits(rLo) >> 13),
// 8 bytes a slot; the table holds exactly those slots.
template <class Pair, int Rows>
void expectA24SlotsFollowTheirRule(bool ten, float rLo, float l2hi, float l2lo, const Pair (&table)[Rows]) {
    const uint32_t origin = bits(rLo) >> 13;
    int slots = 0;
    for (float R = rLo; R <= 2 * rLo; R += R < 128.0f ? 0.5f : 1.0f, ++slots) {
        float hi, lo;
        a24Slot(ten, rLo, l2hi, l2lo, R, &hi, &lo);
        const Pair& e = table[((bits(R) >> 13) - origin) / 8];
        EXPECT_EQ(bits(e.hi), bits(hi)) << "R = " << R;
        EXPECT_EQ(bits(e.lo), bits(lo)) << "R = " << R;
    }
    EXPECT_EQ(slots, Rows);
}

// Each variant measured over xs (less the inputs skip picks), printed as
// "<label><name><what>: <report>" and held to its bound: maxUlp, or for a
// bound of 0 a relative error below 2^-26.
template <size_t N>
void expectLogAccuracy(const UnaryVariant<double> (&variants)[N], const std::vector<double>& xs, const Ref1& ref,
                       const std::string& label, const std::function<bool(double)>& skip = nullptr) {
    for (const auto& f : variants) {
        UlpReport rep = measureUnary(f.fn, xs, ref, skip);
        std::cout << label << f.name << ": " << rep << "\n";
        if (f.maxUlp == 0.0)
            EXPECT_LT(rep.maxRel, 0x1p-26) << f.name << ": " << rep;
        else
            EXPECT_LE(rep.maxUlp, f.maxUlp) << f.name << ": " << rep;
    }
}

// Every variant within the same ulp bound over xs (the inputs one routine
// takes for all of them), printed as "<label><name> <what>: <report>".
template <size_t N>
void expectAllWithinUlp(const UnaryVariant<double> (&variants)[N], const std::vector<double>& xs, const Ref1& ref,
                        const std::string& label, const char* what, double maxUlp) {
    for (const auto& f : variants) {
        UlpReport rep = measureUnary(f.fn, xs, ref);
        std::cout << label << f.name << " " << what << ": " << rep << "\n";
        EXPECT_LE(rep.maxUlp, maxUlp) << f.name << ": " << rep;
    }
}

}  // namespace explog
}  // namespace vyrtest

#endif
