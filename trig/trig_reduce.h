// Reduction of one double modulo pi/2, for the element routines of the
// sine, cosine and tangent of doubles and for the complex functions.
//
//   q = trigReduce_64f(x, out):  x = (4M + q)*pi/2 + out[0] + out[1]
//
// for some integer M, with q in 0..3 and |out[0]| at most about pi/4; the
// remainder carries the sign of x, and -x gives (-q) & 3 with the exact
// negations of both parts.  The pair is normalised (out[0] is the rounded
// sum).  x is read whole before out is written, so out may alias x.
//
// Three regimes by the biased exponent e of x:
//   e <= 1045 (|x| < 2^23)          pi/4 in four parts (Cody-Waite)
//   1046 <= e <= 1052 (|x| < 2^30)  pi/4 in five parts
//   e >= 1053                       4/pi in 25-bit chunks (Payne-Hanek)
//
// The short form stores +0.0 as the low part in the first two regimes; in
// the third both forms store the same pair.
//
// Precondition: x finite and fl(|x| * 4/pi) >= 1; callers pass |x| >= 12800.
// Uses the caller's MXCSR as it is; the values assume rounding to nearest.
//
// The routine is defined here and inlined: each element routine holds its
// own copy, keeps the remainder in registers and starts from the bits of its
// argument.  Scalar code of this length is limited by the floating-point
// operations in flight (a long chain of dependent additions per element), so
// the code keeps the bit steps off that chain and gives each floating-point
// operation of the method one instruction and no more: no register copies,
// constants and chunks read as memory operands.
#ifndef VYR_TRIG_REDUCE_H
#define VYR_TRIG_REDUCE_H

#include <immintrin.h>
#include <stdint.h>

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_tables.h"

namespace vyr {
namespace trigred {

// Added to the fraction after the integer part N is taken off: -1 when N is
// odd, so that the quadrant count rounds N up to even.
alignas(16) constexpr double kParityStep[2] = {f64c(0x0000000000000000), f64c(0xBFF0000000000000)};  // 0, -1
// Sign factor by the sign bit of x.
alignas(16) constexpr double kSignFactor[2] = {f64c(0x3FF0000000000000), f64c(0xBFF0000000000000)};  // 1, -1

constexpr double kFourOverPi = f64c(0x3FF45F306DC9C883);  // 1.2732395447351628

// pi/4 in four parts (27, 28, 27 significant bits and the rest): n < 2^24
// below 2^23, so n*A1 .. n*A3 are exact.
constexpr double kA1 = f64c(0x3FE921FB54000000);  // 0.7853981629014015
constexpr double kA2 = f64c(0x3E010B4612000000);  // 4.960467904491228e-10
constexpr double kA3 = f64c(0xBC2676733C000000);  // -6.088525906594782e-19
constexpr double kA4 = f64c(0x3A61701B839A2520);  // 1.7607799325916e-27

// pi/4 in five parts (20, 21, 20, 20 significant bits and the rest): n < 2^31
// below 2^30, so n*B1 .. n*B4 are exact.
constexpr double kB1 = f64c(0x3FE921FA00000000);  // 0.7853975296020508
constexpr double kB2 = f64c(0x3EA5444300000000);  // 6.337954800983425e-07
constexpr double kB3 = f64c(0xBD373DCA00000000);  // -8.256991011063031e-14
constexpr double kB4 = f64c(0xBBF3B39A00000000);  // -6.675151087907452e-20
constexpr double kB5 = f64c(0x3A845C06E0E68948);  // 8.223128468162129e-27

constexpr double kSplit = f64c(0x4198000000000000);  // 1.5*2^26
// pi/4 for the final product: a 23-bit head (exact times a 26-bit fraction
// head) and the rest.
constexpr double kPiOver4Hi = f64c(0x3FE921FB40000000);  // 0.7853981256484985
constexpr double kPiOver4Lo = f64c(0x3E64442D18469899);  // 3.774894977445941e-08

// A double as the low lane of a vector, the upper lane left as it is (the
// steps that use it read the low lane only).
VYR_INLINE __m128d lowLane(double x) {
#if defined(__clang__)
    // clang cannot tie a double to a vector operand; it zeroes the upper lane.
    return _mm_set_sd(x);
#else
    __m128d v;
    __asm__("" : "=x"(v) : "0"(x));
    return v;
#endif
}

// A constant or table entry read where it is used.  The compiler would load
// a value used twice once and keep it in a register; the routine is limited
// by the floating-point registers in flight, not by loads, so each use takes
// its operand straight from memory.
VYR_INLINE double ld(const double* p) {
    __asm__ volatile("" : "+r"(p));
    return *p;
}

// The entry of kParityStep for the integer part N of Y (2 <= Y < 2^53),
// read from the bits of Y: shifted left by (biased exponent - 1012), the
// pattern has the units bit of Y in its sign bit, which selects the entry.
// (Shorter than taking N to a general register and indexing the table.)
VYR_INLINE double parityStep(__m128d Yv) {
    const __m128i yb = _mm_castpd_si128(Yv);
    const __m128i count = _mm_sub_epi64(_mm_srli_epi64(yb, 52), _mm_cvtsi32_si128(1012));
    const __m128d odd = _mm_castsi128_pd(_mm_sll_epi64(yb, count));
    return _mm_cvtsd_f64(_mm_blendv_pd(_mm_load_sd(&kParityStep[0]), _mm_load_sd(&kParityStep[1]), odd));
}

// One step of a compensated sum: w becomes m + w and E gathers the
// rounding error of that addition (a fast two-sum, w the larger).
VYR_INLINE void addFast2Sum(double& w, double& E, double m) {
    const double s = m + w;
    E = ((w - s) + m) + E;
    w = s;
}

// The Cody-Waite regimes (e <= 1052).
template <bool Full>
VYR_INLINE int32_t reduceCodyWaite(uint64_t b, int32_t e, const double* sigma, int32_t s, double* out) {
    const double a = f64bits(b & 0x7FFFFFFFFFFFFFFFull);
    // |x| = n*pi/4 + H + L with n the even one of N, N + 1.
    const double y = a * kFourOverPi;
    const int32_t N = int32_t(y);  // y >= 1 and below 2^31: truncation is the floor
    const double n = double(N + (N & 1));
    double H, L;
    if (e <= 1045) {
        const double t1 = a - n * kA1;
        const double t2 = t1 - n * kA2;
        const double e1 = (t1 - t2) - n * kA2;
        const double t3 = t2 - n * kA3;
        const double e2 = (t2 - t3) - n * kA3;
        H = t3;
        L = (e1 + e2) - n * kA4;
    } else {
        const double t1 = a - n * kB1;
        const double t2 = t1 - n * kB2;
        const double e1 = (t1 - t2) - n * kB2;
        const double t3 = t2 - n * kB3;
        const double e2 = (t2 - t3) - n * kB3;
        const double u = (e1 + e2) + t3;
        const double e3 = (t3 - u) + (e1 + e2);
        const double t4 = u - n * kB4;
        const double e4 = (u - t4) - n * kB4;
        H = t4;
        L = (e3 + e4) - n * kB5;
    }
    const int32_t q = (((N + 1) >> 1) * (1 - 2 * s)) & 3;
    const double hs = H * *sigma, ls = L * *sigma;
    const double hi = ls + hs;
    out[0] = hi;
    out[1] = Full ? ls + (hs - hi) : 0.0;
    return q;
}

// The table-driven regime (e >= 1053): Payne-Hanek with 4/pi in 25-bit
// chunks C[j], carried in double-double.
VYR_INLINE int32_t reducePayneHanek(uint64_t b, int32_t e, const double* sigma, int32_t s, double* out) {
    const double* C = fourOverPiChunks;
    // k = floor((e - 1053)/25) picks the first chunk whose product with x is
    // not a multiple of 8; rb = e - 1052 - 25k is 1..25.
    const int32_t k = ((e - 1052) * 83886) >> 21;
    const int32_t rb = e - 1052 - 25 * k;
    C += checkedIndex<sizeof fourOverPiChunks / sizeof fourOverPiChunks[0] - 8>(k);  // nine chunks from k on
    // x' = |x|*2^-200 (exponent lowered), split into a 26-bit head and the
    // rest, both exact; head times a chunk is exact.
    const uint64_t xsBits = (uint64_t(e - 200) << 52) | (b & 0x000FFFFFFFFFFFFFull);
    const double xs = f64bits(xsBits);
    const double h = f64bits(xsBits & ~((uint64_t(1) << 27) - 1));
    const double l = xs - h;
    // Clears the lowest 38 - rb bits: everything of S above about 2^17 is a
    // multiple of 8.  (The mask is applied in the vector unit, so that S
    // does not travel to a general register and back.)
    const __m128d dropMask = _mm_castsi128_pd(_mm_cvtsi64_si128(int64_t(~uint64_t(0) << (38 - rb))));

    const double a0 = l * ld(C + 0);
    const double b1 = h * ld(C + 1);
    const double s1 = a0 + b1;
    const double e1 = b1 + (a0 - s1);
    const double S = s1 + e1;
    const double D = _mm_cvtsd_f64(_mm_and_pd(lowLane(S), dropMask));
    const double t = s1 - D;

    const double c = l * ld(C + 1);
    const double u1 = c + t;
    const double err1 = (t - u1) + c;
    const double E1 = err1 + e1;
    const double d = h * ld(C + 2);
    const double u2 = d + u1;
    const double err2 = (u1 - u2) + d;
    const double E2 = err2 + E1;
    const double f = h * ld(C + 3);
    const double g = l * ld(C + 2);
    // A first estimate of the reduced product.  It holds the term d, which
    // is at least 2, so Y >= 2, and it stays below 2^53 (Y can exceed 2^31
    // for the lowest chunk index).  Its integer part is exact both as a
    // truncation in the vector unit (F) and as a 64-bit truncating
    // conversion (N, for the quadrant); only N mod 8 matters.
    const double Y = f + (g + (E2 + u2));
    const __m128d Yv = lowLane(Y);
    const double F = _mm_cvtsd_f64(_mm_round_sd(Yv, Yv, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    const int64_t N = _mm_cvttsd_si64(Yv);
    const int32_t q = int32_t((((N + 1) >> 1) * (1 - 2 * s)) & 3);

    const double u3 = u2 - F;
    const double w1 = E2 + u3;
    const double err3 = (u3 - w1) + E2;
    const double w2 = w1 + parityStep(Yv);
    const double w3 = w2 + g;
    const double err4 = (w2 - w3) + g;
    const double E4 = err4 + err3;
    const double w4 = w3 + f;
    const double err5 = (w3 - w4) + f;
    const double E5 = err5 + E4;
    double w = w4, E = E5;
    addFast2Sum(w, E, l * ld(C + 3));
    addFast2Sum(w, E, h * ld(C + 4));
    addFast2Sum(w, E, l * ld(C + 4));
    addFast2Sum(w, E, h * ld(C + 5));
    addFast2Sum(w, E, l * ld(C + 5) + h * ld(C + 6));
    addFast2Sum(w, E, l * ld(C + 6) + h * ld(C + 7));
    const double w10 = w, E11 = E;
    const double m9 = l * ld(C + 7) + h * ld(C + 8);
    const double w11 = m9 + w10;

    // W = wh + L in units of pi/4, wh with about 26 significant bits.
    const double z = w11 * kSplit;
    const double wh = (w11 + z) - z;
    const double L = ((w10 - wh) + m9) + E11;
    const double P = wh * ld(&kPiOver4Hi);  // exact
    const double Q = L * ld(&kPiOver4Hi) + (L + wh) * kPiOver4Lo;
    const double R = Q + P;
    double Rl = (P - R) + Q;
    __asm__("" : "+x"(Rl));  // two scalar products, not a pair built for one vector product
    out[0] = ld(sigma) * R;
    out[1] = ld(sigma) * Rl;
    return q;
}

// The routine on the bit pattern b of x (a caller that has x in memory reads
// the pattern straight into a general register: the exponent, the chunk
// index and the split of x come from it).
template <bool Full>
VYR_INLINE int32_t reduceBits(uint64_t b, double* out) {
    const int32_t s = int32_t(b >> 63);
    const double* sigma = kSignFactor + s;
    const int32_t e = int32_t(b >> 52) & 0x7FF;
    if (e <= 1052) return reduceCodyWaite<Full>(b, e, sigma, s, out);
    return reducePayneHanek(b, e, sigma, s, out);
}

}  // namespace trigred

VYR_INLINE int32_t trigReduce_64f(double x, double* out) { return trigred::reduceBits<true>(bitsOf(x), out); }
VYR_INLINE int32_t trigReduceShort_64f(double x, double* out) { return trigred::reduceBits<false>(bitsOf(x), out); }

}  // namespace vyr

#endif
