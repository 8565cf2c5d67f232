// A transform taken apart as M = T R S K (the shear K acts first), built again
// from its parts with the library's own steps, and two transforms blended
// part by part. Each part is rounded once from the exact matrix: its sums of
// squares, dot product and determinant are exact (src/exact). The singular
// values and the polar angle are rounded once too, decided by exact
// comparisons with the doubles around a close approximation.
#include "mivolane/mivolane.h"

#include "exact.h"

#include <cstring>

namespace {

using namespace mivolane_exact;

inline bool Finite(double v) { return v - v == 0.0; }

#if defined(_MSC_VER) && !defined(__clang__)
#  define MIVOLANE_OUT_OF_LINE __declspec(noinline)
#else
#  define MIVOLANE_OUT_OF_LINE __attribute__((noinline))
#endif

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

// The singular values and the polar form.

typedef Num<2 * LimbsFor(2) + 2> Quartic; // a product of two Squares
typedef Num<8> Candidate; // a double, the midpoint of two, or 2^1024

const uint64_t kMaxBits = 0x7fefffffffffffffu; // the largest double

inline uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
inline double FromBits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// 2^k for k in [-1074, 1023].
double Pow2(int k) { return k >= -1022 ? FromBits(uint64_t(k + 1023) << 52) : FromBits(uint64_t(1) << (k + 1074)); }

// E with 2^(E - 1) <= |a| < 2^E, for a nonzero a.
template <int L> int Exponent(const Num<L> &a) {
    int bits = 0;
    for (limb top = a.d[a.n - 1]; top != 0; top >>= 1)
        ++bits;
    return 32 * (a.e + a.n - 1) + bits;
}

// The double above y >= 0 as an exact number: 2^1024 above the largest.
Candidate Above(double y) {
    Candidate r;
    if (BitsOf(y) == kMaxBits)
        Scale(r, Num<4>(1.0), 1024);
    else
        r = Candidate(FromBits(BitsOf(y) + 1));
    return r;
}

// A singular value of the linear part: with T the sum of squares of its
// entries, D its determinant and Delta = T^2 - 4 D^2, sigma^2 = (T + Delta^(1/2)) / 2
// for the largest and (T - Delta^(1/2)) / 2 for the smallest.
struct Stretch {
    Square T;
    Quartic Delta;
    bool largest;

    // The sign of sigma - b for b >= 0, exactly: with u = 2 b^2 - T,
    // sigma^2 - b^2 is (Delta^(1/2) - u) / 2, or (-u - Delta^(1/2)) / 2.
    int Order(const Candidate &b) const {
        Num<16> bb;
        Mul(bb, b, b);
        Square u;
        Scale(u, bb, 1);
        Sub(u, u, T);
        Quartic uu;
        if (largest) {
            if (Sign(u) < 0)
                return 1;
            Mul(uu, u, u);
            return Compare(Delta, uu);
        }
        if (Sign(u) > 0)
            return -1;
        Mul(uu, u, u);
        return Compare(uu, Delta);
    }
};

// The value v >= 0 rounded once in m, from y within a few ulps of it
// (v.Order(b) is the sign of v - b): the doubles around it are stepped
// through by their bits until they bracket it, then the mode picks one (ties
// to even at the midpoint).
template <class Value> double RoundPositive(const Value &s, double y, Mode m) {
    const double inf = FromBits(0x7ff0000000000000u);
    if (BitsOf(y) > kMaxBits)
        y = FromBits(kMaxBits);
    int at = s.Order(Candidate(y)); // v against y
    while (at < 0) { // v >= 0 stops this at +0
        y = FromBits(BitsOf(y) - 1);
        at = s.Order(Candidate(y));
    }
    for (int next; (next = s.Order(Above(y))) >= 0; at = next) {
        if (BitsOf(y) == kMaxBits) // v >= 2^1024: overflow
            return m == kNearest || m == kUpward ? inf : y;
        y = FromBits(BitsOf(y) + 1);
    }
    if (at == 0)
        return y;
    const double above = BitsOf(y) == kMaxBits ? inf : FromBits(BitsOf(y) + 1);
    if (m != kNearest)
        return m == kUpward ? above : y;
    Candidate mid;
    Add(mid, Candidate(y), Above(y));
    Scale(mid, mid, -1);
    const int o = s.Order(mid);
    return o > 0 || (o == 0 && (BitsOf(y) & 1) != 0) ? above : y;
}

// The exact sum of squares T and determinant D of the linear part.
void Invariants(const mivolane_matrix *t, Square &T, Square &D) {
    const double a = t->m[0][0], b = t->m[0][1], c = t->m[1][0], d = t->m[1][1];
    Square cc;
    Dot2(T, a, a, b, b);
    Dot2(cc, c, c, d, d);
    Add(T, T, cc);
    Dot2(D, a, d, -b, c);
}

// sqrt(x) for a normal double x > 0 (or +0) within a few ulps, in any
// mode: Newton's steps from the halved exponent, whose first guess is within
// a factor of 1.5. Only a starting point, which exact comparisons round.
double Root(double x) {
    if (x == 0)
        return 0.0;
    double y = FromBits((BitsOf(x) + (uint64_t(1023) << 52)) >> 1);
    for (int i = 0; i < 6; ++i)
        y = 0.5 * (y + x / y);
    return y;
}

const int kRootLimbs = LimbsFor(4) + LimbsFor(2) + 6;

// sqrt(a / b) for a >= 0, b > 0: sign(sqrt(a / b) - x) = sign(a - x^2 b).
struct RootRatio {
    const Square2 &a;
    const Square &b;
    int Order(const Candidate &x) const {
        Num<16> xx;
        Mul(xx, x, x);
        Quartic xxb;
        Mul(xxb, xx, b);
        return Compare(a, xxb);
    }
};

// sqrt(a / b) with the sign of sign, rounded once in m; +0 where a is zero.
// The approximation is taken on the scale 2^-h where a / b is near 1.
// Kept out of line: its scratch is large, and so is each caller's.
MIVOLANE_OUT_OF_LINE double SignedRoot(const Square2 &a, const Square &b, int sign, Mode m) {
    if (Sign(a) == 0)
        return 0.0;
    const int E = Exponent(a) - Exponent(b);
    const int h = E >= 0 ? E / 2 : -((1 - E) / 2);
    Square2 scaled;
    Scale(scaled, a, -2 * h);
    const Num<4> root(Root(Quotient<kRootLimbs>(scaled, b, kNearest)));
    Num<8> approx;
    Scale(approx, root, h);
    const RootRatio r = {a, b};
    const double v = RoundPositive(r, Round(approx, kNearest), sign > 0 ? m : Mirrored(m));
    return sign > 0 ? v : -v;
}

// The singular values, each rounded once in m; +0 where exactly zero.
MIVOLANE_OUT_OF_LINE void SingularValues(const mivolane_matrix *t, Mode m, double &largest, double &smallest) {
    Stretch s;
    Square D;
    Invariants(t, s.T, D);
    if (Sign(s.T) == 0) {
        largest = smallest = 0.0;
        return;
    }
    Quartic dd;
    Mul(s.Delta, s.T, s.T);
    Mul(dd, D, D);
    Scale(dd, dd, 2);
    Sub(s.Delta, s.Delta, dd);
    // Approximations on the scale 2^-h of the entries, where T is near 1;
    // sigma_min = |D| / sigma_max.
    const int E = Exponent(s.T);
    const int h = E >= 0 ? E / 2 : -((1 - E) / 2);
    Square scaledT;
    Scale(scaledT, s.T, -2 * h);
    Quartic scaledDelta;
    Scale(scaledDelta, s.Delta, -4 * h);
    // Each double goes straight into a number: 32-bit x86 returns it on the
    // x87 stack, and one held across the next call would be spilled in 80 bits.
    const Num<4> tt(Round(scaledT, kNearest));
    const Num<4> root(Root(Round(scaledDelta, kNearest)));
    Num<8> half;
    Add(half, tt, root);
    Scale(half, half, -1);
    const Num<4> big(Root(Round(half, kNearest)));
    Num<8> approx;
    Scale(approx, big, h);
    s.largest = true;
    largest = RoundPositive(s, Round(approx, kNearest), m);
    if (Sign(D) == 0) {
        smallest = 0.0;
        return;
    }
    Square absD = D;
    absD.neg = false;
    Scale(absD, absD, -h);
    s.largest = false;
    smallest = RoundPositive(s, Quotient<2 * LimbsFor(2) + 2>(absD, big, kNearest), m);
}

const uint64_t kLimit = uint64_t(1) << 53;

// Integers below 2^53 to and from doubles through 32-bit halves: 32-bit x86
// converts 64-bit integers on the x87 unit, which the library never uses.
double ToDouble(uint64_t v) { return double(int32_t(v >> 31)) * 0x1p31 + double(int32_t(v & 0x7fffffff)); }
uint64_t Truncate(double q) { // q in [0, 2^53)
    const int32_t hi = int32_t(q * 0x1p-31);
    const int32_t lo = int32_t(q - double(hi) * 0x1p31);
    return uint64_t(hi) << 31 | uint64_t(lo);
}

// floor((2^53 - c) / d) for 0 < d and c <= 2^53, with no 64-bit division
// (the runtime-free 32-bit Windows build has none): the quotient of the
// doubles is within two of it.
uint64_t Room(uint64_t c, uint64_t d) {
    const uint64_t n = kLimit - c;
    uint64_t t = Truncate(ToDouble(n) / ToDouble(d));
    while (t * d > n)
        --t;
    while ((t + 1) * d <= n)
        ++t;
    return t;
}

// Whether a exactly a double: at most 53 bits from its lowest to its highest
// set bit, below 2^1024 (a sum of doubles has no bit below 2^-1074).
template <int L> bool IsDouble(const Num<L> &a) {
    int low = 0;
    for (limb bottom = a.d[0]; (bottom & 1) == 0; bottom >>= 1)
        ++low;
    const int top = Exponent(a);
    return top <= 1024 && top - (32 * a.e + low) <= 53;
}

// *to = v through memory, so that no 80-bit copy of v outlives the call.
MIVOLANE_OUT_OF_LINE void Store(double *to, double v) { *to = v; }

typedef Num<LimbsFor(1) + 4> Linear; // a sum of two doubles, and the remainders of its fractions

// A point (q, p 2^e) of two integers p, q <= 2^53, as doubles (scaled by
// 2^970 where p 2^e would fall below the subnormals), on the axes that
// swap says, with the signs given.
double PointX(uint64_t p, uint64_t q, int e, bool swap, bool xNeg) {
    const int s = e < -1000 ? 970 : 0;
    const double x = swap ? ToDouble(p) * Pow2(e + s) : ToDouble(q) * Pow2(s);
    return xNeg ? -x : x;
}
double PointY(uint64_t p, uint64_t q, int e, bool swap, bool yNeg) {
    const int s = e < -1000 ? 970 : 0;
    const double y = swap ? ToDouble(q) * Pow2(s) : ToDouble(p) * Pow2(e + s);
    return yNeg ? -y : y;
}

// The angle of the exact point (X, Y) in degrees, rounded once in the
// caller's mode. Where X and Y are doubles, mivolane_atan2_deg's. Otherwise
// the continued fraction of the ratio of the smaller to the larger
// coordinate brackets it between two fractions p/q with p, q <= 2^53, each
// the ratio of a point of doubles; rounding is monotonic, so where
// mivolane_atan2_deg rounds both points' angles alike it rounds the exact
// angle so too, and the first point's rounding is the answer. The bracket is
// about 2^-104 of the ratio wide: only an angle that close to a rounding
// breakpoint is left undecided (and keeps the first point's rounding).
MIVOLANE_OUT_OF_LINE double ExactAngle(const Linear &X, const Linear &Y) {
    const bool xNeg = X.neg, yNeg = Y.neg;
    const double one = 1.0, zero = 0.0;
    if (Sign(Y) == 0)
        return mivolane_atan2_deg(zero, xNeg ? -one : one);
    if (Sign(X) == 0)
        return mivolane_atan2_deg(yNeg ? -one : one, zero);
    if (IsDouble(X) && IsDouble(Y)) {
        double xy[2];
        Store(&xy[0], Round(X, kNearest));
        Store(&xy[1], Round(Y, kNearest));
        return mivolane_atan2_deg(xy[1], xy[0]);
    }
    Linear ax = X, ay = Y;
    ax.neg = ay.neg = false;
    const int order = Compare(ay, ax);
    if (order == 0) // on a diagonal: +-45 or +-135 exactly
        return mivolane_atan2_deg(yNeg ? -one : one, xNeg ? -one : one);
    const bool swap = order > 0;
    const Linear &num = swap ? ax : ay, &den = swap ? ay : ax;
    const int e = Exponent(num) - Exponent(den);
    if (e < -2000) // far below the subnormals in degrees, as is (2^-1074, 2^970)'s angle
        return mivolane_atan2_deg(PointY(1, 1, -2044, swap, yNeg), PointX(1, 1, -2044, swap, xNeg));
    // u / v = num 2^-e / den, in (1/2, 2); convergents h/k of it.
    Linear u, v = den, w;
    Scale(u, num, -e);
    uint64_t h1 = 1, k1 = 0, h2 = 0, k2 = 1; // h_{n-1}/k_{n-1}, h_{n-2}/k_{n-2}
    uint64_t sh = 0, sk = 0; // the bracket's other end
    for (;;) {
        const double q = Quotient<2 * LimbsFor(1) + 10>(u, v, kTowardZero);
        // Below 2^53 the floor of u/v is a double at most u/v, so at most
        // q: truncating q gives it. Past 2^53 the step is cut short below.
        const uint64_t a = q < 0x1p53 ? Truncate(q) : kLimit;
        if (a < kLimit) {
            Num<LimbsFor(1) + 8> av;
            Mul(av, Num<4>(ToDouble(a)), v);
            Sub(w, u, av);
        }
        // The largest t <= a with t h1 + h2 and t k1 + k2 at most 2^53.
        uint64_t t = a;
        if (h1 != 0 && t > Room(h2, h1))
            t = Room(h2, h1);
        if (k1 != 0 && t > Room(k2, k1))
            t = Room(k2, k1);
        if (t < a) { // the next convergent is too large: its step toward it
            sh = t * h1 + h2;
            sk = t * k1 + k2;
            break;
        }
        const uint64_t h = a * h1 + h2, k = a * k1 + k2;
        h2 = h1;
        k2 = k1;
        h1 = h;
        k1 = k;
        if (Sign(w) == 0) { // the ratio is h/k exactly
            sh = h;
            sk = k;
            break;
        }
        u = v;
        v = w;
    }
    // The one end that can be a breakpoint itself is the diagonal (45
    // degrees exactly, and the angle off it): then the other end decides.
    if (h1 == k1 && e == 0)
        return mivolane_atan2_deg(PointY(sh, sk, e, swap, yNeg), PointX(sh, sk, e, swap, xNeg));
    return mivolane_atan2_deg(PointY(h1, k1, e, swap, yNeg), PointX(h1, k1, e, swap, xNeg));
}

// The rotation of the polar form M = R P (P symmetric, positive
// semidefinite) of a linear part with det >= 0: atan2(m10 - m01, m00 + m11).
MIVOLANE_OUT_OF_LINE double PolarAngle(const mivolane_matrix *t) {
    const double a = t->m[0][0], b = t->m[0][1], c = t->m[1][0], d = t->m[1][1];
    Linear X, Y;
    Add(X, Num<4>(a), Num<4>(d));
    Sub(Y, Num<4>(c), Num<4>(b));
    if (Sign(X) == 0 && Sign(Y) == 0) // only the zero matrix, among det >= 0
        return 0.0;
    return ExactAngle(X, Y);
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

int mivolane_singular_values(const mivolane_matrix *t, double *largest, double *smallest) {
    if (!Decomposable(t))
        return 0;
    double big, small;
    SingularValues(t, CurrentMode(), big, small);
    *largest = big;
    *smallest = small;
    return 1;
}

int mivolane_polar_angle(const mivolane_matrix *t, double *angle) {
    if (!Decomposable(t))
        return 0;
    Square T, D;
    Invariants(t, T, D);
    if (Sign(D) < 0)
        return 0;
    const double r = PolarAngle(t);
    *angle = r;
    return 1;
}

} // extern "C"
