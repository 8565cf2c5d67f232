# Proves kDoubleNodeErrRad of bounds.txt.
# The rounding error of the double path's node path in radians, rounding toward zero (written by
# make_gappa.py): below 0x1.0000000000000p-78 less the rounding of t -+ it and 2^-93 for the series'
# rest and the second order of q1.
@rnd = float<ieee_64, zr>;
u = rnd(q0 * q0);
s = rnd(rnd(rnd(rnd(rnd(rnd(k9 * u) - k7) * u) + k5) * u) - k3);
p = rnd(rnd(q0 * u) * s);
v = rnd(q1 - rnd(q1 * u));
t = rnd(rnd(rnd(bl + nl) + rnd((q0 - c) + v)) + p);
h = bh + nh + c;
U0 = q0 * q0;
S0 = ((U0 / 9 - 1 / 7) * U0 + 1 / 5) * U0 - 1 / 3;
P0 = q0 * U0 * S0;
Y = B + T + q0 + P0 + (D - q0) * (1 - U0);
TT = bl + nl + (q0 - c) + v + p;

{ q0 in [-0x1.000000001p-9, 0x1.000000001p-9] /\ q0 + q1 - D in [-1b-108, 1b-108] /\ q1 in [-1b-58, 1b-58]
  /\ q0 - c in [-1b-51, 1b-51] /\ bh + bl - B in [-1b-104, 1b-104] /\ nh + nl - T in [-1b-104, 1b-104]
  /\ bl in [-1b-51, 1b-51] /\ nl in [-1b-51, 1b-51]
  /\ k3 - 1/3 in [-1b-55, 1b-55] /\ k5 - 1/5 in [-1b-55, 1b-55] /\ k7 - 1/7 in [-1b-56, 1b-56] /\ k9 - 1/9 in [-1b-56, 1b-56]
  ->
  h + t - Y in [-0x1.7ffc000000000p-79, 0x1.7ffc000000000p-79] /\ t in [-1b-28, 1b-28] }
h + t - Y -> (t - TT) + (bh + bl - B) + (nh + nl - T) + (v - (q1 - q1 * u)) + (q0 + q1 - D) - (q1 * (u - U0) + (q0 + q1 - D) * U0) + (p - P0);
t - TT -> (t - (rnd(rnd(bl + nl) + rnd((q0 - c) + v)) + p)) + (rnd(rnd(bl + nl) + rnd((q0 - c) + v)) - (rnd(bl + nl) + rnd((q0 - c) + v))) + (rnd(bl + nl) - (bl + nl)) + (rnd((q0 - c) + v) - ((q0 - c) + v));
p - P0 -> (p - rnd(q0 * u) * s) + (rnd(q0 * u) - q0 * u) * s + q0 * (u - U0) * s + q0 * U0 * (s - S0);
