// Sine and cosine of pi d/180 for a double d, taken exactly: d is reduced
// modulo 360 in integer arithmetic, so no rounded product d (pi/180) is
// ever formed. The turn d/360 then goes to the radian function's double and
// accurate paths (kernel.h). Bounds, sign rules and why each path rounds
// correctly: ERROR-ANALYSIS.md in this directory.
#include "bounds.h"
#include "kernel.h"
#include "limbs.h"
#include "sincos.h"

namespace mivolane_internal {

namespace {

#include "degrees.inc"

const u64 kSignBit = u64(1) << 63;

inline u64 BitsOf(double d) {
    u64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// x mod 45 for x < 2^60, without division: with c = ceil(2^66/45) = (2^66
// + 26)/45, x c/2^66 exceeds x/45 by less than 2^60 26/(45 2^66) < 1/45,
// and the fraction of x/45 is at most 44/45, so floor(x c/2^66) = floor(x/45).
inline u64 Mod45(u64 x) {
    const u64 c = 0x16c16c16c16c16c2u; // ceil(2^66/45)
    u64 hi, lo;
    Mul64(x, c, hi, lo);
    (void)lo;
    return x - 45 * (hi >> 2);
}

// 2^i mod 45 for i = 0 .. 11 (2^12 = 91 45 + 1).
struct PowersMod45 {
    u64 p[12];
    constexpr PowersMod45() : p() {
        u64 v = 1;
        for (int i = 0; i < 12; ++i, v = 2 * v % 45)
            p[i] = v;
    }
};
constexpr PowersMod45 kPow2Mod45;

// t mod 12 for 0 <= t < 1100, by a product: floor(t/12) = (t 2731) >> 15 there.
constexpr int Mod12(int t) { return t - 12 * ((t * 2731) >> 15); }

constexpr bool Mod12Holds() {
    for (int t = 0; t < 1100; ++t)
        if (Mod12(t) != t % 12)
            return false;
    return true;
}
static_assert(Mod12Holds(), "the product gives t mod 12 over the whole range");

// The turn |d|/360 = M 2^-s/45, M < 2^56, 50 <= s < 128: the product of M
// and L limbs of 1/45 (truncated), shifted; out[0 .. L-1], truncated.
template <int L> MIVOLANE_INLINE void TurnOf(u64 M, int s, u64 *out) {
    u64 p[L + 1]; // p[0] the integer part, below 2^51
    u64 carry = 0;
    for (int i = L - 1; i >= 0; --i) {
        u64 hi, lo;
        Mul64(M, kInv45[i], hi, lo);
        p[i + 1] = lo + carry;
        carry = hi + u64(p[i + 1] < lo);
    }
    p[0] = carry;
    const int q = s >> 6, b = s & 63;
    for (int j = 0; j < L; ++j) {
        const int at = j + 1 - q; // the limb whose top part lands in out[j]
        const u64 upper = at >= 1 ? p[at - 1] : 0, lower = at >= 0 ? p[at] : 0;
        out[j] = b ? (lower >> b) | (upper << (64 - b)) : lower;
    }
}

// Results below 2^-968: rounded at 2^512 times their value, then scaled
// back by a product that is exact for every normal result.
const int kScale = 512;

// The tiny path takes |d| below 2^-kDegreesSmallLog (bounds.txt; this
// exponent field): the sine's series past d pi/180 is below 2^-134 relative
// there.
const int kTinyField = 1023 - kDegreesSmallLog;

// 0 < |d| < 2^-60, |d| = m 2^e: sin(pi d/180) = x (1 - delta) with x = d
// pi/180 and 0 < delta < x^2/6 < 2^-134, cos in (1 - 2^-54, 1). P = m K (K =
// 2^133 pi/180 truncated, P in [2^179, 2^181)) is within 2^54 units of the
// sine on the scale 2^(e - 133), and no breakpoint (a multiple of 2^g units:
// half an ulp, or 2^-1075 in the subnormal range) lies that close to it
// (continued fractions of pi/180, proofs/degrees.py): so P's bits from g on
// are the sine's, and it rounds as they say.
MIVOLANE_NOINLINE void TinyPath(u64 ax, bool dNeg, double *s, double *c) {
    u64 m = ax & ((u64(1) << 52) - 1);
    int e = -1074;
    if (ax >> 52) {
        m |= u64(1) << 52;
        e = int(ax >> 52) - 1075;
    } else {
        const int z = Clz(m) - 11;
        m <<= z;
        e -= z;
    }
    u64 h0, l0, h1, l1;
    Mul64(m, kPiOver180[0], h0, l0);
    Mul64(m, kPiOver180[1], h1, l1);
    const u64 p1 = l0 + h1, p2 = h0 + u64(p1 < h1); // P's top two limbs
    const int top = 191 - Clz(p2); // P's leading bit
    const int v = top + e - 133; // the sine's leading bit 2^v
    const int g = v >= -1022 ? top - 53 : -942 - e; // 126 <= g <= 184
    const u64 t = g >= 128 ? p2 >> (g - 128) : (p2 << (128 - g)) | (p1 >> (g - 64));
    const u64 sign = u64(dNeg) << 63;
    if (v >= -1022) {
        *s = Assemble(t, -(v + kScale) - 1, dNeg) * FromBits(u64(1023 - kScale) << 52);
    } else {
        // Subnormal: t = floor(sin 2^1075), and (t + 1) 2^-1075 (1 - 2^-53)
        // lies strictly between the same breakpoints as the sine (or, at
        // t + 1 = 2^53, on the midpoint below 2^-1022, which rounds as the
        // sine does in every mode), one product of two doubles.
        const u64 u = t + 1;
        const int z = Clz(u);
        const u64 Z = (u64(610 - z) << 52) + ((u << z) >> 11); // u 2^-475
        *s = FromBits(Z | sign) * 0x1.fffffffffffffp-601;
    }
    *c = 1.0 - 0x1p-60;
}

inline u64 High64(u64 a, u64 b) { // a b 2^-64, truncated
    u64 hi, lo;
    Mul64(a, b, hi, lo);
    (void)lo;
    return hi;
}

// 2^-60 <= |d| < 1/2 (normal), |d| = m 2^e: x = d pi/180 below 2^-6 from
// P = m K (K = 2^133 pi/180 truncated) on 128 bits, X = floor(P/2^sh) with
// its leading bit at 2^126, at most 2 units below x's exact bits, then the
// small-argument path, its rounding test on the degrees' bounds (bounds.txt).
MIVOLANE_INLINE bool SmallDegrees(u64 ax, bool dNeg, double *s, double *c) {
    const u64 m = (ax & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    const int e = int(ax >> 52) - 1075;
    u64 h0, l0, h1, l1;
    Mul64(m, kPiOver180[0], h0, l0);
    Mul64(m, kPiOver180[1], h1, l1);
    const u64 p1 = l0 + h1, p2 = h0 + u64(p1 < h1); // P = p2 2^128 + p1 2^64 + l1
    const int sh = 191 - Clz(p2) - 126; // 53 or 54
    const Small128 X = {(p2 << (64 - sh)) | (p1 >> sh), (p1 << (64 - sh)) | (l1 >> sh)};
    const int ex = sh + e - 59; // x = X 2^(ex - 74), ex <= -59
    const int k = -2 * ex - 118; // u = floor(X.hi^2 2^-64) >> k: 0 where x < 2^-38
    const u64 u = k < 64 ? High64(X.hi, X.hi) >> k : 0;
    return EvaluateSmall(X, u, ex, dNeg, ex <= -80, s, c);
}

// d = +-(90 k + r) with r = 0 or r = +-30: sin r, cos r are 0 and 1, or 1/2
// and sqrt(3)/2 (rounded from its 54 bits); each takes its role and sign in
// sin d, cos d. A zero is +0, but for the sine's, which takes d's sign.
MIVOLANE_NOINLINE SinCos Exactly(unsigned k, bool thirty, bool rNeg, bool dNeg) {
    // k = 0: (sin r, cos r); 1: (cos r, -sin r); 2: (-sin r, -cos r); 3: (-cos r, sin r).
    const bool swap = (k & 1) != 0;
    const bool sinNeg = (swap ? k == 3 : rNeg != (k == 2)) != dNeg;
    const bool cosNeg = swap ? rNeg != (k == 1) : k == 2;
    const u64 sinSign = u64(sinNeg) << 63, cosSign = u64(cosNeg) << 63;
    if (!thirty) {
        const SinCos r = {FromBits(swap ? BitsOf(1.0) | sinSign : u64(dNeg) << 63),
                          FromBits(swap ? 0 : BitsOf(1.0) | cosSign)};
        return r;
    }
    const u64 half = BitsOf(0.5);
    const double root = Assemble(kCos30 >> 10, 0, swap ? sinNeg : cosNeg); // sqrt(3)/2 in [1/2, 1)
    const SinCos r = {swap ? root : FromBits(half | sinSign), swap ? FromBits(half | cosSign) : root};
    return r;
}

// The accurate path: the quarter turn 4 t = n + g on 320 bits, within 2^-56
// units of its last limb below the exact one.
MIVOLANE_NOINLINE void AccuratePath(u64 M, int sh, bool dNeg, double *s, double *c) {
    u64 t[kLimbs + 1];
    TurnOf<kLimbs + 1>(M, sh, t);
    Fixed g;
    for (int i = 0; i < kLimbs; ++i)
        g.w[i] = (t[i] << 2) | (t[i + 1] >> 62);
    EvaluateAccurate(unsigned(t[0] >> 62), g, dNeg, s, c);
}

// The same as one pair. Its results kept apart, so that each is read as it
// was written: one 16-byte read of two 8-byte writes cannot be forwarded
// from them and waits.
MIVOLANE_NOINLINE SinCos AccuratePair(u64 M, int sh, bool dNeg) {
    double sc[3];
    AccuratePath(M, sh, dNeg, &sc[0], &sc[2]);
    const SinCos r = {sc[0], sc[2]};
    return r;
}

// |d|/360 = M 2^-sh/45: the fast path on its turn, within 2^-122 below
// the exact one, then the accurate path where its rounding test hands over.
MIVOLANE_INLINE SinCos FromTurn(u64 M, int sh, bool dNeg) {
    u64 t[2];
    TurnOf<2>(M, sh, t);
    const SinCos r = EvaluateFastPair({t[0], t[1]}, dNeg);
    return r[0] == r[0] ? r : AccuratePair(M, sh, dNeg);
}

// |d| >= 45, D = (|d| mod 360) 2^47 below 45 2^50: |d| = 90 n + r modulo
// 360 with |r| <= 45, R = r 2^47 exactly.
MIVOLANE_INLINE SinCos Reduced(u64 D, bool dNeg) {
    const u64 H = u64(45) << 47; // 45 degrees
    const unsigned n = unsigned(D >= H) + unsigned(D >= 3 * H) + unsigned(D >= 5 * H) + unsigned(D >= 7 * H);
    const u64 R = D - u64(2 * n) * H; // modulo 2^64: negative where D lies below 90 n
    const bool rNeg = (R >> 63) != 0;
    const u64 A = rNeg ? 0 - R : R;
    return A == 0 || A == u64(30) << 47 ? Exactly(n & 3, A != 0, rNeg, dNeg) : FromTurn(D, 50, dNeg);
}

// pi/180 = kC1 + kC2 + c3, 0 <= c3 < 2^-84 (1 + 2^-16): kC1 its top 26 bits,
// so that its products with 27-bit values are exact, and kC2 the next 53,
// both from kPiOver180 (truncated; proofs/degrees.py checks c3).
const double kC1 = double(kPiOver180[0] >> 38) * 0x1p-31;
const double kC2 = double((((kPiOver180[0] << 26) | (kPiOver180[1] >> 38))) >> 11) * 0x1p-84;

const u64 kMantissa = (u64(1) << 52) - 1;

// The double path's range, 2^-1000 <= |d| < 2^-kDegreesTinyLog.
inline bool InTinyDouble(u64 ax) {
    const u64 low = u64(1023 - 1000) << 52, high = u64(1023 - kDegreesTinyLog) << 52;
    return ax - low < high - low;
}

// 2^-1000 <= |d| < 2^-kDegreesTinyLog, |d| = md 2^k (md in [1, 2)): x = d
// pi/180 < 2^-27.8, whose sine is x - x^3/6 within 2^-110 relative and whose
// cosine lies strictly inside (1 - 2^-54, 1). On md's scale, h = mh kC1 (mh:
// md's top 27 bits) is exact and t1 = ml kC1 + md kC2 - x^2 z/6 rounds in the
// caller's mode, x^2 from |d| kC1; h + t1 lies within kDegreesTinyErr of the
// sine over 2^k, less the rounding of t1 -+ it (proofs/tiny-degrees-*.g). Where both ends round alike so does
// the sine (Ziv's test), and scaling back by 2^k is exact. md and mh carry
// d's sign: a negative d rounds as the positive one does in the mirrored
// mode, which the proofs cover too.
MIVOLANE_INLINE bool TinyDouble(u64 ax, bool dNeg, SinCos &r) {
    const int k = int(ax >> 52) - 1023;
    const u64 top = (u64(dNeg) << 63) | (u64(1023) << 52);
    const double md = FromBits(top | (ax & kMantissa));
    const double mh = FromBits(top | (ax & kMantissa & ~((u64(1) << 26) - 1)));
    const double h = mh * kC1, t = (md - mh) * kC1 + md * kC2;
    // |x| for the cube's x^2, from 2^-400 degrees up, so that no product
    // underflows (slow on many processors): below, the term stays far inside
    // the bound as it is.
    const u64 least = u64(1023 - 400) << 52;
    const double x = FromBits(ax > least ? ax : least) * kC1;
    const double t1 = t - (x * x) * (h * 0x1.5555555555555p-3);
    const double lo = h + (t1 - kDegreesTinyErr), hi = h + (t1 + kDegreesTinyErr);
    if (lo != hi)
        return false;
    const SinCos pair = {lo * FromBits(u64(1023 + k) << 52), 1.0 - 0x1p-60};
    r = pair;
    return true;
}

// Subnormal d = m 2^-1074, m < 2^52: P = m K as in TinyPath, whose bits from
// g = 132 on are the sine's on 2^-1075, t = floor(sin 2^1075) below 2^48
// (proofs/degrees.py); (t + 1) (1 - 2^-53) 2^-1075 lies strictly between the
// same breakpoints as the sine, one product of two doubles in the caller's
// mode.
MIVOLANE_INLINE SinCos Subnormal(u64 m, bool dNeg) {
    u64 h0, l0, h1, l1;
    Mul64(m, kPiOver180[0], h0, l0);
    Mul64(m, kPiOver180[1], h1, l1);
    (void)l1;
    const u64 p2 = h0 + u64(l0 + h1 < h1); // P's top limb
    // +-(t + 1) 2^-475, exact: the sign rides on both terms.
    const u64 top = (u64(dNeg) << 63) | (u64(600) << 52);
    const double u = FromBits(top | ((p2 >> 4) + 1)) - FromBits(top);
    const SinCos r = {u * 0x1.fffffffffffffp-601, 1.0 - 0x1p-60};
    return r;
}

// Where the double path's test hands over: the small path, or the tiny one
// below 2^-60.
MIVOLANE_NOINLINE SinCos HandOver(u64 ax, bool dNeg) {
    const u64 m = (ax & kMantissa) | (u64(1) << 52);
    const int e = int(ax >> 52) - 1075;
    double sc[3]; // apart, as in Paired
    if ((ax >> 52) < u64(kTinyField))
        TinyPath(ax, dNeg, &sc[0], &sc[2]);
    else if (!SmallDegrees(ax, dNeg, &sc[0], &sc[2]))
        AccuratePath(m, 3 - e, dNeg, &sc[0], &sc[2]);
    const SinCos r = {sc[0], sc[2]};
    return r;
}

// |d| < 45 but for the double path and subnormal angles: NaN, infinities,
// 30, the turn from 2^-22, tiny angles below 2^-1000 and zeros.
MIVOLANE_INLINE void Rare(u64 ax, bool dNeg, double *s, double *c) {
    const u64 m = (ax & kMantissa) | (u64(1) << 52);
    const int e = int(ax >> 52) - 1075;
    if ((ax >> 52) == 0x7ff) { // NaN or infinity: NaN
        *s = *c = FromBits(ax) - FromBits(ax);
    } else if (ax == BitsOf(30.0) || ax >= BitsOf(0.5)) {
        // |d|/360 = m 2^(e - 3)/45
        const SinCos r = ax == BitsOf(30.0) ? Exactly(0, true, false, dNeg) : FromTurn(m, 3 - e, dNeg);
        *s = r[0];
        *c = r[1];
    } else if ((ax >> 52) >= u64(kTinyField)) {
        if (!SmallDegrees(ax, dNeg, s, c))
            AccuratePath(m, 3 - e, dNeg, s, c);
    } else if (ax != 0) {
        TinyPath(ax, dNeg, s, c);
    } else {
        *s = FromBits(u64(dNeg) << 63);
        *c = 1.0;
    }
}

// 45 <= |d| < infinity.
MIVOLANE_NOINLINE SinCos Reducing(u64 ax, bool dNeg) {
    const u64 m = (ax & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    const int e = int(ax >> 52) - 1075;
    if (ax < BitsOf(360.0))
        return Reduced(m << (e + 47), dNeg); // (|d| mod 360) 2^47 = |d| 2^47
    // |d| 2^47 = m 2^k, k = e + 47 >= 3, modulo 45 2^50: above 2^50 by
    // the residue of m 2^(k - 50) modulo 45, with 2^12 = 1 (mod 45).
    const int k = e + 47;
    if (k < 50)
        return Reduced((Mod45(m >> (50 - k)) << 50) | ((m << k) & ((u64(1) << 50) - 1)), dNeg);
    // |d| mod 360 = 8 R: the turn R/45 from its table, but for the
    // exact results at 0, 120 and 240 degrees.
    const u64 R = Mod45(m * kPow2Mod45.p[Mod12(k - 50)]);
    const u64 kExactAt = (u64(1) << 0) | (u64(1) << 15) | (u64(1) << 30);
    if ((kExactAt >> R) & 1)
        return Reduced(R << 50, dNeg);
    const SinCos r = EvaluateFastPair({kTurn45[R][0], kTurn45[R][1]}, dNeg);
    return r[0] == r[0] ? r : AccuratePair(R << 50, 50, dNeg);
}

// The paths that write through memory, each out of line with its own frame,
// so that the double path saves no registers.
typedef void (*Path)(u64 ax, bool dNeg, double *s, double *c);

template <Path path> MIVOLANE_NOINLINE SinCos Paired(u64 ax, bool dNeg) {
    // Kept apart, so that each is read as it was written: one 16-byte read
    // of two 8-byte writes cannot be forwarded from them and waits.
    double sc[3];
    path(ax, dNeg, &sc[0], &sc[2]);
    const SinCos r = {sc[0], sc[2]};
    return r;
}

} // namespace

// Every path in a tail call: the double path's and subnormal angles' results
// stay in a register.
SinCos sincos_deg_pair(double d) {
    const u64 b = BitsOf(d), ax = b & ~kSignBit;
    const bool dNeg = (b >> 63) != 0;
    SinCos r;
    if (ax - BitsOf(45.0) < (u64(0x7ff) << 52) - BitsOf(45.0))
        return Reducing(ax, dNeg);
    if (InTinyDouble(ax))
        return TinyDouble(ax, dNeg, r) ? r : HandOver(ax, dNeg);
    if (ax - 1 < (u64(1) << 52) - 1)
        return Subnormal(ax, dNeg);
    return Paired<Rare>(ax, dNeg);
}

void sincos_deg(double d, double *s, double *c) {
    const SinCos r = sincos_deg_pair(d);
    *s = r[0];
    *c = r[1];
}

} // namespace mivolane_internal
