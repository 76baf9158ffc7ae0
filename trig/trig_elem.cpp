// Scalar element routines of the sine and cosine families (see trig_elem.h).
#include "trig/trig_elem.h"

#include "kernel/simd.h"
#include "trig/trig_common.h"
#include "trig/trig_lanes.h"
#include "trig/trig_reduce.h"
#include "trig/trig_tables.h"

namespace vyr {
namespace trigelem {

constexpr double k32OverPi = f64c(0x40245F306DC9C883);  // 10.185916357881302
constexpr double kShifter = f64c(0x4338000000000000);   // 1.5*2^52
// pi/32 in three parts; the first has 31 significant bits and k stays within
// +-9, so k*P1 is exact.
constexpr double kP1 = f64c(0x3FB921FB54400000);  // 0.09817477042088285
constexpr double kP2 = f64c(0x3D90B4611A600000);  // 3.798187816439979e-12
constexpr double kP3 = f64c(0x3B63198A2E037073);  // 1.2639164054974691e-22
// Taylor coefficients of sin r - r and cos r - 1 (the nearest doubles of
// -1/3!, 1/5!, -1/7!, 1/9! and -1/2!, 1/4!, -1/6!, 1/8!).
constexpr double kS1 = f64c(0xBFC5555555555555);
constexpr double kS2 = f64c(0x3F81111111111111);
constexpr double kS3 = f64c(0xBF2A01A01A01A01A);
constexpr double kS4 = f64c(0x3EC71DE3A556C734);
constexpr double kC1 = f64c(0xBFE0000000000000);
constexpr double kC2 = f64c(0x3FA5555555555555);
constexpr double kC3 = f64c(0xBF56C16C16C16C17);
constexpr double kC4 = f64c(0x3EFA01A01A01A01A);
constexpr double kZero = f64c(0x0000000000000000);

// The same constants as vectors: in both lanes for the steps shared by the
// sine and the cosine, and the two polynomials side by side (sine low,
// cosine high).
alignas(16) constexpr double kV32OverPi[2] = {k32OverPi, k32OverPi};
alignas(16) constexpr double kVShifter[2] = {kShifter, kShifter};
alignas(16) constexpr double kVP1[2] = {kP1, kP1};
alignas(16) constexpr double kVP2[2] = {kP2, kP2};
alignas(16) constexpr double kVP3[2] = {kP3, kP3};
alignas(16) constexpr double kV4[2] = {kS4, kC4};
alignas(16) constexpr double kV3[2] = {kS3, kC3};
alignas(16) constexpr double kV2[2] = {kS2, kC2};
alignas(16) constexpr double kV1[2] = {kS1, kC1};

}  // namespace trigelem

namespace {

using namespace trigelem;

using trigred::ld;

// The steps shared by the sine and the cosine run once with the value in both
// lanes of a vector (each lane does the method's operations in its order);
// the two polynomials take one lane each, and so do the table points of the
// joint routines.  One vector operation in place of two scalar ones: the
// routine is limited by the floating-point operations in flight.  (+, -
// and * on __m128d are the compiler's lane-wise operations, one instruction
// each.)
VYR_INLINE __m128d v2(const double* p) { return _mm_load_pd(p); }

// x reduced to s + ds = x - (base*pi/32) (mod 2pi), |s| <= about pi/64, and
// the polynomials sp = sin s - s and cp = cos s - 1.  s and ds fill both
// lanes; spcp holds sp in the low lane and cp in the high one.
struct Inner {
    __m128d s, ds, spcp;
    int32_t base;  // multiple of pi/32 (before masking to the table's 64 points)
};

// x with its bit pattern b; xd() gives x as a double (for a single it is
// widened only where the argument is not reduced first).
template <class XD>
VYR_INLINE Inner inner(uint64_t b, XD xd, bool reduceAlways) {
    double rHi, rLo;
    int32_t q;
    if (reduceAlways || ((b >> 52) & 0x7FF) >= 1040) {  // |x| >= 2^17
        double r[2];
        q = trigred::reduceBits<false>(b, r);
        rHi = r[0];
        rLo = r[1];
    } else {
        rHi = xd();
        rLo = 0.0;
        q = 0;
    }
    const __m128d R = _mm_set1_pd(rHi), Rl = _mm_set1_pd(rLo);
    Inner o;
    const __m128d t = trigsimd::nearestPlus(R * v2(kV32OverPi), v2(kVShifter));
    const int32_t kInt = int32_t(lowWord(_mm_cvtsd_f64(t)));
    const __m128d k = t - v2(kVShifter);  // the integer nearest rHi*32/pi
    const __m128d a = R - k * v2(kVP1);
    const __m128d kp2 = k * v2(kVP2);
    o.s = a - kp2;
    const __m128d c = (Rl - kp2) - k * v2(kVP3);
    o.ds = (c + a) - o.s;
    const __m128d z = o.s * o.s;
    __m128d p = v2(kV4) * z + v2(kV3);
    p = p * z + v2(kV2);
    p = p * z + v2(kV1);
    const __m128d pz = p * z;                 // ps*z, and cp = cos s - 1
    o.spcp = _mm_mul_sd(pz, o.s);             // (ps*z)*s = sin s - s in the low lane only
    o.base = kInt + 16 * q;
    return o;
}

// sin(B + s + ds) from the point B's row {cosRest, sinHi, sinLo, cosPow2}, for
// two points at once (the sine's in the low lane, the cosine's in the high
// one): the joint routines' order.
VYR_INLINE __m128d sinAtJoint(const double* Ts, const double* Tc, const Inner& o) {
    const __m256d A = _mm256_load_pd(Ts), B = _mm256_load_pd(Tc);
    const __m256d lo = _mm256_unpacklo_pd(A, B), hi = _mm256_unpackhi_pd(A, B);
    const __m128d T0 = _mm256_castpd256_pd128(lo), T2 = _mm256_extractf128_pd(lo, 1);
    const __m128d T1 = _mm256_castpd256_pd128(hi), T3 = _mm256_extractf128_pd(hi, 1);
    const __m128d sp = _mm_movedup_pd(o.spcp), cp = _mm_unpackhi_pd(o.spcp, o.spcp);
    const __m128d cb = T0 + T3;
    const __m128d s3 = o.s * T3;  // exact
    const __m128d s0 = o.s * T0;
    const __m128d u = s3 + T1;
    const __m128d v = s0 + u;
    __m128d acc = (sp * cb + T1 * cp) + (o.ds * (cb - o.s * T1) + T2);
    acc = acc + ((T1 - u) + s3);
    acc = acc + ((u - v) + s0);
    return v + acc;
}

// The same value for one point in the order of the single-result routines.
VYR_INLINE double sinAtSingle(const double* T, const Inner& o) {
    const double s = _mm_cvtsd_f64(o.s), ds = _mm_cvtsd_f64(o.ds);
    const double sp = _mm_cvtsd_f64(o.spcp), cp = _mm_cvtsd_f64(_mm_unpackhi_pd(o.spcp, o.spcp));
    const double cb = ld(T + 0) + ld(T + 3);
    const double s3 = s * ld(T + 3);
    const double s0 = s * ld(T + 0);
    const double u = s3 + ld(T + 1);
    const double v = s0 + u;
    double w = (ld(T + 1) + ld(T + 2)) + ds * (cb - s * ld(T + 1));
    w = w + sp * cb;
    w = w + cp * ld(T + 1);
    w = w + s3;
    w = w + s0;
    return (((w - u) + u) + v) - v;
}

// The bit pattern of the element, read into a general register by a load of
// its own (the reduction starts from it; the floating-point copy is loaded
// apart).
VYR_INLINE uint64_t loadBits(const double* p) {
    __asm__("" : "+r"(p));
    uint64_t b;
    memcpy(&b, p, 8);
    return b;
}
VYR_INLINE uint32_t loadBits(const float* p) {
    __asm__("" : "+r"(p));
    uint32_t b;
    memcpy(&b, p, 4);
    return b;
}

// The pattern of a finite nonzero single widened to double: the exponent
// rebiased by 1023 - 127 and the fraction moved up by 29 bits (exact; the
// callers pass normal singles here).
VYR_INLINE uint64_t widenBits(uint32_t b) {
    return (uint64_t(b & 0x80000000u) << 32) | ((uint64_t(b & 0x7FFFFFFFu) << 29) + (uint64_t(1023 - 127) << 52));
}

VYR_INLINE bool allOnesExponent(double x) { return (bitsOf(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }
VYR_INLINE bool isInfinite(double x) { return (bitsOf(x) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull; }

}  // namespace

VyrStatus trigSpecialElem_32f(const float* x, float* r) {
    const uint32_t b = bitsOf(*x);
    if ((b & 0x7F800000u) != 0x7F800000u) return vyrOk;
    if ((b & 0x7FFFFFFFu) == 0x7F800000u) {
        *r = opaque(*x) * opaque(f32c(0x00000000));  // the default NaN; raises invalid
        return vyrWarnDomain;
    }
    *r = opaque(*x) * opaque(*x);  // the same NaN, quiet
    return vyrOk;
}

VyrStatus trigSpecialElem_64f(const double* x, double* r) {
    if (!allOnesExponent(*x)) return vyrOk;
    if (isInfinite(*x)) {
        *r = opaque(*x) * opaque(kZero);
        return vyrWarnDomain;
    }
    *r = opaque(*x) * opaque(*x);
    return vyrOk;
}

namespace {

// Infinity: the default NaN (x*0), status 19; NaN: x*x, status 0.
VYR_INLINE VyrStatus nonFinite(uint64_t b, double x, double* r) {
    const bool inf = (b & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull;
    *r = inf ? opaque(x) * opaque(kZero) : opaque(x) * opaque(x);
    return inf ? vyrWarnDomain : vyrOk;
}

}  // namespace

VyrStatus sinCosElem_64f(const double* px, double* ps, double* pc) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) {
        double v;
        const VyrStatus st = nonFinite(b, *px, &v);
        *ps = v;
        *pc = v;
        return st;
    }
    const Inner o = inner(b, [&] { return *px; }, false);
    const __m128d sc =
        sinAtJoint(sinCosPiOver32Table_64f[checkedIndex<64>(o.base & 63)],
                   sinCosPiOver32Table_64f[checkedIndex<64>((o.base + 16) & 63)], o);
    _mm_storel_pd(ps, sc);
    _mm_storeh_pd(pc, sc);
    return vyrOk;
}

VyrStatus sinCosElem_32f(const float* px, float* ps, float* pc) {
    const uint32_t b = loadBits(px);
    if (__builtin_expect((b & 0x7F800000u) == 0x7F800000u, 0)) {
        const float xf = *px;
        float v;
        if ((b & 0x7FFFFFFFu) == 0x7F800000u)
            v = float(opaque(double(xf)) * opaque(kZero));  // default NaN formed in double
        else
            v = opaque(xf) * opaque(xf);
        *ps = v;
        *pc = v;
        return (b & 0x7FFFFFFFu) == 0x7F800000u ? vyrWarnDomain : vyrOk;
    }
    const Inner o = inner(widenBits(b), [&] { return double(*px); }, false);
    const __m128d sc =
        sinAtJoint(sinCosPiOver32Table_64f[checkedIndex<64>(o.base & 63)],
                   sinCosPiOver32Table_64f[checkedIndex<64>((o.base + 16) & 63)], o);
    const __m128 scf = _mm_cvtpd_ps(sc);  // each rounded to single once
    _mm_store_ss(ps, scf);
    _mm_store_ss(pc, _mm_movehdup_ps(scf));
    return vyrOk;
}

VyrStatus sinElem_64f(const double* px, double* ps) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) return nonFinite(b, *px, ps);
    const Inner o = inner(b, [&] { return *px; }, false);
    *ps = sinAtSingle(sinCosPiOver32Table_64f[checkedIndex<64>(o.base & 63)], o);
    return vyrOk;
}

VyrStatus cosElem_64f(const double* px, double* pr) {
    const uint64_t b = loadBits(px);
    if (__builtin_expect((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull, 0)) return nonFinite(b, *px, pr);
    // cos x = sin(x + pi/2): the point 16 steps of pi/32 further.
    const Inner o = inner(b, [&] { return *px; }, true);
    *pr = sinAtSingle(cosElemTable_64f[checkedIndex<64>((o.base + 16) & 63)], o);
    return vyrOk;
}

}  // namespace vyr

// ------------------------------------------------------------ lanes at once
namespace vyr {
namespace {

using namespace trigelem;
using namespace triglanes;

// Four rows {cosRest, sinHi, sinLo, cosPow2} of the pi/32 table for the
// four lanes, as the vectors T0..T3 (a 4x4 transpose).
VYR_INLINE void rows4(const int32_t* j, F64x4* T, const double (*table)[4] = sinCosPiOver32Table_64f) {
    checkIndices<64, 4>(j);
    const __m256d r0 = _mm256_load_pd(table[j[0]]);
    const __m256d r1 = _mm256_load_pd(table[j[1]]);
    const __m256d r2 = _mm256_load_pd(table[j[2]]);
    const __m256d r3 = _mm256_load_pd(table[j[3]]);
    transpose4(r0, r1, r2, r3, T);
}

// The four rows of the lanes' points as the vectors T0..T3.
template <int G>
VYR_INLINE void rowsLanes(const double (*table)[4], const int32_t* j, V<G>* T) {
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        F64x4 t[4];
        rows4(j + 4 * g, t, table);
        T[0].v[g] = t[0];
        T[1].v[g] = t[1];
        T[2].v[g] = t[2];
        T[3].v[g] = t[3];
    }
}

// sin(B + s + ds) in the joint routines' order, lane by lane.
template <int G>
VYR_INLINE V<G> sinAtJointLanes(const int32_t* j, V<G> s, V<G> ds, V<G> sp, V<G> cp) {
    V<G> T0, T1, T2, T3;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        F64x4 T[4];
        rows4(j + 4 * g, T);
        T0.v[g] = T[0];
        T1.v[g] = T[1];
        T2.v[g] = T[2];
        T3.v[g] = T[3];
    }
    const V<G> cb = T0 + T3;
    const V<G> s3 = s * T3;  // exact
    const V<G> s0 = s * T0;
    const V<G> u = s3 + T1;
    const V<G> v = s0 + u;
    V<G> acc = (sp * cb + T1 * cp) + (ds * (cb - s * T1) + T2);
    acc = acc + ((T1 - u) + s3);
    acc = acc + ((u - v) + s0);
    return v + acc;
}

// The reduced argument s + ds, the polynomials sp = sin s - s and
// cp = cos s - 1 and the multiple of pi/32 of each lane, as inner() gives
// them for one element.
template <int G>
struct InnerLanes {
    V<G> s, ds, sp, cp;
    I<G> base;
};

// inner() on the lanes of X (each finite with |x| >= 2^17, or below 2^17 in
// every lane).
template <int G>
VYR_INLINE InnerLanes<G> innerLanes(V<G> X) {
    const V<G> a = X & V<G>::bitsOf(0x7FFFFFFFFFFFFFFFull);
    const V<G> sigma = select(cmpLt(X, V<G>(0.0)), V<G>(-1.0), V<G>(1.0));
    const I<G> neg = israi<31>(hiWords(X));
    // Outer reduction from 2^17 up (the short form: rLo = +0 below 2^30).
    V<G> R, Rl;
    I<G> q;
    reduceOuterLanes(X, a, sigma, neg, 0x1p17, R, Rl, q);
    // Inner reduction to a multiple of pi/32 and the two polynomials.
    const V<G> t = nearestPlus(R * V<G>(k32OverPi), V<G>(kShifter));
    const I<G> kInt = loWords(t);
    const V<G> k = t - V<G>(kShifter);
    const V<G> aa = R - k * V<G>(kP1);
    const V<G> kp2 = k * V<G>(kP2);
    InnerLanes<G> o;
    o.s = aa - kp2;
    const V<G> c = (Rl - kp2) - k * V<G>(kP3);
    o.ds = (c + aa) - o.s;
    const V<G> z = o.s * o.s;
    V<G> p = V<G>(kS4) * z + V<G>(kS3);
    p = p * z + V<G>(kS2);
    p = p * z + V<G>(kS1);
    V<G> pc = V<G>(kC4) * z + V<G>(kC3);
    pc = pc * z + V<G>(kC2);
    pc = pc * z + V<G>(kC1);
    o.sp = (p * z) * o.s;  // sin s - s
    o.cp = pc * z;         // cos s - 1
    o.base = iadd(kInt, islli<4>(q));
    return o;
}

// sin and cos of the lanes of X in the joint routines' order.
template <int G>
VYR_INLINE void sinCosJointLanes(V<G> X, V<G>& sn, V<G>& cs) {
    const InnerLanes<G> o = innerLanes(X);
    alignas(16) int32_t jS[4 * G], jC[4 * G];
    storeI(jS, iand(o.base, iset<G>(63)));
    storeI(jC, iand(iadd(o.base, iset<G>(16)), iset<G>(63)));
    checkIndices<64, 4 * G>(jS);
    checkIndices<64, 4 * G>(jC);
    sn = sinAtJointLanes(jS, o.s, o.ds, o.sp, o.cp);
    cs = sinAtJointLanes(jC, o.s, o.ds, o.sp, o.cp);
}

template <int G>
VYR_INLINE void sinCosElemLanes(const __m128* xv, __m128* outS, __m128* outC) {
    V<G> X;
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) X.v[g] = _mm256_cvtps_pd(xv[g]);
    V<G> sn, cs;
    sinCosJointLanes(X, sn, cs);
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        outS[g] = _mm256_cvtpd_ps(sn.v[g]);
        outC[g] = _mm256_cvtpd_ps(cs.v[g]);
    }
}

// sin(B + s + ds) from the rows of the lanes' points in the order of the
// single-result routines (sinAtSingle).
template <int G>
VYR_INLINE V<G> sinAtSingleLanes(const double (*table)[4], const int32_t* j, const InnerLanes<G>& o) {
    V<G> T[4];
    rowsLanes(table, j, T);
    const V<G> cb = T[0] + T[3];
    const V<G> s3 = o.s * T[3];
    const V<G> s0 = o.s * T[0];
    const V<G> u = s3 + T[1];
    const V<G> v = s0 + u;
    V<G> w = (T[1] + T[2]) + o.ds * (cb - o.s * T[1]);
    w = w + o.sp * cb;
    w = w + o.cp * T[1];
    w = w + s3;
    w = w + s0;
    return (((w - u) + u) + v) - v;
}

template <int G>
VYR_INLINE void sinCosElemLanes(const __m128* xv, float* ps, float* pcos) {
    __m128 os[G], oc[G];
    sinCosElemLanes<G>(xv, os, oc);
    _Pragma("GCC unroll 4") for (int g = 0; g < G; ++g) {
        _mm_storeu_ps(ps + 4 * g, os[g]);
        _mm_storeu_ps(pcos + 4 * g, oc[g]);
    }
}

}  // namespace

void sinCosElem4_32f(const float* x, float* ps, float* pc) {
    const __m128 xv[1] = {_mm_loadu_ps(x)};
    sinCosElemLanes<1>(xv, ps, pc);
}
void sinCosElem8_32f(const float* x, float* ps, float* pc) {
    const __m128 xv[2] = {_mm_loadu_ps(x), _mm_loadu_ps(x + 4)};
    sinCosElemLanes<2>(xv, ps, pc);
}

void sinCosElemBlock_32f(__m256 x, __m256* ps, __m256* pc) {
    const __m128 xv[2] = {_mm256_castps256_ps128(x), _mm256_extractf128_ps(x, 1)};
    __m128 os[2], oc[2];
    sinCosElemLanes<2>(xv, os, oc);
    *ps = _mm256_insertf128_ps(_mm256_castps128_ps256(os[0]), os[1], 1);
    *pc = _mm256_insertf128_ps(_mm256_castps128_ps256(oc[0]), oc[1], 1);
}

void sinCosElemLanes_64f(const __m256d* x, __m256d* ps, __m256d* pc) {
    V<2> X, sn, cs;
    X.v[0] = x[0];
    X.v[1] = x[1];
    sinCosJointLanes(X, sn, cs);
    ps[0] = sn.v[0];
    ps[1] = sn.v[1];
    pc[0] = cs.v[0];
    pc[1] = cs.v[1];
}

// One sine on eight lanes at the table point `shift` steps of pi/32 past the
// lane's own (the sine at 0, the cosine at 16: cos x = sin(x + pi/2)).
VYR_INLINE void singleElemLanes_64f(const __m256d* x, __m256d* pr, const double (*table)[4],
                                    int32_t shift) {
    V<2> X;
    X.v[0] = x[0];
    X.v[1] = x[1];
    const InnerLanes<2> o = innerLanes(X);
    alignas(16) int32_t j[8];
    storeI(j, iand(iadd(o.base, iset<2>(shift)), iset<2>(63)));
    checkIndices<64, 8>(j);
    const V<2> r = sinAtSingleLanes(table, j, o);
    pr[0] = r.v[0];
    pr[1] = r.v[1];
}

void sinElemLanes_64f(const __m256d* x, __m256d* ps) {
    singleElemLanes_64f(x, ps, sinCosPiOver32Table_64f, 0);
}

void cosElemLanes_64f(const __m256d* x, __m256d* pr) {
    singleElemLanes_64f(x, pr, cosElemTable_64f, 16);
}

}  // namespace vyr
