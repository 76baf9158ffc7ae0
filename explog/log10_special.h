// The per-element steps of the decimal logarithm, log10SpecialElem_32f and
// log10SpecialElem_64f: the cases of the natural-log steps (ln_special.h),
// with a decimal table method for positive inputs:
//   x = 2^k m, 1 <= m < 2,  j = round(64 (m - 1)),
//   r_j = (111/256) c_j / 128 with c_j ~ 128/(1 + j/64),
//   u = r_j m - 0.43359375  (0.43359375 = 111/256, close to log10 e),
//   log10 x = k log10 2 + log10(0.43359375 / r_j) + log10(1 + u/0.43359375)
// with the middle term hi_j + lo_j from the table and the last one u + u P(u).
// Each implementation instantiates the routine with its own table.
#ifndef VYR_EXPLOG_LOG10_SPECIAL_H
#define VYR_EXPLOG_LOG10_SPECIAL_H

#include "explog/ln_special.h"

namespace vyr::log10spec {

// The reduction shared by both types: k, then u = u_hi + u_lo with u_hi
// exact (r_j has 14 significant bits, m_hi 30), and the table entry.
struct Reduced {
    double k, uHi, uLo, u;
    const logtab::SpecialEntry* e;
};

VYR_INLINE Reduced reduce(double X, int32_t adj, const logtab::SpecialEntry* table) {
    const double indexShifter = f64bits(0x42D0000000000040);  // 2^46 + 1
    const double splitShifter = f64bits(0x4160000000000000);  // 2^23
    const double K = f64bits(0x3FDBC00000000000);             // 0.43359375
    const uint64_t b = bitsOf(X);
    Reduced r;
    r.k = double(int32_t(b >> 52) - 1023 + adj);
    const double m = f64bits((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    // The low seven significand bits of the sum: round(64 (m - 1)), 0 .. 64.
    const uint32_t j = uint32_t(bitsOf(m + indexShifter)) & 0x7Fu;
    const double mHi = (m + splitShifter) - splitShifter;  // m on the 2^-29 grid
    const double mLo = m - mHi;
    r.e = &table[checkedIndex<65>(j)];
    r.uHi = r.e->r * mHi - K;
    r.uLo = r.e->r * mLo;
    r.u = r.uHi + r.uLo;
    return r;
}

const uint64_t kC[8] = {
    0x3F5A7A6CBF2E4107,  // c1  0.0016161024074997103, log10(e)/K - 1
    0xBFF27AF2DC77B115,  // c2 -1.1550167667401798
    0x3FFC6A02DC963A31,  // c3  1.7758816353485936
    0xC008930964D42479,  // c4 -3.0717952611199135
    0x4016AB9F7B1EFE5C,  // c5  5.667600559012126
    0xC025C90E698CFB68,  // c6 -10.89268808217976
    0x40358992E1B1AA78,  // c7  21.537397485614264
    0xC045B3214E75EEA2,  // c8 -43.39945393331915
};
VYR_INLINE double c(int i) { return f64bits(kC[i - 1]); }

// log10 2 in two parts; k L2HI + hi_j is exact (both on the 2^-42 grid).
VYR_INLINE double l2Hi() { return f64bits(0x3FD34413509F8000); }  // 0.3010299956640665
VYR_INLINE double l2Lo() { return f64bits(0xBD380433B83B532A); }  // -8.532344317057107e-14

// The single routine's method: u P(u) added last to the rest.
VYR_INLINE double method32(double X, int32_t adj, const logtab::SpecialEntry* table) {
    const Reduced r = reduce(X, adj, table);
    const double u = r.u;
    const double P = u * (c(1) + u * (c(2) + u * (c(3) + u * (c(4) + u * (c(5) + u * (c(6) + u * (c(7) + u * c(8))))))));
    return P + ((((r.k * l2Hi() + r.e->hi) + (r.k * l2Lo() + r.e->lo)) + r.uHi) + r.uLo);
}

// The double routine's method: u (1 + W) with the small products of W
// gathered before the large sum.
VYR_INLINE double method64(double X, int32_t adj, const logtab::SpecialEntry* table) {
    const Reduced r = reduce(X, adj, table);
    const double u = r.u;
    const double Q = u * (c(2) + u * (c(3) + u * (c(4) + u * (c(5) + u * (c(6) + u * (c(7) + u * c(8)))))));
    const double W = c(1) + Q;
    return ((r.k * l2Hi() + r.e->hi) + r.uHi) + ((r.uLo + ((r.k * l2Lo() + r.e->lo) + r.uLo * W)) + r.uHi * W);
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log10SpecialElem_32f(const float* px, float* pr) {
    return lnspec::specialCases32(*px, pr, [](double X, int32_t adj) { return method32(X, adj, Table); });
}

template <const logtab::SpecialEntry (&Table)[65]>
__attribute__((noinline)) VyrStatus log10SpecialElem_64f(const double* px, double* pr) {
    return lnspec::specialCases64(*px, pr, [](double X, int32_t adj) { return method64(X, adj, Table); });
}

}  // namespace vyr::log10spec

#endif
