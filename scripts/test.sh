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
run_test_suite "$@"
