#!/bin/bash
# Builds everything and runs every test level: core natively, core under
# ASan+UBSan, the Wine tests, the end-to-end tests, the fuzz targets and the
# benchmarks in a short mode. One summary line per level, then the total.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
cd "$TARVA_ROOT"

FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
LOGS="$BUILD/test-logs"
mkdir -p "$LOGS"
total_pass=0
total_fail=0
summaries=()

record() {  # level passed failed seconds
  summaries+=("$1: $2 passed, $3 failed (${4}s)")
  echo "== $1: $2 passed, $3 failed (${4}s)"
  total_pass=$((total_pass + $2))
  total_fail=$((total_fail + $3))
}

finish() {
  stop_display
  echo
  printf '%s\n' "${summaries[@]}"
  echo "$total_pass passed, $total_fail failed"
  [ "$total_fail" -eq 0 ]
  exit $?
}

# ctest's closing line "NN% tests passed, F tests failed out of T".
ctest_level() {  # level preset [ctest args]
  local level=$1 preset=$2 start=$SECONDS
  shift 2
  ctest --preset "$preset" "$@" >"$LOGS/$level.log" 2>&1
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/$level.log" | tail -n 1)
  if [ -z "$line" ]; then
    tail -n 30 "$LOGS/$level.log"
    record "$level" 0 1 $((SECONDS - start))
    return
  fi
  local failed total skipped
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  # A skipped test is neither passed nor failed; say how many there were.
  skipped=$(grep -cE 'Test +#[0-9]+: .*\*\*\*Skipped' "$LOGS/$level.log")
  [ "$skipped" -gt 0 ] && echo "   $level: $skipped skipped (see $LOGS/$level.log)"
  [ "$failed" -gt 0 ] && sed -n '/The following tests FAILED/,$p' "$LOGS/$level.log"
  record "$level" $((total - failed - skipped)) "$failed" $((SECONDS - start))
}

build_step() {  # name command...
  local name=$1 start=$SECONDS
  shift
  if ! "$@" >"$LOGS/build-$name.log" 2>&1; then
    tail -n 40 "$LOGS/build-$name.log"
    record "build-$name" 0 1 $((SECONDS - start))
    finish
  fi
  echo "== build $name ($((SECONDS - start))s)"
}

build_step setup tools/setup.sh
build_step native make --no-print-directory build-native
build_step fuzz make --no-print-directory build-fuzz
build_step win64 make --no-print-directory build-win64
build_step install tools/install.sh
build_step audio-streams tests/audio/make-streams.sh
export TARVA_AUDIO_STREAMS="$BUILD/audio-streams"

export TARVA_INSTALL_DIR="$INSTALL_DIR"
ctest_level core native -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest_level core-asan fuzz -j2

start_display
ctest_level win win64 -j2

start=$SECONDS
pass=0
fail=0
for t in tests/e2e/*_test.sh; do
  [ -e "$t" ] || continue
  name=$(basename "$t" .sh)
  if timeout 300 bash "$t" >"$LOGS/e2e-$name.log" 2>&1; then
    pass=$((pass + 1))
    echo "   e2e $name: passed"
  else
    fail=$((fail + 1))
    echo "   e2e $name: FAILED"
    tail -n 20 "$LOGS/e2e-$name.log"
  fi
done
record e2e "$pass" "$fail" $((SECONDS - start))

start=$SECONDS
pass=0
fail=0
for f in "$BUILD"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$BUILD/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds="$TARVA_ROOT/tests/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=
  if "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -print_final_stats=0 \
    "$corpus" $seeds >"$LOGS/$name.log" 2>&1; then
    pass=$((pass + 1))
    echo "   fuzz $name: passed"
  else
    fail=$((fail + 1))
    echo "   fuzz $name: FAILED"
    grep -E 'ERROR|SUMMARY|Test unit written' "$LOGS/$name.log" | head -n 10
  fi
done
record fuzz "$pass" "$fail" $((SECONDS - start))

start=$SECONDS
if [ -x "$BUILD/native/tarva_bench" ]; then
  if "$BUILD/native/tarva_bench" --benchmark_min_time=0.01 >"$LOGS/bench.log" 2>&1; then
    record bench 1 0 $((SECONDS - start))
  else
    tail -n 20 "$LOGS/bench.log"
    record bench 0 1 $((SECONDS - start))
  fi
fi

finish
