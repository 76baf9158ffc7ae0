#!/usr/bin/env python3
"""Builds the library and its tests with clang and holds it to the g++ build.

  clang_check.py SOURCE_DIR GXX_BUILD_DIR CLANG_BUILD_DIR [--jobs N] [--count N]

1. Configures SOURCE_DIR with clang/clang++ in CLANG_BUILD_DIR (no
   benchmark) and builds the libraries.
2. Compares the clang build with the g++ build bit for bit through
   tools/bitcompare.py: results, statuses, reports and flags of every export
   in all 16 MXCSR modes.  Each kind of difference of each export (flags,
   NaN payloads, values, status, reports) must be allowed, with its reason,
   by a line of scripts/clang_known_differences.txt; those are printed with
   the reason, any other one fails the check.
3. Builds and runs the clang build's frame and interface tests (exports,
   version, frame, report hook, header documentation) and the test programs
   of every family that differs, so that a family whose bits move is still
   held to its accuracy bounds and special values.  (The whole suite passes
   with clang as well; building all of it here would double the CI time.)
"""
import argparse
import os
import re
import subprocess
import sys


def run(cmd, **kw):
    print("+", " ".join(cmd), flush=True)
    return subprocess.run(cmd, **kw)


def known_differences(source):
    """[(regex on export names, allowed kinds, reason)] from
    scripts/clang_known_differences.txt: one line per group of exports,
    `regex <TAB> kinds <TAB> reason`, kinds a comma list of
    flags (exception flags after the call), nan (NaN payloads only),
    values (result bits), status, reports."""
    out = []
    path = os.path.join(source, "scripts", "clang_known_differences.txt")
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            pattern, kinds, reason = (line.split("\t") + ["", ""])[:3]
            out.append((re.compile(pattern.strip()), set(k.strip() for k in kinds.split(",")), reason.strip()))
    return out


FLAG_NAMES = ["invalid", "denormal", "divide-by-zero", "overflow", "underflow", "inexact"]


def is_nan(bits_hex):
    v = int(bits_hex, 16)
    if len(bits_hex) == 8:
        return (v & 0x7F800000) == 0x7F800000 and (v & 0x007FFFFF) != 0
    return (v & 0x7FF0000000000000) == 0x7FF0000000000000 and (v & 0x000FFFFFFFFFFFFF) != 0


def classify(text):
    """Export name -> {kind: detail} from bitcompare's explanation."""
    kinds = {}
    name, width, last_a = None, 8, None
    for line in text.splitlines():
        m = re.match(r"^(vyr\w+): \d+ chunks", line)
        if m:
            name = m.group(1)
            width = 16 if "_64f" in name else 8
            kinds[name] = {}
            continue
        if name is None:
            continue
        s = line.strip()
        k = kinds[name]
        if s.startswith("A:call") or s.startswith("B:call"):
            fields = dict(zip(s.split()[2::2], s.split()[3::2]))
            if s.startswith("A:"):
                last_a = fields
                continue
            if last_a is None:
                continue
            if last_a.get("status") != fields.get("status"):
                k["status"] = "status %s against %s" % (last_a.get("status"), fields.get("status"))
            if last_a.get("mxcsr") != fields.get("mxcsr"):
                d = int(last_a["mxcsr"], 16) ^ int(fields["mxcsr"], 16)
                names = set(k.get("flags", "").split(", ")) - {""}
                names |= {FLAG_NAMES[i] for i in range(6) if d >> i & 1}
                if d & ~0x3F:
                    names.add("control bits")
                k["flags"] = ", ".join(sorted(names))
            if last_a.get("x87sw") != fields.get("x87sw") or last_a.get("x87cw") != fields.get("x87cw"):
                k["flags"] = (k.get("flags", "") + ", x87").strip(", ")
            last_a = None
        elif re.match(r"^[AB]:\s+-?\d+ ", s):
            outs = re.findall(r"out2? ([0-9a-f]+)", s)
            if s.startswith("A:"):
                last_a = outs
                continue
            if not isinstance(last_a, list):
                continue
            for oa, ob in zip(last_a, outs):
                for i in range(0, min(len(oa), len(ob)), width):
                    pa, pb = oa[i:i + width], ob[i:i + width]
                    if pa == pb:
                        continue
                    if is_nan(pa) and is_nan(pb):
                        k.setdefault("nan", "NaN payloads, e.g. %s against %s" % (pa, pb))
                    else:
                        k.setdefault("values", "e.g. %s against %s" % (pa, pb))
            last_a = None
        elif s.startswith("A:") or s.startswith("B:"):
            k.setdefault("reports", s)
    return kinds


def build(folder, targets, jobs, env):
    if run(["cmake", "--build", folder, "-j%d" % jobs, "--target"] + targets, env=env,
           stdout=subprocess.DEVNULL).returncode != 0:
        # Once more with the output, to show the error.
        run(["cmake", "--build", folder, "-j1", "--target"] + targets, env=env)
        sys.exit("clang: build failed")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("gxx_build")
    ap.add_argument("clang_build")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--count", type=int, default=4096)
    a = ap.parse_args()
    source, gxx, clang = (os.path.abspath(p) for p in (a.source, a.gxx_build, a.clang_build))

    env = dict(os.environ, CC="clang", CXX="clang++")
    gen = ["-G", "Ninja"] if subprocess.run(["which", "ninja"], stdout=subprocess.DEVNULL).returncode == 0 else []
    if run(["cmake", "-S", source, "-B", clang] + gen + ["-DCMAKE_BUILD_TYPE=Release",
            "-DVYR_BUILD_BENCH=OFF", "-DVYR_BUILD_TESTS=ON"], env=env,
           stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("clang: configure failed")
    # The libraries first: the comparison needs only them.
    build(clang, ["vyrmtk4", "vyrmtk4_static"], a.jobs, env)

    # Bits against the g++ build.
    p = run([sys.executable, os.path.join(source, "tools", "bitcompare.py"), "--a", gxx, "--b", clang,
             "--count", str(a.count), "--jobs", str(a.jobs), "--show", "2", "--max-chunks", "1"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=source,
            env=dict(os.environ, VYR_BITCOMPARE_DIR=os.path.join(clang, "bitcompare")))
    observed = classify(p.stdout)
    differing = sorted(observed)
    if p.returncode != 0 and not differing:
        print(p.stdout)
        sys.exit("bitcompare failed without naming a difference")
    known = known_differences(source)
    explained, unexplained = {}, []
    for name in differing:
        kinds = observed[name]
        # Each kind of difference needs a line that names the export and
        # allows that kind.
        for kind, detail in sorted(kinds.items()):
            for rx, allowed, reason in known:
                if rx.search(name) and kind in allowed:
                    explained.setdefault(reason, []).append("%s (%s: %s)" % (name, kind, detail))
                    break
            else:
                unexplained.append("%s: %s: %s" % (name, kind, detail))
    print("clang against g++: %d exports differ" % len(differing))
    for reason, names in explained.items():
        print("  known: %s" % reason)
        for n in names:
            print("    " + n)
    if unexplained:
        print(p.stdout)
        print("  NOT EXPLAINED (fix, or add to scripts/clang_known_differences.txt with the reason):")
        for n in unexplained:
            print("    " + n)

    # The clang build's own tests: the interface, and the families that differ.
    families = sorted({n[4:].split("_")[0] for n in differing})
    programs = ["test_exports", "test_version", "test_frame", "test_report_realhook", "test_header_docs"]
    for src in sorted(os.listdir(os.path.join(source, "tests"))):
        stem = src[:-4] if src.startswith("test_") and src.endswith(".cpp") else None
        if stem and any(f.lower() in stem[5:].replace("_", "") for f in families) and stem not in programs:
            programs.append(stem)
    build(clang, programs, a.jobs, env)
    regex = "^(ExportList|SharedLibrary|StaticArchive|Version|Frame|Report|HeaderDocs)"
    if families:
        regex += "|" + "|".join(re.escape(f) for f in families)
    # Where only flags or NaN payloads differ the results are those of the
    # g++ build, whose accuracy the suite has measured: the long accuracy
    # tests are left out unless some result differs.
    exclude = [] if any("values" in observed[n] for n in differing) else ["-E", "Accura|AgainstMpc"]
    t = run(["ctest", "--test-dir", clang, "-j%d" % a.jobs, "-R", regex] + exclude +
            ["--output-on-failure", "--timeout", "600"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    tail = t.stdout.strip().splitlines()[-12:]
    print("\n".join(tail))
    if t.returncode != 0:
        print(t.stdout)
        sys.exit("clang: tests failed")
    if unexplained:
        sys.exit("clang: %d exports give other bits than g++ without a known reason" % len(unexplained))
    print("clang check passed")


if __name__ == "__main__":
    main()
