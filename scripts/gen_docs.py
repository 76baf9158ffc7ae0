#!/usr/bin/env python3
"""Writes docs/functions.md and its plots from a build.

  scripts/gen_docs.py [--build DIR] [--out DIR] [--jobs N] [--cpu N] [--quick]

- The export list (frame/exports.def) and the family descriptions
  (tools/family_docs.py) give the rows.
- The accuracy tests give the measured worst errors: the suite is run with
  VYR_ULP_LOG set, so that the ulp checker of tests/support records each
  measurement of an export (name, worst ulp, elements, worst input).
- The benchmark (bench/vyr_bench) gives the speeds at 1 Ki elements beside
  glibc's scalar loop, libmvec and SLEEF, pinned to one core (--cpu).

--quick runs one accuracy test program and one benchmark group into --out
(a scratch folder), then checks that the page and the plots were written
and are well formed: CI runs it so that the script keeps working.
"""
import argparse
import collections
import datetime
import glob
import json
import math
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from family_docs import EXACT, FAMILIES  # noqa: E402
from gen_entries import read_exports  # noqa: E402

LEVEL_ORDER = ["A11", "A21", "A24", "A26", "A50", "A53", ""]
TYPE_ORDER = ["32f", "64f", "32fc", "64fc"]
# Exports that the tests compare bit for bit with another export over the
# same samples instead of measuring them again: they carry its figure.
SAME_BITS = {
    "vyrsAbs_32fc_A21": "vyrsAbs_32fc_A11", "vyrsAbs_32fc_A24": "vyrsAbs_32fc_A11",
    "vyrsAbs_64fc_A50": "vyrsAbs_64fc_A26", "vyrsAbs_64fc_A53": "vyrsAbs_64fc_A26",
    "vyrsHypot_32f_A21": "vyrsHypot_32f_A11",
    "vyrsInvCbrt_64f_A26": "vyrsInvCbrt_64f_A53", "vyrsInvCbrt_64f_A50": "vyrsInvCbrt_64f_A53",
    "vyrsPow2o3_64f_A50": "vyrsPow2o3_64f_A53",
}
# Exports whose tests check them another way than by a measured error.
DASH_REASONS = [
    (r"fc_A", "checked by case tables, special values and bit-for-bit comparisons (with the "
              "scalar kernels the accuracy tests measure, or with other levels), without a "
              "sampled error measurement of the export itself"),
]
NORM_LABEL = {"larger part": "normwise (ulps of the larger exact part)",
              "modulus": "normwise (ulps of the exact modulus)",
              "relative": "relative to the exact modulus (units of 2^-p)"}


# ------------------------------------------------------------------ inputs
def exports():
    rows = []
    for o, name, shape, t, s, d, impl in read_exports(os.path.join(ROOT, "frame", "exports.def")):
        parts = name[4:].split("_")
        rows.append(dict(ordinal=o, name=name, family=parts[0], type=t,
                         level=parts[2] if len(parts) > 2 else "", impl=impl))
    return rows


def run_accuracy(build, log, quick, jobs):
    env = dict(os.environ, VYR_ULP_LOG=log)
    if quick:
        exe = os.path.join(build, "tests", "test_ln")
        subprocess.run([exe, "--gtest_filter=*Accuracy*:*accuracy*"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
    else:
        # The whole suite: every measurement it makes counts.  Failures are
        # the suite's business; the page is made from what was measured.
        subprocess.run(["ctest", "--test-dir", build, "-j%d" % jobs, "-E", "^Build\\.|^Docs\\."],
                       env=env, stdout=subprocess.DEVNULL)


def read_accuracy(log):
    """Export name -> (worst error, elements measured in all, worst input,
    {other measure: (worst error, worst input)}, error measured per part).

    Lines without a fifth column are ulps of the result; the complex
    checkers write "part" (ulps of each part, the main figure) and one
    normwise measure ("larger part", "modulus", "relative") per
    accumulator, whose elements are the same ones and are counted once."""
    worst = {}
    if not os.path.exists(log):
        return worst
    with open(log) as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if len(p) < 4:
                continue
            name, ulp, count, where = p[0], float(p[1]), int(p[2]), p[3]
            measure = p[4] if len(p) > 4 else ""
            u0, c0, w0, other, part = worst.get(name, (-1.0, 0, "", {}, False))
            part = part or measure == "part"
            if measure in ("", "part"):
                if ulp > u0:
                    u0, w0 = ulp, where
                c0 += count
            else:
                if ulp > other.get(measure, (-1.0, ""))[0]:
                    other[measure] = (ulp, where)
            worst[name] = (u0, c0, w0, other, part)
    return {k: v for k, v in worst.items() if v[0] >= 0 or v[3]}


def run_bench(build, out_json, quick, cpu):
    exe = os.path.join(build, "bench", "vyr_bench")
    if not os.path.exists(exe):
        return None
    flt = "^ln32/.*/1024$" if quick else "/1024$"
    cmd = [exe, "--benchmark_filter=" + flt, "--benchmark_out=" + out_json,
           "--benchmark_out_format=json",
           "--benchmark_min_time=%s" % ("0.01" if quick else "0.2"),
           "--benchmark_repetitions=%d" % (1 if quick else 3),
           "--benchmark_report_aggregates_only=true"]
    if cpu is not None and shutil.which("taskset"):
        cmd = ["taskset", "-c", str(cpu)] + cmd
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return run_bench_from(out_json)


def machine():
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    libc = platform.libc_ver()
    sleef = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libsleef-dev"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
    cxx = subprocess.run(["c++", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True).stdout.splitlines()
    return dict(cpu=cpu, libc="%s %s" % libc if libc[0] else "glibc", sleef=sleef or "not installed",
                cxx=cxx[0] if cxx else "c++")


# ------------------------------------------------------------------ bench groups
def bench_group_family(group):
    """'ln32' -> ('Ln', '32f', ''), 'cexp64' -> ('Exp', '64fc', ''),
    'cos32big' -> ('Cos', '32f', 'large arguments')."""
    g, note = group, ""
    if g.endswith("big"):
        g, note = g[:-3], "large arguments"
    m = re.match(r"^(.*?)_?(32|64)$", g)
    if not m:
        return None
    stem, bits = m.group(1), m.group(2)
    lower = {f.lower(): f for f in FAMILIES}
    special = {"cmulconj": ("MulByConj", True), "cis": ("CIS", True), "cconj": ("Conj", True)}
    if stem in special:
        fam, cplx = special[stem]
    elif stem in lower:
        fam, cplx = lower[stem], False
    elif stem.startswith("c") and stem[1:] in lower:
        fam, cplx = lower[stem[1:]], True
    else:
        return None
    return fam, bits + "f" + ("c" if cplx else ""), note


def peers(row):
    """The best of each peer in a group's row of speeds."""
    out = {}
    for impl, v in row.items():
        for peer, prefix in (("glibc", "libm"), ("libmvec AVX", "mvec_avx"), ("libmvec AVX2", "mvec_avx2"),
                             ("SLEEF", "sleef"), ("C loop", "loop")):
            if impl == prefix or (prefix == "sleef" and impl.startswith("sleef")):
                out[peer] = max(out.get(peer, 0), v)
    return out


# ------------------------------------------------------------------ output
def fmt_ulp(u):
    if u is None:
        return "–"
    if u == 0:
        return "0"
    if u >= 1000:
        return "%.3g" % u
    return "%.3f" % u


def short_input(where):
    # "x=0x3F475FEC (0.778807402) got=0x... want=0x... ulp=..." -> the input part
    m = re.match(r"^(?:(first|second): )?(.*?) got[= ]", where)
    if not m:
        return where
    s = m.group(2)
    return s + (" (%s output)" % m.group(1) if m.group(1) else "")


def write_markdown(path, rows, acc, bench, mach, svgs, quick):
    fams = collections.OrderedDict()
    for r in rows:
        fams.setdefault(r["family"], []).append(r)
    L = []
    L.append("# Functions of libvyrmtk4: measured accuracy and speed")
    L.append("")
    L.append("Generated by `scripts/gen_docs.py` from `frame/exports.def`, the accuracy tests "
             "and the benchmark; do not edit by hand. Generated %s%s." %
             (datetime.date.today().isoformat(), " in quick mode (a sample only)" if quick else ""))
    L.append("")
    L.append("**Worst error** is the largest error, in units in the last place of the correctly "
             "rounded result, that the ulp checker of the test suite measured for the export (in the floating-point modes the tests set, mostly round to nearest) over "
             "all the inputs the accuracy tests draw (the count of elements is beside it), with the "
             "input where it occurred. It is a measurement over samples, not a proof: an export can "
             "be worse elsewhere. For the complex exports the figure is the error of each part "
             "in ulps of that part (\"per part\"); where the test also bounds a normwise error, "
             "that follows it: in ulps of the larger exact part, in ulps of the exact modulus, "
             "or relative to the modulus in units of 2^-p (p the precision of the part type). "
             "The complex Div and Mul of the A11/A26 levels and a few other plain formulas are "
             "bounded normwise only, so their per-part figure can be large where a part "
             "cancels. A dash marks an export the accuracy tests do not measure (see the notes "
             "at the end).")
    L.append("")
    L.append("**Speed** is millions of elements per second at 1 Ki elements (in cache), "
             "measured on one core by `bench/vyr_bench` on %s, beside glibc %s's scalar loop, "
             "libmvec's AVX and AVX2 variants and SLEEF %s (best of its accuracy variants), built "
             "with %s. The machine was shared with other builds while it ran: take the ratios, "
             "not the absolute figures." % (mach["cpu"], mach["libc"].replace("glibc ", ""),
                                              mach["sleef"], mach["cxx"]))
    L.append("")
    for s in svgs:
        L.append("![%s](%s)" % (s[1], os.path.basename(s[0])))
        L.append("")
    # Speed table.
    if bench:
        L.append("## Speed at 1 Ki elements")
        L.append("")
        L.append("Millions of elements per second; the ratio is to glibc, or, for the "
                 "operations glibc has no function for, to a plain C loop of the operator.")
        L.append("")
        L.append("| Group | Family | Type | glibc | C loop | libmvec AVX | libmvec AVX2 | SLEEF | this library (ratio) |")
        L.append("|---|---|---|---:|---:|---:|---:|---:|---|")
        for g, row in bench["groups"].items():
            fam = bench_group_family(g)
            if fam is None:
                continue
            p = peers(row)
            base = p.get("glibc") or p.get("C loop")
            ours = []
            for impl, v in row.items():
                if impl.startswith("vyr"):
                    label = impl[4:] if impl.startswith("vyr_") else "exact"
                    ours.append("%s %.0f%s" % (label, v / 1e6, " (%.1fx)" % (v / base) if base else ""))
            cell = lambda k: "%.0f" % (p[k] / 1e6) if k in p else "–"
            L.append("| %s | %s | %s%s | %s | %s | %s | %s | %s | %s |" % (
                g, fam[0], fam[1], ", " + fam[2] if fam[2] else "", cell("glibc"), cell("C loop"), cell("libmvec AVX"),
                cell("libmvec AVX2"), cell("SLEEF"), "; ".join(ours)))
        L.append("")
    # Per family, one row per export.
    dashed = []
    L.append("## Exports")
    L.append("")
    for fam, frows in fams.items():
        d = FAMILIES[fam]
        L.append("### %s" % fam)
        L.append("")
        L.append("Computes: %s. Domain: %s. Warnings of the real types: %s." % (
            d["what"], d["domain"], ", ".join("`%s`" % s for s in d["status"]) or "none"))
        L.append("")
        L.append("| Export | Worst error (ulp) | Elements measured | At |")
        L.append("|---|---:|---:|---|")
        frows = sorted(frows, key=lambda r: (TYPE_ORDER.index(r["type"]), LEVEL_ORDER.index(r["level"])))
        for r in frows:
            a = acc.get(r["name"])
            if a is None:
                # Names that share one implementation share its figure.
                for q in frows:
                    if q["impl"] == r["impl"] and q["name"] in acc:
                        a = acc[q["name"]]
                        break
            same = None
            if a is None and SAME_BITS.get(r["name"]) in acc:
                same = SAME_BITS[r["name"]]
                a = acc[same]
            exact = d.get("accuracy") == EXACT or (fam in ("Abs", "Mul") and not r["type"].endswith("c"))
            if a is None and exact:
                L.append("| `%s` | 0 (exact operation) | | |" % r["name"])
            elif a is None:
                L.append("| `%s` | – | | |" % r["name"])
                dashed.append(r["name"])
            else:
                cell = fmt_ulp(a[0]) if a[0] >= 0 else "–"
                if a[4]:
                    # A complex checker: the figure is per part; the
                    # normwise measures follow it.
                    cell = "%s per part" % cell
                    for m, (u, w) in sorted(a[3].items()):
                        cell += "; %s %s" % (fmt_ulp(u), NORM_LABEL.get(m, m))
                at = short_input(a[2]) if a[0] > 0 else ""
                if same:
                    at = "the same bits as `%s` on its samples%s" % (same, ": " + at if at else "")
                L.append("| `%s` | %s | %d | %s |" % (r["name"], cell, a[1], at))
        L.append("")
    L.append("## Notes")
    L.append("")
    if dashed:
        L.append("Exports without a measured error (%d):" % len(dashed))
        L.append("")
        why = collections.OrderedDict()
        for n in dashed:
            why.setdefault(dash_reason(n), []).append(n)
        for reason, names in why.items():
            L.append("- %s: %s." % (reason, ", ".join("`%s`" % n for n in names)))
    else:
        L.append("Every export that is not an exact operation has a measured error.")
    L.append("")
    with open(path, "w") as f:
        f.write("\n".join(L))


def dash_reason(name):
    """Why the suite measures no error for an export (the page's notes)."""
    for pattern, reason in DASH_REASONS:
        if re.search(pattern, name):
            return reason
    return "no accuracy test measures it against a correctly rounded reference"


def svg_speed(path, rows, bench):
    """Speed of the most accurate level, and of the peers, relative to glibc,
    one line per benchmark group, on a log scale."""
    items = []
    for g, row in bench["groups"].items():
        fam = bench_group_family(g)
        p = peers(row)
        if fam is None or "glibc" not in p:
            continue
        ours = [(impl, v) for impl, v in row.items() if impl.startswith("vyr")]
        if not ours:
            continue
        best = max(ours, key=lambda iv: LEVEL_ORDER.index(iv[0][4:]) if iv[0][4:] in LEVEL_ORDER else -1)
        fastest = max(v for _, v in ours)
        items.append((g, p["glibc"], best[1], fastest, p.get("libmvec AVX"), p.get("SLEEF")))
    W, rowh, left, top = 900, 14, 110, 50
    H = top + rowh * len(items) + 40
    lo, hi = 0.25, 64.0
    X = lambda r: left + (W - left - 20) * (math.log2(max(min(r, hi), lo)) - math.log2(lo)) / (math.log2(hi) - math.log2(lo))
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">' % (W, H),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="18" font-size="13">Speed relative to glibc at 1 Ki elements (log scale)</text>' % left,
           '<text x="%d" y="34" fill="#1f77b4">&#9632; most accurate level</text>' % left,
           '<text x="%d" y="34" fill="#aec7e8">&#9632; fastest level</text>' % (left + 140),
           '<text x="%d" y="34" fill="#d62728">&#9670; libmvec AVX</text>' % (left + 260),
           '<text x="%d" y="34" fill="#2ca02c">&#9679; SLEEF</text>' % (left + 360)]
    r = lo
    while r <= hi:
        x = X(r)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="%s"/>' % (
            x, top - 4, x, H - 30, "#000" if r == 1 else "#ddd"))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%gx</text>' % (x, H - 16, r))
        r *= 2
    for i, (g, base, best, fastest, mvec, sleef) in enumerate(items):
        y = top + i * rowh
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>' % (left - 6, y + 10, g))
        x0 = X(1.0)
        for v, colour in ((fastest, "#aec7e8"), (best, "#1f77b4")):
            x1 = X(v / base)
            out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s"/>' % (
                min(x0, x1), y + 2, abs(x1 - x0), rowh - 4, colour))
        if mvec:
            out.append('<circle cx="%.1f" cy="%d" r="3" fill="#d62728"/>' % (X(mvec / base), y + rowh // 2))
        if sleef:
            out.append('<rect x="%.1f" y="%d" width="6" height="6" fill="#2ca02c" transform="rotate(45 %.1f %d)"/>' % (
                X(sleef / base) - 3, y + rowh // 2 - 3, X(sleef / base), y + rowh // 2))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def svg_accuracy(path, rows, acc):
    """Worst measured error per family and level, log scale: the choice
    between the levels at a glance."""
    fams = collections.OrderedDict()
    for r in rows:
        if r["type"] in ("32f", "64f") and r["level"] and r["name"] in acc:
            fams.setdefault(r["family"], {})[(r["type"], r["level"])] = max(acc[r["name"]][0], 0.0)
    fams = collections.OrderedDict((f, v) for f, v in fams.items() if v)
    W, rowh, left, top = 900, 16, 110, 50
    H = top + rowh * len(fams) + 40
    lo, hi = 0.25, 2.0 ** 24
    X = lambda u: left + (W - left - 20) * (math.log2(max(min(u, hi), lo)) - math.log2(lo)) / (math.log2(hi) - math.log2(lo))
    colours = {"A11": "#ff7f0e", "A21": "#2ca02c", "A24": "#1f77b4",
               "A26": "#ff7f0e", "A50": "#2ca02c", "A53": "#1f77b4"}
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">' % (W, H),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="18" font-size="13">Worst measured error in ulp, real types (log scale); circles float, squares double</text>' % left,
           '<text x="%d" y="34" fill="#ff7f0e">&#9632; A11 / A26</text>' % left,
           '<text x="%d" y="34" fill="#2ca02c">&#9632; A21 / A50</text>' % (left + 100),
           '<text x="%d" y="34" fill="#1f77b4">&#9632; A24 / A53</text>' % (left + 200)]
    u = lo
    while u <= hi:
        x = X(u)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>' % (x, top - 4, x, H - 30))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%s</text>' % (
            x, H - 16, ("%g" % u) if u < 1024 else "2^%d" % round(math.log2(u))))
        u *= 4
    for i, (fam, pts) in enumerate(fams.items()):
        y = top + i * rowh + rowh // 2
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>' % (left - 6, y + 3, fam))
        for (t, lv), v in sorted(pts.items()):
            x = X(v if v > 0 else lo)
            if t == "32f":
                out.append('<circle cx="%.1f" cy="%d" r="4" fill="%s" fill-opacity="0.8"/>' % (x, y, colours[lv]))
            else:
                out.append('<rect x="%.1f" y="%d" width="7" height="7" fill="%s" fill-opacity="0.8"/>' % (
                    x - 3.5, y - 3, colours[lv]))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def self_check(md, svgs, rows):
    text = open(md).read()
    missing = [r["name"] for r in rows if "`%s`" % r["name"] not in text]
    if missing:
        raise SystemExit("functions.md lacks %d exports, e.g. %s" % (len(missing), missing[:3]))
    for s, _ in svgs:
        root = ET.parse(s).getroot()
        if not root.tag.endswith("svg") or len(root) < 3:
            raise SystemExit("%s is not a drawing" % s)
    print("docs check passed: %d exports, %d plots" % (len(rows), len(svgs)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--cpu", type=int, default=None, help="core to pin the benchmark to")
    ap.add_argument("--ulp-log", help="use this log of an earlier run instead of running the tests")
    ap.add_argument("--bench-json", help="use this benchmark output instead of running it")
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    os.makedirs(a.out, exist_ok=True)
    rows = exports()
    tmp = tempfile.mkdtemp(prefix="vyr-docs-")
    try:
        log = a.ulp_log
        if not log:
            log = os.path.join(tmp, "ulp.log")
            run_accuracy(build, log, a.quick, a.jobs)
        acc = read_accuracy(log)
        if a.quick and not acc:
            raise SystemExit("the accuracy run recorded nothing (is VYR_ULP_LOG honoured?)")
        if a.bench_json:
            bench = run_bench_from(a.bench_json)
        else:
            bench = run_bench(build, os.path.join(tmp, "bench.json"), a.quick, a.cpu)
        mach = machine()
        svgs = []
        if bench and bench["groups"]:
            p = os.path.join(a.out, "functions-speed.svg")
            svg_speed(p, rows, bench)
            svgs.append((p, "speed relative to glibc per benchmark group"))
        p = os.path.join(a.out, "functions-accuracy.svg")
        svg_accuracy(p, rows, acc)
        svgs.append((p, "worst measured error per family and level"))
        md = os.path.join(a.out, "functions.md")
        write_markdown(md, rows, acc, bench, mach, svgs, a.quick)
        self_check(md, svgs, rows)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def run_bench_from(path):
    with open(path) as f:
        data = json.load(f)
    groups = collections.OrderedDict()
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        p = b.get("run_name", b["name"]).split("/")
        if len(p) == 3 and "items_per_second" in b:
            groups.setdefault(p[0], collections.OrderedDict())[p[1]] = b["items_per_second"]
    return dict(context=data.get("context", {}), groups=groups)


if __name__ == "__main__":
    main()
