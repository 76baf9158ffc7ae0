#!/usr/bin/env python3
"""Bit-for-bit comparison of two builds of the library.

Each side is a build folder of this project (holding libvyrmtk4_static.a,
gen/ and include/) or a git revision, which is checked out into a scratch
worktree and built.  The same runner (tools/bitcompare/bitrun.cpp from this
tree) is compiled against each side; both run every export (or those
matching --filter) over the same seeded inputs in the 16 MXCSR modes and
print a hash per chunk of calls.  Chunks that differ are dumped element by
element and the first differences are shown.

  tools/bitcompare.py --rev-a HEAD~3 --b build            # old commit vs this build
  tools/bitcompare.py --rev-a main --rev-b HEAD --filter 'Tan_32f'
  tools/bitcompare.py --a buildA --b buildB --count 1000000 --overlap
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRATCH = os.environ.get("VYR_BITCOMPARE_DIR", os.path.join(tempfile.gettempdir(), "vyr-bitcompare"))

MODE_NAMES = ["nearest", "down", "up", "zero"]


def mode_name(m):
    s = MODE_NAMES[m & 3]
    if m & 4:
        s += "+ftz"
    if m & 8:
        s += "+daz"
    return s


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def build_rev(rev, jobs):
    sha = subprocess.check_output(["git", "-C", ROOT, "rev-parse", rev], text=True).strip()
    src = os.path.join(SCRATCH, "src-" + sha[:12])
    bld = os.path.join(SCRATCH, "build-" + sha[:12])
    if not os.path.isdir(src):
        os.makedirs(SCRATCH, exist_ok=True)
        run(["git", "-C", ROOT, "worktree", "add", "--detach", src, sha], stdout=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(bld, "libvyrmtk4_static.a")):
        run(["cmake", "-S", src, "-B", bld, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
             "-DVYR_BUILD_TESTS=OFF", "-DVYR_BUILD_BENCH=OFF"], stdout=subprocess.DEVNULL)
        run(["ninja", "-C", bld, "-j%d" % jobs, "vyrmtk4_static"], stdout=subprocess.DEVNULL)
    return src, bld


def source_of_build(bld):
    """The source tree a build folder was configured from."""
    cache = os.path.join(bld, "CMakeCache.txt")
    with open(cache) as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL="):
                return line.split("=", 1)[1].strip()
    sys.exit("no CMAKE_HOME_DIRECTORY in %s" % cache)


def build_runner(src, bld, jobs):
    if not os.path.exists(os.path.join(bld, "libvyrmtk4_static.a")):
        run(["ninja", "-C", bld, "-j%d" % jobs, "vyrmtk4_static"], stdout=subprocess.DEVNULL)
    runner_src = os.path.join(HERE, "bitcompare", "bitrun.cpp")
    recorder = os.path.join(src, "tests", "support", "report_recorder.cpp")
    key = hashlib.sha1()
    for p in (runner_src, recorder, os.path.join(bld, "libvyrmtk4_static.a")):
        key.update(p.encode())
        key.update(str(os.stat(p).st_mtime_ns).encode())
    out = os.path.join(bld, "bitrun-" + key.hexdigest()[:10])
    if not os.path.exists(out):
        flags = ["-std=c++17", "-O2", "-mavx", "-mno-avx2", "-mno-fma", "-ffp-contract=off",
                 "-frounding-math", "-fsignaling-nans", "-fno-math-errno"]
        incs = ["-I" + os.path.join(src, "tests"), "-I" + src, "-I" + os.path.join(src, "frame"),
                "-I" + os.path.join(bld, "include"), "-I" + os.path.join(bld, "gen")]
        run(["g++"] + flags + incs + [runner_src, recorder, os.path.join(bld, "libvyrmtk4_static.a"),
                                       "-ldl", "-lpthread", "-o", out])
    return out


def side(args, which, jobs):
    rev = getattr(args, "rev_" + which)
    bld = getattr(args, which)
    if rev:
        src, bld = build_rev(rev, jobs)
    elif bld:
        bld = os.path.abspath(bld)
        src = source_of_build(bld)
    else:
        sys.exit("give --%s BUILD or --rev-%s REV" % (which, which))
    return build_runner(src, bld, jobs), rev or bld


def runner_args(args):
    a = ["--count", str(args.count), "--seed", str(args.seed), "--modes", str(args.modes)]
    if args.overlap:
        a.append("--overlap")
    if args.extra:
        a += ["--extra", os.path.abspath(args.extra)]
    return a


def parse(out, res):
    for line in out.splitlines():
        n, m, c, h = line.split()
        res[(n, int(m), int(c))] = h


def hashes(runner, names, args):
    """Chunk hashes of the exports `names`; an export whose run dies gets
    the key (name, -1, -1) naming the signal, after the chunks it finished."""
    pattern = "^(" + "|".join(re.escape(n) for n in names) + ")$"
    res = {}
    p = subprocess.run([runner, "--filter", pattern] + runner_args(args), text=True, stdout=subprocess.PIPE)
    if p.returncode == 0:
        parse(p.stdout, res)
        return res
    for n in names:  # one at a time, to tell which one dies
        p = subprocess.run([runner, "--filter", "^%s$" % re.escape(n)] + runner_args(args), text=True,
                           stdout=subprocess.PIPE)
        parse(p.stdout, res)
        if p.returncode != 0:
            res[(n, -1, -1)] = "died (exit %d)" % p.returncode
    return res


def dump(runner, name, mode, chunk, args):
    return subprocess.check_output([runner, "--dump", name, str(mode), str(chunk)] + runner_args(args),
                                   text=True).splitlines()


def explain(ra, rb, key, args, limit):
    name, mode, chunk = key
    da, db = dump(ra, name, mode, chunk, args), dump(rb, name, mode, chunk, args)
    shown = 0
    call = ""
    printed = None
    lines = []
    for la, lb in zip(da, db):
        if la.startswith("call"):
            call = la
        if la != lb:
            if la.startswith("  ") and printed != call:
                lines.append("    " + call)
                printed = call
            lines.append("    A:" + la)
            lines.append("    B:" + lb)
            shown += 1
            if shown >= limit:
                break
    if len(da) != len(db):
        lines.append("    (dumps differ in length: %d vs %d lines)" % (len(da), len(db)))
    return lines


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--a", help="build folder of side A")
    p.add_argument("--b", help="build folder of side B")
    p.add_argument("--rev-a", help="git revision of side A (built in a scratch worktree)")
    p.add_argument("--rev-b", help="git revision of side B")
    p.add_argument("--filter", default=".*", help="regex on export names (e.g. 'Tan_32f|SinCos')")
    p.add_argument("--count", type=int, default=1 << 16, help="elements per export and mode (default 65536)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--modes", default="0xFFFF", help="bit mask of the 16 modes (bit m: rounding m&3, FTZ m&4, DAZ m&8)")
    p.add_argument("--overlap", action="store_true", help="also call with destination one element above/below the source")
    p.add_argument("--extra", help="file of extra landmark values (one per line)")
    p.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    p.add_argument("--show", type=int, default=6, help="differences shown per differing chunk")
    p.add_argument("--max-chunks", type=int, default=3, help="differing chunks explained per export")
    args = p.parse_args()
    args.modes = int(args.modes, 0)

    ra, la = side(args, "a", args.jobs)
    rb, lb = side(args, "b", args.jobs)
    names_a = subprocess.check_output([ra, "--list", "--filter", args.filter], text=True).split()
    names_b = set(subprocess.check_output([rb, "--list", "--filter", args.filter], text=True).split())
    names = [n for n in names_a if n in names_b]
    only = sorted(set(names_a) ^ names_b)
    if only:
        print("exports on one side only: " + " ".join(only))
    groups = [names[i::args.jobs] for i in range(args.jobs) if names[i::args.jobs]]
    with ThreadPoolExecutor(max_workers=2 * len(groups)) as ex:
        fa = [ex.submit(hashes, ra, g, args) for g in groups]
        fb = [ex.submit(hashes, rb, g, args) for g in groups]
        ha, hb = {}, {}
        for f in fa:
            ha.update(f.result())
        for f in fb:
            hb.update(f.result())
    for label, h in (("A", ha), ("B", hb)):
        died = sorted(k[0] for k in h if k[1] == -1)
        if died:
            print("side %s: the run dies in %s" % (label, ", ".join("%s (%s)" % (n, h[(n, -1, -1)]) for n in died)))
    keys = set(ha) | set(hb)
    diff = sorted(k for k in keys if ha.get(k) != hb.get(k))
    per_name = {}
    for k in diff:
        per_name.setdefault(k[0], []).append(k)
    total_chunks = len(ha)
    print("A: %s\nB: %s" % (la, lb))
    print("%d exports, %d elements each in %d modes (%d inputs in all), %d chunks compared"
          % (len(names), args.count, bin(args.modes).count("1"), len(names) * args.count * bin(args.modes).count("1"),
             total_chunks))
    if not diff:
        print("no differences")
        return 0
    print("%d differing chunks in %d exports" % (len(diff), len(per_name)))
    for name in sorted(per_name):
        keys = per_name[name]
        modes = sorted({k[1] for k in keys if k[1] >= 0})
        print("%s: %d chunks, modes %s" % (name, len(keys), ", ".join(mode_name(m) for m in modes)))
        for k in [k for k in keys if k[1] >= 0 and k in ha and k in hb][:args.max_chunks]:
            print("  mode %s chunk %d" % (mode_name(k[1]), k[2]))
            for line in explain(ra, rb, k, args, args.show):
                print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
