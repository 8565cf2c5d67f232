"""mivolane.atan2 and atan2_deg: the C library's correctly rounded angle of a
point, in every rounding mode (its own tests check it against MPFR); here the
binding: bits known in each mode, the exact degrees, and bad arguments."""
import math

import pytest

import mivolane
from helpers import MODES, bits, rounding

# (y, x, degrees?, bits to nearest, upward, downward, toward zero)
KNOWN = [
    (1.0, 1.0, False, (0x3fe921fb54442d18, 0x3fe921fb54442d19, 0x3fe921fb54442d18, 0x3fe921fb54442d18)),
    (0.0, -1.0, False, (0x400921fb54442d18, 0x400921fb54442d19, 0x400921fb54442d18, 0x400921fb54442d18)),
    (-1.0, 0.0, False, (0xbff921fb54442d18, 0xbff921fb54442d18, 0xbff921fb54442d19, 0xbff921fb54442d18)),
    (-0.0, 0.0, False, (0x8000000000000000,) * 4),
]

EXACT_DEGREES = [
    (1.0, -1.0, 135.0), (-0.0, -0.0, -180.0), (-math.inf, math.inf, -45.0), (5e-324, 5e-324, 45.0),
    (3.0, 0.0, 90.0), (0.0, 2.0, 0.0), (-0.0, 2.0, -0.0), (-2.0, -math.inf, -180.0),
]


@pytest.mark.parametrize("y, x, degrees, want", KNOWN)
def test_known_bits_in_every_mode(y, x, degrees, want):
    f = mivolane.atan2_deg if degrees else mivolane.atan2
    for mode, w in zip(MODES, want):
        with rounding(mode):
            got = f(y, x)
        assert bits(got) == w, (y, x, mode, hex(bits(got)))


@pytest.mark.parametrize("y, x, want", EXACT_DEGREES)
def test_exact_degrees_in_every_mode(y, x, want):
    for mode in MODES:
        with rounding(mode):
            got = mivolane.atan2_deg(y, x)
        assert bits(got) == bits(want), (y, x, mode, got)


def test_nan_and_keywords():
    assert math.isnan(mivolane.atan2(math.nan, 1.0))
    assert math.isnan(mivolane.atan2_deg(0.0, math.nan))
    assert bits(mivolane.atan2(y=1.0, x=1.0)) == 0x3fe921fb54442d18
    assert mivolane.atan2_deg(1, -1) == 135.0  # ints convert


@pytest.mark.parametrize("args", [(), (1.0,), ("1", 1.0), (1.0, None), (1.0, 2.0, 3.0)])
def test_bad_arguments_raise_type_error(args):
    with pytest.raises(TypeError):
        mivolane.atan2(*args)
    with pytest.raises(TypeError):
        mivolane.atan2_deg(*args)
