// Scalar models of the hyperbolic methods (see hyper_model.h).  Every
// operation is written out in the order of the method, each rounded on its
// own (this support library is built without contraction into FMA).
#include "support/hyper_model.h"

#include <gtest/gtest.h>
#include <math.h>
#include <mpfr.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace hypmodel {
namespace {

float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
uint32_t b32(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint64_t b64(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }

// d-polynomial of the A21 logarithm, times f: ln(1 + f).
float asinhLog1p(float f) {
    // d[0] is padding: d[k] multiplies f^k, with the final product by f supplying the last factor.
    const float d[9] = {0, f32(0x3F7FFFFD), f32(0xBEFFFC6F), f32(0x3EAA5BDF), f32(0xBE7AAE38),
                        f32(0x3E353C09), f32(0xBDDB04BE), f32(0x3D323945), f32(0xBC09035D)};
    float p = d[8];
    for (int k = 7; k >= 1; --k) p = p * f + d[k];
    return p * f;
}

}  // namespace

float asinh32A21(float x) {
    const uint32_t s = b32(x) & 0x80000000u;
    const uint32_t ab = b32(x) & 0x7FFFFFFFu;
    const float a = f32(ab);
    const float ln2 = f32(0x3F317218);
    const float b[7] = {0, f32(0xBE2AA775), f32(0x3D9913EF), f32(0xBD2F6A55), f32(0x3CC55BF8),
                        f32(0xBC249944), f32(0x3B073C0B)};
    float r;
    // Below this bound, just under 2^64, a * a cannot overflow. Both candidates are computed and
    // the last line chooses: w > 1 takes ln(a + sqrt(w + 1)), otherwise the odd polynomial.
    if (int32_t(ab) < 0x5F7FFFFF) {
        const float w = x * x;
        float sp = b[6];
        for (int k = 5; k >= 1; --k) sp = sp * w + b[k];
        const float small = (sp * w) * a + a;
        const float y = sqrtf(w + 1.0f) + a;
        // y >= 1, so the exponent difference cannot wrap, and y = 2^e (1 + f). For x = 3, y =
        // 6.16228 gives e = 2, f = 0.54057 and 0.43215 + 2 * 0.69315 = 1.81845.
        const uint32_t yb = b32(y);
        const float f = f32((yb & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
        const float e = float(((yb & 0x7F800000u) - 0x3F800000u) >> 23);
        const float lg = asinhLog1p(f) + e * ln2;
        r = int32_t(b32(w)) > 0x3F800000 ? lg : small;
    } else if (ab < 0x7F800000u) {
        // ln 2a from a itself
        const float f = f32((ab & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
        // The added 1 is the factor 2 in ln 2a: a = 2^64 has f = 0 and e1 = 65.
        const float e1 = float(((ab & 0x7F800000u) - 0x3F800000u) >> 23) + 1.0f;
        r = asinhLog1p(f) + e1 * ln2;
    } else {
        r = a;
    }
    return f32(b32(r) | s);
}

namespace {

// sinh (isSinh) or cosh by the A21 steps on an unflagged element.
float sinhCosh32A21(float x, bool isSinh) {
    const uint32_t s = b32(x) & 0x80000000u;
    const float a = f32(b32(x) & 0x7FFFFFFFu);
    const float shifter = f32(0x4B400000);
    // Adding 1.5 * 2^23 rounds a / ln 2 to an integer k held in the low bits of t. For a = 1,
    // 1.4427 becomes k = 1 and r is about 0.30685.
    const float t = a * f32(0x3FB8AA3B) + shifter;
    const float kf = t - shifter;
    const float r = (a - kf * f32(0x3F317200)) - kf * f32(0x35BFBE8E);
    // The shift leaves k alone in the exponent field, so P = 2^(k-1) and M = 2^(-k-1). In round to
    // nearest, unflagged elements keep k <= 126, where M's bits reach zero; a larger k would wrap
    // them.
    const uint32_t K = b32(t) << 23;
    const float P = f32(0x3F000000u + K), M = f32(0x3F000000u - K);
    // Q and D are cosh and sinh of k ln 2, S approximates sinh r and C cosh r - 1; the returns
    // apply the addition formulas with the largest term added last.
    const float Q = P + M, D = P - M, r2 = r * r;
    const float S = ((f32(0x3C091461) * r2 + f32(0x3E2AAA57)) * r2) * r + r;
    const float C = ((f32(0x3AB6A8A3) * r2 + f32(0x3D2AAA72)) * r2 + f32(0x3F000000)) * r2;
    if (isSinh) return f32(b32((Q * S + D * C) + D) | s);
    return (D * S + Q * C) + Q;
}

}  // namespace

float sinh32A21(float x) { return sinhCosh32A21(x, true); }
float cosh32A21(float x) { return sinhCosh32A21(x, false); }
// Infinities and NaNs compare above the bound, near 87.3365, so both screens flag them; the bound
// itself is flagged for cosh only.
bool sinh32A21Flagged(float x) { return int32_t(b32(x) & 0x7FFFFFFFu) > 0x42AEAC4E; }
bool cosh32A21Flagged(float x) { return int32_t(b32(x) & 0x7FFFFFFFu) >= 0x42AEAC4E; }

float tanh32A11(float x);

}  // namespace hypmodel

#include "hyperbolic/hyp_tables.h"

namespace hypmodel {

float tanh32A11(float x) {
    const uint32_t b = b32(x);
    const double a = double(f32(b & 0x7FFFFFFFu));
    const uint32_t s = b & 0x80000000u;
    const int32_t m = int32_t(b & 0x7FF80000u);
    if (m > 0x7F000000) {
        if ((b & 0x7FFFFFFFu) > 0x7F800000u) return x + x;
        return f32(s | 0x3F800000u);
    }
    // Sixteen pieces per binade. The clamps send magnitudes below about 0.0303 to row 0 and those
    // from 10 up to row 133; x = 1 gives 0x02880000 >> 19 = 81.
    int32_t d = m - 0x3CF80000;
    if (d < 0) d = 0;
    if (d > 0x04280000) d = 0x04280000;
    const double* c = vyr::hyptab::tanhCubicTable_32f_A11[d >> 19];
    const double p = ((c[3] * a + c[2]) * a + c[1]) * a + c[0];
    return f32(b32(float(p)) | s);
}

double tanh64(double x, bool compensated, const double (*T)[16]) {
    const uint64_t b = b64(x);
    const uint64_t s = b & 0x8000000000000000ull;
    const int32_t m = int32_t(uint32_t(b >> 32) & 0x7FFE0000u);
    if (m < 0x1FF00000 || m > 0x7FE00000) {
        const uint32_t e = uint32_t(b >> 52) & 0x7FFu;
        const double one = f64(s | 0x3FF0000000000000ull);
        if (e == 0x7FFu) return (b & 0x000FFFFFFFFFFFFFull) ? x + x : one;
        if (e == 0x7FEu) return one;
        const double onePlus = 1.0 + x;
        return x * onePlus;
    }
    // Eight pieces per binade, with row 59 serving magnitudes from 20 up; x = 1 gives 0x00320000
    // >> 17 = 25.
    int32_t d = m - 0x3FBE0000;
    if (d < 0) d = 0;
    if (d > 0x00760000) d = 0x00760000;
    const double* f = T[d >> 17];
    const double a = f64(b & 0x7FFFFFFFFFFFFFFFull);
    const double t = a + f[12];
    double y;
    if (!compensated) {
        double p = f[11];
        for (int n = 10; n >= 1; --n) p = p * t + f[n];
        y = p;
    } else {
        double q = f[11];
        for (int n = 10; n >= 3; --n) q = q * t + f[n];
        const double P = (q * t) * t;
        const double d1 = f[2], d0 = f[1], tlo = f[0];
        // Clearing the low 32 bits leaves at most 21 significant bits in d1h and th, so their
        // product is exact; cross gathers the rest of d1 * t.
        const double d1h = f64(b64(d1) & 0xFFFFFFFF00000000ull), d1l = d1 - d1h;
        const double th = f64(b64(t) & 0xFFFFFFFF00000000ull), tl = t - th;
        const double hh = d1h * th;
        const double cross = d1l * th + (d1h * tl + d1l * tl);
        const double S = hh + d0;
        // Recovers what rounding lost in S, in round to nearest, whichever of hh and d0 is larger;
        // regrouping the terms would destroy it.
        const double err = (d0 + (hh - S)) + (hh - (S + (hh - S)));
        y = S + (((cross + P) + tlo) + err);
    }
    return f64(b64(y) | s);
}

// ------------------------------------------------------------ Atanh A53
namespace {

using ext = long double;

// Record j stands for 1 + j/256: hi + lo is its logarithm and rho its reciprocal. hi is cut toward
// zero, so lo is never negative.
struct LogRecords {
    double hi[256], lo[256], rho[256];
    ext ln2;
    LogRecords() {
        mpfr_t l, t;
        mpfr_init2(l, 256);
        mpfr_init2(t, 256);
        for (int j = 0; j < 256; ++j) {
            mpfr_set_ui(l, 256 + j, MPFR_RNDN);
            mpfr_div_ui(l, l, 256, MPFR_RNDN);  // exact
            mpfr_log(l, l, MPFR_RNDN);
            hi[j] = mpfr_get_d(l, MPFR_RNDZ);
            mpfr_sub_d(t, l, hi[j], MPFR_RNDN);
            lo[j] = mpfr_get_d(t, MPFR_RNDN);
            rho[j] = 256.0 / (256 + j);  // one correctly rounded division
        }
        mpfr_t l2;
        mpfr_init2(l2, 64);
        mpfr_const_log2(l2, MPFR_RNDN);
        ln2 = mpfr_get_ld(l2, MPFR_RNDN);
        mpfr_clears(l, t, l2, (mpfr_ptr)nullptr);
    }
};
const LogRecords& records() {
    static const LogRecords r;
    return r;
}

// The extended logarithm of a positive finite w.
ext extLog(ext w) {
    const LogRecords& R = records();
    int e2;
    const ext half = frexpl(w, &e2);  // w = half 2^e2, 1/2 <= half < 1
    const ext m = half * 2.0L;        // 1 <= m < 2, exact
    const int e = e2 - 1;
    // m = (1 + j/256)(1 + r) up to rounding, with r below 1/256. For w = 3.00390625, m =
    // 1.501953125, j = 128 and r is about 1/768.
    const int j = int((m - 1.0L) * 256.0L);  // the first 8 fraction bits
    const ext mp = m - ext(j) / 256.0L;      // exact: those bits cleared
    const ext r = (mp - 1.0L) * ext(R.rho[j]);
    const ext B = (ext(e) * R.ln2 + ext(R.hi[j])) + ext(R.lo[j]);
    const ext c[7] = {0, 1.0L, ext(-0.4999999999999955), ext(0.33333333331983062), ext(-0.24999998524219055),
                      ext(0.19999270610222492), ext(-0.16500333306925632)};
    ext P = c[6];
    for (int k = 5; k >= 1; --k) P = c[k] + r * P;
    return r * P + B;
}

// The OR can only set the sign bit, so L must not be negative; the callers pass logarithms of w >
// 1.
double finish(ext L, uint32_t sign) {
    const double d = double(L * 0.5L);
    return f64(b64(d) | uint64_t(sign) << 32);
}

bool atanhSpecial(double x) {
    const int32_t h = int32_t(uint32_t(b64(x) >> 32) & 0x7FFFFFFFu);
    return h < 0x3F700000 || h > 0x3FEFFFFF;
}

double atanhScalar(double x) {
    const uint64_t b = b64(x);
    const uint32_t sign = uint32_t(b >> 32) & 0x80000000u;
    const uint32_t h = uint32_t(b >> 32) & 0x7FFFFFFFu;
    const ext a = f64(b & 0x7FFFFFFFFFFFFFFFull);
    if (h < 0x3F700000u) {
        const ext x2 = a * a;
        const ext y = a + (a * x2) * (ext(1.0 / 3) + x2 * (ext(1.0 / 5) + x2 * ext(1.0 / 7)));
        return f64(b64(double(y)) | uint64_t(sign) << 32);
    }
    if (h <= 0x3FEFFFFFu) {
        // w equals (1 + a) / (1 - a): a = 0.5 gives inv = -2 and w = 3. Going through the square
        // repeats the roundings of the pair path for two equal elements; 1 / am1 could differ.
        const ext am1 = a - 1.0L;
        const ext p = am1 * am1;
        const ext inv = (1.0L / p) * am1;
        return finish(extLog(-2.0L * inv - 1.0L), sign);
    }
    if (h == 0x3FF00000u && uint32_t(b) == 0) return f64(uint64_t(sign | 0x7FF00000u) << 32);
    return f64(uint64_t(sign | 0x7FFFFFFFu) << 32 | 0xFFFFFFFFu);
}

}  // namespace

std::vector<double> atanh64A53(const std::vector<double>& x) {
    std::vector<double> out(x.size());
    size_t i = 0;
    for (; i + 1 < x.size(); i += 2) {
        if (atanhSpecial(x[i]) || atanhSpecial(x[i + 1])) {
            out[i] = atanhScalar(x[i]);
            out[i + 1] = atanhScalar(x[i + 1]);
            continue;
        }
        const ext a0 = ext(fabs(x[i])) - 1.0L, a1 = ext(fabs(x[i + 1])) - 1.0L;
        // One division serves both elements, as inv * a1 is 1 / a0. The extra roundings can make a
        // result's last bits depend on its partner, so the pairing by index matters.
        const ext p = a0 * a1;
        const ext inv = 1.0L / p;
        const ext w0 = -2.0L * (inv * a1) - 1.0L;
        const ext w1 = -2.0L * (inv * a0) - 1.0L;
        out[i] = finish(extLog(w0), uint32_t(b64(x[i]) >> 32) & 0x80000000u);
        out[i + 1] = finish(extLog(w1), uint32_t(b64(x[i + 1]) >> 32) & 0x80000000u);
    }
    if (i < x.size()) out[i] = atanhScalar(x[i]);
    return out;
}

}  // namespace hypmodel

// ------------------------------------------------------------ watchdog
namespace hyptest {
namespace {

unsigned gSeconds = 0;

void onAlarm(int) {
    // write and _exit may be called from a signal handler, whatever the interrupted code was
    // doing. _exit ends the whole program, so later tests do not run.
    static const char msg[] = "\n*** test exceeded its time limit (a call did not return); failing\n";
    ssize_t n = write(2, msg, sizeof msg - 1);
    (void)n;
    _exit(3);
}

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { alarm(gSeconds); }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

}  // namespace

void installWatchdog(unsigned seconds) {
    // A nonzero limit marks the watchdog as installed, so a later call neither adds a second
    // listener nor changes the limit.
    if (gSeconds != 0) return;
    gSeconds = seconds;
    signal(SIGALRM, onAlarm);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
}

}  // namespace hyptest
