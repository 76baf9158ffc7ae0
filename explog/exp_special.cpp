// The special-element routines of Exp: the lanes that the screens of the
// vector paths mark (large magnitudes, infinities, NaN).  One double
// computation serves both element types; the single routine widens its
// argument, checks it against single limits and rounds once at the end.
//
// e^x = 2^m * 2^(j/64) * e^r with x*64/ln2 = N = 64m + j and
// |r| <= ln2/128; 2^(j/64) = hi * (1 + rel) from expSpecialTable.  Results
// below the smallest normal are formed at a scale of 2^60 and scaled down
// with a single rounding, so gradual underflow is rounded once.
#include "explog/exp_common.h"

namespace vyr {
namespace exp {
namespace {

namespace sp {
constexpr double K = f64c(0x40571547652B82FE);     // 64/ln2 = 92.33248261689366
constexpr double R = f64c(0x4338000000000000);     // 1.5*2^52
constexpr double Lhi = f64c(0x3F862E42FEFA0000);   // ln2/64 leading part, 0.010830424696223417
constexpr double Llo = f64c(0x3D1CF79ABC9E3B3A);   // ln2/64 trailing part, 2.572804622327669e-14
constexpr double c1 = f64c(0x3FE0000000000000);    // 0.5
constexpr double c2 = f64c(0x3FC55555555548F8);    // 0.1666666666665788
constexpr double c3 = f64c(0x3FA5555555558FCC);    // 0.04166666666677052
constexpr double c4 = f64c(0x3F8111123AAF20D3);    // 0.008333341995140497
constexpr double c5 = f64c(0x3F56C16A1C2A3FFD);    // 0.0013888870459233254
constexpr double C = f64c(0x41F8000000000000);     // 1.5*2^32, cuts a double to its leading bits
constexpr double TwoM60 = f64c(0x3C30000000000000);  // 2^-60
constexpr double Two = f64c(0x4000000000000000);     // 2
constexpr uint64_t Big = 0x7FEFFFFFFFFFFFFF;   // largest finite double
constexpr uint64_t Tiny = 0x0010000000000001;  // smallest normal double plus one ulp

// Limits of the double routine.
constexpr double Xo64 = f64c(0x40862E42FEFA39EF);  // overflow, 709.782712893384
constexpr double Xs64 = f64c(0xC086232BDD7ABCD2);  // subnormal, -708.3964185322641
constexpr double Xz64 = f64c(0xC0874910D52D3051);  // zero, -745.1332191019411
// Limits of the single routine (singles, held as doubles).
constexpr double Xo32 = f64c(0x40562E42E0000000);  // overflow, 88.72283172607422
constexpr double Xs32 = f64c(0xC055D589E0000000);  // subnormal, -87.33654022216797
constexpr double Xz32 = f64c(0xC059FE3680000000);  // zero, -103.97207641601562
}  // namespace sp

// The double of biased exponent field e (0 < e < 0x7FF): 2^(e - 1023).
VYR_INLINE double pow2Field(uint32_t e) { return f64bits(uint64_t(e) << 52); }

// Results past the overflow and zero limits: evaluated at run time so the
// multiplication raises its flags.
VYR_INLINE double overflowed() {
    double b = opaque(f64bits(sp::Big));
    return opaque(b * b);
}
VYR_INLINE double vanished() {
    double t = opaque(f64bits(sp::Tiny));
    return opaque(t * t);
}

// Denormals-are-zero / flush-to-zero in the caller's MXCSR.
VYR_INLINE bool daz() { return (_mm_getcsr() & 0x0040u) != 0; }
VYR_INLINE bool ftz() { return (_mm_getcsr() & 0x8000u) != 0; }

// a + b for a >= 0 and |b| <= a, both below 2^-1021, where the sum is exact:
// such doubles are k * 2^-1074 with k their bit pattern, so the sum is one of
// integers.  Under denormals-are-zero the addition instruction would read a
// subnormal a or b as zero (a result just below the smallest normal came out
// as the smallest normal), while the caller, whose flush-to-zero is off,
// keeps subnormal results.
VYR_INLINE double exactSmallSum(double a, double b) {
    const uint64_t kb = bitsOf(b);
    const uint64_t mag = kb & 0x7FFFFFFFFFFFFFFFull;
    return f64bits((kb >> 63) ? bitsOf(a) - mag : bitsOf(a) + mag);
}

// x rounded to an integer in the caller's mode, raising nothing.
VYR_INLINE double roundedCurrent(double x) {
    return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(x), _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC));
}

// e^x for Xz <= x <= Xo.  `singleOrder` selects the order of the two
// subtractions of the reduction (the single routine takes the trailing
// part first).  Sets *under when x < xs.
template <bool singleOrder>
VYR_INLINE double core(double x, double xs, bool* under) {
    using namespace sp;
    double s = x * K + R;
    int32_t N = int32_t(lowWord(s));
    double n = s - R;
    int32_t j = N & 63;
    int32_t m = N >> 6;  // N = 64m + j, the sign kept
    double r;
    if (singleOrder)
        r = (x - n * Llo) - n * Lhi;
    else
        r = (x - n * Lhi) - n * Llo;
    double q = ((((c5 * r + c4) * r + c3) * r + c2) * r + c1) * r * r + r;  // e^r - 1
    const PairD& t = expSpecialTable[checkedIndex<64>(j)];
    double hi = t.hi, rel = t.lo;
    double v = (q + rel) * hi;  // hi + v = 2^(j/64) e^r

    if (x < xs) {
        // Gradual underflow: form the result at 2^60 times its size, then
        // scale down rounding once.
        *under = true;
        uint32_t field = uint32_t(m + 1083) & 0x7FF;
        double S = pow2Field(field);  // 2^(m+60)
        double A = v * S;
        double B = S * hi;
        double w = A + B;
        if (field <= 50) return w * TwoM60;  // deep below: one product rounds
        double e = (B - w) + A;        // the rounding error of w
        double wc = w * C;
        double h = (w + wc) - wc;      // w cut to its leading bits
        double l = e + (w - h);
        // h * 2^-60 is exact and so is the sum: only l * 2^-60 rounds.
        double hs = h * TwoM60, ls = l * TwoM60;
        if (bitsOf(hs) < 0x0020000000000000ull && (daz() || ftz())) {  // below 2^-1021
            if (!ftz()) return exactSmallSum(hs, ls);
            // Flush-to-zero: l * 2^-60, flushed itself, cannot take hs = 2^-1022
            // below the smallest normal, so that result is decided here: the
            // rounded sum is 2^-1022 + k 2^-1074 with k = l * 2^1014 rounded
            // the caller's way (exact scaling); k < 0 is a subnormal result,
            // flushed to +0 (the product l * 2^-60 raised its flags).
            if (bitsOf(hs) == 0x0010000000000000ull && l < 0.0 && roundedCurrent(l * 0x1p1014) != 0.0)
                return 0.0;
        }
        return hs + ls;
    }
    *under = false;
    uint32_t field = uint32_t(m + 1023) & 0x7FF;
    if (field == 0x7FF)  // m = 1024: 2^m has no exponent field; scale in two steps
        return ((v + hi) * pow2Field(uint32_t(m - 1 + 1023))) * Two;
    return (v + hi) * pow2Field(field);
}

}  // namespace

VyrStatus expSpecialElem_64f(const double* px, double* pr) {
    using namespace sp;
    const double x = *px;
    const uint64_t b = bitsOf(x);
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
        // -inf gives +0; NaN (quieted) and +inf come from x*x.
        *pr = b == 0xFFF0000000000000ull ? 0.0 : opaque(x * x);
        return vyrOk;
    }
    if (x > Xo64) {
        *pr = overflowed();
        return vyrWarnOverflow;
    }
    if (x < Xz64) {
        *pr = vanished();
        return vyrWarnUnderflow;
    }
    bool under;
    *pr = core<false>(x, Xs64, &under);
    return under ? vyrWarnUnderflow : vyrOk;
}

VyrStatus expSpecialElem_32f(const float* px, float* pr) {
    using namespace sp;
    const float xf = *px;
    const uint32_t b = bitsOf(xf);
    if ((b & 0x7F800000u) == 0x7F800000u) {
        *pr = b == 0xFF800000u ? 0.0f : opaque(xf * xf);
        return vyrOk;
    }
    const double x = xf;
    if (x > Xo32) {
        *pr = float(overflowed());
        return vyrWarnOverflow;
    }
    if (x < Xz32) {
        *pr = float(vanished());
        return vyrWarnUnderflow;
    }
    bool under;
    *pr = float(core<true>(x, Xs32, &under));
    return under ? vyrWarnUnderflow : vyrOk;
}

}  // namespace exp
}  // namespace vyr
