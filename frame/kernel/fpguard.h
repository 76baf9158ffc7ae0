// VyrFpModeGuard: saves the caller's floating-point modes, forces the ones a
// method needs, and restores on exit only the parts it had to change.
#ifndef VYR_KERNEL_FPGUARD_H
#define VYR_KERNEL_FPGUARD_H

#include <immintrin.h>
#include <stdint.h>

namespace vyr {

enum : int32_t { kNoSse = -1, kNoX87 = -1 };

inline uint16_t x87ControlWord() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void setX87ControlWord(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

// SseTarget: 0x0000 (nearest, no flush) or 0x6000 (toward zero, no flush), or
// kNoSse; the MXCSR bits under SseMask (rounding control and flush-to-zero,
// or with 0x0040 denormals-are-zero too) are made SseTarget.  X87Target:
// 0x0200 (53-bit, nearest) or 0x0300 (64-bit, nearest), or kNoX87.
template <int32_t SseTarget, int32_t X87Target, uint32_t SseMask = 0xE000u>
class VyrFpModeGuard {
public:
    VyrFpModeGuard() {
        if constexpr (SseTarget >= 0) {
            savedCsr_ = _mm_getcsr();
            if ((savedCsr_ & SseMask) != uint32_t(SseTarget)) {
                _mm_setcsr((savedCsr_ & ~SseMask) | uint32_t(SseTarget));
                sseChanged_ = true;
            }
        }
        if constexpr (X87Target >= 0) {
            savedCw_ = x87ControlWord();
            if ((savedCw_ & 0x0F00u) != uint32_t(X87Target)) {
                setX87ControlWord(uint16_t((savedCw_ & 0xF0FFu) | uint32_t(X87Target)));
                x87Changed_ = true;
            }
        }
    }
    ~VyrFpModeGuard() {
        if constexpr (X87Target >= 0)
            if (x87Changed_) setX87ControlWord(savedCw_);
        if constexpr (SseTarget >= 0)
            if (sseChanged_) _mm_setcsr(savedCsr_);
    }
    VyrFpModeGuard(const VyrFpModeGuard&) = delete;
    VyrFpModeGuard& operator=(const VyrFpModeGuard&) = delete;

private:
    uint32_t savedCsr_ = 0;
    uint16_t savedCw_ = 0;
    bool sseChanged_ = false;
    bool x87Changed_ = false;
};

// The families that run under the caller's modes.
struct NoGuard {};

using SseGuard = VyrFpModeGuard<0x0000, kNoX87>;

}  // namespace vyr

#endif
