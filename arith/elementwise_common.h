// Pieces shared by the arithmetic families' kernels.
#ifndef VYR_ARITH_ELEMENTWISE_COMMON_H
#define VYR_ARITH_ELEMENTWISE_COMMON_H

#include "kernel/frame.h"

namespace vyr::arith {

// The block type of the kernels: N vectors of one block, loaded and stored
// unaligned, with the loops written so that the compiler unrolls them and
// keeps the block in registers (a block of four vectors handled through a
// loop it does not unroll goes through the stack in 16-byte pieces and
// stalls on the 32-byte reloads).  It has the interface the frame expects
// of a kernel's VS and VD.
template <class V, int N>
struct Block {
    V v[N];
    VYR_INLINE static Block load(const void* p) {
        Block b;
        _Pragma("GCC unroll 16") for (int k = 0; k < N; ++k) b.v[k] = loadOne(static_cast<const char*>(p) + 32 * k, static_cast<V*>(nullptr));
        return b;
    }
    VYR_INLINE void store(void* p) const {
        _Pragma("GCC unroll 16") for (int k = 0; k < N; ++k) storeOne(static_cast<char*>(p) + 32 * k, v[k]);
    }
    VYR_INLINE V& operator[](int k) { return v[k]; }
    VYR_INLINE const V& operator[](int k) const { return v[k]; }

private:
    VYR_INLINE static F32x8 loadOne(const char* p, F32x8*) { return _mm256_loadu_ps(reinterpret_cast<const float*>(p)); }
    VYR_INLINE static F64x4 loadOne(const char* p, F64x4*) { return _mm256_loadu_pd(reinterpret_cast<const double*>(p)); }
    VYR_INLINE static void storeOne(char* p, F32x8 x) { _mm256_storeu_ps(reinterpret_cast<float*>(p), x); }
    VYR_INLINE static void storeOne(char* p, F64x4 x) { _mm256_storeu_pd(reinterpret_cast<double*>(p), x); }
};

// MXCSR bits under which subnormal intermediates are lost: flush-to-zero
// (results) and denormals-are-zero (inputs).
constexpr uint32_t kMxcsrFtz = 0x8000u;
constexpr uint32_t kMxcsrDaz = 0x0040u;
VYR_INLINE bool mxcsrHas(uint32_t bitsMask) { return (_mm_getcsr() & bitsMask) != 0; }

// Entry points that run kernel K with the report context word of Owner,
// for implementations that pick one of two kernels by the caller's MXCSR
// but report with one context address.
template <class K, class Owner>
VyrStatus runUnaryAs(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<Owner>::addr()};
    return runChecked<K>(c, len);
}
template <class K, class Owner>
VyrStatus runBinaryAs(const typename K::TS* pSrc1, const typename K::TS* pSrc2,
                      typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    Call<K> c{{pSrc1, pSrc2}, {pDst}, vyrOk, ReportContext<Owner>::addr()};
    return runChecked<K>(c, len);
}

// Runs Plain, or Safe under the MXCSR bits `lost` (same report context).
template <class Plain, class Safe>
VyrStatus runUnaryGuardedAgainst(uint32_t lost, const typename Plain::TS* pSrc, typename Plain::TD* pDst,
                                 int32_t len) {
    if (mxcsrHas(lost)) return runUnaryAs<Safe, Plain>(pSrc, pDst, len);
    return runUnary<Plain>(pSrc, pDst, len);
}

}  // namespace vyr::arith

#endif
