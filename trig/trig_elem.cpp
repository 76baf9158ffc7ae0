// Scalar element routines of the sine and cosine families (see trig_elem.h).
#include "trig/trig_elem.h"

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_reduce.h"
#include "trig/trig_tables.h"

namespace vyr {
namespace trigelem {

constexpr double k32OverPi = f64c(0x40245F306DC9C883);  // 10.185916357881302
constexpr double kShifter = f64c(0x4338000000000000);   // 1.5*2^52
// pi/32 in three parts; the first has 31 significant bits and k stays within
// +-9, so k*P1 is exact.
constexpr double kP1 = f64c(0x3FB921FB54400000);  // 0.09817477042088285
constexpr double kP2 = f64c(0x3D90B4611A600000);  // 3.798187816439979e-12
constexpr double kP3 = f64c(0x3B63198A2E037073);  // 1.2639164054974691e-22
// Taylor coefficients of sin r - r and cos r - 1 (the nearest doubles of
// -1/3!, 1/5!, -1/7!, 1/9! and -1/2!, 1/4!, -1/6!, 1/8!).
constexpr double kS1 = f64c(0xBFC5555555555555);
constexpr double kS2 = f64c(0x3F81111111111111);
constexpr double kS3 = f64c(0xBF2A01A01A01A01A);
constexpr double kS4 = f64c(0x3EC71DE3A556C734);
constexpr double kC1 = f64c(0xBFE0000000000000);
constexpr double kC2 = f64c(0x3FA5555555555555);
constexpr double kC3 = f64c(0xBF56C16C16C16C17);
constexpr double kC4 = f64c(0x3EFA01A01A01A01A);
constexpr double kZero = f64c(0x0000000000000000);

}  // namespace trigelem

namespace {

using namespace trigelem;

using trigred::ld;

// x reduced to s + ds = x - (base*pi/32) (mod 2pi), |s| <= about pi/64,
// with the polynomials of the remainder.
struct Inner {
    double s, ds, sp, cp;
    int32_t base;  // multiple of pi/32 (before masking to the table's 64 points)
};

// x with its bit pattern b; xd() gives x as a double (for a single it is
// widened only where the argument is not reduced first).
template <class XD>
VYR_INLINE Inner inner(uint64_t b, XD xd, bool reduceAlways) {
    double rHi, rLo;
    int32_t q;
    if (reduceAlways || ((b >> 52) & 0x7FF) >= 1040) {  // |x| >= 2^17
        double r[2];
        q = trigred::reduceBits<false>(b, r);
        rHi = r[0];
        rLo = r[1];
    } else {
        rHi = xd();
        rLo = 0.0;
        q = 0;
    }
    Inner o;
    const double t = rHi * k32OverPi + ld(&kShifter);
    const int32_t kInt = int32_t(lowWord(t));
    const double k = t - ld(&kShifter);  // the integer nearest rHi*32/pi
    const double a = rHi - k * kP1;
    const double kp2 = k * kP2;
    o.s = a - kp2;
    const double c = (rLo - kp2) - k * kP3;
    o.ds = (c + a) - o.s;
    const double z = o.s * o.s;
    const double ps = ((kS4 * z + kS3) * z + kS2) * z + kS1;
    o.sp = (ps * z) * o.s;  // sin s - s
    const double pc = ((kC4 * z + kC3) * z + kC2) * z + kC1;
    o.cp = pc * z;  // cos s - 1
    o.base = kInt + 16 * q;
    return o;
}

// sin(B + s + ds) from the point B's row {cosRest, sinHi, sinLo, cosPow2}:
// the joint routines' order.  The row's entries are read at each use.
VYR_INLINE double sinAtJoint(const double* T, const Inner& o) {
    const double cb = ld(T + 0) + ld(T + 3);
    const double s3 = o.s * ld(T + 3);  // exact
    const double s0 = o.s * ld(T + 0);
    const double u = s3 + ld(T + 1);
    const double v = s0 + u;
    double acc = (o.sp * cb + ld(T + 1) * o.cp) + (o.ds * (cb - o.s * ld(T + 1)) + ld(T + 2));
    acc = acc + ((ld(T + 1) - u) + s3);
    acc = acc + ((u - v) + s0);
    return v + acc;
}

// The same value in the order of the single-result routines.
VYR_INLINE double sinAtSingle(const double* T, const Inner& o) {
    const double cb = ld(T + 0) + ld(T + 3);
    const double s3 = o.s * ld(T + 3);
    const double s0 = o.s * ld(T + 0);
    const double u = s3 + ld(T + 1);
    const double v = s0 + u;
    double w = (ld(T + 1) + ld(T + 2)) + o.ds * (cb - o.s * ld(T + 1));
    w = w + o.sp * cb;
    w = w + o.cp * ld(T + 1);
    w = w + s3;
    w = w + s0;
    return (((w - u) + u) + v) - v;
}

// The bit pattern of the element, read into a general register by a load of
// its own (the reduction starts from it; the floating-point copy is loaded
// apart).
VYR_INLINE uint64_t loadBits(const double* p) {
    __asm__("" : "+r"(p));
    uint64_t b;
    memcpy(&b, p, 8);
    return b;
}
VYR_INLINE uint32_t loadBits(const float* p) {
    __asm__("" : "+r"(p));
    uint32_t b;
    memcpy(&b, p, 4);
    return b;
}

// The pattern of a finite nonzero single widened to double: the exponent
// rebiased by 1023 - 127 and the fraction moved up by 29 bits (exact; the
// callers pass normal singles here).
VYR_INLINE uint64_t widenBits(uint32_t b) {
    return (uint64_t(b & 0x80000000u) << 32) | ((uint64_t(b & 0x7FFFFFFFu) << 29) + (uint64_t(1023 - 127) << 52));
}

VYR_INLINE bool allOnesExponent(double x) { return (bitsOf(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }
VYR_INLINE bool isInfinite(double x) { return (bitsOf(x) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull; }

}  // namespace

VyrStatus trigSpecialElem_32f(const float* x, float* r) {
    const uint32_t b = bitsOf(*x);
    if ((b & 0x7F800000u) != 0x7F800000u) return vyrOk;
    if ((b & 0x7FFFFFFFu) == 0x7F800000u) {
        *r = opaque(*x) * opaque(f32c(0x00000000));  // the default NaN; raises invalid
        return vyrWarnDomain;
    }
    *r = opaque(*x) * opaque(*x);  // the same NaN, quiet
    return vyrOk;
}

VyrStatus trigSpecialElem_64f(const double* x, double* r) {
    if (!allOnesExponent(*x)) return vyrOk;
    if (isInfinite(*x)) {
        *r = opaque(*x) * opaque(kZero);
        return vyrWarnDomain;
    }
    *r = opaque(*x) * opaque(*x);
    return vyrOk;
}

namespace {

// Infinity: the default NaN (x*0), status 19; NaN: x*x, status 0.
VYR_INLINE VyrStatus nonFinite(uint64_t b, double x, double* r) {
    const bool inf = (b & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull;
    *r = inf ? opaque(x) * opaque(kZero) : opaque(x) * opaque(x);
    return inf ? vyrWarnDomain : vyrOk;
}

}  // namespace

VyrStatus sinCosElem_64f(const double* px, double* ps, double* pc) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) {
        double v;
        const VyrStatus st = nonFinite(b, *px, &v);
        *ps = v;
        *pc = v;
        return st;
    }
    const Inner o = inner(b, [&] { return *px; }, false);
    const double s = sinAtJoint(sinCosPiOver32Table_64f[o.base & 63], o);
    const double c = sinAtJoint(sinCosPiOver32Table_64f[(o.base + 16) & 63], o);
    *ps = s;
    *pc = c;
    return vyrOk;
}

VyrStatus sinCosElem_32f(const float* px, float* ps, float* pc) {
    const uint32_t b = loadBits(px);
    if (__builtin_expect((b & 0x7F800000u) == 0x7F800000u, 0)) {
        const float xf = *px;
        float v;
        if ((b & 0x7FFFFFFFu) == 0x7F800000u)
            v = float(opaque(double(xf)) * opaque(kZero));  // default NaN formed in double
        else
            v = opaque(xf) * opaque(xf);
        *ps = v;
        *pc = v;
        return (b & 0x7FFFFFFFu) == 0x7F800000u ? vyrWarnDomain : vyrOk;
    }
    const Inner o = inner(widenBits(b), [&] { return double(*px); }, false);
    const double s = sinAtJoint(sinCosPiOver32Table_64f[o.base & 63], o);
    const double c = sinAtJoint(sinCosPiOver32Table_64f[(o.base + 16) & 63], o);
    *ps = float(s);
    *pc = float(c);
    return vyrOk;
}

VyrStatus sinElem_64f(const double* px, double* ps) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) return nonFinite(b, *px, ps);
    const Inner o = inner(b, [&] { return *px; }, false);
    *ps = sinAtSingle(sinCosPiOver32Table_64f[o.base & 63], o);
    return vyrOk;
}

VyrStatus cosElem_64f(const double* px, double* pr) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) return nonFinite(b, *px, pr);
    // cos x = sin(x + pi/2): the point 16 steps of pi/32 further.
    const Inner o = inner(b, [&] { return *px; }, true);
    *pr = sinAtSingle(cosElemTable_64f[(o.base + 16) & 63], o);
    return vyrOk;
}

}  // namespace vyr
