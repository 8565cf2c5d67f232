// Correctly rounded mapping, forward and back, and the exact predicates.
// Each coordinate is the exact rational value of its formula rounded once in
// the caller's mode. A fast path (error-free transformations, one corrected
// quotient and a rounding test) decides most points in every rounding mode;
// the exact engine decides the rest. Why the fast path's test is safe:
// CORRECT-ROUNDING.md in this directory.
#include "mivolane/mivolane.h"

#include "cr_fast.h"
#include "cr_fma.h"
#include "cr_kernels.h"
#include "exact.h"

#include <stddef.h>

namespace {

using namespace mivolane_exact;
using namespace mivolane_cr;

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

// What a batch learns once about its matrix and the caller's mode: fast is
// round-to-nearest with a tame matrix (what the vector kernels serve).
struct Prepared {
    const mivolane_matrix *t;
    bool finite, tame, nearest, fast, affine;
};

Prepared Prepare(const mivolane_matrix *t) {
    const double *m = reinterpret_cast<const double *>(t);
    // A tame entry is finite: the common case checks the entries once.
    bool tame = TameMatrix(m), nearest = Nearest();
    return Prepared{t, tame || AllFinite(m), tame, nearest, tame && nearest, tame && IsAffine(m)};
}

// The fast path for a tame matrix: with FMA where it was chosen at load.
inline void
FastMap(bool nearest, const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
#if defined(MIVOLANE_C_CR_FMA)
    if (mivolane_c::CrFma())
        return mivolane_c::FmaMapTamePoint(nearest, m, affine, x, y, X, Y, okX, okY);
#endif
    FastMapTamePointIn(nearest, m, affine, x, y, X, Y, okX, okY);
}

// What the fast path left: TransformPoint's result for a NaN or an
// infinity, else each coordinate it could not decide, exactly.
void ExactMapPoint(const Prepared &p, double x, double y, bool fastX, bool fastY, double *X, double *Y) {
    if (!p.finite || !Finite(x) || !Finite(y))
        return mivolane_transform_point(p.t, x, y, X, Y);
    const double *m = reinterpret_cast<const double *>(p.t);
    Mode mode = CurrentMode();
    Linear w;
    SetLinear(w, m + 6, x, y);
    if (!fastX)
        *X = ExactCoordinate(m, x, y, w, mode);
    if (!fastY)
        *Y = ExactCoordinate(m + 3, x, y, w, mode);
}

void MapPoint(const Prepared &p, double x, double y, double *px, double *py) {
    double X = 0.0, Y = 0.0;
    bool fastX = false, fastY = false;
    if (p.tame)
        FastMap(p.nearest, reinterpret_cast<const double *>(p.t), p.affine, x, y, &X, &Y, &fastX, &fastY);
    if (!fastX || !fastY)
        ExactMapPoint(p, x, y, fastX, fastY, &X, &Y);
    *px = X;
    *py = Y;
}

// A point a batch kernel leaves to the scalar path.
void FinishPoint(const void *ctx, double x, double y, double *px, double *py) {
    MapPoint(*static_cast<const Prepared *>(ctx), x, y, px, py);
}

// The cofactor m[a] m[b] - m[c] m[d], exactly.
void Cofactor(Cubic &r, const double *m, int a, int b, int c, int d) {
    Cubic p;
    Mul(r, Num<4>(m[a]), Num<4>(m[b]));
    Mul(p, Num<4>(m[c]), Num<4>(m[d]));
    Sub(r, r, p);
}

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

// The inverse's fast path, with FMA where it was chosen at load.
bool FastInverse(const double *m, double X, double Y, double *px, double *py) {
    if (!TameInverse(m, X, Y))
        return false;
#if defined(MIVOLANE_C_CR_FMA)
    if (mivolane_c::CrFma())
        return mivolane_c::FmaInverseTamePoint(Nearest(), m, X, Y, px, py);
#endif
    return FastInverseTamePointIn(Nearest(), m, X, Y, px, py);
}

int InversePoint(const double *m, double X, double Y, double *px, double *py) {
    if (!AllFinite(m) || !Finite(X) || !Finite(Y)) {
        *px = *py = kNaN;
        return 0;
    }
    if (FastInverse(m, X, Y, px, py))
        return 1;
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
    // The common case in short: a tame matrix, both coordinates decided.
    const double *m = Entries(t);
    const bool affine = IsAffine(m);
    if (TameMatrix(m, affine)) {
        double X = 0.0, Y = 0.0;
        bool okX, okY;
        FastMap(Nearest(), m, affine, x, y, &X, &Y, &okX, &okY);
        if (okX && okY) {
            *px = X;
            *py = Y;
            return;
        }
    }
    MapPoint(Prepare(t), x, y, px, py);
}

// The kernel in use (cr_kernels.h) runs the fast path on vectors where it
// may and hands each point it cannot decide to the scalar path.
void mivolane_map_points_cr(const mivolane_matrix *t, const double *xy, double *out, size_t n) {
    if (n == 0)
        return;
    Prepared p = Prepare(t);
    mivolane_c::CrActive()->interleaved(Entries(t), xy, out, n, FinishPoint, &p);
}

void mivolane_map_points_xy_cr(
    const mivolane_matrix *t, const double *x, const double *y, double *ox, double *oy, size_t n) {
    if (n == 0)
        return;
    Prepared p = Prepare(t);
    mivolane_c::CrActive()->planar(Entries(t), x, y, ox, oy, n, FinishPoint, &p);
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
