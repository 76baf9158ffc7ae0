#!/usr/bin/env python3
"""Expands frame/exports.def into the build's generated sources.

  gen_entries.py header EXPORTS OUT.h [WARNINGS.inc]
      the public header: every vector function of the list, declared once,
      each family documented above its prototypes from tools/family_docs.py;
      WARNINGS.inc lists the warnings each family documents, for the test
      that holds the functions to their documentation.
  gen_entries.py entries EXPORTS SYMS OUT_DIR [NODE]
      SYMS is `nm` output of the library's objects.  A name gets an entry
      stub and a slot only when its implementation symbol vyrImpl_<impl> is
      defined there.  Writes OUT_DIR/entries.S (vyrDispatchSlots and the
      stubs), OUT_DIR/vyrmtk4.map (the version script, every export in the
      version node NODE, VYRMTK4_7 unless given) and
      OUT_DIR/vyr_functions.inc (the tests' table of built functions).
"""
import os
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


PREAMBLE = """\
/* Public interface of libvyrmtk4: vector maths functions over arrays of
   float, double and complex pairs of them (x86-64 with AVX).
   Generated from frame/exports.def and tools/family_docs.py; do not edit.

   Names: vyrs<Family>_<type>[_<level>], type 32f (float), 64f (double),
   32fc and 64fc (complex: real part, then imaginary part).  Arguments:
   input arrays, then output arrays, then the element count len; Powx takes
   its exponent by value after the source.  Arrays need no alignment, and an
   output array may be the same array as an input.  The functions keep no
   state: any number of threads may call them at once.

   Accuracy levels name the number of correct bits of the result:
     A24, A53  within about one unit in the last place (ulp) of the result;
     A21, A50  within a few ulp;
     A11, A26  a relative error of about 2^-11 (float) or 2^-26 (double).
   The measured worst errors of every function are in docs/functions.md.
   Names without a level are exact.

   Status (VyrStatus, the return value of every vector function):
     vyrErrBadLength (-6)    len < 1: nothing was read or written;
     vyrErrNullPointer (-8)  a pointer argument is null: nothing was written;
     vyrOk (0)               every element computed, nothing reported;
     a warning (> 0)         every element computed, and some element was
                             special: the status of the last such element.
   A warning raises its IEEE flag: vyrWarnOverflow (12) overflow and
   inexact, vyrWarnUnderflow (17) underflow and inexact, vyrWarnPole (18)
   divide-by-zero, vyrWarnDomain (19) invalid.  NaN inputs give NaN results
   without a warning.  For the complex types a family computes the complex
   function on its principal branch; they return no warning, and their
   special inputs get the values of the C99 rules for complex functions. */
"""


def families(rows):
    """The families in the order of the list, each with its rows."""
    out = []
    for r in rows:
        fam = r[1][4:].split("_")[0]
        if not out or out[-1][0] != fam:
            out.append((fam, []))
        out[-1][1].append(r)
    names = [f for f, _ in out]
    assert len(names) == len(set(names)), "a family's names are not contiguous"
    return out


def wrap(prefix, text, width=76):
    """Comment lines: prefix on the first, its width of spaces on the rest."""
    words, lines, cur = text.split(), [], prefix
    for w in words:
        if len(cur) + 1 + len(w) > width and cur.strip():
            lines.append(cur)
            cur = " " * len(prefix) + w
        else:
            cur = cur + ("" if cur == prefix else " ") + w
    lines.append(cur)
    return lines


def family_comment(fam, frows, doc):
    types, levels = [], {}
    for r in frows:
        if r[3] not in types:
            types.append(r[3])
        parts = r[1].split("_")
        if len(parts) > 2:
            levels.setdefault(r[3], []).append(parts[2])
    order = ["32f", "64f", "32fc", "64fc"]
    types.sort(key=order.index)
    lines = wrap("/* %s: " % fam, doc["what"] + ".")
    lines += wrap("   Domain: ", doc["domain"] + ".")
    if levels:
        lines += wrap("   Types: ", "; ".join("%s %s" % (t, " ".join(levels[t])) for t in types) + ".")
    else:
        lines += wrap("   Types: ", " and ".join(types) + ", no accuracy level.")
    if doc.get("accuracy"):
        lines += wrap("   Accuracy: ", doc["accuracy"] + ".")
    shared = sorted({r[3] for r in frows if sum(1 for q in frows if q[6] == r[6]) > 1})
    if shared:
        lines += wrap("   ", "The levels of %s are one computation: equal results." %
                      " and ".join(shared))
    real = [t for t in types if not t.endswith("c")]
    cplx = [t for t in types if t.endswith("c")]
    if doc["status"] and real:
        st = ", ".join(doc["status"])
        lines += wrap("   Warnings: ", st + (" (real types only)." if cplx else "."))
    else:
        lines += wrap("   Warnings: ", "none.")
    lines[-1] += " */"
    return "\n".join(lines) + "\n"


def header(rows, out, warnings_inc=None):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from family_docs import FAMILIES
    fams = families(rows)
    missing = [f for f, _ in fams if f not in FAMILIES]
    extra = sorted(set(FAMILIES) - {f for f, _ in fams})
    if missing or extra:
        raise SystemExit("tools/family_docs.py: no entry for %s; no family %s" % (missing, extra))
    with open(out, "w") as f:
        f.write(PREAMBLE)
        f.write("#ifndef VYRMTK4_H\n#define VYRMTK4_H\n\n"
                "#include \"vyr_types.h\"\n\n"
                "#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
        for fam, frows in fams:
            f.write("\n" + family_comment(fam, frows, FAMILIES[fam]))
            for o, name, shape, t, s, d, impl in frows:
                f.write("VyrStatus %s(%s);\n" % (name, params(shape, t, s, d)))
        f.write("\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n")
    if warnings_inc:
        with open(warnings_inc, "w") as f:
            f.write("/* Generated from tools/family_docs.py: the warnings each family's\n"
                    "   real types document.  VYR_FAMILY_WARNINGS(family, mask of 1 << status) */\n")
            for fam, _ in fams:
                mask = " | ".join("VYR_STATUS_BIT(%s)" % st for st in FAMILIES[fam]["status"]) or "0"
                f.write("VYR_FAMILY_WARNINGS(%s, %s)\n" % (fam, mask))


def entries(rows, syms_path, outdir, node="VYRMTK4_7"):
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
        f.write("%s {\n  global:\n    vyrmtGetLibVersion;\n" % node)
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
        header(read_exports(sys.argv[2]), sys.argv[3], *sys.argv[4:5])
    elif sys.argv[1] == "entries":
        entries(read_exports(sys.argv[2]), sys.argv[3], sys.argv[4], *sys.argv[5:6])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
