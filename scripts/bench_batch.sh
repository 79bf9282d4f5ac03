#!/usr/bin/env bash
# Many small files in one command against one process a file: 2,000 BMP crops of the
# sample photo converted to PNG by `talo-image convert --output-dir` (every core, and
# --no-sync), by one talo-image process a file under `xargs -P8`, and by ImageMagick's
# `mogrify -path`. Timed whole by hyperfine (min and median after warm-up), into an
# empty folder and over the files of the run before (which replaces, and so flushes,
# each one), on every core and pinned to two.
#
#     scripts/bench_batch.sh [build]        FILES=2000 RUNS=5 to change the counts
set -euo pipefail
build=${1:-build}
tool=$(realpath "$build/cli/talo-image")
[ -x "$tool" ] || { echo "no $tool: build first"; exit 1; }
for program in hyperfine mogrify xargs; do
  command -v $program >/dev/null || { echo "$program is not installed (scripts/setup-deps.sh bench)"; exit 1; }
done
files=${FILES:-2000}
runs=${RUNS:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/talo-bench-batch.XXXXXX")
trap 'rm -rf "$dir"' EXIT

flags=$(grep -m1 '^flags' /proc/cpuinfo)
target=SSE2
[[ $flags == *" avx2"* ]] && target=AVX2
[[ $flags == *avx512f* && $flags == *avx512bw* && $flags == *avx512dq* && $flags == *avx512vl* ]] && target=AVX-512
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) usable of $(getconf _NPROCESSORS_ONLN) cores; vector target: $target"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); $(df -T "$dir" | awk 'NR == 2 { print $2 }') at $dir"

# Crops of 96 x 64 pixels of the sample photo, each from a place of its own.
mkdir "$dir/in"
python3 - "$source_dir/samples/sunset_1024x683_24bit.bmp" "$dir/in" "$files" <<'PY'
import struct, sys
source, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(source, "rb").read()
offset, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 3 + 3) // 4 * 4
w, h = 96, 64
row_bytes = w * 3  # 288, a multiple of 4: no padding
for i in range(count):
    x = (i * 37) % (width - w)
    y = (i * 53) % (height - h)
    rows = b"".join(data[offset + (y + r) * stride + 3 * x: offset + (y + r) * stride + 3 * (x + w)] for r in range(h))
    with open(f"{out}/crop{i:05d}.bmp", "wb") as f:
        f.write(struct.pack("<HIHHI", 0x4D42, 54 + len(rows), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0))
        f.write(rows)
PY
(cd "$dir/in" && for f in *.bmp; do printf '%s\0%s\0' "in/$f" "out/${f%.bmp}.png"; done) >"$dir/pairs"
cat "$dir"/in/* >/dev/null
sync

summary() {
  python3 - "$1" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    times = sorted(r["times"])
    print(f"  {r['command']:<44} min {min(times):.3f} s  median {r['median']:.3f} s  ({len(times)} runs)")
PY
}

cd "$dir"
for cores in all 2; do
  pin=""
  [ "$cores" = 2 ] && pin="taskset -c 0,1"
  for target_state in "an empty folder" "the files of a run before"; do
    prepare="rm -rf out && mkdir out"
    # Replacing: the outputs of a run before stand there already, and are flushed.
    [ "$target_state" != "an empty folder" ] &&
      prepare="mkdir -p out && $tool convert --no-sync --to png --output-dir out in/*.bmp"
    echo "== $files files, $cores cores, into $target_state"
    hyperfine --warmup 1 --runs "$runs" --prepare "$prepare" --export-json "$dir/result.json" \
      -n "talo-image convert --output-dir" "$pin $tool convert --to png --output-dir out in/*.bmp" \
      -n "talo-image convert --output-dir --no-sync" "$pin $tool convert --no-sync --to png --output-dir out in/*.bmp" \
      -n "xargs -P8, one talo-image a file" "xargs -0 -n2 -P8 $pin $tool convert < pairs" \
      -n "mogrify -path out -format png" "$pin mogrify -path out -format png in/*.bmp" >/dev/null
    summary "$dir/result.json"
  done
done
