// Floating-point exceptions as a caller who unmasks them sees them.  Every
// export runs over each binade, the special values and the thresholds of the
// families with invalid, divide-by-zero, overflow and underflow unmasked (in
// MXCSR and the x87 control word); a SIGFPE must come from an element whose
// result earns that flag:
//   invalid         a NaN result from operands that are not NaN, a
//                   signalling NaN operand, or status 19;
//   divide-by-zero  an infinite result from finite operands, or status 18;
//   overflow        an infinite result from finite operands, or status 12;
//   underflow       a subnormal result, a zero from a nonzero operand, or
//                   status 17.
// The few flags that a method's own arithmetic raises for an element whose
// result earns none are listed below with their reason.  Each array holds
// one input repeated over two blocks of sixteen and one more element, so
// that both the block path and the tail run on it.
//
// The library's own report hook is kept (a _realhook program): the flags it
// raises are part of what is checked.
#include <gtest/gtest.h>

#include <fenv.h>
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fp_traps_inputs.h"
#include "vyrmtk4.h"

namespace {

using vyrtest::traps::Inputs;

enum Shape { unary, mixed, binary, scalar, twoout };
enum Type { T_32f, T_64f, T_32fc, T_64fc };

struct Export {
    const char* name;
    Shape shape;
    Type type, src, dst;
    void* fn;
};

const Export kExports[] = {
#define VYR_FN(ordinal, name, shape, type, src, dst, impl) \
    {#name, shape, T_##type, T_##src, T_##dst, reinterpret_cast<void*>(&name)},
#include "vyr_functions.inc"
#undef VYR_FN
};

constexpr int kLen = 33;  // two blocks of 16 and a tail

// ------------------------------------------------------------ traps
sigjmp_buf gJump;
volatile sig_atomic_t gCode = 0;

void onFpe(int, siginfo_t* info, void*) {
    gCode = info->si_code;
    siglongjmp(gJump, 1);
}

constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

// The caller's default state: everything masked, round to nearest, no flag.
void resetFp() {
    fedisableexcept(FE_ALL_EXCEPT);
    __asm__ volatile("fnclex");
    const uint16_t cw = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(cw));
    _mm_setcsr(0x1F80);
}

const char* flagName(int code) {
    switch (code) {
    case FPE_FLTINV: return "invalid";
    case FPE_FLTDIV: return "divide-by-zero";
    case FPE_FLTOVF: return "overflow";
    case FPE_FLTUND: return "underflow";
    default: return "other";
    }
}

// ------------------------------------------------------------ values
bool isSNaN(double v) {
    uint64_t b;
    memcpy(&b, &v, 8);
    return std::isnan(v) && !(b & 0x0008000000000000ull);
}
bool isSNaN(float v) {
    uint32_t b;
    memcpy(&b, &v, 4);
    return std::isnan(v) && !(b & 0x00400000u);
}

// The operands and the results of one element, as doubles (a single widens
// exactly; a signalling single is tested before widening).
struct Element {
    std::vector<double> in, out;
    bool snan = false;
    bool singleOut = false;  // results are singles
};

template <class T>
void addReal(std::vector<double>& v, bool& snan, T x) {
    v.push_back(double(x));
    snan = snan || isSNaN(x);
}

bool earned(const Element& e, int code, int status) {
    bool inNaN = false, inAllFinite = true, inNonzero = false;
    for (double x : e.in) {
        inNaN = inNaN || std::isnan(x);
        inAllFinite = inAllFinite && std::isfinite(x);
        inNonzero = inNonzero || (std::isfinite(x) && x != 0);
    }
    switch (code) {
    case FPE_FLTINV:
        if (status == 19 || e.snan) return true;
        if (!inNaN)
            for (double r : e.out)
                if (std::isnan(r)) return true;
        return false;
    case FPE_FLTDIV:
    case FPE_FLTOVF:
        if (status == (code == FPE_FLTDIV ? 18 : 12)) return true;
        if (inAllFinite)
            for (double r : e.out)
                if (std::isinf(r)) return true;
        return false;
    case FPE_FLTUND:
        if (status == 17) return true;
        for (double r : e.out) {
            if (r != 0 && std::fpclassify(r) == FP_SUBNORMAL) return true;
            if (r == 0 && inNonzero) return true;
        }
        return false;
    }
    return false;
}

// Subnormal in its own type: widened singles are normal doubles.
template <class T>
double asResult(T r) {
    if (std::fpclassify(r) == FP_SUBNORMAL) return std::numeric_limits<double>::denorm_min();
    return double(r);
}

// ------------------------------------------------------------ allow-list
// Flags that a method raises for an element whose result earns none,
// because the method's own arithmetic performs that operation for it.
struct Allowed {
    const char* names;  // regex over the export name
    int code;
    bool (*when)(const Element&);
    const char* reason;
};

bool specialOperand(const Element& e) {
    for (double x : e.in)
        if (!std::isfinite(x)) return true;
    return false;
}
// An operand whose square or a low power in a polynomial underflows.
bool tinyOperand(const Element& e) {
    for (double x : e.in)
        if (x != 0 && std::fabs(x) < 0x1p-20) return true;
    return false;
}
// An operand whose square or scaled product overflows.
bool hugeOperand(const Element& e) {
    for (double x : e.in)
        if (std::isfinite(x) && std::fabs(x) >= 0x1p60) return true;
    return false;
}

// A result within 2^30 (single) or 2^62 (double) of the smallest normal:
// the low-order part of a result carried in two parts, or a correction
// term, lies in the subnormal range.
bool nearUnderflow(const Element& e) {
    const double edge = e.singleOut ? 0x1p-96 : 0x1p-960;
    for (double r : e.out)
        if (r != 0 && std::fabs(r) < edge) return true;
    return false;
}

const Allowed kAllowed[] = {
    // The vector path runs the method's operations on every lane of a block,
    // also on the lanes that the screen hands to the special step: for an
    // infinite or NaN operand the conversion of a scaled argument to an
    // integer, Inf - Inf in a reduction or 0 * Inf in a product signal
    // invalid before the special step gives the lane its result.
    {".*", FPE_FLTINV, specialOperand, "special operand in the vector path"},
    // The powers of a tiny argument in the method's polynomials (x^2 and up)
    // underflow although the result, about x or about 1, is normal.
    {".*", FPE_FLTUND, tinyOperand, "powers of a tiny argument"},
    // The square (or a scaled product) of a huge argument overflows in the
    // vector path of a lane that the screen or a fix then decides.
    {".*", FPE_FLTOVF, hugeOperand, "square of a huge argument"},
    // The low parts of a two-part result (and the correction terms of a
    // compensated sum) are some 2^53 below the result: subnormal for a
    // result near the bottom of the normal range.
    {".*", FPE_FLTUND, nearUnderflow, "low part of a result near the smallest normal"},
    {nullptr, 0, nullptr, nullptr},
};

// VYR_TRAPS_STRICT=1 turns the list off, to see what it covers.
bool allowed(const Export& f, const Element& e, int code) {
    static const bool strict = getenv("VYR_TRAPS_STRICT") != nullptr;
    if (strict) return false;
    for (const Allowed& a : kAllowed) {
        if (a.names == nullptr || a.code != code) continue;
        if (!std::regex_match(f.name, std::regex(a.names))) continue;
        if (a.when == nullptr || a.when(e)) return true;
    }
    return false;
}

// ------------------------------------------------------------ calls
int typeSize(Type t) { return t == T_32f ? 4 : t == T_64f ? 8 : t == T_32fc ? 8 : 16; }

// Reads element k of an array of type t into a list of doubles.
void readValues(Type t, const void* p, int k, std::vector<double>& v, bool& snan) {
    switch (t) {
    case T_32f: addReal(v, snan, static_cast<const float*>(p)[k]); break;
    case T_64f: addReal(v, snan, static_cast<const double*>(p)[k]); break;
    case T_32fc:
        addReal(v, snan, static_cast<const float*>(p)[2 * k]);
        addReal(v, snan, static_cast<const float*>(p)[2 * k + 1]);
        break;
    case T_64fc:
        addReal(v, snan, static_cast<const double*>(p)[2 * k]);
        addReal(v, snan, static_cast<const double*>(p)[2 * k + 1]);
        break;
    }
}
void readResults(Type t, const void* p, int k, std::vector<double>& v) {
    switch (t) {
    case T_32f: v.push_back(asResult(static_cast<const float*>(p)[k])); break;
    case T_64f: v.push_back(asResult(static_cast<const double*>(p)[k])); break;
    case T_32fc:
        v.push_back(asResult(static_cast<const float*>(p)[2 * k]));
        v.push_back(asResult(static_cast<const float*>(p)[2 * k + 1]));
        break;
    case T_64fc:
        v.push_back(asResult(static_cast<const double*>(p)[2 * k]));
        v.push_back(asResult(static_cast<const double*>(p)[2 * k + 1]));
        break;
    }
}

struct Buffers {
    alignas(64) unsigned char a[kLen * 16], b[kLen * 16], r[kLen * 16], r2[kLen * 16];
    unsigned char val[16];
};

// Calls the export on the buffers.
int32_t invoke(const Export& f, Buffers& m) {
    using U = int32_t (*)(const void*, void*, int32_t);
    using Bn = int32_t (*)(const void*, const void*, void*, int32_t);
    using Two = int32_t (*)(const void*, void*, void*, int32_t);
    switch (f.shape) {
    case unary:
    case mixed: return reinterpret_cast<U>(f.fn)(m.a, m.r, kLen);
    case binary: return reinterpret_cast<Bn>(f.fn)(m.a, m.b, m.r, kLen);
    case twoout: return reinterpret_cast<Two>(f.fn)(m.a, m.r, m.r2, kLen);
    case scalar:
        switch (f.type) {
        case T_32f: {
            float v;
            memcpy(&v, m.val, 4);
            return reinterpret_cast<int32_t (*)(const float*, float, float*, int32_t)>(f.fn)(
                reinterpret_cast<const float*>(m.a), v, reinterpret_cast<float*>(m.r), kLen);
        }
        case T_64f: {
            double v;
            memcpy(&v, m.val, 8);
            return reinterpret_cast<int32_t (*)(const double*, double, double*, int32_t)>(f.fn)(
                reinterpret_cast<const double*>(m.a), v, reinterpret_cast<double*>(m.r), kLen);
        }
        case T_32fc: {
            Vyr32fc v;
            memcpy(&v, m.val, 8);
            return reinterpret_cast<int32_t (*)(const Vyr32fc*, Vyr32fc, Vyr32fc*, int32_t)>(f.fn)(
                reinterpret_cast<const Vyr32fc*>(m.a), v, reinterpret_cast<Vyr32fc*>(m.r), kLen);
        }
        case T_64fc: {
            Vyr64fc v;
            memcpy(&v, m.val, 16);
            return reinterpret_cast<int32_t (*)(const Vyr64fc*, Vyr64fc, Vyr64fc*, int32_t)>(f.fn)(
                reinterpret_cast<const Vyr64fc*>(m.a), v, reinterpret_cast<Vyr64fc*>(m.r), kLen);
        }
        }
    }
    return -1;
}

// Runs the export with the exceptions unmasked; 0, or the si_code of the trap.
__attribute__((noinline)) int trapRun(const Export& f, Buffers& m) {
    gCode = 0;
    if (sigsetjmp(gJump, 0) == 0) {
        feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(kTrapped);
        invoke(f, m);
        __asm__ volatile("fwait");  // a pending x87 exception is the call's
        resetFp();
        return 0;
    }
    resetFp();
    return gCode;
}

// The input element's description for a failure message.
std::string describe(const Element& e) {
    std::ostringstream os;
    os.precision(17);
    os << "(";
    for (size_t k = 0; k < e.in.size(); ++k) os << (k ? ", " : "") << e.in[k];
    os << ") -> (";
    for (size_t k = 0; k < e.out.size(); ++k) os << (k ? ", " : "") << e.out[k];
    os << ")";
    return os.str();
}

class FpTraps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = onFpe;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGFPE, &sa, &old_);
    }
    static void TearDownTestSuite() { sigaction(SIGFPE, &old_, nullptr); }
    static struct sigaction old_;
};
struct sigaction FpTraps::old_;

// Element k's operands and results, for the checker.
Element elementOf(const Export& f, const Buffers& m, int k) {
    Element e;
    const Type inA = f.shape == mixed ? f.src : f.type;
    readValues(inA, m.a, k, e.in, e.snan);
    if (f.shape == binary) readValues(f.type, m.b, k, e.in, e.snan);
    if (f.shape == scalar) readValues(f.type, m.val, 0, e.in, e.snan);
    const Type out = f.shape == mixed ? f.dst : f.type;
    readResults(out, m.r, k, e.out);
    e.singleOut = out == T_32f || out == T_32fc;
    if (f.shape == twoout) readResults(f.type, m.r2, k, e.out);
    return e;
}

// Runs one export over every input the shape takes; returns the findings.
std::vector<std::string> check(const Export& f, int& runs) {
    std::vector<std::string> found;
    Buffers m;
    memset(&m, 0, sizeof m);
    const Type inA = f.shape == mixed ? f.src : f.type;
    const int sa = typeSize(inA), sb = typeSize(f.type);
    const Inputs& inputs = vyrtest::traps::inputsFor(inA == T_32f || inA == T_32fc ? 4 : 8,
                                                     inA == T_32fc || inA == T_64fc,
                                                     f.shape == binary || f.shape == scalar);
    for (size_t n = 0; n < inputs.count(); ++n) {
        const unsigned char* x = inputs.first(n);
        for (int k = 0; k < kLen; ++k) memcpy(m.a + k * sa, x, sa);
        if (f.shape == binary)
            for (int k = 0; k < kLen; ++k) memcpy(m.b + k * sb, inputs.second(n), sb);
        if (f.shape == scalar) memcpy(m.val, inputs.second(n), sb);
        ++runs;
        const int code = trapRun(f, m);
        if (code == 0) continue;
        // Again with everything masked, for the results and the status.
        for (int k = 0; k < kLen; ++k) memcpy(m.a + k * sa, x, sa);
        const int32_t status = invoke(f, m);
        resetFp();
        bool ok = false;
        Element e0 = elementOf(f, m, 0);
        for (int k = 0; k < kLen && !ok; ++k) {
            Element e = elementOf(f, m, k);
            ok = earned(e, code, status) || allowed(f, e, code);
        }
        if (!ok && found.size() < 6)
            found.push_back(std::string(flagName(code)) + " at " + describe(e0) + " status " +
                            std::to_string(status));
    }
    return found;
}

// Findings of this test in families other than the special functions,
// left to their owners: the flags that still trap on some input whose
// result earns none.  A finding of a flag not listed here, or in any
// export not listed, fails the test.
constexpr int kInv = 1, kDiv = 2, kOvf = 4, kUnd = 8;
struct OpenFinding {
    const char* family;  // regex prefix of the export names
    int flags;
};
const OpenFinding kOpen[] = {
    // The complex magnitude and argument: what remains comes from the
    // formulas themselves on elements they compute (the square of the root's
    // seed for sums of squares near the top of the range; the polynomial in
    // a tiny quotient; the reciprocal of the product of four large
    // denominators; the single-precision x87 block screen product).
    {"^vyrsAbs_64fc", kUnd},             {"^vyrsArg_32fc_A21", kUnd | kOvf},
    {"^vyrsArg_", kUnd},
    // The arc tangents: the polynomial's products in the reduced argument t
    // underflow on the element itself once t is tiny: t = -1/|x|, with
    // c3 t^4 (A11) and c8 t^4 (A21) subnormal from |x| near 2^30, w t (A24)
    // from 2^41, c20 t^4 and the like (doubles) from 2^250, and A53's
    // -1/|x| itself near the top; t = |y|/|x| below about 2^-31 (singles)
    // or 2^-255 (doubles) in the two-argument forms.
    {"^vyrsAtan_", kUnd},                {"^vyrsAtan2_", kUnd},
    // Complex division: the reciprocal of |b|^2 is taken for every element,
    // a division by zero when the divisor is (0, 0).
    {"^vyrsDiv_(32fc|64fc)", kDiv},
    // recip4Batch: for a divisor in [2^1022, 2^1023) the scale is 2^-1022 and
    // the scaled reciprocal S * inv is subnormal before the dividend lifts it.
    {"^vyrsDiv_64f_A(26|50)", kUnd},
    // Expm1_64f A26/A50: the vector path's low part (hi Q + lo (u + hi Q)) 2^m
    // of e^x falls below the normal range for x below about -690, where the
    // result is -1.
    {"^vyrsExpm1_64f_A(26|50)", kUnd},
    // The element step's d * u is subnormal (and exact) when the smaller
    // argument's square, scaled, is all the residual d holds: (2^511, 1).
    {"^vyrsHypot_64f", kUnd},
    // The batch of four in range: R = 1 / P is subnormal for a product of
    // four elements at or above 2^1022.
    {"^vyrsInv_64f_A50", kUnd},
    // The group routine's lift x * 2^126 overflows for a negative element
    // of magnitude 4 or more (its result is the domain error's NaN).
    {"^vyrsInvSqrt_32f_A(11|21)", kOvf},
    // A flagged block's sqrt(z) / z is 0 / 0 on a zero lane (a pole); the
    // 9-bit estimate's square y * y is exact but subnormal near the top of the range.
    {"^vyrsInvSqrt_32f_A24", kInv | kUnd},
    // The seed's square y * y is exact but subnormal near the top of the range.
    {"^vyrsInvSqrt_64f", kUnd},
    // w * w, the fourth power of the quotient in the arctangent polynomial,
    // underflows where the parts are more than about 2^32 apart.
    {"^vyrsLn_32fc", kUnd},
    // Log1p: for x a large power of two, g = (m - 1) + c 2^-k is the tiny
    // 2^-k and the polynomial's powers of g (u u in the single A24) underflow.
    {"^vyrsLog1p_", kUnd},
    // Real Pow: zero to the power -Inf gives +Inf through the special step's
    // division by +0, which raises divide-by-zero (status 19, not 18).
    {"^vyrsPow_(?!32fc|64fc)", kDiv},
    // The logarithm of a zero base (-infinity from the x87 logarithm of +0)
    // raises divide-by-zero, whatever the exponent makes of it.
    {"^vyrsPow_(32fc|64fc)", kDiv},      {"^vyrsPowx_(32fc|64fc)", kDiv},
    // The screen's own products run on every lane: for a positive subnormal
    // the estimate is +Inf and w * xl (or xh * y, eps) meets Inf * 0; the cut
    // estimate's square w = y * y is exact but subnormal near the top of the range.
    {"^vyrsPow3o2_32f_A(21|24)", kInv | kUnd},
    // The seed's square y0 * y0 is exact but subnormal near the top of the range; A50
    // and A53 test for a zero by comparing the high word with 0.0 as a
    // single, a signalling NaN for high words 0x7F800001 to 0x7FBFFFFF.
    {"^vyrsPow3o2_64f_A26", kUnd},       {"^vyrsPow3o2_64f_A(50|53)", kUnd | kInv},
    // r0 * r0, the square of the x-dominant root's estimate, is subnormal
    // for |x| in the top binade.
    {"^vyrsSqrt_64fc_A(26|50)", kUnd},
    // The seed's square y * y is exact but subnormal near the top of the range.
    {"^vyrsSqrt_64f", kUnd},
};
int flagBit(const std::string& finding) {
    if (finding.rfind("invalid", 0) == 0) return kInv;
    if (finding.rfind("divide", 0) == 0) return kDiv;
    if (finding.rfind("overflow", 0) == 0) return kOvf;
    return kUnd;
}
int openFlags(const char* name) {
    for (const OpenFinding& o : kOpen)
        if (std::regex_search(name, std::regex(o.family))) return o.flags;
    return 0;
}

class EveryExport : public FpTraps, public ::testing::WithParamInterface<int> {};

TEST_P(EveryExport, TrapsOnlyWhereTheResultEarnsTheFlag) {
    const Export& f = kExports[GetParam()];
    int runs = 0;
    const std::vector<std::string> found = check(f, runs);
    const int open = openFlags(f.name);
    for (const std::string& s : found) {
        if (open & flagBit(s))
            std::printf("open finding: %s: %s\n", f.name, s.c_str());
        else
            ADD_FAILURE() << f.name << ": " << s;
    }
    RecordProperty("runs", runs);
}

INSTANTIATE_TEST_SUITE_P(Traps, EveryExport,
                         ::testing::Range(0, int(sizeof kExports / sizeof kExports[0])),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kExports[i.param].name);
                         });

// The checker itself: an unmasked exception raised by an export that earns
// none is seen, and the caller's masks come back as they were.
TEST_F(FpTraps, TheCheckerSeesATrapAndRestoresTheMasks) {
    Buffers m;
    memset(&m, 0, sizeof m);
    const Export* exp = nullptr;
    for (const Export& f : kExports)
        if (strcmp(f.name, "vyrsExp_64f_A53") == 0) exp = &f;
    ASSERT_NE(exp, nullptr);
    const double big = 1000.0;  // overflows: status 12, the flag earned
    for (int k = 0; k < kLen; ++k) memcpy(m.a + 8 * k, &big, 8);
    EXPECT_EQ(trapRun(*exp, m), FPE_FLTOVF);
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u);
    const double one = 1.0;
    for (int k = 0; k < kLen; ++k) memcpy(m.a + 8 * k, &one, 8);
    EXPECT_EQ(trapRun(*exp, m), 0);
}

}  // namespace
