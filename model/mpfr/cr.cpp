// The correctly rounded mapping on MPFR: each numerator, w, adjugate row and
// determinant summed exactly (20,000 bits hold any sum of products of three
// doubles, 2^-3222 to 2^3072), each quotient rounded to odd on 200 bits and
// then once to a double in the mode, which is the double rounding of the
// exact value.
#include "cr.h"

#include "model.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace mvmodel {

namespace {

struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t p = 20000) {
        mpfr_init2(v, p);
        mpfr_set_zero(v, 1);
    }
    ~Big() { mpfr_clear(v); }
    Big(const Big &) = delete;
    Big &operator=(const Big &) = delete;
};

// The sum of the products of the given factors, exactly.
void Sum(Big &r, std::initializer_list<std::initializer_list<double>> terms) {
    mpfr_set_zero(r.v, 1);
    Big p;
    for (const auto &t : terms) {
        mpfr_set_d(p.v, 1.0, MPFR_RNDN);
        for (double f : t)
            mpfr_mul_d(p.v, p.v, f, MPFR_RNDN);
        mpfr_add(r.v, r.v, p.v, MPFR_RNDN);
    }
}

// An exact zero sum is +0, or -0 rounding downward.
double Zero(mpfr_rnd_t r) { return r == MPFR_RNDD ? -0.0 : 0.0; }

double RoundD(const mpfr_t x, mpfr_rnd_t r) { return mpfr_zero_p(x) ? Zero(r) : mpfr_get_d(x, r); }

// a/b rounded to a double in mode r, through rounding to odd on 200 bits.
double Divide(const mpfr_t a, const mpfr_t b, mpfr_rnd_t r) {
    if (mpfr_zero_p(a))
        return Zero(r);
    Big q(200);
    if (mpfr_div(q.v, a, b, MPFR_RNDZ) != 0 && mpfr_min_prec(q.v) < 200) {
        if (mpfr_sgn(q.v) > 0)
            mpfr_nextabove(q.v);
        else
            mpfr_nextbelow(q.v);
    }
    return mpfr_get_d(q.v, r);
}

// The subnormal range of binary64 is reached by mpfr_get_d itself; the
// exponent range only has to hold the exact sums.
struct Range {
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    Range() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~Range() {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
};

bool Finite(const double *e, double x, double y) {
    bool finite = std::isfinite(x) && std::isfinite(y);
    for (int k = 0; k < 9; ++k)
        finite = finite && std::isfinite(e[k]);
    return finite;
}

Bits BitsOf(double d) {
    Bits b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double DoubleOf(Bits b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// TransformPoint's formula, each operation rounded to binary64 in mode r.
void Fixed(const double *e, double x, double y, mpfr_rnd_t r, double *X, double *Y) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    const mpfr_rnd_t was = Rounding();
    UseBinary64Range();
    SetRounding(r);
    Matrix a;
    for (int k = 0; k < 9; ++k)
        a.m[k / 3][k % 3] = Real(BitsOf(e[k]));
    Real rx, ry;
    TransformPoint(a, Real(BitsOf(x)), Real(BitsOf(y)), rx, ry);
    *X = DoubleOf(rx.ToBits());
    *Y = DoubleOf(ry.ToBits());
    SetRounding(was);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

} // namespace

void TransformPointCR(const double *e, double x, double y, mpfr_rnd_t r, double *X, double *Y) {
    if (!Finite(e, x, y))
        return Fixed(e, x, y, r, X, Y);
    Range range;
    Big n0, n1, w;
    Sum(n0, {{e[0], x}, {e[1], y}, {e[2]}});
    Sum(n1, {{e[3], x}, {e[4], y}, {e[5]}});
    Sum(w, {{e[6], x}, {e[7], y}, {e[8]}});
    if (mpfr_zero_p(w.v)) {
        *X = RoundD(n0.v, r);
        *Y = RoundD(n1.v, r);
    } else {
        *X = Divide(n0.v, w.v, r);
        *Y = Divide(n1.v, w.v, r);
    }
}

bool InversePointCR(const double *e, double X, double Y, mpfr_rnd_t r, double *x, double *y) {
    if (!Finite(e, X, Y))
        return false;
    Range range;
    const double a = e[0], b = e[1], c = e[2], d = e[3], ee = e[4], f = e[5], g = e[6], h = e[7], i = e[8];
    Big u, v, s, det;
    Sum(u, {{ee, i, X}, {-f, h, X}, {c, h, Y}, {-b, i, Y}, {b, f}, {-c, ee}});
    Sum(v, {{f, g, X}, {-d, i, X}, {a, i, Y}, {-c, g, Y}, {c, d}, {-a, f}});
    Sum(s, {{d, h, X}, {-ee, g, X}, {b, g, Y}, {-a, h, Y}, {a, ee}, {-b, d}});
    Sum(det, {{a, ee, i}, {-a, f, h}, {-d, b, i}, {d, c, h}, {g, b, f}, {-g, c, ee}});
    if (mpfr_zero_p(det.v) || mpfr_zero_p(s.v))
        return false;
    *x = Divide(u.v, s.v, r);
    *y = Divide(v.v, s.v, r);
    return true;
}

int DeterminantSign(const double *e) {
    if (!Finite(e, 0.0, 0.0))
        return 2;
    Range range;
    Big det;
    Sum(det,
        {{e[0], e[4], e[8]},
         {-e[0], e[5], e[7]},
         {-e[3], e[1], e[8]},
         {e[3], e[2], e[7]},
         {e[6], e[1], e[5]},
         {-e[6], e[2], e[4]}});
    return mpfr_sgn(det.v) > 0 ? 1 : (mpfr_sgn(det.v) < 0 ? -1 : 0);
}

bool IsAffine(const double *e) { return e[6] == 0.0 && e[7] == 0.0 && e[8] == 1.0; }

} // namespace mvmodel
