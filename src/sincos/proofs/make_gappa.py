#!/usr/bin/env python3
"""Writes fast-{reduced,direct}-{ne,up,dn,zr}.g, small.g, small-degrees.g,
tiny-degrees-{ne,up,dn,zr}.g and accurate-{128,320}.g,
the Gappa scripts of the evaluation of sin z and cos z in the fast path
(binary64 operations, one script per rounding mode, for reduced arguments
and for |x| < pi/4 with no reduction) and for small arguments (64-bit
products on their own scales, sums on 128 bits), and of sin z and 1 - cos z
in the accurate path (fixed point on 2 limbs, then 5).

  make_gappa.py [OUTDIR]

It reads the bounds and the series' lengths from ../bounds.txt, the one
place they are written. The fast path's bound is kFastErr less 2^-71 (the
rounding of t -+ the bound), held to that less the room left for its series
(2^-78). The small arguments' sine is held to 2^kSmallSinErrLog units of its
128-bit value and their cosine to 2^kSmallCosErrLog units of 2^-127, each
less the room left for its series; the accurate path's widths to
kAccurateErr128 and kAccurateErr320 units of their last limb less 8 (the room for their series and for a sign
of d chosen on the wrong side of 0), with series to the odd powers kLastSin128 and kLastSin320.
It also writes series.sollya with those series' lengths, and checks the fast path's
tables (../tables.txt, the generator's data) against the ranges its proofs
assume. Without OUTDIR it
writes the checked-in scripts beside itself; the proof test writes them into
the build tree and compares the two."""
import math
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the tree
import data  # noqa: E402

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

    L = [f"# Rounding errors of the {name} evaluation of sin z and 1 - cos z,",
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

def taylor(last):
    """Gappa definitions of the series' coefficients K2 .. K<last>, a^k/k!."""
    return "\n".join(f"K{k} = {' * '.join(['A'] * k)} / {math.factorial(k)};" for k in range(2, last + 1))


SMALL = """# Rounding errors of the small arguments' evaluation, 2^-27 <= x <= 2^-6
# (written by make_gappa.py): t with sin x = x (1 - t), v = 1 - cos x. Each
# 64-bit value is a fixed-point number on its own scale, t<k> its truncation
# to a multiple of 2^-k (a product's high word, a shift); u = x^2 is one
# truncation of the exact square. Upper-case names are the exact values of
# the same formulas; series.sollya bounds the series' own error; k<n> = 1/n
# truncated.
@t66 = fixed<-66,dn>;
@t68 = fixed<-68,dn>;
@t74 = fixed<-74,dn>;
@t76 = fixed<-76,dn>;
@t84 = fixed<-84,dn>;
@t88 = fixed<-88,dn>;
@t94 = fixed<-94,dn>;
@t104 = fixed<-104,dn>;
@t106 = fixed<-106,dn>;
@t119 = fixed<-119,dn>;

u = t74(X * X);
u2 = t84(u * u);
u3 = t94(u2 * u);
u4 = t104(u2 * u2);
p1 = k6 - t66(u * k120);
p2 = k5040 - t76(u * k362880);
t1 = t76(u * p1);
t3 = t76(t106(u3 * p2));
t = t1 + t3;
q = k24 - t68(u * k720);
w = t88(u2 * q);
w4 = t119(u4 * k40320);
v = u * 0.5 - w - w4;

U = X * X;
T = U * (1 / 6 - U / 120) + U * U * U * (1 / 5040 - U / 362880);
V = U / 2 - U * U * (1 / 24 - U / 720) - U * U * U * U / 40320;

{ X in [1b-27, 1b-6]
  /\\ k6 - 1 / 6 in [-1b-66, 0] /\\ k120 - 1 / 120 in [-1b-56, 0] /\\ k5040 - 1 / 5040 in [-1b-76, 0]
  /\\ k362880 - 1 / 362880 in [-1b-66, 0] /\\ k24 - 1 / 24 in [-1b-68, 0] /\\ k720 - 1 / 720 in [-1b-58, 0]
  /\\ k40320 - 1 / 40320 in [-1b-79, 0]
  ->
  t - T in [-SINBOUND, SINBOUND] /\\ v - V in [-COSBOUND, COSBOUND]
  # every 64-bit value fits its word
  /\\ u in [0, 1b-10] /\\ u2 in [0, 1b-20] /\\ u3 in [0, 1b-30] /\\ u4 in [0, 1b-40]
  /\\ p1 in [0, 1b-2] /\\ p2 in [0, 1b-12] /\\ t in [0, 1b-12] /\\ t106(u3 * p2) in [0, 1b-42]
  /\\ q in [0, 1b-4] /\\ w in [0, 1b-24] /\\ w4 in [0, 1b-55] }

t - T -> (t1 - U * (1 / 6 - U / 120)) + (t3 - U * U * U * (1 / 5040 - U / 362880));
t1 - U * (1 / 6 - U / 120) -> (t76(u * p1) - u * p1) + (u - U) * p1 + U * (p1 - (1 / 6 - U / 120));
p1 - (1 / 6 - U / 120) -> (k6 - 1 / 6) - (t66(u * k120) - u * k120) - ((u - U) * k120 + U * (k120 - 1 / 120));
t3 - U * U * U * (1 / 5040 - U / 362880) -> (t76(t106(u3 * p2)) - u3 * p2) + (u3 - U * U * U) * p2 + U * U * U * (p2 - (1 / 5040 - U / 362880));
p2 - (1 / 5040 - U / 362880) -> (k5040 - 1 / 5040) - (t76(u * k362880) - u * k362880) - ((u - U) * k362880 + U * (k362880 - 1 / 362880));
u2 - U * U -> (t84(u * u) - u * u) + (u - U) * (u + U);
u3 - U * U * U -> (t94(u2 * u) - u2 * u) + (u2 - U * U) * u + U * U * (u - U);
u4 - U * U * U * U -> (t104(u2 * u2) - u2 * u2) + (u2 - U * U) * (u2 + U * U);
v - V -> (u - U) * 0.5 - (w - U * U * (1 / 24 - U / 720)) - (w4 - U * U * U * U / 40320);
w - U * U * (1 / 24 - U / 720) -> (t88(u2 * q) - u2 * q) + (u2 - U * U) * q + U * U * (q - (1 / 24 - U / 720));
q - (1 / 24 - U / 720) -> (k24 - 1 / 24) - (t68(u * k720) - u * k720) - ((u - U) * k720 + U * (k720 - 1 / 720));
w4 - U * U * U * U / 40320 -> (t119(u4 * k40320) - u4 * k40320) + (u4 - U * U * U * U) * k40320 + U * U * U * U * (k40320 - 1 / 40320);
"""


def small_script(sin_log, cos_log):
    # The sine's 128-bit value is within 2^127 |t - T| + 1 + 2^42 (the series
    # left out: x^11/11!) units of the exact one: 2^-84 of room; the cosine's
    # series leaves out x^10/10! < 2^-81.8: 2^-80 of room.
    sin_bound = (2.0 ** (int(sin_log) - 127) - 2.0 ** -84).hex()
    cos_bound = (2.0 ** (int(cos_log) - 127) - 2.0 ** -80).hex()
    return SMALL.replace("SINBOUND", sin_bound).replace("COSBOUND", cos_bound)


def small_degrees_script(sin_log, cos_log):
    # The degrees' small arguments: the same evaluation on Xm, the top 63 bits
    # of Xn, which is x = d pi/180 on 128 bits, at most 2 units (2^-125
    # relative) below it. The sine, Xn - Xm t, is held relative to x (the
    # truncation of Xm t, 1 unit, and the series left out, 2^42 units: 2^-84 of
    # room as above); the cosine's v against the exact x's.
    sin_bound = (2.0 ** (int(sin_log) - 127) - 2.0 ** -84).hex()
    cos_bound = (2.0 ** (int(cos_log) - 127) - 2.0 ** -80).hex()
    text = SMALL.replace("SINBOUND", sin_bound).replace("COSBOUND", cos_bound)
    text = text.replace(
        "# Rounding errors of the small arguments' evaluation, 2^-27 <= x <= 2^-6\n",
        "# Rounding errors of the degrees' small arguments, 2^-66 <= x <= 2^-6, x =\n"
        "# d pi/180 within 2^-125 relative below Xn, of which Xm keeps 63 bits\n")
    text = text.replace("@t66 = fixed<-66,dn>;", "@t63 = float<63,-2000,dn>;\n@t66 = fixed<-66,dn>;")
    text = text.replace("u = t74(X * X);", "Xm = t63(Xn);\nu = t74(Xm * Xm);")
    text = text.replace("v = u * 0.5 - w - w4;", "v = u * 0.5 - w - w4;\nsn = Xn - Xm * t;")
    text = text.replace("{ X in [1b-27, 1b-6]", "{ X in [1b-66, 1b-6] /\\ (Xn - X) / X in [-1b-125, 0]")
    text = text.replace("  t - T in [", "  (sn - X * (1 - T)) / X in [-%s, %s] /\\ t - T in [" % (sin_bound, sin_bound))
    text = text.replace("u2 - U * U ->",
                        "(sn - X * (1 - T)) / X -> (Xn - X) / X - (Xm - X) / X * t - (t - T);\n"
                        "u - U -> (t74(Xm * Xm) - Xm * Xm) + (Xm - X) * (Xm + X);\n"
                        "u2 - U * U ->")
    return text


DOUBLE = """# Rounding errors of the fast path's evaluation of sin z and cos z,
# ZDESC, in the rounding mode MODE
# (written by make_gappa.py, one script per mode). Each rnd is one IEEE
# binary64 operation in that mode; r = r1 + r2 (r1 its top 12 bits) and rd
# (r truncated to 2^-RDLOG) are exact conversions, and so is h (hs, hc: the
# node's leading part plus products of 12-bit values, sums on 2^-53). The
# tables are within half an ulp: S = sh + sl, a C = ca1 + ca2, a^2/2 S =
# sk2h + sk2l and so on, k<n> = a^n/n!; RDESC. Upper-case names are the exact values, in
# R, of the series to r^7 (sine) and r^6 (cosine); series.sollya bounds
# what they leave out. Negated table values (msa1 = -a S, ...) are what the
# cosine's lane holds.
@rnd = float<ieee_64, MODE>;
@trd = fixed<-RDLOG, dn>;

r = r1 + r2;
rd = trd(r);
msa1 = -sa1;
msa2 = -sa2;
msh = -sh;
u1 = r1 * r1;
u = rnd(rd * rd);
uu = rnd(u * u);
d3s = rnd(rnd(ch * rd) * u);
d3c = rnd(rnd(msh * rd) * u);
b1s = rnd(d3s * rnd(rnd(k5 * u) - k3));
b1c = rnd(d3c * rnd(rnd(k5 * u) - k3));
es = rnd(rnd(rnd(sh * uu) * rnd(k4 - rnd(k6 * u))) - rnd(rnd(d3s * u) * rnd(k7 * u)));
ec = rnd(rnd(rnd(ch * uu) * rnd(k4 - rnd(k6 * u))) - rnd(rnd(d3c * u) * rnd(k7 * u)));
ps = rnd(rnd(sl - rnd(sk2l * u)) - rnd(rnd(sk2h * r2) * rnd(r1 + rd)));
pc = rnd(rnd(cl - rnd(ck2l * u)) - rnd(rnd(ck2h * r2) * rnd(r1 + rd)));
ts = rnd(rnd(rnd(rnd(ca1 * r2) + rnd(ca2 * rd)) + rnd(ps + b1s)) + es);
tc = rnd(rnd(rnd(rnd(msa1 * r2) + rnd(msa2 * rd)) + rnd(pc + b1c)) + ec);

U = r * r;
hs = sh + ca1 * r1 - sk2h * u1;
hc = ch + msa1 * r1 - ck2h * u1;
RR = R * R;
TAYLOR7
SDR = RR * R * ((K5 * RR - K3) - K7 * (RR * RR));
CMR = (RR * RR) * (K4 - K6 * RR);
SINZ = S + C * A * R - S * K2 * RR + C * SDR + S * CMR;
COSZ = C - S * A * R - C * K2 * RR - S * SDR + C * CMR;
SDr = U * r * ((k5 * U - k3) - k7 * (U * U));
CMr = (U * U) * (k4 - k6 * U);
D3S = (ch * r) * U;
D3C = (msh * r) * U;
TS = (((ca1 * r2 + ca2 * r) + (((sl - sk2l * U) - (sk2h * r2) * (r1 + r)) + D3S * (k5 * U - k3))) + ((sh * (U * U)) * (k4 - k6 * U) - (D3S * U) * (k7 * U)));
TC = (((msa1 * r2 + msa2 * r) + (((cl - ck2l * U) - (ck2h * r2) * (r1 + r)) + D3C * (k5 * U - k3))) + ((ch * (U * U)) * (k4 - k6 * U) - (D3C * U) * (k7 * U)));

{ r1 in [0, R1MAX] /\ r2 in [0, R2MAX] /\ r - R in RERR /\ A in AIN
  /\ S in [0, 0.70711] /\ C in [0.70710, 1]
  /\ sh + sl - S in [-1b-107, 1b-107] /\ ch + cl - C in [-1b-107, 1b-107]
  /\ ca1 + ca2 - C * A in [-1b-66, 1b-66] /\ sa1 + sa2 - S * A in [-1b-66, 1b-66]
  /\ sk2h + sk2l - S * K2 in [-1b-66, 1b-66] /\ ck2h + ck2l - C * K2 in [-1b-66, 1b-66]
  /\ KERR
  /\ TABLE
  /\ KIN
  ->
  hs + ts - SINZ in [-BOUND, BOUND] /\ hc + tc - COSZ in [-BOUND, BOUND]
  # |t| + the bound < 2^-18: the rounding of t -+ the bound is below 2^-71
  /\ ts in [-0x1.ffp-19, 0x1.ffp-19] /\ tc in [-0x1.ffp-19, 0x1.ffp-19] }

hs + ts - SINZ -> (ts - TS) + (hs + TS - SINZ);
hc + tc - COSZ -> (tc - TC) + (hc + TC - COSZ);
hs + TS - SINZ -> (sh + sl - S) + ((ca1 + ca2 - C * A) * r + C * A * (r - R)) - ((sk2h + sk2l - S * K2) * U + S * K2 * ((r - R) * (r + R))) + ((sh - S) * CMr + S * (CMr - CMR)) + ((ch - C) * SDr + C * (SDr - SDR));
hc + TC - COSZ -> (ch + cl - C) - ((sa1 + sa2 - S * A) * r + S * A * (r - R)) - ((ck2h + ck2l - C * K2) * U + C * K2 * ((r - R) * (r + R))) + ((ch - C) * CMr + C * (CMr - CMR)) - ((sh - S) * SDr + S * (SDr - SDR));
sh - S -> (sh + sl - S) - sl;
ch - C -> (ch + cl - C) - cl;
CMr - CMR -> (U * U - RR * RR) * (k4 - k6 * U) + (RR * RR) * ((k4 - K4) - ((k6 - K6) * U + K6 * (U - RR)));
SDr - SDR -> (U * r - RR * R) * ((k5 * U - k3) - k7 * (U * U)) + RR * R * (((k5 - K5) * U + K5 * (U - RR)) - (k3 - K3) - ((k7 - K7) * (U * U) + K7 * (U * U - RR * RR)));
U - RR -> (r - R) * (r + R);
"""


# The two forms of the fast path: reduced arguments (nodes j pi/1024,
# a = pi/2) and |x| < pi/4 (nodes j/256, a = 1, no reduction). The ranges
# of the tables' values and of the series' coefficients are hypotheses of
# the proofs: check_tables holds them against the generator's tables.txt.
DOUBLE_FORMS = {
    "reduced": {"table": "kReducedNode", "series": "kReducedSeries",
              "ranges": {"ca1": ("0", "1.5709"), "sa1": ("0", "1.1109"), "sk2h": ("0", "0.8726"), "ck2h": ("0", "1.2339")},
              "k": [(0.6459, 0.6460), (0.2536, 0.2537), (0.0796, 0.0797), (0.02086, 0.02087), (0.004681, 0.004682)],
              "ZDESC": "z = j pi/1024 + a r, a = pi/2, 0 <= r < 2^-9",
              "RDESC": "the reduction hands over r within\n# (-2^-72, 2^-73) of the exact R",
              "RDLOG": "61", "R1MAX": "0x1.ffep-10", "R2MAX": "1b-21", "RERR": "[-1b-72, 1b-73]",
              "AIN": "[1.5707963, 1.5707964]",
              "KERR": "k3 - K3 in [-1b-54, 1b-54] /\\ k4 - K4 in [-1b-55, 1b-55] /\\ k5 - K5 in [-1b-57, 1b-57]\n"
                      "  /\\ k6 - K6 in [-1b-59, 1b-59] /\\ k7 - K7 in [-1b-61, 1b-61]"},
    "direct": {"table": "kDirectNode", "series": "kDirectSeries",
               "ranges": {"ca1": ("0", "1"), "sa1": ("0", "0.70711"), "sk2h": ("0", "0.35356"), "ck2h": ("0", "0.5")},
               "k": [(0.16666, 0.16667), (0.041666, 0.041667), (0.0083333, 0.0083334), (0.0013888, 0.0013889),
                     (0.00019841, 0.00019842)],
               "ZDESC": "z = |x| = j/256 + r (a = 1), 0 <= r < 2^-8",
               "RDESC": "r is x's own bits (R = r)",
               "RDLOG": "60", "R1MAX": "0x1.ffep-9", "R2MAX": "1b-20", "RERR": "[0, 0]", "AIN": "[1, 1]",
               "KERR": "k3 - K3 in [-1b-56, 1b-56] /\\ k4 - K4 in [-1b-58, 1b-58] /\\ k5 - K5 in [-1b-60, 1b-60]\n"
                       "  /\\ k6 - K6 in [-1b-63, 1b-63] /\\ k7 - K7 in [-1b-66, 1b-66]"},
}
# Ranges common to both forms, as Gappa writes numbers (decimal, or m b e
# for m 2^e); the lanes of a node are (sh, ch), (sl, cl),
# (ca1, -sa1), (ca2, -sa2), (sk2h, ck2h), (sk2l, ck2l).
COMMON_RANGES = {"sh": ("0", "0.70711"), "ch": ("0.70710", "1"), "sl": ("-1b-54", "1b-54"), "cl": ("-1b-54", "1b-54"),
                 "ca2": ("-1b-12", "1b-12"), "sa2": ("-1b-12", "1b-12"), "sk2l": ("-1b-12", "1b-12"), "ck2l": ("-1b-12", "1b-12")}
LANES = ["sh", "ch", "sl", "cl", "ca1", "-sa1", "ca2", "-sa2", "sk2h", "ck2h", "sk2l", "ck2l"]

TINY = """# Rounding errors of the degrees' double-precision small path, 2^-1000 <=
# |d| < 2^-LOG, |d| = md 2^k with md in [1, 2), in the rounding mode MODE (written by
# make_gappa.py, one script per mode): on md's scale, z = md pi/180 and the
# sine's x - x^3/6 over 2^k, Y = Z (1 - X2/6) with X2 = x^2 = Z^2 a, a =
# 4^k. pi/180 = c1 + c2 + c3 (kPiOver180 of tables.txt truncated: c1 its
# top 26 bits, c2 the next 53; degrees.py checks c3); mh = md's top 27 bits,
# so that h = mh c1 and ml c1 are exact (53 and 52 bits, far from
# underflow). The cube's x^2 is d c1 rounded, squared: g = md c1 rounded on
# md's scale (d c1 is normal), then q, one rounding of g^2 a, which may
# underflow. k6 = 1/6 rounded. Each rnd is one IEEE binary64 operation in
# that mode; a negative d rounds each as its magnitude would in the
# mirrored mode, but for q, which is positive for either sign: so q is
# taken in any mode, within one ulp of g^2 a < 2^-55 (2^-108); below 2^-400
# degrees the code squares 2^-400 c1 instead, which moves q by less.
@rnd = float<ieee_64, MODE>;
@t26 = fixed<-26, dn>;
@t52 = fixed<-52, dn>;

c1 = C1;
c2 = C2;
k6 = 0x1.5555555555555p-3;
md = t52(mdx);
mh = t26(md);
ml = md - mh;
h = mh * c1;
p2 = ml * c1;
p3 = rnd(md * c2);
t = rnd(p2 + p3);
g = rnd(md * c1);
e6 = rnd(h * k6);
c = rnd(q * e6);
t1 = rnd(t - c);

Z = md * pc;
X2 = Z * Z * a;
Y = Z - Z * X2 / 6;

{ mdx in [1, 2] /\\ pc - c1 - c2 in [0, 0x1.0001p-84] /\\ a in [0, 1bALOG] /\\ X2 in [0, 1bXLOG]
  /\\ q - g * g * a in [-1b-108, 1b-108]
  ->
  h + t1 - Y in [-BOUND, BOUND] /\\ t1 in [-1b-31, 0x1.8p-31] }

h + t1 - Y -> (t1 - (t - c)) + (t - (p2 + p3)) + (p3 - md * c2) - md * (pc - c1 - c2) - (c - Z * X2 / 6);
c - Z * X2 / 6 -> (c - q * e6) + (q - g * g * a) * e6 + (g - Z) * (g + Z) * a * e6 + X2 * (e6 - h * k6) + X2 * h * (k6 - 1 / 6) + X2 * (h - Z) / 6;
h - Z -> - ml * c1 - md * (pc - c1);
g - Z -> (g - md * c1) - md * (pc - c1);
"""


def tiny_pi(tables):
    """pi/180's parts c1 (26 bits) and c2 (the next 53), truncated, from
    kPiOver180 (2^133 pi/180 truncated), as the code takes them."""
    high, low = tables["kPiOver180"][0]
    rest = ((high << 26) | (low >> 38)) & (2**64 - 1)
    return f"0x{high >> 38:x}p-31", f"0x{rest >> 11:x}p-84"


def tiny_script(mode, err, log, tables):
    # kDegreesTinyErr less the rounding of t1 -+ it (|t1 -+ err| < 2^-30:
    # 2^-83) and the series left out (z x^4/120 < 2^-120): 2^-100 of room.
    # |d| < 2^-log: a = 4^k <= 2^(-2 log - 2), x^2 < (2^-log pi/180)^2 <
    # 2^(-2 log - 11).
    c1, c2 = tiny_pi(tables)
    text = TINY.replace("MODE", mode).replace("BOUND", (err - 2.0 ** -83 - 2.0 ** -100).hex())
    text = text.replace("ALOG", str(-2 * log - 2)).replace("XLOG", str(-2 * log - 11))
    text = text.replace("LOG", str(log))
    return text.replace("C1", c1).replace("C2", c2)


def number(text):
    """A number as Gappa reads it, as a float (exact for the ranges here)."""
    m = re.fullmatch(r"(-?[0-9]+)b(-?[0-9]+)", text)
    return int(m[1]) * 2.0 ** int(m[2]) if m else float(text)


def check_tables(tables):
    """Fails unless every value of the fast path's tables (tables.txt, as
    the generator writes them) lies in the range its proofs assume."""
    for form in DOUBLE_FORMS.values():
        ranges = dict(COMMON_RANGES, **form["ranges"])
        for row in tables[form["table"]]:
            assert len(row) == len(LANES), row
            for name, value in zip(LANES, row):
                if name.startswith("-"):
                    name, value = name[1:], -value
                low, high = ranges[name]
                if not number(low) <= value <= number(high):
                    sys.exit(f"{form['table']}: {name} = {value!r} outside the proofs' [{low}, {high}]")
        series, = tables[form["series"]]
        for k, (value, (low, high)) in enumerate(zip(series, form["k"])):
            if not low <= value <= high:
                sys.exit(f"{form['series']}[{k}] = {value!r} outside the proofs' [{low}, {high}]")


def double_script(form, mode, err):
    # kFastErr less the rounding of t -+ it (2^-71); the series left out
    # (series.sollya: under 2^-78) has 2^-78 of room.
    f = DOUBLE_FORMS[form]
    text = DOUBLE.replace("MODE", mode).replace("BOUND", (err - 2.0 ** -71 - 2.0 ** -78).hex())
    text = text.replace("TAYLOR7", taylor(7))
    hyps = [f"{n} in [{lo}, {hi}]" for n, (lo, hi) in dict(COMMON_RANGES, **f["ranges"]).items()]
    text = text.replace("TABLE", "\n  /\\ ".join(" /\\ ".join(hyps[i:i + 4]) for i in range(0, len(hyps), 4)))
    text = text.replace("KIN", " /\\ ".join(f"k{k + 3} in [{lo}, {hi}]" for k, (lo, hi) in enumerate(f["k"])))
    for key, value in f.items():
        if key.isupper():
            text = text.replace(key, value)
    return text


def write(out, name, holds, text):
    """Writes a script, its first line naming the constants it proves."""
    with open(os.path.join(out, name), "w") as f:
        f.write(f"# Proves {holds} of bounds.txt.\n" + text)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else here
    bound = data.bounds()
    exact = {128: (bound["kAccurateErr128"] - 8, bound["kLastSin128"]),
             320: (bound["kAccurateErr320"] - 8, bound["kLastSin320"])}
    check_tables(data.tables())
    for form in DOUBLE_FORMS:
        for mode in ("ne", "up", "dn", "zr"):
            write(out, f"fast-{form}-{mode}.g", "kFastErr", double_script(form, mode, bound["kFastErr"]))
    write(out, "small.g", "kSmallSinErrLog and kSmallCosErrLog",
          small_script(bound["kSmallSinErrLog"], bound["kSmallCosErrLog"]))
    write(out, "small-degrees.g", "kDegreesSmallSinErrLog and kDegreesSmallCosErrLog",
          small_degrees_script(bound["kDegreesSmallSinErrLog"], bound["kDegreesSmallCosErrLog"]))
    for mode in ("ne", "up", "dn", "zr"):
        write(out, f"tiny-degrees-{mode}.g", "kDegreesTinyErr (with kDegreesTinyLog)",
              tiny_script(mode, bound["kDegreesTinyErr"], bound["kDegreesTinyLog"], data.tables()))
    for width, drop in ((128, 2), (320, 5)):
        write(out, f"accurate-{width}.g", f"kAccurateErr{width} (with kLastSin{width})",
              script(width, exact[width][1], f"accurate path's {width}-bit", drop, exact[width][0]))
    with open(os.path.join(here, "series.sollya")) as f:
        series = f.read()
    series = re.sub(r"last128 = [0-9]+;", f"last128 = {exact[128][1]};", series)
    series = re.sub(r"last320 = [0-9]+;", f"last320 = {exact[320][1]};", series)
    with open(os.path.join(out, "series.sollya"), "w") as f:
        f.write(series)
