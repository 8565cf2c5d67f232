"""decompose, compose, interpolate, the singular values and the polar angle:
the C library's tests hold every part to exact rationals in every mode; here
the binding: the named tuple, the refusals as ValueError, the blends that
must be exact, bit for bit, and the affine package's rotation_angle and
eccentricity from the parts."""
import math

import pytest

import mivolane
from helpers import bits, entries, rounding


def rotation(degrees):
    return mivolane.TransMatrix3().rotate_deg(degrees)


def test_decompose_gives_named_parts():
    t = mivolane.TransMatrix3(0, -2, 3, 2, 0, -4, 0, 0, 1)
    p = t.decompose()
    assert isinstance(p, mivolane.Parts)
    assert p == (3.0, -4.0, 90.0, 2.0, 2.0, 0.0)
    assert (p.tx, p.ty, p.angle, p.sx, p.sy, p.k) == tuple(p)
    reflection = mivolane.TransMatrix3(1, 2, 0, 0, -1, 0, 0, 0, 1).decompose()
    assert (reflection.sy, reflection.k) == (-1.0, 2.0)


def test_compose_builds_the_parts_back():
    t = mivolane.TransMatrix3(0, -2, 3, 2, 0, -4, 0, 0, 1)
    back = mivolane.TransMatrix3.compose(t.decompose())
    assert entries(back) == entries(t)
    edited = t.decompose()._replace(angle=0.0)
    assert entries(mivolane.TransMatrix3.compose(edited)) == (2.0, 0.0, 3.0, 0.0, 2.0, -4.0, 0.0, 0.0, 1.0)
    assert entries(mivolane.TransMatrix3.compose([0, 0, 90, 1, 1, 0])) == entries(rotation(90))
    with pytest.raises(TypeError, match="six numbers"):
        mivolane.TransMatrix3.compose((1, 2, 3))


@pytest.mark.parametrize("row", [(0, 1, 0), (0, 0, 2), (math.nan, 0, 1)])
def test_projective_is_refused(row):
    t = mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, *row)
    with pytest.raises(ValueError, match="decompose"):
        t.decompose()
    with pytest.raises(ValueError, match="interpolate"):
        mivolane.interpolate(mivolane.TransMatrix3(), t, 0.5)


@pytest.mark.parametrize(
    "a, b, t, turns, want",
    [
        (0, 90, 0.25, 0, 22.5),  # entry by entry gives 18.43 degrees
        (0, 0, 0.5, 1, 180),  # entry by entry does nothing
        (0, 180, 0.5, 0, 90),  # entry by entry collapses through zero
        (0, 180, 0.5, -1, -90),
        (135, -135, 0.5, 0, 180),
    ],
)
def test_interpolation_is_the_degree_rotation(a, b, t, turns, want):
    got = mivolane.interpolate(rotation(a), rotation(b), t, turns=turns)
    expected = list(entries(rotation(want)))
    expected[2] = expected[5] = 0.0  # the blended offsets
    assert [bits(v) for v in entries(got)] == [bits(v) for v in expected]


def test_interpolation_ends_are_copies():
    a = mivolane.TransMatrix3(-0.0, 0.1, -0.0, 0.3, -0.0, 7, 0, 0, 1)
    b = mivolane.TransMatrix3(1e-310, -3, 1e300, 2, 0.7, -0.0, 0, 0, 1)
    assert [bits(v) for v in entries(mivolane.interpolate(a, b, 0.0, 2))] == [bits(v) for v in entries(a)]
    assert [bits(v) for v in entries(mivolane.interpolate(a, b, 1.0))] == [bits(v) for v in entries(b)]
    with pytest.raises(ValueError):
        mivolane.interpolate(a, b, math.inf)


@pytest.mark.parametrize(
    "m, largest, smallest, polar",
    [
        ((2, 0, 0, 3), 3.0, 2.0, 0.0),
        ((0, -2, 2, 0), 2.0, 2.0, 90.0),
        ((-1, 0, 0, -1), 1.0, 1.0, 180.0),
        ((1, 1, 0, 1), float.fromhex("0x1.9e3779b97f4a8p0"), float.fromhex("0x1.3c6ef372fe95p-1"), mivolane.atan2_deg(-1, 2)),
        ((1, 2, 0, 0), float.fromhex("0x1.1e3779b97f4a8p1"), 0.0, mivolane.atan2_deg(-2, 1)),
        ((0, 0, 0, 0), 0.0, 0.0, 0.0),
    ],
)
def test_singular_values_and_polar_angle(m, largest, smallest, polar):
    t = mivolane.TransMatrix3(m[0], m[1], 5, m[2], m[3], -7, 0, 0, 1)
    assert [bits(v) for v in t.singular_values()] == [bits(largest), bits(smallest)]
    assert bits(t.polar_angle()) == bits(polar)


def test_singular_values_follow_the_mode():
    shear = mivolane.TransMatrix3(1, 1, 0, 0, 1, 0, 0, 0, 1)
    with rounding("downward"):
        down = shear.singular_values()
    # (1 + sqrt 5) / 2 = 0x1.9e3779b97f4a7c15...: to nearest rounds up
    assert down == (float.fromhex("0x1.9e3779b97f4a7p0"), float.fromhex("0x1.3c6ef372fe94fp-1"))


def test_reflections_and_projective_matrices_are_refused():
    reflection = mivolane.TransMatrix3(1, 0, 0, 0, -1, 0, 0, 0, 1)
    assert reflection.singular_values() == (1.0, 1.0)
    with pytest.raises(ValueError, match="reflection"):
        reflection.polar_angle()
    projective = mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 0, 1, 1)
    with pytest.raises(ValueError, match="singular values"):
        projective.singular_values()
    with pytest.raises(ValueError, match="polar rotation"):
        projective.polar_angle()


affine = pytest.importorskip("affine")


# Where the affine package's own rounding is exact: its rotation_angle is the
# decomposition's angle (the angle of column 0) and refuses reflections, its
# eccentricity sqrt(1 - (smallest / largest)^2).
@pytest.mark.parametrize(
    "coefficients, angle, eccentricity",
    [
        ((1, 1, 0, 0, 1, 0), 0.0, None),  # a shear: its polar angle is atan2(-1, 2)
        ((0, -2, 3, 2, 0, 4), 90.0, 0.0),
        ((-1, 0, 0, 0, -1, 0), 180.0, 0.0),
        ((3, 6, 0, 0, 0, 0), 0.0, 1.0),
        ((1, 0, 0, 0, -1, 0), None, 0.0),  # improper: no rotation
    ],
)
def test_the_affine_packages_rotation_and_eccentricity_follow(coefficients, angle, eccentricity):
    theirs = affine.Affine(*coefficients)
    ours = mivolane.TransMatrix3(*coefficients, 0, 0, 1)
    parts = ours.decompose()
    if angle is None:
        assert parts.sy < 0
        with pytest.raises(affine.UndefinedRotationError):
            theirs.rotation_angle
    else:
        assert bits(theirs.rotation_angle) == bits(parts.angle) == bits(angle)
    if eccentricity is not None:
        largest, smallest = ours.singular_values()
        assert bits(math.sqrt(1 - (smallest / largest) ** 2)) == bits(theirs.eccentricity) == bits(eccentricity)
