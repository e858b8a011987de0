#!/usr/bin/env bash
# Builds what is missing, runs every benchmark (or those named: ./scripts/bench.sh bench_utkeres ...) pinned to one
# core with a few repetitions, and prints one table: each figure with the goal written beside its benchmark, the
# median measured, the ratio to the goal and, where a benchmark pairs us with a peer, that ratio.
# BENCH_CPU chooses the core (default: the last), BENCH_REPS the repetitions (default 3).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
# Named benchmarks build alone (with what they start); otherwise everything.
if [ $# -gt 0 ]; then configure_and_build bench_table "$@"; else configure_and_build; fi

CPU="${BENCH_CPU:-$(($(nproc) - 1))}"
REPS="${BENCH_REPS:-3}"
OUT="$BUILD_DIR/bench-results"
rm -rf "$OUT"
mkdir -p "$OUT"

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  # Every benchmark program; the peer window of the start-up benchmark and the table printer are not benchmarks.
  for p in "$BUILD_DIR"/bench/bench_*; do
    name="$(basename "$p")"
    [ -x "$p" ] && [ "$name" != bench_bare_window ] && [ "$name" != bench_table ] && programs+=("$name")
  done
fi

# The GL and start-up benchmarks need a display; software GL keeps them off any GPU.
trap stop_display EXIT
start_display
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

for name in "${programs[@]}"; do
  echo "running $name on core $CPU" >&2
  # A benchmark that fails still leaves the others' figures; its row says what it left.
  (cd "$OUT" && taskset -c "$CPU" "$BUILD_DIR/bench/$name" --benchmark_repetitions="$REPS" \
    --benchmark_report_aggregates_only=true --benchmark_out="$OUT/$name.json" --benchmark_out_format=json \
    >"$OUT/$name.log" 2>&1) || echo "$name failed: see $OUT/$name.log" >&2
done

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; core $CPU, $REPS repetitions, medians"
files=()
for name in "${programs[@]}"; do files+=("$OUT/$name.json"); done
"$BUILD_DIR/bench/bench_table" "${files[@]}"
