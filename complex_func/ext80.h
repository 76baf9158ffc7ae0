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
// Read the same way: a memcpy would let the compiler split x into integer
// pieces and rebuild it in memory for the next 80-bit load, which then
// cannot take its bytes from those two stores and waits for them.
inline uint64_t significand(long double x) {
    uint64_t s;
    typedef uint64_t __attribute__((may_alias)) Word;
    __asm__("movq %1, %0" : "=r"(s) : "m"(*reinterpret_cast<const Word*>(&x)));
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

// The sign-and-exponent word and the significand of an extended value, read
// from its bytes or, for a double d, worked out from the bits of d: the
// fields of (long double)d (exact), with no 80-bit store of the value.  A
// NaN's significand is not given (only that it is not an infinity's).
struct Head {
    uint32_t se;
    uint64_t sig;
};
// Two extended results returned in two x87 registers (a pair such as sine
// and cosine), not through memory.
inline __complex__ long double pairOf(long double a, long double b) {
    __complex__ long double r;
    __real__ r = a;
    __imag__ r = b;
    return r;
}
inline Head headOf(long double x) { return {signExp(x), significand(x)}; }
inline Head headOf(double d) {
    uint64_t b;
    memcpy(&b, &d, 8);
    const uint32_t s = uint32_t(b >> 63) << 15;
    const uint32_t e = uint32_t(b >> 52) & 0x7FFu;
    const uint64_t m = b & 0x000FFFFFFFFFFFFFull;
    if (e == 0x7FF) return {s | 0x7FFFu, m == 0 ? 0x8000000000000000ull : 0xC000000000000000ull | m << 11};
    if (e == 0) {
        if (m == 0) return {s, 0};
        const int p = 63 - __builtin_clzll(m);  // the leading bit: m * 2^-1074 = 2^(p-1074) * 1.f
        return {s | uint32_t(p - 1074 + 16383), m << (63 - p)};
    }
    return {s | (e + 15360u), 0x8000000000000000ull | m << 11};
}

// v * d for a double d in memory (fmull, the same operation as a product
// with (long double)d).  The asm takes v, so the factor is read where the
// product is formed and never held in an x87 register, or spilled, before.
inline long double mulByDouble(long double v, const double& d) {
    __asm__("fmull %1" : "+t"(v) : "m"(d));
    return v;
}

// v + d, d - v and (long double)a + b for doubles in memory, the same
// operations as with the doubles widened (exact), with the double an operand
// of the x87 instruction: a table entry is then never held, or spilled, as
// an 80-bit value.
inline long double addDouble(long double v, const double& d) {
    __asm__("faddl %1" : "+t"(v) : "m"(d));
    return v;
}
inline long double doubleMinus(const double& d, long double v) {
    __asm__("fsubrl %1" : "+t"(v) : "m"(d));
    return v;
}
inline long double sumOfDoubles(const double& a, const double& b) {
    long double r;
    __asm__("fldl %1\n\tfaddl %2" : "=t"(r) : "m"(a), "m"(b));
    return r;
}

// An extended constant kept as two doubles, hi = c rounded to double and
// lo = c - hi.  The 64-bit significand of c spans at most 64 bits, so lo
// is exact and hi + lo = c exactly: loaded as fldl hi, faddl lo under the
// 64-bit precision the kernels run at, the sum is c in every rounding mode
// and raises nothing (lo is zero or a normal double, so no denormal
// operand).  Two 64-bit loads cost far less than one 80-bit load (fldt).
// The asm keeps the compiler from folding the sum back into one 80-bit
// constant.  A product or sum with a value v forms c inside the same asm,
// after v: the constant is built where it is used instead of being loaded
// early and spilled.  v * c and v + c are the operations c * v and c + v
// (the x87 unit returns the same bits and flags for either order, a NaN
// operand included).  That asm clobbers st(7) so that the register its
// constant takes is free; clang does not take such a clobber, and there the
// constant is formed first and then used.
struct X80 {
    double hi, lo;
    inline long double value() const {
        // A constant that is a double is left to the compiler, which uses
        // it as a 32- or 64-bit memory operand.
        if (lo == 0.0) return (long double)hi;
        long double r;
        __asm__("fldl %1\n\tfaddl %2" : "=t"(r) : "m"(hi), "m"(lo));
        return r;
    }
    inline operator long double() const { return value(); }
    inline long double times(long double v) const {
        if (lo == 0.0) return (long double)hi * v;
#if defined(__clang__)
        return value() * v;
#else
        __asm__("fldl %1\n\tfaddl %2\n\tfmulp %%st, %%st(1)" : "+t"(v) : "m"(hi), "m"(lo) : "st(7)");
        return v;
#endif
    }
    inline long double plus(long double v) const {
        if (lo == 0.0) return (long double)hi + v;
#if defined(__clang__)
        return value() + v;
#else
        __asm__("fldl %1\n\tfaddl %2\n\tfaddp %%st, %%st(1)" : "+t"(v) : "m"(hi), "m"(lo) : "st(7)");
        return v;
#endif
    }
};
inline long double operator*(const X80& c, long double v) { return c.times(v); }
inline long double operator*(long double v, const X80& c) { return c.times(v); }
inline long double operator+(const X80& c, long double v) { return c.plus(v); }
inline long double operator+(long double v, const X80& c) { return c.plus(v); }

// One step of two Horner chains in z written side by side, p <- z (a + p)
// and q <- z (b + q), so that each chain's operations fill the other's
// latency.
__attribute__((always_inline)) inline void hornerStep(long double z, const X80& a, const X80& b, long double& p,
                                                      long double& q) {
    p = a + p;
    q = b + q;
    p = z * p;
    q = z * q;
}
constexpr double absOf(double d) { return d < 0 ? -d : d; }
constexpr X80 x80Split(long double c) {
    const double hi = double(c);
    return {hi, double(c - (long double)hi)};
}
constexpr bool x80Exact(long double c) {
    const X80 p = x80Split(c);
    return (long double)p.lo == c - (long double)p.hi && (long double)p.hi + (long double)p.lo == c &&
           (p.lo == 0.0 || absOf(p.lo) >= 0x1p-1022) && absOf(p.hi) >= 0x1p-1022 && absOf(p.hi) < 0x1p1023;
}
// x80(c) for a constant c; a constant the pair cannot hold exactly does
// not compile (used in constexpr definitions).
void notAnExactPairOfDoubles();  // never defined: a call is no constant
constexpr X80 x80(long double c) { return x80Exact(c) ? x80Split(c) : (notAnExactPairOfDoubles(), X80{0.0, 0.0}); }

}  // namespace ext80
}  // namespace vyr

#endif
