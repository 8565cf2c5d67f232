# Proves kSmallErrLog320, kDivideSteps320, kSeriesLast320 of bounds.txt.
# The rounding error of the small-argument path in degrees on 5 limbs (the accurate path; written by make_gappa.py):
# below the code's bound of 256 units less 1 (tables, series).
@t = fixed<-320,dn>;

# Divide: r0 below 1/(4b) by er < 2^-51; q0 = 4 a r0, then 6 corrections.
a = Q * b;
r0 = 1 / (4 * b) - er;
q0 = 4 * (t(a * r0) - g0);
q1 = q0 + 4 * ((a - (t(b * q0) - g1)) * r0 + f1);
q2 = q1 + 4 * ((a - (t(b * q1) - g2)) * r0 + f2);
q3 = q2 + 4 * ((a - (t(b * q2) - g3)) * r0 + f3);
q4 = q3 + 4 * ((a - (t(b * q3) - g4)) * r0 + f4);
q5 = q4 + 4 * ((a - (t(b * q4) - g5)) * r0 + f5);
q6 = q5 + 4 * ((a - (t(b * q5) - g6)) * r0 + f6);
d = q6;
D = Q;

# w = d^2 2^-2e: the product, then a shift (sh = 2^-2e), truncated.
n1 = t(d * d);
m0 = n1 - e1;
M0 = D * D;
w = t(m0 * sh);
W = D * D * sh;

# Horner's rule for Q(w) = w/3 - w^2/5 + ... to w^17, then atan d = d - d Q(w).
s17 = c17;
S17 = 1 / 35;
n2 = t(w * s17);
p16 = n2 - e2;
P16 = W * S17;
s16 = c16 - p16;
S16 = 1 / 33 - P16;
n3 = t(w * s16);
p15 = n3 - e3;
P15 = W * S16;
s15 = c15 - p15;
S15 = 1 / 31 - P15;
n4 = t(w * s15);
p14 = n4 - e4;
P14 = W * S15;
s14 = c14 - p14;
S14 = 1 / 29 - P14;
n5 = t(w * s14);
p13 = n5 - e5;
P13 = W * S14;
s13 = c13 - p13;
S13 = 1 / 27 - P13;
n6 = t(w * s13);
p12 = n6 - e6;
P12 = W * S13;
s12 = c12 - p12;
S12 = 1 / 25 - P12;
n7 = t(w * s12);
p11 = n7 - e7;
P11 = W * S12;
s11 = c11 - p11;
S11 = 1 / 23 - P11;
n8 = t(w * s11);
p10 = n8 - e8;
P10 = W * S11;
s10 = c10 - p10;
S10 = 1 / 21 - P10;
n9 = t(w * s10);
p9 = n9 - e9;
P9 = W * S10;
s9 = c9 - p9;
S9 = 1 / 19 - P9;
n10 = t(w * s9);
p8 = n10 - e10;
P8 = W * S9;
s8 = c8 - p8;
S8 = 1 / 17 - P8;
n11 = t(w * s8);
p7 = n11 - e11;
P7 = W * S8;
s7 = c7 - p7;
S7 = 1 / 15 - P7;
n12 = t(w * s7);
p6 = n12 - e12;
P6 = W * S7;
s6 = c6 - p6;
S6 = 1 / 13 - P6;
n13 = t(w * s6);
p5 = n13 - e13;
P5 = W * S6;
s5 = c5 - p5;
S5 = 1 / 11 - P5;
n14 = t(w * s5);
p4 = n14 - e14;
P4 = W * S5;
s4 = c4 - p4;
S4 = 1 / 9 - P4;
n15 = t(w * s4);
p3 = n15 - e15;
P3 = W * S4;
s3 = c3 - p3;
S3 = 1 / 7 - P3;
n16 = t(w * s3);
p2 = n16 - e16;
P2 = W * S3;
s2 = c2 - p2;
S2 = 1 / 5 - P2;
n17 = t(w * s2);
p1 = n17 - e17;
P1 = W * S2;
s1 = c1 - p1;
S1 = 1 / 3 - P1;
n18 = t(w * s1);
qw = n18 - e18;
QW = W * S1;
n19 = t(d * qw);
dq = n19 - e19;
DQ = D * QW;
at = d - dq;
AT = D - DQ;

# Degrees: times k = 180/pi/64, within one unit below K.
n20 = t(at * k);
ak = n20 - e20;
AK = AT * K;

{
    b in [0.5, 1] /\ Q in [0.5, 1] /\ er in [0, 1b-51] /\ sh in [0, 1b-16] /\ Q * Q * sh in [0, 0x1.00000001p-18]
 /\ g0 in [0, 6b-320]
 /\ g1 in [0, 6b-320]
 /\ f1 in [-6b-320, 6b-320]
 /\ g2 in [0, 6b-320]
 /\ f2 in [-6b-320, 6b-320]
 /\ g3 in [0, 6b-320]
 /\ f3 in [-6b-320, 6b-320]
 /\ g4 in [0, 6b-320]
 /\ f4 in [-6b-320, 6b-320]
 /\ g5 in [0, 6b-320]
 /\ f5 in [-6b-320, 6b-320]
 /\ g6 in [0, 6b-320]
 /\ f6 in [-6b-320, 6b-320]
 /\ e1 in [0, 6b-320]
 /\ c17 - (1 / 35) in [-1b-320, 0]
 /\ e2 in [0, 6b-320]
 /\ c16 - (1 / 33) in [-1b-320, 0]
 /\ e3 in [0, 6b-320]
 /\ c15 - (1 / 31) in [-1b-320, 0]
 /\ e4 in [0, 6b-320]
 /\ c14 - (1 / 29) in [-1b-320, 0]
 /\ e5 in [0, 6b-320]
 /\ c13 - (1 / 27) in [-1b-320, 0]
 /\ e6 in [0, 6b-320]
 /\ c12 - (1 / 25) in [-1b-320, 0]
 /\ e7 in [0, 6b-320]
 /\ c11 - (1 / 23) in [-1b-320, 0]
 /\ e8 in [0, 6b-320]
 /\ c10 - (1 / 21) in [-1b-320, 0]
 /\ e9 in [0, 6b-320]
 /\ c9 - (1 / 19) in [-1b-320, 0]
 /\ e10 in [0, 6b-320]
 /\ c8 - (1 / 17) in [-1b-320, 0]
 /\ e11 in [0, 6b-320]
 /\ c7 - (1 / 15) in [-1b-320, 0]
 /\ e12 in [0, 6b-320]
 /\ c6 - (1 / 13) in [-1b-320, 0]
 /\ e13 in [0, 6b-320]
 /\ c5 - (1 / 11) in [-1b-320, 0]
 /\ e14 in [0, 6b-320]
 /\ c4 - (1 / 9) in [-1b-320, 0]
 /\ e15 in [0, 6b-320]
 /\ c3 - (1 / 7) in [-1b-320, 0]
 /\ e16 in [0, 6b-320]
 /\ c2 - (1 / 5) in [-1b-320, 0]
 /\ e17 in [0, 6b-320]
 /\ c1 - (1 / 3) in [-1b-320, 0]
 /\ e18 in [0, 6b-320]
 /\ e19 in [0, 6b-320]
 /\ e20 in [0, 6b-320]
 /\ K in [0.8952465, 0.8952466] /\ k - K in [-1b-320, 0]
 ->
    ak - AK in [-255b-320, 255b-320]
}

q0 - Q -> -4 * Q * b * er + 4 * (t(a * r0) - a * r0) - 4 * g0;
q1 - Q -> (q0 - Q) * (4 * b * er) + 4 * r0 * (g1 - (t(b * q0) - b * q0)) + 4 * f1;
q2 - Q -> (q1 - Q) * (4 * b * er) + 4 * r0 * (g2 - (t(b * q1) - b * q1)) + 4 * f2;
q3 - Q -> (q2 - Q) * (4 * b * er) + 4 * r0 * (g3 - (t(b * q2) - b * q2)) + 4 * f3;
q4 - Q -> (q3 - Q) * (4 * b * er) + 4 * r0 * (g4 - (t(b * q3) - b * q3)) + 4 * f4;
q5 - Q -> (q4 - Q) * (4 * b * er) + 4 * r0 * (g5 - (t(b * q4) - b * q4)) + 4 * f5;
q6 - Q -> (q5 - Q) * (4 * b * er) + 4 * r0 * (g6 - (t(b * q5) - b * q5)) + 4 * f6;
m0 - M0 -> (n1 - d * d) + (d * d - D * D) - e1;
d * d - D * D -> (d - D) * (d + D);
w - W -> (t(m0 * sh) - m0 * sh) + (m0 - M0) * sh;
p16 - P16 -> (n2 - w * s17) + (w * s17 - W * S17) - e2;
p15 - P15 -> (n3 - w * s16) + (w * s16 - W * S16) - e3;
p14 - P14 -> (n4 - w * s15) + (w * s15 - W * S15) - e4;
p13 - P13 -> (n5 - w * s14) + (w * s14 - W * S14) - e5;
p12 - P12 -> (n6 - w * s13) + (w * s13 - W * S13) - e6;
p11 - P11 -> (n7 - w * s12) + (w * s12 - W * S12) - e7;
p10 - P10 -> (n8 - w * s11) + (w * s11 - W * S11) - e8;
p9 - P9 -> (n9 - w * s10) + (w * s10 - W * S10) - e9;
p8 - P8 -> (n10 - w * s9) + (w * s9 - W * S9) - e10;
p7 - P7 -> (n11 - w * s8) + (w * s8 - W * S8) - e11;
p6 - P6 -> (n12 - w * s7) + (w * s7 - W * S7) - e12;
p5 - P5 -> (n13 - w * s6) + (w * s6 - W * S6) - e13;
p4 - P4 -> (n14 - w * s5) + (w * s5 - W * S5) - e14;
p3 - P3 -> (n15 - w * s4) + (w * s4 - W * S4) - e15;
p2 - P2 -> (n16 - w * s3) + (w * s3 - W * S3) - e16;
p1 - P1 -> (n17 - w * s2) + (w * s2 - W * S2) - e17;
qw - QW -> (n18 - w * s1) + (w * s1 - W * S1) - e18;
dq - DQ -> (n19 - d * qw) + (d * qw - D * QW) - e19;
ak - AK -> (n20 - at * k) + (at * k - AT * K) - e20;
