# Proves kDegreesTinyErr (with kDegreesTinyLog) of bounds.txt.
# Rounding errors of the degrees' double-precision small path, 2^-1000 <=
# |d| < 2^-22, |d| = md 2^k with md in [1, 2), in the rounding mode dn (written by
# make_gappa.py, one script per mode): on md's scale, z = md pi/180 and the
# sine's x - x^3/6 over 2^k, Y = Z (1 - X2/6) with X2 = x^2 = Z^2 a, a =
# 4^k. pi/180 = c1 + c2 + c3 (kPiOver180 of tables.txt truncated: c1 its
# top 26 bits, c2 the next 53; degrees.py checks c3); mh = md's top 27 bits,
# so that h = mh c1 and ml c1 are exact (53 and 52 bits, far from
# underflow). The cube's x^2 is d c1 rounded, squared: g = md c1 rounded on
# md's scale (d c1 is normal), then q, one rounding of g^2 a, which may
# underflow. k6 = 1/6 rounded. Each rnd is one IEEE binary64 operation in
# that mode; a negative d rounds each as its magnitude would in the
# mirrored mode, but for q, which is positive for either sign: so q is
# taken in any mode, within one ulp of g^2 a < 2^-55 (2^-108); below 2^-400
# degrees the code squares 2^-400 c1 instead, which moves q by less.
@rnd = float<ieee_64, dn>;
@t26 = fixed<-26, dn>;
@t52 = fixed<-52, dn>;

c1 = 0x23be8d4p-31;
c2 = 0x94a74e4570762p-84;
k6 = 0x1.5555555555555p-3;
md = t52(mdx);
mh = t26(md);
ml = md - mh;
h = mh * c1;
p2 = ml * c1;
p3 = rnd(md * c2);
t = rnd(p2 + p3);
g = rnd(md * c1);
e6 = rnd(h * k6);
c = rnd(q * e6);
t1 = rnd(t - c);

Z = md * pc;
X2 = Z * Z * a;
Y = Z - Z * X2 / 6;

{ mdx in [1, 2] /\ pc - c1 - c2 in [0, 0x1.0001p-84] /\ a in [0, 1b-46] /\ X2 in [0, 1b-55]
  /\ q - g * g * a in [-1b-108, 1b-108]
  ->
  h + t1 - Y in [-0x1.bfffe00000000p-81, 0x1.bfffe00000000p-81] /\ t1 in [-1b-31, 0x1.8p-31] }

h + t1 - Y -> (t1 - (t - c)) + (t - (p2 + p3)) + (p3 - md * c2) - md * (pc - c1 - c2) - (c - Z * X2 / 6);
c - Z * X2 / 6 -> (c - q * e6) + (q - g * g * a) * e6 + (g - Z) * (g + Z) * a * e6 + X2 * (e6 - h * k6) + X2 * h * (k6 - 1 / 6) + X2 * (h - Z) / 6;
h - Z -> - ml * c1 - md * (pc - c1);
g - Z -> (g - md * c1) - md * (pc - c1);
