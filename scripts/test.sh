#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test.
# SANITIZE=address,undefined (or thread) builds into its own folder with sanitizers.
set -euo pipefail
if [ -n "${SANITIZE:-}" ] && [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR="$(cd "$(dirname "$0")/.." && pwd)/build-$(echo "$SANITIZE" | tr ',' '-')"
fi
source "$(dirname "$0")/common.sh"
# A sanitizer build's instrumented code draws warnings of its own; only the plain build fails on a warning.
[ -z "${SANITIZE:-}" ] && QTV_WERROR=ON
# Line tables are all the tests' reports need; full debug information would cost a third of the build.
QTV_LINE_DEBUG_INFO=ON

"$ROOT/scripts/deps.sh"
configure_and_build
# The plain run (CI's) also builds the fuzz harnesses with clang.
[ -z "${SANITIZE:-}" ] && build_fuzz_harnesses_with_clang

trap stop_display EXIT
start_display
# Software GL and silent audio for headless tests.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# With a display at hand, a GL test that cannot make its context fails instead of skipping.
export QTV_REQUIRE_GL=1
# Each program runs its tests in a shuffled order, so that a test that needs what an earlier one left behind
# shows. The seed is printed: QTV_TEST_SEED=<seed> ./scripts/test.sh runs the same orders again.
export GTEST_SHUFFLE=1
export GTEST_RANDOM_SEED="${QTV_TEST_SEED:-$((RANDOM % 99999 + 1))}"
echo "test order seed: $GTEST_RANDOM_SEED (QTV_TEST_SEED=$GTEST_RANDOM_SEED repeats it)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 "$@"
