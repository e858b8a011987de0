#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (into build-fuzz/, or FUZZ_BUILD_DIR), writes their seed
# corpus, and runs them:
#   scripts/fuzz.sh                      each harness over its seeds and saved crash inputs once, JOBS at a
#                                        time, under the fuzzer's sanitizers (the tests' build replays the
#                                        same inputs without them: the fuzz_corpus test)
#   scripts/fuzz.sh run SECONDS [NAME..] each named harness (default: all) for SECONDS, FUZZ_JOBS at a time
#                                        (default 1), keeping what it finds in build-fuzz/found/NAME and
#                                        crashes in build-fuzz/crashes/NAME; prints each one's coverage
#   scripts/fuzz.sh build                only builds and writes the seeds
# A crash input worth keeping goes into fuzz/crashes/NAME/ with the fix of its fault.
set -euo pipefail
source "$(dirname "$0")/common.sh"
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
mode="${1:-regress}"

"$ROOT/scripts/deps.sh"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQTV_BUILD_FUZZ=ON -DQTV_FUZZ_INSTRUMENT=ON -DQTV_BUILD_TESTS=OFF -DQTV_BUILD_BENCH=OFF >/dev/null
cmake --build "$FUZZ_BUILD_DIR" -j "$JOBS" --target fuzz_harnesses
harnesses=$(sed -n '/^set(QTV_FUZZ_HARNESSES/,/^)/p' "$ROOT/fuzz/CMakeLists.txt" | sed '1d;$d')
corpus="$FUZZ_BUILD_DIR/seeds"
"$FUZZ_BUILD_DIR/fuzz/fuzz_make_seeds" "$corpus"

# Leaks end a run as crashes do.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

fuzz_one() {
  local name="$1" seconds="$2" log="$FUZZ_BUILD_DIR/$1.run.log" status=0 cov
  mkdir -p "$FUZZ_BUILD_DIR/found/$name" "$FUZZ_BUILD_DIR/crashes/$name"
  "$FUZZ_BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
    -artifact_prefix="$FUZZ_BUILD_DIR/crashes/$name/" -print_final_stats=1 \
    "$FUZZ_BUILD_DIR/found/$name" "$corpus/$name" >"$log" 2>&1 || status=$?
  cov=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 |
    sed -E 's/^#([0-9]+)[[:space:]]+DONE +(cov: [0-9]+) (ft: [0-9]+) (corp: [0-9]+\/[0-9a-zA-Z]+).*/runs \1, \2, \3, \4/' || true)
  echo "$name: ${cov:-no final line} (exit $status, log $log)"
}

# One pass over the harness's seeds and saved crash inputs; a failure leaves NAME.failed beside its log.
regress_one() {
  local name="$1" inputs
  inputs=("$corpus/$name"/*)
  [ -d "$ROOT/fuzz/crashes/$name" ] && inputs+=("$ROOT/fuzz/crashes/$name"/*)
  "$FUZZ_BUILD_DIR/fuzz/fuzz_$name" -rss_limit_mb=2048 "${inputs[@]}" >"$FUZZ_BUILD_DIR/$name.log" 2>&1 ||
    touch "$FUZZ_BUILD_DIR/$name.failed"
}

case "$mode" in
build) ;;
regress)
  # JOBS harnesses at a time: each spends most of its second or two starting up.
  rm -f "$FUZZ_BUILD_DIR"/*.failed
  for name in $harnesses; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    regress_one "$name" &
  done
  wait
  failed=()
  for name in $harnesses; do
    [ -e "$FUZZ_BUILD_DIR/$name.failed" ] && failed+=("$name")
  done
  if [ ${#failed[@]} -ne 0 ]; then
    for name in "${failed[@]}"; do tail -40 "$FUZZ_BUILD_DIR/$name.log" >&2; done
    echo "fuzz: inputs that fail: ${failed[*]} (logs in $FUZZ_BUILD_DIR)" >&2
    exit 1
  fi
  echo "fuzz: every harness passed its seeds and saved crash inputs"
  ;;
run)
  seconds="${2:?scripts/fuzz.sh run SECONDS [NAME...]}"
  shift 2
  [ $# -gt 0 ] && harnesses="$*"
  # FUZZ_JOBS harnesses at a time: the machine may be shared.
  for name in $harnesses; do
    while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do wait -n || true; done
    fuzz_one "$name" "$seconds" &
  done
  wait
  ;;
*)
  echo "usage: scripts/fuzz.sh [regress | build | run SECONDS [NAME...]]" >&2
  exit 2
  ;;
esac
