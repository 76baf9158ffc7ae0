// Arc sine and arc cosine of singles and doubles: accuracy against MPFR
// over the whole domain (with the side boundary at 1/2 and the ends at +-1
// sampled densely), the edge values, the domain warnings and their reports,
// NaN results, position independence and the caller's rounding mode.
#include <math.h>

#include <memory>
#include <random>
#include <unordered_map>

#include "support/vyrtest.h"
#include "support/trig_models.h"

using namespace vyrtest;

namespace {

struct Export32 {
    const char* name;
    UnaryFn<float> fn;
    bool acos;
    double maxUlp;
    double maxRel;  // 0: not checked apart
};
struct Export64 {
    const char* name;
    UnaryFn<double> fn;
    bool acos;
    double maxUlp;
    double maxRel;
};

// 11 correct bits: a relative error below 2^-11 (up to 2^13 ulp of a
// single); 26 bits: below 2^-26 (2^27 ulp of a double).
const Export32 k32[] = {
    {"Asin A11", vyrsAsin_32f_A11, false, 8192, 0x1p-11}, {"Asin A21", vyrsAsin_32f_A21, false, 4, 0},
    {"Asin A24", vyrsAsin_32f_A24, false, 1, 0},          {"Acos A11", vyrsAcos_32f_A11, true, 8192, 0x1p-11},
    {"Acos A21", vyrsAcos_32f_A21, true, 4, 0},           {"Acos A24", vyrsAcos_32f_A24, true, 1, 0},
};
const Export64 k64[] = {
    {"Asin A26", vyrsAsin_64f_A26, false, 134217728.0, 0x1p-26},
    {"Asin A50", vyrsAsin_64f_A50, false, 4, 0},
    {"Asin A53", vyrsAsin_64f_A53, false, 1, 0},
    {"Acos A26", vyrsAcos_64f_A26, true, 134217728.0, 0x1p-26},
    {"Acos A50", vyrsAcos_64f_A50, true, 4, 0},
    {"Acos A53", vyrsAcos_64f_A53, true, 1, 0},
};

// ------------------------------------------------------------------ accuracy
TEST(AsinAcosAccuracy, Singles) {
    const std::vector<std::pair<const char*, std::vector<float>>> ranges = {
        {"uniform [-1, 1]", sampleUniform(-1.0f, 1.0f, 100000, 1)},
        {"binades down to the smallest subnormal", bothSigns(sampleBits(f32(0x00000001), 1.0f, 100000, 2))},
        // every 128th single of [0.25, 1): the boundary at 1/2 and the top
        // binade, where the root side loses most
        {"[0.25, 1) every 128th", bothSigns(allFloats(0x3E800000, 0x3F7FFFFF, 128))},
        {"[1 - 2^-12, 1) all", bothSigns(allFloats(0x3F7FF000, 0x3F7FFFFF))},
    };
    for (const auto& r : ranges) {
        CachingRef1 asinRef(mpfr_asin), acosRef(mpfr_acos);
        for (const auto& e : k32) {
            UlpReport rep = measureUnary(e.fn, r.second, e.acos ? acosRef.ref() : asinRef.ref());
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxRel > 0) EXPECT_LT(rep.maxRel, e.maxRel) << e.name << " " << r.first << ": " << rep;
            std::cout << e.name << " 32f " << r.first << ": " << rep.maxUlp << " ulp, rel " << rep.maxRel << "\n";
        }
    }
}

TEST(AsinAcosAccuracy, Doubles) {
    const double below1 = f64(0x3FEFFFFFFFFFFFFF);
    const std::vector<std::pair<const char*, std::vector<double>>> ranges = {
        {"uniform [-1, 1]", sampleUniform(-1.0, 1.0, 100000, 1)},
        {"binades down to the smallest subnormal", bothSigns(sampleBits(f64(1), 1.0, 100000, 2))},
        {"uniform [0.45, 0.55]", bothSigns(sampleUniform(0.45, 0.55, 50000, 3))},
        {"binades of 1 - x down to 2^-53", bothSigns([&] {
             std::vector<double> d = sampleBits(0x1p-53, 0.5, 50000, 4);
             for (double& v : d) v = 1.0 - v;  // exact for v >= 2^-53 in [0, 1/2]
             d.push_back(below1);
             return d;
         }())},
    };
    for (const auto& r : ranges) {
        CachingRef1 asinRef(mpfr_asin), acosRef(mpfr_acos);
        for (const auto& e : k64) {
            UlpReport rep = measureUnary(e.fn, r.second, e.acos ? acosRef.ref() : asinRef.ref());
            EXPECT_LE(rep.maxUlp, e.maxUlp) << e.name << " " << r.first << ": " << rep;
            if (e.maxRel > 0) EXPECT_LT(rep.maxRel, e.maxRel) << e.name << " " << r.first << ": " << rep;
            std::cout << e.name << " 64f " << r.first << ": " << rep.maxUlp << " ulp, rel " << rep.maxRel << "\n";
        }
    }
}

// ------------------------------------------------------------------ special values
// Shared by every accuracy of a type: the ends of the domain, outside it,
// zeros.  The NaN results differ by accuracy (below).
template <class T>
struct Edge {
    T x, asinWant, acosWant;
    VyrStatus status;
};

TEST(AsinAcosSpecial, EdgesSingles) {
    const Edge<float> edges[] = {
        {f32(0x00000000), f32(0x00000000), f32(0x3FC90FDB), vyrOk},
        {f32(0x80000000), f32(0x80000000), f32(0x3FC90FDB), vyrOk},
        {f32(0x3F800000), f32(0x3FC90FDB), f32(0x00000000), vyrOk},  // acos(1) is +0
        {f32(0xBF800000), f32(0xBFC90FDB), f32(0x40490FDB), vyrOk},  // acos(-1): the single above pi
        {f32(0x3F800001), f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
        {f32(0xBF800001), f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
        {f32(0x7F7FFFFF), f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
        {f32(0x7F800000), f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
        {f32(0xFF800000), f32(0xFFC00000), f32(0xFFC00000), vyrWarnDomain},
    };
    for (const auto& e : k32) {
        std::vector<Case1<float>> cases;
        for (const auto& g : edges) cases.push_back({g.x, e.acos ? g.acosWant : g.asinWant, g.status});
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, cases, 0.25f);
    }
}

TEST(AsinAcosSpecial, EdgesDoubles) {
    const double dnan = f64(0xFFF8000000000000);
    const Edge<double> edges[] = {
        {f64(0x0000000000000000), f64(0x0000000000000000), f64(0x3FF921FB54442D18), vyrOk},
        {f64(0x8000000000000000), f64(0x8000000000000000), f64(0x3FF921FB54442D18), vyrOk},
        {f64(0x0000000000000001), f64(0x0000000000000001), f64(0x3FF921FB54442D18), vyrOk},
        {f64(0x800FFFFFFFFFFFFF), f64(0x800FFFFFFFFFFFFF), f64(0x3FF921FB54442D18), vyrOk},
        {1.0, f64(0x3FF921FB54442D18), f64(0x0000000000000000), vyrOk},
        {-1.0, f64(0xBFF921FB54442D18), f64(0x400921FB54442D18), vyrOk},
        {f64(0x3FF0000000000001), dnan, dnan, vyrWarnDomain},
        {f64(0xBFF0000000000001), dnan, dnan, vyrWarnDomain},
        {f64(0x7FF0000000000000), dnan, dnan, vyrWarnDomain},
        {f64(0xFFF0000000000000), dnan, dnan, vyrWarnDomain},
        {f64(0xFFEFFFFFFFFFFFFF), dnan, dnan, vyrWarnDomain},
    };
    for (const auto& e : k64) {
        std::vector<Case1<double>> cases;
        for (const auto& g : edges) cases.push_back({g.x, e.acos ? g.acosWant : g.asinWant, g.status});
        SCOPED_TRACE(e.name);
        checkCasesUnary(e.fn, cases, 0.25);
    }
}

// The side boundary at 1/2 and the top of the domain, as the 50-bit method
// gives them (square root and division free of estimates).
TEST(AsinAcosSpecial, BoundaryValuesA50) {
    const double half = 0.5, belowHalf = f64(0x3FDFFFFFFFFFFFFF), below1 = f64(0x3FEFFFFFFFFFFFFF);
    checkCasesUnary(vyrsAcos_64f_A50, {{half, f64(0x3FF0C152382D7365), vyrOk},
                                       {belowHalf, f64(0x3FF0C152382D7366), vyrOk},
                                       {below1, f64(0x3E50000000000000), vyrOk},
                                       {-below1, f64(0x400921FB52442D18), vyrOk}});
    checkCasesUnary(vyrsAsin_64f_A50, {{half, f64(0x3FE0C152382D7366), vyrOk},
                                       {belowHalf, f64(0x3FE0C152382D7365), vyrOk},
                                       {below1, f64(0x3FF921FB50442D18), vyrOk},
                                       {-below1, f64(0xBFF921FB50442D18), vyrOk}});
}

// A NaN is not set aside: the formula makes it quiet, keeping the fraction
// bits of x, with a sign and a cut of the low bits that depend on the
// accuracy's arithmetic.  Nothing is reported.
TEST(AsinAcosSpecial, NaNs) {
    struct Row32 {
        UnaryFn<float> fn;
        uint32_t x, want;
    };
    const Row32 rows32[] = {
        {vyrsAsin_32f_A11, 0x7FC12345, 0x7FC12345}, {vyrsAsin_32f_A11, 0xFF812345, 0xFFC12345},
        {vyrsAsin_32f_A21, 0x7FC12345, 0x7FC12345}, {vyrsAsin_32f_A21, 0xFFC12345, 0xFFC12345},
        {vyrsAsin_32f_A24, 0x7FC12345, 0x7FC12000}, {vyrsAsin_32f_A24, 0xFF812345, 0xFFC12000},
        {vyrsAcos_32f_A11, 0x7FC12345, 0xFFC12345}, {vyrsAcos_32f_A11, 0xFFC12345, 0xFFC12345},
        {vyrsAcos_32f_A21, 0x7F812345, 0xFFC12345}, {vyrsAcos_32f_A21, 0xFFC12345, 0xFFC12345},
        {vyrsAcos_32f_A24, 0x7FC12345, 0xFFC12345}, {vyrsAcos_32f_A24, 0xFF812345, 0x7FC12345},
    };
    for (const auto& r : rows32) checkCasesUnary(r.fn, {{f32(r.x), f32(r.want), vyrOk}}, 0.25f);
    struct Row64 {
        UnaryFn<double> fn;
        uint64_t x, want;
    };
    const Row64 rows64[] = {
        {vyrsAcos_64f_A26, 0x7FF8123456789ABC, 0xFFF8123456789ABC},
        {vyrsAcos_64f_A50, 0x7FF8123456789ABC, 0xFFF8123456789ABC},
        {vyrsAcos_64f_A50, 0xFFF0123456789ABC, 0xFFF8123456789ABC},
        {vyrsAsin_64f_A26, 0x7FF8123456789ABC, 0x7FF8123456789ABC},
        {vyrsAsin_64f_A26, 0xFFF8123456789ABC, 0xFFF8123456789ABC},
        {vyrsAsin_64f_A50, 0x7FF8123456789ABC, 0x7FF8123456789ABC},
        {vyrsAsin_64f_A50, 0x7FF0123456789ABC, 0x7FF8123456789ABC},
        {vyrsAsin_64f_A53, 0x7FF8123456789ABC, 0x7FF8123454000000},
        {vyrsAsin_64f_A53, 0xFFF8123456789ABC, 0xFFF8123454000000},
    };
    for (const auto& r : rows64) {
        SCOPED_TRACE(hex(f64(r.x)));
        checkCasesUnary(r.fn, {{f64(r.x), f64(r.want), vyrOk}}, 0.25);
    }
    // Acos A53 inverts the sign of a NaN; a block lane loses the low 26
    // payload bits in the root's split, the element loop of the tail keeps
    // the whole payload.
    const struct {
        uint64_t x, block, tail;
    } acos53[] = {
        {0x7FF8123456789ABC, 0xFFF8123454000000, 0xFFF8123456789ABC},
        {0xFFF8123456789ABC, 0x7FF8123454000000, 0x7FF8123456789ABC},
        {0x7FF0000000000001, 0xFFF8000000000000, 0xFFF8000000000001},
    };
    for (const auto& r : acos53) {
        SCOPED_TRACE(hex(f64(r.x)));
        std::vector<double> x(11, 0.25), y(11, 0.0);
        x[3] = f64(r.x);
        x[9] = f64(r.x);
        ASSERT_EQ(vyrsAcos_64f_A53(x.data(), y.data(), 11), vyrOk);
        EXPECT_EQ(bits(y[3]), r.block);
        EXPECT_EQ(bits(y[9]), r.tail);
        EXPECT_EQ(bits(y[0]), bits(y[8]));
    }
}

// asin is odd bit for bit, and acos(-x) = pi - acos(x) up to rounding;
// the two sides agree on where 1/2 lies.
TEST(AsinAcosSpecial, Symmetry) {
    const std::vector<float> xs = sampleUniform(0.0f, 1.0f, 20000, 11) + allFloats(0x3EFFFF00, 0x3F000100);
    std::vector<float> neg(xs.size()), a(xs.size()), b(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) neg[i] = -xs[i];
    for (auto fn : {vyrsAsin_32f_A11, vyrsAsin_32f_A21, vyrsAsin_32f_A24}) {
        ASSERT_EQ(fn(xs.data(), a.data(), int32_t(xs.size())), vyrOk);
        ASSERT_EQ(fn(neg.data(), b.data(), int32_t(xs.size())), vyrOk);
        for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits(b[i]), bits(-a[i])) << hex(xs[i]);
    }
    const std::vector<double> ds = sampleUniform(0.0, 1.0, 20000, 12);
    std::vector<double> dn(ds.size()), da(ds.size()), db(ds.size());
    for (size_t i = 0; i < ds.size(); ++i) dn[i] = -ds[i];
    for (auto fn : {vyrsAsin_64f_A26, vyrsAsin_64f_A50, vyrsAsin_64f_A53}) {
        ASSERT_EQ(fn(ds.data(), da.data(), int32_t(ds.size())), vyrOk);
        ASSERT_EQ(fn(dn.data(), db.data(), int32_t(ds.size())), vyrOk);
        for (size_t i = 0; i < ds.size(); ++i) ASSERT_EQ(bits(db[i]), bits(-da[i])) << hex(ds[i]);
    }
}

TEST(AsinAcosFrame, BlockTailAndInPlaceAgree) {
    std::vector<float> fs = sampleUniform(-1.0f, 1.0f, 3000, 21) + sampleBits(1e-30f, 1.0f, 500, 22);
    for (uint32_t b : {0x3F800000u, 0xBF800000u, 0x3F800001u, 0x7F800000u, 0x7FC00001u, 0xFF812345u, 0x3F000000u,
                       0x80000000u, 0x00000001u})
        fs.push_back(f32(b));
    for (const auto& e : k32) expectPositionIndependent<float>(e.fn, e.name, fs);
    std::vector<double> ds = sampleUniform(-1.0, 1.0, 3000, 23) + sampleBits(1e-300, 1.0, 500, 24);
    for (uint64_t b : {0x3FF0000000000000ull, 0xBFF0000000000000ull, 0x3FF0000000000001ull, 0xFFF0000000000000ull,
                       0x7FF8123456789ABCull, 0xFFF0000000000001ull, 0x3FE0000000000000ull, 0x8000000000000001ull})
        ds.push_back(f64(b));
    for (const auto& e : k64) {
        // Acos A53's block and tail differ in a NaN's payload (see NaNs).
        std::vector<double> d = ds;
        if (e.fn == vyrsAcos_64f_A53)
            for (double& v : d)
                if (v != v) v = 0.75;
        expectPositionIndependent<double>(e.fn, e.name, d);
    }
}

// Reports come in ascending index over blocks and tail, with the array
// bases, the entry's own context word, status 19, and the value the hook
// leaves in the destination is what the caller gets.  +-1 and NaNs are set
// aside or computed without a report.
template <class T>
void checkReports(UnaryFn<T> fn, const char* name, void** contextOut) {
    const int n = 21;  // two blocks of 8 and a tail of 5
    std::vector<T> x(n, T(0.3));
    x[1] = T(2);                  // block 0
    x[2] = T(1);                  // flagged, status 0
    x[6] = -std::numeric_limits<T>::infinity();
    x[9] = T(-1);                 // flagged, status 0
    x[12] = std::numeric_limits<T>::quiet_NaN();
    x[15] = T(-1.5);              // block 1, last lane
    x[17] = T(7);                 // tail
    x[20] = std::numeric_limits<T>::infinity();
    std::vector<T> y(n, T(0));
    ReportRecorder rec;
    rec.onReport = [&](const Report& r) { static_cast<T*>(r.dst1)[r.index] = T(r.index + 100); };
    clearMxcsrFlags();
    const VyrStatus st = fn(x.data(), y.data(), n);
    EXPECT_EQ(st, vyrWarnDomain) << name;
    EXPECT_NE(mxcsrFlags() & kInvalid, 0u) << name;
    const std::vector<int> want = {1, 6, 15, 17, 20};
    ASSERT_EQ(rec.reports().size(), want.size()) << name;
    for (size_t k = 0; k < want.size(); ++k) {
        const Report& r = rec.reports()[k];
        EXPECT_EQ(r.status, vyrWarnDomain) << name;
        EXPECT_EQ(r.index, want[k]) << name;
        EXPECT_EQ(r.src1, x.data()) << name;
        EXPECT_EQ(r.src2, x.data()) << name;
        EXPECT_EQ(r.dst1, y.data()) << name;
        EXPECT_EQ(r.dst2, y.data()) << name;
        EXPECT_NE(r.context, nullptr) << name;
        EXPECT_EQ(r.context, rec.reports()[0].context) << name;
        EXPECT_EQ(y[want[k]], T(want[k] + 100)) << name << " read back at " << want[k];
    }
    EXPECT_TRUE(std::isnan(y[12])) << name;
    *contextOut = rec.reports()[0].context;
}

TEST(AsinAcosFrame, ReportsAndReadBack) {
    std::vector<void*> contexts;
    for (const auto& e : k32) {
        void* c;
        checkReports<float>(e.fn, e.name, &c);
        contexts.push_back(c);
    }
    for (const auto& e : k64) {
        void* c;
        checkReports<double>(e.fn, e.name, &c);
        contexts.push_back(c);
    }
    // Each entry has its own context word.
    for (size_t i = 0; i < contexts.size(); ++i)
        for (size_t j = i + 1; j < contexts.size(); ++j) EXPECT_NE(contexts[i], contexts[j]) << i << " " << j;
}

// In place, what the hook writes into the array beyond the block it reports
// from is the input of the blocks that follow, however many blocks the
// entry computes at once: written one, two and five blocks ahead (the next
// group of four) it must come out as the result of that new input, and a
// later report keeps its own index.  Writes inside the reporting block are
// overwritten by that block's results.
template <class T>
void checkHookWritesAhead(UnaryFn<T> fn, const char* name) {
    const int n = 8 * 9 + 3;  // two groups of four blocks, one block, a tail
    std::vector<T> x(n, T(0.3));
    x[9] = T(2);   // block 1
    x[60] = T(-3);  // block 7
    ReportRecorder rec;
    rec.onReport = [&](const Report& r) {
        T* d = static_cast<T*>(r.dst1);
        d[r.index] = T(r.index + 100);
        if (r.index == 9) {
            d[10] = T(0.9);       // same block: replaced by its result
            d[9 + 8] = T(0.5);    // the next block
            d[9 + 16] = T(-0.75); // two blocks ahead
            d[9 + 40] = T(0.125); // block 6
            d[9 + 48] = T(4);     // block 7, before its own marked lane
        }
    };
    const VyrStatus st = fn(x.data(), x.data(), n);
    EXPECT_EQ(st, vyrWarnDomain) << name;
    auto one = [&](T v) {
        T r;
        fn(&v, &r, 1);
        return r;
    };
    const std::vector<int> want = {9, 57, 60};
    ASSERT_EQ(rec.reports().size(), want.size()) << name;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(rec.reports()[k].index, want[k]) << name;
    std::vector<T> expect(n, one(T(0.3)));
    expect[17] = one(T(0.5));
    expect[25] = one(T(-0.75));
    expect[49] = one(T(0.125));
    for (int i : want) expect[i] = T(i + 100);
    for (int i = 0; i < n; ++i) EXPECT_EQ(bits(x[i]), bits(expect[i])) << name << " at " << i;
}

TEST(AsinAcosFrame, HookWritesReachLaterBlocks) {
    for (const auto& e : k32) checkHookWritesAhead<float>(e.fn, e.name);
    for (const auto& e : k64) checkHookWritesAhead<double>(e.fn, e.name);
}

// A call with edge values only and no domain error returns 0 and reports
// nothing; a domain error followed by ordinary elements keeps its status.
TEST(AsinAcosFrame, StatusOfTheCall) {
    const float ones[9] = {1, -1, 1, -1, 1, -1, 1, -1, 1};
    float out[9];
    ReportRecorder rec;
    EXPECT_EQ(vyrsAcos_32f_A24(ones, out, 9), vyrOk);
    EXPECT_EQ(rec.reports().size(), 0u);
    const double d[10] = {3, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    double o[10];
    EXPECT_EQ(vyrsAsin_64f_A53(d, o, 10), vyrWarnDomain);
    EXPECT_EQ(rec.reports().size(), 1u);
    EXPECT_EQ(vyrsAsin_64f_A53(d, nullptr, 10), vyrErrNullPointer);
    EXPECT_EQ(vyrsAsin_64f_A53(nullptr, o, 0), vyrErrBadLength);
}

// No mode is set: the results follow the caller's rounding.  acos(-1) is
// pi's two parts added in the caller's mode and rounded to single: toward
// zero that is the single below pi.
TEST(AsinAcosFrame, CallerRoundingMode) {
    const float m1[1] = {-1.0f};
    float r;
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundZero);
        EXPECT_EQ(vyrsAcos_32f_A21(m1, &r, 1), vyrOk);
        EXPECT_EQ(mxcsr() & 0xE000u, uint32_t(kRoundZero));  // left as it was
    }
    EXPECT_EQ(bits(r), 0x40490FDAu);
    vyrsAcos_32f_A21(m1, &r, 1);
    EXPECT_EQ(bits(r), 0x40490FDBu);
    // The formula itself: some results differ between the two modes.
    const std::vector<double> xs = sampleUniform(-1.0, 1.0, 1000, 31);
    std::vector<double> rn(xs.size()), rz(xs.size());
    vyrsAsin_64f_A50(xs.data(), rn.data(), int32_t(xs.size()));
    {
        MxcsrScope scope(kDefaultMxcsr | kRoundZero);
        vyrsAsin_64f_A50(xs.data(), rz.data(), int32_t(xs.size()));
    }
    int differ = 0;
    for (size_t i = 0; i < xs.size(); ++i) differ += bits(rn[i]) != bits(rz[i]);
    EXPECT_GT(differ, 100);
}

}  // namespace

// ------------------------------------------------------------------ method pins
// Asin and Acos of singles at 21 bits against a scalar model of the
// formula: every single around the side boundary 1/2, both sides sampled,
// tiny and subnormal arguments.
TEST(AsinAcosMethod, SinglesA21BitsOfTheModel) {
    std::vector<float> xs = allFloats(0x3EFFFC00, 0x3F000400) + sampleUniform(-1.0f, 1.0f, 6000, 91) +
                            sampleBits(1e-30f, 0.99999994f, 2000, 92) + allFloats(0x3F7FFF00, 0x3F7FFFFF);
    for (uint32_t b : {0x80000000u, 0x00000001u, 0x807FFFFFu, 0xBF000000u, 0xBEFFFFFFu}) xs.push_back(f32(b));
    // Arguments at which a4 one unit up or down changes a result (found by
    // searching the model near s = 1/4, where the a4 term weighs most).
    const std::vector<float> byA4 = {
        f32(0x3EA432A7), f32(0x3EA4CEA7), f32(0x3EC0D7BC), f32(0x3EC88B17), f32(0x3EC94433), f32(0x3ED1D73A),
        f32(0x3ED1FCEB), f32(0x3EDB6871), f32(0x3EE7953B), f32(0x3F00741E), f32(0x3F00FB09), f32(0x3F011603),
        f32(0x3F017EB4), f32(0x3F01DFB5)};
    xs = xs + byA4;
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
    trigmodel::expectModelBits<float>(vyrsAsin_32f_A21, xs, [](float x) { return trigmodel::asin32A21(x); },
                                      "Asin_32f_A21");
    trigmodel::expectModelBits<float>(vyrsAcos_32f_A21, xs, [](float x) { return trigmodel::acos32A21(x); },
                                      "Acos_32f_A21");
    // Each a4 one unit off shows in both functions.
    for (uint32_t a4 : {0x3D2EDC06u, 0x3D2EDC08u}) {
        EXPECT_GT(trigmodel::countTelling<float>(
                      byA4, [](float x) { return trigmodel::asin32A21(x); },
                      [a4](float x) { return trigmodel::asin32A21(x, a4); }),
                  3);
        EXPECT_GT(trigmodel::countTelling<float>(
                      byA4, [](float x) { return trigmodel::acos32A21(x); },
                      [a4](float x) { return trigmodel::acos32A21(x, a4); }),
                  3);
    }
}
