# Proves kFastErr of bounds.txt.
# Rounding errors of the fast path's evaluation of sin z and cos z,
# z = j pi/1024 + a r, a = pi/2, 0 <= r < 2^-9, in the rounding mode up
# (written by make_gappa.py, one script per mode). Each rnd is one IEEE
# binary64 operation in that mode; r = r1 + r2 (r1 its top 12 bits) and rd
# (r truncated to 2^-61) are exact conversions, and so is h (hs, hc: the
# node's leading part plus products of 12-bit values, sums on 2^-53). The
# tables are within half an ulp: S = sh + sl, a C = ca1 + ca2, a^2/2 S =
# sk2h + sk2l and so on, k<n> = a^n/n!; the reduction hands over r within
# (-2^-72, 2^-73) of the exact R. Upper-case names are the exact values, in
# R, of the series to r^7 (sine) and r^6 (cosine); series.sollya bounds
# what they leave out. Negated table values (msa1 = -a S, ...) are what the
# cosine's lane holds.
@rnd = float<ieee_64, up>;
@trd = fixed<-61, dn>;

r = r1 + r2;
rd = trd(r);
msa1 = -sa1;
msa2 = -sa2;
msh = -sh;
u1 = r1 * r1;
u = rnd(rd * rd);
uu = rnd(u * u);
d3s = rnd(rnd(ch * rd) * u);
d3c = rnd(rnd(msh * rd) * u);
b1s = rnd(d3s * rnd(rnd(k5 * u) - k3));
b1c = rnd(d3c * rnd(rnd(k5 * u) - k3));
es = rnd(rnd(rnd(sh * uu) * rnd(k4 - rnd(k6 * u))) - rnd(rnd(d3s * u) * rnd(k7 * u)));
ec = rnd(rnd(rnd(ch * uu) * rnd(k4 - rnd(k6 * u))) - rnd(rnd(d3c * u) * rnd(k7 * u)));
ps = rnd(rnd(sl - rnd(sk2l * u)) - rnd(rnd(sk2h * r2) * rnd(r1 + rd)));
pc = rnd(rnd(cl - rnd(ck2l * u)) - rnd(rnd(ck2h * r2) * rnd(r1 + rd)));
ts = rnd(rnd(rnd(rnd(ca1 * r2) + rnd(ca2 * rd)) + rnd(ps + b1s)) + es);
tc = rnd(rnd(rnd(rnd(msa1 * r2) + rnd(msa2 * rd)) + rnd(pc + b1c)) + ec);

U = r * r;
hs = sh + ca1 * r1 - sk2h * u1;
hc = ch + msa1 * r1 - ck2h * u1;
RR = R * R;
K2 = A * A / 2;
K3 = A * A * A / 6;
K4 = A * A * A * A / 24;
K5 = A * A * A * A * A / 120;
K6 = A * A * A * A * A * A / 720;
K7 = A * A * A * A * A * A * A / 5040;
SDR = RR * R * ((K5 * RR - K3) - K7 * (RR * RR));
CMR = (RR * RR) * (K4 - K6 * RR);
SINZ = S + C * A * R - S * K2 * RR + C * SDR + S * CMR;
COSZ = C - S * A * R - C * K2 * RR - S * SDR + C * CMR;
SDr = U * r * ((k5 * U - k3) - k7 * (U * U));
CMr = (U * U) * (k4 - k6 * U);
D3S = (ch * r) * U;
D3C = (msh * r) * U;
TS = (((ca1 * r2 + ca2 * r) + (((sl - sk2l * U) - (sk2h * r2) * (r1 + r)) + D3S * (k5 * U - k3))) + ((sh * (U * U)) * (k4 - k6 * U) - (D3S * U) * (k7 * U)));
TC = (((msa1 * r2 + msa2 * r) + (((cl - ck2l * U) - (ck2h * r2) * (r1 + r)) + D3C * (k5 * U - k3))) + ((ch * (U * U)) * (k4 - k6 * U) - (D3C * U) * (k7 * U)));

{ r1 in [0, 0x1.ffep-10] /\ r2 in [0, 1b-21] /\ r - R in [-1b-72, 1b-73] /\ A in [1.5707963, 1.5707964]
  /\ S in [0, 0.70711] /\ C in [0.70710, 1]
  /\ sh + sl - S in [-1b-107, 1b-107] /\ ch + cl - C in [-1b-107, 1b-107]
  /\ ca1 + ca2 - C * A in [-1b-66, 1b-66] /\ sa1 + sa2 - S * A in [-1b-66, 1b-66]
  /\ sk2h + sk2l - S * K2 in [-1b-66, 1b-66] /\ ck2h + ck2l - C * K2 in [-1b-66, 1b-66]
  /\ k3 - K3 in [-1b-54, 1b-54] /\ k4 - K4 in [-1b-55, 1b-55] /\ k5 - K5 in [-1b-57, 1b-57]
  /\ k6 - K6 in [-1b-59, 1b-59] /\ k7 - K7 in [-1b-61, 1b-61]
  /\ sh in [0, 0.70711] /\ ch in [0.70710, 1] /\ sl in [-1b-54, 1b-54] /\ cl in [-1b-54, 1b-54]
  /\ ca2 in [-1b-12, 1b-12] /\ sa2 in [-1b-12, 1b-12] /\ sk2l in [-1b-12, 1b-12] /\ ck2l in [-1b-12, 1b-12]
  /\ ca1 in [0, 1.5709] /\ sa1 in [0, 1.1109] /\ sk2h in [0, 0.8726] /\ ck2h in [0, 1.2339]
  /\ k3 in [0.6459, 0.646] /\ k4 in [0.2536, 0.2537] /\ k5 in [0.0796, 0.0797] /\ k6 in [0.02086, 0.02087] /\ k7 in [0.004681, 0.004682]
  ->
  hs + ts - SINZ in [-0x1.ff00000000000p-70, 0x1.ff00000000000p-70] /\ hc + tc - COSZ in [-0x1.ff00000000000p-70, 0x1.ff00000000000p-70]
  # |t| + the bound < 2^-18: the rounding of t -+ the bound is below 2^-71
  /\ ts in [-0x1.ffp-19, 0x1.ffp-19] /\ tc in [-0x1.ffp-19, 0x1.ffp-19] }

hs + ts - SINZ -> (ts - TS) + (hs + TS - SINZ);
hc + tc - COSZ -> (tc - TC) + (hc + TC - COSZ);
hs + TS - SINZ -> (sh + sl - S) + ((ca1 + ca2 - C * A) * r + C * A * (r - R)) - ((sk2h + sk2l - S * K2) * U + S * K2 * ((r - R) * (r + R))) + ((sh - S) * CMr + S * (CMr - CMR)) + ((ch - C) * SDr + C * (SDr - SDR));
hc + TC - COSZ -> (ch + cl - C) - ((sa1 + sa2 - S * A) * r + S * A * (r - R)) - ((ck2h + ck2l - C * K2) * U + C * K2 * ((r - R) * (r + R))) + ((ch - C) * CMr + C * (CMr - CMR)) - ((sh - S) * SDr + S * (SDr - SDR));
sh - S -> (sh + sl - S) - sl;
ch - C -> (ch + cl - C) - cl;
CMr - CMR -> (U * U - RR * RR) * (k4 - k6 * U) + (RR * RR) * ((k4 - K4) - ((k6 - K6) * U + K6 * (U - RR)));
SDr - SDR -> (U * r - RR * R) * ((k5 * U - k3) - k7 * (U * U)) + RR * R * (((k5 - K5) * U + K5 * (U - RR)) - (k3 - K3) - ((k7 - K7) * (U * U) + K7 * (U * U - RR * RR)));
U - RR -> (r - R) * (r + R);
