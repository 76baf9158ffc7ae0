// The inverse hyperbolic functions of doubles at 26 and 50 bits, on the
// guarded block frame with blocks of 4: vyrsAcosh_64f_A26, _A50,
// vyrsAsinh_64f_A26, _A50, vyrsAtanh_64f_A26, _A50.  Each A50 computes
// exactly what its A26 computes, with its own table.
//
//   Acosh  x < 1.13001: sqrt(t) (E(t^2) + t O(t^2)), t = x - 1; above:
//          ln(x + sqrt(x^2 - 1)) by 256 records of ln(1 + j/256) and
//          256/(256 + j) and a degree-6 polynomial; ln 2x from 2^512 on.
//          Non-NaN x below 1 reported with status 19.
//   Asinh  |x| < 0.5625 (and the infinities, NaN): element by element, a
//          rational in x^2; above: ln(|x| + sqrt(x^2 + 1)) by 65 records of
//          a 13-bit reciprocal r_j and -ln r_j in two parts, the reduced
//          argument formed exactly in two parts; ln |x| + ln 2 from 1e154.
//          Nothing reported.
//   Atanh  x^2 < 1/4: odd polynomial of degree 25 (two Horner chains in
//          x^4); else ln((1 + |x|) / (1 - |x|)) / 2, the exponent plus a
//          degree-19 polynomial of the significand (two chains in m^2).
//          Domain errors (status 19) of a block reported before its poles
//          (status 18).
#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_tables.h"
#include "hyperbolic/hyp_table_data.h"
#include "hyperbolic/hyp_kernel.h"
#include "kernel/frame_guarded.h"
#include "kernel/frame_paired.h"

namespace vyr {
namespace invhyp64 {

using hyp::bc;
using hyp::bci;
using hyp::f64c;
using hyp::Row64;
using hyp::row64;

// The exponent field of b minus `bias`, exactly, as a double: the field is
// put into the significand of 2^52 and 2^52 + bias subtracted.
VYR_INLINE F64x4 exponentMinus(I64x4 field, F64x4 twoPow52PlusBias) {
    return fromBits(field | I64x4(int64_t(0x4330000000000000))) - twoPow52PlusBias;
}

// ------------------------------------------------------------ Acosh
struct AcoshTable {
    double rec[256][3];  // hi_j, lo_j, rho_j
    Row64 ln2, nearBound, e0, e1, e2, e3, o0, o1, o2, o3, b1, b2, b3, b4, b5, b6;
    Row64 largeBound, one, minusOne, inf, negInf, fracMask, bias1023, bias1022;
    hyp::Row32 screenBound;
};
#define VYR_HYP_ACOSH64_TABLE                                                                  \
    {                                                                                          \
        VYR_HYP_LOG_RECORDS, row64(0x3FE62E42FEFA39EF) /* ln 2 */,                            \
            row64(0x3FF214855DA27286) /* 1.13001 */, row64(0x3FF6A09E667F3BCC),               \
            row64(0x3F9B27247AA24663), row64(0x3F65FFA156CDB465), row64(0x3F38BCA1A454C0AC),  \
            row64(0xBFBE2B7DDDFED593), row64(0xBF8029958A51DF0F), row64(0xBF503043F3A2AEE4),  \
            row64(0xBF205DC692B3EB50), row64(0x3FF0000000000000), row64(0xBFDFFFFFFFFFFFAA),  \
            row64(0x3FD55555555178B0), row64(0xBFCFFFFFDF59C703), row64(0x3FC9995B309BEE6F),  \
            row64(0xBFC51E49A83C3738), row64(0x5FEFFFFFFFFFFFFF) /* below 2^512 */,           \
            row64(0x3FF0000000000000), row64(0xBFF0000000000000), row64(0x7FF0000000000000),  \
            row64(0xFFF0000000000000), row64(0x000FFFFFFFFFFFFF),                             \
            row64(0x43300000000003FF) /* 2^52 + 1023 */, row64(0x43300000000003FE),           \
            hyp::row32(0x9FFFFFFF)                                                             \
    }
alignas(64) const AcoshTable kAcoshA26Table = VYR_HYP_ACOSH64_TABLE;
alignas(64) const AcoshTable kAcoshA50Table = VYR_HYP_ACOSH64_TABLE;

template <int Id>
struct Acosh : hyp::SlowPathKernel<double, AcoshTable, false, vyrWarnDomain> {

    __attribute__((noinline)) static const Table* tableAccessor() { return Id == 26 ? &kAcoshA26Table : &kAcoshA50Table; }

    // ln z = e ln2 + ln(1 + j/256) + ln(m rho_j), with e + 1 for ln 2z.
    VYR_INLINE static F64x4 logOf(const Table& T, F64x4 z, F64x4 bias) {
        const I64x4 zb = bits(z);
        const __m128i j = _mm_and_si128(_mm_srli_epi32(highWords(z), 12), _mm_set1_epi32(0xFF));
        const F64x4 e = exponentMinus(shiftRightLogical<52>(zb), bias);
        const F64x4 m = fromBits((zb & bci(T.fracMask)) | bci(T.one));
        const double* row[4];
        hyp::rowsOf<256>(T.rec, j, row);
        F64x4 hi, lo;
        hyp::gatherPair(row, 0, hi, lo);
        const F64x4 rho = hyp::gatherOne(row, 2);
        const F64x4 r = m * rho - bc(T.one);
        const F64x4 P = r * (((((bc(T.b6) * r + bc(T.b5)) * r + bc(T.b4)) * r + bc(T.b3)) * r + bc(T.b2)) * r + bc(T.b1));
        return ((P + lo) + hi) + e * bc(T.ln2);
    }

    VYR_INLINE static uint32_t fast(const Table& T, F64x4 x, F64x4& res) {
        // Flagged unless 1 <= x < 2^512: the pattern minus that of -1.0.
        const I64x4 d = bits(x) - bci(T.minusOne);
        const uint32_t flagged = uint32_t(_mm_movemask_ps(
            _mm_castsi128_ps(_mm_cmpgt_epi32(hyp::highWords(d), hyp::bci128(T.screenBound)))));
        const F64x4 near = cmpNleUQ(bc(T.nearBound), x);  // not (1.13001 <= x); NaN too
        const F64x4 u = select(near, x, x * x);
        const F64x4 t = u - bc(T.one);
        const F64x4 s = sqrt(t);
        const F64x4 t2 = t * t;
        const F64x4 E = ((bc(T.e3) * t2 + bc(T.e2)) * t2 + bc(T.e1)) * t2 + bc(T.e0);
        const F64x4 O = ((bc(T.o3) * t2 + bc(T.o2)) * t2 + bc(T.o1)) * t2 + bc(T.o0);
        const F64x4 n1 = (E + O * t) * s;
        const F64x4 lg = logOf(T, s + x, bc(T.bias1023));
        res = select(near, n1, lg);
        return flagged;
    }

    VYR_INLINE static void slow(const Table& T, F64x4 x, F64x4& r, uint32_t* masks, bool) {
        r = select(cmpGtOQ(x, bc(T.largeBound)), logOf(T, x, bc(T.bias1022)), r);  // ln 2x
        r = select(cmpEqOQ(x, bc(T.inf)), bc(T.inf), r);
        masks[0] = moveMask(cmpLtOQ(x, bc(T.one)) & cmpGeOQ(x, bc(T.negInf)));
    }
};

// ------------------------------------------------------------ Atanh
struct AtanhTable {
    Row64 sign, one, smallBound;
    Row64 s3, s5, s7, s9, s11, s13, s15, s17, s19, s21, s23, s25;
    Row64 expMask, mantMask, pow52, pow52bias, ln2Half;
    Row64 q[20];  // q[1] .. q[19]
    Row64 inf, domainNan;
};
#define VYR_HYP_ATANH64_TABLE                                                                  \
    {                                                                                          \
        row64(0x8000000000000000), row64(0x3FF0000000000000), row64(0x3FD0000000000000),     \
            row64(0x3FD5555555554F04), row64(0x3FC9999999A6CC76), row64(0x3FC249248D7C174C),  \
            row64(0x3FBC71C8DBD0B23F), row64(0x3FB745A1E4F6E389), row64(0x3FB3B46F72ECFF01),  \
            row64(0x3FB0EC716A4E777D), row64(0x3FB029EF7A458D16), row64(0x3F9EDAA3F6EBE7EB),  \
            row64(0x3FBFEB7DBEB0347A), row64(0xBFBE4242B0E6349D), row64(0x3FCB3FDB060EBDC9),  \
            row64(0x7FF0000000000000), row64(0x000FFFFFFFFFFFFF), row64(0x4330000000000000),  \
            row64(0x43300000000003FF), row64(0x3FD62E42FEFA39EF) /* ln2/2 */,                 \
            {row64(0), row64(0x3FDFFFFFFFFFFFFD), row64(0xBFCFFFFFFFFFEC1A),                   \
             row64(0x3FC55555554BE332), row64(0xBFBFFFFFFC6E254D), row64(0x3FB999993DFEC865),  \
             row64(0xBFB5554FB42801ED), row64(0x3FB248E95E7EB814), row64(0xBFAFFC8F12ECEFF5),  \
             row64(0x3FAC5EEF1A3BC1AB), row64(0xBFA94B6C9D9F7EFC), row64(0x3FA64AA5C6B14D6D),  \
             row64(0xBFA2D919D716C2FD), row64(0x3F9D4BF56A4A40D1), row64(0xBF93E2B38DC880D5),  \
             row64(0x3F864F1322B1868E), row64(0xBF7374866A05B5A1), row64(0x3F58654197643880),  \
             row64(0xBF336370BC24AC08), row64(0x3EFD2AE4D0012B7E)},                            \
            row64(0x7FF0000000000000), row64(0xFFF8000000000000)                              \
    }
alignas(64) const AtanhTable kAtanhA26Table = VYR_HYP_ATANH64_TABLE;
alignas(64) const AtanhTable kAtanhA50Table = VYR_HYP_ATANH64_TABLE;

template <int Id>
struct Atanh : hyp::SlowPathKernel<double, AtanhTable, false, vyrWarnDomain, vyrWarnPole> {

    __attribute__((noinline)) static const Table* tableAccessor() { return Id == 26 ? &kAtanhA26Table : &kAtanhA50Table; }

    VYR_INLINE static uint32_t fast(const Table& T, F64x4 x, F64x4& res) {
        const F64x4 s = x & bc(T.sign);
        const F64x4 ax0 = x ^ s;
        const F64x4 notBelowOne = cmpNltUQ(ax0, bc(T.one));
        const uint32_t flagged = moveMask(notBelowOne);  // not |x| < 1
        const F64x4 one = bc(T.one);
        // 1 <= |x| <= Inf lanes all take a special result in slow(); the
        // formula sees +0 there so that x^2 and its powers cannot overflow
        // on them.  NaN lanes keep their bits.
        const F64x4 ax = select(andNot(cmpNleUQ(ax0, bc(T.inf)), notBelowOne), _mm256_setzero_pd(), ax0);
        const F64x4 r = (one + ax) / (one - ax);
        const F64x4 x2 = ax * ax;
        const F64x4 small = cmpNleUQ(bc(T.smallBound), x2);  // not (0.25 <= x^2)
        const F64x4 x4 = x2 * x2;
        const F64x4 A = ((((bc(T.s25) * x4 + bc(T.s21)) * x4 + bc(T.s17)) * x4 + bc(T.s13)) * x4 + bc(T.s9)) * x4 + bc(T.s5);
        const F64x4 Bs = ((((bc(T.s23) * x4 + bc(T.s19)) * x4 + bc(T.s15)) * x4 + bc(T.s11)) * x4 + bc(T.s7)) * x4 + bc(T.s3);
        const F64x4 series = (Bs * x2 + A * x4) * ax + ax;
        const I64x4 rb = bits(r);
        const F64x4 e = exponentMinus(shiftRightLogical<52>(rb & bci(T.expMask)), bc(T.pow52bias));
        const F64x4 m = fromBits((rb & bci(T.mantMask)) | bci(T.one)) - one;
        const F64x4 m2 = m * m;
        F64x4 P = bc(T.q[19]);
        for (int k = 17; k >= 1; k -= 2) P = P * m2 + bc(T.q[k]);
        F64x4 Q = bc(T.q[18]);
        for (int k = 16; k >= 2; k -= 2) Q = Q * m2 + bc(T.q[k]);
        const F64x4 lg = (Q * m2 + P * m) + e * bc(T.ln2Half);
        res = s | select(small, series, lg);
        return flagged;
    }

    // |x| = 1: +-1/0; not |x| <= 1: 0/0; a NaN: x itself.
    VYR_INLINE static void slow(const Table& T, F64x4 x, F64x4& r, uint32_t* masks, bool) {
        const F64x4 s = x & bc(T.sign);
        const F64x4 ax = x ^ s;
        const F64x4 one = bc(T.one), zero = _mm256_setzero_pd();
        const F64x4 pole = cmpEqOQ(ax, one);
        const F64x4 dom = cmpNleUQ(ax, one);
        const F64x4 nan = cmpNleUQ(ax, bc(T.inf));
        r = select(pole, (s | one) / select(pole, zero, one), r);
        const F64x4 z = select(dom, zero, one);
        r = select(dom, z / z, r);
        r = select(nan, x, r);
        masks[0] = moveMask(andNot(nan, dom));
        masks[1] = moveMask(pole);
    }
};

// ------------------------------------------------------------ Asinh
struct AsinhTable {
    double rec[65][4];  // r_j, r_j, hi_j, lo_j
    Row64 d0, p1, p2, p3, p4, p5, q1, q2, q3, q4, q5;
    Row64 c1, c2, c3, c4, c5, c6;
    Row64 ln2hi, ln2lo, ln2, largeBound, indexC, splitMask, fracMask, one, zero, sign, mag;
    hyp::Row32 screenOffset, screenMask, screenBound, bias;
};
#define VYR_HYP_ASINH64_TABLE                                                                  \
    {                                                                                          \
        VYR_HYP_ASINH_RCP_64F, row64(0x3FE5A1E9F3AEB0CA) /* d0 0.67601487726417386 */,        \
            row64(0x3FF95229A47B1877), row64(0x3FF4F834A35023A5), row64(0x3FDD3E498446AC63),  \
            row64(0x3FAF68B8B733C2AB), row64(0x3F610652F7833F08), row64(0x3FBCD7E29A3E40CF),  \
            row64(0x3FCB4582678959E9), row64(0x3FC0A1391BDE5BB6), row64(0x3F9CA46D660D7C6A),  \
            row64(0x3F58ADD257FC31F7), row64(0xBFE000000000001C), row64(0x3FD55555555555A7),  \
            row64(0xBFCFFFFFFF201E13), row64(0x3FC9999998867A53), row64(0xBFC555C54DD57D75),  \
            row64(0x3FC24998090DC555), row64(0x3FE62E42FEFA3800), row64(0x3D2EF35793C76730),  \
            row64(0x3FE62E42FEFA39EF), row64(0x5FE7DDDF6B095FF1) /* 1e154 */,                 \
            row64(0x427FFFFFFFFFF01F), row64(0x7FFFFFFFFFE00000), row64(0x000FFFFFFFFFFFFF),  \
            row64(0x3FF0000000000000), row64(0), row64(0x8000000000000000),                   \
            row64(0x7FFFFFFFFFFFFFFF), hyp::row32(0x3FE20000), hyp::row32(0x7FFFFFFF),        \
            hyp::row32(0x400DFFFF), hyp::row32(0x3FF)                                          \
    }
alignas(64) const AsinhTable kAsinhA26Table = VYR_HYP_ASINH64_TABLE;
alignas(64) const AsinhTable kAsinhA50Table = VYR_HYP_ASINH64_TABLE;

template <int Id>
struct Asinh : hyp::UnaryKernel<double, AsinhTable, GuardedShape::ElementPath> {

    __attribute__((noinline)) static const Table* tableAccessor() { return Id == 26 ? &kAsinhA26Table : &kAsinhA50Table; }

    // |x| below 0.5625, infinities and NaN: (h - bits(0.5625)) & 0x7FFFFFFF
    // above the bound, on the high word alone.
    VYR_INLINE static uint32_t screen(const Table& T, F64x4 x) {
        const __m128i d = _mm_and_si128(_mm_sub_epi32(highWords(x), hyp::bci128(T.screenOffset)),
                                        hyp::bci128(T.screenMask));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d, hyp::bci128(T.screenBound)))));
    }

    // The logarithm path.
    VYR_INLINE static F64x4 fast(const Table& T, F64x4 x) {
        const F64x4 s = x & bc(T.sign);
        const F64x4 a = x ^ s;
        const F64x4 y = sqrt(a * a + bc(T.one)) + a;
        const F64x4 big = cmpGeOQ(a, bc(T.largeBound));
        const F64x4 z = select(big, a, y);
        const F64x4 add = big & bc(T.ln2);
        const F64x4 e = toF64(_mm_sub_epi32(_mm_srli_epi32(highWords(z), 20), hyp::bci128(T.bias)));
        const F64x4 m = fromBits((bits(z) & bci(T.fracMask)) | bci(T.one));
        // j = rint(64 (m - 1)): bits 5..11 of the low word of C + m.
        const __m128i j = _mm_srli_epi32(_mm_and_si128(lowWords(bc(T.indexC) + m), _mm_set1_epi32(0xFE0)), 5);
        const double* row[4];
        hyp::rowsOf<65>(T.rec, j, row);
        F64x4 rj, dummy, hi, lo;
        hyp::gatherPair(row, 0, rj, dummy);
        hyp::gatherPair(row, 2, hi, lo);
        const F64x4 mh = m & bc(T.splitMask);  // 32 significant bits
        const F64x4 ml = m - mh;
        const F64x4 uh = mh * rj - bc(T.one);  // exact: 32 by 13 bits, then within a factor of two of 1
        const F64x4 v = ml * rj;               // exact: 21 by 13 bits
        const F64x4 u = uh + v;
        const F64x4 A = e * bc(T.ln2hi) + hi;  // exact: multiples of 2^-43 below 2^10
        const F64x4 Bc = e * bc(T.ln2lo) + lo;
        const F64x4 u2 = u * u;
        const F64x4 Tp = ((bc(T.c6) * u2 + bc(T.c4)) * u2 + bc(T.c2)) * u + ((bc(T.c5) * u2 + bc(T.c3)) * u2 + bc(T.c1));
        return (((((u2 * Tp) + Bc) + v) + (A + uh)) + add) | s;
    }

    // The per-element path: x (quieted) for infinities and NaN, the
    // rational below 0.5625, else the logarithm path on this element.
    static void elem(const Table& T, Call<Asinh>& c, int32_t i) {
        const double x = c.src[0][i];
        const uint64_t b = bitsOf(x);
        const uint32_t ha = uint32_t(b >> 32) & 0x7FFFFFFFu;
        if (ha >= 0x7FF00000u) {
            c.dst[0][i] = x + x;
        } else if (ha < 0x3FE20000u) {
            const double a = f64bits(b & 0x7FFFFFFFFFFFFFFFull);
            const double w = a * a;
            auto k = [&](const Row64& r) { return f64bits(r.v[0]); };
            const double P = ((((k(T.p5) * w + k(T.p4)) * w + k(T.p3)) * w + k(T.p2)) * w + k(T.p1)) * w;
            const double Q = ((((k(T.q5) * w + k(T.q4)) * w + k(T.q3)) * w + k(T.q2)) * w + k(T.q1)) * w;
            c.dst[0][i] = a - (Q / (P + k(T.d0))) * a;
            // Then the sign bit into the stored high word.
            c.dst[0][i] = f64bits(bitsOf(c.dst[0][i]) | (b & 0x8000000000000000ull));
        } else {
            c.dst[0][i] = hyp::lane0(fast(T, F64x4(x)));
        }
    }
};

}  // namespace invhyp64
}  // namespace vyr

using namespace vyr::invhyp64;

VYR_IMPL(Acosh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuardedSlowPaired<Acosh<26>>(pSrc, pDst, len); }
VYR_IMPL(Acosh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuardedSlowPaired<Acosh<50>>(pSrc, pDst, len); }
VYR_IMPL(Asinh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuarded<Asinh<26>>(pSrc, pDst, len); }
VYR_IMPL(Asinh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuarded<Asinh<50>>(pSrc, pDst, len); }
VYR_IMPL(Atanh_64f_A26)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuarded<Atanh<26>>(pSrc, pDst, len); }
VYR_IMPL(Atanh_64f_A50)(const double* pSrc, double* pDst, int32_t len) { return vyr::runGuarded<Atanh<50>>(pSrc, pDst, len); }

const double (*vyr::hyptab::asinhRcpTable_64f(int bits))[4] {
    return bits == 26 ? kAsinhA26Table.rec : kAsinhA50Table.rec;
}

const double (*vyr::hyptab::logRecords_64f_Acosh2650(int bits))[3] {
    return bits == 26 ? kAcoshA26Table.rec : kAcoshA50Table.rec;
}
