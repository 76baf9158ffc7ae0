// erfc(x) for single-precision arrays, three accuracies.  All three write
// erfc(|x|) = R(|x|) exp(-x^2), R an approximation of exp(x^2) erfc(|x|),
// and the result as b0 + R E with E = exp(-x^2) carrying the sign of x and
// b0 = 2 for a set sign bit (so 2 - erfc(|x|) for negative x), else 0.
//
//   A11  single precision throughout, blocks of 8: 2^-n times a quartic for
//        exp(-x^2), one polynomial of degree 13 in |x| - 5 for R.
//   A21  double precision inside, blocks of 4: 2^(m/128) from a table times
//        a quartic, R a cubic in |x| on 150 intervals; one final rounding.
//   A24  as A21 with R of degree 6 about the left end of 23 intervals.
//
// Only underflow (17) is reported, for 9.19454956 <= x <= 3.40282347e+38,
// read from the input; a block with |x| > 10.0541954 (or Inf, NaN) is
// recomputed with the fixes.  See erfc_frame.h for the frame.
#include "special/erfc_frame.h"

namespace vyr {
namespace special {
namespace erfc32 {

constexpr int32_t kAbs = 0x7FFFFFFF;
constexpr int32_t kSign = int32_t(0x80000000u);
constexpr int32_t kZeroBound = 0x4120DDFC;  // 10.0541954
constexpr int32_t kNanBound = 0x7F800000;
constexpr int32_t kUfBase = int32_t(0xC1131CE0u);  // x - this wraps 9.19454956 .. FLT_MAX
constexpr int32_t kUfSpan = int32_t(0xBE6CE31Fu);  //   onto INT_MIN .. kUfSpan

VYR_INLINE uint32_t screen8(F32x8 x) { return moveMask(cmpGt(bits(x) & I32x8(kAbs), I32x8(kZeroBound))); }
VYR_INLINE uint32_t underflow8(F32x8 x) {
    return moveMask(cmpGt(bits(x) - I32x8(kUfBase), I32x8(kUfSpan))) ^ 0xFFu;
}
VYR_INLINE uint32_t screen4(__m128 x) {
    return maskOf(_mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(x), words4<kAbs>()), words4<kZeroBound>()));
}
VYR_INLINE uint32_t underflow4(__m128 x) {
    __m128i d = _mm_sub_epi32(_mm_castps_si128(x), words4<kUfBase>());
    return maskOf(_mm_cmpgt_epi32(d, words4<kUfSpan>())) ^ 0xFu;
}
// Scalar forms with wrapping (unsigned) arithmetic.
VYR_INLINE bool ufOne(float x) { return int32_t(bitsOf(x) - uint32_t(kUfBase)) <= kUfSpan; }

// ------------------------------------------------------------ A11
namespace a11 {
struct PolyTable {
    float c[14];  // c0 .. c13 of P13(t), t = |x| - 5
};
alignas(64) const PolyTable erfcPolyTable_32f = {{
    f32c(0x3DE2C41A),  // c0   0.110725597
    f32c(0xBCAE943C),  // c1  -0.021310918
    f32c(0x3B8181D0),  // c2   0.00395224243
    f32c(0xBA49E7ED),  // c3  -0.000770210114
    f32c(0x394E6D00),  // c4   0.000196862966
    f32c(0xB7C310BD),  // c5  -2.32536058e-05
    f32c(0xB7219E7B),  // c6  -9.63324692e-06
    f32c(0xB4556AA3),  // c7  -1.98759651e-07
    f32c(0x35DEFF32),  // c8   1.66145605e-06
    f32c(0xB41BDC61),  // c9  -1.45156733e-07
    f32c(0xB39F2C66),  // c10 -7.4120905e-08
    f32c(0x32012C1D),  // c11  7.51881846e-09
    f32c(0x30ECDC6F),  // c12  1.7233911e-09
    f32c(0xAF6E2A65),  // c13 -2.16610355e-10
}};
VYR_INLINE const PolyTable* tableAccessor() { return &erfcPolyTable_32f; }

constexpr float kCentre = 5.0f;
constexpr float kLog2e = f32c(0x3FB8AA3B);    // 1.44269502
constexpr float kShifter = f32c(0xCB400000);  // -1.5*2^23
constexpr int32_t kExpBase = 147;             // 2^(147 - 127) = 2^20 before the prescale
constexpr float kLn2 = f32c(0x3F317218);      // 0.693147182
constexpr float kPrescale = f32c(0x35800000); // 2^-20
constexpr float kE4 = f32c(0x3D2AAAAB);       // 1/24 = 0.0416666679
constexpr float kE3 = f32c(0x3E2AAAAB);       // 1/6 = 0.166666672
constexpr float kDeepNegative = f32c(0xC1100000);  // -9

// R E before the base is added; the fixes of the special path are the
// caller's.
VYR_INLINE F32x8 scaledPart(F32x8 x) {
    const PolyTable* T = tableAccessor();
    F32x8 a = x & F32x8::fromBits(uint32_t(kAbs));
    F32x8 t = a - F32x8(kCentre);
    F32x8 t2 = t * t;
    F32x8 q = x * x;
    F32x8 y = q * F32x8(kLog2e) - F32x8(kShifter);
    F32x8 n = y + F32x8(kShifter);  // exact: the nearest integer to q log2 e
    // 2^(20 - n) from the exponent field, brought down by 2^-20 to 2^-n.
    F32x8 scale = fromBits(shiftLeft<23>(I32x8(kExpBase) - bits(y)));
    // From x = -9 down, b0 + R E rounds to 2 whatever R E is (|R E| is below
    // 2^-115), and from about -9.2 on e g and R E would be subnormal: the
    // scale is taken as 0 there, so that an element whose result is 2
    // raises no underflow.
    scale = andNot(cmpLtOQ(x, F32x8(kDeepNegative)), scale);
    F32x8 g = (scale * F32x8(kPrescale)) | (x & F32x8::fromBits(uint32_t(kSign)));
    F32x8 s = n * F32x8(kLn2) - q;
    F32x8 e = (((F32x8(kE4) * s + F32x8(kE3)) * s + F32x8(0.5f)) * s + F32x8(1.0f)) * s + F32x8(1.0f);
    F32x8 E = e * g;
    F32x8 O = F32x8(T->c[13]);
    for (int k = 11; k >= 1; k -= 2) O = O * t2 + F32x8(T->c[k]);
    F32x8 V = F32x8(T->c[12]);
    for (int k = 10; k >= 0; k -= 2) V = V * t2 + F32x8(T->c[k]);
    F32x8 R = O * t + V;
    return R * E;
}
VYR_INLINE F32x8 base(F32x8 x) {
    // 2.0 where the sign bit is set (-0 included), else +0.
    return fromBits(shiftRightArith<31>(bits(x))) & F32x8(2.0f);
}

struct Kernel : ErfcFrame<Kernel> {
    using TS = float;
    using TD = float;
    static constexpr int B = 8;
    using VS = F32x8Block;
    using VD = F32x8Block;

    VYR_INLINE static uint32_t screen(const VS& x) { return screen8(x.v); }
    VYR_INLINE static uint32_t underflow(const VS& x) { return underflow8(x.v); }
    VYR_INLINE static VD fast(const VS& x) { return {base(x.v) + scaledPart(x.v)}; }
    VYR_INLINE static VD specialPath(const VS& x) {
        I32x8 a = bits(x.v) & I32x8(kAbs);
        // The lanes beyond the bound take +0 for R E (and NaN its input), so
        // the formula runs on +0 there: x^2 of a huge or infinite x would
        // overflow, and a signalling NaN would be read only to be dropped.
        F32x8 beyond = fromBits(cmpGt(a, I32x8(kZeroBound)));
        F32x8 RE = andNot(beyond, scaledPart(andNot(beyond, x.v)));
        F32x8 r = base(x.v) + RE;
        // NaN: the input itself, encoding unchanged.
        return {select(fromBits(cmpGt(a, I32x8(kNanBound))), x.v, r)};
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return computeBlock(x, r); }
    // The tail: the special path on the element in every lane.
    VYR_INLINE static float one(float x) { return _mm256_cvtss_f32(specialPath({F32x8(x)}).v); }
    VYR_INLINE static bool inUnderflow(float x) { return ufOne(x); }
};
}  // namespace a11

// ------------------------------------------------------------ A21, A24
constexpr double kK = f64c(0x40671547652B82FE);        // 128/ln2 = 184.66496523378731
constexpr double kShift = f64c(0xC338000000000000);    // -1.5*2^52
constexpr double kLn2o128 = f64c(0x3F762E42FEFA39EF);  // ln2/128 = 0.0054152123481245725
constexpr double kE4 = f64c(0x3FA5555555555555);       // 1/24
constexpr double kE3 = f64c(0x3FC5555555555555);       // 1/6
constexpr uint64_t kExpField = 0xFFF0000000000000ull;
constexpr uint64_t kExpOne = 0x3FF0000000000000ull;
constexpr uint64_t kSign64 = 0x8000000000000000ull;
constexpr uint64_t kAbs64 = 0x7FFFFFFFFFFFFFFFull;
constexpr int32_t kTinyA24 = 0x32000000;  // 2^-27

VYR_INLINE __m128 select4(__m128 mask, __m128 b, __m128 a) {
    __m128 r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b), "x"(mask));
    return r;
}
VYR_INLINE __m128i rangeLe(__m128 x, int32_t base, int32_t span) {
    __m128i d = _mm_sub_epi32(_mm_castps_si128(x), _mm_set1_epi32(base));
    return _mm_xor_si128(_mm_cmpgt_epi32(d, _mm_set1_epi32(span)), _mm_set1_epi32(-1));
}

// exp(-x^2) with the sign of x: (e g) T[j], x^2 exact in double.
template <const double* T>
VYR_INLINE F64x4 expPart(F64x4 X) {
    F64x4 a = withBits(X, kAbs64);
    F64x4 q = (a * a) ^ F64x4::fromBits(kSign64);
    F64x4 y = q * F64x4(kK) - F64x4(kShift);
    F64x4 m = y + F64x4(kShift);  // exact
    const __m128i lw = lowWords(y);
    uint32_t j[4];
    rowOffsets4<128, 0>(_mm_and_si128(lw, words4<0x7F>()), j);
    // (y << 45) AND 0xFFF0000000000000 plus 0x3FF0000000000000 on the high
    // words alone: its low word is zero, and its high word is the low word
    // of y shifted by 13 (bits 7 to 18 of y become the sign and exponent).
    const __m128i gh = _mm_add_epi32(_mm_and_si128(_mm_slli_epi32(lw, 13), words4<int32_t(kExpField >> 32)>()),
                                     words4<int32_t(kExpOne >> 32)>());
    F64x4 g = doublesFromHigh(gh) | withBits(X, kSign64);
    F64x4 r = q - m * F64x4(kLn2o128);
    F64x4 e = (((F64x4(kE4) * r + F64x4(kE3)) * r + F64x4(0.5)) * r + F64x4(1.0)) * r + F64x4(1.0);
    return (e * g) * F64x4(_mm256_setr_pd(T[j[0]], T[j[1]], T[j[2]], T[j[3]]));
}
VYR_INLINE F64x4 base64(__m128 x) {
    return maskToF64(_mm_srai_epi32(_mm_castps_si128(x), 31)) & F64x4(2.0);
}
// The fixes of A21 and A24, on the rounded result.
VYR_INLINE __m128 fixes(__m128 x, __m128 r) {
    r = select4(_mm_castsi128_ps(rangeLe(x, 0x407547CA, int32_t(0xBF0AB836u))), _mm_set1_ps(2.0f), r);
    r = select4(_mm_castsi128_ps(rangeLe(x, int32_t(0xC120DDFCu), int32_t(0xBE5F2204u))), _mm_setzero_ps(), r);
    __m128i a = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(kAbs));
    __m128 nan = _mm_castsi128_ps(_mm_cmpgt_epi32(a, _mm_set1_epi32(kNanBound)));
    // x * 2 only in the NaN lanes (FLT_MAX * 2 elsewhere would overflow).
    return select4(nan, _mm_mul_ps(_mm_and_ps(nan, x), _mm_set1_ps(2.0f)), r);
}

template <class Self>
struct Kernel4 : ErfcFrame<Self> {
    using TS = float;
    using TD = float;
    static constexpr int B = 4;
    using VS = F32x4Block;
    using VD = F32x4Block;
    VYR_INLINE static uint32_t screen(const VS& x) { return screen4(x.v); }
    VYR_INLINE static uint32_t underflow(const VS& x) { return underflow4(x.v); }
    VYR_INLINE static VD fast(const VS& x) { return {Self::formula(x.v, x.v, false)}; }
    VYR_INLINE static VD specialPath(const VS& x) { return {fixes(x.v, Self::formula(Self::replaced(x.v), x.v, true))}; }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return ErfcFrame<Self>::computeBlock(x, r); }
    VYR_INLINE static float one(float x) { return _mm_cvtss_f32(specialPath({_mm_set1_ps(x)}).v); }
    VYR_INLINE static bool inUnderflow(float x) { return ufOne(x); }
};

// A21: R a cubic in |x| itself.
struct KernelA21 : Kernel4<KernelA21> {
    VYR_INLINE static const double (*tableAccessor())[4] { return erfcCubicTable_32f; }
    // The lanes beyond the bound (Inf and NaN included) take their results
    // from the fixes, so the formula runs on +0 there: its exponent field is
    // bounded only on the range of the formula.  The index and the fixes
    // still read the input as loaded.
    VYR_INLINE static __m128 replaced(__m128 x) {
        __m128i a = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(kAbs));
        return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, _mm_set1_epi32(kZeroBound))), x);
    }
    // xs: the input the formula runs on, x: as loaded (index, base).
    VYR_INLINE static __m128 formula(__m128 xs, __m128 x, bool special) {
        F64x4 X = toF64(xs);
        F64x4 E = expPart<erfcExp2Table_32f_A21>(X);
        __m128i d = _mm_sub_epi32(_mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FF80000)),
                                  _mm_set1_epi32(0x3C780000));
        __m128i k = _mm_srai_epi32(_mm_max_epi32(d, _mm_setzero_si128()), 19);
        if (special) k = _mm_andnot_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(149)), k);
        uint32_t off[4];
        rowOffsets4<150, 2>(_mm_slli_epi32(k, 2), off);
        F64x4 c[4];
        gatherRows4x4(&tableAccessor()[0][0], off, c);
        F64x4 a = withBits(X, kAbs64);
        F64x4 R = ((c[3] * a + c[2]) * a + c[1]) * a + c[0];
        return toF32(base64(x) + R * E);
    }
};

// A24: R of degree 6 in |x| - centre; tiny and large inputs run as +0 in
// the special path (the index still from the input as loaded).
struct KernelA24 : Kernel4<KernelA24> {
    VYR_INLINE static const double (*tableAccessor())[8] { return erfcPieceTable_32f; }
    VYR_INLINE static __m128 replaced(__m128 x) {
        __m128i a = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(kAbs));
        __m128i out = _mm_or_si128(_mm_cmpgt_epi32(a, _mm_set1_epi32(kZeroBound)),
                                   _mm_cmplt_epi32(a, _mm_set1_epi32(kTinyA24)));
        return _mm_andnot_ps(_mm_castsi128_ps(out), x);
    }
    VYR_INLINE static __m128 formula(__m128 xs, __m128 x, bool special) {
        F64x4 X = toF64(xs);
        F64x4 E = expPart<erfcExp2Table_32f_A24>(X);
        __m128i d = _mm_sub_epi32(_mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FE00000)),
                                  _mm_set1_epi32(0x3E600000));
        __m128i k = _mm_srai_epi32(_mm_max_epi32(d, _mm_setzero_si128()), 21);
        if (special) k = _mm_andnot_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(22)), k);
        uint32_t off[4];
        rowOffsets4<23, 3>(_mm_slli_epi32(k, 3), off);
        F64x4 c[8];  // c0 .. c6, centre
        gatherRows4x4(&tableAccessor()[0][0], off, c);
        gatherRows4x4(&tableAccessor()[0][0] + 4, off, c + 4);
        F64x4 t = withBits(X, kAbs64) - c[7];
        F64x4 R = c[6];
        for (int q = 5; q >= 0; --q) R = R * t + c[q];
        // The base follows the replaced input: a tiny -x gives 1 like +0.
        return toF32(base64(xs) + R * E);
    }
};

}  // namespace erfc32
}  // namespace special
}  // namespace vyr

VYR_IMPL(Erfc_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc32::a11::Kernel>(pSrc, pDst, len);
}
VYR_IMPL(Erfc_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc32::KernelA21>(pSrc, pDst, len);
}
VYR_IMPL(Erfc_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfc32::KernelA24>(pSrc, pDst, len);
}
