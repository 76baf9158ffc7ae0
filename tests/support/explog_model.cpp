/*
 * Recomputes logarithm, exponential, expm1 and power kernels in scalar steps, to give expected
 * values for tests. The exponentials of higher accuracy and the power kernel read tables that MPFR
 * fills at 400 bits on first use, and the expm1 routines share one argument reduction. The order
 * of operations is part of each model: every intermediate rounding can reach the last bit, so
 * algebraically equal rewrites are not equivalent here.
 */
#include "support/explog_model.h"

#include <immintrin.h>
#include <math.h>
#include <mpfr.h>
#include <string.h>

#include <vector>

namespace vyrtest {
namespace explog {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
uint64_t bits(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }

// 2^(j/n) * c to 400 bits, c a double.
void pow2Frac(mpfr_t r, long j, long n, double c) {
    mpfr_set_si(r, j, MPFR_RNDN);
    mpfr_div_si(r, r, n, MPFR_RNDN);
    mpfr_exp2(r, r, MPFR_RNDN);
    mpfr_mul_d(r, r, c, MPFR_RNDN);
}

struct Tables {
    float exp21[512];
    float exp24hi[128], exp24lo[128];
    double exp26[64];
    double em1hi[128], em1lo[128];  // j + 64
    double powLn[513];              // R - 512
    double powExp[2048];
    Tables() {
        mpfr_t v, t;
        mpfr_inits2(400, v, t, (mpfr_ptr)0);
        for (int j = 0; j < 512; ++j) {
            pow2Frac(v, j, 512, 1.0);
            exp21[j] = mpfr_get_flt(v, MPFR_RNDN);
        }
        for (int j = 0; j < 128; ++j) {
            pow2Frac(v, j, 128, 1.0);
            exp24hi[j] = mpfr_get_flt(v, MPFR_RNDN);
            mpfr_sub_d(v, v, exp24hi[j], MPFR_RNDN);
            exp24lo[j] = mpfr_get_flt(v, MPFR_RNDN);
        }
        for (int j = 0; j < 64; ++j) {
            pow2Frac(v, j, 64, f64(0x3F0EBFBA4E01A90D));
            exp26[j] = j == 0 ? f64(0x3F0EBFBA4E01A90D) : mpfr_get_d(v, MPFR_RNDN);
        }
        // The high part has at most 32 bits and em1Reduce's u has 21, so u * hi fits a double's 53
        // bits exactly. The low part holds what the high part leaves out.
        for (int j = -64; j < 64; ++j) {
            pow2Frac(v, j, 128, 1.0);
            mpfr_set(t, v, MPFR_RNDN);
            mpfr_prec_round(t, 32, MPFR_RNDZ);
            em1hi[j + 64] = mpfr_get_d(t, MPFR_RNDN);
            mpfr_sub(v, v, t, MPFR_RNDN);
            em1lo[j + 64] = mpfr_get_d(v, MPFR_RNDN);
        }
        // ln(512/R) up to R = 724 and ln(1024/R) above it, a split near 512 sqrt 2 that keeps the
        // logarithms small. powTableKernel must choose its exponent offset at the same R.
        for (int R = 512; R <= 1024; ++R) {
            mpfr_set_si(v, R <= 724 ? 512 : 1024, MPFR_RNDN);
            mpfr_div_si(v, v, R, MPFR_RNDN);
            mpfr_log(v, v, MPFR_RNDN);
            powLn[R - 512] = mpfr_get_d(v, MPFR_RNDN);
        }
        powLn[0] = -0.0;
        powLn[512] = 0.0;
        const double c = f64(0x3FEFFFFFFC27DD9E);
        for (int j = 0; j < 2048; ++j) {
            pow2Frac(v, j, 2048, c);
            powExp[j] = j == 0 ? c : mpfr_get_d(v, MPFR_RNDN);
        }
        mpfr_clears(v, t, (mpfr_ptr)0);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// ---------------------------------------------------------------- expm1
struct Em1Red {
    int32_t m;
    double u, Q, lo, hi;
};

// Writes e^x as 2^m (hi + lo)(u + Q), with hi + lo = 2^(j/128). For x = 0.5, x * K is about 92.3,
// so N = 92; j folds from 92 to -36 and m = 1.
Em1Red em1Reduce(double x) {
    const double K = f64(0x40671547652B82FE), R = f64(0x4338000000000000);
    const double L1 = f64(0x3F762E4200000000), L2 = f64(0x3E2FDF473DE6AF28);
    const double U1 = f64(0x41F0000000100000), U2 = f64(0x41F0000000000000);
    const double c3 = f64(0x3FC5555555555405), c4 = f64(0x3FA555555555541D);
    const double c5 = f64(0x3F8111116887CD7C), c6 = f64(0x3F56C16C87372663);
    double s = x * K + R;
    int32_t N = int32_t(uint32_t(bits(s)));
    double n = s - R;
    int32_t j = N & 0x7F;
    if (j >= 64) j -= 128;
    int32_t m = (N - j) / 128;
    double r1 = x - n * L1;
    double r = r1 - n * L2;
    double rlo = (r1 - r) - n * L2;
    // Adding 2^32 + 1 and taking 2^32 away rounds 1 + r to a multiple of 2^-20. Q then collects
    // what u lost, the rounding error rlo and the higher terms of e^r.
    double u = (r + U1) - U2;
    double rh = u - 1.0;
    double rf = r + rlo;
    double z = rf * rf;
    double P = ((c6 * z + c4) * z + (c5 * z + c3) * rf) * z + 0.5 * z;
    double Q = (rlo + (r - rh)) + P;
    return {m, u, Q, tables().em1lo[j + 64], tables().em1hi[j + 64]};
}

}  // namespace

// Folds the exponent bias into the slot, so that adding the biased exponent times l2hi and l2lo
// completes the logarithm. At R = rLo the ratio is 2 and its logarithm is taken as l2hi + l2lo
// itself; the slot becomes -126 times each constant, which a biased exponent of 126 cancels
// exactly.
void a24Slot(bool ten, float rLo, float l2hi, float l2lo, float R, float* hi, float* lo) {
    mpfr_t v, h, t;
    mpfr_inits2(400, v, h, t, (mpfr_ptr)0);
    if (R == rLo) {
        mpfr_set_flt(h, l2hi, MPFR_RNDN);
        mpfr_set_flt(v, l2lo, MPFR_RNDN);
        mpfr_add(v, v, h, MPFR_RNDN);  // exact at 400 bits
    } else {
        mpfr_set_flt(v, 2 * rLo, MPFR_RNDN);
        mpfr_div_d(v, v, R, MPFR_RNDN);
        if (ten) mpfr_log10(v, v, MPFR_RNDN);
        else mpfr_log(v, v, MPFR_RNDN);
        // Rounds the logarithm to a multiple of 2^-14, leaving the high part few enough bits for
        // the exact subtraction below.
        mpfr_mul_2si(h, v, 14, MPFR_RNDN);
        mpfr_rint(h, h, MPFR_RNDN);
        mpfr_div_2si(h, h, 14, MPFR_RNDN);
    }
    // hi = h0 - 127 l2hi, exact in single.
    mpfr_set_flt(t, l2hi, MPFR_RNDN);
    mpfr_mul_si(t, t, 127, MPFR_RNDN);
    mpfr_sub(t, h, t, MPFR_RNDN);
    *hi = mpfr_get_flt(t, MPFR_RNDN);
    // lo = (v - h0) - 127 l2lo, one rounding.
    mpfr_sub(v, v, h, MPFR_RNDN);
    mpfr_set_flt(t, l2lo, MPFR_RNDN);
    mpfr_mul_si(t, t, 127, MPFR_RNDN);
    mpfr_sub(v, v, t, MPFR_RNDN);
    *lo = mpfr_get_flt(v, MPFR_RNDN);
    mpfr_clears(v, h, t, (mpfr_ptr)0);
}

float lnVector32(int acc, float x) {
    static const uint32_t c11[] = {0xBE89233C, 0x3EB4A830};
    static const uint32_t c21[] = {0xBE1B6A22, 0x3E2DB86B, 0xBE289358, 0x3E4AFB81, 0xBE80061D, 0x3EAAAEE7};
    static const uint32_t c24[] = {0xBE0402C8, 0x3E0F335D, 0xBDF9889E, 0x3E0F6B8C,
                                   0xBE2ACEE6, 0x3E4CE814, 0xBE7FFF78, 0x3EAAAA83};
    const uint32_t* c = acc == 11 ? c11 : acc == 21 ? c21 : c24;
    const int nc = acc == 11 ? 2 : acc == 21 ? 6 : 8;
    // Subtracting the bits of 2/3 puts m in [2/3, 4/3), so arguments near 1 get k = 0 and no
    // cancellation. For x = 1.5, k = 1 and m = 0.75. Zero, negative and non-finite arguments get
    // no special treatment.
    const uint32_t u = bits(x) - 0x3F2AAAABu;
    const float k = float(int32_t(u) >> 23);
    const float m = f32((u & 0x007FFFFFu) + 0x3F2AAAABu);
    const float r = m - 1.0f;
    float q = f32(c[0]);
    for (int i = 1; i < nc; ++i) q = q * r + f32(c[i]);
    q = q * r + -0.5f;
    const float s = ((q * r) * r) + r;
    // The high constant has 15 significant bits, so its product with k is exact; the small terms
    // are summed first.
    if (acc == 24) return k * f32(0x3F317200) + (k * f32(0x35BFBE8E) + s);
    return k * f32(0x3F317218) + s;
}

float expVector32(int acc, float x) {
    // Adding 1.5 * 2^23 leaves the rounded integer in the low bits of s, in two's complement. The
    // table paths split it: with 512 entries, 513 gives entry 1 and exponent +1, while -1 gives
    // entry 511 and exponent -1. No path clamps x, so a result beyond the normal range corrupts
    // the exponent field.
    const float R = f32(0x4B400000);
    if (acc == 11) {
        float t = x * f32(0x3FB8AA3B);
        float s = t + R;
        float n = s - R;
        float f = t - n;
        float p = ((f32(0x3D61FBCC) * f + f32(0x3E786F13)) * f + f32(0x3F31798D)) * f + f32(0x3F7FFB49);
        return f32(bits(p) + (bits(s) << 23));
    }
    if (acc == 21) {
        float s = x * f32(0x4438AA3B) + R;
        float n = s - R;
        float r = (x - n * f32(0x3AB10000)) - n * f32(0x36642FF0);
        float T = tables().exp21[bits(s) & 0x1FF];
        float v = T * (r + f32(0x33F5FDF1)) + T;
        return f32(bits(v) + ((bits(s) & ~0x1FFu) << 14));
    }
    float s = x * f32(0x4338AA3B) + R;
    float n = s - R;
    float r = (x - n * f32(0x3BB18000)) - n * f32(0xB5DE8083);
    float p = (r * r) * f32(0x3EFFFFE1) + r;
    uint32_t j = bits(s) & 0x7F;
    float v = (p * tables().exp24hi[j] + tables().exp24lo[j]) + tables().exp24hi[j];
    return f32(bits(v) + ((bits(s) & ~0x7Fu) << 16));
}

double expVector64A26(double x) {
    const double R = f64(0x4338000000000000);
    double t = x * f64(0x40571547652B82FE);
    double s = t + R;
    double n = s - R;
    double f = t - n;
    // f stays in units of 1/64 of a binade. The quadratic has leading coefficient 1 because its
    // scale is already multiplied into exp26.
    double p = (f + f64(0x4067154FB6857607)) * f + f64(0x40D0A6A6C7C54F24);
    double T = f64(bits(tables().exp26[bits(s) & 0x3F]) + ((bits(s) & ~0x3Full) << 46));
    return p * T;
}

double expm1Elem64(double x, int32_t* status) {
    const uint64_t b = bits(x);
    const uint32_t hx = uint32_t(b >> 32), lx = uint32_t(b), ahx = hx & 0x7FFFFFFF;
    *status = 0;
    if (ahx >= 0x4055A92D) {
        const bool inf = ahx == 0x7FF00000 && lx == 0, nan = ahx >= 0x7FF00000 && !inf;
        if (nan) return x;
        if (inf) return (hx >> 31) ? -1.0 : x;
        if (hx >> 31) return -1.0;  // -1 + 2^-1000
        if (hx < 0x40862E42 || (hx == 0x40862E42 && lx <= 0xFEFA39EF)) {
            Em1Red d = em1Reduce(x);
            double y = (d.hi * d.Q + d.lo * (d.u + d.Q)) + d.u * d.hi;
            // e^x is at least about 2^125 here, so the -1 is lost in rounding. Scaling goes in two
            // steps because m can be 1024, and 2^1024 is not a finite double.
            return (y * ldexp(1.0, d.m - 512)) * ldexp(1.0, 512);
        }
        *status = 12;
        return HUGE_VAL;
    }
    // The signed comparison admits only positive x, above about 40.2, where 1 is less than half an
    // ulp of e^x.
    if (int32_t(hx) > 0x404419EC) {
        Em1Red d = em1Reduce(x);
        return ((d.hi * d.Q + d.lo * (d.u + d.Q)) + d.u * d.hi) * ldexp(1.0, d.m);
    }
    if (ahx < 0x3F700000) {
        // Below 2^-57 the square term cannot change x, and returning x keeps the sign of zero.
        if (ahx < 0x3C600000) return x;
        const double c3 = f64(0x3FC5555555555405), c4 = f64(0x3FA555555555541D);
        const double c5 = f64(0x3F8111116887CD7C), c6 = f64(0x3F56C16C87372663);
        double z = x * x;
        return (((c6 * z + c4) * z + (c5 * z + c3) * x) * z + 0.5 * z) + x;
    }
    Em1Red d = em1Reduce(x);
    double P = ldexp(1.0, d.m);
    double H = (d.u * d.hi) * P;
    double L = (d.hi * d.Q + d.lo * (d.u + d.Q)) * P;
    if (ahx >= 0x4042388E && ahx <= 0x404586F1) return H + (L - 1.0);
    double H1 = H - 1.0;
    // The bracket recovers the rounding error of H - 1. With H = 2^-70, H1 is -1 and the bracket
    // is -2^-70, so H returns through the low part.
    return H1 + (L - ((H1 + 1.0) - H));
}

double expm1Vector64(double x) {
    Em1Red d = em1Reduce(x);
    double H, L;
    const double hQ = d.hi * d.Q;
    if (d.m >= 1024) {
        const double a = ldexp(1.0, d.m - 512), b = ldexp(1.0, 512);
        H = ((d.u * d.hi) * a) * b;
        // The low term adds hi * Q to u, where expm1Elem64 adds Q; sharing one formula would
        // change result bits.
        L = ((hQ + d.lo * (d.u + hQ)) * a) * b;
    } else if (d.m <= -1023) {
        return -1.0;
    } else {
        const double P = ldexp(1.0, d.m);
        H = (d.u * d.hi) * P;
        L = (hQ + d.lo * (d.u + hQ)) * P;
    }
    return (L - 1.0) + H;
}

float expm1Vector32(float x) {
    Em1Red d = em1Reduce(double(x));
    const double P = ldexp(1.0, d.m);
    const double H = (d.u * d.hi) * P;
    const double hQ = d.hi * d.Q;
    const double L = (hQ + d.lo * (d.u + hQ)) * P;
    const double H1 = H - 1.0;
    return float(H1 + (L - ((H1 + 1.0) - H)));
}

// x must be positive and normal, since E is read with the sign bit and subnormals are not
// rescaled. R comes from the processor's reciprocal estimate, so results can differ between
// processors.
double powTableKernel(double x, double y) {
    const uint64_t mb = (bits(x) & 0x000FFFFFFFFFFFFFull) | 0x3F50000000000000ull;
    const double m = f64(mb);
    const float est = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(float(m))));
    const double R = nearbyint(double(est));
    const double r = m * R - 1.0;
    const double E = double(bits(x) >> 52);
    const double k = R > 724.0 ? E - 1023.0 : E - 1022.0;
    const double C3 = f64(0x3FD55555555543C5), C2 = f64(0xBFDFFFFFFFFFF81F);
    const double lnx = ((r + (C3 * r + C2) * (r * r)) + tables().powLn[int(R) - 512]) + k * f64(0x3FE62E42FEFA39EF);
    const double t = lnx * y;
    const double w = t * f64(0x40A71547652B82FE);
    const double sh = f64(0x4338000000000000);
    // Rounding w - 0.5 keeps v between 0 and 1. For w = 2049.3, Nd = 2049 and v = 0.3, giving
    // table entry 1 and exponent +1.
    const double Z = (w - 0.5) + sh;
    const double Nd = Z - sh;
    const double v = w - Nd;
    const uint64_t zb = bits(Z);
    const double s = tables().powExp[zb & 2047];
    const double q = s * (v * f64(0x3F362F3904051FA1)) + s;
    const uint64_t n = (zb >> 11) & 0xFFF;
    return f64(bits(q) + (n << 52));
}

}  // namespace explog
}  // namespace vyrtest
