#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test.
# SANITIZE=address,undefined (or thread) builds into its own folder with sanitizers.
set -euo pipefail
if [ -n "${SANITIZE:-}" ] && [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR="$(cd "$(dirname "$0")/.." && pwd)/build-$(echo "$SANITIZE" | tr ',' '-')"
fi
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
configure_and_build

trap stop_display EXIT
start_display
# Software GL and silent audio for headless tests.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# With a display at hand, a GL test that cannot make its context fails instead of skipping.
export QTV_REQUIRE_GL=1
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 "$@"
