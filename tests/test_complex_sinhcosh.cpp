// Complex Sinh and Cosh of singles and doubles and the extended hyperbolic
// primitives under them: accuracy against MPC and MPFR, the C99 special
// values with their signs, the overflow threshold, the flags, and the thin
// entry frame (checks, x87 control word, MXCSR rounding of the narrowing,
// in place and overlapping arrays, identical accuracy names).
#include <math.h>
#include <mpc.h>

#include <vector>

#include "support/cx_elem_check.h"
#include "support/vyrtest.h"

using namespace vyrtest;

namespace vyr {
// Exercises complex sinh and cosh from the inside out. The extended primitives are called directly
// and measured against 320-bit references, then the public entries are checked for accuracy,
// special values, exception flags and their handling of arguments and arrays. The double ranges
// are built once, while bit patterns serve as expected values wherever the sign of a zero or
// infinity counts. Flags and control words outlive a call, so the tests clear flags before the
// call they judge and put back a changed control word before they go on.
Vyr64fc cplxSinh(Vyr64fc z);
Vyr64fc cplxCosh(Vyr64fc z);
// Both results come back through pointers. The boundary test passes one address for both and
// expects to read the cosh there, so the sinh has to be stored first. The tests call this joint
// form only for |x| < 2048.
void extSinhCosh(long double x, long double* sh, long double* ch);
long double extSinh(long double x);
long double extCosh(long double x);
}  // namespace vyr

namespace {

// x and y take different seeds, here seed and seed + 7, so the two coordinates are not drawn from
// the same sequence; seed 1 gives y seed 8.
std::vector<Vyr64fc> box(double xlo, double xhi, double ylo, double yhi, size_t n, uint64_t seed) {
    return grid(U(xlo, xhi, n, seed), U(ylo, yhi, n, seed + 7));
}

// The table is a local static, built on the first call and returned by reference, so the large
// sample arrays exist once. Neighbouring ranges split near 0.5 and 26.2, close to two of the
// limits in the boundary test below. The range up to 712 runs past 710.48, where sinh x and cosh x
// exceed the largest double and a part stays finite only if its cosine or sine is small enough.
const std::vector<std::pair<const char*, std::vector<Vyr64fc>>>& ranges64() {
    static const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> r = {
        {"|x| < 0.5, |y| < 4", box(-0.5, 0.5, -4, 4, 60000, 1)},
        {"tiny and small |x|", grid(bothSigns(sampleBits(1e-310, 0.5, 30000, 2)), U(-10, 10, 60000, 3))},
        {"0.5 <= |x| < 26.2", grid(bothSigns(U(0.5, 26.2, 30000, 4)), U(-7, 7, 60000, 5))},
        {"26 <= |x| < 712", grid(bothSigns(U(26, 712, 30000, 6)), U(-7, 7, 60000, 7))},
        {"large |y|", grid(U(-20, 20, 40000, 8), bothSigns(sampleBits(1e5, 1.7e308, 20000, 9)))},
        {"tiny |y|", grid(U(-20, 20, 40000, 10), bothSigns(sampleBits(4.9e-324, 1e-5, 20000, 11)))},
    };
    return r;
}

TEST(CsinhcoshAccuracy, Doubles) {
    for (const auto& rg : ranges64()) {
        const PartErr s = measure<double>(vyrsSinh_64fc_A53, mpc_sinh, rg.second);
        const PartErr c = measure<double>(vyrsCosh_64fc_A53, mpc_cosh, rg.second);
        std::cout << rg.first << ": sinh " << s.ulp << " ulp at (" << s.re << ", " << s.im << "), cosh " << c.ulp
                  << " ulp at (" << c.re << ", " << c.im << ")\n";
        // The reported figure is the worst over the range, so one bad point is enough to fail it;
        // the line printed above names that point.
        EXPECT_LE(s.ulp, 0.502) << rg.first;
        EXPECT_LE(c.ulp, 0.502) << rg.first;
    }
}

TEST(CsinhcoshAccuracy, Singles) {
    // 1e-40 lies below the smallest normal single, about 1.18e-38, so the last range includes
    // subnormal inputs and results. |x| < 90 goes just past 89.4, where cosh x leaves the range of
    // a single.
    const std::vector<std::pair<const char*, std::vector<Vyr64fc>>> rs = {
        {"|x| < 2, |y| < 4", box(-2, 2, -4, 4, 60000, 21)},
        {"|x| < 90, |y| < 1e4", box(-90, 90, -1e4, 1e4, 60000, 22)},
        {"small |x|", grid(bothSigns(sampleBits(1e-40, 0.5, 30000, 23)), U(-10, 10, 60000, 24))},
    };
    for (const auto& rg : rs) {
        const PartErr s = measure<float>(vyrsSinh_32fc_A11, mpc_sinh, rg.second);
        const PartErr c = measure<float>(vyrsCosh_32fc_A24, mpc_cosh, rg.second);
        std::cout << rg.first << " (single): sinh " << s.ulp << " ulp, cosh " << c.ulp << " ulp\n";
        EXPECT_LE(s.ulp, 0.5001) << rg.first;
        EXPECT_LE(c.ulp, 0.5001) << rg.first;
    }
}

// Extended results against MPFR, in ulps of the 64-bit significand (ulp80).
TEST(ExtHyperbolic, AgainstMpfrEveryRange) {
    // The primitives are called without the entry frame that sets 64-bit precision for them, so
    // the test has to set it up before the first call.
    X87Extended x87;
    const std::vector<double> xs = bothSigns(sampleBits(1e-30, 26.1, 40000, 31)) +
                                   bothSigns(U(26.2, 2047.9, 4000, 32)) +
                                   U(2048, 11356, 4000, 33);
    mpfr_t a, s, c;
    // The list ends with a null of pointer type, because a plain 0 would be passed as an int in a
    // variadic call.
    mpfr_inits2(320, a, s, c, (mpfr_ptr)0);
    double wSh = 0, wCh = 0, wJs = 0, wJc = 0;
    for (double x : xs) {
        // Each x is a double, so it enters both the 320-bit reference and the extended argument
        // without rounding.
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_sinh_cosh(s, c, a, MPFR_RNDN);
        wSh = std::max(wSh, ulp80(vyr::extSinh(x), s));
        wCh = std::max(wCh, ulp80(vyr::extCosh(x), c));
        // Larger x go through the two separate functions only; the joint form is measured below
        // 2048.
        if (fabs(x) < 2048) {
            long double sh, ch;
            vyr::extSinhCosh(x, &sh, &ch);
            wJs = std::max(wJs, ulp80(sh, s));
            wJc = std::max(wJc, ulp80(ch, c));
        }
    }
    mpfr_clears(a, s, c, (mpfr_ptr)0);
    std::cout << "extSinh " << wSh << ", extCosh " << wCh << ", extSinhCosh " << wJs << " / " << wJc
              << " ulp of 64 bits\n";
    // Far below the 2^11 ulps of 64 bits that one rounding to double spends.
    EXPECT_LE(wSh, 4.0);
    // Four units of a 64-bit significand are 4 / 2048, about 0.002 ulp of a double, which is as
    // large as the margin above 0.5 in the double accuracy bound.
    EXPECT_LE(wCh, 4.0);
    EXPECT_LE(wJs, 4.0);
    EXPECT_LE(wJc, 4.0);
}

TEST(ExtHyperbolic, ZerosLimitsSymmetryAndBoundaries) {
    X87Extended x87;
    // The sign and exponent word is read because -0 == +0 would hide a lost sign.
    EXPECT_EQ(seOf(vyr::extSinh(-0.0L)), 0x8000);
    EXPECT_TRUE(vyr::extCosh(-0.0L) == 1.0L && vyr::extCosh(0.0L) == 1.0L);
    // Xmax gives a finite result near the top of the range, the next number infinity.
    const long double xmax = ld(0x400C, 0xB174DDC031AEC0E9ull), next = ld(0x400C, 0xB174DDC031AEC0EAull);
    // 0x7FFE is the largest exponent of a finite extended number, and infinity has 0x7FFF. The
    // mask drops the sign, which the next check includes: 0xFFFE is the same exponent with the
    // sign set.
    EXPECT_EQ(seOf(vyr::extCosh(xmax)) & 0x7FFF, 0x7FFE);
    EXPECT_EQ(seOf(vyr::extSinh(-xmax)), 0xFFFE);
    // Exception flags are sticky, so they are cleared here to make sure that the overflow read
    // below comes from this one call.
    clearX87Flags();
    const long double inf = vyr::extCosh(next);
    EXPECT_TRUE(isinf(inf) && inf > 0);
    EXPECT_TRUE(x87sw() & 0x08) << "overflow";
    EXPECT_TRUE(isinf(vyr::extSinh(-next)) && vyr::extSinh(-next) < 0);
    // Infinities and NaNs.
    EXPECT_TRUE(vyr::extSinh(-INFINITY) == -INFINITY && vyr::extCosh(-INFINITY) == INFINITY);
    EXPECT_TRUE(isnan(vyr::extSinh(NAN)) && isnan(vyr::extCosh(NAN)));
    // Each range boundary, both sides, and the symmetries bit for bit.
    const double bounds[] = {0x1p-75, 0x1p-18, 0x1p-17, 0x1p-11, 0x1p-10, 0x1p-5, 0.5, 26.166015625, 2047.0};
    mpfr_t a, s, c;
    mpfr_inits2(320, a, s, c, (mpfr_ptr)0);
    for (double b : bounds)
        for (long double x : {(long double)b, nextafterl(b, 0), nextafterl(b, 1e9L)}) {
            // The neighbours of b are one 64-bit unit away and are not doubles, so the reference
            // has to take them as long double; going through double would turn all three points
            // into b.
            mpfr_set_ld(a, x, MPFR_RNDN);
            mpfr_sinh_cosh(s, c, a, MPFR_RNDN);
            long double sh, ch;
            vyr::extSinhCosh(x, &sh, &ch);
            EXPECT_LE(ulp80(sh, s), 4.0) << double(x);
            EXPECT_LE(ulp80(ch, c), 4.0) << double(x);
            EXPECT_LE(ulp80(vyr::extSinh(x), s), 4.0) << double(x);
            EXPECT_LE(ulp80(vyr::extCosh(x), c), 4.0) << double(x);
            // Sinh is odd and cosh is even, and both must hold exactly, not just within the error
            // bound.
            EXPECT_EQ(vyr::extSinh(-x), -vyr::extSinh(x)) << double(x);
            EXPECT_EQ(vyr::extCosh(-x), vyr::extCosh(x)) << double(x);
            long double shn, chn;
            vyr::extSinhCosh(-x, &shn, &chn);
            EXPECT_TRUE(shn == -sh && chn == ch) << double(x);
        }
    mpfr_clears(a, s, c, (mpfr_ptr)0);
    // One location for both outputs keeps the cosine.
    long double both;
    vyr::extSinhCosh(1.5L, &both, &both);
    // Equality also requires the joint and the separate cosh to agree exactly at 1.5.
    EXPECT_EQ(both, vyr::extCosh(1.5L));
}

// One input with the expected bits of both functions. Patterns are used instead of doubles so that
// the sign of a zero can be demanded and a NaN can serve as a wildcard.
struct CCase {
    double x, y;
    uint64_t sre, sim;  // sinh
    uint64_t cre, cim;  // cosh
};
// Sign of zero / infinity matters; a NaN is matched as any NaN.
bool sameBits(double got, uint64_t want) {
    // The expected pattern decides the kind of comparison: if it is a NaN, any NaN passes,
    // whatever its sign or payload; otherwise a single differing bit fails.
    if (isnan(f64(want))) return isnan(got);
    return bits(got) == want;
}

// PI_ is the pattern of positive infinity, not the number pi.
constexpr uint64_t P0 = 0, N0 = 0x8000000000000000ull, PI_ = 0x7FF0000000000000ull, NI = 0xFFF0000000000000ull,
                   NA = 0x7FF8000000000000ull, ONE = 0x3FF0000000000000ull;

TEST(CsinhcoshSpecial, C99Values) {
    const double inf = INFINITY, nan = NAN;
    // With x = 0, cosh x is 1 and the parts reduce to cos y and sin y. The expected bits come from
    // the C library, so both sides must round alike at 1 and 2.
    const uint64_t c1 = bits(cos(1.0)), s1 = bits(sin(1.0)), c2 = bits(cos(2.0)), s2 = bits(sin(2.0));
    // Zeros carry the sign of their factors: sinh(0 + 2i) has real part 0 times cos 2, and cos 2 <
    // 0 makes it -0. From |x| = 2048 on, cosh x is about 1e889, so even the smallest nonzero sin
    // y, 4.9e-324, gives an overflow. That is why 3000 with y = -1e-310 expects infinities.
    const std::vector<CCase> cases = {
        {+0.0, +0.0, P0, P0, ONE, P0},
        {-0.0, +0.0, N0, P0, ONE, N0},
        {+0.0, -0.0, P0, N0, ONE, N0},
        {-0.0, -0.0, N0, N0, ONE, P0},
        {800, 0.0, PI_, P0, PI_, P0},
        {-800, -0.0, NI, N0, PI_, P0},
        {nan, 0.0, NA, P0, NA, P0},
        {nan, -0.0, NA, N0, NA, N0},
        {+0.0, 1.0, P0, s1, c1, P0},
        {-0.0, 1.0, N0, s1, c1, N0},
        {+0.0, 2.0, N0, s2, c2, P0},
        {+0.0, 5e-324, P0, bits(5e-324), ONE, P0},
        {-0.0, -5e-324, N0, bits(-5e-324), ONE, P0},
        {+0.0, inf, P0, NA, NA, P0},
        {+0.0, -inf, P0, NA, NA, N0},
        {-0.0, inf, N0, NA, NA, N0},
        {+0.0, nan, P0, NA, NA, N0},
        {-0.0, nan, N0, NA, NA, P0},
        {1.0, inf, NA, NA, NA, NA},
        {-1.0, nan, NA, NA, NA, NA},
        {inf, 0.5, PI_, PI_, PI_, PI_},
        {-inf, 0.5, NI, PI_, PI_, NI},
        {inf, -0.5, PI_, NI, PI_, NI},
        {inf, 2.0, NI, PI_, NI, PI_},   // cos 2 < 0, sin 2 > 0
        {-inf, 2.0, PI_, PI_, NI, NI},
        {inf, 4.0, NI, NI, NI, NI},     // cos 4 < 0, sin 4 < 0
        {inf, inf, PI_, NA, PI_, NA},
        {-inf, nan, NI, NA, PI_, NA},
        {nan, 1.0, NA, NA, NA, NA},
        {nan, inf, NA, NA, NA, NA},
        {2048, 1.0, PI_, PI_, PI_, PI_},
        {-2048, 1.0, NI, PI_, PI_, NI},
        {3000, -1e-310, PI_, NI, PI_, NI},
        {-3000, 2.0, PI_, PI_, NI, NI},
    };
    std::vector<Vyr64fc> in;
    for (const CCase& c : cases) in.push_back({c.x, c.y});
    std::vector<Vyr64fc> s(in.size()), co(in.size());
    ASSERT_EQ(vyrsSinh_64fc_A26(in.data(), s.data(), int32_t(in.size())), vyrOk);
    ASSERT_EQ(vyrsCosh_64fc_A50(in.data(), co.data(), int32_t(in.size())), vyrOk);
    for (size_t i = 0; i < cases.size(); ++i) {
        const CCase& c = cases[i];
        EXPECT_TRUE(sameBits(s[i].re, c.sre) && sameBits(s[i].im, c.sim))
            << "sinh(" << hex(c.x) << ", " << hex(c.y) << ") = (" << hex(s[i].re) << ", " << hex(s[i].im) << ")";
        EXPECT_TRUE(sameBits(co[i].re, c.cre) && sameBits(co[i].im, c.cim))
            << "cosh(" << hex(c.x) << ", " << hex(c.y) << ") = (" << hex(co[i].re) << ", " << hex(co[i].im) << ")";
    }
}

TEST(CsinhcoshSpecial, Flags) {
    struct F {
        // Bits in must have to be raised and bits in mustNot have to stay clear; a flag named in
        // neither is not judged.
        double x, y;
        bool cosh;
        uint32_t must, mustNot;
    };
    const uint32_t OE = 0x08, UE = 0x10, IE = 0x01;
    // At 710.5 the cosh is about 1.84e308, above the largest double. The cosine of the double next
    // to pi/2 is about 6e-17 and brings the real part back to about 1e292, while the sine is
    // practically 1 and leaves the imaginary part too large.
    const std::vector<F> cases = {
        {2048, 1.0, true, OE, IE},                // DBL_MAX * DBL_MAX
        {710.5, 1.5707963267948966, true, 0, IE},  // real part finite, imaginary overflows in the rounding
        {1e-310, 1e-10, false, UE, IE},            // subnormal real part
        {1e-300, 1e-10, false, 0, UE | IE},
        {0.0, INFINITY, true, IE, 0},
        {1.0, INFINITY, false, IE, 0},
        {0.0, 1.0, true, 0x20, IE},                // DBL_MAX - DBL_MIN: inexact
    };
    for (const F& f : cases) {
        const Vyr64fc z = {f.x, f.y};
        Vyr64fc r;
        clearMxcsrFlags();
        clearX87Flags();
        ASSERT_EQ((f.cosh ? vyrsCosh_64fc_A53 : vyrsSinh_64fc_A53)(&z, &r, 1), vyrOk);
        // The work may raise flags in the x87 or in the SSE unit, so both are joined. The six
        // exception flags sit at the same low bits in each, and 0x3F drops the rest of the x87
        // status word.
        const uint32_t fl = mxcsrFlags() | (x87sw() & 0x3F);
        EXPECT_EQ(fl & f.must, f.must) << f.x << " " << f.y << " flags " << fl;
        EXPECT_EQ(fl & f.mustNot, 0u) << f.x << " " << f.y << " flags " << fl;
        if (f.x == 710.5) {
            EXPECT_TRUE(isfinite(r.re) && r.re > 0 && isinf(r.im));
        }
        if (f.x == 1e-310) EXPECT_EQ(fpclassify(r.re), FP_SUBNORMAL);
    }
    // Leaves no raised flag behind for later tests.
    clearMxcsrFlags();
}

TEST(CsinhcoshFrame, ChecksGuardsAndArrays) {
    Vyr64fc d64[4];
    Vyr32fc d32[4];
    const Vyr64fc s64[4] = {{0.5, 1}, {1, -2}, {-3, 0.25}, {20, 7}};
    const Vyr32fc s32[4] = {{0.5f, 1}, {1, -2}, {-3, 0.25f}, {20, 7}};
    for (CxFn64 f : {vyrsSinh_64fc_A26, vyrsCosh_64fc_A53}) {
        EXPECT_EQ(f(nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(f(s64, d64, -1), vyrErrBadLength);
        EXPECT_EQ(f(nullptr, d64, 1), vyrErrNullPointer);
        d64[0] = {7, 7};
        EXPECT_EQ(f(s64, nullptr, 1), vyrErrNullPointer);
    }
    for (CxFn32 f : {vyrsSinh_32fc_A21, vyrsCosh_32fc_A11}) {
        EXPECT_EQ(f(s32, d32, 0), vyrErrBadLength);
        // A marker value: after the rejected calls it must still be there, which shows that an
        // argument error writes nothing to the destination.
        d32[0] = {7, 7};
        EXPECT_EQ(f(s32, nullptr, 4), vyrErrNullPointer);
        EXPECT_EQ(f(nullptr, d32, 4), vyrErrNullPointer);
        EXPECT_EQ(d32[0].re, 7.0f);
    }
    // Three names of a type compute the same bits.
    const std::vector<Vyr64fc> z = box(-30, 30, -100, 100, 2000, 41);
    for (auto group : {std::vector<CxFn64>{vyrsSinh_64fc_A26, vyrsSinh_64fc_A50, vyrsSinh_64fc_A53},
                       std::vector<CxFn64>{vyrsCosh_64fc_A26, vyrsCosh_64fc_A50, vyrsCosh_64fc_A53}})
        expectNamesAgree(group, z);
    std::vector<Vyr32fc> z32(z.size());
    for (size_t i = 0; i < z.size(); ++i) z32[i] = {float(z[i].re), float(z[i].im)};
    for (auto group : {std::vector<CxFn32>{vyrsSinh_32fc_A11, vyrsSinh_32fc_A21, vyrsSinh_32fc_A24},
                       std::vector<CxFn32>{vyrsCosh_32fc_A11, vyrsCosh_32fc_A21, vyrsCosh_32fc_A24}}) {
        const std::vector<Vyr32fc> r0 = expectNamesAgree(group, z32);
        // In place gives the same; a destination one element ahead chains the results.
        std::vector<Vyr32fc> ip = z32;
        group[1](ip.data(), ip.data(), int32_t(ip.size()));
        EXPECT_EQ(memcmp(r0.data(), ip.data(), r0.size() * sizeof(Vyr32fc)), 0);
        Vyr32fc chain[4] = {{0.3f, 0.2f}, {0, 0}, {0, 0}, {0, 0}};
        // Each result is the input of the next element, so chain[3] is the function applied three
        // times to chain[0]. A kernel that loaded several elements before storing would compute
        // from the zeros instead; the loop below rebuilds the expected chain with calls of length
        // 1.
        group[2](chain, chain + 1, 3);
        Vyr32fc step = chain[0];
        for (int i = 1; i < 4; ++i) {
            Vyr32fc next;
            group[0](&step, &next, 1);
            EXPECT_EQ(memcmp(&next, &chain[i], sizeof next), 0) << i;
            step = next;
        }
    }
    // The caller's x87 word comes back; the kernel runs at 64 bits anyway.
    std::vector<Vyr64fc> ref(z.size()), got(z.size());
    vyrsCosh_64fc_A53(z.data(), ref.data(), int32_t(z.size()));
    const uint16_t cw = x87cw();
    // In order: 53-bit precision rounding to nearest, 53-bit rounding toward zero, and 64-bit
    // rounding to nearest. Results must equal ref in all three, so the caller's precision and
    // rounding may not reach the kernel.
    for (uint16_t mode : {uint16_t(0x027F), uint16_t(0x0E7F), uint16_t(0x037F)}) {
        setX87cw(mode);
        vyrsCosh_64fc_A53(z.data(), got.data(), int32_t(z.size()));
        EXPECT_EQ(x87cw(), mode);
        // Restored before the comparison, so the code that checks and prints runs in the original
        // mode.
        setX87cw(cw);
        EXPECT_EQ(memcmp(ref.data(), got.data(), ref.size() * sizeof(Vyr64fc)), 0) << std::hex << mode;
    }
    // Round toward zero in MXCSR truncates the narrowing of singles and
    // leaves the double results alone.
    std::vector<Vyr32fc> nearest(z.size()), trunc(z.size());
    vyrsSinh_32fc_A24(z32.data(), nearest.data(), int32_t(z.size()));
    const uint32_t csr = mxcsr();
    // 0x6000 covers both rounding control bits of MXCSR; with both set, rounding is toward zero.
    setMxcsr((csr & ~0x6000u) | 0x6000u);
    vyrsSinh_32fc_A24(z32.data(), trunc.data(), int32_t(z.size()));
    vyrsCosh_64fc_A53(z.data(), got.data(), int32_t(z.size()));
    // The mode goes back before the loop, whose casts to float and further calls should run under
    // normal rounding.
    setMxcsr(csr);
    EXPECT_EQ(memcmp(ref.data(), got.data(), ref.size() * sizeof(Vyr64fc)), 0);
    size_t differ = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        Vyr64fc w;
        // The reference starts from the single inputs widened again, not from z, because z32 holds
        // rounded values.
        const Vyr64fc in = {z32[i].re, z32[i].im};
        vyrsSinh_64fc_A53(&in, &w, 1);
        EXPECT_EQ(trunc[i].re, (float)w.re == 0 ? 0 : trunc[i].re);
        // Truncation cannot increase a magnitude, whereas rounding to nearest would exceed the
        // double value in about half of the parts.
        EXPECT_LE(fabs(trunc[i].re), fabs(w.re));
        EXPECT_LE(fabs(trunc[i].im), fabs(w.im));
        differ += memcmp(&trunc[i], &nearest[i], sizeof(Vyr32fc)) != 0;
    }
    // Each part should differ about half the time, so about three elements in four; a quarter is a
    // loose floor that still shows the mode took effect.
    EXPECT_GT(differ, z.size() / 4);
}

TEST(CsinhcoshFrame, SingleSubnormalResultRaisesUnderflow) {
    const Vyr32fc in[2] = {{1e-40f, 0.5f}, {0.0f, 0.0f}};
    Vyr32fc out[2];
    clearMxcsrFlags();
    ASSERT_EQ(vyrsSinh_32fc_A24(&in[0], &out[0], 1), vyrOk);
    // The real part is about 1e-40 times cos 0.5, or 8.8e-41, which a single can hold only as a
    // subnormal.
    EXPECT_EQ(fpclassify(out[0].re), FP_SUBNORMAL);
    EXPECT_TRUE(mxcsrFlags() & 0x10);
    clearMxcsrFlags();
    ASSERT_EQ(vyrsSinh_32fc_A24(&in[1], &out[1], 1), vyrOk);
    EXPECT_TRUE(out[1].re == 0 && out[1].im == 0);
    // An exact zero is no underflow, so the flag has to stay clear.
    EXPECT_FALSE(mxcsrFlags() & 0x10);
    // A part too large for a single narrows to infinity.
    const Vyr32fc big = {100.0f, 0.5f};
    Vyr32fc r;
    // cosh 100 is about 1.3e43, so both parts remain far above the largest single, 3.4e38, after
    // the factors cos 0.5 and sin 0.5, which are positive and fix the signs.
    vyrsCosh_32fc_A11(&big, &r, 1);
    EXPECT_TRUE(isinf(r.re) && isinf(r.im) && r.re > 0 && r.im > 0);
    clearMxcsrFlags();
}

// Every caller MXCSR mode: no finite value for an overflow (beyond 2048 the
// stand-in infinity), no lost result and no wrong sign (flushing and
// denormals-are-zero taken into account).
TEST(CsinhcoshModes, EveryCallerMode) {
    // Two single and two double names are run; A21 and A50 are covered by the name agreement in
    // the frame test.
    checkFamilyModes(ModeFamily{"sinh", mpc_sinh, false, hypLandmarks()}, "Sinh",
                     {vyrsSinh_32fc_A11, vyrsSinh_32fc_A24, vyrsSinh_64fc_A26, vyrsSinh_64fc_A53});
    checkFamilyModes(ModeFamily{"cosh", mpc_cosh, false, hypLandmarks()}, "Cosh",
                     {vyrsCosh_32fc_A11, vyrsCosh_32fc_A24, vyrsCosh_64fc_A26, vyrsCosh_64fc_A53});
}

}  // namespace
