"""Shared helpers of the Python suites: bit patterns, the rounding mode, and
inputs biased toward the values where bits are easy to get wrong."""
import contextlib
import math
import random
import struct

import mivolane_testsupport as support

MODES = ("nearest", "upward", "downward", "towardzero")


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def same(got, want):
    """Computed results: bit for bit, except that any NaN matches any NaN."""
    if math.isnan(want):
        return math.isnan(got)
    return bits(got) == bits(want)


def same_entries(got, want):
    return len(got) == len(want) == 9 and all(same(g, w) for g, w in zip(got, want))


def exact_entries(got, want):
    """Copies: every bit, NaN payloads and signalling NaNs included."""
    return [bits(g) for g in got] == [bits(w) for w in want]


def entries(t):
    return tuple(float(v) for v in t.m.ravel())


def show(values):
    return "(" + ", ".join("%r/0x%016x" % (v, bits(v)) for v in values) + ")"


@contextlib.contextmanager
def rounding(mode):
    """A directed mode around the call under test only: Python's own parsing,
    printing and arithmetic assume round to nearest."""
    support.set_rounding(mode)
    try:
        yield
    finally:
        support.set_rounding("nearest")


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


SPECIALS = (
    0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.0, -7.0, 49.0, 0.1, -0.1,
    math.inf, -math.inf, math.nan, from_bits(0x7FF4000000000001),  # a signalling NaN
    5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
    1e-6, -1e-6, 1.0000000000000002e-06, 1.000001, 0.999999, 1.0000000000000002, 0.9999999999999999,
    2.0 ** -53, 1e300, 1e-300, math.pi / 2, math.pi, 1.5707963267948966,
)


def value(rng):
    r = rng.random()
    if r < 0.3:
        return rng.choice(SPECIALS)
    if r < 0.85:
        return rng.choice((1.0, -1.0)) * rng.random() * 2.0 ** rng.randint(-40, 40)
    return from_bits(rng.getrandbits(64))


def values(rng, n):
    return [value(rng) for _ in range(n)]


def generator(seed):
    return random.Random(seed)
