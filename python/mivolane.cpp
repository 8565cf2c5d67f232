// mivolane: CTransMatrix3 for Python, with NumPy arrays of points mapped in
// one call. Every number comes from a member of the library (or from its
// batch kernel, which gives the bits of TransformPoint); the module itself
// only moves doubles, so nothing here may round, convert or reorder a value.
#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace {

using Matrix = CTransMatrix3;

std::string ShapeText(const py::array &a) {
    std::string s = "(";
    for (py::ssize_t d = 0; d < a.ndim(); ++d)
        s += (d ? ", " : "") + std::to_string(a.shape(d));
    return s + (a.ndim() == 1 ? ",)" : ")");
}

std::string TypeName(py::handle h) { return py::str(py::type::handle_of(h).attr("__name__")); }

bool IsPlainFloat64(const py::array &a) {
    return py::isinstance<py::array_t<double, py::array::c_style>>(a) &&
           reinterpret_cast<std::uintptr_t>(a.data()) % alignof(double) == 0;
}

// Any array_like of the given shape (rows, cols; rows < 0: any number) as an
// aligned, C-contiguous float64 array: an array that is one already comes back
// as it is, without a copy; other numbers are converted only where NumPy's
// "safe" casting rule allows it (no complex, no long double, no strings).
py::array AsFloat64(py::handle obj, const char *what, py::ssize_t rows, py::ssize_t cols) {
    const py::module_ np = py::module_::import("numpy");
    const std::string shape =
        rows < 0 ? "(N, " + std::to_string(cols) + ")" : "(" + std::to_string(rows) + ", " + std::to_string(cols) + ")";
    py::array a;
    try {
        a = np.attr("asarray")(obj);
    } catch (py::error_already_set &e) {
        if (e.matches(PyExc_ValueError))
            throw py::value_error(std::string(what) + " must be an array_like of shape " + shape + ": " + e.what());
        throw py::type_error(std::string(what) + " must be an array_like of shape " + shape + ": " + e.what());
    }
    if (!np.attr("can_cast")(a.dtype(), py::dtype::of<double>(), "safe").cast<bool>())
        throw py::type_error(std::string(what) + " must hold numbers that convert safely to float64, not dtype " +
                             std::string(py::str(a.dtype())));
    if (a.ndim() != 2 || (rows >= 0 && a.shape(0) != rows) || a.shape(1) != cols)
        throw py::value_error(std::string(what) + " must have shape " + shape + ", not " + ShapeText(a));
    if (!IsPlainFloat64(a))
        a = np.attr("ascontiguousarray")(a, py::dtype::of<double>());
    return a;
}

Matrix FromArray(const py::object &obj) {
    const py::array a = AsFloat64(obj, "the matrix", 3, 3);
    // The array constructor only reads its nine doubles.
    return {reinterpret_cast<double(*)[3]>(const_cast<void *>(a.data()))};
}

// The caller's out= array: written in place, so it must be exactly the layout
// the kernel writes; nothing is converted behind the caller's back.
py::array CheckOut(py::handle obj, py::ssize_t n) {
    if (!py::isinstance<py::array>(obj))
        throw py::type_error("out must be a NumPy array of float64, not " + TypeName(obj));
    py::array out = py::reinterpret_borrow<py::array>(obj);
    if (!py::isinstance<py::array_t<double>>(out))
        throw py::type_error("out must have dtype float64, not " + std::string(py::str(out.dtype())));
    if (out.ndim() != 2 || out.shape(0) != n || out.shape(1) != 2)
        throw py::value_error("out must have the shape of points, (" + std::to_string(n) + ", 2), not " +
                              ShapeText(out));
    if (!out.writeable())
        throw py::value_error("out is read-only");
    if (!IsPlainFloat64(out))
        throw py::value_error("out must be C-contiguous and aligned");
    return out;
}

py::array MapPointsPy(const Matrix &self, py::handle points, py::handle outArg) {
    py::array in = AsFloat64(points, "points", -1, 2);
    const py::ssize_t n = in.shape(0);
    py::array out = outArg.is_none() ? py::array_t<double>({n, py::ssize_t(2)}) : CheckOut(outArg, n);
    const auto *src = static_cast<const double *>(in.data());
    auto *dst = static_cast<double *>(out.mutable_data());
    // In place is fine; any other overlap would read points already written.
    const auto from = reinterpret_cast<std::uintptr_t>(src), to = reinterpret_cast<std::uintptr_t>(dst);
    const auto bytes = static_cast<std::uintptr_t>(n) * 2 * sizeof(double);
    if (n > 0 && from != to && from < to + bytes && to < from + bytes) {
        in = in.attr("copy")();
        src = static_cast<const double *>(in.data());
    }
    // A private copy of the matrix, moved bit by bit: other Python threads
    // may change it while the GIL is released.
    mivolane_matrix t;
    std::memcpy(t.m, self.m, sizeof t.m);
    {
        py::gil_scoped_release unlocked;
        // The C library's batch kernel: TransformPoint's bits for every point.
        mivolane_map_points(&t, src, dst, static_cast<std::size_t>(n));
    }
    return out;
}

// Equality is by the bits of the nine entries, by design: -0.0 != 0.0, and a
// NaN equals a NaN with the same bits.
bool SameBits(const Matrix &a, const Matrix &b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

py::array_t<double> EntriesCopy(const Matrix &t) {
    py::array_t<double> a({py::ssize_t(3), py::ssize_t(3)});
    std::memcpy(a.mutable_data(), t.m, sizeof t.m);
    return a;
}

// Composing methods hand back the receiver: the same Python object (pybind11
// finds the registered instance), so that calls chain.
constexpr auto kSelf = py::return_value_policy::reference;

} // namespace

PYBIND11_MODULE(mivolane, mod) {
    mod.doc() = "Bit-exact 3 x 3 homogeneous transforms of the plane (Mivolane), with NumPy batch mapping.";
    mod.attr("__version__") = MIVOLANE_PYTHON_VERSION;
    mod.def(
        "batch_kernel",
        [] { return std::string(mivolane_kernel()); },
        "The name of the C library's batch kernel that map_points uses: chosen once, at load, from what the "
        "processor runs (MIVOLANE_KERNEL set before the import forces one); every kernel gives the same bits.");

    py::class_<Matrix> cls(mod, "TransMatrix3", R"(A 3 x 3 matrix of doubles, a transform of the plane.

A point (x, y) is the column (x, y, 1) and maps to m . (x, y, 1). translate,
scale, rotate, xshear, yshear and affine multiply from the left (the new step
acts last); mult(b) multiplies from the right (b acts first). Each method
calls one member of CTransMatrix3, so every result is fixed bit for bit.)");

    cls.def(py::init<>(), "CTransMatrix3(): the identity.")
        .def(py::init<Matrix const &>(), py::arg("other"), "CTransMatrix3(other): a bit-exact copy.")
        .def(py::init<double, double, double, double, double, double, double, double, double>(),
             py::arg("m00"),
             py::arg("m01"),
             py::arg("m02"),
             py::arg("m10"),
             py::arg("m11"),
             py::arg("m12"),
             py::arg("m20"),
             py::arg("m21"),
             py::arg("m22"),
             "CTransMatrix3(m00, ..., m22): the nine entries in row order.")
        .def(py::init(&FromArray),
             py::arg("rows"),
             "CTransMatrix3(rows): the entries of a 3 x 3 array_like, m[r][c] = rows[r][c].");

    cls.def(
           "copy", [](const Matrix &t) { return Matrix(t); }, "CTransMatrix3(other): a bit-exact copy.")
        .def("__copy__", [](const Matrix &t) { return Matrix(t); })
        .def(
            "__deepcopy__", [](const Matrix &t, const py::object &) { return Matrix(t); }, py::arg("memo"));

    cls.def(
           "identity",
           [](Matrix &t) -> Matrix & {
               t.Identity();
               return t;
           },
           kSelf,
           "Identity(): +1.0 on the diagonal, +0.0 elsewhere. Returns self.")
        .def(
            "translate",
            [](Matrix &t, double tx, double ty) -> Matrix & {
                t.Translate(tx, ty);
                return t;
            },
            kSelf,
            py::arg("tx"),
            py::arg("ty"),
            "Translate(tx, ty): m[0][k] += tx*m[2][k]; m[1][k] += ty*m[2][k]. Returns self.")
        .def(
            "scale",
            [](Matrix &t, double sx, double sy) -> Matrix & {
                t.Scale(sx, sy);
                return t;
            },
            kSelf,
            py::arg("sx"),
            py::arg("sy"),
            "Scale(sx, sy): m[0][k] = sx*m[0][k]; m[1][k] = sy*m[1][k]. Returns self.")
        .def(
            "rotate",
            [](Matrix &t, double radians) -> Matrix & {
                t.Rotate(radians);
                return t;
            },
            kSelf,
            py::arg("radians"),
            "Rotate(radians): m[0][k] = C*m[0][k] - S*m[1][k]; m[1][k] = C*m[1][k] + S*m[0][k] "
            "(old values; S = sin, C = cos; x turns toward y). Returns self.")
        .def(
            "xshear",
            [](Matrix &t, double h) -> Matrix & {
                t.XShear(h);
                return t;
            },
            kSelf,
            py::arg("h"),
            "XShear(h): m[0][k] += h*m[1][k], then (x, y) -> (x + h*y, y). Returns self.")
        .def(
            "yshear",
            [](Matrix &t, double h) -> Matrix & {
                t.YShear(h);
                return t;
            },
            kSelf,
            py::arg("h"),
            "YShear(h): m[1][k] += h*m[0][k], then (x, y) -> (x, y + h*x). Returns self.")
        .def(
            "affine",
            [](Matrix &t, double a, double b, double c, double d, double e, double f) -> Matrix & {
                t.Affine(a, b, c, d, e, f);
                return t;
            },
            py::arg("a"),
            py::arg("b"),
            py::arg("c"),
            py::arg("d"),
            py::arg("e"),
            py::arg("f"),
            "Affine(a, b, c, d, e, f): M = T*M, T rows (a, c, e), (b, d, f), (0, 0, 1), "
            "then (x, y) -> (a*x + c*y + e, b*x + d*y + f). Returns self.")
        .def(
            "mult",
            [](Matrix &t, const Matrix &b) -> Matrix & {
                t.Mult(b);
                return t;
            },
            kSelf,
            py::arg("b"),
            "Mult(b): m[r][k] = (m[r][0]*b[0][k] + m[r][1]*b[1][k]) + m[r][2]*b[2][k]; b acts first, "
            "t.mult(t) squares. Returns self.")
        .def(
            "determinant",
            [](Matrix &t) { return t.Determinant(); },
            "Determinant(): (m00*M00 - m10*M10) + m20*M20, minors M(i, j) along column 0.")
        .def(
            "invert",
            [](Matrix &t) -> Matrix & {
                t.Invert();
                return t;
            },
            kSelf,
            "Invert(): entry (r, c) = +-(minor M(c, r) * K), K = 1.0 / det; unchanged when det is +-0 or NaN. "
            "Returns self.")
        .def(
            "transform_point",
            [](const Matrix &t, double x, double y) {
                double X = 0, Y = 0;
                t.TransformPoint(x, y, &X, &Y);
                return py::make_tuple(X, Y);
            },
            py::arg("x"),
            py::arg("y"),
            "TransformPoint(x, y): w = (x*m20 + y*m21) + m22; q = 1.0 / w, or 1 if w is +-0 or NaN; "
            "returns (((x*m00 + y*m01) + m02)*q, ((x*m10 + y*m11) + m12)*q).")
        .def(
            "is_diagonal",
            [](Matrix &t) { return t.IsDiagnoal() != 0; },
            "IsDiagnoal(): each off-diagonal entry v passes unless |v| > 1e-6 (a NaN passes).")
        .def(
            "is_identity",
            [](Matrix &t) { return t.IsIdentity() != 0; },
            "IsIdentity(): each diagonal entry passes unless |v - 1.0| > 1e-6, each other unless |v| > 1e-6.")
        .def(
            "is_unit_linear",
            [](Matrix &t) { return t.IsSample() != 0; },
            "IsSample(): each of m00, m01, m10, m11 passes unless |v| > 1e-6 and ||v| - 1.0| > 1e-6.");

    cls.def("map_points",
            &MapPointsPy,
            py::arg("points"),
            py::arg("out") = py::none(),
            R"(Map an (N, 2) array of points, each exactly as transform_point would.

points is any array_like of shape (N, 2) whose numbers convert safely to
float64; an aligned C-contiguous float64 array is read where it is, others
are converted first. The result goes to a new (N, 2) float64 array, or into
out, which must be a writable C-contiguous float64 array of the same shape
and may be points itself (in place). The GIL is released while mapping.
Returns the array written.)");

    cls.def_property(
        "m",
        [](const py::object &self) {
            Matrix &t = self.cast<Matrix &>();
            // A view of the object's own nine doubles; it keeps the object alive.
            return py::array_t<double>({py::ssize_t(3), py::ssize_t(3)},
                                       {py::ssize_t(sizeof t.m[0]), py::ssize_t(sizeof t.m[0][0])},
                                       &t.m[0][0],
                                       self);
        },
        [](Matrix &t, const py::object &rows) { t = FromArray(rows); },
        "The nine entries as a writable (3, 3) float64 view of the matrix's own storage.");

    cls.def(
           "__eq__",
           [](const Matrix &a, const Matrix &b) { return SameBits(a, b); },
           py::is_operator(),
           "Equal when all nine entries have the same bits (so -0.0 != 0.0, NaN == same NaN).")
        .def(
            "__ne__", [](const Matrix &a, const Matrix &b) { return !SameBits(a, b); }, py::is_operator());
    // Equality by bits of a mutable value: no hash.
    cls.attr("__hash__") = py::none();

    cls.def("__repr__", [](const Matrix &t) {
        // Python's repr of a float is its shortest round-trip form.
        std::string s = "TransMatrix3(";
        for (int k = 0; k < 9; ++k)
            s += (k ? ", " : "") + std::string(py::repr(py::float_(t.m[k / 3][k % 3])));
        return s + ")";
    });

    cls.def(
        "__array__",
        [](const py::object &self, const py::object &dtype, const py::object &copy) -> py::object {
            // NumPy 2 passes copy: False asks for no copy, which the view is.
            if (copy.is(py::bool_(false))) {
                if (!dtype.is_none() && !py::dtype::from_args(dtype).is(py::dtype::of<double>()))
                    throw py::value_error("the entries are float64: a view of another dtype needs a copy");
                return self.attr("m");
            }
            py::array a = EntriesCopy(self.cast<const Matrix &>());
            return dtype.is_none() ? a : a.attr("astype")(dtype);
        },
        py::arg("dtype") = py::none(),
        py::arg("copy") = py::none(),
        "A new (3, 3) array of the entries; with copy=False, the view m.");

    // The state is the 72 bytes of the entries, row by row, as stored.
    cls.def(py::pickle([](const Matrix &t) { return py::bytes(reinterpret_cast<const char *>(t.m), sizeof t.m); },
                       [](const py::bytes &state) {
                           const std::string s = state;
                           if (s.size() != sizeof(double[3][3]))
                               throw py::value_error("a pickled TransMatrix3 holds 72 bytes, not " +
                                                     std::to_string(s.size()));
                           double rows[3][3];
                           std::memcpy(rows, s.data(), sizeof rows);
                           return Matrix(rows);
                       }));
}
