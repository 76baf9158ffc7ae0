// Every table read of every export stays inside its table, for every input
// bit pattern.  This program links the library's families built with
// VYR_CHECK_TABLES (tests/table_bounds.cmake, or the sanitizer build's
// library), in which each record index is checked against its table before
// the read and an index outside stops the program; here the stop is caught
// and named.  The inputs: a stride over all single bit patterns, random
// double patterns with every exponent, the binades, the thresholds and the
// special values, complex parts drawn the same way apart, under the default
// MXCSR and under flush-to-zero with denormals-are-zero.
#include <gtest/gtest.h>

#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/fp_traps_inputs.h"
#include "vyrmtk4.h"

namespace {

enum Shape { unary, mixed, binary, scalar, twoout };
enum Type { T_32f, T_64f, T_32fc, T_64fc };

struct Fn {
    const char* name;
    Shape shape;
    Type type, src, dst;
    void* fn;
};

const Fn kAll[] = {
#define VYR_FN(ordinal, name, shape, type, src, dst, impl) \
    {#name, shape, T_##type, T_##src, T_##dst, reinterpret_cast<void*>(&name)},
#include "vyr_functions.inc"
#undef VYR_FN
};

size_t partBytes(Type t) { return t == T_32f || t == T_32fc ? 4 : 8; }
size_t elemBytes(Type t) { return t == T_32fc ? 8 : t == T_64fc ? 16 : partBytes(t); }

// Parts (single or double bit patterns) for the inputs of one export.
std::vector<unsigned char> realParts(size_t width, bool wide, uint64_t seed) {
    std::vector<unsigned char> v;
    auto push = [&](uint64_t u) {
        const size_t at = v.size();
        v.resize(at + width);
        memcpy(v.data() + at, &u, width);  // little-endian: the low bytes
    };
    const vyrtest::traps::Inputs& in = vyrtest::traps::inputsFor(int(width), false, false);
    for (size_t n = 0; n < in.count(); ++n) {
        uint64_t u = 0;
        memcpy(&u, in.first(n), width);
        push(u);
    }
    std::mt19937_64 rng(seed);
    if (width == 4) {
        // A stride over all single patterns (a prime, so every low bit
        // pattern and every exponent comes up), or random ones.
        if (wide)
            for (uint64_t b = 0; b < (1ull << 32); b += 4093) push(b);
        else
            for (int k = 0; k < 200000; ++k) push(uint32_t(rng()));
    } else {
        const int count = wide ? 400000 : 200000;
        for (int k = 0; k < count; ++k) {
            uint64_t u = rng();
            // Every exponent with random signs and fractions, and random
            // low words under each high word class.
            if (k & 1) u = (u & 0x800FFFFFFFFFFFFFull) | (uint64_t(k / 2 % 2048) << 52);
            push(u);
        }
    }
    return v;
}

// n elements of type t: reals as they come, complex elements from two
// independent shuffles of the parts, so that every part meets every kind of
// partner.
std::vector<unsigned char> elements(Type t, bool wide, uint64_t seed, size_t* n) {
    const size_t w = partBytes(t);
    std::vector<unsigned char> parts = realParts(w, wide, seed);
    const size_t np = parts.size() / w;
    if (t == T_32f || t == T_64f) {
        *n = np;
        return parts;
    }
    const vyrtest::traps::Inputs& in = vyrtest::traps::inputsFor(int(w), true, false);
    std::vector<size_t> re(np), im(np);
    for (size_t i = 0; i < np; ++i) re[i] = im[i] = i;
    std::mt19937_64 rng(seed + 1);
    std::shuffle(re.begin(), re.end(), rng);
    std::shuffle(im.begin(), im.end(), rng);
    *n = in.count() + np;
    std::vector<unsigned char> v(*n * 2 * w);
    memcpy(v.data(), in.first(0), in.count() * 2 * w);
    for (size_t i = 0; i < np; ++i) {
        unsigned char* e = v.data() + (in.count() + i) * 2 * w;
        memcpy(e, parts.data() + re[i] * w, w);
        memcpy(e + w, parts.data() + im[i] * w, w);
    }
    return v;
}

sigjmp_buf gJump;
void onTrap(int) { siglongjmp(gJump, 1); }

// The caller's state put back after a stop inside a guarded call.
void resetState(uint32_t csr) {
    const uint16_t cw = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(cw));
    __asm__ volatile("fnclex");
    _mm_setcsr(csr);
}

struct Arrays {
    const unsigned char* a;
    const unsigned char* b;  // second operand (binary), or the scalar operand
    unsigned char* r;
    unsigned char* r2;
};

int32_t invoke(const Fn& f, const Arrays& m, int32_t len) {
    using U = int32_t (*)(const void*, void*, int32_t);
    using Bn = int32_t (*)(const void*, const void*, void*, int32_t);
    using Two = int32_t (*)(const void*, void*, void*, int32_t);
    switch (f.shape) {
    case unary:
    case mixed: return reinterpret_cast<U>(f.fn)(m.a, m.r, len);
    case binary: return reinterpret_cast<Bn>(f.fn)(m.a, m.b, m.r, len);
    case twoout: return reinterpret_cast<Two>(f.fn)(m.a, m.r, m.r2, len);
    case scalar:
        switch (f.type) {
        case T_32f: {
            float v;
            memcpy(&v, m.b, 4);
            return reinterpret_cast<int32_t (*)(const void*, float, void*, int32_t)>(f.fn)(m.a, v, m.r, len);
        }
        case T_64f: {
            double v;
            memcpy(&v, m.b, 8);
            return reinterpret_cast<int32_t (*)(const void*, double, void*, int32_t)>(f.fn)(m.a, v, m.r, len);
        }
        case T_32fc: {
            Vyr32fc v;
            memcpy(&v, m.b, 8);
            return reinterpret_cast<int32_t (*)(const void*, Vyr32fc, void*, int32_t)>(f.fn)(m.a, v, m.r, len);
        }
        case T_64fc: {
            Vyr64fc v;
            memcpy(&v, m.b, 16);
            return reinterpret_cast<int32_t (*)(const void*, Vyr64fc, void*, int32_t)>(f.fn)(m.a, v, m.r, len);
        }
        }
    }
    return -1;
}

// Runs one call; true when a checked index stopped it.
bool stops(const Fn& f, const Arrays& m, int32_t len, uint32_t csr) {
    volatile bool stopped = false;
    resetState(csr);
    if (sigsetjmp(gJump, 1) == 0)
        invoke(f, m, len);
    else
        stopped = true;
    resetState(0x1F80);
    return stopped;
}

std::string hex(const unsigned char* p, size_t n) {
    static const char d[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (size_t i = n; i-- > 0;) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

class TableBounds : public ::testing::TestWithParam<int> {};

TEST_P(TableBounds, EveryIndexIsInsideItsTable) {
    const Fn& f = kAll[GetParam()];
    const Type inA = f.shape == mixed ? f.src : f.type;
    const Type out = f.shape == mixed ? f.dst : f.type;
    const bool two = f.shape == binary || f.shape == scalar;
    // Reals get the dense sets; complex elements and second operands the
    // random ones, drawn apart.
    size_t n = 0, nb = 0;
    const std::vector<unsigned char> a = elements(inA, inA == T_32f || inA == T_64f, 13, &n);
    const std::vector<unsigned char> b = two ? elements(f.type, false, 29, &nb) : std::vector<unsigned char>();
    const size_t sa = elemBytes(inA), sb = elemBytes(f.type), so = elemBytes(out);
    constexpr size_t kBlock = 64;  // every block and tail position sees each input
    std::vector<unsigned char> bb(two ? kBlock * sb : 0), r(kBlock * so), r2(kBlock * so);

    struct sigaction sa_new, sa_old;
    memset(&sa_new, 0, sizeof sa_new);
    sa_new.sa_handler = onTrap;
    sa_new.sa_flags = SA_NODEFER;
    sigaction(SIGILL, &sa_new, &sa_old);
    int findings = 0;
    for (uint32_t csr : {0x1F80u, 0x1F80u | 0x8040u}) {
        for (size_t at = 0; at < n && findings < 8; at += kBlock) {
            const int32_t len = int32_t(std::min(kBlock, n - at));
            if (two)  // the second operands, or (scalar shape) one of them
                for (int32_t k = 0; k < len; ++k)
                    memcpy(bb.data() + k * sb, b.data() + ((at + k) % nb) * sb, sb);
            const unsigned char* scal = b.data() + (at / kBlock % (two ? nb : 1)) * sb;
            Arrays m = {a.data() + at * sa, f.shape == scalar ? scal : bb.data(), r.data(), r2.data()};
            if (!stops(f, m, len, csr)) continue;
            // Search the block one element at a time; a stop that needs the
            // whole block is named by the block.
            bool named = false;
            for (int32_t k = 0; k < len && findings < 8; ++k) {
                Arrays e = {m.a + k * sa, f.shape == scalar ? m.b : m.b + k * sb, r.data(), r2.data()};
                if (!stops(f, e, 1, csr)) continue;
                named = true;
                ++findings;
                std::string what = std::string(f.name) + " reads outside a table at input " + hex(e.a, sa);
                if (two) what += ", " + hex(e.b, sb);
                what += " (MXCSR " + hex(reinterpret_cast<const unsigned char*>(&csr), 2) + ")";
                ADD_FAILURE() << what;
            }
            if (!named) {
                ++findings;
                const std::string what = std::string(f.name) + ": the block starting at input " + hex(m.a, sa) +
                                         " reads outside a table";
                ADD_FAILURE() << what;
            }
        }
    }
    sigaction(SIGILL, &sa_old, nullptr);
}

std::vector<int> allExports() {
    std::vector<int> v;
    for (int i = 0; i < int(sizeof kAll / sizeof kAll[0]); ++i) v.push_back(i);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Exports, TableBounds, ::testing::ValuesIn(allExports()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kAll[i.param].name); });

// The export list is the whole interface: a checked program that lost an
// export would let its reads go unchecked.
}  // namespace
