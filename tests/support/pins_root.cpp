#include "support/pins_root.h"

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

namespace vyrtest {
namespace pins {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

}  // namespace

float invSqrtVector32(int acc, float x) {
    const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    if (acc == 11) return y0;
    if (acc == 21) return (y0 * -0.5f) * ((x * y0) * y0 - 3.0f);
    // The estimate cut to 9 significant bits, so that y * y is exact.
    const float y = f32(bits(y0) & 0xFFFF8000u);
    const float t = x * (y * y) - 1.0f;
    const float P = ((-0.3125f * t + 0.375f) * t - 0.5f) * t;
    return P * y + y;
}

}  // namespace pins
}  // namespace vyrtest
