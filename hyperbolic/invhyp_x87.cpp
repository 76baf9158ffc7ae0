// The most accurate inverse hyperbolic functions of doubles, on the
// extended-precision logarithm pipeline (frame_x87log.h):
// vyrsAcosh_64f_A53, vyrsAsinh_64f_A53, vyrsAtanh_64f_A53.
//
// Each element is transformed in the x87 extended format into w > 0 whose
// logarithm is the result (halved for Atanh):
//   Acosh  w = x + sqrt(x^2 - 1)
//   Asinh  w = |x| + sqrt(x^2 + 1), the sign of x put on the result
//   Atanh  w = 2 / (1 - |x|) - 1, one division for a pair of elements
// and ln w = e ln2 + ln(1 + j/256) + ln(1 + r), r = (m' - 1) 256/(256 + j)
// with m' the significand without its first 8 fraction bits (exactly
// m - (1 + j/256)), ln(1 + j/256) as hi + lo and ln(1 + r) by a degree-6
// polynomial.  Every step is rounded to the 64-bit significand; the store
// to double is the only other rounding.  Special elements and their pair
// partners go through the family's scalar path.
#include <stddef.h>
#include <string.h>

#include "hyperbolic/hyp_common.h"
#include "hyperbolic/hyp_tables.h"
#include "hyperbolic/hyp_table_data.h"
#include "kernel/frame_x87log.h"

namespace vyr {
namespace invhypx87 {

using hyp::ext;
using hyp::f64c;

struct Table {
    double rec[256][3];  // hi_j (toward zero), lo_j, rho_j
    double c[6];         // c1 .. c6
    double k[3];         // the family's own coefficients
};

#define VYR_HYP_X87_TABLE(k0, k1, k2)                                                       \
    {                                                                                       \
        VYR_HYP_LOG_RECORDS,                                                                \
            {f64c(0x3FF0000000000000), f64c(0xBFDFFFFFFFFFFFAF) /* -0.4999999999999955 */,  \
             f64c(0x3FD5555555519F2A) /* 0.33333333331983062 */,                            \
             f64c(0xBFCFFFFFE04ECEF7) /* -0.24999998524219055 */,                           \
             f64c(0x3FC9995C6A12E46A) /* 0.19999270610222492 */,                            \
             f64c(0xBFC51ED447A1B8C5) /* -0.16500333306925632 */},                          \
            {k0, k1, k2}                                                                    \
    }

// Acosh near 1: d1 -0.083333333332859, d2 0.018749997628084134, d3 -0.0055765613890597539.
alignas(64) const Table kAcoshTable =
    VYR_HYP_X87_TABLE(f64c(0xBFB555555554CFD2), f64c(0x3F9333330A736759), f64c(0xBF76D772CCA47234));
// Asinh series: s1 = -1/6, s2 = 3/40.
alignas(64) const Table kAsinhTable = VYR_HYP_X87_TABLE(f64c(0xBFC5555555555555), f64c(0x3FB3333333333333), 0.0);
// Atanh series: 1/3, 1/5, 1/7.
alignas(64) const Table kAtanhTable =
    VYR_HYP_X87_TABLE(f64c(0x3FD5555555555555), f64c(0x3FC999999999999A), f64c(0x3FC2492492492492));

// ln w for a positive finite extended w, read from memory.  The reduced
// significand m' - 1 = m - (1 + j/256) is the integer of the significand's
// low 55 bits times 2^-63, loaded and scaled exactly.
VYR_INLINE ext extLogAt(const Table& T, ext ln2, const ext* pw) {
    uint64_t sig;
    uint16_t se;
    memcpy(&sig, pw, 8);
    memcpy(&se, reinterpret_cast<const char*>(pw) + 8, 2);
    const int32_t e = int32_t(se & 0x7FFFu) - 16383;
    const uint32_t j = checkedIndex<256>(uint32_t(sig >> 55) & 0xFFu);  // the 8 significand bits after the integer bit
    const ext f = ext(int64_t(sig & 0x007FFFFFFFFFFFFFull)) * 0x1p-63L;
    const ext r = f * ext(T.rec[j][2]);
    const ext B = (ext(e) * ln2 + ext(T.rec[j][0])) + ext(T.rec[j][1]);
    ext P = ext(T.c[5]);
    for (int k = 4; k >= 0; --k) P = P * r + ext(T.c[k]);
    return r * P + B;
}
VYR_INLINE ext extLog(const Table& T, ext ln2, ext w) { return extLogAt(T, ln2, &w); }

// The two elements of a pair, their steps interleaved (each element's
// operations and their order are those of extLogAt, except that the scale
// 2^-63 goes onto rho_j on the integer side: rho_j is a normal double in
// (1/2, 1], so rho_j 2^-63 is exact and F (rho_j 2^-63) is the same real
// number as (F 2^-63) rho_j, rounded once).
VYR_INLINE void extLog2(const Table& T, ext ln2, const ext* pw0, const ext* pw1, ext& L0, ext& L1) {
    uint64_t s0, s1;
    uint16_t x0, x1;
    memcpy(&s0, pw0, 8);
    memcpy(&s1, pw1, 8);
    memcpy(&x0, reinterpret_cast<const char*>(pw0) + 8, 2);
    memcpy(&x1, reinterpret_cast<const char*>(pw1) + 8, 2);
    const int32_t e0 = int32_t(x0 & 0x7FFFu) - 16383, e1 = int32_t(x1 & 0x7FFFu) - 16383;
    const uint32_t j0 = checkedIndex<256>(uint32_t(s0 >> 55) & 0xFFu);
    const uint32_t j1 = checkedIndex<256>(uint32_t(s1 >> 55) & 0xFFu);
    const double q0 = f64bits(bitsOf(T.rec[j0][2]) - (uint64_t(63) << 52));
    const double q1 = f64bits(bitsOf(T.rec[j1][2]) - (uint64_t(63) << 52));
    const ext r0 = ext(int64_t(s0 & 0x007FFFFFFFFFFFFFull)) * ext(q0);
    const ext r1 = ext(int64_t(s1 & 0x007FFFFFFFFFFFFFull)) * ext(q1);
    // Horner written out, each coefficient a memory operand of its add.
    ext P0 = ext(T.c[5]), P1 = ext(T.c[5]);
    P0 = P0 * r0 + ext(T.c[4]);
    P1 = P1 * r1 + ext(T.c[4]);
    P0 = P0 * r0 + ext(T.c[3]);
    P1 = P1 * r1 + ext(T.c[3]);
    P0 = P0 * r0 + ext(T.c[2]);
    P1 = P1 * r1 + ext(T.c[2]);
    P0 = P0 * r0 + ext(T.c[1]);
    P1 = P1 * r1 + ext(T.c[1]);
    P0 = P0 * r0 + ext(T.c[0]);
    P1 = P1 * r1 + ext(T.c[0]);
    const ext B0 = (ext(e0) * ln2 + ext(T.rec[j0][0])) + ext(T.rec[j0][1]);
    const ext B1 = (ext(e1) * ln2 + ext(T.rec[j1][0])) + ext(T.rec[j1][1]);
    L0 = r0 * P0 + B0;
    L1 = r1 * P1 + B1;
}

// The integer side of four elements' logarithms, read from their slots:
// the reduced significand F (the low 55 bits), rho_j 2^-63 (as in extLog2)
// and the unbiased exponent.
struct LogQuad {
    int64_t F[4];
    double Q[4];
    int32_t E[4];
};
static_assert(offsetof(LogQuad, Q) == 32 && offsetof(LogQuad, E) == 64, "the offsets the x87 sequence reads");

// The x87 part of four logarithms at once, every element by the operations
// of extLog2 in its order: r = F q; P = c6 r + c5, then P r + c4, ..., P r
// + c1; r P; B = (e ln2 + hi_j) + lo_j; L = r P + B (the products and sums
// commuted only).  The eight registers hold r0..r3 and P0..P3 through the
// Horner steps, each coefficient a memory operand of its add; ln 2 comes
// from the x87's own constant once the four r are folded in.  Operands:
// %[a] the LogQuad, %[c] c1..c6, %[r0]..%[r3] the four records, %[d] the
// four results.
#define VYR_HYP_X87_LOG4_BODY                                                                        \
    /* r_k = F_k q_k                                      st: r3 r2 r1 r0 */                         \
    "fildll 0(%[a])\n\tfmull 32(%[a])\n\t"                                                           \
    "fildll 8(%[a])\n\tfmull 40(%[a])\n\t"                                                           \
    "fildll 16(%[a])\n\tfmull 48(%[a])\n\t"                                                          \
    "fildll 24(%[a])\n\tfmull 56(%[a])\n\t"                                                          \
    /* P_k = c6 r_k + c5                      st: P0 P1 P2 P3 r3 r2 r1 r0 */                         \
    "fldl 40(%[c])\n\tfmul %%st(1), %%st\n\tfaddl 32(%[c])\n\t"                                      \
    "fldl 40(%[c])\n\tfmul %%st(3), %%st\n\tfaddl 32(%[c])\n\t"                                      \
    "fldl 40(%[c])\n\tfmul %%st(5), %%st\n\tfaddl 32(%[c])\n\t"                                      \
    "fldl 40(%[c])\n\tfmul %%st(7), %%st\n\tfaddl 32(%[c])\n\t"                                      \
    /* P_k = P_k r_k + c4, the P of each chain brought to the top in turn */                         \
    "fmul %%st(7), %%st\n\tfaddl 24(%[c])\n\t"                                                       \
    "fxch %%st(1)\n\tfmul %%st(6), %%st\n\tfaddl 24(%[c])\n\t"                                       \
    "fxch %%st(2)\n\tfmul %%st(5), %%st\n\tfaddl 24(%[c])\n\t"                                       \
    "fxch %%st(3)\n\tfmul %%st(4), %%st\n\tfaddl 24(%[c])\n\t"                                       \
    /* + c3                                   st: P3 P0 P1 P2 r3 r2 r1 r0 */                         \
    "fmul %%st(4), %%st\n\tfaddl 16(%[c])\n\t"                                                       \
    "fxch %%st(3)\n\tfmul %%st(5), %%st\n\tfaddl 16(%[c])\n\t"                                       \
    "fxch %%st(2)\n\tfmul %%st(6), %%st\n\tfaddl 16(%[c])\n\t"                                       \
    "fxch %%st(1)\n\tfmul %%st(7), %%st\n\tfaddl 16(%[c])\n\t"                                       \
    /* + c2                                   st: P0 P3 P1 P2 r3 r2 r1 r0 */                         \
    "fmul %%st(7), %%st\n\tfaddl 8(%[c])\n\t"                                                        \
    "fxch %%st(1)\n\tfmul %%st(6), %%st\n\tfaddl 8(%[c])\n\t"                                        \
    "fxch %%st(2)\n\tfmul %%st(5), %%st\n\tfaddl 8(%[c])\n\t"                                        \
    "fxch %%st(3)\n\tfmul %%st(4), %%st\n\tfaddl 8(%[c])\n\t"                                        \
    /* + c1                                   st: P3 P0 P1 P2 r3 r2 r1 r0 */                         \
    "fmul %%st(4), %%st\n\tfaddl 0(%[c])\n\t"                                                        \
    "fxch %%st(3)\n\tfmul %%st(5), %%st\n\tfaddl 0(%[c])\n\t"                                        \
    "fxch %%st(2)\n\tfmul %%st(6), %%st\n\tfaddl 0(%[c])\n\t"                                        \
    "fxch %%st(1)\n\tfmul %%st(7), %%st\n\tfaddl 0(%[c])\n\t"                                        \
    /* P_k = r_k P_k, popping r_k                         st: P0 P1 P2 P3 */                         \
    "fxch %%st(7)\n\tfmulp %%st, %%st(7)\n\t"                                                        \
    "fxch %%st(5)\n\tfmulp %%st, %%st(5)\n\t"                                                        \
    "fxch %%st(3)\n\tfmulp %%st, %%st(3)\n\t"                                                        \
    "fxch %%st(1)\n\tfmulp %%st, %%st(1)\n\t"                                                        \
    /* L_k = P_k + ((e_k ln2 + hi_k) + lo_k)                              */                         \
    "fldln2\n\t"                                                                                     \
    "fildl 64(%[a])\n\tfmul %%st(1), %%st\n\tfaddl 0(%[r0])\n\tfaddl 8(%[r0])\n\tfaddp %%st, %%st(5)\n\t" \
    "fildl 68(%[a])\n\tfmul %%st(1), %%st\n\tfaddl 0(%[r1])\n\tfaddl 8(%[r1])\n\tfaddp %%st, %%st(4)\n\t" \
    "fildl 72(%[a])\n\tfmul %%st(1), %%st\n\tfaddl 0(%[r2])\n\tfaddl 8(%[r2])\n\tfaddp %%st, %%st(3)\n\t" \
    "fildl 76(%[a])\n\tfmul %%st(1), %%st\n\tfaddl 0(%[r3])\n\tfaddl 8(%[r3])\n\tfaddp %%st, %%st(2)\n\t" \
    "fstp %%st(0)\n\t" /*                                 st: L3 L2 L1 L0 */

// The four results rounded to double by their stores (the last first).
#define VYR_HYP_X87_LOG4_STORE "fstpl 24(%[d])\n\tfstpl 16(%[d])\n\tfstpl 8(%[d])\n\tfstpl 0(%[d])\n\t"

template <class K>
struct Base {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1;
    static constexpr bool kQuadLog = true;
    static ext loadLn2() { return hyp::x87Ln2(); }
    static ext logOf(X87Call<K>& c, ext w) { return extLog(*c.table, c.ln2, w); }
    static void logOf2(X87Call<K>& c, const ext* w0, const ext* w1, ext& L0, ext& L1) {
        // ln 2 from the x87's own constant at each pair (the value the call
        // loaded into c.ln2): one instruction instead of an extended load.
        ext ln2;
        __asm__ volatile("fldln2" : "=t"(ln2));
        extLog2(*c.table, ln2, w0, w1, L0, L1);
    }

    // The family's finishing step: the one rounding to double (the x87
    // store), then K::finishBits on the stored bits with the marker.
    VYR_INLINE static double finish(X87Call<K>&, ext L, uint32_t marker) {
        return f64bits(K::finishBits(bitsOf(hyp::x87StoreDouble(L)), marker));
    }

    // Two pipeline pairs: their four logarithms, finished and stored to
    // dst[0..3].
    VYR_INLINE static void logOf4(X87Call<K>& c, const X87PairRecord* r, double* dst) {
        const auto& T = *c.table;
        LogQuad q;
        const double* row[4];
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {
            const X87Slot& slot = r[k >> 1].slot[k & 1];
            uint64_t sig;
            uint16_t se;
            memcpy(&sig, &slot.w, 8);
            memcpy(&se, reinterpret_cast<const char*>(&slot.w) + 8, 2);
            const uint32_t j = checkedIndex<256>(uint32_t(sig >> 55) & 0xFFu);
            row[k] = T.rec[j];
            q.F[k] = int64_t(sig & 0x007FFFFFFFFFFFFFull);
            q.Q[k] = f64bits(bitsOf(T.rec[j][2]) - (uint64_t(63) << 52));
            q.E[k] = int32_t(se & 0x7FFFu) - 16383;
        }
        __asm__ volatile(VYR_HYP_X87_LOG4_BODY VYR_HYP_X87_LOG4_STORE
                         :
                         : [a] "r"(&q), [c] "r"(T.c), [r0] "r"(row[0]), [r1] "r"(row[1]), [r2] "r"(row[2]),
                           [r3] "r"(row[3]), [d] "r"(dst)
                         : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) dst[k] = f64bits(K::finishBits(bitsOf(dst[k]), r[k >> 1].marker[k & 1]));
    }
};

// ------------------------------------------------------------ Acosh
struct Acosh : Base<Acosh> {
    using Table = invhypx87::Table;
    __attribute__((noinline)) static const Table* tableAccessor() { return &kAcoshTable; }

    static uint32_t marker(double) { return 0; }
    // x < 1 + 2^-11, the sign bit set, +Inf and positive NaN.
    static bool special(double x) {
        const int32_t h = int32_t(highWord(x));
        return h < 0x3FF00200 || h > 0x7FEFFFFF;
    }
    VYR_INLINE static ext transformOne(double x) {
        const ext X = x;
        return X + hyp::x87Sqrt(X * X - 1.0L);  // X * X never overflows the extended range
    }
    static void transform(X87Call<Acosh>&, double x0, double x1, ext& w0, ext& w1) {
        w0 = transformOne(x0);
        w1 = transformOne(x1);
    }
    static uint64_t finishBits(uint64_t d, uint32_t) { return d; }

    // acoshSpecialElem_64f
    static void scalar(X87Call<Acosh>& c, int32_t i, X87Slot* slot, uint32_t* marker) {
        const double x = c.pSrc[i];
        const uint32_t hu = highWord(x);
        const int32_t h = int32_t(hu);
        *marker = ~0u;
        if (h < 0x3FF00000) {
            slot->setResult(f64bits(0x7FFFFFFFFFFFFFFFull));
            const bool negNan = hu > 0xFFF00000u || (hu == 0xFFF00000u && lowWord(x) != 0);
            if (!negNan) x87ReportSequence(c, vyrWarnDomain, i, slot);
        } else if (h < 0x3FF00200) {
            const Table& T = *c.table;
            const ext t = ext(x) - 1.0L;
            const ext p = ((ext(T.k[2]) * t + ext(T.k[1])) * t + ext(T.k[0])) * t + 1.0L;
            slot->setResult(hyp::x87StoreDouble(hyp::x87Sqrt(t + t) * p));
        } else if (h >= 0x7FF00000) {
            slot->setResult(hyp::x87PassThrough(x));
        } else {
            slot->setResult(finish(c, logOf(c, transformOne(x)), 0));
        }
    }
};

// ------------------------------------------------------------ Asinh
struct Asinh : Base<Asinh> {
    using Table = invhypx87::Table;
    __attribute__((noinline)) static const Table* tableAccessor() { return &kAsinhTable; }

    static uint32_t marker(double x) { return highWord(x) & 0x80000000u; }
    // |x| < 2^-9, infinities and NaN.
    static bool special(double x) {
        const int32_t h = int32_t(highWord(x) & 0x7FFFFFFFu);
        return h < 0x3F600000 || h > 0x7FEFFFFF;
    }
    VYR_INLINE static ext transformOne(double x) {
        const ext a = f64bits(bitsOf(x) & 0x7FFFFFFFFFFFFFFFull);
        return a + hyp::x87Sqrt(a * a + 1.0L);
    }
    static void transform(X87Call<Asinh>&, double x0, double x1, ext& w0, ext& w1) {
        w0 = transformOne(x0);
        w1 = transformOne(x1);
    }
    // The rounded logarithm with the marker (the sign of x) ORed into its high word.
    static uint64_t finishBits(uint64_t d, uint32_t marker) { return d | uint64_t(marker) << 32; }

    // asinhSpecialElem_64f
    static void scalar(X87Call<Asinh>& c, int32_t i, X87Slot* slot, uint32_t* marker) {
        const double x = c.pSrc[i];
        const uint32_t sign = highWord(x) & 0x80000000u;
        const uint32_t ha = highWord(x) & 0x7FFFFFFFu;
        *marker = ~0u;
        if (ha < 0x3F600000u) {
            const Table& T = *c.table;
            const ext a = f64bits(bitsOf(x) & 0x7FFFFFFFFFFFFFFFull);
            const ext w = a * a;
            const ext y = a + ((ext(T.k[1]) * w + ext(T.k[0])) * w) * a;
            slot->setResult(f64bits(bitsOf(hyp::x87StoreDouble(y)) | uint64_t(sign) << 32));
        } else if (ha >= 0x7FF00000u) {
            slot->setResult(hyp::x87PassThrough(x));
        } else {
            slot->setResult(finish(c, logOf(c, transformOne(x)), sign));
        }
    }
};

// ------------------------------------------------------------ Atanh

struct Atanh : Base<Atanh> {
    using Table = invhypx87::Table;
    __attribute__((noinline)) static const Table* tableAccessor() { return &kAtanhTable; }

    static uint32_t marker(double x) { return highWord(x) & 0x80000000u; }
    // |x| < 2^-8, |x| >= 1, infinities and NaN.
    static bool special(double x) {
        const int32_t h = int32_t(highWord(x) & 0x7FFFFFFFu);
        return h < 0x3F700000 || h > 0x3FEFFFFF;
    }
    VYR_INLINE static ext magnitude(double x) { return f64bits(bitsOf(x) & 0x7FFFFFFFFFFFFFFFull); }
    // w_k = -2 / a_k - 1 with a_k = |x_k| - 1, the reciprocals from one
    // division: 1/a0 = a1 / (a0 a1), 1/a1 = a0 / (a0 a1).  The factor -2
    // goes into the dividend: scaling by a power of two is exact anywhere
    // in the extended range (0 < a0 a1 < 1), so -2 / (a0 a1) is -2 times
    // the rounded reciprocal, and its product with a1 is -2 times the
    // rounded (1 / (a0 a1)) a1, bit for bit.
    static void transform(X87Call<Atanh>&, double x0, double x1, ext& w0, ext& w1) {
        const ext a0 = magnitude(x0) - 1.0L, a1 = magnitude(x1) - 1.0L;
        const ext m = -2.0L / (a0 * a1);
        w0 = m * a1 - 1.0L;
        w1 = m * a0 - 1.0L;
    }
    // Half the rounded logarithm with the sign of x.  L > 2^-8 (w > 1 +
    // 2^-7 on every path that finishes here), so halving is exact before
    // and after the rounding store, which therefore gives the bits of the
    // rounded L/2 (and the same inexact flag); the halving is one off the
    // exponent field of the stored double, rounding to nearest being
    // symmetric the sign is ORed in.
    static uint64_t finishBits(uint64_t d, uint32_t marker) { return (d - (uint64_t(1) << 52)) | uint64_t(marker) << 32; }

    static void scalar(X87Call<Atanh>& c, int32_t i, X87Slot* slot, uint32_t* marker) {
        const double x = c.pSrc[i];
        const uint64_t b = bitsOf(x);
        const uint32_t sign = uint32_t(b >> 32) & 0x80000000u;
        const uint32_t ha = uint32_t(b >> 32) & 0x7FFFFFFFu;
        *marker = ~0u;
        if (ha < 0x3F700000u) {
            const Table& T = *c.table;
            const ext a = magnitude(x);
            const ext x2 = a * a;
            const ext y = a + (a * x2) * ((ext(T.k[2]) * x2 + ext(T.k[1])) * x2 + ext(T.k[0]));
            slot->setResult(f64bits(bitsOf(hyp::x87StoreDouble(y)) | uint64_t(sign) << 32));
        } else if (ha <= 0x3FEFFFFFu) {
            // The ordinary partner of a special element: its own partner.
            const ext a = magnitude(x) - 1.0L;
            const ext w = -2.0L * ((1.0L / (a * a)) * a) - 1.0L;
            slot->setResult(finish(c, logOf(c, w), sign));
        } else if (ha == 0x3FF00000u && uint32_t(b) == 0) {
            // The pole: +-1 / 0 raises divide-by-zero itself.
            slot->setResult(f64bits(uint64_t(sign) << 32 | 0x3FF0000000000000ull) / opaque(0.0));
            x87ReportSequence(c, vyrWarnPole, i, slot);
        } else {
            slot->setResult(f64bits(uint64_t(sign | 0x7FFFFFFFu) << 32 | 0xFFFFFFFFu));
            const bool isNan = ha > 0x7FF00000u || (ha == 0x7FF00000u && uint32_t(b) != 0);
            if (!isNan) x87ReportSequence(c, vyrWarnDomain, i, slot);
        }
    }
};

}  // namespace invhypx87
}  // namespace vyr

using namespace vyr::invhypx87;

VYR_IMPL(Acosh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runX87LogPipeline<Acosh>(pSrc, pDst, len); }
VYR_IMPL(Asinh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runX87LogPipeline<Asinh>(pSrc, pDst, len); }
VYR_IMPL(Atanh_64f_A53)(const double* pSrc, double* pDst, int32_t len) { return vyr::runX87LogPipeline<Atanh>(pSrc, pDst, len); }

const double (*vyr::hyptab::logRecords_64f_Acosh(int bits))[3] {
    return bits == 53 ? kAcoshTable.rec : vyr::hyptab::logRecords_64f_Acosh2650(bits);
}
const double (*vyr::hyptab::logRecords_64f_Asinh53())[3] { return kAsinhTable.rec; }
const double (*vyr::hyptab::logRecords_64f_Atanh53())[3] { return kAtanhTable.rec; }
