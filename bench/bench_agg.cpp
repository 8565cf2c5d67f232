// AGG's trans_affine (its multiply, invert and is_identity are out of line
// in libagg, the rest inline) on the affine fixture, and trans_perspective
// (all inline) on the projective one.
#include "harness.h"

#include <agg_trans_affine.h>
#include <agg_trans_perspective.h>

namespace bench {

namespace {

// Registers timings for agg's point mapping, construction, composition, inversion and identity
// test on matrices built from the shared fixtures' rows. Those rows act on column vectors while
// agg's constructors read their numbers column by column, so the elements go in transposed, and
// the affine form leaves out row 2. RegisterOne serves both matrix types, and the converter passed
// to it decides which one is timed. Registration stores closures that run later, each holding its
// own copy of the start matrix.
agg::trans_affine AffineOf(const Rows &r) { return {r.m[0][0], r.m[1][0], r.m[0][1], r.m[1][1], r.m[0][2], r.m[1][2]}; }

agg::trans_perspective PerspectiveOf(const Rows &r) {
    return {r.m[0][0], r.m[1][0], r.m[2][0], r.m[0][1], r.m[1][1], r.m[2][1], r.m[0][2], r.m[1][2], r.m[2][2]};
}

template <class M, class Op> void Add(const char *work, const Fixture &f, M start, Op op) {
    benchmark::RegisterBenchmark(Name(work, "agg", f.name).c_str(),
                                 [start, op](benchmark::State &st) { Compose(st, start, op); });
}

template <class M> void RegisterOne(const Fixture &f, M (*of)(const Rows &)) {
    // The closures below keep a reference to these arguments and run after this function has
    // returned, so StepArgs must hand out an object that lives on until then.
    const Steps &a = StepArgs();
    const M start = of(f.rows);
    benchmark::RegisterBenchmark(Name("TransformPoint", "agg", f.name).c_str(), [start](benchmark::State &st) {
        const M m = start;
        benchmark::DoNotOptimize(m);
        MapPoints(st, [&m](double x, double y, double *px, double *py) {
            m.transform(&x, &y);
            *px = x;
            *py = y;
        });
    });
    Add("Ctor-default", f, start, [](M &m, int) { new (&m) M(); });
    Add("Ctor-copy", f, start, [start](M &m, int) { new (&m) M(start); });
    Add("Assign", f, start, [start](M &m, int) { m = start; });
    Add("Translate", f, start, [&a](M &m, int p) { m.translate(a.tx[p], a.ty[p]); });
    Add("Scale", f, start, [&a](M &m, int p) { m.scale(a.sx[p], a.sy[p]); });
    Add("Rotate", f, start, [&a](M &m, int p) { m.rotate(a.angle[p]); });
    Add("Affine", f, start, [&a](M &m, int p) {
        const double *e = a.affine[p];
        // multiply appends: a point goes through the old m first and then through the new matrix.
        m.multiply(agg::trans_affine(e[0], e[1], e[2], e[3], e[4], e[5]));
    });
    const M b0 = of(a.mult[0]), b1 = of(a.mult[1]);
    Add("Mult", f, start, [b0, b1](M &m, int p) { m.multiply(p ? b1 : b0); });
    Add("Determinant", f, start, [](M &m, int) { benchmark::DoNotOptimize(m.determinant()); });
    Add("Invert", f, start, [](M &m, int) { m.invert(); });
    // agg appends each step, so a point is translated first, then rotated, scaled and mapped by
    // b0, before the whole is inverted. Starting from M() keeps earlier passes out of the result.
    Add("Rebuild", f, start, [&a, b0](M &m, int p) {
        m = M();
        m.translate(a.tx[p], a.ty[p]);
        m.rotate(a.angle[p]);
        m.scale(a.sx[p], a.sy[p]);
        m.multiply(b0);
        m.invert();
    });
}

} // namespace

void RegisterAgg() {
    RegisterOne(AffineFixture(), &AffineOf);
    RegisterOne(ProjectiveFixture(), &PerspectiveOf);
    for (const Fixture *fp : {&AffineFixture(), &IdentityFixture()})
        Add("IsIdentity", *fp, AffineOf(fp->rows), [](agg::trans_affine &m, int) {
            benchmark::DoNotOptimize(m.is_identity(1e-6));
        });
    for (const Fixture *fp : {&ProjectiveFixture()})
        Add("IsIdentity", *fp, PerspectiveOf(fp->rows), [](agg::trans_perspective &m, int) {
            benchmark::DoNotOptimize(m.is_identity(1e-6));
        });
}

} // namespace bench
