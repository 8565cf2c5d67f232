// The fast paths of the correctly rounded mapping, in round-to-nearest:
// error-free transformations, one corrected quotient and a rounding test
// that hands the point over where it cannot decide (CORRECT-ROUNDING.md).
// Header-only so that the benchmark can count the handovers.
#ifndef MIVOLANE_C_CR_FAST_H
#define MIVOLANE_C_CR_FAST_H

#include <cmath>

namespace mivolane_cr {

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
inline bool FastQuotient(const Approx &n, const Approx &w, double *out) {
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

// adj(M) = [e i - f h, c h - b i, b f - c e; f g - d i, a i - c g, c d - a f;
//           d h - e g, b g - a h, a e - b d], entries a..i in storage order:
// each entry's cofactor m[p] m[q] - m[r] m[s] as {p, q, r, s}.
const int kAdjugate[3][3][4] = {{{4, 8, 5, 7}, {2, 7, 1, 8}, {1, 5, 2, 4}},
                                {{5, 6, 3, 8}, {0, 8, 2, 6}, {2, 3, 0, 5}},
                                {{3, 7, 4, 6}, {1, 6, 0, 7}, {0, 4, 1, 3}}};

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

inline void FastCofactors(const double *m, const int (*c)[4], Cofactors &r) {
    for (int k = 0; k < 3; ++k)
        FastCofactor(m, c[k], r.h[k], r.l[k], r.err[k]);
}

// The row times (X, Y, Z) as an approximation with its bound.
inline void FastDot(const Cofactors &c, double X, double Y, double Z, Approx &r) {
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

// n rounded to nearest, if the rounding test can decide it: the affine
// case, where w is exactly 1.
inline bool FastRound(const Approx &n, double *out) {
    double margin = 2.0 * n.err + 0x1p-51 * std::fabs(n.l);
    double lo = n.h + (n.l - margin), hi = n.h + (n.l + margin);
    if (lo != hi)
        return false;
    *out = lo;
    return true;
}

// Whether the fast path may serve this matrix: round-to-nearest and every
// entry tame. A batch asks once for all its points.
inline bool FastMatrix(const double *m) {
    if (!Nearest())
        return false;
    for (int i = 0; i < 9; ++i)
        if (!Tame(m[i]))
            return false;
    return true;
}

inline bool IsAffine(const double *m) { return m[6] == 0.0 && m[7] == 0.0 && m[8] == 1.0; }

// Each coordinate of the image where the test decides it (*okX, *okY), for
// a matrix that FastMatrix accepts.
inline void
FastMapTamePoint(const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    *okX = *okY = false;
    if (!Tame(x) || !Tame(y))
        return;
    Approx n0, n1, w;
    Row(m, x, y, n0.h, n0.l, n0.err);
    Row(m + 3, x, y, n1.h, n1.l, n1.err);
    if (affine) {
        *okX = FastRound(n0, X);
        *okY = FastRound(n1, Y);
        return;
    }
    Row(m + 6, x, y, w.h, w.l, w.err);
    *okX = FastQuotient(n0, w, X);
    *okY = FastQuotient(n1, w, Y);
}

inline void FastMapPoint(const double *m, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    *okX = *okY = false;
    if (FastMatrix(m))
        FastMapTamePoint(m, IsAffine(m), x, y, X, Y, okX, okY);
}

// The preimage where the test decides both coordinates and that M is regular.
inline bool FastInversePoint(const double *m, double X, double Y, double *px, double *py) {
    if (!Nearest() || !TameCubic(X) || !TameCubic(Y))
        return false;
    for (int i = 0; i < 9; ++i)
        if (!TameCubic(m[i]))
            return false;
    Approx u, v, s, det;
    Cofactors c0, c1, c2;
    FastCofactors(m, kAdjugate[0], c0);
    // The determinant along column 0 from the same cofactors: M must be
    // told apart from singular, since a singular M has no preimage though
    // adj(M) (X, Y, 1) need not vanish.
    FastDot(c0, m[0], m[3], m[6], det);
    if (!(std::fabs(det.h) > 2.0 * det.err))
        return false;
    FastCofactors(m, kAdjugate[1], c1);
    FastCofactors(m, kAdjugate[2], c2);
    FastDot(c2, X, Y, 1.0, s);
    FastDot(c0, X, Y, 1.0, u);
    FastDot(c1, X, Y, 1.0, v);
    double x, y;
    if (!FastQuotient(u, s, &x) || !FastQuotient(v, s, &y))
        return false;
    *px = x;
    *py = y;
    return true;
}

} // namespace mivolane_cr

#endif
