#!/usr/bin/env bash
# Throughput and peak memory of mivolane-map on a large point file, beside cp
# of the same bytes:
#   tools/bench.sh [TOOL] [POINTS]
# TOOL defaults to build/default/tools/mivolane-map (the default preset's
# build), POINTS to 10000000. Maps the points once through a rotation and a
# translation as text with 1 and 8 threads and as binary, and prints points
# per second and the maximum resident set size (GNU time).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$here/build/default/tools/mivolane-map}
n=${2:-10000000}
[ -x "$tool" ] || { echo "bench.sh: no tool at $tool (build the default preset, or name it)" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$n" "$dir/in.txt" <<'PY'
import random, sys
n, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(1)
with open(path, "w") as f:
    for k in range(0, n, 100000):
        f.write("".join("%r %r\n" % (rng.uniform(-1e4, 1e4), rng.uniform(-1e4, 1e4))
                        for _ in range(min(100000, n - k))))
PY
"$tool" --output-format binary -i "$dir/in.txt" -o "$dir/in.bin"
echo "input: $n points, text $(du -h "$dir/in.txt" | cut -f1), binary $(du -h "$dir/in.bin" | cut -f1)"
measure() { # LABEL COMMAND...
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$dir/time" "$@"
  read -r secs rss < "$dir/time"
  awk -v l="$label" -v n="$n" -v s="$secs" -v r="$rss" \
    'BEGIN {printf "%-22s %6.2f s  %7.1f million points/s  max RSS %d KiB\n", l, s, n / (s > 0 ? s : 0.01) / 1e6, r}'
}
ops=(rotate 0.3 translate 1 2)
measure "cp (binary file)" cp "$dir/in.bin" "$dir/out.cp"
measure "binary" "$tool" -b "${ops[@]}" -i "$dir/in.bin" -o "$dir/out.bin"
measure "cp (text file)" cp "$dir/in.txt" "$dir/out.cp"
measure "text, 1 thread" "$tool" -j 1 "${ops[@]}" -i "$dir/in.txt" -o "$dir/out.txt"
measure "text, 8 threads" "$tool" -j 8 "${ops[@]}" -i "$dir/in.txt" -o "$dir/out.txt"
cmp -s <("$tool" --input-format binary -i "$dir/out.bin" scale 1 1) <("$tool" scale 1 1 -i "$dir/out.txt") \
  || { echo "bench.sh: binary and text results differ" >&2; exit 1; }
