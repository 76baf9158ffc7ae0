// 4/pi and pi/4 split into short double parts for the reduction of extended
// arguments below 2^30: with the three-part split n * P1 is exact for n of
// up to 17 bits (45 significant bits in P1), with the five-part split for n
// of up to 31 bits (31 in Q1).
#ifndef VYR_CFUNC_EXT_PIO4_PARTS_H
#define VYR_CFUNC_EXT_PIO4_PARTS_H

#include <stdint.h>

namespace vyr {
namespace pio4 {

constexpr double bitsD(uint64_t b) { return __builtin_bit_cast(double, b); }

constexpr double kFourOverPi = bitsD(0x3FF45F306DC9C883);  // 1.2732395447351628
// pi/4 in three parts (45 significant bits in the first).
constexpr double kP1 = bitsD(0x3FE921FB54442D00);  // 0.7853981633974456
constexpr double kP2 = bitsD(0x3CE8469898CC5180);  // 2.6951514290790658e-15
constexpr double kP3 = bitsD(0xB9DFC8F8CBB5BF6C);  // -6.2684951034662496e-30
// pi/4 in five parts (31 significant bits in the first).
constexpr double kQ1 = bitsD(0x3FE921FB54400000);  // 0.7853981633670628
constexpr double kQ2 = bitsD(0x3DC0B4611A600000);  // 3.038550253151983e-11
constexpr double kQ3 = bitsD(0x3B93198A2E000000);  // 1.0111331243555832e-21
constexpr double kQ4 = bitsD(0x396B839A25200000);  // 4.2392138301741147e-32
constexpr double kQ5 = bitsD(0x37027044533E63A0);  // 1.0335160549131994e-43

}  // namespace pio4
}  // namespace vyr

#endif
