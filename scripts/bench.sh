#!/usr/bin/env bash
# Runs every benchmark program of the build folder, one after the other.
set -euo pipefail
build=${1:-build}
found=0
# BENCH_CPU=<n> pins every benchmark to one core, which steadies the figures on a busy machine.
pin=()
[ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")
results=()
# The painting benchmarks draw offscreen; without this a machine with no display stops at them.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "${pin[@]}" "$b" --benchmark_counters_tabular=true --benchmark_out="$b.json" --benchmark_out_format=json
  results+=("$b.json")
done
[ $found -eq 1 ] || { echo "no benchmarks built yet"; exit 0; }
echo "== targets (this run's figures beside their references)"
python3 "$(dirname "$0")/bench_targets.py" "${results[@]}"
