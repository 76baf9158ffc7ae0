// Two-argument arc tangent of singles and doubles: accuracy against MPFR
// over every magnitude pair (the interval bounds of the full-accuracy
// formulas, the screen bounds, and the element routines' own paths: series
// and table, the cap of the table, far-apart exponents), the C99 values of
// infinities, signed zeros and NaNs through block, tail and in place, and
// the absence of reports.
#include <math.h>

#include <memory>
#include <random>
#include <unordered_map>

#include "invtrig/atan2_elem.h"
#include "invtrig/atan2_table.h"
#include "support/trig_modes.h"
#include "support/vyrtest.h"
#include "support/trig_models.h"

using namespace vyrtest;

namespace {

// 0: not checked apart
using Export32 = BinaryVariant<float>;
using Export64 = BinaryVariant<double>;

const Export32 k32[] = {
    {"A11", vyrsAtan2_32f_A11, 8192, 0x1p-11},
    // A21 and A50: where |y| passes |x| the result is pi/2 - P t with P t
    // near pi/4; the roundings of pi/2 and of P t, both in [1, 2), weigh up
    // to 2 and 1.5 ulp of the smaller result, and a little over 4 ulp is
    // seen (4.04 and 4.11), well within 21 and 50 bits relative.
    {"A21", vyrsAtan2_32f_A21, 5, 0x1p-21},
    {"A24", vyrsAtan2_32f_A24, 1, 0},
};
const Export64 k64[] = {
    {"A26", vyrsAtan2_64f_A26, 134217728.0, 0x1p-26},
    {"A50", vyrsAtan2_64f_A50, 5, 0x1p-50},
    {"A53", vyrsAtan2_64f_A53, 1, 0},
};

// The element routines over whole arrays, as binary functions.
VyrStatus elem32(const float* y, const float* x, float* r, int32_t n) {
    for (int32_t i = 0; i < n; ++i) vyr::atan2Elem_32f(&y[i], &x[i], &r[i]);
    return vyrOk;
}
VyrStatus elem64(const double* y, const double* x, double* r, int32_t n) {
    for (int32_t i = 0; i < n; ++i) vyr::atan2Elem_64f(&y[i], &x[i], &r[i]);
    return vyrOk;
}

template <class T>
std::vector<T> randomSigns(std::vector<T> v, uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (auto& x : v)
        if (rng() & 1) x = -x;
    return v;
}

template <class T>
struct Pairs {
    const char* name;
    std::vector<T> y, x;
};

// x of random sign and magnitude in [lo, hi); y = x times each ratio, moved
// by up to `wiggle` relative, random sign.
template <class T>
Pairs<T> atRatios(const char* name, std::initializer_list<double> ratios, size_t each, double wiggle, uint64_t seed) {
    Pairs<T> p{name, {}, {}};
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> mag(0.5, 2.0), w(-wiggle, wiggle);
    for (double c : ratios)
        for (size_t i = 0; i < each; ++i) {
            const double x = mag(rng);
            double y = x * c * (1.0 + w(rng));
            if (i % 8 == 0) y = x * c;  // the exact ratio as well
            p.x.push_back((rng() & 1) ? -T(x) : T(x));
            p.y.push_back((rng() & 1) ? -T(y) : T(y));
        }
    return p;
}

template <class T>
std::vector<Pairs<T>> pairRanges(T tiny, T huge, T screenLo, T screenHi) {
    std::vector<Pairs<T>> out;
    out.push_back({"uniform square [-2, 2]^2", sampleUniform(T(-2), T(2), 100000, 1), sampleUniform(T(-2), T(2), 100000, 2)});
    out.push_back({"every magnitude", randomSigns(sampleBits(tiny, huge, 100000, 3), 4),
                   randomSigns(sampleBits(tiny, huge, 100000, 5), 6)});
    // Magnitudes of y and x within 2^-60 .. 2^60 of each other.
    {
        std::vector<T> y = randomSigns(sampleBits(T(1e-3), T(1e3), 60000, 7), 8), x(y.size());
        std::mt19937_64 rng(9);
        std::uniform_real_distribution<double> e(-60, 60);
        for (size_t i = 0; i < y.size(); ++i) x[i] = (rng() & 1 ? -1 : 1) * T(double(y[i]) * exp2(e(rng)));
        out.push_back({"ratios 2^-60 .. 2^60", y, x});
    }
    out.push_back(atRatios<T>("interval bounds", {0.375, 0.72, 1.75, 2.6875, 0.4375, 0.6875, 1.1875, 2.4375, 1.0, 0.5,
                                                  2.0, 1.5, 0.125, 8.0},
                              4000, 1e-6, 10));
    // One operand near a bound of the screen, the other ordinary or also
    // near a bound.
    {
        std::vector<T> y, x;
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> u(0.25, 4.0);
        for (T b : {screenLo, screenHi})
            for (int k = -40; k <= 40; ++k) {
                T v = b;
                for (int j = 0; j < std::abs(k); ++j) v = nextafter(v, k < 0 ? T(0) : T(INFINITY));
                for (int j = 0; j < 30; ++j) {
                    const T o = T(u(rng)) * (j % 3 == 0 ? screenLo : j % 3 == 1 ? T(1) : screenHi) / T(2);
                    if (j & 1) {
                        y.push_back((rng() & 1) ? -v : v);
                        x.push_back((rng() & 1) ? -o : o);
                    } else {
                        x.push_back((rng() & 1) ? -v : v);
                        y.push_back((rng() & 1) ? -o : o);
                    }
                }
            }
        out.push_back({"screen bounds", y, x});
    }
    return out;
}

// ------------------------------------------------------------------ accuracy
// The pairs of a range split by their result: normal, or below the normal
// range (a positive x with |y|/|x| under the smallest normal).  Subnormal
// results round each step of the formulas to the subnormal spacing, so they
// are held to 2 ulp (of that spacing) and not to a relative bound.
template <class T>
std::pair<Pairs<T>, Pairs<T>> splitByResult(const Pairs<T>& p) {
    const long double minNormal = sizeof(T) == 4 ? 0x1p-126L : 0x1p-1022L;
    Pairs<T> normal{p.name, {}, {}}, sub{p.name, {}, {}};
    for (size_t i = 0; i < p.y.size(); ++i) {
        const long double q = fabsl((long double)p.y[i]) / fabsl((long double)p.x[i]);
        Pairs<T>& to = !std::signbit(p.x[i]) && q < minNormal ? sub : normal;
        to.y.push_back(p.y[i]);
        to.x.push_back(p.x[i]);
    }
    return {normal, sub};
}

template <class T, class E>
void measureRanges(const char* type, const E& exports, BinaryFn<T> elem, const std::vector<Pairs<T>>& ranges,
                   double elemBound) {
    for (const auto& r : ranges) {
        CachingRef2 ref(mpfr_atan2);
        const auto parts = splitByResult(r);
        for (const auto& e : exports) {
            UlpReport rep = measureBinary(e.fn, parts.first.y, parts.first.x, ref.ref());
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.name << ": " << rep;
            if (e.maxRel > 0) EXPECT_LT(rep.maxRel, e.maxRel) << e.name << " " << r.name << ": " << rep;
            std::cout << "atan2 " << type << " " << e.name << " " << r.name << ": " << rep.maxUlp << " ulp, rel "
                      << rep.maxRel;
            if (!parts.second.y.empty()) {
                UlpReport sub = measureBinary(e.fn, parts.second.y, parts.second.x, ref.ref());
                EXPECT_LE(sub.maxUlp, std::max(e.maxUlp, 2.0)) << e.name << " " << r.name << " subnormal: " << sub;
                std::cout << "; subnormal results " << sub.maxUlp << " ulp";
            }
            std::cout << "\n";
        }
        UlpReport rep = measureBinary(elem, r.y, r.x, ref.ref());
        EXPECT_LE(rep.maxUlp, elemBound) << "element routine " << r.name << ": " << rep;
        std::cout << "atan2 " << type << " element routine " << r.name << ": " << rep.maxUlp << " ulp\n";
    }
}

TEST(Atan2Accuracy, Singles) {
    // a double result rounded once
    measureRanges<float>("32f", k32, elem32, pairRanges<float>(f32(0x00000001), f32(0x7F7FFFFF), 0x1p-125f, 0x1p123f),
                         0.5001);
}

TEST(Atan2Accuracy, Doubles) {
    measureRanges<double>("64f", k64, elem64,
                          pairRanges<double>(f64(1), f64(0x7FEFFFFFFFFFFFFF), 0x1p-1020, 0x1p993), 0.52);
}

// The double routine's own paths: the switch from series to table at
// q = 1/8, the table's cap near q = 2^54, subnormal and top-binade operands,
// exponents 53/54 and 73/74 apart.
TEST(Atan2Accuracy, ElementRoutinePaths) {
    std::vector<double> y, x;
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> u(1.0, 2.0), w(-1e-9, 1e-9);
    auto add = [&](double yy, double xx) {
        y.push_back((rng() & 1) ? -yy : yy);
        x.push_back((rng() & 1) ? -xx : xx);
    };
    for (int i = 0; i < 4000; ++i) {
        const double xx = u(rng) * exp2(double(int(rng() % 1800) - 900));
        add(xx * 0.125 * (1 + w(rng)), xx);                     // q about 1/8
        add(xx * 0x1p54 * (1 + w(rng)), xx);                    // q about 2^54
        add(ldexp(u(rng), int(rng() % 3) + 52) * xx, xx);       // exponents 53..55 apart
        add(ldexp(u(rng), int(rng() % 3) + 72) * xx, xx);       // 72..74 apart
        add(ldexp(u(rng), -int(rng() % 3) - 52) * xx, xx);      // -52..-54
        add(f64(rng() & 0x000FFFFFFFFFFFFFull), ldexp(u(rng), -int(rng() % 60) - 1000));  // subnormal y
        add(ldexp(u(rng), -int(rng() % 60) - 1000), f64(rng() & 0x000FFFFFFFFFFFFFull));  // subnormal x
        add(ldexp(u(rng), 1023), ldexp(u(rng), 1023 - int(rng() % 60)));                 // top binade
    }
    for (int k = 0; k < 114; ++k) {
        const double b = (k & 1 ? 1.75 : 1.25) * exp2((k >> 1) - 3);
        add(b, 1.0);  // exactly a table point
    }
    UlpReport rep = measureBinary(elem64, y, x, mpfr2(mpfr_atan2));
    EXPECT_LE(rep.maxUlp, 0.52) << rep;
    std::cout << "atan2Elem_64f paths: " << rep.maxUlp << " ulp\n";
}

// ------------------------------------------------------------------ table
TEST(Atan2Table, SampleRows) {
    struct Row {
        int k;
        uint64_t hi, lo;
    };
    const Row rows[] = {
        {0, 0x3FC3D6EEE8000000, 0x3DF8CC4D8B0D1D86},   {1, 0x3FCB90D750000000, 0x3E1493051022F622},
        {6, 0x3FECAC7C58000000, 0xBE0EE4186F251EC5},   {7, 0x3FF0D38F30000000, 0xBE4D22FB0B7A1B84},
        {113, 0x3FF921FB58000000, 0xBE4DDE9740145FCC},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(bits(vyr::atan2PointTable_64f[r.k].hi), r.hi) << r.k;
        EXPECT_EQ(bits(vyr::atan2PointTable_64f[r.k].lo), r.lo) << r.k;
    }
    for (int k = 0; k < 114; ++k) EXPECT_EQ(bits(vyr::atan2PointTable_64f[k].hi) & 0x7FFFFFFull, 0u) << k;
}

// ------------------------------------------------------------------ special values
// (y, x) -> result, the C99 values.
template <class T>
struct C99 {
    T pi, pi2, pi4, pi34;
};

template <class T>
std::vector<Case2<T>> c99Cases(const C99<T>& k, T sub) {
    const T inf = std::numeric_limits<T>::infinity();
    const T z = T(0), nz = -T(0);
    return {
        {z, z, z, vyrOk},          {nz, z, nz, vyrOk},        {z, nz, k.pi, vyrOk},     {nz, nz, -k.pi, vyrOk},
        {z, T(-3), k.pi, vyrOk},   {nz, T(-3), -k.pi, vyrOk}, {z, T(3), z, vyrOk},      {nz, T(3), nz, vyrOk},
        {z, -sub, k.pi, vyrOk},    {nz, sub, nz, vyrOk},      {z, inf, z, vyrOk},       {nz, -inf, -k.pi, vyrOk},
        {T(2), z, k.pi2, vyrOk},   {T(-2), nz, -k.pi2, vyrOk}, {sub, z, k.pi2, vyrOk},  {-sub, nz, -k.pi2, vyrOk},
        {inf, inf, k.pi4, vyrOk},  {-inf, inf, -k.pi4, vyrOk}, {inf, -inf, k.pi34, vyrOk}, {-inf, -inf, -k.pi34, vyrOk},
        {inf, T(5), k.pi2, vyrOk}, {-inf, T(-5), -k.pi2, vyrOk}, {inf, z, k.pi2, vyrOk},  {-inf, sub, -k.pi2, vyrOk},
        {T(3), inf, z, vyrOk},     {T(-3), inf, nz, vyrOk},   {T(3), -inf, k.pi, vyrOk}, {T(-3), -inf, -k.pi, vyrOk},
        {sub, inf, z, vyrOk},      {-sub, -inf, -k.pi, vyrOk},
    };
}

TEST(Atan2Special, C99ValuesSingles) {
    const C99<float> k{f32(0x40490FDB), f32(0x3FC90FDB), f32(0x3F490FDB), f32(0x4016CBE4)};
    auto cases = c99Cases<float>(k, f32(0x00000003));
    // NaNs: y's quiet form if y is a NaN, else x's.
    const float qa = f32(0x7FC12345), qb = f32(0xFFC54321), sa = f32(0x7F812345);
    for (auto c : std::vector<Case2<float>>{{qa, 1.0f, qa, vyrOk},
                                            {1.0f, qb, qb, vyrOk},
                                            {qa, qb, qa, vyrOk},
                                            {qb, qa, qb, vyrOk},
                                            {sa, qb, qa, vyrOk},
                                            {INFINITY, qb, qb, vyrOk},
                                            {0.0f, sa, qa, vyrOk}})
        cases.push_back(c);
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        checkCasesBinary(e.fn, cases);
    }
    std::vector<Case2<float>> tiny = {
        {f32(0x00000010), 4.0f, f32(0x00000004), vyrOk},  // y/x, a subnormal
        {f32(0x80000010), -4.0f, -k.pi, vyrOk},
    };
    for (const auto& e : k32) checkCasesBinary(e.fn, tiny);
    checkCasesBinary(vyrsAtan2_32f_A24, {{1.0f, 1.0f, f32(0x3F490FDB), vyrOk}, {-2.5f, -2.5f, -k.pi34, vyrOk}});
}

TEST(Atan2Special, C99ValuesDoubles) {
    const C99<double> k{f64(0x400921FB54442D18), f64(0x3FF921FB54442D18), f64(0x3FE921FB54442D18),
                        f64(0x4002D97C7F3321D2)};
    auto cases = c99Cases<double>(k, f64(0x0000000000000003));
    const double qa = f64(0x7FF8123456789ABC), qb = f64(0xFFF8765432100001), sa = f64(0x7FF0123456789ABC);
    for (auto c : std::vector<Case2<double>>{{qa, 1.0, qa, vyrOk},
                                             {1.0, qb, qb, vyrOk},
                                             {qa, qb, qa, vyrOk},
                                             {qb, qa, qb, vyrOk},
                                             {sa, qb, qa, vyrOk},
                                             {-INFINITY, qb, qb, vyrOk},
                                             {-0.0, sa, qa, vyrOk}})
        cases.push_back(c);
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        checkCasesBinary(e.fn, cases);
    }
    std::vector<Case2<double>> tiny = {
        {f64(0x0000000000000010), 4.0, f64(0x0000000000000004), vyrOk},
        {f64(0x8000000000000010), -4.0, -k.pi, vyrOk},
        {0x1p1023, 0x1p1022, f64(0x3FF1B6E192EBBE44), vyrOk},  // atan(2), both scaled down
    };
    for (const auto& e : k64) checkCasesBinary(e.fn, tiny);
    checkCasesBinary(vyrsAtan2_64f_A53, {{1.0, 1.0, f64(0x3FE921FB54442D18), vyrOk}});
}

// The element routine where y dwarfs x: pi/2 corrected by x/|y| while the
// exponents are 54..73 apart, pi/2 itself from 74 on.  And the flags of
// the far-below path: inexact for a normal quotient, underflow for a
// subnormal one.
TEST(Atan2Special, ElementRoutineFarApart) {
    double r;
    const double one = 1.0;
    struct Row {
        double x;
        uint64_t want;
    };
    for (const Row& w : {Row{-0x1p-54, 0x3FF921FB54442D19}, Row{0x1p-54, 0x3FF921FB54442D18},
                         Row{-0x1p-73, 0x3FF921FB54442D18}, Row{-0x1p-80, 0x3FF921FB54442D18}}) {
        vyr::atan2Elem_64f(&one, &w.x, &r);
        EXPECT_EQ(bits(r), w.want) << hex(w.x);
    }
    const double ySub = f64(0x0000000000001234), xBig = 0x1p40, yN = 0x1p-900, xN = 0x1p-100;
    clearMxcsrFlags();
    vyr::atan2Elem_64f(&yN, &xN, &r);
    EXPECT_EQ(r, 0x1p-800);
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), uint32_t(kInexact));
    clearMxcsrFlags();
    vyr::atan2Elem_64f(&ySub, &xBig, &r);
    EXPECT_EQ(r, 0.0);  // below the smallest subnormal
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), uint32_t(kUnderflow | kInexact));
    // Singles: a quotient that is subnormal in single raises underflow.
    const float yf = f32(0x00000001), xf = 0x1p-20f;
    float rf;
    clearMxcsrFlags();
    vyr::atan2Elem_32f(&yf, &xf, &rf);
    EXPECT_EQ(rf, 0x1p-129f);
    EXPECT_NE(mxcsrFlags() & kUnderflow, 0u);
}

TEST(Atan2Frame, BlockTailAndInPlaceAgree) {
    const std::vector<float> fy = randomSigns(sampleBits(f32(1), f32(0x7FFFFFFF), 3000, 31), 32) +
                                  sampleUniform(-3.0f, 3.0f, 2000, 33);
    const std::vector<float> fx = randomSigns(sampleBits(f32(1), f32(0x7FFFFFFF), 3000, 34), 35) +
                                  sampleUniform(-3.0f, 3.0f, 2000, 36);
    for (const auto& e : k32) expectPositionIndependent<float>(e.fn, e.name, fy, fx);
    const std::vector<double> dy = randomSigns(sampleBits(f64(1), f64(0x7FFFFFFFFFFFFFFF), 3000, 37), 38) +
                                   sampleUniform(-3.0, 3.0, 2000, 39);
    const std::vector<double> dx = randomSigns(sampleBits(f64(1), f64(0x7FFFFFFFFFFFFFFF), 3000, 40), 41) +
                                   sampleUniform(-3.0, 3.0, 2000, 42);
    for (const auto& e : k64) expectPositionIndependent<double>(e.fn, e.name, dy, dx);
}

// No element is ever reported and every call that passes the checks
// returns 0; the checks look at pSrc1, pSrc2 and pDst in that order.
TEST(Atan2Frame, NeverReportsAndChecks) {
    std::vector<double> y = {0.0, -0.0, INFINITY, NAN, 1e-310, 1e300, -INFINITY, 5.0, 0.0, NAN, 3.0};
    std::vector<double> x = {0.0, -1.0, INFINITY, 1.0, -0.0, 1e-300, NAN, -INFINITY, NAN, 0.0, -0.0};
    std::vector<float> yf(y.begin(), y.end()), xf(x.begin(), x.end());
    std::vector<double> o(y.size());
    std::vector<float> of(y.size());
    ReportRecorder rec;
    for (const auto& e : k64) EXPECT_EQ(e.fn(y.data(), x.data(), o.data(), int32_t(y.size())), vyrOk) << e.name;
    for (const auto& e : k32) EXPECT_EQ(e.fn(yf.data(), xf.data(), of.data(), int32_t(y.size())), vyrOk) << e.name;
    EXPECT_EQ(rec.reports().size(), 0u);
    EXPECT_EQ(vyrsAtan2_64f_A53(y.data(), nullptr, o.data(), 3), vyrErrNullPointer);
    EXPECT_EQ(vyrsAtan2_32f_A11(yf.data(), xf.data(), nullptr, 3), vyrErrNullPointer);
    EXPECT_EQ(vyrsAtan2_32f_A24(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
}

}  // namespace

// ------------------------------------------------------------------ method pins
// Atan2_32f_A11 against a scalar model of its formula: pairs of equal
// magnitude (the tie, which takes the first branch), neighbours of the tie
// on both sides, every sign combination, and random pairs in the screened
// range.
TEST(Atan2Method, SinglesA11BitsOfTheModel) {
    const std::vector<float> mags = sampleBits(0x1p-100f, 0x1p100f, 700, 101);
    std::vector<float> ys, xs;
    std::mt19937 rng(102);
    for (float m : mags) {
        const float up = nextafterf(m, 1e30f), down = nextafterf(m, 0.0f);
        const float pairs[4][2] = {{m, m}, {up, m}, {m, up}, {down, m}};
        for (const auto& p : pairs) {
            const uint32_t sy = (rng() & 1u) << 31, sx = (rng() & 1u) << 31;
            ys.push_back(f32(bits(p[0]) | sy));
            xs.push_back(f32(bits(p[1]) | sx));
        }
    }
    const std::vector<float> ry = sampleBits(0x1p-60f, 0x1p60f, 1500, 103), rx = sampleBits(0x1p-60f, 0x1p60f, 1500, 104);
    ys.insert(ys.end(), ry.begin(), ry.end());
    xs.insert(xs.end(), rx.begin(), rx.end());
    std::vector<float> got(ys.size());
    ASSERT_EQ(vyrsAtan2_32f_A11(ys.data(), xs.data(), got.data(), int32_t(ys.size())), vyrOk);
    int differ = 0, telling = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        const float want = trigmodel::atan2_32fA11(ys[i], xs[i]);
        if (bits(want) != bits(got[i]) && differ++ < 4)
            ADD_FAILURE() << "y=" << hex(ys[i]) << " x=" << hex(xs[i]) << " got " << hex(got[i]) << " want " << hex(want);
        telling += bits(trigmodel::atan2_32fA11(ys[i], xs[i], false)) != bits(want);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(telling, 20);  // the tie branch shows in these inputs
}

// Under flush-to-zero or denormals-are-zero A53's low parts (2^-53 below
// their operands, or below the quotient) once fell into the subnormal range
// and were lost: a relative error of 2^-13 on a normal result.  Operands or
// quotients near the bottom of the range stay within twice 2^-53 in every
// mode.
TEST(Atan2Modes, A53KeepsItsLowPartsUnderFlushToZero) {
    using namespace trigmodes;
    const uint64_t pairs[][2] = {
        {0x004E4E4CEB637528ull, 0x30C1EC941B8580D6ull},  // |y| near 2^-1018
        {0x80D5637D31E3EC32ull, 0x3ED83AC5F0A2E75Cull},  // quotient near 2^-991
        {0x30C1EC941B8580D6ull, 0x004E4E4CEB637528ull},  // |x| near 2^-1018
        {0x80D5637D31E3EC32ull, 0xBED83AC5F0A2E75Cull},  // x < 0: about -pi
        {0x0030000000000001ull, 0x0031000000000003ull},  // both small, quotient near 1
    };
    const int n = 19;
    for (const auto& p : pairs) {
        const double y = f64of(p[0]), x = f64of(p[1]);
        std::vector<double> ys(n, y), xs(n, x), r(n);
        for (uint32_t mode : allModes()) {
            uint32_t saved;
            __asm__ volatile("stmxcsr %0" : "=m"(saved));
            __asm__ volatile("ldmxcsr %0" : : "m"(mode));
            vyrsAtan2_64f_A53(ys.data(), xs.data(), r.data(), n);
            __asm__ volatile("ldmxcsr %0" : : "m"(saved));
            for (int k = 0; k < n; ++k)
                EXPECT_LE(relError(mpfr_atan2, y, x, r[k], false), 0x1p-52)
                    << std::hexfloat << y << " / " << x << " " << modeName(mode);
        }
    }
}
