// A transform taken apart as M = T R S K (the shear K acts first), built again
// from its parts with the library's own steps, and two transforms blended
// part by part. Each part is rounded once from the exact matrix: its sums of
// squares, dot product and determinant are exact (src/exact).
#include "mivolane/mivolane.h"

#include "exact.h"

namespace {

using namespace mivolane_exact;

inline bool Finite(double v) { return v - v == 0.0; }

bool Decomposable(const mivolane_matrix *t) {
    const double(&m)[3][3] = t->m;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (!Finite(m[r][c]))
                return false;
    return m[2][0] == 0.0 && m[2][1] == 0.0 && m[2][2] == 1.0;
}

// The mode for rounding -x where x is rounded in m.
Mode Mirrored(Mode m) { return m == kUpward ? kDownward : m == kDownward ? kUpward : m; }

typedef Num<LimbsFor(2)> Square; // a sum of two products of two doubles
typedef Num<LimbsFor(4)> Square2; // the square of one

// x y + z w, exactly.
void Dot2(Square &r, double x, double y, double z, double w) {
    Square p, q;
    Mul(p, Num<4>(x), Num<4>(y));
    Mul(q, Num<4>(z), Num<4>(w));
    Add(r, p, q);
}

const int kRootLimbs = LimbsFor(4) + LimbsFor(2) + 6;

// sqrt(a / b) with the sign of sign, rounded once in m; +0 where a is zero.
// Kept out of line: its scratch is large, and so is each caller's.
#if defined(_MSC_VER) && !defined(__clang__)
__declspec(noinline)
#else
__attribute__((noinline))
#endif
    double SignedRoot(const Square2 &a, const Square &b, int sign, Mode m) {
    if (Sign(a) == 0)
        return 0.0;
    if (sign > 0)
        return SqrtRatio<kRootLimbs>(a, b, m);
    const double r = SqrtRatio<kRootLimbs>(a, b, Mirrored(m));
    return -r;
}

// x (1 - t) + y t + 360 n t, exactly, rounded once in m (360 n is exact for
// any int n); an exact zero is +0.
double Lerp(double x, double y, double t, double n, Mode m) {
    Num<LimbsFor(2)> r, p;
    const Num<4> tt(t);
    Mul(r, Num<4>(y), tt);
    Mul(p, Num<4>(x), tt);
    Sub(r, r, p);
    Mul(p, Num<4>(360.0 * n), tt);
    Add(r, r, p);
    Add(r, r, Num<4>(x));
    return Sign(r) == 0 ? 0.0 : Round(r, m);
}

// The whole turns that bring b - a into (-180, 180]: an exact half turn goes
// counterclockwise.
int ShorterArc(double a, double b) {
    Num<LimbsFor(1)> d;
    Sub(d, Num<4>(b), Num<4>(a));
    if (Compare(d, Num<4>(180.0)) > 0)
        return -1;
    if (Compare(d, Num<4>(-180.0)) <= 0)
        return 1;
    return 0;
}

} // namespace

extern "C" {

int mivolane_decompose(const mivolane_matrix *t, mivolane_parts *parts) {
    if (!Decomposable(t))
        return 0;
    const double a = t->m[0][0], b = t->m[0][1], c = t->m[1][0], d = t->m[1][1];
    const Mode mode = CurrentMode();
    Square c0c0, c0c1, det, one;
    Dot2(c0c0, a, a, c, c);
    Dot2(c0c1, a, b, c, d);
    Dot2(det, a, d, -b, c);
    Dot2(one, 1.0, 1.0, 0.0, 0.0);
    Square2 square;
    mivolane_parts p;
    p.tx = t->m[0][2];
    p.ty = t->m[1][2];
    if (Sign(c0c0) == 0) {
        // Column 0 is zero: all of the linear part is column 1 = sy (-sin, cos).
        Square c1c1;
        Dot2(c1c1, b, b, d, d);
        Mul(square, c1c1, one);
        p.sx = 0.0;
        p.k = 0.0;
        p.sy = SignedRoot(square, one, 1, mode);
        p.angle = Sign(c1c1) == 0 ? 0.0 : mivolane_atan2_deg(-b, d);
    } else {
        Mul(square, c0c0, one);
        p.sx = SignedRoot(square, one, 1, mode);
        p.k = Sign(c0c1) == 0 ? 0.0 : Quotient<2 * LimbsFor(2) + 2>(c0c1, c0c0, mode);
        Mul(square, det, det);
        p.sy = SignedRoot(square, c0c0, Sign(det), mode);
        p.angle = mivolane_atan2_deg(c, a);
    }
    *parts = p;
    return 1;
}

void mivolane_compose(const mivolane_parts *parts, mivolane_matrix *t) {
    const mivolane_parts p = *parts;
    mivolane_identity(t);
    mivolane_xshear(t, p.k);
    mivolane_scale(t, p.sx, p.sy);
    mivolane_rotate_deg(t, p.angle);
    // The offsets are moved in: Translate's step would add them to zeros
    // exactly, but turn the signs of every zero of rows 0 and 1.
    t->m[0][2] = p.tx;
    t->m[1][2] = p.ty;
}

int mivolane_interpolate(
    const mivolane_matrix *a, const mivolane_matrix *b, double t, int turns, mivolane_matrix *out) {
    if (!Decomposable(a) || !Decomposable(b) || !Finite(t))
        return 0;
    if (t == 0.0 || t == 1.0) {
        mivolane_copy(out, t == 0.0 ? a : b);
        return 1;
    }
    mivolane_parts pa, pb, p;
    mivolane_decompose(a, &pa);
    mivolane_decompose(b, &pb);
    const Mode mode = CurrentMode();
    p.angle = Lerp(pa.angle, pb.angle, t, ShorterArc(pa.angle, pb.angle) + double(turns), mode);
    p.tx = Lerp(pa.tx, pb.tx, t, 0, mode);
    p.ty = Lerp(pa.ty, pb.ty, t, 0, mode);
    p.sx = Lerp(pa.sx, pb.sx, t, 0, mode);
    p.sy = Lerp(pa.sy, pb.sy, t, 0, mode);
    p.k = Lerp(pa.k, pb.k, t, 0, mode);
    mivolane_compose(&p, out);
    return 1;
}

} // extern "C"
