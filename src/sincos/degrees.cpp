// Sine and cosine of pi d/180 for a double d, taken exactly: d is reduced
// modulo 360 and by quarter turns in integer arithmetic, so no rounded
// product d (pi/180) is ever formed. Bounds, sign rules and why each path
// rounds correctly: ERROR-ANALYSIS.md in this directory.
#include "kernel.h"
#include "sincos.h"

#include <cstring>

namespace mivolane_internal {

namespace {

const u64 kSignBit = u64(1) << 63;

inline u64 BitsOf(double d) {
    u64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double FromBits(u64 b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

inline double Flip(double d, bool negative) { return FromBits(BitsOf(d) ^ (u64(negative) << 63)); }

inline int Clz(u64 v) { // v != 0
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(v);
#else
    int n = 0;
    while (!(v >> 63)) {
        v <<= 1;
        ++n;
    }
    return n;
#endif
}

// x mod 45 for x < 2^60, without division: 2^12 = 91 * 45 + 1, so x and the
// sum of its 12-bit digits agree modulo 45.
inline u64 Mod45(u64 x) {
    u64 s = 0;
    for (int i = 0; i < 60; i += 12)
        s += (x >> i) & 0xfff; // below 5 * 2^12
    s = (s & 0xfff) + (s >> 12); // below 2^12 + 5 < 45 * 2^7
    for (int k = 6; k >= 0; --k)
        if (s >= (u64(45) << k))
            s -= u64(45) << k;
    return s;
}

// t mod 12 for 0 <= t < 1100, by a product: floor(t/12) = (t 2731) >> 15 there.
constexpr int Mod12(int t) { return t - 12 * ((t * 2731) >> 15); }

constexpr bool Mod12Holds() {
    for (int t = 0; t < 1100; ++t)
        if (Mod12(t) != t % 12)
            return false;
    return true;
}
static_assert(Mod12Holds(), "the product gives t mod 12 over the whole range");

// |d| = 90 k + r exactly, |r| <= 45, k in 0 .. 3: |d| >= 45 has an exponent
// e >= -47, so (|d| mod 360) 2^47 is an integer D below 45 2^50, and so is
// R = D - 90 n 2^47.
struct Quadrant {
    double r; // r itself (+0 where |d| is a multiple of 90)
    unsigned k;
};

Quadrant Reduce(u64 ax) {
    if (ax < BitsOf(45.0))
        return {FromBits(ax), 0};
    const u64 m = (ax & ((u64(1) << 52) - 1)) | (u64(1) << 52);
    const int s = int(ax >> 52) - 1075 + 47; // |d| 2^47 = m 2^s, s >= 0
    const u64 low = (u64(1) << 50) - 1;
    u64 D; // (m 2^s) mod (45 2^50)
    if (s >= 50) {
        D = Mod45(Mod45(m) << Mod12(s - 50)) << 50; // 2^12 = 1 (mod 45)
    } else {
        D = (Mod45(m >> (50 - s)) << 50) | ((m << s) & low);
    }
    const u64 H = u64(45) << 47; // 45 degrees
    const unsigned n = unsigned(D >= H) + unsigned(D >= 3 * H) + unsigned(D >= 5 * H) + unsigned(D >= 7 * H);
    const u64 R = D - n * 2 * H; // modulo 2^64: negative where D lies above n 90
    const bool rNeg = (R >> 63) != 0;
    const u64 A = rNeg ? 0 - R : R; // |r| 2^47 < 2^53
    if (A == 0)
        return {0.0, n & 3};
    // |r| = A 2^-47 as a double, from bits: the leading bit to bit 52.
    const int lz = Clz(A);
    const u64 sig = A << (lz - 11);
    return {FromBits((u64(rNeg) << 63) | ((u64(1023 + 16 - lz - 1) << 52) + sig)), n & 3};
}

// The signs and the roles of sin z and cos z, z = pi |r|/180, in sin d and
// cos d, for d = sign (90 k + r).
struct Roles {
    bool swap, sinNeg, cosNeg;
};

inline Roles RolesOf(unsigned k, bool rNeg, bool dNeg) {
    // k = 0: (sin r, cos r); 1: (cos r, -sin r); 2: (-sin r, -cos r); 3: (-cos r, sin r).
    const bool sinNeg = k == 0 ? rNeg : k == 1 ? false : k == 2 ? !rNeg : true;
    const bool cosNeg = k == 0 ? false : k == 1 ? !rNeg : k == 2 ? true : rNeg;
    return {(k & 1) != 0, sinNeg != dNeg, cosNeg};
}

const double kPiOver180 = 0x1.1df46a2529d39p-6; // nearest double

// Provisional: sin and cos of |r| pi/180 through the radian function, on the
// product rounded once; within about two ulps, not yet correctly rounded.
void Evaluate(double ar, double *sz, double *cz) { sincos(ar * kPiOver180, sz, cz); }

} // namespace

void sincos_deg(double d, double *s, double *c) {
    const u64 b = BitsOf(d);
    const u64 ax = b & ~kSignBit;
    const bool dNeg = (b >> 63) != 0;
    if ((ax >> 52) == 0x7ff) { // NaN or infinity: NaN
        *s = *c = d - d;
        return;
    }
    const Quadrant t = Reduce(ax);
    const u64 rb = BitsOf(t.r);
    const bool rNeg = (rb >> 63) != 0;
    const Roles q = RolesOf(t.k, rNeg, dNeg);
    if ((rb & ~kSignBit) == 0) {
        // A multiple of 90: 0 and +-1 exactly; the zero is +0 but for the
        // sine's, which takes d's sign.
        const double one = Flip(1.0, t.k >= 2);
        *s = q.swap ? Flip(one, dNeg) : Flip(0.0, dNeg);
        *c = q.swap ? 0.0 : one;
        return;
    }
    double sz, cz;
    const double ar = FromBits(rb & ~kSignBit);
    Evaluate(ar, &sz, &cz);
    if ((rb & ~kSignBit) == BitsOf(30.0))
        sz = 0.5; // sin 30 degrees is exactly 1/2
    *s = Flip(q.swap ? cz : sz, q.sinNeg);
    *c = Flip(q.swap ? sz : cz, q.cosNeg);
}

} // namespace mivolane_internal
