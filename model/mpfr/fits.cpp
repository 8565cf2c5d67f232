// The fits in exact rationals: GMP's mpq_class (its header alone), each
// system solved by Gauss-Jordan elimination rather than by the library's
// determinants, each coefficient rounded once through MPFR (round to odd on
// 256 bits, then to a double in the mode).
#include "fits.h"

#include <mivolane/mivolane.h>

#include <gmpxx.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace mvmodel {

namespace {

using std::size_t;
typedef mpq_class Q;
typedef std::vector<Q> Coefficients; // nine, row by row

Q Exact(double x) {
    Q q(x);
    return q;
}

// MPFR's widest exponent range while it lives: rounding to odd, and the
// square root's start, must neither overflow nor underflow, whatever range
// another part of the model (the binary64 one) left set.
class WideRange {
public:
    WideRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WideRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    WideRange(const WideRange &) = delete;
    WideRange &operator=(const WideRange &) = delete;

private:
    mpfr_exp_t emin_, emax_;
};

// q rounded to a double in MPFR mode r, through rounding to odd on 256 bits;
// an exact zero is +0.
double Round(const Q &q, mpfr_rnd_t r) {
    if (sgn(q) == 0)
        return 0.0;
    const WideRange wide;
    mpfr_t t;
    mpfr_init2(t, 256);
    if (mpfr_set_q(t, q.get_mpq_t(), MPFR_RNDZ) != 0 && mpfr_min_prec(t) < 256) {
        if (mpfr_sgn(t) > 0)
            mpfr_nextabove(t);
        else
            mpfr_nextbelow(t);
    }
    double d = mpfr_get_d(t, r);
    mpfr_clear(t);
    return d;
}

// Solves a z = b (n unknowns) by elimination; false where a is singular.
bool Solve(std::vector<std::vector<Q>> a, std::vector<Q> b, std::vector<Q> &z) {
    size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        while (p < n && sgn(a[p][c]) == 0)
            ++p;
        if (p == n)
            return false;
        std::swap(a[p], a[c]);
        std::swap(b[p], b[c]);
        for (size_t r = 0; r < n; ++r) {
            if (r == c || sgn(a[r][c]) == 0)
                continue;
            Q f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    z.resize(n);
    for (size_t c = 0; c < n; ++c)
        z[c] = b[c] / a[c][c];
    return true;
}

// The oracle's affine fit: [x y 1] (a, b, c) = u per point, and for v.
bool AffineOracle(const double *src, const double *dst, Coefficients &c) {
    std::vector<std::vector<Q>> a(3, std::vector<Q>(3));
    std::vector<Q> bu(3), bv(3), zu, zv;
    for (size_t i = 0; i < 3; ++i) {
        a[i] = {Exact(src[2 * i]), Exact(src[2 * i + 1]), Q(1)};
        bu[i] = Exact(dst[2 * i]);
        bv[i] = Exact(dst[2 * i + 1]);
    }
    if (!Solve(a, bu, zu) || !Solve(a, bv, zv))
        return false;
    c = {zu[0], zu[1], zu[2], zv[0], zv[1], zv[2], Q(0), Q(0), Q(1)};
    return true;
}

Q Orient(const double *q, size_t i, size_t j, size_t k) {
    Q xi = Exact(q[2 * i]), yi = Exact(q[2 * i + 1]);
    return (Exact(q[2 * j]) - xi) * (Exact(q[2 * k + 1]) - yi) - (Exact(q[2 * j + 1]) - yi) * (Exact(q[2 * k]) - xi);
}

bool Degenerate(const double *q) {
    return sgn(Orient(q, 0, 1, 2)) == 0 || sgn(Orient(q, 0, 1, 3)) == 0 || sgn(Orient(q, 0, 2, 3)) == 0 ||
           sgn(Orient(q, 1, 2, 3)) == 0;
}

// The eight unknowns with m22 = 1: X (g x + h y + 1) = a x + b y + c, and Y.
bool ProjectiveOracle(const double *src, const double *dst, Coefficients &c) {
    if (Degenerate(src) || Degenerate(dst))
        return false;
    std::vector<std::vector<Q>> a;
    std::vector<Q> b, z;
    for (size_t i = 0; i < 4; ++i) {
        Q x = Exact(src[2 * i]), y = Exact(src[2 * i + 1]), X = Exact(dst[2 * i]), Y = Exact(dst[2 * i + 1]);
        a.push_back({x, y, 1, 0, 0, 0, -x * X, -y * X});
        b.push_back(X);
        a.push_back({0, 0, 0, x, y, 1, -x * Y, -y * Y});
        b.push_back(Y);
    }
    if (!Solve(a, b, z))
        return false;
    c.assign(z.begin(), z.end());
    c.push_back(Q(1));
    return true;
}

// Skia's setRectToRect in exact arithmetic.
bool RectOracle(const double *s, const double *d, int fit, Coefficients &c) {
    if (!(s[0] < s[2] && s[1] < s[3]) || !(d[0] <= d[2] && d[1] <= d[3]))
        return false;
    Q sw = Exact(s[2]) - Exact(s[0]), sh = Exact(s[3]) - Exact(s[1]);
    Q dw = Exact(d[2]) - Exact(d[0]), dh = Exact(d[3]) - Exact(d[1]);
    Q sx = dw / sw, sy = dh / sh;
    bool xLarger = false;
    if (fit != MIVOLANE_FIT_FILL) {
        if (sx > sy) {
            xLarger = true;
            sx = sy;
        } else {
            sy = sx;
        }
    }
    Q tx = Exact(d[0]) - Exact(s[0]) * sx, ty = Exact(d[1]) - Exact(s[1]) * sy;
    if (fit == MIVOLANE_FIT_CENTER || fit == MIVOLANE_FIT_END) {
        Q diff = xLarger ? dw - sw * sy : dh - sh * sy;
        if (fit == MIVOLANE_FIT_CENTER)
            diff /= 2;
        if (xLarger)
            tx += diff;
        else
            ty += diff;
    }
    c = {sx, Q(0), tx, Q(0), sy, ty, Q(0), Q(0), Q(1)};
    return true;
}

// Normal equations from the design rows: G z = h, G = sum r r^T, h = sum r t.
struct Normal {
    std::vector<std::vector<Q>> g;
    std::vector<Q> h;
    explicit Normal(size_t k) : g(k, std::vector<Q>(k)), h(k) {}
    void Add(const std::vector<Q> &r, const Q &t) {
        for (size_t i = 0; i < r.size(); ++i) {
            if (sgn(r[i]) == 0)
                continue;
            for (size_t j = 0; j < r.size(); ++j)
                g[i][j] += r[i] * r[j];
            h[i] += r[i] * t;
        }
    }
};

bool AffineLsqOracle(size_t n, const double *src, const double *dst, Coefficients &c) {
    if (n < 3)
        return false;
    Normal u(3), v(3);
    for (size_t i = 0; i < n; ++i) {
        std::vector<Q> r = {Exact(src[2 * i]), Exact(src[2 * i + 1]), Q(1)};
        u.Add(r, Exact(dst[2 * i]));
        v.Add(r, Exact(dst[2 * i + 1]));
    }
    std::vector<Q> zu, zv;
    if (!Solve(u.g, u.h, zu) || !Solve(v.g, v.h, zv))
        return false;
    c = {zu[0], zu[1], zu[2], zv[0], zv[1], zv[2], Q(0), Q(0), Q(1)};
    return true;
}

// Unknowns (a, b, tx, ty): X = a x - b y + tx, Y = b x + a y + ty.
bool SimilarityLsqOracle(size_t n, const double *src, const double *dst, Coefficients &c) {
    if (n < 2)
        return false;
    Normal s(4);
    for (size_t i = 0; i < n; ++i) {
        Q x = Exact(src[2 * i]), y = Exact(src[2 * i + 1]);
        s.Add({x, -y, 1, 0}, Exact(dst[2 * i]));
        s.Add({y, x, 0, 1}, Exact(dst[2 * i + 1]));
    }
    std::vector<Q> z;
    if (!Solve(s.g, s.h, z))
        return false;
    c = {z[0], -z[1], z[2], z[1], z[0], z[3], Q(0), Q(0), Q(1)};
    return true;
}

// The exact image of the corners, the expected box, and whether w keeps one
// strict sign on the rectangle (finite input).
int CornerBox(const double *e, const double *r, double *out) {
    Q lo[2], hi[2];
    int sign = 0;
    for (int c = 0; c < 4; ++c) {
        Q x = Exact(r[c % 2 == 0 ? 0 : 2]), y = Exact(r[c < 2 ? 1 : 3]);
        Q w = Exact(e[6]) * x + Exact(e[7]) * y + Exact(e[8]);
        if (sgn(w) == 0 || (sign != 0 && sgn(w) != sign)) {
            out[0] = out[1] = -HUGE_VAL;
            out[2] = out[3] = HUGE_VAL;
            return MIVOLANE_RECT_UNBOUNDED;
        }
        sign = sgn(w);
        for (size_t k = 0; k < 2; ++k) {
            Q v = (Exact(e[3 * k]) * x + Exact(e[3 * k + 1]) * y + Exact(e[3 * k + 2])) / w;
            if (c == 0 || v < lo[k])
                lo[k] = v;
            if (c == 0 || v > hi[k])
                hi[k] = v;
        }
    }
    for (int k = 0; k < 2; ++k) {
        out[k] = Round(lo[k], MPFR_RNDD);
        out[2 + k] = Round(hi[k], MPFR_RNDU);
    }
    return MIVOLANE_RECT_BOUNDED;
}

bool Finite(const double *v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool Rounded(bool exists, const Coefficients &c, mpfr_rnd_t r, double *out) {
    if (!exists)
        return false;
    for (size_t i = 0; i < 9; ++i)
        out[i] = Round(c[i], r);
    return true;
}

} // namespace

bool FitAffine(const double *src, const double *dst, mpfr_rnd_t r, double *out) {
    Coefficients c;
    return Finite(src, 6) && Finite(dst, 6) && Rounded(AffineOracle(src, dst, c), c, r, out);
}

bool FitProjective(const double *src, const double *dst, mpfr_rnd_t r, double *out) {
    Coefficients c;
    return Finite(src, 8) && Finite(dst, 8) && Rounded(ProjectiveOracle(src, dst, c), c, r, out);
}

bool FitRect(const double *src, const double *dst, int fit, mpfr_rnd_t r, double *out) {
    Coefficients c;
    return Finite(src, 4) && Finite(dst, 4) && fit >= MIVOLANE_FIT_FILL && fit <= MIVOLANE_FIT_END &&
           Rounded(RectOracle(src, dst, fit, c), c, r, out);
}

bool FitAffineLsq(size_t n, const double *src, const double *dst, mpfr_rnd_t r, double *out) {
    Coefficients c;
    return Finite(src, 2 * n) && Finite(dst, 2 * n) && Rounded(AffineLsqOracle(n, src, dst, c), c, r, out);
}

bool FitSimilarityLsq(size_t n, const double *src, const double *dst, mpfr_rnd_t r, double *out) {
    Coefficients c;
    return Finite(src, 2 * n) && Finite(dst, 2 * n) && Rounded(SimilarityLsqOracle(n, src, dst, c), c, r, out);
}

double RmsUp(const double *e, size_t n, const double *src, const double *dst) {
    if (!Finite(e, 6))
        return HUGE_VAL;
    Q sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Q x = Exact(src[2 * i]), y = Exact(src[2 * i + 1]);
        Q rx = Exact(e[0]) * x + Exact(e[1]) * y + Exact(e[2]) - Exact(dst[2 * i]);
        Q ry = Exact(e[3]) * x + Exact(e[4]) * y + Exact(e[5]) - Exact(dst[2 * i + 1]);
        sum += rx * rx + ry * ry;
    }
    if (sgn(sum) == 0)
        return 0.0;
    const Q count(static_cast<double>(n));
    // A start near the root, then exact steps to the least bound.
    const WideRange wide;
    mpfr_t t;
    mpfr_init2(t, 128);
    const Q mean = sum / count;
    mpfr_set_q(t, mean.get_mpq_t(), MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    double r = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    const auto covers = [&](double v) { return std::isinf(v) || Exact(v) * Exact(v) * count >= sum; };
    while (!covers(r))
        r = std::nextafter(r, HUGE_VAL);
    while (r > 0 && covers(std::nextafter(r, 0.0)))
        r = std::nextafter(r, 0.0);
    return r;
}

int MapRect(const double *m, const double *rect, double *out) {
    bool nan = false, infinite = false;
    for (size_t i = 0; i < 4; ++i) {
        nan = nan || std::isnan(rect[i]);
        infinite = infinite || !std::isfinite(rect[i]);
    }
    if (nan || !Finite(m, 9)) {
        for (size_t i = 0; i < 4; ++i)
            out[i] = std::nan("");
        return MIVOLANE_RECT_UNORDERED;
    }
    if (infinite) {
        out[0] = out[1] = -HUGE_VAL;
        out[2] = out[3] = HUGE_VAL;
        return MIVOLANE_RECT_UNBOUNDED;
    }
    return CornerBox(m, rect, out);
}

} // namespace mvmodel
