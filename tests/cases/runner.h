// Runs the shared case tables against whatever build of CTransMatrix3 the
// including program links, and hands every mismatch to a sink. No runtime
// headers, so freestanding clients (the Windows DLL tests) use it unchanged.
#ifndef MIVOLANE_TESTS_CASES_RUNNER_H
#define MIVOLANE_TESTS_CASES_RUNNER_H

#include <mivolane/TransMatrix3.h>

#include "rotate.h"
#include "support/bits.h"
#include "support/calls.h"
#include "tables.h"

namespace mvcases {

using mvbits::Bits;
using mvbits::BitsOf;

inline bool IsNaN(double d) { return d != d; }

// The comparison for computed results: bit for bit, except that any NaN
// matches any NaN (their sign and payload are not part of the results).
inline bool SameResult(double got, double want) { return mvbits::SameResult(BitsOf(got), BitsOf(want)); }

inline double Entry(const CTransMatrix3 &t, int k) { return t.m[k / 3][k % 3]; }

// The bits of an entry, read from memory (not through an x87 register).
inline Bits EntryBits(const CTransMatrix3 &t, int k) { return mvbits::BitsAt(&t.m[k / 3][k % 3]); }

inline CTransMatrix3 Make(const Matrix &a) {
    const double *e = a.e;
    return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]};
}

// One mismatch: which case, what was checked (an entry index, or -1 for a
// scalar result), and both values.
struct Mismatch {
    const char *table;
    const char *name;
    const char *what;
    int index;
    double got, want;
};

// A step is its member's call from the member table, the argument matrix
// built from a[0..8].
inline void Apply(CTransMatrix3 &t, const Step &s) {
    if (s.op == kEnd)
        return;
    const double *a = s.a;
    const CTransMatrix3 b(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    double rows[3][3];
    __builtin_memcpy(rows, a, sizeof rows);
    mvmembers::Call<CTransMatrix3> call{&t, &b, a, rows, a};
    call.Run(InfoOf(s.op).member, mvmembers::ConstructByCopy{&t});
}

// Each Run* returns the number of values it checked; Sink is called as
// sink(const Mismatch &).

template <class Sink> int RunCopyCases(Sink &sink) {
    int checked = 0;
    for (const Matrix &src : kCopySources) {
        double rows[3][3];
        __builtin_memcpy(rows, src.e, sizeof rows);
        const CTransMatrix3 nine = Make(src);
        const CTransMatrix3 fromRows(rows);
        const CTransMatrix3 copied(nine);
        CTransMatrix3 assigned;
        assigned = fromRows;
        const CTransMatrix3 *paths[] = {&nine, &fromRows, &copied, &assigned};
        const char *names[] = {"nine-value constructor", "array constructor", "copy constructor", "copy assignment"};
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 9; ++k, ++checked)
                if (EntryBits(*paths[p], k) != BitsOf(src.e[k]))
                    sink(Mismatch{"copy", names[p], "entry bits", k, Entry(*paths[p], k), src.e[k]});
    }
    const CTransMatrix3 fresh;
    for (const Matrix &victim : kIdentityVictims) {
        CTransMatrix3 t = Make(victim);
        t.Identity();
        for (int k = 0; k < 9; ++k, ++checked) {
            if (EntryBits(t, k) != BitsOf(kIdentityMatrix.e[k]))
                sink(Mismatch{"copy", "Identity over specials", "entry bits", k, Entry(t, k), kIdentityMatrix.e[k]});
            if (EntryBits(fresh, k) != BitsOf(kIdentityMatrix.e[k]))
                sink(Mismatch{"copy", "default constructor", "entry bits", k, Entry(fresh, k), kIdentityMatrix.e[k]});
        }
    }
    return checked;
}

template <class Sink> int RunPointCases(Sink &sink) {
    int checked = 0;
    for (const PointCase &c : kPointCases) {
        const CTransMatrix3 t = Make(c.m);
        double X = 0, Y = 0;
        t.TransformPoint(c.x, c.y, &X, &Y);
        checked += 2;
        if (!SameResult(X, c.X))
            sink(Mismatch{"point", c.name, "mapped x", -1, X, c.X});
        if (!SameResult(Y, c.Y))
            sink(Mismatch{"point", c.name, "mapped y", -1, Y, c.Y});
    }
    return checked;
}

template <class Sink> int RunMatrixCases(Sink &sink) {
    int checked = 0;
    for (const MatrixCase &c : kMatrixCases) {
        CTransMatrix3 t = Make(c.start);
        for (const Step &s : c.steps)
            Apply(t, s);
        for (int k = 0; k < 9; ++k, ++checked)
            if (!SameResult(Entry(t, k), c.expected.e[k]))
                sink(Mismatch{"matrix", c.name, "entry", k, Entry(t, k), c.expected.e[k]});
        for (int p = 0; p < c.probeCount; ++p) {
            const Probe &pr = c.probes[p];
            double X = 0, Y = 0;
            t.TransformPoint(pr.x, pr.y, &X, &Y);
            checked += 2;
            if (!SameResult(X, pr.X))
                sink(Mismatch{"matrix", c.name, "probe x", p, X, pr.X});
            if (!SameResult(Y, pr.Y))
                sink(Mismatch{"matrix", c.name, "probe y", p, Y, pr.Y});
        }
    }
    return checked;
}

// Reads only: the receiver must keep every bit.
template <class Sink>
int CheckUnchanged(Sink &sink, const char *table, const char *name, const CTransMatrix3 &t, const Matrix &before) {
    for (int k = 0; k < 9; ++k)
        if (EntryBits(t, k) != BitsOf(before.e[k]))
            sink(Mismatch{table, name, "receiver changed", k, Entry(t, k), before.e[k]});
    return 9;
}

template <class Sink> int RunDeterminantCases(Sink &sink) {
    int checked = 0;
    for (const DeterminantCase &c : kDeterminantCases) {
        CTransMatrix3 t = Make(c.m);
        const double d = t.Determinant();
        ++checked;
        if (!SameResult(d, c.det))
            sink(Mismatch{"determinant", c.name, "determinant", -1, d, c.det});
        checked += CheckUnchanged(sink, "determinant", c.name, t, c.m);
    }
    // A NaN anywhere gives a NaN determinant, and Invert then leaves every bit.
    for (int k = 0; k < 9; ++k) {
        Matrix withNaN = {{1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2}};
        withNaN.e[k] = MV_SNAN_PAYLOAD;
        CTransMatrix3 t = Make(withNaN);
        const double d = t.Determinant();
        ++checked;
        if (!IsNaN(d))
            sink(Mismatch{"determinant", "NaN entry", "determinant", k, d, MV_NAN});
        t.Invert();
        checked += CheckUnchanged(sink, "determinant", "Invert with a NaN entry", t, withNaN);
    }
    return checked;
}

template <class Sink> int RunPredicateCases(Sink &sink) {
    int checked = 0;
    for (const PredicateCase &c : kPredicateCases) {
        CTransMatrix3 t = Make(c.m);
        const int got[3] = {t.IsDiagnoal(), t.IsIdentity(), t.IsSample()};
        const int want[3] = {c.diagonal, c.identity, c.sample};
        const char *what[3] = {"IsDiagnoal", "IsIdentity", "IsSample"};
        for (int i = 0; i < 3; ++i, ++checked)
            if (got[i] != want[i])
                sink(Mismatch{"predicate", c.name, what[i], -1, double(got[i]), double(want[i])});
        checked += CheckUnchanged(sink, "predicate", c.name, t, c.m);
    }
    return checked;
}

// Rotate on the identity gives m00 = m11 = cos, m10 = sin and m01 = -sin
// exactly in every mode (products by 0 and 1 are exact, and no angle of the
// table has a zero sine): the library's own sine and cosine, correctly
// rounded, so the same bits on every platform. setMode(0 .. 3) selects to
// nearest, upward, downward, toward zero; the index reported is the case's.
template <class Sink> int RunRotateCases(Sink &sink, void (*setMode)(int)) {
    const char *const modes[4] = {"to nearest", "upward", "downward", "toward zero"};
    const char *const entries[4] = {"m00 (cos)", "m01 (-sin)", "m10 (sin)", "m11 (cos)"};
    const int where[4] = {0, 1, 3, 4};
    int checked = 0, index = 0;
    for (const RotateCase &c : kRotateCases) {
        double angle;
        __builtin_memcpy(&angle, &c.angle, sizeof angle);
        for (int mode = 0; mode < 4; ++mode) {
            CTransMatrix3 t;
            setMode(mode);
            t.Rotate(angle);
            setMode(0);
            const Bits want[4] = {c.cos[mode], c.sin[mode] ^ (Bits(1) << 63), c.sin[mode], c.cos[mode]};
            for (int i = 0; i < 4; ++i, ++checked) {
                if (EntryBits(t, where[i]) != want[i]) {
                    double w;
                    __builtin_memcpy(&w, &want[i], sizeof w);
                    sink(Mismatch{"rotate", modes[mode], entries[i], index, Entry(t, where[i]), w});
                }
            }
        }
        ++index;
    }
    return checked;
}

template <class Sink> int RunAllCases(Sink &sink) {
    return RunCopyCases(sink) + RunPointCases(sink) + RunMatrixCases(sink) + RunDeterminantCases(sink) +
           RunPredicateCases(sink);
}

} // namespace mvcases

#endif
