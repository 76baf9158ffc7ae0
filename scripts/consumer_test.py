#!/usr/bin/env python3
"""Installs a build into a fresh prefix and uses it the way a caller would.

  consumer_test.py BUILD_DIR SOURCE_DIR WORK_DIR LIBDIR C_COMPILER

1. `cmake --install BUILD_DIR --prefix WORK_DIR/prefix`, and the installed
   tree holds the shared library under its versioned SONAME with the usual
   symlinks, the static archive, both headers, the CMake package and
   vyrmtk4.pc.
2. The shared library exports exactly the functions of frame/exports.def and
   vyrmtGetLibVersion, each in the version node VYRMTK4_<major>.
3. examples/ is built against the prefix through find_package, through
   pkg-config, and statically through pkg-config --static; each program
   runs and prints what it should.
"""
import os
import re
import shutil
import subprocess
import sys


def run(cmd, env=None, cwd=None):
    print("+", " ".join(cmd), flush=True)
    p = subprocess.run(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if p.returncode != 0:
        print(p.stdout)
        raise SystemExit("failed (%d): %s" % (p.returncode, " ".join(cmd)))
    return p.stdout


def check(cond, what):
    if not cond:
        raise SystemExit("FAILED: " + what)
    print("ok:", what)


def project_version(source):
    text = open(os.path.join(source, "CMakeLists.txt")).read()
    m = re.search(r"project\(vyrmtk4 VERSION (\d+)\.(\d+)", text)
    return m.group(1), m.group(2)


def export_names(source):
    names = {"vyrmtGetLibVersion"}
    with open(os.path.join(source, "frame", "exports.def")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                names.add(line.split()[1])
    return names


def check_example_output(out, how):
    check("ln(2) = 0.693147" in out, how + ": the example computes ln 2")
    check(re.search(r"ln\(0\) = -inf", out) is not None, how + ": ln 0 is -inf")
    check("status 19 (the last warning: domain)" in out, how + ": the status is the domain warning")
    check("library 7.0 build 205.1015" in out, how + ": the version record")


def main():
    build, source, work = (os.path.abspath(a) for a in sys.argv[1:4])
    libdir, cc = sys.argv[4:6]
    major, minor = project_version(source)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    prefix = os.path.join(work, "prefix")
    run(["cmake", "--install", build, "--prefix", prefix])

    lib = os.path.join(prefix, libdir)
    real = os.path.join(lib, "libvyrmtk4.so.%s.%s" % (major, minor))
    check(os.path.isfile(real) and not os.path.islink(real), "the library file " + real)
    check(os.readlink(os.path.join(lib, "libvyrmtk4.so.%s" % major)) == os.path.basename(real),
          "libvyrmtk4.so.%s links to the library file" % major)
    check(os.readlink(os.path.join(lib, "libvyrmtk4.so")) == "libvyrmtk4.so.%s" % major,
          "libvyrmtk4.so links to the SONAME")
    for f in (os.path.join(lib, "libvyrmtk4.a"),
              os.path.join(prefix, "include", "vyrmtk4.h"),
              os.path.join(prefix, "include", "vyr_types.h"),
              os.path.join(lib, "cmake", "vyrmtk4", "vyrmtk4Config.cmake"),
              os.path.join(lib, "cmake", "vyrmtk4", "vyrmtk4ConfigVersion.cmake"),
              os.path.join(lib, "pkgconfig", "vyrmtk4.pc")):
        check(os.path.isfile(f), "installed " + os.path.relpath(f, prefix))

    # SONAME and symbol versions.
    dyn = run(["readelf", "-d", real])
    check("Library soname: [libvyrmtk4.so.%s]" % major in dyn, "SONAME libvyrmtk4.so." + major)
    node = "VYRMTK4_" + major
    syms = run(["readelf", "--dyn-syms", "--wide", real])
    exported, unversioned = set(), []
    for line in syms.splitlines():
        p = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(p) < 8 or not p[0].endswith(":") or p[6] == "UND":
            continue
        if p[4] not in ("GLOBAL", "WEAK"):
            continue
        name, _, version = p[7].partition("@@")
        if name == node and p[6] == "ABS":
            continue  # the version node's own definition, if the linker adds one
        exported.add(name)
        if version != node:
            unversioned.append(p[7])
    want = export_names(source)
    check(not unversioned, "every export in version node %s (not: %s)" % (node, unversioned[:5]))
    check(exported == want, "exports are exactly the %d functions (extra %s, missing %s)" %
          (len(want), sorted(exported - want)[:5], sorted(want - exported)[:5]))

    # find_package.
    cm = os.path.join(work, "cmake")
    run(["cmake", "-S", os.path.join(source, "examples"), "-B", cm,
         "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_C_COMPILER=" + cc,
         "-DCMAKE_BUILD_TYPE=Release"])
    run(["cmake", "--build", cm])
    exe = os.path.join(cm, "vyr_example")
    ldd = run(["ldd", exe])
    check(real.replace(".%s.%s" % (major, minor), "." + major) in ldd or lib in ldd,
          "find_package: the example loads the installed library")
    check_example_output(run([exe]), "find_package")

    # pkg-config.
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(lib, "pkgconfig"))
    check(run(["pkg-config", "--modversion", "vyrmtk4"], env=env).strip() == "%s.%s" % (major, minor),
          "pkg-config --modversion")
    cflags = run(["pkg-config", "--cflags", "vyrmtk4"], env=env).split()
    libs = run(["pkg-config", "--libs", "vyrmtk4"], env=env).split()
    check(os.path.realpath(cflags[0][2:]) == os.path.realpath(os.path.join(prefix, "include")),
          "pkg-config points into the prefix it was installed to")
    pc_exe = os.path.join(work, "example_pc")
    run([cc, os.path.join(source, "examples", "example.c")] + cflags + ["-o", pc_exe] + libs)
    check_example_output(run([pc_exe], env=dict(os.environ, LD_LIBRARY_PATH=lib)), "pkg-config")

    # Static, through pkg-config --static: needs no shared library at run time.
    slibs = run(["pkg-config", "--static", "--libs", "vyrmtk4"], env=env).split()
    slibs = ["-Wl,-Bstatic" if a == "-lvyrmtk4" else a for a in slibs]
    slibs.insert(slibs.index("-Wl,-Bstatic") + 1, "-lvyrmtk4")
    slibs.insert(slibs.index("-Wl,-Bstatic") + 2, "-Wl,-Bdynamic")
    st_exe = os.path.join(work, "example_static")
    run([cc, os.path.join(source, "examples", "example.c")] + cflags + ["-o", st_exe] + slibs)
    check("libvyrmtk4" not in run(["ldd", st_exe]), "static: no shared library needed")
    check_example_output(run([st_exe]), "static")
    print("consumer test passed")


if __name__ == "__main__":
    main()
