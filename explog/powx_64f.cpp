// Powx, double precision: pDst[i] = pSrc[i] ^ val, one exponent for the
// whole array.
//
// Under the mode guard (MXCSR: nearest, no flush; x87: 53 bits, nearest).
// The exponents 2, 3 and 4 (2 only in A53) are plain products.  Otherwise
// x^val = 2^(val log2 x): log2 x from a reciprocal table (R_j of at most 23
// bits, so that m_hi*R_j is exact) and a polynomial, 2^y from 2^(k/128) and
// a polynomial, the scale 2^M put into the exponent field.  Blocks of 4
// whose elements all pass the checks (positive normal base, |y| < 2^13,
// A26: a finite nonzero val, the result normal) are stored from the vector
// evaluation; any other block, and every element after the last full
// block, goes element by element through powxElem_64f_*, which also takes
// negative bases with integer exponents, subnormal bases and results that
// overflow or underflow.  Special operands go to powxSpecialElem_64f, the
// only place that reports.
//   A26  one double for log2 x and y, K = 64;
//   A50  double-double log2 x and y, K = 1024;
//   A53  as A50, with the exponential's sums in another order and a
//        rounding correction for results on the underflow side.
#include "explog/pow_common.h"
#include "kernel/frame_scalar.h"

namespace vyr {
namespace powx64 {

namespace {

using powc::d64;
using namespace powc;

constexpr uint64_t kInf = 0x7FF0000000000000ull;
constexpr uint64_t kNegInf = 0xFFF0000000000000ull;
constexpr uint64_t kDefaultNan = 0xFFF8000000000000ull;
constexpr uint64_t kFracMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kOne = 0x3FF0000000000000ull;
constexpr uint64_t kHighMask = 0xFFFFFFFF00000000ull;
constexpr uint64_t kSplitMask = 0xFFFFFFFFF8000000ull;  // 26 significant bits
constexpr uint64_t kSignExpMask = 0xFFF0000000000000ull;
constexpr double kC = d64(0x42C8000000000000ull);       // 1.5*2^45: ulp 2^-7, so N = 128*y rounded
constexpr double kR0 = powtab::kIh;                     // 1.442694902420044 (0x3FF7154740000000)
constexpr double kMinusR0 = d64(0xBFF7154740000000ull);
static_assert(kMinusR0 == -kR0, "R_0");
constexpr double k2p52 = d64(0x4330000000000000ull);
constexpr double k2m111 = d64(0x3900000000000000ull);

// log2(1 + u/R_0) = u + c1*u + c2*u^2 + ...
constexpr double kc1 = d64(0x3E79C3A6966457EEull);  // 9.597935033233511e-08
constexpr double kc2 = d64(0xBFD62E4346694107ull);  // -0.3465736568077919
constexpr double kc3 = d64(0x3FC47FD462B3B816ull);  // 0.16015105075297303
constexpr double kc4 = d64(0xBFB550472A8BB463ull);  // -0.08325619496072671
constexpr double kc5 = d64(0x3FA7A334DDFC9F86ull);  // 0.04616704187202374
constexpr double kc6 = d64(0xBF9B4EA0E9419F52ull);  // -0.026667131649815552
constexpr double kc7 = d64(0x3F903950CF599C56ull);  // 0.015843641906397053
// ln2^k/k!
constexpr double ke1 = d64(0x3FE62E42FEFA39EFull);  // 0.6931471805599453
constexpr double ke2 = d64(0x3FCEBFBDFF82C58Eull);  // 0.2402265069591007
constexpr double ke3 = d64(0x3FAC6B08D704A0BFull);  // 0.055504108664821576
constexpr double ke4 = d64(0x3F83B2AB6FBA4E77ull);  // 0.009618129107628477
constexpr double ke5 = d64(0x3F55D87FE78A6731ull);  // 0.0013333558146428443

constexpr int32_t kNLow = int32_t(0xFFFE1E00u);  // -123392: the result is normal above 2^-964
constexpr int32_t kNHigh = 0x1FF80;              // 130944: and below 2^1023

// The per-variant numbers.
template <int Acc>
struct Var {
    static constexpr bool dd = Acc != 26;                // double-double log and product
    static constexpr int b = Acc == 26 ? 7 : 11;         // fraction bits that pick j
    static constexpr int32_t expOffset = Acc == 26 ? 0x3FE7E000 : 0x3FE7FE00;  // 0.74609375 / 0.749755859375
    static const auto& R() {
        if constexpr (Acc == 26) return powtab::log2Rcp64;
        else return powtab::log2Rcp1024;
    }
    static const auto& L() {
        if constexpr (Acc == 26) return powtab::log2Log64;
        else return powtab::log2Log1024;
    }
};

// ------------------------------------------------------------ exponent class
// The mask with the low n bits set, all 64 from n = 64 on.
inline uint64_t lowBitMask64(unsigned n) { return n >= 64 ? ~0ull : (1ull << n) - 1ull; }

// 0: not an integer (|y| < 1 nonzero, infinities, NaN); 1: odd; 2: even
// (zeros, |y| >= 2^53).
int powxIntClass_64f(double y) {
    const uint64_t b = bitsOf(y);
    if ((b << 1) == 0) return 2;
    const int E = int(b >> 52) & 0x7FF;
    if (E == 0x7FF || E < 1023) return 0;
    const int e = E - 1023;
    if (e > 52) return 2;
    const unsigned n = unsigned(52 - e);  // fraction bits below the units bit
    const uint64_t below = lowBitMask64(n), upTo = lowBitMask64(n + 1);
    const uint32_t fLo = uint32_t(b), fHi = uint32_t(b >> 32) & 0x000FFFFFu;
    if ((fLo & uint32_t(below)) != 0 || (fHi & uint32_t(below >> 32)) != 0) return 0;
    if (e == 0) return 1;  // the units bit is the leading bit
    const uint64_t unit = upTo & ~below;
    const bool odd = (fLo & uint32_t(unit)) != 0 || (fHi & uint32_t(unit >> 32)) != 0;
    return odd ? 1 : 2;
}

// ------------------------------------------------------------ special operands
template <class K>
void powxSpecialElem_64f(const double* pSrc, double val, double* pDst, int32_t index, VyrStatus* pStatus) {
    uint64_t xb, vb;
    memcpy(&xb, pSrc + index, 8);
    memcpy(&vb, &val, 8);
    const uint64_t axm = xb & 0x7FFFFFFFFFFFFFFFull;
    const uint64_t av = vb & 0x7FFFFFFFFFFFFFFFull;
    const bool vFinite = av < kInf;
    const bool odd = vFinite && powxIntClass_64f(val) == 1;
    const bool valPos = (vb >> 63) == 0;
    constexpr uint64_t kNegZero = 0x8000000000000000ull;
    uint64_t res;
    VyrStatus st = vyrOk;
    if (av == 0) res = kOne;
    else if (xb == kOne) res = kOne;
    else if (xb == 0xBFF0000000000000ull && av == kInf) res = kOne;
    else if (axm > kInf) res = xb;  // x's NaN, bit for bit
    else if (av > kInf) res = vb;   // val's NaN, bit for bit
    else if (axm == 0 && vb == kNegInf) res = kInf, st = vyrWarnDomain;
    else if (vb == kInf) res = axm > kOne ? kInf : 0;
    else if (vb == kNegInf) res = axm > kOne ? 0 : kInf;
    else if (xb == kInf) res = valPos ? kInf : 0;
    else if (xb == kNegInf) res = valPos ? (odd ? kNegInf : kInf) : (odd ? kNegZero : 0);
    else if (xb == 0) {
        res = valPos ? 0 : kInf;
        if (!valPos) st = vyrWarnDomain;
    } else if (xb == kNegZero) {
        res = valPos ? (odd ? kNegZero : 0) : (odd ? kNegInf : kInf);
        if (!valPos) st = vyrWarnDomain;
    } else {
        res = kDefaultNan;  // negative finite base, non-integer exponent
        st = vyrWarnDomain;
    }
    memcpy(pDst + index, &res, 8);
    if (st != vyrOk) reportStored<K>(st, index, pSrc, pDst, pStatus);
}

// ------------------------------------------------------------ shared steps
// Reduction of t: j, e (with the adjustment a taken off), u_hi, u_lo, u.
template <int Acc, class D>
struct Reduced {
    D e, uhi, ulo, u, Lhi, Llo;
};
template <int Acc, class D>
VYR_INLINE Reduced<Acc, D> reduce(D t, typename Lane<D>::I a) {
    using I = typename Lane<D>::I;
    using V = Var<Acc>;
    Reduced<Acc, D> o;
    const I th = hiw(t);
    const I F = srl<20 - V::b>(th) & I((1 << V::b) - 1);
    const I j = srl<1>(F + I(1));  // 0 .. K
    o.e = toD(sra<20>(th - I(V::expOffset)) - a);
    const D m = orBits(andBits(t, kFracMask), kOne);
    const D mhi = andBits(m, kSplitMask);
    const D mlo = m - mhi;
    const auto jk = idx(j);
    const D R = tab(V::R(), jk);
    tab2(V::L(), jk, o.Lhi, o.Llo);
    const D Rm = R * m;
    o.uhi = Rm - D(kR0);                  // exact
    o.ulo = (mhi * R - Rm) + mlo * R;     // mhi*R is exact
    o.u = o.uhi + o.ulo;
    return o;
}

// First log estimate S (and A50/A53's a0).
template <int Acc, class D>
VYR_INLINE D firstEstimate(const Reduced<Acc, D>& g, D& a0) {
    if constexpr (Acc == 26) {
        a0 = g.e;
        return ((g.e + g.Lhi) + g.Llo) + g.uhi;
    } else {
        a0 = g.e + g.Lhi;
        return a0 + g.uhi;
    }
}

// y = val*log2 t: one double (A26; ylo = 0) or a double-double.  The vector
// path associates one sum of the logarithm differently.
template <int Acc, bool Vec, class D>
VYR_INLINE D product(const Reduced<Acc, D>& g, D S, D a0, D val, D valHi, D valLo, D& ylo) {
    if constexpr (Acc == 26) {
        const D u = g.u;
        const D p = u * (D(kc1) + u * (D(kc2) + u * (D(kc3) + u * D(kc4))));
        const D L2 = (S + g.ulo) + p;
        ylo = D(0.0);
        return L2 * val;
    } else {
        const D u = g.u;
        const D err1 = g.uhi + (a0 - S);
        const D S2 = S + g.ulo;
        D rest0;
        if constexpr (Vec) rest0 = (((S - S2) + g.ulo) + err1) + g.Llo;
        else rest0 = ((g.Llo + g.ulo) + err1) + (S - S2);
        const D p = u * (D(kc1) + u * (D(kc2) + u * (D(kc3) + u * (D(kc4) + u * (D(kc5) + u * (D(kc6) + u * D(kc7)))))));
        const D H = S2 + (p + rest0);
        const D Lo = (p + rest0) - (H - S2);  // H + Lo = log2 t
        const D Hhi = andBits(H, kSplitMask);
        const D Hlo = H - Hhi;
        ylo = ((Hlo * valHi + valLo * Hlo) + valLo * Hhi) + val * Lo;
        return Hhi * valHi;  // exact
    }
}

// 2^r*T_k - T_hi in order A: ((T_lo + T_hi*W4) + T_hi*W2) + T_hi*(e1*r).
template <class D>
VYR_INLINE D tailA(D r, D Thi, D Tlo) {
    const D W4 = ((((D(ke4) + D(ke5) * r) * r) * r) * r) * r;
    const D W2 = ((D(ke2) + D(ke3) * r) * r) * r;
    return ((Tlo + Thi * W4) + Thi * W2) + Thi * (D(ke1) * r);
}

// ------------------------------------------------------------ element routine
template <int Acc, class K>
void powxElem_64f(const double* pSrc, double val, double* pDst, int32_t index, VyrStatus* pStatus) {
    const double x = pSrc[index];
    const uint64_t xb = bitsOf(x), vb = bitsOf(val);
    const uint64_t ax = xb & 0x7FFFFFFFFFFFFFFFull;
    if ((vb & kInf) == kInf || (vb << 1) == 0 || (xb & kInf) == kInf) {
        powxSpecialElem_64f<K>(pSrc, val, pDst, index, pStatus);
        return;
    }
    double t = x, s = 1.0;
    int32_t a = 0;
    const bool sub = (xb & kInf) == 0;
    if (xb >> 63) {
        if (ax == 0) {
            powxSpecialElem_64f<K>(pSrc, val, pDst, index, pStatus);
            return;
        }
        const int c = powxIntClass_64f(val);
        if (c == 0) {
            powxSpecialElem_64f<K>(pSrc, val, pDst, index, pStatus);
            return;
        }
        t = f64bits(ax);
        s = c == 1 ? -1.0 : 1.0;
    } else if (ax == 0) {
        powxSpecialElem_64f<K>(pSrc, val, pDst, index, pStatus);
        return;
    }
    if (sub) {
        t = t * k2p52;
        a = 52;
    }

    const Reduced<Acc, double> g = reduce<Acc>(t, a);
    double a0;
    const double S = firstEstimate<Acc>(g, a0);
    const int ES = int(bitsOf(S) >> 52) & 0x7FF, EV = int(vb >> 52) & 0x7FF;
    if ((ES - 1023) + (EV - 1023) > 11) {  // |val log2 t| >= 2^12: decided here
        const bool grows = (bitsOf(S) >> 63) == (vb >> 63);
        const bool oddNeg = (xb >> 63) && powxIntClass_64f(val) == 1;
        const uint64_t res = grows ? (oddNeg ? kNegInf : kInf) : (oddNeg ? 0x8000000000000000ull : 0);
        memcpy(pDst + index, &res, 8);
        return;
    }
    const double valHi = andBits(val, kSplitMask), valLo = val - valHi;
    double ylo;
    const double y = product<Acc, false>(g, S, a0, val, valHi, valLo, ylo);
    const double Y = y + kC;
    const int32_t N = int32_t(uint32_t(bitsOf(Y)));
    const int32_t M = N >> 7, k = N & 127;
    double r, rhi = 0.0;
    if constexpr (Acc == 26) {
        r = y - (Y - kC);  // exact
    } else {
        rhi = y - (Y - kC);
        r = rhi + ylo;
    }
    const double Thi = powtab::exp2Table[checkedIndex<128>(k)].hi, Tlo = powtab::exp2Table[k].lo;
    auto P = [&]() -> double {
        if constexpr (Acc == 26) {
            const double p2 = 1.0 + r * (ke1 + r * ke2);
            return p2 * Thi;
        } else if constexpr (Acc == 50) {
            const double Z = (ke2 + ke3 * r) + ((ke4 + ke5 * r) * r) * r;
            return Thi + ((((Thi * Z) * r) * r + Tlo) + (ke1 * r) * Thi);
        } else {
            return Thi + tailA(r, Thi, Tlo);
        }
    };
    const auto pow2 = [](int32_t e) { return f64bits(uint64_t(e + 1023) << 52); };
    const bool ordinary = Acc == 26 ? (N > kNLow && N < kNHigh) : (M > -964 && M < 1023);
    const bool over = Acc == 26 ? N >= kNHigh : M >= 1023;
    double res;
    if (ordinary) {
        res = (s * P()) * pow2(M);
    } else if (over) {
        if (M >= 1025) res = s * f64bits(kInf);
        else res = ((2.0 * s) * P()) * pow2(M - 1);  // overflows here when it does not fit
    } else if (M <= -1076) {
        res = s * 0.0;
    } else {
        // Underflow side: scale in two steps so that the result is rounded
        // into the subnormal range only once, at the end.
        const double Bs = pow2(M + 111), Ds = s * k2m111;
        const double Q = ke1 + r * (ke2 + r * (ke3 + r * (ke4 + r * ke5)));
        const double q = r * Q;
        const double G = (Bs * Thi) * Ds;
        if (int32_t(uint32_t(bitsOf(G) >> 32) & 0x7FFFFFFFu) > 0x00100000) {
            const double Thh = andBits(Thi, kHighMask), Thl = Thi - Thh;
            if constexpr (Acc == 53) {
                const double qh = andBits(q, ~0xFFFFFFull);
                const double delta = ylo - (r - rhi);  // the rounding error of r
                const double qlp = (q - qh) + Q * delta;
                res = (Thi + ((qh * Thh) + ((Thl * qh) + ((qlp * Thh) + (Tlo + ((Tlo * q) + (Thl * qlp))))))) *
                      (Ds * Bs);
            } else {
                res = ((q * Thl) + ((q * Thh) + ((Tlo + Tlo * q) + Thi))) * (Ds * Bs);
            }
        } else {
            const double tail = tailA(r, Thi, Tlo);
            const double Th1 = andBits(Thi, 0xFFFF000000000000ull);  // 5 leading bits
            const double tailH = andBits(tail, kHighMask);
            const double rest = ((tail - tailH) + (Thi - Th1)) + tailH;
            res = ((Bs * Th1) * Ds) + rest * (Ds * Bs);
        }
    }
    pDst[index] = res;
}

// ------------------------------------------------------------ kernels
struct Param {
    F64x4 val, valHi, valLo;
    int32_t ev;        // E(val)
    bool specialVal;   // val is +-0, infinite or NaN
};

template <int Acc>
struct PowxKernel64 : powc::WholeMarkedBlocks<PowxKernel64<Acc>> {
    using TS = double;
    using TD = double;
    static constexpr int NS = 1, ND = 1, B = 4;
    using VS = F64x4;
    using VD = F64x4;
    using Guard = VyrFpModeGuard<0x0000, 0x0200>;
    static constexpr ScalarTail tail = ScalarTail::ElementRoutine;
    using Param = powx64::Param;

    static bool specialVal(double val) {
        const uint64_t b = bitsOf(val);
        return (b << 1) == 0 || (b & kInf) == kInf;
    }
    // 2.0 in every accuracy; 3.0 and 4.0 also in A26 and A50.
    static int fastPath(double val) {
        const uint64_t b = bitsOf(val);
        if (b == 0x4000000000000000ull) return 1;
        if (Acc != 53 && b == 0x4008000000000000ull) return 2;
        if (Acc != 53 && b == 0x4010000000000000ull) return 3;
        return 0;
    }
    template <int Id, class V>
    static VYR_INLINE V fast(V x) {
        if constexpr (Id == 1) return x * x;
        else if constexpr (Id == 2) return (x * x) * x;
        else {
            const V s = x * x;
            return s * s;
        }
    }
    // A50 and A53 send every element of a zero, infinite or NaN val to the
    // element routine; A26 lets its block checks reject them.
    static bool allThroughElem(double val) { return Acc != 26 && specialVal(val); }

    static Param prepare(double val) {
        const double hi = andBits(val, kSplitMask);
        return {F64x4(val), F64x4(hi), F64x4(val - hi), int32_t(bitsOf(val) >> 52) & 0x7FF, specialVal(val)};
    }

    static uint32_t compute(const F64x4& x0, F64x4& out, const Param& p) {
        const I32x4 xh = hiw(x0);
        const I32x4 badBase = gt(I32x4(0x00200000), xh + I32x4(0x00100000));
        // A base the test rejects sends the block to the element routine;
        // its lane runs the vector method on 1, so that a zero, negative,
        // infinite or NaN base raises no flag of that method.
        const __m128i bw0 = _mm_unpacklo_epi32(badBase, badBase), bw1 = _mm_unpackhi_epi32(badBase, badBase);
        const F64x4 x = _mm256_blendv_pd(x0, F64x4(1.0),
                                         _mm256_castsi256_pd(_mm256_insertf128_si256(_mm256_castsi128_si256(bw0), bw1, 1)));
        const Reduced<Acc, F64x4> g = reduce<Acc>(x, I32x4(0));
        F64x4 a0;
        const F64x4 S = firstEstimate<Acc>(g, a0);
        const I32x4 ES = srl<20>(hiw(S)) & I32x4(0x7FF);
        const I32x4 tooBig = gt(ES + I32x4(p.ev), I32x4(0x809));
        F64x4 ylo;
        const F64x4 y = product<Acc, true>(g, S, a0, p.val, p.valHi, p.valLo, ylo);
        const F64x4 Y = y + F64x4(kC);
        const I32x4 N = low(Y);
        const I32x4 outside = gt(N, I32x4(kNHigh - 1)) | gt(I32x4(kNLow + 1), N);
        uint32_t mask = laneBits(badBase | tooBig | outside);
        if (Acc == 26 && p.specialVal) mask = 0xF;
        const F64x4 rhi = y - (Y - F64x4(kC));
        const F64x4 r = Acc == 26 ? rhi : rhi + ylo;
        F64x4 Thi, Tlo;
        tab2(powtab::exp2Table, N & I32x4(127), Thi, Tlo);
        F64x4 P;
        if constexpr (Acc == 26) P = (F64x4(1.0) + r * (F64x4(ke1) + r * F64x4(ke2))) * Thi;
        else P = Thi + tailA(r, Thi, Tlo);
        // 2^(N >> 7): Y's pattern shifted so that N >> 7 lands in the exponent field.
        const F64x4 scale =
            asD((sll64<45>(u64(Y)) + I64x4(int64_t(kOne))) & I64x4(int64_t(kSignExpMask)));
        out = P * scale;
        return mask;
    }

    static bool scalar(double, double&, const Param&) { return true; }

    static void elem(const double* pSrc, double val, double* pDst, int32_t index, VyrStatus* pStatus) {
        powxElem_64f<Acc, PowxKernel64>(pSrc, val, pDst, index, pStatus);
    }
};

}  // namespace
}  // namespace powx64
}  // namespace vyr

using namespace vyr;

VYR_IMPL(Powx_64f_A26)(const double* pSrc, double val, double* pDst, int32_t len) {
    return runScalarOperand<powx64::PowxKernel64<26>>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_64f_A50)(const double* pSrc, double val, double* pDst, int32_t len) {
    return runScalarOperand<powx64::PowxKernel64<50>>(pSrc, val, pDst, len);
}
VYR_IMPL(Powx_64f_A53)(const double* pSrc, double val, double* pDst, int32_t len) {
    return runScalarOperand<powx64::PowxKernel64<53>>(pSrc, val, pDst, len);
}
