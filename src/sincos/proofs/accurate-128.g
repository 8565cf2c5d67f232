# Proves kAccurateErr128 (with kLastSin128) of bounds.txt.
# Rounding errors of the accurate path's 128-bit evaluation of sin z and 1 - cos z,
# z = i pi/256 + d, in fixed point with 128 bits after the point (written
# by make_gappa.py). A product is truncated (t) and loses, in addition,
# the partial products that Mul leaves out: e_k, up to 2 units. Sums
# and differences are exact. Upper-case names are the exact values of the
# same formulas; series.sollya bounds the series' own error. The reduction
# hands over g2 = 2 |f - i/128| within 1.01 units of its exact value G2.
@t = fixed<-128,dn>;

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
s13 = c13;
S13 = C13;
n3 = t(d2 * s13);
m3 = n3 - e3;
M3 = D2 * S13;
s11 = c11 - m3;
S11 = C11 - M3;
n4 = t(d2 * s11);
m4 = n4 - e4;
M4 = D2 * S11;
s9 = c9 - m4;
S9 = C9 - M4;
n5 = t(d2 * s9);
m5 = n5 - e5;
M5 = D2 * S9;
s7 = c7 - m5;
S7 = C7 - M5;
n6 = t(d2 * s7);
m6 = n6 - e6;
M6 = D2 * S7;
s5 = c5 - m6;
S5 = C5 - M6;
n7 = t(d2 * s5);
m7 = n7 - e7;
M7 = D2 * S5;
s3 = c3 - m7;
S3 = C3 - M7;
n8 = t(d2 * s3);
m8 = n8 - e8;
M8 = D2 * S3;
n9 = t(d * m8);
m9 = n9 - e9;
M9 = D * M8;
sd = d - m9;
SD = D - M9;
w14 = c14;
W14 = C14;
n10 = t(d2 * w14);
m10 = n10 - e10;
M10 = D2 * W14;
w12 = c12 - m10;
W12 = C12 - M10;
n11 = t(d2 * w12);
m11 = n11 - e11;
M11 = D2 * W12;
w10 = c10 - m11;
W10 = C10 - M11;
n12 = t(d2 * w10);
m12 = n12 - e12;
M12 = D2 * W10;
w8 = c8 - m12;
W8 = C8 - M12;
n13 = t(d2 * w8);
m13 = n13 - e13;
M13 = D2 * W8;
w6 = c6 - m13;
W6 = C6 - M13;
n14 = t(d2 * w6);
m14 = n14 - e14;
M14 = D2 * W6;
w4 = c4 - m14;
W4 = C4 - M14;
n15 = t(d2 * w4);
m15 = n15 - e15;
M15 = D2 * W4;
w2 = 0.5 - m15;
W2 = 0.5 - M15;
n16 = t(d2 * w2);
m16 = n16 - e16;
M16 = D2 * W2;
vd = m16;
VD = M16;

# sin z = S (1 - VD) +- (1 - V) SD; 1 - cos z = V + VD - V VD +- S SD.
n17 = t(s * vd);
m17 = n17 - e17;
M17 = S * VD;
a1 = s - m17;
A1 = S - M17;
n18 = t(v * sd);
m18 = n18 - e18;
M18 = V * SD;
b1 = sd - m18;
B1 = SD - M18;
n19 = t(v * vd);
m19 = n19 - e19;
M19 = V * VD;
k0 = v + vd - m19;
K0 = V + VD - M19;
n20 = t(s * sd);
m20 = n20 - e20;
M20 = S * SD;
ss = m20;
SS = M20;

{
    G2 in [0, 0.0079] /\ g2 - G2 in [-0x1.03p-127, 0x1.03p-127]
 /\ P4 in [0.7853981, 0.7853982] /\ p4 - P4 in [-1b-128, 1b-128]
 /\ S in [0, 0.70711] /\ s - S in [-1b-128, 1b-128]
 /\ V in [0, 0.29290] /\ v - V in [-1b-128, 1b-128]
 /\ C3 in [1.666665e-01, 1.666668e-01] /\ c3 - C3 in [-1b-128, 1b-128]
 /\ C4 in [4.166662e-02, 4.166671e-02] /\ c4 - C4 in [-1b-128, 1b-128]
 /\ C5 in [8.333325e-03, 8.333342e-03] /\ c5 - C5 in [-1b-128, 1b-128]
 /\ C6 in [1.388888e-03, 1.388890e-03] /\ c6 - C6 in [-1b-128, 1b-128]
 /\ C7 in [1.984125e-04, 1.984129e-04] /\ c7 - C7 in [-1b-128, 1b-128]
 /\ C8 in [2.480156e-05, 2.480161e-05] /\ c8 - C8 in [-1b-128, 1b-128]
 /\ C9 in [2.755729e-06, 2.755735e-06] /\ c9 - C9 in [-1b-128, 1b-128]
 /\ C10 in [2.755729e-07, 2.755735e-07] /\ c10 - C10 in [-1b-128, 1b-128]
 /\ C11 in [2.505208e-08, 2.505213e-08] /\ c11 - C11 in [-1b-128, 1b-128]
 /\ C12 in [2.087674e-09, 2.087678e-09] /\ c12 - C12 in [-1b-128, 1b-128]
 /\ C13 in [1.605903e-10, 1.605906e-10] /\ c13 - C13 in [-1b-128, 1b-128]
 /\ C14 in [1.147073e-11, 1.147076e-11] /\ c14 - C14 in [-1b-128, 1b-128]
 /\ e1 in [0, 2b-128]
 /\ e2 in [0, 2b-128]
 /\ e3 in [0, 2b-128]
 /\ e4 in [0, 2b-128]
 /\ e5 in [0, 2b-128]
 /\ e6 in [0, 2b-128]
 /\ e7 in [0, 2b-128]
 /\ e8 in [0, 2b-128]
 /\ e9 in [0, 2b-128]
 /\ e10 in [0, 2b-128]
 /\ e11 in [0, 2b-128]
 /\ e12 in [0, 2b-128]
 /\ e13 in [0, 2b-128]
 /\ e14 in [0, 2b-128]
 /\ e15 in [0, 2b-128]
 /\ e16 in [0, 2b-128]
 /\ e17 in [0, 2b-128]
 /\ e18 in [0, 2b-128]
 /\ e19 in [0, 2b-128]
 /\ e20 in [0, 2b-128]
 ->
    (a1 + b1) - (A1 + B1) in [-248b-128, 248b-128]
 /\ (a1 - b1) - (A1 - B1) in [-248b-128, 248b-128]
 /\ (k0 + ss) - (K0 + SS) in [-248b-128, 248b-128]
 /\ (k0 - ss) - (K0 - SS) in [-248b-128, 248b-128]
}

m1 - M1 -> (n1 - g2 * p4) + (g2 * p4 - G2 * P4) - e1;
m2 - M2 -> (n2 - d * d) + (d * d - D * D) - e2;
m3 - M3 -> (n3 - d2 * s13) + (d2 * s13 - D2 * S13) - e3;
m4 - M4 -> (n4 - d2 * s11) + (d2 * s11 - D2 * S11) - e4;
m5 - M5 -> (n5 - d2 * s9) + (d2 * s9 - D2 * S9) - e5;
m6 - M6 -> (n6 - d2 * s7) + (d2 * s7 - D2 * S7) - e6;
m7 - M7 -> (n7 - d2 * s5) + (d2 * s5 - D2 * S5) - e7;
m8 - M8 -> (n8 - d2 * s3) + (d2 * s3 - D2 * S3) - e8;
m9 - M9 -> (n9 - d * m8) + (d * m8 - D * M8) - e9;
m10 - M10 -> (n10 - d2 * w14) + (d2 * w14 - D2 * W14) - e10;
m11 - M11 -> (n11 - d2 * w12) + (d2 * w12 - D2 * W12) - e11;
m12 - M12 -> (n12 - d2 * w10) + (d2 * w10 - D2 * W10) - e12;
m13 - M13 -> (n13 - d2 * w8) + (d2 * w8 - D2 * W8) - e13;
m14 - M14 -> (n14 - d2 * w6) + (d2 * w6 - D2 * W6) - e14;
m15 - M15 -> (n15 - d2 * w4) + (d2 * w4 - D2 * W4) - e15;
m16 - M16 -> (n16 - d2 * w2) + (d2 * w2 - D2 * W2) - e16;
m17 - M17 -> (n17 - s * vd) + (s * vd - S * VD) - e17;
m18 - M18 -> (n18 - v * sd) + (v * sd - V * SD) - e18;
m19 - M19 -> (n19 - v * vd) + (v * vd - V * VD) - e19;
m20 - M20 -> (n20 - s * sd) + (s * sd - S * SD) - e20;
