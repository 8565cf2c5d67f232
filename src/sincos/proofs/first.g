# Rounding errors of the first path's evaluation of sin z and 1 - cos z,
# z = i pi/256 + d, in fixed point with 64 bits after the point (written
# by make_gappa.py). A product is truncated (t) and loses, in addition,
# the partial products that Mul leaves out: e_k, up to 0 units. Sums
# and differences are exact. Upper-case names are the exact values of the
# same formulas; series.sollya bounds the series' own error. The reduction
# hands over g2 = 2 |f - i/128| within 1.01 units of its exact value G2.
@t = fixed<-64,dn>;

n1 = t(g2 * p4);
m1 = n1 - e1;
M1 = G2 * P4;
d = m1;
D = M1;
n2 = t(d * d);
m2 = n2 - e2;
M2 = D * D;
d2 = m2;
D2 = M2;
s7 = c7;
S7 = C7;
n3 = t(d2 * s7);
m3 = n3 - e3;
M3 = D2 * S7;
s5 = c5 - m3;
S5 = C5 - M3;
n4 = t(d2 * s5);
m4 = n4 - e4;
M4 = D2 * S5;
s3 = c3 - m4;
S3 = C3 - M4;
n5 = t(d2 * s3);
m5 = n5 - e5;
M5 = D2 * S3;
n6 = t(d * m5);
m6 = n6 - e6;
M6 = D * M5;
sd = d - m6;
SD = D - M6;
w8 = c8;
W8 = C8;
n7 = t(d2 * w8);
m7 = n7 - e7;
M7 = D2 * W8;
w6 = c6 - m7;
W6 = C6 - M7;
n8 = t(d2 * w6);
m8 = n8 - e8;
M8 = D2 * W6;
w4 = c4 - m8;
W4 = C4 - M8;
n9 = t(d2 * w4);
m9 = n9 - e9;
M9 = D2 * W4;
w2 = 0.5 - m9;
W2 = 0.5 - M9;
n10 = t(d2 * w2);
m10 = n10 - e10;
M10 = D2 * W2;
vd = m10;
VD = M10;

# sin z = S (1 - VD) +- (1 - V) SD; 1 - cos z = V + VD - V VD +- S SD.
n11 = t(s * vd);
m11 = n11 - e11;
M11 = S * VD;
a1 = s - m11;
A1 = S - M11;
n12 = t(v * sd);
m12 = n12 - e12;
M12 = V * SD;
b1 = sd - m12;
B1 = SD - M12;
n13 = t(v * vd);
m13 = n13 - e13;
M13 = V * VD;
k0 = v + vd - m13;
K0 = V + VD - M13;
n14 = t(s * sd);
m14 = n14 - e14;
M14 = S * SD;
ss = m14;
SS = M14;

{
    G2 in [0, 0.0079] /\ g2 - G2 in [-0x1.03p-63, 0x1.03p-63]
 /\ P4 in [0.7853981, 0.7853982] /\ p4 - P4 in [-1b-64, 1b-64]
 /\ S in [0, 0.70711] /\ s - S in [-1b-64, 1b-64]
 /\ V in [0, 0.29290] /\ v - V in [-1b-64, 1b-64]
 /\ C3 in [1.666665e-01, 1.666668e-01] /\ c3 - C3 in [-1b-64, 1b-64]
 /\ C4 in [4.166662e-02, 4.166671e-02] /\ c4 - C4 in [-1b-64, 1b-64]
 /\ C5 in [8.333325e-03, 8.333342e-03] /\ c5 - C5 in [-1b-64, 1b-64]
 /\ C6 in [1.388888e-03, 1.388890e-03] /\ c6 - C6 in [-1b-64, 1b-64]
 /\ C7 in [1.984125e-04, 1.984129e-04] /\ c7 - C7 in [-1b-64, 1b-64]
 /\ C8 in [2.480156e-05, 2.480161e-05] /\ c8 - C8 in [-1b-64, 1b-64]
 /\ e1 in [0, 0b-64]
 /\ e2 in [0, 0b-64]
 /\ e3 in [0, 0b-64]
 /\ e4 in [0, 0b-64]
 /\ e5 in [0, 0b-64]
 /\ e6 in [0, 0b-64]
 /\ e7 in [0, 0b-64]
 /\ e8 in [0, 0b-64]
 /\ e9 in [0, 0b-64]
 /\ e10 in [0, 0b-64]
 /\ e11 in [0, 0b-64]
 /\ e12 in [0, 0b-64]
 /\ e13 in [0, 0b-64]
 /\ e14 in [0, 0b-64]
 ->
    (a1 + b1) - (A1 + B1) in [-8b-64, 8b-64]
 /\ (a1 - b1) - (A1 - B1) in [-8b-64, 8b-64]
 /\ (k0 + ss) - (K0 + SS) in [-8b-64, 8b-64]
 /\ (k0 - ss) - (K0 - SS) in [-8b-64, 8b-64]
}

m1 - M1 -> (n1 - g2 * p4) + (g2 * p4 - G2 * P4) - e1;
m2 - M2 -> (n2 - d * d) + (d * d - D * D) - e2;
m3 - M3 -> (n3 - d2 * s7) + (d2 * s7 - D2 * S7) - e3;
m4 - M4 -> (n4 - d2 * s5) + (d2 * s5 - D2 * S5) - e4;
m5 - M5 -> (n5 - d2 * s3) + (d2 * s3 - D2 * S3) - e5;
m6 - M6 -> (n6 - d * m5) + (d * m5 - D * M5) - e6;
m7 - M7 -> (n7 - d2 * w8) + (d2 * w8 - D2 * W8) - e7;
m8 - M8 -> (n8 - d2 * w6) + (d2 * w6 - D2 * W6) - e8;
m9 - M9 -> (n9 - d2 * w4) + (d2 * w4 - D2 * W4) - e9;
m10 - M10 -> (n10 - d2 * w2) + (d2 * w2 - D2 * W2) - e10;
m11 - M11 -> (n11 - s * vd) + (s * vd - S * VD) - e11;
m12 - M12 -> (n12 - v * sd) + (v * sd - V * SD) - e12;
m13 - M13 -> (n13 - v * vd) + (v * vd - V * VD) - e13;
m14 - M14 -> (n14 - s * sd) + (s * sd - S * SD) - e14;
