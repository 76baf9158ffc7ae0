// Reciprocal over doubles, A50: four reciprocals from one division.
//
// Elements a, b, c, d of a pair of lanes give P = (a*b)*(c*d) and R = 1/P;
// then 1/a = b*(c*d)*R and so on.  The batch runs only when every element
// of the block lies in 2^-255.5 <= |x| < 2^256, where the product of four
// is a normal number; any other block goes element by element.  Computed
// in round to nearest with flush-to-zero off, forced for the call.
#include "arith/div_common.h"
#include "arith/elementwise_common.h"

namespace vyr::arith_div {
namespace {

namespace inv50 {
const double kOne = 0x1p0;
// High words of the magnitude: 2^-255.5 rounded up, 2^256 (exclusive).
const uint32_t kRangeLo = 0x2FF6A09Fu;
const uint32_t kRangeHi = 0x4FEFFFFFu;
const uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
}  // namespace inv50

VYR_INLINE bool inRange(double x) {
    const uint32_t h = highWord(x) & 0x7FFFFFFFu;
    return h >= inv50::kRangeLo && h < inv50::kRangeHi;
}

struct Inv64A50 : FrameDefaults<Inv64A50> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = arith::Block<F64x4, 2>;
    using VD = VS;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    // The element routine stores its result before the report and nothing
    // stores that element again; the frame stores the block buffer after
    // the step, so reading back is what leaves the hook's value in place.
    static constexpr bool readBack = true;

    // Lane j (0 or 1) of the pairs takes elements j, j+2, j+4, j+6.
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        // Range test on the eight high words, sign cleared; they and the
        // bounds are below 2^31, so signed compares are exact.
        const __m128i mask31 = _mm_set1_epi32(0x7FFFFFFF);
        const __m128i lo = _mm_set1_epi32(int32_t(inv50::kRangeLo));
        const __m128i top = _mm_set1_epi32(int32_t(inv50::kRangeHi - 1));
        const __m128i h0 = _mm_and_si128(highWords(x[0][0]), mask31);
        const __m128i h1 = _mm_and_si128(highWords(x[0][1]), mask31);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(h0, lo), _mm_cmpgt_epi32(h0, top)),
                                         _mm_or_si128(_mm_cmplt_epi32(h1, lo), _mm_cmpgt_epi32(h1, top)));
        if (!_mm_testz_si128(out, out)) {
            // The whole block goes through the element routine.
            r[0] = x[0];
            return 0xFFu;
        }

        const __m128d a = _mm256_castpd256_pd128(x[0][0]), b = _mm256_extractf128_pd(x[0][0], 1);
        const __m128d c = _mm256_castpd256_pd128(x[0][1]), d = _mm256_extractf128_pd(x[0][1], 1);
        const __m128d ab = _mm_mul_pd(a, b);
        const __m128d cd = _mm_mul_pd(c, d);
        const __m128d p = _mm_mul_pd(ab, cd);
        const __m128d rp = _mm_div_pd(_mm_set1_pd(inv50::kOne), p);  // one division for 8
        const __m128d iab = _mm_mul_pd(cd, rp);
        const __m128d icd = _mm_mul_pd(ab, rp);
        const __m128d ia = _mm_mul_pd(b, iab), ib = _mm_mul_pd(a, iab);
        const __m128d ic = _mm_mul_pd(d, icd), id = _mm_mul_pd(c, icd);
        r[0][0] = _mm256_insertf128_pd(_mm256_castpd128_pd256(ia), ib, 1);
        r[0][1] = _mm256_insertf128_pd(_mm256_castpd128_pd256(ic), id, 1);
        return 0;
    }
    // Every leftover element goes through the element routine.
    VYR_INLINE static bool scalar(const TS*, TD*) { return true; }

    // The element routine: 1/x, recomputed as ((1/x^4) * x^2) * x in range;
    // a zero (by its bits, whatever denormals-are-zero says) is a pole.
    static VyrStatus special(const TS* px, TD* r) {
        const double x = *px;
        double q = opaque(inv50::kOne / x);
        if (inRange(x)) {
            const double x2 = x * x;
            const double x4 = x2 * x2;
            q = ((inv50::kOne / x4) * x2) * x;
        }
        r[0] = q;
        return (bitsOf(x) & inv50::kMagnitude) == 0 ? vyrWarnPole : vyrOk;
    }
};

}  // namespace
}  // namespace vyr::arith_div

VYR_IMPL(Inv_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::arith_div::Inv64A50>(pSrc, pDst, len);
}
