"""TransMatrix3: every method against the C++ member, bit for bit, on the
shared case tables and on random and special values in all rounding modes."""
import copy
import os
import zlib
import math
import pickle
import re

import numpy as np
import pytest

import mivolane
import mivolane_testsupport as support
from helpers import (MODES, bits, entries, exact_entries, from_bits, generator, rounding, same,
                     same_entries, show, values)

IDENTITY = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)


# --- the shared case tables --------------------------------------------------

def copy_paths(e):
    """Every way of giving a matrix the nine entries e, or a copy of one."""
    nine = mivolane.TransMatrix3(*e)
    rows = mivolane.TransMatrix3(np.array(e).reshape(3, 3))
    assigned = mivolane.TransMatrix3()
    assigned.m = np.array(e).reshape(3, 3)
    written = mivolane.TransMatrix3()
    written.m[...] = np.array(e).reshape(3, 3)
    return {
        "nine values": nine, "rows": rows, "m =": assigned, "m[...] =": written,
        "copy()": nine.copy(), "TransMatrix3(other)": mivolane.TransMatrix3(rows),
        "copy.copy": copy.copy(nine), "copy.deepcopy": copy.deepcopy(nine),
        "pickle": pickle.loads(pickle.dumps(nine)),
    }


@pytest.mark.parametrize("e", support.copy_sources)
def test_copies_move_bits(e):
    for path, t in copy_paths(e).items():
        assert exact_entries(entries(t), e), path + " " + show(entries(t))
        assert exact_entries(tuple(np.asarray(t).ravel()), e), path + " __array__"
        assert t == mivolane.TransMatrix3(*e), path


@pytest.mark.parametrize("e", support.identity_victims)
def test_identity_overwrites_everything(e):
    assert exact_entries(entries(mivolane.TransMatrix3(*e).identity()), IDENTITY)
    assert exact_entries(entries(mivolane.TransMatrix3()), IDENTITY)


@pytest.mark.parametrize("case", support.point_cases, ids=lambda c: c[0])
def test_point_cases(case):
    name, m, x, y, X, Y = case
    got = mivolane.TransMatrix3(*m).transform_point(x, y)
    assert same(got[0], X) and same(got[1], Y), show(got)


def apply(t, op, args):
    if op == "mult":
        return t.mult(mivolane.TransMatrix3(*args))
    if op == "mult_self":
        return t.mult(t)
    return getattr(t, op)(*args)


@pytest.mark.parametrize("case", support.matrix_cases, ids=lambda c: c[0])
def test_matrix_cases(case):
    name, start, steps, expected, probes = case
    t = mivolane.TransMatrix3(*start)
    for op, args in steps:
        assert apply(t, op, args) is t, op + " must return the matrix itself"
    assert same_entries(entries(t), expected), show(entries(t))
    for x, y, X, Y in probes:
        got = t.transform_point(x, y)
        assert same(got[0], X) and same(got[1], Y), show(got)


@pytest.mark.parametrize("case", support.determinant_cases, ids=lambda c: c[0])
def test_determinant_cases(case):
    name, m, det = case
    t = mivolane.TransMatrix3(*m)
    assert same(t.determinant(), det), show([t.determinant()])
    assert exact_entries(entries(t), m)


@pytest.mark.parametrize("case", support.predicate_cases, ids=lambda c: c[0])
def test_predicate_cases(case):
    name, m, diagonal, identity, unit_linear = case
    t = mivolane.TransMatrix3(*m)
    got = (t.is_diagonal(), t.is_identity(), t.is_unit_linear())
    assert got == (diagonal, identity, unit_linear)
    assert all(type(v) is bool for v in got)
    assert exact_entries(entries(t), m)


# --- against the C++ members: random and special values, four modes ----------

# member: number of arguments (mult takes a second matrix of nine).
MEMBERS = {
    "identity": 0, "translate": 2, "scale": 2, "rotate": 1, "xshear": 1, "yshear": 1,
    "affine": 6, "mult": 9, "determinant": 0, "invert": 0, "transform_point": 2,
    "is_diagonal": 0, "is_identity": 0, "is_unit_linear": 0, "rotate_deg": 1,
}
COMPOSING = {"identity", "translate", "scale", "rotate", "xshear", "yshear", "affine", "mult", "invert",
             "rotate_deg"}
CASES = 300


def call(t, member, args, mode):
    """The method alone runs in the directed mode; its arguments are made before."""
    method = getattr(t, member)
    if member == "mult":
        args = (mivolane.TransMatrix3(*args),)
    with rounding(mode):
        return method(*args)


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("member", sorted(MEMBERS))
def test_members_match_the_library(member, mode):
    rng = generator(zlib.crc32((member + mode).encode()))
    for case in range(CASES):
        start = values(rng, 9)
        if member.startswith("is_") and case % 2:
            # Near the shapes the predicates look for, not just anywhere.
            start = [v * 1e-7 if k % 4 else 1.0 + v * 1e-7 for k, v in enumerate(start)]
        args = values(rng, MEMBERS[member])
        want_entries, want = support.reference(member, start, args, mode)
        t = mivolane.TransMatrix3(*start)
        got = call(t, member, args, mode)
        where = "%s %s case %d: start %s args %s" % (member, mode, case, show(start), show(args))
        assert same_entries(entries(t), want_entries), where + " entries " + show(entries(t))
        if member in COMPOSING:
            assert got is t, where
        elif member == "transform_point":
            assert isinstance(got, tuple) and same(got[0], want[0]) and same(got[1], want[1]), where
        elif member == "determinant":
            assert same(got, want), where + " got " + show([got])
        else:
            assert got is want, where


def test_the_helper_sets_the_mode_it_names():
    # To nearest, 1/3 rounds down and 1/10 up; -1/3 tells downward from toward zero.
    seen = {}
    for mode in MODES:
        with rounding(mode):
            now = support.get_rounding()
            seen[mode] = tuple(bits(support.divide(a, b)) for a, b in ((1.0, 3.0), (1.0, 10.0), (-1.0, 3.0)))
        assert now == mode and support.get_rounding() == "nearest"
    assert len(set(seen.values())) == 4, seen


def test_the_mode_reaches_the_library():
    t = mivolane.TransMatrix3(49, 0, 0, 0, 49, 0, 0, 0, 49)
    got = {}
    for mode in MODES:
        with rounding(mode):
            got[mode] = t.transform_point(1.0, 1.0)
        assert got[mode] == support.reference("transform_point", entries(t), [1.0, 1.0], mode)[1]
    assert got["nearest"] == (0.9999999999999999, 0.9999999999999999)
    assert len(set(got.values())) > 1, got


# --- the Python face ----------------------------------------------------------

def test_chaining_and_self_mult():
    t = mivolane.TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)
    assert t.mult(t) is t
    assert entries(t) == (30, 36, 42, 66, 81, 96, 102, 126, 150)
    u = mivolane.TransMatrix3().translate(3, 4).scale(2, 2).rotate(0).xshear(0).yshear(0)
    assert entries(u) == (2, 0, 6, 0, 2, 8, 0, 0, 1)
    assert u.invert() is u and u.transform_point(8, 10) == (1.0, 1.0)


# Quarter turns of the identity, in degrees: exactly 0 and +-1 in every mode;
# the signs of the zeros are those of nearest (Rotate's formula on c, s).
QUARTER_TURNS = [
    (90.0, (0.0, -1.0, 0.0, 1.0, 0.0, 0.0)),
    (-90.0, (0.0, 1.0, 0.0, -1.0, 0.0, 0.0)),
    (180.0, (-1.0, -0.0, -0.0, 0.0, -1.0, 0.0)),
    (270.0, (0.0, 1.0, 0.0, -1.0, 0.0, 0.0)),
    (-360.0 * 2 ** 40 + 90.0, (0.0, -1.0, 0.0, 1.0, 0.0, 0.0)),
]


@pytest.mark.parametrize("degrees, rows", QUARTER_TURNS)
def test_rotate_deg_quarter_turns_are_exact(degrees, rows):
    t = mivolane.TransMatrix3()
    assert t.rotate_deg(degrees) is t
    assert [bits(v) for v in entries(t)[:6]] == [bits(v) for v in rows], show(entries(t))
    for mode in MODES:
        u = mivolane.TransMatrix3()
        with rounding(mode):
            u.rotate_deg(degrees)
        assert entries(u) == rows + (0.0, 0.0, 1.0), (mode, show(entries(u)))


def test_rotate_deg_30_maps_to_the_rounded_root_of_3():
    assert mivolane.TransMatrix3().rotate_deg(30).transform_point(2, 0) == (math.sqrt(3), 1.0)


def test_keyword_arguments():
    t = mivolane.TransMatrix3().translate(tx=1, ty=2).scale(sx=3, sy=4)
    assert entries(t) == (3, 0, 3, 0, 4, 8, 0, 0, 1)
    assert t.transform_point(x=0, y=0) == (3.0, 8.0)


def test_m_is_a_view_of_the_matrix():
    t = mivolane.TransMatrix3()
    m = t.m
    assert m.shape == (3, 3) and m.dtype == np.float64 and m.flags.writeable and m.flags.c_contiguous
    m[0, 2] = 5.0
    assert t.transform_point(0, 0) == (5.0, 0.0)
    t.translate(1, 0)
    assert m[0, 2] == 6.0
    assert np.shares_memory(t.m, m)
    del t  # the view keeps the matrix alive
    assert m[0, 2] == 6.0 and m.base is not None


def test_equality_is_by_bits():
    nan_a, nan_b = from_bits(0x7FF8000000000001), from_bits(0x7FF8000000000002)
    assert mivolane.TransMatrix3(*[nan_a] * 9) == mivolane.TransMatrix3(*[nan_a] * 9)
    assert mivolane.TransMatrix3(*[nan_a] * 9) != mivolane.TransMatrix3(*[nan_b] * 9)
    assert mivolane.TransMatrix3(-0.0, 0, 0, 0, 1, 0, 0, 0, 1) != mivolane.TransMatrix3()
    assert not (mivolane.TransMatrix3() != mivolane.TransMatrix3())
    assert mivolane.TransMatrix3() != IDENTITY and not (mivolane.TransMatrix3() == "identity")
    assert mivolane.TransMatrix3.__hash__ is None
    with pytest.raises(TypeError):
        hash(mivolane.TransMatrix3())


@pytest.mark.parametrize("e", [IDENTITY, (0.1, -0.0, 1e300, 5e-324, 1 / 3, -2.5, 1e-6, 7.0, 1.0000000000000002)])
def test_repr_round_trips(e):
    t = mivolane.TransMatrix3(*e)
    text = repr(t)
    assert text == "TransMatrix3(" + ", ".join(repr(float(v)) for v in e) + ")"
    assert eval(text, {"TransMatrix3": mivolane.TransMatrix3}) == t


def test_repr_of_specials():
    t = mivolane.TransMatrix3(math.inf, -math.inf, math.nan, 0, 1, 0, 0, 0, 1)
    assert repr(t) == "TransMatrix3(inf, -inf, nan, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)"


def test_pickle_state_is_the_72_bytes():
    e = support.copy_sources[0]
    t = mivolane.TransMatrix3(*e)
    assert t.__getstate__() == np.array(e, dtype="<f8").tobytes()
    u = mivolane.TransMatrix3.__new__(mivolane.TransMatrix3)
    u.__setstate__(bytes(72))
    assert entries(u) == (0.0,) * 9
    with pytest.raises(ValueError, match="72 bytes"):
        mivolane.TransMatrix3.__new__(mivolane.TransMatrix3).__setstate__(bytes(71))


def test_array_protocol():
    t = mivolane.TransMatrix3().translate(1, 2)
    a = np.asarray(t)
    assert a.dtype == np.float64 and a.tolist() == [[1, 0, 1], [0, 1, 2], [0, 0, 1]]
    a[0, 0] = 9  # a copy, not the storage
    assert t.m[0, 0] == 1
    assert np.asarray(t, dtype=np.float32).dtype == np.float32
    view = t.__array__(copy=False)  # NumPy 2's asarray(t, copy=False)
    assert np.shares_memory(view, t.m) and np.shares_memory(t.__array__("float64", copy=False), t.m)
    with pytest.raises(ValueError, match="needs a copy"):
        t.__array__(np.float32, copy=False)


@pytest.mark.parametrize("rows, error, text", [
    (np.zeros((2, 3)), ValueError, r"shape \(3, 3\), not \(2, 3\)"),
    (np.zeros(9), ValueError, r"not \(9,\)"),
    ([[1, 2, 3], [4, 5, 6], [7, 8]], ValueError, "array_like of shape"),
    ([["a", "b", "c"]] * 3, TypeError, "convert safely to float64"),
    (np.zeros((3, 3), complex), TypeError, "complex128"),
    (None, TypeError, "convert safely"),
])
def test_bad_rows(rows, error, text):
    with pytest.raises(error, match=text):
        mivolane.TransMatrix3(rows)
    t = mivolane.TransMatrix3()
    with pytest.raises(error, match=text):
        t.m = rows
    assert entries(t) == IDENTITY


def test_rows_converted_from_other_numbers():
    assert mivolane.TransMatrix3(np.eye(3, dtype=np.float32)) == mivolane.TransMatrix3()
    assert mivolane.TransMatrix3([[1, 0, 0], [0, 1, 0], [0, 0, 1]]) == mivolane.TransMatrix3()
    assert mivolane.TransMatrix3(np.asfortranarray(np.arange(9.0).reshape(3, 3))) == mivolane.TransMatrix3(
        0, 1, 2, 3, 4, 5, 6, 7, 8)
    assert mivolane.TransMatrix3(np.arange(18.0).reshape(3, 6)[:, ::2]) == mivolane.TransMatrix3(
        0, 2, 4, 6, 8, 10, 12, 14, 16)


def test_bad_arguments():
    with pytest.raises(TypeError):
        mivolane.TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8)
    with pytest.raises(TypeError):
        mivolane.TransMatrix3().translate("1", 2)
    with pytest.raises(TypeError):
        mivolane.TransMatrix3().mult(IDENTITY)


# Every step that changes the matrix returns it, so that steps chain.
STEPS = [("identity", ()), ("translate", (1.0, 2.0)), ("scale", (2.0, 3.0)), ("rotate", (0.5,)),
         ("rotate_deg", (30.0,)), ("xshear", (0.25,)), ("yshear", (-0.5,)),
         ("affine", (1.0, 0.5, 0.25, 2.0, 3.0, 4.0)), ("mult", (mivolane.TransMatrix3(2, 0, 1, 0, 2, 1, 0, 0, 1),)),
         ("invert", ())]


@pytest.mark.parametrize("name, args", STEPS, ids=[name for name, _ in STEPS])
def test_every_step_returns_the_matrix(name, args):
    t = mivolane.TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10)
    u = mivolane.TransMatrix3(t)
    assert getattr(t, name)(*args) is t
    getattr(u, name)(*args)
    assert exact_entries(entries(t), entries(u))


# The docstrings speak Python: each method's text begins with its own call,
# and none names a C++ member or function (the documents map them).
PYTHON_CALLS = [name for name, _ in STEPS] + [
    "copy", "determinant", "transform_point", "is_diagonal", "is_identity", "is_unit_linear", "map_points",
    "from_gdal", "from_affine", "to_gdal", "to_shapely"]
CPP_WORDS = r"\b(CTransMatrix3|Identity|Translate|Scale|Rotate|XShear|YShear|Affine|Mult|Determinant|Invert|" \
    r"TransformPoint|IsDiagnoal|IsIdentity|IsSample|mivolane_\w+)\b"


def test_version_and_docs():
    # The build passes the version from its one place in CMake.
    assert mivolane.__version__ == os.environ["MIVOLANE_PYTHON_VERSION"]
    for name in PYTHON_CALLS:
        text = getattr(mivolane.TransMatrix3, name).__doc__.split("\n\n", 1)[1]  # after pybind11's signature
        assert text.startswith(name + "("), (name, text)
    cls = mivolane.TransMatrix3
    docs = {name: getattr(cls, name).__doc__ for name in dir(cls) if callable(getattr(cls, name))}
    docs.update({"the class": cls.__doc__, "m": cls.m.__doc__})
    for name, doc in docs.items():
        assert not re.search(CPP_WORDS, doc or ""), (name, re.search(CPP_WORDS, doc).group(0))
