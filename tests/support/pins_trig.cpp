#include "support/pins_trig.h"

#include <stdint.h>
#include <string.h>
#include <immintrin.h>

#include "support/vyrtest.h"

namespace vyrtest {
namespace pins {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

}  // namespace

float cosFast32(int acc, float x) {
    // n = nearest integer to (x + pi/2)/pi by the 1.5 * 2^23 shifter; the
    // shifter's lowest bit is the parity of n, which becomes the sign of
    // sin r in cos x = (-1)^n sin r, x = (n - 1/2) pi + r.
    const float K = f32(0x4B400000);
    const float t = (x + f32(0x3FC90FDB)) * f32(0x3EA2F983) + K;
    const uint32_t sigma = bits(t) << 31;
    const float n = t - K;
    const float m = n - 0.5f;
    if (acc == 24) {
        const double xd = x, md = m;
        const double r = (xd - md * f64(0x400921FB54440000)) - md * f64(0x3D968C234C4C6629);
        const double z = r * r;
        double p = f64(0x3EC5DBDF0E4C7DEE) * z + f64(0xBF29F6FFEEA73463);
        p = p * z + f64(0x3F8110ED3804CA96);
        p = p * z + f64(0xBFC55554BC836587);
        p = p * z;
        const float q = float(p * r + r);
        return f32(bits(q) ^ sigma);
    }
    float r = (x - m * f32(0x40490000)) - m * f32(0x3A7DA000);
    if (acc == 11) {
        r = r - m * f32(0x34222169);
    } else {
        r = r - m * f32(0x34222000);
        r = r - m * f32(0x2CB4611A);
    }
    const float z = r * r;
    const float y = f32(bits(r) ^ sigma);
    if (acc == 11) return ((f32(0x3BFAE3C1) * z + f32(0xBE2A1DC5)) * z) * y + y;
    float p = f32(0x362EDEF8) * z + f32(0xB94FB7FF);
    p = p * z + f32(0x3C08876A);
    p = p * z + f32(0xBE2AAAA6);
    p = p * z;
    return p * y + y;
}

float tanBlock32A24(float x) {
    // Round to nearest, flush-to-zero off; the caller's denormals-are-zero
    // stays, and reads a subnormal input as a zero of its sign.
    MxcsrScope nearest(kDefaultMxcsr | (mxcsr() & 0x40u));
    // n = x * 2/pi rounded to single, then to the nearest integer (ties to
    // even); the remainder in double against the two-part pi/2.
    const float xq = x * f32(0x3F22F983);
    const int32_t n = _mm_cvtss_si32(_mm_set_ss(xq));
    const double nd = n, xd = x;
    const double r = (xd - nd * f64(0x3FF921FB54440000)) - nd * f64(0x3D868C234C4C6629);
    const double u = r * r;
    const double num = (f64(0xBFB8867706ED6612) * r) * u + r;
    const double den = (f64(0x3F83E66EA6AA37F2) * u + f64(0xBFDB76F5E7F08C11)) * u + 1.0;
    const bool odd = n & 1;
    const float q = float(odd ? den / num : num / den);
    return odd ? f32(bits(q) ^ 0x80000000u) : q;
}

}  // namespace pins
}  // namespace vyrtest
