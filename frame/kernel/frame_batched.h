// A variant of the frame for families with one source (one or two outputs)
// whose per-element step, for some marked lanes, never reports and can run
// on several elements at once.
//
// The kernel provides, besides the members of frame.h:
//
//   static constexpr int BatchSize;                 elements per batch call
//   static bool deferrable(TS x);                   a marked lane whose step
//                                                   never reports
//   static void batch(const TS* x, TD* r1, [TD* r2,] int n);
//                                                   the step on x[0..n-1]
//                                                   (n <= BatchSize), each
//                                                   element getting the bits
//                                                   the step gives it alone
//   optionally BatchClasses and batchClasses(VS x, lanes, masks):
//                                                   the deferrable lanes split
//                                                   into groups that batch
//                                                   apart (lanes of a group
//                                                   take the same steps)
//
// Deferrable lanes are collected over the blocks of a call (their inputs
// copied, so the source may be the destination) and computed together when
// BatchSize of them (of one group) are pending, before any report and at
// the end of the blocks; their block result is overwritten then.  The other marked lanes
// take the family's onMarked as usual.  So at every report the destination
// holds what the plain frame would have put there, and the reports, status
// and results are the same.  A destination that overlaps the source without
// being the source runs the plain frame: there a later block reads what an
// earlier one wrote.
#ifndef VYR_KERNEL_FRAME_BATCHED_H
#define VYR_KERNEL_FRAME_BATCHED_H

#include "kernel/frame.h"

namespace vyr {

namespace detail {

// Kernels may sort their deferred lanes into BatchClasses groups (lanes of
// a group take the same steps, so a batch of one group does only those):
// batchClasses(x, lanes, masks) splits the lanes of a block.
template <class K, class = void>
struct ClassCount {
    static constexpr int value = 1;
};
template <class K>
struct ClassCount<K, decltype(void(K::BatchClasses))> {
    static constexpr int value = K::BatchClasses;
};

template <class K>
struct Pending {
    static constexpr int C = ClassCount<K>::value;
    // Room for a whole block beyond a full batch: a block's lanes are
    // appended without a branch per lane, and a full batch goes at once.
    struct Queue {
        typename K::TS x[K::BatchSize + K::B];
        int32_t index[K::BatchSize + K::B];
        int n = 0;
    };
    Queue q[C];
    typename K::TD r[K::ND][K::BatchSize];

    // The first m (<= BatchSize) elements of queue Q into their places.
    VYR_INLINE void run(Call<K>& c, Queue& Q, int m) {
        if constexpr (K::ND == 1) K::batch(Q.x, r[0], m);
        else K::batch(Q.x, r[0], r[1], m);
        for (int j = 0; j < K::ND; ++j)
            for (int k = 0; k < m; ++k) c.dst[j][Q.index[k]] = r[j][k];
        Q.n -= m;
        for (int k = 0; k < Q.n; ++k) Q.x[k] = Q.x[m + k], Q.index[k] = Q.index[m + k];
    }
    VYR_INLINE void flush(Call<K>& c) {
        for (int g = 0; g < C; ++g)
            while (q[g].n > 0) run(c, q[g], q[g].n < K::BatchSize ? q[g].n : K::BatchSize);
    }
    // Appends the lanes of `lanes` of a block at `start` to queue Q, in
    // ascending order; every lane's slot is written and only the chosen
    // are counted.
    template <int B>
    VYR_INLINE void appendTo(Call<K>& c, Queue& Q, const typename K::TS* in, int32_t start, uint32_t lanes) {
        _Pragma("GCC unroll 16") for (int lane = 0; lane < B; ++lane) {
            Q.x[Q.n] = in[lane];
            Q.index[Q.n] = start + lane;
            Q.n += int(lanes >> lane & 1u);
        }
        if (Q.n >= K::BatchSize) run(c, Q, K::BatchSize);
    }
    template <int B>
    VYR_INLINE void append(Call<K>& c, const typename K::VS& v, const typename K::TS* in, int32_t start,
                           uint32_t lanes) {
        if constexpr (C == 1) {
            appendTo<B>(c, q[0], in, start, lanes);
        } else {
            uint32_t masks[C];
            K::batchClasses(v, lanes, masks);
            if (__builtin_expect(masks[0] == lanes, 1)) return appendTo<B>(c, q[0], in, start, lanes);
            _Pragma("GCC unroll 8") for (int g = 0; g < C; ++g)
                if (masks[g] != 0) appendTo<B>(c, q[g], in, start, masks[g]);
        }
    }
};

template <class K>
VYR_INLINE void batchedBlocks(Call<K>& c, int32_t nblocks) {
    using TS = typename K::TS;
    using TD = typename K::TD;
    constexpr int B = K::B;
    static_assert(K::BatchSize >= B, "a batch holds a block");
    Pending<K> p;
    for (int32_t b = 0; b < nblocks; ++b) {
        const int32_t start = b * B;
        typename K::VS x = K::VS::load(c.src[0] + start);
        typename K::VD r[K::ND];
        uint32_t mask = K::compute(&x, r);
        if (__builtin_expect(mask == 0, 1)) {
            for (int j = 0; j < K::ND; ++j) r[j].store(c.dst[j] + start);
            continue;
        }
        alignas(32) TS in[1][B];
        x.store(in[0]);
        uint32_t deferred = 0;
        _Pragma("GCC unroll 16") for (int lane = 0; lane < B; ++lane)
            deferred |= uint32_t((mask >> lane & 1u) && K::deferrable(in[0][lane])) << lane;
        if (const uint32_t rest = mask & ~deferred) {
            alignas(32) TD out[K::ND][B];
            for (int j = 0; j < K::ND; ++j) r[j].store(out[j]);
            p.flush(c);  // earlier blocks final before a report
            K::template onMarked<TS, TD, B>(c, rest, start, in, out);
            for (int j = 0; j < K::ND; ++j) memcpy(c.dst[j] + start, out[j], sizeof out[j]);
        } else {
            for (int j = 0; j < K::ND; ++j) r[j].store(c.dst[j] + start);
        }
        p.template append<B>(c, x, in[0], start, deferred);
    }
    p.flush(c);
}

// Whether an output overlaps the source without being it.
template <class TS, class TD>
VYR_INLINE bool overlapsApart(const TS* s, const TD* d, int32_t len) {
    const char* a = reinterpret_cast<const char*>(s);
    const char* b = reinterpret_cast<const char*>(d);
    return a != b && a < b + size_t(len) * sizeof(TD) && b < a + size_t(len) * sizeof(TS);
}

template <class K>
VYR_INLINE VyrStatus runBatched(Call<K>& c, int32_t len) {
    typename K::Guard guard;
    (void)guard;
    const int32_t nblocks = len / K::B;
    batchedBlocks<K>(c, nblocks);
    elementTail<K>(c, nblocks * K::B, len);
    return c.status;
}

}  // namespace detail

template <class K>
VyrStatus runUnaryBatched(const typename K::TS* pSrc, typename K::TD* pDst, int32_t len) {
    static_assert(K::NS == 1 && K::ND == 1 && K::tail == Tail::ElementLoop, "unary, element-loop tail");
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    if (detail::overlapsApart(pSrc, pDst, len)) return runUnary<K>(pSrc, pDst, len);
    Call<K> c{{pSrc}, {pDst}, vyrOk, ReportContext<K>::addr()};
    return detail::runBatched<K>(c, len);
}

// Two outputs: besides overlapping the source, two outputs that overlap
// each other run the plain frame.
template <class K>
VyrStatus runTwoOutBatched(const typename K::TS* pSrc, typename K::TD* pDst1, typename K::TD* pDst2,
                           int32_t len) {
    static_assert(K::NS == 1 && K::ND == 2 && K::tail == Tail::ElementLoop, "two outputs, element-loop tail");
    if (VyrStatus e = checkArgs(len, pSrc, pDst1, pDst2)) return e;
    if (detail::overlapsApart(pSrc, pDst1, len) || detail::overlapsApart(pSrc, pDst2, len) ||
        detail::overlapsApart(pDst1, pDst2, len) || pDst1 == pDst2)
        return runTwoOut<K>(pSrc, pDst1, pDst2, len);
    Call<K> c{{pSrc}, {pDst1, pDst2}, vyrOk, ReportContext<K>::addr()};
    return detail::runBatched<K>(c, len);
}

}  // namespace vyr

#endif
