// erfinv(x) for double-precision arrays, three accuracies: z = x,
// y = 1 - |x| and invErfCore (inverf_core.h); A53 also passes the rounding
// error of y and splits x.  Blocks of 8 (A26, two vectors of four) or 4
// (A50, A53), the leftovers one by one by the same operations; no mode
// guard.  Flagged (high word of |x| at most 0x3CA00000, or |x| >= 1, Inf,
// NaN) elements go to erfInvSpecialElem_64f.
#include "special/inverf_core.h"

namespace vyr {
namespace special {
namespace erfinv64 {

constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr double kChi = f64c(0x3FEC5C0000000000);  // 0.88623046875, the leading part of sqrt(pi)/2
constexpr double kClo = f64c(0xBECDB92C4255618F);  // -3.5432972419863509e-06, the rest
constexpr double kUp = f64c(0x4FF0000000000000);   // 2^256
constexpr double kDown = f64c(0x2FF0000000000000); // 2^-256
constexpr double k766 = f64c(0x1010000000000000);  // 2^-766
constexpr double k1000 = f64c(0x0170000000000000); // 2^-1000

// The flagged elements: NaN x + x; infinities and |x| > 1 the default NaN
// (19); +-1 +-Inf (18); zeros themselves; other tiny x the product
// x sqrt(pi)/2, formed at 2^256 times its size in two parts and rounded
// once, on the subnormal grid when it is that small.
template <int Copy>
VyrStatus erfInvSpecialElem_64f(const double* px, double* r) {
    const double x = *px;
    const uint64_t a = bitsOf(x) & kAbs;
    if ((a >> 52) == 0x7FF) {
        if (a != 0x7FF0000000000000ull) {
            *r = addD(x, x);
            return vyrOk;
        }
        *r = divD(0.0, 0.0);
        return vyrWarnDomain;
    }
    if (a >= 0x3DC0000000000000ull) {  // 2^-35
        if (a == 0x3FF0000000000000ull) {
            *r = divD(x, 0.0);
            return vyrWarnPole;
        }
        *r = divD(0.0, 0.0);
        return vyrWarnDomain;
    }
    if (a == 0) {
        *r = x;
        return vyrOk;
    }
    const double xs = x * kUp;  // exact
    const double xh = split17hi(xs);
    const double xl = xs - xh;
    const double ah = kChi * xh;  // exact
    const double c = xs * kClo + kChi * xl;
    const double rr = ah + c;
    if ((bitsOf(rr) & kAbs) >= bitsOf(k766)) {
        *r = rr * kDown;
        return vyrOk;
    }
    // Below 2^-766 (a subnormal result): add +-2^-766 so that the sum's
    // rounding is the rounding on the subnormal grid, then drop it by
    // clearing the exponent field.  The product underflows to zero.
    const double C = mulD(k1000, k1000) + (x > 0 ? k766 : -k766);
    const double q = rr + C;
    const double qh = split17hi(q);
    const double f = qh + (c + (ah - (qh - C)));
    *r = f64bits(bitsOf(f) & 0x800FFFFFFFFFFFFFull);
    return vyrOk;
}

VYR_INLINE F64x4 flaggedMask(F64x4 x) {
    __m128i h = _mm_and_si128(highWords(x), _mm_set1_epi32(0x7FFFFFFF));
    __m128i m = _mm_or_si128(_mm_cmplt_epi32(h, _mm_set1_epi32(0x3CA00001)), _mm_cmpgt_epi32(h, _mm_set1_epi32(0x3FEFFFFF)));
    return maskToF64(m);
}

template <int Level, auto Table>
struct Method {
    VYR_INLINE static F64x4 run(F64x4 x, uint32_t& mask) {
        F64x4 fl = flaggedMask(x);
        mask = moveMask(fl);
        F64x4 ax = withBits(x, kAbs);
        F64x4 y = F64x4(1.0) - ax;
        F64x4 none = F64x4::fromBits(0);
        if constexpr (Level == 26) {
            return coreA26(Table, y, fl, none, x);
        } else if constexpr (Level == 50) {
            return coreA50(Table, y, fl, none, x);
        } else {
            F64x4 ylo = (F64x4(1.0) - y) - ax;  // exact
            F64x4 zhi = withBits(x, kSplit53);
            Mult64 m{x, zhi, x - zhi};
            return coreA53<true>(Table, y, ylo, fl, none, m);
        }
    }
};

template <class Self, class M, int N, int Copy>
struct Kernel : FrameDefaults<Self> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4 * N;
    using VS = Lanes<F64x4, N>;
    using VD = Lanes<F64x4, N>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t mask = 0;
        for (int q = 0; q < N; ++q) {
            uint32_t m;
            r[0][q] = M::run(x[0][q], m);
            mask |= m << (4 * q);
        }
        return mask;
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        uint32_t m;
        *r = _mm256_cvtsd_f64(M::run(F64x4(*x), m));
        return m & 1u;
    }
    static VyrStatus special(const double* x, double* r) { return erfInvSpecialElem_64f<Copy>(x, r); }
};

struct ErfInvA26 : Kernel<ErfInvA26, Method<26, erfInvPieceTable_64f_A26>, 2, 0> {};
struct ErfInvA50 : Kernel<ErfInvA50, Method<50, erfInvPieceTable_64f_A50>, 1, 1> {};
struct ErfInvA53 : Kernel<ErfInvA53, Method<53, erfInvPieceTable_64f_A53>, 1, 2> {};

}  // namespace erfinv64
}  // namespace special
}  // namespace vyr

VYR_IMPL(ErfInv_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv64::ErfInvA26>(pSrc, pDst, len);
}
VYR_IMPL(ErfInv_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv64::ErfInvA50>(pSrc, pDst, len);
}
VYR_IMPL(ErfInv_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::special::erfinv64::ErfInvA53>(pSrc, pDst, len);
}
