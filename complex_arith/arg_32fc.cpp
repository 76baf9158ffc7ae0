// Complex argument, single precision: vyrsArg_32fc_A11, _A21 and _A24.
//
// atan2(im, re) from x = |re|, y = |im| and the two signs: the element is
// folded into the first octant, an odd polynomial gives the arctangent of
// the folded value, and the angle is rebuilt as sY (a) for re >= 0 and
// sY (pi - a) for re < 0 (a sign bit counts, -0 included).
//
//   A11  t = min/max by the reciprocal estimate and one Newton step, odd
//        polynomial of degree 7.
//   A21  t by a true division, odd polynomial of degree 17; the block
//        screen is the x87 product of each half block's eight parts.
//   A24  five intervals around the centres 0, 1/2, 1, 2 and infinity,
//        atan(y/x) = atan(c) + atan((y - c x)/(x + c y)); the reduced
//        quotient in double from the estimate with a cubic correction,
//        split into high and low singles, a degree-9 odd polynomial on the
//        high part and the low parts summed separately.  Two passes over
//        chunks of 128 elements with the reduced values in a buffer.
//
// Blocks of eight with a zero, subnormal, tiny, huge, infinite or NaN part
// take the x87 two-argument arctangent (FPATAN) element by element, under
// the caller's x87 control word; its special values are those of atan2.
// Runs under the MXCSR guard (nearest, no flush); nothing is reported.
#include "complex_arith/carith_common.h"
#include "complex_arith/carith_tables.h"
#include "kernel/frame.h"
#include "kernel/frame_complex.h"

namespace vyr::carith {

struct ArgConsts32A11 {
    uint32_t lower;   // 0x01000000: 2^-125, compared as an integer
    uint32_t upper;   // 0x7D000000: 2^123, compared as a float
    uint32_t halfPi;  // 0x3FC90FDB: 1.5707964
    uint32_t pi;      // 0x40490FDB: 3.1415927
    uint32_t two;     // 0x40000000: 2.0
    uint32_t c7, c5, c3, c1;
    uint32_t sign;    // 0x80000000
    uint32_t abs;     // 0x7FFFFFFF
};

struct ArgConsts32A21 {
    uint32_t sign;    // 0x80000000
    uint32_t halfPi;  // 0x3FC90FDB
    uint32_t pi;      // 0x40490FDB
    uint32_t c17, c15, c13, c11, c9, c7, c5, c3, c1;
};

struct ArgConsts32A24 {
    uint32_t sign, abs;     // 0x80000000, 0x7FFFFFFF
    uint32_t lower, upper;  // 0x01000000 (2^-125), 0x7D000000 (2^123)
    uint64_t split;         // 0xFFFFFFFFE0000000: 24 leading significant bits of a double
    uint64_t two;           // 0x4000000000000000: 2.0
    uint32_t brk[4];        // 0.375, 0.72, 1.75, 2.6875
    uint32_t centre[3];     // 0.5, 1.0, 2.0
    uint32_t baseHi[4];     // atan(1/2), atan(1), atan(2), pi/2: high parts
    uint32_t baseLo[4];     //   and low parts
    uint32_t piHi, piLo;    // 3.1415939, -1.2795157e-06
    uint32_t c9, c7, c5, c3;
};

namespace {

const ArgConsts32A11 kArgA11 = {
    0x01000000u, 0x7D000000u, 0x3FC90FDBu, 0x40490FDBu, 0x40000000u,
    0xBD324820u,  // c7 -0.043525815
    0x3E1E481Bu,  // c5  0.154571936
    0xBEA6A8A3u,  // c3 -0.325505346
    0x3F7FF145u,  // c1  0.999775231
    0x80000000u, 0x7FFFFFFFu};

const ArgConsts32A21 kArgA21 = {
    0x80000000u, 0x3FC90FDBu, 0x40490FDBu,
    0x3B322CC0u,  // c17  0.00271873176
    0xBC7F2631u,  // c15 -0.0155730704
    0x3D2BC384u,  // c13  0.0419345051
    0xBD987629u,  // c11 -0.0744441226
    0x3DD96474u,  // c9   0.106148630
    0xBE1161F8u,  // c7  -0.141975284
    0x3E4CB79Fu,  // c5   0.199919209
    0xBEAAAA49u,  // c3  -0.333330423
    0x3F800000u}; // c1   1.0

const ArgConsts32A24 kArgA24 = {
    0x80000000u, 0x7FFFFFFFu, 0x01000000u, 0x7D000000u,
    0xFFFFFFFFE0000000ull, 0x4000000000000000ull,
    {0x3EC00000u, 0x3F3851ECu, 0x3FE00000u, 0x402C0000u},  // 0.375, 0.72, 1.75, 2.6875
    {0x3F000000u, 0x3F800000u, 0x40000000u},               // 0.5, 1.0, 2.0
    {VYR_ARG32_BASE_HI},
    {VYR_ARG32_BASE_LO},
    VYR_ARG32_PI_HI, VYR_ARG32_PI_LO,
    0x3DAE1329u,  // c9  0.0849974826
    0xBE0F4E4Eu,  // c7 -0.139947146
    0x3E4CAA3Bu,  // c5  0.199868128
    0xBEAAAA6Cu}; // c3 -0.333331466

}  // namespace

const ArgConsts32A11* argConsts_32fc_A11() { return &kArgA11; }
const ArgConsts32A21* argConsts_32fc_A21() { return &kArgA21; }
const ArgConsts32A24* argConsts_32fc_A24() { return &kArgA24; }

namespace {

VYR_INLINE F32x8 fb(uint32_t b) { return bc32(b); }
// All-ones lanes where the sign bit of v is set.
VYR_INLINE F32x8 signLanes(F32x8 v) { return fromBits(shiftRightArith<31>(bits(v))); }

// The reconstruction: a (non-negative) becomes sY a for re >= 0 and
// sY (pi - a) for re < 0: set the sign if sX, add pi if sX, set the sign if sY.
VYR_INLINE F32x8 rebuild(F32x8 a, F32x8 re, F32x8 im, F32x8 sign, F32x8 pi) {
    const F32x8 sX = re & sign, sY = im & sign;
    a = a | sX;
    a = a + (pi & signLanes(re));
    return a | sY;
}

// Lanes with a part outside (2^-125, 2^123): integer compare below, float
// compare above (which a NaN fails).
VYR_INLINE uint32_t blockScreen(F32x8 x, F32x8 y, uint32_t lower, uint32_t upper) {
    const I32x8 lo{int32_t(lower)};
    const F32x8 up = fb(upper);
    const I32x8 okLow = cmpGt(bits(x), lo) & cmpGt(bits(y), lo);
    const F32x8 okHigh = cmpLtOQ(x, up) & cmpLtOQ(y, up);
    return moveMask(fromBits(okLow) & okHigh) ^ 0xFFu;
}

// ------------------------------------------------------------ A11
VYR_INLINE F32x8 argA11(F32x8 re, F32x8 im, const ArgConsts32A11& c) {
    const F32x8 sign = fb(c.sign), abs = fb(c.abs);
    const F32x8 x = re & abs, y = im & abs;
    const F32x8 s = cmpLeOQ(x, y);
    const F32x8 num = select(s, x ^ sign, y);
    const F32x8 den = select(s, y, x);
    const F32x8 offset = s & fb(c.halfPi);
    const F32x8 r0 = rcpEstimate(den);
    const F32x8 r = r0 * (fb(c.two) - den * r0);
    const F32x8 t = num * r;
    const F32x8 t2 = t * t, t4 = t2 * t2;
    const F32x8 p = ((fb(c.c5) * t4 + fb(c.c1)) + (fb(c.c7) * t4 + fb(c.c3)) * t2) * t;
    return rebuild(p + offset, re, im, sign, fb(c.pi));
}

struct ArgA11 : FrameDefaults<ArgA11> {
    using TS = Vyr32fc;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* v, VD* r) {
        const ArgConsts32A11& c = *argConsts_32fc_A11();
        __m256 re, im;
        split8(v[0][0], v[0][1], &re, &im);
        // A block that fails the screen goes whole to the element routine:
        // the formulas are left out, so that a zero or infinite part does
        // not raise invalid in 0 * rcp(0) for a result thrown away anyway.
        const F32x8 abs = fb(c.abs);
        if (blockScreen(abs & F32x8(re), abs & F32x8(im), c.lower, c.upper)) {
            r[0][0] = re;
            return 0xFFu;
        }
        r[0][0] = argA11(re, im, c);
        return 0u;
    }
    VYR_INLINE static bool scalar(const TS* z, TD* r) {
        const ArgConsts32A11& c = *argConsts_32fc_A11();
        const F32x8 re(z->re), im(z->im), abs = fb(c.abs);
        if (blockScreen(abs & re, abs & im, c.lower, c.upper)) return true;
        *r = _mm256_cvtss_f32(argA11(re, im, c));
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS* z, TD* r) {
        *r = x87Atan2(z->im, z->re);
        return vyrOk;
    }
};

// ------------------------------------------------------------ A21
VYR_INLINE F32x8 argA21(F32x8 re, F32x8 im, const ArgConsts32A21& c) {
    const F32x8 sign = fb(c.sign);
    const F32x8 x = andNot(sign, re), y = andNot(sign, im);
    const F32x8 s = cmpLeOQ(x, y);
    const F32x8 num = select(s, x ^ sign, y);
    const F32x8 den = select(s, y, x);
    const F32x8 offset = s & fb(c.halfPi);
    const F32x8 t = num / den;
    const F32x8 t2 = t * t, t4 = t2 * t2;
    const F32x8 E = (((fb(c.c17) * t4 + fb(c.c13)) * t4 + fb(c.c9)) * t4 + fb(c.c5)) * t4 + fb(c.c1);
    const F32x8 O = ((fb(c.c15) * t4 + fb(c.c11)) * t4 + fb(c.c7)) * t4 + fb(c.c3);
    const F32x8 p = (E + O * t2) * t;
    return rebuild(p + offset, re, im, sign, fb(c.pi));
}

// A product stored as a single that is zero, infinite or NaN.
VYR_INLINE bool productFails(float p) {
    const uint32_t m = bitsOf(p) & 0x7FFFFFFFu;
    return m == 0 || m >= 0x7F800000u;
}

struct ArgA21 : FrameDefaults<ArgA21> {
    using TS = Vyr32fc;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 2>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;

    VYR_INLINE static uint32_t compute(const VS* v, VD* r) {
        __m256 re, im;
        split8(v[0][0], v[0][1], &re, &im);
        // Per half block: re0 re1 re2 re3 im0 im1 im2 im3 in the x87 unit.
        // A block that fails goes whole to the element routine, without the
        // formulas, so that 0 / 0 or Inf / Inf raises no invalid for a
        // result thrown away anyway.
        alignas(32) float h[16];
        _mm_store_ps(h, _mm256_castps256_ps128(re));
        _mm_store_ps(h + 4, _mm256_castps256_ps128(im));
        _mm_store_ps(h + 8, _mm256_extractf128_ps(re, 1));
        _mm_store_ps(h + 12, _mm256_extractf128_ps(im, 1));
        if (productFails(x87Product8(h)) || productFails(x87Product8(h + 8))) {
            r[0][0] = re;
            return 0xFFu;
        }
        r[0][0] = argA21(re, im, *argConsts_32fc_A21());
        return 0u;
    }
    VYR_INLINE static bool scalar(const TS* z, TD* r) {
        if (productFails(x87FourthPower(z->re, z->im))) return true;
        *r = _mm256_cvtss_f32(argA21(F32x8(z->re), F32x8(z->im), *argConsts_32fc_A21()));
        return false;
    }
    VYR_INLINE static VyrStatus special(const TS* z, TD* r) {
        *r = x87Atan2(z->im, z->re);
        return vyrOk;
    }
};

// ------------------------------------------------------------ A24
constexpr int kChunk = 128;

// argChunkBuffer: the reduced argument of each element of a chunk as a high
// part, a low part with the low part of the base angle added, and the high
// part of the base angle.
struct ArgChunkBuffer {
    alignas(32) float redHi[kChunk];
    alignas(32) float redLo[kChunk];
    alignas(32) float baseHi[kChunk];
};

struct Reduced {
    F32x8 redHi, redLo, baseHi;
};

// Pass 1 on eight lanes: interval, numerator and denominator in single,
// quotient in double, split into high and low singles.
VYR_INLINE Reduced reduceA24(F32x8 re, F32x8 im, const ArgConsts32A24& c) {
    const F32x8 abs = fb(c.abs);
    const F32x8 x = re & abs, y = im & abs;
    const I32x8 yb = bits(y);
    const F32x8 q0 = fb(c.brk[0]) * x, q1 = fb(c.brk[1]) * x, q2 = fb(c.brk[2]) * x, q3 = fb(c.brk[3]) * x;
    const F32x8 m1 = andNot(fromBits(cmpLt(yb, bits(q0))), fromBits(I32x8(-1)));  // 0.375 x <= y
    const F32x8 m2 = andNot(fromBits(cmpLt(yb, bits(q1))), fromBits(I32x8(-1)));  // 0.72 x <= y
    const F32x8 m3 = andNot(fromBits(cmpLt(yb, bits(q2))), fromBits(I32x8(-1)));  // 1.75 x <= y
    const F32x8 m4 = fromBits(cmpGt(yb, bits(q3)));                               // y > 2.6875 x
    const F32x8 centre = select(m3, fb(c.centre[2]), select(m2, fb(c.centre[1]), m1 & fb(c.centre[0])));
    F32x8 num = y - centre * x, den = x + centre * y;
    num = select(m4, x ^ fb(c.sign), num);
    den = select(m4, y, den);
    const F32x8 lo = select(m4, fb(c.baseLo[3]), select(m3, fb(c.baseLo[2]), select(m2, fb(c.baseLo[1]), m1 & fb(c.baseLo[0]))));
    const F32x8 hi = select(m4, fb(c.baseHi[3]), select(m3, fb(c.baseHi[2]), select(m2, fb(c.baseHi[1]), m1 & fb(c.baseHi[0]))));

    // t = num / den from the estimate r0: with e = r0 den and u = 1 - e the
    // factor (e e + ((2 - e) - e)) (2 - e) is 1 + u + u^2 + u^3.
    const F32x8 r0 = rcpEstimate(den);
    const F64x4 two = F64x4::fromBits(c.two), split = F64x4::fromBits(c.split);
    __m128 tHi[2], tLo[2];
    for (int h = 0; h < 2; ++h) {
        const __m128 dh = h ? _mm256_extractf128_ps(den, 1) : _mm256_castps256_ps128(den);
        const __m128 nh = h ? _mm256_extractf128_ps(num, 1) : _mm256_castps256_ps128(num);
        const __m128 rh = h ? _mm256_extractf128_ps(r0, 1) : _mm256_castps256_ps128(r0);
        const F64x4 D = toF64(dh), N = toF64(nh), R0 = toF64(rh);
        const F64x4 e = R0 * D;
        const F64x4 t = (((e * e + ((two - e) - e)) * (two - e)) * R0) * N;
        const F64x4 th = t & split;
        tHi[h] = toF32(th);        // exact: 24 significant bits
        tLo[h] = toF32(t - th);
    }
    Reduced out;
    out.redHi = _mm256_insertf128_ps(_mm256_castps128_ps256(tHi[0]), tHi[1], 1);
    const F32x8 tl = _mm256_insertf128_ps(_mm256_castps128_ps256(tLo[0]), tLo[1], 1);
    out.redLo = tl + lo;
    out.baseHi = hi;
    return out;
}

// Pass 2 on eight lanes: the polynomial on the high part, the low parts,
// the base angle and the reconstruction.
VYR_INLINE F32x8 finishA24(F32x8 re, F32x8 im, F32x8 tHi, F32x8 redLo, F32x8 baseHi,
                           const ArgConsts32A24& c) {
    const F32x8 sign = fb(c.sign);
    const F32x8 u = tHi * tHi, u2 = u * u;
    const F32x8 P = (fb(c.c9) * u2 + fb(c.c5)) * u2 + (fb(c.c7) * u2 + fb(c.c3)) * u;
    const F32x8 sx = signLanes(re);
    const F32x8 L = sx & (fb(c.piLo) ^ sign);  // -(pi low part) for re < 0
    F32x8 S = ((P * tHi + (L + redLo)) + tHi) + baseHi;
    S = S | (re & sign);
    S = S + (sx & fb(c.piHi));
    return S | (im & sign);
}

// Leftover elements of a chunk: 2^-125 <= |v| < 2^123, both as floats.
VYR_INLINE bool elementScreenA24(const Vyr32fc& z, const ArgConsts32A24& c) {
    const float lo = f32bits(c.lower), hi = f32bits(c.upper);
    const float x = f32bits(bitsOf(z.re) & c.abs), y = f32bits(bitsOf(z.im) & c.abs);
    return !(__builtin_isgreaterequal(x, lo) && __builtin_isless(x, hi) && __builtin_isgreaterequal(y, lo) &&
             __builtin_isless(y, hi));
}

struct ArgA24 {
    using TS = Vyr32fc;
    using TD = float;
    using Guard = SseGuard;
    using Buffer = ArgChunkBuffer;
    static constexpr int C = kChunk;

    // argReducePass_32fc: every element, no screen.
    static void reduce(int32_t count, const Vyr32fc* src, Buffer* buf) {
        const ArgConsts32A24& c = *argConsts_32fc_A24();
        const int32_t n8 = count & ~7;
        int32_t i = 0;
        for (; i < n8; i += 8) {
            __m256 re, im;
            split8(_mm256_loadu_ps(&src[i].re), _mm256_loadu_ps(&src[i + 4].re), &re, &im);
            // A block that fails the second pass's screen is done there by
            // the x87 unit; its reduction is left out, so that a zero or
            // infinite part raises no invalid or divide-by-zero in the
            // quotient for values nobody reads.
            const F32x8 abs = fb(c.abs);
            if (blockScreen(abs & F32x8(re), abs & F32x8(im), c.lower, c.upper)) {
                const __m256 z = _mm256_setzero_ps();
                _mm256_store_ps(buf->redHi + i, z);
                _mm256_store_ps(buf->redLo + i, z);
                _mm256_store_ps(buf->baseHi + i, z);
                continue;
            }
            const Reduced r = reduceA24(re, im, c);
            _mm256_store_ps(buf->redHi + i, r.redHi);
            _mm256_store_ps(buf->redLo + i, r.redLo);
            _mm256_store_ps(buf->baseHi + i, r.baseHi);
        }
        for (; i < count; ++i) {
            if (elementScreenA24(src[i], c)) {
                buf->redHi[i] = buf->redLo[i] = buf->baseHi[i] = 0.0f;
                continue;
            }
            const Reduced r = reduceA24(F32x8(src[i].re), F32x8(src[i].im), c);
            buf->redHi[i] = _mm256_cvtss_f32(r.redHi);
            buf->redLo[i] = _mm256_cvtss_f32(r.redLo);
            buf->baseHi[i] = _mm256_cvtss_f32(r.baseHi);
        }
    }

    // argPolyPass_32fc: reads the source again for the signs and the screen.
    static void finish(int32_t count, const Vyr32fc* src, float* dst, const Buffer* buf) {
        const ArgConsts32A24& c = *argConsts_32fc_A24();
        const int32_t n8 = count & ~7;
        int32_t i = 0;
        for (; i < n8; i += 8) {
            __m256 re, im;
            split8(_mm256_loadu_ps(&src[i].re), _mm256_loadu_ps(&src[i + 4].re), &re, &im);
            const F32x8 abs = fb(c.abs);
            if (__builtin_expect(blockScreen(abs & F32x8(re), abs & F32x8(im), c.lower, c.upper) == 0, 1)) {
                const F32x8 r = finishA24(re, im, _mm256_load_ps(buf->redHi + i), _mm256_load_ps(buf->redLo + i),
                                          _mm256_load_ps(buf->baseHi + i), c);
                _mm256_storeu_ps(dst + i, r);
                continue;
            }
            alignas(32) float res[8], ims[8];
            _mm256_store_ps(res, re);
            _mm256_store_ps(ims, im);
            for (int j = 0; j < 8; ++j) dst[i + j] = x87Atan2(ims[j], res[j]);
        }
        for (; i < count; ++i) {
            const Vyr32fc z = src[i];
            if (elementScreenA24(z, c)) {
                dst[i] = x87Atan2(z.im, z.re);
                continue;
            }
            const F32x8 r = finishA24(F32x8(z.re), F32x8(z.im), F32x8(buf->redHi[i]), F32x8(buf->redLo[i]),
                                      F32x8(buf->baseHi[i]), c);
            dst[i] = _mm256_cvtss_f32(r);
        }
    }
};

}  // namespace
}  // namespace vyr::carith

VYR_IMPL(Arg_32fc_A11)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::ArgA11>(pSrc, pDst, len);
}
VYR_IMPL(Arg_32fc_A21)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::carith::ArgA21>(pSrc, pDst, len);
}
VYR_IMPL(Arg_32fc_A24)(const Vyr32fc* pSrc, float* pDst, int32_t len) {
    return vyr::runChunkedUnary<vyr::carith::ArgA24>(pSrc, pDst, len);
}
