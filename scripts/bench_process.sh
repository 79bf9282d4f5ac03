#!/usr/bin/env bash
# The user's job timed whole, a new process each run, by hyperfine (two warm-up runs,
# then several; min and median), from files in the page cache:
# - `talo-image info` and `histogram --charts` of 24-bit noise BMP files of 8000 x 6000
#   and 20,000 x 20,000 pixels, on every core, pinned to one and to two cores, and with
#   TALO_THREADS=1, with the peak memory of one histogram run (its maximum resident set);
# - the peak memory of one `histogram` run of an 8000 x 6000 noise picture in every
#   format and encoding that is read in bands (ImageMagick writes the files);
# - loads as the first and only one of a fresh process: `convert` of 8000 x 6000 noise
#   files of 24, 8, 4, 2, 1, 16 and 32 bits and of RLE8 and RLE4 codes to /dev/null,
#   whose cost is the load (beside bench_bmp's figures, taken in a loop that reuses
#   the process's memory).
# The machine's load average is printed before every table. BASELINE=<another
# talo-image> adds the histogram runs of that build beside them.
#
#     scripts/bench_process.sh [build]
set -euo pipefail
build=${1:-build}
tool="$build/cli/talo-image"
[ -x "$tool" ] || { echo "no $tool: build first"; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/setup-deps.sh bench)"; exit 1; }
# Debian's interpreter, where a pyenv or other python3 comes first on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
runs=${RUNS:-10}
dir=$(mktemp -d "${TMPDIR:-/tmp}/talo-bench-process.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# The cores this process may use; one and two of them for the pinned runs.
cores=$(taskset -pc $$ | sed 's/.*: //')
first=$($python -c "import os; print(sorted(os.sched_getaffinity(0))[0])")
second=$($python -c "import os; c = sorted(os.sched_getaffinity(0)); print(c[1] if len(c) > 1 else c[0])")
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) usable of $(getconf _NPROCESSORS_ONLN) cores ($cores)"

# Noise pictures: a bottom-up header of the given depth (palette files with a grey
# palette of every entry), then random rows (the stride is a multiple of 4).
make_bmp() {
  $python - "$1" "$2" "$3" "$4" <<'PY'
import os, struct, sys
path, w, h, bits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
stride = (w * bits + 31) // 32 * 4
entries = 1 << bits if bits <= 8 else 0
off = 54 + 4 * entries
with open(path, "wb") as f:
    f.write(struct.pack("<HIHHI", 0x4D42, off + stride * h, 0, 0, off))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, 0, 0, 0, entries, 0))
    for i in range(entries):
        v = i * 255 // max(entries - 1, 1)
        f.write(bytes((v, 255 - v, (v * 7) & 255, 0)))
    rows = 64
    for first in range(0, h, rows):
        f.write(os.urandom(stride * min(rows, h - first)))
PY
}

# A noise picture in RLE8 or RLE4 codes as a drawing program writes them: runs of 1 to
# 32 pixels between literal stretches of 3 to 18 indices, an end of line after every
# row (a grey palette of every entry).
make_rle() {
  $python - "$1" "$2" "$3" "$4" <<'PY'
import random, struct, sys
path, w, h, bits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
entries = 1 << bits
rng = random.Random(1)
codes = bytearray()
for _ in range(h):
    x = 0
    while x < w:
        left = w - x
        if rng.randrange(3) != 0 or left < 3:
            n = min(left, rng.randint(1, 32))
            codes += bytes((n, rng.randrange(256)))
        else:
            n = min(left, rng.randint(3, 18))
            body = rng.randbytes(n if bits == 8 else (n + 1) // 2)
            codes += bytes((0, n)) + body + (b"\0" if len(body) % 2 else b"")
        x += n
    codes += b"\0\0"
codes += b"\0\1"
off = 54 + 4 * entries
with open(path, "wb") as f:
    f.write(struct.pack("<HIHHI", 0x4D42, off + len(codes), 0, 0, off))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 1 if bits == 8 else 2, len(codes), 0, 0, entries, 0))
    for i in range(entries):
        v = i * 255 // (entries - 1)
        f.write(bytes((v, 255 - v, (v * 7) & 255, 0)))
    f.write(codes)
PY
}

summary() {
  $python - "$1" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    times = sorted(r["times"])
    print(f"  {r['command']:<60} min {min(times):.3f} s  median {r['median']:.3f} s  ({len(times)} runs)")
PY
}

# The largest resident set of one run of the command, in MiB.
peak_memory() {
  $python - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
print(f"{resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024:.1f} MiB")
PY
}

cache() {
  # Written back before the runs, so that no run shares the disk with the write-back
  # of the new file; then read into the page cache.
  sync "$1"
  cat "$1" >/dev/null
}

for size in 8000x6000 20000x20000; do
  w=${size%x*} h=${size#*x}
  file="$dir/noise-$size.bmp"
  make_bmp "$file" "$w" "$h" 24
  cache "$file"
  job="$tool histogram $file --charts $dir/out"
  cmds=(-n "info, all cores" "$tool info $file"
        -n "histogram --charts, all cores" "$job"
        -n "histogram --charts, one core (taskset -c $first)" "taskset -c $first $job"
        -n "histogram --charts, two cores (taskset -c $first,$second)" "taskset -c $first,$second $job"
        -n "histogram --charts, TALO_THREADS=1" "env TALO_THREADS=1 $job")
  if [ -n "${BASELINE:-}" ]; then
    cmds+=(-n "histogram --charts, baseline build" "$BASELINE histogram $file --charts $dir/out")
  fi
  echo "== $size (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$dir/$size.json" "${cmds[@]}" >/dev/null
  summary "$dir/$size.json"
  echo "  peak memory of histogram --charts, all cores: $(peak_memory $job)"
  rm -f "$file"
done

magick=$(command -v magick || command -v convert || true)
if [ -z "$magick" ]; then
  echo "== ImageMagick is not installed (scripts/setup-deps.sh bench): no histogram memory by format"
else
  echo "== peak memory of histogram, 8000 x 6000 noise, all cores (the picture is 137 MiB)"
  file="$dir/noise.bmp"
  make_bmp "$file" 8000 6000 24
  formats=("24-bit BMP:bmp:" "RLE8 BMP:bmp:-colors 256 -compress RLE BMP3:"
           "PNG:png:-define png:compression-level=1 " "interlaced PNG:png:-define png:compression-level=1 -interlace PNG "
           "baseline JPEG:jpg:-quality 90 " "progressive JPEG:jpg:-quality 90 -interlace JPEG " "P6 PNM:ppm:")
  for entry in "${formats[@]}"; do
    name=${entry%%:*} rest=${entry#*:} ext=${rest%%:*} args=${rest#*:}
    out="$dir/noise.$ext"
    if [ "$ext" = bmp ] && [ -z "$args" ]; then out=$file; else
      # The last word of args may name ImageMagick's output kind (BMP3:), put before the path.
      kind=""; case "$args" in *:) kind=${args##* }; args=${args% *} ;; esac
      # shellcheck disable=SC2086
      "$magick" "$file" $args "$kind$out"
    fi
    cache "$out"
    printf '  %-20s %s\n' "$name" "$(peak_memory "$tool" histogram "$out")"
    [ "$out" = "$file" ] || rm -f "$out"
  done
  rm -f "$file"
fi

echo "== loads of 8000 x 6000 files, one a fresh process (load average $(cut -d' ' -f1-3 /proc/loadavg))"
cmds=()
for kind in 24 8 4 2 1 16 32 rle8 rle4; do
  file="$dir/noise-$kind.bmp"
  case $kind in
    rle*) make_rle "$file" 8000 6000 "${kind#rle}"; name=${kind^^} ;;
    *) make_bmp "$file" 8000 6000 "$kind"; name="$kind-bit" ;;
  esac
  cache "$file"
  cmds+=(-n "convert $name to /dev/null, all cores" "$tool convert $file /dev/null --to bmp"
         -n "convert $name to /dev/null, one core" "taskset -c $first $tool convert $file /dev/null --to bmp")
done
hyperfine -N --warmup 2 --runs "$runs" --export-json "$dir/loads.json" "${cmds[@]}" >/dev/null
summary "$dir/loads.json"
