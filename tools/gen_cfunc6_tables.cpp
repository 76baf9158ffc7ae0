// Generates complex_func/cfunc_tables.cpp: the tables of the complex
// exponential, logarithm and CIS families.
//
//   cisTable_64fc:        sin and cos at m*pi/32 as {K, H, L, P} for the
//                         vector CIS of doubles (every zero +0);
//   sinCosPi32Table:      the same points as {C, SH, SL, D} for the scalar
//                         double sine-cosine (D and C keep signed zeros at
//                         the quarter turns);
//   expTable_32fc:        2^(j/128) as a single head and a relative tail;
//   expTable_64fc, sinCosTable_64fc: 2^(j/64) and sin, cos at j*pi/32 for the
//                         double-precision vector exponentials;
//   exp2Table256:         2^(j/256) as a 32-bit head and a double tail;
//   fourOverPiChunks80:   4/pi in 31-bit groups as extended values;
//   lnRecipTable, lnTable: breakpoints of the extended logarithm and their
//                         negated logarithms;
//   atanTable128:         angles at k/128 for the extended arctangent;
//   lnTable_32fc_A21/A24: the single-precision logarithm table at 64ths;
//   lnTable_64fc:         ln(1 + j/256) and 1/(1 + j/256) for doubles.
//
// Every value is computed with MPFR far above the precision it needs and
// rounded once by its own rule.
//
//   gen_cfunc6_tables > complex_func/cfunc_tables.cpp
#include <gmp.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

const mpfr_prec_t kWork = 256;

uint64_t bitsOf(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }

// The power of two nearest to |cos(m pi/32)| with its sign; zero at m = 16, 48.
double cosPow2(int m) {
    static const double mag[17] = {1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.25, 0.25, 0.125, 0};
    int a = m % 32;              // |cos| has period 32
    int d = a <= 16 ? a : 32 - a;
    double v = mag[d];
    bool neg = m > 16 && m < 48;
    return neg ? -v : v;
}

struct Rec { double c, sh, sl, d; };

// sin a = SH + SL (SL to 24 bits), cos a = D + C.
Rec record(int m) {
    mpfr_t a, s, c, t;
    mpfr_inits2(kWork, a, s, c, t, (mpfr_ptr)0);
    mpfr_const_pi(a, MPFR_RNDN);
    mpfr_mul_si(a, a, m, MPFR_RNDN);
    mpfr_div_si(a, a, 32, MPFR_RNDN);
    mpfr_sin_cos(s, c, a, MPFR_RNDN);
    Rec r;
    r.d = cosPow2(m);
    r.sh = mpfr_get_d(s, MPFR_RNDN);
    mpfr_sub_d(t, s, r.sh, MPFR_RNDN);
    mpfr_prec_round(t, 24, MPFR_RNDN);
    r.sl = mpfr_get_d(t, MPFR_RNDN);
    mpfr_sub_d(c, c, r.d, MPFR_RNDN);
    r.c = mpfr_get_d(c, MPFR_RNDN);
    mpfr_clears(a, s, c, t, (mpfr_ptr)0);
    // The quarter turns are exact: sin and cos are 0 or +-1 there.
    if (m % 16 == 0) {
        r.c = 0;
        r.sl = 0;
        r.sh = m == 16 ? 1.0 : m == 48 ? -1.0 : 0.0;
    }
    return r;
}

void emitDoubleRows(const char* decl, const char* comment, double (*rows)[4]) {
    printf("%s", comment);
    printf("%s = {\n", decl);
    for (int m = 0; m < 64; ++m) {
        printf("    {");
        for (int k = 0; k < 4; ++k)
            printf("f64c(0x%016llXull)%s", (unsigned long long)bitsOf(rows[m][k]), k < 3 ? ", " : "");
        printf("},  // %d\n", m);
    }
    printf("};\n\n");
}

// 2^(j/256) for j = -128..128 as {hi, lo}: hi to 32 significant bits,
// lo = 2^(j/256) - hi rounded to double.
void emitExp2Table256() {
    printf("// 2^(j/256), j = -128..128, as {hi (32 significant bits), lo = 2^(j/256) - hi}.\n");
    printf("alignas(16) const double exp2Table256[257][2] = {\n");
    mpfr_t v, h;
    mpfr_init2(v, kWork);
    mpfr_init2(h, 32);
    for (int j = -128; j <= 128; ++j) {
        mpfr_set_si(v, j, MPFR_RNDN);
        mpfr_div_ui(v, v, 256, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        mpfr_set(h, v, MPFR_RNDN);
        const double hi = mpfr_get_d(h, MPFR_RNDN);
        mpfr_sub_d(v, v, hi, MPFR_RNDN);
        const double lo = mpfr_get_d(v, MPFR_RNDN);
        printf("    {f64c(0x%016llXull), f64c(0x%016llXull)},  // %d\n", (unsigned long long)bitsOf(hi),
               (unsigned long long)bitsOf(lo), j);
    }
    printf("};\n\n");
    mpfr_clears(v, h, (mpfr_ptr)0);
}

// 4/pi in groups of 31 bits: entry k >= 1 is c(k) 2^(218 - 31k) with
// c(k) = floor(4/pi 2^(31k - 1)) mod 2^31; entry 0 is zero.
void emitFourOverPiChunks80() {
    const int n = 537;
    mpfr_t c, t;
    mpfr_init2(c, 31 * n + 256);
    mpfr_init2(t, 31 * n + 256);
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 4, c, MPFR_RNDN);
    mpz_t z, m;
    mpz_init(z);
    mpz_init(m);
    printf("// 4/pi in groups of 31 bits: entry k >= 1 is c(k)*2^(218 - 31k), c(k) the k-th\n"
           "// group of 31 bits of 4/pi counted from its units bit; entry 0 is zero.\n");
    printf("alignas(16) const long double fourOverPiChunks80[%d] = {\n    ext80::ld80(0x0000, 0x0000000000000000ull),  // 0\n", n);
    for (int k = 1; k < n; ++k) {
        mpfr_mul_2si(t, c, 31 * k - 1, MPFR_RNDN);
        mpfr_get_z(z, t, MPFR_RNDD);
        mpz_fdiv_r_2exp(m, z, 31);
        unsigned se = 0;
        unsigned long long sig = 0;
        if (mpz_sgn(m) != 0) {
            const size_t nb = mpz_sizeinbase(m, 2);  // value = m * 2^(218-31k)
            mpz_mul_2exp(z, m, 64 - nb);
            sig = (unsigned long long)mpz_get_ui(z);
            se = unsigned(16383 + (218 - 31 * k) + int(nb) - 1);
        }
        printf("    ext80::ld80(0x%04X, 0x%016llXull),  // %d\n", se, sig, k);
    }
    printf("};\n\n");
    mpz_clears(z, m, (mpz_ptr)0);
    mpfr_clears(c, t, (mpfr_ptr)0);
}

// 2^(j/128), j = 0..127, as {hi = rounded toward zero to single,
// lo = (2^(j/128) - hi)/hi rounded to nearest single}.
void emitExpTable32fc() {
    printf("// 2^(j/128) as {hi (toward zero, single), lo = (2^(j/128) - hi)/hi}.\n");
    printf("alignas(8) const float expTable_32fc[128][2] = {\n");
    mpfr_t v, t;
    mpfr_inits2(kWork, v, t, (mpfr_ptr)0);
    for (int j = 0; j < 128; ++j) {
        mpfr_set_si(v, j, MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        const float hi = mpfr_get_flt(v, MPFR_RNDZ);
        mpfr_sub_d(t, v, hi, MPFR_RNDN);
        mpfr_div_d(t, t, hi, MPFR_RNDN);
        const float lo = mpfr_get_flt(t, MPFR_RNDN);
        uint32_t hb, lb;
        memcpy(&hb, &hi, 4);
        memcpy(&lb, &lo, 4);
        printf("    {f32c(0x%08X), f32c(0x%08X)},  // %d\n", hb, lb, j);
    }
    printf("};\n\n");
    mpfr_clears(v, t, (mpfr_ptr)0);
}

// 2^(j/64), j = 0..63, as {hi, rel = (2^(j/64) - hi)/hi}, both nearest.
void emitExpTable64fc() {
    printf("// 2^(j/64) as {hi, rel = (2^(j/64) - hi)/hi}.\n");
    printf("alignas(16) const double expTable_64fc[64][2] = {\n");
    mpfr_t v, t;
    mpfr_inits2(kWork, v, t, (mpfr_ptr)0);
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(v, j, MPFR_RNDN);
        mpfr_div_ui(v, v, 64, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        const double hi = mpfr_get_d(v, MPFR_RNDN);
        mpfr_sub_d(t, v, hi, MPFR_RNDN);
        mpfr_div_d(t, t, hi, MPFR_RNDN);
        const double rel = j == 0 ? 0.0 : mpfr_get_d(t, MPFR_RNDN);
        printf("    {f64c(0x%016llXull), f64c(0x%016llXull)},  // %d\n", (unsigned long long)bitsOf(hi),
               (unsigned long long)bitsOf(rel), j);
    }
    printf("};\n\n");
    mpfr_clears(v, t, (mpfr_ptr)0);
}

// {A = cos t - D, B = sin t, C = sin t - B (24 bits), D = 2^k with
// 0.75 2^k <= |cos t| < 1.5 2^k and the sign of cos t}; the exact zeros with
// the signs the exponential's formulas rely on.
void emitSinCosTable64fc() {
    double rows[64][4];
    for (int m = 0; m < 64; ++m) {
        Rec r = record(m);  // D by the nearest-power rule: the same powers
        rows[m][0] = r.c + 0.0;
        rows[m][1] = r.sh;
        rows[m][2] = r.sl;
        rows[m][3] = r.d;
        if (m % 16 == 0) {
            rows[m][0] = 0.0;
            rows[m][2] = -0.0;
            if (m == 0 || m == 32) rows[m][1] = -0.0;
            if (m == 16 || m == 48) rows[m][3] = -0.0;
        }
    }
    emitDoubleRows("alignas(64) const double sinCosTable_64fc[64][4]",
                   "// t = j*pi/32: {A = cos t - D, B = sin t, C = sin t - B (24 bits), D = the\n"
                   "// power of two within [2/3, 4/3) of |cos t|, signed}; B is -0 at j = 0 and 32,\n"
                   "// C is -0 and A +0 at the quarter turns, D is -0 at the zeros of cos.\n",
                   rows);
}

// Breakpoints F[j] = round(2^20/(513 + 2j))/2^11 and -ln F[j] as {hi (40
// significant bits), lo}.
void emitLnTables() {
    float F[256];
    printf("// 1/(1 + (2j + 1)/512) to a multiple of 2^-11.\n");
    printf("alignas(16) const float lnRecipTable[256] = {\n");
    for (int j = 0; j < 256; ++j) {
        const long d = 513 + 2 * j;
        const long q = ((1L << 21) + d) / (2 * d);  // 2^20/d to nearest
        F[j] = float(q) / 2048.0f;
        uint32_t b;
        memcpy(&b, &F[j], 4);
        printf("    f32c(0x%08X),%s", b, j % 4 == 3 ? "\n" : "");
    }
    printf("};\n\n");
    printf("// -ln lnRecipTable[j] as {hi (40 significant bits), lo}.\n");
    printf("alignas(16) const double lnTable[256][2] = {\n");
    mpfr_t v, h;
    mpfr_init2(v, kWork);
    mpfr_init2(h, 40);
    for (int j = 0; j < 256; ++j) {
        mpfr_set_flt(v, F[j], MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        mpfr_set(h, v, MPFR_RNDN);
        const double hi = mpfr_get_d(h, MPFR_RNDN);
        mpfr_sub_d(v, v, hi, MPFR_RNDN);
        const double lo = mpfr_get_d(v, MPFR_RNDN);
        printf("    {f64c(0x%016llXull), f64c(0x%016llXull)},  // %d\n", (unsigned long long)bitsOf(hi),
               (unsigned long long)bitsOf(lo), j);
    }
    printf("};\n\n");
    mpfr_clears(v, h, (mpfr_ptr)0);
}

// Angles at the breakpoints k/128 of the octants: atan(k/128), pi/2 -
// atan((256 - k)/128), pi - atan((512 - k)/128), as {hi (32 bits), lo}.
void emitAtanTable128() {
    printf("// The angle of breakpoint k (k/128 in the first octant, mirrored beyond) as\n"
           "// {hi (32 significant bits), lo}.\n");
    printf("alignas(16) const double atanTable128[513][2] = {\n");
    mpfr_t v, p, h;
    mpfr_inits2(kWork, v, p, (mpfr_ptr)0);
    mpfr_init2(h, 32);
    for (int k = 0; k <= 512; ++k) {
        const int a = k <= 128 ? k : k <= 384 ? 256 - k : 512 - k;
        mpfr_set_si(v, a, MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        if (k > 128) {
            mpfr_const_pi(p, MPFR_RNDN);
            if (k <= 384) mpfr_div_ui(p, p, 2, MPFR_RNDN);
            mpfr_sub(v, p, v, MPFR_RNDN);
        }
        mpfr_set(h, v, MPFR_RNDN);
        const double hi = mpfr_get_d(h, MPFR_RNDN);
        mpfr_sub_d(v, v, hi, MPFR_RNDN);
        const double lo = mpfr_get_d(v, MPFR_RNDN);
        printf("    {f64c(0x%016llXull), f64c(0x%016llXull)},  // %d\n", (unsigned long long)bitsOf(hi),
               (unsigned long long)bitsOf(lo), k);
    }
    printf("};\n\n");
    mpfr_clears(v, p, h, (mpfr_ptr)0);
}

// The single-precision logarithm table at 64ths: {lnHi = -ln recip toward
// zero to a multiple of 2^-14, lnLo = the rest to nearest single, recip =
// round(16384/(64 + j))/256}.
void emitLnTable32fc(const char* name) {
    printf("// 1/(1 + j/64) to 8 bits (recip) and -ln recip as lnHi (multiple of 2^-14) + lnLo:\n"
           "// {lnHi, lnLo, recip}.\n");
    printf("alignas(16) const float %s[65][3] = {\n", name);
    mpfr_t v, t;
    mpfr_inits2(kWork, v, t, (mpfr_ptr)0);
    for (int j = 0; j <= 64; ++j) {
        const long q = (2 * 16384L + (64 + j)) / (2 * (64 + j));  // 16384/(64 + j) to nearest
        const float recip = float(q) / 256.0f;
        mpfr_set_flt(v, recip, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        mpfr_mul_2si(t, v, 14, MPFR_RNDN);
        mpfr_trunc(t, t);
        mpfr_mul_2si(t, t, -14, MPFR_RNDN);
        const float hi = mpfr_get_flt(t, MPFR_RNDN) + 0.0f;  // exact; +0 at j = 0
        mpfr_sub(v, v, t, MPFR_RNDN);
        const float lo = mpfr_get_flt(v, MPFR_RNDN);
        uint32_t a, b, c;
        memcpy(&a, &hi, 4);
        memcpy(&b, &lo, 4);
        memcpy(&c, &recip, 4);
        printf("    {f32c(0x%08X), f32c(0x%08X), f32c(0x%08X)},  // %d\n", a, b, c, j);
    }
    printf("};\n\n");
    mpfr_clears(v, t, (mpfr_ptr)0);
}

// {ln(1 + j/256), 1/(1 + j/256)}, j = 0..256, each correctly rounded.
void emitLnTable64fc() {
    printf("// {ln(1 + j/256), 1/(1 + j/256)}, j = 0..256.\n");
    printf("alignas(16) const double lnTable_64fc[257][2] = {\n");
    mpfr_t v, w;
    mpfr_inits2(kWork, v, w, (mpfr_ptr)0);
    for (int j = 0; j <= 256; ++j) {
        mpfr_set_si(v, 256 + j, MPFR_RNDN);
        mpfr_div_ui(v, v, 256, MPFR_RNDN);  // exact
        mpfr_log(w, v, MPFR_RNDN);
        const double a = mpfr_get_d(w, MPFR_RNDN);
        mpfr_ui_div(w, 1, v, MPFR_RNDN);
        const double b = mpfr_get_d(w, MPFR_RNDN);
        printf("    {f64c(0x%016llXull), f64c(0x%016llXull)},  // %d\n", (unsigned long long)bitsOf(a),
               (unsigned long long)bitsOf(b), j);
    }
    printf("};\n\n");
    mpfr_clears(v, w, (mpfr_ptr)0);
}

}  // namespace

int main() {
    printf("// Generated by tools/gen_cfunc6_tables.cpp; do not edit.\n"
           "#include \"complex_func/cfunc_tables.h\"\n#include \"complex_func/cplx_kernels.h\"\n#include \"complex_func/ext80.h\"\n\n"
           "namespace vyr {\n\nusing cfunc::f32c;\nusing cfunc::f64c;\n\n");

    double cis[64][4], sc[64][4];
    for (int m = 0; m < 64; ++m) {
        Rec r = record(m);
        // {K, H, L, P}: every zero +0.
        cis[m][0] = r.c + 0.0;
        cis[m][1] = r.sh + 0.0;
        cis[m][2] = r.sl + 0.0;
        cis[m][3] = r.d + 0.0;
        // {C, SH, SL, D}: D is -0 at the two zeros of the cosine, and C is
        // -0 at 3pi/2.
        sc[m][0] = m == 48 ? -0.0 : r.c + 0.0;
        sc[m][1] = r.sh + 0.0;
        sc[m][2] = r.sl + 0.0;
        sc[m][3] = (m == 16 || m == 48) ? -0.0 : r.d;
    }
    emitDoubleRows("alignas(64) const double cisTable_64fc[64][4]",
                   "// a = m*pi/32: {K = cos a - P, H = sin a, L = sin a - H (24 bits), P = the\n"
                   "// power of two nearest to |cos a| with its sign, 0 at the zeros of cos}.\n",
                   cis);
    emitDoubleRows("alignas(64) const double sinCosPi32Table[64][4]",
                   "// a = i*pi/32: {C = cos a - D, SH = sin a, SL = sin a - SH (24 bits), D = the\n"
                   "// power of two nearest to |cos a| with its sign, -0 at the zeros of cos}.\n",
                   sc);
    emitExp2Table256();
    emitExpTable32fc();
    emitExpTable64fc();
    emitSinCosTable64fc();
    emitFourOverPiChunks80();
    emitLnTables();
    emitAtanTable128();
    emitLnTable32fc("lnTable_32fc_A21");
    emitLnTable32fc("lnTable_32fc_A24");  // the 24-bit body's own copy
    emitLnTable64fc();
    printf("}  // namespace vyr\n");
    return 0;
}
