// The arithmetic limit: the library's own members, compiled into this file
// from src/TransMatrix3.cpp under another class name, with the library's
// exactness options, and flattened into each benchmark's loop; so only the
// arithmetic and the loads and stores of the entries remain of a call.
#include "harness.h"

#include <new>

// The macro renames the class in whatever the next include pulls in, so its member definitions get
// symbols of their own and can be linked beside the library's. It is undefined right after, so
// that the code below can name either class.
#define CTransMatrix3 LimitMatrix3
#include "TransMatrix3.cpp" // NOLINT(bugprone-suspicious-include): the library's source is what is measured
#undef CTransMatrix3

namespace bench {

namespace {

// The constructor takes a pointer to non-const rows, hence the cast; this holds only as long as
// the constructor just reads them.
LimitMatrix3 Of(const Rows &r) { return {const_cast<double(*)[3]>(r.m)}; }

// Flattened: every call below, the members' included, is inlined into the
// loop.
template <class Op> __attribute__((flatten)) void Run(benchmark::State &st, const Fixture &f, Op op) {
    Compose(st, Of(f.rows), op);
}

// Calls MapPoints from a flattened function of its own, because the attribute acts on the body of
// the function that carries it and not on its callers.
__attribute__((flatten)) void RunTransformPoint(benchmark::State &st, const Fixture &f) {
    const LimitMatrix3 m = Of(f.rows);
    benchmark::DoNotOptimize(m);
    MapPoints(st, [&m](double x, double y, double *px, double *py) { m.TransformPoint(x, y, px, py); });
}

// Goes through Run instead of calling Compose in the lambda, which has no flatten attribute of its
// own. Both f and op are copied into the lambda, since it runs long after the caller's loop has
// moved on.
template <class Op> void Add(const char *work, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, "limit", f.name).c_str(),
                                 [f, op](benchmark::State &st) { Run(st, f, op); });
}

} // namespace

void RegisterLimit() {
    const Steps &a = StepArgs();
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture()}) {
        const Fixture &f = *fp;
        benchmark::RegisterBenchmark(Name("TransformPoint", "limit", f.name).c_str(),
                                     [f](benchmark::State &st) { RunTransformPoint(st, f); });
        // Placement new constructs in the storage of m itself, so the step is the constructor
        // alone, without the temporary and the assignment of m = LimitMatrix3().
        Add("Ctor-default", f, [](LimitMatrix3 &m, int) { new (&m) LimitMatrix3(); });
        Add("Ctor-nine", f, [f](LimitMatrix3 &m, int) {
            const Rows &r = f.rows;
            new (&m) LimitMatrix3(
                r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]);
        });
        Add("Ctor-rows", f, [f](LimitMatrix3 &m, int) { new (&m) LimitMatrix3(const_cast<double(*)[3]>(f.rows.m)); });
        const LimitMatrix3 src = Of(f.rows);
        Add("Ctor-copy", f, [src](LimitMatrix3 &m, int) { new (&m) LimitMatrix3(src); });
        Add("Assign", f, [src](LimitMatrix3 &m, int) { m = src; });
        Add("Identity", f, [](LimitMatrix3 &m, int) { m.Identity(); });
        Add("Translate", f, [&a](LimitMatrix3 &m, int p) { m.Translate(a.tx[p], a.ty[p]); });
        Add("Scale", f, [&a](LimitMatrix3 &m, int p) { m.Scale(a.sx[p], a.sy[p]); });
        Add("Rotate", f, [&a](LimitMatrix3 &m, int p) { m.Rotate(a.angle[p]); });
        Add("XShear", f, [&a](LimitMatrix3 &m, int p) { m.XShear(a.shear[p]); });
        Add("YShear", f, [&a](LimitMatrix3 &m, int p) { m.YShear(a.shear[p]); });
        Add("Affine", f, [&a](LimitMatrix3 &m, int p) {
            const double *e = a.affine[p];
            m.Affine(e[0], e[1], e[2], e[3], e[4], e[5]);
        });
        // Both factors are built at registration and captured by value, so a step only picks one:
        // b0 for p = 0, b1 otherwise.
        const LimitMatrix3 b0 = Of(a.mult[0]), b1 = Of(a.mult[1]);
        Add("Mult", f, [b0, b1](LimitMatrix3 &m, int p) { m.Mult(p ? b1 : b0); });
        // The result is used nowhere else, and with the member's body inlined the compiler could
        // drop the whole computation without this.
        Add("Determinant", f, [](LimitMatrix3 &m, int) { benchmark::DoNotOptimize(m.Determinant()); });
        Add("Invert", f, [](LimitMatrix3 &m, int) { m.Invert(); });
        // Identity comes first and discards what the last step left, so results do not pile up
        // from step to step.
        Add("Rebuild", f, [&a, b0](LimitMatrix3 &m, int p) {
            m.Identity();
            m.Translate(a.tx[p], a.ty[p]);
            m.Rotate(a.angle[p]);
            m.Scale(a.sx[p], a.sy[p]);
            m.Mult(b0);
            m.Invert();
        });
    }
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()}) {
        const Fixture &f = *fp;
        Add("IsDiagnoal", f, [](LimitMatrix3 &m, int) { benchmark::DoNotOptimize(m.IsDiagnoal()); });
        Add("IsIdentity", f, [](LimitMatrix3 &m, int) { benchmark::DoNotOptimize(m.IsIdentity()); });
        Add("IsSample", f, [](LimitMatrix3 &m, int) { benchmark::DoNotOptimize(m.IsSample()); });
    }
}

} // namespace bench
