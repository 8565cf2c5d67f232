# Proves kDoubleSmallErrDeg of bounds.txt.
# The rounding error of the double path's small-argument path in degrees, rounding to nearest (written by
# make_gappa.py): below 0x1.0000000000000p-61 less the rounding of t -+ it and 2^-77 for the series'
# rest and the second order of q1.
@rnd = float<ieee_64, ne>;
u = rnd(rnd(q0 * q0) * sh);
s = rnd(rnd(rnd(rnd(rnd(rnd(k9 * u) - k7) * u) + k5) * u) - k3);
p = rnd(rnd(q0 * u) * s);
v = rnd(q1 - rnd(q1 * u));
a1 = rnd((q0 - c) * kh);
a2 = rnd(rnd(q0 * kl) + rnd(v * kk));
pk = rnd(p * kk);
t = rnd(rnd(a1 + a2) + pk);
h = c * kh;
U0 = q0 * q0 * SH;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = K * (q0 + P0 + (Q - q0) * (1 - U0));
TT = (q0 - c) * kh + (q0 * kl + v * kk) + p * kk;

{ q0 in [-2, 2] /\ q0 + q1 - Q in [-1b-98, 1b-98] /\ q1 in [-1b-48, 1b-48] /\ q0 - c in [-1b-26, 1b-26]
  /\ SH in [0, 1b-16] /\ q0 * q0 * SH in [0, 0x1.00000001p-18] /\ sh - SH in [-1b-1022, 0]
  /\ K in [57.2957795, 57.2957796] /\ kh + kl - K in [-1b-74, 1b-74] /\ kk - K in [-1b-48, 1b-48]
  /\ kh in [57.2957795, 57.2957796] /\ kl in [-1b-20, 1b-20]
  /\ k3 - 1/3 in [-1b-55, 1b-55] /\ k5 - 1/5 in [-1b-55, 1b-55] /\ k7 - 1/7 in [-1b-56, 1b-56] /\ k9 - 1/9 in [-1b-56, 1b-56]
  ->
  h + t - Y in [-0x1.bffe000000000p-62, 0x1.bffe000000000p-62] /\ t in [-1b-12, 1b-12] }
h + t - Y -> (t - TT) + q0 * (kh + kl - K) + (v - (q1 - q1 * u)) * kk + (q1 - q1 * u) * (kk - K) + K * ((q0 + q1 - Q) - q1 * (u - U0) - (q0 + q1 - Q) * U0) + (p - P0) * kk + P0 * (kk - K);
u - U0 -> (u - rnd(q0 * q0) * sh) + (rnd(q0 * q0) - q0 * q0) * sh + q0 * q0 * (sh - SH);
t - TT -> (t - (rnd(a1 + a2) + pk)) + (rnd(a1 + a2) - (a1 + a2)) + (a1 - (q0 - c) * kh) + (a2 - (rnd(q0 * kl) + rnd(v * kk))) + (rnd(q0 * kl) - q0 * kl) + (rnd(v * kk) - v * kk) + (pk - p * kk);
p - P0 -> (p - rnd(q0 * u) * s) + (rnd(q0 * u) - q0 * u) * s + q0 * (u - U0) * s + q0 * U0 * (s - S0);
