# Rounding errors of the first stage's evaluation of sin z and cos z,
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

{ r in [0, 1b-9] /\ R in [-1b-73, 0x1.000001p-9] /\ r - R in [-1b-72, 1b-73]
  /\ PI2 in [1.5707963, 1.5707964] /\ pi2 - PI2 in [-1b-63, 0]
  /\ S in [0, 0.70711] /\ C in [0.70710, 1]
  /\ s128 - S in [-1b-128, 1b-128] /\ c128 - C in [-1b-128, 1b-128]
  /\ s63 in [0, 0.70711] /\ c63 in [0.70710, 1]
  /\ s63 - S in [-0x1.00000001p-63, 1b-128] /\ c63 - C in [-0x1.00000001p-63, 1b-128]
  /\ cp - C * PI2 in [-1b-64, 1b-64] /\ sp - S * PI2 in [-1b-64, 1b-64]
  /\ k6 - 1 / 6 in [-1b-66, 0] /\ k120 - 1 / 120 in [-1b-50, 0]
  /\ k24 - 1 / 24 in [-1b-68, 0] /\ k720 - 1 / 720 in [-1b-52, 0]
  ->
  sinz - SINZ in [-0x1.0000000000000p-70, 0x1.0000000000000p-70] /\ cosz - COSZ in [-0x1.0000000000000p-70, 0x1.0000000000000p-70]
  # every 64-bit value fits its word (vd, smalls, smallc >= 0: ERROR-ANALYSIS.md)
  /\ d in [0, 1b-8] /\ q in [0, 1b-16] /\ d3 in [0, 1b-24] /\ q2 in [0, 1b-32]
  /\ ps in [0, 1b-2] /\ ds in [0, 1b-26] /\ pv in [0, 1b-4] /\ vd <= 1b-16
  /\ smalls <= 1b-15 /\ smallc <= 1b-15 }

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
