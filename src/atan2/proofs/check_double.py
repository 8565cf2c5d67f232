#!/usr/bin/env python3
"""Holds the double path's Gappa scripts (make_gappa.py's DOUBLE templates) to
the code: evaluates each template's rounded lines (u, s, p, v, a1, a2, a3,
pk, t; each rnd one binary64 operation) with Python's floats, which round to
nearest, on the inputs of each line that mivolane-atan2-double-terms prints,
and fails unless they give the code's t bit for bit; and unless the code's h
is the template's exact h (the sum the analysis says is exact), with c cut
from q0 as the code cuts it.

  mivolane-atan2-double-terms COUNT | check_double.py
"""
import math
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # nothing written into the tree
import make_gappa  # noqa: E402

ROUNDED = ["u", "s", "p", "v", "a1", "a2", "a3", "pk", "t"]
# The bits c keeps: radians' node path 2^-51, degrees' 2^-25, degrees' small path 2^-26.
CUT = {("node", "rad"): 51, ("node", "deg"): 25, ("small", "deg"): 26}


def template(key):
    d = make_gappa.DOUBLE[key]
    text = make_gappa.DOUBLE_COMMON.format(u=d["u"]) + d["body"]
    rounded, exact = [], None
    for line in text.splitlines():
        name, sep, expr = line.partition(" = ")
        if sep and name in ROUNDED:
            rounded.append((name, compile(expr.rstrip(";").replace("rnd(", "("), name, "eval")))
        if sep and name == "h":
            exact = compile(expr.rstrip(";"), name, "eval")
    if exact is None or rounded[-1][0] != "t":
        sys.exit(f"check_double.py: the template {key} defines no h or no t last")
    return rounded, exact


TEMPLATES = {key: template(key) for key in make_gappa.DOUBLE}
head = sys.stdin.readline().split()
if not head or head[0] != "constants":
    sys.exit("check_double.py: no line of constants")
kh, kl, kk, k3, k5, k7, k9 = (float.fromhex(w) for w in head[1:])
checked = 0
for text in sys.stdin:
    words = text.split()
    path = "small" if words[0] == "1" else "node"
    unit = "deg" if words[1] == "1" else "rad"
    bh, bl, nh, nl, a, b, h_code, t_code = (float.fromhex(w) for w in words[2:])
    env = dict(kh=kh, kl=kl, kk=kk, k3=k3, k5=k5, k7=k7, k9=k9, bh=bh, bl=bl, nh=nh, nl=nl, q0=a, q1=b)
    if path == "small":
        env["sh"] = nl
    g = CUT.get((path, unit))
    env["c"] = math.trunc(a * 2.0 ** g) / 2.0 ** g if g else a
    rounded, exact = TEMPLATES[(path, unit)]
    for name, code in rounded:
        env[name] = eval(code, {}, env)  # pylint: disable=eval-used
    h_exact = eval(exact, {}, {k: Fraction(v) for k, v in env.items()})  # pylint: disable=eval-used
    if env["t"].hex() != t_code.hex() or Fraction(h_code) != h_exact:
        sys.exit(f"check_double.py: {path} path in {unit}, {' '.join(words[2:8])}: the code's h, t are "
                 f"{h_code.hex()}, {t_code.hex()}; the Gappa scripts' formula gives {float(h_exact).hex()}, "
                 f"{env['t'].hex()}")
    checked += 1
if checked == 0:
    sys.exit("check_double.py: no lines read")
print(f"the double path's h and t are the Gappa scripts' on {checked} pairs")
