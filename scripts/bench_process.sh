#!/usr/bin/env bash
# The user's job timed whole, a new process each run: `talo-image info` and
# `talo-image histogram --charts` of 24-bit BMP files of 8000 x 6000 and 20,000 x 20,000
# pixels read from the page cache, on every core and with TALO_THREADS=1, by hyperfine
# (several runs after warm-up, min and median). BASELINE=<another talo-image> adds the
# same runs of that build beside them.
#
#     scripts/bench_process.sh [build]
set -euo pipefail
build=${1:-build}
tool="$build/cli/talo-image"
[ -x "$tool" ] || { echo "no $tool: build first"; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/setup-deps.sh bench)"; exit 1; }
runs=${RUNS:-10}
dir=$(mktemp -d "${TMPDIR:-/tmp}/talo-bench-process.XXXXXX")
trap 'rm -rf "$dir"' EXIT

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) usable of $(getconf _NPROCESSORS_ONLN) cores"

# Noise pictures: a bottom-up 24-bit header, then random rows (the stride is a multiple of 4).
make_bmp() {
  python3 - "$1" "$2" "$3" <<'PY'
import os, struct, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
stride = (w * 3 + 3) // 4 * 4
with open(path, "wb") as f:
    f.write(struct.pack("<HIHHI", 0x4D42, 54 + stride * h, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, 0, 0, 0, 0, 0))
    rows = 64
    for first in range(0, h, rows):
        f.write(os.urandom(stride * min(rows, h - first)))
PY
}

summary() {
  python3 - "$1" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    times = sorted(r["times"])
    print(f"  {r['command']:<60} min {min(times):.3f} s  median {r['median']:.3f} s  ({len(times)} runs)")
PY
}

for size in 8000x6000 20000x20000; do
  w=${size%x*} h=${size#*x}
  file="$dir/noise-$size.bmp"
  make_bmp "$file" "$w" "$h"
  # Written back before the runs, so that no run shares the disk with the write-back
  # of the new file; then read into the page cache.
  sync "$file"
  cat "$file" >/dev/null
  cmds=(-n "info, all cores" "$tool info $file"
        -n "histogram --charts, all cores" "$tool histogram $file --charts $dir/out"
        -n "histogram --charts, TALO_THREADS=1" "env TALO_THREADS=1 $tool histogram $file --charts $dir/out")
  if [ -n "${BASELINE:-}" ]; then
    cmds+=(-n "histogram --charts, baseline build" "$BASELINE histogram $file --charts $dir/out")
  fi
  echo "== $size"
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$dir/$size.json" "${cmds[@]}" >/dev/null
  summary "$dir/$size.json"
  rm -f "$file"
done
