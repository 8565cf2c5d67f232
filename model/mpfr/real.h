// A binary64 number held in MPFR, and the four operations each rounded once,
// correctly, to binary64 (53-bit significand, the binary64 exponent range,
// gradual underflow) in a chosen rounding direction.
//
// Every operation rounds to binary64 at once, subnormals included: the
// library computes in plain binary64 on every target it is built for (SSE2
// on x86, AArch64), never with a wider exponent range.
//
// Nothing here uses the host's floating-point unit: values come in and go out
// as bit patterns, so a fused or double-rounded host cannot leak into the
// reference.
#ifndef MIVOLANE_MODEL_REAL_H
#define MIVOLANE_MODEL_REAL_H

#include <cstdint>

#include <mpfr.h>

namespace mvmodel {

typedef std::uint64_t Bits;

// Sets the current thread's MPFR exponent range to that of binary64: the
// smallest subnormal 2^-1074 is 0.1b x 2^-1073, the largest finite value is
// just below 2^1024. Call once per thread before any arithmetic.
void UseBinary64Range();

class Real {
public:
    Real();
    explicit Real(Bits bits); // exact
    Real(const Real &other);
    Real &operator=(const Real &other);
    ~Real();

    Bits ToBits() const; // exact: every Real holds a binary64 value
    bool IsNaN() const { return mpfr_nan_p(v_) != 0; }
    bool IsZero() const { return mpfr_zero_p(v_) != 0; } // +0 or -0

    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// The rounding direction of every operation below; thread-local.
void SetRounding(mpfr_rnd_t rnd);
mpfr_rnd_t Rounding();

Real mul(const Real &a, const Real &b);
Real add(const Real &a, const Real &b);
Real sub(const Real &a, const Real &b);
Real div(const Real &a, const Real &b);
// Correctly rounded sine and cosine (radians); NaN for infinities.
Real sin(const Real &a);
Real cos(const Real &a);
// The same of the angle pi a / 180 (a in degrees), MPFR's sinu and cosu with
// 360 to the turn: exact zeros signed by IEEE 754's sinPi and cosPi rules.
Real sinDegrees(const Real &a);
Real cosDegrees(const Real &a);
// The angle of (x, y): MPFR's atan2, and atan2u with 360 to the turn
// (degrees); zeros, infinities and NaN as IEEE 754-2019's atan2 and atan2Pi.
Real atan2(const Real &y, const Real &x);
Real atan2Degrees(const Real &y, const Real &x);
Real neg(const Real &a); // exact
Real abs(const Real &a); // exact

// Ordered comparison: false whenever either side is a NaN.
bool greater(const Real &a, const Real &b);

} // namespace mvmodel

#endif
