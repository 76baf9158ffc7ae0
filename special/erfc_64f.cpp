// erfc(x) for double-precision arrays, three accuracies, in the frame of
// the single-precision functions (erfc_frame.h) with blocks of four.
//
// -x^2 is formed exactly as qh + ql from 26-bit halves of |x|; exp(-x^2) =
// 2^(m/128) exp(r) with 2^(j/128) from a table and a quintic for exp(r);
// the power of two is built in the exponent field with a bias of 2^154 and
// brought down by one multiplication, so results reach the subnormal range
// without a branch.  R(|x|) ~ exp(x^2) erfc(|x|) on 28 intervals.
//
//   A26, A50  (one method, two names, two tables) R of degree 12, Horner.
//   A53       R of degree 13 with c0, c1, 2^(j/128) and the final sums in
//             two parts; every element that can underflow is screened.
#include "special/erfc_frame.h"

namespace vyr {
namespace special {
namespace erfc64 {

constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kAbsHigh = 0x7FFFFFFFF8000000ull;  // magnitude and high part at once
constexpr uint64_t kHigh = 0xFFFFFFFFF8000000ull;     // high part (26 bits)
constexpr double kK = f64c(0x40671547652B82FE);       // 128/ln2 = 184.66496523378731
constexpr double kShift = f64c(0xC338000000000000);   // -1.5*2^52
constexpr uint64_t kExpField = 0xFFF0000000000000ull;
constexpr uint64_t kBias = 0x4990000000000000ull;     // exponent field 1023 + 154
constexpr double kPrescale = f64c(0x3650000000000000);  // 2^-154
constexpr double kL2hi = f64c(0x3F762E4300000000);    // ln2/128 leading 21 bits, 0.0054152123630046844
constexpr double kL2lo = f64c(0xBDB05C610CA86C39);    // the rest, -1.4880111718420063e-11
constexpr double kE5 = f64c(0x3F81111111111111);      // 1/120
constexpr double kE4 = f64c(0x3FA5555555555555);      // 1/24
constexpr double kE3 = f64c(0x3FC5555555555555);      // 1/6
constexpr double kBound = f64c(0x403B39DC41E48BFD);   // 27.226017111108366
constexpr double kDeepNegative = -26.0;

// The underflow range 26.543258454250978 < x < +Inf, from the words of x.
VYR_INLINE uint32_t underflowMask(F64x4 x) {
    __m128i h = highWords(x), l = lowWords(x);
    __m128i edge = _mm_set1_epi32(0x403A8B12);
    __m128i above = _mm_and_si128(_mm_cmpgt_epi32(h, edge), _mm_cmplt_epi32(h, _mm_set1_epi32(0x7FF00000)));
    // Low word above 0xFC6E4891 as unsigned: flip the sign bits and compare signed.
    __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    __m128i lowAbove = _mm_cmpgt_epi32(_mm_xor_si128(l, flip), _mm_set1_epi32(int32_t(0xFC6E4891u ^ 0x80000000u)));
    __m128i at = _mm_and_si128(_mm_cmpeq_epi32(h, edge), lowAbove);
    return maskOf(_mm_or_si128(above, at));
}
VYR_INLINE bool underflowOne(double x) {
    int32_t h = int32_t(highWord(x));
    if (h >= 0x7FF00000) return false;
    if (h > 0x403A8B12) return true;
    return h == 0x403A8B12 && lowWord(x) > 0xFC6E4891u;
}
VYR_INLINE __m128i absHigh(F64x4 x) { return _mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFFFFFF)); }

// The exponential part shared by all three: g = +-2^floor(m/128), the
// index j and p with exp(r) = 1 + p.
struct ExpPart {
    F64x4 g, p;
    __m128i jv;
    alignas(16) int32_t j[4];
};
VYR_INLINE ExpPart expPart(F64x4 x) {
    ExpPart e;
    F64x4 a = withBits(x, kAbs);
    F64x4 ah = withBits(x, kAbsHigh);
    F64x4 al = a - ah;
    F64x4 nah = ah ^ F64x4::fromBits(kSign);
    F64x4 qh = ah * nah;  // exact
    F64x4 u = nah * al;
    u = u + u;
    F64x4 ql = u - al * al;
    F64x4 h = withBits(qh, kHigh);
    F64x4 y = h * F64x4(kK) - F64x4(kShift);
    F64x4 m = y + F64x4(kShift);  // exact
    const __m128i lw = lowWords(y);
    e.jv = _mm_and_si128(lw, words4<0x7F>());
    storeIdx<128>(e.jv, e.j);
    F64x4 l = (qh - h) + ql;
    // (y << 45) AND 0xFFF0000000000000 plus the bias on the high words
    // alone: the low words are zero, and the high word is the low word of y
    // shifted by 13 (bits 7 to 18 of y become the sign and exponent).
    static_assert((kExpField & 0xFFFFFFFFull) == 0 && (kBias & 0xFFFFFFFFull) == 0, "high words only");
    I64x4 gb = bits(doublesFromHigh(_mm_add_epi32(_mm_and_si128(_mm_slli_epi32(lw, 13), words4<int32_t(kExpField >> 32)>()),
                                                  words4<int32_t(kBias >> 32)>())));
    // From x = -26 down, b0 + v rounds to 2 whatever v is (|v| is below
    // 2^-900), and from about -26.5 on g and v would be subnormal: the scale
    // is taken as 0 there, so that an element whose result is 2 raises no
    // underflow.
    gb = bits(andNot(cmpLtOQ(x, F64x4(kDeepNegative)), fromBits(gb)));
    e.g = (fromBits(gb) | withBits(x, kSign)) * F64x4(kPrescale);
    F64x4 r = ((h - m * F64x4(kL2hi)) - m * F64x4(kL2lo)) + l;
    e.p = (((((F64x4(kE5) * r + F64x4(kE4)) * r + F64x4(kE3)) * r + F64x4(0.5)) * r + F64x4(1.0)) * r);
    return e;
}
VYR_INLINE F64x4 base(F64x4 x) { return maskToF64(_mm_srai_epi32(highWords(x), 31)) & F64x4(2.0); }
// Record index from the high word as loaded; negative differences to 0,
// and (where `upper`) indices above 27 to 0.
VYR_INLINE __m128i recordIndex(F64x4 x, bool upper) {
    __m128i d = _mm_sub_epi32(_mm_and_si128(highWords(x), words4<0x7FFC0000>()), words4<0x3FCC0000>());
    __m128i q = _mm_srai_epi32(_mm_max_epi32(d, _mm_setzero_si128()), 18);
    if (upper) q = _mm_andnot_si128(_mm_cmpgt_epi32(q, _mm_set1_epi32(27)), q);
    return q;
}
VYR_INLINE void recordIndex(F64x4 x, bool upper, int32_t k[4]) { storeIdx<28>(recordIndex(x, upper), k); }
VYR_INLINE F64x4 isNan(F64x4 x) { return cmpUnord(x, x); }

// ------------------------------------------------------------ A26, A50
template <class Self, const double (*Table)[16], const double* Ends, const double* T>
struct Plain : ErfcFrame<Self> {
    using TS = double;
    using TD = double;
    static constexpr int B = 4;
    using VS = F64x4Block;
    using VD = F64x4Block;

    VYR_INLINE static const double (*tableAccessor())[16] { return Table; }
    VYR_INLINE static uint32_t screen(const VS& x) {
        return maskOf(_mm_cmpgt_epi32(absHigh(x.v), _mm_set1_epi32(0x403B39DC)));
    }
    VYR_INLINE static uint32_t underflow(const VS& x) { return underflowMask(x.v); }
    // The record's fields are read four at a time as the Horner steps reach
    // them (12 alone, then 8..11, 4..7, 0..3); the indices of both tables
    // leave their register two at a time.
    VYR_INLINE static F64x4 formula(F64x4 x) {
        ExpPart e = expPart(x);
        uint32_t j[4];
        rowOffsets4<128, 0>(e.jv, j);
        const F64x4 Tj = _mm256_setr_pd(T[j[0]], T[j[1]], T[j[2]], T[j[3]]);
        F64x4 F = e.p * Tj + Tj;
        uint32_t off[4];
        rowOffsets4<28, 4>(_mm_slli_epi32(recordIndex(x, true), 4), off);
        const double* C = &tableAccessor()[0][0];
        const F64x4 ends = _mm256_setr_pd(Ends[off[0] >> 4], Ends[off[1] >> 4], Ends[off[2] >> 4], Ends[off[3] >> 4]);
        F64x4 t = withBits(x, kAbs) - ends;
        F64x4 R = _mm256_setr_pd(C[off[0] + 12], C[off[1] + 12], C[off[2] + 12], C[off[3] + 12]);
        F64x4 c[4];
        _Pragma("GCC unroll 3") for (int g = 8; g >= 0; g -= 4) {
            gatherRows4x4(C + g, off, c);
            _Pragma("GCC unroll 4") for (int q = 3; q >= 0; --q) R = R * t + c[q];
        }
        F64x4 v = (R * F) * e.g;
        return base(x) + v;
    }
    VYR_INLINE static VD fast(const VS& x) { return {formula(x.v)}; }
    VYR_INLINE static VD specialPath(const VS& x) {
        // |x| at or above the bound (or NaN): the base; NaN: the input as it
        // is.  The formula runs on +0 in those lanes (the index is clamped
        // either way): x^2 of a huge x would overflow and the scale leave its
        // exponent field.
        F64x4 below = cmpLtOQ(withBits(x.v, kAbs), F64x4(kBound));
        F64x4 r = formula(x.v & below);
        r = select(below, r, base(x.v));
        return {select(isNan(x.v), x.v, r)};
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return ErfcFrame<Self>::computeBlock(x, r); }
    VYR_INLINE static double one(double x) { return _mm256_cvtsd_f64(specialPath({F64x4(x)}).v); }
    VYR_INLINE static bool inUnderflow(double x) { return underflowOne(x); }
};

struct ErfcA26 : Plain<ErfcA26, erfcPieceTable_64f_A26, erfcEnds_64f_A26, erfcExp2Table_64f_A26> {};
struct ErfcA50 : Plain<ErfcA50, erfcPieceTable_64f_A50, erfcEnds_64f_A50, erfcExp2Table_64f_A50> {};

// ------------------------------------------------------------ A53
struct ErfcA53 : ErfcFrame<ErfcA53> {
    using TS = double;
    using TD = double;
    static constexpr int B = 4;
    using VS = F64x4Block;
    using VD = F64x4Block;

    VYR_INLINE static const double (*tableAccessor())[16] { return erfcSplitTable_64f; }
    VYR_INLINE static uint32_t screen(const VS& x) {
        return maskOf(_mm_cmpgt_epi32(absHigh(x.v), _mm_set1_epi32(0x403A8B11)));
    }
    VYR_INLINE static uint32_t underflow(const VS& x) { return underflowMask(x.v); }

    // xs: the input the formula runs on; x: as loaded (index, base, selects).
    VYR_INLINE static F64x4 formula(F64x4 xs, F64x4 x, bool special) {
        ExpPart e = expPart(xs);
        F64x4 Thi, Tlo;
        {
            F64x4 pair[2];
            gatherFields<2>(&erfcExp2Split_64f[0][0], 2, 0, e.j, pair);
            Thi = pair[0];
            Tlo = pair[1];
        }
        F64x4 Q = e.p * (Thi + Tlo) + Tlo;
        alignas(16) int32_t k[4];
        recordIndex(x, special, k);
        F64x4 c[16];  // c0lo, c0hi, c1lo, c1hi, c2 .. c13
        gatherFields<16>(&tableAccessor()[0][0], 16, 0, k, c);
        F64x4 t = withBits(xs, kAbs) - gather1(erfcEnds_64f_A53, k);
        F64x4 U = c[15];
        for (int q = 14; q >= 4; --q) U = U * t + c[q];
        F64x4 V = U * t;
        F64x4 s = c[3] + V;
        F64x4 err = (V - (s - c[3])) + ((V - s) + c[3]);
        F64x4 sh = withBits(s, kHigh);
        F64x4 L1 = (err + c[2]) + (s - sh);
        F64x4 th = withBits(t, kHigh);
        F64x4 tl = t - th;
        F64x4 ph = sh * th;
        F64x4 pl = ((L1 * tl) + (tl * sh)) + (th * L1);
        F64x4 s2 = c[1] + ph;
        F64x4 e2 = ((ph - s2) + c[1]) + (ph - (s2 - c[1]));
        F64x4 s2h = withBits(s2, kHigh);
        F64x4 Plo = ((e2 + pl) + c[0]) + (s2 - s2h);
        F64x4 H = s2h * Thi;  // exact
        F64x4 L = ((Plo * Q) + (s2h * Q)) + (Plo * Thi);
        F64x4 b0 = base(xs);  // a replaced tiny input counts as +0
        F64x4 Hg = H * e.g;
        F64x4 S = b0 + Hg;
        F64x4 er = (b0 - S) + Hg;
        F64x4 r = ((L * e.g) + er) + S;
        if (special) {
            // From x = 26.543243408203125 on the sum is formed before the
            // scaling, so that a subnormal result is rounded once.
            __m128i deep = _mm_cmpgt_epi32(highWords(x), _mm_set1_epi32(0x403A8B11));
            r = select(maskToF64(deep), (L + H) * e.g, r);
        }
        return r;
    }
    VYR_INLINE static VD fast(const VS& x) { return {formula(x.v, x.v, false)}; }
    VYR_INLINE static VD specialPath(const VS& x) {
        __m128i ah = absHigh(x.v);
        __m128i out = _mm_or_si128(_mm_cmpgt_epi32(ah, _mm_set1_epi32(0x403B39DC)),
                                   _mm_cmplt_epi32(ah, _mm_set1_epi32(0x3C800000)));
        F64x4 xs = andNot(maskToF64(out), x.v);
        F64x4 r = formula(xs, x.v, true);
        // High words 0x403B39DD .. 0x7FF00000 give +0, 0xC03B39DC .. 0xFFF00000
        // give 2.0; the NaN fix, applied last, takes precedence.
        __m128i h = highWords(x.v);
        r = select(maskToF64(inRangeU(h, 0xC03B39DCu, 0xFFF00000u)), F64x4(2.0), r);
        r = select(maskToF64(inRangeU(h, 0x403B39DDu, 0x7FF00000u)), F64x4(0.0), r);
        // x * x only in the NaN lanes (DBL_MAX squared elsewhere would
        // overflow).
        const F64x4 nan = isNan(x.v);
        const F64x4 xn = x.v & nan;
        return {select(nan, xn * xn, r)};
    }
    // lo <= h <= hi as unsigned integers.
    VYR_INLINE static __m128i inRangeU(__m128i h, uint32_t lo, uint32_t hi) {
        __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
        __m128i d = _mm_xor_si128(_mm_sub_epi32(h, _mm_set1_epi32(int32_t(lo))), flip);
        return _mm_xor_si128(_mm_cmpgt_epi32(d, _mm_set1_epi32(int32_t((hi - lo) ^ 0x80000000u))),
                             _mm_set1_epi32(-1));
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return computeBlock(x, r); }
    VYR_INLINE static double one(double x) { return _mm256_cvtsd_f64(specialPath({F64x4(x)}).v); }
    VYR_INLINE static bool inUnderflow(double x) { return underflowOne(x); }
};

}  // namespace erfc64
}  // namespace special
}  // namespace vyr

VYR_IMPL(Erfc_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc64::ErfcA26>(pSrc, pDst, len);
}
VYR_IMPL(Erfc_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc64::ErfcA50>(pSrc, pDst, len);
}
VYR_IMPL(Erfc_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc64::ErfcA53>(pSrc, pDst, len);
}
