// Inverse hyperbolic sine of singles: vyrsAsinh_32f_A11, _A21, _A24, on
// the guarded block frame.  Every variant works on a = |x| and ORs the sign
// bit of x into its result, so asinh(-x) is -asinh(x) bit for bit.  Nothing
// is ever reported.
//
//   A11  a <= 1.2: odd polynomial of degree 7; above: ln(a + sqrt(a^2 + 1))
//        with the square root from the reciprocal square-root estimate and
//        a quartic in the significand.  Flagged blocks (a >= 2^64 - 2^40,
//        infinities, NaN) take the slow path: ln 2a, or a itself.
//   A21  a^2 <= 1: odd polynomial of degree 13; above: the same logarithm
//        with a correctly rounded square root and a degree-8 polynomial.
//   A24  Blocks with every |x| in [4, Inf) by the float path of ln_a24.h;
//        any other block element by element through asinhSpecialElem_32f
//        (x itself below 2^-27, the double path up to 4).
#include "hyperbolic/hyp_tables.h"
#include "hyperbolic/ln_a24.h"
#include "hyperbolic/hyp_kernel.h"
#include "kernel/frame_guarded.h"

namespace vyr {
namespace asinh32 {

using hyp::bc;
using hyp::bci;
using hyp::Row32;
using hyp::row32;

// ------------------------------------------------------------ A11, A21
struct A11Table {
    Row32 c1, c2, c3;              // series
    Row32 g0, g1, g2, g3, g4;      // logarithm in powers of m
    Row32 ln2, bound, sign, mant, expo, one, half, branch;
};
alignas(64) const A11Table kA11Table = {
    row32(0xBE26F09F), row32(0x3D66E497), row32(0xBC43529D),  // -0.163027272, 0.056370344, -0.011921552
    row32(0xBFE83DE8), row32(0x40420A5E), row32(0xBFD8E6F1),  // -1.81438923, 3.03188276, -1.69454777
    row32(0x3F0D2861), row32(0xBD984132),                     // 0.551397383, -0.0743431002
    row32(0x3F317218),                                        // ln 2
    row32(0x5F7FFFFF),                                        // 2^64 - 2^40
    row32(0x80000000), row32(0x007FFFFF), row32(0x7F800000), row32(0x3F800000), row32(0x3F000000),
    row32(0x3F99999A),                                        // 1.2
};

struct A21Table {
    Row32 b1, b2, b3, b4, b5, b6;            // series
    Row32 d1, d2, d3, d4, d5, d6, d7, d8;    // logarithm in powers of f = m - 1
    Row32 ln2, bound, sign, mant, expo, one;
};
alignas(64) const A21Table kA21Table = {
    row32(0xBE2AA775), row32(0x3D9913EF), row32(0xBD2F6A55),  // -0.166654423, 0.0747450516, -0.0428260155
    row32(0x3CC55BF8), row32(0xBC249944), row32(0x3B073C0B),  // 0.0240917057, -0.010046307, 0.00206351536
    row32(0x3F7FFFFD), row32(0xBEFFFC6F), row32(0x3EAA5BDF),  // 0.999999821, -0.49997279, 0.332732171
    row32(0xBE7AAE38), row32(0x3E353C09), row32(0xBDDB04BE),  // -0.244805217, 0.176986828, -0.106942639
    row32(0x3D323945), row32(0xBC09035D),                     // 0.0435116477, -0.00836261827
    row32(0x3F317218), row32(0x5F7FFFFF), row32(0x80000000), row32(0x007FFFFF), row32(0x7F800000),
    row32(0x3F800000),
};

template <class Tab>
VYR_INLINE F32x8 exponentOf(const Tab& T, I32x8 b) {  // as a single, for b >= bits(1)
    return toF32(shiftRightLogical<23>((b & bci(T.expo)) - bci(T.one)));
}
template <class Tab>
VYR_INLINE F32x8 significandOf(const Tab& T, I32x8 b) {  // in [1, 2)
    return fromBits((b & bci(T.mant)) | bci(T.one));
}

struct AsinhA11 : hyp::SlowPathKernel<float, A11Table, true> {

    __attribute__((noinline)) static const Table* tableAccessor() { return &kA11Table; }

    VYR_INLINE static F32x8 logPoly(const Table& T, F32x8 m) {
        return (((bc(T.g4) * m + bc(T.g3)) * m + bc(T.g2)) * m + bc(T.g1)) * m + bc(T.g0);
    }

    VYR_INLINE static uint32_t fast(const Table& T, F32x8 x, F32x8& r) {
        const F32x8 s = x & bc(T.sign);
        const F32x8 a0 = x ^ s;
        const uint32_t ok = moveMask(cmpLt(bits(a0), bci(T.bound)));
        // Lanes above the bound take slow()'s result in and out of the
        // tail; they compute on +0, where a^2 cannot overflow.
        const F32x8 a = andNot(fromBits(cmpGt(bits(a0), bci(T.bound))), a0);
        const F32x8 w = a * a;
        const F32x8 useLog = cmpLtOQ(bc(T.branch), a);
        // The series sees a only where its result is taken (+0 elsewhere,
        // where its powers of a can pass the largest float).
        const F32x8 as = andNot(useLog, a), ws = andNot(useLog, w);
        const F32x8 small = (((bc(T.c3) * ws + bc(T.c2)) * ws + bc(T.c1)) * ws) * as + as;
        const F32x8 t = w + bc(T.one);
        const F32x8 y = t * rsqrtEstimate(t) + a;  // sqrt(a^2 + 1) + a
        const F32x8 lg = logPoly(T, significandOf(T, bits(y))) + exponentOf(T, bits(y)) * bc(T.ln2);
        r = select(useLog, lg, small) | s;
        return ok ^ 0xFFu;
    }

    // ln 2a from a itself where a >= 2^64 - 2^40 (in the tail: above it,
    // with e + 1 from the exponent field directly); a itself for infinities
    // and NaN; then the sign.
    VYR_INLINE static void slow(const Table& T, F32x8 x, F32x8& r, uint32_t*, bool inTail = false) {
        const F32x8 s = x & bc(T.sign);
        const F32x8 a = x ^ s;
        const I32x8 ab = bits(a);
        const F32x8 m = significandOf(T, ab);
        F32x8 big, e1;
        if (!inTail) {
            big = fromBits(cmpLt(ab, bci(T.bound))) ^ fromBits(I32x8(-1));
            e1 = exponentOf(T, ab) + bc(T.one);
        } else {
            big = fromBits(cmpGt(ab, bci(T.bound)));
            e1 = toF32(shiftRightLogical<23>((ab & bci(T.expo)) - bci(T.half)));
        }
        r = select(big, logPoly(T, m) + e1 * bc(T.ln2), r);
        r = select(fromBits(cmpLt(ab, bci(T.expo))) ^ fromBits(I32x8(-1)), a, r);
        r = r | s;
    }
};

struct AsinhA21 : hyp::SlowPathKernel<float, A21Table, true> {

    __attribute__((noinline)) static const Table* tableAccessor() { return &kA21Table; }

    // f (d-polynomial of f), the logarithm of 1 + f.
    VYR_INLINE static F32x8 log1pPoly(const Table& T, F32x8 f) {
        F32x8 p = bc(T.d8) * f + bc(T.d7);
        p = p * f + bc(T.d6);
        p = p * f + bc(T.d5);
        p = p * f + bc(T.d4);
        p = p * f + bc(T.d3);
        p = p * f + bc(T.d2);
        p = p * f + bc(T.d1);
        return p * f;
    }

    VYR_INLINE static uint32_t fast(const Table& T, F32x8 x0, F32x8& r) {
        const F32x8 s = x0 & bc(T.sign);
        const F32x8 a0 = x0 ^ s;
        const uint32_t ok = moveMask(cmpLt(bits(a0), bci(T.bound)));
        // Lanes above the bound take slow()'s result; they compute on +0,
        // where x^2 cannot overflow.
        const F32x8 above = fromBits(cmpGt(bits(a0), bci(T.bound)));
        const F32x8 x = andNot(above, x0), a = andNot(above, a0);
        const F32x8 w = x * x;
        const F32x8 useLog = fromBits(cmpGt(bits(w), bci(T.one)));
        // The series sees x only where its result is taken (+0 elsewhere,
        // where its powers of x^2 can pass the largest float).
        const F32x8 as = andNot(useLog, a), ws = andNot(useLog, w);
        F32x8 sp = bc(T.b6) * ws + bc(T.b5);
        sp = sp * ws + bc(T.b4);
        sp = sp * ws + bc(T.b3);
        sp = sp * ws + bc(T.b2);
        sp = sp * ws + bc(T.b1);
        const F32x8 small = (sp * ws) * as + as;
        const F32x8 y = sqrt(w + bc(T.one)) + a;
        const I32x8 yb = bits(y);
        const F32x8 f = significandOf(T, yb) - bc(T.one);
        const F32x8 lg = log1pPoly(T, f) + exponentOf(T, yb) * bc(T.ln2);
        r = select(useLog, lg, small) | s;
        return ok ^ 0xFFu;
    }

    VYR_INLINE static void slow(const Table& T, F32x8 x, F32x8& r, uint32_t*, bool = false) {
        const F32x8 s = x & bc(T.sign);
        const F32x8 a = x ^ s;
        const I32x8 ab = bits(a);
        const F32x8 f = significandOf(T, ab) - bc(T.one);
        const F32x8 e1 = exponentOf(T, ab) + bc(T.one);
        const F32x8 notBelowBound = fromBits(cmpLt(ab, bci(T.bound))) ^ fromBits(I32x8(-1));
        r = select(notBelowBound, log1pPoly(T, f) + e1 * bc(T.ln2), r);
        r = select(fromBits(cmpLt(ab, bci(T.expo))) ^ fromBits(I32x8(-1)), a, r);
        r = r | s;
    }
};

// ------------------------------------------------------------ A24
alignas(64) const lna24::Table kA24Table = VYR_HYP_LNA24_TABLE;

struct AsinhA24 : hyp::UnaryKernel<float, lna24::Table, GuardedShape::ElementRoutine> {

    __attribute__((noinline)) static const Table* tableAccessor() { return &kA24Table; }

    // Every lane with |x| in [4, Inf).
    VYR_INLINE static bool rangeOk(const Table& T, F32x8 x) {
        const I32x8 ab = bits(x) & bci(T.magMask);
        const I32x8 in = cmpGt(ab, bci(T.rangeLo) - I32x8(1)) & cmpLt(ab, bci(T.rangeHi));
        return moveMask(in) == 0xFFu;
    }

    VYR_INLINE static F32x8 fast(const Table& T, F32x8 x) {
        const F32x8 s = x & bc(T.signMask);
        const F32x8 a = x ^ s;
        const F32x8 y = a + sqrt(a * a + bc(T.one));
        return lna24::floatPath(T, a, y) | s;
    }

    // asinhSpecialElem_32f
    static void elem(const Table& T, Call<AsinhA24>& c, int32_t i) {
        const float x = c.src[0][i];
        const uint32_t b = bitsOf(x), a = b & 0x7FFFFFFFu, s = b & 0x80000000u;
        if (a < 0x32000000u || a >= 0x7F800000u) {
            c.dst[0][i] = x;  // tiny: asinh x rounds to x; infinities and NaN as they are
        } else if (a <= 0x40800000u) {
            const double A = double(f32bits(a));
            const double W = A + hyp::sqrtd(A * A + 1.0);
            c.dst[0][i] = f32bits(bitsOf(lna24::doublePath(T, W)) | s);
        } else {
            c.dst[0][i] = hyp::lane0(fast(T, F32x8(x)));
        }
    }
};

}  // namespace asinh32
}  // namespace vyr

using namespace vyr::asinh32;

VYR_IMPL(Asinh_32f_A11)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AsinhA11>(pSrc, pDst, len); }
VYR_IMPL(Asinh_32f_A21)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AsinhA21>(pSrc, pDst, len); }
VYR_IMPL(Asinh_32f_A24)(const float* pSrc, float* pDst, int32_t len) { return vyr::runGuarded<AsinhA24>(pSrc, pDst, len); }

const double (*vyr::hyptab::lnCubicTable_32f_Asinh())[4] { return vyr::asinh32::kA24Table.cubic; }
