// Generates the constant tables of the logarithm family:
//
//   explog/log_tables.h          declarations of every table below
//   explog/log_tables_ln.cpp     Ln: the reciprocal tables of the double
//                                kernels and the special-element tables
//   explog/log_tables_log10.cpp  Log10: the reciprocal tables and the
//                                special-element tables
//   explog/log_tables_log1p.cpp  Log1p: the reciprocal tables and the
//                                special-element tables
//
// Each implementation reads a table of its own.  Tables that hold the same
// values under different names (the natural-log special table of Ln and of
// Log1p, the 513-entry ln(R'/R) table of the double Ln and Log1p, the split
// pairs of the double Ln and Log1p) are produced by one routine here and
// written once per owner.
//
// Every value comes from MPFR at kWork bits and is rounded once to its
// format; the leading parts of split pairs sit on a fixed grid so that the
// kernels can add them to multiples of the ln 2 (log10 2) leading part
// without rounding.  The generator checks each exact step it relies on.
//
//   gen_log_tables OUT_DIR
#include <mpfr.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t kWork = 320;

struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t p = kWork) { mpfr_init2(v, p); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }

[[noreturn]] void fail(const char* what, double v) {
    fprintf(stderr, "gen_log_tables: %s (%a)\n", what, v);
    exit(1);
}

// ---------------------------------------------------------------- values
enum class Base { E, Ten };

// log(num/den) in the base, to kWork bits.
void logRatio(mpfr_t r, Base base, double num, double den) {
    Mp q;
    mpfr_set_d(q.v, num, MPFR_RNDN);
    mpfr_div_d(q.v, q.v, den, MPFR_RNDN);  // num/den to kWork bits
    if (base == Base::E) mpfr_log(r, q.v, MPFR_RNDN);
    else mpfr_log10(r, q.v, MPFR_RNDN);
}

double roundDouble(const mpfr_t x) { return mpfr_get_d(x, MPFR_RNDN); }
float roundSingle(const mpfr_t x) { return mpfr_get_flt(x, MPFR_RNDN); }

// x rounded to the nearest multiple of 2^-g (ties to even), as a double;
// fails if that multiple is not a double.
double roundToGrid(const mpfr_t x, int g) {
    Mp s;
    mpfr_mul_2si(s.v, x, g, MPFR_RNDN);
    mpfr_rint(s.v, s.v, MPFR_RNDN);
    mpfr_div_2si(s.v, s.v, g, MPFR_RNDN);
    double d = mpfr_get_d(s.v, MPFR_RNDN);
    if (mpfr_cmp_d(s.v, d) != 0) fail("grid value is not a double", d);
    return d;
}

// (x - h) rounded once to double.
double remainderDouble(const mpfr_t x, double h) {
    Mp t;
    mpfr_sub_d(t.v, x, h, MPFR_RNDN);
    return roundDouble(t.v);
}

// a * b + c, checked exact in double.
double exactMulAdd(double a, double b, double c) {
    Mp t(2 * kWork);
    mpfr_set_d(t.v, a, MPFR_RNDN);
    mpfr_mul_d(t.v, t.v, b, MPFR_RNDN);
    mpfr_add_d(t.v, t.v, c, MPFR_RNDN);
    double d = mpfr_get_d(t.v, MPFR_RNDN);
    if (mpfr_cmp_d(t.v, d) != 0) fail("product sum is not exact", d);
    return d;
}
float exactMulAddSingle(float a, float b, float c) {
    Mp t(2 * kWork);
    mpfr_set_d(t.v, a, MPFR_RNDN);
    mpfr_mul_d(t.v, t.v, b, MPFR_RNDN);
    mpfr_add_d(t.v, t.v, c, MPFR_RNDN);
    float f = mpfr_get_flt(t.v, MPFR_RNDN);
    if (mpfr_cmp_d(t.v, f) != 0) fail("single product sum is not exact", f);
    return f;
}

// (a - n * b) rounded once to double, where a is the rounded remainder of
// the leading part and n * b the trailing part of the bias.
double minusBiasDouble(double a, double n, double b) {
    Mp t(2 * kWork);
    mpfr_set_d(t.v, n, MPFR_RNDN);
    mpfr_mul_d(t.v, t.v, b, MPFR_RNDN);
    double nb = mpfr_get_d(t.v, MPFR_RNDN);
    if (mpfr_cmp_d(t.v, nb) != 0) fail("bias trailing product is not exact", nb);
    mpfr_d_sub(t.v, a, t.v, MPFR_RNDN);
    return mpfr_get_d(t.v, MPFR_RNDN);
}
float minusBiasSingle(float a, float n, float b) {
    Mp t(2 * kWork);
    mpfr_set_d(t.v, n, MPFR_RNDN);
    mpfr_mul_d(t.v, t.v, b, MPFR_RNDN);
    float nb = mpfr_get_flt(t.v, MPFR_RNDN);
    if (mpfr_cmp_d(t.v, nb) != 0) fail("single bias trailing product is not exact", nb);
    mpfr_d_sub(t.v, a, t.v, MPFR_RNDN);
    return mpfr_get_flt(t.v, MPFR_RNDN);
}

struct Special {
    double r, hi, lo;
};
struct Pair64 {
    double hi, lo;
};
struct Pair32 {
    float hi, lo;
};

// The 65-entry table of the natural-log special-element routines (Ln and
// Log1p): r_j = round(2^17/(64 + j)) / 2^11, hi_j + lo_j = -ln(r_j).  The
// leading part lies on the 2^-37 grid (within 2^-38 of the value, a multiple
// of 2^-42); for r = 1/2 it is the routine's own split of ln 2, rounded to
// the 2^-42 grid, so that the last entry is exactly (LN2_HI, LN2_LO).
std::vector<Special> lnSpecialValues() {
    std::vector<Special> t;
    for (int j = 0; j <= 64; ++j) {
        long c = (2 * 131072L + (64 + j)) / (2 * (64 + j));  // nearest; no ties occur
        Special e;
        e.r = double(c) / 2048.0;
        Mp v;
        logRatio(v.v, Base::E, 2048.0, double(c));
        e.hi = roundToGrid(v.v, c == 1024 ? 42 : 37);
        e.lo = remainderDouble(v.v, e.hi);
        t.push_back(e);
    }
    return t;
}

// The 65-entry table of the decimal-log special-element routines:
// r_j = (111/256) c_j / 128 with c_j = round(8192/(64 + j)),
// hi_j + lo_j = log10(128/c_j).  Leading parts on the 2^-38 grid (within
// 2^-39 of the value); for c = 64 the routine's split of log10 2 on the
// 2^-42 grid.
std::vector<Special> log10SpecialValues() {
    std::vector<Special> t;
    for (int j = 0; j <= 64; ++j) {
        long c = (2 * 8192L + (64 + j)) / (2 * (64 + j));
        Special e;
        e.r = 111.0 * double(c) / 32768.0;  // exact
        Mp v;
        logRatio(v.v, Base::Ten, 128.0, double(c));
        e.hi = roundToGrid(v.v, c == 64 ? 42 : 38);
        e.lo = remainderDouble(v.v, e.hi);
        t.push_back(e);
    }
    return t;
}

// 513 doubles for R = 512 .. 1024: log(512/R) for R up to 724 and
// log(1024/R) above, rounded to nearest.
std::vector<double> recipLogValues(Base base) {
    std::vector<double> t;
    for (int R = 512; R <= 1024; ++R) {
        Mp v;
        logRatio(v.v, base, R <= 724 ? 512.0 : 1024.0, double(R));
        t.push_back(roundDouble(v.v));
    }
    return t;
}

// 513 pairs for R = 512 .. 1024: hi + lo = ln(1024/R) - 1023 ln 2, with
// h0 = ln(1024/R) on the 2^-40 grid, l0 its remainder, and for R = 512
// (h0, l0) = (L2HI, L2LO), the kernel's own split of ln 2:
//   hi = h0 - 1023 L2HI (exact), lo = l0 - 1023 L2LO (rounded once).
std::vector<Pair64> lnPairValues() {
    const double l2hi = f64(0x3FE62E42FEFA0000);  // 0.6931471805582987
    const double l2lo = f64(0x3D7CF79ABC9E0000);  // 1.6465949582866463e-12
    std::vector<Pair64> t;
    for (int R = 512; R <= 1024; ++R) {
        double h0, l0;
        if (R == 512) {
            h0 = l2hi;
            l0 = l2lo;
        } else {
            Mp v;
            logRatio(v.v, Base::E, 1024.0, double(R));
            h0 = roundToGrid(v.v, 40);
            l0 = remainderDouble(v.v, h0);
        }
        t.push_back({exactMulAdd(-1023.0, l2hi, h0), minusBiasDouble(l0, 1023.0, l2lo)});
    }
    return t;
}

// Slots of the double Log10 A53 kernel for R = 222 .. 444 in the layout of
// the bit pattern of R shifted right by 40: one slot per half unit below
// 256, one per unit from 256 up.  hi + lo = log10(444/R) - 1023 log10 2,
// h0 on the 2^-40 grid; for R = 222, (L2HI, L2LO) of the kernel.
std::vector<std::pair<double, Pair64>> log10PairValues() {
    const double l2hi = f64(0x3FD34413509F0000);  // 0.30102999566224753
    const double l2lo = f64(0x3D7E7FBCC47C0000);  // 1.7336659603714182e-12
    std::vector<std::pair<double, Pair64>> t;
    for (double R = 222.0; R <= 444.0; R += R < 256.0 ? 0.5 : 1.0) {
        double h0, l0;
        if (R == 222.0) {
            h0 = l2hi;
            l0 = l2lo;
        } else {
            Mp v;
            logRatio(v.v, Base::Ten, 444.0, R);
            h0 = roundToGrid(v.v, 40);
            l0 = remainderDouble(v.v, h0);
        }
        t.push_back({R, {exactMulAdd(-1023.0, l2hi, h0), minusBiasDouble(l0, 1023.0, l2lo)}});
    }
    return t;
}

// (x - h - n * b) rounded once to single: the remainder of the leading part
// is kept exact (x to kWork bits) until the trailing bias is taken off.
float remainderMinusBiasSingle(const mpfr_t x, double h, float n, float b) {
    Mp t(2 * kWork), nb(2 * kWork);
    mpfr_set_d(nb.v, n, MPFR_RNDN);
    mpfr_mul_d(nb.v, nb.v, b, MPFR_RNDN);  // exact at this precision
    mpfr_sub_d(t.v, x, h, MPFR_RNDN);      // exact: h is near x
    mpfr_sub(t.v, t.v, nb.v, MPFR_RNDN);   // exact at this precision
    return mpfr_get_flt(t.v, MPFR_RNDN);
}

// Slots of a single-precision A24 kernel for the integer-valued singles R
// from rLo to 2 rLo in the layout of bits(R) >> 13: one slot per half unit
// below 128, one per unit from 128 up.  hi + lo = log(2 rLo / R) - 127 L2,
// h0 on the 2^-14 grid; lo = l0 - 127 L2LO rounded once to single, with
// l0 = log(2 rLo / R) - h0 exact; for R = rLo, (h0, l0) = (L2HI, L2LO) of
// the kernel.
std::vector<std::pair<float, Pair32>> singlePairValues(Base base, float rLo, float l2hi, float l2lo) {
    std::vector<std::pair<float, Pair32>> t;
    for (float R = rLo; R <= 2 * rLo; R += R < 128.0f ? 0.5f : 1.0f) {
        float h0, lo;
        if (R == rLo) {
            h0 = l2hi;
            lo = minusBiasSingle(l2lo, 127.0f, l2lo);
        } else {
            Mp v;
            logRatio(v.v, base, 2.0 * rLo, R);
            double h = roundToGrid(v.v, 14);
            h0 = float(h);
            if (double(h0) != h) fail("single leading part", h);
            lo = remainderMinusBiasSingle(v.v, h, 127.0f, l2lo);
        }
        t.push_back({R, {exactMulAddSingle(-127.0f, l2hi, h0), lo}});
    }
    return t;
}

// ---------------------------------------------------------------- output
std::string hexDouble(double d) {
    char buf[64];
    if (d == 0) return signbit(d) ? "-0.0" : "0.0";
    snprintf(buf, sizeof buf, "%a", d);
    return buf;
}
std::string hexFloat(float f) {
    char buf[64];
    if (f == 0) return signbit(f) ? "-0.0f" : "0.0f";
    snprintf(buf, sizeof buf, "%af", double(f));
    return buf;
}

FILE* open(const std::string& dir, const char* name) {
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    if (!f) {
        perror(path.c_str());
        exit(1);
    }
    return f;
}

void banner(FILE* f, const char* what) {
    fprintf(f, "// Generated by tools/gen_log_tables.cpp (MPFR); do not edit.\n// %s\n", what);
}

void emitSpecial(FILE* f, const char* name, const std::vector<Special>& t) {
    fprintf(f, "\nalignas(64) const SpecialEntry %s[65] = {\n", name);
    for (size_t j = 0; j < t.size(); ++j)
        fprintf(f, "    {%s, %s, %s},  // %zu\n", hexDouble(t[j].r).c_str(), hexDouble(t[j].hi).c_str(),
                hexDouble(t[j].lo).c_str(), j);
    fprintf(f, "};\n");
}

void emitDoubles(FILE* f, const char* name, const std::vector<double>& t, int first) {
    fprintf(f, "\nalignas(64) const double %s[%zu] = {\n", name, t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (i % 4 == 0) fprintf(f, "    ");
        fprintf(f, "%s,", hexDouble(t[i]).c_str());
        if (i % 4 == 3 || i + 1 == t.size()) fprintf(f, "  // %d\n", int(i) / 4 * 4 + first);
        else fprintf(f, " ");
    }
    fprintf(f, "};\n");
}

void emitPairs64(FILE* f, const char* name, const std::vector<std::pair<double, Pair64>>& t) {
    fprintf(f, "\nalignas(64) const Pair64 %s[%zu] = {\n", name, t.size());
    for (const auto& e : t)
        fprintf(f, "    {%s, %s},  // R = %g\n", hexDouble(e.second.hi).c_str(), hexDouble(e.second.lo).c_str(),
                e.first);
    fprintf(f, "};\n");
}

void emitPairs32(FILE* f, const char* name, const std::vector<std::pair<float, Pair32>>& t) {
    fprintf(f, "\nalignas(64) const Pair32 %s[%zu] = {\n", name, t.size());
    for (const auto& e : t)
        fprintf(f, "    {%s, %s},  // R = %g\n", hexFloat(e.second.hi).c_str(), hexFloat(e.second.lo).c_str(),
                double(e.first));
    fprintf(f, "};\n");
}

const char* const kVariants[6] = {"32f_A11", "32f_A21", "32f_A24", "64f_A26", "64f_A50", "64f_A53"};

void emitHeader(const std::string& dir) {
    FILE* f = open(dir, "log_tables.h");
    banner(f, "Declarations of the logarithm family's tables.");
    fprintf(f,
            "#ifndef VYR_EXPLOG_LOG_TABLES_H\n#define VYR_EXPLOG_LOG_TABLES_H\n\n"
            "namespace vyr::logtab {\n\n"
            "// One entry of a special-element table: r_j, then hi_j + lo_j, the\n"
            "// logarithm of 1/r_j (natural) or of 0.43359375/r_j (decimal).\n"
            "struct SpecialEntry {\n    double r, hi, lo;\n};\n"
            "// A logarithm in two parts, leading part first.\n"
            "struct Pair64 {\n    double hi, lo;\n};\n"
            "struct Pair32 {\n    float hi, lo;\n};\n\n");
    fprintf(f, "// Natural-log special-element tables, one per implementation.\n");
    for (const char* v : kVariants) fprintf(f, "extern const SpecialEntry lnSpecialTable_%s[65];\n", v);
    fprintf(f, "extern const SpecialEntry log1pSpecialTable_32f_A11[65];\n"
               "extern const SpecialEntry log1pSpecialTable_32f_A21[65];\n"
               "extern const SpecialEntry log1pSpecialTable_32f_A24[65];\n"
               "extern const SpecialEntry log1pSpecialTable_64f_A26[65];\n"
               "extern const SpecialEntry log1pSpecialTable_64f_A50[65];\n"
               "extern const SpecialEntry log1pSpecialTable_64f_A53[65];\n");
    fprintf(f, "// Decimal-log special-element tables, one per implementation.\n");
    for (const char* v : kVariants) fprintf(f, "extern const SpecialEntry log10SpecialTable_%s[65];\n", v);
    fprintf(f,
            "\n// ln(512/R) (R <= 724) or ln(1024/R) (R > 724), R = 512 .. 1024.\n"
            "extern const double lnRecipLogTable_64f_A26[513];\n"
            "extern const double lnRecipLogTable_64f_A50[513];\n"
            "extern const double log1pTable_64f_A26[513];\n"
            "extern const double log1pTable_64f_A50[513];\n"
            "// ln(1024/R) - 1023 ln 2 in two parts, R = 512 .. 1024.\n"
            "extern const Pair64 lnRecipLogPairs_64f[513];\n"
            "extern const Pair64 log1pTable_64f_A53[513];\n"
            "// log10(512/R) (R <= 724) or log10(1024/R) (R > 724), R = 512 .. 1024.\n"
            "extern const double log10Table_64f_A26[513];\n"
            "extern const double log10Table_64f_A50[513];\n"
            "// log10(444/R) - 1023 log10 2 in two parts, slots at bits(R) >> 40,\n"
            "// R = 222 .. 444.\n"
            "extern const Pair64 log10Table_64f_A53[257];\n"
            "// log10(222/R) - 127 log10 2 in two parts, slots at bits(R) >> 13,\n"
            "// R = 111 .. 222.\n"
            "extern const Pair32 log10Table_32f_A24[129];\n"
            "// ln(256/R) - 127 ln 2 in two parts, slots at bits(R) >> 13,\n"
            "// R = 128 .. 256.\n"
            "extern const Pair32 log1pTable_32f_A24[129];\n\n"
            "}  // namespace vyr::logtab\n\n#endif\n");
    fclose(f);
}

FILE* openSource(const std::string& dir, const char* name, const char* what) {
    FILE* f = open(dir, name);
    banner(f, what);
    fprintf(f, "#include \"explog/log_tables.h\"\n\nnamespace vyr::logtab {\n");
    return f;
}
void closeSource(FILE* f) {
    fprintf(f, "\n}  // namespace vyr::logtab\n");
    fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    emitHeader(dir);

    const std::vector<Special> lnSpecial = lnSpecialValues();
    const std::vector<double> lnRecip = recipLogValues(Base::E);
    const std::vector<Pair64> lnPairsFlat = lnPairValues();
    std::vector<std::pair<double, Pair64>> lnPairs;
    for (int R = 512; R <= 1024; ++R) lnPairs.push_back({double(R), lnPairsFlat[size_t(R - 512)]});

    FILE* f = openSource(dir, "log_tables_ln.cpp", "Tables of the natural logarithm.");
    for (const char* v : kVariants) emitSpecial(f, ("lnSpecialTable_" + std::string(v)).c_str(), lnSpecial);
    emitDoubles(f, "lnRecipLogTable_64f_A26", lnRecip, 512);
    emitDoubles(f, "lnRecipLogTable_64f_A50", lnRecip, 512);
    emitPairs64(f, "lnRecipLogPairs_64f", lnPairs);
    closeSource(f);

    f = openSource(dir, "log_tables_log10.cpp", "Tables of the decimal logarithm.");
    const std::vector<Special> log10Special = log10SpecialValues();
    for (const char* v : kVariants) emitSpecial(f, ("log10SpecialTable_" + std::string(v)).c_str(), log10Special);
    const std::vector<double> log10Recip = recipLogValues(Base::Ten);
    emitDoubles(f, "log10Table_64f_A26", log10Recip, 512);
    emitDoubles(f, "log10Table_64f_A50", log10Recip, 512);
    emitPairs64(f, "log10Table_64f_A53", log10PairValues());
    emitPairs32(f, "log10Table_32f_A24",
                singlePairValues(Base::Ten, 111.0f, f32(0x3E9A2100), f32(0xB64AF600)));
    closeSource(f);

    f = openSource(dir, "log_tables_log1p.cpp", "Tables of the logarithm of one plus x.");
    for (const char* v : kVariants) emitSpecial(f, ("log1pSpecialTable_" + std::string(v)).c_str(), lnSpecial);
    emitDoubles(f, "log1pTable_64f_A26", lnRecip, 512);
    emitDoubles(f, "log1pTable_64f_A50", lnRecip, 512);
    emitPairs64(f, "log1pTable_64f_A53", lnPairs);
    emitPairs32(f, "log1pTable_32f_A24",
                singlePairValues(Base::E, 128.0f, f32(0x3F317200), f32(0x35BFBE00)));
    closeSource(f);
    return 0;
}
