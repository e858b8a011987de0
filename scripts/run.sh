#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the data folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
configure_and_build

QTV="$BUILD_DIR/qtv"

trap stop_display EXIT
start_display
cd "$ROOT/data"
"$QTV" "$@"
