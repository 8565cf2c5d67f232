#!/usr/bin/env python3
"""Speed of mivolane.TransMatrix3.map_points, side by side in one run.

Rows, each the best of --repeat runs on the same N points:
  a.copy()                       NumPy copies the array (the memory-bandwidth floor)
  map_points(a)                  a new result array, like a.copy()
  np.copyto(out, a)              a copy into an array written before
  map_points(a, out=out)         into that array
  Python loop, transform_point   one call per point (on a sample, per point)
  NumPy a @ M[:2, :2].T + M[:2, 2]   the usual NumPy formula on the affine matrix

with the count of results whose bits differ from map_points (any NaN matches
any NaN) and the BLAS that NumPy loaded. A second table gives the cost of one
call on a few points, beside one transform_point call (the cost of a bound
call): map_points on 1, 10 and 100 points, with out= and through @. Exits 1 if a loop over
transform_point disagrees with map_points; timings are reported, not judged.

  PYTHONPATH=build/default/python python3 python/bench.py [--points N] [--repeat R]
"""
import argparse
import os
import platform
import sys
import time

import numpy as np

import mivolane


def best(repeat, f):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def differing(got, want):
    same = (got.view(np.uint64) == want.view(np.uint64)) | (np.isnan(got) & np.isnan(want))
    return int(np.count_nonzero(~same.all(axis=1)))


def blas_in_use():
    """The BLAS library that this process mapped, as the loader resolved it."""
    try:
        from threadpoolctl import threadpool_info  # Debian: python3-threadpoolctl
        found = [f"{i.get('internal_api')} {i.get('version') or ''} ({i.get('filepath')})"
                 for i in threadpool_info() if i.get("user_api") == "blas"]
        if found:
            return "; ".join(found)
    except ImportError:
        pass
    try:
        with open("/proc/self/maps") as maps:
            libs = sorted({line.split()[-1] for line in maps
                           if "blas" in line.rsplit("/", 1)[-1].lower() and "/" in line})
        if libs:
            return ", ".join(os.path.realpath(p) for p in libs)
    except OSError:
        pass
    info = getattr(np.__config__, "blas_opt_info", {})
    return "numpy built with %s" % (info.get("libraries") or "unknown")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--loop-points", type=int, default=200_000,
                    help="points for the per-call Python loop (it is timed per point)")
    ap.add_argument("--calls", type=int, default=200_000, help="calls per run in the table of small arrays")
    args = ap.parse_args()
    n, repeat = args.points, args.repeat

    rng = np.random.default_rng(20261222)
    a = rng.normal(scale=1e3, size=(n, 2))
    t = mivolane.TransMatrix3().translate(-2.5, 3.5).rotate(0.5).xshear(0.25).scale(1.5, -0.75).translate(7, -11)
    m = t.m.copy()
    out = np.empty_like(a)
    out[...] = 0.0  # written once, so that no row pays for page faults
    ref = t.map_points(a)

    rows = []
    copy_s = best(repeat, lambda: a.copy())
    rows.append(("a.copy()", copy_s, None))
    rows.append(("map_points(a)", best(repeat, lambda: t.map_points(a)), 0))
    rows.append(("np.copyto(out, a)", best(repeat, lambda: np.copyto(out, a)), None))
    rows.append(("map_points(a, out=out)", best(repeat, lambda: t.map_points(a, out=out)), differing(out, ref)))

    k = min(n, args.loop_points)
    sample = a[:k].tolist()
    loop_out = []

    def loop():
        tp = t.transform_point
        loop_out[:] = [tp(x, y) for x, y in sample]

    loop_s = best(max(1, repeat // 2), loop) * n / k
    rows.append(("Python loop, transform_point%s" % ("" if k == n else " (%d, scaled)" % k), loop_s,
                 differing(np.array(loop_out), ref[:k])))

    lin, shift = m[:2, :2].T.copy(), m[:2, 2].copy()
    numpy_s = best(repeat, lambda: a @ lin + shift)
    rows.append(("NumPy a @ M[:2, :2].T + M[:2, 2]", numpy_s, differing(a @ lin + shift, ref)))

    print("mivolane %s, batch kernel %s; NumPy %s; Python %s on %s, %d cores" % (
        mivolane.__version__, mivolane.batch_kernel(), np.__version__, platform.python_version(),
        platform.machine(), os.cpu_count()))
    print("BLAS in use: %s" % blas_in_use())
    print("%d points (%.0f MB in, %.0f MB out), best of %d" % (n, a.nbytes / 1e6, a.nbytes / 1e6, repeat))
    print()
    print("| %-46s | %10s | %8s | %9s | %15s |" % ("", "ms", "ns/point", "x a.copy", "differ from map"))
    print("|%s|%s|%s|%s|%s|" % ("-" * 48, "-" * 12, "-" * 10, "-" * 11, "-" * 17))
    for name, s, diff in rows:
        print("| %-46s | %10.2f | %8.3f | %9.2f | %15s |" % (
            name, s * 1e3, s * 1e9 / n, s / copy_s, "-" if diff is None else "%d" % diff))
    ratio = rows[1][1] / copy_s
    print()
    print("map_points(a) / a.copy() = %.2f (goal: within 1.5)" % ratio)
    small = small_arrays(t, repeat, args.calls)
    print()
    print("One call, best of %d runs of %d calls:" % (repeat, args.calls))
    print()
    print("| %-46s | %8s | %15s |" % ("", "ns/call", "x transform_pt"))
    print("|%s|%s|%s|" % ("-" * 48, "-" * 10, "-" * 17))
    for name, s in small:
        print("| %-46s | %8.0f | %15.2f |" % (name, s * 1e9, s / small[0][1]))
    print()
    print("map_points on 1 point / transform_point = %.2f (goal: within 2)" % (small[1][1] / small[0][1]))
    if rows[4][2]:
        print("FAILED: %d points differ between transform_point and map_points" % rows[4][2], file=sys.stderr)
        return 1
    return 0


def small_arrays(t, repeat, calls):
    """Seconds per call: the per-call cost that a few points cannot hide."""
    def per_call(f, *args):
        def run():
            for _ in range(calls):
                f(*args)
        return best(repeat, run) / calls

    one, ten, hundred = (np.full((k, 2), 0.5) for k in (1, 10, 100))
    out = np.empty((1, 2))
    matmul = t.__matmul__
    return [
        ("transform_point(x, y)", per_call(t.transform_point, 0.5, 0.5)),
        ("map_points(a), 1 point", per_call(t.map_points, one)),
        ("map_points(a, out), 1 point", per_call(t.map_points, one, out)),
        ("t @ a, 1 point", per_call(matmul, one)),
        ("t @ (x, y)", per_call(matmul, (0.5, 0.5))),
        ("map_points(a), 10 points", per_call(t.map_points, ten)),
        ("map_points(a), 100 points", per_call(t.map_points, hundred)),
    ]


if __name__ == "__main__":
    sys.exit(main())
