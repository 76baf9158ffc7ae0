// Partial overlap for the high-accuracy double complex products and
// quotients: a destination one element above or below a source must see
// the frame's order, one block of four after the other, each block read
// whole before its results are written.
#ifndef VYRTEST_CXARITH_BLOCKS_H
#define VYRTEST_CXARITH_BLOCKS_H

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "vyr_types.h"

namespace vyrtest {

using CxBinary64 = VyrStatus (*)(const Vyr64fc*, const Vyr64fc*, Vyr64fc*, int32_t);

// a and b of the same length n; the destination overlaps the first source
// (src = 0) or the second (src = 1), shifted by +1 or -1 elements.
inline void checkPartialOverlap(CxBinary64 fn, const char* name, const std::vector<Vyr64fc>& a,
                                const std::vector<Vyr64fc>& b) {
    const int32_t n = int32_t(a.size());
    for (int src = 0; src < 2; ++src)
        for (int shift : {1, -1}) {
            std::vector<Vyr64fc> buf(size_t(n) + 1), other = src ? a : b;
            std::copy((src ? b : a).begin(), (src ? b : a).end(), buf.begin() + (shift < 0 ? 1 : 0));
            std::vector<Vyr64fc> ref = buf;
            Vyr64fc* s = buf.data() + (shift < 0 ? 1 : 0);
            ASSERT_EQ(src ? fn(other.data(), s, s + shift, n) : fn(s, other.data(), s + shift, n), vyrOk);
            Vyr64fc* rs = ref.data() + (shift < 0 ? 1 : 0);
            for (int32_t i = 0; i < n; i += 4) {
                const int32_t m = std::min(4, n - i);
                ASSERT_EQ(src ? fn(other.data() + i, rs + i, rs + i + shift, m) : fn(rs + i, other.data() + i, rs + i + shift, m),
                          vyrOk);
            }
            for (size_t i = 0; i < buf.size(); ++i)
                ASSERT_EQ(memcmp(&buf[i], &ref[i], sizeof(Vyr64fc)), 0)
                    << name << " source " << src << " shift " << shift << " element " << i;
        }
}

}  // namespace vyrtest

#endif
