// Hyperbolic sine and cosine of doubles: vyrsSinh_64f_A26, _A50, _A53 and
// vyrsCosh_64f_A26, _A50, _A53.  A50 computes exactly what A26 computes
// (its own copies of the constants and tables).
//
//   Sinh A26  |x| = n ln2/128 + r, n = 128 m + j; sinh and cosh of n ln2/128
//             from A_j = sinh(j ln2/128) and B_j = 2^(-j/128)/2 scaled by
//             2^m and 2^-m on the exponent field:
//             sinh = A 2^m + (B 2^m - B 2^-m), cosh = A 2^m + (B 2^m + B 2^-m).
//   Cosh A26  |x| = n ln2/256 + r, 2^(+-n/256)/2 from one table of 257
//             values read at j and 256 - j.
//   Cosh A53  |x| = n ln2/128 + r, 2^(n/128)/2 in two parts.
//   Sinh A53  |x| = n ln2/8 + r, a degree-7 polynomial per row j about
//             j ln2/8 (rows 0 and 1 odd series in |x| itself), rows 248..255
//             scaled by 2^(n/8 - 31) from n = 256 on.
//
// Blocks of 8 (two halves of four), screened on the high word of |x|; the
// special routine takes the flagged elements and reports overflow.  No
// mode guard; only the reduction integer n is rounded to nearest in every
// mode, so r stays on the interval its polynomial is fitted on.  The last len mod 8 elements go one by one through the same
// steps.
#include "hyperbolic/sinhcosh_special.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace sinhcosh {
namespace s64 {

enum class Method { SinhA26, CoshA26, SinhA53, CoshA53 };

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kExpField = 0x7FF0000000000000ull;

template <Fn F, Method M, const double (&E)[65][2], auto Tab>
struct Kernel : FrameDefaults<Kernel<F, M, E, Tab>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F64x4, 2>;
    using VD = Lanes<F64x4, 2>;
    using Guard = NoGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    // Largest high word of |x| the vector path takes.
    static constexpr int32_t kBound = M == Method::SinhA53 ? 0x40862DE9   // 709.7392578125 flagged
                                                           : 0x40861D99;  // 707.7001953125 flagged
    static constexpr double kShift = f64c(0x4338000000000000);           // 1.5 * 2^52

    VYR_INLINE static F64x4 method(F64x4 x, uint32_t* marked) {
        const F64x4 signMask = F64x4::fromBits(kSign);
        const F64x4 ax = andNot(signMask, x);
        // The high word of |x| above kBound, as a 64-bit compare of the
        // whole pattern with kBound's high word over an all-ones low word
        // (|x| has its sign clear), on the two halves.
        const __m128i bound = _mm_set1_epi64x(int64_t(uint64_t(uint32_t(kBound)) << 32 | 0xFFFFFFFFu));
        const __m256i axb = _mm256_castpd_si256(ax.v);
        const __m128i f0 = _mm_cmpgt_epi64(_mm256_castsi256_si128(axb), bound);
        const __m128i f1 = _mm_cmpgt_epi64(_mm256_extractf128_si256(axb, 1), bound);
        const F64x4 flagged = _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(f0), f1, 1));
        *marked = uint32_t(_mm256_movemask_pd(flagged));
        // Flagged lanes take their result from the special routine; the
        // formula sees +0 there, where every step is exact, so that nothing
        // it computes on the way raises a flag the element does not earn.
        const F64x4 a = andNot(flagged, ax);
        const F64x4 SH(kShift);
        F64x4 y;
        if constexpr (M == Method::SinhA26) {
            const auto T = Tab;  // {A_j, B_j}
            const F64x4 t = nearestPlusShifter(a * F64x4::fromBits(0x40671547652B82FE), SH);  // 128/ln2 184.66496523378731
            const I64x4 tb = bits(t);
            const I64x4 j = tb & I64x4(127);
            const I64x4 Ev = shiftLeft<45>(hyp::xor64(tb, j));  // m 2^52, m = n / 128
            const F64x4 nd = t - SH;
            const F64x4 r = (a - nd * F64x4::fromBits(0x3F762E42FEFA0000))  // ln2/128 head, 36 bits
                            - nd * F64x4::fromBits(0x3D0CF79ABC9E3B3A);     // tail 1.2864023111638346e-14
            // The records {A_j, B_j} two lanes to a 128-bit half, where the
            // exponent adds are done (the integer adds have no 256-bit
            // form); the halves are joined once per value.
            const double* row[4];
            hyp::rowsAt<128>(T, _mm_slli_epi32(hyp::lowWords(j), 1), row);
            __m128i ap[2], bp[2], bm[2];
            _Pragma("GCC unroll 2") for (int h = 0; h < 2; ++h) {
                const __m128i e = h == 0 ? Ev.lo : Ev.hi;
                const __m128d r0 = _mm_loadu_pd(row[2 * h]), r1 = _mm_loadu_pd(row[2 * h + 1]);
                const __m128i A = _mm_castpd_si128(_mm_unpacklo_pd(r0, r1));
                const __m128i Bv = _mm_castpd_si128(_mm_unpackhi_pd(r0, r1));
                ap[h] = _mm_add_epi64(A, e);
                bp[h] = _mm_add_epi64(Bv, e);
                bm[h] = _mm_sub_epi64(Bv, e);
            }
            const F64x4 Ap = fromBits(I64x4(ap[0], ap[1]));  // A_j 2^m
            const F64x4 Bp = fromBits(I64x4(bp[0], bp[1]));  // B_j 2^m
            const F64x4 Bm = fromBits(I64x4(bm[0], bm[1]));  // B_j 2^-m
            const F64x4 SHn = Ap + (Bp - Bm);          // sinh(n ln2/128)
            const F64x4 CHn = Ap + (Bp + Bm);          // cosh(n ln2/128)
            const F64x4 r2 = r * r;
            const F64x4 S = ((F64x4::fromBits(0x3F8111115712F425) * r2     // s5 0.008333335370815995
                              + F64x4::fromBits(0x3FC55555555554AD)) * r2) // s3 0.16666666666666199
                                * r + r;
            const F64x4 C = (F64x4::fromBits(0x3FA55555CF16D299) * r2      // c4 0.041666680840909361
                             + F64x4::fromBits(0x3FDFFFFFFFFFFDBD)) * r2;  // c2 0.49999999999996786
            y = (S * CHn + C * SHn) + SHn;
        } else if constexpr (M == Method::CoshA26) {
            const auto T = Tab;  // T_i
            const F64x4 t = nearestPlusShifter(a * F64x4::fromBits(0x40771547652B82FE), SH);  // 256/ln2 369.32993046757463
            const I64x4 tb = bits(t);
            const __m128i j = _mm_and_si128(hyp::lowWords(tb), _mm_set1_epi32(255));
            const I64x4 Ev = shiftLeft<44>(tb) & I64x4(int64_t(kExpField));  // m 2^52, m = n / 256
            const F64x4 nd = t - SH;
            const F64x4 r = (a - nd * F64x4::fromBits(0x3F662E42FEFC0000))  // ln2/256 head, 35 bits
                            - nd * F64x4::fromBits(0xBD2C610CA86C3899);     // tail -5.0411407304988844e-14
            // T_j and T_(256-j), each pair of lanes read into one 128-bit
            // half where its exponent add is done (the integer adds have no
            // 256-bit form), the halves joined once.
            const __m128i jr = _mm_sub_epi32(_mm_set1_epi32(256), j);
            const double* pj[4];
            const double* pr[4];
            hyp::rowsAt<257>(reinterpret_cast<const double(*)[1]>(T), j, pj);
            hyp::rowsAt<257>(reinterpret_cast<const double(*)[1]>(T), jr, pr);
            const __m128i one = _mm_set1_epi64x(int64_t(0x0010000000000000));
            __m128d tp[2], tm[2];
            _Pragma("GCC unroll 2") for (int h = 0; h < 2; ++h) {
                const __m128i e = h == 0 ? Ev.lo : Ev.hi;
                const __m128d tj = _mm_loadh_pd(_mm_load_sd(pj[2 * h]), pj[2 * h + 1]);
                const __m128d tr = _mm_loadh_pd(_mm_load_sd(pr[2 * h]), pr[2 * h + 1]);
                tp[h] = _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(tj), e));
                tm[h] = _mm_castsi128_pd(_mm_sub_epi64(_mm_sub_epi64(_mm_castpd_si128(tr), e), one));
            }
            const F64x4 Tp = _mm256_insertf128_pd(_mm256_castpd128_pd256(tp[0]), tp[1], 1);  // 2^(n/256) / 2
            const F64x4 Tm = _mm256_insertf128_pd(_mm256_castpd128_pd256(tm[0]), tm[1], 1);  // 2^(-n/256) / 2
            const F64x4 SHn = Tp - Tm, CHn = Tp + Tm;
            const F64x4 r2 = r * r;
            const F64x4 S = (F64x4::fromBits(0x3FC5555570813E14) * r2) * r + r;  // s3 0.16666667931939172
            const F64x4 C = (F64x4::fromBits(0x3FA55555CF16D299) * r2            // c4 0.041666680840909361
                             + F64x4::fromBits(0x3FDFFFFFFFFFFDBD)) * r2;        // c2 0.49999999999996786
            y = (C * CHn + S * SHn) + CHn;
        } else if constexpr (M == Method::CoshA53) {
            const auto T = Tab;  // {R0_j, R1_j, R2_j}
            const F64x4 t = nearestPlusShifter(a * F64x4::fromBits(0x40671547652B82FE), SH);  // 128/ln2
            const I64x4 tb = bits(t);
            const __m128i j = _mm_and_si128(hyp::lowWords(tb), _mm_set1_epi32(127));
            const I64x4 Ev = shiftLeft<45>(tb) & I64x4(int64_t(kExpField));
            const F64x4 nd = t - SH;
            const F64x4 r = (a - nd * F64x4::fromBits(0x3F762E42FEFA0000))  // ln2/128 head
                            - nd * F64x4::fromBits(0x3D0CF79ABC9E3B3A);     // tail
            const double* row[4];
            hyp::rowsOf<128>(T, j, row);
            F64x4 R0, R1;
            hyp::gatherPair(row, 0, R0, R1);
            const F64x4 R2 = hyp::gatherOne(row, 2);
            const F64x4 P0 = fromBits(bits(R0) + Ev);  // with P1: 2^(n/128) / 2 beyond double
            const F64x4 P1 = fromBits(bits(R1) + Ev);
            const F64x4 M2 = fromBits(bits(R2) - Ev);  // 2^(-n/128) / 2
            const F64x4 r2 = r * r;
            const F64x4 S = ((F64x4::fromBits(0x3F81111121A1CF67) * r2     // s5 0.0083333338154500513
                              + F64x4::fromBits(0x3FC55555555555E6)) * r2) // s3 0.16666666666667068
                                * r + r;
            const F64x4 C = (F64x4::fromBits(0x3FA55555ACCA171D) * r2      // c4 0.041666676847894581
                             + F64x4::fromBits(0x3FDFFFFFFFFFFF58)) * r2;  // c2 0.49999999999999067
            y = ((S * (P0 - M2) + (C * (P0 + M2) + P1)) + M2) + P0;
        } else {
            const auto T = Tab;  // {f0 .. f7}
            const F64x4 t = nearestPlusShifter(a * F64x4::fromBits(0x40271547652B82FE), SH);  // 8/ln2 11.541560327111707
            const __m128i n = hyp::lowWords(bits(t));                       // rint(8 |x| / ln2)
            // Row n up to 255, else 248 + n mod 8, without a branch.
            const __m128i hiRows =
                _mm_slli_epi32(_mm_srli_epi32(_mm_sub_epi32(_mm_set1_epi32(255), n), 27), 3);
            const __m128i j = _mm_and_si128(_mm_or_si128(n, hiRows), _mm_set1_epi32(255));
            const __m128i e = _mm_sub_epi32(n, j);  // 8 (n/8 - 31) from n = 256 on, else 0
            const F64x4 small = cmpLeOQ(t, F64x4::fromBits(0x4338000000000001));  // n <= 1
            const F64x4 nd = andNot(small, t - SH);
            const F64x4 r = (a - nd * F64x4::fromBits(0x3FB62E42FEFA4000))  // ln2/8 head, 39 bits
                            - nd * F64x4::fromBits(0xBD18432A1B0E2634);     // tail -2.1549305657018543e-14
            const F64x4 z = select(small, a * a, r);
            const double* row[4];
            hyp::rowsOf<256>(T, j, row);
            F64x4 f[8];
            hyp::gatherQuad(row, 0, f);
            hyp::gatherQuad(row, 4, f + 4);
            const F64x4 q = (((((f[7] * z + f[6]) * z + f[5]) * z + f[4]) * z + f[3]) * z + f[2]) * z;
            const F64x4 ySmall = f[1] * r + (q * r + f[0]);
            const F64x4 yBig = (f[1] * r + q * r) + f[0];
            y = select(small, ySmall, yBig);
            y = fromBits(bits(y) + shiftLeft<49>(hyp::widen(e)));  // times 2^(n/8 - 31)
        }
        if constexpr (F == Fn::Sinh) y = y | (x & signMask);
        return y;
    }

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        uint32_t lo, hi;
        r[0][0] = method(x[0][0], &lo);
        r[0][1] = method(x[0][1], &hi);
        return lo | hi << 4;
    }

    // Blocks side by side (the paired frame): four independent halves.
    static constexpr int kGroup = 2;
    VYR_INLINE static void computeGroup(const VS* x, VD* r, uint32_t* m) {
        uint32_t h[4];
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) r[g / 2][g % 2] = method(x[g / 2][g % 2], &h[g]);
        m[0] = h[0] | h[1] << 4;
        m[1] = h[2] | h[3] << 4;
    }

    VYR_INLINE static bool scalar(const double* x, double* r) {
        uint32_t marked;
        *r = hyp::lane0(method(F64x4(*x), &marked));
        return marked & 1u;
    }

    static VyrStatus special(const double* x, double* r) { return specialElem64<F, E>(x, r); }
};

using SinhA26 = Kernel<Fn::Sinh, Method::SinhA26, hyptab::exp2Table64_64f_Sinh64A26, hyptab::sinhSplitTable_64f_A26>;
using SinhA50 = Kernel<Fn::Sinh, Method::SinhA26, hyptab::exp2Table64_64f_Sinh64A50, hyptab::sinhSplitTable_64f_A50>;
using SinhA53 = Kernel<Fn::Sinh, Method::SinhA53, hyptab::exp2Table64_64f_Sinh64A53, hyptab::sinhPieceTable_64f>;
using CoshA26 = Kernel<Fn::Cosh, Method::CoshA26, hyptab::exp2Table64_64f_Cosh64A26, hyptab::coshHalfExpTable_64f_A26>;
using CoshA50 = Kernel<Fn::Cosh, Method::CoshA26, hyptab::exp2Table64_64f_Cosh64A50, hyptab::coshHalfExpTable_64f_A50>;
using CoshA53 = Kernel<Fn::Cosh, Method::CoshA53, hyptab::exp2Table64_64f_Cosh64A53, hyptab::coshExpTable_64f>;

}  // namespace s64
}  // namespace sinhcosh
}  // namespace vyr

using namespace vyr::sinhcosh::s64;

VYR_IMPL(Sinh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<SinhA26>(pSrc, pDst, len); }
VYR_IMPL(Sinh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<SinhA50>(pSrc, pDst, len); }
VYR_IMPL(Sinh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<SinhA53>(pSrc, pDst, len); }
VYR_IMPL(Cosh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<CoshA26>(pSrc, pDst, len); }
VYR_IMPL(Cosh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<CoshA50>(pSrc, pDst, len); }
VYR_IMPL(Cosh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runUnaryPaired<CoshA53>(pSrc, pDst, len); }
