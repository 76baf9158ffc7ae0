/*
 * Builds the operand lists and stores them as packed raw bytes, which preserves signaling NaNs,
 * signed zeros and subnormals bit for bit. A request to inputsFor is answered from a cache, or by
 * build on a miss. build takes a large value set for single reals and smaller ones where values
 * are crossed with each other, then serialises the operands through put. The finite values are
 * written as doubles and narrowed to the element type, so for singles some become zero and others
 * infinity, which the sets filter out.
 */
#include "support/fp_traps_inputs.h"

#include <string.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace vyrtest {
namespace traps {

// Only the positive magnitudes are listed; fullSet adds the negatives and the adjacent
// representable values.
std::vector<double> thresholdValues() {
    // The screen and range limits of the families (exponential, logarithm,
    // hyperbolic, trigonometric reduction, error functions, normal
    // distribution, powers and roots), each taken with both signs.
    return {
        88.72283935546875, 88.7228317, 89.41598629223294, 87.33654475, 103.972084, 103.27893,
        709.782712893384, 708.3964185322641, 745.1332191019411, 744.4400719213812,
        710.4758600739439, 89.4159851, 1e4, 8256.0, 105414350.0, 823549.6, 1.0e6, 1e22,
        9.19454956, 10.0541954, 3.83250666, 26.543258454250978, 27.226017111108366,
        27.226028442382812, 26.543243408203125, 14.170185089111328, 5.41998291015625,
        37.519379347144493, 38.485408335567335, 37.740265439842659, 8.2923610758135951,
        37.5, 38.0, 40.0, 16.0, 14.5, 10.5, 28.0, 12.0, 0.015625, 0.25, 0.5, 0.75, 1.0, 1.5,
        2.0, 3.0, 4.0, 10.0, 20.0, 30.0, 50.0, 100.0, 200.0, 700.0, 800.0, 1.5707963267948966,
        3.141592653589793, 0.7853981633974483, 1e-10, 1e-30, 1e-300, 1e300, 1e38, 1e-38,
        1e19, 1.8446744e19, 1.3043817825332783e19, 1.3407807929942596e154, 1e154, 1e-154,
        0x1p-27, 0x1p-55, 0x1p-25, 0x1p-54, 0x1p-60, 0x1p-64, 0x1p-100, 0x1p-120, 0x1p-140,
        0x1p-500, 0x1p-1000, 0x1p-1020, 0x1p60, 0x1p64, 0x1p100, 0x1p126, 0x1p512, 0x1p1000,
        0x1p1022, 0.999999, 1.000001,
    };
}

namespace {

template <class T>
struct Bits;
template <>
struct Bits<float> {
    using U = uint32_t;
};
template <>
struct Bits<double> {
    using U = uint64_t;
};

template <class T>
T fromBits(typename Bits<T>::U u) {
    T v;
    memcpy(&v, &u, sizeof v);
    return v;
}

// Negation flips the sign bit, so T(0) yields +0 and -0 as separate entries.
template <class T>
void both(std::vector<T>& v, T x) {
    v.push_back(x);
    v.push_back(-x);
}

template <class T>
std::vector<T> specials() {
    using L = std::numeric_limits<T>;
    std::vector<T> v;
    both(v, T(0));
    both(v, L::infinity());
    both(v, L::max());
    both(v, L::min());
    both(v, L::denorm_min());
    both(v, T(1));
    both(v, L::quiet_NaN());
    both(v, L::signaling_NaN());
    return v;
}

// Every binade at four points, the thresholds with their neighbours and
// random patterns.
template <class T>
std::vector<T> fullSet() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = specials<T>();
    // For singles e runs from -125 - 24 = -149, the smallest subnormal, to 127, where 1.75 * 2^127
    // is still finite. In the bottom binades the fractions round to the subnormal grid, so a few
    // duplicates occur.
    for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) {
        for (T m : {T(1), T(1.25), T(1.5), T(1.75)}) both(v, std::ldexp(m, e));
    }
    for (double t : thresholdValues()) {
        T x = T(t);
        // For singles 1e300 narrows to infinity and is skipped, while 1e-300 narrows to 0 and
        // stays; its upper neighbour is then the smallest subnormal.
        if (!std::isfinite(x)) continue;
        both(v, x);
        both(v, std::nextafter(x, L::infinity()));
        both(v, std::nextafter(x, T(0)));
    }
    // The fixed seed gives the same patterns on each run; singles use the low 32 bits of each
    // draw.
    std::mt19937_64 rng(11);
    for (int k = 0; k < 96; ++k) v.push_back(fromBits<T>(typename Bits<T>::U(rng())));
    return v;
}

// The smaller set that pairs are formed from.
template <class T>
std::vector<T> smallSet() {
    std::vector<T> v = specials<T>();
    for (double t : {0.5, 2.0, 3.0, 0.75, 1.5, 10.0, 100.0, 1e-10, 1e10, 0x1p-60, 0x1p60, 0x1p-120,
                     0x1p120, 0x1p-600, 0x1p600, 0x1p-1030, 88.75, 710.0, 1e30, 1e-30}) {
        T x = T(t);
        if (std::isfinite(x)) both(v, x);
    }
    return v;
}
template <class T>
std::vector<T> tinySet() {
    // Six values and four special ones with both signs, plus one signaling NaN, make 21 entries,
    // so the complex grid in build has 21 * 21 = 441 points.
    std::vector<T> v;
    for (double t : {0.0, 1.0, 0.5, 1e-30, 1e30, 0x1p-1030})
        if (std::isfinite(T(t))) both(v, T(t));
    both(v, std::numeric_limits<T>::infinity());
    both(v, std::numeric_limits<T>::quiet_NaN());
    both(v, std::numeric_limits<T>::max());
    both(v, std::numeric_limits<T>::denorm_min());
    v.push_back(std::numeric_limits<T>::signaling_NaN());
    return v;
}

template <class T>
void put(std::vector<unsigned char>& out, T x) {
    unsigned char b[sizeof(T)];
    memcpy(b, &x, sizeof b);
    out.insert(out.end(), b, b + sizeof b);
}

template <class T>
Inputs build(bool complex, bool pair) {
    Inputs in;
    const size_t w = sizeof(T);
    // Inputs steps through a_ and b_ by these strides, so each entry pushed below must hold
    // exactly one element: one T for a real, re then im for a complex.
    in.sa_ = complex ? 2 * w : w;
    in.sb_ = in.sa_;
    std::vector<std::vector<T>> firsts, seconds;
    if (!complex && !pair) {
        for (T x : fullSet<T>()) firsts.push_back({x});
    } else if (!complex && pair) {
        std::vector<T> s = smallSet<T>();
        for (T x : s)
            for (T y : s) {
                firsts.push_back({x});
                seconds.push_back({y});
            }
        // Each binade and threshold against 1 and 2 and itself.
        for (T x : fullSet<T>())
            for (T y : {T(1), T(2), x}) {
                firsts.push_back({x});
                seconds.push_back({y});
            }
    } else if (complex && !pair) {
        std::vector<T> s = smallSet<T>();
        for (T re : s)
            for (T im : s) firsts.push_back({re, im});
        for (T x : fullSet<T>()) {
            firsts.push_back({x, T(0)});
            firsts.push_back({T(0), x});
            firsts.push_back({x, x});
        }
    } else {
        std::vector<T> t = tinySet<T>();
        std::vector<std::vector<T>> zs, vs;
        for (T re : t)
            for (T im : t) zs.push_back({re, im});
        for (T re : {T(0), T(1), T(-0.5), T(2), T(1e30), std::numeric_limits<T>::infinity()})
            for (T im : {T(0), T(1), T(-0.5)}) vs.push_back({re, im});
        for (auto& z : zs)
            for (auto& v : vs) {
                firsts.push_back(z);
                seconds.push_back(v);
            }
    }
    for (auto& f : firsts)
        for (T x : f) put(in.a_, x);
    for (auto& s : seconds)
        for (T x : s) put(in.b_, x);
    in.n_ = firsts.size();
    // b_ still gets as many zero bytes as a_, so second(n) points into valid storage for each n
    // below count().
    if (!pair) in.b_.assign(in.a_.size(), 0);
    return in;
}

}  // namespace

const Inputs& inputsFor(int width, bool complex, bool pair) {
    // Map nodes do not move on later insertions, so references already handed out stay valid while
    // new shapes are added.
    static std::map<std::tuple<int, bool, bool>, Inputs> cache;
    auto key = std::make_tuple(width, complex, pair);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Inputs in = width == 4 ? build<float>(complex, pair) : build<double>(complex, pair);
    return cache.emplace(key, std::move(in)).first->second;
}

}  // namespace traps
}  // namespace vyrtest
