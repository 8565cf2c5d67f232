// Each part as an exact real: a rational, a signed square root of one, or a
// half sum or difference of two roots; rounded by exact comparisons (GMP)
// with doubles and their midpoints, from MPFR's guess. Angles are MPFR's
// atan2u with 360 to the turn on the exact coordinates. The singular values
// come from sqrt(P) and sqrt(Q), P = (a + d)^2 + (c - b)^2 and
// Q = (a - d)^2 + (b + c)^2 (sigma = (sqrt P +- sqrt Q) / 2), not from the
// library's sum of squares and determinant.
#include "parts.h"

#include <gmpxx.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace mvmodel {

namespace {

typedef mpq_class Q;

// The sign of (value - x) for a rational x.
typedef std::function<int(const Q &)> Order;

const double kInf = INFINITY;

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool Finite(double v) { return std::isfinite(v); }

// The double above y as a rational; 2^1024 above the largest.
Q Above(double y) {
    if (y == DBL_MAX) {
        Q q(1);
        mpz_mul_2exp(q.get_num_mpz_t(), q.get_num_mpz_t(), 1024);
        return q;
    }
    return Q{std::nextafter(y, kInf)};
}
Q Below(double y) { return -Above(-y); }

// The value rounded once in mode r, starting from a guess within a few ulps
// (infinite where it overflows); an exact zero is +0. Between -2^1024 and
// -DBL_MAX the lower neighbour is -inf, standing for -2^1024.
double Round(const Order &order, double y, mpfr_rnd_t r) {
    if (std::isinf(y))
        y = std::copysign(DBL_MAX, y);
    while (y != -DBL_MAX && order(Q(y)) < 0)
        y = std::nextafter(y, -kInf);
    if (y == -DBL_MAX && order(Q(y)) < 0)
        y = -kInf;
    while (!std::isinf(y) && order(Above(y)) >= 0) {
        if (y == DBL_MAX) // at least 2^1024
            return r == MPFR_RNDN || r == MPFR_RNDU ? kInf : DBL_MAX;
        y = std::nextafter(y, kInf);
    }
    if (std::isinf(y) && order(Below(-DBL_MAX)) <= 0) // at most -2^1024
        return r == MPFR_RNDN || r == MPFR_RNDD ? -kInf : -DBL_MAX;
    const bool low = std::isinf(y);
    const Q lo = low ? Below(-DBL_MAX) : Q(y), hi = low ? Q(-DBL_MAX) : Above(y);
    if (!low && order(lo) == 0)
        return y == 0 ? 0.0 : y;
    const double down = y, up = low ? -DBL_MAX : std::nextafter(y, kInf);
    switch (r) {
    case MPFR_RNDU:
        return up;
    case MPFR_RNDD:
        return down;
    case MPFR_RNDZ:
        return up <= 0 ? up : down;
    default: {
        const int s = order((lo + hi) / 2);
        if (s != 0)
            return s > 0 ? up : down;
        if (low || y == DBL_MAX) // ties at the overflow threshold go to infinity
            return low ? down : up;
        return (Bits(down) & 1) == 0 ? down : up;
    }
    }
}

// MPFR's value of an expression on 200 bits, as a double guess.
double Guess(const Q &q, bool root, int sign) {
    mpfr_t t;
    mpfr_init2(t, 200);
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_q(t, q.get_mpq_t(), MPFR_RNDN);
    if (root)
        mpfr_sqrt(t, t, MPFR_RNDN);
    const double g = mpfr_get_d(t, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear(t);
    return sign < 0 ? -g : g;
}

// sign sqrt(q), q >= 0.
double RoundRoot(const Q &q, int sign, mpfr_rnd_t r) {
    if (sgn(q) == 0 || sign == 0)
        return 0.0;
    const Order order = [&](const Q &x) {
        const Q y = sign > 0 ? Q(x) : Q(-x); // sqrt q against y
        const int s = sgn(y) < 0 ? 1 : cmp(q, y * y);
        return sign > 0 ? s : -s;
    };
    return Round(order, Guess(q, true, sign), r);
}

double RoundQ(const Q &q, mpfr_rnd_t r) {
    if (sgn(q) == 0)
        return 0.0;
    const Order order = [&](const Q &x) { return cmp(q, x); };
    return Round(order, Guess(q, false, 1), r);
}

// MPFR's atan2u(y, x, 360) of exact y and x, rounded once to binary64 in
// mode r (subnormals included).
double AngleDegrees(const Q &y, const Q &x, mpfr_rnd_t r) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_t my, mx, a;
    mpfr_inits2(2300, my, mx, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(a, 53);
    mpfr_set_q(my, y.get_mpq_t(), MPFR_RNDN); // exact: a sum of two doubles
    mpfr_set_q(mx, x.get_mpq_t(), MPFR_RNDN);
    int t = mpfr_atan2u(a, my, mx, 360, r);
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    t = mpfr_check_range(a, t, r);
    mpfr_subnormalize(a, t, r);
    const double d = mpfr_get_d(a, r);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clears(my, mx, a, static_cast<mpfr_ptr>(nullptr));
    return d;
}

// The same on doubles, their zeros' signs as IEEE 754's atan2Pi has them.
double AngleDegrees(double y, double x, mpfr_rnd_t r) {
    if (y == 0 || x == 0) { // the signs of zero decide; MPFR keeps them
        mpfr_t my, mx, a;
        mpfr_inits2(53, my, mx, a, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_d(my, y, MPFR_RNDN);
        mpfr_set_d(mx, x, MPFR_RNDN);
        mpfr_atan2u(a, my, mx, 360, r);
        const double d = mpfr_get_d(a, r);
        mpfr_clears(my, mx, a, static_cast<mpfr_ptr>(nullptr));
        return d;
    }
    return AngleDegrees(Q(y), Q(x), r);
}

bool Affine(const double *e) {
    for (int i = 0; i < 6; ++i)
        if (!Finite(e[i]))
            return false;
    return e[6] == 0 && e[7] == 0 && e[8] == 1;
}

} // namespace

bool Decompose(const double *e, mpfr_rnd_t r, double parts[6]) {
    if (!Affine(e))
        return false;
    const double a = e[0], b = e[1], c = e[3], d = e[4];
    const Q qa(a), qb(b), qc(c), qd(d);
    const Q s0 = qa * qa + qc * qc, dot = qa * qb + qc * qd, det = qa * qd - qb * qc;
    parts[0] = e[2];
    parts[1] = e[5];
    if (sgn(s0) == 0) { // column 1 alone
        const Q s1 = qb * qb + qd * qd;
        parts[2] = sgn(s1) == 0 ? 0.0 : AngleDegrees(-b, d, r);
        parts[3] = 0.0;
        parts[4] = RoundRoot(s1, 1, r);
        parts[5] = 0.0;
        return true;
    }
    parts[2] = AngleDegrees(c, a, r);
    parts[3] = RoundRoot(s0, 1, r);
    parts[4] = RoundRoot(det * det / s0, sgn(det), r);
    parts[5] = RoundQ(dot / s0, r);
    return true;
}

bool SingularValues(const double *e, mpfr_rnd_t r, double *largest, double *smallest) {
    if (!Affine(e))
        return false;
    const Q a(e[0]), b(e[1]), c(e[3]), d(e[4]);
    const Q P = (a + d) * (a + d) + (c - b) * (c - b), R = (a - d) * (a - d) + (b + c) * (b + c);
    // sqrt P + sqrt R against 2x, and |sqrt P - sqrt R| against 2x, for x >= 0:
    // squared, P + R -+ 2 sqrt(P R) against 4x^2.
    const auto order = [&](bool sum) {
        return [&, sum](const Q &x) {
            if (sgn(x) < 0)
                return 1;
            const Q s = P + R - 4 * x * x, pr4 = 4 * P * R; // (P + R - 4x^2)^2 against 4 P R
            if (sum) // 2 sqrt(PR) against -s
                return sgn(s) >= 0 ? (sgn(s) == 0 && sgn(pr4) == 0 ? 0 : 1) : cmp(pr4, s * s);
            return sgn(s) < 0 ? -1 : cmp(s * s, pr4);
        };
    };
    mpfr_t p, q, g;
    mpfr_inits2(200, p, q, g, static_cast<mpfr_ptr>(nullptr));
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_q(p, P.get_mpq_t(), MPFR_RNDN);
    mpfr_set_q(q, R.get_mpq_t(), MPFR_RNDN);
    mpfr_sqrt(p, p, MPFR_RNDN);
    mpfr_sqrt(q, q, MPFR_RNDN);
    mpfr_add(g, p, q, MPFR_RNDN);
    mpfr_div_2ui(g, g, 1, MPFR_RNDN);
    const double big = mpfr_get_d(g, MPFR_RNDN);
    // The smallest as |det| / largest, where the difference would cancel.
    const Q det = a * d - b * c;
    mpfr_set_q(p, Q(abs(det)).get_mpq_t(), MPFR_RNDN);
    mpfr_div(g, p, g, MPFR_RNDN);
    const double small = sgn(det) == 0 ? 0.0 : mpfr_get_d(g, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clears(p, q, g, static_cast<mpfr_ptr>(nullptr));
    *largest = sgn(P) == 0 && sgn(R) == 0 ? 0.0 : Round(order(true), big, r);
    *smallest = sgn(det) == 0 ? 0.0 : Round(order(false), small, r);
    return true;
}

bool PolarAngle(const double *e, mpfr_rnd_t r, double *angle) {
    if (!Affine(e))
        return false;
    const Q a(e[0]), b(e[1]), c(e[3]), d(e[4]);
    if (sgn(a * d - b * c) < 0)
        return false;
    const Q x = a + d, y = c - b;
    *angle = sgn(x) == 0 && sgn(y) == 0 ? 0.0 : AngleDegrees(y, x, r);
    return true;
}

} // namespace mvmodel
