// CIS of doubles: (cos x, sin x) for x real.
//
// |x| < 90112: x = k*pi/32 + rh + rl with k = rint(x*32/pi) from a 1.5*2^52
// shifter and pi/32 in three parts (31 and 32 significant bits in the first
// two, so k*P1 and k*P2 are exact for |k| < 2^20); then Taylor polynomials
// of degree 9 (sine) and 8 (cosine) in rh and one reconstruction from the
// record of the angle: record j gives sin x, record j + 16 gives cos x.
// Larger arguments, infinities and NaNs go to cisSpecialElem_64fc, and a
// block holding one is computed there in full.
#include <immintrin.h>
#include <stdint.h>

#include "complex_func/cfunc_common.h"
#include "complex_func/cfunc_tables.h"
#include "kernel/frame.h"
#include "kernel/table_index.h"

namespace vyr {
namespace {

using cfunc::f64c;

// The constants, each as a pair of equal doubles.
struct alignas(16) Cis64Consts {
    double I[2], R[2], P1[2], P2[2], P3[2], s9[2], c8[2], s7[2], c6[2], s5[2], c4[2], s3[2], c2[2];
};
#define VYR_ROW2(b) {f64c(b), f64c(b)}
constexpr Cis64Consts kCis64Consts = {
    VYR_ROW2(0x40245F306DC9C883),  // 32/pi = 10.185916357881302
    VYR_ROW2(0x4338000000000000),  // 1.5*2^52
    VYR_ROW2(0x3FB921FB54400000),  // pi/32, leading 31 bits
    VYR_ROW2(0x3D90B4611A600000),  // pi/32 - P1, leading 32 bits
    VYR_ROW2(0x3B63198A2E037073),  // pi/32 - P1 - P2
    VYR_ROW2(0x3EC71DE3A556C734),  // 1/9!
    VYR_ROW2(0x3EFA01A01A01A01A),  // 1/8!
    VYR_ROW2(0xBF2A01A01A01A01A),  // -1/7!
    VYR_ROW2(0xBF56C16C16C16C17),  // -1/6!
    VYR_ROW2(0x3F81111111111111),  // 1/5!
    VYR_ROW2(0x3FA5555555555555),  // 1/4!
    VYR_ROW2(0xBFC5555555555555),  // -1/3!
    VYR_ROW2(0xBFE0000000000000),  // -1/2
};
#undef VYR_ROW2

constexpr uint32_t kScreen = 0x40F60000u;  // high word of 90112.0

VYR_INLINE double cst(const double* row, double*) { return row[0]; }
VYR_INLINE F64x4 cst(const double* row, F64x4*) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(row)); }

template <class T>
struct Rec { T K, H, L, P; };

VYR_INLINE Rec<double> record(const int32_t* j, double*) {
    const double* r = cisTable_64fc[checkedIndex<64>(j[0])];
    return {r[0], r[1], r[2], r[3]};
}
// Four records read whole and transposed into K, H, L and P vectors.
VYR_INLINE Rec<F64x4> record(const int32_t* j, F64x4*) {
    const __m256d r0 = _mm256_load_pd(cisTable_64fc[checkedIndex<64>(j[0])]), r1 = _mm256_load_pd(cisTable_64fc[checkedIndex<64>(j[1])]);
    const __m256d r2 = _mm256_load_pd(cisTable_64fc[checkedIndex<64>(j[2])]), r3 = _mm256_load_pd(cisTable_64fc[checkedIndex<64>(j[3])]);
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(t0, t2, 0x20), _mm256_permute2f128_pd(t1, t3, 0x20),
            _mm256_permute2f128_pd(t0, t2, 0x31), _mm256_permute2f128_pd(t1, t3, 0x31)};
}

VYR_INLINE void lowSix(double t, int32_t* j) { j[0] = int32_t(lowWord(t) & 63u); }
VYR_INLINE void lowSix(F64x4 t, int32_t* j) {
    alignas(16) int32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), lowWords(t));
    for (int k = 0; k < 4; ++k) j[k] = w[k] & 63;
}

// sin(m*pi/32 + rh + rl) from the record of m.
template <class T>
VYR_INLINE T reconstruct(const Rec<T>& rc, T rh, T rl, T ps, T pc) {
    const T Q = rc.P + rc.K;
    const T A = rc.P * rh;  // exact: P is a power of two or zero
    const T Bv = rh * rc.K;
    const T E = (Q - rc.H * rh) * rl + rc.L;
    const T Ts = (ps * rh) * Q;
    const T Tc = pc * rc.H;
    const T U = rc.H + A;
    const T V = Bv + U;
    const T e1 = A + (rc.H - U);
    const T e2 = (U - V) + Bv;
    return ((((e1 + E) + e2) + Ts) + Tc) + V;
}

template <class T>
VYR_INLINE void fastPath(const Cis64Consts* C, T x, T& s, T& c) {
    T* tag = nullptr;
    T t = x * cst(C->I, tag);
    t = t + cst(C->R, tag);
    int32_t j[4], jc[4];
    lowSix(t, j);
    const T kd = t - cst(C->R, tag);
    const T r1 = x - kd * cst(C->P1, tag);
    const T kp2 = kd * cst(C->P2, tag);
    const T rh = r1 - kp2;
    const T rl = ((r1 - rh) - kp2) - kd * cst(C->P3, tag);
    const T r2 = rh * rh;
    const T ps = (((cst(C->s9, tag) * r2 + cst(C->s7, tag)) * r2 + cst(C->s5, tag)) * r2 + cst(C->s3, tag)) * r2;
    const T pc = (((cst(C->c8, tag) * r2 + cst(C->c6, tag)) * r2 + cst(C->c4, tag)) * r2 + cst(C->c2, tag)) * r2;
    for (int k = 0; k < 4; ++k) jc[k] = (j[k] + 16) & 63;
    s = reconstruct(record(j, tag), rh, rl, ps, pc);
    c = reconstruct(record(jc, tag), rh, rl, ps, pc);
}

template <int Id>
struct CisKernel64 : FrameDefaults<CisKernel64<Id>> {
    using TS = double;
    using TD = Vyr64fc;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = Lanes<F64x4, 2>;
    using Guard = VyrFpModeGuard<0x0000, 0x0300>;
    static constexpr Tail tail = Tail::ElementLoop;

    // This implementation's own copy of the constants.
    static constexpr Cis64Consts consts = kCis64Consts;
    __attribute__((noinline, const)) static const Cis64Consts* tableAccessor() { return &consts; }

    static uint32_t compute(const VS* x, VD* r) {
        const Cis64Consts* C = tableAccessor();
        const F64x4 v = x[0][0];
        // Screen: |x| >= 90112, an infinity or a NaN.
        const __m128i hw = _mm_and_si128(highWords(v), _mm_set1_epi32(0x7FFFFFFF));
        const __m128i out = _mm_cmpgt_epi32(hw, _mm_set1_epi32(int32_t(kScreen - 1)));
        const uint32_t mask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(out)));
        if (mask) return mask;
        F64x4 s, c;
        fastPath(C, v, s, c);
        // Interleave into (cos, sin) pairs.
        const __m256d lo = _mm256_unpacklo_pd(c, s), hi = _mm256_unpackhi_pd(c, s);
        r[0][0] = _mm256_permute2f128_pd(lo, hi, 0x20);
        r[0][1] = _mm256_permute2f128_pd(lo, hi, 0x31);
        return 0;
    }

    static bool scalar(const TS* x, TD* r) {
        const Cis64Consts* C = tableAccessor();
        if ((highWord(x[0]) & 0x7FFFFFFFu) >= kScreen) return true;
        double s, c;
        fastPath(C, x[0], s, c);
        r->re = c;
        r->im = s;
        return false;
    }

    static VyrStatus special(const TS* x, TD* r) {
        cisSpecialElem_64fc(0, x, r);
        return vyrOk;
    }

    // A block with an out-of-range element is computed element by element.
    template <class S, class D, int N>
    static void onMarked(Call<CisKernel64>&, uint32_t, int32_t, S (*in)[N], D (*out)[N]) {
        for (int lane = 0; lane < N; ++lane) cisSpecialElem_64fc(lane, in[0], out[0]);
    }
};

}  // namespace
}  // namespace vyr

using vyr::CisKernel64;

VYR_IMPL(CIS_64fc_A26)(const double* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<CisKernel64<0>>(pSrc, pDst, len); }
VYR_IMPL(CIS_64fc_A50)(const double* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<CisKernel64<1>>(pSrc, pDst, len); }
VYR_IMPL(CIS_64fc_A53)(const double* pSrc, Vyr64fc* pDst, int32_t len) { return vyr::runUnary<CisKernel64<2>>(pSrc, pDst, len); }
