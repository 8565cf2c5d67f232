// Correctly rounded mapping, forward and back, and the exact predicates.
// Each coordinate is the exact rational value of its formula rounded once in
// the caller's mode. A fast path (error-free transformations, one corrected
// quotient and a rounding test) decides most points in round-to-nearest; the
// exact engine decides the rest. Why the fast path's test is safe:
// CORRECT-ROUNDING.md in this directory.
#include "mivolane/mivolane.h"

#include "exact.h"

#include <cmath>
#include <stddef.h>

namespace {

using namespace mivolane_exact;

// a x + b y + c, exactly: products of two doubles summed.
typedef Num<LimbsFor(2)> Linear;
// A cofactor times a coordinate, the determinant: products of three.
typedef Num<LimbsFor(3)> Cubic;
// The division's scratch holds the dividend's span and the divisor's.
const int kQuotientLimbs = 2 * LimbsFor(3) + 4;

inline bool Finite(double v) { return v - v == 0.0; }

bool AllFinite(const double *m) {
    for (int i = 0; i < 9; ++i)
        if (!Finite(m[i]))
            return false;
    return true;
}

// Round-to-nearest, read with two rounded sums; the fast path serves it alone,
// since error-free transformations are exact only there.
inline bool Nearest() {
    volatile double tiny = 0x1p-60;
    double t = tiny;
    return 1.0 + t == 1.0 && 1.0 - t == 1.0;
}

// s + e = a + b exactly (round-to-nearest, no overflow).
inline void TwoSum(double a, double b, double &s, double &e) {
    s = a + b;
    double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// p + e = a b exactly (round-to-nearest; |a|, |b| < 2^996 and no partial
// product below 2^-1022): Veltkamp's split and Dekker's product.
inline void Split(double a, double &h, double &l) {
    double c = 134217729.0 * a;
    h = c - (c - a);
    l = a - h;
}
inline void TwoProduct(double a, double b, double &p, double &e) {
    double ah, al, bh, bl;
    p = a * b;
    Split(a, ah, al);
    Split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Zero, or in [2^-400, 2^400): every product of two such numbers and every
// partial product of Dekker's is exact.
inline bool Tame(double v) {
    double a = std::fabs(v);
    return a == 0.0 || (a >= 0x1p-400 && a < 0x1p400);
}

// a x + b y + c as h + l (|l| <= 2^-53 |h|), within err of the exact value.
inline void Row(const double *r, double x, double y, double &h, double &l, double &err) {
    double p1, e1, p2, e2, s1, f1, s2, f2;
    TwoProduct(r[0], x, p1, e1);
    TwoProduct(r[1], y, p2, e2);
    TwoSum(p1, p2, s1, f1);
    TwoSum(s1, r[2], s2, f2);
    TwoSum(s2, (f2 + f1) + (e1 + e2), h, l);
    err = 0x1p-102 * ((std::fabs(p1) + std::fabs(p2)) + std::fabs(r[2]));
}

// The numerator's and the divisor's approximations, and their bounds.
struct Approx {
    double h, l, err;
};

// (n)/(w) rounded to nearest, if the rounding test can decide it.
bool FastQuotient(const Approx &n, const Approx &w, double *out) {
    if (!(w.err <= 0x1p-60 * std::fabs(w.h)))
        return false; // w too near zero to tell
    double aw = std::fabs(w.h);
    if (!(aw >= 0x1p-800 && aw <= 0x1p800))
        return false;
    double q1 = n.h / w.h;
    double aq = std::fabs(q1);
    if (!(aq >= 0x1p-900 && aq <= 0x1p900))
        return false;
    double p, e;
    TwoProduct(q1, w.h, p, e);
    double r = (((n.h - p) - e) + n.l) - q1 * w.l;
    double q2 = r / w.h;
    double eps = 0x1p-100 * aq + 2.0 * ((n.err + aq * w.err) / aw);
    double margin = 2.0 * eps + 0x1p-51 * std::fabs(q2);
    double lo = q1 + (q2 - margin), hi = q1 + (q2 + margin);
    if (lo != hi)
        return false;
    *out = lo;
    return true;
}

void SetLinear(Linear &r, const double *row, double x, double y) {
    Linear p;
    Mul(r, Num<4>(row[0]), Num<4>(x));
    Mul(p, Num<4>(row[1]), Num<4>(y));
    Add(r, r, p);
    Add(r, r, Num<4>(row[2]));
}

// The exact coordinate: numerator over w, or the numerator alone where w is
// exactly zero.
double ExactCoordinate(const double *row, double x, double y, const Linear &w, Mode mode) {
    Linear n;
    SetLinear(n, row, x, y);
    return Sign(w) == 0 ? Round(n, mode) : Quotient<kQuotientLimbs>(n, w, mode);
}

void MapPoint(const double *m, double x, double y, double *px, double *py) {
    double X, Y;
    bool fastX = false, fastY = false;
    if (Nearest() && Tame(x) && Tame(y)) {
        bool tame = true;
        for (int i = 0; i < 9; ++i)
            tame = tame && Tame(m[i]);
        if (tame) {
            Approx n0, n1, w;
            Row(m + 6, x, y, w.h, w.l, w.err);
            Row(m, x, y, n0.h, n0.l, n0.err);
            Row(m + 3, x, y, n1.h, n1.l, n1.err);
            fastX = FastQuotient(n0, w, &X);
            fastY = FastQuotient(n1, w, &Y);
        }
    }
    if (!fastX || !fastY) {
        Mode mode = CurrentMode();
        Linear w;
        SetLinear(w, m + 6, x, y);
        if (!fastX)
            X = ExactCoordinate(m, x, y, w, mode);
        if (!fastY)
            Y = ExactCoordinate(m + 3, x, y, w, mode);
    }
    *px = X;
    *py = Y;
}

// The cofactor m[a] m[b] - m[c] m[d], exactly.
void Cofactor(Cubic &r, const double *m, int a, int b, int c, int d) {
    Cubic p;
    Mul(r, Num<4>(m[a]), Num<4>(m[b]));
    Mul(p, Num<4>(m[c]), Num<4>(m[d]));
    Sub(r, r, p);
}

// adj(M) = [e i - f h, c h - b i, b f - c e; f g - d i, a i - c g, c d - a f;
//           d h - e g, b g - a h, a e - b d], entries a..i in storage order:
// each entry's cofactor m[p] m[q] - m[r] m[s] as {p, q, r, s}.
const int kAdjugate[3][3][4] = {{{4, 8, 5, 7}, {2, 7, 1, 8}, {1, 5, 2, 4}},
                                {{5, 6, 3, 8}, {0, 8, 2, 6}, {2, 3, 0, 5}},
                                {{3, 7, 4, 6}, {1, 6, 0, 7}, {0, 4, 1, 3}}};

// Row k of the adjugate times (X, Y, 1), exactly.
void AdjugateRow(Cubic &r, const double *m, int k, double X, double Y) {
    const int(*c)[4] = kAdjugate[k];
    Cubic t;
    Cofactor(r, m, c[0][0], c[0][1], c[0][2], c[0][3]);
    Mul(r, r, Num<4>(X));
    Cofactor(t, m, c[1][0], c[1][1], c[1][2], c[1][3]);
    Mul(t, t, Num<4>(Y));
    Add(r, r, t);
    Cofactor(t, m, c[2][0], c[2][1], c[2][2], c[2][3]);
    Add(r, r, t);
}

// The exact determinant, along column 0 as Determinant() expands it.
void Determinant(Cubic &r, const double *m) {
    Cubic t;
    Cofactor(r, m, 4, 8, 5, 7);
    Mul(r, r, Num<4>(m[0]));
    Cofactor(t, m, 1, 8, 2, 7);
    Mul(t, t, Num<4>(m[3]));
    Sub(r, r, t);
    Cofactor(t, m, 1, 5, 2, 4);
    Mul(t, t, Num<4>(m[6]));
    Add(r, r, t);
}

const double kNaN = __builtin_nan("");

// Zero, or in [2^-250, 2^250): products of three such numbers, and Dekker's
// partial products of a cofactor and a coordinate, are all exact.
inline bool TameCubic(double v) {
    double a = std::fabs(v);
    return a == 0.0 || (a >= 0x1p-250 && a < 0x1p250);
}

// The cofactor m[a] m[b] - m[c] m[d] as h + l (|l| <= 2^-53 |h|), within err.
inline void FastCofactor(const double *m, const int *k, double &h, double &l, double &err) {
    double p1, e1, p2, e2, s, f;
    TwoProduct(m[k[0]], m[k[1]], p1, e1);
    TwoProduct(m[k[2]], m[k[3]], p2, e2);
    TwoSum(p1, -p2, s, f);
    TwoSum(s, f + (e1 - e2), h, l);
    err = 0x1p-102 * (std::fabs(p1) + std::fabs(p2));
}

// A row of adj(M), each entry as h + l within err.
struct Cofactors {
    double h[3], l[3], err[3];
};

void FastCofactors(const double *m, const int (*c)[4], Cofactors &r) {
    for (int k = 0; k < 3; ++k)
        FastCofactor(m, c[k], r.h[k], r.l[k], r.err[k]);
}

// The row times (X, Y, Z) as an approximation with its bound.
void FastDot(const Cofactors &c, double X, double Y, double Z, Approx &r) {
    double p0, f0, p1, f1, p2, f2, s1, g1, s2, g2;
    TwoProduct(c.h[0], X, p0, f0);
    TwoProduct(c.h[1], Y, p1, f1);
    TwoProduct(c.h[2], Z, p2, f2);
    TwoSum(p0, p1, s1, g1);
    TwoSum(s1, p2, s2, g2);
    double lo = ((g2 + g1) + ((f0 + f1) + f2)) + ((c.l[0] * X + c.l[1] * Y) + c.l[2] * Z);
    TwoSum(s2, lo, r.h, r.l);
    double t = (std::fabs(p0) + std::fabs(p1)) + std::fabs(p2);
    r.err = 0x1p-95 * t + 2.0 * ((c.err[0] * std::fabs(X) + c.err[1] * std::fabs(Y)) + c.err[2] * std::fabs(Z));
}

int InversePoint(const double *m, double X, double Y, double *px, double *py) {
    if (!AllFinite(m) || !Finite(X) || !Finite(Y)) {
        *px = *py = kNaN;
        return 0;
    }
    if (Nearest() && TameCubic(X) && TameCubic(Y)) {
        bool tame = true;
        for (int i = 0; i < 9; ++i)
            tame = tame && TameCubic(m[i]);
        Approx u, v, s, det;
        double x, y;
        if (tame) {
            Cofactors c0, c1, c2;
            FastCofactors(m, kAdjugate[0], c0);
            // The determinant along column 0 from the same cofactors: the
            // fast path needs it told apart from zero.
            FastDot(c0, m[0], m[3], m[6], det);
            FastCofactors(m, kAdjugate[1], c1);
            FastCofactors(m, kAdjugate[2], c2);
            FastDot(c2, X, Y, 1.0, s);
            FastDot(c0, X, Y, 1.0, u);
            FastDot(c1, X, Y, 1.0, v);
            if (std::fabs(det.h) > 2.0 * det.err && FastQuotient(u, s, &x) && FastQuotient(v, s, &y)) {
                *px = x;
                *py = y;
                return 1;
            }
        }
    }
    Cubic det, u, v, s;
    Determinant(det, m);
    AdjugateRow(s, m, 2, X, Y);
    if (Sign(det) == 0 || Sign(s) == 0) {
        *px = *py = kNaN;
        return 0;
    }
    Mode mode = CurrentMode();
    AdjugateRow(u, m, 0, X, Y);
    AdjugateRow(v, m, 1, X, Y);
    // Each stored as it comes: 32-bit x86 returns a double on the x87 stack,
    // and one held across the next call would be spilled in 80 bits.
    *px = Quotient<kQuotientLimbs>(u, s, mode);
    *py = Quotient<kQuotientLimbs>(v, s, mode);
    return 1;
}

const double *Entries(const mivolane_matrix *t) { return reinterpret_cast<const double *>(t); }

} // namespace

extern "C" {

void mivolane_transform_point_cr(const mivolane_matrix *t, double x, double y, double *px, double *py) {
    const double *m = Entries(t);
    if (!AllFinite(m) || !Finite(x) || !Finite(y))
        return mivolane_transform_point(t, x, y, px, py);
    MapPoint(m, x, y, px, py);
}

void mivolane_map_points_cr(const mivolane_matrix *t, const double *xy, double *out, size_t n) {
    for (size_t i = 0; i < n; ++i)
        mivolane_transform_point_cr(t, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

void mivolane_map_points_xy_cr(
    const mivolane_matrix *t, const double *x, const double *y, double *ox, double *oy, size_t n) {
    for (size_t i = 0; i < n; ++i)
        mivolane_transform_point_cr(t, x[i], y[i], &ox[i], &oy[i]);
}

int mivolane_inverse_point_cr(const mivolane_matrix *t, double X, double Y, double *px, double *py) {
    return InversePoint(Entries(t), X, Y, px, py);
}

size_t mivolane_inverse_points_cr(const mivolane_matrix *t, const double *xy, double *out, size_t n) {
    size_t missing = 0;
    for (size_t i = 0; i < n; ++i)
        missing += InversePoint(Entries(t), xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]) == 0;
    return missing;
}

int mivolane_determinant_sign(const mivolane_matrix *t) {
    const double *m = Entries(t);
    if (!AllFinite(m))
        return MIVOLANE_DETERMINANT_UNORDERED;
    Cubic det;
    Determinant(det, m);
    return Sign(det);
}

int mivolane_is_affine(const mivolane_matrix *t) { return t->m[2][0] == 0.0 && t->m[2][1] == 0.0 && t->m[2][2] == 1.0; }

} // extern "C"
