// Every table read of the special functions stays inside its table, for
// every input bit pattern.  This program links the special functions built
// with VYR_CHECK_TABLES (tests/table_bounds.cmake), in which each record
// index is checked against its table before the read and an index outside
// stops the program; here the stop is caught and named.  The inputs: a
// stride over all single bit patterns, random double patterns with every
// high word class, the binades and the special values, under the default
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

struct Fn {
    const char* name;
    bool dbl;
    int32_t (*f32)(const float*, float*, int32_t);
    int32_t (*f64)(const double*, double*, int32_t);
};

#define VYR_FN(ordinal, name, shape, type, src, dst, impl) VYR_FN_##type(name)
#define VYR_FN_32f(name) {#name, false, reinterpret_cast<int32_t (*)(const float*, float*, int32_t)>(&name), nullptr},
#define VYR_FN_64f(name) {#name, true, nullptr, reinterpret_cast<int32_t (*)(const double*, double*, int32_t)>(&name)},
#define VYR_FN_32fc(name)
#define VYR_FN_64fc(name)
const Fn kAll[] = {
#include "vyr_functions.inc"
};
#undef VYR_FN

bool special(const char* name) {
    for (const char* p : {"vyrsErf_", "vyrsErfc_", "vyrsErfInv_", "vyrsErfcInv_", "vyrsCdfNorm_", "vyrsCdfNormInv_"})
        if (strncmp(name, p, strlen(p)) == 0) return true;
    return false;
}

sigjmp_buf gJump;
void onTrap(int) { siglongjmp(gJump, 1); }

template <class T>
std::vector<T> inputs() {
    std::vector<T> v;
    const vyrtest::traps::Inputs& in = vyrtest::traps::inputsFor(sizeof(T), false, false);
    for (size_t n = 0; n < in.count(); ++n) {
        T x;
        memcpy(&x, in.first(n), sizeof x);
        v.push_back(x);
    }
    std::mt19937_64 rng(13);
    if (sizeof(T) == 4) {
        for (uint64_t b = 0; b < (1ull << 32); b += 4093) {
            uint32_t u = uint32_t(b);
            T x;
            memcpy(&x, &u, 4);
            v.push_back(x);
        }
    } else {
        for (int k = 0; k < 400000; ++k) {
            uint64_t u = rng();
            // Every exponent with random signs and fractions, and random
            // low words under each high word class.
            if (k & 1) u = (u & 0x800FFFFFFFFFFFFFull) | (uint64_t(k / 2 % 2048) << 52);
            T x;
            memcpy(&x, &u, 8);
            v.push_back(x);
        }
    }
    return v;
}

class TableBounds : public ::testing::TestWithParam<int> {};

TEST_P(TableBounds, EveryIndexIsInsideItsTable) {
    const Fn& f = kAll[GetParam()];
    struct sigaction sa, old;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onTrap;
    sa.sa_flags = SA_NODEFER;
    sigaction(SIGILL, &sa, &old);
    const std::vector<float> xf = f.dbl ? std::vector<float>() : inputs<float>();
    const std::vector<double> xd = f.dbl ? inputs<double>() : std::vector<double>();
    const size_t n = f.dbl ? xd.size() : xf.size();
    std::vector<float> rf(f.dbl ? 0 : n);
    std::vector<double> rd(f.dbl ? n : 0);
    for (uint32_t csr : {0x1F80u, 0x1F80u | 0x8040u}) {
        // Blocks of 64 so that every block and tail position sees each
        // input; on a stop the block is searched one element at a time.
        for (size_t at = 0; at < n; at += 64) {
            const int32_t len = int32_t(std::min<size_t>(64, n - at));
            volatile bool stopped = false;
            _mm_setcsr(csr);
            if (sigsetjmp(gJump, 0) == 0) {
                if (f.dbl)
                    f.f64(xd.data() + at, rd.data() + at, len);
                else
                    f.f32(xf.data() + at, rf.data() + at, len);
            } else {
                stopped = true;
            }
            _mm_setcsr(0x1F80);
            if (!stopped) continue;
            for (int32_t k = 0; k < len; ++k) {
                _mm_setcsr(csr);
                if (sigsetjmp(gJump, 0) == 0) {
                    if (f.dbl) f.f64(xd.data() + at + k, rd.data() + at + k, 1);
                    else f.f32(xf.data() + at + k, rf.data() + at + k, 1);
                    _mm_setcsr(0x1F80);
                } else {
                    _mm_setcsr(0x1F80);
                    uint64_t bits = 0;
                    if (f.dbl) memcpy(&bits, &xd[at + k], 8);
                    else memcpy(&bits, &xf[at + k], 4);
                    ADD_FAILURE() << f.name << " reads outside a table at input 0x" << std::hex << bits
                                  << " (MXCSR 0x" << csr << ")";
                }
            }
            ADD_FAILURE() << f.name << ": a block starting at " << at << " read outside a table";
        }
    }
    sigaction(SIGILL, &old, nullptr);
}

std::vector<int> specialExports() {
    std::vector<int> v;
    for (int i = 0; i < int(sizeof kAll / sizeof kAll[0]); ++i)
        if (special(kAll[i].name)) v.push_back(i);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Special, TableBounds, ::testing::ValuesIn(specialExports()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kAll[i.param].name); });

}  // namespace
