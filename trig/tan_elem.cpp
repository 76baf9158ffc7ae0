// Scalar tangent routines (see tan_elem.h).
#include "trig/tan_elem.h"

#include <type_traits>

#include "kernel/fpguard.h"
#include "kernel/simd.h"
#include "kernel/status.h"
#include "trig/tan_tables.h"
#include "trig/trig_common.h"
#include "trig/trig_lanes.h"
#include "trig/trig_reduce.h"

namespace vyr {
namespace tanelem {

constexpr double k32OverPi = f64c(0x40245F306DC9C883);   // 10.185916357881302
constexpr double kShifter = f64c(0x4338000000000000);    // 1.5*2^52: rounds to an integer
constexpr double kShifter16 = f64c(0x4378000000000000);  // 1.5*2^56: rounds to a multiple of 16
// pi/32 in three parts for the pole offset; Q1 has 39 significant bits and
// K/16 < 2^13 below 12800 (and after the reduction), so K*Q1 is exact.
constexpr double kQ1 = f64c(0x3FB921FB54444000);  // 0.098174770424748203
constexpr double kQ2 = f64c(0xBD32E7B967674000);  // -6.7164665968614437e-14
constexpr double kQ3 = f64c(0x3AA8A2E03707344A);  // 3.9801982271943437e-26
// pi/32 in three parts for the table offset; P1 has 35 significant bits and
// |k| < 2^17, so k*P1 is exact.
constexpr double kP1 = f64c(0x3FB921FB54440000);  // 0.09817477042452083
constexpr double kP2 = f64c(0x3D468C234C4C0000);  // 1.6020900947399724e-13
constexpr double kP3 = f64c(0x3AE98A2E03707345);  // 6.6018744168671423e-25
// Q1 - Q2b is pi/32 as a two-part split (the core routine's pole offset).
constexpr double kQ2b = f64c(0x3D32E7B9676733AF);  // 6.7164665968574641e-14
constexpr double kOne = f64c(0x3FF0000000000000);
constexpr double kZero = f64c(0x0000000000000000);
constexpr double kTwo55 = f64c(0x4360000000000000);     // 2^55
constexpr double kTwoM55 = f64c(0x3C80000000000000);    // 2^-55
// Keeps the sign, the exponent and 34 fraction bits: th has at most 35
// significant bits, so th*yh (with yh's 18) is exact.
constexpr uint64_t kThMask = 0xFFFFFFFFFFFC0000ull;
constexpr uint32_t k12800Top = 0x40C9u;  // the upper 16 bits of 12800

}  // namespace tanelem

namespace {

using namespace tanelem;

VYR_INLINE double withBits(double x, uint64_t mask) { return f64bits(bitsOf(x) & mask); }

// m + 1.5*2^56: m rounded to the nearest multiple of 16 (ties to even) and
// carried as its sum with the shifter, whatever the caller's rounding (see
// trigsimd::nearestPlus); the sum itself is formed for its flags.  m/16 and
// the multiple of 16 are exact: |m| >= 2^-250 here, or NaN or infinite.
VYR_INLINE double nearestPlus16(double m) {
    __m128d sum = _mm_set_sd(m);
    __asm__ volatile("vaddsd %1, %0, %0" : "+x"(sum) : "x"(_mm_set_sd(kShifter16)));
    const __m128d n = _mm_round_sd(_mm_setzero_pd(), _mm_set_sd(m * 0x1p-4), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm_cvtsd_f64(n) * 0x1p4 + kShifter16;
}

// Classification shared by the routines.  Returns true when the element is
// decided (result in *out, status in *st); otherwise D, L and q are the
// argument's reduction (or the argument itself below 12800).
template <bool Full>
VYR_INLINE bool classify(double x, double* out, VyrStatus* st, double& D, double& L, int32_t& q) {
    const uint64_t b = bitsOf(x);
    const uint32_t e = uint32_t(b >> 52) & 0x7FFu;
    *st = vyrOk;
    if (e == 0x7FFu) {
        if ((b & 0x000FFFFFFFFFFFFFull) == 0) {
            *out = opaque(x) * opaque(kZero);  // the default NaN; raises invalid
            *st = vyrWarnDomain;
        } else {
            *out = opaque(x) * opaque(x);  // the same NaN, quiet
        }
        return true;
    }
    if (e < 771) {  // |x| < 2^-252: tan x rounds to x
        if ((b << 1) == 0) *out = x;
        else *out = (opaque(x) * kTwo55 - x) * kTwoM55;  // x itself, raising inexact
        return true;
    }
    if ((uint32_t(b >> 48) & 0x7FFFu) >= k12800Top) {
        double r[2];
        q = Full ? trigReduce_64f(x, r) : trigReduceShort_64f(x, r);
        D = r[0];
        L = r[1];
    } else {
        D = x;
        L = 0.0;
        q = 0;
    }
    return false;
}

// The indices: k (to the table point) and K (to the nearest multiple of pi/2).
struct Indices {
    double k, K;
    const TanRecord* rec;
};

VYR_INLINE Indices indices(double D, int32_t q) {
    Indices o;
    const double m = D * k32OverPi;
    const double t = trigsimd::nearestPlus(m, kShifter);
    const int32_t kInt = int32_t(lowWord(t));
    o.k = t - kShifter;
    o.K = nearestPlus16(m) - kShifter16;
    o.rec = &tanRecordTable_64f[checkedIndex<32>(uint32_t(kInt + 16 * q) & 31u)];
    return o;
}

VYR_INLINE double tanOfReduced(double D, double L, int32_t q) {
    const Indices ix = indices(D, q);
    const TanRecord& R = *ix.rec;
    const double k = ix.k, K = ix.K;
    // Table offset s = sHi + sLo.
    const double A1 = (D - k * kP1) - k * kP2;
    const double e = ((A1 - k * kP3) - A1) + L;
    const double sHi = A1 + e;
    const double sLo = e + (A1 - sHi);
    // Pole offset t = tHi + tLo.
    const double B1 = D - K * kQ1;
    const double B2 = B1 - K * kQ2;
    const double b = (((B1 - B2) - K * kQ2) - K * kQ3) + L;
    const double tHi = B2 + b;
    const double tLo = (B2 - tHi) + b;
    // -yh + corr = -1/t in a pole record; yh = +0 and corr = 0 in a plain one.
    const double th = withBits(tHi, kThMask);
    const double tl = (tHi - th) + tLo;
    const double y = kOne / th;
    const double yh = withBits(y, R.poleMask);
    const double corr = (y * R.poleScale) * ((th * yh - kOne) + y * tl);
    // The polynomial from c2 up.
    double H = R.c15;
    H = R.c14 + sHi * H;
    H = R.c13 + sHi * H;
    H = R.c12 + sHi * H;
    H = R.c11 + sHi * H;
    H = R.c10 + sHi * H;
    H = R.c9 + sHi * H;
    H = R.c8 + sHi * H;
    H = R.c7 + sHi * H;
    H = R.c6 + sHi * H;
    H = R.c5 + sHi * H;
    H = R.c4 + sHi * H;
    H = R.c3 + sHi * H;
    H = R.c2 + sHi * H;
    const double P = (sHi * sHi) * H;
    // Reconstruction.
    const double a = sHi * R.c1Hi;
    const double bb = sHi * R.c1Lo;
    const double u = a + bb;
    const double w = ((a - u) + P) + bb;
    const double z = R.c0Hi - yh;
    const double v = u + z;
    const double vlo = u + (z - v);
    const double rest = ((((vlo + w) + corr) + sLo * R.c1Lo) + R.c0Lo) + sLo * R.c1Hi;
    return rest + v;
}

// x87 rounding of a double to single, in the x87 control word's mode.
VYR_INLINE float x87ToSingle(double d) {
    float f;
    __asm__ volatile("fldl %1\n\tfstps %0" : "=m"(f) : "m"(d));
    return f;
}

const char kTanContext[] = "sTan_HA";

}  // namespace

VyrStatus tanElem_64f(const double* x, double* r) {
    double D, L;
    int32_t q;
    VyrStatus st;
    if (classify<false>(*x, r, &st, D, L, q)) return st;
    *r = tanOfReduced(D, L, q);
    return vyrOk;
}

VyrStatus tanElem_32f(const float* x, float* r) {
    const float xf = *x;
    const uint32_t b = bitsOf(xf);
    if ((b & 0x7F800000u) == 0x7F800000u) {
        if ((b & 0x007FFFFFu) == 0) {
            *r = float(opaque(double(xf)) * opaque(kZero));  // the default NaN
            return vyrWarnDomain;
        }
        *r = opaque(xf) * opaque(xf);  // the same NaN, quiet, in single
        return vyrOk;
    }
    double D, L, out;
    int32_t q;
    VyrStatus st;
    if (classify<false>(double(xf), &out, &st, D, L, q)) {
        *r = float(out);
        return st;
    }
    *r = float(tanOfReduced(D, L, q));
    return vyrOk;
}

double tanCore_64f(double x) {
    double D, L, out;
    int32_t q;
    VyrStatus st;
    if (classify<true>(x, &out, &st, D, L, q)) return out;
    const Indices ix = indices(D, q);
    const TanRecord& R = *ix.rec;
    const double k = ix.k, K = ix.K;
    // Two-part table offset s1; the rest sl enters only the linear term.
    const double d1 = D - k * kP1;
    const double s1 = d1 - k * kP2;
    const double sl = ((((d1 - s1) - k * kP2) - k * kP3) + L);
    const double C1 = R.c1Hi + R.c1Lo;
    // The polynomial in groups.
    const double z = s1 * s1;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double s5 = z2 * s1;
    const double lowPart = ((z * (R.c2 + R.c3 * s1) + z2 * R.c4) + s5 * ((R.c5 + R.c6 * s1) + R.c7 * z));
    const double highPart = (((R.c8 + R.c9 * s1) + z * (R.c10 + R.c11 * s1)) + z2 * R.c12) +
                            s5 * ((R.c13 + R.c14 * s1) + R.c15 * z);
    const double P = lowPart + z4 * highPart;
    // Pole offset from the two-part split of pi/32.
    const double B1 = D - K * kQ1;
    const double B2 = B1 - K * kQ2;
    const double th = withBits(B1 + K * kQ2b, kThMask);
    const double tl = (B2 - th) + ((((B1 - B2) - K * kQ2) - K * kQ3) + L);
    const double y = kOne / th;
    const double yh = withBits(y, R.poleMask);
    // Reconstruction.
    const double a = s1 * R.c1Hi;
    const double b = s1 * R.c1Lo;
    const double u = a + b;
    const double ulo = b + (a - u);
    const double acc = P + (((C1 * sl) + R.c0Lo) + ulo);
    const double v = u - (yh - R.c0Hi);
    const double vlo = u - ((yh - R.c0Hi) + v);
    const double g = (y * R.poleScale) * ((kOne - yh * th) - y * tl);
    return v + ((vlo + acc) - g);
}

void tanSpecialElem_32f(int32_t i, const float* pSrc, float* pDst, VyrStatus* pStatus) {
    if ((bitsOf(pSrc[i]) & 0x7FFFFFFFu) == 0x7F800000u) {
        pDst[i] = f32bits(0xFFC00000u);
        reportSpecialValue(vyrWarnDomain, i, pSrc, pSrc, pDst, pDst,
                           const_cast<char*>(kTanContext));
        *pStatus = vyrWarnDomain;  // the hook's value in pDst[i] stands
        return;
    }
    VyrFpModeGuard<kNoSse, 0x0200> x87;  // 53-bit precision, to nearest
    (void)x87;
    pDst[i] = x87ToSingle(tanCore_64f(double(pSrc[i])));
}

}  // namespace vyr

// ------------------------------------------------------------ lanes at once
// The finite path of tanElem_32f on 4*G lanes: G vectors of four doubles
// side by side, each step applied to every vector before the next step, so
// that the G independent chains of the method overlap.
//
// Every lane selection below is one blend instruction (triglanes::select):
// written as the blend intrinsic, g++ turns the blend of a compare result
// into a test and a branch per lane, and those branches follow the data.
namespace vyr {
namespace {

using namespace tanelem;
using namespace triglanes;

// The reduction regimes of the element routine: no reduction below 12800,
// the short reduction with pi/4 in four parts below 2^23 and in five parts
// below 2^30, the table-driven one from 2^30; and lanes of several regimes.
enum Regime : int { kUnreduced = 0, kFourParts = 1, kFiveParts = 2, kTableDriven = 3, kMixed = 4 };

// The short reduction of lanes below 2^30 (trigReduceShort_64f lane by
// lane): D = the rounded sum of the two parts (the low part is +0) and the
// quadrant.  R says which splits of pi/4 the lanes need: kFourParts,
// kFiveParts, or kMixed (both where some lane lies from 2^23 on).
template <int R, int G>
VYR_INLINE void reduceShortLanes(V<G> a, V<G> sigma, I<G> neg, V<G>& D, I<G>& q, V<G>* lowPart = nullptr) {
    using namespace trigred;
    const V<G> y = a * V<G>(kFourOverPi);
    const I<G> N = truncI(y);  // y >= 1 and below 2^31: truncation is the floor
    const V<G> n = toV(iadd(N, iand(N, iset<G>(1))));
    V<G> H, L;
    if (R != kFiveParts) {
        const V<G> t1 = a - n * V<G>(kA1);
        const V<G> t2 = t1 - n * V<G>(kA2);
        const V<G> e1 = (t1 - t2) - n * V<G>(kA2);
        const V<G> t3 = t2 - n * V<G>(kA3);
        const V<G> e2 = (t2 - t3) - n * V<G>(kA3);
        H = t3;
        L = (e1 + e2) - n * V<G>(kA4);
    }
    const V<G> inB = cmpGe(a, V<G>(0x1p23));  // biased exponent 1046 and up
    if (R == kFiveParts || (R == kMixed && any(inB))) {
        const V<G> t1 = a - n * V<G>(kB1);
        const V<G> t2 = t1 - n * V<G>(kB2);
        const V<G> e1 = (t1 - t2) - n * V<G>(kB2);
        const V<G> t3 = t2 - n * V<G>(kB3);
        const V<G> e2 = (t2 - t3) - n * V<G>(kB3);
        const V<G> u = (e1 + e2) + t3;
        const V<G> e3 = (t3 - u) + (e1 + e2);
        const V<G> t4 = u - n * V<G>(kB4);
        const V<G> e4 = (u - t4) - n * V<G>(kB4);
        const V<G> LB = (e3 + e4) - n * V<G>(kB5);
        if (R == kFiveParts) {
            H = t4;
            L = LB;
        } else {
            H = select(inB, t4, H);
            L = select(inB, LB, L);
        }
    }
    const V<G> hs = H * sigma, ls = L * sigma;
    D = ls + hs;
    if (lowPart) *lowPart = ls + (hs - D);  // the full form's low part
    q = quadrant(N, neg);
}

// The outer reduction of the lanes from 12800 up.  One regime R: every
// lane lies in it and takes its steps alone.  kMixed: regime by regime as
// the lanes need, each regime's steps on every lane, the lanes outside it
// given an argument inside it (12800 or 2^30), whose values are dropped;
// lanes below 12800 keep D = x, L = 0 and q = 0.
template <int R, bool Full = false, int G>
VYR_INLINE void reduceOuter(V<G> X, V<G> a, V<G> sigma, I<G> neg, V<G>& D, V<G>& L, I<G>& q) {
    constexpr double kFrom = 12800.0;
    if constexpr (R == kUnreduced) {
        D = X;
        L = V<G>(0.0);
        q = iset<G>(0);
    } else if constexpr (R == kFourParts || R == kFiveParts) {
        if constexpr (Full) {
            reduceShortLanes<R>(a, sigma, neg, D, q, &L);
        } else {
            reduceShortLanes<R>(a, sigma, neg, D, q);
            L = V<G>(0.0);
        }
    } else if constexpr (R == kTableDriven) {
        reducePayneHanekLanes(a, sigma, neg, D, L, q);
    } else {
        D = X;
        L = V<G>(0.0);
        q = iset<G>(0);
        const V<G> reduce = cmpGe(a, V<G>(kFrom));
        if (!any(reduce)) return;
        const V<G> big = cmpGe(a, V<G>(0x1p30));
        const V<G> cw = andNot(big, reduce);
        if (any(cw)) {
            V<G> Dc, Lc;
            I<G> qc;
            reduceShortLanes<kMixed>(select(big, V<G>(kFrom), a), sigma, neg, Dc, qc, Full ? &Lc : nullptr);
            D = select(cw, Dc, D);
            if (Full) L = select(cw, Lc, L);
            q = ior(q, iand(qc, hiWords(cw)));
        }
        if (any(big)) {
            V<G> Dp, Lp;
            I<G> qp;
            reducePayneHanekLanes(select(big, a, V<G>(0x1p30)), sigma, neg, Dp, Lp, qp);
            D = select(big, Dp, D);
            L = select(big, Lp, L);
            q = ior(q, iand(qp, hiWords(big)));
        }
    }
}

// Four consecutive fields at f of the records of four lanes, as four
// vectors of one field each (a 4x4 transpose).
VYR_INLINE void fields4(const TanRecord* const* R, int f, F64x4* out) {
    const __m256d r0 = _mm256_loadu_pd(reinterpret_cast<const double*>(R[0]) + f);
    const __m256d r1 = _mm256_loadu_pd(reinterpret_cast<const double*>(R[1]) + f);
    const __m256d r2 = _mm256_loadu_pd(reinterpret_cast<const double*>(R[2]) + f);
    const __m256d r3 = _mm256_loadu_pd(reinterpret_cast<const double*>(R[3]) + f);
    transpose4(r0, r1, r2, r3, out);
}

// The lanes' m + 1.5*2^56 as nearestPlus16 above; |m| > 2^13 or NaN here.
template <int G>
VYR_INLINE V<G> nearestPlus16(V<G> m) {
    V<G> r;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        __m256d sum = m.v[g].v;
        __asm__ volatile("vaddpd %1, %0, %0" : "+x"(sum) : "x"(_mm256_set1_pd(kShifter16)));
        const __m256d n = _mm256_round_pd(_mm256_mul_pd(m.v[g].v, _mm256_set1_pd(0x1p-4)),
                                          _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        r.v[g] = _mm256_add_pd(_mm256_mul_pd(n, _mm256_set1_pd(0x1p4)), _mm256_set1_pd(kShifter16));
    }
    return r;
}

template <int Rg, int G>
VYR_INLINE void tanElemLanes(const __m128* xv, float* r) {
    V<G> X;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) X.v[g] = _mm256_cvtps_pd(xv[g]);
    const V<G> a = X & V<G>::bitsOf(0x7FFFFFFFFFFFFFFFull);
    const V<G> sigma = select(cmpLt(X, V<G>(0.0)), V<G>(-1.0), V<G>(1.0));
    const I<G> neg = israi<31>(hiWords(X));
    // Below 12800 the argument itself (L = 0, q = 0); above, the short
    // reduction, regime by regime.
    V<G> D, L;
    I<G> q;
    reduceOuter<Rg>(X, a, sigma, neg, D, L, q);
    // Indices and records.
    const V<G> m = D * V<G>(k32OverPi);
    const V<G> t = nearestPlus(m, V<G>(kShifter));
    const V<G> k = t - V<G>(kShifter);
    const V<G> K = nearestPlus16(m) - V<G>(kShifter16);
    alignas(16) int32_t j[4 * G];
    storeI(j, iand(iadd(loWords(t), islli<4>(q)), iset<G>(31)));  // only q mod 2 counts
    checkIndices<32, 4 * G>(j);
    V<G> f[20];
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        const TanRecord* const R[4] = {&tanRecordTable_64f[j[4 * g]], &tanRecordTable_64f[j[4 * g + 1]],
                                       &tanRecordTable_64f[j[4 * g + 2]], &tanRecordTable_64f[j[4 * g + 3]]};
        F64x4 col[20];
        _Pragma("GCC unroll 5") for (int c = 0; c < 20; c += 4) fields4(R, c, col + c);
        _Pragma("GCC unroll 20") for (int c = 0; c < 20; ++c) f[c].v[g] = col[c];
    }
    const V<G> c8 = f[0], c9 = f[1], c10 = f[2], c2 = f[3], c11 = f[4], c3 = f[5], c12 = f[6], c4 = f[7],
               c13 = f[8], c5 = f[9], c14 = f[10], c6 = f[11], c15 = f[12], c7 = f[13], c0Hi = f[14],
               c0Lo = f[15], c1Hi = f[16], c1Lo = f[17], poleScale = f[18], poleMask = f[19];
    // Table offset s = sHi + sLo.
    const V<G> A1 = (D - k * V<G>(kP1)) - k * V<G>(kP2);
    const V<G> e = ((A1 - k * V<G>(kP3)) - A1) + L;
    const V<G> sHi = A1 + e;
    const V<G> sLo = e + (A1 - sHi);
    // Pole offset t = tHi + tLo.
    const V<G> B1 = D - K * V<G>(kQ1);
    const V<G> B2 = B1 - K * V<G>(kQ2);
    const V<G> b = (((B1 - B2) - K * V<G>(kQ2)) - K * V<G>(kQ3)) + L;
    const V<G> tHi = B2 + b;
    const V<G> tLo = (B2 - tHi) + b;
    // -yh + corr = -1/t in a pole record; yh = +0 and corr = 0 in a plain one.
    const V<G> th = tHi & V<G>::bitsOf(kThMask);
    const V<G> tl = (tHi - th) + tLo;
    const V<G> y = V<G>(kOne) / th;
    const V<G> yh = y & poleMask;
    const V<G> corr = (y * poleScale) * ((th * yh - V<G>(kOne)) + y * tl);
    V<G> H = c15;
    H = c14 + sHi * H;
    H = c13 + sHi * H;
    H = c12 + sHi * H;
    H = c11 + sHi * H;
    H = c10 + sHi * H;
    H = c9 + sHi * H;
    H = c8 + sHi * H;
    H = c7 + sHi * H;
    H = c6 + sHi * H;
    H = c5 + sHi * H;
    H = c4 + sHi * H;
    H = c3 + sHi * H;
    H = c2 + sHi * H;
    const V<G> P = (sHi * sHi) * H;
    const V<G> aa = sHi * c1Hi;
    const V<G> bb = sHi * c1Lo;
    const V<G> u = aa + bb;
    const V<G> w = ((aa - u) + P) + bb;
    const V<G> z = c0Hi - yh;
    const V<G> v = u + z;
    const V<G> vlo = u + (z - v);
    const V<G> rest = ((((vlo + w) + corr) + sLo * c1Lo) + c0Lo) + sLo * c1Hi;
    const V<G> res = rest + v;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) _mm_storeu_ps(r + 4 * g, _mm256_cvtpd_ps(res.v[g]));
}

// tanCore_64f of the 4*G lanes of X (finite, nonzero, of regime Rg or,
// with kMixed, of any), each lane through the routine's operations in its
// order: the full reduction from 12800 up, the polynomial in groups, the
// pole offset from the two-part split.
template <int Rg, int G>
VYR_INLINE V<G> tanCoreLanes(V<G> X) {
    const V<G> a = X & V<G>::bitsOf(0x7FFFFFFFFFFFFFFFull);
    const V<G> sigma = select(cmpLt(X, V<G>(0.0)), V<G>(-1.0), V<G>(1.0));
    const I<G> neg = israi<31>(hiWords(X));
    V<G> D, L;
    I<G> q;
    reduceOuter<Rg, true>(X, a, sigma, neg, D, L, q);
    const V<G> m = D * V<G>(k32OverPi);
    const V<G> t = nearestPlus(m, V<G>(kShifter));
    const V<G> k = t - V<G>(kShifter);
    const V<G> K = nearestPlus16(m) - V<G>(kShifter16);
    alignas(16) int32_t j[4 * G];
    storeI(j, iand(iadd(loWords(t), islli<4>(q)), iset<G>(31)));
    checkIndices<32, 4 * G>(j);
    V<G> f[20];
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        const TanRecord* const R4[4] = {&tanRecordTable_64f[j[4 * g]], &tanRecordTable_64f[j[4 * g + 1]],
                                        &tanRecordTable_64f[j[4 * g + 2]], &tanRecordTable_64f[j[4 * g + 3]]};
        _Pragma("GCC unroll 5") for (int c = 0; c < 20; c += 4) {
            F64x4 col[4];
            fields4(R4, c, col);
            _Pragma("GCC unroll 4") for (int i = 0; i < 4; ++i) f[c + i].v[g] = col[i];
        }
    }
    const V<G> c8 = f[0], c9 = f[1], c10 = f[2], c2 = f[3], c11 = f[4], c3 = f[5], c12 = f[6], c4 = f[7],
               c13 = f[8], c5 = f[9], c14 = f[10], c6 = f[11], c15 = f[12], c7 = f[13], c0Hi = f[14],
               c0Lo = f[15], c1Hi = f[16], c1Lo = f[17], poleScale = f[18], poleMask = f[19];
    // Two-part table offset s1; the rest sl enters only the linear term.
    const V<G> d1 = D - k * V<G>(kP1);
    const V<G> s1 = d1 - k * V<G>(kP2);
    const V<G> sl = ((((d1 - s1) - k * V<G>(kP2)) - k * V<G>(kP3)) + L);
    const V<G> C1 = c1Hi + c1Lo;
    const V<G> z = s1 * s1;
    const V<G> z2 = z * z;
    const V<G> z4 = z2 * z2;
    const V<G> s5 = z2 * s1;
    const V<G> lowPart = ((z * (c2 + c3 * s1) + z2 * c4) + s5 * ((c5 + c6 * s1) + c7 * z));
    const V<G> highPart = (((c8 + c9 * s1) + z * (c10 + c11 * s1)) + z2 * c12) + s5 * ((c13 + c14 * s1) + c15 * z);
    const V<G> P = lowPart + z4 * highPart;
    const V<G> B1 = D - K * V<G>(kQ1);
    const V<G> B2 = B1 - K * V<G>(kQ2);
    const V<G> th = (B1 + K * V<G>(kQ2b)) & V<G>::bitsOf(kThMask);
    const V<G> tl = (B2 - th) + ((((B1 - B2) - K * V<G>(kQ2)) - K * V<G>(kQ3)) + L);
    const V<G> y = V<G>(kOne) / th;
    const V<G> yh = y & poleMask;
    const V<G> aa = s1 * c1Hi;
    const V<G> bb = s1 * c1Lo;
    const V<G> u = aa + bb;
    const V<G> ulo = bb + (aa - u);
    const V<G> acc = P + (((C1 * sl) + c0Lo) + ulo);
    const V<G> v = u - (yh - c0Hi);
    const V<G> vlo = u - ((yh - c0Hi) + v);
    const V<G> g = (y * poleScale) * ((V<G>(kOne) - yh * th) - y * tl);
    return v + ((vlo + acc) - g);
}

// A batch of n (1..16) elements of regime R, padded with the first: four,
// eight or sixteen lanes (one, two or four chains side by side).
template <int R>
VYR_INLINE void batchOf(const float* x, float* r, int n) {
    __m128 xv[4];
    alignas(16) float out[16];
    if (n <= 8) {
        gather8(x, n, xv);
        if (n <= 4) tanElemLanes<R, 1>(xv, out);
        else tanElemLanes<R, 2>(xv, out);
    } else if (n == 16) {
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) xv[g] = _mm_loadu_ps(x + 4 * g);
        tanElemLanes<R, 4>(xv, out);
    } else {
        alignas(16) float p[16];
        for (int k = 0; k < 16; ++k) p[k] = x[k < n ? k : 0];
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) xv[g] = _mm_load_ps(p + 4 * g);
        tanElemLanes<R, 4>(xv, out);
    }
    for (int k = 0; k < n; ++k) r[k] = out[k];
}

}  // namespace

void tanElem4_32f(const float* x, float* r) {
    const __m128 xv[1] = {_mm_loadu_ps(x)};
    tanElemLanes<kMixed, 1>(xv, r);
}
void tanElem8_32f(const float* x, float* r) {
    const __m128 xv[2] = {_mm_loadu_ps(x), _mm_loadu_ps(x + 4)};
    tanElemLanes<kMixed, 2>(xv, r);
}


void tanCore4_64f(const double* x, double* r) {
    V<1> X;
    X.v[0] = _mm256_loadu_pd(x);
    _mm256_storeu_pd(r, tanCoreLanes<kMixed, 1>(X).v[0]);
}

void tanCoreRegimeBatch_64f(const double* x, double* r, int n) {
    const uint64_t b = bitsOf(x[0]) & 0x7FFFFFFFFFFFFFFFull;
    auto run = [&](auto regime) {
        constexpr int Rg = decltype(regime)::value;
        alignas(32) double p[16], out[16];
        if (n == 16) {
            V<4> X;
            _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) X.v[g] = _mm256_loadu_pd(x + 4 * g);
            const V<4> R = tanCoreLanes<Rg, 4>(X);
            _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) _mm256_storeu_pd(r + 4 * g, R.v[g]);
            return;
        }
        for (int k = 0; k < 16; ++k) p[k] = x[k < n ? k : 0];
        if (n <= 4) {
            V<1> X;
            X.v[0] = _mm256_load_pd(p);
            _mm256_store_pd(out, tanCoreLanes<Rg, 1>(X).v[0]);
        } else if (n <= 8) {
            V<2> X;
            _Pragma("GCC unroll 2") for (int g = 0; g < 2; ++g) X.v[g] = _mm256_load_pd(p + 4 * g);
            const V<2> R = tanCoreLanes<Rg, 2>(X);
            _Pragma("GCC unroll 2") for (int g = 0; g < 2; ++g) _mm256_store_pd(out + 4 * g, R.v[g]);
        } else {
            V<4> X;
            _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) X.v[g] = _mm256_load_pd(p + 4 * g);
            const V<4> R = tanCoreLanes<Rg, 4>(X);
            _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) _mm256_store_pd(out + 4 * g, R.v[g]);
        }
        for (int k = 0; k < n; ++k) r[k] = out[k];
    };
    // The regime of x[0] by its magnitude (12800, 2^23, 2^30).
    if (b < 0x40C9000000000000ull) run(std::integral_constant<int, kUnreduced>());
    else if (b < 0x4160000000000000ull) run(std::integral_constant<int, kFourParts>());
    else if (b < 0x41D0000000000000ull) run(std::integral_constant<int, kFiveParts>());
    else run(std::integral_constant<int, kTableDriven>());
}

void tanSpecialRegimeBatch_32f(const float* x, float* r, int n) {
    alignas(32) double d[16];
    if (n == 16) {
        _Pragma("GCC unroll 4") for (int g = 0; g < 4; ++g) _mm256_store_pd(d + 4 * g, _mm256_cvtps_pd(_mm_loadu_ps(x + 4 * g)));
    } else {
        for (int k = 0; k < n; ++k) d[k] = double(x[k]);
    }
    tanCoreRegimeBatch_64f(d, d, n);
    VyrFpModeGuard<kNoSse, 0x0200> x87;  // 53-bit precision, to nearest
    (void)x87;
    if (n == 16) {
        _Pragma("GCC unroll 16") for (int k = 0; k < 16; ++k) r[k] = x87ToSingle(d[k]);
    } else {
        for (int k = 0; k < n; ++k) r[k] = x87ToSingle(d[k]);
    }
}

void tanElemRegimeBatch_32f(const float* x, float* r, int n) {
    // The regime of x[0] by its magnitude's pattern (12800, 2^23, 2^30).
    const uint32_t b = bitsOf(x[0]) & 0x7FFFFFFFu;
    if (b < 0x46480000u) batchOf<kUnreduced>(x, r, n);
    else if (b < 0x4B000000u) batchOf<kFourParts>(x, r, n);
    else if (b < 0x4E800000u) batchOf<kFiveParts>(x, r, n);
    else batchOf<kTableDriven>(x, r, n);
}

}  // namespace vyr
