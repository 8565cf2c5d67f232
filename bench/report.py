#!/usr/bin/env python3
"""Runs the benchmark suite and the callgrind driver, and writes the results.

Writes, into --out (<build>/results by default; bench/results only for a
release whose figures change):
  latest.md   the tables: ns per call, ratios to the call floor, to the call
              floor plus the arithmetic limit and to the best peer, and
              callgrind instructions per call, with the targets checked
  latest.csv  the same figures, one implementation per line
  latest.png  a bar chart of ns per call (gnuplot)

With --check FILE it compares the library's own instructions per call with a
baseline and exits non-zero on a regression beyond --margin; --write-baseline
FILE records the current counts as the baseline.
"""

import argparse
import csv
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

# The members and the benchmark's names for them (the baseline's keys) come
# from the member table, as the build writes them (members.txt beside the
# suite); the report spells out a few in full.
LABELS = {
    "Ctor-copy": "CTransMatrix3(copy)",
    "Ctor-nine": "CTransMatrix3(9 doubles)",
    "Ctor-rows": "CTransMatrix3(rows)",
    "Ctor-default": "CTransMatrix3()",
    "Assign": "operator=",
}


def read_members(path):
    """(bench name, label) for each benchmarked member, in the table's order."""
    try:
        with open(path) as f:
            lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    except OSError as e:
        die(f"{path}: {e.strerror}; build the benchmarks (target mivolane-bench-member-list)")
    names = []
    for n, line in enumerate(lines, 1):
        fields = line.split("\t")
        if len(fields) != 2 or not all(fields):
            die(f"{path}: entry {n}: expected 'benchmark<TAB>member'")
        names.append(fields[0])
    if not names:
        die(f"{path}: no benchmarked members")
    return [(n, LABELS.get(n, n)) for n in names]


MEMBERS = []  # read_members(), once the build directory is known
# Sequences of members, measured like the members but not members themselves.
SEQUENCES = [
    ("Rebuild", "rebuild: Identity, Translate, Rotate, Scale, Mult, Invert"),
]
FIXTURES = ["affine", "projective", "identity"]
PEERS = ["cairo", "agg", "eigen", "qt"]
REFS = ["mivolane", "callfloor", "limit"]
RUNS = (1000, 3000)  # the driver's two loop lengths
TARGET_RATIO = 1.3


def die(msg):
    print(f"report.py: error: {msg}", file=sys.stderr)
    sys.exit(2)


def run_benchmarks(exe, min_time, reps, cpu, json_path):
    cmd = [exe, f"--benchmark_min_time={min_time}", f"--benchmark_repetitions={reps}",
           f"--benchmark_out={json_path}", "--benchmark_out_format=json"]
    if reps > 1:
        # Noise from other processes then falls on every implementation alike.
        cmd.append("--benchmark_enable_random_interleaving=true")
    if cpu is not None and shutil.which("taskset"):
        cmd = ["taskset", "-c", str(cpu)] + cmd
    print("+", " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL if reps > 1 else None)
    with open(json_path) as f:
        data = json.load(f)
    samples = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("time_unit") != "ns":
            die(f"unexpected time unit in {b['name']}")
        name = b.get("run_name", b["name"])
        samples.setdefault(name, []).append(b["real_time"] / b["calls"])
    context = data.get("context", {})
    return {k: min(v) for k, v in samples.items()}, context


def run_callgrind(exe):
    if not shutil.which("valgrind"):
        die("valgrind is not installed")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", exe]
        print("+", " ".join(cmd), flush=True)
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        totals = {}
        for fn in os.listdir(tmp):
            label = total = None
            with open(os.path.join(tmp, fn)) as f:
                for line in f:
                    m = re.match(r"desc: Trigger: Client Request: (.*)$", line)
                    if m:
                        label = m.group(1).strip()
                    m = re.match(r"totals: (\d+)", line)
                    if m:
                        total = int(m.group(1))
            if label and total is not None and "@" in label:
                name, n = label.rsplit("@", 1)
                totals.setdefault(name, {})[int(n)] = total
    per_call = {}
    for name, t in totals.items():
        if set(t) != set(RUNS):
            die(f"callgrind: incomplete counts for {name}")
        per_call[name] = (t[RUNS[1]] - t[RUNS[0]]) / (RUNS[1] - RUNS[0])
    if not per_call:
        die("callgrind produced no counts")
    return per_call


def own_counts(ir):
    """The member's own instructions: its loop less the call floor's. Rotate's
    include its sine and cosine, which are the library's own."""
    own = {}
    for work, _ in MEMBERS:
        for fx in FIXTURES:
            g = ir.get(f"{work}/mivolane/{fx}")
            f = ir.get(f"{work}/callfloor/{fx}")
            if g is None or f is None:
                continue
            own[f"{work}/{fx}"] = g - f
    return own


def fmt(v, digits=2):
    return "–" if v is None else f"{v:.{digits}f}"


def rows_of(ns):
    """(work, label, fixture) for every member, sequence and fixture measured."""
    for work, label in MEMBERS + SEQUENCES:
        for fx in FIXTURES:
            if f"{work}/mivolane/{fx}" in ns:
                yield work, label, fx


def best_peer(ns, work, fx):
    found = [(ns[f"{work}/{p}/{fx}"], p) for p in PEERS if f"{work}/{p}/{fx}" in ns]
    return min(found) if found else (None, None)


def write_outputs(ns, ir, context, outdir, args):
    own = own_counts(ir) if ir else {}
    peers = context.get("peers", "?")
    lines = []
    w = lines.append
    w("# Mivolane: cost per call, side by side")
    w("")
    w(f"Generated by `bash bench/run.sh` on {context.get('date', '?')}, host "
      f"`{context.get('host_name', '?')}`, {context.get('num_cpus', '?')} CPUs at "
      f"{context.get('mhz_per_cpu', '?')} MHz; peers found: {peers}. "
      f"Times are the minimum over {args.repetitions} interleaved repetitions "
      f"(min_time {args.min_time} s each), in ns per call.")
    w("")
    w("- **Mivolane**: the member called through `libMivolane.so` (PLT, no inlining).")
    w("- **Call floor**: an empty member with the same signature in a separate shared library.")
    w("- **Arith. limit**: the library's own source compiled into the benchmark, the member inlined "
      "into the loop, built with the library's exactness options (`-ffp-contract=off -frounding-math`).")
    w(f"- **× (floor + limit)**: Mivolane / (call floor + arithmetic limit); the target is ≤ {TARGET_RATIO}.")
    w("- **Best peer**: the fastest of cairo, AGG, Eigen and Qt on the same work and matrix "
      "(cairo is affine only; AGG uses `trans_affine` on the affine matrix and "
      "`trans_perspective` on the projective one; AGG's and Eigen's operations are inlined "
      "into the loop, cairo's and Qt's mostly are calls into their shared libraries).")
    w("- **rebuild**: not a member but six of them in a row on one matrix (`Identity`, `Translate`, "
      "`Rotate`, `Scale`, `Mult`, `Invert`), each reading what the one before has just stored, "
      "as when a transform is rebuilt per frame; the peers run their own six equivalents. Per "
      "rebuild, not per call; the call floor is six empty calls.")
    w("- **Ir/call**: callgrind instructions per call of the loop step through the library; "
      "**own Ir**: the same less the call floor's (`Rotate`'s include its own sine and cosine), "
      "which is what CI compares with `bench/callgrind-baseline.txt`.")
    w("")
    w("| Member | Matrix | Mivolane | Call floor | Arith. limit | × (floor + limit) | × floor | Best peer | × best peer | Ir/call | own Ir |")
    w("|---|---|---:|---:|---:|---:|---:|---|---:|---:|---:|")
    csv_rows = []
    target_fail = []
    for work, label, fx in rows_of(ns):
        mv = ns[f"{work}/mivolane/{fx}"]
        fl = ns.get(f"{work}/callfloor/{fx}")
        li = ns.get(f"{work}/limit/{fx}")
        ratio = mv / (fl + li) if fl and li else None
        member = work not in dict(SEQUENCES)
        if member and ratio is not None and ratio > TARGET_RATIO:
            target_fail.append((label, fx, ratio))
        bp, bpn = best_peer(ns, work, fx)
        g = ir.get(f"{work}/mivolane/{fx}") if ir else None
        o = own.get(f"{work}/{fx}")
        w(f"| `{label}` | {fx} | {fmt(mv)} | {fmt(fl)} | {fmt(li)} | "
          f"{fmt(ratio)}{' ✗' if ratio and ratio > TARGET_RATIO else ''} | "
          f"{fmt(mv / fl if fl else None)} | "
          f"{'–' if bp is None else f'{bpn} {bp:.2f}'} | {fmt(mv / bp if bp else None)} | "
          f"{fmt(g, 1)} | {fmt(o, 1)} |")
    w("")
    w("## Every implementation, ns per call")
    w("")
    cols = REFS + PEERS
    w("| Work | Matrix | " + " | ".join(cols) + " |")
    w("|---|---|" + "---:|" * len(cols))
    for work, label, fx in rows_of(ns):
        vals = [ns.get(f"{work}/{c}/{fx}") for c in cols]
        w(f"| {work} | {fx} | " + " | ".join(fmt(v) for v in vals) + " |")
        for c, v in zip(cols, vals):
            if v is not None:
                csv_rows.append((work, fx, c, f"{v:.3f}",
                                 "" if not ir or f"{work}/{c}/{fx}" not in ir else f"{ir[f'{work}/{c}/{fx}']:.1f}"))
    w("")
    w("## Targets (all figures from this one run)")
    w("")

    def check(text, ok):
        w(f"- {'**holds**' if ok else '**does not hold**'}: {text}")

    tp = ns.get("TransformPoint/mivolane/projective")
    for peer, key in (("cairo_matrix_transform_point (affine, no division)", "TransformPoint/cairo/affine"),
                      ("QTransform::map on the projective matrix", "TransformPoint/qt/projective")):
        if tp is not None and key in ns:
            check(f"`TransformPoint` on the projective matrix, {tp:.2f} ns, no slower than "
                  f"{peer}, {ns[key]:.2f} ns (ratio {tp / ns[key]:.2f})", tp <= ns[key])
    for work, peer in (("Invert", "cairo_matrix_invert"), ("Mult", "cairo_matrix_multiply")):
        a, c = ns.get(f"{work}/mivolane/affine"), ns.get(f"{work}/cairo/affine")
        if a is not None and c is not None:
            check(f"`{work}` on the affine matrix, {a:.2f} ns, no slower than {peer}, {c:.2f} ns "
                  f"(ratio {a / c:.2f})", a <= c)
    if target_fail:
        check(f"every member within {TARGET_RATIO}× of call floor + arithmetic limit; over it: " +
              ", ".join(f"`{m}` {fx} {r:.2f}" for m, fx, r in target_fail), False)
    else:
        check(f"every member within {TARGET_RATIO}× of call floor + arithmetic limit", True)
    w("")
    w("![ns per call](latest.png)")
    w("")
    with open(os.path.join(outdir, "latest.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(outdir, "latest.csv"), "w", newline="") as f:
        cw = csv.writer(f)
        cw.writerow(["work", "matrix", "implementation", "ns_per_call", "callgrind_ir_per_call"])
        cw.writerows(csv_rows)
    plot(ns, outdir)


def plot(ns, outdir):
    if not shutil.which("gnuplot"):
        print("report.py: gnuplot not found, no chart", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as tmp:
        panels = []
        for fx in ("affine", "projective"):
            path = os.path.join(tmp, f"{fx}.dat")
            with open(path, "w") as f:
                f.write("# member floor limit mivolane peer\n")
                for work, label in MEMBERS:
                    if f"{work}/mivolane/{fx}" not in ns:
                        continue
                    bp, _ = best_peer(ns, work, fx)
                    vals = [ns.get(f"{work}/{c}/{fx}") for c in ("callfloor", "limit", "mivolane")] + [bp]
                    f.write(f"\"{label}\" " + " ".join("NaN" if v is None else f"{v:.3f}" for v in vals) + "\n")
            panels.append((fx, path))
        script = [
            "set terminal pngcairo size 1600,1000 font 'sans,10'",
            f"set output '{os.path.join(outdir, 'latest.png')}'",
            "set multiplot layout 2,1",
            "set style data histograms",
            "set style histogram clustered gap 1",
            "set style fill solid 0.85 border -1",
            "set boxwidth 0.9",
            "set ylabel 'ns per call'",
            "set grid ytics",
            "set key top left",
            "set xtics rotate by -35 scale 0",
            "set yrange [0:*]",
        ]
        for fx, path in panels:
            script.append(f"set title 'ns per call, {fx} matrix (lower is better)'")
            script.append(
                f"plot '{path}' using 2:xtic(1) title 'call floor' lc rgb '#9e9e9e', "
                f"'' using 3 title 'arithmetic limit (inlined)' lc rgb '#64b5f6', "
                f"'' using 4 title 'Mivolane through the library' lc rgb '#e65100', "
                f"'' using 5 title 'best peer' lc rgb '#43a047'")
        script.append("unset multiplot")
        subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)


def load_baseline(path):
    base = {}
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2:
                die(f"{path}:{n}: expected 'Work/matrix instructions'")
            try:
                base[parts[0]] = float(parts[1])
            except ValueError:
                die(f"{path}:{n}: not a number: {parts[1]}")
    if not base:
        die(f"{path}: no entries")
    return base


def check_baseline(own, path, margin, slack):
    base = load_baseline(path)
    bad = []
    for key, ref in sorted(base.items()):
        if key not in own:
            bad.append(f"{key}: not measured")
            continue
        limit = max(ref * (1 + margin), ref + slack)
        status = "ok"
        if own[key] > limit:
            status = "REGRESSION"
            bad.append(f"{key}: {own[key]:.1f} > {limit:.1f} (baseline {ref:.1f})")
        elif own[key] < ref - slack:
            status = "better"
        print(f"  {key:28s} {own[key]:8.1f}  baseline {ref:8.1f}  {status}")
    for key in sorted(set(own) - set(base)):
        print(f"  {key:28s} {own[key]:8.1f}  (not in the baseline)")
    return bad


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/bench", help="build directory of the suite")
    ap.add_argument("--out", default=None, help="where to write the results (default <build>/results)")
    ap.add_argument("--min-time", type=float, default=0.2)
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--cpu", type=int, default=None, help="pin the suite to this CPU (taskset)")
    ap.add_argument("--no-callgrind", action="store_true")
    ap.add_argument("--callgrind-only", action="store_true", help="skip the timed suite")
    ap.add_argument("--check", metavar="FILE", help="compare instruction counts with this baseline")
    ap.add_argument("--margin", type=float, default=0.10, help="allowed relative regression (0.10)")
    ap.add_argument("--slack", type=float, default=2.0, help="allowed absolute regression in instructions")
    ap.add_argument("--write-baseline", metavar="FILE")
    args = ap.parse_args()
    if args.min_time <= 0 or args.repetitions < 1 or not 0 <= args.margin < 10:
        die("bad --min-time, --repetitions or --margin")

    outdir = args.out or os.path.join(args.build, "results")
    # In the project's build tree the suite sits in bench/; built on its own
    # (against an installed library) at the top.
    sub = "bench" if os.path.isdir(os.path.join(args.build, "bench")) else ""
    bench_exe = os.path.join(args.build, sub, "mivolane-bench")
    driver = os.path.join(args.build, sub, "mivolane-callgrind-driver")
    MEMBERS.extend(read_members(os.path.join(args.build, sub, "members.txt")))
    ir = {}
    if not args.no_callgrind:
        if not os.access(driver, os.X_OK):
            die(f"no callgrind driver at {driver}; build with -DMIVOLANE_BUILD_BENCHMARKS=ON")
        ir = run_callgrind(driver)
    own = own_counts(ir) if ir else {}

    if not args.callgrind_only:
        if not os.access(bench_exe, os.X_OK):
            die(f"no benchmark suite at {bench_exe}; build with -DMIVOLANE_BUILD_BENCHMARKS=ON")
        os.makedirs(outdir, exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            ns, context = run_benchmarks(bench_exe, args.min_time, args.repetitions, args.cpu,
                                         os.path.join(tmp, "bench.json"))
        write_outputs(ns, ir, context, outdir, args)
        print(f"wrote {os.path.join(outdir, 'latest.md')}, latest.csv and latest.png")

    if args.write_baseline:
        if not own:
            die("no instruction counts to write")
        with open(args.write_baseline, "w") as f:
            f.write("# Own instructions per call of each member (callgrind), the call floor's\n"
                    "# taken off (Rotate's include its sine and cosine); written by bench/report.py --write-baseline.\n")
            for key in sorted(own):
                f.write(f"{key} {own[key]:.1f}\n")
        print(f"wrote {args.write_baseline}")
    if args.check:
        if not own:
            die("--check needs the callgrind counts")
        print(f"instructions per call against {args.check} (margin {args.margin:.0%}, slack {args.slack}):")
        bad = check_baseline(own, args.check, args.margin, args.slack)
        if bad:
            print("callgrind regression:\n  " + "\n  ".join(bad), file=sys.stderr)
            sys.exit(1)
        print("callgrind counts within the baseline")


if __name__ == "__main__":
    main()
