#!/usr/bin/env python3
"""Writes first.g, fast.g and accurate.g, the Gappa scripts of the evaluation
of sin z and cos z in the first stage (64-bit products on their own scales,
sums on 128 bits), and of sin z and 1 - cos z in the fast (2 limbs) and the
accurate (5 limbs) paths.

  make_gappa.py [OUTDIR FIRST_BOUND_LOG FAST_BOUND ACCURATE_BOUND
                 FAST_LAST ACCURATE_LAST]

The first stage's bound is 2^FIRST_BOUND_LOG units of 2^-127, less the room
left for its series (2^-70); the others are in units of the path's last limb,
the last terms are the highest odd power of the sine series. Without
arguments it writes the checked-in scripts beside itself, for the values in
sincos.cpp; the proof test writes them from sincos.cpp's own constants into
the build tree."""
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

FIRST = """# Rounding errors of the first stage's evaluation of sin z and cos z,
# z = j pi/1024 + d, 0 <= d < pi/1024 (written by make_gappa.py). Each
# 64-bit value is a fixed-point number on its own scale, t<k> its truncation
# to a multiple of 2^-k (a product's high word, a shift); the 128-bit sums are
# exact. Upper-case names are the exact values of the same formulas;
# series.sollya bounds the series' own error. The reduction hands over
# r = |f| - j/512 within (-2^-72, 2^-73) of its exact value R; the tables
# hold S, C = sin, cos at the node on 2^-127 (rounded), s63, c63 their high
# words, cp, sp = pi/2 C, pi/2 S on 2^-63 (rounded), k<n> = 1/n truncated.
@t63 = fixed<-63,dn>;
@t66 = fixed<-66,dn>;
@t68 = fixed<-68,dn>;
@t72 = fixed<-72,dn>;
@t79 = fixed<-79,dn>;
@t80 = fixed<-80,dn>;
@t88 = fixed<-88,dn>;
@t90 = fixed<-90,dn>;
@t96 = fixed<-96,dn>;
@t127 = fixed<-127,dn>;

d = t72(r * pi2);
q = t80(d * d);
d3 = t88(d * q);
q2 = t96(q * q);
ps = k6 - t66(q * k120);
ds = t90(d3 * ps);
pv = k24 - t68(q * k720);
vd = t80(q * 0.5) - t80(q2 * pv);
smalls = t79(s63 * vd) + t79(c63 * ds);
smallc = t79(c63 * vd) - t79(s63 * ds);
sinz = s128 - smalls + t127(cp * r);
cosz = c128 - smallc - t127(sp * r);

D = R * PI2;
Q = D * D;
D3 = D * Q;
Q2 = Q * Q;
PS = 1 / 6 - Q / 120;
DS = D3 * PS;
PV = 1 / 24 - Q / 720;
VD = Q / 2 - Q2 * PV;
SINZ = S - (S * VD + C * DS) + C * PI2 * R;
COSZ = C - (C * VD - S * DS) - S * PI2 * R;

{ r in [0, 1b-9] /\\ R in [-1b-73, 0x1.000001p-9] /\\ r - R in [-1b-72, 1b-73]
  /\\ PI2 in [1.5707963, 1.5707964] /\\ pi2 - PI2 in [-1b-63, 0]
  /\\ S in [0, 0.70711] /\\ C in [0.70710, 1]
  /\\ s128 - S in [-1b-128, 1b-128] /\\ c128 - C in [-1b-128, 1b-128]
  /\\ s63 in [0, 0.70711] /\\ c63 in [0.70710, 1]
  /\\ s63 - S in [-0x1.00000001p-63, 1b-128] /\\ c63 - C in [-0x1.00000001p-63, 1b-128]
  /\\ cp - C * PI2 in [-1b-64, 1b-64] /\\ sp - S * PI2 in [-1b-64, 1b-64]
  /\\ k6 - 1 / 6 in [-1b-66, 0] /\\ k120 - 1 / 120 in [-1b-50, 0]
  /\\ k24 - 1 / 24 in [-1b-68, 0] /\\ k720 - 1 / 720 in [-1b-52, 0]
  ->
  sinz - SINZ in [-BOUND, BOUND] /\\ cosz - COSZ in [-BOUND, BOUND]
  # every 64-bit value fits its word (vd, smalls, smallc >= 0: ERROR-ANALYSIS.md)
  /\\ d in [0, 1b-8] /\\ q in [0, 1b-16] /\\ d3 in [0, 1b-24] /\\ q2 in [0, 1b-32]
  /\\ ps in [0, 1b-2] /\\ ds in [0, 1b-26] /\\ pv in [0, 1b-4] /\\ vd <= 1b-16
  /\\ smalls <= 1b-15 /\\ smallc <= 1b-15 }

sinz - SINZ -> (s128 - S) - (smalls - (S * VD + C * DS)) + (t127(cp * r) - cp * r) + (cp * r - C * PI2 * R);
cosz - COSZ -> (c128 - C) - (smallc - (C * VD - S * DS)) - (t127(sp * r) - sp * r) - (sp * r - S * PI2 * R);
cp * r - C * PI2 * R -> (cp - C * PI2) * r + C * PI2 * (r - R);
sp * r - S * PI2 * R -> (sp - S * PI2) * r + S * PI2 * (r - R);
smalls - (S * VD + C * DS) -> (t79(s63 * vd) - s63 * vd) + (s63 * vd - S * VD) + (t79(c63 * ds) - c63 * ds) + (c63 * ds - C * DS);
smallc - (C * VD - S * DS) -> (t79(c63 * vd) - c63 * vd) + (c63 * vd - C * VD) - (t79(s63 * ds) - s63 * ds) - (s63 * ds - S * DS);
d - D -> (t72(r * pi2) - r * pi2) + ((r - R) * pi2 + R * (pi2 - PI2));
q - Q -> (t80(d * d) - d * d) + (d - D) * (d + D);
d3 - D3 -> (t88(d * q) - d * q) + (d - D) * q + D * (q - Q);
q2 - Q2 -> (t96(q * q) - q * q) + (q - Q) * (q + Q);
ps - PS -> (k6 - 1 / 6) - (t66(q * k120) - q * k120) - ((q - Q) * k120 + Q * (k120 - 1 / 120));
ds - DS -> (t90(d3 * ps) - d3 * ps) + (d3 - D3) * ps + D3 * (ps - PS);
pv - PV -> (k24 - 1 / 24) - (t68(q * k720) - q * k720) - ((q - Q) * k720 + Q * (k720 - 1 / 720));
vd - VD -> (t80(q * 0.5) - q * 0.5) + (q - Q) * 0.5 - (t80(q2 * pv) - q2 * pv) - ((q2 - Q2) * pv + Q2 * (pv - PV));
"""


def first_script(bound_log):
    # The series' own error (series.sollya: under 2^-70.6) has 2^-70 of room.
    bound = (2.0 ** (int(bound_log) - 127) - 2.0 ** -70).hex()
    return FIRST.replace("BOUND", bound)


args = sys.argv[1:] or [os.path.dirname(os.path.abspath(__file__)), "58", "248", "1016", "13", "29"]
out, first_log, fast_bound, accurate_bound, fast_last, accurate_last = args
with open(os.path.join(out, "first.g"), "w") as f:
    f.write(first_script(first_log))
with open(os.path.join(out, "fast.g"), "w") as f:
    f.write(script(128, int(fast_last), "fast", 2, int(fast_bound)))
with open(os.path.join(out, "accurate.g"), "w") as f:
    f.write(script(320, int(accurate_last), "accurate", 5, int(accurate_bound)))
