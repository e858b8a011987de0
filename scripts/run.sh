#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the data folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
configure_and_build

QTV="$BUILD_DIR/qtv"
if [ ! -x "$QTV" ]; then
  echo "The program qtv is not built yet: the library builds, the game itself is still to come."
  exit 0
fi

trap stop_display EXIT
start_display
cd "$ROOT/data"
"$QTV" "$@"
