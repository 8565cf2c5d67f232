// The nineteen members called through the shared library exactly as a client
// calls them, and the call floor: the same calls into empty members of a
// separate shared library. One template drives both, so the code around
// each call is identical.
#include "callfloor.h"
#include "harness.h"

#include <mivolane/TransMatrix3.h>

#include <new>

namespace bench {

namespace {

template <class T> T Make(const Rows &r) {
    return T(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]);
}

template <class T, class Op> void Add(const char *work, const char *impl, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, impl, f.name).c_str(),
                                 [f, op](benchmark::State &st) { Compose(st, Make<T>(f.rows), op); });
}

template <class T> void RegisterMembers(const char *impl) {
    const Steps &a = StepArgs();
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture()}) {
        const Fixture &f = *fp;
        benchmark::RegisterBenchmark(Name("TransformPoint", impl, f.name).c_str(), [f](benchmark::State &st) {
            const T m = Make<T>(f.rows);
            MapPoints(st, [&m](double x, double y, double *px, double *py) { m.TransformPoint(x, y, px, py); });
        });
        Add<T>("Ctor-default", impl, f, [](T &m, int) { new (&m) T(); });
        Add<T>("Ctor-nine", impl, f, [f](T &m, int) {
            const Rows &r = f.rows;
            new (&m)
                T(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]);
        });
        Add<T>("Ctor-rows", impl, f, [f](T &m, int) { new (&m) T(const_cast<double(*)[3]>(f.rows.m)); });
        const T src = Make<T>(f.rows);
        Add<T>("Ctor-copy", impl, f, [src](T &m, int) { new (&m) T(src); });
        Add<T>("Assign", impl, f, [src](T &m, int) { m = src; });
        Add<T>("Identity", impl, f, [](T &m, int) { m.Identity(); });
        Add<T>("Translate", impl, f, [&a](T &m, int p) { m.Translate(a.tx[p], a.ty[p]); });
        Add<T>("Scale", impl, f, [&a](T &m, int p) { m.Scale(a.sx[p], a.sy[p]); });
        Add<T>("Rotate", impl, f, [&a](T &m, int p) { m.Rotate(a.angle[p]); });
        Add<T>("XShear", impl, f, [&a](T &m, int p) { m.XShear(a.shear[p]); });
        Add<T>("YShear", impl, f, [&a](T &m, int p) { m.YShear(a.shear[p]); });
        Add<T>("Affine", impl, f, [&a](T &m, int p) {
            const double *e = a.affine[p];
            m.Affine(e[0], e[1], e[2], e[3], e[4], e[5]);
        });
        const T b[2] = {Make<T>(a.mult[0]), Make<T>(a.mult[1])};
        Add<T>("Mult", impl, f, [b0 = b[0], b1 = b[1]](T &m, int p) { m.Mult(p ? b1 : b0); });
        Add<T>("Determinant", impl, f, [](T &m, int) { benchmark::DoNotOptimize(m.Determinant()); });
        Add<T>("Invert", impl, f, [](T &m, int) { m.Invert(); });
        // A transform rebuilt from scratch, as per frame: six calls in a row
        // on one matrix, each reading what the one before has just stored.
        Add<T>("Rebuild", impl, f, [&a, b0 = b[0]](T &m, int p) {
            m.Identity();
            m.Translate(a.tx[p], a.ty[p]);
            m.Rotate(a.angle[p]);
            m.Scale(a.sx[p], a.sy[p]);
            m.Mult(b0);
            m.Invert();
        });
    }
    // The predicates stop at the first entry that fails; the identity makes
    // each of them read every entry it examines.
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()}) {
        const Fixture &f = *fp;
        Add<T>("IsDiagnoal", impl, f, [](T &m, int) { benchmark::DoNotOptimize(m.IsDiagnoal()); });
        Add<T>("IsIdentity", impl, f, [](T &m, int) { benchmark::DoNotOptimize(m.IsIdentity()); });
        Add<T>("IsSample", impl, f, [](T &m, int) { benchmark::DoNotOptimize(m.IsSample()); });
    }
}

} // namespace

void RegisterLibrary() {
    RegisterMembers<CTransMatrix3>("mivolane");
    RegisterMembers<CCallFloor>("callfloor");
}

} // namespace bench
