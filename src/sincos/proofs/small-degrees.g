# Proves kDegreesSmallSinErrLog and kDegreesSmallCosErrLog of bounds.txt.
# Rounding errors of the degrees' small arguments, 2^-66 <= x <= 2^-6, x =
# d pi/180 within 2^-125 relative below Xn, of which Xm keeps 63 bits
# (written by make_gappa.py): t with sin x = x (1 - t), v = 1 - cos x. Each
# 64-bit value is a fixed-point number on its own scale, t<k> its truncation
# to a multiple of 2^-k (a product's high word, a shift); u = x^2 is one
# truncation of the exact square. Upper-case names are the exact values of
# the same formulas; series.sollya bounds the series' own error; k<n> = 1/n
# truncated.
@t63 = float<63,-2000,dn>;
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

Xm = t63(Xn);
u = t74(Xm * Xm);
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
sn = Xn - Xm * t;

U = X * X;
T = U * (1 / 6 - U / 120) + U * U * U * (1 / 5040 - U / 362880);
V = U / 2 - U * U * (1 / 24 - U / 720) - U * U * U * U / 40320;

{ X in [1b-66, 1b-6] /\ (Xn - X) / X in [-1b-125, 0]
  /\ k6 - 1 / 6 in [-1b-66, 0] /\ k120 - 1 / 120 in [-1b-56, 0] /\ k5040 - 1 / 5040 in [-1b-76, 0]
  /\ k362880 - 1 / 362880 in [-1b-66, 0] /\ k24 - 1 / 24 in [-1b-68, 0] /\ k720 - 1 / 720 in [-1b-58, 0]
  /\ k40320 - 1 / 40320 in [-1b-79, 0]
  ->
  (sn - X * (1 - T)) / X in [-0x1.ffe0000000000p-73, 0x1.ffe0000000000p-73] /\ t - T in [-0x1.ffe0000000000p-73, 0x1.ffe0000000000p-73] /\ v - V in [-0x1.ffc0000000000p-70, 0x1.ffc0000000000p-70]
  # every 64-bit value fits its word
  /\ u in [0, 1b-10] /\ u2 in [0, 1b-20] /\ u3 in [0, 1b-30] /\ u4 in [0, 1b-40]
  /\ p1 in [0, 1b-2] /\ p2 in [0, 1b-12] /\ t in [0, 1b-12] /\ t106(u3 * p2) in [0, 1b-42]
  /\ q in [0, 1b-4] /\ w in [0, 1b-24] /\ w4 in [0, 1b-55] }

t - T -> (t1 - U * (1 / 6 - U / 120)) + (t3 - U * U * U * (1 / 5040 - U / 362880));
t1 - U * (1 / 6 - U / 120) -> (t76(u * p1) - u * p1) + (u - U) * p1 + U * (p1 - (1 / 6 - U / 120));
p1 - (1 / 6 - U / 120) -> (k6 - 1 / 6) - (t66(u * k120) - u * k120) - ((u - U) * k120 + U * (k120 - 1 / 120));
t3 - U * U * U * (1 / 5040 - U / 362880) -> (t76(t106(u3 * p2)) - u3 * p2) + (u3 - U * U * U) * p2 + U * U * U * (p2 - (1 / 5040 - U / 362880));
p2 - (1 / 5040 - U / 362880) -> (k5040 - 1 / 5040) - (t76(u * k362880) - u * k362880) - ((u - U) * k362880 + U * (k362880 - 1 / 362880));
(sn - X * (1 - T)) / X -> (Xn - X) / X - (Xm - X) / X * t - (t - T);
u - U -> (t74(Xm * Xm) - Xm * Xm) + (Xm - X) * (Xm + X);
u2 - U * U -> (t84(u * u) - u * u) + (u - U) * (u + U);
u3 - U * U * U -> (t94(u2 * u) - u2 * u) + (u2 - U * U) * u + U * U * (u - U);
u4 - U * U * U * U -> (t104(u2 * u2) - u2 * u2) + (u2 - U * U) * (u2 + U * U);
v - V -> (u - U) * 0.5 - (w - U * U * (1 / 24 - U / 720)) - (w4 - U * U * U * U / 40320);
w - U * U * (1 / 24 - U / 720) -> (t88(u2 * q) - u2 * q) + (u2 - U * U) * q + U * U * (q - (1 / 24 - U / 720));
q - (1 / 24 - U / 720) -> (k24 - 1 / 24) - (t68(u * k720) - u * k720) - ((u - U) * k720 + U * (k720 - 1 / 720));
w4 - U * U * U * U / 40320 -> (t119(u4 * k40320) - u4 * k40320) + (u4 - U * U * U * U) * k40320 + U * U * U * U * (k40320 - 1 / 40320);
