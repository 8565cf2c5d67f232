#!/usr/bin/env python3
"""Writes the Gappa scripts of atan2's error bounds (../bounds.txt) into a folder.

One script per path, unit and width: the node path and the small-argument
path, in radians and in degrees, on 2 limbs (the fast path) and on 5 (the
accurate path); and for the double path one per path, unit and rounding
mode (double-*.g). Each models the code's operations in fixed point with 64 L
bits after the point: a product is truncated (t) and loses up to L more
units (the partial products Mul leaves out, e); sums and differences are
exact; tables are within one unit below their values. Upper-case names are
the exact values of the same formulas; series.sollya bounds the series'
own error (under 1/16 unit). The goal of each is the code's bound less the
room for the tables (one unit each), the shift and the series.
It also writes series.sollya, the series' own error for the lengths of
bounds.txt, from series.sollya.in. Each script's first line names the
constant it proves.
Usage: make_gappa.py OUT_DIR
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The one reader of a component's bounds.txt, the sine and cosine's.
sys.path.insert(0, os.path.join(HERE, "..", "..", "sincos", "proofs"))
import data  # noqa: E402


def bounds():
    """The bounds (in units), Divide's corrections and the series' lengths on
    2 and 5 limbs, from ../bounds.txt."""
    b = data.bounds(os.path.join(HERE, "..", "bounds.txt"))
    out = {}
    for key, name in (("kSmallErr", "kSmallErrLog"), ("kNodeErr", "kNodeErrLog"),
                      ("corrections", "kDivideSteps"), ("terms", "kSeriesLast")):
        for L, bits in ((2, 128), (5, 320)):
            if name + str(bits) not in b:
                sys.exit("make_gappa.py: %s%d is missing from bounds.txt" % (name, bits))
            value = b[name + str(bits)]
            out[(key, L)] = 1 << value if name.endswith("Log") else value
            out[(key, "name", L)] = name + str(bits)
    return out


# 1/(2j + 1) for j = 1 .. 20, as Gappa reads them exactly (rationals).
def odd(j):
    return "1 / %d" % (2 * j + 1)


def script(path, unit, L, err, corrections, n):
    u = "1b-%d" % (64 * L)
    mul = "%db-%d" % (L + 1, 64 * L)  # Mul: within L + 1 units below
    lines = []
    hyps = []
    hints = []
    e = [0]

    def product(name, x, y, X, Y):
        e[0] += 1
        k = e[0]
        lines.append("n%d = t(%s * %s);" % (k, x, y))
        lines.append("%s = n%d - e%d;" % (name, k, k))
        lines.append("%s = %s * %s;" % (name.upper(), X, Y))
        hyps.append("e%d in [0, %s]" % (k, mul))
        hints.append("%s - %s -> (n%d - %s * %s) + (%s * %s - %s * %s) - e%d;"
                     % (name, name.upper(), k, x, y, x, y, X, Y, k))

    lines.append("@t = fixed<-%d,dn>;" % (64 * L))
    lines.append("")
    lines.append("# Divide: r0 below 1/(4b) by er < 2^-51; q0 = 4 a r0, then %d correction%s."
                 % (corrections, "s" if corrections > 1 else ""))
    lines.append("a = Q * b;")
    lines.append("r0 = 1 / (4 * b) - er;")
    lines.append("q0 = 4 * (t(a * r0) - g0);")
    hyps.append("g0 in [0, %s]" % mul)
    hints.append("q0 - Q -> -4 * Q * b * er + 4 * (t(a * r0) - a * r0) - 4 * g0;")
    for k in range(1, corrections + 1):
        lines.append("q%d = q%d + 4 * ((a - (t(b * q%d) - g%d)) * r0 + f%d);" % (k, k - 1, k - 1, k, k))
        hyps.append("g%d in [0, %s]" % (k, mul))
        hyps.append("f%d in [-%s, %s]" % (k, mul, mul))
        hints.append("q%d - Q -> (q%d - Q) * (4 * b * er) + 4 * r0 * (g%d - (t(b * q%d) - b * q%d)) + 4 * f%d;"
                     % (k, k - 1, k, k - 1, k - 1, k))
    lines.append("d = q%d;" % corrections)
    lines.append("D = Q;")
    lines.append("")
    if path == "node":
        lines.append("# w = d^2.")
        product("w", "d", "d", "D", "D")
        hints.append("d * d - D * D -> (d - D) * (d + D);")
    else:
        lines.append("# w = d^2 2^-2e: the product, then a shift (sh = 2^-2e), truncated.")
        product("m0", "d", "d", "D", "D")
        hints.append("d * d - D * D -> (d - D) * (d + D);")
        lines.append("w = t(m0 * sh);")
        lines.append("W = D * D * sh;")
        hints.append("w - W -> (t(m0 * sh) - m0 * sh) + (m0 - M0) * sh;")
    lines.append("")
    lines.append("# Horner's rule for Q(w) = w/3 - w^2/5 + ... to w^%d, then atan d = d - d Q(w)." % n)
    lines.append("s%d = c%d;" % (n, n))
    lines.append("S%d = %s;" % (n, odd(n)))
    hyps.append("c%d - (%s) in [-%s, 0]" % (n, odd(n), u))
    for j in range(n - 1, 0, -1):
        product("p%d" % j, "w", "s%d" % (j + 1), "W", "S%d" % (j + 1))
        lines.append("s%d = c%d - p%d;" % (j, j, j))
        lines.append("S%d = %s - P%d;" % (j, odd(j), j))
        hyps.append("c%d - (%s) in [-%s, 0]" % (j, odd(j), u))
    product("qw", "w", "s1", "W", "S1")
    product("dq", "d", "qw", "D", "QW")
    lines.append("at = d - dq;")
    lines.append("AT = D - DQ;")
    goal_name = "at"
    if unit == "deg":
        lines.append("")
        lines.append("# Degrees: times k = 180/pi/64, within one unit below K.")
        product("ak", "at", "k", "AT", "K")
        hyps.append("K in [0.8952465, 0.8952466] /\\ k - K in [-%s, 0]" % u)
        goal_name = "ak"
    if path == "node":
        lines.append("")
        lines.append("# On the angle's scale: a shift by 2, truncated.")
        lines.append("v = t(%s * 0.25);" % goal_name)
        lines.append("V = %s * 0.25;" % goal_name.upper())
        hints.append("v - V -> (t(%s * 0.25) - %s * 0.25) + (%s - %s) * 0.25;"
                     % (goal_name, goal_name, goal_name, goal_name.upper()))
        goal_name = "v"
        # the node and the offset (a unit each) and the series' 1/16 unit.
        room = 3
    else:
        room = 1
    goal = err - room
    if path == "node":
        hyps.insert(0, "b in [0.5, 1] /\\ Q in [0, 0x1.0000000008p-9] /\\ er in [0, 1b-51]")
    else:
        hyps.insert(0, "b in [0.5, 1] /\\ Q in [0.5, 1] /\\ er in [0, 1b-51] /\\ sh in [0, 1b-16]"
                    " /\\ Q * Q * sh in [0, 0x1.00000001p-18]")
    title = {"node": "the node path", "small": "the small-argument path"}[path]
    head = ["# The rounding error of %s in %s on %d limbs (%s; written by make_gappa.py):"
            % (title, {"rad": "radians", "deg": "degrees"}[unit], L,
               "the fast path" if L == 2 else "the accurate path"),
            "# below the code's bound of %d units less %d (tables, series)." % (err, room)]
    body = head + lines + ["", "{"] + ["    " + hyps[0]] + [" /\\ " + h for h in hyps[1:]]
    body += [" ->", "    %s - %s in [-%db-%d, %db-%d]" % (goal_name, goal_name.upper(), goal, 64 * L, goal, 64 * L),
             "}", ""] + hints
    return "\n".join(body) + "\n"


# The double path (atan2.cpp, DoubleNodeAngle and DoubleSmall), one script
# per path, unit and rounding mode: every IEEE operation is rnd in that mode.
# Lower-case names are the code's values; q0 + q1 is DoubleDivide's quotient
# (within 2^-99 of the exact one, |q1| < 2^-49 q0: ERROR-ANALYSIS.md); c is
# q0 cut by its bits, and h, a sum of multiples of one power of two, is exact,
# as are q0 - c and the products c kh. Y is the angle less what the scripts
# leave to the analysis: the series' terms past d^9 and the second order of
# q1 (d1 atan'(d0) taken as v = q1 - q1 u), below `room`. The goal is the
# bound of bounds.txt less that room and less the rounding of t -+ the bound
# (an ulp of 2 |t|, |t| bounded in the same script).
DOUBLE_COMMON = """u = {u};
s = rnd(rnd(rnd(rnd(rnd(rnd(k9 * u) - k7) * u) + k5) * u) - k3);
p = rnd(rnd(q0 * u) * s);
v = rnd(q1 - rnd(q1 * u));
"""
DOUBLE = {
    ("node", "rad"): dict(
        u="rnd(q0 * q0)", tlog=-28, room=-93,
        body="""t = rnd(rnd(rnd(bl + nl) + rnd((q0 - c) + v)) + p);
h = bh + nh + c;
U0 = q0 * q0;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = B + T + q0 + P0 + (D - q0) * (1 - U0);
TT = bl + nl + (q0 - c) + v + p;
""",
        hyps="""q0 in [-0x1.000000001p-9, 0x1.000000001p-9] /\\ q0 + q1 - D in [-1b-108, 1b-108] /\\ q1 in [-1b-58, 1b-58]
  /\\ q0 - c in [-1b-51, 1b-51] /\\ bh + bl - B in [-1b-104, 1b-104] /\\ nh + nl - T in [-1b-104, 1b-104]
  /\\ bl in [-1b-51, 1b-51] /\\ nl in [-1b-51, 1b-51]""",
        hints="""h + t - Y -> (t - TT) + (bh + bl - B) + (nh + nl - T) + (v - (q1 - q1 * u)) + (q0 + q1 - D) - (q1 * (u - U0) + (q0 + q1 - D) * U0) + (p - P0);
t - TT -> (t - (rnd(rnd(bl + nl) + rnd((q0 - c) + v)) + p)) + (rnd(rnd(bl + nl) + rnd((q0 - c) + v)) - (rnd(bl + nl) + rnd((q0 - c) + v))) + (rnd(bl + nl) - (bl + nl)) + (rnd((q0 - c) + v) - ((q0 - c) + v));
"""),
    ("node", "deg"): dict(
        u="rnd(q0 * q0)", tlog=-18, room=-88,
        body="""a1 = rnd((q0 - c) * kh);
a2 = rnd(rnd(q0 * kl) + rnd(v * kk));
a3 = rnd(nl + rnd(a1 + a2));
pk = rnd(p * kk);
t = rnd(a3 + pk);
h = bh + nh + c * kh;
U0 = q0 * q0;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = bh + T + K * (q0 + P0 + (D - q0) * (1 - U0));
TT = nl + (q0 - c) * kh + (q0 * kl + v * kk) + p * kk;
""",
        hyps="""q0 in [-0x1.000000001p-9, 0x1.000000001p-9] /\\ q0 + q1 - D in [-1b-108, 1b-108] /\\ q1 in [-1b-58, 1b-58]
  /\\ q0 - c in [-1b-25, 1b-25] /\\ nh + nl - T in [-1b-98, 1b-98] /\\ nl in [-1b-45, 1b-45]
  /\\ K in [57.2957795, 57.2957796] /\\ kh + kl - K in [-1b-74, 1b-74] /\\ kk - K in [-1b-48, 1b-48]
  /\\ kh in [57.2957795, 57.2957796] /\\ kl in [-1b-20, 1b-20]""",
        hints="""h + t - Y -> (t - TT) + (nh + nl - T) + q0 * (kh + kl - K) + (v - (q1 - q1 * u)) * kk + (q1 - q1 * u) * (kk - K) + K * ((q0 + q1 - D) - q1 * (u - U0) - (q0 + q1 - D) * U0) + (p - P0) * kk + P0 * (kk - K);
t - TT -> (t - (a3 + pk)) + (a3 - (nl + rnd(a1 + a2))) + (rnd(a1 + a2) - (a1 + a2)) + (a1 - (q0 - c) * kh) + (a2 - (rnd(q0 * kl) + rnd(v * kk))) + (rnd(q0 * kl) - q0 * kl) + (rnd(v * kk) - v * kk) + (pk - p * kk);
"""),
    ("small", "rad"): dict(
        u="rnd(rnd(q0 * q0) * sh)", tlog=-18, room=-83,
        body="""t = rnd(v + p);
h = q0;
U0 = q0 * q0 * SH;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = q0 + P0 + (Q - q0) * (1 - U0);
""",
        hyps="""q0 in [-2, 2] /\\ q0 + q1 - Q in [-1b-98, 1b-98] /\\ q1 in [-1b-48, 1b-48]
  /\\ SH in [0, 1b-16] /\\ q0 * q0 * SH in [0, 0x1.00000001p-18] /\\ sh - SH in [-1b-1022, 0]""",
        hints="""h + t - Y -> (t - (v + p)) + (v - (q1 - q1 * u)) + (q0 + q1 - Q) - (q1 * (u - U0) + (q0 + q1 - Q) * U0) + (p - P0);
u - U0 -> (u - rnd(q0 * q0) * sh) + (rnd(q0 * q0) - q0 * q0) * sh + q0 * q0 * (sh - SH);
"""),
    ("small", "deg"): dict(
        u="rnd(rnd(q0 * q0) * sh)", tlog=-12, room=-77,
        body="""a1 = rnd((q0 - c) * kh);
a2 = rnd(rnd(q0 * kl) + rnd(v * kk));
pk = rnd(p * kk);
t = rnd(rnd(a1 + a2) + pk);
h = c * kh;
U0 = q0 * q0 * SH;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = K * (q0 + P0 + (Q - q0) * (1 - U0));
TT = (q0 - c) * kh + (q0 * kl + v * kk) + p * kk;
""",
        hyps="""q0 in [-2, 2] /\\ q0 + q1 - Q in [-1b-98, 1b-98] /\\ q1 in [-1b-48, 1b-48] /\\ q0 - c in [-1b-26, 1b-26]
  /\\ SH in [0, 1b-16] /\\ q0 * q0 * SH in [0, 0x1.00000001p-18] /\\ sh - SH in [-1b-1022, 0]
  /\\ K in [57.2957795, 57.2957796] /\\ kh + kl - K in [-1b-74, 1b-74] /\\ kk - K in [-1b-48, 1b-48]
  /\\ kh in [57.2957795, 57.2957796] /\\ kl in [-1b-20, 1b-20]""",
        hints="""h + t - Y -> (t - TT) + q0 * (kh + kl - K) + (v - (q1 - q1 * u)) * kk + (q1 - q1 * u) * (kk - K) + K * ((q0 + q1 - Q) - q1 * (u - U0) - (q0 + q1 - Q) * U0) + (p - P0) * kk + P0 * (kk - K);
u - U0 -> (u - rnd(q0 * q0) * sh) + (rnd(q0 * q0) - q0 * q0) * sh + q0 * q0 * (sh - SH);
t - TT -> (t - (rnd(a1 + a2) + pk)) + (rnd(a1 + a2) - (a1 + a2)) + (a1 - (q0 - c) * kh) + (a2 - (rnd(q0 * kl) + rnd(v * kk))) + (rnd(q0 * kl) - q0 * kl) + (rnd(v * kk) - v * kk) + (pk - p * kk);
"""),
}
DOUBLE_SERIES = """  /\\ k3 - 1/3 in [-1b-55, 1b-55] /\\ k5 - 1/5 in [-1b-55, 1b-55] /\\ k7 - 1/7 in [-1b-56, 1b-56] /\\ k9 - 1/9 in [-1b-56, 1b-56]"""
DOUBLE_P = """p - P0 -> (p - rnd(q0 * u) * s) + (rnd(q0 * u) - q0 * u) * s + q0 * (u - U0) * s + q0 * U0 * (s - S0);
"""
MODES = {"ne": "to nearest", "up": "upward", "dn": "downward", "zr": "toward zero"}


def double_script(path, unit, mode, name, err):
    d = DOUBLE[(path, unit)]
    # |t -+ err| < 2^(tlog + 1): its rounding is below its ulp, 2^(tlog + 1 - 53).
    goal = err - 2.0 ** (d["tlog"] + 1 - 53) - 2.0 ** d["room"]
    if goal <= 0:
        sys.exit("make_gappa.py: %s leaves no room for the rounding of t" % name)
    title = {"node": "node path", "small": "small-argument path"}[path]
    head = ["# Proves %s of bounds.txt." % name,
            "# The rounding error of the double path's %s in %s, rounding %s (written by"
            % (title, {"rad": "radians", "deg": "degrees"}[unit], MODES[mode]),
            "# make_gappa.py): below %s less the rounding of t -+ it and 2^%d for the series'"
            % (float.hex(err), d["room"]),
            "# rest and the second order of q1.",
            "@rnd = float<ieee_64, %s>;" % mode]
    body = DOUBLE_COMMON.format(u=d["u"]) + d["body"]
    lines = head + body.rstrip("\n").split("\n")
    lines += ["", "{ " + d["hyps"], DOUBLE_SERIES, "  ->",
              "  h + t - Y in [-%s, %s] /\\ t in [-1b%d, 1b%d] }" % (float.hex(goal), float.hex(goal), d["tlog"], d["tlog"]),
              ""]
    return "\n".join(lines) + d["hints"] + DOUBLE_P


def double_bounds():
    b = data.bounds(os.path.join(HERE, "..", "bounds.txt"))
    out = {}
    for path, P in (("node", "Node"), ("small", "Small")):
        for unit, U in (("rad", "Rad"), ("deg", "Deg")):
            name = "kDouble%sErr%s" % (P, U)
            if name not in b:
                sys.exit("make_gappa.py: %s is missing from bounds.txt" % name)
            out[(path, unit)] = (name, b[name])
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    b = bounds()
    # The small-argument path's m shifted onto an offset's scale (by 2 + e,
    # e >= 8) keeps under the node path's bound with a unit for the shift and
    # one for the offset.
    for L in (2, 5):
        if b[("kSmallErr", L)] / 2 ** 10 + 3 > b[("kNodeErr", L)]:
            sys.exit("make_gappa.py: 2^%s / 2^10 + 3 exceeds 2^%s (bounds.txt)"
                     % (b[("kSmallErr", "name", L)], b[("kNodeErr", "name", L)]))
    os.makedirs(out, exist_ok=True)
    for path in ("node", "small"):
        for unit in ("rad", "deg"):
            for L in (2, 5):
                key = "kNodeErr" if path == "node" else "kSmallErr"
                names = [b[(key, "name", L)], b[("corrections", "name", L)], b[("terms", "name", L)]]
                with open(os.path.join(out, "%s-%s-%d.g" % (path, unit, L)), "w") as f:
                    f.write("# Proves %s of bounds.txt.\n" % ", ".join(names))
                    f.write(script(path, unit, L, b[(key, L)], b[("corrections", L)], b[("terms", L)]))
    for (path, unit), (name, err) in double_bounds().items():
        for mode in MODES:
            with open(os.path.join(out, "double-%s-%s-%s.g" % (path, unit, mode)), "w") as f:
                f.write(double_script(path, unit, mode, name, err))
    with open(os.path.join(HERE, "series.sollya.in")) as f:
        text = f.read()
    for L in (2, 5):
        text = text.replace("@%s@" % b[("terms", "name", L)], str(b[("terms", L)]))
    with open(os.path.join(out, "series.sollya"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
