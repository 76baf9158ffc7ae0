// Phi(x), the standard normal distribution function, for single-precision
// arrays, three accuracies, all in double precision with one rounding to
// single at the end.  Phi is written through the scaled tail R(a) =
// Phi(-a) exp(a^2/2), a = |x|: Phi(x) = 1 - R(a) exp(-x^2/2) for x >= 0 and
// R(a) exp(-x^2/2) for x < 0, i.e. b0 - R E with E = exp(-x^2/2) carrying
// the sign of x and b0 = 1 (sign clear) or 0.
//
//   A11  2^(j/128) times a cubic; R a quadratic (the first three
//        coefficients of the cubic records) on 158 intervals.
//   A21  2^(j/128) times a quartic; R a cubic on the same intervals.
//   A24  2^(j/128) times a quartic; R of degree 6 on 25 intervals.
//
// No mode guard.  Blocks of 8; x < L = -14.170185089111328 (ordered, so
// -Inf and not NaN) goes to cdfNormSpecialElem_32f, which gives +0 and
// reports underflow (17) for finite x; above U the method gives 1 exactly.
#include "special/special_common.h"

namespace vyr {
namespace special {
namespace cdf32 {

constexpr double kK = f64c(0x40671547652B82FE);        // 128/ln2 = 184.66496523378731
constexpr double kLn2o128 = f64c(0x3F762E42FEFA39EF);  // 0.0054152123481245725
constexpr double kShift = f64c(0x4338000000000000);    // 1.5*2^52
constexpr double kE3 = f64c(0x3FC5555555555555);       // 1/6
constexpr double kE4 = f64c(0x3FA5555555555555);       // 1/24
constexpr double kL = f64c(0xC02C572280000000);        // -14.170185089111328
constexpr double kU = f64c(0x4015AE1000000000);        // 5.41998291015625
constexpr uint64_t kExpField = 0xFFF0000000000000ull;
constexpr uint64_t kExpOne = 0x3FF0000000000000ull;
constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;

// sign(x) exp(-x^2/2) for four lanes; `quartic` selects the degree of the
// polynomial of exp(r).
template <const double* T, bool quartic>
VYR_INLINE F64x4 expFactor(F64x4 X) {
    F64x4 y = (X * X) * F64x4(-0.5);  // exact: X has 24 significant bits
    F64x4 s = y * F64x4(kK) + F64x4(kShift);
    F64x4 n = s - F64x4(kShift);
    F64x4 r = y - n * F64x4(kLn2o128);
    alignas(16) int32_t j[4];
    storeIdx<129>(_mm_and_si128(lowWords(s), _mm_set1_epi32(0x7F)), j);
    I64x4 gb = (shiftLeft<45>(bits(s)) & I64x4(int64_t(kExpField))) + I64x4(int64_t(kExpOne));
    F64x4 g = fromBits(gb) | withBits(X, kSign);
    F64x4 p;
    if (quartic)
        p = (((r * F64x4(kE4) + F64x4(kE3)) * r + F64x4(0.5)) * r + F64x4(1.0)) * r + F64x4(1.0);
    else
        p = ((r * F64x4(kE3) + F64x4(0.5)) * r + F64x4(1.0)) * r + F64x4(1.0);
    return (p * gather1(T, j)) * g;
}

// Record index: ((bits AND mask) - base) as unsigned, shifted; indices at
// or beyond the table map to record 0.
template <int32_t Mask, int32_t Base, int Shift, int Records>
VYR_INLINE void recordIndex(__m128 x, int32_t k[4]) {
    __m128i d = _mm_sub_epi32(_mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(Mask)), _mm_set1_epi32(Base));
    __m128i q = _mm_srli_epi32(d, Shift);
    // q is below 2^13 after the shift, so a signed compare is an unsigned one.
    q = _mm_andnot_si128(_mm_cmpgt_epi32(q, _mm_set1_epi32(Records - 1)), q);
    storeIdx<Records>(q, k);
}

// The A11/A21 method (Degree 2 or 3 of the cubic records) and the A24
// method, for four lanes.
template <int Degree, const double* T, const double (*Table)[5]>
struct Cubic {
    VYR_INLINE static F64x4 tail(__m128 x, F64x4 X) {
        alignas(16) int32_t k[4];
        recordIndex<0x7FF80000, 0x3C780000, 19, 158>(x, k);
        F64x4 c[5];  // centre, c0 .. c3
        gatherFields<5>(&Table[0][0], 5, 0, k, c);
        F64x4 t = withBits(X, kAbs) - c[0];
        F64x4 P = Degree == 2 ? (c[3] * t + c[2]) * t + c[1] : ((c[4] * t + c[3]) * t + c[2]) * t + c[1];
        return P * expFactor<T, Degree == 3>(X);
    }
};
template <const double* T, const double (*Table)[8]>
struct Piece {
    VYR_INLINE static F64x4 tail(__m128 x, F64x4 X) {
        alignas(16) int32_t k[4];
        recordIndex<0x7FE00000, 0x3E600000, 21, 25>(x, k);
        F64x4 c[8];  // centre, c0 .. c6
        gatherFields<8>(&Table[0][0], 8, 0, k, c);
        F64x4 t = withBits(X, kAbs) - c[0];
        F64x4 P = c[7];
        for (int q = 6; q >= 1; --q) P = P * t + c[q];
        return P * expFactor<T, true>(X);
    }
};

// Four results and the screen bits of four lanes.
template <class M>
VYR_INLINE __m128 method(__m128 x, uint32_t& mask) {
    F64x4 X = toF64(x);
    // The formula runs on x from L to U and on +0 elsewhere: those lanes
    // take their results from elsewhere (below L the per-element routine,
    // above U exactly 1, NaN the quieted input), so exp(-x^2/2) of a large
    // argument raises no overflow or underflow that no result earns.
    F64x4 Xs = X & (cmpGeOQ(X, F64x4(kL)) & cmpLeOQ(X, F64x4(kU)));
    F64x4 Q = M::tail(x, Xs);
    Q = andNot(cmpGtOQ(X, F64x4(kU)), Q);  // above U the result is 1 exactly
    F64x4 b0 = andNot(maskToF64(_mm_srai_epi32(_mm_castps_si128(x), 31)), F64x4(1.0));
    __m128 r = toF32(b0 - Q);
    mask = moveMask(cmpLtOQ(X, F64x4(kL)));
    // NaN: quiet, sign cleared, payload kept (|x| runs through the formula).
    __m128 nan = _mm_cmpunord_ps(x, x);
    __m128 q = _mm_or_ps(_mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))),
                         _mm_castsi128_ps(_mm_set1_epi32(0x00400000)));
    __m128 out;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(out) : "x"(r), "x"(q), "x"(nan));
    return out;
}

// x < L: +0, reported as underflow unless x is -Inf.
inline VyrStatus cdfNormSpecialElem_32f(const float* x, float* r) {
    if (bitsOf(*x) == 0xFF800000u) {
        *r = 0.0f;
        return vyrOk;
    }
    *r = float(underflowZeroD());
    return vyrWarnUnderflow;
}

template <class Self, class M>
struct CdfKernel : FrameDefaults<Self> {
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        __m256 v = x[0][0];
        uint32_t m0, m1;
        __m128 r0 = method<M>(_mm256_castps256_ps128(v), m0);
        __m128 r1 = method<M>(_mm256_extractf128_ps(v, 1), m1);
        r[0][0] = _mm256_insertf128_ps(_mm256_castps128_ps256(r0), r1, 1);
        return m0 | m1 << 4;
    }
    // The scalar form: the same operations on the element in every lane.
    VYR_INLINE static bool scalar(const float* x, float* r) {
        uint32_t m;
        *r = _mm_cvtss_f32(method<M>(_mm_set1_ps(*x), m));
        return m & 1u;
    }
    static VyrStatus special(const float* x, float* r) { return cdfNormSpecialElem_32f(x, r); }
};

struct CdfA11 : CdfKernel<CdfA11, Cubic<2, cdfNormExp2Table_32f_A11, cdfNormCubicTable_32f_A11>> {};
struct CdfA21 : CdfKernel<CdfA21, Cubic<3, cdfNormExp2Table_32f_A21, cdfNormCubicTable_32f_A21>> {};
struct CdfA24 : CdfKernel<CdfA24, Piece<cdfNormExp2Table_32f_A24, cdfNormPieceTable_32f>> {};

}  // namespace cdf32
}  // namespace special
}  // namespace vyr

VYR_IMPL(CdfNorm_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf32::CdfA11>(pSrc, pDst, len);
}
VYR_IMPL(CdfNorm_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf32::CdfA21>(pSrc, pDst, len);
}
VYR_IMPL(CdfNorm_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::cdf32::CdfA24>(pSrc, pDst, len);
}
