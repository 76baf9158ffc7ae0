// Scalar models of the complex Sqrt, Pow and inverse-function methods
// (see cxfunc_models.h).  Each line of a vector formula is one rounded
// IEEE operation here, in the formula's order; the build uses no
// contraction, so no product is fused into a sum.
#include "support/cxfunc_models.h"

#include <immintrin.h>
#include <mpfr.h>
#include <string.h>

#include <cfloat>
#include <cmath>

#include "support/vyrtest.h"

namespace vyrtest {
namespace cxmodel {

namespace {

uint64_t b64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t b32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
double d64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
float f32b(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t hiw(double d) { return uint32_t(b64(d) >> 32); }

// These tests read the bits as integers, so a signalling NaN reaches the model unquieted and a
// subnormal counts as nonzero whatever the floating-point mode says.
bool isNan(double d) { return (b64(d) & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull; }
bool isInf(double d) { return (b64(d) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull; }
bool isZero(double d) { return (b64(d) & 0x7FFFFFFFFFFFFFFFull) == 0; }
bool signBit(double d) { return (b64(d) >> 63) != 0; }
bool finite(double d) { return (b64(d) & 0x7FF0000000000000ull) != 0x7FF0000000000000ull; }
unsigned expField(double d) { return unsigned(b64(d) >> 52) & 0x7FF; }
// The old sign is cleared before the new one is set, so the magnitude or the NaN payload of a
// survives unchanged.
double withSign(double a, bool neg) {
    return d64((b64(a) & 0x7FFFFFFFFFFFFFFFull) | (uint64_t(neg) << 63));
}
double copySign(double a, double s) { return withSign(a, signBit(s)); }
// Negation that leaves a NaN as it is.
double negUnlessNan(double d) { return isNan(d) ? d : d64(b64(d) ^ 0x8000000000000000ull); }
// Sets the top significand bit, as the hardware does when an operation meets a signalling NaN;
// sign and payload stay.
double quiet(double d) { return d64(b64(d) | 0x0008000000000000ull); }

// This is the processor's own approximation with about 12 good bits. Its low bits differ between
// processor makes, so whatever is built on it matches the kernels bit for bit only when both run
// on the same machine.
float rsqrtEstimate(float v) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v))); }

// For values fixed by rule rather than computed: the certainty flag keeps its default, while
// roundExt is the path that can clear it.
Part exact(double d) { Part p; p.v = d; return p; }
Expect64 both(Part re, Part im) { Expect64 e; e.re = re; e.im = im; return e; }
Expect64 bothExact(double re, double im) { return both(exact(re), exact(im)); }

// The extended primitives, correctly rounded by MPFR at 64 bits.
using Mp1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
// Both variables hold 64 significand bits, the width of an x87 extended value, so the argument
// enters without rounding and f rounds once to the width the kernels work in.
long double mp1(Mp1 f, long double x) {
    mpfr_t a, r;
    mpfr_init2(a, 64);
    mpfr_init2(r, 64);
    mpfr_set_ld(a, x, MPFR_RNDN);
    f(r, a, MPFR_RNDN);
    long double v = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(r);
    return v;
}
long double xLn(long double x) { return mp1(mpfr_log, x); }
long double xLog1p(long double x) { return mp1(mpfr_log1p, x); }
long double xAcos(long double x) { return mp1(mpfr_acos, x); }
long double xAsin(long double x) { return mp1(mpfr_asin, x); }
long double xAtan(long double x) { return mp1(mpfr_atan, x); }
long double xAsinh(long double x) { return mp1(mpfr_asinh, x); }
long double xAcosh(long double x) { return mp1(mpfr_acosh, x); }
long double xAtanh(long double x) { return mp1(mpfr_atanh, x); }
long double xAtan2(long double y, long double x) {
    mpfr_t a, b, r;
    mpfr_init2(a, 64);
    mpfr_init2(b, 64);
    mpfr_init2(r, 64);
    mpfr_set_ld(a, y, MPFR_RNDN);
    mpfr_set_ld(b, x, MPFR_RNDN);
    mpfr_atan2(r, a, b, MPFR_RNDN);
    long double v = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(b);
    mpfr_clear(r);
    return v;
}
// The x87 square root is correctly rounded.
long double xSqrt(long double x) { return std::sqrt(x); }

// The kernels' primitives agree with correct rounding to a few units of the
// extended last place; 2^-8 of a double's last place is 8 of them.
constexpr double kTol = 1.0 / 256;

const double kPi2 = d64(0x3FF921FB54442D18ull);
const double kPi = d64(0x400921FB54442D18ull);
const double kPi4 = d64(0x3FE921FB54442D18ull);
const double k3Pi4 = d64(0x4002D97C7F3321D2ull);
const double kDblInf = d64(0x7FF0000000000000ull);

}  // namespace

// Saves both control words, then clears the precision and rounding fields of the x87 word and sets
// 64-bit precision with rounding to nearest. The exception masks stay as found. Without full
// precision the long double steps below would round to fewer bits than the model assumes.
ModelFpScope::ModelFpScope() : cw_(x87cw()), csr_(mxcsr()) {
    setX87cw(uint16_t((cw_ & 0xF0FF) | 0x0300));
    setMxcsr(kDefaultMxcsr);
}
ModelFpScope::~ModelFpScope() {
    setX87cw(cw_);
    setMxcsr(csr_);
}

// Rounds an extended result to double and decides whether that rounding can be relied on: if v
// lies within tol of a gap from the midpoint of two doubles, a kernel result a few extended units
// away could round to the neighbour, so the part is marked not sure.
Part roundExt(long double v, double tol) {
    Part p;
    const double d = double(v);
    p.v = d;
    if (std::isnan(v) || std::isinf(v) || v == 0) return p;
    if (std::isinf(d)) {
        // 2^1024 - 2^970 is the midpoint between the largest double and 2^1024, where rounding to
        // nearest turns into infinity; 2^971 is the spacing of doubles just below it.
        const long double mid = std::copysign(std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970), v);
        p.sure = std::fabs(v - mid) > tol * std::ldexp(1.0L, 971);
        return p;
    }
    // lo is the neighbour towards zero and hi the one away from it, for either sign. When v
    // underflows to d = 0, lo equals d and gapDown is 0, which the tests below use to skip the
    // lower side.
    const double lo = std::nextafter(d, 0.0);
    const double hi = std::nextafter(d, v < 0 ? -HUGE_VAL : HUGE_VAL);
    const long double gapDown = std::fabs((long double)d - lo);
    const long double gapUp = std::fabs((long double)hi - d);
    long double gap = gapUp;
    // At a power of two the lower gap is half the upper one, and the smaller is taken. For d = 1
    // the gaps are 2^-53 and 2^-52, so with tol = 1/256 the margin is 2^-61.
    if (gapDown > 0 && gapDown < gap) gap = gapDown;
    long double dist = std::fabs(v - ((long double)hi + d) / 2);
    if (gapDown > 0) dist = std::fmin(dist, std::fabs(v - ((long double)lo + d) / 2));
    // Next to the largest double hi is infinite and its midpoint with d is meaningless, so the
    // distance is measured from the overflow threshold instead.
    if (std::isinf(hi)) dist = std::fabs(v - std::copysign(std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970), v));
    p.sure = dist > tol * gap;
    return p;
}

// Numbers must agree in every bit, so +0 and -0 differ. For a NaN the payload and the quiet bit
// must agree, but its sign is ignored.
bool samePart(double got, double want) {
    if (isNan(want)) return isNan(got) && ((b64(got) ^ b64(want)) & 0x7FFFFFFFFFFFFFFFull) == 0;
    return b64(got) == b64(want);
}
bool samePart(float got, float want) {
    if (std::isnan(want)) return std::isnan(got) && ((b32(got) ^ b32(want)) & 0x7FFFFFFFu) == 0;
    return b32(got) == b32(want);
}

// ================================================================ Sqrt

bool sqrt32Accepted(int acc, Vyr32fc z) {
    const uint32_t parts[2] = {b32(z.re) & 0x7FFFFFFFu, b32(z.im) & 0x7FFFFFFFu};
    for (uint32_t a : parts) {
        if (acc == 24) {
            // One signed comparison tests both ends: a must exceed 0x00800000, the smallest
            // normal, and from 0x7F800000 (infinity) on the sum wraps to a negative number and
            // fails. Zero, subnormals and the smallest normal itself are refused too.
            if (!(int32_t(a + 0x00800000u) > 0x01000000)) return false;
        } else {
            // Here zero is allowed, and the larger offset makes the sum wrap from 0x7F000000 on,
            // so a nonzero magnitude must lie strictly between the smallest normal and 2^127.
            if (!(a == 0 || int32_t(a + 0x01000000u) > 0x01800000)) return false;
        }
    }
    return true;
}

// Both forms compute T = |z| + |x|, then sqrt(T/2) as the larger part and |y| / (2 sqrt(T/2)) as
// the smaller, through a refined reciprocal square root instead of a division. The input must have
// passed sqrt32Accepted for the same acc, because the exponent arithmetic on the bits assumes
// those ranges.
Vyr32fc sqrt32Vector(int acc, Vyr32fc z) {
    const uint32_t signY = b32(z.im) & 0x80000000u;
    if (acc == 24) {
        const double x = z.re, y = z.im;
        const double ax = std::fabs(x), ay = std::fabs(y);
        // The squares of single values are exact in double and can neither overflow nor underflow
        // there, so this form needs no scaling.
        const double r = std::sqrt(x * x + y * y);
        const double T = r + ax;
        // Halves T by taking one from its exponent field, which is valid because T is a normal
        // double for accepted input.
        const double H = d64(b64(T) - 0x0010000000000000ull);
        const uint64_t hb = b64(H);
        // F keeps the significand of H and the lowest exponent bit, giving a single in [0.5, 2)
        // that differs from H by an even power of two. Low significand bits are cut off, not
        // rounded.
        const float F = f32b(uint32_t(((hb & 0x001FFFFFFFFFFFFFull) + 0x07E0000000000000ull) >> 29));
        const float g = rsqrtEstimate(F);
        const uint64_t e = hb >> 52;
        // Puts the estimate back on the scale of H by subtracting half its exponent. For H = 4, e
        // is 1025 and F is 1, so g is near 1; the exponent field becomes 127 + 1407 - 512 = 1022,
        // which is 0.5 = 1/sqrt(4).
        const double u0 = d64((uint64_t(b32(g)) << 29) - (((e >> 1) << 52) - 0x57F0000000000000ull));
        const double c1 = d64(0x3FD80011800E700Dull), c0 = d64(0xBFE000050002FB02ull);
        const double h = (H * u0) * u0 - 1.0;
        // One correction step on the residual h, close to 1 - h/2 + 3h^2/8. Everything stays in
        // double until the two conversions to single below, so each part is rounded to single
        // once.
        const double u1 = u0 + ((c1 * h + c0) * h) * u0;
        const float t = float(u1 * H);
        const float s = float(u1 * (0.5 * ay));
        // For negative x the larger part belongs to the imaginary side. Both values are
        // nonnegative at this point, so the sign of y can simply be set in the bits afterwards.
        Vyr32fc out = x < 0 ? Vyr32fc{s, t} : Vyr32fc{t, s};
        out.im = f32b(b32(out.im) | signY);
        return out;
    }
    const uint32_t ab = b32(z.re) & 0x7FFFFFFFu, bb = b32(z.im) & 0x7FFFFFFFu;
    const float a = f32b(ab), b = f32b(bb);
    const bool xNonNeg = (b32(z.re) >> 31) == 0;
    const bool xZero = ab == 0, bothZero = ab == 0 && bb == 0;
    // Unbiased exponents by arithmetic shift, giving -127 for a zero. A part more than 30 binades
    // below the other is dropped from the sum of squares, where it could not change a single
    // result.
    const int32_t Ex = int32_t(ab - 0x3F800000u) >> 23;
    const int32_t Ey = int32_t(bb - 0x3F800000u) >> 23;
    const bool dropY = Ex > Ey + 30, dropX = Ey > Ex + 30;
    const uint32_t ref = (dropX || xZero) ? bb : ab;
    // k is the exponent of the reference part rounded down to an even number and left in its bit
    // position, so it can be halved later without losing a bit. For 8.0 the exponent 3 becomes 2,
    // the scale is 1/4 and the scaled part is 2.
    const int32_t k = bothZero ? 0 : int32_t((ref - 0x3F800000u) & 0xFF000000u);
    const float scale = f32b(0x3F800000u - uint32_t(k));
    const float A = (dropX || xZero) ? 0.0f : scale * a;
    const float B = dropY ? 0.0f : scale * b;
    const float S = A * A + B * B;
    // A zero input must not reach the estimate, which would return infinity and turn the products
    // with S into NaN; with 0 the whole chain stays zero.
    const float w0 = bothZero ? 0.0f : rsqrtEstimate(S);
    const float d1 = 1.0f - (w0 * w0) * S;
    const float p1 = ((0.3125f * d1 + 0.375f) * d1 + 0.5f) * d1;
    // p1 is the series d/2 + 3d^2/8 + 5d^3/16 in the residual, and R = sqrt(S) is the estimate's
    // product plus its correction, added last so that the larger term is rounded only once more.
    const float R = w0 * S + (w0 * p1) * S;
    const float T = R + A;
    const float u0 = bothZero ? 0.0f : rsqrtEstimate(T);
    const float d2 = 1.0f - (u0 * u0) * T;
    const float p2 = ((0.3125f * d2 + 0.375f) * d2 + 0.5f) * d2;
    const float U = p2 * u0 + u0;
    // Joins the factor 1/sqrt(2) with 2^(-k/2). For z = 8: A = 2, S = 4, R = 2, T = 4 and U = 0.5,
    // so V is about 0.177 and t = V * 4 * 4, about 2.828, the root of 8.
    const float c = f32b(0x3F3504F3u - uint32_t(k >> 1));
    const float V = U * c;
    const float P = f32b(0x3F800000u + uint32_t(k));
    const float t = (V * T) * P;
    // Uses the unscaled b, because V already carries the scale; scaling b here as well would count
    // it twice.
    const float s = V * b;
    Vyr32fc out = xNonNeg ? Vyr32fc{t, s} : Vyr32fc{s, t};
    out.im = f32b(b32(out.im) | signY);
    return out;
}

// The square root in extended precision, rounded to double at the end. Special values go first,
// then the axes, so the general formula sees finite nonzero parts and t is never zero as a
// divisor.
Expect64 sqrtKernel(double x, double y, double tol) {
    const long double X = x, Y = y;
    const double inf = kDblInf;
    if (isNan(x) || isNan(y)) {
        // An infinite imaginary part outranks a NaN real part. With x infinite and y NaN, the
        // infinity goes to the real side for positive x and to the imaginary side for negative x.
        if (isInf(y)) return bothExact(inf, y);
        if (isInf(x) && signBit(x)) return bothExact(double(Y * Y), inf);
        if (isInf(x)) return bothExact(inf, double(Y * Y));
        const double n = double(X * Y);
        return bothExact(n, n);
    }
    if (isInf(y)) return bothExact(inf, y);
    if (isInf(x)) return signBit(x) ? bothExact(0.0, withSign(inf, signBit(y)))
                                    : bothExact(inf, withSign(0.0, signBit(y)));
    // On the imaginary axis both parts have magnitude sqrt(|y|/2); the rounding is done once and
    // the sign of y applied afterwards.
    if (x == 0) {
        const long double t = xSqrt(0.5L * std::fabs(Y));
        Part p = roundExt(t, tol);
        Part q = p;
        q.v = withSign(q.v, signBit(y));
        return both(p, q);
    }
    if (y == 0) {
        Part t = roundExt(xSqrt(std::fabs(X)), tol);
        Part z = exact(withSign(0.0, signBit(y)));
        if (x > 0) return both(t, z);
        t.v = withSign(t.v, signBit(y));
        return both(exact(0.0), t);
    }
    // The extended exponent range holds the squares of the largest and smallest doubles, so no
    // scaling is needed. h adds |X| to r for either sign of x, which avoids cancellation; z = 3 +
    // 4i gives r = 5, h = 4, t = 2, q = 1.
    const long double s = X * X + Y * Y;
    const long double r = xSqrt(s);
    const long double h = (x > 0 ? (r + X) : (r - X)) * 0.5L;
    const long double t = xSqrt(h);
    const long double q = (0.5L * Y) / t;
    Part pt = roundExt(t, tol), pq = roundExt(q, tol);
    if (x > 0) {
        pq.v = withSign(pq.v, signBit(y));
        return both(pt, pq);
    }
    // For negative x the parts change places: the quotient becomes the nonnegative real part and
    // the root takes the sign of y.
    pq.v = withSign(pq.v, false);
    pt.v = withSign(pt.v, y < 0);
    return both(pq, pt);
}

Expect32 sqrt32Exact(Vyr32fc z) {
    // extSqrt is not correctly rounded: 2^-9 of a double's place is four
    // units of the extended one.
    const Expect64 e = sqrtKernel(double(z.re), double(z.im), 1.0 / 512);
    Expect32 r;
    // The extended result reaches single by way of double, two roundings in that order. Expect32
    // has one flag, so doubt about either part marks the whole element.
    r.re = float(e.re.v);
    r.im = float(e.im.v);
    r.sure = e.re.sure && e.im.sure;
    return r;
}

// Chooses per element as the range test does: accepted values take the vector formula, compared
// bit for bit, and the others take the extended kernel.
Expect32 sqrt32Entry(int acc, Vyr32fc z) {
    if (!sqrt32Accepted(acc, z)) return sqrt32Exact(z);
    Expect32 r;
    const Vyr32fc v = sqrt32Vector(acc, z);
    r.re = v.re;
    r.im = v.im;
    return r;
}

namespace {

// The mask clears the low 27 bits and leaves a 26-bit significand, so the product of two heads
// fits a double exactly. The split sums below rest on this.
const uint64_t kHeadMask = 0xFFFFFFFFF8000000ull;
double head(double v) { return d64(b64(v) & kHeadMask); }

// 1/sqrt(v) to 21 bits from the single estimate, for a positive head v.
double est64(double v) {
    const uint64_t vb = b64(v);
    // Flips the exponent's parity bit so that f lies in [1, 4) and differs from v by an even power
    // of two: v = 4 gives f = 1, v = 2 gives f = 2.
    const float f = f32b(((uint32_t(vb >> 29) & 0x00FFFFFFu) ^ 0x00800000u) + 0x3F800000u);
    const float g = rsqrtEstimate(f);
    const uint32_t hv = uint32_t(vb >> 32);
    // Works on the high word alone and leaves the low word zero, so the result has at most 21
    // significand bits and its square, or its product with a head, is exact. For v = 4: 0x07F00000
    // + 0x57F00000 - 0x20000000 = 0x3FE00000, which is 0.5.
    const uint32_t h = (b32(g) >> 3) + 0x57F00000u - (((hv - 0x00100000u) & 0xFFE00000u) >> 1);
    return d64(uint64_t(h) << 32);
}

double polyP(double e) {
    // The series of 1/sqrt(1 + e) - 1 to degree 5. Odd and even terms are summed apart and joined
    // last; another grouping would round differently.
    const double c5 = -0.24609375, c4 = 0.2734375, c3 = -0.3125, c2 = 0.375, c1 = -0.5;
    const double e2 = e * e;
    return ((((c5 * e2) + c3) * e2 + c1) * e) + (((c4 * e2) + c2) * e2);
}

// X and Y are the magnitudes after scaling, x and y serve for the signs, and B undoes the scale,
// so B must be the square root of the inverse scale. Squares, |z| and |z| + X are carried as head
// plus tail to keep the rounding error well below a unit of the result.
Vyr64fc elemMain(double x, double y, double X, double Y, double B) {
    const double Xh = head(X), Xl = X - Xh, Yh = head(Y), Yl = Y - Yh;
    const double a = Xh * Xh, b = Yh * Yh, cx = Xh * Xl, cy = Yh * Yl;
    const double s0 = a + b;
    // Recovers the rounding error of a + b from the sum itself, whichever term is larger. The same
    // pattern repeats for the cross terms and for |z| + X.
    const double t0 = a - s0;
    const double e0 = (a - (s0 + t0)) + (b + t0);
    const double px = ((Xl * Xl) + cx) + cx;
    const double py = ((Yl * Yl) + cy) + cy;
    const double s1 = px + py;
    const double t1 = px - s1;
    const double e1 = (py + t1) + (px - (s1 + t1));
    const double s2 = s0 + s1;
    const double Sh = head(s0);
    // Sl collects everything the short head Sh leaves out: both rounding errors, the cross terms
    // and the cut bits. Dropping or regrouping a term changes the last bits.
    const double Sl = ((e1 + e0) + (s2 - Sh)) + (s1 + (s0 - s2));
    const double S = Sh + Sl;
    const double r0 = est64(Sh);
    const double q0 = r0 * r0;
    // The residual of r0 against the full sum, tail included. sqrt(S) is then Sh*r0 plus the small
    // terms n and m, and these are added after the large one.
    const double e = ((Sh * q0) - 1.0) + (q0 * Sl);
    const double m = (polyP(e) * r0) * S;
    const double n = Sl * r0;
    const double hr = Sh * r0;
    const double u = hr + X;
    const double tb = X - u;
    const double v = (((tb + hr) + (X - (u + tb))) + (n + m));
    const double T = u + v;
    const double dT = u - T;
    const double W = 0.5 * T;
    const double Wh = head(W);
    // The half sum W is split again, with the tail of T folded into Wl, so the second reciprocal
    // root sees more than double precision. For 3 + 4i, S = 25, T = 8, W = 4, t = 2 and q = 2 *
    // 0.5 = 1.
    const double Wl = ((((dT + v) - ((T + dT) - u)) * 0.5) + (W - Wh));
    const double Wf = Wh + Wl;
    const double r1 = est64(Wh);
    const double q1 = r1 * r1;
    const double e2 = ((Wh * q1) - 1.0) + (q1 * Wl);
    const double Pr = polyP(e2) * r1;
    const double t = ((Wl * r1) + (Wf * Pr)) + (Wh * r1);
    const double H = Y * 0.5;
    const double Hh = head(H), Hl = H - Hh;
    const double q = (r1 * Hh) + ((Hl * r1) + ((Pr * Hl) + (Hh * Pr)));
    const bool sy = signBit(y);
    if (x >= 0) return Vyr64fc{t * B, withSign(q, sy) * B};
    return Vyr64fc{q * B, withSign(t, sy) * B};
}

// For |x| larger than |y| by about 2^58 or more, |z| equals |x| to working precision, so the parts
// are sqrt(|x|) and |y| / (2 sqrt(|x|)). The work left is to keep a tiny quotient accurate.
Vyr64fc elemXDominant(double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const uint32_t hx = hiw(x) & 0x7FFFFFFFu, hy = hiw(y) & 0x7FFFFFFFu;
    const double xh = head(ax), xl = ax - xh;
    const double r0 = est64(xh);
    const double q0 = r0 * r0;
    const double e = ((xh * q0) - 1.0) + (q0 * xl);
    const double Pr = polyP(e) * r0;
    const double t = ((xl * r0) + (ax * Pr)) + (xh * r0);
    double q;
    // The direct form is taken when y is not too small and the estimated exponent of the quotient
    // stays at -1020 or above, clear of the subnormal range.
    if (hy >= 0x3700000u && (int32_t(hy >> 20) - 1023) - (int32_t(hx >> 21) - 511) >= -1020) {
        const double rh = r0 * 0.5, Ph = Pr * 0.5;
        const double yh = head(ay), yl = ay - yh;
        q = (rh * yh) + ((yl * rh) + ((Ph * yl) + (yh * Ph)));
    } else {
        // 2^1199 is not a double, so the factor is applied in two steps. The way back is 2^-1200,
        // and the extra factor 1/2 is the halving that the direct form does on r0 and Pr.
        const double Ys = (ay * 0x1p1000) * 0x1p199;
        const double yh = head(Ys), yl = Ys - yh;
        const double p1 = r0 * yh;
        const double p2 = (yl * r0) + ((Pr * yl) + (yh * Pr));
        const double s = p1 + p2;
        q = (s * 0x1p-1000) * 0x1p-200;
        const uint32_t top = uint32_t(b64(s) >> 48);
        // These bounds on the top 16 bits pick quotients that end roughly between 2^-1032 and
        // 2^-1022. Scaling s there would round an already rounded sum again; instead the 26-bit
        // head scales exactly and the small remainder is rounded to the subnormal grid.
        if (top < 0x4B10 && top > 0x4A70) {
            const double ph = head(p1), pl = p1 - ph;
            q = ((ph * 0x1p-1000) * 0x1p-200) + (((p2 + pl) * 0x1p-1000) * 0x1p-200);
        }
    }
    if (signBit(x)) return Vyr64fc{q, withSign(t, signBit(y))};
    return Vyr64fc{t, withSign(q, signBit(y))};
}

Vyr64fc elemYDominant(double y) {
    const uint32_t hy = hiw(y) & 0x7FFFFFFFu;
    const double ay = std::fabs(y);
    // x is negligible or zero, so both parts are sqrt(|y|/2). Below 2^-1021 halving y could lose
    // its last bit, so it is scaled up by 2^199 and the root down by 2^-100, which includes the
    // halving. A zero y yields zeros.
    const double t = hy < 0x200000u ? std::sqrt(ay * 0x1p199) * 0x1p-100 : std::sqrt(ay * 0.5);
    return Vyr64fc{t, withSign(t, signBit(y))};
}

}  // namespace

Vyr64fc sqrt64Elem(Vyr64fc z) {
    const double x = z.re, y = z.im;
    const uint32_t hx = hiw(x) & 0x7FFFFFFFu, hy = hiw(y) & 0x7FFFFFFFu;
    const int32_t d = int32_t(hx - hy);
    // High words for magnitudes from 2^-459 up to 2^511, where the squares and their sum stay in
    // the normal range. This is tested first, so ordinary elements skip the special-value checks.
    auto inRange = [](uint32_t h) { return h >= 0x23400000u && h < 0x5FE00000u; };
    if (inRange(hx) && inRange(hy)) {
        if (d > 0x3A00000) return elemXDominant(x, y);
        if (d < -0x3A00000) return elemYDominant(y);
        return elemMain(x, y, std::fabs(x), std::fabs(y), 1.0);
    }
    if (hx >= 0x7FF00000u) {
        const bool xNan = isNan(x);
        if (isInf(y)) {
            // Adding 1 quiets a NaN and leaves an infinity as it is, and squaring makes the
            // infinity positive for the real part.
            const double v = 1.0 + y;
            return Vyr64fc{v * v, v};
        }
        if (isNan(y)) {
            if (xNan) return Vyr64fc{x * x, 1.0 + y};
            if (!signBit(x)) return Vyr64fc{kDblInf, 1.0 + y};
            return Vyr64fc{1.0 + y, kDblInf};
        }
        if (xNan) return Vyr64fc{x * x, x * x};
        if (signBit(x)) return Vyr64fc{0.0, withSign(kDblInf, signBit(y))};
        return Vyr64fc{kDblInf, withSign(0.0, signBit(y))};
    }
    if (hy >= 0x7FF00000u) {
        const double v = 1.0 + y;
        return Vyr64fc{v * v, v};
    }
    if (isZero(x)) return elemYDominant(y);
    if (isZero(y)) {
        if (x > 0) return Vyr64fc{std::sqrt(x), y};
        return Vyr64fc{0.0, withSign(std::sqrt(-x), signBit(y))};
    }
    if (d > 0x3A00000) return elemXDominant(x, y);
    if (d < -0x3A00000) return elemYDominant(y);
    // Here one part is outside the middle range and the other within about 2^58 of it, so both are
    // tiny or both huge and a comparison of x with 1 tells which. The final factor is the root of
    // the inverse scale: 2^620 pairs with 2^-310, 2^-514 with 2^257.
    if (hx < 0x3FF00000u) return elemMain(x, y, std::fabs(x) * 0x1p620, std::fabs(y) * 0x1p620, 0x1p-310);
    return elemMain(x, y, std::fabs(x) * 0x1p-514, std::fabs(y) * 0x1p-514, 0x1p257);
}

namespace {

// k added to the exponent field: k * 2^20 added to the high word, with
// 32-bit wrap-around, the low word kept.
double addExp(double v, int32_t k) {
    const uint64_t b = b64(v);
    const uint32_t hi = uint32_t(b >> 32) + (uint32_t(k) << 20);
    return d64((uint64_t(hi) << 32) | (b & 0xFFFFFFFFull));
}
// Leaves 31 significand bits. Together with the 11 bits of maskedEstimate this makes q0 * Sh
// exact, since 22 + 31 bits fill a double's 53, so the residual loses nothing in its leading
// product.
double head22(double v) { return d64(b64(v) & 0xFFFFFFFFFFC00000ull); }

double maskedEstimate(double v, bool zero) {
    // The vector form keeps zeros in the main path; a zero estimate stops the infinity that would
    // otherwise turn into NaN.
    if (zero) return 0.0;
    const float g = rsqrtEstimate(float(v));
    return double(f32b(b32(g) & 0x7FFFE000u));
}

double ep7(double e) {
    // The same series as polyP but to degree 7 in plain Horner order, because the starting
    // estimate here is cut to 11 bits and leaves a larger residual.
    const double c7 = -0.20947265625, c6 = 0.2255859375, c5 = -0.24609375, c4 = 0.2734375,
                 c3 = -0.3125, c2 = 0.375, c1 = -0.5;
    return (((((((c7 * e + c6) * e + c5) * e + c4) * e + c3) * e + c2) * e + c1) * e);
}

// v = Y * 2^E with Y in [1, 4) and E even; a zero gives Y = 0.
void decompose(double v, double* Y, int32_t* E) {
    double vp = v;
    int32_t off = 0;
    // Subnormals and zeros are raised by 2^52 first, since the exponent field says nothing about
    // their size; off takes the shift back out of k.
    if (expField(v) == 0) {
        vp = v * 0x1p52;
        off = 52;
    }
    const double m = d64((b64(vp) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const int32_t k = int32_t(expField(vp)) - off - 1023;
    // The odd exponent bit moves into Y, also for negative k: 8 gives Y = 2, E = 2, and 0.5 gives
    // Y = 2, E = -2. An even E lets the root halve it exactly.
    const int32_t p = k & 1;
    *Y = addExp(m, p);
    *E = k - p;
    // The extra -100 puts a zero's exponent below that of the smallest subnormal, so a zero loses
    // the size comparison against a nonzero part.
    if (vp == 0) {
        *Y = 0.0;
        *E -= 100;
    }
}

// Called when at least one part is infinite or NaN. A and C are the result parts for positive x
// and change places for negative x; the sign of y goes on the imaginary part unless C is a NaN
// handed through unchanged.
Vyr64fc vectorSpecial(double x, double y) {
    const double inf = kDblInf;
    double A, C;
    bool keepSign = true;
    if (isInf(x)) {
        A = inf;
        if (isNan(y)) {
            C = y;
            keepSign = false;
        } else {
            C = isInf(y) ? inf : 0.0;
        }
    } else if (isInf(y)) {
        return Vyr64fc{inf, withSign(inf, signBit(y))};
    } else if (finite(x)) {
        return Vyr64fc{quiet(y), quiet(y)};
    } else {
        const double q = quiet(x);
        return Vyr64fc{q, d64(b64(q) | (b64(y) & 0x8000000000000000ull))};
    }
    const uint64_t sy = keepSign ? (b64(y) & 0x8000000000000000ull) : 0;
    if (!signBit(x)) return Vyr64fc{A, d64(b64(C) | sy)};
    return Vyr64fc{C, d64(b64(A) | sy)};
}

}  // namespace

// Follows the vector method, which carries significands in [1, 4) and even exponents separately,
// so one path covers large, small and subnormal parts. For 3 + 4i: Yx = 3, Ex = 0, Yy = 1, Ey = 2,
// the scaled sum is 1 + 0.5625 and R = 1.25, that is |z| = 1.25 * 2^2 = 5.
Vyr64fc sqrt64Vector(Vyr64fc z) {
    const double x = z.re, y = z.im;
    // Written as a negated comparison so that NaN, for which every ordering is false, also takes
    // the special path.
    if (!(std::fabs(x) < kDblInf && std::fabs(y) < kDblInf)) return vectorSpecial(x, y);
    const bool Z = x == 0 && y == 0;
    double Yx, Yy;
    int32_t Ex, Ey;
    decompose(std::fabs(x), &Yx, &Ex);
    decompose(std::fabs(y), &Yy, &Ey);
    const bool xLarger = Ex > Ey || (Ex == Ey && Yx > Yy);
    const double B = xLarger ? Yx : Yy;
    const int32_t G = xLarger ? Ex : Ey;
    const double s0 = xLarger ? Yy : Yx;
    const int32_t Es = xLarger ? Ey : Ex;
    double s = s0 * addExp(1.0, Es - G);
    // Beyond 70 binades the smaller square cannot matter. The test also replaces products made
    // with a scale whose exponent field may have wrapped around.
    if (G > Es + 70) s = 0.0;
    const double Bh = head(B), Bl = B - Bh;
    const double a = Bh * Bh;
    const double lb = (Bh * Bl) + (B * Bl);
    const double sh = head(s), sl = s - sh;
    const double c = sh * sh;
    const double ls = (sh * sl) + (s * sl);
    const double A0 = a + c;
    // The error term c - (A0 - a) is exact only when a is at least as large as c, which is why the
    // larger part was put in B.
    const double L = ((c - (A0 - a)) + lb) + ls;
    const double Shi = A0 + L;
    const double Slo = L - (Shi - A0);
    const double Sh = head22(Shi);
    const double Sl = (Shi - Sh) + Slo;
    const double r0 = maskedEstimate(Sh, Z);
    const double q0 = r0 * r0;
    const double e = ((q0 * Sh) - 1.0) + (q0 * Sl);
    const double rep = ep7(e) * r0;
    const double S = Shi + Slo;
    const double Rs = (rep * S) + (Sl * r0);
    const double Rh0 = Sh * r0;
    const double R = Rh0 + Rs;
    const double Rlo = Rs - (R - Rh0);
    double P1, P1lo, P2, P2lo;
    int32_t E1, E2;
    // The operand with the larger exponent goes first, so E2 - E1 is never positive. The error
    // recovery below does not need the operands ordered by size, so equal exponents are fine
    // either way.
    if (G > Ex || (G == Ex && R < Yx)) {
        P1 = R, P1lo = Rlo, E1 = G, P2 = Yx, P2lo = 0, E2 = Ex;
    } else {
        P1 = Yx, P1lo = 0, E1 = Ex, P2 = R, P2lo = Rlo, E2 = G;
    }
    const int32_t H = E1 >> 1;
    const double sc = addExp(1.0, E2 - E1);
    P2 = P2 * sc;
    P2lo = P2lo * sc;
    if (E1 > E2 + 70) P2 = 0, P2lo = 0;
    const double s1 = P1 + P2;
    const double d1 = P1 - s1;
    const double t = ((P2 + d1) + (P1 - (s1 + d1)));
    const double Tl = (t + P1lo) + P2lo;
    const double Th = s1 + Tl;
    const double Tlo = Tl - (Th - s1);
    // Doubling the sum gives r1 close to 1/sqrt(2T). One reciprocal root then serves both parts: T
    // times it is sqrt(T/2), and |y| times it is the quotient. In the 3 + 4i case T = 2, rq = 0.5,
    // V = 1 and H = 1, so the root is 2.
    const double D = Th * 2.0, Dlo = Tlo * 2.0;
    const double Dh = head22(D), Dl = (D - Dh) + Dlo;
    const double r1 = maskedEstimate(Dh, Z);
    const double q1 = r1 * r1;
    const double e1 = ((q1 * Dh) - 1.0) + (q1 * Dl);
    const double rep1 = ep7(e1) * r1;
    const double rq = r1 + rep1;
    const double rqlo = rep1 - (rq - r1);
    const double Tth = head(s1), Ttl = (s1 - Tth) + Tl;
    const double rh = head(rq), rl = (rq - rh) + rqlo;
    const double V = ((((Tth * rl) + (Ttl * rh)) + (Ttl * rl)) + (Tth * rh));
    const double root = Z ? 0.0 : addExp(V, H);
    const double yh = head(Yy), yl = Yy - yh;
    const double Q1 = yh * rh;
    const double Q = (((yh * rl) + (yl * rh)) + (yl * rl));
    const double Qh = Q1 + Q;
    const double Qlo = Q - (Qh - Q1);
    const int32_t eq = int32_t(expField(Qh)) - 1023;
    // The exponent the quotient will have after scaling. Above -1023 it is normal; below -1076 it
    // is under half the smallest subnormal and is set to zero.
    const int32_t f = (eq - H) + Ey;
    const bool normal = f > -1023, vanished = f < -1076;
    // The 200 spare binades keep Aq a normal number while its exponent is moved as bits; the
    // multiplication by 2^-200 then lets the hardware round into the subnormal range.
    const int32_t off = (Ey - H) + 200;
    const double Aq = vanished ? 0.0 : addExp(Qh, off);
    const double R1 = Aq * 0x1p-200;
    const double back = addExp(R1 * 0x1p200, -off);
    const double Qhp = vanished ? 0.0 : Qh;
    const double Qlop = (!normal && !vanished) ? Qlo : 0.0;
    // Scaling R1 back shows what the subnormal rounding cut off; that remainder and the tail Qlo
    // are added at the final scale. For a normal quotient it is zero, and moving the exponent of a
    // zero would create a false number, hence the test on the next line.
    const double corr = Qlop + (Qhp - back);
    const double quot = hiw(corr) == 0 ? R1 : (addExp(corr, off) * 0x1p-200) + R1;
    const uint64_t sy = b64(y) & 0x8000000000000000ull;
    if (!signBit(x)) return Vyr64fc{root, d64(b64(quot) | sy)};
    return Vyr64fc{quot, d64(b64(root) | sy)};
}

// ================================================================ inverses

namespace {

Part ext(long double v) { return roundExt(v, kTol); }
Part negPart(Part p) { p.v = negUnlessNan(p.v); return p; }
Part signedPart(Part p, bool neg) { p.v = withSign(p.v, neg); return p; }
double qnan(double d) { return quiet(d); }

// The inverse-cosine core on X >= 0 (a double) and Y > 0.
struct Core {
    // With X and Y the two magnitudes, P and M are X + 1 and X - 1, R and S are the distances from
    // the point to -1 and +1, A is half their sum, T is S - M, and eta is the inverse hyperbolic
    // cosine of A.
    long double P, M, Y2, R, S, A, T, eta;
};
Core acosCore(double Xd, long double Y) {
    Core c;
    const long double X = Xd;
    c.P = X + 1;
    c.M = X - 1;
    c.Y2 = Y * Y;
    c.R = xSqrt(c.P * c.P + c.Y2);
    c.S = xSqrt(c.M * c.M + c.Y2);
    c.A = (c.R + c.S) * 0.5L;
    c.T = c.S - c.M;
    // Well above 1 the logarithm formula is accurate. Near 1, A - 1 would cancel, so the else
    // branch builds it separately; a NaN also goes through here.
    if (c.A > 1.5L || std::isnan(c.A)) {
        c.eta = xLn(c.A + xSqrt(c.A * c.A - 1));
    } else {
        const long double U = c.Y2 / (c.R + c.P);
        // R - P is rewritten as Y2 / (R + P), and for X < 1 S + M as Y2 / T, because M is negative
        // there and the sum would cancel. For X = 0, Y = 0.75: both terms are 0.25, A - 1 = 0.25
        // and eta = ln(1 + 0.25 + 0.75) = ln 2.
        const long double Am1 = X < 1 ? 0.5L * (U + c.Y2 / c.T) : 0.5L * (U + (c.M + c.S));
        c.eta = xLog1p(Am1 + xSqrt(Am1 * (c.A + 1)));
    }
    return c;
}

// The crossover 0.6417 as the extended value nearest to it.
long double extBits(uint16_t se, uint64_t m) {
    long double v = 0;
    unsigned char b[16] = {};
    memcpy(b, &m, 8);
    memcpy(b + 8, &se, 2);
    memcpy(&v, b, 10);
    return v;
}

// The branches run from the axes through the non-finite pairs to the general path, and each relies
// on the earlier ones having taken their cases. The imaginary part has the opposite sign to y, and
// signed zeros on the real axis choose the side of the cut.
Expect64 cplxAcosM(double x, double y) {
    const double inf = kDblInf;
    const bool xf = finite(x), yf = finite(y);
    if (isZero(x)) {
        if (isNan(y)) return both(exact(kPi2), exact(qnan(y)));
        if (isInf(y) || isZero(y)) return both(exact(kPi2), exact(negUnlessNan(y)));
        return both(exact(kPi2), negPart(ext(xAsinh((long double)y))));
    }
    if (isZero(y) && !isNan(x)) {
        // An exponent field of at least 0x3FF means |x| >= 1, infinity included, where the real
        // part is exactly 0 or pi; inside (-1, 1) the imaginary part is a zero instead.
        if (expField(x) >= 0x3FF)
            return both(exact(signBit(x) ? kPi : 0.0),
                        signedPart(ext(xAcosh(std::fabs((long double)x))), !signBit(y)));
        return both(ext(xAcos((long double)x)), exact(withSign(0.0, !signBit(y))));
    }
    if (xf && isInf(y)) return bothExact(kPi2, -y);
    if (xf && isNan(y)) return bothExact(qnan(y), qnan(y));
    if (isInf(x) && yf) return bothExact(signBit(x) ? kPi : 0.0, withSign(inf, !signBit(y)));
    if (isInf(x) && isInf(y)) return bothExact(signBit(x) ? k3Pi4 : kPi4, withSign(inf, !signBit(y)));
    if (isInf(x)) return bothExact(qnan(y), inf);
    if (isNan(x) && yf) return bothExact(qnan(x), qnan(x));
    if (isNan(x) && isInf(y)) return bothExact(qnan(x), -y);
    if (isNan(x)) return bothExact(qnan(x), qnan(y));
    // Main path.
    const double X = std::fabs(x);
    const long double Y = std::fabs((long double)y);
    const Core c = acosCore(X, Y);
    const long double k06417 = extBits(0x3FFE, 0xA4467381D7DBF488ull);
    long double theta;
    // The arc cosine of X/A is well conditioned while the ratio is below the crossover. Nearer to
    // 1 the angle comes from atan2 of sqrt(A^2 - X^2) and X instead.
    if (k06417 * c.A > X) {
        theta = xAcos(X / c.A);
    } else if (!(X > 1)) {
        // A - X is formed as half of Y2 / (P + R) + T, which are R - P and S - M, so the nearly
        // equal A and X are not subtracted.
        theta = xAtan2(xSqrt(0.5L * (X + c.A) * (c.Y2 / (c.P + c.R) + c.T)), X);
    } else {
        // For X > 1, S - M cancels and becomes Y2 / (M + S); Y is then a common factor and moves
        // outside the root, so a tiny Y is not squared and lost.
        theta = xAtan2(Y * xSqrt(0.5L * ((X + c.A) / (c.P + c.R) + (X + c.A) / (c.M + c.S))), X);
    }
    // The angle was found for |x|; the left half plane is its reflection, taken from pi in
    // extended precision before the one rounding to double.
    if (x < 0) theta = extBits(0x4000, 0xC90FDAA22168C235ull) - theta;
    return both(ext(theta), ext(y > 0 ? -c.eta : c.eta));
}

// Shares acosCore and the angle formulas with cplxAcosM, but eta becomes the nonnegative real part
// and the angle takes the sign of y. The real axis is tested before the imaginary one, so a zero
// with either sign of x gives +0 and an angle of pi/2 signed by y.
Expect64 cplxAcoshM(double x, double y) {
    const double inf = kDblInf;
    const bool xf = finite(x), yf = finite(y);
    if (isZero(y) && !isNan(x)) {
        if (expField(x) >= 0x3FF)
            return both(ext(xAcosh(std::fabs((long double)x))), exact(withSign(signBit(x) ? kPi : 0.0, signBit(y))));
        return both(exact(0.0), signedPart(ext(xAcos((long double)x)), signBit(y)));
    }
    if (isZero(x) && !isNan(y))
        return both(ext(xAsinh(std::fabs((long double)y))), exact(withSign(kPi2, signBit(y))));
    if (xf && isNan(y)) return bothExact(qnan(y), qnan(y));
    if (xf && isInf(y)) return bothExact(inf, withSign(kPi2, signBit(y)));
    if (isInf(x) && yf) return bothExact(inf, withSign(signBit(x) ? kPi : 0.0, signBit(y)));
    if (isInf(x) && isInf(y)) return bothExact(inf, withSign(signBit(x) ? k3Pi4 : kPi4, signBit(y)));
    if (isInf(x)) return bothExact(inf, qnan(y));
    if (isNan(x) && yf) return bothExact(qnan(x), qnan(x));
    // An infinite y makes the real part infinite even beside a NaN, and the NaN moves to the
    // imaginary part; the inverse cosine above puts them the other way round.
    if (isNan(x) && isInf(y)) return bothExact(inf, qnan(x));
    if (isNan(x)) return bothExact(qnan(x), qnan(y));
    const double X = std::fabs(x);
    const long double Y = std::fabs((long double)y);
    const Core c = acosCore(X, Y);
    const long double k06417 = extBits(0x3FFE, 0xA4467381D7DBF488ull);
    long double theta;
    if (k06417 * c.A > X) {
        theta = xAcos(X / c.A);
    } else if (!(X > 1)) {
        theta = xAtan2(xSqrt(0.5L * (X + c.A) * (c.Y2 / (c.P + c.R) + c.T)), X);
    } else {
        theta = xAtan2(Y * xSqrt(0.5L * ((X + c.A) / (c.P + c.R) + (X + c.A) / (c.M + c.S))), X);
    }
    if (x < 0) theta = extBits(0x4000, 0xC90FDAA22168C235ull) - theta;
    return both(ext(c.eta), signedPart(ext(theta), signBit(y)));
}

// An odd function in each part: the work is done on magnitudes and the signs are put back after
// rounding. Purely real and purely imaginary inputs return exact zeros with their signs kept.
Expect64 cplxAsinhM(double x, double y) {
    const double inf = kDblInf;
    const bool xf = finite(x), yf = finite(y);
    if (isZero(y)) {
        if (isNan(x)) return bothExact(qnan(x), y);
        if (isInf(x) || isZero(x)) return bothExact(x, y);
        return both(ext(xAsinh((long double)x)), exact(y));
    }
    if (isZero(x)) {
        if (isNan(y)) return bothExact(qnan(y), qnan(y));
        // On the imaginary axis |y| < 1 gives a pure arc sine. From 1 on the imaginary part sits
        // at pi/2 and the real part grows, its sign taken from the signed zero in x.
        if (yf && expField(y) < 0x3FF) return both(exact(x), ext(xAsin((long double)y)));
        Part re = isInf(y) ? exact(inf) : ext(xAcosh(std::fabs((long double)y)));
        re.v = signBit(x) ? -re.v : re.v;
        return both(re, exact(withSign(kPi2, signBit(y))));
    }
    if (xf && isInf(y)) return bothExact(withSign(inf, signBit(x)), withSign(kPi2, signBit(y)));
    if (xf && isNan(y)) return bothExact(qnan(y), qnan(y));
    if (isInf(x) && yf) return bothExact(x, withSign(0.0, signBit(y)));
    if (isInf(x) && isInf(y)) return bothExact(x, withSign(kPi4, signBit(y)));
    if (isInf(x)) return bothExact(x, qnan(y));
    if (isNan(x) && yf) return bothExact(qnan(x), qnan(x));
    if (isNan(x) && isInf(y)) return bothExact(inf, qnan(x));
    if (isNan(x)) return bothExact(qnan(x), qnan(y));
    // The roles of the parts are exchanged on purpose: the core is evaluated at the point turned
    // by a quarter circle, so X comes from y and Y from x.
    const double X = std::fabs(y);
    const long double Y = std::fabs((long double)x);
    const Core c = acosCore(X, Y);
    const long double k09 = extBits(0x3FFE, 0xE666666666666666ull);
    long double theta;
    // The arc sine is kept up to a ratio of 0.9, higher than the crossover of the inverse cosine.
    // Beyond it atan2 takes X first, since the angle wanted here is the complement.
    if (k09 * c.A >= X) {
        theta = xAsin(X / c.A);
    } else if (!(X > 1)) {
        theta = xAtan2(X, xSqrt(0.5L * (X + c.A) * (c.Y2 / (c.P + c.R) + c.T)));
    } else {
        theta = xAtan2(X, Y * xSqrt(0.5L * ((X + c.A) / (c.P + c.R) + (X + c.A) / (c.M + c.S))));
    }
    Part re = ext(c.eta), im = ext(theta);
    if (y < 0) im.v = -im.v;
    if (x < 0) re.v = -re.v;
    return both(re, im);
}

// The real part of the inverse hyperbolic tangent from Num and Den.
long double atanhReal(long double X, long double X2, long double Y2) {
    // Num and Den are the squared distances to -1 and +1, and the result is a quarter of the
    // logarithm of their ratio. When they differ by at most 0.03 of Den the ratio is near 1, so
    // the equal form atanh(2X / (1 + X^2 + Y^2)) / 2 is used. X = 3, Y = 0 gives ln(16/4) / 4.
    const long double P = 1 + X, M = X - 1;
    const long double Num = P * P + Y2, Den = M * M + Y2;
    const long double k003 = (long double)d64(0x3F9EB851EB851EB8ull);
    if (std::fabs(Num - Den) > k003 * Den) return 0.25L * xLn(Num / Den);
    return 0.5L * xAtanh(2 * X / ((1 + X2) + Y2));
}

Expect64 cplxAtanhM(double x, double y) {
    const bool xf = finite(x), yf = finite(y);
    if (isZero(x)) {
        if (isNan(y)) return bothExact(x, qnan(y));
        if (isInf(y)) return bothExact(x, withSign(kPi2, signBit(y)));
        if (isZero(y)) return bothExact(x, y);
        return both(exact(x), ext(xAtan((long double)y)));
    }
    if (xf && isInf(y)) return bothExact(withSign(0.0, signBit(x)), withSign(kPi2, signBit(y)));
    if (xf && isNan(y)) return bothExact(qnan(y), qnan(y));
    if (isInf(x) && yf) return bothExact(withSign(0.0, signBit(x)), withSign(kPi2, signBit(y)));
    if (isInf(x) && isInf(y)) return bothExact(withSign(0.0, signBit(x)), withSign(kPi2, signBit(y)));
    if (isInf(x)) return bothExact(withSign(0.0, signBit(x)), qnan(y));
    if (isNan(x) && yf) return bothExact(qnan(x), qnan(x));
    if (isNan(x) && isInf(y)) return bothExact(0.0, withSign(kPi2, signBit(y)));
    if (isNan(x)) return bothExact(qnan(x), qnan(y));
    const long double X = x, Y = y;
    const long double X2 = X * X;
    if (isZero(y)) {
        // X = 1 and -1 stay in this branch and give an infinite real part. Outside the interval
        // the imaginary part is pi/2 with the sign of the zero y.
        if (std::fabs(X) <= 1) return both(ext(xAtanh(X)), exact(y));
        return both(ext(atanhReal(X, X2, 0)), exact(withSign(kPi2, signBit(y))));
    }
    const long double Y2 = Y * Y;
    const long double t = (1 - X2) - Y2;
    const long double k003 = (long double)d64(0x3F9EB851EB851EB8ull);
    long double im;
    // t is a difference that cancels near the unit circle, so there the angle is taken as the
    // difference of two arctangents, which do not use t.
    if (std::fabs(t) < k003)
        im = 0.5L * (xAtan2(Y, 1 + X) - xAtan2(-Y, 1 - X));
    else
        im = 0.5L * xAtan2(2 * Y, t);
    return both(ext(atanhReal(X, X2, Y2)), ext(im));
}

// -i f(i z) for the circular forms.
Expect64 rotated(Expect64 (*f)(double, double), double x, double y) {
    // i z is (-y, x), and multiplying the result by -i gives (im, -re). NaNs are left unnegated so
    // that the sign bit they carry is not changed on the way.
    const Expect64 r = f(negUnlessNan(y), x);
    return both(r.im, negPart(r.re));
}

}  // namespace

const char* invName(Inv f) {
    switch (f) {
        case Inv::Acos: return "Acos";
        case Inv::Acosh: return "Acosh";
        case Inv::Asin: return "Asin";
        case Inv::Asinh: return "Asinh";
        case Inv::Atan: return "Atan";
        case Inv::Atanh: return "Atanh";
    }
    return "?";
}

Expect64 inverseModel(Inv f, Vyr64fc z) {
    switch (f) {
        case Inv::Acos: return cplxAcosM(z.re, z.im);
        case Inv::Acosh: return cplxAcoshM(z.re, z.im);
        case Inv::Asin: return rotated(cplxAsinhM, z.re, z.im);
        case Inv::Asinh: return cplxAsinhM(z.re, z.im);
        case Inv::Atan: return rotated(cplxAtanhM, z.re, z.im);
        case Inv::Atanh: return cplxAtanhM(z.re, z.im);
    }
    return Expect64{};
}

// Widening to double is exact, so the double model serves; its rounded parts are then rounded to
// single, and one flag covers both.
Expect32 inverseModel32(Inv f, Vyr32fc z) {
    const Expect64 e = inverseModel(f, Vyr64fc{z.re, z.im});
    Expect32 r;
    r.re = float(e.re.v);
    r.im = float(e.im.v);
    r.sure = e.re.sure && e.im.sure;
    return r;
}

// ================================================================ Pow

namespace {

// f(x) (or f of x and y) at 160 bits, then to extended: the kernel's
// product of extended factors is within a few extended units of it.
using MpXY = void (*)(mpfr_t r, const mpfr_t x, const mpfr_t y);
// The arguments come from doubles and fit 64 bits exactly. The 160-bit result leaves the
// conversion to extended as the rounding that matters.
long double mpExact(MpXY f, double x, double y) {
    mpfr_t a, b, r;
    mpfr_init2(a, 64);
    mpfr_init2(b, 64);
    mpfr_init2(r, 160);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    f(r, a, b);
    const long double v = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(b);
    mpfr_clear(r);
    return v;
}
// ln|z| = log1p(x^2 + y^2 - 1) / 2 with the sum exact (4400 bits cover
// every pair of doubles), so that |z| within 2^-1000 of 1 keeps its tiny
// logarithm.
void mpLnAbs(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    mpfr_t t, u;
    // Squares of doubles reach from just under 2^2048 down to 2^-2148, about 4200 binary places,
    // so the sum and the subtraction of 1 are exact. z = 0 must be kept away by the caller.
    mpfr_init2(t, 4400);
    mpfr_init2(u, 4400);
    mpfr_sqr(t, x, MPFR_RNDN);
    mpfr_sqr(u, y, MPFR_RNDN);
    mpfr_add(t, t, u, MPFR_RNDN);
    mpfr_sub_ui(t, t, 1, MPFR_RNDN);
    mpfr_log1p(r, t, MPFR_RNDN);
    mpfr_div_2ui(r, r, 1, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_clear(u);
}
// The arguments arrive as x, y to fit MpXY, while mpfr_atan2 takes y first.
void mpAtan2(mpfr_t r, const mpfr_t x, const mpfr_t y) { mpfr_atan2(r, y, x, MPFR_RNDN); }
// e^x as the kernel's exponential reduces it: from |x| = 2^-5 on, x is
// taken as N ln2/256 + r with N = round(x * 256/ln2) and r = N*NL + x
// formed in extended precision, NL being -ln2/256 rounded to 64 bits; the
// rounding of N*NL then moves the result by up to a quarter of a double's
// unit near the overflow limit, so the reference follows that step and
// computes 2^(N/256) e^r exactly.
void mpKernelExp(mpfr_t e, double x) {
    if (std::fabs(x) < 0x1p-5) {
        mpfr_set_d(e, x, MPFR_RNDN);
        mpfr_exp(e, e, MPFR_RNDN);
        return;
    }
    const long double INVL = (long double)d64(0x40771547652B82FEull);
    const long double NL = extBits(0xBFF6, 0xB17217F7D1CF79ACull);
    // Relies on rounding to nearest being in force. For x = 1, 369.33 gives N = 369 and r = 1 -
    // 0.99911, about 0.00089; another N would be a valid reduction mathematically but would round
    // differently.
    const long double N = std::nearbyint(INVL * (long double)x);
    const long double r = N * NL + (long double)x;
    mpfr_t t;
    mpfr_init2(t, 200);
    mpfr_set_ld(e, r, MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    mpfr_set_ld(t, N, MPFR_RNDN);
    mpfr_div_ui(t, t, 256, MPFR_RNDN);
    mpfr_exp2(t, t, MPFR_RNDN);
    mpfr_mul(e, e, t, MPFR_RNDN);
    mpfr_clear(t);
}
void mpExpCos(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    mpfr_t e, c;
    mpfr_init2(e, 200);
    mpfr_init2(c, 200);
    // x was set from a double, so taking it back as one loses nothing and the kernel's reduction
    // sees the original argument.
    mpKernelExp(e, mpfr_get_d(x, MPFR_RNDN));
    mpfr_cos(c, y, MPFR_RNDN);
    mpfr_mul(r, e, c, MPFR_RNDN);
    mpfr_clear(e);
    mpfr_clear(c);
}
void mpExpSin(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    mpfr_t e, c;
    mpfr_init2(e, 200);
    mpfr_init2(c, 200);
    mpKernelExp(e, mpfr_get_d(x, MPFR_RNDN));
    mpfr_sin(c, y, MPFR_RNDN);
    mpfr_mul(r, e, c, MPFR_RNDN);
    mpfr_clear(e);
    mpfr_clear(c);
}
// With x = 0 the exponential is 1 and the sign is that of the cosine alone; MPFR reduces arguments
// of any size accurately.
bool cosNegative(double y) { return mpExact(mpExpCos, 0.0, y) < 0; }
bool sinNegative(double y) { return mpExact(mpExpSin, 0.0, y) < 0; }

// SSE double operations give the first operand's NaN when both are NaNs;
// the compiler may swap the operands of a product, so the order is kept
// by hand here.
double mulS(double a, double b) { return isNan(a) ? quiet(a) : isNan(b) ? quiet(b) : a * b; }
double addS(double a, double b) { return isNan(a) ? quiet(a) : isNan(b) ? quiet(b) : a + b; }
double subS(double a, double b) { return isNan(a) ? quiet(a) : isNan(b) ? quiet(b) : a - b; }

// The extended sine of an infinity or a NaN.
double sinOfSpecial(double y) { return isNan(y) ? quiet(y) : kNan64; }

}  // namespace

// Gives (ln|z|, arg z). The non-finite pairs follow the operand order of the kernel, which decides
// which NaN payload comes out; a NaN beside an infinity still gives an infinite real part.
Expect64 cplxLnModel(double x, double y) {
    const double inf = kDblInf;
    if (isNan(x)) {
        if (isInf(y)) return bothExact(y * y, x * x);
        return bothExact(mulS(x, y), x * x);
    }
    if (isInf(x)) {
        if (isNan(y)) return bothExact(x * x, y * y);
        double a;
        // The extended constant is rounded to double here and yields the same value as k3Pi4.
        if (isInf(y)) a = signBit(x) ? double(extBits(0x4000, 0x96CBE3F9990E91A8ull)) : kPi4;
        else a = signBit(x) ? kPi : 0.0;
        return bothExact(inf, withSign(a, signBit(y)));
    }
    if (isNan(y)) return bothExact(y * y, y * y);
    if (isInf(y)) return bothExact(inf, withSign(kPi2, signBit(y)));
    // A zero has real part -inf, and its angle still depends on the sign of x. This must come
    // before the general line, where the exact logarithm would have no finite argument.
    if (isZero(x) && isZero(y)) return bothExact(-inf, withSign(signBit(x) ? kPi : 0.0, signBit(y)));
    return both(ext(mpExact(mpLnAbs, x, y)), ext(mpExact(mpAtan2, x, y)));
}

// Gives e^x cos y and e^x sin y, with finite nonzero x handled first. A zero y is passed through
// as the imaginary part, so its sign survives and an infinite x does not meet a product with zero.
Expect64 cplxExpModel(double x, double y) {
    const double inf = kDblInf;
    const bool yZero = isZero(y), ySub = expField(y) == 0 && !yZero;
    if (finite(x) && !isZero(x)) {
        if (!finite(y)) return bothExact(sinOfSpecial(y), sinOfSpecial(y));
        if (yZero) return both(ext(mpExact(mpExpCos, x, 0.0)), exact(y));
        // From |x| = 2048 on the exponential certainly overflows or vanishes, so the magnitude is
        // infinity or zero and just the signs of cosine and sine are computed. For a subnormal y
        // the product E * y gives the sign of the sine directly.
        if (expField(x) >= 0x40A) {
            const double E = signBit(x) ? 0.0 : inf;
            const double re = withSign(E, cosNegative(y));
            const double im = ySub ? E * y : withSign(E, sinNegative(y));
            return bothExact(re, im);
        }
        return both(ext(mpExact(mpExpCos, x, y)), ext(mpExact(mpExpSin, x, y)));
    }
    if (yZero) {
        if (isNan(x)) return bothExact(quiet(x), y);
        if (isInf(x)) return bothExact(signBit(x) ? 0.0 : inf, y);
        return bothExact(1.0, y);
    }
    if (finite(y)) {
        if (isZero(x)) return both(ext(mpExact(mpExpCos, 0.0, y)), ext(mpExact(mpExpSin, 0.0, y)));
        if (isNan(x)) return bothExact(quiet(x), quiet(x));
        const double E = signBit(x) ? 0.0 : inf;
        return bothExact(withSign(E, cosNegative(y)), ySub ? E * y : withSign(E, sinNegative(y)));
    }
    if (isZero(x)) return bothExact(sinOfSpecial(y), sinOfSpecial(y));
    if (isNan(x)) {
        // (x*x)*y gives the NaN of x*x; the library forms that product as a
        // plain one whose operand order the compiler chooses (the sanitizer
        // build swaps it), so where the two NaNs differ the imaginary part
        // is not compared.
        const double xx = x * x;
        Expect64 e = bothExact(xx, mulS(xx, y));
        e.im.sure = samePart(xx, quiet(y));
        return e;
    }
    // A vanishing exponential wins over an undefined angle: both parts are zero even when y is
    // NaN.
    if (signBit(x)) return bothExact(0.0, isInf(y) ? withSign(0.0, signBit(y)) : 0.0);
    return bothExact(inf, sinOfSpecial(y));
}

// Computes e^(b ln a) in the kernel's steps: the logarithm is rounded to double first and the
// complex product is done in double, so those roundings are part of the expected bits. For a = 0,
// b = 2 the product is (-inf, NaN), since 0 * -inf is NaN, and the exponential turns it into
// zeros.
Expect64 cplxPowModel(Vyr64fc a, Vyr64fc b) {
    const Expect64 L = cplxLnModel(a.re, a.im);
    const double Wr = subS(mulS(b.re, L.re.v), mulS(b.im, L.im.v));
    const double Wi = addS(mulS(b.re, L.im.v), mulS(b.im, L.re.v));
    Expect64 r = cplxExpModel(Wr, Wi);
    // Both parts of the logarithm enter both parts of the product, so doubt about either one makes
    // both results uncertain.
    const bool sure = L.re.sure && L.im.sure;
    r.re.sure = r.re.sure && sure;
    r.im.sure = r.im.sure && sure;
    return r;
}

Expect32 cplxPowModel32(Vyr32fc a, Vyr32fc b) {
    const Expect64 e = cplxPowModel(Vyr64fc{a.re, a.im}, Vyr64fc{b.re, b.im});
    Expect32 r;
    r.re = float(e.re.v);
    r.im = float(e.im.v);
    r.sure = e.re.sure && e.im.sure;
    return r;
}

}  // namespace cxmodel
}  // namespace vyrtest
