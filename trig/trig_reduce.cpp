// Reduction of one double modulo pi/2 (see trig_reduce.h).
#include "trig/trig_reduce.h"

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_tables.h"

namespace vyr {
namespace trigred {

// Added to the fraction after the integer part N is taken off: -1 when N is
// odd, so that the quadrant count rounds N up to even.
constexpr double kParityStep[2] = {f64c(0x0000000000000000), f64c(0xBFF0000000000000)};  // 0, -1
// Sign factor by the sign bit of x.
constexpr double kSignFactor[2] = {f64c(0x3FF0000000000000), f64c(0xBFF0000000000000)};  // 1, -1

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

constexpr double kSplit = f64c(0x4198000000000000);    // 1.5*2^26
// pi/4 for the final product: a 23-bit head (exact times a 26-bit fraction
// head) and the rest.
constexpr double kPiOver4Hi = f64c(0x3FE921FB40000000);  // 0.7853981256484985
constexpr double kPiOver4Lo = f64c(0x3E64442D18469899);  // 3.774894977445941e-08

}  // namespace trigred

namespace {

using namespace trigred;

template <bool Full>
VYR_INLINE int32_t reduce(double x, double* out) {
    const uint64_t b = bitsOf(x);
    const int32_t s = int32_t(b >> 63);
    const double sigma = kSignFactor[s];
    const double a = f64bits(b & 0x7FFFFFFFFFFFFFFFull);
    const int32_t e = int32_t(b >> 52) & 0x7FF;

    if (e <= 1052) {
        // Cody-Waite: |x| = n*pi/4 + H + L with n the even one of N, N + 1.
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
        const double hs = H * sigma, ls = L * sigma;
        const double hi = ls + hs;
        out[0] = hi;
        out[1] = Full ? ls + (hs - hi) : 0.0;
        return q;
    }

    // Payne-Hanek with 4/pi in 25-bit chunks C[j], carried in double-double.
    // k = floor((e - 1053)/25) picks the first chunk whose product with x is
    // not a multiple of 8; rb = e - 1052 - 25k is 1..25.
    const double* C = fourOverPiChunks;
    const int32_t k = ((e - 1052) * 83886) >> 21;
    const int32_t rb = e - 1052 - 25 * k;
    // x' = |x|*2^-200 (exponent lowered), split into a 26-bit head and the
    // rest, both exact; head times a chunk is exact.
    const double xs = f64bits((uint64_t(e - 200) << 52) | (b & 0x000FFFFFFFFFFFFFull));
    const double h = f64bits(bitsOf(xs) & ~((uint64_t(1) << 27) - 1));
    const double l = xs - h;

    const double a0 = l * C[k];
    const double b1 = h * C[k + 1];
    const double s1 = a0 + b1;
    const double e1 = b1 + (a0 - s1);
    // Everything of S above about 2^17 is a multiple of 8: clear it.
    const double S = s1 + e1;
    const double D = f64bits(bitsOf(S) & (~uint64_t(0) << (38 - rb)));
    const double t = s1 - D;

    const double c = l * C[k + 1];
    const double u1 = c + t;
    const double err1 = (t - u1) + c;
    const double E1 = err1 + e1;
    const double d = h * C[k + 2];
    const double u2 = d + u1;
    const double err2 = (u1 - u2) + d;
    const double E2 = err2 + E1;
    const double f = h * C[k + 3];
    const double g = l * C[k + 2];
    // A first estimate of the reduced product.  It holds the term d, which
    // is at least 2, so Y >= 2, and it stays below 2^53 (Y can exceed 2^31
    // for the lowest chunk index).  Its integer part is taken by a 64-bit
    // truncating conversion, exact for every such Y; only N mod 8 matters.
    const double Y = f + (g + (E2 + u2));
    const int64_t N = int64_t(Y);
    const double F = double(N);  // exact
    const int32_t p = int32_t(N & 1);
    const int32_t q = int32_t((((N + 1) >> 1) * (1 - 2 * s)) & 3);

    const double u3 = u2 - F;
    const double w1 = E2 + u3;
    const double err3 = (u3 - w1) + E2;
    const double w2 = w1 + kParityStep[p];
    const double w3 = w2 + g;
    const double err4 = (w2 - w3) + g;
    const double E4 = err4 + err3;
    const double w4 = w3 + f;
    const double err5 = (w3 - w4) + f;
    const double E5 = err5 + E4;
    const double m3 = l * C[k + 3];
    const double w5 = m3 + w4;
    const double err6 = (w4 - w5) + m3;
    const double E6 = err6 + E5;
    const double m4 = h * C[k + 4];
    const double w6 = m4 + w5;
    const double err7 = (w5 - w6) + m4;
    const double E7 = err7 + E6;
    const double m5 = l * C[k + 4];
    const double w7 = m5 + w6;
    const double err8 = (w6 - w7) + m5;
    const double E8 = err8 + E7;
    const double m6 = h * C[k + 5];
    const double w8 = m6 + w7;
    const double err9 = (w7 - w8) + m6;
    const double E9 = err9 + E8;
    const double m7 = l * C[k + 5] + h * C[k + 6];
    const double w9 = m7 + w8;
    const double err10 = (w8 - w9) + m7;
    const double E10 = err10 + E9;
    const double m8 = l * C[k + 6] + h * C[k + 7];
    const double w10 = m8 + w9;
    const double err11 = (w9 - w10) + m8;
    const double E11 = err11 + E10;
    const double m9 = l * C[k + 7] + h * C[k + 8];
    const double w11 = m9 + w10;

    // W = wh + L in units of pi/4, wh with about 26 significant bits.
    const double z = w11 * kSplit;
    const double wh = (w11 + z) - z;
    const double L = ((w10 - wh) + m9) + E11;
    const double P = wh * kPiOver4Hi;  // exact
    const double Q = L * kPiOver4Hi + (L + wh) * kPiOver4Lo;
    const double R = Q + P;
    const double Rl = (P - R) + Q;
    out[0] = sigma * R;
    out[1] = sigma * Rl;
    return q;
}

}  // namespace

int32_t trigReduce_64f(double x, double* out) { return reduce<true>(x, out); }
int32_t trigReduceShort_64f(double x, double* out) { return reduce<false>(x, out); }

}  // namespace vyr
