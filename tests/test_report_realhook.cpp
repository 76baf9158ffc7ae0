// The library's own report hook: the flags it raises for each status, and
// what it leaves alone.
#include "kernel/status.h"
#include "support/vyrtest.h"

using namespace vyrtest;

TEST(ReportHook, RaisesExactlyTheStatusFlags) {
    struct Row { int32_t status; uint32_t flags; };
    // Overflow and underflow each come paired with inexact; success, error codes and numbers such
    // as 1, 13 and -1 must raise nothing.
    const Row rows[] = {
        {vyrWarnDomain, kInvalid},
        {vyrWarnPole, kDivZero},
        {vyrWarnOverflow, kOverflow | kInexact},
        {vyrWarnUnderflow, kUnderflow | kInexact},
        {vyrOk, 0}, {vyrErrBadLength, 0}, {vyrErrNullPointer, 0}, {1, 0}, {13, 0}, {-1, 0},
    };
    // Rounding, flush-to-zero and denormals-are-zero can change which flags real arithmetic
    // raises, so every row must give the same flags in each mode.
    for (uint32_t mode : {uint32_t(kDefaultMxcsr), uint32_t(kDefaultMxcsr | kRoundZero | kFtz),
                          uint32_t(kDefaultMxcsr | kRoundUp), uint32_t(kDefaultMxcsr | kRoundDown | kDaz)}) {
        for (const Row& r : rows) {
            MxcsrScope scope(mode);
            // x87 exception flags are sticky, so ones left from earlier code would fail the status
            // word check below.
            clearX87Flags();
            const uint16_t cw = x87cw();
            int32_t back = reportSpecialValue(r.status, 5, nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(back, r.status);
            EXPECT_EQ(mxcsrFlags(), r.flags) << "status " << r.status << " mode " << std::hex << mode;
            EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), mode) << "control bits untouched";
            EXPECT_EQ(x87cw(), cw);
            // 0x3F keeps the six x87 exception bits.
            EXPECT_EQ(x87sw() & 0x3F, 0) << "x87 flags untouched";
        }
    }
}
