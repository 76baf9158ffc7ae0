// The implementation frame, tested once through small test families that
// instantiate it: checks, guard, block loop, per-element step, report step
// with read-back, each tail, call status.
#include "kernel/frame.h"
#include "support/vyrtest.h"

using namespace vyr;
using namespace vyrtest;

namespace {

// Test method: r = x / 3 on every lane (so the result shows the rounding
// mode); lanes with x < 0 are marked.  Per-element step:
//   -1 -> NaN, status 19;  -2 -> -Inf, status 18;  -3 -> 42, status 0;
//   other negatives -> 7, status 0.
template <class T>
VyrStatus testSpecial(const T* x, T* r) {
    // These are exact comparisons, so a test picks the status it wants by writing -1, -2 or -3
    // into a source. Status 19 is vyrWarnDomain and 18 is vyrWarnPole.
    if (*x == T(-1)) { *r = T(NAN); return vyrWarnDomain; }
    if (*x == T(-2)) { *r = -T(INFINITY); return vyrWarnPole; }
    if (*x == T(-3)) { *r = T(42); return vyrOk; }
    *r = T(7);
    return vyrOk;
}

// compute and scalar must return the same bits and mark the same inputs, because the tests hold
// every length against one scalar division, whichever path handled an element.
template <class Guard_, Tail tail_, int B_>
struct TestF32 : FrameDefaults<TestF32<Guard_, tail_, B_>> {
    using TS = float;
    using TD = float;
    // B counts elements per block and VS holds B / 8 vectors of eight floats, so B has to be a
    // multiple of 8.
    static constexpr int NS = 1, ND = 1, B = B_;
    using VS = Lanes<F32x8, B / 8>;
    using VD = VS;
    using Guard = Guard_;
    static constexpr Tail tail = tail_;
    static uint32_t compute(const VS* x, VD* r) {
        uint32_t m = 0;
        for (int k = 0; k < B / 8; ++k) {
            r[0][k] = x[0][k] / F32x8(3.0f);
            // Each vector gives eight mask bits, and the shift lines them up so that bit i stands
            // for element i of the block. With B = 16, lane 4 of vector 1 sets bit 12.
            m |= moveMask(cmpLtOQ(x[0][k], F32x8(0.0f))) << (8 * k);
        }
        return m;
    }
    static bool scalar(const TS* x, TD* r) {
        r[0] = opaque(x[0]) / 3.0f;
        // The mark does not depend on the quotient. NaN and -0.0 both compare false here, so they
        // count as ordinary elements.
        return x[0] < 0.0f;
    }
    static VyrStatus special(const TS* x, TD* r) { return testSpecial(x, r); }
};

// Four doubles make a block, so the seven-element call in FrameShapes runs one block and a tail of
// three.
struct TestF64 : FrameDefaults<TestF64> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = x[0][0] / F64x4(3.0);
        return moveMask(cmpLtOQ(x[0][0], F64x4(0.0)));
    }
    static bool scalar(const TS* x, TD* r) {
        r[0] = opaque(x[0]) / 3.0;
        return x[0] < 0.0;
    }
    static VyrStatus special(const TS* x, TD* r) { return testSpecial(x, r); }
};

// Two sources: r = x - y, marked where x < 0.
struct TestBinary : FrameDefaults<TestBinary> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 2, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = x[0][0] - x[1][0];
        // Only the first source decides the mark; a negative y alone never leads to the special
        // step.
        return moveMask(cmpLtOQ(x[0][0], F32x8(0.0f)));
    }
    static bool scalar(const TS* x, TD* r) {
        r[0] = x[0] - x[1];
        return x[0] < 0.0f;
    }
    static VyrStatus special(const TS* x, const TS* y, TD* r) {
        VyrStatus s = testSpecial(x, r);
        // Status 0 covers -3 and the other unlisted negatives, so their 42 or 7 is replaced by y.
        // For x = -3, y = 1 the result is 1, while plain subtraction would give -4, which shows
        // that the special step ran.
        if (s == vyrOk) *r = *y;
        return s;
    }
};

// Two outputs: (x / 3, -x), marked where x < 0.
struct TestTwoOut : FrameDefaults<TestTwoOut> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 2, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = VS;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = x[0][0] / F32x8(3.0f);
        r[1][0] = F32x8(0.0f) - x[0][0];
        return moveMask(cmpLtOQ(x[0][0], F32x8(0.0f)));
    }
    static bool scalar(const TS* x, TD* r) {
        r[0] = opaque(x[0]) / 3.0f;
        r[1] = 0.0f - x[0];
        return x[0] < 0.0f;
    }
    static VyrStatus special(const TS* x, TD* r1, TD* r2) {
        // The second output is derived from the first, so -Inf + 1 stays -Inf and NaN stays NaN,
        // while x = -3 gives the pair 42 and 43.
        VyrStatus s = testSpecial(x, r1);
        *r2 = *r1 + 1.0f;
        return s;
    }
};

using Plain16 = TestF32<NoGuard, Tail::ElementLoop, 16>;
using Guarded16 = TestF32<SseGuard, Tail::ElementLoop, 16>;
using Padded8 = TestF32<NoGuard, Tail::PaddedBlock, 8>;
using Only8 = TestF32<NoGuard, Tail::ElementOnly, 8>;
using X87Guarded = TestF32<VyrFpModeGuard<kNoSse, 0x0300>, Tail::ElementLoop, 8>;

// These wrappers turn each family into an ordinary function of one signature, so that different
// guards, tails and block sizes can sit in one table and run through the same loop.
template <class K>
VyrStatus unary(const float* s, float* d, int32_t n) { return runUnary<K>(s, d, n); }
VyrStatus unary64(const double* s, double* d, int32_t n) { return runUnary<TestF64>(s, d, n); }
VyrStatus binary(const float* a, const float* b, float* d, int32_t n) {
    return runBinary<TestBinary>(a, b, d, n);
}
VyrStatus twoOut(const float* s, float* d1, float* d2, int32_t n) {
    return runTwoOut<TestTwoOut>(s, d1, d2, n);
}

using UnaryF = VyrStatus (*)(const float*, float*, int32_t);
const UnaryF kVariants[] = {unary<Plain16>, unary<Guarded16>, unary<Padded8>, unary<Only8>,
                            unary<X87Guarded>};

// The quotient follows the rounding and flush mode in force at the moment of the call, so the
// expected value must be computed under the mode the tested function is meant to use.
float third(float x) { return opaque(x) / 3.0f; }

}  // namespace

TEST(FrameChecks, CountBeforePointers) {
    float x = 1, y = 0;
    // y is shared by all variants and never reset, so a stray write by one of them also shows in
    // the checks after the loop.
    for (UnaryF f : kVariants) {
        // Both arguments are bad here, and the length error has to win. A length of zero is an
        // error too, not an empty success.
        EXPECT_EQ(f(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f(nullptr, nullptr, -5), vyrErrBadLength);
        EXPECT_EQ(f(&x, nullptr, 1), vyrErrNullPointer);
        EXPECT_EQ(f(nullptr, &y, 1), vyrErrNullPointer);
        EXPECT_EQ(y, 0.0f) << "nothing may be written when a check fails";
    }
    EXPECT_EQ(binary(&x, nullptr, &y, 1), vyrErrNullPointer);
    EXPECT_EQ(binary(&x, &x, &y, 0), vyrErrBadLength);
    EXPECT_EQ(twoOut(&x, &y, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(y, 0.0f);
}

TEST(FrameChecks, FailedCheckLeavesModesAndReportsAlone) {
    // The mode differs from the default, so a guard that was entered and not undone, or undone to
    // the default, would show in the MXCSR comparison.
    MxcsrScope mode(kDefaultMxcsr | kRoundZero);
    ReportRecorder rec;
    EXPECT_EQ(unary<Guarded16>(nullptr, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(mxcsr(), kDefaultMxcsr | kRoundZero);
    EXPECT_TRUE(rec.reports().empty());
}

// Every length around the block sizes: results equal the scalar method for
// ordinary elements, in separate arrays and in place.
TEST(FrameBlocks, LengthsAroundBlockSizesAndInPlace) {
    for (UnaryF f : kVariants) {
        // For 16-element blocks this covers a tail alone (1 to 15), exact blocks (16 and 32) and
        // blocks with a tail. For 8-element blocks, 40 is five full blocks.
        for (int n = 1; n <= 40; ++n) {
            // No third of the positive inputs can equal -99, so an element that was skipped fails
            // the comparison.
            std::vector<float> src(n), dst(n, -99.0f);
            for (int i = 0; i < n; ++i) src[i] = 1.0f + float(i) * 0.37f;
            ASSERT_EQ(f(src.data(), dst.data(), n), vyrOk);
            for (int i = 0; i < n; ++i) ASSERT_EQ(bits(dst[i]), bits(third(src[i]))) << n << " " << i;
            std::vector<float> inPlace = src;
            // In place, a block must have read its sources before its results overwrite them, or
            // the output would differ from the separate arrays.
            ASSERT_EQ(f(inPlace.data(), inPlace.data(), n), vyrOk);
            ASSERT_EQ(inPlace, dst) << "in place differs at length " << n;
        }
    }
}

// Reports follow processing order, carry the whole-call index, the first
// source twice, the destination twice and the implementation's own context.
TEST(FrameReports, OrderIndexPointersAndStatus) {
    for (UnaryF f : {unary<Plain16>, unary<Guarded16>, unary<Only8>}) {
        // With 16-element blocks, 37 elements split into 0-15, 16-31 and a tail of 32-36. Index 36
        // therefore shows that tail reports count from the start of the call, not of the tail.
        std::vector<float> src(37, 2.0f), dst(37);
        src[3] = -1;   // 19, in the first block
        src[7] = -2;   // 18, same block
        src[20] = -3;  // marked, status 0: not reported
        src[36] = -1;  // 19, in the tail
        ReportRecorder rec;
        // The call returns the status of the last report, here 19 from index 36, which follows the
        // 18 from index 7.
        EXPECT_EQ(f(src.data(), dst.data(), 37), vyrWarnDomain);
        ASSERT_EQ(rec.reports().size(), 3u);
        const int wantIdx[] = {3, 7, 36};
        const int wantSt[] = {19, 18, 19};
        for (int k = 0; k < 3; ++k) {
            const Report& r = rec.reports()[k];
            EXPECT_EQ(r.index, wantIdx[k]);
            EXPECT_EQ(r.status, wantSt[k]);
            EXPECT_EQ(r.src1, src.data());
            EXPECT_EQ(r.src2, src.data());
            EXPECT_EQ(r.dst1, dst.data());
            EXPECT_EQ(r.dst2, dst.data());
        }
        EXPECT_TRUE(std::isnan(dst[3]));
        EXPECT_EQ(dst[7], -INFINITY);
        EXPECT_EQ(dst[20], 42.0f);
        // An unmarked neighbour in the same block as two special elements must keep its ordinary
        // quotient.
        EXPECT_EQ(bits(dst[4]), bits(third(2.0f)));
    }
}

TEST(FrameReports, LastReportWinsAndLaterCleanElementsKeepIt) {
    std::vector<float> src(20, 5.0f), dst(20);
    src[2] = -2;
    src[5] = -1;  // last report: 19
    src[17] = -3; // marked, status 0
    EXPECT_EQ(unary<Plain16>(src.data(), dst.data(), 20), vyrWarnDomain);
    // After the swap the pole comes last and 18 is returned, though 19 was reported before it:
    // order decides, not the larger number.
    std::swap(src[2], src[5]);
    EXPECT_EQ(unary<Plain16>(src.data(), dst.data(), 20), vyrWarnPole);
    // All elements special.
    std::vector<float> all(19, -2.0f);
    // Every lane of the block and of the three-element tail is marked. Index 18 becomes NaN, which
    // is why the loop below stops at 17.
    all[18] = -1;
    ReportRecorder rec;
    EXPECT_EQ(unary<Plain16>(all.data(), dst.data(), 19), vyrWarnDomain);
    EXPECT_EQ(rec.reports().size(), 19u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(dst[i], -INFINITY);
}

TEST(FrameReports, ContextWordIsPerImplementation) {
    float x = -1, y;
    std::vector<void*> ctx;
    for (UnaryF f : kVariants) {
        ReportRecorder rec;
        f(&x, &y, 1);
        ASSERT_EQ(rec.reports().size(), 1u);
        ctx.push_back(rec.reports()[0].context);
    }
    // Each pair is compared once, ten for five variants, so no two implementations may share a
    // context value.
    for (size_t a = 0; a < ctx.size(); ++a)
        for (size_t b = a + 1; b < ctx.size(); ++b) EXPECT_NE(ctx[a], ctx[b]);
}

// The element is stored before the hook runs and read back after it, so a
// value the hook leaves in the destination is what the caller gets.
TEST(FrameReports, StoredBeforeHookAndReadBack) {
    for (UnaryF f : {unary<Plain16>, unary<Padded8>, unary<Only8>}) {
        std::vector<float> src(19, 1.0f), dst(19);
        src[4] = -2;
        // Index 4 and index 18 take different routes: with either block size, 18 falls in the tail
        // of three that starts at 16.
        src[18] = -2;
        ReportRecorder rec;
        // This would stay true if the hook never ran; the 1234.5 checks below rule that out.
        bool sawStored = true;
        rec.onReport = [&](const Report& r) {
            float* d = static_cast<float*>(r.dst1);
            sawStored = sawStored && d[r.index] == -INFINITY;
            d[r.index] = 1234.5f;
        };
        // Replacing the stored value in the hook does not change the status the call returns.
        EXPECT_EQ(f(src.data(), dst.data(), 19), vyrWarnPole);
        EXPECT_TRUE(sawStored);
        EXPECT_EQ(dst[4], 1234.5f);
        EXPECT_EQ(dst[18], 1234.5f);
    }
}

TEST(FrameTails, PaddedBlockReportsOnlyRealElements) {
    // 11 elements, blocks of 8: the tail of 3 is padded with copies of its
    // first element, which is special; the copies are not reported.
    std::vector<float> src(11, 1.0f), dst(11, 0.0f);
    src[8] = -1;
    ReportRecorder rec;
    EXPECT_EQ(unary<Padded8>(src.data(), dst.data(), 11), vyrWarnDomain);
    // The tail block's lane 0 is src[8] and lanes 3 to 7 repeat it, so six lanes are marked but
    // only one belongs to the caller.
    ASSERT_EQ(rec.reports().size(), 1u);
    EXPECT_EQ(rec.reports()[0].index, 8);
    EXPECT_TRUE(std::isnan(dst[8]));
    EXPECT_EQ(bits(dst[10]), bits(third(1.0f)));
}

TEST(FrameShapes, DoubleBinaryAndTwoOutputs) {
    std::vector<double> s(7, 3.0), d(7);
    s[5] = -2;
    ReportRecorder rec;
    EXPECT_EQ(unary64(s.data(), d.data(), 7), vyrWarnPole);
    EXPECT_EQ(d[5], -INFINITY);
    EXPECT_EQ(d[0], 1.0);

    std::vector<float> a(10, 3.0f), b(10, 1.0f), r(10);
    // a[9] lies in the tail and returns status 0, so the 19 from a[1] in the block must survive to
    // the end of the call.
    a[9] = -3;
    a[1] = -1;
    // The recorder still holds the report from the double call, which would spoil the counts
    // below.
    rec.clear();
    EXPECT_EQ(binary(a.data(), b.data(), r.data(), 10), vyrWarnDomain);
    EXPECT_EQ(r[0], 2.0f);
    EXPECT_EQ(r[9], 1.0f) << "marked element with status 0 keeps the step's result";
    ASSERT_EQ(rec.reports().size(), 1u);
    EXPECT_EQ(rec.reports()[0].src2, a.data()) << "binary functions pass the first source twice";

    std::vector<float> x(9, 3.0f), s1(9), s2(9);
    x[8] = -2;
    x[2] = -1;
    rec.clear();
    EXPECT_EQ(twoOut(x.data(), s1.data(), s2.data(), 9), vyrWarnPole);
    // One report is made per element, not per output, and it carries both destinations.
    ASSERT_EQ(rec.reports().size(), 2u);
    EXPECT_EQ(rec.reports()[0].dst1, s1.data());
    EXPECT_EQ(rec.reports()[0].dst2, s2.data());
    EXPECT_EQ(s1[8], -INFINITY);
    EXPECT_EQ(s2[8], -INFINITY);
    EXPECT_EQ(s2[0], -3.0f);
}

// A guarded family computes as under round to nearest and gives the
// caller's MXCSR back exactly, flags included; an unguarded one computes
// under the caller's mode and leaves its flags set.
TEST(FrameGuard, RoundTowardZeroCaller) {
    std::vector<float> src(19, 1.0f), near(19), got(19);
    src[18] = -1;
    // The reference is taken before the rounding mode changes, so near holds the round-to-nearest
    // quotients.
    ASSERT_EQ(unary<Plain16>(src.data(), near.data(), 19), vyrWarnDomain);
    const uint32_t caller = kDefaultMxcsr | kRoundZero;
    {
        MxcsrScope mode(caller);
        EXPECT_EQ(unary<Guarded16>(src.data(), got.data(), 19), vyrWarnDomain);
        EXPECT_EQ(mxcsr(), caller) << "flags raised in the call are discarded with the restore";
    }
    for (int i = 0; i < 18; ++i) EXPECT_EQ(bits(got[i]), bits(near[i]));
    {
        MxcsrScope mode(caller);
        EXPECT_EQ(unary<Plain16>(src.data(), got.data(), 19), vyrWarnDomain);
        // The inexact division sets flags in the caller's MXCSR, so they are masked out and only
        // the control bits are compared.
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), caller);
        EXPECT_TRUE(mxcsr() & kInvalid) << "unguarded: the hook's flag stays";
    }
    // The two patterns differ by one unit in the last place, enough to tell which mode the
    // division ran under.
    EXPECT_EQ(bits(got[0]), 0x3EAAAAAAu) << "1/3 rounded toward zero";
    EXPECT_EQ(bits(near[0]), 0x3EAAAAABu);
}

TEST(FrameGuard, NearestCallerKeepsReportedFlag) {
    std::vector<float> src(5, 1.0f), dst(5);
    src[1] = -2;
    // When the caller's mode is already the default, the guarded family has to leave the
    // divide-by-zero flag visible, unlike in the test above where restoring discards it.
    for (UnaryF f : {unary<Plain16>, unary<Guarded16>}) {
        MxcsrScope mode(kDefaultMxcsr);
        EXPECT_EQ(f(src.data(), dst.data(), 5), vyrWarnPole);
        EXPECT_TRUE(mxcsrFlags() & kDivZero);
    }
}

TEST(FrameGuard, FlushToZeroForcedOffAndX87RestoredOnlyWhenChanged) {
    float tiny = 0x1p-126f, out;  // a third of it is subnormal
    const float want = third(tiny);
    // If the surrounding mode already flushed subnormals, want would be zero and the checks below
    // would prove nothing.
    ASSERT_NE(want, 0.0f);
    {
        MxcsrScope mode(kDefaultMxcsr | kFtz);
        unary<Guarded16>(&tiny, &out, 1);
        EXPECT_EQ(bits(out), bits(want)) << "the guard turns flush-to-zero off";
        EXPECT_EQ(mxcsr() & kFtz, kFtz);
        unary<Plain16>(&tiny, &out, 1);
        EXPECT_EQ(out, 0.0f) << "unguarded: the caller's flush-to-zero acts";
    }
    {
        // Within the 0x0300 bits this word holds 0x0200, so it differs from what X87Guarded asks
        // for and has to be put back afterwards.
        X87Scope cw(0x027F);  // 53-bit precision
        unary<X87Guarded>(&tiny, &out, 1);
        EXPECT_EQ(x87cw(), 0x027F);
    }
    {
        // Here those bits already equal 0x0300, and the word must come out unchanged as well.
        X87Scope cw(0x037F);
        unary<X87Guarded>(&tiny, &out, 1);
        EXPECT_EQ(x87cw(), 0x037F);
    }
}
