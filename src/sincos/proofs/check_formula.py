#!/usr/bin/env python3
"""Holds the fast path's Gappa scripts to the code: evaluates their formula
for t (the lines of make_gappa.py's DOUBLE template that define u1, u, uu,
d3, b1, e, p, ts and tc of each lane, each rnd one binary64 operation) with Python's floats,
which round to nearest, on the inputs and the node's table values of each
line that mivolane-sincos-fast-terms prints, and fails unless it gives the
code's t bit for bit; and unless the code's h is the scripts' exact
hs = sh + ca1 r1 - sk2h u1 (hc likewise).

  mivolane-sincos-fast-terms COUNT | check_formula.py
"""
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # nothing written into the tree
import data  # noqa: E402
import make_gappa  # noqa: E402

# The template's rounded lines, in order, as Python expressions.
COMPUTED = ["msa1", "msa2", "msh", "u1", "u", "uu", "d3s", "d3c", "b1s", "b1c", "es", "ec", "ps", "pc", "ts", "tc"]
lines = {}
for line in make_gappa.DOUBLE.splitlines():
    name, sep, expr = line.partition(" = ")
    if sep and name in COMPUTED and expr.endswith(";"):
        lines[name] = compile(expr[:-1].replace("rnd(", "("), name, "eval")
missing = [name for name in COMPUTED if name not in lines]
if missing:
    sys.exit(f"check_formula.py: the template defines no {', '.join(missing)}")

tables = data.tables()
forms = {0: make_gappa.DOUBLE_FORMS["reduced"], 1: make_gappa.DOUBLE_FORMS["direct"]}
checked = 0
for text in sys.stdin:
    words = text.split()
    direct, j = int(words[0]), int(words[1])
    r1, r2, rd, h_sin, h_cos, t_sin, t_cos = (float.fromhex(w) for w in words[2:])
    form = forms[direct]
    env = {"r1": r1, "r2": r2, "rd": rd}
    for lane, value in zip(make_gappa.LANES, tables[form["table"]][j]):
        env[lane.lstrip("-")] = -value if lane.startswith("-") else value
    for k, value in enumerate(tables[form["series"]][0]):
        env[f"k{k + 3}"] = value
    for name in COMPUTED:
        env[name] = eval(lines[name], {}, env)  # pylint: disable=eval-used
    F = Fraction
    hs = F(env["sh"]) + F(env["ca1"]) * F(r1) - F(env["sk2h"]) * F(r1) * F(r1)
    hc = F(env["ch"]) + F(env["msa1"]) * F(r1) - F(env["ck2h"]) * F(r1) * F(r1)
    for what, got, want in (("t of sin z", t_sin, env["ts"]), ("t of cos z", t_cos, env["tc"]),
                            ("h of sin z", F(h_sin), hs), ("h of cos z", F(h_cos), hc)):
        if got != want or (isinstance(want, float) and want.hex() != got.hex()):
            sys.exit(f"check_formula.py: {form['table']}[{j}], r1 r2 rd = {words[2]} {words[3]} {words[4]}: "
                     f"the code's {what} is {got!r}, the Gappa scripts' formula gives {want!r}")
    checked += 1
if checked == 0:
    sys.exit("check_formula.py: no lines read")
print(f"the fast path's t and h are the Gappa scripts' on {checked} nodes and arguments")
