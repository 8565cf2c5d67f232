// The fast path of cr_fast.h on V::kLanes points at once, for a vector type V
// of a kernel's file (V::D a vector of doubles, V::M a mask of lanes), in
// round-to-nearest (Nearest below) and in the directed modes (Directed).
// Every step is cr_fast.h's, operand for operand, so each lane computes
// exactly the scalar values; the proofs are in CORRECT-ROUNDING.md. V is
// declared in an unnamed namespace, so each file's instantiations stay its
// own: none built for a wider instruction set stands in for another's.
#ifndef MIVOLANE_C_CR_VECTOR_H
#define MIVOLANE_C_CR_VECTOR_H

#include "cr_fast.h"
#include "cr_kernels.h"
#include "kernels.h"

namespace mivolane_c {

template <class V> struct CrVector {
    typedef typename V::D D;
    typedef typename V::M M;
    static const int kLanes = V::kLanes;
    static const unsigned kAll = (1u << V::kLanes) - 1;

    struct Approx {
        D h, l, err;
    };

    static D K(double v) { return V::Set(v); }

    // cr_fast.h's TwoSum.
    static void TwoSum(D a, D b, D &s, D &e) {
        s = V::Add(a, b);
        const D bb = V::Sub(s, a);
        e = V::Add(V::Sub(a, V::Sub(s, bb)), V::Sub(b, bb));
    }

    // cr_fast.h's OrderedTwoSum: the larger operand first (a where equal).
    static void OrderedTwoSum(D a, D b, D &s, D &e) {
        const M first = V::Ge(V::Abs(a), V::Abs(b));
        const D big = V::Select(first, a, b), small = V::Select(first, b, a);
        s = V::Add(big, small);
        e = V::Sub(small, V::Sub(s, big));
    }

    // cr_fast.h's NearestOps and DirectedOps on vectors. A kernel's
    // TwoProduct is exact in round-to-nearest, its TwoProductAnyMode in
    // every mode (FMA is exact in both).
    struct Nearest {
        static void Sum(D a, D b, D &s, D &e) { TwoSum(a, b, s, e); }
        static void Product(D a, D b, D &p, D &e) { V::TwoProduct(a, b, p, e); }
        static double Row() { return mivolane_cr::NearestOps::kRow; }
        static double Quotient() { return mivolane_cr::NearestOps::kQuotient; }
    };
    struct Directed {
        static void Sum(D a, D b, D &s, D &e) { OrderedTwoSum(a, b, s, e); }
        static void Product(D a, D b, D &p, D &e) { V::TwoProductAnyMode(a, b, p, e); }
        static double Row() { return mivolane_cr::DirectedOps::kRow; }
        static double Quotient() { return mivolane_cr::DirectedOps::kQuotient; }
    };

    // cr_fast.h's Tame: zero, or in [2^-400, 2^400).
    static M Tame(D v) {
        const D a = V::Abs(v);
        return V::Or(V::Eq(a, V::Zero()), V::And(V::Ge(a, K(0x1p-400)), V::Lt(a, K(0x1p400))));
    }

    // cr_fast.h's RowSum, with the row's entries broadcast: s + t, t not
    // reduced against s.
    template <class Ops> static void RowSum(const D *r, D x, D y, Approx &o) {
        D p1, e1, p2, e2, s1, f1, f2;
        Ops::Product(r[0], x, p1, e1);
        Ops::Product(r[1], y, p2, e2);
        Ops::Sum(p1, p2, s1, f1);
        Ops::Sum(s1, r[2], o.h, f2);
        o.l = V::Add(V::Add(f2, f1), V::Add(e1, e2));
        o.err = V::Mul(K(Ops::Row()), V::Add(V::Add(V::Abs(p1), V::Abs(p2)), V::Abs(r[2])));
    }

    // cr_fast.h's Row: the same as h + l, |l| <= 2^-52 |h|.
    template <class Ops> static void Row(const D *r, D x, D y, Approx &o) {
        RowSum<Ops>(r, x, y, o);
        Ops::Sum(o.h, o.l, o.h, o.l);
    }

    // cr_fast.h's FastRound: the lanes it decides.
    static M Round(const Approx &n, D &out) {
        const D margin = V::Mul(K(2.0), n.err);
        const D lo = V::Add(n.h, V::Sub(n.l, margin)), hi = V::Add(n.h, V::Add(n.l, margin));
        out = lo;
        return V::Eq(lo, hi);
    }

    // cr_fast.h's FastDivisor: the lanes whose w is told apart from zero,
    // and its reciprocal rho, which serves both coordinates.
    static M Divisor(const Approx &w, D &rho) {
        const D aw = V::Abs(w.h);
        const M ok =
            V::And(V::Le(w.err, V::Mul(K(0x1p-60), aw)), V::And(V::Ge(aw, K(0x1p-800)), V::Le(aw, K(0x1p800))));
        rho = V::Div(K(1.0), w.h);
        return ok;
    }

    // cr_fast.h's FastQuotient: the lanes it decides.
    template <class Ops> static M Quotient(const Approx &n, const Approx &w, D rho, D &out) {
        const D q1 = V::Mul(n.h, rho);
        const D aq = V::Abs(q1);
        const M ok = V::And(V::Ge(aq, K(0x1p-900)), V::Le(aq, K(0x1p900)));
        D p, e;
        Ops::Product(q1, w.h, p, e);
        const D r = V::Sub(V::Add(V::Sub(V::Sub(n.h, p), e), n.l), V::Mul(q1, w.l));
        const D q2 = V::Mul(r, rho);
        const D eps = V::Add(V::Mul(K(Ops::Quotient()), aq),
                             V::Mul(K(2.0), V::Mul(V::Add(n.err, V::Mul(aq, w.err)), V::Abs(rho))));
        const D margin = V::Mul(K(2.0), eps);
        const D lo = V::Add(q1, V::Sub(q2, margin)), hi = V::Add(q1, V::Add(q2, margin));
        out = lo;
        return V::And(ok, V::Eq(lo, hi));
    }

    // cr_fast.h's FastMapTamePoint on kLanes points: the lanes where both
    // coordinates are decided, as a bit set.
    template <class Ops, bool kAffine> static unsigned Map(const D *k, D x, D y, D &X, D &Y) {
        Approx n0, n1;
        M ok = V::And(Tame(x), Tame(y));
        if (kAffine) {
            RowSum<Ops>(k, x, y, n0);
            RowSum<Ops>(k + 3, x, y, n1);
            ok = V::And(ok, V::And(Round(n0, X), Round(n1, Y)));
        } else {
            Approx w;
            Row<Ops>(k, x, y, n0);
            Row<Ops>(k + 3, x, y, n1);
            Row<Ops>(k + 6, x, y, w);
            D rho;
            ok = V::And(ok, Divisor(w, rho));
            ok = V::And(ok, V::And(Quotient<Ops>(n0, w, rho, X), Quotient<Ops>(n1, w, rho, Y)));
        }
        return V::Bits(ok);
    }

    // The lanes the test left undecided, finished one by one by the scalar
    // path from the point as it was loaded (the output may be the input).
    static void Finish(unsigned decided, D x, D y, D &X, D &Y, CrPointFn finish, const void *ctx) {
        alignas(64) double xs[kLanes], ys[kLanes], Xs[kLanes], Ys[kLanes];
        V::Store(xs, x);
        V::Store(ys, y);
        V::Store(Xs, X);
        V::Store(Ys, Y);
        for (int j = 0; j < kLanes; ++j)
            if (!(decided >> j & 1))
                finish(ctx, xs[j], ys[j], &Xs[j], &Ys[j]);
        X = V::Load(Xs);
        Y = V::Load(Ys);
    }

    template <class Ops, bool kAffine, bool kStream>
    static void
    InterleavedLoop(const double *m, const double *xy, double *out, size_t n, CrPointFn finish, const void *ctx) {
        D k[9];
        for (int i = 0; i < 9; ++i)
            k[i] = K(m[i]);
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            D x, y, X, Y;
            V::Deinterleave(xy + 2 * i, x, y);
            const unsigned decided = Map<Ops, kAffine>(k, x, y, X, Y);
            if (decided != kAll)
                Finish(decided, x, y, X, Y, finish, ctx);
            V::template Interleave<kStream>(out + 2 * i, X, Y);
        }
        if (kStream)
            V::Fence();
        for (; i < n; ++i)
            finish(ctx, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
    }

    template <class Ops, bool kAffine, bool kStream>
    static void PlanarLoop(const double *m,
                           const double *x,
                           const double *y,
                           double *ox,
                           double *oy,
                           size_t n,
                           CrPointFn finish,
                           const void *ctx) {
        D k[9];
        for (int i = 0; i < 9; ++i)
            k[i] = K(m[i]);
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            const D vx = V::LoadU(x + i), vy = V::LoadU(y + i);
            D X, Y;
            const unsigned decided = Map<Ops, kAffine>(k, vx, vy, X, Y);
            if (decided != kAll)
                Finish(decided, vx, vy, X, Y, finish, ctx);
            V::template Put<kStream>(ox + i, X);
            V::template Put<kStream>(oy + i, Y);
        }
        if (kStream)
            V::Fence();
        for (; i < n; ++i)
            finish(ctx, x[i], y[i], &ox[i], &oy[i]);
    }

    // Whether the vectors may serve this batch: a tame matrix (cr_fast.h's
    // TameMatrix); every other batch goes point by point through `finish`.
    static bool Serves(const double *m) { return mivolane_cr::TameMatrix(m); }

    // The loop for the caller's mode and the matrix.
    template <bool kStream> static CrInterleavedFn Interleaving(const double *m) {
        if (mivolane_cr::Nearest())
            return Affine(m) ? InterleavedLoop<Nearest, true, kStream> : InterleavedLoop<Nearest, false, kStream>;
        return Affine(m) ? InterleavedLoop<Directed, true, kStream> : InterleavedLoop<Directed, false, kStream>;
    }
    template <bool kStream> static CrPlanarFn Planarising(const double *m) {
        if (mivolane_cr::Nearest())
            return Affine(m) ? PlanarLoop<Nearest, true, kStream> : PlanarLoop<Nearest, false, kStream>;
        return Affine(m) ? PlanarLoop<Directed, true, kStream> : PlanarLoop<Directed, false, kStream>;
    }

    // Both forms map their first few points one by one until the output
    // (the x output, for the planar form) starts a vector, where its
    // alignment allows; streaming stores need that alignment, and past the
    // caches they save reading each output line before it is written.
    static void
    Interleaved(const double *m, const double *xy, double *out, size_t n, CrPointFn finish, const void *ctx) {
        if (n == 0)
            return;
        if (!Serves(m))
            return kCrScalar.interleaved(m, xy, out, n, finish, ctx);
        size_t head = 0;
        while (head < n && head < size_t(kLanes) && Aligned(out, 16) && !Aligned(out + 2 * head, V::kAlign))
            ++head;
        for (size_t i = 0; i < head; ++i)
            finish(ctx, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
        xy += 2 * head, out += 2 * head, n -= head;
        const bool stream = n >= kStreamBytes / 16 && Aligned(out, V::kAlign);
        (stream ? Interleaving<true>(m) : Interleaving<false>(m))(m, xy, out, n, finish, ctx);
    }

    static void Planar(const double *m,
                       const double *x,
                       const double *y,
                       double *ox,
                       double *oy,
                       size_t n,
                       CrPointFn finish,
                       const void *ctx) {
        if (n == 0)
            return;
        if (!Serves(m))
            return kCrScalar.planar(m, x, y, ox, oy, n, finish, ctx);
        size_t head = 0;
        while (head < n && head < size_t(kLanes) && Aligned(ox, 8) && !Aligned(ox + head, V::kAlign))
            ++head;
        for (size_t i = 0; i < head; ++i)
            finish(ctx, x[i], y[i], &ox[i], &oy[i]);
        x += head, y += head, ox += head, oy += head, n -= head;
        const bool stream = n >= kStreamBytes / 16 && Aligned(ox, V::kAlign) && Aligned(oy, V::kAlign);
        (stream ? Planarising<true>(m) : Planarising<false>(m))(m, x, y, ox, oy, n, finish, ctx);
    }
};

} // namespace mivolane_c

#endif
