"""The correctly rounded calls: each coordinate the exact value rounded once,
the same bits as the C library's, the batch as the single call."""
import math

import numpy as np
import pytest

import mivolane
from helpers import MODES, generator, rounding, same


def test_a_cancelling_row_is_exact():
    # The exact X is 5 * 2**-52; transform_point rounds 3 x first.
    t = mivolane.TransMatrix3(3, 0, -3 + 2.0**-51, 0, 1, 0, 0, 0, 1)
    x = 1 + 2.0**-52
    assert t.transform_point_cr(x, 1) == (5 * 2.0**-52, 1.0)
    assert t.transform_point(x, 1) == (6 * 2.0**-52, 1.0)


def test_the_exact_w_decides_the_division():
    t = mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 1, 2.0**-60, -1)
    assert t.transform_point_cr(1, 1) == (2.0**60, 2.0**60)


@pytest.mark.parametrize("mode", MODES)
def test_exact_zero_and_ties(mode):
    zero = mivolane.TransMatrix3(1, -1, 0, -1, 1, 0, 0, 0, 1)
    tie = mivolane.TransMatrix3(1, 2.0**-53, 0, 0, 1, 0, 0, 0, 1)
    with rounding(mode):
        z = zero.transform_point_cr(0.5, 0.5)
        x, _ = tie.transform_point_cr(1, 1)
    want = -0.0 if mode == "downward" else 0.0
    assert same(z[0], want) and same(z[1], want)
    assert x == (1 + 2.0**-52 if mode == "upward" else 1.0)


def test_batch_is_the_single_call():
    rng = generator(34)
    t = mivolane.TransMatrix3(1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2)
    points = np.array([[rng.uniform(-1e3, 1e3), rng.uniform(-1e3, 1e3)] for _ in range(2000)])
    got = t.map_points_cr(points)
    for (x, y), (gx, gy) in zip(points, got):
        wx, wy = t.transform_point_cr(x, y)
        assert same(gx, wx) and same(gy, wy)
    out = np.empty_like(points)
    assert t.map_points_cr(points, out=out) is out
    assert np.array_equal(out, got)


def test_inverse_by_solving():
    t = mivolane.TransMatrix3(2, 0, 5, 0, 4, -7, 0, 0, 4)
    assert t.transform_point_cr(3, 11) == (2.75, 9.25)
    assert t.inverse_point_cr(2.75, 9.25) == (3.0, 11.0)
    vanishing = mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, 1)
    with pytest.raises(ValueError, match="no point maps to"):
        vanishing.inverse_point_cr(1, 5)
    with pytest.raises(ValueError):
        mivolane.TransMatrix3(1, 2, 3, 2, 4, 6, 0, 0, 1).inverse_point_cr(0, 0)


def test_exact_predicates():
    assert mivolane.TransMatrix3(1e-200, 0, 0, 0, 1e-200, 0, 0, 0, 1e-200).determinant_sign() == 1
    assert mivolane.TransMatrix3(1, 2, 3, 2, 4, 6, 0, 0, 1).determinant_sign() == 0
    assert mivolane.TransMatrix3(0, 1, 0, 1, 0, 0, 0, 0, 1).determinant_sign() == -1
    with pytest.raises(ValueError):
        mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 0, 0, math.nan).determinant_sign()
    assert mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, -0.0, -0.0, 1).is_affine()
    assert not mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 5e-324, 0, 1).is_affine()
