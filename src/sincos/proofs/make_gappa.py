#!/usr/bin/env python3
"""Writes first.g, fast.g and accurate.g, the Gappa scripts of the evaluation
of sin z and 1 - cos z in the first stage (1 limb), the fast (2 limbs) and
the accurate (5 limbs) paths.

  make_gappa.py [OUTDIR FIRST_BOUND FAST_BOUND ACCURATE_BOUND
                 FIRST_LAST FAST_LAST ACCURATE_LAST]

The bounds are in units of the path's last limb, the last terms are the
highest odd power of the sine series. Without arguments it writes the
checked-in scripts beside itself, for the values in sincos.cpp; the proof
test writes them from sincos.cpp's own constants into the build tree."""
import math
import os
import sys

def script(prec, last, name, drop, bound):
    u = f"1b-{prec}"
    count = [0]
    hyps, hints, lines = [], [], []

    def t(x, y, X, Y):
        # Mul: the truncated product q less what its left-out partial products
        # were worth, e, a whole number of units in [0, drop]. Returns the
        # names of the computed and the exact product.
        count[0] += 1
        k = count[0]
        hyps.append(f"e{k} in [0, {drop}b-{prec}]")
        lines.extend([f"n{k} = t({x} * {y});", f"m{k} = n{k} - e{k};", f"M{k} = {X} * {Y};"])
        hints.append(f"m{k} - M{k} -> (n{k} - {x} * {y}) + ({x} * {y} - {X} * {Y}) - e{k};")
        return f"m{k}", f"M{k}"

    L = [f"# Rounding errors of the {name} path's evaluation of sin z and 1 - cos z,",
         f"# z = i pi/256 + d, in fixed point with {prec} bits after the point (written",
         "# by make_gappa.py). A product is truncated (t) and loses, in addition,",
         f"# the partial products that Mul leaves out: e_k, up to {drop} units. Sums",
         "# and differences are exact. Upper-case names are the exact values of the",
         "# same formulas; series.sollya bounds the series' own error. The reduction",
         "# hands over g2 = 2 |f - i/128| within 1.01 units of its exact value G2.",
         f"@t = fixed<-{prec},dn>;", ""]
    body = lines

    def emit(*xs):
        body.extend(xs)

    pd, PD = t("g2", "p4", "G2", "P4"); emit(f"d = {pd};", f"D = {PD};")
    p, P = t("d", "d", "D", "D"); emit(f"d2 = {p};", f"D2 = {P};")
    emit(f"s{last} = c{last};", f"S{last} = C{last};")
    for k in range(last - 2, 2, -2):
        p, P = t("d2", f"s{k + 2}", "D2", f"S{k + 2}")
        emit(f"s{k} = c{k} - {p};", f"S{k} = C{k} - {P};")
    p1, P1 = t("d2", "s3", "D2", "S3")
    p, P = t("d", p1, "D", P1)
    emit(f"sd = d - {p};", f"SD = D - {P};")
    emit(f"w{last + 1} = c{last + 1};", f"W{last + 1} = C{last + 1};")
    for k in range(last - 1, 1, -2):
        c, C = ("0.5", "0.5") if k == 2 else (f"c{k}", f"C{k}")
        p, P = t("d2", f"w{k + 2}", "D2", f"W{k + 2}")
        emit(f"w{k} = {c} - {p};", f"W{k} = {C} - {P};")
    p, P = t("d2", "w2", "D2", "W2"); emit(f"vd = {p};", f"VD = {P};")
    emit("", "# sin z = S (1 - VD) +- (1 - V) SD; 1 - cos z = V + VD - V VD +- S SD.")
    p, P = t("s", "vd", "S", "VD"); emit(f"a1 = s - {p};", f"A1 = S - {P};")
    p, P = t("v", "sd", "V", "SD"); emit(f"b1 = sd - {p};", f"B1 = SD - {P};")
    p, P = t("v", "vd", "V", "VD"); emit(f"k0 = v + vd - {p};", f"K0 = V + VD - {P};")
    p, P = t("s", "sd", "S", "SD"); emit(f"ss = {p};", f"SS = {P};")
    L += body + [""]
    h = [f"G2 in [0, 0.0079] /\\ g2 - G2 in [-0x1.03p-{prec - 1}, 0x1.03p-{prec - 1}]",
         f"P4 in [0.7853981, 0.7853982] /\\ p4 - P4 in [-{u}, {u}]",
         f"S in [0, 0.70711] /\\ s - S in [-{u}, {u}]",
         f"V in [0, 0.29290] /\\ v - V in [-{u}, {u}]"]
    for k in range(3, last + 2):
        c = 1 / math.factorial(k)
        h.append(f"C{k} in [{c * 0.999999:.6e}, {c * 1.000001:.6e}] /\\ c{k} - C{k} in [-{u}, {u}]")
    h += hyps
    b = f"[-{bound}b-{prec}, {bound}b-{prec}]"
    L += ["{", "    " + "\n /\\ ".join(h), " ->",
          f"    (a1 + b1) - (A1 + B1) in {b}", f" /\\ (a1 - b1) - (A1 - B1) in {b}",
          f" /\\ (k0 + ss) - (K0 + SS) in {b}", f" /\\ (k0 - ss) - (K0 - SS) in {b}", "}", ""]
    L += hints
    return "\n".join(L) + "\n"

args = sys.argv[1:] or [os.path.dirname(os.path.abspath(__file__)), "8", "248", "1016", "7", "13", "29"]
out, first_bound, fast_bound, accurate_bound, first_last, fast_last, accurate_last = args
with open(os.path.join(out, "first.g"), "w") as f:
    f.write(script(64, int(first_last), "first", 0, int(first_bound)))
with open(os.path.join(out, "fast.g"), "w") as f:
    f.write(script(128, int(fast_last), "fast", 2, int(fast_bound)))
with open(os.path.join(out, "accurate.g"), "w") as f:
    f.write(script(320, int(accurate_last), "accurate", 5, int(accurate_bound)))
