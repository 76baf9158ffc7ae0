// Exact complex functions: Add, Sub and Conj of single and double complex
// arrays.  Add and Sub are one IEEE operation per real under the caller's
// MXCSR whatever path (peel, vector step, rest) a real takes; Conj flips
// only the sign bit of each imaginary part.
#include <random>

#include "support/cxarith_models.h"
#include "support/vyrtest_complex.h"

using namespace vyrtest;

namespace {

template <class C>
using Bin = VyrStatus (*)(const C*, const C*, C*, int32_t);
template <class C>
using Un = VyrStatus (*)(const C*, C*, int32_t);

// Random bit patterns, with every few reals an interesting class.
template <class T>
T randomReal(std::mt19937_64& rng) {
    using U = typename std::conditional<sizeof(T) == 4, uint32_t, uint64_t>::type;
    const U r = U(rng());
    const U signBit = U(1) << (sizeof(T) * 8 - 1);
    const U expAll = sizeof(T) == 4 ? U(0x7F800000u) : U(0x7FF0000000000000ull);
    const U quiet = sizeof(T) == 4 ? U(0x00400000u) : U(0x0008000000000000ull);
    U b;
    switch (rng() % 10) {
    case 0: b = (r & signBit) | expAll; break;                              // infinity
    case 1: b = (r & ~expAll) | expAll | 1; break;                          // NaN, either kind
    case 2: b = (r & signBit) | ((r >> 12) & (quiet - 1)) | expAll | quiet; break;  // quiet NaN
    case 3: b = r & (signBit | (quiet * 2 - 1)); break;                     // subnormal or zero
    case 4: b = r & signBit; break;                                         // zero
    default: b = r; break;
    }
    T v;
    memcpy(&v, &b, sizeof v);
    return v;
}

template <class T>
bool isNan(T v) { return v != v; }

template <class T>
T quieted(T v) {
    using U = typename std::conditional<sizeof(T) == 4, uint32_t, uint64_t>::type;
    U b;
    memcpy(&b, &v, sizeof b);
    b |= sizeof(T) == 4 ? U(0x00400000u) : U(0x0008000000000000ull);
    memcpy(&v, &b, sizeof v);
    return v;
}

// The SSE result of a op b: of two NaNs the first, a NaN quieted with its
// sign and payload; otherwise the compiled operation (under the current
// MXCSR, which the test compiles with -frounding-math).
template <class T>
T refAdd(T a, T b) {
    if (isNan(a)) return quieted(a);
    if (isNan(b)) return quieted(b);
    volatile T x = a, y = b;
    return x + y;
}
template <class T>
T refSub(T a, T b) {
    if (isNan(a)) return quieted(a);
    if (isNan(b)) return quieted(b);
    volatile T x = a, y = b;
    return x - y;
}

bool allBytes(const unsigned char* p, size_t n, unsigned char v) {
    for (size_t k = 0; k < n; ++k)
        if (p[k] != v) return false;
    return true;
}

// len random elements in each source, the destination `dstOffset` bytes
// past a 64-byte boundary; the bytes around the destination stay as set.
template <class C, class Ref>
void checkBinaryAt(Bin<C> fn, Ref ref, int32_t len, size_t dstOffset, size_t srcOffset, uint64_t seed) {
    using T = typename PartOf<C>::T;
    std::mt19937_64 rng(seed);
    const size_t bytes = size_t(len) * sizeof(C);
    alignas(64) static unsigned char ab[64 + 4096 * 16 + 64], bb[64 + 4096 * 16 + 64], db[64 + 4096 * 16 + 64];
    ASSERT_LE(bytes, size_t(4096 * 16));
    std::vector<T> x(2 * size_t(len)), y(2 * size_t(len));
    for (auto& v : x) v = randomReal<T>(rng);
    for (auto& v : y) v = randomReal<T>(rng);
    unsigned char* pa = ab + srcOffset;
    unsigned char* pb = bb + (srcOffset * 3) % 64;
    unsigned char* pd = db + dstOffset;
    memcpy(pa, x.data(), bytes);
    memcpy(pb, y.data(), bytes);
    memset(db, 0x5A, sizeof db);
    ASSERT_EQ(fn(reinterpret_cast<const C*>(pa), reinterpret_cast<const C*>(pb), reinterpret_cast<C*>(pd), len), vyrOk);
    std::vector<T> got(2 * size_t(len));
    memcpy(got.data(), pd, bytes);
    for (size_t i = 0; i < got.size(); ++i) {
        const T want = ref(x[i], y[i]);
        if (!sameBits(got[i], want)) {
            ADD_FAILURE() << "len " << len << " dst offset " << dstOffset << " real " << i << ": " << hex(x[i])
                          << " op " << hex(y[i]) << " got " << hex(got[i]) << " want " << hex(want);
            return;
        }
    }
    EXPECT_TRUE(allBytes(db, dstOffset, 0x5A)) << "written before pDst";
    EXPECT_TRUE(allBytes(db + dstOffset + bytes, sizeof db - dstOffset - bytes, 0x5A)) << "written after pDst[len-1]";
}

// Every length up to 40 (peel only, peel and steps, steps and rest) at
// every destination offset the real type allows, and a few misaligned ones.
template <class C, class Ref>
void checkBinaryPaths(Bin<C> fn, Ref ref) {
    using T = typename PartOf<C>::T;
    uint64_t seed = 1;
    for (int32_t len = 1; len <= 40; ++len)
        for (size_t off = 0; off < 64; off += sizeof(T)) checkBinaryAt<C>(fn, ref, len, off, (off * 5) % 64, seed++);
    for (int32_t len : {7, 8, 9, 33, 100, 1000})
        for (size_t off : {size_t(1), size_t(2), size_t(3), sizeof(T) + 2}) checkBinaryAt<C>(fn, ref, len, off, 0, seed++);
    checkBinaryAt<C>(fn, ref, 4096, 0, 4, seed++);
    checkBinaryAt<C>(fn, ref, 4093, 12, 8, seed++);
}

template <class C, class Ref>
void checkInPlace(Bin<C> fn, Ref ref) {
    using T = typename PartOf<C>::T;
    std::mt19937_64 rng(99);
    for (int32_t len : {1, 3, 8, 9, 100})
        for (int which = 0; which < 3; ++which) {
            std::vector<T> x(2 * size_t(len) + 8), y(2 * size_t(len) + 8);
            for (auto& v : x) v = randomReal<T>(rng);
            for (auto& v : y) v = randomReal<T>(rng);
            // An odd start in the buffer so that the peel runs.
            std::vector<T> bx = x, by = y;
            C* a = reinterpret_cast<C*>(bx.data() + 1);
            C* b = reinterpret_cast<C*>(by.data() + 1);
            C* d = which == 0 ? a : (which == 1 ? b : a);
            const C* s2 = which == 2 ? a : b;
            ASSERT_EQ(fn(a, s2, d, len), vyrOk);
            const T* got = reinterpret_cast<const T*>(d);
            for (int32_t i = 0; i < 2 * len; ++i) {
                const T want = ref(x[size_t(i) + 1], which == 2 ? x[size_t(i) + 1] : y[size_t(i) + 1]);
                ASSERT_TRUE(sameBits(got[i], want)) << "in place " << which << " len " << len << " real " << i;
            }
        }
}

TEST(ComplexExact, ArgumentChecks) {
    Vyr32fc f[1] = {{1, 2}}, fd[1] = {{7, 7}};
    Vyr64fc d[1] = {{1, 2}}, dd[1] = {{7, 7}};
    for (auto fn : {vyrsAdd_32fc_A24, vyrsSub_32fc_A24}) {
        EXPECT_EQ(fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(nullptr, nullptr, nullptr, -3), vyrErrBadLength);
        EXPECT_EQ(fn(f, nullptr, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(nullptr, f, fd, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(f, f, nullptr, 1), vyrErrNullPointer);
    }
    for (auto fn : {vyrsAdd_64fc_A53, vyrsSub_64fc_A53}) {
        EXPECT_EQ(fn(nullptr, nullptr, nullptr, 0), vyrErrBadLength);
        EXPECT_EQ(fn(d, nullptr, dd, 1), vyrErrNullPointer);
        EXPECT_EQ(fn(d, d, nullptr, 1), vyrErrNullPointer);
    }
    EXPECT_EQ(vyrsConj_32fc_A24(nullptr, nullptr, 0), vyrErrBadLength);
    EXPECT_EQ(vyrsConj_32fc_A24(nullptr, fd, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsConj_32fc_A24(f, nullptr, 1), vyrErrNullPointer);
    EXPECT_EQ(vyrsConj_64fc_A53(nullptr, nullptr, -1), vyrErrBadLength);
    EXPECT_EQ(vyrsConj_64fc_A53(nullptr, dd, 1), vyrErrNullPointer);
    EXPECT_EQ(fd[0].re, 7.0f);
    EXPECT_EQ(dd[0].im, 7.0);
}

TEST(ComplexExact, AddSingleEveryPath) { checkBinaryPaths<Vyr32fc>(vyrsAdd_32fc_A24, refAdd<float>); }
TEST(ComplexExact, SubSingleEveryPath) { checkBinaryPaths<Vyr32fc>(vyrsSub_32fc_A24, refSub<float>); }
TEST(ComplexExact, AddDoubleEveryPath) { checkBinaryPaths<Vyr64fc>(vyrsAdd_64fc_A53, refAdd<double>); }
TEST(ComplexExact, SubDoubleEveryPath) { checkBinaryPaths<Vyr64fc>(vyrsSub_64fc_A53, refSub<double>); }

TEST(ComplexExact, InPlace) {
    checkInPlace<Vyr32fc>(vyrsAdd_32fc_A24, refAdd<float>);
    checkInPlace<Vyr32fc>(vyrsSub_32fc_A24, refSub<float>);
    checkInPlace<Vyr64fc>(vyrsAdd_64fc_A53, refAdd<double>);
    checkInPlace<Vyr64fc>(vyrsSub_64fc_A53, refSub<double>);
}

// The caller's rounding, flush-to-zero and denormals-are-zero settings act
// on every path, and the flags raised stay set.
TEST(ComplexExact, FollowsCallerMxcsr) {
    for (uint32_t mode : {uint32_t(kRoundZero), uint32_t(kRoundDown), uint32_t(kRoundUp), uint32_t(kFtz | kDaz), uint32_t(kFtz | kRoundUp)}) {
        SCOPED_TRACE(mode);
        MxcsrScope scope(kDefaultMxcsr | mode);
        checkBinaryAt<Vyr32fc>(vyrsAdd_32fc_A24, refAdd<float>, 37, 4, 0, 5);
        checkBinaryAt<Vyr32fc>(vyrsSub_32fc_A24, refSub<float>, 37, 8, 0, 6);
        checkBinaryAt<Vyr64fc>(vyrsAdd_64fc_A53, refAdd<double>, 37, 16, 0, 7);
        checkBinaryAt<Vyr64fc>(vyrsSub_64fc_A53, refSub<double>, 37, 8, 0, 8);
        EXPECT_EQ(mxcsr() & ~uint32_t(kAllFlags), kDefaultMxcsr | mode);
    }
    MxcsrScope scope(kDefaultMxcsr);
    const Vyr32fc a[1] = {{f32(0x7F7FFFFF), 1}}, b[1] = {{f32(0x7F7FFFFF), 2}};
    Vyr32fc r[1];
    clearMxcsrFlags();
    EXPECT_EQ(vyrsAdd_32fc_A24(a, b, r, 1), vyrOk);
    EXPECT_TRUE(mxcsrFlags() & kOverflow);
    EXPECT_EQ(r[0].re, INFINITY);
}

TEST(ComplexExact, SpecialValues) {
    const Vyr32fc a[2] = {{INFINITY, 1}, {INFINITY, f32(0x7FC00123)}};
    const Vyr32fc b[2] = {{-INFINITY, 2}, {INFINITY, f32(0xFF800042)}};
    Vyr32fc r[2];
    EXPECT_EQ(vyrsAdd_32fc_A24(a, b, r, 2), vyrOk);
    EXPECT_EQ(bits(r[0].re), 0xFFC00000u);  // default NaN
    EXPECT_EQ(r[0].im, 3.0f);
    EXPECT_EQ(r[1].re, INFINITY);
    EXPECT_EQ(bits(r[1].im), 0x7FC00123u);  // pSrc1's NaN
    EXPECT_EQ(vyrsSub_32fc_A24(a, b, r, 2), vyrOk);
    EXPECT_EQ(r[0].re, INFINITY);
    EXPECT_EQ(bits(r[1].re), 0xFFC00000u);  // Inf - Inf
    const Vyr32fc c[1] = {{1, 1}}, s[1] = {{f32(0xFF800042), 1}};
    EXPECT_EQ(vyrsSub_32fc_A24(c, s, r, 1), vyrOk);
    EXPECT_EQ(bits(r[0].re), 0xFFC00042u);  // a signalling subtrahend quieted, sign kept
    EXPECT_EQ(bits(r[0].im), 0u);           // equal reals give +0
    {
        MxcsrScope down(kDefaultMxcsr | kRoundDown);
        EXPECT_EQ(vyrsSub_32fc_A24(c, c, r, 1), vyrOk);
        EXPECT_EQ(bits(r[0].re), 0x80000000u);
    }
    const Vyr64fc x[1] = {{f64(0x7FF8000000000111ull), -INFINITY}}, y[1] = {{f64(0xFFF8000000000222ull), -INFINITY}};
    Vyr64fc z[1];
    EXPECT_EQ(vyrsAdd_64fc_A53(x, y, z, 1), vyrOk);
    EXPECT_EQ(bits(z[0].re), 0x7FF8000000000111ull);
    EXPECT_EQ(z[0].im, -INFINITY);
    EXPECT_EQ(vyrsSub_64fc_A53(x, y, z, 1), vyrOk);
    EXPECT_EQ(bits(z[0].re), 0x7FF8000000000111ull);
    EXPECT_EQ(bits(z[0].im), 0xFFF8000000000000ull);
}

// ------------------------------------------------------------ Conj
template <class C>
void checkConj(Un<C> fn) {
    using T = typename PartOf<C>::T;
    using U = decltype(bits(T()));
    const U sign = U(1) << (sizeof(U) * 8 - 1);
    std::mt19937_64 rng(3);
    for (int32_t len = 1; len <= 23; ++len) {
        PageEnd<C> src(len), dst(len);
        C* s = src.get();
        C* d = dst.get();
        for (int32_t i = 0; i < len; ++i) s[i] = {randomReal<T>(rng), randomReal<T>(rng)};
        clearMxcsrFlags();
        {
            MxcsrScope ftz(kDefaultMxcsr | kFtz | kDaz);
            ASSERT_EQ(fn(s, d, len), vyrOk);
            EXPECT_EQ(mxcsrFlags(), 0u) << "Conj raises no flag";
        }
        for (int32_t i = 0; i < len; ++i) {
            U re, im, sre, sim;
            memcpy(&re, &d[i].re, sizeof re);
            memcpy(&im, &d[i].im, sizeof im);
            memcpy(&sre, &s[i].re, sizeof sre);
            memcpy(&sim, &s[i].im, sizeof sim);
            ASSERT_EQ(re, sre) << len << " " << i;
            ASSERT_EQ(im, sim ^ sign) << len << " " << i;
        }
        // In place.
        std::vector<C> copy(s, s + len);
        ASSERT_EQ(fn(s, s, len), vyrOk);
        for (int32_t i = 0; i < len; ++i) {
            ASSERT_TRUE(sameBits(s[i].re, copy[size_t(i)].re));
            ASSERT_TRUE(sameBits(s[i].im, T(-copy[size_t(i)].im)) || isNan(s[i].im));
        }
    }
}

TEST(ComplexExact, ConjSingle) {
    checkConj<Vyr32fc>(vyrsConj_32fc_A24);
    const Vyr32fc s[3] = {{1, 0.0f}, {2, -INFINITY}, {f32(0x7F800001), f32(0x7F800001)}};
    Vyr32fc d[3];
    EXPECT_EQ(vyrsConj_32fc_A24(s, d, 3), vyrOk);
    EXPECT_EQ(bits(d[0].im), 0x80000000u);
    EXPECT_EQ(d[1].im, INFINITY);
    EXPECT_EQ(bits(d[2].re), 0x7F800001u);  // signalling NaNs stay signalling
    EXPECT_EQ(bits(d[2].im), 0xFF800001u);
}

TEST(ComplexExact, ConjDouble) { checkConj<Vyr64fc>(vyrsConj_64fc_A53); }

// Add and Sub read and write nothing past the last element either.
TEST(ComplexExact, NothingPastTheEnd) {
    for (int32_t len = 1; len <= 20; ++len) {
        PageEnd<Vyr32fc> a(len), b(len), d(len);
        Vyr32fc *pa = a.get(), *pb = b.get(), *pd = d.get();
        for (int32_t i = 0; i < len; ++i) pa[i] = pb[i] = {float(i), 1};
        ASSERT_EQ(vyrsAdd_32fc_A24(pa, pb, pd, len), vyrOk);
        ASSERT_EQ(vyrsSub_32fc_A24(pa, pb, pd, len), vyrOk);
        PageEnd<Vyr64fc> x(len), y(len), z(len);
        Vyr64fc *px = x.get(), *py = y.get(), *pz = z.get();
        for (int32_t i = 0; i < len; ++i) px[i] = py[i] = {double(i), 1};
        ASSERT_EQ(vyrsAdd_64fc_A53(px, py, pz, len), vyrOk);
        ASSERT_EQ(vyrsSub_64fc_A53(px, py, pz, len), vyrOk);
        ASSERT_EQ(pz[len - 1].re, 0.0);
    }
}

}  // namespace

// A destination that overlaps a source from another address: the results
// are those of the method's order (peel one real at a time, vector steps in
// groups of four reals read and then written, the rest one at a time),
// which a different order of loads and stores (a whole step read before any
// of it is written, say) would not give.
template <class C>
void checkSubOverlap(Bin<C> fn) {
    using T = typename PartOf<C>::T;
    std::mt19937_64 rng(77);
    size_t cases = 0;
    for (int shift : {-5, -3, -2, -1, 1, 2, 3, 5, 8}) {        // dst = src1 + shift reals
        for (int lead : {0, 1, 2, 3, 4, 5, 6, 7}) {               // alignment of src1
            for (int len : {3, 8, 9, 17, 33}) {
                const size_t reals = size_t(2 * len);
                alignas(32) T buf[2][128], ref[2][128];
                for (int k = 0; k < 128; ++k) buf[0][k] = T(int(rng() % 2001) - 1000) / T(8), buf[1][k] = T(int(rng() % 2001) - 1000) / T(4);
                memcpy(ref, buf, sizeof buf);
                const int base = 16 + lead;
                T* a = &buf[0][base];
                T* d = a + shift;
                const T* b = &buf[1][3];
                ASSERT_EQ(fn(reinterpret_cast<const C*>(a), reinterpret_cast<const C*>(b), reinterpret_cast<C*>(d), len),
                          vyrOk);
                T* ra = &ref[0][base];
                cxmodel::subOrdered(ra, &ref[1][3], ra + shift, reals);
                EXPECT_EQ(memcmp(buf, ref, sizeof buf), 0) << "shift " << shift << " lead " << lead << " len " << len;
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 9u * 8u * 5u);
}

TEST(ComplexExact, SubOverlapFollowsTheMethodsOrder) {
    checkSubOverlap<Vyr32fc>(vyrsSub_32fc_A24);
    checkSubOverlap<Vyr64fc>(vyrsSub_64fc_A53);
}
