#include "real.h"

namespace mvmodel {

namespace {

const mpfr_prec_t kPrecision = 53;
const Bits kSignBit = Bits(1) << 63;
const Bits kFractionMask = (Bits(1) << 52) - 1;

thread_local mpfr_rnd_t tRounding = MPFR_RNDN;

// Rounds the exact result of an MPFR operation, already rounded to 53 bits
// with an unbounded-below exponent, onto the binary64 grid, subnormals
// included; the ternary value keeps the second rounding correct.
void Finish(Real &r, int ternary) { mpfr_subnormalize(r.get(), ternary, tRounding); }

} // namespace

void UseBinary64Range() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
}

void SetRounding(mpfr_rnd_t rnd) { tRounding = rnd; }
mpfr_rnd_t Rounding() { return tRounding; }

Real::Real() { mpfr_init2(v_, kPrecision); }

Real::Real(Bits bits) {
    mpfr_init2(v_, kPrecision);
    const int negative = (bits & kSignBit) != 0;
    const unsigned exponent = unsigned(bits >> 52) & 0x7ff;
    const Bits fraction = bits & kFractionMask;
    if (exponent == 0x7ff) {
        if (fraction != 0)
            mpfr_set_nan(v_);
        else
            mpfr_set_inf(v_, negative ? -1 : 1);
        return;
    }
    if (exponent == 0 && fraction == 0) {
        mpfr_set_zero(v_, negative ? -1 : 1);
        return;
    }
    // value = significand x 2^(exponent - 1075), with the hidden bit for
    // normal numbers; the significand has at most 53 bits, so this is exact.
    const Bits significand = exponent == 0 ? fraction : (fraction | (Bits(1) << 52));
    const long scale = (exponent == 0 ? 1L : long(exponent)) - 1075;
    mpfr_set_uj_2exp(v_, significand, scale, MPFR_RNDN);
    if (negative)
        mpfr_neg(v_, v_, MPFR_RNDN);
}

Real::Real(const Real &other) {
    mpfr_init2(v_, kPrecision);
    mpfr_set(v_, other.v_, MPFR_RNDN);
}

Real &Real::operator=(const Real &other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
}

Real::~Real() { mpfr_clear(v_); }

Bits Real::ToBits() const {
    if (mpfr_nan_p(v_))
        return 0x7ff8000000000000u;
    const Bits sign = mpfr_signbit(v_) ? kSignBit : 0;
    if (mpfr_inf_p(v_))
        return sign | 0x7ff0000000000000u;
    if (mpfr_zero_p(v_))
        return sign;
    // |v| = 0.1xxx (53 bits) x 2^e; scaling by 2^(53 - e) gives the integer
    // significand exactly (MPFR keeps 53 bits, so no bit is lost).
    const mpfr_exp_t e = mpfr_get_exp(v_);
    mpfr_t scaled;
    mpfr_init2(scaled, kPrecision);
    mpfr_abs(scaled, v_, MPFR_RNDN);
    mpfr_set_exp(scaled, 53);
    const Bits significand = mpfr_get_uj(scaled, MPFR_RNDN); // in [2^52, 2^53)
    mpfr_clear(scaled);
    if (e >= -1021) // normal: biased exponent e - 1 + 1023
        return sign | (Bits(e + 1022) << 52) | (significand & kFractionMask);
    // subnormal: v = significand x 2^(e - 53) = k x 2^-1074; the low bits are
    // zero because every Real has been subnormalized.
    return sign | (significand >> (-1021 - e));
}

Real mul(const Real &a, const Real &b) {
    Real r;
    Finish(r, mpfr_mul(r.get(), a.get(), b.get(), tRounding));
    return r;
}

Real add(const Real &a, const Real &b) {
    Real r;
    Finish(r, mpfr_add(r.get(), a.get(), b.get(), tRounding));
    return r;
}

Real sub(const Real &a, const Real &b) {
    Real r;
    Finish(r, mpfr_sub(r.get(), a.get(), b.get(), tRounding));
    return r;
}

Real div(const Real &a, const Real &b) {
    Real r;
    Finish(r, mpfr_div(r.get(), a.get(), b.get(), tRounding));
    return r;
}

Real sin(const Real &a) {
    Real r;
    Finish(r, mpfr_sin(r.get(), a.get(), tRounding));
    return r;
}

Real cos(const Real &a) {
    Real r;
    Finish(r, mpfr_cos(r.get(), a.get(), tRounding));
    return r;
}

Real sinDegrees(const Real &a) {
    Real r;
    Finish(r, mpfr_sinu(r.get(), a.get(), 360, tRounding));
    return r;
}

Real cosDegrees(const Real &a) {
    Real r;
    Finish(r, mpfr_cosu(r.get(), a.get(), 360, tRounding));
    return r;
}

Real atan2(const Real &y, const Real &x) {
    Real r;
    Finish(r, mpfr_atan2(r.get(), y.get(), x.get(), tRounding));
    return r;
}

Real atan2Degrees(const Real &y, const Real &x) {
    Real r;
    Finish(r, mpfr_atan2u(r.get(), y.get(), x.get(), 360, tRounding));
    return r;
}

Real neg(const Real &a) {
    Real r;
    mpfr_neg(r.get(), a.get(), MPFR_RNDN);
    return r;
}

Real abs(const Real &a) {
    Real r;
    mpfr_abs(r.get(), a.get(), MPFR_RNDN);
    return r;
}

bool greater(const Real &a, const Real &b) { return mpfr_greater_p(a.get(), b.get()) != 0; }

} // namespace mvmodel
