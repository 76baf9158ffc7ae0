// Arc sine of an extended real: short odd series for small arguments, two
// long odd series with split leading coefficients up to 0.5, and
// asin a = pi/2 - 2 asin(sqrt((1 - a)/2)) from 0.5 to 1.
#include "complex_func/ext_asin.h"

#include <stdint.h>

#include "complex_func/ext80.h"
#include "complex_func/ext_sqrt.h"
#include "complex_func/ext_square_split.h"
#include "kernel/fpflags.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr ext80::X80 kPio2[2] = {ext80::x80(1.570796326794896619256L), ext80::x80(-1.570796326794896619256L)};
constexpr ext80::X80 kP2h = ext80::x80(ld80(0x3FFF, 0xC90FDAA200000000ull));  // leading 32 bits of pi/2
constexpr ext80::X80 kP2l = ext80::x80(ld80(0x3FDD, 0x85A308D313198A2Eull));  // pi/2 - kP2h
constexpr ext80::X80 kK = ext80::x80(ld80(0x4033, 0xC000000000000000ull));    // 1.5 * 2^52
constexpr ext80::X80 kP75 = ext80::x80(ld80(0x404A, 0x8000000000000000ull));  // 2^75
constexpr ext80::X80 kM75 = ext80::x80(ld80(0x3FB4, 0x8000000000000000ull));  // 2^-75
constexpr long double kTiny[2] = {ld80(0x18EF, 0x8000000000000000ull), ld80(0x98EF, 0x8000000000000000ull)};
constexpr double kSign[2] = {1.0, -1.0};
constexpr long double kOne = 1.0L, kHalf = 0.5L, kQuarter = 0.25L, kMinusTwo = -2.0L;

constexpr ext80::X80 kA1h = ext80::x80(0.1666259765625L);   // 1/6 cut to 12 bits
constexpr ext80::X80 kA2h = ext80::x80(0.07501220703125L);  // 3/40 cut to 12 bits
// Set A: even chain x^3 tail, x^7, ..., x^23; odd chain x^5, x^9, ..., x^25.
constexpr ext80::X80 kAe[6] = {ext80::x80(0.00004069010416666666633028L), ext80::x80(0.04464285714285704389175L), ext80::x80(0.02237215908899419382932L),
                                ext80::x80(0.01396483763926935131990L),    ext80::x80(0.009757439933747993323084L), ext80::x80(0.006755134054227826451413L)};
constexpr ext80::X80 kAo[6] = {ext80::x80(0.07500000000000000028731L), ext80::x80(0.03038194444446226381104L), ext80::x80(0.01735276455526220196311L),
                                ext80::x80(0.01155199388735753842986L), ext80::x80(0.008450757127518729984910L), ext80::x80(0.009342348973470846467554L)};
// Set B: even chain x^3 tail, x^7, ..., x^35; odd chain x^5 tail, x^9, ..., x^37.
constexpr ext80::X80 kBe[9] = {ext80::x80(0.00004069010416666666335905L), ext80::x80(0.04464285714285685099863L),  ext80::x80(0.02237215908916404865845L),
                                ext80::x80(0.01396484178757508454453L),    ext80::x80(0.009761001118104914791905L), ext80::x80(0.007251070949859187477243L),
                                ext80::x80(0.003625887687483664281221L),   ext80::x80(-0.01828173695763249152350L), ext80::x80(-0.05331705410720659715865L)};
constexpr ext80::X80 kBo[9] = {ext80::x80(-0.00001220703124999844231981L), ext80::x80(0.03038194444447334677806L),  ext80::x80(0.01735276449298673275783L),
                                ext80::x80(0.01155184093160515271852L),     ext80::x80(0.008397333602997646684624L), ext80::x80(0.006860218548467009795369L),
                                ext80::x80(0.01328846120899076172382L),     ext80::x80(0.04952167770444247760315L),  ext80::x80(0.04078070696210051404885L)};

template <int N>
inline long double chain(const ext80::X80 (&c)[N], long double w) {
    long double acc = c[N - 1] * w;
    for (int i = N - 2; i >= 1; --i) acc = (acc + c[i]) * w;
    return acc + c[0];
}

struct Corr {
    long double corr, m;
};
// The series beyond v for v = vh + vl: corr times v plus M times vh,
// with d = v^2 - vh^2, h2 = vh^2, z = v^2, d4 = v^4 - vh^4, h4 = vh^4, w = v^4.
__attribute__((always_inline)) inline Corr series(bool setB, long double d, long double h2, long double z, long double d4, long double h4, long double w) {
    if (!setB) {
        const long double po = w * chain(kAo, w);
        const long double pe = chain(kAe, w);
        const long double q = (pe * z) + po;
        return {q + (d * kA1h), h2 * kA1h};
    }
    const long double po = w * chain(kBo, w);
    const long double pe = chain(kBe, w);
    const long double q = po + (pe * z);
    const long double corr = ((d4 * kA2h) + q) + (d * kA1h);
    const long double m = (h2 * kA1h) + (h4 * kA2h);
    return {(corr + m) - m, m};
}

// For 0.5 <= |x| < 1: w0 = (1 - |x|)/2, exact (1 - |x| has at most 64 bits).
__attribute__((always_inline)) inline long double upperArgument(long double x, unsigned neg) {
    const long double a = x * kSign[neg];
    return (kOne - a) * kHalf;
}
// pi/2 - 2 asin(sqrt w0) with the sign of x, from w0 and r = sqrt w0: the
// root split as rh + sl with the residual of r, then the series.
__attribute__((always_inline)) inline long double asinUpper(unsigned neg, long double w0, long double r) {
    const long double pm = kK * r;
    const long double rh = (r + pm) - pm;
    const long double rl = r - rh;
    const long double sl = (rl + (((((-rh) - rl) * rh) + w0) / r)) * kHalf;
    const long double s = rh + sl;
    const long double d = (rh + s) * sl;
    const long double h2 = rh * rh;
    const long double z = h2 + d;
    const long double d4 = (z + h2) * d;
    const long double h4 = h2 * h2;
    const long double w = d4 + h4;
    const Corr c = series(s >= kQuarter, d, h2, z, d4, h4, w);
    const long double hi = (c.m * rh) + rh;
    const long double lo = sl + ((s * c.corr) + (sl * c.m));
    const long double g = hi * kMinusTwo;
    const long double u1 = kP2h + g;
    const long double u2 = u1 - kP2h;
    const long double u3 = (kP2l + g) - u2;
    const long double g2 = lo * kMinusTwo;
    return (u1 + (g2 + u3)) * kSign[neg];
}

// The whole of extAsin, expanded where sqrt w is taken beside it too.
__attribute__((always_inline)) inline long double asinBody(long double x) {
    const uint32_t e = ext80::expField(x);
    const unsigned neg = ext80::signExp(x) >> 15;
    if (e == 0x7FFF) {
        if (ext80::significand(x) != 0x8000000000000000ull) return x * 1.0;
        return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
    }
    if (e >= 0x3FFF) {
        if (x == kOne || x == -kOne) return kPio2[neg].value() + kTiny[neg];
        return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
    }
    if (e == 0) {
        if (ext80::significand(x) == 0) return x;
        return x + (kTiny[0] * kTiny[neg]);
    }
    if (e < 0x3FB4) return (x + (kP75 * x)) * kM75;
    if (e <= 0x3FEC) {
        constexpr ext80::X80 a1 = ext80::x80(0.1666666666677751133390L);
        return x + (((a1 * x) * x) * x);
    }
    if (e <= 0x3FF2) {
        constexpr ext80::X80 a1 = ext80::x80(0.1666666666666665727793L), a2 = ext80::x80(0.07500000405374801330793L);
        const long double z = x * x;
        return x + ((z * ((a2 * z) + a1)) * x);
    }
    if (e <= 0x3FF7) {
        constexpr ext80::X80 a1 = ext80::x80(0.1666666666666666666305L), a2 = ext80::x80(0.07500000000000431518834L);
        constexpr ext80::X80 a3 = ext80::x80(0.04464285695315481100964L), a4 = ext80::x80(0.03038541178186055370146L);
        const long double z = x * x;
        const long double w = z * z;
        return x + (((((a4 * w) + a2) * w) + (((w * a3) + a1) * z)) * x);
    }
    if (e <= 0x3FFD) {
        const SquareSplit q = squareSplit(x, kK);
        const Corr c = series(e == 0x3FFD, q.d, q.h2, q.z, q.d4, q.h4, q.w);
        return (c.m * (q.xh + q.xl)) + ((q.xl + (x * c.corr)) + q.xh);
    }
    // [0.5, 1)
    const long double w0 = upperArgument(x, neg);
    return asinUpper(neg, w0, extSqrtInline(w0));
}

}  // namespace

long double extAsin(long double x) { return asinBody(x); }

// From 0.5 to 1 the square root of the reduction and sqrt w are taken side
// by side; elsewhere sqrt w is taken alone.  Each is the value and flags of
// its own call.
__complex__ long double extAsinAndSqrt(long double x, long double w) {
    const uint32_t e = ext80::expField(x);
    if (e == 0x3FFE) {
        const unsigned neg = ext80::signExp(x) >> 15;
        const long double w0 = upperArgument(x, neg);
        const SqrtPair roots = extSqrtPairInline(w0, w);
        return ext80::pairOf(asinUpper(neg, w0, roots.a), roots.b);
    }
    const long double root = extSqrtInline(w);
    return ext80::pairOf(asinBody(x), root);
}

}  // namespace vyr
