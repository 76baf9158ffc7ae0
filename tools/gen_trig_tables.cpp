// Generates trig/trig_tables.cpp: the bit tables of 4/pi, 1/pi and 2/pi
// used by the argument reductions, and the tables of sine and cosine at
// the points j*pi/32, j*pi/256 and j*2pi/256 used by the evaluations.
//
// Every entry is computed with MPFR at a working precision far above what
// any entry needs, then rounded once by its own rule.
//
//   gen_trig_tables > trig/trig_tables.cpp
#include <gmp.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

const mpfr_prec_t kBits = 4096;   // for the bit tables (about 1200 bits needed)
const mpfr_prec_t kAngle = 256;   // for the sine / cosine values

uint64_t bitsOf(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t bitsOf(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

// ---------------------------------------------------------------- bit tables

// floor(c * 2^shift) mod 2^width as an integer, c an MPFR constant.
void windowOf(mpz_t out, const mpfr_t c, long shift, unsigned width) {
    mpfr_t t;
    mpfr_init2(t, kBits);
    mpfr_mul_2si(t, c, shift, MPFR_RNDN);  // exact
    mpfr_get_z(out, t, MPFR_RNDD);
    mpz_fdiv_r_2exp(out, out, width);
    mpfr_clear(t);
}

// The limb of `width` bits at bit offset `lo` of z.
uint64_t field(const mpz_t z, unsigned lo, unsigned width) {
    mpz_t t;
    mpz_init(t);
    mpz_fdiv_q_2exp(t, z, lo);
    mpz_fdiv_r_2exp(t, t, width);
    uint64_t v = 0;
    for (int k = int(width) - 1; k >= 0; --k) v = (v << 1) | uint64_t(mpz_tstbit(t, unsigned(k)));
    mpz_clear(t);
    return v;
}

void emitFourOverPiChunks() {
    // Entry j (1..49) is the j-th group of 25 bits of 4/pi, counted from its
    // units bit, at its own weight times 2^200.
    mpfr_t c;
    mpfr_init2(c, kBits);
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 4, c, MPFR_RNDN);
    printf("// 4/pi in groups of 25 bits: entry j (1..49) is the j-th group\n"
           "// (floor(4/pi * 2^(25j-1)) mod 2^25) times 2^(201-25j); entries 0, 50 and\n"
           "// 51 are zero.  Each group has at most 25 significant bits, so its\n"
           "// product with a 26-bit head of the argument is exact.\n");
    printf("alignas(64) const double fourOverPiChunks[52] = {\n");
    mpz_t z;
    mpz_init(z);
    for (int j = 0; j < 52; ++j) {
        double v = 0.0;
        if (j >= 1 && j <= 49) {
            windowOf(z, c, 25 * j - 1, 25);
            mpfr_t t;
            mpfr_init2(t, 64);
            mpfr_set_z(t, z, MPFR_RNDN);
            mpfr_mul_2si(t, t, 201 - 25 * j, MPFR_RNDN);
            v = mpfr_get_d(t, MPFR_RNDN);  // exact: 25 bits, in range
            mpfr_clear(t);
        }
        printf("    %a,  // 0x%016llX\n", v, (unsigned long long)bitsOf(v));
    }
    printf("};\n\n");
    mpz_clear(z);
    mpfr_clear(c);
}

void emitOneOverPiBits() {
    mpfr_t c;
    mpfr_init2(c, kBits);
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 1, c, MPFR_RNDN);
    printf("// Entry e: floor(2^(e-884)/pi) mod 2^192, three 64-bit words, most\n"
           "// significant first.  For x = M*2^(e-1075), M*entry(e) mod 2^192 is the\n"
           "// fraction of x/(2pi) in units of 2^-192, short of the bits of 1/pi\n"
           "// below the window.\n");
    printf("alignas(64) const uint64_t oneOverPiBits_64f[2048][3] = {\n");
    mpz_t z;
    mpz_init(z);
    for (int e = 0; e < 2048; ++e) {
        windowOf(z, c, e - 884, 192);
        printf("    {0x%016llXull, 0x%016llXull, 0x%016llXull},\n",
               (unsigned long long)field(z, 128, 64), (unsigned long long)field(z, 64, 64),
               (unsigned long long)field(z, 0, 64));
    }
    printf("};\n\n");
    mpz_clear(z);
    mpfr_clear(c);
}

void emitTwoOverPiBits() {
    mpfr_t c;
    mpfr_init2(c, kBits);
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 2, c, MPFR_RNDN);
    printf("// Entry e: floor(2/pi * 2^(e-56)) mod 2^96, three 32-bit words, most\n"
           "// significant first.  For x = m*2^(e-150), m*entry(e) mod 2^96 is the\n"
           "// fraction of |x|/(2pi) in units of 2^-96, short of the bits below the\n"
           "// window.\n");
    printf("alignas(64) const uint32_t twoOverPiBits_32f[256][3] = {\n");
    mpz_t z;
    mpz_init(z);
    for (int e = 0; e < 256; ++e) {
        windowOf(z, c, e - 56, 96);
        printf("    {0x%08llXu, 0x%08llXu, 0x%08llXu},\n", (unsigned long long)field(z, 64, 32),
               (unsigned long long)field(z, 32, 32), (unsigned long long)field(z, 0, 32));
    }
    printf("};\n\n");
    mpz_clear(z);
    mpfr_clear(c);
}

// ---------------------------------------------------------------- angle tables

struct Angle {
    mpfr_t s, c;
    bool sinZero, cosZero;
    Angle() { mpfr_init2(s, kAngle); mpfr_init2(c, kAngle); }
    ~Angle() { mpfr_clear(s); mpfr_clear(c); }
};

// The angle j*pi/div (j and div small integers), with the exact zeros of
// sine and cosine marked (MPFR gives tiny nonzero values there).
void angle(Angle& a, long j, long div) {
    mpfr_t x;
    mpfr_init2(x, kAngle + 32);
    mpfr_const_pi(x, MPFR_RNDN);
    mpfr_mul_si(x, x, j, MPFR_RNDN);
    mpfr_div_si(x, x, div, MPFR_RNDN);
    mpfr_sin(a.s, x, MPFR_RNDN);
    mpfr_cos(a.c, x, MPFR_RNDN);
    long m = ((j % (2 * div)) + 2 * div) % (2 * div);  // j*pi/div mod 2pi in units of pi/div
    a.sinZero = (m == 0 || m == div);
    a.cosZero = (2 * m == div || 2 * m == 3 * div);
    if (a.sinZero) mpfr_set_zero(a.s, 1);
    if (a.cosZero) mpfr_set_zero(a.c, 1);
    if (m == 0) mpfr_set_si(a.c, 1, MPFR_RNDN);
    if (m == div) mpfr_set_si(a.c, -1, MPFR_RNDN);
    if (2 * m == div) mpfr_set_si(a.s, 1, MPFR_RNDN);
    if (2 * m == 3 * div) mpfr_set_si(a.s, -1, MPFR_RNDN);
    mpfr_clear(x);
}

// The signed power of two p nearest v in value: 0.75|p| <= |v| < 1.5|p|.
double pow2Linear(const mpfr_t v) {
    mpfr_t t;
    mpfr_init2(t, kAngle);
    mpfr_abs(t, v, MPFR_RNDN);
    mpfr_div_d(t, t, 0.75, MPFR_RNDN);
    long k = mpfr_get_exp(t) - 1;  // |v|/0.75 in [2^k, 2^(k+1))
    mpfr_clear(t);
    double p = 1.0;
    for (long i = 0; i < k; ++i) p *= 2.0;
    for (long i = 0; i > k; --i) p *= 0.5;
    return mpfr_sgn(v) < 0 ? -p : p;
}

// The signed power of two 2^k with 2^(k-1/2) <= |v| < 2^(k+1/2) (nearest in
// the logarithm); `halfRoot` marks |v| = sqrt(1/2) exactly, where k = 0.
float pow2Log(const mpfr_t v, bool halfRoot) {
    mpfr_t t;
    mpfr_init2(t, kAngle);
    mpfr_sqr(t, v, MPFR_RNDN);  // v^2 in [2^(2k-1), 2^(2k+1))
    long ex = mpfr_get_exp(t) - 1;  // v^2 in [2^ex, 2^(ex+1))
    mpfr_clear(t);
    long k = halfRoot ? 0 : (ex + 1) >> 1;  // 2k-1 <= ex <= 2k
    float p = 1.0f;
    for (long i = 0; i < k; ++i) p *= 2.0f;
    for (long i = 0; i > k; --i) p *= 0.5f;
    return mpfr_sgn(v) < 0 ? -p : p;
}

// (v - p) rounded to double, or to `prec` bits with the given mode.
double restOf(const mpfr_t v, double p, mpfr_prec_t prec, mpfr_rnd_t rnd) {
    mpfr_t t, r;
    mpfr_init2(t, kAngle);
    mpfr_init2(r, prec);
    mpfr_sub_d(t, v, p, MPFR_RNDN);
    mpfr_set(r, t, rnd);
    double d = mpfr_get_d(r, MPFR_RNDN);  // exact: prec <= 53
    mpfr_clear(t);
    mpfr_clear(r);
    return d;
}

void printRow4d(const double* f) {
    printf("    {%a, %a, %a, %a},\n", f[0], f[1], f[2], f[3]);
}
void printRow4f(const float* f) {
    printf("    {f32(0x%08X), f32(0x%08X), f32(0x%08X), f32(0x%08X)},\n", bitsOf(f[0]),
           bitsOf(f[1]), bitsOf(f[2]), bitsOf(f[3]));
}

// Sine and cosine at j*pi/32 as {cosRest, sinHi, sinLo, cosPow2}: the
// cosine split into a power of two and a rest, the sine into its double and
// the remainder at 24 bits.  The cosine zeros (j = 16, 48) carry -0 in
// cosPow2.  cosRest there is cos - cosPow2 = 0 - (-0) = +0 in the joint
// routines' table; the cosine's own table keeps -0 at j = 48
// (negZeroRest48).
void emitPiOver32(const char* name, bool negZeroRest48) {
    printf("alignas(64) const double %s[64][4] = {\n", name);
    for (int j = 0; j < 64; ++j) {
        Angle a;
        angle(a, j, 32);
        double f[4];
        if (a.cosZero) {
            f[3] = -0.0;
            f[0] = (j == 48 && negZeroRest48) ? -0.0 : 0.0;
        } else {
            f[3] = pow2Linear(a.c);
            f[0] = restOf(a.c, f[3], 53, MPFR_RNDN);
        }
        f[1] = a.sinZero ? 0.0 : mpfr_get_d(a.s, MPFR_RNDN);
        f[2] = a.sinZero ? 0.0 : restOf(a.s, f[1], 24, MPFR_RNDN);
        printRow4d(f);
    }
    printf("};\n\n");
}

// Sine and cosine at b = j*pi/256 + shift as {cosRest, cosPow2, sinHi,
// sinLo}; sinLo truncated toward zero at 24 bits; every zero is +0.
void emitPiOver256(const char* name, long shift) {
    printf("alignas(64) const double %s[512][4] = {\n", name);
    for (int j = 0; j < 512; ++j) {
        Angle a;
        angle(a, j + shift, 256);
        double f[4];
        if (a.cosZero) {
            f[0] = f[1] = 0.0;
        } else {
            f[1] = pow2Linear(a.c);
            f[0] = restOf(a.c, f[1], 53, MPFR_RNDN) + 0.0;
        }
        if (a.sinZero) {
            f[2] = f[3] = 0.0;
        } else {
            f[2] = mpfr_get_d(a.s, MPFR_RNDN);
            f[3] = restOf(a.s, f[2], 24, MPFR_RNDZ) + 0.0;
        }
        printRow4d(f);
    }
    printf("};\n\n");
}

// Sine and cosine at b = 2pi*j/256 + shift as {cosRest, sinHi, sinLo,
// cosPow2} in single precision, cosPow2 nearest in the logarithm.
void emitTwoPiOver256(const char* name, long shift) {
    printf("alignas(64) const float %s[256][4] = {\n", name);
    for (int j = 0; j < 256; ++j) {
        Angle a;
        angle(a, 2 * (j + shift), 256);
        long m = ((j + shift) % 256 + 256) % 256;
        bool halfRoot = (m % 64) == 32;
        float f[4];
        if (a.cosZero) {
            f[0] = f[3] = 0.0f;
        } else {
            f[3] = pow2Log(a.c, halfRoot);
            mpfr_t t;
            mpfr_init2(t, kAngle);
            mpfr_sub_d(t, a.c, double(f[3]), MPFR_RNDN);
            f[0] = mpfr_get_flt(t, MPFR_RNDN) + 0.0f;
            mpfr_clear(t);
        }
        if (a.sinZero) {
            f[1] = f[2] = 0.0f;
        } else {
            f[1] = mpfr_get_flt(a.s, MPFR_RNDN);
            mpfr_t t;
            mpfr_init2(t, kAngle);
            mpfr_sub_d(t, a.s, double(f[1]), MPFR_RNDN);
            f[2] = mpfr_get_flt(t, MPFR_RNDN) + 0.0f;
            mpfr_clear(t);
        }
        printRow4f(f);
    }
    printf("};\n\n");
}

}  // namespace

int main() {
    printf("// Generated by tools/gen_trig_tables.cpp with MPFR; do not edit by hand.\n"
           "#include \"trig/trig_tables.h\"\n\n"
           "namespace vyr {\n\n"
           "namespace {\n"
           "constexpr float f32(uint32_t b) { return __builtin_bit_cast(float, b); }\n"
           "}  // namespace\n\n");
    emitFourOverPiChunks();
    emitOneOverPiBits();
    emitTwoOverPiBits();

    printf("// sin and cos at j*pi/32, {cosRest, sinHi, sinLo, cosPow2}.\n");
    emitPiOver32("sinCosPiOver32Table_64f", false);
    printf("// The same values for the cosine element routine, with -0 in cosRest\n"
           "// at j = 48.\n");
    emitPiOver32("cosElemTable_64f", true);

    printf("// sin and cos at j*pi/256, {cosRest, cosPow2, sinHi, sinLo}.\n");
    emitPiOver256("sinCosPiOver256Table_64f", 0);
    printf("// The cosine's table: the same fields at j*pi/256 + pi/2, so that\n"
           "// evaluating a sine there gives cos(j*pi/256 + r).\n");
    emitPiOver256("cosAngleTable_64f", 128);

    printf("// sin and cos at 2pi*j/256, {cosRest, sinHi, sinLo, cosPow2}.\n");
    emitTwoPiOver256("sinCosTable_32f", 0);
    printf("// The cosine's table: the same fields at 2pi*j/256 + pi/2.\n");
    emitTwoPiOver256("cosAngleTable_32f", 64);

    printf("}  // namespace vyr\n");
    return 0;
}
