// Complex Pow and Powx against a model of the kernel's three steps: the
// logarithm of the base (special table; ordinary values correctly
// rounded), the product with the exponent in double precision (each
// product rounded before the sum, no fused operation), and the
// exponential with its special table and its squared extreme value from
// |x| = 2048 on.  Parts that the kernels' last extended bits could change
// are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/cxfunc_models.h"
#include "support/vyrtest.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;
using namespace vyrtest::cxmodel;

namespace {

using Pow64 = VyrStatus (*)(const Vyr64fc*, const Vyr64fc*, Vyr64fc*, int32_t);
using Pow32 = VyrStatus (*)(const Vyr32fc*, const Vyr32fc*, Vyr32fc*, int32_t);
using Powx64 = VyrStatus (*)(const Vyr64fc*, Vyr64fc, Vyr64fc*, int32_t);
using Powx32 = VyrStatus (*)(const Vyr32fc*, Vyr32fc, Vyr32fc*, int32_t);

// Each table runs from the lowest accuracy level to the highest, so the index k is also the "#k"
// in a failure message. All four tables need the same order.
const Pow64 kPow64[] = {vyrsPow_64fc_A26, vyrsPow_64fc_A50, vyrsPow_64fc_A53};
const Pow32 kPow32[] = {vyrsPow_32fc_A11, vyrsPow_32fc_A21, vyrsPow_32fc_A24};
const Powx64 kPowx64[] = {vyrsPowx_64fc_A26, vyrsPowx_64fc_A50, vyrsPowx_64fc_A53};
const Powx32 kPowx32[] = {vyrsPowx_32fc_A11, vyrsPowx_32fc_A21, vyrsPowx_32fc_A24};

// Bases and exponents: every pairing of special parts, the routing of the
// exponential at |Re w| = 2048 and at the double overflow and underflow
// limits, a subnormal real part of the logarithm, and random values.
void cases(std::vector<Vyr64fc>* as, std::vector<Vyr64fc>* bs) {
    // Nine values for each part give 81 bases, and with the 12 exponents below they make 972
    // pairs. The base's NaN and the exponent's NaN carry different payloads.
    const double sp[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, kInf64, -kInf64, f64(0x7FF8000000000abcull)};
    std::vector<Vyr64fc> spc;
    for (double re : sp)
        for (double im : sp) spc.push_back({re, im});
    const Vyr64fc exps[] = {{0, 0}, {2, 0}, {1, 0}, {0.5, 0}, {-1, 0}, {0, 1}, {kInf64, 0},
                            {f64(0x7FF8000000000def), 0}, {1, 1}, {-2, 0.5}, {0, -0.0}, {-0.0, 0}};
    // The comma operator keeps both appends in one loop body. The two vectors must grow in step,
    // because element i of one is paired with element i of the other.
    for (const Vyr64fc& a : spc)
        for (const Vyr64fc& b : exps) as->push_back(a), bs->push_back(b);
    // For base 2, Re w is k ln 2: 2954 gives about 2047.56 and 2955 about 2048.25, one on each
    // side of 2048. Likewise 2^1023 is finite while 2^1024 overflows, and 2^-1074 is the least
    // subnormal.
    for (const Vyr64fc& a : {Vyr64fc{2, 0}, Vyr64fc{-2, 0}, Vyr64fc{0, 2}, Vyr64fc{2, 1e-3}})
        for (double k : {2954.0, 2955.0, 1023.0, 1024.0, -1074.0, -1075.0, -1080.0, 1e-300})
            for (double s : {1.0, -1.0})
                for (const Vyr64fc& b : {Vyr64fc{s * k, 0}, Vyr64fc{s * k, 0.75}, Vyr64fc{s * k, 2.5}})
                    as->push_back(a), bs->push_back(b);
    // The real part of ln(1 + it) is about t^2 / 2. For t = 2^-520 that is 2^-1041, a subnormal;
    // for 2^-540 it is 2^-1081, which rounds to zero.
    for (double t : {0x1p-520, 0x1p-540, 0x1p-600})
        as->push_back({1, t}), bs->push_back({1, 0}), as->push_back({1, t}), bs->push_back({1, 1});
    // The fixed seed makes runs repeatable with a given standard library. Braces and the comma
    // operator also fix the order of the draws.
    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> ub(-4, 4), ue(-3, 3), uw(-60, 60);
    for (int i = 0; i < 2500; ++i) as->push_back({ub(g), ub(g)}), bs->push_back({ue(g), ue(g)});
    // Wide exponents reach past the single range but not the double one: a near (-4, 4) has a
    // logarithm near (1.73, 2.36), so b near (60, -60) gives Re w of about 245.
    for (int i = 0; i < 500; ++i) as->push_back({ub(g), ub(g)}), bs->push_back({uw(g), uw(g)});
}

template <class C, class Want>
void compare(const std::string& what, const std::vector<C>& as, const std::vector<C>& bs,
             const std::vector<C>& got, Want want) {
    int shown = 0;
    size_t bad = 0, unsure = 0;
    for (size_t i = 0; i < as.size(); ++i) {
        bool sure = true;
        const C w = want(i, &sure);
        // An element the model cannot vouch for is counted, not compared; the limit at the end
        // keeps such skips from hollowing out the test.
        if (!sure) {
            ++unsure;
            continue;
        }
        if (samePart(got[i].re, w.re) && samePart(got[i].im, w.im)) continue;
        ++bad;
        // Only the first five mismatches are printed in full, while bad goes on counting for the
        // summary.
        if (shown++ < 5)
            ADD_FAILURE() << what << " a=" << hex(as[i]) << " b=" << hex(bs[i]) << "\n got  " << hex(got[i])
                          << "\n want " << hex(w);
    }
    EXPECT_EQ(bad, 0u) << what << ": " << bad << " of " << as.size() << " differ";
    // The division is in integers: 4170 elements allow at most 207 unsure ones. A list shorter
    // than 20 would fail even with none.
    EXPECT_LT(unsure, as.size() / 20) << what;
}

}  // namespace

TEST(CxPinsPow, DoubleEntriesComposeLogProductAndExp) {
    std::vector<Vyr64fc> as, bs;
    cases(&as, &bs);
    std::vector<Expect64> want(as.size());
    {
        // The scope ends before the library is called, so it covers the model's arithmetic alone.
        ModelFpScope fp;
        for (size_t i = 0; i < as.size(); ++i) want[i] = cplxPowModel(as[i], bs[i]);
    }
    // One unsure part drops the whole element, even if the other part is certain.
    auto w = [&](size_t i, bool* sure) {
        *sure = want[i].re.sure && want[i].im.sure;
        return Vyr64fc{want[i].re.v, want[i].im.v};
    };
    for (int k = 0; k < 3; ++k) {
        std::vector<Vyr64fc> got(as.size());
        EXPECT_EQ(kPow64[k](as.data(), bs.data(), got.data(), int32_t(as.size())), vyrOk);
        compare("Pow_64fc #" + std::to_string(k), as, bs, got, w);
    }
    // Powx: the same kernel with one exponent for the whole array.
    for (const Vyr64fc val : {Vyr64fc{2, 0}, Vyr64fc{-1.5, 0.25}, Vyr64fc{0, 0}, Vyr64fc{kInf64, 0}}) {
        // The repeated scalar lets compare index and print an exponent for each element, as it
        // does for Pow.
        std::vector<Vyr64fc> vals(as.size(), val);
        std::vector<Expect64> wx(as.size());
        {
            ModelFpScope fp;
            for (size_t i = 0; i < as.size(); ++i) wx[i] = cplxPowModel(as[i], val);
        }
        for (int k = 0; k < 3; ++k) {
            std::vector<Vyr64fc> got(as.size());
            EXPECT_EQ(kPowx64[k](as.data(), val, got.data(), int32_t(as.size())), vyrOk);
            compare("Powx_64fc #" + std::to_string(k) + " val=" + hex(val), as, vals, got,
                    [&](size_t i, bool* sure) {
                        *sure = wx[i].re.sure && wx[i].im.sure;
                        return Vyr64fc{wx[i].re.v, wx[i].im.v};
                    });
        }
    }
}

TEST(CxPinsPow, SingleEntriesNarrowTheDoubleKernel) {
    std::vector<Vyr64fc> as64, bs64;
    cases(&as64, &bs64);
    std::vector<Vyr32fc> as, bs;
    for (size_t i = 0; i < as64.size(); ++i) {
        // The model gets the narrowed values, the same ones the entries see. Narrowing changes
        // some cases: 1e-300 and 2^-520 both become 0.
        as.push_back({float(as64[i].re), float(as64[i].im)});
        bs.push_back({float(bs64[i].re), float(bs64[i].im)});
    }
    // 2^70 squared leaves the single range: (+infinity, +0).
    as.push_back({0x1p70f, 0}), bs.push_back({2, 0});
    std::vector<Expect32> want(as.size());
    {
        ModelFpScope fp;
        for (size_t i = 0; i < as.size(); ++i) want[i] = cplxPowModel32(as[i], bs[i]);
    }
    auto w = [&](size_t i, bool* sure) {
        *sure = want[i].sure;
        return Vyr32fc{want[i].re, want[i].im};
    };
    for (int k = 0; k < 3; ++k) {
        std::vector<Vyr32fc> got(as.size());
        EXPECT_EQ(kPow32[k](as.data(), bs.data(), got.data(), int32_t(as.size())), vyrOk);
        compare("Pow_32fc #" + std::to_string(k), as, bs, got, w);
        // This check ignores the model's sure flag, and it relies on the overflowing element being
        // the last one appended.
        EXPECT_TRUE(samePart(got.back().re, kInf32) && samePart(got.back().im, 0.0f)) << hex(got.back());
    }
    const Vyr32fc val{2, 0};
    std::vector<Vyr32fc> vals(as.size(), val);
    std::vector<Expect32> wx(as.size());
    {
        ModelFpScope fp;
        for (size_t i = 0; i < as.size(); ++i) wx[i] = cplxPowModel32(as[i], val);
    }
    for (int k = 0; k < 3; ++k) {
        std::vector<Vyr32fc> got(as.size());
        EXPECT_EQ(kPowx32[k](as.data(), val, got.data(), int32_t(as.size())), vyrOk);
        compare("Powx_32fc #" + std::to_string(k), as, vals, got, [&](size_t i, bool* sure) {
            *sure = wx[i].sure;
            return Vyr32fc{wx[i].re, wx[i].im};
        });
    }
}
