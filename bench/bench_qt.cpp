// Qt's QTransform (row-vector convention: the projective column is m13,
// m23, m33). Its map, composition and inversion are out of line in
// libQt5Gui; determinant and isIdentity are inline, the latter over a cached
// type.
#include "harness.h"

#include <QTransform>

namespace bench {

namespace {

// Passes the entries column by column, which transposes them into Qt's row-vector layout: the x
// translation r.m[0][2] arrives as the seventh argument, m31.
QTransform Of(const Rows &r) {
    return {r.m[0][0], r.m[1][0], r.m[2][0], r.m[0][1], r.m[1][1], r.m[2][1], r.m[0][2], r.m[1][2], r.m[2][2]};
}

template <class Op> void Add(const char *work, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, "qt", f.name).c_str(),
                                 [f, op](benchmark::State &st) { Compose(st, Of(f.rows), op); });
}

} // namespace

void RegisterQt() {
    const Steps &a = StepArgs();
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture()}) {
        const Fixture &f = *fp;
        benchmark::RegisterBenchmark(Name("TransformPoint", "qt", f.name).c_str(), [f](benchmark::State &st) {
            const QTransform m = Of(f.rows);
            MapPoints(st, [&m](double x, double y, double *px, double *py) { m.map(x, y, px, py); });
        });
        // Constructs in place, so that the constructor is timed without an assignment after it.
        Add("Ctor-default", f, [](QTransform &m, int) { new (&m) QTransform(); });
        Add("Identity", f, [](QTransform &m, int) { m.reset(); });
        Add("Ctor-nine", f, [f](QTransform &m, int) {
            const Rows &r = f.rows;
            new (&m) QTransform(
                r.m[0][0], r.m[1][0], r.m[2][0], r.m[0][1], r.m[1][1], r.m[2][1], r.m[0][2], r.m[1][2], r.m[2][2]);
        });
        const QTransform src = Of(f.rows);
        Add("Ctor-copy", f, [src](QTransform &m, int) { new (&m) QTransform(src); });
        Add("Assign", f, [src](QTransform &m, int) { m = src; });
        // Qt's translate, scale, rotateRadians and shear act on a point before the transform
        // already in m, whereas m *= q in Affine and Mult acts after it.
        Add("Translate", f, [&a](QTransform &m, int p) { m.translate(a.tx[p], a.ty[p]); });
        Add("Scale", f, [&a](QTransform &m, int p) { m.scale(a.sx[p], a.sy[p]); });
        // The angles are in radians; QTransform::rotate would read them as degrees.
        Add("Rotate", f, [&a](QTransform &m, int p) { m.rotateRadians(a.angle[p]); });
        // The first argument of shear adds a multiple of y to x and the second a multiple of x to
        // y, so a zero in one leaves a shear along a single axis.
        Add("XShear", f, [&a](QTransform &m, int p) { m.shear(a.shear[p], 0.0); });
        Add("YShear", f, [&a](QTransform &m, int p) { m.shear(0.0, a.shear[p]); });
        Add("Affine", f, [&a](QTransform &m, int p) {
            const double *e = a.affine[p];
            // The six-argument constructor takes m11, m12, m21, m22, dx, dy, which is already the
            // order of the array: 1, 2, 3, 4, 5, 6 maps x to 1 x + 3 y + 5.
            m *= QTransform(e[0], e[1], e[2], e[3], e[4], e[5]);
        });
        const QTransform b0 = Of(a.mult[0]), b1 = Of(a.mult[1]);
        Add("Mult", f, [b0, b1](QTransform &m, int p) { m *= p ? b1 : b0; });
        Add("Determinant", f, [](QTransform &m, int) { benchmark::DoNotOptimize(m.determinant()); });
        Add("Invert", f, [](QTransform &m, int) { m = m.inverted(); });
        // The reset makes every step start from the identity, whatever the inversion at the end of
        // the last one left in m.
        Add("Rebuild", f, [&a, b0](QTransform &m, int p) {
            m.reset();
            m.translate(a.tx[p], a.ty[p]);
            m.rotateRadians(a.angle[p]);
            m.scale(a.sx[p], a.sy[p]);
            m *= b0;
            m = m.inverted();
        });
    }
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()})
        Add("IsIdentity", *fp, [](QTransform &m, int) { benchmark::DoNotOptimize(m.isIdentity()); });
}

} // namespace bench
