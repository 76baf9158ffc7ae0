// Runs every export of one build over a fixed, seeded set of inputs in each
// of the 16 MXCSR modes and prints, per (export, mode, chunk of calls), a
// hash of everything a caller can observe: the results (and that nothing
// beyond the last element was written), the status, the MXCSR and x87
// status and control words after the call, and each report-hook call with
// its status, index, the element offsets of its pointers and which context
// word it names.  Two builds are compared by comparing these lines
// (tools/bitcompare.py); --dump prints one chunk element by element.
//
// Built by tools/bitcompare.py against a build's static archive, the
// generated function list and the tests' recording report hook.
#include <immintrin.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/report_recorder.h"
#include "vyrmtk4.h"

namespace {

// The shape fixes the argument list doCall uses. kMixed is called just like kUnary; there the
// source and destination types are tracked apart because their element sizes may differ.
enum Shape { kUnary, kBinary, kScalar, kTwoOut, kMixed };
enum Type { k32f, k64f, k32fc, k64fc };

// src and dst set the element sizes of the buffers, while type decides how the scalar argument of
// a kScalar export is passed.
struct Fn {
    const char* name;
    Shape shape;
    Type type, src, dst;
    void* ptr;
};

Type typeOf(const char* s) {
    if (!strcmp(s, "32f")) return k32f;
    if (!strcmp(s, "64f")) return k64f;
    if (!strcmp(s, "32fc")) return k32fc;
    return k64fc;
}
Shape shapeOf(const char* s) {
    if (!strcmp(s, "unary")) return kUnary;
    if (!strcmp(s, "binary")) return kBinary;
    if (!strcmp(s, "scalar")) return kScalar;
    if (!strcmp(s, "twoout")) return kTwoOut;
    return kMixed;
}

// The included list expands VYR_FN once per export. The name is used both as text and as an
// address, so every listed export must be declared and must link; ord and impl are dropped.
std::vector<Fn> allFunctions() {
    std::vector<Fn> v;
#define VYR_FN(ord, name, shape, type, src, dst, impl) \
    v.push_back({#name, shapeOf(#shape), typeOf(#type), typeOf(#src), typeOf(#dst), (void*)&name});
#include "vyr_functions.inc"
#undef VYR_FN
    return v;
}

// Sizes are in bytes: 4 for k32f, 8 for k64f and k32fc, 16 for k64fc. A complex element is two
// scalars of its base type side by side.
size_t elemSize(Type t) { return t == k32f ? 4 : t == k64f || t == k32fc ? 8 : 16; }
bool isDoubleBase(Type t) { return t == k64f || t == k64fc; }
int partsOf(Type t) { return t == k32fc || t == k64fc ? 2 : 1; }

// ------------------------------------------------------------ random
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    // SplitMix64: the state advances by a fixed step and the output is a scrambled copy of it. The
    // same seed gives the same sequence, which makes two runs comparable; adding or removing a
    // draw anywhere shifts all values after it.
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Scales the upper 32 bits into [0, n) without a division. With an upper half of 0x80000000
    // and n = 100 the product shifted down is 50. The product of two 32-bit values cannot overflow
    // 64 bits.
    uint32_t below(uint32_t n) { return uint32_t((next() >> 32) * n >> 32); }
    // Keeps 53 bits, which a double holds exactly, so the result lies in [0, 1) and never rounds
    // up to 1.
    double unit() { return double(next() >> 11) * 0x1p-53; }
};

// Turns the export's name into a seed component, so each name gets its own input stream whatever
// its place in the list.
uint64_t hashName(const char* s) {
    uint64_t h = 1469598103934665603ull;
    for (; *s; ++s) h = (h ^ uint8_t(*s)) * 1099511628211ull;
    return h;
}

// Thresholds and landmarks of the families: each is taken with both signs
// and a few units in the last place either side.
const double kLandmarks[] = {
    0.5, 1.0, 1.5, 2.0, 3.0, 0.25, 0.75, 0.125, 0.1, 5.0, 6.0, 10.0, 22.0, 44.0,
    88.72283935546875, 88.7228391116729996, 87.33654475055310898, 103.972077083991796,
    104.0, 89.41598629223294, 709.782712893383973, 708.396418532264106,
    745.133219101941108, 744.440072, 710.475860073943977, 1024.0, 1022.0, 1074.0,
    126.0, 128.0, 149.0, 150.0, 9.25, 10.96, 26.55, 27.3, 37.5, 38.0, 19.06,
    8.0, 9.0, 12.0, 15.0, 16.0, 20.0, 30.0, 32.0, 40.0, 64.0, 100.0, 600.0,
    512.0, 2048.0, 3000.0, 8256.0, 10000.0, 12800.0, 65536.0, 65568.0, 1e5, 1e22,
    1073741824.0, 4503599627370496.0, 9007199254740992.0, 8388608.0, 16777216.0,
    1e295, 1e300, 6e23, 1e30, 1e-30, 1e-300, 1e-8, 1e-10, 1e-20, 1e-38, 1e-45,
    3.14159265358979312, 1.57079632679489656, 0.785398163397448279,
    2.35619449019234484, 4.71238898038468967, 0.693147180559945286,
    0.346573590279972643, 1.41421356237309515, 0.707106781186547573, 0.6417,
    2.30258509299404568, 0.434294481903251817, 1.44269504088896339,
    0x1p-27, 0x1p-28, 0x1p-13, 0x1p-12, 0x1p-26, 0x1p-54, 0x1p-100, 0x1p-101,
    0x1p-125, 0x1p-126, 0x1p-960, 0x1p-970, 0x1p-1022, 0x1p125, 0x1p126, 0x1p127,
    0x1p960, 0x1p1021, 0x1p1022, 0x1p1023, 0x1p-40, 0x1p-60, 0x1p60, 0x1p64,
};

// Moves x by k representable values, up for positive k and down for negative. For float the
// conversion comes first, so that the steps are float steps: from 1.0 one step up is 1 + 2^-23,
// whereas a double step of 2^-52 would vanish on rounding. A landmark too large for float becomes
// infinity, and a step down from there gives the largest finite float.
double stepUlps(double x, int k, bool dbl) {
    if (dbl) {
        for (; k > 0; --k) x = nextafter(x, INFINITY);
        for (; k < 0; ++k) x = nextafter(x, -INFINITY);
        return x;
    }
    float f = float(x);
    for (; k > 0; --k) f = nextafterf(f, INFINITY);
    for (; k < 0; ++k) f = nextafterf(f, -INFINITY);
    return f;
}

// One scalar (float or double bits, widened to uint64 as raw bits).
uint64_t genScalar(Rng& r, bool dbl, const std::vector<double>& extra) {
    // One draw picks the kind of value: 20% raw bits, 20% any binade, 20% typical, 10% special,
    // 15% landmarks, 10% powers of two and 5% near integers or halves. The first two and the
    // special values return bit patterns directly; the rest produce x and are converted at the
    // end.
    const uint32_t cat = r.below(100);
    double x;
    if (cat < 20) {
        return dbl ? r.next() : (r.next() & 0xFFFFFFFFu);
    } else if (cat < 40) {  // any binade, subnormals included
        if (dbl) {
            // The exponent field stops at 2046, so infinities and NaNs cannot come from this
            // branch. Field 0 gives subnormals, or zero if the fraction is also 0.
            uint64_t e = r.below(2047), m = r.next() & 0xFFFFFFFFFFFFFull;
            return (uint64_t(r.below(2)) << 63) | (e << 52) | m;
        }
        // Same scheme for float: fields 0 to 254, leaving out 255, which marks infinities and
        // NaNs.
        uint32_t e = r.below(255), m = uint32_t(r.next()) & 0x7FFFFFu;
        return (uint32_t(r.below(2)) << 31) | (e << 23) | m;
    } else if (cat < 60) {  // typical values
        static const double kRanges[] = {1, 2, 4, 10, 30, 100, 1000, 1e4};
        x = (2 * r.unit() - 1) * kRanges[r.below(8)];
    } else if (cat < 70) {  // special values
        static const uint64_t kSpecial64[] = {
            0, 0x8000000000000000ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
            0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x7FF4000000000000ull,
            0x7FF0000000000001ull, 0x7FF8123456789ABCull, 0xFFF4000000000123ull,
            1, 0x800FFFFFFFFFFFFFull, 0x0010000000000000ull, 0x7FEFFFFFFFFFFFFFull,
            0xFFEFFFFFFFFFFFFFull, 0x3FF0000000000000ull, 0xBFF0000000000000ull};
        static const uint32_t kSpecial32[] = {
            0, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u,
            0x7FA00000u, 0x7F800001u, 0x7FC12345u, 0xFFA00123u, 1, 0x807FFFFFu,
            0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800000u, 0xBF800000u};
        // Both tables hold 17 entries and share this index range; a new entry needs the matching
        // bound changed.
        return dbl ? kSpecial64[r.below(17)] : kSpecial32[r.below(17)];
    } else if (cat < 85) {  // landmarks and their neighbours
        const size_t nl = sizeof(kLandmarks) / sizeof(kLandmarks[0]);
        // Values from --extra are appended to the table and widen the index range. The same seed
        // therefore picks different landmarks with and without them, and two runs compare only
        // when given the same extra values.
        const size_t n = nl + extra.size();
        const size_t i = r.below(uint32_t(n));
        x = i < nl ? kLandmarks[i] : extra[i - nl];
        if (r.below(2)) x = -x;
        // The offset runs from -3 to 3, applied after the sign so that neighbours on both sides of
        // the negative value are reached too.
        x = stepUlps(x, int(r.below(7)) - 3, dbl);
    } else if (cat < 95) {  // powers of two and their neighbours
        // Covers every power of two the type can hold: exponents -1074 to 1023 for double and -149
        // to 127 for float, from the smallest subnormal up.
        const int e = dbl ? int(r.below(2098)) - 1074 : int(r.below(277)) - 149;
        x = ldexp(1.0, e);
        if (r.below(2)) x = -x;
        x = stepUlps(x, int(r.below(5)) - 2, dbl);
    } else {  // near integers and halves
        // Gives -100 to 99.5 in steps of one half, then up to two units in the last place either
        // way, to probe rounding and parity decisions.
        x = double(int(r.below(200)) - 100) + (r.below(2) ? 0.5 : 0.0);
        x = stepUlps(x, int(r.below(5)) - 2, dbl);
    }
    if (dbl) {
        uint64_t b;
        memcpy(&b, &x, 8);
        return b;
    }
    const float f = float(x);
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

// The index i counts scalars, not elements, so complex callers pass twice the element index plus
// the part. For float only the low 32 bits of b are stored.
void putScalar(void* base, size_t i, bool dbl, uint64_t b) {
    if (dbl)
        memcpy(static_cast<char*>(base) + 8 * i, &b, 8);
    else {
        uint32_t w = uint32_t(b);
        memcpy(static_cast<char*>(base) + 4 * i, &w, 4);
    }
}

// Fills n elements of type t.  Complex parts are drawn apart, or as a
// zero, or both from the same kind of value.
void fillElements(Rng& r, Type t, void* base, size_t n, const std::vector<double>& extra) {
    const bool dbl = isDoubleBase(t);
    const int parts = partsOf(t);
    for (size_t i = 0; i < n; ++i) {
        // Part p of element i is scalar i * parts + p: element 3 of a complex array fills scalars
        // 6 and 7.
        for (int p = 0; p < parts; ++p) putScalar(base, i * parts + p, dbl, genScalar(r, dbl, extra));
        if (parts == 2) {
            // One complex element in 20 gets a zero first part and another one in 20 a zero second
            // part, each zero with a random sign. Independent draws would rarely put values
            // exactly on an axis.
            const uint32_t c = r.below(20);
            if (c == 0) putScalar(base, i * 2, dbl, r.below(2) ? (dbl ? 1ull << 63 : 1u << 31) : 0);
            if (c == 1) putScalar(base, i * 2 + 1, dbl, r.below(2) ? (dbl ? 1ull << 63 : 1u << 31) : 0);
        }
    }
}

// ------------------------------------------------------------ calls
struct Hash {
    // The running state depends on byte order and on the order of calls, so the sequence of val
    // and bytes calls is part of the output format.
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void val(T v) { bytes(&v, sizeof v); }
};

// The pointer fields of Rep hold encoded element offsets, and context holds a small number given
// at first sight. Raw addresses would differ between runs and spoil the comparison.
struct Observed {
    int32_t status;
    uint32_t mxcsr;
    uint16_t x87sw, x87cw;
    struct Rep {
        int32_t status, index;
        int64_t src1, src2, dst1, dst2;
        int32_t context;
    };
    std::vector<Rep> reports;
};

// The no-wait form reads the status word without first raising a pending x87 exception.
uint16_t fnstsw() {
    uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}
uint16_t fnstcw() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
void fldcw(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
void fnclex() { __asm__ volatile("fnclex"); }

// Fills each buffer before the call, so an element the routine left alone, or a guard it
// overwrote, shows up in the hashed output.
constexpr uint8_t kSentinel = 0xA5;

// The same scalar in both precisions, f32 being f64 rounded. Index 0 is the value or the real
// part, index 1 the imaginary part.
struct Exponents {
    float f32[2];
    double f64[2];
};

// Of ten draws six take a listed value and three a fully random double. The remaining one is not
// finite: +infinity half the time, -infinity or NaN a quarter each.
void pickExponent(Rng& r, Type t, Exponents& e, const std::vector<double>& extra) {
    static const double kList[] = {0.0, -0.0, 1.0, -1.0, 2.0, 3.0, 4.0, 0.5, -0.5,
                                   1.0 / 3, 2.7, -2.7, 10.0, 100.0, 1e10, -1e10, 1.5,
                                   0.25, -2.0, -3.0, 5.0, 7.0, 0.75, 1.25, 31.0};
    for (int p = 0; p < 2; ++p) {
        double x;
        const uint32_t c = r.below(10);
        if (c < 6)
            x = kList[r.below(sizeof kList / sizeof kList[0])];
        else if (c < 7)
            x = c == 6 && r.below(2) ? INFINITY : (r.below(2) ? -INFINITY : NAN);
        else {
            uint64_t b = genScalar(r, true, extra);
            memcpy(&x, &b, 8);
        }
        e.f64[p] = x;
        e.f32[p] = float(x);
        // Real exports ignore the second part, so the zeroing draw is skipped. For complex ones
        // the imaginary part becomes zero half the time, to reach purely real exponents often.
        if (p == 1 && (t == k32f || t == k64f)) break;
        if (p == 1 && r.below(2)) { e.f64[1] = 0.0; e.f32[1] = 0.0f; }
    }
}

using Unary = VyrStatus (*)(const void*, void*, int32_t);
using Binary = VyrStatus (*)(const void*, const void*, void*, int32_t);
using TwoOut = VyrStatus (*)(const void*, void*, void*, int32_t);
using Scalar32f = VyrStatus (*)(const void*, float, void*, int32_t);
using Scalar64f = VyrStatus (*)(const void*, double, void*, int32_t);
using Scalar32fc = VyrStatus (*)(const void*, Vyr32fc, void*, int32_t);
using Scalar64fc = VyrStatus (*)(const void*, Vyr64fc, void*, int32_t);

// Where the output starts relative to the first input: in separate memory, at the same address, or
// one element above or below it.
enum Layout { kApart, kInPlace, kShiftUp, kShiftDown };

// out1 and out2 include two guard elements at each end, so position i + 2 holds element i. The
// object is reused from call to call, so doCall must set or clear every field.
struct CallResult {
    Observed obs;
    std::vector<uint8_t> out1, out2;  // len elements plus a guard element
    std::vector<uint8_t> in1, in2;    // the inputs as passed
    Exponents ex;
    int32_t len;
    Layout layout;
};

// One call in MXCSR mode `mode` on inputs in1/in2 (len elements each).
void doCall(const Fn& f, uint32_t mode, const uint8_t* in1, const uint8_t* in2, int32_t len,
            Layout layout, const Exponents& ex, CallResult& res) {
    // Copies the inputs into guarded buffers, sets the floating-point state, makes the call, reads
    // the state back and then converts all that was seen into values that do not depend on
    // addresses.
    const size_t is = elemSize(f.src), os = elemSize(f.dst);
    const size_t guard = 2;
    // Buffers: [guard][len][guard] elements; inputs and outputs apart unless
    // the layout makes them share one buffer.
    std::vector<uint8_t> a((len + 2 * guard) * is, kSentinel), b((len + 2 * guard) * is, kSentinel);
    std::vector<uint8_t> o1((len + 2 * guard) * os + 16, kSentinel), o2((len + 2 * guard) * os + 16, kSentinel);
    // The routine works on copies, so an overlapping output cannot damage in1, which is saved into
    // the result after the call.
    memcpy(a.data() + guard * is, in1, len * is);
    if (in2) memcpy(b.data() + guard * is, in2, len * is);
    uint8_t* src = a.data() + guard * is;
    uint8_t* dst = o1.data() + guard * os;
    uint8_t* dst2 = o2.data() + guard * os;
    // Sharing needs equal element sizes and a single output; in other cases dst keeps its own
    // buffer whatever the layout says. A shift by one element uses up one of the two guards on
    // that side and leaves the other to catch stray writes.
    if (is == os && f.shape != kTwoOut) {
        if (layout == kInPlace) dst = src;
        if (layout == kShiftUp) dst = src + is;
        if (layout == kShiftDown) dst = src - is;
    }
    uint8_t* src2 = b.data() + guard * is;

    vyrtest::ReportRecorder rec;
    std::map<const void*, int32_t> contexts;
    fldcw(0x037F);
    fnclex();
    // Set last before the call, so the allocations and copies above run in the default mode. The
    // mode word has its exception flags clear, so flags found afterwards were raised since this
    // point.
    _mm_setcsr(mode);
    VyrStatus st = 0;
    switch (f.shape) {
    case kUnary:
    case kMixed: st = reinterpret_cast<Unary>(f.ptr)(src, dst, len); break;
    case kBinary: st = reinterpret_cast<Binary>(f.ptr)(src, src2, dst, len); break;
    case kTwoOut: st = reinterpret_cast<TwoOut>(f.ptr)(src, dst, dst2, len); break;
    case kScalar:
        switch (f.type) {
        case k32f: st = reinterpret_cast<Scalar32f>(f.ptr)(src, ex.f32[0], dst, len); break;
        case k64f: st = reinterpret_cast<Scalar64f>(f.ptr)(src, ex.f64[0], dst, len); break;
        case k32fc: st = reinterpret_cast<Scalar32fc>(f.ptr)(src, Vyr32fc{ex.f32[0], ex.f32[1]}, dst, len); break;
        case k64fc: st = reinterpret_cast<Scalar64fc>(f.ptr)(src, Vyr64fc{ex.f64[0], ex.f64[1]}, dst, len); break;
        }
        break;
    }
    // All three registers are read before anything else can disturb them.
    const uint32_t mx = _mm_getcsr();
    const uint16_t sw = fnstsw(), cw = fnstcw();
    // Back to the defaults before any other work. Left in place, the mode would change the
    // rounding and subnormal handling of the next inputs, and the 16 modes would no longer see the
    // same data.
    _mm_setcsr(0x1F80);
    fldcw(0x037F);
    fnclex();

    res.obs.status = st;
    res.obs.mxcsr = mx;
    // Keeps the six exception flags and the stack-fault bit; the condition codes and the stack top
    // are dropped.
    res.obs.x87sw = uint16_t(sw & 0x7F);
    res.obs.x87cw = cw;
    res.obs.reports.clear();
    // A pointer as an element offset (times 1000, plus any byte remainder)
    // from its array; one outside the array and its guards (a routine's
    // local buffer) only as such, since its address varies from run to run.
    auto off = [&](const void* p, const uint8_t* base, size_t es) -> int64_t {
        // Null and out-of-range pointers get the two extreme values, which no real offset can
        // reach. With 8-byte elements a pointer 20 bytes past the base gives 2 * 1000 + 4 = 2004,
        // so a misaligned pointer stays distinct from an aligned one.
        if (!p) return INT64_MIN;
        const int64_t d = static_cast<const uint8_t*>(p) - base;
        if (d < -int64_t(guard * es) || d >= int64_t((len + guard) * es)) return INT64_MAX;
        return d / int64_t(es) * 1000 + d % int64_t(es);
    };
    for (const auto& r : rec.reports()) {
        // Contexts are numbered 0, 1, 2 in order of first appearance within this call. This shows
        // which reports share a context word without exposing its address.
        auto it = contexts.find(r.context);
        if (it == contexts.end()) it = contexts.emplace(r.context, int32_t(contexts.size())).first;
        res.obs.reports.push_back({r.status, r.index, off(r.src1, src, is), off(r.src2, src2, is),
                                   off(r.dst1, dst, os), off(r.dst2, dst2, os), it->second});
    }
    // What the caller sees: the output region with one guard element on
    // each side (the shared buffer for the overlapping layouts).
    const uint8_t* view = (dst == o1.data() + guard * os) ? o1.data() : a.data();
    // When dst lies in the input buffer the view starts at the guard before src, not before dst.
    // With kShiftUp, result i is therefore found at position i + 1 of the view.
    const size_t ves = (dst == o1.data() + guard * os) ? os : is;
    res.out1.assign(view, view + (len + 2 * guard) * ves);
    // Without the clear, an out2 from an earlier call would be hashed and dumped again.
    if (f.shape == kTwoOut) res.out2.assign(o2.data(), o2.data() + (len + 2 * guard) * os);
    else res.out2.clear();
    res.len = len;
    res.layout = layout;
    res.ex = ex;
    res.in1.assign(in1, in1 + len * is);
    if (in2) res.in2.assign(in2, in2 + len * is);
    else res.in2.clear();
}

// The inputs are left out because the seed already determines them. The report count goes in
// before the reports, so a missing report changes the hash even if nothing else does.
void hashCall(Hash& h, const CallResult& c) {
    h.val(c.obs.status);
    h.val(c.obs.mxcsr);
    h.val(c.obs.x87sw);
    h.val(c.obs.x87cw);
    h.val(uint32_t(c.obs.reports.size()));
    for (const auto& r : c.obs.reports) {
        // Fields are hashed one by one because Rep ends in padding bytes, which would make a hash
        // of the whole struct unstable.
        h.val(r.status);
        h.val(r.index);
        h.val(r.src1);
        h.val(r.src2);
        h.val(r.dst1);
        h.val(r.dst2);
        h.val(r.context);
    }
    h.bytes(c.out1.data(), c.out1.size());
    h.bytes(c.out2.data(), c.out2.size());
}

const char* layoutName(Layout l) {
    return l == kApart ? "apart" : l == kInPlace ? "inplace" : l == kShiftUp ? "up" : "down";
}

// Reversing the bytes makes the float 1.0 read 3f800000. For a complex element the second part is
// printed before the first.
void hex(FILE* out, const uint8_t* p, size_t n) {
    // little-endian element bytes printed most significant first
    for (size_t i = n; i-- > 0;) fprintf(out, "%02x", p[i]);
}

void dumpCall(FILE* out, const Fn& f, int call, const CallResult& c) {
    const size_t is = elemSize(f.src), os = elemSize(f.dst);
    fprintf(out, "call %d len %d layout %s status %d mxcsr %04x x87sw %02x x87cw %04x", call, c.len,
            layoutName(c.layout), c.obs.status, c.obs.mxcsr, c.obs.x87sw, c.obs.x87cw);
    // Hexadecimal floating point shows the exact value. The double is printed even where the call
    // received its float rounding.
    if (f.shape == kScalar) fprintf(out, " exponent %a %a", c.ex.f64[0], c.ex.f64[1]);
    fprintf(out, "\n");
    for (const auto& r : c.obs.reports)
        fprintf(out, "  report status %d index %d src1 %lld src2 %lld dst1 %lld dst2 %lld ctx %d\n", r.status,
                r.index, (long long)r.src1, (long long)r.src2, (long long)r.dst1, (long long)r.dst2, r.context);
    // Recovers the element size of the view from its length: 36 bytes for len 5 is 36 / 9 = 4. The
    // 4 stands for the two guards at each end and must match guard in doCall.
    const size_t ves = c.out1.size() / (c.len + 4);
    // Rows -2, -1, len and len + 1 are guards and show output only; an untouched one reads a5
    // throughout.
    for (int i = -2; i < c.len + 2; ++i) {
        fprintf(out, "  %d", i);
        if (i >= 0 && i < c.len) {
            fprintf(out, " in ");
            hex(out, c.in1.data() + i * is, is);
            if (!c.in2.empty()) {
                fprintf(out, " in2 ");
                hex(out, c.in2.data() + i * is, is);
            }
        }
        fprintf(out, " out ");
        hex(out, c.out1.data() + (i + 2) * ves, ves);
        if (!c.out2.empty()) {
            fprintf(out, " out2 ");
            hex(out, c.out2.data() + (i + 2) * os, os);
        }
        fprintf(out, "\n");
    }
}

// The defaults run all exports in all modes with the apart and in-place layouts. A non-empty
// dumpName switches from hashing to dumping, and dumpMode and dumpChunk then select what is
// printed.
struct Options {
    std::string filter = ".*";
    int64_t count = 1 << 16;  // elements per export and mode
    uint64_t seed = 1;
    bool overlap = false;
    bool list = false;
    std::string dumpName;
    int dumpMode = -1, dumpChunk = -1;
    std::vector<double> extra;
    // Bit m enables mode m, so 0x1 runs just the first mode.
    int modeMask = 0xFFFF;
};

// A chunk closes at the first call that brings it to this size or beyond, so it can be longer: a
// call has at most 999 elements, which allows up to 4095 + 999 = 5094.
const uint32_t kChunkElems = 4096;

// The base value masks all exceptions and has no flags set. Mode 13 is binary 1101: rounding 1
// (down) adds 0x2000, FTZ 0x8000 and DAZ 0x0040, giving 0xBFC0.
uint32_t modeBits(int m) {
    // bits 0-1 rounding (nearest, down, up, toward zero), bit 2 FTZ, bit 3 DAZ
    return 0x1F80u | (uint32_t(m & 3) << 13) | ((m & 4) ? 0x8000u : 0) | ((m & 8) ? 0x0040u : 0);
}

// For each selected mode, draws calls until count elements are used, and hashes or dumps them by
// chunk. The generator restarts with each mode, and the draws do not depend on what is printed, so
// chunk numbers mean the same inputs in both kinds of run.
void runFunction(const Fn& f, const Options& o) {
    const size_t is = elemSize(f.src);
    for (int m = 0; m < 16; ++m) {
        if (!((o.modeMask >> m) & 1)) continue;
        if (!o.dumpName.empty() && m != o.dumpMode) continue;
        // Inputs depend on the export's type and shape only, not its mode
        // or name's accuracy suffix... but on the name, so sibling
        // accuracies see different data; the mode does not change them.
        Rng r(o.seed ^ hashName(f.name));
        int64_t done = 0;
        int chunk = 0, call = 0;
        Hash h;
        uint32_t inChunk = 0;
        std::vector<uint8_t> in1, in2;
        CallResult res;
        while (done < o.count) {
            int32_t len;
            // 70% of the calls have 1 to 40 elements, 25% have 41 to 130 and 5% have 200 to 999,
            // which favours short arrays and their leftover elements but still covers long loops.
            const uint32_t c = r.below(100);
            if (c < 70) len = 1 + int32_t(r.below(40));
            else if (c < 95) len = 41 + int32_t(r.below(90));
            else len = 200 + int32_t(r.below(800));
            // Trims the last call so that done lands exactly on count; the end test below relies
            // on that equality.
            if (done + len > o.count) len = int32_t(o.count - done);
            in1.resize(len * is);
            fillElements(r, f.src, in1.data(), len, o.extra);
            const bool two = f.shape == kBinary;
            if (two) {
                in2.resize(len * is);
                fillElements(r, f.src, in2.data(), len, o.extra);
                // About one element in 16 is made equal in both inputs, bit for bit, since random
                // draws would seldom exercise equal operands.
                for (int32_t i = 0; i < len; ++i)
                    if (r.below(16) == 0) memcpy(in2.data() + i * is, in1.data() + i * is, is);
            }
            Exponents ex{};
            if (f.shape == kScalar) pickExponent(r, f.type, ex, o.extra);
            Layout lay = kApart;
            // Drawn even without --overlap, where 20 to 29 simply stay apart. The option thus
            // changes layouts alone and leaves the random inputs as they were.
            const uint32_t lc = r.below(100);
            if (lc < 20) lay = kInPlace;
            else if (o.overlap && lc < 25) lay = kShiftUp;
            else if (o.overlap && lc < 30) lay = kShiftDown;
            // In a dump, calls before the wanted chunk are not made, but their inputs have been
            // drawn by now. Skipping those draws would give the wanted chunk other data.
            const bool want = o.dumpName.empty() || chunk == o.dumpChunk;
            if (want) {
                doCall(f, modeBits(m), in1.data(), two ? in2.data() : nullptr, len, lay, ex, res);
                if (o.dumpName.empty()) hashCall(h, res);
                else dumpCall(stdout, f, call, res);
            }
            done += len;
            inChunk += len;
            ++call;
            // The second condition closes the final chunk, which may be short of the full size.
            if (inChunk >= kChunkElems || done == o.count) {
                if (o.dumpName.empty()) printf("%s %d %d %016llx\n", f.name, m, chunk, (unsigned long long)h.h);
                h = Hash();
                inChunk = 0;
                ++chunk;
                // Call numbers in a dump restart at 0 in each chunk.
                call = 0;
                // Once the wanted chunk is over nothing more can be printed, so the rest of this
                // mode is skipped.
                if (!o.dumpName.empty() && chunk > o.dumpChunk) break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    setvbuf(stdout, nullptr, _IOLBF, 0);  // a run that dies keeps the chunks it finished
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value it returns, so options with several values call it once for
        // each, in order. A missing value ends the program with status 2.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) { fprintf(stderr, "missing value for %s\n", a.c_str()); exit(2); }
            return argv[++i];
        };
        if (a == "--filter") o.filter = next();
        else if (a == "--count") o.count = atoll(next());
        else if (a == "--seed") o.seed = strtoull(next(), nullptr, 0);
        else if (a == "--overlap") o.overlap = true;
        else if (a == "--list") o.list = true;
        else if (a == "--modes") o.modeMask = int(strtol(next(), nullptr, 0));
        else if (a == "--extra") {
            // Reads numbers separated by white space and stops at the first text that does not
            // parse as one.
            FILE* fp = fopen(next(), "r");
            double v;
            while (fp && fscanf(fp, "%lf", &v) == 1) o.extra.push_back(v);
            if (fp) fclose(fp);
        } else if (a == "--dump") {
            // The three values are taken in this order: name, mode, chunk.
            o.dumpName = next();
            o.dumpMode = atoi(next());
            o.dumpChunk = atoi(next());
        } else {
            fprintf(stderr, "usage: bitrun [--filter RE] [--count N] [--seed S] [--overlap] [--modes MASK]\n"
                            "              [--extra FILE] [--list] [--dump NAME MODE CHUNK]\n");
            return 2;
        }
    }
    const std::regex re(o.filter);
    for (const Fn& f : allFunctions()) {
        // A dump needs the exact name and ignores --filter. Otherwise the expression may match any
        // part of the name, so anchors are needed for a full match.
        if (!o.dumpName.empty() ? o.dumpName != f.name : !std::regex_search(f.name, re)) continue;
        // Listing comes after the filter, so it shows which exports a run with the same filter
        // would cover.
        if (o.list) { printf("%s\n", f.name); continue; }
        runFunction(f, o);
        fflush(stdout);
    }
    return 0;
}
