"""The Dask recipe of docs/python.md: map_points over a chunked array on a
LocalCluster of two worker processes gives the bits of one map_points call."""
import logging

import numpy as np
import pytest

import mivolane
from helpers import SPECIALS, generator, values

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster:
        with distributed.Client(cluster) as c:
            yield c


def same_bits(got, want):
    g, w = got.view(np.uint64), want.view(np.uint64)
    return got.shape == want.shape and bool(np.all((g == w) | (np.isnan(got) & np.isnan(want))))


def test_map_blocks_on_two_processes(client):
    rng = generator(24)
    a = np.array(values(rng, 2 * 100_003) + list(SPECIALS) * 2).reshape(-1, 2)
    t = mivolane.TransMatrix3().translate(3, -4).rotate(0.7).scale(1.5, -0.0).xshear(0.25)
    points = da.from_array(a, chunks=(7_001, 2))
    mapped = points.map_blocks(t.map_points, dtype=np.float64, meta=np.empty((0, 2)))
    with distributed.get_task_stream(client) as tasks:
        got = client.compute(mapped).result()
    assert points.numblocks[0] > 2 and same_bits(got, t.map_points(a))
    # The chunks went to both worker processes, the matrix pickled to each.
    assert len({task["worker"] for task in tasks.data}) == 2


def test_chunks_must_hold_both_coordinates(client):
    t = mivolane.TransMatrix3()
    points = da.zeros((100, 2), chunks=(50, 1))
    with pytest.raises(ValueError, match=r"must have shape \(N, 2\), not \(50, 1\)"):
        points.map_blocks(t.map_points, dtype=np.float64, meta=np.empty((0, 2))).compute()
    assert same_bits(points.rechunk({1: 2}).map_blocks(t.map_points, dtype=np.float64).compute(),
                     np.zeros((100, 2)))
