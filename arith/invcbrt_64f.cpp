// Reciprocal cube root, double precision: vyrsInvCbrt_64f_A26, _A50, _A53,
// one method over three equal constant blocks.
//
// m = c_j (1 + t) around the nearest of 32 centres, the value (2^r c_j)^(-1/3)
// from a table as a high part and the rest, (1 + t)^(-1/3) = 1 + t Q(t) by a
// degree-8 series, and the scale 2^(341 - q) with the sign of x.  Within 1 ulp.
// A zero is a pole: an infinity of its sign, reported with status 18.
#include "arith/cbrt_common.h"

namespace vyr::invcbrt {

using cbrt::CbrtBlock64;

namespace {

// Q(t): a1, a2 the binomial coefficients -1/3 and 2/9, a3 .. a8 near
// -14/81, 35/243, -91/729, 728/6561, -1976/19683, 5434/59049.
#define VYR_INVCBRT64_SERIES                                                   \
    {                                                                          \
        0x3FB791D4F50A7B47ull,     /* a8  0.0920689676517955 */                \
            0xBFB9B33CA7A65562ull, /* a7 -0.10039118855487097 */               \
            0x3FBC67C9DD3D11BBull, /* a6  0.11095868731815177 */               \
            0xBFBFF4C33F90EF5Full, /* a5 -0.1248285322371294 */                \
            0x3FC26FABB85D0196ull, /* a4  0.14403292181124233 */               \
            0xBFC61F9ADD3C0CA3ull, /* a3 -0.17283950617283947 */               \
            0x3FCC71C71C71C71Cull, /* a2  0.2222222222222222 */                \
            0xBFD5555555555555ull, /* a1 -0.3333333333333333 */                \
    }

constexpr uint64_t kTwoTo996 = 0x7E30000000000000ull;
constexpr uint64_t kTwoTo332 = 0x54B0000000000000ull;

#define VYR_INVCBRT64_BLOCK                                                                  \
    {                                                                                        \
        VYR_CBRT64_HEAD(1364ull), VYR_INVCBRT64_SERIES, rootsTables::kRecip64,               \
            rootsTables::kInvCbrtValue64, rootsTables::kInvCbrtValueLo64, kTwoTo996, kTwoTo332, 0 \
    }

constexpr CbrtBlock64 kInvCbrtA26 = VYR_INVCBRT64_BLOCK;
constexpr CbrtBlock64 kInvCbrtA50 = VYR_INVCBRT64_BLOCK;
constexpr CbrtBlock64 kInvCbrtA53 = VYR_INVCBRT64_BLOCK;

}  // namespace

const CbrtBlock64* invCbrtBlock64A26() { return &kInvCbrtA26; }
const CbrtBlock64* invCbrtBlock64A50() { return &kInvCbrtA50; }
const CbrtBlock64* invCbrtBlock64A53() { return &kInvCbrtA53; }

namespace {

// invCbrtCore_64f, for a finite nonzero normal x: (Q (H t) + L) + H.
template <class V>
VYR_INLINE V invCbrtCore64(V x, const CbrtBlock64& c) {
    V t, H, L;
    cbrt::reduce64<-1, true>(x, c, &t, &H, &L);
    V Q;
    if constexpr (sizeof(V) == 8) Q = cbrt::hornerS<8>(t, c.coef);
    else Q = cbrt::horner64<8>(t, c.coef);
    return (Q * (H * t) + L) + H;
}

// invCbrtSpecialElem_64f, for an element the screen flagged (and, with the
// same value as the vector form, for an ordinary one); one copy per function.
template <const CbrtBlock64* (*Block)()>
__attribute__((noinline)) VyrStatus invCbrtSpecialElem64(const double* px, double* r) {
    const CbrtBlock64& c = *Block();
    double x = *px;
    uint64_t X = bitsOf(x);
    uint64_t E = (X >> 52) & 0x7FF;
    if (E != 0 && E != 0x7FF) {
        *r = invCbrtCore64(x, c);
        return vyrOk;
    }
    if (E == 0) {
        if ((X & 0x7FFFFFFFFFFFFFFFull) == 0) {
            *r = f64bits(X | 0x7FF0000000000000ull);  // an infinity of the zero's sign
            return vyrWarnPole;
        }
        *r = invCbrtCore64(x * f64bits(c.subScale), c) * f64bits(c.subUnscale);  // both exact
        return vyrOk;
    }
    if ((X & 0x000FFFFFFFFFFFFFull) == 0) {
        *r = f64bits(X & 0x8000000000000000ull);  // a zero of the infinity's sign
        return vyrOk;
    }
    *r = x + x;  // the NaN made quiet
    return vyrOk;
}

// Blocks of four; a zero's infinity is stored, reported and read back.
template <const CbrtBlock64* (*Block)()>
struct InvCbrt64Kernel : FrameDefaults<InvCbrt64Kernel<Block>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = Lanes<F64x4, 1>;
    using VD = Lanes<F64x4, 1>;
    using Guard = SseGuard;
    static constexpr Tail tail = Tail::ElementLoop;
    static constexpr bool readBack = true;

    VYR_INLINE static uint32_t compute(const VS* x, VD* r) {
        F64x4 v = x[0][0];
        r[0][0] = invCbrtCore64(v, *Block());
        return cbrt::screen64(v);
    }
    VYR_INLINE static bool scalar(const double* x, double* r) {
        if (!cbrt::ordinary64(*x)) return true;
        *r = invCbrtCore64(*x, *Block());
        return false;
    }
    static VyrStatus special(const double* x, double* r) { return invCbrtSpecialElem64<Block>(x, r); }
};

using InvCbrtA26 = InvCbrt64Kernel<invCbrtBlock64A26>;
using InvCbrtA50 = InvCbrt64Kernel<invCbrtBlock64A50>;
using InvCbrtA53 = InvCbrt64Kernel<invCbrtBlock64A53>;

}  // namespace
}  // namespace vyr::invcbrt

VYR_IMPL(InvCbrt_64f_A26)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA26>(pSrc, pDst, len);
}
VYR_IMPL(InvCbrt_64f_A50)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA50>(pSrc, pDst, len);
}
VYR_IMPL(InvCbrt_64f_A53)(const double* pSrc, double* pDst, int32_t len) {
    return vyr::runUnary<vyr::invcbrt::InvCbrtA53>(pSrc, pDst, len);
}
