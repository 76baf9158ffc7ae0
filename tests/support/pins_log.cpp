/*
 * Evaluates log10 and ln(1 + x) in single precision by three recipes chosen by acc. For 11 and 21
 * the argument becomes 2^k m, and a polynomial in m - 1 is added to k times the logarithm of 2.
 * Any other acc takes the table path, where a rounded reciprocal estimate R picks a pair of slots
 * and leaves a small residual u for a short polynomial. The tables are filled on first use and
 * then only read. Regrouping a sum can change the last bits.
 */
#include "support/pins_log.h"

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "support/explog_model.h"

namespace vyrtest {
namespace pins {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

// The processor's single-precision reciprocal estimate.
float rcpEstimate(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

// Nearest integer, ties to even, whatever the MXCSR rounding mode.
float roundEven(float x) {
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(x), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// (hi, lo) slots by integer R for rLo <= R <= 2 rLo, rebuilt by their rule.
struct A24Table {
    // R is the index itself, and 2 * 128 = 256 is the largest one, hence 257 places; the
    // constructor writes no slot below rLo.
    float hi[257], lo[257];
    A24Table(bool ten, float rLo, uint32_t l2hi, uint32_t l2lo) {
        for (int R = int(rLo); R <= 2 * int(rLo); ++R)
            explog::a24Slot(ten, rLo, f32(l2hi), f32(l2lo), float(R), &hi[R], &lo[R]);
    }
};

const A24Table& log10Table() {
    static const A24Table t(true, 111.0f, 0x3E9A2100, 0xB64AF600);
    return t;
}
const A24Table& log1pTable() {
    static const A24Table t(false, 128.0f, 0x3F317200, 0x35BFBE00);
    return t;
}

// x = 2^k m with 2/3 <= m < 4/3, split at the pattern of 2/3.
void splitAtTwoThirds(float x, float* k, float* m) {
    // The subtraction wraps for x below 2/3, and the signed shift then gives a negative k: 0.5
    // leaves 0xFFD55555, so k = -1 and m = 1, while 8 leaves 0x01D55555, so k = 3 and m = 1.
    const uint32_t t = bits(x) - 0x3F2AAAABu;
    *k = float(int32_t(t) >> 23);
    *m = f32((t & 0x007FFFFFu) + 0x3F2AAAABu);
}

// 0 < |x| < 2^-25: 1 + x is taken as the pair (1, x), the pair rounding to
// nearest gives; rounded the caller's way, w - 1 would cancel against c and
// leave nothing of x (log1p(-1e-38) = -3.6e-15 rounding down).
void tinyPair(float x, float* w, float* c) {
    const float a = x < 0 ? -x : x;
    if (a < f32(0x33000000) && a > 0.0f) {
        *w = 1.0f;
        *c = x;
    }
}

}  // namespace

float log10Vector32(int acc, float x) {
    if (acc == 11) {
        float k, m;
        splitAtTwoThirds(x, &k, &m);
        const float f = m - 1.0f;
        float p = f32(0x3DCDC127);
        p = p * f + f32(0xBDF4ED71);
        p = p * f + f32(0x3E137DBE);
        p = p * f + f32(0xBE5E0922);
        p = p * f + f32(0x3EDE5CAE);
        p = p * f;
        return p + k * f32(0x3E9A209B);
    }
    const float L2hi = f32(0x3E9A2100), L2lo = f32(0xB64AF600);
    if (acc == 21) {
        float k, m;
        splitAtTwoThirds(x, &k, &m);
        const float f = m - 1.0f;
        const float f2 = f * f;
        const float A = f32(0x3D8063B4) * f + f32(0xBD890073);
        const float B = f32(0x3D775317) * f + f32(0xBD91FB27);
        const float C = f32(0x3DB20B96) * f + f32(0xBDDE6E20);
        const float D = f32(0x3E143CE5) * f + f32(0xBE5E5BC5);
        float t = (A * f2 + B) * f2 + C;
        t = t * f2 + D;
        t = t * f + f32(0x3EDE5BD9);
        return (t * f + k * L2lo) + k * L2hi;
    }
    const float K = f32(0x3EDE0000);
    const float mp = f32((bits(x) & 0x007FFFFFu) | 0x3B000000u);
    const float E = float(bits(x) >> 23);
    const float R = roundEven(rcpEstimate(mp) * K);
    // mhi keeps 16 significant bits and R is at most 222, so mhi * R is exact, and so is taking
    // the nearby K from it. E still holds the exponent bias, which the table slots have to make up
    // for.
    const float mhi = f32(bits(mp) & 0xFFFFFF00u);
    const float mlo = mp - mhi;
    const float u = (mhi * R - K) + mlo * R;
    const int r = int(R);
    const float A = E * L2hi + log10Table().hi[r];
    const float B = E * L2lo + log10Table().lo[r];
    const float s = A + u;
    // e is the part of u that rounding A + u loses; it joins the small terms, and s is added last.
    const float e = u - (s - A);
    const float P = ((f32(0x3FE35103) * u + f32(0xBF93D7E4)) * u + f32(0x3AD3D366)) * u;
    return ((B + e) + P) + s;
}

float log1pVector32(int acc, float x) {
    const float mx = x > 1.0f ? x : 1.0f, mn = x < 1.0f ? x : 1.0f;
    if (acc == 11 || acc == 21) {
        float w = mx + mn, c = (mx - w) + mn;
        tinyPair(x, &w, &c);
        float k, m;
        splitAtTwoThirds(w, &k, &m);
        const float sc = f32(0x3F800000u - (uint32_t(int32_t(k)) << 23));
        const float g = (m - 1.0f) + c * sc;
        static const uint32_t c11[] = {0x3E612933, 0xBE88E8FE, 0x3EAA7160, 0xBF000000};
        static const uint32_t c21[] = {0x3E0D84ED, 0xBE1AD9E3, 0x3E0FCB12, 0xBE28AD37,
                                       0x3E4CE190, 0xBE80058E, 0x3EAAAA94, 0xBF000000};
        const uint32_t* cs = acc == 11 ? c11 : c21;
        const int n = acc == 11 ? 4 : 8;
        float t = f32(cs[0]) * g + f32(cs[1]);
        for (int i = 2; i < n; ++i) t = t * g + f32(cs[i]);
        t = t * g;
        t = t * g;
        const float P = t + g;
        return k * f32(0x3F317218) + P;
    }
    float w = mx + mn;
    // With w cut to 16 bits its product with R (128 to 256) is exact, and c below picks up the
    // bits removed. Under 2^-12 in size, x leaves w so near 1 that R is 256 or 128, a power of
    // two, and w can stay whole.
    if (!(x < f32(0x39800000) && x > -f32(0x39800000))) w = f32(bits(w) & 0xFFFFFF00u);
    float c = (mx - w) + mn;
    tinyPair(x, &w, &c);
    const float mp = f32((bits(w) & 0x007FFFFFu) | 0x3B800000u);
    const float E = float(bits(w) >> 23);
    const float R = roundEven(rcpEstimate(mp));
    // sc is 2^-8 over the power of two in w, so sR * w is near 1: w = 1 gives R = 256, sc = 1/256
    // and a = 0.
    const float sc = f32(0x7B000000u - (bits(w) & 0x7F800000u));
    const float sR = sc * R;
    const float a = sR * w - 1.0f;
    const float b = sR * c;
    const float u = a + b;
    const float e = b - (u - a);
    const int r = int(R);
    const float A = E * f32(0x3F317200) + log1pTable().hi[r];
    const float B = E * f32(0x35BFBE00) + log1pTable().lo[r];
    const float Q = (f32(0x3EAAAB39) * u + f32(0xBF000036)) * (u * u);
    const float s = A + u;
    const float eS = u - (s - A);
    return ((B + eS) + (Q + e)) + s;
}

}  // namespace pins
}  // namespace vyrtest
