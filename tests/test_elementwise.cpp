// Exact elementwise functions (Abs, Add, Sub, Mul, Sqr), single and double:
// exactness against the plain operation over random bit patterns on every
// path (pair path, element path, peel, steps, rest), the NaN of a pair of
// NaNs, overlapping arrays, the caller's rounding and flush modes, the
// padded last block of Abs, checks.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "support/vyrtest.h"

using namespace vyrtest;

namespace {

// ------------------------------------------------------------ helpers
// n elements placed right before an inaccessible page, so that any read or
// write past the last element faults.
template <class T>
class Guarded {
public:
    // Mapping fresh memory per array lets the end of the data, not its start, be pinned to a page
    // boundary, which is what turns an overrun of a single element into a fault.
    explicit Guarded(size_t n) : n_(n) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Bytes are rounded up to whole pages and one more page is added for the guard. With
        // 4096-byte pages, 45 floats take 180 bytes, so 4096 + 4096 = 8192 are mapped.
        size_ = (n * sizeof(T) + page - 1) / page * page + page;
        base_ = static_cast<char*>(mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + size_ - page, page, PROT_NONE);
        // Counting back from the guard page, the 45 floats of that example start at offset 3916.
        // The start stays a multiple of sizeof(T), but its position within a 32-byte line changes
        // with n.
        data_ = reinterpret_cast<T*>(base_ + size_ - page - n * sizeof(T));
    }
    // The unmap takes base_ and the full size_, guard page included; data_ points inside the
    // mapping and is not what gets released.
    ~Guarded() { munmap(base_, size_); }
    T* data() { return data_; }
    T& operator[](size_t i) { return data_[i]; }

private:
    size_t n_, size_;
    char* base_;
    T* data_;
};

// Maps an element type to the unsigned integer of the same width, so that a random integer can be
// copied over the element byte for byte.
template <class T>
struct Bits;
template <>
struct Bits<float> { using U = uint32_t; };
template <>
struct Bits<double> { using U = uint64_t; };

// Filling by bit pattern instead of by value brings in subnormals, infinities and both kinds of
// NaN: about one float in 256 has the all-ones exponent. A given seed repeats the same data, and
// callers use different seeds for the two operands.
template <class T>
std::vector<T> randomBits(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        // Each element uses one 64-bit draw; for float the cast keeps the low 32 bits.
        typename Bits<T>::U b = typename Bits<T>::U(rng());
        memcpy(&x, &b, sizeof b);
    }
    return v;
}

// Same value, or both NaN (the NaN of one NaN operand is that operand
// quieted whichever side it is on; pairs of NaNs are checked apart).
template <class T>
bool sameOrBothNaN(T got, T want) {
    if (std::isnan(want)) return std::isnan(got);
    // Comparing bits tells -0 from +0, and also a subnormal from zero while the caller runs with
    // denormals-are-zero, where a floating-point == would call them equal.
    return bits(got) == bits(want);
}

template <class T> using Bin = BinaryFn<T>;
template <class T> using Un = UnaryFn<T>;

template <class T>
struct BinCase {
    const char* name;
    Bin<T> fn;
    // The reference operation, run at check time on run-time operands, so it obeys whatever MXCSR
    // mode is in force at that moment.
    T (*op)(T, T);
};

float addF(float a, float b) { return a + b; }
float subF(float a, float b) { return a - b; }
float mulF(float a, float b) { return a * b; }
double addD(double a, double b) { return a + b; }
double subD(double a, double b) { return a - b; }
double mulD(double a, double b) { return a * b; }
float sqrF(float a) { return a * a; }
double sqrD(double a) { return a * a; }

const BinCase<float> kBin32[] = {{"Add32", vyrsAdd_32f_A24, addF},
                                 {"Sub32", vyrsSub_32f_A24, subF},
                                 {"Mul32", vyrsMul_32f_A24, mulF}};
const BinCase<double> kBin64[] = {{"Add64", vyrsAdd_64f_A53, addD},
                                  {"Sub64", vyrsSub_64f_A53, subD},
                                  {"Mul64", vyrsMul_64f_A53, mulD}};

// Runs fn over random patterns with the arrays at every element offset
// within a 32-byte line (so the peel takes every length), at a few lengths
// that hit each path, and compares each element with the plain operation.
template <class T>
void checkBinaryExact(const BinCase<T>& c) {
    // Elements per 32-byte line: 8 floats or 4 doubles.
    constexpr size_t kLine = 32 / sizeof(T);
    const std::vector<T> a = randomBits<T>(4096, 1), b = randomBits<T>(4096, 2);
    for (int32_t len : {1, 2, 5, 6, 7, 8, 9, 15, 16, 17, 23, 31, 33, 40, 1000, 3001}) {
        for (size_t offD = 0; offD < kLine; ++offD) {
            // The 64 spare elements leave room for the offsets, at most 7. Being static, the
            // arrays keep data from earlier rounds, so only the len elements from each offset on
            // mean anything.
            alignas(32) static T sa[4096 + 64], sb[4096 + 64], sd[4096 + 64];
            // The factors 3 and 5 are odd, so each source also visits every offset as offD runs
            // through the line, and the three arrays sit at three different offsets in every
            // round. For floats, offD 0 gives 1 and 2, and offD 1 gives 4 and 7.
            const size_t offA = (offD * 3 + 1) % kLine, offB = (offD * 5 + 2) % kLine;
            memcpy(sa + offA, a.data(), len * sizeof(T));
            memcpy(sb + offB, b.data(), len * sizeof(T));
            // A failed ASSERT returns from this helper only; the loop in the calling test goes on
            // to the next function.
            ASSERT_EQ(c.fn(sa + offA, sb + offB, sd + offD, len), vyrOk);
            for (int32_t i = 0; i < len; ++i) {
                const T want = c.op(a[i], b[i]);
                if (std::isnan(a[i]) && std::isnan(b[i])) continue;
                ASSERT_TRUE(sameOrBothNaN(sd[offD + i], want))
                    << c.name << " len " << len << " offD " << offD << " i " << i << ": "
                    << hex(a[i]) << " op " << hex(b[i]) << " got " << hex(sd[offD + i])
                    << " want " << hex(want);
            }
        }
    }
}

TEST(Elementwise, BinaryExactOverRandomPatterns) {
    for (const auto& c : kBin32) checkBinaryExact(c);
    for (const auto& c : kBin64) checkBinaryExact(c);
}

// A destination whose address is not a multiple of the element size
// takes the one-at-a-time path.
template <class T>
void checkMisaligned(const BinCase<T>& c) {
    const std::vector<T> a = randomBits<T>(100, 3), b = randomBits<T>(100, 4);
    // One extra element covers the byte by which the destination is shifted: 100 floats end at
    // byte 401 of 404.
    alignas(32) char buf[101 * sizeof(T)];
    // The buffer is 32-byte aligned, so one byte further on can be a multiple of neither 4 nor 8.
    T* d = reinterpret_cast<T*>(buf + 1);
    ASSERT_EQ(c.fn(a.data(), b.data(), d, 100), vyrOk);
    for (int i = 0; i < 100; ++i) {
        T got;
        // The results are misaligned for T, so they are copied out bytewise rather than read
        // through d.
        memcpy(&got, buf + 1 + i * sizeof(T), sizeof(T));
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        EXPECT_TRUE(sameOrBothNaN(got, c.op(a[i], b[i]))) << c.name << " " << i;
    }
}

TEST(Elementwise, MisalignedDestination) {
    for (const auto& c : kBin32) checkMisaligned(c);
    for (const auto& c : kBin64) checkMisaligned(c);
}

template <class T>
void checkUnaryExact(const char* name, Un<T> fn, T (*op)(T)) {
    constexpr size_t kLine = 32 / sizeof(T);
    const std::vector<T> x = randomBits<T>(4096, 5);
    for (int32_t len : {1, 3, 6, 7, 8, 9, 16, 17, 31, 40, 1000, 3001}) {
        for (size_t offS = 0; offS < kLine; ++offS) {
            alignas(32) static T s[4096 + 64], d[4096 + 64];
            // As in the binary check, the destination visits every offset but is never at the same
            // one as the source, so aligning one of them leaves the other misaligned.
            const size_t offD = (offS * 3 + 1) % kLine;
            memcpy(s + offS, x.data(), len * sizeof(T));
            ASSERT_EQ(fn(s + offS, d + offD, len), vyrOk);
            for (int32_t i = 0; i < len; ++i)
                ASSERT_TRUE(sameOrBothNaN(d[offD + i], op(x[i])))
                    << name << " len " << len << " offS " << offS << " i " << i << ": "
                    << hex(x[i]) << " got " << hex(d[offD + i]);
        }
    }
}

// Abs is modelled as a multiplication by 1.0 carrying the sign of x: -2.5 * -1.0 = 2.5. Unlike
// clearing the sign bit, this quiets a signalling NaN, keeps a NaN's sign and obeys the flush
// modes, as the tested functions must.
float absRefF(float x) { return x * f32((bits(x) & 0x80000000u) | 0x3F800000u); }
double absRefD(double x) { return x * f64((bits(x) & 0x8000000000000000ull) | 0x3FF0000000000000ull); }

TEST(Elementwise, UnaryExactOverRandomPatterns) {
    checkUnaryExact<float>("Sqr32", vyrsSqr_32f_A24, sqrF);
    checkUnaryExact<double>("Sqr64", vyrsSqr_64f_A53, sqrD);
    checkUnaryExact<float>("Abs32", vyrsAbs_32f_A24, absRefF);
    checkUnaryExact<double>("Abs64", vyrsAbs_64f_A53, absRefD);
}

// The caller's rounding and flush-to-zero modes act on every path.
TEST(Elementwise, FollowsCallerMode) {
    // 0x1F80 masks all the floating-point exceptions. Without it the random operands, which
    // include signalling NaNs and overflowing pairs, would trap instead of returning a result.
    for (uint32_t mode : {kRoundZero | 0x1F80u, kRoundUp | 0x1F80u, kRoundDown | 0x1F80u,
                          0x1F80u | kFtz, 0x1F80u | kDaz}) {
        // The helpers compute their expected values inside this scope too, so both sides of each
        // comparison are rounded and flushed by the same mode.
        MxcsrScope scope(mode);
        for (const auto& c : kBin32) checkBinaryExact(c);
        for (const auto& c : kBin64) checkBinaryExact(c);
        checkUnaryExact<float>("Sqr32", vyrsSqr_32f_A24, sqrF);
        checkUnaryExact<double>("Sqr64", vyrsSqr_64f_A53, sqrD);
        checkUnaryExact<float>("Abs32", vyrsAbs_32f_A24, absRefF);
        checkUnaryExact<double>("Abs64", vyrsAbs_64f_A53, absRefD);
    }
}

// Two NaN operands give the first source's NaN, quieted, on every path.
TEST(Elementwise, PairOfNaNsGivesFirstSource) {
    // The low digit tells which operand a result came from: 1 and 2 belong to the first source, 3
    // and 4 to the second. The q values have the quiet bit set, the s values do not, and the signs
    // are mixed.
    const uint32_t q1 = 0x7FC00001u, s1 = 0xFF800002u, q2 = 0xFFC00003u, s2 = 0x7F800004u;
    const uint64_t dq1 = 0x7FF8000000000001ull, ds1 = 0xFFF0000000000002ull;
    const uint64_t dq2 = 0xFFF8000000000003ull, ds2 = 0x7FF0000000000004ull;
    for (int32_t len : {1, 5, 7, 40, 100}) {
        for (bool overlap : {false, true}) {
            alignas(32) float a[128], b[128], d[128];
            alignas(32) double da[128], db[128], dd[128];
            // The periods 2 and 3 combine so that the first four elements already hold all four
            // pairings: s1 with s2, q1 with q2, s1 with q2, q1 with s2.
            for (int i = 0; i < len; ++i) {
                a[i] = f32(i % 2 ? q1 : s1);
                b[i] = f32(i % 3 ? q2 : s2);
                da[i] = f64(i % 2 ? dq1 : ds1);
                db[i] = f64(i % 3 ? dq2 : ds2);
            }
            for (const auto& c : kBin32) {
                // A fresh copy for each function, because the in-place call overwrites its first
                // source.
                float ac[128];
                memcpy(ac, a, sizeof a);
                float* dst = overlap ? ac : d;
                ASSERT_EQ(c.fn(ac, b, dst, len), vyrOk);
                // Quieting sets the top mantissa bit and leaves the rest: s1, 0xFF800002, must
                // come back as 0xFFC00002.
                for (int i = 0; i < len; ++i)
                    EXPECT_EQ(bits(dst[i]), (i % 2 ? q1 : s1) | 0x00400000u) << c.name << " " << i;
            }
            for (const auto& c : kBin64) {
                double ac[128];
                memcpy(ac, da, sizeof da);
                double* dst = overlap ? ac : dd;
                ASSERT_EQ(c.fn(ac, db, dst, len), vyrOk);
                for (int i = 0; i < len; ++i)
                    EXPECT_EQ(bits(dst[i]), (i % 2 ? dq1 : ds1) | 0x0008000000000000ull)
                        << c.name << " " << i;
            }
        }
    }
}

// A destination overlapping a source at another start gives the results of
// the sequential loop; one below the source gives those of separate arrays.
TEST(Elementwise, OverlapIsSequential) {
    alignas(32) float buf[64];
    float ones[16];
    for (float& v : ones) v = 1.0f;
    for (float& v : buf) v = 1.0f;
    // Each result is the next element's input, so the values climb from 2 in buf[1] to 11 in
    // buf[10]. Loading several elements before storing any would give 2 for more than the first.
    ASSERT_EQ(vyrsAdd_32f_A24(buf, ones, buf + 1, 10), vyrOk);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buf[1 + i], float(i + 2)) << i;

    for (float& v : buf) v = 1.0f;
    ASSERT_EQ(vyrsAdd_32f_A24(buf + 1, ones, buf, 10), vyrOk);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buf[i], 2.0f) << i;

    // Longer arrays, each source and each distance, against the loop.
    const std::vector<double> r1 = randomBits<double>(300, 7), r2 = randomBits<double>(300, 8);
    for (const auto& c : kBin64) {
        // Either operand may be the overlapped one; for Sub the two cases differ, since the
        // operands cannot be swapped.
        for (int src = 0; src < 2; ++src) {
            for (int dist : {-17, -3, -1, 1, 2, 5, 16, 33}) {
                // The source starts at 200 and 250 elements are processed, so over all distances
                // the writes stay within 183 to 482 of the 700.
                std::vector<double> mem(700), ref(700), other(r2.begin(), r2.end());
                for (int i = 0; i < 300; ++i) mem[200 + i] = ref[200 + i] = r1[i];
                // With a positive distance a result feeds the element dist places on, so one NaN
                // would spread down its chain and the comparison there would accept any NaN.
                // Replacing the input NaNs keeps most of that chain meaningful.
                for (auto& v : other) if (std::isnan(v)) v = 1.5;
                for (int i = 200; i < 500; ++i) if (std::isnan(mem[i])) mem[i] = ref[i] = 2.5;
                double* s = mem.data() + 200;
                double* d = s + dist;
                const int len = 250;
                ASSERT_EQ(src == 0 ? c.fn(s, other.data(), d, len) : c.fn(other.data(), s, d, len), vyrOk);
                double* rs = ref.data() + 200;
                double* rd = rs + dist;
                for (int i = 0; i < len; ++i)
                    rd[i] = src == 0 ? c.op(rs[i], other[i]) : c.op(other[i], rs[i]);
                // The whole buffer is compared, not just the destination, so a stray write on
                // either side of it shows as well.
                for (int i = 0; i < 700; ++i)
                    ASSERT_TRUE(sameOrBothNaN(mem[i], ref[i]))
                        << c.name << " src " << src << " dist " << dist << " at " << i;
            }
        }
    }
    for (int dist : {-5, -1, 1, 3, 8, 20}) {
        std::vector<float> mem(200), ref(200);
        // Neighbouring inputs differ, so a value taken from the wrong element is noticed. All are
        // at least 1, so squaring cannot produce a NaN and plain bit equality is enough, even at
        // distance 1, where repeated squaring reaches infinity at index 61.
        for (int i = 0; i < 200; ++i) mem[i] = ref[i] = 1.0f + float(i) / 1024.0f;
        const int len = 90;
        ASSERT_EQ(vyrsSqr_32f_A24(mem.data() + 50, mem.data() + 50 + dist, len), vyrOk);
        for (int i = 0; i < len; ++i) ref[50 + dist + i] = ref[50 + i] * ref[50 + i];
        for (int i = 0; i < 200; ++i) ASSERT_EQ(bits(mem[i]), bits(ref[i])) << dist << " " << i;
    }
}

TEST(Elementwise, InPlace) {
    const std::vector<float> a = randomBits<float>(100, 9), b = randomBits<float>(100, 10);
    for (const auto& c : kBin32) {
        std::vector<float> x = a;
        ASSERT_EQ(c.fn(x.data(), b.data(), x.data(), 100), vyrOk);
        for (int i = 0; i < 100; ++i)
            if (!(std::isnan(a[i]) && std::isnan(b[i])))
                EXPECT_TRUE(sameOrBothNaN(x[i], c.op(a[i], b[i]))) << c.name << " " << i;
        // The second source as destination is a separate case: here b's values are the ones
        // overwritten, while a and b themselves stay intact for the reference.
        std::vector<float> y = b;
        ASSERT_EQ(c.fn(a.data(), y.data(), y.data(), 100), vyrOk);
        for (int i = 0; i < 100; ++i)
            if (!(std::isnan(a[i]) && std::isnan(b[i])))
                EXPECT_TRUE(sameOrBothNaN(y[i], c.op(a[i], b[i]))) << c.name << " " << i;
    }
    std::vector<double> x(37);
    // Multiples of 1.25 this small are exact. Element 0 is -0.0, and EXPECT_EQ does not check its
    // sign afterwards; AbsValues does.
    for (int i = 0; i < 37; ++i) x[i] = -1.25 * i;
    ASSERT_EQ(vyrsAbs_64f_A53(x.data(), x.data(), 37), vyrOk);
    for (int i = 0; i < 37; ++i) EXPECT_EQ(x[i], 1.25 * i);
}

// IEEE results without a status, and their flags in the caller's MXCSR.
TEST(Elementwise, SpecialOperands) {
    const float inf = f32(0x7F800000);
    checkCasesBinary(vyrsSub_32f_A24, {{inf, inf, f32(0xFFC00000), vyrOk}});
    checkCasesBinary(vyrsMul_32f_A24, {{0.0f, inf, f32(0xFFC00000), vyrOk},
                                       {3.0e38f, 10.0f, inf, vyrOk}});
    checkCasesBinary(vyrsAdd_64f_A53, {{f64(0x7FF0000000000000ull), f64(0xFFF0000000000000ull),
                                        f64(0xFFF8000000000000ull), vyrOk}});
    // MXCSR flags are sticky, so they are cleared first to make sure the flag seen later was
    // raised by this call.
    clearMxcsrFlags();
    // Only the first product overflows, since 3.0e38 * 10 exceeds the largest float; the flag must
    // survive the ordinary elements after it.
    float a[3] = {3.0e38f, 1.0f, 2.0f}, b[3] = {10.0f, 1.0f, 2.0f}, d[3];
    ASSERT_EQ(vyrsMul_32f_A24(a, b, d, 3), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kOverflow);
    clearMxcsrFlags();
    float sn[1] = {f32(0x7F800001u)}, one[1] = {1.0f};
    ASSERT_EQ(vyrsAdd_32f_A24(sn, one, d, 1), vyrOk);
    EXPECT_EQ(bits(d[0]), 0x7FC00001u);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
}

TEST(Elementwise, AbsValues) {
    // A negative NaN keeps its sign, and a signalling one is only quieted: 0xFF800123 becomes
    // 0xFFC00123. An Abs that merely cleared the sign bit would fail these rows.
    checkCasesUnary(vyrsAbs_32f_A24, {{-0.0f, 0.0f, vyrOk},
                                      {f32(0xFF800000u), f32(0x7F800000u), vyrOk},
                                      {f32(0xFFC00000u), f32(0xFFC00000u), vyrOk},
                                      {f32(0xFF800123u), f32(0xFFC00123u), vyrOk},
                                      {-2.5f, 2.5f, vyrOk}});
    checkCasesUnary(vyrsAbs_64f_A53, {{-0.0, 0.0, vyrOk},
                                      {f64(0xFFF8000000000000ull), f64(0xFFF8000000000000ull), vyrOk},
                                      {f64(0xFFF0000000000123ull), f64(0xFFF8000000000123ull), vyrOk}});
    clearMxcsrFlags();
    float sn[1] = {f32(0x7F800001u)}, d[1];
    ASSERT_EQ(vyrsAbs_32f_A24(sn, d, 1), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kInvalid);
    {
        // Under denormals-are-zero both subnormals count as zeros, and -0 times -1 is +0, so both
        // results have all bits clear; a bit mask would return 0x00000005.
        MxcsrScope daz(kDefaultMxcsr | kDaz);
        float sub[2] = {f32(0x00000005u), f32(0x80000005u)}, r[2];
        ASSERT_EQ(vyrsAbs_32f_A24(sub, r, 2), vyrOk);
        EXPECT_EQ(bits(r[0]), 0u);
        EXPECT_EQ(bits(r[1]), 0u);
    }
}

// No element at or beyond len is read or written, for every length.
TEST(Elementwise, NothingBeyondLength) {
    for (int32_t len = 1; len <= 45; ++len) {
        Guarded<float> s1(len), s2(len), d(len);
        Guarded<double> t1(len), t2(len), e(len);
        for (int i = 0; i < len; ++i) {
            s1[i] = -float(i);
            s2[i] = 2.0f;
            t1[i] = -double(i);
            t2[i] = 2.0;
        }
        ASSERT_EQ(vyrsAbs_32f_A24(s1.data(), d.data(), len), vyrOk);
        for (int i = 0; i < len; ++i) ASSERT_EQ(d[i], float(i));
        ASSERT_EQ(vyrsAbs_64f_A53(t1.data(), e.data(), len), vyrOk);
        for (int i = 0; i < len; ++i) ASSERT_EQ(e[i], double(i));
        // These calls are checked for status and faults only; their values are covered by
        // checkBinaryExact. They also overwrite e, which the Sqr call below fills again before it
        // is read.
        for (const auto& c : kBin32) ASSERT_EQ(c.fn(s1.data(), s2.data(), d.data(), len), vyrOk);
        for (const auto& c : kBin64) ASSERT_EQ(c.fn(t1.data(), t2.data(), e.data(), len), vyrOk);
        ASSERT_EQ(vyrsSqr_32f_A24(s1.data(), d.data(), len), vyrOk);
        ASSERT_EQ(vyrsSqr_64f_A53(t1.data(), e.data(), len), vyrOk);
        for (int i = 0; i < len; ++i) ASSERT_EQ(e[i], double(i) * double(i));
    }
    // Abs with 13 elements: one block and five leftovers; element 13 kept.
    float s[16], d[16];
    // The value 7 marks untouched elements: storing the five leftovers as a full block of eight
    // would turn d[13] into 1.
    for (int i = 0; i < 16; ++i) { s[i] = -1.0f; d[i] = 7.0f; }
    ASSERT_EQ(vyrsAbs_32f_A24(s, d, 13), vyrOk);
    EXPECT_EQ(d[12], 1.0f);
    EXPECT_EQ(d[13], 7.0f);
}

TEST(Elementwise, Checks) {
    // The pointers are null too, so these three lines also fix the order of the checks: length is
    // tested before pointers.
    EXPECT_EQ(vyrsAdd_32f_A24(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsSqr_64f_A53(nullptr, nullptr, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsAbs_32f_A24(nullptr, nullptr, 0), vyrErrBadLength);
    float a[1] = {1.0f}, d[1] = {5.0f};
    EXPECT_EQ(vyrsAdd_32f_A24(a, nullptr, d, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsMul_64f_A53(nullptr, nullptr, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsAbs_64f_A53(nullptr, reinterpret_cast<double*>(d), 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsSqr_32f_A24(a, nullptr, 1), vyrErrNullPointer);
    // The refused calls that were handed d must not have written to it.
    EXPECT_EQ(d[0], 5.0f);
}

}  // namespace
