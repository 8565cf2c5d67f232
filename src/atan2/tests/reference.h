// MPFR's atan2 (radians) and atan2u with unit 360 (degrees), rounded once
// to binary64 in one of the four modes, subnormals included: the reference
// atan2's tests and its search compare with.
#ifndef MIVOLANE_ATAN2_REFERENCE_H
#define MIVOLANE_ATAN2_REFERENCE_H

#include <mpfr.h>

#include <cfenv>
#include <cstring>

namespace atan2ref {

typedef unsigned long long Bits;

struct Mode {
    int fenv;
    mpfr_rnd_t mpfr;
    const char *name;
};

const Mode kModes[4] = {{FE_TONEAREST, MPFR_RNDN, "to nearest"},
                        {FE_UPWARD, MPFR_RNDU, "upward"},
                        {FE_DOWNWARD, MPFR_RNDD, "downward"},
                        {FE_TOWARDZERO, MPFR_RNDZ, "toward zero"}};

inline Bits BitsOf(double d) {
    Bits b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double DoubleOf(Bits b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// The exponent range of binary64, so that mpfr_subnormalize rounds as IEEE.
inline void UseBinary64Range() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
}

// The correctly rounded angle of (x, y), in radians or degrees; the bits.
inline Bits Reference(double y, double x, bool degrees, mpfr_rnd_t rnd) {
    mpfr_t a, b, r;
    mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, y, MPFR_RNDN); // exact
    mpfr_set_d(b, x, MPFR_RNDN);
    const int t = degrees ? mpfr_atan2u(r, a, b, 360, rnd) : mpfr_atan2(r, a, b, rnd);
    mpfr_subnormalize(r, t, rnd);
    const double v = mpfr_get_d(r, rnd);
    mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
    return BitsOf(v);
}

// The neighbours of a double below +-pi's range (no infinity is reached):
// toward +infinity and toward -infinity, zeros included.
inline Bits Up(Bits b) { return b == (Bits(1) << 63) ? 1 : (b >> 63) ? b - 1 : b + 1; }
inline Bits Down(Bits b) { return b == 0 ? (Bits(1) << 63) | 1 : (b >> 63) ? b + 1 : b - 1; }

// The angle in the four modes (kModes' order) from one MPFR evaluation to
// nearest and its ternary value (the rounded angle above, at or below the
// exact one), subnormals included; outNegY the same for -y, atan2 being odd
// in y.
inline void References(double y, double x, bool degrees, Bits out[4], Bits outNegY[4]) {
    mpfr_t a, b, r;
    mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, y, MPFR_RNDN); // exact
    mpfr_set_d(b, x, MPFR_RNDN);
    int t = degrees ? mpfr_atan2u(r, a, b, 360, MPFR_RNDN) : mpfr_atan2(r, a, b, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
    const Bits n = BitsOf(mpfr_get_d(r, MPFR_RNDN)); // exact: r holds a double
    mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
    const Bits up = t >= 0 ? n : Up(n), down = t <= 0 ? n : Down(n);
    const bool negative = (n >> 63) != 0;
    out[0] = n;
    out[1] = up;
    out[2] = down;
    out[3] = negative ? up : down;
    const Bits sign = Bits(1) << 63;
    outNegY[0] = n ^ sign;
    outNegY[1] = down ^ sign;
    outNegY[2] = up ^ sign;
    outNegY[3] = out[3] ^ sign;
}

// Results agree bit for bit; any NaN matches any NaN.
inline bool Same(Bits got, Bits want) {
    const Bits mag = ~(Bits(1) << 63), inf = Bits(0x7ff) << 52;
    return got == want || ((got & mag) > inf && (want & mag) > inf);
}

} // namespace atan2ref

#endif
