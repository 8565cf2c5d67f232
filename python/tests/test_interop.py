"""GDAL geotransforms, shapely's and affine's parameters: entries moved in and
out, every bit kept, checked against the packages themselves where installed."""
import math

import numpy as np
import pytest

import mivolane
from helpers import entries, exact_entries, from_bits

T = mivolane.TransMatrix3
# (c, a, b, f, d, e) in GDAL's order; signed zeros and a NaN payload must
# survive, which a product by 1 and a sum with 0 in affine() would not.
GEOTRANSFORMS = [
    (10.0, 2.0, 0.0, 20.0, 0.0, -2.0),
    (-0.0, 0.5, -0.0, -0.0, -0.0, -0.5),
    (440720.0, 60.0, 1e-300, 3751320.0, -5e-324, -60.0),
    (from_bits(0x7FF8000000000123), math.inf, -math.inf, 1.0, 2.0, 3.0),
]


def rows(gt):
    c, a, b, f, d, e = gt
    return (a, b, c, d, e, f, 0.0, 0.0, 1.0)


@pytest.mark.parametrize("gt", GEOTRANSFORMS)
def test_gdal_order_round_trips(gt):
    t = T.from_gdal(*gt)
    assert exact_entries(entries(t), rows(gt))
    assert exact_entries(t.to_gdal(), gt)
    c, a, b, f, d, e = gt
    assert exact_entries(t.to_shapely(), (a, b, d, e, c, f))


def test_the_geotransform_maps_pixels():
    t = T.from_gdal(10, 2, 0, 20, 0, -2)
    assert t.transform_point(1, 1) == (12.0, 18.0) == t @ (1, 1)


@pytest.mark.parametrize("last", [(1.0, 0.0, 1.0), (0.0, 1e-300, 1.0), (0.0, 0.0, 2.0), (0.0, 0.0, math.nan)])
def test_only_affine_matrices_export(last):
    t = T(1, 0, 0, 0, 1, 0, *last)
    for export in (t.to_gdal, t.to_shapely):
        with pytest.raises(ValueError, match=r"last row is \(0, 0, 1\)"):
            export()


def test_a_zero_of_either_sign_in_the_last_row_exports():
    t = T(1, 2, 3, 4, 5, 6, -0.0, -0.0, 1.0)  # as Invert may leave it
    assert t.to_gdal() == (3.0, 1.0, 2.0, 6.0, 4.0, 5.0)


class Letters:
    def __init__(self, a, b, c, d, e, f):
        self.a, self.b, self.c, self.d, self.e, self.f = a, b, c, d, e, f


def test_from_affine_reads_the_letters():
    values = (-0.0, 1.5, from_bits(0x7FF8000000000123), 4.0, -5e-324, 6.0)
    assert exact_entries(entries(T.from_affine(Letters(*values))), values + (0.0, 0.0, 1.0))
    with pytest.raises(AttributeError):
        T.from_affine(object())


class Number:
    def __init__(self, v):
        self.v = v

    def __float__(self):
        return self.v


# A letter that is no float: a TypeError, or an OverflowError for an int
# beyond the floats, naming the letter; what converts as float() does is taken.
@pytest.mark.parametrize("value, error, text", [
    ("1.5", TypeError, "attribute c must be a real number, not str"),
    (None, TypeError, "attribute c must be a real number, not NoneType"),
    (1j, TypeError, "attribute c must be a real number, not complex"),
    (np.array([1.0, 2.0]), TypeError, "attribute c must be a real number, not ndarray"),
    (2 ** 2000, OverflowError, "attribute c is an int too large for a float"),
    (-(2 ** 1024), OverflowError, "attribute c is an int too large for a float"),
], ids=["str", "None", "complex", "array of 2", "2**2000", "-2**1024"])
def test_from_affine_names_a_letter_that_is_no_float(value, error, text):
    letters = Letters(1.0, 2.0, value, 4.0, 5.0, 6.0)
    with pytest.raises(error, match="^from_affine: " + text + "$"):
        T.from_affine(letters)
    converts = Letters(True, np.float32(0.5), Number(-0.0), 2 ** 1023, np.float64(5e-324), 6)
    assert exact_entries(entries(T.from_affine(converts)), (1.0, 0.5, -0.0, 2.0 ** 1023, 5e-324, 6.0, 0.0, 0.0, 1.0))


def test_gdal():
    gdal = pytest.importorskip("osgeo.gdal")
    for gt in GEOTRANSFORMS[:3]:
        dataset = gdal.GetDriverByName("MEM").Create("", 4, 4)
        dataset.SetGeoTransform(T.from_gdal(*gt).to_gdal())
        assert exact_entries(dataset.GetGeoTransform(), gt)
        assert exact_entries(entries(T.from_gdal(*dataset.GetGeoTransform())), rows(gt))
    # Where every product and sum is exact, GDAL maps a pixel to the same place.
    gt = GEOTRANSFORMS[0]
    for col, row in [(0, 0), (1, 1), (3, 2.5)]:
        assert tuple(gdal.ApplyGeoTransform(gt, col, row)) == T.from_gdal(*gt) @ (col, row)


def test_shapely():
    affinity = pytest.importorskip("shapely.affinity")
    geometry = pytest.importorskip("shapely.geometry")
    t = T.from_gdal(10, 2, 0, 20, 0, -2)
    moved = affinity.affine_transform(geometry.Point(1, 1), t.to_shapely())
    assert (moved.x, moved.y) == (12.0, 18.0)


def test_affine():
    affine = pytest.importorskip("affine")
    for gt in GEOTRANSFORMS[:3]:
        a = affine.Affine.from_gdal(*gt)
        t = T.from_affine(a)
        assert exact_entries(entries(t), rows(gt))
        assert exact_entries(t.to_gdal(), a.to_gdal())
        assert exact_entries(t.to_shapely(), a.to_shapely())
    a = affine.Affine(2, 0, 10, 0, -2, 20)
    t = T.from_affine(a)
    assert a * (1, 1) == t @ (1, 1) == (12.0, 18.0)
    # Exact here (powers of two); Invert leaves -0.0 in the last row, affine 0.
    assert exact_entries(T.from_affine(~a).to_gdal(), (~t).to_gdal())
    assert exact_entries(entries(T.from_affine(a * a)), entries(t @ t))
    pts = np.array([[1.0, 1.0], [0.5, -3.0]])
    assert [a * tuple(p) for p in pts] == [tuple(p) for p in t @ pts]
