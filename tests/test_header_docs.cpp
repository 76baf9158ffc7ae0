// The public header documents, per family, the warnings its functions can
// return.  Every export is run over special values, thresholds of the usual
// kinds and random bit patterns, in blocks and one element at a time; a
// status that the family's comment does not name is a fault of the code or
// of the comment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vyrmtk4.h"

namespace {

// A status becomes one bit of a 32-bit mask, so 18 maps to 1u << 18; only statuses 0 to 31 can be
// expressed.
#define VYR_STATUS_BIT(s) (1u << (s))
const std::map<std::string, uint32_t> kDocumented = {
#define VYR_FAMILY_WARNINGS(fam, mask) {#fam, (mask)},
#include "vyr_family_warnings.inc"
#undef VYR_FAMILY_WARNINGS
};

// The function's signature is erased here. shape and type are what statusesOf uses to cast fn back
// before calling it, so they must describe the function correctly.
struct Export {
    const char* name;
    const char* shape;
    const char* type;
    void* fn;
};
const Export kExports[] = {
#define VYR_FN(o, n, sh, t, s, d, i) {#n, #sh, #t, reinterpret_cast<void*>(&n)},
#include "vyr_functions.inc"
#undef VYR_FN
};

// Takes the text from the fifth character up to the first underscore. Without an underscore the
// count is huge and substr returns the rest, so vyrmtGetLibVersion would give "tGetLibVersion".
std::string familyOf(const std::string& name) { return name.substr(4, name.find('_') - 4); }

// The fixed values come first and random ones fill up to n. If n is smaller than the fixed list,
// as with 0, the list is returned whole and g is not advanced.
template <class T>
std::vector<T> inputs(std::mt19937_64& g, size_t n) {
    using L = std::numeric_limits<T>;
    const T inf = L::infinity();
    std::vector<T> v = {T(0), -T(0), T(1), -T(1), T(0.5), -T(0.5), T(2), -T(2), T(3), -T(3),
                        T(1.5), -T(1.5), T(0.999), -T(0.999), T(1e-3), T(10), T(88), T(89), T(90),
                        -T(88), -T(104), -T(110), T(709), T(710), T(711), -T(745), -T(750), T(1000),
                        -T(1000), T(1e30), -T(1e30), inf, -inf, L::quiet_NaN(), -L::quiet_NaN(),
                        L::max(), -L::max(), L::min(), -L::min(), L::denorm_min(), -L::denorm_min()};
    if (sizeof(T) == 8) v.insert(v.end(), {T(1e300), -T(1e300), T(1e-300)});
    while (v.size() < n) {
        const uint64_t b = g();
        T x;
        if (sizeof(T) == 4) {
            const uint32_t u = uint32_t(b >> 32);
            // Copying raw bits, rather than drawing from a numeric range, spreads the inputs over
            // all exponents and also reaches NaNs and subnormals.
            memcpy(&x, &u, 4);
        } else {
            memcpy(&x, &b, 8);
        }
        v.push_back(x);
    }
    return v;
}

// Calls fn over n elements of the (real part) arrays; complex arrays take
// two reals an element, so the arrays are long enough for either.
template <class R>
std::set<VyrStatus> statusesOf(const Export& e, std::mt19937_64& g) {
    const std::string shape = e.shape;
    const bool cplx = std::strchr(e.type, 'c') != nullptr;
    std::set<VyrStatus> seen;
    const size_t n = 700;
    std::vector<R> x = inputs<R>(g, 2 * n), y = inputs<R>(g, 2 * n);
    // x and y both begin with the same fixed values; shuffling stops each of them from meeting
    // only itself.
    std::shuffle(y.begin(), y.end(), g);
    std::vector<R> o1(2 * n), o2(2 * n);
    auto call = [&](size_t at, int32_t len) -> VyrStatus {
        // Positions count elements while the arrays hold reals, so complex element 119 starts at
        // real 238.
        const size_t k = cplx ? 2 * at : at;
        if (shape == "unary" || shape == "mixed")
            return reinterpret_cast<VyrStatus (*)(const R*, R*, int32_t)>(e.fn)(x.data() + k, o1.data(), len);
        if (shape == "binary")
            return reinterpret_cast<VyrStatus (*)(const R*, const R*, R*, int32_t)>(e.fn)(
                x.data() + k, y.data() + k, o1.data(), len);
        // Any shape not matched above is called as one source with two outputs.
        return reinterpret_cast<VyrStatus (*)(const R*, R*, R*, int32_t)>(e.fn)(x.data() + k, o1.data(),
                                                                             o2.data(), len);
    };
    // This shape takes a constant between source and destination, which the lambda cannot pass, so
    // it is handled apart and returns early.
    if (shape == "scalar") {
        const R inf = std::numeric_limits<R>::infinity();
        for (R v : {R(0), -R(0), R(2), -R(2), R(0.5), -R(0.5), R(3), -R(3), R(1.3), -R(1.3), R(1e10), -R(1e10),
                    inf, -inf, std::numeric_limits<R>::quiet_NaN()}) {
            for (size_t at : {size_t(0), size_t(1), size_t(2), size_t(40), size_t(400)}) {
                for (int32_t len : {int32_t(n - at), 1}) {
                    if (cplx) {
                        using C = typename std::conditional<sizeof(R) == 4, Vyr32fc, Vyr64fc>::type;
                        // The constant is passed by value, so it must have the real complex struct
                        // type to match the function's calling convention.
                        const C c{v, R(0)};
                        seen.insert(reinterpret_cast<VyrStatus (*)(const C*, C, C*, int32_t)>(e.fn)(
                            reinterpret_cast<const C*>(x.data() + 2 * at), c, reinterpret_cast<C*>(o1.data()), len));
                    } else {
                        seen.insert(reinterpret_cast<VyrStatus (*)(const R*, R, R*, int32_t)>(e.fn)(
                            x.data() + at, v, o1.data(), len));
                    }
                }
            }
        }
        return seen;
    }
    seen.insert(call(0, int32_t(n)));
    for (size_t i = 0; i < 120; ++i) seen.insert(call(i, 1));
    // Pairs of the special values with each other (binary shapes).
    std::vector<R> sp = inputs<R>(g, 0);
    if (shape == "binary") {
        // The factor 2 leaves room for complex elements, which read two reals each. The lambda
        // captures by reference and so sees the resized arrays.
        x.assign(2 * sp.size() * sp.size(), R(0));
        y.assign(x.size(), R(0));
        o1.assign(x.size(), R(0));
        for (size_t i = 0; i < sp.size(); ++i)
            for (size_t j = 0; j < sp.size(); ++j) {
                // Pair (i, j) sits at i * size + j. With the 41 fixed float values, pair (1, 2) is
                // element 43, and 1681 one-element calls cover them all.
                x[i * sp.size() + j] = sp[i];
                y[i * sp.size() + j] = sp[j];
            }
        for (size_t i = 0; i < sp.size() * sp.size(); ++i) seen.insert(call(i, 1));
    }
    return seen;
}

TEST(HeaderDocs, EveryFamilyIsDocumented) {
    for (const Export& e : kExports) {
        if (std::string(e.name) == "vyrmtGetLibVersion") continue;
        EXPECT_TRUE(kDocumented.count(familyOf(e.name))) << e.name;
    }
}

TEST(HeaderDocs, FunctionsReturnOnlyTheDocumentedWarnings) {
    // The fixed seed makes runs repeatable, but the generator is shared, so adding an export
    // changes the random inputs of those after it.
    std::mt19937_64 g(20261227);
    for (const Export& e : kExports) {
        const std::string name = e.name;
        auto it = kDocumented.find(familyOf(name));
        // A family with no entry is reported by the test above, so it is passed over here.
        if (it == kDocumented.end()) continue;
        const bool cplx = std::strchr(e.type, 'c') != nullptr;
        // The complex types document no warning at all.
        const uint32_t allowed = (cplx ? 0u : it->second) | 1u;  // and vyrOk
        const std::set<VyrStatus> seen =
            std::strstr(e.type, "64") ? statusesOf<double>(e, g) : statusesOf<float>(e, g);
        for (VyrStatus s : seen) {
            // The range is tested first because shifting by a negative count or by 32 and more is
            // undefined. A status outside 0 to 31 therefore counts as undocumented.
            const bool documented = s >= 0 && s < 32 && (allowed & (1u << s)) != 0;
            EXPECT_TRUE(documented) << name << " returned " << s
                                    << ", which its family's comment in vyrmtk4.h does not name";
        }
    }
}

}  // namespace
