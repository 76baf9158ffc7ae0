// Generates the constant tables of the special functions:
//
//   special/erf_table.cpp       piecewise tables of Erf (single and double)
//   special/erfc_table.cpp      piecewise tables of Erfc and its 2^(j/128)
//   special/cdfnorm_table.cpp   piecewise tables of CdfNorm, its 2^(j/128)
//                               and the 2^(j/64) pairs of its tail routine
//   special/inverf_table.cpp    the interval tables of ErfInv, ErfcInv and
//                               CdfNormInv, the logarithm table and the
//                               polynomial tables of the tail kernels
//
// Values defined by a formula (powers of two, reciprocals and logarithms)
// are computed with MPFR and rounded once to their format.  Polynomials are
// minimax fits in relative error (discrete Remez exchange on a dense
// Chebyshev grid, all in MPFR), rounded coefficient by coefficient; the
// splits into high and low parts follow the layouts of the tables.  Each
// table's worst relative error after rounding is printed to stderr.
//
//   gen_special_tables OUT_DIR
#include <mpfr.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t kWork = 192;

struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, kWork); mpfr_set_zero(v, 1); }
    Mp(const Mp& o) { mpfr_init2(v, kWork); mpfr_set(v, o.v, MPFR_RNDN); }
    explicit Mp(double d) { mpfr_init2(v, kWork); mpfr_set_d(v, d, MPFR_RNDN); }
    Mp& operator=(const Mp& o) { mpfr_set(v, o.v, MPFR_RNDN); return *this; }
    ~Mp() { mpfr_clear(v); }
    double d() const { return mpfr_get_d(v, MPFR_RNDN); }
};

uint64_t bits(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t bits(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
double f64(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
float f32(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }

// ------------------------------------------------------------ roundings
double toDouble(const mpfr_t x) { return mpfr_get_d(x, MPFR_RNDN); }
float toFloat(const mpfr_t x) { return mpfr_get_flt(x, MPFR_RNDN); }
// x rounded to p significant bits (nearest or toward zero), as a double.
double toBits(const mpfr_t x, int p, mpfr_rnd_t rnd = MPFR_RNDN) {
    mpfr_t t;
    mpfr_init2(t, p);
    mpfr_set(t, x, rnd);
    double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return d;
}
// RN(x - h) as a double.
double remainderD(const mpfr_t x, double h) {
    Mp t;
    mpfr_sub_d(t.v, x, h, MPFR_RNDN);
    return t.d();
}
float remainderF(const mpfr_t x, float h) {
    Mp t;
    mpfr_sub_d(t.v, x, double(h), MPFR_RNDN);
    return toFloat(t.v);
}

// ------------------------------------------------------------ functions
Mp constPi() { Mp r; mpfr_const_pi(r.v, MPFR_RNDN); return r; }

// exp(a^2) erfc(a), the scaled complementary error function.
void scaledErfc(mpfr_t r, const mpfr_t a) {
    Mp e, s;
    mpfr_erfc(e.v, a, MPFR_RNDN);
    mpfr_sqr(s.v, a, MPFR_RNDN);
    mpfr_exp(s.v, s.v, MPFR_RNDN);
    mpfr_mul(r, e.v, s.v, MPFR_RNDN);
}

// Phi(-a) exp(a^2/2) = erfc(a/sqrt2)/2 exp(a^2/2), the scaled normal tail.
void scaledCdfTail(mpfr_t r, const mpfr_t a) {
    Mp u, s;
    mpfr_sqrt_ui(u.v, 2, MPFR_RNDN);
    mpfr_div(u.v, a, u.v, MPFR_RNDN);
    mpfr_erfc(s.v, u.v, MPFR_RNDN);
    mpfr_div_2ui(s.v, s.v, 1, MPFR_RNDN);
    mpfr_sqr(u.v, a, MPFR_RNDN);
    mpfr_div_2ui(u.v, u.v, 1, MPFR_RNDN);
    mpfr_exp(u.v, u.v, MPFR_RNDN);
    mpfr_mul(r, s.v, u.v, MPFR_RNDN);
}

// erfcinv(y) for 0 < y <= 1 by Newton's method: on erf(x) = 1 - y from the
// left when y >= 1/2 (erf is concave there), on ln erfc(x) = ln y from the
// right when y < 1/2 (ln erfc is concave).  Both converge monotonically.
void erfcInv(mpfr_t r, const mpfr_t y) {
    Mp x, f, d, g, two_sqrtpi, target;
    mpfr_const_pi(two_sqrtpi.v, MPFR_RNDN);
    mpfr_sqrt(two_sqrtpi.v, two_sqrtpi.v, MPFR_RNDN);
    mpfr_ui_div(two_sqrtpi.v, 2, two_sqrtpi.v, MPFR_RNDN);
    if (mpfr_cmp_d(y, 0.5) >= 0) {
        mpfr_ui_sub(target.v, 1, y, MPFR_RNDN);  // exact at this precision
        if (mpfr_zero_p(target.v)) { mpfr_set_zero(r, 1); return; }
        mpfr_div(x.v, target.v, two_sqrtpi.v, MPFR_RNDN);
        for (int it = 0; it < 200; ++it) {
            mpfr_erf(f.v, x.v, MPFR_RNDN);
            mpfr_sub(f.v, f.v, target.v, MPFR_RNDN);
            mpfr_sqr(g.v, x.v, MPFR_RNDN);
            mpfr_neg(g.v, g.v, MPFR_RNDN);
            mpfr_exp(g.v, g.v, MPFR_RNDN);
            mpfr_mul(g.v, g.v, two_sqrtpi.v, MPFR_RNDN);
            mpfr_div(d.v, f.v, g.v, MPFR_RNDN);
            mpfr_sub(x.v, x.v, d.v, MPFR_RNDN);
            if (mpfr_zero_p(d.v) || mpfr_get_exp(d.v) < mpfr_get_exp(x.v) - (kWork - 6)) break;
        }
    } else {
        mpfr_log(target.v, y, MPFR_RNDN);
        mpfr_neg(x.v, target.v, MPFR_RNDN);
        mpfr_sqrt(x.v, x.v, MPFR_RNDN);
        for (int it = 0; it < 200; ++it) {
            Mp e;
            mpfr_erfc(e.v, x.v, MPFR_RNDN);
            mpfr_log(f.v, e.v, MPFR_RNDN);
            mpfr_sub(f.v, f.v, target.v, MPFR_RNDN);
            mpfr_sqr(g.v, x.v, MPFR_RNDN);
            mpfr_neg(g.v, g.v, MPFR_RNDN);
            mpfr_exp(g.v, g.v, MPFR_RNDN);
            mpfr_mul(g.v, g.v, two_sqrtpi.v, MPFR_RNDN);
            mpfr_div(g.v, g.v, e.v, MPFR_RNDN);
            mpfr_neg(g.v, g.v, MPFR_RNDN);  // derivative of ln erfc
            mpfr_div(d.v, f.v, g.v, MPFR_RNDN);
            mpfr_sub(x.v, x.v, d.v, MPFR_RNDN);
            if (mpfr_zero_p(d.v) || mpfr_get_exp(d.v) < mpfr_get_exp(x.v) - (kWork - 6)) break;
        }
    }
    mpfr_set(r, x.v, MPFR_RNDN);
}

// g(y) = erfinv(1 - y) / (1 - y); sqrt(pi)/2 at y = 1.
void gCore(mpfr_t r, const mpfr_t y) {
    Mp z, x;
    mpfr_ui_sub(z.v, 1, y, MPFR_RNDN);
    if (mpfr_zero_p(z.v)) {
        Mp p = constPi();
        mpfr_sqrt(r, p.v, MPFR_RNDN);
        mpfr_div_2ui(r, r, 1, MPFR_RNDN);
        return;
    }
    erfcInv(x.v, y);
    mpfr_div(r, x.v, z.v, MPFR_RNDN);
}

// G(r) = -r erfcinv(exp(-1/r^2)), the tail function of the inverse kernels.
void gTail(mpfr_t out, const mpfr_t r) {
    Mp p, x;
    mpfr_sqr(p.v, r, MPFR_RNDN);
    mpfr_ui_div(p.v, 1, p.v, MPFR_RNDN);
    mpfr_neg(p.v, p.v, MPFR_RNDN);
    mpfr_exp(p.v, p.v, MPFR_RNDN);
    erfcInv(x.v, p.v);
    mpfr_mul(out, x.v, r, MPFR_RNDN);
    mpfr_neg(out, out, MPFR_RNDN);
}

// ------------------------------------------------------------ fitting
using Fn = std::function<void(mpfr_t r, const mpfr_t t)>;

// Solves A x = b in place (Gaussian elimination with partial pivoting).
void solve(std::vector<std::vector<Mp>>& A, std::vector<Mp>& b) {
    const size_t n = b.size();
    Mp t, f;
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (mpfr_cmpabs(A[r][c].v, A[piv][c].v) > 0) piv = r;
        std::swap(A[c], A[piv]);
        std::swap(b[c], b[piv]);
        for (size_t r = c + 1; r < n; ++r) {
            mpfr_div(f.v, A[r][c].v, A[c][c].v, MPFR_RNDN);
            for (size_t k = c; k < n; ++k) {
                mpfr_mul(t.v, f.v, A[c][k].v, MPFR_RNDN);
                mpfr_sub(A[r][k].v, A[r][k].v, t.v, MPFR_RNDN);
            }
            mpfr_mul(t.v, f.v, b[c].v, MPFR_RNDN);
            mpfr_sub(b[r].v, b[r].v, t.v, MPFR_RNDN);
        }
    }
    for (size_t c = n; c-- > 0;) {
        for (size_t k = c + 1; k < n; ++k) {
            mpfr_mul(t.v, A[c][k].v, b[k].v, MPFR_RNDN);
            mpfr_sub(b[c].v, b[c].v, t.v, MPFR_RNDN);
        }
        mpfr_div(b[c].v, b[c].v, A[c][c].v, MPFR_RNDN);
    }
}

// A polynomial fit over t in [tlo, thi] of degree n, with the coefficients
// below `fixed.size()` given; the others minimise the largest relative
// error |p(t) - f(t)| / |f(t)| on a grid of Chebyshev points.
struct Fit {
    std::vector<Mp> c;     // c[0..n], high precision
    std::vector<Mp> grid;  // the points and the values of f there
    std::vector<Mp> fval;
};

void horner(mpfr_t r, const std::vector<Mp>& c, const mpfr_t t) {
    Mp acc, tmp;
    mpfr_set_zero(acc.v, 1);
    for (size_t k = c.size(); k-- > 0;) {
        mpfr_mul(tmp.v, acc.v, t, MPFR_RNDN);
        mpfr_add(acc.v, tmp.v, c[k].v, MPFR_RNDN);
    }
    mpfr_set(r, acc.v, MPFR_RNDN);
}

Fit fitPoly(const Fn& f, double tlo, double thi, int n, const std::vector<Mp>& fixed = {}) {
    const int m = int(fixed.size());
    const int N = n - m + 1;  // free coefficients
    const int M = 24 * (n + 2) + 1;
    Fit fit;
    fit.c.resize(n + 1);
    for (int k = 0; k < m; ++k) fit.c[k] = fixed[k];
    // Grid (ascending); with a fixed prefix t = 0 is left out, where the
    // error is zero.
    Mp mid, half, pi = constPi(), tmp;
    mid = Mp((tlo + thi) / 2);
    mpfr_set_d(half.v, thi, MPFR_RNDN);
    mpfr_sub_d(half.v, half.v, tlo, MPFR_RNDN);
    mpfr_div_2ui(half.v, half.v, 1, MPFR_RNDN);
    for (int i = M - 1; i >= 0; --i) {
        Mp t;
        mpfr_mul_ui(tmp.v, pi.v, unsigned(i), MPFR_RNDN);
        mpfr_div_ui(tmp.v, tmp.v, unsigned(M - 1), MPFR_RNDN);
        mpfr_cos(tmp.v, tmp.v, MPFR_RNDN);
        mpfr_mul(tmp.v, tmp.v, half.v, MPFR_RNDN);
        mpfr_add(t.v, mid.v, tmp.v, MPFR_RNDN);
        if (i == M - 1) mpfr_set_d(t.v, tlo, MPFR_RNDN);
        if (i == 0) mpfr_set_d(t.v, thi, MPFR_RNDN);
        if (m > 0 && mpfr_zero_p(t.v)) continue;
        fit.grid.push_back(t);
    }
    const size_t G = fit.grid.size();
    fit.fval.resize(G);
    for (size_t i = 0; i < G; ++i) f(fit.fval[i].v, fit.grid[i].v);
    // Targets h = (f - fixed part) / t^m and weights w = t^m / f.
    std::vector<Mp> h(G), w(G);
    for (size_t i = 0; i < G; ++i) {
        Mp fp, tm;
        std::vector<Mp> pre(fixed);
        horner(fp.v, pre, fit.grid[i].v);
        mpfr_pow_ui(tm.v, fit.grid[i].v, unsigned(m), MPFR_RNDN);
        mpfr_sub(h[i].v, fit.fval[i].v, fp.v, MPFR_RNDN);
        mpfr_div(h[i].v, h[i].v, tm.v, MPFR_RNDN);
        mpfr_div(w[i].v, tm.v, fit.fval[i].v, MPFR_RNDN);
    }
    // Basis (t/S)^j for conditioning.
    Mp S(fabs(tlo) > fabs(thi) ? fabs(tlo) : fabs(thi));
    std::vector<std::vector<Mp>> phi(G, std::vector<Mp>(N));
    for (size_t i = 0; i < G; ++i) {
        Mp u;
        mpfr_div(u.v, fit.grid[i].v, S.v, MPFR_RNDN);
        mpfr_set_ui(phi[i][0].v, 1, MPFR_RNDN);
        for (int j = 1; j < N; ++j) mpfr_mul(phi[i][j].v, phi[i][j - 1].v, u.v, MPFR_RNDN);
    }
    std::vector<size_t> ref(N + 1);
    for (int i = 0; i <= N; ++i) ref[i] = size_t((double(i) * (G - 1)) / N + 0.5);
    std::vector<Mp> q(N), err(G);
    for (int iter = 0; iter < 40; ++iter) {
        std::vector<std::vector<Mp>> A(N + 1, std::vector<Mp>(N + 1));
        std::vector<Mp> b(N + 1);
        for (int i = 0; i <= N; ++i) {
            for (int j = 0; j < N; ++j) A[i][j] = phi[ref[i]][j];
            mpfr_ui_div(A[i][N].v, 1, w[ref[i]].v, MPFR_RNDN);
            if (i & 1) mpfr_neg(A[i][N].v, A[i][N].v, MPFR_RNDN);
            b[i] = h[ref[i]];
        }
        solve(A, b);
        for (int j = 0; j < N; ++j) q[j] = b[j];
        Mp E = b[N];
        mpfr_abs(E.v, E.v, MPFR_RNDN);
        // Error on the grid.
        Mp maxErr;
        for (size_t i = 0; i < G; ++i) {
            Mp s;
            for (int j = 0; j < N; ++j) {
                mpfr_mul(tmp.v, q[j].v, phi[i][j].v, MPFR_RNDN);
                mpfr_add(s.v, s.v, tmp.v, MPFR_RNDN);
            }
            mpfr_sub(s.v, s.v, h[i].v, MPFR_RNDN);
            mpfr_mul(err[i].v, s.v, w[i].v, MPFR_RNDN);
            if (mpfr_cmpabs(err[i].v, maxErr.v) > 0) mpfr_abs(maxErr.v, err[i].v, MPFR_RNDN);
        }
        // One extremum per run of equal sign.
        std::vector<size_t> ext;
        for (size_t i = 0; i < G;) {
            int sg = mpfr_sgn(err[i].v);
            size_t best = i, j = i;
            while (j < G && (mpfr_sgn(err[j].v) == sg || mpfr_sgn(err[j].v) == 0)) {
                if (mpfr_cmpabs(err[j].v, err[best].v) > 0) best = j;
                ++j;
            }
            if (j == i) ++j;
            ext.push_back(best);
            i = j;
        }
        while (ext.size() > size_t(N + 1)) {
            if (mpfr_cmpabs(err[ext.front()].v, err[ext.back()].v) < 0) ext.erase(ext.begin());
            else ext.pop_back();
        }
        if (ext.size() < size_t(N + 1)) break;
        Mp ratio;
        mpfr_div(ratio.v, maxErr.v, E.v, MPFR_RNDN);
        ref = ext;
        if (mpfr_zero_p(E.v) || mpfr_cmp_d(ratio.v, 1.0 + 1e-9) <= 0) break;
    }
    // Back to the basis t^j.
    Mp Sj;
    mpfr_set_ui(Sj.v, 1, MPFR_RNDN);
    for (int j = 0; j < N; ++j) {
        mpfr_div(fit.c[m + j].v, q[j].v, Sj.v, MPFR_RNDN);
        mpfr_mul(Sj.v, Sj.v, S.v, MPFR_RNDN);
    }
    return fit;
}

// Largest relative error over the fit's grid of the polynomial with the
// coefficients `c` (as stored, each the sum of its parts).
double relErr(const Fit& fit, const std::vector<Mp>& c) {
    double worst = 0;
    for (size_t i = 0; i < fit.grid.size(); ++i) {
        Mp p;
        horner(p.v, c, fit.grid[i].v);
        mpfr_sub(p.v, p.v, fit.fval[i].v, MPFR_RNDN);
        mpfr_div(p.v, p.v, fit.fval[i].v, MPFR_RNDN);
        double e = fabs(p.d());
        if (e > worst) worst = e;
    }
    return worst;
}

bool gVerbose = false;

struct Stat {
    std::string name;
    double worst = 0;
    int n = 0;
    void add(double e) {
        if (gVerbose) fprintf(stderr, "  %s[%d] 2^%.2f\n", name.c_str(), n, e > 0 ? log2(e) : -999.0);
        ++n;
        if (e > worst) worst = e;
    }
    ~Stat() { fprintf(stderr, "%-34s worst relative error after rounding 2^%.2f\n", name.c_str(),
                      worst > 0 ? log2(worst) : -999.0); }
};

// ------------------------------------------------------------ output
std::string hd(double d) {
    char buf[64];
    if (d == 0) return signbit(d) ? "-0.0" : "0.0";
    snprintf(buf, sizeof buf, "%a", d);
    return buf;
}
std::string hf(float f) {
    char buf[64];
    if (f == 0) return signbit(f) ? "-0.0f" : "0.0f";
    snprintf(buf, sizeof buf, "%af", double(f));
    return buf;
}

FILE* openOut(const std::string& dir, const char* name, const char* what) {
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    if (!f) { perror(path.c_str()); exit(1); }
    fprintf(f,
            "// Generated by tools/gen_special_tables.cpp (MPFR); do not edit.\n"
            "// %s\n"
            "#include \"special/special_tables.h\"\n\nnamespace vyr {\nnamespace special {\n",
            what);
    return f;
}
void closeOut(FILE* f) {
    fprintf(f, "\n}  // namespace special\n}  // namespace vyr\n");
    fclose(f);
}

// Rows of doubles / singles.
void rowsD(FILE* f, const char* type, const char* name, const std::vector<std::vector<double>>& rows) {
    fprintf(f, "\nalignas(64) const %s %s[%zu][%zu] = {\n", type, name, rows.size(), rows[0].size());
    for (const auto& r : rows) {
        fprintf(f, "    {");
        for (size_t k = 0; k < r.size(); ++k) fprintf(f, "%s%s", k ? ", " : "", hd(r[k]).c_str());
        fprintf(f, "},\n");
    }
    fprintf(f, "};\n");
}
void rowsF(FILE* f, const char* name, const std::vector<std::vector<float>>& rows) {
    fprintf(f, "\nalignas(64) const float %s[%zu][%zu] = {\n", name, rows.size(), rows[0].size());
    for (const auto& r : rows) {
        fprintf(f, "    {");
        for (size_t k = 0; k < r.size(); ++k) fprintf(f, "%s%s", k ? ", " : "", hf(r[k]).c_str());
        fprintf(f, "},\n");
    }
    fprintf(f, "};\n");
}
void listD(FILE* f, const char* name, const std::vector<double>& v) {
    fprintf(f, "\nalignas(64) const double %s[%zu] = {\n", name, v.size());
    for (size_t k = 0; k < v.size(); ++k)
        fprintf(f, "%s%s,%s", k % 4 == 0 ? "    " : " ", hd(v[k]).c_str(), k % 4 == 3 ? "\n" : "");
    if (v.size() % 4) fprintf(f, "\n");
    fprintf(f, "};\n");
}

// 2^(j/n) correctly rounded to double.
double exp2frac(long j, long n) {
    Mp q, r;
    mpfr_set_si(q.v, j, MPFR_RNDN);
    mpfr_div_si(q.v, q.v, n, MPFR_RNDN);
    mpfr_exp2(r.v, q.v, MPFR_RNDN);
    return r.d();
}
std::vector<double> exp2Table(long count, long n) {
    std::vector<double> v;
    for (long j = 0; j < count; ++j) v.push_back(exp2frac(j, n));
    return v;
}
// {hi, lo}: hi = 2^(j/n) in 26 bits (nearest or truncated), lo = RN(rest).
std::vector<std::vector<double>> exp2Pairs(long count, long n, mpfr_rnd_t rnd) {
    std::vector<std::vector<double>> rows;
    for (long j = 0; j < count; ++j) {
        Mp q, r;
        mpfr_set_si(q.v, j, MPFR_RNDN);
        mpfr_div_si(q.v, q.v, n, MPFR_RNDN);
        mpfr_exp2(r.v, q.v, MPFR_RNDN);
        double hi = toBits(r.v, 26, rnd);
        rows.push_back({hi, remainderD(r.v, hi)});
    }
    return rows;
}

Mp fromD(double d) { return Mp(d); }

// Float of at most p significant bits nearest x.
float toFloatBits(const mpfr_t x, int p) { return float(toBits(x, p)); }


// ------------------------------------------------------------ given rows
// Rows whose values are fixed beforehand: they are emitted exactly as
// written here, and only the other rows are fitted (each row is a fit of
// its own interval, so the fixed ones leave the others unchanged).
struct GivenRow {
    const char* table;
    int row;
    std::vector<double> v;  // fields in table order (singles exact as doubles)
};

const std::vector<GivenRow>& givenRows() {
    static const std::vector<GivenRow> rows = {
        {"erfPieceTable_32f", 0, {0, 0, 0, 1.12841797f, -3.88025073e-05f, 8.63404637e-07f, -0.376264244f, 0.0070530884f}},
        {"erfPieceTable_32f", 1, {0.0322265625f, 0.0363511965f, 6.5410477e-10f, 1.12744141f, -0.000233510509f,
                                  -0.0363260359f, -0.374971449f, 0.0182013474f}},
        {"erfPieceTable_32f", 65, {0.515625f, 0.534123063f, -2.8539084e-08f, 0.864990234f, -4.31110675e-05f,
                                   -0.445988357f, -0.135006413f, 0.183444247f}},
        {"erfPieceTable_32f", 113, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"erfPieceTable_64f", 0, {0, 0, 1.1283791670955126, 0, -0.37612638903165796, -3.1204910206657263e-11,
                                  0.11283791880132908, -7.280532186542048e-08, -0.026864702293259952,
                                  -1.782707025989342e-05, 0.0053526208625279533, -0.00050915759556022894, 0, 0, 0, 0}},
        {"erfPieceTable_64f", 1, {1.3739933038227622e-18, 0.14898634979440628, 1.1086500205789021,
                                  -0.14724258085813544, -0.35651290334615326, 0.072755545273875635,
                                  0.10308873266117115, -0.023965302841886055, -0.023635538688295047,
                                  0.005920195756311991, 0.004420954514756578, -0.0011697177266959296, -0.1328125,
                                  0, 0, 0}},
        {"erfPieceTable_64f", 45, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"erfcCubicTable_32f", 0, {1.0, -1.1283791670955126, 1.0, -0.7522527780636751}},
        {"erfcCubicTable_32f", 1, {0.99999996760245113, -1.1283711014034654, 0.9992458812535514, -0.72079376223925884}},
        {"erfcCubicTable_32f", 100, {0.89919343467830226, -0.72428878747024739, 0.30568928845502674,
                                     -0.053068313522790282}},
        {"erfcCubicTable_32f", 149, {0.2196924877116222, -0.032468309737283783, 0.0021430482996551941,
                                     -5.3173227560831067e-05}},
        {"erfcPieceTable_32f", 0, {0.99999999955889074, -1.1283789930172006, 0.99998889771846433, -0.75198540420074267,
                                   0.4968991641778856, -0.28207350807512149, 0.10736701048921128, 0}},
        {"erfcPieceTable_32f", 1, {0.77034654773098454, -0.7432058932087614, 0.58454506888477442, -0.3980458804747174,
                                   0.24249207083630284, -0.13438259081940671, 0.062661522569700742, 0.25}},
        {"erfcPieceTable_32f", 22, {0.056140992704301292, -0.0055593102738597643, 0.00054785483362803982,
                                    -5.3689689998428857e-05, 5.1751529514665332e-06, -4.54207366660654e-07,
                                    2.623852000706757e-08, 10}},
        {"erfcPieceTable_64f", 0, {1, -1.1283791670955123, 0.99999999999995826, -0.75225277806000423,
                                   0.49999999983228244, -0.3009011066608161, 0.16666658677049603,
                                   -0.085970806292173199, 0.041659068144673371, -0.019062364473652723,
                                   0.0081711678243036306, -0.0030645555837217381, 0.00075259574350261635, 0, 0, 0}},
        {"erfcPieceTable_64f", 1, {0.77034654773099676, -0.74320589323001418, 0.58454507442349324, -0.39804641641609395,
                                   0.2425167351597346, -0.13496689305043502, 0.069591670630329561,
                                   -0.033591135730325093, 0.015298468579312254, -0.0066147135102971599,
                                   0.0027279355951162266, -0.0010687694446932857, 0.00035346236994437263, 0, 0, 0}},
        {"erfcPieceTable_64f", 27, {0.023487546063682641, -0.00097695603874582747, 4.0601133782723255e-05,
                                    -1.6858853065245119e-06, 6.9943211336020992e-08, -2.8992900177268687e-09,
                                    1.2007848122910864e-10, -4.9685781236398759e-12, 2.0520783495049274e-13,
                                    -8.4002302010328418e-15, 3.2885727316187302e-16, -1.0893274085404357e-17,
                                    2.1678630557079424e-19, 0, 0, 0}},
        {"erfcSplitTable_64f", 0, {9.5367431640624725e-07, 0.99999904632568359, -1.2526668016315684e-06,
                                   -1.1283779144287109, 0.99999999999999878, -0.75225277806354496,
                                   0.49999999999304984, -0.30090111100304379, 0.1666666620490945,
                                   -0.085971680863175137, 0.041666023147041049, -0.019100338094222701,
                                   0.0083111493072720102, -0.0033974644958196542, 0.0012137209771351184,
                                   -0.0002825963987394324}},
        {"erfcSplitTable_64f", 1, {8.5986478580641673e-07, 0.77034568786621094, -8.2273440873318776e-07,
                                   -0.74320507049560547, 0.58454507442349324, -0.39804641641609395,
                                   0.24251673515973485, -0.13496689305046375, 0.06959167063234431,
                                   -0.033591135824771384, 0.015298471605118985, -0.0066147799867673687,
                                   0.0027289207434982314, -0.0010781815053215599, 0.00040580404571374736,
                                   -0.00012872105005079987}},
        {"erfcSplitTable_64f", 27, {7.9643937000882411e-09, 0.02348753809928894, -5.2061934120467954e-10,
                                    -0.00097695551812648773, 4.0601133782743353e-05, -1.6858853066346258e-06,
                                    6.9943211649508772e-08, -2.8992905489483825e-09, 1.2007905907769138e-10,
                                    -4.9689993057129745e-12, 2.0541793420900253e-13, -8.4721703958716587e-15,
                                    3.4548497243309226e-16, -1.3372251634044592e-17, 4.320005944127057e-19,
                                    -8.2651295478226357e-21}},
    };
    return rows;
}

const std::vector<double>* givenRow(const std::string& table, int row) {
    for (const GivenRow& g : givenRows())
        if (table == g.table && g.row == row) return &g.v;
    return nullptr;
}

// Replaces the given rows of `rows` (doubles or singles).
template <typename T>
void takeGivenRows(const char* table, std::vector<std::vector<T>>& rows) {
    for (size_t k = 0; k < rows.size(); ++k)
        if (const std::vector<double>* g = givenRow(table, int(k))) {
            if (g->size() != rows[k].size()) { fprintf(stderr, "%s[%zu]: width\n", table, k); exit(1); }
            for (size_t i = 0; i < g->size(); ++i) rows[k][i] = T((*g)[i]);
        }
}

// ------------------------------------------------------------ Erf
void genErf(const std::string& dir) {
    FILE* f = openOut(dir, "erf_table.cpp",
                      "Piecewise polynomials of erf: fits about each interval's centre.");
    // Single: 114 records {m, c0, c0lo, c1hi, c1lo, c2, c3, c4}.
    std::vector<std::vector<float>> r32;
    {
        Stat st{"erfPieceTable_32f"};
        // Record 0: c0 = 0, erf(x)/x fitted by a cubic on [0, 1/32].
        {
            Fn fx = [](mpfr_t r, const mpfr_t t) { mpfr_erf(r, t, MPFR_RNDN); };
            Fit fit = fitPoly(fx, 0, 0.03125, 4, {Mp(0.0)});
            float c1hi = toFloatBits(fit.c[1].v, 12), c1lo = remainderF(fit.c[1].v, c1hi);
            std::vector<float> rec = {0.0f, 0.0f, 0.0f, c1hi, c1lo, toFloat(fit.c[2].v),
                                      toFloat(fit.c[3].v), toFloat(fit.c[4].v)};
            std::vector<Mp> cs = {Mp(0.0), Mp(double(c1hi) + double(c1lo)), Mp(double(rec[5])),
                                  Mp(double(rec[6])), Mp(double(rec[7]))};
            st.add(relErr(fit, cs));
            r32.push_back(rec);
        }
        for (int k = 1; k <= 112; ++k) {
            double lo = f32(0x3CF80000u + uint32_t(k) * 0x80000u);
            double hi = f32(0x3CF80000u + uint32_t(k + 1) * 0x80000u);
            double m = (lo + hi) / 2;  // exact
            Fn fx = [m](mpfr_t r, const mpfr_t t) {
                Mp x;
                mpfr_add_d(x.v, t, m, MPFR_RNDN);
                mpfr_erf(r, x.v, MPFR_RNDN);
            };
            Fit fit = fitPoly(fx, lo - m, hi - m, 4);
            float c0 = toFloat(fit.c[0].v), c0lo = remainderF(fit.c[0].v, c0);
            float c1hi = toFloatBits(fit.c[1].v, 12), c1lo = remainderF(fit.c[1].v, c1hi);
            std::vector<float> rec = {float(m), c0, c0lo, c1hi, c1lo, toFloat(fit.c[2].v),
                                      toFloat(fit.c[3].v), toFloat(fit.c[4].v)};
            Mp s0, s1;
            mpfr_set_flt(s0.v, c0, MPFR_RNDN);
            mpfr_add_d(s0.v, s0.v, c0lo, MPFR_RNDN);
            mpfr_set_flt(s1.v, c1hi, MPFR_RNDN);
            mpfr_add_d(s1.v, s1.v, c1lo, MPFR_RNDN);
            std::vector<Mp> cs = {s0, s1, Mp(double(rec[5])), Mp(double(rec[6])), Mp(double(rec[7]))};
            st.add(relErr(fit, cs));
            r32.push_back(rec);
        }
        r32.push_back({0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }
    fprintf(f, "\n// {m, c0, c0lo, c1hi, c1lo, c2, c3, c4}: erf(|x|) ~ c0 + c0lo + (c1hi + c1lo) t\n"
               "// + c2 t^2 + c3 t^3 + c4 t^4, t = |x| - m; c1hi has 12 significant bits.\n");
    takeGivenRows("erfPieceTable_32f", r32);
    rowsF(f, "erfPieceTable_32f_A21", r32);
    rowsF(f, "erfPieceTable_32f_A24", r32);

    // Double: 46 records {c0lo, c0 .. c10, -m, 0, 0, 0}.
    std::vector<std::vector<double>> r64;
    {
        Stat st{"erfPieceTable_64f"};
        Mp tsp = constPi();
        mpfr_sqrt(tsp.v, tsp.v, MPFR_RNDN);
        mpfr_ui_div(tsp.v, 2, tsp.v, MPFR_RNDN);  // 2/sqrt(pi)
        {
            // Record 0: c0 = 0, c1 = 2/sqrt(pi), c2 = 0; the rest fitted.
            Fn fx = [](mpfr_t r, const mpfr_t t) { mpfr_erf(r, t, MPFR_RNDN); };
            Fit fit = fitPoly(fx, 0, 0.125, 10, {Mp(0.0), tsp, Mp(0.0)});
            std::vector<double> rec = {0.0, 0.0, tsp.d(), 0.0};
            std::vector<Mp> cs = {Mp(0.0), Mp(tsp.d()), Mp(0.0)};
            for (int k = 3; k <= 10; ++k) {
                rec.push_back(toDouble(fit.c[k].v));
                cs.push_back(Mp(rec.back()));
            }
            rec.insert(rec.end(), {0.0, 0.0, 0.0, 0.0});
            st.add(relErr(fit, cs));
            r64.push_back(rec);
        }
        for (int k = 1; k <= 44; ++k) {
            double lo = f64(uint64_t(0x3FBE0000u + uint32_t(k) * 0x20000u) << 32);
            double hi = f64(uint64_t(0x3FBE0000u + uint32_t(k + 1) * 0x20000u) << 32);
            double m = k == 44 ? 0x1.6d7da46e4b314p+2 : (lo + hi) / 2;
            Fn fx = [m](mpfr_t r, const mpfr_t t) {
                Mp x;
                mpfr_add_d(x.v, t, m, MPFR_RNDN);
                mpfr_erf(r, x.v, MPFR_RNDN);
            };
            Fit fit = fitPoly(fx, lo - m, hi - m, 10);
            double c0 = toDouble(fit.c[0].v);
            std::vector<double> rec = {remainderD(fit.c[0].v, c0), c0};
            Mp s0;
            mpfr_set_d(s0.v, c0, MPFR_RNDN);
            mpfr_add_d(s0.v, s0.v, rec[0], MPFR_RNDN);
            std::vector<Mp> cs = {s0};
            for (int j = 1; j <= 10; ++j) {
                rec.push_back(toDouble(fit.c[j].v));
                cs.push_back(Mp(rec.back()));
            }
            rec.insert(rec.end(), {-m, 0.0, 0.0, 0.0});
            st.add(relErr(fit, cs));
            r64.push_back(rec);
        }
        std::vector<double> last(16, 0.0);
        last[1] = 1.0;
        r64.push_back(last);
    }
    fprintf(f, "\n// {c0lo, c0, c1, ..., c10, -m, 0, 0, 0}: erf(|x|) ~ c0 + c0lo + c1 t + ... + c10 t^10,\n"
               "// t = |x| - m.\n");
    takeGivenRows("erfPieceTable_64f", r64);
    rowsD(f, "double", "erfPieceTable_64f_A26", r64);
    rowsD(f, "double", "erfPieceTable_64f_A50", r64);
    rowsD(f, "double", "erfPieceTable_64f_A53", r64);
    closeOut(f);
}

// ------------------------------------------------------------ Erfc
// A fit of exp(a^2) erfc(a) on [lo, hi] in t = a - centre.
Fit fitScaledErfc(double lo, double hi, double centre, int n, const std::vector<Mp>& fixed = {}) {
    Fn fx = [centre](mpfr_t r, const mpfr_t t) {
        Mp a;
        mpfr_add_d(a.v, t, centre, MPFR_RNDN);
        scaledErfc(r, a.v);
    };
    return fitPoly(fx, lo - centre, hi - centre, n, fixed);
}
Fit fitScaledCdf(double lo, double hi, double centre, int n, const std::vector<Mp>& fixed = {}) {
    Fn fx = [centre](mpfr_t r, const mpfr_t t) {
        Mp a;
        mpfr_add_d(a.v, t, centre, MPFR_RNDN);
        scaledCdfTail(r, a.v);
    };
    return fitPoly(fx, lo - centre, hi - centre, n, fixed);
}

std::vector<Mp> asMp(const std::vector<double>& v) {
    std::vector<Mp> out;
    for (double d : v) out.push_back(Mp(d));
    return out;
}
Mp sum2(double a, double b) {
    Mp s(a);
    mpfr_add_d(s.v, s.v, b, MPFR_RNDN);
    return s;
}

void genErfc(const std::string& dir) {
    FILE* f = openOut(dir, "erfc_table.cpp",
                      "Piecewise polynomials of exp(x^2) erfc(x) and the powers 2^(j/128).");
    // Single A21: 150 cubics in |x| itself.
    {
        Stat st{"erfcCubicTable_32f"};
        std::vector<std::vector<double>> rows;
        Mp sp = constPi();
        mpfr_sqrt(sp.v, sp.v, MPFR_RNDN);
        Mp c1, c3;
        mpfr_ui_div(c1.v, 2, sp.v, MPFR_RNDN);
        mpfr_neg(c1.v, c1.v, MPFR_RNDN);   // -2/sqrt(pi)
        mpfr_mul_ui(c3.v, c1.v, 2, MPFR_RNDN);
        mpfr_div_ui(c3.v, c3.v, 3, MPFR_RNDN);  // -4/(3 sqrt(pi))
        rows.push_back({1.0, c1.d(), 1.0, c3.d()});  // the Taylor cubic at 0
        for (int k = 1; k <= 149; ++k) {
            double lo = f32(0x3C780000u + uint32_t(k) * 0x80000u);
            double hi = f32(0x3C780000u + uint32_t(k + 1) * 0x80000u);
            Fit fit = fitScaledErfc(lo, hi, 0.0, 3);
            std::vector<double> rec;
            for (int j = 0; j <= 3; ++j) rec.push_back(toDouble(fit.c[j].v));
            st.add(relErr(fit, asMp(rec)));
            rows.push_back(rec);
        }
        fprintf(f, "\n// {c0, c1, c2, c3}: exp(a^2) erfc(a) ~ c0 + c1 a + c2 a^2 + c3 a^3.\n");
        takeGivenRows("erfcCubicTable_32f", rows);
        rowsD(f, "double", "erfcCubicTable_32f", rows);
    }
    // Single A24: 23 records of degree 6 about the left end.
    {
        Stat st{"erfcPieceTable_32f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k <= 22; ++k) {
            double lo = k == 0 ? 0.0 : f32(0x3E600000u + uint32_t(k) * 0x200000u);
            double hi = f32(0x3E600000u + uint32_t(k + 1) * 0x200000u);
            Fit fit = fitScaledErfc(lo, hi, lo, 6);
            std::vector<double> rec;
            for (int j = 0; j <= 6; ++j) rec.push_back(toDouble(fit.c[j].v));
            st.add(relErr(fit, asMp(rec)));
            rec.push_back(lo);
            rows.push_back(rec);
        }
        fprintf(f, "\n// {c0, ..., c6, centre}: exp(a^2) erfc(a) ~ c0 + c1 t + ... + c6 t^6, t = a - centre.\n");
        takeGivenRows("erfcPieceTable_32f", rows);
        rowsD(f, "double", "erfcPieceTable_32f", rows);
    }
    fprintf(f, "\n// 2^(j/128), j = 0 .. 127, correctly rounded.\n");
    listD(f, "erfcExp2Table_32f_A21", exp2Table(128, 128));
    listD(f, "erfcExp2Table_32f_A24", exp2Table(128, 128));

    // Double: the 29 interval ends and 28 records.
    std::vector<double> ends = {0};
    for (int k = 1; k <= 28; ++k) ends.push_back(f64(uint64_t(0x3FCC0000u + uint32_t(k) * 0x40000u) << 32));
    {
        Stat st{"erfcPieceTable_64f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < 28; ++k) {
            std::vector<Mp> fixed;
            if (k == 0) fixed.push_back(Mp(1.0));
            Fit fit = fitScaledErfc(ends[k], ends[k + 1], ends[k], 12, fixed);
            std::vector<double> rec;
            for (int j = 0; j <= 12; ++j) rec.push_back(toDouble(fit.c[j].v));
            st.add(relErr(fit, asMp(rec)));
            rec.insert(rec.end(), {0.0, 0.0, 0.0});
            rows.push_back(rec);
        }
        fprintf(f, "\n// Interval ends; entry k is the centre of record k.\n");
        listD(f, "erfcEnds_64f_A26", ends);
        listD(f, "erfcEnds_64f_A50", ends);
        listD(f, "erfcEnds_64f_A53", ends);
        fprintf(f, "\n// {c0, ..., c12, 0, 0, 0}: exp(a^2) erfc(a) ~ c0 + c1 t + ... + c12 t^12, t = a - centre.\n");
        takeGivenRows("erfcPieceTable_64f", rows);
        rowsD(f, "double", "erfcPieceTable_64f_A26", rows);
        rowsD(f, "double", "erfcPieceTable_64f_A50", rows);
    }
    {
        Stat st{"erfcSplitTable_64f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < 28; ++k) {
            std::vector<Mp> fixed;
            if (k == 0) fixed.push_back(Mp(1.0));
            Fit fit = fitScaledErfc(ends[k], ends[k + 1], ends[k], 13, fixed);
            double c0hi = toBits(fit.c[0].v, 20), c1hi = toBits(fit.c[1].v, 20);
            double c0lo = remainderD(fit.c[0].v, c0hi), c1lo = remainderD(fit.c[1].v, c1hi);
            std::vector<double> rec = {c0lo, c0hi, c1lo, c1hi};
            std::vector<Mp> cs = {sum2(c0hi, c0lo), sum2(c1hi, c1lo)};
            for (int j = 2; j <= 13; ++j) {
                rec.push_back(toDouble(fit.c[j].v));
                cs.push_back(Mp(rec.back()));
            }
            st.add(relErr(fit, cs));
            rows.push_back(rec);
        }
        fprintf(f, "\n// {c0lo, c0hi, c1lo, c1hi, c2, ..., c13}: exp(a^2) erfc(a) ~ (c0hi + c0lo)\n"
                   "// + (c1hi + c1lo) t + c2 t^2 + ... + c13 t^13; c0hi, c1hi of 20 significant bits.\n");
        takeGivenRows("erfcSplitTable_64f", rows);
        rowsD(f, "double", "erfcSplitTable_64f", rows);
    }
    fprintf(f, "\n// 2^(j/128), j = 0 .. 127, correctly rounded.\n");
    listD(f, "erfcExp2Table_64f_A26", exp2Table(128, 128));
    listD(f, "erfcExp2Table_64f_A50", exp2Table(128, 128));
    fprintf(f, "\n// {hi, lo}: hi = 2^(j/128) rounded to 26 significant bits, lo = RN(2^(j/128) - hi).\n");
    rowsD(f, "double", "erfcExp2Split_64f", exp2Pairs(128, 128, MPFR_RNDN));
    closeOut(f);
}

// ------------------------------------------------------------ CdfNorm
void genCdfNorm(const std::string& dir) {
    FILE* f = openOut(dir, "cdfnorm_table.cpp",
                      "Piecewise polynomials of Phi(-a) exp(a^2/2) and the powers of two.");
    fprintf(f, "\n// 2^(j/128), j = 0 .. 128, correctly rounded (entry 128 is never read).\n");
    for (const char* n : {"cdfNormExp2Table_32f_A11", "cdfNormExp2Table_32f_A21", "cdfNormExp2Table_32f_A24",
                          "cdfNormExp2Table_64f_A26", "cdfNormExp2Table_64f_A50"})
        listD(f, n, exp2Table(129, 128));
    {
        Stat st{"cdfNormCubicTable_32f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k <= 157; ++k) {
            double lo = k == 0 ? 0.0 : f32(0x3C780000u + uint32_t(k) * 0x80000u);
            double hi = f32(0x3C780000u + uint32_t(k + 1) * 0x80000u);
            Fit fit = fitScaledCdf(lo, hi, lo, 3);
            std::vector<double> rec = {lo};
            for (int j = 0; j <= 3; ++j) rec.push_back(toDouble(fit.c[j].v));
            st.add(relErr(fit, asMp({rec[1], rec[2], rec[3], rec[4]})));
            rows.push_back(rec);
        }
        fprintf(f, "\n// {centre, c0, c1, c2, c3}: Phi(-a) exp(a^2/2) ~ c0 + c1 t + c2 t^2 + c3 t^3,\n"
                   "// t = a - centre.\n");
        rowsD(f, "double", "cdfNormCubicTable_32f_A11", rows);
        rowsD(f, "double", "cdfNormCubicTable_32f_A21", rows);
    }
    // Degree 6: records 0 .. 24 shared by single A24 and double A26, 25 .. 29
    // only in the double table.
    std::vector<double> ends = {0};
    for (int k = 1; k <= 30; ++k) ends.push_back(f64(uint64_t(0x3FCC0000u + uint32_t(k) * 0x40000u) << 32));
    {
        Stat st{"cdfNormPieceTable"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < 30; ++k) {
            Fit fit = fitScaledCdf(ends[k], ends[k + 1], ends[k], 6);
            std::vector<double> rec = {ends[k]}, cs;
            for (int j = 0; j <= 6; ++j) { rec.push_back(toDouble(fit.c[j].v)); cs.push_back(rec.back()); }
            st.add(relErr(fit, asMp(cs)));
            rows.push_back(rec);
        }
        fprintf(f, "\n// {centre, c0, ..., c6}: Phi(-a) exp(a^2/2) ~ c0 + c1 t + ... + c6 t^6, t = a - centre.\n");
        rowsD(f, "double", "cdfNormPieceTable_32f", std::vector<std::vector<double>>(rows.begin(), rows.begin() + 25));
        rowsD(f, "double", "cdfNormPieceTable_64f", rows);
    }
    {
        Stat st{"cdfNormLongPieceTable_64f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < 30; ++k) {
            std::vector<Mp> fixed;
            if (k == 0) fixed.push_back(Mp(0.5));
            Fit fit = fitScaledCdf(ends[k], ends[k + 1], ends[k], 12, fixed);
            std::vector<double> rec = {ends[k]}, cs;
            for (int j = 0; j <= 12; ++j) { rec.push_back(toDouble(fit.c[j].v)); cs.push_back(rec.back()); }
            st.add(relErr(fit, asMp(cs)));
            rows.push_back(rec);
        }
        fprintf(f, "\n// {centre, c0, ..., c12}: Phi(-a) exp(a^2/2) ~ c0 + c1 t + ... + c12 t^12.\n");
        rowsD(f, "double", "cdfNormLongPieceTable_64f", rows);
    }
    {
        Stat st{"cdfNormSplitTable_64f"};
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < 30; ++k) {
            std::vector<Mp> fixed;
            if (k == 0) fixed.push_back(Mp(0.5));
            Fit fit = fitScaledCdf(ends[k], ends[k + 1], ends[k], 13, fixed);
            double c0hi = toBits(fit.c[0].v, 20), c1hi = toBits(fit.c[1].v, 20);
            double c0lo = remainderD(fit.c[0].v, c0hi), c1lo = remainderD(fit.c[1].v, c1hi);
            std::vector<double> rec = {c0lo, c0hi, c1lo, c1hi};
            std::vector<Mp> cs = {sum2(c0hi, c0lo), sum2(c1hi, c1lo)};
            for (int j = 2; j <= 13; ++j) {
                rec.push_back(toDouble(fit.c[j].v));
                cs.push_back(Mp(rec.back()));
            }
            st.add(relErr(fit, cs));
            rows.push_back(rec);
        }
        std::vector<double> centres(ends.begin(), ends.begin() + 30);
        centres.push_back(0.0);
        centres.push_back(0.0);
        fprintf(f, "\n// The centres of the records (the last two are never read).\n");
        listD(f, "cdfNormSplitCentres_64f", centres);
        fprintf(f, "\n// {c0lo, c0hi, c1lo, c1hi, c2, ..., c13}: Phi(-a) exp(a^2/2) ~ (c0hi + c0lo)\n"
                   "// + (c1hi + c1lo) t + c2 t^2 + ... + c13 t^13; c0hi, c1hi of 20 significant bits.\n");
        rowsD(f, "double", "cdfNormSplitTable_64f", rows);
    }
    fprintf(f, "\n// {hi, lo}: hi = 2^(j/128) rounded to 26 significant bits, lo = RN(2^(j/128) - hi);\n"
               "// entry 128 is never read.\n");
    {
        auto p = exp2Pairs(129, 128, MPFR_RNDN);
        p[128] = {2.0, 0.0};
        rowsD(f, "double", "cdfNormExp2SplitTable_64f", p);
    }
    fprintf(f, "\n// {hi, lo}: hi = 2^(j/64) truncated to 26 significant bits, lo = RN(2^(j/64) - hi).\n");
    for (const char* n : {"cdfNormTailExp_64f_A26", "cdfNormTailExp_64f_A50", "cdfNormTailExp_64f_A53"})
        rowsD(f, "double", n, exp2Pairs(64, 64, MPFR_RNDZ));
    closeOut(f);
}

// ------------------------------------------------------------ inverses
struct CoreGeom {
    const char* suffix;
    int b;        // leading mantissa bits per binade
    int binades;  // 24 or 53
    int degree;
    bool single;
    int split;    // 0 plain; 24 or 53 for the compensated layouts
};

// Fits g on every interval of the geometry; coefficients in high precision.
std::vector<std::vector<Mp>> fitCore(const CoreGeom& g) {
    const int per = 1 << g.b;
    const int records = per * g.binades;
    std::vector<std::vector<Mp>> out;
    for (int k = 0; k < records; ++k) {
        int e = -1 - k / per;
        int j = per - 1 - k % per;
        double scale = ldexp(1.0, e);
        double mid = scale * (1.0 + (j + 0.5) / per);
        double half = ldexp(1.0, -(g.b + 1));
        Fn fx = [mid, scale](mpfr_t r, const mpfr_t t) {
            Mp y;
            mpfr_mul_d(y.v, t, scale, MPFR_RNDN);
            mpfr_add_d(y.v, y.v, mid, MPFR_RNDN);
            gCore(r, y.v);
        };
        Fit fit = fitPoly(fx, -half, half, g.degree);
        out.push_back(fit.c);
    }
    return out;
}

// Rows of a core table from high-precision coefficients times `mul`.
template <class T>
std::vector<std::vector<T>> coreRows(const CoreGeom& g, const std::vector<std::vector<Mp>>& cs,
                                     const Mp& mul, bool negate) {
    std::vector<std::vector<T>> rows;
    for (const auto& rec : cs) {
        std::vector<Mp> c(rec);
        for (auto& v : c) {
            mpfr_mul(v.v, v.v, mul.v, MPFR_RNDN);
            if (negate) mpfr_neg(v.v, v.v, MPFR_RNDN);
        }
        std::vector<T> row;
        auto rnd = [&](const Mp& v) -> T { return g.single ? T(toFloat(v.v)) : T(toDouble(v.v)); };
        if (g.split == 0) {
            for (const auto& v : c) row.push_back(rnd(v));
        } else {
            T c0hi, c1hi, c0lo, c1lo;
            if (g.single) {
                c0hi = T(toFloat(c[0].v));
                c1hi = T(toFloatBits(c[1].v, 12));
                c0lo = T(remainderF(c[0].v, float(c0hi)));
                c1lo = T(remainderF(c[1].v, float(c1hi)));
            } else {
                c0hi = T(toBits(c[0].v, 26));
                c1hi = T(toBits(c[1].v, 26));
                c0lo = T(remainderD(c[0].v, double(c0hi)));
                c1lo = T(remainderD(c[1].v, double(c1hi)));
            }
            row.push_back(c0lo);
            row.push_back(c1lo);
            for (size_t k = 2; k < c.size(); ++k) row.push_back(rnd(c[k]));
            row.push_back(c0hi);
            row.push_back(c1hi);
        }
        rows.push_back(row);
    }
    return rows;
}

// Largest relative error of stored rows against g, checked on a few points
// per record (the interval ends and the middle).
template <class T>
double coreCheck(const CoreGeom& g, const std::vector<std::vector<T>>& rows, const Mp& mul) {
    const int per = 1 << g.b;
    double worst = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        int e = -1 - int(k) / per;
        int j = per - 1 - int(k) % per;
        double scale = ldexp(1.0, e);
        double mid = scale * (1.0 + (j + 0.5) / per);
        double half = ldexp(1.0, -(g.b + 1));
        std::vector<Mp> c;
        const auto& r = rows[k];
        if (g.split == 0) {
            for (T v : r) c.push_back(Mp(double(v)));
        } else {
            size_t n = r.size();
            c.push_back(sum2(double(r[n - 2]), double(r[0])));
            c.push_back(sum2(double(r[n - 1]), double(r[1])));
            for (size_t q = 2; q < n - 2; ++q) c.push_back(Mp(double(r[q])));
        }
        for (double u : {-1.0, -0.5, 0.0, 0.5, 0.999}) {
            Mp t(u * half), y, want, got;
            mpfr_mul_d(y.v, t.v, scale, MPFR_RNDN);
            mpfr_add_d(y.v, y.v, mid, MPFR_RNDN);
            gCore(want.v, y.v);
            mpfr_mul(want.v, want.v, mul.v, MPFR_RNDN);
            horner(got.v, c, t.v);
            mpfr_sub(got.v, got.v, want.v, MPFR_RNDN);
            mpfr_div(got.v, got.v, want.v, MPFR_RNDN);
            double ee = fabs(got.d());
            if (ee > worst) worst = ee;
        }
    }
    return worst;
}

void emitCore(FILE* f, const CoreGeom& g, const std::vector<std::vector<Mp>>& cs) {
    Mp one(1.0), sqrt2;
    mpfr_sqrt_ui(sqrt2.v, 2, MPFR_RNDN);
    Mp minusOne(-1.0);
    struct Variant { const char* family; const Mp* mul; bool negate; const Mp* m; };
    const Variant vs[] = {{"erfInvPieceTable", &one, false, &one},
                          {"erfcInvPieceTable", &one, true, &minusOne},
                          {"cdfNormInvPieceTable", &sqrt2, false, &sqrt2}};
    for (const Variant& v : vs) {
        std::string name = std::string(v.family) + "_" + g.suffix;
        if (g.single) {
            auto rows = coreRows<float>(g, cs, *v.mul, v.negate);
            Stat st{name};
            st.add(coreCheck<float>(g, rows, *v.m));
            rowsF(f, name.c_str(), rows);
        } else {
            auto rows = coreRows<double>(g, cs, *v.mul, v.negate);
            Stat st{name};
            st.add(coreCheck<double>(g, rows, *v.m));
            rowsD(f, "double", name.c_str(), rows);
        }
    }
}

// The 32 records of a tail table from high-precision fits of G (times mul).
std::vector<std::vector<double>> tailRows(const std::vector<std::vector<Mp>>& fits, const Mp& mul,
                                          Stat& st, const std::vector<Fit>& fitsFull) {
    std::vector<std::vector<double>> rows(4, std::vector<double>(16, 0.0));
    for (size_t q = 0; q < fits.size(); ++q) {
        std::vector<Mp> c(fits[q]);
        for (auto& v : c) mpfr_mul(v.v, v.v, mul.v, MPFR_RNDN);
        double c0hi = toBits(c[0].v, 17), c1hi = toBits(c[1].v, 17);
        double c0lo = remainderD(c[0].v, c0hi), c1lo = remainderD(c[1].v, c1hi);
        std::vector<double> rec = {c0lo, c1lo};
        std::vector<Mp> cs = {sum2(c0hi, c0lo), sum2(c1hi, c1lo)};
        for (int j = 2; j <= 12; ++j) {
            rec.push_back(toDouble(c[j].v));
            cs.push_back(Mp(rec.back()));
        }
        rec.insert(rec.end(), {c0hi, c1hi, 0.0});
        // Relative error against the fitted function (scaled alike).
        double worst = 0;
        const Fit& fit = fitsFull[q];
        for (size_t i = 0; i < fit.grid.size(); ++i) {
            Mp p, w;
            horner(p.v, cs, fit.grid[i].v);
            mpfr_mul(w.v, fit.fval[i].v, mul.v, MPFR_RNDN);
            mpfr_sub(p.v, p.v, w.v, MPFR_RNDN);
            mpfr_div(p.v, p.v, w.v, MPFR_RNDN);
            worst = fmax(worst, fabs(p.d()));
        }
        st.add(worst);
        rows.push_back(rec);
    }
    return rows;
}

void genInverse(const std::string& dir) {
    FILE* f = openOut(dir, "inverf_table.cpp",
                      "Interval tables of the inverse error functions and their tail kernels.");
    fprintf(f, "\n// Record k holds a polynomial in t approximating g(y) = erfinv(1 - y) / (1 - y)\n"
               "// on the k-th interval of y counted down from 1 (ErfInv), the same negated\n"
               "// (ErfcInv), or times sqrt(2) (CdfNormInv).  Compensated layouts:\n"
               "// {c0lo, c1lo, c2, ..., c0hi, c1hi}.\n");
    const CoreGeom geoms[] = {
        {"32f_A11", 4, 24, 1, true, 0},  {"32f_A21", 3, 24, 3, true, 0},
        {"32f_A24", 3, 24, 5, true, 24}, {"64f_A26", 4, 53, 3, false, 0},
        {"64f_A50", 2, 53, 11, false, 0}, {"64f_A53", 2, 53, 14, false, 53},
    };
    for (const CoreGeom& g : geoms) {
        fprintf(stderr, "fitting the %s core ...\n", g.suffix);
        emitCore(f, g, fitCore(g));
    }

    // The logarithm table of the tail kernels.
    fprintf(f, "\n// Entry j: rhi = n/2048, n the integer nearest 2048/(1 + (j + 1/2)/256);\n"
               "// lnhi = -ln(rhi) with the low 32 bits cleared, lnlo = RN(-ln(rhi) - lnhi).\n"
               "// {high word of lnhi, high word of rhi, lnlo}.\n");
    std::string logRows;
    for (int j = 0; j < 256; ++j) {
        Mp c;
        mpfr_set_ui(c.v, 2048 * 512, MPFR_RNDN);
        mpfr_div_ui(c.v, c.v, unsigned(512 + 2 * j + 1), MPFR_RNDN);  // 2048/(1 + (j+1/2)/256)
        mpfr_round(c.v, c.v);
        double rhi = c.d() / 2048;
        Mp l(rhi);
        mpfr_log(l.v, l.v, MPFR_RNDN);
        mpfr_neg(l.v, l.v, MPFR_RNDN);
        double lnhi = f64(bits(l.d()) & 0xFFFFFFFF00000000ull);
        double lnlo = remainderD(l.v, lnhi);
        if ((bits(rhi) & 0xFFFFFFFFull) != 0) { fprintf(stderr, "rhi has low bits\n"); exit(1); }
        char buf[128];
        snprintf(buf, sizeof buf, "    {0x%08X, 0x%08X, %s},\n", unsigned(bits(lnhi) >> 32),
                 unsigned(bits(rhi) >> 32), hd(lnlo).c_str());
        logRows += buf;
    }
    for (const char* n : {"erfcInvTailLog_64f", "cdfNormInvTailLog_64f"})
        fprintf(f, "\nalignas(64) const TailLogEntry %s[256] = {\n%s};\n", n, logRows.c_str());

    // The tail polynomials: G(r) on [k/128, (k+1)/128) in v = r - k/128.
    fprintf(stderr, "fitting the tail tables ...\n");
    std::vector<std::vector<Mp>> fits;
    std::vector<Fit> full;
    for (int k = 4; k < 32; ++k) {
        double left = k / 128.0;
        Fn fx = [left](mpfr_t r, const mpfr_t v) {
            Mp x;
            mpfr_add_d(x.v, v, left, MPFR_RNDN);
            gTail(r, x.v);
        };
        // A little past both ends: v is formed from the rounded r0hi and rlo.
        Fit fit = fitPoly(fx, -0x1p-20, 1.0 / 128 + 0x1p-20, 12);
        fits.push_back(fit.c);
        full.push_back(fit);
    }
    fprintf(f, "\n// Record k: G(r) = -r erfcinv(exp(-1/r^2)) on [k/128, (k+1)/128) (ErfcInv), or\n"
               "// -sqrt(2) G(r) (CdfNormInv), in v = r - k/128:\n"
               "// {c0lo, c1lo, c2, ..., c12, c0hi, c1hi, 0}; c0hi, c1hi of 17 significant bits.\n"
               "// Records 0 to 3 are never selected.\n");
    {
        Stat st{"erfcInvTailTable_64f"};
        rowsD(f, "double", "erfcInvTailTable_64f", tailRows(fits, Mp(1.0), st, full));
    }
    {
        Stat st{"cdfNormInvTailTable_64f"};
        Mp m;
        mpfr_sqrt_ui(m.v, 2, MPFR_RNDN);
        mpfr_neg(m.v, m.v, MPFR_RNDN);
        rowsD(f, "double", "cdfNormInvTailTable_64f", tailRows(fits, m, st, full));
    }
    closeOut(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s OUT_DIR [erf|erfc|cdfnorm|inverse]...\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    gVerbose = getenv("VYR_GEN_VERBOSE") != nullptr;
    auto want = [&](const char* what) {
        if (argc == 2) return true;
        for (int i = 2; i < argc; ++i)
            if (strcmp(argv[i], what) == 0) return true;
        return false;
    };
    if (want("erf")) genErf(dir);
    if (want("erfc")) genErfc(dir);
    if (want("cdfnorm")) genCdfNorm(dir);
    if (want("inverse")) genInverse(dir);
    return 0;
}
