// Power three-halves, single and double precision.  Values that depend on
// the processor's reciprocal-square-root estimate are compared with other
// calls of the same functions, never with constants.
#include <float.h>
#include <math.h>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

using F32 = UnaryFn<float>;
using F64 = UnaryFn<double>;

// The block field is the number of elements handled together. Tests derive array lengths from it
// to place an element in a whole block or in the tail, and NegativeZeroByPosition also uses it to
// choose the expected sign, so a wrong value changes what is tested.
struct Named32 { const char* name; F32 fn; int block; };
struct Named64 { const char* name; F64 fn; int block; };
const Named32 kPow32[] = {{"A11", vyrsPow3o2_32f_A11, 16}, {"A21", vyrsPow3o2_32f_A21, 8},
                          {"A24", vyrsPow3o2_32f_A24, 8}};
const Named64 kPow64[] = {{"A26", vyrsPow3o2_64f_A26, 8}, {"A50", vyrsPow3o2_64f_A50, 4},
                          {"A53", vyrsPow3o2_64f_A53, 4}};

// Computes sqrt(x) times x, for example 4 to 2 and then to 8. The scratch value takes the
// precision of r, so raising the precision of the result tightens both steps.
void refPow3o2(mpfr_t r, const mpfr_t x) {
    mpfr_t s;
    mpfr_init2(s, mpfr_get_prec(r));
    mpfr_sqrt(s, x, MPFR_RNDN);
    mpfr_mul(r, s, x, MPFR_RNDN);
    mpfr_clear(s);
}

// Length errors must win over null pointers, as the calls with both pointers null show. The
// destinations hold 7 beforehand and must still hold it after the rejected calls.
TEST(Pow3o2, ArgumentChecks) {
    float fs = 1, fd = 7;
    double ds = 1, dd = 7;
    for (const auto& f : kPow32) {
        EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(nullptr, nullptr, -1), vyrErrBadLength);
        EXPECT_EQ(f.fn(&fs, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(nullptr, &fd, 1), vyrErrNullPointer);
    }
    for (const auto& f : kPow64) {
        EXPECT_EQ(f.fn(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f.fn(&ds, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(f.fn(nullptr, &dd, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(fd, 7.0f);
    EXPECT_EQ(dd, 7.0);
}

TEST(Pow3o2_32f, SpecialValues) {
    const float nan = f32(0x7FC01234), negNan = f32(0xFFC00077);
    for (const auto& f : kPow32) {
        SCOPED_TRACE(f.name);
        // Nonzero negatives down to the smallest subnormal give a NaN and a domain warning, while
        // a negative NaN passes through with vyrOk. Overflow is not reported either: 1e26 to the
        // power 3/2 is 1e39, above FLT_MAX, and gives infinity with vyrOk. The cases leave out -0
        // because its result depends on position and has its own test.
        checkCasesUnary(f.fn, {
            {0.0f, 0.0f, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-1.0f, kNan32, vyrWarnDomain},
            {-INFINITY, kNan32, vyrWarnDomain},
            {-FLT_MIN, kNan32, vyrWarnDomain},
            {f32(0x80000001), kNan32, vyrWarnDomain},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {f32(0x7F800077), f32(0x7FC00077), vyrOk},
            {f32(0x00000001), 0.0f, vyrOk},
            {f32(0x007FFFFF), 0.0f, vyrOk},
            {1e26f, INFINITY, vyrOk},
            {FLT_MAX, INFINITY, vyrOk},
            {FLT_MIN, 0.0f, vyrOk},  // 2^-189: underflows to zero without a report
        }, 9.0f);
    }
}

TEST(Pow3o2_64f, SpecialValues) {
    const double nan = f64(0x7FF8000000001234ull), negNan = f64(0xFFF8000000000077ull);
    for (const auto& f : kPow64) {
        SCOPED_TRACE(f.name);
        // The limits follow the same rule in double precision: 1e206 leads to 1e309, beyond
        // DBL_MAX, so the result is infinity with vyrOk. Even the largest subnormal, just under
        // 2^-1022, would give about 2^-1533, far below the smallest subnormal 2^-1074, so it
        // becomes +0.
        checkCasesUnary(f.fn, {
            {0.0, 0.0, vyrOk},
            {INFINITY, INFINITY, vyrOk},
            {-1.0, kNan64, vyrWarnDomain},
            {-INFINITY, kNan64, vyrWarnDomain},
            {-DBL_MIN, kNan64, vyrWarnDomain},
            {f64(0x8000000000000001ull), kNan64, vyrWarnDomain},
            {nan, nan, vyrOk},
            {negNan, negNan, vyrOk},
            {f64(0x7FF0000000000077ull), f64(0x7FF8000000000077ull), vyrOk},
            {f64(0x0000000000000001ull), 0.0, vyrOk},
            {f64(0x000FFFFFFFFFFFFFull), 0.0, vyrOk},
            {1e206, INFINITY, vyrOk},
            {DBL_MAX, INFINITY, vyrOk},
        }, 9.0);
    }
}

// -0: A11 and A26 give -0 everywhere; the others give +0 in a whole block
// without a flagged element and -0 in the last elements or in a block that
// holds a flagged element.  +0 gives +0 everywhere.
TEST(Pow3o2, NegativeZeroByPosition) {
    auto check32 = [](const Named32& f) {
        // A11 is recognised by its block of 16 alone. A new table entry with that block size would
        // be expected to keep -0 as well.
        const bool keeps = f.block == 16;
        // One whole block plus one element: index 1 lies inside the block and index n - 1 is the
        // tail. With a block of 8 that means indices 1 and 8.
        const int n = f.block + 1;
        std::vector<float> x(n, 2.0f);
        x[1] = -0.0f;
        x[n - 1] = -0.0f;
        std::vector<float> r = evaluate(f.fn, x);
        // The bits are compared because +0 and -0 are equal under ==.
        EXPECT_EQ(bits(r[1]), keeps ? 0x80000000u : 0u) << f.name;
        EXPECT_EQ(bits(r[n - 1]), 0x80000000u) << f.name;
        // A positive subnormal is enough to send the block down the other path, so index 1 must
        // now give -0 for all the functions, including those that gave +0 a moment ago.
        x[2] = f32(0x00000100);  // a flagged element in the block
        r = evaluate(f.fn, x);
        EXPECT_EQ(bits(r[1]), 0x80000000u) << f.name;
        x.assign(n, 0.0f);
        r = evaluate(f.fn, x);
        for (float v : r) EXPECT_EQ(bits(v), 0u) << f.name;
    };
    for (const auto& f : kPow32) check32(f);
    for (const auto& f : kPow64) {
        // Among the double functions only A26 has a block of 8, so the size again selects the one
        // that keeps the sign.
        const bool keeps = f.block == 8;
        const int n = f.block + 1;
        std::vector<double> x(n, 2.0);
        x[1] = -0.0;
        x[n - 1] = -0.0;
        std::vector<double> r = evaluate(f.fn, x);
        EXPECT_EQ(bits(r[1]), keeps ? 0x8000000000000000ull : 0ull) << f.name;
        EXPECT_EQ(bits(r[n - 1]), 0x8000000000000000ull) << f.name;
        x[2] = INFINITY;
        r = evaluate(f.fn, x);
        EXPECT_EQ(bits(r[1]), 0x8000000000000000ull) << f.name;
    }
}

// A block with a negative element is done element by element: each result
// is stored before the next element is taken, the NaN before its report,
// and nothing is stored over it afterwards.  Ordinary elements keep the
// block's values.
TEST(Pow3o2, ReportsAndElementRoutine) {
    for (const auto& f : kPow32) {
        SCOPED_TRACE(f.name);
        const int B = f.block;
        // The reference is the function's own output for a block of 4.0, not the exact 8, because
        // the low bits may depend on the processor.
        std::vector<float> four(B, 4.0f), plain = evaluate(f.fn, four);
        std::vector<float> x = four;
        x[3] = -1.0f;
        // The fill value 42 marks elements that have not been written, which lets the hook see how
        // far the call has got.
        std::vector<float> r(B, 42.0f);
        ReportRecorder rec;
        std::vector<float> seen;
        // This runs in the middle of the call. It copies the neighbours and the stored NaN before
        // replacing the NaN with 5, since reversing those steps would lose the value under test.
        // Reading d[4] relies on blocks of at least 5 elements; the smallest here is 8.
        rec.onReport = [&](const Report& rp) {
            float* d = static_cast<float*>(rp.dst1);
            seen = {d[0], d[2], d[3], d[4]};
            d[rp.index] = 5.0f;
        };
        EXPECT_EQ(f.fn(x.data(), r.data(), B), vyrWarnDomain);
        // A fatal assertion, because the next line takes a reference to the first report and would
        // be invalid on an empty list.
        ASSERT_EQ(rec.reports().size(), 1u);
        const Report& rp = rec.reports()[0];
        EXPECT_EQ(rp.status, vyrWarnDomain);
        EXPECT_EQ(rp.index, 3);
        // The report carries the start of each array, with the position given separately by index.
        // With one input and one output, both source fields name the same array, and so do both
        // destination fields.
        EXPECT_EQ(rp.src1, x.data());
        EXPECT_EQ(rp.src2, x.data());
        EXPECT_EQ(rp.dst1, r.data());
        EXPECT_EQ(rp.dst2, r.data());
        EXPECT_NE(rp.context, nullptr);
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], plain[0]);
        EXPECT_EQ(seen[1], plain[2]);
        // A NaN does not compare equal to itself, so its bits are checked.
        EXPECT_EQ(bits(seen[2]), bits(kNan32));
        EXPECT_EQ(seen[3], 42.0f);  // not yet computed
        EXPECT_EQ(r[3], 5.0f);      // the hook's value stays
        // Element 4 still held 42 inside the hook, so this also shows that the call carried on
        // after the report and finished the rest of the block.
        for (int i = 0; i < B; ++i)
            if (i != 3) EXPECT_EQ(bits(r[i]), bits(plain[i])) << i;
    }
    for (const auto& f : kPow64) {
        SCOPED_TRACE(f.name);
        const int B = f.block;
        // One block and a tail of three, with a bad element at index 1 in the block and another in
        // the middle of the tail. Both paths must report, and the good elements on either side
        // must survive.
        std::vector<double> x(B + 3, 2.25);
        x[1] = -2.0;
        x[B + 1] = -INFINITY;
        std::vector<double> r(x.size());
        ReportRecorder rec;
        rec.onReport = [](const Report& p) { static_cast<double*>(p.dst1)[p.index] = 5.0; };
        EXPECT_EQ(f.fn(x.data(), r.data(), int32_t(x.size())), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 2u);
        EXPECT_EQ(rec.reports()[0].index, 1);
        // The index counts from the start of the array, not of the block or tail: with a block of
        // 4 the second report says 5.
        EXPECT_EQ(rec.reports()[1].index, B + 1);
        EXPECT_EQ(r[1], 5.0);
        EXPECT_EQ(r[B + 1], 5.0);
        std::vector<double> good(x.size(), 2.25);
        // The recorder is still active here, but the input has no negative element, so the hook
        // does not alter the reference.
        std::vector<double> want = evaluate(f.fn, good);
        EXPECT_EQ(r[0], want[0]);
        EXPECT_EQ(r[B], want[B]);
        EXPECT_EQ(r[B + 2], want[B + 2]);
    }
}

// One whole block, then one element alone with the block's value; in place
// gives the same results.
TEST(Pow3o2, TailAndInPlace) {
    // 1001 leaves 9 elements after blocks of 16 and 1 after blocks of 8 or 4, so each function
    // also meets a tail. The range keeps results near 1e-30 to 1e30, clear of overflow and
    // underflow.
    std::vector<float> xs = sampleBits(1e-20f, 1e20f, 1001, 3);
    for (const auto& f : kPow32) {
        std::vector<float> x(f.block + 1, 7.5f);
        std::vector<float> r = evaluate(f.fn, x);
        EXPECT_EQ(bits(r[f.block]), bits(r[0])) << f.name;
        std::vector<float> all = evaluate(f.fn, xs), in = xs;
        f.fn(in.data(), in.data(), int32_t(in.size()));
        EXPECT_EQ(memcmp(in.data(), all.data(), 4 * in.size()), 0) << f.name;
        size_t bad = 0;
        // The step of 37 is odd, so the sampled indices move through different positions within a
        // block. Each value computed alone must have the bits it had in the long call.
        for (size_t i = 0; i < xs.size(); i += 37) {
            float one;
            f.fn(&xs[i], &one, 1);
            bad += bits(one) != bits(all[i]);
        }
        EXPECT_EQ(bad, 0u) << f.name;
    }
    // Results stay within about 1e-300 to 1e300, again inside the normal range.
    std::vector<double> xd = sampleBits(1e-200, 1e200, 1001, 4);
    for (const auto& f : kPow64) {
        std::vector<double> x(f.block + 1, 7.5);
        std::vector<double> r = evaluate(f.fn, x);
        EXPECT_EQ(bits(r[f.block]), bits(r[0])) << f.name;
        std::vector<double> all = evaluate(f.fn, xd), in = xd;
        f.fn(in.data(), in.data(), int32_t(in.size()));
        EXPECT_EQ(memcmp(in.data(), all.data(), 8 * in.size()), 0) << f.name;
        size_t bad = 0;
        for (size_t i = 0; i < xd.size(); i += 37) {
            double one;
            f.fn(&xd[i], &one, 1);
            bad += bits(one) != bits(all[i]);
        }
        EXPECT_EQ(bad, 0u) << f.name;
    }
}

TEST(Pow3o2_32f, Accuracy) {
    // Results in the normal range: x from 2^-84 to the overflow threshold.
    std::vector<float> x = sampleBits(0x1p-84f, 4.8e25f, 300000, 5) + sampleUniform(1.0f, 4.0f, 100000, 6);
    // The lower end 2^-84 gives 2^-126, the smallest normal float, and the upper end 4.8e25 gives
    // about 3.33e38, just under FLT_MAX. The extra samples from 1 to 4 span two binades, so even
    // and odd exponents, which a square root treats differently, are both covered densely.
    UlpReport a11 = measureUnary(vyrsPow3o2_32f_A11, x, refPow3o2);
    EXPECT_LE(a11.maxRel, 0x1p-11) << a11;
    UlpReport a21 = measureUnary(vyrsPow3o2_32f_A21, x, refPow3o2);
    // Four ulp at the bottom of a binade is 4 times 2^-23, or 2^-21 relative, so this bound
    // guarantees 21 bits.
    EXPECT_LE(a21.maxUlp, 4.0) << a21;
    UlpReport a24 = measureUnary(vyrsPow3o2_32f_A24, x, refPow3o2);
    EXPECT_LE(a24.maxUlp, 1.0) << a24;
    printf("Pow3o2_32f A11 rel %.3g (%.2f bits)  A21 %.3f ulp  A24 %.3f ulp\n", a11.maxRel,
           -log2(a11.maxRel), a21.maxUlp, a24.maxUlp);
    // Subnormal results: within one unit of the subnormal spacing.
    std::vector<float> lo = sampleBits(FLT_MIN, 0x1p-84f, 20000, 7);
    // Arguments from 2^-126 to 2^-84 give results from 2^-189 up to 2^-126, so the sample runs
    // from complete underflow to the edge of the normal range. Only A24 is held to a bound here.
    UlpReport s24 = measureUnary(vyrsPow3o2_32f_A24, lo, refPow3o2);
    EXPECT_LE(s24.maxUlp, 1.0) << s24;
}

TEST(Pow3o2_64f, Accuracy) {
    std::vector<double> x = sampleBits(0x1p-681, 3.1e205, 200000, 8) + sampleUniform(1.0, 4.0, 100000, 9);
    // The lower end 2^-681 gives 2^-1021.5, just above the smallest normal double, and 3.1e205
    // gives about 1.73e308, just below DBL_MAX.
    UlpReport a26 = measureUnary(vyrsPow3o2_64f_A26, x, refPow3o2);
    EXPECT_LE(a26.maxRel, 0x1p-26) << a26;
    UlpReport a50 = measureUnary(vyrsPow3o2_64f_A50, x, refPow3o2);
    // By the same reasoning as for A21, four ulp is at most 4 times 2^-52, or 2^-50 relative.
    EXPECT_LE(a50.maxUlp, 4.0) << a50;
    UlpReport a53 = measureUnary(vyrsPow3o2_64f_A53, x, refPow3o2);
    EXPECT_LE(a53.maxUlp, 1.0) << a53;
    printf("Pow3o2_64f A26 rel %.3g (%.2f bits)  A50 %.3f ulp  A53 %.3f ulp\n", a26.maxRel,
           -log2(a26.maxRel), a50.maxUlp, a53.maxUlp);
    std::vector<double> lo = sampleBits(DBL_MIN, 0x1p-681, 20000, 10);
    UlpReport s53 = measureUnary(vyrsPow3o2_64f_A53, lo, refPow3o2);
    EXPECT_LE(s53.maxUlp, 1.0) << s53;
}

TEST(Pow3o2, GuardedAgainstCallerModes) {
    // Forty elements make two blocks of 16 and a tail of 8 for A11, and whole blocks only for the
    // functions with blocks of 8 or 4.
    std::vector<float> xf = sampleUniform(0.1f, 1000.0f, 40, 11);
    std::vector<double> xd = sampleUniform(0.1, 1000.0, 40, 12);
    const uint32_t mode = kDefaultMxcsr | kRoundUp | kFtz;
    for (const auto& f : kPow32) {
        std::vector<float> want = evaluate(f.fn, xf);
        // Declared after the reference is computed, so only the second call runs with rounding up
        // and flush to zero. Equal bits then show that the result does not depend on the caller's
        // mode.
        MxcsrScope scope(mode);
        std::vector<float> got = evaluate(f.fn, xf);
        EXPECT_EQ(mxcsr(), mode);
        EXPECT_EQ(memcmp(got.data(), want.data(), 4 * xf.size()), 0) << f.name;
    }
    for (const auto& f : kPow64) {
        std::vector<double> want = evaluate(f.fn, xd);
        MxcsrScope scope(mode);
        std::vector<double> got = evaluate(f.fn, xd);
        EXPECT_EQ(mxcsr(), mode);
        EXPECT_EQ(memcmp(got.data(), want.data(), 8 * xd.size()), 0) << f.name;
    }
}

// Under the caller's default mode the report's invalid flag reaches the
// caller.
TEST(Pow3o2, DomainFlag) {
    // The default mode masks the invalid exception, so the domain error leaves a sticky flag to
    // read afterwards and does not trap.
    MxcsrScope scope(kDefaultMxcsr);
    float x = -2.0f, r;
    vyrsPow3o2_32f_A24(&x, &r, 1);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

}  // namespace
