// The implementation frame every vector function runs in:
//
//   checks -> mode guard -> full blocks (vector path + screen mask, marked
//   lanes through the family's per-element step, report step) -> tail ->
//   call status.
//
// A family supplies a kernel type K with its own numbers and code and calls
// runFrame<K>(...).  The kernel provides:
//
//   using TS, TD;                      source and destination element types
//   static constexpr int NS, ND;       number of source / destination arrays
//   static constexpr int B;            block size in elements
//   using VS, VD;                      Lanes<> types holding one block
//   using Guard;                       NoGuard or a VyrFpModeGuard<...>
//   static constexpr Tail tail;        which tail variant
//   static uint32_t compute(const VS* x, VD* r);
//       vector path for one block (x[NS], r[ND]); returns the screen mask,
//       bit k set for lane k the vector path does not handle
//   static bool scalar(const TS* x, TD* r);
//       the same method for one element (element-loop tail); true if the
//       element is marked by the screen
//   static VyrStatus special(const TS* x1, [const TS* x2,] TD* r1, [TD* r2]);
//       the per-element step
//
// and may override, by defining a static member of the same name, any of
// the defaults in FrameDefaults (readBack, onMarked, onPaddedMarked).
// Each instantiation has its own report context word.
#ifndef VYR_KERNEL_FRAME_H
#define VYR_KERNEL_FRAME_H

#include <stdint.h>
#include <string.h>

#include "kernel/fpguard.h"
#include "kernel/simd.h"
#include "kernel/status.h"

namespace vyr {

// N vectors of one block, loaded and stored unaligned.
template <class V, int N>
struct Lanes {
    V v[N];
    VYR_INLINE static Lanes load(const void* p) {
        Lanes l;
        // Unrolled so the block stays in registers rather than going through
        // the stack in pieces.
        _Pragma("GCC unroll 16") for (int k = 0; k < N; ++k) l.v[k] = loadOne(static_cast<const char*>(p) + 32 * k);
        return l;
    }
    VYR_INLINE void store(void* p) const {
        _Pragma("GCC unroll 16") for (int k = 0; k < N; ++k) storeOne(static_cast<char*>(p) + 32 * k, v[k]);
    }
    VYR_INLINE V& operator[](int k) { return v[k]; }
    VYR_INLINE const V& operator[](int k) const { return v[k]; }

private:
    VYR_INLINE static F32x8 loadOneAs(const char* p, F32x8*) { return _mm256_loadu_ps(reinterpret_cast<const float*>(p)); }
    VYR_INLINE static F64x4 loadOneAs(const char* p, F64x4*) { return _mm256_loadu_pd(reinterpret_cast<const double*>(p)); }
    VYR_INLINE static V loadOne(const char* p) { return loadOneAs(p, static_cast<V*>(nullptr)); }
    VYR_INLINE static void storeOne(char* p, F32x8 x) { _mm256_storeu_ps(reinterpret_cast<float*>(p), x); }
    VYR_INLINE static void storeOne(char* p, F64x4 x) { _mm256_storeu_pd(reinterpret_cast<double*>(p), x); }
};

enum class Tail {
    ElementLoop,  // leftovers one by one through K::scalar
    PaddedBlock,  // leftovers in a local block padded with the first one
    ElementOnly,  // no blocks at all: every element through K::scalar
};

// The state of one call, handed to the report step and to overrides.
template <class K>
struct Call {
    using TS = typename K::TS;
    using TD = typename K::TD;
    const TS* src[K::NS];
    TD* dst[K::ND];
    VyrStatus status = vyrOk;
    void* context;
};

// Report step for element i whose step returned s: store the result(s),
// call the hook, read back (unless the family skips it), set the status.
template <class K>
VYR_INLINE void reportStep(Call<K>& c, VyrStatus s, int32_t i, typename K::TD* r1,
                           typename K::TD* r2 = nullptr) {
    c.dst[0][i] = *r1;
    if constexpr (K::ND == 2) c.dst[1][i] = *r2;
    void* d2 = K::ND == 2 ? static_cast<void*>(c.dst[K::ND - 1]) : static_cast<void*>(c.dst[0]);
    reportSpecialValue(s, i, c.src[0], c.src[0], c.dst[0], d2, c.context);
    if (K::readBack) {
        *r1 = c.dst[0][i];
        if constexpr (K::ND == 2) *r2 = c.dst[1][i];
    }
    c.status = s;
}

// Runs the family's per-element step on element (x[], r[]) and returns its status.
template <class K>
VYR_INLINE VyrStatus callSpecial(const typename K::TS* const* x, typename K::TD* const* r) {
    if constexpr (K::NS == 1 && K::ND == 1) return K::special(x[0], r[0]);
    else if constexpr (K::NS == 2 && K::ND == 1) return K::special(x[0], x[1], r[0]);
    else if constexpr (K::NS == 1 && K::ND == 2) return K::special(x[0], r[0], r[1]);
    else return K::special(x[0], x[1], r[0], r[1]);
}

template <class K>
struct FrameDefaults {
    static constexpr bool readBack = true;

    // A block with marked lanes: each marked lane in ascending order through
    // the per-element step, reported with its index over the whole call.
    template <class TS, class TD, int B>
    static void onMarked(Call<K>& c, uint32_t mask, int32_t start, TS (*in)[B], TD (*out)[B]) {
        for (int lane = 0; lane < B; ++lane) {
            if (!(mask >> lane & 1u)) continue;
            const TS* x[K::NS];
            TD* r[K::ND];
            for (int k = 0; k < K::NS; ++k) x[k] = &in[k][lane];
            for (int k = 0; k < K::ND; ++k) r[k] = &out[k][lane];
            VyrStatus s = callSpecial<K>(x, r);
            if (s != vyrOk) reportStep<K>(c, s, start + lane, r[0], r[K::ND - 1]);
        }
    }

    // The padded last block: the marked lanes that hold real elements go
    // through the per-element step and report with their own index.
    template <class TS, class TD, int B>
    static void onPaddedMarked(Call<K>& c, uint32_t mask, int32_t start, int32_t count,
                               TS (*in)[B], TD (*out)[B]) {
        uint32_t valid = count >= 32 ? ~0u : ((1u << count) - 1u);
        K::template onMarked<TS, TD, B>(c, mask & valid, start, in, out);
    }
};

namespace detail {

template <class K>
VYR_INLINE void elementTail(Call<K>& c, int32_t from, int32_t len) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    for (int32_t i = from; i < len; ++i) {
        TS x[K::NS];
        TD r[K::ND];
        for (int k = 0; k < K::NS; ++k) x[k] = c.src[k][i];
        if (K::scalar(x, r)) {
            const TS* xp[K::NS];
            TD* rp[K::ND];
            for (int k = 0; k < K::NS; ++k) xp[k] = &x[k];
            for (int k = 0; k < K::ND; ++k) rp[k] = &r[k];
            VyrStatus s = callSpecial<K>(xp, rp);
            if (s != vyrOk) reportStep<K>(c, s, i, &r[0], &r[K::ND - 1]);
        }
        for (int k = 0; k < K::ND; ++k) c.dst[k][i] = r[k];
    }
}

template <class K>
VYR_INLINE void fullBlocks(Call<K>& c, int32_t nblocks) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    static_assert(sizeof(typename K::VS) == B * sizeof(TS), "VS must hold one block");
    static_assert(sizeof(typename K::VD) == B * sizeof(TD), "VD must hold one block");
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * B;
        typename K::VS x[K::NS];
        typename K::VD r[K::ND];
        for (int k = 0; k < K::NS; ++k) x[k] = K::VS::load(c.src[k] + start);
        uint32_t mask = K::compute(x, r);
        if (__builtin_expect(mask == 0, 1)) {
            for (int k = 0; k < K::ND; ++k) r[k].store(c.dst[k] + start);
            continue;
        }
        alignas(32) TS in[K::NS][B];
        alignas(32) TD out[K::ND][B];
        for (int k = 0; k < K::NS; ++k) x[k].store(in[k]);
        for (int k = 0; k < K::ND; ++k) r[k].store(out[k]);
        K::template onMarked<TS, TD, B>(c, mask, start, in, out);
        for (int k = 0; k < K::ND; ++k) memcpy(c.dst[k] + start, out[k], sizeof out[k]);
    }
}

template <class K>
VYR_INLINE void paddedTail(Call<K>& c, int32_t from, int32_t len) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    const int32_t count = len - from;
    if (count <= 0) return;
    alignas(32) TS in[K::NS][B];
    alignas(32) TD out[K::ND][B];
    for (int k = 0; k < K::NS; ++k)
        for (int j = 0; j < B; ++j) in[k][j] = c.src[k][from + (j < count ? j : 0)];
    typename K::VS x[K::NS];
    typename K::VD r[K::ND];
    for (int k = 0; k < K::NS; ++k) x[k] = K::VS::load(in[k]);
    uint32_t mask = K::compute(x, r);
    for (int k = 0; k < K::ND; ++k) r[k].store(out[k]);
    if (mask != 0) K::template onPaddedMarked<TS, TD, B>(c, mask, from, count, in, out);
    for (int k = 0; k < K::ND; ++k)
        for (int32_t j = 0; j < count; ++j) c.dst[k][from + j] = out[k][j];
}

}  // namespace detail

// Runs the whole frame over `len` elements once the arrays are known.
// Checks have already passed.
template <class K>
VYR_INLINE VyrStatus runChecked(Call<K>& c, int32_t len) {
    typename K::Guard guard;
    (void)guard;
    if constexpr (K::tail == Tail::ElementOnly) {
        detail::elementTail<K>(c, 0, len);
    } else {
        const int32_t nblocks = len / K::B;
        detail::fullBlocks<K>(c, nblocks);
        if constexpr (K::tail == Tail::ElementLoop)
            detail::elementTail<K>(c, nblocks * K::B, len);
        else
            detail::paddedTail<K>(c, nblocks * K::B, len);
    }
    return c.status;
}

// Entry points by shape.
template <class K>
VyrStatus runUnary(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    return runChecked<K>(c, len);
}

template <class K>
VyrStatus runBinary(const typename K::TS* pSrc1, const typename K::TS* pSrc2,
                    typename K::TD* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc1, pSrc2, pDst)) return e;
    Call<K> c{{pSrc1, pSrc2}, {pDst}, vyrOk, ReportContext<K>::addr()};
    return runChecked<K>(c, len);
}

template <class K>
VyrStatus runTwoOut(const typename K::TS* pSrc, typename K::TD* pDst1, typename K::TD* pDst2,
                    int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst1, pDst2)) return e;
    Call<K> c{{pSrc}, {pDst1, pDst2}, vyrOk, ReportContext<K>::addr()};
    return runChecked<K>(c, len);
}

}  // namespace vyr

// Defines the implementation behind an exported name's slot.
#define VYR_IMPL(impl) extern "C" __attribute__((visibility("hidden"))) VyrStatus vyrImpl_##impl

#endif
