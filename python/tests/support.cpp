// Test-only module `mivolane_testsupport`: the shared case tables as Python
// data, the rounding mode, and the C++ members called directly, as the
// reference that the module's methods must match bit for bit.
#include <mivolane/RotateDeg.h>
#include <mivolane/TransMatrix3.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cfenv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases/tables.h"

namespace py = pybind11;
using namespace mvcases;

namespace {

// Matching is exact and case-sensitive. An unlisted name raises ValueError in Python, so callers
// must resolve the name before they change the mode.
int ModeOf(const std::string &name) {
    if (name == "nearest")
        return FE_TONEAREST;
    if (name == "upward")
        return FE_UPWARD;
    if (name == "downward")
        return FE_DOWNWARD;
    if (name == "towardzero")
        return FE_TOWARDZERO;
    throw py::value_error("unknown rounding mode " + name);
}

// The inverse of ModeOf, but it doesn't throw: a value outside the four cases, such as the
// negative one std::fegetround gives on failure, comes back as "unknown".
std::string NameOf(int mode) {
    switch (mode) {
    case FE_TONEAREST:
        return "nearest";
    case FE_UPWARD:
        return "upward";
    case FE_DOWNWARD:
        return "downward";
    case FE_TOWARDZERO:
        return "towardzero";
    }
    return "unknown";
}

// The pointer must lead to nine consecutive doubles, row by row: k = 5 is row 1, column 2.
py::tuple Entries(const double *e) {
    py::tuple t(9);
    for (int k = 0; k < 9; ++k)
        t[k] = py::float_(e[k]);
    return t;
}

// Relies on the matrix holding its nine doubles without gaps, so that the address of the first
// entry reaches them all.
py::tuple Entries(const CTransMatrix3 &m) { return Entries(&m.m[0][0]); }

// The size is checked first because operator[] on a vector checks no bounds. The order is the one
// Entries uses, so entries returned by one call can be passed to the next.
CTransMatrix3 Make9(const std::vector<double> &e) {
    if (e.size() != 9)
        throw py::value_error("nine entries expected");
    return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]};
}

// One member on a matrix of nine entries with arguments, in the given rounding
// mode (set only around the call): (entries after the call, result or None).
py::tuple Reference(const std::string &member,
                    const std::vector<double> &entries,
                    const std::vector<double> &a,
                    const std::string &mode) {
    // The member works on this local matrix; the caller's list stays as it was, and changes are
    // seen only in the returned tuple.
    CTransMatrix3 t = Make9(entries);
    // Resolved here because ModeOf can throw, which must not happen once the mode has been
    // changed.
    const int want = ModeOf(mode);
    auto need = [&](std::size_t n) {
        if (a.size() != n)
            throw py::value_error(member + ": " + std::to_string(n) + " arguments expected");
    };
    py::object result = py::none();
    double r = 0, X = 0, Y = 0;
    int flag = 0;
    // Tells which of r, X and Y, or flag holds the result; kNone leaves None for members that only
    // change the matrix.
    enum { kNone, kDouble, kPoint, kFlag } kind = kNone;
    // Check the arguments first: nothing may throw in the directed mode.
    const char *members[] = {"identity",
                             "translate",
                             "scale",
                             "rotate",
                             "xshear",
                             "yshear",
                             "affine",
                             "mult",
                             "determinant",
                             "invert",
                             "transform_point",
                             "is_diagonal",
                             "is_identity",
                             "is_unit_linear",
                             "rotate_deg"};
    // Runs parallel to members and to the case labels below: index 6 is "affine" with 6 arguments,
    // index 7 "mult" with 9. A new member needs its place in all three, and the loop bound of 15
    // must grow with them.
    const std::size_t counts[] = {0, 2, 2, 1, 1, 1, 6, 9, 0, 0, 2, 0, 0, 0, 1};
    int which = -1;
    for (int i = 0; i < 15; ++i)
        if (member == members[i])
            which = i;
    if (which < 0)
        throw py::value_error("unknown member " + member);
    // The switch indexes a without further checks, so this count is what keeps a[0] to a[5] in
    // range.
    need(counts[which]);
    // Built before the mode changes, since Make9 allocates nothing but can throw. Other members
    // get an identity that they don't use.
    const CTransMatrix3 b = which == 7 ? Make9(a) : CTransMatrix3();
    std::fesetround(want);
    switch (which) {
    case 0:
        t.Identity();
        break;
    case 1:
        t.Translate(a[0], a[1]);
        break;
    case 2:
        t.Scale(a[0], a[1]);
        break;
    case 3:
        t.Rotate(a[0]);
        break;
    case 4:
        t.XShear(a[0]);
        break;
    case 5:
        t.YShear(a[0]);
        break;
    case 6:
        t.Affine(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case 7:
        // b is a separate object even when its entries equal those of t, so this call doesn't
        // exercise a matrix multiplied by itself.
        t.Mult(b);
        break;
    case 8:
        r = t.Determinant();
        kind = kDouble;
        break;
    case 9:
        t.Invert();
        break;
    case 10:
        // X and Y lie outside the matrix, so storing the first coordinate can't alter the row that
        // the second is computed from.
        t.TransformPoint(a[0], a[1], &X, &Y);
        kind = kPoint;
        break;
    case 11:
        flag = t.IsDiagnoal();
        kind = kFlag;
        break;
    case 12:
        flag = t.IsIdentity();
        kind = kFlag;
        break;
    case 13:
        flag = t.IsSample();
        kind = kFlag;
        break;
    case 14: // the C library's, through the header C++ users call
        mivolane::RotateDeg(t, a[0]);
        break;
    }
    // Sets nearest, not the mode found on entry: a test that chose a mode with set_rounding must
    // set it again after calling reference.
    std::fesetround(FE_TONEAREST);
    // Python objects are created only from here on, back in nearest mode.
    if (kind == kDouble)
        result = py::float_(r);
    if (kind == kPoint)
        result = py::make_tuple(X, Y);
    if (kind == kFlag)
        result = py::bool_(flag != 0);
    return py::make_tuple(Entries(t), result);
}

} // namespace

// The tables are converted once, at import, so Python holds copies and changing a list there
// leaves the C++ tables alone.
PYBIND11_MODULE(mivolane_testsupport, mod) {
    mod.def("set_rounding", [](const std::string &mode) {
        // A bad name raises ValueError before the mode is touched; a refused mode raises
        // RuntimeError. The new mode stays in force for the calling thread until something sets
        // another.
        if (std::fesetround(ModeOf(mode)) != 0)
            throw std::runtime_error("fesetround failed");
    });
    mod.def("get_rounding", [] { return NameOf(std::fegetround()); });
    mod.def("reference", &Reference, py::arg("member"), py::arg("entries"), py::arg("args"), py::arg("mode"));
    // One division in the current mode: shows which mode is in force.
    mod.def("divide", [](double a, double b) { return a / b; });

    py::list copy, victims, points, matrices, determinants, predicates;
    for (const Matrix &m : kCopySources)
        copy.append(Entries(m.e));
    for (const Matrix &m : kIdentityVictims)
        victims.append(Entries(m.e));
    for (const PointCase &c : kPointCases)
        points.append(py::make_tuple(c.name, Entries(c.m.e), c.x, c.y, c.X, c.Y));
    for (const MatrixCase &c : kMatrixCases) {
        py::list steps, probes;
        // Entries marked kEnd are skipped and don't stop the loop. Only the first
        // InfoOf(s.op).args values of s.a are copied, so the list has the length the operation
        // takes.
        for (const Step &s : c.steps)
            if (s.op != kEnd)
                steps.append(py::make_tuple(InfoOf(s.op).label, std::vector<double>(s.a, s.a + InfoOf(s.op).args)));
        // Bounded by probeCount, not by the size of the probes array.
        for (int p = 0; p < c.probeCount; ++p)
            probes.append(py::make_tuple(c.probes[p].x, c.probes[p].y, c.probes[p].X, c.probes[p].Y));
        matrices.append(py::make_tuple(c.name, Entries(c.start.e), steps, Entries(c.expected.e), probes));
    }
    for (const DeterminantCase &c : kDeterminantCases)
        determinants.append(py::make_tuple(c.name, Entries(c.m.e), c.det));
    // The flags become Python bools, the type that reference returns for the predicates.
    for (const PredicateCase &c : kPredicateCases)
        predicates.append(py::make_tuple(c.name, Entries(c.m.e), c.diagonal != 0, c.identity != 0, c.sample != 0));
    mod.attr("copy_sources") = copy;
    mod.attr("identity_victims") = victims;
    mod.attr("point_cases") = points;
    mod.attr("matrix_cases") = matrices;
    mod.attr("determinant_cases") = determinants;
    mod.attr("predicate_cases") = predicates;
}
