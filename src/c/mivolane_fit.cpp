// Transforms from point pairs and rectangles, and the bounds of a mapped
// rectangle. Each coefficient is a ratio of exact polynomials in the input
// doubles (Cramer's rule on exact determinants) rounded once in the caller's
// mode; each bound is an exact corner image rounded outward.
#include "mivolane/mivolane.h"

#include "exact.h"

#include <stddef.h>

namespace {

using namespace mivolane_exact;

inline bool Finite(double v) { return v - v == 0.0; }

bool AllFinite(const double *v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!Finite(v[i]))
            return false;
    return true;
}

double *Entries(mivolane_matrix *t) { return &t->m[0][0]; }
const double *Entries(const mivolane_matrix *t) { return &t->m[0][0]; }

// Written only once the fit is known to exist; entries moved one by one so
// that no x87 copy touches them on 32-bit x86.
void Store(mivolane_matrix *out, const double *e) {
    double *o = Entries(out);
    for (int i = 0; i < 9; ++i)
        o[i] = e[i];
}

// Kept out of line: each needs large scratch numbers, and inlined into one
// caller their frames would add up past the 64 KiB stack of a WebAssembly
// module or a small thread.
#if defined(_MSC_VER) && !defined(__clang__)
#  define MIVOLANE_OUT_OF_LINE __declspec(noinline)
#else
#  define MIVOLANE_OUT_OF_LINE __attribute__((noinline))
#endif

// a/b rounded once; an exact zero is the value 0, +0 in every mode (it is not
// a rounded sum).
template <int Q, int A, int B> MIVOLANE_OUT_OF_LINE double Ratio(const Num<A> &a, const Num<B> &b, Mode m) {
    if (Sign(a) == 0)
        return 0.0;
    return Quotient<Q>(a, b, m);
}

// a d - b c, exactly.
template <int R, int A> void Minor(Num<R> &r, const Num<A> &a, const Num<A> &b, const Num<A> &c, const Num<A> &d) {
    Num<R> t;
    Mul(r, a, d);
    Mul(t, b, c);
    Sub(r, r, t);
}

// The determinant of the 3x3 matrix e[0..8] (row by row), along row 0, on
// the engine's own calls: five scratch numbers, no temporaries.
template <int R, int A> MIVOLANE_OUT_OF_LINE void Det3(Num<R> &r, const Num<A> *const *e) {
    Num<R> p, q, m, sum[2];
    const int cols[3][4] = {{4, 5, 7, 8}, {3, 5, 6, 8}, {3, 4, 6, 7}};
    for (int k = 0; k < 3; ++k) {
        const int *c = cols[k];
        Mul(p.out(), e[c[0]]->view(), e[c[3]]->view());
        Mul(q.out(), e[c[1]]->view(), e[c[2]]->view());
        Add(m.out(), p.view(), q.view(), true);
        Num<R> &to = k == 0 ? sum[0] : k == 1 ? sum[1] : r;
        if (k == 0) {
            Mul(to.out(), m.view(), e[k]->view());
        } else {
            Mul(p.out(), m.view(), e[k]->view());
            Add(to.out(), sum[k - 1].view(), p.view(), k == 1);
        }
    }
}

// Cramer's numerator for unknown k of g z = h: det(g with column k as h).
template <int R, int A> void Cramer(Num<R> &r, const Num<A> *const *g, const Num<A> *const *h, int k) {
    const Num<A> *e[9];
    for (int i = 0; i < 9; ++i)
        e[i] = i % 3 == k ? h[i / 3] : g[i];
    Det3(r, e);
}

// Determinants of doubles: products of three.
typedef Num<LimbsFor(3)> Cubic;
const int kCubicQuotient = 2 * LimbsFor(3) + 4;

// Four doubles as exact numbers.
typedef Num<4> Exact;

// A fit's rows (x, y, 1) for three source points, as the system's matrix.
void PointRows(const Exact *x, const Exact *y, const Exact &one, const Exact **g) {
    for (size_t i = 0; i < 3; ++i) {
        g[3 * i] = &x[i];
        g[3 * i + 1] = &y[i];
        g[3 * i + 2] = &one;
    }
}

int FitAffine(const double *src, const double *dst, mivolane_matrix *out) {
    if (!AllFinite(src, 6) || !AllFinite(dst, 6))
        return 0;
    Exact x[3], y[3], u[3], v[3], one(1.0);
    for (size_t i = 0; i < 3; ++i) {
        x[i] = Exact(src[2 * i]);
        y[i] = Exact(src[2 * i + 1]);
        u[i] = Exact(dst[2 * i]);
        v[i] = Exact(dst[2 * i + 1]);
    }
    const Exact *g[9];
    PointRows(x, y, one, g);
    Cubic det;
    Det3(det, g);
    if (Sign(det) == 0)
        return 0; // collinear source points
    const Exact *hu[3] = {&u[0], &u[1], &u[2]}, *hv[3] = {&v[0], &v[1], &v[2]};
    Mode mode = CurrentMode();
    double e[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    Cubic num;
    for (int k = 0; k < 3; ++k) {
        Cramer(num, g, hu, k);
        e[k] = Ratio<kCubicQuotient>(num, det, mode);
        Cramer(num, g, hv, k);
        e[3 + k] = Ratio<kCubicQuotient>(num, det, mode);
    }
    Store(out, e);
    return 1;
}

// A quad's corners p0..p3 as columns (x, y, 1): L[i] = det(p0, p1, p2 with
// column i as p3), so that p3 = sum L[i] p[i] / det(p0, p1, p2). No three
// corners are collinear exactly where det and the three L[i] are non-zero.
typedef Num<LimbsFor(2)> Quadratic;

bool QuadWeights(const double *q, Quadratic *L, Quadratic *adj) {
    Exact x[4], y[4], one(1.0);
    for (size_t i = 0; i < 4; ++i) {
        x[i] = Exact(q[2 * i]);
        y[i] = Exact(q[2 * i + 1]);
    }
    const Exact *e[9] = {&x[0], &x[1], &x[2], &y[0], &y[1], &y[2], &one, &one, &one};
    const Exact *h[3] = {&x[3], &y[3], &one};
    Quadratic det;
    Det3(det, e);
    bool sound = Sign(det) != 0;
    for (int i = 0; i < 3; ++i) {
        Cramer(L[i], e, h, i);
        sound = sound && Sign(L[i]) != 0;
    }
    if (adj) {
        // adj[3 i + c] = (-1)^(i + c) times the minor of entry (c, i).
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) {
                int r0 = c == 0 ? 1 : 0, r1 = c == 2 ? 1 : 2;
                int c0 = i == 0 ? 1 : 0, c1 = i == 2 ? 1 : 2;
                Minor(adj[3 * i + c], *e[3 * r0 + c0], *e[3 * r0 + c1], *e[3 * r1 + c0], *e[3 * r1 + c1]);
                if ((i + c) % 2)
                    Negate(adj[3 * i + c]);
            }
    }
    return sound;
}

// Products of up to nine doubles: Q diag(w) adj(P) below.
typedef Num<LimbsFor(9)> Nonic;
const int kNonicQuotient = 2 * LimbsFor(9) + 4;

// With A = P diag(L) taking the basis and (1, 1, 1) to the source corners
// and B = Q diag(M) to the destination's, M = B A^-1, which is
// Q diag(M[i] / L[i]) adj(P) up to a scale: times L0 L1 L2 it is
// Q diag(w) adj(P), w[i] = M[i] L[j] L[k], whose entries over its m22 are the
// exact coefficients.
int FitProjective(const double *src, const double *dst, mivolane_matrix *out) {
    if (!AllFinite(src, 8) || !AllFinite(dst, 8))
        return 0;
    Quadratic L[3], M[3], adj[9];
    if (!QuadWeights(src, L, adj) || !QuadWeights(dst, M, nullptr))
        return 0;
    Num<LimbsFor(6)> w[3];
    for (int i = 0; i < 3; ++i) {
        Mul(w[i], M[i], L[(i + 1) % 3]);
        Mul(w[i], w[i], L[(i + 2) % 3]);
    }
    // Entry (r, c) of Q diag(w) adj(P); row 2 of Q is (1, 1, 1).
    struct Entry {
        const double *q;
        const Num<LimbsFor(6)> *w;
        const Quadratic *adj;
        void operator()(Nonic &r, int row, int c) const {
            Nonic t;
            r = Nonic();
            for (int i = 0; i < 3; ++i) {
                Mul(t, w[i], adj[3 * i + c]);
                if (row < 2)
                    Mul(t, t, Exact(q[2 * i + row]));
                Add(r, r, t);
            }
        }
    } entry{dst, w, adj};
    Nonic m22, n;
    entry(m22, 2, 2);
    if (Sign(m22) == 0)
        return 0; // the exact map sends the origin to infinity
    Mode mode = CurrentMode();
    double e[9];
    for (int k = 0; k < 8; ++k) {
        entry(n, k / 3, k % 3);
        e[k] = Ratio<kNonicQuotient>(n, m22, mode);
    }
    e[8] = 1.0;
    Store(out, e);
    return 1;
}

// Skia's setRectToRect: fill scales each axis by its own ratio of sizes;
// start, center and end scale both by the smaller one, n/d, and share the
// other axis's spare room out by k = 0, 1/2 or 1. Per axis, with p the
// source's origin and q the destination's: scale n/d, translation
// (q d - p n + k (room d - own n))/d.
int FitRect(const double *src, const double *dst, int fit, mivolane_matrix *out) {
    if (!AllFinite(src, 4) || !AllFinite(dst, 4))
        return 0;
    if (!(src[0] < src[2] && src[1] < src[3]) || !(dst[0] <= dst[2] && dst[1] <= dst[3]))
        return 0;
    if (fit != MIVOLANE_FIT_FILL && fit != MIVOLANE_FIT_START && fit != MIVOLANE_FIT_CENTER && fit != MIVOLANE_FIT_END)
        return 0;
    Quadratic own[2], room[2];
    Sub(own[0], Exact(src[2]), Exact(src[0]));
    Sub(own[1], Exact(src[3]), Exact(src[1]));
    Sub(room[0], Exact(dst[2]), Exact(dst[0]));
    Sub(room[1], Exact(dst[3]), Exact(dst[1]));
    const Quadratic *n[2] = {&room[0], &room[1]}, *d[2] = {&own[0], &own[1]};
    size_t spare = 2; // none
    if (fit != MIVOLANE_FIT_FILL) {
        Quadratic a, b;
        Mul(a, room[0], own[1]);
        Mul(b, room[1], own[0]);
        int larger = Compare(a, b) > 0 ? 0 : 1; // the axis with room to spare
        n[0] = n[1] = &room[1 - larger];
        d[0] = d[1] = &own[1 - larger];
        if (fit != MIVOLANE_FIT_START)
            spare = size_t(larger);
    }
    Mode mode = CurrentMode();
    double e[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    for (size_t axis = 0; axis < 2; ++axis) {
        Cubic t, p;
        Mul(t, Exact(dst[axis]), *d[axis]);
        Mul(p, Exact(src[axis]), *n[axis]);
        Sub(t, t, p);
        if (axis == spare) {
            Cubic room_d;
            Mul(room_d, room[axis], *d[axis]);
            Mul(p, own[axis], *n[axis]);
            Sub(room_d, room_d, p);
            if (fit == MIVOLANE_FIT_CENTER)
                Scale(room_d, room_d, -1);
            Add(t, t, room_d);
        }
        e[4 * axis] = Ratio<kCubicQuotient>(*n[axis], *d[axis], mode);
        e[3 * axis + 2] = Ratio<kCubicQuotient>(t, *d[axis], mode);
    }
    Store(out, e);
    return 1;
}

// The sums over the pairs that the normal equations and the residual need.
enum { kXX, kXY, kYY, kX, kY, kXU, kYU, kU, kXV, kYV, kV, kUU, kVV, kSums };

typedef Num<Accumulator::kLimbs> Sum;
// Products of three sums, for the determinants of the normal equations.
const int kSolveLimbs = 3 * Accumulator::kLimbs + 8;
typedef Num<kSolveLimbs> Solve;
const int kSolveQuotient = 2 * kSolveLimbs + 4;

// Accumulates every sum in one pass; false (nothing summed) where a
// coordinate is NaN or infinite.
MIVOLANE_OUT_OF_LINE bool SumPairs(size_t n, const double *src, const double *dst, Sum *s) {
    if (!AllFinite(src, 2 * n) || !AllFinite(dst, 2 * n))
        return false;
    Accumulator a[kSums];
    for (size_t i = 0; i < n; ++i) {
        double x = src[2 * i], y = src[2 * i + 1], u = dst[2 * i], v = dst[2 * i + 1];
        a[kXX].AddProduct(x, x);
        a[kXY].AddProduct(x, y);
        a[kYY].AddProduct(y, y);
        a[kX].AddDouble(x);
        a[kY].AddDouble(y);
        a[kXU].AddProduct(x, u);
        a[kYU].AddProduct(y, u);
        a[kU].AddDouble(u);
        a[kXV].AddProduct(x, v);
        a[kYV].AddProduct(y, v);
        a[kV].AddDouble(v);
        a[kUU].AddProduct(u, u);
        a[kVV].AddProduct(v, v);
    }
    for (int k = 0; k < kSums; ++k)
        a[k].Get(s[k]);
    return true;
}

// sum |M p - q|^2 for the rounded rows of M: per row (a, b, c) and target t,
// the quadratic form of (a, b, c, -1) in the sums of (x, y, 1, t).
typedef Num<2 * Accumulator::kLimbs + 12> Residual;

MIVOLANE_OUT_OF_LINE void
AddRow(Residual &r, const double *c, const Sum *s, const Sum &count, int xt, int yt, int t, int tt) {
    const Sum *g[3][3] = {{&s[kXX], &s[kXY], &s[kX]}, {&s[kXY], &s[kYY], &s[kY]}, {&s[kX], &s[kY], &count}};
    const Sum *h[3] = {&s[xt], &s[yt], &s[t]};
    Residual p;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Num<8> cc;
            Mul(cc, Exact(c[i]), Exact(c[j]));
            Mul(p, cc, *g[i][j]);
            Add(r, r, p);
        }
        Mul(p, Exact(c[i]), *h[i]);
        Scale(p, p, 1);
        Sub(r, r, p);
    }
    Add(r, r, s[tt]);
}

// sqrt(r / n) rounded up, its scratch apart from the sums'.
MIVOLANE_OUT_OF_LINE double RootUp(const Residual &r, const Sum &count) {
    if (Sign(r) == 0)
        return 0.0;
    return SqrtRatio<2 * (2 * Accumulator::kLimbs + 12) + 8>(r, count, kUpward);
}

// The RMS of the residuals rounded up: sqrt(sum / n), once.
MIVOLANE_OUT_OF_LINE double Rms(const double *e, const Sum *s, size_t n) {
    if (!AllFinite(e, 6))
        return __builtin_inf();
    Sum count(static_cast<double>(n));
    Residual r;
    AddRow(r, e, s, count, kXU, kYU, kU, kUU);
    AddRow(r, e + 3, s, count, kXV, kYV, kV, kVV);
    return RootUp(r, count);
}

int FitAffineLsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms) {
    Sum s[kSums];
    if (n < 3 || !SumPairs(n, src, dst, s))
        return 0;
    Sum count(static_cast<double>(n));
    const Sum *g[9] = {&s[kXX], &s[kXY], &s[kX], &s[kXY], &s[kYY], &s[kY], &s[kX], &s[kY], &count};
    Solve det, num;
    Det3(det, g);
    if (Sign(det) == 0)
        return 0; // collinear source points
    const Sum *hu[3] = {&s[kXU], &s[kYU], &s[kU]}, *hv[3] = {&s[kXV], &s[kYV], &s[kV]};
    Mode mode = CurrentMode();
    double e[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        Cramer(num, g, hu, k);
        e[k] = Ratio<kSolveQuotient>(num, det, mode);
        Cramer(num, g, hv, k);
        e[3 + k] = Ratio<kSolveQuotient>(num, det, mode);
    }
    double bound = Rms(e, s, n);
    Store(out, e);
    if (rms)
        *rms = bound;
    return 1;
}

// X = a x - b y + tx, Y = b x + a y + ty. With R = sum (x^2 + y^2),
// P = sum (x u + y v), Q = sum (x v - y u) and D = n R - Sx^2 - Sy^2 the
// normal equations give a = (n P - Sx Su - Sy Sv)/D,
// b = (n Q + Sy Su - Sx Sv)/D, tx = (Su R - Sx P + Sy Q)/D and
// ty = (Sv R - Sx Q - Sy P)/D. D is zero only where the points coincide.
typedef Num<Accumulator::kLimbs + 2> Combined;
typedef Num<2 * Accumulator::kLimbs + 8> Gram;
const int kGramQuotient = 2 * (2 * Accumulator::kLimbs + 8) + 4;

// s (+ or -) the products f[i] g[i], exactly.
template <int A, int B> void Products(Gram &r, const Num<A> *const *f, const Num<B> *const *g, const int *sign, int k) {
    r = Gram();
    Gram p;
    for (int i = 0; i < k; ++i) {
        Mul(p, *f[i], *g[i]);
        if (sign[i] < 0)
            Sub(r, r, p);
        else
            Add(r, r, p);
    }
}

Combined Widen(const Sum &a) {
    Combined r;
    Add(r, a, Exact(0.0));
    return r;
}

int FitSimilarityLsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms) {
    Sum s[kSums];
    if (n < 2 || !SumPairs(n, src, dst, s))
        return 0;
    Combined count(static_cast<double>(n)), R, P, Q;
    Add(R, s[kXX], s[kYY]);
    Add(P, s[kXU], s[kYV]);
    Sub(Q, s[kXV], s[kYU]);
    const Combined sx = Widen(s[kX]), sy = Widen(s[kY]), su = Widen(s[kU]), sv = Widen(s[kV]);
    const int plus[3] = {1, -1, -1}, mixed[3] = {1, 1, -1};
    Gram D, num;
    {
        const Combined *f[3] = {&count, &sx, &sy}, *g[3] = {&R, &sx, &sy};
        Products(D, f, g, plus, 3);
    }
    if (Sign(D) == 0)
        return 0; // every source point the same
    Mode mode = CurrentMode();
    double e[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    {
        const Combined *f[3] = {&count, &sx, &sy}, *g[3] = {&P, &su, &sv};
        Products(num, f, g, plus, 3);
        e[0] = Ratio<kGramQuotient>(num, D, mode);
        e[4] = e[0];
    }
    {
        const Combined *f[3] = {&count, &sy, &sx}, *g[3] = {&Q, &su, &sv};
        Products(num, f, g, mixed, 3);
        e[3] = Ratio<kGramQuotient>(num, D, mode);
        Negate(num); // -b rounded on its own: the directed modes are not symmetric
        e[1] = Ratio<kGramQuotient>(num, D, mode);
    }
    {
        const Combined *f[3] = {&su, &sx, &sy}, *g[3] = {&R, &P, &Q};
        const int signs[3] = {1, -1, 1};
        Products(num, f, g, signs, 3);
        e[2] = Ratio<kGramQuotient>(num, D, mode);
    }
    {
        const Combined *f[3] = {&sv, &sx, &sy}, *g[3] = {&R, &Q, &P};
        const int signs[3] = {1, -1, -1};
        Products(num, f, g, signs, 3);
        e[5] = Ratio<kGramQuotient>(num, D, mode);
    }
    double bound = Rms(e, s, n);
    Store(out, e);
    if (rms)
        *rms = bound;
    return 1;
}

// The exact image of a corner, rounded down and up.
void CornerBounds(const double *m, double x, double y, const Quadratic &w, double *lo, double *hi) {
    for (size_t k = 0; k < 2; ++k) {
        Quadratic n, p;
        Mul(n, Exact(m[3 * k]), Exact(x));
        Mul(p, Exact(m[3 * k + 1]), Exact(y));
        Add(n, n, p);
        Add(n, n, Exact(m[3 * k + 2]));
        lo[k] = Ratio<kCubicQuotient>(n, w, kDownward);
        hi[k] = Ratio<kCubicQuotient>(n, w, kUpward);
    }
}

// w is linear, so it keeps one sign on the rectangle exactly where it has that
// sign at the four corners; the image is then the convex hull of the corners'
// images, and its box is theirs.
int MapRect(const double *m, const double *rect, double *out) {
    const double kInf = __builtin_inf();
    bool nan = false, infinite = false;
    for (int i = 0; i < 4; ++i) {
        nan = nan || rect[i] != rect[i];
        infinite = infinite || !Finite(rect[i]);
    }
    if (nan || !AllFinite(m, 9)) {
        for (int i = 0; i < 4; ++i)
            out[i] = __builtin_nan("");
        return MIVOLANE_RECT_UNORDERED;
    }
    double lo[2] = {kInf, kInf}, hi[2] = {-kInf, -kInf};
    int sign = 0;
    bool bounded = !infinite;
    for (int c = 0; c < 4 && bounded; ++c) {
        double x = rect[c % 2 == 0 ? 0 : 2], y = rect[c < 2 ? 1 : 3];
        Quadratic w, p;
        Mul(w, Exact(m[6]), Exact(x));
        Mul(p, Exact(m[7]), Exact(y));
        Add(w, w, p);
        Add(w, w, Exact(m[8]));
        int s = Sign(w);
        if (s == 0 || (sign != 0 && s != sign)) {
            bounded = false;
            break;
        }
        sign = s;
        double l[2], h[2];
        CornerBounds(m, x, y, w, l, h);
        for (int k = 0; k < 2; ++k) {
            if (l[k] < lo[k])
                lo[k] = l[k];
            if (h[k] > hi[k])
                hi[k] = h[k];
        }
    }
    if (!bounded) {
        out[0] = out[1] = -kInf;
        out[2] = out[3] = kInf;
        return MIVOLANE_RECT_UNBOUNDED;
    }
    out[0] = lo[0];
    out[1] = lo[1];
    out[2] = hi[0];
    out[3] = hi[1];
    return MIVOLANE_RECT_BOUNDED;
}

} // namespace

extern "C" {

int mivolane_fit_affine(const double src[6], const double dst[6], mivolane_matrix *out) {
    return FitAffine(src, dst, out);
}

int mivolane_fit_projective(const double src[8], const double dst[8], mivolane_matrix *out) {
    return FitProjective(src, dst, out);
}

int mivolane_fit_rect(const double src[4], const double dst[4], int fit, mivolane_matrix *out) {
    return FitRect(src, dst, fit, out);
}

int mivolane_fit_affine_lsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms) {
    return FitAffineLsq(n, src, dst, out, rms);
}

int mivolane_fit_similarity_lsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms) {
    return FitSimilarityLsq(n, src, dst, out, rms);
}

int mivolane_map_rect(const mivolane_matrix *t, const double rect[4], double out[4]) {
    return MapRect(Entries(t), rect, out);
}

} // extern "C"
