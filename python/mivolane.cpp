// mivolane: CTransMatrix3 for Python, with NumPy arrays of points mapped in
// one call. Every number comes from a member of the library (or from its
// batch kernel, which gives the bits of TransformPoint); the module itself
// only moves doubles, so nothing here may round, convert or reorder a value.
#include <mivolane/RotateDeg.h>
#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

// Exposes the matrix class to Python as TransMatrix3, with a few module functions beside it.
// Incoming arrays pass through AsFloat64, which yields a plain float64 array that the rest reads
// by raw pointer; MapPoints and the fits hand those pointers to the C library. Module
// initialisation must load NumPy's function table before array code runs, and it replaces __new__
// and __init__ so that a bare object already holds the identity. Copying and pickling share the
// helpers that collect and restore a subclass's attributes and slots.
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

using Matrix = CTransMatrix3;

// Writes the shape as Python prints a tuple, including the trailing comma for one dimension: (3,)
// for a flat array, (3, 2) for a table and () for a zero-dimensional one. The handle must already
// be known to be an array.
std::string ShapeText(py::handle a) {
    auto *array = reinterpret_cast<PyArrayObject *>(a.ptr());
    std::string s = "(";
    for (int d = 0; d < PyArray_NDIM(array); ++d)
        s += (d ? ", " : "") + std::to_string(PyArray_DIMS(array)[d]);
    return s + (PyArray_NDIM(array) == 1 ? ",)" : ")");
}

std::string TypeName(py::handle h) { return py::str(py::type::handle_of(h).attr("__name__")); }

// NumPy's C API, through its table, loaded once with the module: the dtype
// checks and the arrays of map_points cost no Python call.
bool IsPlainFloat64(PyArrayObject *a) {
    // The type number alone is not enough, since a byte-swapped float64 array has the same one.
    // The flags ask for alignment and C order but not for write access, so read-only input passes
    // here and CheckOut tests writability separately.
    return PyArray_TYPE(a) == NPY_DOUBLE && PyArray_ISNOTSWAPPED(a) && PyArray_ISCARRAY_RO(a);
}

// An unchecked reinterpretation that takes no new reference: the object must really be an array,
// and the pointer is good only while that object lives.
PyArrayObject *AsArray(const py::object &a) { return reinterpret_cast<PyArrayObject *>(a.ptr()); }

// A negative row count stands for any number of rows and is printed as a letter: (-1, 2) becomes
// (N, 2), while (3, 2) is printed as it is.
std::string ShapeWanted(py::ssize_t rows, py::ssize_t cols) {
    return "(" + (rows < 0 ? std::string("N") : std::to_string(rows)) + ", " + std::to_string(cols) + ")";
}

// Converting a masked array would drop its mask and map the hidden values.
void RefuseMasked(const py::object &maskedArray, py::handle obj, const char *what) {
    // The exact-type test comes first because it is a plain pointer comparison; ordinary arrays
    // then skip the isinstance call. A masked array is a subclass of ndarray, so it cannot slip
    // through that shortcut.
    if (!PyArray_CheckExact(obj.ptr()) && py::isinstance(obj, maskedArray))
        throw py::type_error(std::string(what) + " is a masked array, whose mask would be lost: pass " + what +
                             ".filled(value), or only the rows without a mask");
}

// Any array_like of the given shape (rows, cols; rows < 0: any number) as an
// aligned, C-contiguous float64 array: an array that is one already comes back
// as it is, without a copy; other numbers are converted only where NumPy's
// "safe" casting rule allows it (no complex, no long double, no strings).
py::object
AsFloat64(const py::object &maskedArray, py::handle obj, const char *what, py::ssize_t rows, py::ssize_t cols) {
    py::object a;
    if (PyArray_Check(obj.ptr())) {
        RefuseMasked(maskedArray, obj, what);
        a = py::reinterpret_borrow<py::object>(obj);
    } else {
        // PyArray_FROM_O returns a new reference, which steal takes over, whereas the branch above
        // borrows the caller's array and adds a reference. Either way the object in a owns one
        // reference.
        a = py::reinterpret_steal<py::object>(PyArray_FROM_O(obj.ptr()));
        if (!a) {
            // Constructing this object takes the pending Python error out of the interpreter, so
            // that a new exception naming the argument can replace it. A ValueError, such as one
            // for ragged rows, stays a ValueError; other kinds become a TypeError.
            py::error_already_set e;
            const std::string text =
                std::string(what) + " must be an array_like of shape " + ShapeWanted(rows, cols) + ": " + e.what();
            if (e.matches(PyExc_ValueError))
                throw py::value_error(text);
            throw py::type_error(text);
        }
    }
    PyArrayObject *arr = AsArray(a);
    // The dtype is judged before the shape and before any conversion, so an array of strings is
    // refused for its type even where its text could be parsed as numbers.
    if (!PyArray_CanCastSafely(PyArray_TYPE(arr), NPY_DOUBLE))
        throw py::type_error(std::string(what) + " must hold numbers that convert safely to float64, not dtype " +
                             std::string(py::str(a.attr("dtype"))));
    const npy_intp *shape = PyArray_DIMS(arr);
    // The number of dimensions is tested first because shape[0] and shape[1] exist only for two of
    // them. An array of shape (0, 2) passes where any number of rows is allowed, but an empty list
    // becomes shape (0,) and is refused.
    if (PyArray_NDIM(arr) != 2 || (rows >= 0 && shape[0] != rows) || shape[1] != cols)
        throw py::value_error(std::string(what) + " must have shape " + ShapeWanted(rows, cols) + ", not " +
                              ShapeText(a));
    // Reached only for another dtype, byte order or layout. The converted array replaces the
    // original in a, so callers must take the data pointer from the returned object and keep that
    // object alive while they use it.
    if (!IsPlainFloat64(arr)) {
        a = py::reinterpret_steal<py::object>(PyArray_FROM_OTF(a.ptr(), NPY_DOUBLE, NPY_ARRAY_IN_ARRAY));
        if (!a)
            throw py::error_already_set();
    }
    return a;
}

Matrix FromArray(const py::object &maskedArray, py::handle obj) {
    // The local reference keeps the nine doubles alive until the constructor has read them, which
    // matters when the conversion made a temporary array that nothing else owns.
    const py::object a = AsFloat64(maskedArray, obj, "the matrix", 3, 3);
    // The array constructor only reads its nine doubles.
    return {static_cast<double(*)[3]>(PyArray_DATA(AsArray(a)))};
}

// The caller's out= array: written in place, so it must be exactly the layout
// the kernel writes; nothing is converted behind the caller's back.
PyArrayObject *CheckOut(const py::object &maskedArray, py::handle obj, npy_intp n) {
    if (!PyArray_Check(obj.ptr()))
        throw py::type_error("out must be a NumPy array of float64, not " + TypeName(obj));
    RefuseMasked(maskedArray, obj, "out");
    auto *out = reinterpret_cast<PyArrayObject *>(obj.ptr());
    // Dtype and byte order, shape, and write access are each tested on their own first, so that by
    // the time the plain-layout test fails, contiguity or alignment is the remaining cause and its
    // message can say so.
    if (PyArray_TYPE(out) != NPY_DOUBLE || !PyArray_ISNOTSWAPPED(out))
        throw py::type_error("out must have dtype float64, not " + std::string(py::str(obj.attr("dtype"))));
    if (PyArray_NDIM(out) != 2 || PyArray_DIMS(out)[0] != n || PyArray_DIMS(out)[1] != 2)
        throw py::value_error("out must have the shape of points, (" + std::to_string(n) + ", 2), not " +
                              ShapeText(obj));
    if (!PyArray_ISWRITEABLE(out))
        throw py::value_error("out is read-only");
    if (!IsPlainFloat64(out))
        throw py::value_error("out must be C-contiguous and aligned");
    return out;
}

// Below this many points map_points keeps the GIL: about a microsecond of work.
constexpr npy_intp kPointsWithGil = 1024;

// The signature shared by the two batch kernels: matrix, source points, destination points and the
// number of points, not of doubles.
typedef void (*BatchFn)(const mivolane_matrix *, const double *, double *, std::size_t);

// Maps points in four steps: convert or borrow the input, allocate or check the output, resolve
// overlap between the two, then run the kernel on raw pointers. Problems with either array raise
// before the kernel has written anything. The two public methods differ only in the batch function
// passed here.
py::object MapPoints(const py::object &maskedArray,
                     const Matrix &self,
                     py::handle points,
                     py::handle outArg,
                     BatchFn batch = mivolane_map_points) {
    py::object in = AsFloat64(maskedArray, points, "points", -1, 2);
    npy_intp shape[2] = {PyArray_DIMS(AsArray(in))[0], 2};
    const npy_intp n = shape[0];
    py::object out;
    if (outArg.is_none()) {
        out = py::reinterpret_steal<py::object>(PyArray_SimpleNew(2, shape, NPY_DOUBLE));
        if (!out)
            throw py::error_already_set();
    } else {
        // Called for its exceptions alone. The caller's own object is then returned with an added
        // reference, so the result of map_points(p, out=a) is a itself.
        CheckOut(maskedArray, outArg, n);
        out = py::reinterpret_borrow<py::object>(outArg);
    }
    const auto *src = static_cast<const double *>(PyArray_DATA(AsArray(in)));
    auto *dst = static_cast<double *>(PyArray_DATA(AsArray(out)));
    // In place is fine; any other overlap would read points already written.
    const auto from = reinterpret_cast<std::uintptr_t>(src), to = reinterpret_cast<std::uintptr_t>(dst);
    // Two coordinates of 8 bytes make 16 bytes a point. The test compares half-open ranges: with 4
    // points, 64 bytes, an output starting 16 bytes after the input overlaps and forces a copy,
    // while one starting 64 bytes after it merely touches and does not.
    const auto bytes = static_cast<std::uintptr_t>(n) * 2 * sizeof(double);
    if (n > 0 && from != to && from < to + bytes && to < from + bytes) {
        in = in.attr("copy")();
        src = static_cast<const double *>(PyArray_DATA(AsArray(in)));
    }
    // A private copy of the matrix, moved bit by bit: other Python threads
    // may change it while the GIL is released.
    mivolane_matrix t;
    std::memcpy(t.m, self.m, sizeof t.m);
    // The C library's batch kernel: TransformPoint's bits for every point.
    // Releasing the GIL costs more than mapping a few points takes.
    if (n < kPointsWithGil) {
        batch(&t, src, dst, static_cast<std::size_t>(n));
    } else {
        // No Python object may be touched in this scope, and the kernel gets nothing but raw
        // pointers and a count. The references in and out keep both buffers alive meanwhile, and
        // the scope's end takes the GIL back before the result is returned.
        py::gil_scoped_release unlocked;
        batch(&t, src, dst, static_cast<std::size_t>(n));
    }
    return out;
}

// Equality is by the bits of the nine entries, by design: -0.0 != 0.0, and a
// NaN equals a NaN with the same bits.
bool SameBits(const Matrix &a, const Matrix &b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// A new array in C order has the same layout as the matrix, so one block copy fills it. Later
// writes to it do not reach the matrix, in contrast to the view that the property m gives.
py::array_t<double> EntriesCopy(const Matrix &t) {
    py::array_t<double> a({py::ssize_t(3), py::ssize_t(3)});
    std::memcpy(a.mutable_data(), t.m, sizeof t.m);
    return a;
}

// GDAL and shapely hold only the first two rows: the third must be the one
// they imply (zeros of either sign).
void RequireAffine(const Matrix &t, const char *what) {
    // Written as a negated conjunction so that a NaN, for which each comparison is false, is
    // refused too. Comparing with == lets -0.0 through as zero. The values are shown with Python's
    // repr, so an entry just off 1 is visible as such.
    if (!(t.m[2][0] == 0 && t.m[2][1] == 0 && t.m[2][2] == 1))
        throw py::value_error(std::string("only a matrix whose last row is (0, 0, 1) has ") + what +
                              ", not one with last row (" + std::string(py::repr(py::float_(t.m[2][0]))) + ", " +
                              std::string(py::repr(py::float_(t.m[2][1]))) + ", " +
                              std::string(py::repr(py::float_(t.m[2][2]))) + ")");
}

// The pickled state: the nine entries, row by row, as little-endian binary64
// whatever the host's byte order, written and read by shifts of their bits.
constexpr std::size_t kStateBytes = 9 * sizeof(double);

// Bit 8 * i of an entry starts its byte i, so the lowest byte comes first. For 1.0, whose bits are
// 0x3FF0000000000000, that gives six zero bytes, then F0, then 3F. Going through an integer copy
// of the bits preserves the sign of zero and NaN payloads.
py::bytes State(const Matrix &t) {
    char s[kStateBytes];
    for (std::size_t k = 0; k < 9; ++k) {
        std::uint64_t u = 0;
        std::memcpy(&u, &t.m[k / 3][k % 3], sizeof u);
        for (std::size_t i = 0; i < 8; ++i)
            s[8 * k + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return {s, kStateBytes};
}

// The matrix a state's 72 bytes hold; raises, changing nothing, on others.
Matrix FromState(const py::object &state) {
    // Type and length are checked before a byte is read, because the loop below indexes 72
    // positions without looking at the size again.
    if (!py::isinstance<py::bytes>(state))
        throw py::type_error("a pickled TransMatrix3 holds 72 bytes, not " + TypeName(state));
    const std::string s = state.cast<std::string>();
    if (s.size() != kStateBytes)
        throw py::value_error("a pickled TransMatrix3 holds 72 bytes, not " + std::to_string(s.size()));
    Matrix t;
    for (std::size_t k = 0; k < 9; ++k) {
        std::uint64_t u = 0;
        // The cast to unsigned char matters: where char is signed, a byte such as F0 would widen
        // to a negative number and set the higher bits of the entry along with its own.
        for (std::size_t i = 0; i < 8; ++i)
            u |= std::uint64_t(static_cast<unsigned char>(s[8 * k + i])) << (8 * i);
        std::memcpy(&t.m[k / 3][k % 3], &u, sizeof u);
    }
    return t;
}

// Methods that take self as a plain handle see any object when called through
// the class (TransMatrix3.copy(5)): refuse it as Python's own descriptors do.
Matrix &Receiver(py::handle self, const char *method) {
    // Returns a reference to the C++ matrix inside the Python object, so it is good only while
    // that object lives. The method name is passed in purely for the error message.
    if (!py::isinstance<Matrix>(self))
        throw py::type_error(std::string("descriptor '") + method +
                             "' requires a 'mivolane.TransMatrix3' object but received a '" + TypeName(self) + "'");
    return self.cast<Matrix &>();
}

// A subclass instance's own attributes beyond the matrix, as object's
// pickling takes them: its __dict__ (None when absent or empty) and the
// values of its __slots__ that are set (None when there are none).
struct Attributes {
    // The dictionary kept here is the instance's live __dict__, not a copy, so callers must copy
    // from it rather than change it. The slots form a new dictionary, though its values are still
    // shared with the instance.
    py::object dict = py::none(), slots = py::none();

    explicit Attributes(py::handle self) {
        const py::object d = py::getattr(self, "__dict__", py::none());
        // An empty __dict__ counts as none, so a subclass instance without attributes pickles to
        // the same bare 72 bytes as a plain matrix.
        if (!d.is_none() && py::len(d))
            dict = d;
        py::dict values;
        // A fresh object serves as the marker for a slot that was never set. None would not do,
        // because a slot may legitimately hold None; the marker is compared by identity and cannot
        // equal a stored value.
        const py::object absent = py::module_::import("builtins").attr("object")();
        for (const py::handle name : SlotNames(self)) {
            py::object v = py::getattr(self, name, absent);
            if (!v.is(absent))
                values[name] = v;
        }
        if (py::len(values))
            slots = values;
    }

    // copyreg's list of the slot names of the class and its bases (mangled,
    // without __dict__ and __weakref__), as copy and pickle use it.
    static py::list SlotNames(py::handle self) {
        return py::module_::import("copyreg").attr("_slotnames")(py::type::handle_of(self));
    }
};

// The state: the 72 bytes alone; with the __dict__, (bytes, dict); with slot
// values, (bytes, dict or None, slots).
py::object FullState(py::handle self) {
    // Reads the matrix first, so a foreign object is refused before its attributes are inspected.
    py::object state = State(Receiver(self, "__getstate__"));
    const Attributes a(self);
    // Slots are tested first because their presence fixes the form: the tuple of three keeps a
    // place for the dictionary even when it is None, so position 1 means the dictionary in either
    // tuple.
    if (!a.slots.is_none())
        return py::make_tuple(state, a.dict, a.slots);
    return a.dict.is_none() ? state : py::make_tuple(state, a.dict);
}

// Sets the slots one by one; where one fails, puts back those already set.
void SetSlots(py::handle self, const py::dict &slots) {
    // Used for copying as well as for restoring, since either may meet a slot that refuses its
    // value. The marker works as in Attributes: it records that a slot had no value, so undoing
    // has to delete it instead of writing something back.
    const py::object absent = py::module_::import("builtins").attr("object")();
    std::vector<std::pair<py::object, py::object>> before;
    try {
        for (const auto item : slots) {
            const py::object name = py::reinterpret_borrow<py::object>(item.first);
            // The old value is recorded before the new one is set. The slot whose assignment fails
            // is therefore on the list too, and is put back like the others.
            before.emplace_back(name, py::getattr(self, name, absent));
            py::setattr(self, name, item.second);
        }
    } catch (py::error_already_set &) {
        // Undone in reverse order, last assignment first. The C calls report failure by their
        // return value instead of throwing, so the exception rethrown below is the one that
        // stopped the assignment.
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            if (it->second.is(absent))
                PyObject_DelAttr(self.ptr(), it->first.ptr());
            else
                PyObject_SetAttr(self.ptr(), it->first.ptr(), it->second.ptr());
        }
        throw;
    }
}

// A state that __reduce__ gave, checked whole before anything is set: one
// that fails changes nothing.
void SetFullState(py::handle self, const py::object &state) {
    Matrix &t = Receiver(self, "__setstate__");
    // Anything but a tuple goes to FromState, which refuses what is not 72 bytes. The assignment
    // happens after it returns, so a refusal leaves the matrix as it was.
    if (!py::isinstance<py::tuple>(state)) {
        t = FromState(state);
        return;
    }
    const auto n = py::len(state);
    if (n != 2 && n != 3)
        throw py::type_error("a TransMatrix3 state is bytes, (bytes, dict) or (bytes, dict or None, slots), "
                             "not a tuple of " +
                             std::to_string(n));
    // Held in a local until the end, so that the bytes are judged now while the receiver keeps its
    // old entries through the checks and assignments that follow.
    const Matrix value = FromState(state[py::int_(0)]);
    // A pair has no third position, so its slots are read as None and the rest of the function
    // treats both tuple lengths alike.
    const py::object dict = state[py::int_(1)], slots = n == 3 ? py::object(state[py::int_(2)]) : py::none();
    if (!dict.is_none() && !py::isinstance<py::dict>(dict))
        throw py::type_error("the attributes of a TransMatrix3 state must be a dict or None, not " + TypeName(dict));
    if (!slots.is_none() && !py::isinstance<py::dict>(slots))
        throw py::type_error("the slots of a TransMatrix3 state must be a dict or None, not " + TypeName(slots));
    py::object target = py::none();
    // Only a dictionary with something in it needs a place to go: an object without __dict__
    // accepts a state with None or an empty one. The lookup is done before the slots are set, so
    // its failure leaves them alone.
    if (!dict.is_none() && py::len(dict)) {
        target = py::getattr(self, "__dict__", py::none());
        if (target.is_none())
            throw py::attribute_error("'" + TypeName(self) + "' object has no __dict__ for the attributes " +
                                      std::string(py::repr(dict)));
    }
    // Slots go first because setting one can run Python code that fails, and SetSlots then
    // restores them itself. The matrix comes last: it is a plain assignment of nine doubles, so an
    // exception from the steps before leaves the entries untouched.
    if (!slots.is_none())
        SetSlots(self, slots);
    if (!target.is_none())
        target.attr("update")(dict);
    t = value;
}

// float(v) of an attribute: where that fails, a TypeError (or OverflowError,
// for an int beyond the floats) that names the attribute.
double NumberAttribute(const char *function, const py::object &obj, const char *name) {
    const py::object v = obj.attr(name);
    const double x = PyFloat_AsDouble(v.ptr());
    // PyFloat_AsDouble returns -1.0 on failure, which is also a legitimate value. Only together
    // with a pending error does it mean that the conversion failed; an attribute equal to -1.0
    // passes.
    if (x == -1.0 && PyErr_Occurred()) {
        const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError) != 0;
        // An error of another kind, such as one raised inside the object's own __float__, is
        // passed on unchanged, because replacing it would hide its cause.
        if (!overflow && !PyErr_ExceptionMatches(PyExc_TypeError))
            throw py::error_already_set();
        // The kind of error has to be read before this line. Clearing comes before the message is
        // built, since TypeName calls into Python and must not do so with an error still pending.
        PyErr_Clear();
        const std::string text =
            std::string(function) + ": attribute " + name +
            (overflow ? " is an int too large for a float" : " must be a real number, not " + TypeName(v));
        PyErr_SetString(overflow ? PyExc_OverflowError : PyExc_TypeError, text.c_str());
        throw py::error_already_set();
    }
    return x;
}

// The four numbers of a rectangle (x0, y0, x1, y1), each as float() takes it.
void Rect(py::handle obj, const char *what, double *r) {
    // The borrow does not inspect the object, so the isinstance test has to come before the length
    // is asked for. A string of four characters passes both tests and then fails at its first
    // character, with the TypeError from the float conversion.
    const py::sequence seq = py::reinterpret_borrow<py::sequence>(obj);
    if (!py::isinstance<py::sequence>(obj) || py::len(seq) != 4)
        throw py::value_error(std::string(what) + " must be a sequence of four numbers (x0, y0, x1, y1)");
    for (std::size_t i = 0; i < 4; ++i) {
        const py::object v = seq[i];
        r[i] = PyFloat_AsDouble(v.ptr());
        if (r[i] == -1.0 && PyErr_Occurred())
            throw py::error_already_set();
    }
}

// The names match exactly, including case, so 'Start' is refused. The repr in the message shows
// stray spaces or quotes in what was passed.
int FitMode(const std::string &fit) {
    if (fit == "fill")
        return MIVOLANE_FIT_FILL;
    if (fit == "start")
        return MIVOLANE_FIT_START;
    if (fit == "center")
        return MIVOLANE_FIT_CENTER;
    if (fit == "end")
        return MIVOLANE_FIT_END;
    throw py::value_error("fit must be 'fill', 'start', 'center' or 'end', not " + std::string(py::repr(py::str(fit))));
}

// The object must be a result of AsFloat64, or the cast to double would misread its data. The
// pointer does not keep the array alive; the caller's variable does that.
const double *Points(const py::object &a) { return static_cast<const double *>(PyArray_DATA(AsArray(a))); }

// A fit's result, or ValueError naming why none exists.
Matrix Fitted(int found, const mivolane_matrix &t, const char *why) {
    // The outcome is tested before t is read, because callers pass a matrix that they never
    // initialised and that is meaningful only after a successful fit.
    if (!found)
        throw py::value_error(std::string("no transform exists: ") + why);
    Matrix r;
    std::memcpy(r.m, t.m, sizeof r.m);
    return r;
}

// Least squares over pairs of (N, 2) arrays; the GIL is released for long ones.
py::tuple FitLsq(const py::object &maskedArray, py::handle src, py::handle dst, bool similarity) {
    const py::object s = AsFloat64(maskedArray, src, "src", -1, 2);
    // The source decides how many pairs there are, and dst is then held to that number: with five
    // source points, a dst of four rows is refused with the wanted shape (5, 2).
    const npy_intp n = PyArray_DIMS(AsArray(s))[0];
    const py::object d = AsFloat64(maskedArray, dst, "dst", n, 2);
    mivolane_matrix t;
    double rms = 0.0;
    int found = 0;
    {
        // Released whatever the count, with no threshold as in MapPoints. The locals s and d keep
        // the arrays alive meanwhile, and the inner block ends before Fitted may raise or the
        // tuple is built, both of which need the GIL again.
        py::gil_scoped_release unlocked;
        const auto count = static_cast<std::size_t>(n);
        found = similarity ? mivolane_fit_similarity_lsq(count, Points(s), Points(d), &t, &rms)
                           : mivolane_fit_affine_lsq(count, Points(s), Points(d), &t, &rms);
    }
    const char *why = similarity ? "fewer than 2 points, all source points the same, or a NaN or infinity"
                                 : "fewer than 3 points, all source points collinear, or a NaN or infinity";
    return py::make_tuple(Fitted(found, t, why), rms);
}

// The parts of mivolane_decompose from any sequence of six numbers (a Parts
// tuple included), in its order tx, ty, angle, sx, sy, k.
mivolane_parts PartsFrom(py::handle parts) {
    // As in Rect, the borrow checks nothing, so the type test must come before the length. A Parts
    // tuple qualifies because a named tuple is a sequence.
    const py::sequence seq = py::reinterpret_borrow<py::sequence>(parts);
    if (!py::isinstance<py::sequence>(parts) || py::len(seq) != 6)
        throw py::type_error("parts must be a sequence of six numbers (tx, ty, angle, sx, sy, k), not " +
                             TypeName(parts));
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = seq[i].cast<double>();
    // The values are matched to the fields by position, so this line depends on the order in which
    // mivolane_parts declares them; reordering either side would mix up the parts without a
    // compile error.
    mivolane_parts p = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return p;
}

// Composing methods hand back the receiver: the same Python object (pybind11
// finds the registered instance), so that calls chain.
constexpr auto kSelf = py::return_value_policy::reference;

} // namespace

// Runs once, when the module is first imported. An exception thrown in here makes the import fail.
// The Python objects created along the way are captured by value in the lambdas, which keeps them
// alive as long as the functions that use them.
PYBIND11_MODULE(mivolane, mod) {
    mod.doc() = "Bit-exact 3 x 3 homogeneous transforms of the plane (Mivolane), with NumPy batch mapping.";
    mod.attr("__version__") = MIVOLANE_PYTHON_VERSION;
    mod.def(
        "batch_kernel",
        [] { return std::string(mivolane_kernel()); },
        "The name of the C library's batch kernel that map_points uses: chosen once, at load, from what the "
        "processor runs (MIVOLANE_KERNEL set before the import forces one); every kernel gives the same bits.");

    mod.def(
        "atan2",
        [](double y, double x) { return mivolane_atan2(y, x); },
        py::arg("y"),
        py::arg("x"),
        "atan2(y, x): the angle of the point (x, y) in radians, in [-pi, pi], correctly rounded in the current "
        "rounding mode (the C library's mivolane_atan2): the same bits on every platform. Zeros, infinities and NaN "
        "as IEEE 754-2019's atan2.");
    // Calls a function of its own instead of multiplying atan2's result by 180/pi, which would
    // round more than once: atan2_deg(1, 1) is exactly 45.
    mod.def(
        "atan2_deg",
        [](double y, double x) { return mivolane_atan2_deg(y, x); },
        py::arg("y"),
        py::arg("x"),
        "atan2_deg(y, x): the same angle in degrees, in [-180, 180], rounded once (mivolane_atan2_deg); 0, 45, 90, "
        "135 and 180 (signed) are exact.");

    // The parts of a decomposition, a named tuple in mivolane_parts' order.
    const py::object parts_type =
        py::module_::import("collections")
            .attr("namedtuple")("Parts", "tx ty angle sx sy k", py::arg("module") = "mivolane");
    parts_type.attr("__doc__") =
        "Parts(tx, ty, angle, sx, sy, k): M = T . R . S . K, the shear K = [[1, k], [0, 1]] acting first, then the "
        "scale (sx, sy), the rotation by angle degrees and the translation (tx, ty); sy < 0 for a reflection.";
    // The attribute has to carry the name and module given to namedtuple, because pickle stores
    // such a tuple's class by reference and looks up mivolane.Parts when it loads one.
    mod.attr("Parts") = parts_type;

    py::class_<Matrix> cls(mod, "TransMatrix3", R"(A 3 x 3 matrix of doubles, a transform of the plane.

A point (x, y) is the column (x, y, 1) and maps to m . (x, y, 1). translate,
scale, rotate, xshear, yshear and affine multiply from the left (the new step
acts last); mult(b) multiplies from the right (b acts first). Each method
calls one member of the library, so every result is fixed bit for bit.)");

    // Fills the table through which the PyArray calls go, so it must come before the first of
    // them. The functions being registered use it only when they are called, which is after
    // initialisation. A failure leaves a Python error set, which is rethrown.
    if (_import_array() < 0)
        throw py::error_already_set();
    // Looked up once here so that the checks for masked arrays need no import on each call.
    const py::object maskedArray = py::module_::import("numpy.ma").attr("MaskedArray");
    const py::object newObject = py::module_::import("copyreg").attr("__newobj__");

    // Overloads are tried in the order of registration. The one taking rows accepts any object at
    // all, so it stands last: placed before the copy constructor, it would catch matrices as well.
    // It also means that TransMatrix3(5) ends in a ValueError about the shape rather than a
    // complaint about overloads.
    cls.def(py::init<>(), "TransMatrix3(): the identity.")
        .def(py::init<Matrix const &>(), py::arg("other"), "TransMatrix3(other): a bit-exact copy.")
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
             "TransMatrix3(m00, ..., m22): the nine entries in row order.")
        .def(py::init([maskedArray](const py::object &rows) { return FromArray(maskedArray, rows); }),
             py::arg("rows"),
             "TransMatrix3(rows): the entries of a 3 x 3 array_like, m[r][c] = rows[r][c].");

    // pybind11 constructs the value in __init__ and ignores a second call. Here
    // __new__ constructs it, the identity, so that an object made by __new__
    // alone (as copy and pickle make one) is defined; __init__ then builds the
    // value from its arguments by those constructors and assigns it, so that
    // calling it again on a live matrix sets the entries again.
    const py::object allocate = cls.attr("__new__"), construct = cls.attr("__init__");
    // The two captured functions are pybind11's originals, fetched before they are replaced. The
    // arguments are ignored here because __init__ receives them again. The type is passed on as
    // given, so a subclass gets an instance of its own class.
    cls.def_static("__new__", [allocate, construct](py::handle type, const py::args &, const py::kwargs &) {
        py::object self = allocate(type);
        construct(self);
        return self;
    });
    // (pybind11 treats any function named __init__ or __setstate__ as a
    // constructor and skips it on a live object, so these two are named apart.)
    cls.attr("__init__") = py::cpp_function(
        [cls, allocate, construct](py::handle self, const py::args &args, const py::kwargs &kwargs) {
            Matrix &t = Receiver(self, "__init__");
            // Without arguments the receiver is reset directly, with no temporary object. Keyword
            // arguments have to be counted too, since rows=... arrives with an empty args.
            if (py::len(args) == 0 && py::len(kwargs) == 0) {
                t.Identity();
                return;
            }
            // The arguments are applied to a separate new object, because the original constructor
            // would skip a live one. Only the finished value is assigned, so arguments that fail
            // leave the receiver unchanged. The temporary is of the base class, so no subclass
            // code runs for it.
            py::object value = allocate(cls);
            construct(value, *args, **kwargs);
            t = value.cast<const Matrix &>();
        },
        py::name("init"),
        py::is_method(cls),
        "TransMatrix3(), TransMatrix3(other), TransMatrix3(m00, ..., m22), TransMatrix3(rows): the identity, "
        "a bit-exact copy, the nine entries in row order, or those of a 3 x 3 array_like.");

    // A copy keeps the subclass, its attributes and its slots; deepcopy goes
    // through __reduce__, which copies them deeply.
    const auto copy = [newObject](py::handle self) {
        const Matrix &t = Receiver(self, "copy");
        // Creates the instance through __new__ alone, so a subclass whose __init__ demands
        // arguments can still be copied. The type is taken from self, not from the base class.
        py::object c = newObject(py::type::handle_of(self));
        const Attributes a(self);
        // The copy is shallow: slot values and attributes are shared with the original, while the
        // new instance has its own __dict__, so attributes added to one later do not appear on the
        // other.
        if (!a.slots.is_none())
            SetSlots(c, a.slots);
        if (!a.dict.is_none())
            c.attr("__dict__").attr("update")(a.dict);
        c.cast<Matrix &>() = t;
        return c;
    };
    cls.def("copy", copy, "copy(): a bit-exact copy, of the same class, with the same attributes and slots.")
        .def("__copy__", copy);

    // The state is the 72 bytes of State, or those bytes with the attributes
    // and slots of a subclass instance that has some; __new__ gives the matrix
    // to restore.
    cls.def("__getstate__",
            &FullState,
            "The nine entries as little-endian binary64, row by row (72 bytes); (those bytes, __dict__) for an "
            "instance with attributes; (those bytes, __dict__ or None, slots) for one with slot values.")
        .def(
            "__reduce__",
            [newObject](py::handle self) {
                // Called only for its check, so that the error for a foreign object names
                // __reduce__ and not the __getstate__ that FullState would report.
                Receiver(self, "__reduce__");
                return py::make_tuple(newObject, py::make_tuple(py::type::handle_of(self)), FullState(self));
            },
            "(copyreg.__newobj__, (type(self),), self.__getstate__()).");
    cls.attr("__setstate__") = py::cpp_function(
        &SetFullState,
        py::name("setstate"),
        py::is_method(cls),
        py::arg("state"),
        "Sets the entries (and attributes and slots) from a state that __getstate__ gave; one that fails "
        "changes nothing.");

    // In a chain, the order of the calls is the order in which the steps act on a point:
    // translate(1, 0) followed by scale(2, 2) sends (0, 0) to (2, 0), while the opposite order
    // sends it to (1, 0). mult is the exception, since its argument acts before what the matrix
    // already does.
    cls.def(
           "identity",
           [](Matrix &t) -> Matrix & {
               t.Identity();
               return t;
           },
           kSelf,
           "identity(): +1.0 on the diagonal, +0.0 elsewhere. Returns self.")
        .def(
            "translate",
            [](Matrix &t, double tx, double ty) -> Matrix & {
                t.Translate(tx, ty);
                return t;
            },
            kSelf,
            py::arg("tx"),
            py::arg("ty"),
            "translate(tx, ty): m[0][k] += tx*m[2][k]; m[1][k] += ty*m[2][k]. Returns self.")
        .def(
            "scale",
            [](Matrix &t, double sx, double sy) -> Matrix & {
                t.Scale(sx, sy);
                return t;
            },
            kSelf,
            py::arg("sx"),
            py::arg("sy"),
            "scale(sx, sy): m[0][k] = sx*m[0][k]; m[1][k] = sy*m[1][k]. Returns self.")
        .def(
            "rotate",
            [](Matrix &t, double radians) -> Matrix & {
                t.Rotate(radians);
                return t;
            },
            kSelf,
            py::arg("radians"),
            "rotate(radians): m[0][k] = C*m[0][k] - S*m[1][k]; m[1][k] = C*m[1][k] + S*m[0][k] "
            "(old values; S = sin, C = cos; x turns toward y). Returns self.")
        .def(
            "rotate_deg",
            [](Matrix &t, double degrees) -> Matrix & {
                // rotate(pi/2) leaves a cosine of about 6.1e-17, because the nearest double to
                // pi/2 is not pi/2 itself. Working from the degrees avoids that, so quarter turns
                // keep their zeros.
                mivolane::RotateDeg(t, degrees);
                return t;
            },
            kSelf,
            py::arg("degrees"),
            "rotate_deg(degrees): rotate's step with C = cos(pi*degrees/180) and "
            "S = sin(pi*degrees/180) of the exact angle, each correctly rounded (a multiple of 90 gives exactly "
            "0 and +-1). Returns self.")
        .def(
            "xshear",
            [](Matrix &t, double h) -> Matrix & {
                // With h = 2, the point (1, 3) goes to (1 + 2*3, 3) = (7, 3), whereas yshear with
                // the same h sends it to (1, 5).
                t.XShear(h);
                return t;
            },
            kSelf,
            py::arg("h"),
            "xshear(h): m[0][k] += h*m[1][k], then (x, y) -> (x + h*y, y). Returns self.")
        .def(
            "yshear",
            [](Matrix &t, double h) -> Matrix & {
                t.YShear(h);
                return t;
            },
            kSelf,
            py::arg("h"),
            "yshear(h): m[1][k] += h*m[0][k], then (x, y) -> (x, y + h*x). Returns self.")
        .def(
            "affine",
            [](Matrix &t, double a, double b, double c, double d, double e, double f) -> Matrix & {
                // The letters run down the columns here, so b lands in m10 and c in m01. In
                // from_affine and from_gdal they run along the rows and b is m01; numbers must not
                // be passed from one convention to the other unchanged.
                t.Affine(a, b, c, d, e, f);
                return t;
            },
            kSelf,
            py::arg("a"),
            py::arg("b"),
            py::arg("c"),
            py::arg("d"),
            py::arg("e"),
            py::arg("f"),
            "affine(a, b, c, d, e, f): M = T*M, T rows (a, c, e), (b, d, f), (0, 0, 1), "
            "then (x, y) -> (a*x + c*y + e, b*x + d*y + f). Returns self.")
        .def(
            "mult",
            [](Matrix &t, const Matrix &b) -> Matrix & {
                t.Mult(b);
                return t;
            },
            kSelf,
            py::arg("b"),
            "mult(b): m[r][k] = (m[r][0]*b[0][k] + m[r][1]*b[1][k]) + m[r][2]*b[2][k]; b acts first, "
            "t.mult(t) squares. Returns self.")
        .def(
            "determinant",
            [](Matrix &t) { return t.Determinant(); },
            "determinant(): (m00*M00 - m10*M10) + m20*M20, minors M(i, j) along column 0.")
        .def(
            "invert",
            [](Matrix &t) -> Matrix & {
                t.Invert();
                return t;
            },
            kSelf,
            "invert(): entry (r, c) = +-(minor M(c, r) * K), K = 1.0 / det; unchanged when det is +-0 or NaN. "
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
            "transform_point(x, y): w = (x*m20 + y*m21) + m22; q = 1.0 / w, or 1 if w is +-0 or NaN; "
            "returns (((x*m00 + y*m01) + m02)*q, ((x*m10 + y*m11) + m12)*q).")
        .def(
            "is_diagonal",
            [](Matrix &t) { return t.IsDiagnoal() != 0; },
            "is_diagonal(): True unless an off-diagonal entry v has |v| > 1e-6 (a NaN passes).")
        .def(
            "is_identity",
            [](Matrix &t) { return t.IsIdentity() != 0; },
            "is_identity(): True unless a diagonal entry v has |v - 1.0| > 1e-6 or another one |v| > 1e-6 "
            "(a NaN passes).")
        .def(
            "is_unit_linear",
            [](Matrix &t) { return t.IsSample() != 0; },
            "is_unit_linear(): True unless one of m00, m01, m10, m11 has |v| > 1e-6 and ||v| - 1.0| > 1e-6 "
            "(a NaN passes).");

    // Both arrays arrive as plain handles, so pybind11 attempts no conversion of its own, and
    // MapPoints decides what is borrowed, converted or refused.
    cls.def(
        "map_points",
        [maskedArray](const Matrix &t, py::handle points, py::handle out) {
            return MapPoints(maskedArray, t, points, out);
        },
        py::arg("points"),
        py::arg("out") = py::none(),
        R"(map_points(points, out=None): an (N, 2) array of points, each mapped as transform_point maps it.

points is any array_like of shape (N, 2) whose numbers convert safely to
float64; an aligned C-contiguous float64 array is read where it is, others
are converted first. The result goes to a new (N, 2) float64 array, or into
out, which must be a writable C-contiguous float64 array of the same shape
and may be points itself (in place). The GIL is released while mapping.
Returns the array written.)");

    // The correctly rounded calls of MivolaneC 1.2.
    cls.def(
           "transform_point_cr",
           [](const Matrix &t, double x, double y) {
               double X = 0, Y = 0;
               // The matrix is viewed as the C struct without copying, which relies on both types
               // being the same nine doubles in row order. Unlike in MapPoints, the GIL is held
               // throughout, so no other Python thread can change the entries during the call.
               mivolane_transform_point_cr(reinterpret_cast<const mivolane_matrix *>(&t), x, y, &X, &Y);
               return py::make_tuple(X, Y);
           },
           py::arg("x"),
           py::arg("y"),
           "transform_point_cr(x, y): each coordinate the exact (m00*x + m01*y + m02)/w, w = m20*x + m21*y + m22, "
           "rounded once in the current rounding mode (the numerators alone where the exact w is 0); NaN or "
           "infinite input gives transform_point's result.")
        .def(
            "map_points_cr",
            [maskedArray](const Matrix &t, py::handle points, py::handle out) {
                // The same conversions, output checks and overlap handling as map_points; the last
                // argument merely replaces the kernel.
                return MapPoints(maskedArray, t, points, out, mivolane_map_points_cr);
            },
            py::arg("points"),
            py::arg("out") = py::none(),
            "map_points_cr(points, out=None): map_points with each point as transform_point_cr maps it.")
        .def(
            "inverse_point_cr",
            [](const Matrix &t, double X, double Y) {
                double x = 0, y = 0;
                // The return value says whether a solution exists, and x and y are used only after
                // it has been tested. The capitals are the mapped coordinates given, the small
                // letters the original point sought.
                if (!mivolane_inverse_point_cr(reinterpret_cast<const mivolane_matrix *>(&t), X, Y, &x, &y))
                    throw py::value_error("no point maps to (" + py::str(py::float_(X)).cast<std::string>() + ", " +
                                          py::str(py::float_(Y)).cast<std::string>() + ")");
                return py::make_tuple(x, y);
            },
            py::arg("X"),
            py::arg("Y"),
            "inverse_point_cr(X, Y): the point that maps to (X, Y), solved exactly and rounded once per "
            "coordinate; ValueError where none exists (a singular matrix, a point on the vanishing line, NaN).")
        .def(
            "determinant_sign",
            [](const Matrix &t) {
                const int sign = mivolane_determinant_sign(reinterpret_cast<const mivolane_matrix *>(&t));
                // This code shares the return value with the three signs, so it has to be caught
                // before the number is handed to Python, where it would pass for a sign.
                if (sign == MIVOLANE_DETERMINANT_UNORDERED)
                    throw py::value_error("determinant_sign() of a matrix with a NaN or infinite entry");
                return sign;
            },
            "determinant_sign(): -1, 0 or 1, the sign of the exact determinant; ValueError for a NaN or "
            "infinite entry.")
        .def(
            "is_affine",
            [](const Matrix &t) { return mivolane_is_affine(reinterpret_cast<const mivolane_matrix *>(&t)) != 0; },
            "is_affine(): True where the third row is exactly (0, 0, 1), zeros of either sign.");

    // ~t raises where invert() is silent: the determinant is +-0 or NaN.
    const py::object singular = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("mivolane.SingularMatrixError",
                                  "~t of a matrix whose determinant is +-0 or NaN, which has no inverse.",
                                  PyExc_ValueError,
                                  nullptr));
    if (!singular)
        throw py::error_already_set();
    // Derived from ValueError, so a handler for that also catches it, along with the errors of
    // inverse_point_cr and the fits.
    mod.attr("SingularMatrixError") = singular;

    cls.def(
           "__matmul__",
           [maskedArray](const Matrix &t, const py::object &other) -> py::object {
               // The kind of the right operand picks the operation: a matrix gives a product, a
               // NumPy array maps a batch, and a tuple or list of two numbers maps one point. The
               // product is computed in a copy, because Mult overwrites its receiver and operators
               // must leave both operands alone.
               if (py::isinstance<Matrix>(other)) {
                   Matrix product = t;
                   product.Mult(other.cast<const Matrix &>());
                   return py::cast(product);
               }
               if (PyArray_Check(other.ptr()))
                   return MapPoints(maskedArray, t, other, py::none());
               // A point: a tuple or list of two numbers.
               py::detail::make_caster<std::pair<double, double>> point;
               // Conversion is allowed, so integers count: t @ (1, 2) works. A nested list such as
               // [[1, 2], [3, 4]] does not fit a pair of numbers and is not taken for a batch;
               // that form needs a NumPy array or map_points.
               if ((py::isinstance<py::tuple>(other) || py::isinstance<py::list>(other)) && point.load(other, true)) {
                   const auto xy = py::detail::cast_op<std::pair<double, double>>(point);
                   double X = 0, Y = 0;
                   t.TransformPoint(xy.first, xy.second, &X, &Y);
                   return py::make_tuple(X, Y);
               }
               // Returned rather than raised, so that Python can still try the other operand's
               // __rmatmul__ and raise its own TypeError if that fails too.
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           },
           py::is_operator(),
           "t @ u: a new matrix, the product t . u as mult computes it (u acts first); t @ (x, y): "
           "transform_point(x, y); t @ points, an (N, 2) array: map_points(points).")
        .def(
            "__invert__",
            [singular](const Matrix &t) {
                Matrix inverse = t;
                const double det = inverse.Determinant();
                // The comparison with 0 covers both zeros, but a NaN equals nothing and needs its
                // own test. Without this check, Invert would leave the copy unchanged and the
                // original matrix would be returned as if it were the inverse.
                if (det == 0 || std::isnan(det)) {
                    PyErr_SetString(singular.ptr(),
                                    ("the matrix has no inverse: its determinant is " +
                                     std::string(py::repr(py::float_(det))) + " (invert() leaves it unchanged)")
                                        .c_str());
                    throw py::error_already_set();
                }
                inverse.Invert();
                return inverse;
            },
            "~t: a new matrix, the inverse as invert computes it; raises SingularMatrixError where the "
            "determinant is +-0 or NaN.");

    // GDAL's geotransform (c, a, b, f, d, e) and shapely's [a, b, d, e, c, f]
    // in the letters of the affine package, rows (a, b, c), (d, e, f),
    // (0, 0, 1): entries moved in and out, never computed.
    cls.def_static(
           "from_gdal",
           [](double c, double a, double b, double f, double d, double e) {
               // With from_gdal(100, 2, 0, 50, 0, -2), column 3 and row 4 map to x = 100 + 2*3 =
               // 106 and y = 50 - 2*4 = 42. Each row's offset comes first in the argument list but
               // last in the matrix row, hence the reordering.
               return Matrix(a, b, c, d, e, f, 0.0, 0.0, 1.0);
           },
           py::arg("c"),
           py::arg("a"),
           py::arg("b"),
           py::arg("f"),
           py::arg("d"),
           py::arg("e"),
           "from_gdal(c, a, b, f, d, e): the matrix of a GDAL geotransform, x = c + a*col + b*row, "
           "y = f + d*col + e*row: rows (a, b, c), (d, e, f), (0, 0, 1), each entry moved.")
        .def_static(
            "from_affine",
            [](const py::object &obj) {
                // A missing attribute raises Python's own AttributeError; one that is present but
                // not a number goes through the messages of NumberAttribute.
                const auto at = [&obj](const char *name) { return NumberAttribute("from_affine", obj, name); };
                return Matrix(at("a"), at("b"), at("c"), at("d"), at("e"), at("f"), 0.0, 0.0, 1.0);
            },
            py::arg("obj"),
            "from_affine(obj): the matrix of any object with the affine package's attributes a to f, each "
            "converted as float() converts it: rows (a, b, c), (d, e, f), (0, 0, 1), each entry moved.")
        .def(
            "to_gdal",
            [](const Matrix &t) {
                // Must come before the tuple is built: the six numbers have no room for the third
                // row, and a projective part would otherwise be dropped without notice.
                RequireAffine(t, "a GDAL geotransform");
                return py::make_tuple(t.m[0][2], t.m[0][0], t.m[0][1], t.m[1][2], t.m[1][0], t.m[1][1]);
            },
            "to_gdal(): the GDAL geotransform (c, a, b, f, d, e) = (m02, m00, m01, m12, m10, m11); raises ValueError "
            "unless the last row is (0, 0, 1).")
        .def(
            "to_shapely",
            [](const Matrix &t) {
                RequireAffine(t, "shapely's affine parameters");
                // Unlike the GDAL order, the four linear entries come first and both offsets last,
                // so the two tuples cannot be exchanged for one another.
                return py::make_tuple(t.m[0][0], t.m[0][1], t.m[1][0], t.m[1][1], t.m[0][2], t.m[1][2]);
            },
            "to_shapely(): shapely's affine parameters (a, b, d, e, xoff, yoff) = (m00, m01, m10, m11, m02, "
            "m12); raises ValueError unless the last row is (0, 0, 1).");

    // Decomposition and composition: mivolane_decompose and mivolane_compose.
    cls.def(
           "decompose",
           [parts_type](const Matrix &t) {
               mivolane_parts p;
               // The parts are left uninitialised above and read only after the call has reported
               // success.
               if (!mivolane_decompose(reinterpret_cast<const mivolane_matrix *>(&t), &p))
                   throw py::value_error("cannot decompose: the last row is not (0, 0, 1), or an entry is NaN or "
                                         "infinite");
               return parts_type(p.tx, p.ty, p.angle, p.sx, p.sy, p.k);
           },
           "decompose(): Parts(tx, ty, angle, sx, sy, k) with M = T . R . S . K (the shear first): sx = |column 0|, "
           "angle = atan2_deg(m10, m00), k = (c0 . c1) / sx^2 and sy = det / sx, each rounded once from the exact "
           "matrix in the current mode; ValueError for a projective matrix or a NaN or "
           "infinite entry.")
        .def(
            "singular_values",
            [](const Matrix &t) {
                double largest, smallest;
                if (!mivolane_singular_values(reinterpret_cast<const mivolane_matrix *>(&t), &largest, &smallest))
                    throw py::value_error("no singular values: the last row is not (0, 0, 1), or an entry is NaN or "
                                          "infinite");
                return py::make_tuple(largest, smallest);
            },
            "singular_values(): (largest, smallest), the largest and smallest stretch of the linear part, each "
            "rounded once from the exact matrix in the current mode; largest * smallest = |det|. "
            "ValueError for a projective matrix or a NaN or infinite entry.")
        .def(
            "polar_angle",
            [](const Matrix &t) {
                double angle;
                if (!mivolane_polar_angle(reinterpret_cast<const mivolane_matrix *>(&t), &angle))
                    throw py::value_error("no polar rotation: the determinant is negative (a reflection), the last "
                                          "row is not (0, 0, 1), or an entry is NaN or infinite");
                return angle;
            },
            "polar_angle(): the rotation R of the polar form M = R . P (P symmetric, no negative eigenvalue) in "
            "degrees, atan2_deg(m10 - m01, m00 + m11) of the exact sums rounded once in the current mode; 0 for the "
            "zero matrix. ValueError for a reflection (det < 0), a projective matrix or a NaN or infinite entry.")
        .def_static(
            "compose",
            [](py::handle parts) {
                // Static, because it makes a new matrix and needs none to start from. Feeding it
                // the result of decompose need not restore the original bits, since each part has
                // already been rounded.
                const mivolane_parts p = PartsFrom(parts);
                Matrix r;
                mivolane_compose(&p, reinterpret_cast<mivolane_matrix *>(&r));
                return r;
            },
            py::arg("parts"),
            "compose(parts): the matrix of Parts (or any six numbers tx, ty, angle, sx, sy, k), built with the "
            "library's steps: xshear(k), scale(sx, sy), rotate_deg(angle), the offsets moved in.");
    mod.def(
        "interpolate",
        [](const Matrix &a, const Matrix &b, double t, int turns) {
            Matrix r;
            // The result goes into a new matrix, so neither input changes. The turns add to the
            // shorter arc: from 170 to -170 degrees that arc is +20, and with turns = 1 the angle
            // runs through +380 instead.
            if (!mivolane_interpolate(reinterpret_cast<const mivolane_matrix *>(&a),
                                      reinterpret_cast<const mivolane_matrix *>(&b),
                                      t,
                                      turns,
                                      reinterpret_cast<mivolane_matrix *>(&r)))
                throw py::value_error("cannot interpolate: a matrix is projective or has a NaN or infinite entry, "
                                      "or t is not finite");
            return r;
        },
        py::arg("a"),
        py::arg("b"),
        py::arg("t"),
        py::arg("turns") = 0,
        "interpolate(a, b, t, turns=0): the transform a fraction t of the way from a to b, their parts blended (the "
        "angle along the shorter arc plus turns whole turns, counterclockwise for an exact half turn) and recomposed "
        "through the degree rotation; t = 0 and t = 1 give copies of a and b.");

    // Transforms from point pairs and rectangles: the C library's exact fits,
    // each coefficient the exact solution rounded once in the current mode.
    cls.def_static(
           "fit_affine",
           [maskedArray](py::handle src, py::handle dst) {
               const py::object s = AsFloat64(maskedArray, src, "src", 3, 2),
                                d = AsFloat64(maskedArray, dst, "dst", 3, 2);
               mivolane_matrix t;
               // Fitted takes t by reference, so it sees what the fit wrote in evaluating the
               // first argument. Passing the matrix by value would make the result depend on the
               // order in which the arguments are evaluated.
               return Fitted(mivolane_fit_affine(Points(s), Points(d), &t),
                             t,
                             "the source points are collinear (or a NaN or infinity)");
           },
           py::arg("src"),
           py::arg("dst"),
           "fit_affine(src, dst): the affine map of three points (a (3, 2) array_like) onto three, each "
           "coefficient the exact solution rounded once; ValueError where the source points "
           "are collinear.")
        .def_static(
            "fit_projective",
            [maskedArray](py::handle src, py::handle dst) {
                const py::object s = AsFloat64(maskedArray, src, "src", 4, 2),
                                 d = AsFloat64(maskedArray, dst, "dst", 4, 2);
                mivolane_matrix t;
                // The two quads pair up by row, so listing the same corners of one in another
                // order asks for a different map.
                return Fitted(mivolane_fit_projective(Points(s), Points(d), &t),
                              t,
                              "three corners of a quad are collinear, or the map would have m22 = 0");
            },
            py::arg("src"),
            py::arg("dst"),
            "fit_projective(src, dst): the projective map of a quad ((4, 2) array_like) onto a quad, corner i to "
            "corner i, with m22 = 1, each coefficient rounded once; ValueError where "
            "three corners of either are collinear or the exact map has m22 = 0.")
        .def_static(
            "fit_rect",
            [](py::handle src, py::handle dst, const std::string &fit) {
                double s[4], d[4];
                Rect(src, "src", s);
                Rect(dst, "dst", d);
                // Translated after both rectangles have been read, so a bad rectangle is reported
                // before a bad name. For src (0, 0, 2, 2) and dst (0, 0, 4, 6), 'fill' scales by 2
                // and 3, whereas 'center' scales both by 2 and halves the spare height of 2 into
                // an offset of 1.
                const int mode = FitMode(fit);
                mivolane_matrix t;
                return Fitted(
                    mivolane_fit_rect(s, d, mode, &t), t, "the source rectangle is empty, or the destination inverted");
            },
            py::arg("src"),
            py::arg("dst"),
            py::arg("fit") = "fill",
            "fit_rect(src, dst, fit='fill'): the scale and translation that fit the rectangle src (x0, y0, x1, y1) "
            "into dst as Skia's setRectToRect, fit 'fill', 'start', 'center' or 'end'; "
            "ValueError where src is empty.")
        .def_static(
            "fit_affine_lsq",
            [maskedArray](py::handle src, py::handle dst) { return FitLsq(maskedArray, src, dst, false); },
            py::arg("src"),
            py::arg("dst"),
            "fit_affine_lsq(src, dst): (matrix, rms), the least-squares affine map of N >= 3 pairs ((N, 2) "
            "array_likes), each coefficient the exact solution rounded once, rms an upper bound (rounded up) on "
            "the RMS of the residuals of the returned matrix; ValueError where the source points are collinear.")
        .def_static(
            "fit_similarity_lsq",
            [maskedArray](py::handle src, py::handle dst) { return FitLsq(maskedArray, src, dst, true); },
            py::arg("src"),
            py::arg("dst"),
            "fit_similarity_lsq(src, dst): (matrix, rms), the least-squares rotation, uniform scale and "
            "translation of N >= 2 pairs, as fit_affine_lsq; ValueError where the source points all coincide.")
        .def(
            "map_rect",
            [](const Matrix &self, py::handle rect) {
                double r[4], out[4];
                Rect(rect, "rect", r);
                mivolane_matrix t;
                std::memcpy(t.m, self.m, sizeof t.m);
                // There is no status to test and no exception here: special cases show up in the
                // four bounds themselves, as infinities or NaN.
                mivolane_map_rect(&t, r, out);
                return py::make_tuple(out[0], out[1], out[2], out[3]);
            },
            py::arg("rect"),
            "map_rect(rect): (xmin, ymin, xmax, ymax), the smallest box of doubles that holds the exact image of "
            "the rectangle (x0, y0, x1, y1), rounded outward in every mode; infinite bounds "
            "where the rectangle meets the line w = 0, NaN for a NaN.");

    cls.def_property(
        "m",
        [](const py::object &self) {
            // The getter takes the Python object and not the matrix, because the array needs an
            // owner to refer to. The strides are 24 bytes a row and 8 an entry, so entry (1, 2)
            // lies 40 bytes in. In the setter, the new value is complete before it is assigned, so
            // t.m = t.m.T transposes correctly and a refused array changes nothing.
            Matrix &t = Receiver(self, "m");
            // A view of the object's own nine doubles; it keeps the object alive.
            return py::array_t<double>({py::ssize_t(3), py::ssize_t(3)},
                                       {py::ssize_t(sizeof t.m[0]), py::ssize_t(sizeof t.m[0][0])},
                                       &t.m[0][0],
                                       self);
        },
        [maskedArray](Matrix &t, const py::object &rows) { t = FromArray(maskedArray, rows); },
        "The nine entries as a writable (3, 3) float64 view of the matrix's own storage.");

    // Marked as an operator, so comparing with an object of another type gives NotImplemented
    // instead of an error, and Python settles == as False unless the other side knows better.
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
        // The nine numbers appear in the argument order of the constructor, so for finite entries
        // evaluating the text gives a matrix with the same bits, the sign of zero included.
        for (int k = 0; k < 9; ++k)
            s += (k ? ", " : "") + std::string(py::repr(py::float_(t.m[k / 3][k % 3])));
        return s + ")";
    });

    cls.def(
        "__array__",
        [](const py::object &self, const py::object &dtype, const py::object &copy) -> py::object {
            const Matrix &t = Receiver(self, "__array__");
            // NumPy 2 passes copy: False asks for no copy, which the view is.
            if (copy.is(py::bool_(false))) {
                // The requested dtype may be given as a type, a string or a dtype, so it is
                // normalised before it is compared. Anything but native float64 is refused,
                // because converting it would make the copy that the caller ruled out.
                if (!dtype.is_none() && !py::dtype::from_args(dtype).is(py::dtype::of<double>()))
                    throw py::value_error("the entries are float64: a view of another dtype needs a copy");
                return self.attr("m");
            }
            // Reached for copy=None as well as copy=True, since the test above matches the object
            // False itself. The array is detached from the matrix, and a requested dtype is then
            // applied by NumPy's astype.
            py::array a = EntriesCopy(t);
            return dtype.is_none() ? a : a.attr("astype")(dtype);
        },
        py::arg("dtype") = py::none(),
        py::arg("copy") = py::none(),
        "A new (3, 3) array of the entries; with copy=False, the view m.");
}
