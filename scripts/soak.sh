#!/usr/bin/env bash
# Runs the whole test suite several times in a row beside a CPU load of its own, each time in a new shuffled order,
# and prints each run's verdict and its slowest entries against their time limits: a test that only passes on a
# quiet machine shows here before it turns CI red.
#   SOAK_RUNS         runs (default 10)
#   SOAK_GL           copies of the game, each on an X server of its own with Mesa's software GL, playing its
#                     self-playing demo over and over: GL programs like the play tests, the load that slows those
#                     most (default: two a core; each adds some four to the load average)
#   SOAK_BUSY         busy loops per core (default 0)
#   SOAK_BUILD_JOBS   jobs of a parallel build beside them, rebuilt from nothing in a loop (default 0: no build)
#   SOAK_SHOW         slowest entries shown per run (default 5)
#   SOAK_MAX_SHARE    the share of its limit, in percent, that no entry may reach (default 40)
# Builds as the test command does (into BUILD_DIR); the load's own build goes to build-soak-load/, the games' folders
# and homes to the soak's output folder. Arguments go to CTest. Each run's line gives the load average measured
# while it ran; the defaults make some nine times the cores on an idle machine. A run fails when an entry fails or
# takes SOAK_MAX_SHARE of its limit or more. At the end: each GL entry's highest share of its limit over the runs,
# and the other entries' highest.
set -euo pipefail
source "$(dirname "$0")/common.sh"
QTV_WERROR=ON
QTV_LINE_DEBUG_INFO=ON

RUNS="${SOAK_RUNS:-10}"
GL="${SOAK_GL:-$(($(nproc) * 2))}"
BUSY="${SOAK_BUSY:-0}"
BUILD_JOBS="${SOAK_BUILD_JOBS:-0}"
SHOW="${SOAK_SHOW:-5}"
MAX_SHARE="${SOAK_MAX_SHARE:-40}"
LOAD_DIR="$ROOT/build-soak-load"
OUT="$BUILD_DIR/soak"

"$ROOT/scripts/deps.sh"
configure_and_build

# Job control: every process started in the background leads a process group of its own, so that one kill ends it
# with all it started (the load's build, a suite's CTest and its tests).
set -m
LOAD_PIDS=()
SUITE_PID=""
stop_load() {
  local pid
  for pid in "${LOAD_PIDS[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${LOAD_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  LOAD_PIDS=()
}
finish() {
  [ -n "$SUITE_PID" ] && kill -- "-$SUITE_PID" 2>/dev/null && wait "$SUITE_PID" 2>/dev/null
  stop_load
  stop_display
}
trap finish EXIT
trap 'exit 130' INT TERM

# One copy of the game as a load: an X server of its own (the number it found free is written to a file), software
# GL, no sound, a home of its own, and the self-playing demo started again whenever the program ends.
gl_program() {
  local n=$1 game=$2 home="$OUT/gl-load-home-$1" shown="$OUT/gl-load-display-$1"
  mkdir -p "$home"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$shown" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [ -s "$shown" ] && break
    sleep 0.1
  done
  [ -s "$shown" ] || { echo "soak: the X server of GL load $n did not start" >&2; return 1; }
  cd "$game"
  while :; do
    DISPLAY=":$(head -n 1 "$shown")" HOME="$home" XDG_DATA_HOME="$home" LIBGL_ALWAYS_SOFTWARE=1 \
      SDL_AUDIODRIVER=dummy "$BUILD_DIR/qtv" demomode >/dev/null 2>&1 || sleep 1
  done
}

start_load() {
  local i
  for i in $(seq $(($(nproc) * BUSY))); do
    bash -c 'while :; do :; done' &
    LOAD_PIDS+=($!)
  done
  if [ "$GL" -gt 0 ]; then
    # The game's folder as scripts/run.sh makes it: data/ and the generated set.
    local game="$OUT/gl-load-game"
    "$ROOT/scripts/generated_set.sh" "$BUILD_DIR/qtv_datagen" "$BUILD_DIR/datagen"
    mkdir -p "$game"
    cp -rs "$ROOT/data/." "$game/"
    cp -rsn "$BUILD_DIR/datagen/." "$game/"
    for i in $(seq "$GL"); do
      gl_program "$i" "$game" &
      LOAD_PIDS+=($!)
    done
  fi
  [ "$BUILD_JOBS" -gt 0 ] || return 0
  # The build compiles without the compiler cache, so that it stays a load.
  cmake -S "$ROOT" -B "$LOAD_DIR" -G Ninja -DQTV_BUILD_TESTS=OFF -DQTV_BUILD_BENCH=OFF >/dev/null
  bash -c "while :; do cmake --build '$LOAD_DIR' --target clean >/dev/null 2>&1;
                  CCACHE_DISABLE=1 cmake --build '$LOAD_DIR' -j $BUILD_JOBS >/dev/null 2>&1; done" &
  LOAD_PIDS+=($!)
}

# "name limit" for every entry: its own TIMEOUT, or the default of the test command.
entry_limits() {
  find "$BUILD_DIR" -name CTestTestfile.cmake -not -path "*/_deps/*" -exec grep -h '^add_test\|^set_tests_properties' {} + |
    awk -v def="$DEFAULT_TEST_TIMEOUT" '
      match($0, /\[=\[[^]]*\]=\]/) {
        name = substr($0, RSTART + 3, RLENGTH - 6)
        if (!(name in limit)) limit[name] = def
        if (match($0, /TIMEOUT "[0-9.]+"/)) limit[name] = substr($0, RSTART + 9, RLENGTH - 10)
      }
      END { for (n in limit) print n, limit[n] }'
}

# The mean of the one-minute load average, read every five seconds while the process runs.
sample_load() {
  local pid=$1 file=$2
  : >"$file"
  while kill -0 "$pid" 2>/dev/null; do
    cut -d' ' -f1 /proc/loadavg >>"$file"
    sleep 5
  done
}

rm -rf "$OUT"
mkdir -p "$OUT"
entry_limits >"$OUT/limits"
# The entries labelled gl, one name a line.
find "$BUILD_DIR" -name CTestTestfile.cmake -not -path "*/_deps/*" -exec grep -h '^set_tests_properties' {} + |
  sed -nE 's/^set_tests_properties\(\[=\[([^]]*)\]=\].* LABELS "([^"]*;)?gl(;[^"]*)?".*/\1/p' >"$OUT/gl-entries"
start_display
start_load
echo "soak: $RUNS runs, load: $GL copies of the game on software GL, $(($(nproc) * BUSY)) busy loops and a build of" \
  "$BUILD_JOBS jobs, on $(nproc) cores"
# The load average takes a minute to rise to the load. (Waited for in the background, so that a signal ends the soak
# at once.)
sleep 60 &
wait $!

failed=0
for run in $(seq "$RUNS"); do
  seed=$((RANDOM % 99999 + 1))
  log="$OUT/run-$run.log"
  start=$(date +%s)
  set +e
  QTV_TEST_SEED=$seed run_test_suite "$@" >"$log" 2>&1 &
  SUITE_PID=$!
  sample_load "$SUITE_PID" "$OUT/load-$run" &
  sampler=$!
  wait "$SUITE_PID"
  status=$?
  SUITE_PID=""
  wait "$sampler"
  set -e
  seconds=$(($(date +%s) - start))
  load=$(awk '{ s += $1; n++; if (n == 1 || $1 < m) m = $1 } END { if (n) printf "%.1f (lowest %.1f)", s / n, m }' \
    "$OUT/load-$run")
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary")
  verdict=PASSED
  [ "$status" -ne 0 ] && verdict=FAILED && failed=$((failed + 1))
  echo "run $run/$RUNS seed $seed: $verdict, $summary, $seconds s, load $load"
  [ "$status" -ne 0 ] && grep -E '\*\*\*|Failed|Timeout|\[  FAILED  \]' "$log" | sed 's/^/    /' | head -20
  # "name seconds" of each entry, then against its limit, slowest share first.
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.*.* ([0-9.]+) sec$/\1 \2/p' "$log" >"$OUT/times-$run"
  awk 'NR == FNR { limit[$1] = $2; next } { l = limit[$1] ? limit[$1] : 1; printf "%s %.1f %s %.0f\n", $1, $2, l, 100 * $2 / l }' \
    "$OUT/limits" "$OUT/times-$run" | sort -k4,4nr >"$OUT/shares-$run"
  head -n "$SHOW" "$OUT/shares-$run" | awk '{ printf "    %-80s %7.1f s of %4s s (%s %%)\n", $1, $2, $3, $4 }'
  long=$(awk -v max="$MAX_SHARE" '$4 >= max' "$OUT/shares-$run" | wc -l)
  if [ "$long" -gt 0 ]; then
    echo "    $long entries took $MAX_SHARE % of their limit or more"
    [ "$status" -eq 0 ] && failed=$((failed + 1))
  fi
done

# "name seconds limit share" of each entry at its highest share over the runs, highest first.
cat "$OUT"/shares-* | awk '{ if (!($1 in top) || $4 > top[$1]) { top[$1] = $4; t[$1] = $2; l[$1] = $3 } }
  END { for (n in top) printf "%s %s %s %s\n", n, t[n], l[n], top[n] }' | sort -k4,4nr >"$OUT/highest"
show() { awk '{ printf "    %-80s %7.1f s of %4s s (%s %%)\n", $1, $2, $3, $4 }'; }
echo "soak: $failed of $RUNS runs failed; each GL entry's highest share of its limit over the runs:"
awk 'FILENAME == ARGV[1] { gl[$1] = 1; next } $1 in gl' "$OUT/gl-entries" "$OUT/highest" | show
echo "soak: the other entries' highest shares:"
awk 'FILENAME == ARGV[1] { gl[$1] = 1; next } !($1 in gl)' "$OUT/gl-entries" "$OUT/highest" | head -n 10 | show
[ "$failed" -eq 0 ]
