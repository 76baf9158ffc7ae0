// The x87 extended format (long double here: 64-bit significand, 15-bit
// exponent, 16 bytes in memory) for the complex kernels: constants from
// their bit patterns and access to the fields.  Every long double operation
// of the kernels runs on the x87 unit under the control word the entries
// set (64-bit precision, rounding to nearest).
#ifndef VYR_CFUNC_EXT80_H
#define VYR_CFUNC_EXT80_H

#include <stdint.h>
#include <string.h>

namespace vyr {
namespace ext80 {

struct Bits80 {
    uint64_t sig;
    uint16_t se;
    uint16_t pad[3];
};

// The value with sign-and-exponent word se and significand sig.
constexpr long double ld80(uint16_t se, uint64_t sig) { return __builtin_bit_cast(long double, Bits80{sig, se, {0, 0, 0}}); }

// The sign-and-exponent word is read as the two bytes it is (a load the
// compiler may not widen): a wider read of a value just stored by the x87
// unit cannot be forwarded from that store and waits for it to reach the
// cache.
inline uint16_t signExp(long double x) {
    uint32_t se;
    __asm__("movzwl %1, %0" : "=r"(se) : "m"(*reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(&x) + 8)));
    return uint16_t(se);
}
inline uint32_t expField(long double x) { return signExp(x) & 0x7FFFu; }
inline uint64_t significand(long double x) {
    uint64_t s;
    memcpy(&s, &x, 8);
    return s;
}
inline long double withSignificand(long double x, uint64_t sig) {
    memcpy(&x, &sig, 8);
    return x;
}
inline long double make80(uint16_t se, uint64_t sig) {
    Bits80 b{sig, se, {0, 0, 0}};
    long double x;
    memcpy(&x, &b, 10);
    return x;
}

}  // namespace ext80
}  // namespace vyr

#endif
