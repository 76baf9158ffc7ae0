// Complex products Mul and MulByConj, single and double precision:
// accuracy against MPC, the special values of each level's formula (NaNs
// as the processor gives them), the traversals (peel, blocks, tails),
// in-place calls, the mode guards, and the paths of the high-accuracy
// double products (pair screen, element classification, extended path).
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace {

template <class C>
using Fn = VyrStatus (*)(const C*, const C*, C*, int32_t);

template <class C>
struct Named {
    const char* name;
    Fn<C> fn;
    bool conj;
};
const Named<Vyr32fc> kMul32[] = {
    {"Mul A11", vyrsMul_32fc_A11, false}, {"Mul A21", vyrsMul_32fc_A21, false}, {"Mul A24", vyrsMul_32fc_A24, false},
    {"MulByConj A11", vyrsMulByConj_32fc_A11, true}, {"MulByConj A21", vyrsMulByConj_32fc_A21, true},
    {"MulByConj A24", vyrsMulByConj_32fc_A24, true}};
const Named<Vyr64fc> kMul64[] = {
    {"Mul A26", vyrsMul_64fc_A26, false}, {"Mul A50", vyrsMul_64fc_A50, false}, {"Mul A53", vyrsMul_64fc_A53, false},
    {"MulByConj A26", vyrsMulByConj_64fc_A26, true}, {"MulByConj A50", vyrsMulByConj_64fc_A50, true},
    {"MulByConj A53", vyrsMulByConj_64fc_A53, true}};

template <class T>
bool matches(T got, T want) {  // the same bits (a want of any NaN accepts any NaN)
    return want != want && bits(want) == bits(std::numeric_limits<T>::quiet_NaN()) ? got != got : sameBits(got, want);
}

// ------------------------------------------------------------ accuracy
template <class C>
void checkAccuracy(const Named<C>& v, const char* set, const std::vector<C>& a, const std::vector<C>& b,
                   double partBound, double normBound) {
    // Per part in ulps of the part, and normwise in ulps of the larger part;
    // elements with a part beyond the range are left out.
    const ComplexUlpReport e = measureComplexBinary(evaluateOk(v.fn, a, b), a, b, mpc_mul, "x", v.conj);
    printf("  %-14s %-10s worst %.3f ulp per part, %.3f ulp normwise\n", v.name, set, e.partUlp, e.normUlp);
    EXPECT_LE(e.partUlp, partBound) << v.name << " " << set << ": " << e.worstPart;
    EXPECT_LE(e.normUlp, normBound) << v.name << " " << set << ": " << e.worstNorm;
}

TEST(ComplexMul, ArgumentChecks) {
    Vyr32fc f[1] = {{1, 2}}, fd[1] = {{7, 7}};
    Vyr64fc d[1] = {{1, 2}}, dd[1] = {{7, 7}};
    const uint32_t csr = mxcsr();
    const uint16_t cw = x87cw();
    for (const auto& v : kMul32) {
        EXPECT_EQ(v.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(v.fn(nullptr, nullptr, nullptr, -1), vyrErrBadLength);
        EXPECT_EQ(v.fn(f, nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(v.fn(nullptr, f, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(v.fn(f, f, nullptr, 1), vyrErrNullPointer);
    }
    for (const auto& v : kMul64) {
        EXPECT_EQ(v.fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(v.fn(d, nullptr, dd, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(mxcsr(), csr);
    EXPECT_EQ(x87cw(), cw);
    EXPECT_EQ(fd[0].re, 7.0f);
    EXPECT_EQ(dd[0].re, 7.0);
}

// A11 and A26 are the plain formula: normwise within an ulp or two, the
// parts not individually (they cancel).  A21 and A24 round each part twice;
// A50 and A53 keep each part but where the two products nearly cancel.
TEST(ComplexMul, Accuracy) {
    const auto a = sampleComplexBits<Vyr32fc>(0x1p-30f, 0x1p30f, 60000, 1), b = sampleComplexBits<Vyr32fc>(0x1p-30f, 0x1p30f, 60000, 3);
    const auto c = sampleComplexBits<Vyr32fc>(0.5f, 2.0f, 60000, 5), d = sampleComplexBits<Vyr32fc>(0.5f, 2.0f, 60000, 7);
    for (const auto& v : kMul32) {
        const bool plain = strstr(v.name, "A11") != nullptr;
        checkAccuracy(v, "wide", a, b, plain ? INFINITY : 1, plain ? 2 : 1);
        checkAccuracy(v, "near one", c, d, plain ? INFINITY : 1, plain ? 2 : 1);
    }
    const auto x = sampleComplexBits<Vyr64fc>(0x1p-480, 0x1p500, 60000, 11), y = sampleComplexBits<Vyr64fc>(0x1p-480, 0x1p500, 60000, 13);
    const auto z = sampleComplexBits<Vyr64fc>(0.5, 2.0, 60000, 15), w = sampleComplexBits<Vyr64fc>(0.5, 2.0, 60000, 17);
    const auto u = sampleComplexBits<Vyr64fc>(f64(1), f64(0x7FEFFFFFFFFFFFFFull), 30000, 19),
               t = sampleComplexBits<Vyr64fc>(0x1p-600, 0x1p600, 30000, 21);
    for (const auto& v : kMul64) {
        const bool plain = strstr(v.name, "A26") != nullptr;
        checkAccuracy(v, "wide", x, y, plain ? INFINITY : 1, plain ? 2 : 1);
        checkAccuracy(v, "near one", z, w, plain ? INFINITY : 1, plain ? 2 : 1);
        if (!plain) checkAccuracy(v, "full range", u, t, 1, 1);
    }
}

// The two accuracy names of each operation give the same bits.
TEST(ComplexMul, SameComputationPairs) {
    const auto a = sampleComplexBits<Vyr32fc>(f32(1), f32(0x7F7FFFFF), 20000, 31), b = sampleComplexBits<Vyr32fc>(f32(1), f32(0x7F7FFFFF), 20000, 33);
    for (int k : {1, 4}) {
        const auto r1 = evaluateOk(kMul32[k].fn, a, b), r2 = evaluateOk(kMul32[k + 1].fn, a, b);
        for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(sameBits(r1[i], r2[i])) << kMul32[k].name << " " << i;
    }
    auto x = sampleComplexBits<Vyr64fc>(f64(1), f64(0x7FEFFFFFFFFFFFFFull), 20000, 35), y = sampleComplexBits<Vyr64fc>(0x1p-600, 0x1p600, 20000, 37);
    x[5] = {0, INFINITY};
    for (int k : {1, 4}) {
        const auto r1 = evaluateOk(kMul64[k].fn, x, y), r2 = evaluateOk(kMul64[k + 1].fn, x, y);
        for (size_t i = 0; i < x.size(); ++i) ASSERT_TRUE(sameBits(r1[i], r2[i])) << kMul64[k].name << " " << i;
    }
}

// ------------------------------------------------------------ cases
template <class C>
struct Case {
    C a, b, mul, conj;  // expected a x b and a x conj(b)
};
// A want of these bits is not checked.
template <class T>
T unchecked() { return sizeof(T) == 4 ? T(f32(0x7F80DEAD)) : T(f64(0x7FF0DEADDEADDEADull)); }

// Each case alone, inside blocks of ordinary elements, at an odd position
// and in the tail; Mul and MulByConj of the given levels.
template <class C, size_t N>
void checkCases(const Named<C> (&fns)[N], const char* level, const std::vector<Case<C>>& cases) {
    using T = typename PartOf<C>::T;
    for (const auto& v : fns) {
        if (!strstr(v.name, level)) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " (" + hex(c.a.re) + ", " + hex(c.a.im) + ") x (" + hex(c.b.re) +
                         ", " + hex(c.b.im) + ")");
            const C want = v.conj ? c.conj : c.mul;
            if (sameBits(want.re, unchecked<T>())) continue;
            std::vector<C> a(21, C{T(1), T(2)}), b(21, C{T(3), T(-1)});
            for (size_t i : {size_t(0), size_t(9), size_t(13), size_t(20)}) {
                a[i] = c.a;
                b[i] = c.b;
            }
            const std::vector<C> r = evaluateOk(v.fn, a, b);
            for (size_t i : {size_t(0), size_t(9), size_t(13), size_t(20)}) {
                EXPECT_TRUE(matches(r[i].re, want.re)) << i << " re " << hex(r[i].re) << " want " << hex(want.re);
                EXPECT_TRUE(matches(r[i].im, want.im)) << i << " im " << hex(r[i].im) << " want " << hex(want.im);
            }
        }
    }
}

TEST(ComplexMul, SingleA11) {
    const float x = 1 + 0x1p-12f, inf = INFINITY, dnan = f32(0xFFC00000);
    const float n1 = f32(0x7FC01111), n2 = f32(0xFFC02222), s = f32(0x7F800333);
    checkCases<Vyr32fc>(kMul32, "A11", {
        {{x, x}, {x, x}, {0, 2 + 0x1p-10f}, {2 + 0x1p-10f, 0}},  // x x rounded to 1 + 2^-11: no fused multiply-add
        {{inf, 0}, {1, 0}, {inf, dnan}, {inf, dnan}},
        {{n1, 0}, {n2, 0}, {n2, n2}, {n1, n2}},                  // products with pSrc2's factor first in Mul
        {{s, 1}, {1, 1}, {f32(0x7FC00333), f32(0x7FC00333)}, {f32(0x7FC00333), f32(0x7FC00333)}},
        {{1, 2}, {3, 4}, {-5, 10}, {11, 2}},
        {{0x1p-70f, 0}, {0x1p-70f, 0}, {0x1p-140f, 0}, {0x1p-140f, 0}},
    });
}

TEST(ComplexMul, SingleA21A24) {
    const float x = 1 + 0x1p-12f, inf = INFINITY, dnan = f32(0xFFC00000);
    const float n = f32(0x7FC01234), nn = f32(0xFFC01234), sn = f32(0x7F801234);
    for (const char* level : {"A21", "A24"})
        checkCases<Vyr32fc>(kMul32, level, {
            {{1, 2}, {3, 4}, {-5, 10}, {11, 2}},
            // Two roundings: x^2 + 2^-60 to double is x^2 = 1 + 2^-11 + 2^-24,
            // a tie that goes to the even single 1 + 2^-11.
            {{x, 0x1p-30f}, {x, 0x1p-30f}, {1 + 0x1p-11f, 2 * x * 0x1p-30f}, {1 + 0x1p-11f, 0}},
            {{x, 0x1p-30f}, {x, -0x1p-30f}, {1 + 0x1p-11f, 0}, {1 + 0x1p-11f, 2 * x * 0x1p-30f}},
            {{0x1p70f, 0x1p70f}, {0x1p70f, 0x1p70f}, {0, inf}, {inf, 0}},  // products cancel exactly in double
            {{0x1p-75f, 0x1p-75f}, {0x1p-75f, -0x1p-75f}, {0x1p-149f, 0}, {0, 0x1p-149f}},
            {{3, 4}, {3, 4}, {-7, 24}, {25, 0}},
            {{0x1p64f, 0}, {0x1p64f, 0}, {inf, 0}, {inf, 0}},
            {{-0.0f, -0.0f}, {1, 1}, {0, -0.0f}, {-0.0f, 0}},
            {{inf, 0}, {1, 0}, {inf, dnan}, {inf, dnan}},
            {{inf, 0}, {1, 1}, {inf, inf}, {inf, -inf}},
            {{inf, inf}, {1, 1}, {dnan, inf}, {inf, dnan}},
            // NaNs: the flipped part (ai in Mul, ar in MulByConj) passes its
            // NaN with the sign flipped; the sum keeps its first operand's.
            {{1, n}, {1, 1}, {nn, n}, {n, n}},
            {{n, 1}, {1, 1}, {n, n}, {n, nn}},
            {{1, 1}, {1, n}, {n, n}, {n, n}},
            {{1, sn}, {1, 1}, {nn, n}, {n, n}},
        });
}

TEST(ComplexMul, DoubleA26) {
    const double x = 1 + 0x1p-27, inf = INFINITY, dnan = f64(0xFFF8000000000000ull);
    const double n1 = f64(0x7FF8000000001111ull), n2 = f64(0xFFF8000000002222ull);
    checkCases<Vyr64fc>(kMul64, "A26", {
        {{x, x}, {x, x}, {0, 2 + 0x1p-25}, {2 + 0x1p-25, 0}},
        {{inf, 0}, {1, 0}, {inf, dnan}, {inf, dnan}},
        {{1e200, 1e200}, {1e200, 1e200}, {dnan, inf}, {inf, dnan}},
        {{n1, 0}, {n2, 0}, {n2, n2}, {n1, n2}},
        {{0, 0}, {-1, 0}, {-0.0, 0}, {0, -0.0}},
        {{3, 4}, {3, 4}, {-7, 24}, {25, 0}},
        {{0x1p-530, 0}, {0x1p-530, 0}, {0x1p-1060, 0}, {0x1p-1060, 0}},
    });
}

// The pair path of the high-accuracy products (every part passes the
// screen), alone and in blocks.
TEST(ComplexMul, DoubleHighPairPath) {
    const double y = 0x1p511 * (1 + 0x1p-21);
    const Vyr64fc skip = {unchecked<double>(), 0};
    for (const char* level : {"A50", "A53"})
        checkCases<Vyr64fc>(kMul64, level, {
            {{1, 1}, {1, 1}, {0, 2}, {2, 0}},
            {{1 + 0x1p-27, 1}, {1 - 0x1p-27, 1}, {-0x1p-54, 2}, {2 - 0x1p-54, -0x1p-26}},
            {{2, 3}, {3, 2}, {0, 13}, {12, 5}},
            {{3, 4}, {3, 4}, {-7, 24}, {25, 0}},
            {{0x1p511, 0x1p511}, {0x1p511, 0x1p511}, {0, 0x1p1023}, {0x1p1023, 0}},
            {{y, y}, {y, -y}, {0x1.0000100000400p+1023, 0}, {0, 0x1.0000100000400p+1023}},
            {{0x1p-484, 0x1p-484}, {0x1p-484, 0x1p-484}, {0, 0x1p-967}, {0x1p-967, 0}},
            // Near cancellation the error terms are not exact.
            {{0x1.bb3ee4bf3fd6bp+0, 0x1.1d0d475a521dcp+0}, {0x1.0cf563f5bc703p+0, 0x1.a2389c8e9286bp+0},
             {-0x1.d1771955550c3p-45, 0x1.ffcced048bca5p+1}, skip},
            {{0x1.c407522a7ca6bp+0, 0x1.3e052d7c07eecp+0}, {0x1.86cfc0a5aa623p+0, 0x1.12f399fd7a05cp+0},
             skip, {0x1.01e88989c563ap+2, -0x1.e284c172e2c78p-45}},
        });
}

// The element operation: a pair partner with a zero part sends the element
// under test through it (second element of the pair), or the element's own
// parts do.
template <class C>
void checkElement(const Named<C>& v, C a, C b, C want) {
    SCOPED_TRACE(std::string(v.name) + " (" + hex(a.re) + ", " + hex(a.im) + ") x (" + hex(b.re) + ", " + hex(b.im) + ")");
    const std::vector<C> x = {C{0, 1}, a, a, C{1, 0}, a}, y = {C{1, 1}, b, b, C{1, 1}, b};
    const std::vector<C> r = evaluateOk(v.fn, x, y);
    for (size_t i : {size_t(1), size_t(2), size_t(4)}) {
        EXPECT_TRUE(matches(r[i].re, want.re)) << i << " re " << hex(r[i].re) << " want " << hex(want.re);
        EXPECT_TRUE(matches(r[i].im, want.im)) << i << " im " << hex(r[i].im) << " want " << hex(want.im);
    }
}

TEST(ComplexMul, DoubleHighElementPaths) {
    const double inf = INFINITY, N = f64(0x7FF8000000000ABCull), mN = f64(0xFFF8000000000ABCull);
    const double D = f64(0xFFF8000000000000ull), pD = f64(0x7FF8000000000000ull);
    const std::vector<Case<Vyr64fc>> table = {
        {{0, 0}, {1, 2}, {0, 0}, {0, 0}},
        {{0, 0}, {-1, 1}, {-0.0, 0}, {0, -0.0}},
        {{-0.0, 0}, {1, 1}, {-0.0, 0}, {0, 0}},
        {{0, 1}, {3, 4}, {-4, 3}, {4, 3}},
        {{0, 0x1p600}, {0x1p600, 0x1p-600}, {-1, inf}, {1, inf}},
        {{inf, 0}, {1, 1}, {inf, inf}, {inf, -inf}},
        {{inf, 0}, {1, 0}, {inf, D}, {inf, pD}},
        {{inf, 0}, {0, 1}, {D, inf}, {D, -inf}},
        {{inf, inf}, {1, 1}, {D, inf}, {inf, D}},
        {{inf, N}, {1, 1}, {N, N}, {N, N}},
        {{1, 1}, {0, inf}, {-inf, inf}, {inf, -inf}},
        {{N, 1}, {1, 1}, {N, N}, {N, mN}},
        {{1, N}, {1, 1}, {N, N}, {N, N}},
        {{1, 1}, {1, N}, {N, N}, {N, mN}},
        {{f64(3), f64(5)}, {0x1p1000, 0x1p1000}, {-0x1p-73, 0x1p-71}, {0x1p-71, 0x1p-73}},
        {{0x1p-500, 0x1p-500}, {0x1p400, 0x1p400}, {0, 0x1p-99}, {0x1p-99, 0}},
        {{0x1p600, 0x1p600}, {0x1p600, 0x1p600}, {0, inf}, {inf, 0}},
        {{0x1p530 + 0x1p500, 0x1p530}, {0x1p500, 0x1p500}, {0x1p1000, inf}, {inf, -0x1p1000}},
        {{0x1p511, 1}, {1, 1}, {0x1p511, 0x1p511}, {0x1p511, -0x1p511}},
        {{0x1p560, 0x1p560}, {0x1p480, 0x1p480 - 0x1p428}, {0x1p988, inf}, {inf, 0x1p988}},
        {{f64(1), f64(1)}, {0x1p1000, 0x1p1000}, {0, 0x1p-73}, {0x1p-73, 0}},
        // The last additions round 2^-1075 +- 2^-1200 to 64 bits, 2^-1075;
        // the store then meets a tie between 0 and 2^-1074: +0.
        {{0x1p-537, 0x1p-600}, {0x1p-538, -0x1p-600}, {0, -0.0}, {0, 0}},
        {{f64(0x7FF0000000000ABCull), 1}, {1, 1}, {N, N}, {N, mN}},  // signalling NaN quieted
    };
    for (const auto& v : kMul64) {
        if (strstr(v.name, "A26")) continue;
        for (const auto& c : table) checkElement(v, c.a, c.b, v.conj ? c.conj : c.mul);
    }
}

// The in-range element path finishes in extended precision, which can
// differ by an ulp from the pair path: with u = 1 + 2^-52 the real part is
// 1 + 2^-51 there and 1 + 3 2^-52 on the pair path.  The screen's top is
// one upper word wider than the safe range.
TEST(ComplexMul, DoubleHighScreenAndRange) {
    const double u = 1 + 0x1p-52;
    const Vyr64fc am = {u, -0x1p-27 * u}, ac = {u, 0x1p-27 * u}, b = {u, 0x1p-26 * u};
    const double viaElem = 1 + 0x1p-51, viaPair = 1 + 3 * 0x1p-52;
    for (const auto& v : kMul64) {
        if (strstr(v.name, "A26")) continue;
        const Vyr64fc a = v.conj ? ac : am;
        const double im = v.conj ? -0x1p-27 * (1 + 0x1p-51) : 0x1p-27 * (1 + 0x1p-51);
        // partner part -> pair path?
        const std::pair<double, bool> partners[] = {
            {1.0, true}, {0x1p511, true}, {0x1p-484, true}, {0x1.00001p511, false},
            {f64(bits(0x1p-484) - 1), false}, {0.0, false}, {INFINITY, false}};
        for (const auto& p : partners) {
            std::vector<Vyr64fc> x = {{2, p.first}, a, {1, 1}, {2, 3}}, y = {{1, 1}, b, {1, 1}, {3, 2}};
            const std::vector<Vyr64fc> r = evaluateOk(v.fn, x, y);
            EXPECT_EQ(r[1].re, p.second ? viaPair : viaElem) << v.name << " partner " << hex(p.first);
            EXPECT_EQ(r[1].im, im) << v.name;
        }
        // len mod 4 = 3: slots (k, k+1, k+2, k); k failing sends k + 2
        // through the element path too.
        std::vector<Vyr64fc> x = {a, a, a, a, {0, 1}, a, a}, y(7, b);
        y[4] = {1, 1};
        std::vector<Vyr64fc> r = evaluateOk(v.fn, x, y);
        EXPECT_EQ(r[0].re, viaPair) << v.name;
        EXPECT_EQ(r[5].re, viaElem) << v.name;
        EXPECT_EQ(r[6].re, viaElem) << v.name;
        x[4] = a;
        r = evaluateOk(v.fn, x, y);
        EXPECT_EQ(r[6].re, viaPair) << v.name;
    }
}

// ------------------------------------------------------------ traversal
// Every length at destinations of every alignment (Mul A11 and A26 peel
// to 32 bytes or go element by element); the results do not depend on the
// path, nothing is written past len, and in-place calls match.
template <class C, size_t N>
void checkTraversals(const Named<C> (&fns)[N]) {
    using T = typename PartOf<C>::T;
    alignas(64) static unsigned char buf[64 + 64 * sizeof(C) + 64];
    for (const auto& v : fns)
        for (int32_t len = 1; len <= 40; ++len) {
            const auto a = sampleComplexBits<C>(T(0.25), T(4), size_t(len), uint64_t(len)), b = sampleComplexBits<C>(T(0.25), T(4), size_t(len), uint64_t(len) + 100);
            std::vector<C> ref(static_cast<size_t>(len));
            for (int32_t i = 0; i < len; ++i) ASSERT_EQ(v.fn(&a[size_t(i)], &b[size_t(i)], &ref[size_t(i)], 1), vyrOk);
            for (size_t off = 0; off < 64; off += 4) {
                memset(buf, 0x5A, sizeof buf);
                C* d = reinterpret_cast<C*>(buf + off);
                ASSERT_EQ(v.fn(a.data(), b.data(), d, len), vyrOk);
                for (int32_t i = 0; i < len; ++i) {
                    C got;
                    memcpy(&got, &d[i], sizeof got);
                    ASSERT_TRUE(sameBits(got, ref[size_t(i)])) << v.name << " len " << len << " offset " << off << " at " << i;
                }
                for (size_t k = off + size_t(len) * sizeof(C); k < sizeof buf; ++k)
                    ASSERT_EQ(buf[k], 0x5A) << v.name << " wrote past len " << len;
            }
            for (int which = 0; which < 3; ++which) {
                std::vector<C> x = a, y = b;
                C* d = which == 1 ? y.data() : x.data();
                const C* s2 = which == 2 ? x.data() : y.data();
                ASSERT_EQ(v.fn(x.data(), s2, d, len), vyrOk);
                for (int32_t i = 0; i < len; ++i) {
                    C want;
                    ASSERT_EQ(v.fn(&a[size_t(i)], which == 2 ? &a[size_t(i)] : &b[size_t(i)], &want, 1), vyrOk);
                    ASSERT_TRUE(sameBits(d[i], want)) << v.name << " in place " << which << " len " << len << " at " << i;
                }
            }
        }
}

TEST(ComplexMul, TraversalsSingle) { checkTraversals(kMul32); }
TEST(ComplexMul, TraversalsDouble) { checkTraversals(kMul64); }

// ------------------------------------------------------------ modes
TEST(ComplexMul, ModeGuards) {
    // A11 and A26: rounding to nearest without flush under the guard, the
    // caller's MXCSR (flags too) given back.
    const Vyr32fc a = {0x1p-70f, 0}, b = {0x1p-70f, 0};
    const Vyr64fc c = {0x1p-530, 0}, d = {0x1p-530, 0};
    for (uint32_t mode : {uint32_t(kRoundZero), uint32_t(kFtz), uint32_t(kRoundUp | kFtz)}) {
        MxcsrScope scope(kDefaultMxcsr | mode);
        Vyr32fc r;
        Vyr64fc s;
        ASSERT_EQ(vyrsMul_32fc_A11(&a, &b, &r, 1), vyrOk);
        EXPECT_EQ(r.re, 0x1p-140f);
        ASSERT_EQ(vyrsMulByConj_32fc_A11(&a, &b, &r, 1), vyrOk);
        EXPECT_EQ(r.re, 0x1p-140f);
        ASSERT_EQ(vyrsMul_64fc_A26(&c, &d, &s, 1), vyrOk);
        EXPECT_EQ(s.re, 0x1p-1060);
        ASSERT_EQ(vyrsMulByConj_64fc_A26(&c, &d, &s, 1), vyrOk);
        EXPECT_EQ(s.re, 0x1p-1060);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), kDefaultMxcsr | mode);
    }
    // A21 and A24 under the caller's MXCSR: toward zero gives the largest
    // finite single for (2^64)^2, flush-to-zero drops 2^-149; the flags stay.
    for (auto fn : {vyrsMul_32fc_A21, vyrsMul_32fc_A24}) {
        const Vyr32fc x = {0x1p64f, 0}, t = {0x1p-75f, 0x1p-75f}, tc = {0x1p-75f, -0x1p-75f};
        Vyr32fc r;
        {
            MxcsrScope scope(kDefaultMxcsr | kRoundZero);
            ASSERT_EQ(fn(&x, &x, &r, 1), vyrOk);
            EXPECT_EQ(bits(r.re), 0x7F7FFFFFu);
            EXPECT_TRUE((mxcsr() & (kOverflow | kInexact)) == (kOverflow | kInexact));
        }
        {
            MxcsrScope scope(kDefaultMxcsr | kFtz);
            ASSERT_EQ(fn(&t, &tc, &r, 1), vyrOk);
            EXPECT_EQ(bits(r.re), 0u);
        }
        MxcsrScope down(kDefaultMxcsr | kRoundDown);
        const Vyr32fc z = {3, 4};
        ASSERT_EQ(vyrsMulByConj_32fc_A24(&z, &z, &r, 1), vyrOk);
        EXPECT_EQ(bits(r.im), 0x80000000u);  // -0 in rounding toward minus infinity
    }
    // x87 control word: 53-bit precision for the single products computed in
    // double, 64-bit for the high-accuracy double products; the caller's word
    // comes back.
    const auto x = sampleComplexBits<Vyr64fc>(f64(1), 0x1p1023, 2000, 51), y = sampleComplexBits<Vyr64fc>(f64(1), 0x1p1023, 2000, 53);
    const auto want = evaluateOk(vyrsMul_64fc_A53, x, y), wantC = evaluateOk(vyrsMulByConj_64fc_A50, x, y);
    for (uint16_t cw : {uint16_t(0x027F), uint16_t(0x0F7F), uint16_t(0x037F)}) {
        X87Scope scope(cw);
        const auto got = evaluateOk(vyrsMul_64fc_A53, x, y), gotC = evaluateOk(vyrsMulByConj_64fc_A50, x, y);
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_TRUE(matches(got[i].re, want[i].re) && matches(got[i].im, want[i].im)) << cw << " " << i;
            ASSERT_TRUE(matches(gotC[i].re, wantC[i].re) && matches(gotC[i].im, wantC[i].im)) << cw << " " << i;
        }
        EXPECT_EQ(x87cw(), cw);
        const Vyr32fc p = {1, 2};
        Vyr32fc q;
        ASSERT_EQ(vyrsMul_32fc_A21(&p, &p, &q, 1), vyrOk);
        EXPECT_EQ(x87cw(), cw);
    }
}

// No element at or beyond len is read or written (the sources and the
// destination end at a page boundary).
TEST(ComplexMul, NothingPastTheEnd) {
    for (int32_t len = 1; len <= 19; ++len) {
        PageEnd<Vyr32fc> a{size_t(len)}, b{size_t(len)}, d{size_t(len)};
        PageEnd<Vyr64fc> x{size_t(len)}, y{size_t(len)}, z{size_t(len)};
        for (int32_t i = 0; i < len; ++i) {
            a.get()[i] = b.get()[i] = {1, float(i)};
            x.get()[i] = y.get()[i] = {1, double(i)};
        }
        for (const auto& v : kMul32) ASSERT_EQ(v.fn(a.get(), b.get(), d.get(), len), vyrOk) << v.name;
        for (const auto& v : kMul64) ASSERT_EQ(v.fn(x.get(), y.get(), z.get(), len), vyrOk) << v.name;
    }
}

}  // namespace
