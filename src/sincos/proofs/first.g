# Rounding errors of the first stage's evaluation of sin z and cos z,
# z = j pi/1024 + d, d = a r, a = pi/2, 0 <= r < 2^-9 (written by
# make_gappa.py). Each 64-bit value is a fixed-point number on its own scale,
# t<k> its truncation to a multiple of 2^-k (a product's high word, a shift);
# the 128-bit sums are exact. Upper-case names are the exact values of the
# same formulas; series.sollya bounds the series' own error. The reduction
# hands over r within (-2^-72, 2^-73) of its exact value R; the tables hold
# S, C = sin, cos at the node on 2^-127 (rounded), s63, c63 their high words,
# cp, sp = a C, a S on 2^-63 (rounded), k<n> = a^n/n! truncated.
@t64 = fixed<-64,dn>;
@t65 = fixed<-65,dn>;
@t80 = fixed<-80,dn>;
@t81 = fixed<-81,dn>;
@t82 = fixed<-82,dn>;
@t91 = fixed<-91,dn>;
@t100 = fixed<-100,dn>;
@t127 = fixed<-127,dn>;

rr = t82(r * r);
r3 = t91(r * rr);
rr2 = t100(rr * rr);
ps = k3 - t64(rr * k5);
ds = t91(r3 * ps);
pv = k4 - t65(rr * k6);
vd = t81(rr * k2) - t81(rr2 * pv);
smalls = t80(s63 * vd) + t80(c63 * ds);
smallc = t80(c63 * vd) - t80(s63 * ds);
sinz = s128 - smalls + t127(cp * r);
cosz = c128 - smallc - t127(sp * r);

RR = R * R;
R3 = R * RR;
RR2 = RR * RR;
K2 = A * A / 2;
K3 = A * A * A / 6;
K4 = A * A * A * A / 24;
K5 = A * A * A * A * A / 120;
K6 = A * A * A * A * A * A / 720;
PS = K3 - RR * K5;
DS = R3 * PS;
PV = K4 - RR * K6;
VD = RR * K2 - RR2 * PV;
SINZ = S - (S * VD + C * DS) + C * A * R;
COSZ = C - (C * VD - S * DS) - S * A * R;

{ r in [0, 1b-9] /\ R in [-1b-73, 0x1.000001p-9] /\ r - R in [-1b-72, 1b-73]
  /\ A in [1.5707963, 1.5707964]
  /\ S in [0, 0.70711] /\ C in [0.70710, 1] /\ s63 in [0, 0.70711] /\ c63 in [0.70710, 1]
  /\ s128 - S in [-1b-128, 1b-128] /\ c128 - C in [-1b-128, 1b-128]
  /\ s63 - S in [-0x1.00000001p-63, 1b-128] /\ c63 - C in [-0x1.00000001p-63, 1b-128]
  /\ cp - C * A in [-1b-64, 1b-64] /\ sp - S * A in [-1b-64, 1b-64]
  /\ k2 - K2 in [-1b-63, 0] /\ k3 - K3 in [-1b-64, 0] /\ k4 - K4 in [-1b-65, 0]
  /\ k5 - K5 in [-1b-46, 0] /\ k6 - K6 in [-1b-47, 0]
  ->
  sinz - SINZ in [-0x1.0000000000000p-70, 0x1.0000000000000p-70] /\ cosz - COSZ in [-0x1.0000000000000p-70, 0x1.0000000000000p-70]
  # every 64-bit value fits its word (vd, smalls, smallc >= 0: ERROR-ANALYSIS.md)
  /\ rr in [0, 1b-18] /\ r3 in [0, 1b-27] /\ rr2 in [0, 1b-36] /\ ps in [0, 1]
  /\ ds in [0, 1b-27] /\ pv in [0, 1b-1] /\ t81(rr * k2) in [0, 1b-17] /\ t81(rr2 * pv) <= 1b-37
  /\ smalls <= 1b-16 /\ smallc <= 1b-16 }

sinz - SINZ -> (s128 - S) - (smalls - (S * VD + C * DS)) + (t127(cp * r) - cp * r) + (cp * r - C * A * R);
cosz - COSZ -> (c128 - C) - (smallc - (C * VD - S * DS)) - (t127(sp * r) - sp * r) - (sp * r - S * A * R);
cp * r - C * A * R -> (cp - C * A) * r + C * A * (r - R);
sp * r - S * A * R -> (sp - S * A) * r + S * A * (r - R);
smalls - (S * VD + C * DS) -> (t80(s63 * vd) - s63 * vd) + (s63 * vd - S * VD) + (t80(c63 * ds) - c63 * ds) + (c63 * ds - C * DS);
smallc - (C * VD - S * DS) -> (t80(c63 * vd) - c63 * vd) + (c63 * vd - C * VD) - (t80(s63 * ds) - s63 * ds) - (s63 * ds - S * DS);
s63 * vd - S * VD -> (s63 - S) * vd + S * (vd - VD);
c63 * vd - C * VD -> (c63 - C) * vd + C * (vd - VD);
c63 * ds - C * DS -> (c63 - C) * ds + C * (ds - DS);
s63 * ds - S * DS -> (s63 - S) * ds + S * (ds - DS);
rr - RR -> (t82(r * r) - r * r) + (r - R) * (r + R);
r3 - R3 -> (t91(r * rr) - r * rr) + (r - R) * rr + R * (rr - RR);
rr2 - RR2 -> (t100(rr * rr) - rr * rr) + (rr - RR) * (rr + RR);
ps - PS -> (k3 - K3) - (t64(rr * k5) - rr * k5) - ((rr - RR) * k5 + RR * (k5 - K5));
ds - DS -> (t91(r3 * ps) - r3 * ps) + (r3 - R3) * ps + R3 * (ps - PS);
pv - PV -> (k4 - K4) - (t65(rr * k6) - rr * k6) - ((rr - RR) * k6 + RR * (k6 - K6));
vd - VD -> (t81(rr * k2) - rr * k2) + ((rr - RR) * k2 + RR * (k2 - K2)) - (t81(rr2 * pv) - rr2 * pv) - ((rr2 - RR2) * pv + RR2 * (pv - PV));
