# Proves kDoubleNodeErrDeg of bounds.txt.
# The rounding error of the double path's node path in degrees, rounding to nearest (written by
# make_gappa.py): below 0x1.0000000000000p-68 less the rounding of t -+ it and 2^-88 for the series'
# rest and the second order of q1.
@rnd = float<ieee_64, ne>;
u = rnd(q0 * q0);
s = rnd(rnd(rnd(rnd(rnd(rnd(k9 * u) - k7) * u) + k5) * u) - k3);
p = rnd(rnd(q0 * u) * s);
v = rnd(q1 - rnd(q1 * u));
a1 = rnd((q0 - c) * kh);
a2 = rnd(rnd(q0 * kl) + rnd(v * kk));
a3 = rnd(nl + rnd(a1 + a2));
pk = rnd(p * kk);
t = rnd(a3 + pk);
h = bh + nh + c * kh;
U0 = q0 * q0;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = bh + T + K * (q0 + P0 + (D - q0) * (1 - U0));
TT = nl + (q0 - c) * kh + (q0 * kl + v * kk) + p * kk;

{ q0 in [-0x1.000000001p-9, 0x1.000000001p-9] /\ q0 + q1 - D in [-1b-108, 1b-108] /\ q1 in [-1b-58, 1b-58]
  /\ q0 - c in [-1b-25, 1b-25] /\ nh + nl - T in [-1b-98, 1b-98] /\ nl in [-1b-45, 1b-45]
  /\ K in [57.2957795, 57.2957796] /\ kh + kl - K in [-1b-74, 1b-74] /\ kk - K in [-1b-48, 1b-48]
  /\ kh in [57.2957795, 57.2957796] /\ kl in [-1b-20, 1b-20]
  /\ k3 - 1/3 in [-1b-55, 1b-55] /\ k5 - 1/5 in [-1b-55, 1b-55] /\ k7 - 1/7 in [-1b-56, 1b-56] /\ k9 - 1/9 in [-1b-56, 1b-56]
  ->
  h + t - Y in [-0x1.7fffe00000000p-69, 0x1.7fffe00000000p-69] /\ t in [-1b-18, 1b-18] }
h + t - Y -> (t - TT) + (nh + nl - T) + q0 * (kh + kl - K) + (v - (q1 - q1 * u)) * kk + (q1 - q1 * u) * (kk - K) + K * ((q0 + q1 - D) - q1 * (u - U0) - (q0 + q1 - D) * U0) + (p - P0) * kk + P0 * (kk - K);
t - TT -> (t - (a3 + pk)) + (a3 - (nl + rnd(a1 + a2))) + (rnd(a1 + a2) - (a1 + a2)) + (a1 - (q0 - c) * kh) + (a2 - (rnd(q0 * kl) + rnd(v * kk))) + (rnd(q0 * kl) - q0 * kl) + (rnd(v * kk) - v * kk) + (pk - p * kk);
p - P0 -> (p - rnd(q0 * u) * s) + (rnd(q0 * u) - q0 * u) * s + q0 * (u - U0) * s + q0 * U0 * (s - S0);
