// The scalar tail kernels of the inverse error functions, for arguments
// below the interval tables (0 < p < 2^-24 or 2^-53; 2^-25 or 2^-54 for
// CdfNormInv), subnormals included.
//
// With N = -ln p (ErfcInv) or -ln 2p (CdfNormInv) and r = 1/sqrt(N), the
// inverse is -sqrt(N) G(r), G a polynomial of degree 12 on 32 intervals of
// r.  ln p = e ln2 + ln(rhi) + ln(1 + u) with rhi from a table of 256
// reciprocals (u = m rhi - 1 small), carried in two parts; 1/sqrt(N) gets
// one correction step, so r and sqrt(N) are both pairs.  Products of parts
// split at 17 bits (split17) are exact.
#include "special/inverf_core.h"

namespace vyr {
namespace special {
namespace {

constexpr double kLn2hi = f64c(0x3FE62E42FEE00000);  // 0.69314718036912382, 32 bits
constexpr double kLn2lo = f64c(0x3DEA39EF35793C76);  // 1.9082149292705877e-10
constexpr double kQ2 = -0.5;
constexpr double kQ3 = f64c(0x3FD555555554D0DF);     // 0.33333333333145093
constexpr double kQ4 = f64c(0xBFCFFFFFFFFE169D);     // -0.2499999999965227
constexpr double kQ5 = f64c(0x3FC999A24CDB6ABC);     // 0.20000103714740713
constexpr double kQ6 = f64c(0xBFC5555F7BD1FCD4);     // -0.1666678766814359

VYR_INLINE double sqrtD(double v) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v))); }

// offset: -1023 (ErfcInv: ln p) or -1022 (CdfNormInv: ln 2p).
template <int offset>
double tailKernel(double p, const TailLogEntry* logTable, const double (*poly)[16]) {
    // 1. Exponent; a subnormal p is first scaled by 2^1022 exactly.
    uint32_t hi = highWord(p);
    int off = offset;
    if (hi < 0x00100000u) {
        p = f64bits(bitsOf(p) | 0x3FF0000000000000ull) - 1.0;
        hi = highWord(p);
        off = offset - 1022;
    }
    const int e = int(hi >> 20) + off;
    // 2. Mantissa in [1, 2) and its table entry.
    const double m = f64bits((bitsOf(p) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const TailLogEntry& ent = logTable[(hi >> 12) & 0xFF];
    const double rhi = f64bits(uint64_t(ent.rhiHigh) << 32);
    const double lnhi = f64bits(uint64_t(ent.lnhiHigh) << 32);
    const double lnlo = ent.lnlo;
    // 3. u = m rhi - 1, the first part exact.
    const double mhi = split17hi(m);
    const double mlo = m - mhi;
    const double a1 = mhi * rhi - 1.0;
    const double a2 = mlo * rhi;
    const double u = a1 + a2;
    // 4. ln(1 + u) ~ u + E.
    const double u2 = u * u;
    const double A = kQ6 * u + kQ5;
    const double B = kQ3 * u + kQ2;
    const double Cc = A * u + kQ4;
    const double D = Cc * u2 + B;
    const double E = D * u2;
    // 5. ln p = H + L.
    const double ed = double(e);
    const double H = (lnhi + ed * kLn2hi) + a1;
    const double L = (lnlo + ed * kLn2lo) + (a2 + E);
    // 6. N = -ln p as a pair.
    const double Hhi = split17hi(H);
    const double Nhi = -Hhi;
    const double Nlo = -((H - Hhi) + L);
    const double N = Nhi + Nlo;
    // 7, 8. r = 1/sqrt(N) with one correction.
    const double r0 = 1.0 / sqrtD(N);
    const double r0hi = split17hi(r0);
    const double r0lo = r0 - r0hi;
    const double sq = r0hi * r0hi;
    const double eps = (1.0 - sq * Nhi) - (sq * Nlo + (r0hi * r0lo + r0lo * r0) * N);
    const double rlo = r0lo + (eps * r0) * 0.5;
    // 9. S = -sqrt(N) = -N r as a pair.
    const double Shi = -(r0hi * Nhi);
    const double Slo = -(r0hi * Nlo + rlo * N);
    const double S = Shi + Slo;
    // 10. The interval of r and v = r - k/128.
    const int k = int(r0hi * 128.0);
    checkIndices<32, 1>(&k);
    const double s = r0hi + double(k) * (-0.0078125);  // exact
    const double v = s + rlo;
    // 11. G(r): {c0lo, c1lo, c2 .. c12, c0hi, c1hi}.
    const double* c = poly[k];
    const double v2 = v * v, v4 = v2 * v2, v8 = v4 * v4;
    const double Q = (((c[12] * v + c[11]) * v2 + (c[10] * v + c[9])) * v8) +
                     ((((c[8] * v + c[7]) * v2 + (c[6] * v + c[5])) * v4) +
                      ((c[4] * v + c[3]) * v2 + (c[2] * v + c[1])));
    const double Qv = Q * v;
    const double a = c[14] * s;
    const double b = c[14] * rlo + c[0];
    const double G = c[13] + (a + b);
    const double Ghi = split17hi(G);
    const double Glo = (((c[13] - Ghi) + a) + b) + Qv;
    // 12.
    return Ghi * Shi + (Ghi * Slo + Glo * S);
}

}  // namespace

double erfcInvTail_64f(double p) { return tailKernel<-1023>(p, erfcInvTailLog_64f, erfcInvTailTable_64f); }
double cdfNormInvTail_64f(double p) { return tailKernel<-1022>(p, cdfNormInvTailLog_64f, cdfNormInvTailTable_64f); }

}  // namespace special
}  // namespace vyr
