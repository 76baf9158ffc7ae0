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
        // Range test on the eight magnitudes: for a magnitude that is not a
        // NaN, |x| >= 2^-255.5 (rounded up) is its high word from kRangeLo
        // up and |x| < 2^256 its high word below kRangeHi, as the patterns
        // of non-negative doubles order as their values; a NaN fails the
        // first, unordered compare.  The quiet compares raise something only
        // for a signalling NaN (invalid) or a subnormal (denormal operand),
        // and such a block goes through the element routine, whose 1/x
        // raises the same for that element.
        const F64x4 mag = F64x4::fromBits(inv50::kMagnitude);
        const F64x4 lo = F64x4::fromBits(uint64_t(inv50::kRangeLo) << 32);
        const F64x4 hi = F64x4::fromBits(uint64_t(inv50::kRangeHi) << 32);
        const F64x4 a0 = x[0][0] & mag, a1 = x[0][1] & mag;
        const F64x4 out = (F64x4(_mm256_cmp_pd(a0.v, lo.v, _CMP_NGE_UQ)) | F64x4(_mm256_cmp_pd(a0.v, hi.v, _CMP_GE_OQ))) |
                          (F64x4(_mm256_cmp_pd(a1.v, lo.v, _CMP_NGE_UQ)) | F64x4(_mm256_cmp_pd(a1.v, hi.v, _CMP_GE_OQ)));
        if (!_mm256_testz_pd(out.v, out.v)) {
            // The whole block goes through the element routine.
            r[0] = x[0];
            return 0xFFu;
        }

        // The pairs as whole registers: with the halves of each vector
        // swapped, X = [a, b] times Xs = [b, a] is [a*b, b*a], the same
        // product twice (all finite here, so the order of the factors
        // changes nothing), and every later step takes each pair's
        // operations twice, once per half; Xs times the pair's reciprocal
        // is [b*(1/ab), a*(1/ab)] = [1/a, 1/b].
        // Here a, b are the halves of the first vector, c, d of the second.
        const F64x4 v0 = x[0][0], v1 = x[0][1];
        const F64x4 v0s = _mm256_permute2f128_pd(v0.v, v0.v, 0x01), v1s = _mm256_permute2f128_pd(v1.v, v1.v, 0x01);
        const F64x4 ab = v0 * v0s;
        const F64x4 cd = v1 * v1s;
        const F64x4 p = ab * cd;
        const F64x4 rp = F64x4(inv50::kOne) / p;  // one division for 8
        const F64x4 iab = cd * rp;
        const F64x4 icd = ab * rp;
        r[0][0] = v0s * iab;
        r[0][1] = v1s * icd;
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
