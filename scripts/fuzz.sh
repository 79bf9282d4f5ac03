#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for FUZZ_SECONDS seconds (default 180). Fails on any
# finding: a crash, a broken property, a leak, a time-out or an oversized allocation.
# Prints the executions, the executions per second of one worker and the coverage
# (cov, ft) that each harness reached.
#
#   FUZZ_SECONDS=60 scripts/fuzz.sh            every harness for a minute
#   FUZZ_JOBS=4 FUZZ_HARNESSES=fuzz_loadbmp scripts/fuzz.sh
#
# The corpus grows in build-fuzz/corpus/<harness>, seeded also from the minimised
# corpus kept in fuzz/corpus/<harness> (FUZZ_MERGE=1 merges the grown corpus back
# into it, minimised, after the run); findings land in
# build-fuzz/artifacts/<harness>/, logs in build-fuzz/logs/, and every run's figures
# are added to build-fuzz/fuzz-totals.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-180}
jobs=${FUZZ_JOBS:-1}
harnesses=${FUZZ_HARNESSES:-"fuzz_loadbmp fuzz_load_dispatch fuzz_filetype fuzz_png fuzz_jpeg fuzz_pnm"}
shared=${TALO_SHARED_DIR:-$PWD/../shared}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALO_BUILD_FUZZ=ON \
  -DTALO_BUILD_TESTS=OFF -DTALO_BUILD_BENCH=OFF -DTALO_BUILD_GUI=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-6}" --target $harnesses

# Seeds: small files made on the spot, the project's own BMP and PNG files (fixtures,
# samples, resources) and the shared BMP suite; files past the inputs' length limit are
# left out.
max_len=65536
seeds="$build/seeds"
rm -rf "$seeds"
mapfile -t bmp_files < <(find tests samples res "$shared/bmpsuite" \( -name '*.bmp' -o -name '*.png' -o -name '*.jpg' \) \
  -size -$((max_len + 1))c 2>/dev/null | sort)
python3 fuzz/make_seeds.py "$seeds" "${bmp_files[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=0
printf '%-20s %8s %14s %10s %8s %8s  %s\n' harness seconds executions "exec/s" cov ft result
for h in $harnesses; do
  name=${h#fuzz_}
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64
        -dict=fuzz/bmp.dict -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  status=0
  kept="fuzz/corpus/$name"
  mkdir -p "$kept"
  "$build/fuzz/$h" "${args[@]}" "$corpus" "$kept" "$seeds/$name" >"$log" 2>&1 || status=$?
  if [ "${FUZZ_MERGE:-0}" = 1 ] && [ "$status" -eq 0 ]; then
    merged="$build/merged/$name"
    rm -rf "$merged" && mkdir -p "$merged"
    "$build/fuzz/$h" -merge=1 -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
      "$merged" "$kept" "$corpus" >"$build/logs/$name-merge.log" 2>&1
    rm -rf "$kept" && mv "$merged" "$kept"
  fi

  # Plain runs end with stat:: lines; forked runs with a "#N DONE cov: ..." line.
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 || true)
  [ -n "$execs" ] || execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
  findings=$(find "$artifacts" -type f | wc -l)
  result=ok
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    result="FAILED (exit $status, $findings finding(s) in $artifacts, log $log)"
    failed=1
  fi
  # Per worker: forked runs share the seconds among FUZZ_JOBS workers.
  rate=?
  [ -n "$execs" ] && rate=$((execs / (seconds * jobs)))
  printf '%-20s %8s %14s %10s %8s %8s  %s\n' "$h" "$seconds" "${execs:-?}" "$rate" "${cov:-?}" "${ft:-?}" "$result"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -Is)" "$h" "$seconds" "$jobs" "${execs:-0}" "${cov:-0}" "${ft:-0}" \
    >>"$build/fuzz-totals.tsv"
done

# A harness that aborted on a finding leaves its folder of links in /dev/shm behind.
for d in /dev/shm/talo-fuzz-*; do
  [ -d "$d" ] || continue
  kill -0 "${d##*-}" 2>/dev/null || rm -rf "$d"
done

if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings above; each one becomes a regression fixture with a test" >&2
  exit 1
fi
