"""map_points: the bits of transform_point for every point, whatever array
comes in; clear errors for what cannot; one matrix shared by threads."""
import math
import os
import sys
import threading
import time
import tracemalloc

import numpy as np
import pytest

import mivolane
from helpers import MODES, SPECIALS, from_bits, generator, rounding, same, show, values

FORCED = os.environ.get("MIVOLANE_KERNEL")
if FORCED and mivolane.batch_kernel() != FORCED:
    pytest.skip("this processor cannot run the %s kernel" % FORCED, allow_module_level=True)

MATRICES = {
    "affine": mivolane.TransMatrix3().translate(3, -4).rotate(0.3).scale(1.5, -2).xshear(0.25),
    "projective": mivolane.TransMatrix3(1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2),
    "w can vanish": mivolane.TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, 1),
    "49 on the diagonal": mivolane.TransMatrix3(49, 0, 0, 0, 49, 0, 0, 0, 49),
    "special entries": mivolane.TransMatrix3(math.inf, -0.0, 5e-324, math.nan, 1e300, -1e-300, 0, -0.0, math.inf),
}


def special_points(n, seed):
    rng = generator(seed)
    a = np.array(values(rng, 2 * n), dtype=np.float64).reshape(n, 2)
    a[: min(n, len(SPECIALS)), 0] = SPECIALS[: min(n, len(SPECIALS))]
    a[: min(n, len(SPECIALS)), 1] = SPECIALS[::-1][: min(n, len(SPECIALS))]
    return a


def per_point(t, a, mode="nearest"):
    out = np.empty_like(a)
    with rounding(mode):
        for i, (x, y) in enumerate(a.tolist()):
            out[i] = t.transform_point(x, y)
    return out


def mismatches(got, want):
    """Rows whose bits differ; any NaN matches any NaN."""
    g, w = got.view(np.uint64), want.view(np.uint64)
    bad = (g != w) & ~(np.isnan(got) & np.isnan(want))
    return [(i, show(got[i]), show(want[i])) for i in np.flatnonzero(bad.any(axis=1))[:5]]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("name", sorted(MATRICES))
def test_map_points_is_transform_point(name, mode):
    t = MATRICES[name]
    for n in list(range(0, 40)) + [257, 4099]:  # every short tail, and longer runs
        a = special_points(n, seed=n)
        want = per_point(t, a, mode)
        with rounding(mode):
            got = t.map_points(a)
        assert got.shape == (n, 2) and got.dtype == np.float64 and got is not a
        assert mismatches(got, want) == [], "n = %d" % n


@pytest.mark.parametrize("mode", MODES)
def test_out_and_in_place(mode):
    t = MATRICES["projective"]
    a = special_points(1001, seed=7)
    want = per_point(t, a, mode)
    out = np.full_like(a, -1.0)
    with rounding(mode):
        assert t.map_points(a, out=out) is out
    assert mismatches(out, want) == []
    b = a.copy()
    with rounding(mode):
        assert t.map_points(b, b) is b
    assert mismatches(b, want) == []


def test_unaligned_starts_and_lengths():
    # Views that start anywhere in a buffer, for kernels that align themselves.
    t = MATRICES["affine"]
    base = special_points(300, seed=3)
    for start in range(0, 9):
        for n in (1, 2, 3, 5, 8, 13, 64, 129, 250):
            a = base[start:start + n]
            assert mismatches(t.map_points(a), per_point(t, a)) == []


def converted(a):
    return np.ascontiguousarray(a, dtype=np.float64)


def unaligned(a):
    raw = np.zeros(a.nbytes + 1, dtype=np.uint8)
    u = raw[1:].view(np.float64).reshape(a.shape) if False else np.ndarray(a.shape, np.float64, raw.data, 1)
    u[...] = a
    return u


@pytest.mark.parametrize("make", [
    lambda a: a.astype(np.float32),
    lambda a: np.asfortranarray(a),
    lambda a: np.repeat(a, 2, axis=0)[::2],
    lambda a: a.astype(">f8"),
    lambda a: unaligned(a),
    lambda a: a.tolist(),
    lambda a: (a * 8).astype(np.int32),
    lambda a: (a * 8).astype(np.int64),
    lambda a: a.astype(np.float16),
], ids=["float32", "fortran", "strided", "big-endian", "unaligned", "list", "int32", "int64", "float16"])
def test_other_arrays_are_converted(make):
    t = MATRICES["projective"]
    a = np.clip(np.nan_to_num(special_points(101, seed=11)), -1e4, 1e4)
    src = make(a)
    want = t.map_points(converted(np.asarray(src)))
    assert mismatches(t.map_points(src), want) == []
    assert mismatches(per_point(t, converted(np.asarray(src))), want) == []


def test_partial_overlap_reads_the_points_first():
    t = MATRICES["affine"]
    buf = special_points(101, seed=5)
    want = per_point(t, buf[:-1])
    t.map_points(buf[:-1], out=buf[1:])
    assert mismatches(buf[1:], want) == []


def test_c_contiguous_input_is_not_copied():
    t = MATRICES["affine"]
    n = 1 << 20
    for a, copies in ((np.zeros((n, 2)), 0), (np.zeros((n, 2), np.float32), 1)):
        tracemalloc.start()
        try:
            out = t.map_points(a)
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        assert out.nbytes == 16 * n
        # The result, plus one converted input where one was needed.
        assert out.nbytes * (1 + copies) <= peak < out.nbytes * (1 + copies) + (1 << 20), (a.dtype, peak)


@pytest.mark.parametrize("points, error, text", [
    (np.zeros((4, 3)), ValueError, r"shape \(N, 2\), not \(4, 3\)"),
    (np.zeros(2), ValueError, r"not \(2,\)"),
    (np.zeros((2, 2, 2)), ValueError, r"not \(2, 2, 2\)"),
    (np.float64(1.0), ValueError, r"not \(\)"),
    ([[1.0, 2.0], [3.0]], ValueError, "array_like of shape"),
    ([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]], ValueError, r"not \(2, 3\)"),
    (np.zeros((3, 2), complex), TypeError, "not dtype complex128"),
    (np.zeros((3, 2), np.longdouble), TypeError, "not dtype float128"),
    (np.zeros((3, 2), "M8[s]"), TypeError, r"not dtype datetime64\[s\]"),
    (np.array([["1", "2"]]), TypeError, "not dtype <U1"),
    (np.zeros((3, 2), object), TypeError, "not dtype object"),
    ("points", TypeError, "convert safely"),
    (None, TypeError, "convert safely"),
])
def test_bad_points(points, error, text):
    with pytest.raises(error, match=text):
        MATRICES["affine"].map_points(points)


@pytest.mark.parametrize("out, error, text", [
    ([[0.0, 0.0]] * 3, TypeError, "must be a NumPy array of float64, not list"),
    (np.zeros((3, 2), np.float32), TypeError, "dtype float64, not float32"),
    (np.zeros((3, 2), ">f8"), TypeError, "dtype float64, not >f8"),
    (np.zeros((4, 2)), ValueError, r"shape of points, \(3, 2\), not \(4, 2\)"),
    (np.zeros(6), ValueError, r"not \(6,\)"),
    (np.zeros((2, 3)).T, ValueError, "C-contiguous"),
    (np.zeros((6, 2))[::2], ValueError, "C-contiguous"),
    (np.frombuffer(bytes(48)).reshape(3, 2), ValueError, "read-only"),
])
def test_bad_out(out, error, text):
    with pytest.raises(error, match=text):
        MATRICES["affine"].map_points(np.ones((3, 2)), out=out)


def test_threads_share_one_matrix():
    t = MATRICES["projective"]
    inputs = [special_points(20000 + 37 * k, seed=100 + k) for k in range(8)]
    wants = [t.map_points(a) for a in inputs]
    failures = []
    start = threading.Barrier(len(inputs))

    def work(k):
        start.wait()
        out = np.empty_like(inputs[k])
        for _ in range(25):
            t.map_points(inputs[k], out=out)
            if mismatches(out, wants[k]):
                failures.append(k)
                return
            # A shared input too: many readers of one array.
            if mismatches(t.map_points(inputs[0]), wants[0]):
                failures.append(-k)
                return

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(inputs))]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert failures == []


def test_a_matrix_changed_meanwhile_maps_each_call_with_one_value():
    # Another thread rewrites the matrix while the GIL is released: each call
    # still maps all its points with the value the matrix had when it began.
    # (The vector kernels load the matrix once; the scalar one, forced in
    # python-points-scalar, reads it at every point and would show a tear.)
    a = special_points(200000, seed=9)
    values = [MATRICES["affine"].copy(), MATRICES["projective"].copy()]
    wants = [v.map_points(a) for v in values]
    t = values[0].copy()
    stop, torn, calls = threading.Event(), [], [0]

    def write():
        k = 0
        while not stop.is_set():
            k ^= 1
            t.m[...] = values[k].m

    th = threading.Thread(target=write, daemon=True)
    th.start()
    try:
        for _ in range(40):
            got = t.map_points(a)
            calls[0] += 1
            if mismatches(got, wants[0]) and mismatches(got, wants[1]):
                torn.append(calls[0])
    finally:
        stop.set()
        th.join()
    assert torn == []


def test_gil_is_released_while_mapping():
    # With forced switching off (a switch interval of 10 s), a thread that
    # holds the GIL keeps it until it releases it itself. The counter hands
    # the GIL over at each sleep(0), so it can count during the call only if
    # map_points lets go of the GIL while it maps.
    t = MATRICES["affine"]
    a = np.zeros((1 << 23, 2))
    counted, stop = [0], threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1
            time.sleep(0)

    old = sys.getswitchinterval()
    sys.setswitchinterval(10.0)
    th = threading.Thread(target=count, daemon=True)
    try:
        th.start()
        while counted[0] < 10:
            time.sleep(0)
        # Holding the GIL gives 0 on every try; on a loaded machine the
        # counter may miss one call, so a few tries make this robust.
        during = 0
        for _ in range(20):
            before = counted[0]
            t.map_points(a)
            during = counted[0] - before
            if during > 0:
                break
    finally:
        stop.set()
        th.join()
        sys.setswitchinterval(old)
    assert during > 0, during
