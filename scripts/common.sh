# Shared by run.sh and test.sh: configure and build into $BUILD_DIR; start a headless X server when needed.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"

# A fresh clone in another folder reuses the cache of earlier builds.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

# Arguments name the targets to build (default: all).
configure_and_build() {
  local extra=() targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  [ -n "${SANITIZE:-}" ] && extra+=("-DQTV_SANITIZE=$SANITIZE")
  # Warnings are errors in the test command's build (CI's); the game's build at home keeps the folder's setting.
  [ -n "${QTV_WERROR:-}" ] && extra+=("-DQTV_WERROR=$QTV_WERROR")
  [ -n "${QTV_LINE_DEBUG_INFO:-}" ] && extra+=("-DQTV_LINE_DEBUG_INFO=$QTV_LINE_DEBUG_INFO")
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${extra[@]}" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
}

# Runs every test of the build as CI does, on the display, software GL and silent audio; each program runs its tests in
# a shuffled order, so that a test that needs what an earlier one left behind shows. The seed is printed:
# QTV_TEST_SEED=<seed> repeats those orders. TEST_JOBS tests run side by side (default JOBS). Arguments go to CTest.
run_test_suite() {
  export LIBGL_ALWAYS_SOFTWARE=1
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  # With a display at hand, a GL test that cannot make its context fails instead of skipping.
  export QTV_REQUIRE_GL=1
  export GTEST_SHUFFLE=1
  export GTEST_RANDOM_SEED="${QTV_TEST_SEED:-$((RANDOM % 99999 + 1))}"
  echo "test order seed: $GTEST_RANDOM_SEED (QTV_TEST_SEED=$GTEST_RANDOM_SEED repeats it)"
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-$JOBS}" --timeout "$DEFAULT_TEST_TIMEOUT" "$@"
}
# The limit of an entry that sets none of its own, in seconds.
DEFAULT_TEST_TIMEOUT=300

XVFB_PID=""
# Xvfb picks a free display number itself (-displayfd) and writes it once it takes connections, so another X server
# holding a number (a desktop beside a chroot shares its sockets) never stops the start.
start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local shown
  shown="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$shown" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$shown" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$shown" ]; then
    echo "Xvfb did not start (no display number within 10 s)" >&2
    stop_display
    rm -f "$shown"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$shown")"
  rm -f "$shown"
}

stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  return 0
}

# The fuzz harnesses and what they link, compiled and linked by clang as scripts/fuzz.sh builds them but without
# its instrumentation, optimisation or debug information: clang takes less of C++20 than GCC, and a gap would
# otherwise show only when someone fuzzes.
build_fuzz_harnesses_with_clang() {
  local dir="$BUILD_DIR/fuzz-clang" extra=()
  [ -n "${QTV_WERROR:-}" ] && extra+=("-DQTV_WERROR=$QTV_WERROR")
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS=-O0 \
    -DCMAKE_CXX_FLAGS=-O0 -DQTV_BUILD_FUZZ=ON -DQTV_FUZZ_INSTRUMENT=OFF -DQTV_BUILD_TESTS=OFF \
    -DQTV_BUILD_BENCH=OFF "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$JOBS" --target fuzz_harnesses
}
