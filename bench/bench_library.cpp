// The nineteen members called through the shared library exactly as a client
// calls them, and the call floor: the same calls into empty members of a
// separate shared library. One template drives both, so the code around
// each call is identical.
#include "callfloor.h"
#include "harness.h"
#include "support/members.h"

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

template <class V> void Keep(V v) { benchmark::DoNotOptimize(v); }

// TransformPoint maps the point arrays; every other member composes. Only the
// predicates run on the identity.
template <class T, class Call> void AddMember(mvmembers::Member member, const char *impl, const Fixture &f, Call call) {
    const char *label = mvmembers::kRows[member].benchmark.label;
    if (&f == &IdentityFixture() && mvmembers::kRows[member].benchmark.fixtures < 3)
        return;
    if (member != mvmembers::kTransformPoint) {
        Add<T>(label, impl, f, [call](T &m, int p) { call(m, p, 0, 0, nullptr, nullptr); });
        return;
    }
    benchmark::RegisterBenchmark(Name(label, impl, f.name).c_str(), [f, call](benchmark::State &st) {
        T m = Make<T>(f.rows);
        MapPoints(st, [&m, &call](double x, double y, double *px, double *py) { call(m, 0, x, y, px, py); });
    });
}

template <class T> void RegisterMembers(const char *impl) {
    const Steps &a = StepArgs();
    const double(&kTx)[2] = a.tx, (&kTy)[2] = a.ty, (&kSx)[2] = a.sx, (&kSy)[2] = a.sy;
    const double(&kAngle)[2] = a.angle, (&kShear)[2] = a.shear;
    const double(&kAffine)[2][6] = a.affine;
    const T factors[2] = {Make<T>(a.mult[0]), Make<T>(a.mult[1])};
    for (const Fixture *f : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()}) {
        const Rows &values = f->rows;
        const T source = Make<T>(values);
#define MIVOLANE_BENCH_ADD(name, benchCall)                                                                            \
  AddMember<T>(mvmembers::k##name, impl, *f, [=](T &matrix, MIVOLANE_BENCH_PARAMETERS) { benchCall; });
        MIVOLANE_BENCH_CALLS(MIVOLANE_BENCH_ADD)
#undef MIVOLANE_BENCH_ADD
        if (f == &IdentityFixture())
            continue;
        // A transform rebuilt from scratch, as per frame: six calls in a row
        // on one matrix, each reading what the one before has just stored.
        Add<T>("Rebuild", impl, *f, [&a, b0 = factors[0]](T &m, int p) {
            m.Identity();
            m.Translate(a.tx[p], a.ty[p]);
            m.Rotate(a.angle[p]);
            m.Scale(a.sx[p], a.sy[p]);
            m.Mult(b0);
            m.Invert();
        });
    }
}

} // namespace

void RegisterLibrary() {
    RegisterMembers<CTransMatrix3>("mivolane");
    RegisterMembers<CCallFloor>("callfloor");
}

} // namespace bench
