"""The fits and map_rect: the C library's own tests hold them to exact
rationals in every mode; here the binding, against Fractions: each
coefficient rounded once in the current mode, ValueError where no transform
exists, and the shapes and names Python users pass."""
import math
import random
from fractions import Fraction

import numpy as np
import pytest

import mivolane
from helpers import MODES, bits, entries, rounding


def rounded(q, mode):
    """The Fraction q rounded to a double in mode (Python's float() is to nearest)."""
    if q == 0:
        return 0.0
    f = float(q)
    if mode == "upward" and Fraction(f) < q:
        f = math.nextafter(f, math.inf)
    elif mode == "downward" and Fraction(f) > q:
        f = math.nextafter(f, -math.inf)
    elif mode == "towardzero" and abs(Fraction(f)) > abs(q):
        f = math.nextafter(f, 0.0)
    return f


def solve3(rows, rhs):
    """Gauss-Jordan over Fractions."""
    a = [[Fraction(v) for v in r] + [Fraction(b)] for r, b in zip(rows, rhs)]
    for c in range(3):
        p = next(r for r in range(c, 3) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        for r in range(3):
            if r != c:
                f = a[r][c] / a[c][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
    return [a[r][3] / a[r][r] for r in range(3)]


def test_affine_is_the_exact_solution_rounded_in_each_mode():
    rng = random.Random(29)
    for _ in range(50):
        src = [(rng.uniform(-9, 9), rng.uniform(-9, 9)) for _ in range(3)]
        dst = [(rng.uniform(-9, 9), rng.uniform(-9, 9)) for _ in range(3)]
        rows = [(x, y, 1) for x, y in src]
        exact = solve3(rows, [u for u, _ in dst]) + solve3(rows, [v for _, v in dst])
        for mode in MODES:
            with rounding(mode):
                t = mivolane.TransMatrix3.fit_affine(src, np.array(dst))
            want = [rounded(q, mode) for q in exact]
            got = entries(t)
            assert [bits(g) for g in got[:6]] == [bits(w) for w in want], (src, dst, mode)
            assert got[6:] == (0.0, 0.0, 1.0)


def test_projective_round_trip_gives_the_matrix_back():
    m = mivolane.TransMatrix3(2, 1, -3, 0, 3, 1, 1, 0, 1)
    src = np.array([[0.0, 0.0], [1.0, 0.0], [1.0, 2.0], [3.0, 5.0]])  # w = x + 1: 1, 2, 2, 4
    t = mivolane.TransMatrix3.fit_projective(src, m.map_points(src))
    assert t == m


@pytest.mark.parametrize("fit, want", [
    ("fill", (2, 0, 10, 0, 4, 10)), ("start", (2, 0, 10, 0, 2, 10)),
    ("center", (2, 0, 10, 0, 2, 11)), ("end", (2, 0, 10, 0, 2, 12)),
])
def test_rect_fit_modes(fit, want):
    t = mivolane.TransMatrix3.fit_rect((0, 0, 2, 1), [10, 10, 14, 14], fit=fit)
    assert entries(t)[:6] == want


def test_least_squares_return_the_matrix_and_its_rms():
    src = np.array([[x, y] for x in range(-3, 4) for y in range(-2, 3) for _ in (0, 1)], dtype=float)
    sign = np.tile([1.0, -1.0], len(src) // 2)[:, None]
    exact = src @ np.array([[3.0, 4.0], [-4.0, 3.0]]) + np.array([7.0, -2.0])
    dst = exact + sign * np.array([0.75, 1.0])
    for fit in (mivolane.TransMatrix3.fit_affine_lsq, mivolane.TransMatrix3.fit_similarity_lsq):
        t, rms = fit(src, dst)
        assert t == mivolane.TransMatrix3(3, -4, 7, 4, 3, -2, 0, 0, 1)
        assert rms == 1.25


def test_map_rect_rounds_outward_and_reports_unbounded_images():
    t = mivolane.TransMatrix3(0.1, 0.2, 0, 0, 1, 0, 0, 0, 1)
    lo, _, hi, _ = t.map_rect((1, 1, 2, 2))
    assert Fraction(lo) <= Fraction(0.1) + Fraction(0.2) < Fraction(0.1 + 0.2)
    assert Fraction(hi) >= 2 * (Fraction(0.1) + Fraction(0.2))
    behind = mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, -0.5)
    assert behind.map_rect((0, 0, 1, 1)) == (-math.inf, -math.inf, math.inf, math.inf)
    assert all(math.isnan(v) for v in t.map_rect((0, math.nan, 1, 1)))


@pytest.mark.parametrize("call", [
    lambda: mivolane.TransMatrix3.fit_affine([(0, 0), (1, 1), (2, 2)], [(0, 0), (1, 0), (0, 1)]),
    lambda: mivolane.TransMatrix3.fit_projective([(0, 0), (1, 1), (2, 2), (0, 1)], [(0, 0), (1, 0), (1, 1), (0, 1)]),
    lambda: mivolane.TransMatrix3.fit_rect((0, 0, 0, 1), (0, 0, 1, 1)),
    lambda: mivolane.TransMatrix3.fit_rect((0, 0, 1, 1), (0, 0, 1, 1), fit="stretch"),
    lambda: mivolane.TransMatrix3.fit_affine_lsq([(0, 0), (1, 1), (2, 2), (3, 3)], np.zeros((4, 2))),
    lambda: mivolane.TransMatrix3.fit_similarity_lsq([(1, 1)] * 5, np.zeros((5, 2))),
    lambda: mivolane.TransMatrix3.fit_affine_lsq(np.zeros((4, 2)), np.zeros((5, 2))),
    lambda: mivolane.TransMatrix3.fit_affine([(0, 0), (1, 0)], [(0, 0), (1, 0)]),
])
def test_no_transform_raises_value_error(call):
    with pytest.raises(ValueError):
        call()
