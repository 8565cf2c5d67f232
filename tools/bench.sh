#!/usr/bin/env bash
# Throughput and peak memory of mivolane-map on a large point file:
#   tools/bench.sh build/default/tools/mivolane-map [POINTS]
# Writes the points to a temporary file (about 40 bytes a point), maps them
# once through a rotation and a translation, and prints points per second
# and the maximum resident set size (GNU time).
set -euo pipefail
tool=$1
n=${2:-10000000}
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
echo "input: $n points, $(du -h "$dir/in.txt" | cut -f1)"
/usr/bin/time -v "$tool" rotate 0.3 translate 1 2 -i "$dir/in.txt" -o "$dir/out.txt" 2> "$dir/time.txt"
secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$dir/time.txt")
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
echo "output: $(wc -l < "$dir/out.txt") lines"
awk -v n="$n" -v s="$secs" -v r="$rss" 'BEGIN {printf "%.2f s, %.1f million points/s, max RSS %d KiB\n", s, n / s / 1e6, r}'
