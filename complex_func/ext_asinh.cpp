// Inverse hyperbolic sine and cosine of an extended real: short series for
// small arguments, a square-root series near 1 for the cosine, and above
// that the logarithm of a two-part value a + sqrt(a^2 +- 1) taken on the
// logarithm breakpoints of the extended logarithm.
#include "complex_func/ext_asinh.h"

#include <stdint.h>
#include <string.h>

#include "complex_func/cplx_kernels.h"
#include "complex_func/ext80.h"
#include "complex_func/ext_sqrt.h"
#include "complex_func/ext_square_split.h"
#include "kernel/fpflags.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using ext80::ld80;

constexpr ext80::X80 kOne = ext80::x80(ld80(0x3FFF, 0x8000000000000000ull));
constexpr ext80::X80 kTwo = ext80::x80(ld80(0x4000, 0x8000000000000000ull));
constexpr ext80::X80 kHalf = ext80::x80(ld80(0x3FFE, 0x8000000000000000ull));
constexpr long double kLn2 = 0.6931471805599453094287L;
constexpr ext80::X80 kM53 = ext80::x80(ld80(0x4034, 0xC000000000000000ull));  // 1.5 * 2^53
// This constant has two uses. Added to a value of modest size, it rounds that value to a multiple
// of 2^-11, the spacing of 64-bit significands near 1.5 * 2^52. Multiplied by the value first, it
// rounds relative to the value's own size, to at most 12 significant bits.
constexpr ext80::X80 kM52 = ext80::x80(ld80(0x4033, 0xC000000000000000ull));  // 1.5 * 2^52, also the shifter
constexpr ext80::X80 kM32 = ext80::x80(ld80(0x401F, 0xC000000000000000ull));  // 1.5 * 2^32
constexpr ext80::X80 kP75 = ext80::x80(ld80(0x404A, 0x8000000000000000ull));  // 2^75
constexpr ext80::X80 kM75 = ext80::x80(ld80(0x3FB4, 0x8000000000000000ull));  // 2^-75
// 2^-10000 times itself lies far below the smallest denormal, so the product rounds to a signed
// zero and raises underflow and inexact.
constexpr long double kTiny[2] = {ld80(0x18EF, 0x8000000000000000ull), ld80(0x98EF, 0x8000000000000000ull)};  // +-2^-10000
constexpr double kSign[2] = {1.0, -1.0};

// ln(1 + t) - t for the reduced argument of the pair logarithm.
constexpr long double kL0 = -0.5000000000000000035237L;
constexpr long double kL1 = 0.3333333333333333419889L;
constexpr long double kL2 = -0.2499999999963397236808L;
constexpr long double kL3 = 0.1999999999944689399635L;
constexpr long double kL4 = -0.1666678766732195798281L;
constexpr long double kL5 = 0.1428584873063011369981L;

inline long double pow2(int32_t k) { return ext80::make80(uint16_t(16383 + k), 0x8000000000000000ull); }
// The index is the 8 bits below the explicit integer bit, so it depends on the significand alone
// and not on the exponent. For 1.5 the significand is 0xC000000000000000, the shift gives 0x180
// and the mask leaves 128.
inline uint32_t sigIndex(long double v) { return uint32_t(ext80::significand(v) >> 55) & 0xFFu; }

// A square root as r plus a small correction c, kept apart so that callers can add c to their
// other low-order terms.
struct RootPair {
    long double r, c;
};
inline RootPair correctedRoot(long double s) {
    // One Newton step, c = (s - r^2)/(2r), from the residual of the rounded root. s must be
    // nonzero, since r = 0 would turn c into 0/0; extAcosh returns for x = 1 before it can get
    // here with s = 0.
    const long double r = extSqrtInline(s);
    return {r, ((s - r * r) / r) * kHalf};
}

// The pieces of ln(hi + lo) = kl - ln F[j] + q + p + poly. The two functions after reducePair look
// up the table term for j and do the adding.
struct Reduced {
    long double q, p, poly, kl;
    uint32_t j;
};
// The common steps of the pair logarithm: hi + lo = 2^k (H + L),
// t = (H + L) F - 1 split as q + p, poly = ln(1 + t) - t.
inline Reduced reducePair(long double hi, long double lo, bool scaled, int32_t kGiven) {
    int32_t k;
    uint32_t j;
    long double h = hi, l = lo;
    // With scaled set, k and j come from the rounded sum hi + lo, and multiplying both parts by
    // 2^-k brings that sum into [1, 2). Without it the caller must already have the sum in [1, 2)
    // and pass the exponent as kGiven, because j ignores the exponent.
    if (scaled) {
        const long double s = hi + lo;
        k = int32_t(ext80::expField(s)) - 16383;
        j = sigIndex(s);
        const long double sc = pow2(-k);
        h = hi * sc;
        l = lo * sc;
    } else {
        k = kGiven;
        j = sigIndex(hi + lo);
    }
    const long double f = lnRecipTable[checkedIndex<256>(j)];
    // f is close to the reciprocal of h + l, so h * f is near 1 and the subtraction leaves a small
    // q. The low part enters separately through p.
    const long double q = (h * f) + (-kOne);
    const long double p = l * f;
    const long double t = q + p;
    const long double t2 = t * t;
    // Odd and even powers of t are summed separately. t2 * (odd + even) starts at about -t^2/2;
    // the linear term stays outside as q + p.
    const long double odd = t * (kL1 + t2 * (kL3 + t2 * kL5));
    const long double even = kL0 + t2 * (kL2 + t2 * kL4);
    return {q, p, t2 * (odd + even), (long double)k * kLn2, j};
}
// Adds the small pieces first and k * ln 2 last. The table term comes from asinhLnTable, for
// extAsinh; logPairV2 forms the same sum from lnTable, for extAcosh.
inline long double logPairV1(long double hi, long double lo, bool scaled = true, int32_t k = 0) {
    const Reduced r = reducePair(hi, lo, scaled, k);
    const double(*tab)[2] = asinhLnTable;
    return r.kl + (r.poly + ((r.q + tab[r.j][0]) + (r.p + tab[r.j][1])));
}
inline long double logPairV2(long double hi, long double lo, bool scaled = true, int32_t k = 0) {
    const Reduced r = reducePair(hi, lo, scaled, k);
    return r.kl + (((r.q + lnTable[checkedIndex<256>(r.j)][0]) + (r.p + lnTable[checkedIndex<256>(r.j)][1])) + r.poly);
}
// ln(2a) for a at least 2^34: the significand m of a in [1, 2) split by
// the shifter, k = e + 1.
inline long double logTwiceLarge(long double a, bool v1) {
    // The 1 added to the exponent is the factor 2, so 2a is never formed and cannot overflow for
    // the largest finite a. For a = 1.5 * 2^40, k is 41 and m is 1.5, which gives ln 1.5 + 41 ln
    // 2.
    const int32_t k = int32_t(ext80::expField(a)) - 16383 + 1;
    const long double m = ext80::make80(0x3FFF, ext80::significand(a));
    // mh is a multiple of 2^-11 and can round up to 2. ml is then negative, but mh + ml is still
    // exactly m, so the table index is taken from a value in [1, 2).
    const long double mh = (m + kM52) - kM52;
    const long double ml = m - mh;
    return v1 ? logPairV1(mh, ml, false, k) : logPairV2(mh, ml, false, k);
}

// asinh on [2^-7, 0.5): heads of the x^3 and x^5 coefficients, then the
// tails and the rest (even chain: x^3 tail, x^7, ..., x^39; odd chain:
// x^5 tail, x^9, ..., x^41).
constexpr long double kA1h = -0.1666259765625L;
// Head and tail add up to the series coefficient: 0.07501220703125 - 0.00001220703125 = 0.075 =
// 3/40. The head has few bits, so that its product with a short factor needs no rounding.
constexpr long double kA2h = 0.07501220703125L;
constexpr long double kHe[10] = {
    -0.00004069010416666666182711L, -0.04464285714285709256226L,   -0.02237215909084148554962L,
    -0.01396484372246461649453L,    -0.009761605113408718135810L,  -0.007312214315381366738048L,
    -0.005729966402834718668312L,   -0.004511998563306565050539L,  -0.002934510533774596750740L,
    -0.0008325050953157965674446L,
};
constexpr long double kHo[10] = {
    -0.00001220703125000071929988L, 0.03038194444444224358255L,  0.01735276442152685535100L,
    0.01155180050789146871866L,     0.008390294864442573879348L, 0.006445258499234166814313L,
    0.005110600729725320995170L,    0.003823554753494621330052L, 0.001856633335300315229191L,
    0.0001926326612982142806670L,
};

// acosh(1 + d) = sqrt(2d) (1 + T(d)) near 1.
constexpr long double kN1 = -0.08333333333333333333559L;
constexpr long double kN2 = 0.01874999999999999669725L;
constexpr long double kN3 = -0.005580357142851524276935L;
constexpr long double kN4 = 0.001898871522331793968480L;
constexpr long double kN5 = -0.0006991269498684796878141L;
constexpr long double kN6 = 0.0002702437746079848117093L;

// The same on [1 + 2^-9, 1.25): heads of the d and d^2 coefficients, then
// the odd-power chain (d tail, d^3, ..., d^13) and the even-power chain
// (d^2 tail, d^4, ..., d^14).
constexpr long double kC1h = -0.083343505859375L;
constexpr long double kC2h = 0.0187530517578125L;
constexpr long double kPb[7] = {
    0.00001017252604166667031233L, -0.005580357142857111592975L,    -0.0006991299715523606083265L,
    -0.0001091003306719009459876L, -0.00001906473570569545366556L, -0.000003548883815806585099836L,
    -5.669112963935622567579e-7L,
};
constexpr long double kPa[7] = {
    -0.000003051757812500454270677L, 0.001898871527776435071997L,     0.0002711369433378575797329L,
    0.00004512410519172773228252L,   0.000008188496112982929720184L, 0.000001509185477593354023696L,
    1.353521124237790182957e-7L,
};

}  // namespace

// The exponent field of x picks the method, with limits at 2^-75, 2^-18, 2^-12, 2^-7, 0.5, 32 and
// 2^38. Below 0.5 the odd series carry the sign themselves; from 0.5 on the work is done on |x|
// and the sign is put back at the end.
long double extAsinh(long double x) {
    const uint32_t e = ext80::expField(x);
    const unsigned neg = ext80::signExp(x) >> 15;
    if (e == 0x7FFF) return x * 1.0;
    if (e == 0) {
        if (ext80::significand(x) == 0) return x;
        return x - (kTiny[0] * kTiny[neg]);
    }
    // Here asinh x rounds to x. Scaling by 2^75 keeps the subtraction away from the underflow
    // range; the subtraction itself is inexact, so the flag is raised although the value returned
    // is x.
    if (e < 0x3FB4) return ((kP75 * x) - x) * kM75;
    if (e <= 0x3FEC) {
        constexpr long double a1 = -0.1666666666653569943028L;
        // One term is enough below 2^-18: the next, 3/40 x^5, is less than 2^-75 of x.
        return x + (((a1 * x) * x) * x);
    }
    if (e <= 0x3FF2) {
        constexpr long double a1 = -0.1666666666666665254132L, a2 = 0.07499999534338737072173L;
        const long double z = x * x;
        return x + ((z * ((a2 * z) + a1)) * x);
    }
    if (e <= 0x3FF7) {
        constexpr long double a1 = -0.1666666666666666665492L, a2 = 0.07499999999999183578417L;
        constexpr long double a3 = -0.04464285687737782627580L, a4 = 0.03037796212002631360716L;
        const long double z = x * x;
        const long double w = z * z;
        return x + (((((a4 * w) + a2) * w) + (((w * a3) + a1) * z)) * x);
    }
    if (e <= 0x3FFD) {
        const SquareSplit sq = squareSplit(x, kM53);
        const long double xh = sq.xh, xl = sq.xl, d = sq.d, h2 = sq.h2, z = sq.z, h4 = sq.h4, d4 = sq.d4, w = sq.w;
        long double po = kHo[9] * w;
        for (int i = 8; i >= 1; --i) po = (po + kHo[i]) * w;
        po = (po + kHo[0]) * w;
        long double pe = kHe[9] * w;
        for (int i = 8; i >= 1; --i) pe = (pe + kHe[i]) * w;
        pe = pe + kHe[0];
        // q gathers the coefficient tails and the higher powers. The heads are applied separately,
        // to the differences d and d4 in corr and to the high-part powers h2 and h4 in m.
        const long double q = po + (pe * z);
        const long double corr = (d * kA1h) + ((d4 * kA2h) + q);
        const long double m = (h2 * kA1h) + (kA2h * h4);
        // Adding and then subtracting m drops the bits of corr that lie below the last place of
        // corr + m. The order of these two operations must be kept.
        const long double corr2 = (corr + m) - m;
        return ((((corr2 * x) + xl) + xh) + ((xl + xh) * m));
    }
    const long double sgn = kSign[neg];
    const long double a = x * sgn;
    long double r;
    if (e <= 0x4003) {
        const long double ah = (a + kM52) - kM52;
        const long double al = a - ah;
        // For a < 32 ah has at most 16 bits, so ah * ah + 1 is exact. The rest of a^2 is taken as
        // (a + ah) * al, which avoids the cancellation of a^2 - ah^2.
        const long double s = ((a + ah) * al) + ((ah * ah) + kOne);
        const RootPair rc = correctedRoot(s);
        r = logPairV1(ah + rc.r, al + rc.c);
    } else if (e <= 0x4024) {
        // From 32 to 2^38 the sum a + sqrt(a^2 + 1) is written as 2a + 1/(sqrt(a^2 + 1) + a),
        // whose second term is small enough to go into the low part. For a = 32 it is 1/64.01562,
        // about 0.01562, beside 64.
        const long double b = kTwo * a;
        const long double pm = kM32 * b;
        const long double bh = (b + pm) - pm;
        const long double bl = b - bh;
        long double lo;
        if (e <= 0x4009) {
            const long double rt = extSqrtInline(kOne + (a * a));
            lo = bl + (kOne / (rt + a));
        } else if (e <= 0x4010) {
            // From 2^11 on the denominator is approximated by 2a + 1/(2a), and from 2^18 on by 2a,
            // so no square root is needed.
            lo = bl + (kOne / (b + (kOne / b)));
        } else {
            lo = bl + (kOne / b);
        }
        r = logPairV1(bh, lo);
    } else {
        // From 2^38 on the term 1/(2a) is at most 2^-78 of 2a and is dropped.
        r = logTwiceLarge(a, true);
    }
    return r * sgn;
}

long double extAcosh(long double x) {
    const uint32_t e = ext80::expField(x);
    const uint32_t sign = uint32_t(ext80::signExp(x) >> 15);
    // Sorts x with unsigned compares. From 1 to 2 the key counts steps of 2^-15 above 1: 1.25
    // gives 0xA000 - 0x8000 = 8192, and 1 + 2^-9 gives 64. Positive x below 1 wraps round to a
    // large key, +infinity gives exactly 2^30, and negative x also ends at 2^30 or above.
    const uint32_t key = (sign << 31) + ((e - 16383u) << 16) + uint32_t(ext80::significand(x) >> 48) - 32768u;
    if (key >= (1u << 30)) {
        // +infinity and NaNs of either sign are passed on; -infinity goes to the invalid result
        // with the other arguments below 1.
        if (e == 0x7FFF && (sign == 0 || ext80::significand(x) != 0x8000000000000000ull)) return x * 1.0;
        return fp::mul(__builtin_infl(), 0.0L);  // the default NaN, invalid
    }
    if (x == kOne) return 0.0L;
    if (key < 64) {
        // The difference is exact this close to 1, so the relative accuracy of d survives where
        // acosh goes to zero.
        const long double d = x + (-kOne);
        const long double w = d * d;
        const long double ta = (kN3 + (kN5 * w)) * w;
        const long double tb = (((kN4 + (kN6 * w)) * w) + kN2) * w;
        const long double t = tb + ((ta + kN1) * d);
        const RootPair rc = correctedRoot(d * kTwo);
        const long double s = rc.r + rc.c;
        return rc.c + (rc.r + (t * s));
    }
    if (key < 8192) {
        const long double d = x + (-kOne);
        const long double pm = kM52 * d;
        const long double dh = (d + pm) - pm;
        const long double dl = d - dh;
        // dh has at most 12 bits, so h2 is exact, and e2 is d^2 - dh^2 in factored form, free of
        // cancellation.
        const long double e2 = (dh + d) * dl;
        const long double h2 = dh * dh;
        const long double z = e2 + h2;
        long double pa = kPa[6] * z;
        for (int i = 5; i >= 1; --i) pa = (pa + kPa[i]) * z;
        pa = (pa + kPa[0]) * z;
        long double pb = kPb[6] * z;
        for (int i = 5; i >= 1; --i) pb = (pb + kPb[i]) * z;
        pb = pb + kPb[0];
        const long double tail = (((pa + (d * pb)) + (e2 * kC2h)) + (dl * kC1h));
        const long double m = (kC1h * dh) + (kC2h * h2);
        const long double t = m + ((tail + m) - m);
        const RootPair rc = correctedRoot(d * kTwo);
        const long double s = rc.r + rc.c;
        return s + (t * s);
    }
    if (e < 0x4004) {
        const long double xh = (x + kM52) - kM52;
        const long double xl = x - xh;
        // This is x^2 - 1 for x in [1.25, 32): xh * xh - 1 is exact, and the cross term adds the
        // rest of the square.
        const long double s = ((x + xh) * xl) + ((xh * xh) + (-kOne));
        const RootPair rc = correctedRoot(s);
        return logPairV2(xh + rc.r, rc.c + xl);
    }
    if (e <= 0x4020) {
        // Up to 2^34 the identity is x + sqrt(x^2 - 1) = 2x - 1/(sqrt(x^2 - 1) + x). For x = 32
        // this gives 64 - 1/63.98437, about 63.98437.
        const long double b = kTwo * x;
        const long double pm = kM32 * b;
        const long double bh = (b + pm) - pm;
        const long double bl = b - bh;
        long double lo;
        if (e <= 0x4009) {
            const long double rt = extSqrtInline((x + (-kOne)) * (x + kOne));
            lo = bl + ((-kOne) / (rt + x));
        } else if (e <= 0x4010) {
            lo = bl + ((-kOne) / (b + ((-kOne) / b)));
        } else {
            lo = bl + ((-kOne) / b);
        }
        return logPairV2(bh, lo);
    }
    // From 2^34 on the dropped term 1/(2x) is at most 2^-70 of 2x.
    return logTwiceLarge(x, false);
}

}  // namespace vyr
