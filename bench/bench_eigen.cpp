// Eigen's Transform<double, 2, Projective>: header-only, so every operation
// is inlined into the loop.
#include "harness.h"

#include <Eigen/Geometry>

namespace bench {

namespace {

using T2 = Eigen::Transform<double, 2, Eigen::Projective>;

// The comma initializer fills the matrix row by row whatever its storage order, so r.m[i][j] lands
// at (i, j). A plain copy of the nine doubles would transpose it, since Eigen stores columns first
// by default.
T2 Of(const Rows &r) {
    T2 t;
    t.matrix() << r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2];
    return t;
}

template <class Op> void Add(const char *work, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, "eigen", f.name).c_str(),
                                 [f, op](benchmark::State &st) { Compose(st, Of(f.rows), op); });
}

} // namespace

void RegisterEigen() {
    // The steps below capture a by reference and run only after this function has returned, so the
    // object StepArgs() refers to must live until the benchmarks are done.
    const Steps &a = StepArgs();
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture()}) {
        const Fixture &f = *fp;
        benchmark::RegisterBenchmark(Name("TransformPoint", "eigen", f.name).c_str(), [f](benchmark::State &st) {
            const T2 m = Of(f.rows);
            benchmark::DoNotOptimize(m);
            MapPoints(st, [&m](double x, double y, double *px, double *py) {
                // hnormalized divides by the third coordinate, for the affine fixture too: (2, 4,
                // 2) becomes (1, 2).
                const Eigen::Vector2d r = (m * Eigen::Vector3d(x, y, 1.0)).hnormalized();
                *px = r.x();
                *py = r.y();
            });
        });
        Add("Ctor-default", f, [](T2 &m, int) { m = T2::Identity(); });
        Add("Identity", f, [](T2 &m, int) { m.setIdentity(); });
        Add("Ctor-nine", f, [f](T2 &m, int) {
            const Rows &r = f.rows;
            m.matrix() << r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1],
                r.m[2][2];
        });
        const T2 src = Of(f.rows);
        Add("Ctor-copy", f, [src](T2 &m, int) { new (&m) T2(src); });
        Add("Assign", f, [src](T2 &m, int) { m = src; });
        // The pre- forms multiply from the left, so the new step acts on a point after the
        // transform already in m.
        Add("Translate", f, [&a](T2 &m, int p) { m.pretranslate(Eigen::Vector2d(a.tx[p], a.ty[p])); });
        Add("Scale", f, [&a](T2 &m, int p) { m.prescale(Eigen::Vector2d(a.sx[p], a.sy[p])); });
        Add("Rotate", f, [&a](T2 &m, int p) { m.prerotate(Eigen::Rotation2Dd(a.angle[p])); });
        // preshear does not compile for a projective transform; the row
        // operation is what a user writes instead.
        Add("XShear", f, [&a](T2 &m, int p) { m.matrix().row(0) += a.shear[p] * m.matrix().row(1); });
        Add("YShear", f, [&a](T2 &m, int p) { m.matrix().row(1) += a.shear[p] * m.matrix().row(0); });
        Add("Affine", f, [&a](T2 &m, int p) {
            const double *e = a.affine[p];
            T2 t;
            // The array lists the matrix by columns and the initializer wants rows: 1, 2, 3, 4, 5,
            // 6 becomes the rows 1 3 5, 2 4 6 and 0 0 1.
            t.matrix() << e[0], e[2], e[4], e[1], e[3], e[5], 0.0, 0.0, 1.0;
            m = t * m;
        });
        const T2 b0 = Of(a.mult[0]), b1 = Of(a.mult[1]);
        Add("Mult", f, [b0, b1](T2 &m, int p) { m = m * (p ? b1 : b0); });
        Add("Determinant", f, [](T2 &m, int) { benchmark::DoNotOptimize(m.matrix().determinant()); });
        // The mode is Projective, so the default inverse is that of a full 3 x 3 matrix, whichever
        // fixture m came from.
        Add("Invert", f, [](T2 &m, int) { m = m.inverse(); });
        Add("Rebuild", f, [&a, b0](T2 &m, int p) {
            m.setIdentity();
            m.pretranslate(Eigen::Vector2d(a.tx[p], a.ty[p]));
            m.prerotate(Eigen::Rotation2Dd(a.angle[p]));
            m.prescale(Eigen::Vector2d(a.sx[p], a.sy[p]));
            m = m * b0;
            m = m.inverse();
        });
    }
    // The identity is added because the test can return at the first entry that is off, and there
    // it finds none.
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()})
        Add("IsIdentity", *fp, [](T2 &m, int) { benchmark::DoNotOptimize(m.matrix().isIdentity(1e-6)); });
}

} // namespace bench
