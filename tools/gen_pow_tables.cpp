// Generates the constant tables of the power families (Pow and Powx, single
// and double, every accuracy):
//
//   explog/pow_table.h    declarations, and the constant Ih = 1/ln 2 cut to
//                         22 fraction bits (the first reciprocal R_0 of the
//                         log2 tables)
//   explog/pow_table.cpp  the tables
//
// Every entry is computed with MPFR from its defining formula and rounded
// (or cut) once to its format.  Tables that several routines read with the
// same contents (the 2^(j/128) pairs, the 1025-entry log2 reduction) are
// emitted once.  The generator checks the rows it knows the values of and
// fails if one of them comes out different.
//
//   gen_pow_tables OUT_DIR
#include <mpfr.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t kWork = 400;

struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t p = kWork) { mpfr_init2(v, p); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
uint64_t bits(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }

int failures = 0;
void expect(const char* what, uint64_t got, uint64_t want) {
    if (got != want) {
        fprintf(stderr, "row check failed: %s = 0x%016llX, want 0x%016llX\n", what,
                (unsigned long long)got, (unsigned long long)want);
        ++failures;
    }
}

// v rounded to p significant bits in mode rnd, returned as a double (exact).
double roundTo(const mpfr_t v, mpfr_prec_t p, mpfr_rnd_t rnd) {
    Mp t(p);
    mpfr_set(t.v, v, rnd);
    return mpfr_get_d(t.v, MPFR_RNDN);
}

// v cut toward zero to a multiple of 2^-q, as a double (exact for the sizes used).
double cutToMultiple(const mpfr_t v, int q) {
    Mp t;
    mpfr_mul_2si(t.v, v, q, MPFR_RNDN);
    mpfr_trunc(t.v, t.v);
    mpfr_div_2si(t.v, t.v, q, MPFR_RNDN);
    return mpfr_get_d(t.v, MPFR_RNDN);
}

// r = a / b for integers (exact to kWork bits).
void ratio(mpfr_t r, long a, long b) {
    mpfr_set_si(r, a, MPFR_RNDN);
    mpfr_div_si(r, r, b, MPFR_RNDN);
}

// r = log2(v) for a double v.
void log2Of(mpfr_t r, double v) {
    mpfr_set_d(r, v, MPFR_RNDN);
    mpfr_log2(r, r, MPFR_RNDN);
}

struct PairD {
    double hi, lo;
};

// A value split into hi (cut as `cut` says) and lo = RN(value - hi).
PairD splitCutMultiple(const mpfr_t v, int q) {
    PairD p;
    p.hi = cutToMultiple(v, q);
    Mp rest;
    mpfr_sub_d(rest.v, v, p.hi, MPFR_RNDN);
    p.lo = mpfr_get_d(rest.v, MPFR_RNDN);
    return p;
}
PairD splitCutBits(const mpfr_t v, mpfr_prec_t p) {
    PairD r;
    r.hi = roundTo(v, p, MPFR_RNDZ);
    Mp rest;
    mpfr_sub_d(rest.v, v, r.hi, MPFR_RNDN);
    r.lo = mpfr_get_d(rest.v, MPFR_RNDN);
    return r;
}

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

void emitDoubles(FILE* f, const char* decl, const std::vector<double>& v) {
    fprintf(f, "\n%s = {\n", decl);
    for (size_t i = 0; i < v.size(); ++i)
        fprintf(f, "%s%s,%s", i % 4 == 0 ? "    " : " ", hexDouble(v[i]).c_str(),
                i % 4 == 3 || i + 1 == v.size() ? "\n" : "");
    fprintf(f, "};\n");
}
void emitPairs(FILE* f, const char* decl, const std::vector<PairD>& v) {
    fprintf(f, "\n%s = {\n", decl);
    for (const PairD& p : v) fprintf(f, "    {%s, %s},\n", hexDouble(p.hi).c_str(), hexDouble(p.lo).c_str());
    fprintf(f, "};\n");
}

// ------------------------------------------------------------ the tables

// Ih: 1/ln 2 cut toward zero to 22 fraction bits.
double ih() {
    Mp v;
    mpfr_const_log2(v.v, MPFR_RNDN);
    mpfr_ui_div(v.v, 1, v.v, MPFR_RNDN);
    return cutToMultiple(v.v, 22);
}

// The reciprocal stages of the scalar power routine.  rcp = RN_p(num/den(i)),
// log = -log2(rcp) (minus 1 from `minusOneFrom` on), or log2(Ih) - log2(rcp)
// when `ofIh`, split at 2^-42.
struct Stage {
    std::vector<double> rcp;
    std::vector<PairD> log;
};
Stage stage(int n, mpfr_prec_t p, bool ofIh, int minusOneFrom,
            void (*den)(mpfr_t r, int i)) {
    Stage s;
    const double IH = ih();
    for (int i = 0; i < n; ++i) {
        Mp d, r;
        den(d.v, i);
        if (ofIh) mpfr_d_div(r.v, IH, d.v, MPFR_RNDN);
        else mpfr_ui_div(r.v, 1, d.v, MPFR_RNDN);
        double rc = roundTo(r.v, p, MPFR_RNDN);
        s.rcp.push_back(rc);
        Mp l, t;
        log2Of(t.v, rc);
        if (ofIh) {
            log2Of(l.v, IH);
            mpfr_sub(l.v, l.v, t.v, MPFR_RNDN);
        } else {
            mpfr_neg(l.v, t.v, MPFR_RNDN);
        }
        if (minusOneFrom >= 0 && i >= minusOneFrom) mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
        s.log.push_back(splitCutMultiple(l.v, 42));
    }
    return s;
}
void den1(mpfr_t r, int i) { ratio(r, 32 + i, 32); }
void den2(mpfr_t r, int i) {
    if (i <= 14) ratio(r, 512 + i, 512);
    else ratio(r, 1024 - (32 - i), 1024);
}
void den3(mpfr_t r, int i) {
    if (i <= 60) ratio(r, 32768 + i, 32768);
    else ratio(r, 65536 - (128 - i), 65536);
}

// 2^(j/128): hi = RN, lo = RN(2^(j/128) - hi).
std::vector<PairD> exp2Table() {
    std::vector<PairD> t;
    for (int j = 0; j < 128; ++j) {
        Mp q, v;
        ratio(q.v, j, 128);
        mpfr_exp2(v.v, q.v, MPFR_RNDN);
        PairD p;
        p.hi = mpfr_get_d(v.v, MPFR_RNDN);
        mpfr_sub_d(v.v, v.v, p.hi, MPFR_RNDN);
        p.lo = mpfr_get_d(v.v, MPFR_RNDN);
        t.push_back(p);
    }
    return t;
}

// The log2 reduction of the double-precision powers with K intervals:
// rcp[i] = RN_23(Ih/(1 + i/K)); log[i] = log2(Ih) - log2(rcp[i]) (minus 1
// from K/2 on), hi cut to 21 significant bits, lo = RN(rest).
void log2Reduction(int K, std::vector<double>& rcp, std::vector<PairD>& log) {
    const double IH = ih();
    for (int i = 0; i <= K; ++i) {
        Mp d, r;
        ratio(d.v, K + i, K);
        mpfr_d_div(r.v, IH, d.v, MPFR_RNDN);
        double rc = roundTo(r.v, 23, MPFR_RNDN);
        rcp.push_back(rc);
        Mp l, t;
        log2Of(l.v, IH);
        log2Of(t.v, rc);
        mpfr_sub(l.v, l.v, t.v, MPFR_RNDN);
        if (i >= K / 2) mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
        PairD p = mpfr_zero_p(l.v) ? PairD{0.0, 0.0} : splitCutBits(l.v, 21);
        log.push_back(p);
    }
}

// ln(512/R) for R <= 724, ln(1024/R) above, R = 512 .. 1024; the first
// entry is -0 and the last +0.
std::vector<double> kernelLnTable() {
    std::vector<double> t;
    for (int R = 512; R <= 1024; ++R) {
        Mp v;
        ratio(v.v, R <= 724 ? 512 : 1024, R);
        mpfr_log(v.v, v.v, MPFR_RNDN);
        t.push_back(mpfr_get_d(v.v, MPFR_RNDN));
    }
    t.front() = -0.0;
    t.back() = 0.0;
    return t;
}

// c*2^(j/2048), rounded to nearest, c = 0.9999999928394805 (0x3FEFFFFFFC27DD9E).
std::vector<double> kernelExpTable() {
    const double c = f64(0x3FEFFFFFFC27DD9Eull);
    std::vector<double> t;
    for (int j = 0; j < 2048; ++j) {
        Mp q, v;
        ratio(q.v, j, 2048);
        mpfr_exp2(v.v, q.v, MPFR_RNDN);
        mpfr_mul_d(v.v, v.v, c, MPFR_RNDN);
        t.push_back(mpfr_get_d(v.v, MPFR_RNDN));
    }
    return t;
}

// {lnHi, lnLo, rcp}: rcp = 1/(1 + j/64) to the nearest multiple of 2^-8,
// lnHi = -ln(rcp) cut to a multiple of 2^-14, lnLo = RN_single(rest).
struct LnRec32 {
    float lnHi, lnLo, rcp;
};
std::vector<LnRec32> lnTable32() {
    std::vector<LnRec32> t;
    for (int j = 0; j <= 64; ++j) {
        Mp r;
        ratio(r.v, 64 * 256, 64 + j);
        mpfr_rint(r.v, r.v, MPFR_RNDN);
        mpfr_div_2ui(r.v, r.v, 8, MPFR_RNDN);
        LnRec32 e;
        e.rcp = float(mpfr_get_d(r.v, MPFR_RNDN));
        Mp l;
        mpfr_log(l.v, r.v, MPFR_RNDN);
        mpfr_neg(l.v, l.v, MPFR_RNDN);
        double hi = cutToMultiple(l.v, 14);
        e.lnHi = float(hi);
        mpfr_sub_d(l.v, l.v, hi, MPFR_RNDN);
        e.lnLo = mpfr_get_flt(l.v, MPFR_RNDN);
        t.push_back(e);
    }
    return t;
}

// (ln c_j, 1/c_j), c_j = 1 + j/256, each rounded to nearest.
std::vector<PairD> powxLnTable() {
    std::vector<PairD> t;
    for (int j = 0; j <= 256; ++j) {
        Mp c, v;
        ratio(c.v, 256 + j, 256);
        PairD p;
        mpfr_log(v.v, c.v, MPFR_RNDN);
        p.hi = mpfr_get_d(v.v, MPFR_RNDN);
        mpfr_ui_div(v.v, 1, c.v, MPFR_RNDN);
        p.lo = mpfr_get_d(v.v, MPFR_RNDN);
        t.push_back(p);
    }
    return t;
}

// Singles (hi, lo): hi = 2^(j/128) cut to single, lo = RN_single(2^(j/128)/hi - 1).
struct PairF {
    float hi, lo;
};
std::vector<PairF> powxExpTable32() {
    std::vector<PairF> t;
    for (int j = 0; j < 128; ++j) {
        Mp q, v;
        ratio(q.v, j, 128);
        mpfr_exp2(v.v, q.v, MPFR_RNDN);
        PairF p;
        p.hi = mpfr_get_flt(v.v, MPFR_RNDZ);
        mpfr_div_d(v.v, v.v, p.hi, MPFR_RNDN);
        mpfr_sub_ui(v.v, v.v, 1, MPFR_RNDN);
        p.lo = mpfr_get_flt(v.v, MPFR_RNDN);
        t.push_back(p);
    }
    return t;
}

void checkRows(const Stage& s1, const Stage& s2, const Stage& s3, const std::vector<PairD>& e2,
               const std::vector<double>& lnK, const std::vector<double>& expK,
               const std::vector<double>& r1024, const std::vector<PairD>& l1024,
               const std::vector<double>& r64, const std::vector<PairD>& l64,
               const std::vector<LnRec32>& ln32, const std::vector<PairD>& pxl,
               const std::vector<PairF>& pxe) {
    expect("Ih", bits(ih()), 0x3FF7154740000000ull);
    expect("stage1Rcp[1]", bits(s1.rcp[1]), 0x3FEF07C000000000ull);
    expect("stage1Log[1].hi", bits(s1.log[1].hi), 0x3FA6BB01A01F0000ull);
    expect("stage1Log[1].lo", bits(s1.log[1].lo), 0x3D3C995E7439DB71ull);
    expect("stage1Rcp[16]", bits(s1.rcp[16]), 0x3FE5554000000000ull);
    expect("stage1Log[16].hi", bits(s1.log[16].hi), 0xBFDA8F9D1C354000ull);
    expect("stage1Log[16].lo", bits(s1.log[16].lo), 0xBD4604F54F4F9854ull);
    expect("stage2Rcp[1]", bits(s2.rcp[1]), 0x3FEFF00000000000ull);
    expect("stage2Rcp[15]", bits(s2.rcp[15]), 0x3FF0454000000000ull);
    expect("stage3Rcp[1]", bits(s3.rcp[1]), 0x3FF7151900000000ull);
    expect("stage3Rcp[61]", bits(s3.rcp[61]), 0x3FF71B5380000000ull);
    expect("exp2Table[1].hi", bits(e2[1].hi), 0x3FF0163DA9FB3335ull);
    expect("exp2Table[1].lo", bits(e2[1].lo), 0x3C9B61299AB8CDB7ull);
    expect("exp2Table[64].hi", bits(e2[64].hi), 0x3FF6A09E667F3BCDull);
    // The correctly rounded remainder; the value usually quoted for this
    // entry, 0xBC9BDD3413B26455, is one unit below it.
    expect("exp2Table[64].lo", bits(e2[64].lo), 0xBC9BDD3413B26456ull);
    expect("lnTable[513]", bits(lnK[1]), 0xBF5FF802A9AB10E6ull);
    expect("lnTable[724]", bits(lnK[212]), 0xBFD62C82F2B9C795ull);
    expect("lnTable[725]", bits(lnK[213]), 0x3FD61965CDB02C1Full);
    expect("lnTable[1023]", bits(lnK[511]), 0x3F50020055655889ull);
    expect("expTable[0]", bits(expK[0]), 0x3FEFFFFFFC27DD9Eull);
    expect("expTable[1]", bits(expK[1]), 0x3FF00162F1A4047Dull);
    expect("expTable[1024]", bits(expK[1024]), 0x3FF6A09E63C75876ull);
    expect("expTable[2047]", bits(expK[2047]), 0x3FFFFD3A52872E44ull);
    expect("rcp1024[1]", bits(r1024[1]), 0x3FF70F8340000000ull);
    expect("log1024[1].hi", bits(l1024[1].hi), 0x3F5712E100000000ull);
    expect("log1024[1].lo", bits(l1024[1].lo), 0x3E0EE8A22F7C5987ull);
    expect("rcp1024[512]", bits(r1024[512]), 0x3FEEC709C0000000ull);
    expect("log1024[512].hi", bits(l1024[512].hi), 0xBFDA8FF900000000ull);
    expect("log1024[512].lo", bits(l1024[512].lo), 0xBE86302155DF0DE3ull);
    expect("rcp1024[1024]", bits(r1024[1024]), 0x3FE7154740000000ull);
    expect("rcp64[1]", bits(r64[1]), 0x3FF6BA5DC0000000ull);
    expect("rcp64[32]", bits(r64[32]), 0x3FEEC709C0000000ull);
    expect("log64[1].hi", bits(l64[1].hi), 0x3F96E79800000000ull);
    expect("log64[1].lo", bits(l64[1].lo), 0x3E48B85AC72B0200ull);
    expect("log64[32].hi", bits(l64[32].hi), 0xBFDA8FF900000000ull);
    expect("log64[32].lo", bits(l64[32].lo), 0xBE86302155DF0DE3ull);
    expect("ln32[1].lnHi", bits(ln32[1].lnHi), 0x3C810000);
    expect("ln32[1].lnLo", bits(ln32[1].lnLo), 0x35ACB127);
    expect("ln32[1].rcp", bits(ln32[1].rcp), 0x3F7C0000);
    expect("ln32[32].lnHi", bits(ln32[32].lnHi), 0x3ECE9800);
    expect("ln32[32].lnLo", bits(ln32[32].lnLo), 0x372FA858);
    expect("ln32[32].rcp", bits(ln32[32].rcp), 0x3F2B0000);
    expect("ln32[64].lnHi", bits(ln32[64].lnHi), 0x3F317000);
    expect("ln32[64].lnLo", bits(ln32[64].lnLo), 0x3805FDF4);
    expect("ln32[64].rcp", bits(ln32[64].rcp), 0x3F000000);
    expect("powxLn[1].ln", bits(pxl[1].hi), 0x3F6FF00AA2B10BC0ull);
    expect("powxLn[1].rcp", bits(pxl[1].lo), 0x3FEFE01FE01FE020ull);
    expect("powxLn[64].ln", bits(pxl[64].hi), 0x3FCC8FF7C79A9A22ull);
    expect("powxLn[64].rcp", bits(pxl[64].lo), bits(0.8));
    expect("powxLn[256].ln", bits(pxl[256].hi), 0x3FE62E42FEFA39EFull);
    expect("powxExp[1].hi", bits(pxe[1].hi), 0x3F80B1ED);
    expect("powxExp[1].lo", bits(pxe[1].lo), 0x331ED669);
    expect("powxExp[64].hi", bits(pxe[64].hi), 0x3FB504F3);
    expect("powxExp[64].lo", bits(pxe[64].lo), 0x329302AE);
    expect("powxExp[127].hi", bits(pxe[127].hi), 0x3FFE9E11);
    expect("powxExp[127].lo", bits(pxe[127].lo), 0x32B9F83C);
    expect("powxExp[7].lo", bits(pxe[7].lo), 0x3326053A);
    expect("powxExp[13].lo", bits(pxe[13].lo), 0x30C9ADF8);
    expect("powxExp[111].lo", bits(pxe[111].lo), 0x328D454C);
    expect("exp2 fraction[127]", bits(e2[127].hi) & 0x000FFFFFFFFFFFFFull, 0x000FD3C22B8F71F1ull);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    Stage s1 = stage(33, 15, false, 16, den1);
    Stage s2 = stage(33, 15, false, -1, den2);
    Stage s3 = stage(129, 23, true, -1, den3);
    // The end entries' logarithms are zero by construction; store them as +0.
    s1.log[0] = s1.log[32] = PairD{0.0, 0.0};
    s2.log[0] = s2.log[32] = PairD{0.0, 0.0};
    s3.log[0] = s3.log[128] = PairD{0.0, 0.0};
    std::vector<PairD> e2 = exp2Table();
    std::vector<double> lnK = kernelLnTable(), expK = kernelExpTable();
    std::vector<double> r1024, r64;
    std::vector<PairD> l1024, l64;
    log2Reduction(1024, r1024, l1024);
    log2Reduction(64, r64, l64);
    std::vector<LnRec32> ln32 = lnTable32();
    std::vector<PairD> pxl = powxLnTable();
    std::vector<PairF> pxe = powxExpTable32();
    checkRows(s1, s2, s3, e2, lnK, expK, r1024, l1024, r64, l64, ln32, pxl, pxe);
    if (failures) return 1;

    FILE* h = open(argv[1], "pow_table.h");
    fprintf(h,
            "// Generated by tools/gen_pow_tables.cpp (MPFR); do not edit.\n"
            "// The constant tables of the power families (Pow, Powx; single and double).\n"
            "#ifndef VYR_EXPLOG_POW_TABLE_H\n"
            "#define VYR_EXPLOG_POW_TABLE_H\n"
            "\n"
            "namespace vyr {\n"
            "namespace powtab {\n"
            "\n"
            "struct PairD {\n    double hi, lo;\n};\n"
            "struct PairF {\n    float hi, lo;\n};\n"
            "struct LnRec32 {\n    float lnHi, lnLo, rcp;\n};\n"
            "\n"
            "// Ih: 1/ln 2 cut to 22 fraction bits (%s); also the first reciprocal\n"
            "// R_0 of the log2 reductions.\n"
            "constexpr double kIh = %s;\n"
            "\n"
            "// Scalar power routine: three reciprocal stages whose product is exact\n"
            "// (15, 15 and 23 significant bits) and their logarithms, hi cut to a\n"
            "// multiple of 2^-42.\n"
            "extern const double stage1Rcp[33];\n"
            "extern const PairD stage1Log[33];\n"
            "extern const double stage2Rcp[33];\n"
            "extern const PairD stage2Log[33];\n"
            "extern const double stage3Rcp[129];\n"
            "extern const PairD stage3Log[129];\n"
            "// 2^(j/128), hi = RN, lo = RN(2^(j/128) - hi), j = 0 .. 127.\n"
            "extern const PairD exp2Table[128];\n"
            "// Table-driven kernel: ln(512/R) (R <= 724) or ln(1024/R), R = 512 .. 1024,\n"
            "// and c*2^(j/2048), c = 0.9999999928394805.\n"
            "extern const double kernelLnTable[513];\n"
            "extern const double kernelExpTable[2048];\n"
            "// log2 reductions with 1024 and 64 intervals: rcp[i] = RN_23(Ih/(1 + i/K)),\n"
            "// log[i] = log2(Ih/rcp[i]) (minus 1 from K/2 on), hi with 21 significant bits.\n"
            "extern const double log2Rcp1024[1025];\n"
            "extern const PairD log2Log1024[1025];\n"
            "extern const double log2Rcp64[65];\n"
            "extern const PairD log2Log64[65];\n"
            "// Single-precision logarithm table: rcp = 1/(1 + j/64) to a multiple of\n"
            "// 2^-8, lnHi = -ln(rcp) cut to a multiple of 2^-14, lnLo the rest,\n"
            "// j = 0 .. 64, and a zero record so that a 16-byte load of the last one\n"
            "// stays inside the table.\n"
            "extern const LnRec32 lnTable32[66];\n"
            "// (ln c_j, 1/c_j), c_j = 1 + j/256, j = 0 .. 256.\n"
            "extern const PairD powxLnTable[257];\n"
            "// Singles: hi = 2^(j/128) cut, lo = RN(2^(j/128)/hi - 1).\n"
            "extern const PairF powxExpTable32[128];\n"
            "\n"
            "}  // namespace powtab\n"
            "}  // namespace vyr\n"
            "\n"
            "#endif\n",
            "0x3FF7154740000000", hexDouble(ih()).c_str());
    fclose(h);

    FILE* f = open(argv[1], "pow_table.cpp");
    fprintf(f,
            "// Generated by tools/gen_pow_tables.cpp (MPFR); do not edit.\n"
            "// The constant tables of the power families.\n"
            "#include \"explog/pow_table.h\"\n"
            "\n"
            "namespace vyr {\n"
            "namespace powtab {\n");
    emitDoubles(f, "alignas(64) const double stage1Rcp[33]", s1.rcp);
    emitPairs(f, "alignas(64) const PairD stage1Log[33]", s1.log);
    emitDoubles(f, "alignas(64) const double stage2Rcp[33]", s2.rcp);
    emitPairs(f, "alignas(64) const PairD stage2Log[33]", s2.log);
    emitDoubles(f, "alignas(64) const double stage3Rcp[129]", s3.rcp);
    emitPairs(f, "alignas(64) const PairD stage3Log[129]", s3.log);
    emitPairs(f, "alignas(64) const PairD exp2Table[128]", e2);
    emitDoubles(f, "alignas(64) const double kernelLnTable[513]", lnK);
    emitDoubles(f, "alignas(64) const double kernelExpTable[2048]", expK);
    emitDoubles(f, "alignas(64) const double log2Rcp1024[1025]", r1024);
    emitPairs(f, "alignas(64) const PairD log2Log1024[1025]", l1024);
    emitDoubles(f, "alignas(64) const double log2Rcp64[65]", r64);
    emitPairs(f, "alignas(64) const PairD log2Log64[65]", l64);
    fprintf(f, "\nalignas(64) const LnRec32 lnTable32[66] = {\n");
    for (const LnRec32& e : ln32)
        fprintf(f, "    {%s, %s, %s},\n", hexFloat(e.lnHi).c_str(), hexFloat(e.lnLo).c_str(),
                hexFloat(e.rcp).c_str());
    fprintf(f, "    {0.0f, 0.0f, 0.0f},\n};\n");
    emitPairs(f, "alignas(64) const PairD powxLnTable[257]", pxl);
    fprintf(f, "\nalignas(64) const PairF powxExpTable32[128] = {\n");
    for (const PairF& e : pxe) fprintf(f, "    {%s, %s},\n", hexFloat(e.hi).c_str(), hexFloat(e.lo).c_str());
    fprintf(f, "};\n");
    fprintf(f, "\n}  // namespace powtab\n}  // namespace vyr\n");
    fclose(f);
    return 0;
}
