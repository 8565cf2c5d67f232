"""What Python users expect of a value class: pickling in every protocol,
copies that keep a subclass, construction through __new__ and __init__,
the operators @ and ~, and refusals with a message."""
import copy
import copyreg
import math
import pickle
import struct

import numpy as np
import pytest

import mivolane
from helpers import entries, exact_entries, from_bits, show

T = mivolane.TransMatrix3
IDENTITY = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)
# Signed zeros, a quiet NaN with a payload, a signalling NaN, a negative NaN,
# a subnormal and infinities: every bit must come back.
ODD = (-0.0, from_bits(0x7FF8000000000001), from_bits(0x7FF4000000000001),
       from_bits(0xFFF8DEADBEEF0000), 5e-324, -math.inf, math.inf, 0.1, -0.0)


class Named(T):
    """A subclass whose __init__ takes other arguments and sets an attribute."""

    def __init__(self, name):
        super().__init__()
        self.name = name
        self.tags = [name]


class Slotted(T):
    """A subclass with slots and no __dict__: a private (mangled) slot, and one
    never set, which must stay unset."""
    __slots__ = ("label", "__tags", "unset")

    def __init__(self, label):
        super().__init__()
        self.label = label
        self.__tags = [label]

    def tags(self):
        return self.__tags


class Open(Slotted):
    """Slots in two classes, and a __dict__ among them."""
    __slots__ = ("__dict__", "more")

    def __init__(self, label):
        super().__init__(label)
        self.more = 2.5
        self.name = label


def attributes(t):
    """What a copy must keep beyond the bits: the __dict__ and the slots set."""
    slots = {n: getattr(t, n) for n in copyreg._slotnames(type(t)) if hasattr(t, n)}
    return getattr(t, "__dict__", None), slots


def pickled(p):
    return lambda t: pickle.loads(pickle.dumps(t, p))


COPIES = {"pickle %d" % p: pickled(p) for p in range(pickle.HIGHEST_PROTOCOL + 1)}
COPIES.update({"copy.copy": copy.copy, "copy.deepcopy": copy.deepcopy, ".copy()": lambda t: t.copy()})


@pytest.mark.parametrize("how", COPIES)
def test_copies_keep_every_bit(how):
    t = T(*ODD)
    c = COPIES[how](t)
    assert type(c) is T and c is not t
    assert exact_entries(entries(c), ODD), show(entries(c))


@pytest.mark.parametrize("how", COPIES)
def test_copies_keep_the_subclass_and_its_attributes(how):
    s = Named("survey")
    s.m[...] = np.array(ODD).reshape(3, 3)
    c = COPIES[how](s)
    assert type(c) is Named and c.name == "survey" and c.tags == ["survey"]
    assert exact_entries(entries(c), ODD), show(entries(c))
    # Only deepcopy and pickle copy the attributes themselves.
    assert (c.tags is s.tags) == (how in ("copy.copy", ".copy()"))


@pytest.mark.parametrize("cls", [Slotted, Open])
@pytest.mark.parametrize("how", COPIES)
def test_copies_keep_the_slots(how, cls):
    s = cls("survey")
    s.m[...] = np.array(ODD).reshape(3, 3)
    c = COPIES[how](s)
    assert type(c) is cls and exact_entries(entries(c), ODD), show(entries(c))
    assert attributes(c) == attributes(s) and c.label == "survey" and c.tags() == ["survey"]
    assert not hasattr(c, "unset")
    assert (c.tags() is s.tags()) == (how in ("copy.copy", ".copy()"))


def test_reduce_ex_0_is_the_explicit_reduce():
    t = T(*ODD)
    for reduced in (t.__reduce__(), t.__reduce_ex__(0), t.__reduce_ex__(1), t.__reduce_ex__(5)):
        assert reduced[0] is copyreg.__newobj__
        assert reduced[1] == (T,) and reduced[2] == t.__getstate__()


def test_state_is_little_endian_binary64_on_every_host():
    t = T(*ODD)
    assert t.__getstate__() == struct.pack("<9d", *ODD)
    s = Named("x")
    state, attributes = s.__getstate__()
    assert state == struct.pack("<9d", *IDENTITY) and attributes == {"name": "x", "tags": ["x"]}
    # With slots, as object's own pickling gives them: (bytes, __dict__ or None, slots set).
    assert Slotted("x").__getstate__() == (state, None, {"label": "x", "_Slotted__tags": ["x"]})
    assert Open("x").__getstate__() == (state, {"name": "x"}, {"label": "x", "_Slotted__tags": ["x"], "more": 2.5})


# Written (protocol 5) by the module before its state was explicit, of T(1.5, -0.0, -2.5, 0.1, 1e300,
# NaN with payload 1, 5e-324, -0.0, 1.0): old pickles keep loading.
COMMITTED = (
    b"\x80\x05\x95l\x00\x00\x00\x00\x00\x00\x00\x8c\x08mivolane\x94\x8c\x0cTransMatrix3\x94\x93\x94)\x81"
    b"\x94CH\x00\x00\x00\x00\x00\x00\xf8?\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x04\xc0"
    b"\x9a\x99\x99\x99\x99\x99\xb9?\x9cu\x00\x88<\xe47~\x01\x00\x00\x00\x00\x00\xf8\x7f\x01\x00\x00\x00"
    b"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\xf0?\x94b.")
COMMITTED_STATE = bytes.fromhex(
    "000000000000f83f" "0000000000000080" "00000000000004c0" "9a9999999999b93f" "9c7500883ce4377e"
    "010000000000f87f" "0100000000000000" "0000000000000080" "000000000000f03f")


def test_a_committed_pickle_and_state_load():
    want = (1.5, -0.0, -2.5, 0.1, 1e300, from_bits(0x7FF8000000000001), 5e-324, -0.0, 1.0)
    assert exact_entries(entries(pickle.loads(COMMITTED)), want)
    t = T.__new__(T)
    t.__setstate__(COMMITTED_STATE)
    assert exact_entries(entries(t), want)
    assert t.__getstate__() == COMMITTED_STATE


# A state that fails anywhere changes nothing: neither the entries, nor the
# attributes, nor the slots.
@pytest.mark.parametrize("cls, state, error, text", [
    (T, bytes(71), ValueError, "72 bytes, not 71"),
    (T, bytes(73), ValueError, "72 bytes, not 73"),
    (T, "x" * 72, TypeError, "bytes"),
    (T, (bytes(72), {"name": "x"}), AttributeError, "no __dict__"),
    (T, (bytes(72), 5), TypeError, "must be a dict or None, not int"),
    (Named, (bytes(72), ["name", "x"]), TypeError, "must be a dict or None, not list"),
    (Slotted, (bytes(72), {"name": "x"}), AttributeError, "no __dict__"),
    (Slotted, (bytes(72), None, {"label": "y", "nope": 1}), AttributeError, "nope"),
    (Open, (bytes(72), {"name": "y"}, {"more": 1.0, "unset": 1, "__class__": 1}), TypeError, "__class__"),
    (Open, (bytes(72), {"name": "y"}, [("more", 1.0)]), TypeError, "slots .* must be a dict or None, not list"),
    (Open, (bytes(72), {}, {}, {}), TypeError, "not a tuple of 4"),
], ids=["71 bytes", "73 bytes", "a str", "attributes without __dict__", "attributes an int",
        "attributes a list", "slots only, attributes", "an unknown slot", "slots set, then one that fails",
        "slots a list", "a 4-tuple"])
def test_bad_states(cls, state, error, text):
    t = cls.__new__(cls)
    if cls is not T:
        t.__init__("kept")
    t.m[...] = np.array(ODD).reshape(3, 3)
    before = copy.deepcopy(attributes(t))
    with pytest.raises(error, match=text):
        t.__setstate__(state)
    assert exact_entries(entries(t), ODD), show(entries(t))
    assert attributes(t) == before


def test_setstate_sets_the_slots():
    t = Open("old")
    t.__setstate__((struct.pack("<9d", *ODD), {"name": "new"}, {"label": "new", "unset": 3}))
    assert exact_entries(entries(t), ODD) and t.name == "new" and t.label == "new" and t.unset == 3
    assert t.tags() == ["old"] and t.more == 2.5  # what the state leaves out stays


def test_new_alone_gives_the_identity():
    for cls in (T, Named):
        t = cls.__new__(cls)
        assert type(t) is cls and exact_entries(entries(t), IDENTITY)
        assert t.determinant() == 1.0 and t.transform_point(2.0, 3.0) == (2.0, 3.0)


def test_init_and_setstate_again_set_the_entries():
    t = T(*ODD)
    t.__init__(2, 0, 0, 0, 2, 0, 0, 0, 1)
    assert entries(t) == (2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1.0)
    t.__init__(np.eye(3))
    assert entries(t) == IDENTITY
    t.__init__(T(*ODD))
    assert exact_entries(entries(t), ODD)
    t.__init__()
    assert entries(t) == IDENTITY
    t.__setstate__(struct.pack("<9d", *ODD))
    assert exact_entries(entries(t), ODD)
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        t.__init__(1, 2)
    assert exact_entries(entries(t), ODD)  # a failed __init__ changes nothing


# Called through the class on another object, each method refuses it as
# Python's own descriptors do, naming the type it needs.
@pytest.mark.parametrize("name, call", [
    ("copy", lambda: T.copy(5)),
    ("copy", lambda: T.__copy__(5)),
    ("__getstate__", lambda: T.__getstate__(5)),
    ("__reduce__", lambda: T.__reduce__(5)),
    ("__setstate__", lambda: T.__setstate__(5, bytes(72))),
    ("__init__", lambda: T.__init__(5)),
    ("__init__", lambda: T.__init__(5, 1, 0, 0, 0, 1, 0, 0, 0, 1)),
    ("__array__", lambda: T.__array__(5)),
    ("__array__", lambda: T.__array__(5, copy=False)),
    ("m", lambda: T.m.fget(5)),
], ids=lambda v: v if isinstance(v, str) else "")
def test_methods_called_on_other_objects(name, call):
    with pytest.raises(TypeError, match=r"^descriptor '%s' requires a 'mivolane.TransMatrix3' object but received "
                                        r"a 'int'$" % name):
        call()


def test_a_subclass_need_not_call_the_base_init():
    class Bare(T):
        def __init__(self):
            self.ok = True
    assert entries(Bare()) == IDENTITY


# --- operators ----------------------------------------------------------------

def test_matmul_is_mult():
    t = T().translate(3, 4).rotate(0.5)
    u = T().scale(2, -0.0).xshear(0.25)
    want = t.copy().mult(u)
    product = t @ u
    assert exact_entries(entries(product), entries(want))
    assert product is not t and exact_entries(entries(t), entries(T().translate(3, 4).rotate(0.5)))
    assert exact_entries(entries(Named("x") @ t), entries(t)) and type(Named("x") @ t) is T


def test_matmul_maps_points():
    t = T().translate(3, 4).rotate(0.5).scale(-1.5, 0.75)
    assert t @ (1.0, -0.0) == t.transform_point(1.0, -0.0) == t @ [1.0, -0.0]
    a = np.array([[1.0, -0.0], [2.5, 7.0]])
    got = t @ a
    assert got.tobytes() == t.map_points(a).tobytes() and got is not a


@pytest.mark.parametrize("other", [(1.0, 2.0, 3.0), (1.0,), "xy", 3.0, [[1.0, 2.0], [3.0, 4.0]], None])
def test_matmul_refuses_other_things(other):
    with pytest.raises(TypeError, match="unsupported operand"):
        T() @ other


def test_invert_operator():
    t = T().translate(3, 4).rotate(0.5).scale(2, 4)
    inverse = ~t
    assert exact_entries(entries(inverse), entries(t.copy().invert()))
    assert inverse is not t and not exact_entries(entries(inverse), entries(t))


@pytest.mark.parametrize("e, det", [
    ((0.0,) * 9, "0.0"),
    ((1.0, 2.0, 0.0, 2.0, 4.0, 0.0, 0.0, 0.0, 1.0), "0.0"),
    ((-1.0, 0.0, 0.0, 0.0, 0.0, 0.0, -0.0, 0.0, 1.0), "-0.0"),
    ((math.nan, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0), "nan"),
])
def test_invert_operator_raises_on_singular(e, det):
    t = T(*e)
    with pytest.raises(mivolane.SingularMatrixError, match="determinant is %s" % det) as raised:
        ~t
    assert isinstance(raised.value, ValueError)
    assert exact_entries(entries(t.invert()), e)  # the method stays silent


# --- masked arrays ---------------------------------------------------------------

def test_masked_points_are_refused():
    points = np.ma.masked_array([[1.0, 2.0], [3.0, 4.0]], mask=[[False, False], [True, False]])
    t = T().translate(1, 1)
    for call in (lambda: t.map_points(points), lambda: t @ points,
                 lambda: t.map_points(points.data, out=np.ma.zeros((2, 2)))):
        with pytest.raises(TypeError, match=r"masked array.*\.filled\("):
            call()
    assert t.map_points(points.filled(np.nan))[0].tolist() == [2.0, 3.0]
