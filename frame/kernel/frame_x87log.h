// The extended-precision logarithm pipeline variant of the frame, for
// functions of doubles that transform each element into a positive w in
// the x87 extended format and take ln w there:
//
//   checks -> mode guard (x87 64-bit precision and rounding to nearest,
//   SSE target 0) -> the table and the x87 ln 2 -> chunks of up to 64 pairs:
//   the transform stage over the chunk, then the logarithm stage over it ->
//   an odd last element through the scalar path -> call status.
//
// A pair with a special element goes through the family's scalar path,
// element by element, during the transform stage; the path leaves the
// final double in the element's slot and all ones in its marker word, and
// reports through the report sequence below (store, reportRealign, read
// back, status).  The pipeline elements are stored by the logarithm stage,
// after the whole chunk has been transformed.
//
// A kernel K provides:
//
//   using Table; static const Table* tableAccessor();
//   static uint32_t marker(double x);              the marker word of x
//   static bool special(double x);                 the special test
//   static void transform(X87Call<K>&, double x0, double x1, long double& w0, long double& w1);
//   static double finish(X87Call<K>&, long double L, uint32_t marker);
//       the family's finishing step and the one rounding to double
//   static void scalar(X87Call<K>&, int32_t i, X87Slot* slot, uint32_t* marker);
//   static long double logOf(X87Call<K>&, long double w);   the extended logarithm
//   static void logOf2(X87Call<K>&, const long double* w0, const long double* w1, long double& L0, long double& L1);
//       the same for the two elements of a pair
//   static constexpr bool kQuadLog;
//   static void logOf4(X87Call<K>&, const X87PairRecord* r, double* dst);   (when kQuadLog)
//       the logarithms of two consecutive pipeline pairs, finished and
//       stored to dst[0..3], each element by the operations of logOf2 and
//       finish
#ifndef VYR_KERNEL_FRAME_X87LOG_H
#define VYR_KERNEL_FRAME_X87LOG_H

#include <stdint.h>
#include <string.h>

#include "kernel/frame_guarded.h"

namespace vyr {

// An element's slot: the extended w, or the scalar path's double in its
// first 8 bytes.
struct X87Slot {
    long double w;
    VYR_INLINE double result() const {
        double d;
        memcpy(&d, &w, 8);
        return d;
    }
    VYR_INLINE void setResult(double d) { memcpy(&w, &d, 8); }
};

struct X87PairRecord {
    X87Slot slot[2];
    uint32_t marker[2];
};

template <class K>
struct X87Call {
    const double* pSrc;
    double* pDst;
    VyrStatus status;
    const typename K::Table* table;
    long double ln2;
};

// The pipeline's report forwarder: the family's thunk with the same six
// arguments.
template <class K>
__attribute__((noinline)) int32_t reportRealign(int32_t status, int32_t index, const void* pSrc1,
                                                const void* pSrc2, void* pDst1, void* pDst2) {
    return reportThunk<K>(status, index, pSrc1, pSrc2, pDst1, pDst2);
}

// The report sequence of a scalar path for element i whose result is in
// its slot: store, report, read back, status.
template <class K>
VYR_INLINE void x87ReportSequence(X87Call<K>& c, VyrStatus s, int32_t i, X87Slot* slot) {
    c.pDst[i] = slot->result();
    (void)reportRealign<K>(s, i, c.pSrc, c.pSrc, c.pDst, c.pDst);
    slot->setResult(c.pDst[i]);
    c.status = s;
}

template <class K>
VyrStatus runX87LogPipeline(const double* pSrc, double* pDst, int32_t len) {
    if (VyrStatus e = checkArgs(len, pSrc, pDst)) return e;
    VyrFpModeGuard<0x0000, 0x0300> guard;
    (void)guard;
    X87Call<K> c{pSrc, pDst, vyrOk, K::tableAccessor(), 0.0L};
    c.ln2 = K::loadLn2();
    constexpr int32_t kChunk = 64;
    X87PairRecord buf[kChunk];
    const int32_t pairs = len / 2;
    for (int32_t p0 = 0; p0 < pairs; p0 += kChunk) {
        const int32_t n = pairs - p0 < kChunk ? pairs - p0 : kChunk;
        for (int32_t k = 0; k < n; ++k) {
            X87PairRecord& r = buf[k];
            const int32_t i = 2 * (p0 + k);
            const double x0 = pSrc[i], x1 = pSrc[i + 1];
            r.marker[0] = K::marker(x0);
            r.marker[1] = K::marker(x1);
            if (K::special(x0) || K::special(x1)) {
                K::scalar(c, i, &r.slot[0], &r.marker[0]);
                K::scalar(c, i + 1, &r.slot[1], &r.marker[1]);
            } else {
                K::transform(c, x0, x1, r.slot[0].w, r.slot[1].w);
            }
        }
        for (int32_t k = 0; k < n; ++k) {
            const X87PairRecord& r = buf[k];
            const int32_t i = 2 * (p0 + k);
            if constexpr (K::kQuadLog) {
                if (k + 1 < n && ((r.marker[1] | buf[k + 1].marker[1]) & 0x7FFFFFFFu) == 0) {
                    K::logOf4(c, &r, pDst + i);
                    ++k;
                    continue;
                }
            }
            if (r.marker[1] & 0x7FFFFFFFu) {
                pDst[i] = r.slot[0].result();
                pDst[i + 1] = r.slot[1].result();
            } else {
                long double L0, L1;
                K::logOf2(c, &r.slot[0].w, &r.slot[1].w, L0, L1);
                pDst[i] = K::finish(c, L0, r.marker[0]);
                pDst[i + 1] = K::finish(c, L1, r.marker[1]);
            }
        }
    }
    if (len & 1) {
        X87PairRecord r;
        K::scalar(c, len - 1, &r.slot[0], &r.marker[0]);
        pDst[len - 1] = r.slot[0].result();
    }
    return c.status;
}

}  // namespace vyr

#endif
