// Generates trig/tan_tables.cpp: the two record tables of the tangent.
//
//   tanRecordTable_64f   32 records about j*pi/32, Taylor coefficients of
//                        degree 15 (the scalar element routines);
//   tanFineTable_64f     256 records about j*pi/256, degree 7, with c2..c7
//                        fitted by a weighted minimax (Remez exchange) over
//                        |s| <= pi/512 (the A53 vector path and the large
//                        path of every tangent of doubles).
//
// Near the poles (pole records) the records expand
//     g(x) = tan(x) + 1/(x - pi/2),
// which is analytic at pi/2; the evaluations subtract the reciprocal of the
// distance to the pole themselves.  At the pole itself the record holds the
// limit g(pi/2 + s) = 1/s - cot(s).
//
// Everything is computed with MPFR at 2048 bits (the Taylor coefficients of
// tan about a point close to pi/2 are huge and cancel against those of the
// reciprocal), then rounded once by each field's rule.
//
//   gen_tan_tables > trig/tan_tables.cpp
#include <gmp.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const mpfr_prec_t kPrec = 2048;

uint64_t bitsOf(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }

// A thin value wrapper so the formulas read as formulas.
struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, kPrec); mpfr_set_zero(v, 1); }
    Mp(double d) { mpfr_init2(v, kPrec); mpfr_set_d(v, d, MPFR_RNDN); }
    Mp(const Mp& o) { mpfr_init2(v, kPrec); mpfr_set(v, o.v, MPFR_RNDN); }
    Mp& operator=(const Mp& o) { mpfr_set(v, o.v, MPFR_RNDN); return *this; }
    ~Mp() { mpfr_clear(v); }
    double d() const { return mpfr_get_d(v, MPFR_RNDN); }
};
Mp operator+(const Mp& a, const Mp& b) { Mp r; mpfr_add(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator-(const Mp& a, const Mp& b) { Mp r; mpfr_sub(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator*(const Mp& a, const Mp& b) { Mp r; mpfr_mul(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator/(const Mp& a, const Mp& b) { Mp r; mpfr_div(r.v, a.v, b.v, MPFR_RNDN); return r; }
Mp operator-(const Mp& a) { Mp r; mpfr_neg(r.v, a.v, MPFR_RNDN); return r; }
Mp absOf(const Mp& a) { Mp r; mpfr_abs(r.v, a.v, MPFR_RNDN); return r; }
Mp tanOf(const Mp& a) { Mp r; mpfr_tan(r.v, a.v, MPFR_RNDN); return r; }
Mp piTimes(long num, long den) {
    Mp r;
    mpfr_const_pi(r.v, MPFR_RNDN);
    mpfr_mul_si(r.v, r.v, num, MPFR_RNDN);
    mpfr_div_si(r.v, r.v, den, MPFR_RNDN);
    return r;
}
bool less(const Mp& a, const Mp& b) { return mpfr_less_p(a.v, b.v) != 0; }

// v rounded to `bits` significant bits (to nearest), as a double.
double roundBits(const Mp& v, mpfr_prec_t bits) {
    mpfr_t t;
    mpfr_init2(t, bits);
    mpfr_set(t, v.v, MPFR_RNDN);
    double d = mpfr_get_d(t, MPFR_RNDN);  // exact: bits <= 53
    mpfr_clear(t);
    return d + 0.0;
}

// Taylor coefficients g_0..g_n of g about a = num*pi/den, where g is tan
// (pole = false) or tan(x) + 1/(x - pi/2) (pole = true).
std::vector<Mp> taylor(long num, long den, bool pole, int n) {
    std::vector<Mp> t(size_t(n) + 1);
    if (pole && 2 * num == den) {
        // 1/s - cot(s): the coefficient of s^(2k-1) is T_(2k-1)/(4^k - 1),
        // T the tangent's own series at 0.
        std::vector<Mp> tz = taylor(0, 1, false, n);
        Mp four(4.0), p(1.0);
        for (int k = 1; 2 * k - 1 <= n; ++k) {
            p = p * four;
            t[size_t(2 * k - 1)] = tz[size_t(2 * k - 1)] / (p - Mp(1.0));
        }
        return t;
    }
    Mp a = piTimes(num, den);
    // tan' = 1 + tan^2:  (m+1) t_(m+1) = [m == 0] + sum_i t_i t_(m-i).
    t[0] = num == 0 ? Mp(0.0) : tanOf(a);
    for (int m = 0; m < n; ++m) {
        Mp s(m == 0 ? 1.0 : 0.0);
        for (int i = 0; i <= m; ++i) s = s + t[size_t(i)] * t[size_t(m - i)];
        t[size_t(m + 1)] = s / Mp(double(m + 1));
    }
    if (pole) {
        // 1/(d0 + s) = sum (-1)^m s^m / d0^(m+1), d0 = a - pi/2.
        Mp d0 = a - piTimes(1, 2);
        Mp inv = Mp(1.0) / d0, p = inv;
        for (int m = 0; m <= n; ++m) {
            t[size_t(m)] = (m & 1) ? t[size_t(m)] - p : t[size_t(m)] + p;
            p = p * inv;
        }
    }
    return t;
}

void printField(double v, const char* name) {
    printf("     %a,  // %s 0x%016llX\n", v, name, (unsigned long long)bitsOf(v));
}

// ---------------------------------------------------------------- records of degree 15

void emitRecordTable() {
    printf("// Records about a_j = j*pi/32, in their stored order.  Plain records\n"
           "// (j = 0..8, 24..31) expand tan; pole records (j = 9..23) expand\n"
           "// tan(x) + 1/(x - pi/2), record 16 its limit 1/s - cot(s).\n");
    printf("alignas(64) const TanRecord tanRecordTable_64f[32] = {\n");
    for (int j = 0; j < 32; ++j) {
        const bool pole = j >= 9 && j <= 23;
        std::vector<Mp> g = taylor(j, 32, pole, 15);
        double c[16];
        for (int n = 2; n <= 15; ++n) c[n] = g[size_t(n)].d() + 0.0;
        double c0Hi, c0Lo, c1Hi, c1Lo;
        if (pole) {
            // 40 significant bits, so that c0Hi - yh loses nothing.
            c0Hi = roundBits(g[0], 40);
            c0Lo = (g[0] - Mp(c0Hi)).d() + 0.0;
            c1Hi = 0.0;
            c1Lo = g[1].d() + 0.0;
        } else {
            c0Hi = g[0].d() + 0.0;
            c0Lo = (g[0] - Mp(c0Hi)).d() + 0.0;
            Mp one(1.0);
            c1Hi = double(mpfr_get_si(g[1].v, MPFR_RNDN));  // the integer nearest 1 + tan^2
            c1Lo = (g[1] - Mp(c1Hi)).d() + 0.0;
        }
        printf("    {  // record %d\n", j);
        const int order[14] = {8, 9, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7};
        for (int k = 0; k < 14; ++k) {
            char nm[8];
            snprintf(nm, sizeof nm, "c%d", order[k]);
            printField(c[order[k]], nm);
        }
        printField(c0Hi, "c0Hi");
        printField(c0Lo, "c0Lo");
        printField(c1Hi, "c1Hi");
        printField(c1Lo, "c1Lo");
        printField(pole ? 1.0 : 0.0, "poleScale");
        printf("     0x%016llXull},  // poleMask\n", pole ? 0xFFFFFFF800000000ull : 0ull);
    }
    printf("};\n\n");
}

// ---------------------------------------------------------------- fitted records of degree 7

// Solves the n x n system A x = b (row-major) by elimination with partial
// pivoting.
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

// The fit of one record.  With c0 and c1 fixed to the Taylor values, the
// rest of g(a + s) is s^2 R(s), R(s) = sum_(n>=2) g_n s^(n-2); the record
// keeps Q(s) = c2 + c3 s + ... + c7 s^5 minimising
//     max over |s| <= h of  |s^2 (R(s) - Q(s))| / |tan(a + s)|,
// the error of the final tangent relative to its value.  The weight
// s^2/|tan(a + s)| vanishes only at s = 0, where every candidate's error
// does, so the reference points of the exchange avoid it.
struct Fit {
    double c[6];     // c2..c7 rounded to double
    double maxRel;   // the weighted error of the rounded coefficients
};

const int kTerms = 48;   // terms of R: the series converges like (h/0.79)^n
const int kGrid = 1601;  // points of the search grid

// The records whose coefficients are fixed values rather than fitted:
// record 0 (about 0, where g = tan is odd) and record 128 (the pole itself,
// where g = 1/s - cot(s) is odd).  Their even orders are 0.
struct FixedRecord {
    int j;
    uint64_t c[6];  // c2..c7
};
const FixedRecord kFixed[] = {
    {0, {0, 0x3FD5555555555559ull, 0, 0x3FC1111110FE825Dull, 0, 0x3FABA1EEC0271523ull}},
    {128, {0, 0x3F96C16C16C4A87Eull, 0, 0x3F615658C88FB22Bull, 0, 0x3F45FEB9DABEDDC8ull}},
};

const FixedRecord* fixedRecord(long j) {
    for (const FixedRecord& f : kFixed)
        if (f.j == j) return &f;
    return nullptr;
}

double fromBits(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }

Fit fitRecord(long j, bool pole) {
    const FixedRecord* fixed = fixedRecord(j);
    const long den = 256;
    std::vector<Mp> g = taylor(j, den, pole, kTerms + 2);
    Mp a = piTimes(j, den);
    Mp h = piTimes(1, 512);

    // Grid in s, denser towards the ends (Chebyshev spacing), without s = 0.
    std::vector<Mp> s(kGrid), R(kGrid), W(kGrid);
    for (int i = 0; i < kGrid; ++i) {
        Mp t;
        mpfr_const_pi(t.v, MPFR_RNDN);
        mpfr_mul_si(t.v, t.v, kGrid - 1 - i, MPFR_RNDN);
        mpfr_div_si(t.v, t.v, kGrid - 1, MPFR_RNDN);
        mpfr_cos(t.v, t.v, MPFR_RNDN);
        s[size_t(i)] = h * t;
        if (i == kGrid / 2) s[size_t(i)] = h * Mp(1e-3);  // keep off s = 0
        Mp r, p(1.0);
        for (int n = 2; n <= kTerms + 2; ++n) {
            r = r + g[size_t(n)] * p;
            p = p * s[size_t(i)];
        }
        R[size_t(i)] = r;
        W[size_t(i)] = s[size_t(i)] * s[size_t(i)] / absOf(tanOf(a + s[size_t(i)]));
    }
    auto errAt = [&](const std::vector<Mp>& q, int i) {
        Mp v, p(1.0);
        for (int k = 0; k < 6; ++k) {
            v = v + q[size_t(k)] * p;
            p = p * s[size_t(i)];
        }
        return (R[size_t(i)] - v) * W[size_t(i)];
    };

    // Start from a reference spread over both sides of 0.
    const double start[7] = {-1.0, -0.8, -0.45, -0.12, 0.3, 0.72, 1.0};
    std::vector<int> ref(7);
    for (int k = 0; k < 7; ++k) {
        int best = 0;
        Mp target = h * Mp(start[k]);
        for (int i = 1; i < kGrid; ++i)
            if (less(absOf(s[size_t(i)] - target), absOf(s[size_t(best)] - target))) best = i;
        ref[size_t(k)] = best;
    }

    std::vector<Mp> q(6);
    if (fixed)
        for (int m = 0; m < 6; ++m) q[size_t(m)] = Mp(fromBits(fixed->c[m]));
    for (int iter = 0; !fixed && iter < 60; ++iter) {
        // Equioscillation on the reference: W (R - Q) = (-1)^k E.
        std::vector<std::vector<Mp>> A(7, std::vector<Mp>(7));
        std::vector<Mp> b(7);
        for (int k = 0; k < 7; ++k) {
            int i = ref[size_t(k)];
            Mp p(1.0);
            for (int m = 0; m < 6; ++m) {
                A[size_t(k)][size_t(m)] = p;
                p = p * s[size_t(i)];
            }
            A[size_t(k)][6] = Mp((k & 1) ? -1.0 : 1.0) / W[size_t(i)];
            b[size_t(k)] = R[size_t(i)];
        }
        std::vector<Mp> x = solve(A, b);
        for (int m = 0; m < 6; ++m) q[size_t(m)] = x[size_t(m)];
        Mp E = absOf(x[6]);

        // Local extrema of the error on the grid, merged to alternate.
        std::vector<Mp> e(kGrid);
        for (int i = 0; i < kGrid; ++i) e[size_t(i)] = errAt(q, i);
        std::vector<int> ext;
        for (int i = 0; i < kGrid; ++i) {
            Mp ai = absOf(e[size_t(i)]);
            bool lm = (i == 0 || !less(ai, absOf(e[size_t(i - 1)]))) &&
                      (i == kGrid - 1 || !less(ai, absOf(e[size_t(i + 1)])));
            if (!lm || mpfr_zero_p(e[size_t(i)].v)) continue;
            if (!ext.empty() && mpfr_sgn(e[size_t(ext.back())].v) == mpfr_sgn(e[size_t(i)].v)) {
                if (less(absOf(e[size_t(ext.back())]), ai)) ext.back() = i;
                continue;
            }
            ext.push_back(i);
        }
        while (ext.size() > 7) {
            if (less(absOf(e[size_t(ext.front())]), absOf(e[size_t(ext.back())])))
                ext.erase(ext.begin());
            else
                ext.pop_back();
        }
        Mp maxE;
        for (int i = 0; i < kGrid; ++i)
            if (less(maxE, absOf(e[size_t(i)]))) maxE = absOf(e[size_t(i)]);
        if (ext.size() < 7) break;  // keep the last solution
        bool same = ext == ref;
        ref = ext;
        // Converged when the levelled error is within a millionth of the maximum.
        if (same || less(maxE, E * Mp(1.000001))) break;
    }

    Fit f;
    std::vector<Mp> qd(6);
    for (int m = 0; m < 6; ++m) {
        f.c[m] = q[size_t(m)].d() + 0.0;
        qd[size_t(m)] = Mp(f.c[m]);
    }
    Mp worst;
    for (int i = 0; i < kGrid; ++i) {
        Mp ae = absOf(errAt(qd, i));
        if (less(worst, ae)) worst = ae;
    }
    f.maxRel = worst.d();
    return f;
}

void emitFineTable() {
    printf("// Records about a_j = j*pi/256, in their stored order {dHi, dLo,\n"
           "// poleScale, c0Hi, c0Lo, c1Hi, c1Lo, c2..c7}.  Pole records are j =\n"
           "// 64..191.  c2..c7 are a weighted minimax fit over |s| <= pi/512 (the\n"
           "// error relative to tan(a_j + s)), except in records 0 and 128, which\n"
           "// carry fixed odd coefficients; records 129..191 and 193..255 are the\n"
           "// mirror images of 127..65 and 63..1.\n");
    printf("alignas(64) const TanFineRecord tanFineTable_64f[256] = {\n");
    std::vector<Fit> fits(256);
    double worst = 0;
    for (int j = 0; j < 256; ++j) {
        const bool pole = j >= 64 && j <= 191;
        if ((j > 128 && j < 192) || j > 192) {
            const Fit& m = fits[size_t(256 - j)];
            for (int k = 0; k < 6; ++k) fits[size_t(j)].c[k] = (k & 1) ? m.c[k] : -m.c[k] + 0.0;
            fits[size_t(j)].maxRel = m.maxRel;
        } else {
            fits[size_t(j)] = fitRecord(j, pole);
        }
        if (fits[size_t(j)].maxRel > worst) worst = fits[size_t(j)].maxRel;
    }
    for (int j = 0; j < 256; ++j) {
        const bool pole = j >= 64 && j <= 191;
        std::vector<Mp> g = taylor(j, 256, pole, 2);
        Mp d = piTimes(128 - j, 256);
        double dHi = d.d() + 0.0;
        double dLo = (d - Mp(dHi)).d() + 0.0;
        double c0Hi = g[0].d() + 0.0;
        double c0Lo = (g[0] - Mp(c0Hi)).d() + 0.0;
        double c1Hi = (j <= 50 || j >= 206) ? 1.0
                      : (j <= 63 || j >= 192) ? 2.0
                      : (j <= 66 || j >= 190) ? 0.5
                                              : 0.25;
        double c1Lo = (g[1] - Mp(c1Hi)).d() + 0.0;
        printf("    {  // record %d, weighted error %.3g\n", j, fits[size_t(j)].maxRel);
        printField(dHi, "dHi");
        printField(dLo, "dLo");
        printField(pole ? 1.0 : 0.0, "poleScale");
        printField(c0Hi, "c0Hi");
        printField(c0Lo, "c0Lo");
        printField(c1Hi, "c1Hi");
        printField(c1Lo, "c1Lo");
        for (int k = 0; k < 6; ++k) {
            char nm[8];
            snprintf(nm, sizeof nm, "c%d", k + 2);
            printField(fits[size_t(j)].c[k], nm);
        }
        printf("    },\n");
    }
    printf("};\n\n");
    fprintf(stderr, "fine table: worst weighted error %.3g\n", worst);
    if (worst > 4e-19) {
        fprintf(stderr, "fine table: fit does not meet 4e-19\n");
        exit(1);
    }
}

}  // namespace

int main() {
    printf("// Generated by tools/gen_tan_tables.cpp with MPFR; do not edit by hand.\n"
           "#include \"trig/tan_tables.h\"\n\n"
           "namespace vyr {\n\n");
    emitRecordTable();
    emitFineTable();
    printf("}  // namespace vyr\n");
    return 0;
}
