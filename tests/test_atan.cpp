// Arc tangent of singles and doubles: accuracy against MPFR over the whole
// range (interval and row bounds of the full-accuracy entries, the screen
// bounds, subnormals, huge values), special values through block, tail and
// in place, NaNs, the absence of reports, and the mode guard of the
// full-accuracy entries against the caller's mode of the others.
#include <math.h>

#include <memory>
#include <random>
#include <unordered_map>

#include "invtrig/atan_elem.h"
#include "support/vyrtest.h"
#include "support/trig_models.h"

using namespace vyrtest;

namespace {

// 0: not checked apart
using Export32 = UnaryVariant<float>;
using Export64 = UnaryVariant<double>;

const Export32 k32[] = {
    {"A11", vyrsAtan_32f_A11, 8192, 0x1p-11},
    // A21 and A50: for |x| a little above 1 the result is pi/2 - P t with
    // P t near pi/4; the roundings of pi/2 and of P t, both weighed in ulp
    // of the smaller result, and of the Horner chains near q = 1 add up to
    // a little over 4 ulp (4.24 and 4.88 seen in dense runs), still within
    // 21 and 50 bits relative.
    {"A21", vyrsAtan_32f_A21, 5, 0x1p-21},
    {"A24", vyrsAtan_32f_A24, 1, 0},
};
const Export64 k64[] = {
    {"A26", vyrsAtan_64f_A26, 134217728.0, 0x1p-26},
    {"A50", vyrsAtan_64f_A50, 5, 0x1p-50},
    {"A53", vyrsAtan_64f_A53, 1, 0},
};

// Every single within `spread` steps of each bound.
std::vector<float> around(std::initializer_list<uint32_t> bounds, uint32_t spread) {
    std::vector<float> out;
    for (uint32_t b : bounds) out = out + allFloats(b - spread, b + spread);
    return bothSigns(out);
}
// Doubles about each high-word bound: the whole word below and above it.
std::vector<double> aroundHighWord(std::initializer_list<uint32_t> words, size_t n) {
    std::vector<double> out;
    uint64_t seed = 100;
    for (uint32_t w : words) {
        const double lo = f64(uint64_t(w - 1) << 32), hi = f64((uint64_t(w + 2) << 32) - 1);
        out = out + sampleBits(lo, hi, n, seed++);
        out.push_back(f64(uint64_t(w) << 32));
        out.push_back(f64((uint64_t(w) << 32) | 0xFFFFFFFFu));
        out.push_back(f64(uint64_t(w + 1) << 32));
    }
    return bothSigns(out);
}

// ------------------------------------------------------------------ accuracy
TEST(AtanAccuracy, Singles) {
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"uniform [-4, 4]", sampleUniform(-4.0f, 4.0f, 100000, 1)},
        {"all binades", bothSigns(sampleBits(f32(0x00000001), f32(0x7F7FFFFF), 100000, 2))},
        {"[0.25, 4] every 256th", bothSigns(allFloats(0x3E800000, 0x40800000, 256))},
        {"interval, branch and screen bounds",
         around({0x3EE00000, 0x3F3851EC, 0x40128F5C, 0x3F800000, 0x01000000, 0x7D000000}, 300)},
    };
    for (const auto& r : ranges) {
        CachingRef1 ref(mpfr_atan);
        for (const auto& e : k32) {
            UlpReport rep = measureUnary(e.fn, r.second, ref.ref());
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxRel > 0) EXPECT_LT(rep.maxRel, e.maxRel) << e.name << " " << r.first << ": " << rep;
            std::cout << "atan32 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp, rel " << rep.maxRel
                      << "\n";
        }
    }
}

TEST(AtanAccuracy, Doubles) {
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"uniform [-4, 4]", sampleUniform(-4.0, 4.0, 100000, 1)},
        {"all binades", bothSigns(sampleBits(f64(1), f64(0x7FEFFFFFFFFFFFFF), 100000, 2))},
        {"binades 1/16 .. 16", bothSigns(sampleBits(0.0625, 16.0, 100000, 3))},
        {"row and branch bounds", aroundHighWord({0x3FDC0000, 0x3FE60000, 0x3FF30000, 0x40038000, 0x3FF00000}, 20000)},
        {"screen bounds", aroundHighWord({0x00300000, 0x7E000000}, 5000)},
    };
    for (const auto& r : ranges) {
        CachingRef1 ref(mpfr_atan);
        for (const auto& e : k64) {
            UlpReport rep = measureUnary(e.fn, r.second, ref.ref());
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxRel > 0) EXPECT_LT(rep.maxRel, e.maxRel) << e.name << " " << r.first << ": " << rep;
            std::cout << "atan64 " << e.name << " " << r.first << ": " << rep.maxUlp << " ulp, rel " << rep.maxRel
                      << "\n";
        }
    }
}

// ------------------------------------------------------------------ special values
TEST(AtanSpecial, Singles) {
    const float pio2 = f32(0x3FC90FDB);
    std::vector<Case1<float>> common = {
        {f32(0x00000000), f32(0x00000000), vyrOk},
        {f32(0x80000000), f32(0x80000000), vyrOk},
        {f32(0x00000001), f32(0x00000001), vyrOk},
        {f32(0x807FFFFF), f32(0x807FFFFF), vyrOk},
        {f32(0x00FFFFFF), f32(0x00FFFFFF), vyrOk},  // just below 2^-125
        {f32(0x7F800000), pio2, vyrOk},
        {f32(0xFF800000), -pio2, vyrOk},
        {f32(0x7D000000), pio2, vyrOk},  // 2^123
        {f32(0x7F7FFFFF), pio2, vyrOk},
        {f32(0xFF7FFFFF), -pio2, vyrOk},
        {f32(0x7CFFFFFF), pio2, vyrOk},  // just inside the screen: pi/2 + c0 t
        {f32(0x7FC12345), f32(0x7FC12345), vyrOk},
        {f32(0xFFC12345), f32(0xFFC12345), vyrOk},
        {f32(0x7F812345), f32(0x7FC12345), vyrOk},  // signalling: made quiet
    };
    for (const auto& e : k32) {
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, common, 0.5f);
    }
    // A24: +-1 give the two parts of pi/4 summed.
    checkCasesUnary(vyrsAtan_32f_A24, {{1.0f, f32(0x3F490FDB), vyrOk}, {-1.0f, f32(0xBF490FDB), vyrOk}}, 0.5f);
}

TEST(AtanSpecial, Doubles) {
    const double pio2 = f64(0x3FF921FB54442D18);
    std::vector<Case1<double>> common = {
        {f64(0x0000000000000000), f64(0x0000000000000000), vyrOk},
        {f64(0x8000000000000000), f64(0x8000000000000000), vyrOk},
        {f64(0x0000000000000001), f64(0x0000000000000001), vyrOk},
        {f64(0x002FFFFFFFFFFFFF), f64(0x002FFFFFFFFFFFFF), vyrOk},  // just below 2^-1020
        {f64(0x7FF0000000000000), pio2, vyrOk},
        {f64(0xFFF0000000000000), -pio2, vyrOk},
        {f64(0x7E00000000000000), pio2, vyrOk},  // 2^993
        {f64(0x7FEFFFFFFFFFFFFF), pio2, vyrOk},
        {f64(0xFFEFFFFFFFFFFFFF), -pio2, vyrOk},
        {f64(0x7DFFFFFFFFFFFFFF), pio2, vyrOk},
        {f64(0x7FF8123456789ABC), f64(0x7FF8123456789ABC), vyrOk},
        {f64(0xFFF8123456789ABC), f64(0xFFF8123456789ABC), vyrOk},
        {f64(0x7FF0123456789ABC), f64(0x7FF8123456789ABC), vyrOk},
    };
    for (const auto& e : k64) {
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, common, 0.5);
    }
    checkCasesUnary(vyrsAtan_64f_A53, {{1.0, f64(0x3FE921FB54442D18), vyrOk}, {-1.0, f64(0xBFE921FB54442D18), vyrOk}},
                    0.5);
}

// The element routines on their own: tiny arguments give themselves (with
// underflow for subnormals), huge ones pi/2, NaNs quiet; and the flags.
TEST(AtanSpecial, ElementRoutines) {
    double r;
    float rf;
    clearMxcsrFlags();
    const double sub = f64(0x000000000000F001);
    vyr::invtrig::atanElem_64f(&sub, &r);
    EXPECT_EQ(bits(r), bits(sub));
    EXPECT_EQ(mxcsrFlags() & (kUnderflow | kInexact), uint32_t(kUnderflow | kInexact));
    clearMxcsrFlags();
    const double zero = -0.0;
    vyr::invtrig::atanElem_64f(&zero, &r);
    EXPECT_EQ(bits(r), bits(zero));
    EXPECT_EQ(mxcsrFlags(), 0u);
    const double tiny = f64(0x0020000000000000);
    vyr::invtrig::atanElem_64f(&tiny, &r);
    EXPECT_EQ(bits(r), bits(tiny));
    EXPECT_NE(mxcsrFlags() & kInexact, 0u);
    clearMxcsrFlags();
    const double snan = f64(0xFFF0000000000001);
    vyr::invtrig::atanElem_64f(&snan, &r);
    EXPECT_EQ(bits(r), 0xFFF8000000000001ull);
    EXPECT_NE(mxcsrFlags() & kInvalid, 0u);
    const float subf = f32(0x80000003);
    vyr::invtrig::atanElem_32f(&subf, &rf);
    EXPECT_EQ(bits(rf), bits(subf));
    const float inf = -INFINITY;
    EXPECT_EQ(vyr::invtrig::atanElem_32f(&inf, &rf), vyrOk);
    EXPECT_EQ(bits(rf), 0xBFC90FDBu);
}

TEST(AtanFrame, BlockTailAndInPlaceAgree) {
    const std::vector<float> fs = bothSigns(sampleBits(f32(1), f32(0x7FFFFFFF), 4000, 5)) +
                                  sampleUniform(-3.0f, 3.0f, 2000, 6);
    for (const auto& e : k32) expectPositionIndependent<float>(e.fn, e.name, fs);
    const std::vector<double> ds = bothSigns(sampleBits(f64(1), f64(0x7FFFFFFFFFFFFFFF), 4000, 7)) +
                                   sampleUniform(-3.0, 3.0, 2000, 8);
    for (const auto& e : k64) expectPositionIndependent<double>(e.fn, e.name, ds);
}

// The flags of a whole call of the single-precision A11 and A21 entries:
// ordinary arguments raise inexact only, and an element the screen sets
// aside adds just what its own step raises (nothing for a quiet NaN, a zero
// or the smallest normal, invalid for a signalling NaN, denormal and
// underflow for a subnormal), in a block or in the tail alike.
TEST(AtanFrame, FlagsOfTheCall) {
    struct Case {
        uint32_t bits;
        uint32_t flags;
    };
    const Case cases[] = {
        {0x3F000000u, kInexact},                            // 0.5 itself
        {0x7FC12345u, kInexact},                            // quiet NaN
        {0x00000000u, kInexact},                            // +0
        {0x00800000u, kInexact},                            // 2^-126
        {0x7F800000u, kInexact},                            // infinity
        {0x7F812345u, kInexact | kInvalid},                 // signalling NaN
        {0x80000003u, kInexact | kDenormal | kUnderflow},  // subnormal
    };
    const uint32_t saved = mxcsr();
    setMxcsr(0x1F80u);
    for (VyrStatus (*fn)(const float*, float*, int32_t) : {vyrsAtan_32f_A11, vyrsAtan_32f_A21})
        for (const Case& c : cases)
            for (int pos : {3, 19}) {  // a block of 16, the tail of 5
                std::vector<float> x(21, 0.5f), y(21);
                x[pos] = f32(c.bits);
                clearMxcsrFlags();
                EXPECT_EQ(fn(x.data(), y.data(), 21), vyrOk);
                EXPECT_EQ(mxcsrFlags(), c.flags) << std::hex << c.bits << " at " << std::dec << pos;
            }
    setMxcsr(saved);
}

// No element is ever reported, whatever the data; the calls return 0.
TEST(AtanFrame, NeverReports) {
    std::vector<float> fs = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, f32(0x7F812345), f32(1), 1e38f, -1e-40f};
    fs = fs + fs + fs;
    std::vector<double> ds = {0.0, -0.0, INFINITY, -INFINITY, NAN, f64(0x7FF0000000000001), f64(1), 1e300, -1e-310};
    ds = ds + ds + ds;
    std::vector<float> of(fs.size());
    std::vector<double> od(ds.size());
    ReportRecorder rec;
    for (const auto& e : k32) EXPECT_EQ(e.fn(fs.data(), of.data(), int32_t(fs.size())), vyrOk) << e.name;
    for (const auto& e : k64) EXPECT_EQ(e.fn(ds.data(), od.data(), int32_t(ds.size())), vyrOk) << e.name;
    EXPECT_EQ(rec.reports().size(), 0u);
    EXPECT_EQ(vyrsAtan_32f_A24(fs.data(), nullptr, 3), vyrErrNullPointer);
    EXPECT_EQ(vyrsAtan_64f_A53(nullptr, nullptr, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsAtan_64f_A26(ds.data(), nullptr, 3), vyrErrNullPointer);
}

// A24 and A53 force rounding to nearest without flush for the call and put
// the caller's MXCSR back whole (flags raised meanwhile discarded); when
// the caller is already there, the flags the call raises stay.  The other
// accuracies follow the caller's mode.
TEST(AtanFrame, ModeGuardOfTheFullAccuracyEntries) {
    const std::vector<float> fs = sampleUniform(-5.0f, 5.0f, 1003, 9) + std::vector<float>{f32(0x00000005)};
    const std::vector<double> ds = sampleUniform(-5.0, 5.0, 1003, 10) + std::vector<double>{f64(0x0000000000000005)};
    std::vector<float> rn(fs.size()), other(fs.size());
    std::vector<double> rnd(ds.size()), otherd(ds.size());
    vyrsAtan_32f_A24(fs.data(), rn.data(), int32_t(fs.size()));
    vyrsAtan_64f_A53(ds.data(), rnd.data(), int32_t(ds.size()));
    for (uint32_t mode : {uint32_t(kRoundZero), uint32_t(kRoundUp), uint32_t(kRoundDown), uint32_t(kFtz)}) {
        const uint32_t caller = kDefaultMxcsr | mode | kDivZero;  // a flag of the caller's own
        {
            MxcsrScope scope(caller);
            vyrsAtan_32f_A24(fs.data(), other.data(), int32_t(fs.size()));
            EXPECT_EQ(mxcsr(), caller);
            vyrsAtan_64f_A53(ds.data(), otherd.data(), int32_t(ds.size()));
            EXPECT_EQ(mxcsr(), caller);
        }
        for (size_t i = 0; i < fs.size(); ++i) ASSERT_EQ(bits(other[i]), bits(rn[i])) << mode << " " << hex(fs[i]);
        for (size_t i = 0; i < ds.size(); ++i) ASSERT_EQ(bits(otherd[i]), bits(rnd[i])) << mode << " " << hex(ds[i]);
    }
    {
        MxcsrScope scope(kDefaultMxcsr);
        vyrsAtan_64f_A53(ds.data(), otherd.data(), int32_t(ds.size()));
        EXPECT_NE(mxcsrFlags() & kInexact, 0u);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), uint32_t(kDefaultMxcsr));
    }
    // Unguarded: toward zero changes some results of A21 and A50.
    std::vector<float> a21(fs.size()), a21z(fs.size());
    vyrsAtan_32f_A21(fs.data(), a21.data(), int32_t(fs.size()));
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundZero);
        vyrsAtan_32f_A21(fs.data(), a21z.data(), int32_t(fs.size()));
        vyrsAtan_64f_A50(ds.data(), otherd.data(), int32_t(ds.size()));
    }
    vyrsAtan_64f_A50(ds.data(), rnd.data(), int32_t(ds.size()));
    int differ = 0;
    for (size_t i = 0; i < fs.size(); ++i) differ += bits(a21[i]) != bits(a21z[i]);
    for (size_t i = 0; i < ds.size(); ++i) differ += bits(rnd[i]) != bits(otherd[i]);
    EXPECT_GT(differ, 200);
}

}  // namespace

// ------------------------------------------------------------------ method pins
// Atan_64f_A53 against a scalar model of its steps, at each of the four row
// thresholds (every high word from two below to two above, with several low
// words each) and over random arguments.  The row is chosen by the high word
// alone and the thresholds are exclusive; the inputs tell both a threshold
// one high-word unit off and a non-strict compare from the method.
TEST(AtanMethod, DoublesA53BitsOfTheModel) {
    std::vector<double> xs = sampleBits(1e-10, 1e10, 2000, 111);
    std::mt19937_64 rng(112);
    for (uint32_t t : {0x3FDC0000u, 0x3FE60000u, 0x3FF30000u, 0x40038000u})
        for (uint32_t h = t - 2; h <= t + 2; ++h) {
            for (uint64_t lo : {0ull, 1ull, 0xFFFFFFFFull, 0x80000000ull}) xs.push_back(f64(uint64_t(h) << 32 | lo));
            for (int k = 0; k < 120; ++k) xs.push_back(f64(uint64_t(h) << 32 | (rng() & 0xFFFFFFFFull)));
        }
    const size_t n = xs.size();
    for (size_t i = 0; i < n; i += 3) xs.push_back(-xs[i]);
    trigmodel::expectModelBits<double>(vyrsAtan_64f_A53, xs, [](double x) { return trigmodel::atan64A53(x); },
                                       "Atan_64f_A53");
    auto model = [](double x) { return trigmodel::atan64A53(x); };
    EXPECT_GT(trigmodel::countTelling<double>(xs, model, [](double x) { return trigmodel::atan64A53(x, 1); }), 10);
    EXPECT_GT(trigmodel::countTelling<double>(xs, model, [](double x) { return trigmodel::atan64A53(x, -1); }), 10);
    EXPECT_GT(trigmodel::countTelling<double>(xs, model, [](double x) { return trigmodel::atan64A53(x, 0, false); }),
              10);
}
