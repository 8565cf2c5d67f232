#!/usr/bin/env python3
"""The bounds of sincos_deg's own steps, in exact rational arithmetic.

1. The turn |d|/360 = M 2^-s/45 (M < 2^56, s >= 50) from L limbs of 1/45
   (kInv45 of tables.txt, the generator's data, checked to be 1/45 truncated; for |d| >= 2^55 the
   turn R/45 is read from kTurn45, checked to be truncated): the fast path's
   (L = 2) must lie at most 2^-75 below the exact turn, never above; the
   accurate path's quarter turn (L = 6, times 4) within 1.002 units of 2^-320.
   Both are truncations of truncations, so never above; the bound is
   M 2^(-64 L) 2^-s + 2^(-64 L) at most.

2. The tiny path needs no rounding test: a continued-fraction bound.
   For 0 < |d| < 2^-T (T: kDegreesSmallLog in bounds.txt), |d| = m 2^e with
m < 2^53, degrees.cpp takes the sine's bits from g on of P = m K, K =
floor(2^133 pi/180) (kPiOver180 of tables.txt, checked here). On the scale
2^(e - 133) the exact sine y and P both lie within 2^53 + 2^47 of m K* (K* =
2^133 pi/180 exact): K* - K < 1, and 0 < m K* - y < m K* x^2/6 with x = d
pi/180. So the result is right if no breakpoint, a multiple of 2^g units,
lies within 2^54 of m K*, i.e. if ||m K*/2^g|| > 2^(54 - g) for every
1 <= m < 2^53 and every g the code can take (126 .. 184). By the best
approximation property of continued fractions, the least ||m b|| over
0 < m < q_{k+1} is ||q_k b||, q_k the convergents' denominators: this
script computes that least distance for each g, with pi to 1200 bits.
Exit status 1 if any bound fails or the code's constants differ.
"""
import math
import sys

sys.dont_write_bytecode = True  # nothing written into the tree
import data  # noqa: E402
from fractions import Fraction

src = sys.argv[1] if len(sys.argv) > 1 else __file__.rsplit("/", 2)[0]
tables = data.tables(src + "/tables.txt")

PREC = 1200


def arctan_inv(n, bits):  # atan(1/n) 2^bits, truncated, for integer n > 1
    total, term, k, sign = 0, (1 << bits) // n, 1, 1
    n2 = n * n
    while term:
        total += sign * (term // k)
        term //= n2
        k += 2
        sign = -sign
    return total


PI = 16 * arctan_inv(5, PREC + 16) - 4 * arctan_inv(239, PREC + 16)  # pi 2^(PREC + 16), within 2^8
PI = Fraction(PI, 1 << (PREC + 16))

F = 0
for limb in tables["kInv45"][0]:
    F = (F << 64) | limb
if not 0 <= Fraction(1, 45) - Fraction(F, 2**384) < Fraction(1, 2**384):
    sys.exit("degrees.py: kInv45 is not 1/45 truncated")
if [(a << 64) | b for a, b in tables["kTurn45"]] != [(r << 128) // 45 for r in range(45)]:
    sys.exit("degrees.py: kTurn45 is not R/45 truncated to 128 bits")
print("kTurn45: R/45 truncated, within 2^-128 below the exact turns")
for limbs, scale, bound, what in ((2, 1, Fraction(1, 2**75), "the fast path's turn"),
                                  (6, 4 * 2**320, Fraction(1002, 1000), "the accurate path's quarter turn")):
    err = (Fraction(2**56, 2**(64 * limbs)) / 2**50 + Fraction(1, 2**(64 * limbs))) * scale
    if err > bound:
        sys.exit("degrees.py: %s is not within its bound" % what)
    print("%s: within 2^%.1f of the exact one, below it (bound 2^%.1f)" % (what, math.log2(err), math.log2(bound)))

T = data.bounds(src + "/bounds.txt")["kDegreesSmallLog"]
high, low = tables["kPiOver180"][0]
K = (high << 64) | low
Kstar = PI * 2**133 / 180
if not 0 <= Kstar - K < 1 or not 2**127 <= K < 2**128:
    sys.exit("degrees.py: kPiOver180 is not 2^133 pi/180 truncated")

# The double-precision small path's parts of pi/180 (make_gappa.py's
# tiny-degrees scripts): c1 = K's top 26 bits on 2^-31, c2 the next 53 on
# 2^-84, and 0 <= pi/180 - c1 - c2 <= 2^-84 (1 + 2^-16).
c1 = Fraction(high >> 38, 2**31)
c2 = Fraction((((high << 26) | (low >> 38)) & (2**64 - 1)) >> 11, 2**84)
c3 = PI / 180 - c1 - c2
if not 0 <= c3 <= Fraction(2**16 + 1, 2**100):
    sys.exit("degrees.py: pi/180 - c1 - c2 is outside [0, 2^-84 (1 + 2^-16)]")
print("the double path's pi/180: c1 + c2 within 2^%.2f below it" % math.log2(c3))
# Its range: x = |d| pi/180 < 2^-27 there, where the cosine lies in (1 - 2^-54, 1).
if Fraction(1, 2**data.bounds(src + "/bounds.txt")["kDegreesTinyLog"]) * PI / 180 >= Fraction(1, 2**27):
    sys.exit("degrees.py: kDegreesTinyLog (bounds.txt) lets x reach 2^-27")

# The series: m K* x^2/6 < 2^181 (2^-T pi/180)^2/6 must stay below 2^47.
series = Fraction(2**181) * (PI / 180 / 2**T) ** 2 / 6
if series >= 2**47:
    sys.exit("degrees.py: kDegreesSmallLog = %d (bounds.txt): the series' term exceeds 2^47 units below 2^-%d" % (T, T))


def least_distance(b, n):
    """min over 0 < m < n of ||m b||, b rational, from its continued fraction."""
    p0, q0, p1, q1 = 1, 0, b.numerator // b.denominator, 1
    rest = b - p1
    best = abs(q1 * b - p1)
    while rest:
        rest = 1 / rest
        a = rest.numerator // rest.denominator
        rest -= a
        p0, q0, p1, q1 = p1, q1, a * p1 + p0, a * q1 + q0
        if q1 >= n:
            break
        best = abs(q1 * b - p1)
    return min(best, 1 - best) if best > Fraction(1, 2) else best


worst = None
for g in range(126, 185):
    b = Kstar / 2**g
    dist = least_distance(b, 2**53) - Fraction(2**53, 2**(PREC + 4))  # pi's error, times m
    margin = dist / Fraction(2**54, 2**g)
    if worst is None or margin < worst[1]:
        worst = (g, margin, dist)
    if margin <= 1:
        sys.exit("degrees.py: at g = %d a breakpoint lies within 2^54 units" % g)
g, margin, dist = worst
print("tiny path below 2^-%d: no breakpoint within 2^54 units; the nearest is 2^%.1f units "
      "away, at g = %d" % (T, math.log2(dist) + g, g))
