#!/usr/bin/env python3
"""Expands frame/exports.def into the build's generated sources.

  gen_entries.py header EXPORTS OUT.h
      the public header: every vector function of the list, declared once.
  gen_entries.py entries EXPORTS SYMS OUT_DIR
      SYMS is `nm` output of the library's objects.  A name gets an entry
      stub and a slot only when its implementation symbol vyrImpl_<impl> is
      defined there.  Writes OUT_DIR/entries.S (vyrDispatchSlots and the
      stubs), OUT_DIR/vyrmtk4.map (the version script) and
      OUT_DIR/vyr_functions.inc (the tests' table of built functions).
"""
import sys

CTYPE = {"32f": "Vyr32f", "64f": "Vyr64f", "32fc": "Vyr32fc", "64fc": "Vyr64fc"}


def read_exports(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            o, name, shape, t, s, d, impl = line.split()
            rows.append((int(o), name, shape, t, s, d, impl))
    return rows


def params(shape, t, s, d):
    T, S, D = CTYPE[t], CTYPE[s], CTYPE[d]
    if shape == "unary" or shape == "mixed":
        return "const %s* pSrc, %s* pDst, int32_t len" % (S, D)
    if shape == "binary":
        return "const %s* pSrc1, const %s* pSrc2, %s* pDst, int32_t len" % (T, T, T)
    if shape == "scalar":
        return "const %s* pSrc, %s val, %s* pDst, int32_t len" % (T, T, T)
    if shape == "twoout":
        return "const %s* pSrc, %s* pDst1, %s* pDst2, int32_t len" % (T, T, T)
    raise ValueError(shape)


def header(rows, out):
    with open(out, "w") as f:
        f.write("/* Public interface of libvyrmtk4: vector maths functions.\n"
                "   Generated from frame/exports.def. */\n"
                "#ifndef VYRMTK4_H\n#define VYRMTK4_H\n\n"
                "#include \"vyr_types.h\"\n\n"
                "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n")
        for o, name, shape, t, s, d, impl in rows:
            f.write("VyrStatus %s(%s);\n" % (name, params(shape, t, s, d)))
        f.write("\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n")


def entries(rows, syms_path, outdir):
    defined = set()
    with open(syms_path) as f:
        for line in f:
            p = line.split()
            if len(p) >= 3 and p[1] in "TtWw":
                defined.add(p[2])
    built = [r for r in rows if "vyrImpl_" + r[6] in defined]
    with open(outdir + "/entries.S", "w") as f:
        f.write("/* Generated from frame/exports.def: slot table and entry stubs. */\n")
        f.write("\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n")
        f.write("\t.globl vyrDispatchSlots\n\t.hidden vyrDispatchSlots\n")
        f.write("\t.type vyrDispatchSlots,@object\n")
        f.write("\t.size vyrDispatchSlots,%d\nvyrDispatchSlots:\n" % (8 * len(rows)))
        for o, name, shape, t, s, d, impl in rows:
            if "vyrImpl_" + impl in defined:
                f.write("\t.quad vyrImpl_%s\t/* %d %s */\n" % (impl, o, name))
            else:
                f.write("\t.quad 0\t/* %d %s: not built */\n" % (o, name))
        f.write("\n\t.text\n")
        for o, name, shape, t, s, d, impl in built:
            f.write("\t.p2align 4\n\t.globl %s\n\t.type %s,@function\n%s:\n"
                    "\tjmp *vyrDispatchSlots+%d(%%rip)\n\t.size %s,.-%s\n"
                    % (name, name, name, 8 * (o - 1), name, name))
        f.write("\t.section .note.GNU-stack,\"\",@progbits\n")
    with open(outdir + "/vyrmtk4.map", "w") as f:
        f.write("{\n  global:\n    vyrmtGetLibVersion;\n")
        for r in built:
            f.write("    %s;\n" % r[1])
        f.write("  local:\n    *;\n};\n")
    with open(outdir + "/vyr_functions.inc", "w") as f:
        f.write("/* Generated: the functions this build exports.\n"
                "   VYR_FN(ordinal, name, shape, type, src, dst, impl) */\n")
        for o, name, shape, t, s, d, impl in built:
            f.write("VYR_FN(%d, %s, %s, %s, %s, %s, %s)\n" % (o, name, shape, t, s, d, impl))


def main():
    if sys.argv[1] == "header":
        header(read_exports(sys.argv[2]), sys.argv[3])
    elif sys.argv[1] == "entries":
        entries(read_exports(sys.argv[2]), sys.argv[3], sys.argv[4])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
