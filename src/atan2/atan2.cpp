// Correctly rounded atan2 of two doubles, in radians and in degrees, in any
// rounding mode.
//
// With z = min(|y|, |x|)/max(|y|, |x|) in (0, 1], the angle is an offset (0,
// pi/2 or pi) plus or minus atan z, with y's sign. atan z is computed in
// fixed point on L 64-bit limbs (limbs.h), integer arithmetic that no
// rounding mode touches, from the exact mantissas of y and x:
//   - atan z = atan(i/256) + atan d with d = (256 Y - i X')/(256 X' + i Y)
//     exactly (Y/X' = z), |d| <= 2^-9, where i = round(256 z) >= 1;
//   - the small-argument path, i = 0 (z < 2^-9): atan z = z (1 - Q(z^2)) on
//     z's own scale, so that its precision is relative however small z is.
// First the double path (the same in binary64 operations, below); where its
// rounding test cannot decide, the fast path on L = 2 limbs, then the
// accurate path on L = 5. The one IEEE operation that rounds the result
// is the last (Assemble, or one product for subnormal results), whose exact
// value lies strictly between the same breakpoints as the angle. Bounds:
// ERROR-ANALYSIS.md in this directory.
#include "atan2.h"
#include "bounds.h"
#include "kernel.h"
#include "limbs.h"
#include "paths.h"

#include <cstring>

namespace mivolane_internal {

namespace {

// A constant of the double path: a leading part, a multiple of a fixed power
// of two, and the nearest double to the rest.
struct DoubleNode {
    double h, l;
};

#include "tables.inc"

const u64 kSignBit = u64(1) << 63;
const u64 kMantissa = (u64(1) << 52) - 1;
const u64 kInfinity = u64(0x7ff) << 52;

inline u64 BitsOf(double d) {
    u64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A finite nonzero magnitude as m 2^e, m in [2^52, 2^53).
struct Mag {
    u64 m;
    int e;
};

inline Mag Normalize(u64 a) {
    const int ef = int(a >> 52);
    const u64 f = a & kMantissa;
    if (ef)
        return {f | (u64(1) << 52), ef - 1075};
    const int z = Clz(f) - 11;
    return {f << z, -1074 - z};
}

template <int L> Limbs<L> Shr(const Limbs<L> &v, int n) { // v 2^-n, truncated
    Limbs<L> r = {};
    if (n >= 64 * L)
        return r;
    const int q = n >> 6, b = n & 63;
    for (int i = L - 1; i >= q; --i) {
        u64 w = v.w[i - q] >> b;
        if (b && i - q >= 1)
            w |= v.w[i - q - 1] << (64 - b);
        r.w[i] = w;
    }
    return r;
}

template <int L> Limbs<L> Times4(const Limbs<L> &v) { // v < 1/4
    Limbs<L> r;
    for (int i = 0; i < L; ++i)
        r.w[i] = (v.w[i] << 2) | (i + 1 < L ? v.w[i + 1] >> 62 : 0);
    return r;
}

template <int L> Limbs<L> Top(u64 hi, u64 lo) { // hi 2^-64 + lo 2^-128
    Limbs<L> r = {};
    r.w[0] = hi;
    r.w[1] = lo;
    return r;
}

// a/b for b in [1/2, 1) and 0 <= a < b, within a/b 2^-98 + 19 units for L =
// 2 and 38 units for L = 5 (ERROR-ANALYSIS.md). r0, an underestimate of
// 1/(4b) within 2^-51, comes from one IEEE division of b's top 53 bits;
// then q = 4 a r0, and each correction adds 4 r0 (a - b q), which gains 49
// bits.
template <int L> Limbs<L> Divide(const Limbs<L> &a, const Limbs<L> &b) {
    const double bd = FromBits((u64(1022) << 52) | ((b.w[0] >> 11) & kMantissa));
    const u64 rb = BitsOf(0.25 / bd); // in [1/4, 1/2] in every mode
    const int ef = int(rb >> 52);
    const Limbs<L> r0 = Top<L>((((rb & kMantissa) | (u64(1) << 52)) << (ef - 1011)) - (u64(1) << 12), 0);
    Limbs<L> q = Times4(Mul(a, r0));
    for (int k = 0; k < (L == 2 ? kDivideSteps128 : kDivideSteps320); ++k) {
        const Limbs<L> rest = Sub(a, Mul(b, q)); // |rest| < 2^-48: its top bit is its sign
        if (rest.w[0] >> 63)
            q = Sub(q, Times4(Mul(Neg(rest), r0)));
        else
            q = Add(q, Times4(Mul(rest, r0)));
    }
    return q;
}

// d - d Q(w) = atan d for w = d^2 <= 2^-17.99, Q(w) = w/3 - w^2/5 + ... to
// the term in w^n; what is left out is below 2^-139 (L = 2) or 2^-330 (L = 5).
static_assert(kSeriesLast128 <= 20 && kSeriesLast320 <= 20, "kInvOdd holds 1/3 .. 1/41");
template <int L> Limbs<L> Series(const Limbs<L> &d, const Limbs<L> &w) {
    const int n = L == 2 ? kSeriesLast128 : kSeriesLast320;
    Limbs<L> t = Load<L>(kInvOdd[n - 1]);
    for (int j = n - 1; j >= 1; --j)
        t = Sub(Load<L>(kInvOdd[j - 1]), Mul(w, t));
    return Sub(d, Mul(d, Mul(w, t)));
}

// The value of a test that has decided lies strictly between t 2^(v - 53)
// and (t + 1) 2^(v - 53), t in [2^53, 2^54): its rounding in the current
// mode, one IEEE operation. Normal results: Assemble, at 2^512 times their
// value below 2^-968 (then scaled back exactly). Subnormal ones: u 2^-1075
// <= t 2^(v - 53) for u = floor(t 2^(v + 1022)), so the value lies strictly
// between u 2^-1075 and (u + 1) 2^-1075, as does (u + 1) 2^-1075 (1 - 2^-53),
// one product.
inline double Finish(u64 t, int v, bool negative) {
    if (v >= -968)
        return Assemble(t, -v - 1, negative);
    if (v >= -1022)
        return Assemble(t, -v - 1 - 512, negative) * FromBits(u64(1023 - 512) << 52);
    const int sh = -1022 - v;
    const u64 u = (sh >= 64 ? 0 : t >> sh) + 1;
    const int z = Clz(u);
    const u64 Z = (u64(610 - z) << 52) + ((u << z) >> 11); // u 2^-475, exactly
    return FromBits(Z | (u64(negative) << 63)) * 0x1.fffffffffffffp-601;
}

// Ziv's rounding test for v 2^S within err units (strictly) of the exact
// value, which is never a breakpoint: if v - err and v + err agree in their
// leading bit and the 53 bits after it, no representable number and no
// midpoint lies between them, and the value rounds as Finish says.
template <int L> bool Round(const Limbs<L> &v, u64 err, int S, bool negative, double &out) {
    const Limbs<L> lo = Sub(v, Units<L>(err)), hi = Add(v, Units<L>(err));
    const int p = Leading(lo);
    if (p < 0 || p != Leading(hi) || p + 54 > 64 * L)
        return false;
    const u64 t = Top54(lo, p);
    if (t != Top54(hi, p))
        return false;
    out = Finish(t, S - p - 1, negative);
    return true;
}

// Strict bounds of the error in units of the last limb (bounds.txt): the
// small-argument path's atan z 2^e (on z's scale), and the node path's angle
// on its scale 2^kScale (ERROR-ANALYSIS.md).
template <int L> constexpr u64 kSmallErr = u64(1) << (L == 2 ? kSmallErrLog128 : kSmallErrLog320);
template <int L> constexpr u64 kNodeErr = u64(1) << (L == 2 ? kNodeErrLog128 : kNodeErrLog320);

// The scales of the fixed-point angle: radians below 4, degrees below 256.
const int kScaleRad = 2, kScaleDeg = 8;

// The reduced problem: z = Y/(X 2^k) with Y, X in [2^52, 2^53), k >= 0, z
// <= 1; the angle is sign (offset + (minus ? -1 : 1) atan z).
struct Reduced {
    u64 Y, X;
    int k;
    unsigned i; // round(256 z), within 1/2 + 2^-40
    unsigned offset; // 0, 1 or 2 quarter turns
    bool minus, negative;
};

// atan z 2^e = m, m in (1/2 - 2^-19, 1), for the small-argument path.
template <int L> Limbs<L> Small(const Reduced &r, int &e) {
    // z = q 2^-e with q = Y/X or Y/(2X) in [1/2, 1).
    const bool two = r.Y >= r.X;
    e = r.k - int(two);
    const Limbs<L> q = Divide(Top<L>(r.Y << (two ? 10 : 11), 0), Top<L>(r.X << 11, 0));
    const long long shift = 2LL * e; // z^2 = q^2 2^-2e
    const Limbs<L> w = Shr(Mul(q, q), shift > 64LL * L ? 64 * L : int(shift));
    return Series(q, w);
}

// atan d, |d| <= 2^-9 (1 + 2^-40), d = (256 Y - i X 2^k)/(256 X 2^k + i Y)
// taken exactly: numerator and denominator are integers below 2^71, which
// one shift puts on the fraction's scale together.
template <int L> Limbs<L> Remainder(const Reduced &r, bool &dNeg) {
    const u64 Xk = r.X << r.k; // k <= 9 here
    u64 ph, pl;
    Mul64(Xk, r.i, ph, pl);
    const u64 a = r.Y << 8, iy = u64(r.i) * r.Y;
    dNeg = ph != 0 || pl > a;
    u64 nh = dNeg ? ph - u64(pl < a) : 0, nl = dNeg ? pl - a : a - pl;
    u64 dl = (Xk << 8) + iy, dh = (Xk >> 56) + u64(dl < iy);
    const int s = dh ? Clz(dh) : 64 + Clz(dl);
    if (s >= 64) {
        dh = dl << (s - 64);
        dl = 0;
        nh = nl << (s - 64);
        nl = 0;
    } else if (s > 0) {
        dh = (dh << s) | (dl >> (64 - s));
        dl <<= s;
        nh = (nh << s) | (nl >> (64 - s));
        nl <<= s;
    }
    const Limbs<L> d = Divide(Top<L>(nh, nl), Top<L>(dh, dl));
    return Series(d, Mul(d, d));
}

// The angle on L limbs; false where Ziv's test hands over (never on 5 limbs).
template <int L> bool Evaluate(const Reduced &r, bool degrees, double &out) {
    const int scale = degrees ? kScaleDeg : kScaleRad;
    Limbs<L> a; // |atan z| on the scale 2^scale
    if (degrees && r.offset && r.k > 62) {
        // 90 or 180, exact breakpoints, -+ atan z 180/pi < 2^-52 (z <
        // 2^-61): the angle lies strictly between the offset and its
        // neighbour on the 54-bit grid, as does the offset -+ one unit.
        Limbs<L> v = {};
        v.w[0] = u64(r.offset == 1 ? 90 : 180) << (64 - kScaleDeg);
        v = r.minus ? Sub(v, Units<L>(1)) : Add(v, Units<L>(1));
        Round(v, 0, kScaleDeg, r.negative, out);
        return true;
    }
    if (r.i == 0) {
        int e;
        Limbs<L> m = Small<L>(r, e);
        if (degrees)
            m = Mul(m, Load<L>(kDegree)); // atan z 180/pi 2^(e - 6)
        const int S = degrees ? 6 - e : -e;
        if (r.offset == 0) {
            if (Round(m, kSmallErr<L>, S, r.negative, out))
                return true;
            if (L == 2)
                return false;
            // Only where z is itself a breakpoint and z^2 < 2^-300 (e > 150)
            // can the test fail here: atan z lies just below z
            // (ERROR-ANALYSIS.md).
            if (!degrees && e > 150) {
                // The breakpoint is hi cut to its 54 bits; one unit below it.
                Limbs<L> g = Add(m, Units<L>(kSmallErr<L>));
                for (int b = Leading(g) + 54; b < 64 * L; ++b)
                    g.w[b >> 6] &= ~(u64(1) << (63 - (b & 63)));
                if (Round(Sub(g, Units<L>(1)), 0, S, r.negative, out))
                    return true;
            }
            Round(m, 0, S, r.negative, out); // the truncation stands
            return true;
        }
        a = Shr(m, scale - S);
    } else {
        bool dNeg;
        Limbs<L> t = Remainder<L>(r, dNeg);
        if (degrees)
            t = Mul(t, Load<L>(kDegree)); // atan d 180/pi 2^-6
        t = Shr(t, degrees ? kScaleDeg - 6 : kScaleRad);
        const Limbs<L> node = Load<L>(degrees ? kAtanNodeDeg[r.i] : kAtanNode[r.i]);
        a = dNeg ? Sub(node, t) : Add(node, t);
    }
    Limbs<L> v = a;
    if (r.offset) {
        Limbs<L> off = {};
        if (degrees)
            off.w[0] = u64(r.offset == 1 ? 90 : 180) << (64 - kScaleDeg);
        else
            off = Load<L>(r.offset == 1 ? kHalfPi : kPi);
        v = r.minus ? Sub(off, a) : Add(off, a);
    }
    if (Round(v, kNodeErr<L>, scale, r.negative, out))
        return true;
    if (L == 2)
        return false;
    Round(v, 0, scale, r.negative, out); // the truncation stands
    return true;
}

// y and x finite and nonzero.
inline Reduced Reduce(u64 by, u64 bx) {
    const u64 ay = by & ~kSignBit, ax = bx & ~kSignBit;
    const bool swap = ay > ax, xNeg = (bx >> 63) != 0;
    const Mag n = Normalize(swap ? ax : ay), d = Normalize(swap ? ay : ax);
    Reduced r;
    r.Y = n.m;
    r.X = d.m;
    r.k = d.e - n.e;
    r.offset = swap ? 1 : xNeg ? 2 : 0;
    r.minus = swap != xNeg;
    r.negative = (by >> 63) != 0;
    // 256 z from the mantissas in [1, 2), by a quotient in the caller's mode.
    r.i = 0;
    if (r.k <= 9) {
        const double yd = FromBits((u64(1023) << 52) | (r.Y & kMantissa));
        const double xd = FromBits((u64(1023) << 52) | (r.X & kMantissa));
        // Any i within 1/2 + 2^-40 of 256 z serves: no exact rounding is asked for.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        r.i = unsigned(int(yd / xd * FromBits(u64(1023 + 8 - r.k) << 52) + 0.5));
    }
    return r;
}

// ---- The double path: binary64 operations in the caller's mode ----
//
// The angle is h + t: h, the sum of the leading parts, each a multiple of a
// fixed power of two (2^-51 in radians, 2^-45 in degrees), exact by
// construction; t, the rest, below 2^-18, rounded in the caller's mode. No
// error-free transformation (those hold to nearest only): what must be exact
// is exact by its bits, the quotient's residual is integer arithmetic.
// Ziv's test rounds h + (t - err) and h + (t + err); where they agree, the
// angle (never a breakpoint) rounds alike in the current mode, otherwise the
// fixed-point paths decide. Bounds: bounds.txt, proofs/double-*.g.

// v's top 53 bits times 2^s, exactly, for v != 0 (normal results).
MIVOLANE_INLINE double Top53(u64 v, int s) {
    const int z = Clz(v);
    return FromBits((u64(1023 + 63 - z + s) << 52) | (((v << z) >> 11) & kMantissa));
}

// x truncated toward zero to a multiple of 2^-g, by its bits.
MIVOLANE_INLINE double Cut(double x, int g) {
    const u64 b = BitsOf(x);
    const int n = 1075 - g - int((b >> 52) & 0x7ff); // the bits of x below 2^-g
    if (n <= 0)
        return x;
    return n > 52 ? 0.0 : FromBits(b & ~((u64(1) << n) - 1));
}

// n/D for 0 < n < 2^63 and D = dh 2^64 + dl in [2^52, 2^72), n/D below 2:
// q0 + q1 within 2^-99 n/D, |q1| < 2^-49 q0. q0 = n' r, r = 1/D', with n'
// and D' n and D truncated to 53 bits; the residual n - q0 D is exact integer
// arithmetic (below 2^76 times q0's unit), then q1 = residual' r.
struct Quotient {
    double q0, q1;
};

MIVOLANE_INLINE Quotient DoubleDivide(u64 n, u64 dh, u64 dl) {
    const int s = dh ? Clz(dh) : 64 + Clz(dl); // D's leading bit is 2^(127 - s)
    const u64 top = s >= 64 ? dl << (s - 64) : (dh << s) | (dl >> (64 - s));
    const double r = 1.0 / Top53(top, 64 - s);
    const double q0 = Top53(n, 0) * r;
    const u64 b = BitsOf(q0);
    const u64 m = (b & kMantissa) | (u64(1) << 52);
    const int f = 1075 - int(b >> 52); // q0 = m 2^-f, f in [51, 126]
    u64 nh = f >= 64 ? n << (f - 64) : n >> (64 - f), nl = f >= 64 ? 0 : n << f;
    u64 ph, pl;
    Mul64(m, dl, ph, pl);
    ph += m * dh;
    u64 rh = nh - ph - u64(nl < pl), rl = nl - pl; // n 2^f - m D, modulo 2^128
    const bool negative = (rh >> 63) != 0;
    if (negative) {
        rh = ~rh + u64(rl == 0);
        rl = 0 - rl;
    }
    double rd = 0;
    if (rh) {
        const int z = Clz(rh);
        rd = Top53(z ? (rh << z) | (rl >> (64 - z)) : rh, 64 - z - f);
    } else if (rl) {
        rd = Top53(rl, -f);
    }
    return {q0, (negative ? -rd : rd) * r};
}

// The same for n < 2^53 and D < 2^54, both exact as doubles: the residual
// n 2^f - m D is below 2^57 in magnitude, exact modulo 2^64.
MIVOLANE_INLINE Quotient DoubleDivide53(u64 n, u64 D) {
    const double r = 1.0 / Top53(D, 0);
    const double q0 = Top53(n, 0) * r;
    const u64 b = BitsOf(q0);
    const int f = 1075 - int(b >> 52); // q0 = m 2^-f, f in [51, 54]
    const u64 rho = (n << f) - ((b & kMantissa) | (u64(1) << 52)) * D;
    const u64 sign = rho & kSignBit, mag = ((rho ^ (0 - (sign >> 63))) + (sign >> 63)) | 1;
    const int z = Clz(mag);
    const double rd = FromBits(sign | (u64(1023 + 63 - z - f) << 52) | (((mag << z) >> 11) & kMantissa));
    return {q0, rd * r};
}

// Degrees: 180/pi = kDoubleDegree.h + .l (its leading 26 bits, a multiple of
// 2^-20, and a rest) and kDoubleDegreeNear, its nearest double.

// atan d - d = d u (-1/3 + u/5 - u^2/7 + u^3/9) for u = d^2 <= 2^-17.99.
MIVOLANE_INLINE double SeriesRest(double d, double u) {
    return (d * u) * (((kDoubleOdd[3] * u - kDoubleOdd[2]) * u + kDoubleOdd[1]) * u - kDoubleOdd[0]);
}

// Ziv's test on h + t within err of the exact value (less the rounding of
// t -+ err): the result in the current mode, or false.
MIVOLANE_INLINE bool DoubleRound(double h, double t, double err, double &out) {
    const double lo = h + (t - err), hi = h + (t + err);
    if (lo != hi)
        return false;
    out = lo;
    return true;
}

// The angle base + node + atan d, every part with its sign already: base
// 0, +-pi/2, +-pi (+-90, +-180), node +-atan(i/256) (times 180/pi), d = d0
// + d1, |d| <= 2^-9 (1 + 2^-39).
// Terms, for the test that holds proofs/double-*.g to this code: where not
// null, the path's inputs and its h and t (paths.h).
template <bool kDeg>
MIVOLANE_INLINE bool
DoubleNodeAngle(DoubleNode base, DoubleNode node, double d0, double d1, double &out, double *terms = nullptr) {
    const double u = d0 * d0, p = SeriesRest(d0, u), v = d1 - d1 * u; // v: d1 atan'(d0)
    double h, t;
    if (!kDeg) {
        const double c = Cut(d0, 51);
        h = (base.h + node.h) + c;
        t = ((base.l + node.l) + ((d0 - c) + v)) + p;
    } else {
        // c 16 bits, kDoubleDegree.h 26: their product is a multiple of 2^-45, as h is.
        const double c = Cut(d0, 25);
        h = (base.h + node.h) + c * kDoubleDegree.h;
        t = (node.l + ((d0 - c) * kDoubleDegree.h + (d0 * kDoubleDegree.l + v * kDoubleDegreeNear))) +
            p * kDoubleDegreeNear;
    }
    if (terms) {
        const double in[8] = {base.h, base.l, node.h, node.l, d0, d1, h, t};
        for (int k = 0; k < 8; ++k)
            terms[k] = in[k];
    }
    return DoubleRound(h, t, kDeg ? kDoubleNodeErrDeg : kDoubleNodeErrRad, out);
}

// The small-argument path, offset 0: atan z with z = q 2^-k, q = Y/X = q0 +
// q1 in (1/2, 2), on q's scale (relative precision; 1/X is y's to wait for),
// then scaled back exactly (normal results only: k <= 1020).
template <bool kDeg> MIVOLANE_INLINE bool DoubleSmall(const Reduced &r, double &out, double *terms) {
    if (r.k > 1020)
        return false;
    Quotient q = DoubleDivide53(r.Y, r.X);
    if (r.negative) {
        q.q0 = -q.q0;
        q.q1 = -q.q1;
    }
    // w = z^2; below 2^-1022 it is left out (its term is below 2^-1022 q).
    const double sh = r.k <= 511 ? FromBits(u64(1023 - 2 * r.k) << 52) : 0.0; // 2^-2k
    const double w = (q.q0 * q.q0) * sh, p = SeriesRest(q.q0, w), v = q.q1 - q.q1 * w;
    double h = q.q0, t = v + p;
    if (kDeg) {
        // c 27 bits, kDoubleDegree.h 26: their product is exact.
        const double c = Cut(q.q0, 26);
        h = c * kDoubleDegree.h;
        t = ((q.q0 - c) * kDoubleDegree.h + (q.q0 * kDoubleDegree.l + v * kDoubleDegreeNear)) + p * kDoubleDegreeNear;
    }
    if (terms) {
        const double in[8] = {0, 0, 0, sh, q.q0, q.q1, h, t};
        for (int k = 0; k < 8; ++k)
            terms[k] = in[k];
    }
    double a;
    if (!DoubleRound(h, t, kDeg ? kDoubleSmallErrDeg : kDoubleSmallErrRad, a))
        return false;
    out = a * FromBits(u64(1023 - r.k) << 52);
    return true;
}

// The double path for finite nonzero y and x; false where it hands over.
template <bool kDeg> MIVOLANE_INLINE bool DoublePath(const Reduced &r, double &out, double *terms = nullptr) {
    // Signs: the base takes y's, the node's and d's flip with minus and d's own.
    const bool nodeNeg = r.negative != r.minus;
    DoubleNode base = {0, 0};
    if (r.offset) {
        if (kDeg)
            base.h = r.offset == 1 ? 90.0 : 180.0;
        else
            base = r.offset == 1 ? kDoubleHalfPi : DoubleNode{2 * kDoubleHalfPi.h, 2 * kDoubleHalfPi.l};
        if (r.negative) {
            base.h = -base.h;
            base.l = -base.l;
        }
    }
    if (r.i == 0) {
        if (!r.offset)
            return DoubleSmall<kDeg>(r, out, terms);
        if (kDeg && r.k > 62) {
            // 90 or 180 -+ atan z 180/pi < 2^-55: strictly between the same
            // breakpoints as the base -+ 2^-100, one operation.
            out = base.h + (nodeNeg ? -0x1p-100 : 0x1p-100);
            return true;
        }
        // d = z = Y/X 2^-k; below 2^-199 it is left out.
        Quotient q = {0, 0};
        if (r.k <= 200) {
            q = DoubleDivide53(r.Y, r.X);
            const double scale = FromBits(u64(1023 - r.k) << 52);
            q.q0 *= scale;
            q.q1 *= scale;
        }
        if (nodeNeg) {
            q.q0 = -q.q0;
            q.q1 = -q.q1;
        }
        return DoubleNodeAngle<kDeg>(base, DoubleNode{0, 0}, q.q0, q.q1, out, terms);
    }
    // d = (256 Y - i X 2^k)/(256 X 2^k + i Y), numerator and denominator
    // exact integers (k <= 9).
    const u64 Xk = r.X << r.k;
    u64 ph, pl;
    Mul64(Xk, r.i, ph, pl);
    const u64 a = r.Y << 8, iy = u64(r.i) * r.Y;
    const bool dNeg = ph != 0 || pl > a;
    const u64 n = dNeg ? pl - a : a - pl; // below 2^62
    const u64 dl = (Xk << 8) + iy, dh = (Xk >> 56) + u64(dl < iy);
    DoubleNode node = kDeg ? kDoubleNodeDeg[r.i] : kDoubleNode[r.i];
    if (nodeNeg) {
        node.h = -node.h;
        node.l = -node.l;
    }
    Quotient q = {0, 0};
    if (n)
        q = DoubleDivide(n, dh, dl);
    if (nodeNeg != dNeg) {
        q.q0 = -q.q0;
        q.q1 = -q.q1;
    }
    return DoubleNodeAngle<kDeg>(base, node, q.q0, q.q1, out, terms);
}

// The angle of the special cases (zeros, infinities): offset quarter turns,
// plus or minus an eighth of a turn, with y's sign; in radians, from the
// tables on L limbs (false where the test hands over).
template <int L> bool Special(unsigned offset, bool minus, bool eighth, bool negative, double &out) {
    Limbs<L> v = {};
    if (eighth)
        v = Load<L>(kAtanNode[256]);
    if (offset) {
        const Limbs<L> off = Load<L>(offset == 1 ? kHalfPi : kPi);
        v = minus ? Sub(off, v) : Add(off, v);
    }
    if (Round(v, 2, kScaleRad, negative, out))
        return true;
    if (L == 2)
        return false;
    Round(v, 0, kScaleRad, negative, out);
    return true;
}

MIVOLANE_NOINLINE double Special(unsigned offset, bool minus, bool eighth, bool negative, bool degrees) {
    if (degrees) {
        const double q = double(int(offset * 90) + (eighth ? (minus ? -45 : 45) : 0));
        return negative ? -q : q;
    }
    double out = 0;
    if (!Special<2>(offset, minus, eighth, negative, out))
        Special<kLimbs>(offset, minus, eighth, negative, out);
    return out;
}

template <bool degrees> double Angle(double y, double x) {
    const u64 by = BitsOf(y), bx = BitsOf(x);
    const u64 ay = by & ~kSignBit, ax = bx & ~kSignBit;
    const bool yNeg = (by >> 63) != 0, xNeg = (bx >> 63) != 0;
    if (ay > kInfinity || ax > kInfinity)
        return x + y; // NaN
    if (ay == 0 || ax == 0 || ay == kInfinity || ax == kInfinity) {
        if (ay == 0 && ax == 0) // +-0 or +-pi by x's sign
            return xNeg ? Special(2, false, false, yNeg, degrees) : y;
        if (ay == 0 || (ax == kInfinity && ay != kInfinity)) // on the x axis
            return xNeg ? Special(2, false, false, yNeg, degrees) : (yNeg ? -0.0 : 0.0);
        if (ax == 0 || ay != ax) // on the y axis
            return Special(1, false, false, yNeg, degrees);
        return Special(xNeg ? 2 : 0, xNeg, true, yNeg, degrees); // both infinite
    }
    if (degrees && ay == ax) // 45 or 135 degrees, exactly
        return Special(xNeg ? 2 : 0, xNeg, true, yNeg, true);
    const Reduced r = Reduce(by, bx);
    double out;
    if (DoublePath<degrees>(r, out))
        return out;
    if (!Evaluate<2>(r, degrees, out))
        Evaluate<kLimbs>(r, degrees, out);
    return out;
}

} // namespace

double atan2(double y, double x) { return Angle<false>(y, x); }
double atan2_deg(double y, double x) { return Angle<true>(y, x); }

void atan2_double_constants(double c[7]) {
    const double in[7] = {kDoubleDegree.h,
                          kDoubleDegree.l,
                          kDoubleDegreeNear,
                          kDoubleOdd[0],
                          kDoubleOdd[1],
                          kDoubleOdd[2],
                          kDoubleOdd[3]};
    for (int k = 0; k < 7; ++k)
        c[k] = in[k];
}

int atan2_double_terms(double y, double x, bool degrees, double terms[8]) {
    const Reduced r = Reduce(BitsOf(y), BitsOf(x));
    if (degrees && r.i == 0 && r.offset && r.k > 62)
        return -1; // no sum: the offset -+ 2^-100
    double v;
    if (degrees)
        DoublePath<true>(r, v, terms);
    else
        DoublePath<false>(r, v, terms);
    return r.i == 0 && !r.offset ? 1 : 0;
}

bool atan2_double(double y, double x, bool degrees, double *out) {
    const Reduced r = Reduce(BitsOf(y), BitsOf(x));
    double v;
    if (!(degrees ? DoublePath<true>(r, v) : DoublePath<false>(r, v)))
        return false;
    *out = v;
    return true;
}

bool atan2_fast(double y, double x, bool degrees, double *out) {
    double v;
    if (!Evaluate<2>(Reduce(BitsOf(y), BitsOf(x)), degrees, v))
        return false;
    *out = v;
    return true;
}

double atan2_accurate(double y, double x, bool degrees) {
    double v;
    Evaluate<kLimbs>(Reduce(BitsOf(y), BitsOf(x)), degrees, v);
    return v;
}

} // namespace mivolane_internal
