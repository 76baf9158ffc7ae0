// Reciprocal cube root, single precision: vyrsInvCbrt_32f_A11, _A21, _A24.
//
// x = 2^(3k' + s) m: the exponent 254 - E is divided by 3 with a 16-bit
// multiply-high by 0xAAAB, the remainder picks 2^(s/3), and m^(-1/3) comes
// from one polynomial over [1, 2): Pd in single precision (A11; A21 adds one
// Newton step) or Pe in double (A24).  A zero is a pole: an infinity of its
// sign, reported with status 18.  A11 and A21 fix up a block with a special
// element lane by lane; A24 reruns a group with substituted inputs.
// Errors: A11 within 2^-11, A21 within 4 ulp, A24 within 1 ulp.
#include "arith/cbrt_common.h"

namespace vyr::invcbrt {

using cbrt::bcast32;
using cbrt::bcast64;
using cbrt::Decomp32;
using cbrt::FactorRows;
using cbrt::ibcast32;
using cbrt::lane0;
using cbrt::selectI;

struct InvCbrtFastBlock32 {
    rootsTables::LaneFactors32 lane;  // remainder factors of four lanes
    uint32_t signMask;                // 0x80000000
    uint32_t screenOffset;            // 0x80800000
    uint32_t screenBound;             // 0xFEFFFFFF (-16777217)
    uint32_t expMask;                 // 0x7F800000
    uint32_t fracMask;                // 0x007FFFFF
    uint32_t expBase;                 // 0x7F000000: 128 * 254 in the high half
    uint32_t thirdMul;                // 0xAAAB0000
    uint32_t expOffset;               // 0x2A600000
    uint32_t remMask;                 // 0x00000030
    uint32_t one;                     // 0x3F800000
    uint32_t subScale;                // 0x7E800000 (2^126)
    uint32_t subUnscale;              // 0x54800000 (2^42)
    uint32_t infinity;                // 0x7F800000
    uint32_t smallestNormal;          // 0x00800000 (2^-126), compared as a single
    uint32_t oneThird;                // 0x3EAAAAAB (0.333333343), A21 only (zero in A11)
    uint32_t d[5];                    // Pd, d4 .. d0
};

struct InvCbrtCarefulBlock32 {
    uint32_t lowBound;   // 0x00800000
    uint32_t absMask;    // 0x7FFFFFFF
    uint32_t expMask;    // 0x7F800000, also +Inf
    uint32_t fracMask;   // 0x007FFFFF
    uint32_t highBound;  // 0x7F7FFFFF
    uint32_t one;        // 0x3F800000
    uint32_t thirdMul;   // 0xAAAB0000
    uint32_t expOffset;  // 0x2A600000
    uint32_t expBase;    // 0x7F000000
    uint32_t oneF;       // 0x3F800000: multiplier of ordinary lanes
    uint32_t remMask;    // 0x00000030
    uint64_t e[9];       // Pe, e8 .. e0 (doubles)
    rootsTables::PairFactors32 pair;
    uint32_t subScale;    // 0x7E800000 (2^126)
    uint32_t subUnscale;  // 0x54800000 (2^42)
};

// Pd(m) ~ m^(-1/3) on [1, 2), relative error about 4.2e-5: d4 .. d0.
#define VYR_INVCBRT32_PD                                                       \
    {                                                                          \
        0x3CEB9D35u,     /* d4  0.0287614856 */                                \
            0xBE63D275u, /* d3 -0.222482517 */                                 \
            0x3F32E120u, /* d2  0.698747635 */                                 \
            0xBF969914u, /* d1 -1.17654657 */                                  \
            0x3FD5F3ABu, /* d0  1.67149866 */                                  \
    }

namespace {

constexpr InvCbrtFastBlock32 kInvCbrtA11 = {
    rootsTables::kLaneFactors32, 0x80000000u, 0x80800000u, 0xFEFFFFFFu, 0x7F800000u, 0x007FFFFFu,
    0x7F000000u, 0xAAAB0000u, 0x2A600000u, 0x00000030u, 0x3F800000u, 0x7E800000u, 0x54800000u,
    0x7F800000u, 0x00800000u, 0u, VYR_INVCBRT32_PD};
constexpr InvCbrtFastBlock32 kInvCbrtA21 = {
    rootsTables::kLaneFactors32, 0x80000000u, 0x80800000u, 0xFEFFFFFFu, 0x7F800000u, 0x007FFFFFu,
    0x7F000000u, 0xAAAB0000u, 0x2A600000u, 0x00000030u, 0x3F800000u, 0x7E800000u, 0x54800000u,
    0x7F800000u, 0x00800000u, 0x3EAAAAABu, VYR_INVCBRT32_PD};
constexpr InvCbrtCarefulBlock32 kInvCbrtA24 = {
    0x00800000u, 0x7FFFFFFFu, 0x7F800000u, 0x007FFFFFu, 0x7F7FFFFFu, 0x3F800000u,
    0xAAAB0000u, 0x2A600000u, 0x7F000000u, 0x3F800000u, 0x00000030u,
    {
        // Pe(m) ~ m^(-1/3) on [1, 2), relative error about 2.2e-8.
        0x3F70A2AB3C7B388Full,  // e8  0.004061383144018062
        0xBFAC3BF3EA4A9829ull,  // e7 -0.05514490351679086
        0x3FD5365A036DECD4ull,  // e6  0.3314423593034921
        0xBFF28BA6AC8D2726ull,  // e5 -1.1590944996155002
        0x4004DA6802F9B5A3ull,  // e4  2.606643698926477
        0xC00F77BD2A84C7A9ull,  // e3 -3.933466274430391
        0x40102F6503F2B5C3ull,  // e2  4.0462837807548935
        0xC0072244182A44C4ull,  // e1 -2.891731442251144
        0x40006875C4B4938Full,  // e0  2.051005875359301
    },
    rootsTables::kPairFactors32, 0x7E800000u, 0x54800000u};

}  // namespace

const InvCbrtFastBlock32* invCbrtBlock32A11() { return &kInvCbrtA11; }
const InvCbrtFastBlock32* invCbrtBlock32A21() { return &kInvCbrtA21; }
const InvCbrtCarefulBlock32* invCbrtBlock32A24() { return &kInvCbrtA24; }

namespace {

// m, 16 (n mod 3) and 2^k for n = 254 - E, k = floor((127 - E)/3): the high
// half 0x7F00 - 128 E = 128 n is divided by 3 like the cube root's exponent.
template <class Blk>
VYR_INLINE Decomp32 decomposeInv(I32x8 a, const Blk& c) {
    Decomp32 d;
    d.m = fromBits((a & ibcast32(c.fracMask)) | ibcast32(c.one));
    I32x8 n128 = cbrt::sub16(ibcast32(c.expBase), a & ibcast32(c.expMask));
    I32x8 u = cbrt::mulHiU16(n128, ibcast32(c.thirdMul));
    d.rho16 = shiftRightLogical<16>(u) & ibcast32(c.remMask);
    d.scale = cbrt::add16(shiftRightLogical<1>(u), ibcast32(c.expOffset)) & ibcast32(c.expMask);
    return d;
}

VYR_INLINE F32x8 laneFactors(const InvCbrtFastBlock32& c, const FactorRows& rows) {
    const char* lane = reinterpret_cast<const char*>(c.lane.row);
    return cbrt::joinRows(reinterpret_cast<const uint32_t*>(lane + rows.lane[0]),
                          reinterpret_cast<const uint32_t*>(lane + rows.lane[1]));
}

// A11: Pd(m) (2^k with the sign, times F).
VYR_INLINE F32x8 fastA11(F32x8 x, const InvCbrtFastBlock32& c) {
    I32x8 b = bits(x);
    I32x8 sigma = b & ibcast32(c.signMask);
    I32x8 a = b ^ sigma;
    Decomp32 d = decomposeInv(a, c);
    F32x8 p = cbrt::horner32<5>(d.m, c.d);
    F32x8 z = fromBits(d.scale | sigma) * laneFactors(c, cbrt::factorRows(d.rho16));
    return p * z;
}

// A21: y = Pd(m) (2^k F), one Newton step y - (x y^3 - 1) y/3, then the sign.
VYR_INLINE F32x8 fastA21(F32x8 x, const InvCbrtFastBlock32& c) {
    I32x8 b = bits(x);
    I32x8 sigma = b & ibcast32(c.signMask);
    I32x8 a = b ^ sigma;
    Decomp32 d = decomposeInv(a, c);
    F32x8 y = cbrt::horner32<5>(d.m, c.d) *
              (fromBits(d.scale) * laneFactors(c, cbrt::factorRows(d.rho16)));
    F32x8 r = ((y * y) * fromBits(a)) * y - bcast32(c.one);
    F32x8 y1 = y - r * (y * bcast32(c.oneThird));
    return fromBits(bits(y1) | sigma);
}

template <int Acc>
VYR_INLINE F32x8 fast(F32x8 x, const InvCbrtFastBlock32& c) {
    if constexpr (Acc == 11) return fastA11(x, c);
    else return fastA21(x, c);
}

// Zeros, subnormals, infinities and NaNs: (a - 0x80800000) > 0xFEFFFFFF as
// signed integers.
VYR_INLINE uint32_t screenFast(F32x8 x, const InvCbrtFastBlock32& c) {
    I32x8 b = bits(x);
    I32x8 a = b ^ (b & ibcast32(c.signMask));
    return moveMask(cmpGt(a - ibcast32(c.screenOffset), ibcast32(c.screenBound)));
}

// The fix-up of A11 and A21: the formula again on x 2^126 (A21: |x| 2^126,
// the sign set afterwards), times 2^42, for the subnormal lanes; +Inf for
// zeros, 0 for infinities, the NaN itself; then the sign.  Every lane is
// scaled, so lanes of magnitude 4 or more overflow there (and are dropped).
template <int Acc>
VYR_INLINE F32x8 fixup(F32x8 x, F32x8 R, const InvCbrtFastBlock32& c) {
    I32x8 b = bits(x);
    I32x8 sigma = b & ibcast32(c.signMask);
    I32x8 a = b ^ sigma;
    F32x8 resc;
    if constexpr (Acc == 11) {
        resc = fastA11(x * bcast32(c.subScale), c) * bcast32(c.subUnscale);
    } else {
        F32x8 y = fastA21(fromBits(a) * bcast32(c.subScale), c);
        resc = fromBits(bits(y) | sigma) * bcast32(c.subUnscale);
    }
    F32x8 v = R;
    v = cbrt::blend(cmpLtOQ(fromBits(a), bcast32(c.smallestNormal)), resc, v);
    v = selectI(cmpEq(a, I32x8(0)), bcast32(c.infinity), v);
    v = selectI(cmpEq(a, ibcast32(c.infinity)), F32x8(_mm256_setzero_ps()), v);
    v = selectI(cmpGt(a, ibcast32(c.infinity)), fromBits(a), v);
    return fromBits(bits(v) | sigma);
}

// A24: Pe(m) in double times the pair factor, rounded to single, times
// z = 2^k w.  Substitute: zeros, subnormals, infinities and NaNs get the
// value y and multiplier w of their class; otherwise w is 1 with the sign.
template <bool Substitute>
VYR_INLINE F32x8 careful(F32x8 x, const InvCbrtCarefulBlock32& c) {
    I32x8 b = bits(x);
    I32x8 a = b & ibcast32(c.absMask);
    I32x8 sigma = b ^ a;
    F32x8 y = fromBits(a);
    F32x8 w;
    if constexpr (Substitute) {
        I32x8 small = cmpLt(a, ibcast32(c.lowBound));
        I32x8 zero = cmpEq(a, I32x8(0));
        I32x8 special = cmpGt(a, ibcast32(c.highBound));
        I32x8 inf = cmpEq(a, ibcast32(c.expMask));
        I32x8 nan = cmpGt(a, ibcast32(c.expMask));
        F32x8 one = bcast32(c.oneF);
        y = selectI(small, fromBits(a & small) * bcast32(c.subScale), y);  // exact
        y = selectI(special, one, y);
        w = fromBits(bits(one) | sigma);
        w = selectI(small, fromBits(ibcast32(c.subUnscale) | sigma), w);
        w = selectI(zero, fromBits(ibcast32(c.expMask) | sigma), w);
        w = selectI(inf, fromBits(sigma), w);
        w = selectI(nan, x, w);
    }
    Decomp32 d = decomposeInv(bits(y), c);
    FactorRows rows = cbrt::factorRows(d.rho16);
    const char* pair = reinterpret_cast<const char*>(c.pair.row);
    F64x4 g0 = cbrt::joinRows(reinterpret_cast<const uint64_t*>(pair + rows.pair[0]),
                              reinterpret_cast<const uint64_t*>(pair + rows.pair[1]));
    F64x4 g1 = cbrt::joinRows(reinterpret_cast<const uint64_t*>(pair + rows.pair[2]),
                              reinterpret_cast<const uint64_t*>(pair + rows.pair[3]));
    F64x4 p0 = cbrt::horner64<9>(toF64(_mm256_castps256_ps128(d.m)), c.e);
    F64x4 p1 = cbrt::horner64<9>(toF64(_mm256_extractf128_ps(d.m, 1)), c.e);
    F32x8 v = cbrt::join(toF32(p0 * g0), toF32(p1 * g1));
    F32x8 z;
    if constexpr (Substitute) z = fromBits(d.scale) * w;
    else z = fromBits(d.scale | sigma);
    return v * z;
}

VYR_INLINE uint32_t screenCareful(F32x8 x, const InvCbrtCarefulBlock32& c) {
    I32x8 a = bits(x) & ibcast32(c.absMask);
    return moveMask(cmpLt(a, ibcast32(c.lowBound)) | cmpGt(a, ibcast32(c.highBound)));
}

VYR_INLINE uint32_t zeroLanes(F32x8 x) {
    I32x8 a = bits(x) & I32x8(0x7FFFFFFF);
    return moveMask(cmpEq(a, I32x8(0)));
}

// Blocks of eight (two groups of four), leftovers one at a time.  Results
// are stored before the zeros of a block (A24: of a group) are reported, and
// nothing is stored after the report, so a value the hook leaves in the
// destination stays there; the frame's last store of the block writes back
// what the report step read from the destination.
template <class Blk, const Blk* (*Block)(), int Acc>
struct InvCbrt32Kernel : FrameDefaults<InvCbrt32Kernel<Blk, Block, Acc>> {
    using K = InvCbrt32Kernel;
    using TS = float;
    using TD = float;
    static constexpr int NS = 1, ND = 1, B = 8;
    using VS = Lanes<F32x8, 1>;
    using VD = Lanes<F32x8, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static constexpr bool readBack = true;

    VYR_INLINE static uint32_t computeOne(F32x8 x, F32x8* r) {
        const Blk& c = *Block();
        if constexpr (Acc == 24) {
            *r = careful<false>(x, c);
            return screenCareful(x, c);
        } else {
            *r = fast<Acc>(x, c);
            return screenFast(x, c);
        }
    }
    // The special result of every lane (ordinary lanes keep their value).
    VYR_INLINE static F32x8 specialBlock(F32x8 x, F32x8 r) {
        if constexpr (Acc == 24) {
            (void)r;
            return careful<true>(x, *Block());
        } else {
            return fixup<Acc>(x, r, *Block());
        }
    }
    VYR_INLINE static uint32_t compute(const VS* x, VD* r) { return computeOne(x[0][0], &r[0][0]); }
    VYR_INLINE static bool scalar(const float* x, float* r) {
        F32x8 v;
        uint32_t special = computeOne(F32x8(*x), &v) & 1u;
        *r = lane0(v);
        return special != 0;
    }
    static VyrStatus special(const float* x, float* r) {
        F32x8 v = F32x8(*x);
        *r = lane0(specialBlock(v, F32x8(*r)));
        return zeroLanes(v) & 1u ? vyrWarnPole : vyrOk;
    }
    template <class TS_, class TD_, int B_>
    static void onMarked(Call<K>& c, uint32_t, int32_t start, TS_ (*in)[B_], TD_ (*out)[B_]) {
        F32x8 x = F32x8::load(in[0]);
        specialBlock(x, F32x8::load(out[0])).store(out[0]);
        uint32_t zeros = zeroLanes(x);
        // A11, A21: the block as one group of eight; A24: two groups of four.
        constexpr int G = Acc == 24 ? 4 : 8;
        for (int g = 0; g < B_; g += G) {
            memcpy(c.dst[0] + start + g, &out[0][g], G * sizeof(float));
            for (int lane = g; lane < g + G; ++lane)
                if (zeros >> lane & 1u) reportStep<K>(c, vyrWarnPole, start + lane, &out[0][lane]);
        }
    }
};

using InvCbrtA11 = InvCbrt32Kernel<InvCbrtFastBlock32, invCbrtBlock32A11, 11>;
using InvCbrtA21 = InvCbrt32Kernel<InvCbrtFastBlock32, invCbrtBlock32A21, 21>;
using InvCbrtA24 = InvCbrt32Kernel<InvCbrtCarefulBlock32, invCbrtBlock32A24, 24>;

}  // namespace
}  // namespace vyr::invcbrt

VYR_IMPL(InvCbrt_32f_A11)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA11>(pSrc, pDst, len);
}
VYR_IMPL(InvCbrt_32f_A21)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA21>(pSrc, pDst, len);
}
VYR_IMPL(InvCbrt_32f_A24)(const float* pSrc, float* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA24>(pSrc, pDst, len);
}
