// Phi(x) for double-precision arrays, three accuracies, in the frame of the
// single-precision functions (blocks of 8, no mode guard, x < L through the
// per-element routine with store, report and read-back).
//
//   A26  x^2/2 in one double, 2^(j/128) times a quartic, R of degree 6.
//   A50  x^2/2 as an exact pair, 2^(j/128) (1 + q) with q of degree 5, the
//        power of two biased by 2^154; R of degree 12.
//   A53  as A50 with 2^(j/128) in two parts and R of degree 13 whose two
//        lowest coefficients, the product with exp(-x^2/2) and the final
//        subtraction are carried in two parts.
//
// L = -37.519379347144493 (the smallest double whose Phi is normal) and
// U = 8.2923610758135951 (above it Phi rounds to 1); cdfnorm_special.h
// gives the subnormal results below L.
#include "special/cdfnorm_special.h"

namespace vyr {
namespace special {
namespace cdf64 {

constexpr double kK = f64c(0x40671547652B82FE);        // 128/ln2
constexpr double kShift = f64c(0x4338000000000000);    // 1.5*2^52
constexpr double kLn2o128 = f64c(0x3F762E42FEFA39EF);  // ln2/128 in one double
constexpr double kL2hi = f64c(0x3F762E4300000000);     // ln2/128 leading 21 bits
constexpr double kL2lo = f64c(0xBDB05C610CA86C39);     // the rest
constexpr double kE3 = f64c(0x3FC5555555555555);       // 1/6
constexpr double kE4 = f64c(0x3FA5555555555555);       // 1/24
constexpr double kE5 = f64c(0x3F81111111111111);       // 1/120
constexpr uint64_t kBias = 0x4990000000000000ull;      // the encoding of 2^154
constexpr double kPrescale = f64c(0x3650000000000000); // 2^-154
constexpr double kPrescaleUp = f64c(0x3A50000000000000); // 2^-90: the scale 2^64 higher
constexpr double kDown64 = f64c(0x3BF0000000000000);     // 2^-64
constexpr double kTinyFrom = -36.5;  // Phi(-36.5) is about 2^-970
constexpr uint32_t kFlushModes = 0x8040;  // MXCSR flush-to-zero, denormals-are-zero
constexpr double kL = f64c(0xC042C27B05BF1A0A);        // -37.519379347144493
constexpr double kU = f64c(0x402095B059D67C4C);        // 8.2923610758135951
constexpr uint64_t kExpField = 0xFFF0000000000000ull;
constexpr uint64_t kExpOne = 0x3FF0000000000000ull;
constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kAbsHigh = 0x7FFFFFFFF8000000ull;
constexpr uint64_t kHigh = 0xFFFFFFFFF8000000ull;

// Record k of the 30 intervals from the high word; 30 and beyond map to 0.
VYR_INLINE void recordIndex(F64x4 x, int32_t k[4]) {
    __m128i d = _mm_sub_epi32(_mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFC0000)), _mm_set1_epi32(0x3FCC0000));
    __m128i q = _mm_srli_epi32(d, 18);
    q = _mm_andnot_si128(_mm_cmpgt_epi32(q, _mm_set1_epi32(29)), q);
    storeIdx<30>(q, k);
}
VYR_INLINE F64x4 base(F64x4 x) { return andNot(maskToF64(_mm_srai_epi32(highWords(x), 31)), F64x4(1.0)); }
VYR_INLINE F64x4 scaleBits(F64x4 s, uint64_t bias) {
    return fromBits((shiftLeft<45>(bits(s)) & I64x4(int64_t(kExpField))) + I64x4(int64_t(bias)));
}
// NaN results: quiet, sign cleared, with the payload masked by `keep`.
VYR_INLINE F64x4 nanResult(F64x4 x, F64x4 r, uint64_t keep) {
    F64x4 q = (withBits(x, kAbs) | F64x4::fromBits(0x0008000000000000ull)) & F64x4::fromBits(keep);
    return select(cmpUnord(x, x), q, r);
}

// -x^2/2 as y_h + y_l and its reduction: r, n's index j, the scale g.
struct Reduced {
    F64x4 r, g, a;
    F64x4 gUp;  // g times 2^64
    alignas(16) int32_t j[4];
};
VYR_INLINE Reduced reduceExact(F64x4 x) {
    Reduced e;
    F64x4 a = withBits(x, kAbs);
    F64x4 ah = withBits(x, kAbsHigh);
    F64x4 nah = ah ^ F64x4::fromBits(kSign);
    F64x4 al = a + nah;
    F64x4 m2 = ah * nah;  // exact
    F64x4 u = nah * al;
    F64x4 lo = (u + u) - al * al;
    F64x4 sh = withBits(m2, kHigh);
    F64x4 sl = m2 - sh;
    F64x4 yh = sh * F64x4(0.5);
    F64x4 yl = (sl + lo) * F64x4(0.5);
    F64x4 s = yh * F64x4(kK) + F64x4(kShift);
    F64x4 n = s - F64x4(kShift);
    storeIdx<129>(_mm_and_si128(lowWords(s), _mm_set1_epi32(0x7F)), e.j);
    e.r = ((yh - n * F64x4(kL2hi)) - n * F64x4(kL2lo)) + yl;
    const F64x4 gb = scaleBits(s, kBias) | withBits(x, kSign);
    e.g = gb * F64x4(kPrescale);
    e.gUp = gb * F64x4(kPrescaleUp);
    e.a = a;
    return e;
}
VYR_INLINE F64x4 expPoly5(F64x4 r) {
    return ((((r * F64x4(kE5) + F64x4(kE4)) * r + F64x4(kE3)) * r + F64x4(0.5)) * r + F64x4(1.0)) * r;
}

// The input the formula runs on: x itself from L to U, +0 elsewhere.  The
// lanes outside take their results from elsewhere (below L the per-element
// routine, above U exactly 1, NaN the quieted input), so the formula need
// not square a huge argument there and raise an overflow or underflow that
// no result earns.
VYR_INLINE F64x4 formulaInput(F64x4 x) { return x & (cmpGeOQ(x, F64x4(kL)) & cmpLeOQ(x, F64x4(kU))); }

struct MethodA26 {
    VYR_INLINE static F64x4 run(F64x4 x) {
        const F64x4 xs = formulaInput(x);
        F64x4 y = (xs * xs) * F64x4(-0.5);
        F64x4 s = y * F64x4(kK) + F64x4(kShift);
        F64x4 n = s - F64x4(kShift);
        F64x4 r = y - n * F64x4(kLn2o128);
        alignas(16) int32_t j[4], k[4];
        storeIdx<129>(_mm_and_si128(lowWords(s), _mm_set1_epi32(0x7F)), j);
        F64x4 g = scaleBits(s, kExpOne) | withBits(xs, kSign);
        F64x4 p = (((r * F64x4(kE4) + F64x4(kE3)) * r + F64x4(0.5)) * r + F64x4(1.0)) * r + F64x4(1.0);
        F64x4 E = (p * gather1(cdfNormExp2Table_64f_A26, j)) * g;
        recordIndex(x, k);
        F64x4 c[8];  // centre, c0 .. c6
        gatherFields<8>(&cdfNormPieceTable_64f[0][0], 8, 0, k, c);
        F64x4 t = withBits(xs, kAbs) - c[0];
        F64x4 P = c[7];
        for (int q = 6; q >= 1; --q) P = P * t + c[q];
        F64x4 Q = andNot(cmpGtOQ(x, F64x4(kU)), P * E);
        return nanResult(x, base(x) - Q, ~0ull);
    }
};

struct MethodA50 {
    VYR_INLINE static F64x4 run(F64x4 x) {
        Reduced e = reduceExact(formulaInput(x));
        F64x4 T = gather1(cdfNormExp2Table_64f_A50, e.j);
        F64x4 Ep = expPoly5(e.r) * T + T;
        alignas(16) int32_t k[4];
        recordIndex(x, k);
        F64x4 c[14];  // centre, c0 .. c12
        gatherFields<14>(&cdfNormLongPieceTable_64f[0][0], 14, 0, k, c);
        F64x4 t = e.a - c[0];
        F64x4 P = c[13];
        for (int q = 12; q >= 1; --q) P = P * t + c[q];
        F64x4 Q = andNot(cmpGtOQ(x, F64x4(kU)), (P * Ep) * e.g);
        return nanResult(x, base(x) - Q, ~0ull);
    }
};

struct MethodA53 {
    VYR_INLINE static F64x4 run(F64x4 x) {
        const F64x4 xs = formulaInput(x);
        Reduced e = reduceExact(xs);
        F64x4 T[2];
        gatherFields<2>(&cdfNormExp2SplitTable_64f[0][0], 2, 0, e.j, T);
        F64x4 Ehi = T[0];
        F64x4 Elo = expPoly5(e.r) * (T[0] + T[1]) + T[1];
        alignas(16) int32_t k[4];
        recordIndex(x, k);
        F64x4 c[16];  // c0lo, c0hi, c1lo, c1hi, c2 .. c13
        gatherFields<16>(&cdfNormSplitTable_64f[0][0], 16, 0, k, c);
        F64x4 t = e.a - gather1(cdfNormSplitCentres_64f, k);
        F64x4 S = c[15];
        for (int q = 14; q >= 4; --q) S = S * t + c[q];
        F64x4 X = S * t;
        F64x4 s1 = c[3] + X;
        F64x4 e1 = (c[3] + (X - s1)) + (X - (s1 - c[3]));
        F64x4 L1 = e1 + c[2];
        F64x4 s1h = withBits(s1, kHigh), s1l = s1 - s1h;
        F64x4 th = withBits(t, kHigh), tl = t - th;
        F64x4 vl = s1l + L1;
        F64x4 hi1 = s1h * th;  // exact
        F64x4 lo1 = vl * th + (s1h * tl + vl * tl);
        F64x4 s2 = hi1 + c[1];
        F64x4 e2 = (c[1] + (hi1 - s2)) + (hi1 - (s2 - c[1]));
        F64x4 L2 = e2 + lo1;
        F64x4 Ph = withBits(s2, kHigh);
        F64x4 Pl = (s2 - Ph) + (L2 + c[0]);
        F64x4 upper = cmpGtOQ(x, F64x4(kU));
        F64x4 PE = Ph * Ehi;  // exact
        F64x4 PEl = Pl * Ehi + (Ph * Elo + Pl * Elo);
        F64x4 H = andNot(upper, PE * e.g);
        F64x4 Lo = andNot(upper, PEl * e.g);
        F64x4 b0 = base(x);
        F64x4 d = b0 - H;
        F64x4 res = d + (((b0 - d) - H) - Lo);
        // Near the smallest normal the low part Lo, up to 2^-8 of H, is
        // subnormal: flush-to-zero drops it (or H itself at L) and
        // denormals-are-zero reads it as zero.  Under either mode the lanes
        // from L up to where the loss stays below 2^-49 of the result are
        // finished 2^64 higher, where every part is normal, and brought
        // down by one exact multiplication at the end.
        if (moveMask(cmpLtOQ(xs, F64x4(kTinyFrom))) && (_mm_getcsr() & kFlushModes)) res = tinyEnd(xs, res, PE, PEl, e);
        return nanResult(x, res, kHigh);
    }
    // x < 0 here, so b0 = +0 and d = -H exactly.
    __attribute__((noinline)) static F64x4 tinyEnd(F64x4 xs, F64x4 res, F64x4 PE, F64x4 PEl, const Reduced& e) {
        F64x4 g = e.gUp;
        F64x4 H = PE * g;
        F64x4 Lo = PEl * g;
        F64x4 b0(0.0);
        F64x4 d = b0 - H;
        F64x4 up = d + (((b0 - d) - H) - Lo);
        return select(cmpLtOQ(xs, F64x4(kTinyFrom)), up * F64x4(kDown64), res);
    }
};

template <class Self, class M, int Copy>
struct CdfKernel : FrameDefaults<Self> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        r[0][0] = M::run(x[0][0]);
        r[0][1] = M::run(x[0][1]);
        return moveMask(cmpLtOQ(x[0][0], F64x4(kL))) | moveMask(cmpLtOQ(x[0][1], F64x4(kL))) << 4;
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        F64x4 v(*x);
        *r = _mm256_cvtsd_f64(M::run(v));
        return moveMask(cmpLtOQ(v, F64x4(kL))) & 1u;
    }
    static VyrStatus special(const double* x, double* r) { return cdfNormSpecialElem_64f<Copy>(x, r); }
};

struct CdfA26 : CdfKernel<CdfA26, MethodA26, 0> {};
struct CdfA50 : CdfKernel<CdfA50, MethodA50, 1> {};
struct CdfA53 : CdfKernel<CdfA53, MethodA53, 2> {};

}  // namespace cdf64
}  // namespace special
}  // namespace vyr

VYR_IMPL(CdfNorm_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf64::CdfA26>(pSrc, pDst, len);
}
VYR_IMPL(CdfNorm_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf64::CdfA50>(pSrc, pDst, len);
}
VYR_IMPL(CdfNorm_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf64::CdfA53>(pSrc, pDst, len);
}
