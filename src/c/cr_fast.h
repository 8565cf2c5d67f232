// The fast paths of the correctly rounded mapping: error-free
// transformations, one corrected quotient and a rounding test that hands the
// point over where it cannot decide (CORRECT-ROUNDING.md). Round-to-nearest
// has exact sums; the directed modes have exact products and sums within
// 2^-104 of theirs. Header-only so that the benchmark can count the
// handovers; internal linkage, so that the copy a file compiles with FMA
// never stands in for another file's.
#ifndef MIVOLANE_C_CR_FAST_H
#define MIVOLANE_C_CR_FAST_H

#include <cmath>
#include <cstring>
#include <stdint.h>

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

namespace mivolane_cr {
namespace {

using std::fabs; // the freestanding layers (Windows, WebAssembly) declare only std's

// Round-to-nearest, read with two rounded sums; its error-free sums are the
// faster fast path.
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

// In any rounding mode: s = fl(a + b), and e the rounded error, so that
// |s + e - (a + b)| <= 2^-52 |a + b - s| < 2^-104 |s| and |e| <= 2^-52 |s|.
// The larger operand first: then s - a is exact (Fast2Sum).
inline void OrderedTwoSum(double a, double b, double &s, double &e) {
    double big = std::fabs(a) >= std::fabs(b) ? a : b, small = std::fabs(a) >= std::fabs(b) ? b : a;
    s = big + small;
    e = small - (s - big);
}

// p + e = a b exactly (round-to-nearest; |a|, |b| < 2^996 and no partial
// product below 2^-1022): Veltkamp's split and Dekker's product.
inline void Split(double a, double &h, double &l) {
    double c = 134217729.0 * a;
    h = c - (c - a);
    l = a - h;
}
// The partial products summed as Dekker has them: exact for either split.
inline double DekkerError(double p, double ah, double al, double bh, double bl) {
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}
inline void TwoProduct(double a, double b, double &p, double &e) {
    double ah, al, bh, bl;
    p = a * b;
    Split(a, ah, al);
    Split(b, bh, bl);
    e = DekkerError(p, ah, al, bh, bl);
}

// The same split in any rounding mode, on the bits: h is a rounded to its
// leading 26 bits, l = a - h (exact, |l| <= 2^26 ulp(a)). Zero or normal a.
inline void SplitBits(double a, double &h, double &l) {
    uint64_t b;
    std::memcpy(&b, &a, sizeof b);
    b = (b + (uint64_t(1) << 26)) & ~((uint64_t(1) << 27) - 1);
    std::memcpy(&h, &b, sizeof h);
    l = a - h;
}
// p + e = a b exactly in every rounding mode, for zero or normal a and b with
// 2^-916 <= |a b| < 2^1000 (CORRECT-ROUNDING.md, "Directed modes").
inline void TwoProductBits(double a, double b, double &p, double &e) {
    double ah, al, bh, bl;
    p = a * b;
    SplitBits(a, ah, al);
    SplitBits(b, bh, bl);
    e = DekkerError(p, ah, al, bh, bl);
}

// Each mode's exact product: with the target's FMA instruction where it is
// baseline (the error in one, exact in every mode, so the same as Dekker's).
#if defined(__FP_FAST_FMA)
inline void NearestProduct(double a, double b, double &p, double &e) {
    p = a * b;
    e = __builtin_fma(a, b, -p);
}
inline void DirectedProduct(double a, double b, double &p, double &e) { NearestProduct(a, b, p, e); }
#else
inline void NearestProduct(double a, double b, double &p, double &e) { TwoProduct(a, b, p, e); }
inline void DirectedProduct(double a, double b, double &p, double &e) { TwoProductBits(a, b, p, e); }
#endif

// The arithmetic of the fast path, by rounding mode: the error-free
// transformations and the bounds of CORRECT-ROUNDING.md that go with them.
struct NearestOps {
    static void Sum(double a, double b, double &s, double &e) { TwoSum(a, b, s, e); }
    static void Product(double a, double b, double &p, double &e) { NearestProduct(a, b, p, e); }
    static constexpr double kRow = 0x1p-102, kQuotient = 0x1p-100;
    static constexpr double kCofactor = 0x1p-102, kDot = 0x1p-95;
};
struct DirectedOps {
    static void Sum(double a, double b, double &s, double &e) { OrderedTwoSum(a, b, s, e); }
    static void Product(double a, double b, double &p, double &e) { DirectedProduct(a, b, p, e); }
    static constexpr double kRow = 0x1p-99, kQuotient = 0x1p-98;
    static constexpr double kCofactor = 0x1p-99, kDot = 0x1p-93;
};

// Zero, or in [2^-400, 2^400): every product of two such numbers and every
// partial product of Dekker's is exact.
inline bool Tame(double v) {
    double a = std::fabs(v);
    return (a == 0.0) | ((a >= 0x1p-400) & (a < 0x1p400));
}

// a x + b y + c as s + t, t not reduced against s, within err of the
// exact value: all the affine case needs.
template <class Ops> inline void RowSum(const double *r, double x, double y, double &s, double &t, double &err) {
    double p1, e1, p2, e2, s1, f1, f2;
    Ops::Product(r[0], x, p1, e1);
    Ops::Product(r[1], y, p2, e2);
    Ops::Sum(p1, p2, s1, f1);
    Ops::Sum(s1, r[2], s, f2);
    t = (f2 + f1) + (e1 + e2);
    err = Ops::kRow * ((std::fabs(p1) + std::fabs(p2)) + std::fabs(r[2]));
}

// The same as h + l with |l| <= 2^-52 |h|, for a quotient.
template <class Ops> inline void Row(const double *r, double x, double y, double &h, double &l, double &err) {
    double s, t;
    RowSum<Ops>(r, x, y, s, t, err);
    Ops::Sum(s, t, h, l);
}

// The numerator's and the divisor's approximations, and their bounds.
struct Approx {
    double h, l, err;
};

// Whether w is told apart from zero well enough for FastQuotient, and then
// its reciprocal, rounded: one division serves both coordinates.
inline bool FastDivisor(const Approx &w, double &rho) {
    double aw = std::fabs(w.h);
    if (!(w.err <= 0x1p-60 * aw && aw >= 0x1p-800 && aw <= 0x1p800))
        return false; // w too near zero to tell, or out of range
    rho = 1.0 / w.h;
    return true;
}

// (n)/(w) rounded in the caller's mode, if the rounding test can decide it;
// rho is FastDivisor's.
template <class Ops> inline bool FastQuotient(const Approx &n, const Approx &w, double rho, double *out) {
    double q1 = n.h * rho;
    double aq = std::fabs(q1);
    if (!(aq >= 0x1p-900 && aq <= 0x1p900))
        return false;
    double p, e;
    Ops::Product(q1, w.h, p, e);
    double r = (((n.h - p) - e) + n.l) - q1 * w.l;
    double q2 = r * rho;
    double eps = Ops::kQuotient * aq + 2.0 * ((n.err + aq * w.err) * std::fabs(rho));
    double margin = 2.0 * eps;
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
    return (a == 0.0) | ((a >= 0x1p-250) & (a < 0x1p250));
}

// The cofactor m[a] m[b] - m[c] m[d] as h + l (|l| <= 2^-52 |h|), within err.
template <class Ops> inline void FastCofactor(const double *m, const int *k, double &h, double &l, double &err) {
    double p1, e1, p2, e2, s, f;
    Ops::Product(m[k[0]], m[k[1]], p1, e1);
    Ops::Product(m[k[2]], m[k[3]], p2, e2);
    Ops::Sum(p1, -p2, s, f);
    Ops::Sum(s, f + (e1 - e2), h, l);
    err = Ops::kCofactor * (std::fabs(p1) + std::fabs(p2));
}

// A row of adj(M), each entry as h + l within err.
struct Cofactors {
    double h[3], l[3], err[3];
};

template <class Ops> inline void FastCofactors(const double *m, const int (*c)[4], Cofactors &r) {
    for (int k = 0; k < 3; ++k)
        FastCofactor<Ops>(m, c[k], r.h[k], r.l[k], r.err[k]);
}

// The row times (X, Y, Z) as an approximation with its bound.
template <class Ops> inline void FastDot(const Cofactors &c, double X, double Y, double Z, Approx &r) {
    double p0, f0, p1, f1, p2, f2, s1, g1, s2, g2;
    Ops::Product(c.h[0], X, p0, f0);
    Ops::Product(c.h[1], Y, p1, f1);
    Ops::Product(c.h[2], Z, p2, f2);
    Ops::Sum(p0, p1, s1, g1);
    Ops::Sum(s1, p2, s2, g2);
    double lo = ((g2 + g1) + ((f0 + f1) + f2)) + ((c.l[0] * X + c.l[1] * Y) + c.l[2] * Z);
    Ops::Sum(s2, lo, r.h, r.l);
    double t = (std::fabs(p0) + std::fabs(p1)) + std::fabs(p2);
    r.err = Ops::kDot * t + 2.0 * ((c.err[0] * std::fabs(X) + c.err[1] * std::fabs(Y)) + c.err[2] * std::fabs(Z));
}

// n rounded in the caller's mode, if the rounding test can decide it: the
// affine case, where w is exactly 1; n is RowSum's.
inline bool FastRound(const Approx &n, double *out) {
    double margin = 2.0 * n.err;
    double lo = n.h + (n.l - margin), hi = n.h + (n.l + margin);
    if (lo != hi)
        return false;
    *out = lo;
    return true;
}

// Whether every entry is tame: the matrix the fast path may serve. A batch
// asks once for all its points.
#if defined(__SSE2__)
// Tame on two lanes at once: all ones where a lane is tame.
inline __m128d TameLanes(__m128d v) {
    const __m128d a = _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff)));
    const __m128d range = _mm_and_pd(_mm_cmpge_pd(a, _mm_set1_pd(0x1p-400)), _mm_cmplt_pd(a, _mm_set1_pd(0x1p400)));
    return _mm_or_pd(_mm_cmpeq_pd(a, _mm_setzero_pd()), range);
}
// An affine matrix's projective row (0, 0, 1) is tame: its numerators alone
// need the check.
inline bool TameMatrix(const double *m, bool affine = false) {
    __m128d tame = _mm_and_pd(TameLanes(_mm_loadu_pd(m)), TameLanes(_mm_loadu_pd(m + 2)));
    tame = _mm_and_pd(tame, TameLanes(_mm_loadu_pd(m + 4)));
    if (!affine) // the upper lane of the last load zero
        tame = _mm_and_pd(tame, _mm_and_pd(TameLanes(_mm_loadu_pd(m + 6)), TameLanes(_mm_load_sd(m + 8))));
    return _mm_movemask_pd(tame) == 3;
}
inline bool TamePoint(double x, double y) { return _mm_movemask_pd(TameLanes(_mm_set_pd(y, x))) == 3; }
#else
inline bool TameMatrix(const double *m, bool affine = false) {
    bool tame = true;
    for (int i = 0; i < (affine ? 6 : 9); ++i)
        tame &= Tame(m[i]);
    return tame;
}
inline bool TamePoint(double x, double y) { return Tame(x) && Tame(y); }
#endif

// Whether the round-to-nearest fast path (and the vector kernels) may serve
// this matrix.
inline bool FastMatrix(const double *m) { return Nearest() && TameMatrix(m); }

inline bool IsAffine(const double *m) { return m[6] == 0.0 && m[7] == 0.0 && m[8] == 1.0; }

// Each coordinate of the image where the test decides it (*okX, *okY), for
// a tame matrix, with the arithmetic of the caller's mode.
template <class Ops>
inline void
FastMapTamePoint(const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    *okX = *okY = false;
    if (!TamePoint(x, y))
        return;
    Approx n0, n1, w;
    if (affine) {
        RowSum<Ops>(m, x, y, n0.h, n0.l, n0.err);
        RowSum<Ops>(m + 3, x, y, n1.h, n1.l, n1.err);
        *okX = FastRound(n0, X);
        *okY = FastRound(n1, Y);
        return;
    }
    Row<Ops>(m, x, y, n0.h, n0.l, n0.err);
    Row<Ops>(m + 3, x, y, n1.h, n1.l, n1.err);
    Row<Ops>(m + 6, x, y, w.h, w.l, w.err);
    double rho;
    if (!FastDivisor(w, rho))
        return;
    *okX = FastQuotient<Ops>(n0, w, rho, X);
    *okY = FastQuotient<Ops>(n1, w, rho, Y);
}

// Round-to-nearest's (nearest) or any mode's.
inline void FastMapTamePointIn(
    bool nearest, const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    if (nearest)
        FastMapTamePoint<NearestOps>(m, affine, x, y, X, Y, okX, okY);
    else
        FastMapTamePoint<DirectedOps>(m, affine, x, y, X, Y, okX, okY);
}

inline void FastMapPoint(const double *m, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    *okX = *okY = false;
    if (TameMatrix(m))
        FastMapTamePointIn(Nearest(), m, IsAffine(m), x, y, X, Y, okX, okY);
}

// The preimage where the test decides both coordinates and that M is regular.
template <class Ops> inline bool FastInverseTamePoint(const double *m, double X, double Y, double *px, double *py) {
    Approx u, v, s, det;
    Cofactors c0, c1, c2;
    FastCofactors<Ops>(m, kAdjugate[0], c0);
    // The determinant along column 0 from the same cofactors: M must be
    // told apart from singular, since a singular M has no preimage though
    // adj(M) (X, Y, 1) need not vanish.
    FastDot<Ops>(c0, m[0], m[3], m[6], det);
    if (!(std::fabs(det.h) > 2.0 * det.err))
        return false;
    FastCofactors<Ops>(m, kAdjugate[1], c1);
    FastCofactors<Ops>(m, kAdjugate[2], c2);
    FastDot<Ops>(c2, X, Y, 1.0, s);
    FastDot<Ops>(c0, X, Y, 1.0, u);
    FastDot<Ops>(c1, X, Y, 1.0, v);
    double x, y, rho;
    if (!FastDivisor(s, rho) || !FastQuotient<Ops>(u, s, rho, &x) || !FastQuotient<Ops>(v, s, rho, &y))
        return false;
    *px = x;
    *py = y;
    return true;
}

// Whether the inverse's fast path may serve this matrix and image.
inline bool TameInverse(const double *m, double X, double Y) {
    bool tame = TameCubic(X) && TameCubic(Y);
    for (int i = 0; i < 9; ++i)
        tame &= TameCubic(m[i]);
    return tame;
}

inline bool FastInverseTamePointIn(bool nearest, const double *m, double X, double Y, double *px, double *py) {
    return nearest ? FastInverseTamePoint<NearestOps>(m, X, Y, px, py)
                   : FastInverseTamePoint<DirectedOps>(m, X, Y, px, py);
}

inline bool FastInversePoint(const double *m, double X, double Y, double *px, double *py) {
    return TameInverse(m, X, Y) && FastInverseTamePointIn(Nearest(), m, X, Y, px, py);
}

} // namespace
} // namespace mivolane_cr

#endif
