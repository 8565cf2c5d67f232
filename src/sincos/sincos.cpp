// Correctly rounded sine and cosine of a double, in any rounding mode.
//
// Most angles take the fast path: binary64 operations in the caller's mode,
// whose exact parts are exact by construction and whose Ziv rounding test
// (both ends of the error interval round alike) holds in every mode. Where
// it cannot decide, the accurate path: integer arithmetic on fixed-point
// fractions of kLimbs 64-bit limbs, which no rounding mode touches, whose
// one IEEE operation that rounds is the last, a + q, whose exact value is
// never a breakpoint of any mode. Tiny and small arguments take
// small-argument paths of their own. Bounds (bounds.txt, as bounds.h) and
// why the rounding tests are safe: ERROR-ANALYSIS.md in this directory.
#include "sincos.h"
#include "bounds.h"
#include "kernel.h"
#include "limbs.h"
#include "paths.h"

#include <cstring>

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

namespace mivolane_internal {

namespace {

// Pairs of doubles for sin z and cos z, each lane one IEEE operation in the
// caller's mode (SSE2, NEON, or two scalar operations): no fused operation,
// since the targets carry -ffp-contract=off.
#if defined(__GNUC__) || defined(__clang__)
typedef double V2 __attribute__((vector_size(16)));
typedef u64 U2 __attribute__((vector_size(16)));
MIVOLANE_INLINE bool Equal(V2 a, V2 b) {
#  if defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmpneq_pd(a, b)) == 0;
#  else
    return a[0] == b[0] && a[1] == b[1];
#  endif
}
MIVOLANE_INLINE V2 Flip(V2 a, U2 sign) { // negation, exact in every mode
    return (V2)((U2)a ^ sign);
}
MIVOLANE_INLINE V2 Swap(V2 a, U2 swap) { // the lanes exchanged where swap is all ones
    const V2 b = {a[1], a[0]};
    return (V2)((((U2)a ^ (U2)b) & swap) ^ (U2)a);
}
#else
struct V2 {
    double v[2];
    double operator[](int i) const { return v[i]; }
};
inline V2 operator+(V2 a, V2 b) { return {a.v[0] + b.v[0], a.v[1] + b.v[1]}; }
inline V2 operator-(V2 a, V2 b) { return {a.v[0] - b.v[0], a.v[1] - b.v[1]}; }
inline V2 operator*(V2 a, V2 b) { return {a.v[0] * b.v[0], a.v[1] * b.v[1]}; }
inline bool Equal(V2 a, V2 b) { return a.v[0] == b.v[0] && a.v[1] == b.v[1]; }
struct U2 {
    u64 v[2];
};
inline V2 Flip(V2 a, U2 sign) {
    for (int i = 0; i < 2; ++i)
        if (sign.v[i])
            a.v[i] = -a.v[i];
    return a;
}
inline V2 Swap(V2 a, U2 swap) { return swap.v[0] ? V2{{a.v[1], a.v[0]}} : a; }
#endif

// A node of the fast path (a = pi/2 or 1), lanes sin z, cos z: s = (S, C)
// with multiples of 2^-53 and rest (S, C) - s; a1 = (a C, -a S) and k2 =
// a^2/2 (S, C) as multiples of 2^-11 (12 bits, so that their products with
// 12-bit values are exact), a2 and k2r the nearest doubles to the rest.
struct FastNode {
    V2 s, rest, a1, a2, k2, k2r;
};

#include "tables.inc"

// ---- Tiny arguments, |x| < 2^-27 ----

// x != 0: sin x lies strictly between x and the midpoint below |x| (x^3/6 <
// |x| 2^-54), cos x strictly between 1 - 2^-54 and 1; each result is one
// operation whose exact value lies in the same open interval.
void TinyPath(double x, u64 ax, double *s, double *c) {
    *c = 1.0 - 0x1p-60;
    if (ax <= (u64(1) << 52)) {
        // |x| <= 2^-1022: |x| 2^-53 is at most half the spacing 2^-1074; at
        // 2^-1022 exactly it is the midpoint, which every mode rounds as the
        // exact sine (to nearest: the even neighbour 2^-1022).
        *s = x * 0x1.fffffffffffffp-1;
    } else {
        // Scaled so that x 2^-60 stays exact; the product by 2^-200 is exact
        // because the rounded difference is on x's own (normal) grid.
        const double X = x * 0x1p200;
        *s = (X - X * 0x1p-60) * 0x1p-200;
    }
}

// ---- Small arguments, 2^-27 <= |x| < 2^-6 ----

// 128-bit values: hi 2^64 + lo, modulo 2^128.
struct W {
    u64 hi, lo;
};

inline W Product(u64 a, u64 b) {
    W r;
    Mul64(a, b, r.hi, r.lo);
    return r;
}

inline u64 High(u64 a, u64 b) { // a b 2^-64, truncated
    u64 hi, lo;
    Mul64(a, b, hi, lo);
    (void)lo;
    return hi;
}

inline W Minus(W a, W b) { return {a.hi - b.hi - u64(a.lo < b.lo), a.lo - b.lo}; }

inline W Up(u64 v, int k) { return {v >> (64 - k), v << k}; } // v 2^k, 0 < k < 64

inline W Down(W a, int k) { return {a.hi >> k, (a.lo >> k) | (a.hi << (64 - k))}; } // 0 < k < 64

// The small arguments' Ziv rounding test, v within 2^errLog units of 2^-127 of
// the exact value y, which is never a breakpoint. With the leading bit 2^-p
// of v, t its 54 bits from there and tail the next 64 (truncated), the
// interval (v - E, v + E) holds no multiple of 2^-(p+53) (representable
// numbers and midpoints) if E 2^(p+53) 2^64 <= tail and tail + 1 + that
// <= 2^64; then y rounds as a + q does (see Round). scale: the value's
// exponent beyond 2^-127.
MIVOLANE_INLINE bool ZivRoundSmall(W v, int p, bool negative, double &out, int errLog, int scale) {
    const u64 hi = (v.hi << p) | (v.lo >> (64 - p)), lo = v.lo << p;
    const u64 tail = (hi << 54) | (lo >> 10), e = u64(1) << (p + errLog - 10);
    if (tail - e > ~(e << 1))
        return false;
    out = Assemble(hi >> 10, p - 1 + scale, negative);
    return true;
}

// X = x 2^(74 - e) (leading bit 2^126), u = x^2 on 2^-74 from X.hi; the
// sine within 2^sinLog units of X (1 - t), the cosine within 2^cosLog of
// 2^-127. tinyCos: x < 2^-27, whose cosine lies strictly inside (1 - 2^-54, 1).
MIVOLANE_INLINE bool
Small(Small128 X, u64 u, int e, bool negative, bool tinyCos, int sinLog, int cosLog, double *s, double *c) {
    const u64 M = X.hi;
    const u64 u2 = High(u, u); // 84
    const u64 u3 = High(u2, u); // 94
    const u64 u4 = High(u2, u2); // 104
    // t = u (1/3! - u/5!) + u^3 (1/7! - u/9!): 76
    const u64 t = High(u, kSmallSeries[0] - High(u, kSmallSeries[1])) +
                  (High(u3, kSmallSeries[2] - High(u, kSmallSeries[3])) >> 30);
    // v = u/2 - u^2 (1/4! - u/6!) - u^4/8!: 127
    const u64 w = High(u2, kSmallSeries[4] - High(u, kSmallSeries[5])); // 88
    const W v = Minus(Minus(Up(u, 52), Up(w, 39)), Up(High(u4, kSmallSeries[6]), 8));
    // X (1 - t): leading bit 2^126 or 2^125, worth 2^(e + 52) or 2^(e + 51).
    const W sinX = Minus({X.hi, X.lo}, Down(Product(M, t), 12));
    const W cosX = Minus({u64(1) << 63, 0}, v);
    double rs, rc = 1.0 - 0x1p-60;
    // cos x in (1/2, 1): leading bit 2^-1 unless the approximation has left that binade.
    if (!ZivRoundSmall(sinX, Clz(sinX.hi), negative, rs, sinLog, -e - 53) ||
        (!tinyCos && ((cosX.hi >> 62) != 1 || !ZivRoundSmall(cosX, 1, false, rc, cosLog, 0))))
        return false;
    *s = rs;
    *c = rc;
    return true;
}

// No reduction: sin x = x (1 - t) on x's own scale (so its precision is
// relative), cos x = 1 - v on 2^-127; u = x^2 and its powers on their own
// scales (k noted). Returns false where the rounding test cannot decide.
MIVOLANE_INLINE bool SmallPath(u64 m, int e, bool xNeg, double *s, double *c) {
    const u64 M = m << 10; // |x| = M 2^(e - 10), M in [2^62, 2^63)
    return Small({M, 0}, High(M, M) >> (-2 * e - 118), e, xNeg, false, kSmallSinErrLog, kSmallCosErrLog, s, c);
}

// ---- The fast path, 2^-6 <= |x| < infinity ----

// x = sign (n pi/2 + f pi/2) with |f| pi/2 = z in [0, pi/4]: which of sin z,
// cos z is each result, and its sign (sin z of the signed f flips with fNeg).
struct Signs {
    bool swap, sinNeg, cosNeg;
};

constexpr Signs Quadrant(unsigned n, bool fNeg, bool xNeg) {
    return {(n & 1) != 0, (((n & 1) == 0 && fNeg) != (n >= 2)) != xNeg, ((n & 1) != 0 && fNeg) != (n == 1 || n == 2)};
}

// The same rule as bits, indexed by the top three bits b of the turn (n0 =
// b >> 1, fNeg = b & 1, n = n0 + fNeg), x positive: bit 0 the sign of the
// result sin z becomes, bit 1 that of cos z, bit 2 whether they swap.
// Computed at compile time.
constexpr unsigned NearBits(unsigned b) {
    const Signs q = Quadrant(((b >> 1) + (b & 1)) & 3, (b & 1) != 0, false);
    return unsigned(q.swap ? q.cosNeg : q.sinNeg) | unsigned(q.swap ? q.sinNeg : q.cosNeg) << 1 | unsigned(q.swap) << 2;
}

// Per sign index k = 8 xNeg + b: the signs that sin z and cos z take, x's
// going to the one that becomes sin x, and whether they swap (a mask for
// Swap); computed at compile time.
struct alignas(16) SignPair {
    u64 v[2]; // the sign bit where negative
    u64 swap[2]; // all ones where sin z becomes cos x
};

constexpr u64 SignOf(unsigned k, int lane) {
    const unsigned qb = NearBits(k & 7);
    const bool xNeg = (k >> 3) != 0, swap = (qb >> 2) != 0;
    const bool neg = lane == 0 ? ((qb & 1) != 0) != (xNeg && !swap) : ((qb & 2) != 0) != (xNeg && swap);
    return u64(neg) << 63;
}

struct SignTable {
    SignPair p[16];
    constexpr SignTable() : p() {
        for (unsigned k = 0; k < 16; ++k)
            p[k] = {{SignOf(k, 0), SignOf(k, 1)}, {0 - u64(NearBits(k & 7) >> 2), 0 - u64(NearBits(k & 7) >> 2)}};
    }
};

constexpr SignTable kSigns;

// z = j pi/1024 + a r with a = pi/2 and r = |f| - j/512 in [0, 2^-9) on
// 2^-73 (reduced arguments, scale 0), or z = |x| = j/256 + a r with a = 1
// and r in [0, 2^-8) on 2^-72 (|x| < pi/4, scale 1):
//   sin z = S + a C r - a^2/2 S r^2 + C (sin d - d) + S (cos d - 1 + d^2/2),
//   cos z = C - a S r - a^2/2 C r^2 - S (sin d - d) + C (cos d - 1 + d^2/2),
// in lanes. r = r1 + r2 with r1 its top 12 bits, so that h, the node's
// leading part plus products of 12-bit values, is exact; t, the rest, is
// below 2^-19 and rounds in the caller's mode (ERROR-ANALYSIS.md). The Gappa
// scripts (proofs/fast-*.g) restate t's formula; the test sincos-fast-formula
// holds the two together.
struct FastTerms {
    V2 h, t;
    double r1, r2, rd; // r's parts: its top 12 bits, the rest, r truncated
};

template <int kScale> MIVOLANE_INLINE FastTerms FastTermsAt(const FastNode &q, const double *series, u64 r) {
    // r (below 2^64) as doubles, exactly: its top 52 bits, or its top 12, or
    // its low 52, each plus a power of two that is then taken away.
    const double p1 = kScale ? 0x1p-8 : 0x1p-9, p2 = kScale ? 0x1p-20 : 0x1p-21;
    const u64 top = r >> 12, unit = u64(1023 - 9 + kScale) << 52;
    const double rds = FromBits(unit | top) - p1; // r within 2^(-61 + kScale) below
    const double r1s = FromBits(unit | (top & ~((u64(1) << 40) - 1))) - p1;
    const double r2s = FromBits((u64(1023 - 21 + kScale) << 52) | (r & ((u64(1) << 52) - 1))) - p2;
    const V2 r1 = {r1s, r1s}, r2 = {r2s, r2s}, rd = {rds, rds};
    const V2 u1 = r1 * r1, u = rd * rd, uu = u * u;
    const V2 k3 = {series[0], series[0]}, k4 = {series[1], series[1]}, k5 = {series[2], series[2]},
             k6 = {series[3], series[3]}, k7 = {series[4], series[4]};
    const V2 rot = {q.s[1], -q.s[0]}; // (C, -S)
    const V2 h = (q.s + q.a1 * r1) - q.k2 * u1;
    // t's terms summed as a shallow tree, for latency: the k2 term as
    // (k2 r2)(r1 + rd), C (sin d - d) from d3 = (C, -S) rd u, and the
    // series' terms of d^4 and up (below 2^-35) added last, with as many
    // roundings of the large sums (three) as a left-to-right sum has.
    const V2 d3 = (rot * rd) * u;
    const V2 mid = ((q.rest - q.k2r * u) - (q.k2 * r2) * (r1 + rd)) + d3 * (k5 * u - k3);
    const V2 last = (q.s * uu) * (k4 - k6 * u) - (d3 * u) * (k7 * u);
    const V2 t = ((q.a1 * r2 + q.a2 * rd) + mid) + last;
    return {h, t, r1s, r2s, rds};
}

// Ziv's rounding test: the exact result (never a breakpoint) lies strictly
// within kFastErr of h + t less the rounding of t -+ kFastErr; rounding
// h + . in any mode is monotonic, so if both ends round alike, it does too.
// And t -+ that rounds to no more and no less than t, so h + t rounds alike
// as well: the result is h + t, one addition after t instead of two.
// sign: the sign bits that sin z and cos z take; sc: sin x, cos x.
template <int kScale>
MIVOLANE_INLINE bool FastPathAt(const FastNode &q, const double *series, u64 r, U2 sign, U2 swap, V2 &sc) {
    const FastTerms f = FastTermsAt<kScale>(q, series, r);
    const V2 sh = Flip(f.h, sign), st = Flip(f.t, sign), e = {kFastErr, kFastErr};
    const V2 lo = sh + (st - e), hi = sh + (st + e);
    if (!Equal(lo, hi))
        return false;
    sc = Swap(sh + st, swap);
    return true;
}

// The turn of |x| = m 2^e, x 2/pi = 4 m F modulo 4 (F the bits of 2/pi from
// index e - 1 on, a multiple of 4 dropped), from the two limbs of F that
// the window of x's exponent holds: within 2^-75 below the exact turn.
MIVOLANE_INLINE Turn ReduceFast(u64 m, int e) {
    static_assert(sizeof kWindow / sizeof kWindow[0] == 0x7ff - (1023 - 6), "a window per exponent from 2^-6 on");
    const u64 *t = kWindow[e + 1075 - (1023 - 6)];
    const W p0 = Product(m, t[0]);
    const W p1 = Product(m, t[1]);
    return {p0.lo + p1.hi, p1.lo};
}

// The reduced form: |f| pi/2 = j pi/1024 + d with j the node below (257
// nodes, 0 <= d < pi/1024), r = |f| - j/512 on 2^-73 (within 2^-72 below
// to 2^-73 above), and k = 8 xNeg + b, the index of the signs (b: see
// NearBits).
struct Near {
    unsigned j, k;
    u64 r;
};

MIVOLANE_INLINE Near Nearest(Turn t, bool xNeg) {
    // 4 t = n + f with the nearest integer n: |f| = g or 1 - g, g the bits
    // of t from the third on; for 1 - g, the bits of g inverted (2^-128
    // less, inside the reduction's error).
    const u64 mask = 0 - ((t.hi >> 61) & 1);
    Near v;
    v.j = unsigned((t.hi >> 53) ^ mask) & 0x1ff;
    v.r = ((t.hi << 11) | (t.lo >> 53)) ^ mask; // |f| - j/512 on 2^-73
    v.k = unsigned(xNeg) << 3 | unsigned(t.hi >> 61);
    return v;
}

MIVOLANE_INLINE bool FastPathReduced(const Near &n, V2 &sc) {
    U2 sign, swap;
    std::memcpy(&sign, kSigns.p[n.k].v, sizeof sign);
    std::memcpy(&swap, kSigns.p[n.k].swap, sizeof swap);
    return FastPathAt<0>(kReducedNode[n.j], kReducedSeries, n.r, sign, swap, sc);
}

// The bits of the double below pi/4: up to it, x needs no reduction.
const u64 kBelowQuarterPi = 0x3fe921fb54442d18u;

// The fast path for 2^-6 <= |x| < infinity (x's bits b, exponent field
// ef); false where its rounding test hands over.
MIVOLANE_INLINE bool FastPath(u64 b, int ef, V2 &sc) {
    const u64 m = (b & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    const int e = ef - 1075;
    if ((b & ~(u64(1) << 63)) <= kBelowQuarterPi) {
        // |x| = j/256 + r exactly, r on 2^-72: no reduction. The shift by e +
        // 72 >= 14 leaves no bit of b above m's low 52 bits, so r comes from
        // b itself, one step sooner than from m.
        const U2 sign = {b & (u64(1) << 63), 0}, none = {0, 0};
        return FastPathAt<1>(kDirectNode[m >> (-e - 8)], kDirectSeries, b << (e + 72), sign, none, sc);
    }
    return FastPathReduced(Nearest(ReduceFast(m, e), (b >> 63) != 0), sc);
}

// ---- The accurate path: fixed point on L limbs, L = 2, then 5 ----

// |x| = m 2^e with m < 2^53 and |x| >= 2^-27. x 2/pi = 4 m F modulo 4,
// with F the bits of 2/pi from index e - 1 on (a multiple of 4 dropped):
// the top two bits of frac(m F) are the quadrant n, the rest the fraction g.
template <int L> unsigned ReduceAccurate(u64 m, int e, Limbs<L> &g) {
    // F from bit e - 2 + 128 of the table (two zero limbs first): e >= -79.
    const int a = e + 126, j = a >> 6, s = a & 63;
    u64 p[L + 2];
    u64 carry = 0;
    for (int k = L; k >= 0; --k) {
        const u64 window = (kTwoOverPi[j + k] << s) | ((kTwoOverPi[j + k + 1] >> 1) >> (63 - s));
        u64 hi, lo;
        Mul64(m, window, hi, lo);
        p[k + 1] = lo + carry;
        carry = hi + u64(p[k + 1] < lo);
    }
    for (int i = 0; i < L; ++i)
        g.w[i] = (p[1 + i] << 2) | (p[2 + i] >> 62);
    return unsigned(p[1] >> 62);
}

// The accurate path's Ziv rounding test and the one rounding operation. v is
// within err units (strictly) of the exact magnitude, which is never a
// breakpoint. If v - err and v + err agree in their leading bit and the 53
// bits after it, no representable number and no midpoint lies strictly
// between them, so the exact value rounds as a + q does: a the truncation
// to 53 bits, q a quarter or three quarters of its ulp (below or above the
// midpoint).
template <int L> bool ZivRound(const Limbs<L> &v, u64 err, bool negative, double &out) {
    const Limbs<L> lo = Sub(v, Units<L>(err)), hi = Add(v, Units<L>(err));
    const int p = Leading(lo);
    if (p < 0 || p != Leading(hi) || p + 54 > 64 * L - 16)
        return false;
    const u64 t = Top54(lo, p);
    if (t != Top54(hi, p))
        return false;
    out = Assemble(t, p, negative);
    return true;
}

// Strict bounds of |approximation - exact| in units of 2^(-64 L) (bounds.txt).
template <int L> constexpr u64 kAccurateErr = L == 2 ? kAccurateErr128 : kAccurateErr320;

// sin and cos of (n + g) pi/2, negative: the sine negated. Returns false,
// leaving *s and *c alone, where the rounding test cannot decide; on 5
// limbs it always decides (the interval never holds a breakpoint, 2^-180
// margin; should that fail, the truncation of the approximation stands).
template <int L> MIVOLANE_INLINE bool EvaluateAccurateOn(unsigned n, Limbs<L> g, bool negative, double *s, double *c) {
    // The nearest integer quadrant, so that |f| <= 1/2.
    bool fNeg = false;
    if (g.w[0] >> 63) {
        n = (n + 1) & 3;
        g = Neg(g);
        fNeg = true;
    }
    // z = |f| pi/2 = i pi/256 + d, with i the node nearest to 128 |f|.
    const unsigned i = unsigned((g.w[0] + (u64(1) << 56)) >> 57);
    g.w[0] -= u64(i) << 57;
    bool dNeg = false;
    if (g.w[0] >> 63) {
        g = Neg(g);
        dNeg = true;
    }
    // |d| = 2 |f - i/128| pi/4 < pi/512; doubling is exact (the top bits are 0).
    for (int k = 0; k < L; ++k)
        g.w[k] = (g.w[k] << 1) | (k + 1 < L ? g.w[k + 1] >> 63 : 0);
    const Limbs<L> d = Mul(g, Load<L>(kPiOver4));
    const Limbs<L> d2 = Mul(d, d);

    // Series for |d| < 2^-7.3: the first term left out is below 2^-(64 L + 20).
    const int lastSin = L == 2 ? kLastSin128 : kLastSin320;
    Limbs<L> t = Load<L>(kInvFactorial[lastSin]);
    for (int k = lastSin - 2; k >= 3; k -= 2)
        t = Sub(Load<L>(kInvFactorial[k]), Mul(d2, t));
    const Limbs<L> sinD = Sub(d, Mul(d, Mul(d2, t))); // sin |d|
    t = Load<L>(kInvFactorial[lastSin + 1]);
    for (int k = lastSin - 1; k >= 2; k -= 2)
        t = Sub(Load<L>(kInvFactorial[k]), Mul(d2, t));
    const Limbs<L> versD = Mul(d2, t); // 1 - cos d

    // sin z = S (1 - V) +- (1 - C') sin|d|,
    // 1 - cos z = C' + V - C' V +- S sin|d|  (S, C' = sin, 1 - cos at the node).
    const Limbs<L> sn = Load<L>(kSinNode[i]), vers = Load<L>(kVersineNode[i]);
    const Limbs<L> a1 = Sub(sn, Mul(sn, versD));
    const Limbs<L> b1 = Sub(sinD, Mul(vers, sinD));
    const Limbs<L> sinZ = dNeg ? Sub(a1, b1) : Add(a1, b1);
    const Limbs<L> k0 = Sub(Add(vers, versD), Mul(vers, versD));
    const Limbs<L> ss = Mul(sn, sinD);
    const Limbs<L> cosZ = Neg(dNeg ? Sub(k0, ss) : Add(k0, ss));

    const Signs q = Quadrant(n, fNeg, negative);
    const Limbs<L> &sinX = q.swap ? cosZ : sinZ, &cosX = q.swap ? sinZ : cosZ;
    double rs = 0, rc = 0;
    if (L < kLimbs) {
        if (!ZivRound(sinX, kAccurateErr<L>, q.sinNeg, rs) || !ZivRound(cosX, kAccurateErr<L>, q.cosNeg, rc))
            return false;
    } else {
        if (!ZivRound(sinX, kAccurateErr<L>, q.sinNeg, rs))
            ZivRound(sinX, 0, q.sinNeg, rs);
        if (!ZivRound(cosX, kAccurateErr<L>, q.cosNeg, rc))
            ZivRound(cosX, 0, q.cosNeg, rc);
    }
    *s = rs;
    *c = rc;
    return true;
}

} // namespace

void EvaluateAccurate(unsigned n, const Fixed &fraction, bool negative, double *s, double *c) {
    if (!EvaluateAccurateOn<2>(n, {{fraction.w[0], fraction.w[1]}}, negative, s, c))
        EvaluateAccurateOn<kLimbs>(n, fraction, negative, s, c);
}

bool EvaluateSmall(Small128 X, u64 u, int e, bool negative, bool tinyCos, double *s, double *c) {
    return Small(X, u, e, negative, tinyCos, kDegreesSmallSinErrLog, kDegreesSmallCosErrLog, s, c);
}

bool EvaluateFast(Turn t, bool negative, double *s, double *c) {
    V2 sc;
    if (!FastPathReduced(Nearest(t, negative), sc))
        return false;
    *s = sc[0];
    *c = sc[1];
    return true;
}

SinCos EvaluateFastPair(Turn t, bool negative) {
    V2 sc;
    const double nan = FromBits(u64(0x7ff8) << 48);
    const SinCos none = {nan, nan};
    if (!FastPathReduced(Nearest(t, negative), sc))
        return none;
    const SinCos r = {sc[0], sc[1]};
    return r;
}

namespace {

// Everything the fast path leaves but the accurate path: NaN, infinities,
// zeros, tiny and small arguments; false where the small arguments' test
// hands over. Inlined into Rest, which stays out of line.
MIVOLANE_INLINE bool Apart(double x, double *s, double *c) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    const u64 ax = b & ~(u64(1) << 63);
    const int ef = int(ax >> 52);
    if (ef == 0x7ff) { // NaN or infinity: NaN
        *s = *c = x - x;
        return true;
    }
    if (ax == 0) {
        *s = x;
        *c = 1.0;
        return true;
    }
    if (ef < 1023 - 27) {
        TinyPath(x, ax, s, c);
        return true;
    }
    const u64 m = (ax & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    return ef < 1023 - 6 && SmallPath(m, ef - 1075, (b >> 63) != 0, s, c);
}

// The accurate path for finite |x| >= 2^-27 on L limbs (each width reduces x
// to its own), then on 5 where 2 cannot decide.
template <int L> bool AccurateOn(double x, double *s, double *c) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    const int ef = int((b >> 52) & 0x7ff);
    const u64 m = (b & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    Limbs<L> g;
    const unsigned n = ReduceAccurate<L>(m, ef - 1075, g);
    return EvaluateAccurateOn<L>(n, g, (b >> 63) != 0, s, c);
}

MIVOLANE_NOINLINE void AccuratePath(double x, double *s, double *c) {
    if (!AccurateOn<2>(x, s, c))
        AccurateOn<kLimbs>(x, s, c);
}

// Apart's arguments, and the accurate path where small arguments hand over.
MIVOLANE_NOINLINE void Rest(double x, double *s, double *c) {
    if (!Apart(x, s, c))
        AccuratePath(x, s, c);
}

// 2^-6 <= |x| < infinity: the fast path's range.
MIVOLANE_INLINE bool InFastRange(int ef) { return unsigned(ef - (1023 - 6)) < unsigned(0x7ff - (1023 - 6)); }

} // namespace

namespace {

// Every path but the fast one, out of line: the common path saves no
// registers and keeps its results in them.
MIVOLANE_NOINLINE SinCos Slow(double x, int ef) {
    double s, c;
    if (!InFastRange(ef))
        Rest(x, &s, &c);
    else
        AccuratePath(x, &s, &c);
    const SinCos r = {s, c};
    return r;
}

} // namespace

SinCos sincos_pair(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    const int ef = int((b >> 52) & 0x7ff);
    V2 sc;
    if (InFastRange(ef) && FastPath(b, ef, sc)) {
        const SinCos r = {sc[0], sc[1]};
        return r;
    }
    return Slow(x, ef);
}

void sincos(double x, double *s, double *c) {
    const SinCos r = sincos_pair(x);
    *s = r[0];
    *c = r[1];
}

bool sincos_before_accurate(double x, double *s, double *c) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    const int ef = int((b >> 52) & 0x7ff);
    if (!InFastRange(ef))
        return Apart(x, s, c);
    V2 sc;
    if (!FastPath(b, ef, sc))
        return false;
    *s = sc[0];
    *c = sc[1];
    return true;
}

void sincos_fast_terms(bool direct, unsigned j, u64 r, double out[7]) {
    const FastTerms f =
        direct ? FastTermsAt<1>(kDirectNode[j], kDirectSeries, r) : FastTermsAt<0>(kReducedNode[j], kReducedSeries, r);
    const double terms[7] = {f.r1, f.r2, f.rd, f.h[0], f.h[1], f.t[0], f.t[1]};
    std::memcpy(out, terms, sizeof terms);
}

bool sincos_accurate128(double x, double *s, double *c) { return AccurateOn<2>(x, s, c); }
void sincos_accurate320(double x, double *s, double *c) { AccurateOn<kLimbs>(x, s, c); }

} // namespace mivolane_internal
