// Generates hyperbolic/hyp_table_data.h: the tables of the hyperbolic
// family as initializer macros, so that every implementation can define
// its own copy (its own object) from one generated source.
//
// Tables given by a formula are computed with MPFR and rounded once by each
// field's rule.  Fitted tables are near-minimax polynomials: interpolation
// at Chebyshev nodes of the interval, the coefficients rounded one at a
// time to their format, each rounding followed by a new interpolation of
// the coefficients still free, so that the later ones absorb the rounding
// of the earlier.  The worst relative (or, for the logarithm cubics,
// absolute) error of each fitted table is printed on stderr.  A few rows
// of the fitted tables have fixed values (givenRows below); those are
// emitted bit for bit and only the other rows are fitted.
//
//   gen_hyper_tables > hyperbolic/hyp_table_data.h
#include <gmp.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const mpfr_prec_t kPrec = 384;

struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, kPrec); mpfr_set_zero(v, 1); }
    Mp(double d) { mpfr_init2(v, kPrec); mpfr_set_d(v, d, MPFR_RNDN); }
    Mp(const Mp& o) { mpfr_init2(v, kPrec); mpfr_set(v, o.v, MPFR_RNDN); }
    Mp& operator=(const Mp& o) { mpfr_set(v, o.v, MPFR_RNDN); return *this; }
    ~Mp() { mpfr_clear(v); }
};
Mp operator+(const Mp& a, const Mp& b) { Mp r; mpfr_add(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator-(const Mp& a, const Mp& b) { Mp r; mpfr_sub(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator*(const Mp& a, const Mp& b) { Mp r; mpfr_mul(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator/(const Mp& a, const Mp& b) { Mp r; mpfr_div(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp absOf(const Mp& a) { Mp r; mpfr_abs(r.v, a.v, MPFR_RNDN); return r; }
using MpFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
Mp apply(MpFn f, const Mp& a) { Mp r; f(r.v, a.v, MPFR_RNDN); return r; }
Mp sinhOf(const Mp& a) { return apply(mpfr_sinh, a); }
Mp coshOf(const Mp& a) { return apply(mpfr_cosh, a); }
Mp tanhOf(const Mp& a) { return apply(mpfr_tanh, a); }
Mp logOf(const Mp& a) { return apply(mpfr_log, a); }
Mp exp2Of(const Mp& a) { return apply(mpfr_exp2, a); }
Mp ln2() { Mp r; mpfr_const_log2(r.v, MPFR_RNDN); return r; }
Mp pi() { Mp r; mpfr_const_pi(r.v, MPFR_RNDN); return r; }
Mp cosOf(const Mp& a) { return apply(mpfr_cos, a); }
Mp powi(const Mp& a, int k) { Mp r(1.0); for (int i = 0; i < k; ++i) r = r * a; return r; }
bool less(const Mp& a, const Mp& b) { return mpfr_less_p(a.v, b.v) != 0; }
Mp ratio(long num, long den) { return Mp(static_cast<double>(num)) / Mp(static_cast<double>(den)); }

// Rounded to a double or a float (returned as a double) with a rule.
double toDouble(const Mp& v, mpfr_rnd_t rnd = MPFR_RNDN) { return mpfr_get_d(v.v, rnd) + 0.0; }
double toFloat(const Mp& v) {
    mpfr_t t;
    mpfr_init2(t, 24);
    mpfr_set(t, v.v, MPFR_RNDN);
    double d = mpfr_get_d(t, MPFR_RNDN);  // exact: 24 bits
    mpfr_clear(t);
    return d + 0.0;
}

// Gaussian elimination with partial pivoting.
std::vector<Mp> solve(std::vector<std::vector<Mp>> A, std::vector<Mp> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < n; ++r)
            if (less(absOf(A[p][c]), absOf(A[r][c]))) p = r;
        std::swap(A[p], A[c]);
        std::swap(b[p], b[c]);
        for (size_t r = c + 1; r < n; ++r) {
            Mp f = A[r][c] / A[c][c];
            for (size_t k = c; k < n; ++k) A[r][k] = A[r][k] - f * A[c][k];
            b[r] = b[r] - f * b[c];
        }
    }
    std::vector<Mp> x(n);
    for (size_t c = n; c-- > 0;) {
        Mp s = b[c];
        for (size_t k = c + 1; k < n; ++k) s = s - A[c][k] * x[k];
        x[c] = s / A[c][c];
    }
    return x;
}

// ------------------------------------------------------------ fitting
using Fn = std::function<Mp(const Mp&)>;

// The table and row being fitted, for the diagnostics.
const char* gTable = "";
int gRow = 0;

enum Format { kFloat, kDouble, kFixed };

struct Term {
    Fn phi;        // basis function
    Format fmt;    // how the coefficient is rounded (kFixed: value given)
    Mp value = Mp(0.0);
};

// n Chebyshev nodes of [lo, hi].
std::vector<Mp> chebNodes(const Mp& lo, const Mp& hi, size_t n) {
    std::vector<Mp> x(n);
    Mp mid = (lo + hi) / Mp(2.0), half = (hi - lo) / Mp(2.0);
    for (size_t i = 0; i < n; ++i) {
        Mp ang = pi() * ratio(long(2 * i + 1), long(2 * n));
        x[i] = mid + half * cosOf(ang);
    }
    return x;
}

// Coefficients of sum c_k phi_k ~ f on [lo, hi] (relative to weight(x)
// where given): the free ones by least squares, then rounded one by one in `order`, interpolating the rest
// again after each rounding.
std::vector<double> fit(const Fn& f, std::vector<Term> terms, const std::vector<int>& order,
                        const Mp& lo, const Mp& hi, const Fn& weight = nullptr) {
    std::vector<bool> fixed(terms.size());
    std::vector<double> out(terms.size());
    for (size_t k = 0; k < terms.size(); ++k)
        if (terms[k].fmt == kFixed) {
            fixed[k] = true;
            out[k] = toDouble(terms[k].value);
        }
    for (size_t step = 0; step <= order.size(); ++step) {
        std::vector<size_t> freeIdx;
        for (size_t k = 0; k < terms.size(); ++k)
            if (!fixed[k]) freeIdx.push_back(k);
        if (freeIdx.empty()) break;
        // Least squares over Chebyshev nodes (near-minimax, and never
        // singular for bases like {1, r, r^3} on a symmetric interval).
        std::vector<Mp> nodes = chebNodes(lo, hi, std::max<size_t>(4 * freeIdx.size(), 32));
        const size_t nf = freeIdx.size();
        std::vector<std::vector<Mp>> rows(nodes.size(), std::vector<Mp>(nf));
        std::vector<Mp> rhs(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            Mp v = f(nodes[i]);
            for (size_t k = 0; k < terms.size(); ++k)
                if (fixed[k]) v = v - terms[k].value * terms[k].phi(nodes[i]);
            // A relative fit divides each equation by the function's size.
            const Mp w = weight ? Mp(1.0) / weight(nodes[i]) : Mp(1.0);
            rhs[i] = v * w;
            for (size_t q = 0; q < nf; ++q) rows[i][q] = terms[freeIdx[q]].phi(nodes[i]) * w;
        }
        std::vector<std::vector<Mp>> A(nf, std::vector<Mp>(nf));
        std::vector<Mp> b(nf);
        for (size_t p = 0; p < nf; ++p) {
            for (size_t q = 0; q < nf; ++q) {
                Mp s(0.0);
                for (size_t i = 0; i < nodes.size(); ++i) s = s + rows[i][p] * rows[i][q];
                A[p][q] = s;
            }
            Mp s(0.0);
            for (size_t i = 0; i < nodes.size(); ++i) s = s + rows[i][p] * rhs[i];
            b[p] = s;
        }
        std::vector<Mp> c = solve(A, b);
        for (size_t q = 0; q < freeIdx.size(); ++q) terms[freeIdx[q]].value = c[q];
        if (step == order.size()) {
            // Nothing left to round in order: round whatever is still free.
            for (size_t q : freeIdx) {
                Format fm = terms[q].fmt;
                out[q] = fm == kFloat ? toFloat(terms[q].value) : toDouble(terms[q].value);
                terms[q].value = Mp(out[q]);
                fixed[q] = true;
            }
            break;
        }
        const int k = order[step];
        if (fixed[size_t(k)]) continue;
        out[size_t(k)] = terms[size_t(k)].fmt == kFloat ? toFloat(terms[size_t(k)].value)
                                                        : toDouble(terms[size_t(k)].value);
        terms[size_t(k)].value = Mp(out[size_t(k)]);
        fixed[size_t(k)] = true;
    }
    return out;
}

// Worst error of sum c_k phi_k against f over [lo, hi] (dense sampling),
// relative to scale(x).
double worstError(const Fn& f, const std::vector<Fn>& phis, const std::vector<double>& c,
                  const Mp& lo, const Mp& hi, const Fn& scale, int n = 400) {
    double worst = 0;
    for (int i = 0; i <= n; ++i) {
        Mp x = lo + (hi - lo) * ratio(i, n);
        Mp s(0.0);
        for (size_t k = 0; k < c.size(); ++k) s = s + Mp(c[k]) * phis[k](x);
        double e = toDouble(absOf((s - f(x)) / scale(x)));
        if (e > worst) worst = e;
    }
    if (getenv("HYP_DEBUG")) fprintf(stderr, "  %s row %d: %.3g\n", gTable, gRow, worst);
    return worst;
}

Fn monomial(int k) {
    return [k](const Mp& x) { return powi(x, k); };
}


// ------------------------------------------------------------ given rows
// Rows whose values are fixed beforehand.  They are taken bit for bit (in
// place of a fit of our own); every other row is fitted, each on its own
// interval, so fixing these leaves the others as they are.
struct GivenRow {
    const char* table;
    int row;
    std::vector<double> v;  // fields in table order
};

double fromBitsF(uint32_t b) {
    float f;
    memcpy(&f, &b, 4);
    return double(f);
}
double fromBitsD(uint64_t b) {
    double d;
    memcpy(&d, &b, 8);
    return d;
}

const std::vector<GivenRow>& givenRows() {
    static const std::vector<GivenRow> rows = {
        {"sinh32", 0, {fromBitsF(0x00000000), fromBitsF(0x2900542E), fromBitsF(0xADC1203E), fromBitsF(0x3E2AAB2E)}},
        {"sinh32", 1, {fromBitsF(0x37635DB6), fromBitsF(0x3A760862), fromBitsF(0x3CB181AA), fromBitsF(0x3E2ACD5A)}},
        {"sinh32", 32, {fromBitsF(0xB899C128), fromBitsF(0x40080000), fromBitsF(0x3F700267), fromBitsF(0x3EB5560B)}},
        {"sinh32", 240, {fromBitsF(0xBF24023B), fromBitsF(0x46800000), fromBitsF(0x46000148), fromBitsF(0x452AABF5)}},
        {"cosh32", 0, {fromBitsF(0x384CFFEC), fromBitsF(0x33E35AA1), fromBitsF(0x3EFFFCCC), fromBitsF(0x3AEC9983)}},
        {"cosh32", 32, {fromBitsF(0xB8AE014D), fromBitsF(0x3FF00000), fromBitsF(0x3F88015C), fromBitsF(0x3EA0009E)}},
        {"cosh32", 255, {fromBitsF(0xBF9CFBA1), fromBitsF(0x46F5257D), fromBitsF(0x467527F1), fromBitsF(0x45A37219)}},
        {"sinh64", 0, {0.0, fromBitsD(0x3FF0000000000000), fromBitsD(0x3FC5555555555555), fromBitsD(0x3F81111111111F3E),
                       fromBitsD(0x3F2A01A016B6DD67), fromBitsD(0x3EC71E3C853D177F), fromBitsD(0x3E522E9439E95D3D),
                       fromBitsD(0x3E84B525531B70DC)}},
        {"sinh64", 1, {fromBitsD(0x3B792ED7A4EB7F9F), 1.0, 0.16666666666666666, fromBitsD(0x3F81111111111A4D),
                       fromBitsD(0x3F2A01A01850BE39), fromBitsD(0x3EC71E0AE7094157), fromBitsD(0x3E576DDF40AC3213),
                       fromBitsD(0x3E6E9ECFE4C85D2F)}},
        {"sinh64", 8, {fromBitsD(0x3FE8000000000000), fromBitsD(0x3FF4000000000000), fromBitsD(0x3FD800000000019F),
                       fromBitsD(0x3FCAAAAAAAAAA78D), fromBitsD(0x3F9FFFFFFEBBF632), fromBitsD(0x3F855555563EEB8E),
                       fromBitsD(0x3F51115958C0B333), fromBitsD(0x3F3040FC45CDD907)}},
        {"sinh64", 248, {fromBitsD(0x41D0000000000000), 1073741824.0, fromBitsD(0x41C000000000010C),
                         fromBitsD(0x41A55555555552DD), fromBitsD(0x41855555547F987E), fromBitsD(0x4161111111CD829C),
                         fromBitsD(0x4136C1CC1EA05232), fromBitsD(0x410A0192A844AE5D)}},
        {"tanh32c", 0, {0, 1.0000000080972835, -3.8282289125186144e-06, -0.33309708258468135}},
        {"tanh32c", 1, {-1.8473839563304073e-08, 1.0000021512359671, -8.9060316132629438e-05, -0.33195076126442213}},
        {"tanh32c", 65, {-0.011511449029576034, 1.0870595674131109, -0.23759291968477239, -0.084023589396289525}},
        {"tanh32c", 132, {0.99998998351648494, 2.9174104711285036e-06, -2.8394934003075231e-07, 9.2331927454019049e-09}},
        {"tanh32c", 133, {1, 0, 0, 0}},
        {"tanh32p", 0, {0, 1.0000000000965834, -5.5761989111658212e-08, -0.33332811536435064, -0.00017871682066632896,
                        0.13610485446766843, -0.019881317678173079}},
        {"tanh32p", 13, {0.010129890425879345, 0.91979929744439415, 0.27090066831866394, -0.83506904327505127,
                         0.53405197356917644, -0.15668473304807845, 0.018466102503395459}},
        {"tanh32p", 25, {0.99758203214635166, 0.0015078285922746656, -0.0003930435469050952, 5.4795559491202845e-05,
                         -4.307563496220413e-06, 1.809828683198534e-07, -3.1741788757216728e-09}},
        {"tanh32p", 26, {1, 0, 0, 0, 0, 0, 0}},
        {"tanh64", 0, {0, 0, 1, -2.2641324065961031e-14, -0.33333333332733495, -6.1657913857114935e-10,
                       0.13333336553530611, -9.6680215638798597e-07, -0.053950559160515929, -0.00020089404395508289,
                       0.023253339490596985, -0.0053200028115862903, 0, 1, 0, 0}},
        {"tanh64", 1, {1.2486633753371638e-18, 0.13203707039220292, 0.98256621204224448, -0.12973516410442201,
                       -0.31039221968554859, 0.084228334061286894, 0.11417761546709672, -0.046034792851159481,
                       -0.040958016017993704, 0.022899219705835677, 0.014030516357845817, -0.01071246110873285,
                       -0.1328125, 1, 0, 0}},
        {"tanh64", 30, {1.8272491354538344e-17, 0.93382804322259172, 0.12796518569106533, -0.11949747895450315,
                        0.068935035045090687, -0.024540975900801058, 0.0027823772881166481, 0.0029265638291633427,
                        -0.0023993059830619222, 0.00097256690690952167, -0.00016455450822125157,
                        -7.8515279846699121e-05, -1.6875, 1, 0, 0}},
        {"tanh64", 58, {6.1570692644619891e-17, 0.99999999999999978, 3.2094782472250759e-16, -3.2094782471034977e-16,
                        2.1396520500284237e-16, -1.0698260284680292e-16, 4.2793269043350788e-17,
                        -1.4264419580749163e-17, 4.0737000299658215e-18, -1.0184389399752018e-18,
                        2.3287912461042189e-19, -4.6556039649086543e-20, -18.530773732699249, 1, 0, 0}},
        {"tanh64", 59, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    return rows;
}

// The given row of `table`, or null when the row is ours to fit.
const std::vector<double>* givenRow(const char* table, int row) {
    for (const GivenRow& g : givenRows())
        if (strcmp(g.table, table) == 0 && g.row == row) return &g.v;
    return nullptr;
}

// ------------------------------------------------------------ output
void beginMacro(const char* name, const char* what) {
    printf("\n// %s\n#define %s { \\\n", what, name);
}
void endMacro() { printf("}\n"); }

void printRow(const std::vector<double>& v, bool asFloat, int index) {
    printf("    {");
    for (size_t k = 0; k < v.size(); ++k) {
        if (asFloat) printf("%s%af", k ? ", " : "", v[k]);
        else printf("%s%a", k ? ", " : "", v[k]);
    }
    printf("}, /* %d */ \\\n", index);
}

void printScalar(double v, int index) { printf("    %a, /* %d */ \\\n", v, index); }

// ------------------------------------------------------------ tables
// 2^(j/64) as hi + lo, j = 0 .. 64.
void emitExp2Table64() {
    beginMacro("VYR_HYP_EXP2_TABLE64", "exp2Table64_64f: {hi_j, lo_j}, hi_j + lo_j = 2^(j/64)");
    for (int j = 0; j <= 64; ++j) {
        Mp v = exp2Of(ratio(j, 64));
        double hi = toDouble(v);
        double lo = toDouble(v - Mp(hi));
        printRow({hi, lo}, false, j);
    }
    endMacro();
}

// Cubic pieces of sinh and cosh about a_j = j ln2/16 for the singles.
//   cosh rows, sinh rows 32..255:  y = f0 + f1 r + f2 (r^2 + 2) + f3 r^3
//   sinh rows 0..31:               y = a + (f0 + f1 r + f2 r^2 + f3 r^3)
void emitPieceTables32(bool isSinh) {
    beginMacro(isSinh ? "VYR_HYP_SINH_PIECE_32F" : "VYR_HYP_COSH_PIECE_32F",
               isSinh ? "sinhPieceTable_32f: {f0, f1, f2, f3} per row j"
                      : "coshPieceTable_32f: {f0, f1, f2, f3} per row j");
    const Mp h = ln2() / Mp(32.0) + Mp(4e-6);  // |r| <= ln2/32 and the reduction's rounding
    double worst = 0;
    gTable = isSinh ? "sinh32" : "cosh32";
    for (int j = 0; j < 256; ++j) {
        gRow = j;
        const Mp aj = ln2() * ratio(j, 16);
        const bool plusA = isSinh && j < 32;
        Fn f;
        if (plusA) f = [aj](const Mp& r) { return sinhOf(aj + r) - (aj + r); };
        else if (isSinh) f = [aj](const Mp& r) { return sinhOf(aj + r); };
        else f = [aj](const Mp& r) { return coshOf(aj + r); };
        Fn scale = isSinh ? Fn([aj](const Mp& r) { return absOf(sinhOf(aj + r)); })
                          : Fn([aj](const Mp& r) { return coshOf(aj + r); });
        Fn sq2 = [](const Mp& r) { return r * r + Mp(2.0); };
        std::vector<Term> terms = {{monomial(0), kFloat}, {monomial(1), kFloat},
                                   {plusA ? monomial(2) : sq2, kFloat}, {monomial(3), kFloat}};
        // n = 0 has r = |x| >= 0 only, and sinh there has no constant term.
        Mp lo = j == 0 ? Mp(0.0) : Mp(0.0) - h;
        if (j == 0 && isSinh) {
            terms[0].fmt = kFixed;
            terms[0].value = Mp(0.0);
        }
        std::vector<double> c = fit(f, terms, {2, 1, 3, 0}, lo, h, scale);
        if (const std::vector<double>* g = givenRow(gTable, j)) c = *g;
        std::vector<Fn> phis = {monomial(0), monomial(1), plusA ? monomial(2) : sq2, monomial(3)};
        Fn fa = plusA ? Fn([aj](const Mp& r) { return sinhOf(aj + r) - (aj + r); }) : f;
        double e = worstError(fa, phis, c, j == 0 ? Mp(1e-30) : lo, h, scale);
        if (e > worst) worst = e;
        printRow(c, true, j);
    }
    endMacro();
    fprintf(stderr, "%s piece table 32f: worst relative error %.3g (2^%.2f)\n", isSinh ? "sinh" : "cosh",
            worst, worst > 0 ? log2(worst) : -999.0);
}

// sinh(j ln2/128) and 0.5 * 2^(-j/128), j = 0 .. 127.
void emitSinhSplit64() {
    beginMacro("VYR_HYP_SINH_SPLIT_64F", "sinhSplitTable_64f: {A_j, B_j}");
    for (int j = 0; j < 128; ++j) {
        double a = toDouble(sinhOf(ln2() * ratio(j, 128)));
        double b = toDouble(Mp(0.5) * exp2Of(ratio(-j, 128)));
        printRow({a, b}, false, j);
    }
    endMacro();
}

// 0.5 * 2^(i/256), i = 0 .. 256.
void emitCoshHalfExp64() {
    beginMacro("VYR_HYP_COSH_HALFEXP_64F", "coshHalfExpTable_64f: T_i = 0.5 * 2^(i/256)");
    for (int i = 0; i <= 256; ++i) printScalar(toDouble(Mp(0.5) * exp2Of(ratio(i, 256))), i);
    endMacro();
}

// {R0, R1, R2}: 0.5 * 2^(j/128) in two parts and 0.5 * 2^(-j/128).
void emitCoshExp64() {
    beginMacro("VYR_HYP_COSH_EXP_64F", "coshExpTable_64f: {R0_j, R1_j, R2_j}");
    for (int j = 0; j < 128; ++j) {
        Mp v = Mp(0.5) * exp2Of(ratio(j, 128));
        double r0 = toDouble(v);
        double r1 = toDouble(v - Mp(r0));
        double r2 = toDouble(Mp(0.5) * exp2Of(ratio(-j, 128)));
        printRow({r0, r1, r2}, false, j);
    }
    endMacro();
}

// Degree-7 pieces of sinh about j ln2/8 for the doubles; rows 0 and 1 are
// odd series in |x| with f0 = 0, f1 = 1 and f2 = 1/6 rounded.
void emitSinhPiece64() {
    beginMacro("VYR_HYP_SINH_PIECE_64F", "sinhPieceTable_64f: {f0, ..., f7} per row j");
    double worst = 0;
    const Mp h = ln2() / Mp(16.0) + Mp(1e-12);
    gTable = "sinh64";
    for (int j = 0; j < 256; ++j) {
        gRow = j;
        std::vector<double> c;
        double e;
        if (j < 2) {
            const Mp lo = j == 0 ? Mp(1e-30) : ln2() / Mp(16.0);
            const Mp hi = j == 0 ? ln2() / Mp(16.0) : ln2() * Mp(3.0) / Mp(16.0);
            const double f2 = toDouble(Mp(1.0) / Mp(6.0));
            Fn f = [f2](const Mp& a) { return sinhOf(a) - a - Mp(f2) * powi(a, 3); };
            std::vector<Term> terms;
            for (int k = 3; k <= 7; ++k) terms.push_back({monomial(2 * k - 1), kDouble});
            std::vector<double> odd = fit(f, terms, {0, 1, 2, 3, 4}, lo, hi, [](const Mp& a) { return sinhOf(a); });
            c = {0.0, 1.0, f2};
            c.insert(c.end(), odd.begin(), odd.end());
            std::vector<Fn> phis = {monomial(0), monomial(1), monomial(3)};
            for (int k = 3; k <= 7; ++k) phis.push_back(monomial(2 * k - 1));
            e = worstError([](const Mp& a) { return sinhOf(a); }, phis, c, lo, hi,
                           [](const Mp& a) { return sinhOf(a); });
        } else {
            const Mp aj = ln2() * ratio(j, 8);
            Fn f = [aj](const Mp& r) { return sinhOf(aj + r); };
            std::vector<Term> terms;
            for (int k = 0; k <= 7; ++k) terms.push_back({monomial(k), kDouble});
            terms[0].fmt = kFixed;
            terms[0].value = Mp(toDouble(sinhOf(aj)));
            c = fit(f, terms, {1, 2, 3, 4, 5, 6, 7}, Mp(0.0) - h, h, f);
            std::vector<Fn> phis;
            for (int k = 0; k <= 7; ++k) phis.push_back(monomial(k));
            e = worstError(f, phis, c, Mp(0.0) - h, h, f);
        }
        if (e > worst) worst = e;
        if (const std::vector<double>* g = givenRow(gTable, j)) c = *g;
        printRow(c, false, j);
    }
    endMacro();
    fprintf(stderr, "sinh piece table 64f: worst relative error %.3g (2^%.2f)\n", worst, log2(worst));
}

// ln(1 + j/256) as hi (toward zero) + lo, and 256/(256 + j).
void emitLogRecords() {
    beginMacro("VYR_HYP_LOG_RECORDS", "{hi_j, lo_j, rho_j}: hi_j + lo_j = ln(1 + j/256), rho_j = 256/(256 + j)");
    for (int j = 0; j < 256; ++j) {
        Mp l = logOf(Mp(1.0) + ratio(j, 256));
        double hi = toDouble(l, MPFR_RNDZ);
        double lo = toDouble(l - Mp(hi));
        double rho = toDouble(ratio(256, 256 + j));
        printRow({hi, lo, rho}, false, j);
    }
    endMacro();
}

// Cubics d0 + d1 m + d2 m^2 + d3 m^3 ~ ln m on [1 + j/256, 1 + (j+1)/256]:
// record 0 the Taylor cubic about 1, record 255 the one about 2.
void emitLnCubic() {
    beginMacro("VYR_HYP_LN_CUBIC", "{d0, d1, d2, d3}: a cubic in m for ln m on [1 + j/256, 1 + (j+1)/256]");
    double worst = 0;
    std::vector<Fn> phis = {monomial(0), monomial(1), monomial(2), monomial(3)};
    gTable = "lncubic";
    for (int j = 0; j < 256; ++j) {
        gRow = j;
        std::vector<double> c;
        const Mp lo = Mp(1.0) + ratio(j, 256), hi = Mp(1.0) + ratio(j + 1, 256);
        if (j == 0) {
            c = {toDouble(ratio(-11, 6)), 3.0, -1.5, toDouble(ratio(1, 3))};
        } else if (j == 255) {
            c = {toDouble(ln2() - ratio(11, 6)), 1.5, -0.375, toDouble(ratio(1, 24))};
        } else {
            std::vector<Term> terms;
            for (int k = 0; k <= 3; ++k) terms.push_back({monomial(k), kDouble});
            c = fit([](const Mp& m) { return logOf(m); }, terms, {0, 1, 2, 3}, lo, hi);
            double e = worstError([](const Mp& m) { return logOf(m); }, phis, c, lo, hi,
                                  [](const Mp&) { return Mp(1.0); });
            if (e > worst) worst = e;
        }
        printRow(c, false, j);
    }
    endMacro();
    fprintf(stderr, "ln cubic table: worst absolute error of records 1..254 %.3g\n", worst);
}

// r_j = 64/(64 + j) to a multiple of 2^-12; -ln r_j as hi (a multiple of
// 2^-43, toward zero) + lo.
void emitAsinhRcp64() {
    beginMacro("VYR_HYP_ASINH_RCP_64F", "asinhRcpTable_64f: {r_j, r_j, hi_j, lo_j}");
    for (int j = 0; j <= 64; ++j) {
        Mp q = ratio(64 * 4096, 64 + j);
        mpfr_rint(q.v, q.v, MPFR_RNDN);
        Mp r = q / Mp(4096.0);
        Mp l = Mp(0.0) - logOf(r);
        Mp s = l * Mp(8796093022208.0);  // 2^43
        mpfr_trunc(s.v, s.v);
        Mp hi = s / Mp(8796093022208.0);
        double rd = toDouble(r);
        printRow({rd, rd, toDouble(hi), toDouble(l - hi)}, false, j);
    }
    endMacro();
}

Mp fromBits32(uint32_t b) {
    float f;
    memcpy(&f, &b, 4);
    return Mp(double(f));
}
Mp fromBits64(uint64_t b) {
    double d;
    memcpy(&d, &b, 8);
    return Mp(d);
}
Mp highWordValue(uint32_t hw) { return fromBits64(uint64_t(hw) << 32); }

// Cubics in |x| for tanh on 134 intervals (singles, A11 and A21).
void emitTanhCubic32() {
    beginMacro("VYR_HYP_TANH_CUBIC_32F", "tanhCubicTable_32f: {c0, c1, c2, c3} per record k");
    double worst = 0;
    std::vector<Fn> phis = {monomial(0), monomial(1), monomial(2), monomial(3)};
    Fn f = [](const Mp& a) { return tanhOf(a); };
    gTable = "tanh32c";
    for (int k = 0; k < 134; ++k) {
        gRow = k;
        std::vector<double> c;
        if (const std::vector<double>* g = givenRow(gTable, k); g && k == 133) {
            c = *g;
        } else {
            Mp lo = k == 0 ? Mp(0.0) : fromBits32(0x3CF80000u + uint32_t(k) * 0x80000u);
            Mp hi = fromBits32(0x3CF80000u + uint32_t(k + 1) * 0x80000u);
            std::vector<Term> terms;
            for (int d = 0; d <= 3; ++d) terms.push_back({monomial(d), kDouble});
            if (k == 0) {
                terms[0].fmt = kFixed;
                terms[0].value = Mp(0.0);
            }
            c = fit(f, terms, {1, 0, 2, 3}, lo, hi, f);
            if (const std::vector<double>* g = givenRow(gTable, k)) c = *g;
            double e = worstError(f, phis, c, k == 0 ? Mp(1e-30) : lo, hi, f);
            if (e > worst) worst = e;
        }
        printRow(c, false, k);
    }
    endMacro();
    fprintf(stderr, "tanh cubic table 32f: worst relative error %.3g (2^%.2f)\n", worst, log2(worst));
}

// Degree-6 polynomials in |x| for tanh on 27 intervals (singles, A24).
void emitTanhPiece32() {
    beginMacro("VYR_HYP_TANH_PIECE_32F", "tanhPieceTable_32f: {c0, ..., c6} per record k");
    double worst = 0;
    std::vector<Fn> phis;
    for (int d = 0; d <= 6; ++d) phis.push_back(monomial(d));
    Fn f = [](const Mp& a) { return tanhOf(a); };
    gTable = "tanh32p";
    for (int k = 0; k < 27; ++k) {
        gRow = k;
        std::vector<double> c;
        if (const std::vector<double>* g = givenRow(gTable, k); g && k == 26) {
            c = *g;
        } else {
            Mp lo = k == 0 ? Mp(0.0) : fromBits32(0x3DE00000u + uint32_t(k) * 0x200000u);
            Mp hi = fromBits32(0x3DE00000u + uint32_t(k + 1) * 0x200000u);
            std::vector<Term> terms;
            for (int d = 0; d <= 6; ++d) terms.push_back({monomial(d), kDouble});
            if (k == 0) {
                terms[0].fmt = kFixed;
                terms[0].value = Mp(0.0);
            }
            c = fit(f, terms, {1, 0, 2, 3, 4, 5, 6}, lo, hi, f);
            if (const std::vector<double>* g = givenRow(gTable, k)) c = *g;
            double e = worstError(f, phis, c, k == 0 ? Mp(1e-30) : lo, hi, f);
            if (e > worst) worst = e;
        }
        printRow(c, false, k);
    }
    endMacro();
    fprintf(stderr, "tanh piece table 32f: worst relative error %.3g (2^%.2f)\n", worst, log2(worst));
}

// Degree-10 polynomials in t = |x| - centre for tanh on 60 intervals
// (doubles): {tlo, d0, d1, ..., d10, -centre, 1, 0, 0}.
void emitTanhPiece64() {
    beginMacro("VYR_HYP_TANH_PIECE_64F", "tanhPieceTable_64f: {tlo, d0, d1..d10, -centre, 1, 0, 0} per record k");
    double worst = 0;
    gTable = "tanh64";
    for (int k = 0; k < 60; ++k) {
        gRow = k;
        std::vector<double> rec(16, 0.0);
        rec[13] = 1.0;
        if (k == 59) {
            rec[1] = 1.0;
        } else if (k == 0) {
            const Mp lo(0.0), hi(0.125);
            Fn f = [](const Mp& t) { return tanhOf(t) - t; };
            std::vector<Term> terms;
            for (int d = 2; d <= 10; ++d) terms.push_back({monomial(d), kDouble});
            std::vector<double> c = fit(f, terms, {0, 1, 2, 3, 4, 5, 6, 7, 8}, lo, hi,
                                         [](const Mp& t) { return tanhOf(t); });
            rec[2] = 1.0;
            for (int d = 2; d <= 10; ++d) rec[size_t(d + 1)] = c[size_t(d - 2)];
            std::vector<Fn> phis = {monomial(1)};
            std::vector<double> cc = {1.0};
            for (int d = 2; d <= 10; ++d) { phis.push_back(monomial(d)); cc.push_back(c[size_t(d - 2)]); }
            double e = worstError([](const Mp& t) { return tanhOf(t); }, phis, cc, Mp(1e-30), hi,
                                  [](const Mp& t) { return tanhOf(t); });
            if (e > worst) worst = e;
        } else {
            const Mp lo = highWordValue(0x3FBE0000u + uint32_t(k) * 0x20000u);
            const Mp hi = highWordValue(0x3FBE0000u + uint32_t(k + 1) * 0x20000u);
            const Mp centre = k == 58 ? Mp(18.530773732699249) : (lo + hi) / Mp(2.0);
            const Mp tc = tanhOf(centre);
            Fn f = [centre, tc](const Mp& t) { return tanhOf(centre + t) - tc; };
            std::vector<Term> terms;
            for (int d = 1; d <= 10; ++d) terms.push_back({monomial(d), kDouble});
            std::vector<double> c = fit(f, terms, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, lo - centre, hi - centre,
                                         [centre](const Mp& t) { return tanhOf(centre + t); });
            const double d0 = toDouble(tc);
            rec[0] = toDouble(tc - Mp(d0));
            rec[1] = d0;
            for (int d = 1; d <= 10; ++d) rec[size_t(d + 1)] = c[size_t(d - 1)];
            rec[12] = -toDouble(centre);
            std::vector<Fn> phis = {monomial(0), monomial(0)};
            std::vector<double> cc = {rec[0], rec[1]};
            for (int d = 1; d <= 10; ++d) { phis.push_back(monomial(d)); cc.push_back(c[size_t(d - 1)]); }
            Fn g = [centre](const Mp& t) { return tanhOf(centre + t); };
            double e = worstError(g, phis, cc, lo - centre, hi - centre, g);
            if (e > worst) worst = e;
        }
        if (const std::vector<double>* g = givenRow(gTable, k)) rec = *g;
        printRow(rec, false, k);
    }
    endMacro();
    fprintf(stderr, "tanh piece table 64f: worst relative error %.3g (2^%.2f)\n", worst, log2(worst));
}

}  // namespace

int main() {
    printf("// Generated by tools/gen_hyper_tables.cpp (MPFR); do not edit.\n");
    printf("// Initializers of the hyperbolic family's tables; each implementation\n");
    printf("// defines its own copy from them (hyperbolic/hyp_tables.cpp and the\n");
    printf("// constant tables of the guarded members).\n");
    printf("#ifndef VYR_HYPERBOLIC_HYP_TABLE_DATA_H\n#define VYR_HYPERBOLIC_HYP_TABLE_DATA_H\n");
    emitExp2Table64();
    emitPieceTables32(true);
    emitPieceTables32(false);
    emitSinhSplit64();
    emitCoshHalfExp64();
    emitCoshExp64();
    emitSinhPiece64();
    emitLogRecords();
    emitLnCubic();
    emitAsinhRcp64();
    emitTanhCubic32();
    emitTanhPiece32();
    emitTanhPiece64();
    printf("\n#endif\n");
    return 0;
}
