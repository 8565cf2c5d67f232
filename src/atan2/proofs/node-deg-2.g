# Proves kNodeErrLog128, kDivideSteps128, kSeriesLast128 of bounds.txt.
# The rounding error of the node path in degrees on 2 limbs (the fast path; written by make_gappa.py):
# below the code's bound of 4194304 units less 3 (tables, series).
@t = fixed<-128,dn>;

# Divide: r0 below 1/(4b) by er < 2^-51; q0 = 4 a r0, then 1 correction.
a = Q * b;
r0 = 1 / (4 * b) - er;
q0 = 4 * (t(a * r0) - g0);
q1 = q0 + 4 * ((a - (t(b * q0) - g1)) * r0 + f1);
d = q1;
D = Q;

# w = d^2.
n1 = t(d * d);
w = n1 - e1;
W = D * D;

# Horner's rule for Q(w) = w/3 - w^2/5 + ... to w^6, then atan d = d - d Q(w).
s6 = c6;
S6 = 1 / 13;
n2 = t(w * s6);
p5 = n2 - e2;
P5 = W * S6;
s5 = c5 - p5;
S5 = 1 / 11 - P5;
n3 = t(w * s5);
p4 = n3 - e3;
P4 = W * S5;
s4 = c4 - p4;
S4 = 1 / 9 - P4;
n4 = t(w * s4);
p3 = n4 - e4;
P3 = W * S4;
s3 = c3 - p3;
S3 = 1 / 7 - P3;
n5 = t(w * s3);
p2 = n5 - e5;
P2 = W * S3;
s2 = c2 - p2;
S2 = 1 / 5 - P2;
n6 = t(w * s2);
p1 = n6 - e6;
P1 = W * S2;
s1 = c1 - p1;
S1 = 1 / 3 - P1;
n7 = t(w * s1);
qw = n7 - e7;
QW = W * S1;
n8 = t(d * qw);
dq = n8 - e8;
DQ = D * QW;
at = d - dq;
AT = D - DQ;

# Degrees: times k = 180/pi/64, within one unit below K.
n9 = t(at * k);
ak = n9 - e9;
AK = AT * K;

# On the angle's scale: a shift by 2, truncated.
v = t(ak * 0.25);
V = AK * 0.25;

{
    b in [0.5, 1] /\ Q in [0, 0x1.0000000008p-9] /\ er in [0, 1b-51]
 /\ g0 in [0, 3b-128]
 /\ g1 in [0, 3b-128]
 /\ f1 in [-3b-128, 3b-128]
 /\ e1 in [0, 3b-128]
 /\ c6 - (1 / 13) in [-1b-128, 0]
 /\ e2 in [0, 3b-128]
 /\ c5 - (1 / 11) in [-1b-128, 0]
 /\ e3 in [0, 3b-128]
 /\ c4 - (1 / 9) in [-1b-128, 0]
 /\ e4 in [0, 3b-128]
 /\ c3 - (1 / 7) in [-1b-128, 0]
 /\ e5 in [0, 3b-128]
 /\ c2 - (1 / 5) in [-1b-128, 0]
 /\ e6 in [0, 3b-128]
 /\ c1 - (1 / 3) in [-1b-128, 0]
 /\ e7 in [0, 3b-128]
 /\ e8 in [0, 3b-128]
 /\ e9 in [0, 3b-128]
 /\ K in [0.8952465, 0.8952466] /\ k - K in [-1b-128, 0]
 ->
    v - V in [-4194301b-128, 4194301b-128]
}

q0 - Q -> -4 * Q * b * er + 4 * (t(a * r0) - a * r0) - 4 * g0;
q1 - Q -> (q0 - Q) * (4 * b * er) + 4 * r0 * (g1 - (t(b * q0) - b * q0)) + 4 * f1;
w - W -> (n1 - d * d) + (d * d - D * D) - e1;
d * d - D * D -> (d - D) * (d + D);
p5 - P5 -> (n2 - w * s6) + (w * s6 - W * S6) - e2;
p4 - P4 -> (n3 - w * s5) + (w * s5 - W * S5) - e3;
p3 - P3 -> (n4 - w * s4) + (w * s4 - W * S4) - e4;
p2 - P2 -> (n5 - w * s3) + (w * s3 - W * S3) - e5;
p1 - P1 -> (n6 - w * s2) + (w * s2 - W * S2) - e6;
qw - QW -> (n7 - w * s1) + (w * s1 - W * S1) - e7;
dq - DQ -> (n8 - d * qw) + (d * qw - D * QW) - e8;
ak - AK -> (n9 - at * k) + (at * k - AT * K) - e9;
v - V -> (t(ak * 0.25) - ak * 0.25) + (ak - AK) * 0.25;
